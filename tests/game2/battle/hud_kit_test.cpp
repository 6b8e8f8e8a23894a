// The battle HUD's drawing helpers: the digit writer, the two-corner
// sprites, the faces and their sheets, the pulse and the panel rows.
#include "game2/battle/hud_kit.h"

#include <gtest/gtest.h>

#include <vector>

#include "game2/engine/services.h"
#include "platform/console/gif_tag.h"
#include "support/console_memory.h"
#include "support/gif_told.h"

namespace {

// What the helpers wrote into one packet.
struct Drawn {
  sGrGp gp;
  Drawn() { grGpInit(&gp); }
  // Copies the packet out as 32-bit words and decodes the copy, so the packet itself is left as
  // the helper wrote it.
  zt::GifTold told() const {
    const u32 *w = (const u32 *)gp.p;
    return zt::gif_told(std::vector<u32>(w, w + 4 * gp.n));
  }
};

struct HudKit : testing::Test {
  // The panel rows are shared by the whole program, so a row left taken by one test would shift
  // the next one's answers.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    menuPanelRowsReset();
  }
  // Puts the story progress back to zero, since the faces' sheets depend on it and one test leaves
  // it at 255.
  void TearDown() override { zglFlagsSet(401, 8, 0); }
};

// Each sprite's two corners, in the order drawn.
std::vector<std::pair<zt::GifVertex, zt::GifVertex>> sprites(const zt::GifTold &t) {
  std::vector<std::pair<zt::GifVertex, zt::GifVertex>> out;
  // Vertices are taken two at a time within a primitive; one left over without a partner is
  // dropped.
  for (const zt::GifPrim &p : t.prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2) out.push_back({p.v[i], p.v[i + 1]});
  return out;
}

// The glyph a sprite shows, by its left texel edge in the style's row.
s32 glyph_of(const MenuNumStyle &s, u32 u16ths) {
  // Texel positions come in sixteenths, so a left edge at texel 75 is matched as 1,200. An edge
  // that belongs to no digit gives -1, which no case expects.
  for (s32 d = 0; d < 10; ++d)
    if ((u32)s.left[d] * 16 == u16ths) return d;
  return -1;
}

TEST_F(HudKit, DigitsKeepTheirCountWithLeadingZerosAndClampToWhatTheyHold) {
  // A value too large for its digits shows nines, as 1,234 in three digits gives 999, and a
  // negative one shows zeros.
  struct Case {
    s32 value, digits, style;
    std::vector<s32> glyphs;
  } cases[] = {
      {7, 3, 0, {0, 0, 7}},      {1234, 3, 0, {9, 9, 9}}, {-5, 2, 2, {0, 0}},
      {0, 1, 1, {0}},            {42, 2, 3, {4, 2}},      {99999, 5, 2, {9, 9, 9, 9, 9}},
      {100000, 5, 2, {9, 9, 9, 9, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.digits << ", style " << c.style);
    Drawn d;
    menuNumPut(&d.gp, 100, 50, c.value, c.digits, c.style, 1);
    const auto sp = sprites(d.told());
    const MenuNumStyle &s = menuStyleTable[c.style];
    ASSERT_EQ(sp.size(), c.glyphs.size());
    // The glyphs differ in width, so x is carried along: each sprite has to start where the one
    // before it ended. Screen positions are offset by 1,792 and given in sixteenths, which puts x
    // = 100 at 30,272.
    s32 x = 100;
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      const zt::GifVertex &a = sp[i].first, &b = sp[i].second;
      EXPECT_EQ(glyph_of(s, a.u), c.glyphs[i]) << i;
      EXPECT_EQ(a.v, (u32)s.top * 16) << i;
      EXPECT_EQ((s32)a.x, 16 * (x + 1792)) << "glyphs side by side, " << i;
      x += s.width[c.glyphs[i]];
      EXPECT_EQ((s32)b.x, 16 * (x + 1792)) << i;
      EXPECT_EQ(b.y - a.y, 16u * (u32)s.height) << i;
      EXPECT_EQ(a.rgba[0], 255u) << "colour 1 is yellow";
      EXPECT_EQ(a.rgba[2], 96u);
    }
  }
}

TEST_F(HudKit, ADigitStyleOrCountOutsideTheTablesDrawsNothing) {
  // Styles 4 and -1 lie on either side of the styles 0 to 3 drawn above; the other two pairs have
  // a good style and a count below one.
  for (const auto &[style, digits] : std::vector<std::pair<s32, s32>>{{4, 2}, {-1, 2}, {0, 0}, {2, -3}}) {
    Drawn d;
    menuNumPut(&d.gp, 0, 0, 5, digits, style, 0);
    EXPECT_TRUE(d.told().prims.empty()) << style << " " << digits;
  }
}

// This program's two-corner sprites run the texels one past both corners.
TEST_F(HudKit, TwoCornerSpritesRunTheTexelsOnePastTheRightAndBottom) {
  Drawn d;
  // Both sprites go between one open and one close, which is why a single primitive with four
  // vertices is expected.
  grOpenSpr(&d.gp);
  menuSprite2(&d.gp, 10, 20, 30, 40, 200, 120, 255, 186);
  menuSprite2RGB(&d.gp, 0, 0, 24, 20, 487, 214, 464, 234, {1, 2, 3, 4});
  grCloseSpr(&d.gp);
  const zt::GifTold t = d.told();
  ASSERT_EQ(t.prims.size(), 1u);
  ASSERT_EQ(t.prims[0].v.size(), 4u);
  EXPECT_EQ(t.prims[0].v[0].u, 200u * 16);
  EXPECT_EQ(t.prims[0].v[1].u, 256u * 16);
  EXPECT_EQ(t.prims[0].v[1].v, 187u * 16);
  EXPECT_EQ(t.prims[0].v[2].u, 487u * 16);
  // The right edge gets its one added whichever way the texels run: 464 becomes 465 although the
  // left edge is 487.
  EXPECT_EQ(t.prims[0].v[3].u, 465u * 16) << "a mirrored sprite too";
  EXPECT_EQ(t.prims[0].v[3].v, 235u * 16);
}

TEST_F(HudKit, TheEleventhRowIsZeroAndAFreedRowIsTakenAgain) {
  // The rows are handed out from the top, 20 apart, from 100 to 280.
  for (s32 i = 0; i < MENU_PANEL_ROWS; ++i) EXPECT_EQ(menuPanelRowAlloc(), 100 + 20 * i);
  EXPECT_EQ(menuPanelRowAlloc(), 0);
  EXPECT_EQ(menuPanelRowFree(140), 1);
  EXPECT_EQ(menuPanelRowFree(140), 0) << "already free";
  EXPECT_EQ(menuPanelRowFree(0), 0) << "the overflow's y frees nothing";
  // The freed row 140 is the only one open, so it must be the one that comes back.
  EXPECT_EQ(menuPanelRowAlloc(), 140);
  menuPanelRowsReset();
  EXPECT_EQ(menuPanelRowAlloc(), 100);
}

TEST_F(HudKit, FaceCellIndexesOfMembersAndMechs) {
  // Up to key 10 the cell is the key less one, while mech keys 11 and 15 give the key less four,
  // so the two ranges overlap. Zero and negative keys fall back to cell 0.
  const std::pair<s32, s32> cases[] = {{1, 0}, {2, 1}, {10, 9}, {11, 7}, {15, 11}, {0, 0}, {-3, 0}};
  for (const auto &[key, index] : cases) EXPECT_EQ(menuTexCellIndex(key), index) << key;
}

// The texture block and palette a large face of the key draws with.
std::pair<u32, u32> large_face_state(s32 key) {
  Drawn d;
  menuKeyDraw(&d.gp, 0, 0, key, 0);
  const std::vector<u64> tex0 = zt::gif_writes(d.told(), GS_REG_TEX0_1);
  if (tex0.empty()) return {0, 0};
  // TEX0 holds the texture's base block in its low 14 bits and the palette's in the 14 bits from
  // bit 37.
  return {(u32)(tex0[0] & 0x3FFF), (u32)(tex0[0] >> 37 & 0x3FFF)};
}

// Each pair of cases stands on both sides of a change: key 2 leaves the default sheet at 87, keys
// 3 and 6 at 43. The other sheet's texture and palette blocks both lie 0x40 further on. Keys 1 and
// 4 keep the default sheet even at 255, the largest progress eight bits hold.
TEST_F(HudKit, MembersFacesSwitchSheetsAtTheirStoryProgress) {
  struct Case {
    s32 key;
    u32 progress;
    s32 def;
    u32 texture, palette;
  } cases[] = {
      {2, 86, 1, 0x3880, 0x3B84}, {2, 87, 0, 0x38C0, 0x3BC4}, {3, 42, 1, 0x3880, 0x3B90},
      {3, 43, 0, 0x38C0, 0x3BD0}, {6, 42, 1, 0x3880, 0x3B88}, {6, 43, 0, 0x38C0, 0x3BC8},
      {1, 255, 1, 0x3880, 0x3B80}, {4, 255, 1, 0x3880, 0x3B94},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.progress);
    zglFlagsSet(401, 8, c.progress);
    EXPECT_EQ(menuKeyFaceDefaultSheetChk(c.key), c.def);
    EXPECT_EQ(large_face_state(c.key), std::make_pair(c.texture, c.palette));
  }
}

TEST_F(HudKit, AFaceCellOutsideTheSheetsStatesIsNotDrawnLargeButIsSmall) {
  Drawn large, small;
  menuKeyDraw(&large.gp, 0, 0, 14, 0);  // cell 10
  EXPECT_TRUE(large.told().prims.empty());
  menuKeyDraw(&small.gp, 40, 8, 14, 1);
  const auto sp = sprites(small.told());
  ASSERT_EQ(sp.size(), 1u);
  // The small sheet has three cells to a row, each 24 by 28 texels, and 10 = 3 x 3 + 1.
  EXPECT_EQ(sp[0].first.u, 24u * 16) << "cell 10: column 1";
  EXPECT_EQ(sp[0].first.v, (84u + 3 * 28) * 16) << "row 3";
}

TEST_F(HudKit, ANarrowFaceIsCentredInItsCell) {
  Drawn d;
  menuKeyCellDraw(&d.gp, 100, 0, 1, 1, 8);
  const zt::GifTold t = d.told();
  ASSERT_EQ(t.prims.size(), 1u);
  // The cell is 24 wide, so its middle is at 112 and a face 8 wide runs from 108 to 116.
  EXPECT_EQ((s32)t.prims[0].v[0].x, 16 * (100 + 12 - 4 + 1792));
  EXPECT_EQ((s32)t.prims[0].v[1].x, 16 * (100 + 12 + 4 + 1792));
}

TEST_F(HudKit, ThePulseRisesThenFallsWithBitSixOfTheFrame) {
  // With a speed of 2 the alpha climbs from 42 to 168 at frame 63. At frame 64 the falling half
  // starts from 169, so the turn shows no jump, and frame 127 ends it at 43.
  const std::pair<s32, s32> cases[] = {{0, 42}, {10, 62}, {63, 168}, {64, 42 + 255 - 128}, {127, 42 + 255 - 254}};
  for (const auto &[frame, alpha] : cases) EXPECT_EQ(menuPulseAlpha(42, frame, 2, 0x40), alpha) << frame;
}

TEST_F(HudKit, ButtonIconsComeFromTheirColumnAndRow) {
  Drawn d;
  keyGideDisp(&d.gp, 8, 312, 2, 1);
  const zt::GifTold t = d.told();
  ASSERT_EQ(t.prims.size(), 1u);
  // The icon's texel corner is (108, 102).
  EXPECT_EQ(t.prims[0].v[0].u, (72u + 36) * 16);
  EXPECT_EQ(t.prims[0].v[0].v, (84u + 18) * 16);
  EXPECT_EQ(t.prims[0].v[1].y - t.prims[0].v[0].y, 18u * 16);
}

}  // namespace
