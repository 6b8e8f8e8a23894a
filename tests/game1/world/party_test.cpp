// The party record: the mask, slot and leader rules, the lists and the play
// time.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/party_rig.h"
#include "game1/world/save_data.h"
#include "support/capture.h"

namespace {

using party_rig::P;
using party_rig::played;
using party_rig::set_clock;

// Runs a getter that fills an array with ids and returns how many it wrote. Only that many are
// kept, so a wrong count shows up as a wrong list. The getter must not write more than eight.
std::vector<s32> list(s32 (*get)(s32 *)) {
  s32 out[8] = {};
  const s32 n = get(out);
  return std::vector<s32>(out, out + n);
}

// The same for the whole party, whose extra mode argument does not fit the signature list() takes.
std::vector<s32> all(s32 mode) {
  s32 out[8] = {};
  const s32 n = PartyAllPartyGet(out, mode);
  return std::vector<s32>(out, out + n);
}

// Id 1 is bit 0. The bits are added to those already set, so a case can call this twice to let
// someone join later.
void members(std::initializer_list<s32> ids) {
  for (s32 id : ids) P().member |= (u16)(1u << (id - 1));
}

// Positions 1, 2 and 3 are given in slot order, even to a slot left empty with id 0.
void slots(u16 a, u16 b, u16 c) {
  P().slot[0] = {a, 1, 0};
  P().slot[1] = {b, 2, 0};
  P().slot[2] = {c, 3, 0};
}

// The rules' cases and the refused ones, each from a cleared record.
struct RuleCase {
  const char *what;
  void (*run)();
};

// The lambdas capture nothing, as they must to convert to plain function pointers, so a case
// reaches the record only through globals such as P().
const RuleCase kRules[] = {
    {"members 4 and 8 are refused, the id comes back",
     [] {
       // The result alone is ambiguous here, because 4 and 8 are also values of single bits. The
       // check that the mask is still 0 is what proves the refusal.
       EXPECT_EQ(PartyFriendOn(4), 4);
       EXPECT_EQ(PartyFriendOn(8), 8);
       EXPECT_EQ(P().member, 0);
       EXPECT_EQ(PartyFriendOn(7), 1 << 6);
       EXPECT_EQ(PartyFriendCheck(7), 1);
       EXPECT_EQ(PartyFriendOff(7), 0);
     }},
    {"lock 12 sets bit 11",
     [] {
       EXPECT_EQ(PartyLockPartyOn(12), 0x800);
       EXPECT_EQ(P().lock, 0x800);
       EXPECT_EQ(PartyLockPartyOn(4), 4);
       EXPECT_EQ(PartyOutFriendOn(13), 13);
       EXPECT_EQ(P().out, 0);
     }},
    {"V.A.V.E. 17-32: off answers id - 17",
     [] {
       // Ids 17 to 32 map to bits 0 to 15, so 32 gives 1 << 15 = 0x8000, while 16 lies below the
       // range and comes back unchanged.
       EXPECT_EQ(PartyTakeVaveOn(32), 0x8000);
       EXPECT_EQ(PartyTakeVaveOn(16), 16);
       EXPECT_EQ(PartyTakeVaveOff(32), 15);
       EXPECT_EQ(P().vave, 0);
     }},
    {"slots 3, 1, 2 and members 1-3, 5-7: the whole party in order",
     [] {
       members({1, 2, 3, 5, 6, 7});
       slots(3, 1, 2);
       // Mode 0 lists the slots in their own order and then the reserve. Modes 1 and 2 below go by
       // id, and mode 1 also leaves out those who are away.
       EXPECT_EQ(all(0), (std::vector<s32>{3, 1, 2, 5, 6, 7}));
       EXPECT_EQ(list(PartyReserveGet), (std::vector<s32>{5, 6, 7}));
       P().out = 1u << 5;  // 6 away
       EXPECT_EQ(all(1), (std::vector<s32>{1, 2, 3, 5, 7}));
       EXPECT_EQ(all(2), (std::vector<s32>{1, 2, 3, 5, 6, 7}));
       // An unknown mode answers a count of 0, which makes an empty list.
       EXPECT_EQ(all(3), std::vector<s32>{});
     }},
    {"slots and reserve make at most six",
     [] {
       // Eleven members less the three in slots leave eight for the reserve, 5 to 12, but it stops
       // after 5, 6 and 7, where three and three make six.
       P().member = 0x0FF7;  // 1-12 but 4
       slots(1, 2, 3);
       EXPECT_EQ(list(PartyReserveGet), (std::vector<s32>{5, 6, 7}));
     }},
    {"a non-member is refused a slot, the slot stays",
     [] {
       members({3});
       slots(3, 0, 0);
       EXPECT_EQ(PartyAttackerSet(0, 5, 0), -1);
       EXPECT_EQ(P().slot[0].id, 3);
       EXPECT_EQ(PartyAttackerSet(3, 3, 1), -1) << "slot 3 does not exist";
       EXPECT_EQ(PartyAttackerSet(-1, 3, 1), -1);
       EXPECT_EQ(PartyAttackerSet(1, 3, 0), 0);
       EXPECT_EQ(P().slot[1].position, 2) << "position 0 keeps the slot's";
       // Id 0 empties the slot without needing to be a member, and here position 0 is stored
       // instead of keeping the old one.
       EXPECT_EQ(PartyAttackerSet(1, 0, 0), 0);
       EXPECT_EQ(P().slot[1].id, 0);
       EXPECT_EQ(P().slot[1].position, 0);
     }},
    {"slot id 20 is the menus' 11",
     [] {
       slots(3, 20, 0);
       EXPECT_EQ(list(PartyAttackerGet), (std::vector<s32>{3, 11}));
       // The check takes the menus' numbers too: 11 finds the slot holding 20, and 12 is found
       // only once a slot holds 19.
       EXPECT_EQ(PartyAttackerCheck(11), 1);
       EXPECT_EQ(PartyAttackerCheck(12), 0);
       P().slot[2] = {19, 3, 0};
       EXPECT_EQ(PartyAttackerCheck(12), 1);
       EXPECT_EQ(list(PartyAttackerGet), (std::vector<s32>{3, 11, 12}));
     }},
    {"a battle change needs the id in a slot and a reserve",
     [] {
       members({1, 2, 3});
       slots(3, 1, 2);
       EXPECT_EQ(PartyBattleChange(3), 0) << "no reserve";
       // Adds 5 to members 1 to 3. As those three fill the slots, 5 is the only one in reserve and
       // must be the one who comes in.
       members({5});
       EXPECT_EQ(PartyBattleChange(6), 0) << "6 in no slot";
       EXPECT_EQ(P().slot[0].id, 3);
       // The leader is set to the one about to leave, so the change has to hand the lead over as
       // well as the slot.
       P().leader_id = dataCidGet(3);
       EXPECT_EQ(PartyBattleChange(3), 1);
       EXPECT_EQ(P().slot[0].id, 5);
       EXPECT_EQ(P().leader_id, dataCidGet(5)) << "the newcomer leads";
     }},
    {"the leader is a slot member's model or its costume",
     [] {
       slots(1, 3, 0);
       EXPECT_EQ(PartyLeaderSet(2), 0) << "2 is in no slot";
       // The low half of the argument is the party id and the high half the costume. The stored
       // leader is a model number, not the id: id 3 leads as model 1 and id 1 as model 3.
       EXPECT_EQ(PartyLeaderSet(3), 1);
       EXPECT_EQ(P().leader_id, 1);
       EXPECT_EQ(PartyLeaderCheck(3), 1);
       EXPECT_EQ(PartyLeaderSet(0x10001), 1);  // model 3, costume 1
       EXPECT_EQ(P().leader_id, 18);
       EXPECT_EQ(PartyLeaderSet(0x20001), 1) << "model 3 has no costume 2: its own model";
       EXPECT_EQ(P().leader_id, 3);
       EXPECT_EQ(PartyLeaderSet(0x30001), 0) << "costume 3 is refused";
       EXPECT_EQ(P().leader_id, 3);
     }},
    {"attack positions",
     [] {
       slots(3, 1, 2);
       EXPECT_EQ(PartyAttackPosCheck(2), 1);
       EXPECT_EQ(PartyAttackPosGet(2), 3);
       // The two exchange positions: 3 goes from 1 to 3, and 2 from 3 to 1.
       PartyAttackPosChange(3, 2);
       EXPECT_EQ(PartyAttackPosGet(3), 3);
       EXPECT_EQ(PartyAttackPosGet(2), 1);
       PartyAttackPosChange(1, 9);
       EXPECT_EQ(PartyAttackPosGet(1), 0) << "a missing id counts as position 0";
     }},
    {"a stored party is listed without touching the live one",
     [] {
       sPartyData stored = {};
       // Bits 0 and 1 are members 1 and 2. With 2 in a slot and 1 in reserve the list is 2, 1,
       // while the live record has only 5, so reading the wrong record would show.
       stored.member = 0x3;
       stored.slot[0] = {2, 1, 0};
       members({5});
       s32 out[8];
       EXPECT_EQ(PartyAllPartyGet2(out, &stored), 2);
       EXPECT_EQ(out[0], 2);
       EXPECT_EQ(out[1], 1);
       EXPECT_EQ(all(0), std::vector<s32>{5});
     }},
    {"the test set-up",
     [] {
       PartyDataInit2();
       EXPECT_EQ(all(0), (std::vector<s32>{3, 1, 2}));
       EXPECT_EQ(PartyAttackPosGet(1), 2);
       EXPECT_EQ(P().leader_id, 0);
     }},
    {"the menus' numbers of party ids",
     [] {
       EXPECT_EQ(MenuMemberIdChange(20), 11);
       EXPECT_EQ(MenuMemberIdChange(19), 12);
       EXPECT_EQ(MenuMemberIdChange(16), 16);
       EXPECT_EQ(MenuMemberIdChange(17), 3);
     }},
    {"counts of the record's first bits",
     [] {
       P().general[0] = 0x0F;
       P().general[1] = 0x81;
       P().general[2] = 0xF1;
       EXPECT_EQ(PartyCharNumGet(), 6);
       EXPECT_EQ(PartyVaveNumGet(), 4 + 1 + 1);
     }},
};

TEST_F(Party, RulesOfTheMasksSlotsAndLeader) {
  for (const RuleCase &c : kRules) {
    SCOPED_TRACE(c.what);
    // Only the party part is cleared between cases, which makes each independent of their order.
    memset(&SaveData.party, 0, sizeof SaveData.party);
    c.run();
  }
}

TEST_F(Party, PlayTimeCountsRealTimeStopsAt99HoursAndNotWhilePaused) {
  set_clock(1, 10, 0, 0);
  PartyTimeInit();
  EXPECT_EQ(played(), 0u);
  set_clock(1, 10, 1, 30);
  PartyTimeUpDate();
  EXPECT_EQ(played(), 90u);
  PartyTimePauseStart();
  set_clock(2, 10, 1, 30);
  PartyTimePauseEnd();
  // The pause must have ended before this update. The clock jumped a whole day while paused, and
  // only the 10 seconds since the end are added to the 90.
  set_clock(2, 10, 1, 40);
  PartyTimeUpDate();
  EXPECT_EQ(played(), 100u) << "the paused day is not counted";
  set_clock(2, 10, 1, 20);
  PartyTimeUpDate();
  EXPECT_EQ(played(), 100u) << "a clock set back adds nothing";

  // Five seconds below the limit, a jump of several days must stop exactly at it instead of
  // running past.
  zglClockUInt2DayTime(&SaveData.playTime, PARTY_TIME_LIMIT - 5);
  set_clock(9, 0, 0, 0);
  PartyTimeUpDate();
  EXPECT_EQ(played(), PARTY_TIME_LIMIT);
  // The conversion rewrites the date it is given, turning days into hours, so it works on a copy
  // and the stored time stays as it was.
  sZglDate shown = SaveData.playTime;
  PartyTimeDispChange(&shown);
  EXPECT_EQ(shown.hour, 99);
  EXPECT_EQ(shown.minute, 59);
  EXPECT_EQ(shown.second, 59);
  set_clock(28, 0, 0, 0);
  PartyTimeUpDate();
  EXPECT_EQ(played(), PARTY_TIME_LIMIT);
}

TEST_F(Party, TheLimitCheckCapsEveryClockPastTheFifthDay) {
  struct Case {
    u8 day, hour, month;
    s32 capped;
  };
  // Days count from 1, so day 5 at 03:59:59 is 4 * 24 + 3 = 99 hours, 59:59, exactly the limit,
  // and passes. An hour later is capped, and so is any later month, even on its first day.
  static const Case cases[] = {{5, 3, 1, 0}, {5, 4, 1, 1}, {6, 0, 1, 1}, {1, 0, 2, 1}, {4, 23, 1, 0}};
  for (const Case &c : cases) {
    sZglDate d = {0, 59, 59, c.hour, c.day, c.month, 2000};
    EXPECT_EQ(PartyTimeLimitCheck(&d), c.capped) << (int)c.day << " " << (int)c.hour;
    if (c.capped) {
      EXPECT_EQ(zglClockDayTime2UInt(&d), PARTY_TIME_LIMIT);
    }
  }
}

}  // namespace
