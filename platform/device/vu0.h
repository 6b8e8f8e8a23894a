// The emulated VU0 register file that translated vector code works on.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct pc_vu0_t {
  f32 vf[32][4];  // VF0-VF31, components x y z w; VF0 = (0, 0, 0, 1)
  f32 acc[4];
  u32 ctrl[24];   // 0: Q; 4: matrix-stack pop count; 16: stack pointer; 22: start index
};
static_assert(sizeof(pc_vu0_t) == 624);
static_assert(offsetof(pc_vu0_t, acc) == 512);
static_assert(offsetof(pc_vu0_t, ctrl) == 528);

extern "C" pc_vu0_t pc_vu0;
