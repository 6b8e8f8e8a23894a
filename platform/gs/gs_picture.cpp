/*
 * Forwards picture calls through one atomic pointer to a registered table; without a table or
 * entry they do nothing.
 */
#include "platform/gs/gs_picture.h"

#include <atomic>

namespace {
std::atomic<const GsPictureCalls *> calls{nullptr};
}

// Only the pointer is kept, so the table must outlive its use.
void gs_set_picture_calls(const GsPictureCalls *c) { calls.store(c, std::memory_order_release); }

int gs_picture_any(void) {
  const GsPictureCalls *c = calls.load(std::memory_order_acquire);
  return c && c->any ? c->any() : 0;
}

void gs_picture_finish(const GsTrxCursor &k, const u64 *hash) {
  const GsPictureCalls *c = calls.load(std::memory_order_acquire);
  if (c && c->finish) c->finish(k.dbp, k.dbw, k.dpsm, k.dsax, k.dsay, k.rrw, k.rrh, hash);
}
