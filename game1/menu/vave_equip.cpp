// The V.A.V.E.'s weapons on their mount positions, their ammunition and the
// accessories, each candidate previewed before it is taken.
#include <cstring>

#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/vave_internal.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "platform/console/log.h"

namespace {

// The steps share this one work. eq_slot is a weapon slot 0 to 2 or VAVE_SLOT_ACCESSORIES; eq_row
// is 0 for the weapon and 1 for its ammunition, or the accessory 0 to 2. A set entered makes a
// step prepare its lists, and a nonzero wait keeps it from acting on the pad.
sVaveWork &w() { return vave_work(); }

// Null while no V.A.V.E. is selected; the steps return on it before they touch the unit.
UnitPara *unit() { return w().selected > 0 ? dataUnitOrgGet(w().selected) : nullptr; }

// The item is the low half of the sort entry: 0x00030012 gives 18. A negative row, meaning no
// selection, gives item 0, which the steps refuse to equip.
s32 item_at(s32 row) { return row < 0 ? 0 : (s32)(MenuSortGet(0, row) & 0xFFFF); }

bool takes_ammo(const UnitPara *u, s32 slot) { return u && MenuBulletCheck(u->weapon[slot], -1) != 0; }

const char *description(s32 kind, s32 item) { return menu_item_description(kind, item); }

// hand holds the mount, not the position, so it is converted here. 0 means no unit or the
// accessory slot.
s32 slot_position(const UnitPara *u, s32 slot) { return u && slot < 3 ? OptMntToWpnPos(u->hand[slot]) : 0; }

// Called after a real change, or to drop a preview. Previews pass 1 instead of 0, with the
// candidate put into the unit for the length of the call.
void recompute() { MenuVaveParaSet(w().selected, 0); }

void slot_help(const UnitPara *u, const sVaveWork &s) {
  const bool unequip = s.row == 1;
  if (s.eq_slot == VAVE_SLOT_ACCESSORIES) {
    const s32 a = u ? u->accessory[s.eq_row % 3] : 0;
    if (a > 0) return vave_help("%s", description(MENU_KIND_ACCESSORY, a));
    return vave_help("%s", unequip ? "Nothing equipped." : "Available for accessory equip.");
  }
  if (s.eq_row == 1) {
    // Set by unequip and cleared by the next button press in slot_step, so the message stays up
    // until then.
    if (s.ammo_message) return vave_help("Ammo alone cannot be removed.");
    return vave_help("%s", description(MENU_KIND_BULLET, u ? u->attachment[s.eq_slot] : 0));
  }
  // The unit's weapon number can differ from the item's: weapon_step stores the result of
  // MenuRWeaponCheck for the mount, and MenuRWeaponCheck2 leads back to the number that the boxes
  // and descriptions use.
  const s32 weapon = u ? u->weapon[s.eq_slot] : 0;
  if (weapon > 0)
    return vave_help("%s: %s", kVavePositionNames[slot_position(u, s.eq_slot) % 7],
                     description(MENU_KIND_WEAPON, MenuRWeaponCheck2(weapon)));
  vave_help("%s", unequip ? "Nothing equipped." : "Available for weapon equip.");
}

void unequip(UnitPara *u, sVaveWork &s) {
  if (s.eq_slot == VAVE_SLOT_ACCESSORIES) {
    const s32 r = s.eq_row % 3;
    if (u->accessory[r] > 0) dataAccBoxInc(u->accessory[r]);
    u->accessory[r] = 0;
  } else if (s.eq_row == 1) {
    // Ammunition stays with its weapon.
    s.ammo_message = 1;
    vave_sound(VAVE_SOUND_REFUSED);
    return;
  } else {
    // Read before the slot is cleared, because the weapon's box and the ammunition's return below
    // still need them.
    const s32 slot = s.eq_slot, weapon = u->weapon[slot], ammo = u->attachment[slot];
    if (weapon > 0) dataWpnBoxInc(MenuRWeaponCheck2(weapon));
    u->weapon[slot] = 0;
    u->hand[slot] = 0;
    s.cand_weapon = 0, s.cand_mount = 0, s.model_flag = 1;
    u->attachment[slot] = 0;
    if (MenuBulletCheck(weapon, -1)) menu_ammo_return(weapon, ammo);
  }
  // Reached after a removal but not for ammunition, which returned above with nothing changed.
  recompute();
  vave_sound(VAVE_SOUND_REMOVED);
}

void slot_step() {
  sVaveWork &s = w();
  UnitPara *u = unit();
  if (s.entered) s.cand_weapon = s.cand_ammo = s.cand_acc = 0;
  const u16 rep = vave_repeat(), press = vave_pressed();
  // Comes before the circle button is handled, so a fresh refusal can raise the message again in
  // the same call.
  if (press) s.ammo_message = 0;
  if (!u) return;
  if (!s.wait) {
    // Kept to play the cursor sound only if the cursor really moved.
    const u8 slot = s.eq_slot, row = s.eq_row;
    // An exact comparison: up together with another repeating button does not move the cursor.
    if (rep == ZGL_PAD_UP) {
      if (s.eq_slot == VAVE_SLOT_ACCESSORIES) {
        if (s.eq_row > 0)
          --s.eq_row;
        else
          s.eq_slot = 2, s.eq_row = takes_ammo(u, 2) ? 1 : 0;
      } else if (s.eq_row == 1) {
        s.eq_row = 0;
      } else if (s.eq_slot > 0) {
        --s.eq_slot;
        // Moving up enters a slot from below, so it lands on the ammunition row if the weapon
        // takes any, otherwise on the weapon itself.
        s.eq_row = takes_ammo(u, s.eq_slot) ? 1 : 0;
      } else if (press & ZGL_PAD_UP) {
        // Wrapping from the top to the last accessory needs a fresh press; a held button stops at
        // the end. The bottom end works the same way.
        s.eq_slot = VAVE_SLOT_ACCESSORIES, s.eq_row = 2;
      }
    } else if (rep == ZGL_PAD_DOWN) {
      if (s.eq_slot == VAVE_SLOT_ACCESSORIES) {
        if (s.eq_row < 2)
          ++s.eq_row;
        else if (press & ZGL_PAD_DOWN)
          s.eq_slot = 0, s.eq_row = 0;
      } else if (s.eq_row == 0 && takes_ammo(u, s.eq_slot)) {
        s.eq_row = 1;
      } else {
        // Leads from slot 2 to the accessories, which relies on VAVE_SLOT_ACCESSORIES being the
        // next number.
        ++s.eq_slot;
        s.eq_row = 0;
      }
    } else if (press & ZGL_PAD_CIRCLE) {
      // Row 1 is the remove command and acts at once; otherwise a selection step follows.
      if (s.row == 1) {
        unequip(u, s);
      } else {
        vave_request(s.eq_slot == VAVE_SLOT_ACCESSORIES ? VAVE_STEP_ACCESSORY
                     : s.eq_row == 1                    ? VAVE_STEP_AMMO
                                                        : VAVE_STEP_POSITION,
                     16);
        vave_sound(VAVE_SOUND_ACCEPT);
      }
    } else if (press & ZGL_PAD_CROSS) {
      if (!MenuCursorKeepCheck()) s.row = 0;
      vave_request(VAVE_STEP_COMMAND, 0);
      vave_sound(VAVE_SOUND_BACK);
    }
    if (slot != s.eq_slot || row != s.eq_row) vave_sound(VAVE_SOUND_CURSOR);
  }
  slot_help(u, s);
}

void position_step() {
  sVaveWork &s = w();
  UnitPara *u = unit();
  if (!u) return;
  if (s.entered) {
    // Positions 1-5 that the two other weapons do not hold.
    s.free_count = 0;
    // The slot's own position stays on offer. With slot 0 being changed and the weapons at 1, 3
    // and 4, the free positions are 1, 2 and 5. Two other weapons block at most two, so at least
    // three remain.
    for (s32 p = 1; p <= 5; ++p) {
      bool taken = false;
      for (s32 i = 0; i < 3; ++i)
        if (i != s.eq_slot && u->weapon[i] > 0 && slot_position(u, i) == p) taken = true;
      if (!taken) s.free[s.free_count++] = (u8)p;
    }
    // The list ends in 0, so free needs room for one entry more than the five positions.
    s.free[s.free_count] = 0;
    // A kept cursor may lie beyond a list that has since become shorter.
    if (s.free_cursor >= s.free_count) s.free_cursor = 0;
  }
  if (!s.wait) {
    s.free_cursor = (s8)MenuSelectMove(s.free_cursor, s.free_count, 0);
    const u16 press = vave_pressed();
    if (press & ZGL_PAD_CROSS) {
      vave_request(VAVE_STEP_SLOT, 16);
      vave_sound(VAVE_SOUND_BACK);
    } else if ((press & ZGL_PAD_CIRCLE) && s.free_count) {
      vave_request(VAVE_STEP_WEAPON, 16);
      vave_sound(VAVE_SOUND_ACCEPT);
    }
  }
  const s32 chosen = s.free_count ? s.free[(u8)s.free_cursor % VAVE_FREE_POSITIONS] : 0;
  // 0 when the slot has no weapon, whatever its mount says; this picks among the three texts
  // below.
  const s32 own = u->weapon[s.eq_slot] > 0 ? slot_position(u, s.eq_slot) : 0;
  const char *to = kVavePositionNames[chosen % 7];
  if (!own)
    vave_help("Equip weapon on %s.", to);
  else if (own == chosen)
    vave_help("Remove weapon from %s, and equip another weapon.", to);
  else
    vave_help("Remove weapon from %s and equip on %s.", kVavePositionNames[own % 7], to);
}

// Reads the list that position_step built, so that step has to run before the weapon list is made
// or a weapon is taken.
s32 chosen_position() {
  const sVaveWork &s = w();
  return s.free_count ? s.free[(u8)s.free_cursor % VAVE_FREE_POSITIONS] : 0;
}

void weapon_step() {
  sVaveWork &s = w();
  UnitPara *u = unit();
  if (!u || s.eq_slot > 2) return;
  const s32 slot = s.eq_slot, vave = s.selected, position = chosen_position();
  if (s.entered) {
    MenuVaveListMake_Wpn();
    // 255 forces a preview on the first call, even if the cursor stands on the same row as last
    // time.
    s.last_row[0] = 255;
  }
  const s32 row = vave_list_select(s.wait ? 0 : vave_repeat());
  const s32 item = item_at(row);
  // The test for 255 is needed as well: as an s8 it reads -1, which would equal the row of an
  // empty selection and skip the first preview.
  if (row != (s8)s.last_row[0] || s.last_row[0] == 255) {
    s.last_row[0] = (u8)row;
    s.cand_weapon = (u16)item;
    s.cand_mount = (u8)(item > 0 ? MenuWeaponEquipPosCheck(vave, item, position, slot) : 0);
    if (s.cand_mount) {
      // The candidate is written into the real unit, the values are computed, and the old
      // equipment is put back. The restore must come before the circle button is handled below,
      // which reads the old weapon from the unit to return it to the box.
      const s16 ow = u->weapon[slot], oa = u->attachment[slot];
      const u8 oh = u->hand[slot];
      u->weapon[slot] = (s16)item, u->hand[slot] = s.cand_mount;
      u->attachment[slot] = (s16)menu_weapon_default_bullet(item);
      MenuVaveParaSet(vave, 1);
      u->weapon[slot] = ow, u->hand[slot] = oh, u->attachment[slot] = oa;
      s.model_flag = 1;
    } else {
      // A weapon that does not fit is previewed as no change: the unit is computed as it stands.
      MenuVaveParaSet(vave, 1);
      s.model_flag = 2;
    }
    // Positions count from 1 and the kept cursors from 0: position 3 uses entry 2.
    if (row >= 0 && position >= 1) vave_list_keep(&MenuKeepSelect[position - 1]);
  }
  vave_help("%s", description(MENU_KIND_WEAPON, item));
  if (s.wait) return;
  const u16 press = vave_pressed();
  if ((press & ZGL_PAD_CIRCLE) && item > 0) {
    const s32 mount = MenuWeaponEquipPosCheck(vave, item, position, slot);
    if (!mount) {
      pc_log("menu: weapon %d refused at position %d of V.A.V.E. %d", item, position, vave);
      vave_sound(VAVE_SOUND_REFUSED);
      return;
    }
    // Both are taken before the slot is overwritten; the weapon is turned into its box number.
    const s32 old = u->weapon[slot] > 0 ? MenuRWeaponCheck2(u->weapon[slot]) : 0, old_ammo = u->attachment[slot];
    u->weapon[slot] = (s16)MenuRWeaponCheck(item, mount, 0);
    u->hand[slot] = (u8)mount;
    u->attachment[slot] = (s16)menu_weapon_default_bullet(item);
    // The old weapon goes back before the new one is taken out, so choosing the same weapon again
    // leaves its count unchanged. The default ammunition fitted above is not taken from a box.
    if (old > 0) dataWpnBoxInc(old);
    dataWpnBoxDec(item);
    if (MenuBulletCheck(old, -1)) menu_ammo_return(old, old_ammo);
    recompute();
    pc_log("menu: V.A.V.E. %d takes weapon %d at position %d", vave, item, position);
    vave_request(VAVE_STEP_SLOT, 16);
    vave_sound(VAVE_SOUND_EQUIPPED);
  } else if (press & ZGL_PAD_CROSS) {
    // The unit already holds its real equipment, so computing it again is enough to drop the
    // preview.
    recompute();
    vave_request(VAVE_STEP_POSITION, 16);
    s.model_flag = 2;
    if (!MenuCursorKeepCheck()) s.free_cursor = 0;
    // Entries 0 to 7 are the six weapon lists, the ammunition and the accessories.
    for (s32 k = 0; k < 8; ++k) WindowSPKeepSelectCheck(&MenuKeepSelect[k]);
    vave_sound(VAVE_SOUND_BACK);
  }
}

void ammo_step() {
  sVaveWork &s = w();
  UnitPara *u = unit();
  if (!u || s.eq_slot > 2) return;
  const s32 slot = s.eq_slot, vave = s.selected;
  if (s.entered) {
    // Has to come before the list is made, since MenuVaveListMake_Gun dims its rows by
    // cand_weapon, which slot_step cleared on entry.
    s.cand_weapon = (u16)u->weapon[slot];
    MenuVaveListMake_Gun();
    s.last_row[1] = 255;
  }
  const s32 row = vave_list_select(s.wait ? 0 : vave_repeat());
  const s32 item = item_at(row);
  const s32 weapon = u->weapon[slot];
  if (row != (s8)s.last_row[1] || s.last_row[1] == 255) {
    s.last_row[1] = (u8)row;
    if (row >= 0) vave_list_keep(&MenuKeepSelect[VAVE_KEEP_AMMO]);
    s.cand_ammo = (u16)item;
    const s16 old = u->attachment[slot];
    // Ammunition that does not fit the weapon is left out, so the preview shows the present
    // values.
    if (item > 0 && MenuBulletCheck(weapon, item)) u->attachment[slot] = (s16)item;
    MenuVaveParaSet(vave, 1);
    u->attachment[slot] = old;
  }
  vave_help("%s", description(MENU_KIND_BULLET, item));
  if (s.wait) return;
  const u16 press = vave_pressed();
  if ((press & ZGL_PAD_CIRCLE) && item > 0) {
    if (!MenuBulletCheck(weapon, item)) {
      vave_sound(VAVE_SOUND_REFUSED);
      return;
    }
    const s16 old = u->attachment[slot];
    u->attachment[slot] = (s16)item;
    recompute();
    menu_ammo_return(weapon, old);
    // The weapon's default ammunition is not counted in the box, so choosing it takes nothing out.
    if (weapon > 0 && item != menu_weapon_default_bullet(weapon)) dataBltBoxDec(item);
    vave_request(VAVE_STEP_SLOT, 16);
    vave_sound(VAVE_SOUND_EQUIPPED);
  } else if (press & ZGL_PAD_CROSS) {
    recompute();
    vave_request(VAVE_STEP_SLOT, 16);
    WindowSPKeepSelectCheck(&MenuKeepSelect[VAVE_KEEP_AMMO]);
    vave_sound(VAVE_SOUND_BACK);
  }
}

void accessory_step() {
  sVaveWork &s = w();
  UnitPara *u = unit();
  if (!u) return;
  const s32 r = s.eq_row % 3, vave = s.selected;
  if (s.entered) {
    MenuVaveListMake_Acc();
    s.last_row[2] = 255;
  }
  const s32 row = vave_list_select(s.wait ? 0 : vave_repeat());
  const s32 item = item_at(row);
  // Worked out before the preview writes to the unit, so it is judged against the real equipment,
  // and used for both the preview and the refusal.
  const bool fits = item > 0 && MenuAccessoryEquipCheck(vave, item, r);
  if (row != (s8)s.last_row[2] || s.last_row[2] == 255) {
    s.last_row[2] = (u8)row;
    if (row >= 0) vave_list_keep(&MenuKeepSelect[VAVE_KEEP_ACC]);
    s.cand_acc = (u16)item;
    const s16 old = u->accessory[r];
    if (fits) u->accessory[r] = (s16)item;
    MenuVaveParaSet(vave, 1);
    u->accessory[r] = old;
  }
  vave_help("%s", description(MENU_KIND_ACCESSORY, item));
  if (s.wait) return;
  const u16 press = vave_pressed();
  if ((press & ZGL_PAD_CIRCLE) && item > 0) {
    if (!fits) {
      vave_sound(VAVE_SOUND_REFUSED);
      return;
    }
    const s16 old = u->accessory[r];
    u->accessory[r] = (s16)item;
    recompute();
    // Put back first, as with weapons: taking the same accessory again changes no count.
    if (old > 0) dataAccBoxInc(old);
    dataAccBoxDec(item);
    vave_request(VAVE_STEP_SLOT, 16);
    vave_sound(VAVE_SOUND_EQUIPPED);
  } else if (press & ZGL_PAD_CROSS) {
    recompute();
    vave_request(VAVE_STEP_SLOT, 16);
    WindowSPKeepSelectCheck(&MenuKeepSelect[VAVE_KEEP_ACC]);
    vave_sound(VAVE_SOUND_BACK);
  }
}

}  // namespace

void vave_equip_step(u8 step) {
  switch (step) {
    case VAVE_STEP_SLOT: slot_step(); break;
    case VAVE_STEP_POSITION: position_step(); break;
    case VAVE_STEP_WEAPON: weapon_step(); break;
    case VAVE_STEP_AMMO: ammo_step(); break;
    case VAVE_STEP_ACCESSORY: accessory_step(); break;
  }
}

extern "C" {

void MenuVaveListMake_Wpn(void) {
  const sVaveWork &s = w();
  const s32 position = chosen_position();
  const s32 type = position & 0x80 ? 0xFF << 8 : MENU_SORT_MOUNT | position;
  // Fills sort list 0, which item_at reads, so it has to run before the rows are dimmed.
  const s32 n = MenuSortSet(0, MENU_SORT_WEAPONS, type);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  // Unfit weapons stay listed but dimmed; weapon_step makes the same check and refuses them.
  for (s32 i = 0; i < n; ++i) rows[i].dim = MenuWeaponEquipPosCheck(s.selected, item_at(i), position, s.eq_slot) ? 0 : 1;
  // Position 1 gives entry 0 and position 5 entry 4. Adding 6 keeps the index from going negative
  // at position 0, which gives entry 5.
  vave_list_show(7, 229, 174, "List", &MenuKeepSelect[(position - 1 + 6) % 6]);
}

void MenuVaveListMake_Gun(void) {
  const sVaveWork &s = w();
  const s32 n = MenuSortSet(0, MENU_SORT_BULLETS, -2);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; i < n; ++i) rows[i].dim = MenuBulletCheck(s.cand_weapon, item_at(i)) ? 0 : 1;
  vave_list_show(7, 229, 174, "List", &MenuKeepSelect[VAVE_KEEP_AMMO]);
}

void MenuVaveListMake_Acc(void) {
  const sVaveWork &s = w();
  const s32 n = MenuSortSet(0, MENU_SORT_ACCESSORIES, -2);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; i < n; ++i) rows[i].dim = MenuAccessoryEquipCheck(s.selected, item_at(i), s.eq_row % 3) ? 0 : 1;
  // One row fewer than the other two lists, and 24 less in height: 7 rows take 174, 6 take 150.
  vave_list_show(6, 229, 150, "List", &MenuKeepSelect[VAVE_KEEP_ACC]);
}

}  // extern "C"
