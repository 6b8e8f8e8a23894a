// The DMA controller: the device thread polls the channel registers in the
// hardware window (platform/console/dma.h) and carries out the transfers the
// game starts (VIF1 and GIF chains, the GIF ring drain, scratchpad copies).
#pragma once
#include "platform/console/dma.h"
#include "platform/console/ps2_tags.h"
#include "platform/core/types.h"
#include "platform/gs/gs_priv.h"

struct dma1_record {
  u32 tag_addr;
  u32 w0, w1;
  u32 chain_start;
  u64 vif_words;
  u32 tte;
};

// The controller's tables and the chain walk by their short names;
// namespace pc_dma keeps them off the program's global symbols.
namespace pc_dma {
// Channel base addresses by channel number.
extern const u32 chan_base[10];
// The last 32 channel-1 tags, for the report of an impossible VIF command.
extern dma1_record dma1_hist[32];
extern u32 dma1_n;
void walk_chain(int chan, u32 tadr, int tte);
}  // namespace pc_dma
using pc_dma::chan_base;
using pc_dma::dma1_hist;
using pc_dma::dma1_n;
using pc_dma::walk_chain;

extern "C" {
// One pass over all channels.
void dmac_poll(void);
void pc_gs_dma(int chan, u32 chcr, u32 madr, u32 qwc, u32 tadr);
void pc_gs_mfifo(u32 ring, u32 size, u32 tadr, u32 end);
// Host address of console address `a` as DMA sees it (the unmapped first
// megabyte reads as zeros).
const void *dma_ptr(u32 a);
// Starts a normal GIF transfer as the game would. Waits up to 6 s for a
// transfer still running; if it is still running then, the new request is
// dropped (and logged) and -1 returned. 0: started.
int gif_dma_normal(u32 addr, u32 qwc);
void pc_dma_bad_vif(u32 code);
}
