// One logo frame of the second program's title: a 512 x 448 CT32 picture
// uploaded over the frame buffer, then a black sprite over the whole frame
// blended at a fade level with Z written (16- or 24-bit Z comes from the
// fragment shader), through the OpenGL renderer (waiting for the GPU with
// glFinish) against the software path inline in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

constexpr u32 W = 512, H = 448;
constexpr u32 ZBP = 112;  // pages: the Z buffer just after the frame (8 x 14 pages)

const zt::GifPacket &logo_frame(void) {
  static zt::GifPacket p;
  if (p.size()) return p;
  std::mt19937 rng(7);
  std::vector<u8> picture((size_t)W * H * 4);
  for (u8 &b : picture) b = (u8)rng();
  zt::add_upload(p, 0, W / 64, PSMCT32, 0, 0, W, H, picture);
  zt::add_writes(p, zt::GsWrites()(zt::R_FRAME_1, zt::frame_reg(0, W / 64, PSMCT32))(
                        zt::R_ZBUF_1, zt::zbuf_reg(ZBP, PSMZ24))(zt::R_SCISSOR_1,
                                                                  zt::scissor_reg(0, W - 1, 0, H - 1))(
                        zt::R_TEST_1, zt::test_reg(1))(zt::R_ALPHA_1, zt::alpha_reg(0, 1, 2, 1, 0x40))(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false))(
                        zt::R_RGBAQ, zt::rgbaq_reg(0, 0, 0, 0))(zt::R_XYZ2, zt::xyz2_reg(0, 0, 0))(
                        zt::R_XYZ2, zt::xyz2_reg(W, H, 0)));
  return p;
}

void BM_LogoFrameSoftware(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context (the rig sets the GS up)");
  const zt::GifPacket &p = logo_frame();
  zt::gl_rig_reset();
  for (auto _ : state) gif_transfer_now(3, p.data(), p.size());
}
BENCHMARK(BM_LogoFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogoFrameOpenGl(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  const zt::GifPacket &p = logo_frame();
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, p.data(), p.size());  // the first run builds llvmpipe's code for the states
  gl_drain();
  gl_api::Finish();
  for (auto _ : state) {
    gif_transfer_now(3, p.data(), p.size());
    gl_drain();
    gl_api::Finish();
  }
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_LogoFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
