// The folder walk and name test on hand-made folder bytes: what images
// written by xorriso never hold (padding mid-folder, broken records).
#include "platform/core/iso9660.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A directory record of `name` at sector `extent`.
std::vector<uint8_t> record(const std::string &name, uint32_t extent, uint32_t size, bool dir = false) {
  // 33 fixed bytes, the name, and a pad byte when the name's length is even, which keeps the
  // record's length even: "SYSTEM.CNF;1" gives 33 + 12 + 1 = 46, "MOVIE" gives 33 + 5 = 38.
  std::vector<uint8_t> r(33 + name.size() + (name.size() % 2 == 0 ? 1 : 0), 0);
  r[0] = (uint8_t)r.size();
  // Extent and size go in low byte first, at 2 and 10. Their big-endian twins at 6 and 14 stay
  // zero, so these tests hold only for a reader of the little-endian halves.
  for (int i = 0; i < 4; ++i) {
    r[2 + i] = (uint8_t)(extent >> (8 * i));
    r[10 + i] = (uint8_t)(size >> (8 * i));
  }
  for (int i = 0; i < 7; ++i) r[18 + i] = (uint8_t)(100 + i);
  r[25] = dir ? 2 : 0;
  r[32] = (uint8_t)name.size();
  for (size_t i = 0; i < name.size(); ++i) r[33 + i] = (uint8_t)name[i];
  return r;
}

struct Seen {
  std::string name;
  uint32_t extent, size, stem_len;
  bool dir, self_or_parent;
};

// Adds to `seen` without clearing it, so callers reusing the vector clear it first. A null
// `stop_at` walks on to the end.
IsoWalk walk(const std::vector<uint8_t> &dir, std::vector<Seen> *seen, const char *stop_at = nullptr) {
  return iso_walk_records(dir.data(), (uint32_t)dir.size(), [&](const IsoDirRecord &r) {
    seen->push_back({std::string((const char *)r.name, r.name_len), r.extent, r.size, r.stem_len, r.is_dir,
                     r.self_or_parent});
    // Tested after the push, so the record that stops the walk is in `seen` too.
    return stop_at && seen->back().name == stop_at;
  });
}

void append(std::vector<uint8_t> &to, const std::vector<uint8_t> &r) { to.insert(to.end(), r.begin(), r.end()); }

TEST(Iso9660Walk, RecordsOfEverySectorWithTheirFields) {
  std::vector<uint8_t> dir;
  // The folder itself is named by a single 0 byte and its parent by a single 1 byte. The count
  // constructor is needed because a "\0" literal would make an empty string.
  append(dir, record(std::string(1, '\0'), 20, 4096, true));
  append(dir, record(std::string(1, '\1'), 18, 2048, true));
  append(dir, record("SYSTEM.CNF;1", 30, 77));
  append(dir, record("MOVIE", 40, 2048, true));
  // The four records take 34 + 34 + 46 + 38 = 152 bytes. The zero length byte at 152 must send the
  // walk on to the next sector, not end it, or LAST.BIN is lost.
  dir.resize(ISO_SECTOR_BYTES, 0);  // the rest of the first sector is padding
  append(dir, record("LAST.BIN;1", 50, 9));
  dir.resize(2 * ISO_SECTOR_BYTES, 0);
  std::vector<Seen> seen;
  EXPECT_EQ(walk(dir, &seen), iso_walk_end);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].self_or_parent && seen[0].dir);
  EXPECT_TRUE(seen[1].self_or_parent);
  EXPECT_EQ(seen[2].name, "SYSTEM.CNF;1");
  // The stem leaves out ";1" but keeps the extension: 12 - 2 = 10.
  EXPECT_EQ(seen[2].stem_len, 10u);
  EXPECT_EQ(seen[2].extent, 30u);
  EXPECT_EQ(seen[2].size, 77u);
  EXPECT_FALSE(seen[2].dir || seen[2].self_or_parent);
  EXPECT_EQ(seen[3].name, "MOVIE");
  EXPECT_EQ(seen[3].stem_len, 5u);
  EXPECT_TRUE(seen[3].dir);
  EXPECT_EQ(seen[4].name, "LAST.BIN;1");
  EXPECT_EQ(seen[4].extent, 50u);

  seen.clear();
  EXPECT_EQ(walk(dir, &seen, "MOVIE"), iso_walk_stopped);
  EXPECT_EQ(seen.size(), 4u);
  // Fewer bytes than the folder holds: the records past them are not read.
  seen.clear();
  EXPECT_EQ(iso_walk_records(dir.data(), ISO_SECTOR_BYTES,
                             [&](const IsoDirRecord &r) {
                               seen.push_back({std::string((const char *)r.name, r.name_len), 0, 0, 0, false, false});
                               return false;
                             }),
            iso_walk_end);
  EXPECT_EQ(seen.size(), 4u);
}

struct BrokenCase {
  const char *what;
  size_t at;  // byte of the broken record's first byte to change
  uint8_t value;
  size_t field;  // 0: the length byte, 32: the name length
};

// A broken record ends the walk: the one before it is seen, the one after
// it never.
TEST(Iso9660Walk, ABrokenRecordEndsTheWalk) {
  std::vector<uint8_t> good;
  append(good, record("FIRST.BIN;1", 30, 1));
  // "FIRST.BIN;1" has 11 characters and no pad byte, so the record to break starts at 33 + 11 =
  // 44.
  const size_t broken = good.size();
  append(good, record("BROKEN.BIN;1", 31, 1));
  append(good, record("AFTER.BIN;1", 32, 1));
  static const BrokenCase cases[] = {
      {"shorter than its fixed part", 0, 20, 0},
      {"a fixed part with no name", 0, 33, 0},
      {"a name longer than the record", 0, 0xFF, 32},
      {"past the folder's bytes", 0, 250, 0},
  };
  for (const BrokenCase &c : cases) {
    std::vector<uint8_t> dir = good;
    dir[broken + c.field] = c.value;
    // Clears the name length as well, so the record agrees with its length of 33 and is refused
    // for having no name, not for a name of 12 running past its end.
    if (c.value == 33 && c.field == 0) dir[broken + 32] = 0;
    std::vector<Seen> seen;
    EXPECT_EQ(walk(dir, &seen), iso_walk_corrupt) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].name, "FIRST.BIN;1") << c.what;
  }
}

struct NameCase {
  const char *recorded, *asked;
  bool fold_case, same;
};

TEST(Iso9660Names, WholeNameOrWithoutItsFileNumber) {
  static const NameCase cases[] = {
      {"SLUS_971.03;1", "SLUS_971.03", false, true},
      {"SLUS_971.03;1", "SLUS_971.03;1", false, true},
      {"SLUS_971.03;1", "slus_971.03", false, false},
      {"SLUS_971.03;1", "slus_971.03", true, true},
      {"SLUS_971.03;1", "SLUS_971.03;2", true, false},
      {"SLUS_971.03;1", "SLUS_971", true, false},
      {"SYSTEM.CNF;1", "SYSTEM", false, false},
      {"MOVIE", "movie", true, true},
      {"MOVIE", "MOVIES", true, false},
      {"MOVIE", "MOVI", true, false},
  };
  for (const NameCase &c : cases) {
    const std::vector<uint8_t> dir = record(c.recorded, 1, 1);
    bool same = false;
    iso_walk_records(dir.data(), (uint32_t)dir.size(), [&](const IsoDirRecord &r) {
      same = iso_name_is(r, c.asked, strlen(c.asked), c.fold_case);
      // One record is enough, so stop there.
      return true;
    });
    EXPECT_EQ(same, c.same) << c.recorded << " / " << c.asked << (c.fold_case ? " (any case)" : "");
  }
}

TEST(Iso9660Volume, DescriptorRootAndSecondLayer) {
  std::vector<uint8_t> pvd(ISO_SECTOR_BYTES, 0);
  EXPECT_FALSE(iso_is_volume_descriptor(pvd.data()));
  pvd[0] = 1;
  memcpy(pvd.data() + 1, "CD001", 5);
  EXPECT_TRUE(iso_is_volume_descriptor(pvd.data()));
  const uint8_t root[] = {0x78, 0x56, 0x34, 0x12, 0, 8, 0, 0};
  // The root folder's record sits at byte 156 of the descriptor, so its extent is at 156 + 2 and
  // its size at 156 + 10, the offsets `record` uses.
  memcpy(pvd.data() + 158, root, 4);
  memcpy(pvd.data() + 166, root + 4, 4);
  EXPECT_EQ(iso_root_extent(pvd.data()), 0x12345678u);
  EXPECT_EQ(iso_root_size(pvd.data()), 2048u);
  // 16 and 17 straddle the limit: a volume size of up to 16 sectors yields 0, for no second
  // descriptor, and 17 yields 17. 0x1F0000 checks that the third byte is read.
  for (uint32_t volume : {0u, 16u, 17u, 0x1F0000u}) {
    for (int i = 0; i < 4; ++i) pvd[80 + i] = (uint8_t)(volume >> (8 * i));
    EXPECT_EQ(iso_second_descriptor_sector(pvd.data()), volume > 16 ? volume : 0u) << volume;
  }
}

}  // namespace
