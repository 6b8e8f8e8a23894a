// The menus' lists and rules: id lists from the inventory, the exchange
// sort, display rows, equipment and mount checks, prices with discounts and
// the menu models' file names.
#include "game1/menu/menu_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/flags.h"
#include "game1/menu/menu_data.h"
#include "game1/stage/model_id.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "support/battle_data.h"
#include "support/capture.h"

namespace {

// Weapon record fields the menus read.
void weapon(zt::BatDat &d, int id, uint32_t flags, uint32_t units, int positions = 0, int size = 0, int price = 0,
            int arms = 0, int class4 = 0, int wagl = 0) {
  // Each set call takes the table, the record's number, a byte offset, the value and its size in
  // bytes.
  d.set(zt::BAT_WPN, id, 2, (uint32_t)price, 4);
  // In the tests below 0x4000 marks a character's weapon, 0x2000 a V.A.V.E. weapon, and 0x0100 one
  // that takes bullets.
  d.set(zt::BAT_WPN, id, 6, flags, 2);
  d.set(zt::BAT_WPN, id, 12, (uint32_t)arms, 1);
  d.set(zt::BAT_WPN, id, 13, (uint32_t)class4, 1);
  d.set(zt::BAT_WPN, id, 14, (uint32_t)positions, 1);
  d.set(zt::BAT_WPN, id, 17, (uint32_t)size, 1);
  d.set(zt::BAT_WPN, id, 18, (uint32_t)wagl, 2);
  d.set(zt::BAT_WPN, id, 28, units, 2);
}
void accessory(zt::BatDat &d, int id, int cls, uint32_t units, int price = 0, int skill = 0) {
  d.set(zt::BAT_ACC, id, 0, (uint32_t)price, 4);
  d.set(zt::BAT_ACC, id, 6, units, 2);
  d.set(zt::BAT_ACC, id, 10, (uint32_t)cls, 2);
  d.set(zt::BAT_ACC, id, 14, (uint32_t)skill, 2);
}

class MenuList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters are 16 bits wide, hence two bytes for each entry.
    for (u16 *box : {itmBox, wpnBox, bltBox, accBox, evtBox}) memset(box, 0, ITEM_BOX_ENTRIES * 2);
    dataPlUnitInit();
  }
  void TearDown() override {
    memset(&SaveData, 0, sizeof SaveData);
    // Drops the pointer while bytes_ still exists, as the fixture is destroyed after TearDown.
    bat_data_set_for_tests(nullptr, 0);
  }
  void load(const zt::BatDat &d) {
    // The setter is given a pointer and a size, so the bytes are kept in the fixture and last as
    // long as the test, not just this call.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
  }
  std::string bytes_;
};

// A unit's bit in the records' unit masks.
uint32_t bit(s32 unit) { return chrEquipGet(unit); }

u32 item(s32 n) { return menu_item_id(MENU_KIND_ITEM, n); }

TEST_F(MenuList, CountSortsKeepTheExchangeOrder) {
  // Items 1-4 held 3, 7, 7, 1.
  const u16 counts[4] = {3, 7, 7, 1};
  for (int i = 0; i < 4; ++i) itmBox[i] = counts[i];
  struct Case {
    s32 mode;
    s32 want[4];
  };
  // Modes 2 and 3 sort by count, down and up. Mode 0 keeps the order of the ids and mode 1
  // reverses it: items 4, 3, 2, 1 hold 1, 7, 7, 3.
  const Case cases[] = {{2, {7, 7, 3, 1}}, {3, {1, 3, 7, 7}}, {1, {1, 7, 7, 3}}, {0, {3, 7, 7, 1}}};
  for (const Case &c : cases) {
    // Built anew for each case, because MenuSortChange reorders the list in place and would
    // otherwise start from the previous mode's order.
    ASSERT_EQ(MenuSortSet(0, MENU_SORT_ITEMS, 0), 4);
    MenuSortChange(0, c.mode);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MenuBoxChk(MenuSortGet(0, i)), c.want[i]) << "mode " << c.mode << " row " << i;
  }
  EXPECT_EQ(MenuSortGet(0, 4), 0u) << "past the end";
  EXPECT_EQ(MenuSortGet(0, -1), 0u);
}

TEST_F(MenuList, ListNumbersOutsideTheTwoGiveNothing) {
  itmBox[0] = 1;
  // 1 << 24 leaves 0 after the modulo, so this fills list 0 and is not refused.
  EXPECT_EQ(MenuSortSet(1 << 24, MENU_SORT_ITEMS, 0), 1) << "taken modulo 2^24";
  zt::StderrCapture cap;
  EXPECT_EQ(MenuSortSet(2, MENU_SORT_ITEMS, 0), 0);
  EXPECT_EQ(MenuSortCheck(7), 0);
  EXPECT_EQ(MenuSortAddrGet(5), nullptr);
  EXPECT_EQ(MenuListGet(3), nullptr);
  const std::string log = cap.take();
  EXPECT_NE(log.find("MenuSortSet: no list 2"), std::string::npos) << log;
}

TEST_F(MenuList, EmptyListShowsNoData) {
  ASSERT_EQ(MenuSortSet(1, MENU_SORT_ITEMS, 0), 0);
  // The "No data." row is not part of the returned count. A row with a null text follows it and
  // ends the list.
  EXPECT_EQ(MenuListMake(1, 0), 0);
  const sMenuListRow *r = MenuListGet(1);
  EXPECT_STREQ((const char *)r[0].text, "No data.");
  EXPECT_EQ(r[0].value, -1);
  EXPECT_EQ(r[1].text, nullptr);
}

TEST_F(MenuList, ListsStopAt255Ids) {
  // 72 items, 254 event items: more than a list holds.
  for (int i = 0; i < 72; ++i) itmBox[i] = 1;
  for (int i = 0; i < 254; ++i) evtBox[i] = 1;
  // 72 + 254 = 326 ids are cut to 255. The "No data." row then sits at 255 and the ending row at
  // 256, so the rows need room for 257.
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_ITEMS | MENU_SORT_EVENTS, 0), 255);
  EXPECT_EQ(MenuSortCheck(0), 255);
  EXPECT_EQ(MenuListMake(0, 0), 255);
  EXPECT_STREQ((const char *)MenuListGet(0)[255].text, "No data.");
  EXPECT_EQ(MenuListGet(0)[256].text, nullptr);
}

TEST_F(MenuList, ShopListsEveryItemWithPrices) {
  zt::BatDat d;
  d.set(zt::BAT_ITM, 5, 0, 75, 4);
  load(d);
  // All counters are 0 here: the shop flag lists items by number and not by what is held. The
  // row's value then carries the price, so row 4 shows the 75 of item 5.
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_ITEMS, MENU_SORT_SHOP), 72);
  MenuListMake(0, MENU_SORT_SHOP);
  EXPECT_EQ(MenuListGet(0)[4].value, 75);
  EXPECT_EQ(MenuListGet(0)[0].value, 0);
}

TEST_F(MenuList, EventItemsAndTheStealMask) {
  evtBox[9] = 1;   // event item 10
  evtBox[53] = 2;  // 54
  evtBox[0] = 1;   // 1
  // Held so that a missing steal mask would raise the count below from 1 to 2.
  wpnBox[0] = 1;
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_EVENTS, -1), 1) << "53-55 only";
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_EVENTS, 0), 3);
  zglFlagsSet1(1017, 1);
  // Type -1 leaves event item 54 alone, and the masked weapons add nothing to it.
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_EVENTS | MENU_SORT_WEAPONS | MENU_SORT_BULLETS, -1), 1);
  EXPECT_EQ(MenuSortSet(0, MENU_SORT_EVENTS, 0), 2) << "event item 10 hidden";
}

TEST_F(MenuList, WeaponsByTypeAndClass) {
  zt::BatDat d;
  weapon(d, 3, 0x4000, bit(1));
  weapon(d, 12, 0x4000, bit(2));
  weapon(d, 70, 0x2000, 0xFFFF, 0x01);
  weapon(d, 71, 0x2000, 0xFFFF, 0x80);
  weapon(d, 72, 0x4000, bit(8));  // a character weapon in the V.A.V.E. range
  load(d);
  for (int w : {3, 12, 70, 71, 72}) wpnBox[w - 1] = 1;
  struct Case {
    s32 type, count;
  };
  // Type 4 finds nothing although weapons 70 and 71 admit all units: the class flag has to match
  // as well as the unit's bit. Type 8 finds weapon 72 by those two, whatever its number. With
  // 0x2000 the low part is a mount position instead: 1 matches the bit 0x01 of weapon 70.
  const Case cases[] = {{-1, 2}, {-2, 2}, {1, 1}, {2, 1}, {4, 0}, {8, 1}, {10, 0}, {0x2000 | 1, 1}, {0x2000 | 6, 1}};
  for (const Case &c : cases) EXPECT_EQ(MenuSortSet(0, MENU_SORT_WEAPONS, c.type), c.count) << "type " << c.type;
  MenuSortSet(0, MENU_SORT_WEAPONS, 0x2000 | 6);
  EXPECT_EQ(MenuSortGet(0, 0), menu_item_id(MENU_KIND_WEAPON, 71)) << "position 6 is code 27, bit 0x80";
}

TEST_F(MenuList, AccessoriesByClassAndSkill) {
  zt::BatDat d;
  accessory(d, 1, 1, 1);
  accessory(d, 2, 0, 1, 0, 40);
  accessory(d, 3, 1, 1, 0, 41);
  accessory(d, 130, 0, 1);
  load(d);
  for (int a : {1, 2, 3, 130}) accBox[a - 1] = 1;
  struct Case {
    s32 type, count;
  };
  // Types -1 and -2 divide the four held accessories without overlap, 3 + 1. Types that match
  // nothing, such as 2 or -5, give an empty list rather than all of them.
  const Case cases[] = {{-1, 3}, {-2, 1}, {0, 2}, {1, 1}, {0x100, 1}, {2, 0}, {3, 0}, {-5, 0}};
  for (const Case &c : cases) EXPECT_EQ(MenuSortSet(0, MENU_SORT_ACCESSORIES, c.type), c.count) << "type " << c.type;
}

TEST_F(MenuList, TextSortComparesUnsigned) {
  // Event items name themselves from their records: a high byte sorts last.
  memset(EvtItemTbl, 0, sizeof EvtItemTbl);
  // The literal is split because b is a hex digit and would be taken into the escape. As a signed
  // char 0xA4 is negative and would sort before A, which is what this text is there to catch.
  strcpy((char *)EvtItemTbl[0], "\xA4" "b");
  strcpy((char *)EvtItemTbl[1], "Ab");
  strcpy((char *)EvtItemTbl[2], "Aa");
  for (int i = 0; i < 3; ++i) evtBox[i] = 1;
  MenuSortSet(0, MENU_SORT_EVENTS, 0);
  MenuSortChange(0, 4);
  // Copied into strings, because the table behind the texts is cleared before the comparisons.
  const std::string first = MenuTextGet(MenuSortGet(0, 0))->sort;
  const std::string last = MenuTextGet(MenuSortGet(0, 2))->sort;
  MenuSortChange(0, 5);
  const std::string down = MenuTextGet(MenuSortGet(0, 0))->sort;
  // This fixture's TearDown does not clear the table, so it is done here, ahead of checks that may
  // fail.
  memset(EvtItemTbl, 0, sizeof EvtItemTbl);
  EXPECT_EQ(first, "Aa");
  EXPECT_EQ(last, "\xA4" "b");
  EXPECT_EQ(down, "\xA4" "b");
}

TEST_F(MenuList, PricesWithDiscounts) {
  zt::BatDat d;
  d.set(zt::BAT_ITM, 1, 0, 75, 4);
  d.set(zt::BAT_ITM, 2, 0, 1000, 4);
  weapon(d, 5, 0x4000, 1, 0, 0, 1000);
  // Same price as weapon 5 and different only in the class byte, which is enough to move it to
  // another discount: 500 instead of 900.
  weapon(d, 6, 0x4000, 1, 0, 0, 1000, 0, 0x40);
  d.set(zt::BAT_ATT, 2, 6, 200, 4);
  // Offset 12 of the bullet's record names its weapon, here 6. The bullet costs 200 and takes that
  // weapon's half: 100.
  d.set(zt::BAT_ATT, 2, 12, 6, 2);
  accessory(d, 140, 0, 1, 1000);
  d.set(zt::BAT_FRM, 1, 0, 5000, 4);
  load(d);
  // A level takes off a tenth, up to half. The entries get different levels so that a mix-up
  // shows: entry 2 at level 1 turns 1000 into 900, entry 3 at level 2 gives 800, and entry 1 at
  // level 3 turns 300000 into 210000. Mode 1 sells at half the full price, 75 to 37, and mode 2
  // gives the price without discount.
  SaveData.discount[0] = 7;
  SaveData.discount[2] = 1;
  SaveData.discount[3] = 2;
  SaveData.discount[4] = 5;
  SaveData.discount[1] = 3;
  struct Case {
    u32 id;
    s32 mode, want;
  };
  const Case cases[] = {
      {item(1), 1, 37},  // selling halves, truncated
      {item(2), 0, 500},  // level 7 stops at 0.5
      {item(0), 0, 0},
      {menu_item_id(MENU_KIND_WEAPON, 5), 0, 900},
      {menu_item_id(MENU_KIND_WEAPON, 6), 0, 500},
      {menu_item_id(MENU_KIND_BULLET, 2), 0, 100},  // the multiplier of weapon 6
      {menu_item_id(MENU_KIND_ACCESSORY, 140), 0, 800},
      {menu_item_id(MENU_KIND_EVENT, 53), 0, 400},
      {menu_item_id(MENU_KIND_EVENT, 55), 1, 50},
      {menu_item_id(MENU_KIND_EVENT, 52), 0, 0},
      {menu_item_id(MENU_KIND_VAVE, 27), 0, 210000},
      {menu_item_id(MENU_KIND_VAVE, 27), 2, 300000},
      {menu_item_id(MENU_KIND_FRAME, 1), 0, 5000},
      {menu_item_id(MENU_KIND_SKILL, 1), 0, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(MenuBoxMoneyGet(c.id, c.mode), c.want) << std::hex << c.id << " mode " << c.mode;
}

TEST_F(MenuList, AccessoryClasses) {
  zt::BatDat d;
  accessory(d, 1, 1, 0xFFFF);
  accessory(d, 2, 1, 0xFFFF);
  accessory(d, 3, 2, 0xFFFF);
  accessory(d, 4, 0, 0xFFFF & ~bit(1));  // not for unit 1
  load(d);
  dataUnitOrgGet(1)->accessory[0] = 1;
  // The last argument is the slot to be filled. What that slot holds now is not counted, so
  // accessory 2 is refused in slot 1 but may replace accessory 1 in slot 0. With -1 the slots are
  // ignored and just the unit's own permission counts.
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 2, 1), 0) << "a second class-1 accessory";
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 2, 0), 1) << "in place of the first";
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 4, 1), 0) << "not for this unit";
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 4, -1), 0);
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 2, -1), 1);
  EXPECT_EQ(MenuAccessoryEquipCheck(0, 2, -1), 0);
  dataUnitOrgGet(1)->accessory[1] = 3;
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 3, 2), 0) << "class 2 once";
  EXPECT_EQ(MenuAccessoryEquipCheck(1, 3, 1), 1) << "the very same in its slot";
  // The limit of one per class holds for characters. On a V.A.V.E. the class is not compared, but
  // the same accessory in another slot is still refused.
  dataUnitOrgGet(17)->accessory[0] = 1;
  EXPECT_EQ(MenuAccessoryEquipCheck(17, 2, 1), 1) << "V.A.V.E. may carry two of a class";
  EXPECT_EQ(MenuAccessoryEquipCheck(17, 1, 1), 0) << "but not the same twice";
}

TEST_F(MenuList, WeaponAndBulletChecks) {
  zt::BatDat d;
  weapon(d, 1, 0x4000 | 0x0100, bit(1));
  weapon(d, 2, 0x4000, bit(2));
  weapon(d, 70, 0x2000, bit(17));
  // Makes bullet 3 belong to weapon 1, through the weapon number at offset 12.
  d.set(zt::BAT_ATT, 3, 12, 1, 2);
  load(d);
  EXPECT_EQ(MenuWeaponEquipCheck(1, 1), 1);
  EXPECT_EQ(MenuWeaponEquipCheck(1, 2), 0);
  EXPECT_EQ(MenuWeaponEquipCheck(17, 70), 1);
  // The unit mask is 16 bits wide while units run to 32, so bits are shared between units. The
  // class flag is what keeps a V.A.V.E. weapon from a character.
  EXPECT_EQ(MenuWeaponEquipCheck(1, 70), 0) << "class";
  EXPECT_EQ(MenuWeaponEquipCheck(0, 1), 0);
  EXPECT_EQ(MenuBulletCheck(1, -1), 1);
  // A match returns the bullet's number, not 1, so callers should test for non-zero.
  EXPECT_EQ(MenuBulletCheck(1, 3), 3);
  EXPECT_EQ(MenuBulletCheck(2, -1), 0) << "no bullet flag";
  EXPECT_EQ(MenuBulletCheck(0, 3), 0);
  EXPECT_EQ(MenuBulletCheck2(1, 1), 0);
  EXPECT_EQ(MenuBulletCheck2(1, 2), 1);
  EXPECT_EQ(MenuBulletCheck2(1, 3), 0) << "character 3 lacks technique 62";
}

TEST_F(MenuList, SkillSlotsPilotAndWagl) {
  zt::BatDat d;
  weapon(d, 80, 0x2000, 1, 0, 0, 0, 0, 0, 7);
  weapon(d, 81, 0x2000, 1, 0, 0, 0, 0, 0, 5);
  load(d);
  // Slot -1 takes the first free slot. The check returns the slot counted from 1, and 0 when the
  // skill is not set, so skill 8 in the second slot gives 2.
  MenuSkillEquip(1, 9, -1);
  MenuSkillEquip(1, 8, -1);
  EXPECT_EQ(MenuSkillEquipCheck(1, 8), 2);
  MenuSkillEquip(1, 7, -1);
  MenuSkillEquip(1, 6, -1);
  EXPECT_EQ(MenuSkillEquipCheck(1, 6), 0) << "all three slots full";
  // A given slot is overwritten even when all are full: skill 6 replaces skill 9 in slot 0.
  MenuSkillEquip(1, 6, 0);
  EXPECT_EQ(MenuSkillEquipCheck(1, 6), 1);
  dataUnitOrgGet(5)->vave = 18;
  EXPECT_EQ(MenuVavePilotCheck(18), 5);
  EXPECT_EQ(MenuVavePilotCheck(19), 0);
  dataUnitOrgGet(18)->weapon[0] = 80;
  dataUnitOrgGet(18)->weapon[2] = 81;
  // Adds up the weapons' values, 7 + 5 = 12. The empty slot between them neither adds anything nor
  // ends the sum.
  EXPECT_EQ(MenuVaveWaglGet(18), 12);
  EXPECT_EQ(MenuVaveWaglGet(0), 0);
}

TEST_F(MenuList, MountCodesAndPositions) {
  zt::BatDat d;
  weapon(d, 90, 0x2000, 0xFFFF, 0, 0, 0, 0x01);
  weapon(d, 91, 0x2000, 0xFFFF, 0, 0, 0, 0x10);
  load(d);
  struct Pair {
    s32 in, out;
  };
  // Mount codes 32 to 35 are the bits 1 to 8, and codes 24 to 27 the bits 16 to 128. Codes outside
  // the two ranges give 0.
  const Pair pos_equip[] = {{32, 1}, {33, 2}, {34, 4}, {35, 8}, {24, 16}, {25, 32}, {26, 64}, {27, 128}, {0, 0}, {36, 0}};
  for (const Pair &p : pos_equip) EXPECT_EQ(OptMntToPosEquip(p.in), p.out) << p.in;
  // When several bits are set the lowest decides: 6 is 2 + 4 and gives 33, the code of bit 2.
  const Pair equip_pos[] = {{1, 32}, {6, 33}, {4, 34}, {0x40, 26}, {0x80, 27}, {0x100, 0}, {0, 0}};
  for (const Pair &p : equip_pos) EXPECT_EQ(PosEquipToOptMnt(p.in), p.out) << p.in;
  // The left and right codes of a pair give both bits, so 32 and 33 are each 1 + 2 = 3. Codes such
  // as 26 and 35 have no partner and keep their single bit.
  const Pair wide[] = {{32, 3}, {33, 3}, {24, 48}, {25, 48}, {26, 64}, {35, 8}};
  for (const Pair &p : wide) EXPECT_EQ(OptMntToPosEquip2(p.in), p.out) << p.in;
  const Pair wpn_pos[] = {{32, 1}, {33, 1}, {24, 2}, {25, 2}, {34, 3}, {26, 4}, {35, 5}, {27, 6}, {1, 0}};
  for (const Pair &p : wpn_pos) EXPECT_EQ(OptMntToWpnPos(p.in), p.out) << p.in;
  // Positions 1 and 2 each stand for two mounts, so the way back needs the weapon's arms byte to
  // choose the side: 0x01 gives 32 at position 1, 0x10 gives 24 at position 2. Without a weapon
  // position 1 has no answer, while position 5 has one mount and needs none.
  EXPECT_EQ(WpnPosToOptMnt(1, 90), 32);
  EXPECT_EQ(WpnPosToOptMnt(1, 91), 33);
  EXPECT_EQ(WpnPosToOptMnt(2, 91), 24);
  EXPECT_EQ(WpnPosToOptMnt(2, 90), 25);
  EXPECT_EQ(WpnPosToOptMnt(1, 0), 0);
  EXPECT_EQ(WpnPosToOptMnt(5, 0), 35);
  EXPECT_EQ(WpnPosToOptMnt(7, 90), 0);
  // The weapon number changes at mounts 33 and 35 and stays at 24. The distance is not constant,
  // 91 to 112 but 94 to 114, so it cannot be worked out by adding a fixed number.
  // MenuRWeaponCheck2 goes the other way and passes other numbers through.
  EXPECT_EQ(MenuRWeaponCheck(91, 33, 0), 112);
  EXPECT_EQ(MenuRWeaponCheck(94, 35, 0), 114);
  EXPECT_EQ(MenuRWeaponCheck(91, 24, 0), 91);
  EXPECT_EQ(MenuRWeaponCheck(92, 32, 1), 92);
  EXPECT_EQ(MenuRWeaponCheck2(113), 92);
  EXPECT_EQ(MenuRWeaponCheck2(50), 50);
  EXPECT_EQ(MenuWpnMountIdChange(0, 8), 25);
  EXPECT_EQ(MenuWpnMountIdChange(0, 9), 0);
}

TEST_F(MenuList, MountCapacityOnVave27) {
  zt::BatDat d;
  // Two size-1 weapons on the arms; a size-2 weapon for the shoulder (27).
  weapon(d, 100, 0x2000, 0xFFFF, 0x01, 1, 0, 0x01);
  weapon(d, 101, 0x2000, 0xFFFF, 0x02, 1);
  weapon(d, 102, 0x2000, 0xFFFF, 0x80, 2);
  load(d);
  // Both units get the same weapons, so that the capacity is the one thing that differs.
  for (s32 vave : {27, 18}) {
    UnitPara *u = dataUnitOrgGet(vave);
    u->weapon[0] = 100, u->hand[0] = 32;
    u->weapon[1] = 0, u->hand[1] = 0;
    u->weapon[2] = 102, u->hand[2] = 27;
  }
  // One size-1 weapon beside it: 3 on V.A.V.E. 18, over 2 on V.A.V.E. 27.
  EXPECT_EQ(MenuWeaponEquipPosCheck(27, 102, 6, 2), 0);
  // The slot being checked is left out of the sum, although it already holds weapon 102: 1 + 2 =
  // 3, not 5. Success returns the mount code, 27 for position 6.
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 102, 6, 2), 27);
  // Two beside it: 4 is over every capacity.
  dataUnitOrgGet(18)->weapon[1] = 101, dataUnitOrgGet(18)->hand[1] = 33;
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 102, 6, 2), 0);
  // Position 5 is bit 8, and weapon 102 allows 0x80 alone.
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 102, 5, 2), 0) << "position 5 is not allowed";
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 116, 6, 2), 0);
}

TEST_F(MenuList, MountClaimsBlockPairs) {
  zt::BatDat d;
  // 110 sits at 26 (0x40) and allows 0x80 too: it claims 0x80.
  weapon(d, 110, 0x2000, 0xFFFF, 0xC0, 1);
  // All the weapons here have size 1, so capacity does not decide and a refusal comes from the
  // mounts.
  weapon(d, 111, 0x2000, 0xFFFF, 0x80, 1);
  weapon(d, 112, 0x2000, 0xFFFF, 0x08, 1);
  weapon(d, 79, 0x2000, 0xFFFF, 0x40, 1);
  weapon(d, 113, 0x2000, 0xFFFF, 0x10, 1, 0, 0x10);
  load(d);
  UnitPara *u = dataUnitOrgGet(18);
  u->weapon[0] = 110, u->hand[0] = 26;
  u->weapon[1] = u->weapon[2] = 0, u->hand[1] = u->hand[2] = 0;
  // Nothing is mounted at 27 itself. Weapon 110 sits at 26, but its mask 0xC0 covers both bits of
  // the pair, and that is enough to keep position 6 from others.
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 111, 6, 1), 0) << "0x80 claimed by the neighbour";
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 112, 5, 1), 35) << "another pair is free";
  u->weapon[0] = 79;
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 113, 2, 1), 0) << "weapon 79 blocks the shoulders";
  // With weapon 79 gone the same request succeeds, which shows that it was the cause of the
  // refusal above.
  u->weapon[0] = 0, u->hand[0] = 0;
  EXPECT_EQ(MenuWeaponEquipPosCheck(18, 113, 2, 1), 24);
}

TEST_F(MenuList, FileNames) {
  struct Case {
    u32 id;
    s32 kind;
    const char *want;
  };
  // The entry for id 1, kind 3 has to stay last: the two checks after the loop expect its name to
  // be still in the buffer.
  const Case cases[] = {
      {8705, 0, "data\\robo\\etc\\ovakS.lex"},
      {8705, 1, "data\\robo\\etc\\ovakS.ztx"},
      {8705, 2, "data\\robo\\etc\\ovakS.jnt"},
      {8705, 3, "data\\motion\\ovk_g.fpk"},
      {0x2100, 3, "data\\motion\\menuvave.fpk"},
      {16439, 3, "data\\morvath\\mot\\zovu_114.bin"},
      {0x4001, 3, "data\\morvath\\mot\\zovu_001.bin"},
      {1, 3, "data\\motion\\mtn_meqp.fpk"},
  };
  for (const Case &c : cases) EXPECT_STREQ(MenuFileNameGet(c.id, c.kind), c.want) << c.id << " kind " << c.kind;
  // Other ids of kind 3 and other kinds leave the buffer as it was.
  EXPECT_STREQ(MenuFileNameGet(0x1001, 3), "data\\motion\\mtn_meqp.fpk");
  EXPECT_STREQ(MenuFileNameGet(1, 9), "data\\motion\\mtn_meqp.fpk");
  // Kinds 0-2 and 4-5 name the model's and the face's files.
  char base[MODEL_NAME_BYTES] = {}, face[MODEL_NAME_BYTES] = {};
  RES_GetMdlFileName(base, 1);
  // Adding 0x10000 to a model's id asks for its face, which kinds 4 and 5 use in place of the
  // model's name.
  RES_GetMdlFileName(face, 0x10001);
  // If the names were empty, the comparisons below would check nothing but the extensions.
  ASSERT_TRUE(base[0] && face[0]);
  // Copied into a string at once, because each call writes its name into the same buffer.
  EXPECT_EQ(std::string(MenuFileNameGet(1, 1)), std::string(base) + ".ztx");
  EXPECT_EQ(std::string(MenuFileNameGet(1, 4)), std::string(face) + ".lex");
  EXPECT_EQ(std::string(MenuFileNameGet(1, 5)), std::string(face) + ".jnt");
}

}  // namespace
