// What the robot game's painters hand the model renderer: the GIF packets
// of its direct sends read back as A+D writes and primitives.
#pragma once
#include <array>
#include <cstring>
#include <vector>

#include "game1/nml/nml_internal.h"
#include "platform/console/gif_tag.h"

namespace robot_gs {

struct GsEvent {
  bool prim;  // else an A+D write
  u32 reg;    // A+D register, or the primitive's PRIM
  u64 value;
  std::vector<u32> regs;
  std::vector<std::array<u32, 4>> data;
};

// The GIF packets of one direct block (VIF codes with DIRECT/DIRECTHL data).
inline void parse_block(const u32 *w, u32 qwc, std::vector<GsEvent> &out) {
  for (u32 i = 0; i < qwc * 4;) {
    const u32 cmd = (w[i] >> 24) & 0x7F;
    if (cmd != 0x50 && cmd != 0x51) {
      ++i;
      continue;
    }
    const u32 n = w[i] & 0xFFFF;
    const u32 end = i + 1 + 4 * n;
    for (u32 j = i + 1; j + 4 <= end && j + 4 <= qwc * 4;) {
      u64 lo, hi;
      memcpy(&lo, &w[j], 8);
      memcpy(&hi, &w[j + 2], 8);
      j += 4;
      const u32 nloop = gif_tag_nloop(lo), nreg = gif_tag_nreg(lo);
      if (gif_tag_flg(lo) == GIF_FLG_IMAGE) {
        j += 4 * nloop;
        continue;
      }
      if (nreg == 1 && gif_tag_reg(hi, 0) == GIF_REG_AD) {
        for (u32 k = 0; k < nloop; ++k, j += 4) {
          u64 v;
          memcpy(&v, &w[j], 8);
          out.push_back({false, w[j + 2] & 0xFF, v, {}, {}});
        }
        continue;
      }
      GsEvent e{true, gif_tag_prim(lo), 0, {}, {}};
      for (u32 r = 0; r < nreg; ++r) e.regs.push_back(gif_tag_reg(hi, r));
      for (u32 k = 0; k < nloop * nreg; ++k, j += 4) e.data.push_back({w[j], w[j + 1], w[j + 2], w[j + 3]});
      out.push_back(e);
    }
    i = end;
  }
}

inline std::vector<GsEvent> sent(s32 from = 0, std::vector<u32> *sizes = nullptr) {
  std::vector<GsEvent> out;
  for (s32 i = from; i < nml::s_nDirect; ++i) {
    if (sizes) sizes->push_back(nml::s_aDirect[i].qwc);
    parse_block((const u32 *)nml::s_aDirect[i].data, nml::s_aDirect[i].qwc, out);
  }
  return out;
}

inline std::vector<u64> writes_of(const std::vector<GsEvent> &ev, u32 reg) {
  std::vector<u64> v;
  for (const GsEvent &e : ev)
    if (!e.prim && e.reg == reg) v.push_back(e.value);
  return v;
}

inline std::vector<const GsEvent *> prims_of(const std::vector<GsEvent> &ev) {
  std::vector<const GsEvent *> v;
  for (const GsEvent &e : ev)
    if (e.prim) v.push_back(&e);
  return v;
}

}  // namespace robot_gs
