// Display read-outs executed by the workers' lanes, each filling the rows
// of its bands; the last one to finish publishes the picture.
#include "platform/gs/gs_internal.h"
#include "platform/gs/gs_readout.h"

#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"
#include "platform/gs/soft/soft_internal.h"

void soft_readout_rows(const GsCommand *c) {
  const u64 src = cmd_payload64(c, 0), size = cmd_payload64(c, 1);
  const int slot = (int)(cmd_payload64(c, 2) & (GS_READOUT_SLOTS - 1));
  const u32 bp = (u32)(src >> 8) & 0x3FFF, bw = (u32)(src >> 22) & 0x3F, psm = (u32)(src >> 28) & 0x3F;
  const u32 xo = (u32)(src >> 34) & 0x7FF, yo = (u32)(src >> 45) & 0x7FF;
  // The capture code keeps sizes within the buffer; a bad command cannot
  // write past it.
  u32 w = (u32)size & 0xFFFF;
  s32 h = (s32)(u32)(size >> 16);
  if (w > GS_READOUT_DIM) w = GS_READOUT_DIM;
  if (h > (s32)GS_READOUT_DIM) h = GS_READOUT_DIM;
  u32 *out = gs_ro.ro_buf[slot];
  if (out && h >= 1) {
    const bool whole = psm == PSMCT32 || psm == PSMCT24;
    for (u32 i = yo; i < yo + (u32)h; ++i) {
      if (soft_own_mode == 0 && !soft_own_row((int)i)) continue;
      u32 *row = out + (i - yo) * w;
      for (u32 j = xo; j < xo + w; ++j) {
        u32 v = whole ? gs_words(gs_mem)[gs_addr32_ct(bp, bw, j, i)] : gs_read_pixel32(bp, bw, psm, j, i);
        row[j - xo] = v | 0xFF000000u;
      }
    }
  }
  const u32 all = pc_gs::front.nlanes > 0 ? (u32)pc_gs::front.nlanes : 1;
  if (gs_ro.ro_done[slot].fetch_add(1, std::memory_order_acq_rel) + 1 == all) {
    gs_ro.ro_done[slot].store(0, std::memory_order_relaxed);  // ready for the slot's next use
    gs_readout_publish(slot, (u32)c->prim);
  }
}
