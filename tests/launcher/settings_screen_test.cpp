// What the settings screen's actions do (in process, without a window).
#include "launcher/settings_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/launcher_fixture.h"
#include "launcher/settings.h"
#include "launcher/setup.h"
#include "launcher/state.h"
#include "launcher/ui.h"
#include "support/temp_dir.h"

namespace {

using lt::LauncherTest;

class Screen : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    launcher.set.game[0].scale = 2;
    launcher.set.game[1].scale = 2;
    set_mods_dir();
  }
  // A usable image for the current game's slots, so launching is possible.
  void discs_ok() {
    for (auto &e : launcher.disc_err) e[0] = 0;
  }
  int act(int action, int mouse_row = -1) {
    launcher.mouse_row = mouse_row;
    return settings_apply(action);
  }
};

TEST_F(Screen, UpAndDownWalkTheRows) {
  struct Case {
    int game, renderer, from, action, to;
  };
  static const Case cases[] = {
      {0, 1, 0, act_up, 9},   {0, 1, 0, act_down, 1},  {0, 1, 3, act_down, 4},  {0, 1, 5, act_up, 4},
      {0, 0, 3, act_down, 5}, {0, 0, 5, act_up, 3},    {0, 1, 6, act_down, 7},  {0, 1, 7, act_down, 9},
      {1, 1, 7, act_down, 8}, {1, 1, 8, act_down, 9},  {0, 1, 9, act_up, 7},    {1, 1, 9, act_up, 8},
      {0, 1, 10, act_up, 7},  {0, 1, 9, act_down, 0},  {0, 1, 10, act_down, 0}, {0, 1, 9, act_left, 10},
      {0, 1, 9, act_right, 10}, {0, 1, 10, act_left, 9},
  };
  for (const Case &c : cases) {
    launcher.set.current = c.game;
    launcher.set.game[c.game].renderer = c.renderer;
    launcher.selected = c.from;
    EXPECT_EQ(act(c.action), screen_stay);
    EXPECT_EQ(launcher.selected, c.to) << "game " << c.game << " renderer " << c.renderer << " from " << c.from
                                       << " action " << c.action;
  }
}

// The footer says "Esc Quit": one press quits, whichever row is selected.
TEST_F(Screen, EscapeQuitsAtOnceFromAnyRow) {
  for (int row : {0, 3, 7, 9, 10}) {
    launcher.selected = row;
    EXPECT_EQ(act(act_back), screen_quit) << row;
  }
}

TEST_F(Screen, QuitAndBackAgain) {
  launcher.selected = 10;
  EXPECT_EQ(act(act_back), screen_quit);
  launcher.selected = 10;
  EXPECT_EQ(act(act_confirm), screen_quit);
  launcher.selected = 3;
  EXPECT_EQ(act(act_quit), screen_quit);
}

TEST_F(Screen, LaunchOnlyWhenPossible) {
  snprintf(launcher.disc_err[0], 200, "Not chosen yet.");
  for (int row : {0, 3, 9}) {
    launcher.selected = row;
    EXPECT_EQ(act(act_start), screen_stay) << row;
  }
  launcher.selected = 9;
  EXPECT_EQ(act(act_confirm), screen_stay);
  discs_ok();
  lp_mkdirs(launcher.bin_dir);
  zt::write_file(std::string(launcher.bin_dir) + "/zorvanel1", "a program");
  EXPECT_EQ(act(act_confirm), screen_launch);
  launcher.selected = 4;
  EXPECT_EQ(act(act_start), screen_launch);
  snprintf(launcher.disc_err[1], 200, "Not chosen yet.");  // disc 2 never blocks
  EXPECT_EQ(act(act_start), screen_launch);
  launcher.setup_state = 1;  // the first game converting
  EXPECT_FALSE(launch_possible());
  EXPECT_EQ(act(act_start), screen_stay);
  launcher.set.current = 1;  // only the first game waits for its setup
  EXPECT_TRUE(launch_possible());
}

TEST_F(Screen, OptionValues) {
  GameSettings &g = launcher.set.game[0];
  launcher.selected = 1;
  act(act_right);
  EXPECT_EQ(g.renderer, 0);
  act(act_confirm);
  EXPECT_EQ(g.renderer, 1);
  launcher.selected = 2;
  launcher.set.fullscreen = 1;
  act(act_left);
  EXPECT_EQ(launcher.set.fullscreen, 0);
  launcher.selected = 3;
  act(act_confirm);
  EXPECT_EQ(g.widescreen, 0);
  launcher.selected = 4;
  struct Step {
    int action, scale;
  };
  static const Step steps[] = {{act_left, 1}, {act_left, 1}, {act_right, 2}, {act_right, 3}, {act_right, 4},
                               {act_right, 5}, {act_right, 6}, {act_right, 6}, {act_confirm, 1}, {act_confirm, 2}};
  for (const Step &s : steps) {
    act(s.action);
    EXPECT_EQ(g.scale, s.scale);
  }
  g.renderer = 0;  // the row is off with the software renderer
  act(act_right);
  EXPECT_EQ(g.scale, 2);
  launcher.selected = 5;
  std::string file = std::string(launcher.data_dir) + "/controller.txt";
  act(act_right);
  EXPECT_EQ(zt::read_file(file), "xbox\n");
  act(act_confirm);
  EXPECT_EQ(zt::read_file(file), "switch\n");
  act(act_right);
  EXPECT_EQ(zt::read_file(file), "ps\n");
  act(act_left);
  EXPECT_EQ(zt::read_file(file), "switch\n");
  EXPECT_EQ(launcher.selected, 5);
}

TEST_F(Screen, GameCardsSwitchPlayableGames) {
  launcher.selected = 0;
  act(act_right);
  EXPECT_EQ(launcher.set.current, 1);
  EXPECT_STREQ(launcher.disc_err[0], "Not chosen yet.");  // the discs of the game now current
  act(act_right);  // the third game is not playable: round to the first
  EXPECT_EQ(launcher.set.current, 0);
  act(act_left);
  EXPECT_EQ(launcher.set.current, 1);
  act(act_confirm);
  EXPECT_EQ(launcher.set.current, 0);
  EXPECT_STREQ(launcher.mods_dir, (tmp_ / "data/mods/ph1").c_str());
}

TEST_F(Screen, MouseActsOnTheRowUnderIt) {
  GameSettings &g = launcher.set.game[0];
  launcher.selected = 7;
  act(act_none, 3);  // pointing selects
  EXPECT_EQ(launcher.selected, 3);
  act(act_right, 1);  // a click in a row's increase zone
  EXPECT_EQ(launcher.selected, 1);
  EXPECT_EQ(g.renderer, 0);
  act(act_none, 4);  // the dim row does not take the pointer
  EXPECT_EQ(launcher.selected, 1);
  act(act_confirm, 101);  // a card
  EXPECT_EQ(launcher.set.current, 1);
  EXPECT_EQ(launcher.selected, 0);
  act(act_none, 102);  // pointing at a card changes nothing
  EXPECT_EQ(launcher.set.current, 1);
  act(act_left, 102);  // the unplayable card
  EXPECT_EQ(launcher.set.current, 1);
  launcher.selected = 3;
  act(act_left, 10);  // a side click on a button only selects it
  EXPECT_EQ(launcher.selected, 10);
  EXPECT_EQ(act(act_confirm, 10), screen_quit);
}

TEST_F(Screen, FirstSelectedRow) {
  snprintf(launcher.disc_err[0], 200, "Not chosen yet.");
  EXPECT_EQ(first_row(), 7);
  discs_ok();
  EXPECT_EQ(first_row(), 9);
  launcher.setup_state = 1;
  EXPECT_EQ(first_row(), 7);
}

}  // namespace
