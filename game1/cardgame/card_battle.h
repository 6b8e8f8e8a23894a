// The Battle phase and its resolution: the attacks slot by slot grouped by
// attack type, the power and damage of a hit with every card that changes
// them, the after-effects of a hit, deck damage, and the per-frame HP
// bookkeeping that removes destroyed cards and broken weapons.
#pragma once
#include "game1/cardgame/card_data.h"

extern "C" {
// The printed attack power of a slot: the atk of its highest occupied
// entry (weapons 44, 47 and 53 leave the battle card's own); 0 empty.
s32 CGPCalcPower(CardGameState *state, const CardSlot *slot);
// `power` with the bonuses of the slot's battle card, doubled `doubling`
// times (a Homing slot's doubling is reset instead); 0 for an empty slot.
s32 CGPCalcPowerPlus(CardGameState *state, CardSlot *slot, s32 power);
// The situation-card modifiers of an attack applied to card `card`, for
// the CPU's estimates.
s32 CGPCalcPowerEnv(s32 player, CardGameState *state, s32 power, s32 card);
s32 CGPBattleBeforeEffect(s32 player, CardGameState *state, s32 power, CardSlot *attacker, s32 c);
s32 CGPBattleAttackEffect(s32 player, CardGameState *state, s32 power, CardSlot *attacker, CardSlot *target);
// `player` is the attacker's.
s32 CGPBattleDiffenceEffect(s32 player, CardGameState *state, s32 power, CardSlot *target, CardSlot *attacker);
// Damage of one hit on `target` (and `behind` when a penetrating weapon
// carries it through); *hit 1, *penetration 0-2; the damage left over.
s32 CGPBattleCalcuration(s32 player, CardGameState *state, s32 power, s32 *hit, CardSlot *attacker, CardSlot *target,
                         CardSlot *behind, s32 *penetration);
void CGPBattleAfterEffect(s32 player, CardGameState *state, s32 hit, s32 c, CardSlot *attacker, CardSlot *target,
                          CardSlot *behind);
// The after-effects of a victim at hp 0 or less; `spare` the attacker's slot.
void CGPBAEsub(s32 player, CardGameState *state, s32 spare, CardSlot *attacker, CardSlot *victim);
// The attack of own battlefield slot c when its attack type is `type`;
// `target` the opposing slot of a Spread attack. 1 when a pending battle
// command ran instead (call again next frame).
s32 CGPBattleSub(s32 player, s32 type, s32 c, CardGameState *state, PlayerBoard *own, PlayerBoard *opposing,
                 CardSlot *target);
// One slot's HP bookkeeping for this frame: the board's display counts,
// prevState, shownHp following hp, the wait reset, and the removal of a
// destroyed card or a broken weapon.
void CGPHPCheckSub(const CardRecord *cards, PlayerBoard *board, CardSlot *slot, s32 area);
// The HP check of both players' standby slots, then both battlefields.
void CGPRefreshFieldHP(CardGameState *state);
// One frame of `player`'s Battle phase.
void CGPBattleFaseProc(s32 player, CardGameState *state);
}
