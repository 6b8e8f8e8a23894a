// The virtual pad's mode is only recorded until the battle's command input reads it.
#include "game2/battle/key_cmd.h"

#include "game2/engine/pad.h"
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
u32 dataPadRead(s32 kind) {
  PC_STUB("battle", "dataPadRead: the pad's bits as they are, no battle mapping yet");
  return kind == 0 ? PadData[0].buttons : PadData[0].pressed;
}
}
