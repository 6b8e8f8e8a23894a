// zorvanel1 headless on the synthetic game disc: a stage's field enemies
// start battles at a touch and from the control file's "fight", and the
// map's touch square kicks the stage script's event.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/class_pack.h"
#include "support/enemy_files.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;
using Signal = zt::RunOptions::Signal;

constexpr const char *kField = "field: scene 0x100003ef, map 100, mode 2";
// A field line without the leader's blink.
constexpr const char *kQuietLine = "field: scene 0x100003ef, map 100, mode 2[^\n]*(\\)|mesh 0x[0-9a-f]+)\n";

// Holds once `re` matches the log after the mark; then `then` goes to the
// control file.
Signal when_matches(std::shared_ptr<size_t> mark, const std::string &re, const std::string &control,
                    const std::string &then) {
  Signal s("", 0, 0);
  const std::regex r(re);
  s.ready = [mark, r](const std::string &err) {
    std::smatch m;
    const std::string rest = err.substr(std::min(*mark, err.size()));
    if (!std::regex_search(rest, m, r)) return false;
    *mark += (size_t)(m.position(0) + m.length(0));
    return true;
  };
  s.act = [control, then] {
    if (!then.empty()) append(control, then);
  };
  return s;
}

// The blink counts of the field lines from `from` on, up to the first
// line without one after some with one.
std::vector<int> blinks_after(const std::string &err, size_t from) {
  std::vector<int> out;
  const std::regex line(std::string(kField) + "[^\n]*");
  const std::regex blink(", blink ([0-9]+)");
  const std::string rest = err.substr(from);
  for (std::sregex_iterator i(rest.begin(), rest.end(), line), end; i != end; ++i) {
    const std::string l = i->str();
    std::smatch m;
    if (std::regex_search(l, m, blink)) out.push_back(std::stoi(m[1]));
    else if (!out.empty()) break;
  }
  return out;
}

// LEFT walks the leader into the touch square (the far enemy is sent to
// (3, -3)), DOWN into the near enemy: the encounter, its battle and the
// field back with the leader blinking; then "fight" twice: the far enemy's
// battle, then no enemy is left.
TEST(Zorvanel1Encounter, TouchesAndFightStartBattlesAndTheSquareKicksTheEvent) {
  Game g(encounter_disc(), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const std::string control = g.control;
  auto mark = std::make_shared<size_t>(0);
  std::vector<Signal> s = new_game(control, {"event 1007"});
  s.push_back(lines_since(mark, kField, 1, control, "LEFT/5000"));
  s.push_back(when_matches(mark, ", enemy 2 state [0-9]+ at \\(3\\.000, [-0-9.]+, -3\\.000\\)", control, "DOWN/5000"));
  s.push_back(when_matches(mark, "field: enemy 1 at [^\n]* starts an encounter", control, ""));
  s.push_back(when_matches(mark, ", blink [0-9]+", control, ""));
  s.push_back(when_matches(mark, kQuietLine, control, "fight"));
  s.push_back(when_matches(mark, "fight: encounter with actor 2", control, ""));
  s.push_back(when_matches(mark, ", blink [0-9]+", control, ""));
  s.push_back(when_matches(mark, kQuietLine, control, "fight"));
  Signal end = when_matches(mark, "fight: no field enemy can start a battle here", control, "");
  end.sig = SIGTERM;
  s.push_back(end);
  page_result_screens(s, control);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string &err = r.err;

  // The square: the stage's KickEvent (100, 0) moved the far enemy.
  const std::regex moved(", enemy 2 state [0-9]+ at \\(3\\.000, [-0-9.]+, -3\\.000\\)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, moved)) << err;
  const size_t kicked = (size_t)m.position(0);
  EXPECT_NE(err.rfind(", enemy 2 state 1 at (3.000, 0.000, 1.500)", kicked), std::string::npos) << err;

  // The touch: the encounter's fields, the battle, the field back.
  const std::regex enc("field: enemy 1 at [^\n]* starts an encounter: formation 0, approach ([0-4]), flags 0");
  ASSERT_TRUE(std::regex_search(err, m, enc)) << err;
  const size_t touched = (size_t)m.position(0);
  EXPECT_GT(touched, kicked);
  EXPECT_EQ(zt::occurrences(r.out, "** Battle Start! **"), 2u) << r.out;
  EXPECT_EQ(zt::occurrences(r.out, "** Battle End! **"), 2u) << r.out;
  // A field line every 30 frames: the blink counts down from 75.
  const std::vector<int> b = blinks_after(err, touched);
  ASSERT_FALSE(b.empty()) << err;
  EXPECT_LE(b.front(), 75);
  EXPECT_GT(b.front(), 75 - 30);
  for (size_t i = 1; i < b.size(); ++i) EXPECT_EQ(b[i], b[i - 1] - 30) << err;
  EXPECT_LE(b.back(), 30);
  // The won battle freed the near enemy.
  const size_t back = err.find(", blink ", touched);
  ASSERT_NE(back, std::string::npos);
  EXPECT_EQ(err.find(", enemy 1 state", back), std::string::npos) << err;

  // "fight": the far enemy, then none.
  EXPECT_TRUE(zt::in_order(err, {"field: enemy 1 at ", "fight: encounter with actor 2",
                                  "field: enemy 2 at (3.000, 0.000, -3.000) starts an encounter: formation 0, approach 0",
                                  "fight: no field enemy can start a battle here"}))
      << err;
}

}  // namespace
