// The item blocks: layouts, easing, the cursor that skips disabled items
// and the move by direction to the nearest item.
#include "game2/menu/menu_block.h"

#include <cstdlib>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"

extern "C" {
// Keeps two cursor-driven blocks of menu items: their places, their brightness, which of them may
// be chosen and where the cursor goes. menuResetItems fills a block as a plain party list or as
// vehicles with their seats, and menuSetMode then gives the items the places of a layout row. Once
// a frame menuDrawObject recomputes brightness and moves every track a step, while menuDrawItems
// only reads the results and hands them to the panel drawing. Cursor moves pass through
// menuSetCursor, which records the old place before disabled items are skipped. Members are looked
// up in ptState at each use, so a change of party shows without a reset.
MenuItemBlock mainMenuBlock, itemMenuBlock;

#define L(x, y) {1, x, y}
#define D(x, y) {0, x, y}
#define C(x, y) {2, x, y}
#define Z D(0, 0)
// Rows are modes and columns are places, normally the item's own number. Modes 5 and 6 share their
// places and differ in the last four, dim in 5 and lit in 6. The final row is dim throughout, and
// clamp_mode falls back to it.
const MenuLayoutSlot menuLayoutSlotTable[MENU_BLOCK_MODES][MENU_BLOCK_ITEMS] = {
    {L(21, 116), L(45, 203), L(69, 290), L(238, 125), L(252, 174), L(266, 223), L(280, 272), Z, Z, Z, Z, Z, Z},
    {L(21, 116), L(45, 203), L(69, 290), L(238, 125), L(252, 182), L(266, 239), L(280, 296), Z, Z, Z, Z, Z, Z},
    {D(27, 105), D(70, 197), D(27, 289), D(-152, 322), D(-327, 289), D(-327, 105), D(-152, 72), Z, Z, Z, Z, Z, Z},
    {C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), Z, Z, Z, Z, Z, Z},
    {L(273, 95), L(273, 137), L(273, 179), L(273, 227), L(273, 267), L(273, 307), L(273, 347), Z, Z, Z, Z, Z, Z},
    {L(21, 116), L(69, 251), L(275, 116), L(10, 212), L(58, 347), L(264, 212), L(112, 212), L(160, 347),
     L(366, 212), D(291, 299), D(393, 299), D(291, 337), D(393, 337)},
    {L(21, 116), L(69, 251), L(275, 116), L(10, 212), L(58, 347), L(264, 212), L(112, 212), L(160, 347),
     L(366, 212), L(291, 299), L(393, 299), L(291, 337), L(393, 337)},
    {C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95), C(17, 95),
     C(17, 95), C(17, 95), C(17, 95), C(17, 95)},
    {L(301, 103), L(301, 195), L(301, 295), D(1024, 448), D(1024, 448), D(1024, 448), D(1024, 448),
     D(1024, 448), D(1024, 448), D(1024, 448), D(1024, 448), D(1024, 448), D(1024, 448)},
    {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
};
#undef L
#undef D
#undef C
#undef Z
}

namespace {

bool copilot(const MenuItemBlock *b) { return (b->flags & MENU_BLOCK_COPILOT) != 0; }
bool disabled(const MenuItemBlock *b, s32 i) { return (b->items[i].flags & MENU_ITEM_DISABLED) != 0; }

void snap(UiEasePair *t) { fontTrackAdvance(t); }

// Null covers two cases: an index outside the list, and a valid entry that holds nobody.
PartyMember *member_of(MenuBlockItem *item) {
  PartyMember **e = menuItemMemberEntry(item);
  return e ? *e : nullptr;
}

// The vehicle of item i's column in the copilot layout (items 3-8).
bool column_vehicle(s32 i) { return ptState.slots[PARTY_FIRST_MECH + i % 3] != nullptr; }

// n must be above zero. The remainder of a negative number is negative or zero in C++, so c is
// lifted first: wrap(-1, 7) gives 6.
s32 wrap(s32 c, s32 n) {
  while (c < 0) c += n;
  return c % n;
}

// The layout slot of item i: its own number, or its place on the ring.
s32 slot_of(const MenuItemBlock *b, s32 i) {
  // With two or more items the one under the cursor lands on place 1 and the others follow round.
  // With count 3 and cursor 2, items 0, 1 and 2 take places 2, 0 and 1.
  if (b->mode == 2 && b->count > 0) return wrap(b->count + i - b->cursor + 1, b->count);
  return i;
}

s32 clamp_mode(s32 m) { return m >= 0 && m < MENU_BLOCK_MODES ? m : MENU_BLOCK_MODES - 1; }

}  // namespace

extern "C" {

void menuResetItem(MenuBlockItem *item) {
  if (!item) return;
  item->member = -1;
  fontTrackSetBoth(&item->position, 0, 0);
  fontTrackSetBoth(&item->highlight, 0, 0);
  item->flags = 0;
}

// The plain layout gives items 0-6 the entries 0-6 of list A and leaves the rest at -1, which
// menuDrawItems passes over. The copilot layout puts vehicles in 0-2 and list B in 3-12. Assigning
// the block's flags here also drops any active, hidden or all-targeted state.
void menuResetItems(MenuItemBlock *b, s32 copilot_layout) {
  if (!b) return;
  for (MenuBlockItem &it : b->items) menuResetItem(&it);
  if (!copilot_layout) {
    for (s32 i = 0; i < 7; ++i) {
      b->items[i].member = i;
      if (i >= 3) b->items[i].flags |= MENU_ITEM_NARROW;
    }
    b->count = ptState.memberCount < MENU_BLOCK_ITEMS ? ptState.memberCount : MENU_BLOCK_ITEMS;
    b->mode = b->previousMode = 0;
    b->flags = 0;
  } else {
    for (s32 i = 0; i < 3; ++i) {
      b->items[i].member = PARTY_FIRST_MECH + i;
      b->items[i].flags |= MENU_ITEM_VEHICLE;
    }
    b->items[2].flags |= MENU_ITEM_NARROW;
    for (s32 i = 3; i < MENU_BLOCK_ITEMS; ++i) {
      MenuBlockItem &it = b->items[i];
      // Item 3 is list B entry 0 and item 12 is entry 9. Items 3-5 and 6-8 are two rows of seats
      // under the three vehicles, so i % 3 gives the column.
      it.member = i - 3;
      // Items from list B start out disabled, and a later menuEnableItems call opens those its
      // mask allows.
      it.flags |= MENU_ITEM_LIST_B | MENU_ITEM_DISABLED;
      if (i <= 5) it.flags |= MENU_ITEM_SEAT;
      if (i >= 9) it.flags |= MENU_ITEM_ALT_EMPTY | MENU_ITEM_NARROW;
      if (i <= 8 && i % 3 == 2) it.flags |= MENU_ITEM_NARROW;
    }
    b->count = MENU_BLOCK_ITEMS;
    b->mode = b->previousMode = 5;
    b->flags = MENU_BLOCK_COPILOT;
  }
  fontTrackSetBoth(&b->block, 0, 0);
  fontTrackSetBoth(&b->cursorTrack, 0, 0);
  fontTrackSetBoth(&b->cursorOpacity, 0, 0);
  b->cursor = b->previousCursor = b->spare = 0;
}

// Only the highlight targets are set here; menuDrawObject eases the visible values towards them.
// Brightness comes from the layout kind first, then list B items may override it.
void menuRefreshItems(MenuItemBlock *b) {
  if (!b) return;
  const s32 mode = clamp_mode(b->mode);
  bool before = false;
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) {
    MenuBlockItem &it = b->items[i];
    const s32 kind = menuLayoutSlotTable[mode][slot_of(b, i)].kind;
    bool lit = kind == 1 || (kind == 2 && i == b->cursor) || (kind >= 3 && before);
    if (it.flags & MENU_ITEM_LIST_B) {
      if (member_of(&it)) {
        if (mode == 7) lit = i == b->cursor;
      } else if ((mode == 5 || mode == 6) && i >= 3 && i <= 8) {
        // An empty seat is still lit when its column has a vehicle, so that its empty frame can be
        // seen.
        lit = column_vehicle(i);
      }
    }
    before = lit;
    s32 bright = lit ? 128 : 0;
    // A disabled item in an active block drops from 128 to 32. That is still above zero, so it
    // stays visible and keeps easing.
    if ((b->flags & MENU_BLOCK_ACTIVE) && (it.flags & MENU_ITEM_DISABLED)) bright /= 4;
    fontTrackSetTarget(&it.highlight, bright, (it.flags & MENU_ITEM_SELECTED) ? 128 : 0);
  }
}

void menuPlaceItemCursor(MenuItemBlock *b, s32 n) {
  if (!b || n < 0 || n >= b->count || n >= MENU_BLOCK_ITEMS) return;
  const MenuBlockItem &it = b->items[n];
  // Targets are used, not the eased values, so the cursor heads for where the item will come to
  // rest.
  const s32 x = it.position.targetX + b->block.targetX, y = it.position.targetY + b->block.targetY;
  // The offsets and sizes match the glow frames that menuDrawPartyPanel places and
  // panelKindSizeTable measures. Change them together, or cursor and glow stop lining up.
  switch (b->mode) {
    case 5:
    case 6:
      if (it.flags & MENU_ITEM_VEHICLE) {
        fontTrackSetTarget(&b->cursorTrack, x - 9, y - 10);
        fontTrackSetTarget(&b->cursorSize, 194, 98);
        fontTrackSetTarget(&b->cursorTabs, 95, 32);
      } else {
        fontTrackSetTarget(&b->cursorTrack, x - 8, y - 18);
        fontTrackSetTarget(&b->cursorSize, 111, 49);
        fontTrackSetTarget(&b->cursorTabs, 43, 18);
      }
      break;
    case 0:
    case 1:
      if (it.flags & MENU_ITEM_NARROW) {
        fontTrackSetTarget(&b->cursorTrack, x - 10, y - 14);
        fontTrackSetTarget(&b->cursorSize, 246, 67);
      } else {
        fontTrackSetTarget(&b->cursorTrack, x - 10, y - 10);
        fontTrackSetTarget(&b->cursorSize, 177, 98);
      }
      fontTrackSetTarget(&b->cursorTabs, 78, 32);
      break;
    case 4: fontTrackSetTarget(&b->cursorTrack, x - 20, y + 9); break;
    case 8: fontTrackSetTarget(&b->cursorTrack, x - 20, y + 30); break;
    // These modes have no cursor frame. menuDrawObject sets the opacity target before it calls
    // here, so setting it to 0 at this point has the last word.
    default:
      fontTrackSetTarget(&b->cursorTrack, x, y);
      fontTrackSetTarget(&b->cursorSize, 18, 10);
      fontTrackSetTarget(&b->cursorTabs, 18, 10);
      fontTrackSetTarget(&b->cursorOpacity, 0, 0);
      snap(&b->cursorOpacity);
      break;
  }
}

void menuSetMode(MenuItemBlock *b, s32 mode) {
  if (!b) return;
  mode = clamp_mode(mode);
  if (copilot(b)) {
    // Plain modes 0, 1, 3 and 4 become 5, 6, 7 and 8. The copilot modes map to themselves, so
    // passing in a mode already translated is harmless.
    static const s32 to_copilot[MENU_BLOCK_MODES] = {5, 6, 2, 7, 8, 5, 6, 7, 8, 9};
    mode = to_copilot[mode];
  }
  b->previousMode = b->mode;
  // The mode must be stored before the loop, because slot_of reads it to decide whether the ring
  // applies.
  b->mode = mode;
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) {
    MenuBlockItem &it = b->items[i];
    const MenuLayoutSlot &s = menuLayoutSlotTable[mode][slot_of(b, i)];
    fontTrackSetTarget(&it.position, s.x, s.y);
    // The highlight target still belongs to the previous layout here. An item that was dark goes
    // straight to its new place instead of sliding in from the old one.
    if (it.highlight.targetX == 0) snap(&it.position);
  }
  menuRefreshItems(b);
  // 1025 is 0x401: the vehicles that exist, and nothing else. 3855 is 0xF0F: every group, less
  // empty entries and seats without a vehicle.
  menuEnableItems(b, copilot(b) && mode != 5 && mode != 6 ? 1025 : 3855);
  // Enabling may have moved the cursor off a disabled item, so it is placed afterwards.
  menuPlaceItemCursor(b, b->cursor);
  snap(&b->cursorTrack);
  snap(&b->cursorSize);
  snap(&b->cursorTabs);
}

// Changes the mode and brings the item and cursor tracks along at once. The hidden flag is left
// alone.
void menuHide(MenuItemBlock *b, s32 mode) {
  if (!b) return;
  menuSetMode(b, mode);
  for (MenuBlockItem &it : b->items) {
    snap(&it.position);
    snap(&it.highlight);
  }
  snap(&b->cursorTrack);
  snap(&b->cursorSize);
  snap(&b->cursorTabs);
  snap(&b->cursorOpacity);
}

// Draws nothing itself: this is the step that moves the block on, and menuDrawItems shows the
// outcome.
void menuDrawObject(MenuItemBlock *b) {
  if (!b) return;
  menuRefreshItems(b);
  for (MenuBlockItem &it : b->items) {
    if (it.highlight.targetX != 0) {
      fontTrackEase(&it.position);
    } else {
      snap(&it.position);
      snap(&it.highlight);
    }
    fontTrackEase(&it.highlight);
  }
  fontTrackSetTarget(&b->cursorOpacity, (b->flags & MENU_BLOCK_ACTIVE) ? 128 : 0, 0);
  fontTrackEase(&b->cursorTrack);
  fontTrackEase(&b->cursorOpacity);
  fontTrackEase(&b->cursorSize);
  fontTrackEase(&b->cursorTabs);
  // The new cursor target is set after the cursor has eased, so it takes effect from the next
  // step.
  menuPlaceItemCursor(b, b->cursor);
  fontTrackEase(&b->block);
}

void menuSkipDisabled(MenuItemBlock *b) {
  if (!b) return;
  if (b->count > MENU_BLOCK_ITEMS) b->count = MENU_BLOCK_ITEMS;
  if (b->count <= 0) {
    b->cursor = b->previousCursor = 0;
    return;
  }
  const s32 n = b->count;
  s32 c = b->cursor;
  // The search keeps c unwrapped, so its direction holds past either end. From item 0 a move to -1
  // tries the last item, then -2, the one before it. Both directions meet each item once in n
  // steps.
  for (s32 step = 0; step < n; ++step) {
    const s32 w = wrap(c, n);
    if (!disabled(b, w)) {
      b->cursor = w;
      return;
    }
    c += c < b->previousCursor ? -1 : 1;
  }
  // Nothing enabled: the cursor stays where it was.
  b->cursor = wrap(b->previousCursor, n);
}

// A return of 1 means the move was accepted, even if the cursor ended where it began; the sound
// tells the two apart.
s32 menuMoveCursor(MenuItemBlock *b, s32 delta) {
  if (!b || (b->flags & MENU_BLOCK_ALL_TARGETED)) return 0;
  menuSetCursor(b, b->cursor + delta);
  if (b->cursor != b->previousCursor) menu_sound(MENU_SOUND_CURSOR);
  return 1;
}

void menuSetCursor(MenuItemBlock *b, s32 n) {
  if (!b) return;
  // menuSkipDisabled compares against this to learn which way the cursor was going, so it must be
  // saved first.
  b->previousCursor = b->cursor;
  b->cursor = n;
  menuSkipDisabled(b);
}

s32 menuNavigate(MenuItemBlock *b, s32 direction) {
  if (!b || (b->flags & MENU_BLOCK_ALL_TARGETED) || b->count <= 0 || direction < 0 || direction > 3) return -1;
  const s32 n = b->count < MENU_BLOCK_ITEMS ? b->count : MENU_BLOCK_ITEMS;
  const s32 cur = b->cursor;
  if (cur < 0 || cur >= n) return -1;
  const bool cop = copilot(b);
  // The current item is measured from (40, 20) inside it and the candidates from (30, 30). Copilot
  // seats and reserve places are measured from their own corner.
  const s32 a = cop && cur > 2 ? 0 : 20, bx = cop && cur > 2 ? 0 : 40;
  const UiEasePair &here = b->items[cur].position;
  s32 best = -1, best_dy = 9999, best_dx = 9999;
  for (s32 i = 0; i < n; ++i) {
    if (i == cur || disabled(b, i)) continue;
    const s32 g = cop && i > 2 ? 0 : 30;
    const UiEasePair &p = b->items[i].position;
    // In mode 0, going right from item 0 at (21, 116), item 3 at (238, 125) gives dx 207 and dy
    // 19. Item 4 gives dy 68, so item 3 wins.
    const s32 dx = (g + p.x) - (bx + here.x), dy = (g + p.y) - (a + here.y);
    const s32 ax = abs(dx), ay = abs(dy);
    bool take = false;
    if (direction == MENU_NAV_UP || direction == MENU_NAV_DOWN) {
      const bool side = direction == MENU_NAV_UP ? dy < 0 : dy > 0;
      // Up and down accept items at least as far away vertically as sideways, and take the
      // smallest vertical distance.
      take = side && ay >= ax && ay < best_dy;
    } else {
      const bool side = direction == MENU_NAV_RIGHT ? dx > 0 : dx < 0;
      // Left and right prefer the item nearest in height, allowing a height difference of up to
      // twice the sideways distance. Equal heights go to the nearer one.
      const s32 limit = 2 * ax < best_dy ? 2 * ax : best_dy;
      take = side && ay <= limit && (ay != best_dy || ax < best_dx);
    }
    if (take) best = i, best_dy = ay, best_dx = ax;
  }
  if (best < 0) return -1;
  menuSetCursor(b, best);
  if (b->cursor != b->previousCursor) menu_sound(MENU_SOUND_CURSOR);
  return b->cursor;
}

// Any n outside the items, such as -1, clears every selection. The flag matters as much as the
// target, since menuRefreshItems rebuilds the target from it.
void menuSetSelected(MenuItemBlock *b, s32 n) {
  if (!b) return;
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) {
    MenuBlockItem &it = b->items[i];
    if (i == n) {
      it.flags |= MENU_ITEM_SELECTED;
      it.highlight.targetY = 128;
    } else {
      it.flags &= ~MENU_ITEM_SELECTED;
      it.highlight.targetY = 0;
    }
  }
}

void menuSetValuesMode(MenuItemBlock *b, s32 on) {
  if (!b) return;
  for (MenuBlockItem &it : b->items) it.flags = on ? it.flags | MENU_ITEM_VALUES : it.flags & ~MENU_ITEM_VALUES;
}

// Rewrites the disabled flag of all 13 items. In the plain layout 0x100 opens items 0-2 and 0x200
// the rest. In the copilot layout 0x1 opens the vehicles, 0x2, 0x4 and 0x8 the three groups of
// list B, while 0x400 and 0x800 only take items away again.
void menuEnableItems(MenuItemBlock *b, u32 mask) {
  if (!b) return;
  for (s32 i = 0; i < MENU_BLOCK_ITEMS; ++i) {
    MenuBlockItem &it = b->items[i];
    bool on;
    if (copilot(b)) {
      if (i <= 2) on = (mask & (i < 2 ? 0x100u : 0x200u)) || (mask & 0x001u);
      else if (i <= 5) on = mask & 0x002u;
      else if (i <= 8) on = mask & 0x004u;
      else on = mask & 0x008u;
      if (on && (mask & 0x800u) && i >= 3 && i <= 8 && !column_vehicle(i)) on = false;
    } else {
      on = mask & (i <= 2 ? 0x100u : 0x200u);
    }
    if (on && (mask & 0x400u) && !member_of(&it)) on = false;
    it.flags = on ? it.flags & ~MENU_ITEM_DISABLED : it.flags | MENU_ITEM_DISABLED;
  }
  // The item under the cursor may just have been disabled.
  menuSkipDisabled(b);
}

void menuDrawItems(MenuItemBlock *b) {
  if (!b || (b->flags & MENU_BLOCK_HIDDEN) || b->count <= 0) return;
  const s32 n = b->count < MENU_BLOCK_ITEMS ? b->count : MENU_BLOCK_ITEMS;
  for (s32 i = 0; i < n; ++i) {
    MenuBlockItem &it = b->items[i];
    if (it.member < 0) continue;
    const s32 x = b->block.x + it.position.x, y = b->block.y + it.position.y;
    const bool has = member_of(&it) != nullptr;
    if (it.flags & MENU_ITEM_LIST_B) {
      if (has)
        menuDrawPartyPanel(&it, x, y, b->mode == 7 ? 3 : b->mode);
      else if ((b->mode == 5 || b->mode == 6) && (i < 3 || i > 8 || column_vehicle(i)))
        menuDrawEmptyPartySlot(&it, x, y);
    } else {
      menuDrawPartyPanel(&it, x, y, b->mode);
    }
  }
  if (b->flags & MENU_BLOCK_ALL_TARGETED) {
    // The cursor track is borrowed to place a band on each target, then put back so its own motion
    // carries on.
    const UiEasePair saved = b->cursorTrack;
    for (s32 i = 0; i < n; ++i) {
      MenuBlockItem &it = b->items[i];
      if (it.member < 0 || it.highlight.targetX == 0 || (it.flags & MENU_ITEM_LIST_B) || !member_of(&it)) continue;
      menuPlaceItemCursor(b, i);
      snap(&b->cursorTrack);
      menuDrawTargetBand(&b->cursorTrack);
    }
    b->cursorTrack = saved;
  } else if (b->mode != 4 && b->mode != 8) {
    menuDrawTrackPanel(&b->cursorTrack, &b->cursorSize, &b->cursorTabs, b->cursorOpacity.x);
  } else if (b->flags & MENU_BLOCK_ACTIVE) {
    menuDrawTargetBand(&b->cursorTrack);
  }
}

// Draws one item as a list B seat at a fixed place, whatever its layout says. The changes to the
// item last for this call only.
void menuDrawItemHighlighted(MenuItemBlock *b, s32 n) {
  if (!b || n < 0 || n >= MENU_BLOCK_ITEMS) return;
  MenuBlockItem &it = b->items[n];
  const MenuBlockItem saved = it;
  fontTrackSetBoth(&it.highlight, 128, it.highlight.y);
  // This must come before member_of, which picks the list by this flag.
  it.flags |= MENU_ITEM_LIST_B;
  const s32 x = 17, y = n < 6 ? 256 : 289;
  if (member_of(&it))
    menuDrawPartyPanel(&it, x, y, b->mode);
  else
    menuDrawEmptyPartySlot(&it, x, y);
  it = saved;
}

// Returns the address of the entry: null means the index is out of range, while a pointer to null
// means an empty place.
PartyMember **menuItemMemberEntry(MenuBlockItem *item) {
  if (!item || item->member < 0 || item->member >= PARTY_SLOTS) return nullptr;
  return (item->flags & MENU_ITEM_LIST_B) ? &ptState.pilots[item->member] : &ptState.slots[item->member];
}

void menuResetState(MenuRangeState *range) {
  if (range) memset(range, 0, sizeof *range);
}
}

// This is the eased value, so drawing that hangs from it moves along with the block.
s32 menu_block_y(void) { return mainMenuBlock.block.y; }
s32 menu_block_class_cursor(void) { return 0; }
