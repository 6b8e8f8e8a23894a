// Where GS data from the three GIF paths enters the GS emulation.
#pragma once
#include "platform/console/types.h"

// VU1 data memory as XGKICK reads it: quadwords addressed modulo its size.
constexpr u32 GIF_KICK_QWORDS = 1024;

extern "C" {
// path 1 (VU1), 2 (VIF1 DIRECT) or 3 (DMA channel 2); n GS quadwords.
void gif_transfer(int path, const void *data, u32 n);
// A VU1 XGKICK: gathers the packet at quadword `addr` of VU1 data memory
// (GIF_KICK_QWORDS quadwords).
void gif_xgkick(const pc_qword *mem, u32 addr);
}

// The GIF tag parser: n GS quadwords of `path`, parsed now on this thread
// (the GIF thread, or the sender without one).
void gif_transfer_now(int path, const void *data, u32 n);

// Tests and the GIF recorder watch the stream here: the tap sees every
// gif_transfer call before the GS does. Null removes it.
typedef void (*gif_tap_fn)(int path, const void *data, u32 n);
void gif_set_tap(gif_tap_fn tap);
// Benchmarks of the producers alone: with a sink, gif_transfer hands the
// data to it (after the tap) and the GS never sees it. Null: the GS again.
void gif_set_sink(gif_tap_fn sink);

// Told when a packet cannot be taken (an XGKICK without EOP), with the
// reason; VIF1 registers its command history dump here.
void gif_set_fault_hook(void (*fn)(const char *reason));
