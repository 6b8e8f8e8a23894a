// Least form of the in-battle movies until they land: none ever plays.
#include "game1/battle/presentation/mmovie.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" s32 MMvIsPlaying(void) {
  PC_STUB("battle", "MMvIsPlaying");
  return 0;
}

extern "C" void MMvPlay(const char *path) {
  PC_STUB("battle", "MMvPlay");
  field_note_call("MMvPlay(%s)", path ? path : "");
}
