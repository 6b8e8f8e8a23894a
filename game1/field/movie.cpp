#include "game1/field/movie.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
void GameMovieStop(void) {
  PC_STUB("field", "GameMovieStop");
  field_note_call("GameMovieStop()");
}
void GameMpeg2Play(const char *path, s32 mode) {
  PC_STUB("field", "GameMpeg2Play");
  field_note_call("GameMpeg2Play(%s, %d)", path ? path : "(null)", mode);
}
s32 GameTheatreMovie(const char *path, s32 captions_on, u32 work) {
  PC_STUB("field", "GameTheatreMovie");
  field_note_call("GameTheatreMovie(%s, %d, 0x%x)", path ? path : "(null)", captions_on, work);
  return 0;
}
}
