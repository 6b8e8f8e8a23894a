#include "game1/script/natives/spline.h"

#include "platform/core/log.h"

namespace {
struct SplState {
  SplValueFn value;
};
SplState s;
}  // namespace

extern "C" void SPL_getValueXYZ(ZglVector *out, const void *spline, f32 time) {
  if (s.value) {
    s.value(out, spline, time);
    return;
  }
  PC_STUB("spl", "SPL_getValueXYZ");
}

void spl_set_value_for_tests(SplValueFn fn) { s.value = fn; }
