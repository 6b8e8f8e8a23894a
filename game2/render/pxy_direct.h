// The direct GS register queue sent straight to the GS as a VIF DIRECT
// transfer (now, or deferred to the renderer's direct-send list), and the
// fixed frame operations the renderer's passes build from the queue: the
// screen clear, depth and work-frame copies, frame-alpha operations, the
// softening of the shadow texture, the circle shadow quad and its upload,
// textured rectangles and the packet statistics.
#pragma once
#include "game2/render/pxy.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Flags of nmlPacketAddScreenClear.
enum : u32 {
  PXY_CLEAR_ALPHA = 0x1,
  PXY_CLEAR_COLOUR = 0x2,
  PXY_CLEAR_BLACK = 0x4,
  PXY_CLEAR_DEPTH = 0x8,
};

// A rectangle {x0, y0, x1, y1}.
struct PxyRect {
  f32 x0, y0, x1, y1;
};

// The circle shadow's image (DIRECT header, IMAGE tag, 64 x 64 indexes)
// and palette block (DIRECT header, IMAGE tag, 256 entries).
constexpr u32 PXY_CIRCLE_IMAGE_QWC = 258, PXY_CIRCLE_CLUT_QWC = 66;

extern "C" {
// Closes the queue as DIRECT and refers to it from the frame packet;
// returns its size in bytes (0: no queue, or no room for the reference).
u32 zglDirectQueueSubmitRef(void);
// Closes the queue as DIRECT and hands it to the direct-send list with
// key | 1; returns its size in bytes.
u32 zglDirectQueueDefer(s32 order, u32 key);
void zglDirectQueueSetRefOffset(u32 code);
void zglDirectQueuePushCopy(const void *quadword);
// A queue of the A+D rows 1 to n - 1 of the block, through the wide exit.
void zglDirectQueueAppendFlushWide(const u128 *entries, s32 n);

void nmlPacketAddScreenClear(u32 frameBase, u32 flags);
void zglCopyZBufferToRenderFrame(void);
void zglCopyRenderFrameToZBuffer(void);
void pxyClearFrameAlphaMsb(u32 mask, u32 frameBase);
void pxyFillFrameAlpha80(u32 mask, u32 frameBase);
void pxyFillFrameAlphaMsbStrip(void);
void pxyModulateFrameByAlpha(void);
void pxyClearDepthByFrameAlpha(u32 mask, u32 frameBase);
void pxySoftenShadow(u32 frameBase, const PxyDrawRecord *record);
// 0 when no camera is selected, else 1.
s32 nmlPacketMakeCircleTexture(const PxyDrawRecord *record);
void nmlPacketSendCircleTexture(const u128 *image, const u128 *clut);
void pxyDrawTextureRect(u32 textureBase, const PxyRect *src, u32 frameBase, const PxyRect *dst);
void pxyDrawTextureFullscreen(u32 textureBase, u32 frameBase);

void pxyResetSubmitCount(void);
s32 pxyGetSubmitCount(void);
f32 zglPacketQueuedPercent(void);
f32 zglPacketBufferUsedPercent(void);
}

// FRAME of a base with the screen's width and format and a write mask
// (1 bits are kept).
u64 pxy_frame(u32 base, u32 mask);

// Until the renderer's direct-send list exists, deferred queues are
// recorded here, as its entry would hold them.
struct PxyDeferredQueue {
  u32 code;
  const u128 *data;
  u32 quadwords;
  s32 order;
  u32 refOffset;
};
constexpr u32 PXY_DEFERRED_MAX = 64;
u32 pxy_deferred_count(void);
const PxyDeferredQueue *pxy_deferred(u32 i);
void pxy_deferred_clear(void);
