// Least form of the in-battle movies until they land: none ever plays.
#include "game1/battle/presentation/mmovie.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
s32 playingForTests;
}

extern "C" void MMvInit(void) { PC_STUB("battle", "MMvInit"); }
extern "C" void MMv2Init(void) { PC_STUB("battle", "MMv2Init"); }
extern "C" void MMvExec(void) {}
extern "C" void MMv2Exec(void) {}

extern "C" void MMvStop(void) {
  PC_STUB("battle", "MMvStop");
  field_note_call("MMvStop()");
  playingForTests = 0;
}

extern "C" s32 MMvIsPlaying(void) {
  PC_STUB("battle", "MMvIsPlaying");
  return playingForTests;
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

extern "C" void MMv2Stop(void) {
  PC_STUB("battle", "MMv2Stop");
  field_note_call("MMv2Stop()");
}

// Least form until the movie player lands: nothing plays.
extern "C" s32 MMv2IsPlaying(void) {
  PC_STUB("battle", "MMv2IsPlaying");
  return 0;
}

void mmovie_playing_for_tests(s32 playing) { playingForTests = playing; }
