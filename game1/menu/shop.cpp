// The shop screen's data, work and trading rules: shopdata.bin's record,
// the category mask, the buy and sell lists, quantities, the trade itself
// and V.A.V.E. tuning, one state a frame; the screen's frame loop.
#include "game1/menu/shop.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "common/engine/task.h"
#include "game1/engine/thread.h"
#include "game1/field/game_state.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/field/snapshot.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/file.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/menu/vave_page.h"
#include "game1/menu/window.h"
#include "game1/stage/resource.h"
#include "game1/world/battle_data.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

extern "C" {
// Runs one shop visit as a state machine over MenuShopWork, with ShopData holding the ids the shop
// offers. MenuShopMain sets up memory, loads the data and calls MenuShopCore before the window
// tasks each frame, so the windows draw what was decided in that frame. A state handler asks for
// the next state through request, and MenuShopCore makes the change on the following call and
// passes entered = true once. Money, held items and unit parts change on just three paths: trade,
// state_restored and state_fitted. Sort slot 0 holds the visible list, while slot 1 is used for
// counting what a category contains.
ShopDataRecord ShopData;
sMenuShopWork MenuShopWork;
}

namespace {

constexpr s32 SOUND_ACCEPT = 1, SOUND_BACK = 2, SOUND_CURSOR = 3, SOUND_REFUSED = 5;
constexpr u16 CONFIRM = ZGL_PAD_CIRCLE, CANCEL = ZGL_PAD_CROSS;
// The model work is split in two: the first 0x170000 bytes hold model memory and the last 0x10000
// its tasks.
constexpr u32 MODEL_WORK_BYTES = 0x180000, MODEL_TASK_BYTES = 0x10000;
constexpr s32 BG_CAMERA = 1;
constexpr s32 KEEP_FRAMES = 18, KEEP_ENGINES = 19;
constexpr u16 NO_SALE = 0x1000;

s32 last_sound;
// The kept list cursors: trade mode x 9 + category, 18 frames, 19 engines.
sWindowSPKeep keep[20];

sMenuShopWork &w() { return MenuShopWork; }
// Buying and selling read confirm and cancel from word1, the tuning states from word2. Handlers
// compare the whole word with one button, so a frame in which two buttons go down together matches
// neither.
u16 raw_press() { return PadData[0].word1.pressed; }
u16 mapped_press() { return PadData[0].word2.pressed; }
u16 pad_repeat() { return PadData[0].word2.repeat; }

// Only records the wish: the running handler finishes in the old state, and the new one starts on
// the next MenuShopCore call.
void go(u8 state) { w().request = state; }
bool buying() { return w().trade == SHOP_BUY; }
s32 kind_of(u32 key) { return (s32)(key >> 16); }
s32 id_of(u32 key) { return (s32)(key & 0xFFFF); }
u32 money() { return (u32)dataMoneyBoxChk(); }

// Gives the id array for a category and its fixed length: 4 for units, 20 for the others. A
// category without an array, such as SHOP_CARDS, gives null and a count of 0, and the caller tests
// for that.
const u16 *category_list(s32 category, s32 *count) {
  ShopDataRecord &d = ShopData;
  static u16 *const kLists[9] = {d.items,          d.cha_weapons,      d.cha_accessories,
                                 d.cha_ammo,       d.vave_weapons,     d.vave_accessories,
                                 d.vave_ammo,      d.frames,           d.engines};
  if (category == SHOP_UNITS) return *count = SHOP_UNIT_IDS, d.units;
  if (category == SHOP_FRAMES) return *count = SHOP_LIST_IDS, d.frames;
  if (category == SHOP_ENGINES) return *count = SHOP_LIST_IDS, d.engines;
  if (category < 0 || category > 6) return *count = 0, nullptr;
  *count = SHOP_LIST_IDS;
  return kLists[category];
}
s32 category_kind(s32 category) {
  // Character and V.A.V.E. categories share kinds: 1 and 4 are both weapons, 2 and 5 accessories,
  // 3 and 6 ammo. They differ only in the list they read.
  static const s8 kKinds[7] = {MENU_KIND_ITEM,   MENU_KIND_WEAPON,    MENU_KIND_ACCESSORY, MENU_KIND_BULLET,
                               MENU_KIND_WEAPON, MENU_KIND_ACCESSORY, MENU_KIND_BULLET};
  if (category == SHOP_UNITS) return MENU_KIND_VAVE;
  if (category == SHOP_FRAMES) return MENU_KIND_FRAME;
  if (category == SHOP_ENGINES) return MENU_KIND_ENGINE;
  return category >= 0 && category < 7 ? kKinds[category] : 0;
}

// Ids of the file are outside data: only those the game data know trade.
bool known(s32 kind, s32 id) {
  // The upper bounds are tested before the table lookups, so an id past the end never reaches
  // dataItmGet and its neighbours. Units have no lookup here and are accepted by the range 17 to
  // 32 alone.
  if (id <= 0) return false;
  switch (kind) {
    case MENU_KIND_ITEM: return id <= 72 && dataItmGet(id);
    case MENU_KIND_WEAPON: return id <= 114 && dataWpnGet(id);
    case MENU_KIND_BULLET: return id <= 178 && dataAttGet(id);
    case MENU_KIND_ACCESSORY: return id <= 180 && dataAccGet(id);
    case MENU_KIND_VAVE: return id >= 17 && id <= 32;
    case MENU_KIND_FRAME: return dataFrmGet(id) != nullptr;
    case MENU_KIND_ENGINE: return dataEngGet(id) != nullptr;
  }
  return false;
}

// The sell lists' MenuSortSet kind flags and owner filters by category.
struct SellSort {
  // Filter -1 goes with the character categories 1 to 3 and -2 with the V.A.V.E. categories 4 to
  // 6, since both groups ask for the same kind flags.
  s32 flags, filter;
};
const SellSort kSell[9] = {{MENU_SORT_ITEMS, 0},         {MENU_SORT_WEAPONS, -1}, {MENU_SORT_ACCESSORIES, -1},
                           {MENU_SORT_BULLETS, -1},      {MENU_SORT_WEAPONS, -2}, {MENU_SORT_ACCESSORIES, -2},
                           {MENU_SORT_BULLETS, -2},      {MENU_SORT_EVENTS, -1},  {MENU_SORT_EVENTS, -1}};

void keep_clear(s32 n) {
  // A kept cursor is wiped only while MenuCursorKeepCheck answers 0; otherwise the list reopens on
  // the row last chosen.
  if (!MenuCursorKeepCheck() && n >= 0 && n < 20) memset(&keep[n], 0, sizeof keep[n]);
}

// Picks the first category with something in it: mask 0x24 gives 2. An empty mask gives -1, on
// which state_top refuses to open the list.
s32 lowest_bit(u16 mask) {
  for (s32 c = 0; c < SHOP_CATEGORIES; ++c)
    if (mask & (1u << c)) return c;
  return -1;
}

s32 category_step(s32 from, s32 direction, u16 mask) {
  for (s32 i = 1; i <= SHOP_CATEGORIES; ++i) {
    // The remainder of a negative number is negative in C++, so 9 is added before the second
    // remainder: from 0 to the left is -1, then 8. The last round of the loop comes back to the
    // start, so a lone category returns itself.
    const s32 c = ((from + direction * i) % SHOP_CATEGORIES + SHOP_CATEGORIES) % SHOP_CATEGORIES;
    if (mask & (1u << c)) return c;
  }
  return from;
}

// Refills the unit and member lists from the party. Ids 17 to 32 count as units and 1 to 16 as
// members, at most eight of each, which is the size of the arrays in the work. It has to run again
// after a unit is bought.
void read_party() {
  sMenuShopWork &s = w();
  s32 ids[32] = {};
  s32 n = PartyVaveGet(ids);
  s.vave_count = 0;
  for (s32 i = 0; i < n && s.vave_count < 8; ++i)
    if (ids[i] >= 17 && ids[i] <= 32) s.vaves[s.vave_count++] = (s16)ids[i];
  memset(ids, 0, sizeof ids);
  n = PartyAllPartyGet(ids, 0);
  s.member_count = 0;
  for (s32 i = 0; i < n && s.member_count < 8; ++i)
    if (ids[i] >= 1 && ids[i] <= 16) s.members[s.member_count++] = (s16)ids[i];
}

// Where the quantity, yes/no and done states return to.
u8 list_of_mode() { return buying() ? SHOP_BUY_LIST : SHOP_SELL_LIST; }

s32 list_count() { return MenuSortCheck(0); }
u32 list_key(s32 row) { return MenuSortGet(0, row); }


// The chosen key and its counts follow the list row.
void follow_selection() {
  // Must run after each change of select or of the list, because trading, prices and windows go by
  // key and not by row. Without a row the key is 0, and then the equipped count is 0 too.
  sMenuShopWork &s = w();
  s.key = s.select >= 0 ? (s32)list_key(s.select) : 0;
  s.equipped = (u8)subMenuShopEquipCheck((u32)s.key, 0);
}

s32 list_select(s32 keep_no) {
  WindowSP *l = list_window();
  // Before the list window exists, or while it is empty, there is no row to move and -1 is
  // returned.
  if (!l || !l->items || l->count <= 0 || list_count() == 0) return -1;
  WindowSPSelect(l, pad_repeat());
  // Stores the cursor every frame, so that the list can be rebuilt at any time and come back to
  // the same row.
  if (keep_no >= 0 && keep_no < 20) WindowSPKeepSelect(l, &keep[keep_no]);
  return l->select;
}

// Mode 0 is the price paid when buying, mode 1 the price received when selling.
s32 price_of(u32 key, s32 mode) { return MenuBoxMoneyGet(key, mode); }

s32 held_of(u32 key) {
  // Units are not counted in the item box: having one in the party counts as 1. A negative answer
  // from the box is taken as none held.
  if (kind_of(key) == MENU_KIND_VAVE) return PartyTakeVaveCheck(id_of(key)) ? 1 : 0;
  const s32 n = MenuBoxChk(key);
  return n < 0 ? 0 : n;
}

sShopNumberRule number_rule() {
  const sMenuShopWork &s = w();
  // The fields are limit, price, sound and minimum. With 95 held the limit for buying is 4, so the
  // total stays at 99. When selling, the limit is what is held, and price 0 switches off the money
  // test in subMenuShopNumerInc. The rule is rebuilt every frame, so the sound flag starts at 0
  // each time.
  if (buying()) return {99 - s.held, price_of((u32)s.key, 0), 0, 1};
  return {s.held, 0, 0, 1};
}

void state_top(bool entered) {
  sMenuShopWork &s = w();
  if (entered) s.flags |= 0x10, s.delay = 8;
  // Input waits for the delay, and the frame of entry never moves the cursor.
  if (entered || s.delay) return;
  s.trade = (u8)MenuSelectMove(s.trade, 4, 0);
  if (raw_press() == CONFIRM) {
    if (s.trade == SHOP_BUY || s.trade == SHOP_SELL) {
      // The mask depends on the trade mode just chosen, so it is built here, after the cursor has
      // settled on buy or sell, and before a category is picked from it.
      MenuShopInfoSet();
      const s32 c = lowest_bit(s.mask);
      if (c < 0) {
        shop_sound(SOUND_REFUSED);
        return;
      }
      s.category = (u8)c;
      go(s.trade == SHOP_BUY ? SHOP_BUY_LIST : SHOP_SELL_LIST);
      s.flags |= 0x0C;
      shop_sound(SOUND_ACCEPT);
      // state_list sets no delay of its own on entry, so the 12 frames set here carry over into
      // it.
      s.delay = 12;
    } else if (s.trade == SHOP_TUNE) {
      if (s.tuning)
        go(SHOP_TUNING), shop_sound(SOUND_ACCEPT);
      else
        shop_sound(SOUND_REFUSED);
    } else {
      go(SHOP_LEAVING), shop_sound(SOUND_BACK);
    }
  } else if (raw_press() == CANCEL) {
    go(SHOP_LEAVING), shop_sound(SOUND_BACK);
  }
}

void state_list(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    // Builds the rows for the current trade and category and returns the selected row, or -1 if
    // there are none. The key is then derived from that row.
    s.select = MenuShopListChange00(0);
    s.key = 0;
    s.money = money();
    follow_selection();
    return;
  }
  if (s.delay) return;
  // Buy lists use the cursors 0 to 8 and sell lists 9 to 17: selling accessories of category 2
  // gives 1 x 9 + 2 = 11.
  const s32 keep_no = s.trade * 9 + s.category;
  s.select = list_select(keep_no);
  follow_selection();
  const u16 r = pad_repeat();
  if (r == ZGL_PAD_LEFT || r == ZGL_PAD_RIGHT) {
    const s32 next = category_step(s.category, r == ZGL_PAD_LEFT ? -1 : 1, s.mask);
    if (next != s.category) {
      // Clears the cursor of the category being left, so category must not change before this. The
      // list is rebuilt after the change, because MenuShopListChange00 reads category.
      keep_clear(keep_no);
      s.category = (u8)next;
      shop_sound(SOUND_ACCEPT);
      s.select = MenuShopListChange00(0);
      follow_selection();
      s.delay = 8;
    }
    // A left or right press ends the frame even if no other category is open, so a confirm pressed
    // together with it is not taken.
    return;
  }
  if (raw_press() == CONFIRM && list_count() > 0 && s.select >= 0) {
    const u32 key = (u32)s.key;
    const s32 held = held_of(key);
    if (!buying() && MenuShopNoSaleCheck(key)) return shop_sound(SOUND_REFUSED);
    // Buying is refused if not even one can be paid for or if 99 are already held. This guarantees
    // that the quantity state starts with a limit of at least 1.
    if (buying() && ((s64)price_of(key, 0) > (s64)money() || held > 98)) return shop_sound(SOUND_REFUSED);
    s.quantity = 1;
    // The count is frozen here: the quantity limit and the sums window both work from it until the
    // trade is over.
    s.held = (u8)held;
    go(SHOP_QUANTITY);
    shop_sound(SOUND_ACCEPT);
  } else if (raw_press() == CANCEL) {
    // If cursors are not kept, the top menu starts again on its first row.
    if (!MenuCursorKeepCheck()) s.trade = 0;
    go(SHOP_TOP);
    shop_sound(SOUND_BACK);
  }
}

bool unit_trade() { return kind_of((u32)w().key) == MENU_KIND_VAVE; }

void state_quantity(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    // A unit is sold one at a time, so its quantity step only waits a frame and passes on to
    // yes/no with the quantity left at 1.
    s.delay = unit_trade() ? 1 : 8;
    return;
  }
  if (unit_trade()) {
    if (!s.delay) go(SHOP_YES_NO);
    return;
  }
  if (s.delay) return;
  sShopNumberRule rule = number_rule();
  const u16 r = pad_repeat();
  // Up and down change by 1, right and left by 10. Both helpers stop at the limits of the rule, so
  // a step of 10 can end as a smaller one.
  if (r == ZGL_PAD_UP) subMenuShopNumerInc(&rule, 1);
  else if (r == ZGL_PAD_RIGHT) subMenuShopNumerInc(&rule, 10);
  else if (r == ZGL_PAD_DOWN) subMenuShopNumerDec(&rule, 1);
  else if (r == ZGL_PAD_LEFT) subMenuShopNumerDec(&rule, 10);
  if (raw_press() == CONFIRM) go(SHOP_YES_NO), shop_sound(SOUND_ACCEPT);
  else if (raw_press() == CANCEL) go(list_of_mode()), shop_sound(SOUND_BACK);
}

void trade() {
  sMenuShopWork &s = w();
  const u32 key = (u32)s.key;
  if (buying()) {
    // The sum is formed in 64 bits and checked again before anything is handed over: 3 pieces at
    // 250 cost 750. Goods and money then change together or not at all.
    const s64 cost = (s64)price_of(key, 0) * s.quantity;
    if (cost > (s64)money()) return;
    for (s32 i = 0; i < s.quantity; ++i) MenuBoxInc(key);
    dataMoneyBoxDec((s32)cost);
  } else {
    // Payment goes by how far the held count really fell, not by the quantity asked for: a count
    // going from 5 to 2 pays for 3.
    const s32 before = held_of(key);
    for (s32 i = 0; i < s.quantity; ++i) MenuBoxDec(key);
    const s32 sold = before - held_of(key);
    dataMoneyBoxInc(price_of(key, 1) * sold);
    s.flags |= 0x10;
  }
  s.money = money();
}

void state_yes_no(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    // Row 0 is yes, and each entry starts on it.
    s.delay = 8, s.yes_no = 0;
    return;
  }
  if (s.delay) return;
  s.yes_no = (u8)MenuSelectMove(s.yes_no, 2, 0);
  if (raw_press() == CONFIRM && s.yes_no == 0) {
    trade();
    go(SHOP_DONE);
    shop_sound(SOUND_ACCEPT);
  } else if (raw_press() == CONFIRM || raw_press() == CANCEL) {
    // A unit goes straight back to the list. Its quantity state takes no input and would lead to
    // this question again.
    go(unit_trade() ? list_of_mode() : (u8)SHOP_QUANTITY);
    shop_sound(SOUND_BACK);
  }
}

void state_done(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    if (buying() && unit_trade()) {
      // After a unit is bought the party is read first, then the unit is dropped from the shop's
      // ids, and model_refresh makes model_main rebuild its display. The list below is made from
      // those ids, so it comes last.
      read_party();
      MenuShopVaveListChange();
      s.model_refresh = 1;
    }
    // Rebuilt even when nothing was dropped, because the money has changed and with it the rows
    // shown dim.
    MenuShopListChange00(0);
    s.delay = 8;
    return;
  }
  if (s.delay) return;
  if (raw_press() == CONFIRM) {
    go(list_of_mode());
    shop_sound(SOUND_ACCEPT);
  }
}

void state_tuning(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    s.delay = 8;
    return;
  }
  if (s.delay) return;
  s.tune_row = (u8)MenuSelectMove(s.tune_row, 4, 0);
  if (mapped_press() == CONFIRM) {
    switch (s.tune_row) {
      case 2:
        // Restoring costs a flat 100, so the unit list does not open with less.
        if (money() < 100) return shop_sound(SOUND_REFUSED);
        go(SHOP_RESTORE_UNIT), shop_sound(SOUND_ACCEPT);
        s.delay = 12;
        break;
      case 0:
      case 1:
        // Row 0 asks for frames, row 1 for generators. The flag selects both the kept cursor and
        // the list that MenuShopListChange01 builds, so it is set before either is used.
        s.frame_flag = s.tune_row == 0 ? 1 : 0;
        keep_clear(s.frame_flag ? KEEP_FRAMES : KEEP_ENGINES);
        s.select = MenuShopListChange01(0);
        // state_part does nothing special on entry, so its waiting time is set by this side.
        go(SHOP_PART), s.delay = 12, shop_sound(SOUND_ACCEPT);
        break;
      default: go(SHOP_TOP), shop_sound(SOUND_BACK); break;
    }
  } else if (mapped_press() == CANCEL) {
    if (!MenuCursorKeepCheck()) s.tune_row = 0;
    go(SHOP_TOP), shop_sound(SOUND_BACK);
  }
}

s32 cursor_unit() {
  const sMenuShopWork &s = w();
  // Gives 0 when the cursor is beyond the units held, and the callers treat 0 as no unit.
  return s.vave_cursor < s.vave_count ? s.vaves[s.vave_cursor] : 0;
}

void state_restore_unit(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    s.delay = 12;
    s.unit = (s16)cursor_unit();
    return;
  }
  if (s.delay) return;
  s.vave_cursor = (u8)MenuSelectMove2(s.vave_cursor, s.vave_count, 0);
  s.unit = (s16)cursor_unit();
  if (mapped_press() == CONFIRM) {
    // A unit for which MenuCharHpCheck answers nonzero is refused; ex02 draws the same units dim.
    if (money() < 100 || !s.unit || MenuCharHpCheck(s.unit)) return shop_sound(SOUND_REFUSED);
    go(SHOP_RESTORE_YES_NO), shop_sound(SOUND_ACCEPT);
  } else if (mapped_press() == CANCEL) {
    go(SHOP_TUNING), shop_sound(SOUND_BACK);
  }
}

// The yes/no question shared by restoring and fitting. It only chooses the next state: the payment
// is made by the state behind yes, in its entry frame.
void state_two_way(bool entered, u8 yes, u8 no) {
  sMenuShopWork &s = w();
  if (entered) {
    s.delay = 8, s.yes_no = 0;
    return;
  }
  if (s.delay) return;
  s.yes_no = (u8)MenuSelectMove(s.yes_no, 2, 0);
  if (mapped_press() == CONFIRM && s.yes_no == 0)
    go(yes), shop_sound(SOUND_ACCEPT);
  else if (mapped_press() == CONFIRM || mapped_press() == CANCEL)
    go(no), shop_sound(SOUND_BACK);
}

void state_restored(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    // The work is done in the entry frame, so it happens once however long the message stays up.
    UnitPara *u = dataUnitOrgGet(s.unit);
    const UnitPara *t = menu_total_para(s.unit, nullptr, nullptr);
    // The payment stands last in the condition: with a missing record nothing is paid, and HP is
    // raised only if the payment went through.
    if (u && t && dataMoneyBoxDec(100)) u->HP = t->HPMAX;
    s.money = money();
    s.delay = 2;
    return;
  }
  if (s.delay) return;
  if (mapped_press() == CONFIRM) {
    // With enough left for another restoration the unit list opens again, otherwise the tuning
    // menu.
    go(money() < 100 ? SHOP_TUNING : SHOP_RESTORE_UNIT);
    shop_sound(SOUND_ACCEPT);
  }
}

bool unit_takes(s32 unit, u32 key) {
  if (!unit) return false;
  // A key of any kind other than a frame is checked as a generator.
  return kind_of(key) == MENU_KIND_FRAME ? MenuFrameEquipCheck(unit, id_of(key)) != 0
                                         : MenuEngineEquipCheck(unit, id_of(key)) != 0;
}

void state_part(bool entered) {
  sMenuShopWork &s = w();
  (void)entered;
  if (s.delay) return;
  s.select = list_select(s.frame_flag ? KEEP_FRAMES : KEEP_ENGINES);
  s.key = s.select >= 0 ? (s32)list_key(s.select) : 0;
  s.part = (s16)id_of((u32)s.key);
  s.unit = 0;
  // Sets unit to the first id from 17 to 32 that takes the part, whether or not it is in the
  // party. The parameter preview uses it until the player picks a unit in the next state.
  for (s32 id = 17; id <= 32 && s.key; ++id)
    if (unit_takes(id, (u32)s.key)) {
      s.unit = (s16)id;
      break;
    }
  if (mapped_press() == CONFIRM && s.key) {
    if ((s64)price_of((u32)s.key, 0) > (s64)money()) return shop_sound(SOUND_REFUSED);
    if (!MenuCursorKeepCheck()) s.vave_cursor = 0;
    go(SHOP_FIT_UNIT), shop_sound(SOUND_ACCEPT);
  } else if (mapped_press() == CANCEL) {
    go(SHOP_TUNING), shop_sound(SOUND_BACK);
  }
}

void state_fit_unit(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    // This state sets no delay: input is taken from the frame after entry.
    s.unit = (s16)cursor_unit();
    return;
  }
  s.vave_cursor = (u8)MenuSelectMove2(s.vave_cursor, s.vave_count, 0);
  s.unit = (s16)cursor_unit();
  if (mapped_press() == CONFIRM) {
    // The part chosen before may not suit this unit, so it is tested for the unit under the
    // cursor.
    if (unit_takes(s.unit, (u32)s.key))
      go(SHOP_FIT_YES_NO), shop_sound(SOUND_ACCEPT);
    else
      shop_sound(SOUND_REFUSED);
  } else if (mapped_press() == CANCEL) {
    go(SHOP_PART), shop_sound(SOUND_BACK);
  }
}

void state_fitted(bool entered) {
  sMenuShopWork &s = w();
  if (entered) {
    UnitPara *u = dataUnitOrgGet(s.unit);
    const s32 price = price_of((u32)s.key, 0);
    // Fit and price are tested again before the change. The new id overwrites the one in the
    // unit's slot, and the old part is not added to the box here.
    if (u && unit_takes(s.unit, (u32)s.key) && (u32)price <= money()) {
      (kind_of((u32)s.key) == MENU_KIND_FRAME ? u->frame : u->engine) = (s16)s.part;
      // Recalculates the unit after its slot has changed; done before the write it would still use
      // the old part.
      MenuVaveParaSet(s.unit, 0);
      dataMoneyBoxDec(price);
    }
    s.money = money();
    // The money has gone down, so the parts that can no longer be paid for turn dim. Mode 2
    // compares prices although the trade mode is not buying.
    MenuShopListColorChange(0, 2);
    s.delay = 8;
    return;
  }
  if (s.delay) return;
  if (mapped_press() == CONFIRM) go(SHOP_PART), shop_sound(SOUND_ACCEPT);
}

}  // namespace

s32 shop_last_sound(void) { return last_sound; }
sWindowSPKeep *shop_keep(s32 n) { return n >= 0 && n < 20 ? &keep[n] : nullptr; }
void shop_sound(s32 n) {
  last_sound = n;
  zglSoundEffectNormalID(n, 0);
}

// Starts from a cleared work, record and set of cursors, then copies the record of a shop numbered
// from 1. On failure both state and request are SHOP_CLOSED, so the frame loop never starts.
bool shop_open(s32 shop, const u8 *file, s32 bytes) {
  sMenuShopWork &s = w();
  memset(&s, 0, sizeof s);
  memset(&ShopData, 0, sizeof ShopData);
  memset(keep, 0, sizeof keep);
  s.select = -1;
  if (!file || bytes < 0) {
    pc_log("shop: data\\velkard\\shop\\shopdata.bin cannot be read: the shop closes");
    s.state = s.request = SHOP_CLOSED;
    return false;
  }
  // The whole record must lie inside the bytes read: shop 3 needs 3 x 368 = 1104. The product is
  // formed in 64 bits so that a large shop number cannot wrap.
  if (shop < 1 || (s64)shop * SHOP_RECORD_BYTES > bytes) {
    pc_log("shop: shop %d is not in shopdata.bin (%d bytes): the shop closes", shop, bytes);
    s.state = s.request = SHOP_CLOSED;
    return false;
  }
  const u8 *r = file + SHOP_RECORD_BYTES * (u32)(shop - 1);
  u16 *out = (u16 *)&ShopData;
  // Each id is stored low byte first: the bytes 0x2C 0x01 become 0x012C, or 300. The record can be
  // filled as one array because it consists of u16 fields alone.
  for (u32 i = 0; i < SHOP_RECORD_BYTES / 2; ++i) out[i] = (u16)(r[2 * i] | r[2 * i + 1] << 8);
  // Shop 20 never sells to the player, and shop 6 does not while MenuEquipStealMaskCheck answers
  // 1.
  s.buy_disabled = shop == 20 || (shop == 6 && MenuEquipStealMaskCheck() == 1) ? 1 : 0;
  // Removes units already in the party before units[0] is looked at below. The ids left are moved
  // to the front, so a 0 there means no unit is on sale.
  MenuShopVaveListChange();
  s.state = 0;
  // State 0 differs from the request, so the first MenuShopCore call enters the top menu like any
  // other state.
  s.request = SHOP_TOP;
  read_party();
  // Tuning needs a unit in the party, so this stands after read_party, and it needs at least one
  // frame in the record.
  s.tuning = s.vave_count > 0 && ShopData.frames[0] ? 1 : 0;
  s.model_on = ShopData.units[0] ? 1 : 0;
  s.money = money();
  return true;
}

extern "C" {

void MenuShopCore(s32) {
  sMenuShopWork &s = w();
  bool entered = false;
  // The change of state happens at the start of the frame. Bit 0 of flags is set for that one call
  // and cleared by the next.
  if (s.request != s.state) {
    s.state = s.request;
    s.flags |= 1;
    entered = true;
    if (field_log_on()) pc_log("shop: state %d", s.state);
  } else {
    s.flags &= (u8)~1;
  }
  // The entry frame does not count down. A delay of 8 set on entry is down to 0 on the eighth call
  // after it, and since the countdown stands before the switch, that same call already takes
  // input.
  if (s.delay && !entered && --s.delay == 0 && field_log_on()) pc_log("shop: state %d takes input", s.state);
  switch (s.state) {
    case SHOP_TOP: state_top(entered); break;
    case SHOP_BUY_LIST:
    case SHOP_SELL_LIST: state_list(entered); break;
    case SHOP_QUANTITY: state_quantity(entered); break;
    case SHOP_YES_NO: state_yes_no(entered); break;
    case SHOP_DONE: state_done(entered); break;
    case SHOP_TUNING: state_tuning(entered); break;
    case SHOP_RESTORE_UNIT: state_restore_unit(entered); break;
    case SHOP_RESTORE_YES_NO: state_two_way(entered, SHOP_RESTORED, SHOP_RESTORE_UNIT); break;
    case SHOP_RESTORED: state_restored(entered); break;
    case SHOP_PART: state_part(entered); break;
    case SHOP_FIT_UNIT: state_fit_unit(entered); break;
    case SHOP_FIT_YES_NO: state_two_way(entered, SHOP_FITTED, SHOP_PART); break;
    case SHOP_FITTED: state_fitted(entered); break;
    case SHOP_LEAVING:
      // Waits 16 frames while the windows slide away, then asks for SHOP_CLOSED, which ends the
      // loop in MenuShopMain.
      if (entered) s.delay = 16;
      else if (!s.delay) s.request = SHOP_CLOSED;
      break;
    default: break;
  }
  zglFontDebugPrintf(0, 64, "\v%02x %02x", s.state, s.request);
  zglFontDebugPrintf(0, 72, "\vtra  %3d", s.trade);
  zglFontDebugPrintf(0, 80, "\vcate %3d", s.category);
  zglFontDebugPrintf(0, 88, "\vlist %3d", s.select);
  zglFontDebugPrintf(0, 96, "\vag_sl %3d", s.vave_cursor);
}

// Builds the bits of the categories that have something to trade. It counts in sort slot 1, so the
// list on the screen in slot 0 is left alone.
void MenuShopInfoSet(void) {
  sMenuShopWork &s = w();
  u16 mask = 0;
  if (buying()) {
    if (!s.buy_disabled) {
      for (s32 c = 0; c <= SHOP_UNITS; ++c) {
        MenuShopSortSet(1, c);
        if (MenuSortCheck(1) > 0) mask |= (u16)(1u << c);
      }
      // Cards come with scenario 115, the same limit MenuShopSortSet uses for the list.
      if (MenuScenarioNoGet() > 114) mask |= 1u << SHOP_CARDS;
    }
  } else {
    // Only categories 0 to 6 and the cards can be sold. The card bit needs at least one of the
    // event items 53 to 55 in the box.
    for (s32 c = 0; c <= 6; ++c)
      if (MenuSortSet(1, kSell[c].flags, kSell[c].filter) > 0) mask |= (u16)(1u << c);
    if (dataBoxChk(ITEM_KIND_EVENT, 53) || dataBoxChk(ITEM_KIND_EVENT, 54) || dataBoxChk(ITEM_KIND_EVENT, 55))
      mask |= 1u << SHOP_CARDS;
  }
  s.mask = mask;
}

// Writes the keys of a category, kind << 16 | id, into a sort slot and ends them with 0. For cards
// the scenario decides: 115 to 300 gives two keys, above 300 a third.
void MenuShopSortSet(s32 slot, s32 category) {
  u32 *ids = MenuSortAddrGet(slot);
  if (!ids) return;
  s32 n = 0;
  if (category == SHOP_CARDS) {
    const s32 scenario = MenuScenarioNoGet();
    if (scenario >= 115) {
      ids[n++] = menu_item_id(MENU_KIND_EVENT, 53);
      ids[n++] = menu_item_id(MENU_KIND_EVENT, 54);
    }
    if (scenario > 300) ids[n++] = menu_item_id(MENU_KIND_EVENT, 55);
  } else {
    s32 count = 0;
    const u16 *list = category_list(category, &count);
    const s32 kind = category_kind(category);
    // The first 0 ends the list; unknown ids are left out.
    for (s32 i = 0; list && i < count && list[i]; ++i)
      if (known(kind, list[i])) ids[n++] = menu_item_id(kind, list[i]);
  }
  ids[n] = 0;
}

void MenuShopListColorChange(s32 slot, s32 mode) {
  sMenuListRow *rows = MenuListGet(slot);
  const s32 n = MenuSortCheck(slot);
  for (s32 i = 0; rows && i < n; ++i) {
    const u32 key = MenuSortGet(slot, i);
    // Dim means too expensive when buying or in mode 2, and not for sale when selling. It is only
    // a colour: the list states make their own tests on confirm.
    if (buying() || mode == 2)
      rows[i].dim = (s64)price_of(key, 0) > (s64)money() ? 1 : 0;
    else
      rows[i].dim = MenuShopNoSaleCheck(key) ? 1 : 0;
  }
}

s32 MenuShopNoSaleCheck(u32 key) {
  const s32 id = id_of(key);
  const u8 *r = nullptr;
  u32 at = 0;
  // The flag word lies at a different offset in each kind of record: 4 for items and accessories,
  // 6 for weapons, 10 for ammo. Other kinds have no such flag here and can be sold.
  switch (kind_of(key)) {
    case MENU_KIND_ITEM: r = id > 0 ? dataItmGet(id) : nullptr, at = 4; break;
    case MENU_KIND_WEAPON: r = id > 0 ? dataWpnGet(id) : nullptr, at = 6; break;
    case MENU_KIND_BULLET: r = id > 0 ? dataAttGet(id) : nullptr, at = 10; break;
    case MENU_KIND_ACCESSORY: r = id > 0 ? dataAccGet(id) : nullptr, at = 4; break;
    default: return 0;
  }
  return r && ((u16)menu_rd16(r, at) & NO_SALE) ? 1 : 0;
}

// Counts the owners that have the id equipped, not the pieces: a unit with it in two slots counts
// once. Categories 1 to 3 look at members and 4 to 6 at units; others give 0.
s32 subMenuShopEquipCheck(u32 key, s32) {
  const sMenuShopWork &s = w();
  const s32 c = s.category, id = id_of(key);
  if (!id || c < 1 || c > 6) return 0;
  s32 n = 0;
  if (c <= 3) {
    for (s32 i = 0; i < s.member_count; ++i) {
      const s32 m = s.members[i];
      const UnitPara *u = dataUnitOrgGet(m);
      if (!u) continue;
      // Members 2 and 5 are looked up in the second weapon and attachment slot, the others in the
      // first.
      const s32 second = m == 2 || m == 5 ? 1 : 0;
      if (c == 1 && u->weapon[second] == id) ++n;
      if (c == 2 && (u->accessory[0] == id || u->accessory[1] == id || u->accessory[2] == id)) ++n;
      if (c == 3 && u->attachment[second] == id) ++n;
    }
    return n;
  }
  for (s32 i = 0; i < s.vave_count; ++i) {
    const UnitPara *u = dataUnitOrgGet(s.vaves[i]);
    if (!u) continue;
    const s16 *slots = c == 4 ? u->weapon : c == 5 ? u->accessory : u->attachment;
    if (slots[0] == id || slots[1] == id || slots[2] == id) ++n;
  }
  return n;
}

// Drops the units already in the party and closes the gaps, since the first 0 ends a list: {17,
// 18, 0, 0} with 17 held becomes {18, 0, 0, 0}.
void MenuShopVaveListChange(void) {
  u16 kept[SHOP_UNIT_IDS] = {};
  s32 n = 0;
  for (s32 i = 0; i < SHOP_UNIT_IDS; ++i) {
    const u16 id = ShopData.units[i];
    if (id && !PartyTakeVaveCheck(id)) kept[n++] = id;
  }
  memcpy(ShopData.units, kept, sizeof kept);
}

void subMenuShopNumerInc(sShopNumberRule *rule, s32 steps) {
  sMenuShopWork &s = w();
  const u8 before = s.quantity;
  for (s32 i = 0; i < steps; ++i) {
    const s32 next = s.quantity + 1;
    // Each single step is tested, so ten steps stop at the last quantity allowed. At a price of
    // 300 with 1000 in hand a step of 10 from 1 ends at 3, as 4 would cost 1200.
    if (next > rule->limit || (rule->price && (s64)rule->price * next > (s64)money())) break;
    s.quantity = (u8)next;
    if (!rule->sound) rule->sound = 1, shop_sound(SOUND_CURSOR);
  }
  if (s.quantity != before && field_log_on()) pc_log("shop: quantity %d", s.quantity);
}

void subMenuShopNumerDec(sShopNumberRule *rule, s32 steps) {
  sMenuShopWork &s = w();
  const u8 before = s.quantity;
  for (s32 i = 0; i < steps; ++i) {
    // Stops at the minimum: ten steps down from 4 end at 1.
    if (s.quantity <= rule->minimum) break;
    --s.quantity;
    if (!rule->sound) rule->sound = 1, shop_sound(SOUND_CURSOR);
  }
  if (s.quantity != before && field_log_on()) pc_log("shop: quantity %d", s.quantity);
}

void MenuShopMain(s32 shop) {
  endPrintDirectFrameCopy(zglPacketGetCurrent(), (u32)sRender.disp_page << 5, (u32)sRender.spare_page << 5);
  // The flag stays set for the whole visit. The pushes that follow are undone by the matching pops
  // at the end, also when the shop could not be opened.
  GameLoopState.flags |= GAME_FLAG_MENU_OPEN;
  zglSleep();
  endPrintInit();
  MenuCfTaikiPush();
  MenuGameDataPush();
  endPrintDirectFrameCopy(zglPacketGetCurrent(), (u32)sRender.spare_page << 5, (u32)sRender.draw_page << 5);
  endBackTexDraw(-1);
  zglSleep();

  // The file, then the task list and the background in the menu scratch
  // area; the model display in the resource work.
  u8 *scratch = (u8 *)MenuWorkEndGet();
  // Adding 127 and clearing the low seven bits rounds up to a multiple of 128. The task list
  // starts at the next multiple of 2048 behind the 8192 bytes kept for the data.
  u8 *file = (u8 *)(((uintptr_t)scratch + 127) & ~(uintptr_t)127);
  sTaskList *tasks = (sTaskList *)(((uintptr_t)file + SHOP_FILE_ROOM + 2047) & ~(uintptr_t)2047);
  u8 *p = (u8 *)zglTaskInitial(tasks, 16, nullptr);
  MenuBgTaskInit(p, BG_CAMERA);
  u8 *model_work = (u8 *)(uintptr_t)GameResourceWorkAlloc((s32)MODEL_WORK_BYTES);
  // Without this memory the shop still runs, only without a model display; each later model call
  // is guarded by the same pointer.
  if (model_work) {
    MenuModelMemoryInit(model_work, MODEL_WORK_BYTES - MODEL_TASK_BYTES);
    MenuModelInit(model_work + MODEL_WORK_BYTES - MODEL_TASK_BYTES);
  }
  shop_windows_reset();
  MenuLoadInit();
  MenuFontLoad(1, 1);
  WindowTexLoad(nullptr, 0x10001);
  WindowTexLoad(nullptr, 0x10002);
  static const char kFile[] = "data\\velkard\\shop\\shopdata.bin";
  char name[sizeof kFile];
  strcpy(name, kFile);
  const s32 size = zglCdGetFileSize(name);
  const bool queued = menu_load_within(kFile, file, SHOP_FILE_ROOM, 1) == 0;
  shop_sound(SOUND_ACCEPT);
  // The background keeps moving while the data is read. A failed load leaves the loop as well and
  // is sorted out below.
  while (MenuLoadSync() && !menu_load_failed()) {
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    MenuBgTaskMain();
    zglSleep();
  }
  const bool read = queued && !menu_load_failed();
  // A null pointer and a size of -1 make shop_open report the failure and close the shop.
  const bool ok = shop_open(shop, read ? file : nullptr, read ? size : -1);
  for (s32 i = 0; ok && i < SHOP_WINDOWS; ++i) shop_window_task_create(tasks, i);
  if (ok && field_log_on()) pc_log("field: shop %d opened", shop);

  while (ok && MenuShopWork.state != SHOP_CLOSED) {
    GameSnapShotCheck();
    // The state machine runs before zglTaskExecute, so the window tasks see this frame's state.
    MenuShopCore(0);
    endPrintExtFunc(0, PRINT_FLUSH, nullptr);
    MenuBgTaskMain();
    if (model_work) MenuModelMain();
    zglTaskExecute(tasks);
    zglSleep();
  }

  MenuLoadCancel();
  MenuBgTaskBreak();
  // The tasks are run once more with the state closed: each window task then removes itself, and
  // the last one gives up its model. This must come before the model system is shut down.
  MenuShopWork.state = MenuShopWork.request = SHOP_CLOSED;
  zglTaskExecute(tasks);
  if (model_work) MenuModelAllBreak(), MenuModelInit(nullptr);
  MenuCfTaikiPop();
  MenuFontLoad(0, 0);
  WindowTexLoad(nullptr, 0);
  // Marks the time in which resources, player and game data are put back; the mark is cleared
  // after the last pop.
  GameLoopState.flags |= GAME_FLAG_RESTORING;
  GameResourceWorkReload();
  GameCfPlayerLoadResource(1);
  MenuGameDataPop();
  GameLoopState.flags &= ~GAME_FLAG_RESTORING;
  GameLoopState.flags &= ~GAME_FLAG_MENU_OPEN;
  if (field_log_on()) pc_log("field: shop closed");
}

}  // extern "C"
