// Full-screen screens outside the field's drawing: game over, game end and
// the intermission between chapters, and the drawing they share.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

extern "C" {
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
}

// A choice GameOverChoice answers at once (negative: the screen runs).
void game_over_choice_for_tests(s32 choice);
