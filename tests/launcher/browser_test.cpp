// The file browser in process, driven by the input script: where it
// starts, how it moves, the places, and the disc check of disc mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "launcher/browser.h"
#include "launcher/screen_fixture.h"
#include "launcher/state.h"
#include "launcher/ui.h"
#include "support/game_disc.h"

namespace {

using lt::rgb_of;

class Browse : public lt::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    launcher.browse_archives = 1;
    for (const char *f : {"Downloads/a.zip", "Downloads/b.7z", "Downloads/c.txt", "Downloads/d.ZIP",
                          "Downloads/sub/x.zip", "pick.zip"})
      zt::write_file(home_ + "/" + f, "x");
  }
  // browse() with this script; its result and the path chosen.
  std::pair<int, std::string> run(const std::string &s) {
    script(s);
    char out[1024] = "";
    const int r = browse(out, sizeof out);
    return {r, out};
  }
  std::string dl(const std::string &rel) { return home_ + "/Downloads/" + rel; }
};

TEST_F(Browse, StartsInDownloadsThenWhereThePackWasChosen) {
  // Up one folder, sub/, a.zip, b.7z, d.ZIP: the text file is not offered.
  EXPECT_EQ(run("down,down,ok"), std::make_pair(1, dl("a.zip")));
  EXPECT_STREQ(launcher.last_addon_dir, dl("").substr(0, dl("").size() - 1).c_str());
  EXPECT_EQ(run("down,ok,down,ok"), std::make_pair(1, dl("sub/x.zip")));
  EXPECT_EQ(run("down,ok"), std::make_pair(1, dl("sub/x.zip")));  // starts in sub now
  snprintf(launcher.last_addon_dir, sizeof launcher.last_addon_dir, "%s", (home_ + "/gone").c_str());
  EXPECT_EQ(run("down,down,ok"), std::make_pair(1, dl("a.zip")));
}

TEST_F(Browse, RightAndLeftMoveByNineWithinTheList) {
  EXPECT_EQ(run("right,ok"), std::make_pair(1, dl("d.ZIP")));  // five entries: the last
  // From entry 3 left reaches entry 0, the way up: home, its Downloads
  // folder selected, and the pack after it.
  EXPECT_EQ(run("down,down,down,left,ok,down,ok"), std::make_pair(1, home_ + "/pick.zip"));
}

TEST_F(Browse, BackWalksUpToTheRootThenThePlacesThenLeaves) {
  const std::string deep = home_ + "/Downloads/sub";
  snprintf(launcher.last_addon_dir, sizeof launcher.last_addon_dir, "%s", deep.c_str());
  int levels = 0;
  for (char c : deep) levels += c == '/';
  std::string backs;
  for (int i = 0; i < levels + 1; ++i) backs += "back,";  // up to "/", then the places
  EXPECT_EQ(run(backs + "quit").first, -1);
  EXPECT_EQ(run(backs + "back,quit").first, 0);
}

TEST_F(Browse, ThePlacesButtonAfterTheLastEntry) {
  const auto r = run("down,down,down,down,down,wait,ok,ok,down,down,ok");
  EXPECT_EQ(r, std::make_pair(1, home_ + "/pick.zip"));  // Places…, home, its pack
  const std::vector<lt::Picture> s = shots();
  ASSERT_GE(s.size(), 7u);
  EXPECT_EQ(s[5].v(922, 332), rgb_of(col_accent));  // the button selected
  EXPECT_EQ(s[4].v(922, 332), rgb_of(col_panel));
  EXPECT_NE(s[7].v(922, 332), rgb_of(col_accent));  // no button in the places view
  EXPECT_NE(s[7].v(922, 332), rgb_of(col_panel));
}

TEST_F(Browse, DiscModeRefusesTheWrongDiscAndStays) {
  launcher.browse_archives = 0;
  const std::string games = home_ + "/Games";
  ASSERT_TRUE(zt::write_file(games + "/right.iso", zt::read_file(zt::game_disc_image(zt::GameDisc{}))));
  ASSERT_TRUE(zt::write_file(games + "/wrong.iso", zt::read_file(zt::game_disc_image(zt::game2_disc(1)))));
  zt::write_file(games + "/notes.txt", "x");
  // Up one folder, Downloads/, Games/, pick.zip is no image.
  const auto r = run("down,down,ok,down,down,ok,wait,up,ok");
  EXPECT_EQ(r, std::make_pair(1, games + "/right.iso"));
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[5].count(rgb_of(col_error), 920, 400, 300, 60), 0);
  for (int i : {6, 7, 8}) EXPECT_GT(s[i].count(rgb_of(col_error), 920, 400, 300, 60), 100) << i;  // "This is not …"
  // The slot's own folder comes first, a folder that cannot be listed gives the places.
  snprintf(launcher.set.game[0].disc1, 1024, "%s", (games + "/right.iso").c_str());
  EXPECT_EQ(run("down,ok"), std::make_pair(1, games + "/right.iso"));
  snprintf(launcher.set.game[0].disc1, 1024, "%s", (home_ + "/gone/x.iso").c_str());
  EXPECT_EQ(run("ok,down,down,ok,down,ok"), std::make_pair(1, games + "/right.iso"));
}

// A disc path kept relative (to the folder the launcher was started in):
// the browser starts in its folder, and Escape goes up one folder from there
// as from any other.
TEST_F(Browse, EscapeGoesUpOneFolderFromARelativeStart) {
  launcher.browse_archives = 0;
  const std::string games = home_ + "/Games";
  ASSERT_TRUE(zt::write_file(games + "/right.iso", zt::read_file(zt::game_disc_image(zt::GameDisc{}))));
  ASSERT_TRUE(zt::write_file(home_ + "/top.iso", zt::read_file(zt::game_disc_image(zt::GameDisc{}))));
  char was[4096];
  ASSERT_NE(getcwd(was, sizeof was), nullptr);
  ASSERT_EQ(chdir(home_.c_str()), 0);
  snprintf(launcher.set.game[0].disc1, 1024, "%s", "Games/right.iso");
  // In Games: up one folder, right.iso.
  const auto in_games = run("down,ok");
  // Escape: home, with Games/ selected (the folder just left), top.iso after it.
  const auto up = run("back,down,ok");
  ASSERT_EQ(chdir(was), 0);
  EXPECT_EQ(in_games, std::make_pair(1, games + "/right.iso"));
  EXPECT_EQ(up, std::make_pair(1, home_ + "/top.iso"));
}

TEST_F(Browse, ClosingTheWindowLeaves) { EXPECT_EQ(run("down,quit").first, -1); }

}  // namespace
