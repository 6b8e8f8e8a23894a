// The second program's disc: its sector reader, and the names of the
// current disc's files by first sector, over the synthetic discs of the
// second game and over hand-made broken archives and folders.
#include "platform/ph2/disc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/disc.h"
#include "platform/io/disc.h"
#include "platform/io/disc_fixture.h"
#include "support/archive.h"
#include "support/capture.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/temp_dir.h"

namespace {

using zt_disc::game2_image;

// Each test starts without a table and ends without one.
class DiscNames : public testing::Test {
 protected:
  // The fixture clears the table because it belongs to the process, not to a test: a table built
  // from one test's disc would otherwise answer the next test's first look-up.
  void SetUp() override { pc_ph2_disc_names_reset(); }
  void TearDown() override {
    // The growth switch is put back here as well as in the test that sets it, because an ASSERT
    // that fails in that test returns before its own call to clear it.
    pc_ph2_disc_names_fail_growth_for_tests(false);
    pc_ph2_disc_names_reset();
  }
  // The name at `sector`, and what the look-up wrote to standard error.
  static std::string name_at(u32 sector, std::string *said = nullptr) {
    // The capture spans just this one look-up, so the text handed back in `said` belongs to this
    // call. The tests tell a look-up that built the table from one that found it ready by whether
    // that text is empty.
    zt::StderrCapture cap;
    const char *n = pc_ph2_disc_name(sector);
    const std::string err = cap.take();
    if (said) *said = err;
    // A null result becomes "(null)" because a std::string can't be made from a null pointer; the
    // tests then compare found and missing sectors in the same way.
    return n ? n : "(null)";
  }
};

// Builds the line expected when a table has been made: count_said(1, 3) is "[pc] [ph2 fs] disc 1:
// 3 file names" and a newline. `n` counts loose files and archive entries together.
std::string count_said(int disc, size_t n) {
  return "[pc] [ph2 fs] disc " + std::to_string(disc) + ": " + std::to_string(n) + " file names\n";
}

// The expected names are worked out from the image's own bytes and the disc's description, then
// each is looked up through the code under test. Agreement in name, sector and total shows that
// nothing is missing, doubled or misplaced.
TEST_F(DiscNames, EveryFileOfTheDiscIsNamedAtItsFirstSectorAndNothingInside) {
  const std::string bytes = zt::read_file(game2_image(1));
  ASSERT_FALSE(bytes.empty());
  zt_disc::TwoDiscs two(game2_image(1).c_str(), game2_image(2).c_str());
  const zt::GameDisc disc = zt::game2_disc(1);
  const std::vector<zt::DiscName> want = zt::game_disc_names(disc, bytes);
  // The loose files, the archives themselves and their entries.
  ASSERT_EQ(want.size(), zt::game_disc_files(disc).size() + disc.archives[0].second.size() +
                             disc.archives[1].second.size());
  // `said` is overwritten by each name_at call that receives it, so its text has to be checked
  // before the next look-up.
  std::string said;
  EXPECT_EQ(name_at(want[0].sector, &said), want[0].name);
  EXPECT_EQ(said, count_said(1, want.size()));  // built at the first look-up, once
  // The loop starts with want[0] again, which was already looked up above. Silence on every pass
  // shows that the table is kept and not built again for each call.
  for (const zt::DiscName &n : want) {
    EXPECT_EQ(name_at(n.sector, &said), n.name) << n.sector;
    EXPECT_EQ(said, "");
  }
  // Names the program's readers look up, as it spells them.
  static const char *const spelled[] = {
      "IOP\\KORGIVAG.IRX",    "SLUS_972.05",        "ZORVANEL.00",        "SYSTEM.DAT",
      "FOLDER\\SUB\\NAME.EXT", "FOLDER\\SUB\\NAME2.EXT", "FOLDER\\SUB\\NAME3.EXT", "FOLDER\\PACKED.BIN",
      "BGM\\A\\ONE.ADX",       "BGM\\B\\TWO.ADX",      "SE\\C\\D\\SE0001.VAG", "SE\\C\\D\\SE0002.VAG",
      "SE\\C\\D\\SE0010.VAG",
  };
  // The spellings are looked for in `want` and not through the look-up. That is enough, since the
  // loop above has shown that the look-up returns exactly the names in `want`.
  for (const char *name : spelled) {
    bool found = false;
    for (const zt::DiscName &n : want)
      if (n.name == name) found = true;
    EXPECT_TRUE(found) << name;
  }
  // A sector inside a file, and sectors where nothing begins.
  const zt::IsoRecord big = zt::iso_record(bytes, "ZORVANEL.00");
  ASSERT_TRUE(big.found);
  // The probes are the archive's second sector, sectors before and at the start of the ISO 9660
  // volume descriptors (which begin at sector 16), the first sector after the image, and the
  // largest sector number.
  for (u32 inside : {big.sector + 1u, 0u, 15u, 16u, (u32)(bytes.size() / 2048), 0xFFFFFFFFu}) {
    bool begins = false;
    // An archive's entries lie inside the archive's own sectors, so the sector after its first may
    // itself be the start of an entry. Such a probe is skipped, as a name there would be correct.
    for (const zt::DiscName &n : want) begins |= n.sector == inside;
    if (!begins) {
      EXPECT_EQ(name_at(inside), "(null)") << inside;
    }
  }
}

// The two images carry different boot file names, so a table left over from the wrong disc shows
// up as a wrong name or a wrong count.
TEST_F(DiscNames, AfterASwitchTheTableIsBuiltForTheOtherDisc) {
  const std::string b1 = zt::read_file(game2_image(1)), b2 = zt::read_file(game2_image(2));
  zt_disc::TwoDiscs two(game2_image(1).c_str(), game2_image(2).c_str());
  const zt::IsoRecord boot1 = zt::iso_record(b1, "SLUS_972.05"), boot2 = zt::iso_record(b2, "SLUS_972.06");
  ASSERT_TRUE(boot1.found && boot2.found);
  const size_t n1 = zt::game_disc_names(zt::game2_disc(1), b1).size();
  const size_t n2 = zt::game_disc_names(zt::game2_disc(2), b2).size();
  std::string said;
  EXPECT_EQ(name_at(boot1.sector, &said), "SLUS_972.05");
  EXPECT_EQ(said, count_said(1, n1));
  // name_at returns a copy, which would outlive anything. The raw pointer is taken here so that
  // the check after the switch reads the memory the look-up handed out.
  const char *kept = pc_ph2_disc_name(boot1.sector);
  ASSERT_NE(kept, nullptr);
  {
    // This capture keeps whatever the disc request writes out of the text that name_at collects
    // next.
    zt::StderrCapture cap;
    ASSERT_EQ(pc_cd_request_disc(2), 1);
    cap.take();
  }
  // The switch itself isn't expected to build anything visible here: the first look-up after it
  // must report disc 2 and disc 2's count.
  EXPECT_EQ(name_at(boot2.sector, &said), "SLUS_972.06");
  EXPECT_EQ(said, count_said(2, n2));
  EXPECT_STREQ(kept, "SLUS_972.05");  // a name handed out before the switch is still readable
  for (const zt::DiscName &n : zt::game_disc_names(zt::game2_disc(2), b2)) EXPECT_EQ(name_at(n.sector), n.name);
  {
    zt::StderrCapture cap;
    ASSERT_EQ(pc_cd_request_disc(1), 1);
    cap.take();
  }
  // Going back to disc 1 reports the count a second time, so a return to an earlier disc is a
  // fresh build too, with the same number of names.
  EXPECT_EQ(name_at(boot1.sector, &said), "SLUS_972.05");
  EXPECT_EQ(said, count_said(1, n1));
}

TEST_F(DiscNames, WithoutAnImageTheTableIsEmptyAndBuiltOnce) {
  // The first path leads to no file and there is no second disc, so the build fails at opening the
  // image, before there is any folder to read.
  zt_disc::TwoDiscs two(zt_disc::missing_image(), nullptr);
  std::string said;
  EXPECT_EQ(name_at(16, &said), "(null)");
  EXPECT_EQ(said, std::string("[pc] cannot open ZORV_ISO=") + zt_disc::missing_image() +
                      " (No such file or directory)\n[pc] [ph2 fs] disc 1: no ISO 9660 volume to name files from\n");
  // A different sector is asked for, and still nothing is written: the empty result is remembered
  // as a finished table, so a missing image costs one complaint and not one for each look-up.
  EXPECT_EQ(name_at(17, &said), "(null)");
  EXPECT_EQ(said, "");
}

// An image of a loose file and one archive "ZORVANEL.00" of `sectors`
// sectors: byte 0 `count` (its directory's sectors), `entries` from byte 1.
std::string archive_image(const std::string &entries, u32 sectors, u8 count) {
  // The archive is filled with zeros to its full length first, so bytes in the directory's sectors
  // that no entry covers read as zero.
  std::string a((size_t)sectors * 2048, '\0');
  a[0] = (char)count;
  // The count byte takes one place, hence the + 1. If the entries were longer than the room left,
  // replace() would lengthen the string and the file would no longer have `sectors` sectors.
  EXPECT_LE(entries.size() + 1, a.size());
  a.replace(1, entries.size(), entries);
  return zt::iso_image({{"KEEP.BIN", zt::pattern(3000, 5), ""}, {"ZORVANEL.00", a, ""}});
}

// Code byte 0 marks a name written out in full and closed by a zero, so whole("AB") takes 4 bytes.
// The zeros are added as counted characters because a "\0" literal converts to an empty string.
std::string whole(const std::string &name) { return std::string(1, '\0') + name + std::string(1, '\0'); }

// A coded name by hand: code byte, then its characters.
std::string coded(u8 code, const std::string &chars) { return std::string(1, (char)code) + chars; }

struct Expect {
  const char *name;
  u32 offset;  // from the archive's first sector
};

// Each case is an archive directory with one defect, or none, plus the names that must survive it.
// `kept` is checked through the reported total, so an extra name that is in neither list still
// fails the case.
struct HostileCase {
  const char *what;
  std::function<std::string()> entries;
  u32 sectors;  // of the archive file
  u8 count;     // byte 0
  std::vector<Expect> named, left_out;  // some of the entries kept, and left out
  size_t kept;                           // entries kept in all
  const char *said;                      // the one line about the archive, or null: none
};

// Each folder entry climbs 0 levels and so lies inside the one before. AT16.BIN follows the 16th
// folder, the deepest allowed, and BELOW.BIN follows the last. A folder entry here takes 7 bytes
// and AT16.BIN's 18, so the 17th folder starts at byte 1 + 16 * 7 + 18 = 131.
std::string depth_entries(int folders) {
  std::string e;
  std::string path;
  for (int i = 1; i <= folders; ++i) {
    char name[16];
    snprintf(name, sizeof name, "D%02d", i);
    e += zt::arc_folder_entry(whole(name), 0);
    if (i == 16) e += zt::arc_file_entry(whole("AT16.BIN"), 3, 10);
  }
  return e + zt::arc_file_entry(whole("BELOW.BIN"), 4, 10);
}

// With 18 bytes an entry and the first at byte 1, entry 113 starts at 1 + 113 * 18 = 2035 and
// would end at 2053, beyond a directory of one 2048-byte sector. That is why 114 files leave 113
// names.
std::string many_files(int n, u32 first_offset) {
  std::string e;
  for (int i = 0; i < n; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%03d.BIN", i);  // 18 bytes an entry
    e += zt::arc_file_entry(whole(name), first_offset + (u32)i, 10);
  }
  return e;
}

const std::vector<HostileCase> &hostile_cases() {
  static const std::vector<HostileCase> cases = {
      {"a name coded as going back further than the name before",
       [] {
         // AB's entry is a 4-byte name and 8 more bytes, so the second entry starts at byte 13.
         // Its code 0x31 goes back 4 in a name of 2 characters, and reading stops there: AFTER.BIN
         // is lost although it is well formed.
         return zt::arc_file_entry(whole("AB"), 2, 10) + zt::arc_file_entry(coded(0x31, "C"), 3, 10) +
                zt::arc_file_entry(whole("AFTER.BIN"), 4, 10);
       },
       8, 1, {{"AB", 2}}, {{"A", 3}, {"AFTER.BIN", 4}}, 1,
       "ZORVANEL.00: the entry at byte 13 goes back 4 characters in a name of 2: the entries from there on are "
       "left out"},
      {"folders 17 deep",
       [] { return depth_entries(17); }, 8, 1,
       {{"D01\\D02\\D03\\D04\\D05\\D06\\D07\\D08\\D09\\D10\\D11\\D12\\D13\\D14\\D15\\D16\\AT16.BIN", 3}},
       {{"BELOW.BIN", 4}}, 1,
       "ZORVANEL.00: the entry at byte 131 nests folders deeper than 16: the entries from there on are left out"},
      {"an entry cut by the end of the directory's sectors",
       [] { return many_files(114, 2); }, 120, 1, {{"F000.BIN", 2}, {"F112.BIN", 114}}, {{"F113.BIN", 115}}, 113,
       "ZORVANEL.00: the entry at byte 2035 runs past the directory's sectors: the entries from there on are left "
       "out"},
      {"255 directory sectors in a file of 3",
       [] { return zt::arc_file_entry(whole("ONE.BIN"), 1, 10) + zt::arc_file_entry(whole("TWO.BIN"), 2, 10); }, 3,
       255, {{"ONE.BIN", 1}, {"TWO.BIN", 2}}, {}, 2,
       "ZORVANEL.00 says its directory takes 255 sectors, the file has 3: only those are read"},
      {"a folder above the root",
       [] {
         // The second argument of a folder entry is the number of levels to climb first. At the
         // root there is nothing to climb, so a 1 is refused.
         return zt::arc_file_entry(whole("ROOT.BIN"), 1, 10) + zt::arc_folder_entry(whole("UP"), 1) +
                zt::arc_file_entry(whole("LOST.BIN"), 2, 10);
       },
       8, 1, {{"ROOT.BIN", 1}}, {{"UP\\LOST.BIN", 2}}, 1,
       "ZORVANEL.00: the entry at byte 19 climbs above the archive's root: the entries from there on are left out"},
      {"a folder named ..",
       [] {
         // The climb of 1 is valid here, since it leaves OK for the root. It is the name ".." that
         // ends the reading, at byte 1 + 6 + 16 = 23.
         return zt::arc_folder_entry(whole("OK"), 0) + zt::arc_file_entry(whole("IN.BIN"), 1, 10) +
                zt::arc_folder_entry(whole(".."), 1) + zt::arc_file_entry(whole("OUT.BIN"), 2, 10);
       },
       8, 1, {{"OK\\IN.BIN", 1}}, {{"..\\OUT.BIN", 2}}, 1,
       "ZORVANEL.00: the entry at byte 23 has a name that is no plain file or folder name: the entries from there "
       "on are left out"},
      {"a whole name without its end",
       [] {
         // The length 6 is given with the literal because its first byte is a zero, which would
         // otherwise end it at once. It covers the code and "NOEND" but no closing zero.
         return zt::arc_file_entry(whole("FIRST.BIN"), 1, 10) +
                zt::arc_file_entry(std::string("\0NOEND", 6), 2, 10) + zt::arc_file_entry(whole("NEXT.BIN"), 3, 10);
       },
       8, 1, {{"FIRST.BIN", 1}}, {{"NEXT.BIN", 3}}, 1,
       "ZORVANEL.00: the entry at byte 20 has a name without its end: the entries from there on are left out"},
      {"numbered names coded against the one before (no complaint)",
       [] {
         // Files are coded against the last file name and folders against the last folder name.
         // SONG is made from SE although five files came between, and the last file goes back 10
         // in the 11 characters of SE0010.ADXY, in another folder, to change just its second
         // letter.
         return zt::arc_folder_entry(whole("SE"), 0) + zt::arc_file_entry(whole("SE0001.VAG"), 1, 10) +
                zt::arc_file_entry(coded(0x41, "2"), 2, 10) +     // back 5, "2": SE0002.VAG
                zt::arc_file_entry(coded(0x52, "10"), 3, 10) +    // back 6, "10": SE0010.VAG
                zt::arc_file_entry(coded(0x34, ".ADX"), 4, 10) +  // back 4, ".ADX": SE0010.ADX
                zt::arc_file_entry(coded(0x02, "XY"), 5, 10) +    // back 1, "XY": SE0010.ADXY
                zt::arc_folder_entry(coded(0x03, "ONG"), 1) +     // a sibling of SE: SONG
                zt::arc_file_entry(coded(0x91, "A"), 6, 10);      // back 10 of SE0010.ADXY: SA0010.ADXY
       },
       8, 1,
       {{"SE\\SE0001.VAG", 1}, {"SE\\SE0002.VAG", 2}, {"SE\\SE0010.VAG", 3}, {"SE\\SE0010.ADX", 4},
        {"SE\\SE0010.ADXY", 5}, {"SONG\\SA0010.ADXY", 6}},
       {}, 6, nullptr},
  };
  return cases;
}

TEST_F(DiscNames, BrokenArchivesKeepTheirGoodNamesAndSayOnceWhere) {
  for (const HostileCase &c : hostile_cases()) {
    SCOPED_TRACE(c.what);
    const std::string image = archive_image(c.entries(), c.sectors, c.count);
    ASSERT_FALSE(image.empty());
    const std::string bytes = zt::read_file(image);
    const zt::IsoRecord arc = zt::iso_record(bytes, "ZORVANEL.00"), keep = zt::iso_record(bytes, "KEEP.BIN");
    ASSERT_TRUE(arc.found && keep.found);
    zt_disc::TwoDiscs two(image.c_str(), nullptr);
    // All cases run inside one test, so the fixture's SetUp doesn't come between them. Without
    // this reset, the table of the previous case's image would answer.
    pc_ph2_disc_names_reset();
    std::string said;
    // The first look-up asks for a file outside the archive: a broken archive must not cost the
    // disc its other names, and this call is the one that builds the table and writes the
    // complaint.
    EXPECT_EQ(name_at(keep.sector, &said), "KEEP.BIN");
    const size_t n = 2 + c.kept;  // the two loose files and the good entries
    if (c.said)
      EXPECT_EQ(said, "[pc] [ph2 fs] disc 1: " + std::string(c.said) + "\n" + count_said(1, n));
    else
      EXPECT_EQ(said, count_said(1, n));
    // The archive is still named as a file of the disc, whatever is wrong with its directory.
    EXPECT_EQ(name_at(arc.sector), "ZORVANEL.00");
    for (const Expect &e : c.named) EXPECT_EQ(name_at(arc.sector + e.offset), e.name);
    // The name in a left-out entry is used in the failure message alone; what is checked is that
    // its sector has no name.
    for (const Expect &e : c.left_out) EXPECT_EQ(name_at(arc.sector + e.offset), "(null)") << e.name;
  }
}

TEST_F(DiscNames, BrokenFoldersAreLeftOutWithTheirReason) {
  const std::vector<zt::IsoFile> files = {
      {"KEEP.BIN", zt::pattern(3000, 1), ""},           {"BIG/IN.BIN", zt::pattern(100, 2), ""},
      {"FAR/IN.BIN", zt::pattern(100, 3), ""},          {"LOOP/IN.BIN", zt::pattern(100, 4), ""},
      {"LOST.BIN", zt::pattern(100, 5), ""},            {"A/B/C/D/E/F/G/DEEP.BIN", zt::pattern(100, 6), ""},
      {"A/B/C/D/E/F/G/H/TOODEEP.BIN", zt::pattern(100, 7), ""},
  };
  // A sound image is made first and then damaged in memory, so each record can be found by its
  // path before its fields are changed.
  std::string bytes = zt::read_file(zt::iso_image(files));
  ASSERT_FALSE(bytes.empty());
  const zt::IsoRecord root = zt::iso_record(bytes, ""), big = zt::iso_record(bytes, "BIG"),
                      far = zt::iso_record(bytes, "FAR"), loop = zt::iso_record(bytes, "LOOP"),
                      lost = zt::iso_record(bytes, "LOST.BIN"), keep = zt::iso_record(bytes, "KEEP.BIN"),
                      deep = zt::iso_record(bytes, "A/B/C/D/E/F/G/DEEP.BIN"),
                      toodeep = zt::iso_record(bytes, "A/B/C/D/E/F/G/H/TOODEEP.BIN");
  ASSERT_TRUE(root.found && big.found && far.found && loop.found && lost.found && deep.found && toodeep.found);
  // In an ISO 9660 directory record the first sector is at byte 2 and the length at byte 10. The
  // length written here is 2147481600 bytes, the figure in the expected line, against a limit of
  // 16777216.
  zt::iso_patch_record(bytes, big, 10, 0x7FFFF800u);           // far more than a folder may hold
  zt::iso_patch_record(bytes, far, 2, 0x00F00000u);            // past the image's end
  // With its first sector set to the root's, LOOP contains itself, and a walk without a memory of
  // visited folders would go round in it. Its own IN.BIN can no longer be reached, so it isn't
  // counted.
  zt::iso_patch_record(bytes, loop, 2, root.sector);           // the root again
  zt::iso_patch_record(bytes, lost, 2, 0x00F00000u);           // a file past the image's end
  const std::string image = zt::temp_dir("badfolders") + "/bad.iso";
  ASSERT_TRUE(zt::write_file(image, bytes));
  zt_disc::TwoDiscs two(image.c_str(), nullptr);
  std::string said;
  // The whole text is compared below, which also fixes the order of the three lines and shows that
  // the file past the end and the folder nested too deep are dropped without a line.
  EXPECT_EQ(name_at(keep.sector, &said), "KEEP.BIN");
  // KEEP.BIN, DEEP.BIN (seven folders down) and nothing of the broken ones.
  EXPECT_EQ(said,
            "[pc] [ph2 fs] disc 1: folder BIG holds 2147481600 bytes, more than 16777216: left out\n"
            "[pc] [ph2 fs] disc 1: folder FAR lies past the image's end: left out\n"
            "[pc] [ph2 fs] disc 1: folder LOOP is one already named: walked once\n" +
                count_said(1, 2))
      << said;
  EXPECT_EQ(name_at(deep.sector), "A\\B\\C\\D\\E\\F\\G\\DEEP.BIN");
  EXPECT_EQ(name_at(toodeep.sector), "(null)");  // its folder is eight deep: not entered
  // `lost` still holds the sector from before the patch, where the file's data lies. No record
  // points there now, so it has no name.
  EXPECT_EQ(name_at(lost.sector), "(null)");
}

// 1100 entries and 2 loose files need 1102 places. With growth failing, the table stays at 1024,
// so the 2 loose files and the first 1022 entries are kept.
TEST_F(DiscNames, ATableThatCannotGrowKeepsWhatWasBuilt) {
  std::vector<zt::ArcFile> files;
  for (int i = 0; i < 1100; ++i) {
    char name[24];
    snprintf(name, sizeof name, "ALL/F%04d.BIN", i);
    files.push_back({name, "x", false, 0});
  }
  const zt::Archive a = zt::archive(files, zt::ArcNames::coded);
  ASSERT_FALSE(a.bytes.empty());
  const std::string image = zt::iso_image({{"KEEP.BIN", zt::pattern(100, 1), ""}, {"ZORVANEL.00", a.bytes, ""}});
  const std::string bytes = zt::read_file(image);
  const zt::IsoRecord arc = zt::iso_record(bytes, "ZORVANEL.00"), keep = zt::iso_record(bytes, "KEEP.BIN");
  ASSERT_TRUE(arc.found && keep.found);
  zt_disc::TwoDiscs two(image.c_str(), nullptr);
  // Set after the image is chosen but before the first look-up, because that look-up is what
  // builds the table and would grow it.
  pc_ph2_disc_names_fail_growth_for_tests(true);
  std::string said;
  EXPECT_EQ(name_at(keep.sector, &said), "KEEP.BIN");
  EXPECT_EQ(said, "[pc] [ph2 fs] disc 1: no room for more than 1024 file names: the others are left out\n" +
                      count_said(1, 1024));
  // The loose files come first, then the archive's entries in order.
  for (size_t i = 0; i < a.entries.size(); ++i) {
    // The entry's path begins with "ALL/". Its four characters are cut and put back with the
    // backslash the table uses.
    const std::string want = i < 1022 ? "ALL\\" + a.entries[i].path.substr(4) : "(null)";
    ASSERT_EQ(name_at(arc.sector + a.entries[i].sector), want) << i;
  }
  // Built again whole once there is room.
  pc_ph2_disc_names_fail_growth_for_tests(false);
  // A shortened table counts as finished and is not retried by itself, so it has to be dropped
  // before the growth can succeed.
  pc_ph2_disc_names_reset();
  EXPECT_EQ(name_at(arc.sector + a.entries[1099].sector, &said), "ALL\\F1099.BIN");
  EXPECT_EQ(said, count_said(1, 1102));
}

TEST(Ph2DiscRead, CountOrMinusOneAndTheCountsLow24Bits) {
  const std::string bytes = zt::read_file(game2_image(1));
  zt_disc::TwoDiscs two(game2_image(1).c_str(), nullptr);
  // The buffer is filled with 0xAA so that bytes the reader left alone can be told from bytes it
  // set to zero.
  std::vector<u8> buf(3 * 2048, 0xAA);
  EXPECT_EQ(pc_ph2_disc_read(16, 2, buf.data()), 2);
  EXPECT_EQ(std::string((char *)buf.data(), 4096), bytes.substr(16 * 2048, 4096));
  // 0x1000001 has 1 in its low 24 bits and a bit above them, so one sector is read and 1 is
  // returned, not 16777217.
  EXPECT_EQ(pc_ph2_disc_read(17, 0x1000001u, buf.data()), 1);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), bytes.substr(17 * 2048, 2048));
  const u32 last = (u32)(bytes.size() / 2048) - 1;
  // Three sectors are asked for where one is left. The result is -1, yet the buffer has been
  // written: the last sector's data comes first and the two sectors that don't exist are zeros.
  EXPECT_EQ(pc_ph2_disc_read(last, 3, buf.data()), -1);
  EXPECT_EQ(std::string((char *)buf.data(), 2048), bytes.substr((size_t)last * 2048, 2048));
  for (size_t i = 2048; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0) << i;
  EXPECT_EQ(pc_ph2_disc_read(last, 0, buf.data()), 0);
}

}  // namespace
