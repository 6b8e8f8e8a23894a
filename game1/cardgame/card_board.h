// The play mat's display: each player's hand, battlefield, standby and
// situation areas, deck, LOST and JUNK piles with the flights of their
// cards, the cursor frames and turn indicator, the information layer (the
// phase plate, turn counter, phase list and message line), and the text
// list windows of the front-end screens. The views change nothing the
// rules read but animation state: flight frames and positions, styles, the
// plate's animation and the pulse counters.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

struct CardList;

constexpr s32 CARD_DECK_NAMES = 5;
constexpr s32 CARD_PHASES = 14;
constexpr s32 CARD_SE_LANDING = 0x2000f;

// Hand-row flight styles (the draw starts CARD_STYLE_NEW).
enum : u8 {
  CARD_STYLE_LANDING = 1,
  CARD_STYLE_WAITING = 2,
  CARD_STYLE_TURNING = 3,
};

extern "C" {
// Mat points of the near player (x, y, z) beside those of card_pile.h.
extern const f32 HandPos1P[2][3];  // first and last point of the hand row
extern const f32 HandPos2P[2][3];
extern const f32 CPSInfoPos[CARD_SLOTS][3];
extern const f32 DisposeHP10pos[CARD_SLOTS][3];
extern const f32 DisposeHP01pos[CARD_SLOTS][3];

// Pulsed light sets of the cursor layer.
extern ZglMatrix CMColor;
extern ZglMatrix CLColor;
extern ZglMatrix CLP1Color;
extern ZglMatrix CLP2Color;

// Names of the deck slots, and the phase-name models of the plate and the
// phase list (console addresses of the match's loaded graphics).
extern char DeckListStr[CARD_DECK_NAMES][16];
extern u32 CPISMdlLst[CARD_PHASES];
extern u32 CPIPhaseMdlLst[7];

void CardPlayDispHand(s32 player, s32 hidden, PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispBattle(s32 player, CardGameState *state, PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispDispose(PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispOperation(PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispYama(s32 player, PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispSute(PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispJunk(PlayerBoard *board, const ZglMatrix *transform);
void CardPlayDispCursor(s32 displayOnly, CardGameState *state, const ZglMatrix *transform);
void CardPlayDispInfo(CardGameState *state);
// The power shown for a battlefield slot.
s32 CardPlayCntPower(CardGameState *state, const CardSlot *slot);
// The cursor-frame model of a mark type.
LexModel *CAMASub(s32 mark);

void CardListDisp(CardList *window, CardGameState *state);
void CardDeckListDisp(CardList *window);
void CardStrListDisp(CardList *window, const char *const *texts, s32 cursor);
}

// Both sides of the mat in the game procedure's order: player 1 with
// `transform`, player 2 with it turned half a turn; hands face down as
// `hidden` says (bit 0 player 1, bit 1 player 2).
void card_board_draw(CardGameState *state, const ZglMatrix *transform, s32 hidden);
// `transform` turned half a turn about the mat's normal.
ZglMatrix card_board_turned(const ZglMatrix &transform);
