// The install dialog in process, driven by the input script and read from
// its shots: what a pack holds, the target game, files already there, the
// space check, the install with its progress, cancelling, dropped packs.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/font.h"
#include "launcher/install_dialog.h"
#include "launcher/screen_fixture.h"
#include "launcher/settings_screen.h"
#include "launcher/ui.h"
#include "support/fake_bsdtar.h"

namespace {

using lt::Picture;
using lt::rgb_of;
using zt::PackFile;

// Where the dialog puts its rows for a pack of `kinds` kinds.
struct Layout {
  float row0, row1, question, needs, buttons;
};
Layout layout(int kinds, bool left_out, bool existing) {
  Layout l{};
  float y = 200 + 32.0f * kinds;
  if (left_out) y += 28;
  y += 12;
  l.row0 = l.row1 = y;
  if (existing) y += 48, l.row1 = y;
  l.question = y += 54;
  l.needs = y += 40;
  l.buttons = y += 40;
  return l;
}

// Script tokens that only redraw: the progress and the message screen take
// them alike, so a slow install still ends on the message.
std::string waits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "wait,";
  return s;
}

int colour_in(const Picture &p, uint32_t c, float x, float y, float w, float h) { return p.count(rgb_of(c), x, y, w, h, 12); }

class Dialog : public lt::ScreenTest {};

TEST_F(Dialog, ShowsKindsSizesLeftOutAndTheTargetGame) {
  const std::string p = pack("Sharper.zip", {{"mods/ph2/Replacements/movies/x.mp4", std::string(5000, 'm')},
                                             {"mods/ph2/Replacements/music/y.ogg", "y"},
                                             PackFile::symlink("textures/l.png", "/etc/passwd"),
                                             {"setup.exe", "e"}});
  script("up,left,left,back");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 5u);
  // The busy frame names the pack under its header.
  EXPECT_GT(colour_in(s[0], col_secondary, 72, 170, 240, 24), 40);
  const Layout l = layout(2, true, false);
  const Picture &first = s[1];
  EXPECT_GT(colour_in(first, col_primary, 72, 150, 200, 30), 100);   // the pack's name
  EXPECT_GT(colour_in(first, col_primary, 72, 200, 300, 22), 60);    // "Movies: 1 file, 5 KB"
  EXPECT_GT(colour_in(first, col_primary, 72, 232, 300, 22), 60);    // "Music and sound: 1 file, 1 KB"
  EXPECT_EQ(colour_in(first, col_primary, 72, 264, 300, 19), 0);     // no third kind
  EXPECT_GT(colour_in(first, col_dim, 72, 264, 700, 19), 80);        // the "Left out" line, with its links note
  EXPECT_EQ(first.v(70, l.buttons + 5), rgb_of(col_accent));          // Install selected
  // Detected for the second game while the first is current: the second, in the primary colour.
  EXPECT_GT(colour_in(first, col_primary, 560, l.row0, 230, 24), 40);
  EXPECT_EQ(colour_in(first, col_warning, 560, l.row0, 230, 24), 0);
  EXPECT_EQ(s[2].v(66, l.row0 + 10), rgb_of(col_accent));  // up: the target row
  // Left: the first game, in amber, as the pack was made for the second.
  EXPECT_GT(colour_in(s[3], col_warning, 560, l.row0, 230, 24), 40);
  // Left again: the third game, not playable yet, its value wider.
  const float wide = 792 - text_w("Phasel III  (not playable yet)", face_regular, 23) - 22;
  const float narrow = 792 - text_w("Phasel I", face_regular, 23) - 22;
  EXPECT_EQ(s[4].v(wide, l.row0 + 17), rgb_of(col_accent));
  EXPECT_EQ(s[3].v(narrow, l.row0 + 17), rgb_of(col_accent));
  EXPECT_GT(colour_in(s[4], col_warning, 400, l.row0, 390, 24), 80);
  EXPECT_FALSE(zt::path_exists(mods(1, "Replacements/movies/x.mp4")));  // cancelled
}

TEST_F(Dialog, WithoutAGameThePackGoesToTheCurrentOneInThePrimaryColour) {
  launcher.set.current = 1;
  const std::string p = pack("plain.zip", {{"textures/a.png", "a"}});
  script("up,right,back");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 4u);
  const Layout l = layout(1, false, false);
  const float ph2 = 792 - text_w("Phasel II", face_regular, 23) - 22;
  EXPECT_EQ(s[2].v(ph2, l.row0 + 17), rgb_of(col_accent));
  for (int i : {1, 2, 3}) {
    EXPECT_GT(colour_in(s[i], col_primary, 400, l.row0, 390, 24), 40) << i;
    EXPECT_EQ(colour_in(s[i], col_warning, 400, l.row0, 390, 24), 0) << i;
  }
}

// "Keep mine" to "Replace" adds the existing files to the space needed: a
// pack whose one member (already there) is twice the free space fits only
// while the file already there is kept.
TEST_F(Dialog, ReplacingRaisesTheNeededSizeAndAShortageStopsTheInstall) {
  zt::write_file(mods(0, "Replacements/textures/big.png"), "mine");
  const uint64_t free_bytes = addon_free_bytes(launcher.mods_root);
  ASSERT_GT(free_bytes, 0u);
  const std::string p = tmp_ / "packs/big.zip";
  ASSERT_TRUE(zt::sparse_tar(p, "textures/big.png", 2 * free_bytes));
  script("up,right,down,ok,start,back");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 7u);
  const Layout l = layout(1, false, true);
  EXPECT_GT(colour_in(s[1], col_warning, 90, l.row1, 300, 24), 60);  // "1 file is already there"
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_GT(colour_in(s[i], col_secondary, 72, l.needs, 500, 20), 60);
    EXPECT_EQ(colour_in(s[i], col_error, 72, l.needs, 700, 20), 0);
  }
  EXPECT_GT(colour_in(s[2], col_primary, 64, l.buttons, 390, 54), 100);  // Install, not selected, not disabled
  // Replace: the needs line turns red with the shortage, Install is disabled,
  // and neither confirm nor start installs anything.
  for (int i : {3, 4, 5, 6}) {
    SCOPED_TRACE(i);
    EXPECT_GT(colour_in(s[i], col_error, 72, l.needs, 800, 20), 150);
    EXPECT_EQ(colour_in(s[i], col_primary, 64, l.buttons, 390, 54), 0);
    EXPECT_GT(colour_in(s[i], col_dim, 64, l.buttons, 390, 54), 60);
  }
  EXPECT_EQ(s[4].v(70, l.buttons + 5), rgb_of(col_disabled_button));  // selected and disabled
  EXPECT_EQ(zt::read_file(mods(0, "Replacements/textures/big.png")), "mine");
  EXPECT_FALSE(zt::path_exists(mods(0, ".addon-staging-big")));
}

TEST_F(Dialog, ATeraBytePackShowsTheShortage) {
  const std::string p = tmp_ / "packs/tera.zip";
  ASSERT_TRUE(zt::sparse_tar(p, "movies/long.mp4", 1000000000000ull));
  ASSERT_LT(addon_free_bytes(launcher.mods_root), 1000000000000ull) << "a disk with more than 1 TB free";
  script("ok,back");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 3u);
  const Layout l = layout(1, false, false);
  for (int i : {1, 2}) {
    EXPECT_GT(colour_in(s[i], col_error, 72, l.needs, 800, 20), 150) << i;
    EXPECT_EQ(s[i].v(70, l.buttons + 5), rgb_of(col_disabled_button)) << i;
  }
}

TEST_F(Dialog, InstallsOverAnEarlierFileAndSaysHowToUndoIt) {
  zt::write_file(mods(0, "Replacements/textures/a.png"), "mine");
  const std::string p = pack("Over.7z", {{"textures/a.png", "theirs"}, {"music/b.ogg", "b"}}, zt::PackFormat::sevenzip);
  script("up,right,down,ok," + waits(10) + "ok");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  EXPECT_EQ(zt::read_file(mods(0, "Replacements/textures/a.png")), "theirs");
  EXPECT_EQ(zt::read_file(mods(0, "addons/Over.backup/Replacements/textures/a.png")), "mine");
  const std::vector<Picture> s = shots();
  ASSERT_GE(s.size(), 6u);
  EXPECT_GT(colour_in(s.back(), col_good, 72, 170, 600, 24), 100);  // "Installed 2 files." and how to remove it
}

// Pixels of the header's game name (its edges included) past where
// "PHASEL I" ends: the second I of "PHASEL II".
int header_past_phasel_one(const Picture &p) {
  const float name_x = 72 + text_w("ZORVANEL", face_bold, 54) + 18;
  const float one = text_w("PHASEL I", face_regular, 30), two = text_w("PHASEL II", face_regular, 30);
  return p.count(rgb_of(col_accent), name_x + one, 60, two - one, 40, 90);
}

// A pack for the first game installed while the second is current: its
// pages (the dialog, the progress, the result) name the first game.
TEST_F(Dialog, ThePagesOfAnInstallNameTheGameItIsFor) {
  launcher.set.current = 1;
  const std::string p = pack("For one.zip", {{"mods/ph1/Replacements/music/a.ogg", "a"}});
  script("ok," + waits(10) + "ok");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  EXPECT_EQ(zt::read_file(mods(0, "Replacements/music/a.ogg")), "a");
  const std::vector<Picture> s = shots();
  ASSERT_GE(s.size(), 4u);
  EXPECT_GT(header_past_phasel_one(s[0]), 20) << "the busy frame, before the pack is read: the current game";
  for (size_t i = 1; i < s.size(); ++i) {
    EXPECT_EQ(header_past_phasel_one(s[i]), 0) << i;
    EXPECT_GT(colour_in(s[i], col_accent, 72 + text_w("ZORVANEL", face_bold, 54) + 18, 60, 60, 40), 20) << i;  // a name
  }
  EXPECT_GT(colour_in(s.back(), col_good, 72, 170, 600, 24), 100);  // installed
  EXPECT_EQ(launcher.set.current, 1);
}

TEST_F(Dialog, CancellingAStalledExtractionLeavesNothing) {
  const std::string pid_file = tmp_ / "bsdtar.pid";
  setenv(zt::fake_bsdtar_stall_var, pid_file.c_str(), 1);
  snprintf(launcher.bsdtar_cmd, sizeof launcher.bsdtar_cmd, "%s", ZORV_FAKE_BSDTAR);
  const std::string p = pack("stall.zip", {{"music/a.ogg", "a"}, {"music/b.ogg", "b"}});
  script("ok,wait,wait,back," + waits(10) + "ok");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  unsetenv(zt::fake_bsdtar_stall_var);
  ASSERT_TRUE(zt::path_exists(pid_file));
  EXPECT_EQ(kill((pid_t)std::stoi(zt::read_file(pid_file)), 0), -1);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(lt::tree_of(mods(0, "")), (std::map<std::string, std::string>{}));
  const std::vector<Picture> s = shots();
  int progress = 0, cancelling = 0;
  for (const Picture &f : s) {
    progress += f.v(72, 231) == rgb_of(col_panel) || f.v(72, 231) == rgb_of(col_accent);
    cancelling += colour_in(f, col_warning, 72, 310, 200, 20) > 20;
  }
  EXPECT_GE(progress, 2);
  EXPECT_GE(cancelling, 1);  // "Cancelling…"
  EXPECT_GT(colour_in(s.back(), col_warning, 72, 170, 600, 24), 100);  // "Cancelled. Nothing was installed."
}

TEST_F(Dialog, APackThatCannotBeReadGetsAMessage) {
  zt::write_file(tmp_ / "packs/junk.zip", "junk");
  script("wait,ok");
  EXPECT_EQ(install_addon((tmp_ / "packs/junk.zip").c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_GT(colour_in(s[1], col_error, 72, 170, 700, 24), 100);
}

TEST_F(Dialog, ClosingTheWindowEndsIt) {
  const std::string p = pack("q.zip", {{"music/a.ogg", "a"}});
  script("quit");
  EXPECT_EQ(install_addon(p.c_str()), 1);
  script("ok," + waits(10) + "quit");  // during the message of the result
  EXPECT_EQ(install_addon(p.c_str()), 1);
  EXPECT_TRUE(zt::path_exists(mods(0, "Replacements/music/a.ogg")));
}

// A .7z dropped on the settings screen opens the dialog; any other drop is
// used up without one.
TEST_F(Dialog, ADroppedPackOpensTheDialog) {
  const std::string p = pack("dropped.7z", {{"music/a.ogg", "a"}}, zt::PackFormat::sevenzip);
  for (const std::string &file : {p, tmp_ / "notes.txt"}) {
    SCOPED_TRACE(file);
    live_input();
    push_drop(file);
    const int a = poll_action(100);
    ASSERT_STREQ(launcher.dropped_file, file.c_str());
    script("back");
    launcher.mouse_row = -1;
    EXPECT_EQ(settings_apply(a), screen_stay);
    EXPECT_EQ(launcher.dropped_file[0], 0);
    const size_t frames = shots().size();
    if (file == p) {
      ASSERT_EQ(frames, 2u);  // reading it, then the dialog
      EXPECT_GT(colour_in(shots()[1], col_primary, 72, 150, 150, 30), 60);
    } else {
      EXPECT_EQ(frames, 0u);
    }
  }
}

// The rightmost canvas column holding that colour in a band, or -1.
int right_edge(const Picture &p, uint32_t c, float x0, float x1, float y, float h) {
  for (float x = x1; x >= x0; x -= 1)
    if (colour_in(p, c, x, y, 1, h) > 0) return (int)x;
  return -1;
}

// The dialog says the folder the files go into, the mods folder in use
// (wrapped in its column however long), and the size the pack unpacks to:
// the files written, not the spare kept on top.
TEST_F(Dialog, SaysTheRealFolderAndTheSizeThePackUnpacksTo) {
  const std::string p = pack("Small.zip", {{"textures/a.png", std::string(4600, 'a')}});
  script("back");
  EXPECT_EQ(install_addon(p.c_str()), 0);
  const std::vector<Picture> s = shots();
  ASSERT_EQ(s.size(), 2u);
  const uint64_t free_bytes = addon_free_bytes(launcher.mods_root);
  ASSERT_GT(free_bytes, install_space_spare) << "the test's disk is nearly full";
  const std::string line = install_space_line(4600, free_bytes);
  EXPECT_EQ(line.rfind("Unpacks to 5 KB; ", 0), 0u) << line;
  const Layout l = layout(1, false, false);
  const int edge = right_edge(s[1], col_secondary, 72, 900, l.needs, 26);
  const float want = 72 + text_w(line.c_str(), face_regular, 20);
  EXPECT_NEAR(edge, want, 8) << "the line drawn is not " << line;  // the last glyph's side bearing
  // The folder: the game's own one in the mods folder in use, in its column.
  const std::string folder = std::string(launcher.mods_root) + "/ph1";
  const std::string text = install_folder_text(folder.c_str(), install_folder_width, install_folder_size);
  std::string joined;
  for (char c : text)
    if (c != '\n') joined += c;
  EXPECT_EQ(joined, "Goes into " + folder + ".");
  EXPECT_GT(colour_in(s[1], col_secondary, 920, 150, install_folder_width, 40), 60);
  EXPECT_EQ(colour_in(s[1], col_secondary, 920 + install_folder_width + 4, 140, 1280 - 924 - install_folder_width, 200), 0);
}

TEST_F(Dialog, ALongFolderIsBrokenAfterItsSlashesToFitItsColumn) {
  const std::string folder = "/home/somebody-with-a-long-name/.local/share/zorvanel-pc/mods/ph1";
  const std::string text = install_folder_text(folder.c_str(), install_folder_width, install_folder_size);
  size_t lines = 0;
  std::string joined;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(at, end - at);
    EXPECT_LE(text_w(one.c_str(), face_regular, install_folder_size), install_folder_width) << one;
    joined += one;
    ++lines;
    at = end + 1;
  }
  EXPECT_GE(lines, 2u) << text;
  // "Goes into" and the path: only a space at a break is gone.
  if (joined.compare(0, 10, "Goes into ") != 0) joined.insert(9, " ");
  EXPECT_EQ(joined, "Goes into " + folder + ".");
}

TEST_F(Dialog, TheSpaceLineSaysTheSizeAndAShortage) {
  EXPECT_EQ(install_space_line(4600, 10000000000ull), "Unpacks to 5 KB; 10.0 GB free.");
  EXPECT_FALSE(install_space_short(4600, 10000000000ull));
  // Less than the spare left over is short too, though the files would fit.
  EXPECT_TRUE(install_space_short(10000000, 50000000));
  EXPECT_EQ(install_space_line(10000000, 50000000),
            "Unpacks to 10 MB; 50 MB free, less than the 64 MB kept spare: free some up first.");
  EXPECT_TRUE(install_space_short(2000000000000ull, 30100000000ull));
  EXPECT_EQ(install_space_line(2000000000000ull, 30100000000ull),
            "Unpacks to 2000.0 GB; 30.1 GB free. Not enough space: free some up first.");
  // Left of the folder's column even at their longest.
  for (const std::string &l : {install_space_line(2000000000000ull, 30100000000ull),
                               install_space_line(999000000000ull, 999100000000ull)})
    EXPECT_LT(72 + text_w(l.c_str(), face_regular, 20), 910.0f) << l;
}

}  // namespace
