// The theatre's side of movies, registered by platform/theatre at start-up;
// until then no scene replays and no browser is shown.
#include <atomic>

#include "platform/core/log.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_internal.h"

namespace {

// Read by the game thread (opens), the device thread and the GL present
// thread (pictures); written once at start-up.
std::atomic<int (*)(const char *)> opened_hook{nullptr};
std::atomic<int (*)(SDL_Renderer *)> present_hook{nullptr};
std::atomic<int (*)(void (*)(const void *, int, int), double *)> take_hook{nullptr};

}  // namespace

extern "C" void pc_movie_set_theatre(const PcMovieTheatre *t) {
  opened_hook.store(t ? t->movie_opened : nullptr, std::memory_order_release);
  present_hook.store(t ? t->ui_present : nullptr, std::memory_order_release);
  take_hook.store(t ? t->ui_take : nullptr, std::memory_order_release);
}

namespace pc_movie {

int theatre_movie_opened(const char *path) {
  if (auto fn = opened_hook.load(std::memory_order_acquire)) return fn(path);
  PC_STUB("theatre", "pc_theatre_movie_opened");
  return 0;
}

int theatre_ui_present(SDL_Renderer *ren) {
  auto fn = present_hook.load(std::memory_order_acquire);
  return fn ? fn(ren) : 0;
}

int theatre_ui_take(void (*upload)(const void *pixels, int width, int height), double *aspect) {
  auto fn = take_hook.load(std::memory_order_acquire);
  return fn ? fn(upload, aspect) : 0;
}

}  // namespace pc_movie
