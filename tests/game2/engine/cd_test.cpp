// The second game's search of one archive directory: coded names from the
// fixture writer, folders of one depth told apart by their full path, packed
// entries marked, and the place after a directory for the next one.
#include "game2/engine/cd.h"

#include "common/engine/memory.h"
#include "game2/engine/cd_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/device/dma.h"
#include "platform/io/disc.h"
#include "game2/engine/cd_fixture.h"
#include "support/archive.h"
#include "support/capture.h"
#include "support/game_disc.h"

namespace {

// Each entry gives a path, a sector, a size and, for a packed one, a flag and the unpacked size.
// The two m.bin entries have the same file name at the same depth, so only a comparison of the
// whole path can tell sector 5 from sector 6.
const std::vector<zt::ArcDirEntry> ENTRIES = {
    {"sc0001.bin", 3, 10},
    {"sc0002.bin", 4, 20},
    {"map/a0/m.bin", 5, 30},
    {"map/b0/m.bin", 6, 40, true, 9000},
    {"se/SE0001.VAG", 7, 50},
};

// Owns the directory bytes that arc.directory points into, so a Slot must outlive each search made
// through its arc. The constructor takes the pointer only after dir is built, and dir must not be
// resized or reassigned afterwards.
struct Slot {
  std::string dir;
  ZglArcHeader arc{};
  explicit Slot(const std::vector<zt::ArcDirEntry> &e) : dir(zt::archive_directory(e, zt::ArcNames::coded)) {
    arc.kind = ZGL_ARC_DISC;
    arc.directory = (u8 *)dir.data();
  }
};

TEST(Game2Cd, SearchOfOneDirectory) {
  Slot s(ENTRIES);
  ASSERT_FALSE(s.dir.empty());
  // The members after name default to 0, so a miss needs only its name and found = 0.
  struct Case {
    const char *name;
    s32 found = 0, sector = 0, size = 0, unpacked = 0;
    u8 compressed = 0;
  };
  // An entry that is not packed must report its stored size as its unpacked size too. The packed
  // one keeps them apart: 40 stored, 9000 unpacked, with 0x40 in compressed.
  const Case cases[] = {
      {"sc0001.bin", 1, 3, 10, 10, 0},
      {"sc0002.bin", 1, 4, 20, 20, 0},
      {"map\\a0\\m.bin", 1, 5, 30, 30, 0},
      {"map\\b0\\m.bin", 1, 6, 40, 9000, 0x40},
      {"se\\SE0001.VAG", 1, 7, 50, 50, 0},
      {"map\\c0\\m.bin", 0},
      {"sc0002.bin2", 0},  // one longer than the name there
      {"sc000.bin", 0},
      {"map/a0/m.bin", 0},  // the lookup turns slashes, this search does not
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The same header serves every case, so the fields are first set to -7, which no entry holds.
    // A hit that wrote nothing would then show, and so would a miss that wrote a sector.
    s.arc.sector = s.arc.size = s.arc.unpackedSize = -7;
    ASSERT_EQ(zglCdGetFilePosSub(&s.arc, c.name), c.found);
    if (!c.found) {
      EXPECT_EQ(s.arc.sector, -7);
      continue;
    }
    EXPECT_EQ(s.arc.sector, c.sector);
    EXPECT_EQ(s.arc.size, c.size);
    EXPECT_EQ(s.arc.unpackedSize, c.unpacked);
    EXPECT_EQ(s.arc.compressed, c.compressed);
  }
}

TEST(Game2Cd, CodeByteBuildsTheNextName) {
  // By hand: the whole first name, then 0x41 '2' over its last five bytes.
  std::string dir(1, '\1');
  // The length 12 is passed because the literal holds zero bytes of its own: one before the name,
  // ten characters, one after.
  dir += zt::arc_file_entry(std::string("\0sc0001.bin\0", 12), 1, 11);
  // The literal is split so that the hex escape stops at 41; joined, the 2 would be read as
  // another hex digit. Applied to "sc0001.bin", the entry puts '2' at the fifth place from the end
  // and keeps ".bin", which gives "sc0002.bin".
  dir += zt::arc_file_entry("\x41" "2", 2, 22);
  dir += '\0';
  // Pads the directory to 2048 bytes, the one sector that its first byte counts.
  dir.resize(2048, '\0');
  ZglArcHeader arc{};
  arc.directory = (u8 *)dir.data();
  ASSERT_EQ(zglCdGetFilePosSub(&arc, "sc0002.bin"), 1);
  EXPECT_EQ(arc.sector, 2);
  EXPECT_EQ(arc.size, 22);
  char path[256] = "se\\sc0001.bin";
  const u8 next[] = {0x41, '2'};
  // The name starts after "se\", so the folder part stays as it was. The result points at the
  // terminating zero: three characters of folder and ten of name make path + 13.
  EXPECT_EQ(zglCdArcNameExpand(path + 3, sizeof path - 3, next, sizeof next), path + 13);
  EXPECT_STREQ(path, "se\\sc0002.bin");
  const u8 before_start[] = {0xF1, 'x'};
  // 0xF1 reaches back farther than the ten characters of the name, so the expansion must return
  // null instead of writing ahead of its start.
  EXPECT_EQ(zglCdArcNameExpand(path + 3, sizeof path - 3, before_start, sizeof before_start), nullptr);
}

// The two zero bytes are a sector count of 0 and the end mark at once. A header with no directory
// at all must likewise find nothing.
TEST(Game2Cd, EmptyDirectoryFindsNothing) {
  u8 empty[2] = {0, 0};
  ZglArcHeader arc{};
  arc.directory = empty;
  EXPECT_EQ(zglCdGetFilePosSub(&arc, "sc0001.bin"), 0);
  arc.directory = nullptr;
  EXPECT_EQ(zglCdGetFilePosSub(&arc, "sc0001.bin"), 0);
}

TEST(Game2Cd, NextDirectoryGoesOnTheNext64ByteBoundary) {
  for (size_t names : {1, 3, 7}) {
    std::string entries;
    for (size_t i = 0; i < names; ++i)
      entries += zt::arc_file_entry(std::string(1, '\0') + "n" + std::to_string(i) + std::string(1, '\0'), 1, 0);
    // Counts the leading sector count, the entries and the end mark, so end is the first offset
    // the next directory may use.
    const size_t end = 1 + entries.size() + 1;  // past the end mark
    alignas(64) u8 room[2048 + 128];
    // The 0xEE fill makes the two zeros checked at next meaningful: they can only be there if the
    // call wrote them.
    memset(room, 0xEE, sizeof room);
    room[0] = 1;
    memcpy(room + 1, entries.data(), entries.size());
    room[1 + entries.size()] = 0;
    u8 *next = zglCdArcInitSub2(room);
    SCOPED_TRACE(names);
    EXPECT_EQ((uintptr_t)next % 64, 0u);
    // Together with the alignment check, these two bounds leave one possible address: the first
    // multiple of 64 at or after end, which is end itself if already aligned.
    EXPECT_GE(next, room + end);
    EXPECT_LT(next, room + end + 64);
    // A zero count and a zero end mark form an empty directory, so a search there finds nothing
    // until a real one is loaded over it.
    EXPECT_EQ(next[0], 0);
    EXPECT_EQ(next[1], 0);
  }
}

}  // namespace

namespace {

using zt_cd2::Game2CdDisc;
using zt_cd2::look;

TEST_F(Game2CdDisc, DirectoriesLoadIntoTheirSlots) {
  // The offsets are fixed, not packed by content: slot 1 starts 53 sectors in (0x1A800 / 2048) and
  // the area ends after 56.
  EXPECT_EQ(end, room.data() + 0x1C000);
  EXPECT_EQ(ArcHeader[0].kind, ZGL_ARC_DISC);
  EXPECT_EQ(ArcHeader[0].directory, room.data());
  EXPECT_EQ(ArcHeader[1].kind, ZGL_ARC_DISC);
  EXPECT_EQ(ArcHeader[1].directory, room.data() + 0x1A800);
  EXPECT_EQ(ArcHeader[2].kind, ZGL_ARC_EMPTY);
}

TEST_F(Game2CdDisc, LookupOfEachKindOfName) {
  // The expected values come from building the same archives again, so a change to the fixture's
  // contents moves both sides together.
  const auto archives = zt::game2_archives(1);
  const zt::Archive a0 = zt::archive(archives[0].second, zt::ArcNames::coded);
  const zt::Archive a1 = zt::archive(archives[1].second, zt::ArcNames::coded);
  struct Case {
    const char *path;
    const zt::Archive *arc;
    const char *entry;
  };
  const Case cases[] = {
      {"SYSTEM.DAT", &a0, "SYSTEM.DAT"},
      {"data\\FOLDER/SUB/NAME2.EXT", &a0, "FOLDER/SUB/NAME2.EXT"},  // prefix and slashes
      {"FOLDER\\SUB\\NAME3.EXT", &a0, "FOLDER/SUB/NAME3.EXT"},
      {"FOLDER\\PACKED.BIN", &a0, "FOLDER/PACKED.BIN"},
      {"BGM\\B\\TWO.ADX", &a1, "BGM/B/TWO.ADX"},                    // same depth as BGM\A
      {"SE/C/D/SE0010.VAG", &a1, "SE/C/D/SE0010.VAG"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const zt::ArcDirEntry *e = nullptr;
    for (const auto &x : c.arc->entries)
      if (x.path == c.entry) e = &x;
    // Catches a case whose entry name is not in the archive before e is read.
    ASSERT_NE(e, nullptr);
    ZglCdFilePos pos{};
    ASSERT_EQ(look(&pos, c.path), &pos);
    EXPECT_EQ(pos.kind, ZGL_ARC_DISC);
    // Directory sectors count from the start of their archive; the disc sector is the archive's
    // base plus the entry's own.
    const u32 arc_sector = c.arc == &a0 ? (u32)ArcHeader[0].baseSector : (u32)ArcHeader[1].baseSector;
    EXPECT_EQ(pos.file.lsn, arc_sector + e->sector);
    EXPECT_EQ(pos.file.size, e->size);
    EXPECT_EQ(pos.compressed, e->packed ? 0x40 : 0);
    EXPECT_EQ(pos.unpackedSize, (s32)(e->packed ? e->unpacked_size : e->size));
  }
  // A plain file of the disc's file system.
  ZglCdFilePos iso{};
  ASSERT_EQ(look(&iso, "SYSTEM.CNF"), &iso);
  // A file outside the archives is marked 1, distinct from the 0 and 0x40 of archive entries.
  EXPECT_EQ(iso.compressed, 1);
  EXPECT_EQ(iso.unpackedSize, (s32)iso.file.size);
  EXPECT_GT(iso.file.size, 0u);
  for (const char *miss : {"NOWHERE.BIN", "FOLDER\\SUB\\NAME4.EXT", "BGM\\C\\TWO.ADX", "system.dat"}) {
    SCOPED_TRACE(miss);
    ZglCdFilePos pos{};
    EXPECT_EQ(look(&pos, miss), nullptr);
    // The size call is given a writable copy, not the string literal.
    char name[64];
    snprintf(name, sizeof name, "%s", miss);
    EXPECT_EQ(zglCdGetFileSize(name), -1);
  }
  char packed[] = "FOLDER/PACKED.BIN";
  // For a packed file the size reported is the unpacked one.
  EXPECT_EQ(zglCdGetFileSize(packed), 5000);
}

TEST_F(Game2CdDisc, NameInTwoSlotsComesFromTheFirst) {
  // Slot 1 made to hold slot 0's directory: the hit still names slot 0.
  ArcHeader[1].directory = ArcHeader[0].directory;
  // With the base moved by 1000, a hit taken from slot 1 would give a sector 1000 higher, so the
  // two lookups below would disagree.
  ArcHeader[1].baseSector = ArcHeader[0].baseSector + 1000;
  ZglCdFilePos pos{};
  ASSERT_EQ(look(&pos, "SYSTEM.DAT"), &pos);
  ZglCdFilePos again{};
  ArcHeader[1].kind = ZGL_ARC_EMPTY;
  ASSERT_EQ(look(&again, "SYSTEM.DAT"), &again);
  EXPECT_EQ(pos.file.lsn, again.file.lsn);
}

TEST_F(Game2CdDisc, HostPathsStayInTheHostFolder) {
  zt::StderrCapture cap;
  // The paths try a parent folder, an absolute path, both again behind host0:, a climb that goes
  // down one and up two, and a drive letter.
  for (const char *p : {"\\../etc/passwd", "\\host0:../x", "\\/etc/passwd", "\\host0:/etc/passwd", "\\a\\..\\..\\b",
                        "\\c:x"}) {
    SCOPED_TRACE(p);
    ZglCdFilePos pos{};
    EXPECT_EQ(look(&pos, p), nullptr);
  }
  // A file that is merely missing also gives null, so the message is counted: one refusal for each
  // of the six paths.
  EXPECT_EQ(zt::times_said(cap.take(), "leaves the host folder: refused"), 6u);
}

TEST_F(Game2CdDisc, MissingSecondArchiveIsSaidAndLeftOut) {
  auto d = zt::game2_disc(1);
  d.archives.pop_back();
  const std::string image = zt::game_disc_image(d);
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  zt::StderrCapture cap;
  // The end stays at 0x1C000 even with the second archive gone, because the one-layer layout does
  // not depend on what was loaded.
  EXPECT_EQ(zgl_cd_arc_load(room.data(), false), room.data() + 0x1C000);
  const std::string log = cap.take();
  EXPECT_NE(log.find("zgl: the disc has no zorvanel.10"), std::string::npos) << log;
  EXPECT_EQ(ArcHeader[1].kind, ZGL_ARC_EMPTY);
  ZglCdFilePos pos{};
  EXPECT_EQ(look(&pos, "SYSTEM.DAT"), &pos);
}

// Start-up loads the directories at WorkEnd and moves it past them: on one
// layer slot 1 lies 0x1A800 in and WorkEnd moves 0x1C000; on two layers the
// directories follow one another on 64-byte boundaries, "ZORVANEL.20" from
// the second layer, and WorkEnd moves past the third, rounded to a sector.
TEST_F(Game2CdDisc, StartUpLoadsTheDirectoriesAtWorkEndOnEitherLayout) {
  constexpr ps2addr START = 0x00B00000;
  const zt::DualLayerImage dual = zt::game_disc_dual_image(zt::game2_dual_disc(1));
  ASSERT_FALSE(dual.path.empty());
  struct Case {
    const char *what;
    std::string image;
    bool two_layers;
  };
  const Case cases[] = {{"one layer", image_path(), false}, {"two layers", dual.path, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    setenv("ZORV_ISO", c.image.c_str(), 1);
    pc_iso_reset();
    // Must be set before zglCdInitial, which loads the directories at this address and then moves
    // it.
    WorkEnd = START;
    zt::StderrCapture cap;
    const s32 r = zglCdInitial();
    const std::string log = cap.take();
    u8 *const at = (u8 *)(uintptr_t)START;
    EXPECT_EQ(zglCdDualLayer(), c.two_layers ? 1 : 0);
    ASSERT_EQ(ArcHeader[0].directory, at);
    // The directory's size follows the demo disc's contents; where it is
    // loaded does not.
    const std::string first = "zgl: zorvanel.00: its directory of " + std::to_string((unsigned)at[0]) +
                              " sectors is loaded at 0xb00000\n";
    EXPECT_NE(log.find(first), std::string::npos) << log;
    char end_line[80];
    if (!c.two_layers) {
      EXPECT_EQ(ArcHeader[1].directory, at + 0x1A800);
      EXPECT_EQ(ArcHeader[2].kind, ZGL_ARC_EMPTY);
      EXPECT_EQ(WorkEnd, START + 0x1C000);
      // The result is the sector count of the last directory loaded, plus one: slot 1 here, slot 2
      // on two layers.
      EXPECT_EQ(r, ArcHeader[1].directory[0] + 1);
    } else {
      ASSERT_EQ(ArcHeader[2].kind, ZGL_ARC_DISC);
      EXPECT_GT(ArcHeader[1].directory, at);
      EXPECT_EQ((uintptr_t)ArcHeader[1].directory % 64, 0u);
      EXPECT_GT(ArcHeader[2].directory, ArcHeader[1].directory);
      EXPECT_EQ((uintptr_t)ArcHeader[2].directory % 64, 0u);
      EXPECT_GT(WorkEnd, (ps2addr)(uintptr_t)ArcHeader[2].directory);
      EXPECT_EQ((WorkEnd - START) % 2048, 0u);
      // WorkEnd has moved by a whole number of sectors, more than none and fewer than three, so
      // the packed directories take one or two sectors against the fixed layout's 56.
      EXPECT_LT(WorkEnd - START, 3u * 2048);
      EXPECT_EQ(r, ArcHeader[2].directory[0] + 1);
      char twenty[] = "LAYER1/TWENTY.BIN";
      // The read returns whole sectors, 4096 bytes, of which the first 3000 are compared with the
      // pattern.
      EXPECT_EQ(zglCdReadFile(twenty, (void *)0x00200000, 0, nullptr), 4096);
      EXPECT_EQ(std::string((const char *)0x00200000, 3000), zt::pattern(3000, 220));
    }
    snprintf(end_line, sizeof end_line, "zgl: the archive directories end at WorkEnd %#x\n", WorkEnd);
    EXPECT_NE(log.find(end_line), std::string::npos) << log;
    WorkEnd = 0;
  }
}

}  // namespace
