// The additive seal both games' save records carry.
#pragma once
#include "platform/console/types.h"

// How a record is summed: each byte b at index k adds (k + weight_from) x b
// + bias; bytes [hole_at, hole_at + hole_bytes) count as zero (the seal's
// own place).
struct SaveSumRule {
  u32 weight_from;
  u32 bias;
  u32 hole_at, hole_bytes;
};

// The sum of `bytes` bytes of `record` under `rule`; the record is not changed.
u64 save_check_sum(const u8 *record, u32 bytes, const SaveSumRule &rule);

// How a field of a record is read: little-endian, of its width and sign.
enum SaveWidth : u8 { SAVE_U8, SAVE_S8, SAVE_S16, SAVE_U16, SAVE_S32, SAVE_U32, SAVE_U64 };

// `count` values `stride` bytes apart (0: side by side) from `offset`, each
// in [lo, hi]; the whole run repeated `blocks` times (0 counts as 1),
// `block_stride` bytes apart.
struct SaveRangeRow {
  const char *what;
  u32 offset;
  SaveWidth width;
  u32 count, stride;
  s64 lo, hi;
  u32 blocks, block_stride;
};

// The value of one field; a u64 above the signed range reads as its top.
s64 save_field_value(const u8 *record, u32 offset, SaveWidth width);
// True when every field of `rows` lies inside `bytes` and its range; else the
// first one outside is logged ("save: ...") and false.
bool save_ranges_ok(const u8 *record, u32 bytes, const SaveRangeRow *rows, u32 row_count);
