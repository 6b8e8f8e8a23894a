// Shared by the engine's math files only.
#pragma once
#include "common/math/math.h"
#include "common/math/scalar.h"
#include "platform/console/types.h"
#include "platform/console/vu0.h"

namespace zgl_math {

constexpr f32 VU_MAX = CMN_VU_MAX;

inline void vu0_run(u32 addr) { cmn_vu0_run(addr); }

}  // namespace zgl_math
