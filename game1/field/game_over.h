// Full-screen screens outside the field's drawing: game over, game end and
// the intermission between chapters, the drawing they share, and the
// dimming packet the pause lays over the picture.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct sFontRender;

constexpr u32 SHADOW_ENV_QWC = 7;

extern "C" {
// A full-screen black rectangle of alpha 0x40 blended over the picture at
// depth 0x40000000 (depth test greater, no depth write): a GIF packet.
extern const u128 ShadowEnv[SHADOW_ENV_QWC];

// The game-over screen (or the game end after scene 9998).
void GameOver(void);
// The lost battle's choice: 0 retry, 1 open the menu, 2 load a save, 3
// return to the title.
s32 GameOverChoice(void);
// The intermission picture `number` with its save offer.
void Intermission(s32 number);
// The 512 x 448 picture into the buffer drawn next; a black fade of fixed
// alpha over it; the picture into both buffers over three frames.
void DrawImage(const u32 *image);
void DrawBack(s32 alpha);
void redraw_frame(const u32 *image);
// The font's extension drawing that adds ShadowEnv to the flush's packet.
void DrawShadow(sFontRender *state, u32 argument);
}

// A choice GameOverChoice answers at once (negative: the screen runs).
void game_over_choice_for_tests(s32 choice);
