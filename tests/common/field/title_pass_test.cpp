// The shared title pass over a record of doubles: the hook before each run
// told whether it follows a load, the overlays asked for on the way, and the
// developer program run once in place of the first title (or the title when
// the list has none, or its word no code).
#include "common/field/title_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/program.h"
#include "support/capture.h"

namespace {

constexpr u32 ENTRY = 0xAFFF00, DEV = 0xAFFF40;  // in overlay 7 of this record's words

struct Log {
  std::vector<std::string> calls;
  u32 word = 0;
  std::vector<s32> actions;  // taken in turn, then 0
  u32 dev_word = 0;
  bool debug_was = false;
};
Log lg;

void note(const std::string &s) { lg.calls.push_back(s); }
void entry() { note("entry"); }
void dev_program() { note("dev"); }
PC_CODE_MAP(7, ENTRY, entry);
PC_CODE_MAP(7, DEV, dev_program);

TitlePass record() {
  TitlePass p{};
  p.area = "test";
  p.title_overlay = 2;
  p.title = [] {
    note("title");
    const u32 w = lg.word;
    lg.word = 0;
    return (s32)w;
  };
  p.title_code = nullptr;
  p.decode = [](u32 word, s32 *overlay, u32 *address) {
    *overlay = (s32)(word >> 24);
    *address = word & 0xFFFFFF;
  };
  p.load_overlay = [](s32 n) {
    note("overlay " + std::to_string(n));
    return (s32)0;
  };
  p.take_action = [] {
    if (lg.actions.empty()) return (s32)0;
    const s32 a = lg.actions.front();
    lg.actions.erase(lg.actions.begin());
    return a;
  };
  p.title_init = [] { note("init"); };
  p.load_screen = [](s32 mode) {
    note("load " + std::to_string(mode));
    return (s32)1;
  };
  p.set_resume = [](s32 r) { note("resume " + std::to_string(r)); };
  p.before_run = [](bool again) { note(again ? "before again" : "before"); };
  p.dev_word = [] { return lg.dev_word; };
  p.debug_print_on = [] {
    note("debug on");
    return lg.debug_was;
  };
  p.debug_print_set = [](bool on) { note(on ? "debug set on" : "debug set off"); };
  return p;
}

class TitlePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lg = Log{};
    title_pass_reset_for_tests();
  }
  void TearDown() override { title_pass_reset_for_tests(); }
};

TEST_F(TitlePassTest, TheHookBeforeEachRunIsToldWhetherALoadCameFirst) {
  lg.word = 7u << 24 | ENTRY;
  lg.actions = {2, 2, 1};  // two saves loaded, then back to the title
  zt::StderrCapture cap;
  title_pass(record());
  cap.take();
  const std::vector<std::string> want = {
      "overlay 2", "title",     "overlay 7", "before",       "entry",     "overlay 2", "init",
      "load 1",    "resume 1",  "before again", "overlay 7", "entry",     "overlay 2", "init",
      "load 1",    "resume 1",  "before again", "overlay 7", "entry",
  };
  EXPECT_EQ(lg.calls, want);
}

TEST_F(TitlePassTest, TheDeveloperProgramRunsOnceInPlaceOfTheFirstTitle) {
  struct Case {
    const char *what;
    u32 dev_word;
    bool debug_was;
    std::vector<std::string> first;  // the first pass's calls
    const char *told;
  };
  const Case cases[] = {
      {"a program in an overlay", 7u << 24 | DEV, false,
       {"overlay 7", "debug on", "dev", "debug set off"}, "test: developer program 0x07afff40 returned\n"},
      {"the debug print kept on", 7u << 24 | DEV, true,
       {"overlay 7", "debug on", "dev", "debug set on"}, "test: developer program 0x07afff40 returned\n"},
      {"a word without code", 7u << 24 | 0xAFFF80, false, {"overlay 2", "title"},
       "test: developer program 0x07afff80 has no code in this build: the title comes\n"},
      {"no program named", 0, false, {"overlay 2", "title"}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lg.dev_word = c.dev_word;
    lg.debug_was = c.debug_was;
    zt::StderrCapture cap;
    title_pass(record());
    const std::string err = cap.take();
    EXPECT_EQ(lg.calls, c.first) << err;
    if (c.told) {
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
    lg.calls.clear();
    zt::StderrCapture again;
    title_pass(record());
    EXPECT_EQ(again.take().find("developer program"), std::string::npos) << "once";
    EXPECT_EQ(lg.calls, (std::vector<std::string>{"overlay 2", "title"}));
  }
}

}  // namespace
