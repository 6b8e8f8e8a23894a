/*
 * Holds the counters that other modules add to and turns them into a block of log lines. A report
 * prints what has gathered since the one before and sets the counters back to zero, so its figures
 * cover one interval. Plain counters are copied or printed and then cleared, while atomic ones are
 * swapped with zero. The game's own frame counter is only read; the value last seen is kept here
 * to work out a rate.
 */
#include "platform/core/stats.h"

#include <time.h>

#include <cstring>

#include "platform/core/log.h"

extern "C" {
u32 pc_stat_dma[3];
u64 pc_tsc_dma;
u64 pc_tsc_present;
u64 pc_tsc_vifcat[4];
u32 pc_stat_vu1;
u64 pc_stat_aot_calls;
u64 pc_stat_interp_calls;
u64 pc_stat_pairs;
u64 pc_tsc_vu1;
u64 pc_prog_pairs[PC_STATS_VU1_STARTS];
u64 pc_prog_calls[PC_STATS_VU1_STARTS];
u32 pc_stat_xgkick;
u64 pc_tsc_kick;
}

std::atomic<u32> gs_stat_kicks{0};
std::atomic<u32> gs_stat_prims{0};
std::atomic<u32> pc_stat_flush[3];
std::atomic<u64> pc_tsc_gqfull{0}, pc_tsc_ringfull{0}, pc_tsc_flush{0};
GsWorkerStat gs_wstat[32];

namespace {

// When the last report was printed.
timespec last_report;
// False until the first report, which has no earlier time to measure from. This state has no lock,
// so reports must not overlap.
bool reported;
std::atomic<const u32 *> game_frames{nullptr};
u32 game_frames_seen;  // the game's frame counter at the last report

// The nanosecond part may be negative: from 1.9 s to 3.1 s is 2 - 0.8 = 1.2.
double seconds_between(const timespec &a, const timespec &b) {
  return (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
}

}  // namespace

// Keeps the address, not the count, so the counter must stay valid for as long as reports run.
extern "C" void pc_video_count_game_frames(const u32 *frames) {
  game_frames.store(frames, std::memory_order_release);
}

extern "C" void pc_vu1_prog_report(void) {
  pc_log("  vu1 calls: translated %llu, interpreted %llu", (unsigned long long)pc_stat_aot_calls,
         (unsigned long long)pc_stat_interp_calls);
  pc_stat_aot_calls = 0;
  pc_stat_interp_calls = 0;
  // Picks the largest remaining entry five times instead of sorting. Starts with no pairs are
  // passed over, and on a tie the lower address wins.
  for (int k = 0; k < 5; ++k) {
    int best = -1;
    for (u32 a = 0; a < PC_STATS_VU1_STARTS; ++a)
      if (pc_prog_pairs[a] && (best < 0 || pc_prog_pairs[a] > pc_prog_pairs[best])) best = (int)a;
    if (best < 0) break;
    const u64 calls = pc_prog_calls[best];
    const double pairs = (double)pc_prog_pairs[best];
    // For example, 3,000,000 pairs in 1,500 calls print as 3.0M and 2000/call.
    pc_log("  vu1 prog @%d: %llu calls, %.1fM pairs (%.0f/call)", best, (unsigned long long)calls, pairs / 1e6,
           calls ? pairs / (double)calls : 0.0);
    // Takes this program out of the running so that the next pass finds the runner-up.
    pc_prog_pairs[best] = 0;
  }
  // Clears the programs that did not make the list as well, or their counts would run on into the
  // next interval.
  memset(pc_prog_pairs, 0, sizeof pc_prog_pairs);
  memset(pc_prog_calls, 0, sizeof pc_prog_calls);
}

void pc_stats_report(u32 frame, u64 pmode, u64 dispfb, u64 display, int workers) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Zero on the first report, which also keeps the rate below at 0 instead of dividing by it.
  double secs = reported ? seconds_between(last_report, now) : 0.0;
  last_report = now;
  reported = true;
  const double G = 1e9;
  u64 dma = pc_tsc_dma, present = pc_tsc_present, vu1 = pc_tsc_vu1, kick = pc_tsc_kick, pairs = pc_stat_pairs;
  pc_tsc_dma = pc_tsc_present = pc_tsc_vu1 = pc_tsc_kick = pc_stat_pairs = 0;
  u32 fps = 0;
  // Null until a counter has been registered; the line then shows 0 fps.
  if (const u32 *frames = game_frames.load(std::memory_order_acquire)) {
    u32 now_frames = __atomic_load_n(frames, __ATOMIC_RELAXED);
    // A counter set back (the render start-up runs twice) counts from 0.
    u32 done = now_frames >= game_frames_seen ? now_frames - game_frames_seen : now_frames;
    game_frames_seen = now_frames;
    // Rounds to the nearest whole number: 90 frames in 4 s is 22.5, shown as 23.
    if (secs > 0) fps = (u32)(done / secs + 0.5);
  }
  pc_log("gs: %.1fs/60 frames | game %u fps | dma total %.2f Gcyc: vu1 %.2f (xgkick %.2f) | present %.2f | vu1 pairs %.1fM",
         secs, fps, dma / G, vu1 / G, kick / G, present / G, pairs / 1e6);
  pc_vu1_prog_report();
  pc_log("  vif: unpack %.2f direct %.2f mpg %.2f other(incl. vu1) %.2f Gcyc", pc_tsc_vifcat[VIFCAT_UNPACK] / G,
         pc_tsc_vifcat[VIFCAT_DIRECT] / G, pc_tsc_vifcat[VIFCAT_MPG] / G, pc_tsc_vifcat[VIFCAT_OTHER] / G);
  for (u64 &c : pc_tsc_vifcat) c = 0;
  // Each exchange reads and zeroes in one step, so an addition made by another thread meanwhile
  // counts towards the next report and is not lost.
  pc_log("  gs drains: transfer %u; dependencies: render-to-texture %u, clut %u; drain waiting %.2f Gcyc | gif "
         "thread on full ring %.2f, device on full gif queue %.2f Gcyc",
         pc_stat_flush[0].exchange(0), pc_stat_flush[1].exchange(0), pc_stat_flush[2].exchange(0),
         pc_tsc_flush.exchange(0) / G, pc_tsc_ringfull.exchange(0) / G, pc_tsc_gqfull.exchange(0) / G);
  // No workers means no line, and no division by zero. The count must not exceed the 32 entries of
  // gs_wstat.
  if (int n = workers) {
    double idle = 0, dep = 0, barrier = 0, feedback = 0;
    unsigned long long waits = 0;
    for (int i = 0; i < n; ++i) {
      GsWorkerStat &ws = gs_wstat[i];
      idle += (double)ws.idle;
      dep += (double)ws.dep_wait;
      barrier += (double)ws.barrier;
      feedback += (double)ws.feedback;
      waits += ws.dep_waits;
      ws.idle = ws.dep_wait = ws.barrier = ws.feedback = ws.dep_waits = 0;
    }
    // Cycles are averaged, so 6e9 and 2e9 idle over two workers show 4.00, but the number of waits
    // in brackets is the sum over the workers.
    pc_log("  gs workers (average Gcyc each): idle %.2f, dependency waits %.2f (%llu), transfer barriers %.2f, "
           "self-feedback draws %.2f",
           idle / n / G, dep / n / G, waits, barrier / n / G, feedback / n / G);
  }
  u32 ch1 = pc_stat_dma[0], ch2 = pc_stat_dma[1], mfifo = pc_stat_dma[2], starts = pc_stat_vu1, kicks = pc_stat_xgkick;
  pc_stat_dma[0] = pc_stat_dma[1] = pc_stat_dma[2] = pc_stat_vu1 = pc_stat_xgkick = 0;
  pc_log("gs: frame %u pmode %llx dispfb %llx display %llx | dma vif1 %u gif %u mfifo %u | vu1 %u xgkick %u | "
         "prims %u kicks %u pixels %u",
         frame, (unsigned long long)pmode, (unsigned long long)dispfb, (unsigned long long)display, ch1, ch2,
         mfifo, starts, kicks, gs_stat_prims.exchange(0), gs_stat_kicks.exchange(0), 0u);
}
