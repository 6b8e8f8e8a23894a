// The ring of commands from the GIF-processing thread (the producer) to the
// software rasteriser workers, and the page bookkeeping that tells a command
// which earlier command it must wait for.
#pragma once
#include <atomic>
#include <cstring>

#include "platform/console/types.h"
#include "platform/gs/gs_mem.h"

struct GsVertex {
  f32 x, y;  // pixels relative to the context's XYOFFSET
  f64 z;     // the 32-bit Z without loss
  f32 r, g, b, a;
  f32 fog;
  f32 s, t, q;
  f32 u, v;  // texels
};
static_assert(sizeof(GsVertex) == 56);

// Indexes of a drawing context's registers, in `ctx` and in GsDrawState.
enum : int {
  GS_TEX0 = 0,
  GS_CLAMP,
  GS_TEX1,
  GS_XYOFFSET,
  GS_SCISSOR,
  GS_ALPHA,
  GS_TEST,
  GS_FBA,
  GS_FRAME,
  GS_ZBUF,
  GS_CTX_REGS
};

// The drawing state of one draw, decoded from the registers.
struct GsDrawState {
  u32 ctxt, tme, fge, abe, fst, iip;
  u64 *regs;  // the ten context registers below, in this same copy
  u64 ctx_regs[GS_CTX_REGS];
  u64 texa, fogcol, texclut;
  u32 colclamp, pabe;
  u32 fbp, fbw, fpsm, fbmsk;
  u32 zbp, zpsm, zmsk;
  u32 zte, ztst;
  u32 ate, atst, aref, afail;
  u32 date, datm;
  u32 alpha_a, alpha_b, alpha_c, alpha_d, alpha_fix;
  u32 tfx, tcc, tbp0, tbw, tpsm, csa;
  u32 ta0, ta1, aem;
  u32 tw, th;
  u32 minu, maxu, minv, maxv;
  u32 mmag, wms, wmt;
  f32 twf, thf;
  s32 scax0, scax1, scay0, scay1;
};

enum : s32 {
  GS_CMD_DRAW = 1,
  GS_CMD_CLUT = 2,
  GS_CMD_UPLOAD_BARRIER = 3,
  GS_CMD_COPY = 4,
  GS_CMD_UPLOAD = 5,
  GS_CMD_DRAW_FEEDBACK = 6,
  GS_CMD_READOUT = 7,
};

struct GsCommand {
  s32 kind;
  s32 prim;      // draws: primitive class; read-outs: their sequence number
  s32 y0, y1;    // rows touched
  u32 wait_seq;  // every worker must have finished this command first; 0 none
  // Upload pieces run once, by the first lane to reach them: 0 not yet,
  // 1 running, 2 done (atomically; the producer leaves it 0).
  mutable u32 once;
  u64 tex0;      // palette loads
  u32 payload[6];
  GsTrxCursor cursor;
  GsDrawState state;
  GsVertex v[3];
};

// The 64-bit payload values: index 0, 1 or 2 (words 0-1, 2-3, 4-5).
inline u64 cmd_payload64(const GsCommand *c, int i) {
  u64 v;
  memcpy(&v, &c->payload[i * 2], 8);
  return v;
}
inline void cmd_set_payload64(GsCommand *c, int i, u64 v) { memcpy(&c->payload[i * 2], &v, 8); }

constexpr u32 GS_RING_SIZE = 8192;
constexpr u32 GS_RING_MASK = GS_RING_SIZE - 1;
constexpr int GS_MAX_WORKERS = 14;

// The rows are dealt to lanes, band b to lane b % lanes, each with its own
// consumed position; a worker runs one lane at a time, any lane that is free,
// so a worker that gets less processor time than the others holds up only
// the lane it runs. A lane that must wait for the others is put aside with
// the position it waits for.
constexpr int GS_MAX_LANES = 32;
// Palettes the lanes share: a palette load's result is made once, by the
// first lane to reach it, in one of these snapshots, and the lanes use it
// until their next load (the producer picks one no lane uses any more, or
// none, and then each lane makes its own).
constexpr u32 GS_PAL_SNAPS = 1024;

struct GsRingPos {
  alignas(64) std::atomic<u32> pos;  // commands consumed by this lane
  std::atomic<u32> held;             // a worker runs the lane
  std::atomic<u32> need_on;          // before its next command every lane
  std::atomic<u32> need;             // must have reached `need`
};
static_assert(sizeof(GsRingPos) == 64);

// The software rasteriser registers how one command runs on the calling
// thread (the producer, when there are no workers) and its workers' thread
// body, before gs_init starts them.
struct GsRasteriser {
  void (*execute)(const GsCommand *cmd);
  void *(*worker)(void *arg);  // worker number (int)arg; never returns
};
void gs_set_rasteriser(const GsRasteriser *r);
// The registered rasteriser, or null.
const GsRasteriser *gs_rasteriser(void);
// Runs one command on the calling thread (nothing without a rasteriser).
void gs_execute(const GsCommand *cmd);

// Waits for every worker to finish what was published (frees the arena).
void gs_flush_workers(void);
// Layout key of a draw's write into a buffer.
u32 gs_layout_key(u32 fbw, u32 base_block, u32 psm);

// Consumer side, for the workers.
// Waits while ring_w equals p (spinning, then sleeping); returns ring_w.
u32 gs_ring_wait(u32 p);
void gs_ring_publish(int worker, u32 consumed);
// The lanes workers run: 0 without workers, 1 with one, twice the workers
// with more (at most GS_MAX_LANES).
int gs_lanes_for(int workers);

// Empties the ring and the page tables with every count at `start`. Only
// while no worker and no producer runs (start-up, tests).
void gs_ring_reset(u32 start);

// For tests, which stand in for the producer or for the workers: the
// producer's calls, the commands published, the ring's GS_RING_SIZE commands,
// a worker's consumed position and the last writer of a page.
GsCommand *gs_cmd_alloc_for_tests(void);
void gs_cmd_submit_for_tests(void);
void gs_wake_workers_for_tests(void);
u32 gs_dep_write_for_tests(u32 a, int first, int last, u32 key, u32 slot);
u32 gs_dep_read_for_tests(int first, int last, u32 slot);
bool gs_seq_live_for_tests(u32 x, u32 slot);
void gs_wait_all_for_tests(u32 seq);
u32 gs_ring_written_for_tests(void);
GsCommand *gs_ring_for_tests(void);
u32 gs_ring_consumed_for_tests(int worker);
u32 gs_page_writer_for_tests(int page);
// The palette snapshot a load in ring slot `slot` gets (payload[0], [1]).
void gs_clut_snapshot_for_tests(GsCommand *c, u32 slot);
