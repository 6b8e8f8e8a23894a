#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/iso.h"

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

// A test's named folder goes when the process that made it ends, not when a
// child it forked (a death test's) ends first.
TEST(TempDirNamed, IsRemovedWhenTheProcessThatMadeItEnds) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const std::string d = zt::temp_dir("gone");
    if (!zt::write_file(d + "/inner/file.bin", "x")) _exit(2);
    const pid_t grandchild = fork();
    if (grandchild == 0) std::exit(0);
    int st = 0;
    waitpid(grandchild, &st, 0);
    if (!zt::path_exists(d + "/inner/file.bin")) _exit(3);
    if (write(fds[1], d.data(), d.size()) != (ssize_t)d.size()) _exit(4);
    close(fds[1]);
    std::exit(0);
  }
  close(fds[1]);
  std::string path;
  char b[512];
  for (ssize_t n; (n = read(fds[0], b, sizeof b)) > 0;) path.append(b, (size_t)n);
  close(fds[0]);
  int st = 0;
  ASSERT_EQ(waitpid(child, &st, 0), child);
  ASSERT_TRUE(WIFEXITED(st));
  ASSERT_EQ(WEXITSTATUS(st), 0) << "3: the grandchild's exit removed the folder";
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(zt::path_exists(path)) << path;
}

}  // namespace
