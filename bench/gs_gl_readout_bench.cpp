// The GIF thread's time for one frame's display read-out with the OpenGL
// renderer: a GPU frame handed to the present thread (a texture copy)
// against an asynchronous CPU read-back (decode, copy into a pixel buffer,
// collected into the read-out slot). CPU time is the benchmark thread's,
// which plays the GIF thread. Target: the GPU frame at most half the
// read-back's time. And a full-screen picture upload into the displayed
// buffer (software path, inline) with a replacement against a plain one;
// target: at most twice the plain one's time.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_trx.h"
#include "platform/gs/screens/screens.h"
#include "support/ffmpeg_fixture.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

constexpr u32 W = 640, H = 448;
const u64 DISPFB = (u64)(W / 64) << 9;
const u64 DISPLAY = (u64)3 << 23 | (u64)(W * 4 - 1) << 32 | (u64)(H - 1) << 44;

zt::GifPacket frame(void) {
  zt::GifPacket p;
  zt::add_writes(p, zt::GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, W / 64, PSMCT32))(
                        zt::R_SCISSOR_1, zt::scissor_reg(0, W - 1, 0, H - 1))(zt::R_TEST_1, zt::test_reg(-1))(
                        zt::R_ALPHA_1, 0)(zt::R_PRIM, zt::prim_reg(6, false, false, false, false, false))(
                        zt::R_RGBAQ, zt::rgbaq_reg(0x20, 0x40, 0x60, 0x80))(zt::R_XYZ2, zt::xyz2_reg(0, 0, 0))(
                        zt::R_XYZ2, zt::xyz2_reg(W, H, 0)));
  return p;
}

void take_all(void) {
  const u32 *px;
  int w, h;
  gs_capture_take(&px, &w, &h);
}

bool gpu_scene(void) {
  if (!zt::gl_rig_up()) return false;
  static const zt::GifPacket p = frame();
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_threaded = 1;
  gif_transfer_now(3, p.data(), p.size());
  gl_drain();
  return true;
}

void BM_ReadoutCpuReadback(benchmark::State &state) {
  if (!gpu_scene()) return state.SkipWithError("no OpenGL context");
  for (auto _ : state) {
    gs_capture_now(1, DISPFB, DISPLAY);
    gsgl_poll_readback(1);
    take_all();
  }
  gif_threaded = 0;
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_ReadoutCpuReadback)->Unit(benchmark::kMillisecond);

void BM_ReadoutGpuFrame(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  static int present = -1;
  if (present < 0) {
    SDL_Window *win = SDL_CreateWindow("bench", 0, 0, 1280, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    present = win && gsgl_present_init(win, 0);
    SDL_GL_MakeCurrent(gl_win, gl_ctx);
  }
  if (!present) return state.SkipWithError("no present thread");
  gpu_scene();
  for (auto _ : state) {
    gs_capture_now(1, DISPFB, DISPLAY);
    gsgl_present_draw(4.0 / 3.0);
  }
  gl_api::Finish();
  state.counters["cpu_readbacks"] = gl_readback_count();
  gif_threaded = 0;
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_ReadoutGpuFrame)->Unit(benchmark::kMillisecond);

std::string bench_dir;
void bench_dirs(void (*take)(const char *dir)) {
  if (!bench_dir.empty()) take(bench_dir.c_str());
}

std::vector<u32> picture(void) {
  std::vector<u32> p((size_t)W * H);
  for (size_t i = 0; i < p.size(); ++i) p[i] = (u32)(i * 2654435761u) | 0x80000000u;
  return p;
}

void upload_picture(const zt::GifPacket &p) { gif_transfer_now(3, p.data(), p.size()); }

void full_screen_upload(benchmark::State &state, bool replaced) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context (the rig sets the GS up)");
  const std::vector<u32> pic = picture();
  bench_dir = zt::fixtures_dir() + "/screens_bench";
  mkdir(bench_dir.c_str(), 0755);
  char name[64];
  snprintf(name, sizeof name, "/%016llx.png", (unsigned long long)XXH3_64bits(pic.data(), pic.size() * 4));
  if (replaced && !zt::ffmpeg_fixture({"-f", "lavfi", "-i", "testsrc=s=1280x960", "-frames:v", "1", "-c:v", "png",
                                       "-update", "1"},
                                      "image2", bench_dir + name))
    return state.SkipWithError("ffmpeg could not make the picture");
  if (!replaced) bench_dir = zt::fixtures_dir() + "/screens_bench_none";
  pc_screens_init(bench_dirs);
  pc_screens_reset();
  zt::GifPacket p;
  std::vector<u8> bytes(pic.size() * 4);
  memcpy(bytes.data(), pic.data(), bytes.size());
  zt::add_upload(p, 0, W / 64, PSMCT32, 0, 0, W, H, bytes);
  zt::gl_rig_reset();
  gs_ws_note_display(0, W / 64, H);
  pc_widescreen = 0;
  upload_picture(p);  // decodes and prepares once
  for (auto _ : state) upload_picture(p);
  state.SetBytesProcessed((int64_t)(state.iterations() * bytes.size()));
  pc_screens_reset();
  bench_dir.clear();
}

void BM_FullScreenUploadPlain(benchmark::State &state) { full_screen_upload(state, false); }
BENCHMARK(BM_FullScreenUploadPlain)->Unit(benchmark::kMillisecond);

void BM_FullScreenUploadReplaced(benchmark::State &state) { full_screen_upload(state, true); }
BENCHMARK(BM_FullScreenUploadReplaced)->Unit(benchmark::kMillisecond);

}  // namespace
