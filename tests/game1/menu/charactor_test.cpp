// The Character and Battle Formation pages under scripted pad words over a
// fixture party, battle data and paraup.bin on a synthetic disc: member and
// leader choice, T.Pts growth with its prices and caps, equipment with the
// inventory counts, formation moves and replacements, the model page
// functions and the spot and grid tasks.
#include "game1/menu/charactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/flags.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

// These are the page's parameter indexes, as used with UpPara and the MenuPara functions. They are
// not table columns: Strength is index 2 but column 0 of paraup.bin, and HP is index 0 but column
// 6.
constexpr int STR = 2, HP = 0;
// Weapons: 1 (member 1's, with ammunition 1 as its own), 2 (member 1's,
// ammunition 2), 46 and 47 (member 7's).
constexpr int W1 = 1, W2 = 2, W7 = 46, W7B = 47, AMMO1 = 1, AMMO2 = 2;
// Accessory ids, whose user masks are set in SetUp. Both are held in the accessory test, so the
// list shows 5 in row 0 and 6 in row 1.
constexpr int ACC_OK = 5, ACC_REFUSED = 6;
// Member 5's gun and its own ammunition; 32 fits weapon 42, 33 the gun.
constexpr int GUN5 = 41, AMMO5 = 31;

// Storage for the task list that SetUp hands to zglTaskInitial with eight tasks, hence 128 * 8 in
// the size, 1104 bytes in all. It is static, so SetUp initialises it again before each test.
alignas(16) u8 back_tasks[16 + 128 * 8 + 64];

// Indexed by member id, so "Cyr" is member 3 and "Gil" member 7. Help texts in the tests below are
// compared with these names; the 13 entries must match the count passed in SetUp.
const char *const kNames[] = {"", "Ash", "Bel", "Cyr", "Dov", "Eno", "Fay", "Gil", "", "", "", "Kit", "Lux"};

// paraup.bin: rates in rows 0-6 and base prices in rows 8-14, by column.
std::string paraup(int rate, int base, size_t rows = 15) {
  // A row is eight 16-bit values, so the default 15 rows make 240 bytes. Passing 14 gives 224
  // bytes and lacks the last base price row.
  std::string f(rows * 16, '\0');
  for (size_t r = 0; r < rows; ++r)
    for (int k = 0; k < 8; ++k) {
      // With rate 9 and base 20, row 0 holds 9, row 2 holds 11, row 8 holds 28 and row 14 holds
      // 34; row 7 stays zero. All columns of a row are equal, so expected prices depend on the
      // member's row alone.
      const int v = r < 7 ? rate + (int)r : r >= 8 ? base + (int)r : 0;
      // Low byte first, written by hand so that the file's layout does not depend on the host.
      f[r * 16 + 2 * k] = (char)(v & 0xFF), f[r * 16 + 2 * k + 1] = (char)(v >> 8);
    }
  return f;
}

class CharacterPage : public zt_menu::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    boot(paraup(9, 20));
    zt::BatDat d;
    // The user mask starts at the top bit for member 1 and moves down one bit per member: 0x8000
    // is member 1, 0x0200 member 7 and 0x0800 member 5.
    for (int wpn : {W1, W2}) weapon(d, wpn, 0x8000, wpn == W1 ? AMMO1 : AMMO2);
    for (int wpn : {W7, W7B}) weapon(d, wpn, 0x0200, 0);
    // Offset 12 of an ammunition record holds the weapon it fits. Writing the ammunition's own id
    // works here because ammunition 1 goes with weapon 1 and ammunition 2 with weapon 2.
    for (int a : {AMMO1, AMMO2}) d.set(zt::BAT_ATT, a, 12, (uint32_t)a, 2);
    weapon(d, GUN5, 0x0800, AMMO5);
    for (int a : {AMMO5, AMMO5 + 2}) d.set(zt::BAT_ATT, a, 12, GUN5, 2);
    d.set(zt::BAT_ATT, AMMO5 + 1, 12, 42, 2);
    d.set(zt::BAT_ACC, ACC_OK, 6, 0xFE00, 2);  // members 1-7
    d.set(zt::BAT_ACC, ACC_OK, 10, 1, 2);
    d.set(zt::BAT_ACC, ACC_REFUSED, 6, 0x0100, 2);  // member 8 only
    d.set(zt::BAT_ACC, ACC_REFUSED, 10, 1, 2);
    // The battle data is handed over by pointer, so the bytes are kept in a fixture member that
    // lives as long as the test.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    menu_char_names_for_tests(kNames, 13, nullptr);
    // The party is global. It is cleared first, so that the members set below are the whole party:
    // 1, 3 and 5 fight at positions 1, 2 and 4, while 2 and 7 stay in reserve.
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    for (int id : {1, 2, 3, 5, 7}) PartyFriendOn(id);
    PartyAttackerSet(0, 1, 1);
    PartyAttackerSet(1, 3, 2);
    PartyAttackerSet(2, 5, 4);
    PartyLeaderSet(1);
    MenuScenarioNo = 0;
    MainMenuWorkEnd = nullptr;
    MenuTask_XMX = (sTaskList *)back_tasks;
    zglTaskInitial(back_tasks, 8, nullptr);
  }
  void TearDown() override {
    // frame() runs the tasks only while this pointer is set, and the next SetUp points it at a
    // fresh list.
    MenuTask_XMX = nullptr;
    MenuPageTest::TearDown();
  }
  static void weapon(zt::BatDat &d, int id, uint32_t units, int ammo) {
    // The attack is ten times the id, so a preview tells which weapon it came from: weapon 1 adds
    // 10 and weapon 2 adds 20.
    d.set(zt::BAT_WPN, id, 0, 10u * id, 2);  // attack
    // Bit 0x100 is set only for a weapon that has its own ammunition. Weapons 46 and 47 pass 0 and
    // go without it.
    d.set(zt::BAT_WPN, id, 6, 0x4000 | (ammo ? 0x100 : 0), 2);
    d.set(zt::BAT_WPN, id, 26, (uint32_t)ammo, 2);
    d.set(zt::BAT_WPN, id, 28, units, 2);
  }
  void boot(const std::string &table) {
    zt::GameDisc disc;
    // The archive always has one unrelated file, so an empty table means an archive that can be
    // read but has no paraup.bin in it.
    std::vector<zt::ArcFile> files = {{"velkard/other.bin", "x"}};
    if (!table.empty()) files.push_back({"velkard/para/paraup.bin", table});
    disc.archives = {{"ZORVANEL.00", files}};
    zt_cd::boot_cd(zt::game_disc_image(disc));
  }
  // Runs one frame in a fixed order: pad, print queue, packet, page, models, tasks. The print
  // queue restarts first, so what a test reads afterwards belongs to this frame alone. A repeat of
  // 0xFFFF stands for "same as pressed".
  void frame(u16 pressed = 0, u16 repeat = 0xFFFF, u16 held = 0) {
    pad(pressed, repeat == 0xFFFF ? pressed : repeat, held);
    endPrintInit();
    if (reset_packet_) zglPacketInit();
    MenuCharactor(mode_);
    MenuModelMain();
    if (MenuTask_XMX) zglTaskExecute(MenuTask_XMX);
  }
  // Frames without input until the page takes input again and its list
  // window has opened.
  void settle() {
    // Step 0 is a page that has not run yet; one frame lets it enter its first step before the
    // wait below looks at the step number.
    if (MenuWork.ch == 0) frame();
    // The steps that take input are the odd ones, written CHAR_STEP_x + 1 in the tests; an even
    // step below 240 counts as still changing. The limit of 60 frames makes a page that stays
    // there fail the test's own check and not hang.
    for (int i = 0; i < 60 && (char_work().wait || (MenuWork.ch % 2 == 0 && MenuWork.ch < 240)); ++i) frame();
    for (int i = 0; i < 12; ++i) frame();
  }
  // Settling first keeps the button from falling into a frame where the page ignores input. The
  // empty frame afterwards releases the button and lets the page go on from the step it chose, so
  // tests can check the new step at once.
  void press(u16 b) {
    settle();
    frame(b);
    frame();
  }
  // Sets the page type but leaves MenuWork.ch alone. A test that opens a page a second time must
  // clear MenuWork first, or the page goes on from its old step.
  void open(int mode) {
    mode_ = mode;
    MenuWork.type = mode ? MENU_FORMATION : MENU_CHARACTER;
    settle();
  }
  int step() const { return MenuWork.ch; }
  UnitPara *unit(int id) { return dataUnitOrgGet(id); }
  std::string bytes_;
  int mode_ = 0;
  // Cleared only while a test reads back the packet, because a reset inside frame() would move the
  // write position away from the start the test has saved.
  bool reset_packet_ = true;
};

TEST_F(CharacterPage, AListOfOneMemberIgnoresDirectionsAndL1R1) {
  // Members 3 and 5 must leave both the combatant slots and the friend list; with either left in
  // place the page would still list them.
  PartyAttackerSet(1, 0, 0);
  PartyAttackerSet(2, 0, 0);
  for (int id : {2, 3, 5, 7}) PartyFriendOff(id);
  open(0);
  ASSERT_EQ(char_work().count, 1);
  for (u16 b : {ZGL_PAD_UP, ZGL_PAD_RIGHT, ZGL_PAD_DOWN, ZGL_PAD_LEFT}) {
    press(b);
    EXPECT_EQ(char_work().selected, 1);
  }
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_COMMAND + 1);
  press(ZGL_PAD_L1);
  press(ZGL_PAD_R1);
  EXPECT_EQ(char_work().selected, 1);
  EXPECT_EQ(char_work().close, 0) << "the model stays";
}

TEST_F(CharacterPage, APartyWithoutMembersCanOnlyLeave) {
  for (int mode : {0, 1}) {
    // Both the party and the menu state are cleared on each pass, so the formation page starts
    // from its first step and not from where the first pass left off.
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    memset(&MenuWork, 0, sizeof MenuWork);
    open(mode);
    ASSERT_EQ(char_work().count, 0);
    const int first = mode ? CHAR_STEP_FORM_MEMBER + 1 : CHAR_STEP_MEMBER + 1;
    for (u16 b : {ZGL_PAD_CIRCLE, ZGL_PAD_RIGHT, ZGL_PAD_SQUARE}) {
      press(b);
      EXPECT_EQ(step(), first) << mode << " " << b;
    }
    press(ZGL_PAD_CROSS);
    settle();
    EXPECT_EQ(MenuWork.type, MENU_TOP) << mode;
  }
}

TEST_F(CharacterPage, MembersInOrderWithDirectionsWrapping) {
  open(0);
  // Combatants first, then the other members; the reserves are the others.
  EXPECT_EQ((std::vector<s16>(MenuCharParty, MenuCharParty + char_work().count)), (std::vector<s16>{1, 3, 5, 2, 7}));
  EXPECT_EQ(char_work().reserve_count, 2);
  struct Move {
    u16 pad;
    int selected;
  };
  // The cards stand in two columns, so up and down move by two and left and right by one, modulo
  // the count. From index 0 of five, up gives (0 - 2) mod 5 = 3, member 2; the last down gives (4
  // + 2) mod 5 = 1, member 3.
  const Move kMoves[] = {{ZGL_PAD_UP, 2}, {ZGL_PAD_RIGHT, 7}, {ZGL_PAD_RIGHT, 1}, {ZGL_PAD_LEFT, 7}, {ZGL_PAD_DOWN, 3}};
  for (const Move &m : kMoves) {
    press(m.pad);
    EXPECT_EQ(char_work().selected, m.selected) << m.pad;
    EXPECT_EQ(char_last_sound(), 3);
  }
  EXPECT_STREQ(char_help_text(), "Select a character.");
}

TEST_F(CharacterPage, GuestsAreSkippedRefusedAndGreyed) {
  // Ids 19 and 20 written into the combatant slots appear in the member list as 12 and 11. They
  // replace members 3 and 5 as combatants, directly after member 1.
  PartyDataGet()->slot[1] = {19, 2, 0};
  PartyDataGet()->slot[2] = {20, 3, 0};
  open(0);
  ASSERT_EQ(MenuCharParty[1], 12);
  ASSERT_EQ(MenuCharParty[2], 11);
  press(ZGL_PAD_RIGHT);
  ASSERT_EQ(char_work().selected, 12) << (int)char_work().index << " " << (int)char_work().count;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_MEMBER + 1) << "member 12 cannot be opened";
  EXPECT_EQ(char_work().guest_refusal, 1);
  EXPECT_EQ(char_last_sound(), 5);
  // 0x40 is the greyed command colour; further down the same call gives 0x80 for member 1, who may
  // use the commands.
  EXPECT_EQ(char_command_colour(), 0x40);
  press(ZGL_PAD_RIGHT);
  ASSERT_EQ(char_work().selected, 11);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_COMMAND + 1) << "member 11 reaches the commands";
  EXPECT_EQ(char_command_colour(), 0x40);
  // Each of the three commands is tried in turn. Member 11 can be looked at, but every command
  // answers with the refusal sound and the step does not change.
  for (int row = 0; row < 3; ++row) {
    press(ZGL_PAD_CIRCLE);
    EXPECT_EQ(step(), CHAR_STEP_COMMAND + 1) << row;
    EXPECT_EQ(char_last_sound(), 5);
    press(ZGL_PAD_DOWN);
  }
  // L1 and R1 step over member 12.
  press(ZGL_PAD_L1);
  EXPECT_EQ(char_work().selected, 1);
  EXPECT_EQ(char_command_colour(), 0x80);
  press(ZGL_PAD_R1);
  EXPECT_EQ(char_work().selected, 11);
}

TEST_F(CharacterPage, TheLeaderMaskFollowsTheScenario) {
  struct Case {
    int scenario, member, answer;
  };
  // Answer 0 lets the member lead, as the page shows below with member 5 in scenario 159. A
  // nonzero answer refuses; member 2 gets 1 there, which brings the "not available" message.
  const Case kCases[] = {
      {159, 5, 0}, {159, 2, 1}, {159, 1, 3}, {10, 5, 1}, {10, 3, 0}, {0, 2, 2}, {0, 7, 2}, {0, 12, 1}, {160, 3, 0},
  };
  for (const Case &c : kCases) {
    MenuScenarioNo = c.scenario;
    EXPECT_EQ(MenuCharLeaderMask(c.member), c.answer) << c.scenario << " " << c.member;
  }
  MenuScenarioNo = 159;
  open(0);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().selected, 5);
  press(ZGL_PAD_SQUARE);
  EXPECT_TRUE(PartyLeaderCheck(5));
  EXPECT_STREQ(char_help_text(), "A new on-screen character has been chosen.");
  press(ZGL_PAD_RIGHT);
  ASSERT_EQ(char_work().selected, 2);
  press(ZGL_PAD_SQUARE);
  // The refused choice must leave the earlier leader in place, so this checks member 5 again and
  // not only that member 2 was turned down.
  EXPECT_TRUE(PartyLeaderCheck(5));
  EXPECT_EQ(char_last_sound(), 5);
  EXPECT_STREQ(char_help_text(), "Bel is not available as an on-screen character.");
}

TEST_F(CharacterPage, TitleLabelsReadAsOnePath) {
  open(0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_SLOT + 1);
  sCharLabel l[3];
  // The return value is the number of labels filled, here two although the array has room for
  // three.
  ASSERT_EQ(char_title_labels(l, 3), 2);
  EXPECT_STREQ(l[0].text, "Characters");
  EXPECT_STREQ(l[1].text, "/Equip");
  // The second label starts where the first one's width ends, so the two separate strings are
  // drawn as "Characters/Equip".
  EXPECT_EQ(l[1].x, MenuPasLengthGet("Characters"));
  EXPECT_GT(l[1].x, 0);
}

// ---- Growth.

TEST_F(CharacterPage, PricesComeFromTheTableAndTheCapFromTheParty) {
  open(0);
  // Rate of member 1 in column 0 (Strength) is row 0's 9; base row 8's 28.
  EXPECT_EQ(MenuParaPtRateGet(1, STR), 9);
  EXPECT_EQ(MenuParaPtBaseGet(1, STR), 28);
  EXPECT_EQ(MenuParaPtRateGet(3, HP), 11) << "column 6 of row 2";
  unit(1)->STR = 50;
  // Integer division: 9 * 50 / 99 is 4, so the price is 32. Two steps further, 9 * 52 / 99 is
  // still 4 and the price does not change.
  EXPECT_EQ(MenuParaNextPointGet(1, STR, 0), 28 + 9 * 50 / 99);
  EXPECT_EQ(MenuParaNextPointGet(1, STR, 2), 28 + 9 * 52 / 99);
  unit(1)->HPMAX = 995;
  // HP rises by 10 per step and is priced by its tenth: 995 plus one step is 1005, a tenth is 100,
  // 9 * 100 / 99 is 9, and the price is 37.
  EXPECT_EQ(MenuParaNextPointGet(1, HP, 1), 28 + 9 * (1005 / 10) / 99);
  // The cap: the best of the party, character 4 never.
  unit(3)->STR = 70;
  // Member 4 joins with the highest value, yet the cap stays at member 3's 70.
  unit(4)->STR = 90;
  PartyFriendOn(4);
  EXPECT_EQ(MenuParaUpMaxGet(STR), 70);
  dataPlChaGet(1)->TPts = 0;
  // Member 1 stands at 50, below the cap of 70, but has no points, which gives -1. Member 3 holds
  // the cap, which gives -2.
  EXPECT_EQ(MenuParaUpCheck(1, STR), -1);
  EXPECT_EQ(MenuParaUpCheck(3, STR), -2);
  EXPECT_EQ(MenuParaPtNowGet(1, 9), 0);
}

TEST_F(CharacterPage, ThreeStepsCostTheirThreePricesAndCancelSpendsNothing) {
  unit(1)->STR = 50;
  // Member 3's 80 is the cap and leaves member 1 room to rise from 50. Without it member 1 would
  // hold the maximum and be refused.
  unit(3)->STR = 80;
  dataPlChaGet(1)->TPts = 1000;
  open(0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_PARA + 1);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().param, STR);
  EXPECT_STREQ(char_help_text(), "Improve Strength.");
  // The prices depend on the current Strength, so they are taken before the raise. For 50, 51 and
  // 52 each one is 28 + 4 = 32, which makes the cost 96 and leaves 904 of the 1000 points.
  const s32 p0 = MenuParaNextPointGet(1, STR, 0), p1 = MenuParaNextPointGet(1, STR, 1),
            p2 = MenuParaNextPointGet(1, STR, 2);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_AMOUNT + 1);
  // The amount step opens with one step already chosen, so two presses make three.
  press(ZGL_PAD_UP);
  press(ZGL_PAD_UP);
  EXPECT_EQ(char_work().steps, 3);
  EXPECT_EQ(char_work().cost, p0 + p1 + p2);
  EXPECT_EQ(UpPara[STR], 3);
  // Cancelling spends nothing.
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(step(), CHAR_STEP_PARA + 1);
  EXPECT_EQ(dataPlChaGet(1)->TPts, 1000);
  EXPECT_EQ(unit(1)->STR, 50);
  EXPECT_EQ(UpPara[STR], 0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_UP);
  press(ZGL_PAD_UP);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_CONFIRM + 1);
  EXPECT_STREQ(char_help_text(), "Strength will be increased from 50 to 53.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_RAISED);
  EXPECT_EQ(unit(1)->STR, 53);
  EXPECT_EQ(dataPlChaGet(1)->TPts, 1000 - p0 - p1 - p2);
}

TEST_F(CharacterPage, TheHolderOfTheMaximumAndTheHpCapAreRefusedOrClipped) {
  unit(1)->STR = 90;
  unit(3)->STR = 80;
  unit(1)->HPMAX = 1225;
  unit(3)->HPMAX = 1234;
  // Plenty of points, so that the refusals below can come only from the caps.
  dataPlChaGet(1)->TPts = 100000;
  open(0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_REFUSED);
  EXPECT_EQ(char_last_sound(), 5);
  EXPECT_STREQ(char_help_text(), "This is the maximum for Strength.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_PARA + 1);
  // HP: the cap 1234 rounds to 1230; 1225 may add 5, once.
  press(ZGL_PAD_UP);
  press(ZGL_PAD_UP);
  ASSERT_EQ(char_work().param, HP);
  EXPECT_EQ(MenuParaUpMaxGet(HP), 1230);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_AMOUNT + 1);
  // A full step would give 1235 and pass the cap of 1230, so it is cut to the 5 that remain. A
  // second step has nothing left to add and is refused.
  EXPECT_EQ(UpPara[HP], 5);
  press(ZGL_PAD_UP);
  EXPECT_EQ(char_work().steps, 1);
  EXPECT_EQ(char_last_sound(), 5);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(unit(1)->HPMAX, 1230);
}

TEST_F(CharacterPage, AMissingOrShortTableRefusesTPts) {
  for (const std::string &table : {std::string(), paraup(9, 20, 14)}) {
    // SetUp has already booted a disc with a good table; it must be left before another image is
    // booted.
    zt_cd::leave_cd();
    boot(table);
    memset(&MenuWork, 0, sizeof MenuWork);
    // With points in hand, the refusal of the command can only be due to the table.
    dataPlChaGet(1)->TPts = 100000;
    zt::StderrCapture cap;
    open(0);
    EXPECT_EQ(ParaDataBuf, nullptr);
    press(ZGL_PAD_CIRCLE);
    press(ZGL_PAD_DOWN);
    press(ZGL_PAD_DOWN);
    press(ZGL_PAD_CIRCLE);
    EXPECT_EQ(step(), CHAR_STEP_COMMAND + 1);
    EXPECT_EQ(char_last_sound(), 5);
    EXPECT_EQ(MenuParaNextPointGet(1, STR, 0), 0) << "no price from a stale buffer";
    const std::string log = cap.take();
    EXPECT_NE(log.find("paraup.bin"), std::string::npos) << log;
  }
}

// ---- Equipment.

TEST_F(CharacterPage, ReEquippingTheWornWeaponKeepsTheCounts) {
  UnitPara *u = unit(1);
  u->weapon[0] = W1, u->attachment[0] = AMMO1;
  // The boxes count spare items and are indexed by id minus 1. A worn item is not in the count, so
  // member 1 wears one weapon 1 and one more lies in the box.
  wpnBox[W1 - 1] = 1, bltBox[AMMO1 - 1] = 4;
  open(0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_SLOT + 1);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_ITEM + 1);
  // paraUnit[1] holds the values after the change and paraUnit[0] the present ones; weapon 1 adds
  // its attack of 10 to the unit's own Strength.
  EXPECT_EQ(paraUnit[1].STR, u->STR + 10 * W1) << "the candidate's attack previewed";
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_SLOT + 1);
  EXPECT_EQ(wpnBox[W1 - 1], 1);
  EXPECT_EQ(bltBox[AMMO1 - 1], 4) << "its own ammunition returns only at count 0";
  EXPECT_EQ(u->weapon[0], W1);
  EXPECT_EQ(u->attachment[0], AMMO1);
  // Changing to weapon 2: weapon 1 returns; its own ammunition stays out
  // while any is held, and comes back when none is.
  wpnBox[W2 - 1] = 1;
  // Setting the count to 0 brings up the other case: taking off weapon 1 now gives its ammunition
  // back, so the count goes from 0 to 1.
  bltBox[AMMO1 - 1] = 0;
  press(ZGL_PAD_CIRCLE);
  settle();
  const s32 rows = MenuSortCheck(0);
  ASSERT_EQ(rows, 2);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->weapon[0], W2);
  EXPECT_EQ(u->attachment[0], AMMO2);
  // One was in the box and the worn one joins it, while weapon 2 goes from 1 to 0.
  EXPECT_EQ(wpnBox[W1 - 1], 2);
  EXPECT_EQ(wpnBox[W2 - 1], 0);
  EXPECT_EQ(bltBox[AMMO1 - 1], 1);
  EXPECT_EQ(bltBox[AMMO2 - 1], 0) << "the new weapon's own ammunition is not counted out";
}

TEST_F(CharacterPage, AmmunitionChoiceGreysWhatDoesNotFit) {
  // Member 5 shows position 1; its gun takes ammunition 31 as its own.
  UnitPara *u = unit(5);
  u->weapon[1] = GUN5, u->attachment[1] = AMMO5;
  bltBox[AMMO5 - 1] = 1, bltBox[AMMO5 + 1 - 1] = 1, bltBox[AMMO5 + 2 - 1] = 2;
  open(0);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().selected, 5);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().eq_row, 1) << "the gun takes ammunition";
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_AMMO + 1);
  ASSERT_EQ(MenuSortCheck(0), 3);
  const sMenuListRow *rows = MenuListGet(0);
  EXPECT_EQ(rows[0].dim, 0);
  EXPECT_EQ(rows[1].dim, 1) << "ammunition 32 fits another weapon";
  EXPECT_EQ(rows[2].dim, 0);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_AMMO + 1);
  EXPECT_EQ(char_last_sound(), 5);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_SLOT + 1);
  EXPECT_EQ(u->attachment[1], AMMO5 + 2);
  // Taking ammunition 33 uses one of two. The replaced 31 is the gun's own and one is already
  // held, so its count stays at 1 instead of going to 2.
  EXPECT_EQ(bltBox[AMMO5 + 2 - 1], 1);
  EXPECT_EQ(bltBox[AMMO5 - 1], 1) << "its own ammunition, still held: not counted in";
}

TEST_F(CharacterPage, MemberSevenKeepsOneWeaponInBothHands) {
  UnitPara *u = unit(7);
  // The same id in both hands is one weapon, not two: after the change a single weapon 46 comes
  // back and a single 47 is used up.
  u->weapon[0] = u->weapon[1] = W7;
  wpnBox[W7B - 1] = 1;
  open(0);
  // Member 7 is last in the list 1, 3, 5, 2, 7, four places to the right of member 1.
  for (int i = 0; i < 4; ++i) press(ZGL_PAD_RIGHT);
  ASSERT_EQ(char_work().selected, 7);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_ITEM + 1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->weapon[0], W7B);
  EXPECT_EQ(u->weapon[1], W7B);
  EXPECT_EQ(wpnBox[W7 - 1], 1);
  EXPECT_EQ(wpnBox[W7B - 1], 0);
}

TEST_F(CharacterPage, ARefusedAccessoryIsGreyPreviewsNothingAndStaysOut) {
  UnitPara *u = unit(1);
  accBox[ACC_OK - 1] = 1, accBox[ACC_REFUSED - 1] = 1;
  open(0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().eq_column, 1);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_ITEM + 1);
  ASSERT_EQ(MenuSortCheck(0), 2);
  // Row 1 is accessory 6. Its mask 0x0100 lacks member 1's bit 0x8000, so the row is listed but
  // dim, and choosing it changes neither the slot nor the count.
  EXPECT_EQ(MenuListGet(0)[1].dim, 1);
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(char_work().fits, 0);
  EXPECT_EQ(u->accessory[0], 0);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(char_last_sound(), 5);
  EXPECT_EQ(accBox[ACC_REFUSED - 1], 1);
  press(ZGL_PAD_UP);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->accessory[0], ACC_OK);
  EXPECT_EQ(accBox[ACC_OK - 1], 0);
  // Unequip gives it back.
  press(ZGL_PAD_CROSS);
  // Row 1 of the commands is Unequip. It opens the same slot step as Equip with the cursor still
  // on the first accessory, so one more press takes that accessory off.
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(char_work().row, 1);
  ASSERT_EQ(step(), CHAR_STEP_SLOT + 1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->accessory[0], 0);
  EXPECT_EQ(accBox[ACC_OK - 1], 1);
}

TEST_F(CharacterPage, IdsOutOfRangeFromASaveGiveNoNameAndNoBonus) {
  UnitPara *u = unit(1);
  // 999 lies outside the battle data for weapons, ammunition and accessories alike. The page must
  // neither add a bonus for such ids nor look up a name.
  u->weapon[0] = 999, u->attachment[0] = 999, u->accessory[1] = 999;
  u->STR = 7;
  open(0);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(paraUnit[0].STR, 7) << "no attack from a weapon outside the data";
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_SLOT + 1);
  EXPECT_STREQ(char_help_text(), "");
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(char_work().eq_row, 1);
  EXPECT_STREQ(char_help_text(), "");
}

// What this frame queued: ribbons by their first point, numbers by
// value, sprites by UV index with their colour.
struct Queued {
  std::vector<const sPrintPoint *> ribbons;
  std::vector<const sPrintNumber *> numbers;
  std::vector<const sPrintSprite *> sprites;
  Queued() {
    // The print function stored in an entry tells what its record is, so each cast is made only
    // after that comparison. The pointers lead into the print queue, so a Queued is good only
    // until the next frame.
    for (const sPrintEntry &e : zt_menu::queued_entries()) {
      if (e.func == PrintRibbon) ribbons.push_back((const sPrintPoint *)e.record);
      if (e.func == PrintNumber) numbers.push_back((const sPrintNumber *)e.record);
      if (e.func == PrintSprite00) sprites.push_back((const sPrintSprite *)e.record);
    }
  }
  bool ribbon_at(int x, int y) const {
    for (const sPrintPoint *p : ribbons)
      if (p->x == x && p->y == y) return true;
    return false;
  }
  size_t numbers_of(s32 value) const {
    size_t n = 0;
    for (const sPrintNumber *p : numbers) n += p->value == value;
    return n;
  }
  std::vector<const sPrintSprite *> sprites_of(u16 uv) const {
    std::vector<const sPrintSprite *> out;
    for (const sPrintSprite *p : sprites)
      if (p->uv == uv) out.push_back(p);
    return out;
  }
};

// The selected card is lit; the totals show as numbers, the raised one
// marked by a ribbon; the points as numbers on ribbons; the weapon window
// shows each slot's kind icon and the tabs light the chosen slot.
TEST_F(CharacterPage, WindowsComposeNumbersRibbonsAndIcons) {
  // The values differ from one another, so a count of one number in the queue cannot pick up
  // another field.
  unit(1)->STR = 57, unit(1)->VIT = 43;
  unit(3)->STR = 80;  // member 1 does not hold the party's maximum
  dataPlChaGet(1)->TPts = 1234, dataPlChaGet(1)->EPts = 321, dataPlChaGet(1)->SPts = 45;
  open(0);
  frame();
  EXPECT_TRUE(Queued().ribbon_at(16 + 4, 64 + 4)) << "member 1's card, first of the left column";
  press(ZGL_PAD_RIGHT);
  frame();
  EXPECT_TRUE(Queued().ribbon_at(16 + 256 + 4, 64 + 4)) << "member 3's card, beside it";
  EXPECT_FALSE(Queued().ribbon_at(16 + 4, 64 + 4));
  press(ZGL_PAD_LEFT);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_COMMAND + 1);
  frame();
  {
    const Queued q;
    // Nothing is being raised yet, so the present and the later total are equal and the same value
    // is queued twice.
    EXPECT_EQ(q.numbers_of(57), 2u) << "Str now and after";
    EXPECT_EQ(q.numbers_of(43), 2u) << "Vit now and after";
    EXPECT_EQ(q.numbers_of(1234), 1u) << "the T.Pts ribbon";
    EXPECT_EQ(q.numbers_of(321), 1u);
    EXPECT_EQ(q.numbers_of(45), 1u);
  }
  // Use T.Pts, Strength, one step: the after value rises and is blue, the
  // parameter's cell is marked.
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().param, STR);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_AMOUNT + 1);
  frame();
  {
    const Queued q;
    EXPECT_TRUE(q.ribbon_at(16 + 8 - 4, 320 + 6 - 2)) << "Str's cell";
    // One step adds 1 to Strength, giving 58, well under the cap of 80 held by member 3.
    const s32 after = 57 + UpPara[STR];
    ASSERT_GT(after, 57);
    const sPrintNumber *raised = nullptr;
    for (const sPrintNumber *n : q.numbers)
      if (n->value == after) raised = n;
    ASSERT_NE(raised, nullptr);
    EXPECT_GT(raised->b, raised->r) << "a higher value is blue";
    EXPECT_GE(q.numbers_of(1234), 1u) << "the T.Pts window's current points";
    // The price at Strength 57 is 28 + 9 * 57 / 99 = 33, so 1201 points would remain.
    EXPECT_EQ(q.numbers_of(1234 - char_work().cost), 1u) << "and what would remain";
  }
  press(ZGL_PAD_CROSS);
  press(ZGL_PAD_CROSS);
  settle();
  ASSERT_EQ(step(), CHAR_STEP_COMMAND + 1);
  // Equip: the weapon row, ammunition and the accessories with their icons.
  press(ZGL_PAD_UP);
  press(ZGL_PAD_UP);
  ASSERT_EQ(char_work().row, 0);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_SLOT + 1);
  frame();
  {
    const Queued q;
    ASSERT_EQ(q.sprites_of(804).size(), 2u) << "the weapon row and the weapon tab";
    EXPECT_EQ(q.sprites_of(808).size(), 1u) << "the ammunition row";
    const auto acc = q.sprites_of(805);
    ASSERT_EQ(acc.size(), 6u) << "three rows and three tabs";
    int bright = 0;
    // Rows are drawn at 128 and unselected tabs at 64, so counting the bright sprites separates
    // the three rows from the three tabs without looking at positions.
    for (const sPrintSprite *t : acc) bright += t->r == 128;
    EXPECT_EQ(bright, 3) << "the rows; every accessory tab dim on the weapon side";
  }
  // Up from the weapon slot wraps round to the last accessory slot, column 1 row 2.
  press(ZGL_PAD_UP);
  ASSERT_EQ(char_work().eq_column, 1);
  ASSERT_EQ(char_work().eq_row, 2);
  frame();
  {
    const auto acc = Queued().sprites_of(805);
    ASSERT_EQ(acc.size(), 6u);
    std::vector<int> tabs;
    // The tabs are the sprites above y 64; the rows of the window lie lower and are left out.
    for (const sPrintSprite *t : acc)
      if (t->y < 64) tabs.push_back(t->r);
    EXPECT_EQ(tabs, (std::vector<int>{64, 64, 128})) << "the third slot's tab lit";
  }
}

// The model page function over an actor whose block is ready.
class CharacterModel : public CharacterPage {
 protected:
  void SetUp() override {
    CharacterPage::SetUp();
    memset(&actor_, 0, sizeof actor_);
    memset(&model_, 0, sizeof model_);
    model_.actor = &actor_;
    model_.character = 1;
    model_.unit = unit(1);
    // The page function works on the actor only when its block is ready, so the flag is set by
    // hand in place of a real load.
    menu_actor_block(&actor_)->initialised = 1;
    menu_actor_block(&actor_)->opacity = 1;
    MenuModelOut[0] = &model_;
  }
  void TearDown() override {
    // The global table points into this fixture object, so the entry must be cleared before the
    // object goes away.
    MenuModelOut[0] = nullptr;
    CharacterPage::TearDown();
  }
  sActor actor_;
  sMenuModel model_;
};

TEST_F(CharacterModel, TheStealFlagHidesTheWeapon) {
  unit(1)->weapon[0] = 11;  // a weapon with a model
  MenuWork.ch = CHAR_STEP_COMMAND + 1;
  // Counts the filled entries of the model queue. The checks use the difference from an earlier
  // count, so entries queued before the call do not matter.
  auto asked = []() {
    int n = 0;
    for (s32 e = 0; e < (s32)MENU_MODEL_QUEUE; ++e) n += menu_model_queued_for_tests(e) != 0;
    return n;
  };
  const int before = asked();
  MenuCharModelMain(&model_, nullptr);
  ASSERT_EQ(model_.page_step, 10);
  ASSERT_EQ(asked() - before, 1) << "the weapon's model is asked for";
  MenuModelAllBreak();
  // Going back to page step 0 makes the function set the model up again, this time with the flag
  // on.
  model_.page_step = 0;
  memset(model_.weapon, 0, sizeof model_.weapon);
  zglFlagsSet(1017, 1, 1);
  const int base = asked();
  MenuCharModelMain(&model_, nullptr);
  EXPECT_EQ(asked() - base, 0) << "no weapon asked for";
  // A pending preview must be taken off even though the flag keeps the weapon hidden, so both the
  // cleared request and the empty weapon slot are checked.
  char_work().preview_request = 1;
  char_work().previewed_weapon = W2;
  MenuCharModelMain(&model_, nullptr);
  EXPECT_EQ(char_work().preview_request, 0);
  EXPECT_EQ(model_.weapon[0], nullptr);
  // Flags are global, so this one is put back for the tests that follow.
  zglFlagsSet(1017, 1, 0);
  // Leaving for the member list hides the model at once.
  MenuWork.ch = CHAR_STEP_MEMBER + 1;
  MenuCharModelMain(&model_, nullptr);
  EXPECT_EQ(model_.page_step, 31);
  EXPECT_EQ(menu_actor_block(&actor_)->opacity, 0.0f);
}

TEST_F(CharacterModel, CombatantsWalkToTheSwapAndBack) {
  sActor other_actor;
  sMenuModel other;
  memset(&other_actor, 0, sizeof other_actor);
  memset(&other, 0, sizeof other);
  other.actor = &other_actor, other.character = 3;
  menu_actor_block(&other_actor)->initialised = 1;
  mode_ = 1;
  char_work().mode = 1;
  char_work().selected = 1;
  char_work().f_position = 2;
  // Sets the menu step directly and calls the page function for both models, so the walk is tested
  // without the page's own input and step changes.
  auto run = [&](u8 step, int frames) {
    MenuWork.ch = step;
    for (int i = 0; i < frames; ++i) {
      MenuBattleModelMain(&model_, nullptr);
      MenuBattleModelMain(&other, nullptr);
    }
  };
  // The first component is the x place on the grid: 1.0 for position 1 and 0.0 for position 2.
  // Both pointers stay valid through the runs, so they always show the current place.
  const f32 *me = menu_actor_block(&actor_)->navel, *them = menu_actor_block(&other_actor)->navel;
  run(CHAR_STEP_FORM_COMMAND + 1, 1);
  EXPECT_FLOAT_EQ(me[0], 1.0f) << "position 1 at once";
  EXPECT_FLOAT_EQ(them[0], 0.0f) << "position 2";
  // Asking to confirm the swap: both walk to the other's place.
  run(CHAR_STEP_FORM_SWAP + 1, 60);
  EXPECT_NEAR(me[0], 0.0f, 1e-3);
  EXPECT_NEAR(them[0], 1.0f, 1e-3);
  EXPECT_EQ(model_.page_step, 20) << "the chosen member stays lit";
  EXPECT_EQ(other.page_step, 22) << "the others dim";
  // Cancelled: back to their own places.
  run(CHAR_STEP_FORM_POSITION + 1, 60);
  EXPECT_NEAR(me[0], 1.0f, 1e-3);
  EXPECT_NEAR(them[0], 0.0f, 1e-3);
  // Leaving fades them out.
  run(CHAR_STEP_LEAVE, 1);
  EXPECT_EQ(model_.page_step, 31);
}

TEST_F(CharacterPage, TheCameraEasesToTheEquipmentViewAndOrbitsTheFormation) {
  open(0);
  sCamera *c = zglStudioGetCamera2(1);
  ASSERT_NE(c, nullptr);
  MenuWork.ch = CHAR_STEP_SLOT + 1;
  // The camera eases towards its target, so the test gives it 300 calls and then compares within a
  // small tolerance.
  for (int i = 0; i < 300; ++i) MenuCharCameraMove();
  EXPECT_NEAR(c->position.x, -0.8f, 1e-3);
  EXPECT_NEAR(c->position.z, 3.6f, 1e-3);
  EXPECT_NEAR(c->angles.x, 0.0f, 1e-3);
  MenuWork.ch = CHAR_STEP_COMMAND + 1;
  for (int i = 0; i < 300; ++i) MenuCharCameraMove();
  EXPECT_NEAR(c->position.z, 2.3f, 1e-3);
  EXPECT_NEAR(c->angles.x, -0.4f, 1e-3);
  // The formation has its own camera setup, which must run after the mode changes and before the
  // moves that follow.
  char_work().mode = 1;
  MenuCharCameraSet();
  MenuWork.ch = CHAR_STEP_FORM_POSITION + 1;
  for (int i = 0; i < 300; ++i) MenuCharCameraMove();
  EXPECT_NEAR(c->angles.x, -3.14159265f / 2, 1e-3);
  EXPECT_NEAR(c->angles.z, 3.14159265f / 2, 1e-3);
  // At rest outside the formation steps the eye looks down at pi/4, 6.5
  // from the orbit's offset point.
  MenuWork.ch = CHAR_STEP_FORM_COMMAND + 1;
  for (int i = 0; i < 300; ++i) MenuCharCameraMove();
  EXPECT_NEAR(c->angles.x, -3.14159265f / 4, 1e-3);
  EXPECT_NEAR(c->angles.z, 0.0f, 1e-3);
  EXPECT_NEAR(c->position.x, -1.7f, 1e-3) << "no yaw: x is the offset's";
}

// ---- Formation.

TEST_F(CharacterPage, FormationMovesSwapsAndRefusesTheOwnPosition) {
  open(1);
  ASSERT_EQ(step(), CHAR_STEP_FORM_MEMBER + 1);
  EXPECT_STREQ(char_help_text(), "Please select a character.");
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_COMMAND + 1);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_POSITION + 1);
  EXPECT_EQ(char_work().f_position, 1);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_FORM_POSITION + 1) << "its own position";
  EXPECT_EQ(char_last_sound(), 5);
  // Position 2 holds member 3: a swap.
  press(ZGL_PAD_UP);
  EXPECT_EQ(char_work().f_position, 2);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_SWAP + 1);
  EXPECT_STREQ(char_help_text(), "Change places with Cyr?\nPress \x1E\x01 to accept.");
  press(ZGL_PAD_CIRCLE);
  settle();
  EXPECT_EQ(step(), CHAR_STEP_FORM_COMMAND + 1);
  // After the swap the page returns to the commands and not to the member list, with the same
  // member still chosen.
  EXPECT_STREQ(char_help_text(), "Change the battle formation of the combatant.");
  EXPECT_EQ(PartyAttackPosGet(1), 2);
  EXPECT_EQ(PartyAttackPosGet(3), 1);
  // Position 6 is empty: a move.
  press(ZGL_PAD_CIRCLE);
  // The cursor starts on Ash's new position, 2. Down and left bring it to 4, where member 5
  // stands, and down again to the empty 6.
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_LEFT);
  EXPECT_EQ(char_work().f_position, 4);
  press(ZGL_PAD_DOWN);
  EXPECT_EQ(char_work().f_position, 6);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_MOVE);
  EXPECT_STREQ(char_help_text(), "Move Ash here?\nPress \x1E\x01 to accept.");
  press(ZGL_PAD_CIRCLE);
  settle();
  EXPECT_EQ(step(), CHAR_STEP_FORM_COMMAND + 1);
  EXPECT_EQ(PartyAttackPosGet(1), 6);
}

TEST_F(CharacterPage, ReplacingTheLeaderMakesTheNewcomerLead) {
  open(1);
  EXPECT_EQ((std::vector<s16>(MenuCharPartyReser, MenuCharPartyReser + char_work().reserve_count)),
            (std::vector<s16>{2, 7}));
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_RESERVE + 1);
  // The cursor opens on the first reserve, member 2; one press down reaches member 7, whose name
  // the help text then shows.
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(char_help_text(), "Remove Ash and replace with Gil.\nPress \x1E\x01 to accept.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(char_last_sound(), 23);
  EXPECT_TRUE(PartyAttackerCheck(7));
  EXPECT_FALSE(PartyAttackerCheck(1));
  EXPECT_TRUE(PartyLeaderCheck(7));
  EXPECT_EQ(PartyAttackPosGet(7), 1) << "the newcomer takes the position";
  // The two members trade places: Ash takes over index 1 of the reserve list, which member 7 has
  // left.
  EXPECT_EQ(MenuCharPartyReser[1], 1);
  settle();
  EXPECT_EQ(step(), CHAR_STEP_FORM_COMMAND + 1);
}

TEST_F(CharacterPage, ReplaceIsRefusedWithoutReservesAndGuestsCannotBeOpened) {
  // Only members 1 and 5 remain as friends and both fight. Slot 1 is then given to a guest, so no
  // reserve is left for the replace command.
  for (int id : {2, 3, 7}) PartyFriendOff(id);
  PartyDataGet()->slot[1] = {19, 2, 0};
  open(1);
  EXPECT_EQ(char_work().reserve_count, 0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_FORM_COMMAND + 1);
  EXPECT_EQ(char_last_sound(), 5);
  press(ZGL_PAD_CROSS);
  // Down moves one place along the formation list, from member 1 to the guest in the next slot; on
  // the Character page it moves two.
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(char_work().selected, 12);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(step(), CHAR_STEP_FORM_MEMBER + 1);
  EXPECT_EQ(char_last_sound(), 5);
}

TEST_F(CharacterPage, TheSpotPulsesUnderTheChosenPositionAndTheGridFadesIn) {
  open(1);
  for (int i = 0; i < 80; ++i) frame();
  EXPECT_EQ(char_grid_view().state, 20);
  EXPECT_FLOAT_EQ(char_grid_view().fade, 1.0f);
  EXPECT_EQ(char_spot_view().visible, 0);
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(step(), CHAR_STEP_FORM_POSITION + 1);
  settle();
  const sCharSpotView s = char_spot_view();
  EXPECT_EQ(s.state, 10);
  EXPECT_EQ(s.visible, 1);
  EXPECT_FLOAT_EQ(s.intensity, 1.0f);
  // Position 1 lies at x 1.0, the same place where the model of the member at position 1 stands.
  EXPECT_FLOAT_EQ(s.position[0], 1.0f);
  EXPECT_FLOAT_EQ(s.position[2], 0.6f);
  EXPECT_GE(s.pulse, 0.0f);
  EXPECT_LE(s.pulse, 1.05f);
  // The disc read back from the frame's packet: 32 rim points around the
  // centre at 48 x intensity + 16 x pulse pixels.
  zglPacketInit();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = p->pk.pos;
  reset_packet_ = false;
  frame();
  reset_packet_ = true;
  sceVif1PkTerminate(&p->pk);
  const zt::GifTold told = zt::gif_told(zt::vif_chain_direct(from, p->pk.pos, true));
  // The pulse moves on every frame, so the view is read again after the captured frame; the
  // earlier copy would not match the drawn radius.
  const sCharSpotView now = char_spot_view();
  const zt::GifPrim *fan = nullptr;
  // The centre and 32 rim points make 33 vertices, which is how the disc is told from the other
  // primitives in the packet.
  for (const zt::GifPrim &g : told.prims)
    if (g.v.size() == 33) fan = &g;
  ASSERT_NE(fan, nullptr);
  // Rim points 1 and 16 lie 15 of the 31 steps apart around the centre
  // (GS coordinates are 16-bit sixteenths).
  const double dx = (s16)(fan->v[16].x - fan->v[1].x) / 16.0, dy = (s16)(fan->v[16].y - fan->v[1].y) / 16.0;
  // A chord is 2 * r * sin(half the angle). Fifteen steps of 2 pi / 31 have the half angle 15 pi /
  // 31, so dividing by twice its sine gives the radius.
  const double radius = std::sqrt(dx * dx + dy * dy) / (2 * std::sin(15 * M_PI / 31));
  EXPECT_NEAR(radius, (int)(48 * now.intensity + 16 * now.pulse), 0.5);
  // At full intensity the base radius is 48, so anything above it comes from the pulse.
  EXPECT_GT(radius, 48.0);
  EXPECT_GT(now.pulse, 0.0f);
  press(ZGL_PAD_CROSS);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(char_spot_view().visible, 0);
}

}  // namespace
