/*
 * Drives the list window and the framed window frame by frame and compares their state, their
 * sounds and the entries they queue for printing with worked-out values. The fixture builds an
 * item table, opens one list on it through the real state machine and empties the print queue, so
 * a test sees just what its own calls add. Cursor tests then force a position and a pad word into
 * the list, call one function and read the position back. The table, the list, the pad and the
 * sound record are shared state, so a table has to be built before the list that points into it is
 * opened.
 */
#include "game1/menu/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print_fixture.h"
#include "game1/world/save_data.h"
#include "support/game1_sounds.h"

namespace {

// The cursor cases depend on a read emptying the record: they call this once before the step and
// drop the result, then compare the second read with the sounds of that step alone.
std::vector<s32> sounds() { return zt::system_sounds(); }

class Window : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    // The pad is global and the cursor cases write fresh presses into it, so it is zeroed on both
    // sides of a test. A press left behind could turn a held direction into a wrapping one.
    memset(PadData, 0, sizeof PadData);
    zt::system_sounds_start();
  }
  void TearDown() override {
    zt::system_sounds_stop();
    memset(PadData, 0, sizeof PadData);
    PrintListTest::TearDown();
  }

  // A table of `count` items named "Item", an empty-list entry and the end.
  void items(s32 count, const char *empty = "Nothing") {
    // With a count of 5 the vector has 7 entries: items 0-4, the empty-list text at 5 and an
    // all-zero end entry at 6. Assigning may move the vector's storage, so a list that is already
    // open must get table.data() again before it is used.
    table.assign((size_t)count + 2, sWindowSPItem{});
    // Values rise by ten (0, 10, 20, ...) so that a number on screen tells which item it came
    // from. The third field is set for item 1 alone, which gives the drawing test one dimmed item
    // among normal ones.
    for (s32 i = 0; i < count; ++i) table[(size_t)i] = {(const u8 *)"Item", i * 10, (u8)(i == 1), {}};
    table[(size_t)count] = {(const u8 *)empty, 0, 0, {}};
  }
  // A list of the table, open (without its animation) at (40, 60).
  WindowSP &open(s32 columns, s32 rows) {
    // Every call clears and returns the same member, so references from earlier calls in a test
    // all name the list opened last. Nothing of an earlier position survives unless the test
    // carries it over itself.
    memset(&list, 0, sizeof list);
    list.x = 40, list.y = 60, list.z = 100, list.w = 300, list.h = 120;
    list.columns = (u8)columns;
    list.rows = (u8)rows;
    list.draw = WINDOW_SP_CURSORS | WINDOW_SP_TEXTS | WINDOW_SP_NUMBERS;
    list.items = table.data();
    WindowSPSet(&list);
    // The state is set directly and the list is then run for two frames, so that it reaches
    // WINDOW_SHOWN by its own steps and not by assignment.
    list.state = WINDOW_OPEN | WINDOW_SP_AT_ONCE;
    WindowSPMain(&list);
    WindowSPMain(&list);
    EXPECT_EQ(list.state, WINDOW_SHOWN);
    // Drops what the two opening frames queued. Without it the tests that read the whole queue
    // would find those entries before their own.
    endPrintInit();
    return list;
  }
  std::vector<sWindowSPItem> table;
  WindowSP list{};
};

// Where a list's cursor stands. In the cursor case table select equals (top + row) x columns +
// column: with two columns, top 1, row 1 and column 1 give (1 + 1) x 2 + 1 = 5. A new case there
// should keep to this, since the four fields are written into the list separately.
struct Pos {
  s32 select, row, top, column;
};
bool operator==(const Pos &a, const Pos &b) {
  return a.select == b.select && a.row == b.row && a.top == b.top && a.column == b.column;
}
// Lets a failed EXPECT_EQ print the four fields by name; without it gtest would show the raw bytes
// of the struct.
std::ostream &operator<<(std::ostream &os, const Pos &p) {
  return os << "{select " << p.select << " row " << p.row << " top " << p.top << " column " << p.column << "}";
}
Pos pos_of(const WindowSP &l) { return {l.select, l.row, l.top, l.column}; }

TEST_F(Window, ListCursorsMoveWrapOnlyOnAFreshPressAndScroll) {
  constexpr u16 U = ZGL_PAD_UP, D = ZGL_PAD_DOWN, L = ZGL_PAD_LEFT, R = ZGL_PAD_RIGHT;
  struct Case {
    const char *what;
    s32 columns, rows, count;
    Pos from;
    // The word is the direction handed to the function, while fresh goes into the pad's pressed
    // word. A word with fresh 0 is therefore a button held from before, which moves the cursor but
    // does not wrap it round.
    u16 word, fresh;
    Pos want;
    int moves;  // cursor sounds
  };
  // With 10 items in 4 rows the top can reach 10 - 4 = 6, so the last item is {9, 3, 6, 0}. With 6
  // items in two columns and 2 rows there are 3 rows of items, the top reaches 1 and the last is
  // {5, 1, 1, 1}. Five items in two columns leave a gap: down from 3 would give 3 + 2 = 5, which
  // is the count, so the cursor goes to item 4 in column 0.
  const Case cases[] = {
      {"down from the last row scrolls", 1, 4, 10, {3, 3, 0, 0}, D, 0, {4, 3, 1, 0}, 1},
      {"down within the page", 1, 4, 10, {1, 1, 0, 0}, D, D, {2, 2, 0, 0}, 1},
      {"held down at the end stays", 1, 4, 10, {9, 3, 6, 0}, D, 0, {9, 3, 6, 0}, 0},
      {"a fresh down at the end wraps", 1, 4, 10, {9, 3, 6, 0}, D, D, {0, 0, 0, 0}, 1},
      {"held up at the top stays", 1, 4, 10, {0, 0, 0, 0}, U, 0, {0, 0, 0, 0}, 0},
      {"a fresh up at the top wraps", 1, 4, 10, {0, 0, 0, 0}, U, U, {9, 3, 6, 0}, 1},
      {"up from the first row scrolls", 1, 4, 10, {5, 0, 5, 0}, U, 0, {4, 0, 4, 0}, 1},
      {"one item does not move", 1, 4, 1, {0, 0, 0, 0}, D, D, {0, 0, 0, 0}, 0},
      {"five in two columns: down to count goes to the last", 2, 4, 5, {3, 1, 0, 1}, D, 0, {4, 2, 0, 0}, 1},
      {"five in two columns: a fresh down from the last wraps", 2, 4, 5, {4, 2, 0, 0}, D, D, {0, 0, 0, 0}, 1},
      {"five in two columns: a held down from the last stays", 2, 4, 5, {4, 2, 0, 0}, D, 0, {4, 2, 0, 0}, 0},
      {"five in two columns: a fresh up from 1 goes to the last", 2, 4, 5, {1, 0, 0, 1}, U, U, {4, 2, 0, 0}, 1},
      {"two items ignore up", 2, 4, 2, {0, 0, 0, 0}, U, U, {0, 0, 0, 0}, 0},
      {"two items ignore down", 2, 4, 2, {1, 0, 0, 1}, D, D, {1, 0, 0, 1}, 0},
      {"two items go right", 2, 4, 2, {0, 0, 0, 0}, R, R, {1, 0, 0, 1}, 1},
      {"six in two columns: a fresh up keeps the column", 2, 2, 6, {1, 0, 0, 1}, U, U, {5, 1, 1, 1}, 1},
      {"six in two columns: a fresh down keeps the column", 2, 2, 6, {5, 1, 1, 1}, D, D, {1, 0, 0, 1}, 1},
      {"left from column 0 goes up a row", 2, 4, 6, {2, 1, 0, 0}, L, 0, {1, 0, 0, 1}, 1},
      {"right from the last column goes down a row", 2, 4, 6, {1, 0, 0, 1}, R, 0, {2, 1, 0, 0}, 1},
      {"a fresh left from 0 wraps to the last", 2, 2, 6, {0, 0, 0, 0}, L, L, {5, 1, 1, 1}, 1},
      {"down in two columns scrolls", 2, 2, 6, {3, 1, 0, 1}, D, 0, {5, 1, 1, 1}, 1},
  };
  for (const Case &c : cases) {
    items(c.count);
    WindowSP &l = open(c.columns, c.rows);
    // The position is forced after opening because open() clears the list. All four fields are set
    // together, as the move works on from row, top and column as well as from the index.
    l.select = (s16)c.from.select, l.row = (u8)c.from.row, l.top = (u8)c.from.top, l.column = (u8)c.from.column;
    PadData[0].word2.pressed = c.fresh;
    // Throws away sounds made up to here, so that the comparison below counts this move alone.
    sounds();
    EXPECT_EQ(WindowSPSelect(&l, c.word), c.want.select) << c.what;
    EXPECT_EQ(pos_of(l), c.want) << c.what;
    // A move count of 0 gives an empty vector, so a cursor that stays put must also be silent.
    EXPECT_EQ(sounds(), std::vector<s32>((size_t)c.moves, 3)) << c.what;
  }
}

// Covers the cases in which there is nothing to select: no list, a list still opening and a list
// without items. Each answers -1, and the same list gives 1 as soon as its state is WINDOW_SHOWN
// again.
TEST_F(Window, SelectRefusesAListThatIsNotOpenWithItems) {
  items(4);
  WindowSP &l = open(1, 4);
  EXPECT_EQ(WindowSPSelect(nullptr, 0), -1);
  l.state = WINDOW_OPENING;
  EXPECT_EQ(WindowSPSelect(&l, ZGL_PAD_DOWN), -1);
  l.state = WINDOW_SHOWN;
  EXPECT_EQ(WindowSPSelect(&l, ZGL_PAD_DOWN), 1);
  // The table is rebuilt as empty and the same list object opened again, so from here on the
  // earlier reference also names the empty list.
  items(0);
  WindowSP &empty = open(1, 4);
  EXPECT_EQ(WindowSPSelect(&empty, ZGL_PAD_DOWN), -1);
  sWindowSPKeep keep{3, 2, 0, 2, 0};
  EXPECT_EQ(WindowSPSetSelect(&empty, &keep), -1);
  EXPECT_EQ(keep.count, 0) << "an empty list clears the kept position";
}

TEST_F(Window, TheEmptyListCentresItsTextAndShowsNoCursor) {
  items(0, "No data.");
  WindowSP &l = open(1, 4);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.select, -1);
  WindowSPMain(&l);
  WindowSPMain(&l);
  EXPECT_EQ(l.text[0].text, (const u8 *)"No data.");
  // The eight characters count 10 each, so the text is 80 wide and starts at 40 + (300 - 80) / 2 =
  // 150. One line of 24 in a height of 120 starts at 60 + 48 = 108.
  EXPECT_EQ(l.text[0].x, 40 + (300 - 10 * 8) / 2);
  EXPECT_EQ(l.text[0].y, 60 + (120 - 24) / 2);
  EXPECT_EQ(l.text[0].draw, 1);
  // Slot 0 carries the empty-list text, so the check that nothing else is drawn begins at slot 1.
  for (u32 k = 1; k < WINDOW_SP_SLOTS; ++k) EXPECT_EQ(l.text[k].draw, 0) << k;
  for (const eCursol &c : l.cursor) EXPECT_EQ(c.visible, 0);
  // The flags above are the list's own fields; this looks at what really reached the print queue.
  for (const sPrintEntry &e : zt_menu::queued_entries()) {
    EXPECT_NE(e.func, PrintSprite00) << "no cursor is drawn";
    EXPECT_NE(e.func, PrintNumber) << "no number is drawn";
  }
}

TEST_F(Window, ItemChangeKeepsTheCursorInsideAShrunkList) {
  items(8);
  WindowSP &l = open(1, 4);
  // Top 3 and row 3 stand for item 6, which no longer exists once the table has three items.
  l.select = 6, l.row = 3, l.top = 3;
  items(3);
  // Building the new table may have moved it in memory, so the list gets the new address before it
  // is told of the change.
  l.items = table.data();
  WindowSPItemChange(&l);
  EXPECT_EQ(l.count, 3);
  // Item 6 is past the new end, so the cursor goes to the last item, 3 - 1 = 2. Three items fit in
  // four rows, hence top 0 and row 2.
  EXPECT_EQ(pos_of(l), (Pos{2, 2, 0, 0}));
  EXPECT_EQ(l.rows_used, 3);
  EXPECT_EQ(l.top_limit, 0);
  // The last item at an even index of a two-column list is in column 0.
  items(6);
  WindowSP &two = open(2, 2);
  two.select = 5, two.column = 1, two.row = 1, two.top = 1;
  items(5);
  two.items = table.data();
  WindowSPItemChange(&two);
  // Five items in two columns fill three rows, so with two rows shown the top may stay at 1. Item
  // 4 is then row 1, column 0: (1 + 1) x 2 + 0 = 4.
  EXPECT_EQ(pos_of(two), (Pos{4, 1, 1, 0}));
}

TEST_F(Window, AKeptPositionComesBackAndStaysInsideAShrunkList) {
  items(10);
  WindowSP &l = open(1, 4);
  l.select = 8, l.row = 2, l.top = 6;
  sWindowSPKeep keep{};
  WindowSPKeepSelect(&l, &keep);
  EXPECT_EQ(keep.count, 10);
  EXPECT_EQ(keep.select, 8);
  // Opening wipes the list, so the position checked below can have come from the kept record
  // alone.
  WindowSP &again = open(1, 4);
  // The return value is the restored top, 6, and not the selected index, 8.
  EXPECT_EQ(WindowSPSetSelect(&again, &keep), 6);
  EXPECT_EQ(pos_of(again), (Pos{8, 2, 6, 0}));
  items(5);
  WindowSP &shrunk = open(1, 4);
  EXPECT_EQ(WindowSPSetSelect(&shrunk, &keep), 1) << "the top above the new limit drops by one";
  EXPECT_EQ(pos_of(shrunk), (Pos{4, 2, 1, 0}));
  // With the keep option off the record is cleared.
  SaveData.cursorKeep = 1;
  WindowSPKeepSelectCheck(&keep);
  EXPECT_EQ(keep.count, 0);
  EXPECT_EQ(keep.select, 0);
  // The save data is global and this fixture does not reset it, so the test puts the option back
  // itself.
  SaveData.cursorKeep = 0;
}

TEST_F(Window, AJumpScrollsAsLittleAsItCan) {
  struct Case {
    Pos from;
    s32 index;
    Pos want;
  };
  // The page is four rows. An index below it becomes the bottom row (9 gives top 9 - 3 = 6), an
  // index above it the top row (2 gives top 2, row 0), and an index already on it leaves the top
  // alone and moves the row: 6 with top 3 gives row 3.
  const Case cases[] = {
      {{5, 1, 4, 0}, 0, {0, 0, 0, 0}},  // index 0
      {{0, 0, 0, 0}, 9, {9, 3, 6, 0}},  // below the page
      {{4, 1, 3, 0}, 6, {6, 3, 3, 0}},  // on the page
      {{9, 3, 6, 0}, 2, {2, 0, 2, 0}},  // far above
      {{6, 3, 3, 0}, 4, {4, 1, 3, 0}},  // on the page, above
  };
  items(10);
  for (const Case &c : cases) {
    WindowSP &l = open(1, 4);
    l.select = (s16)c.from.select, l.row = (u8)c.from.row, l.top = (u8)c.from.top;
    WindowSPSelectJump(&l, c.index);
    EXPECT_EQ(pos_of(l), c.want) << c.index;
  }
  WindowSP &l = open(1, 4);
  // Ten items have the indices 0-9, so 10 is the first one past the end and the cursor stays on 0.
  WindowSPSelectJump(&l, 10);
  EXPECT_EQ(l.select, 0) << "an index past the list is ignored";
}

TEST_F(Window, FlagChangeFollowsTheStateRules) {
  struct Case {
    u8 state;
    s32 request;
    u8 want;
  };
  // Request 4 closes a window that is shown and is ignored while it opens. Request 1 starts any of
  // the closing, closed or idle states again, but does not restart a window that is opening or
  // already shown. Other requests, such as 7, are stored as they are.
  const Case cases[] = {
      {WINDOW_OPENING, 4, WINDOW_OPENING}, {WINDOW_OPEN, 4, WINDOW_OPEN},     {WINDOW_SHOWN, 4, WINDOW_CLOSE},
      {WINDOW_CLOSING, 1, WINDOW_OPEN},    {WINDOW_CLOSE, 1, WINDOW_OPEN},    {WINDOW_CLOSED, 1, WINDOW_OPEN},
      {WINDOW_IDLE, 1, WINDOW_OPEN},       {WINDOW_OPENING, 1, WINDOW_OPENING}, {WINDOW_SHOWN, 1, WINDOW_SHOWN},
      {WINDOW_OPENING, 3, WINDOW_SHOWN},   {WINDOW_IDLE, 7, 7},
  };
  for (const Case &c : cases) {
    WindowDX w{};
    WindowDXSet(&w);
    w.state = c.state;
    WindowDXFlagChange(&w, c.request);
    EXPECT_EQ(w.state, c.want) << (int)c.state << " + " << c.request;
  }
}

// The callback is a plain function and cannot reach the fixture, so the states it saw are kept at
// file level. The test clears them before each phase it counts.
std::vector<u8> seen;
// Hands back the window's own data word, so that the test can tell whether WindowDXMain passes the
// callback's result on.
s32 note_state(WindowDX *w, u32 data) {
  seen.push_back(w->state);
  return (s32)data;
}

TEST_F(Window, AFramedWindowOpensCallsItsOwnerAndQueuesFrameTitleAndPanel) {
  const u8 title[] = "Status";
  WindowDX w{};
  WindowDXSet(&w);
  w.x = 50, w.y = 70, w.z = 200, w.w = 160, w.h = 90;
  w.title = title;
  w.callback = note_state;
  w.data = 77;
  seen.clear();
  WindowDXFlagChange(&w, WINDOW_OPEN);
  WindowDXMain(&w);
  EXPECT_EQ(seen, (std::vector<u8>{WINDOW_IDLE, WINDOW_OPEN})) << "the preparation notice, then the open";
  EXPECT_EQ(w.state, WINDOW_OPENING);
  // The limit of 20 frames makes a window that never finishes opening fail at the assertion below
  // instead of hanging the test.
  for (int i = 0; i < 20 && w.state != WINDOW_SHOWN; ++i) {
    endPrintInit();
    WindowDXMain(&w);
  }
  ASSERT_EQ(w.state, WINDOW_SHOWN);
  endPrintInit();
  seen.clear();
  EXPECT_EQ(WindowDXMain(&w), 77) << "the callback's result while open";
  EXPECT_EQ(seen, (std::vector<u8>{WINDOW_SHOWN}));
  // The bar and the panel have their points from their second frame on.
  endPrintInit();
  WindowDXMain(&w);
  const std::vector<sPrintEntry> q = zt_menu::queued_entries();
  // The size is asserted because the next lines index the queue. Each function is asserted as well
  // before its record is cast, since the function decides which struct the record holds.
  ASSERT_EQ(q.size(), 4u);
  ASSERT_EQ(q[0].func, PrintWindow);
  const sPrintFrame &f = *(const sPrintFrame *)q[0].record;
  EXPECT_EQ(f.x, 50);
  EXPECT_EQ(f.y, 70);
  EXPECT_EQ(f.z, 200u);
  EXPECT_EQ(f.w, 160);
  EXPECT_EQ(f.h, 90);
  EXPECT_EQ(f.r, 128);
  EXPECT_EQ(f.a, 96);
  ASSERT_EQ(q[1].func, PrintRibbon);
  // The bar starts 13 above the window, at y 57, and is 14 high, so it ends at 71, one inside the
  // top edge. Its right side is at 208, two short of the window's right edge at 210.
  const sPrintPoint *bar = (const sPrintPoint *)q[1].record;
  EXPECT_EQ(bar[0].x, 50);
  EXPECT_EQ(bar[0].y, 70 - 13);
  EXPECT_EQ(bar[1].y, 70 - 13 + 14);
  EXPECT_EQ(bar[4].x, 50 + 158);
  ASSERT_EQ(q[2].func, PrintTagFont);
  // The title sits 8 in from the left and 14 above the window's top, with a depth of 200 + 2.
  const sPrintTag &t = *(const sPrintTag *)q[2].record;
  EXPECT_EQ(t.x, 58);
  EXPECT_EQ(t.y, 56);
  EXPECT_EQ(t.z, 202u);
  EXPECT_EQ(t.text, title);
  ASSERT_EQ(q[3].func, PrintRibbon);
  // The panel keeps 3 inside the frame on every side: it runs from 53 to 53 + 154 = 207 against
  // the frame's 210, and from 73 to 73 + 84 = 157 against 160.
  const sPrintPoint *panel = (const sPrintPoint *)q[3].record;
  EXPECT_EQ(panel[0].x, 53);
  EXPECT_EQ(panel[0].y, 73);
  EXPECT_EQ(panel[5].x, 53 + 154);
  EXPECT_EQ(panel[5].y, 73 + 84);
  EXPECT_EQ(panel[0].r, 32);
  EXPECT_EQ(panel[0].a, 48);
  EXPECT_EQ(panel[1].a, 0);
  EXPECT_EQ(panel[4].b, 64);
  EXPECT_EQ(panel[4].a, 96);
  // Without title and panel only the frame goes out.
  w.title = nullptr;
  w.no_panel = 1;
  endPrintInit();
  WindowDXMain(&w);
  EXPECT_EQ(zt_menu::queued_entries().size(), 1u);
  // Closing: the callback is told once, then the animation runs to 255.
  seen.clear();
  WindowDXFlagChange(&w, WINDOW_CLOSE);
  WindowDXMain(&w);
  EXPECT_EQ(seen, (std::vector<u8>{WINDOW_CLOSE}));
  for (int i = 0; i < 20 && w.state != WINDOW_CLOSED; ++i) WindowDXMain(&w);
  EXPECT_EQ(w.state, WINDOW_CLOSED);
  // The count is still 1 after the whole animation, so the closing frames do not call the owner
  // again.
  EXPECT_EQ(seen.size(), 1u);
}

// Owners slide a window in while it opens (the slide first, then the
// window, every frame): the open animation's outlines follow it, so that
// on the frame it comes in they lie on its own frame, not where it was
// when it began to open.
TEST_F(Window, AWindowSlidingInWhileItOpensEndsItsOutlinesOnItsFrame) {
  // One start lies to the right of the final place at 152 and one to the left, so the outlines
  // have to follow the slide in both directions.
  for (const s32 hidden : {528, -272}) {
    SCOPED_TRACE(hidden);
    constexpr s32 kPlace = 152, kWidth = 204;
    WindowDX w{};
    WindowDXSet(&w);
    w.x = (s16)hidden, w.y = 192, w.z = 100, w.w = kWidth, w.h = 102;
    WindowDXFlagChange(&w, WINDOW_OPEN);
    std::vector<sPrintFrame> outlines, frames;
    for (int i = 0; i < 40 && w.state != WINDOW_SHOWN; ++i) {
      endPrintInit();
      // The slide comes before the window's frame, as with the owners; the other way round the
      // window would draw at the previous position.
      w.x = MoveSlide(w.x, kPlace, 3.0f);
      WindowDXMain(&w);
      // Emptied every frame, so after the loop the vectors hold the last frame alone, the one on
      // which the window becomes shown.
      outlines.clear(), frames.clear();
      for (const sPrintEntry &e : zt_menu::queued_entries()) {
        if (e.func == PrintFrame) outlines.push_back(*(const sPrintFrame *)e.record);
        if (e.func == PrintWindow) frames.push_back(*(const sPrintFrame *)e.record);
      }
    }
    ASSERT_EQ(w.state, WINDOW_SHOWN);
    // Without any outlines the loop below would compare nothing and the test would pass emptily.
    ASSERT_FALSE(outlines.empty()) << "the animation's last step";
    ASSERT_EQ(frames.size(), 1u) << "the window itself";
    for (const sPrintFrame &o : outlines) {
      // Compared with the window drawn on the same frame and not with kPlace, because the slide
      // need not have arrived when the animation ends.
      EXPECT_EQ(o.x, frames[0].x);
      EXPECT_EQ(o.w, kWidth);
      EXPECT_EQ(o.y, 192);
    }
  }
}

TEST_F(Window, AnOpenListDrawsItsItemsAndPlacesItsCounter) {
  items(5);
  WindowSP &l = open(1, 4);
  // Five items in four rows allow a top of 5 - 4 = 1 at most, so this is the list scrolled fully
  // down. Slot k shows item 1 + k.
  l.select = 2, l.row = 1, l.top = 1;
  WindowSPMain(&l);
  // Items 1-4 on the page, item 1 dimmed.
  EXPECT_EQ(l.text[0].text, table[1].text);
  // Item 1 is the one flagged by items(), and with top 1 it falls in slot 0. Its text and its
  // number are dimmed to different levels, 48 and 64.
  EXPECT_EQ(l.text[0].r, 48);
  EXPECT_EQ(l.text[1].r, 128);
  EXPECT_EQ(l.number[0].value, 10);
  EXPECT_EQ(l.number[0].r, 64);
  EXPECT_EQ(l.number[3].value, 40);
  EXPECT_EQ(l.text[4].mode, 240) << "slots past the page are hidden";
  EXPECT_EQ(l.text[1].x, 40 + 19);
  // Rows are 24 apart, so slot 1 lies one step below slot 0: 60 + 3 + 24 = 87 for the text, and 60
  // + 8 + 24 = 92 for its number.
  EXPECT_EQ(l.text[1].y, 60 + 3 + 24);
  EXPECT_EQ(l.number[1].x, 40 + 300 - 11 * 2 - 19);
  EXPECT_EQ(l.number[1].y, 60 + 8 + 24);
  // The counter is placed and valued but left to the owner.
  const eNumber &at = l.number[WINDOW_SP_SLOTS], &of = l.number[WINDOW_SP_SLOTS + 1];
  EXPECT_EQ(at.x, 40 + 300 - 142);
  EXPECT_EQ(of.x, 40 + 300 - 78);
  EXPECT_EQ(at.y, 60 - 13);
  EXPECT_EQ(at.value, 3);
  EXPECT_EQ(of.value, 5);
  std::vector<s32> numbers;
  bool scissor = false, reset = false;
  for (const sPrintEntry &e : zt_menu::queued_entries()) {
    if (e.func == PrintNumber) numbers.push_back(((const sPrintNumber *)e.record)->value);
    scissor |= e.func == ScissorSet;
    reset |= e.func == ScissorReset;
  }
  // Just the four item values are in the queue; a counter drawn by the list itself would add 3 and
  // 5 here.
  EXPECT_EQ(numbers, (std::vector<s32>{10, 20, 30, 40}));
  EXPECT_TRUE(scissor && reset);
  // Both arrows show in the middle of the list; the selection cursor sits on row 1.
  EXPECT_EQ(l.cursor[0].y, 60 + 7 + 24);
  EXPECT_EQ(l.cursor[1].visible, 1);
  EXPECT_EQ(l.cursor[2].visible, 0) << "the top is at its limit";
}

}  // namespace
