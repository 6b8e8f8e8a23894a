// The second game's small development entries: the developer list's words
// and names (each built entry found through the code map by its word), the
// light-set dump's 24 labelled vectors, the palette viewer's counter, the
// reset wait, and the widget test's cursor and way out.
#include "game2/devtools/dev_entries.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "game2/field/system.h"
#include "game2/ui/cursor.h"
#include "platform/console/program.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// The pad words of each frame in turn; the frames after the last keep
// CROSS and SELECT+START pressed, so every loop ends.
struct PadScript {
  std::vector<PadPort> frames;
  // Index of the frame whose words are in PadData now; it may run past the end of frames, where
  // apply falls back to the closing buttons.
  size_t at = 0;
  // Frames the code under test has finished, which is how the tests measure how long a loop ran.
  int ended = 0;
};
// Global because scripted_frame takes no argument through which it could reach the script.
PadScript script;

// Writes these four fields of pad 0 and no others, so a test that sets another one, such as
// buttonsA, has to clear it itself.
void apply(size_t i) {
  PadPort p{};
  if (i < script.frames.size()) {
    p = script.frames[i];
  } else {
    p.buttons = ZGL_PAD_SELECT | ZGL_PAD_START | ZGL_PAD_CROSS;
    p.pressed = ZGL_PAD_START | ZGL_PAD_CROSS;
  }
  PadData[0].buttons = p.buttons, PadData[0].pressed = p.pressed;
  PadData[0].repeat = p.repeat, PadData[0].repeatA = p.repeatA;
}
// Stands in for the end of a frame. The index is raised first: run_with has already applied frame
// 0, so the first call brings in frame 1.
s32 scripted_frame() {
  ++script.ended;
  apply(++script.at);
  return 0;
}
PadPort frame(u16 held, u16 pressed, u16 repeat = 0, u16 repeatA = 0) {
  PadPort p{};
  p.buttons = held, p.pressed = pressed, p.repeat = repeat, p.repeatA = repeatA;
  return p;
}

class DevEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The exit chord is given the addresses of pad 0's words, so it sees whatever apply writes
    // there without being bound again.
    dev_exit_chord_bind({&PadData[0].buttons, &PadData[0].pressed, nullptr});
    dev_frame_for_tests(scripted_frame);
  }
  // The hooks and the environment variable outlive the fixture, so they are undone here; otherwise
  // later tests in this process would run with them.
  void TearDown() override {
    dev_frame_for_tests(nullptr);
    light_log_for_tests(nullptr);
    unsetenv("ZORV_PC_DEV_PROGRAM");
  }
  // Call this right before the code under test. The frames have to be in place before apply(0), or
  // frame 0 would count as past the end and put the closing buttons on the pad.
  static void run_with(std::vector<PadPort> frames) {
    script = PadScript{};
    script.frames = std::move(frames);
    apply(0);
  }
};

TEST_F(DevEntries, TheListNamesEachEntryAndABuiltOnesWordFindsItsCode) {
  const DevPrograms &list = main_dev_programs();
  ASSERT_EQ(list.count, 16);
  EXPECT_EQ(list.words[0], 0u);
  for (int i = 0; i < list.name_count; ++i) {
    SCOPED_TRACE(list.names[i].name);
    setenv("ZORV_PC_DEV_PROGRAM", list.names[i].name, 1);
    const u32 w = dev_program_word(list);
    EXPECT_EQ(w, list.words[list.names[i].word]);
    // Overlay 2 plus 8 gives 10 in the top byte; main_entry_decode takes the 8 off again, as the
    // uiTestScreen check at the end shows.
    EXPECT_EQ(w >> 24, 10u) << "the title overlay, plus 8";
    // The variable may hold the entry's index into the words instead of its name, and both must
    // lead to the same word.
    setenv("ZORV_PC_DEV_PROGRAM", std::to_string(list.names[i].word).c_str(), 1);
    EXPECT_EQ(dev_program_word(list), w) << "by number too";
    s32 overlay;
    u32 address;
    main_entry_decode(w, &overlay, &address);
    EXPECT_NE(pc_code_ptr(overlay, address), nullptr) << "every entry has its code";
  }
  setenv("ZORV_PC_DEV_PROGRAM", "uiTestScreen", 1);
  s32 overlay;
  u32 address;
  main_entry_decode(dev_program_word(list), &overlay, &address);
  EXPECT_EQ(overlay, 2);
  EXPECT_EQ(pc_code_ptr(overlay, address), (void *)&uiTestScreen);
  EXPECT_EQ(main_title_pass().dev_programs, &list) << "the title pass runs this list";
}

TEST_F(DevEntries, TheBattleTestEndsWhenItsConfigurationScreenAnswersZero) {
  zt::StderrCapture cap;
  // The soft reset held: the configuration screen answers 0 at once.
  PadData[0].buttonsA = 0x010F;
  PadData[0].pressed = 0x0800;
  battleTestLoop();
  // apply never touches buttonsA, so without this the reset chord would still be held in later
  // tests.
  PadData[0] = PadPort{};
  const std::string log = cap.take();
  EXPECT_EQ(zt::occurrences(log, "battle: scene entered\n"), 1u) << log;
  EXPECT_NE(log.find("battle: configuration screen\n"), std::string::npos) << log;
  EXPECT_EQ(zt::occurrences(log, "battle: scene ended, code"), 1u) << "ended once, after the loop" << log;
  EXPECT_EQ(log.find("battle test: battle ended"), std::string::npos) << "no battle was fought" << log;
}

std::vector<std::string> labels;
const void *first_vector;
// An empty label list is the sign of a dump's first vector, so labels has to be cleared before
// each dump or first_vector keeps its old address.
void note(const void *data, const char *label) {
  if (labels.empty()) first_vector = data;
  labels.push_back(label);
}

TEST_F(DevEntries, TheLightSetDumpHandsEachVectorWithItsLabel) {
  labels.clear();
  light_log_for_tests(note);
  sLightSet set{};
  lightSetLogDump(&set);
  std::vector<std::string> want;
  // Label and number of vectors in dump order: 7 + 8 + 3 + 3 + 3 = 24.
  for (const auto &[label, n] : std::vector<std::pair<const char *, int>>{
           {"sDir", 7}, {"sCol", 8}, {"sSha", 3}, {"sPntP", 3}, {"sPntC", 3}})
    for (int i = 0; i < n; ++i) want.push_back(label);
  EXPECT_EQ(labels, want);
  EXPECT_EQ(first_vector, (const void *)&set.v[0]);
  // Without this the 24 labels of the first dump would hide whether a null set reports anything.
  labels.clear();
  lightSetLogDump(nullptr);
  EXPECT_TRUE(labels.empty());
}

TEST_F(DevEntries, ThePaletteCounterStepsWithinFifteenBits) {
  // The counter wraps at both ends: 0 - 1 becomes 0x7FFF and 0x7FFF + 1 = 0x8000 becomes 0. Left
  // and right together cancel out.
  const struct {
    s32 start;
    u16 repeat;
    s32 want;
  } cases[] = {{5, ZGL_PAD_RIGHT, 6}, {5, ZGL_PAD_LEFT, 4}, {0, ZGL_PAD_LEFT, 0x7FFF},
               {0x7FFF, ZGL_PAD_RIGHT, 0}, {9, ZGL_PAD_RIGHT | ZGL_PAD_LEFT, 9}, {9, 0, 9}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.start);
    run_with({frame(0, 0, c.repeat)});
    debug_counter_set_for_tests(c.start);
    debugCounterStepAndDraw();
    EXPECT_EQ(debug_counter(), c.want);
  }
}

TEST_F(DevEntries, TheResetWaitEndsWhenSelectAndStartAreHeldTogether) {
  // SELECT alone and then START alone do not end the wait. The last frame has both held but
  // nothing newly pressed, so it is the held buttons that count.
  run_with({frame(0, 0), frame(ZGL_PAD_SELECT, ZGL_PAD_SELECT), frame(ZGL_PAD_START, 0),
            frame(ZGL_PAD_SELECT | ZGL_PAD_START, 0)});
  resetWaitForPad();
  EXPECT_EQ(script.ended, 3) << "three frames of RESET, then both held";
  // With both held on entry the wait returns before it finishes a single frame, hence the count of
  // 0.
  run_with({frame(ZGL_PAD_SELECT | ZGL_PAD_START, 0)});
  resetWaitForPad();
  EXPECT_EQ(script.ended, 0);
}

TEST_F(DevEntries, TheWidgetTestsCursorWrapsAndCrossLeaves) {
  zt::StderrCapture quiet;
  // The first frame's words are the set-up's; the loop reads from the second.
  run_with({frame(0, 0), frame(0, 0, 0, ZGL_PAD_UP), frame(0, 0, 0, ZGL_PAD_DOWN), frame(0, 0, 0, ZGL_PAD_DOWN),
            frame(0, 0, ZGL_PAD_DOWN, 0), frame(0, ZGL_PAD_CROSS)});
  uiTestScreen();
  EXPECT_EQ(ui_test_cursor(), 1) << "up from row 0 to 6, down to 0 and 1; the pad's own repeat is not the stick's";
  EXPECT_EQ(script.ended, 5) << "one frame after the set-up's, one a step";
  // The run above left on a CROSS that was newly pressed but not held; here it is held but not
  // newly pressed. The stick's DOWN in the same frame is not taken, and as the last run left the
  // cursor at 1, the 0 also shows that the set-up puts it back.
  run_with({frame(0, 0), frame(ZGL_PAD_CROSS, 0, 0, ZGL_PAD_DOWN)});
  uiTestScreen();
  EXPECT_EQ(ui_test_cursor(), 0);
  EXPECT_EQ(script.ended, 1) << "CROSS down on entry: the set-up's frame alone";
  quiet.take();
}

// The choice test: CROSS takes the list's option; TRIANGLE opens the sub
// list, whose choice ends the test while the list below it stays still.
TEST_F(DevEntries, TheChoiceTestReturnsTheListsOrTheSubListsOption) {
  struct Case {
    const char *what;
    std::vector<PadPort> frames;
    // The result is the chosen position plus one: position 0 answers 1, and a row down in two
    // columns is position 2, which answers 3. mainCursor is the position in slot 0, the list
    // opened first.
    s32 result, mainCursor;
  } cases[] = {
      {"CROSS at once", {frame(0, ZGL_PAD_CROSS)}, 1, 0},
      {"a row down: two columns", {frame(0, 0, 0, ZGL_PAD_DOWN), frame(0, ZGL_PAD_CROSS)}, 3, 2},
      {"the sub list's second option",
       {frame(0, ZGL_PAD_TRIANGLE), frame(0, 0, 0, ZGL_PAD_RIGHT), frame(0, 0, 0, ZGL_PAD_DOWN), frame(0, ZGL_PAD_CROSS)},
       4, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    run_with(c.frames);
    EXPECT_EQ(choiceMenuTest(), c.result);
    // Read after the test has returned: closing a list leaves its cursor, items and values in the
    // slot.
    EXPECT_EQ(choiceMenuSlots[0].cursor.position, c.mainCursor);
    EXPECT_FALSE(choiceMenuIsOpen(0));
    EXPECT_FALSE(choiceMenuIsOpen(1));
    // Fatal on failure, because the lines below index the array.
    ASSERT_NE(choiceMenuSlots[0].items, nullptr);
    EXPECT_EQ(choiceMenuSlots[0].items[19], nullptr) << "19 options, then the null row";
    for (int i = 0; i < 19; ++i) {
      EXPECT_LT(choiceMenuSlots[0].values[i], 128);
      EXPECT_TRUE(choiceMenuSlots[0].optionFlags[i] == 0 || choiceMenuSlots[0].optionFlags[i] == 3);
    }
  }
}

}  // namespace
