// What the CPU opponent reads of the board: counts of slots and card types,
// the current power of a slot and a card's worth, estimates of the
// opponent's attack, the arrays of the finishing-blow evaluation and that
// evaluation itself. All of them leave the state as it is.
#pragma once
#include "game1/cardgame/card_data.h"

// A slot reference names one own slot: battle slot i is 0xF0000 + i,
// standby slot i is i, -1 none.
constexpr s32 CPU_BATTLE_SLOT = 0xF0000;
// Attack word bits above the power (bits 0-15).
enum : s32 {
  CPU_ATTACK_PENETRATE = 1 << 16,
  CPU_ATTACK_HAND = 1 << 17,
  CPU_ATTACK_SPREAD = 1 << 18,
  CPU_ATTACK_HOMING = 1 << 19,
  CPU_ATTACK_SWEEP = 1 << 20,
};
constexpr s32 CPU_WIN_SCORE = 1000;

extern "C" {
// The worth of each card id for the CPU.
extern const u8 CardDat[256];

s32 BattleAreaCheckEnemy(s32 a, CardGameState *state);
s32 DisposeAreaCheckEnemy(s32 a, CardGameState *state);
s32 BattleAreaCheckFriend(s32 a, CardGameState *state);
s32 DisposeAreaCheckFriend(s32 a, CardGameState *state);
s32 CheckFriendKakutouCnt(s32 a, CardGameState *state);
s32 CheckZovu(s32 a, CardGameState *state);
s32 CheckREAL(s32 a, CardGameState *state);
s32 CheckEnemyZovu(s32 a, CardGameState *state);
s32 VX10000Check(s32 a, CardGameState *state);
s32 CheckFriendType4(s32 a, CardGameState *state);
s32 CheckFriendKabe(s32 a, CardGameState *state);
s32 CheckFriendSensi(s32 a, CardGameState *state);
s32 OrsolanTibbeCheck(s32 a, CardGameState *state);
s32 TibbeCheck(s32 a, CardGameState *state);
s32 GrevikCheck(s32 a, CardGameState *state);
s32 CheckCommandPlay(s32 a, CardGameState *state, s32 card);
s32 CheckDownKaifukuCommand(s32 a, CardGameState *state);
s32 CheckTamasii(s32 a, CardGameState *state);
// The current attack power of own slot `slotRef` for `card`.
s32 CheckNowPower(s32 a, CardGameState *state, s32 slotRef, s32 card);
s32 GetShoukin(const CardSlot *slot);
s32 GetPrice(const CardSlot *slot);
s32 LvUpCheck(s32 a, CardGameState *state, s32 slotRef);
s32 CheckEnemyAttack(s32 a, CardGameState *state);
s32 CheckEnemy12Attack(s32 a, CardGameState *state);
s32 CheckEnemyFight(s32 a, CardGameState *state);
// The opponent's battle HP and the own battle slots' attack words; 1.
s32 GetFriendAttack(s32 a, CardGameState *state, s32 *oppHp, s32 *ownAttack);
// The score of the own battle area's next attack, the contents of own
// battle slots b and c swapped when they differ; the arrays are read only.
s32 TodomeHyouka(s32 a, CardGameState *state, s32 b, s32 c, const s32 *oppHp, const s32 *ownAttack);
}

// The own and the opposing side of player a, and whether a slot holds a
// card, as every CPU routine reads them.
namespace card_cpu {
inline PlayerBoard &own(CardGameState *st, s32 a) { return st->board[a & 1]; }
inline PlayerBoard &opp(CardGameState *st, s32 a) { return st->board[(a & 1) ^ 1]; }
inline s32 other(s32 a) { return (a & 1) ^ 1; }
inline bool held(const CardSlot &s) { return s.entry[0].card >= 0; }
inline bool down(const CardSlot &s) { return held(s) && (s.state & CARD_SLOT_DOWN); }
}  // namespace card_cpu
