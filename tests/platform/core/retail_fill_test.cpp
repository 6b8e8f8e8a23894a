/*
 * Tests the code that copies pieces of a boot file from a disc image into memory, using small ISO
 * images built on first use. A test sets the environment, the working folder and the game number
 * through guards that put them back, then hands over a table of rows that ends in a null row. Good
 * fills are judged by the bytes and the captured log. Failures end the process, so they run as
 * death tests that check exit code and message. The last group takes the places of pieces from a
 * tables file on the disc.
 */
#include "platform/core/retail_fill.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/program.h"
#include "support/capture.h"
#include "support/iso.h"

namespace {

const char boot[] = "SLUS_971.03";
// Both are 64 KiB but made from different seeds, so a test can tell by content which boot file was
// read. The size, 65536 bytes, appears in a failure message below.
const std::string boot_data = zt::pattern(64 * 1024, 71);
const std::string other_data = zt::pattern(64 * 1024, 72);

// Paths of the images. An empty path means that the image could not be made, which is why tests
// assert that the ones they need are not empty before using them.
struct Images {
  std::string good, other_release, short_boot, big_root, not_iso, long_root, cut;
  std::string game2_disc1, game2_disc2;  // the second game's discs, by their boot files
  std::string unreadable = "/nonexistent/zorv-fill.iso";
  std::string folder, empty, fifo;  // not disc images at all
};

// Built once, on the first call, and shared by the tests after that, since the image with
// thousands of directory entries is slow to make. Tests must treat the files as read-only; those
// that need a damaged copy cut one for themselves.
const Images &images() {
  static const Images im = [] {
    Images i;
    // SLUS_000.01 comes before the boot file in the directory. A lookup that took the first
    // "SLUS_" record without trying the exact name would return the wrong file here.
    i.good = zt::iso_image({{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_971.03;1\r\n", ""},
                            {"SLUS_000.01", zt::pattern(4096, 73), ""},
                            {boot, boot_data, ""},
                            {"MOVIE/OPEN.PSS", zt::pattern(3000, 74), ""}});
    i.other_release = zt::iso_image({{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_123.45;1\r\n", ""},
                                     {"SLUS_123.45", other_data, ""}});
    // 1000 bytes is less than the end of the second and third pieces, yet the file itself is
    // found.
    i.short_boot = zt::iso_image({{boot, boot_data.substr(0, 1000), ""}});
    i.game2_disc1 = zt::iso_image({{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_972.05;1\r\n", ""},
                                   {"SLUS_972.05", zt::pattern(6244, 75), ""}});
    i.game2_disc2 = zt::iso_image({{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_972.06;1\r\n", ""},
                                   {"SLUS_972.06", zt::pattern(6244, 76), ""}});
    // A copy of the good image that stops inside the boot file's last piece.
    int fd = open(i.good.c_str(), O_RDONLY);
    // The lookup under test also finds where to cut. If it fails, the path stays empty and the
    // test that uses it stops at its assertion.
    s32 sector = -1;
    u32 size = 0;
    if (fd >= 0 && pc_rf_find(fd, boot, &sector, &size)) {
      i.cut = zt::temp_dir("cut") + "/cut.iso";
      // The third piece starts at 0x8000 in the boot file, so the copy keeps ten of its bytes. The
      // directory is whole and still gives the full size, and the first two pieces can be read, so
      // the fault shows only when the third is read.
      zt::copy_prefix(i.good, i.cut, (size_t)sector * 2048 + 0x8000 + 10);
    }
    if (fd >= 0) close(fd);
    // Long Rock Ridge link records: a root directory past 1 MiB from few entries.
    std::vector<zt::IsoFile> many = {{boot, boot_data, ""}};
    // Passing 1048576 bytes with 4500 entries takes about 233 bytes for each, far more than the
    // names need; the link targets supply the rest. Counting from 10000 keeps the names unique and
    // of equal length.
    for (int n = 0; n < 4500; ++n)
      many.push_back({"LONG_NAME_FOR_A_BIG_DIR_" + std::to_string(10000 + n), "",
                      "TARGET_PADDING_PADDING_PADDING_PADDING_PADDING_PADDING_" + std::to_string(n)});
    i.big_root = zt::iso_image(many);
    // A root directory of several sectors with the boot file in the last one.
    std::vector<zt::IsoFile> several = {{boot, boot_data, ""}};
    // These names sort before "SLUS", which pushes the boot file's record out of the first 2048
    // bytes of the directory.
    for (int n = 0; n < 60; ++n) several.push_back({"AAA_" + std::to_string(100 + n) + ".DAT", "x", ""});
    i.long_root = zt::iso_image(several);
    i.not_iso = zt::temp_dir("notiso") + "/text.iso";
    // The file reaches past 0x8800, the end of the volume descriptor, so the read succeeds and the
    // contents are what rules the image out.
    zt::write_file(i.not_iso, std::string(0x9000, 'z'));
    i.folder = zt::temp_dir("folder");
    i.empty = i.folder + "/empty.iso";
    zt::write_file(i.empty, "");
    i.fifo = i.folder + "/fifo.iso";
    // A FIFO may be refused by the file system; the cleared path lets the tests say so.
    if (mkfifo(i.fifo.c_str(), 0600) != 0) i.fifo.clear();
    return i;
  }();
  return im;
}

// Keeps the fill's variables and the working folder as a test found them.
class FillEnv {
 public:
  // Starts each test with the three variables unset, whatever the caller's shell had. Being set is
  // kept apart from the value, because a variable set to an empty string is not the same as an
  // unset one: an empty ZORV_PC_NO_RETAIL_FILL still skips the fill.
  FillEnv() {
    for (int i = 0; i < 3; ++i) {
      const char *v = getenv(names_[i]);
      had_[i] = v != nullptr;
      // The value is copied, as the pointer from getenv need not outlive the changes made to the
      // environment below.
      if (v) old_[i] = v;
      unsetenv(names_[i]);
    }
    // An empty path marks a folder that could not be read, and the destructor then stays where it
    // is.
    if (getcwd(cwd_, sizeof cwd_) == nullptr) cwd_[0] = 0;
  }
  // Declared first in a test, the guard is destroyed last, after the captures and pieces. A failed
  // return is reported without ending the run, though later tests would then start in the wrong
  // folder.
  ~FillEnv() {
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) setenv(names_[i], old_[i].c_str(), 1);
      else unsetenv(names_[i]);
    }
    if (cwd_[0] && chdir(cwd_) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
  }

 private:
  const char *names_[3] = {"ZORV_ISO", "ZORV_ISO2", "ZORV_PC_NO_RETAIL_FILL"};
  bool had_[3] = {};
  std::string old_[3];
  char cwd_[4096];
};

// Null removes the variable, while an empty string sets it to nothing; the candidate cases need
// both.
void set_or_unset(const char *name, const char *value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

// Three pieces of the boot file, with their digests known or not.
struct Pieces {
  // The pieces cover 0x10 to 0x20, 0x1234 to 0x1298 and 0x8000 to 0x8800 of the boot file. The
  // last end, 34816, is the least size a boot file must have.
  alignas(16) u8 a[16], b[100], c[2048];
  pc_retail_fill_row rows[4];
  // The rows point into this object, so it must not be copied or moved once built. The arrays
  // start at zero, which empty() relies on. A digest of 0 stands for one that is not known, and
  // the fill then takes the bytes unchecked.
  explicit Pieces(bool known, const std::string &file = boot) : a(), b(), c() {
    // The rows hold a bare pointer to the file name, so the text is kept in the object. A second
    // string added to the vector could move the first and leave the rows with a stale pointer.
    const char *f = keep_.emplace_back(file).c_str();
    rows[0] = {a, f, 0x10, sizeof a, known ? digest(0x10, sizeof a) : 0};
    rows[1] = {b, f, 0x1234, sizeof b, known ? digest(0x1234, sizeof b) : 0};
    rows[2] = {c, f, 0x8000, sizeof c, known ? digest(0x8000, sizeof c) : 0};
    rows[3] = {nullptr, nullptr, 0, 0, 0};
  }
  // Digests are taken from boot_data whatever file the rows name, so the same rows used on another
  // release's file do not match.
  static u64 digest(u32 off, u32 len) { return pc_rf_fnv(boot_data.data() + off, len); }
  bool holds(const std::string &data) const {
    return memcmp(a, data.data() + 0x10, sizeof a) == 0 && memcmp(b, data.data() + 0x1234, sizeof b) == 0 &&
           memcmp(c, data.data() + 0x8000, sizeof c) == 0;
  }
  bool empty() const {
    for (u8 x : a) if (x) return false;
    for (u8 x : b) if (x) return false;
    for (u8 x : c) if (x) return false;
    return true;
  }

 private:
  std::vector<std::string> keep_;
};

// Builds the complete text of a failure, which the death tests compare as a whole. The last line
// depends on whether the table had pieces, and there is no "[pc]" prefix.
std::string failure(const std::string &message, const std::string &image, bool pieces = true) {
  return "zorvanel: " + message + "\n  (disc image: " + image + ")\n  " +
         (pieces ? "This build reads parts of the game program from your own NTSC-U disc image.\n"
                 : "This program plays the game from your own NTSC-U disc image.\n");
}

// ---- the hash and the little-endian read

struct FnvCase {
  const char *text;
  u64 hash;
};

TEST(RetailFillHash, PublishedFnv1a64Values) {
  static const FnvCase cases[] = {
      {"", 0xCBF29CE484222325ull},
      {"a", 0xAF63DC4C8601EC8Cull},
      {"foobar", 0x85944171F73967E8ull},
  };
  // The length is given without the closing zero byte, so the empty text hashes no bytes and gives
  // the start value of FNV-1a.
  for (const auto &c : cases) EXPECT_EQ(pc_rf_fnv(c.text, (u32)strlen(c.text)), c.hash) << '"' << c.text << '"';
}

TEST(RetailFillHash, Le32ReadsLittleEndian) {
  // The first four bytes read as 0x12345678 with the lowest byte first. The 0xFF bytes show that a
  // high top byte does not upset the result.
  static const u8 b[] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(pc_rf_le32(b), 0x12345678u);
  EXPECT_EQ(pc_rf_le32(b + 4), 0xFFFFFFFFu);
}

// ---- the root-directory lookup

struct FindCase {
  const char *name;
  const char *file;  // the file whose bytes the found sector holds; null: not found
};

// Looks names up in the good image and reads back the bytes at the sector found, so a right answer
// with a wrong place fails too. The names differ from the recorded ones in version suffix, case or
// folder.
TEST(RetailFillFind, RootDirectoryNamesByteForByte) {
  static const FindCase cases[] = {
      {"SLUS_971.03", "SLUS_971.03"},  // recorded as "SLUS_971.03;1"
      {"SLUS_999.99", "SLUS_000.01"},  // another boot name: the first "SLUS_" record
      {"SYSTEM.CNF", "SYSTEM.CNF"},
      {"SYSTEM", nullptr},           // "SYSTEM.CNF;1" goes on with '.', not ';'
      {"slus_971.03", nullptr},      // no case folding
      {"MOVIE/OPEN.PSS", nullptr},   // only the root directory is searched
      {"OPEN.PSS", nullptr},
  };
  const Images &im = images();
  ASSERT_FALSE(im.good.empty());
  int fd = open(im.good.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  for (const auto &c : cases) {
    s32 sector = -1;
    u32 size = 0;
    int found = pc_rf_find(fd, c.name, &sector, &size);
    if (!c.file) {
      EXPECT_EQ(found, 0) << c.name;
      // A failed lookup leaves the caller's sector as it was.
      EXPECT_EQ(sector, -1) << c.name;
      continue;
    }
    ASSERT_EQ(found, 1) << c.name;
    std::string want = !strcmp(c.file, boot) ? boot_data
                       : !strcmp(c.file, "SLUS_000.01") ? zt::pattern(4096, 73)
                                                        : std::string("BOOT2 = cdrom0:\\SLUS_971.03;1\r\n");
    ASSERT_EQ(size, want.size()) << c.name;
    std::string got(size, '\0');
    // Sectors are 2048 bytes. The cast comes before the multiplication so that the product is
    // formed as a file offset and not as a 32-bit number.
    ASSERT_EQ(pread(fd, got.data(), size, (off_t)sector * 2048), (ssize_t)size);
    // Comparing inside EXPECT_TRUE keeps 64 KiB of binary data out of the message when the test
    // fails.
    EXPECT_TRUE(got == want) << c.name;
  }
  close(fd);
}

TEST(RetailFillFind, BootFileInALaterSectorOfTheRootDirectory) {
  const Images &im = images();
  ASSERT_FALSE(im.long_root.empty());
  int fd = open(im.long_root.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  u8 pvd[2048];
  ASSERT_EQ(pread(fd, pvd, sizeof pvd, 0x8000), 2048);
  // The root directory's record starts at byte 156 of the volume descriptor and has its size 10
  // bytes in, at 166. Without this check a directory that fitted in one sector would let the test
  // pass for nothing.
  ASSERT_GT(pc_rf_le32(pvd + 166), 2048u);  // the root takes more than one sector
  s32 sector = -1;
  u32 size = 0;
  ASSERT_EQ(pc_rf_find(fd, boot, &sector, &size), 1);
  EXPECT_EQ(size, boot_data.size());
  std::string got(64, '\0');
  ASSERT_EQ(pread(fd, got.data(), got.size(), (off_t)sector * 2048), 64);
  EXPECT_TRUE(got == boot_data.substr(0, 64));
  close(fd);
}

TEST(RetailFillFind, ImagesThatCannotBeReadFindNothing) {
  const Images &im = images();
  ASSERT_FALSE(im.good.empty() || im.big_root.empty());
  // The first copy ends 1000 bytes into the volume descriptor; the second ends right after it, at
  // 0x8800, so the descriptor is good but the directory it points to is gone.
  std::string cut_pvd = zt::temp_dir("cut") + "/pvd.iso", cut_root = zt::temp_dir("cut") + "/root.iso";
  ASSERT_TRUE(zt::copy_prefix(im.good, cut_pvd, 0x8000 + 1000));
  ASSERT_TRUE(zt::copy_prefix(im.good, cut_root, 0x8800));
  {
    // The big root directory really is past 1 MiB (size field of the volume's root record).
    int fd = open(im.big_root.c_str(), O_RDONLY);
    u8 pvd[2048];
    ASSERT_EQ(pread(fd, pvd, sizeof pvd, 0x8000), 2048);
    close(fd);
    // The size is put together by hand here, apart from the function tested above. The cast keeps
    // the top byte's shift out of the sign bit.
    EXPECT_GT(pvd[166] | pvd[167] << 8 | pvd[168] << 16 | (u32)pvd[169] << 24, 0x100000u);
  }
  const std::string *cases[] = {&im.not_iso, &cut_pvd, &cut_root, &im.big_root};
  for (const std::string *path : cases) {
    int fd = open(path->c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << *path;
    s32 sector = -1;
    u32 size = 0;
    EXPECT_EQ(pc_rf_find(fd, boot, &sector, &size), 0) << *path;
    close(fd);
  }
}

// ---- the fill

TEST(RetailFill, CopiesEveryPieceAndChecksItsDigest) {
  FillEnv env;
  setenv("ZORV_ISO", images().good.c_str(), 1);
  // With every digest known and matching, the fill has nothing to report, hence the empty log.
  Pieces p(true);
  zt::StderrCapture cap;
  pc_retail_fill_rows(p.rows);
  EXPECT_EQ(cap.take(), "");
  EXPECT_TRUE(p.holds(boot_data));
}

TEST(RetailFill, PiecesWithoutAKnownDigestAreReadAndNotedOnce) {
  FillEnv env;
  setenv("ZORV_ISO", images().good.c_str(), 1);
  Pieces p(true);
  p.rows[0].digest = 0;
  p.rows[2].digest = 0;
  zt::StderrCapture cap;
  pc_retail_fill_rows(p.rows);
  // Two digests were cleared, so the line says 2 of 3. It is one line for the table, not one for
  // each piece, and the third piece is still checked.
  EXPECT_EQ(cap.take(), "[pc] disc pieces: 2 of 3 read from " + images().good +
                            " unverified (their digests are not known in this build)\n");
  EXPECT_TRUE(p.holds(boot_data));
}

TEST(RetailFill, AnotherBootFileNameIsReadThroughTheFallback) {
  FillEnv env;
  setenv("ZORV_ISO", images().other_release.c_str(), 1);
  // The digests must be unknown here: known ones belong to boot_data, and the fill would end the
  // program over the difference.
  Pieces p(false);
  zt::StderrCapture cap;
  pc_retail_fill_rows(p.rows);
  // The note about unverified pieces is taken off and dropped; the test is about the bytes.
  cap.take();
  EXPECT_TRUE(p.holds(other_data));
}

TEST(RetailFill, NoRetailFillWithAnyValueSkipsEverything) {
  // The variable counts by being set, so "0" and an empty value skip the fill as well.
  for (const char *v : {"1", "0", ""}) {
    FillEnv env;
    // The image does not exist, so a fill that went as far as trying to open it would say
    // something or end. Silence shows that the skip comes first.
    setenv("ZORV_ISO", "/nonexistent/zorv.iso", 1);
    setenv("ZORV_PC_NO_RETAIL_FILL", v, 1);
    Pieces p(true);
    zt::StderrCapture cap;
    pc_retail_fill_rows(p.rows);
    EXPECT_EQ(cap.take(), "") << '"' << v << '"';
    EXPECT_TRUE(p.empty()) << '"' << v << '"';
  }
}

// A table with just its end row, as a program without pieces has it.
const pc_retail_fill_row no_rows[] = {{nullptr, nullptr, 0, 0, 0}};

// The game a test's program plays, as a program's start-up list sets it.
class AsGame {
 public:
  // The game number is shared by the whole process, so it is put back when the guard goes out of
  // scope, also when an assertion leaves the test early.
  explicit AsGame(int game) : old_(pc_variant.game) { pc_variant.game = game; }
  ~AsGame() { pc_variant.game = old_; }

 private:
  int old_;
};

// A program without pieces needs no image: with none there it starts
// without one and says so; with a disc of its own game it says nothing.
TEST(RetailFill, ATableWithoutPiecesStartsWithoutADiscWhenNoImageIsThere) {
  struct Case {
    int game;
    // A pointer to a member lets the table name an image without copying its path; null leaves the
    // variable unset.
    const std::string Images::*image;  // ZORV_ISO, or null to leave it unset
    std::string log;
  };
  const Images &im = images();
  // Where no image can be opened the log gives the reason and the start goes on. Either disc of
  // the second game satisfies that game, and the first game accepts its own.
  const Case cases[] = {
      {2, nullptr, "[pc] cannot open the disc image (disc image: none: set ZORV_ISO): starting without a disc\n"},
      {2, &Images::unreadable,
       "[pc] cannot open the disc image (No such file or directory) (disc image: " + im.unreadable +
           "): starting without a disc\n"},
      {2, &Images::game2_disc1, ""},
      {2, &Images::game2_disc2, ""},
      {1, &Images::good, ""},
  };
  const std::string empty_dir = zt::temp_dir("none");
  for (const Case &c : cases) {
    FillEnv env;
    AsGame as(c.game);
    ASSERT_EQ(chdir(empty_dir.c_str()), 0);  // no game/disc.iso to fall back on
    if (c.image) setenv("ZORV_ISO", (im.*c.image).c_str(), 1);
    zt::StderrCapture cap;
    pc_retail_fill_rows(no_rows);
    EXPECT_EQ(cap.take(), c.log);
  }
  // One that is there but no file at all is no missing disc: said, and the
  // start ends as a program with pieces does.
  FillEnv env;
  ASSERT_EQ(chdir(empty_dir.c_str()), 0);
  setenv("ZORV_ISO", im.folder.c_str(), 1);
  // The death test runs the fill in a child process, so its exit does not end the test program.
  // The text is a pattern, hence the escaped bracket.
  EXPECT_EXIT(pc_retail_fill_rows(no_rows), ::testing::ExitedWithCode(PC_EXIT_FATAL),
              "zorvanel: the disc image is a folder, not a file\n  \\(disc image: ");
}

struct WrongDiscCase {
  const char *what;
  int game;
  bool pieces;  // the first game's three pieces, or no table
  const std::string Images::*image;
  std::string message;
};

// A disc of the other game is named as what it is; a program without
// pieces ends on any image it cannot use, as the one with pieces does.
TEST(RetailFillDeathTest, WrongDiscsAreNamedAndEndWithCodeThree) {
  // The second game's images hold nothing but pattern bytes under their boot file names, so it is
  // the names that tell the discs apart. The message names the wanted boot file first, then what
  // was found instead.
  const WrongDiscCase cases[] = {
      {"the first game on the second game's disc", 1, true, &Images::game2_disc1,
       "SLUS_971.03 is missing from the disc image: this is the disc of Phasel II"},
      {"the first game on the second game's second disc", 1, true, &Images::game2_disc2,
       "SLUS_971.03 is missing from the disc image: this is the second disc of Phasel II"},
      {"the second game on the first game's disc", 2, false, &Images::good,
       "SLUS_972.05 is missing from the disc image: this is the disc of Phasel I"},
      {"the second game on an image of no game", 2, false, &Images::other_release,
       "SLUS_972.05 is missing from the disc image: this is no disc of Phasel II"},
      {"the second game on a file that is no image", 2, false, &Images::not_iso,
       "the disc image is not an ISO 9660 image"},
      {"the second game on a folder", 2, false, &Images::folder, "the disc image is a folder, not a file"},
  };
  const Images &im = images();
  const std::string empty_dir = zt::temp_dir("wrong");
  for (const WrongDiscCase &c : cases) {
    FillEnv env;
    AsGame as(c.game);
    ASSERT_EQ(chdir(empty_dir.c_str()), 0);
    setenv("ZORV_ISO", (im.*c.image).c_str(), 1);
    Pieces p(true);
    // StrEq compares the whole of standard error, so an extra log line ahead of the failure would
    // fail the case too. Whether the table has pieces also decides the last line that failure()
    // expects.
    EXPECT_EXIT(pc_retail_fill_rows(c.pieces ? p.rows : no_rows), testing::ExitedWithCode(3),
                testing::StrEq(failure(c.message, im.*c.image, c.pieces)))
        << c.what;
  }
}

// In each case exactly one place has a usable image, and the fill must arrive at it.
struct CandidateCase {
  const char *what;
  // "@" stands for the good image, "folder", "empty", "fifo" and "not_iso"
  // for those of images().
  const char *iso, *iso2;
  const char *relative;  // the good image copied here in the working folder, or null
  const char *reason;    // why ZORV_ISO is passed over (said in a line), or null: no such line
};

// Turns the short names of the table into paths and passes others through unchanged, null
// included. The returned pointers stay good because the images are never destroyed before the
// tests end. Note that "empty" is a file without bytes, while "" is a variable without a value.
const char *image_named(const char *name) {
  if (!name) return nullptr;
  const Images &im = images();
  static const struct {
    const char *name;
    const std::string Images::*image;
  } named[] = {{"@", &Images::good},     {"folder", &Images::folder}, {"empty", &Images::empty},
               {"fifo", &Images::fifo},  {"not_iso", &Images::not_iso}};
  for (const auto &n : named)
    if (!strcmp(name, n.name)) return (im.*n.image).c_str();
  return name;
}

TEST(RetailFill, CandidatesInOrderSkippingUnsetEmptyAndUnreadableOnes) {
  // Unset and empty variables are passed over in silence; one that names something unusable is
  // passed over with a line that gives the reason. In the first case ZORV_ISO works, and the
  // missing ZORV_ISO2 is not mentioned.
  static const CandidateCase cases[] = {
      {"ZORV_ISO", "@", "/nonexistent/b.iso", nullptr, nullptr},
      {"ZORV_ISO empty, ZORV_ISO2", "", "@", nullptr, nullptr},
      {"ZORV_ISO missing, ZORV_ISO2", "/nonexistent/a.iso", "@", nullptr,
       "cannot open the disc image (No such file or directory)"},
      {"ZORV_ISO a folder, ZORV_ISO2", "folder", "@", nullptr, "the disc image is a folder, not a file"},
      {"ZORV_ISO empty file, ZORV_ISO2", "empty", "@", nullptr, "the disc image is empty"},
      {"ZORV_ISO a FIFO, ZORV_ISO2", "fifo", "@", nullptr, "the disc image is a FIFO, not a file or a block device"},
      {"ZORV_ISO not an ISO, ZORV_ISO2", "not_iso", "@", nullptr, "the disc image is not an ISO 9660 image"},
      {"ZORV_ISO a folder, game/disc.iso", "folder", nullptr, "game/disc.iso", "the disc image is a folder, not a file"},
      {"game/disc.iso", nullptr, nullptr, "game/disc.iso", nullptr},
      {"game/disc1.iso", "", "", "game/disc1.iso", nullptr},
  };
  const std::string &good = images().good;
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(images().fifo.empty()) << "no FIFO could be made";
  for (const auto &c : cases) {
    FillEnv env;
    std::string dir = zt::temp_dir("cand");
    if (c.relative) {
      struct stat st;
      ASSERT_EQ(stat(good.c_str(), &st), 0);
      // The size from stat makes the prefix the whole file.
      ASSERT_TRUE(zt::copy_prefix(good, dir + "/" + c.relative, (size_t)st.st_size));
    }
    // The paths under game/ are relative, so the working folder decides whether they exist.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    set_or_unset("ZORV_ISO", image_named(c.iso));
    set_or_unset("ZORV_ISO2", image_named(c.iso2));
    Pieces p(true);
    zt::StderrCapture cap;
    pc_retail_fill_rows(p.rows);
    const std::string err = cap.take();
    // Known digests were given, so this holds only if the good image was the one read.
    EXPECT_TRUE(p.holds(boot_data)) << c.what;
    if (c.reason) {
      const std::string said =
          std::string("[pc] disc pieces: skipped ") + image_named(c.iso) + " (ZORV_ISO): " + c.reason + "\n";
      // The line is searched for rather than compared with the whole log, and it must carry the
      // path, the variable's name and the reason.
      EXPECT_NE(err.find(said), std::string::npos) << c.what << "\n" << err;
    } else {
      EXPECT_EQ(err.find("skipped"), std::string::npos) << c.what << "\n" << err;
    }
  }
}

// ---- failures: three lines on standard error, exit code 3

struct FailCase {
  const char *what;
  const std::string Images::*image;  // ZORV_ISO, or null to leave it unset
  const char *iso2;
  // Changes one row after the pieces are built, so that faults in the table can be tried on a good
  // image.
  int row_change;  // 0 none, 1 wrong digest, 2 past the file's end, 3 a name in a folder
  std::string message;
  const std::string Images::*shown;  // the image named in the message; null: none
};

TEST(RetailFillDeathTest, FailuresPrintThreeLinesAndExitWithCodeThree) {
  const std::string missing = std::string(boot) + " is missing from the disc image (wrong game or disc?)";
  const std::string other = std::string(boot) + " on this disc is not the NTSC-U release this port was built from";
  // The size wanted is the furthest end of the pieces, not the first to overrun: 0x8000 + 2048 =
  // 34816, though the second piece, ending at 4760, already passes 1000 bytes. With the third
  // piece moved it is 65436 + 2048 = 67484. When both variables fail, the message keeps ZORV_ISO
  // and its reason; a bad ZORV_ISO2 alone is not named. A file that is no ISO is reported here as
  // a missing boot file, unlike in the table without pieces above.
  const FailCase cases[] = {
      {"no candidate", nullptr, nullptr, 0, "cannot open the disc image", nullptr},
      {"only an unreadable ZORV_ISO2", nullptr, "/nonexistent/b.iso", 0, "cannot open the disc image", nullptr},
      {"an unreadable ZORV_ISO", &Images::unreadable, "/nonexistent/b.iso", 0,
       "cannot open the disc image (No such file or directory)", &Images::unreadable},
      {"a folder", &Images::folder, nullptr, 0, "the disc image is a folder, not a file", &Images::folder},
      {"an empty file", &Images::empty, nullptr, 0, "the disc image is empty", &Images::empty},
      {"a FIFO", &Images::fifo, nullptr, 0, "the disc image is a FIFO, not a file or a block device", &Images::fifo},
      {"a folder, then a missing ZORV_ISO2", &Images::folder, "/nonexistent/b.iso", 0,
       "the disc image is a folder, not a file", &Images::folder},
      {"a piece differs", &Images::good, nullptr, 1, other, &Images::good},
      {"another release", &Images::other_release, nullptr, 0, other, &Images::other_release},
      {"boot file too short", &Images::short_boot, nullptr, 0,
       std::string(boot) + " is on the disc image but too short (1000 bytes, 34816 wanted)", &Images::short_boot},
      {"root directory over 1 MiB", &Images::big_root, nullptr, 0, missing, &Images::big_root},
      {"not an ISO", &Images::not_iso, nullptr, 0, missing, &Images::not_iso},
      {"piece past the file's end", &Images::good, nullptr, 2,
       std::string(boot) + " is on the disc image but too short (65536 bytes, 67484 wanted)", &Images::good},
      {"image cut short", &Images::cut, nullptr, 0,
       std::string(boot) + " cannot be read from the disc image (is the image cut short?)", &Images::cut},
      {"file in a folder", &Images::good, nullptr, 3,
       "MOVIE/OPEN.PSS is missing from the disc image (wrong game or disc?)", &Images::good},
  };
  const Images &im = images();
  ASSERT_FALSE(im.good.empty() || im.other_release.empty() || im.short_boot.empty() || im.big_root.empty() ||
               im.cut.empty());
  ASSERT_FALSE(im.fifo.empty()) << "no FIFO could be made";
  std::string empty_dir = zt::temp_dir("fail");
  for (const auto &c : cases) {
    FillEnv env;
    ASSERT_EQ(chdir(empty_dir.c_str()), 0);  // no game/disc.iso to fall back on
    if (c.image) setenv("ZORV_ISO", (im.*c.image).c_str(), 1);
    set_or_unset("ZORV_ISO2", c.iso2 && !strcmp(c.iso2, "@") ? im.good.c_str() : c.iso2);
    // The name is a real path on the disc, but the lookup searches the root directory alone, so
    // the file counts as missing.
    Pieces p(true, c.row_change == 3 ? "MOVIE/OPEN.PSS" : boot);
    // One flipped bit is enough to make the digest differ while it still counts as known, so the
    // bytes are checked and refused.
    if (c.row_change == 1) p.rows[1].digest ^= 1;
    // The piece starts 100 bytes before the end of the file and wants 2048.
    if (c.row_change == 2) p.rows[2].offset = (u32)boot_data.size() - 100;
    // Without a shown image the message carries the advice to set ZORV_ISO in place of a path.
    std::string want = failure(c.message, c.shown ? im.*c.shown : std::string("none: set ZORV_ISO"));
    EXPECT_EXIT(pc_retail_fill_rows(p.rows), testing::ExitedWithCode(3), testing::StrEq(want)) << c.what;
  }
}

// Asked to end by a quit signal, a failure ends as the signal asked.
TEST(RetailFillDeathTest, AQuitSignalBeforeAFailureGivesItsCode) {
  // 143 is 128 + 15, the number of SIGTERM, and takes the place of the usual 3. The signal is
  // noted inside the death test's statement, so the mark stays in the child process and does not
  // change the exit codes of later tests.
  EXPECT_EXIT(
      {
        pc_note_quit_signal(SIGTERM);
        pc_rf_fail("/discs/mine.iso", "m");
      },
      testing::ExitedWithCode(143), "");
}

TEST(RetailFillDeathTest, FailNamesThePathOrNone) {
  EXPECT_EXIT(pc_rf_fail("/discs/mine.iso", "m"), testing::ExitedWithCode(3),
              testing::StrEq(failure("m", "/discs/mine.iso")));
  // A null path is allowed and stands for no image at all.
  EXPECT_EXIT(pc_rf_fail(nullptr, "m"), testing::ExitedWithCode(3),
              testing::StrEq(failure("m", "none: set ZORV_ISO")));
}

// ---- pieces without a place of their own, placed by a disc's tables file

const char boot2[] = "SLUS_972.05";
// 6244 bytes, the size that the past-the-end message quotes; the row there asks for 6200 + 100 =
// 6300.
const std::string boot2_data = zt::pattern(6244, 77);

// The second game's disc with a tables file whose `disc_piece` rows place
// pieces by name (each the way a test below needs it).
const std::string &placing_disc() {
  // A row gives a number, then name, file, offset and length; offsets may be hexadecimal or
  // decimal. Text after '#' is dropped, other kinds of row are ignored, and of two rows with one
  // name the later holds. The rows from past_end on are faulty on purpose, and harm only a table
  // that asks for their names. The image is built once and shared.
  static const std::string image = zt::iso_image(
      {{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_972.05;1\r\n", ""},
       {boot2, boot2_data, ""},
       {PC_DISC_ROWS_FILE,
        "file_group 0/1 other rows are passed over\n"
        "disc_piece 0 good SLUS_972.05 0x40 100\n"
        "disc_piece 1 mended SLUS_972.05 0x10 16\n"
        "disc_piece 2 mended SLUS_972.05 0x80 16  # the last row of a name holds\n"
        "disc_piece 3 known SLUS_972.05 0x10 16\n"
        "disc_piece 4 past_end SLUS_972.05 6200 100\n"
        "disc_piece 5 too_long SLUS_972.05 0 200\n"
        "disc_piece 6 empty SLUS_972.05 0 0\n"
        "disc_piece 7 no_file NOPE.BIN 0 16\n"
        "disc_piece 8 bad SLUS_972.05 0x10\n",
        ""}});
  return image;
}

// The length is passed along, so zero bytes inside a piece are kept and compared.
std::string bytes_of(const u8 *p, size_t n) { return std::string((const char *)p, n); }

TEST(RetailFillPlaces, ATablesFileRowPlacesANamedPieceAndAKnownPlaceIgnoresIt) {
  FillEnv env;
  AsGame as(2);
  setenv("ZORV_ISO", placing_disc().c_str(), 1);
  // Static storage starts at zero, which the checks for parts left empty depend on.
  alignas(16) static u8 good[128], mended[16], known[16], unplaced[16];
  // PC_RF_NO_OFFSET marks a piece whose place must come from the disc, found by the name in the
  // last field. "known" has an offset of its own, 0x20, so the disc's row with 0x10 must not move
  // it.
  const pc_retail_fill_row rows[] = {
      {good, boot2, PC_RF_NO_OFFSET, sizeof good, 0, "good"},
      {mended, boot2, PC_RF_NO_OFFSET, sizeof mended, 0, "mended"},
      {known, boot2, 0x20, sizeof known, 0, "known"},
      {unplaced, boot2, PC_RF_NO_OFFSET, sizeof unplaced, 0, "unplaced"},
      {nullptr, nullptr, 0, 0, 0},
  };
  zt::StderrCapture cap;
  pc_retail_fill_rows(rows);
  // Pieces placed by the disc get a line each; "known" gets none. Three of the four are read, all
  // with digest 0 and so unverified, and the one without a row is counted as left empty instead of
  // ending the program.
  EXPECT_EQ(cap.take(),
            "[pc] disc pieces: good from SLUS_972.05 at 0x40, 100 bytes (the disc's ZORVTEST.TBL)\n"
            "[pc] disc pieces: mended from SLUS_972.05 at 0x80, 16 bytes (the disc's ZORVTEST.TBL)\n"
            "[pc] disc pieces: 3 of 3 read from " + placing_disc() +
                " unverified (their digests are not known in this build)\n"
                "[pc] disc pieces: 1 of 4 left empty (this disc does not place them)\n");
  EXPECT_EQ(bytes_of(good, 100), boot2_data.substr(0x40, 100));
  // The row gives 100 bytes for a piece of 128, and a shorter length is accepted: the remaining 28
  // are not touched.
  EXPECT_EQ(bytes_of(good + 100, 28), std::string(28, '\0')) << "past the row's length the piece stays empty";
  EXPECT_EQ(bytes_of(mended, 16), boot2_data.substr(0x80, 16));
  EXPECT_EQ(bytes_of(known, 16), boot2_data.substr(0x20, 16));
  EXPECT_EQ(bytes_of(unplaced, 16), std::string(16, '\0'));
}

// Without a tables file named pieces stay empty and need no disc at all.
TEST(RetailFillPlaces, WithoutATablesFileNamedPiecesStayEmpty) {
  struct Case {
    const char *what;
    const std::string Images::*image;  // null: none
    std::string log;
  };
  const Images &im = images();
  // With a disc the unplaced piece is counted in the log. With none, the table is treated like one
  // without pieces, and the start goes on.
  const Case cases[] = {
      {"a disc of its own game", &Images::game2_disc1,
       "[pc] disc pieces: 1 of 1 left empty (this disc does not place them)\n"},
      {"no disc", nullptr,
       "[pc] cannot open the disc image (disc image: none: set ZORV_ISO): starting without a disc\n"},
  };
  const std::string empty_dir = zt::temp_dir("unplaced");
  for (const Case &c : cases) {
    FillEnv env;
    AsGame as(2);
    ASSERT_EQ(chdir(empty_dir.c_str()), 0);
    if (c.image) setenv("ZORV_ISO", (im.*c.image).c_str(), 1);
    alignas(16) static u8 piece[16];
    const pc_retail_fill_row rows[] = {{piece, boot2, PC_RF_NO_OFFSET, sizeof piece, 0, "good"},
                                       {nullptr, nullptr, 0, 0, 0}};
    zt::StderrCapture cap;
    pc_retail_fill_rows(rows);
    EXPECT_EQ(cap.take(), c.log) << c.what;
    EXPECT_EQ(bytes_of(piece, 16), std::string(16, '\0')) << c.what;
  }
}

TEST(RetailFillPlacesDeathTest, ABadPlaceEndsAsAnyBadPieceDoes) {
  struct Case {
    const char *name;
    std::string message;
  };
  // The piece holds 100 bytes, which makes that the upper limit: 200 would run over its end, and 0
  // is refused as well. The "bad" row lacks its length. A missing file is named as the disc's row
  // gives it, not as the table's row does.
  const Case cases[] = {
      {"past_end", "SLUS_972.05 is on the disc image but too short (6244 bytes, 6300 wanted)"},
      {"too_long", "the disc's ZORVTEST.TBL gives too_long 200 bytes, 100 at most"},
      {"empty", "the disc's ZORVTEST.TBL gives empty 0 bytes, 100 at most"},
      {"no_file", "NOPE.BIN is missing from the disc image (wrong game or disc?)"},
      {"bad", "the disc's ZORVTEST.TBL places bad by a row that is not `name file offset length`"},
  };
  for (const Case &c : cases) {
    FillEnv env;
    AsGame as(2);
    setenv("ZORV_ISO", placing_disc().c_str(), 1);
    alignas(16) static u8 piece[100];
    const pc_retail_fill_row rows[] = {{piece, boot2, PC_RF_NO_OFFSET, sizeof piece, 0, c.name},
                                       {nullptr, nullptr, 0, 0, 0}};
    // A named piece may be absent from the tables file, but once a row for it exists, a fault in
    // that row ends the program with code 3.
    EXPECT_EXIT(pc_retail_fill_rows(rows), testing::ExitedWithCode(3),
                testing::StrEq(failure(c.message, placing_disc())))
        << c.name;
  }
}

}  // namespace
