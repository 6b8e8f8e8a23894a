// Text drawing: the tags around a running text, line blocks, and the glyph
// strings, numbers and digit strips drawn as cells (which glyph of which
// strip lands where, in which colour).
#include "game2/ui/text_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "game2/ui/ui_rig.h"
#include "support/game2_ui_sets.h"
#include "support/ocr.h"
#include "support/ppm.h"

namespace {

using ui_rig::Prim;
using ui_rig::Sent;

// Strips of our own: every glyph strip the drawers name, in set 0 (5, 6
// and 7 for the wide digits and the second title style).
std::string strip_rows() {
  // Strips sharing a texture row start far enough apart for a texel to name its strip. Cells 160
  // and 161 both lie on row 128: 26 letters of 11 texels from 0 end at 286, short of the 300 where
  // the other begins.
  struct Row {
    s32 cell, set, u, v, w, h;
  } rows[] = {{18, 0, 0, 0, 18, 24},   {19, 0, 0, 24, 18, 24},  {20, 0, 0, 48, 18, 24},  {21, 0, 300, 448, 8, 24},
              {76, 0, 320, 448, 18, 24}, {160, 0, 0, 128, 11, 16}, {161, 0, 300, 128, 11, 16},
              {22, 0, 0, 144, 11, 16}, {23, 0, 0, 160, 11, 16}, {32, 0, 300, 144, 4, 16}, {75, 0, 320, 144, 11, 16},
              {122, 0, 0, 176, 8, 12}, {123, 0, 0, 72, 12, 16}, {124, 0, 0, 188, 8, 12}, {125, 0, 0, 88, 12, 16},
              {126, 0, 0, 200, 8, 12}, {127, 0, 0, 104, 12, 16}, {24, 0, 0, 212, 14, 20}, {25, 0, 0, 232, 14, 20},
              {26, 0, 0, 252, 14, 20}, {27, 0, 200, 252, 14, 20}, {29, 0, 0, 280, 9, 14}, {524, 5, 0, 0, 17, 20},
              {635, 6, 0, 0, 17, 20}, {698, 7, 0, 0, 9, 14}, {699, 7, 0, 14, 9, 14}, {700, 7, 0, 28, 9, 14},
              {701, 7, 0, 42, 9, 14}};
  std::string s;
  for (const Row &r : rows)
    s += "font_cell " + std::to_string(r.cell) + " " + std::to_string(r.set) + " " + std::to_string(r.u) + " " +
         std::to_string(r.v) + " " + std::to_string(r.w) + " " + std::to_string(r.h) + "\n";
  return s;
}

// A glyph drawn: its cell (found by its texel rectangle), the strip index
// its texel offset gives, where and in which colour.
struct Drawn {
  s32 cell, index, x, y;
  u32 rgba;
  bool four_bit;
};

// Turns sent sprites back into glyphs, using only the texture base, the texel corner and the cell
// table. The result keeps the drawing order, which the tests rely on to tell outlines from faces
// and shadows from tops.
std::vector<Drawn> glyphs(const Sent &s) {
  std::vector<Drawn> out;
  for (const Prim &p : s.prims) {
    // Texture coordinates carry four fraction bits and point at the texel's centre, hence the 8
    // taken off. A value of 4408 is texel 275, which in an 11-wide strip starting at 0 is glyph
    // 25.
    const u32 u = (p.u[0] - 8) / 16, v = (p.v[0] - 8) / 16;
    // The low 14 bits of TEX0 are the texture base. Strips from other sets also start at row 0, so
    // without this test their glyphs would be mistaken for those of set 0.
    const bool font_set = (p.tex0 & 0x3FFF) == 0x3800;
    // The strip on that row starting nearest to the left of the texel.
    s32 cell = -1;
    for (s32 c = 0; c < FONT_OBJ_CELLS; ++c) {
      const FontCell &f = fontObjCellTable[c];
      if (f.set == 255 || !f.width || (f.set == 0) != font_set || f.v != v || f.u > u) continue;
      // Takes the largest start that is not past the texel. For texel 300 on row 128 both cell 160
      // at 0 and cell 161 at 300 qualify, and 161 wins.
      if (cell < 0 || f.u > fontObjCellTable[cell].u) cell = c;
    }
    const s32 index = cell < 0 ? -1 : (s32)((u - fontObjCellTable[cell].u) / fontObjCellTable[cell].width);
    // Bits 20 to 25 of TEX0 hold the pixel format, which separates the four-bit faces from the
    // outlines. A sprite matching no strip keeps cell and index -1 and so fails the checks on it.
    out.push_back({cell, index, p.x[0], p.y[0], (u32)p.rgbaq, ((p.tex0 >> 20) & 0x3F) == zgs::PSMT4});
  }
  return out;
}

// The rows have to be in the table before font_obj_cells_load reads them. Only sets 0, 5 and 7 are
// loaded here; a test needing set 6 loads it itself.
class TextDraw : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    // A fatal failure in the base start returns from that function only, so it has to be checked
    // before the start goes on.
    if (HasFatalFailure()) return;
    static const std::string rows = strip_rows();
    table_rows_for_tests(rows.c_str());
    font_obj_cells_load();
    zgl_font_reset_for_tests();
    load({0, 5, 7});
    fontObjResetState();
  }
  // Built from two pointers, not as a C string, because the queued tags contain zero bytes that
  // would end it early.
  static std::string queued() { return std::string((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write); }
  static bool has(const std::string &hay, const std::string &needle) { return hay.find(needle) != std::string::npos; }
};

TEST_F(TextDraw, ASegmentsTagsFollowItsFlagsAndTheOpacity) {
  const std::string close = "$alpha0,0,0,0,0,0x80;";
  // Flag 4 applies the opacity only below 128, so 200 gives no tags and 64 gives an alpha of 64.
  // Flag 2 uses a fixed 64 and ignores the opacity. With both set the 64 is scaled: 64 * 64 / 128
  // gives 32, and full opacity leaves 64.
  struct Case {
    s32 flags;
    u8 opacity;
    s32 alpha;  // -1: no blend tags
  } cases[] = {{0, 128, -1}, {4, 128, -1}, {4, 200, -1}, {4, 64, 64}, {2, 128, 64}, {2, 64, 64}, {6, 64, 32}, {6, 128, 64}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " opacity " << (int)c.opacity);
    zgl_font_reset_for_tests();
    fontObjSetOpacity(c.opacity);
    textDrawSegment(30, 40, "Hello", c.flags);
    const std::string q = queued();
    EXPECT_TRUE(has(q, "\x19\x03"));
    EXPECT_TRUE(has(q, "Hello"));
    EXPECT_EQ(has(q, close), c.alpha >= 0);
    EXPECT_EQ(has(q, std::string("\x0F\x44", 2)), c.alpha >= 0);
    if (c.alpha >= 0) {
      // The explicit length of 3 keeps the zero byte of the tag in the needle.
      EXPECT_TRUE(has(q, std::string("\x0F\x44\x00", 3) + (char)c.alpha));
      EXPECT_LT(q.find("Hello"), q.find(close)) << "closed after the text";
    }
    EXPECT_FALSE(has(q, "$colc0c0c0;"));
  }
  // The opacity is global, so it is put back before anything else is drawn.
  fontObjResetOpacity();
  zgl_font_reset_for_tests();
  textDrawSegment(0, 0, nullptr, 3);
  EXPECT_FALSE(has(queued(), "\x19\x03")) << "a null text prints nothing";
}

TEST_F(TextDraw, APulsingSegmentSetsItsGreenAndBlueFromTheTick) {
  zgl_font_reset_for_tests();
  // The wave swings 24 either way around 104, which gives 80 to 128. The same expression is worked
  // out just before the draw, so both must see the same tick.
  const u8 p = (u8)(zglTickWave(32.0f, 24.0f) + 104);
  EXPECT_GE(p, 80);
  EXPECT_LE(p, 128);
  textDrawSegment(30, 40, "Hi", 1);
  const std::string q = queued();
  // The colour tag holds red fixed at 0xC0, then the pulse value twice, for green and blue.
  const size_t tag = q.find(std::string("\x0C\xC0", 2) + (char)p + (char)p);
  ASSERT_NE(tag, std::string::npos);
  EXPECT_LT(tag, q.find("Hi"));
  EXPECT_GT(q.find("$colc0c0c0;"), q.find("Hi"));
}

TEST_F(TextDraw, LineBlocksBreakAtEscapesAndMoveTheRunningY) {
  zgl_font_reset_for_tests();
  // A writable array, because the escapes are replaced in place. Backslash and n become a line
  // feed and the byte 7, two bytes for two, so the length stays the same.
  char text[] = "One\\nTwo\\nThree";
  // Each of the two breaks moves y by 20 and the end of the block by 30, giving 170. That result
  // is also the running y which a later negative y picks up.
  EXPECT_EQ(textDrawLines(10, 100, text, 0), 100 + 2 * 20 + 30);
  EXPECT_STREQ(text, "One\n\x07Two\n\x07Three");
  EXPECT_TRUE(has(queued(), "One\n\x07Two"));
  char more[] = "Four";
  EXPECT_EQ(textDrawLines(10, -1, more, 0), 170 + 30) << "a negative y keeps the running one";
  char kana[] = "\xA4\\n";  // a two-byte character whose second byte is a backslash
  EXPECT_EQ(textDrawLines(10, 0, kana, 0), 30);
  EXPECT_STREQ(kana, "\xA4\\n");
}

// A count of 0 or 10 and a negative value draw no glyph at all. A plain zero still draws one
// digit, after two spaces.
TEST_F(TextDraw, NumbersInTheGlyphStyle) {
  const struct {
    void (*draw)(s32, s32, s32, s32, u64);
    s32 value, count;
    std::vector<s32> digits, xs;  // the faces drawn and their x
  } cases[] = {
      // Two 9-pixel spaces, then each digit face 11 - 1 + 3 pixels on.
      {textDrawDecimal, 42, 4, {4, 2}, {118, 131}},
      {textDrawDecimalZero, 42, 4, {0, 0, 4, 2}, {100, 113, 126, 139}},
      {textDrawDecimal, 0, 3, {0}, {118}},
      {textDrawDecimal, 42, 0, {}, {}},
      {textDrawDecimal, 42, 10, {}, {}},
      {textDrawDecimal, -5, 3, {}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.count);
    const u32 *m = mark();
    c.draw(100, 50, c.value, c.count, 0x80102030);
    std::vector<s32> digits, xs;
    // Each digit is drawn as an outline from cell 20 and a face from cell 23. Only faces are
    // collected, or every digit would be counted twice.
    for (const Drawn &d : glyphs(since(m))) {
      if (d.cell == 23) digits.push_back(d.index), xs.push_back(d.x);
      if (d.cell == 20) {
        EXPECT_EQ(d.rgba, 0x80102030u) << "outlines in the caller's colour";
      }
    }
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(xs, c.xs);
    // The drawers narrow the global character spacing while they work. It has to be 4 again even
    // after a call that drew nothing.
    EXPECT_EQ(textCharSpacing, 4) << "the spacing is put back";
  }
  EXPECT_STREQ(textFormatDecimal(42, 4, 0), "  42");
  EXPECT_STREQ(textFormatDecimal(42, 4, 1), "0042");
  // A value too long for its field loses its leading digits, not its last ones.
  EXPECT_STREQ(textFormatDecimal(12345, 3, 0), "345");
}

TEST_F(TextDraw, SignedNumbersPutTheSignBeforeTheDigits) {
  const struct {
    // The text has one character more than the count, and the sign stands directly before the
    // first digit, plus for zero too. When the digits fill that extra place, as 1234 does in 3, no
    // sign is shown. The lowest 32-bit value checks that negating it does not overflow; it is
    // written as a subtraction because its digits alone do not fit an int.
    s32 value, count;
    const char *text;
  } cases[] = {{-7, 3, "  -7"}, {12, 3, " +12"}, {0, 2, " +0"}, {1234, 3, "1234"}, {-2147483647 - 1, 9, "2147483648"}};
  for (const auto &c : cases) {
    const u32 *m = mark();
    textDrawSignedDecimalShadow(100, 50, c.value, c.count, 0x80000000);
    EXPECT_STREQ(textSignedDecimalBuffer, c.text);
    // Faces of the top pass in the sign colour (the shadow pass's are black).
    bool coloured = false;
    for (const Drawn &d : glyphs(since(m))) coloured |= d.four_bit && d.rgba == 0x806C7F4Bu;
    EXPECT_TRUE(coloured) << c.text;
    // The colour goes back to the default, Q of 1.0 above 0x80 in each channel, and not to
    // whatever the caller had set.
    EXPECT_EQ(fontObjGetColor(), 0x3F80000080808080ull) << "the UI colour is reset";
  }
}

TEST_F(TextDraw, TheLargeStyleKernsAndZHasItsOwnFace) {
  const u32 *m = mark();
  fontObjSetColor(0x80405060);
  textDrawGlyphString(100, 50, "AZi.+", 0x80000000);
  const std::vector<Drawn> g = glyphs(since(m));
  // Outline then face per character.
  ASSERT_EQ(g.size(), 10u);
  // The pen normally moves 10, the face's 11 less 1. From 100 it goes to 110 for Z, then 120 less
  // 1 is 119 for i. The dot's pen is 119 + 10 - 1 - 2 = 126, with its face drawn at 128. The dot
  // moves it 4 - 1 and then 3 back, so the plus starts at 126 again.
  const struct {
    s32 outline, face, index, x;
  } want[] = {
      {18, 160, 0, 100},  // A
      {18, 161, 0, 110},  // Z: its own face at offset 0; outline index 25 of the strip
      {19, 22, 8, 119},   // i: one left before, one left after
      {21, 32, 0, 128},   // .: two left, its face two right again
      {76, 75, 0, 126},   // +: the dot's face 4 wide, three left after it
  };
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const Drawn &o = g[2 * k], &f = g[2 * k + 1];
    EXPECT_EQ(o.cell, want[k].outline);
    EXPECT_EQ(f.cell, want[k].face);
    EXPECT_EQ(f.index, want[k].index);
    // Outlines sit 4 pixels left of and above the pen. The dot's outline stays at the pen while
    // its face moves 2 right, so that 2 is taken off again here.
    EXPECT_EQ(o.x, (k == 3 ? want[k].x - 2 : want[k].x) - 4);
    EXPECT_EQ(o.y, 46);
    EXPECT_EQ(f.x, want[k].x);
    EXPECT_EQ(o.rgba, 0x80000000u);
    EXPECT_EQ(f.rgba, 0x80405060u) << "faces in the UI colour of the call";
    EXPECT_TRUE(f.four_bit);
    EXPECT_FALSE(o.four_bit);
  }
  EXPECT_EQ(g[2].index, 25) << "Z's outline";
}

// Capitals, small letters and digits come from three strips, 8 pixels apart on the line. Outlines
// start 2 pixels left of and above the face, and the lower case sits 2 pixels lower than the
// capital.
TEST_F(TextDraw, TheSmallStyleDropsLowerCaseAndDigits) {
  const u32 *m = mark();
  textDrawStringAlt(100, 50, "Ab1", 0x80000000);
  const std::vector<Drawn> g = glyphs(since(m));
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[1].cell, 122);
  EXPECT_EQ(g[1].y, 50);
  EXPECT_EQ(g[0].x, 98);
  EXPECT_EQ(g[0].y, 48);
  EXPECT_EQ(g[3].cell, 124);
  EXPECT_EQ(g[3].index, 1);
  EXPECT_EQ(g[3].x, 108);
  EXPECT_EQ(g[3].y, 52);
  EXPECT_EQ(g[5].cell, 126);
  EXPECT_EQ(g[5].x, 116);
}

TEST_F(TextDraw, ShadowsDrawTheStringBlackBelowFirst) {
  fontObjSetColor(0x80405060);
  const u32 *m = mark();
  textDrawShadow(100, 50, "A", 0x80102030);
  const std::vector<Drawn> g = glyphs(since(m));
  // One character gives two passes of outline and face. The shadow pass comes first, 1 right and 3
  // down, with a black face but the caller's outline colour. The top pass then uses the UI colour.
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[1].x, 101);
  EXPECT_EQ(g[1].y, 53);
  EXPECT_EQ(g[1].rgba, 0x80000000u);
  EXPECT_EQ(g[0].rgba, 0x80102030u);
  EXPECT_EQ(g[3].x, 100);
  EXPECT_EQ(g[3].rgba, 0x80405060u);
  EXPECT_EQ(fontObjGetColor(), 0x80405060ull) << "the colour is restored";
}

TEST_F(TextDraw, TitlesDrawAShadowThenTheFace) {
  const u32 *m = mark();
  textDrawTitle(0, 100, 50, "Am1.");
  const std::vector<Drawn> g = glyphs(since(m));
  ASSERT_EQ(g.size(), 8u);
  // Capitals, small letters, digits and the dot each have their own strip. The digit 1 is glyph 0
  // of its strip, so these strips begin at 1, unlike the number faces above that begin at 0.
  const struct {
    s32 cell, index, x;
  } want[] = {{24, 0, 100}, {25, 12, 114}, {26, 0, 127}, {27, 0, 141}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(g[2 * k].cell, want[k].cell);
    EXPECT_EQ(g[2 * k + 1].index, want[k].index);
    EXPECT_EQ(g[2 * k].x, want[k].x + 1);
    EXPECT_EQ(g[2 * k].y, 52);
    EXPECT_EQ(g[2 * k].rgba, 0x60000000u);
    EXPECT_EQ(g[2 * k + 1].x, want[k].x);
    EXPECT_EQ(g[2 * k + 1].rgba, 0x80808080u);
  }
  const u32 *m1 = mark();
  textDrawTitle(1, 100, 50, "B");
  const Sent s = since(m1);
  ASSERT_EQ(s.prims.size(), 2u);
  // Compares the low half of TEX0 whole: the base 0x3C00 tells this set from set 0's 0x3800, and
  // the width field of 16 stands for 1024 texels.
  EXPECT_EQ(s.prims[1].tex0 & 0xFFFFFFFF, 0x21343C00u) << "the second style: set 7, wide";
}

TEST_F(TextDraw, DigitStripsRightAlignedInTheirCount) {
  // Digits are drawn from the last to the first, and the strips run from 1 to 9 with 0 at the end.
  // For 305 in 4 places, 5 is at texel 4 * 9 = 36 and x 100 + 3 * 9 = 127, then 0 at 81 and 3 at
  // 18. The first place stays empty without zero padding. Wide digits are 17 texels each but step
  // only 12 pixels.
  const struct {
    const char *what;
    void (*draw)(s32, s32, s32, s32);
    s32 value, count;
    std::vector<s32> du, xs;
    s32 y, cell;
  } cases[] = {
      {"nothing for 0", textDrawDigits, 0, 3, {}, {}, 50, 29},
      {"000", textDrawDigitsZero, 0, 3, {81, 81, 81}, {118, 109, 100}, 50, 29},
      {"305", textDrawDigits, 305, 4, {36, 81, 18}, {127, 118, 109}, 50, 29},
      {"count 0", textDrawDigitsZero, 5, 0, {}, {}, 50, 29},
      {"count 11", textDrawDigitsZero, 5, 11, {}, {}, 50, 29},
      {"negative", textDrawDigitsZero, -5, 2, {}, {}, 50, 29},
      {"wide 07", textDrawDigitsWide, 7, 2, {6 * 17, 9 * 17}, {112, 100}, 49, 635},
      {"wide alt 12", textDrawDigitsWideAlt, 12, 2, {17, 0}, {112, 100}, 50, 524},
  };
  // The wide digits are in set 6, which the fixture leaves out.
  load({6});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fontObjResetState();
    const u32 *m = mark();
    c.draw(100, 50, c.value, c.count);
    std::vector<s32> du, xs;
    for (const Prim &p : since(m).prims) {
      const FontCell &f = fontObjCellTable[c.cell];
      du.push_back((s32)((p.u[0] - 8) / 16) - f.u);
      xs.push_back(p.x[0]);
      EXPECT_EQ(p.y[0], c.y);
    }
    EXPECT_EQ(du, c.du);
    EXPECT_EQ(xs, c.xs);
  }
  const u32 *m = mark();
  textDrawDigitsPair(100, 50, 12, 7, 2);
  std::vector<s32> du, xs;
  for (const Prim &p : since(m).prims) du.push_back((s32)((p.u[0] - 8) / 16)), xs.push_back(p.x[0]);
  // The left number, 2 then 1, fills the places at 109 and 100. The glyph at texel 99 is the
  // separator at 118. The 7 is right-aligned in the two places after it, so it lands at 136 and
  // 127 stays empty.
  EXPECT_EQ(du, (std::vector<s32>{9, 0, 99, 54}));
  EXPECT_EQ(xs, (std::vector<s32>{109, 100, 118, 136}));
}

TEST_F(TextDraw, CellsAtTheirSizeOrStretched) {
  const u32 *m = mark();
  EXPECT_GT(menuDrawCell(23, 10, 20, 0x28 | 0x200), 0);
  EXPECT_GT(menuDrawCellSized(23, 10, 20, 50, 60, 0x20), 0);
  const Sent s = since(m);
  ASSERT_EQ(s.prims.size(), 2u);
  // A mirrored sprite has its corners swapped: it runs from 10 + 11 back to 10, while its texels
  // still start at the cell's first one.
  EXPECT_EQ(s.prims[0].x, (std::vector<s32>{21, 10})) << "its own size, mirrored";
  EXPECT_EQ(s.prims[0].u[0], 8u) << "no texel offset";
  EXPECT_EQ(s.prims[1].x, (std::vector<s32>{10, 60}));
  EXPECT_EQ(s.prims[1].y, (std::vector<s32>{20, 80}));
}

// The demo disc's own sets and rows: its glyph cells read as the words
// drawn with them.
class DemoSets : public ui_rig::UiDisc {
 protected:
  // The frame's background colour, so a pixel differing from it shows that something was drawn
  // there.
  static constexpr u32 CLEAR = 0x302010;
  const std::string &image_path() override {
    static const std::string image = zt::game_disc_image(zt::game2_disc(1));
    return image;
  }
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ui_rig::live_start(CLEAR);
    UiDisc::SetUp();
    if (HasFatalFailure()) return;
    static const std::string rows = zt::game2_ui_set_rows();
    table_rows_for_tests(rows.c_str());
    fontObjInitGlobals();
    load({0, 2});
  }
};

TEST_F(DemoSets, TheWordsDrawnFromTheDiscsCellsReadBack) {
  fontObjResetAndBuild();
  textDrawGlyphString(40, 60, "Save Game", 0x80000000);
  textDrawShadow(40, 110, "Quit 42", 0x80000000);
  textDrawStringAlt(40, 160, "Load Data", 0x80000000);
  textDrawTitle(0, 40, 200, "Options");
  textDrawDigitsZero(40, 260, 305, 4);
  EXPECT_GT(menuDrawCell(zt::game2_ui_label_cell(2), 40, 300, 0), 0);
  // The framed panel's corner pieces in the four corners of a box.
  const struct {
    s32 cell, x, y;
  } frame[] = {{6, 300, 60}, {8, 400, 60}, {0, 300, 160}, {2, 400, 160}};
  for (const auto &f : frame) EXPECT_GT(menuDrawCell(f.cell, f.x, f.y, 0), 0);
  // All the draws above are gathered in one picture, so the words are spread over separate heights
  // and the frame stands to their right.
  const std::vector<u32> pic = ui_rig::live_frame();
  zt::Ppm shot;
  shot.w = 512, shot.h = 448;
  // Each pixel word has red in its low byte, and the top byte is dropped. The braces build a
  // three-character string, which keeps zero bytes.
  for (u32 p : pic) shot.rgb += std::string{(char)(p & 0xFF), (char)((p >> 8) & 0xFF), (char)((p >> 16) & 0xFF)};
  // The area ends before x 300, where the frame pieces begin, so their borders are not read as
  // letters.
  const std::string read = zt::ocr_plain(zt::ocr_text(shot, {0, 0, 290, 340}));
  for (const char *word : {"save game", "quit", "42", "load data", "options", "0305", "bg01"})
    EXPECT_NE(read.find(word), std::string::npos) << word << " in: " << read;
  // The corners: the border's light colour at the box's outer edge, its
  // fill inside.
  auto px = [&](s32 x, s32 y) { return pic[(size_t)y * 512 + (size_t)x]; };
  EXPECT_NE(px(312, 61), CLEAR) << "the top border";
  EXPECT_NE(px(310, 70), CLEAR) << "the fill";
  EXPECT_EQ(px(300, 60), CLEAR) << "the rounded corner";
}

}  // namespace
