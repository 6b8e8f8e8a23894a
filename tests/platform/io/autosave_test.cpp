
/*
 * Runs the autosave rotation, the mod-options file, the mods folder lists and a test switch
 * against real files in temporary folders. The Autosave fixture points the card and autosave
 * variables into such a folder and then calls the resets, so paths are decided from those
 * variables. Tests write records that carry an id and read the slots back as a list of ids, newest
 * first, which makes an expected order one vector. Broken steps are produced by swapping the
 * mc_rename hook, and messages are checked through captured stderr. A test that changes a folder
 * variable calls mc_reset and autosave_reset, or the latter alone, before the next write.
 */
#include "platform/io/autosave.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game1/menu/mod_options.h"
#include "platform/core/program.h"
#include "platform/io/memcard.h"
#include "platform/io/memcard_internal.h"
#include "platform/ph2/ph2.h"
#include "support/capture.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

// The folder of the n-th newest autosave of the program in force.
std::string slot(int n) {
  // Looks the layout up at every call, so the same helper names the slots of both programs. n
  // counts from the newest: with a first number of 0, slot(4) ends in "04"; with a first number of
  // 1 it ends in "05".
  const PcAutosaveLayout &l = pc_autosave_layout();
  char b[64];
  snprintf(b, sizeof b, "%s%02d", l.prefix, l.newest + n);
  return b;
}

// A save record whose first byte tells which autosave it was.
std::string record(int id) {
  // The fill byte depends on the id too, so comparing whole records catches a mixed or short one:
  // record(2) is a 2 followed by bytes of 14. An id has to fit in one byte, since ids() reads it
  // back from there.
  std::string r(PC_SAVE_RECORD_SIZE, (char)(id * 7));
  r[0] = (char)id;
  return r;
}

// Fixture with one temporary folder per test: the card lies in data/memcard0, the autosaves in
// auto. The data folder is the card folder's parent, which is why mod-options.dat turns up in
// data.
class Autosave : public ::testing::Test {
 protected:
  // Variables inherited from the shell are cleared first, or they could steer the folders under
  // test. The resets come after the setenv calls so that nothing decided for an earlier test stays
  // in force.
  void SetUp() override {
    for (const char *v : {"ZORV_MOD_OPTIONS", "XDG_DATA_HOME", "ZORV_PC_MODS_DIR", "ZORV_PC_ORIGINAL"}) unsetenv(v);
    setenv("ZORV_SAVE_DIR", (tmp / "data/memcard0").c_str(), 1);
    setenv("ZORV_AUTOSAVE_DIR", (tmp / "auto").c_str(), 1);
    mc_reset();
    autosave_reset();
  }
  // Runs even when an ASSERT ended the test early, so the real rename is back in the hook before
  // the next test starts.
  void TearDown() override {
    mc_rename = saved_rename;
    mc_reset();
    autosave_reset();
    unsetenv("ZORV_SAVE_DIR");
    unsetenv("ZORV_AUTOSAVE_DIR");
  }
  std::string dir(int n) const { return tmp / ("auto/" + slot(n)); }
  // The card in t/card and the autosaves in t/auto, decided afresh.
  static void use_folders(const zt::TempDir &t) {
    // For tests that loop over cases, each with a folder of its own. It does not put the fixture's
    // paths back; TearDown unsets both variables.
    setenv("ZORV_SAVE_DIR", (t / "card").c_str(), 1);
    setenv("ZORV_AUTOSAVE_DIR", (t / "auto").c_str(), 1);
    mc_reset();
    autosave_reset();
  }
  // An ASSERT in a helper returns from the helper only, so the test goes on after a failed write
  // and the printed id tells which one failed.
  void write(int id) { ASSERT_EQ(pc_autosave_write(record(id).data(), PC_SAVE_RECORD_SIZE), 0) << id; }

  // Which autosave each folder holds: -1 missing, -2 a folder whose save
  // file is missing, of the wrong name or of the wrong size.
  std::vector<int> ids() const {
    // The result has one entry per slot, whether or not the slot exists, so a gap keeps its
    // position. The cast to u8 keeps ids within 0 to 255, clear of the two negative marks.
    std::vector<int> v;
    for (int n = 0; n < PC_AUTOSAVE_COUNT; ++n) {
      if (!zt::path_exists(dir(n))) {
        v.push_back(-1);
        continue;
      }
      bool ok = false;
      std::string r = zt::read_file(dir(n) + "/" + slot(n), &ok);
      v.push_back(ok && r.size() == (size_t)PC_SAVE_RECORD_SIZE ? (int)(u8)r[0] : -2);
    }
    return v;
  }
  // Every name in the autosave folder and one level below, with file sizes.
  std::map<std::string, long> tree() const {
    // Hidden names are listed as well, so a leftover temporary folder of a rotation shows up. A
    // missing root gives an empty map.
    std::map<std::string, long> t;
    std::string root = tmp / "auto";
    if (DIR *d = opendir(root.c_str())) {
      while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        // Each top-level name gets -1, a plain file as much as a folder. Opening a plain file as a
        // folder then fails, so nothing is listed below it.
        t[n] = -1;
        if (DIR *s = opendir((root + "/" + n).c_str())) {
          while (dirent *f = readdir(s)) {
            std::string m = f->d_name;
            if (m == "." || m == "..") continue;
            struct stat st;
            stat((root + "/" + n + "/" + m).c_str(), &st);
            t[n + "/" + m] = (long)st.st_size;
          }
          closedir(s);
        }
      }
      closedir(d);
    }
    return t;
  }

  zt::TempDir tmp;
  // Taken when the fixture object is built, before a test body can swap the hook.
  int (*saved_rename)(const char *, const char *) = mc_rename;
};

TEST_F(Autosave, ElevenAutosavesLeaveTheTenNewestInOrder) {
  for (int id = 1; id <= 11; ++id) write(id);
  EXPECT_EQ(ids(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  // Nothing else: no eleventh folder, no leftovers of the rotation.
  auto t = tree();
  // Since top-level files carry -1 too, a stray file beside the slots would also raise this count
  // above PC_AUTOSAVE_COUNT.
  int folders = 0;
  for (const auto &[name, size] : t)
    if (size == -1) ++folders;
  EXPECT_EQ(folders, PC_AUTOSAVE_COUNT);
  EXPECT_FALSE(zt::path_exists(tmp / ("auto/" + slot(10))));
  for (int n = 0; n < PC_AUTOSAVE_COUNT; ++n) EXPECT_EQ(t.count(slot(n) + "/" + slot(n)), 1u) << n;
}

TEST_F(Autosave, WrittenIsLoggedWithTheSavePath) {
  zt::StderrCapture cap;
  write(1);
  std::string err = cap.take();
  EXPECT_NE(err.find("autosaves: " + tmp / "auto"), std::string::npos) << err;
  EXPECT_NE(err.find("autosave written: " + dir(0) + "/" + slot(0)), std::string::npos) << err;
}

// Files that are not saves must neither stop a slot from moving nor keep the oldest from going,
// and a missing slot must keep its place in the order.
TEST_F(Autosave, StrayFilesAndAGapDoNotBreakTheOrder) {
  for (int id = 1; id <= 10; ++id) write(id);
  ASSERT_EQ(ids(), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  zt::write_file(dir(9) + "/.stray", "x");        // would keep the oldest folder from going
  zt::write_file(dir(9) + "/notes.txt", "x");
  zt::write_file(dir(4) + "/.DS_Store", "x");
  zt::write_file(tmp / "auto/.hidden", "x");
  zt::write_file(tmp / "auto/readme.txt", "x");
  // Slot 5 holds id 5 here. The next write moves each slot one further, so the gap goes from 5 to
  // 6, id 6 lands in slot 5 and id 1 drops out of slot 9.
  ASSERT_TRUE(mc_remove_tree(dir(5)));
  write(11);
  EXPECT_EQ(ids(), (std::vector<int>{11, 10, 9, 8, 7, 6, -1, 4, 3, 2}));
  EXPECT_TRUE(zt::path_exists(dir(5) + "/.DS_Store"));  // moved with its folder
  // The gap moves up and leaves the set; then the set is whole again.
  for (int id = 12; id <= 15; ++id) write(id);
  // Ids 12, 13 and 14 push the gap from slot 6 to 7, 8 and 9, and id 15 pushes it out.
  EXPECT_EQ(ids(), (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6}));
  EXPECT_TRUE(zt::path_exists(tmp / "auto/.hidden"));
  EXPECT_TRUE(zt::path_exists(tmp / "auto/readme.txt"));
}

TEST_F(Autosave, AFolderLeftHalfMovedStillMovesUp) {
  for (int id = 1; id <= 3; ++id) write(id);
  // An earlier run ended between renaming the file and its folder.
  ASSERT_EQ(rename((dir(2) + "/" + slot(2)).c_str(), (dir(2) + "/" + slot(3)).c_str()), 0);
  // At this point slot 2 holds id 1 under the file name of slot 3, which ids() would report as -2.
  // The write has to accept a file that already bears its next name and move just the folder; id 1
  // then counts as a proper save in slot 3.
  write(4);
  EXPECT_EQ(ids(), (std::vector<int>{4, 3, 2, 1, -1, -1, -1, -1, -1, -1}));
}

// In each row of the table one suffix is set and the other is null, and a null suffix matches
// nothing.
struct FailCase {
  const char *what;
  const char *to_suffix;    // the rename whose target ends so fails
  const char *from_suffix;  // or whose source ends so
};

// mc_rename is a plain function pointer without room for a context, so the test tells the hook
// through these two what to fail.
const char *fail_to = nullptr;
const char *fail_from = nullptr;
// Suffixes are compared because the paths begin with a temporary folder. The length check comes
// first: with a suffix longer than s, s + a - b would point before the string.
bool ends_with(const char *s, const char *suffix) {
  size_t a = strlen(s), b = strlen(suffix);
  return a >= b && !strcmp(s + a - b, suffix);
}
// Fails the first matching rename only: one step goes wrong, the moves back
// then succeed.
int failing_rename(const char *from, const char *to) {
  // The target suffix "auto/" plus prefix and "05" matches the move of folder 04 to 05, but not
  // the rename of the save file inside it, whose target has a slot folder in front of the name
  // instead of "auto/".
  if ((fail_to && ends_with(to, fail_to)) || (fail_from && ends_with(from, fail_from))) {
    fail_to = fail_from = nullptr;
    errno = EIO;
    return -1;
  }
  return rename(from, to);
}

// Breaks the write at five different renames: putting the new folder in place, moving a middle
// folder, renaming a save file within its folder, setting the oldest aside, and moving the newest
// up. Each time the call returns -1 and the set looks as before.
TEST_F(Autosave, AFailedStepLeavesThePreviousAutosavesAsTheyWere) {
  static const FailCase cases[] = {
      {"installing the new folder", nullptr, ".autosave-new" MC_PART_SUFFIX},
      {"moving a middle folder", "auto/" PC_MC_GAME1_PREFIX "05", nullptr},
      {"renaming a save file", PC_MC_GAME1_PREFIX "02/" PC_MC_GAME1_PREFIX "03", nullptr},
      {"dropping the oldest", ".autosave-old" MC_PART_SUFFIX, nullptr},
      {"moving the newest", "auto/" PC_MC_GAME1_PREFIX "01", nullptr},
  };
  for (int id = 1; id <= 10; ++id) write(id);
  // Both pictures are needed. The ids show which record lies in which slot, which the tree cannot
  // tell as the records are all of one size; the tree shows leftover folders and files, which
  // ids() passes over.
  const auto before_ids = ids();
  const auto before_tree = tree();
  for (const auto &c : cases) {
    fail_to = c.to_suffix;
    fail_from = c.from_suffix;
    mc_rename = failing_rename;
    zt::StderrCapture cap;
    // Id 99 is in none of the slots, so it would stand out in ids() if a failed write left it
    // behind.
    EXPECT_EQ(pc_autosave_write(record(99).data(), PC_SAVE_RECORD_SIZE), -1) << c.what;
    std::string err = cap.take();
    mc_rename = saved_rename;
    EXPECT_NE(err.find("autosave: cannot move"), std::string::npos) << c.what << err;
    EXPECT_EQ(err.find("autosave written"), std::string::npos) << c.what;
    EXPECT_EQ(ids(), before_ids) << c.what;
    EXPECT_EQ(tree(), before_tree) << c.what;
  }
  fail_to = fail_from = nullptr;
  // After five failed writes an ordinary one still rotates by a single step: id 1 goes, and no 99
  // has slipped in.
  write(11);
  EXPECT_EQ(ids(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST_F(Autosave, LeftoversOfAnInterruptedRunAreCleared) {
  write(1);
  // Killed after writing the hidden folder but before installing it.
  ASSERT_EQ(mkdir((tmp / "auto/.autosave-new" MC_PART_SUFFIX).c_str(), 0755), 0);
  // Four bytes are no whole record, so if this leftover were ever installed as a slot, ids() would
  // give -2 for it.
  zt::write_file(tmp / ("auto/.autosave-new" MC_PART_SUFFIX "/" + slot(0)), "half");
  write(2);
  EXPECT_EQ(ids(), (std::vector<int>{2, 1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_FALSE(zt::path_exists(tmp / "auto/.autosave-new" MC_PART_SUFFIX));
}

TEST_F(Autosave, AnAutosaveFolderThatCannotBeMadeIsAFailure) {
  unsetenv("ZORV_AUTOSAVE_DIR");
  setenv("ZORV_AUTOSAVE_DIR", (tmp / "file").c_str(), 1);
  autosave_reset();
  // A plain file now stands at the autosave path, so no folder can be made there. The write has to
  // return -1 and leave the file's content alone.
  zt::write_file(tmp / "file", "not a folder");
  zt::StderrCapture cap;
  EXPECT_EQ(pc_autosave_write(record(1).data(), PC_SAVE_RECORD_SIZE), -1);
  EXPECT_NE(cap.take().find("autosave: cannot write"), std::string::npos);
  EXPECT_EQ(zt::read_file(tmp / "file"), "not a folder");
}

// For this program the two icon files go together: with icon.sys alone on the card, the new save
// gets neither.
TEST_F(Autosave, IconsComeFromAnExistingSaveFolder) {
  struct IconCase {
    const char *where;  // "auto", "card" or nullptr (no icons anywhere)
    bool both;          // both icon files present
    bool copied;
  };
  static const IconCase cases[] = {
      {nullptr, true, false},
      {"card", true, true},
      {"card", false, false},
      {"auto", true, true},
  };
  for (const auto &c : cases) {
    zt::TempDir t;
    use_folders(t);
    if (c.where) {
      // The icons lie in slot 7 of the autosaves or slot 1 of the card, so a search that looked
      // only into the newest slot would miss them.
      std::string f = t / (std::string(c.where) + "/" + slot(c.where[0] == 'a' ? 7 : 1));
      ASSERT_TRUE(mc_mkdir_p(f));
      zt::write_file(f + "/icon.sys", "SYS");
      if (c.both) zt::write_file(f + "/zorvanel.ico", "ICO");
    }
    ASSERT_EQ(pc_autosave_write(record(1).data(), PC_SAVE_RECORD_SIZE), 0);
    std::string out = t / ("auto/" + slot(0));
    EXPECT_EQ(zt::path_exists(out + "/icon.sys"), c.copied) << (c.where ? c.where : "none") << c.both;
    EXPECT_EQ(zt::path_exists(out + "/zorvanel.ico"), c.copied);
    if (c.copied) {
      EXPECT_EQ(zt::read_file(out + "/zorvanel.ico"), "ICO");
    }
    // The check has force only in the row without icons. In the card rows the test makes that
    // folder itself.
    EXPECT_FALSE(zt::path_exists(t / "card") && !c.where) << "the card folder is searched, not created";
  }
}

// ---- the second program's autosaves ----

class Ph2Autosave : public Autosave {
 protected:
  // pc_variant is kept before pc_ph2_init runs and put back after the base TearDown. The resets at
  // both ends thus run with the second program set up, and later tests in the process get the
  // earlier value back.
  void SetUp() override {
    saved_variant_ = pc_variant;
    pc_ph2_init();
    Autosave::SetUp();
  }
  void TearDown() override {
    Autosave::TearDown();
    pc_variant = saved_variant_;
  }
  PcVariant saved_variant_{};
};

// Numbers start at 01 here, so after eleven writes folder 201 holds id 11, 205 holds id 7 and 210
// holds id 2. The names 200 and 211 are the neighbours just outside that range and must not
// appear.
TEST_F(Ph2Autosave, TenFoldersNumberedOneToTenEachSaveNamedLikeItsFolder) {
  for (int id = 1; id <= 11; ++id) write(id);
  EXPECT_EQ(ids(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  const std::string five = tmp / "auto/BASLUS-97205Zorv205";
  EXPECT_EQ(zt::read_file(five + "/BASLUS-97205Zorv205").size(), (size_t)PC_SAVE_RECORD_SIZE);
  EXPECT_FALSE(zt::path_exists(tmp / "auto/BASLUS-97205Zorv200"));
  EXPECT_FALSE(zt::path_exists(tmp / "auto/BASLUS-97205Zorv211"));
  EXPECT_FALSE(zt::path_exists(tmp / "auto/" PC_MC_GAME1_PREFIX "00"));
}

TEST_F(Ph2Autosave, TheRootIsAutosavesPh2InTheDataFolder) {
  // Without its own variable the root follows from the card folder: data/memcard0 leads to
  // data/autosaves/ph2. The resets after the unset are needed because SetUp had named another
  // root.
  unsetenv("ZORV_AUTOSAVE_DIR");
  mc_reset();
  autosave_reset();
  zt::StderrCapture cap;
  write(1);
  const std::string root = tmp / "data/autosaves/ph2";
  EXPECT_NE(cap.take().find("autosave written: " + root + "/BASLUS-97205Zorv201/BASLUS-97205Zorv201"),
            std::string::npos);
}

// Unlike the first program's pair, an incomplete set is copied as far as it goes. What rules a
// folder out as a source is an icon.sys that is not 964 bytes long.
TEST_F(Ph2Autosave, IconsFromTheAutosavesThenTheCardElseABlankIconSys) {
  static const char *const icons[] = {"icon.sys", "system.ico", "copy.ico", "delete.ico"};
  struct IconCase {
    const char *what;
    const char *where;  // "auto", "card", "both" or nullptr
    size_t sys_bytes;   // of the earlier icon.sys
    bool all;           // all four icon files there (else icon.sys and system.ico)
    const char *from;   // whose files the new save gets; nullptr: the blank icon.sys
  };
  static const IconCase cases[] = {
      {"no earlier save", nullptr, 964, true, nullptr},
      {"one on the card", "card", 964, true, "card"},
      {"the autosaves first", "both", 964, true, "auto"},
      {"some icons missing", "card", 964, false, "card"},
      {"an icon.sys of another size", "card", 900, true, nullptr},
  };
  // The icon.sys expected when no earlier one can be used: 964 bytes, all zero but for the four
  // letters at the start.
  std::string blank(964, '\0');
  memcpy(&blank[0], "PS2D", 4);
  for (const auto &c : cases) {
    zt::TempDir t;
    use_folders(t);
    for (const char *side : {"auto", "card"}) {
      // "both" fills the two sides in turn, any other value only the side it names, and null
      // neither.
      if (!c.where || (strcmp(c.where, "both") && strcmp(c.where, side))) continue;
      // The card folder shares the program's prefix but ends in "-CARD" rather than a slot number,
      // so the card search cannot depend on numbered names.
      const std::string f = t / (std::string(side) + "/BASLUS-97205Zorv2" + (side[0] == 'a' ? "07" : "-CARD"));
      ASSERT_TRUE(mc_mkdir_p(f));
      // The contents name their source: icon.sys is filled with 'a' or 'c', and the others hold
      // texts such as "cardsystem.ico". With the icons on both sides, an 'a' proves that the
      // autosaves came first.
      zt::write_file(f + "/icon.sys", std::string(c.sys_bytes, side[0]));
      for (int i = 1; i < (c.all ? 4 : 2); ++i) zt::write_file(f + "/" + icons[i], std::string(side) + icons[i]);
    }
    ASSERT_EQ(pc_autosave_write(record(1).data(), PC_SAVE_RECORD_SIZE), 0) << c.what;
    const std::string out = t / "auto/BASLUS-97205Zorv201";
    bool ok = false;
    const std::string sys = zt::read_file(out + "/icon.sys", &ok);
    ASSERT_TRUE(ok) << c.what;
    // With an icon.sys of 900 bytes the other three icons are there on the card, yet none may be
    // copied along with the blank one.
    if (!c.from) {
      EXPECT_EQ(sys, blank) << c.what;
      for (int i = 1; i < 4; ++i) EXPECT_FALSE(zt::path_exists(out + "/" + icons[i])) << c.what;
      continue;
    }
    EXPECT_EQ(sys, std::string(964, c.from[0])) << c.what;
    for (int i = 1; i < 4; ++i) {
      // With the set cut short, only system.ico at index 1 was written, so copy.ico and delete.ico
      // must be missing from the new save too.
      const bool there = c.all || i < 2;
      EXPECT_EQ(zt::path_exists(out + "/" + icons[i]), there) << c.what << " " << icons[i];
      if (there) {
        EXPECT_EQ(zt::read_file(out + "/" + icons[i]), std::string(c.from) + icons[i]) << c.what;
      }
    }
  }
}

TEST_F(Ph2Autosave, ADotFileInTheOldestFolderOrAFailedRenameLosesNoSave) {
  for (int id = 1; id <= 10; ++id) write(id);
  zt::write_file(dir(9) + "/.stray", "x");
  write(11);
  EXPECT_EQ(ids(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  EXPECT_FALSE(zt::path_exists(tmp / "auto/BASLUS-97205Zorv211"));

  const auto before = tree();
  // In order: the move of folder 205 to 206, the rename of the save file inside 203, and the move
  // of the newest folder to 201's successor is not among them; the last target is the new folder's
  // arrival at 201.
  static const char *const fail_at[] = {"auto/BASLUS-97205Zorv206", "BASLUS-97205Zorv203/BASLUS-97205Zorv204",
                                        "auto/BASLUS-97205Zorv201"};
  for (const char *target : fail_at) {
    fail_to = target;
    mc_rename = failing_rename;
    zt::StderrCapture cap;
    EXPECT_EQ(pc_autosave_write(record(99).data(), PC_SAVE_RECORD_SIZE), -1) << target;
    const std::string err = cap.take();
    mc_rename = saved_rename;
    EXPECT_NE(err.find("autosave: cannot move"), std::string::npos) << err;
    EXPECT_EQ(tree(), before) << target << ": the earlier saves as they were, none written over";
  }
  fail_to = nullptr;
}

// ---- mod-options.dat ----

// mod-options.dat as each thing that is no file: refused at once with a
// line naming it (a FIFO would keep the title's panel from opening), the
// defaults stand, and a save of new defaults leaves it in place, said.
TEST_F(Autosave, AModOptionsFileThatIsNoFileIsPassedOverAtOnce) {
  for (const zt::HostileCase &c : zt::HOSTILE_CASES) {
    SCOPED_TRACE(c.name);
    zt::TempDir t;
    setenv("ZORV_SAVE_DIR", (t / "data/memcard0").c_str(), 1);
    mc_reset();
    autosave_reset();
    // Written first so that the data folder exists when the odd object is placed in it.
    ASSERT_TRUE(zt::write_file(t / "data/keep", ""));
    const std::string file = t / "data/mod-options.dat";
    ASSERT_TRUE(zt::make_hostile(file, c.kind, t / "outside-target"));
    // The nines differ from the zeros and ones of rec below, so a take that changed a setting
    // would show in the comparison with the copy.
    sModOptions current = {'M', 1, 9, 9, 9, 9, 9, 9, 9};
    const sModOptions defaults = current;
    zt::StderrCapture cap;
    EXPECT_EQ(pc_mod_options_take(&current), 0);
    EXPECT_EQ(memcmp(&current, &defaults, sizeof current), 0);
    const u8 rec[9] = {'M', 2, 1, 0, 1, 0, 1, 0, 1};
    // No save is tried on the two link kinds; for them only the refused read is checked.
    if (c.kind != zt::Hostile::LinkOut && c.kind != zt::Hostile::LinkLoop) pc_mod_defaults_save(rec, 9);
    const std::string err = cap.take();
    // A device case may be reported as a link that leads out of the folder, so that wording is
    // accepted in place of the usual one.
    const bool device_link = c.kind == zt::Hostile::Device && err.find("leads out of") != std::string::npos;
    EXPECT_TRUE(err.find("mod options: " + file + " " + c.said) != std::string::npos || device_link) << err;
    struct stat st;
    // lstat looks at the entry itself, so a link counts as present even if it loops or its target
    // cannot be reached.
    EXPECT_EQ(lstat(file.c_str(), &st), 0);
    if (c.kind == zt::Hostile::Fifo) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left in place";
    }
    if (c.kind == zt::Hostile::Folder || c.kind == zt::Hostile::Fifo || c.kind == zt::Hostile::Socket) {
      EXPECT_NE(err.find("mod options: cannot write " + file), std::string::npos) << err;
    }
    if (c.kind == zt::Hostile::LinkOut) {
      EXPECT_EQ(zt::read_file(t / "outside-target"), "outside");
    }
  }
}

TEST_F(Autosave, ModDefaultsSavedInTheDataFolderAndLoadedBack) {
  const u8 rec[9] = {'M', 2, 1, 0, 1, 0, 1, 0, 1};
  pc_mod_defaults_save(rec, 9);
  EXPECT_EQ(zt::read_file(tmp / "data/mod-options.dat"), std::string((const char *)rec, 9));
  EXPECT_EQ(std::string(pc_mod_defaults_path()), tmp / "data/mod-options.dat");
  u8 back[9] = {};
  EXPECT_EQ(pc_mod_defaults_load(back, 9), 1);
  EXPECT_EQ(memcmp(back, rec, 9), 0);
  u8 more[10];
  // A request for more bytes than the file holds gives 0, not a partial load.
  EXPECT_EQ(pc_mod_defaults_load(more, 10), 0);  // the file holds 9
}

struct LoseCase {
  const char *value;
  int lose;
};

// Only the first character counts: "10" turns the switch on, while "yes", "0" and an empty value
// leave it off.
TEST_F(Autosave, TestLoseStartsWithOne) {
  static const LoseCase cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"10", 1}, {"yes", 0}};
  for (const auto &c : cases) {
    if (c.value) setenv("ZORV_PC_TEST_LOSE", c.value, 1);
    else unsetenv("ZORV_PC_TEST_LOSE");
    autosave_reset();
    EXPECT_EQ(pc_test_force_lose(), c.lose) << (c.value ? c.value : "(unset)");
    // The variable is turned to the opposite value after the first call. The second call must
    // still give the first answer, which holds until autosave_reset.
    setenv("ZORV_PC_TEST_LOSE", c.lose ? "0" : "1", 1);
    EXPECT_EQ(pc_test_force_lose(), c.lose) << "read once";
  }
  unsetenv("ZORV_PC_TEST_LOSE");
}

// ---- mods folders ----

struct SearchCase {
  bool in_replacements, in_plain, in_original;
  const char *original_env;  // nullptr: unset
  const char *found;         // "Replacements", "plain", "Original" or nullptr
};

// An empty ZORV_PC_ORIGINAL acts like an unset one; of the values tried, only "0" takes the
// Original folder out of the search. The other two folders are not affected by it.
TEST_F(Autosave, ModsFoldersAreSearchedReplacementsPlainOriginal) {
  static const SearchCase cases[] = {
      {true, true, true, nullptr, "Replacements"},
      {false, true, true, nullptr, "plain"},
      {false, false, true, nullptr, "Original"},
      {false, false, true, "1", "Original"},
      {false, false, true, "", "Original"},
      {false, false, true, "0", nullptr},
      {false, true, true, "0", "plain"},
      {true, false, false, "0", "Replacements"},
      {false, false, false, nullptr, nullptr},
  };
  const std::string mods = tmp / "mods";
  setenv("ZORV_PC_MODS_DIR", mods.c_str(), 1);
  const std::string where[3] = {mods + "/Replacements/music", mods + "/music", mods + "/Original/music"};
  const char *label[3] = {"Replacements", "plain", "Original"};
  for (const auto &w : where) ASSERT_TRUE(mc_mkdir_p(w));
  for (const auto &c : cases) {
    const bool present[3] = {c.in_replacements, c.in_plain, c.in_original};
    for (int i = 0; i < 3; ++i) {
      // The folders stay from case to case, so the last case's file has to go first or it would be
      // found again.
      unlink((where[i] + "/track01.ogg").c_str());
      if (present[i]) zt::write_file(where[i] + "/track01.ogg", label[i]);
    }
    if (c.original_env) setenv("ZORV_PC_ORIGINAL", c.original_env, 1);
    else unsetenv("ZORV_PC_ORIGINAL");
    ModDir list[3];
    int n = pc_mod_dirs("music", "ZORV_PC_MUSIC_DIR", list, 3);
    // The callers' search: the first folder in list order that has the file;
    // each file says which folder it lies in.
    std::string found = "(none)";
    for (int i = 0; i < n; ++i) {
      bool ok = false;
      std::string who = zt::read_file(std::string(list[i].path) + "/track01.ogg", &ok);
      if (ok) {
        found = who;
        // The flag must be set for the Original folder and clear for the other two.
        EXPECT_EQ(list[i].original, who == "Original" ? 1 : 0);
        break;
      }
    }
    EXPECT_EQ(found, c.found ? c.found : "(none)") << c.in_replacements << c.in_plain << c.in_original
                                                    << (c.original_env ? c.original_env : "-");
  }
  unsetenv("ZORV_PC_ORIGINAL");
  unsetenv("ZORV_PC_MODS_DIR");
}

struct ListCase {
  const char *mods_dir, *original, *override_value;
  int capacity;
  std::vector<std::string> paths;
  std::vector<int> originals;
};

TEST_F(Autosave, ModsFolderListsByCapacityAndOverride) {
  // The capacity cuts the list from its end, so Original is the first to go. An override value
  // replaces the whole list with one entry not marked as original, and even that needs a capacity
  // of at least 1. Empty values count as unset.
  const ListCase cases[] = {
      {nullptr, nullptr, nullptr, 3, {"mods/Replacements/movies", "mods/movies", "mods/Original/movies"}, {0, 0, 1}},
      {"", nullptr, "", 3, {"mods/Replacements/movies", "mods/movies", "mods/Original/movies"}, {0, 0, 1}},
      {"/m", nullptr, nullptr, 3, {"/m/Replacements/movies", "/m/movies", "/m/Original/movies"}, {0, 0, 1}},
      {nullptr, "0", nullptr, 3, {"mods/Replacements/movies", "mods/movies"}, {0, 0}},
      {nullptr, nullptr, nullptr, 2, {"mods/Replacements/movies", "mods/movies"}, {0, 0}},
      {nullptr, nullptr, nullptr, 1, {"mods/Replacements/movies"}, {0}},
      {nullptr, nullptr, nullptr, 0, {}, {}},
      {nullptr, nullptr, "/my/movies", 3, {"/my/movies"}, {0}},
      {nullptr, nullptr, "/my/movies", 0, {}, {}},
  };
  for (const auto &c : cases) {
    // Null has to become an unset variable, as the table tells unset and empty apart.
    auto put = [](const char *var, const char *v) {
      if (v) setenv(var, v, 1);
      else unsetenv(var);
    };
    put("ZORV_PC_MODS_DIR", c.mods_dir);
    put("ZORV_PC_ORIGINAL", c.original);
    put("ZORV_TEST_MOVIE_DIR", c.override_value);
    ModDir list[3];
    memset(list, 0, sizeof list);
    int n = pc_mod_dirs("movies", "ZORV_TEST_MOVIE_DIR", list, c.capacity);
    ASSERT_EQ(n, (int)c.paths.size()) << c.capacity;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(list[i].path, c.paths[i]);
      EXPECT_EQ(list[i].original, c.originals[i]);
    }
  }
  // Without an override variable the list is the mods folders.
  unsetenv("ZORV_PC_MODS_DIR");
  unsetenv("ZORV_PC_ORIGINAL");
  ModDir one[3];
  // The override variable still holds "/my/movies" from the last row. A null variable name means
  // it is not consulted, so the full list of three comes back.
  EXPECT_EQ(pc_mod_dirs("theatre", nullptr, one, 3), 3);
  EXPECT_STREQ(one[1].path, "mods/theatre");
  unsetenv("ZORV_TEST_MOVIE_DIR");
}

// An autosave folder that is the card's own (named by both variables, or
// the card folder named "autosave" beside no autosave variable): the
// rotation would move the card's saves up a slot and delete slot 10's, so
// nothing is written and the card keeps every file.
TEST_F(Autosave, TheCardsOwnFolderIsNeverRotated) {
  for (bool both : {true, false}) {
    SCOPED_TRACE(both ? "both variables" : "a card folder named autosave");
    zt::TempDir t;
    const std::string card = both ? t / "card" : t / "autosave";
    setenv("ZORV_SAVE_DIR", card.c_str(), 1);
    if (both)
      setenv("ZORV_AUTOSAVE_DIR", card.c_str(), 1);
    else
      unsetenv("ZORV_AUTOSAVE_DIR");
    mc_reset();
    autosave_reset();
    const PcAutosaveLayout &l = pc_autosave_layout();
    std::map<std::string, std::string> before;
    // The newest, the next and the oldest slot: a rotation would move the first two up and drop
    // the third, so each kind of loss would be seen.
    for (int n : {0, 1, 9}) {
      char name[64];
      snprintf(name, sizeof name, "%s%02d", l.prefix, n);
      const std::string file = card + "/" + name + "/" + name;
      ASSERT_TRUE(zt::write_file(file, record(n + 1)));
      before[file] = record(n + 1);
    }
    zt::StderrCapture err;
    EXPECT_EQ(pc_autosave_write(record(50).data(), PC_SAVE_RECORD_SIZE), -1);
    EXPECT_NE(err.take().find("autosave: " + card + " is memory card 1's folder; no autosave is written there"),
              std::string::npos);
    for (const auto &kv : before) EXPECT_EQ(zt::read_file(kv.first), kv.second) << kv.first;
    int folders = 0;
    if (DIR *d = opendir(card.c_str())) {
      while (dirent *e = readdir(d)) folders += e->d_name[0] != '.';
      closedir(d);
    }
    // Exactly the three folders written above: a new slot or a moved one beside them would change
    // the count or the contents checked before it.
    EXPECT_EQ(folders, 3);
  }
}

// Autosave folders that overlap the card: inside one of its slot folders,
// inside the card folder, or holding the card folder. Each is refused with
// a line, and the card's files stay byte for byte.
TEST_F(Autosave, AnAutosaveFolderOverlappingTheCardIsRefusedAndTheCardKept) {
  struct OverlapCase {
    const char *what;
    const char *card;      // under the test folder
    const char *autosave;  // under the test folder
    const char *said;
  };
  static const OverlapCase cases[] = {
      {"inside a slot folder", "card", "card/" PC_MC_GAME1_PREFIX "01/auto", "lies inside memory card 1's folder"},
      {"inside the card folder", "card", "card/auto", "lies inside memory card 1's folder"},
      {"holding the card", "auto/card", "auto", "memory card 1's folder"},
  };
  for (const OverlapCase &c : cases) {
    SCOPED_TRACE(c.what);
    zt::TempDir t;
    setenv("ZORV_SAVE_DIR", (t / c.card).c_str(), 1);
    setenv("ZORV_AUTOSAVE_DIR", (t / c.autosave).c_str(), 1);
    mc_reset();
    autosave_reset();
    std::map<std::string, std::string> before;
    for (int n : {0, 1, 9}) {
      const std::string file = t / (std::string(c.card) + "/" + slot(n) + "/" + slot(n));
      ASSERT_TRUE(zt::write_file(file, record(n + 1)));
      before[file] = record(n + 1);
    }
    // The folder exists before the write, so the refusal is due to where it lies and not to its
    // absence.
    ASSERT_TRUE(mc_mkdir_p(t / c.autosave));
    zt::StderrCapture err;
    EXPECT_EQ(pc_autosave_write(record(50).data(), PC_SAVE_RECORD_SIZE), -1);
    const std::string log = err.take();
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_NE(log.find("; no autosave is written there"), std::string::npos) << log;
    for (const auto &kv : before) EXPECT_EQ(zt::read_file(kv.first), kv.second) << kv.first;
    EXPECT_FALSE(zt::path_exists(t / (std::string(c.autosave) + "/" + slot(0))));
  }
}

// A deep autosave folder: the newest autosave is written only where the
// load screen's card paths reach it, so what is written loads back; a folder
// too deep for that (40 levels of long names) is refused with a line and the
// autosaves in it stay as they were.
TEST_F(Autosave, ADeepFolderIsWrittenOnlyWhereTheLoadScreenReadsIt) {
  struct DeepCase {
    int levels;
    size_t name;  // characters a level
    bool written;
  };
  static const DeepCase cases[] = {{40, 8, true}, {40, 24, true}, {40, 30, false}};
  for (const DeepCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels of " + std::to_string(c.name));
    zt::TempDir t;
    std::string root = t.path();
    // Each level is filled with 'd' and ends in a number from 10 to 49, which makes it exactly
    // c.name long. With the slash, 40 levels add 360, 1000 or 1240 characters; the last is past
    // 1023 before any slot name is added.
    for (int i = 0; i < c.levels; ++i) root += "/" + std::string(c.name - 2, 'd') + std::to_string(10 + i);
    setenv("ZORV_SAVE_DIR", (t / "card").c_str(), 1);
    setenv("ZORV_AUTOSAVE_DIR", root.c_str(), 1);
    mc_reset();
    autosave_reset();
    // An autosave of an earlier run, left as it was when nothing is written.
    const std::string newest = root + "/" + slot(0) + "/" + slot(0);
    ASSERT_TRUE(zt::write_file(newest, record(1)));
    zt::StderrCapture err;
    EXPECT_EQ(pc_autosave_write(record(2).data(), PC_SAVE_RECORD_SIZE), c.written ? 0 : -1);
    const std::string log = err.take();
    if (!c.written) {
      EXPECT_NE(log.find("is longer than 1023 characters; no autosave is written there"), std::string::npos) << log;
      EXPECT_EQ(zt::read_file(newest), record(1));
      continue;
    }
    // Read back as the load screen reads it: through the card paths.
    pc_mc_set_autosave(1);
    int cmd = 0, fd = -1;
    // The card calls only start an operation; sceMcSync with mode 0 waits for it and hands back
    // its result, here the descriptor and after the read the byte count. Each call needs its sync
    // before the next one.
    sceMcOpen(0, 0, (slot(0) + "/" + slot(0)).c_str(), 1);
    sceMcSync(0, &cmd, &fd);
    ASSERT_GE(fd, 0) << log;
    std::string back(PC_SAVE_RECORD_SIZE, '\0');
    int got = 0;
    sceMcRead(fd, &back[0], PC_SAVE_RECORD_SIZE);
    sceMcSync(0, &cmd, &got);
    sceMcClose(fd);
    sceMcSync(0, &cmd, &got);
    pc_mc_set_autosave(0);
    // The buffer began as zeros and record(2) is filled with 14, so a short read would fail this
    // comparison. Id 1 here would mean that the older autosave had been read.
    EXPECT_EQ(back, record(2));
  }
}

}  // namespace
