// Image transfers, display read-outs and the GS memory rectangle reader, as
// the register writes, the GIF queue and the window reach them.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_readout.h"
#include "platform/gs/gs_ring.h"

constexpr u32 GS_ARENA_BYTES = 1u << 26;          // the transfer arena, used as a ring
constexpr u64 GS_TRX_ARENA_MAX = 16u << 20;       // larger transfers are written directly
// Read-outs started, read-outs dropped for want of a free slot.
extern u32 pc_stat_readout[2];

// Asks for a read-out of the display in stream order (window, device
// thread); returns its sequence number (never 0).
u32 gs_capture_request(u64 pmode, u64 dispfb, u64 display);
// Who queues the asked-for read-outs instead of the caller: the device's
// DMA thread, behind the transfers started before them (null: the caller).
typedef void (*gs_readout_poster)(u64 pmode, u64 dispfb, u64 display, u32 seq);
void gs_set_readout_poster(gs_readout_poster post);
// Queues asked-for read-out `seq` in stream order now (the poster, or the
// caller without one).
void gs_capture_queue(u64 pmode, u64 dispfb, u64 display, u32 seq);
// Settles asked-for read-out `seq` as dropped, never queued.
void gs_capture_drop(u32 seq);
// Whether the newest asked-for read-out still waits in the GIF queue.
bool gs_capture_waiting(void);
// Waits until every asked-for read-out is published or dropped; false if
// some are still out after `timeout_ms`.
bool gs_capture_settle(int timeout_ms);
// Performs a read-out (GIF thread, or the caller without one): `asked` is
// the request's number, 0 for one nobody asked for through the queue.
void gs_capture_now(u64 pmode, u64 dispfb, u64 display, u32 asked = 0);
// The newest finished read-out if one was published since the last take,
// and its sequence number; the slot stays the window's until the next
// successful take.
int gs_capture_take(const u32 **pixels, int *width, int *height, u32 *seq = nullptr);
// Payload of a read-out command: where the picture is in GS memory.
inline u64 ro_src_word(u32 bp, u32 bw, u32 psm, u32 dbx, u32 dby) {
  return (u64)bp << 8 | (u64)bw << 22 | (u64)psm << 28 | (u64)dbx << 34 | (u64)dby << 45;
}

// A w x h rectangle of a buffer as packed 32-bit pixels (alpha 0xFF).
void gs_read_rect32(u32 bp, u32 bw, u32 psm, u32 x0, u32 y0, u32 w, u32 h, u32 *out);

// Forgets the pending transfer and the read-out slots (start-up, tests).
void gs_trx_reset(void);
// For tests: IMAGE data for the pending host-to-local transfer, as the GIF
// parser gives it.
void gs_trx_data_for_tests(const void *bytes, u32 length);
