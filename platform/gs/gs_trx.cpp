// Image transfers as the register writes reach them. Uploads are written
// straight into GS memory once the workers are idle; local copies go to the
// workers as a barrier command. Read-outs are stand-ins still.
#include "platform/gs/gs_trx.h"

#include "platform/core/log.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"

namespace {

// The pending host-to-local transfer.
struct PendingTrx {
  int active;
  GsTrxCursor cursor;
  u64 received, expected;
};
PendingTrx ptrx;

inline u32 field(u64 v, int lo, int width) { return (u32)(v >> lo) & ((1u << width) - 1); }

void start_upload(void) {
  const u64 bb = gs.r_bitbltbuf, pos = gs.r_trxpos, reg = gs.r_trxreg;
  GsTrxCursor &c = ptrx.cursor;
  c = GsTrxCursor{};
  c.dbp = field(bb, 32, 14);
  c.dbw = field(bb, 48, 6);
  c.dpsm = field(bb, 56, 6);
  c.dsax = field(pos, 32, 11);
  c.dsay = field(pos, 48, 11);
  c.rrw = field(reg, 0, 12);
  c.rrh = field(reg, 32, 12);
  ptrx.received = 0;
  ptrx.expected = ((u64)c.rrw * c.rrh * gs_psm_bpp(c.dpsm) + 7) / 8;
  // The data is written as it arrives: nothing still queued may read or
  // write the memory it lands in.
  pc_stat_flush[0].fetch_add(1, std::memory_order_relaxed);
  gs_flush_workers();
  ptrx.active = 1;
}

void start_copy(void) {
  if (nworkers == 0) {
    local_copy(gs.r_bitbltbuf, gs.r_trxpos, gs.r_trxreg);
    return;
  }
  GsCommand *c = cmd_alloc();
  c->kind = GS_CMD_COPY;
  c->prim = 0;
  c->y0 = 0;
  c->y1 = 2047;
  c->wait_seq = 0;  // a barrier orders it
  cmd_set_payload64(c, 0, gs.r_bitbltbuf);
  cmd_set_payload64(c, 1, gs.r_trxpos);
  cmd_set_payload64(c, 2, gs.r_trxreg);
  cmd_submit();
}

}  // namespace

void trx_data(const void *bytes, u32 length) {
  if (!ptrx.active) return;
  trx_write(&ptrx.cursor, bytes, length);
  ptrx.received += length;
  if (ptrx.received >= ptrx.expected) ptrx.active = 0;
}

void trx_dir_write(void) {
  ptrx.active = 0;
  switch (gs.r_trxdir & 3) {
    case 0: start_upload(); break;
    case 2: start_copy(); break;
    default: break;  // local-to-host reads are served from gs_mem itself
  }
}

void gs_capture_now(u64, u64, u64) { PC_STUB("gs", "gs_capture_now"); }
