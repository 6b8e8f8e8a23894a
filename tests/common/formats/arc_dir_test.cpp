// The archive directory walker on directories from the fixture writer in
// both name codings, and on broken ones: every file found by its full path,
// nothing else found, a broken entry ending the directory with its line.
#include "common/formats/arc_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/capture.h"

namespace {

constexpr ArcDirFormat FIRST{ArcDirNames::plain, "data\\", 15};
constexpr ArcDirFormat SECOND{ArcDirNames::coded, "", 16};

struct Found {
  bool found = false;
  ArcDirHit hit{};
  u32 sound = 0;
};

Found walk(const std::string &dir, const ArcDirFormat &f, const std::string &name, const char *report = nullptr) {
  Found r;
  r.sound = arc_dir_walk((const u8 *)dir.data(), (u32)dir.size(), f, name.c_str(), (u32)name.size(), report, &r.hit,
                         &r.found);
  return r;
}

std::string backslashed(std::string p) {
  for (char &c : p)
    if (c == '/') c = '\\';
  return p;
}

// Neighbours that code against each other (a shared stem, a longer and a
// shorter name after one another), two folders of one depth and name
// length, and a folder left and entered again deeper down.
const std::vector<zt::ArcDirEntry> ENTRIES = {
    {"sc0001.bin", 10, 100},
    {"sc0002.bin", 11, 200},
    {"sc00021.bin", 12, 300},
    {"sc.bin", 13, 50, true, 4000},
    {"se/vag/SE0001.VAG", 20, 1},
    {"se/vag/SE0002.VAG", 21, 2},
    {"se/vag/deep/x/y.bin", 22, 3},
    {"se/vab/SE0001.VAG", 30, 4},
    {"map/a/m.bin", 40, 5},
    {"map/b/m.bin", 41, 6},
    {"longfoldername/f.bin", 50, 7},
    {"map/c/n.bin", 42, 8},
};

TEST(ArcDir, FindsEveryEntryByItsFullPathInBothCodings) {
  for (const auto &[names, format, root] : {std::tuple{zt::ArcNames::plain, FIRST, std::string("data\\")},
                                            std::tuple{zt::ArcNames::coded, SECOND, std::string()}}) {
    const std::string dir = zt::archive_directory(ENTRIES, names);
    ASSERT_FALSE(dir.empty());
    for (const auto &e : ENTRIES) {
      SCOPED_TRACE(root + e.path);
      const Found f = walk(dir, format, root + backslashed(e.path));
      ASSERT_TRUE(f.found);
      EXPECT_EQ(f.hit.sector, e.sector);
      EXPECT_EQ(f.hit.size, e.size);
      EXPECT_EQ(f.hit.packed, e.packed);
      EXPECT_EQ(f.hit.unpacked, e.packed ? e.unpacked_size : e.size);
    }
    // Names that are not there: a folder, a stem, a name one longer, the
    // right name in the other folder of its depth, the other root.
    for (const std::string miss : {"se\\vag", "sc0001.bi", "sc0001.binx", "map\\a\\n.bin", "se\\vab\\SE0002.VAG",
                                   "sc0003.bin", "SC0001.BIN"}) {
      SCOPED_TRACE(miss);
      EXPECT_FALSE(walk(dir, format, root + miss).found);
    }
    EXPECT_FALSE(walk(dir, format, (root.empty() ? "data\\" : "") + std::string("sc0001.bin")).found);
  }
}

TEST(ArcDir, CodedNameBuildsOnThePreviousOne) {
  char name[ARC_DIR_PATH_BYTES] = {};
  u32 len = 0;
  const char *why = nullptr;
  struct Step {
    std::vector<u8> code;
    const char *after;
  };
  const Step steps[] = {
      {{0, 's', 'c', '0', '0', '0', '1', '.', 'b', 'i', 'n', 0}, "sc0001.bin"},
      {{0x41, '2'}, "sc0002.bin"},                  // five back, one written
      {{0x35, '1', '.', 'b', 'i', 'n'}, "sc00021.bin"},  // a longer name writes its new tail
      {{0x43, '9', '.', 'x'}, "sc00029.xin"},       // the old bytes beyond the written ones stay
      {{0xA0}, "sc00029.xin"},                      // nothing written: the same name again
      {{0, 'a', 0, 'b'}, "a"},                      // a whole name ends at its zero
  };
  for (const Step &st : steps) {
    SCOPED_TRACE(st.after);
    ASSERT_TRUE(arc_name_expand(name, &len, 200, st.code.data(), (u32)st.code.size(), &why)) << why;
    EXPECT_EQ(std::string(name, len), st.after);
    EXPECT_EQ(name[len], 0);
  }
}

TEST(ArcDir, CodedNameRefusesWhatLeavesItsPlace) {
  struct Case {
    const char *what;
    std::vector<u8> src;
    u32 room;
  };
  const Case cases[] = {
      {"back count before the previous name's start", {0x50, 'x'}, 200},  // 6 back over 4 bytes
      {"bytes past the entry", {0x03, 'a'}, 200},
      {"whole name without its zero", {0, 'a', 'b'}, 200},
      {"no code byte", {}, 200},
      {"whole name past the room", {0, 'a', 'b', 'c', 0}, 2},
      {"written bytes past the room", {0x03, 'x', 'y', 'z'}, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    char name[ARC_DIR_PATH_BYTES] = {};
    memcpy(name, "abcd", 4);
    const std::string before(name, sizeof name);
    u32 len = 4;
    const char *why = nullptr;
    EXPECT_FALSE(arc_name_expand(name, &len, c.room, c.src.data(), (u32)c.src.size(), &why));
    EXPECT_NE(why, nullptr);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(std::string(name, sizeof name), before);
  }
}

// A coded name that keeps growing by one byte on the old tail until it
// would pass the path buffer: the walk stops there, never writing past it.
TEST(ArcDir, CodedNamesStayInsideThePathBuffer) {
  std::string dir(1, '\0');
  std::string name(40, 'a');
  dir += zt::arc_folder_entry(std::string(1, '\0') + name + std::string(1, '\0'), 0);
  for (int i = 0; i < 20; ++i) dir += zt::arc_folder_entry(std::string(1, '\0') + name + std::string(1, '\0'), 0);
  dir += '\0';
  dir[0] = 1;
  dir.resize(2048, '\0');
  zt::StderrCapture cap;
  const Found f = walk(dir, SECOND, "x", "zorvanel.10");
  EXPECT_FALSE(f.found);
  const std::string log = cap.take();
  EXPECT_NE(log.find("zgl: the directory of zorvanel.10 "), std::string::npos) << log;
  EXPECT_NE(log.find("entries from there on are left out"), std::string::npos) << log;
  EXPECT_LT(f.sound, dir.size());
}

// Broken entries end the directory where they begin; the entries before
// stay found.
TEST(ArcDir, BrokenEntryEndsTheDirectoryWithItsLine) {
  const std::string good_plain = zt::arc_file_entry("ok", 1, 2);
  const std::string good_coded = zt::arc_file_entry(zt::arc_coded_name("", "ok"), 1, 2);
  struct Case {
    const char *what;
    ArcDirFormat format;
    std::string bad;
    const char *line;
    bool ended = true;  // a 0 header byte after it
  };
  const Case cases[] = {
      {"plain climb past the root", FIRST, zt::arc_folder_entry("a", 1), "goes up past its root"},
      {"coded climb past the root", SECOND, zt::arc_folder_entry(zt::arc_coded_name("", "a"), 1),
       "goes up past its root"},
      {"coded folder without a name", SECOND, std::string("\x82\x00", 2), "shorter than its head"},
      {"coded file without a name", SECOND, std::string("\x01", 1) + std::string(7, '\0'), "shorter than its head"},
      {"coded back count before the name", SECOND, zt::arc_file_entry(std::string("\xF1z", 2), 1, 2),
       "from before the start"},
      {"file past the sectors", FIRST, std::string("\x05", 1) + "abcd", "runs past its sectors", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string good = c.format.names == ArcDirNames::plain ? good_plain : good_coded;
    std::string dir = std::string(1, '\1') + good + c.bad;
    if (c.ended) dir += std::string(1, '\0');
    const std::string root = c.format.root;
    zt::StderrCapture cap;
    const Found f = walk(dir, c.format, root + "never", "zorvanel.00");
    const std::string log = cap.take();
    EXPECT_FALSE(f.found);
    EXPECT_EQ(f.sound, 1 + good.size());
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_TRUE(walk(dir, c.format, root + "ok").found);
  }
}

TEST(ArcDir, FolderDepthIsBounded) {
  std::string dir(1, '\1');
  for (int i = 0; i < 16; ++i) dir += zt::arc_folder_entry("d", 0);
  dir += zt::arc_file_entry("f", 1, 1);
  dir += '\0';
  zt::StderrCapture cap;
  std::string deep = "data\\";
  for (int i = 0; i < 16; ++i) deep += "d\\";
  EXPECT_FALSE(walk(dir, FIRST, deep + "f", "zorvanel.00").found);
  EXPECT_NE(cap.take().find("nests folders deeper than 15"), std::string::npos);
}

}  // namespace
