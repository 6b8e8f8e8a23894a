// The top level's title pass of the second game, one table of cases over
// the shared pass with doubles of the title, the entry and the load screen:
// what each title result and each action the entry leaves behind lead to,
// the overlays loaded on the way (overlay 1's data put back for a resumed
// entry), and the entry words.
#include "game2/field/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/menu/mod_record.h"
#include "game2/engine/cd_device.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/title.h"
#include "platform/console/program.h"
#include "platform/core/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/second_program.h"

namespace {

constexpr u32 ENTRY_ADDRESS = 0x08A90000;  // the entry double's place in overlay 1
constexpr s32 PROBE_START = 5;

// Overlay 1's data as the entry double sees it.
PC_OVL_DATA(01) s32 overlay1_probe = PROBE_START;

struct Seen {
  std::vector<u32> words;  // the title's results, in turn (then 0)
  s32 action = 0;          // what the entry leaves pending
  s32 load_result = 0;  // loads that find a save
  int titles = 0;
  std::vector<s32> load_modes;
  struct Entered {
    s16 resume;
    s32 probe;
    s32 overlay;
  };
  std::vector<Entered> entries;
};
Seen run;

s32 title_double() {
  ++run.titles;
  if (run.words.empty()) return 0;
  const u32 w = run.words.front();
  run.words.erase(run.words.begin());
  return (s32)w;
}
void entry_double() {
  run.entries.push_back({gameWork.resume, overlay1_probe, pc_ovl_current});
  overlay1_probe = 99;
  zmodRequestAction(run.action);
}
PC_CODE_MAP(1, ENTRY_ADDRESS, entry_double);
// A save found for the first `load_result` calls.
s32 load_double(s32 mode) {
  run.load_modes.push_back(mode);
  return (s32)run.load_modes.size() <= run.load_result ? 1 : 0;
}

class Game2TitlePass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    program_ = std::make_unique<zt::SecondProgram>();
    overlay1_probe = PROBE_START;
    pc_ovl_snapshot();  // the second program's overlays, their data as at start
    zgl_cd_device_calls_for_tests(nullptr);
    loaded_overlay = 2;
    pc_ovl_current = 2;
    zmod_record_reset_for_tests(nullptr);
    run = Seen{};
  }
  void TearDown() override {
    zmod_record_reset_for_tests(nullptr);
    program_.reset();
    pc_ovl_snapshot();
  }
  // One pass with the doubles; its log.
  static std::string pass() {
    TitlePass p = main_title_pass();
    p.title = title_double;
    p.load_screen = load_double;
    zt::StderrCapture cap;
    title_pass(p);
    return cap.take();
  }
  std::unique_ptr<zt::SecondProgram> program_;
};

std::vector<std::string> overlays_of(const std::string &err) {
  std::vector<std::string> out;
  for (size_t at = err.find("overlay OV"); at != std::string::npos; at = err.find("overlay OV", at + 1))
    out.push_back(err.substr(at + 8, 4));
  return out;
}

TEST_F(Game2TitlePass, EachTitleResultAndPendingActionLeadsWhereItShould) {
  const u32 entry = main_entry_word(1, ENTRY_ADDRESS), title = main_entry_word(2, TITLE_CODE_ADDRESS);
  struct Case {
    const char *what;
    u32 word;
    s32 action;        // what the entry leaves pending each time
    int loads_taken;   // loads that find a save, before one that does not
    std::vector<s16> resumes;  // the resume word at each entry
    std::vector<s32> loads;    // the load screen's modes
    std::vector<std::string> overlays;
  };
  const Case cases[] = {
      {"nothing to enter", 0, 0, 0, {}, {}, {}},
      {"the title's own word", title, 0, 0, {}, {}, {}},
      {"the entry, nothing pending", entry, 0, 0, {0}, {}, {"OV01"}},
      {"the entry, back to the title", entry, 1, 0, {0}, {}, {"OV01"}},
      {"the entry, a load left without loading", entry, 2, 0, {0}, {1}, {"OV01", "OV02"}},
      {"the entry, a save loaded, then a load left", entry, 2, 1, {0, 1}, {1, 1}, {"OV01", "OV02", "OV01", "OV02"}},
      {"the entry, two saves loaded", entry, 2, 2, {0, 1, 1}, {1, 1, 1},
       {"OV01", "OV02", "OV01", "OV02", "OV01", "OV02"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    run.words = {c.word};
    run.action = c.action;
    run.load_result = c.loads_taken;
    gameWork.nextSceneId = 3333;
    const std::string err = pass();
    EXPECT_EQ(run.titles, 1) << "no title in between";
    char said[48];
    snprintf(said, sizeof said, "main: title result 0x%08x\n", c.word);
    EXPECT_NE(err.find(said), std::string::npos) << err;
    ASSERT_EQ(run.entries.size(), c.resumes.size()) << err;
    for (size_t k = 0; k < run.entries.size(); ++k) {
      EXPECT_EQ(run.entries[k].resume, c.resumes[k]) << "entry " << k;
      EXPECT_EQ(run.entries[k].overlay, 1) << "entry " << k;
      EXPECT_EQ(run.entries[k].probe, PROBE_START) << "entry " << k << ": overlay 1's data as at start";
    }
    EXPECT_EQ(run.load_modes, c.loads);
    EXPECT_EQ(overlays_of(err), c.overlays) << err;
    EXPECT_EQ(zmodPendingAction(), 0) << "the action was taken";
    if (c.action == 2) {
      EXPECT_EQ(gameWork.nextSceneId, 7001) << "a new game's state before each load screen";
      EXPECT_EQ(pc_ovl_current, 2) << "the title's overlay";
    } else {
      EXPECT_EQ(gameWork.nextSceneId, 3333) << "untouched";
    }
  }
}

TEST_F(Game2TitlePass, AWordWhoseAddressHasNoCodeShowsTheTitleAgain) {
  run.words = {main_entry_word(1, 0x08ABCDE0)};
  const std::string err = pass();
  EXPECT_NE(err.find("pc_code_ptr: no function at PS2 address 0x8abcde0 (overlay 1)\n"), std::string::npos) << err;
  EXPECT_TRUE(run.entries.empty());
  EXPECT_TRUE(overlays_of(err).empty()) << err;
}

TEST(Game2EntryWords, TheTopByteIsTheOverlayPlusEightAndTheAddressKeepsItsWindow) {
  struct Case {
    u32 word;
    s32 overlay;
    u32 address;
  };
  static const Case cases[] = {
      {0x09A80200, 1, 0x08A80200},
      {0x0AA80100, 2, 0x08A80100},
      {0x08123456, 0, 0x08123456},
  };
  for (const Case &c : cases) {
    s32 overlay = -9;
    u32 address = 0;
    main_entry_decode(c.word, &overlay, &address);
    EXPECT_EQ(overlay, c.overlay) << std::hex << c.word;
    EXPECT_EQ(address, c.address) << std::hex << c.word;
    EXPECT_EQ(main_entry_word(c.overlay, c.address), c.word);
  }
  // The title's result names the field loop, the title's own word the title.
  s32 overlay;
  u32 address;
  main_entry_decode(main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS), &overlay, &address);
  EXPECT_EQ(pc_code_ptr(overlay, address), (void *)&Game);
  main_entry_decode(main_entry_word(2, TITLE_CODE_ADDRESS), &overlay, &address);
  EXPECT_EQ(pc_code_ptr(overlay, address), (void *)&Title);
  EXPECT_EQ(main_title_pass().title_code, (const void *)&Title);
}

}  // namespace
