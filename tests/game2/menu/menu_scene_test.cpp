// The menu scene's loop run frame by frame on scripted pads, its disc and
// drawing calls left out: the card row's commands, TRIANGLE closing at
// once (also over a timed message or a choice box), the cursor memories,
// the copilot layout's close block, the map command without destinations
// and the pages that lead back to the card row.
#include "game2/menu/menu_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"
#include "support/txd_table.h"

namespace {

// The pads of each frame: a function of the frame number; frame 400 ends
// the run with TRIANGLE in case the script never does.
std::function<void(u32)> script;
u32 frames;
void none() {}
void frame_end() {
  ++frames;
  PadData[0] = PadPort{};
  if (frames >= 400) {
    PadData[0].pressedA = PadData[0].pressed = ZGL_PAD_TRIANGLE;
    return;
  }
  if (script) script(frames);
}
// The field's frame before the menu reads the pads anew: the TRIANGLE that
// opened the menu is gone.
void field_frame() { PadData[0] = PadPort{}; }
const MenuSceneCalls CALLS = {field_frame, frame_end, none, none, none, none, none, none};

void press(u16 b) {
  PadData[0].pressed |= b;
  PadData[0].pressedA |= b;
  PadData[0].repeat |= b;
}

struct MenuScene : testing::Test {
  std::string txd = zt::game2_main_menu_txd();
  PartyState saved = ptState;
  void SetUp() override {
    menu_scene_calls_for_tests(&CALLS);
    menuMainTxd = (const u8 *)txd.data();
    menuMainTxdBytes = (u32)txd.size();
    gameWork.flags = 0;
    memset(&SaveData, 0, sizeof SaveData);
    menuLoadPending = 0;  // the table above stays
    menuSceneReset();
    frames = 0;
    script = nullptr;
    PadData[0] = PadPort{};
  }
  void TearDown() override {
    menu_scene_calls_for_tests(nullptr);
    menuMainTxd = nullptr;
    menuMainTxdBytes = 0;
    ptState = saved;
    gameWork.flags = 0;
  }
  // The loop run with the script; its log.
  std::string run(std::function<void(u32)> s) {
    script = std::move(s);
    zt::StderrCapture cap;
    menuSceneRunLoop();
    return cap.take();
  }
};

TEST_F(MenuScene, OnlyTheConfigurationCommandGivesOneCard) {
  const std::string log = run([](u32 f) {
    if (f == 3) press(ZGL_PAD_TRIANGLE);
  });
  EXPECT_EQ(menuCardAvailabilityBits, 0x18u);
  EXPECT_EQ(menu_command_count(), 1);
  EXPECT_EQ(mainCommandKindTable[0], MENU_COMMAND_CONFIG);
  EXPECT_EQ(mainCommandKindTable[1], MENU_COMMAND_NONE);
  EXPECT_EQ(zt::missing_in_order(log, {"menu: sound 0x2000001", "menu: opened", "menu: sound 0x1000008",
                                       "menu: closed"}),
            "")
      << log;
  EXPECT_EQ(frames, 3u) << "TRIANGLE closes in its own frame";
  EXPECT_EQ(gameWork.flags & GAME_FLAG_MENU_OPEN, 0u);
}

// TRIANGLE closes at once whatever holds the input; a choice box shown is
// dropped.
TEST_F(MenuScene, TriangleClosesAtOnceOverATimedMessageOrAChoiceBox) {
  struct Case {
    const char *what;
    s32 countdown, choice;
  };
  const Case cases[] = {{"nothing", 0, 0}, {"a timed message", 1, 0}, {"a choice box", 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    frames = 0;
    const std::string log = run([&c](u32 f) {
      if (f == 2) {
        countdownActive = c.countdown;
        menuChoiceOpenFlag = c.choice;
        if (c.choice) menuChoiceAction = 1;
      }
      if (f == 4) press(ZGL_PAD_TRIANGLE);
    });
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(menuChoiceOpenFlag, 0);
    EXPECT_EQ(menuChoiceAction, 0) << "the choice is dropped";
    EXPECT_NE(log.find("menu: sound 0x1000008"), std::string::npos) << log;
  }
}

// The map command: with no destination it refuses; states 0 and 7 (and any
// other) lead back to the card row.
TEST_F(MenuScene, WithoutProgressTheMapCommandRefuses) {
  // The unit near the player is no key object: the map command is given by
  // being in a vehicle outside the vehicle scenes.
  ptProgressRecord.returnScene = 0;
  gameWork.currentSceneId = 100;
  const std::string log = run([](u32 f) {
    if (f == 3) press(ZGL_PAD_DOWN);
    if (f == 5) press(ZGL_PAD_CIRCLE);
    if (f == 7) press(ZGL_PAD_TRIANGLE);
  });
  EXPECT_EQ(menuDestinationCount, 0);
  EXPECT_EQ(mainCommandKindTable[0], MENU_COMMAND_MAP);
  EXPECT_EQ(menu_command_count(), 2);
  EXPECT_EQ(zt::missing_in_order(log, {"menu: sound 0x1000001", "menu: sound 0x1000003", "menu: closed"}), "")
      << log;
}

TEST_F(MenuScene, StatesZeroAndSevenReturnToTheCardRow) {
  for (s32 page : {0, 7, 11, -1}) {
    SCOPED_TRACE(page);
    menuPendingSelection = 0;
    menuSceneSetState(6);
    ASSERT_EQ(menuCurrentSlot, MENU_SLOT_FORMATION);
    menuSceneSetState(page);
    EXPECT_EQ(menuCurrentSlot, MENU_SLOT_CARDS);
    EXPECT_TRUE(menuSlots[MENU_SLOT_CARDS].flags & MENU_SLOT_FOCUSED);
    EXPECT_FALSE(menuSlots[MENU_SLOT_FORMATION].flags & MENU_SLOT_FOCUSED);
    EXPECT_EQ(menuCurrentLink, nullptr);
    EXPECT_EQ(menuPendingSelection, -1);
  }
}

// With the quick option slides end in one frame, and R2 keeps the member
// chosen for the page; without it the next page asks for a member again.
TEST_F(MenuScene, TheQuickOptionEndsSlidesAtOnceAndKeepsTheMember) {
  for (u8 quick : {0, 1}) {
    SCOPED_TRACE(quick);
    ((u8 *)&SaveData)[71] = quick;
    frames = 0;
    s32 member = -2, slot = -2;
    u16 timer = 0;
    run([&](u32 f) {
      if (f == 8) press(ZGL_PAD_RIGHT);  // card 1: ethers
      if (f == 9) press(ZGL_PAD_CIRCLE);
      if (f == 10) press(ZGL_PAD_DOWN);  // the second member
      if (f == 12) press(ZGL_PAD_CIRCLE);
      if (f == 14) timer = menuSlots[MENU_SLOT_ETHERS].timer;
      if (f == 20) press(ZGL_PAD_R2);
      if (f == 23) {
        member = menuPendingSelection;
        slot = menuCurrentSlot;
      }
      if (f == 24) press(ZGL_PAD_TRIANGLE);
    });
    EXPECT_EQ(timer, quick ? 0 : 128 - 12 * 1) << "one frame of the page's slide";
    if (quick) {
      EXPECT_EQ(member, 1);
      EXPECT_EQ(slot, MENU_SLOT_SKILLS);
    } else {
      EXPECT_EQ(member, -1);
      EXPECT_EQ(slot, MENU_SLOT_MEMBERS) << "the member list first";
    }
  }
}

// With cursor memory the card row's state and the card survive a visit;
// without it they start again. A saved state no card row has is not taken.
TEST_F(MenuScene, CursorMemoryResumesTheRootStateAndPlaces) {
  struct Case {
    u8 memory;
    s32 saved;
    u8 state;
  };
  const Case cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 9, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.memory) << " " << c.saved);
    ((u8 *)&SaveData)[70] = c.memory;
    menuSceneReset();
    cursorBufferSetOffset(&mainCommandCursors[0], 4);
    menuSavedSlotState = c.saved;
    frames = 0;
    u8 state = 255;
    s32 card = -1;
    run([&](u32 f) {
      if (f == 1) {
        state = menuSlots[MENU_SLOT_CARDS].pageState;
        card = mainCommandCursors[0].position;
      }
      if (f == 2) press(ZGL_PAD_TRIANGLE);
    });
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(card, c.memory ? 4 : 0);
  }
}

// In the copilot layout with a vehicle lacking its copilot, TRIANGLE on the
// formation page shows the warning and the menu stays; seated, it closes.
TEST_F(MenuScene, TheCopilotLayoutBlocksClosingFromTheFormationPage) {
  ptEnterSplit();
  // No copilot seated and no reserve to seat.
  for (s32 p = PARTY_FIRST_COPILOT; p < PARTY_SLOTS; ++p) ptState.pilots[p] = nullptr;
  bool warned = false, open = false;
  const std::string log = run([&](u32 f) {
    if (f == 3) menuSceneSetState(6);
    if (f == 5) press(ZGL_PAD_TRIANGLE);
    if (f == 7) {
      warned = countdownActive != 0;
      open = true;
      for (s32 k = 0; k < PARTY_MECHS; ++k) ptState.pilots[PARTY_FIRST_COPILOT + k] = ptState.slots[k];
      countdownActive = 0;
    }
    if (f == 9) press(ZGL_PAD_TRIANGLE);
  });
  EXPECT_TRUE(warned);
  EXPECT_TRUE(open);
  EXPECT_EQ(frames, 9u);
  EXPECT_NE(log.find("menu: sound 0x1000003"), std::string::npos) << log;
}

// The soft reset leaves at once, without the closing sound.
TEST_F(MenuScene, TheSoftResetLeavesWithoutTheClose) {
  const std::string log = run([](u32 f) {
    if (f == 3) {
      PadData[0].buttons = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT | ZGL_PAD_START;
      PadData[0].pressed = ZGL_PAD_START;
    }
  });
  EXPECT_EQ(frames, 3u);
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_TO_TITLE);
  EXPECT_EQ(log.find("menu: sound 0x1000008"), std::string::npos) << log;
  EXPECT_NE(log.find("menu: closed (to the title)"), std::string::npos) << log;
}

// A party with no members keeps the menu shut.
TEST_F(MenuScene, TheMenuStaysShutWhenThePartyForbidsIt) {
  ptResetSlots();
  const std::string log = run(nullptr);
  EXPECT_EQ(log.find("menu: opened"), std::string::npos) << log;
  EXPECT_EQ(frames, 0u);
}

}  // namespace
