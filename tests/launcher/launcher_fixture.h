// What the launcher's tests share: its state pointed at fresh folders, the
// fixture discs of the games, and a run of the real launcher program with
// a stand-in game that reports how it was started.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/lp.h"
#include "launcher/state.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace lt {

using zt::pattern;

inline void set_path(char *dst, const std::string &value) { snprintf(dst, 1024, "%s", value.c_str()); }

// The first game's disc: the loose files, two archives and loose media.
inline zt::GameDisc ph1_disc() {
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00",
                 {{"10OP.PSS", pattern(5000, 1)},
                  {"TOP.IPU", pattern(3000, 2)},
                  {"movie/INTRO.IPU", pattern(2500, 3)},
                  {"sound/s191000.vds", pattern(7000, 4)},
                  {"sound/v0001.vdm", pattern(2100, 5)},
                  {"data/packed.pss", pattern(900, 6), true, 4000},
                  {"data/font0.tex", pattern(800, 7)}}},
                {"ZORVANEL.10", {{"movie/20ed.pss", pattern(4100, 8)}}}};
  d.extra = {{"MOVIE/10OP.PSS", pattern(6000, 9), ""},
             {"MOVIE/LOOSE.IPU", pattern(2200, 10), ""},
             {"STREAM/S2.VDS", pattern(3300, 11), ""}};
  return d;
}

// What ph1_disc lists, by output name.
inline const std::vector<std::string> &ph1_movies() {
  static const std::vector<std::string> v = {"10OP", "TOP", "20ED", "LOOSE"};
  return v;
}
inline const std::vector<std::string> &ph1_music() {
  static const std::vector<std::string> v = {"s191000", "v0001", "S2"};
  return v;
}

// The launcher's state with its folders under a fresh temporary folder.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    launcher_state_reset();
    set_path(launcher.conf_dir, tmp_ / "conf");
    set_path(launcher.conf_file, tmp_ / "conf/davozov.ini");
    set_path(launcher.data_dir, tmp_ / "data");
    set_path(launcher.mods_root, tmp_ / "data/mods");
    set_path(launcher.mods_dir, tmp_ / "data/mods/ph1");
    set_path(launcher.extract_dir, tmp_ / "data/game/extracted-iso");
    set_path(launcher.log_path, tmp_ / "data/convert.log");
    // No conversion runs unless a test names an ffmpeg.
    set_path(launcher.ffmpeg_cmd, tmp_ / "no-ffmpeg");
    set_path(launcher.bin_dir, tmp_ / "bin");
    lp_mkdirs(launcher.data_dir);
    lp_mkdirs(launcher.mods_root);
  }
  void TearDown() override { launcher_state_reset(); }
  zt::TempDir tmp_;
};

// What the stand-in game printed.
struct Started {
  std::vector<std::string> args;
  int pid = 0;
  std::string sigpipe;
  std::map<std::string, std::string> env;
  std::vector<int> fds;
  bool has(const std::string &name) const { return env.count(name) != 0; }
  std::string get(const std::string &name) const {
    auto it = env.find(name);
    return it == env.end() ? "<absent>" : it->second;
  }
};

inline Started parse_started(const std::string &out) {
  Started s;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("arg ", 0) == 0) s.args.push_back(line.substr(4));
    else if (line.rfind("pid ", 0) == 0) s.pid = std::stoi(line.substr(4));
    else if (line.rfind("fd ", 0) == 0) s.fds.push_back(std::stoi(line.substr(3)));
    else if (line.rfind("sigpipe ", 0) == 0) s.sigpipe = line.substr(8);
    else if (line.rfind("env ", 0) == 0) {
      size_t eq = line.find('=');
      s.env[line.substr(4, eq - 4)] = line.substr(eq + 1);
    }
  }
  return s;
}

// The real launcher program with its folders in a fresh temporary folder
// and the stand-in game as zorvanel1 and zorvanel2 in its bin folder. Its
// window runs under SDL's dummy driver; unless a test gives a script, the
// settings screen quits at once, and no ffmpeg is found.
class LauncherProcess {
 public:
  LauncherProcess() {
    lp_mkdirs((tmp_ / "home").c_str());
    lp_mkdirs((tmp_ / "bin").c_str());
    for (const char *g : {"zorvanel1", "zorvanel2"}) symlink(ZORV_FAKE_GAME, (tmp_ / ("bin/" + std::string(g))).c_str());
  }
  std::string dir(const std::string &rel) const { return tmp_ / rel; }
  std::string conf() const { return tmp_ / "conf"; }
  std::string data() const { return tmp_ / "data"; }
  std::string bin() const { return tmp_ / "bin"; }
  void set_env(const std::string &name, const std::string &value) { extra_.push_back({name, value}); }
  void write_ini(const std::string &text) { zt::write_file(conf() + "/davozov.ini", text); }
  std::string ini() const { return zt::read_file(conf() + "/davozov.ini"); }

  zt::RunResult run(const std::vector<std::string> &args) { return run_with_signal(args, "", 0); }
  // Sends `sig` once standard error shows `when`.
  zt::RunResult run_with_signal(const std::vector<std::string> &args, const std::string &when, int sig) {
    std::vector<zt::RunOptions::Signal> signals;
    if (sig) signals.push_back({when, 0, sig});
    return run_with(args, signals);
  }
  zt::RunResult run_with(const std::vector<std::string> &args, const std::vector<zt::RunOptions::Signal> &signals) {
    zt::RunOptions o;
    o.signals = signals;
    o.args = args;
    o.env = {{"HOME", tmp_ / "home"},
             {"ZORV_LAUNCHER_CONFIG_DIR", conf()},
             {"ZORV_PC_DATA_DIR", data()},
             {"ZORV_LAUNCHER_BIN_DIR", bin()},
             {"SDL_VIDEODRIVER", "dummy"},
             {"SDL_AUDIODRIVER", "dummy"},
             {"ZORV_LAUNCHER_SCRIPT", "quit"},
             {"ZORV_FFMPEG", tmp_ / "no-ffmpeg"}};
    for (const auto &kv : extra_) {
      bool replaced = false;
      for (auto &d : o.env)
        if (d.first == kv.first) d.second = kv.second, replaced = true;
      if (!replaced) o.env.push_back(kv);
    }
    return zt::run(zt::program("zorvanel-launcher"), o);
  }

 private:
  zt::TempDir tmp_;
  std::vector<std::pair<std::string, std::string>> extra_;
};

}  // namespace lt
