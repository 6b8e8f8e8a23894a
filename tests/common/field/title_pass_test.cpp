// The shared title pass over a record of doubles: the hook before each run
// told whether it follows a load, the overlays asked for on the way, and the
// developer program run once in place of the first title (or the title when
// the list has none, or its word no code).
#include "common/field/title_pass.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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
  bool debug_was = false;
};
Log lg;

void note(const std::string &s) { lg.calls.push_back(s); }
void entry() { note("entry"); }
void dev_program() { note("dev"); }
PC_CODE_MAP(7, ENTRY, entry);
PC_CODE_MAP(7, DEV, dev_program);

// The list: word 1 a program with code, word 2 one without, word 0 empty.
const u32 kWords[] = {0, 7u << 24 | DEV, 7u << 24 | 0xAFFF80};
const DevProgramName kNames[] = {{"DevProgram", 1}, {"NoCode", 2}};
const DevPrograms kList = {kWords, 3, kNames, 2};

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
  p.dev_programs = &kList;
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
  void TearDown() override {
    title_pass_reset_for_tests();
    unsetenv("ZORV_PC_DEV_PROGRAM");
  }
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
    const char *named;  // ZORV_PC_DEV_PROGRAM, null: unset
    bool debug_was;
    std::vector<std::string> first;  // the first pass's calls
    const char *told;
  };
  const Case cases[] = {
      {"a program in an overlay", "DevProgram", false,
       {"overlay 7", "debug on", "dev", "debug set off"}, "test: developer program 0x07afff40 returned\n"},
      {"the debug print kept on", "1", true,
       {"overlay 7", "debug on", "dev", "debug set on"}, "test: developer program 0x07afff40 returned\n"},
      {"a word without code", "NoCode", false, {"overlay 2", "title"},
       "test: developer program 0x07afff80 has no code in this build: the title comes\n"},
      {"no program named", nullptr, false, {"overlay 2", "title"}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.named) {
      setenv("ZORV_PC_DEV_PROGRAM", c.named, 1);
    } else {
      unsetenv("ZORV_PC_DEV_PROGRAM");
    }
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

// The word a value names: a number of the list or a name; anything else is
// told and names none, and an empty word is told too.
TEST_F(TitlePassTest, TheEnvironmentNamesAWordByNumberOrName) {
  struct Case {
    const char *value;
    u32 word;
    const char *told;  // null: nothing said
  };
  const Case cases[] = {
      {"1", 7u << 24 | DEV, nullptr},
      {"DevProgram", 7u << 24 | DEV, nullptr},
      {"2", 7u << 24 | 0xAFFF80, nullptr},
      {"", 0, nullptr},
      {"0", 0, "dev programs: word 0 of the list is empty\n"},
      {"3", 0, "names no program of the list (0-2 or a name)\n"},
      {"-1", 0, "names no program of the list"},
      {"1x", 0, "names no program of the list"},
      {"devprogram", 0, "names no program of the list"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    setenv("ZORV_PC_DEV_PROGRAM", c.value, 1);
    zt::StderrCapture cap;
    EXPECT_EQ(dev_program_word(kList), c.word);
    const std::string err = cap.take();
    if (c.told) {
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("dev programs"), std::string::npos) << err;
    }
  }
}

}  // namespace
