#include "game1/field/movie.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
s16 GameMovieFrame;
u8 GameMovieTransparent, GameMovieAlpha = 128;

void GameMovieInit(u32 bytes) {
  PC_STUB("field", "GameMovieInit");
  GameMovieAlpha = 128;
  GameMovieTransparent = 0;
  field_note_call("GameMovieInit(%u)", bytes);
}

void GameMoviePlay(const char *name) {
  PC_STUB("field", "GameMoviePlay");
  field_note_call("GameMoviePlay(%s)", name ? name : "(null)");
}

// No in-map movie plays yet: nothing to step.
void GameMovieMain(void) { PC_STUB("field", "GameMovieMain"); }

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
