// VIF1: splits the channel-1 DMA stream into VIF commands and carries them
// out (UNPACK into VU1 data memory, MPG into code memory, VU1 starts, DIRECT
// to the GS). Runs on the device thread only.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"


constexpr u32 VIF_BUFFER_WORDS = 0x40000;  // the largest DIRECT: 65,536 quadwords

struct vif1_state {
  u32 CL = 1;  // cycle length, 0 meaning 256
  u32 WL = 1;  // write length, 0 meaning 256
  u32 MODE;    // 0 none, 1 offset, 2 difference
  u32 MASK;
  u32 ROW[4];
  u32 COL[4];
  u32 BASE;
  u32 OFST;
  u32 TOPS;
  u32 ITOP;
  u32 DBF;
  u32 MARK;
  u32 cont_addr;  // where MSCNT continues
  u32 pending;    // command whose data are being collected
  u32 need;       // data words it needs; 0: none pending
  u32 have;       // data words collected so far
};

struct vif_hist_entry {
  u32 code;
  u32 cl, wl, tops;
  u32 data0, data1;
  const void *data;
};

constexpr u32 VIF_HIST = 64;


// VIF1's registers by their short name (vif1.cpp names it with a
// using-declaration); namespace pc_vif1 keeps it off the program's global
// symbols.
namespace pc_vif1 {
extern vif1_state vif;
}
// For tests: the registers themselves.
vif1_state &vif1_state_for_tests(void);

extern "C" {
extern vif_hist_entry vif_hist[VIF_HIST];
extern u32 vif_hist_n;  // commands ever recorded; entry n at n % 64

// Feeds `count` words of the VIF1 stream.
void vif1_transfer(const u32 *words, u32 count);
// Executes one complete command; `data` null when it has none.
void vif_exec(u32 code, const u32 *data);
void vif_start_vu(u32 addr, int cont);
// Power-on state; from then on a packet the GIF cannot take dumps the history.
int vif1_reset(void);
// Logs the command history (the first two calls of a run).
void pc_vif_dump(const char *reason);
}

// Data words that `code` carries (the UNPACK size for the current cycle
// settings); sets *too_big for a filling UNPACK larger than the buffer.
u32 vif_data_words(u32 code, bool *too_big);
