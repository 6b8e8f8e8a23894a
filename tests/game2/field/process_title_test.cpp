// zorvanel2 headless on its demo disc through the main road's title
// stretch: each logo slide of the disc's "credit.bin" shown (its word read
// back by OCR), the title's menu over its streamed background (the disc's
// sky, ground and box, the camera drawing nearer) with nothing of the last
// slide left ("New Game" and "Load" read back), START on New Game, the
// configuration's defaults, the synopsis and the first scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game2_title_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;
using Signal = zt::RunOptions::Signal;

// Pixels of a shot within 24 of the slides' dark blue.
int slide_blue(const std::string &path) {
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return -1;
  int n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      n += std::abs(c[0] - 16) <= 24 && std::abs(c[1] - 24) <= 24 && std::abs(c[2] - 72) <= 24;
    }
  return n;
}

TEST(Zorvanel2Title, TheLogoSlidesTheMenuAndNewGameLeadToTheFirstScene) {
  Game g;
  const zt::Presses k{g.control};
  const std::vector<std::string> &words = zt::game2_logo_words();
  std::vector<Signal> s;
  for (size_t i = 0; i < words.size(); ++i)
    for (const auto &x : k.shot("slide" + std::to_string(i), g.shot("slide" + std::to_string(i)),
                                "title: logo slide " + std::to_string(i) + "\n"))
      s.push_back(x);
  for (const auto &x : k.shot("title", g.shot("title"), "title: menu shown, cursor 0\n")) s.push_back(x);
  // Three seconds on: the background's camera nearer the box.
  for (const auto &x : k.shot("later", g.shot("later"), "title: frame 120\n")) s.push_back(x);
  // The configuration screen's page, then its defaults confirmed.
  s.push_back(new_game(k, "config: step 21\n"));
  for (const auto &x : k.shot("config", g.shot("config"), "config: step 21\n")) s.push_back(x);
  s.push_back(new_game(k, "field: scene 7001 starts\n"));
  s.push_back(Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<std::string> lines = {
      " title: card check: slot 1 state 1, 8000 KiB free, 0 saves; slot 2 state 0, -10 KiB free, 0 saves: passed\n",
      " title: logo slide 0\n",
      " title: logo slide 1\n",
      // The title music from its folder, on the stream player.
      " adx: dovrin\\M-01.adx: 44100 Hz, stereo, 4.0 s",
      " title: music ",
      " from dovrin\\M-01.adx\n",
      " title: background cut 0, frames 240\n",
      " title: menu shown, cursor 0\n",
      " title: chose 0\n",
      " title: TitleGameInit: next scene 7001\n",
      " config: the configuration screen opens\n",
      " config: settings confirmed: language ",
      " main: title result 0x09a80200\n",
      " GameDiskChange:1\n",
      " synopsis: before scene 7001: picture 00",
      " field: scene 7001 starts\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find("title: credit.bin"), std::string::npos) << "every slide read and decoded" << r.err;
  EXPECT_EQ(r.err.find("disc: asking for disc"), std::string::npos) << "the disc in is the one wanted" << r.err;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string read = read_shot(g.shot("slide" + std::to_string(i)));
    EXPECT_NE(read.find(zt::ocr_plain(words[i])), std::string::npos) << "slide " << i << " reads: " << read;
    EXPECT_GT(slide_blue(g.shot("slide" + std::to_string(i))), 512 * 448 / 2) << "the slide in full";
  }
  const std::string title = read_shot(g.shot("title"), {0, 260, 512, 400});
  EXPECT_NE(title.find("new game"), std::string::npos) << title;
  EXPECT_NE(title.find("load"), std::string::npos) << title;
  EXPECT_NE(title.find("quit game"), std::string::npos) << title;
  EXPECT_EQ(slide_blue(g.shot("title")), 0) << "nothing of the last slide left";
  EXPECT_EQ(r.err.find("titlebg2.bin"), std::string::npos) << "every block of the background used" << r.err;
  // The background where it stands: the sky across the top, the ground
  // across the bottom behind the menu, the box on it between them; the
  // menu's words read over it in both shots.
  zt::Ppm first, later;
  ASSERT_TRUE(zt::read_ppm(g.shot("title"), &first));
  ASSERT_TRUE(zt::read_ppm(g.shot("later"), &later));
  const TitleBackground a = title_background(first), b = title_background(later);
  for (const TitleBackground *bg : {&a, &b}) {
    EXPECT_EQ(bg->sky.y0, 0);
    EXPECT_GT(bg->sky.width(), 400) << "the sky across the top";
    EXPECT_LT(bg->sky.y1, 448 / 2) << "the sky above the horizon";
    EXPECT_EQ(bg->ground.y1, 447) << "the ground down to the bottom";
    EXPECT_GT(bg->ground.n, 512 * 448 / 3);
    EXPECT_GT(bg->box, 5000) << "the box";
    EXPECT_GT(bg->box_blob.y0, bg->sky.y0);
    EXPECT_LT(bg->box_blob.y1, 288) << "the box above the menu";
    EXPECT_GT(bg->box_blob.x0, 64);
    EXPECT_LT(bg->box_blob.x1, 448);
  }
  EXPECT_GT(b.box, a.box + a.box / 10) << "the camera nearer the box: it grows";
  const std::string again = read_shot(g.shot("later"), {0, 260, 512, 400});
  EXPECT_NE(again.find("new game"), std::string::npos) << again;
  EXPECT_NE(again.find("load"), std::string::npos) << again;
  const std::string config = read_shot(g.shot("config"));
  for (const char *word : {"configuration", "captions", "sound", "movies"})
    EXPECT_NE(config.find(word), std::string::npos) << word << " in: " << config;
}

}  // namespace
