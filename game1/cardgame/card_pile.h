// The rules' card movements: dealing a deck onto a board, drawing, paying
// cost, recovering, discarding and returning cards, compacting and counting
// the piles, shuffling, sorting a hand by kind, exchanging two slots, and
// three queries on the card table. Every move the player sees starts a
// ten-frame flight in the destination's display record or slot.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_HAND_DEAL = 6;
constexpr u8 CARD_FLIGHT_FRAMES = 10;
constexpr s32 CARD_SE_DRAW = 0x2000e;

// Flight styles the board display tells apart.
enum : u8 {
  CARD_STYLE_SETTLED = 0,
  CARD_STYLE_NEW = 4,  // a card drawn into the hand
};

// typeFlags bits of the W and G battle cards (weapons and their kin).
constexpr u16 CARD_TYPE_WEAPON = 0x64;

extern "C" {
// Mat places (x, y, z) of player 1's side, which both boards use; player
// 2's, turned by half a turn, for the cursor and the display.
extern const f32 BattlePos1P[CARD_SLOTS][3];
extern const f32 DisposePos1P[CARD_SLOTS][3];
extern const f32 OperationPos1P[CARD_SLOTS][3];
extern const f32 JunkPos1P[3];
extern const f32 BattlePos2P[CARD_SLOTS][3];
extern const f32 DisposePos2P[CARD_SLOTS][3];
extern const f32 OperationPos2P[CARD_SLOTS][3];
extern const f32 JunkPos2P[4][3];  // the JUNK pile first

// Clears the board, deals the 40 ids of `list` into the deck in a random
// order (ids outside the card table left out), then draws six.
void CardPlayInitWork(PlayerBoard *board, const s16 *list);
// The CPU's deal: up to three cheap plain battle cards in the opening hand.
void CardPlayInitWorkFake(PlayerBoard *board, const s16 *list, const CardRecord *cards);
// Every pile, situation entry and slot entry empty; slot headers kept.
void CPIWsub(PlayerBoard *board);

// Each returns 0 when the card moved, 1 when there was none to move or its
// destination had no room.
s32 CardPlayDrawCard(PlayerBoard *board);
s32 CardPlayDrawSute(PlayerBoard *board);
s32 CardPlayCostCard(PlayerBoard *board);
s32 CardPlayRecavery(PlayerBoard *board);
s32 CardPlayDesertCard(PlayerBoard *board, s32 i);
s32 CardPlayDesert2Card(PlayerBoard *board, s32 i, s32 j);
s32 CardPlayDesertOperation(PlayerBoard *board, s32 i);
s32 CardPlayDesertBattle(PlayerBoard *board, CardSlot *slot);
s32 CardPlayReturnCard(PlayerBoard *board, CardSlot *slots, s32 i);
// Exchanges two slots' contents; both cards fly to their new places.
void CGPMoveDSBATTLEwork(CardSlot *a, CardSlot *b);

void CardPlayCleanHand(PlayerBoard *board);
void CardPlayCleanYama(PlayerBoard *board);
void CardPlayCleanJunk(PlayerBoard *board);
s32 CardPlayHandCnt(const PlayerBoard *board);
s32 CardPlayYamaCnt(const PlayerBoard *board);
s32 CardPlaySuteCnt(const PlayerBoard *board);
s32 CardPlayJunkCnt(const PlayerBoard *board);
s32 CardPlayOperationCnt(const PlayerBoard *board);
s32 CardPlayBattleCnt(const PlayerBoard *board);
s32 CardPlayDisposeCnt(const PlayerBoard *board);

void CardPlayShuffleYama(PlayerBoard *board);
// The first `count` ids of `list` grouped by the three kinds in order, each
// group by ascending id; ids of no given kind keep their order at the end.
void CardPlayTypeSort(const CardRecord *cards, s16 *list, s32 count, const s32 *kinds);
// 1 when the card would find no room on the board.
s32 CardPlayChkCost(const CardRecord *cards, const PlayerBoard *board, s32 card);
// Battle cards in play by attribute: counts[1] 2, [2] 8, [3] 4, [4] 16,
// [0] any other value.
void CardCountGeneration(s32 *counts, const CardRecord *cards, const PlayerBoard *board);
// The attack type the slot's stack gives; 0 none.
s32 CardChkAttackType(const CardRecord *cards, const CardSlot *slot);
}

// The top card's entry of a pile (the last occupied one), -1 when it is empty.
s32 card_pile_top(const s16 *pile);
// Entry `e` of a slot's stack alone to the JUNK pile; 1 when it holds no
// card or the pile has no room.
s32 card_junk_stack_entry(PlayerBoard *board, CardSlot *slot, s32 e);
// A card held by no pile (the event card played, a block card) onto the
// JUNK pile, flying from `from`; 1 when the pile has no room.
s32 card_put_junk(PlayerBoard *board, s16 card, const f32 *from);
// Entry `e` of a destroyed or disarmed slot to the JUNK pile (row
// CARD_ROW_JUNK) or the LOST pile (CARD_ROW_LOST), flying from the slot
// raised above the mat; 1 as card_junk_stack_entry.
s32 card_slot_entry_away(PlayerBoard *board, CardSlot *slot, s32 e, s32 row);
