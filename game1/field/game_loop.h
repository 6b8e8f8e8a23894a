// The field loop: `Game` sets the field state up, runs one pass a frame
// (dispatched on the mode: start, pause, field, event, debug tool) until
// the field is left, and tears it down; the frame's draw and yield, the
// field's task list, the per-scene reset and the actor shadows.
#pragma once
#include <cstddef>

#include "game1/engine/task.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/types.h"

struct ZglPacket;

extern "C" {
// The field loop: runs the game from GameLoopState's scene until the field
// is torn down.
s32 Game(void);
// The end of a field frame: test requests, the draw, the frame's yield.
void GameDrawSync(void);
// The per-scene reset at a scene jump.
void InitCfSystem(void);
// Draws the shadows of the live, shown actors that cast one.
void GameDrawShadow(void);
}

// The head of the work of the field's own tasks: the state word (bit 0
// started), a second word, the field state.
struct sFieldTaskHead {
  u32 state;
  u32 word;
  void *context;
};
// A task at the end of the field's task list, its work zeroed but for the
// head's context; null (logged) when the list is full or there is none.
sTask *game_task_add(zglTaskFunc fn);

// One pass of the field loop: 1 when the field is being left (QUIT or
// LEAVE), else 0 after the frame's tasks, draw and yield.
s32 game_pass(void);
// Each frame's wait instead of zglSleep (null: zglSleep again).
void game_frame_wait_for_tests(void (*fn)(void));
// A prepared GS packet of `qwc` quadwords sent by reference with the frame
// (a copy where DMA reads it).
void game_send_ref(ZglPacket *p, const void *data, u32 qwc);
// The field frame's yield: zglSleep, or the tests' wait.
void game_frame_sleep(void);
// The field log's line for now ("field: frame ..."), as ZORV_PC_FIELD_LOG
// writes it every 30 field frames.
void game_field_log_line(char *out, size_t room);

// The pause's sound effect.
constexpr s32 GAME_SOUND_PAUSE = 4;
// SELECT, L1 and R1 held: START with them is the soft reset.
bool game_reset_held(void);
// The field camera's step, while studio camera 0 is in field mode.
void game_camera_step(void);
