// DDS files for the HD texture pack tests: a header of any shape, and the
// blocks of flat-coloured compressed pictures.
#pragma once
#include <string>

#include "platform/console/types.h"

namespace zt {

struct DdsFormat {
  u32 width = 4, height = 4;
  u32 mips = 1;
  u32 pf_flags = 0;  // 0x1 alpha pixels, 0x4 FourCC, 0x40 RGB
  const char *fourcc = nullptr;
  u32 bits = 0;
  u32 mask[4] = {0, 0, 0, 0};  // R, G, B, A
  u32 dxgi = 0;                // with fourcc "DX10"
};

// Header (128 bytes, or 148 with a DX10 extension) followed by `data`.
std::string dds_file(const DdsFormat &format, const std::string &data);
// One 4 x 4 block of a flat colour.
std::string bc1_block(u16 rgb565);
std::string bc3_block(u16 rgb565, u8 alpha);
std::string bc4_block(u8 red);
std::string bc5_block(u8 red, u8 green);
// BC7 mode 6 with both endpoints equal: each channel (c << 1 | p).
std::string bc7_block(u8 r7, u8 g7, u8 b7, u8 a7, u8 p);
// The blocks of a w x h level, all the same.
std::string repeat_blocks(const std::string &block, u32 w, u32 h);

}  // namespace zt
