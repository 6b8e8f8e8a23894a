// The DMA controller: the device thread polls the channel registers in the
// hardware window and carries out the transfers the game starts (VIF1 and
// GIF chains, the GIF ring drain, scratchpad copies).
#pragma once
#include "platform/core/types.h"
#include "platform/device/ps2_tags.h"
#include "platform/gs/gs_priv.h"

// Channel registers (offsets from a channel's CHCR).
constexpr u32 DMA_MADR = 0x10, DMA_QWC = 0x20, DMA_TADR = 0x30, DMA_SADR = 0x80;

enum : u32 {
  DMA_VIF1_CHCR = 0x10009000,
  DMA_GIF_CHCR = 0x1000A000,
  DMA_FROM_SPR_CHCR = 0x1000D000,
  D_CTRL = 0x1000E000,  // bits 2-3: ring drain mode (3: to the GIF channel)
  D_STAT = 0x1000E010,  // bit n: channel n finished
  D_RBSR = 0x1000E040,  // ring size mask
  D_RBOR = 0x1000E050,  // ring start
};

// CHCR bits.
enum : u32 {
  CHCR_DIR = 1u << 0,
  CHCR_MODE_SHIFT = 2,  // bits 2-3: 0 normal, 1 chain, 2 interleave
  CHCR_TTE = 1u << 6,
  CHCR_STR = 1u << 8,
};

constexpr u32 DMA_ADDR_SPR = 1u << 31;  // an ADDR into scratchpad


struct dma1_record {
  u32 tag_addr;
  u32 w0, w1;
  u32 chain_start;
  u64 vif_words;
  u32 tte;
};

// Whole 32-bit register accesses, shared with the game thread.
inline u32 dma_reg_read(u32 addr) { return __atomic_load_n((volatile u32 *)(uintptr_t)addr, __ATOMIC_ACQUIRE); }
inline void dma_reg_write(u32 addr, u32 v) { __atomic_store_n((volatile u32 *)(uintptr_t)addr, v, __ATOMIC_RELEASE); }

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
// Waits until channels 1 and 2 are idle.
int pc_dma_quiesce(void);
}

// Waits until channel `chan` (0-9) has no transfer running, at most
// `wait_ms`; false when it is still running then.
bool pc_dma_wait_channel(int chan, long wait_ms);
