/*
 * Passes each call on to the shared vibration steps, giving them pointers to the one rumble record
 * in GameLoopState and the first pad's motor bytes, so the setters and the per-frame step share
 * the same counters.
 */
#include "game1/field/vibration.h"

#include "common/field/vibration_step.h"
#include "game1/engine/pad.h"
#include "game1/world/game_loop_state.h"

namespace {
// The rumble's state lives in the field state record.
VibrationTimers timers() {
  sVibration &v = GameLoopState.vibration;
  return {&v.weakFrames, &v.strongFrames, &v.strongLength, &v.strongStart, &v.strongEnd, PadData[0].vibration};
}
}  // namespace

extern "C" {
void Vibration_Set_Weak(s32 frames) { vibration_set_weak(timers(), frames); }
void Vibration_Set_Strong(s32 start, s32 end, s32 frames) { vibration_set_strong(timers(), start, end, frames); }
void Vibration_Stop(void) { vibration_stop(timers()); }
void VibrationEngine(void) { vibration_step(timers()); }
}
