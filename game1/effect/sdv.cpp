// Least form of the effects' device tables until the effects land.
#include "game1/effect/sdv.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void sdvSaveAmbient(void) {
  PC_STUB("effect", "sdvSaveAmbient");
  field_note_call("sdvSaveAmbient()");
}
