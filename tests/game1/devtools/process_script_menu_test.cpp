// zorvanel1 headless on the synthetic game disc: the control file's
// "scriptmenu" opens the script debug menu over the field, which draws its
// list over the field's picture; CROSS closes it and the field goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../field/zorvanel1_rig.h"
#include "support/ppm.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

TEST(Zorvanel1ScriptMenu, TheControlLineOpensTheListOverTheFieldAndCrossClosesIt) {
  Game g(zt::game1_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  const Presses keys{control};
  const std::string before = g.dir / "shots/before.ppm", open = g.dir / "shots/open.ppm";
  std::vector<Signal> s = new_game(control, {});
  s.back().act = [keys] { keys.from_now(); };
  add(s, keys.shot_later("before", before));
  s.push_back(keys.line("scriptmenu"));
  s.push_back(once([](const std::string &err) { return err.find("script debug: the menu opened over mode 2") != std::string::npos; },
                   [keys] { keys.from_now(); }));
  add(s, keys.shot_later("open", open));
  s.push_back(keys.press("CROSS"));
  Signal end = keys.line("");
  end.sig = SIGTERM;
  s.push_back(end);
  g.o.signals = s;
  const std::string err = g.run().err;

  EXPECT_NE(err.find("control: opening the script debug menu"), std::string::npos) << err;
  EXPECT_EQ(zt::occurrences(err, "script debug: the menu opened over mode 2"), 1u) << err;
  zt::Ppm a, b;
  ASSERT_TRUE(zt::read_ppm(before, &a)) << err;
  ASSERT_TRUE(zt::read_ppm(open, &b)) << err;
  ASSERT_EQ(a.w, b.w);
  ASSERT_EQ(a.h, b.h);
  // The list window lies at the widgets' place, left of the middle: pixels
  // there change, the picture's right edge stays the field's.
  int changed_left = 0, changed_right = 0;
  for (int y = 40; y < 260; ++y)
    for (int x = 0; x < a.w; ++x) {
      const bool diff = memcmp(a.at(x, y), b.at(x, y), 3) != 0;
      if (x < 256) changed_left += diff;
      if (x >= 480) changed_right += diff;
    }
  EXPECT_GT(changed_left, 2000) << "the list window is drawn";
  EXPECT_LT(changed_right, changed_left / 10) << "the rest of the field is as it was";
}

}  // namespace
