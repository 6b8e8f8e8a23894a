// The debug test screens: each leaves on SELECT held with START newly
// pressed and at once when that is down on entry; the pad test's counters,
// vibration bytes and toggle; the resource view's rows of the arena's
// blocks; the text list view's lines and steps; the list files read within
// their bounds; the kanji check's list.
#include "game2/devtools/test_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/resource.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

struct Step {
  u16 held, pressed, repeat;
};
std::vector<Step> steps;
size_t at;
int frames;

void apply() {
  Step s = at < steps.size() ? steps[at] : Step{ZGL_PAD_SELECT | ZGL_PAD_START, ZGL_PAD_START, 0};
  PadData[0].buttons = s.held, PadData[0].pressed = s.pressed, PadData[0].repeat = s.repeat;
}
s32 frame_end() {
  ++frames;
  ++at;
  apply();
  return 0;
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    dev_exit_chord_bind({&PadData[0].buttons, &PadData[0].pressed, nullptr});
    dev_frame_for_tests(frame_end);
  }
  void TearDown() override { dev_frame_for_tests(nullptr); }
  static void play(std::vector<Step> s) {
    steps = std::move(s);
    at = 0;
    frames = 0;
    apply();
  }
};

TEST_F(Screens, EachLeavesOnTheChordAndAtOnceWhenItIsDownOnEntry) {
  const struct {
    const char *name;
    void (*screen)(void);
  } screens[] = {{"FontTest", FontTest}, {"PadTest", PadTest}, {"CdSlotTest", CdSlotTest},
                 {"KanjiCheckTest", KanjiCheckTest}};
  zt::StderrCapture quiet;
  for (const auto &s : screens) {
    SCOPED_TRACE(s.name);
    play({{0, 0, 0}, {0, 0, 0}});
    s.screen();
    EXPECT_EQ(frames, 2) << "two frames, then the chord";
    play({{ZGL_PAD_SELECT | ZGL_PAD_START, 0, 0}});
    s.screen();
    EXPECT_EQ(frames, 0) << "both held on entry";
    play({{ZGL_PAD_SELECT, 0, 0}, {ZGL_PAD_START, ZGL_PAD_START, 0}});
    s.screen();
    EXPECT_EQ(frames, 2) << "START without SELECT held is no way out";
  }
}

TEST_F(Screens, ThePadTestCountsRepeatsAndWritesTheVibrationBytes) {
  PadData[0].actuator[0] = PadData[0].actuator[1] = 0;
  PadData[0].vibrationOff = 0;
  play({{0, 0, ZGL_PAD_RIGHT}, {0, 0, ZGL_PAD_RIGHT}, {0, 0, ZGL_PAD_LEFT | ZGL_PAD_UP}, {ZGL_PAD_CIRCLE, 0, 0},
        {0, ZGL_PAD_CROSS, 0}});
  const PadTestView before = pad_test_view();
  PadTest();
  const PadTestView v = pad_test_view();
  EXPECT_EQ(v.rl - before.rl, 1);
  EXPECT_EQ(v.du - before.du, -1);
  EXPECT_EQ(PadData[0].actuator[0], (u8)v.rl) << "CIRCLE held";
  EXPECT_EQ(PadData[0].actuator[1], (u8)v.du);
  EXPECT_EQ(v.toggle, before.toggle ^ 1);
  EXPECT_EQ(PadData[0].vibrationOff, (u8)v.toggle);
}

TEST_F(Screens, TheResourceViewListsTheArenasBlocks) {
  zt::StderrCapture quiet;
  GameResourceInit(0x1000000, 0x1000000);
  const u32 named = GameResBufferAllocOwned(GAME_RES_OWNER_ANON | 0x100, 0x800);
  ASSERT_NE(named, 0u);
  strcpy((char *)(uintptr_t)named, "scene notes");
  const u32 two = GameResBufferAlloc(0x1000);
  ASSERT_NE(two, 0u);
  char rows[CD_SLOT_ROWS][CD_SLOT_ROW_BYTES];
  const s32 n = cd_slot_table_rows(rows, CD_SLOT_ROWS);
  ASSERT_GE(n, 3);
  std::string all;
  for (s32 i = 0; i < n; ++i) all += std::string(rows[i]) + "\n";
  char want[64];
  snprintf(want, sizeof want, "%8x %8x $zoom12;scene notes$zoom16;", (unsigned)named, 0x800u);
  EXPECT_NE(all.find(want), std::string::npos) << all;
  EXPECT_NE(all.find("(free)"), std::string::npos) << "the rest of the arena" << all;
  GameResBlockFreeByBuffer(named);
  const s32 after = cd_slot_table_rows(rows, CD_SLOT_ROWS);
  all.clear();
  for (s32 i = 0; i < after; ++i) all += std::string(rows[i]) + "\n";
  EXPECT_EQ(all.find("scene notes"), std::string::npos) << all;
  EXPECT_EQ(cd_slot_table_rows(rows, 1), 1) << "within the rows given";
  quiet.take();
}

TEST(TextLister, LinesStepWithinTheTextAndRunsOfBreaksCountAsOne) {
  const char text[] = "one\r\ntwo\n\nthree\rfour";
  const char *two = text + 5, *three = text + 10, *four = text + 16;
  EXPECT_EQ(DebugTextNextLine(text), two);
  EXPECT_EQ(DebugTextNextLine(two), three);
  EXPECT_EQ(DebugTextNextLine(three), four);
  EXPECT_EQ(DebugTextNextLine(four), four) << "the last line stays put";
  EXPECT_EQ(DebugTextPrevLine(four, text), three);
  EXPECT_EQ(DebugTextPrevLine(three, text), two);
  EXPECT_EQ(DebugTextPrevLine(two, text), text);
  EXPECT_EQ(DebugTextPrevLine(text, text), text) << "never before the start";
  const char trailing[] = "a\nb\n\n";
  EXPECT_EQ(DebugTextNextLine(trailing + 2), trailing + 2) << "breaks at the end are no line";
}

TEST_F(Screens, TheListViewMovesItsCursorAndTellsCircle) {
  const char text[] = "a\nb\nc\nd";
  DebugTextLister v;
  DebugTextViewInit(&v, text);
  EXPECT_EQ(v.flags, 1);
  EXPECT_EQ(v.top, 16);
  EXPECT_EQ(v.bottom, 200);
  play({{0, 0, ZGL_PAD_DOWN}});
  EXPECT_EQ(DebugTextViewUpdate(&v), 0);
  EXPECT_EQ(v.cursor, text + 2);
  play({{0, ZGL_PAD_RIGHT, 0}});
  DebugTextViewUpdate(&v);
  EXPECT_EQ(v.cursor, text + 6) << "a page down stops at the last line";
  play({{0, ZGL_PAD_CIRCLE, ZGL_PAD_UP}});
  EXPECT_EQ(DebugTextViewUpdate(&v), 1);
  EXPECT_EQ(v.cursor, text + 4);
}

TEST(DevLists, ListFilesAreReadWithinTheirBoundsAndNamesCutToTheirRoom) {
  char out[8];
  const std::string file = "abcdefghijkl";
  EXPECT_EQ(dev_list_take(out, sizeof out, (const u8 *)file.data(), (u32)file.size()), 7u);
  EXPECT_STREQ(out, "abcdefg");
  const u8 with_nul[] = {'a', 0, 'b'};
  EXPECT_EQ(dev_list_take(out, sizeof out, with_nul, 3), 1u);
  EXPECT_EQ(dev_list_take(out, sizeof out, nullptr, 5), 0u);
  EXPECT_STREQ(out, "");
  const char list[] = "bgm01.smf\r\nverylongname.vsf\n\nadx3.adx";
  char name[8];
  ASSERT_TRUE(dev_list_name(list, 0, name, sizeof name));
  EXPECT_STREQ(name, "bgm01");
  ASSERT_TRUE(dev_list_name(list, 1, name, sizeof name));
  EXPECT_STREQ(name, "verylon");
  ASSERT_TRUE(dev_list_name(list, 2, name, sizeof name));
  EXPECT_STREQ(name, "adx3");
  EXPECT_FALSE(dev_list_name(list, 3, name, sizeof name));
  EXPECT_FALSE(dev_list_name(list, -1, name, sizeof name));
}

TEST(KanjiCheck, EachDistinctLevelTwoCharacterOnceSixteenALine) {
  std::string text = "ab\xa4\xa2";  // ASCII and a kana: not listed
  for (int i = 0; i < 17; ++i) text += std::string{(char)0xD0, (char)(0xA1 + i)};
  text += "\xd0\xa1\xd0\xa2";  // again: listed once
  char out[128];
  const u32 n = kanji_check_list((const u8 *)text.data(), (u32)text.size(), out, sizeof out);
  std::string want;
  for (int i = 0; i < 16; ++i) want += std::string{(char)0xD0, (char)(0xA1 + i)};
  want += "\n\xd0\xb1\n";
  EXPECT_EQ(std::string(out, n), want);
  char small[8];
  const u32 m = kanji_check_list((const u8 *)text.data(), (u32)text.size(), small, sizeof small);
  EXPECT_LT(m, sizeof small);
  EXPECT_EQ(small[m], 0);
}

}  // namespace
