// The GIF recording replayer as calls: the gif_replay program and its fuzz
// target replay through the same reader.
#pragma once
#include <cstdio>

#include "platform/console/types.h"

// Where a frame's picture is read: the display registers when given (the
// recording does not carry them), else drawing context 1's buffer.
struct GifReplayDisplay {
  bool given;
  u64 dispfb, display;
};

// Takes the picture at a recorded frame end, w x h 32-bit pixels; false
// ends the replay as failed.
using GifReplayFrameFn = bool (*)(void *ctx, u32 frame, const u32 *pixels, int w, int h);

// Readies the GS emulation without a window, once per process.
void gif_replay_init(void);
// Replays the recording read from `f` from its start (`name` in messages),
// handing each frame's picture to `frame`, and reports on standard output
// and error as the program does. Returns the program's exit status: 0, or
// 1 for a file that is not a recording, a bad record or a refused frame.
// The file stays open.
int gif_replay_run(FILE *f, const char *name, const GifReplayDisplay &display, GifReplayFrameFn frame, void *ctx);
