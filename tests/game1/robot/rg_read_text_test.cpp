// The ".info" reader over files of a synthetic disc, and the typed tables
// that fill records from it.
#include "game1/robot/rg_read_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/rg_text_info.h"
#include "game1/robot/zrg_filesys.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Sixteen characters more than the 64 a string read keeps, so a token made of it is cut.
const std::string kLong80(80, 'w');

// The order of the tokens matters, since the tests read them in sequence. The two runs of zeros
// sit either side of the 63-character limit for numbers: 63 zeros and a 7 lose the 7, while 62
// zeros and a 7 just fit.
std::vector<zt::ArcFile> files() {
  return {
      zt::robot_file("tokens.info", "# a comment\n\n\t a#b  \t c%\n  # more\n%\n d @e f@g\n"),
      zt::robot_file("values.info", "on true ON 1 Off on 12 -3.5 7x " + std::string(63, '0') + "7 " +
                                        std::string(62, '0') + "7 " + kLong80 + " after"),
      zt::robot_file("paragraphs.info",
                     "character vx01 speed 1 %\ncharacter ag05 speed 3 %\n# ag05 only in a comment\nweapon x\n"),
      zt::robot_file("table.info",
                     "count 5 speed 2.5 name long@name extra 9 8 on-flag on vec 1 2 3 none speed 4 "
                     "words a b . odd 1 count 6 title " + kLong80 + " flags x y"),
  };
}

class RgReadTextTest : public robot_rig::RobotHeaps {
 protected:
  // The image is built once for the suite, and SetUp boots it again before every test.
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    robot_rig::RobotHeaps::SetUp();
  }
  // The file list is checked before the base class tears the rig down, so a reader that was never
  // disposed shows up here.
  void TearDown() override {
    EXPECT_EQ(RgVectorSize(InstanceOfRgFileSys()->m_pFileList), 0u) << "every file was released";
    RobotHeaps::TearDown();
  }
  // The buffer has room for the terminator and starts uninitialised, so a read that finds no token
  // must still write an empty string.
  static std::string next(RgReadText *r) {
    char t[RG_READ_TEXT_STRING_CAPA + 1];
    RgReadTextGetString(r, t);
    return t;
  }
};

TEST_F(RgReadTextTest, TokensCommentsAndParagraphs) {
  RgReadText *r = CreateRgReadText("tokens.info");
  ASSERT_NE(r, nullptr);
  // Read in mode 1: the text lies in the normal heap.
  EXPECT_EQ(RgHeapIsInSelf(InstanceOfRgHeap(), r->m_pszBuf), 1);
  // The mode used for loading does not stay in force once the reader exists.
  EXPECT_EQ(ZrgFileSysModeGet(), 0u);
  // A '#' or '%' inside or at the end of a word is plain text; the comment lines before and after
  // these two tokens are skipped.
  EXPECT_EQ(next(r), "a#b");
  EXPECT_EQ(next(r), "c%");
  // Asked twice because looking must not consume the delimiter. IsEOF is also 1 at the end of a
  // paragraph; only IsOnDelimitor tells that from the end of the text, as the checks after the
  // last token show.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RgReadTextIsEOF(r), 1);
    EXPECT_EQ(RgReadTextIsOnDelimitor(r), 1);
  }
  EXPECT_EQ(rg_report_count(), 0);
  RgReadTextNextParagraph(r);
  EXPECT_EQ(RgReadTextIsOnDelimitor(r), 0);
  EXPECT_EQ(next(r), "d");
  // An '@' reads as a space wherever it stands, so a token can hold blanks, even a leading one.
  EXPECT_EQ(next(r), " e");
  EXPECT_EQ(next(r), "f g");
  EXPECT_EQ(RgReadTextIsEOF(r), 1);
  EXPECT_EQ(RgReadTextIsOnDelimitor(r), 0);
  EXPECT_EQ(next(r), "");
  EXPECT_STREQ(rg_report_last(), "pCur != NIL");
  RgReadTextNextParagraph(r);
  EXPECT_STREQ(rg_report_last(), "not find delimiter");
  // Rewinding also recovers a reader that has run off the end.
  RgReadTextRewind(r);
  EXPECT_EQ(next(r), "a#b");
  DisposeRgReadText(r);
}

TEST_F(RgReadTextTest, BooleansNumbersAndCutTokens) {
  RgReadText *r = CreateRgReadText("values.info");
  ASSERT_NE(r, nullptr);
  // The words match by exact case: "on" and "true" give 1, while "ON", "1" and "Off" give 0.
  static const int bools[] = {1, 1, 0, 0, 0};
  for (int b : bools) EXPECT_EQ(RgReadTextGetBool(r), b);
  // A pushed-back token is what the next read returns.
  RgReadTextUnget(r, "");
  EXPECT_EQ(r->m_bUnget, 0);
  RgReadTextUnget(r, "true");
  EXPECT_EQ(RgReadTextIsEOF(r), 0);
  EXPECT_EQ(RgReadTextGetBool(r), 1);
  EXPECT_EQ(RgReadTextGetBool(r), 1);  // "on" from the text
  EXPECT_EQ(RgReadTextGetInt(r), 12);
  EXPECT_FLOAT_EQ(RgReadTextGetFloat(r), -3.5f);
  // The number ends at the first character that does not belong to it, so "7x" gives 7 without a
  // report.
  EXPECT_EQ(RgReadTextGetInt(r), 7);
  EXPECT_EQ(rg_report_count(), 0);
  // Number tokens hold 63 characters: the 64th, a 7, is cut.
  EXPECT_EQ(RgReadTextGetInt(r), 0);
  EXPECT_STREQ(rg_report_last(), "nCapa > 0");
  EXPECT_EQ(RgReadTextGetInt(r), 7);
  // A string of 80 characters reads as its first 64.
  EXPECT_EQ(next(r), kLong80.substr(0, 64));
  // One report for the cut number and one for the cut string. The rest of a cut token is dropped,
  // which is why the next read gives "after" and not the remaining 16 letters.
  EXPECT_EQ(rg_report_count(), 2);
  EXPECT_EQ(next(r), "after");
  // Pushed-back tokens are cut to 64 characters too.
  RgReadTextUnget(r, std::string(70, 'u').c_str());
  EXPECT_EQ(next(r), std::string(64, 'u'));
  EXPECT_EQ(RgReadTextGetInt(r), 0);
  EXPECT_STREQ(rg_report_last(), "pCur != NIL");
  DisposeRgReadText(r);
}

TEST_F(RgReadTextTest, FindsAParagraphByKindAndName) {
  RgReadText *r = CreateRgReadText("paragraphs.info");
  ASSERT_NE(r, nullptr);
  // A match leaves the reader just behind the kind and the name, ready for the first key.
  EXPECT_EQ(RgReadTextFindParagraph(r, "character", "ag05"), 1);
  EXPECT_EQ(next(r), "speed");
  // Without a name the kind alone decides, so the word after it is still unread.
  EXPECT_EQ(RgReadTextFindParagraph(r, "weapon", nullptr), 1);
  EXPECT_EQ(next(r), "x");
  // The search only runs forward: both character paragraphs now lie behind, and finding them takes
  // a rewind.
  EXPECT_EQ(RgReadTextFindParagraph(r, "character", nullptr), 0);
  RgReadTextRewind(r);
  EXPECT_EQ(RgReadTextFindParagraph(r, "character", "vx02"), 0);
  EXPECT_EQ(rg_report_count(), 0);
  DisposeRgReadText(r);
  EXPECT_EQ(CreateRgReadText("missing.info"), nullptr);
}

struct Record {
  s32 count;
  f32 speed;
  char name[65];
  s32 flag;
  f32 vec[3];
  f32 none;
};

// The callback gets no context pointer, so the words gather in a global that the test clears
// first. The index restarts at 0 for each list.
std::vector<std::string> g_words;
void collect(void *place, const char *word, s32 index) {
  g_words.push_back(std::to_string(index) + ":" + word + (place ? "" : "!"));
}

TEST_F(RgReadTextTest, TablesFillTheRecordByType) {
  // The guard bytes directly follow the 65 of the text, so a terminator written too far would
  // change them.
  struct {
    char text[65];
    char guard[15];
  } title;
  memset(&title, 'G', sizeof title);
  // The third field is an offset into the record, except in the two _AT rows, where it is the
  // address of the target itself.
  const RgTextInfoPara table[] = {
      {RG_PARA_INT, "count", offsetof(Record, count), 0},
      {RG_PARA_FLOAT, "speed", offsetof(Record, speed), 0},
      {RG_PARA_STRING, "name", offsetof(Record, name), 0},
      {RG_PARA_BOOL, "on-flag", offsetof(Record, flag), 0},
      {RG_PARA_FLOATS, "vec", offsetof(Record, vec), 3},
      {RG_PARA_FLOATS, "none", offsetof(Record, none), 0},
      {RG_PARA_WORDS, "words", 0, (u32)(uintptr_t)collect},
      {13, "odd", 0, 0},
      {RG_PARA_STRING_AT, "title", (u32)(uintptr_t)title.text, 0},
      {RG_PARA_WORDS_AT, "flags", (u32)(uintptr_t)&title, (u32)(uintptr_t)collect},
      {RG_PARA_END, nullptr, 0, 0},
  };
  Record rec{};
  // The record starts zeroed, so -1 is what tells an untouched field from one filled with 0.
  rec.none = -1;
  g_words.clear();
  RgReadText *r = CreateRgReadText("table.info");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RgTextInfoRead(r, table, &rec), 1);
  EXPECT_EQ(rec.count, 6);  // the last value wins
  // "none" takes no value, so the "speed" after it is read as a key and its 4 replaces the earlier
  // 2.5.
  EXPECT_FLOAT_EQ(rec.speed, 4.0f);
  EXPECT_STREQ(rec.name, "long name");
  EXPECT_EQ(rec.flag, 1);
  EXPECT_FLOAT_EQ(rec.vec[0], 1.0f);
  EXPECT_FLOAT_EQ(rec.vec[2], 3.0f);
  EXPECT_FLOAT_EQ(rec.none, -1.0f) << "a count of 0 reads nothing";
  EXPECT_EQ(std::string(title.text), kLong80.substr(0, 64));
  EXPECT_EQ(std::string(title.guard, sizeof title.guard), std::string(15, 'G'));
  // The word list at the paragraph's end calls back for the words present.
  EXPECT_EQ(g_words, (std::vector<std::string>{"0:a", "1:b", "0:x", "1:y"}));
  // Reported: "extra" (its values skipped), the odd type (its value skipped)
  // and the title cut to 64.
  EXPECT_EQ(rg_report_count(), 3);
  DisposeRgReadText(r);
}

TEST_F(RgReadTextTest, UnknownKeysAndTypesAreReported) {
  const RgTextInfoPara table[] = {
      {RG_PARA_INT, "count", 0, 0},
      {13, "odd", 0, 0},
      {RG_PARA_END, nullptr, 0, 0},
  };
  s32 count = 0;
  RgReadText *r = CreateRgReadText("table.info");
  ASSERT_NE(r, nullptr);
  // Read with a table that knows only two of the keys.
  EXPECT_EQ(RgTextInfoRead(r, table, &count), 1);
  // Unknown keys do not stop the read: the second "count", far behind them, still arrives.
  EXPECT_EQ(count, 6);
  DisposeRgReadText(r);
  r = CreateRgReadText("paragraphs.info");
  rg_report_reset_for_tests();
  // The whole paragraph "character vx01 speed 1" yields a single report, because the words after
  // an unknown key are skipped as its values.
  EXPECT_EQ(RgTextInfoRead(r, table, &count), 1);
  EXPECT_STREQ(rg_report_last(), "unknown key word 'character'");
  EXPECT_EQ(rg_report_count(), 1);
  EXPECT_EQ(RgReadTextIsOnDelimitor(r), 1);
  const RgTextInfoPara odd_only[] = {{13, "character", 0, 0}, {RG_PARA_END, nullptr, 0, 0}};
  // The table read stops on the delimiter without passing it, so the next paragraph has to be
  // entered explicitly.
  RgReadTextNextParagraph(r);
  EXPECT_EQ(RgTextInfoRead(r, odd_only, &count), 1);
  EXPECT_STREQ(rg_report_last(), "unknown parameter type 13");
  DisposeRgReadText(r);
}

}  // namespace
