// A frame's uploads through the OpenGL renderer and through the software
// path inline: a 640 x 448 CT32 picture and 64 PSMT8 textures of 256 x 256
// (5.3 MB), parsed by the GS front end on this thread. The GL figure waits
// for the GPU at the end of each frame (glFinish). The GL set-up's time
// (context, shaders, buffers) is the counter setup_ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <random>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

double setup_ms = -1;

bool gl_up(void) {
  if (setup_ms < 0) {
    double t0 = now_ms();
    bool up = zt::gl_rig_up();
    setup_ms = up ? now_ms() - t0 : 0;
  }
  return zt::gl_rig_up();
}

const zt::GifPacket &frame_uploads(size_t *bytes) {
  static zt::GifPacket p;
  static size_t total;
  if (p.q.empty()) {
    std::mt19937 rng(1);
    std::vector<u8> picture(640 * 448 * 4), texture(256 * 256);
    for (u8 &b : picture) b = (u8)rng();
    zt::add_upload(p, 0, 10, PSMCT32, 0, 0, 640, 448, picture);
    total = picture.size();
    for (u32 i = 0; i < 64; ++i) {
      for (u8 &b : texture) b = (u8)rng();
      zt::add_upload(p, 0x1200 + i * 128, 4, PSMT8, 0, 0, 256, 256, texture);  // 128 blocks (4 pages) each
      total += texture.size();
    }
  }
  *bytes = total;
  return p;
}

void BM_FrameUploadsSoftware(benchmark::State &state) {
  if (!gl_up()) return state.SkipWithError("no OpenGL context (the rig sets the GS up)");
  size_t bytes;
  const zt::GifPacket &p = frame_uploads(&bytes);
  zt::gl_rig_reset();
  for (auto _ : state) gif_transfer_now(3, p.data(), p.size());
  state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
}
BENCHMARK(BM_FrameUploadsSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameUploadsOpenGl(benchmark::State &state) {
  if (!gl_up()) return state.SkipWithError("no OpenGL context");
  size_t bytes;
  const zt::GifPacket &p = frame_uploads(&bytes);
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, p.data(), p.size());  // each program's first run compiles it
  gl_api::Finish();
  for (auto _ : state) {
    gif_transfer_now(3, p.data(), p.size());
    gl_api::Finish();
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
  state.counters["setup_ms"] = setup_ms;
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_FrameUploadsOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
