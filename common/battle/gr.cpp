// Nothing here keeps state across frames but the bound's note.
#include "common/battle/gr.h"

#include <cstdint>

#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

struct GrState {
  GrPacketBinding binding{};
  u32 toldFrame = 0xFFFFFFFFu;
  u32 dropped = 0;
};
GrState gs;

u32 frame_now() { return gs.binding.frame ? gs.binding.frame() : 0; }

inline void put_q(sGrGp *gp, u64 lo, u64 hi) { gp->p[gp->n++] = u128{lo, hi}; }

}  // namespace

void grPacketBind(const GrPacketBinding &binding) { gs.binding = binding; }

bool grGpRoom(const sGrGp *gp, u32 qwc) {
  if (gp->n + qwc <= GR_GP_QWC) return true;
  ++gs.dropped;
  const u32 now = frame_now();
  if (gs.toldFrame != now) {
    gs.toldFrame = now;
    pc_log("battle: 2D packet full at %u of %u quadwords: primitives dropped this frame", gp->n, GR_GP_QWC);
  }
  return false;
}

u32 gr_dropped_for_tests(void) { return gs.dropped; }

extern "C" {

void grGpInit(sGrGp *gp) {
  gp->p = (u128 *)(uintptr_t)GR_SCRATCHPAD;
  gp->n = 0;
}

void grGsRegSet(sGrGp *gp, u32 reg, u64 value) {
  if (!grGpRoom(gp, 2)) return;
  put_q(gp, gif_tag_lo(1, true, GIF_FLG_PACKED, 1), GIF_REG_AD);
  put_q(gp, value, reg);
}

void grPacketSend(sGrGp *gp) {
  if (!gp || !gp->n || !gs.binding.send) return;
  gs.binding.send(gp->p, gp->n);
}

}  // extern "C"
