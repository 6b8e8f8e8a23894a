#include "platform/io/window.h"

#include <SDL2/SDL.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/whole_file.h"
#include "platform/core/sdl_init.h"
#include "platform/core/stats.h"
#include "platform/core/thread.h"
#include "platform/device/device.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/gs_priv.h"
#include "platform/gs/screens/screens.h"
#include "platform/io/autosave.h"
#include "platform/io/pad.h"
#include "platform/io/window_internal.h"

namespace {

constexpr int PICTURE_PIXELS = 1024 * 1024;
constexpr int HITCH_MIN_MS = 50, HITCH_MAX_MS = 2000;
constexpr int DISPLAY_LOG_MAX = 400;
// A hang guard only: a shot waits for the renderer to draw its frame, which
// on a slow host can be seconds behind the game.
constexpr int SHOT_WAIT_MS = 60000;
// A screen that stops flipping (a still picture) is shot after this many
// blanks without a flip.
constexpr u32 SHOT_STILL_BLANKS = 30;

u64 greg(u32 addr) { return __atomic_load_n((volatile u64 *)(uintptr_t)addr, __ATOMIC_RELAXED); }

struct Window {
  SDL_Window *win;
  SDL_Renderer *ren;
  SDL_Texture *tex;
  int tex_w, tex_h;
  bool headless;
  bool glpresent;  // the OpenGL present thread shows the pictures
  bool widescreen;
  bool fullscreen;
  u32 *pixels;         // the read-back path's picture
  const u32 *picture;  // the latest picture: pixels, or the read-out slot held
  int cap_w, cap_h;  // size of the last capture; 0 before the first
  u32 frame_no;
  bool started;

  const char *shot_dir;
  u32 shot_every, shot_from, shot_to;
  bool shot_failure_said;

  bool show_fbp_set;
  u32 show_fbp;
  bool log_display;
  int display_logs;
  u64 logged[4];  // PMODE, SMODE2, DISPFB, DISPLAY last logged
  long trace_frame;
  long trace_draws;
  bool gsstat;
  bool hitch_log;

  u64 seen_dispfb, seen_display;  // as the last presentation remembered them
  bool seen_any;
  u64 shown_dispfb, shown_display;  // as the last presentation found them
  // A control shot asked for: taken once the game's frame at the asking is
  // on screen (two flips later), or after a still spell.
  char shot_path[1600];
  bool shot_waiting;
  u32 shot_flips, shot_blanks;
  timespec last_flip;
  bool flip_known;

};

Window w;
std::atomic<int (*)(SDL_Renderer *)> movie_present{nullptr};

std::atomic<int> quit_request{0};
volatile sig_atomic_t quit_signal;
sem_t quit_sem;
bool quit_ready;

[[noreturn]] void end_now(int code) { pc_exit(code); }

PC_SIGNAL_ENTRY void quit_signal_handler(int sig) {
  PcSignalScope scope;
  if (quit_signal) _exit(pc_exit_code_for_signal(sig));
  quit_signal = sig;
  pc_note_quit_signal(sig);
  sem_post(&quit_sem);
}

void *quit_watchdog(void *) {
  while (sem_wait(&quit_sem) != 0 && errno == EINTR) {
  }
  timespec left = {3, 0};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  pc_exit(pc_exit_code_for_signal(quit_signal));
}

// The watchdog and the handlers for SIGTERM, SIGINT and SIGHUP.
void start_quit_handling(void) {
  if (quit_ready) return;
  quit_ready = true;
  if (sem_init(&quit_sem, 0, 0) != 0) return;
  if (!pc_thread_start_detached(quit_watchdog, nullptr)) return;
  static const int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (int sig : quit_signals) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = quit_signal_handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

void set_fullscreen(bool on) {
  if (!w.win) return;
  SDL_SetWindowFullscreen(w.win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  w.fullscreen = on;
}

// A window nobody would see: said with what to do, and the program ends.
[[noreturn]] void no_display(const char *why) {
  fprintf(stderr,
          "zorvanel: no display found (%s)\n  Start the game from a desktop session, or set ZORV_PC_HEADLESS=1 to "
          "run it without a window.\n",
          why);
  fflush(stderr);
  pc_exit(PC_EXIT_NO_DISPLAY);
}

void go_headless(const char *fmt) {
  pc_log(fmt, SDL_GetError());
  if (w.ren) SDL_DestroyRenderer(w.ren);
  if (w.win) SDL_DestroyWindow(w.win);
  w.ren = nullptr;
  w.win = nullptr;
  w.headless = true;
}

double seconds_between(const timespec &a, const timespec &b) {
  return (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
}

void log_display(u64 pmode, u64 smode2, u64 dispfb, u64 display, u32 fbp) {
  const u64 now[4] = {pmode, smode2, dispfb, display};
  if (memcmp(now, w.logged, sizeof now) == 0 || w.display_logs >= DISPLAY_LOG_MAX) return;
  ++w.display_logs;
  memcpy(w.logged, now, sizeof now);
  DisplayFields d = window_display_fields(dispfb, display);
  pc_log("display frame %u: pmode %llx smode2 %llx dispfb %llx (fbp %u fbw %u dbx %d dby %d) display %llx (dw %d dh "
         "%d magh %d magv %d)",
         w.frame_no, (unsigned long long)pmode, (unsigned long long)smode2, (unsigned long long)dispfb, fbp, d.fbw,
         d.dbx, d.dby, (unsigned long long)display, d.dw + 1, d.dh + 1, d.magh + 1, d.magv + 1);
}

// A streaming texture of the picture's size.
void texture_for(int tw, int th) {
  if (!w.ren) return;
  if (w.tex && w.tex_w == tw && w.tex_h == th) return;
  if (w.tex) SDL_DestroyTexture(w.tex);
  w.tex = SDL_CreateTexture(w.ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, tw, th);
  w.tex_w = tw;
  w.tex_h = th;
}

void show_picture(int pw, int ph) {
  texture_for(pw, ph);
  if (w.tex) SDL_UpdateTexture(w.tex, nullptr, w.picture, pw * 4);
}

bool shot_due(void) {
  return w.shot_dir && w.frame_no % w.shot_every == 0 && w.shot_from <= w.frame_no && w.frame_no <= w.shot_to;
}

void count_hitch(bool flip) {
  if (!flip || !w.hitch_log) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (w.flip_known) {
    double ms = seconds_between(w.last_flip, now) * 1000.0;
    if (ms > HITCH_MIN_MS && ms < HITCH_MAX_MS)
      pc_log("hitch: %.0f ms between flips at vsync %u", ms, pc_vsync_counter());
  }
  w.last_flip = now;
  w.flip_known = true;
}

}  // namespace

DisplayFields window_display_fields(u64 dispfb, u64 display) {
  DisplayFields d;
  d.fbp = (u32)(dispfb & 0x1FF);
  d.fbw = (u32)((dispfb >> 9) & 0x3F);
  d.psm = (u32)((dispfb >> 15) & 0x1F);
  d.dbx = (int)((dispfb >> 32) & 0x7FF);
  d.dby = (int)((dispfb >> 43) & 0x7FF);
  d.dx = (int)(display & 0xFFF);
  d.dy = (int)((display >> 12) & 0x7FF);
  d.magh = (int)((display >> 23) & 0xF);
  d.magv = (int)((display >> 27) & 0x3);
  d.dw = (int)((display >> 32) & 0xFFF);
  d.dh = (int)((display >> 44) & 0x7FF);
  d.width = (d.dw + 1) / (d.magh + 1);
  d.height = (d.dh + 1) / (d.magv + 1);
  return d;
}

void window_size(int scale, bool widescreen, int *ww, int *wh) {
  if (scale <= 0) scale = 1;
  *ww = (widescreen ? 854 : 640) * scale;
  *wh = 480 * scale;
}

void window_fit(int *w, int *h, int max_w, int max_h) {
  if (max_w <= 0 || max_h <= 0 || *w <= 0 || *h <= 0 || (*w <= max_w && *h <= max_h)) return;
  // The tighter bound decides; the other side follows in proportion.
  if ((long long)*w * max_h > (long long)*h * max_w) {
    *h = (int)((long long)*h * max_w / *w);
    *w = max_w;
  } else {
    *w = (int)((long long)*w * max_h / *h);
    *h = max_h;
  }
}

void window_ppm_write(FILE *f, const u32 *pixels, int pw, int ph, bool widescreen) {
  if (!widescreen) {
    fprintf(f, "P6 %d %d 255\n", pw, ph);
    static u8 row[1024 * 3];
    for (int y = 0; y < ph; ++y) {
      const u8 *src = (const u8 *)(pixels + (size_t)y * pw);
      for (int x = 0; x < pw; ++x) {
        row[x * 3 + 0] = src[x * 4 + 0];
        row[x * 3 + 1] = src[x * 4 + 1];
        row[x * 3 + 2] = src[x * 4 + 2];
      }
      fwrite(row, 3, (size_t)pw, f);
    }
    return;
  }
  // 4:3 pictures stretched to 854 x 480: rows picked, columns mixed. The
  // columns' sources and weights are the same for every row.
  const int OW = 854, OH = 480;
  fprintf(f, "P6 %d %d 255\n", OW, OH);
  static u8 row[OW * 3];
  static int col_i[OW], col_j[OW];
  static double col_f[OW];
  for (int x = 0; x < OW; ++x) {
    double p = (x + 0.5) * pw / OW - 0.5;
    if (p < 0) {
      col_i[x] = col_j[x] = 0;
      col_f[x] = 0;
      continue;
    }
    int i = (int)p;
    col_i[x] = i;
    col_j[x] = i + 1 < pw ? i + 1 : pw - 1;
    col_f[x] = p - i;
  }
  for (int y = 0; y < OH; ++y) {
    int sy = (int)((long)y * ph / OH);
    const u8 *src = (const u8 *)(pixels + (size_t)sy * pw);
    for (int x = 0; x < OW; ++x) {
      const u8 *a = src + col_i[x] * 4, *b = src + col_j[x] * 4;
      double fr = col_f[x];
      u8 *o = row + x * 3;
      for (int c = 0; c < 3; ++c) o[c] = (u8)(a[c] * (1.0 - fr) + b[c] * fr + 0.5);
    }
    fwrite(row, 3, OW, f);
  }
}

void window_reset(void) {
  quit_signal = 0;
  pc_note_quit_signal(0);
  quit_request.store(0);
  movie_present.store(nullptr);
  // A headless window's picture goes with it; an open one stays open.
  if (!w.win && !w.ren) {
    free(w.pixels);
    w = Window{};
  }
}
void window_quit_handler_for_tests(int sig) { quit_signal_handler(sig); }

namespace {

// The first screenshot that cannot be written is said, with its reason;
// later ones would only repeat it every frame.
void shot_failed(const char *path, int err) {
  if (w.shot_failure_said) return;
  w.shot_failure_said = true;
  pc_log("window: cannot write the screenshot %s (%s); later failures are not logged", path, strerror(err));
}

// Written whole or not at all: a reader (or a quit in the middle) never
// meets half a picture under the shot's name.
void write_ppm_to(const char *path, int pw, int ph) {
  PcWholeFile f;
  if (!pc_whole_open(path, &f)) {
    shot_failed(path, errno);
    return;
  }
  window_ppm_write(f.f, w.picture, pw, ph, w.widescreen);
  if (int err = pc_whole_close(&f)) shot_failed(path, err);
}

void write_ppm(int pw, int ph) {
  char path[1200];
  int n = snprintf(path, sizeof path, "%s/frame_%05u.ppm", w.shot_dir, w.frame_no);
  if (n < 0 || (size_t)n >= sizeof path) {
    shot_failed(path, ENAMETOOLONG);  // never a cut name's file
    return;
  }
  write_ppm_to(path, pw, ph);
}

void close_window_safely(void) {
  if (!w.win) return;
  if (w.fullscreen) set_fullscreen(false);
  SDL_HideWindow(w.win);
  for (int i = 0; i < 30; ++i) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_Delay(10);
  }
}

u16 handle_events(void) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_WINDOWEVENT:
        // SDL only quits when its last window closes, and the OpenGL
        // renderer keeps a hidden one of its own: the game window's close
        // ends the game all the same.
        if (ev.window.event != SDL_WINDOWEVENT_CLOSE || !w.win || ev.window.windowID != SDL_GetWindowID(w.win)) break;
        [[fallthrough]];
      case SDL_QUIT:
        pc_log("window closed");
        close_window_safely();
        end_now(PC_EXIT_OK);
        break;
      case SDL_KEYDOWN:
        if (!ev.key.repeat) {
          SDL_Keycode k = ev.key.keysym.sym;
          if ((k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)) || k == SDLK_F11)
            set_fullscreen(!w.fullscreen);
          else if (k == SDLK_ESCAPE && w.fullscreen)
            set_fullscreen(false);
        }
        break;
      default:
        break;
    }
    pad_handle_event(ev);
  }
  pad_sample(w.frame_no);
  return pc_pad_buttons();
}

}  // namespace

u32 pc_video_frame(void) { return w.frame_no; }

extern "C" void pc_request_quit(void) {
  pc_log("quit requested by the game");
  if (!w.win) end_now(PC_EXIT_OK);
  quit_request.store(1);
}

namespace {

// Full-screen picture replacements come from the mods folders' "screens".
void screen_dirs(void (*take)(const char *dir)) {
  ModDir dirs[8];
  int n = pc_mod_dirs("screens", "ZORV_PC_SCREEN_DIR", dirs, 8);
  for (int i = 0; i < n; ++i) take(dirs[i].path);
}

}  // namespace

extern "C" void pc_window_init(void) {
  start_quit_handling();
  pc_screens_init(screen_dirs);
  pc_device_set_video(pc_video_init, pc_video_present);
}

void pc_video_set_movie_present(int (*present)(SDL_Renderer *)) {
  movie_present.store(present, std::memory_order_release);
}

extern "C" void pc_video_init(void) {
  const char *dir = pc_env_text("ZORV_PC_SHOT_DIR");
  w.shot_dir = dir[0] ? dir : nullptr;
  long scale = pc_env_long("ZORV_PC_SCALE", 1, WINDOW_SCALE_MAX);
  w.headless = pc_env_flag("ZORV_PC_HEADLESS");
  long every = pc_env_long("ZORV_PC_SHOT_EVERY");
  w.shot_every = every > 0 ? (u32)every : 60;
  w.shot_from = pc_env_u32("ZORV_PC_SHOT_FROM");
  w.shot_to = pc_env_u32("ZORV_PC_SHOT_TO");
  w.show_fbp_set = pc_env_raw("ZORV_PC_SHOW_FBP") != nullptr;  // set to anything, even not a number
  w.show_fbp = (u32)pc_env_long("ZORV_PC_SHOW_FBP");
  w.log_display = pc_env_flag("ZORV_PC_LOG_DISPLAY");
  w.gsstat = pc_env_flag("ZORV_PC_GSSTAT");
  w.hitch_log = w.gsstat || pc_timing_log_on();
  w.trace_frame = pc_env_long("ZORV_PC_TRACE_FRAME");
  w.trace_draws = pc_env_long("ZORV_PC_TRACE_DRAWS");
  // gs_init settles pc_widescreen later on the host main thread from the
  // same variable; the window is sized now.
  w.widescreen = gs_config_from_env().widescreen != 0;
  w.pixels = (u32 *)calloc(PICTURE_PIXELS, 4);
  w.picture = w.pixels;
  memset(w.logged, 0xFF, sizeof w.logged);
  // The OpenGL renderer's context is made here and let go for its own
  // threads (the GIF thread draws with it).
  bool gl = gsgl_wanted();
  if (w.headless) {
    if (gl) {
      SDL_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
      if (gsgl_context()) gsgl_release();
    }
    return;
  }
  if (!pc_sdl_display_named()) no_display("DISPLAY and WAYLAND_DISPLAY are not set");
  bool gl_made = false;
  if (gl) {
    gsgl_set_windowed(!pc_env_flag("ZORV_PC_GL_READBACK"));
    gl_made = gsgl_context();
  }

  int sdl_failed;
  {
    PcSdlInitScope sdl_init;  // the IOP thread may be starting SDL audio
    SDL_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    SDL_SetHint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0");
    SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "1");
    sdl_failed = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }
  if (sdl_failed != 0) {
    pc_log("SDL_Init failed (%s): running headless", SDL_GetError());
    if (gl_made) gsgl_release();
    w.headless = true;
    return;
  }
  // SDL's dummy and offscreen drivers have no screen anyone sees, only a
  // nominal mode: nothing to fit. Where nobody asked for one, SDL fell back
  // on it for want of a display.
  const char *driver = SDL_GetCurrentVideoDriver();
  const bool screen = driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
  if (!screen && !pc_env_text("SDL_VIDEODRIVER")[0]) {
    char why[256];
    const char *x = pc_env_text("DISPLAY"), *wl = pc_env_text("WAYLAND_DISPLAY");
    snprintf(why, sizeof why, "SDL cannot open %s%s%s%s%s and could only start its %s video driver",
             x[0] ? "DISPLAY=" : "", x, x[0] && wl[0] ? " or " : "", wl[0] ? "WAYLAND_DISPLAY=" : "", wl,
             driver ? driver : "no");
    no_display(why);
  }
  int ww, wh;
  window_size((int)scale, w.widescreen, &ww, &wh);
  SDL_Rect usable;
  if (screen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    int fw = ww, fh = wh;
    window_fit(&fw, &fh, usable.w, usable.h);
    if (fw != ww || fh != wh)
      pc_log("window: %d x %d is larger than the display's usable %d x %d: opened at %d x %d", ww, wh, usable.w,
             usable.h, fw, fh);
    ww = fw;
    wh = fh;
  }
  w.win = SDL_CreateWindow(pc_game_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                           SDL_WINDOW_RESIZABLE | (gl_made ? SDL_WINDOW_OPENGL : 0));
  if (gl_made && w.win && !pc_env_flag("ZORV_PC_GL_READBACK") && gsgl_present_init(w.win, w.shot_dir != nullptr)) {
    // The GPU's frames go to the window on the present thread.
    w.glpresent = true;
    pad_open_first_controller();
    return;
  }
  if (gl_made) {
    // The renderer draws without showing: its pictures are read back.
    gsgl_set_windowed(0);
    gsgl_release();
  }
  if (!w.win) {
    go_headless("cannot open a window (%s): running headless");
    return;
  }
  w.ren = SDL_CreateRenderer(w.win, -1, SDL_RENDERER_ACCELERATED);
  if (!w.ren) w.ren = SDL_CreateRenderer(w.win, -1, 0);
  if (!w.ren) {
    go_headless("cannot open a window (%s): running headless");
    return;
  }
  SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "linear");
  SDL_RenderSetLogicalSize(w.ren, w.widescreen ? 854 : 640, 480);
  SDL_RendererInfo info;
  pc_log("window: %d x %d through SDL's %s renderer", ww, wh, SDL_GetRendererInfo(w.ren, &info) == 0 ? info.name : "unknown");
  pad_open_first_controller();
}

extern "C" void pc_video_present(void) {
  if (quit_request.load()) {
    close_window_safely();
    end_now(PC_EXIT_OK);
  }
  if (!w.started) {
    w.started = true;
    if (w.win && pc_env_flag("ZORV_PC_FULLSCREEN")) set_fullscreen(true);
  }
  if (int sig = quit_signal) {
    pc_log("signal %d: closing the window", sig);
    close_window_safely();
    end_now(pc_exit_code_for_signal(sig));
  }
  u64 pmode = greg(GS_PMODE);
  bool circuit2 = (pmode >> 1) & 1;
  u64 dispfb = greg(circuit2 ? GS_DISPFB2 : GS_DISPFB1);
  u64 display = greg(circuit2 ? GS_DISPLAY2 : GS_DISPLAY1);
  DisplayFields d = window_display_fields(dispfb, display);
  u32 fbp = (w.show_fbp_set ? w.show_fbp : d.fbp) * 32;
  ++w.frame_no;
  if (w.log_display) log_display(pmode, greg(GS_SMODE2), dispfb, display, fbp);
  gs_record_frame(w.frame_no);
  if (gs_trace_draws.load() > 0)
    pc_log("present frame %u: dispfb fbp %u (draw fbp %u)", w.frame_no, fbp, gs_draw_fbp() * 32);
  if ((pmode & 3) && (w.widescreen || pc_fbimg_any())) gs_ws_note_display(d.fbp, d.fbw, d.height ? d.height : 448);
  if (w.trace_frame >= 0 && (u32)w.trace_frame == w.frame_no) gs_trace_draws.store((int)w.trace_draws);
  if (w.gsstat && w.frame_no % 60 == 0) {
    pc_stats_report(w.frame_no, pmode, dispfb, display, gs_workers());
    if (gs_gl.load(std::memory_order_relaxed)) gsgl_stats_report();
  }
  bool flip = !w.seen_any || dispfb != w.seen_dispfb || display != w.seen_display;
  count_hitch(flip);

  bool capture_path = (!w.show_fbp_set && w.tex) || w.headless || w.glpresent;
  if (capture_path) {
    // The picture on screen when a shot is asked is the one drawn two
    // flips back: the frame the game was building then (whose state the
    // asker saw in the log) is drawn next and shown at the second flip.
    const bool moved = dispfb != w.shown_dispfb || display != w.shown_display;
    w.shown_dispfb = dispfb;
    w.shown_display = display;
    if (w.shot_waiting) {
      w.shot_flips += moved;
      w.shot_blanks = moved ? 0 : w.shot_blanks + 1;
    } else if (pad_control_take_shot(w.shot_path, sizeof w.shot_path)) {
      w.shot_waiting = true;
      w.shot_flips = w.shot_blanks = 0;
    }
    char shot[1600];
    const bool control_shot = w.shot_waiting && (w.shot_flips >= 2 || w.shot_blanks >= SHOT_STILL_BLANKS);
    if (control_shot) {
      memcpy(shot, w.shot_path, sizeof shot);
      w.shot_waiting = false;
    }
    const bool shoot = control_shot || shot_due();
    u32 asked = 0;
    bool settled = true;
    timespec shot_start;
    if (shoot) {
      // A shot holds this frame's picture, never an older one still on its
      // way: the read-outs before it are let finish (so none is dropped for
      // want of a slot), then this frame's own is waited for.
      clock_gettime(CLOCK_MONOTONIC, &shot_start);
      settled = gs_capture_settle(SHOT_WAIT_MS);
      if (settled) {
        asked = gs_capture_request(pmode, dispfb, display);
        settled = gs_capture_settle(SHOT_WAIT_MS);
      }
    } else if (!w.headless && (gs_draw_fbp() * 32 == fbp || flip) && !gs_capture_waiting()) {
      // While a read-out still waits in the queue another would only pile
      // up behind it; the flip stays unseen and is asked for next frame.
      // Headless, nobody sees the pictures between shots: none is read.
      asked = gs_capture_request(pmode, dispfb, display);
    }
    if (asked) {
      w.seen_dispfb = dispfb;
      w.seen_display = display;
      w.seen_any = true;
    }
    const u32 *pic;
    int pw, ph;
    u32 took = 0;
    if (gs_capture_take(&pic, &pw, &ph, &took)) {
      // The slot stays the window's until the next take: no copy needed.
      w.picture = pic;
      w.cap_w = pw;
      w.cap_h = ph;
      if (w.glpresent)
        gsgl_present_snapshot(pic, pw, ph);
      else
        show_picture(pw, ph);
    }
    if (shoot) {
      if (settled && asked && took == asked && w.cap_w) {
        if (shot_due()) write_ppm(w.cap_w, w.cap_h);
        if (control_shot) write_ppm_to(shot, w.cap_w, w.cap_h);
      } else {
        pc_log("window: no picture of frame %u within %d s: its screenshot is not written", w.frame_no,
               SHOT_WAIT_MS / 1000);
      }
      // A shot is a pause (a renderer behind the game, a slow write): the
      // blanks it took are not caught up in a burst the game could not follow.
      timespec shot_end;
      clock_gettime(CLOCK_MONOTONIC, &shot_end);
      const double held = seconds_between(shot_start, shot_end);
      if (held > 0) pc_device_hold_schedule((u64)(held * 1e9));
    }
  } else {
    gs_sync_local_mem();  // the OpenGL renderer's memory too
    w.seen_dispfb = dispfb;
    w.seen_display = display;
    w.seen_any = true;
    int pw = 640, ph = 448;
    if ((pmode & 3) && d.width && d.height && d.fbw) {
      pw = d.width < 1024 ? d.width : 1024;
      ph = d.height < 1024 ? d.height : 1024;
      gs_read_rect32(fbp, d.fbw, d.psm, d.dbx, d.dby, pw, ph, w.pixels);
      w.picture = w.pixels;
    } else {
      memset(w.pixels, 0, (size_t)pw * ph * 4);
      w.picture = w.pixels;
    }
    if (shot_due()) write_ppm(pw, ph);
    if (w.glpresent)
      gsgl_present_snapshot(w.pixels, pw, ph);
    else
      show_picture(pw, ph);
  }

  if (w.headless) {
    pad_sample_headless(w.frame_no);
    return;
  }
  if (w.glpresent) {
    gsgl_present_draw(w.widescreen ? 854.0 / 480.0 : 4.0 / 3.0);
    handle_events();
    return;
  }
  int (*movie)(SDL_Renderer *) = movie_present.load(std::memory_order_acquire);
  if (!movie || !movie(w.ren)) {
    SDL_RenderClear(w.ren);
    if (w.tex) SDL_RenderCopy(w.ren, w.tex, nullptr, nullptr);
  }
  SDL_RenderPresent(w.ren);
  handle_events();
}
