// A set of slots of a 64-slot table (the actors, the map units) as one
// word, bit n for slot n: what one pass over a table hands the scans that
// follow it, so each of them looks only at the slots in use.
#pragma once
#include "platform/core/types.h"

constexpr u64 SLOTS_ALL = ~0ull;

// The mask of the entries of a 64-entry table that pass the test. Most
// entries fail it: a test and a branch each.
template <typename T, typename Test>
[[gnu::always_inline]] inline u64 slot_mask_of(const T *table, Test &&test) {
  u32 half[2] = {0, 0};
  for (int h = 0; h < 2; ++h) {
    const T *t = table + 32 * h;
    u32 m = 0;
#pragma GCC unroll 8
    for (int i = 0; i < 32; ++i)
      if (test(t[i])) m |= 1u << i;
    half[h] = m;
  }
  return (u64)half[1] << 32 | half[0];
}

// The slots of the mask in ascending order; stops at the first for which
// fn returns true and gives it, else -1.
template <typename Fn>
[[gnu::always_inline]] inline s32 slot_mask_find(u64 slots, Fn &&fn) {
  const u32 half[2] = {(u32)slots, (u32)(slots >> 32)};
  for (int h = 0; h < 2; ++h)
    for (u32 w = half[h]; w; w &= w - 1) {
      const s32 i = 32 * h + __builtin_ctz(w);
      if (fn(i)) return i;
    }
  return -1;
}
