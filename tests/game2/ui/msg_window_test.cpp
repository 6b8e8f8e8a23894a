#include "game2/ui/msg_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/timecode.h"
#include "game2/engine/packet.h"
#include "support/console_memory.h"
#include "game2/ui/ui_rig.h"
#include "support/font_file.h"
#include "support/frame_compare.h"

namespace {

class MsgSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zgl_font_reset_for_tests();
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
    gameWork.flags = 0;
    memset(PadData, 0, sizeof PadData);
    msgResetAll();
    msgBalanceReset();
  }
  static void press(u16 buttons) { PadData[0].pressed = PadData[0].repeat = buttons; }
  static void release() { PadData[0].pressed = PadData[0].repeat = 0; }
  // One field frame of the message layer: input, then the end-of-frame run.
  static void frame(u16 buttons = 0) {
    press(buttons);
    msgUpdateTimed();
    msgQueueClose();
    ASSERT_NE(msgFrameHooks, nullptr);
    msgFrameHooks(nullptr);
    release();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static MessageSlot &top() { return msgWindow.slots[msgWindow.current]; }
  // Runs a list's motions out.
  static void settle() {
    for (int i = 0; i < 20 && (top().flags & (MSG_CURSOR_MOVING | MSG_SCROLLING)); ++i) frame();
  }
};

// A list's text sets its size and place: five rows at most, narrow ones
// centred a little lower.
TEST_F(MsgSlots, AListTakesItsSizeFromItsLines) {
  struct Case {
    const char *text;
    s32 lines, height, y, rows;
  } cases[] = {
      {"a\nb\nc\nd", 4, 184, 132, 4},
      {"a\nb\nc\nd\ne", 5, 214, 103, 5},
      {"a\nb\nc\nd\ne\nf\ng\nh\ni", 9, 214, 103, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    msgResetAll();
    msgWindowOpenText(c.text);
    const MessageSlot &s = top();
    EXPECT_EQ(s.kind, MSG_KIND_LIST);
    EXPECT_EQ(s.list.lineCount, c.lines);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.list.visibleRows, c.rows);
    EXPECT_EQ(s.width, 100);  // short lines: the least width
    EXPECT_EQ(s.x, 256 - 50);
    EXPECT_TRUE(gameWork.flags & GAME_FLAG_MESSAGE);
  }
}

TEST_F(MsgSlots, AListCursorScrollsTheWindowAndWraps) {
  msgWindowOpenText("1\n2\n3\n4\n5\n6\n7");
  frames(MSG_OPEN_FRAMES);
  ASSERT_TRUE(top().flags & MSG_LIST_OPENED);
  struct Step {
    s32 move, selected, firstRow;
  } steps[] = {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 1}, {1, 6, 2}, {1, 0, 0}, {-1, 6, 2}};
  for (const Step &st : steps) {
    SCOPED_TRACE(st.selected);
    msgWindowMoveSelection(&msgWindow, st.move);
    // A second move while the cursor sweeps is not taken.
    msgWindowMoveSelection(&msgWindow, st.move);
    EXPECT_EQ(msgWindowGetItemIndex(&msgWindow), st.selected);
    EXPECT_EQ(msgWindowGetScroll(&msgWindow), st.firstRow);
    settle();
    EXPECT_EQ(top().list.cursorY, 30 * st.selected);
    EXPECT_EQ(top().list.scrollY, 30 * st.firstRow);
  }
  // Circle picks the row: the list closes and hands it back once closed.
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(msgPollSelect(), -1);
  release();
  s32 picked = -1;
  for (int i = 0; i < 20 && picked < 0; ++i) {
    msgQueueClose();
    msgFrameHooks(nullptr);
    picked = msgPollSelect();
  }
  EXPECT_EQ(picked, 6);
}

TEST_F(MsgSlots, CircleOnTheLastPageClosesTheText) {
  struct Case {
    s32 behaviour;
    bool closes;
  } cases[] = {{0, true}, {MSG_NO_CONFIRM, false}, {MSG_KEEP_FLAG, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.behaviour);
    msgResetAll();
    gameWork.flags = 0;
    msgBegin();
    msgSlotSet(0, c.behaviour);
    msgWindowSetScriptText("one\ntwo\nthree\nfour");
    ASSERT_EQ(top().text.totalLines, 4);
    frames(MSG_OPEN_FRAMES + 2);
    ASSERT_FALSE(msgWindowBusy());
    frame(ZGL_PAD_CIRCLE);  // to the second page
    if (c.closes) {
      EXPECT_EQ(top().text.firstLine, 2);
      for (int i = 0; i < 20 && msgWindowBusy(); ++i) frame();
      frame(ZGL_PAD_CIRCLE);
      EXPECT_EQ(msgSlotIndex, -1);
      EXPECT_TRUE(top().flags & MSG_CLOSING);
      EXPECT_EQ((gameWork.flags & GAME_FLAG_MESSAGE) != 0, c.behaviour == MSG_KEEP_FLAG);
      frames(MSG_OPEN_FRAMES);
      EXPECT_EQ(msgWindow.current, -1);
    } else {
      EXPECT_EQ(top().text.firstLine, 1);
      frame(ZGL_PAD_CIRCLE);
      EXPECT_EQ(msgSlotIndex, 0);
      EXPECT_TRUE(top().flags & MSG_SHOWN);
    }
  }
}

TEST_F(MsgSlots, CircleWhileRevealingShowsTheWholeWindow) {
  msgBegin();
  msgWindowSetScriptText("a long enough first line\nsecond line here\nthird line to show\nfourth");
  frames(MSG_OPEN_FRAMES);
  ASSERT_TRUE(top().flags & MSG_REVEALING);
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(top().text.reveal, textSkipLines(top().text.start, 3));
  EXPECT_FALSE(top().flags & MSG_REVEALING);
  EXPECT_EQ(msgSlotIndex, 0);
}

TEST_F(MsgSlots, CrossClosesOnlyWithItsBehaviourFlag) {
  msgBegin();
  msgWindowSetScriptText("hello");
  frames(MSG_OPEN_FRAMES + 1);
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(msgSlotIndex, 0);
  msgSlotSet(0, MSG_CROSS_CLOSES);
  frame(ZGL_PAD_CROSS);
  EXPECT_EQ(msgSlotIndex, -1);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_MESSAGE);
}

TEST_F(MsgSlots, TheStackHoldsFiveAndCompacts) {
  for (int i = 0; i < 6; ++i) msgWindowOpenNextTextSlot(&msgWindow);
  EXPECT_EQ(msgWindow.current, 4);
  for (int i = 0; i < MSG_SLOTS; ++i) EXPECT_EQ(msgWindow.slots[i].z, 0xFFFFFCD + 10 * i);
  EXPECT_EQ(msgWindow.slots[0].x, -5);
  EXPECT_EQ(msgWindow.slots[0].y, 300);
  EXPECT_EQ(msgWindow.slots[0].width, 520);
  // Slots 1 and 2 go; 3 and 4 move down and the top follows.
  char *const third = msgWindow.slots[3].text.start;
  msgWindowStartClosingSlot(&msgWindow, 1);
  msgWindowStartClosingSlot(&msgWindow, 2);
  for (int i = 0; i < 3 * MSG_OPEN_FRAMES; ++i) msgWindowRunSlots(&msgWindow);
  EXPECT_EQ(msgWindow.current, 2);
  EXPECT_EQ(msgWindow.slots[1].text.start, third);
  EXPECT_EQ(msgWindow.slots[3].flags, 0u);
  EXPECT_EQ(msgWindow.slots[4].flags, 0u);
  // Operations of another kind on the top do nothing.
  msgWindowSetCurrentText(&msgWindow, "a\nb");
  EXPECT_EQ(top().list.lines, nullptr);
  msgResetAll();
  msgWindowCloseCurrent(&msgWindow);
  msgWindowFeedCurrentText(&msgWindow, "x");
  EXPECT_EQ(msgWindowCurrentStatus(&msgWindow), 0);
}

TEST_F(MsgSlots, ASecondItemNoticeKeepsTheFrameAndRestartsTheTimer) {
  msgChoiceShowPair("Rope", 1);
  EXPECT_EQ(msgChoice.kind, MSG_KIND_ITEM);
  EXPECT_EQ(msgChoice.x, 10);
  EXPECT_EQ(msgChoice.y, 32);
  EXPECT_EQ(msgChoice.item.timer, 120);
  frames(MSG_OPEN_FRAMES + 50);
  ASSERT_TRUE(msgChoice.flags & MSG_SHOWN);
  EXPECT_EQ(msgChoice.item.timer, 120 - 50);  // counted once shown
  const s32 width = msgChoice.width;
  msgChoiceShowPair("Lantern", 2);
  EXPECT_EQ(msgChoice.item.timer, 120);
  EXPECT_EQ(msgChoice.x, 10);
  EXPECT_EQ(msgChoice.item.prevWidth, width);
  EXPECT_STREQ(msgChoice.item.prevText, "Rope");
  EXPECT_STREQ(msgChoice.item.text, "Lantern");
  EXPECT_TRUE(msgChoice.flags & MSG_ITEM_REPLACED);
  EXPECT_GT(msgChoice.width, width);
  frames(MSG_OPEN_FRAMES);
  EXPECT_FALSE(msgChoice.flags & MSG_ITEM_REPLACED);
  EXPECT_TRUE(msgChoice.flags & MSG_SHOWN);
  frames(120 - MSG_OPEN_FRAMES);
  EXPECT_TRUE(msgChoice.flags & MSG_CLOSING);
  frames(MSG_OPEN_FRAMES);
  EXPECT_EQ(msgChoice.flags, 0u);
}

// The number entry: the pad picks a digit (left goes up the places, both
// ends wrap) and rolls it without a carry; circle gives the value back.
class MsgEntry : public MsgSlots {
 protected:
  // One frame as a native polls the entry.
  static s32 poll_frame(u16 buttons = 0) {
    press(buttons);
    const s32 r = msgChoicePoll();
    msgUpdateTimed();
    msgQueueClose();
    msgFrameHooks(nullptr);
    release();
    return r;
  }
  static void settle() {
    for (int i = 0; i < 20 && (msgChoice.flags & (MSG_ENTRY_ROLLING | MSG_CURSOR_MOVING)); ++i) poll_frame();
  }
};

TEST_F(MsgEntry, ThePadPicksAndRollsDigitsWithoutACarry) {
  struct Case {
    s64 value;
    std::vector<u16> keys;
    s64 want;
  } cases[] = {
      {1299, {ZGL_PAD_LEFT, ZGL_PAD_UP}, 1209},
      {1299, {ZGL_PAD_RIGHT, ZGL_PAD_DOWN}, 299},  // right from the units wraps to the first place
      {299, {ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_DOWN}, 9299},
      {9, {ZGL_PAD_UP, ZGL_PAD_UP}, 1},
      {40, {ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_LEFT, ZGL_PAD_UP}, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    msgResetAll();
    msgBegin();
    msgChoiceOpen(c.value, 4);
    ASSERT_EQ(msgChoice.kind, MSG_KIND_ENTRY);
    for (int i = 0; i < MSG_OPEN_FRAMES; ++i) EXPECT_EQ(poll_frame(ZGL_PAD_CIRCLE), -1);  // opening
    ASSERT_TRUE(msgChoice.flags & MSG_SHOWN);
    for (u16 k : c.keys) {
      EXPECT_EQ(poll_frame(k), -1);
      settle();
    }
    EXPECT_EQ(msgChoice.entry.value, c.want);
    EXPECT_EQ(poll_frame(ZGL_PAD_CIRCLE), c.want);
    EXPECT_TRUE(msgChoice.flags & MSG_CLOSING);
    EXPECT_TRUE(msgWindow.slots[0].flags & MSG_CLOSING);
    EXPECT_FALSE(gameWork.flags & GAME_FLAG_MESSAGE);
    for (int i = 0; i < MSG_OPEN_FRAMES; ++i) EXPECT_EQ(poll_frame(ZGL_PAD_CIRCLE), -1);
    EXPECT_EQ(msgChoice.flags, 0u);
  }
}

TEST_F(MsgEntry, NothingIsTakenWhileADigitRollsOrTheCursorMoves) {
  msgChoiceOpen(1000, 4);
  for (int i = 0; i < MSG_OPEN_FRAMES; ++i) poll_frame();
  poll_frame(ZGL_PAD_UP);
  ASSERT_TRUE(msgChoice.flags & MSG_ENTRY_ROLLING);
  EXPECT_EQ(msgChoicePoll(), -1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(msgChoicePoll(), -1);  // not closed mid-roll
  press(ZGL_PAD_UP);
  EXPECT_EQ(msgChoicePoll(), -1);
  release();
  EXPECT_EQ(msgChoice.entry.value, 1001);
  settle();
  poll_frame(ZGL_PAD_LEFT);
  ASSERT_TRUE(msgChoice.flags & MSG_CURSOR_MOVING);
  press(ZGL_PAD_LEFT);
  msgChoicePoll();
  release();
  EXPECT_EQ(msgChoice.entry.phase, 2);
  settle();
  EXPECT_EQ(poll_frame(ZGL_PAD_CIRCLE), 1001);
}

// The digit count sizes and centres the box; counts outside 1-9 are left
// out; a choice slot still in use refuses the entry.
TEST_F(MsgEntry, DigitCountsAndABusySlot) {
  struct Case {
    s32 digits, kept, width;
  } cases[] = {{1, 1, 170}, {4, 4, 170}, {6, 6, 184}, {9, 9, 244}, {0, 4, 144}, {10, 4, 144}, {-3, 4, 144}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits);
    msgResetAll();
    msgChoiceOpen(7, c.digits);
    EXPECT_EQ(msgChoice.entry.digits, c.kept);
    EXPECT_EQ(msgChoice.width, c.width);
    if (c.digits == c.kept) {
      EXPECT_EQ(msgChoice.x, 256 - c.width / 2);
      EXPECT_EQ(msgChoice.y, 224 - 84 / 2);
    } else {
      EXPECT_EQ(msgChoice.x, 184);
    }
  }
  msgResetAll();
  msgChoiceShowPair("Rope", 1);
  msgChoiceOpen(5, 4);
  EXPECT_EQ(msgChoice.kind, MSG_KIND_ITEM);
  frames(MSG_OPEN_FRAMES);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(msgChoicePoll(), -1);  // a notice is no entry
  release();
  EXPECT_TRUE(msgChoice.flags & MSG_SHOWN);
}

TEST_F(MsgSlots, ThePanelClockCountsThirtyFramesASecond) {
  msgPanelOpen();
  EXPECT_EQ(msgPanel.kind, MSG_KIND_ENTRY);
  EXPECT_EQ(msgPanel.x, 337);
  EXPECT_EQ(msgPanel.y, 8);
  msgPanelSetTimecode(1, 1, 1, 15);
  EXPECT_EQ(msgPanel.entry.value, 108000 + 1800 + 30 + 15);
  s32 h, m, sec, hs;
  timecodeSplit(&msgPanel, &h, &m, &sec, &hs);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(sec, 1);
  EXPECT_EQ(hs, 49);  // 15 x 3.333, truncated
  // Its seconds field rolls within the minute.
  msgPanelSetTimecode(0, 59, 59, 29);
  frames(MSG_OPEN_FRAMES);
  msgChoiceStepValue(&msgPanel, 1);
  EXPECT_EQ(msgPanel.entry.value, 59 * 1800 + 0 * 30 + 29);
  msgPanelClear();
  EXPECT_TRUE(msgPanel.flags & MSG_CLOSING);
}

// The talk layer's text operations reach the top slot, or a given one,
// and only a text slot.
TEST_F(MsgSlots, TextWindowForwardersMoveTheRevealOfATextSlot) {
  msgBegin();
  msgWindowSetScriptText("one\ntwo\nthree\nfour\nfive");
  MessageSlot &t = top();
  const char *head = t.text.reveal;
  msgWindowScrollLines(&msgWindow, 1);
  EXPECT_EQ(t.text.reveal, textSkipLines(t.text.start, 2));
  msgWindowScrollLines(&msgWindow, 9);  // no further than the text
  EXPECT_EQ(*t.text.reveal, 0);
  msgWindowScrollLines(&msgWindow, -9);  // nor back into the style head
  EXPECT_EQ(t.text.reveal, head);
  msgWindowSeekToWindowEnd(&msgWindow);
  EXPECT_EQ(t.text.reveal, textSkipLines(t.text.start, 3));
  msgWindowSeekToLimit(&msgWindow);
  EXPECT_EQ(t.text.reveal, t.text.start + strlen(t.text.start));
  t.text.reveal = head;
  msgWindowSetSetting(&msgWindow, 1);
  EXPECT_EQ(t.text.hold, 1);
  EXPECT_EQ(interpAdvanceCursor(&t), 0);
  EXPECT_EQ(t.text.reveal, head);  // held
  msgWindowStartScan(&msgWindow);
  EXPECT_TRUE(t.flags & MSG_REVEALING);

  // On a given slot below a list; the list itself is left alone.
  msgWindowOpenText("a\nb");
  MessageSlot &list = top();
  const MessageSlot before = list;
  msgWindowSeekToLimit(&msgWindow);
  msgWindowScrollLines(&msgWindow, 1);
  msgWindowStartScan(&msgWindow);
  msgWindowSetSetting(&msgWindow, 7);
  EXPECT_EQ(memcmp(&before, &list, sizeof list), 0);
  MessageSlot &below = msgWindow.slots[0];
  below.text.reveal = head;
  below.flags &= ~MSG_REVEALING;
  msgEntryScrollLines(&below, 2);
  EXPECT_EQ(below.text.reveal, textSkipLines(below.text.start, 3));
  msgEntrySeekToLimit(&below);
  EXPECT_EQ(*below.text.reveal, 0);
  msgEntrySetTalkScanFlag(&below);
  EXPECT_TRUE(below.flags & MSG_REVEALING);
}

TEST_F(MsgSlots, TheLastSlotOfAKindClosesAndTheWindowEmpties) {
  msgWindowOpenNextTextSlot(&msgWindow);
  msgWindowOpenNextSlot(&msgWindow);
  msgWindowOpenNextTextSlot(&msgWindow);
  msgWindowOpenNextSlot(&msgWindow);
  EXPECT_EQ(msgWindowGetFirstWord(&msgWindow), 3);
  msgWindowCloseLastListSlot(&msgWindow);
  msgWindowRewindLastTextSlot(&msgWindow);
  EXPECT_TRUE(msgWindow.slots[3].flags & MSG_CLOSING);
  EXPECT_TRUE(msgWindow.slots[2].flags & MSG_CLOSING);
  EXPECT_FALSE(msgWindow.slots[1].flags & MSG_CLOSING);
  EXPECT_FALSE(msgWindow.slots[0].flags & MSG_CLOSING);
  msgWindowCloseAll(&msgWindow);
  EXPECT_EQ(msgWindowAllInactive(&msgWindow), 0);
  for (int i = 0; i < MSG_OPEN_FRAMES; ++i) msgWindowRunSlots(&msgWindow);
  EXPECT_EQ(msgWindowAllInactive(&msgWindow), 1);
  EXPECT_EQ(msgWindowGetFirstWord(&msgWindow), -1);
  // Centring places the top slot by its kind.
  msgWindowOpenText("a\nb\nc");
  msgWindowCenter(&msgWindow);
  EXPECT_EQ(top().x, 256 - top().width / 2);
  EXPECT_EQ(top().y, 224 - top().height / 2);
  EXPECT_EQ(top().list.visibleRows, 3);
}

class MsgRepay : public MsgSlots {
 protected:
  void open(std::initializer_list<std::pair<s32, s32>> items, s32 shown, s32 target) {
    for (s32 i = 0; i < MSG_ITEMS; ++i) msgSetItemCount(i, 0);  // the tables outlive a reset
    for (auto [i, count] : items) msgSetItemCount(i, count), msgSetItemCost(i, 250), msgSetItemName(i, "Gear");
    msgBalanceSet(shown);
    msgResetBalances();
    msgTargetBalance = target;
    msgWindowBindTables();
  }
};

TEST_F(MsgRepay, TheShownBalanceRunsDownOrJumps) {
  struct Case {
    bool circle;
    int frames;
  } cases[] = {{false, 5}, {true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.circle);
    msgResetAll();
    open({{3, 2}}, 1000, 500);
    int n = 0;
    while (msgShownBalance > 500 && n < 20) {
      press(c.circle ? ZGL_PAD_CIRCLE : 0);
      EXPECT_EQ(msgSaleUpdate(), -1);
      ++n;
      if (!c.circle) {
        EXPECT_EQ(msgShownBalance, 1000 - 100 * n);
      }
    }
    EXPECT_EQ(n, c.frames);
    EXPECT_EQ(msgShownBalance, 500);
    EXPECT_EQ(msgItemCount[3], 2);  // the jump takes no item
  }
}

TEST_F(MsgRepay, CircleRepaysTheSelectedItem) {
  open({{3, 2}, {7, 1}}, 1000, 1000);
  EXPECT_EQ(top().height, 254);
  frames(MSG_OPEN_FRAMES);
  EXPECT_EQ(top().list.selected, 3);  // the first filled entry
  press(ZGL_PAD_CIRCLE);
  msgSaleUpdate();
  EXPECT_EQ(msgItemCount[3], 1);
  EXPECT_EQ(msgTargetBalance, 750);
  release();
  msgWindowMoveSelection(&msgWindow, 1);
  EXPECT_EQ(top().list.selected, 7);
  EXPECT_EQ(top().list.cursorTarget, 30);
  msgWindowMoveSelection(&msgWindow, 1);  // moving: not taken
  settle();
  msgWindowMoveSelection(&msgWindow, 1);
  EXPECT_EQ(top().list.selected, 3);  // wraps past the empty entries
}

// Each repaid item leaves the party's stock of the list's category; the
// count's run-down and an empty entry take nothing.
TEST_F(MsgRepay, RepayingTakesTheItemFromItsCategory) {
  static std::vector<std::pair<s32, s32>> taken;
  msgRepayTakeItem = [](s32 category, s32 index) { taken.emplace_back(category, index); };
  struct Case {
    s32 mode, category;
  } cases[] = {{0, 1}, {1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    taken.clear();
    msgResetAll();
    msgSetMode(c.mode);
    open({{5, 1}, {9, 3}}, 2000, 2000);
    frames(MSG_OPEN_FRAMES);
    press(ZGL_PAD_CIRCLE);
    msgSaleUpdate();  // entry 5, its last one
    release();
    frames(2);        // the empty entry gives way to the next filled one
    EXPECT_EQ(top().list.selected, 9);
    // While the shown balance runs down, circle only makes it jump.
    press(ZGL_PAD_CIRCLE);
    msgSaleUpdate();
    EXPECT_EQ(msgShownBalance, 1750);
    msgSaleUpdate();
    msgSaleUpdate();
    release();
    EXPECT_EQ(msgItemCount[5], 0);
    EXPECT_EQ(msgItemCount[9], 2);
    const std::vector<std::pair<s32, s32>> want = {{c.category, 5}, {c.category, 9}};
    EXPECT_EQ(taken, want);
    EXPECT_EQ(msgShownBalance, 1500);
  }
  msgRepayTakeItem = nullptr;
  msgSetMode(0);
}

TEST_F(MsgRepay, WithNothingToRepayTheEmptyLayoutStoresTheShownBalance) {
  open({}, 4200, 4200);
  EXPECT_EQ(top().height, 165);
  EXPECT_EQ(top().y, 121);
  frames(MSG_OPEN_FRAMES);
  EXPECT_EQ(top().x, 64);
  EXPECT_EQ(top().width, 384);
  msgBalanceSet(1);  // what closing stores is the shown balance
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(msgSaleUpdate(), -1);
  release();
  s32 result = -1;
  for (int i = 0; i < 20 && result < 0; ++i) {
    msgQueueClose();
    msgFrameHooks(nullptr);
    result = msgSaleUpdate();
  }
  EXPECT_EQ(result, 4200);
  EXPECT_EQ(msgBalance, 4200);
}

TEST_F(MsgSlots, TheQueueRunsOnceAFrameThroughTheRenderHook) {
  msgBegin();
  msgQueueClose();
  EXPECT_EQ(msgSlotQueueCount, 2);
  EXPECT_EQ(msgPendingWindow, &msgWindow);
  msgFrameHooks(nullptr);
  EXPECT_EQ(msgFrameHooks, nullptr);
  EXPECT_EQ(msgSlotQueueCount, 0);
  EXPECT_EQ(msgPendingWindow, nullptr);
  EXPECT_EQ(top().counter, 1);
  for (int i = 0; i < 7; ++i) msgQueueSlot(&msgChoice);
  EXPECT_EQ(msgSlotQueueCount, MSG_SLOTS);
}

// Drawn at the frame's end through the render hook, DMA, VIF1 and the
// software GS: a text slot shows its frame and, once revealed, its text,
// as the frame and the text drawn directly show them.
class MsgLive : public MsgSlots {
 protected:
  static constexpr u32 CLEAR = 0x604020;
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ui_rig::live_start(CLEAR);
    MsgSlots::SetUp();
  }
  static std::vector<u32> field_frame() {
    msgUpdateTimed();
    msgQueueClose();
    return ui_rig::live_frame();
  }
  // The frame's colour: right of the short text, in its first row.
  static u32 frame_colour(const std::vector<u32> &pic, const MessageSlot &s) {
    return pic[(size_t)(s.y + 40) * 512 + (size_t)(s.x + s.width - 48)];
  }
  // Pixels of the slot's text area that are neither the clear colour nor
  // the frame's.
  static size_t text_pixels(const std::vector<u32> &pic, const MessageSlot &s) {
    const u32 frame = frame_colour(pic, s);
    size_t n = 0;
    for (s32 y = 320; y < 400; ++y)
      for (s32 x = 20; x < 500; ++x) {
        const u32 c = pic[(size_t)y * 512 + (size_t)x];
        n += c != CLEAR && c != frame;
      }
    return n;
  }
};

TEST_F(MsgLive, ATextSlotShowsItsFrameAndItsRevealedText) {
  setenv("ZORV_PC_TEXT_SPEED", "1", 1);
  msgTextResetSpeedForTests();
  msgBegin();
  msgWindowSetScriptText("HELLO THERE");
  std::vector<u32> pic;
  for (int i = 0; i < MSG_OPEN_FRAMES + 1; ++i) pic = field_frame();
  const size_t early = text_pixels(pic, top());  // two units revealed
  for (int i = 0; i < 8; ++i) pic = field_frame();
  unsetenv("ZORV_PC_TEXT_SPEED");
  msgTextResetSpeedForTests();
  ASSERT_FALSE(top().flags & MSG_REVEALING);
  const MessageSlot slot = top();
  EXPECT_NE(frame_colour(pic, slot), CLEAR);  // the frame
  EXPECT_EQ(pic[200 * 512 + 256], CLEAR);     // nothing above it
  EXPECT_GT(early, 0u);
  EXPECT_GT(text_pixels(pic, slot), early);

  // The reference: the same text placed shown and wholly revealed at once.
  msgResetAll();
  ui_rig::live_frame();
  msgBegin();
  msgWindowSetScriptText("HELLO THERE");
  top().counter = MSG_OPEN_FRAMES;
  top().flags = MSG_IN_USE | MSG_SHOWN;
  top().text.reveal = top().text.start + strlen(top().text.start);
  const std::vector<u32> want = field_frame();
  const zt::FrameDiff d = zt::frame_compare(want, pic, 512, 448, 0);
  EXPECT_TRUE(d.within()) << zt::frame_report(d);
  EXPECT_EQ(slot.y, top().y);
}

}  // namespace
