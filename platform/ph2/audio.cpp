// The output stays offline for now: no device and no thread, so the sound
// module's callers run it themselves and nothing advances its clock.
#include "platform/ph2/audio.h"

#include "platform/console/services.h"

void pc_ph2_audio_start(void) { PC_STUB("audio", "pc_ph2_audio_start"); }

bool pc_ph2_audio_threaded(void) { return false; }
