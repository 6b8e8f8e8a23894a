/*
 * Answers which characters and weapons may be picked, by asking the story events about the
 * candidates. One flag, s_select.bIgnore, is shared by all of it: once set it turns those
 * questions into a yes, and nothing here clears it again. The weapon functions go through
 * _get_all_weapons, which walks the database under one of three filters; for the opponent, the
 * three slot lists are then searched for a combination without conflicts.
 */
#include "game1/robot/rg_select_subcon.h"

#include <cstdlib>

#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_event.h"
#include "game1/robot/zrg_math.h"
#include "platform/console/program.h"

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

// Counts the matches and stores them on the way. The count runs on past the list's room: with 130
// matches the list holds 128 and the result is 130, so a caller has to compare before it indexes.
u32 _get_all_weapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot, s32 nFilter) {
  RgWeaponDB *db = InstanceOfRgWeaponDB();
  const s32 n = RgWeaponDBGetSize(db);
  const s32 level = nFilter == RG_SELECT_FILTER_ENEMY ? ZrgEventGetLevel() : 0;
  u32 count = 0;
  for (s32 i = 0; i < n; ++i) {
    const RgWeaponEss *w = RgWeaponDBGetIndex(db, i);
    if (!w || nCharID < 0 || nCharID > 31 || !(w->m_uUseMask >> nCharID & 1)) continue;
    if (!RgEquipIsEquipable(&w->m_inEquip, eSlot)) continue;
    bool take = true;
    if (nFilter == RG_SELECT_FILTER_ENEMY) take = w->m_nArmClass >= level;
    else if (nFilter == RG_SELECT_FILTER_OWNED) take = ZrgEventIsUsableWeapon(w) || w->m_bDefault;
    if (!take) continue;
    // The callers' lists hold RG_SELECT_WEAPON_MAX: nothing past them.
    if (apList && count < RG_SELECT_WEAPON_MAX) apList[count] = w;
    ++count;
  }
  return count;
}

u32 RgSelectWeapons(const RgWeaponEss **apList, s32 nCharID, s32 eSlot) {
  return _get_all_weapons(apList, nCharID, eSlot, s_select.bIgnore ? RG_SELECT_FILTER_ALL : RG_SELECT_FILTER_OWNED);
}

int RgSelectGetEnemyWeapons(const RgWeaponEss *apEss[3], s32 nCharID) {
  if (!apEss) {
    assert_prog("apEss != NIL", kFile, __LINE__);
    return 0;
  }
  const s32 filter = s_select.bIgnore ? RG_SELECT_FILTER_ALL : RG_SELECT_FILTER_ENEMY;
  const RgWeaponEss *list[3][RG_SELECT_WEAPON_MAX];
  u32 c[3];
  for (s32 s = 0; s < 3; ++s) {
    u32 n = _get_all_weapons(list[s], nCharID, s, filter);
    if (n > RG_SELECT_WEAPON_MAX) {
      assert_prog("uNum <= WEP_MAX", kFile, __LINE__);
      n = RG_SELECT_WEAPON_MAX;
    }
    if (n == 0) {
      assert_prog("uNum > 0", kFile, __LINE__);
      return 0;
    }
    c[s] = n;
  }
  // The modulo needs counts above zero, which the loop above ensures. Each list is walked once
  // around from its random start: with c[0] = 3 and r0 = 2 the left index goes 2, 0, 1. A fitting
  // combination is therefore found whenever the lists contain one, and a result of 0 leaves apEss
  // untouched.
  const u32 r0 = (u32)rand() % c[0], r1 = (u32)rand() % c[1], r2 = (u32)rand() % c[2];
  for (u32 i = 0; i < c[2]; ++i)
    for (u32 j = 0; j < c[0]; ++j)
      for (u32 k = 0; k < c[1]; ++k) {
        const RgWeaponEss *w[3] = {list[0][(j + r0) % c[0]], list[1][(k + r1) % c[1]], list[2][(i + r2) % c[2]]};
        const RgEquip *eq[3] = {&w[0]->m_inEquip, &w[1]->m_inEquip, &w[2]->m_inEquip};
        if (RgEquipCheckConfrict(eq, 0) || RgEquipCheckConfrict(eq, 1) || RgEquipCheckConfrict(eq, 2)) continue;
        for (int s = 0; s < 3; ++s) apEss[s] = w[s];
        return 1;
      }
  return 0;
}
