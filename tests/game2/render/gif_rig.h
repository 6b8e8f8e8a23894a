// The screen effects in tests: a fresh frame packet with the four buffer
// bases set apart, the effect state zeroed, and what the packet told the GS
// since a mark read back as GIF data.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "game2/engine/render.h"
#include "game2/render/gif_state.h"
#include "platform/console/vif1_packet.h"
#include "support/gif_told.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace zt {

constexpr u32 RIG_FRAME = 0x70, RIG_TEXTURE = 0x1A0, RIG_DISPLAY = 0x46, RIG_FLIP = 0xA8;

inline bool gif_rig_reset() {
  if (!pxy_rig_reset()) return false;
  sRender.sRenderFrameBase = RIG_FRAME;
  sRender.sRenderTextureBase = RIG_TEXTURE;
  sRender.sRenderDisplayBase = RIG_DISPLAY;
  sRender.sRenderFlipBase = RIG_FLIP;
  memset(&gifStatus, 0, sizeof gifStatus);
  for (ZglRenderHook &h : sRender.renderHooks) h = nullptr;
  gifStateEffectHook = nullptr;
  gifStateDrawHookSuppressed = 0;
  gifStateReset();
  return true;
}

// The direct words the current packet carries from `mark` on.
inline std::vector<u32> gif_rig_words(const u32 *mark) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return vif_chain_direct(mark, p->pk.pos);
}

inline GifTold gif_rig_told(const u32 *mark) { return gif_told(gif_rig_words(mark)); }

// The GIF tags of a run of direct words: each tag's NLOOP and the quadwords
// it and its data take (PACKED only).
struct GifTagSpan {
  u32 nloop, nreg, prim, qwc;
  bool eop;
};
inline std::vector<GifTagSpan> gif_rig_tags(const std::vector<u32> &w) {
  std::vector<GifTagSpan> out;
  for (size_t i = 0; i + 4 <= w.size();) {
    const u64 lo = w[i] | (u64)w[i + 1] << 32;
    const u32 nloop = lo & 0x7FFF, nreg0 = (lo >> 60) & 15, nreg = nreg0 ? nreg0 : 16;
    const u32 qwc = 1 + nloop * nreg;
    out.push_back({nloop, nreg, (u32)(lo >> 47) & 0x7FF, qwc, ((lo >> 15) & 1) != 0});
    i += 4 * (size_t)qwc;
  }
  return out;
}

// The A+D value last written to `reg`, or ~0 when none.
inline u64 gif_rig_last(const GifTold &t, u32 reg) {
  const auto v = gif_writes(t, reg);
  return v.empty() ? ~0ull : v.back();
}

}  // namespace zt
