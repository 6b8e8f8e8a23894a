#include "platform/gs/gs.h"

#include <pthread.h>
#include <signal.h>
#include <sched.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/diag.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/thread.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_regs.h"

extern "C" {
int pc_widescreen;
}

std::atomic<int> gs_gl{0};
std::atomic<int> gs_sw_off{0};
namespace pc_gs {
int nworkers;
int band_sh = 3;
u8 *arena;
}  // namespace pc_gs

std::atomic<int> gs_trace_draws{0};

namespace {

constexpr size_t ARENA_BYTES = 64u << 20;

void (*ready_hook)(void);

int processors(void) {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}


}  // namespace

GsConfig gs_config_from_env(void) {
  GsConfig c{};
  // An explicit worker count is taken as it is; by default half the
  // processors this process may run on.
  long w;
  if (!pc_env_number("ZORV_PC_GS_THREADS", &w)) w = processors() / 2;
  c.workers = w < 0 ? 0 : w > GS_MAX_WORKERS ? GS_MAX_WORKERS : (int)w;
  bool no_gif_thread = pc_env_flag("ZORV_PC_NO_GIF_THREAD");
  c.want_gl = !no_gif_thread && strcmp(pc_env_text("ZORV_PC_RENDERER"), "gl") == 0;
  c.band_sh = 3;
  long lines;
  if (pc_env_number("ZORV_PC_GS_BAND_LINES", &lines)) {
    int sh = 0;
    while (sh < 6 && (1L << (sh + 1)) <= lines) ++sh;
    c.band_sh = sh;
  }
  c.gif_thread = !no_gif_thread && c.workers > 0;
  c.widescreen = pc_env_flag("ZORV_PC_WIDESCREEN");
  return c;
}

int gs_workers(void) { return nworkers; }

void gs_set_ready_hook(void (*fn)(void)) { ready_hook = fn; }

u32 gs_draw_fbp(void) {
  u64 frame = std::atomic_ref<u64>(gs.ctx[0][GS_FRAME]).load(std::memory_order_relaxed);
  return (u32)(frame & 0x1FF);
}

extern "C" void gs_init(void) {
  GsConfig c = gs_config_from_env();
  // The window set-up on the device thread sizes itself by this flag.
  pc_widescreen = c.widescreen;
  if (c.want_gl) {
    // The OpenGL renderer is not part of this build yet: the software one
    // takes its place, with the workers it would have had.
    pc_log("gsgl: the OpenGL renderer is not in this build yet");
    pc_log("gsgl: no GPU renderer, falling back to the software GS");
  }
  gs_regs_reset();
  gs_gl.store(0);
  gs_sw_off.store(0);
  band_sh = c.band_sh;
  if (c.workers > 0) arena = (u8 *)malloc(ARENA_BYTES);
  // The GIF thread owns the ring's producer side; start it before workers.
  nworkers = c.workers;
  if (c.gif_thread) gif_thread_start();
  const GsRasteriser *r = gs_rasteriser();
  int made = 0;
  for (; r && made < c.workers; ++made) {
    if (!pc_thread_start_detached(r->worker, (void *)(intptr_t)made)) break;
  }
  nworkers = made;
  if (ready_hook) ready_hook();  // the device thread may now start DMA and presenting
}
