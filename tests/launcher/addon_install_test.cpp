// Installing and removing add-on packs made here by bsdtar: files put back
// byte for byte, packs over packs, hostile packs that must not reach
// outside the mods folder, cancelling a stalled extraction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/addon_fixture.h"
#include "support/fake_bsdtar.h"

namespace {

using lt::AddonTest;
using lt::tree_of;
using zt::PackFile;
using zt::PackFormat;

// Bytes no text handling would keep: zeros, line ends, high bytes.
const std::string mine = std::string("mine\0\r\n\xff", 8) + zt::pattern(3000, 5);

// The destination form of the pack member "textures/a.png", relative to the mods folder. The same
// relative path is appended to "addons/<id>.backup/", because a backup keeps the layout of the
// mods folder.
const char *const tex = "Replacements/textures/a.png";

// Only text ended by a line feed becomes a line, and the line feed is dropped: "a\nb" gives just
// "a", and an empty text gives no lines. A list whose last line lacks its line feed would
// therefore come out one entry short and fail the comparisons below.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> v;
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) v.push_back(text.substr(at, nl - at));
  return v;
}

// The list's lines without what follows the tab.
std::vector<std::string> list_paths(const std::string &file) {
  std::vector<std::string> v;
  // A line without a tab makes find return npos, and substr then keeps the whole line. That is how
  // the "# name=" and "# archive=" headers come through uncut.
  for (std::string l : lines_of(zt::read_file(file))) v.push_back(l.substr(0, l.find('\t')));
  return v;
}

class Install : public AddonTest {
 protected:
  std::string list(const std::string &id) { return mods("addons/" + id + ".files"); }
  // The staging folder and the ".members" file are neighbours in the mods folder, not one inside
  // the other, so removing the folder alone would still leave the member list behind. Both names
  // are built from the add-on's id.
  void expect_no_leftovers(const std::string &id) {
    EXPECT_FALSE(zt::path_exists(mods(".addon-staging-" + id)));
    EXPECT_FALSE(zt::path_exists(mods(".addon-staging-" + id + ".members")));
  }
};

TEST_F(Install, OverAnEarlierFileThenRemovalPutsItBack) {
  zt::write_file(mods(tex), mine);
  scan(pack("Sharp Pack.zip", {{"textures/a.png", "theirs"}, {"./music/b.ogg", std::string(5000, 'b')}}));
  // Only a.png has a file waiting at its destination, so one of the two members is counted as
  // existing. The byte totals further down are 6 for "theirs" plus 5000 for b.ogg, which gives
  // 5006.
  EXPECT_EQ(addon_check_dest(&scan_, mods_.c_str()), 1);
  AddonStatus st = install(1);
  EXPECT_EQ(st.ok, 1);
  EXPECT_STREQ(st.message, "Installed 2 files.");
  EXPECT_EQ(st.installed, 2);
  EXPECT_EQ(st.kept, 0);
  EXPECT_EQ(st.files_done, 2);
  EXPECT_EQ(st.files_total, 2);
  EXPECT_EQ(st.bytes_total, 5006u);
  EXPECT_EQ(st.bytes_done, 5006u);  // "x ./music/b.ogg" is found without its "./"
  EXPECT_EQ(zt::read_file(mods(tex)), "theirs");
  EXPECT_EQ(zt::read_file(mods("Replacements/music/b.ogg")), std::string(5000, 'b'));
  EXPECT_EQ(zt::read_file(mods("addons/Sharp-Pack.backup/") + tex), mine);
  // The mark before each path records what removal has to do: "r" for a file that replaced an
  // earlier one, whose backup must come back, and "+" for a file that had nothing under it and is
  // simply deleted. What follows the tab is cut off by list_paths.
  EXPECT_EQ(list_paths(list("Sharp-Pack")),
            (std::vector<std::string>{"# name=Sharp Pack", "# archive=" + tmp_ / "packs/Sharp Pack.zip",
                                      std::string("r ") + tex, "+ Replacements/music/b.ogg"}));
  expect_no_leftovers("Sharp-Pack");
  InstalledAddon found[4];
  ASSERT_EQ(addon_list_installed(mods_.c_str(), found, 4), 1);
  EXPECT_STREQ(found[0].id, "Sharp-Pack");
  EXPECT_STREQ(found[0].name, "Sharp Pack");
  EXPECT_EQ(found[0].files, 2);

  EXPECT_EQ(remove("Sharp-Pack"), "Removed 2 files, put your earlier files back.");
  EXPECT_EQ(zt::read_file(mods(tex)), mine);
  EXPECT_FALSE(zt::path_exists(mods("Replacements/music")));  // emptied folders go
  EXPECT_FALSE(zt::path_exists(mods("addons")));
  // tree_of gives folders as "d" and files as "f:" plus their bytes, so this one comparison proves
  // both that the user's bytes are back and that nothing else remains. Replacements/textures
  // survives because it still holds the user's file, while the emptied music folder is gone.
  EXPECT_EQ(tree_of(mods_), (std::map<std::string, std::string>{{"Replacements", "d"},
                                                                 {"Replacements/textures", "d"},
                                                                 {tex, "f:" + mine}}));
}

TEST_F(Install, KeepMineLeavesTheEarlierFile) {
  zt::write_file(mods(tex), mine);
  scan(pack("keep.7z", {{"textures/a.png", "theirs"}, {"textures/new.png", "new"}}, PackFormat::sevenzip));
  // With 0 an existing destination is skipped, where 1 would back it up and replace it. The
  // skipped file is counted in kept and not in files_total, so the total is 1 for a pack of two.
  // Nothing is replaced, so no backup folder appears either.
  AddonStatus st = install(0);
  EXPECT_EQ(st.ok, 1);
  EXPECT_STREQ(st.message, "Installed 1 file. Files you already had were kept.");
  EXPECT_EQ(st.kept, 1);
  EXPECT_EQ(st.files_total, 1);
  EXPECT_EQ(zt::read_file(mods(tex)), mine);
  EXPECT_FALSE(zt::path_exists(mods("addons/keep.backup")));
  // The last line of the list is the new file. The kept a.png must not be listed there, or
  // removing the add-on would act on a file that it never installed.
  EXPECT_EQ(list_paths(list("keep")).back(), "+ Replacements/textures/new.png");
  EXPECT_EQ(remove("keep"), "Removed 1 file.");
  EXPECT_EQ(zt::read_file(mods(tex)), mine);
}

TEST_F(Install, InstallingTwiceThenRemovingRestoresTheOriginal) {
  zt::write_file(mods(tex), mine);
  const std::string p = pack("twice.zip", {{"textures/a.png", "first"}, {"music/m.ogg", "m"}});
  scan(p);
  EXPECT_EQ(install(1).installed, 2);
  // The second pack has the same file name and therefore the same id, "twice", so this install is
  // a repeat of the first add-on and not a new one laid over it.
  scan(pack("twice.zip", {{"textures/a.png", "second"}, {"music/m.ogg", "m2"}}));
  AddonStatus st = install(1);
  EXPECT_EQ(st.installed, 2);
  EXPECT_EQ(zt::read_file(mods(tex)), "second");
  // Its own earlier copy was replaced in place: the backup is still the user's.
  EXPECT_EQ(zt::read_file(mods("addons/twice.backup/") + tex), mine);
  // An install adds a block to the list instead of rewriting it: two headers and two files, twice
  // over, make 8 lines. Counting and removing must therefore treat a repeated path as one file,
  // which the 2 files expected below confirm.
  EXPECT_EQ(list_paths(list("twice")).size(), 8u);  // two blocks
  InstalledAddon found[1];
  ASSERT_EQ(addon_list_installed(mods_.c_str(), found, 1), 1);
  EXPECT_EQ(found[0].files, 2);  // each path once
  EXPECT_EQ(remove("twice"), "Removed 2 files, put your earlier files back.");
  EXPECT_EQ(zt::read_file(mods(tex)), mine);
  EXPECT_FALSE(zt::path_exists(mods("Replacements/music/m.ogg")));
}

// The user changed a file of the add-on, then installed it again over that:
// the changed file was kept as a backup and comes back on removal.
TEST_F(Install, AChangedFileReplacedByAReinstallComesBackOnRemoval) {
  scan(pack("again.zip", {{"textures/a.png", "pack"}}));
  ASSERT_EQ(install(1).installed, 1);
  zt::write_file(mods(tex), mine);
  // No new scan is needed, as the same scan result is installed again. The file on disk is now the
  // user's edit and no longer the pack's copy, so it is backed up first. That is why the second
  // block of the list marks the path with "r" where the first has "+".
  ASSERT_EQ(install(1).installed, 1);
  EXPECT_EQ(zt::read_file(mods(tex)), "pack");
  EXPECT_EQ(list_paths(list("again")),
            (std::vector<std::string>{"# name=again", "# archive=" + tmp_ / "packs/again.zip", std::string("+ ") + tex,
                                      "# name=again", "# archive=" + tmp_ / "packs/again.zip", std::string("r ") + tex}));
  EXPECT_EQ(remove("again"), "Removed 1 file, put your earlier files back.");
  EXPECT_EQ(zt::read_file(mods(tex)), mine);
  EXPECT_FALSE(zt::path_exists(mods("addons")));
}

// A installs a file, B installs over it: removing A in either order leaves
// what B installed, and the user's own file comes back at the end.
TEST_F(Install, PackOverPackThenRemovingEither) {
  // Each row gives the starting state, the order of removal and the message expected from each
  // removal. remove_a and remove_b belong to the packs, not to the order in which the calls run.
  struct Case {
    bool user_file;
    bool a_first;
    const char *remove_a, *remove_b;
  };
  // With A removed first, its path holds B's bytes, so A reports 0 removed and 1 changed. Removing
  // B then must not bring back A's file: the path ends empty, or with the user's file if there was
  // one. With B removed first, B's backup is A's file, so B reports an earlier file put back even
  // when the user had none.
  static const Case cases[] = {
      {false, true, "Removed 0 files. 1 changed since, left in place.", "Removed 1 file."},
      {true, true, "Removed 0 files. 1 changed since, left in place.", "Removed 1 file, put your earlier files back."},
      {false, false, "Removed 1 file.", "Removed 1 file, put your earlier files back."},
      {true, false, "Removed 1 file, put your earlier files back.", "Removed 1 file, put your earlier files back."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.user_file ? "over a file of the user" : "a new file") +
                 (c.a_first ? ", A removed first" : ", B removed first"));
    if (c.user_file) zt::write_file(mods(tex), mine);
    scan(pack("A.zip", {{"textures/a.png", "from A"}}));
    ASSERT_EQ(install(1).installed, 1);
    scan(pack("B.zip", {{"textures/a.png", "from B!"}}));
    ASSERT_EQ(install(1).installed, 1);
    if (c.a_first) {
      EXPECT_EQ(remove("A"), c.remove_a);
      EXPECT_EQ(zt::read_file(mods(tex)), "from B!");
      EXPECT_EQ(remove("B"), c.remove_b);
    } else {
      EXPECT_EQ(remove("B"), c.remove_b);
      EXPECT_EQ(zt::read_file(mods(tex)), "from A");
      EXPECT_EQ(remove("A"), c.remove_a);
    }
    if (c.user_file) EXPECT_EQ(zt::read_file(mods(tex)), mine);
    else EXPECT_FALSE(zt::path_exists(mods(tex)));
    EXPECT_FALSE(zt::path_exists(mods("addons")));
    lp_mkdirs(mods_.c_str());
    // In the rows with a user file, that file is still there after both removals. Clearing
    // Replacements keeps it from turning up as an existing file in the next row, where user_file
    // may be false.
    remove_tree(mods("Replacements").c_str());
  }
}

TEST_F(Install, AFileChangedSinceStaysAndSoDoesItsBackup) {
  zt::write_file(mods(tex), mine);
  scan(pack("edit.zip", {{"textures/a.png", "pack"}, {"textures/b.png", "b"}}));
  ASSERT_EQ(install(1).installed, 2);
  zt::write_file(mods(tex), "edited by the user");
  // a.png no longer holds what the pack installed, so it is left alone and only b.png is removed.
  // The backup has to stay as well, since it is then the one remaining copy of the user's
  // original, even though the add-on's list is deleted.
  EXPECT_EQ(remove("edit"), "Removed 1 file. 1 changed since, left in place.");
  EXPECT_EQ(zt::read_file(mods(tex)), "edited by the user");
  EXPECT_EQ(zt::read_file(mods("addons/edit.backup/") + tex), mine);
  EXPECT_FALSE(zt::path_exists(mods("addons/edit.files")));
}

TEST_F(Install, RemovalFollowsOnlySafeLinesOfTheList) {
  // The mods folder is data/mods/ph1, which makes this folder its neighbour: "../sentinel/file" in
  // a list line would lead straight to the file written here.
  const std::string outside = tmp_ / "data/mods/sentinel";
  zt::write_file(outside + "/file", "keep");
  zt::write_file(mods("ok.png"), "old list line");
  zt::write_file(mods("stat.png"), "broken stat");
  // The lines to be ignored are, in order, a climb out with "..", an absolute path, a path with a
  // control byte, an unknown mark "x", a line with an unreadable part after the tab, and an empty
  // path. Only "+ ok.png" is followed, although it ends in a carriage return and has no tab part
  // at all.
  zt::write_file(mods("addons/hand.files"),
                 "# name=Hand made\n+ ../sentinel/file\n+ /" + outside + "/file\nr Replacements/\x01\nx ok.png\n"
                 "+ stat.png\tgarbage\n+ ok.png\r\n+ \n");
  const auto before = tree_of(outside);
  EXPECT_EQ(remove("hand"), "Removed 1 file.");
  EXPECT_FALSE(zt::path_exists(mods("ok.png")));
  EXPECT_EQ(zt::read_file(mods("stat.png")), "broken stat");
  EXPECT_EQ(tree_of(outside), before);
  // The first removal deleted the list, so a second one finds nothing to follow. An id that is
  // itself a path, or is empty, ends in the same message.
  EXPECT_EQ(remove("hand", -1), "This add-on's file list is missing.");
  EXPECT_EQ(remove("../sentinel/file", -1), "This add-on's file list is missing.");
  EXPECT_EQ(remove("", -1), "This add-on's file list is missing.");
}

TEST_F(Install, InstalledListOfAFolder) {
  // The path "a" is listed twice and counts once, which gives 2 files. The next list has no "#
  // name=" line, so its add-on is shown under its id, "two".
  zt::write_file(mods("addons/one.files"), "# name=First one\n+ a\nr b\n+ a\n");
  zt::write_file(mods("addons/two.files"), "+ c\n");
  zt::write_file(mods("addons/.files"), "+ d\n");  // too short a name
  zt::write_file(mods("addons/three.files.bak"), "+ e\n");
  lp_mkdirs(mods("addons/one.backup").c_str());
  InstalledAddon v[4];
  const int n = addon_list_installed(mods_.c_str(), v, 4);
  ASSERT_EQ(n, 2);
  std::map<std::string, std::pair<std::string, int>> got;
  // Results are keyed by id before comparing, so the test does not depend on the order in which
  // the folder is read.
  for (int i = 0; i < n; ++i) got[v[i].id] = {v[i].name, v[i].files};
  EXPECT_EQ(got, (std::map<std::string, std::pair<std::string, int>>{{"one", {"First one", 2}}, {"two", {"two", 1}}}));
  // The last argument is the room in the array. Two add-ons are present, but with room for one the
  // function fills one entry and returns 1, not the number it could have found.
  EXPECT_EQ(addon_list_installed(mods_.c_str(), v, 1), 1);
  EXPECT_EQ(addon_list_installed((tmp_ / "nowhere").c_str(), v, 4), 0);
}

// Hostile packs beside a sentinel tree next to the mods folder: what they
// hold outside the mods layout is left out, and only the accepted files
// reach the mods folder.
TEST_F(Install, HostilePacksReachNothingOutside) {
  const std::string sentinel = tmp_ / "data/mods/sentinel";
  zt::write_file(sentinel + "/file", "sentinel");
  zt::write_file(sentinel + "/textures/inner.png", "inner");
  const std::string up = "../sentinel";  // from the mods folder
  // left_out counts names that were refused and links counts members that are not plain files, so
  // a row can expect both. In the row with a linked folder, the link itself counts as 1 link and
  // the file listed under it as 1 left out.
  struct Case {
    const char *what;
    std::vector<PackFile> members;
    PackFormat format;
    std::vector<std::string> installed;  // destinations, in the mods folder
    int left_out, links;
  };
  const Case cases[] = {
      {"absolute and dot-dot names",
       {{"/" + sentinel + "/textures/abs.png", "a"}, {up + "/textures/dd.png", "d"}, {"../../textures/dd2.png", "e"},
        {"textures/ok.png", "o"}},
       PackFormat::zip,
       {"Replacements/textures/ok.png"},
       3,
       0},
      {"a symbolic link pointing outside",
       {PackFile::symlink("textures/evil.png", sentinel + "/file"), {"textures/ok.png", "o"}},
       PackFormat::sevenzip,
       {"Replacements/textures/ok.png"},
       0,
       1},
      {"a linked folder with a file under it",
       {PackFile::symlink("textures", sentinel + "/textures"), {"textures/under.png", "u"}, {"music/ok.ogg", "o"}},
       PackFormat::zip,
       {"Replacements/music/ok.ogg"},
       1,
       1},
      {"a hard link and a FIFO in a tar named .zip",
       {{"../sentinel/file", "x"}, PackFile::hard_link("textures/h.png", "../sentinel/file"),
        PackFile::pipe("textures/p.png"), {"textures/ok.png", "o"}},
       PackFormat::tar,
       {"Replacements/textures/ok.png"},
       1,
       2},
      {"names with a line feed and a backslash",
       {{"textures/a\n../../b.png", "n"}, {"textures/..\\..\\c.png", "c"}, {"textures/ok.png", "o"}},
       PackFormat::tar,
       {"Replacements/textures/ok.png"},
       2,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before the scan and not just before the install, so that a change made while reading
    // the pack would show up too. Contents are compared as well as names.
    const auto before = tree_of(sentinel);
    scan(pack("hostile.zip", c.members, c.format));
    EXPECT_EQ(dests(), c.installed);
    EXPECT_EQ(scan_.left_out, c.left_out);
    EXPECT_EQ(scan_.links, c.links);
    AddonStatus st = install(1);
    EXPECT_EQ(st.ok, 1) << st.message;
    EXPECT_EQ(tree_of(sentinel), before);
    std::map<std::string, std::string> files;
    // Folders and the add-on's own records under "addons/" are skipped, which leaves just the
    // installed files to compare. rfind with position 0 tests whether the path begins with that
    // prefix.
    for (const auto &e : tree_of(mods_))
      if (e.second != "d" && e.first.rfind("addons/", 0) != 0) files[e.first] = e.second;
    std::map<std::string, std::string> want;
    // The expected tree is built from the accepted members: each is matched to the packed file of
    // the same name, with or without a leading "./", to find the bytes its destination must hold.
    // A member with no match would be expected empty.
    for (int i = 0; i < scan_.member_count; ++i) {
      std::string data;
      for (const PackFile &f : c.members)
        if (scan_.members[i].name == f.name || "./" + std::string(scan_.members[i].name) == f.name) data = f.data;
      want[scan_.members[i].dest] = "f:" + data;
    }
    EXPECT_EQ(files, want);
    expect_no_leftovers(scan_.id);
    // Every row packs "hostile.zip" and so gets the same id. Without this removal, the files of
    // one row would still be in place when the next is compared.
    remove(scan_.id);
  }
}

TEST_F(Install, AManifestIdWithSlashesStaysInTheAddonsFolder) {
  zt::write_file(tmp_ / "data/mods/sentinel/file", "sentinel");
  const auto before = tree_of(tmp_ / "data");
  scan(pack("id.zip", {{"music/a.ogg", "a"}, {"zorvanel-addon.ini", "id=../../sentinel/x\n"}}));
  // Slashes are dropped and dots kept: "../../sentinel/x" becomes "..", "..", "sentinel" and "x"
  // run together. With no separator left, the dots are just part of one file name.
  EXPECT_STREQ(scan_.id, "....sentinelx");
  EXPECT_EQ(install(1).ok, 1);
  // Only the mods folder changed: the file and the list.
  auto after = tree_of(tmp_ / "data");
  // For a path that has disappeared, operator[] yields an empty string, which matches neither "d"
  // nor "f:...", so deletions fail here as well as changes. The entry it inserts is not taken for
  // a new file below, as that loop skips whatever was in the earlier tree.
  for (const auto &e : before) EXPECT_EQ(after[e.first], e.second) << e.first;
  std::vector<std::string> added;
  for (const auto &e : after)
    if (!before.count(e.first) && e.second != "d") added.push_back(e.first);
  EXPECT_EQ(added, (std::vector<std::string>{"mods/ph1/Replacements/music/a.ogg", "mods/ph1/addons/....sentinelx.files"}));
  EXPECT_EQ(remove("....sentinelx"), "Removed 1 file.");
  EXPECT_EQ(tree_of(tmp_ / "data"), before);
}

TEST_F(Install, AMemberThatInflatesPastItsListedSizeFailsTheInstall) {
  const std::string p = pack("inflate.zip", {{"textures/big.png", std::string(100000, 0)}, {"music/a.ogg", "a"}});
  // The archive's size field is changed to 1000 while the member still unpacks to 100000 bytes, so
  // the listing and the data disagree. The whole install must fail, and music/a.ogg must not
  // arrive either, although nothing is wrong with it.
  ASSERT_TRUE(zt::zip_patch_size(p, 1000));
  scan(p);
  ASSERT_EQ(scan_.member_count, 2);
  EXPECT_EQ(scan_.members[0].size, 1000u);
  AddonStatus st = install(1);
  EXPECT_EQ(st.ok, 0);
  EXPECT_STREQ(st.message,
               "The archive could not be extracted completely (damaged download, or the disk is full?). Nothing was "
               "installed.");
  EXPECT_EQ(st.installed, 0);
  EXPECT_EQ(tree_of(mods_), (std::map<std::string, std::string>{}));
}

// bsdtar ends well but a staged file is not what the listing said.
TEST_F(Install, AStagedFileOfAnotherSizeFailsTheInstall) {
  // The fake bsdtar adds this line to the listing ahead of the real members. c.ogg is then
  // recorded with 999 bytes, and its real entry of 1 byte is dropped as a second member for the
  // same destination. The install below runs without the fake, so extraction itself succeeds and
  // only the size comparison can fail.
  setenv(zt::fake_bsdtar_noise_var, "-rw-r--r--  0 0 0 999 Dec 17 02:30 music/c.ogg\n", 1);
  scan(pack("size.zip", {{"music/c.ogg", "c"}, {"music/d.ogg", "d"}}), 0, ZORV_FAKE_BSDTAR);
  unsetenv(zt::fake_bsdtar_noise_var);
  ASSERT_EQ(scan_.member_count, 2);
  EXPECT_EQ(scan_.members[0].size, 999u);  // the second c.ogg was left out as a repeat
  AddonStatus st = install(1);
  EXPECT_EQ(st.ok, 0);
  EXPECT_NE(std::string(st.message).find("could not be extracted completely"), std::string::npos);
  EXPECT_EQ(tree_of(mods_), (std::map<std::string, std::string>{}));
}

TEST_F(Install, ExtractionRunsAsOneArgumentVector) {
  const std::string log = tmp_ / "bsdtar-runs";
  setenv(zt::fake_bsdtar_log_var, log.c_str(), 1);
  // The first name is made of characters that bsdtar reads as a pattern. It has to be extracted
  // under exactly this name, so the member list must carry it escaped.
  const std::string p = pack("args.zip", {{"music/[a]*?.ogg", "a"}, {"music/b.ogg", "b"}});
  scan(p, 0, ZORV_FAKE_BSDTAR);
  AddonStatus st = install(1, ZORV_FAKE_BSDTAR);
  unsetenv(zt::fake_bsdtar_log_var);
  EXPECT_EQ(st.ok, 1) << st.message;
  EXPECT_EQ(zt::read_file(mods("Replacements/music/[a]*?.ogg")), "a");
  const auto runs = zt::fake_bsdtar_runs(log);
  // One run lists the archive and one extracts it. The pack holds no manifest, so there is no
  // third run to read one.
  ASSERT_EQ(runs.size(), 2u);
  const std::string staging = mods(".addon-staging-args");
  EXPECT_EQ(runs[1], (std::vector<std::string>{"LC_ALL=C.UTF-8", "-xvf", p, "-C", staging, "-T", staging + ".members",
                                                "--no-same-owner", "--no-same-permissions"}));
  // By default bsdtar refuses members with ".." in their path and strips leading slashes; -P would
  // turn that protection off, so it must not appear in any run.
  for (const auto &r : runs)
    for (const auto &a : r) EXPECT_NE(a, "-P");
}

TEST_F(Install, CancelDuringExtractionLeavesNothing) {
  const std::string pid_file = tmp_ / "bsdtar.pid";
  setenv(zt::fake_bsdtar_stall_var, pid_file.c_str(), 1);
  scan(pack("stall.zip", {{"music/a.ogg", "a"}, {"music/b.ogg", "b"}}));
  // This test drives the job directly because it has to look at it midway, so it makes the
  // destination check itself before starting.
  addon_check_dest(&scan_, mods_.c_str());
  AddonJob *job = addon_install_start(&scan_, ZORV_FAKE_BSDTAR, mods_.c_str(), 1);
  ASSERT_NE(job, nullptr);
  AddonStatus st{};
  // Waits for both signs that the extraction is under way, the pid file and one finished file,
  // since either can come first. 5000 rounds of 2 ms bound the wait to about 10 seconds plus
  // overhead, so a job that never gets there fails the test instead of hanging it.
  for (int i = 0; i < 5000 && (!zt::path_exists(pid_file) || st.files_done < 1); ++i) {
    usleep(2000);
    addon_install_status(job, &st);
  }
  unsetenv(zt::fake_bsdtar_stall_var);
  ASSERT_EQ(st.files_done, 1);
  EXPECT_EQ(st.bytes_done, 1u);
  EXPECT_EQ(st.done, 0);
  EXPECT_TRUE(zt::path_exists(mods(".addon-staging-stall/music/a.ogg")));
  const pid_t pid = (pid_t)std::stoi(zt::read_file(pid_file));
  addon_install_cancel(job);
  addon_install_cancel(job);  // twice is harmless
  addon_install_free(job);
  // The job reaped its bsdtar: the pid names no process now.
  EXPECT_EQ(kill(pid, 0), -1);
  // ESRCH means there is no such process, whereas EPERM would mean that it exists under another
  // user. A child that had ended without being waited for would still be found by kill, so this
  // also proves the wait.
  EXPECT_EQ(errno, ESRCH);
  expect_no_leftovers("stall");
  EXPECT_FALSE(zt::path_exists(mods("addons")));
  EXPECT_EQ(tree_of(mods_), (std::map<std::string, std::string>{}));
}

TEST_F(Install, ALeftoverStagingFolderIsClearedFirst) {
  zt::write_file(mods(".addon-staging-left/music/a.ogg"), "stale");
  // The link leads to a folder that contains the mods folder itself. Clearing the leftovers by
  // following links would delete the whole data tree of the test.
  ASSERT_EQ(symlink((tmp_ / "data").c_str(), mods(".addon-staging-left/link").c_str()), 0);
  scan(pack("left.zip", {{"music/a.ogg", "fresh"}}));
  EXPECT_EQ(install(1).ok, 1);
  EXPECT_EQ(zt::read_file(mods("Replacements/music/a.ogg")), "fresh");
  EXPECT_TRUE(lp_isdir((tmp_ / "data").c_str()));  // the link was removed, not followed
  expect_no_leftovers("left");
}

// As a user who cannot write into a folder of the tree (root can write
// anywhere, so the removal runs in a child as nobody).
TEST_F(Install, RemoveTreeOpensUpFoldersItCannotWrite) {
  const std::string root = tmp_ / "tree";
  zt::write_file(root + "/a/b/file", "x");
  zt::write_file(root + "/a/c/file", "y");
  ASSERT_EQ(symlink((tmp_ / "data").c_str(), (root + "/a/link").c_str()), 0);
  ASSERT_EQ(chmod(tmp_.path().c_str(), 0777), 0);  // nobody removes the tree from it
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    // lchown changes the link itself, while chown would follow it and give away the data folder.
    // tree_of does not list the root, which therefore needs the separate call below.
    for (const auto &e : tree_of(root)) ASSERT_EQ(lchown((root + "/" + e.first).c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(root.c_str(), nobody, nobody), 0);
  }
  // Permissions are taken away last, once the files exist and have their owner. Folder b can be
  // read but not changed, and folder c cannot even be listed, so remove_tree has to restore access
  // in two different situations.
  ASSERT_EQ(chmod((root + "/a/b").c_str(), 0555), 0);
  ASSERT_EQ(chmod((root + "/a/c").c_str(), 0), 0);
  pid_t child = fork();
  if (child == 0) {
    // The group must go first: after setuid the process is no longer root and could not change its
    // group. _exit then ends the child without running the test framework's exit handlers a second
    // time.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
    _exit(remove_tree(root.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit code 1 means that remove_tree failed and 2 that the change of user failed. The printed
  // value is the raw wait status, so on Linux these show as 256 and 512.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(zt::path_exists(root));
  EXPECT_TRUE(lp_isdir((tmp_ / "data").c_str()));
}

TEST_F(Install, PruneStopsAtTheRootAndItsNameSakes) {
  lp_mkdirs((tmp_ / "m/a/b").c_str());
  lp_mkdirs((tmp_ / "mx/a/b").c_str());
  // "mx" begins with the same letter as the root "m", so a plain comparison of text prefixes would
  // take it for a path inside the root and prune its empty folders.
  prune_dirs((tmp_ / "m").c_str(), (tmp_ / "mx/a/b/file").c_str());
  EXPECT_TRUE(lp_isdir((tmp_ / "mx/a/b").c_str()));
  // The last part names a file and need not exist: pruning starts at its folder b, goes on to a
  // once b is gone, and stops before m although m is then empty too.
  prune_dirs((tmp_ / "m").c_str(), (tmp_ / "m/a/b/file").c_str());
  EXPECT_FALSE(zt::path_exists(tmp_ / "m/a"));
  EXPECT_TRUE(lp_isdir((tmp_ / "m").c_str()));
}

}  // namespace
