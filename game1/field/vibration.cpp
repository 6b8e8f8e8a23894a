#include "game1/field/vibration.h"

#include "game1/engine/pad.h"
#include "game1/world/game_loop_state.h"

namespace {
sVibration &V() { return GameLoopState.vibration; }
}  // namespace

extern "C" {
void Vibration_Set_Weak(s32 frames) { V().weakFrames = frames; }

void Vibration_Set_Strong(s32 start, s32 end, s32 frames) {
  V().strongStart = (u8)start;
  V().strongEnd = (u8)end;
  V().strongFrames = frames;
  V().strongLength = frames;
}

void Vibration_Stop(void) {
  V().weakFrames = 0;
  V().strongFrames = 0;
  PadData[0].vibration[0] = 0;
  PadData[0].vibration[1] = 0;
}

void VibrationEngine(void) {
  sVibration &v = V();
  if (v.weakFrames) {
    PadData[0].vibration[0] = 1;
    if (--v.weakFrames < 0) v.weakFrames = 0;
  }
  if (const s32 f = v.strongFrames) {
    // A rumble without a length has nothing to send.
    if (v.strongLength) PadData[0].vibration[1] = (u8)(f * (v.strongStart - v.strongEnd) / v.strongLength + v.strongEnd);
    if (--v.strongFrames < 0) v.strongFrames = 0;
  }
}
}
