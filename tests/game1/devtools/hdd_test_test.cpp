// The hard-disk test menu on the PC's drive stubs: the status check that
// ends it, each row's printed device results, the menu's rows and cursor,
// and nothing made in the working directory.
#include "game1/devtools/hdd_test.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "support/capture.h"
#include "support/debug_font.h"

namespace {

// Runs the hard-disk test functions where the device calls fail, and compares the exact text they
// print with the -1 results in it. The fixture gives each test an empty temporary directory as its
// working directory and goes back afterwards. The sorted names that listing() reads there before
// and after the calls show whether a device path was taken for a host file.
std::vector<std::string> listing() {
  std::vector<std::string> seen;
  DIR *d = opendir(".");
  while (const dirent *e = d ? readdir(d) : nullptr) seen.push_back(e->d_name);
  if (d) closedir(d);
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Each test in a fresh working directory of its own.
class HddTestMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it must be writable and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/zorv_hddtest_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Taken before the chdir, as TearDown needs the old place to return to.
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Leaves the directory before removing it, so the process is never left in a deleted one.
    ASSERT_EQ(chdir(saved_), 0);
    ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string dir_;
  char saved_[1024];
};

TEST_F(HddTestMenu, WithoutADriveTheStatusEndsItBeforeTheMenu) {
  zgl_font_reset_for_tests();
  // Debug text is switched on so that a menu, if drawn, would leave lines; otherwise the empty
  // check below would prove nothing.
  FS.flags |= ZGL_FONT_PRINT | ZGL_FONT_DEBUG;
  zt::StdoutCapture out;
  HddTest();
  EXPECT_EQ(out.take(), "HDIOC_STATUS:-1\n"
                        "HDD\xa5\xc7\xa5\xd0\xa5\xa4\xa5\xb9\xa4\xac\xc2\xb8\xba\xdf\xa4\xb7\xa4\xde\xa4\xbb\xa4\xf3:-1\n");
  EXPECT_TRUE(zt::debug_font_lines().empty()) << "no menu was shown";
  zgl_font_reset_for_tests();
}

TEST_F(HddTestMenu, EachRowPrintsItsDeviceResultsAndMakesNothing) {
  struct Case {
    void (*function)(void);
    const char *out;
  };
  // A failed step does not end a function: HddTestDummyFolder prints mount:-1 and still goes on to
  // the folder and the umount. The expected texts therefore fix the order of the steps too.
  static const Case kCases[] = {
      {HddTestFormat, "format HDD\n result:-1\n format __common:-1\n"},
      {HddTestShutdown, "shutdown hdd\n"},
      {HddTestHddFull, "create partition:-1\nsub0:-1\nclose:-1\n"},
      {HddTest1024Save,
       "mount:-1\nmake YourSaves:-1\nzonesz:-1\nzonefree:-1\npfs1:/Your Saves/0000:-1\numount:-1\n"},
      {HddTestDummyFolder, "mount:-1\npfs1:/000:-1\numount:-1\n"},
      {HddTestDummySave, "mount:-1\nzone:-4,-1\nstep:0\nmkdir:-1\nopen:-1\nclose:-1\numount:-1\n"},
      {HddTestMakeYS, "mount:-1\nmake YourSaves:-1\nzonesz:-1\nzonefree:-1\numount:-1\n"},
  };
  const std::vector<std::string> before = listing();
  for (const Case &c : kCases) {
    // Both captures are made anew for each row, so no output carries over into the next
    // comparison.
    zt::StderrCapture quiet;
    zt::StdoutCapture out;
    c.function();
    EXPECT_EQ(out.take(), c.out);
  }
  EXPECT_EQ(listing(), before) << "the drive's names reach no host folder";
}

TEST_F(HddTestMenu, TheMenuHasItsSevenRowsAndTheCursorWraps) {
  static const char *const kLabels[HDD_TEST_ROWS] = {"FORMAT",       "SHUTDOWN",    "HDD FULL",      "1024 SAVE",
                                                     "DUMMY FOLDER", "COMMON FULL", "MAKE YOURSAVES"};
  for (int i = 0; i < HDD_TEST_ROWS; ++i) {
    EXPECT_STREQ(hdd_test_menu[i].label, kLabels[i]);
    EXPECT_NE(hdd_test_menu[i].function, nullptr);
  }
  // The table holds one entry more than HDD_TEST_ROWS, and its null label marks the end.
  EXPECT_EQ(hdd_test_menu[HDD_TEST_ROWS].label, nullptr);
  EXPECT_EQ(hdd_test_menu[1].function, HddTestShutdown);
  // The arguments are the row, the row count and the buttons: 6 + 1 reaches the count of 7 and
  // becomes 0, and 0 - 1 becomes 6.
  EXPECT_EQ(hdd_test_cursor(6, 7, ZGL_PAD_DOWN), 0) << "the last row to FORMAT";
  EXPECT_EQ(hdd_test_cursor(0, 7, ZGL_PAD_UP), 6) << "FORMAT to the last row";
  EXPECT_EQ(hdd_test_cursor(2, 7, ZGL_PAD_DOWN), 3);
  EXPECT_EQ(hdd_test_cursor(2, 7, 0), 2);
}

}  // namespace
