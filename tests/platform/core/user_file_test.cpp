#include "platform/core/user_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

struct Opened {
  int fd;
  int err;
  std::string why;
};

Opened open_in(const std::string &path, int flags, const std::string &folder) {
  char why[PATH_MAX + 96] = "";
  Opened o;
  o.fd = pc_user_open(path.c_str(), flags, 0644, folder.c_str(), why, sizeof why);
  o.err = errno;
  o.why = why;
  if (o.fd >= 0) close(o.fd);
  return o;
}

// Every kind of thing that is not a regular file, for reading and for
// writing: refused at once (a FIFO would block either way), with a reason
// naming what it is, and nothing behind it changed.
TEST(UserFile, AnythingButARegularFileOfTheFolderIsRefusedAtOnce) {
  for (const int flags : {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR}) {
    for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
      SCOPED_TRACE(std::string(c.name) + (flags == O_RDONLY ? " read" : " written"));
      zt::TempDir t;
      const std::string folder = t / "folder", path = folder + "/file";
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      ASSERT_TRUE(zt::make_hostile(path, c.kind, t / "outside-target"));
      const Opened o = open_in(path, flags, folder);
      EXPECT_LT(o.fd, 0);
      EXPECT_NE(o.err, ENOENT) << "a refusal is not a missing file";
      const bool device_link = c.kind == zt::Hostile::Device && o.why.find("leads out of") != std::string::npos;
      EXPECT_TRUE(o.why.find(c.said) != std::string::npos || device_link) << o.why;
      if (c.kind == zt::Hostile::LinkOut) {
        EXPECT_EQ(zt::read_file(t / "outside-target"), "outside");
      }
    }
  }
}

struct AllowedCase {
  const char *what;
  bool folder_is_link;  // the folder named is a link to the real one
  bool file_is_link;    // the file is a link to another file inside
};

TEST(UserFile, RegularFilesInsideOpenAndTheFolderItselfMayBeALink) {
  static const AllowedCase cases[] = {
      {"a plain file", false, false},
      {"a link to a file inside", false, true},
      {"a file of a linked folder", true, false},
      {"both", true, true},
  };
  for (const AllowedCase &c : cases) {
    SCOPED_TRACE(c.what);
    zt::TempDir t;
    ASSERT_TRUE(zt::write_file(t / "real/sub/data", "bytes"));
    std::string folder = t / "real";
    if (c.folder_is_link) {
      ASSERT_EQ(symlink((t / "real").c_str(), (t / "named").c_str()), 0);
      folder = t / "named";
    }
    std::string path = folder + "/sub/data";
    if (c.file_is_link) {
      ASSERT_EQ(symlink("sub/data", (t / "real/alias").c_str()), 0);
      path = folder + "/alias";
    }
    char why[PATH_MAX + 96] = "";
    const int fd = pc_user_open(path.c_str(), O_RDONLY, 0, folder.c_str(), why, sizeof why);
    ASSERT_GE(fd, 0) << why;
    char buf[8] = {};
    EXPECT_EQ(read(fd, buf, sizeof buf), 5);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocking again once known to be a file";
    close(fd);
  }
}

TEST(UserFile, ANewFileIsHeldToTheFolderAndAMissingOneSaysSo) {
  zt::TempDir t;
  ASSERT_EQ(mkdir((t / "folder").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((t / "elsewhere").c_str(), 0755), 0);
  // A link to nothing yet would create its target wherever it points.
  ASSERT_EQ(symlink((t / "elsewhere/new").c_str(), (t / "folder/dangling").c_str()), 0);
  Opened o = open_in(t / "folder/dangling", O_WRONLY | O_CREAT, t / "folder");
  EXPECT_LT(o.fd, 0);
  EXPECT_NE(o.why.find("which is not there"), std::string::npos) << o.why;
  EXPECT_FALSE(zt::path_exists(t / "elsewhere/new"));
  // A folder link on the way out of it.
  ASSERT_EQ(symlink((t / "elsewhere").c_str(), (t / "folder/out").c_str()), 0);
  o = open_in(t / "folder/out/new", O_WRONLY | O_CREAT, t / "folder");
  EXPECT_LT(o.fd, 0);
  EXPECT_EQ(o.err, EXDEV) << o.why;
  EXPECT_FALSE(zt::path_exists(t / "elsewhere/new"));
  // Plainly missing: ENOENT, for the caller to stay quiet about.
  o = open_in(t / "folder/none", O_RDONLY, t / "folder");
  EXPECT_LT(o.fd, 0);
  EXPECT_EQ(o.err, ENOENT);
  // Made inside: fine.
  o = open_in(t / "folder/made", O_WRONLY | O_CREAT, t / "folder");
  EXPECT_GE(o.fd, 0) << o.why;
  EXPECT_TRUE(zt::path_exists(t / "folder/made"));
}

TEST(UserFile, FoldersWithinEachOther) {
  zt::TempDir t;
  ASSERT_EQ(mkdir((t / "card").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((t / "card/slot").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((t / "cardigan").c_str(), 0755), 0);
  ASSERT_EQ(symlink((t / "card/slot").c_str(), (t / "link").c_str()), 0);
  EXPECT_TRUE(pc_folder_within((t / "card/slot").c_str(), (t / "card").c_str()));
  EXPECT_TRUE(pc_folder_within((t / "link").c_str(), (t / "card").c_str()));
  EXPECT_TRUE(pc_folder_within((t / "card").c_str(), (t / "card").c_str()));
  EXPECT_FALSE(pc_folder_within((t / "cardigan").c_str(), (t / "card").c_str()));
  EXPECT_FALSE(pc_folder_within((t / "card").c_str(), (t / "card/slot").c_str()));
}

}  // namespace
