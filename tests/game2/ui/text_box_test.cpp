// The cursor-buffer stack: nested entries, the current one after a close,
// the full stack, the copied texts and the message flag.
#include "game2/ui/text_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/ui/ui_rig.h"
#include "support/capture.h"

namespace {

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
  static void frames(int n) {
    for (int f = 0; f < n; ++f) {
      zgl_font_reset_for_tests();
      textSystemUpdate();
    }
  }
};

TEST_F(CursorBufferStack, ThreeNestedEntriesAndAFullStack) {
  EXPECT_EQ(cursorBufferGetCurrent(), nullptr);
  for (s32 i = 1; i <= 3; ++i) {
    EXPECT_EQ(cursorBufferPush("A"), 1);
    EXPECT_EQ(cursorBufferIndex, i);
    EXPECT_EQ(cursorBufferCount, i);
    EXPECT_EQ(cursorBufferGetCurrent(), &cursorBufferPool[i]);
    EXPECT_TRUE(cursorBufferPool[i].flags & CURSOR_ENTRY_ACTIVE);
    EXPECT_EQ(cursorBufferPool[i].panel.depth, 0xFFFFF0u + 2 * (u32)i);
  }
  EXPECT_FALSE(cursorBufferPool[0].flags & CURSOR_ENTRY_ACTIVE);
  EXPECT_EQ(cursorBufferPush("B"), 0);
  EXPECT_EQ(cursorBufferCount, 3);
  EXPECT_EQ(cursorBufferIndex, 3);
  EXPECT_STREQ(cursorBufferPool[3].layout.text, "A");
}

TEST_F(CursorBufferStack, ClosingTheTopMakesTheOneBelowCurrent) {
  gameWork.flags |= GAME_FLAG_MESSAGE;
  ASSERT_EQ(cursorBufferPush("one"), 1);
  ASSERT_EQ(cursorBufferPush("two"), 1);
  ASSERT_EQ(cursorBufferPush("three"), 1);
  frames(40);
  cursorBufferStartCloseCurrent();
  for (int f = 0; f < 100 && cursorBufferIndex == 3; ++f) frames(1);
  EXPECT_EQ(cursorBufferIndex, 2);
  EXPECT_EQ(cursorBufferCount, 2);
  EXPECT_EQ(cursorBufferGetCurrent(), &cursorBufferPool[2]);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_MESSAGE) << "two still take the input";
  // Then the others: the last one gone clears the message flag.
  for (int k = 0; k < 2; ++k) {
    cursorBufferStartCloseCurrent();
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
  for (int k = 0; k < 6; ++k) {
    const std::string text = "notice " + std::to_string(k);
    cursorBufferDeactivateCurrent();
    ASSERT_EQ(cursorBufferPush(text.c_str()), 1) << k;
    EXPECT_EQ(cursorBufferCount, 1);
    EXPECT_STREQ(cursorBufferGetCurrent()->layout.text, text.c_str());
  }
}

TEST_F(CursorBufferStack, KeepsACopyCutAtAWholeCharacter) {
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
  std::memcpy(local, "gone!", 6);
  EXPECT_STREQ(cursorBufferGetCurrent()->layout.text, "short");
}

}  // namespace
