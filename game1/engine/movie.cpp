// Least form of the movies until they land.
#include "game1/engine/movie.h"

#include "platform/core/log.h"

extern "C" void zglMovieInit(void) { PC_STUB("zgl", "zglMovieInit"); }
