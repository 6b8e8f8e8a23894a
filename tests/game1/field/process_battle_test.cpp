// zorvanel1 headless on the synthetic game disc: a battle that is fought,
// from an event script on map 0, whose think file has a foe with a model;
// the party's commands come from the pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/console/gif_tag.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs_record_internal.h"
#include "support/battle_data.h"
#include "support/class_pack.h"
#include "support/effect_file.h"
#include "support/enemy_files.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with event 1005: map 0 (its think file is think000)
// and the script FightEvent, a battle with monster set 1.
zt::GameDisc fight_disc(bool strong_foe = false) {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : files)
    if (f.path == "keldrosa/batdat.bin") f.data = zt::keldrosa_batdat(strong_foe);
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "FightEvent.class") files.push_back({"scene/FightEvent.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script FightEvent"})});
  return disc;
}

constexpr const char *kEventField = "field: scene 0x100003ed, map 0, mode 2";
constexpr const char *kBattleSetUp = "effect: read data/tavrosi/esp/default.esp";

// The fight's run: once the battle is set up, `each` is given the control
// file, the frame and the standard output every time the frame file moves
// on; the run ends when `done` holds (asked with the log). `strong_foe`
// fights the stronger foe's disc, `log_camera` logs the battle camera;
// `shots` (if any) reads the run's shots folder before it goes, with a shot
// every `shot_every` frames when that is above 0.
zt::RunResult fight(std::function<void(const std::string &, long, const std::string &)> each,
                    std::function<bool(const std::string &)> done, bool strong_foe = false, bool log_camera = false,
                    std::function<void(const std::string &)> shots = nullptr, int shot_every = 0) {
  Game g(fight_disc(strong_foe), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  if (log_camera) g.o.env.push_back({"ZORV_PC_LOG_CAM", "1"});
  for (auto &e : g.o.env)
    if (e.first == "ZORV_PC_SHOT_EVERY" && shot_every > 0) e.second = std::to_string(shot_every);
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1005"});
  zt::RunOptions::Signal end("", 0, SIGTERM);
  const std::string control = g.control;
  auto seen = std::make_shared<long>(-1);
  end.ready_with_out = [control, seen, each, done](const std::string &err, const std::string &out) {
    if (done(err)) return true;
    const long f = control_frame(control);
    if (err.find(kBattleSetUp) != std::string::npos && f != *seen) {
      *seen = f;
      each(control, f, out);
    }
    return false;
  };
  s.push_back(end);
  g.o.signals = s;
  zt::RunResult r = g.run();
  if (shots) shots(g.dir / "shots");
  return r;
}

// SQUARE on the party's turns (CROSS ends a turn the combo leaves open):
// each SQUARE an attack of the key table; the foe falls, the battle is won
// and the event's field comes back.
TEST(Zorvanel1Battle, AFoughtBattleIsWonAndTheFieldComesBack) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; });
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                        "(ID=1) 1/1", "** DMG1:hitAtr=1", "** DEAD! ->10 /TID=3\n", "** PL Win!\n",
                                        "** Exp = 0 Money = 0\n",
                                        "** Battle End! **\n"}),
            "")
      << out;
  EXPECT_NE(err.find(kEventField), std::string::npos) << err;
  // The foe acts by its think scripts: the set's start and turn-start
  // scripts print their lines, its attack script queues its attack.
  EXPECT_EQ(zt::missing_in_order(out, {"** Create (ID=10)", "** thinkInit ** ", zt::KELDROSA_SET1_INIT,
                                        "** Make Max=1 Num=1 **", "(ID=10) 1/1", "** thinkTurnStart ** ",
                                        "** think Atk (3) ** 1000\n", "R16 = 3\n", "** DMG1:hitAtr=1",
                                        "** Make Max=1 Num=1 **", "(ID=1) 1/1", "** DMG1:hitAtr=1", "** PL Win!\n"}),
            "")
      << out;
  // The units' command log: a line as each command starts (the names are
  // the release data's, "(ERR)" here), none for FREE and STAND.
  const std::regex log_line(R"((^|\n) *[0-9]+: ([0-7])\)\(ERR\) AP= *[0-9]+ ([A-Z_0-9]+)[^\n]*\n)");
  std::vector<std::string> logged;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), log_line); it != std::sregex_iterator(); ++it)
    logged.push_back((*it)[2].str() + " " + (*it)[3].str());
  const std::vector<std::string> want = {"0 BTST", "3 TGTSET", "3 ATK", "3 END",  "0 TGTSET",
                                         "0 ATK",  "0 END",    "3 DEAD", "0 BTED"};
  size_t at = 0;
  for (const std::string &w : want) {
    while (at < logged.size() && logged[at] != w) ++at;
    EXPECT_LT(at, logged.size()) << "no " << w << " in order\n" << out;
  }
  for (const std::string &l : logged) {
    EXPECT_EQ(l.find("FREE"), std::string::npos) << l;
    EXPECT_EQ(l.find("STAND"), std::string::npos) << l;
  }
}

// The party's hits start the common pack's hit effect: its sparks (the
// picture's one colour at the particles' colour 64 of 128) show in the
// run's shots, one every 15 frames. The battle camera looks from afar at the
// arena's middle, where the foe stands: the sparks rise there, small, a
// column of them while the effect runs; the area watched leaves out the
// status panels.
TEST(Zorvanel1Battle, TheHitEffectsSparksShowDuringThePartysAttack) {
  constexpr int X0 = 128, X1 = 383, Y0 = 112, Y1 = 279, MIDDLE_X = 256, MIDDLE_Y = 224;
  auto n = std::make_shared<int>(0);
  auto sparks = std::make_shared<std::vector<Blob>>();
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; },
      false, false, [sparks](const std::string &dir) {
        const u8 *t = zt::EffectDisc::SPARK_TEXEL;
        const float colour[4] = {t[0] * 0.5f, t[1] * 0.5f, t[2] * 0.5f, 255.0f};
        std::vector<std::string> paths;
        for (const std::string &name : shots_in(dir, "frame_")) paths.push_back(dir + "/" + name);
        *sparks = blobs_in(paths, colour, X0, Y0, X1, Y1);
      },
      15);
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** DMG1:hitAtr=1", "** PL Win!\n"}), "") << r.out;
  EXPECT_EQ(r.err.find("effect 2600: its script"), std::string::npos) << r.err;
  ASSERT_GE(sparks->size(), 20u) << "shots through the run";
  int with = 0;
  for (const Blob &b : *sparks)
    if (b.n >= 60) {  // several sparks: one shows about 16 pixels of the colour
      ++with;
      EXPECT_LT(b.y1, MIDDLE_Y) << "sparks rising above the target";
      EXPECT_GT(b.x0, MIDDLE_X - 32) << "at the foe in the middle";
      EXPECT_LT(b.x1, MIDDLE_X + 32) << "at the foe in the middle";
      EXPECT_LT(b.n, (X1 - X0 + 1) * (Y1 - Y0 + 1) / 4) << "sparks, not the whole middle";
    }
  EXPECT_GE(with, 2) << "shots of the hits show the sparks";
  EXPECT_LT(with, (int)sparks->size()) << "and not every shot: they come with the hits";
}

// The disc variant whose foe is stronger: kind 1 attacks as before, the
// foe fells it, the battle is lost and the event's field comes back.
TEST(Zorvanel1Battle, AFightAgainstAStrongerFoeIsLostAndTheFieldComesBack) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) { append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2"); },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; }, true);
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** Create (ID=10)", "** think Atk (3) ** 1000\n",
                                        "** DMG1:hitAtr=1", "** DEAD! ->1 ", "** EN Win!\n", "** Battle End! **\n"}),
            "")
      << out;
  EXPECT_EQ(out.find("** PL Win!"), std::string::npos) << out;
  EXPECT_EQ(out.find("** DEAD! ->10 "), std::string::npos) << out;
  EXPECT_NE(err.find(kEventField), std::string::npos) << err;
}

// An encounter on map 0 whose battle is monster set 1 on the disc variant
// with the stronger foe: the party's turn never comes, the foe fells kind
// 1, and the field reads the lost battle and shows its choice.
TEST(Zorvanel1Battle, AnEncounterLostToTheStrongerFoeShowsTheLostBattlesChoice) {
  zt::GameDisc disc = fight_disc(true);
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  zt::EnemyPresetRow row;
  row.behaviour = 6;
  row.view_distance = 0.0f;
  row.hearing = 0.0f;
  row.pause = 60000;
  row.pause_period = row.threat_period = 0;
  row.reaction = 1;
  for (zt::ArcFile &f : zt::enemy_folder({row})) files.push_back(f);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "LoseStage.class") files.push_back({"scene/LoseStage.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1008.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script LoseStage"})});
  Game g(disc, false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1008"});
  zt::RunOptions::Signal fight("field: scene 0x100003f0, map 0, mode 2", 0, 0);
  const std::string control = g.control;
  fight.act = [control] { append(control, "fight"); };
  s.push_back(fight);
  zt::RunOptions::Signal end("field: the lost battle's choice is shown", 0, SIGTERM);
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  EXPECT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                          "** think Atk (3) ** 1000\n", "** DEAD! ->1 ", "** EN Win!\n",
                                          "** Battle End! **\n"}),
            "")
      << r.out;
  EXPECT_TRUE(zt::in_order(r.err, {"fight: encounter with actor", "field: the lost battle's choice is shown"})) << r.err;
}

// With the camera log: map001's start event puts the eye at x 0 and moves
// it to x 10; the battle camera's lines follow it there and stay.
TEST(Zorvanel1Battle, TheCameraLogFollowsTheArenasStartEventsMove) {
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) { append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2"); },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; }, false, true);
  EXPECT_NE(r.out.find("** camEventExec 4 ** 20\n"), std::string::npos) << r.out;
  std::vector<float> xs;
  const std::regex line("cam f[0-9]+ eye \\(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\) tgt \\(0\\.0 0\\.0 0\\.0\\)");
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), line), end; i != end; ++i) {
    xs.push_back(std::stof((*i)[1]));
    EXPECT_EQ((*i)[2], "3.0");
    EXPECT_EQ((*i)[3], "-10.0");
  }
  ASSERT_GE(xs.size(), (size_t)zt::KELDROSA_CAMERA_FRAMES) << r.err.substr(0, 4000);
  EXPECT_LT(xs.front(), 1.0f);
  EXPECT_FLOAT_EQ(xs.back(), 10.0f);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;
  EXPECT_NE(std::find_if(xs.begin(), xs.end(), [](float x) { return x > 2.0f && x < 8.0f; }), xs.end());
  EXPECT_EQ(zt::occurrences(r.err, "cam f"), xs.size()) << "every camera line looks at the origin";
}

// The image uploads of a GIF recording's path-2 data: the BITBLTBUF before
// each IMAGE transfer and the pixels sent.
struct Upload {
  u64 bitbltbuf;
  std::string pixels;
  u32 dbp() const { return (u32)(bitbltbuf >> 32) & 0x3FFF; }
  u32 dpsm() const { return (u32)(bitbltbuf >> 56) & 0x3F; }
};
std::vector<Upload> recorded_uploads(const std::string &path) {
  std::vector<Upload> out;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return out;
  u32 start = 0;
  std::string data;
  if (gs_record_load_snapshot(f, &start))
    for (u32 h[3]; fread(h, 4, 3, f) == 3 && h[0] != GS_REC_END;) {
      if (h[0] != GS_REC_DATA) continue;
      std::string q(16 * (size_t)h[2], '\0');
      if (fread(&q[0], 16, h[2], f) != h[2]) break;
      if (h[1] == 2) data += q;
    }
  fclose(f);
  u64 bitbltbuf = 0;
  for (size_t at = 0; at + 16 <= data.size();) {
    u64 lo, hi;
    memcpy(&lo, &data[at], 8);
    memcpy(&hi, &data[at + 8], 8);
    at += 16;
    const u32 nloop = gif_tag_nloop(lo), nreg = gif_tag_nreg(lo);
    if (gif_tag_flg(lo) == GIF_FLG_IMAGE) {
      out.push_back({bitbltbuf, data.substr(at, 16 * (size_t)nloop)});
      at += 16 * (size_t)nloop;
      continue;
    }
    if (gif_tag_flg(lo) != GIF_FLG_PACKED) {
      at += 16 * (size_t)gif_tag_data_qwords(lo);
      continue;
    }
    for (u32 k = 0; k < nloop * nreg && at + 16 <= data.size(); ++k, at += 16) {
      u64 v, a;
      memcpy(&v, &data[at], 8);
      memcpy(&a, &data[at + 8], 8);
      if (gif_tag_reg(hi, k % nreg) == GIF_REG_AD && gs_ad_reg(a) == GS_REG_BITBLTBUF) bitbltbuf = v;
    }
  }
  return out;
}

// The battle's set-up reads the common packs; the effects' drawing uploads
// the common pack's fixture images at their area words, as a GIF recording
// of the battle's first frames shows.
TEST(Zorvanel1Battle, TheEffectUploadsPutTheCommonPacksImagesAtTheirAreaWords) {
  auto asked = std::make_shared<bool>(false);
  auto uploads = std::make_shared<std::vector<Upload>>();
  const zt::RunResult r = fight(
      // Once the battle's turns have begun, for 240 frames: its loading
      // can take longer than that on a loaded host.
      [asked](const std::string &control, long, const std::string &out) {
        if (*asked || out.find("** Make Max=") == std::string::npos) return;
        append(control, "record fx 240");
        *asked = true;
      },
      [](const std::string &err) { return err.find("gif record: done at frame") != std::string::npos; },
      false, false, [uploads](const std::string &dir) { *uploads = recorded_uploads(dir + "/fx.gif"); });
  const std::string &err = r.err;
  EXPECT_EQ(zt::missing_in_order(err, {"effect: read data/tavrosi/esp/default.esp (",
                                        "effect: read data/tavrosi/seffect.esp (51200 bytes)",
                                        "effect: read data/tavrosi/esp/cf_def.esp (", "gif record: done at frame"}),
            "")
      << err;
  const zt::EffectDisc &d = zt::effect_disc();
  struct Want {
    u32 word, psm;
    const std::string *pixels;
  };
  // The common pack from E0000: 64 x 64 8-bit, its 256 colours, 32 x 32
  // 4-bit, its 16 colours (the field's common pack is not loaded in battle).
  const Want want[] = {
      {0xE0000, 0x13, &d.common[1].payload},
      {0xE0400, 0x00, &d.common[2].payload},
      {0xE0500, 0x14, &d.common[3].payload},
      {0xE0580, 0x00, &d.common[4].payload},
  };
  // (Other textures of the battle share these words between the effects' passes.)
  for (const Want &w : want) {
    const bool found = std::any_of(uploads->begin(), uploads->end(), [&w](const Upload &u) {
      return u.dbp() * 64 == w.word && u.dpsm() == w.psm && u.pixels.compare(0, w.pixels->size(), *w.pixels) == 0;
    });
    EXPECT_TRUE(found) << std::hex << w.word << std::dec << " among " << uploads->size() << " uploads";
  }
}

// The encounter and the end in shots every 5 frames: the field's picture
// kept and swirled brightens (its orange brighter than the field ever
// draws it) while the battle loads, then the battle's picture shows in its
// middle while the swirl unwinds; at the end the fade-out dims the battle's
// red wall before the field comes back.
TEST(Zorvanel1Battle, TheEncounterSwirlsTheFieldBrighterThenTheBattleShowsInItsMiddleAndTheEndFadesOut) {
  struct Seen {
    bool field = false, brighter = false, grows = false, wall = false, dimmed = false;
  };
  auto seen = std::make_shared<Seen>();
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return zt::occurrences(err, kEventField) >= 2; },
      false, false, [seen](const std::string &dir) {
        for (const std::string &name : shots_in(dir, "frame_")) {
          zt::Ppm p;
          if (!zt::read_ppm(dir + "/" + name, &p)) continue;
          int field = 0, brighter = 0, wall = 0, dim = 0;
          for (int y = 0; y < p.h; y += 4)
            for (int x = 0; x < p.w; x += 4) {
              const unsigned char *c = p.at(x, y);
              field += c[0] == 0xC8 && c[1] == 0x78 && c[2] == 0x28;
              brighter += c[0] > 0xCC && c[1] > 0x7C && c[2] >= 0x29 && c[2] < 0x60 && c[0] > c[1] && c[1] > c[2];
              wall += c[0] >= 0xE8 && c[1] < 8 && c[2] < 8;
              dim += c[0] >= 0x20 && c[0] <= 0xC0 && c[1] < 4 && c[2] < 4;
            }
          const int half = p.w * p.h / 16 / 2;
          if (field > half) seen->field = true;
          if (seen->field && !seen->wall && brighter > half) seen->brighter = true;
          // The battle's dark picture in the middle, the swirled field still at the corner.
          const unsigned char *mid = p.at(p.w / 2, p.h / 2), *corner = p.at(20, 20);
          if (seen->brighter && !seen->wall && std::max({mid[0], mid[1], mid[2]}) < 0x20 && corner[0] > 0x60 &&
              corner[0] > corner[1] && corner[1] > corner[2])
            seen->grows = true;
          if (wall > 100) seen->wall = true;
          if (seen->wall && dim > 100) seen->dimmed = true;
        }
      },
      5);
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** PL Win!\n", "** Battle End! **\n"}), "") << r.out;
  EXPECT_TRUE(seen->field) << "the field before the encounter";
  EXPECT_TRUE(seen->brighter) << "the kept picture swirled and brightened before the battle shows";
  EXPECT_TRUE(seen->grows) << "then the battle's picture in the middle of the unwinding swirl";
  EXPECT_TRUE(seen->wall) << "the battle";
  EXPECT_TRUE(seen->dimmed) << "the fade-out dims it";
}

// Without input the party's turn waits: once the party unit is picked
// (the foe, quicker, may have its turn first) nothing more is fought for
// 1,200 frames and the battle goes on.
TEST(Zorvanel1Battle, WithoutInputThePartysTurnWaits) {
  auto from = std::make_shared<long>(-1), now = std::make_shared<long>(-1);
  const zt::RunResult r = fight(
      [from, now](const std::string &, long f, const std::string &out) {
        if (*from < 0 && out.find("(ID=1) 1/1") != std::string::npos) *from = f;
        *now = f;
      },
      [from, now](const std::string &) { return *from >= 0 && *now >= *from + 1200; });
  const std::string &out = r.out;
  const size_t pick = out.find("(ID=1) 1/1");
  ASSERT_NE(pick, std::string::npos) << out;
  EXPECT_EQ(out.find("** DMG", pick), std::string::npos) << "no attack after the party's pick\n" << out;
  EXPECT_EQ(out.find("** Battle End! **"), std::string::npos) << out;
}

}  // namespace
