/*
 * Finds a counter through the caller's box lookup, then reads it through held, so the three calls
 * agree on the limit and on a missing counter.
 */
#include "common/field/item_count.h"

namespace {

u16 *counter(ItemBoxLookup box, s32 group, s32 index) {
  u16 *b = box ? box(group) : nullptr;
  if (!b || index < 1 || index > (s32)ITEM_COUNT_ENTRIES) return nullptr;
  return &b[index - 1];
}

// A loaded save may hold more than the limit: it counts as the limit.
u32 held(const u16 *c) { return *c > ITEM_COUNT_LIMIT ? ITEM_COUNT_LIMIT : *c; }

}  // namespace

s32 item_count_inc(ItemBoxLookup box, s32 group, s32 index) {
  u16 *c = counter(box, group, index);
  if (!c || held(c) >= ITEM_COUNT_LIMIT) return 0;
  *c = (u16)(held(c) + 1);
  return 1;
}

s32 item_count_dec(ItemBoxLookup box, s32 group, s32 index) {
  u16 *c = counter(box, group, index);
  // Without the zero test the count would wrap to 65535. A stored 120 goes down to 98.
  if (!c || *c == 0) return 0;
  *c = (u16)(held(c) - 1);
  return 1;
}

s32 item_count_chk(ItemBoxLookup box, s32 group, s32 index) {
  const u16 *c = counter(box, group, index);
  return c ? (s32)held(c) : 0;
}
