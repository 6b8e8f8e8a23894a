// gif_replay: plays a GIF recording (ZORV_PC_GIF_RECORD, or the control
// file's "record" command) back through the GS emulation without a window
// and writes the picture at each recorded frame end as a PPM file.
//
//   gif_replay RECORDING OUTDIR [DISPFB DISPLAY]
//
// Recordings do not carry the display registers: without DISPFB and DISPLAY
// (hexadecimal) the picture is the buffer of drawing context 1 (FRAME_1) at
// each frame end, 640 x 448 from its origin. With ZORV_PC_RENDERER=gl the
// recording is drawn by the OpenGL renderer (SDL's offscreen driver unless
// SDL_VIDEODRIVER names one) and the frames are read from the GPU.
#include "tools/gif_replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/env.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_gpu.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/screens/screens.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/soft/soft.h"
#include "platform/io/window_internal.h"

namespace {

struct Picture {
  u32 bp, bw, psm, x, y, w, h;
};

Picture picture_at_frame_end(bool given, u64 dispfb, u64 display) {
  if (given) {
    DisplayFields d = window_display_fields(dispfb, display);
    u32 w = d.width > 1024 ? 1024 : (u32)d.width, h = d.height > 1024 ? 1024 : (u32)d.height;
    return {d.fbp * 32, d.fbw, d.psm, (u32)d.dbx, (u32)d.dby, w, h};
  }
  u64 frame = gs_draw_frame();
  return {(u32)(frame & 0x1FF) * 32, (u32)((frame >> 16) & 0x3F), (u32)((frame >> 24) & 0x3F), 0, 0, 640, 448};
}

bool use_gl;

// The picture shown at a frame end into `pixels`; its size in w and h.
void read_picture(const Picture &p, u32 *pixels, int *w, int *h) {
  // Nothing to show reads as black 640 x 448, as in the window.
  bool shown = p.w && p.h && p.bw;
  *w = shown ? (int)p.w : 640;
  *h = shown ? (int)p.h : 448;
  if (shown && use_gl) {
    gsgl_read_rect32(p.bp, p.bw, p.psm, p.x, p.y, p.w, p.h, pixels);
  } else if (shown)
    gs_read_rect32(p.bp, p.bw, p.psm, p.x, p.y, p.w, p.h, pixels);
  else
    std::fill(pixels, pixels + 640 * 448, 0u);
  // The renderer's per-frame step (HD textures) as after a display read-out.
  if (use_gl && shown)
    gs_frame_hook_run(p.bp, p.bw, p.psm, p.x, p.y, p.w, p.h);
  else if (use_gl)
    gs_frame_hook_run();
}

// Replacement pictures from ZORV_PC_SCREEN_DIR alone.
void screen_dirs(void (*take)(const char *dir)) {
  const char *dir = pc_env_text("ZORV_PC_SCREEN_DIR");
  if (dir[0]) take(dir);
}

// As the present loop tells the picture code what is shown, each frame.
void note_display(bool given, u64 dispfb, u64 display) {
  if (!given || !(pc_widescreen || pc_fbimg_any())) return;
  DisplayFields d = window_display_fields(dispfb, display);
  gs_ws_note_display(d.fbp, d.fbw, d.height ? (u32)d.height : 448);
}

}  // namespace

void gif_replay_init(void) {
  gs_soft_init();
  pc_screens_init(screen_dirs);
}

int gif_replay_run(FILE *f, const char *name, const GifReplayDisplay &display, GifReplayFrameFn frame, void *ctx) {
  const bool given = display.given;
  const u64 dispfb = display.dispfb, disp = display.display;
  gs_regs_reset();
  u32 start = 0;
  if (!gs_record_load_snapshot(f, &start)) {
    fprintf(stderr, "gif_replay: %s is not a GIF recording, or its snapshot is cut short or corrupt\n", name);
    return 1;
  }
  // The GPU's memory starts as the snapshot left gs_mem.
  use_gl = strcmp(pc_env_text("ZORV_PC_RENDERER"), "gl") == 0;
  if (use_gl) {
    if (!pc_env_text("SDL_VIDEODRIVER")[0]) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    gsgl_init();
    if (!gsgl_context() || !gsgl_setup()) {
      fprintf(stderr, "gif_replay: no OpenGL 4.3 context for ZORV_PC_RENDERER=gl\n");
      return 1;
    }
    gs_gl.store(1);
    gs_sw_off.store(1);
  }
  pc_widescreen = gs_config_from_env().widescreen;
  note_display(given, dispfb, disp);
  // Kept from run to run: a fuzzing engine replays thousands.
  static std::vector<u32> pixels(1024 * 1024);
  static std::vector<u8> data;
  u32 frames = 0;
  bool ended = false, cut = false;
  for (;;) {
    u32 rec[3];
    size_t got = fread(rec, 4, 3, f);
    if (got == 0 && feof(f)) break;
    if (got != 3) {
      // A program killed mid-write: the frames before it stand.
      cut = true;
      break;
    }
    if (rec[0] == GS_REC_DATA) {
      if (rec[1] < 1 || rec[1] > 3 || rec[2] > (64u << 20) / 16) {
        fprintf(stderr, "gif_replay: bad data record (path %u, %u quadwords) after %u frames\n", rec[1], rec[2], frames);
        return 1;
      }
      // Read a megabyte at a time: the count may promise far more than the
      // file holds.
      const size_t bytes = (size_t)rec[2] * 16;
      data.clear();
      while (!cut && data.size() < bytes) {
        const size_t at = data.size(), n = std::min(bytes - at, (size_t)1 << 20);
        data.resize(at + n);
        cut = fread(data.data() + at, 1, n, f) != n;
      }
      if (cut) break;
      if (rec[2]) gif_transfer_now((int)rec[1], data.data(), rec[2]);
    } else if (rec[0] == GS_REC_RESET) {
      gif_reset_paths();
    } else if (rec[0] == GS_REC_FRAME) {
      note_display(given, dispfb, disp);
      int w, h;
      read_picture(picture_at_frame_end(given, dispfb, disp), pixels.data(), &w, &h);
      if (!frame(ctx, rec[1], pixels.data(), w, h)) return 1;
      ++frames;
    } else if (rec[0] == GS_REC_END) {
      ended = true;
      break;
    } else {
      fprintf(stderr, "gif_replay: unknown record %u after %u frames\n", rec[0], frames);
      return 1;
    }
  }
  if (cut) fprintf(stderr, "gif_replay: the recording ends inside a record; replayed to its last whole frame\n");
  printf("gif_replay: %u frames from frame %u%s\n", frames, start, ended ? "" : " (no end record)");
  return 0;
}

namespace {

// Each frame as OUTDIR/frame_NNNNN.ppm.
bool write_ppm(void *dir, u32 f, const u32 *pixels, int w, int h) {
  char path[4096];
  snprintf(path, sizeof path, "%s/frame_%05u.ppm", (const char *)dir, f);
  FILE *o = fopen(path, "wb");
  if (!o) {
    fprintf(stderr, "gif_replay: cannot write %s: %s\n", path, strerror(errno));
    return false;
  }
  window_ppm_write(o, pixels, w, h, false);
  fclose(o);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 5) {
    fprintf(stderr, "usage: gif_replay RECORDING OUTDIR [DISPFB DISPLAY]\n");
    return 2;
  }
  GifReplayDisplay display = {argc == 5, 0, 0};
  if (display.given) {
    display.dispfb = strtoull(argv[3], nullptr, 16);
    display.display = strtoull(argv[4], nullptr, 16);
  }
  FILE *f = fopen(argv[1], "rb");
  if (!f) {
    fprintf(stderr, "gif_replay: cannot open %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  gif_replay_init();
  int status = gif_replay_run(f, argv[1], display, write_ppm, argv[2]);
  fclose(f);
  return status;
}
