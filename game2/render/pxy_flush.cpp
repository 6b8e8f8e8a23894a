// Stand-ins until the model renderer is built: each says so once.
#include "game2/render/pxy_flush.h"

#include "platform/console/log.h"

extern "C" {
void zglRenderFrameBeginFlushEIrq(void) { PC_STUB("pxy", "zglRenderFrameBeginFlushEIrq"); }
void zglRenderFrameEndFlushEIrq(void) { PC_STUB("pxy", "zglRenderFrameEndFlushEIrq"); }
void pxyFlush(void) { PC_STUB("pxy", "pxyFlush"); }
void pxyBeginFrame(void) { PC_STUB("pxy", "pxyBeginFrame"); }
void nmlModelConstruct(void) { PC_STUB("pxy", "nmlModelConstruct"); }
}
