// The VIF1 packet builder: game renderers write their DMA chains for VIF1 (and
// through it for the GS) in console memory with these calls. No checking, no
// allocation: words go to a caller-owned write position, and counts are
// patched into the tag and codes left open.
#pragma once
#include <cstddef>

#include "platform/console/ps2_tags.h"

// One record per packet being built.
struct Vif1Pk {
  u32 *pos;       // next word to write
  u32 *start;     // first word of the packet buffer (16-byte aligned)
  u32 *dma_tag;   // DMA tag whose QWC is still to be patched, or null
  u32 *vif_code;  // UNPACK/DIRECT/DIRECTHL code whose count is still open, or null
  u32 upk_size;   // low 16: source bits per counting group; high 16: vectors per group
  u32 *gif_tag;   // GIF tag whose NLOOP is still to be patched, or null
};
static_assert(sizeof(Vif1Pk) == 24);
static_assert(offsetof(Vif1Pk, pos) == 0);
static_assert(offsetof(Vif1Pk, start) == 4);
static_assert(offsetof(Vif1Pk, dma_tag) == 8);
static_assert(offsetof(Vif1Pk, vif_code) == 12);
static_assert(offsetof(Vif1Pk, upk_size) == 16);
static_assert(offsetof(Vif1Pk, gif_tag) == 20);

// A GS image-upload header: GIF tag, four A+D quadwords, image GIF tag.
struct alignas(16) GsLoadImage {
  u128 giftag0;
  u128 bitbltbuf;
  u128 trxpos;
  u128 trxreg;
  u128 trxdir;
  u128 giftag1;
};
static_assert(sizeof(GsLoadImage) == 96);
static_assert(offsetof(GsLoadImage, bitbltbuf) == 16);
static_assert(offsetof(GsLoadImage, giftag1) == 80);

constexpr u32 VIF1PK_IMAGE_PIECE_QWC = 0x7FFF;  // most quadwords one image GIF tag carries

extern "C" {
void sceVif1PkInit(Vif1Pk *pk, void *buf);
void sceVif1PkReset(Vif1Pk *pk);
u32 *sceVif1PkTerminate(Vif1Pk *pk);
u32 sceVif1PkSize(Vif1Pk *pk);
void sceVif1PkCnt(Vif1Pk *pk, u32 opt);
void sceVif1PkEnd(Vif1Pk *pk, u32 opt);
// A CALL tag to the chain at `addr` (its cached address: bits 29 and 30 of
// an uncached or accelerated view are cleared), opened as sceVif1PkCnt's.
void sceVif1PkCall(Vif1Pk *pk, const void *addr, u32 opt);
void sceVif1PkRef(Vif1Pk *pk, const void *data, u32 qwc, u32 vif0, u32 vif1, u32 opt);
void sceVif1PkOpenUpkCode(Vif1Pk *pk, u32 vuaddr, u32 cmd, u32 cl, u32 wl);
void sceVif1PkCloseUpkCode(Vif1Pk *pk);
Vif1Pk *sceVif1PkAlign(Vif1Pk *pk, int b, int p);
void sceVif1PkOpenDirectCode(Vif1Pk *pk, int irq);
u32 sceVif1PkCloseDirectCode(Vif1Pk *pk);
void sceVif1PkOpenDirectHLCode(Vif1Pk *pk, int irq);
u32 sceVif1PkCloseDirectHLCode(Vif1Pk *pk);
void sceVif1PkOpenGifTag(Vif1Pk *pk, u128 tag);
void sceVif1PkCloseGifTag(Vif1Pk *pk);
u32 *sceVif1PkReserve(Vif1Pk *pk, u32 n);
u32 *sceVif1PkAddCode(Vif1Pk *pk, u32 code);
void sceVif1PkAddDataN(Vif1Pk *pk, const void *src, int n);
void sceVif1PkAddUpkData128(Vif1Pk *pk, u128 v);
void sceVif1PkAddGsPacked(Vif1Pk *pk, u128 v);
void sceVif1PkAddGsData(Vif1Pk *pk, u64 v);
void sceVif1PkAddGsAD(Vif1Pk *pk, u32 reg, u64 data);
void sceVif1PkAddUpkData128N(Vif1Pk *pk, const void *src, int n);
void sceVif1PkAddDirectDataN(Vif1Pk *pk, const void *src, int n);
void sceVif1PkRefLoadImage(Vif1Pk *pk, u32 dbp, u32 dpsm, u32 dbw, const void *image, u32 qwc, u32 dsax,
                           u32 dsay, u32 rrw, u32 rrh);
// Returns 6 (quadwords filled), or 0 when the image needs more than 0x7FFF.
int sceGsSetDefLoadImage(GsLoadImage *lp, u32 dbp, u32 dbw, u32 psm, u32 dsax, u32 dsay, u32 rrw, u32 rrh);
}
