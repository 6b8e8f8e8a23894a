// The built-in catalogue and the titles of names.txt.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/capture.h"
#include "platform/theatre/theatre_rig.h"

namespace {

using zt::TheatreRig;

// Returns the key by value so that callers can compare it as a string. The buffer is not
// initialised, so the call must write a terminator even for an index outside the table; the range
// test below relies on getting an empty string then.
std::string key_of(int i) {
  char buf[32];
  pc_theatre_key(i, buf, sizeof buf);
  return buf;
}

TEST_F(TheatreRig, TheCatalogueRows) {
  ASSERT_EQ(pc_theatre_count(), 210);
  int in_game = 0, first_resume_30 = -1;
  std::set<std::string> keys;
  // One pass checks the whole table: 107 rows of kind 0, which leaves 103 of another kind, and
  // chapters that never go down from one row to the next. Keys are lowered before they enter the
  // set, so two keys that differ only in case would collapse into one and the size would fall
  // below 210.
  for (int i = 0; i < 210; ++i) {
    in_game += pc_theatre_kind(i) == 0;
    std::string k = key_of(i);
    for (char &c : k) c = (char)tolower(c);
    keys.insert(k);
    // Set once and then left alone, so later rows that also resume at 30 do not replace it. The
    // progress tests depend on this row: a save made at scene 30 counts as having reached it.
    if (first_resume_30 < 0 && pc_theatre::scene(i).resume_scene == 30) first_resume_30 = i;
    if (i) {
      EXPECT_GE(pc_theatre_chapter(i), pc_theatre_chapter(i - 1)) << i;
    }
  }
  EXPECT_EQ(in_game, 107);
  EXPECT_EQ(keys.size(), 210u) << "keys unique without regard to case";
  ASSERT_GE(first_resume_30, 0);
  EXPECT_EQ(key_of(first_resume_30), "ev1071");

  struct Row {
    int i;
    const char *key;
    int secs, kind, chapter, event;
    const char *movie;
  };
  // Rows from both ends and the middle. An in-game row has an event number and an empty movie
  // name; a movie row has event 0, and its key is "mv:" followed by the movie name.
  static const Row rows[] = {
      {0, "mv:PROLOGUE", 271, 1, 1, 0, "PROLOGUE"},
      {3, "ev1010", 181, 0, 1, 1010, ""},
      {14, "ev1071", 125, 0, 2, 1071, ""},
      {40, "mv:1039", 301, 1, 3, 0, "1039"},
      {209, "mv:3058D", 404, 1, 17, 0, "3058D"},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(key_of(r.i), r.key);
    EXPECT_EQ(row(r.key), r.i) << r.key;
    EXPECT_EQ(pc_theatre_secs(r.i), r.secs) << r.key;
    EXPECT_EQ(pc_theatre_kind(r.i), r.kind) << r.key;
    EXPECT_EQ(pc_theatre_chapter(r.i), r.chapter) << r.key;
    EXPECT_EQ(pc_theatre_event(r.i), r.event) << r.key;
    EXPECT_STREQ(pc_theatre_movie(r.i), r.movie) << r.key;
    EXPECT_STREQ(pc_theatre_title(r.i), r.key) << "no built-in titles: the key stands in";
  }
  EXPECT_EQ(row("MV:3058d"), 209) << "any case";
}

TEST_F(TheatreRig, QueriesOutsideTheTableAndShortKeyBuffers) {
  for (int i : {-1, 210, 1 << 30}) {
    EXPECT_EQ(pc_theatre_secs(i), 0);
    EXPECT_EQ(pc_theatre_kind(i), 0);
    EXPECT_EQ(pc_theatre_chapter(i), 0);
    EXPECT_EQ(pc_theatre_event(i), 0);
    EXPECT_STREQ(pc_theatre_movie(i), "");
    EXPECT_STREQ(pc_theatre_title(i), "");
    EXPECT_EQ(pc_theatre_unlocked(i), 0);
    EXPECT_EQ(key_of(i), "");
  }
  char buf[6];
  // The last byte is a guard. With a size of 5, four characters and the terminator fill buf[0] to
  // buf[4], so "mv:3058D" becomes "mv:3" and buf[5] must keep its 'x'.
  memset(buf, 'x', sizeof buf);
  pc_theatre_key(209, buf, 5);
  EXPECT_STREQ(buf, "mv:3") << "cut to the buffer";
  EXPECT_EQ(buf[5], 'x');
  pc_theatre_key(209, buf, 0);  // nothing written
  EXPECT_EQ(buf[5], 'x');
}

TEST_F(TheatreRig, NamesFileReplacesTitles) {
  // "ev1020|" takes 7 of the 255 characters read, which leaves 248 for the title. The other 52
  // must be skipped up to the line end, or they would be taken for a line of their own.
  const std::string long_line = "ev1020|" + std::string(300, 'L') + "\n";
  ASSERT_TRUE(zt::write_file(tmp / "mods/Replacements/theatre/names.txt",
                             "# comment|ignored\n"
                             "mv:1005|The Quay at Dawn\r\n"
                             "MV:PROLOGUE|Prologue\n"
                             "no bar here\n"
                             "ev9999|Unknown\n"
                             "ev1010|\n"
                             "ev1030|First\n"
                             "ev1030|Second|with a bar\n" +
                                 long_line + "ev1031|After the long line\n"));
  ASSERT_TRUE(zt::write_file(tmp / "mods/theatre/names.txt", "ev1040|Never read\n"));
  zt::StderrCapture cap;
  pc_theatre_scan();
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] dadud ezuzuro: names from " + tmp / "mods/Replacements/theatre/names.txt\n"),
            std::string::npos)
      << err;
  EXPECT_STREQ(pc_theatre_title(row("mv:1005")), "The Quay at Dawn");
  EXPECT_STREQ(pc_theatre_title(row("mv:PROLOGUE")), "Prologue");
  EXPECT_STREQ(pc_theatre_title(row("ev1010")), "ev1010") << "an empty title keeps the built-in one";
  EXPECT_STREQ(pc_theatre_title(row("ev1030")), "Second|with a bar") << "the later line wins";
  EXPECT_EQ(pc_theatre_title(row("ev1020")), std::string(248, 'L')) << "lines are read up to 255 characters";
  EXPECT_STREQ(pc_theatre_title(row("ev1031")), "After the long line") << "the rest of a long line is dropped";
  EXPECT_STREQ(pc_theatre_title(row("ev1040")), "ev1040") << "later folders are not read";

  // Read once a run: a changed file is not read again.
  ASSERT_TRUE(zt::write_file(tmp / "mods/Replacements/theatre/names.txt", "mv:1005|Changed\n"));
  pc_theatre_scan();
  EXPECT_STREQ(pc_theatre_title(row("mv:1005")), "The Quay at Dawn");
}

TEST_F(TheatreRig, NamesFolderVariableIsTheOnlyFolder) {
  ASSERT_TRUE(zt::write_file(tmp / "mods/Replacements/theatre/names.txt", "ev1040|From the mods\n"));
  ASSERT_TRUE(zt::write_file(tmp / "own/names.txt", "ev1040|From my folder\n"));
  // Both files name the same key with different titles, so the title alone tells which folder was
  // read. The variable has to be set before the scan.
  setenv("ZORV_PC_THEATRE_DIR", (tmp / "own").c_str(), 1);
  pc_theatre_scan();
  EXPECT_STREQ(pc_theatre_title(row("ev1040")), "From my folder");
}

TEST_F(TheatreRig, WithoutANamesFileNothingIsLogged) {
  zt::StderrCapture cap;
  pc_theatre_scan();
  // Only the names line is ruled out. The scan may still log other lines, such as the number of
  // scenes reached.
  EXPECT_EQ(cap.take().find("names from"), std::string::npos);
}

}  // namespace
