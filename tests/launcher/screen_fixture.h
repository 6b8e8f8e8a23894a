// In-process runs of the launcher's sub-screens: a window on SDL's dummy
// driver, the input script and the shot folder set for one run, HOME
// pointed at a folder of the test.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/addon_fixture.h"
#include "launcher/shot.h"
#include "launcher/ui_fixture.h"

namespace lt {

class ScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (const char *h = getenv("HOME")) home_was_ = h;
    home_ = tmp_ / "home";
    lp_mkdirs(home_.c_str());
    setenv("HOME", home_.c_str(), 1);
    unsetenv("APPIMAGE");
    snprintf(launcher.bsdtar_cmd, sizeof launcher.bsdtar_cmd, "bsdtar");
    launcher.set.game[0].scale = launcher.set.game[1].scale = 2;
  }
  void TearDown() override {
    if (home_was_.empty()) unsetenv("HOME");
    else setenv("HOME", home_was_.c_str(), 1);
    UiTest::TearDown();
  }
  // The next run plays `script` and saves its frames in a folder of its own.
  void script(const std::string &s) {
    shots_ = tmp_ / ("shots" + std::to_string(++runs_));
    lp_mkdirs(shots_.c_str());
    setenv("ZORV_LAUNCHER_SCRIPT", s.c_str(), 1);
    setenv("ZORV_LAUNCHER_SHOT_DIR", shots_.c_str(), 1);
    open();
  }
  std::vector<Picture> shots() const { return shots_in(shots_); }
  // Live input, no script: the window gets these events in order.
  void live_input() {
    unsetenv("ZORV_LAUNCHER_SCRIPT");
    open();
  }
  void push_drop(const std::string &file) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(file.c_str());
    SDL_PushEvent(&e);
  }
  void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  std::string pack(const std::string &file, const std::vector<zt::PackFile> &files,
                   zt::PackFormat format = zt::PackFormat::zip) {
    return test_pack(tmp_, file, files, format);
  }
  std::string mods(int game, const std::string &rel) const {
    static const char *const keys[] = {"ph1", "ph2", "ph3"};
    return std::string(launcher.mods_root) + "/" + keys[game] + "/" + rel;
  }

  std::string home_, home_was_, shots_;
  int runs_ = 0;
};

}  // namespace lt
