// The mod options kept in the save record and their page's rows, the
// battle retry image, and the autosave's count of idle frames after a map
// change.
#include "game2/menu/zmod.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace {

TEST(ZmodOpt, AnUnknownRecordIsResetWhenFirstRead) {
  struct Case {
    u8 marker, difficulty;
    bool reset;
  };
  static const Case cases[] = {
      {PC_MOD_MARKER, 0, false}, {PC_MOD_MARKER, 3, false}, {PC_MOD_MARKER, 4, true},
      {PC_MOD_MARKER, 255, true}, {0, 1, true},           {PC_MOD_MARKER + 1, 2, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.marker) + " " + std::to_string(c.difficulty));
    const u8 record[SAVE_MOD_OPTION_BYTES] = {c.marker, c.difficulty, 1, 0, 1, 1, 0, 7, 1};
    memcpy(SaveData.modOptions, record, sizeof record);
    const sModOptions *o = zmodOpt();
    EXPECT_EQ((const u8 *)o, SaveData.modOptions) << "the record of the save's byte 24";
    if (c.reset) {
      const u8 defaults[SAVE_MOD_OPTION_BYTES] = {PC_MOD_MARKER};
      EXPECT_EQ(memcmp(SaveData.modOptions, defaults, sizeof defaults), 0);
      EXPECT_EQ(zmodAutosaveOn(), 1);
    } else {
      EXPECT_EQ(memcmp(SaveData.modOptions, record, sizeof record), 0);
      EXPECT_EQ(zmodAutosaveOn(), 0);
    }
  }
}

TEST(ZmodOpt, PointsFollowTheDifficultyAndTheBonus) {
  struct Case {
    u8 difficulty, bonus;
    s32 points;
  };
  static const Case cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 4}, {1, 1, 4}, {2, 0, 2}, {3, 0, 1}, {3, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.bonus));
    const u8 record[SAVE_MOD_OPTION_BYTES] = {PC_MOD_MARKER, c.difficulty, c.bonus};
    memcpy(SaveData.modOptions, record, sizeof record);
    EXPECT_EQ(zmodPointsMul(), c.points);
  }
}

struct Page : testing::Test {
  static inline int quits = 0;
  void SetUp() override {
    zmodOptDefaults((sModOptions *)SaveData.modOptions);
    zmod_record_reset_for_tests([] { ++quits; });
    quits = 0;
    memset(&gameWork, 0, sizeof gameWork);
    while (zmod_page_row() != 0) press(0, ZGL_PAD_UP);
    zmodConfigOpen();
  }
  void TearDown() override { zmod_record_reset_for_tests(nullptr); }
  static s32 press(u16 pressed, u16 repeat) {
    PadData[0].pressed = pressed;
    PadData[0].repeat = repeat;
    const s32 r = zmodConfigStep();
    PadData[0].pressed = PadData[0].repeat = 0;
    return r;
  }
  static void to_row(s32 row) {
    while (zmod_page_row() != row) press(0, ZGL_PAD_DOWN);
  }
};

TEST_F(Page, QuitGameNeedsTwoPressesAndMovingAwayDisarmsIt) {
  to_row(11);
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(zmod_page_armed(), 11);
  EXPECT_EQ(quits, 0) << "one press only arms the row";
  press(0, ZGL_PAD_UP);
  press(0, ZGL_PAD_DOWN);
  EXPECT_EQ(zmod_page_armed(), -1);
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(quits, 0) << "back on the row it needs two presses again";
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(quits, 1);
}

TEST_F(Page, TheActionRowsLeaveForTheTitleWithTheirAction) {
  struct Case {
    s32 row, action;
  };
  for (const Case &c : {Case{9, ZMOD_ACTION_LOAD}, Case{10, ZMOD_ACTION_TITLE}}) {
    SCOPED_TRACE(c.row);
    SetUp();
    to_row(c.row);
    press(ZGL_PAD_CIRCLE, 0);
    EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_NONE);
    EXPECT_EQ(gameWork.flags & GAME_FLAG_TO_TITLE, 0u);
    press(ZGL_PAD_CIRCLE, 0);
    EXPECT_EQ(zmodTakeAction(), c.action);
    EXPECT_NE(gameWork.flags & GAME_FLAG_TO_TITLE, 0u);
    EXPECT_EQ(zmod_page_armed(), -1);
  }
}

TEST_F(Page, RowsStepTheirValuesAndCrossLeaves) {
  const sModOptions *o = zmodOpt();
  press(0, ZGL_PAD_LEFT);  // row 0 wraps below Original
  EXPECT_EQ(o->difficulty, 3);
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(o->difficulty, 0);
  to_row(7);
  press(0, ZGL_PAD_RIGHT);
  EXPECT_EQ(o->autosaveOff, 1) << "the autosave row shows the byte negated";
  EXPECT_EQ(zmodAutosaveOn(), 0);
  to_row(0);
  EXPECT_EQ(press(ZGL_PAD_CROSS, 0), 1);
  press(0, ZGL_PAD_UP);
  EXPECT_EQ(zmod_page_row(), 11) << "the rows wrap";
}

TEST(ZmodBattle, ARetryBringsBackThePreBattleFlagsAndKeepsTheSettings) {
  memset(&SaveData, 0, sizeof SaveData);
  zglFlagsInitial();
  menuLoadPending = 0;
  ptReset();
  zmodOptDefaults((sModOptions *)SaveData.modOptions);
  zglFlagsSet(100, 8, 42);
  const u32 slots_before = ptState.memberCount;
  zmodBattleSnapshot();
  EXPECT_EQ(zglFlagsGet(100, 8), 42u) << "the snapshot leaves the live record";
  EXPECT_EQ(SaveData.formatMarker, 0u);
  // The battle and its loss change flags, party and settings.
  zglFlagsSet(100, 8, 7);
  zglFlagsSet(600, 1, 1);
  ptRemoveMember(4);
  SaveData.language = 0;
  SaveData.displayX = 9;
  ((sModOptions *)SaveData.modOptions)->difficulty = 2;
  gameWork.currentSceneId = 1234;
  zmodBattleRestore();
  EXPECT_EQ(zglFlagsGet(100, 8), 42u);
  EXPECT_EQ(zglFlagsGet(600, 1), 0u);
  EXPECT_EQ(ptState.memberCount, slots_before) << "the party of the image";
  EXPECT_EQ(SaveData.language, 0);
  EXPECT_EQ(SaveData.displayX, 9);
  EXPECT_EQ(zmodOpt()->difficulty, 2);
  EXPECT_EQ(gameWork.currentSceneId, 1234) << "the progress record is not touched";
}

struct Autosave : testing::Test {
  zt::TempDir dir;
  std::unique_ptr<zt::EnvScope> env;
  void SetUp() override {
    env = std::make_unique<zt::EnvScope>("ZORV_AUTOSAVE_DIR", dir.path());
    memset(&SaveData, 0, sizeof SaveData);
    zglFlagsInitial();
    menuLoadPending = 0;
    ptReset();
    memset(&gameWork, 0, sizeof gameWork);
    zmodAutosaveReset();
    qualities.clear();
    sizes = {5000, 3000};
    zmod_thumbnail_for_tests([](s32 q, u8 *out) {
      qualities.push_back(q);
      const s32 n = sizes.empty() ? 5000 : sizes.front();
      if (!sizes.empty()) sizes.erase(sizes.begin());
      memset(out, 0xD8, n < 30976 ? n : 30976);
      return n;
    });
  }
  void TearDown() override { zmod_thumbnail_for_tests(nullptr); }
  static inline std::vector<s32> qualities, sizes;
  std::string image() {
    const std::string root = dir.path();
    if (DIR *d = opendir(root.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') {
          const std::string f = root + "/" + e->d_name + "/" + e->d_name;
          closedir(d);
          return zt::read_file(f);
        }
      closedir(d);
    }
    return "";
  }
  size_t written() {
    size_t n = 0;
    if (DIR *d = opendir(dir.path().c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') ++n;
      closedir(d);
    }
    return n;
  }
  // `frames` frames in `scene`, idle or not; the autosave lines said.
  std::string frames(s32 scene, s32 n, s32 idle = 1) {
    gameWork.currentSceneId = scene;
    zt::StderrCapture cap;
    for (s32 i = 0; i < n; ++i) zmodAutosaveTick(idle);
    return cap.take();
  }
};

TEST_F(Autosave, ThirtyIdleFramesIntoTheSecondSceneAndNeverInTheFirst) {
  frames(1001, 100);
  EXPECT_EQ(written(), 0u) << "the first scene after a reset never autosaves";
  frames(1002, 29);
  EXPECT_EQ(written(), 0u);
  const std::string said = frames(1002, 1);
  ASSERT_EQ(written(), 1u) << said;
  frames(1002, 100);
  EXPECT_EQ(written(), 1u) << "once per map change";
  EXPECT_EQ(qualities, (std::vector<s32>{100, 75})) << "down by 25 until it fits";
  const std::string r = image();
  ASSERT_EQ(r.size(), (size_t)SAVE_DATA_BYTES) << said;
  EXPECT_EQ(saveImageValid(r.data(), (u32)r.size()), 1);
  EXPECT_EQ(r.substr(SAVE_THUMBNAIL_OFFSET, 3000), std::string(3000, (char)0xD8));
  EXPECT_EQ(r.substr(SAVE_THUMBNAIL_OFFSET + 3000, 4096 - 3000), std::string(4096 - 3000, '\0'));
}

TEST_F(Autosave, ABusyFrameStartsTheCountAgain) {
  frames(1001, 1);
  frames(1002, 20);
  frames(1002, 1, 0);
  frames(1002, 29);
  EXPECT_EQ(written(), 0u);
  frames(1002, 1);
  EXPECT_EQ(written(), 1u);
}

TEST_F(Autosave, NoneInTheHighScenesNorWhileSwitchedOff) {
  frames(1001, 1);
  frames(6300, 200);
  EXPECT_EQ(written(), 0u) << "scene 6300";
  zmodOpt()->autosaveOff = 1;
  frames(6299, 200);
  EXPECT_EQ(written(), 0u) << "switched off";
  zmodOpt()->autosaveOff = 0;
  memset(SaveData.saveGameThumbnail, 0x33, SAVE_THUMBNAIL_BYTES);
  sizes = {};  // no quality fits: the live record's thumbnail stays
  const SaveDataRecord live = SaveData;
  frames(6298, 30);
  EXPECT_EQ(written(), 1u) << "just below";
  EXPECT_EQ(qualities, (std::vector<s32>{100, 75, 50, 25}));
  const std::string r = image();
  ASSERT_EQ(r.size(), (size_t)SAVE_DATA_BYTES);
  EXPECT_EQ(r.substr(SAVE_THUMBNAIL_OFFSET, 4096), std::string(4096, (char)0x33));
  EXPECT_EQ(saveImageValid(r.data(), (u32)r.size()), 1);
  EXPECT_EQ(memcmp(&live, &SaveData, sizeof live), 0) << "the live record is untouched";
}

}  // namespace
