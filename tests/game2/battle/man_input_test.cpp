// Manual input's steps over a pad double: combos, the command panel opened
// and closed, the ether list with its pair-ether button, the level attack's
// target check and the item taken from the box on its target's confirm.
#include "game2/battle/man_input.h"

#include <gtest/gtest.h>

#include "battle_input_fixture.h"
#include "common/engine/pad_core.h"
#include "game2/battle/batdat.h"
#include "game2/battle/choice_menu.h"
#include "support/capture.h"

namespace {

using ManInput = zt::BattleInput;
constexpr s32 ETHER = 7, ITEM = 5, LEVEL = 2;

// One frame of input: the buttons are held for a single manInput call and then let go, so that the
// same button can be pressed anew in the next step. Returns the key command of this step, 0 if it
// gave none.
s32 step(BattleUnit *unit, u16 buttons) {
  zt::BattleInput::press(buttons);
  manInput(unit);
  zt::BattleInput::press(0);
  return tgtSelectState.keyCommand;
}

TEST_F(ManInput, CombosAtTheTopLevelGiveTheirKeysThenTheInputEnds) {
  zt::StderrCapture quiet;
  // With a single action level the combo has a definite end, so the last press gives the finishing
  // 20 and not another 8.
  e[ME].actionLevel = 1;
  EXPECT_EQ(step(&u[ME], ZGL_PAD_SQUARE), 1);
  EXPECT_EQ(tgtSelectState.manualState, 1);
  EXPECT_EQ(step(&u[ME], ZGL_PAD_TRIANGLE), 4);
  // The key command belongs to one step and falls back to 0 without a press, while the last one
  // given is kept in a separate field.
  EXPECT_EQ(step(&u[ME], 0), 0);
  EXPECT_EQ(tgtSelectState.lastKeyCommand, 4) << "the last key command is kept";
  EXPECT_EQ(step(&u[ME], ZGL_PAD_CIRCLE), 8);
  EXPECT_EQ(step(&u[ME], ZGL_PAD_CIRCLE), 20) << "no level left";
  EXPECT_EQ(tgtSelectState.manualState, 0);
  EXPECT_EQ(keyBuffIdx, 0);
}

TEST_F(ManInput, MenuAtTheTopLevelOpensThePanelInTheSameStepAndMenuClosesIt) {
  zt::StderrCapture quiet;
  EXPECT_EQ(step(&u[ME], 0x40), 0);
  EXPECT_EQ(tgtSelectState.manualState, 3) << "opened and already the panel";
  EXPECT_EQ(tgtSelectState.inputMode, 2);
  EXPECT_EQ(step(&u[ME], 0), 0);
  EXPECT_EQ(tgtSelectState.manualState, 3);
  EXPECT_EQ(step(&u[ME], 0x40), 0);
  EXPECT_EQ(tgtSelectState.manualState, 0);
  EXPECT_EQ(tgtSelectState.inputMode, 1);
  // Code 11 from the panel: its key, then the finish step's 20.
  step(&u[ME], 0x40);
  // The choice takes three steps: the press itself gives 0, the next step gives the panel's key,
  // and the one after that finishes the input.
  EXPECT_EQ(step(&u[ME], ZGL_PAD_CIRCLE), 0);
  EXPECT_EQ(step(&u[ME], 0), 11);
  EXPECT_EQ(step(&u[ME], 0), 20);
  EXPECT_EQ(tgtSelectState.manualState, 0);
}

TEST_F(ManInput, APairEtherPressWithoutPairsIsRefusedAndTheListStays) {
  zt::StderrCapture quiet;
  learn(ETHER);
  // The record needs a technique so that confirming has something to aim; the check on
  // chosenTechnique follows the same link from the ether to its technique.
  const_cast<EtherRecord *>(etherRecordGet(ETHER))->technique = 31;
  ASSERT_EQ(choiceMenuOpenTecs(&u[ME]), 1);
  // Enters the list state directly, without going through the panel. The menu has to be open
  // already, since the state works on it.
  tgtSelectState.manualState = 6;
  step(&u[ME], 0x10);
  EXPECT_EQ(tgtSelectState.manualState, 6) << "no paired records: refused";
  EXPECT_EQ(tgtSelectState.keyCommand, 0);
  EXPECT_EQ(tgtSelectState.pickedEntry, ETHER);
  // Confirm aims the ether; confirm again gives key 12, then the finish.
  step(&u[ME], 0x20);
  EXPECT_EQ(tgtSelectState.manualState, 7);
  EXPECT_EQ(tgtSelectState.chosenTechnique, tecRecordGet(etherRecordGet(ETHER)->technique));
  EXPECT_EQ(step(&u[ME], 0x20), 12);
  EXPECT_EQ(step(&u[ME], 0), 20);
}

TEST_F(ManInput, ALevelAttackThatDoesNotApplyToTheTargetIsRefused) {
  zt::StderrCapture quiet;
  tgtSelectState.manualState = 12;
  tgtSelectState.pickedEntry = LEVEL;
  const_cast<AttackLevelRecord *>(attackLevelRecordGet(LEVEL))->technique = 32;
  // The case starts at the aiming state, past the list that leads to it, so the chosen technique
  // must be filled in by hand.
  tgtSelectState.chosenTechnique = tecRecordGet(attackLevelRecordGet(LEVEL)->technique);
  // Both enemies are ruled out, so the aim has no other valid target to fall back on.
  e[FOE].record.flags |= 0x4000;  // untargetable
  e[FOE + 1].record.flags |= 0x4000;
  EXPECT_EQ(step(&u[ME], 0x20), 0);
  EXPECT_EQ(tgtSelectState.manualState, 12);
  // The same press is now accepted, which shows that the target was the reason for the refusal and
  // not the state set up above.
  e[FOE].record.flags = e[FOE + 1].record.flags = 0;
  EXPECT_EQ(step(&u[ME], 0x20), 17);
  EXPECT_EQ(tgtSelectState.manualState, 4);
}

TEST_F(ManInput, AnItemLeavesTheBoxWhenItsTargetIsConfirmed) {
  zt::StderrCapture quiet;
  while (dataBoxChkCategory1(ITEM) < 2) dataBoxIncCategory1(ITEM);
  // State 10 aims an item. Set up directly, with two of the item in the box so that one can go and
  // one stays.
  tgtSelectState.manualState = 10;
  tgtSelectState.pickedEntry = ITEM;
  EXPECT_EQ(step(&u[ME], 0), 0);
  EXPECT_EQ(dataBoxChkCategory1(ITEM), 2) << "not while aiming";
  EXPECT_EQ(step(&u[ME], 0x20), 13);
  EXPECT_EQ(dataBoxChkCategory1(ITEM), 1);
  // Back from an aim reopens the list.
  tgtSelectState.manualState = 10;
  // Going back costs nothing: the item is taken at the confirm, so there is none to put back.
  step(&u[ME], 0x40);
  EXPECT_EQ(tgtSelectState.manualState, 9);
  EXPECT_EQ(dataBoxChkCategory1(ITEM), 1);
}

}  // namespace
