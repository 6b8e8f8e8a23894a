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

// The movie table's names are release data: nothing plays, so the
// interlude goes on at once.
extern "C" void MMv2Play(s32 entry) {
  PC_STUB("battle", "MMv2Play");
  field_note_call("MMv2Play(%d)", entry);
}

extern "C" void MMv2Stop(void) { PC_STUB("battle", "MMv2Stop"); }

// Least form until the movie player lands: nothing plays.
extern "C" s32 MMv2IsPlaying(void) {
  PC_STUB("battle", "MMv2IsPlaying");
  return 0;
}
