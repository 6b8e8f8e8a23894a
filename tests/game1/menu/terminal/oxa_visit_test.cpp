// The terminal entered from the main menu on the game threads: a place
// chosen in the Environmental Simulator ends the terminal and the menu at
// once with its scene left for the field; Cross at the top menu goes back
// to the menu's own top page; from the field's Triangle, the scene chosen is
// where the field jumps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game1/actors/actor.h"
#include "game1/engine/cd.h"
#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/flow/game_main.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/mail.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/script/natives/runtime.h"
#include "game1/script/vm.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/game1_disc.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "support/nml_rig.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_rig.h"

namespace {

int tops = 0;
s32 top_to_terminal() {
  ChangeTopLevel(tops++ ? MENU_END : MENU_TERMINAL);
  return 0;
}

class TerminalVisit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt_menu::menu_visit_reset();
    zglStudioChange(0);
    tops = 0;
    menu_page_for_tests(MENU_TOP, top_to_terminal);
    zt_cd::boot_cd(zt::game_disc_image(zt::game1_disc()));
    GameResourceInit(0x1000000, 0x1000000);
    zglFlagsSet1(150, 1);  // scenario 150: three places
  }
  void TearDown() override {
    menu_page_for_tests(MENU_TOP, nullptr);
    memset(actor, 0, sizeof actor);
    jthreadResetFunc = nullptr;
    args_jump[0] = args_jump[1] = 0;
    memset(&SaveData, 0, sizeof SaveData);
    GameLoopState.flags = 0;
    OxaSimulationNo = 0;
    zt::system_sounds_stop();
  }
  // MainMenu on the control thread; each render turn presses what `pads`
  // gives for the terminal's state.
  void visit(u16 (*pads)(), std::function<void()> body = [] { MainMenu(); }) {
    zt::rotate(body,
               [pads](int) {
                 zgl_cd_turn();
                 const u16 b = pads();
                 for (sPadButtons *w : {&PadData[0].word1, &PadData[0].word2}) w->held = w->pressed = w->repeat = b;
               },
               3000);
  }
  static bool takes_input() { return OxaWork.countdown == 0 && (OxaWork.step == 33 || OxaWork.step == 17); }
};

TEST_F(TerminalVisit, ASimulatorChoiceEndsTheTerminalAndTheMenuWithItsScene) {
  SaveData.terminalFlags = 0x0009;  // the Simulator in slot 0, where the cursor starts
  GameLoopState.flags |= GAME_FLAG_NEAR_EVENT;
  zt::StderrCapture err;
  visit([]() -> u16 {
    static int every = 0;
    if (!takes_input() || ++every % 4) return 0;
    if (OxaWork.type == OXA_TOP || (OxaWork.type == OXA_SIMULATOR && *(const s32 *)OxaWork.section >= 0))
      return ZGL_PAD_CIRCLE;
    return 0;
  });
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(OxaSimulationNo, 0x300EF) << log;
  EXPECT_EQ(tops, 1) << "the menu left without its top page again";
  EXPECT_EQ(MenuWork.type, MENU_END);
  const size_t chosen = log.find("terminal: simulator: 3 places");
  ASSERT_NE(chosen, std::string::npos) << log;
  EXPECT_NE(log.find("terminal: closed", chosen), std::string::npos) << log;
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MENU_OPEN, 0u);
}

TEST_F(TerminalVisit, CrossAtTheTopMenuGoesBackToTheMenu) {
  SaveData.terminalFlags = 0x0001;
  zt::StderrCapture err;
  visit([]() -> u16 { return OxaWork.type == OXA_TOP && takes_input() ? ZGL_PAD_CROSS : 0; });
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(tops, 2) << "back on the menu's top page, which then leaves";
  EXPECT_EQ(OxaSimulationNo, 0);
  EXPECT_NE(log.find("terminal: closed"), std::string::npos) << log;
  EXPECT_EQ(log.find("terminal: section 1"), std::string::npos) << log;
}

// The field's step with Triangle pressed opens the main menu; the place
// chosen leaves the scene and entrance to the script runtime's jump, and the
// return point is where the player stood.
TEST_F(TerminalVisit, ThePlaceChosenFromTheFieldsMenuIsWhereTheFieldJumps) {
  SaveData.terminalFlags = 0x0009;
  GameLoopState.flags |= GAME_FLAG_NEAR_EVENT;
  GameLoopState.mode = GAME_MODE_FIELD;
  GameLoopState.sceneId = 0x100003E8;
  actor[0].id = 1;
  actor[0].position = {3.0f, 0.0f, -2.0f, 1.0f};
  GameLoopState.player = &actor[0];
  pcAutosaveEvent = GameLoopState.sceneId;
  pcAutosaveWait = -1;
  s32 step = -1;
  zt::StderrCapture err;
  visit(
      []() -> u16 {
        static int every = 0;
        if (!takes_input() || ++every % 4) return 0;
        if (OxaWork.type == OXA_TOP || (OxaWork.type == OXA_SIMULATOR && *(const s32 *)OxaWork.section >= 0))
          return ZGL_PAD_CIRCLE;
        return 0;
      },
      [&step] {
        PadData[0].word1.pressed = ZGL_PAD_TRIANGLE;
        step = GameModeCfMain();
      });
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(step, 0) << "the step ends with the jump asked for";
  EXPECT_EQ(tops, 1) << log;
  EXPECT_EQ(OxaSimulationNo, 0x300EF);
  EXPECT_EQ(args_jump[0], 0xEF);
  EXPECT_EQ(args_jump[1], 3);
  EXPECT_EQ(jthreadResetFunc, scriptReset_jump);
  EXPECT_EQ(GameLoopState.returnScene, 0x100003E8);
  EXPECT_EQ(GameLoopState.returnPos[0], 3.0f);
  EXPECT_EQ(GameLoopState.returnPos[2], -2.0f);
}

// A script's mail call whose guide never finishes loading: the terminal
// waits 600 frames for it, says so and goes on (the empty box then closes
// it).
TEST_F(TerminalVisit, AGuideThatNeverLoadsIsWaitedFor600FramesOnly) {
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  zt::StderrCapture err;
  int waited = 0;
  zt::rotate([] { OxaMailMain(0); },
             [&waited](int) {
               zgl_cd_turn();
               // The guide's load never arrives.
               if (sMenuModel *g = (sMenuModel *)OxaModelGuide) {
                 g->slot = 0;
                 ++waited;
               }
             },
             3000);
  const std::string log = err.take();
  ASSERT_TRUE(zt::rotation().done) << log;
  EXPECT_EQ(zt::missing_in_order(log, {"terminal: section 1", "terminal: the guide was not loaded after 600 frames",
                                       "terminal: the mail box is empty", "terminal: closed"}),
            "")
      << log;
  EXPECT_GE(waited, 600);
}

}  // namespace
