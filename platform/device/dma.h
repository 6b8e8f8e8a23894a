// The DMA controller: the device thread polls the channel registers in the
// hardware window (platform/console/dma.h) and carries out the transfers the
// game starts (VIF1 and GIF chains, the GIF ring drain, scratchpad copies).
#pragma once
#include "platform/console/dma.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"
#include "platform/gs/gs_priv.h"

struct dma1_record {
  u32 tag_addr;
  u32 w0, w1;
  u32 chain_start;
  u64 vif_words;
  u32 tte;
};

// Channel base addresses by channel number.
constexpr u32 DMA_CHAN_BASE[10] = {
    0x10008000,  // VIF0
    0x10009000,  // VIF1
    0x1000A000,  // GIF
    0x1000B000,  // from IPU
    0x1000B400,  // to IPU
    0x1000C000,  // SIF0
    0x1000C400,  // SIF1
    0x1000C800,  // SIF2
    0x1000D000,  // from scratchpad
    0x1000D400,  // to scratchpad
};

// The controller's history and the chain walk by their short names (dma.cpp
// names them with a using-directive); namespace pc_dma keeps them off the
// program's global symbols.
namespace pc_dma {
// The last 32 channel-1 tags, for the report of an impossible VIF command.
extern dma1_record dma1_hist[32];
extern u32 dma1_n;
void walk_chain(int chan, u32 tadr, int tte);
}  // namespace pc_dma

// For tests: the channel-1 tags recorded (entry n at n % 32) and their
// count, and a walk of a chain from tadr as a channel start makes it.
const dma1_record *dma_ch1_history_for_tests(void);
u32 dma_ch1_count_for_tests(void);
void dma_walk_chain_for_tests(int chan, u32 tadr, int tte);
// The waits asleep on a transfer's end now, and every look any wait has made at
// the registers (one on entry, one per wake-up or slice).
u32 dma_waiters_for_tests(void);
u32 dma_wait_looks_for_tests(void);
// For tests: called on the polling thread each time a channel's transfer
// ends, after the waits were woken (null: none).
void dma_set_end_hook_for_tests(void (*hook)(int chan));
// The controller's own state as before start-up (no end hook, no channel-1
// history, the reports' counts); its registers are console memory.
void dma_reset(void);

// The channels whose transfers run now (bit n: channel n), read so that a
// channel the game started after another is never seen without that other.
u32 dmac_running(void);
// A point in the stream of transfers: those running then, and how far each
// channel had been served. dmac_still_before gives the mark's channels whose
// transfer of then has not been served yet (DMA thread).
struct DmaMark {
  u32 running;
  u32 served[10];
};
DmaMark dmac_mark(void);
u32 dmac_still_before(const DmaMark &m);
// One pass over the channels of the mask `chans` still running, in the
// controller's order, each transfer carried out whole; the transfers ended
// (a ring drain, which keeps its channel busy, is none).
u32 dmac_serve(u32 chans);

extern "C" {
// One pass over the channels running as it begins (dmac_serve of
// dmac_running); a channel started during the pass waits for the next.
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
