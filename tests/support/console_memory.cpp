#include "support/console_memory.h"

#include "platform/core/memory.h"

namespace zt {

bool console_windows() {
  static const bool mapped = pc_map_windows(pc_windows, 5) == 5;
  return mapped;
}

}  // namespace zt
