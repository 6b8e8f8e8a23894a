#include "game1/field/movie.h"

#include "platform/core/log.h"

extern "C" {
void GameMovieStop(void) { PC_STUB("field", "GameMovieStop"); }
void GameMpeg2Play(const char *, s32) { PC_STUB("field", "GameMpeg2Play"); }
}
