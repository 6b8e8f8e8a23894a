#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Without its folder a test must stop: an empty path once made a stand-in
// program land at /bin/ffmpeg, over the real one.
TEST(TempDirDeathTest, WithoutItsFolderTheTestStopsAndSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setenv("TMPDIR", "/nonexistent-zorv-folder", 1);
        zt::TempDir t;
        std::exit(t.path().empty() ? 3 : 4);
      },
      "test: no temporary folder /nonexistent-zorv-folder/zorv-test-XXXXXX: No such file or directory");
}

TEST(TempDir, MakesAFreshFolderAndRemovesItAtTheEnd) {
  std::string path;
  {
    zt::TempDir t;
    path = t.path();
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(zt::write_file(t / "a/b.txt", "x"));
    EXPECT_TRUE(zt::path_exists(t / "a/b.txt"));
  }
  EXPECT_FALSE(zt::path_exists(path));
}

}  // namespace
