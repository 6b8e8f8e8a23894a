#include "game2/effect/sef_track.h"

#include "common/math/scalar.h"
#include "platform/console/log.h"

extern "C" {

f32 srsAtan2(f32 y, f32 x) {
  // Until the effect system's own arc-tangent table is here, the engine's
  // polynomial answers in the same range.
  PC_STUB("sef", "srsAtan2: engine arc tangent in place of the effect table");
  return zglAtan2(y, x);
}

}  // extern "C"
