// The pause display: "PAUSE" over the dimmed picture while the field is
// paused, and with two lines of help while a field movie is paused; the
// dimming packet.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct sFontRender;

constexpr u32 SHADOW_ENV_QWC = 7;

extern "C" {
// A full-screen black rectangle of alpha 0x40 blended over the picture at
// depth 0x40000000 (depth test greater, no depth write): a GIF packet.
extern const u128 ShadowEnv[SHADOW_ENV_QWC];
// The font's extension drawing that adds ShadowEnv to the flush's packet.
void DrawShadow(sFontRender *state, u32 argument);
// Once a frame while the field is paused.
void PauseMenu(void);
// "PAUSE" centred at (256, 200), then the dimming.
void GamePauseDispCf(void);
// The dimming packet sent by reference with the frame.
void GamePauseDispBG(void);
// "PAUSE" and the help lines of a paused movie.
void GamePauseDispEvent(void);
}
