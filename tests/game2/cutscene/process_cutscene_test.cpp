// The demo disc's cut-scene in one boot of zorvanel2 headless: a new game
// reaches scene 7001, the control file's "event 7020" starts the cut-scene
// scene, whose script plays the cut-scene through the "cfe" natives, the
// field log saying each of its frames. Its screen slot 0 fades the picture to
// black in two steps: the shot at the line of frame 30 shows the scene
// unfaded, the one at frame 60 (held to 89) the same picture
// at about half its brightness, and the one at the end frame 90 black in
// every pixel. Then the scene goes back to 7001.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/game2_scene_files.h"
#include "support/ppm.h"
#include "../field/zorvanel2_rig.h"

namespace {

zt::Ppm picture(const std::string &path) {
  zt::Ppm p;
  EXPECT_TRUE(zt::read_ppm(path, &p)) << path;
  EXPECT_EQ(p.w, 512) << path;
  EXPECT_EQ(p.h, 448) << path;
  return p;
}

// Pixels not black.
size_t lit(const zt::Ppm &p) {
  size_t n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) n += (p.at(x, y)[0] | p.at(x, y)[1] | p.at(x, y)[2]) != 0;
  return n;
}

// Pixels of `b` whose channels are not those of `a` at half within 2.
size_t not_halved(const zt::Ppm &a, const zt::Ppm &b) {
  size_t n = 0;
  for (int y = 0; y < a.h && y < b.h; ++y)
    for (int x = 0; x < a.w && x < b.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(b.at(x, y)[c]) - int(a.at(x, y)[c]) / 2) > 2) {
          ++n;
          break;
        }
  return n;
}

TEST(Zorvanel2Cutscene, TheCutscenesScreenSlotFadesThePictureToBlackByItsEndFrame) {
  using namespace zorvanel2_rig;
  Game g;
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  const std::string field = "field: scene 7001, map ";
  const auto frame = [](int f) {
    return "cfe: frame " + std::to_string(f) + " of 0 to 90, screen slot 0 kind 2 parameter ";
  };
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, field));
  s.push_back(k.line("event " + std::to_string(zt::G2_CUTSCENE), field, 1));
  for (const auto &[name, f] : {std::pair{"unfaded", 30}, std::pair{"half", 60}, std::pair{"end", 90}})
    for (const auto &x : k.shot(name, g.shot(name), frame(f))) s.push_back(x);
  s.push_back(zt::RunOptions::Signal(" field: scene 7001 starts\n", 0, 0, 2));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();

  const std::vector<std::string> lines = {
      " field: scene 7001 starts\n",
      " control: starting event " + std::to_string(zt::G2_CUTSCENE) + "\n",
      " field: scene " + std::to_string(zt::G2_CUTSCENE) + " starts\n",
      " " + frame(0) + "0\n",
      " " + frame(30) + "0\n",
      " " + frame(60) + "64\n",
      " " + frame(90) + "128\n",
      " field: scene 7001 starts\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find("screen effects are not drawn"), std::string::npos) << r.err;

  const zt::Ppm unfaded = picture(g.shot("unfaded")), half = picture(g.shot("half")), end = picture(g.shot("end"));
  // Something to fade: the box the cut-scene's actor shows, in the middle.
  ASSERT_GT(lit(unfaded), 5000u);
  EXPECT_NE(unfaded.at(256, 224)[0] | unfaded.at(256, 224)[1] | unfaded.at(256, 224)[2], 0);
  // Half the parameter's range: the same picture, every channel halved.
  EXPECT_EQ(not_halved(unfaded, half), 0u);
  EXPECT_EQ(lit(half), lit(unfaded)) << "nothing faded away whole";
  EXPECT_EQ(lit(end), 0u) << "black in every pixel";
}

}  // namespace
