// The console's GS library as game code calls it: display settings written
// into the GS privileged window, drawing environments and images sent by GIF
// DMA, image downloads read from GS memory, the vertical-blank wait and the
// vertical-blank callback.
#pragma once
#include <cstddef>

#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

// The library's GS parameters.
struct GsGParam {
  s16 interlace;  // 1 interlaced
  s16 omode;      // 2 NTSC, 3 PAL
  s16 ffmode;     // 0 field, 1 frame
  s16 version;    // library level
};
static_assert(sizeof(GsGParam) == 8);

// A display environment: the values of five privileged registers.
struct GsDispEnv {
  u64 pmode, smode2, dispfb, display, bgcolor;
};
static_assert(sizeof(GsDispEnv) == 40);
static_assert(offsetof(GsDispEnv, display) == 24);

constexpr u32 GS_STORE_IMAGE_MARK = 0x53544F52;  // "ROTS" in memory

// An image download request.
struct GsStoreImage {
  u32 mark;
  u16 sbp, sbw, spsm, x, y, w, h;
};
static_assert(offsetof(GsStoreImage, sbp) == 4);
static_assert(offsetof(GsStoreImage, h) == 16);

typedef int (*pc_vsync_fn)(void);

extern "C" {
GsGParam *sceGsGetGParam(void);
int sceGsResetGraph(int mode, int inter, int omode, int ffmode);
void sceGsResetPath(void);
void sceGsSetDefDispEnv(GsDispEnv *env, int psm, int w, int h, int dx, int dy);
GsDispEnv *sceGsPutDispEnv(GsDispEnv *env);
int sceGsPutDrawEnv(const void *packet);
int sceGsSyncPath(int mode, u16 timeout);
int sceGsSyncV(int mode);
int sceGsSetDefStoreImage(GsStoreImage *sp, int sbp, int sbw, int spsm, int x, int y, int w, int h);
int sceGsExecLoadImage(const GsLoadImage *lp, const void *image);
int sceGsExecStoreImage(const GsStoreImage *sp, void *dest);
// Sets the game's vertical-blank callback (run on the device thread at
// every vertical blank); returns the previous one.
pc_vsync_fn sceGsSyncVCallback(pc_vsync_fn fn);
}
