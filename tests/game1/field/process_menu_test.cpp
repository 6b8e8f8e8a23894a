// zorvanel1 headless on the synthetic game disc, through its menus: the
// main menu opened and left on the field.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/game1_disc.h"
#include "support/ppm.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

// The share of pixels two shots of one size differ in; 0 when either is
// missing or they differ in size.
double differs(const std::string &a, const std::string &b) {
  zt::Ppm p, q;
  if (!zt::read_ppm(a, &p) || !zt::read_ppm(b, &q) || p.w != q.w || p.h != q.h || !p.w) return 0;
  long n = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) n += memcmp(p.at(x, y), q.at(x, y), 3) != 0;
  return (double)n / ((double)p.w * p.h);
}

// `act` now and again, every 120 frames, until `done` holds (20 times at
// most: then the step goes on and the test's checks tell).
Signal again(const std::string &control, std::function<bool(const std::string &)> done, std::function<void()> act,
             const std::string &when = "", int times = 1) {
  Signal s(when, 0, 0, times);
  auto asked = std::make_shared<std::pair<long, int>>(-1000, 0);
  s.ready = [control, asked, done, act](const std::string &err) {
    if (done(err) || asked->second >= 20) return true;
    const long frame = control_frame(control);
    if (frame >= asked->first + 120) {
      asked->first = frame;
      ++asked->second;
      act();
    }
    return false;
  };
  return s;
}

// A run with the field log, the autosaves in the run's own folder and
// its presses from the control file.
struct MenuRun {
  Game g;
  Presses keys;
  std::string autosaves;
  explicit MenuRun(const std::string &dir = "") : g(zt::game1_disc(), false) {
    autosaves = dir.empty() ? g.dir / "autosave" : dir;
    keys.control = g.control;
    g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
    g.o.env.push_back({"ZORV_AUTOSAVE_DIR", autosaves});
  }
};

// Triangle on the field opens the main menu, Cross leaves it, and the field
// goes on in the same scene and mode.
TEST(Zorvanel1Menus, TheMainMenuOpensAndLeavesOnTheField) {
  MenuRun run;
  const std::string field = run.g.dir / "shots/field.ppm", menu = run.g.dir / "shots/menu.ppm";
  std::vector<Signal> s;
  s.push_back(run.keys.press("START", "title: faded in"));
  // The third line: the map's fade-in is over.
  add(s, run.keys.shot("field", field, field_line(2), 3));
  s.push_back(run.keys.press("TRIANGLE"));
  // A shot once the menu shows, then Cross once the top menu takes input:
  // each asked again, two frame-file writes apart, until it holds.
  const std::string control = run.g.control;
  s.push_back(Signal("field: main menu opened", 0, 0));
  s.push_back(again(control, [field, menu](const std::string &) { return differs(field, menu) > 0.05; },
                    [control, menu] {
                      unlink(menu.c_str());
                      append(control, "shot menu");
                    }));
  s.push_back(again(control, [](const std::string &err) { return err.find("field: main menu closed") != std::string::npos; },
                    [control] { append(control, "CROSS/6"); }));
  // Two more field lines after the menu.
  Signal on("", 0, SIGTERM);
  on.ready = [](const std::string &err) {
    const size_t at = err.find("field: main menu closed");
    return at != std::string::npos && zt::occurrences(err.substr(at), field_line(2)) >= 2;
  };
  s.push_back(on);
  run.g.o.signals = s;
  const std::string err = run.g.run().err;

  const size_t opened = err.find("field: main menu opened"), closed = err.find("field: main menu closed");
  ASSERT_NE(opened, std::string::npos) << err;
  ASSERT_NE(closed, std::string::npos) << err;
  EXPECT_LT(err.find(field_line(2)), opened);
  EXPECT_LT(opened, closed);
  EXPECT_EQ(zt::occurrences(err, "field: main menu opened"), 1u) << err;
  EXPECT_TRUE(lines_of(err, "menu: ").empty()) << "the menu's files loaded\n" << err;
  EXPECT_EQ(err.find("game: leaving the field"), std::string::npos) << err;
  EXPECT_EQ(err.find("field: scene", closed), err.find(field_line(2), closed)) << "the same scene and mode\n" << err;

  EXPECT_GT(differs(field, menu), 0.05) << "the menu is drawn over the field";
}

}  // namespace
