// The engine's pad layer: both ports read once a frame by the render step,
// each through a small set-up (locked analog mode, motors, pressure mode),
// into button words with edges and auto-repeat, sticks with dead zones and
// pressures.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Engine button word bits (1 = pressed): the high byte from the first raw
// button byte, the low byte, through the remap table, from the second.
enum : u16 {
  ZGL_PAD_L2 = 0x0001,
  ZGL_PAD_R2 = 0x0002,
  ZGL_PAD_L1 = 0x0004,
  ZGL_PAD_R1 = 0x0008,
  ZGL_PAD_TRIANGLE = 0x0010,
  ZGL_PAD_CIRCLE = 0x0020,
  ZGL_PAD_CROSS = 0x0040,
  ZGL_PAD_SQUARE = 0x0080,
  ZGL_PAD_SELECT = 0x0100,
  ZGL_PAD_L3 = 0x0200,
  ZGL_PAD_R3 = 0x0400,
  ZGL_PAD_START = 0x0800,
  ZGL_PAD_UP = 0x1000,
  ZGL_PAD_RIGHT = 0x2000,
  ZGL_PAD_DOWN = 0x4000,
  ZGL_PAD_LEFT = 0x8000,
};

// Set-up states of a pad.
enum : u8 {
  ZGL_PAD_DETECT = 0x00,
  ZGL_PAD_DIGITAL = 0x40,     // asking for the id table
  ZGL_PAD_SET_ANALOG = 0x41,  // asking for locked analog mode
  ZGL_PAD_ANALOG_WAIT = 0x42,
  ZGL_PAD_MOTORS = 0x70,  // counting and aligning the motors
  ZGL_PAD_MOTORS_WAIT = 0x71,
  ZGL_PAD_PRESSURE = 0x80,  // pressure mode available?
  ZGL_PAD_ENTER_PRESSURE = 0x81,
  ZGL_PAD_PRESSURE_WAIT = 0x82,
  ZGL_PAD_READY = 0xFF,
};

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

// The console's pad calls the layer makes; tests put a double in their place.
struct ZglPadCalls {
  int (*get_state)(int port, int slot);
  int (*info_mode)(int port, int slot, int term, int offs);
  int (*set_main_mode)(int port, int slot, int offs, int lock);
  int (*get_req_state)(int port, int slot);
  int (*info_act)(int port, int slot, int actno, int term);
  int (*set_act_align)(int port, int slot, const u8 *data);
  int (*info_press_mode)(int port, int slot);
  int (*enter_press_mode)(int port, int slot);
  int (*read)(int port, int slot, u8 *record);
  int (*set_act_direct)(int port, int slot, const u8 *data);
};
// Null: the platform's calls again.
void zgl_pad_calls_for_tests(const ZglPadCalls *calls);
