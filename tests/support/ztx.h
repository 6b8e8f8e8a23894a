// ZTX texture blocks as the disc stores them: the magic, the image count at
// byte 8, the table's offset at byte 12, 20-byte entries {width word (high
// half the buffer width), height, GS words from the texture area, quadwords,
// offset}, then each image packet (VIF DIRECT code, GIF IMAGE tag, pixels).
// Models carry them, and the menus' texture packs are the same blocks.
#pragma once
#include <string>
#include <vector>

#include "platform/console/types.h"
#include "support/archive.h"

namespace zt {

struct ZtxImageDesc {
  u32 width_word = 16;
  u32 height = 16;
  u32 gs_words = 0;       // GS address in words from the texture area
  std::vector<u32> data;  // the image packet, padded to quadwords
};

// The block's bytes.
std::string ztx_file(const std::vector<ZtxImageDesc> &images);
// Writes the block at a 16-byte aligned address; returns the address past it.
u32 write_ztx(u32 addr, const std::vector<ZtxImageDesc> &images);

// The image packet of 32-bit pixels sent row by row.
std::vector<u32> ztx_image_packet(const std::vector<u32> &pixels);

// An indexed texture (GS format 0x13 8-bit or 0x14 4-bit) of w x h texels
// (u + w v), at GS block `block` with buffer width `bw` (64-pixel units),
// as the 32-bit upload of the whole pages that puts its texels there; its
// GS address counts from `area_words`, the texture area the block goes to.
constexpr u32 ZTX_PSMT8 = 0x13, ZTX_PSMT4 = 0x14;
// `own_width`: only the pages the w texel columns lie in are sent (a
// corner of the buffer; its other pages are left as they are).
ZtxImageDesc ztx_indexed(u32 psm, u32 area_words, u32 block, u32 bw, u32 w, u32 h, const std::vector<u8> &texels,
                         bool own_width = false);
// A palette of 16 or 256 colours at GS word address `address` (from
// `area_words`), laid out as the GS reads a 4-bit or an 8-bit texture's.
ZtxImageDesc ztx_palette(u32 area_words, u32 address, const std::vector<u32> &colours);

// The menu texture (an 8-bit indexed 1024 x 256 texture at the texture
// area's start, block 0x3C00) from its texels (u + 1024 v), as the 512 x 128
// 32-bit upload that puts them there.
constexpr u32 MENU_TEX_W = 1024, MENU_TEX_H = 256;
ZtxImageDesc menu_tex_indexed(const std::vector<u8> &texels);
// A 256-colour palette at GS word address `address` (0xFDE00 ...), laid out
// as the GS reads an 8-bit texture's palette.
ZtxImageDesc menu_tex_palette(u32 address, const std::vector<u32> &colours);

// The fixture's menu texture: rectangles of palette indexes 1-12 (0
// elsewhere) where the window's border cells, its tiled inside and a few
// sprite cells lie, each index its own colour; its window palette at
// 0xFDE00.
struct MenuFixtureRegion {
  u32 u0, v0, u1, v1;  // texels u0 <= u < u1
  u8 index;
};
extern const std::vector<MenuFixtureRegion> menu_fixture_regions;
u32 menu_fixture_colour(u32 index);
std::vector<ZtxImageDesc> menu_fixture_pack();
// The field's window texture pack on the disc ("data\velkard\cfwin.ztx")
// holding it.
ArcFile cfwin_ztx();

}  // namespace zt
