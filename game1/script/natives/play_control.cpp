#include "game1/script/natives/play_control.h"

#include "platform/core/log.h"

extern "C" {
sPlayControl playControl;

sPlayControl *PLAY_getCurrent(void) { return &playControl; }
void PLAY_setupDefault(sPlayControl *) { PC_STUB("script", "PLAY_setupDefault"); }
}
