// VU1 runs: the one dispatcher every start goes through (native translation
// or interpreter), upload ownership, start-up and statistics.
#pragma once
#include "platform/console/vu1.h"
#include "platform/console/types.h"
#include "platform/core/stats.h"

// A native translation of a microprogram. Called with vu.pc = start; returns
// non-zero when it ran the program to its end, or 0 with vu.pc,
// branch_pending/branch_target, *stop and *pairs set for the interpreter to
// continue the run.
typedef int (*vu1_native_fn)(u32 start, s32 *stop, u32 *pairs);

// How an image is assembled from a microcode packet: `count` instructions
// from 32-bit word `src_word` of the packet to instruction `dest`. A list
// ends with src_word -1.
struct vu1_aot_piece {
  s32 src_word;
  s32 dest;
  s32 count;
};

extern "C" {
void vu1_core_init(void);
int vu1_init(void);
// Runs VU1 from `start` (mod 2,048) until it stops.
void vu1_exec(u32 start);
// Program counter at which the last run stopped.
u32 vu1_final_pc(void);
// Called after every MPG upload of `count` instructions at `dest` whose data
// came from `src` (null when collected across DMA elements).
void vu1_note_upload(const void *src, u32 dest, u32 count);
}

// A translation of a microprogram that is not one of the game's own (tests
// and benchmarks assemble their own). Its image is assembled from `packet` at
// once and checked against `fnv`; returns the row, or -1 when the table is
// full. `name` and `pieces` must outlive the row.
int vu1_aot_register(const char *name, const void *packet, u32 packet_bytes, const vu1_aot_piece *pieces,
                     u32 insns, u64 fnv, vu1_native_fn fn);
// Drops every registered row (their code-memory ownership goes with them).
void vu1_aot_forget_registered(void);
// The environment switches are read again at the next start.
void vu1_forget_switches(void);
// Tests: VU1 and VIF1 as after start-up (code, registers, no rows of
// tests' own, switches read again, the next thread's flush-to-zero set
// again).
void vu1_reset(void);
