/*
 * Exercises the disc module on generated images: choosing the image path, finding files by name,
 * reading sectors, layers, damaged or absent images, and the second program's change between two
 * discs. A test points ZORV_ISO at an image and resets the module, which holds on to the image it
 * has open; iso_find then turns a name into a sector and a size, and read_back fetches those bytes
 * for comparison with the fixture's data. The environment variables, pc_cd_disc and the open image
 * are shared by the whole process, so tests put them back at their end. Buffers start as 0xAA and
 * results as odd values, so that an untouched byte can't pass for a written zero.
 */
#include "platform/io/disc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/cdvd.h"
#include "platform/console/disc.h"
#include "platform/io/disc_fixture.h"
#include "support/capture.h"
#include "support/iso.h"
#include "support/temp_dir.h"

namespace {

using zt_disc::disc_file;
using zt_disc::use_image;

// The image is read by whole sectors, so the size is rounded up and the surplus dropped: the 6844
// bytes of OPEN.PSS take (6844 + 2047) / 2048 = 4 sectors, and the last 1348 bytes read are cut
// off. A short read fails the calling test, yet the returned string still has the full size.
std::string read_back(u32 sector, u32 size) {
  u32 sectors = (size + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR;
  std::vector<char> buf((size_t)sectors * PC_ISO_SECTOR);
  EXPECT_EQ(pc_iso_read(sector, sectors, buf.data()), (u64)buf.size());
  return std::string(buf.data(), size);
}

// Gives each test the image of disc_files() as the current disc. The reset in TearDown follows the
// unsetenv so that the next test opens its own choice instead of reading on from this image.
class Disc : public testing::Test {
 protected:
  void SetUp() override {
    image_ = zt::iso_image(zt_disc::disc_files());
    ASSERT_FALSE(image_.empty());
    use_image(image_);
  }
  void TearDown() override {
    unsetenv("ZORV_ISO");
    pc_iso_reset();
  }
  // Path of the image, kept for tests that need the size of the file itself.
  std::string image_;
};

struct PathEnv {
  const char *iso;       // null: unset
  const char *game_dir;  // null: unset
  const char *want_iso;
  const char *want_game_dir;
};

// There is no pc_iso_reset between the rows: both functions must follow the environment at each
// call, whatever image is open. An empty variable counts as unset.
TEST(DiscPaths, VariablesOrTheDefaultsWhenUnsetOrEmpty) {
  static const PathEnv cases[] = {
      {nullptr, nullptr, "game/disc.iso", "game/extracted-iso"},
      {"", "", "game/disc.iso", "game/extracted-iso"},
      {"/discs/one.iso", "/discs/one", "/discs/one.iso", "/discs/one"},
  };
  for (const auto &c : cases) {
    if (c.iso) setenv("ZORV_ISO", c.iso, 1);
    else unsetenv("ZORV_ISO");
    if (c.game_dir) setenv("ZORV_GAME_DIR", c.game_dir, 1);
    else unsetenv("ZORV_GAME_DIR");
    EXPECT_STREQ(pc_iso_path(), c.want_iso);
    EXPECT_STREQ(pc_game_dir(), c.want_game_dir);
  }
  unsetenv("ZORV_ISO");
  unsetenv("ZORV_GAME_DIR");
}

// The default path is relative, so the test has to move into a folder that holds game/disc.iso.
// Keeping 0x9000 bytes leaves sectors 0 to 17, enough for the volume descriptor at sector 16
// (0x8000), which is what iso_layer_base looks at.
TEST(DiscPaths, EmptyIsoVariableOpensGameDiscIso) {
  std::string dir = zt::temp_dir("emptyiso");
  std::string image = zt::iso_image(zt_disc::disc_files());
  ASSERT_FALSE(image.empty());
  ASSERT_TRUE(zt::copy_prefix(image, dir + "/game/disc.iso", 0x9000));
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  setenv("ZORV_ISO", "", 1);
  pc_iso_reset();
  // Neither 0 nor a likely base, so the 0 expected below must have been written by the call.
  u32 base = 99;
  EXPECT_EQ(iso_layer_base(0, &base), 1);  // the volume descriptor of game/disc.iso
  EXPECT_EQ(base, 0u);
  // Back to the old folder before anything else can fail, as later tests share the working
  // directory.
  ASSERT_EQ(chdir(old), 0);
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

struct LookupCase {
  const char *path;
  const char *file;  // the fixture file it names, or null for not found
};

// Slashes and backslashes are equal, repeated or leading ones collapse, and case is ignored. The
// suffix ;1 may be given or left out, but ;2 finds nothing. A path must start at the root, go
// through folders only and end in a name: OPEN.PSS alone, a file used as a folder, a trailing
// slash and the empty path all fail.
TEST_F(Disc, LooksUpNestedPathsIgnoringCaseAndFileNumbers) {
  static const LookupCase cases[] = {
      {"\\MOVIE\\OPEN.PSS;1", "MOVIE/OPEN.PSS"},
      {"movie/open.pss", "MOVIE/OPEN.PSS"},
      {"//Movie\\\\End.Pss", "MOVIE/END.PSS"},
      {"SYSTEM.CNF;1", "SYSTEM.CNF"},
      {"a/b/c/d/e/f/g/deep.bin", "A/B/C/D/E/F/G/DEEP.BIN"},
      {"\\A\\B\\C\\D\\E\\F\\G\\DEEP.BIN;1", "A/B/C/D/E/F/G/DEEP.BIN"},
      {"MANY/FILE100.DAT", "MANY/FILE100.DAT"},
      {"MANY/FILE139.DAT", "MANY/FILE139.DAT"},  // in the folder's last directory sector
      {"MOVIE/OPEN.PSS;2", nullptr},
      {"MOVIE/OPEN", nullptr},
      {"OPEN.PSS", nullptr},
      {"MOVIE/NONE.PSS", nullptr},
      {"NOPE/OPEN.PSS", nullptr},
      {"MOVIE/OPEN.PSS/X", nullptr},
      {"MOVIE/", nullptr},
      {"", nullptr},
      {"\\", nullptr},
  };
  for (const auto &c : cases) {
    u32 sector = 0, size = 0;
    u8 date[7] = {};
    int found = iso_find(0, c.path, &sector, &size, date);
    if (!c.file) {
      EXPECT_EQ(found, 0) << c.path;
      // sector, size and date are not looked at for a name that isn't found.
      continue;
    }
    ASSERT_EQ(found, 1) << c.path;
    const std::string &data = disc_file(c.file).data;
    EXPECT_EQ(size, data.size()) << c.path;
    // Comparing the contents, and not just the size, proves that the sector is right too.
    // EXPECT_TRUE with == keeps kilobytes of binary data out of a failure message.
    EXPECT_TRUE(read_back(sector, size) == data) << c.path;
    EXPECT_EQ(memcmp(date, zt::iso_fixture_date, 7), 0) << c.path;
  }
}

TEST_F(Disc, AFolderIsFoundAsARecordToo) {
  u32 sector = 0, size = 0;
  // The date is optional: a null pointer is accepted. MANY also serves to show that a lookup has
  // to go on past a folder's first sector, since FILE139.DAT is in its last one.
  ASSERT_EQ(iso_find(0, "MANY", &sector, &size, nullptr), 1);
  EXPECT_GT(size, 2u * PC_ISO_SECTOR);  // 40 records with Rock Ridge fields
  // Unlike a file's size, which is exact to the byte, the size of a folder comes in whole sectors.
  EXPECT_EQ(size % PC_ISO_SECTOR, 0u);
}

TEST_F(Disc, SingleLayerImageHasNoSecondLayer) {
  u32 base = 7;
  EXPECT_EQ(iso_layer_base(0, &base), 1);
  EXPECT_EQ(base, 0u);
  base = 7;
  // Asking for a layer that isn't there returns 0 and must leave the caller's value alone, hence
  // the 7 that survives.
  EXPECT_EQ(iso_layer_base(1, &base), 0);
  EXPECT_EQ(base, 7u);
}

TEST_F(Disc, ReadPastTheEndZeroFillsWhatIsMissing) {
  struct stat st;
  ASSERT_EQ(stat(image_.c_str(), &st), 0);
  // Index of the last whole sector. A read of 4 sectors from last - 1 finds 2 of them in the file,
  // so 4096 bytes are reported and the other 4096 are cleared.
  const u32 last = (u32)(st.st_size / PC_ISO_SECTOR) - 1;
  std::vector<u8> buf(4 * PC_ISO_SECTOR, 0xAA);
  EXPECT_EQ(pc_iso_read(last - 1, 4, buf.data()), 2u * PC_ISO_SECTOR);
  std::string tail = read_back(last - 1, 2 * PC_ISO_SECTOR);
  EXPECT_EQ(memcmp(buf.data(), tail.data(), tail.size()), 0);
  for (size_t i = 2 * PC_ISO_SECTOR; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;

  std::fill(buf.begin(), buf.end(), 0xAA);
  // Starting wholly past the end reports 0 bytes, and the buffer is still cleared in full, so
  // callers never see stale data.
  EXPECT_EQ(pc_iso_read(last + 100, 4, buf.data()), 0u);
  for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(pc_iso_read(0xFFFFFFFFu, 1, buf.data()), 0u);  // beyond 8 TiB: still just an error
}

// The same file is looked up twice: in the second layer's own image, where sectors count from that
// volume's start, and in the joined image, where they count from the start of the disc. The
// difference between the two must be the layer's base.
TEST(DiscLayers, FileOfTheSecondLayerIsReportedPastTheLayerBreak) {
  zt::DualLayerImage dual = zt::dual_layer_image(zt_disc::layer0_files(), zt_disc::layer1_files());
  ASSERT_FALSE(dual.path.empty());
  // Where the second layer keeps the file in its own volume.
  use_image(dual.layer1_path);
  u32 own_sector = 0, size = 0;
  ASSERT_EQ(iso_find(0, "MOVIE/L1.PSS", &own_sector, &size, nullptr), 1);

  use_image(dual.path);
  u32 base0 = 1, base1 = 0;
  ASSERT_EQ(iso_layer_base(0, &base0), 1);
  EXPECT_EQ(base0, 0u);
  ASSERT_EQ(iso_layer_base(1, &base1), 1);
  // A volume keeps its descriptor at its own sector 16. With the second layer's descriptor in the
  // first sector after layer 0, the base is 16 less than the layer break: for a layer 0 of 300
  // sectors the base is 284, and a file at sector 30 of its volume is reported at 314.
  EXPECT_EQ(base1, dual.layer0_sectors - 16);

  u32 sector = 0;
  ASSERT_EQ(iso_find(base1, "\\MOVIE\\L1.PSS;1", &sector, &size, nullptr), 1);
  EXPECT_EQ(sector, dual.layer0_sectors - 16 + own_sector);
  // Reported sectors are absolute, so read_back can use them without knowing about layers.
  EXPECT_GE(sector, dual.layer0_sectors);
  const std::string &want = zt_disc::layer1_files()[0].data;
  EXPECT_EQ(size, want.size());
  EXPECT_TRUE(read_back(sector, size) == want);

  // Each layer sees only its own files.
  EXPECT_EQ(iso_find(base0, "L0.BIN", &sector, &size, nullptr), 1);
  EXPECT_TRUE(read_back(sector, size) == zt_disc::layer0_files()[1].data);
  EXPECT_EQ(iso_find(base1, "L0.BIN", &sector, &size, nullptr), 0);
  EXPECT_EQ(iso_find(base0, "L1.BIN", &sector, &size, nullptr), 0);
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// One way to spoil an image, with the name shown when a check fails.
struct BadImage {
  const char *what;
  size_t keep;  // bytes of the good image kept; 0: a text file instead
};

// The cuts fall on either side of a complete descriptor. 0x8000 + 100 leaves 100 bytes of sector
// 16; 0x8800 ends just after that sector, so the descriptor is valid but the directories it points
// to are gone. Both must end in a plain "not found".
TEST(DiscBadImages, ForeignOrCutImagesFindNothingAndReadZeros) {
  std::string good = zt::iso_image(zt_disc::disc_files());
  ASSERT_FALSE(good.empty());
  std::string dir = zt::temp_dir("bad");
  static const BadImage cases[] = {
      {"not an ISO", 0},
      {"cut inside the volume descriptor", 0x8000 + 100},
      {"cut after the volume descriptor", 0x8800},
  };
  for (const auto &c : cases) {
    std::string path = dir + "/" + std::to_string(c.keep) + ".iso";
    if (c.keep) ASSERT_TRUE(zt::copy_prefix(good, path, c.keep));
    else ASSERT_TRUE(zt::write_file(path, std::string(40000, 'x')));
    use_image(path);
    u32 base = 5, sector = 0, size = 0;
    EXPECT_EQ(iso_find(0, "MOVIE/OPEN.PSS", &sector, &size, nullptr), 0) << c.what;
    EXPECT_EQ(iso_find(0, "SYSTEM.CNF", &sector, &size, nullptr), 0) << c.what;
    EXPECT_EQ(iso_layer_base(1, &base), 0) << c.what;
    EXPECT_EQ(base, 5u) << c.what;
    std::vector<u8> buf(2 * PC_ISO_SECTOR, 0xAA);
    // Sector 200 starts at byte 409600, past the end of all three files, so the whole buffer has
    // to be cleared.
    pc_iso_read(200, 2, buf.data());
    for (u8 b : buf) ASSERT_EQ(b, 0) << c.what;
  }
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// The good image is used first to learn where the file starts; the copy then ends 100 bytes into
// its data. The lookup depends on the directory alone and still succeeds, so only the read can
// reveal the loss.
TEST(DiscBadImages, FileCutByTheImageEndReadsWhatIsThereThenZeros) {
  std::string good = zt::iso_image(zt_disc::disc_files());
  ASSERT_FALSE(good.empty());
  use_image(good);
  u32 sector = 0, size = 0;
  ASSERT_EQ(iso_find(0, "MOVIE/OPEN.PSS", &sector, &size, nullptr), 1);
  std::string cut = zt::temp_dir("cut") + "/cut.iso";
  ASSERT_TRUE(zt::copy_prefix(good, cut, (size_t)sector * PC_ISO_SECTOR + 100));
  use_image(cut);
  u32 again = 0;
  ASSERT_EQ(iso_find(0, "MOVIE/OPEN.PSS", &again, &size, nullptr), 1);  // its record is still there
  EXPECT_EQ(again, sector);
  std::vector<u8> buf(4 * PC_ISO_SECTOR, 0xAA);
  // The count is in bytes and needn't be a multiple of the sector size: 100 of the 8192 asked for
  // are there.
  EXPECT_EQ(pc_iso_read(sector, 4, buf.data()), 100u);
  EXPECT_EQ(memcmp(buf.data(), disc_file("MOVIE/OPEN.PSS").data.data(), 100), 0);
  for (size_t i = 100; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// Four calls that each need the image produce a single message. The failed open is remembered
// until pc_iso_reset, which no_image calls before the capture starts.
TEST(DiscBadImages, MissingImageIsReportedOnceAndNotRetried) {
  zt_disc::no_image();
  zt::StderrCapture cap;
  u32 base = 0, sector = 0, size = 0;
  EXPECT_EQ(iso_fd(), -1);
  EXPECT_EQ(iso_layer_base(0, &base), 0);
  EXPECT_EQ(iso_find(0, "SYSTEM.CNF", &sector, &size, nullptr), 0);
  std::vector<u8> buf(PC_ISO_SECTOR, 0xAA);
  EXPECT_EQ(pc_iso_read(16, 1, buf.data()), 0u);
  for (u8 b : buf) ASSERT_EQ(b, 0);
  std::string err = cap.take();
  EXPECT_EQ(err, std::string("[pc] cannot open ZORV_ISO=") + zt_disc::missing_image() + " (No such file or directory)\n");
  EXPECT_EQ(pc_iso_fd, -1);
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

// The working folder for one scope.
class InFolder {
 public:
  // Moves to dir and remembers the old folder, which the destructor returns to. An object declared
  // later in the same scope is destroyed first, so a TwoDiscs made after this one still cleans up
  // inside dir.
  explicit InFolder(const std::string &dir) {
    EXPECT_NE(getcwd(old_, sizeof old_), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
  }
  ~InFolder() { EXPECT_EQ(chdir(old_), 0); }

 private:
  char old_[4096];
};

// A combination of disc, variables and files present, with the path that must be chosen and the
// variable that messages name for that disc, whether or not it is set.
struct TwoDiscPath {
  const char *what;
  int disc;
  const char *iso, *iso2;  // null: unset
  const char *files;       // images in the working folder: '1' game/disc1.iso, 'x' game/disc.iso, '2' game/disc2.iso, 'd' a folder game/disc1.iso
  const char *want, *variable;
};

// The order of choice is a variable that isn't empty, then the numbered image in game/, and for
// disc 1 also game/disc.iso. With nothing there, the last name in that order is still returned.
// Disc 2 has no such fallback, since it would otherwise read the first disc's image.
TEST(DiscPaths, EachDiscHasItsImageAndTheFirstDiscFallsBackToDiscIso) {
  static const TwoDiscPath cases[] = {
      {"disc 2, ZORV_ISO2 set", 2, "/d/one.iso", "/d/two.iso", "12x", "/d/two.iso", "ZORV_ISO2"},
      {"disc 2, ZORV_ISO2 unset, game/disc2.iso there", 2, "/d/one.iso", nullptr, "2", "game/disc2.iso", "ZORV_ISO2"},
      {"disc 2, ZORV_ISO2 empty, game/disc2.iso there", 2, nullptr, "", "2", "game/disc2.iso", "ZORV_ISO2"},
      {"disc 2, neither", 2, nullptr, nullptr, "", "game/disc2.iso", "ZORV_ISO2"},
      {"disc 1, ZORV_ISO set", 1, "/d/one.iso", "/d/two.iso", "1x", "/d/one.iso", "ZORV_ISO"},
      {"disc 1, game/disc1.iso there", 1, nullptr, "/d/two.iso", "1x", "game/disc1.iso", "ZORV_ISO"},
      {"disc 1, ZORV_ISO empty, game/disc1.iso there", 1, "", nullptr, "1", "game/disc1.iso", "ZORV_ISO"},
      {"disc 1, only game/disc.iso", 1, nullptr, nullptr, "x2", "game/disc.iso", "ZORV_ISO"},
      {"disc 1, game/disc1.iso a folder", 1, nullptr, nullptr, "dx", "game/disc.iso", "ZORV_ISO"},
      {"disc 1, neither", 1, nullptr, nullptr, "", "game/disc.iso", "ZORV_ISO"},
  };
  for (const auto &c : cases) {
    const std::string dir = zt::temp_dir("paths2");
    for (const char *f = c.files; *f; ++f) {
      if (*f == 'd') {
        // The folder game may have been made already by an earlier letter of the same row, so
        // EEXIST is fine.
        ASSERT_EQ(mkdir((dir + "/game").c_str(), 0755) == 0 || errno == EEXIST, true);
        ASSERT_EQ(mkdir((dir + "/game/disc1.iso").c_str(), 0755), 0);
        continue;
      }
      const char *name = *f == '1' ? "/game/disc1.iso" : *f == '2' ? "/game/disc2.iso" : "/game/disc.iso";
      // The text isn't an ISO image: the choice depends on whether a file is there, not on what it
      // holds.
      ASSERT_TRUE(zt::write_file(dir + name, "image"));
    }
    InFolder in(dir);
    zt_disc::TwoDiscs two(c.iso, c.iso2);
    // Has to come after TwoDiscs, whose constructor sets the disc back to 1.
    pc_cd_disc = c.disc;
    EXPECT_STREQ(pc_iso_path(), c.want) << c.what;
    EXPECT_STREQ(pc_iso_variable(), c.variable) << c.what;
  }
}

// Everything that would steer the second program is in place, both numbered images and ZORV_ISO2,
// and none of it may have an effect here.
TEST(DiscPaths, TheFirstProgramKeepsOneImageAndItsNames) {
  const std::string dir = zt::temp_dir("paths1");
  ASSERT_TRUE(zt::write_file(dir + "/game/disc1.iso", "image"));
  ASSERT_TRUE(zt::write_file(dir + "/game/disc2.iso", "image"));
  InFolder in(dir);
  unsetenv("ZORV_ISO");
  setenv("ZORV_ISO2", "/d/two.iso", 1);
  ASSERT_FALSE(pc_variant.two_discs);
  for (int disc : {1, 2}) {
    pc_cd_disc = disc;  // not a disc this program has: nothing follows it
    EXPECT_STREQ(pc_iso_path(), "game/disc.iso") << disc;
    EXPECT_STREQ(pc_iso_variable(), "ZORV_ISO") << disc;
  }
  pc_cd_disc = 1;
  // The count passes unchanged; for the second program the same value gives 2.
  EXPECT_EQ(pc_iso_read_sectors(0x1000002u), 0x1000002u);
  zt::StderrCapture cap;
  // A refusal without a message, unlike the second program's, which says which image it lacks.
  EXPECT_EQ(pc_cd_request_disc(2), 0);
  EXPECT_EQ(cap.take(), "");
  EXPECT_EQ(pc_cd_disc, 1);
  unsetenv("ZORV_ISO2");
}

// The bytes of `path` on the current disc, read through the image.
std::string disc_bytes(const char *path) {
  // An empty string stands for a file that isn't found, so callers comparing two results first
  // check that one isn't empty.
  u32 sector = 0, size = 0;
  if (!iso_find(0, path, &sector, &size, nullptr)) return "";
  return read_back(sector, size);
}

// What `step` writes to standard error.
std::string said(const std::function<void()> &step) {
  // The capture must begin before the step runs and be taken before it goes out of scope.
  zt::StderrCapture cap;
  step();
  return cap.take();
}

// Tests of the second program's disc change. Its images are checked up front, as an empty path
// would otherwise show up later as a confusing refusal.
class DiscChange : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(zt_disc::game2_image(1).empty());
    ASSERT_FALSE(zt_disc::game2_image(2).empty());
    disc1_ = zt::read_file(zt_disc::game2_image(1));
  }
  // The boot files tell the discs apart: each is on its own disc only.
  void expect_disc(int disc) {
    // Checks the number and the contents, because a switch that changed pc_cd_disc but went on
    // reading the old image would pass a check of the number alone.
    EXPECT_EQ(pc_cd_disc, disc);
    u32 sector = 0, size = 0;
    EXPECT_EQ(iso_find(0, "SLUS_972.05", &sector, &size, nullptr), disc == 1 ? 1 : 0);
    EXPECT_EQ(iso_find(0, "SLUS_972.06", &sector, &size, nullptr), disc == 2 ? 1 : 0);
    EXPECT_EQ(disc_bytes("SYSTEM.CNF"), zt::system_cnf(disc == 1 ? "SLUS_972.05" : "SLUS_972.06"));
  }
  // Returns the tray-change flag, which asking also clears: after one switch the first call gives
  // 1 and the next 0. The 77 shows up if nothing was written.
  u32 tray() {
    u32 changed = 77;
    EXPECT_EQ(sceCdTrayReq(2, &changed), 1);
    return changed;
  }
  // The bytes of disc 1's image file, read without the disc module, to compare its results with.
  std::string disc1_;
};

// ZORV_ISO2 is unset and the working folder is new, so the default game/disc2.iso doesn't exist
// either. A refused request must leave the number, the image and the tray flag as they were.
TEST_F(DiscChange, WithoutTheSecondImageTheRequestIsRefusedAndDiscOneStays) {
  const std::string dir = zt::temp_dir("nodisc2");
  InFolder in(dir);
  zt_disc::TwoDiscs two(zt_disc::game2_image(1).c_str(), nullptr);
  const std::string before = disc_bytes("SYSTEM.CNF");
  ASSERT_FALSE(before.empty());
  zt::StderrCapture cap;
  EXPECT_EQ(pc_cd_request_disc(2), 0);
  EXPECT_EQ(cap.take(), "[pc] disc 2 requested but game/disc2.iso is missing (set ZORV_ISO2)\n");
  expect_disc(1);
  EXPECT_EQ(disc_bytes("SYSTEM.CNF"), before);
  EXPECT_EQ(tray(), 0u);
}

// Goes to disc 2 and back, checking the message, the contents and the tray flag after each step.
// Requests that change nothing return 0 in silence and must not raise the flag again.
TEST_F(DiscChange, ASwitchReadsTheOtherImageAndTheTraySaysSoOnce) {
  const std::string &one = zt_disc::game2_image(1), &two_path = zt_disc::game2_image(2);
  zt_disc::TwoDiscs two(one.c_str(), two_path.c_str());
  expect_disc(1);
  EXPECT_EQ(said([] { EXPECT_EQ(pc_cd_request_disc(2), 1); }), "[pc] disc change: disc 1 -> 2 (" + two_path + ")\n");
  expect_disc(2);
  EXPECT_EQ(tray(), 1u);
  EXPECT_EQ(tray(), 0u);
  sceCdTrayReq(0, nullptr);  // no place to say it: nothing written
  // The current disc, and discs the game does not have, change nothing.
  for (int disc : {2, 3, 0, -1}) EXPECT_EQ(said([disc] { EXPECT_EQ(pc_cd_request_disc(disc), 0) << disc; }), "");
  expect_disc(2);
  EXPECT_EQ(tray(), 0u);
  EXPECT_EQ(said([] { EXPECT_EQ(pc_cd_request_disc(1), 1); }), "[pc] disc change: disc 2 -> 1 (" + one + ")\n");
  expect_disc(1);
  EXPECT_EQ(tray(), 1u);
}

// The request has to look at what kind of file the path names before opening it: a plain open of a
// FIFO for reading waits until a writer comes, which would hang the test.
TEST_F(DiscChange, ASecondImageThatIsNoFileIsRefusedWithTheReason) {
  const std::string dir = zt::temp_dir("baddisc2");
  ASSERT_EQ(mkdir((dir + "/folder.iso").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.iso").c_str(), 0644), 0);
  ASSERT_TRUE(zt::write_file(dir + "/empty.iso", ""));
  struct Case {
    const char *name, *said;
  };
  static const Case cases[] = {
      {"/folder.iso", "is a folder, not a file"},
      {"/fifo.iso", "is a FIFO, not a file or a block device"},
      {"/empty.iso", "is empty"},
      {"/missing.iso", "is missing"},
  };
  for (const Case &c : cases) {
    const std::string path = dir + c.name;
    zt_disc::TwoDiscs two(zt_disc::game2_image(1).c_str(), path.c_str());
    expect_disc(1);
    zt::StderrCapture cap;
    EXPECT_EQ(pc_cd_request_disc(2), 0) << c.name;
    EXPECT_EQ(cap.take(), "[pc] disc 2 requested but " + path + " " + c.said + " (set ZORV_ISO2)\n");
    expect_disc(1);
    EXPECT_EQ(tray(), 0u) << c.name;
  }
}

TEST_F(DiscChange, BackToAFirstDiscThatIsGoneKeepsTheSecond) {
  zt_disc::TwoDiscs two(zt_disc::game2_image(1).c_str(), zt_disc::game2_image(2).c_str());
  ASSERT_EQ(pc_cd_request_disc(2), 1);
  // Clears the flag left by the first switch, so that the 0 at the end speaks for the refused one.
  EXPECT_EQ(tray(), 1u);
  // Changed while disc 2 is in use: the path of disc 1 is looked up when it is requested, not
  // remembered from the start.
  setenv("ZORV_ISO", zt_disc::missing_image(), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(pc_cd_request_disc(1), 0);
  EXPECT_EQ(cap.take(), std::string("[pc] disc 1 requested but ") + zt_disc::missing_image() +
                            " is missing (set ZORV_ISO)\n");
  expect_disc(2);
  EXPECT_EQ(tray(), 0u);
}

TEST_F(DiscChange, AMissingSecondImageIsNamedByItsVariableOnceUntilTheNextSwitch) {
  zt_disc::TwoDiscs two(zt_disc::game2_image(1).c_str(), zt_disc::missing_image());
  // Setting the number directly skips the check in pc_cd_request_disc, the only way here to reach
  // a disc whose image can't be opened.
  pc_cd_disc = 2;  // as if its image had gone after the switch
  zt::StderrCapture cap;
  std::vector<u8> buf(2 * PC_ISO_SECTOR, 0xAA);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pc_iso_read(16, 2, buf.data()), 0u);
  for (u8 b : buf) ASSERT_EQ(b, 0);
  EXPECT_EQ(pc_iso_size(), 0u);
  EXPECT_EQ(cap.take(), std::string("[pc] cannot open ZORV_ISO2=") + zt_disc::missing_image() +
                            " (No such file or directory)\n");
  EXPECT_EQ(said([] { EXPECT_EQ(pc_cd_request_disc(1), 1); }), "[pc] disc change: disc 2 -> 1 (" + zt_disc::game2_image(1) + ")\n");
  // The switch also ends the remembered failure: the size is no longer 0 but that of disc 1's
  // image.
  EXPECT_EQ(pc_iso_size(), disc1_.size());
  EXPECT_EQ(disc_bytes("SYSTEM.CNF"), disc1_.substr(zt::iso_record(disc1_, "SYSTEM.CNF").sector * 2048u,
                                                     zt::iso_record(disc1_, "SYSTEM.CNF").size));
}

// For the second program the top 8 bits of a sector count are dropped: 0x1000002 becomes 2 and
// 0x7000001 becomes 1, while 0xFFFFFF fits and stays. The read applies the same rule itself, so
// the buffer needs room only for the reduced count.
TEST_F(DiscChange, ReadCountsTakeTheirLow24Bits) {
  zt_disc::TwoDiscs two(zt_disc::game2_image(1).c_str(), nullptr);
  EXPECT_EQ(pc_iso_read_sectors(0x1000002u), 2u);
  EXPECT_EQ(pc_iso_read_sectors(0xFFFFFFu), 0xFFFFFFu);
  std::vector<u8> buf(3 * PC_ISO_SECTOR, 0xAA);
  EXPECT_EQ(pc_iso_read(16, 0x7000001u, buf.data()), (u64)PC_ISO_SECTOR);
  EXPECT_EQ(memcmp(buf.data(), disc1_.data() + 16 * 2048, 2048), 0);
  EXPECT_EQ(buf[PC_ISO_SECTOR], 0xAA);  // one sector, nothing past it
}

}  // namespace
