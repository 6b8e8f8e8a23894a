#include "common/menu/save_check.h"

u64 save_check_sum(const u8 *p, u32 bytes, const SaveSumRule &rule) {
  // The products of a 2,048-byte run fit 32 bits (255 x 2047 x 2048 / 2 <
  // 2^32), so each run is summed narrow and added to the wide total once.
  constexpr u32 RUN = 2048;
  u64 sum = (u64)rule.bias * bytes;
  for (u32 base = 0; base < bytes; base += RUN) {
    const u32 n = bytes - base < RUN ? bytes - base : RUN;
    u32 plain = 0, weighted = 0;
    for (u32 j = 0; j < n; ++j) {
      const u32 b = p[base + j];
      plain += b;
      weighted += j * b;
    }
    sum += ((u64)base + rule.weight_from) * plain + weighted;
  }
  for (u32 i = rule.hole_at; i < rule.hole_at + rule.hole_bytes && i < bytes; ++i)
    sum -= ((u64)i + rule.weight_from) * p[i];
  return sum;
}
