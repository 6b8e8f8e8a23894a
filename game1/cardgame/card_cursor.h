// The board cursor: the grid of mat cells it walks with the acting
// player's pad, the JUNK pile browsing beside each hand, the card detail
// view, the marks the rules put on cells, and four playability checks.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_CURSOR_COLUMNS = 10;
constexpr s32 CARD_CURSOR_LINES = 4;
constexpr f32 CARD_CURSOR_SMALL = 0.175f;
constexpr f32 CARD_CURSOR_LARGE = 0.355f;

// junkBrowse states.
enum : u8 {
  CARD_JUNK_OFF = 0,
  CARD_JUNK_SELECTED = 1,
  CARD_JUNK_BROWSING = 2,
};

// What the cursor points at.
struct CursorPick {
  s16 area;   // board area code
  s16 index;  // within the area
  s16 card;   // -1 empty
  s16 card2;  // the slot's weapon, -1 none
};
static_assert(sizeof(CursorPick) == 8);

// One cell of the board columns 1-8.
struct CursorCell {
  s16 area;
  s16 index;
  const f32 *point;  // on the mat, player 1's frame
};

extern "C" {
// Columns 1-8, lines 0-3.
extern const CursorCell CursorTbl[8][CARD_CURSOR_LINES];
// Situation cards usable in the event exchange.
extern const s16 CGPCPTbl[9];

s32 CGPCursorMove(s32 player, CardGameState *state);
// One frame of movement with the player's pad; 1 when the detail view
// was drawn.
s32 CGPCursorMove2(s32 player, CardGameState *state);
// The cell under the cursor; returns its area.
s32 CGPCursor2Pos(CursorPick *pick, CardGameState *state);
// A board cell made whole (line wrapped, scale, odd column of a
// battlefield pair); the card id there.
s32 CGPCMSub(CardGameState *state);
// The cursor on cell `index` of `area`; the card id there.
s32 CGPSetCursor(CardGameState *state, s32 area, s32 index);
void CardCursorPassive(CardCursor *cursor);
// Mark 1-4 on the pick's cell (any other value clears it); hands and JUNK
// piles are never marked.
void CardCursorActive(CardCursor *cursor, const CursorPick *pick, s32 mark);

s32 CGPChkPlayable(s32 card);
s32 CGPChkOpePlayable(s32 player, CardGameState *state, s32 card);
s32 CGPChkCardPlayCost(CardGameState *state, PlayerBoard *board, s32 card);
// The E marks of the standby slots and of the situation area cleared.
void CardPlayClearEndflg(PlayerBoard *board);
}

// A card shown large in the middle of the screen, as the held details
// button shows it.
void card_detail_large(s32 card);
// The marks index of an area's cell, or -1 for a cell never marked.
s32 card_cursor_mark_index(s32 area, s32 index);
// The label plates drawn under the weapon and the played card of the
// detail view: card graphics of the release disc, unknown here (model 0
// draws nothing); tests put fixture plates in.
struct CardDetailPlates {
  ps2addr model, texture;
};
void card_detail_plates_for_tests(const CardDetailPlates &plates);
