// The memory-card test screens' shared pieces over a kit of stand-ins: the
// progress bar, the file numbers' wrap, the port choice with its greyed rows
// and either rule for the hard disk, a lost card, a destructive step's
// question.
#include "common/engine/mc_test_screen.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "common/engine/mc_test_texts.h"
#include "common/engine/pad_core.h"

namespace {

// The screens reach the outside through a McTestKit of function pointers, and here those read or
// fill globals. A test sets the keys and the disk's answer, calls a screen function once per
// frame, then checks the McTestScreen fields and the printed lines. The globals outlive a test, so
// tests that press keys clear them at the end.
std::vector<std::string> printed;
u16 keys_pressed, keys_repeat;
s32 hdd_answer = -1;

void print(s32 x, s32 y, const char *format, ...) {
  char b[256];
  va_list a;
  va_start(a, format);
  vsnprintf(b, sizeof b, format, a);
  va_end(a);
  printed.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + b);
}
s32 no_call(s32, void *, s32) { return -1; }

u8 directory[MC_TEST_FILES];
// The kit is filled by position, and its last flags stand in the opposite order to these
// parameters: by_repeat comes before grey_unless_ok. Swapping them would still compile, as both
// are bool.
McTestKit kit(bool grey_unless_ok, bool by_repeat) {
  return {print, [] { return keys_pressed; }, [] { return keys_repeat; }, [] { return hdd_answer; }, no_call, no_call,
          no_call, no_call, directory, nullptr, 0, nullptr, by_repeat, grey_unless_ok, false, false, nullptr};
}
bool shown(const std::string &line) {
  for (const std::string &p : printed)
    if (p == line) return true;
  return false;
}

// Progress is held between 0 and the width: -3 draws no mark, 7 of 20 draws seven marks and
// thirteen dots, and 99 fills all twenty.
TEST(McTestScreen, TheBarFillsAMarkAUnitOfProgress) {
  const struct {
    s32 progress, width;
    const char *bar;
  } cases[] = {{0, 14, ".............."}, {-3, 5, "....."}, {7, 20, "*******............."}, {99, 20, "********************"}};
  for (const auto &c : cases) {
    char out[32];
    mc_test_bar(c.progress, c.width, out);
    EXPECT_STREQ(out, c.bar) << c.progress;
  }
}

TEST(McTestScreen, FileNumbersWrapAtBothEnds) {
  EXPECT_EQ(mc_test_file_step(0, ZGL_PAD_LEFT), 99);
  EXPECT_EQ(mc_test_file_step(99, ZGL_PAD_RIGHT), 0);
  EXPECT_EQ(mc_test_file_step(41, ZGL_PAD_RIGHT), 42);
  EXPECT_EQ(mc_test_file_step(41, 0), 41);
}

// Port 1 without a card, port 2 ready: the cursor skips port 1; the HDD
// row is greyed as each game's rule says when its check answers 1.
TEST(McTestScreen, ThePortChoiceSkipsAndGreysWhatCannotBeUsed) {
  const struct {
    bool grey_unless_ok;
    bool hdd_greyed;
  } rules[] = {{true, true}, {false, false}};
  for (const auto &r : rules) {
    const McTestKit k = kit(r.grey_unless_ok, true);
    // The last field packs the ports as port 1 in the low half and port 2 in the high half, so 1
    // shifted by 16 means no card in port 1 and a ready one in port 2.
    McTestScreen s = {&k, 0, 0, MC_TEST_NONE, 0, 0, 0, 1u << 16};
    hdd_answer = 1;
    printed.clear();
    keys_pressed = keys_repeat = 0;
    mc_test_select_device(s);
    EXPECT_EQ(s.cursor, 1) << "port 1 is skipped";
    EXPECT_TRUE(shown(std::string("16,48:") + "\f   " + mc_text::kPort1));
    // The form feed is character 12, the font's colour code, and the three spaces after it serve
    // as its colour bytes. Finding the row with this prefix therefore means it was drawn grey.
    EXPECT_EQ(shown(std::string("16,80:") + "\f   " + mc_text::kHdd), r.hdd_greyed);
    keys_repeat = ZGL_PAD_DOWN;
    mc_test_select_device(s);
    EXPECT_EQ(s.cursor, 2) << "the HDD can be chosen when its check did not fail";
    keys_repeat = 0;
    keys_pressed = ZGL_PAD_CIRCLE;
    mc_test_select_device(s);
    EXPECT_EQ(s.state, 96);
    EXPECT_EQ(s.device, MC_TEST_HDD);
  }
  keys_pressed = 0;
}

TEST(McTestScreen, ALostCardGoesBackAndAQuestionWaitsForItsAnswer) {
  const McTestKit k = kit(true, false);
  // The high half is 0xFF, which counts as busy and not as lost; the later 0x0002 in the same half
  // sends the screen back to state 0.
  McTestScreen s = {&k, 17, 0, MC_TEST_PORT2, 0, 0, -1, 0x00FF0001u};
  EXPECT_FALSE(mc_test_card_lost(s)) << "port 2 busy";
  s.ports = 0x00020001u;
  EXPECT_TRUE(mc_test_card_lost(s));
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.device, MC_TEST_NONE);
  s.state = 64;
  keys_pressed = 0;
  EXPECT_FALSE(mc_test_question(s, "ask", 66, 65));
  EXPECT_EQ(s.state, 65);
  keys_pressed = ZGL_PAD_CROSS;
  EXPECT_FALSE(mc_test_question(s, "ask", 66, 65));
  EXPECT_EQ(s.state, 16);
  keys_pressed = ZGL_PAD_CIRCLE;
  // The state is 16 by now, yet Circle still leads to 66: the keys and the two numbers passed in
  // decide, not the state held before.
  EXPECT_TRUE(mc_test_question(s, "ask", 66, 65));
  EXPECT_EQ(s.state, 66);
  keys_pressed = 0;
}

}  // namespace
