/*
 * Resets VU1 and VIF1 together, walks DMA chains and, while a tap is set, copies path 1 GIF data
 * into a log the caller owns.
 */
#include "support/vu1_rig.h"

#include "platform/device/dma.h"
#include "platform/device/vif1.h"
#include "platform/gs/gif.h"
#include "support/vu1_programs.h"

namespace zt {

void vu1_rig_fresh() {
  vu1_fresh();
  vif1_reset();
}

void vu1_rig_run_chain(const u32 *start) { dma_walk_chain_for_tests(1, (u32)(uintptr_t)start, 1); }

namespace {
std::vector<std::vector<u32>> *kick_log;
void kick_tap(int path, const void *data, u32 n) {
  if (path != 1 || !kick_log) return;
  const u32 *w = (const u32 *)data;
  // `n` counts quadwords, hence four words for each.
  kick_log->emplace_back(w, w + 4 * n);
}
}  // namespace

void vu1_rig_tap_kicks(std::vector<std::vector<u32>> *out) {
  kick_log = out;
  gif_set_tap(out ? kick_tap : nullptr);
}

}  // namespace zt
