// The HUD drawing kit: digit strips, the name font and its escapes, the
// texture environments' words, the caption frame, the button glyphs, and the
// texture upload that a missing file leaves out.
#include "game1/battle/presentation/hud_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/battle_load.h"
#include "game1/engine/packet.h"
#include "platform/console/buttons.h"
#include "platform/console/gif_tag.h"
#include "support/console_memory.h"
#include "support/gif_told.h"

namespace {

// A sprite as drawn: screen rectangle, texel corners, colour.
struct Spr {
  // All twelve fields are four bytes wide, so the struct has no padding and the memcmp below
  // equals a field-by-field comparison. A field of another size could bring in padding bytes with
  // unset values, and equal sprites would then compare unequal.
  s32 x0, y0, x1, y1, u0, v0, u1, v1;
  u32 r, g, b, a;
  bool operator==(const Spr &o) const { return memcmp(this, &o, sizeof o) == 0; }
};
// GoogleTest uses this to print a sprite when a comparison fails; without it the failure would
// show raw bytes.
std::ostream &operator<<(std::ostream &os, const Spr &s) {
  return os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") uv (" << s.u0 << "," << s.v0 << ")-("
            << s.u1 << "," << s.v1 << ") rgba " << s.r << "," << s.g << "," << s.b << "," << s.a;
}

class HudKit : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test touches console memory
  // that is not mapped.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    grGpInit(&gp);
  }
  // Decodes everything from the start of the buffer up to gp.n and leaves the buffer as it was. A
  // test that draws several things has to call grGpInit between them, or the earlier drawing is
  // decoded again.
  zt::GifTold told() const { return zt::gif_told(std::vector<u32>((const u32 *)gp.p, (const u32 *)(gp.p + gp.n))); }
  // Turns the decoded vertices back into screen units. Positions are in sixteenths of a pixel and
  // offset by 1792 and 1824: a raw x of 28832 is 1802 pixels, which is 10 on the screen. The cast
  // to s32 comes before the subtraction so that places left of or above the screen come out
  // negative. The colour is taken from the first vertex of each pair.
  std::vector<Spr> sprites() const {
    std::vector<Spr> out;
    for (const zt::GifPrim &p : told().prims) {
      // The low three bits of a primitive word are its type, and 6 is a sprite. Other primitives
      // are left out, so an empty result does not mean an empty packet.
      if ((p.prim & 7) != 6) continue;
      for (size_t i = 0; i + 1 < p.v.size(); i += 2) {
        const zt::GifVertex &a = p.v[i], &b = p.v[i + 1];
        // This has to be an EXPECT, because ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_EQ(a.z, 0xFFFFFCu);
        out.push_back({(s32)a.x / 16 - 1792, (s32)a.y / 16 - 1824, (s32)b.x / 16 - 1792, (s32)b.y / 16 - 1824,
                       (s32)a.u / 16, (s32)a.v / 16, (s32)b.u / 16, (s32)b.v / 16, a.rgba[0], a.rgba[1], a.rgba[2],
                       a.rgba[3]});
      }
    }
    return out;
  }
  sGrGp gp{};
};

// Styles 0 and 2 use cells 12 texels apart in row 144, styles 1 and 3 cells 10 apart in row 160.
// The texel corner lies one past the drawn size, so a small digit 10 by 13 on screen spans 11 by
// 14 texels.
TEST_F(HudKit, NumbersAreDigitStripsOfTheirStyle) {
  struct Case {
    const char *name;
    s32 value, digits, style;
    std::vector<Spr> want;
  };
  // A digit's u is its value times the cell step: 7 gives 70 in the small style, 5 gives 60 in the
  // big one. For 12345 in four digits the first cell gets 12 and so u 120. The dashes are small
  // cell 10, drawn four times although the count is 2.
  const Case cases[] = {
      {"7 in four small digits", 7, 4, 1,
       {{10, 20, 20, 33, 0, 160, 11, 174, 128, 128, 128, 128},
        {20, 20, 30, 33, 0, 160, 11, 174, 128, 128, 128, 128},
        {30, 20, 40, 33, 0, 160, 11, 174, 128, 128, 128, 128},
        {40, 20, 50, 33, 70, 160, 81, 174, 128, 128, 128, 128}}},
      {"big white", 305, 3, 0,
       {{10, 20, 22, 36, 36, 144, 49, 161, 255, 255, 255, 128},
        {22, 20, 34, 36, 0, 144, 13, 161, 255, 255, 255, 128},
        {34, 20, 46, 36, 60, 144, 73, 161, 255, 255, 255, 128}}},
      {"big red", 9, 1, 2, {{10, 20, 22, 36, 108, 144, 121, 161, 255, 0, 0, 128}}},
      // The value has more digits than the count: the first takes the rest.
      {"12345 in four digits", 12345, 4, 1,
       {{10, 20, 20, 33, 120, 160, 131, 174, 128, 128, 128, 128},
        {20, 20, 30, 33, 30, 160, 41, 174, 128, 128, 128, 128},
        {30, 20, 40, 33, 40, 160, 51, 174, 128, 128, 128, 128},
        {40, 20, 50, 33, 50, 160, 61, 174, 128, 128, 128, 128}}},
      {"dashes whatever the count", 55, 2, 3,
       {{10, 20, 20, 33, 100, 160, 111, 174, 128, 128, 128, 128},
        {20, 20, 30, 33, 100, 160, 111, 174, 128, 128, 128, 128},
        {30, 20, 40, 33, 100, 160, 111, 174, 128, 128, 128, 128},
        {40, 20, 50, 33, 100, 160, 111, 174, 128, 128, 128, 128}}},
      {"no digits", 7, 0, 1, {}},
      {"negative count", 7, -2, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    grGpInit(&gp);
    grOpenSpr(&gp);
    menuNumPut(&gp, 10, 20, c.value, c.digits, c.style);
    grCloseSpr(&gp);
    EXPECT_EQ(sprites(), c.want);
  }
}

TEST_F(HudKit, TheFontWalksEscapesPairsAndGaps) {
  auto glyph = [](s32 x, s32 g) {
    // The sheet has 25 glyphs to a row in cells of 10 by 18. Glyph 38 is column 13 of row 1, so
    // its corner is (130, 18).
    const s32 u = g % 25 * 10, v = g / 25 * 18;
    return Spr{x, 50, x + 10, 68, u, v, u + 10, v + 18, 128, 128, 128, 128};
  };
  struct Case {
    const char *name;
    std::string text;
    std::vector<Spr> want;
  };
  // A gap still advances 10: in "A@b" the b stands at 120. A pair or an escape is one advance
  // however many bytes it takes, while one cut off by the end of the text draws nothing. The "0"
  // after the unknown pair is a literal of its own because a hex escape would otherwise swallow it
  // as another digit.
  const Case cases[] = {
      {"escape: glyph 75, one advance", "#4B" "A", {glyph(100, 75), glyph(110, 11)}},
      {"lower-case escape digits", "#0a", {glyph(100, 10)}},
      {"unknown character: a gap", "A@b", {glyph(100, 11), glyph(120, 38)}},
      {"digits, dot, quote, slash, dash", "9.'/-", {glyph(100, 10), glyph(110, 147), glyph(120, 152), glyph(130, 175), glyph(140, 195)}},
      {"space is glyph 0", " ", {glyph(100, 0)}},
      {"pairs: solidus, middle dot, circumflex", "\xA1\xBF\xA1\xA6\xA1\xB0", {glyph(100, 175), glyph(110, 177), glyph(120, 179)}},
      {"an unknown pair is a gap", "\xB0\xA1" "0", {glyph(110, 1)}},
      {"text ends inside an escape", "Z#4", {glyph(100, 36)}},
      {"text ends after #", "Z#", {glyph(100, 36)}},
      {"text ends inside a pair", "Z\xA1", {glyph(100, 36)}},
      {"an escape of no hex digits is a gap", "#G1Z", {glyph(110, 36)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    grGpInit(&gp);
    menuFontPut(&gp, 100, 50, c.text.c_str());
    EXPECT_EQ(sprites(), c.want);
  }
  // The index lookups answer -1 for a character they do not have, and for a lead byte with nothing
  // after it.
  EXPECT_EQ(menuFontIdxGet("~"), -1);
  EXPECT_EQ(menuFontIdxGet("z"), 62);
  EXPECT_EQ(menuDFontIdxGet("\xA1\xA1"), 176);
  EXPECT_EQ(menuDFontIdxGet("\xA1"), -1);
}

TEST_F(HudKit, EnvironmentsWriteTheTexturePairsWords) {
  // The image address is added into the low word and the palette address, shifted up five bits,
  // into the high word. The high word is widened to 64 bits before its shift, since shifting a
  // 32-bit value by 32 is undefined.
  auto tex0 = [](u32 img, u32 pal) { return (u64)(img + 0x29340000u) | (u64)(pal * 32 + 0x20000006u) << 32; };
  struct Case {
    const char *name;
    void (*make)(sGrGp *);
    s32 img, pal;
    u64 alpha;
  };
  const Case cases[] = {
      {"status", menuStatEnvMake, 0, 3, 0},  {"status icons", menuStatIconEnvMake, 0, 1, 0},
      {"faces", menuFaceEnvMake, 8, 9, 0},   {"turn order", menuATBEnvMake, 4, 7, 0},
      {"font", menuFontEnvMake, 11, 12, 0x44}, {"command menu", menuEnvMake, 13, 14, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    grGpInit(&gp);
    c.make(&gp);
    EXPECT_EQ(gp.n, 6u) << "one tag of five writes";
    const zt::GifTold t = told();
    const std::vector<std::pair<u32, u64>> want = {{GS_REG_TEX0_1, tex0(dataXtxAdrGet(c.img), dataXtxAdrGet(c.pal))},
                                                   {GS_REG_ALPHA_1, c.alpha},
                                                   {GS_REG_TEST_1, 0x3000D},
                                                   {GS_REG_CLAMP_1, 0},
                                                   {GS_REG_TEX1_1, 0}};
    // The whole list is compared, so an extra write or a changed order fails as well as a wrong
    // value.
    EXPECT_EQ(t.ad, want);
  }
  // Variants 0 and 1 have palettes of their own; 2 and the values outside the range, here -1 and
  // 9, all get palette 10. The image stays number 4 throughout.
  const s32 palettes[][2] = {{0, 5}, {1, 7}, {2, 10}, {-1, 10}, {9, 10}};
  for (const auto &v : palettes) {
    grGpInit(&gp);
    menuATBEnvPalSet(&gp, v[0]);
    EXPECT_EQ(zt::gif_writes(told(), GS_REG_TEX0_1), (std::vector<u64>{tex0(dataXtxAdrGet(4), dataXtxAdrGet(v[1]))}))
        << "variant " << v[0];
  }
}

TEST_F(HudKit, BarsFramesAndButtonGlyphs) {
  grOpenSpr(&gp);
  menuApBarPut(&gp, 0, 100, 2);
  grCloseSpr(&gp);
  const std::vector<Spr> pips = sprites();
  ASSERT_EQ(pips.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(pips[k].x0, 16 * k);
    // The last argument of menuApBarPut was 2, so pips 0 and 1 take the cell at u 0 and the other
    // four the one at 24.
    EXPECT_EQ(pips[k].u0, k < 2 ? 0 : 24) << "pip " << k;
    EXPECT_EQ(pips[k].v0, 240);
  }

  grGpInit(&gp);
  menuBpBarPut(&gp, 10, 20, 30);
  const zt::GifTold bar = told();
  ASSERT_EQ(bar.prims.size(), 1u);
  ASSERT_EQ(bar.prims[0].v.size(), 4u);
  // The bar starts 73 right of the given x, and its length is the last argument: 10 + 73 = 83, and
  // 83 + 30 = 113.
  EXPECT_EQ(bar.prims[0].v[0].x / 16 - 1792, 83u);
  EXPECT_EQ(bar.prims[0].v[3].x / 16 - 1792, 113u);
  EXPECT_EQ(bar.prims[0].v[3].y / 16 - 1824, 78u);
  EXPECT_EQ(bar.prims[0].v[0].rgba[1], 32u);

  grGpInit(&gp);
  menuGuideFrameDisp(&gp, 40, 60, 50, 1);
  EXPECT_EQ(zt::gif_writes(told(), GS_REG_ALPHA_1), (std::vector<u64>{0x2000000029ull}));
  // One quarter of the frame's texture is drawn four times, mirrored by swapping u for the right
  // half and v for the lower half. The halves meet at 40 + 50 = 90.
  const Spr frame[4] = {{40, 60, 90, 72, 132, 196, 188, 207, 80, 24, 64, 128},
                        {90, 60, 141, 72, 188, 196, 132, 207, 80, 24, 64, 128},
                        {40, 72, 90, 84, 132, 207, 188, 196, 80, 24, 64, 128},
                        {90, 72, 141, 84, 188, 207, 132, 196, 80, 24, 64, 128}};
  EXPECT_EQ(sprites(), std::vector<Spr>(frame, frame + 4));

  // The uvTbl cells are checked for this layout alone; with another one the test goes on to the
  // unknown button.
  if (pc_buttons_layout() == PC_LAYOUT_PS) {
    for (s32 id = 1; id <= 8; ++id) {
      grGpInit(&gp);
      keyGideDisp(&gp, 5, 6, id);
      const std::vector<Spr> s = sprites();
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0], (Spr{5, 6, 29, 30, uvTbl[id - 1][0], uvTbl[id - 1][1], uvTbl[id - 1][0] + 24,
                           uvTbl[id - 1][1] + 24, 128, 128, 128, 128}))
          << "button " << id;
    }
  }
  grGpInit(&gp);
  keyGideDisp(&gp, 5, 6, 9);
  EXPECT_EQ(gp.n, 0u) << "no glyph for an unknown button";
}

TEST_F(HudKit, TheUploadWaitsForALoadedTextureFile) {
  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  u8 *file = (u8 *)(uintptr_t)dataXtxFileGet(0)->address;
  // Zeroing the head takes away the "ZTX" mark, which makes the file count as missing.
  memset(file, 0, 64);
  const u32 *from = p->pk.pos;
  menuStatTexTrans();
  EXPECT_EQ(p->pk.pos, from) << "no file: nothing sent";
  EXPECT_FALSE(menu_tex_loaded(0));
  // An empty texture block: no image, but the flush goes out.
  memcpy(file, "ZTX", 3);
  ((u32 *)file)[3] = 16;
  EXPECT_TRUE(menu_tex_loaded(0));
  menuStatTexTrans();
  EXPECT_GT(p->pk.pos, from);
  EXPECT_FALSE(menu_tex_loaded(2)) << "only the two HUD files";
  // The block lies in console memory and not in the fixture, so the mark is wiped to keep it from
  // later tests.
  memset(file, 0, 64);
}

}  // namespace
