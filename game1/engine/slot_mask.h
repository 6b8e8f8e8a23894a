// A set of slots of a 64-slot table (the actors, the map units) as one
// word, bit n for slot n: what one pass over a table hands the scans that
// follow it, so each of them looks only at the slots in use.
#pragma once
#include <cstddef>
#include <utility>

#include "platform/console/types.h"

constexpr u64 SLOTS_ALL = ~0ull;

// What takes a mask takes it in registers: on the stack a 32-bit build
// writes it as two words and reads it back as one, a stall every call.
#if defined(__i386__)
#define SLOT_MASK_CALL __attribute__((regparm(3)))
#else
#define SLOT_MASK_CALL
#endif

template <typename T, typename Test, std::size_t... I>
[[gnu::always_inline]] inline u32 slot_mask_of_32(const T *t, Test &test, std::index_sequence<I...>) {
  u32 m = 0;
  ((test(t[I]) ? (void)(m |= 1u << I) : (void)0), ...);
  return m;
}

// The mask of the entries of a 64-entry table that pass the test. Most
// entries fail it: written out whole, a test and a branch each.
template <typename T, typename Test>
[[gnu::always_inline]] inline u64 slot_mask_of(const T *table, Test &&test) {
  const u32 lo = slot_mask_of_32(table, test, std::make_index_sequence<32>());
  const u32 hi = slot_mask_of_32(table + 32, test, std::make_index_sequence<32>());
  return (u64)hi << 32 | lo;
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
