// The mod options: the record's rules and multipliers, the rows, the title's
// copy from mod-options.dat, the title panel and the start-of-game rule.
#include "game1/menu/mod_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "game1/engine/pad.h"
#include "game1/world/save_data.h"
#include "platform/io/controller_layout_internal.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

// Counts the quit requests. The fixture hands count_quit to the module as its quit handler, so
// Select can be tested without ending the test program.
int quits = 0;
void count_quit() { ++quits; }

// Gives each test a temporary directory of its own for the save and the options file, and clears
// the module's state, the save and the pad, all of which are globals that would otherwise leak
// from test to test.
class ModOptions : public ::testing::Test {
 protected:
  // The paths are set before the resets, so that whatever is read after them comes from the
  // temporary directory. The zeroed save has no valid marker, so its options read as the defaults
  // until a test writes a record.
  void SetUp() override {
    setenv("ZORV_SAVE_DIR", (tmp / "memcard0").c_str(), 1);
    setenv("ZORV_MOD_OPTIONS", file().c_str(), 1);
    unsetenv("ZORV_PC_BUTTONS");
    mc_reset();
    autosave_reset();
    buttons_reset();
    zmod_reset_for_tests(count_quit);
    quits = 0;
    memset(&SaveData, 0, sizeof SaveData);
    memset(PadData, 0, sizeof PadData);
  }
  // Takes count_quit out of the module again and repeats the resets once the variables are gone,
  // so later tests do not keep these paths.
  void TearDown() override {
    zmod_reset_for_tests(nullptr);
    unsetenv("ZORV_SAVE_DIR");
    unsetenv("ZORV_MOD_OPTIONS");
    mc_reset();
    autosave_reset();
    buttons_reset();
  }
  std::string file() const { return tmp / "mod-options.dat"; }
  // One title frame with these buttons newly pressed (and repeating).
  s32 frame(u16 pressed, s32 busy = 0) {
    // The pad is written afresh on every call, because an open panel clears it. busy is the local
    // copy, passed by address; the result is 1 when the panel took the frame and 0 when the title
    // has it.
    for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->pressed = w->repeat = pressed;
    return zmodTitleFrame(&busy);
  }
  zt::TempDir tmp;
};

// The record as raw bytes: the marker, then difficulty, then seven more, with 0 as the default of
// everything but the marker.
const u8 kDefaults[9] = {0x5A, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(ModOptions, AnInvalidRecordInTheSaveReadsAsTheDefaultsAndIsRewritten) {
  struct Case {
    u8 marker, difficulty;
    bool kept;
  };
  // Marker and difficulty decide: 3 is the highest difficulty kept, and the other bytes pass
  // unchecked, such as the 7 near the end. A bad record is replaced as a whole, in the save
  // itself.
  static const Case cases[] = {{0x5A, 3, true}, {0x5A, 4, false}, {0x00, 1, false}, {'M', 0, false}};
  for (const Case &c : cases) {
    u8 r[9] = {c.marker, c.difficulty, 1, 0, 1, 1, 0, 7, 1};
    memcpy(&SaveData.modOptions, r, 9);
    const sModOptions *o = zmodOpt();
    EXPECT_EQ(o, &SaveData.modOptions);
    EXPECT_EQ(memcmp(&SaveData.modOptions, c.kept ? r : kDefaults, 9), 0) << (int)c.marker << " " << (int)c.difficulty;
  }
}

TEST_F(ModOptions, MultipliersByDifficultyAndBonus) {
  struct Case {
    u8 difficulty, bonus;
    s32 points, money;
  };
  // The bonus counts at difficulty 0 alone, where it raises points from 1 to 2 and money from 1 to
  // 3. At 1, 2 and 3 the pair is the same with and without it.
  static const Case cases[] = {{0, 0, 1, 1}, {0, 1, 2, 3}, {1, 0, 4, 6}, {1, 1, 4, 6},
                               {2, 0, 2, 4}, {2, 1, 2, 4}, {3, 0, 1, 1}, {3, 1, 1, 1}};
  for (const Case &c : cases) {
    // Puts a valid marker in first; with the zeroed one from SetUp the record would be taken as
    // invalid and the values set below lost.
    zmodOptDefaults(&SaveData.modOptions);
    SaveData.modOptions.difficulty = c.difficulty;
    SaveData.modOptions.bonus = c.bonus;
    EXPECT_EQ(zmodPointsMul(), c.points) << (int)c.difficulty << " " << (int)c.bonus;
    EXPECT_EQ(zmodMoneyMul(), c.money) << (int)c.difficulty << " " << (int)c.bonus;
  }
  // The field is stored inverted, so that a record of zeros means autosave is on.
  SaveData.modOptions.autosaveOff = 1;
  EXPECT_EQ(zmodAutosaveOn(), 0);
  SaveData.modOptions.autosaveOff = 0;
  EXPECT_EQ(zmodAutosaveOn(), 1);
}

TEST_F(ModOptions, RowsStepAndWrapBothWays) {
  sModOptions o;
  zmodOptDefaults(&o);
  EXPECT_STREQ(rowText(&o, 0), "Original");
  // Difficulty has four values, so one step down from 0 lands on 3, Hard, and one step up returns
  // to 0.
  rowStep(&o, 0, -1);
  EXPECT_STREQ(rowText(&o, 0), "Hard");
  rowStep(&o, 0, +1);
  EXPECT_STREQ(rowText(&o, 0), "Original");
  rowStep(&o, 0, +1);
  EXPECT_EQ(rowValue(&o, 0), 1);

  EXPECT_STREQ(rowText(&o, 7), "On") << "autosave is on while byte 8 is 0";
  rowStep(&o, 7, +1);
  EXPECT_EQ(o.autosaveOff, 1);
  EXPECT_STREQ(rowText(&o, 7), "Off");
  EXPECT_STREQ(rowText(&o, 2), "1x");
  // With two values a step either way flips the row.
  rowStep(&o, 2, -1);
  EXPECT_STREQ(rowText(&o, 2), "2x");
  for (s32 row = 4; row <= 6; ++row) rowStep(&o, row, 1);
  EXPECT_EQ(o.cheats, PC_MOD_CHEAT_HP | PC_MOD_CHEAT_EP | PC_MOD_CHEAT_ONE_HIT);
  // Each cheat row owns one bit of the shared byte, so stepping row 5 clears its bit and leaves
  // those of rows 4 and 6.
  rowStep(&o, 5, -1);
  EXPECT_EQ(o.cheats, PC_MOD_CHEAT_HP | PC_MOD_CHEAT_ONE_HIT);
  // Rows run from 0 to 8; a row past them reads as 0.
  EXPECT_EQ(rowValue(&o, 9), 0);

  EXPECT_STREQ(rowText(&o, 8), "PlayStation");
  rowStep(&o, 8, -1);
  EXPECT_STREQ(rowText(&o, 8), "Nintendo Switch");
  rowStep(&o, 8, +1);
  EXPECT_STREQ(rowText(&o, 8), "PlayStation") << "right from Nintendo Switch";
  rowStep(&o, 8, +1);
  EXPECT_STREQ(rowText(&o, 8), "Xbox");
}

TEST_F(ModOptions, TheTitlesCopyComesFromTheFileOnlyWhenItIsAValidRecord) {
  // The length is given because the record holds zero bytes that would end the literal early.
  const std::string good("\x5A\x02\x01\x00\x01\x00\x00\x05\x00", 9);
  struct Case {
    const char *what;
    std::string bytes;
    bool taken;
  };
  const Case cases[] = {
      {"9 valid bytes", good, true},
      {"8 bytes", good.substr(0, 8), false},
      {"10 bytes", good + '\0', false},
      {"another marker", "Y" + good.substr(1), false},
      {"difficulty 4", std::string("\x5A\x04", 2) + good.substr(2), false},
      {"no file", "", false},
  };
  for (const Case &c : cases) {
    // titleLoad reads the file once until a reset, so without this the later cases would see the
    // first one's result. The unlink removes that case's file.
    zmod_reset_for_tests(count_quit);
    unlink(file().c_str());
    if (!c.bytes.empty()) zt::write_file(file(), c.bytes);
    zt::StderrCapture err;
    titleLoad();
    err.take();
    const ZmodTitleView v = zmod_title_for_tests();
    // loaded is set even when the file is missing or refused: it says that the read was tried, not
    // that it succeeded.
    EXPECT_TRUE(v.loaded);
    EXPECT_EQ(memcmp(v.opts, c.taken ? (const void *)good.data() : kDefaults, 9), 0) << c.what;
  }
  zt::write_file(file(), good);
  titleLoad();
  // The last case had no file and left the defaults; the good file written since is ignored for
  // want of a reset.
  EXPECT_EQ(memcmp(zmod_title_for_tests().opts, kDefaults, 9), 0) << "read once a run";
}

// The rule itself: the stored record must carry the marker of the defaults
// it replaces (here 'M'); a record that does not fit is named in the log.
TEST_F(ModOptions, ModOptionsAreTakenOnlyWhenTheyFitTheRecord) {
  struct ModCase {
    const char *what;
    std::string bytes;  // empty: no file
    bool taken;
    bool not_a_record;  // said as such, with the file's path
  };
  // The marker is M here, not 0x5A, to show that it is compared with the record passed in. The
  // bytes after difficulty are arbitrary, as they are not checked.
  const std::string good = std::string("M\x02\x01\x00\x05\x06\x07\x08\x09", 9);
  const ModCase cases[] = {
      {"valid", good, true, false},
      {"difficulty 3", std::string("M\x03", 2) + good.substr(2), true, false},
      {"difficulty above 3", std::string("M\x04", 2) + good.substr(2), false, true},
      {"wrong marker", "X" + good.substr(1), false, true},
      {"short file", good.substr(0, 8), false, false},
      {"long file", good + "Z", false, false},
      {"no file", "", false, false},
  };
  // Expected once for a file of 9 bytes with a wrong marker or difficulty; a missing file or one
  // of another size does not give this line.
  const std::string said = "mod options: " + file() + " is not a mod-option record; using the defaults";
  for (const auto &c : cases) {
    unlink(file().c_str());
    if (!c.bytes.empty()) zt::write_file(file(), c.bytes);
    sModOptions current = {'M', 1, 9, 9, 9, 9, 9, 9, 9};
    const sModOptions defaults = current;
    zt::StderrCapture err;
    EXPECT_EQ(pc_mod_options_take(&current), c.taken ? 1 : 0) << c.what;
    EXPECT_EQ(zt::occurrences(err.take(), said), c.not_a_record ? 1u : 0u) << c.what;
    if (c.taken) EXPECT_EQ(memcmp(&current, c.bytes.data(), 9), 0) << c.what;
    else EXPECT_EQ(memcmp(&current, &defaults, 9), 0) << c.what;
  }
}

TEST_F(ModOptions, ThePanelOpensStepsClosesAndWritesTheFile) {
  EXPECT_EQ(frame(ZGL_PAD_TRIANGLE, 1), 0) << "the title is busy";
  EXPECT_FALSE(zmod_title_for_tests().open);
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(frame(ZGL_PAD_TRIANGLE), 1);
  ZmodTitleView v = zmod_title_for_tests();
  EXPECT_TRUE(v.open);
  EXPECT_EQ(v.row, 0);
  EXPECT_FALSE(v.dirty);
  // The opening press is wiped from the pad in the same frame, or the title would act on it as
  // well.
  EXPECT_EQ(PadData[0].word1.pressed | PadData[0].word1.repeat | PadData[0].word2.pressed, 0)
      << "the title does not see the press";

  EXPECT_EQ(frame(ZGL_PAD_RIGHT), 1);
  EXPECT_EQ(zmod_title_for_tests().opts->difficulty, 1);
  EXPECT_TRUE(zmod_title_for_tests().dirty);
  // Circle steps the value up just like Right, from 1 to 2.
  frame(ZGL_PAD_CIRCLE);
  EXPECT_EQ(zmod_title_for_tests().opts->difficulty, 2);
  frame(ZGL_PAD_LEFT);
  EXPECT_EQ(zmod_title_for_tests().opts->difficulty, 1);
  frame(ZGL_PAD_UP);
  EXPECT_EQ(zmod_title_for_tests().row, 8) << "up from the first row wraps";
  // The first press wraps from row 8 to row 0, the second reaches row 1.
  frame(ZGL_PAD_DOWN);
  frame(ZGL_PAD_DOWN);
  EXPECT_EQ(zmod_title_for_tests().row, 1);
  EXPECT_EQ(access(file().c_str(), F_OK), -1) << "nothing written while open";

  // The closing frame still returns 1, since the panel used the press; the file is written at this
  // point. The next frame returns 0 and leaves the pad as it was.
  EXPECT_EQ(frame(ZGL_PAD_CROSS), 1);
  EXPECT_FALSE(zmod_title_for_tests().open);
  const std::string saved = zt::read_file(file());
  ASSERT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved[0], 0x5A);
  EXPECT_EQ(saved[1], 1);
  EXPECT_EQ(frame(ZGL_PAD_RIGHT), 0) << "closed: the title has the pad";
  EXPECT_EQ(PadData[0].word1.pressed, ZGL_PAD_RIGHT);
}

TEST_F(ModOptions, SelectOnTheClosedPanelQuits) {
  frame(ZGL_PAD_SELECT, 1);
  EXPECT_EQ(quits, 0) << "not while the title is busy";
  frame(ZGL_PAD_SELECT);
  EXPECT_EQ(quits, 1);
  frame(ZGL_PAD_TRIANGLE);
  frame(ZGL_PAD_SELECT);
  EXPECT_EQ(quits, 1) << "the open panel takes Select as nothing";
}

TEST_F(ModOptions, ALoadedSaveKeepsItsOptionsUnlessTheTitleChangedAny) {
  // Differs from the defaults in several bytes, so the comparisons below show whose record won.
  const u8 saved[9] = {0x5A, 3, 1, 0, 1, 1, 0, 2, 1};
  // Nothing changed on the title: the loaded save keeps its own.
  memcpy(&SaveData.modOptions, saved, 9);
  // The argument is 0 for a loaded save and 1 for a new game.
  zmodStartGame(0);
  EXPECT_EQ(memcmp(&SaveData.modOptions, saved, 9), 0);
  // A change, even stepped back, makes the title's copy win.
  frame(ZGL_PAD_TRIANGLE);
  // Right and Left bring difficulty back to 0, but the dirty flag stays set, so the title's
  // defaults replace the save's record. zmodStartGame then clears the flag.
  frame(ZGL_PAD_RIGHT);
  frame(ZGL_PAD_LEFT);
  frame(ZGL_PAD_CROSS);
  zmodStartGame(0);
  EXPECT_EQ(memcmp(&SaveData.modOptions, kDefaults, 9), 0);
  EXPECT_FALSE(zmod_title_for_tests().dirty);
  memcpy(&SaveData.modOptions, saved, 9);
  zmodStartGame(0);
  EXPECT_EQ(memcmp(&SaveData.modOptions, saved, 9), 0) << "the rule holds once per change";
  // A new game always takes the title's copy, loading it first.
  zmod_reset_for_tests(count_quit);
  zt::write_file(file(), std::string("\x5A\x02\x00\x00\x00\x00\x00\x00\x00", 9));
  zmodStartGame(1);
  EXPECT_EQ(SaveData.modOptions.difficulty, 2);
}

TEST_F(ModOptions, PortActionsAreTakenOnce) {
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_NONE);
  zmodRequestAction(ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_LOAD);
  // Looking at the pending action leaves it in place; taking it clears it back to
  // ZMOD_ACTION_NONE.
  EXPECT_EQ(zmodPendingAction(), ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_LOAD);
  EXPECT_EQ(zmodTakeAction(), ZMOD_ACTION_NONE);
}

}  // namespace
