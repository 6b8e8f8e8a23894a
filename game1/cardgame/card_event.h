// The Event and Block phases: event cards played from the hand with the
// exchange of block cards they open, the texts of the own field cards,
// and the end-of-phase triggers of freshly set standby cards.
#pragma once
#include "game1/cardgame/card_data.h"

// The block cards.
constexpr s16 CARD_BLOCK = 82, CARD_BLOCK_2 = 116;

extern "C" {
// One frame of the phase of `actor`; the flags say whether it and its
// opponent are CPU.
void CGPCommFaseSub(s32 actor, CardGameState *state, s32 actorIsCpu, s32 opponentIsCpu);
// One frame of the text of field card `card`: 0 while it runs, 1 when it
// finished and the card stays, -1 when the card is used up.
s32 CGPCFPlayCommOperation(s32 actor, CardGameState *state, s32 card);
// The end-of-phase triggers of `board`'s standby cards.
void CGPCommFaseEndSub(s32 player, PlayerBoard *board, CardGameState *state);
// The block screen: the event card large, the blocker's hand with its
// cursor and the question.
void CGPCFSDispSub(s32 player, s32 blocker, CardGameState *state, s32 card, s32 handCursor);
// Hand entry `handIndex` played as a block card: to the block pile, its
// cost paid, the hand packed.
void CGPAnswerSub(CardGameState *state, PlayerBoard *board, s32 handIndex);
// The event card finished: hand entry `handIndex` (when 0 or more) becomes
// the card played; its cost is paid and it goes to the JUNK pile.
void CGPCommFinishSub(CardGameState *state, PlayerBoard *board, s32 handIndex);
}
