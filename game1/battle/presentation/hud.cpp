// Least form of the battle HUD until the battle presentation lands.
#include "game1/battle/presentation/hud.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void menuStatDispCreate(void) {
  PC_STUB("battle", "menuStatDispCreate");
  field_note_call("menuStatDispCreate()");
}
