// Movies: a 640 x 448 movie decoded by ffmpeg, taken by the play clock (a
// test hook drives it one frame a play), written into game memory by
// pc_movie_ps2_frame and copied into an SDL streaming texture, against its
// 29.97 frames a second; and the disc movies' sound, picked out of a
// program stream and decoded, against 48 kHz. "x realtime" must stay at
// least 4 for the pictures and 50 for the sound.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/movie/movie.h"
#include "platform/movie/movie_internal.h"
#include "support/capture.h"
#include "support/movie_fixture.h"
#include "support/pss.h"
#include "support/temp_dir.h"

namespace {

s64 clock_ns;
void bench_now(timespec *t) {
  t->tv_sec = (time_t)(clock_ns / 1000000000);
  t->tv_nsec = (long)(clock_ns % 1000000000);
}

bool open_movie(const std::string &mods) {
  zt::StderrCapture quiet;
  setenv("ZORV_PC_MODS_DIR", mods.c_str(), 1);
  return pc_movie_open("cdrom0:\\MOVIE\\OP.PSS;1", 0, 0) == 0;
}

void movie_frames(benchmark::State &state) {
  const std::string movie = zt::movie_fixture({640, 448, 300, "30000/1001", 0, "mp4"});
  zt::TempDir dir;
  if (movie.empty() || !zt::write_file(dir / "movies/OP.mp4", zt::read_file(movie))) {
    state.SkipWithError("no movie fixture (ffmpeg)");
    return;
  }
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer *ren = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!ren) {
    state.SkipWithError("no SDL software renderer");
    return;
  }
  std::vector<u8> game_picture(512 * 448 * 4);
  movie_set_clock_for_tests(bench_now);
  clock_ns = 1000000000;
  if (!open_movie(dir.path())) {
    state.SkipWithError("the movie did not open");
    return;
  }
  const s64 frame_ns = (s64)llround(1e9 * 1001 / 30000);
  s64 shown = 0;
  int last = -1;
  for (auto _ : state) {
    movie_wait_frames_for_tests(1, 10000);
    if (pc_movie_play(nullptr)) {
      state.PauseTiming();
      if (!open_movie(dir.path())) state.SkipWithError("the movie did not reopen");
      last = -1;
      state.ResumeTiming();
      continue;
    }
    pc_movie_ps2_frame(game_picture.data(), 512, 448);
    pc_movie_present(ren);
    const int f = movie_view_for_tests().display_frame;
    if (f != last) ++shown;
    last = f;
    clock_ns += frame_ns;
  }
  {
    zt::StderrCapture quiet;
    pc_movie_close();
  }
  movie_set_clock_for_tests(nullptr);
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surface);
  state.SetItemsProcessed(shown);
  state.counters["x realtime"] = benchmark::Counter((double)shown * 1001 / 30000, benchmark::Counter::kIsRate);
}
BENCHMARK(movie_frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

struct Discard {
  u64 frames;
};
bool discard(void *ctx, const s16 *, size_t n) {
  ((Discard *)ctx)->frames += n;
  return true;
}

struct Memory {
  const std::string *bytes;
  size_t at;
};
size_t memory_read(void *ctx, u8 *dst, size_t n) {
  Memory *m = (Memory *)ctx;
  if (n > m->bytes->size() - m->at) n = m->bytes->size() - m->at;
  memcpy(dst, m->bytes->data() + m->at, n);
  m->at += n;
  return n;
}

// Ten seconds of stereo sound beside ten seconds of 640 x 448 MPEG-2.
const std::string &disc_movie() {
  static const std::string movie = [] {
    const std::string video = zt::mpeg2_program_stream(250, 640, 448);
    const int blocks = 480000 / (512 / 16 * 28);
    return video.empty() ? std::string() : zt::pss_movie(video, zt::ads_tones(2, 512, 48000, blocks));
  }();
  return movie;
}

void disc_sound(benchmark::State &state) {
  const std::string &movie = disc_movie();
  if (movie.empty()) {
    state.SkipWithError("no MPEG-2 fixture (ffmpeg)");
    return;
  }
  Discard out = {0};
  for (auto _ : state) {
    Memory m = {&movie, 0};
    pc_movie::PssSound sound(memory_read, &m, discard, &out);
    sound.run();
  }
  state.SetBytesProcessed((s64)(state.iterations() * movie.size()));
  state.SetItemsProcessed((s64)out.frames);
  state.counters["x realtime"] = benchmark::Counter((double)out.frames / 48000, benchmark::Counter::kIsRate);
}
BENCHMARK(disc_sound)->Unit(benchmark::kMillisecond);

}  // namespace
