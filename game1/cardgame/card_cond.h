// Whether a card may leave the hand (its requirement and sacrifice marks,
// the one-copy rule, an event card's command), and the small counts of
// cards in an area that the rules and the CPU ask for. Pure queries: the
// board is never changed.
#pragma once
#include "game1/cardgame/card_data.h"

// Answers of the two condition checks: the information message to show.
enum : s32 {
  CARD_COND_OK = 0,
  CARD_COND_NO_SPACE = 1,
  CARD_COND_NEED = 2,
  CARD_COND_OFFER = 4,
  CARD_COND_ONE_COPY = 5,
  CARD_COND_PHASE = 11,
  CARD_COND_UNPLAYABLE = 13,
};

extern "C" {
// The placement check of `card` for the owner of `board`: 0, 2, 4 or 5.
s32 CardPlayChkCondition(const CardRecord *cards, const PlayerBoard *board, s32 card, CardGameState *state);
// 1 when a card of the identity group lies in any entry of the board's
// battlefield and standby slots (weapons included).
s32 CardPlayIdentityCheck(CardGameState *state, const PlayerBoard *board, s32 identity);
// Whether `player` may play event card `card` now: 0, 1, 11 or 13.
s32 CardPlayCommandCondition(s32 player, s32 card, CardGameState *state);
// 1 when the slot's attack may not be doubled.
s32 CCC107ChkSub(const CardSlot *slot);

s32 CardPlayCntOpe(const PlayerBoard *board, s32 card);
s32 CardPlayCntAllOpe(const CardGameState *state, s32 card);
s32 CardPlayCntBtl(const PlayerBoard *board, s32 card);
s32 CardPlayCntDsp(const PlayerBoard *board, s32 card);
// Field cards a light weapon could go on.
s32 CardPlayCntLight(CardGameState *state, const PlayerBoard *board);
// Field cards heavy weapon `weapon` fits.
s32 CardEquipCntHeavy(CardGameState *state, const PlayerBoard *board, s32 weapon);
}

// A player's Event phase: 2 for player 1, 9 for player 2.
constexpr u16 card_event_phase(s32 player) { return player == 0 ? 2 : 9; }
