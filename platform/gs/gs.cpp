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
#include "platform/gs/gs_gpu.h"
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_regs.h"

using namespace pc_gs;

extern "C" {
int pc_widescreen;
int pc_font_soft_shadow;
}

std::atomic<int> gs_gl{0};
std::atomic<int> gs_sw_off{0};
namespace {
// The worker ring's commands, which the record points at.
GsCommand ring_commands[GS_RING_SIZE];
}  // namespace
// The front end's shared state. Constant-initialised: the start-up list runs
// before any dynamic initialiser of the program.
constinit pc_gs::Front pc_gs::front{.ring = ring_commands};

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
  if (!pc_env_number("ZORV_PC_GS_THREADS", 0, GS_MAX_WORKERS, &w)) w = processors() / 2;
  c.workers = w > GS_MAX_WORKERS ? GS_MAX_WORKERS : (int)w;
  bool no_gif_thread = pc_env_flag("ZORV_PC_NO_GIF_THREAD");
  c.want_gl = !no_gif_thread && strcmp(pc_env_text("ZORV_PC_RENDERER"), "gl") == 0;
  c.band_sh = 3;
  long lines;
  if (pc_env_number("ZORV_PC_GS_BAND_LINES", 1, 64, &lines)) {
    int sh = 0;
    while (sh < 6 && (1L << (sh + 1)) <= lines) ++sh;
    c.band_sh = sh;
  }
  // The OpenGL renderer draws on the GIF thread, with or without workers.
  c.gif_thread = !no_gif_thread && (c.workers > 0 || c.want_gl);
  c.widescreen = pc_env_flag("ZORV_PC_WIDESCREEN");
  return c;
}

int gs_workers(void) { return front.nworkers; }

void gs_set_ready_hook(void (*fn)(void)) { ready_hook = fn; }

u64 gs_draw_frame(void) { return std::atomic_ref<u64>(front.gs.ctx[0][GS_FRAME]).load(std::memory_order_relaxed); }

u32 gs_draw_fbp(void) { return (u32)(gs_draw_frame() & 0x1FF); }

void gs_set_workers_for_tests(int n) {
  front.nworkers = n;
  front.nlanes = n;  // the tests stand in for one worker a lane
}
void gs_reset(void) {
  front.nworkers = front.nlanes = 0;
  front.band_sh = 3;
  gs_gl.store(0);
  gs_sw_off.store(0);
  gs_trace_draws.store(0);
  pc_widescreen = 0;
  pc_font_soft_shadow = 0;
  ready_hook = nullptr;
}

int gs_band_sh_for_tests(void) { return front.band_sh; }
void gs_set_band_sh_for_tests(int sh) { front.band_sh = sh; }
u8 *gs_arena_for_tests(void) { return front.arena; }
void gs_set_arena_for_tests(u8 *arena) { front.arena = arena; }
void gs_rewind_arena_for_tests(void) {
  front.arena_w.store(0);
  front.arena_tail.store(0);
}

extern "C" void gs_init(void) {
  GsConfig c = gs_config_from_env();
  // The window set-up on the device thread sizes itself by this flag.
  pc_widescreen = c.widescreen;
  gs_regs_reset();
  front.band_sh = c.band_sh;
  // The OpenGL renderer runs without software workers; it is set up on the
  // GIF thread, so without one (or without the renderer) it never starts.
  bool gl = c.want_gl && gs_gpu() != nullptr;
  int workers = gl ? 0 : c.workers;
  gs_gl.store(gl);
  gs_sw_off.store(gl);
  if (workers > 0) front.arena = (u8 *)malloc(ARENA_BYTES);
  // The GIF thread owns the ring's producer side; start it before workers.
  front.nworkers = workers;
  front.nlanes = gs_lanes_for(workers);
  bool threaded = c.gif_thread && (gl || workers > 0) && gif_thread_start();
  if (c.want_gl && !(gl && threaded)) {
    pc_log("gsgl: no GPU renderer, falling back to the software GS");
    gs_gl.store(0);
    gs_sw_off.store(0);
  }
  const GsRasteriser *r = gs_rasteriser();
  int made = 0;
  for (; r && made < workers; ++made) {
    if (!pc_thread_start_detached(r->worker, (void *)(intptr_t)made)) break;
  }
  if (made != workers) {  // before any command: the lanes are idle
    front.nworkers = made;
    front.nlanes = gs_lanes_for(made);
  }
  if (ready_hook) ready_hook();  // the device thread may now start DMA and presenting
}
