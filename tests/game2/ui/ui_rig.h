// The UI's cells, texts and panels on a disc of fixture texture sets: the
// sets' files (an 8-bit 64 x 32 picture and its palette each, set 0 also a
// 4-bit strip), the read arena and the frame packet; what a frame sent,
// read back as GS register writes, image transfers and primitives.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/formats/table_rows.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/ui/font_obj.h"
#include "platform/console/vif1_packet.h"
#include "support/console_memory.h"
#include "support/font_file.h"
#include "support/live_gs.h"
#include "support/ztx.h"

namespace ui_rig {

constexpr u32 ARENA = 0x00400000, ARENA_BYTES = 0x200000;
constexpr u32 PICTURE_W = 64, PICTURE_H = 32;
constexpr u32 PALETTE_8 = 0x3B3C, PALETTE_4 = 0x3980;  // set 0's; the others' at PALETTE_SLOT
constexpr u32 PALETTE_SLOT = 0x3F80;

// Texel (u, v) of set `set`'s picture: a palette index 1-15.
inline u8 texel(s32 set, u32 u, u32 v) { return (u8)(1 + (u / 4 + v / 4 * 3 + (u32)set) % 15); }
// Palette colour i (alpha 0x80) of set `set`.
inline u32 colour(s32 set, u32 i) {
  return i == 0 ? 0 : (0x80000000u | (16 * i) | (u32)(255 - 16 * i) << 8 | (u32)(40 + 10 * set) << 16);
}

inline std::vector<zt::ZtxImageDesc> set_images(s32 set) {
  const u32 area = set == 0 ? FONT_OBJ_BASE_WORDS : FONT_OBJ_SLOT_WORDS, block = set == 0 ? 0x3800 : 0x3C00;
  std::vector<u8> t(PICTURE_W * PICTURE_H);
  for (u32 v = 0; v < PICTURE_H; ++v)
    for (u32 u = 0; u < PICTURE_W; ++u) t[v * PICTURE_W + u] = texel(set, u, v);
  std::vector<u32> pal(256);
  for (u32 i = 0; i < 256; ++i) pal[i] = colour(set, i & 15);
  std::vector<zt::ZtxImageDesc> images = {zt::ztx_indexed(zt::ZTX_PSMT8, area, block, 8, PICTURE_W, PICTURE_H, t, true)};
  if (set == 0) {
    // A 4-bit strip at texel row 128 (block 0x3880), clear of the 8-bit rows.
    std::vector<u8> n(128 * 16);
    for (u32 v = 0; v < 16; ++v)
      for (u32 u = 0; u < 128; ++u) n[v * 128 + u] = (u8)(1 + (u / 8) % 15);
    images.push_back(zt::ztx_indexed(zt::ZTX_PSMT4, area, 0x3880, 8, 128, 16, n, true));
    std::vector<u32> pal4(16);
    for (u32 i = 0; i < 16; ++i) pal4[i] = colour(9, i);
    images.push_back(zt::ztx_palette(area, PALETTE_4 * 64, pal4));
  }
  images.push_back(zt::ztx_palette(area, (set == 0 ? PALETTE_8 : PALETTE_SLOT) * 64, pal));
  return images;
}

// Rows of our own: cell 100 + set a 16 x 8 piece of each set's picture at
// (8, 4); cell 99 set 0's 4-bit strip.
inline std::string fixture_rows() {
  std::string rows;
  for (s32 s = 0; s < FONT_OBJ_SETS; ++s)
    rows += "font_cell " + std::to_string(100 + s) + " " + std::to_string(s) + " 8 4 16 8 " +
            std::to_string(s == 0 ? PALETTE_8 : PALETTE_SLOT) + "\n";
  rows += "font_cell 99 0 0 128 16 16 " + std::to_string(PALETTE_4) + "\n";
  return rows;
}

struct GsWrite {
  u32 reg;
  u64 value;
};
struct Prim {
  u32 prim = 0;
  u64 test = 0, zbuf = 0, tex0 = 0, clamp = 0, tex1 = 0, alpha = 0, rgbaq = 0;
  std::vector<u32> u, v;     // sixteenths of a texel
  std::vector<s32> x, y;     // screen pixels (the drawing offset taken off)
  u32 z = 0;
};
struct Sent {
  std::vector<GsWrite> writes;
  std::vector<Prim> prims;
  std::vector<u32> images;  // console addresses of the image transfers' data
  std::vector<u64> bitbltbuf;
  u32 texflush = 0;
};

// The VIF stream of a chain from `from` to `to` (CNT and REF data alike),
// its DIRECT data read as GIF packets.
inline Sent sent(const u32 *from, const u32 *to) {
  std::vector<u32> gif;
  std::vector<u32> image_at;  // gif index -> console address of referenced data
  auto vif = [&](const u32 *w, size_t n, u32 base) {
    for (size_t j = 0; j < n;) {
      const u32 c = w[j++], cmd = (c >> 24) & 0x7F, num = (c >> 16) & 0xFF, imm = c & 0xFFFF;
      if (cmd == 0x50 || cmd == 0x51) {
        const size_t k = 4 * (size_t)(imm ? imm : 65536);
        // Data begin on a quadword.
        while (j % 4) ++j;
        for (size_t i = 0; i < k && j + i < n; ++i) {
          gif.push_back(w[j + i]);
          image_at.push_back(base ? base + 4 * (u32)(j + i) : 0);
        }
        j += k;
      } else if (cmd >= 0x60) {
        j += 4 * (size_t)(num ? num : 256);
      } else if (cmd == 0x20) {
        j += 1;
      } else if (cmd == 0x30 || cmd == 0x31) {
        j += 4;
      }
    }
  };
  for (const u32 *t = from; t + 4 <= to;) {
    const u32 id = (t[0] >> 28) & 7, qwc = t[0] & 0xFFFF;
    if (id == 3) {
      // The tag's codes act on the data it points at.
      const u32 *d = (const u32 *)(uintptr_t)t[1];
      std::vector<u32> words{t[2], t[3], 0, 0};
      words.insert(words.end(), d, d + 4 * (size_t)qwc);
      vif(words.data(), words.size(), t[1] - 16);
      t += 4;
      continue;
    }
    if (id != 1 && id != 7) break;
    std::vector<u32> words{t[2], t[3], 0, 0};
    words.insert(words.end(), t + 4, t + 4 + 4 * (size_t)qwc);
    vif(words.data(), words.size(), 0);
    if (id == 7) break;
    t += 4 + 4 * (size_t)qwc;
  }
  Sent s;
  Prim cur;
  int verts = 0;
  for (size_t i = 0; i + 4 <= gif.size();) {
    const u64 lo = gif[i] | (u64)gif[i + 1] << 32, hi = gif[i + 2] | (u64)gif[i + 3] << 32;
    const u32 nloop = lo & 0x7FFF, flg = (lo >> 58) & 3;
    const size_t tag_at = i;
    i += 4;
    if (flg == 2) {
      s.images.push_back(image_at[tag_at]);
      i += 4 * (size_t)nloop;
      continue;
    }
    const u32 nreg = ((lo >> 60) & 15) ? (u32)((lo >> 60) & 15) : 16;
    bool all_ad = true;
    for (u32 r = 0; r < nreg; ++r) all_ad &= ((hi >> (4 * r)) & 0xF) == 0xE;
    if (flg != 0 || !all_ad) {
      i += 4 * (size_t)nloop * nreg;
      continue;
    }
    for (u32 l = 0; l < nloop * nreg && i + 4 <= gif.size(); ++l, i += 4) {
      const u64 data = gif[i] | (u64)gif[i + 1] << 32;
      const u32 reg = gif[i + 2] & 0xFF;
      s.writes.push_back({reg, data});
      switch (reg) {
        case zgs::TEST_1: cur.test = data; break;
        case zgs::ZBUF_1: cur.zbuf = data; break;
        case zgs::TEX0_1: cur.tex0 = data; break;
        case zgs::CLAMP_1: cur.clamp = data; break;
        case zgs::TEX1_1: cur.tex1 = data; break;
        case zgs::ALPHA_1: cur.alpha = data; break;
        case zgs::RGBAQ: cur.rgbaq = data; break;
        case zgs::TEXFLUSH: ++s.texflush; break;
        case zgs::BITBLTBUF: s.bitbltbuf.push_back(data); break;
        case zgs::PRIM:
          cur.prim = (u32)data;
          cur.u.clear(), cur.v.clear(), cur.x.clear(), cur.y.clear();
          verts = 0;
          break;
        case zgs::UV:
          cur.u.push_back((u32)data & 0x3FFF);
          cur.v.push_back((u32)(data >> 16) & 0x3FFF);
          break;
        case zgs::XYZ2:
          cur.x.push_back((s32)(data & 0xFFFF) / 16 - FONT_OBJ_OFFSET_X);
          cur.y.push_back((s32)((data >> 16) & 0xFFFF) / 16 - FONT_OBJ_OFFSET_Y);
          cur.z = (u32)(data >> 32);
          if (++verts == 2) s.prims.push_back(cur);
          break;
        default: break;
      }
    }
  }
  return s;
}

// Disc 1's file `path` replaced by (or given) these bytes.
inline void put_file(zt::GameDisc &d, const std::string &path, const std::string &bytes) {
  for (zt::ArcFile &f : d.archives[0].second)
    if (f.path == path) {
      f = zt::ArcFile{path, bytes, false, 0};  // stored as it is
      return;
    }
  d.archives[0].second.push_back({path, bytes, false, 0});
}

// The fixture's sets on disc 1 in place of the demo disc's.
inline const std::string &disc_image() {
  static const std::string image = [] {
    zt::GameDisc d = zt::game2_disc(1);
    for (s32 s = 0; s < FONT_OBJ_SETS; ++s) put_file(d, fontObjTexturePathTable[s], zt::ztx_file(set_images(s)));
    return zt::game_disc_image(d);
  }();
  return image;
}

class UiDisc : public zt_cd2::Game2CdDisc {
 protected:
  const std::string &image_path() override { return disc_image(); }
  void SetUp() override {
    Game2CdDisc::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(zt::console_windows());
    zglCdReset();
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglCdArenaOpen((void *)(uintptr_t)ARENA, ARENA_BYTES);
    zglCdBufferAlloc(0x81000);
    static const std::string rows = fixture_rows();  // the rows are read from it later
    table_rows_for_tests(rows.c_str());
    fontObjInitGlobals();
  }
  void TearDown() override {
    zglCdWaitIdle();
    zglCdArenaClose();
    zglCdReset();
    table_rows_for_tests(nullptr);
    font_obj_cells_load();
    Game2CdDisc::TearDown();
  }
  // Loads every set but 1 (sharing slots: the last of each slot stays).
  static void load(std::initializer_list<s32> sets) {
    for (s32 s : sets) {
      EXPECT_EQ(fontObjLoadTexture(s), 1) << s;
      zglCdWaitIdle();
    }
  }
  // The cell table with `rows` (kept alive by the caller) added, the font
  // queue reset and `sets` loaded: a clean texture pass.
  static void use_rows(const std::string &rows, std::initializer_list<s32> sets) {
    table_rows_for_tests(rows.c_str());
    font_obj_cells_load();
    zgl_font_reset_for_tests();
    load(sets);
    fontObjResetState();
  }
  static const u32 *mark() { return pCurrentPacket->pk.pos; }
  static Sent since(const u32 *m) { return sent(m, pCurrentPacket->pk.pos); }
  static s32 draw(s32 cell, s32 x, s32 y, u32 flags = 0, s32 du = 0, s32 dv = 0, s32 w = 0, s32 h = 0) {
    FontCellDraw d{cell, x, y, du, dv, w, h, flags};
    return fontObjDraw(&d);
  }
};

// The frame step drawing through DMA, VIF1 and the software GS, clearing
// to `clear` (R in the low byte); call before UiDisc's set-up.
inline void live_start(u32 clear) {
  zt::live_gs_start();
  zglRenderInit();
  zglRenderVSyncInterval = 1;
  zglRenderClearColor(clear | 0x80000000u);
}
// One frame step; the picture of the buffer it drew into (R in the low byte).
inline std::vector<u32> live_frame() {
  zglRenderMove();
  sceGsSyncPath(0, 0);
  const std::vector<u8> rgb = zt::live_gs_read_rgb(sRender.sRenderPrevDispfbBase * 32u, 512 / 64, 512, 448, 0, 0);
  std::vector<u32> pic(512 * 448);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
  return pic;
}

// The fixture disc drawn live: the software GS cleared to CLEAR each frame
// and the fixture font ready.
class UiLiveDisc : public UiDisc {
 protected:
  static constexpr u32 CLEAR = 0x604020;  // R 0x20, G 0x40, B 0x60
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    live_start(CLEAR);
    UiDisc::SetUp();
    if (HasFatalFailure()) return;
    zgl_font_reset_for_tests();
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
  }
};

}  // namespace ui_rig
