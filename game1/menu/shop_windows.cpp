// The shop screen's thirteen window tasks: they read MenuShopWork each frame
// and only draw; the parameter preview and the V.A.V.E. model with them.
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "game1/engine/pad.h"
#include "common/engine/task.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/shop.h"
#include "game1/menu/vave_page.h"
#include "game1/menu/widget.h"
#include "game1/menu/window.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

extern "C" {
// Draws the shop from MenuShopWork through thirteen functions run in a fixed order, each as one
// task. A window is not created and destroyed with the state: it slides between a place on the
// screen and one outside it, and the state picks the target. The window records live in one
// structure that is cleared by shop_windows_reset and filled by set_up on the first frame. The
// state machine calls in here to rebuild the list, whose cursor it then moves through list_window.
// The two arrays below carry the parameter preview: values now, and values to compare them with.
s16 MenuShopPara[7], MenuShopPara2[7];
}

namespace {

// The base depth. Window contents use Z + 2, the menus Z + 16 and the yes/no box Z + 24.
constexpr s32 Z = 0xfffff0;
// Entries 3 to 11 follow the order of the categories, because title_text indexes them with 3 +
// category.
const char *const kTitles[16] = {"Shop",
                                 "Buy",
                                 "Sell",
                                 "Items",
                                 "Character Weapons",
                                 "Character Accessories",
                                 "Character Ammo",
                                 "V.A.V.E. Weapons",
                                 "V.A.V.E. Accessories",
                                 "V.A.V.E. Ammo",
                                 "V.A.V.E.",
                                 "Cards",
                                 "V.A.V.E. Tuning",
                                 "FHP Restoration",
                                 "Buy Frame",
                                 "Buy Generator "};
const char *const kCharLabels[7] = {"STR", "VIT", "EATK", "EDEF", "DEX", "EVA", "AGL"};
const char *const kVaveLabels[6] = {"FHP", "DPOW", "PARM", "EARM", "AGL", "WAGL"};

// A framed window of tag-labelled numbers: the trade and payment sums, the
// parameter preview, the tuning faces. Its labels are tag-font text and its
// numbers the menu's digits, never engine-font text (whose byte 1 is a
// control code that would eat the label's letters).
struct TagPanel {
  sMenuTextWindow window;  // the frame; its text stays empty
  eTagFont label[8];
  eNumber number[12];
  eMessage text;  // the faces' names
  bool text_set;
  char names[256];
  sPrintPoint line[2][3];
  bool placed;  // at its place and open: told once
};

// Zeroed as a whole, so a false flag or null pointer in it means not set up yet.
struct Windows {
  bool set;
  WindowDX pas;
  eMessage pas_text;
  WindowDX info;
  sMenuInfo info_rec;
  char info_text[512];
  WindowSP list;
  bool list_open;
  bool list_placed;  // at its place and open: told once
  WindowDX top, tune, yes_no;
  sMenuSelect top_rows, tune_rows, yes_no_rows;
  sMenuPointRibbon stock, money, target, equip;  // the list's side panels
  eMessage target_faces;
  bool target_faces_set;
  char target_text[64];
  sMenuTextWindow bullet;
  TagPanel faces, seisan, pay, para;
  eSprite icon[9];
  u8 line_alpha;
  // The unit the model was last built for, 0 for none. model_main compares against it to notice a
  // change.
  s32 shown_unit;
  sMenuModel *model;
  sShopView view;
  bool para_vave;
  s32 para_count;
};
Windows v;

const sMenuShopWork &s() { return MenuShopWork; }
s32 kind_of(u32 key) { return (s32)(key >> 16); }
s32 id_of(u32 key) { return (s32)(key & 0xFFFF); }
bool list_state(u8 st) { return st == SHOP_BUY_LIST || st == SHOP_SELL_LIST; }
// The quantity, yes/no and done states are the numbers 160 to 164, so one range covers them.
bool trading(u8 st) { return list_state(st) || (st >= SHOP_QUANTITY && st <= SHOP_DONE); }
bool buying() { return s().trade == SHOP_BUY; }

const char *text1(u32 key) {
  // Falls back to an empty string when there is no text record or no text in it, so the result can
  // go straight into a print format.
  const sMenuText *t = MenuTextGet(key);
  return t && t->text1 ? t->text1 : "";
}
const char *text2(u32 key) {
  const sMenuText *t = MenuTextGet(key);
  return t && t->text2 ? t->text2 : "";
}

// One frame of the panel's window; true while it is on the screen (its
// insides are then drawn at its place).
bool panel_window(TagPanel &p, s32 hidden_x, s32 shown_x, s32 y, s32 width, s32 height, const char *title, bool on) {
  p.window.text[0] = 0;
  menu_text_window(&p.window, hidden_x, shown_x, y, Z, width, height, (const u8 *)title, on);
  // Stays true on the way out until the window has reached its hidden place, so the contents leave
  // together with the frame.
  return on || p.window.window.x != hidden_x;
}
// Label `k` (tag-font text) at (x, y) inside the panel.
void panel_label(TagPanel &p, u32 k, const char *text, s32 x, s32 y) {
  eTagFont &l = p.label[k];
  eTagFontSet(&l, (const u8 *)text);
  // Taken from the window's current position, so the label moves along while the panel slides.
  l.x = (s16)(p.window.window.x + x), l.y = (s16)(p.window.window.y + y), l.z = Z + 2;
  eTagFontMain(&l);
}
// Number `k` at (x, y) inside the panel: plain ones end at x, a signed one
// starts there with its sign.
eNumber &panel_number(TagPanel &p, u32 k, s32 x, s32 y, u8 type, u8 digits, s64 value) {
  eNumber &n = p.number[k];
  eNumberSet(&n, 0);
  n.x = (s16)(p.window.window.x + x), n.y = (s16)(p.window.window.y + y), n.z = Z + 2;
  n.type = type, n.digits = digits;
  // Cut to nine digits in either direction before the value is narrowed to 32 bits: 1200000000 is
  // shown as 999999999.
  n.value = (s32)(value > 999999999 ? 999999999 : value < -999999999 ? -999999999 : value);
  n.align = type == NUMBER_PLAIN ? 1 : 0;
  return n;
}
// A current / maximum value of the fraction types.
s32 pair_of(s32 current, s32 most) { return (s32)((u32)(u16)most << 16 | (u16)current); }
// Separator `k`: a grey line across the panel at y.
void panel_line(TagPanel &p, u32 k, s32 y) {
  const WindowDX &w = p.window.window;
  sPrintPoint *l = p.line[k];
  // The line runs from 8 inside the left edge to 8 inside the right edge. The third point is all
  // zero, and the array is handed over without a count.
  l[0] = {(s16)(w.x + 8), (s16)(w.y + y), (u32)Z + 2, 96, 96, 96, 128};
  l[1] = {(s16)(w.x + w.w - 8), (s16)(w.y + y), (u32)Z + 2, 96, 96, 96, 128};
  l[2] = {0, 0, 0, 0, 0, 0, 0};
  endPrintExtFunc(0, PRINT_LINE, l);
}

const char *title_text() {
  const u8 st = s().state;
  if (st == SHOP_TOP) return kTitles[0];
  // A category outside the nine titles falls back to the title for items.
  if (trading(st)) return kTitles[3 + (s().category < 9 ? s().category : 0)];
  if (st == SHOP_TUNING) return kTitles[12];
  if (st >= SHOP_RESTORE_UNIT && st <= SHOP_RESTORED) return kTitles[13];
  if (st >= SHOP_PART && st <= SHOP_FITTED) return s().frame_flag ? kTitles[14] : kTitles[15];
  // Leaving and closed have no title, and the null makes the title bar slide out.
  return nullptr;
}

// The part the unit has now in the slot the chosen part would take.
u32 current_part(s32 unit) {
  // Without a unit record the key is 0, which the text functions turn into an empty string.
  const UnitPara *u = dataUnitOrgGet(unit);
  if (!u) return 0;
  return s().frame_flag ? menu_item_id(MENU_KIND_FRAME, u->frame) : menu_item_id(MENU_KIND_ENGINE, u->engine);
}

// Writes the help line for the state. A state without a message leaves the buffer empty, and info
// then moves the window off the screen.
void info_message(char *out, size_t room) {
  const sMenuShopWork &w = s();
  const u32 key = (u32)w.key;
  // Uses the same price mode as the trade itself and multiplies in 64 bits: 3 pieces at 250 give
  // 750.
  const s64 sum = (s64)MenuBoxMoneyGet(key, buying() ? 0 : 1) * w.quantity;
  const char *unit = MenuCharNameGet(w.unit);
  *out = 0;
  switch (w.state) {
    case SHOP_TOP: {
      static const char *const kRows[4] = {"Buy items and weapons.", "Sell items and weapons.", "Tune V.A.V.E.",
                                           "Quit."};
      // The mask keeps the index inside the four rows whatever the cursor holds.
      snprintf(out, room, "%s", kRows[w.trade & 3]);
      break;
    }
    case SHOP_BUY_LIST:
    case SHOP_SELL_LIST:
      // Units show a maker's line in place of an item description: ids 17 to 22 one line, higher
      // ids the other.
      if (kind_of(key) == MENU_KIND_VAVE)
        snprintf(out, room, "%s",
                 id_of(key) > 22 ? "Revid Heavy Industries - AG Series" : "Zeredo Varizuvevi - VX Series");
      else if (key)
        snprintf(out, room, "%s", text2(key));
      break;
    case SHOP_QUANTITY: snprintf(out, room, "Select quantity.\nPress \xA1\xFB to accept."); break;
    case SHOP_YES_NO:
      snprintf(out, room, "%d unit(s) of %s is %lldG.", w.quantity, text1(key), (long long)sum);
      break;
    case SHOP_DONE:
      snprintf(out, room, "%d unit(s) of %s%s\x1F", w.quantity, text1(key), buying() ? " purchased." : " sold.");
      break;
    case SHOP_TUNING: {
      static const char *const kRows[4] = {"Buy an V.A.V.E. Frame.", "Buy an V.A.V.E. Generator.",
                                           "Restore V.A.V.E. FHP.", "Quit."};
      snprintf(out, room, "%s", kRows[w.tune_row & 3]);
      break;
    }
    case SHOP_RESTORE_UNIT:
    case SHOP_RESTORE_YES_NO: snprintf(out, room, "%s FHP will be fully restored.", unit); break;
    case SHOP_RESTORED: snprintf(out, room, "%s FHP has been fully restored. \x1F", unit); break;
    case SHOP_PART: snprintf(out, room, "%s", key ? text2(key) : ""); break;
    case SHOP_FIT_UNIT:
    case SHOP_FIT_YES_NO:
      // Names the part still in the unit's slot and the one chosen. The message after fitting
      // names just the new part, as the slot has been overwritten by then.
      snprintf(out, room, "%s equipped with %s.\nExchange with %s.", unit, text1(current_part(w.unit)), text1(key));
      break;
    case SHOP_FITTED:
      snprintf(out, room, "%s%s has been exchanged with %s. \x1F", unit, w.frame_flag ? "'s frame " : "'s generator ",
               text1(key));
      break;
    default: break;
  }
}

// Places the windows at their hidden positions, with the labels they keep. It runs when the first
// task finds set false, so clearing the structure is enough to have it run again.
void set_up() {
  memset(&v, 0, sizeof v);
  menu_window_set(&v.pas, -272, 8, Z, 272, 32, nullptr, nullptr, nullptr);
  v.pas.state = WINDOW_OPEN;
  eMessageSet(&v.pas_text, nullptr);
  v.pas_text.mode = 32;
  menu_help_window_set(&v.info, &v.info_rec, 480, Z);
  const u8 *menu = (const u8 *)"Menu";
  menu_list_set(&v.top, &v.top_rows, {"Buy", "Sell", "V.A.V.E. Tuning", "Quit"}, 528, 192, Z + 16, 205, 102, menu);
  menu_list_set(&v.tune, &v.tune_rows, {"Buy Frame", "Buy Generator", "Restore FHP ", "Quit"}, 528, 192, Z + 16, 205,
                102, menu);
  menu_yes_no_set(&v.yes_no, &v.yes_no_rows, nullptr, 528, 256, Z + 24, 169);
  // One sprite for each category, in category order; icon uses the category as the index.
  static const u16 kIcons[9] = {34, 36, 37, 40, 38, 39, 41, 42, 35};
  for (s32 c = 0; c < 9; ++c) eSpriteSet(&v.icon[c], kIcons[c]);
  v.set = true;
}

// ---- The windows, one function each (step 0 set-up, 2 every frame).

void pas(s32) {
  const char *t = title_text();
  v.view.title = t;
  // Without a title the bar slides back to -272 and its text is not drawn, though the bar itself
  // still is.
  v.pas.x = MoveSlide(v.pas.x, t ? -16 : -272, 3.0f);
  WindowDXMain(&v.pas);
  if (!t) return;
  v.pas_text.text = (const u8 *)t;
  v.pas_text.x = (s16)(v.pas.x + 32), v.pas_text.y = 16, v.pas_text.z = Z + 2;
  eMessageMain(&v.pas_text);
}

void info(s32) {
  info_message(v.info_text, sizeof v.info_text);
  v.view.info = v.info_text;
  v.info_rec.text = (const u8 *)v.info_text;
  // The text decides the height: 386 is the place on the screen and 480 lies below it.
  v.info.y = MoveSlide(v.info.y, v.info_text[0] ? 386 : 480, 3.0f);
  WindowDXMain(&v.info);
}

void list(s32) {
  // Nothing is drawn until list_fill has opened the list for the first time.
  if (!v.list_open) return;
  const u8 st = s().state;
  // At the yes/no question the list makes way in most categories. When weapons are sold it stays,
  // because select then puts the question lower, at 272 and not at 80.
  const bool out162 = st == SHOP_YES_NO && ((buying() && s().category >= 1 && s().category <= 6) ||
                                            (!buying() && (s().category == 2 || s().category == 3 ||
                                                           s().category == 5 || s().category == 6 ||
                                                           s().category == 7)));
  const bool on = (trading(st) && !out162) || (st >= SHOP_PART && st <= SHOP_FITTED);
  v.list.x = MoveSlide(v.list.x, on ? 16 : -300, 3.0f);
  v.list.y = 80;
  // Told once open at its place: the first frame its rows are drawn there.
  const bool placed = v.list.x == 16 && (v.list.state & 15) == WINDOW_SHOWN;
  // The place was read before this call, so the log line belongs to the first frame that starts
  // with the list already standing open at x 16.
  WindowSPMain(&v.list);
  if (placed && !v.list_placed && field_log_on()) pc_log("shop: its list is in place");
  v.list_placed = placed;
}

void select(s32) {
  const sMenuShopWork &w = s();
  // The cursors belong to the state machine. The rows are copied from the work each frame, so a
  // menu here never decides anything.
  v.top_rows.row = (s8)w.trade;
  v.top_rows.disabled[0] = w.buy_disabled;
  v.top_rows.disabled[2] = w.tuning ? 0 : 1;
  // Remembers whether the menu was in place before the slide, so its arrival is logged once and
  // not on each frame.
  const bool top_was = v.top.x == 152 && v.top.state == WINDOW_SHOWN;
  v.top.x = MoveSlide(v.top.x, w.state == SHOP_TOP ? 152 : 528, 3.0f);
  WindowDXMain(&v.top);
  if (!top_was && v.top.x == 152 && v.top.state == WINDOW_SHOWN && field_log_on())
    pc_log("shop: its trade menu is in place");
  v.tune_rows.row = (s8)w.tune_row;
  v.tune.x = MoveSlide(v.tune.x, w.state == SHOP_TUNING ? 160 : 528, 3.0f);
  WindowDXMain(&v.tune);
  v.yes_no_rows.row = (s8)w.yes_no;
  // Starts from the hidden x but keeps the last y, so the box slides out at the height where it
  // was shown.
  s16 tx = 528, ty = v.yes_no.y;
  if (w.state == SHOP_YES_NO) {
    v.yes_no_rows.question = (const u8 *)(buying() ? " Buy it?" : " Sell it?");
    // The place depends on what else is on the screen: items and cards put the question at 304,
    // units at 48, and the equipment categories at 32.
    if (w.category == 0 || w.category == SHOP_CARDS) tx = 304, ty = 256;
    else if (w.category == SHOP_UNITS) tx = 48, ty = buying() ? 208 : 192;
    else tx = 32, ty = !buying() && (w.category == 1 || w.category == 4) ? 272 : 80;
  } else if (w.state == SHOP_RESTORE_YES_NO) {
    v.yes_no_rows.question = (const u8 *)" Restore it?";
    tx = 88, ty = 192;
  } else if (w.state == SHOP_FIT_YES_NO) {
    v.yes_no_rows.question = (const u8 *)" Buy it?";
    tx = 304, ty = 176;
  }
  v.yes_no.y = ty;
  v.yes_no.x = MoveSlide(v.yes_no.x, tx, 3.0f);
  WindowDXMain(&v.yes_no);
}

// Who can use the chosen item: party members for 1-3, units for 4-6.
void faces_for(u32 key, s32 category) {
  const sMenuShopWork &w = s();
  // The levels are refilled from the start on each call. Members are listed for categories 1 to 3
  // and units for the rest, in the order read_party stored them.
  v.view.faces = 0;
  const bool members = category >= 1 && category <= 3;
  const s32 n = members ? w.member_count : w.vave_count;
  for (s32 i = 0; i < n && i < 8; ++i) {
    const s32 unit = members ? w.members[i] : w.vaves[i];
    bool can = false;
    const s32 id = id_of(key);
    switch (category) {
      case 1:
      case 4: can = MenuWeaponEquipCheck(unit, id) != 0; break;
      case 2:
      case 5: can = MenuAccessoryEquipCheck(unit, id, 0) != 0; break;
      default: {
        // Ammo is judged by the weapons carried: it suits an owner if an equipped weapon takes it.
        // A member is tested on one weapon, in the second slot for members 2 and 5; a unit on all
        // three.
        const UnitPara *u = dataUnitOrgGet(unit);
        const s32 second = members && (unit == 2 || unit == 5) ? 1 : 0;
        for (s32 k = 0; u && k < (members ? 1 : 3); ++k)
          if (u->weapon[members ? second : k] && MenuBulletCheck(u->weapon[members ? second : k], id)) can = true;
      }
    }
    v.view.face_level[v.view.faces++] = can ? 128 : 64;
  }
}

// The list's side panels: ribbons with a tag label and a number each.
void ex(s32) {
  const sMenuShopWork &w = s();
  const bool on = list_state(w.state);
  const u32 key = (u32)w.key;
  // One ribbon serves both trades: buying shows how many are held in two digits, selling the price
  // in six. A negative count is shown as 0.
  if (buying())
    menu_point_ribbon(&v.stock, (const u8 *)"\x01Stock", 528, 256, 80, Z, on, MenuBoxChk(key) < 0 ? 0 : MenuBoxChk(key), 2);
  else
    menu_point_ribbon(&v.stock, (const u8 *)"\x01Price", 528, 256, 80, Z, on, MenuBoxMoneyGet(key, 1), 6);
  menu_point_ribbon(&v.money, (const u8 *)"\x01Money", 528, 256, 108, Z, on, (s32)dataMoneyBoxChk(), 9);
  // Only categories 1 to 6 have someone who could equip the goods, and an empty list has no key to
  // test.
  const bool targets = w.category >= 1 && w.category <= 6 && key;
  if (targets) faces_for(key, w.category);
  // "Target" shows the faces (bright: can equip it), no number.
  menu_point_ribbon(&v.target, (const u8 *)"\x01Target", 528, 256, 136, Z, on && targets, 0, 0);
  char *t = v.target_text;
  size_t at = 0;
  t[0] = 0;
  // Each owner becomes a mark preceded by a colour code with the level as red, green and blue. The
  // levels are 64 or 128 and never 0, which would end the string early. Six characters for each of
  // eight owners make 48, which fits the 64 bytes.
  for (s32 i = 0; targets && i < v.view.faces && at < sizeof v.target_text; ++i)
    at += (size_t)snprintf(t + at, sizeof v.target_text - at, " \x0C%c%c%c*", v.view.face_level[i],
                           v.view.face_level[i], v.view.face_level[i]);
  if (v.target.set && on && targets) {
    if (!v.target_faces_set) eMessageSet(&v.target_faces, nullptr), v.target_faces.mode = 32, v.target_faces_set = true;
    v.target_faces.text = (const u8 *)v.target_text;
    // Tied to the ribbon's x so the marks slide with it, starting just behind its label.
    v.target_faces.x = (s16)(v.target.ribbon.x + MENU_RIBBON_LABEL_END + 8), v.target_faces.y = 138, v.target_faces.z = Z + 2;
    eMessageMain(&v.target_faces);
  }
  menu_point_ribbon(&v.equip, (const u8 *)"\x01" "Equip", 528, 256, 164, Z, on && targets, w.equipped, 2);
}

// The ammunition a weapon takes by its data, 0 for none.
s32 weapon_ammo(u32 key) {
  const u8 *r = kind_of(key) == MENU_KIND_WEAPON && id_of(key) > 0 ? dataWpnGet(id_of(key)) : nullptr;
  constexpr u16 TAKES_BULLETS = 0x0100;
  // Bit 0x0100 of the weapon's flag word tells whether it takes ammo. It is the same word, at
  // offset 6, in which MenuShopNoSaleCheck tests another bit.
  if (!r || !((u16)menu_rd16(r, 6) & TAKES_BULLETS)) return 0;
  return menu_weapon_default_bullet(id_of(key));
}

void ex2(s32) {
  const sMenuShopWork &w = s();
  // The panel is for choosing a V.A.V.E. weapon to buy; in any other state or category the id is 0
  // and the panel slides out.
  const s32 ammo = w.state == SHOP_BUY_LIST && w.category == 4 ? weapon_ammo((u32)w.key) : 0;
  const bool on = ammo != 0;
  v.view.bullet_panel = on;
  v.view.bullet_id = ammo;
  snprintf(v.bullet.text, sizeof v.bullet.text, "%s", on ? text1(menu_item_id(MENU_KIND_BULLET, ammo)) : "");
  menu_text_window(&v.bullet, -182, 16, 290, Z, 166, 30, (const u8 *)"Bullet", on);
}

void ex02(s32) {
  const sMenuShopWork &w = s();
  const bool restore = w.state >= SHOP_RESTORE_UNIT && w.state <= SHOP_RESTORED;
  const bool fit = w.state >= SHOP_PART && w.state <= SHOP_FIT_YES_NO;
  if (restore || fit) {
    // ex runs earlier in the frame and may have filled the levels for a category left over from an
    // earlier trade, so the count starts again at 0.
    v.view.faces = 0;
    for (s32 i = 0; i < w.vave_count; ++i) {
      const s32 unit = w.vaves[i];
      bool bright;
      if (restore)
        bright = !MenuCharHpCheck(unit);
      else
        bright = kind_of((u32)w.key) == MENU_KIND_FRAME ? MenuFrameEquipCheck(unit, w.part) != 0
                                                         : MenuEngineEquipCheck(unit, w.part) != 0;
      v.view.face_level[v.view.faces++] = bright ? 128 : 64;
    }
  }
  TagPanel &p = v.faces;
  char *t = p.names;
  size_t at = 0;
  t[0] = 0;
  // Makes one text with a line for each unit: colour code, cursor mark, name. The mark appears
  // only in the two states where the player picks a unit.
  for (s32 i = 0; (restore || fit) && i < v.view.faces && at < sizeof p.names; ++i)
    at += (size_t)snprintf(t + at, sizeof p.names - at, "%s\x0C%c%c%c%s%s", i ? "\n" : "", v.view.face_level[i],
                           v.view.face_level[i], v.view.face_level[i],
                           i == w.vave_cursor && (w.state == SHOP_RESTORE_UNIT || w.state == SHOP_FIT_UNIT) ? ">" : " ",
                           MenuCharNameGet(w.vaves[i]));
  // The height grows by 48 for every two units, rounded up: three units give 48 x 2 + 24 = 120.
  if (!panel_window(p, 528, 304, 80, 192, 48 * ((w.vave_count + 1) / 2) + 24, nullptr, restore || fit)) return;
  panel_label(p, 0, "Target", 16, 6);
  if (!p.text_set) eMessageSet(&p.text, nullptr), p.text.mode = 32, p.text_set = true;
  p.text.text = (const u8 *)p.names;
  p.text.x = (s16)(p.window.window.x + 16), p.text.y = (s16)(p.window.window.y + 28), p.text.z = Z + 2;
  eMessageMain(&p.text);
}

void seisan(s32) {
  const sMenuShopWork &w = s();
  const bool on = w.state == SHOP_QUANTITY || w.state == SHOP_YES_NO;
  const s32 price = MenuBoxMoneyGet((u32)w.key, buying() ? 0 : 1);
  const s64 total = (s64)price * w.quantity;
  const s64 money = dataMoneyBoxChk();
  // The sums are a forecast worked out from the held count frozen at confirm and the current
  // quantity: selling 2 of 3 leaves 1. Nothing is changed here.
  const s64 result = buying() ? money - total : money + total;
  const s32 after = buying() ? w.held + w.quantity : w.held - w.quantity;
  v.view.total = total, v.view.result = result;
  TagPanel &p = v.seisan;
  const bool drawn = panel_window(p, 528, 304, 80, 192, 152, buying() ? "Buy" : "Sell", on);
  // placed holds the result of the last frame, so the log line comes once for each time the panel
  // arrives.
  const bool placed = p.window.window.x == 304 && p.window.window.state == WINDOW_SHOWN;
  if (placed && !p.placed && field_log_on()) pc_log("shop: its sums window is in place");
  p.placed = placed;
  if (!drawn) return;
  // The held count, the quantity and the count after; the money, the
  // quantity's price and the money after; the signs as the trade goes.
  panel_label(p, 0, "Stock", 12, 12);
  eNumberMain(&panel_number(p, 0, 100, 12, NUMBER_PLAIN, 2, w.held));
  eNumberMain(&panel_number(p, 1, 108, 12, NUMBER_SIGNED, 2, buying() ? w.quantity : -w.quantity));
  eNumberMain(&panel_number(p, 2, 180, 12, NUMBER_PLAIN, 2, after));
  panel_line(p, 0, 38);
  panel_label(p, 1, "Money", 12, 46);
  eNumberMain(&panel_number(p, 3, 180, 46, NUMBER_PLAIN, 9, money));
  panel_label(p, 2, "Total", 12, 72);
  eNumberMain(&panel_number(p, 4, 70, 72, NUMBER_SIGNED, 9, buying() ? -total : total));
  panel_line(p, 1, 98);
  panel_label(p, 3, "Result", 12, 106);
  eNumberMain(&panel_number(p, 5, 180, 106, NUMBER_PLAIN, 9, result));
}

void seisan02(s32) {
  const sMenuShopWork &w = s();
  const bool restore = w.state == SHOP_RESTORE_UNIT;
  const bool fit = w.state == SHOP_FIT_YES_NO;
  // The same flat 100 that state_restored takes; for a part it is the list price.
  const s64 cost = restore ? 100 : MenuBoxMoneyGet((u32)w.key, 0);
  const s64 money = dataMoneyBoxChk();
  TagPanel &p = v.pay;
  // Sets the window up once at the left, closed, so that the x tests below work on a real
  // position.
  if (!p.window.set) panel_window(p, -224, -224, 240, 208, 80, "Pay", false);
  // The payment panel comes in from the left when restoring and from the right when fitting. If it
  // stands on the wrong side it is moved across at once, not slid over the screen.
  if (restore && p.window.window.x > 300) p.window.window.x = -224;
  if (fit && p.window.window.x < 0) p.window.window.x = 528;
  if (!panel_window(p, fit ? 528 : -224, restore ? 48 : 288, 240, 208, 80, "Pay", restore || fit)) return;
  panel_label(p, 0, "Money", 12, 8);
  eNumberMain(&panel_number(p, 0, 196, 8, NUMBER_PLAIN, 9, money));
  eNumberMain(&panel_number(p, 1, 86, 30, NUMBER_SIGNED, 9, -cost));
  panel_line(p, 0, 52);
  panel_label(p, 1, "Result", 12, 56);
  eNumberMain(&panel_number(p, 2, 196, 56, NUMBER_PLAIN, 9, money - cost));
}

void icon(s32) {
  const sMenuShopWork &w = s();
  const bool on = w.state == SHOP_TOP || list_state(w.state);
  static u8 alpha = 0;
  // Fades by 26 a frame and is cut at the ends: 0, 26, 52, 78, 104, 128. The sum is formed as an
  // int and limited before it becomes a u8, so it cannot wrap.
  alpha = (u8)(on ? (alpha + 26 > 128 ? 128 : alpha + 26) : (alpha < 26 ? 0 : alpha - 26));
  if (!alpha) return;
  for (s32 c = 0; c < 9; ++c) {
    eSprite &e = v.icon[c];
    e.x = (s16)(289 + 21 * c), e.z = Z;
    // The icon of the current category sits 6 lower than the rest. It sinks by one a frame from 12
    // to 18, but returns to 12 in a single step when another category is chosen.
    const s16 sink = list_state(w.state) && c == w.category ? 6 : 0;
    e.y = (s16)(e.y < 12 + sink ? e.y + 1 : 12 + sink);
    // Dim icons are categories without anything to trade, the ones category_step skips.
    const u8 level = w.mask & (1u << c) ? 128 : 64;
    e.r = e.g = e.b = level, e.a = alpha;
    eSpriteMain(&e);
  }
}

void parameter(s32) {
  const sMenuShopWork &w = s();
  const u32 key = (u32)w.key;
  // Reset each frame; the MenuShopParaSet call below raises it again if the state has something to
  // preview, and a count of 0 hides the panel.
  v.para_count = 0;
  if (w.state == SHOP_BUY_LIST && key) {
    // Categories 1 to 7 ask for the previews 10 to 16. Items and cards have none.
    switch (w.category) {
      case 1: MenuShopParaSet(10); break;
      case 2: MenuShopParaSet(11); break;
      case 3: MenuShopParaSet(12); break;
      case 4: MenuShopParaSet(13); break;
      case 5: MenuShopParaSet(14); break;
      case 6: MenuShopParaSet(15); break;
      case 7: MenuShopParaSet(16); break;
      default: break;
    }
  } else if (w.state >= SHOP_PART && w.state <= SHOP_FITTED) {
    MenuShopParaSet(w.frame_flag ? 3 : 4);
  } else if (w.state >= SHOP_RESTORE_UNIT && w.state <= SHOP_RESTORED) {
    MenuShopParaSet(2);
  }
  const bool on = v.para_count > 0;
  v.view.para_on = on;
  const bool compare = w.state >= SHOP_PART && w.state <= SHOP_FITTED;
  const bool restore = w.state >= SHOP_RESTORE_UNIT && w.state <= SHOP_RESTORED;
  // The colour codes follow the comparison only while a part is being fitted; otherwise each stays
  // at 128, the code for equal.
  for (s32 i = 0; on && i < v.para_count; ++i)
    v.view.para_colour[i] =
        !compare || MenuShopPara2[i] == MenuShopPara[i] ? 128 : MenuShopPara2[i] > MenuShopPara[i] ? 80 : 144;
  TagPanel &p = v.para;
  // The panel still slides out after the preview ends, but its numbers are left out, since the
  // arrays no longer belong to it.
  if (!panel_window(p, -496, 16, v.para_vave ? 329 : 313, 480, v.para_vave ? 38 : 54, nullptr, on) || !on) return;
  // Three values a row, each its label and its number (now and with the
  // part when comparing: the second blue when higher, red when lower).
  static const u8 kCharDigits[7] = {3, 3, 3, 3, 2, 2, 2}, kVaveDigits[6] = {4, 3, 3, 3, 2, 2};
  for (s32 i = 0; i < v.para_count && i < 7; ++i) {
    // Three columns 156 apart and rows 16 apart: value 4 is in the second column of the second
    // row, at 12 + 156 = 168 and 3 + 16 = 19.
    const s32 x = 12 + 156 * (i % 3), y = 3 + 16 * (i / 3);
    panel_label(p, (u32)i, v.para_vave ? kVaveLabels[i] : kCharLabels[i], x, y);
    const u8 digits = v.para_vave ? kVaveDigits[i] : kCharDigits[i];
    const s32 now = MenuShopPara[i], then = MenuShopPara2[i];
    // For a restoration the first array holds the most the unit can have and the second what it
    // has now, so the pair is passed the other way round from the comparison below.
    if (restore && i == 0) {  // FHP now against its most
      eNumberMain(&panel_number(p, (u32)i, x + 96, y, NUMBER_OF, digits, pair_of(then, now)));
    } else if (compare) {
      eNumber &n = panel_number(p, (u32)i, x + 96, y, NUMBER_OF_MARK, digits, pair_of(now, then));
      // Marks the second value: 2 when the part raises it, 1 when it lowers it, 0 when it stays
      // the same.
      n.mode2 = then > now ? 2 : then < now ? 1 : 0;
      eNumberMain(&n);
    } else {
      eNumber &n = panel_number(p, (u32)i, x + 96, y, NUMBER_OF_MARK, digits, pair_of(now, 0));
      n.single = 1;
      eNumberMain(&n);
    }
  }
}

void line(s32) {
  const u8 st = s().state;
  const bool on = st == SHOP_BUY_LIST || (st >= SHOP_SELL_LIST && st <= SHOP_DONE);
  // Rises and falls by 8 a frame between 0 and 120, so a full change takes 15 frames.
  v.line_alpha = (u8)(on ? (v.line_alpha + 8 > 120 ? 120 : v.line_alpha + 8) : (v.line_alpha < 8 ? 0 : v.line_alpha - 8));
}

bool model_opened;
void shop_model_disp(sMenuModel *model, void *) {
  // The unit is opened on the first callback for a new model and not again. model_main clears the
  // flag for each model it creates.
  if (model_opened) return;
  model_opened = true;
  MenuModelUnitOpen(model, 2);
}

void model_main(s32) {
  const sMenuShopWork &w = s();
  if (!w.model_on) return;
  // The model belongs to buying units: shown in the list and kept through quantity, question and
  // result, but not when anything else is traded.
  const bool on = (w.state == SHOP_BUY_LIST && w.category == SHOP_UNITS) ||
                  (w.category == SHOP_UNITS && w.state >= SHOP_QUANTITY && w.state <= SHOP_DONE && buying());
  const s32 unit = on && kind_of((u32)w.key) == MENU_KIND_VAVE ? id_of((u32)w.key) : 0;
  v.view.model_unit = unit;
  // Builds a model only when the unit changes or a purchase asks for a refresh; otherwise the one
  // on display stays.
  if (unit == v.shown_unit && !w.model_refresh) return;
  // The old model is given up before the next is created, so there is never more than one.
  if (v.model) MenuModelUnitBreak(v.model), v.model = nullptr;
  // Takes back the request raised by state_done. If it stayed set, the model would be rebuilt on
  // every frame.
  MenuShopWork.model_refresh = 0;
  v.shown_unit = unit;
  if (!unit) return;
  void *back = nullptr;
  MenuModelCreate(&back, unit);
  v.model = (sMenuModel *)back;
  // Cleared before the callback is attached, so that its first call opens the new unit.
  model_opened = false;
  if (v.model) MenuModelExtFuncSet(v.model, shop_model_disp, nullptr);
}

typedef void (*ShopWindow)(s32 step);
// A task's window number is its index here, so the order is also the drawing order for
// shop_windows_frame. model_main has to stay last, because tskTskMain3 frees the model with the
// last window.
const ShopWindow kWindows[SHOP_WINDOWS] = {pas, info, list, select, ex, ex2, ex02, seisan, seisan02,
                                           icon, parameter, line, model_main};

// Laid over the task's own work area, which is zeroed when the task is created, so step begins at
// 0.
struct TaskWork {
  u8 step;
  u8 window;
};

s32 tskTskMain3(sTask *task) {
  TaskWork *t = (TaskWork *)task->work;
  // Closing is noticed by each task on its own: it removes itself without drawing. The last window
  // gives up the model first, since no later frame would do so.
  if (MenuShopWork.state == SHOP_CLOSED || t->window >= SHOP_WINDOWS) {
    if (t->window == SHOP_WINDOWS - 1 && v.model) MenuModelUnitBreak(v.model), v.model = nullptr;
    zglTaskRemove(task);
    return 0;
  }
  // Whichever task runs first sets up the windows for all of them.
  if (!v.set) set_up();
  kWindows[t->window](t->step);
  t->step = 2;
  return 0;
}

// A V.A.V.E.'s six shown values.
void vave_values(s32 unit, s16 *out) {
  // MenuVaveParaSet leaves its result in the shared MenuVavePara, so the values are copied out
  // before another call replaces them. Their order is that of kVaveLabels, and out needs room for
  // six.
  MenuVaveParaSet(unit, 10);
  const sVavePara &p = MenuVavePara;
  const s16 values[6] = {p.FHP, p.DPOW, p.PARM, p.EARM, p.AGL, p.WAGL};
  memcpy(out, values, sizeof values);
}

}  // namespace

// Null until the first list has been built, which list_select in the state machine takes as no
// selection.
WindowSP *list_window(void) { return v.list_open ? &v.list : nullptr; }
const sShopView &shop_view(void) { return v.view; }
// Also forgets that the list was opened, so the next list_fill starts it again from the hidden
// place.
void shop_windows_reset(void) { memset(&v, 0, sizeof v); }

void shop_windows_frame(void) {
  if (!v.set) set_up();
  // Draws all windows once in table order without a task list, each with the step of an ordinary
  // frame.
  for (ShopWindow f : kWindows) f(2);
}

void shop_window_task_create(sTaskList *tasks, s32 window) {
  sTask *t = zglTaskEntryPrev(tasks, tskTskMain3, nullptr);
  // An entry that could not be made is skipped. The work is cleared before the window number goes
  // in, or the number would be lost.
  if (t) memset(t->work, 0, sizeof t->work), ((TaskWork *)t->work)->window = (u8)window;
}

namespace {
void list_fill(s32 keep_no) {
  WindowSP &l = v.list;
  // The first fill starts the window outside the screen on the left, from where list slides it in.
  // Later fills leave its position alone, so changing the category does not make it jump.
  if (!v.list_open) {
    memset(&l, 0, sizeof l);
    l.x = -300, l.z = 0xfffff8;
  }
  l.items = MenuListGet(0);
  l.columns = 1, l.rows = 8, l.y = 80, l.w = 272, l.h = 222;
  l.title = (const u8 *)"List";
  // Its rows: the cursor, each item's name and its price or held count.
  l.draw = WINDOW_SP_CURSORS | WINDOW_SP_TEXTS | WINDOW_SP_NUMBERS;
  if (!v.list_open) {
    WindowSPSet(&l);
    l.state = WINDOW_OPEN;
    v.list_open = true;
  } else {
    // An open list only gets its new rows; setting it up again would restart the window.
    WindowSPItemChange(&l);
  }
  // After WindowSPSet, which starts every list at two digits: prices take six.
  l.digits = MenuShopWork.state == SHOP_SELL_LIST || (!buying() && MenuShopWork.state != SHOP_PART) ? 2 : 6;
  // Brings back the cursor kept for this list, after the rows are in place. A number without a
  // kept cursor gives null and is passed over.
  if (sWindowSPKeep *k = shop_keep(keep_no)) WindowSPSetSelect(&l, k);
}
}  // namespace

extern "C" {

s32 MenuShopListChange00(s32) {
  const sMenuShopWork &w = s();
  // A buy list is made from the shop's ids and marked as a shop list, a sell list from what the
  // player holds.
  if (buying()) {
    MenuShopSortSet(0, w.category);
    MenuListMake(0, MENU_SORT_SHOP);
  } else {
    // The same flags and filters with which MenuShopInfoSet counts what can be sold. The two
    // tables have to agree, or an icon could be bright over an empty list.
    static const s32 kFlags[9] = {MENU_SORT_ITEMS,   MENU_SORT_WEAPONS, MENU_SORT_ACCESSORIES,
                                  MENU_SORT_BULLETS, MENU_SORT_WEAPONS, MENU_SORT_ACCESSORIES,
                                  MENU_SORT_BULLETS, MENU_SORT_EVENTS,  MENU_SORT_EVENTS};
    static const s32 kFilter[9] = {0, -1, -1, -1, -2, -2, -2, -1, -1};
    const s32 c = w.category < 9 ? w.category : 0;
    MenuSortSet(0, kFlags[c], kFilter[c]);
    MenuListMake(0, 0);
  }
  // Dimming works on finished rows, so it follows MenuListMake.
  MenuShopListColorChange(0, buying() ? 0 : 1);
  list_fill(w.trade * 9 + w.category);
  // An empty list has no row, and the -1 becomes key 0 in the state machine.
  return v.list.count > 0 ? v.list.select : -1;
}

s32 MenuShopListChange01(s32) {
  const sMenuShopWork &w = s();
  // frame_flag must already be set by the caller. Here 18 and 19 are both the category numbers and
  // the kept cursors of the two part lists.
  MenuShopSortSet(0, w.frame_flag ? SHOP_FRAMES : SHOP_ENGINES);
  MenuListMake(0, MENU_SORT_SHOP);
  // Mode 2 asks for the price test, because during tuning the trade mode is not buying.
  MenuShopListColorChange(0, 2);
  list_fill(w.frame_flag ? 18 : 19);
  return v.list.count > 0 ? v.list.select : -1;
}

// Finds what an item adds by trying it on the first party member: all equipment off, totals taken,
// the item put on, totals taken again. The preview is therefore the item's own effect, not a
// comparison with what is worn. Without a party member the values stay 0.
void MenuShopParaSet2(s32 id, s32 slot) {
  s32 party[16] = {};
  const s32 lead = PartyAllPartyGet(party, 0) > 0 ? party[0] : 0;
  UnitPara *u = dataUnitOrgGet(lead);
  memset(MenuShopPara, 0, sizeof MenuShopPara);
  if (!u) return;
  UnitPara saved;
  // The trial is made on the live record, so a full copy is kept and written back before
  // returning. An early return between the two would leave the member stripped.
  memcpy(&saved, u, sizeof saved);
  for (s32 i = 0; i < 3; ++i) u->weapon[i] = u->accessory[i] = u->attachment[i] = 0;
  auto values = [&](s16 *out) {
    // Without totals the output keeps its zeros. HIT goes to the place labelled DEX in
    // kCharLabels.
    const UnitPara *t = menu_total_para(lead, nullptr, nullptr);
    if (!t) return;
    const s16 v7[7] = {t->STR, t->VIT, t->EATK, t->EDEF, (s16)t->HIT, (s16)t->EVA, (s16)t->AGL};
    memcpy(out, v7, sizeof v7);
  };
  s16 before[7] = {}, after[7] = {};
  values(before);
  // A weapon into the first weapon slot, an accessory into the first
  // accessory slot.
  if (slot == 0)
    u->weapon[0] = (s16)id;
  else
    u->accessory[0] = (s16)id;
  values(after);
  // A total of 30 with the item and 18 without it gives 12; an item that lowers a value gives a
  // negative number.
  for (s32 i = 0; i < 7; ++i) MenuShopPara[i] = (s16)(after[i] - before[i]);
  memcpy(u, &saved, sizeof saved);
  // Run once more after the record is back, so that its last calculation is for the real
  // equipment.
  menu_total_para(lead, nullptr, nullptr);
}

void MenuShopParaSet(s32 what) {
  // Both arrays start at 0, so the cases below write only the values a record really has.
  memset(MenuShopPara, 0, sizeof MenuShopPara);
  memset(MenuShopPara2, 0, sizeof MenuShopPara2);
  const sMenuShopWork &w = s();
  const u32 key = (u32)w.key;
  const s32 id = id_of(key);
  // Six V.A.V.E. values are the default; the character cases change both settings.
  v.para_vave = true;
  v.para_count = 6;
  switch (what) {
    case 2:
    case 16: {
      const s32 unit = what == 2 ? w.unit : id;
      // Restoring looks at the chosen unit, buying at the unit in the list. For restoring, the
      // current HP is added as the first value of the second array.
      vave_values(unit, MenuShopPara);
      if (what == 2) {
        const UnitPara *u = dataUnitOrgGet(unit);
        if (u) MenuShopPara2[0] = u->HP;
      }
      break;
    }
    case 3:
    case 4: {
      UnitPara *u = dataUnitOrgGet(w.unit);
      if (!u) {
        v.para_count = 0;
        break;
      }
      // The values now are taken before the slot is touched, as the second set overwrites the
      // shared result.
      vave_values(w.unit, MenuShopPara);
      const bool frame = what == 3;
      const bool takes = frame ? MenuFrameEquipCheck(w.unit, w.part) != 0 : MenuEngineEquipCheck(w.unit, w.part) != 0;
      // A unit that cannot take the part shows the same values twice, so nothing is marked as
      // higher or lower.
      if (!takes) {
        memcpy(MenuShopPara2, MenuShopPara, sizeof MenuShopPara);
        break;
      }
      s16 &slot = frame ? u->frame : u->engine;
      const s16 old = slot;
      // Puts the part in the slot for one calculation and takes it out again. The calculation is
      // then repeated, so that MenuVavePara matches the parts really fitted.
      slot = (s16)w.part;
      vave_values(w.unit, MenuShopPara2);
      slot = old;
      MenuVaveParaSet(w.unit, 10);
      break;
    }
    case 10:
    case 11:
      v.para_vave = false;
      v.para_count = 7;
      // The kind is checked because key may not belong to this preview; then seven zeros are
      // shown.
      if (kind_of(key) == (what == 10 ? MENU_KIND_WEAPON : MENU_KIND_ACCESSORY))
        MenuShopParaSet2(id, what == 10 ? 0 : 1);
      break;
    case 12:
    case 15: {
      const u8 *a = id > 0 ? dataAttGet(id) : nullptr;
      // Ammo has one value, at offset 2. It is shown as the first character value alone, or as the
      // second of the six V.A.V.E. values.
      MenuShopPara[what == 12 ? 0 : 1] = a ? menu_rd16(a, 2) : 0;
      if (what == 12) v.para_vave = false, v.para_count = 1;
      break;
    }
    case 13: {
      const u8 *r = id > 0 ? dataWpnGet(id) : nullptr;
      // The weapon's words at 12, 14 and 16 go to DPOW, PARM and WAGL; the other three values stay
      // 0.
      if (r) MenuShopPara[1] = menu_rd16(r, 12), MenuShopPara[2] = menu_rd16(r, 14), MenuShopPara[5] = menu_rd16(r, 16);
      break;
    }
    case 14: {
      const u8 *r = id > 0 ? dataAccGet(id) : nullptr;
      // An accessory fills PARM and EARM from the words at 6 and 8.
      if (r) MenuShopPara[2] = menu_rd16(r, 6), MenuShopPara[3] = menu_rd16(r, 8);
      break;
    }
    default: v.para_count = 0; break;
  }
}

}  // extern "C"
