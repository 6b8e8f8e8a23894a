// Voices: the 48 voice records, allocation, and the register update of each tick.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
void iop_TsdInitVoiceManager(void);
// Tick steps: envelope levels, events into register values, then the writes.
void iop_TsdGetEnvx(void);
void iop_TsdVoiceEvent(void);
void iop_TsdSetVoiceKeyon(void);
void iop_TsdSetVoiceKeyoff(void);
// Every voice off (shut-down).
void iop_TsdCompellingKeyoff(void);
}
