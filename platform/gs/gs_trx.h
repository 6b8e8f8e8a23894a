// Image transfers, display read-outs and the GS memory rectangle reader, as
// the register writes, the GIF queue and the window reach them.
#pragma once
#include <pthread.h>

#include "platform/core/types.h"
#include "platform/gs/gs_ring.h"

constexpr u32 GS_ARENA_BYTES = 1u << 26;          // the transfer arena, used as a ring
constexpr u64 GS_TRX_ARENA_MAX = 16u << 20;       // larger transfers are written directly
constexpr int GS_READOUT_SLOTS = 4;
constexpr int GS_READOUT_DIM = 1024;              // a slot holds up to 1024 x 1024 pixels

// The four display read-out slots; cap_lock guards the choice of a slot,
// ready, inuse and fresh.
struct GsReadout {
  u32 *ro_buf[GS_READOUT_SLOTS];
  int ro_w[GS_READOUT_SLOTS], ro_h[GS_READOUT_SLOTS];
  int ro_busy[GS_READOUT_SLOTS];
  u32 ro_seq[GS_READOUT_SLOTS];
  u32 ro_done[GS_READOUT_SLOTS];  // workers finished with the slot's bands
  int ro_ready;                   // newest published slot, -1 before the first
  u32 ro_ready_seq;
  int ro_fresh;                   // a published read-out has not been taken
  int ro_inuse;                   // slot held by the window, -1 before the first
  u32 ro_next_seq;
};
extern GsReadout gs_readout;
extern pthread_mutex_t cap_lock;
// Read-outs started, read-outs dropped for want of a free slot.
extern u32 pc_stat_readout[2];

// IMAGE data and HWREG writes for the pending host-to-local transfer.
void trx_data(const void *bytes, u32 length);
// A TRXDIR write (already stored): ends the pending transfer, starts the next.
void trx_dir_write(void);
// Turns what the pending transfer received into one worker command.
void trx_emit(void);

// Asks for a read-out of the display in stream order (window, device thread).
void gs_capture_request(u64 pmode, u64 dispfb, u64 display);
// Performs it (GIF thread, or the caller without one).
void gs_capture_now(u64 pmode, u64 dispfb, u64 display);
// The newest finished read-out if one was published since the last take;
// the slot stays the window's until the next successful take.
int gs_capture_take(const u32 **pixels, int *width, int *height);
// Marks slot `slot` (sequence `seq`) finished; the newest wins.
void ro_publish(int slot, u32 seq);
// Payload of a read-out command: where the picture is in GS memory.
inline u64 ro_src_word(u32 bp, u32 bw, u32 psm, u32 dbx, u32 dby) {
  return (u64)bp << 8 | (u64)bw << 22 | (u64)psm << 28 | (u64)dbx << 34 | (u64)dby << 45;
}

// A w x h rectangle of a buffer as packed 32-bit pixels (alpha 0xFF).
void gs_read_rect32(u32 bp, u32 bw, u32 psm, u32 x0, u32 y0, u32 w, u32 h, u32 *out);

// One pixel as a 32-bit value: CT32/CT24/Z32/Z24 the word, CT16/CT16S
// widened (channels << 3, alpha 0x80 from bit 15), Z16/Z16S the halfword,
// index formats their index; other formats 0.
u32 gs_trx_pixel32(u32 bp, u32 bw, u32 psm, u32 x, u32 y);

// Forgets the pending transfer and the read-out slots (start-up, tests).
void gs_trx_reset(void);
