#include "support/console_memory.h"

#include "game1/engine/memory.h"
#include "platform/core/memory.h"

namespace zt {

bool console_windows() {
  // A window this process mapped already (start-up code under test, another
  // benchmark) counts as there.
  static const bool mapped = [] {
    int there = 0;
    for (const pc_window_row &r : pc_windows)
      if (pc_window_mapped(r.addr, r.len) || pc_map_windows(&r, 1) == 1) ++there;
    if (pc_window_mapped(zgl_pack_window.addr, zgl_pack_window.len) || pc_map_windows(&zgl_pack_window, 1) == 1)
      ++there;
    return there == 6;
  }();
  return mapped;
}

}  // namespace zt
