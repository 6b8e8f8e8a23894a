// The quest-path menu's steps on the pad's words: the grid's wrap and its
// refusal of paths not started, the message page's L1/R1 over started
// paths, the citizen pages' wrap; the tagged-text reader on synthetic
// Shift-JIS files (texts over lines, escapes, missing tags, long texts) and
// the line functions.
#include "game2/menu/quest_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "game2/menu/party_natives.h"
#include "game2/menu/treasure_list.h"
#include "field_info_disc.h"
#include "support/capture.h"

namespace {

// Each input handler takes two pad words, newly pressed and repeating: these cases put the face
// and shoulder buttons in the first and the directions in the second.
constexpr u16 L1 = 0x0004, R1 = 0x0008, CIRCLE = 0x0020, CROSS = 0x0040;
constexpr u16 UP = 0x1000, RIGHT = 0x2000, DOWN = 0x4000, LEFT = 0x8000;
constexpr u32 SOUND_CURSOR = 0x1000001;

// The page keeps its state in globals, so progress is cleared before the page is set up; a path
// started by one test would otherwise show in the next.
class QuestPath : public ::testing::Test {
 protected:
  void SetUp() override {
    yg2PathClearProgress();
    yg2PathInit();
  }
  // Enters the grid the way a player does, by confirming the achievements choice. The assertion
  // ends only this helper, so a failure here is recorded but the calling test runs on.
  static void grid() {
    yg2PathState.choice = YG2_CHOICE_ACHIEVEMENTS;
    yg2PathHandleMenuInput(CIRCLE, 0);
    ASSERT_EQ(yg2PathState.mode, YG2_MODE_GRID);
  }
};

TEST_F(QuestPath, WithNoPathStartedEveryCellIsEmptyAndConfirmDoesNothing) {
  grid();
  // Starts on path 0 and moves one cell right at the end of each pass, so every cell is visited
  // once without setting the path by hand.
  for (s32 i = 0; i < YG2_PATHS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(yg2PathState.path, i);
    EXPECT_STREQ(yg2PathHelpText, "") << "no path text, no number";
    yg2PathHandleGridInput(CIRCLE, 0);
    EXPECT_EQ(yg2PathState.mode, YG2_MODE_GRID);
    yg2PathHandleGridInput(0, RIGHT);
  }
  // A started one shows its number in the help text and opens.
  questFlagSet(6, YG2_QUEST_IN_PROGRESS);
  // Placed one cell before the started path, so that the step right goes through the handler,
  // which renews the help text. Path index 6 shows as "07": the number counts from one and has two
  // digits.
  yg2PathState.path = 5;
  yg2PathHandleGridInput(0, RIGHT);
  EXPECT_EQ(std::string(yg2PathHelpText).substr(0, 11), "Path No. 07");
  yg2PathHandleGridInput(CIRCLE, 0);
  EXPECT_EQ(yg2PathState.mode, YG2_MODE_PATH);
}

TEST_F(QuestPath, TheGridWrapsAroundItsThirtySixPaths) {
  // Six paths to a row, six rows. Down adds 6 and up takes 6 away, modulo 36: 33 + 6 = 39 gives 3,
  // and 2 - 6 = -4 gives 32. Right and left run on in reading order, so 35 is followed by 0.
  struct Case {
    s32 from;
    u16 repeat;
    s32 to;
  } cases[] = {
      {35, RIGHT, 0}, {0, LEFT, 35}, {33, DOWN, 3}, {2, UP, 32}, {14, RIGHT, 15}, {14, DOWN, 20}, {14, UP, 8},
  };
  grid();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    yg2PathState.path = c.from;
    yg2PathHandleGridInput(0, c.repeat);
    EXPECT_EQ(yg2PathState.path, c.to);
    EXPECT_EQ(yg2_path_last_sound(), SOUND_CURSOR);
    // The cursor box aims at the cell, odd rows shifted, and eases there.
    s32 x, y;
    yg2PathCellPosition(c.to, &x, &y);
    // Cells are 44 wide and odd rows sit half a cell further right. Path 15 is column 3 of row 2:
    // 3 * 44 + 0 + 18 = 150. Path 8 is column 2 of row 1: 88 + 22 + 18 = 128. The box aims 20
    // above and to the left of the cell.
    EXPECT_EQ(x, c.to % 6 * 44 + (c.to / 6 % 2) * 22 + 18);
    EXPECT_FLOAT_EQ(yg2PathState.cursorTargetX, (f32)(x - 20));
    EXPECT_FLOAT_EQ(yg2PathState.cursorTargetY, (f32)(y - 20));
    // Twenty steps must bring the box onto its target, not just near it: the comparison allows
    // only float rounding.
    for (int i = 0; i < 20; ++i) yg2PathEaseCursor();
    EXPECT_FLOAT_EQ(yg2PathState.cursorX, yg2PathState.cursorTargetX);
  }
}

TEST_F(QuestPath, TheMessagePageStepsOverStartedPathsOnlyAndKeepsALoneOne) {
  struct Case {
    const char *what;
    std::vector<s32> started;
    s32 from;
    u16 pressed, repeat;
    s32 to;
  } cases[] = {
      {"one path, R1", {9}, 9, R1, 0, 9},
      {"one path, L1", {9}, 9, L1, 0, 9},
      {"next over gaps", {3, 20, 30}, 3, R1, 0, 20},
      {"next wraps", {3, 20, 30}, 30, 0, RIGHT, 3},
      {"previous wraps", {3, 20, 30}, 3, 0, LEFT, 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The started paths of the case before would still count as stops, so each case begins from
    // none.
    yg2PathClearProgress();
    for (s32 p : c.started) questFlagSet(p, YG2_QUEST_IN_PROGRESS);
    yg2PathState.mode = YG2_MODE_PATH;
    yg2PathState.path = c.from;
    // A scroll that is not zero tells the two outcomes apart: a move to another path starts its
    // text at the top, while staying on the same one keeps the reader's place.
    yg2PathScroll = 100;
    yg2PathHandlePathInput(c.pressed, c.repeat);
    EXPECT_EQ(yg2PathState.path, c.to);
    EXPECT_EQ(yg2_path_last_sound(), SOUND_CURSOR) << "the sound plays even when it stays";
    EXPECT_EQ(yg2PathScroll, c.to == c.from ? 100 : 0);
  }
}

TEST_F(QuestPath, ADetailOpensOnlyOnAnEndedPathAndClearsItsNewMark) {
  struct Case {
    s32 state;
    bool opens;
    s32 model;
  } cases[] = {{YG2_QUEST_IN_PROGRESS, false, 2}, {YG2_QUEST_SUCCESS, true, 3}, {YG2_QUEST_FAILED, true, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    // The success case leaves a detail open, so the page is set up anew before each case.
    yg2PathInit();
    questFlagSet(4, c.state);
    yg2PathState.mode = YG2_MODE_PATH;
    yg2PathState.path = 4;
    // Differs from what either ended state sets, 3 for success and 0 for failure, so an untouched
    // model mode can be told from a written one.
    yg2PathState.modelMode = 2;
    yg2PathHandlePathInput(CIRCLE, 0);
    EXPECT_EQ(yg2PathState.detailOpen, c.opens ? 1 : 0);
    EXPECT_EQ(questFlags[4] & YG2_QUEST_NEW, 0);
    // The state is held in the low four bits, and clearing the new mark must leave them as they
    // were.
    EXPECT_EQ(questFlags[4] & 0x0F, c.state);
    EXPECT_EQ(yg2PathState.modelMode, c.model);
  }
}

TEST_F(QuestPath, TheCitizenPagesWrapBothWays) {
  struct Case {
    // Fifty pages, 0 to 49. R1 and a repeating right do the same step, as do L1 and left.
    s32 from;
    u16 pressed, repeat;
    s32 to;
  } cases[] = {{49, R1, 0, 0}, {0, L1, 0, 49}, {49, 0, RIGHT, 0}, {0, 0, LEFT, 49}, {10, R1, 0, 11}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from);
    yg2PathState.mode = YG2_MODE_CITIZENS;
    yg2PathState.citizen = c.from;
    // Set above zero so that the reset shows: each page change has to start the image's fade
    // again.
    yg2PathImageFade = 64;
    yg2PathHandleCitizenInput(c.pressed, c.repeat);
    EXPECT_EQ(yg2PathState.citizen, c.to);
    EXPECT_EQ(yg2PathImageFade, 0);
  }
  // Still in the citizen pages from the last case; going back must also replace the help text with
  // the menu entry's own.
  yg2PathHandleCitizenInput(CROSS, 0);
  EXPECT_EQ(yg2PathState.mode, YG2_MODE_MENU);
  EXPECT_EQ(std::string(yg2PathHelpText).substr(0, 24), "Find out who you've met.");
}

TEST_F(QuestPath, CitizenFlagsOutsideTheTableReadZero) {
  // Index 49 is the last valid one; 50 and -1 lie just outside on either side and must read zero
  // instead of a neighbour's memory.
  citizenFlagSet(49, 1);
  EXPECT_EQ(yg2PathGetCitizenFlag(49), 1);
  EXPECT_EQ(yg2PathGetCitizenFlag(50), 0);
  EXPECT_EQ(yg2PathGetCitizenFlag(-1), 0);
  // Puts something in the treasure and quest tables too, beside the citizen flag above, so the
  // reset is seen to clear all three.
  segSetAddrOn(3, 2);
  questFlagSet(0, 2);
  yg2PathResetAll();
  EXPECT_EQ(yg2PathGetCitizenFlag(49), 0);
  EXPECT_EQ(questFlags[0], 0);
  EXPECT_EQ(segGetAddrOn(3), 0);
}

// The tagged reader, one text at a time.
TEST_F(QuestPath, TheTaggedReaderJoinsLinesKeepsEscapesAndConvertsShiftJis) {
  // A carriage return with its line feed inside the quotes is a break of the file and is dropped,
  // while a lone line feed belongs to the text. Doubled backslashes in these literals are single
  // ones in the file, so "one\\ntwo" tests the reader's own escape.
  struct Case {
    const char *what;
    std::string file;
    std::string text;
  } cases[] = {
      {"over two lines", "Subject:\"The lost\r\n lamp\"", "The lost lamp"},
      {"a lone line feed stays", "Subject:\"a\nb\"", "a\nb"},
      {"backslash n", "Subject:\"one\\ntwo\"", "one\ntwo"},
      {"quote", "Subject:\"say \\\"hi\\\"\"", "say \"hi\""},
      {"another escape drops both", "Subject:\"a\\qb\"", "ab"},
      {"not at a line start", "xx Subject: \"mid\"", "mid"},
      {"Shift-JIS", "Subject:\"\x82\xA0\"", "\xA4\xA2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    char out[64];
    Yg2TagReport r;
    const char *next = yg2PathReadTaggedText(c.file.data(), c.file.data() + c.file.size(), "Subject:%s\n", out,
                                             sizeof out, &r);
    EXPECT_EQ(std::string(out), c.text);
    // Each file ends at its closing quote, so the position returned for the next read is the end
    // of the data.
    EXPECT_EQ(next, c.file.data() + c.file.size());
    EXPECT_EQ(r.missing + r.cut, 0);
  }
}

TEST_F(QuestPath, AMissingTagGivesAnEmptyTextAndALongOneIsCutAtAWholeCharacter) {
  // Record 0: no "Locate", a 500-byte subject whose 30th byte would split
  // a two-byte character; record 1 whole.
  std::string subject(29, 'a');
  subject += "\x82\xA0";  // bytes 30 and 31 of a 31-byte field: does not fit
  subject += std::string(500 - subject.size(), 'b');
  std::string file = "Subject:\"" + subject + "\"\r\nClient:\"Mira\"\r\n";
  file += "Subject:\"Second\"\r\nLocate:\"Quay\"\r\nClient:\"Oda\"\r\n";
  memset(yg2PathQuestMessages, 0, sizeof yg2PathQuestMessages);
  // The search only moves forward. Record 0 has no Locate of its own, so it takes "Quay" from the
  // second record; the second Subject then lies behind the reading position, and record 1 finds
  // none.
  const Yg2TagReport r = yg2PathReadRecords(file.data(), (u32)file.size(), yg2PathQuestMessages,
                                            sizeof(Yg2QuestMessage), 2, yg2PathQuestFields, 3);
  const Yg2QuestMessage &a = yg2PathQuestMessages[0], &b = yg2PathQuestMessages[1];
  EXPECT_EQ(std::string(a.subject), std::string(29, 'a')) << "cut before the two-byte character";
  EXPECT_STREQ(a.location, "Quay") << "the reader takes the next Locate in the file, as the format reads";
  EXPECT_STREQ(b.subject, "");
  EXPECT_GE(r.cut, 1);
  EXPECT_GE(r.missing, 1);
  // The file's end bounds every read: nothing past it is taken.
  const std::string tail = "Subject:\"no end";
  char out[16];
  Yg2TagReport r2;
  yg2PathReadTaggedText(tail.data(), tail.data() + tail.size(), "Subject:%s", out, sizeof out, &r2);
  EXPECT_STREQ(out, "no end");
  // The buffer still holds "no end" from the read before, so the empty text checked next proves
  // that a missing tag clears it.
  EXPECT_EQ(yg2PathReadTaggedText(tail.data(), tail.data() + tail.size(), "Client:%s", out, sizeof out, &r2), nullptr);
  EXPECT_STREQ(out, "");
}

TEST_F(QuestPath, LineFunctionsMatchUpToTheLineFeedOrAPercent) {
  // Only the part of the pattern before the percent or line feed has to match, so "Name" accepts
  // "Name and more"; a text that ends sooner, such as "Nam", does not match.
  EXPECT_EQ(yg2TextCompareLine("Name:%s\n", "Name:Mira"), 0);
  EXPECT_EQ(yg2TextCompareLine("Name\n", "Name and more"), 0);
  EXPECT_NE(yg2TextCompareLine("Name\n", "Nam"), 0);
  EXPECT_NE(yg2TextCompareLine("Sex:%s\n", "Name:Mira"), 0);
  const char *text = "first\n  \tsecond line\nName:Oda\n";
  // The blanks and the tab that open the next line are skipped along with the line feed.
  EXPECT_STREQ(yg2TextNextLine(text), "second line\nName:Oda\n");
  EXPECT_STREQ(yg2TextFindLine(text, "Name:%s\n"), "Name:Oda\n");
  EXPECT_EQ(yg2TextFindLine(text, "Age:%s\n"), nullptr);
}

class QuestPathFiles : public QuestPath {
 protected:
  void SetUp() override {
    QuestPath::SetUp();
    disc_.reset();  // the old one unbinds as it goes
    // Built in a separate step after the reset. Passing the new disc straight to reset would
    // construct it first and destroy the old one afterwards, whose unbinding would then hit the
    // new one.
    disc_.reset(new zt::FieldInfoDisc);
    zt::FieldInfoDisc::files() = {
        {"info\\QuestMes.txt", "Subject:\"The lost lamp\"\r\nLocate:\"Old Harbour\"\r\nClient:\"Mira\"\r\n"
                                "MesIPG:\"Find the\r\n lamp.\"\r\n"},
        {"info\\Citizen.txt", "Name:\"Mira\"\r\nSex:\"F\"\r\nAge:\"31\"\r\nHobby:\"Lamps\"\r\nProfile:\"Keeps the quay.\"\r\n"},
        {"info\\img\\citizen\\c01.ztx", std::string(64, 'z')},
        {"info\\img\\citizen\\ctz_alpha.ztx", std::string(64, 'a')},
        {"model\\char\\citizen\\ovak00.pxy", "p"},
        {"model\\char\\citizen\\ovak00.txy", "t"},
        {"model\\char\\citizen\\ovak00.zhr", "h"},
        {"motion\\ovak00.zap", "m"},
    };
  }
  void TearDown() override { disc_.reset(); }
  std::unique_ptr<zt::FieldInfoDisc> disc_;
};

TEST_F(QuestPathFiles, ThePageReadsItsTextsFromTheFieldInfoFolder) {
  zt::StdoutCapture out;
  zt::StderrCapture err;
  EXPECT_EQ(yg2PathLoadScene(), 1);
  EXPECT_STREQ(yg2PathQuestMessages[0].subject, "The lost lamp");
  // The text runs over two lines in the file and comes out joined.
  EXPECT_STREQ(yg2PathQuestMessages[0].inProgress, "Find the lamp.");
  EXPECT_STREQ(yg2PathCitizenRecords[0].hobby, "Lamps");
  EXPECT_STREQ(yg2PathCitizenRecords[1].name, "");
  EXPECT_EQ(std::string(yg2PathHelpText).substr(0, 26), "Look at your achievements.");
  // Records missing inside a file that exists are only reported on the error stream; the assertion
  // line is kept for missing files.
  EXPECT_EQ(out.take().find("ASSERTION"), std::string::npos);
  EXPECT_NE(err.take().find("field info: QuestMes.txt: "), std::string::npos) << "its 35 missing records said";
}

TEST_F(QuestPathFiles, AMissingFileIsReportedAndThePageLeftForTheMainMenu) {
  struct Case {
    const char *file;
    const char *report;
  } cases[] = {
      {"info\\QuestMes.txt", "ASSERTION <yg2path, 731> :: pBuf"},
      {"info\\Citizen.txt", "ASSERTION <yg2path, 782> :: pBuf"},
      {"model\\char\\citizen\\ovak00.pxy", "ASSERTION <yg2path, 842> :: pPxy"},
      {"motion\\ovak00.zap", "ASSERTION <yg2path, 845> :: pZap"},
      {"info\\img\\citizen\\c01.ztx", ":: imgCitizen"},
      {"info\\img\\citizen\\ctz_alpha.ztx", ":: imgCtzAlpha"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    // Puts the whole file list back, since the case before erased one entry; each case then lacks
    // exactly one file.
    SetUp();
    zt::FieldInfoDisc::files().erase(c.file);
    zt::StdoutCapture out;
    zt::StderrCapture err;
    yg2PathRun();
    // Both streams are joined, because the check does not depend on which one a report goes to.
    const std::string said = out.take() + err.take();
    EXPECT_NE(said.find(c.report), std::string::npos) << said;
    EXPECT_NE(said.find("quest path: a file of the page is missing: back to the main menu"), std::string::npos);
    EXPECT_EQ(said.find("frame loop"), std::string::npos) << "the page does not run";
  }
}
}  // namespace
