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
