// The Database section frame by frame: the Zovuru list and its model view
// rules, and the keyword browser over list files on a disc (hidden lines,
// letter groups, the rebuild after an article, cut and empty lists).
#include "game1/menu/terminal/database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game1/engine/flags.h"
#include "game1/menu/battle_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/mail.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// Casts the section's shared work pointer, so it holds good only after enter() has made Database
// the current section. It is read afresh at each call and shows the state left by the last frame.
const sOxaDataBaseWork &dw() { return *(const sOxaDataBaseWork *)OxaWork.section; }
// The browser's state is found by a fixed byte offset into the window area. The offset must agree
// with where the section keeps its sOxaKeyword; nothing here checks it, and a wrong one would read
// other bytes.
const sOxaKeyword &kw() { return *(const sOxaKeyword *)(oxa_window_area() + 13024); }

// Lists the four bytes one by one, lowest first, so zero bytes stay in the string. 9000 is 0x2328
// and gives 28 23 00 00.
std::string le32(u32 v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }

// Builds one record of the header list: the number (4 bytes), 12 zeros, the flag number (2 bytes,
// low first) and 82 zeros put the name at offset 100 of the body, closed by a zero byte.
std::string keyword(u32 number, u16 flag, const std::string &name) {
  std::string body = le32(number) + std::string(12, '\0') + (char)flag + (char)(flag >> 8) + std::string(82, '\0') +
                     name + '\0';
  // The length in front counts the body without its own four bytes. For "Alpha" the body is 100 +
  // 5 + 1 = 106, so the next record starts 110 bytes on.
  return le32((u32)body.size()) + body;
}

// Game flags that decide whether a keyword shows. The tests set 700 and leave 701 alone, so a
// keyword tied to 701 stays hidden.
constexpr u16 FLAG_SHOWN = 700, FLAG_HIDDEN = 701;

class DataBase : public TerminalTest {
 protected:
  // The base fixture comes up first, then the page display gets its buffer; TearDown takes them
  // back in the opposite order.
  void SetUp() override {
    TerminalTest::SetUp();
    gefUmlDispInit2(page_);
  }
  // The flag is cleared here as well as in the browser test, because a failed ASSERT leaves that
  // test early with flag 700 still set for the tests after it.
  void TearDown() override {
    gefUmlDispInit2(nullptr);
    zglFlagsSet1(FLAG_SHOWN, 0);
    TerminalTest::TearDown();
  }
  // Frames of the section (the fixture's loop runs only the windows).
  static void run(u16 held = 0, u16 pressed = 0, u16 repeat = 0) {
    // Order matters: the pad words go in first, then the section steps on them, then the tasks
    // under oxa_task run on the state this frame produced.
    pad(held, pressed, repeat);
    OxaDataBase();
    zglTaskExecute(oxa_task);
  }
  static void idle(int n = 20) {
    for (int i = 0; i < n; ++i) run();
  }
  // One frame with the key down, then 20 without input, 21 in all, so that slides and waits are
  // over before the next key or check.
  static void tap(u16 key) {
    run(key, key, key);
    idle();
  }
  // Reading the sound log also empties it, so a test that starts here sees only the sounds of its
  // own keys.
  static void enter() {
    OxaChangeTopLevel(OXA_DATABASE);
    idle();
    zt::system_sounds();
  }
  // From the menu into the browser, built over the disc's files.
  static void browse() {
    // The disc has to be in place before this call, since opening the browser reads the list
    // files. Down moves from Zovuru to the menu's second entry.
    enter();
    tap(ZGL_PAD_DOWN);
    tap(ZGL_PAD_CIRCLE);
    zt::system_sounds();
  }
  alignas(16) static inline u8 page_[UML_BUFFER_BYTES];
};

TEST_F(DataBase, NothingRegisteredRefusesZovuru) {
  enter();
  tap(ZGL_PAD_CIRCLE);
  // The steps seen in these tests are 17 for the menu, 33 for the Zovuru list and 49 for the model
  // view. Still 17 means Circle opened nothing; sound 5 is the refusal.
  EXPECT_EQ(OxaWork.step, 17);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
}

TEST_F(DataBase, OneEnemyIgnoresL1AndR1AndAnUnanalysedOneHasNoAnalysis) {
  // Registered without OxaDataBaseAnalisisSet, so the enemy is listed but its analysis stays shut.
  OxaDataBaseMonsterSet(40);
  enter();
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(OxaWork.step, 33);
  EXPECT_EQ(dw().enemy, 40);
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(OxaWork.step, 49);
  // Drops the sounds of the two Circles. The single 5 expected at the end then also shows that L1
  // and R1 made no sound.
  zt::system_sounds();
  tap(ZGL_PAD_L1);
  tap(ZGL_PAD_R1);
  EXPECT_EQ(dw().enemy, 40);
  EXPECT_EQ(dw().model_change, 0);
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(dw().analysis_open, 0);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
}

TEST_F(DataBase, TheListWalksTwoColumnsAndL1WithTheAnalysisOpenChangesTheEnemy) {
  // Registered out of order on purpose: the list sorts by number, giving 35 and 50 on the first
  // row and 62 on the second.
  for (s32 id : {62, 35, 50}) OxaDataBaseMonsterSet(id);
  OxaDataBaseAnalisisSet(35);
  enter();
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(dw().count, 3);
  EXPECT_EQ(dw().rows, 2);
  tap(ZGL_PAD_DOWN);
  // Down adds a whole row of two, from index 0 to 2, which is enemy 62.
  EXPECT_EQ(dw().index, 2);
  EXPECT_EQ(dw().row, 1);
  EXPECT_EQ(dw().enemy, 62);
  tap(ZGL_PAD_RIGHT);
  EXPECT_EQ(dw().index, 2) << "the move stops at the last entry";
  tap(ZGL_PAD_UP);
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(dw().enemy, 35);
  zt::system_sounds();
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(dw().analysis_open, 1);
  tap(ZGL_PAD_L1);
  EXPECT_EQ(dw().analysis_open, 0);
  EXPECT_EQ(dw().enemy, 62) << "from the first to the last";
  EXPECT_EQ(dw().model_change, 1);
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{1, 3}));
}

TEST_F(DataBase, TheBrowserHidesKeywordsWalksGroupsAndRebuildsAfterAnArticle) {
  zglFlagsSet1(FLAG_SHOWN, 1);
  const std::string numbers = "9000 first\n9001\nnot a line\n-\n9002\n-\n-\n9003\n";
  const std::string headers = keyword(9000, FLAG_SHOWN, "Alpha") + keyword(9001, FLAG_HIDDEN, "Beta") +
                              keyword(9002, FLAG_SHOWN, "Gamma") + keyword(9003, FLAG_SHOWN, "Delta");
  zt_cd::disc({{"oxa/db_fileno.txt", numbers}, {"oxa/dbheader.lst", headers}});
  browse();
  ASSERT_EQ(kw().state, 2);
  // The index of the last line, hidden ones included: four lines run from 0 to 3, while visible
  // counts the three that show.
  EXPECT_EQ(kw().last, 3);
  EXPECT_EQ(kw().visible, 3);
  // The hidden keyword leaves an empty line, so a line's place in the text still equals its index
  // in the list.
  EXPECT_EQ(std::string((const char *)buffer + 100), "Alpha\n\nGamma\nDelta\n");
  // Gives the index of a group's first line, or -1 for a group without lines.
  EXPECT_EQ(get_selectno(0), 0);
  EXPECT_EQ(get_selectno(1), 2);
  EXPECT_EQ(get_selectno(2), -1);
  EXPECT_EQ(get_selectno(3), 3);
  // The hidden line is reached, not opened.
  tap(ZGL_PAD_DOWN);
  EXPECT_EQ(kw().cursor, 1);
  EXPECT_EQ(kw().ordinal, -1);
  zt::system_sounds();
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(kw().state, 2);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
  // Left from A reaches the last group with lines.
  tap(ZGL_PAD_UP);
  tap(ZGL_PAD_LEFT);
  EXPECT_EQ(kw().group, 3);
  EXPECT_EQ(kw().cursor, 3);
  EXPECT_EQ(kw().ordinal, 2);
  tap(ZGL_PAD_RIGHT);
  EXPECT_EQ(kw().group, 0);
  // An article opens; closing it rebuilds the list from the files.
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(kw().state, 3);
  EXPECT_EQ(kw().disp.page, 9000);
  // Cleared while the article is open. A list kept from before would still count 3 shown; one
  // rebuilt from the files counts 0.
  zglFlagsSet1(FLAG_SHOWN, 0);
  tap(ZGL_PAD_CROSS);
  EXPECT_EQ(kw().state, 2);
  EXPECT_EQ(kw().visible, 0);
  // Cross leaves the browser for the menu.
  tap(ZGL_PAD_CROSS);
  EXPECT_EQ(OxaWork.step, 17);
}

TEST_F(DataBase, ALongListIsCutAndGroupsWithoutLinesEndTheSearch) {
  std::string numbers;
  for (int i = 0; i < 400; ++i) numbers += std::to_string(9000 + i) + "\n";
  zt_cd::disc({{"oxa/db_fileno.txt", numbers}});
  browse();
  // 400 lines are more than the table holds. The last slot is kept for the end mark, so the last
  // usable index is the size less 2.
  EXPECT_EQ(kw().last, (s16)(OXA_KEYWORD_ENTRIES - 2));
  EXPECT_EQ(base_tbl[OXA_KEYWORD_ENTRIES - 1], OXA_KW_END);
  // This disc has no header list, so no keyword gets a name or a flag and none shows.
  EXPECT_EQ(kw().visible, 0);
  zt_cd::leave_cd();
  zt_cd::disc({{"oxa/db_fileno.txt", std::string("-\n-\n-\n")}});
  tap(ZGL_PAD_CROSS);
  browse();
  // Separators alone give an empty list, marked by -1. Left must then give up after trying the
  // groups instead of looking for a line without end.
  EXPECT_EQ(kw().last, -1);
  tap(ZGL_PAD_LEFT);
  EXPECT_EQ(kw().state, 2);
  tap(ZGL_PAD_CROSS);
  EXPECT_EQ(OxaWork.step, 17);
}

// ---- The windows, the analysis sheet.

class DataBaseWindows : public DataBase {
 protected:
  void SetUp() override {
    DataBase::SetUp();
    memset(records_, 0, sizeof records_);
    // Each record's values are derived from its number, so a window showing the wrong record
    // fails: enemy 35 has 135 HP, 1035 in gain0 and "Herb 35".
    for (s32 id = OXA_ZOVURU_FIRST; id <= OXA_ZOVURU_LAST; ++id) {
      sOxaZovuData &r = records_[id - OXA_ZOVURU_FIRST];
      snprintf(r.name, sizeof r.name, "Zovuru %d", id);
      r.hp = r.hp_max = (u16)(100 + id);
      r.gain0 = (u32)(1000 + id);
      snprintf(r.drop1, sizeof r.drop1, "Herb %d", id);
    }
    OxaZovuDataBaseTop = records_;
    eBattleWinInit2(battle_win_);
  }
  void TearDown() override {
    OxaZovuDataBaseTop = nullptr;
    BW3BattleOrDataBase = 0;
    DataBase::TearDown();
  }
  static inline sOxaZovuData records_[OXA_ZOVU_SPACE];
  alignas(16) static inline u8 battle_win_[BATTLE_WIN_BYTES];
};

TEST_F(DataBaseWindows, ZovuruIsGreyWithNothingRegistered) {
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    // The framework has already run SetUp, so each pass first undoes it and then starts afresh;
    // the last pass is undone by the framework.
    TearDown();
    SetUp();
    if (registered) OxaDataBaseMonsterSet(40);
    enter();
    const sOxaDbMenu &m = *window<sOxaDbMenu>(tskOxaDataBaseMenu);
    EXPECT_EQ(m.rows.disabled[0], registered ? 0 : 1);
    EXPECT_EQ(m.window.x, 192) << "in at the menu's place";
  }
}

TEST_F(DataBaseWindows, TheNamesComeInThenTheCursorsWindowLeadsTheModelView) {
  for (s32 id : {62, 35, 50}) OxaDataBaseMonsterSet(id);
  enter();
  // A single frame and not a tap, because the 20 idle frames of a tap would hide the wait checked
  // next.
  run(ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE);
  run();
  EXPECT_EQ(OxaWork.busy, 1) << "the list waits for its windows";
  idle();
  ASSERT_EQ(OxaWork.step, 33);
  EXPECT_EQ(OxaWork.busy, 0);
  const sOxaDbName &n = *window<sOxaDbName>(tskOxaDataBaseName);
  // Entries fill two columns, x 32 and 270, on rows 48 pixels apart, so the third starts the
  // second row.
  EXPECT_EQ(std::vector<s16>(n.x, n.x + 3), (std::vector<s16>{32, 270, 32}));
  EXPECT_EQ(std::vector<s16>(n.y, n.y + 3), (std::vector<s16>{80, 80, 128}));
  EXPECT_EQ(n.x[3], 528) << "no fourth entry";
  EXPECT_STREQ((const char *)n.name[0].text, "Zovuru 35");
  EXPECT_STREQ((const char *)n.name[2].text, "Zovuru 62");
  EXPECT_EQ(n.number[2].value, 3);
  tap(ZGL_PAD_RIGHT);
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 49);
  // Right had put the cursor on entry 1, so its name becomes the model view's heading while the
  // others leave to the left.
  EXPECT_EQ(n.x[1], 272);
  EXPECT_EQ(n.y[1], 32);
  EXPECT_EQ(n.x[0], -238);
  EXPECT_EQ(n.x[2], -238);
}

TEST_F(DataBaseWindows, TheAnalysisSheetShowsTheRecordAndCaptionsFollowTheAnalysedBit) {
  for (s32 id : {35, 50}) OxaDataBaseMonsterSet(id);
  OxaDataBaseAnalisisSet(35);
  enter();
  tap(ZGL_PAD_CIRCLE);
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 49);
  // The reference is kept for the whole test, so later checks see the same window change from
  // frame to frame.
  const sOxaDbExWin &ex = *window<sOxaDbExWin>(tskOxaDataBaseExWin);
  EXPECT_EQ(ex.x, 16);
  EXPECT_EQ(ex.caption[4].text[1], 128) << "enemy 35 is analysed";
  tap(ZGL_PAD_CIRCLE);
  ASSERT_TRUE(BW3->active);
  EXPECT_EQ(BW3BattleOrDataBase, 1);
  EXPECT_STREQ((const char *)BW3->name.text, "Zovuru 35");
  // Two values share the word, one in the upper 16 bits and one in the lower. HP and maximum HP
  // are both 135 here, so this does not tell which half is which.
  EXPECT_EQ(BW3->hp.value, (135 << 16) | 135);
  EXPECT_EQ(BW3->value[ANALYSIS_EXP].value, 1035);
  EXPECT_STREQ((const char *)BW3->item.text, "Herb 35");
  EXPECT_EQ(BW3->upper.state & 15, WINDOW_SHOWN);
  // R1 closes it and turns to enemy 50, not analysed: the caption dims
  // and Circle is refused.
  tap(ZGL_PAD_R1);
  EXPECT_EQ(dw().enemy, 50);
  EXPECT_NE(BW3->upper.state & 15, WINDOW_SHOWN);
  EXPECT_EQ(ex.caption[4].text[1], 64);
  zt::system_sounds();
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(zt::system_sounds(), std::vector<s32>{5});
  EXPECT_NE(BW3->upper.state & 15, WINDOW_SHOWN);
  // Square hides the captions; leaving the view brings them back.
  tap(ZGL_PAD_SQUARE);
  EXPECT_EQ(ex.hidden, 1);
  tap(ZGL_PAD_CROSS);
  EXPECT_EQ(ex.hidden, 0);
  EXPECT_EQ(ex.x, -196);
}

}  // namespace
