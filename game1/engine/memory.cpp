#include "game1/engine/memory.h"

#include "game1/engine/packet.h"
#include "game1/engine/thread.h"
#include "platform/console/dma.h"

// The program's variables (initialised data, then zeroed data), which stand
// where the console program's own variables lay in main memory.
extern "C" char __data_start[], _end[];

namespace {

constexpr uintptr_t EE_RAM_START = 0x00100000, EE_RAM_END = 0x02000000;

}  // namespace

bool zgl_game_memory(const void *p, u32 bytes) {
  uintptr_t a = (uintptr_t)p;
  if (a >= EE_RAM_START && a <= EE_RAM_END && bytes <= EE_RAM_END - a) return true;
  const uintptr_t w = zgl_pack_window.addr, wn = zgl_pack_window.len;
  if (a >= w && a <= w + wn && bytes <= w + wn - a) return pc_window_mapped((u32)a, bytes);
  uintptr_t lo = (uintptr_t)__data_start, hi = (uintptr_t)_end;
  return a >= lo && a <= hi && bytes <= hi - a;
}

// The destination may be memory a transfer is reading: DMA ends first.
static void dma_quiet() { pc_dma_quiesce(); }
ZglArxMemory zgl_arx_memory(void) { return {zgl_game_memory, (uintptr_t)WorkEnd, ZGL_PACKET_A, dma_quiet}; }
