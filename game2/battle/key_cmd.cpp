// The virtual pad's mode is only recorded until the battle's command input reads it.
#include "game2/battle/key_cmd.h"

#include "platform/console/log.h"

namespace {
s32 vpadMode = 0;
}

extern "C" {
void dataVPadModeSet(s32 mode) {
  PC_STUB("battle", "dataVPadModeSet: the mode is kept, no command input reads it yet");
  vpadMode = mode;
}
s32 dataVPadModeGet(void) { return vpadMode; }
}
