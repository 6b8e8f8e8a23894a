// The skill board page run in the menu scene's own loop on scripted pads,
// its disc and drawing calls left out: a slot opened with class points and
// an entry taken with skill points through the choice box, refusals that
// change nothing, a completed slot's reward and class level, the class-3
// slot cursor, and the tutorial played from a fixture Tutorial.txd to its
// end (or cut by TRIANGLE or the soft reset) with the member's board
// byte-equal to before.
#include "game2/menu/skill_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/selection.h"
#include "menu_party_fixture.h"
#include "support/capture.h"

namespace {

constexpr const char *REFUSED = "menu: sound 0x1000003";
constexpr u16 SOFT_RESET = ZGL_PAD_L1 | ZGL_PAD_L2 | ZGL_PAD_R1 | ZGL_PAD_R2 | ZGL_PAD_SELECT;

// The frames' pads: the presses of frame n, and what runs before it.
std::map<u32, u16> presses;
std::map<u32, std::function<void()>> actions;
u32 frames, last_frame;

void frame_end() {
  ++frames;
  PadData[0] = PadPort{};
  // The help line shows whole at once, as if drawn for long enough.
  menuHelpRange.fade = menuHelpRange.revealed = menuHelpRange.units;
  if (frames >= last_frame) {
    PadData[0].pressedA = PadData[0].pressed = ZGL_PAD_TRIANGLE;
    return;
  }
  if (auto a = actions.find(frames); a != actions.end()) a->second();
  if (auto p = presses.find(frames); p != presses.end()) {
    const u16 b = p->second;
    PadData[0].pressed = PadData[0].pressedA = PadData[0].repeat = PadData[0].repeatA = b;
    PadData[0].buttons = PadData[0].buttonsA = b;
    if (b & ZGL_PAD_START) PadData[0].buttons |= SOFT_RESET;
  }
}
void none() {}
void field_frame() { PadData[0] = PadPort{}; }
const MenuSceneCalls CALLS = {field_frame, frame_end, none, none, none, none, none, none};

struct SkillBoard : MenuPartyFixture {
  std::string tutorial = zt::game2_tutorial_txd();
  void SetUp() override {
    MenuPartyFixture::SetUp();
    menu_scene_calls_for_tests(&CALLS);
    menuTutorialTxd = (const u8 *)tutorial.data();
    menuTutorialTxdBytes = (u32)tutorial.size();
    gameWork.flags = 0;
    memset(&SaveData, 0, sizeof SaveData);
    menuSceneReset();
    for (s32 i = 0; i < PARTY_SLOTS; ++i) memset(ptMemberRecords[i].equipment, 0, PARTY_EQUIPMENT_BYTES);
    sp() = cp() = 600;
    battleSlotTable[member()->id - 1].key = (s16)member()->id;  // its learned abilities have a slot
    frames = 0;
    last_frame = 200;
    presses.clear();
    actions.clear();
    PadData[0] = PadPort{};
  }
  void TearDown() override {
    menu_scene_calls_for_tests(nullptr);
    menuTutorialTxd = nullptr;
    menuTutorialTxdBytes = 0;
    gameWork.flags = 0;
    MenuPartyFixture::TearDown();
  }
  // The first member of the party (the one page 3 opens for).
  PartyMember *member() { return ptState.slots[0]; }
  u8 *board() { return member()->equipment; }
  s32 &sp() { return *selection_skill_points(member()); }
  s32 &cp() { return *selection_class_points(member()); }
  // Page 3 opened for the first member at frame 2; the presses from frame 4
  // on, one every other frame (the frames between leave the pads empty).
  std::string run(const std::vector<u16> &keys) {
    actions[2] = [] {
      menuPendingSelection = 0;
      menuSetCursor(&mainMenuBlock, 0);
      menuSceneSetState(MENU_SLOT_SKILLS);
      menuSlots[MENU_SLOT_SKILLS].timer = 0;
    };
    u32 f = 4;
    for (u16 k : keys) presses[f] = k, f += 2;
    if (last_frame < f + 2) last_frame = f + 2;
    zt::StderrCapture cap;
    menuSceneRunLoop();
    return cap.take();
  }
  u8 state() { return menuSlots[MENU_SLOT_SKILLS].pageState; }
};

constexpr u16 CIRCLE = ZGL_PAD_CIRCLE, CROSS = ZGL_PAD_CROSS, LEFT = ZGL_PAD_LEFT, RIGHT = ZGL_PAD_RIGHT,
              DOWN = ZGL_PAD_DOWN;
// The choice box's first answer: over to it, then CIRCLE; 0: the empty frame
// in which the page acts on the answer.
const std::vector<u16> YES = {LEFT, CIRCLE, 0};

std::vector<u16> keys(std::initializer_list<std::vector<u16>> parts) {
  std::vector<u16> all;
  for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(SkillBoard, OpeningASlotAndTakingAnEntry) {
  // Tabs, class, slot 0 of class 0; open it (300); its entry 0 (ether 0, 200).
  const std::string log = run(keys({{0, CIRCLE, RIGHT, CIRCLE}, YES, {RIGHT, CIRCLE}, YES}));
  EXPECT_EQ(cp(), 300);
  EXPECT_EQ(sp(), 400);
  EXPECT_EQ(board()[0], 0x1) << "slot 0 of class 0 open";
  EXPECT_EQ(board()[4], 0x1) << "its entry 0 taken";
  EXPECT_EQ(board()[BOARD_TAKEN_COUNT_BYTE], 1);
  EXPECT_NE(log.find("menu: skill board: skill points 400, class points 300"), std::string::npos) << log;
  EXPECT_EQ(zt::occurrences(log, REFUSED), 0u) << log;
}

TEST_F(SkillBoard, RefusedActionsChangeNothing) {
  struct Case {
    const char *name;
    std::function<void(SkillBoard &)> setup;
    std::vector<u16> keys;
  };
  const Case cases[] = {
      {"a slot of a class above the level", nullptr, {0, CIRCLE, DOWN, RIGHT, CIRCLE}},
      {"a slot too dear", [](SkillBoard &t) { t.cp() = 299; }, {0, CIRCLE, RIGHT, CIRCLE}},
      {"a slot open already", [](SkillBoard &t) { t.board()[0] = 1; }, {0, CIRCLE, RIGHT, CIRCLE}},
      {"an entry of a shut slot", nullptr, {0, CIRCLE, RIGHT, RIGHT, CIRCLE}},
      {"an entry too dear", [](SkillBoard &t) { t.board()[0] = 1, t.sp() = 199; }, {0, CIRCLE, RIGHT, RIGHT, CIRCLE}},
      {"an entry taken already", [](SkillBoard &t) { t.board()[0] = 1, t.board()[4] = 1; },
       {0, CIRCLE, RIGHT, RIGHT, CIRCLE}},
      // Slot 7 of class 0: its entry 0 has category bit 1; the menu's mask is 1.
      {"an entry outside the category mask", [](SkillBoard &t) { t.board()[0] = 0x80; },
       {0, CIRCLE, RIGHT, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT, CIRCLE}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.setup) c.setup(*this);
    const std::vector<u8> before(board(), board() + PARTY_EQUIPMENT_BYTES);
    const s32 s = sp(), k = cp();
    const std::string log = run(c.keys);
    EXPECT_EQ(zt::occurrences(log, REFUSED), 1u) << log;
    EXPECT_EQ(menuChoiceOpenFlag, 0) << "no choice box";
    EXPECT_EQ(std::vector<u8>(board(), board() + PARTY_EQUIPMENT_BYTES), before);
    EXPECT_EQ(sp(), s);
    EXPECT_EQ(cp(), k);
    TearDown();
  }
}

TEST_F(SkillBoard, ACompletedSlotRewardsAndRaisesTheLevel) {
  // Entries 0-2 of slot 0 taken; entry 3 (ether 7, 100) completes it.
  board()[0] = 0x1;
  board()[4] = 0x7;
  cp() = 99800;
  const std::string log = run(keys({{0, CIRCLE, RIGHT, RIGHT, DOWN, DOWN, DOWN, CIRCLE}, YES}));
  EXPECT_EQ(board()[4], 0xF);
  EXPECT_EQ(board()[BOARD_CLASS_LEVEL_BYTE], 1);
  EXPECT_EQ(cp(), 99999) << "450 granted, capped";
  EXPECT_EQ(sp(), 500);
  EXPECT_EQ(dataEtherLearnGet((s32)member()->id, 7), 1);
  EXPECT_EQ(countdownActive, 0) << "TRIANGLE closed the menu";
}

TEST_F(SkillBoard, TheClassThreeSlotCursorHasFourPlaces) {
  run({0, CIRCLE, DOWN, DOWN, DOWN, RIGHT});
  EXPECT_EQ(skillBoardCursorTable[0].position, 3);
  EXPECT_EQ(skillBoardCursorTable[1].count, 4u);
  SetUp();
  run({0, CIRCLE, DOWN, DOWN, DOWN, RIGHT, LEFT, ZGL_PAD_UP, ZGL_PAD_UP, ZGL_PAD_UP, RIGHT});
  EXPECT_EQ(skillBoardCursorTable[0].position, 0);
  EXPECT_EQ(skillBoardCursorTable[1].count, 8u);
}

// The member's board as the tutorial found it: a pattern in every byte.
void board_pattern(u8 *b) {
  for (s32 i = 0; i < PARTY_EQUIPMENT_BYTES; ++i) b[i] = (u8)(i * 37 + 11);
  b[BOARD_CLASS_LEVEL_BYTE] = 1;
}

TEST_F(SkillBoard, TheTutorialPlaysToItsEndAndPutsTheBoardBack) {
  board_pattern(board());
  sp() = 4321, cp() = 1234;
  const std::vector<u8> before(board(), board() + PARTY_EQUIPMENT_BYTES);
  std::vector<u8> sample;
  s32 sample_cp = 0, sample_sp = 0;
  // Watch the sample board when the first page's take has run.
  for (u32 f = 6; f < 160; ++f)
    actions[f] = [&, f] {
      if (menuTutorialActive && menuTutorialIndex == 12 && sample.empty()) {
        sample.assign(board(), board() + BOARD_STATE_BYTES);
        sample_cp = cp(), sample_sp = sp();
      }
      // CIRCLE whenever the tutorial waits for it.
      if (menuTutorialActive && (menuTutorialHintFlags & (TUTORIAL_HINT_WAIT | TUTORIAL_HINT_WAIT_CIRCLE)))
        presses[f] = CIRCLE;
    };
  last_frame = 170;
  const std::string log = run({0, RIGHT, CIRCLE});
  EXPECT_FALSE(menuTutorialActive);
  EXPECT_NE(log.find("menu: tutorial started"), std::string::npos) << log;
  EXPECT_NE(log.find("menu: tutorial ended"), std::string::npos) << log;
  EXPECT_NE(log.find("menu: tutorial line 22 \"%a\": bad arguments, skipped"), std::string::npos) << log;
  EXPECT_EQ(log.find("%q"), std::string::npos) << "the jump passed over it";
  ASSERT_FALSE(sample.empty()) << "the first page's sample ran";
  EXPECT_EQ(sample[0], 0x4) << "slot 2 opened on the sample board";
  EXPECT_EQ(sample[4 + 2], 0x1) << "its entry 0 taken";
  EXPECT_EQ(sample_cp, 1000 - 300);
  EXPECT_EQ(sample_sp, 1000 - 150);
  EXPECT_EQ(std::vector<u8>(board(), board() + PARTY_EQUIPMENT_BYTES), before);
  EXPECT_EQ(sp(), 4321);
  EXPECT_EQ(cp(), 1234);
  EXPECT_EQ(state(), 1) << "back to the tab row";
  EXPECT_EQ(menuTabCursor.position, 1);
}

TEST_F(SkillBoard, TriangleOrTheSoftResetInsideTheTutorialPutTheBoardBack) {
  struct Case {
    const char *name;
    u16 key;
  };
  for (const Case &c : {Case{"triangle", ZGL_PAD_TRIANGLE}, Case{"the soft reset", ZGL_PAD_START}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    board_pattern(board());
    sp() = 77, cp() = 88;
    const std::vector<u8> before(board(), board() + PARTY_EQUIPMENT_BYTES);
    bool cleared = false;
    // Inside the tutorial (its sample board cleared), then the key.
    actions[12] = [&] { cleared = menuTutorialActive && board()[0] == 0 && sp() == TUTORIAL_POINTS; };
    presses[14] = c.key;
    last_frame = 20;
    const std::string log = run({0, RIGHT, CIRCLE});
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(menuTutorialActive);
    EXPECT_EQ(std::vector<u8>(board(), board() + PARTY_EQUIPMENT_BYTES), before);
    EXPECT_EQ(sp(), 77);
    EXPECT_EQ(cp(), 88);
    TearDown();
  }
}

TEST_F(SkillBoard, CrossRewindsToThePageStart) {
  // A tutorial of two pages: cross on the first prompt of page 2 goes back
  // to page 1; on its later prompt, to the start of page 2; on page 1's
  // first prompt the tutorial ends.
  tutorial = zt::txd_table({"*", "One.", "%k", "*", "Two.", "%k", "Three.", "%k", "%e"});
  menuTutorialTxd = (const u8 *)tutorial.data();
  menuTutorialTxdBytes = (u32)tutorial.size();
  struct Case {
    const char *name;
    std::vector<u32> circles;  // frames of CIRCLE before the CROSS
    s32 index;                 // the line index after the cross
    bool active;
  };
  const Case cases[] = {
      {"page 1's first prompt ends it", {}, 0, false},
      {"page 2's first prompt back to page 1", {14}, 0, true},
      {"page 2's later prompt back to its start", {14, 20}, 3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    menuTutorialTxd = (const u8 *)tutorial.data();
    menuTutorialTxdBytes = (u32)tutorial.size();
    s32 index = -1;
    bool active = false;
    for (u32 f : c.circles) presses[f] = CIRCLE;
    presses[30] = CROSS;
    actions[31] = [&] { index = menuTutorialIndex, active = menuTutorialActive != 0; };
    last_frame = 32;
    run({0, RIGHT, CIRCLE});
    EXPECT_EQ(active, c.active);
    if (c.active) EXPECT_EQ(index, c.index);
    TearDown();
  }
}

}  // namespace
