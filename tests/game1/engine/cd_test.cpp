// The archive layer on synthetic discs: the lookup table, the directory
// walk and its refusals, directory placement on one and two layers, the
// disc check, host files, overlay paths, the file selector.
#include "game1/engine/cd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>

#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "platform/io/cdvd.h"
#include "platform/io/fileio.h"
#include "support/archive.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

using namespace zt_cd;

// An archive file from a hand-made directory (entries without the count
// byte and the ending 0) and `data_sectors` sectors of data after it.
std::string raw_archive(const std::string &entries, u32 dir_sectors = 1, u32 data_sectors = 2) {
  // The first byte is the directory's length in sectors. The resize pads a short directory with
  // zeros to whole sectors and also cuts a long one: entries of more than 2,047 bytes lose their
  // tail and the ending 0, which the broken-directory test relies on.
  std::string a(1, (char)dir_sectors);
  a += entries;
  a += '\0';
  a.resize((size_t)dir_sectors * 2048, '\0');
  return a + zt::pattern(data_sectors * 2048, 40);
}

// Takes the name in full disc form, upper case with ";1", and gives the first sector of that file
// on the layer. A failed search marks the test as failed without stopping it.
u32 iso_sector(const char *path, int layer = 0) {
  cdvd_file f{};
  EXPECT_EQ(sceCdLayerSearchFile(&f, path, layer), 1) << path;
  return f.lsn;
}

// The fixture sets nothing up. A test that needs a disc boots its own image, since WorkEnd and
// ArcHeader depend on which archives that disc carries.
class CdArchives : public ::testing::Test {
 protected:
};

TEST_F(CdArchives, LookupFindsArchiveEntriesByExactNameAndPlainFilesOnTheDisc) {
  boot_cd(main_image());
  // The archives are built a second time from the same file lists, so the expected sectors and
  // sizes come from the builder's own directory instead of constants.
  const zt::Archive a00 = zt::archive(main_disc().archives[0].second);
  const zt::Archive a10 = zt::archive(main_disc().archives[1].second);
  // Returns a copy, so it does not depend on the archive's lifetime. An unknown path fails the
  // test and yields an empty entry.
  auto entry = [](const zt::Archive &a, const std::string &path) {
    for (const auto &e : a.entries)
      if (e.path == path) return e;
    ADD_FAILURE() << path;
    return zt::ArcDirEntry{};
  };
  // Entry sectors count from the start of their archive file, so a position on the disc is the
  // archive's own first sector plus the entry's.
  const u32 first00 = iso_sector("\\ZORVANEL.00;1"), first10 = iso_sector("\\ZORVANEL.10;1");
  const zt::ArcDirEntry font = entry(a00, "font0.tex"), swd = entry(a00, "sound/sed/REGIST.SWD"),
                        x = entry(a00, "a/b/x.bin"), t = entry(a10, "ten.bin");
  // `rewritten` is what the lookup leaves in the caller's buffer, slashes turned to backslashes in
  // place. The fields after `found` matter only when it is true.
  struct Case {
    const char *name, *rewritten;
    bool found;
    u32 sector, size;
    u8 packed;
    u32 unpacked;
  };
  // A file found on the disc outside the archives reports packed 1 with unpacked equal to its size
  // (3000, 1, 3000). Among the archive entries, REGIST.SWD is the packed one: its stored size
  // differs from the 30001 bytes it unpacks to.
  const Case cases[] = {
      {"data/font0.tex", "data\\font0.tex", true, first00 + font.sector, 5000, 0, 5000},
      {"data\\font0.tex", "data\\font0.tex", true, first00 + font.sector, 5000, 0, 5000},
      // Names are compared as they are: this one is the disc's own file.
      {"DATA\\FONT0.TEX", "DATA\\FONT0.TEX", true, iso_sector("\\DATA\\FONT0.TEX;1"), 3000, 1, 3000},
      {"data/plain.bin", "data\\plain.bin", true, iso_sector("\\DATA\\PLAIN.BIN;1"), 2500, 1, 2500},
      {"data/sound/sed/REGIST.SWD", "data\\sound\\sed\\REGIST.SWD", true, first00 + swd.sector, swd.size, 1, 30001},
      {"data\\a\\b\\x.bin", "data\\a\\b\\x.bin", true, first00 + x.sector, 100, 0, 100},
      {"data\\ten.bin", "data\\ten.bin", true, first10 + t.sector, 700, 0, 700},
      // One second archive is loaded on a single-layer disc: the first there.
      {"data\\thirty.bin", "data\\thirty.bin", false, 0, 0, 0, 0},
      {"data\\missing.bin", "data\\missing.bin", false, 0, 0, 0, 0},
      {"data\\a\\x.bin", "data\\a\\x.bin", false, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Name n(c.name);
    sCdFilePos pos;
    // Filled with a pattern so that a field the lookup forgets to write cannot match by chance.
    memset(&pos, 0xAA, sizeof pos);
    clear_events();
    sCdFilePos *got = zglCdGetFilePos(&pos, n, record<0>);
    // Checked before the found test because a name that is not found is rewritten too.
    EXPECT_STREQ(n.text, c.rewritten);
    ASSERT_EQ(got != nullptr, c.found);
    if (!c.found) continue;
    EXPECT_EQ(pos.kind, ZGL_CD_DISC);
    EXPECT_EQ(pos.sector, c.sector);
    EXPECT_EQ(pos.size, c.size);
    EXPECT_EQ(pos.packed, c.packed);
    EXPECT_EQ(pos.unpacked, c.unpacked);
    // One lookup makes exactly one callback, and its argument is the address of the name text.
    // `clear_events` before the call keeps earlier rows out of the count.
    ASSERT_EQ(events<0>().size(), 1u);
    EXPECT_EQ(events<0>()[0], std::make_pair((s32)ZGL_CD_EV_LOOKUP, (s32)(uintptr_t)n.text));
  }
  Name f("data/font0.tex"), m("data/missing.bin");
  EXPECT_EQ(zglCdGetFileSize(f), 5000);
  EXPECT_EQ(zglCdGetFileSize(m), -1);
}

TEST_F(CdArchives, AFolderGoingUpTwoLevelsAtDepthTwoLiesUnderTheRoot) {
  using zt::arc_file_entry;
  using zt::arc_folder_entry;
  // The number in a folder entry is how many levels to go up before entering it. After a/b, folder
  // c goes up 2 and lands under the root, so y is c/y. A file entry does not change the folder, so
  // z is c/z.
  const std::string entries = arc_folder_entry("a", 0) + arc_folder_entry("b", 0) + arc_file_entry("x", 1, 10) +
                              arc_folder_entry("c", 2) + arc_file_entry("y", 2, 20) + arc_file_entry("z", 1, 30);
  boot_cd(raw_archive_image(raw_archive(entries)));
  struct Case {
    const char *name;
    bool found;
    u32 size;
  };
  static const Case cases[] = {
      {"data\\a\\b\\x", true, 10},  {"data\\c\\y", true, 20},    {"data\\c\\z", true, 30},
      {"data\\a\\c\\y", false, 0}, {"data\\a\\b\\c\\y", false, 0}, {"data\\y", false, 0},
  };
  for (const Case &c : cases) {
    Name n(c.name);
    sCdFilePos pos;
    EXPECT_EQ(zglCdGetFilePos(&pos, n, zglCdDummyCallback) != nullptr, c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(pos.size, c.size) << c.name;
    }
  }
}

TEST_F(CdArchives, BrokenDirectoriesStopTheWalkWithALogLine) {
  using zt::arc_file_entry;
  using zt::arc_folder_entry;
  // A good entry placed ahead of each fault, to show that what was read before the walk stopped
  // remains usable.
  const std::string before = arc_file_entry("ok", 1, 11);
  std::string deep, long_path;
  // Sixteen folders that each go up 0 levels nest to depth 16, one more than the 15 allowed.
  for (int i = 0; i < 16; ++i) deep += arc_folder_entry("d" + std::to_string(i), 0);
  // Each name takes 62 bytes with its slash. Four of them make 248, so the fifth passes 255 while
  // the depth of five stays well within its own limit.
  for (int i = 0; i < 5; ++i) long_path += arc_folder_entry(std::string(61, (char)('p' + i)), 0);
  // Entries up to the end of the one sector, with no ending 0 byte.
  std::string full;
  while (full.size() < 2100) full += arc_file_entry("f" + std::to_string(full.size()), 1, 1);
  struct Case {
    const char *what;
    std::string entries;
    const char *log;
  };
  // Most rows put "after" behind the fault, where the stopped walk must not reach it. In the
  // one-byte row, 0x81 is the folder bit 0x80 with a length of 1, too short to hold the entry's
  // own head.
  const Case cases[] = {
      {"sixteen folders deep", deep + arc_file_entry("after", 1, 22), "nests folders deeper than 15"},
      {"up past the root", arc_folder_entry("u", 1) + arc_file_entry("after", 1, 22), "goes up past its root"},
      {"a path over 255 bytes", long_path + arc_file_entry("after", 1, 22), "names a path longer than 255 bytes"},
      {"entries past its sector", full, "runs past its sectors"},
      {"a folder entry of one byte", std::string(1, (char)0x81) + arc_file_entry("after", 1, 22),
       "has a folder entry shorter than its head"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Only the directory sector of the built archive is kept, and two sectors of other pattern
    // data follow it. For the overfull row that sector is entries to its last byte, so only the
    // sector limit can end the walk there.
    std::string image = raw_archive_image(raw_archive(before + c.entries).substr(0, 2048) + zt::pattern(4096, 3));
    // The capture has to start before the boot, as the directories are walked and the complaint is
    // logged while the disc is being set up.
    zt::StderrCapture cap;
    boot_cd(image);
    std::string err = cap.take();
    EXPECT_NE(err.find(std::string("zgl: the directory of zorvanel.00 ") + c.log), std::string::npos) << err;
    Name ok("data\\ok"), after("data\\after");
    sCdFilePos pos;
    EXPECT_NE(zglCdGetFilePos(&pos, ok, zglCdDummyCallback), nullptr) << "entries before the fault stay";
    EXPECT_EQ(zglCdGetFilePos(&pos, after, zglCdDummyCallback), nullptr);
    // Each row boots a different image, so the layer is shut down before the next one.
    leave_cd();
  }
}

TEST_F(CdArchives, SingleLayerDirectoriesLieAtFixedPlacesBelowTheWorkMemory) {
  const u32 load = ZGL_WORK_START;
  // Second archives in order of preference; the first that loads is record 1.
  std::vector<zt::ArcFile> many;
  for (int i = 0; i < 600; ++i) many.push_back({"many/file" + std::to_string(1000 + i) + "-with-a-longer-name.bin", "x"});
  // Record 1 has room for four sectors, (192512 - 184320) / 2048 = 4, so this directory must be
  // larger than that for the refusal row to test anything.
  ASSERT_GT(zt::archive(many).dir_sectors, 4u);
  struct Case {
    const char *what;
    std::vector<std::string> seconds;  // archive names besides ZORVANEL.00
    const char *record1;               // the file of record 1, or null
    bool refused_log;
  };
  // 10 wins over 30 and 20 wins over 30. When 10 is refused for its size, the search goes on to 30
  // instead of leaving record 1 empty.
  const Case cases[] = {
      {"ten", {"ZORVANEL.10", "ZORVANEL.30"}, "data\\in10.bin", false},
      {"twenty", {"ZORVANEL.20", "ZORVANEL.30"}, "data\\in20.bin", false},
      {"ten too big", {"ZORVANEL.10-big", "ZORVANEL.30"}, "data\\in30.bin", true},
      {"none", {}, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zt::GameDisc d;
    d.archives = {{"ZORVANEL.00", {{"in00.bin", "zero"}}}};
    for (const std::string &n : c.seconds) {
      // The "-big" suffix exists only in this table; on the disc the archive is plain ZORVANEL.10.
      // The others hold one file named after their number, "ZORVANEL.30" giving in30.bin, whose
      // content is the archive's name.
      if (n == "ZORVANEL.10-big")
        d.archives.push_back({"ZORVANEL.10", many});
      else
        d.archives.push_back({n, {{"in" + n.substr(9, 2) + ".bin", n}}});
    }
    zt::StderrCapture cap;
    boot_cd(zt::game_disc_image(d));
    std::string err = cap.take();
    // Compares both ways: the refusal must be logged in the one row that expects it and absent
    // from the others.
    EXPECT_EQ(err.find("zgl: the directory of zorvanel.10 takes") != std::string::npos, c.refused_log) << err;
    EXPECT_EQ(ArcHeader[0].kind, ZGL_CD_DISC);
    EXPECT_EQ(ArcHeader[0].dir, at(load));
    // Record 1 starts 184320 bytes in, which is 90 sectors kept for record 0 however small its
    // directory is.
    EXPECT_EQ(ArcHeader[1].dir, c.record1 ? at(load + 184320) : nullptr);
    EXPECT_EQ(ArcHeader[1].kind, c.record1 ? ZGL_CD_DISC : ZGL_CD_ABSENT);
    EXPECT_EQ(ArcHeader[2].kind, ZGL_CD_ABSENT);
    EXPECT_EQ(ArcHeader[3].kind, ZGL_CD_ABSENT);
    // The work memory moves up by the same 94 sectors in every row, even when no second archive
    // was loaded.
    EXPECT_EQ(WorkEnd, load + 192512);
    if (!c.record1) {
      EXPECT_EQ(get(load + 184320, 2), std::string(2, '\0')) << "an empty directory there";
    }
    Name in00("data\\in00.bin");
    EXPECT_EQ(zglCdGetFileSize(in00), 4);
    if (c.record1) {
      Name r1(c.record1);
      // The file holds its archive's name, "ZORVANEL.10" for example, which is 11 characters.
      EXPECT_EQ(zglCdGetFileSize(r1), 11);
    }
    leave_cd();
  }
}

TEST_F(CdArchives, WithoutZorvanel00EveryNameGoesToTheDiscAndWorkEndStays) {
  zt::GameDisc d;
  d.extra = {{"DATA/FONT0.TEX", font_iso(), ""}};
  boot_cd(zt::game_disc_image(d));
  EXPECT_EQ(WorkEnd, ZGL_WORK_START);
  for (const sArcRecord &r : ArcHeader) EXPECT_EQ(r.kind, ZGL_CD_ABSENT);
  // The lower-case name reaches the upper-case disc file and gives 3000 bytes. With the archives
  // of the main image loaded, the same name gives the 5000-byte archive entry.
  Name n("data/font0.tex");
  EXPECT_EQ(zglCdGetFileSize(n), 3000);
  EXPECT_EQ(zglCdArcCheck(), 0);
}

TEST_F(CdArchives, DualLayerDirectoriesFollowOneAnotherAndTheThirdComesFromLayerOne) {
  zt::GameDisc d;
  std::vector<zt::ArcFile> files00;
  // Enough entries to push the directory past one sector, which is confirmed below before the
  // placement is trusted.
  for (int i = 0; i < 300; ++i) files00.push_back({"z/f" + std::to_string(i) + ".bin", zt::pattern(10, i)});
  d.archives = {{"ZORVANEL.00", files00}, {"ZORVANEL.10", {{"ten.bin", ten()}}}};
  d.layer1_archives = {{"ZORVANEL.20", {{"twenty.bin", zt::pattern(4000, 20)}, {"t2.bin", "t2"}}}};
  zt::DualLayerImage image = zt::game_disc_dual_image(d);
  boot_cd(image.path);
  ASSERT_EQ(LW.dual, 1);
  // Each directory starts at the 64-byte boundary after the last one's ending 0 byte.
  auto extent = [](const u8 *dir) {
    // Starts after the sector count byte. A folder entry's low six bits are its whole length; a
    // file entry is those bits plus 7, and 3 more when 0x40 is set. The result counts the ending 0
    // as well.
    size_t n = 1;
    while (dir[n]) n += (dir[n] & 0x80) ? (dir[n] & 0x3F) : (dir[n] & 0x3F) + 7 + ((dir[n] & 0x40) ? 3 : 0);
    return (u32)(n + 1);
  };
  // Rounds up to a multiple of 64 and leaves an aligned address alone: 0x1001 becomes 0x1040,
  // 0x1040 stays.
  auto round64 = [](uintptr_t a) { return (u8 *)((a + 63) & ~(uintptr_t)63); };
  EXPECT_EQ(ArcHeader[0].dir, at(ZGL_WORK_START));
  EXPECT_GT(extent(ArcHeader[0].dir), 2048u) << "the first directory spans sectors";
  EXPECT_EQ(ArcHeader[1].dir, round64((uintptr_t)ArcHeader[0].dir + extent(ArcHeader[0].dir)));
  EXPECT_EQ(ArcHeader[2].dir, round64((uintptr_t)ArcHeader[1].dir + extent(ArcHeader[1].dir)));
  EXPECT_EQ(ArcHeader[3].kind, ZGL_CD_ABSENT);
  // The last directory is counted in whole sectors from its own start, unlike the earlier ones,
  // which are packed by their real length.
  EXPECT_EQ(WorkEnd, (u32)(uintptr_t)ArcHeader[2].dir + round2048(extent(ArcHeader[2].dir)));
  EXPECT_EQ(LW.layer, 0) << "searches go back to layer 0";
  // The second layer's entry is read from the second layer.
  Name n("data/twenty.bin"), f("data/z/f299.bin");
  // The count returned is in whole sectors, so 4000 bytes give 4096, and the 10-byte file below
  // gives 2048. Only the real length is compared with the data.
  EXPECT_EQ(zglCdReadFile(n, at(DEST), 0, zglCdDummyCallback), 4096);
  EXPECT_TRUE(get(DEST, 4000) == zt::pattern(4000, 20));
  // The last of the 300 entries lies beyond the directory's first sector, so finding it shows the
  // later sectors were loaded too.
  EXPECT_EQ(zglCdReadFile(f, at(DEST), 0, zglCdDummyCallback), 2048);
  EXPECT_TRUE(get(DEST, 10) == zt::pattern(10, 299));
  // On two layers the result is a fixed 0x7F and not one bit per archive: this disc has no
  // zorvanel.30.
  EXPECT_EQ(zglCdDiskCheck(), 0x7F);

  // Reloaded where they were; the work memory does not move.
  const u32 work = WorkEnd;
  // Stands for memory taken after the boot. A reload that placed directories at the current
  // WorkEnd would put them here and move it again.
  WorkEnd = work + 0x10000;
  EXPECT_EQ(zglCdArcCheck(), 1);
  EXPECT_EQ(WorkEnd, work + 0x10000);
  EXPECT_EQ(ArcHeader[0].dir, at(ZGL_WORK_START));
  Name t2("data\\t2.bin");
  EXPECT_EQ(zglCdGetFileSize(t2), 2);
}

TEST_F(CdArchives, DirectoriesThatWouldReachTheFramePacketsAreRefused) {
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00", {{"in00.bin", "zero"}}}, {"ZORVANEL.10", {{"ten.bin", ten()}}}};
  d.layer1_archives = {{"ZORVANEL.20", {{"twenty.bin", "twenty"}}}};
  zt::DualLayerImage dual = zt::game_disc_dual_image(d);
  // The disc is chosen by hand instead of through boot_cd, because WorkEnd must be set between
  // that choice and zglCdInitial.
  ASSERT_TRUE(zt::console_windows());
  setenv("ZORV_ISO", dual.path.c_str(), 1);
  pc_iso_reset();
  // This leaves 2112 bytes. Each small directory takes one sector to load but advances the next
  // start by only 64: the second has 2048 bytes left, just enough, and the third 1984.
  WorkEnd = 0xC00000 - 2048 - 64;  // room for the first two directories, not the third
  // A known fill on the packets' side of the limit, so that even one byte written across it shows.
  memset(at(0xC00000), 0x5C, 4096);
  zt::StderrCapture cap;
  zglCdInitial();
  std::string err = cap.take();
  EXPECT_NE(err.find("zgl: no room for the directory of zorvanel.20"), std::string::npos) << err;
  EXPECT_EQ(ArcHeader[0].kind, ZGL_CD_DISC);
  EXPECT_EQ(ArcHeader[1].kind, ZGL_CD_DISC);
  EXPECT_EQ(ArcHeader[2].kind, ZGL_CD_ABSENT);
  EXPECT_LE(WorkEnd, 0xC00000u);
  EXPECT_EQ(get(0xC00000, 4096), std::string(4096, '\x5C')) << "the packets were written";

  // A single-layer disc needs 94 sectors below the packets.
  setenv("ZORV_ISO", main_image().c_str(), 1);
  pc_iso_reset();
  // One sector short of the 90 + 4 that the fixed layout takes.
  WorkEnd = 0xC00000 - 93 * 2048;
  cap.take();
  zt::StderrCapture cap2;
  zglCdInitial();
  EXPECT_NE(cap2.take().find("no room for the archive directories"), std::string::npos);
  EXPECT_EQ(WorkEnd, 0xC00000u - 93 * 2048);
  // Record 0 was loaded by the run before, so this also shows that a refused load leaves no old
  // record behind.
  EXPECT_EQ(ArcHeader[0].kind, ZGL_CD_ABSENT);
}

TEST_F(CdArchives, SystemCnfIsKept) {
  boot_cd(main_image());
  const std::string cnf = zt::system_cnf(zt::GameDisc{}.boot_file);
  // Keeps `80 - cnf.size()` from wrapping round and guarantees at least one zero byte after the
  // text.
  ASSERT_LT(cnf.size(), 80u);
  EXPECT_EQ(std::string(system_cnf, cnf.size()), cnf);
  EXPECT_EQ(std::string(system_cnf + cnf.size(), 80 - cnf.size()), std::string(80 - cnf.size(), '\0'));
}

TEST_F(CdArchives, DiskCheckSearchesOnceUntilTheTrayOpens) {
  boot_cd(main_image());
  zt::StderrCapture cap;
  // Each second archive has a bit: 1 for 10 and 4 for 30. The missing 20 leaves its bit clear and
  // its search logs a line.
  EXPECT_EQ(zglCdDiskCheck(), 1 | 4) << "zorvanel.10 and zorvanel.30";
  std::string first = cap.take();
  EXPECT_NE(first.find("sceCdLayerSearchFile(\\ZORVANEL.20;1, layer 0): not found"), std::string::npos) << first;
  zt::StderrCapture cap2;
  EXPECT_EQ(zglCdDiskCheck(), 1 | 4);
  // Silence proves the result was kept, because another search would log the missing zorvanel.20
  // again.
  EXPECT_EQ(cap2.take(), "") << "no second search";
}

TEST_F(CdArchives, OverlayTwoIsLoadedFromTheStart) {
  boot_cd(main_image());
  zt::StderrCapture cap;
  // Overlay 2 counts as present after the boot, so the first request already returns its number
  // and logs no load.
  EXPECT_EQ(zglCdLoadOverlay(2), 2);
  EXPECT_EQ(cap.take(), "");
  zt::StderrCapture cap2;
  // The call that starts a load returns 0; the next one returns the overlay's number. Callers
  // therefore ask again until they get it.
  EXPECT_EQ(zglCdLoadOverlay(3), 0);
  EXPECT_EQ(zglCdLoadOverlay(3), 3);
  EXPECT_EQ(zglCdLoadOverlay(100), -1);
  std::string err = cap2.take();
  // First and last match being equal means at most one load line. Both are npos when there is
  // none, which is why the next check asks for the line itself.
  EXPECT_EQ(err.find("overlay OV03"), err.rfind("overlay OV03")) << "loaded once: " << err;
  EXPECT_NE(err.find("[pc] overlay OV03\n"), std::string::npos) << err;
  // Initialising again puts overlay 2 back in place although 3 was loaded last.
  zglCdInitial();
  zt::StderrCapture cap3;
  EXPECT_EQ(zglCdLoadOverlay(2), 2);
  EXPECT_EQ(cap3.take().find("overlay OV02"), std::string::npos);
}

TEST_F(CdArchives, HostAndLooseDiscFilesOpenThroughTheFileCalls) {
  boot_cd(main_image());
  zt::TempDir dir;
  const std::string plain = zt::pattern(5000, 50), packed_data = packable(9000, 51);
  ASSERT_TRUE(zt::write_file(dir / "host/plain.bin", plain));
  ASSERT_TRUE(zt::write_file(dir / "host/packed.arx", zt::arx_encode(packed_data)));
  ASSERT_TRUE(zt::write_file(dir / "extracted/DATA/LOOSE.BIN", "loose"));
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The host0: names below are relative, so they resolve against the current directory. It is
  // restored at the end because the whole process shares it.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  setenv("ZORV_GAME_DIR", (dir / "extracted").c_str(), 1);
  struct Case {
    const char *name;
    u32 size, unpacked;
    u8 packed;
    std::string data;
  };
  // For the packed file, `size` is the encoded length on the host and `unpacked` the 9000 bytes a
  // read delivers. The cdrom0: name is found under ZORV_GAME_DIR in upper case and is reported as
  // a host file too.
  const Case cases[] = {
      {"\\host0:host/plain.bin", 5000, 5000, 0, plain},
      {"\\host0:host/packed.arx", (u32)zt::arx_encode(packed_data).size(), 9000, 1, packed_data},
      {"\\cdrom0:\\data\\loose.bin", 5, 5, 0, "loose"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Name n(c.name);
    sCdFilePos pos;
    ASSERT_EQ(zglCdGetFileData(n, &pos), 0);
    EXPECT_STREQ(n.text, c.name) << "a device path keeps its slashes";
    EXPECT_EQ(pos.kind, ZGL_CD_HOST);
    EXPECT_EQ(pos.sector, 0u);
    EXPECT_EQ(pos.size, c.size);
    EXPECT_EQ(pos.unpacked, c.unpacked);
    EXPECT_EQ(pos.packed, c.packed);
    EXPECT_GE(pos.handle, 0);
    // An offset of 0 from the current position only reports where the handle stands. Telling a
    // packed file from a plain one must not leave it moved.
    EXPECT_EQ(sceLseek(pos.handle, 0, 1), 0) << "the handle stands at the data";
    // The query hands over an open handle, and the caller closes it. The read below takes the name
    // and opens the file itself.
    sceClose(pos.handle);
    EXPECT_EQ(zglCdReadFile(n, at(DEST), 0, zglCdDummyCallback), (s32)round2048(c.unpacked));
    EXPECT_TRUE(get(DEST, c.data.size()) == c.data);
  }
  Name missing("\\host0:host/none.bin");
  EXPECT_EQ(zglCdGetFileSize(missing), -1);
  unsetenv("ZORV_GAME_DIR");
  ASSERT_EQ(chdir(cwd), 0);
}

// The selector's print calls, as lines "x,y:text".
std::vector<std::string> printed;
// Matches the selector's print callback. Text beyond 299 characters is cut.
void print_into(s32 x, s32 y, const char *format, ...) {
  char text[300];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  printed.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + text);
}

TEST_F(CdArchives, FileSelectorBrowsesAHostListAndChoosesAFile) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "files.filelist", "data/\ndata/a.bin\ndata/sub/\ndata/sub/b.bin\ntop.txt\n"));
  static char buffer[512];
  sCdFileSelect sel{};
  sel.x = 16;
  sel.y = 24;
  sel.rows = 2;
  sel.print = print_into;
  // The leading slash of the temporary path is dropped after "host0:", so the name is relative and
  // works only while the current directory is "/". The selector adds ".filelist" itself.
  const std::string base = "host0:" + dir.path().substr(1) + "/files";
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir("/"), 0);
  sel.base = base.c_str();
  sel.buffer = buffer;
  sel.buffer_size = sizeof buffer;
  // One frame of the selector. Cursor moves come from `repeat` and choices from `pressed`; both
  // are set every time so that no button carries over, and `printed` holds this frame alone.
  auto step = [&](u16 repeat, u16 pressed) {
    PadData[0].word1.repeat = repeat;
    PadData[0].word1.pressed = pressed;
    printed.clear();
    return zglCdFileSelect(&sel);
  };
  EXPECT_EQ(step(0, 0), 0);
  // Counts every line of the list, not just the two entries that lie directly under the root.
  EXPECT_EQ(sel.lines, 5);
  EXPECT_EQ(printed, (std::vector<std::string>{"16,24:PATH:/", "24,32:>data/", "24,40: top.txt"}));
  EXPECT_EQ(step(0, ZGL_PAD_CIRCLE), 0) << "into data/";
  EXPECT_STREQ(sel.path, "data/");
  // Inside a folder the rows are "..", a.bin and sub/. Two steps down from ".." reach the third,
  // which scrolls a two-row window by one and shows "^" beside its first row.
  EXPECT_EQ(step(ZGL_PAD_DOWN, 0), 0);
  EXPECT_EQ(step(ZGL_PAD_DOWN, 0), 0);
  // Three rows, two shown: ".." scrolled off above.
  EXPECT_EQ(printed, (std::vector<std::string>{"16,24:PATH:/data/", "24,32: a.bin", "24,40:>sub/", "16,32:^"}));
  // The cursor moves within the window, so nothing scrolls yet. The next step up leaves the
  // window, brings ".." back and moves the marker to "v" beside the last row.
  EXPECT_EQ(step(ZGL_PAD_UP, 0), 0);
  EXPECT_EQ(printed, (std::vector<std::string>{"16,24:PATH:/data/", "24,32:>a.bin", "24,40: sub/", "16,32:^"}));
  EXPECT_EQ(step(ZGL_PAD_UP, 0), 0);
  EXPECT_EQ(printed, (std::vector<std::string>{"16,24:PATH:/data/", "24,32:>..", "24,40: a.bin", "16,40:v"}));
  EXPECT_EQ(step(0, ZGL_PAD_CIRCLE), 0) << "back up";
  EXPECT_STREQ(sel.path, "");
  // The cursor is at the top again after going up, so one step reaches top.txt. Choosing a file
  // leaves its path, relative to the list, in `path`.
  EXPECT_EQ(step(ZGL_PAD_DOWN, 0), 0);
  EXPECT_EQ(step(0, ZGL_PAD_CIRCLE), 1) << "a file chosen";
  EXPECT_STREQ(sel.path, "top.txt");
  EXPECT_EQ(step(0, ZGL_PAD_CROSS), 2);
  ASSERT_EQ(chdir(cwd), 0);

  sCdFileSelect none{};
  none.print = print_into;
  none.base = "host0:no/such/list";
  none.buffer = buffer;
  none.buffer_size = sizeof buffer;
  zt::StderrCapture cap;
  // A list that cannot be read ends with 2, the same result as leaving with the cross button.
  EXPECT_EQ(zglCdFileSelect(&none), 2);
  EXPECT_NE(cap.take().find("zgl: file list host0:no/such/list.filelist cannot be read"), std::string::npos);
}

}  // namespace
