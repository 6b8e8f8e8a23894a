// Changing a member's weapon, its ammunition and the three accessories on
// the Character page, each candidate previewed on the totals and the model.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/menu/charactor_internal.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "platform/console/log.h"

namespace {

constexpr s32 WEAPON_LOCKED = 3, BOTH_HANDS = 7;
// Values of eq_column. On the weapon side eq_row is 0 for the weapon and 1 for its ammunition; on
// the other it is the accessory slot, 0 to 2.
constexpr u8 WEAPON_SIDE = 0, ACCESSORY_SIDE = 1;

sCharWork &w() { return char_work(); }

// Index into a unit's weapon and attachment arrays; a member outside 1 to 8 falls back to position
// 0.
s32 position_of(s32 member) { return member >= 1 && member <= 8 ? setSlotTbl[member - 1] : 0; }

UnitPara *unit() { return dataUnitOrgGet(w().selected); }

bool takes_ammo(const UnitPara *u, s32 member) {
  return u && MenuBulletCheck2(u->weapon[position_of(member)], member) != 0;
}

// The item is the low 16 bits of the sorted entry. No row gives 0, which the steps below treat as
// nothing to equip.
s32 item_at(s32 row) { return row < 0 ? 0 : (s32)(MenuSortGet(0, row) & 0xFFFF); }

const char *description(s32 kind, s32 item) { return menu_item_description(kind, item); }

// The weapon and ammunition of the shown position, and member 7's other hand.
void put_weapon(UnitPara *u, s32 member, s16 weapon, s16 ammo) {
  const s32 p = position_of(member);
  u->weapon[p] = weapon;
  u->attachment[p] = ammo;
  // Both hands of member 7 hold the same pair, so every lasting weapon or ammunition change has to
  // go through here.
  if (member == BOTH_HANDS) u->weapon[1] = weapon, u->attachment[1] = ammo;
}


void slot_help(const UnitPara *u, const sCharWork &s) {
  // Texts are passed as an argument of "%s", so a percent sign inside a description is not read as
  // a format.
  if (!u) return char_help("%s", "");
  if (s.eq_column == ACCESSORY_SIDE) {
    const s32 a = u->accessory[s.eq_row % 3];
    if (a > 0) return char_help("%s", description(MENU_KIND_ACCESSORY, a));
    return char_help("Empty slot. An accessory can be equipped.");
  }
  const s32 p = position_of(s.selected);
  const s32 item = s.eq_row ? u->attachment[p] : u->weapon[p];
  if (item > 0) return char_help("%s", description(s.eq_row ? MENU_KIND_BULLET : MENU_KIND_WEAPON, item));
  char_help("Empty slot. A weapon can be equipped.");
}

void slot_step(u8 step) {
  sCharWork &s = w();
  UnitPara *u = unit();
  // The first pass does the entry work and moves to the following step number, so it runs once per
  // entry. The other two steps use the same pairing.
  if (step == CHAR_STEP_SLOT) {
    s.list_row = 255;
    MenuWork.ch = CHAR_STEP_SLOT + 1;
  }
  slot_help(u, s);
  // While a transition runs the help is kept up to date, but no input is taken.
  if (s.wait || !u) return;
  const u16 rep = char_repeat(), press = char_pressed();
  const bool ammo = takes_ammo(u, s.selected);
  const u8 col = s.eq_column, row = s.eq_row;
  // The cursor runs through weapon, ammunition, then accessories 0 to 2; ammunition is skipped
  // when the weapon takes none. The equality test ignores the direction while another button
  // repeats with it.
  if (rep == ZGL_PAD_UP) {
    if (s.eq_column == ACCESSORY_SIDE) {
      if (s.eq_row > 0)
        --s.eq_row;
      else
        s.eq_column = WEAPON_SIDE, s.eq_row = ammo ? 1 : 0;
    } else if (s.eq_row == 1) {
      s.eq_row = 0;
    } else if (press & ZGL_PAD_UP) {
      // Wrapping past either end needs a fresh press, so a held direction stops there.
      s.eq_column = ACCESSORY_SIDE, s.eq_row = 2;
    }
  } else if (rep == ZGL_PAD_DOWN) {
    if (s.eq_column == ACCESSORY_SIDE) {
      if (s.eq_row < 2)
        ++s.eq_row;
      else if (press & ZGL_PAD_DOWN)
        s.eq_column = WEAPON_SIDE, s.eq_row = 0;
    } else if (ammo && s.eq_row == 0) {
      s.eq_row = 1;
    } else {
      s.eq_column = ACCESSORY_SIDE, s.eq_row = 0;
    }
  } else if (press & ZGL_PAD_CIRCLE) {
    // Command row 1 removes instead of choosing: accessories go back to the box, while weapons and
    // ammunition are refused.
    if (s.row == 1) {
      if (s.eq_column == WEAPON_SIDE) {
        char_sound(CHAR_SOUND_REFUSED);
        return;
      }
      // Read before the slot is cleared, otherwise the piece could not be counted back into the
      // box.
      const s16 old = u->accessory[s.eq_row % 3];
      u->accessory[s.eq_row % 3] = 0;
      MenuCharParaSet(s.selected, 1);
      if (old > 0) dataAccBoxInc(old);
      char_sound(CHAR_SOUND_ACCEPT);
      return;
    }
    // Member 3's weapon cannot be exchanged.
    if (s.eq_column == WEAPON_SIDE && s.eq_row == 0 && s.selected == WEAPON_LOCKED) {
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    char_go(s.eq_column == WEAPON_SIDE && s.eq_row == 1 ? CHAR_STEP_AMMO : CHAR_STEP_ITEM, 12);
    if (s.eq_column == ACCESSORY_SIDE) s.acc_slot = s.eq_row;
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    char_go(CHAR_STEP_COMMAND, 8);
    if (!MenuCursorKeepCheck()) s.row = 0;
    char_sound(CHAR_SOUND_BACK);
  }
  // Compares with the position at entry, so the sound plays only for a real move; at an end that
  // does not wrap it stays silent.
  if (col != s.eq_column || row != s.eq_row) char_sound(CHAR_SOUND_CURSOR);
}

// Puts the candidate into the unit just long enough for MenuCharParaSet to work out the totals,
// then restores the old equipment. The unit must leave here unchanged, because nothing has been
// taken from the box.
void preview(UnitPara *u, sCharWork &s, s32 item) {
  const s32 m = s.selected, p = position_of(m);
  if (s.eq_column == ACCESSORY_SIDE) {
    const s32 slot = s.eq_row % 3;
    // An accessory that does not fit is not tried on, so the totals show the current equipment.
    s.fits = item > 0 && MenuAccessoryEquipCheck(m, item, slot) ? 1 : 0;
    const s16 old = u->accessory[slot];
    if (s.fits) u->accessory[slot] = (s16)item;
    MenuCharParaSet(m, 1);
    u->accessory[slot] = old;
    return;
  }
  const s16 ow = u->weapon[p], oa = u->attachment[p];
  if (item > 0) u->weapon[p] = (s16)item, u->attachment[p] = (s16)menu_weapon_default_bullet(item);
  MenuCharParaSet(m, 1);
  u->weapon[p] = ow, u->attachment[p] = oa;
  // The model is not touched here; MenuCharModelMain sees the request and builds the weapon.
  s.previewed_weapon = (u16)item;
  s.preview_request = 1;
}

void item_step(u8 step) {
  sCharWork &s = w();
  UnitPara *u = unit();
  if (!u) return;
  const s32 m = s.selected, p = position_of(m);
  if (step == CHAR_STEP_ITEM) {
    s.chosen = 0;
    s.previewed_weapon = 0;
    // 255 stands for no row yet and forces a preview on the first pass.
    s.list_row = 255;
    if (s.eq_column == ACCESSORY_SIDE)
      CharListMake_Acc();
    else
      CharListMake_Wpn();
    MenuWork.ch = CHAR_STEP_ITEM + 1;
  }
  // The list is stepped even during a transition, but with no buttons.
  const s32 row = char_list_select(s.wait ? 0 : char_repeat());
  const s32 item = item_at(row);
  // The preview runs only when the row changes. After entry, row 0 differs from 255, is stored and
  // previewed, and the next pass with row 0 skips it. Row -1 is stored as 255, so it comes through
  // here on every pass.
  if (row != (s8)s.list_row || s.list_row == 255) {
    s.list_row = (u8)row;
    if (item > 0) preview(u, s, item);
    // Weapons share one remembered cursor, while each accessory slot has its own.
    sWindowSPKeep *keep =
        &MenuKeepSelect[s.eq_column == ACCESSORY_SIDE ? CHAR_KEEP_ACC + s.eq_row % 3 : CHAR_KEEP_WEAPON];
    WindowSPKeepSelect(&char_shared().list, keep);
  }
  char_help("%s", item > 0 ? description(s.eq_column == ACCESSORY_SIDE ? MENU_KIND_ACCESSORY : MENU_KIND_WEAPON, item)
                           : "");
  if (s.wait) return;
  const u16 rep = char_repeat(), press = char_pressed();
  if ((press & ZGL_PAD_CIRCLE) && item > 0) {
    if (s.eq_column == ACCESSORY_SIDE) {
      const s32 slot = s.eq_row % 3;
      // Checked again on confirming, since dimmed rows can still be selected.
      if (!MenuAccessoryEquipCheck(m, item, slot)) {
        pc_log("menu: accessory %d refused for character %d", item, m);
        char_sound(CHAR_SOUND_REFUSED);
        return;
      }
      const s16 old = u->accessory[slot];
      u->accessory[slot] = (s16)item;
      // The new piece leaves the box and the old one returns, so the total owned stays the same
      // even when both are the same item.
      dataAccBoxDec(item);
      if (old > 0) dataAccBoxInc(old);
      MenuCharParaSet(m, 0);
      char_go(CHAR_STEP_SLOT, 8);
      char_sound(CHAR_SOUND_ACCEPT);
      return;
    }
    // Both are read before put_weapon overwrites them, as the box needs them afterwards.
    const s16 old_weapon = u->weapon[p], old_ammo = u->attachment[p];
    // A new weapon starts with its default ammunition, which is not deducted from the box.
    put_weapon(u, m, (s16)item, (s16)menu_weapon_default_bullet(item));
    MenuCharParaSet(m, 1);
    dataWpnBoxDec(item);
    if (old_weapon > 0) dataWpnBoxInc(old_weapon);
    if (MenuBulletCheck(old_weapon, -1)) menu_ammo_return(old_weapon, old_ammo);
    pc_log("menu: character %d takes weapon %d for %d", m, item, old_weapon);
    char_go(CHAR_STEP_SLOT, 12);
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    // The last preview left a candidate's totals behind; this works them out again from what is
    // really worn.
    MenuCharParaSet(m, 0);
    // The model may still hold a candidate, so the equipped weapon is requested again.
    if (s.eq_column == WEAPON_SIDE) s.previewed_weapon = (u16)u->weapon[p], s.preview_request = 1;
    for (s32 k : {CHAR_KEEP_WEAPON, CHAR_KEEP_ACC, CHAR_KEEP_ACC + 1, CHAR_KEEP_ACC + 2})
      WindowSPKeepSelectCheck(&MenuKeepSelect[k]);
    char_go(CHAR_STEP_SLOT, 8);
    char_sound(CHAR_SOUND_BACK);
  } else if (s.eq_column == ACCESSORY_SIDE && (rep == ZGL_PAD_LEFT || rep == ZGL_PAD_RIGHT)) {
    // Adding 2 modulo 3 steps back without going negative: left from slot 0 gives 2, right from
    // slot 2 gives 0.
    s.eq_row = (u8)((s.eq_row + (rep == ZGL_PAD_RIGHT ? 1 : 2)) % 3);
    s.acc_slot = s.eq_row;
    // The list is rebuilt after eq_row changes because its dimming depends on the slot, and 255
    // makes the next pass preview again.
    s.list_row = 255;
    CharListMake_Acc();
    MenuCharParaSet(m, 0);
    char_sound(CHAR_SOUND_CURSOR);
  }
}

void ammo_step(u8 step) {
  sCharWork &s = w();
  UnitPara *u = unit();
  if (!u) return;
  const s32 m = s.selected, p = position_of(m);
  if (step == CHAR_STEP_AMMO) {
    s.eq_row = 1;
    // Has to precede CharListMake_Gun, which dims the rows against this weapon.
    s.previewed_weapon = (u16)u->weapon[p];
    s.list_row = 255;
    CharListMake_Gun();
    MenuWork.ch = CHAR_STEP_AMMO + 1;
  }
  const s32 row = char_list_select(s.wait ? 0 : char_repeat());
  const s32 item = item_at(row);
  if (row != (s8)s.list_row || s.list_row == 255) {
    s.list_row = (u8)row;
    s.chosen = (u16)item;
    // Kept for the confirm below, which refuses ammunition that did not fit when its row was
    // reached.
    s.fits = item > 0 && MenuBulletCheck(u->weapon[p], item) ? 1 : 0;
    const s16 old = u->attachment[p];
    // As in the weapon preview, the ammunition is only lent to the unit while the totals are
    // worked out.
    if (s.fits) u->attachment[p] = (s16)item;
    MenuCharParaSet(m, 1);
    u->attachment[p] = old;
    WindowSPKeepSelect(&char_shared().list, &MenuKeepSelect[CHAR_KEEP_AMMO]);
  }
  char_help("%s", description(MENU_KIND_BULLET, item));
  if (s.wait) return;
  const u16 press = char_pressed();
  if ((press & ZGL_PAD_CIRCLE) && item > 0) {
    if (!s.fits) {
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    const s32 weapon = u->weapon[p];
    const s16 old = u->attachment[p];
    put_weapon(u, m, (s16)weapon, (s16)item);
    // Default ammunition is not counted in the box, so choosing it deducts nothing.
    if (weapon > 0 && item != menu_weapon_default_bullet(weapon)) dataBltBoxDec(item);
    menu_ammo_return(weapon, old);
    MenuCharParaSet(m, 0);
    char_go(CHAR_STEP_SLOT, 8);
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    MenuCharParaSet(m, 0);
    char_go(CHAR_STEP_SLOT, 8);
    char_sound(CHAR_SOUND_BACK);
  }
}

// Covers a fifth of the remaining distance per call: from 0 towards 10 it gives 2, 3.6, then 4.88.
f32 ease(f32 v, f32 target) { return v + (target - v) * 0.2f; }

// The steal mask bars weapons for everyone; member 3 also needs MenuMwsCheck to pass.
bool weapon_allowed(s32 member) { return !MenuEquipStealMaskCheck() && (member != WEAPON_LOCKED || MenuMwsCheck()); }

}  // namespace

// Each mode owns two step numbers, entry and running; any other step does nothing.
void char_equip_step(u8 step) {
  if (step == CHAR_STEP_SLOT || step == CHAR_STEP_SLOT + 1)
    slot_step(step);
  else if (step == CHAR_STEP_ITEM || step == CHAR_STEP_ITEM + 1)
    item_step(step);
  else if (step == CHAR_STEP_AMMO || step == CHAR_STEP_AMMO + 1)
    ammo_step(step);
}

extern "C" {

void CharListMake_Wpn(void) {
  // The sort fills the rows that MenuListMake turns into a list, so it has to come first; the
  // other two lists follow the same order.
  MenuSortSet(0, MENU_SORT_WEAPONS, w().selected);
  MenuListMake(0, 0);
  char_list_show(CHAR_LIST_WEAPONS, 7, 228, 174, &MenuKeepSelect[CHAR_KEEP_WEAPON]);
}

void CharListMake_Gun(void) {
  const s32 n = MenuSortSet(0, MENU_SORT_BULLETS, w().selected);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  // Unsuitable ammunition stays in the list but is dimmed. Row i and sorted entry i are the same
  // item.
  for (s32 i = 0; i < n; ++i) rows[i].dim = MenuBulletCheck(w().previewed_weapon, item_at(i)) ? 0 : 1;
  char_list_show(CHAR_LIST_AMMO, 7, 228, 174, &MenuKeepSelect[CHAR_KEEP_AMMO]);
}

void CharListMake_Acc(void) {
  const sCharWork &s = w();
  const s32 slot = s.eq_row % 3;
  // Accessories are sorted for the slot, not for the member; the member counts only in the
  // dimming.
  const s32 n = MenuSortSet(0, MENU_SORT_ACCESSORIES, slot);
  MenuListMake(0, 0);
  sMenuListRow *rows = MenuListGet(0);
  for (s32 i = 0; i < n; ++i) rows[i].dim = MenuAccessoryEquipCheck(s.selected, item_at(i), slot) ? 0 : 1;
  char_list_show(CHAR_LIST_ACC, 5, 228, 126, &MenuKeepSelect[CHAR_KEEP_ACC + slot]);
}

void MenuCharModelMain(sMenuModel *m, void *) {
  sCharWork &s = w();
  const u8 step = MenuWork.ch;
  const bool leaving = step == 16 || step == 17 || step == 240;
  if (!m->actor) {
    // Without an actor the unit is released on closing, on leaving, or when its slot now shows
    // another model; otherwise it waits.
    if (s.close || leaving || MenuModelOut[s.model_slot & 3] != m) {
      MenuModelUnitBreak(m);
      s.close = 0;
    }
    return;
  }
  sMenuActorBlock *b = menu_actor_block(m->actor);
  // Nothing below may run before the actor block is set up, so a pending close waits too.
  if (!b->initialised) return;
  UnitPara *u = (UnitPara *)m->unit;
  const s32 p = position_of(m->character);
  if (s.close || leaving) {
    m->page_step = 30;
    s.close = 0;
  }
  switch (m->page_step) {
    case 0:
      // Starts the model displaced by its base, with y negated; the easing at the end brings the
      // displacement to 0.
      b->navel[0] = b->base[0], b->navel[1] = -b->base[1], b->navel[2] = b->base[2];
      MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
      if (weapon_allowed(m->character)) MenuModelWeaponCreate(m, nullptr, p);
      m->page_step = 10;
      break;
    case 10:
      // Requests are served only in this step, so one made during the opening stays pending until
      // it is reached.
      if (s.preview_request && u) {
        if (weapon_allowed(m->character)) {
          const s16 old = u->weapon[p];
          // The weapon is built from the unit's own record, so the previewed one is lent to it for
          // the call and the real one put back.
          u->weapon[p] = (s16)s.previewed_weapon;
          MenuModelWeaponCreate(m, nullptr, p);
          u->weapon[p] = old;
        }
        // Cleared even when no weapon is allowed, otherwise the request would stay pending.
        s.preview_request = 0;
      }
      break;
    case 30:
    case 31: menu_model_close_steps(m, MM_DRAW_HIDDEN); break;
  }
  // In these steps the model eases back to its base displacement, and step 33 also takes the
  // player's control. In the others it returns to no displacement, no rotation and scale 1.
  if (step == 33 || (step >= 128 && step <= 143)) {
    b->navel[0] = ease(b->navel[0], b->base[0]);
    b->navel[1] = ease(b->navel[1], -b->base[1]);
    b->navel[2] = ease(b->navel[2], b->base[2]);
    if (step == 33) MenuModelControl2(m, 0);
  } else {
    for (s32 i = 0; i < 3; ++i) {
      b->navel[i] = ease(b->navel[i], 0.0f);
      b->target_rotation[i] = ease(b->target_rotation[i], 0.0f);
      b->target_scale[i] = ease(b->target_scale[i], 1.0f);
    }
  }
}

}  // extern "C"
