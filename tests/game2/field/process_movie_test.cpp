// A movie of the demo disc's movie variant played from scene 7001's script:
// the picture and its English caption on screen, the field back after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/game2_movie.h"
#include "support/movie_fixture.h"
#include "zorvanel2_rig.h"

namespace {

using namespace zorvanel2_rig;

TEST(Zorvanel2Movie, TheScenesMoviePlaysWithItsCaptionAndTheFieldComesBack) {
  Game g(zt::game2_movie_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string name = zt::G2_MOVIE_NAME;
  const std::string started = " movie: " + name + "\n", caption = " movie: caption 1\n",
                    ended = " movie: " + name + " ends\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, started));
  s.push_back(zt::RunOptions::Signal(caption, 0, 0));
  // Once the game draws the frames (a loaded host decodes the first late);
  // the caption stays until the movie ends: two shots a second or more
  // apart (a frame of the fixture's can be black).
  s.push_back(zt::RunOptions::Signal(" is the first the game draws\n", 0, 0));
  for (const auto &x : k.shot_later("caption", g.shot("caption"))) s.push_back(x);
  for (const auto &x : k.shot_later("later", g.shot("later"))) s.push_back(x);
  s.push_back(zt::RunOptions::Signal(ended, 0, 0));
  s.push_back(field_after(ended));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  // In order: the map in, the movie from the disc, its caption, its end,
  // the field going on.
  size_t at = 0;
  for (const std::string &l : {std::string(" field: map 0x20001 loaded: "), started, caption, ended, std::string(kField7001)}) {
    at = r.err.find(l, at);
    ASSERT_NE(at, std::string::npos) << l << "\n" << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
    at += l.size();
  }
  EXPECT_EQ(r.err.find("is not on the disc"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;

  // The movie's picture drawn by the game: the fixture's frame colours
  // (red 8N, green 4N) under the caption, in one shot or the other (every
  // 64th frame is black, as the screen is without the movie).
  int frames_seen = 0;
  for (const char *name : {"caption", "later"}) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(g.shot(name), &p)) << name;
    ASSERT_EQ(p.w, 512);
    ASSERT_EQ(p.h, 448);
    const unsigned char *px = p.at(40, 40);
    bool a_frame = false;
    for (int n = 1; n < zt::G2_MOVIE_FRAMES && !a_frame; ++n)
      a_frame = n % 64 != 0 && std::abs(px[0] - zt::movie_fixture_red(n)) <= 6 &&
                std::abs(px[1] - zt::movie_fixture_green(n)) <= 6 && px[2] <= 6;
    frames_seen += a_frame;
    EXPECT_TRUE(a_frame || (px[0] <= 6 && px[1] <= 6 && px[2] <= 6))
        << name << ": neither a frame's colour nor black at (40, 40): " << int(px[0]) << " " << int(px[1]) << " "
        << int(px[2]);
    EXPECT_NE(read_shot(g.shot(name), {0, 300, 512, 448}).find("the ferry leaves at dawn"), std::string::npos) << name;
  }
  EXPECT_GE(frames_seen, 1) << "no shot shows the movie's picture";
}

}  // namespace
