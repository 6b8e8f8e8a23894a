#include "common/engine/dma.h"

#include <cstring>

#include "platform/console/dma.h"
#include "platform/console/gs_lib.h"
#include "platform/console/log.h"
#include "platform/console/ps2_tags.h"

namespace {

// Channels 0-2: VIF0, VIF1, GIF.
sDmaChannel *const channels[3] = {
    (sDmaChannel *)(uintptr_t)0x10008000u,
    (sDmaChannel *)(uintptr_t)0x10009000u,
    (sDmaChannel *)(uintptr_t)0x1000A000u,
};
sDmaChannel *const from_spr = (sDmaChannel *)(uintptr_t)0x1000D000u;
constexpr int FROM_SPR = 8;
constexpr u32 FROM_SPR_SADR = 0x1000D080u;
constexpr u32 DMA_CTRL = 0x1000E000u, DMA_STAT = 0x1000E010u, DMA_RBSR = 0x1000E040u, DMA_RBOR = 0x1000E050u;
constexpr u32 CTRL_MFD = 3u << 2;  // ring drain: 3 = to the GIF

// CHCR values: from memory, tag transfer, start; normal or source chain.
constexpr u32 CHCR_NORMAL = 0x141, CHCR_CHAIN = 0x145, CHCR_START = 0x100;
// The ring waits give way a vertical blank at a time, for at most 6 s.
constexpr int RING_WAIT_BLANKS = 360;

struct DmaState {
  long wait_ms = 6000;  // a kick's wait for its channel
};
DmaState s;

u32 reg_read(const u32 *r) { return __atomic_load_n(r, __ATOMIC_ACQUIRE); }
void reg_write(u32 *r, u32 v) { __atomic_store_n(r, v, __ATOMIC_RELEASE); }
u32 *reg(u32 addr) { return (u32 *)(uintptr_t)addr; }

bool wait_idle(int chan, u32 what_addr, u32 qwc) {
  if (pc_dma_wait_channel(chan, s.wait_ms)) return true;
  pc_log("zgl: DMA channel %d still busy after %ld ms: transfer of %u quadwords at 0x%08x dropped", chan, s.wait_ms,
         qwc, what_addr);
  return false;
}

// The ring's bytes in use: from the drain position up to the fill position.
u32 ring_used(void) {
  u32 mask = reg_read(reg(DMA_RBSR));
  return (reg_read(&from_spr->madr) - reg_read(&channels[2]->tadr)) & mask;
}

u32 *put_tag(u32 *p, u32 id, u32 qwc, u32 addr) {
  p[0] = dma_tag_w0(id, qwc);
  p[1] = addr;
  p[2] = 0;
  p[3] = 0;
  return p + 4;
}

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

}  // namespace

void zgl_dma_wait_for_tests(long ms) { s.wait_ms = ms > 0 ? ms : 6000; }

bool zgl_dma_wait_channel(int channel) { return pc_dma_wait_channel(channel, s.wait_ms); }

u32 zgl_dma_addr(const void *addr) {
  u32 a = addr_of(addr);
  if ((a >> 16) == 0x7000) return (a & 0x3FFF) | 0x80000000u;
  return a;
}

extern "C" {

sDmaChannel *zglDmaDirectNormal(u32 channel, const void *addr, u32 qwc) {
  if (channel > 2) return nullptr;
  sDmaChannel *c = channels[channel];
  if (!wait_idle((int)channel, addr_of(addr), qwc)) return nullptr;
  reg_write(&c->qwc, qwc);
  reg_write(&c->madr, zgl_dma_addr(addr));
  // The console clears a D_STAT bit by writing 1 to it; here it is plain memory.
  __atomic_fetch_and(reg(DMA_STAT), ~(1u << channel), __ATOMIC_ACQ_REL);
  reg_write(&c->chcr, CHCR_NORMAL);
  pc_dma_kick();
  return c;
}

void zglDmaDirectSrcChain(u32 channel, const void *addr) {
  if (channel > 2) return;
  sDmaChannel *c = channels[channel];
  if (!wait_idle((int)channel, addr_of(addr), 0)) return;
  reg_write(&c->qwc, 0);
  reg_write(&c->tadr, zgl_dma_addr(addr));
  __atomic_fetch_and(reg(DMA_STAT), ~(1u << channel), __ATOMIC_ACQ_REL);
  reg_write(&c->chcr, CHCR_CHAIN);
  pc_dma_kick();
}

void zglDmaBufferReset(sDmaBuffer *b, void *start) { b->start = b->pos = (u32 *)start; }

void zglDmaBufferCnt(sDmaBuffer *b, const void *src, u32 n) {
  b->pos = put_tag(b->pos, DMA_ID_CNT, n, 0);
  memcpy(b->pos, src, (size_t)n * 16);
  b->pos += 4 * n;
}

void zglDmaBufferRef(sDmaBuffer *b, const void *addr, u32 n) {
  b->pos = put_tag(b->pos, DMA_ID_REF, n, addr_of(addr) & DMA_TAG_ADDR_MASK);
}

void zglDmaBufferCall(sDmaBuffer *b, const void *addr) {
  b->pos = put_tag(b->pos, DMA_ID_CALL, 0, addr_of(addr) & DMA_TAG_ADDR_MASK);
}

void zglDmaBufferRequest(sDmaBuffer *b, u32 channel) {
  b->pos = put_tag(b->pos, DMA_ID_END, 0, 0);
  zglDmaDirectSrcChain(channel, b->start);
  b->pos = b->start;
}

void zglDmaMFIFOSetup(void *base, u32 size, u32 channel) {
  u32 *ctrl = reg(DMA_CTRL);
  reg_write(ctrl, (reg_read(ctrl) & ~CTRL_MFD) | CTRL_MFD);
  reg_write(reg(DMA_RBOR), addr_of(base));
  reg_write(reg(DMA_RBSR), size - 16);
  // The scratchpad copies fill the ring from its start.
  reg_write(&from_spr->madr, addr_of(base));
  zglDmaDirectSrcChain(channel, base);
}

s32 zglDmaMFIFOKick(const void *spr, u32 qwc) {
  const u32 size = reg_read(reg(DMA_RBSR)) + 16;
  if (!wait_idle(FROM_SPR, addr_of(spr), qwc)) return (s32)(size - ring_used());
  u32 free_bytes = size - ring_used();
  // The drain frees space as the device thread passes the ring to the GS.
  for (int i = 0; i < RING_WAIT_BLANKS && free_bytes <= 16 * qwc; ++i) {
    sceGsSyncV(0);
    free_bytes = size - ring_used();
  }
  if (free_bytes <= 16 * qwc) {
    pc_log("zgl: GIF ring full (%u bytes free): %u quadwords from the scratchpad dropped", free_bytes, qwc);
    return (s32)free_bytes;
  }
  reg_write(reg(FROM_SPR_SADR), addr_of(spr) & 0x3FF0);
  reg_write(&from_spr->qwc, qwc);
  reg_write(&from_spr->chcr, CHCR_START);
  pc_dma_kick();
  return (s32)free_bytes;
}

void zglDmaMFIFOLeave(void) {
  wait_idle(FROM_SPR, 0, 0);
  for (int i = 0; i < RING_WAIT_BLANKS && ring_used() != 0; ++i) sceGsSyncV(0);
  // The drain channel never finishes by itself: stop it before the ring
  // mode goes, or its registers would read as a chain to walk.
  __atomic_fetch_and(&channels[2]->chcr, ~CHCR_START, __ATOMIC_ACQ_REL);
  u32 *ctrl = reg(DMA_CTRL);
  reg_write(ctrl, reg_read(ctrl) & ~CTRL_MFD);
}

void zglDmaInitial(void) {}

}  // extern "C"
