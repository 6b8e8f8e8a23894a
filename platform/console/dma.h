// The DMA controller's registers as game code sees them: memory in the
// mapped hardware window, polled by the device thread, which carries out the
// transfers the game starts (VIF1 and GIF chains, the GIF ring drain,
// scratchpad copies); and the waits the PC adds for them.
#pragma once
#include "platform/console/types.h"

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

// Whole 32-bit register accesses, shared with the game thread.
inline u32 dma_reg_read(u32 addr) { return __atomic_load_n((volatile u32 *)(uintptr_t)addr, __ATOMIC_ACQUIRE); }
inline void dma_reg_write(u32 addr, u32 v) { __atomic_store_n((volatile u32 *)(uintptr_t)addr, v, __ATOMIC_RELEASE); }

extern "C" {
// Waits until channels 1 and 2 are idle.
int pc_dma_quiesce(void);
// Tells the device a channel was just started: it polls the registers
// otherwise, and more slowly while none runs.
void pc_dma_kick(void);
}

// Waits until channel `chan` (0-9) has no transfer running, at most
// `wait_ms`; false when it is still running then.
bool pc_dma_wait_channel(int chan, long wait_ms);
// Waits, asleep until the device ends a transfer, until no channel of the
// mask `chans` (bit n: channel n) runs, at most `wait_ms`; false when one
// still runs then.
bool pc_dma_wait_idle(u32 chans, long wait_ms);
