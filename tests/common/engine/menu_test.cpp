// Debug menus driven frame by frame with the first pad's words: slots,
// cursor moves over disabled items, wrapping, sub-pages and their closing,
// choices and cancels into the result word.
#include "common/engine/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/menu_game.h"
#include "game1/engine/pad.h"
#include "support/console_memory.h"

namespace {

// A page with room for `n` items.
template <int N>
struct Page {
  sMenuPage head;
  sMenuItem more[N];  // items past the first (one spare)
  // Item i, reached from the page's start as the engine reaches it: the
  // record's one-item array runs on into `more`.
  sMenuItem &item(int i) {
    return reinterpret_cast<sMenuItem *>(reinterpret_cast<char *>(this) + offsetof(sMenuPage, items))[i];
  }
};

template <int N>
Page<N> page(const s32 (&values)[N], u8 flags = 0, u8 frames = 2, s32 cancel = -7, s32 open_value = 0) {
  Page<N> p{};
  p.head.count = N;
  p.head.initial = 0;
  p.head.flags = flags;
  p.head.frames = frames;
  p.head.open_value = open_value;
  p.head.cancel_value = cancel;
  for (int i = 0; i < N; ++i) p.item(i) = {"item", values[i]};
  return p;
}

s32 addr(const void *p) { return (s32)(u32)(uintptr_t)p; }

class ZglMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());  // the font's image lies in console memory
    memset(PadData, 0, sizeof PadData);
    zgl_menu_bind(zgl_menu_game);  // driven through the first game's pad and font
    zglMenuInitial();
  }
  // One frame with `repeat` and `pressed` bits on the pad's word 2.
  void frame(u16 pressed = 0, u16 repeat = 0) {
    PadData[0].word2.pressed = pressed;
    PadData[0].word2.repeat = repeat;
    zglMenuDraw();
    PadData[0].word2 = {};
  }
  s32 open(sMenuPage *root, u8 options = 0, s32 cancel = -99) {
    sMenuDesc d{};
    d.kind = ZGL_MENU_LIST;
    d.options = options;
    d.x = 10;
    d.y = 20;
    d.spacing = 8;
    d.cancel_value = cancel;
    d.root = root;
    d.result = &result;
    return zglMenuOpen(-1, &d);
  }
  // Frames until the slot is active (or a hang guard).
  void settle(s32 slot) {
    for (int i = 0; i < 100 && menutbl[slot].state != ZGL_MENU_ACTIVE; ++i) frame();
    ASSERT_EQ(menutbl[slot].state, ZGL_MENU_ACTIVE);
  }
  s32 result = 12345;
};

TEST_F(ZglMenu, SixteenSlotsThenNone) {
  static const s32 v[1] = {1};
  auto p = page(v);
  for (s32 i = 0; i < 16; ++i) EXPECT_EQ(open(&p.head), i);
  EXPECT_EQ(open(&p.head), -1);
  sMenuDesc d{};
  d.kind = ZGL_MENU_LIST;
  d.root = &p.head;
  EXPECT_EQ(zglMenuOpen(16, &d), -1);
  EXPECT_EQ(zglMenuOpen(3, &d), 3);  // a slot given is taken over
  zglMenuInitial();
  EXPECT_EQ(open(&p.head), 0);
}

TEST_F(ZglMenu, OpensOverItsFramesThenMovesOverDisabledItems) {
  static const s32 v[5] = {1, -1, -1, 4, 5};
  auto p = page(v, 0, 3);
  const s32 slot = open(&p.head);
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_OPENING);
  frame();
  frame();
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_OPENING);
  EXPECT_EQ(menutbl[slot].counter[0], 2);
  frame();
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_ACTIVE);
  frame(0, ZGL_PAD_DOWN);
  EXPECT_EQ(p.head.cursor, 3);
  frame(0, ZGL_PAD_UP);
  EXPECT_EQ(p.head.cursor, 0);
  // Held without a repeat pulse: nothing moves.
  PadData[0].word2.held = ZGL_PAD_DOWN;
  frame();
  EXPECT_EQ(p.head.cursor, 0);
}

TEST_F(ZglMenu, WrapsOnlyWithTheFlag) {
  struct Case {
    u8 flags;
    u8 after_up, after_down_from_last;
  };
  static const Case cases[] = {{0, 0, 3}, {ZGL_MENU_WRAP, 3, 0}};
  static const s32 v[4] = {1, 2, -1, 4};
  for (const Case &c : cases) {
    SetUp();
    auto p = page(v, c.flags);
    const s32 slot = open(&p.head);
    settle(slot);
    frame(0, ZGL_PAD_UP);
    EXPECT_EQ(p.head.cursor, c.after_up) << "flags " << (int)c.flags;
    p.head.cursor = 3;
    frame(0, ZGL_PAD_DOWN);
    EXPECT_EQ(p.head.cursor, c.after_down_from_last) << "flags " << (int)c.flags;
  }
}

TEST_F(ZglMenu, ChoiceClosesAndReportsAfterTheCountersRunDown) {
  static const s32 v[3] = {10, 20, 30};
  auto p = page(v, 0, 2);
  const s32 slot = open(&p.head);
  settle(slot);
  frame(0, ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_CLOSING);
  EXPECT_EQ(menutbl[slot].chosen, 20);
  EXPECT_EQ(result, 12345);
  frame();
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_CLOSING);
  frame();
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_FREE);
  EXPECT_EQ(result, 20);
}

TEST_F(ZglMenu, StayOpenReportsAtOnce) {
  static const s32 v[2] = {10, 20};
  auto p = page(v);
  const s32 slot = open(&p.head, ZGL_MENU_STAY_OPEN);
  settle(slot);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_ACTIVE);
}

// Without a result word, a stay-open menu stays open on Circle alone; with
// Cross held too it closes in the second game and stays in the first.
TEST_F(ZglMenu, AStayOpenMenuWithoutAResultWordClosesOnCircleWithCrossInTheSecondGame) {
  static const s32 v[2] = {10, 20};
  const struct {
    bool rule;
    u16 pressed;
    u8 state;
  } cases[] = {
      {false, ZGL_PAD_CIRCLE, ZGL_MENU_ACTIVE},
      {false, ZGL_PAD_CIRCLE | ZGL_PAD_CROSS, ZGL_MENU_ACTIVE},
      {true, ZGL_PAD_CIRCLE, ZGL_MENU_ACTIVE},
      {true, ZGL_PAD_CIRCLE | ZGL_PAD_CROSS, ZGL_MENU_CLOSING},
  };
  for (const auto &c : cases) {
    ZglMenuGame g = zgl_menu_game;
    g.cross_closes_pointerless = c.rule;
    zgl_menu_bind(g);
    zglMenuInitial();
    auto p = page(v);
    sMenuDesc d{};
    d.kind = ZGL_MENU_LIST;
    d.options = ZGL_MENU_STAY_OPEN;
    d.root = &p.head;
    d.result = nullptr;
    const s32 slot = zglMenuOpen(-1, &d);
    settle(slot);
    frame(c.pressed);
    EXPECT_EQ(menutbl[slot].chosen, 10) << c.rule << " " << c.pressed;
    EXPECT_EQ(menutbl[slot].state, c.state) << c.rule << " " << c.pressed;
    // With a result word the rule does not apply: it stays open.
    zglMenuInitial();
    const s32 with = open(&p.head, ZGL_MENU_STAY_OPEN);
    settle(with);
    frame(c.pressed);
    EXPECT_EQ(menutbl[with].state, ZGL_MENU_ACTIVE) << c.rule << " " << c.pressed;
    EXPECT_EQ(result, 10);
  }
  zgl_menu_bind(zgl_menu_game);
}

TEST_F(ZglMenu, CrossAtDepthOneClosesOnlyThatLevel) {
  static const s32 sv[2] = {100, 200};
  auto sub = page(sv, 0, 2, -5, 77);
  sub.head.initial = 1;
  const s32 v[2] = {1, addr(&sub.head)};
  auto root = page(v, 0, 2, -6);
  const s32 slot = open(&root.head, 0, -99);
  settle(slot);
  frame(0, ZGL_PAD_DOWN);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(menutbl[slot].depth, 1);
  EXPECT_EQ(menutbl[slot].page[1], &sub.head);
  EXPECT_EQ(sub.head.cursor, 1);
  EXPECT_EQ(result, 77);  // the page's open value
  settle(slot);
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(result, -5);
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_CLOSING_LEVEL);
  settle(slot);
  EXPECT_EQ(menutbl[slot].depth, 0);
  EXPECT_EQ(menutbl[slot].counter[1], 0);
  // Cross at depth 0 closes the menu with its cancel value.
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(result, -6);
  for (int i = 0; i < 10 && menutbl[slot].state != ZGL_MENU_FREE; ++i) frame();
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_FREE);
  EXPECT_EQ(result, -99);
}

TEST_F(ZglMenu, NoLevelBeyondTheEighth) {
  Page<1> self{};
  self.head.count = 1;
  self.head.frames = 1;
  self.item(0) = {"deeper", addr(&self.head)};
  const s32 slot = open(&self.head);
  for (int i = 0; i < 12; ++i) {
    settle(slot);
    frame(ZGL_PAD_CIRCLE);
  }
  EXPECT_EQ(menutbl[slot].depth, 7);
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_ACTIVE);
}

TEST_F(ZglMenu, DisabledItemIgnoresCircleAndOtherKindsClose) {
  static const s32 v[2] = {-1, 3};
  auto p = page(v);
  const s32 slot = open(&p.head);
  settle(slot);
  frame(ZGL_PAD_CIRCLE);  // the cursor starts on the disabled item
  EXPECT_EQ(menutbl[slot].state, ZGL_MENU_ACTIVE);
  EXPECT_EQ(result, 12345);
  sMenuDesc d{};
  d.kind = 0;
  d.root = &p.head;
  const s32 other = zglMenuOpen(-1, &d);
  ASSERT_GE(other, 0);
  frame();
  EXPECT_EQ(menutbl[other].state, ZGL_MENU_FREE);
}

// What the debug print queued in list 15: each line's doubled position and
// its text after the debug-style code.
struct Line {
  int x, y;
  std::string text;
};
std::vector<Line> debug_lines() {
  std::vector<Line> out;
  u16 first;
  memcpy(&first, fontPrintQueueBuffer + 4 * 15, 2);
  for (u32 b = first; b;) {
    const u8 *t = fontPrintQueueBuffer + b + 2;
    // Codes 1-3 x, 4-5 y, 6 depth, 11 the debug style, then the text.
    Line l{(t[0] - 1) * 256 + t[1], (t[2] - 4) * 256 + t[3], ""};
    EXPECT_EQ(t[4], 6);
    EXPECT_EQ(t[8], 11);
    for (const u8 *c = t + 9; *c;) {
      const size_t n = *c == 12 ? 4 : 1;  // a colour code with its three bytes
      l.text.append((const char *)c, n);
      c += n;
    }
    out.push_back(l);
    u16 next;
    memcpy(&next, fontPrintQueueBuffer + b, 2);
    b = next;
  }
  return out;
}

// With debug printing on, each open level's items on lines spread by the
// level's counter: the cursor red, disabled items grey, the sub-level after
// the item that opened it, 8 pixels in.
TEST_F(ZglMenu, PrintsItsLevelsThroughTheDebugPrint) {
  zgl_font_reset_for_tests();
  FS.flags = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  Page<2> sub{};
  sub.head.count = 2;
  sub.head.frames = 6;
  sub.item(0) = {"s0", 7};
  sub.item(1) = {"s1", 8};
  Page<3> root{};
  root.head.count = 3;
  root.head.frames = 10;
  root.item(0) = {"open", addr(&sub.head)};
  root.item(1) = {"off", -1};
  root.item(2) = {"last", 3};
  const s32 slot = open(&root.head);
  settle(slot);
  frame(ZGL_PAD_CIRCLE);
  settle(slot);
  zgl_font_reset_for_tests();
  FS.flags = ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  frame();
  const std::vector<Line> lines = debug_lines();
  const std::string red("\x0c\x80\x00\x00", 4), grey("\x0c\x30\x30\x30", 4);
  const Line want[] = {{20, 40, red + "open"},   {36, 60, red + "s0"},   {36, 72, "s1"},
                       {20, 84, grey + "off"},   {20, 104, "last"}};
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].x, want[i].x) << i;
    EXPECT_EQ(lines[i].y, want[i].y) << i;
    EXPECT_EQ(lines[i].text, want[i].text) << i;
  }
}

}  // namespace
