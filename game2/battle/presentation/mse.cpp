#include "game2/battle/presentation/mse.h"

#include <cstring>

#include "platform/console/log.h"

bool mse_fire_kind_known(s32 kind) { return kind >= 0 && kind < MSE_FIRE_KINDS; }

extern "C" {

void MSeFireEntryClear(MSeFireEntry *entry) {
  if (entry) std::memset(entry, 0, sizeof *entry);
}

// The programmed effects' create functions are not built yet: every kind
// is refused.
void MSeFire(const MSeFireEntry *entry) {
  if (!entry) return;
  PC_STUB("mse", "MSeFire");
  pc_log("mse: programmed effect kind %d not fired", entry->kind);
}

}  // extern "C"
