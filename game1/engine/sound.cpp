// Least form of the sound layer until it lands: nothing is queued or sent.
#include "game1/engine/sound.h"

#include "platform/core/log.h"

extern "C" void zglSoundInitial(void) { PC_STUB("zgl", "zglSoundInitial"); }

extern "C" void zglSendSePacket(void) { PC_STUB("zgl", "zglSendSePacket"); }
