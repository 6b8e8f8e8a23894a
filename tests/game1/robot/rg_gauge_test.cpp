// HUD gauges and the bitmap font, read from the painter requests they queue.
#include "game1/robot/rg_gauge.h"

#include <gtest/gtest.h>

#include <vector>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_font.h"
#include "game1/robot/rg_gauge_disp.h"
#include "game1/robot/zrg_paint2d.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// A queued request reduced to what these tests compare: which picture, where on screen, and which
// window of the picture.
struct Drawn {
  const RgBxxPic *pic;
  s32 x, y, w, h;
  s32 uv[4];  // offset, size in texels
  bool operator==(const Drawn &o) const {
    // Pictures are compared by address, so the tests can use blank ones.
    return pic == o.pic && x == o.x && y == o.y && w == o.w && h == o.h && uv[0] == o.uv[0] && uv[1] == o.uv[1] &&
           uv[2] == o.uv[2] && uv[3] == o.uv[3];
  }
};

// Turns the painter's queue into comparable values and empties it, so each call sees only what was
// drawn since the previous one.
std::vector<Drawn> queued(ZrgPaint2D *p) {
  std::vector<Drawn> v;
  for (u32 i = 0; i < p->m_uReqNum; ++i) {
    const ZrgPaint2DReq &r = p->m_aReq[i];
    // The requests carry texture coordinates in sixteenths of a texel; dividing brings them back
    // to the numbers given to the setters.
    v.push_back({r.m_pPic, r.m_anPos[0], r.m_anPos[1], r.m_anPos[2], r.m_anPos[3],
                 {r.m_anUVOffset[0] / 16, r.m_anUVOffset[1] / 16, r.m_anUVSize[0] / 16, r.m_anUVSize[1] / 16}});
  }
  p->m_uReqNum = 0;
  return v;
}

class RgGaugeTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    paint = CreateZrgPaint2D_sub("test", __LINE__);
  }
  void TearDown() override {
    // The painter goes before the heaps it was created on are torn down.
    DisposeZrgPaint2D_sub(paint, "test", __LINE__);
    RobotHeaps::TearDown();
  }
  ZrgPaint2D *paint = nullptr;
  RgBxxPic bar{}, rest{};
};

// The bar and the empty part share one width in proportion to value over maximum. At 15 of 30 the
// 64-wide gauge gives a bar of 32 at x 100 and a rest of 32 at x 132. The texture window stays at
// its full 64, so the picture is squeezed rather than cropped.
TEST_F(RgGaugeTest, GaugesOneTable) {
  RgGauge *g = CreateRgGauge();
  ASSERT_NE(g, nullptr);
  RgGaugeDisp *d = RgGaugeGetDisp(g);
  RgGaugeDispSetTex(d, &bar, &rest);
  RgGaugeDispSetBarUVWH(d, 2, 3, 64, 8);
  RgGaugeDispSetRestUVWH(d, 5, 6, 64, 8);
  RgGaugeDispSetPos(d, 100, 50);
  EXPECT_TRUE(RgGaugeDispIsDrawable(d));
  // The maximum has to be set before the table runs, since each shown width is a fraction of it.
  RgGaugeSetValue(g, 30);  // the first value is the maximum
  EXPECT_EQ(RgGaugeGetMax(g), 30.0f);
  struct Case {
    const char *what;
    f32 target, dt;
    s32 frames;
    f32 shown;
    std::vector<Drawn> drawn;
  } cases[] = {
      {"full at 30", 30, 0.1f, 1, 30, {{&bar, 100, 50, 64, 8, {2, 3, 64, 8}}, {&rest, 164, 50, 0, 8, {5, 6, 64, 8}}}},
      {"half at 15", 15, 1.0f, 1, 15, {{&bar, 100, 50, 32, 8, {2, 3, 64, 8}}, {&rest, 132, 50, 32, 8, {5, 6, 64, 8}}}},
      {"empty at 0", 0, 1.0f, 1, 0, {{&bar, 100, 50, 0, 8, {2, 3, 64, 8}}, {&rest, 100, 50, 64, 8, {5, 6, 64, 8}}}},
  };
  for (const Case &c : cases) {
    RgGaugeSetValue(g, c.target);
    // Setting a value only sets the target; the shown value moves towards it as time passes.
    for (int i = 0; i < c.frames; ++i) RgGaugePassTime(g, c.dt);
    EXPECT_EQ(RgGaugeGetValue(g), c.shown) << c.what;
    RgGaugeDraw(g, paint);
    EXPECT_EQ(queued(paint), c.drawn) << c.what;
  }
  // From the right end.
  RgGaugeSetValue(g, 15);
  RgGaugePassTime(g, 1.0f);
  RgGaugeDispSetOrder(d, 1);
  RgGaugeDraw(g, paint);
  // With the order reversed the bar is anchored at the right edge, 100 + 64 - 32 = 132, and the
  // empty part starts at 100.
  EXPECT_EQ(queued(paint), (std::vector<Drawn>{{&bar, 132, 50, 32, 8, {2, 3, 64, 8}}, {&rest, 100, 50, 32, 8, {5, 6, 64, 8}}}));
  DisposeRgGauge(g);
}

// The shown value moves by rate times elapsed time and is cut off at the target, so it neither
// overshoots nor oscillates.
TEST_F(RgGaugeTest, EasesAtItsRateAndStopsAtTheTarget) {
  RgGauge *g = CreateRgGauge();
  RgGaugeSetValue(g, 100);
  // The target is above the maximum of 100 and is still reached, so values are not clamped to the
  // maximum.
  RgGaugeSetValue(g, 350);  // up 250 at 100 a second
  const f32 want_up[] = {150, 200, 250, 300, 350, 350};
  for (f32 w : want_up) {
    RgGaugePassTime(g, 0.5f);
    EXPECT_FLOAT_EQ(RgGaugeGetValue(g), w);
  }
  RgGaugeSetValue(g, 120);
  // From 350 a second takes off 100 twice; a third full step would reach 50, so it stops at 120.
  const f32 want_down[] = {250, 150, 120, 120};
  for (f32 w : want_down) {
    RgGaugePassTime(g, 1.0f);
    EXPECT_FLOAT_EQ(RgGaugeGetValue(g), w);
  }
  EXPECT_EQ(RgGaugeGetMax(g), 100.0f) << "only the first value sets the maximum";
  // Inactive: keeps its value and draws nothing.
  RgGaugeDispSetTex(RgGaugeGetDisp(g), &bar, nullptr);
  RgGaugeDispSetBarUVWH(RgGaugeGetDisp(g), 0, 0, 10, 2);
  RgGaugeSetActivity(g, 0);
  // While inactive, neither the new target nor ten seconds of time moves the shown value.
  RgGaugeSetValue(g, 0);
  RgGaugePassTime(g, 10.0f);
  EXPECT_EQ(RgGaugeGetValue(g), 120.0f);
  RgGaugeDraw(g, paint);
  EXPECT_EQ(paint->m_uReqNum, 0u);
  // No time passes between reactivating and drawing, so the single request comes from the activity
  // flag alone.
  RgGaugeSetActivity(g, 1);
  RgGaugeDraw(g, paint);
  EXPECT_EQ(paint->m_uReqNum, 1u) << "bar only without an empty picture";
  paint->m_uReqNum = 0;
  DisposeRgGauge(g);
}

// The kind follows from which parts are usable: a part needs both a picture and a width that is
// not -1. Kind 0 draws both parts, kind 1 the bar alone, and kind 2 nothing, because the empty
// part is never drawn without a bar.
TEST_F(RgGaugeTest, DisplayKinds) {
  RgGaugeDisp *d = CreateRgGaugeDisp();
  EXPECT_EQ(d->m_nKind, RG_GAUGE_DISP_NONE);
  EXPECT_EQ(d->m_nAlpha, 1);
  struct Case {
    const RgBxxPic *bar, *rest;
    s32 bw, rw;
    s32 kind;
  } cases[] = {{&bar, &rest, 4, 4, 0}, {&bar, nullptr, 4, 4, 1}, {&bar, &rest, 4, -1, 1},
               {nullptr, &rest, 4, 4, 2}, {&bar, &rest, -1, 4, 2}};
  // One display goes through all the rows, so the kind has to be worked out afresh as pictures and
  // sizes change.
  for (const Case &c : cases) {
    RgGaugeDispSetTex(d, c.bar, c.rest);
    RgGaugeDispSetBarUVWH(d, 0, 0, c.bw, 2);
    RgGaugeDispSetRestUVWH(d, 0, 0, c.rw, 2);
    EXPECT_EQ(d->m_nKind, c.kind);
    EXPECT_EQ(RgGaugeDispIsDrawable(d), c.kind < 2);
    RgGaugeDispDraw(d, paint);
    EXPECT_EQ(paint->m_uReqNum, (u32)(c.kind == 0 ? 2 : c.kind == 1 ? 1 : 0));
    paint->m_uReqNum = 0;
  }
  DisposeRgGaugeDisp(d);
}

TEST_F(RgGaugeTest, FontOneTable) {
  RgBxxPic sheet{};
  // Each row holds the code, the window's left, top, width and height, the drop below the line,
  // and the advance. A stored advance of -1 means width minus one when drawn, 0 means the full
  // width, and a positive number is used as it is.
  const RgFontGlyph table[] = {
      {'A', 0, 0, 9, 12, 0, -1},  // drawn: 9 - 1
      {'B', 10, 0, 8, 12, 2, 10},  // fixed advance
      {' ', 0, 0, 0, 0, 0, 6},
      {0x1C3, 20, 0, 7, 12, 0, 0},  // only the low byte counts: 'C'
  };
  RgFont *f = CreateRgFont(table, 4, &sheet);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_anColor[0], 128);
  EXPECT_EQ(f->m_anColor[3], 127);
  struct Case {
    int ch;
    int draw;
    s32 advance;
    u32 drawn;
  } cases[] = {{'A', 1, 8, 1}, {'A', 0, -1, 0}, {'B', 1, 10, 1}, {' ', 1, 6, 0}, {'Z', 1, 0, 0}, {0xC3, 1, 7, 1}};
  // With draw off, 'A' returns its stored -1 rather than the 8 it moves by when drawn. 'Z' has no
  // glyph and neither draws nor advances, and the space advances without a request.
  for (const Case &c : cases) {
    EXPECT_EQ(RgFontPut(paint, f, c.ch, 0, 0, c.draw), c.advance) << (char)c.ch;
    EXPECT_EQ(paint->m_uReqNum, c.drawn) << (char)c.ch;
    paint->m_uReqNum = 0;
  }
  // A string: 'B' at the pen, lowered by its dy, from the glyph's window.
  EXPECT_EQ(RgFontStr(paint, f, "AZ B", 20, 30, 0), 20 + 8 + 0 + 6 + 10);
  EXPECT_EQ(queued(paint), (std::vector<Drawn>{{&sheet, 20, 30, 9, 12, {0, 0, 9, 12}},
                                               {&sheet, 34, 32, 8, 12, {10, 0, 8, 12}}}));
  // Right-aligned: moved back by the stored advances (-1 + 6 + 10).
  EXPECT_EQ(RgFontStr(paint, f, "A B", 100, 0, 1), 100 - 15 + 24);
  EXPECT_EQ(queued(paint)[0].x, 85);
  rg_report_reset_for_tests();
  EXPECT_EQ(RgFontStr(paint, f, nullptr, 5, 0, 0), 5);
  EXPECT_STREQ(rg_report_last(), "pszStr != NIL");
  // A missing table yields no font at all, whereas a missing picture below still yields one that
  // must be disposed of.
  EXPECT_EQ(CreateRgFont(nullptr, 1, &sheet), nullptr);
  EXPECT_STREQ(rg_report_last(), "pFontTable != NIL");
  DisposeRgFont(f);
  RgFont *blank = CreateRgFont(table, 4, nullptr);
  EXPECT_STREQ(rg_report_last(), "pPic != NIL");
  // Cleared so that the same message seen again is known to come from drawing and not from
  // creation.
  rg_report_reset_for_tests();
  EXPECT_EQ(RgFontPut(paint, blank, 'A', 0, 0, 1), 0);
  EXPECT_STREQ(rg_report_last(), "pPic != NIL");
  EXPECT_EQ(paint->m_uReqNum, 0u);
  DisposeRgFont(blank);
}

}  // namespace
