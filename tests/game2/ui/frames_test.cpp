// Frames, icons and the menu cursor on the GIF stream: which cell lands
// where at which size (nine-slice pieces, the glowing window's layers and
// scan lines, page dots), and the cursor's glide.
#include "game2/ui/frames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game2/battle/entry.h"
#include "game2/engine/font.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_draw.h"
#include "game2/menu/party.h"
#include "game2/menu/skill_board.h"
#include "game2/ui/text_draw.h"
#include "game2/ui/ui_rig.h"

namespace {

using ui_rig::Prim;
using ui_rig::Sent;

// Our own cells in set 0, each at its own texel corner so that a sprite
// tells which cell it drew: {cell, width, height}.
const struct {
  s32 cell, w, h;
} CELLS[] = {{0, 16, 16},   {1, 16, 16},   {2, 16, 16},   {3, 16, 16},   {4, 16, 16},   {5, 16, 16},
             {6, 16, 16},   {7, 16, 16},   {8, 16, 16},   {130, 8, 8},   {178, 32, 32}, {179, 32, 32},
             {180, 32, 32}, {181, 32, 32}, {182, 32, 32}, {183, 32, 32}, {184, 32, 32}, {185, 32, 32},
             {186, 8, 5},   {187, 32, 5},  {188, 16, 5},  {303, 16, 16}, {347, 10, 10}, {348, 6, 6},
             {343, 20, 20}, {344, 20, 20}, {335, 20, 20}, {336, 20, 20}, {312, 26, 26}, {253, 16, 16},
             {254, 16, 16}, {255, 16, 16}, {256, 16, 16}, {257, 16, 16}, {258, 16, 16}, {259, 16, 16},
             {260, 16, 16}, {261, 16, 16}, {262, 16, 16}, {266, 20, 16}, {229, 32, 32}, {231, 32, 32},
             {232, 32, 16}, {233, 32, 16}, {234, 32, 16}, {35, 16, 16},  {36, 16, 16},  {37, 16, 16},
             {38, 16, 16},  {39, 16, 16},  {40, 16, 16},  {41, 16, 16},  {42, 16, 16},  {148, 16, 22},
             {149, 16, 22}, {150, 16, 22}, {151, 16, 22}, {152, 16, 22}, {153, 16, 22}, {154, 16, 22},
             {155, 16, 22}, {156, 16, 22}, {157, 16, 22}, {158, 16, 22}, {159, 16, 22}, {193, 12, 10},
             {288, 32, 16}, {289, 32, 16}, {317, 20, 20}, {318, 20, 20}, {319, 20, 20}, {68, 16, 16},
             {71, 16, 16},  {72, 16, 16},  {74, 16, 16}};

// Corners lie on a grid of 12 columns, 40 texels apart. No cell in CELLS is larger than 32x32, so
// neighbours can't overlap and each corner belongs to one entry. Index 13, for example, lands at
// (40, 40). A cell wider or taller than 40 would need a larger step here and in corner_v.
u32 corner_u(size_t i) { return (u32)(40 * (i % 12)); }
u32 corner_v(size_t i) { return (u32)(40 * (i / 12)); }

// Builds one font_cell line per entry: cell, set 0, corner, then size. The corner comes from the
// same two functions that pieces() uses to look cells up, so the uploaded table and the lookup
// can't drift apart.
std::string rows() {
  std::string s;
  for (size_t i = 0; i < sizeof CELLS / sizeof CELLS[0]; ++i)
    s += "font_cell " + std::to_string(CELLS[i].cell) + " 0 " + std::to_string(corner_u(i)) + " " +
         std::to_string(corner_v(i)) + " " + std::to_string(CELLS[i].w) + " " + std::to_string(CELLS[i].h) + "\n";
  return s;
}

// One drawn sprite as the tests compare it. x and y are the top left on the screen even when the
// sprite is mirrored, so a piece at x 116 with w -32 covers 116 to 148.
struct Piece {
  s32 cell, x, y, w, h;  // w < 0: mirrored in x
  bool operator==(const Piece &o) const { return cell == o.cell && x == o.x && y == o.y && w == o.w && h == o.h; }
};
// gtest finds this operator when an EXPECT_EQ fails and prints cells and places instead of raw
// bytes.
std::ostream &operator<<(std::ostream &o, const Piece &p) {
  return o << "{cell " << p.cell << " at " << p.x << "," << p.y << " " << p.w << "x" << p.h << "}";
}

// Turns the sent primitives back into cells, in drawing order, so the expected lists also fix what
// is painted over what. A sprite is recognised only by the texel corner of its first vertex. One
// whose corner isn't in CELLS gets cell -1 and stays in the list, so an unexpected draw still
// breaks a full comparison.
std::vector<Piece> pieces(const Sent &s) {
  std::map<std::pair<u32, u32>, s32> by_corner;
  for (size_t i = 0; i < sizeof CELLS / sizeof CELLS[0]; ++i) by_corner[{corner_u(i), corner_v(i)}] = CELLS[i].cell;
  std::vector<Piece> out;
  for (const Prim &p : s.prims) {
    // Texture coordinates carry four fraction bits and sit half a texel inside the cell. Corner 40
    // is sent as 40 * 16 + 8 = 648, and (648 - 8) / 16 gives 40 again.
    const u32 u = (p.u[0] - 8) / 16, v = (p.v[0] - 8) / 16;
    const auto f = by_corner.find({u, v});
    const s32 x = p.x[0] < p.x[1] ? p.x[0] : p.x[1], y = p.y[0] < p.y[1] ? p.y[0] : p.y[1];
    // The width keeps its sign, since a right edge sent before the left one is how mirroring
    // shows. The height is made positive, so a vertical flip would not be seen by these tests.
    const s32 w = p.x[1] - p.x[0], h = p.y[1] > p.y[0] ? p.y[1] - p.y[0] : p.y[0] - p.y[1];
    out.push_back({f == by_corner.end() ? -1 : f->second, x, y, w, h});
  }
  return out;
}

class Frames : public ui_rig::UiDisc {
 protected:
  // A fatal assertion in the base SetUp only returns from that function, so the failure has to be
  // checked before the cells are loaded. The row text is static: it is built once and outlives
  // every single test.
  void SetUp() override {
    UiDisc::SetUp();
    if (HasFatalFailure()) return;
    static const std::string r = rows();
    use_rows(r, {0});
  }
  template <class F>
  static std::vector<Piece> drawn(F f) {
    // The mark is taken right before f runs, so only what f itself sends is returned and earlier
    // drawing in the same test doesn't count.
    const u32 *m = mark();
    f();
    return pieces(since(m));
  }
};

// Each value equals its index, so a piece's cell names its slot in the array. The slots run from
// the bottom row up: 0 to 2 are the bottom, 3 to 5 the middle, 6 to 8 the top.
const s32 SET0[NS_CELLS] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// With 16-pixel corners, a 64x48 panel at (10, 20) leaves 64 - 32 = 32 for the stretched columns
// and 48 - 32 = 16 for the middle row. The right column starts at 10 + 64 - 16 = 58 and the bottom
// row at 20 + 48 - 16 = 52. At width 32 the stretch is 0, and those pieces must be left out
// instead of being sent with no width.
TEST_F(Frames, NineSlicePiecesFollowTheCorners) {
  const s32 open[NS_CELLS] = {0, 1, 2, 3, -1, 5, 6, 7, 8};
  const struct {
    const char *what;
    const s32 *cells;
    s32 w, h;
    std::vector<Piece> want;
  } cases[] = {
      {"a whole panel", SET0, 64, 48,
       {{6, 10, 20, 16, 16}, {7, 26, 20, 32, 16}, {8, 58, 20, 16, 16},
        {3, 10, 36, 16, 16}, {4, 26, 36, 32, 16}, {5, 58, 36, 16, 16},
        {0, 10, 52, 16, 16}, {1, 26, 52, 32, 16}, {2, 58, 52, 16, 16}}},
      {"as wide as its two corners: no top, bottom or centre stretch", SET0, 32, 48,
       {{6, 10, 20, 16, 16}, {8, 26, 20, 16, 16}, {3, 10, 36, 16, 16}, {5, 26, 36, 16, 16},
        {0, 10, 52, 16, 16}, {2, 26, 52, 16, 16}}},
      {"centre -1: an open frame", open, 64, 48,
       {{6, 10, 20, 16, 16}, {7, 26, 20, 32, 16}, {8, 58, 20, 16, 16},
        {3, 10, 36, 16, 16}, {5, 58, 36, 16, 16},
        {0, 10, 52, 16, 16}, {1, 26, 52, 32, 16}, {2, 58, 52, 16, 16}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drawn([&] { panelDrawNineSlice(c.cells, 10, 20, c.w, c.h); }), c.want);
  }
}

TEST_F(Frames, NineSliceVariantsDifferInBlendAndDepthOnly) {
  const u32 *m = mark();
  panelDrawNineSlice(SET0, 0, 0, 64, 48);
  const Sent plain = since(m);
  m = mark();
  panelDrawNineSliceNormalBlend(SET0, 0, 0, 64, 48);
  const Sent normal = since(m);
  m = mark();
  panelDrawNineSliceDepth(SET0, 0, 0, 64, 48);
  const Sent depth = since(m);
  // The loop below indexes all three lists up to 8, so a wrong count has to stop the test here.
  ASSERT_EQ(plain.prims.size(), 9u);
  ASSERT_EQ(normal.prims.size(), 9u);
  ASSERT_EQ(depth.prims.size(), 9u);
  EXPECT_EQ(pieces(plain), pieces(normal));
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_NE(plain.prims[i].prim & zgs::PRIM_ABE, 0u) << i;
    EXPECT_NE(plain.prims[i].alpha, normal.prims[i].alpha) << "additive against normal blend, piece " << i;
    // Bit 32 of the GS ZBUF register masks depth writes: 1 leaves the depth buffer untouched, 0
    // updates it.
    EXPECT_NE(depth.prims[i].zbuf >> 32 & 1, 0u) << "no depth writes, piece " << i;
    EXPECT_EQ(plain.prims[i].zbuf >> 32 & 1, 0u) << i;
  }
}

// A corner is 32x32 and starts 16 pixels outside the window, at 100 - 16 = 84. The right one
// starts at 100 + 34 - 18 = 116, exactly where the left one ends. So 34 is the least size at which
// the corners meet without overlapping, and 33 draws nothing. The same sums hold for the height.
TEST_F(Frames, ASmallestWindowFrameDrawsCornersAndFourScanLines) {
  const std::vector<Piece> got = drawn([] { menuDrawWindowFrame(100, 60, 34, 34); });
  std::vector<Piece> corners, lines;
  // Everything that isn't the scan lines' end cell goes into corners, so a stray edge or centre
  // piece would spoil the count of 12.
  for (const Piece &p : got) (p.cell == 188 ? lines : corners).push_back(p);
  // Three layers (the base one twice) of four mirrored corners, nothing else.
  ASSERT_EQ(corners.size(), 12u);
  for (size_t layer = 0; layer < 3; ++layer) {
    const s32 cell = layer < 2 ? 180 : 184;
    const std::vector<Piece> want = {{cell, 84, 44, 32, 32}, {cell, 116, 44, -32, 32}, {cell, 84, 76, 32, 32},
                                     {cell, 116, 76, -32, 32}};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(corners[4 * layer + k], want[k]) << "layer " << layer;
  }
  // Offsets 0, 5, 10 and 15 below 34 - 14: a left and a mirrored right end each.
  ASSERT_EQ(lines.size(), 8u);
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[2 * i].y, 60 + 6 + 5 * i);
    EXPECT_EQ(lines[2 * i].x, 85);
    EXPECT_EQ(lines[2 * i + 1].y, 60 + 6 + 5 * i);
    EXPECT_LT(lines[2 * i + 1].w, 0) << "mirrored";
    EXPECT_EQ(lines[2 * i + 1].x, 100 + 34 - 18);
  }
  EXPECT_TRUE(drawn([] { menuDrawWindowFrame(100, 60, 33, 80); }).empty()) << "narrower than its corners";
}

// Width 134 leaves 134 - 34 = 100 between the corners and height 54 leaves 20, which is the size
// checked for centre cell 179. Cells 181, 178 and 179 belong to the base layer and count double
// because it is drawn twice; 185, 182 and 183 come once per place.
TEST_F(Frames, AWiderWindowFrameStretchesEdgesCentreAndScanLines) {
  const std::vector<Piece> got = drawn([] { menuDrawWindowFrame(100, 60, 134, 54); });
  std::map<s32, s32> count;
  for (const Piece &p : got) ++count[p.cell];
  EXPECT_EQ(count[181], 4);  // top and bottom, twice
  EXPECT_EQ(count[178], 4);
  EXPECT_EQ(count[179], 2);
  EXPECT_EQ(count[185], 2);
  EXPECT_EQ(count[182], 2);
  EXPECT_EQ(count[183], 1);
  // 54 - 14 = 40: offsets 0 to 35, eight lines; inner width 100 > 64.
  EXPECT_EQ(count[186], 8);
  // Two of these 32-pixel cells per line, one on each side of the stretched middle. They take 64
  // of the inner 100 pixels, and the remaining 36 is the 134 - 98 checked below for cell 186.
  EXPECT_EQ(count[187], 16);
  EXPECT_EQ(count[188], 16);
  for (const Piece &p : got) {
    if (p.cell == 179) EXPECT_EQ(p, (Piece{179, 116, 76, 100, 20}));
    if (p.cell == 186) EXPECT_EQ(p.w, 134 - 98);
  }
}

TEST_F(Frames, TheCursorGlidesWhenAnimatedAndStaysOtherwise) {
  // The cursor lives in globals that outlast a test. Placing it with width 0 clears it, so the
  // next call counts as a first placement whatever ran before.
  menuPlaceCursor(0, 0, 0, 0);
  menuPlaceCursor(40, 100, 120, 1);
  // The first placement: a flat bar on the row's middle line.
  EXPECT_EQ(menuCursorPos.y, 110);
  EXPECT_EQ(menuCursorSize.y, 0);
  // Placing the cursor on the same row again must not disturb the opening: the bar still grows
  // from its flat start when drawn.
  menuPlaceCursor(40, 100, 120, 1);
  std::vector<Piece> bar = drawn([] { menuDrawCursor(); });
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].cell, 130);
  EXPECT_GT(bar[0].h, 0) << "the bar grows";
  EXPECT_LT(bar[0].h, 20);
  // Each draw also moves the glide on by a step, so time here is counted in draws. Sixty are
  // enough for the bar to reach its target exactly, with no rounding rest.
  for (s32 f = 0; f < 60; ++f) menuDrawCursor();
  EXPECT_EQ(drawn([] { menuDrawCursor(); }), (std::vector<Piece>{{130, 40, 100, 120, 20}}));

  menuPlaceCursor(40, 160, 120, 1);
  bar = drawn([] { menuDrawCursor(); });
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_GT(bar[0].y, 100) << "on its way";
  EXPECT_LT(bar[0].y, 160);
  for (s32 f = 0; f < 60; ++f) menuDrawCursor();
  EXPECT_EQ(menuCursorPos.y, 160);

  menuPlaceCursor(40, 220, 120, 0);
  EXPECT_EQ(menuCursorPos.targetY, 160) << "without animation an existing cursor stays";
  EXPECT_EQ(drawn([] { menuDrawCursor(); }), (std::vector<Piece>{{130, 40, 160, 120, 20}}));

  // Clearing takes effect at once, even with animation asked for: the values are read with no draw
  // in between.
  menuPlaceCursor(0, 0, 0, 1);
  EXPECT_EQ(menuCursorSize.targetX, 0);
  EXPECT_EQ(menuCursorPos.y, 0);
}

// When the pages exceed the capacity, small dots (348) are used in rows of 14; otherwise large
// ones (347) fill one row. The current page shows cell 303 in place of its dot, so 20 pages give
// 19 dots. With page 0 current the rows hold 13 and 6, with page 17 current they hold 14 and 5.
TEST_F(Frames, PageCellsInOneRowOrTwoRowsOf14) {
  const struct {
    s32 count, capacity, current;
    s32 row_dots, row2_dots;  // dots above y (two rows), dots on y
    s32 small, large;
  } cases[] = {{20, 8, 0, 13, 6, 19, 0}, {20, 8, 17, 14, 5, 19, 0}, {5, 8, 2, 0, 0, 0, 4}, {12, 14, 0, 0, 0, 0, 11}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pages, capacity " << c.capacity << ", current " << c.current);
    const std::vector<Piece> got = drawn([&] { menuDrawPageCells(50, 200, c.current, c.count, c.capacity); });
    s32 first = 0, second = 0, small = 0, large = 0, current = 0;
    for (const Piece &p : got) {
      if (p.cell == 303) {
        ++current;
        continue;
      }
      small += p.cell == 348, large += p.cell == 347;
      // The first of two rows is 8 pixels above y and a small dot sits 12 below its row's origin:
      // 200 - 8 + 12 = 204. The second row's dots are at 212.
      if (p.cell == 348) (p.y == 200 - 8 + 12 ? first : second) += 1;
    }
    EXPECT_EQ(current, 1);
    EXPECT_EQ(small, c.small);
    EXPECT_EQ(large, c.large);
    if (c.small) {
      EXPECT_EQ(first, c.row_dots);
      EXPECT_EQ(second, c.row2_dots);
    }
  }
  EXPECT_TRUE(drawn([] { menuDrawPageCells(50, 200, 0, 0, 8); }).empty());
  // The second row starts again at x.
  const std::vector<Piece> two = drawn([] { menuDrawPageCells(50, 200, 0, 20, 8); });
  // One piece per page in page order, so index 14 is the first page of the second row. Cell 303 is
  // larger than a dot and starts 5 pixels further left, at 45.
  ASSERT_EQ(two.size(), 20u);
  EXPECT_EQ(two[14], (Piece{348, 50, 212, 6, 6}));
  EXPECT_EQ(two[0], (Piece{303, 45, 192, 16, 16}));
  EXPECT_EQ(two[1].x, 50 + 16);
}

// The list frame's bottom row adds up to its width: 16 + 88 + 20 + 60 + 16 = 200. At height 32 the
// two 16-pixel rows leave nothing between them, so the middle row goes and cell 253 with it, while
// the other bottom pieces keep their x. The border has no centre piece, and its cells run from the
// bottom row up.
TEST_F(Frames, FixedFramesPlaceTheirCells) {
  const struct {
    const char *what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; their
    // arguments are constants.
    void (*draw)();
    std::vector<Piece> want;
  } cases[] = {
      {"a list frame with a middle row",
       [] { menuDrawListFrame(10, 20, 200, 80); },
       {{258, 10, 20, 16, 16}, {259, 26, 20, 168, 16}, {260, 194, 20, 16, 16},
        {255, 10, 36, 16, 48}, {256, 26, 36, 168, 48}, {257, 194, 36, 16, 48},
        {261, 10, 84, 16, 16}, {262, 26, 84, 88, 16}, {266, 114, 84, 20, 16}, {253, 134, 84, 60, 16},
        {254, 194, 84, 16, 16}}},
      {"a list frame without one leaves the 60-pixel run out",
       [] { menuDrawListFrame(10, 20, 200, 32); },
       {{258, 10, 20, 16, 16}, {259, 26, 20, 168, 16}, {260, 194, 20, 16, 16},
        {261, 10, 36, 16, 16}, {262, 26, 36, 88, 16}, {266, 114, 36, 20, 16}, {254, 194, 36, 16, 16}}},
      {"the scroll frame of four lines",
       [] { menuDrawScrollFrame(4); },
       {{229, 0, 387, 512, 50}, {233, 0, 445, 32, 16}, {231, 0, 341, 32, 32}, {232, 0, 381, 32, 16},
        {232, 0, 397, 32, 16}, {232, 0, 413, 32, 16}, {232, 0, 429, 32, 16}, {234, 0, 435, 512, 16},
        {234, 0, 387, 512, 16}}},
      {"the 16-pixel border",
       [] { menuDrawBorder(100, 50, 80, 60, 0x80FFFFFF); },
       {{35, 100, 94, 16, 16}, {36, 116, 94, 48, 16}, {37, 164, 94, 16, 16}, {38, 100, 66, 16, 28},
        {39, 164, 66, 16, 28}, {40, 100, 50, 16, 16}, {41, 116, 50, 48, 16}, {42, 164, 50, 16, 16}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drawn(c.draw), c.want);
  }
  fontObjResetColor();
  const u64 at_rest = fontObjGetColor();
  // A tint different from the resting one is set first. Otherwise the check would also pass if the
  // border never touched the colour.
  fontObjSetColor(0x3F80000080102030ull);
  menuDrawBorder(100, 50, 80, 60, 0x80FFFFFF);
  EXPECT_EQ(fontObjGetColor(), at_rest) << "the border resets the tint after it";
}

// A panel's highlight: its kind's size and tabs, twelve cells and the top
// tab's mark centred in it.
TEST_F(Frames, APanelHighlightFramesItsKindsSizeWithBothTabs) {
  // Kind 3 is 111 by 49. The top row adds up to 16 + 20 + 16 + 43 + 16 = 111, and the two 22-pixel
  // rows leave 49 - 44 = 5 for the side pieces between them.
  EXPECT_EQ(drawn([] { menuDrawPanelHighlight(100, 50, 3); }),
            (std::vector<Piece>{{155, 100, 50, 16, 22}, {156, 116, 50, 20, 22}, {157, 136, 50, 16, 22},
                                {158, 152, 50, 43, 22}, {193, 171, 54, 12, 10}, {159, 195, 50, 16, 22},
                                {153, 100, 72, 16, 5},  {154, 195, 72, 16, 5},  {148, 100, 77, 16, 22},
                                {149, 116, 77, 18, 22}, {150, 134, 77, 16, 22}, {151, 150, 77, 45, 22},
                                {152, 195, 77, 16, 22}}));
  // Kind 1: 246 x 67 with tabs 78 and 32; its right edge and bottom follow.
  const std::vector<Piece> wide = drawn([] { menuDrawPanelHighlight(0, 0, 1); });
  ASSERT_EQ(wide.size(), 13u);
  // The right edge starts at 246 - 16 = 230 and the bottom row at 67 - 22 = 45.
  EXPECT_EQ(wide[5], (Piece{159, 230, 0, 16, 22}));
  EXPECT_EQ(wide[12], (Piece{152, 230, 45, 16, 22}));
  for (s32 bad : {-1, 4}) EXPECT_TRUE(drawn([&] { menuDrawPanelHighlight(0, 0, bad); }).empty()) << bad;
}

TEST_F(Frames, IconsOfKindsOutsideTheTableDrawNothing) {
  // An icon is two pieces, a backing cell and then the kind's picture over it. The lit form uses
  // another cell for both, and the wide form stretches both from 20 to 22 pixels.
  EXPECT_EQ(drawn([] { menuDrawIndexedIcon(30, 40, 3); }),
            (std::vector<Piece>{{343, 30, 40, 20, 20}, {335, 30, 40, 20, 20}}));
  EXPECT_EQ(drawn([] { menuDrawLitIcon(30, 40, 3); }),
            (std::vector<Piece>{{344, 30, 40, 20, 20}, {336, 30, 40, 20, 20}}));
  EXPECT_EQ(drawn([] { menuDrawLitIconWide(30, 40, 3); }),
            (std::vector<Piece>{{344, 30, 40, 22, 20}, {336, 30, 40, 22, 20}}));
  for (s32 bad : {-1, 13, 400}) {
    EXPECT_TRUE(drawn([&] { menuDrawIndexedIcon(30, 40, bad); }).empty()) << bad;
    EXPECT_TRUE(drawn([&] { menuDrawIndexedIconMarked(30, 40, bad); }).empty()) << bad;
  }
  menuMarkedIconKind = 3;
  // The mark is the last piece, so it lies over the icon. At 26x26 it starts 3 pixels up and left,
  // which centres it on the 20x20 icon.
  EXPECT_EQ(drawn([] { menuDrawIndexedIconMarked(30, 40, 3); }).back(), (Piece{312, 27, 37, 26, 26}));
  for (const Piece &p : drawn([] { menuDrawIndexedIconMarked(30, 40, 4); })) EXPECT_NE(p.cell, 312) << "another kind";
  // This is a global, so it is set back to no kind for the tests that follow.
  menuMarkedIconKind = -1;
}


// The member block's panels: each lit item draws its panel's cells where
// its layout puts it; an item whose brightness is 0 draws nothing.
struct MemberPanels : Frames {
  // Copied when the fixture is constructed, which gtest does anew for each test and before SetUp
  // clears the state.
  PartyState saved = ptState;
  BattleEntry slots[BATTLE_SLOTS];
  PartyMemberStatus status{"Mira", "", 0, {}};
  PartyMember members[6];
  MenuItemBlock block{};
  void SetUp() override {
    Frames::SetUp();
    if (HasFatalFailure()) return;
    memcpy(slots, battleSlotTable, sizeof slots);
    // Ids count from 1 while battleSlotTable counts from 0, so id 11 uses entry 10. The first
    // three members serve as pilots and the last three as vehicles.
    const u32 ids[6] = {1, 2, 3, 11, 12, 13};
    for (s32 i = 0; i < 6; ++i) {
      members[i] = PartyMember{ids[i], &status, nullptr, nullptr};
      BattleEntry &e = battleSlotTable[ids[i] - 1];
      // The entry is emptied before it is filled, so nothing from an earlier battle shows in the
      // panels. Current and maximum values are equal, which makes every bar full.
      e = {};
      e.key = (s16)ids[i];
      e.record.maxHp = e.hp = 100;
      e.record.maxEp = e.ep = 10;
    }
    memset(&ptState, 0, sizeof ptState);
  }
  // The party state points at members inside this fixture, so it has to be put back before the
  // fixture is destroyed.
  void TearDown() override {
    memcpy(battleSlotTable, slots, sizeof slots);
    ptState = saved;
    Frames::TearDown();
  }
  // The places of one cell's pieces.
  static std::vector<std::pair<s32, s32>> at(const std::vector<Piece> &ps, s32 cell) {
    std::vector<std::pair<s32, s32>> out;
    for (const Piece &p : ps)
      if (p.cell == cell) out.push_back({p.x, p.y});
    return out;
  }
};

using Places = std::vector<std::pair<s32, s32>>;

TEST_F(MemberPanels, TheCardRowShowsEachMemberAndTheChosenOneStandsAlone) {
  // Taking +47, +4 off the expected places gives the members' own: (21, 116), (45, 203) and (69,
  // 290), each 24 right of and 87 below the one before.
  for (s32 i = 0; i < 3; ++i) ptState.slots[i] = &members[i];
  ptState.memberCount = 3;
  menuResetItems(&block, 0);
  menuHide(&block, 0);
  // The wide panel's cell 288 at +47, +4 of each member's place.
  EXPECT_EQ(at(drawn([&] { menuDrawItems(&block); }), 288), (Places{{68, 120}, {92, 207}, {116, 294}}));
  // Mode 3 stacks every item at (17, 95) but lights the cursor's alone:
  // one tab panel, not three.
  menuSetCursor(&block, 1);
  // Despite its name, the call takes a mode and sets which items are lit. As all items share one
  // place in mode 3, only the number of panels tells that the other two are dark: 17 + 47 = 64 and
  // 95 + 4 = 99.
  menuHide(&block, 3);
  EXPECT_EQ(at(drawn([&] { menuDrawItems(&block); }), 288), (Places{{64, 99}}));
  // highlight.x is the item's brightness. Item 1 is the one under the cursor, so darkening it
  // leaves no panel at all.
  block.items[1].highlight.x = 0;
  EXPECT_TRUE(at(drawn([&] { menuDrawItems(&block); }), 288).empty()) << "a dark item";
}

TEST_F(MemberPanels, TheCopilotLayoutDrawsVehiclesWideAndPilotsOnTheirSeats) {
  // Vehicles have their own range of party slots, and pilots[0] seats the first member in the
  // first vehicle. The other seats stay null from SetUp and must still draw their empty picture.
  for (s32 i = 0; i < 3; ++i) ptState.slots[PARTY_FIRST_MECH + i] = &members[3 + i];
  ptState.pilots[0] = &members[0];
  menuResetItems(&block, 1);
  menuHide(&block, 5);
  const std::vector<Piece> ps = drawn([&] { menuDrawItems(&block); });
  // The vehicles at (21, 116), (69, 251) and the narrow one at (275, 116).
  EXPECT_EQ(at(ps, 288), (Places{{68, 120}, {116, 255}}));
  EXPECT_EQ(at(ps, 289), (Places{{322, 120}}));
  // Item 3's pilot and the two empty seats beside it: the seat picture
  // 28, -12 from (10, 212), (58, 347) and (264, 212); the empty copilot
  // places from (112, 212), (160, 347), (366, 212); the reserve places of
  // mode 5 are dark.
  EXPECT_EQ(at(ps, 317), (Places{{38, 200}, {86, 335}, {292, 200}}));
  EXPECT_EQ(at(ps, 318), (Places{{140, 200}, {188, 335}, {394, 200}}));
  EXPECT_TRUE(at(ps, 319).empty());
  // Mode 6 lights the reserve's places.
  menuHide(&block, 6);
  EXPECT_EQ(at(drawn([&] { menuDrawItems(&block); }), 319), (Places{{319, 287}, {421, 287}, {319, 325}, {421, 325}}));
}


// The tutorial's hints: a kind icon (cell 71 + kind over cell 68) on each
// line, three lines while a line waits, the lower two while a page does.
TEST_F(Frames, TheTutorialHintsShowTheButtonsItWaitsOn) {
  using Icons = std::vector<Piece>;
  // Keeps only the icon cells. Other pieces, among them those whose corner isn't in CELLS and so
  // come back as -1, are dropped.
  auto icons = [](s32 flags) {
    Icons out;
    for (const Piece &p : drawn([&] { menuDrawTutorialHints(flags); }))
      if (p.cell >= 68 && p.cell <= 74) out.push_back(p);
    return out;
  };
  EXPECT_EQ(icons(TUTORIAL_HINT_WAIT), (Icons{{68, 440, 368, 16, 16}, {74, 440, 368, 16, 16}, {68, 440, 388, 16, 16},
                                              {71, 440, 388, 16, 16}, {68, 440, 408, 16, 16}, {72, 440, 408, 16, 16}}));
  EXPECT_EQ(icons(TUTORIAL_HINT_WAIT_CIRCLE),
            (Icons{{68, 440, 388, 16, 16}, {74, 440, 388, 16, 16}, {68, 440, 408, 16, 16}, {72, 440, 408, 16, 16}}));
  EXPECT_TRUE(icons(0).empty());
  EXPECT_TRUE(icons(TUTORIAL_HINT_PAGE_START).empty());
}

}  // namespace
