// The add-ons screen in process: the add-ons of every game, at most 48 of
// them, ten rows at a time; the removal question; installing from it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/addon.h"
#include "launcher/screen_fixture.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "launcher/subscreens.h"
#include "launcher/ui.h"

namespace {

using lt::rgb_of;

class AddonsScreen : public lt::ScreenTest {
 protected:
  int run(const std::string &s) {
    script(s);
    return addons_screen();
  }
  void install_pack(int game, const std::string &file, const std::vector<zt::PackFile> &files) {
    AddonScan scan{};
    char err[300];
    ASSERT_EQ(addon_scan("bsdtar", pack(file, files).c_str(), &scan, err, sizeof err), 0) << err;
    const std::string m = mods(game, "");
    lp_mkdirs(m.c_str());
    addon_check_dest(&scan, m.c_str());
    AddonJob *job = addon_install_start(&scan, "bsdtar", m.c_str(), 1);
    ASSERT_NE(job, nullptr);
    addon_install_free(job);
    addon_plan_free(&scan);
  }
};

bool row_has_text(const lt::Picture &p, float y) {
  return p.count(rgb_of(col_primary), 90, y, 400, 24, 30) + p.count(rgb_of(col_accent), 90, y, 400, 24, 30) > 20;
}

TEST_F(AddonsScreen, CollectsFortyEightOfSixtyAndDrawsTenRows) {
  for (int g = 0; g < 3; ++g)
    for (int i = 0; i < 20; ++i)
      zt::write_file(mods(g, "addons/p" + std::to_string(g) + "_" + std::to_string(i) + ".files"),
                     "# name=Pack " + std::to_string(i) + "\n+ Replacements/music/x.ogg\n");
  // The 48th is the third game's eighth in its folder's order.
  InstalledAddon third[8];
  ASSERT_EQ(addon_list_installed(mods(2, "").c_str(), third, 8), 8);
  const std::string last = third[7].id;
  // Up from the first row: Back; up again: the last add-on collected; remove it.
  EXPECT_EQ(run("up,up,ok,left,ok,ok,back"), 0);
  EXPECT_FALSE(zt::path_exists(mods(2, "addons/" + last + ".files")));
  int left = 0;
  for (int g = 0; g < 3; ++g) {
    InstalledAddon v[20];
    left += addon_list_installed(mods(g, "").c_str(), v, 20);
  }
  EXPECT_EQ(left, 59);
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 7u);
  for (int r = 0; r < 10; ++r) EXPECT_TRUE(row_has_text(s[0], 160 + 48.0f * r)) << r;
  EXPECT_FALSE(row_has_text(s[0], 640));
  EXPECT_EQ(s[0].v(66, 170), rgb_of(col_accent));
  EXPECT_EQ(s[1].v(66, 160 + 48 * 9 + 10), rgb_of(col_accent));  // Back, the last row shown
  EXPECT_EQ(s[2].v(66, 160 + 48 * 8 + 10), rgb_of(col_accent));  // the add-on above it
  EXPECT_EQ(s[3].v(480, 305), rgb_of(col_accent));                // the question, Cancel first
  EXPECT_EQ(s[3].v(70, 305), rgb_of(col_panel));
  EXPECT_EQ(s[4].v(70, 305), rgb_of(col_destructive));            // Remove
  EXPECT_GT(s[5].count(rgb_of(col_good), 72, 170, 400, 24), 50);  // "Removed 0 files."
  EXPECT_EQ(s[6].v(66, 160 + 48 * 8 + 10), rgb_of(col_accent));   // the list again
}

struct WordingCase {
  int files;
  const char *row, *question;
};

TEST(AddonsWording, OneFileIsOneFile) {
  static const WordingCase cases[] = {
      {1, "Sharp  ·  Phasel II  (1 file)",
       "Remove \"Sharp\" from Phasel II? Its 1 file is deleted; files it replaced are put back."},
      {2, "Sharp  ·  Phasel II  (2 files)",
       "Remove \"Sharp\" from Phasel II? Its 2 files are deleted; files it replaced are put back."},
      {0, "Sharp  ·  Phasel II  (0 files)",
       "Remove \"Sharp\" from Phasel II? Its 0 files are deleted; files it replaced are put back."},
  };
  for (const WordingCase &c : cases) {
    InstalledAddon a{};
    snprintf(a.name, sizeof a.name, "Sharp");
    a.files = c.files;
    EXPECT_EQ(addon_row_text(a, 1), c.row);
    EXPECT_EQ(addon_removal_text(a, 1), c.question);
  }
}

TEST_F(AddonsScreen, CancellingTheRemovalKeepsTheFiles) {
  install_pack(1, "Keep me.zip", {{"music/a.ogg", "a"}, {"textures/b.png", "b"}});
  ASSERT_TRUE(zt::path_exists(mods(1, "Replacements/music/a.ogg")));
  for (const char *cancel : {"ok", "back", "right,left"}) {
    SCOPED_TRACE(cancel);
    EXPECT_EQ(run(std::string("down,ok,") + cancel + (std::string(cancel) == "right,left" ? ",ok" : "") + ",back"), 0);
    EXPECT_EQ(zt::read_file(mods(1, "Replacements/music/a.ogg")), "a");
    EXPECT_EQ(zt::read_file(mods(1, "Replacements/textures/b.png")), "b");
    EXPECT_TRUE(zt::path_exists(mods(1, "addons/Keep-me.files")));
  }
  // Removal from here: the message in green, the list without it.
  EXPECT_EQ(run("down,ok,up,ok,ok,back"), 0);
  EXPECT_FALSE(zt::path_exists(mods(1, "Replacements/music/a.ogg")));
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_GT(s[4].count(rgb_of(col_good), 72, 170, 400, 24), 50);  // "Removed 2 files."
  EXPECT_GT(s[5].count(rgb_of(col_dim), 920, 160, 300, 120), 40);   // "No add-ons installed yet."
  EXPECT_EQ(run("quit"), 1);
}

TEST_F(AddonsScreen, InstallsAPackChosenInTheBrowser) {
  ASSERT_TRUE(zt::make_pack(home_ + "/Downloads/fresh.zip", {{"music/new.ogg", "new"}}));
  std::string waits;
  for (int i = 0; i < 10; ++i) waits += "wait,";
  // Choose, the pack in Downloads, Install, the message, back.
  EXPECT_EQ(run("ok,down,ok,ok," + waits + "ok,back"), 0);
  EXPECT_EQ(zt::read_file(mods(0, "Replacements/music/new.ogg")), "new");
  EXPECT_EQ(launcher.browse_archives, 0);
  const std::vector<lt::Picture> s = shots();
  ASSERT_GE(s.size(), 2u);
  EXPECT_TRUE(row_has_text(s[s.size() - 1], 160 + 48));  // the list holds the new add-on
  EXPECT_TRUE(row_has_text(s[s.size() - 1], 160 + 96));  // and Back below it
}

// A pack dropped on the screen installs too (live events, no script).
TEST_F(AddonsScreen, ADroppedPackOpensTheDialog) {
  const std::string p = pack("dropped.zip", {{"music/d.ogg", "d"}});
  live_input();
  push_drop(p);
  push_key(SDLK_ESCAPE);  // the dialog's Cancel
  push_key(SDLK_ESCAPE);  // the screen's Back
  EXPECT_EQ(addons_screen(), 0);
  EXPECT_EQ(launcher.dropped_file[0], 0);
  EXPECT_FALSE(zt::path_exists(mods(0, "Replacements/music/d.ogg")));  // cancelled in the dialog
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);  // both keys were used
}

}  // namespace
