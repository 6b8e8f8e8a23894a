// The field loop: `Game` sets the field state up, runs one pass a frame
// (dispatched on the mode: start, pause, field, event, debug tool) until
// the field is left, and tears it down; the frame's end with its draw and
// yield. What the field's modules take of it is game1/field/field_frame.h.
#pragma once
#include <cstddef>

#include "game1/field/field_frame.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

extern "C" {
// The field loop: runs the game from GameLoopState's scene until the field
// is torn down.
s32 Game(void);
// The end of a field frame: test requests, the draw, the frame's yield.
void GameDrawSync(void);
}

// One pass of the field loop: 1 when the field is being left (QUIT or
// LEAVE), else 0 after the frame's tasks, draw and yield.
s32 game_pass(void);
// The field log's line for now ("field: frame ..."), as ZORV_PC_FIELD_LOG
// writes it every 30 field frames.
void game_field_log_line(char *out, size_t room);

// The pause's sound effect.
constexpr s32 GAME_SOUND_PAUSE = 4;
// SELECT, L1 and R1 held: START with them is the soft reset.
bool game_reset_held(void);
// The field camera's step, while studio camera 0 is in field mode.
void game_camera_step(void);
