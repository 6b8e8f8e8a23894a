/*
 * Runs the item lists of the menu one frame at a time: MenuItem settles the current step, hands
 * the pad to that step's handler, then slides and draws the windows. A handler changes step
 * through request, which takes effect on the next call, so the windows of the same frame still see
 * the old step. Cursors, the chosen item and the sort orders live in sItemWork inside MenuWork,
 * while widgets and animation values live in ip. The lists go through the shared sort and list
 * slot LIST, which has to be sorted before its rows are made and marked. opening has to run first,
 * since it clears both states and fills the party and V.A.V.E. tables that the rest indexes.
 */
#include "game1/menu/item_page.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/open_close.h"
#include "game1/menu/pages.h"
#include "game1/menu/print.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5, SOUND_SORTED = 15;
constexpr s32 Z = 0x1000;
constexpr s32 LIST = 0;
// Field-state flags: the player stands at an event symbol, at a save point.
constexpr u32 FIELD_NEAR_EVENT = 1u << 22, FIELD_NEAR_SAVE = 1u << 29;
// Item record fields.
constexpr u32 ITM_MENU_USE = 4, ITM_TARGET = 8, ITM_EFFECT = 12;
// Tested against the byte at ITM_TARGET: set, a healing item works on the whole party instead of
// one member.
constexpr u8 ITM_ALL = 0x10;
// EFF_HEAL is a mask of several effects: it contains EFF_HP, EFF_EP and the bits 0x200, 0x400 and
// 0x800 that counter_full tests. One matching bit is enough to make an item usable on the party.
constexpr u16 EFF_HP = 0x1, EFF_EP = 0x2, EFF_HEAL = 0x1E43, EFF_VAVE = 0x2000;
// The counters are compared with > 9998, so 9999 counts as full and 9998 still accepts an item.
constexpr s32 ITEM_SAVE_POINT = 36, POINT_COUNTER_MAX = 9998;
constexpr s32 SEGMENT_FILE = 11, SPECIAL_FIRST = 12, SPECIAL_LAST = 15;
constexpr s32 STATUS_SHOWN = 3;

// What sets one list apart: the title bar text, the group and owner handed to MenuSortSet, and the
// column count that picks the window's width and header.
struct Kind {
  const char *title;
  s32 group, owner;
  u8 columns;
};
// The index is sItemWork::kind and also indexes the sort orders, MenuKeepSelect and the icons, so
// the order of rows matters. Kinds 0 and 1 have their own Circle handling, and kinds 2 to 7 are
// reached as type + 2 in MenuItemListMake01.
const Kind kKinds[ITEM_KINDS] = {
    {"Items", MENU_SORT_ITEMS, 0, 1},
    {"Special Items", MENU_SORT_EVENTS, 0, 2},
    {"Character Weapons", MENU_SORT_WEAPONS, -1, 2},
    {"Character Accessories", MENU_SORT_ACCESSORIES, -1, 2},
    {"Character Ammo", MENU_SORT_BULLETS, -1, 2},
    {"V.A.V.E. Weapons", MENU_SORT_WEAPONS, -2, 2},
    {"V.A.V.E. Accessories", MENU_SORT_ACCESSORIES, -2, 2},
    {"V.A.V.E. Ammo", MENU_SORT_BULLETS, -2, 2},
};
const char kSegmentTitle[] = "Segment File";
const char *const kOrders[3] = {"Categorical Order", "Numerical Order", "Alphabetical Order"};
const u8 kSortRows[] = "Sort";
// Rows 0 to 2 stand for the stored orders 0, 2 and 4, that is, row * 2. Row 3 sorts nothing and
// returns to the list.
const char *const kSortChoices[4] = {"Categorical", "Numerical", "Alphabetical", "Back"};
const char kNotHere[] = "This item cannot be used here.";
const char kSaveOnly[] = "This item can only be used at save points.";
// The list headers: one column, then two.
const u8 kHeader1[] = "List\x03\x8DNum";
const u8 kHeader2[] = "List\x03\x99Num\x03\x99\x03\x33Num";

// The widgets persist between frames because MoveSlide works from the position the last frame left
// behind.
struct Windows {
  WindowDX pas;
  eMessage title;
  WindowDX info;
  sMenuInfo help;
  WindowDX status[ITEM_PARTY_MAX];
  sMenuStatus card[ITEM_PARTY_MAX];
  WindowSP list;
  WindowDX sort;
  sMenuSelect sort_rows;
  WindowDX vave[ITEM_PARTY_MAX];
  eMessage vave_name[ITEM_PARTY_MAX];
  eTagFont vave_tag[ITEM_PARTY_MAX];
  eNumber vave_hp[ITEM_PARTY_MAX];
  eSprite icon[ITEM_KINDS], arrow[2];
  eCursol target_cursor;  // on the member or V.A.V.E. the item goes to
  sMenuScrollArrows status_arrows;  // members above and below the three cards
  eSprite sort_mark;      // beside the kind's current order
  eMessage hint;
  sPrintPoint tab[3];
};

struct ItemState {
  Windows w;
  // Each flag records that its widgets have been set up. The draw functions do that on their first
  // call, and opening clears the flags so that a new visit starts from the off-screen positions.
  bool pas_set, info_set, status_set, list_set, sort_set, vave_set, icons_set, hint_set, cursor_set;
  s8 cycle;  // the party item's cursor, one visible member a frame
  s8 icon_drop[ITEM_KINDS];  // how far each kind's icon is lowered
  s8 arrow_out[2];           // the arrows' jump outwards
  u8 fade;                   // the icons' fade once the page is left, 0-15
  u8 tab_alpha;
  u8 hint_text[32];
  // list_main rebuilds the list when this differs from the current kind, so changing s.kind is
  // enough to switch lists.
  s8 listed_kind;  // the kind the list window shows, -1 none
  u8 marks[MENU_LIST_ROWS];
  s8 shown_mark;   // the mark explained on the help line, until the next input
  char help[128];
};
ItemState ip;

// The page's variables are a view of MenuWork's shared work area, valid for this page from the
// moment opening has cleared it.
sItemWork &w() { return *(sItemWork *)MenuWork.work; }

void sound(s32 n) { zglSoundEffectNormalID(n, 0); }

// MenuItem compares this with MenuWork.ch at the start of the next frame. Later code in the
// current frame can still overwrite the request.
void request(u8 step) { w().request = step; }

// Zero and negative numbers give null without a lookup, so callers have to test the result.
const u8 *dataItm(s32 item) { return item > 0 ? dataItmGet(item) : nullptr; }

void refuse(const char *why) {
  pc_log("menu: item %d refused: %s", w().item, why);
  sound(SOUND_REFUSED);
}

bool at(u32 flag) { return (GameLoopState.flags & flag) != 0; }

// Rows of the Items list get their marks from the use classes.
void mark_rows() {
  // Needs a sorted and built slot: row i of the display list and entry i of the sort list have to
  // be the same item, which is why list_make calls this after MenuListMake.
  sMenuListRow *rows = MenuListGet(LIST);
  const s32 n = MenuSortCheck(LIST);
  for (s32 i = 0; i < n; ++i) {
    // The low 16 bits of a sort entry hold the item number, and the use check wants that alone.
    const s32 c = MenuItemUseCheck((s32)(MenuSortGet(LIST, i) & 0xFFFF));
    rows[i].dim = c == ITEM_USE_NONE || c == ITEM_USE_SAVE_ONLY ? 1 : 0;
    ip.marks[i] = c == ITEM_USE_NONE ? 1 : c == ITEM_USE_SAVE_ONLY ? 2 : 0;
  }
}

// The list window over the display rows of the current kind.
void list_window_fill(s32 kind) {
  WindowSP &l = ip.w.list;
  const Kind &k = kKinds[kind];
  l.items = MenuListGet(LIST);
  l.columns = k.columns;
  l.rows = 11;
  l.h = 270;
  // One column is 224 wide and two are 468. With the positions chosen in list_main they end at 272
  // + 224 = 496 and 24 + 468 = 492.
  l.w = k.columns == 1 ? 224 : 468;
  l.title = k.columns == 1 ? kHeader1 : kHeader2;
  WindowSPItemChange(&l);
  // Each kind has its own selection record, so moving through the lists with L1 and R1 does not
  // mix up their cursors.
  WindowSPSetSelect(&l, &MenuKeepSelect[kind]);
  ip.listed_kind = (s8)kind;
}

// With keep_order_only false the slot is put in order 0 before the kind's own order is applied;
// with true it goes straight to that order. For a kind stored as 4 that means orders 0 then 4, or
// 4 alone.
void list_make(s32 kind, bool keep_order_only) {
  const Kind &k = kKinds[kind];
  MenuSortSet(LIST, k.group, k.owner);
  if (!keep_order_only) MenuSortChange(LIST, 0);
  MenuSortChange(LIST, w().sort[kind]);
  const s32 rows = MenuListMake(LIST, 0);
  pc_log("menu: item list %d (%s): %d rows", kind, k.title, rows);
  // Marks belong to the Items list. Clearing them keeps the marks of kind 0 from showing on the
  // rows of another kind.
  memset(ip.marks, 0, sizeof ip.marks);
  if (kind == 0) mark_rows();
  list_window_fill(kind);
}

// Looks at target and the cursors but not at the use class, so an item for the whole party also
// gives the id of the member under the cursor.
s32 target_id() {
  return w().target == 1 ? MenuItemVave[w().vave_cursor] : MenuItemParty[w().member_cursor];
}

// Takes one, applies it and rebuilds the list.
void use_item() {
  // The callers have already refused targets that would gain nothing, since the item is taken from
  // the box here before its effect is applied.
  sItemWork &s = w();
  s.flags |= ITEM_SAVE_CHANGED;
  const u32 id = menu_item_id(MENU_KIND_ITEM, s.item);
  pc_log("menu: item %d used on %d", s.item, target_id());
  MenuBoxDec(id);
  // When the last one is gone the kept selection is checked, the list is rebuilt without the item
  // and the page returns to the list. Otherwise the use step stays active and another Circle uses
  // one more.
  if (MenuBoxChk(id) == 0) {
    WindowSPKeepSelectCheck(&MenuKeepSelect[s.kind]);
    MenuItemListMake00();
    request(ITEM_STEP_LIST);
  }
  // s.item still names the used item after the rebuild above, because list_make does not touch it.
  menu_use_item(target_id(), s.item);
  sound(SOUND_ACCEPT);
  // Rebuilds once more so that the rows show the new count and marks. This variant skips the pass
  // through order 0.
  MenuItemListMake00_1();
}

// One full counter among those the item raises is enough to refuse it. A member without player
// data counts as not full, so the item goes through.
bool counter_full(s32 member, u16 effect) {
  const PlChaData *p = dataPlChaGet(member);
  if (!p) return false;
  if ((effect & 0x200) && p->TPts > POINT_COUNTER_MAX) return true;
  if ((effect & 0x400) && p->EPts > POINT_COUNTER_MAX) return true;
  if ((effect & 0x800) && p->SPts > POINT_COUNTER_MAX) return true;
  return false;
}

void list_step(bool first) {
  sItemWork &s = w();
  // The frame that enters the step reads no input and leaves the cursor as it was.
  if (first) return;
  WindowSP &l = ip.w.list;
  // During a transition the window is still run, but with no buttons, so the cursor stays valid
  // while the pad is ignored.
  if (s.countdown) {
    s.cursor = WindowSPSelect(&l, 0);
    return;
  }
  const u16 repeat = PadData[0].word2.repeat, pressed = PadData[0].word2.pressed;
  // Clears the refusal text on new input. This has to come before the Circle handling below, which
  // may set it again in the same frame.
  if (repeat || pressed) ip.shown_mark = 0;
  s.cursor = WindowSPSelect(&l, repeat);
  WindowSPKeepSelect(&l, &MenuKeepSelect[s.kind]);
  if (repeat == ZGL_PAD_L1 || repeat == ZGL_PAD_R1) {
    WindowSPKeepSelectCheck(&MenuKeepSelect[s.kind]);
    s.kind_move = repeat == ZGL_PAD_L1 ? -1 : 1;
    // Adding ITEM_KINDS keeps the remainder from going negative: L1 on kind 0 gives (0 - 1 + 8) %
    // 8 = 7, and R1 on kind 7 gives 16 % 8 = 0.
    s.kind = (s8)((s.kind + s.kind_move + ITEM_KINDS) % ITEM_KINDS);
    sound(SOUND_ACCEPT);
    // Holds off input and blanks the help line during the slide. list_main builds the new list
    // later in this same frame.
    s.countdown = 12;
    return;
  }
  if (repeat == ZGL_PAD_TRIANGLE) {
    // An empty list has a cursor below 0 and nothing to sort, so the sort menu stays shut.
    if (s.cursor < 0) {
      sound(SOUND_REFUSED);
    } else {
      sound(SOUND_ACCEPT);
      request(ITEM_STEP_SORT);
    }
    return;
  }
  if (s.cursor >= 0) {
    const u32 id = MenuSortGet(LIST, s.cursor);
    s.item = (s16)(id & 0xFFFF);
    // Use classes exist for the Items list alone; other kinds get ITEM_USE_NONE so that no class
    // from an earlier item lingers.
    s.use_class = (s8)(s.kind == 0 ? MenuItemUseCheck(s.item) : ITEM_USE_NONE);
    if (pressed == ZGL_PAD_CIRCLE) {
      if (s.kind == 0) {
        if (s.use_class == ITEM_USE_ONE || s.use_class == ITEM_USE_ALL) {
          sound(SOUND_ACCEPT);
          s.target = 0;
          request(ITEM_STEP_USE);
        } else if (s.use_class == ITEM_USE_VAVE && s.vave_count > 0) {
          sound(SOUND_ACCEPT);
          s.target = 1;
          // Eight frames without input, in which the party cards slide out and the V.A.V.E.
          // windows slide in.
          s.countdown = 8;
          request(ITEM_STEP_USE);
        } else {
          // The row's mark is kept so that the help line can give the reason until the next input.
          ip.shown_mark = (s8)ip.marks[s.cursor];
          refuse(ip.shown_mark == 2 ? kSaveOnly : kNotHere);
        }
      } else if (s.kind == 1 && s.item >= SEGMENT_FILE && s.item <= SPECIAL_LAST) {
        // The Segment File opens anywhere, while items 12 to 15 need the player at an event
        // symbol. Those go to the step in which MenuItem returns the item number to its caller.
        if (s.item == SEGMENT_FILE || at(FIELD_NEAR_EVENT)) {
          sound(SOUND_ACCEPT);
          request(s.item == SEGMENT_FILE ? ITEM_STEP_SEGMENT : ITEM_STEP_LEAVE_FOR);
        } else {
          refuse("away from an event symbol");
        }
      }
      return;
    }
  }
  // Stands outside the cursor test so that Cross also leaves an empty list.
  if (pressed & ZGL_PAD_CROSS) {
    sound(SOUND_BACK);
    request(ITEM_STEP_LEAVE);
  }
}

// Picks the target and applies the chosen item. Which cursor moves depends on s.target, set by
// list_step just before it requested this step.
void use_step() {
  sItemWork &s = w();
  if (s.countdown) return;
  const u16 repeat = PadData[0].word2.repeat, pressed = PadData[0].word2.pressed;
  if (pressed == ZGL_PAD_CROSS) {
    MenuItemListMake00();
    sound(SOUND_BACK);
    request(ITEM_STEP_LIST);
    return;
  }
  if (s.target == 1) {
    s.vave_cursor = (s8)MenuSelectMove(s.vave_cursor, s.vave_count, 0);
    if (pressed == ZGL_PAD_CIRCLE) {
      if (MenuCharHpCheck(MenuItemVave[s.vave_cursor]))
        refuse("the V.A.V.E.'s HP is full");
      else
        use_item();
    }
    return;
  }
  if (s.member_move) return;
  // The member cursor moves for single-target items alone and stops at both ends instead of
  // wrapping.
  if (s.use_class == ITEM_USE_ONE && s.party_count > 1) {
    const s32 before = s.member_cursor;
    if (repeat == ZGL_PAD_UP && s.member_cursor > 0) --s.member_cursor;
    if (repeat == ZGL_PAD_DOWN && s.member_cursor + 1 < s.party_count) ++s.member_cursor;
    if (s.member_cursor != before) sound(SOUND_CURSOR);
  }
  if (pressed != ZGL_PAD_CIRCLE) return;
  const u8 *r = dataItm(s.item);
  // An item without a record gets effect 0, which passes the HP, EP and counter tests below.
  const u16 effect = r ? (u16)menu_rd16(r, ITM_EFFECT) : 0;
  const s32 member = MenuItemParty[s.member_cursor];
  const bool all = s.use_class == ITEM_USE_ALL;
  // The first match in this chain decides. The id -1 asks about the whole party and a member's id
  // about that member; the counters are looked at when the effect has neither the HP nor the EP
  // bit.
  if (s.item == ITEM_SAVE_POINT && MenuCharHpCheck(-1) && MenuCharEpCheck(-1))
    refuse("every member's HP and EP are full");
  else if ((effect & EFF_HP) && MenuCharHpCheck(all ? -1 : member))
    refuse("HP is full");
  else if ((effect & EFF_EP) && MenuCharEpCheck(all ? -1 : member))
    refuse("EP is full");
  else if (!(effect & (EFF_HP | EFF_EP)) && counter_full(member, effect))
    refuse("the counter is full");
  else
    use_item();
}

// Handles just the way in and out. The grid and its cursor are run by MenuItemSegmentMain, which
// follows MenuWork.ch.
void segment_step(bool first) {
  sItemWork &s = w();
  if (first) {
    s.segment = 0;
    // MenuItem counts down before it calls the step, so a 12 set here reaches 0, and Cross is
    // accepted, on the twelfth frame after this one.
    s.countdown = 12;
    return;
  }
  if (!s.countdown && (PadData[0].word2.pressed & ZGL_PAD_CROSS)) {
    sound(SOUND_BACK);
    request(ITEM_STEP_LIST);
    s.countdown = 12;
  }
}

void sort_step(bool first) {
  sItemWork &s = w();
  if (first) {
    // Opens on the row of the current order: a stored 4 gives row 2, Alphabetical.
    s.sort_cursor = (s8)(s.sort[s.kind] / 2);
    s.countdown = 8;
    return;
  }
  if (s.countdown) return;
  const s8 was = s.sort_cursor;
  s.sort_cursor = (s8)MenuSelectMove(s.sort_cursor, 4, 0);
  if (s.sort_cursor != was) pc_log("menu: item sort row %d", s.sort_cursor);
  const u16 pressed = PadData[0].word2.pressed;
  if (pressed == ZGL_PAD_CIRCLE) {
    if (s.sort_cursor == 3) {
      request(ITEM_STEP_LIST);
      sound(SOUND_BACK);
      return;
    }
    // The order is written to the page and to the save record, from which opening reads it next
    // time. The flag notes that the record has changed.
    s.sort[s.kind] = (u8)(s.sort_cursor * 2);
    SaveData.itemSort[s.kind] = s.sort[s.kind];
    pc_log("menu: item list %d sorted in order %d", s.kind, s.sort[s.kind]);
    s.flags |= ITEM_SAVE_CHANGED;
    sound(SOUND_SORTED);
    // The list is rebuilt at once and the sort menu stays open, so several orders can be tried
    // before leaving with Back or Cross.
    list_make(s.kind, false);
  } else if (pressed == ZGL_PAD_CROSS) {
    request(ITEM_STEP_LIST);
    s.countdown = 12;
    sound(SOUND_BACK);
  }
}

// ---- Windows.

bool title_step(u8 step) {
  // True for the steps that show the page and false for the two that leave it. The title bar and
  // the grey line both follow it.
  return step == ITEM_STEP_LIST || step == ITEM_STEP_USE || step == ITEM_STEP_SEGMENT ||
         step == ITEM_STEP_LEAVE_FOR || step == ITEM_STEP_SORT;
}

void pas_main() {
  Windows &v = ip.w;
  if (!ip.pas_set) {
    menu_window_set(&v.pas, -272, 8, Z, 272, 30, nullptr, nullptr, nullptr);
    v.pas.no_panel = 1;
    v.pas.state = WINDOW_OPEN;
    eMessageSet(&v.title, nullptr);
    v.title.mode = 32;
    ip.pas_set = true;
  }
  const u8 step = MenuWork.ch;
  v.pas.x = MoveSlide(v.pas.x, title_step(step) ? -16 : -272, 3.0f);
  WindowDXMain(&v.pas);
  v.title.text = (const u8 *)(step == ITEM_STEP_SEGMENT ? kSegmentTitle : kKinds[w().kind].title);
  v.title.x = (s16)(v.pas.x + 32), v.title.y = (s16)(v.pas.y + 3), v.title.z = Z + 2;
  // The bar rests at -272, so the title is skipped until the bar has come in more than 16 pixels.
  if (v.pas.x > -256) eMessageMain(&v.title);
}

// Refills ip.help each frame from the current step. The early clear leaves the line empty on steps
// without text, during countdowns, on an empty list and where an entry has no text.
const char *help_text() {
  const sItemWork &s = w();
  const u8 step = MenuWork.ch;
  ip.help[0] = 0;
  if (step == ITEM_STEP_SEGMENT) {
    snprintf(ip.help, sizeof ip.help, "%s", item_segment_help());
  } else if (step == ITEM_STEP_SORT) {
    if (s.sort_cursor == 3)
      snprintf(ip.help, sizeof ip.help, "Cancel.");
    else
      snprintf(ip.help, sizeof ip.help, "Sort by %s.", kOrders[s.sort_cursor % 3]);
  } else if ((step == ITEM_STEP_LIST || step == ITEM_STEP_USE || step == ITEM_STEP_LEAVE_FOR) && !s.countdown) {
    // The reason for a refusal takes the place of the item's description until list_step clears
    // the mark.
    if (s.kind == 0 && ip.shown_mark)
      snprintf(ip.help, sizeof ip.help, "%s", ip.shown_mark == 2 ? kSaveOnly : kNotHere);
    else if (s.cursor >= 0)
      if (const sMenuText *t = MenuTextGet(MenuSortGet(LIST, s.cursor))) snprintf(ip.help, sizeof ip.help, "%s", t->text2);
  }
  return ip.help;
}

void info_main() {
  Windows &v = ip.w;
  if (!ip.info_set) {
    menu_help_window_set(&v.info, &v.help, 464, Z);
    ip.info_set = true;
  }
  const u8 step = MenuWork.ch;
  v.help.text = (const u8 *)help_text();
  const bool on = step == ITEM_STEP_LIST || step == ITEM_STEP_USE || step == ITEM_STEP_LEAVE_FOR ||
                  step == ITEM_STEP_SORT;
  // Three resting heights: 384 for the list steps, 408 under the Segment File and 464 when the
  // line is out.
  v.info.y = MoveSlide(v.info.y, on ? 384 : step == ITEM_STEP_SEGMENT ? 408 : 464, 3.0f);
  WindowDXMain(&v.info);
}

// Both target displays share one hand. status_main calls this for target 0 and vave_main for
// target 1, so it is drawn by at most one of them in a frame.
void target_cursor(s32 x, s32 y) {
  eCursol &c = ip.w.target_cursor;
  if (!ip.cursor_set) {
    eCursolSet(&c, CURSOL_HAND);
    eCursolModeChange(&c, 32);
    ip.cursor_set = true;
  }
  c.x = (s16)x, c.y = (s16)y, c.z = Z + 8;
  eCursolMain(&c);
}

void status_main() {
  Windows &v = ip.w;
  sItemWork &s = w();
  if (!ip.status_set) {
    for (s32 i = 0; i < s.party_count; ++i) {
      memset(&v.card[i], 0, sizeof v.card[i]);
      v.card[i].id = (s8)MenuItemParty[i];
      menu_window_set(&v.status[i], -272, 64 + 104 * i, Z, 240, 82, nullptr, MenuStatusDisp, &v.card[i]);
      v.status[i].state = WINDOW_OPEN;
    }
    ip.status_set = true;
  }
  const u8 step = MenuWork.ch;
  const bool on = (s.kind == 0 && s.target != 1 && step != ITEM_STEP_SEGMENT) || (step == ITEM_STEP_USE && s.target == 0);
  // Three cards show; the member cursor scrolls them.
  const s32 first = s.member_cursor > 2 ? s.member_cursor - 2 : 0;
  for (s32 i = 0; i < s.party_count; ++i) {
    const bool visible = i >= first && i < first + STATUS_SHOWN;
    WindowDX &win = v.status[i];
    win.y = (s16)(64 + 104 * (i - first));
    win.x = MoveSlide(win.x, on && visible ? 16 : -272, 3.0f);
    if (win.x > -272) WindowDXMain(&win);
  }
  // Besides limiting the hand to the use step, this return keeps an empty party from reaching the
  // remainder by shown below.
  if (step != ITEM_STEP_USE || s.target != 0 || !s.party_count) return;
  // Arrows while the member cursor can scroll the cards.
  if (s.use_class == ITEM_USE_ONE)
    menu_scroll_arrows(&v.status_arrows, 240, 50, 338, Z + 8, first, STATUS_SHOWN, s.party_count);
  const s32 shown = s.party_count - first < STATUS_SHOWN ? s.party_count - first : STATUS_SHOWN;
  s32 at = s.member_cursor;
  // For a whole-party item the hand moves to the next visible card each frame, 0, 1, 2, 0 with
  // three cards, so it seems to point at them together.
  if (s.use_class == ITEM_USE_ALL) at = first + (ip.cycle = (s8)((ip.cycle + 1) % shown));
  target_cursor(v.status[at].x - 12, v.status[at].y + 30);
}

void list_main() {
  WindowSP &l = ip.w.list;
  sItemWork &s = w();
  if (!ip.list_set) {
    memset(&l, 0, sizeof l);
    l.x = 528, l.y = 64, l.z = Z;
    l.items = MenuListGet(LIST);
    WindowSPSet(&l);
    l.state = WINDOW_OPEN;
    // No kind has the number -1, so the comparison below builds the first list on the page's first
    // frame.
    ip.listed_kind = -1;
    ip.list_set = true;
  }
  if (ip.listed_kind != s.kind) {
    if (s.kind == 0)
      MenuItemListMake00();
    else if (s.kind == 1)
      MenuItemListMake02();
    else
      MenuItemListMake01(s.kind - 2);
  }
  const u8 step = MenuWork.ch;
  s16 target = s.kind == 0 ? 272 : 24;
  // Sorting moves a two-column list right to 272, clear of the sort window, which spans 80 to 256.
  // The next test comes later so that its 528, off the screen, wins on the steps that hide the
  // list.
  if (step == ITEM_STEP_USE || step == ITEM_STEP_SORT) target = 272;
  if (step == ITEM_STEP_SEGMENT || step == ITEM_STEP_LEAVE || step == ITEM_STEP_SWITCH) target = 528;
  l.x = MoveSlide(l.x, target, 3.0f);
  WindowSPMain(&l);
}

void sort_main() {
  Windows &v = ip.w;
  const sItemWork &s = w();
  if (!ip.sort_set) {
    memset(&v.sort_rows, 0, sizeof v.sort_rows);
    v.sort_rows.mode = MENU_SELECT_LIST;
    v.sort_rows.count = 4;
    for (s32 i = 0; i < 4; ++i) v.sort_rows.rows[i] = (const u8 *)kSortChoices[i];
    menu_window_set(&v.sort, -208, 160, Z + 16, 176, 102, kSortRows, MenuSelectWindow, &v.sort_rows);
    v.sort.state = WINDOW_OPEN;
    ip.sort_set = true;
  }
  v.sort_rows.row = s.sort_cursor;
  v.sort.x = MoveSlide(v.sort.x, MenuWork.ch == ITEM_STEP_SORT ? 80 : -208, 3.0f);
  if (v.sort.x <= -208) return;
  WindowDXMain(&v.sort);
  eSprite &m = v.sort_mark;
  // The sprite number doubles as the set-up flag: after opening clears ip it is no longer 1546 and
  // the sprite is set again.
  if (m.sprite.uv != 1546) eSpriteSet(&m, 1546);
  // Follows the stored order and not the cursor: order 4 puts the mark 24 * 2 = 48 pixels below
  // the first row.
  m.x = (s16)(v.sort.x + 150), m.y = (s16)(v.sort.y + 6 + 24 * (s.sort[s.kind] / 2)), m.z = Z + 18;
  m.r = m.g = m.b = m.a = 128;
  eSpriteMain(&m);
}


void vave_main() {
  Windows &v = ip.w;
  const sItemWork &s = w();
  if (!ip.vave_set) {
    for (s32 i = 0; i < s.vave_count; ++i) {
      const s32 id = MenuItemVave[i];
      menu_window_set(&v.vave[i], -272, 64 + 50 * i, Z, 240, 50, nullptr, nullptr, nullptr);
      v.vave[i].state = WINDOW_OPEN;
      eMessageSet(&v.vave_name[i], (const u8 *)MenuCharNameGet(id));
      v.vave_name[i].mode = 32;
      eTagFontSet(&v.vave_tag[i], (const u8 *)"\x01" "FHP");
      eNumberSet(&v.vave_hp[i], 0);
      v.vave_hp[i].type = NUMBER_OF;
      v.vave_hp[i].digits = 4;
      v.vave_hp[i].mode = 3;
    }
    ip.vave_set = true;
  }
  const u8 step = MenuWork.ch;
  // target keeps its value after the use step, so on returning to the list these windows stay
  // until a party item is chosen.
  const bool on = (step == ITEM_STEP_LIST || step == ITEM_STEP_USE) && s.target == 1;
  for (s32 i = 0; i < s.vave_count; ++i) {
    WindowDX &win = v.vave[i];
    win.x = MoveSlide(win.x, on ? 16 : -272, 3.0f);
    if (win.x <= -272) continue;
    WindowDXMain(&win);
    const UnitPara *t = menu_total_para(MenuItemVave[i], nullptr, nullptr);
    const UnitPara *u = dataUnitOrgGet(MenuItemVave[i]);
    eMessage &n = v.vave_name[i];
    n.x = (s16)(win.x + 16), n.y = (s16)(win.y + 4), n.z = Z + 2;
    eMessageMain(&n);
    eTagFont &tag = v.vave_tag[i];
    tag.x = (s16)(win.x + 16), tag.y = (s16)(win.y + 26), tag.z = Z + 2;
    eTagFontMain(&tag);
    eNumber &hp = v.vave_hp[i];
    hp.x = (s16)(win.x + 80), hp.y = (s16)(win.y + 26), hp.z = Z + 2;
    // One value carries both numbers, the maximum in the upper 16 bits and the current HP in the
    // lower: 300 of 500 is 500 << 16 | 300. Missing data counts as 0.
    hp.value = (t ? t->HPMAX : 0) << 16 | ((u ? u->HP : 0) & 0xFFFF);
    eNumberMain(&hp);
  }
  if (step == ITEM_STEP_USE && s.target == 1 && s.vave_cursor < s.vave_count)
    target_cursor(v.vave[s.vave_cursor].x - 12, v.vave[s.vave_cursor].y + 14);
}

// The eight kind icons and the L1/R1 arrows.
void icon_main() {
  Windows &v = ip.w;
  const sItemWork &s = w();
  if (!ip.icons_set) {
    for (s32 k = 0; k < ITEM_KINDS; ++k) eSpriteSet(&v.icon[k], menu_kind_icon((u32)k));
    eSpriteSet(&v.arrow[0], 274);
    eSpriteSet(&v.arrow[1], 272);
    ip.icons_set = true;
  }
  const u8 step = MenuWork.ch;
  const bool leaving = step == ITEM_STEP_LEAVE || step == ITEM_STEP_SWITCH;
  if (leaving && ip.fade < 15) ++ip.fade;
  const u16 repeat = PadData[0].word2.repeat;
  if (step == ITEM_STEP_LIST && !s.countdown) {
    if (repeat == ZGL_PAD_L1) ip.arrow_out[0] = 6;
    if (repeat == ZGL_PAD_R1) ip.arrow_out[1] = 6;
  }
  // Fades in whole numbers from 128 at fade 0 to 0 at fade 15; fade 8 gives 128 - 68 = 60.
  const u8 alpha = (u8)(128 - 128 * ip.fade / 15);
  for (s32 k = 0; k < ITEM_KINDS; ++k) {
    // The icon of the current kind sinks one pixel a frame to 6 while the others rise back, so a
    // switch animates both icons.
    s8 &drop = ip.icon_drop[k];
    if (k == s.kind && drop < 6) ++drop;
    if (k != s.kind && drop > 0) --drop;
    eSprite &e = v.icon[k];
    e.x = (s16)(296 + 22 * k), e.y = (s16)(12 + drop), e.z = Z + 4;
    e.r = e.g = e.b = 128, e.a = alpha;
    eSpriteMain(&e);
  }
  const u8 bright = step == ITEM_STEP_SEGMENT ? 64 : 128;
  for (s32 i = 0; i < 2; ++i) {
    s8 &out = ip.arrow_out[i];
    // On leaving, the arrows run outwards two pixels a frame to 30; otherwise a jump shrinks back
    // by one a frame.
    if (leaving && out < 30) out = (s8)(out + 2);
    else if (!leaving && out > 0) --out;
    eSprite &e = v.arrow[i];
    e.x = (s16)(i == 0 ? 264 - out : 472 + out), e.y = 12, e.z = Z + 4;
    e.r = e.g = e.b = bright, e.a = alpha;
    eSpriteMain(&e);
  }
}

// The Triangle: Sort hint.
void hint_main() {
  Windows &v = ip.w;
  const sItemWork &s = w();
  if (!ip.hint_set) {
    eMessageSet(&v.hint, nullptr);
    v.hint.mode = 32;
    v.hint.x = 544, v.hint.y = 345;
    ip.hint_set = true;
  }
  const u8 c = s.cursor < 0 ? 64 : 128;
  // Rebuilt each frame because the brightness c is part of the text. It is copied to ip.hint_text,
  // since the message keeps a pointer and this array ends with the call.
  const u8 text[] = {12, c, c, c, 30, 2, 0xA1, 0xA7, 'S', 'o', 'r', 't', 0};
  memcpy(ip.hint_text, text, sizeof text);
  v.hint.text = ip.hint_text;
  v.hint.x = MoveSlide(v.hint.x, MenuWork.ch == ITEM_STEP_LIST ? 400 : 544, 3.0f);
  v.hint.z = Z + 2;
  if (v.hint.x < 512) eMessageMain(&v.hint);
}

// The grey line from below the current kind's icon to the right edge.
void line_main() {
  const u8 step = MenuWork.ch;
  const bool on = title_step(step);
  // The alpha moves 8 a frame and is clamped before the cast, so it reaches 120 in 15 frames and
  // cannot wrap below 0.
  if (on)
    ip.tab_alpha = (u8)(ip.tab_alpha + 8 > 120 ? 120 : ip.tab_alpha + 8);
  else
    ip.tab_alpha = (u8)(ip.tab_alpha < 8 ? 0 : ip.tab_alpha - 8);
  if (!ip.tab_alpha) return;
  sPrintPoint *p = ip.w.tab;
  const s16 x0 = (s16)(302 + 22 * w().kind);
  p[0] = {x0, 48, (u32)Z + 2, 96, 96, 96, ip.tab_alpha};
  p[1] = {512, 48, (u32)Z + 2, 96, 96, 96, ip.tab_alpha};
  // endPrintExtFunc gets no point count; the zeroed point closes the line.
  p[2] = {0, 0, 0, 0, 0, 0, 0};
  endPrintExtFunc(0, PRINT_LINE, p);
}

// Runs while MenuWork.ch is still 0. Requesting the list step makes the two differ, so MenuItem
// enters it with the first-frame flag set.
void opening() {
  sItemWork &s = w();
  memset(&s, 0, sizeof s);
  ip = ItemState{};
  ip.listed_kind = -1;
  request(ITEM_STEP_LIST);
  s.countdown = 12;
  s.cursor = -1;
  memset(MenuKeepSelect, 0, sizeof(sWindowSPKeep) * ITEM_KINDS);
  memcpy(s.sort, SaveData.itemSort, ITEM_KINDS);
  // The orders come from the save record, so a value above 4 falls back to 0 before it can index
  // the three order names.
  for (u8 &o : s.sort)
    if (o > 4) o = 0;
  s32 party[16] = {};
  const s32 n = PartyAllPartyGet(party, 0);
  s.party_count = 0;
  // Bounded by the count returned, the local array and the six places of the table.
  for (s32 i = 0; i < n && i < 16 && s.party_count < ITEM_PARTY_MAX; ++i) MenuItemParty[s.party_count++] = party[i];
  s.vave_count = 0;
  // In scenarios 144 to 152 the V.A.V.E. list is fixed to ids 18, 19 and 20 instead of being asked
  // from the party.
  if (MenuScenarioNoGet() >= 144 && MenuScenarioNoGet() <= 152) {
    for (s32 v = 18; v <= 20; ++v) MenuItemVave[s.vave_count++] = v;
  } else {
    s32 vaves[16] = {};
    const s32 m = PartyVaveGet(vaves);
    for (s32 i = 0; i < m && i < 16 && s.vave_count < ITEM_PARTY_MAX; ++i) MenuItemVave[s.vave_count++] = vaves[i];
  }
  item_segment_reset();
}

}  // namespace

extern "C" {

// Entries below party_count belong to the current visit; anything after them may be left from an
// earlier one.
s32 MenuItemParty[ITEM_PARTY_MAX];
s32 MenuItemVave[ITEM_PARTY_MAX];

// Sorts an item into a use class for both the row marks and the Circle handling, so the two agree.
// It depends on the field flags as well as the item, and on nothing the page stores.
s32 MenuItemUseCheck(s32 item) {
  if (item == 0) return ITEM_USE_NONE;
  const u8 *r = dataItm(item);
  // The menu-use field has to read as negative for the item to be usable from the menu.
  if (!r || menu_rd16(r, ITM_MENU_USE) >= 0) return ITEM_USE_NONE;
  if (item == ITEM_SAVE_POINT) return at(FIELD_NEAR_SAVE) || at(FIELD_NEAR_EVENT) ? ITEM_USE_ALL : ITEM_USE_SAVE_ONLY;
  const u16 effect = (u16)menu_rd16(r, ITM_EFFECT);
  // Healing bits are tested before the V.A.V.E. bit, so an item with both goes to the party:
  // effect 0x2001 with ITM_ALL set gives ITEM_USE_ALL.
  if (effect & EFF_HEAL) return r[ITM_TARGET] & ITM_ALL ? ITEM_USE_ALL : ITEM_USE_ONE;
  if (effect & EFF_VAVE) return ITEM_USE_VAVE;
  return ITEM_USE_NONE;
}

void MenuItemListMake00(void) { list_make(0, false); }
void MenuItemListMake00_1(void) { list_make(0, true); }
void MenuItemListMake02(void) { list_make(1, false); }
void MenuItemListMake01(s32 type) {
  // Types 0 to 5 become kinds 2 to 7. Other values leave the current list alone.
  if (type >= 0 && type < ITEM_KINDS - 2) list_make(type + 2, false);
}

s32 MenuItem(void) {
  if (MenuWork.ch == 0) opening();
  sItemWork &s = w();
  // The first-frame flag is set for exactly the call that adopts a new step and cleared on the
  // next. Requesting the step already running therefore does not restart it.
  if (s.request != MenuWork.ch) {
    MenuWork.ch = s.request;
    s.flags |= ITEM_FIRST_FRAME;
    pc_log("menu: item page: step %d", MenuWork.ch);
  } else {
    s.flags &= (u8)~ITEM_FIRST_FRAME;
  }
  if (s.countdown) --s.countdown;
  const bool first = s.flags & ITEM_FIRST_FRAME;
  s32 result = 0;
  switch (MenuWork.ch) {
    case ITEM_STEP_LIST: list_step(first); break;
    case ITEM_STEP_USE: use_step(); break;
    case ITEM_STEP_SEGMENT: segment_step(first); break;
    // Nothing here requests another step, so the item number is returned on each call until the
    // caller acts on it.
    case ITEM_STEP_LEAVE_FOR: result = s.item; break;
    case ITEM_STEP_SORT: sort_step(first); break;
    case ITEM_STEP_LEAVE:
      if (first)
        s.countdown = 16;
      else if (!s.countdown)
        request(ITEM_STEP_SWITCH);
      break;
    // Returns before the windows are drawn, since the top level has just been changed.
    case ITEM_STEP_SWITCH: ChangeTopLevel(MENU_TOP); return 0;
    default: break;
  }
  pas_main();
  info_main();
  status_main();
  vave_main();
  list_main();
  icon_main();
  sort_main();
  hint_main();
  line_main();
  MenuItemSegmentMain();
  zglFontDebugPrintf(0, 64, "\vitem");
  zglFontDebugPrintf(0, 80, "\vlst%2d", s.cursor);
  return result;
}

}  // extern "C"

sItemWork &item_work(void) { return w(); }
u8 item_row_mark(s32 row) { return row >= 0 && row < (s32)MENU_LIST_ROWS ? ip.marks[row] : 0; }
// Points into ip.help, which is rewritten on each drawn frame; a caller that needs the text longer
// has to copy it.
const char *item_help_text(void) { return ip.help; }
