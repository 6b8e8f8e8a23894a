// The "menu" owner's natives called from assembled scripts through the
// machine, and the quest and citizen flags.
#include "game2/menu/party_natives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game2/engine/services.h"
#include "game2/field/player.h"
#include "game2/menu/party.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

// The whole party as one line: the id in each slot or 0, then the mode and the current id. After
// ptReset it reads "1 4 5 2 3 6 7 11 12 13 / 0 1", with the members in places 0-6 and the mechs
// from place 7.
std::string roster() {
  std::string s;
  for (s32 i = 0; i < PARTY_SLOTS; ++i)
    s += (i ? " " : "") + std::to_string(ptState.slots[i] ? ptState.slots[i]->id : 0);
  return s + " / " + std::to_string(ptState.mode) + " " + std::to_string(ptGetCurrentId());
}
// The seats in order: places 0-2 are the main pilots of mechs 11, 12 and 13, places 3-5 their
// copilots, and the reserve follows. An empty seat is 0.
std::string pilots() {
  std::string s;
  for (PartyMember *m : ptState.pilots) s += (s.empty() ? "" : " ") + std::to_string(m ? m->id : 0);
  return s;
}

// Calls each native the way a script does, through the import, the stack and the machine, so the
// argument count and the error jump are tested along with the native's work.
class MenuNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    menuRegisterNatives();
    zglFlagsInitial();
    menuLoadPending = 0;
    ptReset();
  }
  // The native called with these arguments (tag 1 each); its result from
  // global 0, or -99 when the script did not come back (its thread ended).
  s32 call(const char *name, const std::vector<s32> &args, std::string *log = nullptr) {
    // Global 0 gets -99 before the native runs. If the native ends the thread, the second store is
    // not reached and the -99 stays.
    std::string src = std::string(".import f menu ") + name + "\n.globals 1\n push -99\n push 0\n stg\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    // The count goes on last, above the pairs of value and tag. Arguments {3, 2} give push 3, push
    // 1, push 2, push 1, push 2, and then the call.
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    zt::StderrCapture cap;
    // Runs just the first thread, so the script has to be the one started there; tests with
    // several calls run sbInit before each for that reason.
    sbRun(&sbThreadTableGet()[0]);
    if (log) *log = cap.take();
    return *l.global(0);
  }
};

// The row number is part of what a lookup returns, in its low 16 bits, so the order of the table
// matters and not only the names in it.
TEST_F(MenuNatives, TheOwnerRegistersItsRowsInOrder) {
  const char *names[] = {"ptInit",     "ptClear",     "ptJoin",   "ptLeave",    "ptChangeMode", "ptSet",
                         "ptSetPilot", "ptGetLeader", "ptSetArray", "ptTent", "oxaReturn"};
  for (s32 i = 0; i < 11; ++i) {
    EXPECT_STREQ(menuNativeTable[i].name, names[i]);
    EXPECT_EQ(sbFindNative("menu", names[i]) & 0xFFFF, i) << names[i];
  }
  // A row with a null name ends the table right after the eleven natives.
  EXPECT_EQ(menuNativeTable[11].name, nullptr);
}

// A wrong count takes the error jump (key 2; no slot here ends the thread)
// and changes nothing.
TEST_F(MenuNatives, AWrongArgumentCountJumpsAndChangesNothing) {
  struct Case {
    const char *name;
    std::vector<s32> args;
  };
  const Case cases[] = {
      {"ptSet", {}}, {"ptSet", {1, 2, 3, 4, 5, 6, 7, 11}}, {"ptJoin", {}}, {"ptLeave", {1, 2}},
      {"ptSetPilot", {11}}, {"ptSetArray", {1}}, {"ptClear", {1}}, {"ptChangeMode", {}}, {"ptGetLeader", {}},
  };
  // Taken once, and the party is not reset between the cases, so a change made by one of them
  // would also fail the ones after it.
  const std::string before = roster();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::string(" with ") + std::to_string(c.args.size()));
    // The last case ended its thread with an error, so the machine is set up again and the natives
    // registered on it before the next script is linked.
    sbInit();
    menuRegisterNatives();
    std::string log;
    EXPECT_EQ(call(c.name, c.args, &log), -99);
    EXPECT_EQ(zt::times_said(log, "key 2 (a native's arguments) raised with no slot"), 1u) << log;
    EXPECT_EQ(roster(), before);
  }
}

// The result and the roster are checked together, as the result alone does not tell whether
// anything changed: ptLeave of the unknown id 99 gives 1 and leaves the party as it was, while a
// refused ptSetArray gives 0. A ptSetArray that succeeds swaps: 6 moved to place 0 sends 1 to
// place 5.
TEST_F(MenuNatives, TheRosterNatives) {
  struct Case {
    const char *what;
    const char *name;
    std::vector<s32> args;
    s32 result;
    const char *roster;  // after the call
  };
  const Case cases[] = {
      {"ptSet: the given ids in order", "ptSet", {3, 2}, 1, "3 2 0 0 0 0 0 11 12 13 / 0 3"},
      {"ptSet: the mechs stay", "ptSet", {7}, 1, "7 0 0 0 0 0 0 11 12 13 / 0 7"},
      {"ptJoin of a member there", "ptJoin", {4}, 1, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptLeave", "ptLeave", {1}, 1, "4 5 2 3 6 7 0 11 12 13 / 0 4"},
      {"ptLeave of an unknown id", "ptLeave", {99}, 1, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptChangeMode 1", "ptChangeMode", {1}, 1, "1 4 5 2 3 6 7 11 12 13 / 1 11"},
      {"ptChangeMode 0 stays", "ptChangeMode", {0}, 1, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptChangeMode 5 toggles", "ptChangeMode", {5}, 1, "1 4 5 2 3 6 7 11 12 13 / 1 11"},
      {"ptSetArray to its own place", "ptSetArray", {5, 2}, 1, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptSetArray moves a member", "ptSetArray", {6, 0}, 1, "6 4 5 2 3 1 7 11 12 13 / 0 6"},
      {"ptSetArray past the members", "ptSetArray", {6, 10}, 0, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptSetArray below 0", "ptSetArray", {6, -1}, 0, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptSetArray of a mech", "ptSetArray", {11, 0}, 0, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptSetPilot outside mech mode", "ptSetPilot", {11, 3}, 0, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptGetLeader: the character", "ptGetLeader", {0}, 1, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptGetLeader: the mech", "ptGetLeader", {1}, 11, "1 4 5 2 3 6 7 11 12 13 / 0 1"},
      {"ptClear", "ptClear", {}, 1, "0 0 0 0 0 0 0 0 0 0 / 0 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sbInit();
    menuRegisterNatives();
    // The expected rosters all start from the reset party, so it is put back before each call.
    ptReset();
    playerSlotSkipHeaderFlag = 0;
    EXPECT_EQ(call(c.name, c.args), c.result);
    EXPECT_EQ(roster(), c.roster);
  }
  // The mode native asks the slots to keep no header before the reload,
  // and the reload's first slot load takes the request.
  sbInit();
  menuRegisterNatives();
  ptReset();
  playerSlotSkipHeaderFlag = 0;
  call("ptChangeMode", {1});
  // The request must not be left over after the call, where a later slot load would take it.
  EXPECT_EQ(playerSlotSkipHeaderFlag, 0);
}

// In mech mode a member of the reserve or another mech's seat becomes the
// mech's copilot; a main pilot or a member not seated is refused.
TEST_F(MenuNatives, SetPilotSwapsWithTheMechsCopilot) {
  // Right after the reset and the split the seats are "2 6 7 1 4 5 3 0 0 0". Seating 3 in mech 11
  // swaps places 3 and 6, so 1 goes to the reserve. Seating 1 in mech 13 swaps places 3 and 5, so
  // mech 11 gets 5 in return.
  struct Case {
    const char *what;
    std::vector<s32> args;
    s32 result;
    const char *pilots;
  };
  const Case cases[] = {
      {"the reserve into mech 11", {11, 3}, 1, "2 6 7 3 4 5 1 0 0 0"},
      {"another mech's copilot", {13, 1}, 1, "2 6 7 5 4 1 3 0 0 0"},
      {"a main pilot", {11, 2}, 0, "2 6 7 1 4 5 3 0 0 0"},
      {"the reserve into mech 12", {12, 3}, 1, "2 6 7 1 3 5 4 0 0 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sbInit();
    menuRegisterNatives();
    ptReset();
    // The split comes after the reset, since it is what fills the seats and enters the mode in
    // which ptSetPilot does its work.
    ptEnterSplit();
    EXPECT_EQ(call("ptSetPilot", c.args), c.result);
    EXPECT_EQ(pilots(), c.pilots);
  }
  sbInit();
  menuRegisterNatives();
  ptReset();
  // The mech leaves before the split, so the seats are dealt without it. The text to compare with
  // is therefore read afterwards and not taken from the table above.
  ptRemoveMember(12);
  ptEnterSplit();
  const std::string before = pilots();
  EXPECT_EQ(call("ptSetPilot", {12, 3}), 0) << "no mech 12";
  EXPECT_EQ(pilots(), before);
}

// A quest's byte holds its state in the low bits and a mark, 0x10, that the setter adds for states
// 2 and 3. Setting 3 stores 0x13, and the getter takes the mark off again and returns 3.
TEST_F(MenuNatives, QuestAndCitizenFlags) {
  questFlagSet(5, 3);
  EXPECT_EQ(questFlags[5], 0x13);
  EXPECT_EQ(questFlagGet(5), 3);
  questFlagSet(6, 2);
  EXPECT_EQ(questFlags[6], 0x12);
  questFlagSet(7, 1);
  EXPECT_EQ(questFlags[7], 0x01) << "only states 2 and 3 carry the mark";
  questFlagSet(8, 0x104);
  EXPECT_EQ(questFlags[8], 0x04) << "the low byte";
  // Copies of both tables from before the bad writes, so that a write that lands on any entry of
  // either table is caught.
  const std::vector<u8> quest(questFlags, questFlags + QUEST_FLAGS), citizen(citizenFlags,
                                                                            citizenFlags + CITIZEN_FLAGS);
  // An index out of range is ignored when set and reads as 0, which a caller cannot tell from a
  // quest in state 0.
  for (s32 bad : {36, -1, 1000}) {
    questFlagSet(bad, 1);
    EXPECT_EQ(questFlagGet(bad), 0);
  }
  for (s32 bad : {50, -1, 1000}) citizenFlagSet(bad, 9);
  EXPECT_EQ(std::vector<u8>(questFlags, questFlags + QUEST_FLAGS), quest);
  EXPECT_EQ(std::vector<u8>(citizenFlags, citizenFlags + CITIZEN_FLAGS), citizen);
  // 49 is the last citizen index, as 50 was refused above. The value is cut to its low byte, so
  // 0x1FF is kept as 0xFF.
  citizenFlagSet(49, 0x1FF);
  EXPECT_EQ(citizenFlags[49], 0xFF);
}

}  // namespace
