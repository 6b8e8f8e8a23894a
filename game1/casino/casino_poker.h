// Draw poker (casino mode 2): a stake by level, five cards dealt from one
// deck, exchanges, the hand's rate, and double or nothing on
// higher-or-lower.
#pragma once
#include "game1/casino/casino_sprite.h"
#include "platform/console/types.h"

constexpr s32 POKER_CARDS = 5;
constexpr s16 POKER_BACK = 53, POKER_EMPTY = 54;  // a face-down card, an empty place
constexpr s32 POKER_CARD_W = 80, POKER_CARD_H = 120, POKER_CARD_Y = 37;
constexpr s32 POKER_DEAL_DELAY = 8;

// Sprites of the poker layout table, by page.
enum : s32 {
  POKER_SPRITE_TABLE = 0,                             // poker_1: the table, 512 x 448
  POKER_SPRITE_CARD = 1,                              // codes 0-53 on their suit's page, 80 x 120
  POKER_SPRITE_LABEL = POKER_SPRITE_CARD + 54,        // kept, exchanged (and the draw button), 80 x 16
  POKER_SPRITE_WINDOW = POKER_SPRITE_LABEL + 2,       // left cap, middle, right cap, 48 high
  POKER_SPRITE_DIALOG = POKER_SPRITE_WINDOW + 3,      // two and three choices: 144 x 88, 144 x 112
  POKER_SPRITE_CHOICES = POKER_SPRITE_DIALOG + 2,     // their labels: 64 x 64, 64 x 96
  POKER_SPRITE_CURSOR = POKER_SPRITE_CHOICES + 2,     // poker_2: 8 frames, 24 x 24
  POKER_SPRITE_RANK_TABLE = POKER_SPRITE_CURSOR + 8,  // 352 x 176
  POKER_SPRITE_LAMP = POKER_SPRITE_RANK_TABLE + 1,    // ranks 1-9
  POKER_SPRITE_BOARD = POKER_SPRITE_LAMP + 9,         // the double-up board, 352 x 176
  POKER_SPRITE_MARKER = POKER_SPRITE_BOARD + 1,       // 64 x 80
  POKER_SPRITE_ARROW = POKER_SPRITE_MARKER + 1,       // 24 x 24
  POKER_SPRITES,
};

extern "C" {
extern const s32 PokerCoinRate[4];
extern const s32 PokerRate[10];
// Where the five cards lie (x, y).
extern const s32 CardPos[POKER_CARDS][2];

// A code's suit (0 spade, 1 clover, 2 heart, 3 diamond), a suit's first code.
s32 PoGetMark(s32 code);
s32 PoGetBase(s32 suit);
void PoResetCard(void);
// One card every eighth call to the lowest place marked for exchange; 1
// when no place is marked.
s32 PoShuffleCard(void);
// On the sorted hand: one suit; pairs of equal rank classified (1-4, 5 for
// four of a kind, else 0); 4 for a straight.
s32 PoFlushChk(void);
s32 PoMultiChk(void);
s32 PoChk4(void);
void PoCardDraw(void);
void PoWindowMessage(const char *text, s32 width);
// 1-based choice on Circle, -1 on Cross, else 0.
s32 PoDialog(s32 three);
void PoCurDraw(s32 x, s32 y);
void PoBonusBGDraw(void);
void PoResultLamp(s32 index);
}

// The hand sorted into `sorted` and ranked 0-9.
s32 poker_hand_rank(void);
// One frame of poker, its files loaded.
void casino_poker_main(void);
// Sprite `id` of the poker layout (null outside it or for a row with no
// place, logged once a visit) and the page it lies on.
const CasinoTexture *poker_sprite(s32 id);
ps2addr poker_sprite_page(s32 id);
// Lays rows over the fixture pages, each with its page where the code does
// not choose it; the program has none (the release's rows are its
// overlay's data).
void poker_sprite_rows_for_tests(const CasinoTexture *rows, const ps2addr *pages, s32 count);
// The run of full exchanges in a row and whether a hand was played this
// visit, which the poker keeps while the casino runs.
s32 poker_full_exchanges(void);
