// The V.A.V.E. page under scripted pad words over fixture V.A.V.E., weapons
// on their mount positions and pilots: the refusals of 19 and 20, pilot
// assignment, the free positions, weapon, ammunition and accessory choice
// with the inventory counts, and the model turning to the mount.
#include "game1/menu/vave_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/game1_sounds.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

// Weapons: an arm weapon, a shoulder weapon, an arm gun with its own
// ammunition 64, and an arm weapon too heavy beside the other two.
constexpr int ARM = 70, SHOULDER = 71, GUN = 72, HEAVY = 73, OWN_AMMO = 64, OTHER_AMMO = 65;
// The accessory has an id of its own apart from the weapons and ammunition, and its count stands
// in accBox at index 129, since the boxes are indexed by id minus one.
constexpr int ACC = 130;

// The index is the character id. SetUp puts 1, 3 and 7 in the party, while 2 has a name but is not
// a member, so it must not appear in the pilot list.
const char *const kNames[] = {"", "Ash", "Bel", "Cyr", "", "", "", "Gil"};

// Starts each test from one state: 17, 18 and 19 are taken, member 3 pilots 17, member 1 pilots 18
// and member 7 pilots nothing. V.A.V.E. 17 carries ARM and SHOULDER in weapon slots 0 and 1. Tests
// drive the page with press() and may set the cursors in vave_work() directly to skip steps.
class VavePage : public zt_menu::MenuPageTest {
 protected:
  void SetUp() override {
    MenuPageTest::SetUp();
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}}}};
    zt_cd::boot_cd(zt::game_disc_image(disc));
    zt::BatDat d;
    weapon(d, ARM, 0x11, 1, 0);
    weapon(d, SHOULDER, 0x04, 1, 0);
    weapon(d, GUN, 0x11, 1, OWN_AMMO);
    weapon(d, HEAVY, 0x11, 3, 0);
    // Both kinds of ammunition name GUN as their weapon, so the ammunition list can offer the
    // other one beside the gun's own.
    for (int a : {OWN_AMMO, OTHER_AMMO}) d.set(zt::BAT_ATT, a, 12, GUN, 2);
    d.set(zt::BAT_ACC, ACC, 6, 0xC000, 2);  // V.A.V.E. 17 and 18
    d.set(zt::BAT_ACC, ACC, 10, 1, 2);
    // The bytes are kept in a member because a pointer into them is handed over, and a local
    // string would be gone when SetUp returns.
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    menu_char_names_for_tests(kNames, 8, nullptr);
    // The party is cleared before the members are added, so that nothing set by an earlier test is
    // left in it.
    memset(PartyDataGet(), 0, sizeof(sPartyData));
    for (int id : {1, 3, 7}) PartyFriendOn(id);
    PartyAttackerSet(0, 1, 1);
    for (int v : {17, 18, 19}) PartyTakeVaveOn(v);
    // Mount codes 32 and 34 are positions 1 and 3 of the position list. Tests count on this:
    // position 1 is barred to slots 1 and 2, and position 3 to slots 0 and 2.
    UnitPara *v = dataUnitOrgGet(17);
    v->weapon[0] = ARM, v->hand[0] = 32;
    v->weapon[1] = SHOULDER, v->hand[1] = 34;
    dataUnitOrgGet(3)->vave = 17;
    dataUnitOrgGet(1)->vave = 18;
    MenuWork.type = MENU_VAVE;
  }
  // Fills in one weapon record. The power at offset 0 is ten times the id, so the share of each
  // weapon in DPOW can be told apart: 700 for ARM, 710 for SHOULDER. A weapon with its own
  // ammunition gets the flag 0x100 as well as the ammunition id at offset 26.
  static void weapon(zt::BatDat &d, int id, uint32_t positions, int size, int ammo) {
    d.set(zt::BAT_WPN, id, 0, 10u * id, 2);
    d.set(zt::BAT_WPN, id, 6, 0x2000 | (ammo ? 0x100 : 0), 2);
    d.set(zt::BAT_WPN, id, 12, 0x11, 1);  // codes 32 and 24 on the arms
    d.set(zt::BAT_WPN, id, 14, positions, 1);
    d.set(zt::BAT_WPN, id, 17, (uint32_t)size, 1);
    d.set(zt::BAT_WPN, id, 26, (uint32_t)ammo, 2);
    d.set(zt::BAT_WPN, id, 28, 0xC000, 2);
  }
  // Runs one frame of the page and then the model. The print list is restarted first, so after the
  // call the queue holds the entries of this frame alone.
  void frame(u16 pressed = 0) {
    pad(pressed, pressed);
    endPrintInit();
    zglPacketInit();
    MenuVave();
    MenuModelMain();
  }
  // Runs idle frames until the page takes input again: one to leave step 0, then as many as the
  // wait lasts, then twelve more. The limit of 60 lets a wait that never ends show up as a failed
  // check instead of a hang.
  void settle() {
    if (MenuWork.ch == 0) frame();
    for (int i = 0; i < 60 && vave_work().wait; ++i) frame();
    for (int i = 0; i < 12; ++i) frame();
  }
  // Settles first so that the button does not fall into a wait. The idle frame afterwards releases
  // the pad, so pressing the same button twice counts as two presses.
  void press(u16 b) {
    settle();
    frame(b);
    frame();
  }
  // From the selection to the slot choice of command `row` on V.A.V.E. 17.
  void to_slots(int row) {
    settle();
    press(ZGL_PAD_CIRCLE);
    for (int i = 0; i < row; ++i) press(ZGL_PAD_DOWN);
    press(ZGL_PAD_CIRCLE);
    // Rows 0 and 1, equip and unequip, both lead to the slot choice, and row 2 leads to the
    // pilots. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(MenuWork.ch, row == 2 ? VAVE_STEP_PILOT : VAVE_STEP_SLOT);
  }
  // Only the first free_count entries count; what lies behind them in the array is left out of the
  // copy.
  std::vector<int> free_positions() const {
    const sVaveWork &s = vave_work();
    return std::vector<int>(s.free, s.free + s.free_count);
  }
  UnitPara *unit(int id) { return dataUnitOrgGet(id); }
  std::string bytes_;
};

TEST_F(VavePage, NineteenAndTwentyAreViewedButRefused) {
  settle();
  ASSERT_EQ(vave_work().count, 3);
  EXPECT_EQ(VaveNo[2], 19);
  press(ZGL_PAD_LEFT);
  ASSERT_EQ(vave_work().selected, 19) << "left from the first wraps to the last";
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_COMMAND);
  // Every command row is refused with sound 5, and the page stays on the command step.
  for (int row = 0; row < 3; ++row) {
    press(ZGL_PAD_CIRCLE);
    EXPECT_EQ(MenuWork.ch, VAVE_STEP_COMMAND) << row;
    EXPECT_EQ(vave_last_sound(), 5);
    press(ZGL_PAD_DOWN);
  }
  // R1 goes to the next V.A.V.E. without leaving the command step, wrapping from 19 to 17. The
  // accepted circle shows that the refusal hangs on the V.A.V.E. and not on the step.
  press(ZGL_PAD_R1);
  EXPECT_EQ(vave_work().selected, 17);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, VAVE_STEP_SLOT);
}

TEST_F(VavePage, WithNoRidableVaveOnlyCrossWorks) {
  for (int v : {17, 18, 19}) PartyTakeVaveOff(v);
  settle();
  EXPECT_EQ(vave_work().count, 0);
  for (u16 b : {ZGL_PAD_CIRCLE, ZGL_PAD_RIGHT, ZGL_PAD_L1}) {
    press(b);
    EXPECT_EQ(MenuWork.ch, VAVE_STEP_SELECT);
  }
  // With nothing selected there is no model to show either.
  EXPECT_EQ(MenuModelOut[0], nullptr);
  press(ZGL_PAD_CROSS);
  settle();
  EXPECT_EQ(MenuWork.type, MENU_TOP);
}

TEST_F(VavePage, PilotsOfOtherVaveAreRefusedAndTheCurrentOneRemoved) {
  to_slots(2);
  // The list: members 1, 3 and 7.
  ASSERT_EQ(MenuSortCheck(0), 3);
  EXPECT_EQ(MenuListGet(0)[0].dim, 1) << "member 1 pilots V.A.V.E. 18";
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 5);
  EXPECT_EQ(unit(1)->vave, 18);
  // The second row is member 3, the pilot of 17. The same button removes the current pilot with
  // sound 19 and assigns a free member with sound 18.
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(vave_help_text(), "Remove Cyr as the pilot of this V.A.V.E.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 19);
  EXPECT_EQ(unit(3)->vave, 0);
  EXPECT_EQ(MenuVavePilotCheck(17), 0);
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(vave_help_text(), "Assign Gil as the pilot of this V.A.V.E.");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 18);
  EXPECT_EQ(unit(7)->vave, 17);
  // A new pilot replaces the old one.
  press(ZGL_PAD_UP);
  press(ZGL_PAD_CIRCLE);
  // A V.A.V.E. has one pilot at a time: assigning member 3 also clears the entry of member 7.
  EXPECT_EQ(unit(3)->vave, 17);
  EXPECT_EQ(unit(7)->vave, 0);
  press(ZGL_PAD_CROSS);
  EXPECT_EQ(MenuWork.ch, VAVE_STEP_COMMAND);
}

// The sprites of UV index `uv` this frame queued.
size_t sprites_of(u16 uv) {
  size_t n = 0;
  // The function is compared first, because the record may be read as a sprite only when
  // PrintSprite00 is to draw it.
  for (const sPrintEntry &e : zt_menu::queued_entries())
    n += e.func == PrintSprite00 && ((const sPrintSprite *)e.record)->uv == uv;
  return n;
}

// Counts numbers by value, wherever they are drawn. An equal value elsewhere on the page is
// counted too, so the DPOW check asks for at least two and not exactly two.
size_t numbers_of(s32 value) {
  size_t n = 0;
  for (const sPrintEntry &e : zt_menu::queued_entries())
    n += e.func == PrintNumber && ((const sPrintNumber *)e.record)->value == value;
  return n;
}

// The selection shows each V.A.V.E.'s picture; the pilot list the face of
// the character at its row; the parameters as numbers; the weapon window a
// kind icon for each weapon, ammunition and accessory slot.
TEST_F(VavePage, WindowsShowPicturesFacesNumbersAndIcons) {
  settle();
  frame();
  for (int v : {17, 18, 19}) EXPECT_EQ(sprites_of(MenuFaceEpidGet(v, 0)), 1u) << v;
  EXPECT_EQ(sprites_of(MenuFaceEpidGet(1, 0)), 0u);
  to_slots(0);
  frame();
  EXPECT_GE(numbers_of(MenuVavePara.DPOW), 2u) << "DPOW now and after";
  // The icons belong to the slots and not to what is in them: three are drawn although weapon slot
  // 2 is empty and no accessory is worn.
  EXPECT_EQ(sprites_of(menu_kind_icon(MENU_ICON_VAVE_WEAPONS)), 3u);
  EXPECT_EQ(sprites_of(menu_kind_icon(MENU_ICON_VAVE_AMMO)), 3u);
  EXPECT_EQ(sprites_of(menu_kind_icon(MENU_ICON_VAVE_ACCESSORIES)), 3u);
  press(ZGL_PAD_CROSS);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_PILOT);
  settle();
  frame();
  EXPECT_EQ(sprites_of(MenuFaceEpidGet(1, 0)), 1u) << "the first row's face";
  press(ZGL_PAD_DOWN);
  frame();
  EXPECT_EQ(sprites_of(MenuFaceEpidGet(1, 0)), 0u);
  EXPECT_EQ(sprites_of(MenuFaceEpidGet(3, 0)), 1u) << "the second row's";
}

TEST_F(VavePage, TheFreePositionsNeverOfferSixNorTheOtherWeapons) {
  to_slots(0);
  struct Case {
    int slot;
    std::vector<int> free;
  };
  // Slot 0 holds position 1 and slot 1 holds position 3. Of positions 1 to 5, slot 0 therefore
  // loses only 3, slot 1 loses only 1, and the empty slot 2 loses both, which leaves 2, 4 and 5.
  const Case kCases[] = {{0, {1, 2, 4, 5}}, {1, {2, 3, 4, 5}}, {2, {2, 4, 5}}};
  for (const Case &c : kCases) {
    vave_work().eq_slot = (u8)c.slot, vave_work().eq_row = 0;
    press(ZGL_PAD_CIRCLE);
    ASSERT_EQ(MenuWork.ch, VAVE_STEP_POSITION);
    EXPECT_EQ(free_positions(), c.free) << c.slot;
    press(ZGL_PAD_CROSS);
    ASSERT_EQ(MenuWork.ch, VAVE_STEP_SLOT);
  }
  // The own position is offered again.
  vave_work().eq_slot = 0;
  press(ZGL_PAD_CIRCLE);
  // The cursor starts on position 1, which ARM already holds, so the text speaks of a change of
  // weapon; on position 2 it speaks of a move.
  EXPECT_STREQ(vave_help_text(), "Remove weapon from R. Arm, and equip another weapon.");
  press(ZGL_PAD_DOWN);
  EXPECT_STREQ(vave_help_text(), "Remove weapon from R. Arm and equip on L. Arm.");
}

TEST_F(VavePage, ARefusedWeaponIsGreyAndCannotBeTaken) {
  wpnBox[ARM - 1] = 1, wpnBox[HEAVY - 1] = 1;
  to_slots(0);
  press(ZGL_PAD_CIRCLE);
  // The first circle opened the positions of slot 0; this one takes position 1 and opens the
  // weapon list.
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_WEAPON);
  ASSERT_EQ(MenuSortCheck(0), 2);
  EXPECT_EQ(MenuListGet(0)[0].dim, 0);
  // SHOULDER has size 1. HEAVY with size 3 is refused beside it, while ARM with size 1 is
  // accepted.
  EXPECT_EQ(MenuListGet(0)[1].dim, 1) << "too heavy beside the shoulder weapon";
  press(ZGL_PAD_DOWN);
  // A refused weapon gets no mount code for the preview.
  EXPECT_EQ(vave_work().cand_mount, 0);
  EXPECT_EQ(vave_work().model_flag == 2 || vave_work().model_flag == 0, true);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 5);
  EXPECT_EQ(unit(17)->weapon[0], ARM);
  EXPECT_EQ(wpnBox[HEAVY - 1], 1);
  // The worn one again: the counts stay.
  press(ZGL_PAD_UP);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(MenuWork.ch, VAVE_STEP_SLOT);
  EXPECT_EQ(vave_last_sound(), 16);
  EXPECT_EQ(unit(17)->weapon[0], ARM);
  EXPECT_EQ(unit(17)->hand[0], 32);
  EXPECT_EQ(wpnBox[ARM - 1], 1);
}

TEST_F(VavePage, OwnAmmunitionNeverMovesAndTheAmmoRowCannotBeUnequipped) {
  wpnBox[GUN - 1] = 1;
  bltBox[OWN_AMMO - 1] = 3;
  bltBox[OTHER_AMMO - 1] = 2;
  to_slots(0);
  vave_work().eq_slot = 2;
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(free_positions(), (std::vector<int>{2, 4, 5}));
  press(ZGL_PAD_CIRCLE);
  press(ZGL_PAD_CIRCLE);
  UnitPara *u = unit(17);
  ASSERT_EQ(u->weapon[2], GUN);
  // The first free position was 2, the left arm, whose mount code is 24. The gun brings its own
  // ammunition along, and the count of 3 in the inventory does not change.
  EXPECT_EQ(u->hand[2], 24);
  EXPECT_EQ(u->attachment[2], OWN_AMMO);
  EXPECT_EQ(bltBox[OWN_AMMO - 1], 3);
  EXPECT_EQ(wpnBox[GUN - 1], 0);
  // Another ammunition goes in and out of the inventory; the own stays.
  press(ZGL_PAD_DOWN);
  ASSERT_EQ(vave_work().eq_row, 1);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_AMMO);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->attachment[2], OTHER_AMMO);
  EXPECT_EQ(bltBox[OTHER_AMMO - 1], 1);
  EXPECT_EQ(bltBox[OWN_AMMO - 1], 3);
  // Unequip: the ammunition row changes nothing; the weapon row returns
  // the weapon and its other ammunition.
  press(ZGL_PAD_CROSS);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_SLOT);
  // The cursor is put on the ammunition row of the gun directly, without the pad.
  vave_work().eq_slot = 2, vave_work().eq_row = 1;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(u->weapon[2], GUN);
  EXPECT_EQ(u->attachment[2], OTHER_AMMO);
  EXPECT_STREQ(vave_help_text(), "Ammo alone cannot be removed.");
  // On the weapon row everything goes back: the gun from 0 to 1 and the other ammunition from 1 to
  // 2, while the gun's own ammunition stays at 3.
  vave_work().eq_row = 0;
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 17);
  EXPECT_EQ(u->weapon[2], 0);
  EXPECT_EQ(u->hand[2], 0);
  EXPECT_EQ(u->attachment[2], 0);
  EXPECT_EQ(wpnBox[GUN - 1], 1);
  EXPECT_EQ(bltBox[OTHER_AMMO - 1], 2);
  EXPECT_EQ(bltBox[OWN_AMMO - 1], 3);
}

TEST_F(VavePage, AccessoriesMoveBetweenTheSlotAndTheInventory) {
  accBox[ACC - 1] = 1;
  to_slots(0);
  // Row 1 of the accessory slot is accessory[1]. Accessories have no mount, so circle opens the
  // list without a position step.
  vave_work().eq_slot = VAVE_SLOT_ACCESSORIES, vave_work().eq_row = 1;
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_ACCESSORY);
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(unit(17)->accessory[1], ACC);
  EXPECT_EQ(accBox[ACC - 1], 0);
}

TEST_F(VavePage, ParametersAddTheWeaponsAndPreviewsLeaveTheCurrentAlone) {
  UnitPara *u = unit(17);
  u->STR = 5, u->HP = 80, u->HPMAX = 100;
  // The second argument chooses the target: 0 fills MenuVavePara, 1 fills the preview
  // MenuVavePara2. Here DPOW is 5 + 700 + 710 = 1415, and the preview without SHOULDER gives 705.
  MenuVaveParaSet(17, 0);
  EXPECT_EQ(MenuVavePara.DPOW, 5 + 10 * ARM + 10 * SHOULDER);
  EXPECT_EQ(MenuVavePara.FHP, 80);
  u->weapon[1] = 0;
  MenuVaveParaSet(17, 1);
  EXPECT_EQ(MenuVavePara2.DPOW, 5 + 10 * ARM);
  EXPECT_EQ(MenuVavePara.DPOW, 5 + 10 * ARM + 10 * SHOULDER);
  MenuVaveParaSet(0, 0);
  EXPECT_EQ(MenuVavePara.DPOW, 5 + 10 * ARM + 10 * SHOULDER) << "id 0 changes nothing";
}

TEST_F(VavePage, IdsOutOfRangeFromASaveGiveNoNameNoBonusAndPositionZero) {
  UnitPara *u = unit(17);
  u->weapon[1] = 999, u->hand[1] = 99, u->attachment[1] = 999;
  u->accessory[0] = 999;
  unit(7)->vave = 999;
  u->STR = 5;
  MenuVaveParaSet(17, 0);
  EXPECT_EQ(MenuVavePara.DPOW, 5 + 10 * ARM) << "no bonus from a weapon outside the data";
  to_slots(0);
  // The weapon at the unknown mount holds no position.
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(free_positions(), (std::vector<int>{1, 2, 3, 4, 5}));
  press(ZGL_PAD_CROSS);
  vave_work().eq_slot = 1, vave_work().eq_row = 0;
  frame();
  // The text is the position name, a colon and the description; both names are empty, so the
  // separator is all that remains.
  EXPECT_STREQ(vave_help_text(), ": ") << "no position, no description";
  press(ZGL_PAD_CROSS);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_CIRCLE);
  ASSERT_EQ(MenuWork.ch, VAVE_STEP_PILOT);
  press(ZGL_PAD_DOWN);
  press(ZGL_PAD_DOWN);
  // 999 is neither 0 nor 17, so Gil counts as the pilot of another V.A.V.E. and is refused, and
  // the value from the save is left as it was.
  EXPECT_STREQ(vave_help_text(), "Gil is assigned to .");
  press(ZGL_PAD_CIRCLE);
  EXPECT_EQ(vave_last_sound(), 5);
  EXPECT_EQ(unit(7)->vave, 999);
}

TEST_F(VavePage, TheModelTurnsToTheChosenMount) {
  // The model is built by hand and MenuVaveModelMain is called directly, so no page frame can
  // change the step or the cursors set below.
  sActor actor;
  sMenuModel model;
  memset(&actor, 0, sizeof actor);
  memset(&model, 0, sizeof model);
  model.actor = &actor;
  model.character = 17;
  model.unit = unit(17);
  sMenuActorBlock *b = menu_actor_block(&actor);
  b->initialised = 1, b->opacity = 1;
  vave_work().selected = 17;
  vave_work().eq_slot = 2;
  // One free position with the cursor on it makes 3 the chosen position.
  vave_work().free[0] = 3, vave_work().free[1] = 0, vave_work().free_count = 1, vave_work().free_cursor = 0;
  MenuWork.ch = VAVE_STEP_POSITION;
  // The calls stand for 80 frames, which give the turn time to come within 0.001 of its end.
  for (int i = 0; i < 80; ++i) MenuVaveModelMain(&model, nullptr);
  EXPECT_NEAR(b->target_rotation[0], 3.14159265f / 4, 1e-3);
  EXPECT_NEAR(b->target_rotation[1], 3.14159265f / 4, 1e-3);
  EXPECT_NEAR(b->target_rotation[2], 0, 1e-3);
  EXPECT_EQ(vave_chosen_position(), 3);
  // Other steps turn it back.
  MenuWork.ch = VAVE_STEP_SLOT;
  for (int i = 0; i < 80; ++i) MenuVaveModelMain(&model, nullptr);
  EXPECT_NEAR(b->target_rotation[0], 0, 1e-3);
  EXPECT_NEAR(b->target_rotation[1], 0, 1e-3);
}

}  // namespace
