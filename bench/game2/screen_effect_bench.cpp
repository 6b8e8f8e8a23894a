// The second game's screen effects per frame: the radial blur (set-up, 512
// fresh zoom factors, a fan of 482 vertices built in the scratchpad and
// sent) and the jitter grid (set-up and 45 strips of 104 vertices), each
// against a plain loop writing the same GIF words straight into the frame
// packet from the same random draws; both outputs are checked equal before
// timing. Target: at most twice the plain loop's time. And DefocusMain
// with four slots in use against the same words copied by hand.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/defocus_layers.h"
#include "common/math/scalar.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "game2/render/defocus.h"
#include "game2/render/gif_modes.h"
#include "game2/render/gif_state.h"
#include "platform/console/gif_tag.h"
#include "platform/console/vif1_packet.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace {

constexpr u32 SEED = 0x2468ACE;

bool ready(benchmark::State &state) {
  if (!zt::pxy_rig_reset()) {
    state.SkipWithError("no console memory");
    return false;
  }
  sRender.sRenderFrameBase = 0x70;
  sRender.sRenderFlipBase = 0xA8;
  gameWork.flags = 0;
  memset(&gifStatus, 0, sizeof gifStatus);
  gifStatus.centerX = 256, gifStatus.centerY = 224;
  gifStatus.effectAlpha = 100;
  gifStatus.depth = 0xFFFFFF;
  gifStatus.blur = 6;
  return true;
}

void start(s32 mode) {
  gifStateSetMode(mode);
  gifStatus.decrease = 0.0f;  // the same strength every frame
  iRandSeed[0] = SEED, iRandSeed[1] = 0;
}

// The plain loop's pieces: words written into the packet as they come.
struct Plain {
  Vif1Pk &pk;
  void q(u64 lo, u64 hi) {
    memcpy(pk.pos, &lo, 8);
    memcpy(pk.pos + 2, &hi, 8);
    pk.pos += 4;
  }
  void ad(u32 reg, u64 v) { q(v, reg); }
  void open() {
    sceVif1PkCnt(&pk, 0);
    sceVif1PkOpenDirectHLCode(&pk, 0);
  }
  void close() { sceVif1PkCloseDirectHLCode(&pk); }
  void uv_xyz(u32 u16, u32 v16, s32 x, s32 y) {
    q((u64)(u16 & 0x3FFF) | (u64)(v16 & 0x3FFF) << 32, 0);
    q((u64)gif_state_x(x) | (u64)gif_state_y(y) << 32, (u32)gifStatus.depth);
  }
};

// The context's words: CLAMP_1, the 15 set-up quadwords, nine writes.
void plain_setup(Plain &w, u32 fix) {
  gifStateSetupPacket[6].lo = gif_state_frame(sRender.sRenderFrameBase);
  gifStateSetupPacket[7].lo = gif_state_tex0(sRender.sRenderDisplayBase);  // fbp 0
  w.open();
  w.q(gif_tag_lo(1, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  w.ad(0x08, 5);
  for (const u128 &s : gifStateSetupPacket) w.q(s.lo, s.hi);
  w.q(gif_tag_lo(9, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  w.ad(0x4A, 1);
  w.ad(0x4C, gif_state_frame(sRender.sRenderDisplayBase));
  w.ad(0x42, 0x64 | (u64)(fix & 0xFF) << 32);
  w.ad(0x08, 0x6FC007FC00Aull);
  w.ad(0x14, 0x60);
  w.ad(0x06, gif_state_tex0(sRender.sRenderFrameBase, false));
  w.ad(0x47, 0x50000);
  w.ad(0x3F, 0);
  w.ad(0x4E, 0x131000000ull);
  w.close();
}

void plain_radial(ZglPacket *p) {
  Plain w{p->pk};
  const f32 i = gifStatus.intensity, least = i * 0.9f;
  static f32 scales[512];
  for (f32 &s : scales) s = (f32)((zglSRand() & 0xFFFF) % 10) * 0.01f + least;
  plain_setup(w, (u32)F2I((f32)gifStatus.effectAlpha * i));
  w.open();
  w.q(gif_tag_lo(482, true, GIF_FLG_PACKED, 2, true, 0x15D), 0x53);
  const f32 cx = 256.0f, cy = 224.0f;
  w.uv_xyz(256 * 16, 224 * 16, 256, 224);
  u32 k = 0;
  auto edge = [&](s32 x, s32 y) {
    const f32 f = scales[k++];
    w.uv_xyz((u32)F2I((((f32)x - cx) * f + cx) * 16.0f), (u32)F2I((((f32)y - cy) * f + cy) * 16.0f), x, y);
  };
  for (s32 x = 0; x <= 511; x += 4) edge(x, 0);
  for (s32 y = 0; y <= 447; y += 4) edge(511, y);
  for (s32 x = 511; x >= 0; x -= 4) edge(x, 447);
  for (s32 y = 447; y >= 0; y -= 4) edge(0, y);
  k = 0;
  edge(0, 0);
  w.close();
}

void plain_grid(ZglPacket *p) {
  Plain w{p->pk};
  const f32 i = gifStatus.intensity;
  plain_setup(w, (u32)F2I((f32)gifStatus.effectAlpha * i));
  const u32 blur = (u32)gifStatus.blur;
  auto j = [&]() { return F2I((f32)((zglSRand() & 0xFFFF) % blur) * i); };
  static s32 lu[52], lv[52];
  w.open();
  w.q(gif_tag_lo(104, true, GIF_FLG_PACKED, 2, true, 0x15C), 0x53);
  for (s32 x = 0, c = 0; x <= 511; x += 10, ++c) {
    const s32 jx = x ? j() : 0;
    w.uv_xyz((u32)(x + jx) * 16, 0, x, 0);
    lu[c] = x + (x ? j() : 0), lv[c] = 10;
    w.uv_xyz((u32)lu[c] * 16, 160, x, 10);
  }
  w.close();
  for (s32 y = 10; y <= 447; y += 10) {
    w.open();
    w.q(gif_tag_lo(104, true, GIF_FLG_PACKED, 2, true, 0x15C), 0x53);
    for (s32 x = 0, c = 0; x <= 511; x += 10, ++c) {
      w.uv_xyz((u32)lu[c] * 16, (u32)lv[c] * 16, x, y);
      const s32 jx = x ? j() : 0, jy = j();
      lu[c] = x + jx, lv[c] = y + 10 + jy;
      w.uv_xyz((u32)lu[c] * 16, (u32)lv[c] * 16, x, y + 10);
    }
    w.close();
  }
}

std::vector<u32> words_of(void (*draw)(ZglPacket *), s32 mode) {
  ZglPacket *p = zglPacketGetCurrent();
  const Vif1Pk at = p->pk;
  start(mode);
  draw(p);
  sceVif1PkTerminate(&p->pk);
  std::vector<u32> w = zt::vif_chain_direct(at.pos, p->pk.pos);
  p->pk = at;
  return w;
}

void run(benchmark::State &state, s32 mode, void (*draw)(ZglPacket *), void (*plain)(ZglPacket *)) {
  if (!ready(state)) return;
  const std::vector<u32> a = words_of(gifStateEffectDraws[mode], mode), b = words_of(plain, mode);
  if (a.empty() || a != b) return state.SkipWithError("the plain loop writes other words");
  ZglPacket *p = zglPacketGetCurrent();
  const Vif1Pk at = p->pk;
  start(mode);
  for (auto _ : state) {
    draw(p);
    p->pk = at;
  }
  state.counters["words"] = (double)a.size();
}

void BM_RadialBlurFrame(benchmark::State &state) { run(state, 0, gifStateDrawRadialBlur, plain_radial); }
void BM_RadialBlurFrameByHand(benchmark::State &state) { run(state, 0, plain_radial, plain_radial); }
void BM_JitterGridFrame(benchmark::State &state) { run(state, 3, gifStateDrawJitterGrid, plain_grid); }
void BM_JitterGridFrameByHand(benchmark::State &state) { run(state, 3, plain_grid, plain_grid); }
BENCHMARK(BM_RadialBlurFrame);
BENCHMARK(BM_RadialBlurFrameByHand);
BENCHMARK(BM_JitterGridFrame);
BENCHMARK(BM_JitterGridFrameByHand);

// DefocusMain with four slots in use (the depth-of-field group: a save,
// a spread and a near and a far copy) against writing the same words one
// by one into the same packet. Target: at most twice the copy.
bool four_slots(benchmark::State &state) {
  if (!ready(state)) return false;
  defocus_four_layers(GameDefocusSet);
  return true;
}

void BM_DefocusMainFourSlots(benchmark::State &state) {
  if (!four_slots(state)) return;
  defocus_time_main(state, zglPacketGetCurrent(), DefocusMain);
  GameDefocusSet(-1, 0, nullptr);
}

void BM_DefocusMainFourSlotsByHand(benchmark::State &state) {
  if (!four_slots(state)) return;
  defocus_copy_by_hand(state, zglPacketGetCurrent(), DefocusMain);
  GameDefocusSet(-1, 0, nullptr);
}
BENCHMARK(BM_DefocusMainFourSlots);
BENCHMARK(BM_DefocusMainFourSlotsByHand);

}  // namespace
