// The theatre's answers to the movie player until platform/theatre is
// linked in: no scene replays and no browser is shown.
#include "platform/core/log.h"
#include "platform/movie/movie_internal.h"

extern "C" {

__attribute__((weak)) int pc_theatre_movie_opened(const char *) {
  PC_STUB("theatre", "pc_theatre_movie_opened");
  return 0;
}

__attribute__((weak)) int pc_theatre_ui_present(SDL_Renderer *) { return 0; }

__attribute__((weak)) int pc_theatre_ui_take(void (*)(const void *, int, int), double *) { return 0; }

}  // extern "C"
