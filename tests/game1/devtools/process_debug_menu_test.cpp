// zorvanel1 headless on the synthetic game disc: the control line
// "debugmenu" opens the field debug menu over the new game's field, its
// "run a battle" reaches the battle, and SELECT gives the field back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game1/field/zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

constexpr const char *kOpened = "field: the debug menu opened over mode 2";
constexpr const char *kBattleSetUp = "field: the debug menu runs a battle";
constexpr const char *kBattleEnd = "field: the debug menu's battle is over";

// Near-white pixels (the menu's text) in the left part of the picture where
// page 0's lines stand.
int text_pixels(const std::string &path) {
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return -1;
  int n = 0;
  for (int y = 90; y < 340 && y < p.h; ++y)
    for (int x = 0; x < 320 && x < p.w; ++x) {
      const unsigned char *c = p.at(x, y);
      n += c[0] > 200 && c[1] > 200 && c[2] > 200;
    }
  return n;
}

TEST(Zorvanel1DebugMenu, RunABattleReachesTheBattleAndTheFieldComesBack) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<Signal> s = new_game(g.control, {"shot field"});
  Presses k{g.control};
  s.push_back(k.line("debugmenu"));
  s.push_back(k.line("shot menu", kOpened));
  // Page 0's third item, then circle.
  s.push_back(k.press("DOWN"));
  s.push_back(k.press("DOWN"));
  s.push_back(k.press("CIRCLE"));
  // Back on the field after the battle: SELECT leaves the menu.
  s.push_back(k.press("SELECT", field_line(8), 1, [](const std::string &err) {
    const size_t b = err.find(kBattleEnd);
    return b != std::string::npos && err.find(field_line(8), b) != std::string::npos;
  }));
  Signal end("", 0, SIGTERM);
  end.ready = [](const std::string &err) {
    const size_t b = err.find(kBattleEnd);
    if (b == std::string::npos) return false;
    const size_t menu = err.find(field_line(8), b);
    return menu != std::string::npos && err.find(field_line(2), menu) != std::string::npos;
  };
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const size_t opened = r.err.find(kOpened);
  ASSERT_NE(opened, std::string::npos) << r.err;
  const size_t battle = r.err.find(kBattleSetUp, opened);
  ASSERT_NE(battle, std::string::npos) << "the battle was reached";
  const size_t ended = r.err.find(kBattleEnd, battle);
  ASSERT_NE(ended, std::string::npos) << "the battle ended";
  EXPECT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** Battle End! **\n"}), "") << "the battle's own lines";
  const size_t menu_again = r.err.find(field_line(8), ended);
  ASSERT_NE(menu_again, std::string::npos) << "the menu came back after the battle";
  EXPECT_NE(r.err.find(field_line(2), menu_again), std::string::npos) << "SELECT gave the field back";
  // Page 0's text is on the picture.
  const int field = text_pixels(g.dir / "shots/field.ppm"), menu = text_pixels(g.dir / "shots/menu.ppm");
  ASSERT_GE(field, 0);
  ASSERT_GE(menu, 0);
  EXPECT_GT(menu, field + 300) << field << " " << menu;
}

}  // namespace
