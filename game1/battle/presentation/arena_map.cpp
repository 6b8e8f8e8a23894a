// The arena map. The map file is disc data: its model and texture block
// must lie inside the file as read before the renderer is given them; a
// file that does not hold them draws nothing (said once a load).
#include "game1/battle/presentation/arena_map.h"

#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/engine/matrix_stack.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr s32 GROUPS = 2;
const char *const mapPartsName[GROUPS] = {"ten", "yuka"};

// Header words of the map file.
constexpr u32 MODEL_WORD = 2, TEXTURE_WORD = 3;

struct ArenaMapState {
  ZglVector mapMul;
  s32 mapDispWork[GROUPS];  // 1 hidden
  bool told;                // a bad file was said
};
PC_OVL_DATA(01) ArenaMapState am = {{1.0f, 1.0f, 1.0f, 1.0f}, {0, 0}, false};

u32 word(const u8 *p, u32 i) {
  u32 v;
  memcpy(&v, p + 4 * i, 4);
  return v;
}

// The map's model and texture block, or false when the file does not hold
// them.
bool map_parts(const u8 *file, u32 size, LexModel **model, const ZtxTexture **texture) {
  if (size < 4 * (TEXTURE_WORD + 1)) return false;
  const u32 m = word(file, MODEL_WORD), t = word(file, TEXTURE_WORD);
  if (m % 16 || m > size || size - m < sizeof(LexModel)) return false;
  if (t % 16 || t > size || size - t < sizeof(ZtxTexture)) return false;
  LexModel *lex = (LexModel *)(file + m);
  if ((lex->magic & LEX_MAGIC_MASK) != LEX_MAGIC) return false;
  *model = lex;
  *texture = (const ZtxTexture *)(file + t);
  return true;
}

bool group_ok(s32 group) { return group >= 0 && group < GROUPS; }

}  // namespace

extern "C" {

void mapInit(void) {
  am.mapDispWork[MAP_GROUP_TEN] = am.mapDispWork[MAP_GROUP_YUKA] = 0;
  am.mapMul = {1.0f, 1.0f, 1.0f, 1.0f};
  am.told = false;
}

void mapMulSet(const ZglVector *rgba) {
  if (rgba) am.mapMul = *rgba;
}

ZglVector *mapMulGet(void) { return &am.mapMul; }

void mapDispOn(s32 group) {
  if (group_ok(group)) am.mapDispWork[group] = 0;
}

void mapDispOff(s32 group) {
  if (group_ok(group)) am.mapDispWork[group] = 1;
}

void mapDispOnAll(void) { mapDispOn(MAP_GROUP_TEN), mapDispOn(MAP_GROUP_YUKA); }
void mapDispOffAll(void) { mapDispOff(MAP_GROUP_TEN), mapDispOff(MAP_GROUP_YUKA); }

void mapDisp(s32 map) {
  if (am.mapDispWork[MAP_GROUP_TEN] && am.mapDispWork[MAP_GROUP_YUKA]) return;
  LexModel *model = nullptr;
  const ZtxTexture *texture = nullptr;
  if (!map_parts(dataMapLoadAdrGet(), data_map_size(), &model, &texture)) {
    if (!am.told) pc_log("battle: map %d's file holds no model and texture inside its %u bytes; not drawn", map,
                         data_map_size());
    am.told = true;
    return;
  }
  nmlModelSetTexture(texture);
  zglMatrixStackUnit();
  ZglMatrix place;
  zglMatrixStackSave(&place);
  nmlModelSetPlace(&place);
  nmlModelSetMulColor(&am.mapMul);
  for (s32 g = 0; g < GROUPS; ++g) nmlModelSetNameVisible(model, mapPartsName[g], !am.mapDispWork[g], 3);
  nmlModelSetMapEntry();
  nmlModelEntry(model);
}

void mapDispTest(void) {}

}  // extern "C"

s32 map_group_hidden_for_tests(s32 group) { return group_ok(group) ? am.mapDispWork[group] : 0; }
