#include "game1/field/game_over.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
void Intermission(s32 number) {
  PC_STUB("field", "Intermission");
  field_note_call("Intermission(%d)", number);
}
}
