// Stand-ins until the model renderer is built: each says so once.
#include "game2/render/pxy_flush.h"

#include "common/math/matrix_stack.h"
#include "game2/engine/render.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_batch.h"
#include "platform/console/log.h"

extern "C" {
ZglVector *zglDirectionFromAngles(ZglVector *out, const ZglVector *angles) {
  static const ZglVector ahead = {0.0f, 0.0f, 1.0f, 1.0f};
  const f32 x = angles->x, y = angles->y;
  zglMatrixStackUnit();
  zglMatrixStackRotY(y);
  zglMatrixStackRotX(x);  // acts first
  return zglMatrixStackMulVector(out, &ahead);
}

void zglRenderFrameBeginFlushEIrq(void) { PC_STUB("pxy", "zglRenderFrameBeginFlushEIrq"); }
void zglRenderFrameEndFlushEIrq(void) { PC_STUB("pxy", "zglRenderFrameEndFlushEIrq"); }
void pxyFlush(void) { PC_STUB("pxy", "pxyFlush"); }
void pxyBeginFrame(void) {
  // The direct entries refer to the packet heap of the frame just sent.
  pxyState.pxyEntryCount = 0;
  pxyState.pxyEntryGroupMask = 0;
  PC_STUB("pxy", "pxyBeginFrame");
}
void nmlModelConstruct(void) {
  pxy_construct_state();
  pxyEntryGroupHooks = pxyEntryGroupHook;
  // The circle-shadow texture and the frame-copy hook come with the flush.
  PC_STUB("pxy", "nmlModelConstruct");
}
}
