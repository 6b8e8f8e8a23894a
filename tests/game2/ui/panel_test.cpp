// Panels and revealed text: the typewriter's steps, waits, pauses and
// escapes as printed frame by frame, the panels' opening and closing, the
// talk window's scroll; and a cell, a panel and a revealed text as the
// software GS draws them.
#include "game2/ui/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"
#include "support/font_file.h"
#include "support/frame_compare.h"

namespace {

// The last entry the font queued, from the last zero before its
// terminator (the tail of its position head, then its text).
std::string last_print() {
  const std::string q((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write);
  if (q.size() < 2) return "";
  const size_t end = q.size() - 1;  // its terminator
  size_t start = q.rfind('\0', end - 1);
  start = start == std::string::npos ? 0 : start + 1;
  return q.substr(start, end - start);
}

// What a frame shows: the printed bytes a person sees (byte 7 prints nothing).
std::string seen(const std::string &printed) {
  std::string s;
  for (char c : printed)
    if (c != 7) s += c;
  return s;
}

FontTextLayout layout_of(const char *text, u8 wait_per_step, u8 per_step) {
  FontTextLayout l;
  fontObjResetCursor(&l);
  fontObjSetTextPosition(&l, 40, 60, text);
  l.waitPerStep = wait_per_step;
  l.charsPerStep = per_step;
  l.wait = wait_per_step;
  return l;
}

// One frame; the entry it printed last (its text).
std::string frame(FontTextLayout &l) {
  zgl_font_reset_for_tests();
  fontObjLayoutString(&l);
  return last_print();
}

// Whether what the entry shows ends with `want` (the head's bytes come
// before the text).
bool shows(const std::string &printed, const std::string &want) {
  const std::string s = seen(printed);
  return s.size() >= want.size() && s.compare(s.size() - want.size(), want.size(), want) == 0;
}

TEST(FontLayout, StepsAndWaitsSetWhenTheTextEnds) {
  const struct {
    u8 wait, per_step;
    int frames;  // the frame whose walk reaches the end
  } cases[] = {{2, 1, 20}, {1, 1, 11}, {0, 1, 11}, {3, 1, 29}, {1, 100, 1}, {1, 4, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "wait " << (int)c.wait << ", " << (int)c.per_step << " a step");
    FontTextLayout l = layout_of("ABCDEFGHIJ", c.wait, c.per_step);
    l.wait = 0;
    int ended = 0;
    std::string last;
    for (int f = 1; f <= 60 && !ended; ++f) {
      last = frame(l);
      if (l.flags & FONT_LAYOUT_END) ended = f;
    }
    EXPECT_EQ(ended, c.frames);
    EXPECT_TRUE(shows(last, "ABCDEFGHIJ")) << last;
  }
}

TEST(FontLayout, EachFrameShowsTheRevealedCharacters) {
  FontTextLayout l = layout_of("ABC", 1, 1);
  l.wait = 0;
  const char *want[] = {"A", "AB", "ABC", "ABC"};
  for (const char *w : want) {
    const std::string p = frame(l);
    EXPECT_TRUE(shows(p, w)) << w << ": " << p;
    EXPECT_EQ(seen(p).find("ABC") != std::string::npos, std::string(w) == "ABC") << p;
  }
  EXPECT_TRUE(l.flags & FONT_LAYOUT_END);
}

TEST(FontLayout, APauseEscapeHoldsTheTextUntilResumed) {
  static const char text[] = "A\\kB";  // read-only: the layout never writes into it
  FontTextLayout l = layout_of(text, 1, 1);
  l.wait = 0;
  std::vector<std::string> printed;
  for (int f = 0; f < 6; ++f) printed.push_back(frame(l));
  EXPECT_TRUE(l.flags & FONT_LAYOUT_PAUSED);
  EXPECT_FALSE(l.flags & FONT_LAYOUT_END);
  for (const std::string &p : printed) {
    EXPECT_TRUE(shows(p, "A")) << p;
    EXPECT_EQ(seen(p).find('B'), std::string::npos) << "B waits";
  }
  cursorBufferTick(&l);
  EXPECT_FALSE(l.flags & FONT_LAYOUT_PAUSED);
  for (int f = 0; f < 4; ++f) printed.push_back(frame(l));
  EXPECT_TRUE(shows(printed.back(), "AB"));
  EXPECT_TRUE(l.flags & FONT_LAYOUT_END);
  for (const std::string &p : printed) {
    EXPECT_EQ(p.find('\\'), std::string::npos) << "the backslash is never seen";
    EXPECT_EQ(p.find('k'), std::string::npos) << "nor the k";
  }
  EXPECT_STREQ(text, "A\\kB");
}

TEST(FontLayout, ALineEscapeBreaksTheLineAndCountsIt) {
  FontTextLayout l = layout_of("A\\nB", 1, 1);
  l.wait = 0;
  std::string p;
  for (int f = 0; f < 5; ++f) p = frame(l);
  EXPECT_TRUE(l.flags & FONT_LAYOUT_END);
  EXPECT_TRUE(shows(p, "A\nB")) << p;
  EXPECT_EQ(l.lines, 1);
}

// Six escapes before the reveal point: every one shown as it should be,
// from a text the layout does not write into.
TEST(FontLayout, ManyEscapesBeforeTheRevealPoint) {
  static const char text[] = "a\\nb\\nc\\nd\\ne\\nf\\ngh";
  FontTextLayout l = layout_of(text, 1, 1);
  l.wait = 0;
  std::string p;
  for (int f = 0; f < 13; ++f) p = frame(l);
  EXPECT_TRUE(shows(p, "a\nb\nc\nd\ne\nf\ng")) << p;
  EXPECT_EQ(seen(p).find('h'), std::string::npos);
  EXPECT_EQ(l.lines, 6);
  for (int f = 0; f < 3; ++f) p = frame(l);
  EXPECT_TRUE(shows(p, "a\nb\nc\nd\ne\nf\ngh"));
  EXPECT_TRUE(l.flags & FONT_LAYOUT_END);
  EXPECT_STREQ(text, "a\\nb\\nc\\nd\\ne\\nf\\ngh");
}

TEST(FontLayout, InlineCommandsAndControlCodesAreNotCounted) {
  FontTextLayout l = layout_of("$col102030;A\x0C\x01\x02\x03" "B", 1, 1);
  l.wait = 0;
  std::string p = frame(l);
  EXPECT_TRUE(shows(p, "$col102030;A")) << p;
  p = frame(l);
  EXPECT_TRUE(shows(p, "A\x0C\x01\x02\x03" "B")) << "the code's parameters are copied whole";
  FontTextLayout open = layout_of("AB$col10", 1, 100);
  p = frame(open);
  EXPECT_TRUE(shows(p, "AB")) << p;
  EXPECT_FALSE(open.flags & FONT_LAYOUT_END) << "a text ending inside a command does not end";
  FontTextLayout empty = layout_of("", 1, 1);
  frame(empty);
  EXPECT_TRUE(empty.flags & FONT_LAYOUT_END);
}

TEST(FontLayout, APrefixAndAnOffsetFrame) {
  FontTextLayout l = layout_of("Z", 1, 1);
  l.prefix = fontInitTagText;
  l.depth = 7;
  zgl_font_reset_for_tests();
  fontObjLayoutAtOffset(5, 6, 9, &l);
  const std::string q((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write);
  EXPECT_NE(q.find("$init;$bg0;"), std::string::npos);
  EXPECT_LT(q.find("$init;$bg0;"), q.rfind('Z'));
  EXPECT_EQ(l.x, 40);
  EXPECT_EQ(l.y, 60);
  EXPECT_EQ(l.depth, 7) << "position and depth restored";
}

// Panels.
UiPanelObject panel(u32 flags) {
  UiPanelObject p;
  fontObjInitObject(&p);
  p.flags = flags;
  fontObjSetPosition(&p, 16, 352);
  fontObjSetSize(&p, 480, 80);
  return p;
}
UiClipRect rect(const UiPanelObject &p) {
  UiClipRect r;
  fontObjGetQuadCorners(&p, &r);
  return r;
}

TEST(Panel, AnEasedPanelGrowsFromItsCentreAndShrinksAway) {
  UiPanelObject p = panel(UI_PANEL_EASED | UI_PANEL_CENTRED);
  fontObjStartOpen(&p);
  EXPECT_TRUE(p.flags & UI_PANEL_SHOWN);
  s32 last_w = -1;
  int frames = 0;
  while (p.state == UI_PANEL_OPENING && frames < 200) {
    fontObjUpdate(&p);
    ++frames;
    const UiClipRect r = rect(p);
    const s32 w = r.x1 - r.x0;
    EXPECT_GE(w, last_w);
    EXPECT_NEAR((r.x0 + r.x1) / 2, 16 + 240, 1) << "centred";
    EXPECT_NEAR((r.y0 + r.y1) / 2, 352 + 40, 1);
    last_w = w;
  }
  EXPECT_GT(frames, 3) << "it takes some frames";
  EXPECT_EQ(p.state, UI_PANEL_IDLE);
  fontObjUpdate(&p);
  EXPECT_FALSE(p.flags & UI_PANEL_ANIMATING);
  const UiClipRect full = rect(p);
  EXPECT_EQ(full.x0, 16);
  EXPECT_EQ(full.x1, 496);
  EXPECT_EQ(full.y1, 432);
  fontObjStartClose(&p);
  frames = 0;
  while (p.state == UI_PANEL_CLOSING && frames < 200) fontObjUpdate(&p), ++frames;
  EXPECT_FALSE(p.flags & UI_PANEL_SHOWN);
  const UiClipRect gone = rect(p);
  EXPECT_EQ(gone.x1 - gone.x0, 0);
}

TEST(Panel, AClosingPanelReopensFromItsSize) {
  UiPanelObject p = panel(UI_PANEL_EASED | UI_PANEL_CENTRED);
  fontObjStartOpen(&p);
  for (int f = 0; f < 100; ++f) fontObjUpdate(&p);
  fontObjStartClose(&p);
  fontObjUpdate(&p);
  fontObjUpdate(&p);
  const s32 half = p.animSize.x;
  ASSERT_GT(half, 0);
  ASSERT_LT(half, 480);
  fontObjStartOpen(&p);
  fontObjUpdate(&p);
  EXPECT_GE(p.animSize.x, half) << "not from zero";
  for (int f = 0; f < 100; ++f) fontObjUpdate(&p);
  EXPECT_EQ(p.animSize.x, 480);
  EXPECT_TRUE(p.flags & UI_PANEL_SHOWN);
}

TEST(Panel, AnInstantPanelOpensAndClosesInOneFrame) {
  UiPanelObject p = panel(UI_PANEL_CENTRED);
  fontObjStartOpen(&p);
  fontObjUpdate(&p);
  EXPECT_EQ(p.state, UI_PANEL_IDLE);
  EXPECT_EQ(rect(p).x1 - rect(p).x0, 480);
  fontObjStartClose(&p);
  fontObjUpdate(&p);
  EXPECT_EQ(p.state, UI_PANEL_IDLE);
  EXPECT_FALSE(p.flags & UI_PANEL_SHOWN);
  fontObjStartOpen(&p);
  fontObjAdvanceTracks(&p);
  EXPECT_EQ(p.state, UI_PANEL_IDLE);
  EXPECT_FALSE(p.flags & UI_PANEL_SHOWN) << "snapped shut";
}

TEST(Panel, TracksSetAndAdvance) {
  UiEasePair t{};
  t.speed = 9;
  fontTrackSetTarget(&t, 30, 40);
  fontTrackSetPoint(&t, 3, 4);
  EXPECT_EQ(t.targetX, 30) << "the target kept";
  EXPECT_EQ(t.fixedY, 64);
  EXPECT_EQ(t.speed, 1);
  EXPECT_EQ(fontTrackAtTarget(&t), 0);
  t.speed = 5;
  fontTrackAdvance(&t);
  EXPECT_EQ(t.x, 30);
  EXPECT_EQ(t.fixedX, 480);
  EXPECT_EQ(t.speed, 4);
  EXPECT_EQ(fontTrackAtTarget(&t), 1);
  fontTrackSetBoth(&t, -2, 7);
  EXPECT_EQ(t.targetY, 7);
  EXPECT_EQ(t.fixedX, -32);
}

// The talk window: its newest line kept on its last visible row.
class TalkWindow : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    zgl_font_reset_for_tests();
  }
  static void frames(CursorBufferEntry &e, int n) {
    for (int f = 0; f < n; ++f) {
      zgl_font_reset_for_tests();
      cursorBufferHandlePad(&e);
      cursorBufferUpdateEntry(&e);
    }
  }
};

TEST_F(TalkWindow, FiveBreaksInThreeRowsScrollThreeLinesUp) {
  CursorBufferEntry e;
  cursorBufferInitEntry(&e);
  EXPECT_EQ(e.visibleLines, 3);
  EXPECT_EQ(e.lineHeight, 24);
  e.layout.charsPerStep = 1;
  cursorBufferSetText(&e, "1\\n2\\n3\\n4\\n5\\n6");
  cursorBufferActivate(&e);
  frames(e, 120);
  EXPECT_TRUE(e.layout.flags & FONT_LAYOUT_END);
  EXPECT_EQ(e.layout.lines, 5);
  EXPECT_EQ(e.scroll.targetY, -72);
  EXPECT_EQ(e.scroll.y, -72);
  // Pending lines scroll further.
  e.pending = 1;
  frames(e, 60);
  EXPECT_EQ(e.scroll.y, -96);
  EXPECT_EQ(e.pending, 0);
}

TEST_F(TalkWindow, ConfirmResumesAPauseAndClosesAtTheEnd) {
  CursorBufferEntry e;
  cursorBufferInitEntry(&e);
  cursorBufferSetText(&e, "A\\kB");
  cursorBufferActivate(&e);
  zt::StderrCapture cap;
  frames(e, 40);
  EXPECT_TRUE(e.layout.flags & FONT_LAYOUT_PAUSED);
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  frames(e, 1);
  PadData[0].pressed = 0;
  EXPECT_FALSE(e.layout.flags & FONT_LAYOUT_PAUSED);
  frames(e, 5);
  EXPECT_TRUE(e.layout.flags & FONT_LAYOUT_END);
  EXPECT_TRUE(e.flags & CURSOR_ENTRY_ACTIVE) << "the end waits for the button";
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  frames(e, 1);
  PadData[0].pressed = 0;
  EXPECT_EQ(e.panel.state, UI_PANEL_CLOSING);
  frames(e, 100);
  EXPECT_FALSE(e.flags & CURSOR_ENTRY_ACTIVE) << "closed";
  cap.take();
  // An automatic window resumes alone and does not close at its end.
  cursorBufferInitEntry(&e);
  e.flags = CURSOR_ENTRY_AUTO;
  cursorBufferSetText(&e, "A\\kB");
  cursorBufferActivate(&e);
  frames(e, 60);
  EXPECT_TRUE(e.layout.flags & FONT_LAYOUT_END);
  EXPECT_TRUE(e.flags & CURSOR_ENTRY_ACTIVE);
  cursorBufferStartClose(&e);
  EXPECT_NE(e.panel.state, UI_PANEL_CLOSING);
  cursorBufferDeactivate(&e);
  EXPECT_FALSE(e.flags & CURSOR_ENTRY_ACTIVE);
}

// Drawn through the frame step, DMA, VIF1 and the software GS.
class UiLive : public ui_rig::UiLiveDisc {
 protected:
  void SetUp() override {
    UiLiveDisc::SetUp();
    if (HasFatalFailure()) return;
    load({0});
  }
  static std::vector<u32> step() { return ui_rig::live_frame(); }
  static u32 at(const std::vector<u32> &pic, s32 x, s32 y) { return pic[(size_t)y * 512 + (size_t)x]; }
};

// A cell shows its texels in its palette's colours where it was drawn, and
// mirrored the other way round; nothing around it.
TEST_F(UiLive, ACellShowsItsTexelsWhereItWasDrawn) {
  constexpr s32 X = 100, Y = 120;
  // Column i samples the texel its left edge lies on, between the left
  // and the right vertex's U (sixteenths): mirrored, the first pixel reads
  // the texel past the cell, and one texel less squeezes 15 into 16.
  const struct {
    u32 flags;
    s32 left, right;
  } cases[] = {{0x10, 136, 392}, {0x210, 392, 136}, {0x310, 376, 136}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.flags);
    fontObjResetAndBuild();
    EXPECT_GT(draw(100, X, Y, c.flags), 0);
    const std::vector<u32> got = step();
    std::vector<u32> want(512 * 448, CLEAR);
    for (u32 j = 0; j < 8; ++j)
      for (u32 i = 0; i < 16; ++i) {
        const u32 u = (u32)((c.left * 16 + (c.right - c.left) * (s32)i) / 256);
        want[(size_t)(Y + j) * 512 + X + i] = ui_rig::colour(0, ui_rig::texel(0, u, 4 + j)) & 0xFFFFFF;
      }
    const std::vector<u32> background(512 * 448, CLEAR);
    const zt::FrameDiff d = zt::frame_compare(want, got, 512, 448, 2, &background);
    EXPECT_TRUE(d.within()) << zt::frame_report(d);
    EXPECT_EQ(d.covered, 16u * 8u);
  }
}

// The panel's backdrop halves what lies below it, four pixels above where
// a cell at the same place would be.
TEST_F(UiLive, APanelsBackdropHalvesWhatLiesBelow) {
  UiPanelObject p = panel(UI_PANEL_CENTRED);
  fontObjSetPosition(&p, 60, 100);
  fontObjSetSize(&p, 200, 48);
  fontObjStartOpen(&p);
  fontObjUpdate(&p);
  fontObjDrawIfActive(&p);
  const std::vector<u32> got = step();
  std::vector<u32> want(512 * 448, CLEAR);
  const u32 half = (0x20 / 2) | (0x40 / 2) << 8 | (0x60 / 2) << 16;
  for (s32 y = 96; y < 144; ++y)
    for (s32 x = 60; x < 260; ++x) want[(size_t)y * 512 + x] = half;
  const std::vector<u32> background(512 * 448, CLEAR);
  const zt::FrameDiff d = zt::frame_compare(want, got, 512, 448, 1, &background);
  EXPECT_TRUE(d.within()) << zt::frame_report(d);
  EXPECT_EQ(d.covered, 200u * 48u);
}

// A text block's revealed text: after two steps of "ABCD" it is the picture
// of the panel with "AB" printed in it, not "ABC"'s.
TEST_F(UiLive, ARevealedTextIsThePictureOfItsShownPart) {
  FontTextBlock b;
  fontObjInitBlock(&b);
  b.panel.flags = UI_PANEL_CENTRED;  // instant
  fontObjSetPosition(&b.panel, 40, 80);
  fontObjSetSize(&b.panel, 300, 60);
  b.layout.x = 10, b.layout.y = 12;
  fontObjSetText(&b, "$col808080;$han1;ABCD");
  b.layout.wait = 0;
  fontObjSubStartOpen(&b);
  std::vector<u32> revealed;
  for (int f = 0; f < 2; ++f) {
    fontObjDrawText(&b);
    revealed = step();
  }
  EXPECT_EQ(b.layout.shown, 2u);
  auto reference = [&](const char *shown) {
    UiPanelObject p = b.panel;
    fontObjDrawQuadFromTracks(&p);
    zglFontPrint(50, 92, b.panel.depth + 1, "$init;$bg0;");
    zglFontPrint(50, 92, b.panel.depth + 1, shown);
    return step();
  };
  const std::vector<u32> ab = reference("$col808080;$han1;AB"), abc = reference("$col808080;$han1;ABC");
  const zt::FrameDiff same = zt::frame_compare(ab, revealed, 512, 448, 0);
  EXPECT_TRUE(same.within()) << zt::frame_report(same);
  const zt::FrameDiff other = zt::frame_compare(abc, revealed, 512, 448, 0);
  EXPECT_FALSE(other.within()) << "the third letter is not shown yet";
  // Ink lies in the panel, not outside its clip.
  const std::vector<u32> none = reference("");
  u32 inked = 0;
  for (s32 y = 76; y < 136; ++y)
    for (s32 x = 40; x < 340; ++x) inked += at(revealed, x, y) != at(none, x, y);
  EXPECT_GT(inked, 0u);
}

}  // namespace
