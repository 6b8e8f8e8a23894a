// The software rasteriser: its workers, the commands they execute, and the
// local-memory operations (uploads, copies, palette loads, pixel reads) that
// the rest of the GS emulation shares with it.
#pragma once
#include "platform/core/types.h"
#include "platform/gs/gs_ring.h"

// Thread body of worker `(int)arg`; never returns.
void *worker_main(void *arg);
// Runs one command in the calling thread's role (band 0 of 1 when the
// producer runs it itself).
void execute(const GsCommand *cmd);
// This thread's rows of a display read-out command (kind 7).
void readout_rows(const GsCommand *cmd);

// Per-worker statistics: time-stamp cycles idle, waiting for a dependency,
// at transfer barriers and in self-feedback draws, and the dependency waits.
struct GsWorkerStat {
  alignas(64) u64 idle;
  u64 dep_wait;
  u64 barrier;
  u64 feedback;
  u64 dep_waits;
};
static_assert(sizeof(GsWorkerStat) == 64);
extern GsWorkerStat gs_wstat[32];

// Word address of a PSMCT32 pixel; nibble address of a PSMT4 pixel.
u32 gs_addr32_ct(u32 bp, u32 bw, u32 x, u32 y);
u32 gs_addr4_t4(u32 bp, u32 bw, u32 x, u32 y);
// One pixel as a 32-bit value: whole words for the 32- and 24-bit formats,
// 16-bit colour widened to 8-bit channels, index formats as small integers.
u32 gs_read_pixel32(u32 bp, u32 bw, u32 psm, u32 x, u32 y);

// Host-to-local uploads: one pixel, or a piece of the data stream, at the
// cursor, which advances.
void trx_put(GsTrxCursor *cur, u32 value);
void trx_write(GsTrxCursor *cur, const void *bytes, u32 length);
// Local-to-local copy of a rectangle (raw register values).
void local_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg);
// Loads the calling thread's palette as TEX0.CLD asks; TEXCLUT comes from
// the draw state being executed.
void clut_load(u64 tex0);
