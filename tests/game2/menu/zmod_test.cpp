// The mod options kept in the save record and their page's rows, the
// battle retry image, and the autosave's count of idle frames after a map
// change.
#include "game2/menu/zmod.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/temp_dir.h"
#include "support/console_memory.h"
#include "menu_glyphs.h"

namespace {

// A record counts as known only when its first byte is PC_MOD_MARKER and its difficulty is 0 to 3.
// The bytes after those two do not decide it: the kept record holds a 7 among them and is still
// compared byte for byte.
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
    // This call does the checking and the reset, in place, so the comparisons with the save's
    // bytes have to come after it.
    const sModOptions *o = zmodOpt();
    EXPECT_EQ((const u8 *)o, SaveData.modOptions) << "the record of the save's byte 24";
    if (c.reset) {
      // The bytes after the marker are zero-initialised, so the defaults are the marker and then
      // zeros. Autosave still reads as on, since the record stores its off switch.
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
  // The bonus counts at difficulty 0 only, where it turns 1 into 2. At difficulty 1 the result is
  // 4 with or without it, not 8, and at difficulty 3 it stays 1.
  static const Case cases[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 4}, {1, 1, 4}, {2, 0, 2}, {3, 0, 1}, {3, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.bonus));
    const u8 record[SAVE_MOD_OPTION_BYTES] = {PC_MOD_MARKER, c.difficulty, c.bonus};
    memcpy(SaveData.modOptions, record, sizeof record);
    EXPECT_EQ(zmodPointsMul(), c.points);
  }
}

struct Page : testing::Test {
  // Static, so that the quit handler, a lambda without captures, can count in it.
  static inline int quits = 0;
  // The cursor may still stand where an earlier test left it, so it is walked up to row 0 through
  // the page's own input before the page is opened.
  void SetUp() override {
    zmodOptDefaults((sModOptions *)SaveData.modOptions);
    zmod_record_reset_for_tests([] { ++quits; });
    quits = 0;
    memset(&gameWork, 0, sizeof gameWork);
    while (zmod_page_row() != 0) press(0, ZGL_PAD_UP);
    zmodConfigOpen();
  }
  void TearDown() override { zmod_record_reset_for_tests(nullptr); }
  // Runs one step of the page with the given input and returns what the step returned. Circle and
  // Cross go in as `pressed`, the directions as `repeat`. Both are cleared afterwards so that the
  // input lasts for one step only.
  static s32 press(u16 pressed, u16 repeat) {
    PadData[0].pressed = pressed;
    PadData[0].repeat = repeat;
    const s32 r = zmodConfigStep();
    PadData[0].pressed = PadData[0].repeat = 0;
    return r;
  }
  // Goes down only and relies on the wrap to reach a row above the cursor: from 7 to 0 it passes
  // 8, 9, 10 and 11. A row the cursor never reaches would loop forever.
  static void to_row(s32 row) {
    while (zmod_page_row() != row) press(0, ZGL_PAD_DOWN);
  }
};

TEST_F(Page, QuitGameNeedsTwoPressesAndMovingAwayDisarmsIt) {
  to_row(11);
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(zmod_page_armed(), 11);
  EXPECT_EQ(quits, 0) << "one press only arms the row";
  // Up and then down ends on row 11 again, so it is the move itself that disarms, not the row the
  // cursor stands on.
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
    // Run again for each case, since the case before has set GAME_FLAG_TO_TITLE and left the
    // cursor on its row.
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
  // On a value row Circle acts at once, without arming, and steps forward like Right: 3 wraps to
  // 0.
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

// The value each row shows as the record changes, the armed action row's
// prompt, and the help line that follows the cursor (row 0's the difficulty).
TEST_F(Page, EachRowShowsItsValueAndTheCursorRowItsHelp) {
  auto value = [](s32 row) { return std::string(zmod_page_value(row) ? zmod_page_value(row) : "<none>"); };
  EXPECT_EQ(value(0), "Original");
  EXPECT_EQ(value(2), "1x");
  EXPECT_EQ(value(7), "On") << "autosave on while its off byte is 0";
  EXPECT_EQ(value(9), "<none>");
  EXPECT_EQ(zmod_page_help(), std::string("Original rewards and damage."));
  // Two steps take the difficulty from 0 to 2, the one whose points multiplier is 2.
  press(0, ZGL_PAD_RIGHT);
  press(0, ZGL_PAD_RIGHT);
  EXPECT_EQ(value(0), "Normal");
  EXPECT_EQ(zmod_page_help(), std::string("x2 EXP, Skill Points and Class Points."));
  struct Case {
    s32 row;
    const char *after_step, *help;
  };
  static const Case cases[] = {
      {1, "On", "With Original difficulty: x2 EXP and points."},
      {2, "2x", "Battles run twice as fast."},
      {6, "On", "Party attacks defeat enemies in one hit."},
      {7, "Off", "Saves to the Autosaves list after map changes."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    to_row(c.row);
    press(0, ZGL_PAD_RIGHT);
    EXPECT_EQ(value(c.row), c.after_step);
    EXPECT_EQ(zmod_page_help(), std::string(c.help));
  }
  // The starting layout is read rather than assumed. From 2, Right shows (2 + 1) % 3 = 0,
  // "PlayStation", and Left brings back "Switch".
  const s32 layout = rowValue(zmodOpt(), 8);
  to_row(8);
  press(0, ZGL_PAD_RIGHT);
  const char *const layouts[3] = {"PlayStation", "Xbox", "Switch"};
  EXPECT_EQ(value(8), layouts[(layout + 1) % 3]);
  press(0, ZGL_PAD_LEFT);
  EXPECT_EQ(value(8), layouts[layout % 3]);
  to_row(11);
  EXPECT_EQ(zmod_page_help(), std::string("Close the game."));
  press(ZGL_PAD_CIRCLE, 0);
  EXPECT_EQ(value(11), "Press Circle again");
  EXPECT_EQ(value(10), "<none>");
  // Rows are 18 apart from 98 on, so row 8 is at 242 and row 9, with the 6 of the gap, at 266.
  EXPECT_EQ(zmod_page_row_y(0), 98);
  EXPECT_EQ(zmod_page_row_y(8), 98 + 8 * 18);
  EXPECT_EQ(zmod_page_row_y(9), 98 + 9 * 18 + 6) << "a gap before the actions";
}

// The page as the GIF stream shows it: each row's label in the label column,
// the values of rows 0-8 in the value column, none beside the actions until
// one is armed, the help line under the rows.
TEST_F(Page, TheDrawnPageHoldsTheLabelsValuesAndHelp) {
  ASSERT_TRUE(zt::console_windows());
  const menu_glyphs::Origin o =
      menu_glyphs::origin("$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;");
  // The unarmed pass has to come first, because the second one arms row 11 on the same page.
  for (const bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "quit armed" : "nothing armed");
    if (armed) {
      to_row(11);
      press(ZGL_PAD_CIRCLE, 0);
    }
    menu_glyphs::start();
    zglFontPrint(0, 0, 0xFFFFFFFF, "");  // the queue in use before the page
    zmodConfigDraw();
    const std::vector<menu_glyphs::Glyph> g = menu_glyphs::flush(o);
    for (s32 row = 0; row < ZMOD_PAGE_ROWS; ++row) {
      SCOPED_TRACE(row);
      // The band searched runs from y - 3 to y + 12, less than the row distance of 18, so a
      // neighbour's glyphs are not counted: row 0 covers 95 to 110 and row 1 starts at 113.
      const s32 y = zmod_page_row_y(row);
      EXPECT_GT(menu_glyphs::in(g, 100, y - 3, 270, y + 12), 0u) << "its label";
      const bool shown = row < ZMOD_FIRST_ACTION_ROW || (armed && row == 11);
      EXPECT_EQ(menu_glyphs::in(g, 272, y - 3, 430, y + 12) > 0, shown) << "its value";
    }
    EXPECT_GT(menu_glyphs::in(g, 100, 343, 430, 360), 0u) << "the help line";
  }
}

TEST(ZmodBattle, ARetryBringsBackThePreBattleFlagsAndKeepsTheSettings) {
  // Clears the mod options too, so their defaults are written again further down, before the
  // snapshot is taken.
  memset(&SaveData, 0, sizeof SaveData);
  zglFlagsInitial();
  menuLoadPending = 0;
  ptReset();
  zmodOptDefaults((sModOptions *)SaveData.modOptions);
  // 42 stands for the time before the battle and 7 for the battle, so the value read at the end
  // tells which state is live.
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
  // The scene is kept in gameWork, outside the save record, so the restore has to leave it as the
  // battle set it.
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
  // Declared after `dir`, so it is destroyed first, while the directory object still exists.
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
    // Stands in for the thumbnail encoder: it notes the quality asked for and returns the next
    // entry of `sizes`, or 5000 once the list is empty. The fill is capped, the returned size is
    // not.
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
  // Returns the first autosave that readdir gives, so it is meaningful only when one was written;
  // without one it returns an empty string.
  std::string image() {
    const std::string root = dir.path();
    if (DIR *d = opendir(root.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') {
          // Folder and file share one name. The path is built before closedir because the entry
          // belongs to the open directory stream.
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
    // Set before the first tick, so that tick already sees the new scene and counts as its first
    // idle frame.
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
  // The first size, 5000, is too big for the 4096 bytes of the thumbnail; the second, 3000, goes
  // in and the remaining 1096 bytes are zero.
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
  // There are 49 idle frames around this busy one, yet nothing is written until 30 have followed
  // it without a break.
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
  // Copied after the options and the thumbnail were changed, so the comparison at the end covers
  // only what the autosave itself does.
  const SaveDataRecord live = SaveData;
  frames(6298, 30);
  EXPECT_EQ(written(), 1u) << "just below";
  // With 5000 returned each time, the tries stop after 25. The list holds this autosave's requests
  // alone, so the scenes before it asked for no thumbnail.
  EXPECT_EQ(qualities, (std::vector<s32>{100, 75, 50, 25}));
  const std::string r = image();
  ASSERT_EQ(r.size(), (size_t)SAVE_DATA_BYTES);
  EXPECT_EQ(r.substr(SAVE_THUMBNAIL_OFFSET, 4096), std::string(4096, (char)0x33));
  EXPECT_EQ(saveImageValid(r.data(), (u32)r.size()), 1);
  EXPECT_EQ(memcmp(&live, &SaveData, sizeof live), 0) << "the live record is untouched";
}

}  // namespace
