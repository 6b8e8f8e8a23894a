// A fresh HD mirror for the HD module's tests: its thread started, its
// tables and the palette model as at start-up, GS memory zero.
#pragma once
#include <cstring>

#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_mirror.h"

namespace zt {

inline bool hd_rig_reset() {
  if (!hd_mirror_start()) return false;
  hd_mirror_reset();
  hd_clut_reset();
  memset(gs_mem, 0, GS_MEM_BYTES);
  return true;
}

}  // namespace zt
