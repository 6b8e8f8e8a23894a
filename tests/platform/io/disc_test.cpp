#include "platform/io/disc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/io/disc_fixture.h"
#include "support/capture.h"
#include "support/iso.h"

namespace {

using zt_disc::disc_file;
using zt_disc::use_image;

std::string read_back(u32 sector, u32 size) {
  u32 sectors = (size + PC_ISO_SECTOR - 1) / PC_ISO_SECTOR;
  std::vector<char> buf((size_t)sectors * PC_ISO_SECTOR);
  EXPECT_EQ(pc_iso_read(sector, sectors, buf.data()), (u64)buf.size());
  return std::string(buf.data(), size);
}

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
  std::string image_;
};

struct PathEnv {
  const char *iso;       // null: unset
  const char *game_dir;  // null: unset
  const char *want_iso;
  const char *want_game_dir;
};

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
  u32 base = 99;
  EXPECT_EQ(iso_layer_base(0, &base), 1);  // the volume descriptor of game/disc.iso
  EXPECT_EQ(base, 0u);
  ASSERT_EQ(chdir(old), 0);
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

struct LookupCase {
  const char *path;
  const char *file;  // the fixture file it names, or null for not found
};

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
      continue;
    }
    ASSERT_EQ(found, 1) << c.path;
    const std::string &data = disc_file(c.file).data;
    EXPECT_EQ(size, data.size()) << c.path;
    EXPECT_TRUE(read_back(sector, size) == data) << c.path;
    EXPECT_EQ(memcmp(date, zt::iso_fixture_date, 7), 0) << c.path;
  }
}

TEST_F(Disc, AFolderIsFoundAsARecordToo) {
  u32 sector = 0, size = 0;
  ASSERT_EQ(iso_find(0, "MANY", &sector, &size, nullptr), 1);
  EXPECT_GT(size, 2u * PC_ISO_SECTOR);  // 40 records with Rock Ridge fields
  EXPECT_EQ(size % PC_ISO_SECTOR, 0u);
}

TEST_F(Disc, SingleLayerImageHasNoSecondLayer) {
  u32 base = 7;
  EXPECT_EQ(iso_layer_base(0, &base), 1);
  EXPECT_EQ(base, 0u);
  base = 7;
  EXPECT_EQ(iso_layer_base(1, &base), 0);
  EXPECT_EQ(base, 7u);
}

TEST_F(Disc, ReadPastTheEndZeroFillsWhatIsMissing) {
  struct stat st;
  ASSERT_EQ(stat(image_.c_str(), &st), 0);
  const u32 last = (u32)(st.st_size / PC_ISO_SECTOR) - 1;
  std::vector<u8> buf(4 * PC_ISO_SECTOR, 0xAA);
  EXPECT_EQ(pc_iso_read(last - 1, 4, buf.data()), 2u * PC_ISO_SECTOR);
  std::string tail = read_back(last - 1, 2 * PC_ISO_SECTOR);
  EXPECT_EQ(memcmp(buf.data(), tail.data(), tail.size()), 0);
  for (size_t i = 2 * PC_ISO_SECTOR; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;

  std::fill(buf.begin(), buf.end(), 0xAA);
  EXPECT_EQ(pc_iso_read(last + 100, 4, buf.data()), 0u);
  for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(pc_iso_read(0xFFFFFFFFu, 1, buf.data()), 0u);  // beyond 8 TiB: still just an error
}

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
  EXPECT_EQ(base1, dual.layer0_sectors - 16);

  u32 sector = 0;
  ASSERT_EQ(iso_find(base1, "\\MOVIE\\L1.PSS;1", &sector, &size, nullptr), 1);
  EXPECT_EQ(sector, dual.layer0_sectors - 16 + own_sector);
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

struct BadImage {
  const char *what;
  size_t keep;  // bytes of the good image kept; 0: a text file instead
};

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
    pc_iso_read(200, 2, buf.data());
    for (u8 b : buf) ASSERT_EQ(b, 0) << c.what;
  }
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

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
  EXPECT_EQ(pc_iso_read(sector, 4, buf.data()), 100u);
  EXPECT_EQ(memcmp(buf.data(), disc_file("MOVIE/OPEN.PSS").data.data(), 100), 0);
  for (size_t i = 100; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  unsetenv("ZORV_ISO");
  pc_iso_reset();
}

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

}  // namespace
