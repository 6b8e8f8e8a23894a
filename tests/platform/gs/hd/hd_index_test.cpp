// The pack scan: which file names become replacement records and how, how
// deep folders are walked, and the lookup tables built from the records.
#include "platform/gs/hd/hd_index.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_load.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/second_program.h"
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
  // A link to a folder is not followed (by the first program).
  touch(base + "/real/5-00000000.dds");
  ASSERT_EQ(symlink((base + "/real").c_str(), (base + "/link").c_str()), 0);
  hd_scan(base.c_str(), 0);
  ASSERT_EQ(hd_name_count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(hd_name_path(i)).find(std::string(100, 'a')), std::string::npos);
    EXPECT_LE(strlen(hd_name_path(i)), 4095u);
  }
}

// The pack of the ignore-list cases: one name in three folders, a folder
// named like a file, and one name that only a list with blanks would hide.
void ignore_pack(const zt::TempDir &dir) {
  touch(dir / "a-00000000.dds");
  touch(dir / "b-00000000.dds");
  touch(dir / "sub/a-00000000.dds");
  touch(dir / "sub/deep/a-00000000.dds");
  touch(dir / "c-00000000.dds/d-00000000.dds");  // a folder with a file's name
}

// The loaded paths below the pack folder, sorted.
std::vector<std::string> loaded(const zt::TempDir &dir) {
  std::vector<std::string> out;
  for (int i = 0; i < hd_name_count(); ++i) out.push_back(std::string(hd_name_path(i)).substr(dir.path().size() + 1));
  std::sort(out.begin(), out.end());
  return out;
}

struct IgnoreCase {
  const char *name;
  const char *list;  // ignore.txt's bytes; null: no file
  size_t size;
  std::vector<std::string> want;
};

TEST_F(HdIndex, IgnoreListSkipsListedFilesInEveryFolder) {
  const std::vector<std::string> all = {"a-00000000.dds", "b-00000000.dds", "c-00000000.dds/d-00000000.dds",
                                        "sub/a-00000000.dds", "sub/deep/a-00000000.dds"};
  const std::vector<std::string> no_a = {"b-00000000.dds", "c-00000000.dds/d-00000000.dds"};
  static const IgnoreCase cases[] = {
      {"no ignore.txt", nullptr, 0, all},
      {"empty", "", 0, all},
      {"Unix line ends", "x\na-00000000.dds\ny\n", 0, no_a},
      {"Windows line ends", "x\r\na-00000000.dds\r\ny\r\n", 0, no_a},
      {"old Mac line ends", "x\ra-00000000.dds\ry", 0, no_a},
      {"first line, no line end", "a-00000000.dds", 0, no_a},
      {"trailing blanks", "a-00000000.dds  \nb-00000000.dds\t\n", 0, all},
      {"other case", "A-00000000.DDS\n", 0, all},
      {"with its folder", "sub/a-00000000.dds\n", 0, all},
      {"a part of a name", "00000000.dds\na-0000\n", 0, all},
      {"a folder's name", "c-00000000.dds\n", 0, all},
      {"two names", "b-00000000.dds\nd-00000000.dds\n", 0,
       {"a-00000000.dds", "sub/a-00000000.dds", "sub/deep/a-00000000.dds"}},
      {"a zero byte ends the list", "a-00000000.dds\0b-00000000.dds\n", 30, {"b-00000000.dds",
       "c-00000000.dds/d-00000000.dds"}},
  };
  zt::SecondProgram second;
  for (const IgnoreCase &c : cases) {
    zt::TempDir dir;
    ignore_pack(dir);
    if (c.list) {
      ASSERT_TRUE(zt::write_file(dir / "ignore.txt", std::string(c.list, c.size ? c.size : strlen(c.list))));
    }
    hd_index_reset();
    hd_ignore_load(dir.path().c_str());
    hd_scan(dir.path().c_str(), 0);
    EXPECT_EQ(loaded(dir), c.want) << c.name;
  }
}

TEST_F(HdIndex, IgnoreListOversizedOrUnreadableIgnoresNothing) {
  zt::SecondProgram second;
  zt::TempDir dir;
  ignore_pack(dir);
  // Sparse: past the cap without writing 16 MB.
  ASSERT_TRUE(zt::write_file(dir / "ignore.txt", "a-00000000.dds\n"));
  ASSERT_EQ(truncate((dir / "ignore.txt").c_str(), HD_IGNORE_MAX + 1), 0);
  zt::StderrCapture err;
  hd_ignore_load(dir.path().c_str());
  EXPECT_NE(err.take().find("hdtex: " + dir / "ignore.txt" + " is larger than 16 MB: nothing ignored"),
            std::string::npos);
  hd_scan(dir.path().c_str(), 0);
  EXPECT_EQ(hd_name_count(), 5);
  EXPECT_FALSE(hd_ignored("a-00000000.dds"));
  // A folder named ignore.txt reads as nothing.
  zt::TempDir other;
  ASSERT_EQ(mkdir((other / "ignore.txt").c_str(), 0755), 0);
  hd_ignore_load(other.path().c_str());
  EXPECT_FALSE(hd_ignored("a-00000000.dds"));
  EXPECT_FALSE(hd_ignored(""));
}

TEST_F(HdIndex, PackSetUpLoadsTheIgnoreListForTheSecondProgramOnly) {
  zt::TempDir dir;
  touch(dir / "a-00000000.dds");
  ASSERT_TRUE(zt::write_file(dir / "ignore.txt", "a-00000000.dds\n"));
  zt::EnvScope pack("ZORV_PC_TEXTURE_DIR", dir.path());
  const HdTexOps none{};
  {
    zt::SecondProgram second;
    EXPECT_EQ(hd_setup(&none), nullptr) << "the pack's one file is ignored";
    EXPECT_EQ(hd_name_count(), 0);
    EXPECT_TRUE(hd_ignored("a-00000000.dds"));
  }
  hd_reset();
  // The first program has no ignore list: the file is indexed and HD is on.
  EXPECT_NE(hd_setup(&none), nullptr);
  EXPECT_EQ(hd_name_count(), 1);
  EXPECT_FALSE(hd_ignored("a-00000000.dds"));
  hd_reset();
}

TEST_F(HdIndex, SecondProgramFollowsLinksToFoldersAndEndsLoops) {
  zt::SecondProgram second;
  zt::TempDir dir, elsewhere;
  touch(elsewhere / "linked/5-00000000.dds");
  touch(dir / "1-00000000.dds");
  ASSERT_EQ(symlink((elsewhere / "linked").c_str(), (dir / "link").c_str()), 0);
  // A loop back to the pack folder, and a link to a file.
  ASSERT_EQ(symlink(dir.path().c_str(), (dir / "loop").c_str()), 0);
  touch(elsewhere / "6-00000000.dds");
  ASSERT_EQ(symlink((elsewhere / "6-00000000.dds").c_str(), (dir / "6-00000000.dds").c_str()), 0);
  ASSERT_EQ(symlink((dir / "missing").c_str(), (dir / "dangling").c_str()), 0);
  hd_scan(dir.path().c_str(), 0);
  std::vector<u64> found;
  for (int i = 0; i < hd_name_count(); ++i) found.push_back(hd_name(i)->tex_hash);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<u64>{1, 5, 6})) << "each folder once";
  // Two links to one folder: entered once.
  ASSERT_EQ(symlink((elsewhere / "linked").c_str(), (dir / "again").c_str()), 0);
  hd_index_reset();
  hd_scan(dir.path().c_str(), 0);
  EXPECT_EQ(hd_name_count(), 3);
  // A scan started again enters them again.
  hd_index_reset();
  hd_scan(dir.path().c_str(), 0);
  EXPECT_EQ(hd_name_count(), 3);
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
