// Least form of the in-battle movies until they land: none ever plays.
#include "game1/battle/presentation/mmovie.h"

#include "platform/console/services.h"

extern "C" s32 MMvIsPlaying(void) {
  PC_STUB("battle", "MMvIsPlaying");
  return 0;
}
