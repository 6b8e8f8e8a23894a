#include "game1/robot/rg_select_subcon.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_math.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_select_subcon.euc";
enum : s32 { CHARS = 6 };

struct SelectState {
  s32 bIgnore;
};
PC_OVL_BSS(12) SelectState s_select;

}  // namespace

void RgSelectIgnoreEventFlag(void) { s_select.bIgnore = 1; }

u32 RgSelectGetPlayerChars(void) {
  u32 mask = 1;
  for (s32 c = 1; c < CHARS; ++c)
    if (s_select.bIgnore || ZrgEventIsUsablePlayer(c)) mask |= 1u << c;
  return mask;
}

u32 RgSelectGetEnemyChars(void) {
  u32 mask = 1;
  for (s32 c = 1; c < CHARS; ++c)
    if (s_select.bIgnore || ZrgEventIsUsableEnemy(c)) mask |= 1u << c;
  return mask;
}

s32 RgSelectGetEnemyChar(void) {
  s32 list[CHARS];
  s32 n = 0;
  for (s32 c = 0; c < CHARS; ++c)
    if (s_select.bIgnore || ZrgEventIsUsableEnemy(c)) list[n++] = c;
  if (n == 0) list[n++] = 0;
  s32 c = list[ZrgRandIntRange(0, n)];
  return c < 0 ? 0 : c >= CHARS ? CHARS - 1 : c;
}

// The weapon database's records land with the weapons; until then no
// weapon is offered.
u32 _get_all_weapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot, s32 nFilter) {
  (void)apList, (void)nCharID, (void)eSlot, (void)nFilter;
  return 0;
}

u32 RgSelectWeapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot) {
  return _get_all_weapons(apList, nCharID, eSlot, s_select.bIgnore ? RG_SELECT_FILTER_ALL : RG_SELECT_FILTER_OWNED);
}

int RgSelectGetEnemyWeapons(const RgWeaponEss *apEss[3], s32 nCharID) {
  if (!apEss) {
    assert_prog("apEss != NIL", kFile, __LINE__);
    return 0;
  }
  (void)nCharID;
  return 0;
}

void rg_select_reset_for_tests(void) { s_select = {}; }
