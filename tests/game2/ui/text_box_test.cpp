// The cursor-buffer stack: nested entries, the current one after a close,
// the full stack, the copied texts and the message flag. The text-box pool:
// lines and sizes, the pending box opened, the highlight moved and pulsing,
// confirming a choice, the panel stack's bounds and bad indexes.
#include "game2/ui/text_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"

namespace {

// Starts and ends every test with textSystemInit, because the pools and gameWork are globals that
// would carry open entries or flags into the next test. Time passes only through frames(), so a
// test decides exactly how many steps a panel gets for opening or closing.
class CursorBufferStack : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    zgl_font_reset_for_tests();
    PadData[0].pressed = 0;
    textSystemInit();
  }
  void TearDown() override {
    textSystemInit();
    gameWork.flags = 0;
    UiDisc::TearDown();
  }
  // Empties the font's print queue before each step, so text queued in one frame does not pile up
  // over the hundreds of frames some tests run.
  static void frames(int n) {
    for (int f = 0; f < n; ++f) {
      zgl_font_reset_for_tests();
      textSystemUpdate();
    }
  }
};

// Entries are handed out from index 1 up to 3 and entry 0 stays inactive, so both the index and
// the count equal the number of pushes. The fourth push returns 0 and must leave count, index and
// the top text as they were.
TEST_F(CursorBufferStack, ThreeNestedEntriesAndAFullStack) {
  EXPECT_EQ(cursorBufferGetCurrent(), nullptr);
  for (s32 i = 1; i <= 3; ++i) {
    EXPECT_EQ(cursorBufferPush("A"), 1);
    EXPECT_EQ(cursorBufferIndex, i);
    EXPECT_EQ(cursorBufferCount, i);
    EXPECT_EQ(cursorBufferGetCurrent(), &cursorBufferPool[i]);
    EXPECT_TRUE(cursorBufferPool[i].flags & CURSOR_ENTRY_ACTIVE);
    // Nested entries lie two depth steps apart: 0xFFFFF2, 0xFFFFF4 and 0xFFFFF6 for entries 1, 2
    // and 3.
    EXPECT_EQ(cursorBufferPool[i].panel.depth, 0xFFFFF0u + 2 * (u32)i);
  }
  EXPECT_FALSE(cursorBufferPool[0].flags & CURSOR_ENTRY_ACTIVE);
  EXPECT_EQ(cursorBufferPush("B"), 0);
  EXPECT_EQ(cursorBufferCount, 3);
  EXPECT_EQ(cursorBufferIndex, 3);
  EXPECT_STREQ(cursorBufferPool[3].layout.text, "A");
}

// A close only starts here and finishes some frames later. The index and count are therefore read
// after stepping frames, not right after cursorBufferStartCloseCurrent.
TEST_F(CursorBufferStack, ClosingTheTopMakesTheOneBelowCurrent) {
  // Set by hand, so the test can tell a flag that survives the first close from one that goes with
  // the last entry.
  gameWork.flags |= GAME_FLAG_MESSAGE;
  ASSERT_EQ(cursorBufferPush("one"), 1);
  ASSERT_EQ(cursorBufferPush("two"), 1);
  ASSERT_EQ(cursorBufferPush("three"), 1);
  frames(40);
  cursorBufferStartCloseCurrent();
  // Steps until entry 3 has gone. The limit of 100 turns a close that never ends into a failed
  // check below instead of a hang.
  for (int f = 0; f < 100 && cursorBufferIndex == 3; ++f) frames(1);
  EXPECT_EQ(cursorBufferIndex, 2);
  EXPECT_EQ(cursorBufferCount, 2);
  EXPECT_EQ(cursorBufferGetCurrent(), &cursorBufferPool[2]);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_MESSAGE) << "two still take the input";
  // Then the others: the last one gone clears the message flag.
  for (int k = 0; k < 2; ++k) {
    cursorBufferStartCloseCurrent();
    // Read before any frame runs, so the loop stops at the first step in which the closing entry
    // gives way, and the next round closes the one below it.
    const s32 was = cursorBufferIndex;
    for (int f = 0; f < 100 && cursorBufferIndex == was; ++f) frames(1);
  }
  EXPECT_EQ(cursorBufferCount, 0);
  EXPECT_EQ(cursorBufferGetCurrent(), nullptr);
  EXPECT_FALSE(gameWork.flags & GAME_FLAG_MESSAGE);
  // Nothing open: the current-entry operations do nothing.
  cursorBufferSetFlags(CURSOR_ENTRY_AUTO);
  cursorBufferStartCloseCurrent();
  cursorBufferDeactivateCurrent();
  // Walks the whole pool, entry 0 included, so a flag set while nothing is open would be found
  // wherever it landed.
  for (const CursorBufferEntry &e : cursorBufferPool) EXPECT_EQ(e.flags, 0u);
}

TEST_F(CursorBufferStack, FlagsActOnTheCurrentEntryOnly) {
  ASSERT_EQ(cursorBufferPush("one"), 1);
  ASSERT_EQ(cursorBufferPush("two"), 1);
  cursorBufferSetFlags(CURSOR_ENTRY_AUTO);
  EXPECT_TRUE(cursorBufferPool[2].flags & CURSOR_ENTRY_AUTO);
  EXPECT_FALSE(cursorBufferPool[1].flags & CURSOR_ENTRY_AUTO);
  cursorBufferClearFlags(CURSOR_ENTRY_AUTO);
  EXPECT_FALSE(cursorBufferPool[2].flags & CURSOR_ENTRY_AUTO);
  EXPECT_EQ(cursorBufferHasCurrent(), 1);
}

// A notice replaced by the next one again and again never fills the stack.
TEST_F(CursorBufferStack, ReplacedNoticesDoNotFillTheStack) {
  // Six rounds are twice what the stack holds. No frame runs between them, so deactivating has to
  // give the entry back at once; otherwise the fourth push would return 0. The first round also
  // deactivates with nothing open.
  for (int k = 0; k < 6; ++k) {
    const std::string text = "notice " + std::to_string(k);
    cursorBufferDeactivateCurrent();
    ASSERT_EQ(cursorBufferPush(text.c_str()), 1) << k;
    EXPECT_EQ(cursorBufferCount, 1);
    EXPECT_STREQ(cursorBufferGetCurrent()->layout.text, text.c_str());
  }
}

TEST_F(CursorBufferStack, KeepsACopyCutAtAWholeCharacter) {
  // The warning names 511 bytes, the buffer size less its terminator. This text is 519 bytes long,
  // so it must be cut. The two-byte character fills offsets 510 and 511, and a plain cut after 511
  // bytes would keep its lead byte alone. The kept length is therefore 510.
  char text[CURSOR_BUFFER_TEXT_BYTES + 8];
  std::memset(text, 'a', sizeof text);
  text[CURSOR_BUFFER_TEXT_BYTES - 2] = '\xA4';  // a two-byte character over the last byte
  text[CURSOR_BUFFER_TEXT_BYTES - 1] = '\xA2';
  text[sizeof text - 1] = 0;
  zt::StderrCapture cap;
  ASSERT_EQ(cursorBufferPush(text), 1);
  const char *kept = cursorBufferGetCurrent()->layout.text;
  EXPECT_NE(kept, text);
  EXPECT_EQ(std::strlen(kept), (size_t)CURSOR_BUFFER_TEXT_BYTES - 2);
  EXPECT_EQ(zt::times_said(cap.take(), "text_box: a cursor-buffer text longer than 511 bytes is cut"), 1u);
  // The caller's buffer may go away: the entry shows what it was handed.
  char local[8] = "short";
  cursorBufferDeactivateCurrent();
  ASSERT_EQ(cursorBufferPush(local), 1);
  // Six bytes replace the five letters and the terminator, so an entry holding only the caller's
  // pointer would now show the new word.
  std::memcpy(local, "gone!", 6);
  EXPECT_STREQ(cursorBufferGetCurrent()->layout.text, "short");
}

// The pool rides on the same step and start as the cursor buffers.
class TextBoxPool : public CursorBufferStack {
 protected:
  // The base start clears only pressed. A repeat left set here would move the highlight in the
  // next test.
  void TearDown() override {
    PadData[0].pressed = PadData[0].repeat = 0;
    CursorBufferStack::TearDown();
  }
  // Until box 0's first panel has settled and its text is all shown.
  static void settle() {
    // Both conditions are needed, because a panel can be idle while its text is still being
    // revealed.
    for (int f = 0; f < 400; ++f) {
      const FontTextBlock &p = textBoxPool[0].stack.panels[0];
      if (p.panel.state == UI_PANEL_IDLE && (p.layout.flags & FONT_LAYOUT_END)) return;
      frames(1);
    }
    // FAIL returns from this helper only. The calling test carries on, already marked as failed.
    FAIL() << "box 0 never settled";
  }
  // Takes box 0 through the whole opening order: text, queue, pending, shown. A queue call without
  // a text leaves nothing pending, so the text has to come first. Line breaks in these texts are a
  // backslash and the letter n, two characters, not a line feed.
  static void open(const char *text) {
    ASSERT_EQ(textBoxSetText(0, text), 1);
    textBoxQueue(0);
    ASSERT_EQ(textBoxPending, 0);
    ASSERT_EQ(textBoxShowPending(), 1);
  }
};

TEST_F(TextBoxPool, LinesAndWidths) {
  // Each letter here is 10 pixels wide and the widest line counts: "ab", "longer" and "c" measure
  // 20, 60 and 10, giving 60. Null and empty texts still count as one line, of width 0.
  struct Case {
    const char *text;
    s32 lines, width;
  } cases[] = {
      {"abc\\ndef", 2, 30}, {"a", 1, 10},           {"", 1, 0},
      {nullptr, 1, 0},      {"ab\\nlonger\\nc", 3, 60}, {"\\n", 2, 0},
      {"a\\", 1, 20},  // a backslash at the end is a letter
  };
  for (const Case &c : cases) {
    EXPECT_EQ(textBoxCountLines(c.text), c.lines) << (c.text ? c.text : "null");
    EXPECT_EQ(textBoxMaxLineWidth(c.text), c.width) << (c.text ? c.text : "null");
  }
  // Three lines of 24 pixels each.
  EXPECT_EQ(textBoxLinesHeight(3), 72);
}

TEST_F(TextBoxPool, ThePendingBoxOpensSizedToItsLines) {
  EXPECT_EQ(textBoxShowPending(), 0) << "none pending";
  open("abc\\ndef");
  const TextBox &b = textBoxPool[0];
  EXPECT_EQ(textBoxPending, -1);
  EXPECT_EQ(b.lineCount, 2);
  EXPECT_EQ(b.stack.top, 0);
  EXPECT_TRUE(b.stack.flags & TEXT_STACK_CHOICE);
  const UiPanelObject &p = b.stack.panels[0].panel;
  // The target size comes from the text: three letters of 10 pixels across, two lines of 24 down.
  EXPECT_EQ(p.size.targetX, 30);
  EXPECT_EQ(p.size.targetY, 48);
  EXPECT_EQ(p.pos.targetX, 30);
  EXPECT_EQ(p.pos.targetY, 200);
  EXPECT_EQ(textBoxHasSelection(0), 1);
  EXPECT_EQ(textBoxHasSelection(1), 0);
  EXPECT_EQ(textBoxAnyActive(), 1);
  // An open box is not queued again.
  textBoxQueue(0);
  EXPECT_EQ(textBoxPending, -1);
  // A box without a text is not queued.
  textBoxQueue(2);
  EXPECT_EQ(textBoxPending, -1);
}

TEST_F(TextBoxPool, UpAndDownWrapAroundTheLines) {
  open("abc\\ndef\\nghi");
  // While the panel opens the highlight stays.
  PadData[0].repeat = ZGL_PAD_UP;
  textBoxUpdateInput();
  EXPECT_EQ(textBoxPool[0].selection, 0);
  PadData[0].repeat = 0;
  settle();
  struct Step {
    u16 pad;
    s32 selection;
  } steps[] = {{ZGL_PAD_UP, 2}, {ZGL_PAD_UP, 1}, {ZGL_PAD_DOWN, 2}, {ZGL_PAD_DOWN, 0}, {0, 0}, {ZGL_PAD_UP | ZGL_PAD_DOWN, 0}};
  for (const Step &s : steps) {
    PadData[0].repeat = s.pad;
    textBoxUpdateInput();
    EXPECT_EQ(textBoxPool[0].selection, s.selection) << s.pad;
  }
}

// The alpha moves by 2 on every input update, even with no box open. From 80 it takes 24 updates
// down to 32 and 24 back up, and two more reach 76, which makes the 50 values. Neither end is held
// for a second update.
TEST_F(TextBoxPool, TheHighlightPulsesBetween32And80) {
  EXPECT_EQ(textHighlightAlpha, 80);
  std::vector<s32> seen;
  for (int f = 0; f < 50; ++f) {
    textBoxUpdateInput();
    seen.push_back(textHighlightAlpha);
  }
  std::vector<s32> want;
  for (s32 a = 78; a >= 32; a -= 2) want.push_back(a);
  for (s32 a = 34; a <= 80; a += 2) want.push_back(a);
  want.push_back(78);
  want.push_back(76);
  ASSERT_EQ(seen.size(), want.size());
  EXPECT_EQ(seen, want);
}

// Confirming returns the highlighted line counted from 0, so "no" gives 1, and -1 means nothing
// was chosen. It also starts closing the cursor-buffer entry that asked the question. The
// direction is read from repeat and the button from pressed, which is why moving the highlight
// does not confirm.
TEST_F(TextBoxPool, ConfirmGivesTheChosenLineAndClosesTheBox) {
  ASSERT_EQ(cursorBufferPush("which?"), 1);
  open("yes\\nno");
  EXPECT_EQ(textBoxConfirmSelection(0), -1) << "no press";
  settle();
  PadData[0].repeat = ZGL_PAD_DOWN;
  textBoxUpdateInput();
  PadData[0].repeat = 0;
  EXPECT_EQ(textBoxConfirmSelection(0), -1) << "still no press";
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  EXPECT_EQ(textBoxConfirmSelection(1), -1) << "box 1 is not open";
  EXPECT_EQ(textBoxConfirmSelection(0), 1);
  EXPECT_EQ(textBoxPool[0].stack.panels[0].panel.state, UI_PANEL_CLOSING);
  EXPECT_EQ(cursorBufferPool[1].panel.state, UI_PANEL_CLOSING);
  PadData[0].pressed = 0;
  // The panel only starts closing on the confirm. The box counts as active until the close has
  // run, and then its stack top falls to -1.
  for (int f = 0; f < 200 && textBoxAnyActive(); ++f) frames(1);
  EXPECT_EQ(textBoxAnyActive(), 0);
  EXPECT_EQ(textBoxPool[0].stack.top, -1);
}

// Confirm while the text is still coming shows the rest at once.
TEST_F(TextBoxPool, ConfirmWhileRevealingShowsTheRest) {
  open("a long enough line of text\\nand another one after it");
  FontTextBlock &p = textBoxPool[0].stack.panels[0];
  // Waits for the panel alone. settle() would also wait for the last letter, leaving nothing to
  // reveal.
  for (int f = 0; f < 200 && p.panel.state != UI_PANEL_IDLE; ++f) frames(1);
  ASSERT_FALSE(p.layout.flags & FONT_LAYOUT_END);
  EXPECT_EQ(p.layout.charsPerStep, 1);
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  frames(1);
  PadData[0].pressed = 0;
  // The press raises the rate from 1 to 100 characters a step. The text is shorter than 100
  // characters, so one step is enough to finish it.
  EXPECT_EQ(p.layout.charsPerStep, 100);
  frames(2);
  EXPECT_TRUE(p.layout.flags & FONT_LAYOUT_END);
}

// Five pushes leave top at 3 with "3" still in the last panel, so the fifth is dropped rather than
// replacing one. Six pops on four panels end at -1, the empty value, and go no lower.
TEST_F(TextBoxPool, ThePanelStackHoldsFour) {
  TextPanelStack s;
  textBoxStackInit(&s);
  EXPECT_EQ(s.visibleRows, 3);
  EXPECT_EQ(s.pendingScroll, -1);
  for (s32 i = 0; i < TEXT_STACK_PANELS; ++i) EXPECT_EQ(s.panels[i].panel.depth, 0xFFFFF0u + (u32)i);
  textBoxSetTopPoint(&s, 5, 6);  // empty: nothing to place
  EXPECT_EQ(s.panels[0].panel.pos.x, 16);
  const char *texts[] = {"0", "1", "2", "3", "4"};
  for (const char *t : texts) textBoxPush(&s, t);
  EXPECT_EQ(s.top, 3);
  EXPECT_STREQ(s.panels[3].layout.text, "3");
  textBoxSetTopPoint(&s, 5, 6);
  // Placing sets x directly, while y is given as a target. Only the top panel is checked.
  EXPECT_EQ(s.panels[3].panel.pos.x, 5);
  EXPECT_EQ(s.panels[3].panel.pos.targetY, 6);
  for (int k = 0; k < 6; ++k) textBoxPop(&s);
  EXPECT_EQ(s.top, -1);
  // A null stack is ignored.
  textBoxStackInit(nullptr);
  textBoxPush(nullptr, "x");
  textBoxUpdate(nullptr);
}

TEST_F(TextBoxPool, BadIndexesChangeNothing) {
  open("abc\\ndef");
  // A byte copy of the whole pool shows a write to any box, not just to the fields a test would
  // think of.
  std::vector<u8> before((const u8 *)textBoxPool, (const u8 *)textBoxPool + sizeof textBoxPool);
  for (s32 i : {8, -1, 100, -100}) {
    EXPECT_EQ(textBoxSetText(i, "x"), 0) << i;
    textBoxQueue(i);
    EXPECT_EQ(textBoxPending, -1) << i;
    EXPECT_EQ(textBoxHasSelection(i), 0) << i;
    // The button is down so that the -1 below comes from the index and not from a missing press.
    PadData[0].pressed = ZGL_PAD_CIRCLE;
    EXPECT_EQ(textBoxConfirmSelection(i), -1) << i;
    PadData[0].pressed = 0;
    textBoxCloseWindow(i);
    textBoxResetAt(i);
  }
  std::vector<u8> after((const u8 *)textBoxPool, (const u8 *)textBoxPool + sizeof textBoxPool);
  EXPECT_TRUE(before == after);
  // The real index does close it.
  textBoxCloseWindow(0);
  EXPECT_EQ(textBoxPool[0].stack.panels[0].panel.state, UI_PANEL_CLOSING);
}

TEST_F(TextBoxPool, KeepsACopyOfItsText) {
  char local[16] = "one\\ntwo";
  ASSERT_EQ(textBoxSetText(3, local), 1);
  std::memcpy(local, "gone", 5);
  EXPECT_STREQ(textBoxPool[3].text, "one\\ntwo");
}

}  // namespace
