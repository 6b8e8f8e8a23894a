/*
 * Exercises the path from a disc image to a finished setup: opening the image, copying its loose
 * files into the extraction folder, listing its movies and music, planning their conversion and
 * doing all of it through prepare. Most tests build a synthetic image, open it into the fixture's
 * single disc_ and compare what comes back with the bytes that went in. A test that needs a second
 * image closes the first one itself, and the fixture closes whatever is open at the end. The
 * prepare tests leave disc_ alone and work through the launcher global, whose disc path they set
 * first.
 */
#include "launcher/setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/big_disc.h"
#include "launcher/launcher_fixture.h"
#include "launcher/lp.h"
#include "launcher/state.h"
#include "support/archive.h"
#include "support/game_disc.h"

namespace {

using lt::LauncherTest;
using zt::pattern;

class Setup : public LauncherTest {
 protected:
  // Returns the result besides recording a failure, because EXPECT_TRUE does not stop a test:
  // callers wrap this in ASSERT_TRUE so that nothing reads from an image that did not open. The
  // text in err ends up in the failure message.
  bool open(const std::string &image) {
    disc_expect(0, 0);
    char err[300];
    bool ok = disc_open(&disc_, image.c_str(), err, sizeof err) == 0;
    EXPECT_TRUE(ok) << err;
    return ok;
  }
  // Runs after tests that never opened an image too, so disc_close has to accept disc_ as it was
  // initialised, with fd -1.
  void TearDown() override {
    disc_close(&disc_);
    LauncherTest::TearDown();
  }
  // Copies the array that disc_media allocates into a vector and frees it at once, so tests own
  // nothing. Each call lists the image afresh.
  std::vector<MediaEntry> media() {
    MediaEntry *m = nullptr;
    int n = disc_media(&disc_, &m);
    std::vector<MediaEntry> v(m, m + n);
    free(m);
    return v;
  }
  // Reads at the entry's own offset in the image, with no second look at a folder or archive, so
  // comparing the result checks offset and size together.
  std::string bytes_at(const MediaEntry &e) {
    std::string b(e.size, '\0');
    EXPECT_EQ(disc_read(&disc_, e.offset, b.data(), e.size), 0);
    return b;
  }
  std::string extract() { return launcher.extract_dir; }
  DiscImage disc_ = [] {
    DiscImage d{};
    // Descriptor 0 is a valid one, so a merely zeroed struct would look as if it held an open
    // file; -1 marks it as closed.
    d.fd = -1;
    return d;
  }();
};

// A copy of `image` with every `from` replaced by `to` (of the same length).
std::string patched(const std::string &image, const std::string &out,
                    const std::vector<std::pair<std::string, std::string>> &swaps) {
  std::string d = zt::read_file(image);
  for (const auto &s : swaps) {
    // Each swap patches the first match. A text that is not found fails the test, since an
    // unpatched image would otherwise pass for a patched one.
    size_t at = d.find(s.first);
    EXPECT_NE(at, std::string::npos) << s.first;
    // Equal lengths keep every later byte in place. One byte more would shift the rest of the
    // image away from the sectors its directories name.
    if (at != std::string::npos) d.replace(at, s.first.size(), s.second);
  }
  zt::write_file(out, d);
  return out;
}

TEST_F(Setup, LooseFilesAreCopiedWithUpperCaseNames) {
  zt::GameDisc g = lt::ph1_disc();
  ASSERT_TRUE(open(zt::game_disc_image(g)));
  char err[300] = "";
  ASSERT_EQ(disc_extract_loose(&disc_, extract().c_str(), err, sizeof err), 0) << err;
  std::vector<zt::IsoFile> files = zt::game_disc_files(g);
  int loose = 0;
  for (const auto &f : files) {
    // rfind with position 0 can match only at the start, so these are prefix tests: anything
    // beginning with OV and anything inside IOP/ is wanted.
    bool wanted = f.path == "SYSTEM.CNF" || f.path == "SLUS_971.03" || f.path.rfind("OV", 0) == 0 || f.path.rfind("IOP/", 0) == 0;
    // Checked in both directions: a wanted file must exist, and any other file of the disc, such
    // as a movie, must not have been copied.
    EXPECT_EQ(zt::path_exists(extract() + "/" + f.path), wanted) << f.path;
    if (wanted) {
      EXPECT_TRUE(zt::read_file(extract() + "/" + f.path) == f.data) << f.path;
    }
    loose += wanted;
  }
  EXPECT_EQ(loose, (int)zt::game_disc_loose_count(g));
  DirEntry *list = nullptr;
  // Counts direct children only, so the whole IOP folder is one of the five.
  EXPECT_EQ(lp_list_dir(extract().c_str(), &list), 5);  // IOP, OV02, OV03, SLUS, SYSTEM.CNF
  free(list);
}

TEST_F(Setup, FewerThanEightLooseFilesFail) {
  zt::GameDisc g;
  g.overlays.clear();
  // Five modules and the two files in the root make 7, one below the limit. The second disc has
  // six modules, makes 8 and is accepted.
  g.iop_modules.resize(5);
  ASSERT_EQ(zt::game_disc_loose_count(g), 7u);
  ASSERT_TRUE(open(zt::game_disc_image(g)));
  char err[300];
  EXPECT_EQ(disc_extract_loose(&disc_, extract().c_str(), err, sizeof err), -1);
  EXPECT_STREQ(err, "Only 7 game files found on the disc image.");
  EXPECT_FALSE(zt::path_exists(extract())) << "nothing is copied for an image that is refused";
  zt::GameDisc eight;
  eight.overlays.clear();
  eight.iop_modules.resize(6);
  // disc_ still holds the refused image and is about to be filled again, so it is closed first.
  disc_close(&disc_);
  ASSERT_TRUE(open(zt::game_disc_image(eight)));
  EXPECT_EQ(disc_extract_loose(&disc_, extract().c_str(), err, sizeof err), 0) << err;
}

TEST_F(Setup, DiscNamesThatCannotBeFileNamesAreSkipped) {
  zt::GameDisc g;
  g.iop_modules.push_back("QQ.IRX");
  g.iop_modules.push_back("QR.IRX");
  // Both new texts have the eight characters of the old ones. One makes a name that begins with
  // two dots, the other puts a line break in the middle of a name.
  std::string image = patched(zt::game_disc_image(g), tmp_ / "names.iso", {{"QQ.IRX;1", "..;X;1;1"}, {"QR.IRX;1", "Q\nR.IRX;"}});
  ASSERT_TRUE(open(image));
  char err[300] = "";
  // A name that cannot be used costs only its own file; the extraction as a whole still succeeds.
  ASSERT_EQ(disc_extract_loose(&disc_, extract().c_str(), err, sizeof err), 0) << err;
  DirEntry *list = nullptr;
  int n = lp_list_dir((extract() + "/IOP").c_str(), &list);
  EXPECT_EQ(n, 7);
  for (int i = 0; i < n; ++i) EXPECT_EQ(strchr(list[i].name, '\n'), nullptr);
  free(list);
  // Here the target folder exists but IOP in it is a plain file, so the copy starts and then
  // fails. The .source line stands for an earlier, complete extraction.
  lp_mkdirs((tmp_ / "blocked").c_str());
  zt::write_file(tmp_ / "blocked/IOP", "a file where the folder goes");
  zt::write_file(tmp_ / "blocked/.source", "/discs/earlier.iso\n");
  EXPECT_EQ(disc_extract_loose(&disc_, (tmp_ / "blocked").c_str(), err, sizeof err), -1);
  EXPECT_EQ(std::string(err), "Could not copy the game files to " + (tmp_ / "blocked") + " (disk full?)");
  // Half copied, the folder is no longer the earlier image's.
  EXPECT_FALSE(zt::path_exists(tmp_ / "blocked/.source"));
  // A folder cannot be made below a plain file, so this fails before any copying and gives the
  // other message.
  zt::write_file(tmp_ / "file", "x");
  EXPECT_EQ(disc_extract_loose(&disc_, (tmp_ / "file/sub").c_str(), err, sizeof err), -1);
  EXPECT_EQ(std::string(err), "Cannot create " + (tmp_ / "file/sub"));
}

TEST_F(Setup, MediaFromArchivesFirstThenTheFolderTree) {
  zt::GameDisc g = lt::ph1_disc();
  ASSERT_TRUE(open(zt::game_disc_image(g)));
  std::vector<MediaEntry> m = media();
  struct Want {
    const char *name;
    int kind;
    std::string data;
  };
  const Want want[] = {
      {"10OP", media_pss, pattern(5000, 1)},      // the archive's, not the loose MOVIE/10OP.PSS
      {"TOP", media_ipu, pattern(3000, 2)},       // archive top level; movie/INTRO.IPU is not listed
      {"s191000", media_vds, pattern(7000, 4)},
      {"v0001", media_vdm, pattern(2100, 5)},     // data/packed.pss is packed: not listed
      {"20ED", media_pss, pattern(4100, 8)},
      {"LOOSE", media_ipu, pattern(2200, 10)},    // in the disc's folders, an IPU file counts
      {"S2", media_vds, pattern(3300, 11)},
  };
  // Asserted, not just expected, because the loop below indexes want with the positions of m.
  ASSERT_EQ(m.size(), std::size(want));
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_STREQ(m[i].name, want[i].name);
    EXPECT_EQ(m[i].kind, want[i].kind) << want[i].name;
    EXPECT_EQ(m[i].size, want[i].data.size()) << want[i].name;
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print thousands of raw
    // bytes from both strings.
    EXPECT_TRUE(bytes_at(m[i]) == want[i].data) << want[i].name;
  }
}

TEST_F(Setup, DualLayerMediaOfBothLayers) {
  zt::DualLayerImage dual = zt::dual_layer_image(
      zt::game_disc_files(lt::ph1_disc()),
      {{"MOVIE/L1.PSS", pattern(5000, 21), ""},
       {"ZORVANEL.20", zt::archive({{"s/L1S.VDS", pattern(2500, 22)}}).bytes, ""}});
  ASSERT_TRUE(open(dual.path));
  std::vector<MediaEntry> m = media();
  // The seven entries of the single-layer disc plus one from the second layer's archive and one
  // from its folders. The first layer's archives fill 0 to 4, so L1S lands at 5, the two loose
  // files of the first layer follow at 6 and 7, and L1 comes last at 8.
  ASSERT_EQ(m.size(), 9u);
  EXPECT_STREQ(m[5].name, "L1S");  // the archives of both layers come before the folders
  EXPECT_TRUE(bytes_at(m[5]) == pattern(2500, 22));
  EXPECT_STREQ(m[8].name, "L1");
  EXPECT_TRUE(bytes_at(m[8]) == pattern(5000, 21));
}

// An archive directory whose entries point past its own file (where the
// archive's data are) is listed; entries past the image are not.
TEST_F(Setup, ArchiveEntriesInsideTheImageButPastTheDirectory) {
  zt::GameDisc g;
  // Positions are sectors counted from the start of the archive. IN begins one sector on, which is
  // where ZZ_AFTER.BIN lies. PAST begins 4194304 sectors on, times 2048 bytes about 8.6 GB, far
  // beyond the image. EDGE has no bytes and is left out as well.
  std::string dir = zt::archive_directory({{"IN.PSS", 1, 3000}, {"PAST.PSS", 1u << 22, 3000}, {"EDGE.PSS", 0, 0}});
  g.archives.clear();
  g.extra = {{"ZORVANEL.00", dir, ""}, {"ZZ_AFTER.BIN", pattern(4 * 2048, 30), ""}};
  ASSERT_TRUE(open(zt::game_disc_image(g)));
  std::vector<MediaEntry> m = media();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_STREQ(m[0].name, "IN");
  EXPECT_TRUE(bytes_at(m[0]) == pattern(4 * 2048, 30).substr(0, 3000));  // the next file's bytes
}

TEST_F(Setup, ArchiveDirectoryWalkOfFoldersAndBrokenEntries) {
  using zt::arc_file_entry;
  using zt::arc_folder_entry;
  struct Case {
    const char *what;
    std::string entries;
    std::vector<std::string> names;
  };
  // The number given to a folder entry is how many levels to climb before entering it. In the
  // first case a and b lead to depth two, and c with 2 climbs back to the root before going down
  // again. An entry that cannot be decoded ends the walk but keeps what was found before it, hence
  // A without B. Entries of one case may share the same sector and size, as X and Y do: both are
  // listed.
  const Case cases[] = {
      {"up two from depth two lands under the root",
       arc_folder_entry("a", 0) + arc_folder_entry("b", 0) + arc_file_entry("X.PSS", 1, 10) +
           arc_folder_entry("c", 2) + arc_file_entry("Y.PSS", 1, 10),
       {"X", "Y"}},
      {"going up past the root starts again at depth one",
       arc_folder_entry("a", 5) + arc_file_entry("Z.VDS", 1, 10), {"Z"}},
      {"a root IPU counts", arc_file_entry("R.IPU", 1, 10), {"R"}},
      {"a truncated file entry ends the walk", arc_file_entry("A.PSS", 1, 10) + arc_file_entry("B.PSS", 1, 10).substr(0, 8),
       {"A"}},
      {"a tag of length 0 ends the walk", arc_file_entry("A.PSS", 1, 10) + std::string(1, '\x40') + arc_file_entry("B.PSS", 1, 10),
       {"A"}},
      {"a folder entry of one byte ends the walk", arc_file_entry("A.PSS", 1, 10) + std::string(1, '\x81') + arc_file_entry("B.PSS", 1, 10),
       {"A"}},
      {"packed entries are skipped with their extra bytes",
       arc_file_entry("P.PSS", 1, 10, true, 99) + arc_file_entry("Q.PSS", 1, 10), {"Q"}},
  };
  for (const auto &c : cases) {
    std::string dir = std::string(1, '\1') + c.entries + std::string(1, '\0');
    // Padding to a full sector puts the pattern at sector 1, where the entries point, so that
    // their 10 bytes lie inside the image.
    dir.resize(2048, '\0');
    zt::GameDisc g;
    g.extra = {{"ZORVANEL.00", dir + pattern(2048, 40), ""}};
    disc_close(&disc_);
    ASSERT_TRUE(open(zt::game_disc_image(g)));
    std::vector<std::string> got;
    for (const auto &e : media()) got.push_back(e.name);
    EXPECT_EQ(got, c.names) << c.what;
  }
}

// A folder that several records lead to, its own parent among them, is
// read once.
TEST_F(Setup, AFolderReachedTwiceIsWalkedOnce) {
  zt::GameDisc g;
  g.extra = {{"AAAA/X.PSS", pattern(3000, 50), ""}, {"AAAB/Y.VDS", pattern(3000, 51), ""}};
  std::string image = zt::game_disc_image(g);
  ASSERT_TRUE(open(image));
  // The unpatched image is listed first, to show that both files are found while the folders are
  // intact.
  std::vector<MediaEntry> plain = media();
  ASSERT_EQ(plain.size(), 2u);
  DirRecord *root = nullptr;
  int n = records(&disc_, 0, disc_.root_extent[0], disc_.root_size[0], &root);
  // Kept in locals because disc_ is closed before the image is patched.
  uint32_t root_extent = disc_.root_extent[0], a_extent = 0;
  for (int i = 0; i < n; ++i)
    if (strcmp(root[i].name, "AAAA") == 0) a_extent = root[i].extent;
  free(root);
  disc_close(&disc_);
  // Point AAAB's record at AAAA and AAAA's own records at the root.
  std::string d = zt::read_file(image);
  auto put = [&](size_t at, uint32_t v) {
    // ISO 9660 stores such a number twice, little-endian and then big-endian. For 0x0102 the eight
    // bytes become 02 01 00 00 00 00 01 02.
    for (int i = 0; i < 4; ++i) d[at + i] = (char)(v >> (8 * i)), d[at + 7 - i] = (char)(v >> (8 * i));
  };
  // Starting at the root directory's own sector skips any earlier occurrence of the name, so the
  // match is the directory record.
  size_t b = d.find("AAAB", (size_t)root_extent * 2048);
  ASSERT_NE(b, std::string::npos);
  // In a directory record the name starts at byte 33 and the extent at byte 2; the flags changed
  // further down are byte 25, where 2 marks a directory.
  put(b - 33 + 2, a_extent);
  size_t x = d.find("X.PSS;1", (size_t)a_extent * 2048);
  ASSERT_NE(x, std::string::npos);
  d[x - 33 + 25] = 2;  // a folder now
  put(x - 33 + 2, root_extent);
  zt::write_file(tmp_ / "loop.iso", d);
  ASSERT_TRUE(open(tmp_ / "loop.iso"));
  // Reset after opening, so the limit below covers the listing alone.
  disc_.bytes_read = 0;
  std::vector<MediaEntry> m = media();
  // X.PSS has become a folder, and no record leads to the folder of Y.VDS any more.
  EXPECT_EQ(m.size(), 0u);
  EXPECT_LE(disc_.bytes_read, 4 * 2048u);  // root and AAAA once each, nothing more
}

TEST_F(Setup, WhichFilesAreMedia) {
  struct Case {
    const char *name;
    uint32_t size;
    const char *stem;  // null: not listed
    int kind;
  };
  // The rows share one list, so their order matters: a later row can be refused because of an
  // earlier one. Movie stems come out in upper case (op gives OP) while sound stems keep theirs.
  // Duplicates are found regardless of case, but a vds and a vdm of the same stem do not clash. An
  // IPU counts only at the top level.
  static const Case cases[] = {
      {"a/b/op.pss", 5, "OP", media_pss},
      {"s191000.vds", 5, "s191000", media_vds},
      {"x\\Mono.VdM", 5, "Mono", media_vdm},
      {"dir\\m.ipu", 5, nullptr, 0},
      {"m.ipu", 5, "M", media_ipu},
      {"noext", 5, nullptr, 0},
      {"long.abcde", 5, nullptr, 0},
      {".pss", 5, nullptr, 0},
      {"empty.pss", 0, nullptr, 0},
      {"OP.PSS", 5, nullptr, 0},  // the first op.pss was kept
      {"op.ipu", 5, nullptr, 0},  // same output file as OP.PSS
      {"S191000.vdm", 5, "S191000", media_vdm},
      {"s191000.vdm", 5, nullptr, 0},
      {"c\x01.pss", 5, nullptr, 0},
      {"font.tex", 5, nullptr, 0},
  };
  MediaList *list = media_list_new();
  std::vector<const Case *> listed;
  for (const auto &c : cases) {
    EXPECT_EQ(add_media(list, c.name, 100, c.size), c.stem ? 1 : 0) << c.name;
    if (c.stem) listed.push_back(&c);
  }
  // A stem of 63 characters is the longest accepted. One of 64 is refused, not shortened, as a cut
  // name could collide with another.
  std::string stem63(63, 'n'), stem64(64, 'n');
  EXPECT_EQ(add_media(list, (stem63 + ".vds").c_str(), 0, 1), 1);
  EXPECT_EQ(add_media(list, (stem64 + ".vds").c_str(), 0, 1), 0);
  MediaEntry *m = nullptr;
  int n = media_list_take(list, &m);
  // The extra one is the 63-character stem, added after the table and therefore last.
  ASSERT_EQ(n, (int)listed.size() + 1);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_STREQ(m[i].name, listed[i]->stem);
    EXPECT_EQ(m[i].kind, listed[i]->kind);
  }
  EXPECT_EQ(std::string(m[n - 1].name), stem63);
  free(m);
}

TEST_F(Setup, PlanOutputsAndWhatIsAlreadyThere) {
  MediaEntry media[3] = {{"OPEN", 0, 10, media_pss}, {"s1", 0, 10, media_vds}, {"INTRO", 0, 10, media_ipu}};
  std::string mods = tmp_ / "mods/ph1";
  zt::write_file(mods + "/Original/movies/OPEN.mp4", "done");
  zt::write_file(mods + "/Original/movies/OPEN.mp4.ads.part", "x");
  zt::write_file(mods + "/Original/music/s1.ogg.part", "half");
  zt::write_file(mods + "/Original/music/s1.ogg.ads.part", "x");
  // Planning also tidies up. OPEN counts as present because its final file exists; s1 has only a
  // half-written .part, which is deleted, so it is pending along with INTRO. That gives 3 in total
  // and 2 missing.
  ConvPlan *p = conv_plan("/disc.iso", media, 3, mods.c_str(), "ffmpeg", nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(conv_total(p), 3);
  EXPECT_EQ(conv_missing(p), 2);
  EXPECT_EQ(std::string(p->items[0].out), mods + "/Original/movies/OPEN.mp4");
  EXPECT_EQ(p->items[0].state, conv_present);
  EXPECT_EQ(std::string(p->items[1].out), mods + "/Original/music/s1.ogg");
  EXPECT_EQ(p->items[1].state, conv_pending);
  EXPECT_EQ(std::string(p->items[2].out), mods + "/Original/movies/INTRO.mp4");
  EXPECT_STREQ(p->log, "");
  EXPECT_STREQ(p->disc_path, "/disc.iso");
  for (const char *gone : {"/Original/movies/OPEN.mp4.ads.part", "/Original/music/s1.ogg.part", "/Original/music/s1.ogg.ads.part"})
    EXPECT_FALSE(zt::path_exists(mods + gone)) << gone;
  EXPECT_EQ(zt::read_file(mods + "/Original/movies/OPEN.mp4"), "done");
  conv_free(p);
  // A null plan counts as empty, so callers need not check whether one was made.
  EXPECT_EQ(conv_missing(nullptr), 0);
  EXPECT_EQ(conv_total(nullptr), 0);
  conv_free(nullptr);
}

TEST_F(Setup, SourceFileLine) {
  char buf[1024];
  EXPECT_EQ(read_source(buf, sizeof buf), 0);
  // The line end, here CR and LF, is not part of the path.
  zt::write_file(extract() + "/.source", "/discs/one.iso\r\n");
  ASSERT_EQ(read_source(buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "/discs/one.iso");
}

TEST_F(Setup, PrepareCopiesOncePerImageAndPlans) {
  std::string image = zt::game_disc_image(lt::ph1_disc());
  snprintf(launcher.set.game[0].disc1, 1024, "%s", image.c_str());
  char err[300] = "";
  ASSERT_EQ(prepare(err, sizeof err), 0) << err;
  EXPECT_EQ(zt::read_file(extract() + "/.source"), image + "\n");
  ASSERT_NE(launcher.conv, nullptr);
  EXPECT_EQ(conv_total(launcher.conv), 7);
  EXPECT_EQ(conv_missing(launcher.conv), 7);
  EXPECT_EQ(launcher.setup_state, 3);  // no ffmpeg here
  EXPECT_STREQ(launcher.setup_msg,
               "ffmpeg was not found, so the movies and music could not be converted. The game still plays them "
               "from the disc.");
  EXPECT_FALSE(setup_complete());
  // Outputs made meanwhile count as done, and the same image is not copied again.
  for (const auto &n : lt::ph1_movies()) zt::write_file(std::string(launcher.mods_dir) + "/Original/movies/" + n + ".mp4", "m");
  for (const auto &n : lt::ph1_music()) zt::write_file(std::string(launcher.mods_dir) + "/Original/music/" + n + ".ogg", "s");
  // The deleted file serves as a marker: a second copy would bring it back. It stays away after
  // the next prepare with the same image and returns once the path changes.
  unlink((extract() + "/SYSTEM.CNF").c_str());
  ASSERT_EQ(prepare(err, sizeof err), 0) << err;
  EXPECT_EQ(conv_missing(launcher.conv), 0);
  EXPECT_EQ(launcher.setup_state, 0);  // nothing to convert: no panel
  EXPECT_FALSE(zt::path_exists(extract() + "/SYSTEM.CNF"));
  EXPECT_TRUE(setup_complete());
  // Another image of the same disc is copied again; the outputs stay.
  std::string other = tmp_ / "copy.iso";
  // The bytes are identical and only the path differs, so it is the path kept in .source that
  // decides about copying again.
  zt::write_file(other, zt::read_file(image));
  snprintf(launcher.set.game[0].disc1, 1024, "%s", other.c_str());
  // Changing the setting is enough to make the setup incomplete, before prepare has run.
  EXPECT_FALSE(setup_complete());
  ASSERT_EQ(prepare(err, sizeof err), 0) << err;
  EXPECT_TRUE(zt::path_exists(extract() + "/SYSTEM.CNF"));
  EXPECT_EQ(conv_missing(launcher.conv), 0);
  EXPECT_TRUE(setup_complete());
}

// Every refusal comes before the copy: the extraction folder is not made.
TEST_F(Setup, PrepareFailures) {
  zt::GameDisc quiet;  // loose files, no media
  zt::GameDisc seven = lt::ph1_disc();
  seven.overlays.clear();
  seven.iop_modules.resize(5);
  zt::GameDisc short_boot = lt::ph1_disc();
  // One byte short of the 2999224 wanted, the closest size that must be refused.
  short_boot.boot_data = zt::pattern(2999223, 5);
  struct Case {
    std::string disc1, error;
  };
  const Case cases[] = {
      {"", "Cannot open this file."},
      {zt::game_disc_image(zt::game2_disc(1)), "This is not Zorvanel Phasel I (USA, SLUS-97103)."},
      {zt::game_disc_image(quiet), "No movies or music found on the disc image."},
      {zt::game_disc_image(seven), "Only 7 game files found on the disc image."},
      {zt::game_disc_image(short_boot),
       "SLUS_971.03 is on this disc image but too short (2999223 bytes, 2999224 wanted)."},
  };
  // The cases run one after another on the same launcher, so a plan or folder left by one would
  // show up in the next.
  for (const auto &c : cases) {
    snprintf(launcher.set.game[0].disc1, 1024, "%s", c.disc1.c_str());
    char err[300] = "";
    EXPECT_EQ(prepare(err, sizeof err), -1);
    EXPECT_EQ(std::string(err), c.error);
    EXPECT_EQ(launcher.conv, nullptr);
    EXPECT_FALSE(zt::path_exists(extract())) << c.error;
  }
  // With the other game selected prepare returns 0, although game[0].disc1 still names the last
  // refused image.
  launcher.set.current = 1;
  char err[300] = "";
  EXPECT_EQ(prepare(err, sizeof err), 0);
  EXPECT_TRUE(launch_ready());
}

// Listing the disc reads its directories and archive indexes, not its data.
TEST_F(Setup, ListingAFullSizeDiscReadsLittleMoreThanItsIndexes) {
  const lt::BigDisc &big = lt::big_disc();
  ASSERT_FALSE(big.path.empty());
  ASSERT_GT(lp_filesize(big.path.c_str()), 4000000000ll);
  ASSERT_TRUE(open(big.path));
  EXPECT_EQ(disc_.layers, 2);
  std::vector<MediaEntry> m = media();
  EXPECT_EQ((int)m.size(), big.media);
  // The slack is 1048576 bytes on a disc of over four billion, so a listing that touched any real
  // share of the data would exceed it.
  EXPECT_LE(disc_.bytes_read, big.index_bytes + (1u << 20));
}

}  // namespace
