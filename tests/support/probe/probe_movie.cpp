// Probe command of the movie player: a whole program with the device thread
// presenting and the IOP thread rendering and mixing.
//
// movie PATH SECTOR SIZE [READBACK]: opens the movie and plays it once a
//   vertical blank to its end (60 s at most), writing its picture with
//   pc_movie_ps2_frame after each play; prints "open=", "plays=" and
//   "frame=" (the last due frame). With READBACK, the window's picture read
//   back after the 20th presentation of the movie goes to that PPM file.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_internal.h"
#include "platform/sound/sound.h"
#include "support/probe/probe.h"

namespace {

constexpr int READBACK_AT = 20;
constexpr unsigned MAX_VSYNCS = 60 * 60;

std::string readback_path;
int presents;

// On the device thread, after the movie was drawn and before it is shown.
void read_back(SDL_Renderer *ren) {
  if (++presents != READBACK_AT || readback_path.empty()) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(ren, &w, &h) != 0 || w < 1 || h < 1) return;
  std::vector<unsigned char> px((size_t)w * h * 4);
  if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4) != 0) return;
  FILE *f = fopen(readback_path.c_str(), "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (size_t i = 0; i < (size_t)w * h; ++i) fwrite(&px[i * 4], 1, 3, f);
  fclose(f);
}

int cmd_movie(int argc, char **argv) {
  if (argc < 5) return 2;
  probe::start_presenting();
  pc_sound_init();
  pc_movie_init();
  pc_iop_boot();
  if (argc > 5) readback_path = argv[5];
  movie_set_present_tap_for_tests(read_back);

  const int opened = pc_movie_open(argv[2], (u32)strtoul(argv[3], nullptr, 0), (s32)strtol(argv[4], nullptr, 0));
  printf("open=%d\n", opened);
  std::vector<u8> picture(512 * 448 * 4);
  int plays = 0, frame = -1;
  for (unsigned v = 0; opened == 0 && v < MAX_VSYNCS; ++v) {
    ++plays;
    if (pc_movie_play(&frame)) break;
    pc_movie_ps2_frame(picture.data(), 512, 448);
    probe::wait_vsyncs(1);
  }
  pc_movie_close();
  printf("plays=%d\nframe=%d\n", plays, frame);
  fflush(stdout);
  return 0;
}
PROBE_COMMAND("movie", cmd_movie);

}  // namespace
