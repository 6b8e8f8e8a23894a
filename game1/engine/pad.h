// The first game's pad layer: its port records over the shared pad reading.
#pragma once
#include <cstddef>

#include "common/engine/pad_core.h"
#include "platform/console/types.h"

// One button word with its edges.
struct sPadButtons {
  u16 held;
  u16 pressed;   // this frame
  u16 repeat;    // pressed this frame or a repeat pulse
  u16 released;  // this frame
};

// Sticks in the order right X, right Y, left X, left Y.
enum { ZGL_PAD_RX, ZGL_PAD_RY, ZGL_PAD_LX, ZGL_PAD_LY };

// One port's record.
struct sPadData {
  u8 raw[32];  // the last scePadRead: status, mode id, buttons (0 = pressed), sticks, pressures
  u8 mode_id;
  u8 motors;
  u16 ext_mode_id;
  u8 state;  // the last scePadGetState
  u8 setup;
  sPadButtons word1;
  sPadButtons word2;  // with the left stick as a d-pad
  s8 stick[4];
  s16 axis_x, axis_y;  // right - left, down - up
  u8 pressure[8];      // triangle, circle, cross, square, L1, R1, L2, R2
  u8 repeat_delay, repeat_interval;
  u16 repeat_mask;
  u8 repeat_count, repeat_interval_count;
  u8 threshold[2];    // of the left stick as a d-pad: x, y
  u8 vibration[6];    // motor bytes, sent and cleared every frame
  u8 vibration_off;
  u8 remap[8];     // the word bits that low-byte bits 0-7 set
  u8 dead_zone[4];
  s8 stick_dz[4];  // sticks after the dead zone
  u8 spare[3];
};
static_assert(sizeof(sPadData) == 104);
static_assert(offsetof(sPadData, mode_id) == 32);
static_assert(offsetof(sPadData, word1) == 38);
static_assert(offsetof(sPadData, word2) == 46);
static_assert(offsetof(sPadData, stick) == 54);
static_assert(offsetof(sPadData, axis_x) == 58);
static_assert(offsetof(sPadData, pressure) == 62);
static_assert(offsetof(sPadData, repeat_delay) == 70);
static_assert(offsetof(sPadData, repeat_mask) == 72);
static_assert(offsetof(sPadData, threshold) == 76);
static_assert(offsetof(sPadData, vibration) == 78);
static_assert(offsetof(sPadData, remap) == 85);
static_assert(offsetof(sPadData, dead_zone) == 93);
static_assert(offsetof(sPadData, stick_dz) == 97);

extern "C" {
extern sPadData PadData[2];  // port 0, port 1

void zglPadInitial(void);
// Pad -1: both.
void zglPadSetRepeat(s32 pad, u16 mask, u8 delay, u8 interval);
// Both ports, once a frame. Returns 2.
s32 zglPadRead(void);
}
