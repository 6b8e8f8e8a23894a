// A plain reference painter for GS lists: the triangle strips a GIF list
// told the GS, painted pixel by pixel into a 32-bit frame with the fill
// rule, Gouraud or flat colour, a one-colour texture modulated by the
// vertex colour, the alpha test "A > 0" and additive blending
// (Cs x As + Cd), for comparing with what a renderer drew.
#pragma once
#include <vector>

#include "platform/console/types.h"
#include "support/gif_told.h"

namespace zt {

struct GifPaint {
  u32 w = 512, h = 448;
  u32 x0 = 0x7000, y0 = 0x7200;  // the GS coordinate of pixel (0, 0)
  u32 clear = 0;                 // ABGR
  u32 texel = 0x80808080;        // ABGR of every texel
};

// Pixels (ABGR) of the strips of `prims` (triangle strips only; strips
// without a kick skip their triangles as the GS does) over the clear colour.
std::vector<u32> gif_paint(const std::vector<GifPrim> &prims, const GifPaint &how);

}  // namespace zt
