// Least form of item and ether use outside battle until the battle
// calculations land: an item's HP and EP effects fill the bar, an ether
// only costs its technique's base EP.
#include <cstring>

#include "game1/battle/calc.h"
#include "game1/battle/unit.h"
#include "game1/menu/party.h"
#include "platform/console/services.h"

namespace {

constexpr u16 ITEM_HP = 0x1, ITEM_EP = 0x2;
constexpr u8 WHOLE_PARTY = 0x10;

void restore(s32 id, u16 effect) {
  UnitPara *u = dataUnitOrgGet(id);
  const UnitPara *t = u ? calcTotalParaMenu(id, nullptr, nullptr) : nullptr;
  if (!t) return;
  if (effect & ITEM_HP) u->HP = t->HPMAX;
  if (effect & ITEM_EP) u->EP = t->EPMAX;
}

// The targets: the one, or the whole party.
s32 targets(s32 target, bool whole, s32 *out) {
  if (!whole) {
    out[0] = target;
    return 1;
  }
  return PartyAllPartyGet(out, 0);
}

}  // namespace

extern "C" {

s32 calcUseItemMenu(s32 target, s32 item) {
  PC_STUB("battle", "calcUseItemMenu");
  const u8 *r = dataItmGet(item);
  if (!r) return 1;
  u16 effect;
  memcpy(&effect, r + 12, 2);
  s32 ids[PARTY_MAX];
  const s32 n = targets(target, r[8] & WHOLE_PARTY, ids);
  for (s32 i = 0; i < n; ++i) restore(ids[i], effect);
  return 1;
}

s32 calcUseEtherMenu(s32 user, s32, s32 ether) {
  PC_STUB("battle", "calcUseEtherMenu");
  UnitPara *u = dataUnitOrgGet(user);
  const s32 cost = calcTakeEpGetMenu(user, ether);
  if (u) u->EP = (s16)(u->EP > cost ? u->EP - cost : 0);
  return 1;
}
}

extern "C" s32 calcHitItem(sObjWork *, const sBattleAction *, sBattleHit *hit) {
  PC_STUB("battle", "calcHitItem");
  if (hit) *hit = {0, 0, 0, 8, 0, 8, 0};
  return 0;
}

extern "C" s32 calcDmgItem(sObjWork *, const sBattleAction *) {
  PC_STUB("battle", "calcDmgItem");
  return 0;
}

// Until items land in battle: nothing changes.
extern "C" s32 calcUseItem(sObjWork *, sObjWork *target, s32) {
  PC_STUB("battle", "calcUseItem");
  const UnitPara *p = target ? unit_para(target) : nullptr;
  return p && p->HP > 0 ? 1 : 0;
}
