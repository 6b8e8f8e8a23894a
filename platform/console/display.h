// The picture as game code meets it: widescreen, the font's shadow, the
// frame counters and quitting. Bodies in platform/gs, platform/core (the
// counters) and platform/io (quitting).
#pragma once
#include "platform/console/types.h"

extern "C" {
// Widescreen output (16:9 window, 2D squeezed).
extern int pc_widescreen;
// Set by the HD texture set-up when a pack asks for soft shadows (never with
// the software rasteriser): the game font draws one drop shadow instead of
// an outline while it is set.
extern int pc_font_soft_shadow;
// Vertical blanks raised so far.
u32 pc_vsync_counter(void);
// The game's frame counter, registered by the game at its render start-up:
// the frame statistics give its rate as "game N fps". Null: none.
void pc_video_count_game_frames(const u32 *frames);
// The game asks to end: at the next presentation, or at once without a
// window.
void pc_request_quit(void);
}

// The value game code puts in bits 32-63 of its register 0x7F writes (the
// horizontal shift of squeezed 2D).
constexpr u32 GS_PRIVATE_REG_TAG = 0x5A575348;
