/*
 * Steps through the words four at a time, a tag and then its data, until fewer than four are left.
 * Writes and primitives land in one GifTold, whose writes gif_writes then filters by register.
 */
#include "support/gif_told.h"

#include <cstring>

namespace zt {

GifTold gif_told(const std::vector<u32> &w) {
  GifTold t;
  for (size_t i = 0; i + 4 <= w.size();) {
    const u64 lo = (u64)w[i + 1] << 32 | w[i], regs = (u64)w[i + 3] << 32 | w[i + 2];
    i += 4;
    const u32 nloop = (u32)(lo & 0x7FFF), flg = (u32)(lo >> 58) & 3;
    // A register count of 0 stands for 16.
    const u32 nreg = (u32)(lo >> 60) ? (u32)(lo >> 60) : 16;
    const bool eop = (lo >> 15) & 1, pre = (lo >> 46) & 1;
    if (flg != 0) {
      i += 4 * (size_t)nloop * (flg == 2 ? 1 : nreg);
      continue;
    }
    GifPrim p{(u32)(lo >> 47) & 0x7FF, nloop, eop, t.ad.size(), {}};
    bool ad_only = true;
    for (u32 r = 0; r < nreg; ++r) ad_only &= ((regs >> (4 * r)) & 15) == 0xE;
    if (ad_only) t.ad_eop.push_back(eop);
    // Colour, UV and ST stay in cur from vertex to vertex, and a position stores a copy of it;
    // each PACKED tag starts again from zeros.
    GifVertex cur{};
    for (u32 l = 0; l < nloop; ++l)
      for (u32 r = 0; r < nreg && i + 4 <= w.size(); ++r, i += 4) {
        const u32 reg = (u32)(regs >> (4 * r)) & 15;
        if (reg == 0xE) t.ad.push_back({w[i + 2] & 0xFF, (u64)w[i + 1] << 32 | w[i]});
        if (reg == 1) memcpy(cur.rgba, &w[i], sizeof cur.rgba);
        if (reg == 2) {
          memcpy(&cur.s, &w[i], 4);
          memcpy(&cur.t, &w[i + 1], 4);
          memcpy(&cur.q, &w[i + 2], 4);
        }
        if (reg == 3) cur.u = w[i] & 0x3FFF, cur.v = w[i + 1] & 0x3FFF;
        if (reg == 4 || reg == 5) {
          cur.x = w[i] & 0xFFFF, cur.y = w[i + 1] & 0xFFFF;
          cur.z = reg == 5 ? w[i + 2] : (w[i + 2] >> 4) & 0xFFFFFF;
          cur.kick = !((w[i + 3] >> 15) & 1);
          p.v.push_back(cur);
        }
      }
    // Vertices under a tag without PRE are dropped, though its A+D writes are kept.
    if (pre) t.prims.push_back(p);
  }
  return t;
}

std::vector<u64> gif_writes(const GifTold &t, u32 reg) {
  std::vector<u64> v;
  for (const auto &a : t.ad)
    if (a.first == reg) v.push_back(a.second);
  return v;
}

}  // namespace zt
