/*
 * Drives the emulated memory card through its sceMc calls and checks both the results and the
 * files left on disk. Each test gets a temporary folder as its card; a call is made, its result is
 * fetched through sceMcSync, and the host files are then read directly to confirm what really
 * happened. The card code keeps global state (folders, the pending result, the rename and
 * save-closed hooks, autosave mode), so the fixture resets it around each test. Autosaves share
 * the same path handling, which is why their folder and mode are tested here too.
 */
#include "platform/io/memcard.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/program.h"
#include "platform/io/autosave.h"
#include "platform/io/memcard_internal.h"
#include "support/capture.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

const char kSave0[] = PC_MC_GAME1_PREFIX "00";
// A game save is a file that bears the same name as the folder holding it. Tests below rely on
// that, both for telling a closed save to its slot and for finding the file in a listing.
const char kSaveFile0[] = PC_MC_GAME1_PREFIX "00/" PC_MC_GAME1_PREFIX "00";

struct Sync {
  int ret, cmd, result;
};

Sync sync_now() {
  // The -99 values are fillers: if sceMcSync left cmd or result untouched, a comparison with a
  // real command or result would show it.
  Sync s{0, -99, -99};
  s.ret = sceMcSync(0, &s.cmd, &s.result);
  return s;
}

// The result sceMcSync hands out for the call just made.
int result_of(int call_return) {
  // A call returns 0 even when the operation fails; the failure is in the result sceMcSync gives.
  // This uses up the pending result, so a test that also needs the command number must call
  // sync_now itself instead.
  EXPECT_EQ(call_return, 0);
  Sync s = sync_now();
  EXPECT_EQ(s.ret, 1);
  return s.result;
}

// Global because the hook is a plain function pointer and cannot carry a fixture with it. SetUp
// empties it so that slots told in one test are not counted in the next.
std::vector<std::string> slots_told;
void record_slot(const char *slot) { slots_told.push_back(slot); }

class Card : public ::testing::Test {
 protected:
  void SetUp() override {
    // These may come from the user's environment or from an earlier test (the slot test further
    // down sets ZORV_AUTOSAVE_DIR), and they would change which folders are used.
    for (const char *v : {"ZORV_AUTOSAVE_DIR", "ZORV_MOD_OPTIONS", "XDG_DATA_HOME"}) unsetenv(v);
    setenv("ZORV_SAVE_DIR", (tmp / "data/memcard0").c_str(), 1);
    // The resets come after the variables are set. Tests that change the variables follow the same
    // order: set, reset, then ask for the folders.
    mc_reset();
    autosave_reset();
    slots_told.clear();
    pc_mc_set_save_closed(record_slot);
  }
  void TearDown() override {
    mc_reset();
    autosave_reset();
    // A test may have put its own functions into these hooks. Restoring them here covers tests
    // that stop early at a failed ASSERT.
    mc_rename = saved_rename;
    mc_save_closed = saved_closed;
    unsetenv("ZORV_SAVE_DIR");
  }
  // Gives the host path of a name on the card, so a test can look at the disk without going
  // through the card code.
  std::string card(const std::string &rel) const { return tmp / ("data/memcard0/" + rel); }

  int open_file(const char *name, int flags) { return result_of(sceMcOpen(0, 0, name, flags)); }
  // Opens without the truncate flag, so writing fewer bytes than the file already has would leave
  // its old tail in place. Tests that write the same file twice through this helper use a longer
  // second text. Returns the bytes so a caller can keep them for a later comparison.
  std::string write_whole(const char *name, const std::string &bytes) {
    int fd = open_file(name, MC_OPEN_CREATE | MC_ACCESS_WRITE);
    EXPECT_GE(fd, 0) << name;
    EXPECT_EQ(result_of(sceMcWrite(fd, bytes.data(), (int)bytes.size())), (int)bytes.size());
    EXPECT_EQ(result_of(sceMcClose(fd)), 0);
    return bytes;
  }
  std::vector<McDirEntry> list(const char *pattern) {
    std::vector<McDirEntry> t(32);
    int n = result_of(sceMcGetDir(0, 0, pattern, 0, (int)t.size(), t.data()));
    // A result of 0 and a negative error both give an empty list, so callers of this helper cannot
    // tell the two apart.
    t.resize(n > 0 ? (size_t)n : 0);
    return t;
  }
  // A set drops the order of the entries, so the tests that use it do not depend on the order the
  // listing gives.
  static std::set<std::string> names(const std::vector<McDirEntry> &t) {
    std::set<std::string> s;
    for (const auto &e : t) s.insert(e.name);
    return s;
  }

  zt::TempDir tmp;
  // Member initializers run when the fixture is built, before SetUp, so these hold the hooks as
  // they were before the test's own recorder is installed.
  int (*saved_rename)(const char *, const char *) = mc_rename;
  void (*saved_closed)(const char *) = mc_save_closed;
};

struct PathCase {
  const char *save_dir;  // relative to the temporary folder, nullptr: unset
  const char *xdg;
  const char *home;
  const char *base;      // expected, relative to the temporary folder
  const char *root;
};

TEST_F(Card, FoldersFollowTheEnvironment) {
  static const PathCase cases[] = {
      {"d/saves/", nullptr, nullptr, "d", "d/saves/"},
      {"d/saves//", nullptr, nullptr, "d", "d/saves//"},
      {nullptr, "x", "h", "x/zorvanel-pc", "x/zorvanel-pc/memcard0"},
      {nullptr, nullptr, "h", "h/.local/share/zorvanel-pc", "h/.local/share/zorvanel-pc/memcard0"},
      {"", "", "h", "h/.local/share/zorvanel-pc", "h/.local/share/zorvanel-pc/memcard0"},
  };
  // Copied into a string because the pointer getenv returns may no longer hold after setenv.
  // TearDown does not touch HOME, so this test puts it back itself.
  const std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  for (const auto &c : cases) {
    auto put = [&](const char *var, const char *v) {
      // An empty value is set as it is, not joined to the temporary folder. This lets the last
      // case check that empty variables count like unset ones: save_dir and xdg are both empty, so
      // the result falls through to HOME.
      if (v) setenv(var, v[0] ? (tmp / v).c_str() : "", 1);
      else unsetenv(var);
    };
    put("ZORV_SAVE_DIR", c.save_dir);
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    mc_reset();
    autosave_reset();
    EXPECT_EQ(mc_base_dir(), tmp / c.base) << (c.save_dir ? c.save_dir : "(unset)");
    EXPECT_EQ(mc_root_path(), tmp / c.root);
    // The division joins paths and binds tighter than the plus, so this is the base folder
    // followed by /autosave.
    EXPECT_EQ(std::string(pc_autosave_root()), tmp / c.base + "/autosave");
    EXPECT_TRUE(zt::path_exists(tmp / c.base + "/autosave"));
  }
  setenv("HOME", saved_home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
}

TEST_F(Card, DataFolderOfACardPathWithoutAParent) {
  struct ParentCase {
    const char *save_dir, *base;
  };
  // Decided only, never created here.
  static const ParentCase cases[] = {{"saves", "."}, {"saves/", "."}, {"/saves", "/"}, {"/data/saves/", "/data"}};
  // A path with no parent part uses the current folder, and one directly under the root uses the
  // root itself: saves/ gives a dot, /saves gives a slash. The root path comes back exactly as it
  // was set, trailing slash included.
  for (const auto &c : cases) {
    setenv("ZORV_SAVE_DIR", c.save_dir, 1);
    mc_reset();
    EXPECT_EQ(mc_base_dir(), c.base) << c.save_dir;
    EXPECT_EQ(mc_root_path(), c.save_dir);
  }
}

TEST_F(Card, RootIsCreatedOnFirstUseAndLogged) {
  // SetUp only names the folder. It must still be missing here, or the check after sceMcInit would
  // prove nothing.
  EXPECT_FALSE(zt::path_exists(card("")));
  zt::StderrCapture cap;
  EXPECT_EQ(sceMcInit(), 0);
  std::string err = cap.take();
  EXPECT_TRUE(zt::path_exists(card("")));
  EXPECT_NE(err.find("memory card 1: " + tmp / "data/memcard0"), std::string::npos) << err;
  EXPECT_EQ(std::string(pc_mc_root()), tmp / "data/memcard0");
  EXPECT_EQ(std::string(pc_mc_data_dir()), tmp / "data");
}

TEST_F(Card, SyncHandsOutEachResultOnce) {
  // With no call pending, sceMcSync returns -1. After a call it returns 1 once, then -1 again.
  EXPECT_EQ(sync_now().ret, -1);
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  // The folder exists by now, so the operation fails, yet the call itself still returns 0.
  EXPECT_EQ(sceMcMkdir(0, 0, kSave0), 0);
  Sync s = sync_now();
  EXPECT_EQ(s.ret, 1);
  EXPECT_EQ(s.cmd, MC_CMD_MKDIR);
  EXPECT_EQ(s.result, MC_RESULT_FAILED);
  EXPECT_EQ(sync_now().ret, -1);
  // A call not followed by a sync is overwritten by the next.
  sceMcFormat(0, 0);
  // Port 1 gives a result and command different from those of the format before it, so the checks
  // below show which of the two calls was kept. Null output pointers are accepted here.
  sceMcGetInfo(1, 0, nullptr, nullptr, nullptr);
  s = sync_now();
  EXPECT_EQ(s.cmd, MC_CMD_GET_INFO);
  EXPECT_EQ(s.result, MC_RESULT_NO_CARD);
}

TEST_F(Card, InfoFreeSpaceAndFormat) {
  int type = -1, free_clusters = -1, formatted = -1;
  EXPECT_EQ(result_of(sceMcGetInfo(0, 0, &type, &free_clusters, &formatted)), 0);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(free_clusters, 8000);
  EXPECT_EQ(formatted, 1);
  // The variables still hold 2, 8000 and 1 from the first call, so the zeros below prove that a
  // port without a card writes its outputs and does not just leave them alone.
  EXPECT_EQ(result_of(sceMcGetInfo(1, 0, &type, &free_clusters, &formatted)), MC_RESULT_NO_CARD);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(free_clusters, 0);
  EXPECT_EQ(formatted, 0);
  EXPECT_EQ(result_of(sceMcFormat(0, 0)), 0);
  EXPECT_EQ(result_of(sceMcUnformat(0, 0)), 0);
}

TEST_F(Card, OtherPortsHaveNoCard) {
  McDirEntry t[4];
  struct Call {
    const char *what;
    int cmd;
    // The lambdas capture nothing, so they convert to plain function pointers. The table is passed
    // in for getdir; the other calls ignore it.
    int (*call)(McDirEntry *);
  };
  static const Call calls[] = {
      {"info", MC_CMD_GET_INFO, [](McDirEntry *) { return sceMcGetInfo(1, 0, nullptr, nullptr, nullptr); }},
      {"open", MC_CMD_OPEN, [](McDirEntry *) { return sceMcOpen(1, 0, "x", MC_OPEN_CREATE | MC_ACCESS_WRITE); }},
      {"mkdir", MC_CMD_MKDIR, [](McDirEntry *) { return sceMcMkdir(1, 0, "x"); }},
      {"getdir", MC_CMD_GET_DIR, [](McDirEntry *t) { return sceMcGetDir(1, 0, "/*", 0, 4, t); }},
      {"delete", MC_CMD_DELETE, [](McDirEntry *) { return sceMcDelete(1, 0, "x"); }},
      {"format", MC_CMD_FORMAT, [](McDirEntry *) { return sceMcFormat(1, 0); }},
      {"unformat", MC_CMD_UNFORMAT, [](McDirEntry *) { return sceMcUnformat(1, 0); }},
  };
  for (const auto &c : calls) {
    EXPECT_EQ(c.call(t), 0) << c.what;
    Sync s = sync_now();
    EXPECT_EQ(s.cmd, c.cmd) << c.what;
    EXPECT_EQ(s.result, MC_RESULT_NO_CARD) << c.what;
  }
  // The open call carried the create flag and mkdir used the same name, so this checks that a
  // refused port left nothing on the card in port 0.
  EXPECT_FALSE(zt::path_exists(card("x")));
}

TEST_F(Card, SaveRecordWrittenInPiecesAndReadBackWhole) {
  std::string record(PC_SAVE_RECORD_SIZE, '\0');
  // The first term repeats every 256 bytes; the second grows by one every 512, so blocks written
  // to the wrong place differ. Byte 0 is 0 while byte 8192 is 0 + 16 = 16, so swapped pieces would
  // fail the comparison.
  for (size_t i = 0; i < record.size(); ++i) record[i] = (char)(i * 131 + (i >> 9));
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  int fd = open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  for (int off = 0; off < PC_SAVE_RECORD_SIZE; off += 8192) {
    // The last piece is cut to what is left of the record, so the loop never reads past its end.
    int n = std::min(8192, PC_SAVE_RECORD_SIZE - off);
    ASSERT_EQ(result_of(sceMcWrite(fd, record.data() + off, n)), n);
  }
  EXPECT_EQ(result_of(sceMcFlush(fd)), 0);
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), record);

  fd = open_file(kSaveFile0, 1);
  ASSERT_GE(fd, 0);
  // Seeking with origin 2 counts from the end and returns the new position, which here is the file
  // size. Origin 0 counts from the start.
  EXPECT_EQ(result_of(sceMcSeek(fd, 0, 2)), PC_SAVE_RECORD_SIZE);
  EXPECT_EQ(result_of(sceMcSeek(fd, 0, 0)), 0);
  // The buffer is 16 bytes longer than the file, so the read must stop at the end of the file and
  // return the count it really read, not the count asked for.
  std::string back(PC_SAVE_RECORD_SIZE + 16, 'x');
  EXPECT_EQ(result_of(sceMcRead(fd, back.data(), (int)back.size())), PC_SAVE_RECORD_SIZE);
  back.resize(PC_SAVE_RECORD_SIZE);
  EXPECT_EQ(back, record);
  EXPECT_EQ(result_of(sceMcSeek(fd, 66048, 0)), 66048);
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);

  auto entries = list(PC_MC_GAME1_PREFIX "00/*");
  // Inside the folder the save file has the folder's own name, so this finds the file; the
  // attribute check below confirms it.
  auto it = std::find_if(entries.begin(), entries.end(), [](const McDirEntry &e) { return !strcmp(e.name, kSave0); });
  ASSERT_NE(it, entries.end());
  EXPECT_EQ(it->size, (u32)PC_SAVE_RECORD_SIZE);
  EXPECT_EQ(it->attr, MC_ATTR_FILE);
}

TEST_F(Card, OpenFailuresAndReadOnly) {
  EXPECT_EQ(open_file("missing", 1), MC_RESULT_FAILED);
  EXPECT_EQ(open_file("missing", MC_ACCESS_WRITE), MC_RESULT_FAILED);  // no create flag
  EXPECT_FALSE(zt::path_exists(card("missing")));
  // The create flag makes the file but not a missing parent folder.
  EXPECT_EQ(open_file("nofolder/file", MC_OPEN_CREATE | MC_ACCESS_WRITE), MC_RESULT_FAILED);
  int fd = open_file("plain", MC_OPEN_CREATE | MC_ACCESS_READ_WRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(result_of(sceMcWrite(fd, "abc", 3)), 3);
  EXPECT_EQ(result_of(sceMcSeek(fd, 0, 0)), 0);
  // Filled with zeros so that the fourth byte ends the string after three bytes are read.
  char b[4] = {};
  EXPECT_EQ(result_of(sceMcRead(fd, b, 3)), 3);
  EXPECT_STREQ(b, "abc");
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  fd = open_file("plain", 1);
  EXPECT_EQ(result_of(sceMcWrite(fd, "zz", 2)), -1);  // read-only
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  EXPECT_EQ(zt::read_file(card("plain")), "abc");
}

TEST_F(Card, ListingWithWildcards) {
  sceMcInit();
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, PC_MC_GAME1_PREFIX "01")), 0);
  write_whole(kSaveFile0, "save");
  write_whole(PC_MC_GAME1_PREFIX "00/icon.sys", "icon");
  write_whole(PC_MC_GAME1_PREFIX "00/zorvanel.ico", "ico");
  // Written straight to the host folder, to show that the listing reflects what is on disk and not
  // only what was made through the card calls.
  zt::write_file(card("other.bin"), "o");

  struct ListCase {
    const char *pattern;
    std::set<std::string> expect;
  };
  const ListCase cases[] = {
      {"/*", {".", "..", kSave0, PC_MC_GAME1_PREFIX "01", "other.bin"}},
      {"/" PC_MC_GAME1_PREFIX "*", {kSave0, PC_MC_GAME1_PREFIX "01"}},
      {"/" PC_MC_GAME1_PREFIX "?1", {PC_MC_GAME1_PREFIX "01"}},
      {PC_MC_GAME1_PREFIX "00/*", {".", "..", kSave0, "icon.sys", "zorvanel.ico"}},
      {PC_MC_GAME1_PREFIX "00/*.sys", {"icon.sys"}},
      {PC_MC_GAME1_PREFIX "00/icon.sys", {"icon.sys"}},
      {"/nothing*", {}},
      {"missingfolder/*", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(names(list(c.pattern)), c.expect) << c.pattern;

  // Without a wildcard the pattern names the folder itself, so the result is one folder entry and
  // not the folder's contents.
  auto top = list("/" PC_MC_GAME1_PREFIX "00");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].attr, MC_ATTR_FOLDER);
  EXPECT_EQ(top[0].size, 0u);
  EXPECT_GE(top[0].modified.year, 2020);
  EXPECT_GE(top[0].modified.month, 1);
  EXPECT_LE(top[0].modified.month, 12);
  EXPECT_EQ(top[0].created.reserved, 0);

  // The maximum bounds the table; a later call (mode not 0) gives nothing.
  McDirEntry two[3];
  // The third entry is a guard. The card holds five matching entries and the maximum is 2, so a
  // listing that ignored the maximum would overwrite the 0x5A bytes.
  memset(two, 0x5A, sizeof two);
  EXPECT_EQ(result_of(sceMcGetDir(0, 0, "/*", 0, 2, two)), 2);
  EXPECT_EQ((u8)two[2].name[0], 0x5A);
  EXPECT_EQ(result_of(sceMcGetDir(0, 0, "/*", 1, 2, two)), 0);
}

TEST_F(Card, DeleteFilesThenTheEmptyFolder) {
  sceMcInit();
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  write_whole(kSaveFile0, "save");
  // Only an empty folder can be deleted, so the save file has to go first.
  EXPECT_EQ(result_of(sceMcDelete(0, 0, kSave0)), MC_RESULT_FAILED);  // not empty
  EXPECT_EQ(result_of(sceMcDelete(0, 0, kSaveFile0)), 0);
  EXPECT_FALSE(zt::path_exists(card(kSaveFile0)));
  EXPECT_EQ(result_of(sceMcDelete(0, 0, kSaveFile0)), MC_RESULT_FAILED);
  // A part file left by an earlier run does not keep the folder alive.
  zt::write_file(card(std::string(kSave0) + "/." + kSave0 + MC_PART_SUFFIX), "half");
  EXPECT_EQ(result_of(sceMcDelete(0, 0, kSave0)), 0);
  EXPECT_FALSE(zt::path_exists(card(kSave0)));
  // The card's root folder itself cannot be deleted.
  EXPECT_EQ(result_of(sceMcDelete(0, 0, "/")), MC_RESULT_FAILED);
  EXPECT_TRUE(zt::path_exists(card("")));
}

TEST_F(Card, NamesThatClimbOutOfTheCardAreRefused) {
  sceMcInit();
  // This file lies beside the card folder, exactly where ../outside.txt would lead, so any call
  // that followed the name would read, change or remove a real file.
  const std::string outside = tmp / "data/outside.txt";
  zt::write_file(outside, "keep");
  struct Escape {
    const char *name;
  };
  static const Escape names_out[] = {
      {"../outside.txt"}, {"/../outside.txt"}, {"..//outside.txt"}, {"a/../../outside.txt"}, {".."},
  };
  McDirEntry t[8];
  for (const auto &e : names_out) {
    EXPECT_EQ(open_file(e.name, 1), MC_RESULT_FAILED) << e.name;
    EXPECT_EQ(open_file(e.name, MC_OPEN_CREATE | MC_ACCESS_WRITE), MC_RESULT_FAILED) << e.name;
    EXPECT_EQ(result_of(sceMcDelete(0, 0, e.name)), MC_RESULT_FAILED) << e.name;
    // A refused mkdir gives its own result code, unlike open and delete, which give
    // MC_RESULT_FAILED.
    EXPECT_EQ(result_of(sceMcMkdir(0, 0, e.name)), MC_RESULT_MKDIR) << e.name;
  }
  // A listing outside the card reports zero entries and not an error.
  EXPECT_EQ(result_of(sceMcGetDir(0, 0, "../*", 0, 8, t)), 0);
  EXPECT_EQ(result_of(sceMcMkdir(0, 0, "../evil")), MC_RESULT_MKDIR);
  EXPECT_FALSE(zt::path_exists(tmp / "data/evil"));
  EXPECT_EQ(zt::read_file(outside), "keep");
  // Names with dots that stay inside still work.
  int fd = open_file("..dots", MC_OPEN_CREATE | MC_ACCESS_WRITE);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  EXPECT_TRUE(zt::path_exists(card("..dots")));
}

TEST_F(Card, AFileBeingWrittenReplacesTheOldOneOnlyAtClose) {
  sceMcInit();
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  write_whole(kSaveFile0, "old save");
  int fd = open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(result_of(sceMcWrite(fd, "NEW", 3)), 3);
  // Until the close, the host file keeps its old content, and the listing below shows no trace of
  // the part file that holds the new bytes.
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), "old save");
  EXPECT_EQ(names(list(PC_MC_GAME1_PREFIX "00/*")), (std::set<std::string>{".", "..", kSave0}));
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  // Opened without truncation: the rest of the old file stays.
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), "NEW save");
  // This pattern asks for names with a leading dot, which is how a part file's name begins.
  EXPECT_EQ(names(list(PC_MC_GAME1_PREFIX "00/.*")), (std::set<std::string>{".", ".."}));
}

TEST_F(Card, AFailedReplaceKeepsThePreviousSaveAndSaysSo) {
  sceMcInit();
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  write_whole(kSaveFile0, "old save");
  // Writing the old save has already told its slot, so the list is emptied to leave only what the
  // failed close might add.
  slots_told.clear();
  // Stands in for the step that puts the finished file in place of the old one, so the write
  // itself succeeds and the failure comes at close. TearDown restores the hook.
  mc_rename = [](const char *, const char *) {
    errno = EIO;
    return -1;
  };
  int fd = open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(result_of(sceMcWrite(fd, "NEW SAVE", 8)), 8);
  zt::StderrCapture cap;
  EXPECT_EQ(result_of(sceMcClose(fd)), MC_RESULT_FAILED);
  EXPECT_NE(cap.take().find("memory card 1: cannot write"), std::string::npos);
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), "old save");
  EXPECT_EQ(names(list(PC_MC_GAME1_PREFIX "00/.*")), (std::set<std::string>{".", ".."}));
  // The slot must not be told, because the save on disk is still the previous one.
  EXPECT_TRUE(slots_told.empty());
}

TEST_F(Card, ClosingAGameSaveTellsItsSlot) {
  sceMcInit();
  const std::string slot = PC_MC_GAME1_PREFIX "03";
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, slot.c_str())), 0);
  struct OpenCase {
    std::string name;
    int flags;
    bool told;
  };
  // The order matters: the first case creates the save file that the second and third open without
  // a create flag. A slot is told only when the file was opened for writing and its name equals
  // its folder's name, so file 04 in folder 03 tells nobody.
  const OpenCase cases[] = {
      {slot + "/" + slot, MC_OPEN_CREATE | MC_ACCESS_WRITE, true},
      {"/" + slot + "/" + slot, MC_ACCESS_READ_WRITE, true},
      {slot + "/" + slot, 1, false},  // read only
      {slot + "/icon.sys", MC_OPEN_CREATE | MC_ACCESS_WRITE, false},
      {slot + "/" + PC_MC_GAME1_PREFIX "04", MC_OPEN_CREATE | MC_ACCESS_WRITE, false},
  };
  for (const auto &c : cases) {
    slots_told.clear();
    int fd = open_file(c.name.c_str(), c.flags);
    ASSERT_GE(fd, 0) << c.name;
    // Nothing was written between open and close, so the flags and the name decide whether the
    // slot is told.
    EXPECT_EQ(result_of(sceMcClose(fd)), 0);
    if (c.told) EXPECT_EQ(slots_told, std::vector<std::string>{slot}) << c.name;
    else EXPECT_TRUE(slots_told.empty()) << c.name;
  }
}

TEST_F(Card, WithoutTheTheatreAClosedSaveIsOnlyNoted) {
  sceMcInit();
  pc_mc_set_save_closed(nullptr);
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  zt::StderrCapture cap;
  write_whole(kSaveFile0, "save");
  EXPECT_NE(cap.take().find("[pc stub] theatre: pc_theatre_saved\n"), std::string::npos);
  EXPECT_TRUE(slots_told.empty());
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), "save");
}

// The second program has no theatre: a closed save is told to nobody and
// noted nowhere, and the close is the card's command with result 0.
TEST_F(Card, TheSecondProgramTellsNoTheatreOfAClosedSave) {
  // pc_variant is global and the fixture does not reset it, so the test keeps a copy and puts it
  // back itself.
  const PcVariant saved = pc_variant;
  pc_variant.no_theatre = true;
  sceMcInit();
  ASSERT_EQ(result_of(sceMcMkdir(0, 0, kSave0)), 0);
  zt::StderrCapture cap;
  // The first write happens with the recorder still installed and the second with no hook at all,
  // so both ways of handling a closed save are checked for silence.
  write_whole(kSaveFile0, "save");
  pc_mc_set_save_closed(nullptr);
  write_whole(kSaveFile0, "again");
  pc_variant = saved;
  EXPECT_EQ(cap.take().find("theatre"), std::string::npos);
  EXPECT_TRUE(slots_told.empty());
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), "again");
}

TEST_F(Card, AutosaveModeLeadsCardPathsToTheAutosaves) {
  sceMcInit();
  std::string record(PC_SAVE_RECORD_SIZE, 'a');
  ASSERT_EQ(pc_autosave_write(record.data(), (int)record.size()), 0);
  // The autosave exists by now, but it does not show among the card's saves while the mode is off.
  EXPECT_EQ(names(list("/" PC_MC_GAME1_PREFIX "*")), std::set<std::string>{});
  pc_mc_set_autosave(1);
  // With the mode on, the same card pattern finds the autosave as slot 00, and the same file name
  // opens it.
  EXPECT_EQ(names(list("/" PC_MC_GAME1_PREFIX "*")), std::set<std::string>{kSave0});
  int fd = open_file(kSaveFile0, 1);
  ASSERT_GE(fd, 0);
  char b[4] = {};
  EXPECT_EQ(result_of(sceMcRead(fd, b, 3)), 3);
  EXPECT_STREQ(b, "aaa");
  EXPECT_EQ(result_of(sceMcClose(fd)), 0);
  pc_mc_set_autosave(0);
  // Switching back leads the name to the card again, where no such save was ever written.
  EXPECT_EQ(open_file(kSaveFile0, 1), MC_RESULT_FAILED);
}

const char kSave1[] = PC_MC_GAME1_PREFIX "01";
const char kSaveFile1[] = PC_MC_GAME1_PREFIX "01/" PC_MC_GAME1_PREFIX "01";

// Each kind of thing that is no file, in slot 1's save file place (on the
// card and in the autosaves alike): opening it to read or to write is
// refused at once with a line naming the path and what it is, nothing is
// written over it, and slot 2 still lists, reads and saves.
TEST_F(Card, AnythingButAFileInASlotsPlaceIsRefusedAndTheOtherSlotsServe) {
  for (const bool autosaves : {false, true}) {
    for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
      SCOPED_TRACE(std::string(c.name) + (autosaves ? " in the autosaves" : " on the card"));
      // A fresh folder for each case, so what one kind leaves behind cannot affect the next. The
      // resets below are needed for the new folders to take effect.
      zt::TempDir t;
      setenv("ZORV_SAVE_DIR", (t / "card").c_str(), 1);
      setenv("ZORV_AUTOSAVE_DIR", (t / "auto").c_str(), 1);
      mc_reset();
      autosave_reset();
      pc_mc_set_autosave(autosaves ? 1 : 0);
      const std::string root = t / (autosaves ? "auto" : "card");
      ASSERT_TRUE(mc_mkdir_p(root + "/" + kSave0));
      ASSERT_TRUE(zt::write_file(root + "/" + kSaveFile1, "slot two"));
      const std::string bad = root + "/" + kSaveFile0;
      ASSERT_TRUE(zt::make_hostile(bad, c.kind, t / "outside-target"));
      zt::StderrCapture cap;
      EXPECT_EQ(open_file(kSaveFile0, 1), MC_RESULT_FAILED);
      EXPECT_EQ(open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE), MC_RESULT_FAILED);
      // Truncation is tried as well, because it could destroy the content before a single byte is
      // written.
      EXPECT_EQ(open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE | MC_OPEN_TRUNC), MC_RESULT_FAILED);
      const std::string err = cap.take();
      const std::string area = autosaves ? "autosaves: " : "memory card 1: ";
      // A device case may be reported as a path that leads out of the folder instead of by its own
      // wording, so either message passes.
      const bool device_link = c.kind == zt::Hostile::Device && err.find("leads out of") != std::string::npos;
      EXPECT_TRUE(err.find(area + bad + " " + c.said) != std::string::npos || device_link) << err;
      EXPECT_NE(err.find("nothing is written"), std::string::npos) << err;
      struct stat st;
      // lstat looks at the entry itself and does not follow links, so it also succeeds for a link
      // that loops or points nowhere.
      EXPECT_EQ(lstat(bad.c_str(), &st), 0) << "left as it was";
      if (c.kind == zt::Hostile::LinkOut) {
        EXPECT_EQ(zt::read_file(t / "outside-target"), "outside");
      }
      // Slot 1 is still listed because the listing matches the folders; only the file inside it is
      // unusable.
      EXPECT_EQ(names(list("/" PC_MC_GAME1_PREFIX "*")), (std::set<std::string>{kSave0, kSave1}));
      const int fd = open_file(kSaveFile1, 1);
      ASSERT_GE(fd, 0);
      char b[16] = {};
      // Sixteen bytes are asked for and 8 come back, the length of "slot two"; the zeros left in
      // the buffer end the string.
      EXPECT_EQ(result_of(sceMcRead(fd, b, sizeof b)), 8);
      EXPECT_EQ(result_of(sceMcClose(fd)), 0);
      EXPECT_STREQ(b, "slot two");
      write_whole(kSaveFile1, "slot two again");
      EXPECT_EQ(zt::read_file(root + "/" + kSaveFile1), "slot two again");
      // The mode is global, so it is switched off before the temporary folder goes away and the
      // next case begins.
      pc_mc_set_autosave(0);
    }
  }
}

// A slot folder that is a link: out of the card or into a loop it is not
// listed (said); back to the card folder itself it would list every slot
// again, so the listing ends there (said) with what it listed before.
TEST_F(Card, SlotFolderLinksOutOrRoundAreNotListed) {
  sceMcInit();
  ASSERT_TRUE(mc_mkdir_p(card(kSave0)));
  ASSERT_TRUE(zt::write_file(card(kSaveFile0), "one"));
  struct LinkCase {
    const char *what;
    zt::Hostile kind;  // LinkOut or LinkLoop; Folder: a link to the card folder
    const char *said;
  };
  static const LinkCase cases[] = {
      {"out of the card", zt::Hostile::LinkOut, "leads out of"},
      {"a loop of links", zt::Hostile::LinkLoop, "is a loop of symbolic links; not listed"},
      {"the card folder again", zt::Hostile::Folder, "again; the listing stops there"},
  };
  const std::string slot47 = card(PC_MC_GAME1_PREFIX "47");
  for (const LinkCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case left behind. In the first pass the names do not exist and
    // unlink simply fails, which does no harm.
    unlink(slot47.c_str());
    unlink((slot47 + ".loop").c_str());
    // Here Folder only marks the case made by hand: a link's target is resolved from the folder
    // that holds it, so the dot leads back to the card folder.
    if (c.kind == zt::Hostile::Folder)
      ASSERT_EQ(symlink(".", slot47.c_str()), 0);
    else
      ASSERT_TRUE(zt::make_hostile(slot47, c.kind, tmp / "outside-target"));
    zt::StderrCapture cap;
    EXPECT_EQ(names(list("/" PC_MC_GAME1_PREFIX "*")), std::set<std::string>{kSave0});
    const std::string err = cap.take();
    EXPECT_NE(err.find("memory card 1: " + slot47), std::string::npos) << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

// A write the disk cannot take (here the part file cannot be made: a
// folder of its name stands there) fails with the path and the reason, and
// the save written before stays byte for byte.
TEST_F(Card, AWriteThatCannotBeMadeKeepsTheSaveAndSaysWhy) {
  sceMcInit();
  ASSERT_TRUE(mc_mkdir_p(card(kSave0)));
  const std::string before = write_whole(kSaveFile0, std::string(4000, 'g'));
  // A folder at the part file's path keeps the part file from being created, so the failure
  // already comes at open and not at close.
  ASSERT_EQ(mkdir(mc_part_path(card(kSaveFile0)).c_str(), 0755), 0);
  zt::StderrCapture cap;
  EXPECT_EQ(open_file(kSaveFile0, MC_OPEN_CREATE | MC_ACCESS_WRITE | MC_OPEN_TRUNC), MC_RESULT_FAILED);
  const std::string err = cap.take();
  EXPECT_NE(err.find("memory card 1: cannot write " + card(kSaveFile0) + ": "), std::string::npos) << err;
  EXPECT_NE(err.find("; the previous file is kept"), std::string::npos) << err;
  // The open asked for truncation, so this shows that the old save is not cut before the part file
  // is known to work.
  EXPECT_EQ(zt::read_file(card(kSaveFile0)), before);
}

}  // namespace
