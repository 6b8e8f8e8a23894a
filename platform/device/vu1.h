// VU1 runs: the one dispatcher every start goes through (native translation
// or interpreter), upload ownership, start-up and statistics.
#pragma once
#include "platform/core/types.h"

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
void pc_vu1_prog_report(void);
}
