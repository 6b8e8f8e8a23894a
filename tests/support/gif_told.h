// What a run of GIF packets tells the GS, for tests of packet builders: the
// A+D writes in order, and each primitive a PACKED tag starts (its tag, its
// vertices with the colour, UV and ST that came before each).
#pragma once
#include <utility>
#include <vector>

#include "platform/console/types.h"

namespace zt {

struct GifVertex {
  u32 x, y, z;
  u32 rgba[4];
  u32 u, v;     // sixteenths
  f32 s, t, q;
  bool kick = true;  // the drawing-kick bit (ADC) was clear
};

struct GifPrim {
  u32 prim;
  u32 nloop;
  bool eop;
  size_t writes_before;  // A+D writes told before its tag
  std::vector<GifVertex> v;
};

struct GifTold {
  std::vector<std::pair<u32, u64>> ad;  // register, value
  std::vector<bool> ad_eop;             // per A+D tag: its end-of-packet bit
  std::vector<GifPrim> prims;
};

// Reads PACKED tags (IMAGE and REGLIST data are skipped) from 32-bit words.
GifTold gif_told(const std::vector<u32> &words);
// The values written to `reg`, in order.
std::vector<u64> gif_writes(const GifTold &t, u32 reg);

}  // namespace zt
