// Least form of the battle camera until the battle presentation lands: the
// studio camera stays as the field left it.
#include "game1/battle/presentation/mcam.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

s32 MCamTakeControl(void) {
  PC_STUB("battle", "MCamTakeControl");
  field_note_call("MCamTakeControl()");
  return 1;
}

s32 MCamReleaseControl(void) {
  PC_STUB("battle", "MCamReleaseControl");
  field_note_call("MCamReleaseControl()");
  return 1;
}

void MCamExec(void) { PC_STUB("battle", "MCamExec"); }

}  // extern "C"
