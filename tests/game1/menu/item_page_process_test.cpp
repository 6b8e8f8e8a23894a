// zorvanel1 headless on the synthetic disc: a new game reaches the field,
// Triangle opens the main menu, Items opens the Item page, R1 walks it
// through all eight lists and Cross returns to the field.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/ppm.h"
#include "support/scene_files.h"
#include "support/temp_dir.h"
#include "tests/game1/field/zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

const char *const kTitles[8] = {"Items",          "Special Items",    "Character Weapons",    "Character Accessories",
                                "Character Ammo", "V.A.V.E. Weapons", "V.A.V.E. Accessories", "V.A.V.E. Ammo"};

std::string list_line(int kind) { return "menu: item list " + std::to_string(kind) + " (" + kTitles[kind] + ")"; }

TEST(Zorvanel1Items, TheItemPageWalksItsEightListsAndReturnsToTheField) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto say = [control](const std::string &line) { return [control, line] { append(control, line); }; };
  const std::string field = field_line(2);
  // The field has faded in: open the menu, then (once it has set up and
  // the top menu takes input) choose Items.
  std::vector<zt::RunOptions::Signal> s = new_game(control, {"TRIANGLE/20"});
  // The game samples the pad on its own frames, which a loaded host makes
  // slower than the presented ones: a step whose result is not seen within
  // 60 presented frames presses its button again.
  struct Retry {
    long at = -1;
  };
  static Retry tries[10];
  for (Retry &t : tries) t = Retry{};
  auto retry = [control](Retry *t, const std::string &button, std::function<bool(const std::string &)> done) {
    return [control, t, button, done](const std::string &err) {
      if (done(err)) return true;
      const long f = control_frame(control);
      if (f >= 0 && (t->at < 0 || f >= t->at + 60)) {
        append(control, button);
        t->at = f;
      }
      return false;
    };
  };
  // Items, once the menu has set up (two seconds of frames after Triangle).
  static long menu_frame = -1;
  menu_frame = -1;
  zt::RunOptions::Signal settled("", 0, 0);
  settled.ready = [control](const std::string &) {
    const long f = control_frame(control);
    if (menu_frame < 0) menu_frame = f;
    return f >= 0 && f >= menu_frame + 120;
  };
  s.push_back(settled);
  zt::RunOptions::Signal items("", 0, 0);
  items.ready = retry(&tries[8], "CIRCLE/8", [](const std::string &err) {
    return err.find(list_line(0)) != std::string::npos;
  });
  s.push_back(items);
  // Shots once the windows have slid in: a loaded host runs fewer game
  // frames than presented ones, so three, a second apart.
  static long listed_at = -1;
  listed_at = -1;
  std::vector<std::string> shots;
  for (int i = 0; i < 3; ++i) {
    shots.push_back(g.dir / ("shots/items" + std::to_string(i) + ".ppm"));
    zt::RunOptions::Signal later(i == 0 ? list_line(0) : "", 0, 0);
    later.ready = [control, i](const std::string &) {
      const long f = control_frame(control);
      if (listed_at < 0) listed_at = f;
      return f >= listed_at + 60 * (i + 1);
    };
    later.act = say("shot items" + std::to_string(i));
    s.push_back(later);
    zt::RunOptions::Signal taken("", 0, 0);
    taken.ready = [path = shots.back()](const std::string &) { return zt::path_exists(path); };
    s.push_back(taken);
  }
  // R1 from each list to the next.
  for (int k = 0; k < 7; ++k) {
    zt::RunOptions::Signal next("", 0, 0);
    next.ready = retry(&tries[k], "R1/4", [k](const std::string &err) {
      return err.find(list_line(k + 1)) != std::string::npos;
    });
    s.push_back(next);
  }
  // Cross back to the top menu and out to the field.
  zt::RunOptions::Signal out("", 0, SIGTERM);
  out.ready = retry(&tries[7], "CROSS/6", [field](const std::string &err) {
    const size_t at = err.find(list_line(7));
    return at != std::string::npos && err.find(field, at) != std::string::npos;
  });
  s.push_back(out);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string &err = r.err;
  size_t at = 0;
  for (int k = 0; k < 8; ++k) {
    const size_t found = err.find(list_line(k), at);
    ASSERT_NE(found, std::string::npos) << k << "\n" << err;
    at = found;
  }
  EXPECT_EQ(err.find("refused"), std::string::npos) << err;
  EXPECT_EQ(err.find("menu: cannot load"), std::string::npos) << err;
  EXPECT_NE(err.find(field, at), std::string::npos) << "back on the field\n" << err;
  // The list window over the field's plate: beside the party's cards at
  // x 272, 224 wide, from y 64; the plate still shows at the left.
  bool listed = false;
  for (const std::string &shot : shots) {
    zt::Ppm p;
    ASSERT_TRUE(zt::read_ppm(shot, &p)) << err;
    ASSERT_EQ(p.w, 512);
    ASSERT_EQ(p.h, 448);
    auto plate = [&p](int x, int y) {
      for (int k = 0; k < 3; ++k)
        if (std::fabs(p.at(x, y)[k] - zt::FIRST_MAP_RGBA[k]) > 12) return false;
      return true;
    };
    listed = listed || (plate(100, 200) && !plate(380, 200) && !plate(300, 100));
  }
  EXPECT_TRUE(listed) << "no shot shows the list window beside the field's plate";
}

}  // namespace
