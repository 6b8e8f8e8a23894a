// The Ether page under scripted pad words over fixture battle data, party
// and etree.bin on a synthetic disc: member choice, evolving and
// transferring with their costs and refusals, the set rule with its
// capacity, and using ethers by kind.
#include "game1/menu/ether.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game1/engine/pad.h"
#include "game1/menu/ether_internal.h"
#include "game1/menu/ether_tree.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/open_close.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"
#include "support/battle_data.h"
#include "support/game_disc.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

constexpr u16 UP = ZGL_PAD_UP, DOWN = ZGL_PAD_DOWN, RIGHT = ZGL_PAD_RIGHT, CIRCLE = ZGL_PAD_CIRCLE,
              CROSS = ZGL_PAD_CROSS;
constexpr int TECH_HEAL = 5, TECH_BATTLE = 6;

struct EtherRow {
  // capacity is the weight an ether takes among a member's set ethers and cost is in E.Pts. The
  // 0x40 in flags on ether 30 is what makes MenuEtherJoutoCheck answer 0 for it, where 29 with
  // flags 0 gives 1.
  int ether, capacity, cost, tech, flags;
};
// Ether 27 (member 1's) evolves into 28 and 29; 1 is member 3's; 74 heals its user.
const EtherRow kEthers[] = {
    {27, 5, 10, TECH_BATTLE, 0}, {28, 5, 50, TECH_HEAL, 0}, {29, 4, 7, TECH_BATTLE, 0},
    {30, 3, 7, TECH_BATTLE, 0x40}, {1, 2, 20, TECH_HEAL, 0}, {74, 1, 4, TECH_HEAL, 0},
    {4, 1, 4, TECH_HEAL, 0},
};

// An ether's record is four bytes at 4 * (ether - 1), each the number of an evolution or 0 for
// none, so 80 ethers fill the 320 bytes. 4 * 26 is therefore 27's record, and 4 * 28 is 29's,
// which evolves into 30.
std::string etree() {
  std::string f(320, '\0');
  f[4 * 26 + 0] = 28, f[4 * 26 + 1] = 29;
  f[4 * 28 + 0] = 30;
  return f;
}

class EtherPage : public zt_menu::MenuPageTest {
 protected:
  // The disc is booted before any page frame runs, because the page reads etree.bin from it. Every
  // member then starts with nothing learned, nothing set, and HP and EP at 100 of 100, so a test
  // states just what differs.
  void SetUp() override {
    MenuPageTest::SetUp();
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", {{"velkard/ether/etree.bin", etree()}}}};
    zt_cd::boot_cd(zt::game_disc_image(disc));
    zt::BatDat d;
    for (const EtherRow &r : kEthers) {
      // The third argument is the byte within the ether's record and the last the width in bytes:
      // flags at 3, capacity at 4, then the tech and the cost as two-byte values at 6 and 8.
      d.set(zt::BAT_ETH, r.ether, 3, (uint32_t)r.flags, 1);
      d.set(zt::BAT_ETH, r.ether, 4, (uint32_t)r.capacity, 1);
      d.set(zt::BAT_ETH, r.ether, 6, (uint32_t)r.tech, 2);
      d.set(zt::BAT_ETH, r.ether, 8, (uint32_t)r.cost, 2);
    }
    // The 6 is the base EP cost of both techs; UseKindsPickTheirTargets picks its EP values around
    // it.
    d.set(zt::BAT_TEC, TECH_HEAL, 1, 6, 1);
    d.set(zt::BAT_TEC, TECH_BATTLE, 1, 6, 1);
    // Held in a member rather than a local, so the bytes handed over by pointer stay in place for
    // the whole test.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    for (int m = 1; m <= 16; ++m) {
      memset(dataPlChaGet(m)->ether, 0, 16);
      memset(dataUnitOrgGet(m)->ether, 0, sizeof dataUnitOrgGet(m)->ether);
      dataUnitOrgGet(m)->HPMAX = 100, dataUnitOrgGet(m)->HP = 100;
      dataUnitOrgGet(m)->EPMAX = 100, dataUnitOrgGet(m)->EP = 100;
    }
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    MainMenuWorkEnd = nullptr;
    MenuWork.type = MENU_ETHER;
  }
  // Everyone listed joins the party, but only the first three also take an attacker slot, so
  // party({1, 2, 3, 5}) leaves 5 as a fourth member outside the attackers.
  void party(std::vector<int> members) {
    for (size_t i = 0; i < members.size(); ++i) {
      PartyFriendOn(members[i]);
      if (i < 3) PartyAttackerSet((s32)i, members[i], (s32)i + 1);
    }
  }
  // Runs the page for one frame. A repeat of 0xFFFF means "the same as pressed", so frame(DOWN)
  // sets DOWN in both words and frame() sends no button.
  void frame(u16 pressed = 0, u16 repeat = 0xFFFF) {
    pad(pressed, repeat == 0xFFFF ? pressed : repeat);
    // Empties the print queue before the page draws, so arrows() and numbers_of() see the entries
    // of this frame alone.
    endPrintInit();
    MenuEther();
  }
  // Brings the page to rest: one frame to set it up if it has no step yet, then frames until the
  // wait count is 0, then eight more. The limit of 80 lets a page that never comes to rest fail
  // its test instead of hanging it.
  void settle() {
    if (MenuWork.ch == 0) frame();
    for (int i = 0; i < 80 && ether_work().wait; ++i) frame();
    for (int i = 0; i < 8; ++i) frame();
  }
  // Settles first, since input is held back while the page waits, then presses for one frame and
  // releases for one. It does not settle afterwards, so an animation started by the press may
  // still be running when it returns.
  void press(u16 b) {
    settle();
    frame(b);
    frame();
  }
  // From the member step to the E.Pts list of member index 0.
  void to_epts() {
    // The commands stand in the order Use, Set, E.Pts, hence two DOWNs. A failed ASSERT here
    // leaves this helper but not the calling test.
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, ETHER_STEP_COMMAND);
    press(DOWN);
    press(DOWN);
    press(CIRCLE);
    ASSERT_EQ(MenuWork.ch, ETHER_STEP_EPTS);
  }
  // From the member step through Use and the set ether to its targets.
  void to_targets() {
    press(CIRCLE);
    press(CIRCLE);
    ASSERT_EQ(step(), ETHER_STEP_USE);
    press(CIRCLE);
    ASSERT_EQ(step(), ETHER_STEP_TARGET);
  }
  int step() const { return MenuWork.ch; }
  std::string bytes_;
};

TEST_F(EtherPage, OneMemberIgnoresDirectionsAndCannotTransfer) {
  party({1});
  dataEtherLearnSet(1, 27);
  dataPlChaGet(1)->EPts = 100;
  settle();
  EXPECT_EQ(step(), ETHER_STEP_MEMBER);
  EXPECT_EQ(ether_work().count, 1);
  // With one member there is nowhere to move: the index stays 0, and sound 3 must not be heard for
  // a cursor that stood still.
  for (u16 d : {UP, RIGHT, DOWN}) {
    press(d);
    EXPECT_EQ(ether_work().index, 0);
    EXPECT_NE(ether_last_sound(), 3);
  }
  to_epts();
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_EVOLVE_MENU);
  // The 100 points cover half of 27's cost, so the refusal, sound 5, can come only from there
  // being nobody to transfer to.
  press(DOWN);
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_EVOLVE_MENU);
  EXPECT_EQ(ether_last_sound(), 5);
}

TEST_F(EtherPage, EvolvingAtExactlyTheCostChargesTheEvolvedEther) {
  party({1, 3});
  dataEtherLearnSet(1, 27);
  // The price is that of the ether being evolved, so 10 points are just enough and 0 are left. A
  // page that charged 28's 50 would refuse.
  dataPlChaGet(1)->EPts = 10;  // 27's cost; 28 costs 50
  settle();
  to_epts();
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_EVOLUTION);
  EXPECT_EQ(ether_work().evolution, 28);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_EVOLVE_CONFIRM);
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_EVOLVED);
  EXPECT_TRUE(dataEtherLearnGet(1, 28));
  EXPECT_EQ(dataPlChaGet(1)->EPts, 0);
  EXPECT_NE(std::string(ether_help_text()).find("You acquired "), std::string::npos);
  // The tree refreshed: 28 is learned there too.
  EXPECT_TRUE(EtherTreeObjectGet(28)->flags & ETREE_LEARNED);
}

TEST_F(EtherPage, ALearnedEvolutionIsDimAndRefusedWithItsReason) {
  party({1, 3});
  dataEtherLearnSet(1, 27);
  dataEtherLearnSet(1, 28);
  dataPlChaGet(1)->EPts = 100;
  settle();
  to_epts();
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_EVOLUTION);
  // Rows follow the order of the etree record, 28 then 29: the learned one is drawn at 64 and the
  // free one at 128. The array has room for three so that a surplus row would show in the returned
  // count.
  u8 colours[3] = {};
  ASSERT_EQ(ether_evolution_colours(colours, 3), 2);
  EXPECT_EQ(colours[0], 64);
  EXPECT_EQ(colours[1], 128);
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_EVOLUTION);
  EXPECT_EQ(ether_last_sound(), 5);
  // rfind with position 0 matches only at the start of the text, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(std::string(ether_help_text()).rfind("You have already acquired ", 0), 0u) << ether_help_text();
  // The second evolution is free to take.
  press(DOWN);
  EXPECT_EQ(ether_work().evolution, 29);
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_EVOLVE_CONFIRM);
}

TEST_F(EtherPage, AnOddCostTransfersForItsTruncatedHalf) {
  party({1, 3});
  dataEtherLearnSet(1, 29);  // cost 7: the half is 3
  // 7 / 2 is 3 in integers, so 3 points suffice and 0 remain. Rounding the half up to 4 would turn
  // this into a refusal.
  dataPlChaGet(1)->EPts = 3;
  settle();
  to_epts();
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_EVOLVE_MENU);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_TRANSFER_TARGET);
  EXPECT_EQ(ether_work().target, 3);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_TRANSFER_CONFIRM);
  // The target's tree shows the ether before it is learned.
  EXPECT_FALSE(dataEtherLearnGet(3, 29));
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_TRANSFERRED);
  EXPECT_TRUE(dataEtherLearnGet(3, 29));
  EXPECT_EQ(dataPlChaGet(1)->EPts, 0);
  // For member 3 the ether is someone else's: grey, and no evolving.
  ether_work().member = 3;
  MenuSortSet(0, MENU_SORT_ETHERS, 3);
  MenuEtherListMake02(0);
  // The ether's number is in the low 16 bits of a sort entry, so the rest is masked off before
  // comparing.
  EXPECT_EQ(MenuSortGet(0, 0) & 0xFFFF, 29u);
  EXPECT_TRUE(MenuListGet(0)[0].dim);
}

TEST_F(EtherPage, AnUntransferableEtherAndTooFewPointsAreRefused) {
  party({1, 3});
  dataEtherLearnSet(1, 27);
  dataPlChaGet(1)->EPts = 4;  // below 27's half cost of 5
  settle();
  to_epts();
  press(CIRCLE);
  press(DOWN);
  press(CIRCLE);
  EXPECT_EQ(step(), ETHER_STEP_EVOLVE_MENU);
  EXPECT_EQ(ether_last_sound(), 5);
  EXPECT_EQ(std::string(ether_help_text()), "Not enough E.Pts.");
  // Three reasons side by side: 30 is barred by its flag, 29 may be passed on, and 81 lies past
  // the last ether.
  EXPECT_EQ(MenuEtherJoutoCheck(30), 0);
  EXPECT_EQ(MenuEtherJoutoCheck(29), 1);
  EXPECT_EQ(MenuEtherJoutoCheck(81), 0);
}

TEST_F(EtherPage, TheCapacityGreysASetAndRemovingClosesTheGap) {
  party({1});
  for (int e : {27, 28, 29, 1}) dataEtherLearnSet(1, e);
  settle();
  sEtherWork &w = ether_work();
  w.member = 1;
  // Rebuilds the list, since a set or removal changes which rows are dim, puts the cursor on the
  // ether's row and toggles it. Returns 1 when the ether was set or taken out and 0 when it was
  // refused.
  auto set_row = [&](int ether) {
    MenuSortSet(0, MENU_SORT_ETHERS, 1);
    MenuEtherListMake01();
    // The search has no end but a match, so pass only an ether the member has learned.
    for (w.select = 0; (MenuSortGet(0, w.select) & 0xFFFF) != (u32)ether; ++w.select) {
    }
    return MenuEtherEquip();
  };
  EXPECT_EQ(set_row(1), 1);
  EXPECT_EQ(set_row(27), 1);
  EXPECT_EQ(set_row(28), 1);
  UnitPara *u = dataUnitOrgGet(1);
  // init23 holds the weight in use: 2 + 5 + 5 = 12, exactly the capacity, which is still allowed.
  EXPECT_EQ(u->init23, 12);
  // 29 costs 4: past 12, grey and refused.
  EXPECT_EQ(set_row(29), 0);
  EXPECT_TRUE(MenuListGet(0)[w.select].dim);
  EXPECT_EQ(u->ether[3], 0);
  // Taking 1 out moves 27 and 28 up.
  EXPECT_EQ(set_row(1), 1);
  EXPECT_EQ(u->ether[0], 27);
  EXPECT_EQ(u->ether[1], 28);
  EXPECT_EQ(u->ether[2], 0);
  EXPECT_EQ(u->init23, 10);
  // Recounts the weight from the slots, which must agree with the running value: 5 + 5 = 10.
  MenuEtherCapSet();
  EXPECT_EQ(u->init23, 10);
}

TEST_F(EtherPage, UseKindsPickTheirTargets) {
  party({1, 3});
  dataEtherLearnSet(1, 74);
  dataEtherLearnSet(1, 4);
  UnitPara *u = dataUnitOrgGet(1);
  u->ether[0] = 4;   // the whole party
  u->ether[1] = 74;  // its user alone
  settle();
  // Kind 2 with every HP full is refused.
  to_targets();
  EXPECT_EQ(ether_work().use_kind, 2);
  // Kept to show that a refused use costs no EP.
  const s16 ep = u->EP;
  press(CIRCLE);
  EXPECT_EQ(ether_last_sound(), 5);
  EXPECT_EQ(u->EP, ep);
  press(CROSS);
  ASSERT_EQ(step(), ETHER_STEP_USE);
  // Kind 3 refuses another member and heals its user.
  ASSERT_EQ(MenuSortCheck(0), 2);
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_TARGET);
  EXPECT_EQ(ether_work().use_kind, 3);
  // Both members are hurt, so a refusal on member 3 comes from the ether's kind and not from full
  // HP.
  dataUnitOrgGet(3)->HP = 10;
  u->HP = 10;
  press(DOWN);
  EXPECT_EQ(ether_work().target, 3);
  press(CIRCLE);
  EXPECT_EQ(ether_last_sound(), 5);
  press(UP);
  EXPECT_EQ(ether_work().target, 1);
  u->EP = 10;  // the use leaves 4, below the base cost of 6
  press(CIRCLE);
  EXPECT_EQ(ether_last_sound(), 1);
  EXPECT_LT(u->EP, 10);
  // After the use 4 EP cannot pay for another, so the page goes back to the ether list instead of
  // staying on the targets.
  EXPECT_EQ(step(), ETHER_STEP_USE);
}

TEST_F(EtherPage, AMissingEtreeGivesNoEvolutions) {
  // Swaps SetUp's disc for one without etree.bin. This has to come before the first frame, in
  // which the page loads the file.
  zt_cd::leave_cd();
  zt::GameDisc disc;
  disc.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}}}};
  zt_cd::boot_cd(zt::game_disc_image(disc));
  party({1});
  settle();
  // Ethers 1 to 80 still have a record, filled with zeros, while 0 and 81 are out of range and
  // give a null pointer.
  EXPECT_EQ(MenuEtherDataGet(27)[0], 0);
  EXPECT_EQ(ether_evolution_count(27), 0);
  EXPECT_EQ(MenuEtherDataGet(0), nullptr);
  EXPECT_EQ(MenuEtherDataGet(81), nullptr);
}

TEST_F(EtherPage, OwnersAndUseKindsByNumber) {
  const struct {
    // The numbers sit on the edges of the owners' ranges, such as 16 and 17 where member 3's
    // ethers end and member 2's begin. Kind 1 is one chosen member, 2 the whole party, 3 the user
    // alone, and 0 none of these.
    int ether, owner, kind;
  } kCases[] = {{1, 3, 1}, {16, 3, 0}, {17, 2, 0}, {26, 2, 0}, {27, 1, 0}, {28, 1, 2}, {36, 1, 0}, {37, 6, 1},
                {48, 6, 0}, {49, 7, 0}, {58, 7, 0}, {59, 4, 0}, {71, 4, 0}, {72, 5, 0}, {74, 5, 3}, {79, 5, 0},
                {80, 0, 0}, {0, 0, 0}, {8, 3, 1}, {4, 3, 2}};
  for (const auto &c : kCases) {
    EXPECT_EQ(MenuEtherWhoCheck(c.ether), c.owner) << c.ether;
    EXPECT_EQ(MenuEtherUseCheck(c.ether), c.kind) << c.ether;
  }
}

TEST_F(EtherPage, SlotNumbersFromASaveOutsideTheEthersAreSkipped) {
  party({1});
  dataEtherLearnSet(1, 27);
  UnitPara *u = dataUnitOrgGet(1);
  // Of the three filled slots only 27 is an ether number, so the weight is its 5 and the list has
  // one row.
  u->ether[0] = 200;
  u->ether[1] = 27;
  u->ether[2] = -3;
  MenuEtherCapSet();
  EXPECT_EQ(u->init23, 5);
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_ETHERS, 1 + 0x10000), 1);
  EXPECT_EQ(MenuSortGet(0, 0) & 0xFFFF, 27u);
  EXPECT_EQ(MenuEtherSetCheck(1, 27), 1);
  EXPECT_EQ(ether_capacity_cost(200), 0);
  EXPECT_EQ(ether_evolution_count(-1), 0);
}

// The target column's up and down arrows this frame queued.
std::pair<int, int> arrows() {
  int up = 0, down = 0;
  for (const sPrintEntry &e : zt_menu::queued_entries()) {
    // The record is an sPrintSprite only for entries of this draw function, so the check must come
    // before the cast.
    if (e.func != PrintSprite00) continue;
    const u16 uv = ((const sPrintSprite *)e.record)->uv;
    up += uv == uv_index(UV_CUR, CURSOL_UP);
    down += uv == uv_index(UV_CUR, CURSOL_DOWN);
  }
  return {up, down};
}

TEST_F(EtherPage, TheTargetColumnScrollsOneRowAndHoldsInputMeanwhile) {
  party({1, 2, 3, 5});
  dataEtherLearnSet(1, 1);
  dataUnitOrgGet(1)->ether[0] = 1;  // one chosen member
  for (int m : {1, 2, 3, 5}) dataUnitOrgGet(m)->HP = 10;
  settle();
  to_targets();
  // The column shows three rows at a time, so with four targets the fourth is below the edge until
  // it scrolls.
  EXPECT_EQ(ether_target_view().rows, 4);
  press(DOWN);
  press(DOWN);
  EXPECT_EQ(ether_target_view().top, 0);
  EXPECT_EQ(ether_target_view().cursor, 2);
  EXPECT_EQ(arrows(), std::make_pair(0, 1)) << "a row below";
  settle();
  // frame() and not press(): press() would settle first on the next call and the scroll would be
  // over before it could be looked at.
  frame(DOWN);
  EXPECT_EQ(ether_work().target_index, 3);
  EXPECT_EQ(ether_target_view().top, 1);
  EXPECT_TRUE(ether_target_view().scrolling);
  EXPECT_GT(ether_work().wait, 0);
  frame(UP);  // held while the column moves
  EXPECT_EQ(ether_work().target_index, 3);
  for (int i = 0; i < 40 && ether_target_view().scrolling; ++i) frame();
  EXPECT_FALSE(ether_target_view().scrolling);
  EXPECT_EQ(ether_work().wait, 0);
  frame(UP);
  EXPECT_EQ(ether_work().target_index, 2);
  // Rows 1 to 3 are on show, so going from 3 to 2 moves the cursor without scrolling back.
  EXPECT_EQ(ether_target_view().top, 1);
  EXPECT_EQ(arrows(), std::make_pair(1, 0)) << "a row above";
}

TEST_F(EtherPage, AWholePartyCursorVisitsTheFirstThreeMembers) {
  party({1, 2, 3, 5});
  dataEtherLearnSet(1, 4);
  dataUnitOrgGet(1)->ether[0] = 4;
  settle();
  press(CIRCLE);
  press(CIRCLE);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_TARGET);
  std::vector<int> rows;
  // The cursor moves to the next row each frame, 0, 1, 2, 0 and so on. The row it starts from is
  // left open, and the fourth member is never visited.
  for (int i = 0; i < 6; ++i) {
    frame();
    rows.push_back(ether_target_view().cursor);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_GE(rows[i], 0);
    EXPECT_LT(rows[i], 3);
    if (i) {
      EXPECT_EQ(rows[i], (rows[i - 1] + 1) % 3);
    }
  }
}

// The numbers queued this frame with `value`.
size_t numbers_of(s32 value) {
  size_t n = 0;
  for (const sPrintEntry &e : zt_menu::queued_entries())
    n += e.func == PrintNumber && ((const sPrintNumber *)e.record)->value == value;
  return n;
}

// The E.Pts ribbon on the command step, the weight ribbon (set capacity of
// 12) and the " Set Search" hint while ethers are set: the hint dim while
// no ether is set, full again once one is, dim when it is taken out.
TEST_F(EtherPage, PointRibbonsShowTheirNumbersAndTheHintFollowsTheSetEthers) {
  party({1});
  dataEtherLearnSet(1, 27);  // capacity 5
  dataPlChaGet(1)->EPts = 321;
  settle();
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_COMMAND);
  EXPECT_EQ(numbers_of(321), 1u) << "E.Pts";
  press(DOWN);
  press(CIRCLE);
  ASSERT_EQ(step(), ETHER_STEP_SET);
  // A hint starts with the byte 0x0C and three equal colour bytes: 0x40 is the dim level 64, 0x80
  // the full level 128.
  const std::string dim = "\x0C\x40\x40\x40", full = "\x0C\x80\x80\x80";
  EXPECT_EQ(std::string(ether_hint_text()).rfind(dim, 0), 0u);
  EXPECT_NE(std::string(ether_hint_text()).find(" Set Search"), std::string::npos);
  EXPECT_EQ(numbers_of(12), 1u) << "Wt of 12";
  press(CIRCLE);
  ASSERT_EQ(dataUnitOrgGet(1)->ether[0], 27);
  EXPECT_EQ(std::string(ether_hint_text()).rfind(full, 0), 0u);
  EXPECT_EQ(numbers_of(5), 1u) << "Wt 5";
  // The same button on the same row takes the ether out again, which must return the hint to dim.
  press(CIRCLE);
  ASSERT_EQ(dataUnitOrgGet(1)->ether[0], 0);
  EXPECT_EQ(std::string(ether_hint_text()).rfind(dim, 0), 0u);
}

TEST_F(EtherPage, CancelLeavesThroughTheLeavingStep) {
  party({1});
  settle();
  press(CROSS);
  // Stops as soon as the page has handed over to another menu, so MenuEther is not run past its
  // own end; 40 frames bound the leaving step.
  for (int i = 0; i < 40 && MenuWork.type == MENU_ETHER; ++i) frame();
  EXPECT_EQ(MenuWork.type, MENU_TOP);
}

}  // namespace
