// The battle's lists with their greyed entries, the status line's cycle
// and the chosen key turned into a unit command.
#include "game2/battle/choice_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle_input_fixture.h"
#include "game2/battle/batdat.h"
#include "game2/battle/cmd_exec.h"
#include "support/capture.h"

namespace {

using BattleLists = zt::BattleInput;
// GOOD and BAD are item ids and ETHER is an ether id; the three share one run of numbers, so a
// result of 5, 6 or 7 shows which of them it came from.
constexpr s32 GOOD = 5, BAD = 6, ETHER = 7;

// A null text becomes a visible word, because std::string must not be built from a null pointer
// and a failed comparison should still print something readable.
std::string text(const char *t) { return t ? t : "(none)"; }

TEST_F(BattleLists, AHeldButUnusableItemIsListedGreyAndPicksNothingWhileItsTextShows) {
  zt::StderrCapture quiet;
  for (s32 id : {GOOD, BAD}) {
    auto *r = const_cast<UsableItemRecord *>(usableItemRecordGet(id));
    // Both items get the same flag bit, so the technique is the only difference set between them.
    // Item 9 is held as well but has no flags, which is what keeps it out of the list.
    r->flags |= 1u << 14;
    r->technique = id == GOOD ? 30 : 0;  // no technique: no target
    dataBoxIncCategory1(id);
  }
  auto *notInBattle = const_cast<UsableItemRecord *>(usableItemRecordGet(9));
  notInBattle->flags = 0;
  dataBoxIncCategory1(9);
  ASSERT_EQ(choiceMenuOpenItems(&u[ME]), 2) << "item 9 is not for battles";
  EXPECT_EQ(choiceMenuEntryIds[0], GOOD);
  EXPECT_EQ(choiceMenuEntryIds[1], BAD);
  EXPECT_EQ(choiceMenuEntryFlags[0], 0);
  EXPECT_EQ(choiceMenuEntryFlags[1], CHOICE_ENTRY_GREY);
  EXPECT_EQ(choiceMenuValues[0], 1) << "the count held";
  // Two entries fill places 0 and 1, so the pointer after the last one has to be null.
  EXPECT_EQ(choiceMenuItems[2], nullptr);
  EXPECT_EQ(itemMenuPick(), GOOD);
  // The cursor is moved directly instead of through the pad; itemMenuPick reads it from the first
  // slot.
  choiceMenuSlots[0].cursor.position = 1;
  EXPECT_EQ(itemMenuPick(), 0) << "greyed";
  EXPECT_TRUE(textEntryPool[0].pages && textEntryPool[0].pages[0]);
  EXPECT_EQ(text(textEntryPool[0].pages[0]), text(itemTextGet(BAD, 1))) << "its description shows";
  choiceMenuSlots[0].cursor.position = 7;  // outside the list
  EXPECT_EQ(itemMenuPick(), 0) << "the last choice";
}

TEST_F(BattleLists, StatusesOfGroupsOneAndFourAlternateEveryThirtyFrames) {
  zt::StderrCapture quiet;
  // The status array counts from 0, so status[0] is group 1 and status[3] is group 4.
  // statBitTextIdGet takes the same index and a bit number, not a mask: (0, 2) asks for 1 << 2 of
  // group 1.
  e[ME].status[0] = 1u << 2;  // text 6
  e[ME].status[3] = 1u << 0;  // text 44
  EXPECT_EQ(statBitTextIdGet(&u[ME], 0, 2), 6);
  EXPECT_EQ(statBitTextIdGet(&u[ME], 3, 0), 44);
  EXPECT_EQ(statBitTextIdGet(&u[ME], 0, 3), -1) << "not held";
  EXPECT_EQ(statBitTextIdGet(&u[ME], 0, 11), -1);
  EXPECT_EQ(statBitTextIdGet(&u[ME], 4, 0), -1);
  EXPECT_EQ(statBitTextIdGet(&u[ME], 0, 16), -1);
  statusLineOpen(&u[ME]);
  const std::string one = text(tableStringGet(6, 1)), four = text(tableStringGet(44, 1));
  // Equal texts would make the two halves of the cycle impossible to tell apart below.
  ASSERT_NE(one, four);
  std::string seen;
  // Frames 0 to 90 hold four multiples of 30 (0, 30, 60 and 90), hence four letters in the result.
  // The frames between must repeat the text of the last letter.
  for (s32 frame = 0; frame < 91; ++frame) {
    statusLineStep(&u[ME]);
    const std::string now = text(statusLineTextGet());
    if (frame % 30 == 0) seen += (now == one ? "1" : now == four ? "4" : "?");
    else EXPECT_EQ(now, seen.back() == '1' ? one : four) << frame;
  }
  EXPECT_EQ(seen, "1414");
  enemyCursorTextRemove();
  EXPECT_EQ(statusLineTextGet(), nullptr);

  // Statuses without a text give an empty line.
  e[ME].status[0] = 1u << 11;
  e[ME].status[3] = 0;
  statusLineOpen(&u[ME]);
  statusLineStep(&u[ME]);
  EXPECT_EQ(statusLineTextGet(), nullptr);
  enemyCursorTextRemove();
}

TEST_F(BattleLists, ChosenKeysBecomeUnitCommands) {
  // The techniques differ from the ids, so the table can tell the two apart: key 12 with ether 7
  // must give technique 31 from the record and level 7 from the pick.
  const_cast<EtherRecord *>(etherRecordGet(ETHER))->technique = 31;
  const_cast<UsableItemRecord *>(usableItemRecordGet(GOOD))->technique = 30;
  struct Case {
    s32 key, id;
    s32 type, technique, level;
    bool target;
  };
  const Case cases[] = {
      {12, ETHER, CMD_TYPE_ETHER, 31, ETHER, true},
      {13, GOOD, CMD_TYPE_ITEM, 30, GOOD, true},
      {3, 0, CMD_TYPE_TECHNIQUE, 1, 0, true},   // key 3's technique: the fixture's damage technique
      {1, 0, 0, 0, 0, false},                   // a character's opening press
      {11, 0, 2, 0, 0, false},
      {15, 4, 6, 4, 0, false},                  // the position in the technique field
      {16, 9, CMD_TYPE_REPLACE, 9, 0, false},
      {18, 0, CMD_TYPE_ESCAPE, 0, 0, false},
      {20, 0, CMD_TYPE_TURN_END, 0, 0, false},
      {25, 0, 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    tgtSelectState.keyCommand = c.key;
    tgtSelectState.pickedEntry = c.id;
    BattleCommand cmd{};
    // The type starts at -1 so that keys 1 and 25, which are expected to give type 0, are seen to
    // write it.
    cmd.type = -1;
    EXPECT_EQ(convKey2unit(&u[ME], &cmd, &u[FOE]), 1);
    EXPECT_EQ(cmd.type, c.type) << c.key;
    EXPECT_EQ(cmd.technique, c.technique) << c.key;
    EXPECT_EQ(cmd.level, c.level) << c.key;
    EXPECT_EQ(cmd.target, c.target ? &u[FOE] : nullptr) << c.key;
  }
  tgtSelectState.keyCommand = 0;
  BattleCommand kept{};
  kept.type = 77;
  convKey2unit(&u[ME], &kept, &u[FOE]);
  EXPECT_EQ(kept.type, 77) << "key 0 writes nothing";
}

}  // namespace
