// In-process tests of the launcher's window code: SDL's dummy video driver,
// a window of a chosen size with the software renderer, the kit on it.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/launcher_fixture.h"
#include "launcher/shot.h"
#include "launcher/ui.h"

namespace lt {

class UiTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    unsetenv("ZORV_LAUNCHER_SCRIPT");
    unsetenv("ZORV_LAUNCHER_SHOT_DIR");
    unsetenv("ZORV_LAUNCHER_NOTE");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    close();
    ui_set_clock_for_tests(nullptr);
    SDL_Quit();
    unsetenv("ZORV_LAUNCHER_SCRIPT");
    unsetenv("ZORV_LAUNCHER_SHOT_DIR");
    LauncherTest::TearDown();
  }
  void open(int w = 1280, int h = 720) {
    close();
    window_ = SDL_CreateWindow("test", 0, 0, w, h, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    ASSERT_EQ(ui_open(window_, renderer_), 0);
    // Window events of the opening are no test's input.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void close() {
    ui_close();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
  }
  Picture picture() { return Picture::from_renderer(renderer_); }

  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
};

}  // namespace lt
