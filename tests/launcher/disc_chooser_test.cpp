// The disc chooser in process with HOME in a folder of the test: the image
// search, storing a choice (and the first game's setup), backing out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "launcher/disc.h"
#include "launcher/screen_fixture.h"
#include "launcher/settings.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "launcher/subscreens.h"
#include "launcher/ui.h"
#include "support/capture.h"
#include "support/game_disc.h"

namespace {

using lt::rgb_of;

const off_t big = 3ll << 29;  // 1.5 GiB

class Chooser : public lt::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ph1_ = zt::game_disc_image(lt::ph1_disc());
  }
  // A copy of `image`, grown to `size` bytes (a hole) when that is given.
  std::string copy(const std::string &image, const std::string &rel, off_t size = big) {
    const std::string to = home_ + "/" + rel;
    EXPECT_TRUE(zt::write_file(to, zt::read_file(image)));
    if (size) {
      EXPECT_EQ(truncate(to.c_str(), size), 0);
    }
    return to;
  }
  int run(int slot, const std::string &s) {
    script(s);
    return disc_chooser(slot);
  }
  std::string ph1_;
};

TEST_F(Chooser, OffersAtMostEightLargeImagesOfTheRightDisc) {
  std::vector<std::string> want;
  for (char c = 'a'; c <= 'e'; ++c) want.push_back(copy(ph1_, std::string("Games/") + c + ".iso"));
  for (char c = 'f'; c <= 'j'; ++c) want.push_back(copy(ph1_, std::string("Downloads/deep/") + c + ".iso"));
  want.resize(8);
  copy(ph1_, "Desktop/small.iso", 700ll << 20);
  copy(zt::game_disc_image(zt::game2_disc(1)), "Games/other.iso");
  EXPECT_EQ(run(0, "back"), 0);
  ASSERT_EQ(launcher.ncands, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(launcher.cands[i], want[i]) << i;
  EXPECT_STREQ(launcher.set.game[0].disc1, "");  // backing out chose nothing
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 2u);  // looking for images, then the list
  const lt::Picture &p = s[1];
  for (int r = 0; r < 6; ++r) EXPECT_GT(p.count(rgb_of(col_primary), 90, 240 + 56.0f * r, 120, 24), 20) << r;
  EXPECT_EQ(p.v(66, 250), rgb_of(col_accent));                          // the first image selected
  EXPECT_GT(p.count(rgb_of(col_secondary), 920, 240, 300, 80), 100);   // its full path
  EXPECT_EQ(p.count(rgb_of(col_error), 72, 600, 1100, 30), 0);         // no error kept for an empty slot

  // The AppImage's folder is searched first.
  const std::string app = copy(ph1_, "app/sub/first.iso");
  setenv("APPIMAGE", (home_ + "/app/Zorvanel.AppImage").c_str(), 1);
  EXPECT_EQ(run(0, "back"), 0);
  EXPECT_EQ(launcher.cands[0], app);
}

TEST_F(Chooser, ACandidateIsStoredSetUpAndSaved) {
  const std::string a = copy(ph1_, "Games/a.iso"), b = copy(ph1_, "Games/b.iso");
  EXPECT_EQ(run(0, "up,ok"), 0);  // up from the first row: Back
  EXPECT_STREQ(launcher.set.game[0].disc1, "");
  EXPECT_EQ(run(0, "up,down,ok"), 0);  // and down from Back: the first row
  EXPECT_EQ(std::string(launcher.set.game[0].disc1), a);
  EXPECT_EQ(run(0, "down,ok"), 0);
  EXPECT_EQ(std::string(launcher.set.game[0].disc1), b);
  EXPECT_STREQ(launcher.disc_err[0], "");
  EXPECT_EQ(launcher.disc_slot, 0);
  char source[1024];
  ASSERT_TRUE(read_source(source, sizeof source));  // the setup ran for it
  EXPECT_EQ(std::string(source), b);
  EXPECT_NE(zt::read_file(launcher.conf_file).find("ph1.disc1=" + b + "\n"), std::string::npos);
}

TEST_F(Chooser, WithoutImagesOnlyBrowseAndBackAndANote) {
  EXPECT_EQ(run(0, "down,down,up,ok"), 0);  // Back, round to Browse, up round to Back
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(launcher.ncands, 0);
  EXPECT_EQ(s[1].v(66, 250), rgb_of(col_accent));
  EXPECT_GT(s[1].count(rgb_of(col_accent), 90, 240, 300, 24), 40);  // "Browse for the .iso…"
  EXPECT_GT(s[1].count(rgb_of(col_primary), 90, 296, 80, 24), 10);  // "Back"
  EXPECT_EQ(s[1].count(rgb_of(col_primary), 90, 352, 300, 24), 0);
  EXPECT_GT(s[1].count(rgb_of(col_secondary), 920, 240, 300, 60), 100);  // no image found in …
  EXPECT_EQ(s[2].v(66, 306), rgb_of(col_accent));
  EXPECT_EQ(s[3].v(66, 250), rgb_of(col_accent));
  EXPECT_EQ(s[4].v(66, 306), rgb_of(col_accent));
}

TEST_F(Chooser, BackingOutKeepsThePathAndItsError) {
  const std::string wrong = copy(zt::game_disc_image(zt::game2_disc(1)), "wrong.iso", 0);
  snprintf(launcher.set.game[0].disc1, 1024, "%s", wrong.c_str());
  check_discs();
  const std::string err = launcher.disc_err[0];
  ASSERT_EQ(err, "This is not Zorvanel Phasel I (USA, SLUS-97103).");
  EXPECT_EQ(run(0, "back"), 0);
  EXPECT_EQ(std::string(launcher.set.game[0].disc1), wrong);
  EXPECT_EQ(std::string(launcher.disc_err[0]), err);
  const std::vector<lt::Picture> s = shots();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_GT(s[1].count(rgb_of(col_error), 72, 600, 1100, 30), 150);
  EXPECT_EQ(run(0, "quit"), 1);  // a window close leaves the same way
  EXPECT_EQ(std::string(launcher.set.game[0].disc1), wrong);
}

// The extraction folder's files and their contents.
std::map<std::string, std::string> folder_files(const std::string &dir, const std::string &rel = "") {
  std::map<std::string, std::string> m;
  DirEntry *list = nullptr;
  const int n = lp_list_dir((dir + rel).c_str(), &list);
  for (int i = 0; i < n; ++i) {
    const std::string name = rel + "/" + list[i].name;
    if (list[i].is_dir) {
      for (auto &kv : folder_files(dir, name)) m.insert(kv);
    } else {
      m[name] = zt::read_file(dir + name);
    }
  }
  free(list);
  m[rel + "/.source"] = zt::read_file(dir + rel + "/.source");
  return m;
}

// An image the chooser refuses, through the browser: the disc check's
// reasons (shown by the browser) and the first game's setup's (too few
// loose files). The reason stays on screen and on standard error, the
// earlier image stays chosen, and nothing of the refused one is copied.
TEST_F(Chooser, ARefusedImageSaysWhyAndCopiesNothing) {
  const std::string good = copy(ph1_, "discs/good.iso", 0);
  zt::GameDisc few = lt::ph1_disc();
  few.overlays.clear();
  few.iop_modules = {"LIBSD.IRX"};
  zt::GameDisc short_boot = lt::ph1_disc();
  short_boot.boot_data = zt::pattern(5000, 3);
  zt::write_file(home_ + "/discs/text.iso", std::string(40000, 't'));
  struct Case {
    const char *what;
    std::string image;
    std::string reason;
    bool browser;  // refused in the browser, which stays open; else by the setup, back in the chooser
  };
  const Case cases[] = {
      {"not a disc", home_ + "/discs/text.iso", "This is not a disc image (.iso).", true},
      {"wrong game", copy(zt::game_disc_image(zt::game2_disc(1)), "discs/ph2.iso", 0),
       "This is not Zorvanel Phasel I (USA, SLUS-97103).", true},
      {"short boot file", copy(zt::game_disc_image(short_boot), "discs/short.iso", 0),
       "SLUS_971.03 is on this disc image but too short (5000 bytes, 2999224 wanted).", true},
      {"too few loose files", copy(zt::game_disc_image(few), "discs/few.iso", 0),
       "Only 3 game files found on the disc image.", false},
  };
  snprintf(launcher.set.game[0].disc1, 1024, "%s", good.c_str());
  char err[300];
  ASSERT_EQ(prepare(err, sizeof err), 0) << err;
  const auto extracted = folder_files(launcher.extract_dir);
  ASSERT_GT(extracted.size(), 8u);
  for (const Case &c : cases) {
    const std::string name = c.image.substr(c.image.rfind('/') + 1);
    // The browser starts in discs/ (the chosen image's folder): "← Up", then
    // the images by name.
    std::vector<std::string> names = {"few.iso", "good.iso", "ph2.iso", "short.iso", "text.iso"};
    const int row = 1 + (int)(std::find(names.begin(), names.end(), name) - names.begin());
    std::string keys = "ok";
    for (int i = 0; i < row; ++i) keys += ",down";
    keys += ",ok";
    // Out of the browser through its places view (the "Places…" row after
    // the last entry), then out of the chooser.
    if (c.browser)
      for (int i = row; i < (int)names.size() + 1; ++i) keys += ",down";
    keys += c.browser ? ",ok,back,back" : ",back";
    zt::StderrCapture err_out;
    EXPECT_EQ(run(0, keys), 0) << c.what;
    const std::string said = err_out.take();
    EXPECT_EQ(said, "zorvanel-launcher: " + c.image + ": " + c.reason + "\n") << c.what;
    EXPECT_EQ(std::string(launcher.set.game[0].disc1), good) << c.what;
    EXPECT_STREQ(launcher.disc_err[0], "") << c.what;
    EXPECT_TRUE(folder_files(launcher.extract_dir) == extracted) << c.what << ": the extraction folder changed";
    // The reason in red: in the browser's side column, or under the chooser's list.
    const std::vector<lt::Picture> s = shots();
    ASSERT_GE(s.size(), 3u) << c.what;
    // Shots: the search, the chooser, the browser and one a move; then the refusal.
    ASSERT_GT(s.size(), (size_t)(3 + row)) << c.what;
    if (c.browser) EXPECT_GT(s[3 + row].count(rgb_of(col_error), 920, 400, 300, 60), 100) << c.what;
    else EXPECT_GT(s.back().count(rgb_of(col_error), 72, 600, 1100, 30), 100) << c.what;
  }
  EXPECT_NE(zt::read_file(launcher.conf_file).find("ph1.disc1=" + good + "\n"), std::string::npos);
}

TEST_F(Chooser, TheSecondDiscOfTheSecondGameThroughTheBrowser) {
  launcher.set.current = 1;
  const std::string d2 = home_ + "/Games/disc2.iso";
  ASSERT_TRUE(zt::write_file(d2, zt::read_file(zt::game_disc_image(zt::game2_disc(2)))));
  EXPECT_EQ(run(1, "ok,down,ok,down,ok"), 0);  // Browse, home: Games/, disc2.iso
  EXPECT_EQ(std::string(launcher.set.game[1].disc2), d2);
  EXPECT_STREQ(launcher.disc_err[1], "");
  EXPECT_STREQ(launcher.disc_err[0], "Not chosen yet.");
  EXPECT_EQ(launcher.disc_slot, 0);
  EXPECT_EQ(run(1, "ok,quit"), 1);  // a window close in the browser
  EXPECT_EQ(std::string(launcher.set.game[1].disc2), d2);
}

}  // namespace
