#include "game1/battle/battle_load.h"

#include "platform/console/services.h"

extern "C" {
// The maps' think numbers come with the battle data: until then no map has
// a think file.
s32 dataThinkNameGet(char *name, s32) {
  PC_STUB("battle", "dataThinkNameGet");
  if (name) name[0] = '\0';
  return 0;
}
}
