// zorvanel1 headless on the synthetic game disc: a battle that is fought,
// from an event script on map 0, whose think file has a foe with a model;
// the party's commands come from the pad.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game1/battle/presentation/mef.h"
#include "game1/world/battle_data.h"
#include "game1/world/save_data.h"
#include "platform/console/gif_tag.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs_record_internal.h"
#include "support/battle_data.h"
#include "support/battle_sound.h"
#include "support/class_pack.h"
#include "support/effect_file.h"
#include "support/enemy_files.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/gif_told.h"
#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

// The synthetic disc with event 1005: map 0 (its think file is think000)
// and the script `scene`, a battle with monster set 1.
// The variant with foe_effect: the foe's technique plays the missile
// effect 2002 (missile_effect_files).
std::vector<zt::ArcFile> missile_effect_files(bool stream_first);
constexpr int kMissileEffect = 2002;
// The variant with foe_effect kTechEffect: technique 3, the one both sides
// fight with, plays the technique effect 2150 (zt::tech_effect_files).
constexpr int kTechEffect = 2150;

// Technique `tech`'s field at byte `field` (of `size` bytes) in a batdat.bin.
void set_tech_field(std::string &batdat, int tech, size_t field, u32 value, size_t size) {
  u32 table;
  memcpy(&table, &batdat[8 + 4 * zt::BAT_TEC], 4);
  const size_t at = table + (size_t)(tech - zt::bat_first_id(zt::BAT_TEC)) * zt::bat_record_size(zt::BAT_TEC) + field;
  ASSERT_LE(at + size, batdat.size());
  memcpy(&batdat[at], &value, size);
}

// `foes`: monster set 1 holds that many of kind 10; `stream_first` as
// missile_effect_files'; `tech_hits` above 0: technique 3 is of that many
// hits, whose damage lands; `more` (if any) changes the first archive's
// files last.
using DiscFiles = std::function<void(std::vector<zt::ArcFile> &)>;
zt::GameDisc fight_disc(bool strong_foe = false, const std::string &scene = "FightEvent", int foe_effect = 0,
                        int foes = 1, bool stream_first = false, int tech_hits = 0, const DiscFiles &more = nullptr) {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : files) {
    if (f.path == "keldrosa/batdat.bin") {
      f.data = zt::keldrosa_batdat(strong_foe, foe_effect == kTechEffect ? 0 : foe_effect);
      if (foe_effect == kTechEffect) zt::set_tech_effect(f.data, 3, kTechEffect);
      if (tech_hits > 0) set_tech_field(f.data, 3, 11, (u32)tech_hits, 1);
    }
    if (f.path == "keldrosa/think/think000.bin" && foes != 1) f.data = zt::keldrosa_think(foes);
  }
  if (foe_effect == kMissileEffect) zt::put_files(files, missile_effect_files(stream_first));
  if (foe_effect == kTechEffect) zt::put_files(files, zt::tech_effect_files(kTechEffect, "b_tec"));
  add_script_packs(files);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == scene + ".class") files.push_back({"scene/" + scene + ".evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1005.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script " + scene})});
  if (more) more(files);
  return disc;
}

// The bytes of a file so far (0 while it is not there).
long file_bytes(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long)st.st_size : 0;
}

constexpr const char *kEventField = "field: scene 0x100003ed, map 0, mode 2";
constexpr const char *kBattleSetUp = "effect: read data/tavrosi/esp/default.esp";
constexpr const char *kResultShown = "** Exp = ", *kResultEnd = "** Result End\n";

// The fight's run: once the battle is set up, `each` is given the control
// file, the frame and the standard output every time the frame file moves
// on, up to a won battle's result screen, which CIRCLE pages through; the
// run ends when `done` holds (asked with the log). `strong_foe`
// fights the stronger foe's disc, `log_camera` logs the battle camera,
// `scene` is the event's script;
// `shots` (if any) reads the run's shots folder before it goes (the
// autosaves are in "../autosave" beside it), with a shot every `shot_every`
// frames when that is above 0; `foes`, `tech_hits` and `more` as
// fight_disc's; `stream_first` plays the missile effect's variant whose
// stream leaves first.
zt::RunResult fight(std::function<void(const std::string &, long, const std::string &)> each,
                    std::function<bool(const std::string &)> done, bool strong_foe = false, bool log_camera = false,
                    std::function<void(const std::string &)> shots = nullptr, int shot_every = 0,
                    const std::string &scene = "FightEvent", int foe_effect = 0,
                    const std::vector<std::pair<std::string, std::string>> &env = {}, int foes = 1,
                    bool stream_first = false, int tech_hits = 0, const DiscFiles &more = nullptr) {
  Game g(fight_disc(strong_foe, scene, foe_effect, foes, stream_first, tech_hits, more), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", g.dir / "autosave"});
  for (const auto &e : env) g.o.env.push_back(e);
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
      // A won battle's result screen pages on with CIRCLE.
      if (out.find(kResultShown) != std::string::npos && out.find(kResultEnd) == std::string::npos)
        append(control, "CIRCLE/2");
      else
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

// The tenths of a second of the sound output (stereo 16-bit frames at
// 48 kHz), each heard or not.
constexpr size_t SOUND_TENTH = 4800 * 4;
bool tenth_heard(const std::string &sound, size_t b) {
  int m = 0;
  for (size_t i = b * SOUND_TENTH; i + 1 < (b + 1) * SOUND_TENTH && i + 1 < sound.size(); i += 2)
    m = std::max(m, std::abs((int)(s16)((u8)sound[i] | (u8)sound[i + 1] << 8)));
  return m > 500;
}
// The share of the whole tenths between two points of the output that are
// heard (-1 for none).
double heard_share(const std::string &sound, size_t from, size_t to) {
  size_t blocks = 0, loud = 0;
  for (size_t b = from / SOUND_TENTH; (b + 1) * SOUND_TENTH <= std::min(to, sound.size()); ++b, ++blocks)
    loud += tenth_heard(sound, b);
  return blocks ? (double)loud / (double)blocks : -1.0;
}

// An encounter on map 0 whose battle is monster set 1 on the disc variant
// with the stronger foe: the party's turn never comes, the foe fells kind
// 1, and the field reads the lost battle and shows its choice.
TEST(Zorvanel1Battle, AnEncounterLostToTheStrongerFoeShowsTheLostBattlesChoice) {
  zt::GameDisc disc = fight_disc(true);
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : zt::enemy_folder({zt::waiting_enemy_row()})) files.push_back(f);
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

// The image uploads of a GIF recording's path-2 data: the BITBLTBUF before
// each IMAGE transfer and the pixels sent.
struct Upload {
  u64 bitbltbuf;
  std::string pixels;
  u32 dbp() const { return (u32)(bitbltbuf >> 32) & 0x3FFF; }
  u32 dpsm() const { return (u32)(bitbltbuf >> 56) & 0x3F; }
};
// The GIF data a recording holds of path 2 (the frame packets' direct
// transfers), in order.
std::string recorded_path2(const std::string &path) {
  std::string data;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return data;
  u32 start = 0;
  if (gs_record_load_snapshot(f, &start))
    for (u32 h[3]; fread(h, 4, 3, f) == 3 && h[0] != GS_REC_END;) {
      if (h[0] != GS_REC_DATA) continue;
      std::string q(16 * (size_t)h[2], '\0');
      if (fread(&q[0], 16, h[2], f) != h[2]) break;
      if (h[1] == 2) data += q;
    }
  fclose(f);
  return data;
}

std::vector<Upload> recorded_uploads(const std::string &path) {
  std::vector<Upload> out;
  const std::string data = recorded_path2(path);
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

// One won fight, observed without shots: SQUARE on the party's turns (CROSS
// ends a turn the combo leaves open), the sound output dumped, the battle
// camera logged, and the GIF data of 480 frames recorded from the party's
// first turn on (a loaded host takes its presses late); the run ends once
// the event's field is back and the recording is done.
TEST(Zorvanel1Battle, AWonFightsLogMusicCameraAndEffectUploadsShowTheBattle) {
  zt::TempDir dir;
  const std::string dump = dir / "out.raw";
  auto n = std::make_shared<int>(0);
  auto asked = std::make_shared<bool>(false);
  // The output's length when the music was started and when the jingle was.
  auto marks = std::make_shared<std::vector<long>>();
  auto uploads = std::make_shared<std::vector<Upload>>();
  const zt::RunResult r = fight(
      [n, asked, marks, dump](const std::string &control, long, const std::string &out) {
        const size_t plays = zt::occurrences(out, "<< MU Play no=0 >>\n");
        while (marks->size() < plays) marks->push_back(file_bytes(dump));
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
        if (*asked || out.find("(ID=1) 1/1") == std::string::npos) return;
        append(control, "record fx 480");
        *asked = true;
      },
      [](const std::string &err) {
        return zt::times_said(err, kEventField) >= 2 && err.find("gif record: done at frame") != std::string::npos;
      },
      false, true, [uploads](const std::string &shots) { *uploads = recorded_uploads(shots + "/fx.gifrec"); }, 0,
      "FightEvent", 0, {{"ZORV_PC_AUDIO_DUMP", dump}});
  const std::string &out = r.out, &err = r.err;

  // Each SQUARE an attack of the key table; the foe falls, the battle is
  // won and the event's field comes back.
  check("AFoughtBattleIsWonAndTheFieldComesBack", [&] {
    ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** Create (ID=10)",
                                          "(ID=1) 1/1", "** DMG1:hitAtr=1", "** DEAD! ->10 /TID=3\n", "** PL Win!\n",
                                          "** Exp = 0 Money = 0\n", "** Battle End! **\n"}),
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
  });

  // The ordinary battle's music is read during the entry, handed to the
  // sound driver and started: the sound output, silent on the field before,
  // holds the music's phrase from then on; the foe's fall wins the battle
  // and the jingle takes the music's place.
  check("TheBattleMusicStartsAndTheJingleFollowsTheWin", [&] {
    ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "data\\keldrosa\\snd\\smd\\BATTLE1.SMD",
                                          "data\\keldrosa\\snd\\smd\\JINGLE1.SMD",
                                          "data\\keldrosa\\snd\\smd\\BATTLE1.SWD", "<< MU Play no=0 >>\n",
                                          "** DMG1:hitAtr=1", "** DEAD! ->10 /TID=3\n", "<< MU Play no=0 >>\n",
                                          "** PL Win!\n", "** Battle End! **\n"}),
              "")
        << out;
    EXPECT_EQ(zt::occurrences(out, "<< MU Play no=0 >>\n"), 2u) << out;
    EXPECT_EQ(out.find("** sndMuTrans: err"), std::string::npos) << out;
    EXPECT_EQ(err.find("add wave data"), std::string::npos) << err;
    EXPECT_EQ(err.find("sound transfer still running"), std::string::npos) << err;
    ASSERT_EQ(marks->size(), 2u);
    const std::string sound = zt::read_file(dump);
    ASSERT_GT(sound.size(), (size_t)(*marks)[0]);
    auto heard = [&](size_t from, size_t to) { return heard_share(sound, from, to); };
    const double field = heard(0, (size_t)(*marks)[0]), music = heard((size_t)(*marks)[0], (size_t)(*marks)[1]),
                 jingle = heard((size_t)(*marks)[1], (size_t)(*marks)[1] + 48000 * 4);  // its first second
    EXPECT_LT(field, 0.3) << "before the music, a sound now and then";
    EXPECT_GT(music, 0.9) << "the music plays on";
    EXPECT_GT(jingle, 0.9) << "the jingle plays";
  });

  // With the camera log: map001's start event puts the eye at x 0 and moves
  // it to x 10; the battle camera's lines follow it there and stay.
  check("TheCameraLogFollowsTheArenasStartEventsMove", [&] {
    EXPECT_NE(out.find("** camEventExec 4 ** 20\n"), std::string::npos) << out;
    std::vector<float> xs;
    const std::regex line("cam f[0-9]+ eye \\(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\) tgt \\(0\\.0 0\\.0 0\\.0\\)");
    for (std::sregex_iterator i(err.begin(), err.end(), line), end; i != end; ++i) {
      xs.push_back(std::stof((*i)[1]));
      EXPECT_EQ((*i)[2], "3.0");
      EXPECT_EQ((*i)[3], "-10.0");
    }
    ASSERT_GE(xs.size(), (size_t)zt::KELDROSA_CAMERA_FRAMES) << err.substr(0, 4000);
    EXPECT_LT(xs.front(), 1.0f);
    EXPECT_FLOAT_EQ(xs.back(), 10.0f);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;
    EXPECT_NE(std::find_if(xs.begin(), xs.end(), [](float x) { return x > 2.0f && x < 8.0f; }), xs.end());
    EXPECT_EQ(zt::occurrences(err, "cam f"), xs.size()) << "every camera line looks at the origin";
  });

  // The battle's set-up reads the common packs; the effects' drawing
  // uploads the common pack's fixture images at their area words, as the
  // recording of the party's attacks (its hit effect draws with the common
  // pack) shows.
  check("TheEffectUploadsPutTheCommonPacksImagesAtTheirAreaWords", [&] {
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
  });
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

// The missile's projectile: one colour, two crossed quads (across and
// along its flight) that its place matrix scales to about two units.
constexpr float kProjectileRgba[4] = {0, 40, 240, 128};
std::string projectile_model() {
  zt::LexModelDesc d = zt::rigid_model(2);
  d.name = "msl";
  zt::nml_vu1_quad_part(d.parts[0], -25, 25, -25, 25, 0, kProjectileRgba);
  std::vector<zt::NmlVertex> along;
  static const float corners[4][2] = {{-25, -5}, {25, -5}, {-25, 5}, {25, 5}};
  for (const auto &c : corners) {
    zt::NmlVertex v = {{0, c[0], c[1], 1}, {}, {0, 0, 1, 0}};
    std::copy(kProjectileRgba, kProjectileRgba + 4, v.rgba);
    along.push_back(v);
  }
  zt::nml_vu1_drawn_part(d.parts[1], along, 4);
  return zt::lex_file(d);
}

// The foe's missile technique: its script forks a task, and launches a
// smoke-trail missile (MSP00, the file's model 2 its projectile) from task
// 0 and a spiral stream (DORA) from task 1, both from the weapon actor's
// root at height 1.5 (or the origin for a foe without a weapon) to the
// target's damage null; the smoke uses the common pack's de_cld01. Task 0
// also launches an effect whose one line is a hit-gated hit signal: the
// first missile's hit gives the target its hit. The first missile leaves
// at once, the other `kLaterMissile` frames later; `stream_first` makes
// the stream the first.
constexpr int kLaterMissile = 10;
std::vector<zt::ArcFile> missile_effect_files(bool stream_first) {
  zt::EffectScriptData d = zt::effect_battle_script({});
  auto table = [&d](u16 type, u16 start) {
    std::vector<u16> t = {type, 0x602, 0, 529, 0x101, 0x102, 0x101, 0x102, 0x101, 0x102, 0, 0};
    t.insert(t.end(), {start, 0xFFFE, 0, 0, 0, 0});
    t.insert(t.end(), {1024, 0, 0, 0, 0, 0});
    return d.add(t);
  };
  const u16 smoke = table(MEF_MSP00, stream_first ? kLaterMissile : 0),
            stream = table(MEF_DORA, stream_first ? 0 : kLaterMissile);
  const u16 hit = d.add(zt::effect_table({{0x3000}}));
  const u16 entry = (u16)d.words.size();
  d.words[zt::EFFECT_ENTRY_AT] = entry;
  const u16 second = (u16)(entry + 9);
  d.add({zt::effect_op("OBJEVE"), zt::effect_num(0), second, zt::effect_op("EFFECT"), hit, zt::effect_op("MISSILE"),
         smoke, zt::effect_op("WAITMISSILE"), zt::effect_op("EXIT")});
  d.add({zt::effect_op("MISSILE3"), zt::effect_num(0), stream, zt::effect_op("WAITMISSILE"), zt::effect_op("EXIT")});
  std::map<int, std::string> names = zt::effect_disc().names;
  names[kMissileEffect] = "b_msl";
  return {{"tavrosi/seffect.esp", zt::effect_name_pack(names)},
          {"tavrosi/esd/b_msl.esd",
           zt::effect_file({zt::effect_script("b_msl", 1, d.bytes()), zt::effect_model("msl", 2, projectile_model())})}};
}

// The battle frame at which unit kind `unit`'s effect `effect` started,
// from the scenario's line (its missiles leave in that frame), or -1.
int effect_start(const std::string &err, int effect = kMissileEffect, int unit = 10) {
  std::smatch m;
  const std::regex line("battle: effect " + std::to_string(effect) + " of unit " + std::to_string(unit) +
                        " starts at frame ([0-9]+)");
  return std::regex_search(err, m, line) ? std::stoi(m[1].str()) : -1;
}
// The battle frame at which the unit of slot `slot` (0 the party's, 3 the
// foe) began its first hit reaction (damage, or death when the hit fells
// it), from the units' command log, or -1.
// The match of that reaction's log line; false when there is none.
bool first_reaction_line(const std::string &out, int slot, std::smatch *m) {
  const std::regex line("(^|\n) *([0-9]+): " + std::to_string(slot) + "\\)\\(ERR\\) AP= *[0-9]+ (DMG|DEAD)\n");
  return std::regex_search(out, *m, line);
}
int reaction_frame(const std::string &out, int slot = 0) {
  std::smatch m;
  return first_reaction_line(out, slot, &m) ? std::stoi(m[2].str()) : -1;
}
// A move effect's hit, raised by its lifetime step on its hit frame (the
// creation frame's step is the first), starts the effect's gated hit signal
// in the next frame's effect step, and the scenario gives the hit a frame
// later.
constexpr int MEF_MSP00_HIT = 18, MEF_DORA_HIT = 15;

// The foe's technique plays the missile effect: while it runs, the frame
// packets tell the GS the smoke's puffs (camera-facing quads of de_cld01 in
// the smoke's grey) and the stream's red ribbons, and the shots show the
// ribbons and the projectile.
TEST(Zorvanel1Battle, TheFoesMissileTechniqueShowsItsProjectileSmokeAndStream) {
  // The arena's black left of its green wall, above the status panels:
  // only the stream's ribbons, running off to the left, are red there.
  constexpr int X0 = 0, X1 = 115, Y0 = 140, Y1 = 285;
  auto asked = std::make_shared<bool>(false);
  auto told = std::make_shared<zt::GifTold>();
  auto red = std::make_shared<std::vector<int>>(), blue = std::make_shared<std::vector<int>>();
  const zt::RunResult r = fight(
      // From the foe's attack on, for 400 frames: the effect's file is read first.
      [asked](const std::string &control, long, const std::string &out) {
        if (*asked || out.find("** think Atk (") == std::string::npos) return;
        append(control, "record fx 400");
        *asked = true;
      },
      [](const std::string &err) { return err.find("gif record: done at frame") != std::string::npos; }, false, false,
      [told, red, blue](const std::string &dir) {
        const std::string data = recorded_path2(dir + "/fx.gifrec");
        std::vector<u32> words(data.size() / 4);
        memcpy(words.data(), data.data(), words.size() * 4);
        *told = zt::gif_told(words);
        for (const std::string &name : shots_in(dir, "frame_")) {
          zt::Ppm p;
          if (!zt::read_ppm(dir + "/" + name, &p)) continue;
          int n = 0, b = 0;
          for (int y = Y0; y <= Y1; ++y)
            for (int x = X0; x <= X1; ++x) {
              const unsigned char *c = p.at(x, y);
              n += c[0] > 120 && c[1] < 110 && c[2] < 110;
            }
          // The projectile's blue, in the arena's middle (the status panels
          // left out).
          for (int y = 112; y <= 279; ++y)
            for (int x = 128; x <= 383; ++x) {
              const unsigned char *c = p.at(x, y);
              b += c[2] > 150 && c[0] < 90 && c[1] < 110;
            }
          red->push_back(n);
          blue->push_back(b);
        }
      },
      5, "FightEvent", kMissileEffect);
  ASSERT_NE(r.out.find("** think Atk ("), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("effect: reading data/tavrosi/esd/b_msl.esd"), std::string::npos) << r.err;
  // The smoke missile's hit (its 18th frame) gives the party's unit its hit.
  const int start = effect_start(r.err), hit = reaction_frame(r.out);
  ASSERT_GE(start, 0) << r.err;
  EXPECT_EQ(hit - start, MEF_MSP00_HIT + 1) << r.out;
  // The smoke: sprite quads in (128, 128, 128) at the smoke's alphas, each
  // after a TEX0 of the common pack's de_cld01 (its area word E0000).
  size_t puffs = 0, ribbons = 0;
  for (const zt::GifPrim &g : told->prims) {
    if (g.prim == 0x54 && g.v.size() == 4 && g.v[0].rgba[0] == 128 && g.v[0].rgba[1] == 128 && g.v[0].rgba[3] <= 40 &&
        g.writes_before > 0 && told->ad[g.writes_before - 1].first == GS_REG_TEX0_1 &&
        (told->ad[g.writes_before - 1].second & 0x3FFF) == 0xE0000 / 64)
      ++puffs;
    if (g.prim == 0x4C && g.v.size() >= 4 && g.v[2].rgba[0] == 96 && g.v[2].rgba[1] == 24 && g.v[2].rgba[3] == 255)
      ++ribbons;
  }
  EXPECT_GE(puffs, 20u) << told->prims.size() << " primitives";
  EXPECT_GE(ribbons, 12u) << told->prims.size() << " primitives";
  // The shots: the ribbons in some, while the stream runs, not in all.
  ASSERT_GE(red->size(), 40u);
  const int with = (int)std::count_if(red->begin(), red->end(), [](int n) { return n >= 200; });
  EXPECT_GE(with, 2) << "shots of the stream show its ribbons";
  EXPECT_LT(with, (int)red->size() / 2) << "and only while it runs";
  // The projectile, while it flies.
  const int flying = (int)std::count_if(blue->begin(), blue->end(), [](int n) { return n >= 300; });
  EXPECT_GE(flying, 2) << "shots of the flight show the projectile";
  EXPECT_LT(flying, (int)blue->size() / 4) << "and only while it flies";
}

// The frame of the first reaction of slot `slot`'s unit to a hit, an
// evasion included (a miss is timed as a hit is), or -1.
int reply_frame(const std::string &out, int slot) {
  std::smatch m;
  const std::regex line("(^|\n) *([0-9]+): " + std::to_string(slot) + "\\)\\(ERR\\) AP= *[0-9]+ (DMG|DEAD|EVA)\n");
  return std::regex_search(out, m, line) ? std::stoi(m[2].str()) : -1;
}

// Both sides fight with the technique whose effect is the technique
// effect, and neither has its motion: the effect's hit signal times each
// target's reaction (its frame, seen by the scenario the frame after the
// effect's step; an evasion as a hit), and the effect's camera key moves
// the battle camera's eye.
TEST(Zorvanel1Battle, ATechniquesEffectTimesItsHitAndMovesTheCamera) {
  auto n = std::make_shared<int>(0);
  auto reacted = std::make_shared<bool>(false);
  const zt::RunResult r = fight(
      [n, reacted](const std::string &control, long, const std::string &out) {
        *reacted = reply_frame(out, 3) >= 0;
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [reacted](const std::string &) { return *reacted; }, false, true, nullptr, 0, "FightEvent", kTechEffect);
  EXPECT_NE(r.err.find("effect: reading data/tavrosi/esd/b_tec.esd"), std::string::npos) << r.err;
  const int foe = effect_start(r.err, kTechEffect, 10), party = effect_start(r.err, kTechEffect, 1);
  ASSERT_GE(foe, 0) << r.err;
  ASSERT_GE(party, 0) << r.err;
  EXPECT_EQ(reply_frame(r.out, 0) - foe, zt::TECH_EFFECT_HIT + 1) << r.out;
  EXPECT_EQ(reply_frame(r.out, 3) - party, zt::TECH_EFFECT_HIT + 1) << r.out;
  // The eye stands where the key puts it from the foe's effect on, not before.
  char eye[64];
  snprintf(eye, sizeof eye, " eye (%.1f %.1f %.1f) ", zt::TECH_EFFECT_EYE[0] / 100.0, zt::TECH_EFFECT_EYE[1] / 100.0,
           zt::TECH_EFFECT_EYE[2] / 100.0);
  const size_t started = r.err.find("battle: effect 2150 of unit 10 starts"), moved = r.err.find(eye);
  ASSERT_NE(moved, std::string::npos) << eye << "\n" << r.err.substr(0, 6000);
  EXPECT_GT(moved, started);
}

// With the stream first the spiral stream's hit (its 15th frame) gives the
// party's unit its hit, before the smoke missile, which leaves later, has
// landed.
TEST(Zorvanel1Battle, TheFoesSpiralStreamsHitTimesThePartysReaction) {
  auto reacted = std::make_shared<bool>(false);
  const zt::RunResult r = fight(
      [reacted](const std::string &, long, const std::string &out) { *reacted = reaction_frame(out) >= 0; },
      [reacted](const std::string &) { return *reacted; }, false, false, nullptr, 0, "FightEvent", kMissileEffect, {},
      1, true);
  const int start = effect_start(r.err), hit = reaction_frame(r.out);
  ASSERT_GE(start, 0) << r.err;
  EXPECT_EQ(hit - start, MEF_DORA_HIT + 1) << r.out;
}

}  // namespace

namespace {

// The share of the pixels of a shot's area, every fourth one each way, that
// `hold` accepts.
double share_of(const zt::Ppm &p, int x0, int y0, int x1, int y1, std::function<bool(const unsigned char *)> hold) {
  int n = 0, all = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4) ++all, n += hold(p.at(x, y));
  return all ? (double)n / all : 0;
}

// The result screen closed, the event's field back, then its autosave.
bool field_back_then_autosave(const std::string &err) {
  const size_t closed = err.find("battle: result screen closed");
  const size_t back = closed == std::string::npos ? closed : err.find(kEventField, closed);
  return back != std::string::npos && err.find("autosave written: ", back) != std::string::npos;
}

// One won fight in shots every 5 frames, the party attacking on its turns,
// up to the autosave once the event's field is back.
TEST(Zorvanel1Battle, AWonFightInShotsShowsTheSwirlTheSparksAndTheResultScreen) {
  struct Seen {
    // The swirl and the fade-out.
    bool field = false, brighter = false, grows = false, wall = false, dimmed = false;
    // The hit effect's sparks, in the shots of every 15th frame.
    std::vector<Blob> sparks;
    // The result screen.
    int battle = 0, combatant = 0, items = 0;
    std::string save;
  };
  constexpr int X0 = 128, X1 = 383, Y0 = 112, Y1 = 279, MIDDLE_X = 256, MIDDLE_Y = 224;
  auto seen = std::make_shared<Seen>();
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      field_back_then_autosave, false, false,
      [seen](const std::string &dir) {
        seen->save = zt::read_file(save_file(dir + "/../autosave", 0));
        const u8 *t = zt::EffectDisc::SPARK_TEXEL;
        const float spark[4] = {t[0] * 0.5f, t[1] * 0.5f, t[2] * 0.5f, 255.0f};
        auto blue = [](const unsigned char *c) { return c[2] >= 0x40 && c[2] > c[0] + 0x10; };
        auto black = [](const unsigned char *c) { return std::max({c[0], c[1], c[2]}) < 0x10; };
        for (const std::string &name : shots_in(dir, "frame_")) {
          zt::Ppm p;
          if (!zt::read_ppm(dir + "/" + name, &p)) {
            if (std::stol(name.substr(6)) % 15 == 0) seen->sparks.push_back(Blob{});
            continue;
          }
          if (std::stol(name.substr(6)) % 15 == 0) seen->sparks.push_back(blob_of(p, spark, X0, Y0, X1, Y1));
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
          if (p.w != 512 || p.h != 448) continue;
          const bool party = share_of(p, 20, 36, 490, 60, blue) > 0.8;
          // The battle's red wall, before the result screen.
          if (share_of(p, 0, 0, 512, 448, [](const unsigned char *c) { return c[0] >= 0xE8 && c[1] < 8; }) > 0.01)
            ++seen->battle;
          if (party && share_of(p, 20, 95, 490, 180, blue) > 0.8 && share_of(p, 20, 220, 490, 400, black) > 0.95)
            ++seen->combatant;
          // The caption window's text covers about a fifth of it.
          if (party && share_of(p, 120, 134, 390, 154, blue) > 0.7 && share_of(p, 20, 170, 490, 400, black) > 0.95 &&
              share_of(p, 20, 90, 100, 120, black) > 0.95)
            ++seen->items;
        }
      },
      5);

  // The encounter and the end: the field's picture kept and swirled
  // brightens (its orange brighter than the field ever draws it) while the
  // battle loads, then the battle's picture shows in its middle while the
  // swirl unwinds; at the end the fade-out dims the battle's red wall before
  // the field comes back.
  check("TheEncounterSwirlsTheFieldBrighterThenTheBattleShowsInItsMiddleAndTheEndFadesOut", [&] {
    ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** PL Win!\n", "** Battle End! **\n"}), "")
        << r.out;
    EXPECT_TRUE(seen->field) << "the field before the encounter";
    EXPECT_TRUE(seen->brighter) << "the kept picture swirled and brightened before the battle shows";
    EXPECT_TRUE(seen->grows) << "then the battle's picture in the middle of the unwinding swirl";
    EXPECT_TRUE(seen->wall) << "the battle";
    EXPECT_TRUE(seen->dimmed) << "the fade-out dims it";
  });

  // The party's hits start the common pack's hit effect: its sparks (the
  // picture's one colour at the particles' colour 64 of 128) show in the
  // shots of every 15th frame. The battle camera looks from afar at the
  // arena's middle, where the foe stands: the sparks rise there, small, a
  // column of them while the effect runs; the area watched leaves out the
  // status panels.
  check("TheHitEffectsSparksShowDuringThePartysAttack", [&] {
    ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** DMG1:hitAtr=1", "** PL Win!\n"}), "") << r.out;
    EXPECT_EQ(r.err.find("effect 2600: its script"), std::string::npos) << r.err;
    ASSERT_GE(seen->sparks.size(), 20u) << "shots through the run";
    int with = 0;
    for (const Blob &b : seen->sparks)
      if (b.n >= 60) {  // several sparks: one shows about 16 pixels of the colour
        ++with;
        EXPECT_LT(b.y1, MIDDLE_Y) << "sparks rising above the target";
        EXPECT_GT(b.x0, MIDDLE_X - 32) << "at the foe in the middle";
        EXPECT_LT(b.x1, MIDDLE_X + 32) << "at the foe in the middle";
        EXPECT_LT(b.n, (X1 - X0 + 1) * (Y1 - Y0 + 1) / 4) << "sparks, not the whole middle";
      }
    EXPECT_GE(with, 2) << "shots of the hits show the sparks";
    EXPECT_LT(with, (int)seen->sparks.size()) << "and not every shot: they come with the hits";
  });

  // A won battle's result screen: the party window and the combatant's
  // window (the fixture's blue window panels) over the battle picture faded
  // to black; CIRCLE pages from the count to the items page, where with
  // nothing dropped only the caption window shows, then the closing, and
  // the field comes back.
  check("AWonBattleShowsTheResultScreenAndCirclePagesBackToTheField", [&] {
    ASSERT_EQ(zt::missing_in_order(r.out, {"** PL Win!\n", "** Exp = ", "** Result page 32\n", "** Result page 128\n",
                                            "** Result page 240\n", "** Result End\n", "** Battle End! **\n"}),
              "")
        << r.out;
    EXPECT_EQ(zt::occurrences(r.out, "** Result End\n"), 1u);
    EXPECT_TRUE(field_back_then_autosave(r.err)) << "the field came back";
    EXPECT_GT(seen->battle, 0) << "shots of the battle";
    EXPECT_GE(seen->combatant, 2) << "the count page: the combatant's window over the faded battle";
    EXPECT_GE(seen->items, 1) << "the items page: its caption window and no list";
    // Kind 1 starts with nothing to go to its next level: the won battle
    // raises it. The screen rolled the records back and counted them up
    // again; the next save holds the raised level and maximum HP.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Lv UP! \\(ID=1\\) ([0-9]+)\n"))) << r.out;
    const int level = std::stoi(m[1].str());
    EXPECT_GT(level, 1);
    ASSERT_EQ(seen->save.size(), sizeof(sSaveData)) << r.err;
    const sSaveData &d = *(const sSaveData *)seen->save.data();
    const UnitPara &kind1 = *(const UnitPara *)d.orgData[0];
    EXPECT_EQ(kind1.LV, level) << "the level counted up to is kept";
    EXPECT_GE(kind1.HPMAX, 120) << "and the maximum HP";
    const PlChaData &c = *(const PlChaData *)d.plChaData[0];
    EXPECT_EQ(c.TPts, 0) << "the foe gives no points";
  });
}

}  // namespace

namespace {

// With two of item 1 in the inventory, on the party's first turn: CROSS
// opens the command menu, DOWN and CIRCLE choose the items row, the
// item list opens with its one row, CIRCLE takes item 1 and CIRCLE again
// the target; the item's command is queued and the turn ends. Then the
// party's attacks win the battle and the next autosave holds one item 1.
TEST(Zorvanel1Battle, AnItemChosenThroughTheCommandMenuIsUsedAndTheInventoryCountDrops) {
  struct Step {
    int n = 0;
    long at = -1000;  // the frame of the last press
    int attacks = 0;
    std::string save;
  };
  auto st = std::make_shared<Step>();
  // Each step's press once its line stands in the output, made again after
  // 60 frames while the next line has not come.
  struct Press {
    const char *line, *buttons;
  };
  static const Press kSteps[] = {{"(ID=1) 1/1", "CROSS/2"},
                                 {"** MenuBat Open\n", "DOWN/2"},
                                 {"** MenuBat Sel 1\n", "CIRCLE/2"},
                                 {"** MenuItm Open 1\n", "CIRCLE/2"},
                                 {"** MenuList Sel 1\n", "CIRCLE/2"}};
  const zt::RunResult r = fight(
      [st](const std::string &control, long f, const std::string &out) {
        // The target taken, the command is queued and the menu's turn ends.
        const size_t chosen = out.find("** MenuList Sel 1\n");
        const bool done = chosen != std::string::npos && out.find("** MENU_EXIT\n", chosen) != std::string::npos;
        if (done) {
          // The item is used: the party's attacks end the battle.
          append(control, st->attacks++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
          return;
        }
        const int n = st->n;
        const int steps = (int)(sizeof kSteps / sizeof kSteps[0]);
        if (n < steps && out.find(kSteps[n].line) != std::string::npos) {
          append(control, kSteps[n].buttons);
          st->at = f;
          ++st->n;
        } else if (n > 0 && f >= st->at + 60) {
          // The last press was not taken: again.
          append(control, kSteps[n - 1].buttons);
          st->at = f;
        }
      },
      field_back_then_autosave,
      false, false, [st](const std::string &dir) { st->save = zt::read_file(save_file(dir + "/../autosave", 0)); },
      0, "ItemFightEvent");
  ASSERT_EQ(zt::missing_in_order(r.out, {"(ID=1) 1/1", "** MenuBat Open\n", "** MenuBat Sel 1\n", "** MenuBat Type 2\n",
                                          "** MenuItm Open 1\n", "** MenuList Sel 1\n"}),
            "")
      << r.out;
  const size_t chosen = r.out.find("** MenuList Sel 1\n");
  ASSERT_EQ(zt::missing_in_order(r.out.substr(chosen),
                                 {"** MENU_EXIT\n", "** PL Win!\n", "** Result End\n", "** Battle End! **\n"}),
            "")
      << r.out;
  ASSERT_EQ(st->save.size(), sizeof(sSaveData)) << r.err;
  const sSaveData &d = *(const sSaveData *)st->save.data();
  EXPECT_EQ(d.itmBox[1 - 1], 1) << "two given, one used";
}

}  // namespace

namespace {

// The pixels of a shot's rectangle (both ends in) within 12 of `rgb`.
int pixels_of(const zt::Ppm &p, const uint8_t rgb[3], int x0, int y0, int x1, int y1) {
  const float c[4] = {(float)rgb[0], (float)rgb[1], (float)rgb[2], 255.0f};
  return blob_of(p, c, x0, y0, x1, y1).n;
}

// Each full-size frame shot of `dir` with its frame number and the top of the
// turn-order panel's event drum (its frame left of the panel's map; -1 when
// the shot shows none).
void panel_shots(const std::string &dir, const std::function<void(long, const zt::Ppm &, int)> &take) {
  const float stat[4] = {(float)zt::HUD_STAT_RGB[0], (float)zt::HUD_STAT_RGB[1], (float)zt::HUD_STAT_RGB[2], 255};
  for (const std::string &name : shots_in(dir, "frame_")) {
    zt::Ppm p;
    if (!zt::read_ppm(dir + "/" + name, &p) || p.w != 512 || p.h != 448) continue;
    const Blob drum = blob_of(p, stat, 354, 0, 373, 447);
    take(std::stol(name.substr(6)), p, drum.n > 0 ? drum.y0 : -1);
  }
}

// The battle's HUD in shots every 5 frames, on the disc with two foes: three
// units make a turn stock of two a cycle. The turn-order panel rises from
// below the screen to its place (the top of its event drum's frame at
// 356). While a cycle's first pick acts, the icon of the second (its 24 x 28
// frame at (415, 358), the fixture's status colour: the HUD's textures draw
// each sprite in its palette's one colour) stands on the panel; after the
// second pick it is gone. On the party's turn R1 held for 90 frames shows
// the boost gauge (94 x 32 at (260, 404)), not before and not once it is
// let go.
TEST(Zorvanel1Battle, ThePanelRisesItsIconShowsTheNextPickAndHoldingR1ShowsTheBoostGauge) {
  struct Shot {
    long frame;
    int panel_top, icon, gauge;
  };
  struct Seen {
    long held = -1;
    std::vector<Shot> shots;
  };
  auto seen = std::make_shared<Seen>();
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [seen, n](const std::string &control, long f, const std::string &out) {
        if (seen->held < 0 && out.find("(ID=1) 1/2") != std::string::npos) {
          append(control, "R1/90");
          seen->held = f;
        } else if (seen->held >= 0 && f >= seen->held + 120) {
          // R1 let go: the party's attacks end the battle.
          append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
        }
      },
      [](const std::string &err) { return zt::times_said(err, kEventField) >= 2; }, false, false,
      [seen](const std::string &dir) {
        panel_shots(dir, [seen](long frame, const zt::Ppm &p, int panel_top) {
          seen->shots.push_back({frame, panel_top, pixels_of(p, zt::HUD_STAT_RGB, 415, 358, 438, 385),
                                 pixels_of(p, zt::HUD_STAT_RGB, 264, 408, 350, 432)});
        });
      },
      5, "FightEvent", 0, {}, 2);
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** Make Max=2 Num=2 **\n", "/2\n",
                                          "(ID=1) 1/2\n", "** PL Win!\n"}),
            "")
      << r.out;
  ASSERT_GE(seen->held, 0);
  ASSERT_GE(seen->shots.size(), 100u);
  // The panel: first seen low, rising row by row to its place.
  int last_top = 448, rising = 0;
  bool placed = false;
  for (const Shot &s : seen->shots) {
    if (s.panel_top < 0 || placed) continue;
    EXPECT_LE(s.panel_top, last_top) << "frame " << s.frame;
    rising += s.panel_top > 356;
    placed = s.panel_top == 356;
    last_top = s.panel_top;
  }
  EXPECT_TRUE(placed) << "the panel reached its place";
  EXPECT_GE(rising, 2) << "shots of the panel on its way up";
  // The icon, by the order of the shots of the panel in its place before
  // R1's hold (a pick line is read some frames after its pick, more on a
  // loaded host, so the shots are not matched to the lines' frames): the
  // second pick's icon shows while the cycle's first pick acts, then, once
  // the second pick acts, it is gone.
  int with = 0, without_after = 0;
  for (const Shot &s : seen->shots) {
    if (s.panel_top != 356 || s.frame >= seen->held - 30) continue;
    const bool icon = s.icon >= 24 * 28 * 9 / 10, none = s.icon < 24 * 28 / 10;
    if (icon && !without_after) ++with;
    if (none && with) ++without_after;
  }
  EXPECT_GE(with, 3) << "the second pick's icon while the first acts";
  EXPECT_GE(without_after, 3) << "and none after the second pick";
  // The boost gauge: only while R1 is held. The hold lasts 90 of the
  // game's pad reads from the frame that reads the control line, which a
  // loaded host stretches over more frames: the gauge is judged by the
  // order of the shots, one run of shots from the hold on, none before and
  // none once it is gone.
  int gauge = 0, gone_after = 0;
  for (const Shot &s : seen->shots) {
    const bool shown = s.gauge >= 87 * 25 * 9 / 10;
    if (s.frame < seen->held) {
      EXPECT_FALSE(shown) << "frame " << s.frame << " before the hold from " << seen->held;
    } else if (shown) {
      EXPECT_EQ(gone_after, 0) << "frame " << s.frame << ": the gauge again after it was gone";
      ++gauge;
    } else if (gauge) {
      ++gone_after;
    }
  }
  EXPECT_GE(gone_after, 3) << "shots after the hold without the gauge";
  EXPECT_GE(gauge, 5) << "shots of the gauge";
}

}  // namespace

namespace {

// Both sides fight with the technique whose effect is the technique effect,
// the technique now of one hit: its effect's hit signal lands the hit's
// damage, the foe's on the party's unit (its armour stops it: 0) and the
// party's on the foe, which fells it; each damage line comes with its
// target's hit reaction.
TEST(Zorvanel1Battle, ATechniqueOfOneHitLandsItsDamageOnItsEffectsHitSignal) {
  auto n = std::make_shared<int>(0);
  auto felled = std::make_shared<bool>(false);
  const zt::RunResult r = fight(
      [n, felled](const std::string &control, long, const std::string &out) {
        *felled = out.find("** DEAD! ->10 ") != std::string::npos;
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [felled](const std::string &) { return *felled; }, false, false, nullptr, 0, "FightEvent", kTechEffect, {}, 1,
      false, 1);
  const std::string &out = r.out;
  const int foe = effect_start(r.err, kTechEffect, 10), party = effect_start(r.err, kTechEffect, 1);
  ASSERT_GE(foe, 0) << r.err;
  ASSERT_GE(party, 0) << r.err;
  ASSERT_GT(party, foe);
  // The damage lines in turn order (a miss as -1), each before its
  // target's first reaction; the foe falls to the second.
  const std::regex damage("\\*\\* (MISS !|(CRIT |DEF |STAT |WAKE )?HP DMG = ([0-9]+))\n");
  std::vector<std::pair<size_t, int>> hits;
  for (auto m = std::sregex_iterator(out.begin(), out.end(), damage); m != std::sregex_iterator(); ++m)
    hits.push_back({(size_t)m->position(0), (*m)[3].matched ? std::stoi((*m)[3].str()) : -1});
  ASSERT_EQ(hits.size(), 2u) << out;
  EXPECT_LE(hits[0].second, 0) << "the party's unit's armour stops the foe's hit\n" << out;
  EXPECT_GE(hits[1].second, zt::KELDROSA_FOE_HP) << out;
  const size_t felled_at = out.find("** DEAD! ->10 ");
  EXPECT_LT(hits[1].first, felled_at);
  auto first_reaction = [&out](int slot) {
    std::smatch m;
    return first_reaction_line(out, slot, &m) ? (size_t)m.position(0) : std::string::npos;
  };
  const size_t foe_reacts = first_reaction(3);
  ASSERT_NE(foe_reacts, std::string::npos) << out;
  EXPECT_LT(hits[1].first, foe_reacts);
  if (hits[0].second == 0) {
    // A hit of no damage still lands on the effect's hit signal.
    EXPECT_EQ(reaction_frame(out, 0) - foe, zt::TECH_EFFECT_HIT + 1) << out;
    EXPECT_LT(hits[0].first, first_reaction(0));
    EXPECT_LT(first_reaction(0), hits[1].first);
  }
}

}  // namespace

namespace {

// The battle models' rows (zt::battle_model_rows) in a file of their own
// for the run's ZORV_PC_TEST_TABLES.
struct ModelRows {
  zt::TempDir dir;
  std::string path = dir / "rows.txt";
  ModelRows() { EXPECT_TRUE(zt::write_file(path, zt::battle_model_rows())); }
};

// A shot of a model battle, asked for once `when` holds of the standard
// output so far.
struct ShotWhen {
  std::string name;
  std::function<bool(const std::string &out)> when;
};

// The fight against the battle models' foe: the scene ModelFightEvent with
// the models' rows. The party attacks on its turns as in fight() (a press
// each time the frame file moves on, none while a shot asked for is not
// written yet) and CIRCLE pages through the result screen; each shot is
// asked for once, as soon as its `when` holds (the output is looked at
// every 50 ms: a few frames at most). The run ends once the event's field
// has come back and its autosave is written; `read` gets the shots folder
// (the autosaves in "../autosave") before it goes. `scene` is the event's
// script, `env` more of the run's environment.
zt::RunResult model_fight(const std::vector<ShotWhen> &shots, std::function<void(const std::string &)> read,
                          const std::string &scene = "ModelFightEvent",
                          const std::vector<std::pair<std::string, std::string>> &env = {}) {
  ModelRows rows;
  Game g(fight_disc(false, scene), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_AUTOSAVE_DIR", g.dir / "autosave"});
  g.o.env.push_back({"ZORV_PC_TEST_TABLES", rows.path});
  for (const auto &e : env) g.o.env.push_back(e);
  std::vector<zt::RunOptions::Signal> s = new_game(g.control, {"event 1005"});
  const std::string control = g.control, dir = g.dir / "shots";
  struct State {
    std::vector<bool> asked;
    long frame = -1;
    int presses = 0;
  };
  auto st = std::make_shared<State>();
  st->asked.assign(shots.size(), false);
  zt::RunOptions::Signal end("", 0, SIGTERM);
  end.ready_with_out = [shots, control, dir, st](const std::string &err, const std::string &out) {
    if (field_back_then_autosave(err)) return true;
    bool waiting = false;
    for (size_t i = 0; i < shots.size(); ++i) {
      if (!st->asked[i] && shots[i].when(out)) {
        append(control, "shot " + shots[i].name);
        st->asked[i] = true;
      }
      waiting = waiting || (st->asked[i] && !zt::path_exists(dir + "/" + shots[i].name + ".ppm"));
    }
    const long f = control_frame(control);
    if (waiting || err.find(kBattleSetUp) == std::string::npos || f == st->frame) return false;
    st->frame = f;
    if (out.find(kResultShown) != std::string::npos && out.find(kResultEnd) == std::string::npos)
      append(control, "CIRCLE/2");
    else
      append(control, st->presses++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
    return false;
  };
  s.push_back(end);
  g.o.signals = s;
  zt::RunResult r = g.run();
  if (read) read(dir);
  return r;
}

// Holds once `line` stands in the output.
std::function<bool(const std::string &)> out_has(const std::string &line) {
  return [line](const std::string &out) { return out.find(line) != std::string::npos; };
}
// Holds once the unit of slot `slot` has begun its first hit reaction.
std::function<bool(const std::string &)> reacted(int slot) {
  return [slot](const std::string &out) {
    std::smatch m;
    return first_reaction_line(out, slot, &m);
  };
}

// Where a shot shows a world point under map001's camera once its start
// event is over (the eye at (10, 3, -10) looking at the origin, as
// zt::keldrosa_camera moves it): its offsets across and up the view over
// its depth, to be scaled and centred by a projection fitted to what the
// shot shows of the arena.
struct Seen {
  double across, up;
};
Seen seen_at(double x, double y, double z) {
  const double eye[3] = {10, 3, -10};
  double f[3] = {-eye[0], -eye[1], -eye[2]};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double &c : f) c /= fl;
  // across = forward x up (0, 1, 0), up = across x forward
  double a[3] = {-f[2], 0, f[0]};
  const double al = std::sqrt(a[0] * a[0] + a[2] * a[2]);
  for (double &c : a) c /= al;
  const double u[3] = {a[1] * f[2] - a[2] * f[1], a[2] * f[0] - a[0] * f[2], a[0] * f[1] - a[1] * f[0]};
  const double d[3] = {x - eye[0], y - eye[1], z - eye[2]};
  const double depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
  return {(d[0] * a[0] + d[1] * a[1] + d[2] * a[2]) / depth, (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / depth};
}
// The screen box of a world box's corners (x0-x1, y0-y1, z0-z1) under a
// projection of centre (cx, cy) and scales (sx, sy).
struct ScreenBox {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
};
struct Projection {
  double cx = 0, sx = 0, cy = 0, sy = 0;
  ScreenBox box(double x0, double x1, double y0, double y1, double z0, double z1) const {
    ScreenBox b;
    for (double x : {x0, x1})
      for (double y : {y0, y1})
        for (double z : {z0, z1}) {
          const Seen s = seen_at(x, y, z);
          const double px = cx + sx * s.across, py = cy - sy * s.up;  // screen rows run down
          b.x0 = std::min(b.x0, px), b.x1 = std::max(b.x1, px), b.y0 = std::min(b.y0, py), b.y1 = std::max(b.y1, py);
        }
    return b;
  }
};
// The projection that best takes the arena's two walls (zt::arena_model:
// x -4 to -1 and 1 to 4, y -2 to 2, at z 0) to their blobs in a shot: a
// least-squares line through each wall's edges, across and up.
Projection fit_to_walls(const Blob &ten, const Blob &yuka) {
  std::vector<std::pair<double, double>> across, up;  // {seen, pixel}
  const Projection unit = {0, 1, 0, -1};  // the seen offsets themselves (up negated back below)
  const std::pair<const Blob *, double> walls[2] = {{&ten, -4}, {&yuka, 1}};
  for (const auto &w : walls) {
    const ScreenBox s = unit.box(w.second, w.second + 3, -2, 2, 0, 0);
    across.push_back({s.x0, w.first->x0});
    across.push_back({s.x1, w.first->x1});
    up.push_back({s.y1, w.first->y0});  // the wall's top
    up.push_back({s.y0, w.first->y1});
  }
  auto line = [](const std::vector<std::pair<double, double>> &p, double *c, double *k) {
    double n = (double)p.size(), sa = 0, sb = 0, saa = 0, sab = 0;
    for (const auto &q : p) sa += q.first, sb += q.second, saa += q.first * q.first, sab += q.first * q.second;
    *k = (n * sab - sa * sb) / (n * saa - sa * sa);
    *c = (sb - *k * sa) / n;
  };
  Projection p;
  line(across, &p.cx, &p.sx);
  line(up, &p.cy, &p.sy);
  p.sy = -p.sy;
  return p;
}
// The box the screen shows of a unit's battle model standing at the world
// point (x, z).
ScreenBox unit_box(const Projection &p, double x, double z) {
  const double h = zt::BATTLE_BOX_WIDTH / 2, up = zt::BATTLE_BOX_HEIGHT / 2;
  return p.box(x - h, x + h, -up, up, z - h, z + h);
}
bool blob_near(const Blob &b, const ScreenBox &want, double slack) {
  return std::abs(b.x0 - want.x0) <= slack && std::abs(b.x1 - want.x1) <= slack && std::abs(b.y0 - want.y0) <= slack &&
         std::abs(b.y1 - want.y1) <= slack;
}
std::string box_text(const Blob &b) {
  return "x " + std::to_string(b.x0) + "-" + std::to_string(b.x1) + " y " + std::to_string(b.y0) + "-" +
         std::to_string(b.y1) + " (" + std::to_string(b.n) + " pixels)";
}
std::string box_text(const ScreenBox &b) {
  char t[96];
  snprintf(t, sizeof t, "x %.0f-%.0f y %.0f-%.0f", b.x0, b.x1, b.y0, b.y1);
  return t;
}

// The arena's two walls seen in a shot, each of a fair size, fitted to the
// projection `p`; the fit holds: the walls' own edges come back within a
// few pixels.
void fit_walls_checked(const Blob &ten, const Blob &yuka, Projection *p) {
  ASSERT_GE(ten.n, 2000) << box_text(ten);
  ASSERT_GE(yuka.n, 2000) << box_text(yuka);
  *p = fit_to_walls(ten, yuka);
  EXPECT_TRUE(blob_near(ten, p->box(-4, -1, -2, 2, 0, 0), 5)) << box_text(ten);
  EXPECT_TRUE(blob_near(yuka, p->box(1, 4, -2, 2, 0, 0), 5)) << box_text(yuka);
}

// A models' fight read every unit's files by name: no line says one lacks.
void expect_every_unit_file_named(const std::string &err) {
  for (const char *none : {"has no character pack name", "has no model", "has no file name", "has no body model"})
    EXPECT_EQ(err.find(none), std::string::npos) << none;
}

// The blobs of one shot: the party's and the foe's models, the arena's walls.
struct ModelShot {
  bool read = false;
  Blob party, foe, ten, yuka;
};
ModelShot model_shot(const std::string &path) {
  ModelShot s;
  zt::Ppm p;
  if (!zt::read_ppm(path, &p)) return s;
  s.read = true;
  s.party = blob_of(p, zt::BATTLE_PARTY_RGBA);
  s.foe = blob_of(p, zt::BATTLE_FOE_RGBA);
  s.ten = blob_of(p, zt::ARENA_TEN_RGBA);
  s.yuka = blob_of(p, zt::ARENA_YUKA_RGBA);
  return s;
}

// The world points of the model battle's units: kind 1 at position 3 and
// the foe at its mirror.
constexpr double kPartyX = 2, kFoeX = -2, kUnitsZ = -2;

// The battle frame of the `n`th (from 0) command-log line of slot `slot`'s
// command `what`, or -1.
int command_frame(const std::string &out, int slot, const std::string &what, int n = 0) {
  const std::regex line("(^|\n) *([0-9]+): " + std::to_string(slot) + "\\)\\(ERR\\) AP= *[0-9]+ " + what + "[ \n]");
  for (auto m = std::sregex_iterator(out.begin(), out.end(), line); m != std::sregex_iterator(); ++m)
    if (n-- == 0) return std::stoi((*m)[2].str());
  return -1;
}

}  // namespace

namespace {

// The battle models' fight: the scene ModelFightEvent (kind 1 against the
// model foe), the rows the game's own tables lack written to a tables file
// in `dir` with `more` rows after them; the run's env with `env` before it.
std::vector<std::pair<std::string, std::string>> model_fight_env(
    const zt::TempDir &dir, const std::string &more = "", std::vector<std::pair<std::string, std::string>> env = {}) {
  const std::string rows = dir / "tables.txt";
  EXPECT_TRUE(zt::write_file(rows, zt::battle_model_rows() + more));
  env.push_back({"ZORV_PC_TEST_TABLES", rows});
  return env;
}
constexpr const char *kModelFight = "ModelFightEvent";

// Field `field` (of `size` bytes) of record `id` of a batdat.bin's table.
void set_record_field(std::string &batdat, zt::BatTable t, int id, size_t field, u32 value, size_t size) {
  u32 table;
  memcpy(&table, &batdat[8 + 4 * t], 4);
  const size_t at = table + (size_t)(id - zt::bat_first_id(t)) * zt::bat_record_size(t) + field;
  ASSERT_LE(at + size, batdat.size());
  memcpy(&batdat[at], &value, size);
}

// The damage lines of the battle's log in order: each line's place, its
// value (-1 for a miss) and the slot of the unit whose reaction follows it
// (0 kind 1, 3 the foe; -1 when none follows).
struct DamageLine {
  size_t at;
  int value, target;
};
std::vector<DamageLine> damage_lines(const std::string &out) {
  const std::regex damage("\\*\\* (MISS !|(CRIT |DEF |STAT |WAKE )?HP DMG = ([0-9]+))\n");
  const std::regex reaction("(^|\n) *[0-9]+: ([0-7])\\)\\(ERR\\) AP= *[0-9]+ (DMG|DEAD|EVA)\n");
  std::vector<DamageLine> lines;
  for (auto m = std::sregex_iterator(out.begin(), out.end(), damage); m != std::sregex_iterator(); ++m) {
    const size_t at = (size_t)m->position(0);
    std::smatch r;
    const std::string after = out.substr(at);
    const int target = std::regex_search(after, r, reaction) ? std::stoi(r[2].str()) : -1;
    lines.push_back({at, (*m)[3].matched ? std::stoi((*m)[3].str()) : -1, target});
  }
  return lines;
}

// Kind 1 and the model foe fight with the skeleton that has a head (the
// damage null); technique 3 is of one hit, whose damage lands on the
// swing's hit frame. Each damage line's number shows in the shots, one every
// 5 frames, over its target's head: the digits (the status palette's colour
// doubled by white) in the arena's part of the picture (below the status
// windows, above the panel) make one run of shots a damage line with a
// number, in the lines' order; in each run they stand centred over their
// target's box and above its top, bounce, and are as wide as the damage's
// digits.
TEST(Zorvanel1Battle, EachDamageNumberShowsOverItsTargetsHead) {
  constexpr int TOP = 60, BOTTOM = 340;
  struct Shot {
    long frame;
    Blob digits, party, foe;
  };
  zt::TempDir dir;
  auto shots = std::make_shared<std::vector<Shot>>();
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return zt::times_said(err, kEventField) >= 2; }, false, false,
      [shots](const std::string &d) {
        const float digits[4] = {2.0f * zt::HUD_STAT_RGB[0], 2.0f * zt::HUD_STAT_RGB[1], 2.0f * zt::HUD_STAT_RGB[2],
                                 255};
        for (const std::string &name : shots_in(d, "frame_")) {
          zt::Ppm p;
          if (!zt::read_ppm(d + "/" + name, &p) || p.w != 512 || p.h != 448) continue;
          shots->push_back({std::stol(name.substr(6)), blob_of(p, digits, 0, TOP, 511, BOTTOM),
                            blob_of(p, zt::BATTLE_PARTY_RGBA), blob_of(p, zt::BATTLE_FOE_RGBA)});
        }
      },
      5, kModelFight, 0, model_fight_env(dir), 1, false, 1,
      [](std::vector<zt::ArcFile> &files) { zt::put_files(files, zt::battle_model_head_files()); });
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "(ID=42)", "** PL Win!\n"}), "") << r.out;
  // The damage lines with a number (a miss shows its message in the
  // palette's own colour, not doubled, and makes no run of digits).
  std::vector<DamageLine> lines;
  for (const DamageLine &l : damage_lines(r.out))
    if (l.value >= 0) lines.push_back(l);
  ASSERT_GE(lines.size(), 1u) << "kind 1's hit that fells the foe at least\n" << r.out;
  // The runs of shots with digits.
  std::vector<std::vector<Shot>> runs;
  bool in_run = false;
  for (const Shot &s : *shots) {
    const bool shown = s.digits.n >= 40;
    if (shown && !in_run) runs.emplace_back();
    if (shown) runs.back().push_back(s);
    in_run = shown;
  }
  ASSERT_EQ(runs.size(), lines.size()) << "a run of shots with a number for each damage line";
  for (size_t i = 0; i < runs.size(); ++i) {
    const DamageLine &l = lines[i];
    ASSERT_TRUE(l.target == 0 || l.target == 3) << r.out;
    const std::vector<Shot> &run = runs[i];
    EXPECT_GE(run.size(), 3u) << "run " << i;
    int placed = 0, low = INT_MAX, high = INT_MIN;
    for (const Shot &s : run) {
      low = std::min(low, s.digits.y0), high = std::max(high, s.digits.y0);
      const int digits = (int)std::to_string(l.value).size();
      EXPECT_GE(s.digits.width(), 9 * digits) << "run " << i << " frame " << s.frame;
      EXPECT_LE(s.digits.width(), 17 * digits) << "run " << i << " frame " << s.frame;
      // Where the target's box shows (the other box may stand in front).
      const Blob &box = l.target == 0 ? s.party : s.foe;
      if (box.n < 400) continue;
      ++placed;
      const int cx = (s.digits.x0 + s.digits.x1) / 2, cy = (s.digits.y0 + s.digits.y1) / 2;
      EXPECT_LE(std::abs(cx - (box.x0 + box.x1) / 2), box.width() * 3 / 4) << "run " << i << " frame " << s.frame;
      EXPECT_LT(cy, box.y0) << "run " << i << " frame " << s.frame;
      EXPECT_GT(cy, box.y0 - box.height()) << "run " << i << " frame " << s.frame;
    }
    EXPECT_GE(placed, 2) << "run " << i << ": shots with the target's box";
    EXPECT_GE(high - low, 4) << "run " << i << ": the number bounces";
  }
}

// Kind 1 and the model foe have sound codes (rows se_base) and their bank
// containers on the disc; the battle music is left out. Of all their banks
// only the first normal attack's hit sounds are heard.
constexpr int kPartySounds = 0x70, kFoeSounds = 0x78;
constexpr const char *kSoundRows = "se_base 1 fxpc\nse_base 42 fxen\n";
void unit_sound_files(std::vector<zt::ArcFile> &files) {
  files.push_back({"keldrosa/snd/sed/fxpc.bin", zt::battle_unit_sounds(kPartySounds)});
  files.push_back({"keldrosa/snd/sed/fxen.bin", zt::battle_unit_sounds(kFoeSounds)});
  files.erase(std::remove_if(files.begin(), files.end(),
                             [](const zt::ArcFile &f) { return f.path.rfind("keldrosa/snd/smd/", 0) == 0; }),
              files.end());
}

// Each side's swing: as the attack starts, its attack bank goes to the
// driver (the printed ids are the bank's numbers); the motion's hit event
// (frame BATTLE_SWING_HIT) plays the bank's hit sound 2 in that frame, before
// the hit's damage line and the target's reaction (a miss plays none). The
// driver keys a voice for each hit sound; the sound output, silent from the
// battle's start up to the first, is heard as each is played.
TEST(Zorvanel1Battle, TheHitSoundsReachTheDriverOnTheSwingsHitFrames) {
  zt::TempDir dir;
  const std::string dump = dir / "out.raw";
  const std::string hit_sound = " id=3 no=2 ";
  // At each step: the output's length and the hit sounds played so far.
  struct Step {
    long bytes;
    size_t plays;
  };
  auto steps = std::make_shared<std::vector<Step>>();
  auto n = std::make_shared<int>(0);
  const zt::RunResult r = fight(
      [n, steps, dump, hit_sound](const std::string &control, long, const std::string &out) {
        steps->push_back({file_bytes(dump), zt::occurrences(out, hit_sound)});
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return zt::times_said(err, kEventField) >= 2; }, false, false, nullptr, 0,
      kModelFight, 0, model_fight_env(dir, kSoundRows, {{"ZORV_PC_AUDIO_DUMP", dump}, {"ZORV_PC_AUDIO_STATS", "1"}}),
      1, false, 1, unit_sound_files);
  const std::string &out = r.out, &err = r.err;
  ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "data\\keldrosa\\snd\\sed\\fxpc.bin",
                                        "data\\keldrosa\\snd\\sed\\fxen.bin", "** PL Win!\n"}),
            "")
      << out;
  // Each swing: its hit event, then in the same frame (no unit's command
  // line between) the hit sound of its side's bank, then the damage line.
  const std::string swing = "** MTD id=1 frame=" + std::to_string(zt::BATTLE_SWING_HIT) + " **\n";
  const std::vector<DamageLine> lines = damage_lines(out);
  ASSERT_GE(lines.size(), 2u) << out;
  size_t from = 0, played = 0;
  for (const DamageLine &l : lines) {
    const size_t hit = out.rfind(swing, l.at);
    ASSERT_NE(hit, std::string::npos) << out;
    ASSERT_GE(hit, from) << "each damage line after its own swing\n" << out;
    // The foe's swing hits kind 1 (slot 0) from driver bank 2, kind 1's the
    // foe from bank 1; each bank was sent before.
    const std::string sent = l.target == 0 ? "** sndSeTrans: " + std::to_string(kFoeSounds + zt::BATTLE_UNIT_ATTACK_BANK)
                                           : "** sndSeTrans: " + std::to_string(kPartySounds + zt::BATTLE_UNIT_ATTACK_BANK);
    EXPECT_NE(out.substr(from, hit - from).find(sent + " "), std::string::npos) << sent << "\n" << out;
    const std::string between = out.substr(hit, l.at - hit);
    EXPECT_EQ(between.find(")(ERR) AP="), std::string::npos) << between;
    const std::string sound = "<< SE Play bank=" + std::string(l.target == 0 ? "2" : "1") + hit_sound;
    if (l.value >= 0) {
      EXPECT_EQ(zt::occurrences(between, sound), 1u) << between;
      ++played;
    } else {
      EXPECT_EQ(zt::occurrences(between, hit_sound), 0u) << "a miss plays no hit sound\n" << between;
    }
    from = l.at;
  }
  ASSERT_EQ(zt::occurrences(out, hit_sound), played) << out;
  ASSERT_GE(played, 1u);
  // The driver's voices keyed from the battle's set-up to the result
  // screen's end, by the output statistics of each second: one for each
  // hit sound, the only effect of the banks with a note (the leader's
  // footsteps on its damage motion ask for a silent one).
  const size_t start = err.find(kBattleSetUp), end = err.find("battle: result screen closed");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string battle = err.substr(start, end - start);
  const std::regex keyed("audio: t=[0-9]+ s: key-ons ([0-9]+),");
  size_t voices = 0;
  for (auto m = std::sregex_iterator(battle.begin(), battle.end(), keyed); m != std::sregex_iterator(); ++m)
    voices += std::stoul((*m)[1].str());
  EXPECT_EQ(voices, played) << battle;
  // The output: silent from the first step up to the last one before the
  // first hit sound was seen, heard in the second or so after each.
  const std::string sound = zt::read_file(dump);
  ASSERT_GE(steps->size(), 2u);
  auto heard_in = [&sound](long from_bytes, long to_bytes) {
    for (size_t b = (size_t)std::max(0L, from_bytes) / SOUND_TENTH; b * SOUND_TENTH < (size_t)to_bytes; ++b)
      if (tenth_heard(sound, b)) return true;
    return false;
  };
  for (size_t k = 1; k <= played; ++k) {
    size_t seen = 1;
    while (seen < steps->size() && (*steps)[seen].plays < k) ++seen;
    ASSERT_LT(seen, steps->size()) << "hit sound " << k;
    const long before = (*steps)[seen - 1].bytes - 2 * (long)SOUND_TENTH;
    if (k == 1) {
      EXPECT_FALSE(heard_in((*steps)[0].bytes, before)) << "silent before the first hit sound";
    }
    EXPECT_TRUE(heard_in(before, (*steps)[seen].bytes + 10 * (long)SOUND_TENTH)) << "hit sound " << k << " heard";
  }
}

// Item 1 with the technique effect and kind 1's side as its target (byte
// 8): chosen through the command menu for kind 1 itself, the item plays its
// effect, whose hit signal lands the heal ("** HP REC = 100"); the item's
// command lasts as long as the effect, so it ends on the hit frame at the
// earliest, after the heal.
TEST(Zorvanel1Battle, AnItemsEffectLandsItsHealOnTheEffectsHitSignal) {
  struct Press {
    const char *line, *buttons;
  };
  static const Press kSteps[] = {{"(ID=1) 1/1", "CROSS/2"},
                                 {"** MenuBat Open\n", "DOWN/2"},
                                 {"** MenuBat Sel 1\n", "CIRCLE/2"},
                                 {"** MenuItm Open 1\n", "CIRCLE/2"},
                                 {"** MenuList Sel 1\n", "CIRCLE/2"}};
  constexpr int STEPS = (int)(sizeof kSteps / sizeof kSteps[0]);
  struct Step {
    int n = 0;
    long at = -1000;
  };
  auto st = std::make_shared<Step>();
  auto healed = std::make_shared<bool>(false);
  const zt::RunResult r = fight(
      [st, healed](const std::string &control, long f, const std::string &out) {
        const size_t heal = out.find("** HP REC = ");
        *healed = heal != std::string::npos && out.find(")(ERR) AP=", heal) != std::string::npos;
        if (st->n < STEPS && out.find(kSteps[st->n].line) != std::string::npos) {
          append(control, kSteps[st->n++].buttons);
          st->at = f;
        } else if (st->n > 0 && out.find("** MENU_EXIT\n") == std::string::npos && f >= st->at + 60) {
          // The last press was not taken: again.
          append(control, kSteps[st->n - 1].buttons);
          st->at = f;
        }
      },
      [healed](const std::string &) { return *healed; }, false, false, nullptr, 0, "ItemFightEvent", 0, {}, 1, false,
      0, [](std::vector<zt::ArcFile> &files) {
        for (zt::ArcFile &f : files)
          if (f.path == "keldrosa/batdat.bin") {
            set_record_field(f.data, zt::BAT_ITM, 1, 16, kTechEffect, 2);
            set_record_field(f.data, zt::BAT_ITM, 1, 8, 0x40, 1);  // one of the user's side
          }
        zt::put_files(files, zt::tech_effect_files(kTechEffect, "b_tec"));
      });
  const std::string &out = r.out;
  ASSERT_EQ(zt::missing_in_order(out, {"** MenuItm Open 1\n", "** MenuList Sel 1\n", "TGTSET tid=0 tgt=0)",
                                        "** MENU_EXIT\n", "ITEM tid=0 para=1\n", "** HP REC = 100\n"}),
            "")
      << out;
  EXPECT_NE(r.err.find("effect: reading data/tavrosi/esd/b_tec.esd"), std::string::npos) << r.err;
  const int start = effect_start(r.err, kTechEffect, 1);
  ASSERT_GE(start, 0) << r.err;
  const size_t used = out.find("ITEM tid=0 para=1\n");
  std::smatch m;
  const std::regex ended("\n *([0-9]+): 0\\)\\(ERR\\) AP= *[0-9]+ END\n");
  const std::string after = out.substr(used);
  ASSERT_TRUE(std::regex_search(after, m, ended)) << out;
  EXPECT_GE(std::stoi(m[1].str()) - start, zt::TECH_EFFECT_HIT + 1) << out;
  EXPECT_LT(after.find("** HP REC = 100\n"), (size_t)m.position(0)) << out;
  EXPECT_EQ(zt::occurrences(out, "** HP REC = "), 1u) << out;
}

}  // namespace

namespace {

// The fight disc with the enemy files (preset 0: the field enemy waits where
// it stands) and event 1008, whose stage LoseStage puts on map 0 a field
// enemy that starts battle 1 of the map's think file.
zt::GameDisc field_foe_disc(bool strong_foe) {
  zt::GameDisc disc = fight_disc(strong_foe);
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  for (zt::ArcFile &f : zt::enemy_folder({zt::waiting_enemy_row()})) files.push_back(f);
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    if (f.dir == "." && f.name == "LoseStage.class") files.push_back({"scene/LoseStage.evt", zt::pdb_pack({f})});
  files.push_back({"scene/ev1008.txt", zt::scene_command_file({"reset 0", "player", "2 loadmap", "script LoseStage"})});
  return disc;
}

// The camera part of a field line: "camera N mode M mesh 0x.. eye (x, y, z)".
std::string camera_part(const std::string &line) {
  std::smatch m;
  static const std::regex part("camera -?[0-9]+ mode [0-9]+ mesh 0x[0-9a-f]+ eye \\([-0-9., ]+\\)");
  return std::regex_search(line, m, part) ? m.str() : std::string();
}

// The field of map 0 logs a few lines, then "fight" starts the field
// enemy's battle, which the party's attacks win (the camera logged); the
// field's lines after it show the studio camera as the last one before the
// battle left it (the leader has not moved), and the battle camera's lines
// between them stand elsewhere.
TEST(Zorvanel1Battle, AfterAnEncounterTheFieldsCameraIsTheOneItHadBefore) {
  constexpr const char *kStageField = "field: scene 0x100003f0, map 0, mode 2";
  Game g(field_foe_disc(false), false);
  g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
  g.o.env.push_back({"ZORV_PC_LOG_CAM", "1"});
  const std::string control = g.control;
  g.o.watch = result_pages(control);
  std::vector<zt::RunOptions::Signal> s = new_game(control, {"event 1008"});
  zt::RunOptions::Signal start(kStageField, 0, 0, 3);
  start.act = [control] { append(control, "fight"); };
  s.push_back(start);
  // The party's attacks on every new frame file while the battle is on, up
  // to three field lines after it.
  zt::RunOptions::Signal end("", 0, SIGTERM);
  auto seen = std::make_shared<long>(-1);
  auto n = std::make_shared<int>(0);
  end.ready_with_out = [control, seen, n, kStageField](const std::string &err, const std::string &out) {
    const size_t ended = out.find("** Battle End! **");
    const size_t last_cam = err.rfind("cam f");
    if (ended != std::string::npos && last_cam != std::string::npos &&
        zt::times_said(err.substr(last_cam), kStageField) >= 3)
      return true;
    const long f = control_frame(control);
    if (ended == std::string::npos && err.find(kBattleSetUp) != std::string::npos && f != *seen) {
      *seen = f;
      if (out.find(kResultShown) == std::string::npos) append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
    }
    return false;
  };
  s.push_back(end);
  g.o.signals = s;
  const zt::RunResult r = g.run();
  const std::string &err = r.err;
  ASSERT_EQ(zt::missing_in_order(r.out, {"** Battle Start! **\n", "** map=1 monsSet=1/", "** PL Win!\n",
                                          "** Battle End! **\n"}),
            "")
      << r.out;
  const size_t fought = err.find("fight: encounter with actor");
  ASSERT_NE(fought, std::string::npos) << err;
  const size_t first_cam = err.find("cam f", fought), last_cam = err.rfind("cam f");
  ASSERT_NE(first_cam, std::string::npos) << "the battle camera logged";
  // The last field line before the battle camera's first.
  const size_t before_at = err.rfind(kStageField, first_cam);
  ASSERT_NE(before_at, std::string::npos) << err;
  const std::string before = camera_part(err.substr(before_at, err.find('\n', before_at) - before_at));
  ASSERT_FALSE(before.empty()) << err.substr(before_at, 400);
  EXPECT_EQ(err.find(kStageField, first_cam), err.find(kStageField, last_cam)) << "no field line during the battle";
  // Every field line after the battle: the same camera.
  const std::vector<std::string> after = lines_of(err.substr(last_cam), kStageField);
  ASSERT_GE(after.size(), 3u) << err.substr(last_cam, 4000);
  for (const std::string &l : after) EXPECT_EQ(camera_part(l), before) << l;
  // The battle camera's last eye, written into the studio camera, stood
  // elsewhere: a camera not given back would still stand there.
  std::smatch m;
  const std::string last = err.substr(last_cam, err.find('\n', last_cam) - last_cam);
  ASSERT_TRUE(std::regex_search(last, m, std::regex("cam f[0-9]+ eye \\(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\\)")));
  std::smatch e;
  ASSERT_TRUE(std::regex_search(before, e, std::regex("eye \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)")));
  const float dx = std::stof(m[1]) - std::stof(e[1]), dy = std::stof(m[2]) - std::stof(e[2]),
              dz = std::stof(m[3]) - std::stof(e[3]);
  EXPECT_GT(dx * dx + dy * dy + dz * dz, 1.0f) << m.str() << " / " << before;
}

// A title's mod-option record, as mod-options.dat holds it.
std::string mod_options_record(u8 difficulty, bool battle_speed) {
  sModOptions o;
  memset(&o, 0, sizeof o);
  o.marker = PC_MOD_MARKER;
  o.difficulty = difficulty;
  o.battleSpeed = battle_speed ? 1 : 0;
  return std::string((const char *)&o, sizeof o);
}

// The battle proper's length as the battle logs it at its decision: frames
// drawn and vertical blanks, -1 each when not logged.
struct Decided {
  long frames = -1, vsyncs = -1;
};
Decided decided_in(const std::string &err) {
  std::smatch m;
  if (!std::regex_search(err, m, std::regex("battle: decided after ([0-9]+) frames, ([0-9]+) vsyncs"))) return {};
  return {std::stol(m[1].str()), std::stol(m[2].str())};
}

bool decided(const std::string &err) { return err.find("battle: decided after ") != std::string::npos; }

// The fight against the stronger foe needs no press: it takes the first
// turn and fells kind 1. Fought on a new game whose mod-options.dat
// (ZORV_MOD_OPTIONS) leaves battle speed off, up to the event's field after
// the lost battle, then on one that sets it: the same battle, its loads
// left out of the count, is decided in about half the frames (the log
// line's count; its vertical blanks are the host's pace).
TEST(Zorvanel1Battle, TheStrongerFoeWinsAndWithBattleSpeedOnTheSameBattleIsDecidedInFewerFrames) {
  zt::TempDir dir;
  auto run = [&dir](bool speed) {
    const std::string path = dir / (speed ? "fast.dat" : "plain.dat");
    EXPECT_TRUE(zt::write_file(path, mod_options_record(0, speed)));
    auto n = std::make_shared<int>(0);
    return fight(
        [n](const std::string &control, long, const std::string &out) {
          // Only should the party's turn come (the checks below fail then):
          // its attacks end the battle.
          if (out.find("(ID=1) 1/1") != std::string::npos) append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
        },
        speed ? std::function<bool(const std::string &)>(decided)
              : [](const std::string &err) { return zt::times_said(err, kEventField) >= 2; },
        true, false, nullptr, 0, "FightEvent", 0, {{"ZORV_MOD_OPTIONS", path}});
  };
  const zt::RunResult plain = run(false), fast = run(true);

  // Kind 1 attacks as before, the foe fells it, the battle is lost and the
  // event's field comes back.
  check("AFightAgainstAStrongerFoeIsLostAndTheFieldComesBack", [&] {
    const std::string &out = plain.out, &err = plain.err;
    ASSERT_EQ(zt::missing_in_order(out, {"** Battle Start! **\n", "** Create (ID=10)", "** think Atk (3) ** 1000\n",
                                          "** DMG1:hitAtr=1", "** DEAD! ->1 ", "** EN Win!\n", "** Battle End! **\n"}),
              "")
        << out;
    EXPECT_EQ(out.find("** PL Win!"), std::string::npos) << out;
    EXPECT_EQ(out.find("** DEAD! ->10 "), std::string::npos) << out;
    EXPECT_NE(err.find(kEventField), std::string::npos) << err;
  });

  check("WithBattleSpeedOnTheSameBattleIsDecidedInFewerFrames", [&] {
    for (const zt::RunResult *r : {&plain, &fast}) {
      EXPECT_EQ(zt::missing_in_order(r->out, {"** Battle Start! **\n", "(ID=10) 1/1", "** think Atk (3) ** 1000\n",
                                               "** DEAD! ->1 "}),
                "")
          << r->out;
      EXPECT_EQ(r->out.find("(ID=1) 1/1"), std::string::npos) << "no press was needed\n" << r->out;
    }
    const Decided p = decided_in(plain.err), f = decided_in(fast.err);
    ASSERT_GT(p.frames, 0) << plain.err;
    ASSERT_GT(f.frames, 0) << fast.err;
    // Two steps a drawn frame: the same steps in half the frames, give or
    // take the frame the decision falls in.
    EXPECT_LE(f.frames, p.frames / 2 + 2) << p.frames << " frames at 1x, " << f.frames << " at 2x";
    EXPECT_GE(f.frames, p.frames / 2 - 2) << p.frames << " frames at 1x, " << f.frames << " at 2x";
    // Each drawn frame waits for its vertical blank; how many more a frame
    // takes is the host's load, so the blanks are only reported.
    EXPECT_GE(p.vsyncs, p.frames);
    EXPECT_GE(f.vsyncs, f.frames);
    RecordProperty("frames", std::to_string(p.frames) + " at 1x, " + std::to_string(f.frames) + " at 2x");
    RecordProperty("vsyncs", std::to_string(p.vsyncs) + " at 1x, " + std::to_string(f.vsyncs) + " at 2x");
  });
}

}  // namespace

namespace {

// The swirl's field picture: brightened orange (red over green over blue).
bool swirled_field(const unsigned char *c) { return c[0] > 0x60 && c[0] > c[1] && c[1] > c[2]; }

// The battle's picture grows from the middle of the swirl: in shots every 2
// frames from the battle's set-up on, while the swirled field still shows
// at the top left corner, the run of the centre row and of the centre
// column that is not the field's grows shot by shot from a small square
// (the reveal is 16 pixels larger each game frame).
TEST(Zorvanel1Battle, TheBattlesPictureGrowsFromTheMiddleOfTheSwirl) {
  struct Reveal {
    long frame;
    int width, height;
  };
  auto from = std::make_shared<long>(-1), now = std::make_shared<long>(-1);
  auto reveals = std::make_shared<std::vector<Reveal>>();
  const zt::RunResult r = fight(
      [from, now](const std::string &, long f, const std::string &) {
        if (*from < 0) *from = f;
        *now = f;
      },
      [from, now](const std::string &) { return *from >= 0 && *now >= *from + 240; }, false, false,
      [reveals](const std::string &dir) {
        for (const std::string &name : shots_in(dir, "frame_")) {
          zt::Ppm p;
          if (!zt::read_ppm(dir + "/" + name, &p) || p.w != 512 || p.h != 448) continue;
          if (!swirled_field(p.at(20, 20)) || swirled_field(p.at(256, 224))) continue;
          int x0 = 256, x1 = 256, y0 = 224, y1 = 224;
          while (x0 > 0 && !swirled_field(p.at(x0 - 1, 224))) --x0;
          while (x1 < p.w - 1 && !swirled_field(p.at(x1 + 1, 224))) ++x1;
          while (y0 > 0 && !swirled_field(p.at(256, y0 - 1))) --y0;
          while (y1 < p.h - 1 && !swirled_field(p.at(256, y1 + 1))) ++y1;
          reveals->push_back({std::stol(name.substr(6)), x1 - x0 + 1, y1 - y0 + 1});
        }
      },
      2);
  ASSERT_NE(r.out.find("** Battle Start! **\n"), std::string::npos) << r.out;
  ASSERT_GE(reveals->size(), 4u) << "shots of the reveal";
  std::string seen;
  for (const Reveal &v : *reveals)
    seen += std::to_string(v.frame) + ": " + std::to_string(v.width) + " x " + std::to_string(v.height) + "\n";
  for (size_t i = 1; i < reveals->size(); ++i) {
    EXPECT_GE((*reveals)[i].width, (*reveals)[i - 1].width) << seen;
    EXPECT_GE((*reveals)[i].height, (*reveals)[i - 1].height) << seen;
  }
  EXPECT_LT(reveals->front().width, 100) << seen;
  EXPECT_GT(reveals->back().width, reveals->front().width + 60) << seen;
  EXPECT_GT(reveals->back().height, reveals->front().height + 60) << seen;
}

// The turn-order icons a pick leaves standing, by its "** Pick=..." line:
// after pick k of a cycle of n, the entries still to come, in slots 1 to
// n - k (the one picked is cleared from the front slot).
struct Pick {
  int kind, k, n;
};
std::vector<Pick> picks_in(const std::string &out) {
  std::vector<Pick> picks;
  const std::regex line("\\*\\* Pick=[0-9A-F]+\\(ID=([0-9]+)\\) ([0-9]+)/([0-9]+)\n");
  for (std::sregex_iterator i(out.begin(), out.end(), line), end; i != end; ++i)
    picks.push_back({std::stoi((*i)[1].str()), std::stoi((*i)[2].str()), std::stoi((*i)[3].str())});
  return picks;
}

// On the disc with four foes: five units make a turn stock of three a
// cycle, and kind 1 (slower than the foes) is not among the first three,
// so no press is needed before its turn. Shots every 5 frames with the
// panel in place show the icons' slots (each a 24 x 28 frame of the
// fixture's status colour: slot 1 at (415, 358), slot 2 at (440, 358),
// 4 pixels higher for the current target) as the pick lines say: two icons after a cycle's first pick, the one in
// slot 2 moved to slot 1 after the second, none after the third, and two
// again when the next cycle starts; the run ends on that pick or on kind
// 1's turn, whichever comes first.
TEST(Zorvanel1Battle, TheTurnOrderIconsMoveThroughTheirSlotsAsThePicksSay) {
  struct Shot {
    long frame;
    int panel_top, slot1, slot2;
  };
  struct Seen {
    long party_turn = -1, last = -1;
    std::vector<Shot> shots;
  };
  auto seen = std::make_shared<Seen>();
  const zt::RunResult r = fight(
      [seen](const std::string &, long f, const std::string &out) {
        seen->last = f;
        if (seen->party_turn >= 0) return;
        // A whole cycle and the next one's first pick are enough.
        const std::vector<Pick> picks = picks_in(out);
        if (picks.size() >= 4 || std::any_of(picks.begin(), picks.end(), [](const Pick &p) { return p.kind == 1; }))
          seen->party_turn = f;
      },
      // Kind 1's turn or the second cycle's first pick waits: shots of it,
      // then the end.
      [seen](const std::string &) { return seen->party_turn >= 0 && seen->last >= seen->party_turn + 90; }, false,
      false,
      [seen](const std::string &dir) {
        panel_shots(dir, [seen](long frame, const zt::Ppm &p, int panel_top) {
          seen->shots.push_back({frame, panel_top, pixels_of(p, zt::HUD_STAT_RGB, 415, 354, 438, 385),
                                 pixels_of(p, zt::HUD_STAT_RGB, 440, 354, 463, 385)});
        });
      },
      5, "FightEvent", 0, {}, 4);
  const std::vector<Pick> picks = picks_in(r.out);
  ASSERT_GE(picks.size(), 4u) << r.out;
  ASSERT_NE(r.out.find("** Make Max=3 Num=3 **\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("** DEAD!"), std::string::npos) << "no unit fell\n" << r.out;
  // The picks up to kind 1's turn, the first cycle's three foes among them.
  std::vector<int> want;  // icons standing after each pick, repeats merged
  for (const Pick &p : picks) {
    ASSERT_EQ(p.n, 3) << "five units: three a cycle";
    const int standing = p.n - p.k;
    if (want.empty() || want.back() != standing) want.push_back(standing);
    if (p.kind == 1) break;
  }
  ASSERT_GE(want.size(), 4u) << "a whole cycle and the next one's start\n" << r.out;
  EXPECT_EQ(picks[0].kind, 10);
  EXPECT_EQ(picks[1].kind, 10);
  EXPECT_EQ(picks[2].kind, 10);
  // The shots' icons, the shots of icons growing or on their way left out,
  // repeats merged; the icons shown before the first pick (none) too.
  const int full = 24 * 28 * 9 / 10, none = 24 * 28 / 10;
  std::vector<int> shown;
  int placed = 0;
  for (const Shot &s : seen->shots) {
    if (s.panel_top != 356) continue;
    ++placed;
    int standing = -1;
    if (s.slot1 >= full && s.slot2 >= full) standing = 2;
    else if (s.slot1 >= full && s.slot2 < none) standing = 1;
    else if (s.slot1 < none && s.slot2 < none) standing = 0;
    if (standing < 0 || (!shown.empty() && shown.back() == standing)) continue;
    shown.push_back(standing);
  }
  ASSERT_GE(placed, 20) << "shots of the panel in its place";
  if (!shown.empty() && shown.front() == 0) shown.erase(shown.begin());
  std::string said, seen_text;
  for (int n : want) said += std::to_string(n) + " ";
  for (int n : shown) seen_text += std::to_string(n) + " ";
  EXPECT_EQ(seen_text, said) << "icons standing after each pick, as the shots show them and as the picks say";
}

}  // namespace

namespace {

// The gains a won battle logs as its result screen opens.
struct Gains {
  long exp = -1, money = -1, tp = -1;
};
Gains gains_in(const std::string &out) {
  std::smatch m;
  Gains g;
  if (std::regex_search(out, m, std::regex("\\*\\* Exp = ([0-9]+) Money = ([0-9]+)\n")))
    g.exp = std::stol(m[1].str()), g.money = std::stol(m[2].str());
  if (std::regex_search(out, m, std::regex("\\*\\* Tp = ([0-9]+) Ep = "))) g.tp = std::stol(m[1].str());
  return g;
}

// The event timer's bonus on a fallen foe's points, 1 when none.
long timer_bonus(const std::string &out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("\\*\\* POINT up: EventTimer B \\(x([0-9]+)\\)\n")) ? std::stol(m[1].str())
                                                                                                   : 1;
}

// The fight against the battle models' foe, on a new game whose
// mod-options.dat leaves the difficulty at "Original", in shots timed on its
// steps, up to the autosave once the event's field is back; then the same
// fight on a new game whose mod-options.dat selects Easy.
TEST(Zorvanel1Battle, TheModelsFightStandsRunsSwingsAndGainsAndOnEasyTheGainsAreMultiplied) {
  static const char *const kShots[4] = {"stand", "foe_hits", "party_hits", "home"};
  auto shots = std::make_shared<std::vector<ModelShot>>(4);
  auto save = std::make_shared<std::string>();
  zt::TempDir dir;
  const std::string tables = dir / "tables.txt";
  ASSERT_TRUE(zt::write_file(tables, zt::battle_model_rows()));
  auto options = [&dir](u8 difficulty) {
    const std::string path = dir / ("options" + std::to_string(difficulty) + ".dat");
    EXPECT_TRUE(zt::write_file(path, mod_options_record(difficulty, false)));
    return path;
  };
  const zt::RunResult r = model_fight(
      {{kShots[0], out_has("(ID=1) 1/1")}, {kShots[1], reacted(0)}, {kShots[2], reacted(3)},
       {kShots[3], out_has("** PL Win!\n")}},
      [shots, save](const std::string &d) {
        for (int i = 0; i < 4; ++i) (*shots)[i] = model_shot(d + "/" + kShots[i] + ".ppm");
        *save = zt::read_file(save_file(d + "/../autosave", 0));
      },
      "ModelFightEvent", {{"ZORV_MOD_OPTIONS", options(0)}});
  const zt::RunResult &original = r;
  auto n = std::make_shared<int>(0);
  const zt::RunResult easy = fight(
      [n](const std::string &control, long, const std::string &) {
        append(control, (*n)++ % 3 == 2 ? "CROSS/2" : "SQUARE/2");
      },
      [](const std::string &err) { return err.find("battle: result screen closed") != std::string::npos; }, false,
      false, nullptr, 0, "ModelFightEvent", 0, {{"ZORV_MOD_OPTIONS", options(1)}, {"ZORV_PC_TEST_TABLES", tables}});

  // With the models' rows the running program reads kind 1's party pack and
  // motions and the foe kind's model files and motions: on the party's first
  // turn both models stand at their table points in the arena, each box of
  // its colour where the projection of the arena's two walls (fitted in the
  // same shot) puts that point.
  check("TheBattleModelsStandAtTheirTablePointsInTheArena", [&] {
    const ModelShot *shot = &(*shots)[0];
    EXPECT_EQ(zt::missing_in_order(r.out, {"** Create (ID=1)", "** MDL read Size = 8192\n",
                                            "** dataUnitFileLoad2Sub: Mdl Pack\n", "** Create (ID=42)",
                                            "** MDL read Size = ", "** Pick=", "(ID=1) 1/1"}),
              "")
        << r.out;
    EXPECT_TRUE(zt::in_order(r.err, {"test tables: ", "battle: "})) << r.err;
    expect_every_unit_file_named(r.err);
    ASSERT_TRUE(shot->read);
    Projection p;
    ASSERT_NO_FATAL_FAILURE(fit_walls_checked(shot->ten, shot->yuka, &p));
    const ScreenBox party = unit_box(p, kPartyX, kUnitsZ), foe = unit_box(p, kFoeX, kUnitsZ);
    EXPECT_TRUE(blob_near(shot->party, party, 6)) << box_text(shot->party) << " want " << box_text(party);
    EXPECT_TRUE(blob_near(shot->foe, foe, 6)) << box_text(shot->foe) << " want " << box_text(foe);
    // Solid boxes, not a few stray pixels of the colours.
    EXPECT_GE(shot->party.n, shot->party.width() * shot->party.height() * 3 / 4) << box_text(shot->party);
    EXPECT_GE(shot->foe.n, shot->foe.width() * shot->foe.height() * 3 / 4) << box_text(shot->foe);
  });

  // Each side's action plays on the models: the attacker runs to its target,
  // swings (the fixture's swing motion, whose hit event lands the hit), the
  // target plays its hit reaction, the attacker runs home. Shots timed on the
  // targets' reactions show the attacker next to its target, the target at
  // its own point; after the win the party's model stands at its point again.
  check("TheAttackersRunToTheirTargetsSwingAndRunHome", [&] {
    const std::string &out = r.out;
    // Slot 3 (the foe) acts first, then slot 0 (kind 1): each runs, attacks,
    // its target reacts, it runs home and ends its turn, in frame order.
    const std::string swing = "** MotSet: Mot=" + std::to_string(zt::BATTLE_SWING) + " Pack=0 flag=0 ";
    const std::string hit = "** MTD id=1 frame=" + std::to_string(zt::BATTLE_SWING_HIT) + " **\n";
    const struct {
      int attacker, target;
      const char *pick;
    } turns[] = {{3, 0, "(ID=42) 1/1"}, {0, 3, "(ID=1) 1/1"}};
    for (const auto &t : turns) {
      const int run = command_frame(out, t.attacker, "MOVECHA"), atk = command_frame(out, t.attacker, "ATK"),
                react = command_frame(out, t.target, "DMG"), back = command_frame(out, t.attacker, "MOVEPOS"),
                end = command_frame(out, t.attacker, "END");
      EXPECT_GE(run, 0) << out;
      EXPECT_LT(run, atk) << t.attacker;
      EXPECT_LT(atk, react) << t.attacker;
      EXPECT_LT(react, back) << t.attacker;
      EXPECT_LT(back, end) << t.attacker;
      // The run's motions, the swing with its hit event, the reaction, the
      // motions home.
      const size_t from = out.find(t.pick);
      ASSERT_NE(from, std::string::npos) << out;
      EXPECT_EQ(zt::missing_in_order(out.substr(from), {"MOVECHA", "** MotSet: Mot=13 ", "** MotSet: Mot=17 ", " ATK ",
                                                        swing, hit, " DMG\n", "MOVEPOS", "** MotSet: Mot=18 ",
                                                        "** MotSet: Mot=22 ", " END\n"}),
                "")
          << out.substr(from);
      // The target's reaction, the next motion set: damage, heavy damage or
      // knocked down, by the hit.
      const size_t dmg = out.find(" DMG\n", from);
      std::smatch m;
      const std::string after = dmg == std::string::npos ? "" : out.substr(dmg);
      ASSERT_TRUE(std::regex_search(after, m, std::regex("\\*\\* MotSet: Mot=([0-9]+) "))) << after.substr(0, 400);
      const int reaction = std::stoi(m[1].str());
      EXPECT_TRUE(reaction == 4 || reaction == 5 || reaction == 38) << after.substr(0, 400);
    }
    EXPECT_NE(out.find("** PL Win!\n"), std::string::npos) << out;
    for (int i = 0; i < 4; ++i) {
      const ModelShot &s = (*shots)[i];
      ASSERT_TRUE(s.read) << kShots[i];
      ASSERT_GE(s.ten.n, 2000) << kShots[i];
      ASSERT_GE(s.yuka.n, 2000) << kShots[i];
    }
    const ModelShot &stand = (*shots)[0], &foe_hits = (*shots)[1], &party_hits = (*shots)[2], &home = (*shots)[3];
    const Projection p = fit_to_walls(stand.ten, stand.yuka);
    const ScreenBox party_home = unit_box(p, kPartyX, kUnitsZ), foe_home = unit_box(p, kFoeX, kUnitsZ);
    // Far apart at their points.
    EXPECT_TRUE(blob_near(stand.party, party_home, 6)) << box_text(stand.party);
    EXPECT_TRUE(blob_near(stand.foe, foe_home, 6)) << box_text(stand.foe);
    EXPECT_GT(stand.foe.x0 - stand.party.x1, 30) << "apart";
    // Side by side (the attacker's box touching or over its target's).
    auto next_to = [](const Blob &a, const Blob &b) { return a.n > 0 && b.n > 0 && a.x0 <= b.x1 + 4 && b.x0 <= a.x1 + 4; };
    EXPECT_TRUE(next_to(foe_hits.foe, foe_hits.party)) << box_text(foe_hits.foe) << " by " << box_text(foe_hits.party);
    EXPECT_LT(foe_hits.foe.x1, stand.foe.x0) << "the foe left its point";
    EXPECT_NEAR(foe_hits.party.x0, party_home.x0, 8) << "the target stays at its point";
    EXPECT_TRUE(next_to(party_hits.party, party_hits.foe)) << box_text(party_hits.party) << " by "
                                                           << box_text(party_hits.foe);
    EXPECT_GT(party_hits.party.x0, stand.party.x1) << "the party's unit left its point";
    EXPECT_NEAR(party_hits.foe.x0, foe_home.x0, 8) << "the target stays at its point";
    // Home again once the battle is won.
    EXPECT_TRUE(blob_near(home.party, party_home, 6)) << box_text(home.party);
  });

  // The won battle against the foe kind with gains: its experience, money,
  // points and sure drop are logged, and once the event's field is back its
  // autosave holds them: kind 1's experience and points, the money, the
  // dropped item in the inventory, the foe's kind in the monster database.
  check("TheFoesGainsReachTheAutosaveAfterTheWonBattle", [&] {
    const std::string &out = r.out;
    char gains[64];
    snprintf(gains, sizeof gains, "** Exp = %d Money = %d\n", zt::KELDROSA_MODEL_FOE_EXP, zt::KELDROSA_MODEL_FOE_MONEY);
    char item[48];
    snprintf(item, sizeof item, "** 0: grp=0 item=%d\n", zt::KELDROSA_MODEL_FOE_ITEM);
    ASSERT_EQ(zt::missing_in_order(out, {"** DEAD! ->42 /TID=3\n", "** PL Win!\n", gains, "** Tp = ", item,
                                         "** Result End\n", "** Battle End! **\n"}),
              "")
        << out;
    EXPECT_TRUE(field_back_then_autosave(r.err)) << r.err;
    // The event timer's bonus, when the fight ends on it, multiplies the points.
    int mul = 1;
    std::smatch m;
    if (std::regex_search(out, m, std::regex("\\*\\* POINT up: EventTimer B \\(x([0-9]+)\\)\n")))
      mul = std::stoi(m[1].str());
    const int tp = zt::KELDROSA_MODEL_FOE_TP * mul;
    EXPECT_NE(out.find("** Tp = " + std::to_string(tp) + " Ep = 0 Sp = 0\n"), std::string::npos) << out;
    ASSERT_EQ(save->size(), sizeof(sSaveData)) << r.err;
    const sSaveData &d = *(const sSaveData *)save->data();
    // A new game starts kind 1 with its level's experience of the disc's
    // table (level 1) and a purse of 1,000.
    const std::string batdat = zt::keldrosa_batdat();
    s32 start_exp = 0;
    const u32 table = zt::header_word(batdat, 2 + zt::BAT_EXP);
    ASSERT_LE(table + 8, batdat.size());
    memcpy(&start_exp, &batdat[table + 4 * 1], 4);
    const PlChaData &kind1 = *(const PlChaData *)d.plChaData[0];
    EXPECT_EQ(kind1.exp, start_exp + zt::KELDROSA_MODEL_FOE_EXP);
    EXPECT_EQ(kind1.TPts, tp);
    EXPECT_EQ(d.money, 1000u + zt::KELDROSA_MODEL_FOE_MONEY);
    EXPECT_EQ(d.itmBox[zt::KELDROSA_MODEL_FOE_ITEM - 1], 1) << "the dropped item";
    const int bit = zt::KELDROSA_MODEL_FOE - 34;
    EXPECT_NE(d.dbRegistered[bit / 8] & (1 << bit % 8), 0) << "the foe's kind in the database";
  });

  // The battle models' foe kind (its gains record: zt::KELDROSA_MODEL_FOE_*),
  // fought through the scene ModelFightEvent with the models' rows, on a new
  // game whose mod-options.dat leaves the difficulty at "Original", then on
  // one that selects Easy: the logged gains are the record's, then its
  // points times 4 and its money times 6.
  check("OnEasyFromModOptionsTheLoggedGainsAreTheMultipliedOnes", [&] {
    const std::string foe = std::to_string(zt::KELDROSA_MODEL_FOE);
    for (const zt::RunResult *run : {&original, &easy})
      EXPECT_EQ(zt::missing_in_order(run->out, {"** map=1 monsSet=2/", "** Create (ID=" + foe + ")", "** DEAD! ->" + foe + " ",
                                               "** PL Win!\n", "** Exp = ", "** Result End\n"}),
                "")
          << run->out;
    const Gains o = gains_in(original.out), e = gains_in(easy.out);
    EXPECT_EQ(o.exp, zt::KELDROSA_MODEL_FOE_EXP) << original.out;
    EXPECT_EQ(o.money, zt::KELDROSA_MODEL_FOE_MONEY);
    EXPECT_EQ(o.tp, zt::KELDROSA_MODEL_FOE_TP * timer_bonus(original.out));
    EXPECT_EQ(e.exp, 4 * zt::KELDROSA_MODEL_FOE_EXP) << easy.out;
    EXPECT_EQ(e.money, 6 * zt::KELDROSA_MODEL_FOE_MONEY);
    EXPECT_EQ(e.tp, 4 * zt::KELDROSA_MODEL_FOE_TP * timer_bonus(easy.out));
  });
}

}  // namespace

namespace {

// The pixels of `box` in `p` that are neither of colour `rgba` nor the
// clear black around the models: where something (a window of the battle's
// screen) is drawn over the model.
int covered_in(const zt::Ppm &p, const Blob &box, const float rgba[4]) {
  int n = 0;
  for (int y = std::max(box.y0, 0); y <= std::min(box.y1, p.h - 1); ++y)
    for (int x = std::max(box.x0, 0); x <= std::min(box.x1, p.w - 1); ++x) {
      const unsigned char *c = p.at(x, y);
      bool unit = true, black = true;
      for (int k = 0; k < 3; ++k) {
        unit = unit && std::abs(c[k] - (int)rgba[k]) <= 12;
        black = black && c[k] <= 12;
      }
      n += !unit && !black;
    }
  return n;
}

// Holds once a unit of the party (kind 1 or the models' second member) has
// been picked for its turn.
bool party_picked(const std::string &out) {
  static const std::regex pick("\\*\\* Pick=[0-9A-F]+\\(ID=(1|" + std::to_string(zt::KELDROSA_MODEL_MEMBER) + ")\\) ");
  return std::regex_search(out, pick);
}

// Two against two: the running program reads both members' party packs and
// both foe kinds' model files; on the party's first turn the arena and all
// four models show, each box of its colour where the projection of the
// arena's two walls (fitted in the same shot) puts its point of the
// position table (the foes' mirrored). The battle is then fought out: both
// foes fall, their gains are added up and the event's field comes back.
TEST(Zorvanel1Battle, TwoPartyAndTwoEnemyModelsStandAtTheirTablePointsInTheArena) {
  struct Unit {
    int id, pos;  // the enemies' positions negative, as their units store them
    const float *rgba;
    Blob seen;
    int covered = 0;  // pixels of its box drawn over by something else (the battle's windows)
  };
  auto units = std::make_shared<std::vector<Unit>>(std::vector<Unit>{
      {1, zt::KELDROSA_MODEL_PARTY_POS, zt::BATTLE_PARTY_RGBA, {}},
      {zt::KELDROSA_MODEL_MEMBER, zt::KELDROSA_MODEL_MEMBER_POS, zt::BATTLE_MEMBER_RGBA, {}},
      {zt::KELDROSA_MODEL_FOE, -zt::KELDROSA_MODEL_FOE_POS, zt::BATTLE_FOE_RGBA, {}},
      {zt::KELDROSA_MODEL_FOE2, -zt::KELDROSA_MODEL_FOE2_POS, zt::BATTLE_FOE2_RGBA, {}}});
  auto walls = std::make_shared<ModelShot>();
  const zt::RunResult r = model_fight(
      {{"four", party_picked}},
      [units, walls](const std::string &dir) {
        *walls = model_shot(dir + "/four.ppm");
        zt::Ppm p;
        if (!zt::read_ppm(dir + "/four.ppm", &p)) return;
        for (Unit &u : *units) {
          u.seen = blob_of(p, u.rgba);
          u.covered = covered_in(p, u.seen, u.rgba);
        }
      },
      "FourModelFightEvent");
  const std::string &out = r.out;
  EXPECT_NE(out.find("** map=1 monsSet=" + std::to_string(zt::KELDROSA_MODELS_SET) + "/"), std::string::npos) << out;
  for (const Unit &u : *units)
    EXPECT_NE(out.find("** Create (ID=" + std::to_string(u.id) + ")"), std::string::npos) << u.id << "\n" << out;
  EXPECT_EQ(zt::occurrences(out, "** dataUnitFileLoad2Sub: Mdl Pack\n"), 2u) << "both members' packs\n" << out;
  expect_every_unit_file_named(r.err);
  ASSERT_TRUE(walls->read);
  Projection p;
  ASSERT_NO_FATAL_FAILURE(fit_walls_checked(walls->ten, walls->yuka, &p));
  for (const Unit &u : *units) {
    BatPos at;
    ASSERT_TRUE(data_pos_point(u.pos, &at)) << u.pos;
    const ScreenBox want = unit_box(p, at.x, at.z);
    EXPECT_TRUE(blob_near(u.seen, want, 6)) << "kind " << u.id << ": " << box_text(u.seen) << " want "
                                            << box_text(want);
    EXPECT_GE(u.seen.n + u.covered, u.seen.width() * u.seen.height() * 3 / 4)
        << "a solid box: " << box_text(u.seen) << ", " << u.covered << " pixels of it under a window";
  }
  // Fought out: both members attack, both foes fall (the one behind the
  // front line within reach once the other has fallen), the gains are both
  // foes'.
  EXPECT_GE(command_frame(out, 0, "ATK"), 0) << out;
  EXPECT_GE(command_frame(out, 1, "ATK"), 0) << out;
  char gains[64];
  snprintf(gains, sizeof gains, "** Exp = %d Money = %d\n", zt::KELDROSA_MODEL_FOE_EXP + zt::KELDROSA_MODEL_FOE2_EXP,
           zt::KELDROSA_MODEL_FOE_MONEY);
  EXPECT_NE(out.find("** DEAD! ->" + std::to_string(zt::KELDROSA_MODEL_FOE) + " "), std::string::npos) << out;
  EXPECT_NE(out.find("** DEAD! ->" + std::to_string(zt::KELDROSA_MODEL_FOE2) + " "), std::string::npos) << out;
  EXPECT_EQ(zt::missing_in_order(out, {"** PL Win!\n", gains, "** Battle End! **\n"}), "") << out;
  EXPECT_TRUE(field_back_then_autosave(r.err)) << r.err;
}

}  // namespace
