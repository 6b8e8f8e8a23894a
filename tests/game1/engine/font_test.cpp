/*
 * Follows text from the print calls to the picture. A print appends control codes and characters
 * to one of the lists of a byte queue, and a flush turns the lists into a DMA chain in the current
 * packet. The helpers read that chain back: walk gathers the REFs and GIF quadwords, and parse
 * makes register writes and drawn glyphs of them. The fixture resets the printer, copies in a
 * made-up font image and fixes the button layout before each test. The live test at the end sends
 * the chain through the software GS and compares pixels.
 */
#include "game1/engine/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/render_internal.h"
#include "platform/device/device.h"
#include "platform/device/gs_lib.h"
#include "support/live_gs.h"
#include "platform/core/core.h"
#include "platform/gs/gs.h"
#include "platform/io/controller_layout.h"
#include "platform/io/controller_layout_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/font_file.h"
#include "support/game1_render.h"
#include "support/gif_packet.h"

namespace {

using zt::Qword;

// What a flush left in the current packet: the REFs and the GIF data of its
// direct blocks, in order.
struct Chain {
  std::vector<std::pair<u32, u32>> refs;  // address, quadwords
  std::vector<Qword> gif;
};

// A REF tag takes one quadword here and its data lies elsewhere, while a CNT tag is followed by
// its qwc quadwords. Another kind of tag ends the walk.
Chain walk(const u32 *p, const u32 *end) {
  Chain c;
  while (p < end) {
    const u32 id = dma_tag_id(p[0]), qwc = dma_tag_qwc(p[0]);
    if (id == DMA_ID_REF) {
      c.refs.push_back({p[1], qwc});
      p += 4;
      continue;
    }
    if (id != DMA_ID_CNT) break;
    const u32 *stop = p + 4 + 4 * qwc;
    // The upper two words of a tag quadword carry VIF codes as well, so the scan starts at word 2.
    // From word 4 on it would miss a DIRECT placed there.
    for (const u32 *w = p + 2; w < stop;) {
      const u32 cmd = vif_code_cmd(*w);
      if (cmd == VIF_CMD_DIRECT || cmd == 0x51) {
        u32 n = vif_code_imm(*w);
        // In a DIRECT code a count of 0 stands for 65536 quadwords, which the 16-bit field cannot
        // hold.
        if (!n) n = 65536;
        ++w;
        for (u32 i = 0; i < n; ++i, w += 4) {
          Qword q;
          memcpy(&q, w, 16);
          c.gif.push_back(q);
        }
      } else {
        // Every other code is taken as a single word with no data behind it.
        ++w;
      }
    }
    p = stop;
  }
  return c;
}

// One glyph as the GS is told it.
struct Drawn {
  u32 prim;
  // The TEX0_1 value in force when the glyph was drawn, which may have been sent for an earlier
  // glyph.
  u64 tex0;
  u32 rgba[4];
  // In sixteenths of a texel or pixel, in the order sent: two corners for a sprite, four for a
  // triangle strip.
  std::vector<std::pair<u32, u32>> uv, xy;
  u32 z;
};

struct Parsed {
  std::vector<std::pair<u32, u64>> ad;
  std::vector<Drawn> drawn;
};

// The low half of a GIF tag gives the loop count, format and register count, and the high half
// names the registers, four bits each, lowest first. One loop is taken as one glyph, because a
// glyph sends its colour and all its corners in a single loop.
Parsed parse(const std::vector<Qword> &g) {
  Parsed out;
  u64 tex0 = 0;
  for (size_t i = 0; i < g.size();) {
    const u64 lo = g[i].lo, regs = g[i].hi;
    // NLOOP counts the loops, and a register count of 0 stands for 16.
    const u32 nloop = lo & 0x7FFF, nreg = (u32)(lo >> 60) ? (u32)(lo >> 60) : 16, flg = (u32)(lo >> 58) & 3;
    const bool pre = (lo >> 46) & 1;
    ++i;
    // Format 2 is IMAGE: nloop quadwords of pixel data follow, which must not be read as
    // registers.
    if (flg == 2) {
      i += nloop;
      continue;
    }
    for (u32 l = 0; l < nloop; ++l) {
      Drawn d{};
      d.prim = pre ? (u32)(lo >> 47) & 0x7FF : 0;
      bool vertex = false;
      for (u32 r = 0; r < nreg && i < g.size(); ++r, ++i) {
        const u32 reg = (u32)(regs >> (4 * r)) & 15;
        const Qword &q = g[i];
        if (reg == 0xE) {
          out.ad.push_back({(u32)q.hi & 0xFF, q.lo});
          // Kept across tags, since one TEX0_1 write serves all the glyphs after it until the
          // next.
          if ((q.hi & 0xFF) == zgs::TEX0_1) tex0 = q.lo;
        } else if (reg == 1) {
          d.rgba[0] = (u32)q.lo & 0xFF, d.rgba[1] = (u32)(q.lo >> 32) & 0xFF, d.rgba[2] = (u32)q.hi & 0xFF,
          d.rgba[3] = (u32)(q.hi >> 32) & 0xFF;
        } else if (reg == 3) {
          d.uv.push_back({(u32)q.lo & 0x3FFF, (u32)(q.lo >> 32) & 0x3FFF});
        } else if (reg == 5) {
          d.xy.push_back({(u32)q.lo & 0xFFFF, (u32)(q.lo >> 32) & 0xFFFF});
          d.z = (u32)q.hi;
          vertex = true;
        }
      }
      // Loops of A+D writes alone have no vertex and give no glyph.
      if (vertex) {
        d.tex0 = tex0;
        out.drawn.push_back(d);
      }
    }
  }
  return out;
}

// Screen pixel to the 12.4 corner the font puts there.
u32 sx(s32 x) { return (u32)(x + 1792) * 16 - 8; }
// The 512 x 448 screen is centred on 2048 in GS coordinates: 2048 - 256 = 1792 and 2048 - 224 =
// 1824. The corner lies 8 sixteenths left of the pixel and 9 above it, so sy(0) is 1824 * 16 - 9 =
// 29175.
u32 sy(s32 y) { return (u32)(y + 1824) * 16 - 9; }

const std::string &fixture_file() {
  static const std::string s = zt::font_file(zt::font_fixture());
  return s;
}

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zgl_font_reset_for_tests();
    memcpy(zglFontGetLoadAddress(), fixture_file().data(), fixture_file().size());
    FS.loaded = 1;
    pc_font_soft_shadow = 0;
    // Set before buttons_reset, so that the layout used afterwards follows this value and not the
    // environment the tests run in.
    setenv("ZORV_PC_BUTTONS", "ps", 1);
    buttons_reset();
  }
  void TearDown() override {
    pc_font_soft_shadow = 0;
    unsetenv("ZORV_PC_BUTTONS");
    buttons_reset();
    // Other suites' frames draw no text.
    FS.loaded = 255;
  }
  // Flushes and reads back what the flush added.
  Chain flush() {
    ZglPacket *p = zglPacketGetCurrent();
    // Taken before the flush, so that walk starts at what this flush adds and not at earlier
    // contents of the packet.
    const u32 *from = p->pk.pos;
    zglFontFlush();
    // Closes the open DMA block. Its quadword count is not final before that, and walk steps by
    // this count.
    sceVif1PkTerminate(&p->pk);
    return walk(from, p->pk.pos);
  }
  // Empties the queue as a side effect, so a test that wants to see blocks() has to look before
  // calling this.
  std::vector<Drawn> glyphs() { return parse(flush().gif).drawn; }
  // The queued bytes of the blocks of a list, each without its link.
  std::vector<std::string> blocks(u32 list) {
    std::vector<std::string> out;
    // The queue buffer opens with four bytes for each list, the first two being the offset of the
    // list's first block. A block is a two-byte link to the next one, then text ended by a zero.
    // Offsets count from the start of the buffer, where the table lies, so 0 is free to mean the
    // end.
    u16 first;
    memcpy(&first, fontPrintQueueBuffer + 4 * list, 2);
    for (u32 b = first; b;) {
      const u8 *t = fontPrintQueueBuffer + b + 2;
      // Arguments of control codes may hold zeros, as in the codes for x = 0, so a plain strlen
      // would stop too early. Each code is stepped over together with its arguments.
      size_t n = 0;
      while (t[n]) n += 1 + (t[n] < 32 ? (size_t)zglFontGetSPcodeSize(t[n], t + n) : 0);
      out.emplace_back((const char *)t, n);
      u16 next;
      memcpy(&next, fontPrintQueueBuffer + b, 2);
      b = next;
    }
    return out;
  }
};

TEST_F(Font, PositionsUpTo767And511TakeTheShortCodesBeyondThemCode8) {
  // Codes 1 to 3 give the high part of x and codes 4 and 5 that of y, each followed by a low byte:
  // 3, 0xFF is 2 * 256 + 255 = 767, and 5, 0x2C is 256 + 44 = 300. Code 8 has a mask byte, then x
  // and y as two bytes each, high byte first, so it can also hold -1.
  static const struct {
    s32 x, y;
    std::string codes;
  } cases[] = {
      {767, 511, std::string("\x03\xFF\x05\xFF\x06\x12\x34\x56", 8)},
      {0, 0, std::string("\x01\x00\x04\x00\x06\x12\x34\x56", 8)},
      {256, 300, std::string("\x02\x00\x05\x2C\x06\x12\x34\x56", 8)},
      {768, 511, std::string("\x08\x07\x03\x00\x01\xFF\x12\x34\x56", 9)},
      {767, 512, std::string("\x08\x07\x02\xFF\x02\x00\x12\x34\x56", 9)},
      {-1, 0, std::string("\x08\x07\xFF\xFF\x00\x00\x12\x34\x56", 9)},
  };
  for (const auto &c : cases) {
    zgl_font_reset_for_tests();
    // The top byte of the third argument picks the list, here 5. The low 24 bits are the depth,
    // queued as three bytes after code 6 or inside code 8.
    u8 *t = zglFontPrint(c.x, c.y, 0x05123456, "A");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string((const char *)t, c.codes.size() + 2), c.codes + "A" + std::string(1, '\0'))
        << c.x << "," << c.y;
    ASSERT_EQ(blocks(5).size(), 1u);
  }
}

TEST_F(Font, ListsAreDrawnInOrderAndEachKeepsItsCallOrder) {
  zglFontPrint(100, 10, 3u << 24, "A");
  zglFontPrint(200, 10, 1u << 24, "B");
  zglFontPrint(300, 10, 3u << 24, "C");
  EXPECT_EQ(blocks(3).size(), 2u);
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].xy[0].first, sx(200));
  EXPECT_EQ(g[1].xy[0].first, sx(100));
  EXPECT_EQ(g[2].xy[0].first, sx(300));
  EXPECT_EQ(blocks(3).size(), 0u) << "the queue is empty after the flush";
}

TEST_F(Font, NewLineMovesTwoLineHeightsDownToTheLineStart) {
  zglFontPrint(40, 20, 0, "AB\nC");
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 3u);
  // An 8 x 8 cell at double size moves the pen by 16, so B stands at 40 + 16 = 56. The line break
  // moves down by the same amount, from 20 to 36.
  EXPECT_EQ(g[1].xy[0].first, sx(56));
  EXPECT_EQ(g[2].xy[0], std::make_pair(sx(40), sy(36)));
}

TEST_F(Font, WrapBeginsTheWordOnTheNextLineWithoutTheSpace) {
  FS.wrap_width = 200;
  zglFontPrint(10, 0, 0, "AAAAAAAAAA BBBBB");  // 160, then 80 more would pass 200
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 15u) << "the space is not drawn";
  EXPECT_EQ(g[10].xy[0], std::make_pair(sx(10), sy(16)));

  FS.wrap_width = 200;
  // The words and the space take 80 + 16 + 80 = 176, which fits in 200. The space is therefore
  // drawn, and is one of the 11 sprites.
  zglFontPrint(10, 0, 0, "AAAAA BBBBB");
  g = glyphs();
  ASSERT_EQ(g.size(), 11u);
  EXPECT_EQ(g[6].xy[0], std::make_pair(sx(10 + 96), sy(0)));
}

TEST_F(Font, NumbersOfEachRadix) {
  static const struct {
    const char *format;
    s32 value;
    // Columns of the cells in row 752, eight texels apart. A digit has its own value as its
    // column, 16 is the minus sign, 17 the decimal point and 32 a blank.
    std::vector<u32> cells;
  } cases[] = {
      {"%4d", -5, {32, 32, 16, 5}},
      {"%4d", 1234, {1, 2, 3, 4}},
      {"%3d", -120, {1, 2, 0}},  // no blank left for the sign
      {"%d", 7, {7}},
      {"%3x", 0x1AF, {1, 10, 15}},
      {"%4b", 5, {0, 1, 0, 1}},
  };
  for (const auto &c : cases) {
    zglFontPrintf(0, 0, 0, c.format, c.value);
    std::vector<Drawn> g = glyphs();
    ASSERT_EQ(g.size(), c.cells.size()) << c.format << " " << c.value;
    for (size_t i = 0; i < g.size(); ++i) {
      EXPECT_EQ(g[i].uv[0], std::make_pair(16 * 8 * c.cells[i], 16u * 752)) << c.format << " " << c.value << " " << i;
      EXPECT_EQ(g[i].uv[1].first - g[i].uv[0].first, 16u * 6);
      EXPECT_EQ(g[i].xy[0].first, sx(12 * (s32)i)) << "6 wide at double size";
    }
  }
  zglFontPrintf(0, 0, 0, "%f", -2.5);
  std::vector<Drawn> g = glyphs();
  // The text is -2.500: %f without a precision gives three decimals here.
  const u32 cells[] = {16, 2, 17, 5, 0, 0};
  ASSERT_EQ(g.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g[i].uv[0].first, 16 * 8 * cells[i]) << i;
  // Code 16 takes a digit byte and a four-byte value, high byte first. With 2 as the digit byte,
  // 0x00000ABC comes out as three digits, the first A and the last C. The zeros among the
  // arguments do not end the text.
  zglFontPrint(0, 0, 0, "\x10\x02\x00\x00\x0A\xBC");
  g = glyphs();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].uv[0].first, 16u * 8 * 10);
  EXPECT_EQ(g[2].uv[0].first, 16u * 8 * 12);
}

TEST_F(Font, DebugPrintStaysOffWithTheFlagsTheGameSets) {
  zglFontSetFlags(0xFFFF);
  EXPECT_EQ(zglFontGetFlags(), 0xFFFDu);
  u8 *before = FS.write;
  zglFontDebugPrintf(4, 5, "x %d", 3);
  zglFontDebugHex(4, 5, 0x12, 2);
  EXPECT_EQ(FS.write, before);
  EXPECT_TRUE(glyphs().empty());

  // Written straight into FS, because zglFontSetFlags drops this bit: 0xFFFF read back as 0xFFFD
  // above.
  FS.flags |= ZGL_FONT_DEBUG;
  zglFontDebugPrintf(4, 5, "x");
  ASSERT_EQ(blocks(15).size(), 1u);
  // The position 4, 5 is queued doubled, as 8, 10, at the greatest depth value 0xFFFFFF. Code 0x0B
  // for the debug style comes before the text.
  EXPECT_EQ(blocks(15)[0], std::string("\x01\x08\x04\x0A\x06\xFF\xFF\xFF\x0Bx", 10));
  zglFontSetFlags(ZGL_FONT_PRINT);
  EXPECT_EQ(zglFontPrint(0, 0, 0, "A") != nullptr, true);
  zglFontSetFlags(0);
  EXPECT_EQ(zglFontPrint(0, 0, 0, "A"), nullptr) << "printing off queues nothing";
}

// The sprite of one glyph: TEX0 of its plane, then the textured sprite.
std::vector<Qword> sprite(u32 plane, s32 x, s32 y, u32 u, u32 v, u32 w, u32 h, u32 sw, u32 sh, u32 rgb = 127,
                          u32 z = 0xFFFFFF) {
  // Bit 1 of the plane picks the sheet and bit 0 the palette. Each sheet holds two layers in the
  // same 4-bit texels, and a palette shows one of them, so plane 3 is layer 1 of the second sheet.
  const u32 block = plane & 2 ? ZGL_FONT_SHEET1_BLOCK : ZGL_FONT_SHEET0_BLOCK;
  // In field order: block address, buffer width of 10 * 64 = 640 texels, 4-bit indexed format,
  // 1024 x 1024 texture size, texture alpha in use, palette address and the bit that loads the
  // palette.
  const u64 tex0 = (u64)block | 10ull << 14 | 0x14ull << 20 | 10ull << 26 | 10ull << 30 | 1ull << 34 |
                   (u64)(ZGL_FONT_CLUT_BLOCK + (plane & 1)) << 37 | 1ull << 61;
  zt::GifPacket p;
  p.tag(1, true, zt::GIF_PACKED, 1, 0xE).add(zt::ad(zgs::TEX0_1, tex0));
  // The descriptor 0x53531 is read from its lowest digit: colour, UV, XYZ, UV, XYZ. The PRIM value
  // 0x156 is a sprite with texture, blending and UV coordinates.
  p.tag(1, true, zt::GIF_PACKED, 5, 0x53531, true, 0x156);
  p.add({rgb | (u64)rgb << 32, rgb | 128ull << 32});
  p.add({16 * u | (u64)(16 * v) << 32, 0});
  p.add({sx(x) | (u64)sy(y) << 32, z});
  p.add({16 * (u + w) | (u64)(16 * (v + h)) << 32, 0});
  p.add({(sx(x) + 16 * sw) | (u64)(sy(y) + 16 * sh) << 32, z});
  return p.q;
}

bool same(const std::vector<Qword> &a, const std::vector<Qword> &b) {
  return a.size() == b.size() && !memcmp(a.data(), b.data(), 16 * a.size());
}

TEST_F(Font, EachGlyphKindIsTheSpriteBuiltByHand) {
  // The two sizes at the end of each sprite are those in the sheet and on the screen. The
  // proportional letter is entry 11 of the width table with left edge 2 and right edge 9, so it
  // starts 2 into its 20-wide cell and is 9 - 2 + 1 = 8 wide. Literals such as "\x19\x02" "a" are
  // split because a hex escape would otherwise swallow the letter a as a further digit.
  static const struct {
    const char *what;
    std::string text;
    std::vector<std::vector<Qword>> expect;
  } cases[] = {
      {"small ASCII at double size", "A", {sprite(3, 30, 40, 8, 760, 8, 8, 16, 16)}},
      {"a control byte of 0x80-0x9F", "\x85", {sprite(3, 30, 40, 8 * 63, 760, 8, 8, 16, 16)}},
      {"code 27", "\x1B\x21", {sprite(3, 30, 40, 8 * 33, 752, 8, 8, 16, 16)}},
      {"full cell", "\xB0\xA1", {sprite(0, 30, 40, 20 * 16, 24 * 23, 20, 24, 20, 24)}},
      {"full cell of another plane", "\xBB\xA1", {sprite(1, 30, 40, 20 * 26, 24 * 23, 20, 24, 20, 24)}},
      {"small kana", std::string("\x18\x01\xA4\xA2", 4), {sprite(3, 30, 40, 8 * 17, 744, 8, 8, 8, 8)}},
      {"small full-width letter", std::string("\x18\x01\xA3\xC1", 4), {sprite(3, 30, 40, 8, 760, 8, 8, 8, 8)}},
      {"proportional", std::string("\x19\x01\xA3\xC1", 4), {sprite(3, 30, 40, 20 * 11 + 2, 672, 8, 24, 8, 24)}},
      {"ASCII as EUC", std::string("\x19\x02" "a", 3), {sprite(0, 30, 40, 20 * 28, 24 * 7, 20, 24, 20, 24)}},
  };
  for (const auto &c : cases) {
    zglFontPrint(30, 40, 0xFFFFFF, c.text.c_str());
    std::vector<Qword> gif = flush().gif;
    std::vector<Qword> want;
    for (const auto &s : c.expect) want.insert(want.end(), s.begin(), s.end());
    // After the ALPHA_1 of the set-up (2), before the TEXFLUSH (2).
    ASSERT_EQ(gif.size(), want.size() + 4) << c.what;
    std::vector<Qword> got(gif.begin() + 2, gif.end() - 2);
    EXPECT_TRUE(same(got, want)) << c.what;
  }

  // The voiced kana takes its mark: two sprites of row 744, 8 apart.
  zglFontPrint(30, 40, 0, "\x18\x01\xA4\xAC");
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].uv[0], std::make_pair(16u * 8 * 0x16, 16u * 744));
  // The mark is a cell of its own at column 62, drawn 8 to the right of the base kana at 30.
  EXPECT_EQ(g[1].uv[0], std::make_pair(16u * 8 * 62, 16u * 744));
  EXPECT_EQ(g[1].xy[0].first, sx(38));
}

TEST_F(Font, ControllerSymbolsAreDrawnAsTheLayoutsGlyphs) {
  setenv("ZORV_PC_BUTTONS", "xbox", 1);
  buttons_reset();
  zglFontPrint(30, 40, 0, "\xA1\xFB");  // the circle
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 1u);
  // The painted glyphs sit from column 100 of row 480 of the second sheet's layer 1.
  const u32 u = g[0].uv[0].first / 16, v = g[0].uv[0].second / 16;
  EXPECT_EQ(v, 480u);
  EXPECT_GE(u, 100u);
  // The layout's glyphs stand side by side in cells 20 wide, so the column has to be a whole
  // number of cells from 100.
  EXPECT_EQ((u - 100) % 20, 0u);
  EXPECT_EQ(g[0].tex0 & 0x3FFF, ZGL_FONT_SHEET1_BLOCK);
  EXPECT_EQ((g[0].tex0 >> 37) & 0x3FFF, ZGL_FONT_CLUT_BLOCK + 1);
  EXPECT_FALSE(g[0].rgba[0] == 127 && g[0].rgba[1] == 127 && g[0].rgba[2] == 127) << "the glyph's own colour";
}

TEST_F(Font, ShadowOutlineBoldAndSlant) {
  // Code 0x0D picks the style. Code 0x0E gives the copies' distance in x and y and then their
  // colour: 2, 3 puts the drop shadow 2 right and 3 down. The outline is four copies around the
  // glyph, which the soft shadow replaces with a single one at 1, 1. Bold keeps its two copies
  // with either setting.
  static const struct {
    const char *what;
    std::string codes;
    int soft;
    std::vector<std::pair<s32, s32>> offsets;  // of each copy after the glyph
    bool strip;
  } cases[] = {
      {"plain", "\x0D\x01", 0, {}, false},
      {"none", std::string("\x0D\x00", 2), 0, {}, false},
      {"drop shadow", "\x0D\x02\x0E\x02\x03\x10\x20\x30", 0, {{2, 3}}, false},
      {"outline", "\x0D\x03\x0E\x01\x01\x10\x20\x30", 0, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}}, false},
      {"soft shadow instead of the outline", "\x0D\x03\x0E\x01\x01\x10\x20\x30", 1, {{1, 1}}, false},
      {"bold", "\x0D\x04", 0, {{1, 0}, {0, 1}}, false},
      {"bold with the soft shadow", "\x0D\x04", 1, {{1, 0}, {0, 1}}, false},
      {"slant", "\x0D\x03\x15\x02\x05\x03", 0, {}, true},
  };
  for (const auto &c : cases) {
    pc_font_soft_shadow = c.soft;
    FS.slant = 0;
    zglFontPrint(30, 40, 0xFFFFFF, (c.codes + "A").c_str());
    std::vector<Drawn> g = glyphs();
    ASSERT_EQ(g.size(), 1 + c.offsets.size()) << c.what;
    EXPECT_EQ(g[0].z, 0xFFFFFFu) << c.what;
    if (c.strip) {
      // A sprite is always an upright rectangle, so a slanted glyph needs four free corners. The
      // strip sends the top edge first, then the bottom edge.
      EXPECT_EQ(g[0].prim, (u32)(zgs::PRIM_TRISTRIP | 0x150)) << c.what;
      ASSERT_EQ(g[0].xy.size(), 4u);
      EXPECT_EQ(g[0].xy[0].first, sx(30) + 16 * 3) << "top edge shifted by the slant";
      EXPECT_EQ(g[0].xy[2].first, sx(30));
      continue;
    }
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      const Drawn &d = g[1 + i];
      EXPECT_EQ(d.xy[0], std::make_pair(sx(30 + c.offsets[i].first), sy(40 + c.offsets[i].second)))
          << c.what << " " << i;
      EXPECT_EQ(d.z, 0xFFFFFEu) << c.what;
      // The byte after code 0x0D is the style. Bold copies thicken the glyph and take its own
      // colour, while the shadow and outline copies take the one from code 0x0E, whose red is
      // 0x10.
      const bool bold = c.codes[1] == 4;
      EXPECT_EQ(d.rgba[0], bold ? 127u : 0x10u) << c.what;
    }
  }
  FS.slant = 0;
}

// A text lies 2 above the window under it (a menu row over its panel) and
// the depth test passes only what is in front: every glyph of a print
// keeps its depth, its copies one below, so a long text is drawn whole.
TEST_F(Font, EveryGlyphOfAPrintKeepsItsDepthAndItsCopiesLieOneBelow) {
  pc_font_soft_shadow = 0;
  zglFontPrint(30, 40, 0x102, "\x0D\x02\x0E\x02\x02\x00\x00\x00" "Battle Formation");
  std::vector<Drawn> g = glyphs();
  ASSERT_EQ(g.size(), 2u * 16) << "each character and its shadow";
  // Each glyph is followed at once by its copy, so even entries are glyphs at 0x102 and odd ones
  // shadows at 0x101. The space is drawn too, which makes 6 + 1 + 9 = 16 characters.
  for (size_t i = 0; i < g.size(); ++i) EXPECT_EQ(g[i].z, i % 2 ? 0x101u : 0x102u) << i;
}

TEST_F(Font, ControlCodesSendTheirRegisters) {
  zglFontPrint(0, 0, 0, "\x0D\x02\x0F\x48\x20\x40\x12\x20\x10\x13\x00\x8F\x0B" "A");
  Parsed p = parse(flush().gif);
  std::vector<u32> regs;
  for (const auto &a : p.ad) regs.push_back(a.first);
  // After CLAMP_1 just code 0x0B and the letter are left in the text. The code sends TEX1_1,
  // TEST_1 and ALPHA_1 again to leave the scaled and blended state, and TEX0_1 comes with the
  // letter, the first glyph to need a texture.
  const std::vector<u32> want = {zgs::ALPHA_1, zgs::TEST_1, zgs::ALPHA_1, zgs::TEX1_1, zgs::CLAMP_1,
                                 zgs::TEX1_1,  zgs::TEST_1, zgs::ALPHA_1, zgs::TEX0_1, zgs::TEXFLUSH};
  ASSERT_EQ(regs, want);
  EXPECT_EQ(p.ad[0].second, 0x44u) << "the text's own blending after the set-up";
  EXPECT_EQ(p.ad[1].second, 0x7000Du);
  EXPECT_EQ(p.ad[2].second, 0x48u | 0x20ull << 32);
  EXPECT_EQ(p.ad[3].second, 0x60u) << "bilinear while scaled";
  EXPECT_EQ(p.ad[4].second & 0xF, 1u | 3u << 2) << "clamp in u, region repeat in v";
  // Bits 24-33 are MINV, which region repeat uses as a mask on v. The argument is sent with its
  // ten bits flipped: 0x08F becomes 0x370.
  EXPECT_EQ((p.ad[4].second >> 24) & 0x3FF, 0x8Fu ^ 0x3FF);
  EXPECT_EQ(p.ad[6].second, 0x70000u);
  ASSERT_EQ(p.drawn.size(), 1u);
  EXPECT_EQ(p.drawn[0].rgba[0], 128u) << "debug style";
  EXPECT_EQ(p.drawn[0].xy[1].first - p.drawn[0].xy[0].first, 16u * 16) << "scale back to 1:1";
}

TEST_F(Font, TheFlushReferencesTheSheetsPalettesAndSetUp) {
  Chain c = flush();
  const u32 image = (u32)(uintptr_t)zglFontGetLoadAddress();
  ASSERT_EQ(c.refs.size(), 7u);
  EXPECT_EQ(c.refs[0].second, 5u);
  EXPECT_EQ(c.refs[1], std::make_pair(image, 15362u));
  EXPECT_EQ(c.refs[2].second, 14u);
  EXPECT_EQ(c.refs[3].second, 5u);
  // The first sheet takes 15362 * 16 = 245792 bytes, and the second begins right after it.
  EXPECT_EQ(c.refs[4], std::make_pair(image + 245792, 15362u));
  const u32 *setup1 = (const u32 *)(uintptr_t)c.refs[3].first;
  EXPECT_EQ(setup1[5] & 0x3FFF, ZGL_FONT_SHEET1_BLOCK) << "BITBLTBUF's destination";
  const u32 *pal = (const u32 *)(uintptr_t)c.refs[2].first;
  // The colours start after six quadwords, one word each. The first eight of palette 1 follow the
  // first eight of palette 0, hence the + 8. The low two bits of an index belong to layer 0 and
  // the next two to layer 1, so index 1 shows in palette 0 and index 4 in palette 1.
  EXPECT_EQ(pal[4 * 6 + 0], 0u);
  EXPECT_EQ(pal[4 * 6 + 1], 0x80555555u);
  EXPECT_EQ(pal[4 * 6 + 8 + 4], 0x80555555u) << "palette 1: entry 4 is layer 1 level 1";
  EXPECT_EQ(pal[4 * 6 + 8 + 1], 0u) << "palette 1: entry 1 has nothing in layer 1";

  // A font whose first packet is no image transfer is not uploaded.
  zglFontGetLoadAddress()[12] = 0;
  zt::StderrCapture cap;
  zglFontPrint(0, 0, 0, "A");
  c = flush();
  EXPECT_TRUE(c.refs.empty());
  EXPECT_TRUE(c.gif.empty());
  EXPECT_NE(cap.take().find("font: the loaded font's sheets are not image transfers: no text is drawn"),
            std::string::npos);
  EXPECT_EQ(FS.write, fontPrintQueueBuffer + 4 * ZGL_FONT_LISTS) << "the queue is emptied all the same";
}

TEST_F(Font, ReloadMode2UploadsTheWindowTexturesAboveTheSheets) {
  // A window texture block in main memory: one 64 x 32 entry.
  constexpr u32 BLOCK = 0x00380000;
  u32 *w = zt::words_at(BLOCK);
  memset(w, 0, 4096);
  w[2] = 1;   // entries
  w[3] = 16;  // table offset
  const u32 entry[5] = {64, 32, 0x800, 64 * 32 / 4, 0x100};
  memcpy(w + 4, entry, sizeof entry);
  FS.win_tex = w;
  // Static, so that the lambda can read it without a capture: a lambda with captures does not
  // convert to the plain function pointer.
  static s32 mode;
  mode = 2;
  zglFontPrintDirect("A");
  zglFontPrintExtFunc(0, 0, [](sFontRender *r, u32) { zglFontReloadTexture(r, mode); });
  zglFontPrintDirect("A");
  // The steps of flush() are written out here because the search below needs the raw words and not
  // just the walked chain.
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  zglFontFlush();
  sceVif1PkTerminate(&p->pk);
  // The upload's set-up lies in a CNT block of its own: find its BITBLTBUF.
  bool found = false;
  // The set-up's place is not fixed, so each word is tried as the start of an A+D quadword, with
  // the register in its upper half. BITBLTBUF counts in blocks of 64 words: (0xF0000 + 0x800) / 64
  // = 15392.
  for (const u32 *q = from; q + 6 < p->pk.pos; ++q)
    if (q[2] == zgs::BITBLTBUF && q[3] == 0 && (q[1] & 0x3FFF) == (0xF0000 + 0x800) / 64) found = true;
  EXPECT_TRUE(found) << "the entry goes 0xF0000 words into GS memory";
  Chain c = walk(from, p->pk.pos);
  EXPECT_EQ(c.refs.size(), 7u + 1 + 2) << "sheets and set-up, the entry's image, set-up again";
  Parsed g = parse(c.gif);
  ASSERT_EQ(g.drawn.size(), 2u);
  EXPECT_EQ(g.drawn[1].tex0 & 0x3FFF, ZGL_FONT_SHEET1_BLOCK);
  size_t tex0s = 0;
  for (const auto &a : g.ad) tex0s += a.first == zgs::TEX0_1;
  EXPECT_EQ(tex0s, 2u) << "the same plane's TEX0 is sent again after the reload";
}

TEST_F(Font, ControlCodeSizes) {
  // Sizes count the argument bytes without the code itself. For code 8 they follow from the mask:
  // the mask byte, two bytes each for x and y, and three for the depth. 0x85 has x and depth, so 1
  // + 2 + 3 = 6, and its top bit adds nothing.
  static const struct {
    std::string at;
    int size;
  } cases[] = {
      {std::string("\x01", 1), 1},       {std::string("\x06", 1), 3},      {std::string("\x07", 1), 0},
      {std::string("\x08\x1F", 2), 12},  {std::string("\x08\x85", 2), 6},  {std::string("\x0E", 1), 5},
      {std::string("\x11", 1), 6},       {std::string("\x15\x03", 2), 4},  {std::string("\x17", 1), 7},
      {std::string("\x14", 1), 0},       {std::string("\x1F", 1), 0},      {std::string("\x1B", 1), 1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(zglFontGetSPcodeSize((u8)c.at[0], (const u8 *)c.at.data()), c.size) << (int)(u8)c.at[0];
  // 32 is the first character after the control codes, and -1 tells that it is not a code.
  EXPECT_EQ(zglFontGetSPcodeSize(32, (const u8 *)" "), -1);
}

TEST_F(Font, UnusedCodesAreOneByteAndCode23CallsOnlyRegisteredFunctions) {
  static u32 calls, last_arg;
  static sFontRender *seen;
  calls = 0;
  ZglFontExtFunc fn = [](sFontRender *r, u32 arg) {
    ++calls;
    last_arg = arg;
    seen = r;
    // The function gets the state the flush draws with, so the change reaches the A queued after
    // it.
    r->x = (s16)(r->x + 100);
  };
  zglFontPrintExtFunc(0, 0xCAFEF00D, fn);
  zglFontPrintDirect("A");
  // This code 23 names no registered function: its seven argument bytes are stepped over and calls
  // stays at 1.
  zglFontPrint(0, 0, 1u << 24, "\x17\x00\x00\x09\x00\x00\x00\x01" "\x14\x1A" "B");
  std::vector<Drawn> g = glyphs();
  EXPECT_EQ(calls, 1u);
  EXPECT_EQ(last_arg, 0xCAFEF00Du);
  ASSERT_NE(seen, nullptr);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].xy[0].first, sx(100)) << "the function moved the pen";
  EXPECT_EQ(g[1].uv[0].first, 16u * 8 * 2) << "B after the skipped call and the one-byte codes";
}

TEST_F(Font, WidthMeasurement) {
  // Mode 0 counts spaces too, so "AB CD" is 5 * 16 = 80. Mode 1 stops at a space and mode 2 also
  // at a slash: "A/B C" gives 48 and 16. After code 0x18 kana and full-width letters are 8 wide
  // while a kanji keeps 20, which gives 8 + 8 + 20 = 36.
  static const struct {
    std::string text;
    int mode;
    s32 width;
  } cases[] = {
      {"AB", 0, 32},
      {"AB CD", 0, 80},
      {"AB CD", 1, 32},
      {" AB", 1, 48},  // never stops at the first character
      {"A/B C", 2, 16},
      {"A/B C", 1, 48},
      {"AB\nCD", 0, 32},
      {"\xB0\xA1\xB0\xA1", 0, 40},
      {std::string("\x18\x01\xA4\xA2\xA3\xC1\xB0\xA1", 8), 0, 36},
      {std::string("\x19\x01\xA3\xC1", 4), 0, 8},
      {std::string("\x19\x02" "AB", 4), 0, 40},
      {std::string("\x12\x10\x10\x0C\x01\x02\x03" "A", 8), 0, 16},
      {std::string("\x19\x01\x15\x02\x04\x01\xA3\xC1", 8), 0, 10},
  };
  for (const auto &c : cases) {
    // The texts change the character style with codes 0x18 and 0x19, so each measurement starts
    // from the reset state.
    zgl_font_reset_for_tests();
    EXPECT_EQ(zglFontGetStringWidth2(c.text.c_str(), c.mode), c.width) << c.text << " mode " << c.mode;
  }
  zgl_font_reset_for_tests();
  EXPECT_EQ(zglFontGetStringWidth("AB CD"), 80);
}

TEST_F(Font, ProportionalIndexesBoxesAndAsciiConversion) {
  // An index of -1 means that the code has no proportional form, as with the kanji 0xB0A1 and the
  // kana 0xA4A2.
  static const struct {
    u32 code;
    s32 index;
  } cases[] = {
      {0xA7A1, 64}, {0xA7A3, 65}, {0xA7A6, 66}, {0xA1A1, 37}, {0xA1A5, 10}, {0xA3B0, 0},
      {0xA3C1, 11}, {0xA3E1, 38}, {0xB0A1, -1}, {0xA4A2, -1}, {0xD1A1, 222}, {0xD0A1, 32},
  };
  for (const auto &c : cases) EXPECT_EQ(zglFontCheckProportional(c.code >> 8, c.code & 255), c.index) << std::hex << c.code;
  // Entry 11 of the fixture: left 2, right 9; entry 12 has none.
  EXPECT_EQ(zglFontGetProportionalSize(11), 9u << 8 | 2u);
  EXPECT_EQ(zglFontGetProportionalSize(12), 4u << 8 | 0u);
  EXPECT_EQ(zglFontGetProportionalSize(100000), 4u << 8 | 0u) << "beyond the table";
  FS.fixed_pitch = 1;
  EXPECT_EQ(zglFontGetProportionalSize(11), 9u << 8 | 0u) << "centred 10 wide, limited to 0";
  FS.fixed_pitch = 0;

  // used counts the bytes taken after the first character. "#" with two hex digits takes both, and
  // "##" takes the second sign and gives the sign itself. A lone "#", or one with a single digit,
  // takes nothing more and also stands for itself.
  static const struct {
    std::string text;
    u32 euc;
    size_t used;
  } ascii[] = {
      {"a", 0xA3E1, 0}, {"Z", 0xA3DA, 0}, {"7", 0xA3B7, 0}, {" ", 0xA1A1, 0}, {"~", 0xD1E8, 0},
      {"/", 0xD1D4, 0}, {"#41", 0xD1A4, 2}, {"##", 0xD1E5, 1}, {"#", 0xD1E5, 0}, {"#4", 0xD1E5, 0},
      {"\x7F", 0xA1A1, 0},
  };
  for (const auto &a : ascii) {
    const u8 *after = (const u8 *)a.text.c_str() + 1;
    const u8 *p = after;
    EXPECT_EQ(zglFontAscii2Euc((u8)a.text[0], &p), a.euc) << a.text;
    EXPECT_EQ((size_t)(p - after), a.used) << a.text;
  }
}

TEST_F(Font, AnOverfullQueueDropsWholePrintsAndTheFlushReadsOnlyWhatWasQueued) {
  std::string line(100, 'A');
  zt::StderrCapture cap;
  int queued = 0;
  // The prints go to 16 lists, but all of them share the one buffer.
  for (int i = 0; i < 200; ++i) queued += zglFontPrint(0, 0, (u32)(i % 16) << 24, line.c_str()) != nullptr;
  const std::string err = cap.take();
  // A print takes a two-byte link, 8 bytes of position and depth codes, 100 letters and the
  // closing zero, 111 bytes in all. 10272 / 111 rounds down to 92 whole prints.
  EXPECT_EQ(queued, 10272 / (2 + 8 + 100 + 1));
  EXPECT_LE(FS.write, fontPrintQueueBuffer + ZGL_FONT_QUEUE_BYTES);
  size_t first = err.find("font: text queue full");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("font: text queue full", first + 1), std::string::npos) << "once a frame";
  std::vector<Drawn> g = glyphs();
  EXPECT_EQ(g.size(), (size_t)queued * 100);
  zt::StderrCapture again;
  // Longer than the whole buffer, so it is refused although the flush has just emptied the queue.
  zglFontPrint(0, 0, 0, std::string(20000, 'B').c_str());
  EXPECT_NE(again.take().find("font: text queue full"), std::string::npos) << "told again in the next frame";
}

// Drawn through DMA, VIF1 and the software GS.
class FontLive : public Font {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The GS is started before the font's set-up and the renderer after it. TearDown goes the
    // other way, so the renderer has stopped before the fixture changes FS.loaded.
    zt::live_gs_start();
    Font::SetUp();
    zt::game1_render_start(0x80102030);
  }
  void TearDown() override {
    zt::game1_render_stop();
    Font::TearDown();
  }
  void step() { zt::game1_render_step(); }
  // The frame as the GS holds it, 512 x 448 words.
  std::vector<u32> picture() {
    GsStoreImage sp;
    // The address is in blocks of 64 words, 32 to a page, and the buffer width in units of 64
    // pixels.
    sceGsSetDefStoreImage(&sp, (int)sRender.draw_page * 32, 512 / 64, 0, 0, 0, 512, 448);
    u32 *out = zt::words_at(0x00400000);
    EXPECT_EQ(sceGsExecStoreImage(&sp, out), 0);
    return std::vector<u32>(out, out + 512 * 448);
  }
};

TEST_F(FontLive, AFlushedLineShowsTheFontsCells) {
  // White, so the texture's grey shows as it is; two full cells of different planes.
  zglFontPrint(100, 120, 0xFFFFFF, "\x0C\x80\x80\x80\xB0\xA1\xBB\xA1");
  step();
  const std::vector<u32> pic = picture();
  // The low 24 bits of the colour given to game1_render_start, which show wherever no text covers
  // the frame.
  const u32 clear = 0x102030;
  struct Cell {
    u32 plane, u, v;
    s32 x;
  } cells[] = {{0, 20 * 16, 24 * 23, 100}, {1, 20 * 26, 24 * 23, 120}};
  for (const Cell &c : cells) {
    // The sprite's corner sits half a pixel up and left: find the texel offset
    // that explains the drawn pixels, then every pixel of the cell must match.
    bool matched = false;
    for (int oy = -1; oy <= 1 && !matched; ++oy)
      for (int ox = -1; ox <= 1 && !matched; ++ox) {
        u32 bad = 0, inked = 0;
        // The cell's outermost rows and columns are left out, so a shift of one texel still stays
        // inside the 20 x 24 cell: rows 1-22 read texels 0-23 at most.
        for (u32 j = 1; j < 23; ++j)
          for (u32 i = 1; i < 19; ++i) {
            const u32 level = zt::font_fixture_level(c.plane, c.u + i + ox, c.v + j + oy);
            // Level 0 is transparent and leaves the background. The others are greys in steps of
            // 0x55, so level 2 is 0xAAAAAA.
            const u32 want = level ? 0x555555u * level : clear;
            const u32 got = pic[(120 + j) * 512 + (u32)c.x + i] & 0xFFFFFF;
            bad += got != want;
            inked += level != 0;
          }
        // Without the count of inked texels, an empty cell would match a frame with no text in it.
        matched = bad == 0 && inked > 0;
      }
    EXPECT_TRUE(matched) << "plane " << c.plane;
  }
  // Nothing drawn beside the line.
  for (u32 x = 0; x < 512; ++x) {
    // The line covers rows 120 to 143, so rows 100 and 150 lie clear above and below it.
    EXPECT_EQ(pic[100 * 512 + x] & 0xFFFFFF, clear) << x;
    EXPECT_EQ(pic[150 * 512 + x] & 0xFFFFFF, clear) << x;
  }
}

}  // namespace
