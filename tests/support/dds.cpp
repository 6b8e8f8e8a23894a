/*
 * Builds small DDS pictures in memory: dds_file puts a header in front of the data, and the block
 * functions make compressed data that decodes to one flat colour. Each block has equal endpoints
 * and zero indices, so its pixels all take the first endpoint.
 */
#include "support/dds.h"
#include "support/bytes.h"

#include <cstring>

namespace zt {

std::string dds_file(const DdsFormat &d, const std::string &data) {
  const bool dx10 = d.fourcc && strcmp(d.fourcc, "DX10") == 0;
  std::string h(dx10 ? 148 : 128, '\0');
  memcpy(&h[0], "DDS ", 4);
  put_u32(h, 4, 124);
  put_u32(h, 8, 0x1007 | (d.mips > 1 ? 0x20000 : 0));
  put_u32(h, 12, d.height);
  put_u32(h, 16, d.width);
  put_u32(h, 28, d.mips);
  put_u32(h, 76, 32);
  put_u32(h, 80, d.pf_flags);
  if (d.fourcc) memcpy(&h[84], d.fourcc, 4);
  put_u32(h, 88, d.bits);
  for (int i = 0; i < 4; ++i) put_u32(h, 92 + 4 * i, d.mask[i]);
  put_u32(h, 108, 0x1000);
  if (dx10) {
    put_u32(h, 128, d.dxgi);
    put_u32(h, 132, 3);  // 2D
    put_u32(h, 140, 1);  // array size
  }
  return h + data;
}

std::string bc1_block(u16 c) {
  std::string b(8, '\0');
  b[0] = (char)c, b[1] = (char)(c >> 8), b[2] = (char)c, b[3] = (char)(c >> 8);
  return b;
}

std::string bc3_block(u16 c, u8 alpha) {
  std::string a(8, '\0');
  a[0] = (char)alpha, a[1] = (char)alpha;
  std::string col = bc1_block(c);
  return a + col;
}

std::string bc4_block(u8 red) {
  std::string a(8, '\0');
  a[0] = (char)red, a[1] = (char)red;
  return a;
}

std::string bc5_block(u8 red, u8 green) { return bc4_block(red) + bc4_block(green); }

std::string bc7_block(u8 r, u8 g, u8 b, u8 a, u8 p) {
  u8 out[16] = {};
  int at = 0;
  auto put = [&](u32 v, int bits) {
    for (int i = 0; i < bits; ++i, ++at)
      if (v >> i & 1) out[at / 8] |= (u8)(1 << (at % 8));
  };
  // Bits go in lowest first: 7 for the mode, 56 for the colours and 2 for p make 65, and the other
  // 63, the indices, stay zero.
  put(1 << 6, 7);  // mode 6
  for (u32 c : {r, r, g, g, b, b, a, a}) put(c, 7);
  put(p, 1);
  put(p, 1);
  return std::string((const char *)out, 16);
}

std::string repeat_blocks(const std::string &block, u32 w, u32 h) {
  std::string s;
  // Rounds up to whole blocks: 5 x 4 needs two, and 1 x 1 still needs one.
  for (u32 i = 0; i < ((w + 3) / 4) * ((h + 3) / 4); ++i) s += block;
  return s;
}

}  // namespace zt
