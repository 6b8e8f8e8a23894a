// Frame statistics: the counters each module feeds as it works, printed and
// cleared every 60 presented frames when ZORV_PC_GSSTAT is set. The counters
// keep the names their modules give them; this module owns and prints them.
#pragma once
#include <atomic>

#include "platform/console/display.h"
#include "platform/console/types.h"

// Cycle counters of pc_tsc_vifcat by VIF command class.
enum : int { VIFCAT_UNPACK = 0, VIFCAT_DIRECT = 1, VIFCAT_MPG = 2, VIFCAT_OTHER = 3 };

// VU1 start addresses the per-program counters are indexed by.
constexpr u32 PC_STATS_VU1_STARTS = 2048;

extern "C" {
// Device thread: DMA transfers (channel 1, channel 2, ring drains) and their
// cycles; cycles of the presentations.
extern u32 pc_stat_dma[3];
extern u64 pc_tsc_dma;
extern u64 pc_tsc_present;
// VIF1: cycles by command class.
extern u64 pc_tsc_vifcat[4];
// VU1: starts, starts run by a native translation and by the interpreter,
// instruction pairs run, cycles in vu1_exec; pairs and calls by start
// address; XGKICKs and their cycles.
extern u32 pc_stat_vu1;
extern u64 pc_stat_aot_calls;
extern u64 pc_stat_interp_calls;
extern u64 pc_stat_pairs;
extern u64 pc_tsc_vu1;
extern u64 pc_prog_pairs[PC_STATS_VU1_STARTS];
extern u64 pc_prog_calls[PC_STATS_VU1_STARTS];
extern u32 pc_stat_xgkick;
extern u64 pc_tsc_kick;

// Prints and clears the VU1 calls and the five busiest programs.
void pc_vu1_prog_report(void);
}

// GS front end (GIF thread or producers): vertex kicks, primitives; forced
// waits for all workers, draws that waited for their texture's writer,
// palette loads that waited for a writer; time-stamp cycles spent on a full
// GIF queue, a full ring, and flushes.
extern std::atomic<u32> gs_stat_kicks;
extern std::atomic<u32> gs_stat_prims;
extern std::atomic<u32> pc_stat_flush[3];
extern std::atomic<u64> pc_tsc_gqfull, pc_tsc_ringfull, pc_tsc_flush;

// Per GS worker: time-stamp cycles idle, waiting for a dependency, at
// transfer barriers and in self-feedback draws, and the dependency waits.
struct GsWorkerStat {
  alignas(64) u64 idle;
  u64 dep_wait;
  u64 barrier;
  u64 feedback;
  u64 dep_waits;
};
static_assert(sizeof(GsWorkerStat) == 64);
extern GsWorkerStat gs_wstat[32];

// The statistics lines for the frame just presented (its number and display
// registers; `workers` GS workers ran), then every counter cleared.
void pc_stats_report(u32 frame, u64 pmode, u64 dispfb, u64 display, int workers);
