// What the field's modules take of the field loop: the field's task list,
// the frame's yield, a prepared packet sent with the frame, the actors'
// shadows, and the frame's end (the field loop's GameDrawSync, given at
// start-up) that the developer programs run their frames with.
#pragma once
#include "common/engine/task.h"
#include "platform/console/types.h"

struct ZglPacket;

extern "C" {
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

// Each frame's wait instead of zglSleep (null: zglSleep again).
void game_frame_wait_for_tests(void (*fn)(void));
// A prepared GS packet of `qwc` quadwords sent by reference with the frame
// (a copy where DMA reads it).
void game_send_ref(ZglPacket *p, const void *data, u32 qwc);
// The field frame's yield: zglSleep, or the tests' wait.
void game_frame_sleep(void);
// The field frame's end, with its draw and yield (null: none).
void game_frame_set_draw_sync(void (*fn)(void));
void game_frame_draw_sync(void);
