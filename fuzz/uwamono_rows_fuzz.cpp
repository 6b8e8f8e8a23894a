// The field object records' creation defaults over the map's tables as the
// disc gives them: a u16 length, that many bytes of the map object resource
// table (read on the host heap, exactly that long), then the map's table of
// object entries (a model, placed at the top of console main memory). Every
// entry the model may have is made a map object and given its defaults, then
// free-standing objects of kinds from the input.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/field/uwamono.h"
#include "game2/render/pxy_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  if (size < 2) return 0;
  const size_t rows = std::min<size_t>(data[0] | (size_t)data[1] << 8, size - 2);
  std::vector<uint8_t> table(data + 2, data + 2 + rows);
  pxy_model_reset_for_tests();
  uwamono_reset_for_tests();
  mapObjectResources[MAP_OBJECT_RESOURCE_TABLE] = table.empty() ? nullptr : table.data();
  mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] = (u32)table.size();
  mapObjectTable = (PxyModel *)fz::put_high(data + 2 + rows, size - 2 - rows, 1 << 20);
  for (s32 entry = -1; entry < 300; ++entry) {
    const s32 i = uwamono_take_record();
    if (i < 0) break;
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_MAP_OBJECT;
    r.source = entry < 0 ? 0x7FFFFFFF : entry;
    uwamonoObjectEntryPositionGet(&r.position, entry);
    uwamonoObjectEntryAnglesGet(&r.rotation, entry);
    uwamonoInitRecord(i);
  }
  uwamonoResetRecords(-1, 0);
  for (size_t k = 0; k < 16 && k < size; ++k) {
    const s32 i = uwamono_take_record();
    uwamonoRecords[i].state = UWAMONO_MAP_OBJECT;
    uwamonoRecords[i].source = -1;
    uwamonoRecords[i].kind = (s8)data[k];
    uwamonoInitRecord(i);
  }
  return 0;
}
