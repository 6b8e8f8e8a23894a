// Builds GIF packets (tags and their data) in memory for GS tests.
#pragma once
#include <cstring>
#include <vector>

#include "platform/console/types.h"

namespace zt {

struct Qword {
  u64 lo, hi;
};
static_assert(sizeof(Qword) == 16);

enum : u32 { GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2 };

inline Qword gif_tag(u32 nloop, bool eop, u32 flg, u32 nreg, u64 regs, bool pre = false, u32 prim = 0) {
  u64 lo = (u64)(nloop & 0x7FFF) | (u64)eop << 15 | (u64)pre << 46 | (u64)(prim & 0x7FF) << 47 |
           (u64)(flg & 3) << 58 | (u64)(nreg & 0xF) << 60;
  return {lo, regs};
}

// An A+D quadword.
inline Qword ad(u32 reg, u64 value) { return {value, reg}; }

// A PACKED XYZF2 quadword (descriptor 0x4).
inline Qword packed_xyzf2(u32 x, u32 y, u32 z, u32 f, bool adc) {
  u64 lo = (u64)(x & 0xFFFF) | (u64)(y & 0xFFFF) << 32;
  u64 hi = (u64)(z & 0xFFFFFF) << 4 | (u64)(f & 0xFF) << 36 | (u64)adc << 47;
  return {lo, hi};
}

struct GifPacket {
  std::vector<Qword> q;
  GifPacket &tag(u32 nloop, bool eop, u32 flg, u32 nreg, u64 regs, bool pre = false, u32 prim = 0) {
    q.push_back(gif_tag(nloop, eop, flg, nreg, regs, pre, prim));
    return *this;
  }
  GifPacket &add(Qword w) {
    q.push_back(w);
    return *this;
  }
  // A whole PACKED A+D packet writing each {register, value} in turn.
  GifPacket &ad_writes(const std::vector<std::pair<u32, u64>> &writes, bool eop = true) {
    tag((u32)writes.size(), eop, GIF_PACKED, 1, 0xE);
    for (const auto &w : writes) add(ad(w.first, w.second));
    return *this;
  }
  const void *data() const { return q.data(); }
  u32 size() const { return (u32)q.size(); }
};

}  // namespace zt
