/*
 * Computes a record's weighted byte sum and checks its fields against a table of ranges. The two
 * are separate: save_check_sum neither compares nor stores a seal, and save_ranges_ok does not
 * look at the sum. The range check reads each value through save_field_value, widened to s64 so
 * that one comparison serves every width.
 */
#include "common/menu/save_check.h"

#include <cstdint>
#include <cstring>

#include "platform/console/log.h"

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
    // Splits each weight into a part common to the run and j: with weight_from 1, the byte at 2051
    // gets 2049 + 3 = 2052.
    sum += ((u64)base + rule.weight_from) * plain + weighted;
  }
  // Only the weighted products come off; the hole's bytes keep their bias, as zero bytes would.
  for (u32 i = rule.hole_at; i < rule.hole_at + rule.hole_bytes && i < bytes; ++i)
    sum -= ((u64)i + rule.weight_from) * p[i];
  return sum;
}

namespace {

// Indexed by SaveWidth, so the order must follow that enum.
constexpr u32 WIDTH_BYTES[] = {1, 1, 2, 2, 4, 4, 8};

template <typename T>
T at(const u8 *r, u32 offset) {
  // Copied out because a field's offset need not be aligned for T.
  T v;
  memcpy(&v, r + offset, sizeof v);
  return v;
}

}  // namespace

s64 save_field_value(const u8 *r, u32 offset, SaveWidth w) {
  switch (w) {
    case SAVE_U8: return r[offset];
    case SAVE_S8: return (s8)r[offset];
    case SAVE_S16: return at<s16>(r, offset);
    case SAVE_U16: return at<u16>(r, offset);
    case SAVE_S32: return at<s32>(r, offset);
    case SAVE_U32: return at<u32>(r, offset);
    case SAVE_U64: return (s64)(at<u64>(r, offset) > (u64)INT64_MAX ? INT64_MAX : at<u64>(r, offset));
  }
  return 0;
}

bool save_ranges_ok(const u8 *r, u32 bytes, const SaveRangeRow *rows, u32 row_count) {
  for (u32 n = 0; n < row_count; ++n) {
    const SaveRangeRow &row = rows[n];
    const u32 size = WIDTH_BYTES[row.width];
    const u32 stride = row.stride ? row.stride : size;
    const u32 blocks = row.blocks ? row.blocks : 1;
    for (u32 b = 0; b < blocks; ++b)
      for (u32 i = 0; i < row.count; ++i) {
        const u64 offset = (u64)row.offset + (u64)b * row.block_stride + (u64)i * stride;
        // Has to precede the read; passing it also means the offset fits the u32 cast below.
        if (offset + size > bytes) {
          pc_log("save: %s at byte %llu lies past the record's %u bytes", row.what, (unsigned long long)offset,
                 (unsigned)bytes);
          return false;
        }
        const s64 v = save_field_value(r, (u32)offset, row.width);
        if (v < row.lo || v > row.hi) {
          pc_log("save: %s %lld at byte %u is outside %lld-%lld", row.what, (long long)v, (unsigned)offset,
                 (long long)row.lo, (long long)row.hi);
          return false;
        }
      }
  }
  return true;
}
