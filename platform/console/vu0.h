// The emulated VU0 register file that translated vector code works on, and
// the native stand-ins for the engine's VU0 microprograms.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct pc_vu0_t {
  f32 vf[32][4];  // VF0-VF31, components x y z w; VF0 = (0, 0, 0, 1)
  f32 acc[4];
  u32 ctrl[24];   // 0: Q; 4: matrix-stack pop count; 16: stack pointer; 20: R; 22: start index
};
static_assert(sizeof(pc_vu0_t) == 624);
static_assert(offsetof(pc_vu0_t, acc) == 512);
static_assert(offsetof(pc_vu0_t, ctrl) == 528);

// Control words the microprograms use.
constexpr u32 VU0_CTRL_Q = 0;
constexpr u32 VU0_CTRL_POP_COUNT = 4;  // levels the next pop goes down
constexpr u32 VU0_CTRL_STACK = 16;     // quadword index of the next free slot
constexpr u32 VU0_CTRL_R = 20;         // random register: a float in [1, 2) as its bits
constexpr u32 VU0_CTRL_START = 22;     // microprogram start index (address / 8)

// The matrix stack: 32 slots of four quadwords in VU0 data memory.
constexpr u32 VU0_STACK_ADDR = 0x11004000u;
constexpr u32 VU0_STACK_MASK = 0x7Cu;
// Frustum parameters: left, bottom, near at +0, +4, +8; right, top, far at +0x10.
constexpr u32 VU0_FRUSTUM_ADDR = 0x11004800u;

extern "C" {
extern pc_vu0_t pc_vu0;
// Runs the microprogram entry at byte address `addr` on pc_vu0.
void pc_vu0_callms(u32 addr);
}
