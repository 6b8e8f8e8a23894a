// The software rasteriser's full-screen passes against a plain memset of
// the same bytes, in the same run: a 512 x 448 untextured sprite into a
// CT32 frame (flat colour), the same as a Z-only pass (alpha test NEVER
// keeping Z, Z32), an alpha-only pass (frame mask 00ffffff), a blended
// black sprite of alpha 1, and a kept picture drawn back (a 512 x 512 CT32
// texture, bilinear, alpha-tested and blended, as the main menu draws its
// background every frame), and a blur that reads its own frame half a
// pixel left and below, bilinear, Z-tested and blended, as a self-feedback
// sprite drawn in bands (each pixel's texels take the pixel just drawn).
// Drawn on the calling thread (no workers), the way one worker draws its
// share.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"
#include "platform/gs/soft/soft_internal.h"
#include "platform/gs/soft/span.h"

namespace {

constexpr u32 W = 512, H = 448;
constexpr size_t BYTES = (size_t)W * H * 4;

enum Pass { FLAT, Z_ONLY, ALPHA_ONLY, BLEND_BLACK, PICTURE, BLUR };
const char *pass_names[] = {"flat", "Z only", "alpha only", "blended black", "textured picture", "blur of its own frame"};

GsCommand sprite(Pass pass) {
  GsCommand c{};
  c.kind = GS_CMD_DRAW;
  c.prim = 6;
  GsDrawState &d = c.state;
  d.regs = d.ctx_regs;
  d.fbp = 0;
  d.fbw = W / 64;
  d.fpsm = PSMCT32;
  d.zbp = 112 * 32;  // after the frame's 112 pages
  d.zpsm = PSMZ32;
  d.colclamp = 1;
  d.scax1 = W - 1;
  d.scay1 = H - 1;
  switch (pass) {
    case FLAT: break;
    case Z_ONLY:
      d.zte = 1;
      d.ztst = 1;
      d.ate = 1;
      d.atst = 0;
      d.afail = 2;
      break;
    case ALPHA_ONLY: d.fbmsk = 0x00FFFFFF; break;
    case BLUR:
      d.zte = 1;
      d.ztst = 2;  // GEQUAL, no Z write
      d.zmsk = 1;
      d.abe = 1;
      d.alpha_a = 0;
      d.alpha_b = 1;
      d.alpha_c = 2;  // FIX
      d.alpha_fix = 0x60;
      d.alpha_d = 1;
      d.wms = d.wmt = 1;
      break;
    case BLEND_BLACK:
    case PICTURE:
      d.abe = 1;
      d.alpha_a = 0;
      d.alpha_b = 1;
      d.alpha_c = 0;
      d.alpha_d = 1;
      break;
  }
  if (pass == PICTURE || pass == BLUR) {
    // A 512 x 512 CT32 texture, bilinear: after the Z buffer's 112 pages,
    // or the frame itself.
    d.tme = 1;
    d.fst = 1;
    d.tbp0 = pass == PICTURE ? 224 * 32 : 0;
    d.tbw = 8;
    d.tpsm = PSMCT32;
    d.tw = d.th = 512;
    d.twf = d.thf = 512.0f;
    d.tcc = 1;
    d.tfx = 0;
    d.mmag = 1;
  }
  if (pass == PICTURE) {
    d.ate = 1;
    d.atst = 5;  // GEQUAL
    d.aref = 0x10;
    d.afail = 0;
  }
  c.v[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  c.v[1] = {(f32)W, (f32)H, 12345678.0, 40, 80, 120, pass == BLEND_BLACK ? 1.0f : 128.0f, 0, 0, 0, 1, 0, 0};
  if (pass == BLEND_BLACK) c.v[1].r = c.v[1].g = c.v[1].b = 0;
  if (pass == BLUR) {
    // Pixel x samples u = x and v = y + 1: texels x - 1 and x of rows y and
    // y + 1, half each.
    c.v[0].x = c.v[0].u = c.v[0].v = 1.0f;
    c.v[1].u = (f32)W;
    c.v[1].v = (f32)H + 1.0f;
  }
  if (pass == PICTURE) {
    c.v[0].u = c.v[0].v = 0.5f;
    c.v[1].u = (f32)W + 0.5f;
    c.v[1].v = (f32)H + 0.5f;
  }
  return c;
}

// Argument 1: 1 draws every pixel through the general path (each stage
// decided pixel by pixel from the draw state, as every pixel was drawn
// before the span functions); 2 through the span functions one pixel at a
// time (varying runs without the four-pixel lanes); 3 fetches each pixel's
// texels as it is drawn where the run reads what it draws (instead of
// carrying them from the pixels drawn).
void BM_SoftFullScreenSprite(benchmark::State &state) {
  const Pass pass = (Pass)state.range(0);
  const bool general = state.range(1) == 1, single = state.range(1) == 2, fetch_each = state.range(1) == 3;
  gs_soft_init();
  const GsCommand c = sprite(pass);
  if (pass == PICTURE) {
    // A picture of varied colours, its alpha past the test (a kept frame).
    u32 *texels = gs_words(gs_mem) + c.state.tbp0 * 64;
    u32 x = 12345;
    for (u32 i = 0; i < 512 * 512; ++i) texels[i] = ((x = x * 1664525u + 1013904223u) & 0x00FFFFFF) | 0x80000000u;
  }
  if (pass == BLUR) {
    // A picture in the frame; drawn as the workers draw a self-feedback
    // sprite in bands, from the snapshot where not drawn yet.
    u32 x = 54321;
    for (u32 i = 0; i < W * H; ++i) gs_words(gs_mem)[i] = ((x = x * 1664525u + 1013904223u) & 0x00FFFFFF) | 0x80000000u;
    soft_fbk_analyse(&c);
    soft_fbk_on = 1;
  }
  soft_span_general_for_tests(general);
  soft_span_lanes_for_tests(!single);
  soft_span_chain_for_tests(!fetch_each);
  soft_execute(&c);
  for (auto _ : state) {
    soft_execute(&c);
    benchmark::ClobberMemory();
  }
  soft_span_general_for_tests(false);
  soft_span_lanes_for_tests(true);
  soft_span_chain_for_tests(true);
  soft_fbk_on = 0;
  state.SetLabel(std::string(pass_names[pass]) + (general      ? ", general path"
                                                  : single     ? ", one pixel at a time"
                                                  : fetch_each ? ", each pixel's texels fetched as drawn"
                                                               : ""));
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BYTES);
  state.counters["ns_per_pixel"] = benchmark::Counter((double)W * H * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoftFullScreenSprite)->ArgsProduct({{FLAT, Z_ONLY, ALPHA_ONLY, BLEND_BLACK}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftFullScreenSprite)->ArgsProduct({{PICTURE}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoftFullScreenSprite)->ArgsProduct({{BLUR}, {0, 1, 3}})->Unit(benchmark::kMicrosecond);

// The pair: the same bytes of GS memory written by memset.
void BM_SoftFullScreenMemset(benchmark::State &state) {
  u8 value = 1;
  for (auto _ : state) {
    memset(gs_mem, value++, BYTES);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)BYTES);
}
BENCHMARK(BM_SoftFullScreenMemset)->Unit(benchmark::kMicrosecond);

}  // namespace
