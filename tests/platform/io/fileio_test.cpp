/*
 * Exercises the console's file calls against real files in a temporary folder. A console name is
 * first mapped by pc_io_map_path to a path below the disc folder or the working directory,
 * matching the spelling on the host; the open, mkdir and remove calls then act on that path, and
 * hard disk names are answered by stubs instead. FileIo builds the folder tree, moves into it and
 * removes it afterwards, so relative paths in the tests mean that tree. The game folder's variable
 * is tested through a separate program with its own environment.
 */
#include "platform/io/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "support/capture.h"
#include "support/process.h"

namespace {

// Replaces the file if it exists. The ASSERT leaves only this function, so the calling test goes
// on after a failure.
void put_file(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// A missing file gives a text of its own, so that it can't be mistaken for an empty one.
std::string file_text(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

// True for folders as well as files.
bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A working directory of its own, holding the default folder of extracted
// disc files (ZORV_GAME_DIR is unset in the tests) and a few host files.
class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZORV_GAME_DIR");
    // mkdtemp writes the final name into this array, so it must be writable and not a string
    // literal.
    char tmpl[] = "/tmp/zorv_fileio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    top_ = tmpl;
    // The tests work one level below top_. A name that wrongly escaped through ".." would land in
    // top_, where it can be checked for and is removed with the rest.
    ASSERT_EQ(mkdir((top_ + "/work").c_str(), 0755), 0);
    ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
    ASSERT_EQ(chdir((top_ + "/work").c_str()), 0);
    // Fixes the permissions that new files and folders get, so the mode checks don't depend on the
    // user's own umask.
    umask(022);
    // Parents come before children, since mkdir makes one level at a time.
    for (const char *d : {"game", "game/extracted-iso", "game/extracted-iso/data", "Mixed"}) mkdir(d, 0755);
    put_file("game/extracted-iso/data/file.bin", "0123456789");
    put_file("save.dat", "saved");
    put_file("Mixed/Case.TXT", "case");
  }
  void TearDown() override {
    // Leaves the tree before deleting it, as the process would otherwise stay in a folder that no
    // longer exists.
    ASSERT_EQ(chdir(saved_cwd_), 0);
    std::string cmd = "rm -rf '" + top_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string top_;
  char saved_cwd_[1024];
};

// The cdrom devices map below the game folder, host devices and names without a device below ".".
// Each part takes the spelling found on the host if one matches without regard to case, and stays
// as written if none does. A leading slash is dropped, so host0:/abs/path can't reach the host's
// root.
TEST_F(FileIo, ConsoleNamesMapToHostPaths) {
  // Longer than the 255 characters a host file name may have; the name is split into parts of 255
  // and 45 characters instead of being refused.
  std::string a300(300, 'a');
  struct Case {
    std::string name, path;
  };
  const Case cases[] = {
      {"cdrom0:\\DATA\\FILE.BIN;1", "game/extracted-iso/data/file.bin"},
      {"cdrom0:/data/file.bin", "game/extracted-iso/data/file.bin"},
      {"cdrom0:\\\\DATA\\\\/FILE.BIN;1", "game/extracted-iso/data/file.bin"},  // repeated separators
      {"cdrom0:\\;1\\DATA;2\\FILE.BIN;1", "game/extracted-iso/data/file.bin"},  // ';' drops to the separator
      {"cdrom0:\\DATA\\NEW.BIN;1", "game/extracted-iso/data/NEW.BIN"},         // no match: as written
      {"cdrom0:\\NODIR\\FILE.BIN", "game/extracted-iso/NODIR/FILE.BIN"},
      {"cdrom:\\DATA", "game/extracted-iso/data"},
      {"cdrom0:", "game/extracted-iso"},
      {"host0:save.dat", "./save.dat"},
      {"host0:SAVE.DAT", "./save.dat"},
      {"host:", "."},
      {"host0:mixed\\CASE.txt", "./Mixed/Case.TXT"},
      {"host0:/abs/path", "./abs/path"},  // never absolute
      {"host0:./save.dat", "././save.dat"},
      {"data/x.bin", "./data/x.bin"},  // no device: the working directory
      {"MIXED/case.TXT", "./Mixed/Case.TXT"},
      {"host0:" + a300, "./" + std::string(255, 'a') + "/" + std::string(45, 'a')},
  };
  for (const Case &c : cases) {
    char out[PC_IO_PATH_MAX];
    ASSERT_TRUE(pc_io_map_path(c.name.c_str(), out, sizeof out)) << c.name;
    EXPECT_EQ(std::string(out), c.path) << c.name;
  }
}

// In "a/..;1/b" the part becomes ".." only once ";1" is dropped, so the check for ".." has to look
// at the name after that step. A path that is too long is refused outright, because a shortened
// one would name a different file.
TEST_F(FileIo, PathsThatWouldLeaveTheirFolderAreRefused) {
  std::string deep = "host0:";
  // Adds 880 characters in parts of 10, so the total length is what fails and not a single name.
  for (int i = 0; i < 80; ++i) deep += "abcdefghij/";
  struct Case {
    std::string name;
    int err;
  };
  const Case cases[] = {
      {"host0:../secret", EACCES},
      {"host0:a/..;1/b", EACCES},
      {"cdrom0:\\DATA\\..\\..\\x", EACCES},
      {"..\\x", EACCES},
      {"host:..", EACCES},
      {deep + "x", ENAMETOOLONG},  // too deep for a host path: not cut short
  };
  for (const Case &c : cases) {
    char out[PC_IO_PATH_MAX];
    zt::StderrCapture cap;
    // Cleared so that a value left by an earlier call can't satisfy the check.
    errno = 0;
    EXPECT_FALSE(pc_io_map_path(c.name.c_str(), out, sizeof out)) << c.name;
    EXPECT_EQ(errno, c.err) << c.name;
    std::string err = cap.take();
    // rfind with position 0 tests for a prefix; the wording of the reason after it is left free.
    EXPECT_EQ(err.rfind("[pc] file: " + c.name + " refused: ", 0), 0u) << err;
  }
  // "..." is an ordinary name.
  char out[PC_IO_PATH_MAX];
  EXPECT_TRUE(pc_io_map_path("host0:...", out, sizeof out));

  // None of the calls touches anything outside.
  zt::StderrCapture cap;
  EXPECT_EQ(sceOpen("host0:../escaped", PC_IO_WRITE | PC_IO_CREAT | PC_IO_TRUNC), -1);
  EXPECT_EQ(sceMkdir("host0:..\\escdir", 0), -1);
  // A real file just outside the working directory: without it, sceRemove would fail anyway and
  // prove nothing.
  put_file(top_ + "/keep", "k");
  EXPECT_EQ(sceRemove("host0:../keep"), -1);
  cap.take();
  EXPECT_FALSE(exists(top_ + "/escaped"));
  EXPECT_FALSE(exists(top_ + "/escdir"));
  EXPECT_TRUE(exists(top_ + "/keep"));
}

// Follows one descriptor over the ten bytes "0123456789", with the position carried from step to
// step, so the order of the calls matters.
TEST_F(FileIo, OpenReadSeekClose) {
  s32 fd = sceOpen("cdrom0:\\DATA\\FILE.BIN;1", 1);
  ASSERT_GE(fd, 0);
  char buf[16] = {};
  EXPECT_EQ(sceRead(fd, buf, 4), 4);
  EXPECT_STREQ(buf, "0123");
  struct Seek {
    s32 offset, origin, pos;
  };
  // Origins are 0 for the start, 1 for the current position and 2 for the end. The read of 4 bytes
  // leaves position 4, so {2, 1} gives 6; {-3, 2} gives 10 - 3 = 7. Unknown origins and a position
  // before the start give -1.
  static const Seek seeks[] = {{2, 1, 6}, {-3, 2, 7}, {1, 0, 1}, {0, 2, 10}, {0, 3, -1}, {0, -1, -1}, {-20, 0, -1}};
  for (const Seek &s : seeks) EXPECT_EQ(sceLseek(fd, s.offset, s.origin), s.pos) << s.offset << "/" << s.origin;
  EXPECT_EQ(sceLseek(fd, 6, 0), 6);
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(sceRead(fd, buf, sizeof buf), 4);  // what is left
  EXPECT_STREQ(buf, "6789");
  EXPECT_EQ(sceRead(fd, buf, 4), 0);
  EXPECT_EQ(sceWrite(fd, "x", 1), -1);  // opened for reading
  // A negative size reads nothing past the buffer.
  char guard[4] = {'g', 'g', 'g', 'g'};
  sceLseek(fd, 0, 0);
  EXPECT_EQ(sceRead(fd, guard, -1), -1);
  EXPECT_EQ(std::string(guard, 4), "gggg");
  // A seek by 0 from the current position only reports it: the refused read hasn't moved it.
  EXPECT_EQ(sceLseek(fd, 0, 1), 0);
  EXPECT_EQ(sceClose(fd), 0);
  // A closed descriptor is refused by further calls.
  EXPECT_EQ(sceClose(fd), -1);
  EXPECT_EQ(sceRead(fd, buf, 1), -1);
}

// The low bits choose the access: 1 reads, 2 writes, 3 does both. 0x100 appends, 0x200 creates and
// 0x400 truncates, so 0x602 is write, create and truncate together. The steps build on each
// other's file contents: "new", then "new+", then "New+".
TEST_F(FileIo, OpenFlags) {
  // The name matches save.dat despite its case, so that file is emptied and no second one is
  // created.
  s32 fd = sceOpen("host0:SAVE.DAT", 0x602);  // write, create, truncate: emptied
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceWrite(fd, "new", 3), 3);
  EXPECT_EQ(sceWrite(fd, "zz", -2), -1);
  sceClose(fd);
  EXPECT_EQ(file_text("save.dat"), "new");

  fd = sceOpen("host0:Created.Bin", 0x602);  // created with the game's spelling, mode 0644
  ASSERT_GE(fd, 0);
  sceClose(fd);
  struct stat st;
  ASSERT_EQ(stat("Created.Bin", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  fd = sceOpen("host0:save.dat", 0x101);  // read-only with append
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceWrite(fd, "x", 1), -1);
  char buf[8] = {};
  EXPECT_EQ(sceRead(fd, buf, sizeof buf), 3);
  sceClose(fd);

  fd = sceOpen("host0:save.dat", 0x102);  // write, append
  ASSERT_GE(fd, 0);
  // Appending ignores this move: the "+" goes to the end, giving "new+" and not "+ew".
  sceLseek(fd, 0, 0);
  EXPECT_EQ(sceWrite(fd, "+", 1), 1);
  sceClose(fd);
  EXPECT_EQ(file_text("save.dat"), "new+");

  fd = sceOpen("host0:save.dat", 3);  // read and write, nothing emptied
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceWrite(fd, "N", 1), 1);
  EXPECT_EQ(sceLseek(fd, 0, 0), 0);
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(sceRead(fd, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "New+");
  sceClose(fd);

  EXPECT_EQ(sceOpen("host0:absent.dat", 1), -1);  // no create flag
  EXPECT_FALSE(exists("absent.dat"));
}

// The message shows both the name asked for and the host path it was mapped to, which tells a
// wrong mapping from a missing file.
TEST_F(FileIo, FailedOpenIsLogged) {
  zt::StderrCapture cap;
  EXPECT_EQ(sceOpen("cdrom0:\\NOPE.BIN;1", 1), -1);
  EXPECT_GE(sceClose(sceOpen("cdrom0:\\DATA\\FILE.BIN;1", 1)), 0);  // a good open says nothing
  EXPECT_EQ(cap.take(), "[pc] sceOpen(cdrom0:\\NOPE.BIN;1) -> game/extracted-iso/NOPE.BIN = -1\n");
}

TEST_F(FileIo, TraceLogsEveryOpen) {
  // Put back before the first ASSERT, which could otherwise leave the test with tracing still on
  // for those that follow.
  u32 saved = pc_trace;
  pc_trace = 1;
  zt::StderrCapture cap;
  s32 fd = sceOpen("cdrom0:\\DATA\\FILE.BIN;1", 1);
  std::string err = cap.take();
  pc_trace = saved;
  ASSERT_GE(fd, 0);
  sceClose(fd);
  EXPECT_EQ(err, "[pc] sceOpen(cdrom0:\\DATA\\FILE.BIN;1) -> game/extracted-iso/data/file.bin = " +
                     std::to_string(fd) + "\n");
}

// A mode of 0 becomes 0755, while 0700 is used as given. Matching without regard to case also
// holds for folders: "savedir" counts as existing once SaveDir does, and a file created through
// SAVEDIR lands in SaveDir.
TEST_F(FileIo, MkdirAndRemove) {
  EXPECT_EQ(sceMkdir("host0:SaveDir", 0), 0);
  struct stat st;
  ASSERT_EQ(stat("SaveDir", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(sceMkdir("host0:other", 0700), 0);
  ASSERT_EQ(stat("other", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(sceMkdir("host0:savedir", 0), -1);  // matches SaveDir: already there

  s32 fd = sceOpen("host0:SAVEDIR\\A.DAT", 0x202);
  ASSERT_GE(fd, 0);
  sceClose(fd);
  EXPECT_TRUE(exists("SaveDir/A.DAT"));
  EXPECT_EQ(sceRemove("host0:savedir/a.dat"), 0);
  EXPECT_FALSE(exists("SaveDir/A.DAT"));
  EXPECT_EQ(sceRemove("host0:savedir/a.dat"), -1);
}

// Each call is made twice within one capture: the result must be the same both times, and the line
// must appear only once. The last three rows are ordinary file calls that become stubs because of
// the device in their names.
TEST_F(FileIo, HardDiskCallsAreStubsThatReportOnce) {
  struct Case {
    const char *name;
    // Lambdas without captures convert to plain function pointers, which gives calls with
    // different parameters one common type.
    s32 (*call)(void);
    s32 result;
  };
  static const Case cases[] = {
      {"sceDopen", [] { return sceDopen("pfs0:/"); }, -1},
      {"sceDread", [] { return sceDread(3, nullptr); }, 0},
      {"sceDclose", [] { return sceDclose(3); }, 0},
      {"sceGetstat", [] { return sceGetstat("pfs0:/x", nullptr); }, -1},
      {"sceChstat", [] { return sceChstat("pfs0:/x", nullptr, 0); }, -1},
      {"sceMount", [] { return sceMount("pfs0:", "hdd0:+SYS", 0, nullptr, 0); }, -1},
      {"sceUmount", [] { return sceUmount("pfs0:"); }, -1},
      {"sceFormat", [] { return sceFormat("pfs:", "hdd0:+SYS", nullptr, 0); }, -1},
      {"sceDevctl", [] { return sceDevctl("hdd0:", 1, nullptr, 0, nullptr, 0); }, -1},
      {"sceIoctl2", [] { return sceIoctl2(3, 1, nullptr, 0, nullptr, 0); }, -1},
      {"sceFsReset", [] { return sceFsReset(); }, 0},
      {"sceOpen", [] { return sceOpen("pfs1:/Your Saves/0000", 0x602); }, -1},
      {"sceMkdir", [] { return sceMkdir("pfs1:/Your Saves", 0777); }, -1},
      {"sceRemove", [] { return sceRemove("hdd0:PP.ROVI-99999.DUMMY.DUMMY"); }, -1},
  };
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(cap.take(), std::string("[pc stub] hdd: ") + c.name + "\n");
  }
}

// The hard disk's names answer as the drive's stubs do: nothing of theirs
// appears in the working directory, while a host name just like them does.
TEST_F(FileIo, HardDiskNamesCreateNothingInTheWorkingDirectory) {
  // Sorted because readdir promises no order, and two listings are compared. If the folder can't
  // be opened, the result is empty.
  auto listing = [] {
    std::vector<std::string> seen;
    DIR *d = opendir(".");
    while (const dirent *e = d ? readdir(d) : nullptr) seen.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  const std::vector<std::string> before = listing();
  // The device part may carry no digit, one or several, and the rest may hold folders, spaces or
  // commas. Taken for host names, some of these would leave entries behind in the working
  // directory.
  static const char *const kNames[] = {"hdd0:PP.ROVI-99999.DUMMY.DUMMY,,,1G,PFS", "hdd:x", "pfs:/x", "pfs0:/x",
                                       "pfs1:/Your Saves", "pfs1:/999/dummy", "pfs12:/x"};
  for (const char *n : kNames) {
    EXPECT_EQ(sceMkdir(n, 0777), -1) << n;
    EXPECT_EQ(sceOpen(n, 0x602), -1) << n;
    EXPECT_EQ(sceRemove(n), -1) << n;
  }
  EXPECT_EQ(listing(), before);
  // A host name that only begins like them is a host name.
  EXPECT_EQ(sceMkdir("hddsave", 0777), 0);
  // Only a device with its colon belongs to the hard disk; the letters "hdd" at the start of a
  // name are not enough.
  EXPECT_TRUE(exists("hddsave"));
}

// Runs the mapping in a child process for each row, so the variable is in place from its start.
// The names come back in capitals as written, since no matching file is found on the host to give
// another spelling.
TEST(FileIoProcess, GameDirComesFromTheEnvironment) {
  struct Case {
    const char *dir;  // null: unset
    const char *path;
  };
  static const Case cases[] = {
      {"/srv/disc", "/srv/disc/DATA/FILE.BIN"},
      {"", "game/extracted-iso/DATA/FILE.BIN"},  // empty: the default
      {nullptr, "game/extracted-iso/DATA/FILE.BIN"},
  };
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.args = {"map", "cdrom0:\\DATA\\FILE.BIN;1"};
    // For a null row nothing is passed, which keeps an unset variable apart from an empty one;
    // both lead to the default folder.
    if (c.dir) o.env = {{"ZORV_GAME_DIR", c.dir}};
    o.cwd = "/";
    auto r = zt::run(zt::program("zorv_probe"), o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.path) + "\n") << (c.dir ? c.dir : "(unset)");
  }
}

}  // namespace
