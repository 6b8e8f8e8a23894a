// zorvanel1 headless on the synthetic game disc with ZORV_PC_DEV_PROGRAM:
// the test program menu comes in place of the title on its green, takes
// CIRCLE on its first item (the font test, left on the exit chord) and comes
// back, leaves on the exit chord, and the title follows; the effect test's
// BATTLE mode opens the battle's configuration screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../field/zorvanel1_rig.h"
#include "support/ppm.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

TEST(Zorvanel1DevProgram, TheTestProgramMenuComesInPlaceOfTheTitleAndLeavesOnTheChord) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_DEV_PROGRAM", "TestProgramMenu"});
  const std::string control = g.control;
  const Presses keys{control};
  const std::string menu = g.dir / "shots/menu.ppm";
  std::vector<Signal> s;
  s.push_back(keys.line("", "control: developer program 0x63257ec0"));
  add(s, keys.shot_later("menu", menu));
  s.push_back(keys.press("CIRCLE"));
  // The font test until its chord, then the menu's.
  s.push_back(keys.press("SELECT+START", "test programs: \"FONT\" runs"));
  s.push_back(keys.press("SELECT+START", "test programs: \"FONT\" returned"));
  Signal end = keys.line("", "title: faded in");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  EXPECT_EQ(zt::occurrences(err, "control: developer program 0x63257ec0\n"), 1u) << err;
  const size_t returned = err.find("control: developer program 0x63257ec0 returned");
  ASSERT_NE(returned, std::string::npos) << err;
  EXPECT_NE(err.find("title: faded in", returned), std::string::npos) << "the title after it";
  EXPECT_EQ(err.find("title: faded in"), err.find("title: faded in", returned)) << "no title before it";
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(menu, &p)) << err;
  // The menu's green everywhere but its text: the labels at the left top.
  const float green[4] = {0, 64, 0, 255};
  const Blob all = blob_of(p, green);
  EXPECT_GT(all.n, p.w * p.h * 9 / 10) << "the clear colour (0, 64, 0)";
  int text = 0;
  for (int y = 0; y < 100 * p.h / 448; ++y)
    for (int x = 0; x < 120 * p.w / 512; ++x) {
      const unsigned char *c = p.at(x, y);
      text += c[0] > 100 || c[1] > 100 || c[2] > 100;
    }
  EXPECT_GT(text, 100) << "the menu's labels and SELECT";
}

// The effect test from the host folder the game runs in: a folder chosen in
// its browser, then BATTLE, which opens the battle's configuration screen.
TEST(Zorvanel1DevProgram, TheEffectTestsBattleModeOpensTheBattleConfigurationScreen) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_DEV_PROGRAM", "EffectTestMain"});
  g.o.cwd = g.dir.path();
  ASSERT_TRUE(zt::write_file(g.dir / "home/zorv/work/.filelist", "fx/\nfx/seffect.esp\n"));
  const std::string control = g.control;
  const Presses keys{control};
  const std::string page = g.dir / "shots/config.ppm";
  std::vector<Signal> s;
  s.push_back(keys.press("CIRCLE", "control: developer program 0x012dd8f8"));
  s.push_back(keys.press("DOWN"));
  s.push_back(keys.press("CIRCLE"));
  s.push_back(keys.press("CIRCLE", "effect test: folder host0:/home/zorv/work/fx/"));
  s.push_back(keys.line("", "battle: configuration screen"));
  add(s, keys.shot_later("config", page));
  s.back().sig = SIGTERM;
  g.o.signals = s;
  const std::string err = g.run().err;
  const size_t mode = err.find("effect test: mode 0");
  ASSERT_NE(mode, std::string::npos) << err;
  EXPECT_NE(err.find("battle: configuration screen", mode), std::string::npos) << err;
  EXPECT_EQ(err.find("battle: kind"), std::string::npos) << "no battle before the screen is left";
  // The screen's lines in the development print: white ones and the red
  // rows (BATTLE START, STAT, EQUIP, GAIN, YADOYA) down the left.
  zt::Ppm p;
  ASSERT_TRUE(zt::read_ppm(page, &p)) << err;
  int lit = 0, red = 0;
  for (int y = 0; y < 420 * p.h / 448; ++y)
    for (int x = 0; x < 300 * p.w / 512; ++x) {
      const unsigned char *c = p.at(x, y);
      lit += c[0] > 100 && c[1] > 100 && c[2] > 100;
      red += c[0] > 150 && c[1] < 80 && c[2] < 80;
    }
  EXPECT_GT(lit, 5000) << "the white lines";
  EXPECT_GT(red, 1000) << "the red rows";
}

}  // namespace
