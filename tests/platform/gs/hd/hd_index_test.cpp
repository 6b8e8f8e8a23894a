// The pack scan: which file names become replacement records and how, how
// deep folders are walked, and the lookup tables built from the records.
#include "platform/gs/hd/hd_index.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace {

struct NameCase {
  const char *name;
  bool taken;
  u64 tex, pal;
  s32 w, h, fmt;
};

const NameCase names[] = {
    {"0123456789abcdef-00001493.dds", true, 0x0123456789abcdefull, 0, 0, 0, 0x1493},  // pattern 6: T8, TW 2, TH 5
    {"0123456789abcdef-00000001.dds", false, 0, 0, 0, 0, 0},                         // CT24
    {"abc-def-r64x32-00000294.dds", true, 0xabc, 0xdef, 64, 32, 0x294},              // pattern 1: T4, TW 10
    {"abc-def-00000000.dds", false, 0, 0, 0, 0, 0},                                  // CT32 with a palette hash
    {"abc-00000000.DDS", true, 0xabc, 0, 0, 0, 0},                                   // pattern 6, any case
    {"abc-r16x8-00000013.dds", true, 0xabc, 0, 16, 8, 0x13},                         // pattern 2
    // Packed rectangle: x 0x10..0x50, y 0x8..0x28 gives 64 x 32.
    {"abc-def-r0028000800500010-00000014.dds", true, 0xabc, 0xdef, 64, 32, 0x14},  // pattern 3
    {"abc-r0028000800500010-00000000.dds", true, 0xabc, 0, 64, 32, 0},             // pattern 4
    {"abc-def-00000013.dds", true, 0xabc, 0xdef, 0, 0, 0x13},                      // pattern 5
    {"abc-0000C013.dds", true, 0xabc, 0, 0, 0, 0x13},                              // format word cut to 14 bits
    {"abc-00000013.png", false, 0, 0, 0, 0, 0},
    {"abc-00000013.dds.bak", false, 0, 0, 0, 0, 0},
    {"abc-00000002.dds", false, 0, 0, 0, 0, 0},  // CT16
    {"readme.txt", false, 0, 0, 0, 0, 0},
};

void touch(const std::string &path) { ASSERT_TRUE(zt::write_file(path, "x")) << path; }

class HdIndex : public ::testing::Test {
 protected:
  void SetUp() override { hd_index_reset(); }
  void TearDown() override { hd_index_reset(); }
};

TEST_F(HdIndex, FileNamesTakenAndIgnored) {
  for (const NameCase &c : names) {
    zt::TempDir dir;
    touch(dir / c.name);
    hd_index_reset();
    hd_scan(dir.path().c_str(), 0);
    ASSERT_EQ(hd_name_count(), c.taken ? 1 : 0) << c.name;
    if (!c.taken) continue;
    const HdName *n = hd_name(0);
    EXPECT_EQ(n->tex_hash, c.tex) << c.name;
    EXPECT_EQ(n->pal_hash, c.pal) << c.name;
    EXPECT_EQ(n->width, c.w) << c.name;
    EXPECT_EQ(n->height, c.h) << c.name;
    EXPECT_EQ(n->fmt, c.fmt) << c.name;
    EXPECT_EQ(std::string(hd_name_path(0)), dir / c.name);
  }
}

TEST_F(HdIndex, NestingDotEntriesAndFolderFlags) {
  zt::TempDir dir;
  // Level k holds the file k-000...: levels 0 to 8 are read, 9 is not.
  std::string at = dir.path();
  for (int level = 0; level <= 9; ++level) {
    char name[64];
    snprintf(name, sizeof name, "%x-00000000.dds", level + 1);
    touch(at + "/" + name);
    at += "/d" + std::to_string(level);
  }
  touch(dir / ".hidden-00000000.dds");
  touch(dir / ".git/77-00000000.dds");
  touch(dir / "a/pc-port/88-00000000.dds");
  touch(dir / "b/soft-shadow/99-00000000.dds");
  hd_scan(dir.path().c_str(), 0);
  bool level[11] = {};
  bool game = false, soft = false;
  for (int i = 0; i < hd_name_count(); ++i) {
    const HdName *n = hd_name(i);
    ASSERT_NE(n->tex_hash, 0x77u) << "a dot folder was scanned";
    if (n->tex_hash <= 10) level[n->tex_hash - 1] = true;
    if (n->tex_hash == 0x88) game = n->game_region && !n->soft;
    if (n->tex_hash == 0x99) soft = n->soft && !n->game_region;
  }
  for (int l = 0; l <= 8; ++l) EXPECT_TRUE(level[l]) << "level " << l;
  EXPECT_FALSE(level[9]) << "the ninth level was scanned";
  EXPECT_TRUE(game);
  EXPECT_TRUE(soft);
  EXPECT_EQ(hd_name_count(), 11);
  EXPECT_TRUE(hd_any_soft());
}

TEST_F(HdIndex, LongPathsAndLinksAreSkipped) {
  zt::TempDir dir;
  // A pack folder of about 3,700 characters: below it, a path of more than
  // 4,095 characters is left out, not cut short.
  std::string base = dir.path();
  while (base.size() + 201 < 3700) {
    base += "/" + std::string(200, 'p');
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0) << base.size();
  }
  const std::string sub = std::string(250, 's');
  ASSERT_EQ(mkdir((base + "/" + sub).c_str(), 0755), 0);
  touch(base + "/1-00000000.dds");
  touch(base + "/" + sub + "/2-00000000.dds");
  const int fd = open((base + "/" + sub).c_str(), O_DIRECTORY | O_RDONLY);
  ASSERT_GE(fd, 0);
  // Its name takes the path past 4,095 characters.
  const size_t lead = base.size() + 1 + sub.size() + 1;
  const std::string longname = std::string(4096 - lead - 13 + 5, 'a') + "-00000000.dds";
  ASSERT_LE(longname.size(), 255u);
  const int f = openat(fd, longname.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(f, 0);
  close(f);
  close(fd);
  // A link to a folder is not followed.
  touch(base + "/real/5-00000000.dds");
  ASSERT_EQ(symlink((base + "/real").c_str(), (base + "/link").c_str()), 0);
  hd_scan(base.c_str(), 0);
  ASSERT_EQ(hd_name_count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(hd_name_path(i)).find(std::string(100, 'a')), std::string::npos);
    EXPECT_LE(strlen(hd_name_path(i)), 4095u);
  }
}

TEST_F(HdIndex, TablesAnswerForEveryRecord) {
  zt::TempDir dir;
  // 3,000 records: the tables grow past their first size.
  for (int i = 1; i <= 3000; ++i) {
    char name[64];
    snprintf(name, sizeof name, "%x-%x-r%dx%d-%08x.dds", i * 7919, i, i % 64, i % 32, i % 2 ? 0x294 : 0x13);
    touch(dir / name);
  }
  hd_scan(dir.path().c_str(), 0);
  ASSERT_EQ(hd_name_count(), 3000);
  hd_index_build();
  for (int i = 0; i < hd_name_count(); ++i) {
    const HdName *n = hd_name(i);
    EXPECT_EQ(hd_name_find(n->tex_hash, n->pal_hash, n->width, n->height, n->fmt), i);
    EXPECT_TRUE(hd_th_known(n->tex_hash));
    EXPECT_TRUE(hd_shape_has(n->fmt, n->width, n->height));
  }
  EXPECT_EQ(hd_name_find(7919, 2, 1, 1, 0x294), -1) << "a different palette hash";
  EXPECT_FALSE(hd_th_known(7919 * 3001));
  EXPECT_FALSE(hd_shape_has(0x13, 1, 1)) << "record 1 is T4";
  EXPECT_TRUE(hd_fmt_known(0x294));
  EXPECT_FALSE(hd_fmt_known(0x14));
  EXPECT_FALSE(hd_fmt_game_region(0x294));
}

}  // namespace
