/*
 * Builds font files whose contents a test can compute for itself. The fixture functions derive
 * levels and boxes from coordinates and indexes alone, and font_file() packs them as the console
 * would receive them: two image packets, then the box table. The sheets are read as 4-bit texels
 * but sent as 32-bit pixels, so the writer passes through GS memory addresses to find where each
 * texel belongs. The second game's font goes through the same writer with an empty second sheet.
 */
#include "support/font_file.h"

#include <cstring>

#include "platform/console/ps2_tags.h"
#include "platform/console/gif_tag.h"
#include "platform/gs/gs_mem.h"

namespace zt {

namespace {

// 16 bytes of VIF codes, a 16-byte GIF tag and 320 x 192 x 4 = 245760 bytes of image.
constexpr u32 PACKET_BYTES = 245792;
constexpr u32 IMAGE_WORDS = 320 * 192;
constexpr u32 BLOCK = 15360;  // any block: the layouts only meet relative to it

}  // namespace

// A hash of the position, so neighbouring texels and planes differ and a glyph drawn from the
// wrong place shows. Tests call it again for the expected level, so a change here changes both
// sides.
u32 font_fixture_level(u32 plane, u32 x, u32 y) {
  u32 h = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ (plane + 1) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h & 3;
}

// For i = 1, left is 2 and right is 8, which gives 3 | 7 << 8 = 0x0703.
u16 font_fixture_box(u32 i) {
  if (i % 3 == 0) return 0;
  const u32 left = 1 + i % 5, right = left + 5 + i % 9;
  return (u16)((left + 1) | (right - 1) << 8);
}

FontSheets font_fixture() {
  FontSheets f;
  // Sheet s holds planes 2s and 2s + 1: levels 3 and 1 make the texel 3 | 1 << 2 = 7.
  for (u32 s = 0; s < 2; ++s) {
    f.texels[s].resize(FONT_SHEET_W * FONT_SHEET_H);
    for (u32 y = 0; y < FONT_SHEET_H; ++y)
      for (u32 x = 0; x < FONT_SHEET_W; ++x)
        f.texels[s][y * FONT_SHEET_W + x] =
            (u8)(font_fixture_level(2 * s, x, y) | font_fixture_level(2 * s + 1, x, y) << 2);
  }
  f.boxes.resize(FONT_BOX_ENTRIES);
  for (u32 i = 0; i < FONT_BOX_ENTRIES; ++i) f.boxes[i] = font_fixture_box(i);
  return f;
}

std::string font_file(const FontSheets &f) {
  // Where each GS word of the 32-bit image lies in the image.
  static std::vector<u32> pixel_of;
  if (pixel_of.empty()) {
    // The inverse of the 32-bit layout, filled on the first call and kept. A block has 64 words,
    // so the subtraction makes the index start at 0; width 5 stands for 320 pixels in units of 64.
    pixel_of.assign(IMAGE_WORDS, 0);
    for (u32 y = 0; y < 192; ++y)
      for (u32 x = 0; x < 320; ++x) pixel_of[gs_addr32_ct(BLOCK, 5, x, y) - BLOCK * 64] = y * 320 + x;
  }
  std::string out(FONT_FILE_BYTES, '\0');
  for (u32 s = 0; s < 2; ++s) {
    u8 *packet = (u8 *)&out[s * PACKET_BYTES];
    // DIRECT comes last of the four codes because its data must follow it directly. It counts
    // 16-byte units: 15361, the tag and the 15360 of the image.
    const u32 codes[4] = {0, 0, 0, vif_code(VIF_CMD_DIRECT, 0, PACKET_BYTES / 16 - 1)};
    memcpy(packet, codes, 16);
    const u64 tag[2] = {gif_tag_lo(PACKET_BYTES / 16 - 2, true, GIF_FLG_IMAGE, 0), 0};
    memcpy(packet + 16, tag, 16);
    std::vector<u32> image(IMAGE_WORDS, 0);
    for (u32 y = 0; y < FONT_SHEET_H; ++y)
      for (u32 x = 0; x < FONT_SHEET_W; ++x) {
        // The texel's place counted in 4-bit units, 512 to a block. Eight fit a word: n = 19 lies
        // in word 2, shifted by 12 bits.
        const u32 n = gs_addr4_t4(BLOCK, 10, x, y) - BLOCK * 512;
        const u32 shift = 4 * (n % 8);
        image[pixel_of[n / 8]] |= (u32)(f.texels[s][y * FONT_SHEET_W + x] & 15) << shift;
      }
    memcpy(packet + 32, image.data(), 4 * IMAGE_WORDS);
  }
  // A shorter table leaves zero entries at the end; entries beyond FONT_BOX_ENTRIES are dropped,
  // so the file keeps its size.
  for (u32 i = 0; i < f.boxes.size() && i < FONT_BOX_ENTRIES; ++i) memcpy(&out[2 * PACKET_BYTES + 2 * i], &f.boxes[i], 2);
  return out;
}

ArcFile font1_tex() {
  static const std::string bytes = font_file(font_fixture());
  return {"font1.tex", bytes};
}

ArcFile font0_tex() { return {"font0.tex", font1_tex().data}; }

// Planes 0 and 1 have the same levels as the first sheet of the first game's fixture.
u32 font2_fixture_level(u32 plane, u32 x, u32 y) { return font_fixture_level(plane & 1, x, y); }

u16 font2_fixture_width(u32 i) { return font_fixture_box(i); }

Font2Sheet font2_fixture() {
  Font2Sheet f;
  f.texels.resize(FONT_SHEET_W * FONT_SHEET_H);
  for (u32 y = 0; y < FONT_SHEET_H; ++y)
    for (u32 x = 0; x < FONT_SHEET_W; ++x)
      f.texels[y * FONT_SHEET_W + x] = (u8)(font2_fixture_level(0, x, y) | font2_fixture_level(1, x, y) << 2);
  f.widths.resize(FONT2_WIDTH_ENTRIES);
  for (u32 i = 0; i < FONT2_WIDTH_ENTRIES; ++i) f.widths[i] = font2_fixture_width(i);
  return f;
}

std::string font2_file(const Font2Sheet &f) {
  // The same layout as the first game's first sheet and table; its second
  // sheet lies where this font reads nothing.
  FontSheets s;
  s.texels[0] = f.texels;
  s.texels[1].assign(FONT_SHEET_W * FONT_SHEET_H, 0);
  s.boxes = f.widths;
  return font_file(s);
}

}  // namespace zt
