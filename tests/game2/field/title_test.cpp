// The title on doubles: where the cursor starts (saves on the cards and the
// disk), which rows the hard-disk mount gives, the cursor's moves, what each
// choice returns (the configuration left with quit goes back to the title),
// the right stick hiding the menu and R3 keeping it hidden; the offset
// tables of the title's files; a new game's state.
#include "game2/field/title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/engine/pad_core.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/system.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/treasure_list.h"
#include "game2/ui/msg_window.h"
#include "support/capture.h"

namespace {

// One run's doubles: the pad by frame, the stick's turns by frame.
struct Rig {
  s32 saves[2] = {0, 0};
  s32 hdd = 0, mount = -1;
  s32 load_answer = 0, config_quit = 0;
  std::function<u16(u32)> pad = [](u32) { return (u16)0; };  // newly pressed at frame n
  std::function<u16(u32)> hold = [](u32) { return (u16)0; };
  std::function<s32(u32)> turns = [](u32) { return 0; };
  u32 frames = 0, configs = 0, loads = 0, quits = 0;
  std::vector<s32> hdd_screens;  // the install screen's statuses
  std::vector<u32> sounds;
  std::vector<std::pair<s32, u32>> music;  // {on, frame}
};
Rig *rig;

TitleCalls doubles() {
  TitleCalls c = title_real_calls();
  c.frame = [] {
    if (++rig->frames > 5000) throw std::runtime_error("the title never chose");
  };
  c.pressed = [] { return rig->pad(rig->frames); };
  c.held = [] { return rig->hold(rig->frames); };
  c.repeated = [] { return rig->pad(rig->frames); };
  c.stick_turns = [](s32 step) {
    EXPECT_EQ(step, 12);
    return rig->turns(rig->frames);
  };
  c.card_saves = [](s32 port) { return rig->saves[port & 1]; };
  c.hdd_save = [] { return rig->hdd; };
  c.hdd_mount = [] { return rig->mount; };
  c.disc = [] { return 1; };
  c.config_screen = [] {
    ++rig->configs;
    if (rig->config_quit) gameWork.flags |= GAME_FLAG_TO_TITLE;
    return 0;
  };
  c.load_screen = [] {
    ++rig->loads;
    return rig->load_answer;
  };
  c.sound = [](u32 key) { rig->sounds.push_back(key); };
  c.quit = [] { ++rig->quits; };
  c.hdd_screen = [](s32 status) { rig->hdd_screens.push_back(status); };
  c.music = [](s32 on) { rig->music.push_back({on, rig->frames}); };
  return c;
}


const s32 GAME_WORD = (s32)main_entry_word(GAME_OVERLAY, GAME_CODE_ADDRESS);

class Title2 : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = &r;
    const TitleCalls c = doubles();
    title_calls_for_tests(&c);
  }
  void TearDown() override { title_calls_for_tests(nullptr); }
  // Title run; the log kept.
  s32 run() {
    zt::StderrCapture cap;
    s32 word = -1;
    try {
      word = Title();
    } catch (const std::exception &e) {
      ADD_FAILURE() << e.what();
    }
    err = cap.take();
    return word;
  }
  // The pad presses `key` every frame after the menu took input once.
  static std::function<u16(u32)> press_from(u32 frame, u16 key) {
    return [frame, key](u32 f) { return (u16)(f >= frame && f % 2 == 0 ? key : 0); };
  }
  Rig r;
  std::string err;
};

TEST_F(Title2, TheCursorStartsOnLoadWhenASaveIsAnywhereAndEachRowReturnsItsWord) {
  static const struct {
    s32 card1, card2, hdd;
    s32 cursor;
    s32 load_answer;
    s32 word;  // START at once
    s32 resume;
  } cases[] = {
      {0, 0, 0, 0, 0, GAME_WORD, 0},  // New Game
      {2, 0, 0, 1, 1, GAME_WORD, 1},  // Load, a save loaded
      {0, 1, 0, 1, 0, 0, 0},          // Load, left without one
      {0, 0, 1, 1, 1, GAME_WORD, 1},  // saves only on the disk
  };
  for (const auto &c : cases) {
    r = Rig{};
    r.saves[0] = c.card1, r.saves[1] = c.card2, r.hdd = c.hdd, r.load_answer = c.load_answer;
    r.pad = press_from(0, ZGL_PAD_START);
    const s32 word = run();
    EXPECT_NE(err.find("title: menu shown, cursor " + std::to_string(c.cursor) + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("title: waiting for START\n"), std::string::npos);
    EXPECT_NE(err.find("title: chose " + std::to_string(c.cursor) + "\n"), std::string::npos) << err;
    EXPECT_EQ(word, c.word) << c.card1 << c.card2 << c.hdd;
    EXPECT_EQ(r.configs, c.cursor == 0 ? 1u : 0u);
    EXPECT_EQ(r.loads, c.cursor == 1 ? 1u : 0u);
    if (c.word) EXPECT_EQ(gameWork.resume, c.resume);
    if (c.cursor == 0) EXPECT_EQ(gameWork.nextSceneId, 7001);
    ASSERT_FALSE(r.sounds.empty());
    EXPECT_EQ(r.sounds.back(), 0x1000002u) << "the choice's sound";
    // The title music before the first frame; the slots restarted once at
    // the choice, before the screen it leads to.
    ASSERT_EQ(r.music.size(), 2u);
    EXPECT_EQ(r.music[0], std::make_pair(1, 0u));
    EXPECT_EQ(r.music[1].first, 0);
    EXPECT_GT(r.music[1].second, 0u);
  }
}

TEST_F(Title2, NewGameLeftWithQuitFromTheConfigurationReturnsToTheTitle) {
  r.config_quit = 1;
  r.pad = press_from(0, ZGL_PAD_CIRCLE);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(r.configs, 1u);
}

TEST_F(Title2, TheHardDiskRowIsThereOnlyForTheMountCodesThatNameAStatus) {
  static const struct {
    s32 mount, status;
    u8 row;
  } cases[] = {
      {-1, -1, TITLE_ROW_EMPTY}, {7, -1, TITLE_ROW_EMPTY},      {-6, -1, TITLE_ROW_EMPTY},
      {0, 0, TITLE_HDD_INSTALL}, {-2, 2, TITLE_HDD_INSTALL},    {-4, 4, TITLE_HDD_INSTALL},
      {1, 1, TITLE_HDD_UNINSTALL}, {-5, 1, TITLE_HDD_UNINSTALL}, {-3, 3, TITLE_HDD_INSTALL},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(title_hdd_status(c.mount), c.status) << c.mount;
    r = Rig{};
    r.mount = c.mount;
    // DOWN twice, then START: the cursor ends on the last row there is.
    r.pad = [](u32 f) -> u16 { return f == 40 || f == 50 ? ZGL_PAD_DOWN : f == 60 ? ZGL_PAD_START : 0; };
    run();
    EXPECT_EQ(titleState.rows[2], c.row) << c.mount;
    EXPECT_EQ(titleState.rows[3], TITLE_ROW_EMPTY);
    const int last = c.row == TITLE_ROW_EMPTY ? 1 : 2;
    EXPECT_NE(err.find("title: chose " + std::to_string(last) + "\n"), std::string::npos) << c.mount << err;
    // The hard-disk row opens the install screen with the status.
    EXPECT_EQ(r.hdd_screens, c.row == TITLE_ROW_EMPTY ? std::vector<s32>{} : std::vector<s32>{c.status}) << c.mount;
  }
}

TEST_F(Title2, UpAndDownStopAtTheEndsWithTheCursorSound) {
  r.saves[0] = 1;  // starts on Load
  r.pad = [](u32 f) -> u16 {
    return f == 40 ? ZGL_PAD_DOWN : f == 50 ? ZGL_PAD_UP : f == 60 ? ZGL_PAD_UP : f == 70 ? ZGL_PAD_START : 0;
  };
  run();
  EXPECT_NE(err.find("title: chose 0\n"), std::string::npos) << err;
  u32 cursor_sounds = 0;
  for (u32 s : r.sounds) cursor_sounds += s == 0x1000001;
  EXPECT_EQ(cursor_sounds, 1u) << "DOWN past the last row and UP past the first move nothing";
}

TEST_F(Title2, ThreeStickTurnsHideTheMenuAndR3KeepsItHidden) {
  // The stick turns three times over frames 40-60, R3 is held until frame
  // 300, START is pressed every other frame from frame 70.
  r.turns = [](u32 f) -> s32 { return f < 40 ? 0 : f < 50 ? 1 : f < 60 ? 2 : 3; };
  r.hold = [](u32 f) -> u16 { return f < 300 ? ZGL_PAD_R3 : 0; };
  r.pad = press_from(70, ZGL_PAD_START);
  run();
  ASSERT_NE(err.find("title: menu hidden\n"), std::string::npos) << err;
  // Hidden while R3 is held, then 64 frames of countdown and 63 of appearing.
  EXPECT_GE(r.frames, 300u + 64 + 50) << err;
  EXPECT_NE(err.find("title: chose 0\n"), std::string::npos);
}

TEST_F(Title2, TurnsSpreadOverMoreThanTheWindowLeaveTheMenuShown) {
  r.turns = [](u32 f) -> s32 { return (s32)(f / 25); };  // one turn every 25 frames
  r.pad = press_from(200, ZGL_PAD_START);
  run();
  EXPECT_EQ(err.find("title: menu hidden"), std::string::npos) << err;
  EXPECT_LT(r.frames, 230u) << "chosen at the first START";
}

TEST_F(Title2, SelectAsksToQuit) {
  r.pad = [](u32 f) -> u16 { return f == 40 ? ZGL_PAD_SELECT : f == 50 ? ZGL_PAD_START : 0; };
  run();
  EXPECT_EQ(r.quits, 1u);
}

TEST(Game2TitleFiles, BlocksOfAnOffsetTableLieInsideTheFile) {
  // A table of three offsets; blocks from the 64-byte boundary after it.
  std::vector<u8> f(64 + 30, 0);
  const u32 words[4] = {12, 0, 10, 25};
  memcpy(f.data(), words, sizeof words);
  TitleBlocks t;
  ASSERT_TRUE(title_blocks_open(f.data(), (u32)f.size(), "t.bin", &t));
  EXPECT_EQ(t.count, 3u);
  EXPECT_EQ(t.data, 64u);
  const u8 *at;
  u32 n;
  ASSERT_TRUE(title_block(t, 0, &at, &n));
  EXPECT_EQ(at, f.data() + 64);
  EXPECT_EQ(n, 10u);
  ASSERT_TRUE(title_block(t, 2, &at, &n));
  EXPECT_EQ(n, 5u) << "the last one to the file's end";
  EXPECT_FALSE(title_block(t, 3, &at, &n));
  static const struct {
    u32 table, offset;
    bool opens, block0;
  } cases[] = {
      {4, 29, true, true},   {4, 30, true, false}, {4, 0xFFFFFFF0u, true, false},
      {200, 0, false, false}, {6, 0, false, false}, {0xFFFFFFFCu, 0, false, false},
  };
  for (const auto &c : cases) {
    const u32 w[2] = {c.table, c.offset};
    memcpy(f.data(), w, sizeof w);
    zt::StderrCapture cap;
    ASSERT_EQ(title_blocks_open(f.data(), (u32)f.size(), "t.bin", &t), c.opens) << c.table;
    if (c.opens) EXPECT_EQ(title_block(t, 0, &at, &n), c.block0) << c.offset;
    if (c.opens && c.block0) EXPECT_LE(at + n, f.data() + f.size());
  }
  EXPECT_FALSE(title_blocks_open(f.data(), 3, "t.bin", &t));
}

TEST(Game2Title, ANewGameLeavesEveryByteZeroButTheFirstSceneNext) {
  memset(&gameWork, 0xA5, sizeof gameWork);
  memset(SaveData.saveEventFlags, 0xA5, sizeof SaveData.saveEventFlags);
  zt::StderrCapture cap;
  TitleGameInit();
  EXPECT_NE(cap.take().find("title: TitleGameInit: next scene 7001\n"), std::string::npos);
  EXPECT_EQ(gameWork.nextSceneId, 7001);
  EXPECT_EQ(gameWork.resume, 0);
  const u8 *b = (const u8 *)&gameWork;
  for (size_t i = 0; i < sizeof gameWork; ++i) {
    if (i >= offsetof(GameWork, nextSceneId) && i < offsetof(GameWork, nextSceneId) + 4) continue;
    ASSERT_EQ(b[i], 0) << "byte " << i;
  }
  for (u8 f : SaveData.saveEventFlags) ASSERT_EQ(f, 0);
}

// A new game after a loaded one starts with no quest, citizen or treasure
// flag of the old game and the starting balance.
TEST(Game2Title, ANewGameForgetsTheLastGamesQuestsTreasuresAndMoney) {
  memset(questFlags, 0x12, sizeof questFlags);
  memset(citizenFlags, 1, sizeof citizenFlags);
  memset(segAddrOnFlags, 1, sizeof segAddrOnFlags);
  msgBalanceSet(5);
  zt::StderrCapture cap;
  TitleGameInit();
  for (u8 f : questFlags) ASSERT_EQ(f, 0);
  for (u8 f : citizenFlags) ASSERT_EQ(f, 0);
  for (u8 f : segAddrOnFlags) ASSERT_EQ(f, 0);
  EXPECT_EQ(msgBalanceGet(), 10000000);
}

}  // namespace
