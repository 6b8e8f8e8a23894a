// Files written whole or not at all.
#include "platform/core/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(WholeFile, TheFileAppearsWholeAndNoPartStays) {
  zt::TempDir tmp;
  const std::string path = tmp / "shot.ppm";
  ASSERT_TRUE(zt::write_file(path, "old"));
  PcWholeFile w;
  ASSERT_NE(pc_whole_open(path.c_str(), &w), nullptr);
  // The text is written in two pieces with the checks between them, so both the old contents and
  // the part file are looked at while the new file is still unfinished.
  fputs("new ", w.f);
  EXPECT_EQ(zt::read_file(path), "old") << "the old file stays while the new one is written";
  EXPECT_TRUE(zt::path_exists(zt::part_file(path)));
  fputs("bytes", w.f);
  EXPECT_EQ(pc_whole_close(&w, true), 0);
  EXPECT_EQ(zt::read_file(path), "new bytes");
  EXPECT_FALSE(zt::path_exists(zt::part_file(path)));

  EXPECT_EQ(pc_whole_write(path.c_str(), "abc", 3), 0);
  EXPECT_EQ(zt::read_file(path), "abc");
  // The file holds "abc" at this point, so reading back nothing shows that a length of zero
  // replaces the contents instead of being skipped.
  EXPECT_EQ(pc_whole_write(path.c_str(), "", 0), 0);
  EXPECT_EQ(zt::read_file(path), "") << "an empty file is a whole file";
}

TEST(WholeFile, AFailureKeepsTheOldFileAndSaysWhy) {
  zt::TempDir tmp;
  const std::string path = tmp / "progress.txt";
  ASSERT_TRUE(zt::write_file(path, "kept"));
  // A folder where the part file would go.
  ASSERT_EQ(mkdir(zt::part_file(path).c_str(), 0755), 0);
  // The result is the errno value itself: opening a directory for writing gives EISDIR.
  EXPECT_EQ(pc_whole_write(path.c_str(), "lost", 4), EISDIR);
  EXPECT_EQ(zt::read_file(path), "kept");
  rmdir(zt::part_file(path).c_str());

  // A file that cannot take the rename: a folder of that name.
  const std::string dir = tmp / "taken";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  // This failure comes late: the part file can be written, and it is the rename over a directory
  // that fails.
  EXPECT_NE(pc_whole_write(dir.c_str(), "x", 1), 0);
  EXPECT_FALSE(zt::path_exists(zt::part_file(dir))) << "the part is removed";

  // A name too long for the part's.
  const std::string long_path = tmp.path() + "/" + std::string(1800, 'a');
  PcWholeFile w;
  // Cleared so that the value checked below can come only from this open.
  errno = 0;
  EXPECT_EQ(pc_whole_open(long_path.c_str(), &w), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_EQ(pc_whole_write(long_path.c_str(), "x", 1), ENAMETOOLONG);
}

}  // namespace
