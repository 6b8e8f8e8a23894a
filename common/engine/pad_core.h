// The pad reading both games' engines share: each port's set-up (locked
// analog mode, motors, pressure mode), the report decoded into two button
// words with edges and auto-repeat, sticks with dead zones and pressures.
// The games lay their port records out apart, so the core reaches a record
// through a view of its fields, and takes the few rules that differ.
#pragma once
#include "platform/console/types.h"

// Button word bits (1 = pressed): the high byte from the report's first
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

// Set-up phases of a port.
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

// Defaults both games set at start.
constexpr u16 ZGL_PAD_REPEAT_MASK = 0xF00C;  // the d-pad, L1 and R1
constexpr u8 ZGL_PAD_REPEAT_DELAY = 8, ZGL_PAD_REPEAT_INTERVAL = 1;

// One button word with its edges, as a port record holds it.
struct PadWordRef {
  u16 &held;
  u16 &pressed;   // this frame
  u16 &repeat;    // pressed this frame or a repeat pulse
  u16 &released;  // this frame
};

// The fields of one port record.
struct PadPortRef {
  u8 *raw;  // 32 bytes: the last report
  u8 &type;
  u8 &actuators;
  u16 &ex_id;
  u8 &port_state;
  u8 &phase;
  PadWordRef word;
  PadWordRef word_a;  // with the left stick as the direction buttons
  s8 &rx, &ry, &lx, &ly;
  s16 &pad_x, &pad_y;  // right - left, down - up
  u8 *pressure;        // 8: triangle, circle, cross, square, L1, R1, L2, R2
  u8 &repeat_delay, &repeat_interval;
  u16 &repeat_mask;
  u8 &delay_count, &interval_count;
  u8 &threshold_x, &threshold_y;
  u8 *actuator;  // 6 vibration values, sent and cleared by each read
  u8 &vibration_off;
  u8 *remap;      // 8
  u8 *dead_zone;  // 4: rx, ry, lx, ly
  s8 &rx_dz, &ry_dz, &lx_dz, &ly_dz;
};

// Where the games' readings differ.
struct PadCoreRules {
  // A port with no controller, and one found anew, clears every decoded
  // field (else only the phase, type and motor count go).
  bool clear_on_detect;
  // A repeat pulse sets the repeat words to the held masked buttons (else
  // it adds them to this frame's presses).
  bool repeat_replaces;
  // A phase of no set-up step restarts the set-up (else it reads nothing).
  bool unknown_phase_restarts;
};

// The console's pad calls the core makes; tests put a double in their place.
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

// A game's pad: its two port records and the rules it reads them by.
struct PadCoreGame {
  PadPortRef (*port)(int port);  // the view of port record 0 or 1
  void *records;                 // both records, cleared at start
  u32 bytes;
  PadCoreRules rules;
};

// The pad library and both ports opened; the records cleared, then their
// defaults set: repeat, stick thresholds 64, dead zones 32, the remap one
// to one.
void pad_core_initial(const PadCoreGame &game);
// Stores the repeat of a port (-1: both) and zeroes its counters.
void pad_core_set_repeat(const PadCoreGame &game, s32 port, u16 mask, u8 delay, u8 interval);
// One frame's read of both ports into their records.
void pad_core_read(const PadCoreGame &game);
