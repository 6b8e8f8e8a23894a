/*
 * Builds texture blocks in memory: image descriptions become upload packets, and ztx_file lays
 * their table and packets out as one block. Indexed textures are sent as 32-bit pixels, so
 * ztx_indexed works out through the GS address functions which upload pixel holds each texel. The
 * menu functions apply this to one fixed texture area, and the fixture pack joins a texture of
 * marked rectangles with its palette.
 */
#include "support/ztx.h"
#include "support/bytes.h"

#include <cstring>
#include <stdexcept>

#include "platform/console/gif_tag.h"
#include "platform/console/ps2_tags.h"
#include "platform/gs/gs_mem.h"

namespace zt {

namespace {

constexpr u32 MENU_TEX_WORDS = 0xF0000;

}  // namespace

std::string ztx_file(const std::vector<ZtxImageDesc> &images) {
  // The first packet starts on a quadword: two images end their table at 16 + 40 = 56, so data
  // begins at 64.
  const size_t table = 16, data = (table + 20 * images.size() + 15) & ~(size_t)15;
  size_t size = data;
  for (const ZtxImageDesc &img : images) size += 16 * ((img.data.size() + 3) / 4);
  std::string out(size, '\0');
  memcpy(&out[0], "ZTX", 3);
  put_u32(out, 8, (u32)images.size());
  put_u32(out, 12, (u32)table);
  size_t cur = data;
  for (size_t k = 0; k < images.size(); ++k) {
    const ZtxImageDesc &img = images[k];
    const size_t e = table + 20 * k;
    const u32 qwc = (u32)(img.data.size() + 3) / 4;
    put_u32(out, e + 0, img.width_word);
    put_u32(out, e + 4, img.height);
    put_u32(out, e + 8, img.gs_words);
    put_u32(out, e + 12, qwc);
    put_u32(out, e + 16, (u32)cur);
    // An image without data takes no bytes, and its data pointer may be null.
    if (!img.data.empty()) memcpy(&out[cur], img.data.data(), 4 * img.data.size());
    cur += 16 * qwc;
  }
  return out;
}

u32 write_ztx(u32 addr, const std::vector<ZtxImageDesc> &images) {
  const std::string bytes = ztx_file(images);
  memcpy((void *)(uintptr_t)addr, bytes.data(), bytes.size());
  // The block is a whole number of quadwords, so the returned address is aligned for another block
  // if `addr` was.
  return addr + (u32)bytes.size();
}

std::vector<u32> ztx_image_packet(const std::vector<u32> &pixels) {
  const u32 qwc = (u32)(pixels.size() + 3) / 4;
  std::vector<u32> p(8 + 4 * (size_t)qwc, 0);
  // DIRECT sits in the fourth word so that the GIF tag starts on a quadword; the zero words before
  // it are VIF NOPs. Its count includes the tag: 16 pixels make 4 quadwords, so DIRECT says 5.
  p[3] = vif_code(VIF_CMD_DIRECT, 0, qwc + 1);
  const u64 tag = gif_tag_lo(qwc, true, GIF_FLG_IMAGE, 0);
  memcpy(&p[4], &tag, 8);
  memcpy(&p[8], pixels.data(), 4 * pixels.size());
  return p;
}

ZtxImageDesc ztx_indexed(u32 psm, u32 area_words, u32 block, u32 bw, u32 w, u32 h, const std::vector<u8> &texels,
                         bool own_width) {
  const bool four = psm == ZTX_PSMT4;
  const u32 page_w = 128, page_h = four ? 128 : 64;
  const u32 pages_across = bw >= 2 ? bw / 2 : 1, base = block * 64;
  if (w > pages_across * page_w) throw std::runtime_error("ztx_indexed: texels past the buffer width");
  // The 32-bit upload of the pages: which upload pixel each GS word is.
  const u32 pages_sent = own_width ? (w + page_w - 1) / page_w : pages_across;
  // A 128-texel-wide indexed page is 64 x 32 as 32-bit pixels. The menu texture (bw 16, 256 rows
  // of 8-bit texels) gives 8 pages across, 4 down: 512 x 128.
  const u32 W = 64 * pages_sent, H = 32 * ((h + page_h - 1) / page_h);
  std::vector<u32> pixel_of((size_t)64 * pages_across * H);  // the words of the pages' rows
  for (u32 y = 0; y < H; ++y)
    for (u32 x = 0; x < W; ++x) pixel_of[gs_addr32_ct(block, pages_across, x, y) - base] = y * W + x;
  // Zeroed because texels are ORed in; pixels without a texel are still sent, as 0.
  std::vector<u32> pixels(W * H, 0);
  for (u32 v = 0; v < h; ++v)
    for (u32 u = 0; u < w; ++u) {
      const u32 t = u + w * v < texels.size() ? texels[u + w * v] : 0;
      if (four) {
        // Counted from the first page, 8 nibbles to a word: nibble 13 is word 1, shifted by 20.
        const u32 nibble = gs_addr4(block, bw, u, v) - base * 8;
        pixels[pixel_of[nibble / 8]] |= (t & 0xF) << (4 * (nibble % 8));
      } else {
        const u32 byte = gs_addr8(block, bw, u, v) - base * 4;
        pixels[pixel_of[byte / 4]] |= t << (8 * (byte % 4));
      }
    }
  // The subtraction is unsigned, so `block` must not lie before the texture area.
  return ZtxImageDesc{W | pages_across << 16, H, base - area_words, ztx_image_packet(pixels)};
}

ZtxImageDesc ztx_palette(u32 area_words, u32 address, const std::vector<u32> &colours) {
  if (colours.size() <= 16) {
    // Sixteen colours: an 8 x 2 rectangle in order.
    std::vector<u32> pixels(16, 0);
    for (size_t i = 0; i < colours.size(); ++i) pixels[i] = colours[i];
    return ZtxImageDesc{8 | 1u << 16, 2, address - area_words, ztx_image_packet(pixels)};
  }
  std::vector<u32> pixels(256, 0);
  for (u32 i = 0; i < 256 && i < colours.size(); ++i) {
    // Swaps bits 3 and 4 of the index, as the GS orders a 256-colour palette: colour 8 goes to
    // pixel 16, and 16 to 8.
    const u32 j = (i & ~0x18u) | (i & 0x08) << 1 | (i & 0x10) >> 1;
    pixels[j] = colours[i];
  }
  return ZtxImageDesc{16 | 1u << 16, 16, address - area_words, ztx_image_packet(pixels)};
}

ZtxImageDesc menu_tex_indexed(const std::vector<u8> &texels) {
  return ztx_indexed(ZTX_PSMT8, MENU_TEX_WORDS, MENU_TEX_WORDS / 64, 16, MENU_TEX_W, MENU_TEX_H, texels);
}

ZtxImageDesc menu_tex_palette(u32 address, const std::vector<u32> &colours) {
  return ztx_palette(MENU_TEX_WORDS, address, colours);
}

const std::vector<MenuFixtureRegion> menu_fixture_regions = {
    {0, 0, 128, 128, 1},     {141, 141, 144, 144, 2}, {0, 141, 128, 144, 3}, {144, 141, 147, 144, 4},
    {141, 0, 144, 128, 5},   {144, 0, 147, 128, 6},   {141, 144, 144, 147, 7}, {0, 144, 128, 147, 8},
    {144, 144, 147, 147, 9}, {272, 24, 280, 32, 10},  {256, 16, 264, 24, 11}, {264, 16, 272, 24, 12},
};

u32 menu_fixture_colour(u32 index) {
  // Index 1 gives 0x80E88C3C. The third byte steps by 23, an odd number, so all 256 indexes differ
  // in it.
  return 0x80000000u | (index * 40 + 20) % 256 | ((index * 90 + 50) % 256) << 8 | ((255 - index * 23) % 256) << 16;
}

std::vector<ZtxImageDesc> menu_fixture_pack() {
  std::vector<u8> texels(MENU_TEX_W * MENU_TEX_H, 0);
  for (const MenuFixtureRegion &r : menu_fixture_regions)
    for (u32 v = r.v0; v < r.v1; ++v)
      for (u32 u = r.u0; u < r.u1; ++u) texels[u + MENU_TEX_W * v] = r.index;
  std::vector<u32> palette(256);
  for (u32 i = 0; i < 256; ++i) palette[i] = menu_fixture_colour(i);
  // The palette's words (from 0xFDE00) lie inside the texture's own 0xF0000 to 0xFFFFF, so the
  // texture must be uploaded first or it would wipe the palette. The overwritten texels are below
  // row 192, clear of the marked rectangles, which end at row 147.
  return {menu_tex_indexed(texels), menu_tex_palette(0xFDE00, palette)};
}

ArcFile cfwin_ztx() {
  static const std::string bytes = ztx_file(menu_fixture_pack());
  return {"velkard/cfwin.ztx", bytes};
}

}  // namespace zt
