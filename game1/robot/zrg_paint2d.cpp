#include "game1/robot/zrg_paint2d.h"

#include "platform/console/services.h"

namespace {
struct ZrgPaint2DStandIn {
  int flushes;
};
PC_OVL_BSS(12) ZrgPaint2DStandIn s_paint;
}  // namespace

void *InstanceOfZrgPaint2D(void) { return &s_paint; }
void ZrgPaint2DFlush(void *pPaint) {
  (void)pPaint;
  PC_STUB("robot", "ZrgPaint2DFlush");
  ++s_paint.flushes;
}
