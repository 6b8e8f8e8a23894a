// zorvanel1 headless on the synthetic game disc, past the field: the
// battle an event script starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/battle_data.h"
#include "support/class_pack.h"
#include "support/game1_disc.h"
#include "support/game_disc.h"
#include "support/scene_files.h"
#include "support/script_rig.h"
#include "zorvanel1_rig.h"

namespace {

using namespace zorvanel1_rig;

std::string field_line(int mode) { return "field: scene 0x100003e8, map 100, mode " + std::to_string(mode); }

// A new game started on the title; once the field runs, `lines` go to the
// control file; then the run goes on until `done` holds of standard error.
struct FieldThen {
  Game g;
  zt::RunResult r;
  FieldThen(const zt::GameDisc &disc, const std::vector<std::string> &lines,
            std::function<bool(const std::string &)> done)
      : g(disc, false) {
    g.o.env.push_back({"ZORV_PC_FIELD_LOG", "1"});
    const std::string control = g.control;
    std::vector<zt::RunOptions::Signal> s(3);
    s[0] = zt::RunOptions::Signal("title: faded in", 0, 0);
    s[0].act = [control] { append(control, "START/10"); };
    s[1] = zt::RunOptions::Signal(field_line(2), 0, 0, 3);
    s[1].act = [control, lines] {
      for (const std::string &l : lines) append(control, l);
    };
    s[2] = zt::RunOptions::Signal("", 0, SIGTERM);
    s[2].ready = done;
    g.o.signals = s;
    r = g.run();
  }
};

// The synthetic disc with the script machine's system and base packs and
// event 1002, whose scene runs the script BattleEvent.
zt::GameDisc event_disc() {
  zt::GameDisc disc = zt::game1_disc();
  std::vector<zt::ArcFile> &files = disc.archives.at(0).second;
  std::vector<zt::PackFile> base;
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("classes")))
    if (f.dir.rfind("zorv", 0) == 0) base.push_back(f);
  files.push_back({"system.evt", zt::fixture_lang_pack()});
  files.push_back({"base.evt", zt::pdb_pack(base)});
  const char *events[][2] = {{"1002", "BattleEvent"}};
  for (const auto &e : events) {
    for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
      if (f.dir == "." && f.name == std::string(e[1]) + ".class")
        files.push_back({std::string("scene/") + e[1] + ".evt", zt::pdb_pack({f})});
    files.push_back({std::string("scene/ev") + e[0] + ".txt",
                     zt::scene_command_file({"reset 0", "player", "2 loadmap MC_ELS01", std::string("script ") + e[1]})});
  }
  return disc;
}

// The field log's line of event scene `event` in `mode`.
std::string event_line(int event, int mode) {
  char hex[16];
  snprintf(hex, sizeof hex, "%x", 0x10000000 + event);
  return "field: scene 0x" + std::string(hex) + ", map 100, mode " + std::to_string(mode);
}

// Until the event's field has come back: its second line in mode 2 (its
// script has ended).
std::function<bool(const std::string &)> field_back(int event) {
  return [event](const std::string &err) { return count_of(err, event_line(event, 2)) >= 2; };
}

// Where `what` stands in `s` after `from`, or npos.
size_t after(const std::string &s, const std::string &what, size_t from) {
  return from == std::string::npos ? std::string::npos : s.find(what, from);
}

// Event 1002's script starts a battle on map 1 with monster set 0: the
// battle data is read at the battle's first set-up with the effect files,
// the field's own effect file after them; the battle reads its queued
// files, ends at once and the event's field comes back.
TEST(Zorvanel1Event, AScriptBattleReadsItsFilesEndsAndTheFieldComesBack) {
  FieldThen run(event_disc(), {"event 1002"}, field_back(1002));
  const std::string &out = run.r.out, &err = run.r.err;
  const std::string batdat = "** read: data\\keldrosa\\batdat.bin / " + std::to_string(zt::keldrosa_batdat().size()) + "\n";
  EXPECT_EQ(count_of(out, batdat), 1u) << out;
  // The effect files: once each, the battle's before the field's.
  const size_t def = err.find("effect: read data/tavrosi/esp/default.esp ");
  const size_t sef = after(err, "effect: read data/tavrosi/seffect.esp ", def);
  const size_t cf = after(err, "effect: read data/tavrosi/esp/cf_def.esp ", sef);
  EXPECT_NE(cf, std::string::npos) << err;
  for (const char *f : {"esp/default.esp ", "seffect.esp ", "esp/cf_def.esp "})
    EXPECT_EQ(count_of(err, std::string("effect: read data/tavrosi/") + f), 1u) << f << "\n" << err;
  // The battle: its start, the map and set the script gave, the queued
  // reads of the HUD textures and the map, the settlement, its end.
  size_t at = out.find(batdat);
  for (const char *line :
       {"** Battle Start! **\n", "** map=1 monsSet=0/0 ", "** NBread: (1) data\\keldrosa\\stat\\stat.ztx = ",
        "** NBread: (3) data\\keldrosa\\stat\\cur.ztx = ", "** NBread: end 0 *\n",
        "** NBread: (1) data\\keldrosa\\map\\map001.bin = ", "** NBread: end 0 *\n", "** Exp = 0 Money = 0\n",
        "** Battle End! **\n"}) {
    at = after(out, line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(count_of(out, "** Battle Start! **"), 1u) << out;
  EXPECT_EQ(count_of(out, "** NBread: err"), 0u) << out;
  EXPECT_EQ(err.find("registered no battle entry"), std::string::npos) << err;
  // The event ran its script, and its field came back after it.
  const size_t script = err.find("res: scene ev1002: script BattleEvent");
  ASSERT_NE(script, std::string::npos) << err;
  EXPECT_NE(after(err, event_line(1002, 2), script), std::string::npos) << err;
  EXPECT_EQ(err.find("script: "), std::string::npos) << "the packs are whole\n" << err;
}

}  // namespace
