// The party roster from a new game's reset: adds, removals, the mech mode
// with its pilots, swaps, the status block, the model and portrait rules,
// the flag combinations and a save's counters held against the tables.
#include "game2/menu/party.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game2/battle/entry.h"
#include "game2/engine/services.h"
#include "game2/menu/config_screen.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "support/capture.h"

namespace {

// "1 4 5 2 3 6 7 | 11 12 13": the slots' ids, empty slots left out.
std::string roster() {
  std::string s;
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    if (i == PARTY_FIRST_MECH) s += s.empty() ? "|" : " |";
    if (ptState.slots[i]) s += (s.empty() ? "" : " ") + std::to_string(ptState.slots[i]->id);
  }
  return s;
}

std::string pilots() {
  std::string s;
  for (PartyMember *m : ptState.pilots) s += (s.empty() ? "" : " ") + std::to_string(m ? m->id : 0);
  return s;
}

struct Party : testing::Test {
  void SetUp() override {
    zglFlagsInitial();
    menuLoadPending = 0;  // no disc here: the tables stay as they are
    ptReset();
  }
};

constexpr const char *NEW_GAME = "1 4 5 2 3 6 7 | 11 12 13";

TEST_F(Party, ANewGameHoldsEveryMemberInItsOrder) {
  EXPECT_EQ(roster(), NEW_GAME);
  EXPECT_EQ(ptState.memberCount, 10);
  EXPECT_EQ(ptState.characterCount, 7);
  EXPECT_EQ(ptState.mechCount, 3);
  EXPECT_EQ(ptProgressRecord.joinedMask, 0x3FF);
  EXPECT_EQ(ptProgressRecord.returnScene, -1);
  EXPECT_EQ(ptGetCurrentId(), 1);
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    const PartyMember &m = ptMemberRecords[i];
    EXPECT_EQ(m.id, (u32)(i < 7 ? i + 1 : i + 4));
    EXPECT_EQ(m.slotRecord, &slotRecordTable[m.id - 1]) << "member id k uses slot record k - 1";
    EXPECT_EQ(m.equipment, ptMemberTakenTable + 43 * i);
  }
}

TEST_F(Party, RosterChanges) {
  struct Case {
    const char *what;
    std::function<void()> act;
    const char *roster;
    s32 current;  // the current member's id
    u8 mode;
    s32 fighters;
    u16 joined;
  };
  const Case cases[] = {
      {"a member already in the party", [] { ptAddMember(4); }, NEW_GAME, 1, 0, 3, 0x3FF},
      {"an unknown id", [] { ptAddMember(9); }, NEW_GAME, 1, 0, 3, 0x3FF},
      {"an eighth character: slots 0-6 are full",
       [] {
         ptRemoveMember(7);
         ptProgressRecord.joinedMask &= ~(1u << 6);
         ptState.slots[6] = &ptMemberRecords[0];  // a seventh slot held (a save's twin)
         ++ptState.characterCount;
         ++ptState.memberCount;
         ptAddMember(7);
       },
       "1 4 5 2 3 6 1 | 11 12 13", 1, 0, 3, 0x3BF},
      {"the current character removed: slot 0 current",
       [] {
         ptSetCurrentSlot(2);
         ptRemoveMember(5);
       },
       "1 4 2 3 6 7 | 11 12 13", 1, 0, 3, 0x3FF},
      {"one in front removed: the current slot follows its member back",
       [] {
         ptSetCurrentSlot(3);
         ptRemoveMember(4);
       },
       "1 5 2 3 6 7 | 11 12 13", 2, 0, 3, 0x3FF},
      {"a mech removed behind the current one",
       [] {
         ptEnterSplit();
         ptSetCurrentSlot(9);
         ptRemoveMember(11);
       },
       "1 4 5 2 3 6 7 | 12 13", 13, 1, 2, 0x3FF},
      {"mech mode with no mech", [] {
         for (s32 id : {11, 12, 13}) ptRemoveMember(id);
         ptEnterSplit();
       },
       "1 4 5 2 3 6 7 |", 1, 0, 3, 0x3FF},
      {"leaving mech mode with no character",
       [] {
         ptEnterSplit();
         for (s32 id = 1; id <= 7; ++id) ptRemoveMember(id);
         ptLeaveSplit();
       },
       "| 11 12 13", 11, 1, 2, 0x3FF},
      {"a front-back swap keeps the current slot number", [] { ptSwapSlots(0, 4); }, "3 4 5 2 1 6 7 | 11 12 13", 3,
       0, 3, 0x3FF},
      {"a front swap: the current slot follows its member", [] { ptSwapSlots(0, 2); }, "5 4 1 2 3 6 7 | 11 12 13",
       1, 0, 3, 0x3FF},
      {"a swap with an empty slot does nothing",
       [] {
         ptRemoveMember(7);
         ptSwapSlots(0, 6);
       },
       "1 4 5 2 3 6 | 11 12 13", 1, 0, 3, 0x3FF},
      {"in mech mode two mechs fight", [] { ptEnterSplit(); }, NEW_GAME, 11, 1, 2, 0x3FF},
      {"a member who left joins at the end", [] {
         ptRemoveMember(1);
         ptAddMember(1);
       },
       "4 5 2 3 6 7 1 | 11 12 13", 4, 0, 3, 0x3FF},
      {"slots emptied: the mode stays", [] {
         ptEnterSplit();
         ptResetSlots();
       },
       "|", 0, 1, 0, 0x3FF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ptReset();
    c.act();
    EXPECT_EQ(roster(), c.roster);
    EXPECT_EQ(ptGetCurrentId(), c.current);
    EXPECT_EQ(ptState.mode, c.mode);
    EXPECT_EQ(ptGroupCount(), c.fighters);
    EXPECT_EQ(ptProgressRecord.joinedMask, c.joined);
    const PartyStatusBlock &b = *ptGetStatusBlock();
    EXPECT_EQ(b.currentId, c.current);
    EXPECT_EQ(b.joinedMask, c.joined);
  }
}

// The mech pilots: the counterparts as main pilots, the others seated in
// slot order as copilots, then the reserve; the status block and the
// battle slots follow.
TEST_F(Party, MechModeSeatsThePilots) {
  ptEnterSplit();
  EXPECT_EQ(pilots(), "2 6 7 1 4 5 3 0 0 0");
  EXPECT_EQ(ptGetMainPilotId(11), 2);
  EXPECT_EQ(ptGetCopilotId(13), 5);
  EXPECT_EQ(ptGetMainPilotId(3), 0) << "no mech";
  const PartyStatusBlock &b = *ptGetStatusBlock();
  EXPECT_EQ(b.frontIds[0], 11);
  EXPECT_EQ(b.frontIds[1], 12);
  EXPECT_EQ(b.frontIds[2], 0) << "the third front id in mech mode";
  EXPECT_EQ(b.memberMask, 0x380);
  EXPECT_EQ(ptAllCopilotsAssigned(), 1);
  // A copilot who left: the seat stays empty until the check moves the
  // reserve in; with no reserve left it stays so.
  ptRemoveMember(4);
  EXPECT_EQ(pilots(), "2 6 7 1 0 5 3 0 0 0");
  EXPECT_EQ(ptAllCopilotsAssigned(), 1);
  EXPECT_EQ(pilots(), "2 6 7 1 3 5 0 0 0 0");
  ptRemoveMember(3);
  EXPECT_EQ(ptAllCopilotsAssigned(), 0) << "mech 12 has no copilot";
  // Two mechs swapped take their pilots along, the current one follows.
  ptReset();
  ptEnterSplit();
  ptSwapSlots(7, 9);
  EXPECT_EQ(roster(), "1 4 5 2 3 6 7 | 13 12 11");
  EXPECT_EQ(pilots(), "7 6 2 5 4 1 3 0 0 0");
  EXPECT_EQ(ptGetCurrentId(), 11);
  // Back in character mode the characters are what they were.
  ptLeaveSplit();
  EXPECT_EQ(ptState.mode, 0);
  EXPECT_EQ(ptGetStatusBlock()->memberMask, 0x7F);
  EXPECT_EQ(ptGroupCount(), 3);
}

TEST_F(Party, ModelsAndPortraitsFollowTheStory) {
  struct Case {
    u32 progress;
    s32 id;
    u32 model;
  };
  const Case models[] = {
      {21, 1, 0x10011}, {22, 1, 0x10012}, {30, 1, 0x10012}, {31, 1, 0x10010}, {86, 2, 0x1000B},
      {87, 2, 0x1000A}, {42, 3, 0x10005}, {43, 3, 0x10002}, {21, 4, 0x10027}, {22, 4, 0x10026},
      {0, 5, 0x10023},  {200, 5, 0x10023}, {42, 6, 0x1001D}, {43, 6, 0x1001C}, {30, 7, 0x10018},
      {31, 7, 0x10016}, {0, 11, 0x14002}, {0, 12, 0x14003}, {99, 13, 0x14005}, {0, 8, 0},
  };
  for (const Case &c : models) {
    SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.progress));
    zglFlagsSet(401, 8, c.progress);
    EXPECT_EQ(ptGetClothId(c.id), c.model);
  }
  // Portraits: 87 and above changes members 2, 3 and 6; 43-86 only 3 and 6.
  struct Portraits {
    u32 progress;
    u8 two, three, six, seven;
  };
  for (const Portraits &p : {Portraits{42, 1, 2, 5, 6}, Portraits{43, 1, 11, 12, 6}, Portraits{86, 1, 11, 12, 6},
                             Portraits{87, 10, 11, 12, 6}}) {
    SCOPED_TRACE(p.progress);
    zglFlagsSet(401, 8, p.progress);
    ptRefresh();
    EXPECT_EQ(ptMemberStatuses[1].portrait, p.two);
    EXPECT_EQ(ptMemberStatuses[2].portrait, p.three);
    EXPECT_EQ(ptMemberStatuses[5].portrait, p.six);
    EXPECT_EQ(ptMemberStatuses[6].portrait, p.seven);
  }
  // The status block carries members 1-7's models of the moment.
  zglFlagsSet(401, 8, 31);
  ptRefresh();
  EXPECT_EQ(ptGetStatusBlock()->modelIds[0], 0x10010u);
  EXPECT_EQ(ptGetStatusBlock()->modelIds[6], 0x10016u);
}

TEST_F(Party, FlagCombinationsNameTheirRow) {
  struct Case {
    u8 v[4];
    s32 row;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 1}, {{2, 2, 2, 2}, 2}, {{3, 3, 3, 3}, 3}, {{1, 1, 1, 2}, 4},  {{1, 1, 1, 3}, 5},
      {{1, 1, 2, 1}, 6}, {{3, 3, 3, 2}, 81}, {{2, 1, 3, 1}, 4 + 27 + 6 - 1}, {{0, 1, 1, 1}, 0}, {{1, 1, 1, 0}, 0},
  };
  const u32 bits[4] = {478, 481, 470, 475};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    for (s32 k = 0; k < 4; ++k) zglFlagsSet(bits[k], 2, c.v[k]);
    EXPECT_EQ(ptFlagCombinationIndex(), c.row);
  }
  EXPECT_EQ(flagCombinationTable[81][0], 0) << "the table ends in a row of zeros";
}

// A save's counters and slots copied in: a count of 12 (or a position past
// its table) is refused with one line and the roster rebuilt from the
// members present; a sound roster passes untouched.
TEST_F(Party, ASavedRosterOutsideItsTablesIsRebuilt) {
  struct Case {
    const char *what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"a count of 12", [] { ptState.characterCount = 12; }},
      {"a current slot of 12", [] { ptState.currentCharacterSlot = 12; }},
      {"a mech position of 12 in mech mode",
       [] {
         ptEnterSplit();
         ptState.currentMechPosition = 12;
       }},
      {"a mode of 12", [] { ptState.mode = 12; }},
      {"a member count of 12", [] { ptState.memberCount = 12; }},
      {"a gap in the slots", [] { ptState.slots[2] = nullptr; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ptReset();
    c.spoil();
    zt::StderrCapture cap;
    EXPECT_EQ(pt_roster_check(), 0);
    const std::string log = cap.take();
    EXPECT_EQ(zt::times_said(log, "party: the saved roster is not valid"), 1u) << log;
    EXPECT_EQ(pt_roster_check(), 1) << "rebuilt, it holds together";
    EXPECT_NE(ptGetCurrentId(), 0);
    EXPECT_EQ(ptState.memberCount, ptState.characterCount + ptState.mechCount);
    EXPECT_LT(ptGetCurrentSlot(), PARTY_SLOTS);
  }
  ptReset();
  ptEnterSplit();
  const std::string before = roster() + " / " + pilots();
  EXPECT_EQ(pt_roster_check(), 1);
  EXPECT_EQ(roster() + " / " + pilots(), before);
}

// Asked with an empty current place the current id is 0 and the roster
// stays as it is.
TEST_F(Party, AnEmptyCurrentPlaceAnswersZero) {
  ptState.currentCharacterSlot = 6;
  ptRemoveMember(7);
  ptState.currentCharacterSlot = 6;
  EXPECT_EQ(ptGetCurrentId(), 0);
  EXPECT_EQ(roster(), "1 4 5 2 3 6 | 11 12 13");
  ptState.menuMember = 200;
  EXPECT_EQ(ptGetMenuMember(), nullptr);
}

// The first reset after start-up (or after a load was asked for) puts the
// settings back to their defaults and the configuration screen to its
// start; any later reset keeps what the player set.
TEST_F(Party, TheFirstResetAfterStartUpPutsTheSettingsBack) {
  const u8 *main = menuMainTxd, *tutorial = menuTutorialTxd;
  const u32 main_bytes = menuMainTxdBytes;
  for (const u8 pending : {0, 1}) {
    SCOPED_TRACE(pending);
    SaveData.soundOutput = 2;
    SaveData.language = 0;
    SaveData.padOption = 1;
    SaveData.movieSound = 1;
    SaveData.displayX = 9;
    configState = 7;
    configNoticeShown = 1;
    menuLoadPending = pending;
    {
      zt::StderrCapture quiet;
      ptReset();
    }
    EXPECT_EQ(menuLoadPending, 0);
    EXPECT_EQ(roster(), NEW_GAME);
    if (pending) {
      EXPECT_EQ(SaveData.soundOutput, 1);
      EXPECT_EQ(SaveData.language, 2);
      EXPECT_EQ(SaveData.padOption, 0);
      EXPECT_EQ(SaveData.movieSound, 0);
      EXPECT_EQ(SaveData.displayX, 0);
      EXPECT_EQ(configState, 0);
      EXPECT_EQ(configNoticeShown, 0);
    } else {
      EXPECT_EQ(SaveData.soundOutput, 2);
      EXPECT_EQ(SaveData.language, 0);
      EXPECT_EQ(SaveData.padOption, 1);
      EXPECT_EQ(SaveData.movieSound, 1);
      EXPECT_EQ(configState, 7);
      EXPECT_EQ(configNoticeShown, 1);
    }
  }
  menuMainTxd = main, menuTutorialTxd = tutorial, menuMainTxdBytes = main_bytes;
}

}  // namespace
