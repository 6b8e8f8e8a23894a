/*
 * Steps the outline animations, the windows that play them and the cursors one call at a time, as
 * a frame would, and reads what each call queued in the print list. The list is emptied with
 * endPrintInit before a step wherever entries are counted, so the count belongs to that step
 * alone. Progress is kept inside the stepped object, as a state or a mode that the next call goes
 * on from. Cursor frames come from a function of type and counter, which the script window kit has
 * to agree with.
 */
#include "game1/menu/open_close.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game1/engine/scalar.h"
#include "game1/menu/print_fixture.h"
#include "game1/script/natives/window_kit.h"

namespace {

using zt_menu::queued_entries;
std::vector<sPrintEntry> queued() { return queued_entries(); }

class OpenClose : public zt_menu::PrintListTest {};

TEST_F(OpenClose, AnimationsEndAfterTwelveEightTwelveAndTwelveCalls) {
  static const struct {
    u8 type;
    u32 calls, outlines;
  } cases[] = {{0x00, 12, 3}, {0x01, 8, 1}, {0x10, 12, 3}, {0x11, 12, 3}};
  for (const auto &c : cases) {
    sOpenClose o{};
    o.x = 100, o.y = 50, o.z = 0x300, o.w = 200, o.h = 100;
    o.type = c.type;
    u32 calls = 0;
    // The bound of 100 ends the loop if an animation never reaches its final state; the count then
    // fails below.
    while (o.state != OPEN_CLOSE_DONE && calls < 100) {
      endPrintInit();
      OpenCloseMain(&o);
      ++calls;
      EXPECT_EQ(pPrintFuncTop - PrintFunc, (long)c.outlines) << (int)c.type;
      for (const sPrintEntry &e : queued()) EXPECT_EQ(e.func, PrintFrame) << "border only";
    }
    EXPECT_EQ(calls, c.calls) << (int)c.type;
    endPrintInit();
    OpenCloseMain(&o);
    EXPECT_EQ(pPrintFuncTop, PrintFunc) << "a finished animation does nothing";
  }
  // Other types have no animation: they end at once.
  for (u8 type : {0x02, 0x0F, 0x20, 0xFF}) {
    sOpenClose o{};
    o.type = type;
    OpenCloseMain(&o);
    EXPECT_EQ(o.state, OPEN_CLOSE_DONE) << (int)type;
    EXPECT_EQ(pPrintFuncTop, PrintFunc);
  }
}

TEST_F(OpenClose, TheRotatingOpenGrowsToTheRectangleAndItsEchoesFade) {
  sOpenClose o{};
  o.x = 100, o.y = 50, o.z = 0x300, o.w = 200, o.h = 100;
  std::vector<std::vector<sPrintFrame>> steps;
  while (o.state != OPEN_CLOSE_DONE) {
    endPrintInit();
    OpenCloseMain(&o);
    std::vector<sPrintFrame> f;
    // The outlines are copied out at once, so the comparison does not depend on what the records
    // hold after later steps.
    for (const sPrintEntry &e : queued()) f.push_back(*(const sPrintFrame *)e.record);
    steps.push_back(f);
  }
  ASSERT_EQ(steps.size(), 12u);
  for (u32 n = 0; n < 12; ++n) {
    // Both angles fall to 0 by the twelfth call, and b is twice a. The first half-width is 100 x
    // cos(11 pi / 24), about 13; the last is 100, the whole rectangle.
    const f32 a = (f32)(11 - (s32)n) * 3.14159265f / 24.0f, b = (f32)(11 - (s32)n) * 3.14159265f / 12.0f;
    for (u32 i = 0; i < 3; ++i) {
      const f32 s = 0.4f * (f32)i;
      // The main edge is cut to an integer before the echo's offset is added, and the sum is cut
      // again, so this order decides the pixel. The offset peaks at n = 5, where b is pi / 2: 40
      // pixels for the first echo and 80 for the second.
      const s32 left = F2I((f32)F2I(200.0f - 100.0f * zglCos(a)) - 100.0f * s * zglSin(b));
      const s32 right = F2I((f32)F2I(200.0f + 100.0f * zglCos(a)) + 100.0f * s * zglSin(b));
      const s32 top = F2I((f32)F2I(100.0f - 50.0f * zglCos(a)) - 50.0f * s * zglSin(b));
      const sPrintFrame &f = steps[n][i];
      EXPECT_EQ(f.x, left) << n << " " << i;
      EXPECT_EQ(f.w, right - left) << n << " " << i;
      EXPECT_EQ(f.y, top) << n << " " << i;
      EXPECT_EQ(f.z, 0x300u);
      // The main outline keeps alpha 64, while the echoes fall from 65 to 10 in steps of 5.
      EXPECT_EQ(f.a, i == 0 ? 64 : 65 - 5 * (s32)n) << n << " " << i;
      EXPECT_EQ(f.r + f.g + f.b, 3 * 128);
    }
  }
  EXPECT_EQ(steps[11][0].x, 100) << "the last outline is the rectangle";
  EXPECT_EQ(steps[11][0].w, 200);
  EXPECT_LT(steps[0][0].w, 30) << "the first a thin one in the centre";

  // The close swaps sine and cosine: it shrinks from nearly full size.
  sOpenClose c{};
  c.x = 100, c.y = 50, c.w = 200, c.h = 100, c.type = CLOSE;
  std::vector<s32> widths;
  while (c.state != OPEN_CLOSE_DONE) {
    endPrintInit();
    OpenCloseMain(&c);
    widths.push_back(((const sPrintFrame *)PrintFunc[0].record)->w);
  }
  ASSERT_EQ(widths.size(), 12u);
  EXPECT_GT(widths[0], 190);
  // The sine is 0 at the last call, so the outline has shrunk to the centre.
  EXPECT_EQ(widths[11], 0);
  for (u32 n = 1; n < 12; ++n) EXPECT_LE(widths[n], widths[n - 1]) << n;
}

TEST_F(OpenClose, TheVerticalOpenSpreadsFromTheCentreLine) {
  sOpenClose o{};
  o.x = 10, o.y = 20, o.w = 300, o.h = 140, o.type = OPEN_VERTICAL;
  for (u32 n = 0; n < 8; ++n) {
    endPrintInit();
    OpenCloseMain(&o);
    ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
    const sPrintFrame &f = *(const sPrintFrame *)PrintFunc[0].record;
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.w, 300);
    // The centre line is 20 + 140 / 2 = 90. Every call adds 10 pixels on both sides, so the eighth
    // gives y 20 and height 140, the full rectangle.
    EXPECT_EQ(f.y, 90 - 10 * (s32)n) << n;
    EXPECT_EQ(f.h, 20 * n) << n;
  }
  EXPECT_EQ(o.state, OPEN_CLOSE_DONE);
}

TEST_F(OpenClose, AWindowInMode34ShowsOnlyTheOutlinesUntilItIsOpen) {
  eWindow w;
  eWindowSet(&w);
  EXPECT_EQ(w.w, 16);
  EXPECT_EQ(w.r, 128);
  w.x = 50, w.y = 60, w.z = 0x100, w.w = 120, w.h = 80;
  // Mode 34 plays the opening for 12 calls and ends in 32. The next call draws the window itself
  // and goes on to 80, and the one after it to 81.
  w.mode = 34;
  for (int frame = 0; frame < 12; ++frame) {
    endPrintInit();
    eWindowMain(&w);
    for (const sPrintEntry &e : queued()) ASSERT_EQ(e.func, PrintFrame) << frame;
  }
  EXPECT_EQ(w.mode, 32);
  endPrintInit();
  eWindowMain(&w);
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
  EXPECT_EQ(PrintFunc[0].func, PrintWindow);
  // The entry holds the address of the window's own frame, so the window has to stay alive until
  // the list is flushed.
  EXPECT_EQ(PrintFunc[0].record, &w.frame);
  EXPECT_EQ(w.frame.x, 50);
  EXPECT_EQ(w.frame.h, 80);
  EXPECT_EQ(w.frame.a, 64);
  EXPECT_EQ(w.mode, 80);
  endPrintInit();
  eWindowMain(&w);
  EXPECT_EQ(w.mode, 81);
  EXPECT_EQ(pPrintFuncTop - PrintFunc, 1);
  // Mode 0 hides it.
  w.mode = 0;
  endPrintInit();
  eWindowMain(&w);
  EXPECT_EQ(w.mode, 1);
  EXPECT_EQ(pPrintFuncTop, PrintFunc);
}

TEST_F(OpenClose, CursorsCycleTheirFramesEverySixteenFrames) {
  cur_uv[0] = {0, 0, 16, 16};
  cur_uv[1] = {0, 16, 8, 8};
  static const struct {
    u8 type;
    u32 frames, every;
  } cases[] = {{CURSOL_HAND, 8, 2}, {CURSOL_UP, 4, 4}, {CURSOL_DOWN, 4, 4}};
  for (const auto &c : cases) {
    eCursol k;
    eCursolSet(&k, c.type);
    EXPECT_EQ(k.visible, 0);
    k.x = 30, k.y = 40, k.z = 0x50;
    eCursolModeChange(&k, 80);
    std::vector<u32> seen;
    for (int f = 0; f < 32; ++f) {
      endPrintInit();
      eCursolMain(&k);
      ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
      EXPECT_EQ(PrintFunc[0].func, PrintSprite00);
      seen.push_back(k.sprite.frame_x);
    }
    for (size_t f = 0; f + 16 < seen.size(); ++f) EXPECT_EQ(seen[f], seen[f + 16]) << (int)c.type;
    // The counter moves before the frame is taken, so the first call already shows count 1. For
    // the hand, counts 2 and 3 give frame 1 and count 16 is back at 0; the other two hold a frame
    // for 4 counts.
    for (size_t f = 0; f < 16; ++f) EXPECT_EQ(seen[f], (u32)(f + 1) / c.every % c.frames) << (int)c.type << " " << f;
    EXPECT_EQ(k.sprite.uv, uv_index(UV_CUR, c.type));
    EXPECT_EQ(k.sprite.x, 30);
    EXPECT_EQ(k.sprite.z, 0x50u);
  }
  EXPECT_EQ(cursol_frame(0, 15), 7u);
  EXPECT_EQ(cursol_frame(3, 15), 3u);
  // The script window kit takes the same frames.
  EXPECT_EQ(EW_sprtSetCursorUV(nullptr, 0, 15), 16 * 7);
  EXPECT_EQ(EW_sprtSetCursorUV(nullptr, 2, 15), 16 * 3);
}

TEST_F(OpenClose, ACursorAsksToAppearOnlyWhenItDoesNotShow) {
  // A cursor in mode 80 or 81 ignores a request for 32, 33, 80 or 81, so asking again in every
  // frame does not restart it. Modes 34 and 112 take effect even then, and from a hidden or
  // appearing mode the request is taken over.
  static const struct {
    u8 now, asked, then;
  } cases[] = {
      {81, 32, 81}, {80, 33, 80}, {32, 32, 32}, {112, 32, 32}, {0, 33, 33},
      {81, 80, 81}, {80, 81, 80}, {33, 80, 80}, {81, 112, 112}, {81, 34, 34},
  };
  for (const auto &c : cases) {
    eCursol k;
    eCursolSet(&k, 0);
    k.mode = c.now;
    eCursolModeChange(&k, c.asked);
    EXPECT_EQ(k.mode, c.then) << (int)c.now << " asked " << (int)c.asked;
  }
}

TEST_F(OpenClose, TheDropInComesUpFrom12PixelsBelowInTwoPixelSteps) {
  cur_uv[2] = {0, 0, 8, 8};
  eCursol k;
  eCursolSet(&k, CURSOL_DOWN);
  k.x = 5, k.y = 100;
  k.mode = 34;
  std::vector<s16> ys;
  for (int f = 0; f < 9; ++f) {
    eCursolMain(&k);
    ys.push_back(k.sprite.y);
  }
  // The sprite starts at 100 + 12 and rises 2 pixels a call, so the seventh call reaches 100 and
  // later ones stay there. The cursor's own y is not the one that moves.
  EXPECT_EQ(ys, (std::vector<s16>{112, 110, 108, 106, 104, 102, 100, 100, 100}));
  EXPECT_EQ(k.mode, 81);
  // Mode 112 hides the cursor in one call and passes to 113.
  k.mode = 112;
  endPrintInit();
  eCursolMain(&k);
  EXPECT_EQ(k.visible, 0);
  EXPECT_EQ(k.mode, 113);
  EXPECT_EQ(pPrintFuncTop, PrintFunc);
}

}  // namespace
