// The effect engine in zorvanel2 headless on the demo disc's battle: the
// field's start switches it to field mode with every record free, and the
// return from the battle does so again, no record left behind; a field
// object's effect and the battle's start bonus take records.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/game2_battle.h"
#include "support/game2_effect.h"
#include "support/game2_files.h"
#include "support/game2_scene_files.h"
#include "support/sb_asm.h"
#include "zorvanel2_rig.h"

namespace {

const std::string kFieldMode = " effect: field mode, 64 of 64 records free\n";

TEST(Zorvanel2Effects, TheFieldModeStartsAtBootAndAgainAfterABattle) {
  using namespace zorvanel2_rig;
  const std::string ended = " battle: scene ended, code 1\n";
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const std::vector<std::string> lines = {
      " effect: arena of 1386496 bytes\n",
      kFieldMode,
      " battle: scene entered\n",
      ended,
      kFieldMode,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The field's pack is read from the disc's effect folder at boot and
  // again after the battle, whose reset rebuilt the effect arena.
  EXPECT_EQ(zt::times_said(r.err, " effect: read efx_data\\esp\\cfdef.esp (7360 bytes)\n"), 2u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " effect: mapping esp/cfdef.esp into mapper 0\n"), 2u) << r.err;
}

// The demo battle's disc whose field scene also makes a map object of the
// effect ce200_001 and whose encounter carries the start bonus of flag 1.
zt::GameDisc effect_disc() {
  zt::GameDisc d = zt::game2_battle_disc();
  std::string src = zt::game2_scene_image_source(7002, 7001, zt::G2_MAP, zt::G2_BATTLE_KEY);
  const std::string encounter = " push 0\n const1\n push 2\n native enc\n";
  const size_t at = src.find(encounter);
  EXPECT_NE(at, std::string::npos);
  src.replace(at, encounter.size(), " push 1\n const1\n push 2\n native enc\n");
  const std::string object = " push 50\n const1\n push 6\n const1\n push " +
                             std::to_string(zt::GAME2_OBJECT_EFFECT) + "\n const1\n push 3\n native setn\n drop\n";
  const size_t start = src.find("start:\n");
  EXPECT_NE(start, std::string::npos);
  src.insert(start + 7, object);
  src = ".import setn runtime setNumber\n" + src;
  const std::vector<uint8_t> b = zt::sb_assemble(src).bytes;
  for (zt::ArcFile &f : d.archives[0].second)
    if (f.path == "cf/sc7001.sb") f.data = std::string(b.begin(), b.end());
  return d;
}

TEST(Zorvanel2Effects, AFieldObjectsEffectAndTheBattlesStartBonusTakeRecords) {
  using namespace zorvanel2_rig;
  const zt::RunResult r = battle_run(effect_disc(), 1);
  const std::vector<std::string> lines = {
      kFieldMode,
      " takes ce200_001\n",
      " battle: scene entered\n",
      " takes pe340_001\n",
      " battle: scene ended, code 1\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(zt::occurrences(r.err, " takes pe340_001\n"), 1u) << "the bonus starts once\n" << r.err;
}

// Each stepped record loads its request's frames: with ZORV_PC_LOG_CAM it
// says where its owner's point stands. The start bonus names no owner (and
// the demo battle's units are boxes without joints), so the point is the
// origin of the identity frame; the unit's joints are shown by the unit test.
TEST(Zorvanel2Effects, AnEffectRecordSaysWhereItsOwnersPointStands) {
  using namespace zorvanel2_rig;
  const zt::RunResult r = battle_run(effect_disc(), 1, {{"ZORV_PC_LOG_CAM", "1"}});
  const std::vector<std::string> lines = {
      " takes ce200_001\n",
      " at (0.00, 0.00, 0.00)\n",
      " battle: scene entered\n",
      " takes pe340_001\n",
      " at (0.00, 0.00, 0.00)\n",
      " battle: scene ended, code 1\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  const size_t taken = r.err.find(" takes pe340_001\n");
  const size_t named = r.err.rfind("effect: record ", taken);
  ASSERT_NE(named, std::string::npos) << r.err;
  const std::string record = r.err.substr(named, taken - named);  // "effect: record N"
  EXPECT_NE(r.err.find(record + " at (0.00, 0.00, 0.00)\n", taken), std::string::npos)
      << "the bonus's own record is stepped\n" << r.err;
}

}  // namespace

namespace {

// The start bonus's lines in the battle (ZORV_PC_LOG_EFFECT): its first
// instance starts on the record's first step (frame 1) and bursts every 5
// frames from age 0, its second starts at frame 10 and bursts every 4; at
// the battle's end every record and every instance is free again. A shot
// after its second burst shows the first instance's sprites.
TEST(Zorvanel2Effects, TheStartBonusRunsItsLinesAndFreesItsInstances) {
  using namespace zorvanel2_rig;
  Game g(effect_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_LOG_EFFECT", "1"});
  const zt::Presses k{g.control};
  const std::string ended = "battle: scene ended, code 1\n";
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(new_game(k, " emitted 2 particles at age 5\n"));
  for (const zt::RunOptions::Signal &x : k.shot("sprites", g.shot("sprites"), " emitted 2 particles at age 5\n"))
    s.push_back(x);
  s.push_back(fight_until(k, ended));
  s.push_back(field_after(ended));
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string started = " line slot 0: instance ";
  const std::vector<std::string> lines = {
      " battle: scene entered\n",
      " takes pe340_001\n",
      started,
      " emitted 2 particles at age 0\n",
      " emitted 2 particles at age 5\n",
      " line slot 1: instance ",
      " emitted 1 particles at age 0\n",
      " emitted 2 particles at age 10\n",
      " emitted 1 particles at age 4\n",
      " battle: scene ended, code 1\n",
      kFieldMode,
      " effect: 192 of 192 instances free\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The first instance starts on frame 1, the second on frame 10.
  const auto line_of = [&r](const std::string &part) {
    const size_t at = r.err.find(part);
    if (at == std::string::npos) return std::string();
    const size_t begin = r.err.rfind('\n', at) + 1;
    return r.err.substr(begin, r.err.find('\n', at) + 1 - begin);
  };
  EXPECT_NE(line_of(started).find(" started at frame 1\n"), std::string::npos) << r.err;
  EXPECT_NE(line_of(" line slot 1: instance ").find(" started at frame 10\n"), std::string::npos) << r.err;
  // The first instance's particles are sprites of its picture, four times
  // its size, about the point they start from: the arena's middle, whose
  // green floor they cover in the picture's own colours (its palette; with
  // none its texels would come out dark).
  zt::Ppm shot;
  ASSERT_TRUE(zt::read_ppm(g.shot("sprites"), &shot)) << r.err;
  const int x0 = shot.w * 200 / 512, x1 = shot.w * 312 / 512, y0 = shot.h * 160 / 448, y1 = shot.h * 288 / 448;
  const auto floor_green = [](const unsigned char *c) { return c[1] > c[0] + 12 && c[1] > c[2] + 12; };
  int covered = 0, floor = 0, lit = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char *c = shot.at(x, y);
      if (floor_green(c)) {
        ++floor;
        continue;
      }
      ++covered;
      if (std::max({c[0], c[1], c[2]}) > 96) ++lit;
    }
  EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 3) << "the sprites over the arena's middle";
  EXPECT_GT(lit, covered / 2) << "in the picture's colours";
  EXPECT_GT(floor, 0) << "the floor about them";
}

}  // namespace

namespace {

// The demo disc whose field pack carries the particle keys' record and whose
// scene 7001 (without its encounter) makes a map object of the particle
// effect ce200_910 once its map is in.
zt::GameDisc particle_disc() {
  zt::GameDisc d = zt::game2_battle_disc();
  std::string src = zt::game2_scene_image_source(7002, 7001, zt::G2_MAP);
  const std::string object = " push 50\n const1\n push 6\n const1\n push " +
                             std::to_string(zt::GAME2_PARTICLE_EFFECT) + "\n const1\n push 3\n native num\n drop\n";
  const size_t main = src.find("main:\n yield\n");
  EXPECT_NE(main, std::string::npos);
  src.insert(main, object);
  const std::vector<uint8_t> b = zt::sb_assemble(src).bytes;
  bool pack = false;
  for (zt::ArcFile &f : d.archives[0].second) {
    if (f.path == "cf/sc7001.sb") f.data = std::string(b.begin(), b.end());
    const std::string name = "/esp/cfdef.esp";
    if (f.path.size() > name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0) {
      f.data = zt::game2_particle_field_pack();
      pack = true;
    }
  }
  EXPECT_TRUE(pack) << "the field pack is on the disc";
  return d;
}

// With ZORV_PC_LOG_EFFECT the slot says its kind and emitters, each with its
// ring, start delay and texture, then its live count as it changes: up while
// its emitters spawn (the field's draw sends its particles to the effect
// microprogram), down to 0 once the last particle's life is over, and then
// that it is released. A shot while they live shows them; one after the
// release the scene alone.
TEST(Zorvanel2Effects, AFieldParticleKeyRunsItsSlotUntilItsParticlesAreGone) {
  using namespace zorvanel2_rig;
  Game g(particle_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_LOG_EFFECT", "1"});
  const zt::Presses k{g.control};
  const std::string released = " effect: slot 0 of ce200_910 released\n";
  const std::string drawn = " effect: slot 0 drawn: ";
  std::vector<zt::RunOptions::Signal> s = {new_game(k, drawn)};
  zt::RunOptions::Signal first(drawn, 0, 0);
  first.act = [k] { k.from_now(); };
  s.push_back(first);
  for (const zt::RunOptions::Signal &x : k.shot_later("particles", g.shot("particles"))) s.push_back(x);
  for (const zt::RunOptions::Signal &x : k.shot("after", g.shot("after"), released)) s.push_back(x);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " field: scene 7001 starts\n",
      " effect: slot 0 takes ce200_910, particle kind 9, 4 emitters\n",
      " effect: slot 0 emitter 0: ring of 64, delay 0, texture ",
      " effect: slot 0 emitter 3: ring of 64, delay 3, texture ",
      " effect: slot 0: 5 live\n",
      " effect: slot 0 drawn: ",
      " effect: slot 0: 0 live\n",
      released,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(r.err.find(" texture 0000000000000000\n"), std::string::npos) << "each emitter has its picture\n" << r.err;
  // The counts between the start and the release: up past the first
  // spawn's, never 0 before the last.
  std::vector<int> counts;
  const std::string said = " effect: slot 0: ";
  for (size_t at = r.err.find(said); at != std::string::npos; at = r.err.find(said, at + 1))
    counts.push_back(std::atoi(r.err.c_str() + at + said.size()));
  ASSERT_GE(counts.size(), 3u) << r.err;
  EXPECT_GT(*std::max_element(counts.begin(), counts.end()), 20) << r.err;
  EXPECT_EQ(counts.back(), 0) << r.err;
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 1) << r.err;

  // The particles on the screen: while they live, quads of the emitters'
  // pictures around the effect's object, whose texels make edges where the
  // scene alone (once the slot is released) has flat faces; the field may
  // still be fading in, so colours are not compared across the two.
  zt::Ppm live, after;
  ASSERT_TRUE(zt::read_ppm(g.shot("particles"), &live)) << r.err;
  ASSERT_TRUE(zt::read_ppm(g.shot("after"), &after)) << r.err;
  ASSERT_EQ(live.w, after.w);
  ASSERT_EQ(live.h, after.h);
  const auto edge = [](const zt::Ppm &p, int x, int y) {
    const unsigned char *a = p.at(x, y), *b = p.at(x + 1, y);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48;
  };
  long added = 0, sx = 0, sy = 0;
  std::vector<int> colours;
  for (int y = 0; y < live.h; ++y)
    for (int x = 0; x + 1 < live.w; ++x) {
      if (!edge(live, x, y) || edge(after, x, y)) continue;
      ++added, sx += x, sy += y;
      const unsigned char *a = live.at(x, y);
      colours.push_back(a[0] << 16 | a[1] << 8 | a[2]);
    }
  EXPECT_GT(added, (long)live.w * live.h / 50) << "the particles' texels over part of the view";
  ASSERT_GT(added, 0);
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "the pictures' many colours";
  // The object stands before the camera: the particles about the middle.
  EXPECT_GT(sx / added, live.w / 4);
  EXPECT_LT(sx / added, live.w * 3 / 4);
  EXPECT_LT(sy / added, live.h * 3 / 4);
}

}  // namespace
