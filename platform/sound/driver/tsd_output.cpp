// Until the output-control family exists: each call says once that it was made.
#include "platform/sound/driver/tsd_output.h"

#include "platform/core/log.h"

extern "C" {

// The group output volumes are the least the sequences need.
void iop_TsdInitOutputControl(void) {
  PC_STUB("iop", "iop_TsdInitOutputControl");
  iop_TsdWork.output.sequence_volume = 127;
  iop_TsdWork.output.effect_volume = 127;
}

void iop_TsdCommonControl(TsdWork *work) {
  PC_STUB("iop", "iop_TsdCommonControl");
  (void)work;
}

s32 iop_TsdSetReverbParameter(s32 word, s32 depth, s32 delay, s32 feedback) {
  PC_STUB("iop", "iop_TsdSetReverbParameter");
  (void)word;
  (void)depth;
  (void)delay;
  (void)feedback;
  return 0;
}

void iop_TsdSetReverb(s32 core, s32 on) {
  PC_STUB("iop", "iop_TsdSetReverb");
  (void)core;
  (void)on;
}

s32 iop_TsdReverbClearCompleted(s32 core) {
  PC_STUB("iop", "iop_TsdReverbClearCompleted");
  (void)core;
  return 0;
}

void iop_TsdEnableReverbParam(s32 core) {
  PC_STUB("iop", "iop_TsdEnableReverbParam");
  (void)core;
}

}  // extern "C"
