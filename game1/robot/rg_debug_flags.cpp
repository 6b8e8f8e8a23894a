/*
 * Makes the debug switches on first request, and afterwards returns the record held by the
 * singleton registry.
 */
#include "game1/robot/rg_debug_flags.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"

namespace {
const char kFile[] = "../rg_debug_flags.euc";

void _WrapperDestruct(void *p) {
  if (!p) {
    assert_prog("pFlags != NIL", kFile, __LINE__);
    return;
  }
  RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}
}  // namespace

RgDebugFlags *InstanceOfRgDebugFlags(void) {
  if (void *p = RgSingletonIDGet(RG_SID_DEBUG_FLAGS)) return static_cast<RgDebugFlags *>(p);
  auto *f = (RgDebugFlags *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDebugFlags), kFile, __LINE__);
  if (!f) {
    assert_prog("pFlags != NIL", kFile, __LINE__);
    return nullptr;
  }
  *f = {{1, 1, 1, 1, 1}, 0};
  // Registered only once filled in. A failed allocation registers nothing, so the next call tries
  // again.
  RgSingletonIDEntry(RG_SID_DEBUG_FLAGS, f, _WrapperDestruct);
  return f;
}
