// The second game's font: the print queue's entries and bounds, the inline
// commands, the flush's glyph sprites decoded from the frame packet (cells,
// proportional images, zoom, passes, numbers), the references of codes 22
// and 23, the short font file, widths, text units, ruby and eased tracks;
// and a glyph's pixels as the software GS draws them.
#include "game2/engine/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine/font_core.h"
#include "common/engine/memory.h"
#include "common/engine/menu.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/cd_fixture.h"
#include "game2/engine/font_internal.h"
#include "game2/engine/render.h"
#include "platform/console/display.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/font_file.h"
#include "support/game_disc.h"
#include "support/live_gs.h"
#include "support/vif_chain.h"

namespace {

struct Sprite {
  u32 prim = 0, clut = 0;
  u32 r = 0, g = 0, b = 0;
  std::vector<u32> u, v, x, y, z;
};
struct Frame {
  std::vector<Sprite> sprites;
  std::vector<std::pair<u32, u64>> ad;
};

// The GIF packets the flush sent directly, read back.
Frame decode(const std::vector<u32> &w) {
  Frame f;
  size_t i = 0;
  while (i + 4 <= w.size()) {
    const u64 lo = w[i] | (u64)w[i + 1] << 32, hi = w[i + 2] | (u64)w[i + 3] << 32;
    i += 4;
    const u32 nloop = lo & 0x7FFF, flg = (lo >> 58) & 3, nreg = ((lo >> 60) & 15) ? (lo >> 60) & 15 : 16;
    if (flg == 2) {
      i += 4 * (size_t)nloop;
      continue;
    }
    if (flg != 0) break;
    Sprite s;
    s.prim = (lo >> 46) & 1 ? (lo >> 47) & 0x7FF : 0;
    for (u32 l = 0; l < nloop; ++l)
      for (u32 r = 0; r < nreg && i + 4 <= w.size(); ++r, i += 4) {
        const u32 d = (hi >> (4 * r)) & 15;
        const u64 data = w[i] | (u64)w[i + 1] << 32;
        switch (d) {
          case 0xE: f.ad.push_back({w[i + 2], data}); break;
          case 0x6: s.clut = (data >> 37) & 0x3FFF; break;
          case 0x1: s.r = w[i], s.g = w[i + 1], s.b = w[i + 2]; break;
          case 0x3: s.u.push_back(w[i] & 0x3FFF), s.v.push_back(w[i + 1] & 0x3FFF); break;
          case 0x5: s.x.push_back(w[i] & 0xFFFF), s.y.push_back(w[i + 1] & 0xFFFF), s.z.push_back(w[i + 2]); break;
          default: break;
        }
      }
    if (s.prim) f.sprites.push_back(s);
  }
  return f;
}

class Font2 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zgl_font_reset_for_tests();
    static const std::string file = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(file.data(), (u32)file.size());
    zgl_font_state_for_tests()->x = zgl_font_state_for_tests()->y = 0;
  }
  void TearDown() override { pc_font_soft_shadow = 0; }
  // What one flush sends.
  static Frame flush() {
    zglPacketInit(0xC00000, 0x400000, 50.0f);  // a packet of this flush alone
    u32 *const from = pCurrentPacket->pk.pos;
    zglFontFlush();
    sceVif1PkEnd(&pCurrentPacket->pk, 0);  // closes the open tag
    return decode(zt::vif_chain_direct(from, pCurrentPacket->pk.pos));
  }
  static Frame print_flush(const std::string &text, s32 x = 100, s32 y = 50) {
    zglFontPrint(x, y, 0x0F000100, text.c_str());
    return flush();
  }
  // The glyph index a cell sprite shows.
  static u32 cell_of(const Sprite &s) { return s.u[0] / 320 + 32 * (s.v[0] / 384) + 1024 * (s.clut - 0x3C00); }
  // Entry bytes after the link of the first entry of list `list`.
  static const u8 *entry(u32 list) {
    const u16 first = *(const u16 *)&fontPrintQueueBuffer[4 * list];
    return first ? fontPrintQueueBuffer + first + 2 : nullptr;
  }
};

TEST_F(Font2, PositionsUpTo767And511TakeTheShortFormBeyondThemCode8) {
  struct Case {
    s32 x, y;
    std::vector<u8> head;
  } cases[] = {
      {767, 511, {3, 255, 5, 255, 6, 0x12, 0x34, 0x56}},
      {768, 10, {8, 7, 3, 0, 0, 10, 0x12, 0x34, 0x56}},
      {10, 512, {8, 7, 0, 10, 2, 0, 0x12, 0x34, 0x56}},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    ASSERT_NE(zglFontPrint(c.x, c.y, 0x02123456, "A"), nullptr);
    const u8 *e = entry(2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::vector<u8>(e, e + c.head.size()), c.head) << c.x << "," << c.y;
    EXPECT_EQ(e[c.head.size()], 'A');
    EXPECT_EQ(e[c.head.size() + 1], 0);
  }
}

TEST_F(Font2, ListZeroIsDrawnFirstThenListThreeInWrittenOrder) {
  zglFontPrint(10, 10, 0x03000000, "\x0c\x01\x01\x01" "A");
  zglFontPrint(10, 10, 0x00000000, "\x0c\x02\x02\x02" "A");
  zglFontPrint(10, 10, 0x03000000, "\x0c\x03\x03\x03" "A");
  const Frame f = flush();
  ASSERT_EQ(f.sprites.size(), 3u);
  EXPECT_EQ(f.sprites[0].r, 2u);
  EXPECT_EQ(f.sprites[1].r, 1u);
  EXPECT_EQ(f.sprites[2].r, 3u);
}

// An entry without a position goes on where the entry the flush drew
// before it left the pen: after the first list's text, not at its own
// place in the queue; its copy keeps a control code's zero parameter.
TEST_F(Font2, ADirectEntryGoesOnWhereTheEntryDrawnBeforeItLeftThePen) {
  zglFontPrint(100, 50, 0x03000000, "$han1;A");
  zglFontPrintDirectOT(0x05000000, "\x0c\x00\x00\x00" "$han1;A");
  zglFontPrint(300, 90, 0x04000000, "$han1;AA");
  const Frame f = flush();
  ASSERT_EQ(f.sprites.size(), 4u);
  EXPECT_EQ(f.sprites[1].x[0] - f.sprites[0].x[0], 16u * 200) << "list 4 at its own place";
  EXPECT_EQ(f.sprites[3].x[0] - f.sprites[2].x[0], 16u * 19) << "the direct entry after list 4's last glyph";
  EXPECT_EQ(f.sprites[3].y[0], f.sprites[2].y[0]);
  EXPECT_EQ(f.sprites[3].r, 0u) << "its colour code copied whole";
}

TEST_F(Font2, FormatDirectivesBecomeCode17) {
  struct Case {
    const char *format;
    std::vector<u8> want;
  } cases[] = {
      {"%5d", {17, 10, 4, 0, 0, 0, 42}},
      {"%d", {17, 10, 0, 0, 0, 0, 42}},
      {"%1d", {17, 10, 0, 0, 0, 0, 42}},
      {"%3x", {17, 16, 2, 0, 0, 0, 42}},
      {"%b", {17, 2, 0, 0, 0, 0, 42}},
      {"a%$b%%", {'a', '$', 'b', '%'}},
      {"%q!", {'!'}},  // an unknown directive writes nothing and takes nothing
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    u32 slots[4] = {(u32)(uintptr_t)c.format, 0, 42, 0};
    ASSERT_NE(zglFontPrintf(0, 0, 0, slots), nullptr) << c.format;
    const u8 *e = entry(0) + 8;
    EXPECT_EQ(std::vector<u8>(e, e + c.want.size()), c.want) << c.format;
    EXPECT_EQ(e[c.want.size()], 0) << c.format;
  }
}

TEST_F(Font2, AFullQueueDropsTheWholeEntryAndTheNextFramePrintsAgain) {
  pcFontState.flags = ZGL_FONT_PRINT;  // no clipping: every glyph counts
  const std::string line(200, 'A');
  u32 queued = 0;
  while (zglFontPrint(0, 0, 0, line.c_str())) ++queued;
  EXPECT_EQ(queued, (ZGL_FONT2_QUEUE_BYTES - 64) / (2 + 8 + 200 + 1));
  EXPECT_LE(pcFontState.write, fontPrintQueueBuffer + ZGL_FONT2_QUEUE_BYTES);
  EXPECT_EQ(flush().sprites.size(), 200u * queued);
  EXPECT_NE(zglFontPrint(0, 0, 0, line.c_str()), nullptr);
  EXPECT_EQ(flush().sprites.size(), 200u);
}

TEST_F(Font2, PrintingOffQueuesNothingAndTheDebugWritersNeedBothBits) {
  zglFontSetFlags(ZGL_FONT_PRINT | ZGL_FONT_DEBUG);
  EXPECT_EQ(zglFontGetFlags(), (u32)ZGL_FONT_PRINT);  // writing clears the debug bit
  zglFontDebugPrintf(1, 1, "x");
  zglFontDebugHex(1, 1, 5, 2);
  EXPECT_EQ(entry(15), nullptr);
  zglFontSetFlags(0);
  EXPECT_EQ(zglFontPrint(0, 0, 0, "A"), nullptr);
  EXPECT_EQ(entry(0), nullptr);
}

TEST_F(Font2, DebugPrintfPastItsArgumentBlockPrintsQuestionMarks) {
  pcFontState.flags |= ZGL_FONT_DEBUG;
  std::string format;
  for (int i = 0; i < 33; ++i) format += "%c";
  zglFontDebugPrintf(1, 2, format.c_str(), 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
                     'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', 'X', 'Y');
  const u8 *e = entry(15);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::vector<u8>(e, e + 4), (std::vector<u8>{1, 2, 4, 4}));  // doubled position
  EXPECT_EQ(e[8], 11);
  EXPECT_EQ(std::string((const char *)e + 9), "abcdefghijklmnopqrstuvwxyz01234??");
}

TEST_F(Font2, DebugPrintfCopiesAControlsBytesZerosToo) {
  pcFontState.flags |= ZGL_FONT_DEBUG;
  // The shared menus' cursor row: red (128, 0, 0), then the item's text.
  zglFontDebugPrintf(1, 2, zgl_menu_cursor_format, "second");
  const u8 *e = entry(15);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::vector<u8>(e + 8, e + 13), (std::vector<u8>{11, 12, 0x80, 0, 0}));
  EXPECT_EQ(std::string((const char *)e + 13), "second");
}

TEST_F(Font2, InlineCommandsSetTheDrawingState) {
  struct Case {
    const char *text;
    u8 r, g, b;
    s16 zoom_x, zoom_y;
    s8 dx, dy;
    s64 tex1;  // the last TEX1_1 written, -1 none
  } cases[] = {
      {"$col00F0F0;", 0xF0, 0xF0, 0x00, 16, 16, 1, 1, -1},
      {"$col00f0f0;", 0xF0, 0xF0, 0x00, 16, 16, 1, 1, -1},
      {"$zoom13;", 127, 127, 127, 13, 13, 1, 1, 0x60},
      {"$zoom16,16;", 127, 127, 127, 16, 16, 1, 1, 0},
      {"$zoom20,16;", 127, 127, 127, 20, 16, 1, 1, 0x60},
      {"$shadow+1,+3,000000;", 127, 127, 127, 16, 16, 1, 3, -1},
      {"$shadow-2,0,0000FF;", 127, 127, 127, 16, 16, -2, 0, -1},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    zglFontPrint(0, 0, 0, c.text);
    const Frame f = flush();
    const FontDrawState &s = *zgl_font_state_for_tests();
    EXPECT_EQ(s.r, c.r) << c.text;
    EXPECT_EQ(s.g, c.g) << c.text;
    EXPECT_EQ(s.b, c.b) << c.text;
    EXPECT_EQ(s.zoomX, c.zoom_x) << c.text;
    EXPECT_EQ(s.zoomY, c.zoom_y) << c.text;
    EXPECT_EQ(s.shadowDx, c.dx) << c.text;
    EXPECT_EQ(s.shadowDy, c.dy) << c.text;
    s64 tex1 = -1;
    for (const auto &w : f.ad)
      if (w.first == zgs::TEX1_1) tex1 = (s64)w.second;
    EXPECT_EQ(tex1, c.tex1) << c.text;
    EXPECT_TRUE(f.sprites.empty()) << c.text;
  }
}

TEST_F(Font2, FailedAndUnknownCommandsDrawTheirTextWithTheDollar) {
  struct Case {
    const char *text;
    size_t sprites;
    const char *out;  // the line on standard output
  } cases[] = {
      {"$xx9,1;", 7, ""},        // k 9 fails: "$xx9,1;" drawn
      {"$ax;", 4, ""},           // no number
      {"$ax-;A", 1, ""},         // a sign alone is 0
      {"$qqqq;", 6, "[*error*:qqqq]\n"},
      {"$col12", 6, ""},         // no ";" before the end
      {"$in", 3, "[*error*:in]\n"},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    zgl_font_state_for_tests()->x = 7;
    zglFontPrint(100, 0, 0, c.text);
    testing::internal::CaptureStdout();
    const Frame f = flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.text;
    EXPECT_EQ(f.sprites.size(), c.sprites) << c.text;
  }
  // "$ax-;" moved the pen to 0 before the A.
  zgl_font_reset_for_tests();
  zglFontPrint(100, 0, 0, "$ax-;A");
  const Frame f = flush();
  ASSERT_EQ(f.sprites.size(), 1u);
  EXPECT_EQ(f.sprites[0].x[0], 16u * 1792 - 8);
}

TEST_F(Font2, CharactersMapToTheirGlyphCells) {
  struct Case {
    std::string text;
    std::vector<u32> glyphs;  // cell indexes, or small cells as 10000 + 64 x (row - 736) / 8 + cell
  } cases[] = {
      {"$han1;A", {138}},
      {"A", {10000 + 64 * 3 + 1}},  // small cell 1 of row 760
      {"\xE9", {361}},
      {"\xA4\xA2", {193}},
      {"\xA5\xA2", {293, 290}},
      {"\xB0\xA1", {304, 289}},  // not texture pairs: two lone bytes
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    const Frame f = print_flush(c.text);
    ASSERT_EQ(f.sprites.size(), c.glyphs.size()) << c.text;
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      const Sprite &s = f.sprites[i];
      if (c.glyphs[i] >= 10000) {
        const u32 small = c.glyphs[i] - 10000;
        EXPECT_EQ(s.u[0], 16u * 8 * (small % 64)) << c.text;
        EXPECT_EQ(s.v[0], 16u * (736 + 8 * (small / 64))) << c.text;
        EXPECT_EQ(s.x[1] - s.x[0], 16u * 16) << c.text;  // doubled
        continue;
      }
      EXPECT_EQ(cell_of(s), c.glyphs[i] & 2047) << c.text << " " << i;
      EXPECT_EQ(s.u[1] - s.u[0], 16u * 19) << c.text;
      EXPECT_EQ(s.v[1] - s.v[0], 16u * 24) << c.text;
    }
  }
}

TEST_F(Font2, GlyphIndexesOfEachLead) {
  struct Case {
    u32 lead, trail, index;
  } cases[] = {
      {0xA1, 0xA1, 0},    {0xA2, 0xA5, 98},   {0xA2, 0xE3, 111},  {0xA2, 0xF1, 118}, {0xA2, 0xC1, 127},
      {0xA3, 0xB5, 133},  {0xA3, 0xE1, 164},  {0xA3, 0x41, 127},  {0xA6, 0xA1, 384}, {0xA6, 0xC1, 408},
      {0xA7, 0xA1, 432},  {0xA7, 0xD1, 465},  {0xA8, 0xA1, 512},  {0xAD, 0xA1, 544}, {0xB0, 0xA1, 1024},
      {0xB1, 0xA2, 1119}, {0xD0, 0xA1, 127},  {0xAA, 0xA1, 127},
  };
  for (const Case &c : cases) EXPECT_EQ(zglFontGetGlyphIndex(c.lead, c.trail), c.index) << std::hex << c.lead << c.trail;
  EXPECT_EQ(zglFontAscii2Euc('A'), 0xA3C1u);
  EXPECT_EQ(zglFontAscii2Euc('~'), 0xA1C1u);
  EXPECT_EQ(zglFontAscii2Euc(127), 0xA1A1u);
  EXPECT_EQ(zglFontAscii2Euc(10), 0xA1A1u);
  // Small cells: kana with their marks.
  EXPECT_EQ(zglFontGetDebugCell(0xA4, 0xAC), 16u * 744 | 22u << 23 | 1u << 29);
  EXPECT_EQ(zglFontGetDebugCell(0xA5, 0xD1), 16u * 736 | 42u << 23 | 3u << 29);
  EXPECT_EQ(zglFontGetDebugCell(0xA3, 0xC1), 16u * 760 | 1u << 23);
  EXPECT_EQ(zglFontGetDebugCell(0xA1, 0xBC), 16u * 744 | 16u << 23);
  EXPECT_EQ(zglFontGetDebugCell(0xB0, 0xA1), 16u * 760 | 63u << 23);
}

TEST_F(Font2, ProportionalGlyphsDrawTheirInkedColumnsAndZoomScalesTheAdvance) {
  zt::Font2Sheet sheet = zt::font2_fixture();
  sheet.widths[138] = 0x0C03;  // full-width A
  const std::string file = zt::font2_file(sheet);
  zgl_font_set_file_for_tests(file.data(), (u32)file.size());
  struct Case {
    const char *text;
    u32 u0, tex_w, advance;
  } cases[] = {
      {"$han1;$prop1;AA", 16 * (20 * 10 + 2), 16 * 12, 12},
      {"$han1;$xx3,1;$prop1;AA", 16 * (20 * 10 + 6), 16 * 10, 10},
      {"$han1;$zoom32;AA", 320 * 10, 16 * 19, 38},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    zgl_font_set_file_for_tests(file.data(), (u32)file.size());
    const Frame f = print_flush(c.text);
    ASSERT_EQ(f.sprites.size(), 2u) << c.text;
    EXPECT_EQ(f.sprites[0].u[0], c.u0) << c.text;
    EXPECT_EQ(f.sprites[0].u[1] - f.sprites[0].u[0], c.tex_w) << c.text;
    EXPECT_EQ(f.sprites[1].x[0] - f.sprites[0].x[0], 16 * c.advance) << c.text;
  }
}

TEST_F(Font2, ShadowOutlineBoldAndTheSoftShadowPasses) {
  struct Case {
    const char *text;
    int soft;
    size_t copies;
    s32 first_dx, first_dy;
  } cases[] = {
      {"$bg3;$shadow1,3,000000;A", 0, 12, 0, -1},
      {"$bg3;$shadow2,0,000000;A", 0, 0, 0, 0},
      {"$bg3;$shadow2,0,000000;A", 1, 1, 2, 0},
      {"$bg2;$shadow2,3,000000;A", 0, 1, 2, 3},
      {"\x0d\x04" "A", 0, 2, 1, 0},  // bold: the command takes 0-3 only
      {"$bg1;A", 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    pc_font_soft_shadow = c.soft;
    const Frame f = print_flush(c.text);
    ASSERT_EQ(f.sprites.size(), 1 + c.copies) << c.text;
    if (!c.copies) continue;
    const Sprite &g = f.sprites[0], &s = f.sprites[1];
    EXPECT_EQ((s32)(s.x[0] - g.x[0]), 16 * c.first_dx) << c.text;
    EXPECT_EQ((s32)(s.y[0] - g.y[0]), 16 * c.first_dy) << c.text;
    EXPECT_EQ(s.z[0], g.z[0] - 1) << c.text;
  }
}

TEST_F(Font2, NumbersOfCode17AndBadRadixesDrawNothing) {
  struct Case {
    u8 radix, width;
    u32 value;
    std::vector<u32> cells;
  } cases[] = {
      {10, 3, (u32)-5, {32, 32, 16, 5}},
      {10, 1, (u32)-5, {16, 5}},
      {10, 0, (u32)-5, {5}},  // every place filled: no minus
      {16, 3, 0x2A, {0, 0, 2, 10}},
      {2, 3, 5, {0, 1, 0, 1}},
      {8, 2, 8, {0, 1, 0}},
      {0, 3, 5, {}},
      {37, 3, 5, {}},
  };
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    const u8 code[8] = {17, c.radix, c.width, (u8)(c.value >> 24), (u8)(c.value >> 16), (u8)(c.value >> 8),
                        (u8)c.value, 0};
    zglFontPrint(0, 0, 0, (const char *)code);
    const Frame f = flush();
    ASSERT_EQ(f.sprites.size(), c.cells.size()) << int(c.radix);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(f.sprites[i].u[0], 16u * 8 * c.cells[i]) << int(c.radix) << " " << i;
      EXPECT_EQ(f.sprites[i].v[0], 16u * 752);
      EXPECT_EQ(f.sprites[i].u[1] - f.sprites[i].u[0], 16u * 6);
    }
  }
}

s32 calls, last_x;
u32 last_arg;
void record(FontDrawState *s, u32 arg) {
  ++calls;
  last_arg = arg;
  last_x = s->x;
}

TEST_F(Font2, CallbacksAndStringsAreFollowedOnlyByRegisteredIndexes) {
  calls = 0;
  zglFontPrintExtFunc(0, record, 0x01020304);
  flush();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last_arg, 0x01020304u);
  // The same bytes with an index nobody registered, and a code 22 naming no
  // string: skipped with their parameters, the text after them drawn.
  const std::string forged("\x17\x00\x00\x07\x00\x00\x00\x01" "\x16\x00\x00\x00\x09" "AB", 15);
  zglFontPrint(0, 0, 0, forged.c_str());
  EXPECT_EQ(flush().sprites.size(), 2u);
  EXPECT_EQ(calls, 1);
  // A registered string runs in place; one naming itself ends.
  static const char inner[] = "CD";
  const s32 index = font_ref_index(FONT_REF_STRING, inner);
  ASSERT_GE(index, 0);
  const std::string named(std::string("\x16\x00\x00\x00", 4) + (char)index + "E");
  zglFontPrint(0, 0, 0, named.c_str());
  EXPECT_EQ(flush().sprites.size(), 3u);
}

TEST_F(Font2, AShortFontFileSendsNoTextureAndReadsNoWidths) {
  zt::Font2Sheet sheet = zt::font2_fixture();
  sheet.widths[138] = 0x0C03;
  const std::string file = zt::font2_file(sheet);
  for (u32 n : {(u32)file.size(), 491584u + 2 * 138, 1000u}) {
    zgl_font_set_file_for_tests(file.data(), n);
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    u32 *const from = pCurrentPacket->pk.pos;
    zglFontFlush();
    sceVif1PkEnd(&pCurrentPacket->pk, 0);
    bool texture = false;
    for (const zt::VifEvent &e : zt::vif_chain_events(from, pCurrentPacket->pk.pos))
      texture |= e.kind == zt::VifEvent::REF && e.addr == (u32)(uintptr_t)fontTextureBuffer;
    EXPECT_EQ(texture, n >= 16 * ZGL_FONT2_TRANSFER_QWC) << n;
    EXPECT_EQ(zglFontGetProportionalSize(138), n == file.size() ? (13u << 8 | 2) : 4u << 8) << n;
  }
}

TEST_F(Font2, WidthsUnitsAndWordFitting) {
  struct Case {
    const char *text;
    s32 word, width;
  } cases[] = {
      {"", 0, 0},
      {"AB", 0, 24},
      {"$prop0;AB", 0, 24},
      {"$han1;AB", 0, 38},                  // full-width, fixed
      {" AB CD", 1, 5 + 24},                // a leading space and its word
      {"AB CD", 1, 24},
      {"A$rubys;xyz$rubye;B", 0, 24},       // the annotation counts nothing
      {"A$zoom32;B", 0, 24},                // zoom not applied
      {"A$col00", 0, 14},                   // no ";": the measure ends with the text
  };
  for (const Case &c : cases) {
    pcFontState.measureFlags = 0;
    EXPECT_EQ(zglFontGetStringWidth2(c.text, c.word), c.width) << c.text;
  }
  // A unit is its control codes and one character or one command.
  const u8 text[] = "\x0c\x01\x02\x03" "A$zoom20;\xA4\xA2" "$rubys;ab$rubye;C";
  s32 len = 0;
  const u8 *p = zglFontCopyTextUnit(nullptr, text, &len);
  EXPECT_EQ(len, 5);
  EXPECT_STREQ((const char *)pcFontState.scratch, "\x0c\x01\x02\x03" "A");
  p = zglFontCopyTextUnit(nullptr, p, &len);
  EXPECT_STREQ((const char *)pcFontState.scratch, "$zoom20;");
  p = zglFontCopyTextUnit(nullptr, p, &len);
  EXPECT_EQ(len, 2);
  p = zglFontCopyTextUnit(nullptr, p, &len);
  EXPECT_EQ(len, 16);
  EXPECT_STREQ((const char *)pcFontState.scratch, "$rubye;");
  EXPECT_STREQ((const char *)p, "C");
  const u8 open[] = "$zoom20";
  p = zglFontCopyTextUnit(nullptr, open, &len);
  EXPECT_EQ(*p, 0);  // stops at the end
  // Fitting: "+" is 12 wide.
  s32 width = 10;
  EXPECT_EQ(zglFontFitWords((const u8 *)"+AB", &width), 0);
  EXPECT_EQ(width, 12);
  width = 30;
  EXPECT_EQ(zglFontFitWords((const u8 *)"+AB", &width), 2);
  EXPECT_EQ(width, 12 + 14 + 10);
  width = 100;
  EXPECT_EQ(zglFontFitWords((const u8 *)"+AB", &width), 3);
  EXPECT_EQ(width, 36);
}

TEST_F(Font2, WrapBreaksBeforeAWordThatPassesTheWidth) {
  // 16 pixels a small cell: five leave x - line start at 80; "BB" measures
  // 20 (stays), "BBB" 30 (breaks, the space not drawn).
  struct Case {
    const char *text;
    size_t sprites, first_b;
    bool breaks;
  } cases[] = {{"$xx2,100;AAAAA BB", 8, 6, false}, {"$xx2,100;AAAAA BBB", 8, 5, true}};
  for (const Case &c : cases) {
    zgl_font_reset_for_tests();
    zglFontPrint(10, 10, 0, c.text);
    const Frame f = flush();
    ASSERT_EQ(f.sprites.size(), c.sprites) << c.text;
    const Sprite &a = f.sprites[0], &b = f.sprites[c.first_b];
    EXPECT_EQ(b.x[0] - a.x[0], c.breaks ? 0u : 16u * 16 * 6) << c.text;
    EXPECT_EQ(b.y[0] - a.y[0], c.breaks ? 16u * 24 : 0u) << c.text;
  }
}

std::vector<s32> pens;
void pen(FontDrawState *s, u32) { pens.push_back(s->x); }

TEST_F(Font2, RubyCentresTheAnnotationAndRestoresThePen) {
  pens.clear();
  const s32 index = font_ref_index(FONT_REF_CALL, (const void *)pen);
  ASSERT_EQ(index, 0);
  const std::string mark("\x17\x00\x00\x00\x00\x00\x00\x01", 8);
  // Base "MOI." measures 40; four kana at ruby zoom 10 measure 20.
  const std::string text = "$rubyz10;$rubyb;MOI." + mark + "$rubys;" + mark + "\xA4\xA2\xA4\xA2\xA4\xA2\xA4\xA2" +
                           mark + "$rubye;" + mark;
  zglFontPrint(100, 100, 0, text.c_str());
  flush();
  // The base drew four small cells of 16; the annotation starts 30 left of
  // the pen, draws 4 x 5 and the end puts the pen back.
  EXPECT_EQ(pens, (std::vector<s32>{164, 134, 154, 164}));
  EXPECT_EQ(zgl_font_state_for_tests()->y, 100);
}

TEST_F(Font2, TracksEaseInThenSnapAndRest) {
  FontTrack t{0, 0, 0, 0, 0, 0, 1};
  fontTrackSetTarget(&t, 100, 0);
  const s32 want_speed[] = {25, 49, 64, 64};
  s32 fixed = 0;
  for (s32 step : {1, 25, 49, 64}) {
    const s32 d = 1600 - fixed;
    fixed += (d * step) >> 7;
    EXPECT_EQ(fontTrackEase(&t), want_speed[step == 1 ? 0 : step == 25 ? 1 : step == 49 ? 2 : 3]);
    EXPECT_EQ(t.fixedX, fixed);
    EXPECT_EQ(t.x, fixed >> 4);
  }
  for (int i = 0; i < 40 && t.x != 100; ++i) fontTrackEase(&t);
  EXPECT_EQ(t.x, 100);
  const s32 speed = t.speed;
  EXPECT_EQ(fontTrackEase(&t), speed - 1);
  for (int i = 0; i < 100; ++i) fontTrackEase(&t);
  EXPECT_EQ(t.speed, 1);
}

// Drawn by the frame step through DMA, VIF1 and the software GS.
class Font2Live : public Font2 {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::live_gs_start();
    zglRenderInit();
    zglRenderVSyncInterval = 1;
    zglRenderClearColor(CLEAR | 0x80000000u);
    Font2::SetUp();
  }
  static constexpr u32 CLEAR = 0x302010;  // R 0x10, G 0x20, B 0x30
  // One frame step; the picture of the buffer it drew into (its packet goes
  // out after the swap, into the buffer the swap left to be drawn).
  static std::vector<u32> step() {
    zglRenderMove();
    sceGsSyncPath(0, 0);
    const u32 page = sRender.sRenderPrevDispfbBase;
    const std::vector<u8> rgb = zt::live_gs_read_rgb(page * 32u, 512 / 64, 512, 448, 0, 0);
    std::vector<u32> pic(512 * 448);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
    return pic;
  }
};

// Glyph 138 (a full-width A) of plane 0, its width entry 0x0C03: drawn
// fixed, all 19 columns of its cell show; drawn proportional, columns 2-13
// of its proportional image (24-texel rows from texel row 432) show, in 12
// pixels, and nothing of the columns either side.
TEST_F(Font2Live, AGlyphShowsItsCellsTexelsAndAProportionalOneOnlyItsInkedColumns) {
  zt::Font2Sheet sheet = zt::font2_fixture();
  sheet.widths[138] = 0x0C03;
  const std::string file = zt::font2_file(sheet);
  const struct {
    const char *text;
    u32 u, v, width;  // the first texel drawn, the glyph's width
  } cases[] = {{"$col808080;$han1;A", 20 * 10, 24 * 4, 19}, {"$col808080;$han1;$prop1;A", 20 * 10 + 2, 432 + 24 * 4, 12}};
  constexpr s32 X = 100, Y = 120;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    zgl_font_reset_for_tests();
    zgl_font_set_file_for_tests(file.data(), (u32)file.size());
    zglFontPrint(X, Y, 0x0F000100, c.text);
    const std::vector<u32> pic = step();
    auto at = [&](s32 x, s32 y) { return pic[(size_t)y * 512 + (size_t)x]; };
    // Each pixel of the glyph's box is its texel's level in grey (white
    // text), or the clear colour where the level is 0.
    u32 bad = 0, inked = 0;
    for (u32 j = 0; j < 24; ++j)
      for (u32 i = 0; i < c.width; ++i) {
        const u32 level = zt::font2_fixture_level(0, c.u + i, c.v + j);
        const u32 want = level ? 0x555555u * level : CLEAR;
        if (at(X + (s32)i, Y + (s32)j) != want && bad++ < 4)
          ADD_FAILURE() << "pixel " << X + (s32)i << "," << Y + (s32)j << " is " << std::hex << at(X + (s32)i, Y + (s32)j)
                        << ", texel level " << level;
        inked += level != 0;
      }
    EXPECT_EQ(bad, 0u);
    EXPECT_GT(inked, 0u) << "the fixture's cell has ink";
    // Nothing beside the box: the rows above and below, the columns left and right.
    for (s32 x = X - 8; x < X + 40; ++x) {
      EXPECT_EQ(at(x, Y - 1), CLEAR) << x;
      EXPECT_EQ(at(x, Y + 24), CLEAR) << x;
    }
    for (s32 y = Y; y < Y + 24; ++y)
      for (s32 x : {X - 1, X + (s32)c.width, X + (s32)c.width + 1}) EXPECT_EQ(at(x, y), CLEAR) << x << "," << y;
  }
}

// The font files read from the disc into the font buffer: a file longer
// than the buffer is read as far as the buffer goes, a short one as it is
// (and said once), a missing one reads nothing.
class Font2Load : public zt_cd2::Game2CdDisc {
 protected:
  static std::string patterned(size_t n, u32 seed) {
    std::string d(n, 0);
    for (size_t i = 0; i < n; ++i) d[i] = (char)((i * 7 + seed + (i >> 11)) & 0xFF);
    return d;
  }
  // Disc 1 with font1.us 5,000 bytes longer than the buffer, font0.us of
  // 70,000 bytes (more than one piece of the read).
  const std::string &image_path() override {
    static const std::string image = [] {
      zt::GameDisc d = zt::game2_disc(1);
      for (auto &archive : d.archives)
        for (zt::ArcFile &f : archive.second) {
          if (f.path == "font1.us") f.data = patterned(ZGL_FONT2_FILE_BYTES + 5000, 1);
          if (f.path == "font0.us") f.data = patterned(70000, 2);
        }
      return zt::game_disc_image(d);
    }();
    return image;
  }
};

TEST_F(Font2Load, ALongFileFillsTheBufferAShortOneIsReadAsItIs) {
  ASSERT_TRUE(zt::console_windows());
  const ps2addr work = WorkEnd;
  WorkEnd = 0x00900010;
  zgl_font_reset_for_tests();
  const struct {
    s32 font;
    size_t bytes;
    u32 seed;
    const char *line;
  } cases[] = {
      {1, ZGL_FONT2_FILE_BYTES, 1, "font: font1.us is 498568 bytes, more than the font buffer's 493568: the first 493568 are read\n"},
      {0, 70000, 2, "font: font0.us is 70000 bytes, short of 493568: what it lacks is not drawn\n"},
  };
  for (const auto &c : cases) {
    memset(fontTextureBuffer, 0xEE, sizeof fontTextureBuffer);
    zt::StderrCapture cap;
    zglFontLoad(c.font, 0);
    const std::string log = cap.take();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_NE(log.find("loaded (" + std::to_string(c.bytes) + " bytes)"), std::string::npos) << log;
    EXPECT_EQ(zgl_font2_bytes_read(), c.bytes);
    EXPECT_TRUE(memcmp(fontTextureBuffer, patterned(c.bytes, c.seed).data(), c.bytes) == 0) << c.font;
    if (c.bytes < ZGL_FONT2_FILE_BYTES) {
      EXPECT_EQ(fontTextureBuffer[c.bytes], 0xEE) << "nothing past the file";
    }
  }
  WorkEnd = work;
}

}  // namespace
