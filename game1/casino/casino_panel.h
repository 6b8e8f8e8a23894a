// The slot's nine-panel bonus game (casino mode 6): nine small reels of hits
// and misses; each hit doubles the slot's winnings, a miss loses them.
#pragma once
#include "platform/console/types.h"

constexpr s32 PANEL_COUNT = 9, PANEL_STRIPS = 20, PANEL_STRIP = 21, PANEL_TILE = 48;
constexpr s32 PANEL_LENGTH = PANEL_STRIP * PANEL_TILE;  // 1008 pixels a strip
constexpr s32 PANEL_TIME = 900;
// Cursor places beyond the nine panels.
constexpr s32 PANEL_SPIN = 9, PANEL_CASH_OUT = 10;

// Deals the nine panels (entering mode 6).
void casino_panel_deal(void);
// One frame of the game, the slot's files loaded.
void casino_panel_main(void);

extern "C" {
// 1 for a hit at strip entry `index` (taken modulo 21) of strip `strip`.
s32 get_ngreal_shape(s32 strip, s32 index);
// The cursor to the next turning panel, or the cash-out button.
void NgFwdGuidPt(void);
// Every panel still moving goes out; the turning sound stops.
void NgAllStop(void);
// Cash out: the stake times 2 to the power of the hits (0 after a miss).
void NgGame_GetsDown(void);
// The buttons: n >= 0 sets the counter (16 the pressed look), -1 draws.
void NgSpinBtnPrint(s32 n);
void NgGetsDownBtnPrint(s32 n);
}
