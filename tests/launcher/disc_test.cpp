/*
 * Builds disc images in temporary files and checks how the launcher identifies, lists, copies and
 * searches them. The direct tests name the wanted game and slot with disc_expect first, because
 * disc_open judges an image against that setting. An opened DiscImage supplies the root extents
 * that records turns into a list, and the entries of that list feed disc_read and copy_out. The
 * DiscChecks tests go through the launcher state instead: check_discs turns stored paths into
 * disc_err messages, and scan_dir adds to the candidates. A list from records belongs to the
 * caller, who frees it.
 */
#include "launcher/disc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/state.h"
#include "support/game_disc.h"
#include "support/iso.h"

namespace {

using lt::LauncherTest;
using zt::pattern;

// Returns an empty string for an accepted image, else the message. As err starts out as
// "unchanged", a failure that wrote no message shows up as that word instead of passing for
// success.
std::string open_error(int game, int slot, const std::string &path, int *refusal = nullptr) {
  disc_expect(game, slot);
  DiscImage d;
  char err[300] = "unchanged";
  int r = disc_open(&d, path.c_str(), err, sizeof err);
  // Taken before the closes, so the result does not depend on what disc_close leaves in d.
  if (refusal) *refusal = d.refusal;
  disc_close(&d);
  disc_close(&d);  // twice is harmless
  return r == 0 ? "" : err;
}

// Root entries of one layer, folders marked with a trailing slash. Extents count from the layer's
// base, so base and extent must come from the same layer. A failed listing (-1) gives an empty
// vector.
std::vector<std::string> names(DiscImage *d, int layer) {
  DirRecord *rec = nullptr;
  int n = records(d, d->base[layer], d->root_extent[layer], d->root_size[layer], &rec);
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(std::string(rec[i].name) + (rec[i].is_dir ? "/" : ""));
  free(rec);
  return v;
}

// The image with its root folder's recorded length set to `size`.
std::string with_root_size(const std::string &image, const std::string &out, uint32_t size) {
  std::string d = zt::read_file(image);
  // ISO 9660 stores the length twice in the root record of the volume descriptor at byte 32768:
  // little-endian from offset 166, big-endian ending at 173. Both are patched so they agree. For
  // 2048 (0x800), i = 1 writes 8 at offsets 167 and 172.
  for (int i = 0; i < 4; ++i) {
    d[32768 + 166 + i] = (char)(size >> (8 * i));
    d[32768 + 173 - i] = (char)(size >> (8 * i));
  }
  zt::write_file(out, d);
  return out;
}

TEST(DiscOpen, WhichDiscAnImageIs) {
  zt::TempDir t;
  std::string ph1 = zt::game_disc_image(zt::GameDisc{});
  std::string ph2a = zt::game_disc_image(zt::game2_disc(1)), ph2b = zt::game_disc_image(zt::game2_disc(2));
  // SYSTEM.CNF names the boot file in capitals but the file itself is in small letters; the table
  // expects this to be refused, so the match is case-sensitive.
  std::string lower = zt::iso_image({{"SYSTEM.CNF", zt::system_cnf("SLUS_971.03"), ""}, {"slus_971.03", "x", ""}},
                                    zt::IsoOptions{true});
  // The boot name exists here only as a folder, which must not count as the boot file.
  std::string folder = zt::iso_image({{"SLUS_971.03/INNER", "x", ""}});
  ASSERT_FALSE(ph1.empty() || ph2a.empty() || ph2b.empty() || lower.empty() || folder.empty());
  // 40000 bytes reach past the descriptor sector at 32768, so this one fails on its content, while
  // tiny.iso ends long before that sector.
  zt::write_file(t / "text.iso", std::string(40000, 'x'));
  zt::write_file(t / "tiny.iso", "x");
  std::string no_root = with_root_size(ph1, t / "noroot.iso", 0);
  zt::GameDisc short_boot;
  short_boot.boot_data = pattern(4000, 3);
  const std::string shorter = zt::game_disc_image(short_boot);
  // A copy that stopped inside the boot file.
  const std::string cut = t / "cut.iso";
  {
    DiscImage d;
    char err[300];
    disc_expect(0, 0);
    ASSERT_EQ(disc_open(&d, ph1.c_str(), err, sizeof err), 0) << err;
    DirRecord *root = nullptr;
    const int n = records(&d, 0, d.root_extent[0], d.root_size[0], &root);
    for (int i = 0; i < n; ++i) {
      if (strcmp(root[i].name, "SLUS_971.03") == 0) {
        // Keeps everything up to the last byte but one of the boot file: its start in bytes plus
        // its size, less 1. The folder entry still gives the full size, so only a comparison with
        // the file's length reveals the cut.
        ASSERT_TRUE(zt::copy_prefix(ph1, cut, (size_t)root[i].extent * disc_sector + root[i].size - 1));
      }
    }
    free(root);
    disc_close(&d);
  }
  // An empty error means the image is accepted. The refusal kind is checked apart from the text.
  struct Case {
    int game, slot;
    std::string path, error;
    int refusal;
  };
  const Case cases[] = {
      {0, 0, ph1, "", disc_accepted},
      {1, 0, ph2a, "", disc_accepted},
      {1, 1, ph2b, "", disc_accepted},
      {1, 0, ph2b, "This is not Zorvanel Phasel II disc 1 (USA, SLUS-97205).", disc_other},
      {0, 0, ph2a, "This is not Zorvanel Phasel I (USA, SLUS-97103).", disc_other},
      {0, 0, lower, "This is not Zorvanel Phasel I (USA, SLUS-97103).", disc_other},
      {0, 0, folder, "This is not Zorvanel Phasel I (USA, SLUS-97103).", disc_other},
      {0, 0, no_root, "This is not Zorvanel Phasel I (USA, SLUS-97103).", disc_other},
      {0, 0, shorter, "SLUS_971.03 is on this disc image but too short (4000 bytes, 2999224 wanted).", disc_damaged},
      {1, 0, zt::game_disc_image(zt::game2_disc(1)), "", disc_accepted},  // no size known for the second game
      {0, 0, cut, "This disc image is cut short: SLUS_971.03 runs past its end.", disc_damaged},
      {0, 0, t / "text.iso", "This is not a disc image (.iso).", disc_not_iso},
      {0, 0, t / "tiny.iso", "This is not a disc image (.iso).", disc_not_iso},
      {0, 0, t / "missing.iso", "Cannot open this file.", disc_unreadable},
      {0, 0, t.path(), "Cannot open this file.", disc_unreadable},
  };
  for (const auto &c : cases) {
    int refusal = -1;
    EXPECT_EQ(open_error(c.game, c.slot, c.path, &refusal), c.error) << c.path;
    EXPECT_EQ(refusal, c.refusal) << c.path;
  }
  // The same image gets both answers, as only disc_expect changes in between. Here 1 means yes,
  // unlike disc_open, where 0 is success; a null message buffer of size 0 is allowed.
  disc_expect(1, 0);
  EXPECT_EQ(disc_ok_for(ph1.c_str(), nullptr, 0), 0);
  disc_expect(0, 0);
  EXPECT_EQ(disc_ok_for(ph1.c_str(), nullptr, 0), 1);
}

TEST(DiscOpen, ShortSingleLayerImageIsOneLayer) {
  std::string image = zt::game_disc_image(zt::GameDisc{});
  ASSERT_FALSE(image.empty());
  disc_expect(0, 0);
  DiscImage d;
  char err[300];
  ASSERT_EQ(disc_open(&d, image.c_str(), err, sizeof err), 0) << err;
  EXPECT_EQ(d.layers, 1);
  EXPECT_EQ(d.file_size, (uint64_t)lp_filesize(image.c_str()));
  std::vector<std::string> root = names(&d, 0);
  EXPECT_NE(std::find(root.begin(), root.end(), "IOP/"), root.end());
  EXPECT_NE(std::find(root.begin(), root.end(), "SLUS_971.03"), root.end());
  EXPECT_NE(std::find(root.begin(), root.end(), "SYSTEM.CNF"), root.end());
  disc_close(&d);
}

// The second layer has its own volume descriptor, again 16 sectors after its base. With 1000
// sectors in layer 0 the base is 984, and 984 + 16 lands on the first sector of layer 1.
TEST(DiscOpen, DualLayerImageListsTheSecondLayer) {
  zt::GameDisc l0;
  zt::DualLayerImage dual = zt::dual_layer_image(
      zt::game_disc_files(l0), {{"MOVIE/L1.PSS", pattern(5000, 5), ""}, {"L1.BIN", pattern(300, 6), ""}});
  ASSERT_FALSE(dual.path.empty());
  disc_expect(0, 0);
  DiscImage d;
  char err[300];
  ASSERT_EQ(disc_open(&d, dual.path.c_str(), err, sizeof err), 0) << err;
  ASSERT_EQ(d.layers, 2);
  EXPECT_EQ(d.base[1], dual.layer0_sectors - 16);
  EXPECT_EQ(names(&d, 1), (std::vector<std::string>{"L1.BIN", "MOVIE/"}));
  DirRecord *rec = nullptr;
  int n = records(&d, d.base[1], d.root_extent[1], d.root_size[1], &rec);
  ASSERT_EQ(n, 2);
  std::string bytes(300, '\0');
  // Extents are relative to the layer, so the base is added before reading. The cast makes the
  // arithmetic 64-bit, since a byte offset on a dual-layer disc can pass 4 GiB.
  ASSERT_EQ(disc_read(&d, ((uint64_t)d.base[1] + rec[0].extent) * disc_sector, bytes.data(), 300), 0);
  EXPECT_EQ(bytes, pattern(300, 6));
  free(rec);
  disc_close(&d);
}

// Each record takes at least 62 bytes (33 plus a 29-character name), so 60 need 3720 or more and
// spill out of one 2048-byte sector. ISO records do not cross sectors, so the reader has to step
// over the padding at a sector's end.
TEST(DiscRecords, FolderOfSeveralSectorsAndItsLimits) {
  std::vector<zt::IsoFile> files = zt::game_disc_files(zt::GameDisc{});
  for (int i = 0; i < 60; ++i) files.push_back({"MANY/FILE_WITH_A_LONG_NAME_" + std::to_string(100 + i) + ".DAT", "x", ""});
  std::string image = zt::iso_image(files);
  disc_expect(0, 0);
  DiscImage d;
  char err[300];
  ASSERT_EQ(disc_open(&d, image.c_str(), err, sizeof err), 0) << err;
  DirRecord *root = nullptr;
  int n = records(&d, 0, d.root_extent[0], d.root_size[0], &root);
  // Points into root, which therefore has to stay allocated until the last use of many.
  const DirRecord *many = nullptr;
  for (int i = 0; i < n; ++i)
    if (strcmp(root[i].name, "MANY") == 0) many = &root[i];
  ASSERT_NE(many, nullptr);
  ASSERT_GT(many->size, disc_sector);
  DirRecord *rec = nullptr;
  EXPECT_EQ(records(&d, 0, many->extent, many->size, &rec), 60);
  EXPECT_STREQ(rec[59].name, "FILE_WITH_A_LONG_NAME_159.DAT");
  free(rec);
  // Length zero is an empty folder, not an error; one byte over 16 MiB is refused.
  EXPECT_EQ(records(&d, 0, many->extent, 0, &rec), 0);
  free(rec);
  EXPECT_EQ(records(&d, 0, many->extent, (16u << 20) + 1, &rec), -1);
  EXPECT_EQ(records(&d, 0, (uint32_t)(d.file_size / disc_sector), disc_sector, &rec), -1);  // past the end
  free(root);
  disc_close(&d);
}

TEST(DiscCopy, CopiesTheExtentOrLeavesNothing) {
  zt::TempDir t;
  zt::GameDisc g;
  // At 3145733 bytes this also stays above the 2999224 that disc_open wants of this boot file, and
  // the odd 5 bytes make the last piece a partial one.
  g.boot_data = pattern(3 * 1024 * 1024 + 5, 12);  // several copy pieces
  std::string image = zt::game_disc_image(g);
  disc_expect(0, 0);
  DiscImage d;
  char err[300];
  ASSERT_EQ(disc_open(&d, image.c_str(), err, sizeof err), 0) << err;
  DirRecord *root = nullptr;
  int n = records(&d, 0, d.root_extent[0], d.root_size[0], &root);
  for (int i = 0; i < n; ++i)
    if (strcmp(root[i].name, "SLUS_971.03") == 0) {
      ASSERT_EQ(copy_out(&d, root[i].extent, root[i].size, (t / "boot").c_str()), 0);
      EXPECT_EQ(zt::read_file(t / "boot"), g.boot_data);
      // Starts on the image's last sector and asks for five, so four lie beyond the end. Neither
      // the target nor its .part file may remain.
      EXPECT_EQ(copy_out(&d, (uint32_t)(d.file_size / disc_sector) - 1, 5 * disc_sector, (t / "past").c_str()), -1);
      EXPECT_FALSE(zt::path_exists(t / "past"));
      EXPECT_FALSE(zt::path_exists(t / "past.part"));
      EXPECT_EQ(copy_out(&d, root[i].extent, 10, (t / "no/folder").c_str()), -1);
    }
  free(root);
  disc_close(&d);
}

// The match ignores case, needs the dot and something before it, and looks only at the end of the
// name.
TEST(DiscName, IsoExtension) {
  struct Case {
    const char *name;
    int yes;
  };
  static const Case cases[] = {{"a.iso", 1}, {"A.ISO", 1}, {"b.IsO", 1}, {".iso", 0},
                               {"iso", 0},   {"x.iso.part", 0}, {"xiso", 0}, {"x_iso", 0}};
  for (const auto &c : cases) EXPECT_EQ(has_iso_ext(c.name), c.yes) << c.name;
}

class DiscChecks : public LauncherTest {};

// check_discs judges the current game only and rewrites both disc_err slots, so switching games
// replaces the earlier results.
TEST_F(DiscChecks, EachSlotOfTheCurrentGame) {
  std::string ph1 = zt::game_disc_image(zt::GameDisc{});
  std::string ph2a = zt::game_disc_image(zt::game2_disc(1)), ph2b = zt::game_disc_image(zt::game2_disc(2));
  GameSettings &one = launcher.set.game[0], &two = launcher.set.game[1];
  snprintf(one.disc1, 1024, "%s", ph1.c_str());
  snprintf(one.disc2, 1024, "%s", ph2b.c_str());  // a one-disc game has no disc 2
  check_discs();
  EXPECT_STREQ(launcher.disc_err[0], "");
  EXPECT_STREQ(launcher.disc_err[1], "");
  launcher.set.current = 1;
  check_discs();
  EXPECT_STREQ(launcher.disc_err[0], "Not chosen yet.");
  EXPECT_STREQ(launcher.disc_err[1], "Not chosen yet.");
  // Both discs are genuine but swapped, so each slot must be checked against its own disc number.
  snprintf(two.disc1, 1024, "%s", ph2b.c_str());
  snprintf(two.disc2, 1024, "%s", ph2a.c_str());
  check_discs();
  EXPECT_STREQ(launcher.disc_err[0], "This is not Zorvanel Phasel II disc 1 (USA, SLUS-97205).");
  EXPECT_STREQ(launcher.disc_err[1], "This is not Zorvanel Phasel II disc 2 (USA, SLUS-97206).");
  snprintf(two.disc1, 1024, "%s", ph2a.c_str());
  snprintf(two.disc2, 1024, "%s", ph2b.c_str());
  check_discs();
  EXPECT_STREQ(launcher.disc_err[0], "");
  EXPECT_STREQ(launcher.disc_err[1], "");
}

// A copy of `image` grown to `size` bytes without using the disk.
void sparse_copy(const std::string &image, const std::string &to, off_t size) {
  // A gtest ASSERT needs a void function and returns from this helper only; the calling test goes
  // on after a failure here.
  ASSERT_TRUE(zt::write_file(to, zt::read_file(image)));
  ASSERT_EQ(truncate(to.c_str(), size), 0);
}

TEST_F(DiscChecks, SearchKeepsEightLargeImagesOfTheRightDiscOnce) {
  std::string ph1 = zt::game_disc_image(zt::GameDisc{}), ph2 = zt::game_disc_image(zt::game2_disc(1));
  const off_t big = (1ll << 30) + 1;
  std::string home = tmp_ / "home";
  sparse_copy(ph1, home + "/exactly.iso", 1ll << 30);  // 1 GiB is not enough
  sparse_copy(ph1, home + "/small.iso", 700ll << 20);
  sparse_copy(ph2, home + "/other.iso", big);
  sparse_copy(ph1, home + "/notiso.img", big);
  sparse_copy(ph1, home + "/a.iso", big);
  sparse_copy(ph1, home + "/Games/b.ISO", big);
  ASSERT_EQ(symlink((home + "/a.iso").c_str(), (home + "/Games/link.iso").c_str()), 0);
  // Results add up across calls. Depth 0 finds a.iso; the Games scan adds b.ISO but skips
  // link.iso, which leads to the a.iso already kept; the third scan adds nothing.
  scan_dir(home.c_str(), 0);
  scan_dir((home + "/Games").c_str(), 2);
  scan_dir(home.c_str(), 2);  // overlaps both
  ASSERT_EQ(launcher.ncands, 2);
  EXPECT_EQ(std::string(launcher.cands[0]), home + "/a.iso");
  EXPECT_EQ(std::string(launcher.cands[1]), home + "/Games/b.ISO");
  // Two kept plus nine new would be 11, so the limit of eight leaves room for six. Which six is
  // left open, and only their folder is checked.
  for (int i = 0; i < 9; ++i) sparse_copy(ph1, home + "/Games/deep/more" + std::to_string(i) + ".iso", big);
  scan_dir((home + "/Games").c_str(), 2);
  EXPECT_EQ(launcher.ncands, 8);
  for (int i = 2; i < 8; ++i) EXPECT_NE(std::string(launcher.cands[i]).find("/Games/deep/more"), std::string::npos);
  // Emptying the list also forgets a.iso, so link.iso is no longer a duplicate and is now accepted
  // under its own path.
  launcher.ncands = 0;
  scan_dir((home + "/Games").c_str(), 0);  // depth 0: the folder itself only
  ASSERT_EQ(launcher.ncands, 2);
  EXPECT_EQ(std::string(launcher.cands[0]), home + "/Games/b.ISO");
  EXPECT_EQ(std::string(launcher.cands[1]), home + "/Games/link.iso");
}

}  // namespace
