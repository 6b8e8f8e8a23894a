// The slot machine (casino mode 1): three reels, five lines, the special
// reel sets, the double mode and the way into the nine-panel game; and the
// layout of the sprites the slot and the nine-panel game take from the
// slot's texture pages.
#pragma once
#include "game1/casino/casino_sprite.h"
#include "game1/engine/pad.h"
#include "platform/console/types.h"

constexpr s32 SLOT_STRIP = 21;                       // symbols a reel strip
constexpr s32 SLOT_CELL = 64;                        // position steps a symbol
constexpr s32 SLOT_TURN = SLOT_STRIP * SLOT_CELL;    // one turn of a strip
constexpr s32 SLOT_SETS = 6, SLOT_REELS = 3, SLOT_LINES = 5;
constexpr s32 SLOT_WILD = 6;

// The slot's texture pages (buffers of the casino's file table).
constexpr ps2addr SLOT_PAGE_1 = 0x1008000, SLOT_PAGE_2 = 0x1048800, SLOT_PAGE_BASE = 0x1089000,
                  SLOT_PAGE_W1 = 0x10C9800, SLOT_PAGE_HELP = 0x110A000;

// Sprites of the slot's layout table.
enum : s32 {
  SLOT_SPRITE_SYMBOL = 0,                                 // slot_1: 9 symbols, 112 x 64
  SLOT_SPRITE_SMALL_SYMBOL = SLOT_SPRITE_SYMBOL + 9,      // slot_1: 9, 28 x 16
  SLOT_SPRITE_WINDOW = SLOT_SPRITE_SMALL_SYMBOL + 9,      // base: reel window, darkened
  SLOT_SPRITE_FRAME,                                      // base: the machine
  SLOT_SPRITE_SPIN,                                       // base: idle, pressed, turning
  SLOT_SPRITE_STOP = SLOT_SPRITE_SPIN + 3,                // base: turning, stopping, stopped
  SLOT_SPRITE_MODE_LABEL = SLOT_SPRITE_STOP + 3,          // base: double mode, special set
  SLOT_SPRITE_TIMER_BAR = SLOT_SPRITE_MODE_LABEL + 2,     // base: 180 x 8
  SLOT_SPRITE_GUIDE,                                      // base: 10 frames, 8 x 8
  SLOT_SPRITE_BET_LAMP = SLOT_SPRITE_GUIDE + 10,          // base: off, on
  SLOT_SPRITE_SPECIAL_LABEL = SLOT_SPRITE_BET_LAMP + 2,   // base: specials 1-3
  SLOT_SPRITE_CELL_LAMP = SLOT_SPRITE_SPECIAL_LABEL + 3,  // base: a lit cell, 112 x 64
  SLOT_SPRITE_SHUTTER,                                    // base: column 112, rows up to 464
  SLOT_SPRITE_BANNER,                                     // w1: kinds 1-3, 256 x 64
  SLOT_SPRITE_HELP = SLOT_SPRITE_BANNER + 3,              // help_all: the slot's, 480 x 256
  SLOT_SPRITE_PANEL_HELP,                                 // help_all: the panels', 256 x 384
  SLOT_SPRITE_PANEL_TILE,                                 // slot_2: miss, hit, 48 x 64
  SLOT_SPRITE_PANEL_FRAME = SLOT_SPRITE_PANEL_TILE + 2,   // slot_2
  SLOT_SPRITE_PANEL_LAMP,                                 // slot_2: off, on, 32 x 32
  SLOT_SPRITE_PANEL_SPIN = SLOT_SPRITE_PANEL_LAMP + 2,    // slot_2: idle, pressed, used
  SLOT_SPRITE_PANEL_CASH = SLOT_SPRITE_PANEL_SPIN + 3,    // slot_2: idle, pressed, used
  SLOT_SPRITE_PANEL_STOP = SLOT_SPRITE_PANEL_CASH + 3,    // slot_2: turning, stopping, stopped
  SLOT_SPRITE_PANEL_BAR = SLOT_SPRITE_PANEL_STOP + 3,     // slot_2: 188 x 8
  SLOT_SPRITES,
};

extern "C" {
// One frame of the slot, its files loaded.
void slot_main(void);
// Strip symbol at visible row `row` (-2 .. 3) of `reel` in reel set `set`.
s32 SlGetPic(s32 reel, s32 row, s32 set);
// 1 while a reel turns or stops.
s32 check_mode(void);
// The blinking guide mark at guide position `index` (0-4 bet lamps, 5-7 stop buttons).
void SlGuidPrint(s32 index);
// The banner of `kind` (1-3); 1 while it runs, 0 on its last frame.
s32 SlPrizeEffect(s32 kind);
// The reel change (1 to a special set, 0 back to the normal one); 1 while it runs.
s32 SlChangeRealEffect(s32 flag);
}

struct LineResult;
// One line's three symbols scored: its winning symbol's prize per coin
// (doubled in double mode, then halved upwards when wilds helped) and special.
LineResult slot_score_line(s16 a, s16 b, s16 c, bool doubled);

// The spin's evaluation once the lines' symbols are in Gwork.lineResult:
// the lines with a bet paid into slotPayoutAmount, the highest special's
// banner started, the next phase, and bets the balance no longer covers dropped.
void slot_pay_lines(void);

// Sprite `id` of the slot's layout table; null outside it or for a row with
// no place (logged once a visit).
const CasinoTexture *slot_sprite(s32 id);
// Lays rows over the fixture pages; the program has none.
void slot_sprite_rows_for_tests(const CasinoTexture *rows, s32 count);
// Sprite `id` drawn over the rectangle, or at its own size.
void slot_draw(s32 id, s32 x, s32 y, s32 w, s32 h);
void slot_draw_at(s32 id, s32 x, s32 y);
// v reduced into 0 .. n - 1.
constexpr s32 slot_wrap(s32 v, s32 n) { return v % n < 0 ? v % n + n : v % n; }
// The buttons that show or hide a help picture.
constexpr u16 SLOT_HELP_KEYS = ZGL_PAD_START | ZGL_PAD_SELECT | ZGL_PAD_SQUARE | ZGL_PAD_TRIANGLE | ZGL_PAD_L1 |
                               ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2;
// The guide mark's next animation frame at (x, y): its page must be current.
void slot_guide_mark(s32 x, s32 y);
// CASINO.res's reel speed within 1 .. a whole strip, and its mode duration
// within 0 .. what the timer holds (logged once when they were outside).
s32 slot_reel_speed(void);
s32 slot_mode_duration(void);
