// The robot game's entry over its title and the first forms of the other
// screens: the title cycle and its results, help, the single-player run and the two-player
// match, the render hooks given back, fresh heaps every cycle.
#include "game1/robot/rg_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/robot/rg_battle_init.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_select_vave.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_title.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_sound.h"
#include "game1/robot/zrg_system.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/robot_files.h"

namespace {

std::vector<zt::ArcFile> files() {
  // The spec names two characters, which is where the "2 robots" in the expected log comes from.
  std::vector<zt::ArcFile> f = {
      zt::robot_file("rg_robot_spec.info", "character vx01 sude HAND %\ncharacter ag05 %\n"),
      zt::robot_file("title.npr", zt::nlnk_pack({{"title.ztx", "T"}})),
      zt::robot_file("help.npr", zt::nlnk_pack({{"help.ztx", "H"}})),
      zt::robot_file("weponall.fpk", "MOTIONS"),
  };
  for (const zt::ArcFile &t : zt::robot_title_files()) f.push_back(t);
  return f;
}

// One frame of scripted input. It waits until its screen is running, and with buttons 0 it uses up
// a frame without pressing anything.
struct Press {
  s32 screen;
  int pad;
  u16 buttons;
};

// The frames: each ZrgSleep puts the script's next press on its pad while
// that press's screen runs, and looks at the heaps as each title opens.
struct Frames {
  std::vector<Press> script;
  // Index of the next press; it only moves forward, so a second script needs a fresh Frames.
  size_t next = 0;
  int sleeps = 0;
  // Starting from no screen makes the very first title frame count as an opening.
  s32 last_screen = RG_SCREEN_NONE;
  int leave = 0;                      // frames of the title since the script ran out
  std::vector<int> title_blocks;      // normal-heap blocks at each title's first frame
  std::vector<int> title_registered;  // singletons then
  std::vector<u32> title_files;       // files on the list then
} g_frames;

int blocks_of(const RgHeap *h) {
  // Follows the circular list from its head, reading each link from 4 bytes into the block, and
  // stops on coming back to the head. A single block linked to itself gives 1, a null list gives
  // 0, and the limit of 10000 ends the walk on a list that never closes.
  int n = 0;
  auto *head = (const u8 *)h->allocList;
  for (const u8 *b = head; b && n < 10000;) {
    ++n;
    memcpy(&b, b + 4, sizeof b);
    if (b == head) break;
  }
  return n;
}

void frame() {
  Frames &f = g_frames;
  ++f.sleeps;
  // Both pads are cleared first, so a press lasts for one frame and has to be scripted again to
  // repeat.
  memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
  memset(&PadData[1].word1, 0, sizeof PadData[1].word1);
  const s32 screen = rg_main_screen_for_tests();
  // Only the change to the title is recorded, not its later frames, so the three vectors gain one
  // element per visit and share their indices.
  if (screen == RG_SCREEN_TITLE && f.last_screen != RG_SCREEN_TITLE) {
    f.title_blocks.push_back(blocks_of(InstanceOfRgHeap()));
    int reg = 0;
    for (s32 id = 0; id < RG_SID_MAX; ++id) reg += RgSingletonIDGet(id) != nullptr;
    f.title_registered.push_back(reg);
    f.title_files.push_back(RgVectorSize(InstanceOfRgFileSys()->m_pFileList));
  }
  f.last_screen = screen;
  // At most one press is spent per frame, and only on its own screen. While another screen runs,
  // the script stands still instead of losing input.
  if (f.next < f.script.size() && f.script[f.next].screen == screen) {
    const Press &p = f.script[f.next++];
    // The three views of the buttons are set together, so the press is seen whichever of them a
    // screen reads.
    PadData[p.pad].word1.pressed = PadData[p.pad].word1.held = PadData[p.pad].word1.repeat = p.buttons;
  } else if (f.next >= f.script.size() && screen == RG_SCREEN_TITLE) {
    // A run the script no longer drives leaves: down to exit and choose it.
    const u16 b = f.leave++ < 3 ? ZGL_PAD_DOWN : ZGL_PAD_CIRCLE;
    // With leave at 0, 1 and 2 the button is DOWN, and from 3 on it is CIRCLE, the same path the
    // first test below scripts by hand.
    PadData[0].word1.pressed = PadData[0].word1.repeat = PadData[0].word1.held = b;
  }
  // Another screen resets the count, so the next title again gets its three steps down from the
  // first entry.
  if (screen != RG_SCREEN_TITLE) f.leave = 0;
  ASSERT_LT(f.sleeps, 2000) << "the loop runs away";
}

// Empty callbacks that serve only as two different addresses in the hook table.
void cb_a(ZglPacket *) {}
void cb_b(ZglPacket *) {}

class RobotGameMainTest : public testing::Test {
 protected:
  // The disc image is built once for the suite, and each SetUp boots from it again.
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    disc_ = zt_cd::disc_image(files());
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    zt::fake_tsd_install();
    // The sound system starts on the fake driver, so the driver has to be installed first and must
    // settle before a test goes on.
    zglSoundInitial();
    ASSERT_TRUE(zt::fake_tsd_settle());
    ASSERT_TRUE(zt::console_windows());  // the heaps lie in console memory
    // Cleared before the hook is installed, so counts of an earlier test cannot reach this one.
    g_frames = Frames{};
    zrg_sleep_set_for_tests(frame);
    // The render state is a global that one test overwrites with its own hooks; TearDown puts this
    // copy back.
    saved_ = sRender;
  }
  void TearDown() override {
    // The hook is removed first, so no later sleep drives the pads from a finished test.
    zrg_sleep_set_for_tests(nullptr);
    sRender = saved_;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    memset(&PadData[1].word1, 0, sizeof PadData[1].word1);
  }
  // One visit with `script`; its log.
  std::string run(const std::vector<Press> &script) {
    // Only the script is replaced, while next and the recorded vectors stay. A test that runs more
    // than once has to assign a new Frames in between.
    g_frames.script = script;
    zt::StderrCapture cap;
    RobotGameMain();
    // The driver settles while the capture is still open, so output from that step lands in the
    // returned log too.
    zt::fake_tsd_settle();
    return cap.take();
  }
  struct sRender saved_;
};

constexpr s32 T = RG_SCREEN_TITLE, H = RG_SCREEN_HELP, S1 = RG_SCREEN_SELECT_1, S2 = RG_SCREEN_SELECT_2;

// The selection screen's frames: its first enters the robot page; CIRCLE
// takes the robot under the cursor, the page slides for eight frames and
// arrives, CIRCLE opens the confirmation and CIRCLE confirms.
std::vector<Press> choose(s32 screen, int pad) {
  // Thirteen frames in all: one to enter, CIRCLE on the robot, nine idle ones for the eight of the
  // slide and the arrival, then CIRCLE twice. With fewer idle frames the last two presses would
  // come while the page still moves.
  std::vector<Press> p = {{screen, pad, 0}, {screen, pad, ZGL_PAD_CIRCLE}};
  for (int i = 0; i < 9; ++i) p.push_back({screen, pad, 0});
  p.push_back({screen, pad, ZGL_PAD_CIRCLE});
  p.push_back({screen, pad, ZGL_PAD_CIRCLE});
  return p;
}
// Down to the exit entry below the six robots and CIRCLE.
std::vector<Press> leave(s32 screen, int pad) {
  std::vector<Press> p = {{screen, pad, 0}};
  // The cursor starts on the first of six robots, so six steps reach the entry after the last.
  for (int i = 0; i < 6; ++i) p.push_back({screen, pad, ZGL_PAD_DOWN});
  p.push_back({screen, pad, ZGL_PAD_CIRCLE});
  return p;
}
std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press> &b) {
  // The first list is taken by value, so it can be extended and returned without changing the
  // caller's script.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RobotGameMainTest, LeavingFromTheTitleGivesTheRenderHooksBack) {
  // Set and null slots alternate irregularly and two different functions are used, so a cleared,
  // shifted or swapped slot shows in the comparison.
  static const ZglRenderCallback hooks[8] = {cb_a, nullptr, cb_b, nullptr, nullptr, cb_a, nullptr, cb_b};
  memcpy(sRender.callback, hooks, sizeof hooks);
  // The fourth entry of the title is exit: three steps down from the first, then CIRCLE, logged as
  // result 5.
  const std::string log = run({{T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_CIRCLE}});
  EXPECT_EQ(memcmp(sRender.callback, hooks, sizeof hooks), 0);
  EXPECT_EQ(zt::missing_in_order(log, {"robot: start", "robot: title cycle 0", "robot: databases read: 2 robots",
                                        "robot: title result 5", "robot: leaving"}),
            "")
      << log;
  EXPECT_EQ(zt::occurrences(log, "robot: title cycle"), 1u);
  EXPECT_EQ(zrg_sound_loaded_bgm(), -1) << "the sound system ended";
}

TEST_F(RobotGameMainTest, HelpReturnsToAFreshTitleWithItsPackReleased) {
  // Two steps down choose help, and CROSS leaves it. The script ends there, so frame() itself
  // walks the second title to exit and produces result 5.
  const std::string log = run({{T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_CIRCLE}, {H, 0, ZGL_PAD_CROSS}});
  EXPECT_EQ(zt::missing_in_order(log, {"robot: title result 4", "robot: mode help", "robot: title cycle 1",
                                        "robot: title result 5", "robot: leaving"}),
            "")
      << log;
  // Asserted before indexing: the title must have opened exactly twice.
  ASSERT_EQ(g_frames.title_files.size(), 2u);
  // A help pack still on the list would make this count one higher.
  EXPECT_EQ(g_frames.title_files[1], 1u + RG_TITLE_BXX_NUM) << "only the title's own pack and its picture packs";
  EXPECT_EQ(g_frames.title_files[0], g_frames.title_files[1]);
  EXPECT_EQ(g_frames.title_blocks[0], g_frames.title_blocks[1]) << "the heaps started afresh";
  EXPECT_EQ(g_frames.title_registered[0], g_frames.title_registered[1]);
}

TEST_F(RobotGameMainTest, TheSinglePlayerRunEndsOnALossOrAfterTheFourthStage) {
  static const struct {
    // Match results queued in advance, 1 for a win and 2 for a loss. The second case queues five
    // although its run ends after four matches.
    std::vector<s32> outcomes;
    std::vector<std::string> stages;  // the matches played, in order
    const char *last;
  } cases[] = {
      {{1, 1, 2}, {"BG_TOWN: won", "BG_AIRCAR: won", "BG_COL: lost"}, "BG_BLOCK"},
      {{1, 1, 1, 1, 1}, {"BG_TOWN: won", "BG_AIRCAR: won", "BG_COL: won", "BG_BLOCK: won"}, "BG_TOWN: won"},
      {{2}, {"BG_TOWN: lost"}, "BG_AIRCAR"},
  };
  for (const auto &c : cases) {
    // The second case leaves its fifth outcome unused; were that win still queued, the third case
    // would not begin with its loss.
    rg_main_reset_for_tests();
    g_frames = Frames{};
    for (s32 o : c.outcomes) rg_main_queue_outcome_for_tests(o);
    // CIRCLE on the title's first entry starts the single-player mode, and the choice of a robot
    // follows on side 1's screen.
    const std::string log = run(std::vector<Press>{{T, 0, ZGL_PAD_CIRCLE}} + choose(S1, 0));
    std::vector<std::string> want = {"robot: mode single player", "robot: side 1 selection 1"};
    for (const std::string &s : c.stages) want.push_back("robot: match on " + s);
    want.push_back("robot: title cycle 1");
    EXPECT_EQ(zt::missing_in_order(log, want), "") << log;
    // The ordered search would accept extra matches between the expected ones, so their number is
    // checked separately.
    EXPECT_EQ(zt::occurrences(log, "robot: match on"), c.stages.size()) << log;
    EXPECT_NE(log.find("player 1 'vx01'"), std::string::npos) << "character 0 chosen";
    EXPECT_EQ(g_frames.title_blocks[0], g_frames.title_blocks[1]);
  }
}

TEST_F(RobotGameMainTest, TwoPlayersBackOutToSideOneAndToTheTitle) {
  rg_main_queue_outcome_for_tests(1);  // the match itself is the round flow's tests'
  // The second title entry is the two-player mode. Side 1 chooses, side 2 leaves with pad 1 and so
  // returns play to side 1, then both choose and the match runs. Back on the title the mode is
  // entered again and side 1 leaves, which leads to title cycle 2, where frame() takes the exit.
  const std::string log = run(std::vector<Press>{{T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_CIRCLE}} + choose(S1, 0) +
                              leave(S2, 1) + choose(S1, 0) + choose(S2, 1) +
                              std::vector<Press>{{T, 0, ZGL_PAD_DOWN}, {T, 0, ZGL_PAD_CIRCLE}} + leave(S1, 0));
  // In these log lines selection 1 is a robot taken and selection 2 is the screen left through its
  // exit entry.
  EXPECT_EQ(zt::missing_in_order(log, {"robot: mode two players", "robot: side 1 selection 1",
                                        "robot: side 2 selection 2", "robot: side 1 selection 1",
                                        "robot: side 2 selection 1", "robot: match on BG_VS1", "robot: title cycle 1",
                                        "robot: mode two players", "robot: side 1 selection 2", "robot: title cycle 2",
                                        "robot: leaving"}),
            "")
      << log;
  EXPECT_EQ(zt::occurrences(log, "robot: match on"), 1u);
  // Side 1's last choice was kept (its third screen was left, which keeps nothing).
  EXPECT_EQ(rg_main_selection_for_tests(0)->m_nChar, 0);
  EXPECT_EQ(rg_main_selection_for_tests(1)->m_nChar, 0);
  EXPECT_EQ(rg_main_selection_for_tests(0)->m_uPlayable, 1u) << "no story progress: character 0 alone";
}

TEST_F(RobotGameMainTest, WithTheDebugExitUnarmedTheModeNeverEnds) {
  alignas(16) static u8 area[4096];
  // The game's main function does not run here, so the test provides the heap and empties the
  // singleton table before it asks for the debug flags.
  InitRgHeap(InstanceOfRgHeap(), area, sizeof area);
  RgSingletonIDClear();
  for (u16 held : {(u16)0, (u16)0x100, (u16)0xFFFF})
    for (u16 pressed : {(u16)0, (u16)0x800, (u16)0xFFFF}) {
      PadData[0].word1.held = held;
      PadData[0].word1.pressed = pressed;
      // Neither the held nor the pressed buttons may end the mode while the flag is 0, checked for
      // nine combinations up to all bits set.
      EXPECT_EQ(_IsEndOfMode(), 0) << held << " " << pressed;
    }
  EXPECT_EQ(InstanceOfRgDebugFlags()->m_bExit, 0);
  InstanceOfRgDebugFlags()->m_bExit = 1;  // armed, as nothing in the game does
  EXPECT_EQ(_IsEndOfMode(), 1);
  // Comes last, so the armed flag does not stay registered for the tests that follow.
  RgSingletonDispose();
}

TEST_F(RobotGameMainTest, TheHardRunMeetsItsFixedOpponentsAtTheHighestLevel) {
  for (int i = 0; i < 4; ++i) rg_main_queue_outcome_for_tests(1);
  // The mode is called directly and no title runs, so the script holds nothing but the choice on
  // side 1's screen.
  g_frames.script = choose(S1, 0);
  zt::StderrCapture cap;
  // Called here because _VsCpuGame is entered without the main function; the matching dispose
  // closes the run before the log is read.
  ZrgSystemInit();
  _VsCpuGame(1);
  ZrgSystemDispose();
  const std::string log = cap.take();
  // The enemy level is 1def on all four stages, while the normal run below reaches that value only
  // on its last.
  EXPECT_EQ(zt::missing_in_order(log, {"robot: mode single player (hard)",
                                        "robot: stage BG_TOWN level 0, enemy lev 1def, player 1 'vx01', player 2 'vx02'",
                                        "robot: stage BG_AIRCAR level 1, enemy lev 1def, player 1 'vx01', player 2 'ag04'",
                                        "robot: stage BG_COL level 2, enemy lev 1def, player 1 'vx01', player 2 'ag05'",
                                        "robot: stage BG_BLOCK level 3, enemy lev 1def, player 1 'vx01', player 2 'vx06'"}),
            "")
      << log;
  // The normal run's levels, stage by stage.
  rg_main_reset_for_tests();
  for (int i = 0; i < 4; ++i) rg_main_queue_outcome_for_tests(1);
  // The first run used up its script, so next has to return to 0 before the second can press
  // anything.
  g_frames = Frames{};
  g_frames.script = choose(S1, 0);
  zt::StderrCapture cap2;
  ZrgSystemInit();
  _VsCpuGame(0);
  ZrgSystemDispose();
  const std::string normal = cap2.take();
  for (const char *lev : {"level 0, enemy lev 1000", "level 1, enemy lev b15", "level 2, enemy lev 5fe", "level 3, enemy lev 1def"})
    EXPECT_NE(normal.find(lev), std::string::npos) << lev << "\n" << normal;
}

TEST_F(RobotGameMainTest, StagesByIdAndSerial) {
  RgBattleInit b;
  InitRgBattleInit(&b);
  // The sides stand at z -97.5 and 68 and look along +z and -z, that is, towards each other.
  _GetStageData(1, &b);
  EXPECT_STREQ(b.m_szBgName, "BG_AIRCAR");
  EXPECT_FLOAT_EQ(b.m_aSide[0].m_vPos.z, -97.5f);
  EXPECT_FLOAT_EQ(b.m_aSide[1].m_vPos.z, 68.0f);
  EXPECT_FLOAT_EQ(b.m_aSide[0].m_vDir.z, 1.0f);
  EXPECT_FLOAT_EQ(b.m_aSide[1].m_vDir.z, -1.0f);
  // Asked right after stage 1, so the name that stays shows that nothing was written for id 7.
  _GetStageData(7, &b);
  EXPECT_STREQ(b.m_szBgName, "BG_AIRCAR") << "an unknown id changes nothing";
  _GetStageDataBySerial(3, &b);
  EXPECT_STREQ(b.m_szBgName, "BG_BLOCK");
  EXPECT_FLOAT_EQ(b.m_aSide[0].m_vPos.x, -90.0f);
  // Unlike an unknown id, a serial out of range does write: BG_BLOCK from the call before is
  // replaced by BG_COL.
  _GetStageDataBySerial(9, &b);
  EXPECT_STREQ(b.m_szBgName, "BG_COL") << "past the serials: stage 2";
}

}  // namespace
