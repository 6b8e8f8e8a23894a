// Reading add-on packs made here by bsdtar: what each member becomes, the
// pack's id, name and game, and the helpers that judge paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/addon_fixture.h"
#include "support/fake_bsdtar.h"

namespace {

using lt::AddonTest;
using zt::PackFile;
using zt::PackFormat;

// One pack to build and what scanning it must yield. ScanCases writes members into an archive
// called file, scans it and compares each expected field, while what labels the failures. The
// extension in file does not decide the real format: several rows put a tar inside a ".zip", since
// tar can hold members such as FIFOs.
struct ScanCase {
  const char *what;
  const char *file;
  std::vector<PackFile> members;
  PackFormat format;
  // Expected:
  const char *id;
  const char *name;
  // Counted from zero, with -1 when nothing in the pack points to a game: a "mods/ph2" path gives
  // 1 and "game=ph3" gives 2.
  int game;
  std::vector<std::string> dests;
  int left_out, links;
  // An empty string states that nothing was left out. nullptr skips the check, as in the row whose
  // names bsdtar escapes, where the listed name differs from the packed one.
  const char *first_left_out;
};

const std::string ini = "zorvanel-addon.ini";

// Ids are cleaned in two ways. From a file name, each unsuitable character becomes a dash, so
// "Best HD (final)" turns into "Best-HD--final-", with two dashes for the space and the bracket.
// From a manifest, such characters are dropped, so "a/../../b" turns into "a....b". A manifest
// line without "=", like the bare "name", is ignored and the file name is used instead.
const std::vector<ScanCase> &scan_cases() {
  // Being local to the function, the table is built on the first call, when the tests run and the
  // string ini is already constructed.
  static const std::vector<ScanCase> cases = {
      {"the file name gives the id and the name",
       "Best HD (final).zip",
       {{"textures/a.png", "a"}},
       PackFormat::zip,
       "Best-HD--final-",
       "Best HD (final)",
       -1,
       {"Replacements/textures/a.png"},
       0,
       0,
       ""},
      {"a second game's mods layout; Original and bare game folders left out",
       "movies.7z",
       {{"mods/ph2/Replacements/movies/x.mp4", "m"}, {"Original/movies/x.mp4", "o"}, {"mods/ph2/movies/y.mp4", "y"}},
       PackFormat::sevenzip,
       "movies",
       "movies",
       1,
       {"Replacements/movies/x.mp4"},
       2,
       0,
       "Original/movies/x.mp4"},
      {"a PCSX2 texture pack for the first game",
       "pcsx2.zip",
       {{"SLUS-97103/replacements/abc.dds", "t"}, {"pack/slus-97103/Replacements/sub/d.png", "d"}},
       PackFormat::zip,
       "pcsx2",
       "pcsx2",
       0,
       {"Replacements/textures/SLUS-97103/abc.dds", "Replacements/textures/SLUS-97103/sub/d.png"},
       0,
       0,
       ""},
      {"a texture pack of a serial not in the table is left out",
       "other.zip",
       {{"SLES-99999/replacements/abc.dds", "t"}, {"music/a.ogg", "o"}},
       PackFormat::zip,
       "other",
       "other",
       -1,
       {"Replacements/music/a.ogg"},
       1,
       0,
       "SLES-99999/replacements/abc.dds"},
      {"READMEs and LICENSEs are neither taken nor counted",
       "readme.zip",
       {{"textures/readme.md", "r"}, {"README.txt", "r"}, {"LICENSE", "l"}, {"textures/x.png", "x"},
        {"setup.exe", "e"}},
       PackFormat::zip,
       "readme",
       "readme",
       -1,
       {"Replacements/textures/x.png"},
       1,
       0,
       "setup.exe"},
      {"links and FIFOs count as links and are never taken",
       "links.zip",
       {PackFile::symlink("textures/l.png", "x.png"), PackFile::pipe("textures/f.png"), {"textures/x.png", "x"},
        PackFile::hard_link("textures/h.png", "textures/x.png")},
       PackFormat::tar,
       "links",
       "links",
       -1,
       {"Replacements/textures/x.png"},
       0,
       3,
       ""},
      {"a manifest id is cut to safe characters; an unknown game is ignored",
       "manifest.zip",
       {{"textures/x.png", "x"}, {"docs/" + ini, "id=../x\ngame=ph4\nname=Sharper\n"}},
       PackFormat::zip,
       "..x",
       "Sharper",
       -1,
       {"Replacements/textures/x.png"},
       0,
       0,
       ""},
      {"the manifest's game wins over the votes; an id with slashes keeps no slash",
       "manifest2.7z",
       {{"movies/10OP.mp4", "m"}, {ini, "game=ph3\nid=a/../../b\r\nname\n"}},
       PackFormat::sevenzip,
       "a....b",
       "manifest2",
       2,
       {"Replacements/movies/10OP.mp4"},
       0,
       0,
       ""},
      {"movie names vote for their game",
       "votes.zip",
       {{"movies/s01a.mp4", "1"}, {"movies/PHSTAFF.mp4", "2"}, {"movies/10OP.mp4", "3"}},
       PackFormat::zip,
       "votes",
       "votes",
       1,
       {"Replacements/movies/s01a.mp4", "Replacements/movies/PHSTAFF.mp4", "Replacements/movies/10OP.mp4"},
       0,
       0,
       ""},
      {"screens and theatre names lean to the first game, a serial folder of textures names its game",
       "mixed.zip",
       {{"screens/title.png", "s"}, {"textures/SLUS-97205/t.png", "t"}, {"Data/theatre.pak", "p"},
        {"theatre/names.txt", "n"}},
       PackFormat::zip,
       "mixed",
       "mixed",
       1,
       {"Replacements/screens/title.png", "Replacements/textures/SLUS-97205/t.png", "theatre.pak",
        "Replacements/theatre/names.txt"},
       0,
       0,
       ""},
      {"an archive named .zip gets an id of its own",
       ".zip",
       {{"music/a.ogg", "o"}},
       PackFormat::zip,
       "addon",
       "",
       -1,
       {"Replacements/music/a.ogg"},
       0,
       0,
       ""},
      {"wrong extensions, absolute and dot-dot names, a second member for one destination",
       "odd.zip",
       {{"textures/x.exe", "e"}, {"./textures/ok.png", "o"}, {"../textures/up.png", "u"},
        {"/abs/textures/a.png", "a"}, {"mods/textures/ok.png", "again"}},
       PackFormat::tar,
       "odd",
       "odd",
       -1,
       {"Replacements/textures/ok.png"},
       4,
       0,
       "textures/x.exe"},
      {"names bsdtar escapes (a line feed, a backslash, a control byte) are left out",
       "escaped.zip",
       {{"textures/a\nb.png", "n"}, {"textures/a\\b.png", "b"}, {"textures/c\x01.png", "c"}, {"textures/ok.png", "o"}},
       PackFormat::tar,
       "escaped",
       "escaped",
       -1,
       {"Replacements/textures/ok.png"},
       3,
       0,
       nullptr},
      {"a file under a linked folder of the pack is left out",
       "linkdir.zip",
       {PackFile::symlink("textures", "/tmp"), {"textures/under.png", "u"}, {"music/ok.ogg", "o"}},
       PackFormat::tar,
       "linkdir",
       "linkdir",
       -1,
       {"Replacements/music/ok.ogg"},
       1,
       1,
       "textures/under.png"},
  };
  return cases;
}

TEST_F(AddonTest, ScanCases) {
  for (const ScanCase &c : scan_cases()) {
    SCOPED_TRACE(c.what);
    scan(pack(c.file, c.members, c.format));
    EXPECT_STREQ(scan_.id, c.id);
    EXPECT_STREQ(scan_.name, c.name);
    EXPECT_EQ(scan_.game, c.game);
    // The order counts here: destinations are expected in the order of the archive's members. When
    // two members lead to one destination the first wins, and the later one is added to left_out.
    EXPECT_EQ(dests(), c.dests);
    EXPECT_EQ(scan_.left_out, c.left_out);
    EXPECT_EQ(scan_.links, c.links);
    if (c.first_left_out) {
      EXPECT_STREQ(scan_.first_left_out, c.first_left_out);
    }
    // The scan keeps the path of the archive, so the bare file name is looked for within it and
    // not compared as a whole.
    EXPECT_NE(std::string(scan_.archive).find(c.file), std::string::npos);
  }
}

TEST_F(AddonTest, CountsAndSizesPerKind) {
  scan(pack("sizes.zip", {{"textures/a.png", std::string(1000, 'a')},
                          {"textures/b.dds", std::string(24, 'b')},
                          {"music/c.flac", std::string(300, 'c')},
                          {"theatre.pak", std::string(7, 'p')}}));
  // The index is the kind of content: 0 for textures, 2 for music and 5 for theatre.pak. The sizes
  // add up as 1000 + 24 = 1024 for the textures, and with 300 and 7 more to the total of 1331.
  EXPECT_EQ(scan_.kind_count[0], 2);
  EXPECT_EQ(scan_.kind_bytes[0], 1024u);
  EXPECT_EQ(scan_.kind_count[2], 1);
  EXPECT_EQ(scan_.kind_bytes[2], 300u);
  EXPECT_EQ(scan_.kind_count[5], 1);
  EXPECT_EQ(scan_.kind_count[1] + scan_.kind_count[3] + scan_.kind_count[4], 0);
  EXPECT_EQ(scan_.total_bytes, 1331u);
  ASSERT_EQ(scan_.member_count, 4);
  EXPECT_STREQ(scan_.members[0].name, "textures/a.png");
  EXPECT_EQ(scan_.members[0].size, 1000u);
  EXPECT_EQ(scan_.members[3].kind, 5);
  // Existing destinations are counted with their sizes.
  zt::write_file(mods("Replacements/textures/a.png"), "mine");
  ASSERT_EQ(symlink("nowhere", mods("theatre.pak").c_str()), 0);  // a dangling link exists too
  EXPECT_EQ(addon_check_dest(&scan_, mods_.c_str()), 2);
  // These are the sizes listed in the pack, 1000 for a.png and 7 for theatre.pak, and not those on
  // disk, where the existing a.png has only the 4 bytes of "mine".
  EXPECT_EQ(scan_.existing_bytes, 1007u);
  EXPECT_EQ(scan_.members[0].exists, 1);
  EXPECT_EQ(scan_.members[1].exists, 0);
}

TEST_F(AddonTest, ListedSizesOfATeraByteAndMoreSaturate) {
  const std::string path = tmp_ / "packs/huge.zip";  // a tar, whatever its name says
  // The tar declares a member of 10^12 bytes as a sparse file, so the listing shows a terabyte
  // without the test having to store one.
  ASSERT_TRUE(zt::sparse_tar(path, "textures/huge.png", 1000000000000ull));
  scan(path);
  ASSERT_EQ(scan_.member_count, 1);
  EXPECT_EQ(scan_.total_bytes, 1000000000000ull);
  EXPECT_EQ(scan_.kind_bytes[0], 1000000000000ull);
  const uint64_t free_bytes = addon_free_bytes(mods_.c_str());
  EXPECT_GT(free_bytes, 0u);
  EXPECT_LT(free_bytes, scan_.total_bytes) << "a disk with more than 1 TB free";
  // A folder not made yet counts by its nearest ancestor (the disk is shared:
  // its free space moves a little meanwhile).
  const uint64_t ancestor = addon_free_bytes((mods_ + "/not/there/yet").c_str());
  // The values are unsigned, so the smaller is taken from the larger; the other way round would
  // wrap to a huge number. The allowed drift is 1 GiB.
  EXPECT_LT(ancestor > free_bytes ? ancestor - free_bytes : free_bytes - ancestor, 1ull << 30);
  EXPECT_EQ(addon_free_bytes("not-there"), 0u);
  // Sums saturate rather than wrap (the sizes come from the stand-in's lines).
  setenv(zt::fake_bsdtar_noise_var,
         "-rw-r--r--  0 0 0 18446744073709551610 Dec 17 02:30 music/a.ogg\n"
         "-rw-r--r--  0 0 0 99999999999999999999999 Dec 17 02:30 music/b.ogg\n",
         1);
  scan(pack("small.zip", {{"music/c.ogg", "c"}}), 0, ZORV_FAKE_BSDTAR);
  unsetenv(zt::fake_bsdtar_noise_var);
  // Two members come from the added lines and one from the real pack. The first size is only 5
  // below the largest 64-bit value, and the second does not fit in 64 bits at all and is cut to
  // that largest value. Adding them would wrap around, so both sums must stay at the maximum.
  ASSERT_EQ(scan_.member_count, 3);
  EXPECT_EQ(scan_.members[1].size, UINT64_MAX);
  EXPECT_EQ(scan_.kind_bytes[2], UINT64_MAX);
  EXPECT_EQ(scan_.total_bytes, UINT64_MAX);
}

TEST_F(AddonTest, ArchivesThatCannotBeReadOrHoldNothing) {
  zt::write_file(tmp_ / "packs/junk.zip", "this is no archive at all");
  EXPECT_EQ(scan(tmp_ / "packs/junk.zip", -1), "This file could not be read as a .zip or .7z archive.");
  // A missing archive gives the same message as an unreadable one, so a caller cannot tell the two
  // apart by the text.
  EXPECT_EQ(scan(tmp_ / "packs/missing.zip", -1), "This file could not be read as a .zip or .7z archive.");
  EXPECT_EQ(scan(pack("none.zip", {{"bin/tool.exe", "x"}, {"README.md", "r"}}), -1),
            "No add-on files found in this archive (textures, movies, music, screens or Dadud Ezuzuro data in a "
            "mods/Replacements layout or a PCSX2 texture pack).");
  EXPECT_EQ(scan_.member_count, 0);
  const std::string ok = pack("ok.zip", {{"music/a.ogg", "o"}});
  EXPECT_EQ(scan(ok, -1, (tmp_ / "no-bsdtar").c_str()), "Cannot run the archive reader (bsdtar).");
  zt::write_file(tmp_ / "not-a-program", "x");
  // The execute bit gets the file past the permission check, so this failure comes from its
  // contents. The case before covers a program that does not exist, and both must end in the same
  // message.
  chmod((tmp_ / "not-a-program").c_str(), 0755);
  EXPECT_EQ(scan(ok, -1, (tmp_ / "not-a-program").c_str()), "Cannot run the archive reader (bsdtar).");
}

// The listing and the manifest reach bsdtar as argument vectors of their
// own, in the UTF-8 locale; the listing's standard error is read with it,
// the manifest's is not.
TEST_F(AddonTest, BsdtarRunsAndTheirStandardError) {
  const std::string log = tmp_ / "bsdtar-runs";
  setenv(zt::fake_bsdtar_log_var, log.c_str(), 1);
  // The first line looks like a listing entry and the second like a manifest entry, so each would
  // have an effect in one of the two runs. The extra song in dests shows that standard error was
  // read with the listing, and the id "quiet" shows that "id=noise" never reached the manifest.
  setenv(zt::fake_bsdtar_noise_var, "-rw-r--r--  0 0 0 5 Dec 17 02:30 music/from-stderr.ogg\nid=noise\n", 1);
  const std::string path = pack("-odd name €.zip", {{"music/ünïcode.ogg", "u"}, {"x/" + ini, "id=quiet\n"}});
  scan(path, 0, ZORV_FAKE_BSDTAR);
  unsetenv(zt::fake_bsdtar_noise_var);
  unsetenv(zt::fake_bsdtar_log_var);
  EXPECT_EQ(dests(), (std::vector<std::string>{"Replacements/music/from-stderr.ogg", "Replacements/music/ünïcode.ogg"}));
  EXPECT_STREQ(scan_.id, "quiet");
  // The listing has to run first, because it is what reveals the manifest's member name. In the
  // second run "--" ends the options, so a member name beginning with a dash could not be taken
  // for one.
  EXPECT_EQ(zt::fake_bsdtar_runs(log), (std::vector<std::vector<std::string>>{
                                           {"LC_ALL=C.UTF-8", "-tvf", path},
                                           {"LC_ALL=C.UTF-8", "-xOf", path, "--", "x/" + ini},
                                       }));
}

TEST_F(AddonTest, ManifestNamesAreBsdtarPatternsEscaped) {
  // Read as a pattern, "[x]" would match the letter x and not an opening bracket, so the manifest
  // would not match its own name. The id would then fall back to "pattern", from the file name.
  scan(pack("pattern.zip", {{"music/a.ogg", "a"}, {"[x]*?/" + ini, "id=escaped\n"}}));
  EXPECT_STREQ(scan_.id, "escaped");
}

TEST(AddonHelpers, PathSafe) {
  struct Case {
    const char *path;
    int safe;
  };
  // Dots matter only when they make up a whole component, so "a/..b/c" passes while "a/.." does
  // not. Empty components, as in "a//b" or after a trailing slash, are refused, and so are colons,
  // backslashes and the control bytes 0x1f and 0x7f. Bytes above those, as in UTF-8 letters, are
  // accepted.
  static const Case cases[] = {
      {"a", 1},        {"a/b.png", 1}, {".hidden/a..b", 1}, {"a/..b/c", 1},   {"", 0},         {"/a", 0},
      {"a/", 0},       {"a//b", 0},    {"./a", 0},          {"a/./b", 0},     {"..", 0},       {"a/..", 0},
      {"../a", 0},     {"a:b", 0},     {"a\\b", 0},         {"a/b\nc", 0},    {"a\x1f", 0},    {"a\x7f", 0},
      {"a/b/c/d/e", 1}, {"é/ü", 1},
  };
  for (const Case &c : cases) EXPECT_EQ(path_safe(c.path), c.safe) << c.path;
}

TEST(AddonHelpers, SerialsArchivesAndLetterCase) {
  EXPECT_EQ(is_serial("SLUS-97103", 10), 1);
  EXPECT_EQ(is_serial("sles-12345", 10), 1);
  // A placeholder x may stand for digits after the first one, but not for the first digit itself,
  // which is why "SLUS-x7103" fails. The length must be exactly 10: the 11 characters of
  // "SLUS-971031" are refused although they begin with a valid serial.
  EXPECT_EQ(is_serial("SLPS-9xxxx", 10), 1);
  EXPECT_EQ(is_serial("SLUS-x7103", 10), 0);
  EXPECT_EQ(is_serial("SCUS-97103", 10), 0);
  EXPECT_EQ(is_serial("SLUS-971031", 11), 0);
  struct Case {
    const char *path;
    int archive;
  };
  // Only the end of the path decides, in either letter case. A name that is nothing but ".zip"
  // still counts as an archive, which is how the scan case with the id "addon" can arise, while a
  // folder called "dir.7z" does not make the file inside it one.
  static const Case cases[] = {{"a.zip", 1}, {"A.ZIP", 1}, {"x/b.7Z", 1}, {".zip", 1}, {"a.zip/b", 0},
                               {"a.tar", 0}, {"zip", 0},   {"a.7zz", 0},  {"dir.7z/x", 0}};
  for (const Case &c : cases) EXPECT_EQ(addon_is_archive(c.path), c.archive) << c.path;
  EXPECT_EQ(ieq("Replacements", "rEPLACEMENTS"), 1);
  // Both strings must end together; matching up to the end of the shorter one is not enough.
  EXPECT_EQ(ieq("mods", "mod"), 0);
}

}  // namespace
