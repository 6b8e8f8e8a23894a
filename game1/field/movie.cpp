#include "game1/field/movie.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
void GameMovieStop(void) {
  PC_STUB("field", "GameMovieStop");
  field_note_call("GameMovieStop()");
}
void GameMpeg2Play(const char *, s32) { PC_STUB("field", "GameMpeg2Play"); }
}
