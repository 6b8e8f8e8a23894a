// Stand-in until the sound front end is built.
#include "game2/engine/sound.h"

#include "platform/console/log.h"

extern "C" {
void soundApplySettings(void) { PC_STUB("sound", "soundApplySettings"); }
}
