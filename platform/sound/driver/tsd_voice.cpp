// Until the voice family exists: each call says once that it was made.
#include "platform/sound/driver/tsd_voice.h"

#include "platform/core/log.h"

extern "C" {

void iop_TsdInitVoiceManager(void) {
  PC_STUB("iop", "iop_TsdInitVoiceManager");
}

void iop_TsdGetEnvx(void) {
  PC_STUB("iop", "iop_TsdGetEnvx");
}

void iop_TsdVoiceEvent(void) {
  PC_STUB("iop", "iop_TsdVoiceEvent");
}

void iop_TsdSetVoiceKeyon(void) {
  PC_STUB("iop", "iop_TsdSetVoiceKeyon");
}

void iop_TsdSetVoiceKeyoff(void) {
  PC_STUB("iop", "iop_TsdSetVoiceKeyoff");
}

void iop_TsdCompellingKeyoff(void) {
  PC_STUB("iop", "iop_TsdCompellingKeyoff");
}

}  // extern "C"
