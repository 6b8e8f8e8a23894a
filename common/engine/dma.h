// The engine's DMA kicks: normal and source-chain starts on channels 0-2,
// a small chain builder, and the (unused) GIF ring calls.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// A channel's registers as the DMA controller lays them out.
struct sDmaChannel {
  u32 chcr;
  u32 pad0[3];
  u32 madr;
  u32 pad1[3];
  u32 qwc;
  u32 pad2[3];
  u32 tadr;
  u32 pad3[3];
};
static_assert(offsetof(sDmaChannel, madr) == 0x10);
static_assert(offsetof(sDmaChannel, qwc) == 0x20);
static_assert(offsetof(sDmaChannel, tadr) == 0x30);

// The two-word chain record of the zglDmaBuffer calls.
struct sDmaBuffer {
  u32 *start;
  u32 *pos;
};
static_assert(sizeof(sDmaBuffer) == 8);

extern "C" {
// Waits for the channel, then starts a normal transfer of `qwc` quadwords.
// The channel's registers, or null for a channel above 2 or when the channel
// stayed busy (the transfer is then dropped and logged).
sDmaChannel *zglDmaDirectNormal(u32 channel, const void *addr, u32 qwc);
// The same as a source chain from the tag at `addr`.
void zglDmaDirectSrcChain(u32 channel, const void *addr);

void zglDmaBufferReset(sDmaBuffer *b, void *start);
void zglDmaBufferCnt(sDmaBuffer *b, const void *src, u32 n);
void zglDmaBufferRef(sDmaBuffer *b, const void *addr, u32 n);
void zglDmaBufferCall(sDmaBuffer *b, const void *addr);
// Ends the chain, kicks it on `channel` and rewinds the record.
void zglDmaBufferRequest(sDmaBuffer *b, u32 channel);

// The GIF as the drain of a ring in main memory fed from the scratchpad.
void zglDmaMFIFOSetup(void *base, u32 size, u32 channel);
// Free ring bytes seen before the copy of `qwc` quadwords from the scratchpad
// started; the copy is dropped (and logged) when the ring stays too full.
s32 zglDmaMFIFOKick(const void *spr, u32 qwc);
void zglDmaMFIFOLeave(void);

void zglDmaInitial(void);
}

// How long a kick waits for its channel before the transfer is dropped
// (6 s, as the platform's GIF start waits); tests shorten it.
void zgl_dma_wait_for_tests(long ms);
// Waits as long as a kick would for `channel` to end its transfer; false
// when it is still running then.
bool zgl_dma_wait_channel(int channel);
// The address a DMA register takes for `addr` (scratchpad addresses carry
// bit 31 and their offset in the scratchpad).
u32 zgl_dma_addr(const void *addr);
