// The texture register of a robot-game pack picture.
#pragma once
#include "platform/console/types.h"

// What the register takes from a pack read from disc: the picture's bits
// per pixel and palette offset, and the pack header's buffer widths and
// height.
struct ZrgBxxTexFields {
  s32 bpp;        // 4, 8, 16, 24 or 32
  u32 tbw4, tbw8, tbw16, tbw32;  // buffer width by pixel size (24 and 32 share one)
  u32 height;
  u32 paletteOffset;
};

// The smallest k >= 1 with 2^k >= n, for n up to 4096; 0 (reported "log2
// error %d") for larger values and for 0.
u32 _Log2(u32 n);
// TEX0 for drawing the picture (TBP0 0x3800); an unknown pixel size is
// reported and gives 0.
u64 ZrgBxxPs2Tex0(const ZrgBxxTexFields *pPic);
