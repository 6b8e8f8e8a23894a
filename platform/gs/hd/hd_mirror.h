// The CPU mirror of GS memory in OpenGL mode: which upload last wrote each
// 256-byte block (or that something the mirror does not reproduce did),
// uploads hashed as their data streams in, and the mirror thread that
// replays uploads and clean copies into gs_mem off the GIF thread.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_mem.h"

constexpr u32 HD_BLOCKS = 16384;
constexpr u32 HD_DIRTY = 0x80000000u;
constexpr u32 HD_RING_BYTES = 16u << 20;
constexpr u32 HD_MIRROR_OPS = 4096;
constexpr u64 HD_DIRECT_BYTES = 4u << 20;  // larger uploads go straight into gs_mem, unhashed
constexpr u64 HD_GOLDEN = 0x9E3779B97F4A7C15ull;
constexpr int HD_LOG = 1024, HD_RECENT = 64, HD_SIGS = 4096, HD_SEEN = 1024;

struct HdLogEntry {
  u32 serial, first, last;
};
struct HdRecentUpload {
  u32 dbp, dbw, dpsm, right, bottom;  // right = DSAX + RRW, bottom = DSAY + RRH
};

// Allocates the ring and starts the mirror thread (once); false when
// either cannot be had.
bool hd_mirror_start(void);
// Every table back to its start: blocks 0, serial 1 (waits for the mirror).
void hd_mirror_reset(void);
// Called before each write the block table records (GIF thread): the
// palette model applies its queued loads while the blocks they read still
// hold what was loaded. Registered by the palette model at its start-up.
void hd_mirror_before_write(void (*hook)(void));

// ---- Front-end hooks (GIF thread).
// A host-to-local upload starts: its cursor and its expected bytes.
void hd_trx_start(const GsTrxCursor *cur, u64 expected);
void hd_trx_data(const void *bytes, u32 length);
// Completes the upload being hashed, also when it was cut short.
void hd_trx_finish(void);
// A local-to-local copy (raw register values).
void hd_copy(u64 bitbltbuf, u64 trxpos, u64 trxreg);
// A render target over pages first..last is claimed for drawing; `mark`
// is the target's own mark word.
void hd_target_mark(int first_page, int last_page, u32 *mark);

// ---- The block table.
u32 hd_blk_of(u32 bp, u32 bw, u32 psm, u32 x, u32 y);
// Block size of a format in pixels.
void hd_block_dims(u32 psm, u32 *w, u32 *h);
// Records a write of a rectangle under a new serial; flag 0 or HD_DIRTY.
void hd_write_rect(u32 dbp, u32 dbw, u32 psm, int x, int y, int w, int h, u32 flag);
// value != 0: stores it into every block of [x0, x1) x [y0, y1); value 0:
// 1 when some block is dirty or newer than limit. Reports the smallest and
// largest block.
int hd_rect_blocks(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1, u32 value, u32 limit, u32 *bmin,
                   u32 *bmax);
// The signature of the single clean upload that wrote every block, or 0.
u64 hd_sig(u32 bp, u32 bw, u32 psm, int x0, int y0, int x1, int y1);
u32 hd_blk_at(u32 block);
u32 hd_serial_now(void);
u32 hd_up_now(void);
// The i-th newest recorded upload (0 newest), or null.
const HdRecentUpload *hd_recent(int i);
// The i-th newest write log entry, or null.
const HdLogEntry *hd_log_at(int i);

// ---- The mirror.
// Returns once the mirror thread has done everything queued.
void hd_msync(void);

struct HdMirrorStats {
  u32 mirrored, unchanged, waits, ops;
};
HdMirrorStats hd_mirror_stats(void);
