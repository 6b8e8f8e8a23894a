// The Set phase: battle cards into the standby area, situation cards into
// the situation area, weapons onto battle cards, Zovuru cards after their
// sacrifices, advanced forms over their base card; and the placement
// checks and operations the CPU uses as well.
#pragma once
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_data.h"

// Placement results besides those of the condition check.
enum : s32 {
  CARD_SET_BASE_IN_STANDBY = 9,
  CARD_SET_NO_SITUATION = 10,
  CARD_SET_EVENT = 11,
  CARD_SET_NO_BATTLE = 12,
  CARD_SET_LIGHT = 13,
  CARD_SET_HEAVY = 14,
  CARD_SET_TARGET = 15,  // a Zovuru card, or an advanced form over its base
  CARD_SET_NO_CARRIER = 16,
};

extern "C" {
void CGPSetFaseProc(s32 player, CardGameState *state, PlayerBoard *own);
// On confirm: checks hand entry `handIndex` and places it when it needs no
// target; 13-15 ask for one, every other refusal is shown and answers 0.
s32 CGPDisposeSub(s32 player, CardGameState *state, s32 handIndex);
// The checks alone.
s32 CGPDispoSub0(s32 player, CardGameState *state, s32 handIndex);
// A battle card to the first free standby slot, a situation card to the
// first free situation entry; the cost paid.
void CardPlayDisployment(s32 player, CardGameState *state, PlayerBoard *board, s32 handIndex);
// On confirm over `target`: equips the hand's weapon there when it fits.
void CGPDisposeWeaponSub(s32 player, CardGameState *state, s32 weaponPos, s32 weaponCard, const CursorPick *target,
                         s32 targetCard);
// 1 when `weapon` fits `carrier`.
s32 CGPWeaponEquipChk(CardGameState *state, s32 weapon, s32 carrier);
void CGPequipSub(CardGameState *state, PlayerBoard *board, CardSlot *slot, s32 handIndex);
}

// The Zovuru card at hand entry `handIndex` into own `slot` (battlefield
// slot `index` when `battle`), flown there from the hand, its allowance and
// cost paid. With no slot it leaves the hand for the JUNK pile.
void card_set_zovuru(s32 player, CardGameState *st, s32 handIndex, CardSlot *slot, bool battle, s32 index);
// The advanced form at hand entry `handIndex` over the first battlefield
// slot holding its base card, keeping the base's damage; 0 when placed, -1
// when no base stands there or the JUNK pile has no room for it.
s32 card_set_advance(s32 player, CardGameState *st, s32 handIndex);
