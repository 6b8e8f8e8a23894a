// The engine's pad layer: both ports read once a frame by the render step.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

// Button word bits (1 = pressed).
constexpr u16 PAD_L2 = 0x0001, PAD_R2 = 0x0002, PAD_L1 = 0x0004, PAD_R1 = 0x0008, PAD_TRIANGLE = 0x0010,
              PAD_CIRCLE = 0x0020, PAD_CROSS = 0x0040, PAD_SQUARE = 0x0080, PAD_SELECT = 0x0100, PAD_L3 = 0x0200,
              PAD_R3 = 0x0400, PAD_START = 0x0800, PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000,
              PAD_LEFT = 0x8000;

// One button word with its edges.
struct sPadButtons {
  u16 held;
  u16 pressed;   // this frame
  u16 repeat;    // pressed this frame or a repeat pulse
  u16 released;  // this frame
};

// Sticks in the order right X, right Y, left X, left Y.
enum { PAD_RX, PAD_RY, PAD_LX, PAD_LY };

struct sPadData {
  u8 raw[32];  // the last scePadRead
  u8 mode_id;
  u8 motors;
  u16 ext_mode_id;
  u8 state;
  u8 setup;  // 0xFF ready
  sPadButtons word1;
  sPadButtons word2;  // with the left stick as a d-pad
  s8 stick[4];
  s16 axis_x, axis_y;
  u8 pressure[8];
  u8 repeat_delay, repeat_interval;
  u16 repeat_mask;
  u8 repeat_count, repeat_interval_count;
  u8 threshold[2];
  u8 vibration[6];
  u8 vibration_off;
  u8 remap[8];
  u8 dead_zone[4];
  s8 stick_dz[4];  // sticks after the dead zone
  u8 spare[3];
};
static_assert(offsetof(sPadData, word1) == 38);
static_assert(offsetof(sPadData, stick) == 54);
static_assert(offsetof(sPadData, dead_zone) == 93);
static_assert(offsetof(sPadData, stick_dz) == 97);
static_assert(sizeof(sPadData) == 104);

extern "C" {
extern sPadData PadData[2];  // port 0, port 1

void zglPadInitial(void);
s32 zglPadRead(void);
}
