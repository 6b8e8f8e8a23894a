// zorvanel1 headless on the synthetic game disc: a field stage whose script
// starts the disc's field effect, and the effect's particles in the shots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/effect_file.h"
#include "support/game1_disc.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

// The stage script's Effect starts the lamp (read from its own file): its
// fountain of the lamp's picture (the one colour at the particles' colour
// 64 of 128) rises in the middle of the fixed camera's view.
TEST(Zorvanel1Effect, AStageScriptsEffectShowsItsParticlesInTheField) {
  Game g(stage_disc(1009, "LampStage"), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const Presses keys{control};
  auto mark = std::make_shared<size_t>(0);
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) paths.push_back(g.dir / ("shots/lamp" + std::to_string(i) + ".ppm"));
  const std::string field = "field: scene 0x100003f1, map 100, mode 2";
  std::vector<Signal> s = new_game(control, {"event 1009"});
  s.push_back(lines_since(mark, field, 2, control, ""));
  s.back().act = [keys] { keys.from_now(); };
  // Shots a second apart: a loaded host may draw a frame late.
  for (int i = 0; i < 3; ++i) add(s, keys.shot_later("lamp" + std::to_string(i), paths[i]));
  Signal end = lines_since(mark, field, 1, control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;
  EXPECT_NE(err.find("effect: read data/tavrosi/esd/cf_lamp.esd"), std::string::npos) << err;

  const u8 *t = zt::EffectDisc::GLOW_TEXEL;
  const float glow[4] = {t[0] * 0.5f, t[1] * 0.5f, t[2] * 0.5f, 255.0f};
  int seen = 0;
  for (const Blob &b : blobs_in(paths, glow)) {
    if (b.n < 100) continue;
    ++seen;
    EXPECT_LT(b.n, 512 * 448 / 8) << "particles, not the frame";
    EXPECT_GT(b.x1, 128) << "about the middle";
    EXPECT_LT(b.x0, 384);
  }
  EXPECT_GE(seen, 1) << "a shot shows the lamp's particles\n" << err;
}

}  // namespace
