// Shared by the engine's math files only.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"
#include "platform/console/vu0.h"

namespace zgl_math {

constexpr f32 VU_MAX = CMN_VU_MAX;

// Starts a VU0 microprogram as the engine's callers do: its instruction
// index in the start word, then the call by address.
inline void vu0_run(u32 addr) {
  pc_vu0.ctrl[VU0_CTRL_START] = addr / 8;
  pc_vu0_callms(addr);
}

}  // namespace zgl_math
