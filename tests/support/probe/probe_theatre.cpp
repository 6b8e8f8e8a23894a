// Probe command of the Dadud Ezuzuro browser on the real presentation path:
// the device thread presents, the movie player asks the theatre first.
//
// theatre KEY READBACK: scans the card, opens the browser on the scene of
// KEY, draws it, and writes the window's picture read back after the
// browser was drawn to READBACK (a PPM); prints "drawn=" and "shown=".
#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/movie/movie.h"
#include "platform/theatre/theatre.h"
#include "platform/theatre/theatre_internal.h"
#include "support/probe/probe.h"

namespace {

constexpr unsigned kMaxVsyncs = 600;

std::string readback_path;
std::atomic<int> shown{0};

// On the device thread, after the browser was drawn and before it is shown.
void read_back(SDL_Renderer *ren) {
  if (shown.load() || readback_path.empty()) return;
  if (probe::read_back(ren, readback_path.c_str())) shown.store(1);
}

int cmd_theatre(int argc, char **argv) {
  if (argc < 4) return 2;
  probe::start_presenting();
  pc_movie_init();
  pc_theatre_init();
  readback_path = argv[3];
  theatre_set_present_tap_for_tests(read_back);
  pc_theatre_scan();
  pc_theatre_ui_open(pc_theatre::find_key(argv[2]));
  pc_theatre_ui_frame(0, 0, 0);
  for (unsigned v = 0; v < kMaxVsyncs && !shown.load(); ++v) probe::wait_vsyncs(1);
  printf("drawn=%u\nshown=%d\n", theatre_view_for_tests().draws, shown.load());
  fflush(stdout);
  pc_theatre_ui_close();
  return 0;
}
PROBE_COMMAND("theatre", cmd_theatre);

}  // namespace
