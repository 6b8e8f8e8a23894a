// The list cursor's moves (wrap at the ends on fresh presses, stop on held
// keys, row jumps that stop at the last item, the cursor sound), the
// choice menus' opening, input, scrolling and results, and the text
// entries' pool.
#include "game2/ui/cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "support/system_sounds.h"

namespace {

// Reading also empties the list, so each check sees just the sounds since the last call.
std::vector<u32> sounds() { return zt::sounds_started(); }

// The pad's direction words for this frame: newly pressed, or held in
// auto-repeat only.
void pad(u16 fresh, u16 repeating) {
  PadData[0].pressedA = fresh;
  // A fresh press also counts as repeating. A held key shows in repeatA without pressedA, and that
  // difference decides whether a move may wrap.
  PadData[0].repeatA = (u16)(fresh | repeating);
  PadData[0].buttonsA = (u16)(fresh | repeating);
  // The confirm button is read from this word, so a direction frame must not carry an old press.
  PadData[0].pressed = 0;
}

class Cursor : public testing::Test {
 protected:
  void SetUp() override {
    memset(PadData, 0, sizeof PadData);
    // Discards sounds left by an earlier test; the first comparison would otherwise include them.
    sounds();
  }
  void TearDown() override { memset(PadData, 0, sizeof PadData); }
};

TEST_F(Cursor, MovesWrapOnFreshPressesAndClampOtherwise) {
  // BY steps by items, UNITS by rows of stride items, OFFSET goes to a given position and CAPACITY
  // changes the item count.
  enum Op { BY, UNITS, OFFSET, CAPACITY };
  // Wrapping needs the cursor to stand on the end item already. With 5 items and stride 2, a row
  // down from 3 aims at 5, past the last item 4, and stops at 4 even on a fresh press; from 4 with
  // stride 1 the same press goes to 0. Rows that omit the last field keep the wrap bit.
  const struct {
    const char *what;
    u32 count, stride;
    s32 from;
    u16 fresh, held;
    Op op;
    s32 n;
    s32 want;
    bool sound;
    bool wraps = true;
  } cases[] = {
      {"fresh down at the end wraps to the first", 5, 1, 4, ZGL_PAD_DOWN, 0, UNITS, 1, 0, true},
      {"held down at the end stays, silent", 5, 1, 4, 0, ZGL_PAD_DOWN, UNITS, 1, 4, false},
      {"fresh up at the first wraps to the last", 5, 1, 0, ZGL_PAD_UP, 0, UNITS, -1, 4, true},
      {"row down past the end from a not-last item stops at the last", 5, 2, 3, ZGL_PAD_DOWN, 0, UNITS, 1, 4, true},
      {"row up past the start from a not-first item stops at the first", 5, 2, 1, ZGL_PAD_UP, 0, UNITS, -1, 0, true},
      {"a step inside the list", 5, 2, 0, ZGL_PAD_RIGHT, 0, BY, 1, 1, true},
      {"a step of a held key inside the list", 5, 1, 2, 0, ZGL_PAD_RIGHT, BY, 1, 3, true},
      {"count 0 stays at 0, silent", 0, 1, 0, ZGL_PAD_DOWN, 0, BY, 1, 0, false},
      {"count 0, a row move", 0, 2, 0, ZGL_PAD_UP, 0, UNITS, -1, 0, false},
      {"stride 0 moves no rows", 5, 0, 2, ZGL_PAD_DOWN, 0, UNITS, 1, 2, false},
      {"without the wrap bit a fresh press stops", 5, 1, 4, ZGL_PAD_DOWN, 0, BY, 1, 4, false, false},
      {"an offset past the end from the middle clamps", 5, 1, 2, 0, 0, OFFSET, 9, 4, false},
      {"an offset below 0 from 0 wraps to the last", 5, 1, 0, 0, 0, OFFSET, -1, 4, false},
      {"a huge move does not overflow", 5, 1, 3, ZGL_PAD_DOWN, 0, BY, INT32_MAX, 4, true},
      {"capacity 0 leaves 0", 5, 1, 3, 0, 0, CAPACITY, 0, 0, false},
      {"capacity below the position: the new last", 8, 1, 6, 0, 0, CAPACITY, 3, 2, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CursorBuffer cur;
    cursorBufferInit(&cur, c.count, c.stride, 0x7);
    // Init adds bit 0x100 to the caller's 0x7.
    EXPECT_EQ(cur.flags, 0x107u);
    if (!c.wraps) cur.flags &= ~CURSOR_WRAPS;
    // The start is written straight into the record, so it makes no sound and goes through no
    // clamping.
    cur.position = c.from;
    pad(c.fresh, c.held);
    switch (c.op) {
      case BY: cursorBufferMoveBy(&cur, c.n); break;
      case UNITS: cursorBufferMoveUnits(&cur, c.n); break;
      case OFFSET: cursorBufferSetOffset(&cur, c.n); break;
      case CAPACITY: cursorBufferSetCapacity(&cur, (u32)c.n); break;
    }
    EXPECT_EQ(cur.position, c.want);
    // A move records where it started even when it ends in the same place. The capacity change is
    // left out of this rule.
    if (c.op != CAPACITY) EXPECT_EQ(cur.previous, c.from);
    const std::vector<u32> said = sounds();
    // A sound follows a move made by the pad calls when the position changed. Setting an offset or
    // the capacity is silent even when it moves the cursor, as from 2 to 4.
    EXPECT_EQ(said, c.sound ? std::vector<u32>{0x1000001} : std::vector<u32>{});
  }
}

// The row is position / stride rounded down and the aligned offset is that row times stride: 7
// with stride 3 gives row 2, first item 6. A stride of 0 gives 0 for both instead of dividing.
TEST_F(Cursor, RowAndAlignedOffset) {
  const struct {
    u32 stride;
    s32 position, row, first;
  } cases[] = {{3, 7, 2, 6}, {3, 2, 0, 0}, {1, 4, 4, 4}, {0, 5, 0, 0}};
  for (const auto &c : cases) {
    CursorBuffer cur;
    cursorBufferInit(&cur, 10, c.stride, 0);
    cur.position = c.position;
    EXPECT_EQ(cursorBufferGetIndex(&cur), c.row) << c.stride << " " << c.position;
    EXPECT_EQ(cursorBufferGetAlignedOffset(&cur), c.first) << c.stride << " " << c.position;
  }
}

// The null pointer ends the list; the menu's count comes from it, as no length is passed.
const char *const nine[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", nullptr};
const char *const seven[] = {"A", "B", "C", "D", "E", "F", "G", nullptr};

class ChoiceMenus : public Cursor {
 protected:
  void SetUp() override {
    Cursor::SetUp();
    // The menu records are global, and one left open would refuse the next open.
    choiceMenuResetAll();
  }
  // Frames of the menu with this direction newly pressed in the first.
  static void press(s32 index, u16 key) {
    // The press lasts for one update. Clearing the pad afterwards keeps later updates from moving
    // the cursor again.
    pad(key, 0);
    choiceMenuUpdate(index);
    pad(0, 0);
  }
};

// Rows are 24 pixels high, so option 9 in 2 columns is in row 4 with its top at 96. In a height of
// 72 one row of scroll brings that top to 72, which is still accepted. A label leaves 72 - 11 = 61
// pixels, so row 3 at 72 must already scroll.
TEST_F(ChoiceMenus, ScrollBringsTheCursorsRowIntoTheVisibleHeight) {
  const struct {
    const char *what;
    const char *const *items;
    s32 label;
    s32 downs;  // fresh down presses from the first option
    s32 position, scroll;
  } cases[] = {
      {"option 7 of 7 in 2 columns: top 72 is not below 72", seven, 0, 3, 6, 0},
      {"option 9 of 9: top 96 scrolls by one row", nine, 0, 4, 8, -24},
      {"a label takes 11 pixels: top 72 scrolls", seven, 2, 3, 6, -24},
      {"back to the first row scrolls back", nine, 0, 5, 0, 0},  // the fifth wraps
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    choiceMenuResetAll();
    ASSERT_EQ(choiceMenuOpen(0, 40, 50, 200, 72, c.label, 2, 0, c.items, nullptr, nullptr), 1);
    // These presses fall in the opening frames, so input counts before the menu has finished
    // opening.
    for (s32 i = 0; i < c.downs; ++i) press(0, ZGL_PAD_DOWN);
    EXPECT_EQ(choiceMenuSlots[0].cursor.position, c.position);
    EXPECT_EQ(choiceMenuSlots[0].scroll.targetY, c.scroll);
    // The result is the position plus 1, which keeps 0 free to mean that there is none.
    EXPECT_EQ(choiceMenuGetResult(0), c.position + 1);
  }
}

TEST_F(ChoiceMenus, OpenFillsTheRecordAndRefusesWhatItCannotOpen) {
  const s16 values[] = {5, 6, 7};
  const u8 option_flags[] = {0, 2, 0};
  EXPECT_EQ(choiceMenuOpen(0, 40, 50, 200, 96, 2, 3, 0xF2, seven, values, option_flags), 1);
  const ChoiceMenu &m = choiceMenuSlots[0];
  EXPECT_EQ(m.state, CHOICE_OPENING);
  EXPECT_EQ(m.flags, 0xF1u);  // input on, the result readable, the caller's bits kept
  EXPECT_STREQ(m.label, "ITEM");
  EXPECT_EQ(m.cursor.count, 7u);
  EXPECT_EQ(m.cursor.stride, 3u);
  // The menu holds the caller's pointer and makes no copy, so the array has to outlive the menu.
  EXPECT_EQ(m.values, values);
  EXPECT_EQ(choiceMenuGetResult(0), 1);  // the cursor on the first option
  EXPECT_EQ(choiceMenuIsOpen(0), 1);

  EXPECT_EQ(choiceMenuOpen(0, 0, 0, 10, 10, 0, 1, 0, nine, nullptr, nullptr), 0) << "already opening";
  // The refused open left the record as it was: still 7 options, not 9.
  EXPECT_EQ(m.cursor.count, 7u);
  // There are two menus, 0 and 1. With any other index the queries answer 0 and the update and
  // close calls return without effect.
  for (s32 bad : {-1, 2, 100}) {
    EXPECT_EQ(choiceMenuOpen(bad, 0, 0, 10, 10, 0, 1, 0, nine, nullptr, nullptr), 0);
    EXPECT_EQ(choiceMenuGetResult(bad), 0);
    EXPECT_EQ(choiceMenuIsOpen(bad), 0);
    choiceMenuUpdate(bad);
    choiceMenuClose(bad);
  }
  // An unknown label kind shows none; no items make an empty list.
  EXPECT_EQ(choiceMenuOpen(1, 0, 0, 10, 10, 40, 1, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(choiceMenuSlots[1].label, nullptr);
  EXPECT_EQ(choiceMenuSlots[1].cursor.count, 0u);
  press(1, ZGL_PAD_DOWN);
  // An empty list also reads as 1, since its cursor rests at 0. The result alone cannot tell it
  // from a first option.
  EXPECT_EQ(choiceMenuGetResult(1), 1);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(ChoiceMenus, OpensInFourFramesClosesInFourAndTakesInputOnlyWhenOn) {
  ASSERT_EQ(choiceMenuOpen(0, 40, 50, 200, 96, 0, 1, 0, nine, nullptr, nullptr), 1);
  for (s32 f = 0; f < 3; ++f) choiceMenuUpdate(0);
  EXPECT_EQ(choiceMenuSlots[0].state, CHOICE_OPENING);
  choiceMenuUpdate(0);
  EXPECT_EQ(choiceMenuSlots[0].state, CHOICE_OPEN);

  // Switching input off leaves the result readable, and the press is lost, not kept for later.
  choiceMenuSetActive(0, 0);
  press(0, ZGL_PAD_DOWN);
  EXPECT_EQ(choiceMenuGetResult(0), 1);
  choiceMenuSetActive(0, 1);
  press(0, ZGL_PAD_DOWN);
  press(0, ZGL_PAD_RIGHT);
  EXPECT_EQ(choiceMenuGetResult(0), 3);
  // Two sounds for three presses: the one made while input was off is silent.
  EXPECT_EQ(sounds(), (std::vector<u32>{0x1000001, 0x1000001}));

  choiceMenuClose(0);
  // The menu stops counting as open at once, although its closing frames are still to run.
  EXPECT_EQ(choiceMenuIsOpen(0), 0);
  press(0, ZGL_PAD_DOWN);  // input is off while closing
  EXPECT_EQ(choiceMenuGetResult(0), 3);
  // The press above ran the first of the four closing frames, so three remain.
  for (s32 f = 1; f < 4; ++f) choiceMenuUpdate(0);
  EXPECT_EQ(choiceMenuSlots[0].state, CHOICE_CLOSED);
  EXPECT_EQ(choiceMenuOpen(0, 40, 50, 200, 96, 0, 1, 0, nine, nullptr, nullptr), 1) << "closed menus open again";

  choiceMenuSlots[0].flags |= CHOICE_NO_RESULT;
  EXPECT_EQ(choiceMenuGetResult(0), 0);
  choiceMenuShow(0);
  // Showing the menu again clears the no-result bit and leaves input on.
  EXPECT_EQ(choiceMenuSlots[0].flags & 3, 1u);
  EXPECT_EQ(choiceMenuSlots[0].state, CHOICE_OPENING);
}

TEST_F(ChoiceMenus, OpenFromRequestStartsAtItsOptionScrolledThere) {
  // The final 9 is an option counted from 1, so the cursor starts at position 8, in row 4.
  const ChoiceMenuRequest r{40, 50, 200, 72, 0, 2, 0, nine, nullptr, nullptr, 9};
  ASSERT_EQ(choiceMenuOpenFromRequest(1, &r), 1);
  const ChoiceMenu &m = choiceMenuSlots[1];
  EXPECT_EQ(m.cursor.position, 8);
  EXPECT_EQ(m.scroll.targetY, -24);
  EXPECT_EQ(m.scroll.y, -24) << "snapped, not eased";
  EXPECT_EQ(choiceMenuOpenFromRequest(1, &r), 0);
  // Menu 0 is closed here, so the refusal comes from the null request.
  EXPECT_EQ(choiceMenuOpenFromRequest(0, nullptr), 0);
}

TEST_F(Cursor, TextEntriesTakeFreeThenClosingEntriesAndCountConfirmPresses) {
  const char *const pages[] = {"one", "two"};
  textEntryPoolReset();
  TextEntryPanel *e[TEXT_ENTRIES];
  for (s32 i = 0; i < TEXT_ENTRIES; ++i) {
    e[i] = textEntryAlloc(10 * i, 20, 300, 80, i == 1 ? 8 : 0, pages);
    ASSERT_EQ(e[i], &textEntryPool[i]);
    EXPECT_EQ(e[i]->state, TEXT_ENTRY_OPENING);
  }
  EXPECT_STREQ(e[1]->label, "EXPLANATION");
  EXPECT_EQ(e[0]->label, nullptr);
  // The pool has neither a free nor a closing entry, and an entry still opening is not taken over.
  EXPECT_EQ(textEntryAlloc(0, 0, 1, 1, 0, pages), nullptr) << "a full pool";

  textEntryRemove(e[2]);
  EXPECT_EQ(e[2]->state, TEXT_ENTRY_CLOSING);
  EXPECT_EQ(e[2]->counter, 4);
  // A panel outside the pool must be left alone by the remove call; its zeroed state equals
  // TEXT_ENTRY_FREE.
  TextEntryPanel stranger{};
  textEntryRemove(&stranger);
  textEntryRemove(nullptr);
  EXPECT_EQ(stranger.state, TEXT_ENTRY_FREE);
  // The returned pointer is the one the earlier holder still has, so after a removal that holder
  // must stop using it.
  EXPECT_EQ(textEntryAlloc(1, 2, 3, 4, 0, pages), e[2]) << "a closing entry is taken over";
  EXPECT_EQ(e[2]->x, 1);
  EXPECT_EQ(e[2]->page, 0);

  EXPECT_EQ(textEntryConfirmPoll(nullptr), 0);
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  EXPECT_EQ(textEntryConfirmPoll(e[0]), 0);
  EXPECT_EQ(e[0]->presses, 1) << "not shown yet: the press is not counted";
  EXPECT_TRUE(sounds().empty());
  e[0]->state = TEXT_ENTRY_SHOWN;
  // The poll hands back this stored result once the panel is shown and confirm is pressed.
  e[0]->result = 3;
  EXPECT_EQ(textEntryConfirmPoll(e[0]), 3);
  EXPECT_EQ(e[0]->presses, 2);
  EXPECT_EQ(sounds(), std::vector<u32>{0x1000002});
}

TEST(TextEncodeNewlines, RewritesBackslashNButNeverInsideAPair) {
  const struct {
    // The replacement is a newline and a 0x07 byte. The literal is split before the b because a
    // hex escape would otherwise take it as another digit.
    std::string in, out;
  } cases[] = {
      {"a\\nb", std::string("a\n\x07" "b")},
      {"\\n\\n", std::string("\n\x07\n\x07")},
      {"\\x\\", "\\x\\"},
      // 0xA1 0x5C: a pair whose second byte is a backslash.
      {"\xA1\\n", "\xA1\\n"},
      {"", ""},
  };
  for (const auto &c : cases) {
    std::string s = c.in;
    // Two bytes replace two bytes, so the text is rewritten in place and the string's size stays
    // right. A lone backslash at the end has no n after it and is kept.
    textEncodeNewlines(s.data());
    EXPECT_EQ(s, c.out);
  }
  textEncodeNewlines(nullptr);
}

}  // namespace
