/*
 * Hands the vibration steps pointers to the field's timers and levels in gameWork and to the motor
 * bytes of PadData[0], so they change that state in place and nothing is kept here.
 */
#include "game2/field/vibration.h"

#include "common/field/vibration_step.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"

namespace {
VibrationTimers timers() {
  GameWork &w = gameWork;
  return {&w.vibrationSmallFrames, &w.vibrationLargeFrames, &w.vibrationLargeTotal,
          &w.vibrationStartLevel,  &w.vibrationEndLevel,    PadData[0].actuator};
}
}  // namespace

extern "C" {
void Vibration_Stop(void) { vibration_stop(timers()); }
void Vibration_Set_Weak(s32 frames) { vibration_set_weak(timers(), frames); }
void Vibration_Set_Strong(s32 start, s32 end, s32 frames) { vibration_set_strong(timers(), start, end, frames); }
void VibrationEngine(void) { vibration_step(timers()); }
}
