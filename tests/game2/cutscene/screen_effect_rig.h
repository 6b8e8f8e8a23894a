// The screen-effect tests' rig: console memory and a frame packet, the
// records and their animated state reset, and what a draw appended to the
// frame packet read back as GIF packets of A+D writes.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game2/cutscene/screen_effect.h"
#include "game2/cutscene/screen_effect_draw.h"
#include "common/math/scalar.h"
#include "game2/engine/render.h"
#include "game2/render/gs_queue.h"
#include "platform/console/vif1_packet.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace fx_rig {

using Writes = std::vector<std::pair<u32, u64>>;

// One PACKED A+D GIF packet: its NLOOP and its writes {register, value}.
struct Gif {
  u32 nloop = 0;
  Writes writes;
  size_t count(u32 reg) const {
    size_t n = 0;
    for (const auto &w : writes) n += w.first == reg;
    return n;
  }
  std::vector<u64> values(u32 reg) const {
    std::vector<u64> out;
    for (const auto &w : writes)
      if (w.first == reg) out.push_back(w.second);
    return out;
  }
};

inline std::vector<Gif> gif_packets(const std::vector<u32> &w) {
  std::vector<Gif> out;
  size_t i = 0;
  while (i + 4 <= w.size()) {
    const u64 lo = w[i] | (u64)w[i + 1] << 32, hi = w[i + 2] | (u64)w[i + 3] << 32;
    i += 4;
    EXPECT_EQ(hi, 0xEu) << "not an A+D tag";
    Gif g;
    g.nloop = lo & 0x7FFF;
    for (u32 l = 0; l < g.nloop && i + 4 <= w.size(); ++l, i += 4) g.writes.push_back({w[i + 2], w[i] | (u64)w[i + 1] << 32});
    out.push_back(g);
  }
  return out;
}

constexpr u32 DISPLAY_BASE = 0x46, FLIP_BASE = 0x8C, FRAME_BASE = 0x70;

inline bool reset() {
  if (!zt::pxy_rig_reset()) return false;
  sRender.sRenderDisplayBase = DISPLAY_BASE;
  sRender.sRenderFlipBase = FLIP_BASE;
  sRender.sRenderFrameBase = FRAME_BASE;
  for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
  gsQueueCount = 0;
  gsQueueBeginHandler = nullptr;
  gsQueueSetAlphaFlags(0, 0);
  iRandSeed[0] = 0x12345678, iRandSeed[1] = 0;
  screen_effect_reset_for_tests();
  return true;
}

inline const u32 *mark() { return zglPacketGetCurrent()->pk.pos; }

// The GIF packets sent directly into the frame packet since `from`.
inline std::vector<Gif> sent_since(const u32 *from) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return gif_packets(zt::vif_chain_direct(from, p->pk.pos));
}

// All writes of the packets, in order.
inline Gif joined(const std::vector<Gif> &packets) {
  Gif all;
  for (const Gif &g : packets) {
    all.nloop += g.nloop;
    all.writes.insert(all.writes.end(), g.writes.begin(), g.writes.end());
  }
  return all;
}

// The screen point of an XYZ write (GS units back to pixels).
inline float px(u64 xyz) { return float(xyz & 0xFFFF) / 16.0f - 1792.0f; }
inline float py(u64 xyz) { return float((xyz >> 16) & 0xFFFF) / 16.0f - 1824.0f; }
inline u32 pz(u64 xyz) { return u32(xyz >> 32); }

inline ScreenEffectRecord record(u32 handler, std::initializer_list<std::pair<int, s32>> set) {
  ScreenEffectRecord r{};
  r.handler = handler;
  for (const auto &[word, value] : set) words(&r)[word] = value;
  return r;
}

}  // namespace fx_rig
