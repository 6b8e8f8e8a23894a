// poll_action fed with SDL events pushed in process and a virtual game
// controller.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/state.h"
#include "launcher/ui.h"
#include "launcher/ui_fixture.h"

namespace {

using lt::UiTest;

// Lives at file scope because the kit takes its clock as a plain function pointer. The value
// survives from test to test, so each test using the clock sets it first.
uint32_t fake_now = 0;
uint32_t fake_clock() { return fake_now; }

// Fixture with an open 1280 x 720 window and one clickable row. Its helpers each put one input
// into SDL and return what the next poll_action makes of it, which holds only while no other event
// is waiting.
class Input : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    open();
    background();
    // Row 7 covers x 64 to 864 and y 492 to 534; the mouse tests aim at y 500, inside it.
    hit(7, 64, 492, 800, 42);
  }
  void TearDown() override {
    // Has to come before the base class, whose TearDown shuts SDL down.
    if (pad_) SDL_JoystickDetachVirtual(pad_index_);
    UiTest::TearDown();
  }
  int push(const SDL_Event &e) {
    // SDL_PushEvent wants a non-const pointer, hence the copy.
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
    return poll_action(5);
  }
  int key(SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return push(e);
  }
  int click(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return push(e);
  }
  // A virtual game controller, opened by poll_action when it is announced.
  void attach_pad() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    pad_index_ = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(pad_index_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(pad_index_);
    ASSERT_NE(pad_, nullptr);
    bool seen = false;
    // The new controller is announced through the event queue, so poll_action needs a turn,
    // perhaps several, before it has opened it. Ten tries bound the wait.
    for (int i = 0; i < 10 && !seen; ++i) {
      poll_action(5);
      seen = opened();
    }
    ASSERT_TRUE(seen);
  }
  // Presses the virtual d-pad, looks at stick_dir and lets go again. The flush removes the events
  // of this probe, which a test would otherwise receive as input.
  bool opened() {
    // Opened by the kit when the d-pad it reports follows the virtual one.
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_PumpEvents();
    bool seen = stick_dir() == act_up;
    SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return seen;
  }
  // The virtual controller's new state reaches SDL at the next pump.
  int button(SDL_GameControllerButton b, bool down = true) {
    SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
    SDL_PumpEvents();
    return poll_action(5);
  }
  int axes(int x, int y) {
    // Both axes are set before the single pump, so the kit never sees one new value paired with an
    // old one.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, (int16_t)x);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, (int16_t)y);
    SDL_PumpEvents();
    return poll_action(5);
  }
  void drain() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  int pad_index_ = -1;
  SDL_Joystick *pad_ = nullptr;
};

TEST_F(Input, Keys) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    int action;
  };
  static const Case cases[] = {
      {SDLK_ESCAPE, 0, act_back},     {SDLK_BACKSPACE, 0, act_back}, {SDLK_RETURN, 0, act_confirm},
      {SDLK_SPACE, 0, act_confirm},   {SDLK_KP_ENTER, 0, act_confirm}, {SDLK_a, 0, act_left},
      {SDLK_LEFT, 0, act_left},       {SDLK_d, 0, act_right},        {SDLK_RIGHT, 0, act_right},
      {SDLK_s, 0, act_down},          {SDLK_DOWN, 0, act_down},      {SDLK_w, 0, act_up},
      {SDLK_UP, 0, act_up},           {SDLK_x, 0, act_none},         {SDLK_TAB, 0, act_none},
  };
  for (const Case &c : cases) EXPECT_EQ(key(c.sym, c.mod), c.action) << SDL_GetKeyName(c.sym);
  EXPECT_FALSE(ui_using_pad());
}

TEST_F(Input, FullscreenKeysFlipTheSetting) {
  launcher.set.fullscreen = 0;
  // Switching is done inside poll_action, and the caller is told that nothing happened.
  EXPECT_EQ(key(SDLK_F11), act_none);
  EXPECT_EQ(launcher.set.fullscreen, 1);
  EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  drain();  // the window's own events of the switch
  EXPECT_EQ(key(SDLK_RETURN, KMOD_LALT), act_none);  // Alt+Return is no confirm
  EXPECT_EQ(launcher.set.fullscreen, 0);
  EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

TEST_F(Input, MouseWheelWindowAndDrops) {
  // Clicks on a row: confirm in its left 62 %, decrease up to 81 %, increase beyond.
  struct Case {
    int x, action, side;
  };
  // The row is 800 wide, so 62 % ends at 496 and 81 % at 648. That puts 490 in the confirm part,
  // 500 and 640 in the decrease part and 656 in the increase part.
  static const Case clicks[] = {
      {64 + 10, act_confirm, 0},  {64 + 490, act_confirm, 0}, {64 + 500, act_left, -1},
      {64 + 640, act_left, -1},   {64 + 656, act_right, 1},   {64 + 790, act_right, 1},
  };
  for (const Case &c : clicks) {
    EXPECT_EQ(click(c.x, 500), c.action) << c.x;
    EXPECT_EQ(launcher.mouse_row, 7) << c.x;
    EXPECT_EQ(launcher.mouse_side, c.side) << c.x;
  }
  EXPECT_EQ(click(20, 500), act_none);  // outside every rectangle
  EXPECT_EQ(launcher.mouse_row, -1);
  EXPECT_EQ(click(20, 500, SDL_BUTTON_RIGHT), act_back);

  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 300;
  e.motion.y = 500;
  // Starts from controller style, so that the check below proves the mouse movement ended it.
  ui_set_using_pad_for_tests(true);
  EXPECT_EQ(push(e), act_none);
  EXPECT_EQ(launcher.mouse_row, 7);
  EXPECT_FALSE(ui_using_pad());
  EXPECT_EQ(poll_action(5), act_none);  // the next poll starts without a mouse row
  EXPECT_EQ(launcher.mouse_row, -1);

  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  EXPECT_EQ(push(e), act_up);
  // Only the sign of the wheel counts: two notches in one event still give a single step.
  e.wheel.y = -2;
  EXPECT_EQ(push(e), act_down);

  e = {};
  e.type = SDL_QUIT;
  EXPECT_EQ(push(e), act_quit);

  e = {};
  e.type = SDL_DROPFILE;
  // SDL hands over the path of a dropped file as memory from its own allocator, to be released
  // with SDL_free, so a string literal would not do here.
  e.drop.file = SDL_strdup("/packs/hd textures.zip");
  EXPECT_EQ(push(e), act_none);
  EXPECT_STREQ(launcher.dropped_file, "/packs/hd textures.zip");
}

TEST_F(Input, ControllerButtons) {
  attach_pad();
  struct Case {
    SDL_GameControllerButton b;
    int action;
  };
  static const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, act_confirm},           {SDL_CONTROLLER_BUTTON_B, act_back},
      {SDL_CONTROLLER_BUTTON_START, act_start},         {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, act_left},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, act_right}, {SDL_CONTROLLER_BUTTON_DPAD_UP, act_up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, act_down},      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, act_left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, act_right},    {SDL_CONTROLLER_BUTTON_X, act_none},
  };
  for (const Case &c : cases) {
    // Each round goes back to keyboard style, so every button has to switch to controller style by
    // itself, X included although it gives no action.
    key(SDLK_x);  // keyboard style first
    EXPECT_EQ(button(c.b), c.action) << (int)c.b;
    EXPECT_TRUE(ui_using_pad()) << (int)c.b;
    // A direction still held would repeat and spoil the next case.
    button(c.b, false);
    poll_action(5);
  }
}

TEST_F(Input, StickDirection) {
  attach_pad();
  struct Case {
    int x, y;
    int dir;
  };
  // An axis counts from 20001 on, in either sense; 20000 is still rest. When both are past that,
  // the larger deflection wins, 30000 against 25000, and a tie goes to the horizontal one.
  static const Case cases[] = {
      {0, 0, 0},          {20000, 0, 0},          {20001, 0, act_right},  {-20001, 0, act_left},
      {0, 20001, act_down}, {0, -32768, act_up},  {30000, 25000, act_right}, {25000, 30000, act_down},
      {-25000, -30000, act_up}, {30000, 30000, act_right},
  };
  for (const Case &c : cases) {
    axes(c.x, c.y);
    EXPECT_EQ(stick_dir(), c.dir) << c.x << "," << c.y;
  }
  axes(0, 0);
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_PumpEvents();
  EXPECT_EQ(stick_dir(), act_left);
  // The d-pad is still held to the left from above, so both sources are active at this point.
  axes(0, 25000);  // the stick beats the d-pad
  EXPECT_EQ(stick_dir(), act_down);
}

// Held down: once at once, again after 400 ms, then every 110 ms; letting
// go stops it at once.
TEST_F(Input, StickRepeat) {
  attach_pad();
  ui_set_clock_for_tests(fake_clock);
  fake_now = 1000;
  EXPECT_EQ(axes(0, 30000), act_down);
  EXPECT_EQ(poll_action(5), act_none);  // no event, not due yet
  struct Step {
    uint32_t at;
    int action;
  };
  // Pressed at 1000, the first repeat is due at 1400 and the next ones at 1510, 1620 and 1730. The
  // steps poll 1 ms before a due time, exactly on it, and at 1700 between two of them.
  static const Step steps[] = {{1399, act_none}, {1400, act_down}, {1509, act_none}, {1510, act_down},
                               {1620, act_down}, {1700, act_none}, {1730, act_down}};
  for (const Step &s : steps) {
    fake_now = s.at;
    EXPECT_EQ(poll_action(5), s.action) << s.at;
  }
  fake_now = 1750;
  EXPECT_EQ(axes(0, 0), act_none);  // let go
  // Had the release not cleared the repeat, the next one would have been due at 1840, and the poll
  // at 1850 would have caught it.
  for (uint32_t t : {1850u, 2500u}) {
    fake_now = t;
    EXPECT_EQ(poll_action(5), act_none) << t;
  }
  // Turning the stick to another direction starts that one afresh.
  fake_now = 3000;
  EXPECT_EQ(axes(0, 30000), act_down);
  fake_now = 3100;
  EXPECT_EQ(axes(-30000, 0), act_left);
  // The old direction would have repeated at 3400. Nothing at 3450 and left at 3500 show that the
  // 400 ms count from the turn at 3100.
  fake_now = 3450;
  EXPECT_EQ(poll_action(5), act_none);
  fake_now = 3500;
  EXPECT_EQ(poll_action(5), act_left);
}

TEST_F(Input, DpadRepeatsWhileHeld) {
  attach_pad();
  ui_set_clock_for_tests(fake_clock);
  fake_now = 5000;
  EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), act_down);
  fake_now = 5400;
  EXPECT_EQ(poll_action(5), act_down);
  fake_now = 5510;
  EXPECT_EQ(poll_action(5), act_down);
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  // Without the release another repeat would have been due at 5620.
  fake_now = 5700;
  EXPECT_EQ(poll_action(5), act_none);
  fake_now = 6000;
  EXPECT_EQ(poll_action(5), act_none);
}

TEST_F(Input, ScriptThenLiveInput) {
  // Each word takes up one poll. A word that is not known, or is too long like the up with digits,
  // yields act_none and the script goes on.
  setenv("ZORV_LAUNCHER_SCRIPT", "down,down,ok,wait,jump,back,up1234567890123456,quit", 1);
  // SetUp has already opened the kit without a script, so it is opened again now that the variable
  // is set.
  open();
  background();
  // Events that come while the script runs are dropped.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  // Escape would come out as act_back ahead of the scripted actions and put the sequence below out
  // of step.
  SDL_PushEvent(&e);
  const int want[] = {act_down, act_down, act_confirm, act_none, act_none, act_back, act_none, act_quit};
  for (int w : want) EXPECT_EQ(poll_action(1000), w);
  EXPECT_EQ(poll_action(5), act_none);  // live again: nothing pending
  EXPECT_EQ(key(SDLK_RETURN), act_confirm);
}

TEST_F(Input, MessageScreenReturnsWhatClosedIt) {
  setenv("ZORV_LAUNCHER_SCRIPT", "wait,left,down,back,ok", 1);
  setenv("ZORV_LAUNCHER_SHOT_DIR", tmp_.path().c_str(), 1);
  open();
  // wait, left and down leave the message standing and back closes it, so the final ok is still
  // there for the next poll.
  EXPECT_EQ(message_screen("Cannot start", "Phasel II is not in this build yet.", col_warning), act_back);
  EXPECT_EQ(poll_action(5), act_confirm);  // the rest of the script is left
  std::vector<lt::Picture> shots = lt::shots_in(tmp_.path());
  // One picture for each of the four words the message screen used up, counted from 0; the last
  // shows the screen as it was closed.
  ASSERT_EQ(shots.size(), 4u);
  // Counts pixels close to the warning colour in the strip where it is expected, so the check does
  // not depend on the exact shape of the letters.
  EXPECT_GT(shots[3].count(lt::rgb_of(col_warning), 72, 170, 400, 24), 50);
}

}  // namespace
