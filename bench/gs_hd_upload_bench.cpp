// A frame of 64 PSMT8 textures of 256 x 256 uploaded through the OpenGL
// renderer with HD texture packs off and on: on, every upload is also
// hashed as it streams in and queued for the mirror thread, which writes it
// into gs_mem off the GIF thread. Two frames of different bytes alternate,
// so no upload is ever found unchanged. glFinish ends each frame.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

const zt::GifPacket &textures(int which) {
  static zt::GifPacket p[2];
  if (p[which].q.empty()) {
    std::mt19937 rng(7 + which);
    std::vector<u8> texture(256 * 256);
    for (u32 i = 0; i < 64; ++i) {
      for (u8 &b : texture) b = (u8)rng();
      zt::add_upload(p[which], 0x1200 + i * 128, 4, PSMT8, 0, 0, 256, 256, texture);
    }
  }
  return p[which];
}

void BM_HdUploads(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  const bool hd = state.range(0) != 0;
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  if (hd && !hd_on_for_tests(1)) return state.SkipWithError("no HD mirror");
  gif_transfer_now(3, textures(0).data(), textures(0).size());  // the upload program's first run compiles it
  gl_api::Finish();
  hd_msync();
  int which = 1;
  for (auto _ : state) {
    const zt::GifPacket &p = textures(which);
    gif_transfer_now(3, p.data(), p.size());
    gl_api::Finish();
    which ^= 1;
  }
  hd_msync();
  state.SetBytesProcessed((int64_t)(state.iterations() * 64 * 65536));
  if (hd) state.counters["mirror_waits"] = hd_mirror_stats().waits;
  hd_on_for_tests(0);
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_HdUploads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
