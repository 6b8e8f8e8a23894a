// The main road's battle, zorvanel2 headless on the demo disc whose scene
// 7001 calls "Encount" with a key no object has as soon as its map is in:
// the field loop takes the request at the end of that frame, puts the field
// away, runs the battle scene through its step chain (the map's battle
// script linked and started, the battle's files read, the sound-effect
// upload on the load thread, the party rows and the turns as far as they
// are built) and comes back to the same scene. A map whose battle script
// cannot link ends the battle at once with code 4, and the field comes back
// all the same.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/frame_compare.h"
#include "support/game2_battle.h"
#include "support/game2_files.h"
#include "support/ocr.h"
#include "support/ppm.h"
#include "zorvanel2_rig.h"

namespace {

using zorvanel2_rig::battle_run;
const std::string &kField = zorvanel2_rig::kField7001;
// Defined with the HUD helpers below.
bool near_colour(const unsigned char *c, uint32_t want, int tolerance = 40);

TEST(Zorvanel2Battles, AScriptedEncounterEntersTheBattleWinsItAndTheSceneRunsOn) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const std::vector<std::string> lines = {
      " field: scene 7001 starts\n",
      " field: map 0x20001 loaded: " + zt::G2_MAP01_LOADED + "\n",
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle: scene ended, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // One battle: the script asks once, and its thread runs on from there.
  EXPECT_EQ(zt::times_said(r.err, " battle: scene entered\n"), 1u) << r.err;
  EXPECT_EQ(r.err.find("battle script did not link"), std::string::npos) << r.err;
  // No waiting step ran out: the reads and the load thread each finished.
  EXPECT_EQ(r.err.find(" steps: going on"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("while the load thread still runs"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("the load thread could not be created"), std::string::npos) << r.err;
}

// The data file is read once at the field loop's start, the battle's status
// texture and sound bank when its files step runs, the first from the
// battle designer's folder the demo disc's tables file names; the party's
// snapshot is taken as the scene is released.
TEST(Zorvanel2Battles, TheBattleReadsItsFilesFromTheBattleDesignersFolderAndKeepsTheParty) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const auto size_of = [](const std::string &path) {
    for (const zt::G2BattleFile &f : zt::game2_battle_files())
      if (f.path == path) return std::to_string(f.data.size());
    ADD_FAILURE() << "no fixture file " << path;
    return std::string();
  };
  const std::string folder = zt::G2_BATTLE_FOLDER;
  const std::string stat = folder + "stat\\stat.ztx";
  const std::vector<std::string> lines = {
      " battle: read " + folder + "batdat.us (" + size_of(folder + "batdat.us") + " bytes)\n",
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle: reading " + stat + " (" + size_of(stat) + " bytes)\n",
      " battle: reading sound\\vsf\\battle\\bts_se.prj (" + size_of("sound\\vsf\\battle\\bts_se.prj") + " bytes)\n",
      " battle: reading sound\\vsf\\battle\\bts_se.vsf (" + size_of("sound\\vsf\\battle\\bts_se.vsf") + " bytes)\n",
      " battle: party snapshot, stock ",  // the hits' boost points may have made one
      " battle: scene ended, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // Each file once: the data file is not read again for the battle.
  EXPECT_EQ(zt::times_said(r.err, "batdat.us ("), 1u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " battle: party snapshot, stock "), 1u) << r.err;
  EXPECT_EQ(r.err.find("battle designer's data folder is not set"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("its tables are not used"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(" cannot be read\n"), std::string::npos) << r.err;
  // The field holds the face pack already: the battle takes it from there.
  EXPECT_EQ(r.err.find("face_all.fap"), std::string::npos) << r.err;
}

// The map's battle script sets the positions and the enemy rows: each
// enemy is made with its entry (the data file's HP of key 16), its box
// model read from the enemies' folder, and placed before the turns start.
// The party is the new game's front line, the two mechs of its split (13
// and 12), whose models the demo disc names in rows of its own.
TEST(Zorvanel2Battles, TheBattleScriptsEnemyRowsAreMadeIntoUnitsWithTheirModels) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const std::string hp = std::to_string(1000 + zt::G2_BATTLE_ENEMY_KEY);
  const std::string key = std::to_string(zt::G2_BATTLE_ENEMY_KEY);
  const std::string model = "model\\enemy\\" + std::string(zt::G2_BATTLE_ENEMY_MODEL) + ".pxy";
  const std::vector<std::string> lines = {
      " battle: scene entered\n",
      " battle: entry 0, key 13, HP 1013 of 1013\n",
      " battle: entry 1, key 12, HP 1012 of 1012\n",
      " battle: entry 0, key " + key + ", HP " + hp + " of " + hp + "\n",
      " battle: reading " + model + " (",
      " battle: entry 1, key " + key + ", HP " + hp + " of " + hp + "\n",
      " battle: units placed, 2 of the party and " + std::to_string(zt::G2_BATTLE_ENEMIES) + " enemies\n",
      " battle: scene ended, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // Both enemies share the one model set; no row was refused.
  EXPECT_EQ(zt::times_said(r.err, " battle: reading " + model), 1u) << r.err;
  EXPECT_EQ(r.err.find("is not valid: skipped"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("gives no enemy rows"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("of unit " + key + " names no file"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("lies outside the image"), std::string::npos) << r.err;
}

TEST(Zorvanel2Battles, ABattleScriptThatDoesNotLinkEndsTheBattleWithCode4AndTheFieldComesBack) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(false), 4);
  const std::vector<std::string> lines = {
      " field: battle 0 in scene 7001\n",
      " battle: scene entered\n",
      " battle script did not link\n",
      " battle: scene ended, code 4\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The chain went straight to its end: no battle file was asked for.
  const size_t entered = r.err.find(" battle: scene entered\n");
  const size_t ended = r.err.find(" battle: scene ended, code 4\n");
  ASSERT_LT(entered, ended);
  EXPECT_EQ(r.err.substr(entered, ended - entered).find("tgtSelectStep"), std::string::npos) << r.err;
}

// What a person sees of the battle: the script's camera thread has set the
// view from the front and above onto the arena's floor, the party's two
// mechs stand on its left and the two enemies on its right, each a box of
// its side's colour, as the first turn is taken; once the closing fade
// has ended the screen is black in every pixel.
enum Hue { NONE, BLACK, PARTY, ENEMY, ARENA };
Hue hue_of(const unsigned char *c) {
  const int r = c[0], g = c[1], b = c[2];
  if (r < 24 && g < 24 && b < 24) return BLACK;
  if (r >= 64 && r > 2 * g && r > 2 * b) return ENEMY;
  if (b >= 64 && b > 2 * r && b > g + g / 2) return PARTY;
  if (g >= 40 && g > r && g > b) return ARENA;
  return NONE;
}
// The pieces of `hue` (4-connected) of at least `least` pixels, as blobs.
std::vector<zorvanel2_rig::Blob> pieces(const zt::Ppm &p, Hue hue, int least) {
  std::vector<int> seen((size_t)p.w * p.h, 0);
  std::vector<zorvanel2_rig::Blob> out;
  for (int y0 = 0; y0 < p.h; ++y0)
    for (int x0 = 0; x0 < p.w; ++x0) {
      if (seen[(size_t)y0 * p.w + x0] || hue_of(p.at(x0, y0)) != hue) continue;
      zorvanel2_rig::Blob b;
      b.x0 = b.x1 = x0, b.y0 = b.y1 = y0;
      std::vector<std::pair<int, int>> todo = {{x0, y0}};
      seen[(size_t)y0 * p.w + x0] = 1;
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        ++b.n;
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= p.w || ny >= p.h || seen[(size_t)ny * p.w + nx]) continue;
          if (hue_of(p.at(nx, ny)) != hue) continue;
          seen[(size_t)ny * p.w + nx] = 1;
          todo.push_back({nx, ny});
        }
      }
      if (b.n >= least) out.push_back(b);
    }
  return out;
}

const std::string kBeamFired = " effect: a sequence fires programmed effect kind 1\n";
// The beam's strands add their greens and blues up to a bright cyan, which
// neither side's boxes, the arena nor the HUD show.
bool beam_strand(const unsigned char *c) { return c[1] >= 96 && c[2] >= 96 && c[0] < c[1] / 2 && c[0] < c[2] / 2; }

TEST(Zorvanel2Battles, TheBattleShowsBothSidesUnitsOnTheArenaAndItsFadeOutEndsBlack) {
  zorvanel2_rig::Game g(zt::game2_battle_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(zorvanel2_rig::new_game(k, " battle: scene entered"));
  for (const zt::RunOptions::Signal &x : k.shot("units", g.shot("units"), " takes its turn\n")) s.push_back(x);
  // The first mech's attack fires its beam: a shot some frames on, while
  // it flies.
  s.push_back(zorvanel2_rig::fight_until(k, kBeamFired));
  zt::RunOptions::Signal fired(kBeamFired, 0, 0);
  fired.act = [k] { k.from_now(); };
  s.push_back(fired);
  for (const zt::RunOptions::Signal &x : k.shot_later("beam", g.shot("beam"))) s.push_back(x);
  s.push_back(zorvanel2_rig::fight_until(k, " battle: over, code "));
  for (const zt::RunOptions::Signal &x : k.shot("black", g.shot("black"), " battle: the screen fade ends at level "))
    s.push_back(x);
  s.push_back(zt::RunOptions::Signal(kField, 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " battle: reading btl_data\\map\\btl_map1.pxy (",
      " battle: reading model\\robo\\pc_robo\\" + std::string(zt::G2_BATTLE_PARTY_MODELS[0]) + ".pxy (",
      " battle: reading model\\robo\\pc_robo\\" + std::string(zt::G2_BATTLE_PARTY_MODELS[0]) + ".epf (",
      " battle: units placed, 2 of the party and 2 enemies\n",
      " takes its turn\n",
      " battle: the screen fades out\n",
      " battle: the screen fade ends at level ",
      " battle: scene ended, code 1\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;

  zt::Ppm units;
  ASSERT_TRUE(zt::read_ppm(g.shot("units"), &units)) << r.err;
  const int least = units.w * units.h / 400;  // a box is far more than a quarter of a percent
  const std::vector<zorvanel2_rig::Blob> party = pieces(units, PARTY, least), enemies = pieces(units, ENEMY, least);
  ASSERT_EQ(party.size(), 2u) << "the party's two mechs, apart";
  ASSERT_EQ(enemies.size(), 2u) << "the two enemies, apart";
  for (const zorvanel2_rig::Blob &b : party) EXPECT_LT(b.x1, units.w / 2) << "the party stands on the left";
  for (const zorvanel2_rig::Blob &b : enemies) EXPECT_GT(b.x0, units.w / 2) << "the enemies stand on the right";
  // Each side's two stand one behind the other (z -1.5 and 1.5), the same
  // columns for both sides.
  for (const auto *side : {&party, &enemies}) {
    const zorvanel2_rig::Blob &a = (*side)[0], &b = (*side)[1];
    EXPECT_TRUE(a.y1 < b.y0 || b.y1 < a.y0) << "one above the other on the screen";
    EXPECT_LT(std::abs((a.x0 + a.x1) / 2 - (b.x0 + b.x1) / 2), units.w / 8);
  }
  // The arena's floor holds them all: its colour on both sides of each
  // unit, and below them a floor, not the field or an undrawn screen.
  size_t arena = 0, other = 0;
  // The HUD's pieces are not the arena's: the status panels' band at the
  // top, the button guide at the bottom left, the target status and the
  // turn stock and boost gauges at the bottom right, and the target cursor.
  const auto hud = [&](int x, int y) {
    const bool bottom = y >= 300 * units.h / 448;
    return y < 70 * units.h / 448 || (bottom && x < 130 * units.w / 512) || (bottom && x >= 340 * units.w / 512) ||
           near_colour(units.at(x, y), zt::G2_HUD_CURSOR);
  };
  for (int y = 0; y < units.h; ++y)
    for (int x = 0; x < units.w; ++x) {
      if (hud(x, y)) continue;
      const Hue h = hue_of(units.at(x, y));
      arena += h == ARENA;
      other += h == NONE;
    }
  EXPECT_GT(arena, (size_t)units.w * units.h / 3) << "the floor fills much of the view";
  EXPECT_LT(other, (size_t)units.w * units.h / 100) << "only the arena, the units and the black beyond it";
  for (const zorvanel2_rig::Blob &b : party) {
    EXPECT_EQ(hue_of(units.at(std::max(b.x0 - 4, 0), (b.y0 + b.y1) / 2)), ARENA);
    EXPECT_EQ(hue_of(units.at(b.x1 + 4, (b.y0 + b.y1) / 2)), ARENA);
  }

  // The beam: its bright cyan strands, none before the attack, fanning out
  // from the attacker as it stands at its target, the upper enemy.
  EXPECT_EQ(zt::missing_in_order(r.err, {" takes its turn\n", kBeamFired, " battle: the screen fades out\n"}), "")
      << r.err;
  // Each beam leaves from the attacker's point 0, which its skeleton has.
  EXPECT_EQ(r.out.find("MSeGetActorMatrix"), std::string::npos) << r.out;
  zt::Ppm beam;
  ASSERT_TRUE(zt::read_ppm(g.shot("beam"), &beam)) << r.err;
  const auto strands = [](const zt::Ppm &p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, p.h - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, p.w - 1); ++x) n += beam_strand(p.at(x, y));
    return n;
  };
  EXPECT_EQ(strands(units, 0, 0, units.w, units.h), 0) << "no beam before the attack";
  const int lit = strands(beam, 0, 0, beam.w, beam.h);
  EXPECT_GT(lit, beam.w * beam.h / 1000) << "the strands of the beam";
  const zorvanel2_rig::Blob &target = enemies[0];
  const int pad = beam.w / 32;
  EXPECT_GT(strands(beam, target.x0 - pad, target.y0 - pad, target.x1 + pad, target.y1 + pad), lit / 20)
      << "the strands start at the attacker by its target";
  int left = beam.w, right = -1;
  for (int y = 0; y < beam.h; ++y)
    for (int x = 0; x < beam.w; ++x)
      if (beam_strand(beam.at(x, y))) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GT(right - left, beam.w / 5) << "a beam reaches out, not a spot";

  zt::Ppm black;
  ASSERT_TRUE(zt::read_ppm(g.shot("black"), &black)) << r.err;
  int brightest = 0;
  for (unsigned char c : black.rgb) brightest = std::max(brightest, (int)c);
  EXPECT_LE(brightest, 4) << "the faded-out screen is black in every pixel";
}

// The party's turns wait for the player: the first mech's turn line comes
// and, with nothing pressed, no turn ends while the arena is shown; then
// TRIANGLE, the mechs' second combo button, is each mech's command on the
// enemy the cursor stands on, and the two commands win the battle.
TEST(Zorvanel2Battles, ThePartysTurnWaitsForThePlayerAndItsCombosWinTheBattle) {
  zorvanel2_rig::Game g(zt::game2_battle_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(zorvanel2_rig::new_game(k, " battle: scene entered"));
  for (const zt::RunOptions::Signal &x : k.shot("waiting", g.shot("waiting"), " takes its turn\n")) s.push_back(x);
  s.push_back(zorvanel2_rig::fight_until(k, " battle: over, code "));
  s.push_back(zt::RunOptions::Signal(kField, 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::vector<std::string> lines = {
      " battle: unit 0 (key 13) takes its turn\n", " control: TRIANGLE",
      " battle: unit 0 key command 2\n",           " battle: turn ends\n",
      " battle: unit 1 (key 12) takes its turn\n", " battle: unit 1 key command 2\n",
      " battle: turn ends\n",                      " battle: over, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  const size_t turn = r.err.find(" battle: unit 0 (key 13) takes its turn\n");
  const size_t pressed = r.err.find(" control: TRIANGLE", turn);
  EXPECT_EQ(r.err.substr(turn, pressed - turn).find(" battle: turn ends"), std::string::npos)
      << "no turn ends before the press" << r.err;
  EXPECT_EQ(r.err.substr(turn, pressed - turn).find(" key command "), std::string::npos) << r.err;
  const size_t party_turns = zt::times_said(r.err, " battle: unit 0 (key 13) takes its turn\n") +
                             zt::times_said(r.err, " battle: unit 1 (key 12) takes its turn\n");
  EXPECT_GE(party_turns, 2u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " key command "), party_turns) << "one command a mech's turn" << r.err;
  // While it waited the arena was up with both sides' boxes.
  zt::Ppm waiting;
  ASSERT_TRUE(zt::read_ppm(g.shot("waiting"), &waiting)) << r.err;
  const int least = waiting.w * waiting.h / 400;
  EXPECT_EQ(pieces(waiting, PARTY, least).size(), 2u);
  EXPECT_EQ(pieces(waiting, ENEMY, least).size(), 2u);
}

}  // namespace

// The demo disc's battle is fought by turns in the action stock's order:
// the party's two mechs wait less than the enemies on the demo data, so
// they come first, each turn ending before the next begins; their two hits
// fell the first enemy, the second enemy's turn comes (its think ends it),
// then the mechs' next two hits fell it and the battle is won.
TEST(Zorvanel2Battles, ABattleIsFoughtByTurns) {
  const zt::RunResult r = battle_run(zt::game2_battle_disc(), 1);
  const std::vector<std::string> lines = {
      " battle: scene entered\n",
      " battle: unit 0 (key 13) takes its turn\n",
      " battle: turn ends\n",
      " battle: unit 1 (key 12) takes its turn\n",
      " battle: turn ends\n",
      " battle: unit 4 (key 16) takes its turn\n",
      " battle: turn ends\n",
      // The waits tick by the shared random numbers, which the attacks'
      // effects draw from too.
      " battle: unit 0 (key 13) takes its turn\n",
      " battle: turn ends\n",
      " battle: unit 1 (key 12) takes its turn\n",
      " battle: turn ends\n",
      " battle: over, code 1\n",
      " battle: scene ended, code 1\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  EXPECT_EQ(zt::times_said(r.err, " takes its turn\n"), 5u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " battle: turn ends\n"), 5u) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " battle: over, code "), 1u) << r.err;
  // Nothing waited out its bound: every turn, command and event ended.
  EXPECT_EQ(r.err.find(" steps: going on"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(" steps: it ends"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no unit can take its turn"), std::string::npos) << r.err;
}

namespace {

// How near a pixel is to a fixture colour (0xAABBGGRR), lane by lane.
bool near_colour(const unsigned char *c, uint32_t want, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs((int)c[i] - (int)(want >> (8 * i) & 0xFF)) > tolerance) return false;
  return true;
}

// The HUD's frame is 512 x 448; the shot may be scaled.
struct Hud {
  const zt::Ppm &p;
  const unsigned char *at(int x, int y) const { return p.at(x * p.w / 512, y * p.h / 448); }
  // Pixels of `want` in the HUD rectangle.
  int count(int x0, int y0, int w, int h, uint32_t want) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += near_colour(at(x, y), want);
    return n;
  }
  // The style-0 digits from (x, y) read back as a person reads the
  // fixture's blocky glyphs: each glyph's 3 x 5 cells lit or not.
  std::string digits(int x, int y, int n) const {
    static const int left[10] = {0, 12, 20, 31, 42, 53, 63, 74, 84, 96};
    static const int width[10] = {12, 8, 11, 11, 11, 10, 11, 10, 12, 11};
    (void)left;
    std::string out;
    for (int i = 0; i < n; ++i) {
      int best = -1;
      for (int d = 0; d < 10 && best < 0; ++d) {
        const int cw = (width[d] - 2) / 3, ch = (23 - 2) / 5;
        const int x0 = x + (width[d] - 3 * cw) / 2, y0 = y + (23 - 5 * ch) / 2;
        bool all = true;
        for (int r = 0; r < 5 && all; ++r)
          for (int k = 0; k < 3 && all; ++k) {
            const bool lit = near_colour(at(x0 + cw * k + cw / 2, y0 + ch * r + ch / 2), zt::G2_HUD_DIGIT, 60);
            all = lit == ((zt::G2_HUD_GLYPHS[d][r] & 4 >> k) != 0);
          }
        if (all) best = d;
      }
      if (best < 0) return out + "?";
      out += (char)('0' + best);
      x += width[best];
    }
    return out;
  }
};

// The frames of a GIF recording, drawn again by the software GS (the
// gif_replay program) into `dir`, in their order.
std::vector<zt::Ppm> replayed(const std::string &recording, const std::string &dir) {
  std::vector<zt::Ppm> frames;
  EXPECT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
  zt::RunOptions o;
  o.args = {recording, dir};
  const zt::RunResult r = zt::run(zt::program("gif_replay"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  for (const std::string &name : names) {
    zt::Ppm p;
    EXPECT_TRUE(zt::read_ppm(name, &p)) << name;
    frames.push_back(p);
  }
  EXPECT_FALSE(frames.empty()) << r.out << r.err;
  return frames;
}

// A named rectangle of the HUD (its 512 x 448 places).
struct HudRegion {
  const char *name;
  int x, y, w, h;
};

// "" when one of `frames` holds every region of `shot` (at the same
// places) within one step a lane; else, for the frame closest to it, each
// region off and how.
std::string regions_off(const zt::Ppm &shot, const std::vector<zt::Ppm> &frames, const HudRegion *regions, size_t count) {
  std::string closest = "no frame replayed";
  size_t fewest = SIZE_MAX;
  for (size_t f = 0; f < frames.size(); ++f) {
    const zt::Ppm &frame = frames[f];
    // The replay reads 640 x 448 from the drawing buffer's corner: the
    // shot's picture is its top left.
    if (frame.w < shot.w || frame.h < shot.h) {
      if (fewest == SIZE_MAX)
        closest = "frame " + std::to_string(f) + " is " + std::to_string(frame.w) + " x " + std::to_string(frame.h) +
                  ", the shot " + std::to_string(shot.w) + " x " + std::to_string(shot.h);
      continue;
    }
    std::string report;
    size_t off = 0;
    for (size_t i = 0; i < count; ++i) {
      const HudRegion &r = regions[i];
      const int x = r.x * shot.w / 512, y = r.y * shot.h / 448, w = r.w * shot.w / 512, h = r.h * shot.h / 448;
      const zt::FrameDiff d = zt::frame_compare(zt::ppm_pixels(frame, x, y, w, h), zt::ppm_pixels(shot, x, y, w, h),
                                                (u32)w, (u32)h, 1);
      off += d.off;
      if (!d.within()) report += std::string(r.name) + ": " + zt::frame_report(d) + "\n";
    }
    if (report.empty()) return "";
    if (off < fewest) {
      fewest = off;
      closest = "closest replayed frame " + std::to_string(f) + " of " + std::to_string(frames.size()) + ":\n" + report;
    }
  }
  return closest;
}
template <size_t N>
std::string regions_off(const zt::Ppm &shot, const std::vector<zt::Ppm> &frames, const HudRegion (&regions)[N]) {
  return regions_off(shot, frames, regions, N);
}

// A pop-up number of the arena (between the status panels and the guide):
// its style-1 glyphs (3 x 5 cells each, the digits 3 pixels apart) read back
// cell by cell, each glyph over its own lit rows (a digit still growing is
// squeezed); "?" for a glyph that is none.
struct PopNumber {
  std::string digits;
  int x0 = 512, x1 = -1, y0 = 448, y1 = -1;
};
// The number is the longest row of glyphs read as digits side by side;
// other lit runs of the digits' colour (an effect's strands) are not
// part of it.
PopNumber pop_number(const Hud &hud) {
  constexpr int top = 70, bottom = 300, most_gap = 6;
  // The digits are a plain grey; the beam's additive strands, where they
  // cross each other or a box, come near it only tinted or saturated.
  const auto lit = [&](int x, int y) {
    const unsigned char *c = hud.at(x, y);
    const int most = std::max({c[0], c[1], c[2]}), least = std::min({c[0], c[1], c[2]});
    return near_colour(c, zt::G2_HUD_DIGIT, 60) && most < 250 && most - least <= 40;
  };
  struct Glyph {
    int digit, x0, x1, y0, y1;
  };
  std::vector<Glyph> glyphs;
  std::vector<int> columns;
  for (int x = 0; x < 512; ++x) {
    int c = 0;
    for (int y = top; y < bottom; ++y) c += lit(x, y);
    columns.push_back(c);
  }
  for (int x = 0; x < 512;) {
    if (!columns[x]) {
      ++x;
      continue;
    }
    int end = x;
    while (end + 1 < 512 && columns[end + 1]) ++end;
    int ya = bottom, yb = -1;
    for (int y = top; y < bottom; ++y)
      for (int k = x; k <= end; ++k)
        if (lit(k, y)) ya = std::min(ya, y), yb = std::max(yb, y);
    const float cw = (end - x + 1) / 3.0f, ch = (yb - ya + 1) / 5.0f;
    int digit = -1;
    for (int d = 0; d < 10 && digit < 0; ++d) {
      bool all = true;
      for (int r = 0; r < 5 && all; ++r)
        for (int k = 0; k < 3 && all; ++k)
          all = lit(x + (int)(cw * (k + 0.5f)), ya + (int)(ch * (r + 0.5f))) == ((zt::G2_HUD_GLYPHS[d][r] & 4 >> k) != 0);
      if (all) digit = d;
    }
    glyphs.push_back({digit, x, end, ya, yb});
    x = end + 1;
  }
  PopNumber best;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    PopNumber n;
    for (size_t j = i; j < glyphs.size() && glyphs[j].digit >= 0 && (j == i || glyphs[j].x0 - glyphs[j - 1].x1 <= most_gap);
         ++j) {
      const Glyph &g = glyphs[j];
      n.digits += (char)('0' + g.digit);
      n.x0 = std::min(n.x0, g.x0), n.x1 = std::max(n.x1, g.x1), n.y0 = std::min(n.y0, g.y0), n.y1 = std::max(n.y1, g.y1);
    }
    if (n.digits.size() > best.digits.size()) best = n;
  }
  return best;
}

// What a person sees of the battle's HUD as the second turn is taken: the
// two mechs' status panels at the top, 167 pixels apart from (16, 12),
// each with its face, its HP still easing up from 0 toward 1013 and 1012
// (the five digits read back, the gauge as long as they say) and its EP
// gauge's background; the turn stock at the bottom right holds mech 12's
// face, mech 13's turn taken; the pad-button guide of its commands and
// the target cursor over the enemy it aims at. With the command panel
// open, the weapon list stands in the guide's place. The first mech's hit
// shows its amount over the enemy it hit.
TEST(Zorvanel2Battles, TheBattleHudShowsThePartysStatusPanelsAndTheTurnStock) {
  zorvanel2_rig::Game g(zt::game2_battle_disc());
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(zorvanel2_rig::new_game(k, " battle: scene entered"));
  // The first mech's turn fought: a shot at its hit; then the shot as the
  // second's opens (no press before it).
  s.push_back(zorvanel2_rig::fight_until(k, " hits unit "));
  // With the hit's shot, the GS lists of the next 30 blanks recorded: the
  // shot shows the frame built at the asking, read out in one of them. The
  // shot waits two flips, the recording counts blanks: a loaded machine
  // takes several blanks a frame.
  zt::RunOptions::Signal ask(" hits unit ", 0, 0);
  const std::string control = g.control;
  ask.act = [control] {
    zt::control_append(control, "record hit 30");
    zt::control_append(control, "shot hit");
  };
  s.push_back(ask);
  s.push_back(zt::Presses::taken(g.shot("hit")));
  s.push_back(zt::RunOptions::Signal(" gif record: done at frame ", 0, 0));
  s.push_back(zt::RunOptions::Signal(" battle: unit 1 (key 12) takes its turn\n", 0, 0));
  for (const zt::RunOptions::Signal &x : k.shot("hud", g.shot("hud"), " battle: unit 1 (key 12) takes its turn\n"))
    s.push_back(x);
  // CROSS opens the command panel: its weapon list shot; CROSS closes it.
  s.push_back(k.press("CROSS"));
  for (const zt::RunOptions::Signal &x : k.shot_later("panel", g.shot("panel"))) s.push_back(x);
  s.push_back(k.press("CROSS"));
  s.push_back(zorvanel2_rig::fight_until(k, " battle: over, code "));
  s.push_back(zt::RunOptions::Signal(kField, 0, SIGTERM));
  g.o.signals = s;
  const zt::RunResult r = g.run();
  ASSERT_EQ(zt::missing_in_order(r.err, {" battle: units placed, 2 of the party and 2 enemies\n",
                                         " battle: unit 1 (key 12) takes its turn\n", " battle: scene ended, code 1\n"}),
            "")
      << r.err;
  EXPECT_EQ(r.err.find("is out of range: skipped"), std::string::npos) << "the status texture went up\n" << r.err;

  zt::Ppm shot;
  ASSERT_TRUE(zt::read_ppm(g.shot("hud"), &shot)) << r.err;
  const Hud hud{shot};
  const struct {
    int x;
    uint32_t face;
    int hp;
  } panels[] = {{16, zt::G2_HUD_FACE13, 1013}, {16 + 167, zt::G2_HUD_FACE12, 1012}};
  std::vector<int> shown;
  for (const auto &p : panels) {
    SCOPED_TRACE(p.hp);
    // The large face, 60 x 52 at the panel's corner.
    EXPECT_GT(hud.count(p.x + 4, 16, 52, 44, p.face), 52 * 44 * 3 / 4);
    const std::string read = hud.digits(p.x + 88, 12 - 8, 5);
    ASSERT_EQ(read.size(), 5u);
    ASSERT_EQ(read.find('?'), std::string::npos) << read;
    const int hp = std::stoi(read);
    EXPECT_GT(hp, 0);
    EXPECT_LE(hp, p.hp);
    shown.push_back(hp);
    // The HP gauge from x + 58 as long as the number says (on its last
    // rows, below the digits); the EP gauge's background.
    int fill = 0;
    while (fill < 100 && near_colour(hud.at(p.x + 58 + fill, 26), zt::G2_HUD_HP_FILL)) ++fill;
    EXPECT_NEAR(fill, hp * 88 / p.hp, 3) << read;
    EXPECT_GT(hud.count(p.x + 60, 45, 84, 5, zt::G2_HUD_GAUGE_BACK), 84 * 5 / 2);
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[0], shown[1], 3) << "both eased over the same frames";
  // The third place has no panel: the party has two.
  EXPECT_EQ(hud.count(16 + 2 * 167, 16, 60, 44, zt::G2_HUD_FACE13) + hud.count(16 + 2 * 167, 16, 60, 44, zt::G2_HUD_FACE12),
            0);
  // The stock: small faces at (376, 390), then 28 apart.
  EXPECT_GT(hud.count(370, 386, 120, 36, zt::G2_HUD_FACE12), 20) << "mech 12 acts now";
  EXPECT_EQ(hud.count(370, 386, 120, 36, zt::G2_HUD_FACE13), 0) << "mech 13's turn is taken";
  EXPECT_EQ(hud.count(288, 380, 24, 40, zt::G2_HUD_FACE12) + hud.count(288, 380, 24, 40, zt::G2_HUD_FACE13), 0)
      << "no boost slot";
  // The pad-button guide of a mech's turn from (8, 312), 20 apart: square
  // (its key 1 names no technique of the demo data: shown as not usable),
  // triangle and cross.
  const struct {
    uint32_t colour;
  } guide[] = {{zt::G2_HUD_BUTTON_PRESSED}, {zt::G2_HUD_BUTTONS[2]}, {zt::G2_HUD_BUTTONS[3]}};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_GT(hud.count(8, 312 + 20 * row, 18, 18, guide[row].colour), 18 * 18 * 3 / 4);
  }
  EXPECT_EQ(hud.count(8, 372, 18, 18, zt::G2_HUD_BUTTON_PRESSED) + hud.count(8, 312, 18, 18, zt::G2_HUD_BUTTONS[1]), 0);
  // The target cursor over the enemy the turn aims at: 46 x 38 in the
  // arena, an enemy below its point.
  int cx0 = 512, cx1 = -1, cy1 = -1, cursor = 0;
  for (int y = 70; y < 300; ++y)
    for (int x = 0; x < 512; ++x)
      if (near_colour(hud.at(x, y), zt::G2_HUD_CURSOR)) ++cursor, cx0 = std::min(cx0, x), cx1 = std::max(cx1, x), cy1 = y;
  EXPECT_GT(cursor, 46 * 38 * 3 / 4);
  EXPECT_NEAR(cx1 - cx0 + 1, 46, 2);
  EXPECT_GT(hud.count((cx0 + cx1) / 2 - 4, cy1, 8, 120, zt::G2_ENEMY_COLOUR), 0) << "an enemy under the cursor";

  // The command panel open: its weapon list in the guide's place, the
  // mech's four rows 21 apart (escape, ether, level attack, position),
  // lit where the command can be chosen now; no guide.
  zt::Ppm panel;
  ASSERT_TRUE(zt::read_ppm(g.shot("panel"), &panel)) << r.err;
  const Hud list{panel};
  const uint32_t dark = (zt::G2_HUD_LABEL & 0xFF) / 4 | ((zt::G2_HUD_LABEL >> 8 & 0xFF) / 4) << 8 |
                        ((zt::G2_HUD_LABEL >> 16 & 0xFF) / 4) << 16;
  const struct {
    const char *what;
    bool lit;
  } rows[] = {{"escape", true}, {"no ether learned", false}, {"no level attack", false}, {"a free position", true}};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(rows[row].what);
    EXPECT_GT(list.count(8, 312 + 21 * row, 82, 17, rows[row].lit ? zt::G2_HUD_LABEL : dark), 82 * 17 * 3 / 4);
  }
  EXPECT_EQ(list.count(8, 312 + 21 * 4, 82, 17, zt::G2_HUD_LABEL) + list.count(8, 312 + 21 * 4, 82, 17, dark), 0)
      << "a mech's first panel has four rows";
  for (int b = 0; b < 4; ++b) EXPECT_EQ(list.count(0, 300, 120, 120, zt::G2_HUD_BUTTONS[b]), 0) << b;

  // The first hit's number over its target: the amount the log says, read
  // back from the glyphs' cells.
  const std::vector<std::string> hits = zorvanel2_rig::lines_of(r.err, "battle: unit [0-9]+ hits unit ");
  ASSERT_FALSE(hits.empty()) << r.err;
  int by = 0, on = 0, amount = 0, left = 0;
  ASSERT_EQ(sscanf(hits[0].c_str(), "battle: unit %d hits unit %d for %d, HP %d", &by, &on, &amount, &left), 4);
  zt::Ppm hit;
  ASSERT_TRUE(zt::read_ppm(g.shot("hit"), &hit)) << r.err;
  const Hud arena{hit};
  const PopNumber n = pop_number(arena);
  EXPECT_EQ(n.digits, std::to_string(amount)) << "unit " << on << " hit";
  EXPECT_GT(arena.count(n.x0, n.y1, n.x1 - n.x0 + 1, 160, zt::G2_ENEMY_COLOUR), 0) << "over an enemy";

  // What the window showed is what the game's GS lists draw: the shot's
  // HUD against the recorded frames drawn again by the software GS.
  ASSERT_LE(n.x0, n.x1) << "no damage number";
  const std::vector<zt::Ppm> frames = replayed(g.shots + "/hit.gifrec", g.shots + "/hit_replay");
  const HudRegion regions[] = {
      {"member 1's status panel", 16, 4, 164, 52},
      {"member 2's status panel", 16 + 167, 4, 164, 52},
      {"the turn stock", 288, 380, 210, 44},
      {"the damage number", n.x0 - 4, n.y0 - 4, n.x1 - n.x0 + 9, n.y1 - n.y0 + 9},
  };
  EXPECT_EQ(regions_off(hit, frames, regions), "");
}

}  // namespace

namespace {

// One hit line: attacker, target, amount, HP after.
struct HitLine {
  int by, on, amount, hp;
};
std::vector<HitLine> hit_lines(const std::string &err) {
  std::vector<HitLine> out;
  for (const std::string &l : zorvanel2_rig::lines_of(err, "battle: unit [0-9]+ hits unit ")) {
    HitLine h{};
    if (sscanf(l.c_str(), "battle: unit %d hits unit %d for %d, HP %d", &h.by, &h.on, &h.amount, &h.hp) == 4)
      out.push_back(h);
  }
  return out;
}

zt::RunResult fought_to_result(zorvanel2_rig::Game &g, bool shots) {
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  const zt::Presses k{g.control};
  std::vector<zt::RunOptions::Signal> s;
  s.push_back(zorvanel2_rig::new_game(k, " battle: scene entered"));
  if (shots) {
    s.push_back(zorvanel2_rig::fight_until(k, " battle: message \""));
    // The battle message once its text is out: a turn later.
    s.push_back(k.line("shot message", "", 1, [](const std::string &err) {
      const size_t at = err.find(" battle: message \"");
      return at != std::string::npos && err.find(" takes its turn\n", at) != std::string::npos;
    }));
    s.push_back(zt::Presses::taken(g.shot("message")));
  }
  s.push_back(zorvanel2_rig::fight_until(k, " battle: over, code "));
  if (shots) {
    for (const zt::RunOptions::Signal &x : k.shot("result", g.shot("result"), " battle: result screen shown\n"))
      s.push_back(x);
    for (const zt::RunOptions::Signal &x : k.shot("totals", g.shot("totals"), " battle: result totals shown\n"))
      s.push_back(x);
    for (const zt::RunOptions::Signal &x : k.shot("field", g.shot("field"), kField, 2)) s.push_back(x);
  }
  zt::RunOptions::Signal back("", 0, 0);
  back.ready = [](const std::string &err) {
    const size_t at = err.find(" battle: result screen closed\n");
    return at != std::string::npos && err.find(kField, at) != std::string::npos;
  };
  s.push_back(back);
  s.push_back(zt::RunOptions::Signal("", 0, SIGTERM));
  g.o.signals = s;
  return g.run();
}

}  // namespace

// The demo battle fought with real attacks: the party's technique hits for
// the fixture's 4 x attack x power / 20 (no defence, with its random
// part of at most a tenth and two, a critical's half or double), each
// hit's HP the last one's less the amount, until both enemies are at 0;
// then the rewards of the two enemies, the result screen paged by CIRCLE
// (the rig's pager), and the field back. The same input fights the same.
TEST(Zorvanel2Battles, ABattleIsFoughtToItsResultScreen) {
  zorvanel2_rig::Game g(zt::game2_battle_disc());
  const zt::RunResult r = fought_to_result(g, true);
  const std::vector<std::string> lines = {
      " battle: scene entered\n",
      " battle: unit 0 (key 13) takes its turn\n",
      " hits unit ",
      " battle: over, code 1\n",
      " battle: rewards: ",
      " battle: result screen shown\n",
      " battle: result totals shown\n",
      " battle: result screen closed\n",
      kField,
  };
  ASSERT_EQ(zt::missing_in_order(r.err, lines), "") << r.err;
  // The enemies' turns are the script's: its think thread answers each ask
  // through the natives; the fallen are resolved at the end of a turn, and
  // the script shows its message as the first falls, gone in its steps.
  const std::vector<std::string> scripted = {
      " hits unit ",
      " falls\n",
      std::string(" battle: message \"") + zt::G2_BATTLE_MESSAGE + "\" for " +
          std::to_string(zt::G2_BATTLE_MESSAGE_STEPS) + " steps\n",
      "'s think queues command type 0 (technique 0)\n",
      " falls\n",
      " battle: over, code 1\n",
  };
  ASSERT_EQ(zt::missing_in_order(r.err, scripted), "") << r.err;
  const size_t gone = r.err.find(" battle: message gone\n");
  EXPECT_GT(gone, r.err.find(" battle: message \"")) << r.err;
  EXPECT_LT(gone, r.err.find(" battle: over, code 1\n")) << "gone in its steps" << r.err;
  EXPECT_EQ(zt::times_said(r.err, " falls\n"), (size_t)zt::G2_BATTLE_ENEMIES) << r.err;
  EXPECT_EQ(r.err.find("has no think thread to ask"), std::string::npos) << r.err;
  for (size_t at = r.err.find(" falls\n"); at != std::string::npos; at = r.err.find(" falls\n", at + 1))
    EXPECT_NE(r.err.rfind(" hits unit ", at), std::string::npos) << "a fall follows a hit";
  // The rewards are shared after the battle's scene has ended.
  EXPECT_LT(r.err.find(" battle: scene ended, code 1\n"), r.err.find(" battle: rewards: ")) << r.err;

  const std::vector<HitLine> hits = hit_lines(r.err);
  ASSERT_FALSE(hits.empty()) << r.err;
  const int base = 4 * zt::G2_BATTLE_PARTY_ATTACK * zt::G2_BATTLE_TECHNIQUE / 20;
  const int most = 2 * (base + base / 10 + 2);
  std::map<int, int> hp;  // each enemy unit's HP as the lines leave it
  for (const HitLine &h : hits) {
    EXPECT_LT(h.by, 2) << "a party unit hits";
    EXPECT_GE(h.on, 2) << "an enemy is hit";
    EXPECT_GE(h.amount, base) << r.err;
    EXPECT_LE(h.amount, most) << r.err;
    const int before = hp.count(h.on) ? hp[h.on] : 1000 + zt::G2_BATTLE_ENEMY_KEY;
    EXPECT_EQ(h.hp, std::max(0, before - h.amount)) << r.err;
    hp[h.on] = h.hp;
  }
  ASSERT_EQ(hp.size(), (size_t)zt::G2_BATTLE_ENEMIES) << r.err;
  for (const auto &[unit, left] : hp) EXPECT_EQ(left, 0) << "unit " << unit;
  // Two enemies' experience (the fixture's 100 x key each).
  const std::string rewards = "battle: rewards: " + std::to_string(2 * 100 * zt::G2_BATTLE_ENEMY_KEY) + " experience";
  EXPECT_NE(r.err.find(rewards), std::string::npos) << r.err;
  EXPECT_EQ(zt::times_said(r.err, " battle: result screen shown\n"), 1u) << r.err;
  EXPECT_EQ(r.err.find(" steps: it ends"), std::string::npos) << r.err;

  // What a person sees: the screen's headings in English and the gained
  // experience; the field after it holds none of them.
  zt::Ppm shot;
  ASSERT_TRUE(zt::read_ppm(g.shot("result"), &shot)) << r.err;
  const std::string seen = zt::ocr_plain(zt::ocr_text(shot));
  EXPECT_NE(seen.find("result"), std::string::npos) << seen;
  EXPECT_NE(seen.find("cleartime"), std::string::npos) << seen;
  zt::Ppm message;
  ASSERT_TRUE(zt::read_ppm(g.shot("message"), &message)) << r.err;
  const std::string said = zt::ocr_plain(zt::ocr_text(message));
  EXPECT_NE(said.find(zt::ocr_plain(zt::G2_BATTLE_MESSAGE)), std::string::npos) << said;
  // Each mech's share of the experience still to come (3200 between two).
  EXPECT_NE(seen.find(std::to_string(100 * zt::G2_BATTLE_ENEMY_KEY)), std::string::npos) << seen;
  // Counted up: each mech's total and nothing still to come, the digits
  // of the counting not left under them.
  zt::Ppm totals;
  ASSERT_TRUE(zt::read_ppm(g.shot("totals"), &totals)) << r.err;
  const std::string counted = zt::ocr_plain(zt::ocr_text(totals));
  const std::string total_line = "exp " + std::to_string(100 * zt::G2_BATTLE_ENEMY_KEY) + " +0";
  EXPECT_EQ(zt::occurrences(counted, total_line), 2u) << counted;
  zt::Ppm field;
  ASSERT_TRUE(zt::read_ppm(g.shot("field"), &field)) << r.err;
  const std::string after = zt::ocr_plain(zt::ocr_text(field));
  EXPECT_EQ(after.find("result"), std::string::npos) << after;

  // A second run with the same input: the same hits.
  zorvanel2_rig::Game again(zt::game2_battle_disc());
  const zt::RunResult r2 = fought_to_result(again, false);
  EXPECT_EQ(zorvanel2_rig::lines_of(r2.err, "battle: unit [0-9]+ hits unit "),
            zorvanel2_rig::lines_of(r.err, "battle: unit [0-9]+ hits unit "))
      << r2.err;
}
