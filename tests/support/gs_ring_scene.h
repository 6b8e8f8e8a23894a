// Commands put on the worker ring directly (upload pieces with page
// dependencies and as barriers, a display read-out), for the kinds the GS
// front end does not produce itself yet. Header only, for the probe too.
#pragma once
#include <cstdlib>
#include <cstring>

#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"

namespace zt {

// Publishes a filled command, or runs it here without workers.
inline void ring_run(GsCommand *c) {
  if (gs_workers() > 0)
    gs_cmd_submit_for_tests();
  else
    soft_execute(c);
}

inline void ring_upload(int kind, u8 *arena_base, u64 pos, u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h,
                        const u8 *data, u32 n) {
  memcpy(arena_base + pos, data, n);
  GsCommand *c = gs_cmd_alloc_for_tests();
  u32 slot = gs_ring_written_for_tests();
  memset(c, 0, sizeof *c);
  c->kind = kind;
  c->y0 = 0;
  c->y1 = 2047;
  c->cursor.dbp = dbp;
  c->cursor.dbw = dbw;
  c->cursor.dpsm = dpsm;
  c->cursor.dsax = x;
  c->cursor.dsay = y;
  c->cursor.rrw = w;
  c->cursor.rrh = h;
  cmd_set_payload64(c, 0, pos);
  c->payload[2] = n;
  if (kind == GS_CMD_UPLOAD) {
    int first, last;
    gs_page_rows(dbp, dbw, dpsm, (int)y, (int)(y + h - 1), &first, &last);
    c->wait_seq = gs_dep_write_for_tests(0, first, last, 0, slot);
  }
  ring_run(c);
}

// Uploads into the mixed scene's frame and textures (one piece of each
// kind, 4-bit and 32-bit), then a read-out of a 256 x 224 picture of the
// frame into slot 0. The caller waits for the workers before looking.
inline void add_ring_commands(u8 *arena_base) {
  static u8 t4[64 * 32 / 2], ct[48 * 20 * 4];
  for (u32 i = 0; i < sizeof t4; ++i) t4[i] = (u8)(i * 29 + 3);
  for (u32 i = 0; i < sizeof ct; ++i) ct[i] = (u8)(i * 7 + (i >> 5));
  ring_upload(GS_CMD_UPLOAD, arena_base, 0, 0, 4, PSMT4, 8, 40, 64, 32, t4, sizeof t4);
  ring_upload(GS_CMD_UPLOAD_BARRIER, arena_base, 4096, 0, 4, PSMCT32, 100, 150, 48, 20, ct, sizeof ct);
  ring_upload(GS_CMD_UPLOAD, arena_base, 16384, 0x2800, 1, PSMT8, 0, 0, 48, 20, ct, 48 * 20);
  if (!gs_ro.ro_buf[0]) gs_ro.ro_buf[0] = (u32 *)calloc(GS_READOUT_DIM * GS_READOUT_DIM, 4);
  GsCommand *c = gs_cmd_alloc_for_tests();
  u32 slot = gs_ring_written_for_tests();
  memset(c, 0, sizeof *c);
  c->kind = GS_CMD_READOUT;
  c->prim = 1;  // its sequence number
  c->y1 = 2047;
  cmd_set_payload64(c, 0, 0ull << 8 | 4ull << 22 | 0ull << 28);
  cmd_set_payload64(c, 1, 256 | 224ull << 16);
  cmd_set_payload64(c, 2, 0);
  int first, last;
  gs_page_rows(0, 4, PSMCT32, 0, 223, &first, &last);
  c->wait_seq = gs_dep_read_for_tests(first, last, slot);
  gs_ro.ro_busy[0] = 1;
  ring_run(c);
}

}  // namespace zt
