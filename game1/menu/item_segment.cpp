// The Segment File of the Item page: the 18 segment addresses as a grid of
// found, opened and taken marks, the location and the rare item of the
// segment under the cursor, and the robot parts the taken items make up.
#include <cstring>

#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/field/items.h"
#include "game1/menu/item_page.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"

namespace {

constexpr s32 SEGMENTS = 18, COLUMNS = 3;
constexpr u8 CELL_FOUND = 1, CELL_OPENED = 2, CELL_TAKEN = 4;
constexpr u32 FLAG_FOUND = 3200, FLAG_OPENED = 3220, FLAG_TAKEN = 3240;
constexpr s32 GRID_OUT = -512, GRID_IN = 16, GRID_Y = 52;
constexpr s32 Z = 0xFFFF8;
constexpr s32 SOUND_CURSOR = 3;

enum : u8 { SEG_NEW = 0, SEG_CLOSED = 2, SEG_OPENING = 3, SEG_OPEN = 4, SEG_CLOSING = 5 };

// Segments holding robot parts: their upgrade flag and part bits.
struct Part {
  u8 segment;
  u16 flag;
  u16 without, with;
};
const Part kParts[6] = {
    {1, 3301, 1, 65}, {2, 3303, 2, 130}, {9, 3302, 4, 268}, {7, 3302, 8, 268}, {8, 3304, 16, 560}, {3, 3304, 32, 560},
};

// The rare item of a part segment: the upgrade's part bit, the segment item
// and its text with it, the event item and its text without.
struct Rare {
  u8 segment;
  u16 bit;
  u8 item, item_text, event, event_text;
};
const Rare kRare[6] = {
    {1, 64, 19, 19, 56, 1}, {2, 128, 21, 21, 59, 2}, {3, 512, 22, 22, 60, 3},
    {7, 256, 20, 20, 57, 7}, {8, 512, 22, 22, 61, 8}, {9, 256, 20, 20, 58, 9},
};

struct SegmentState {
  u8 state;
  u8 visible;
  s16 x, y;
  s32 cursor;
  u8 cells[SEGMENTS];
  u16 parts, cursor_parts;
  const char *location, *rare, *help;
  WindowDX location_win, rare_win;
  eMessage location_text, rare_text;
  bool windows_set;
};
SegmentState sf;

s16 slide(s16 v, s16 target) { return MoveSlide(v, target, 3.0f); }

// The rare item's name and description of segment n.
void rare_item(s32 n, const char **name, const char **text) {
  for (const Rare &r : kRare) {
    if (r.segment != n) continue;
    if (sf.parts & r.bit) {
      *name = MenuSegmentItemNameGet(r.item), *text = MenuSegmentInfoTextGet(r.item_text);
    } else {
      const u8 *e = dataEvtItmNameGet(r.event);
      *name = e ? (const char *)e : "", *text = MenuSegmentInfoTextGet(r.event_text);
    }
    return;
  }
  *name = MenuSegmentItemNameGet(n), *text = MenuSegmentInfoTextGet(n);
}

void setup() {
  sf.parts = 0;
  for (s32 i = 0; i < SEGMENTS; ++i) {
    const u32 n = (u32)i + 1;
    sf.cells[i] = (u8)((zglFlagsGet(FLAG_FOUND + n, 1) ? CELL_FOUND : 0) | (zglFlagsGet(FLAG_OPENED + n, 1) ? CELL_OPENED : 0) |
                       (zglFlagsGet(FLAG_TAKEN + n, 1) ? CELL_TAKEN : 0));
    if (sf.cells[i] & CELL_TAKEN) sf.parts |= subRoboPartsCheck((s32)n);
  }
  sf.x = GRID_OUT, sf.y = GRID_Y;
  sf.cursor = 0;
  sf.state = SEG_CLOSED;
}

void texts() {
  const u8 cell = sf.cells[sf.cursor];
  sf.location = cell & CELL_FOUND ? MenuSegmentMapNameGet(sf.cursor + 1) : "";
  sf.rare = sf.help = "";
  if (cell & CELL_TAKEN) rare_item(sf.cursor + 1, &sf.rare, &sf.help);
}

void draw() {
  if (!sf.windows_set) {
    menu_window_set(&sf.location_win, sf.x + 238, sf.y + 16, Z, 247, 55, (const u8 *)"Location", nullptr, nullptr);
    menu_window_set(&sf.rare_win, sf.x + 238, sf.y + 96, Z, 247, 31, (const u8 *)"Rare item", nullptr, nullptr);
    sf.location_win.state = sf.rare_win.state = WINDOW_OPEN;
    eMessageSet(&sf.location_text, nullptr);
    eMessageSet(&sf.rare_text, nullptr);
    sf.location_text.mode = sf.rare_text.mode = 32;
    sf.windows_set = true;
  }
  sf.location_win.x = sf.rare_win.x = (s16)(sf.x + 238);
  WindowDXMain(&sf.location_win);
  WindowDXMain(&sf.rare_win);
  sf.location_text.text = (const u8 *)sf.location;
  sf.rare_text.text = (const u8 *)sf.rare;
  sf.location_text.x = sf.rare_text.x = (s16)(sf.x + 254);
  sf.location_text.y = (s16)(sf.y + 40), sf.rare_text.y = (s16)(sf.y + 100);
  sf.location_text.z = sf.rare_text.z = Z + 2;
  eMessageMain(&sf.location_text);
  eMessageMain(&sf.rare_text);
}

}  // namespace

extern "C" {

u16 subRoboPartsCheck(s32 n) {
  for (const Part &p : kParts)
    if (p.segment == n) return zglFlagsGet(p.flag, 1) ? p.with : p.without;
  return 0;
}

void MenuItemSegmentMain(void) {
  const bool open_step = MenuWork.ch == ITEM_STEP_SEGMENT;
  switch (sf.state) {
    case SEG_NEW: setup(); break;
    case SEG_CLOSED:
      if (open_step) sf.state = SEG_OPENING, sf.visible = 1;
      break;
    case SEG_OPENING:
      sf.x = slide(sf.x, GRID_IN);
      if (sf.x == GRID_IN) sf.state = SEG_OPEN;
      if (!open_step) sf.state = SEG_CLOSING;
      break;
    case SEG_OPEN: {
      const u16 repeat = PadData[0].word2.repeat;
      const s32 move = repeat == ZGL_PAD_UP ? -COLUMNS : repeat == ZGL_PAD_RIGHT ? 1 : repeat == ZGL_PAD_DOWN ? COLUMNS
                                                                                  : repeat == ZGL_PAD_LEFT ? -1 : 0;
      if (move) {
        sf.cursor = (sf.cursor + move + SEGMENTS) % SEGMENTS;
        zglSoundEffectNormalID(SOUND_CURSOR, 0);
      }
      sf.cursor_parts = subRoboPartsCheck(sf.cursor + 1);
      item_work().segment = (u8)(sf.cursor + 1);
      if (!open_step) sf.state = SEG_CLOSING;
      break;
    }
    case SEG_CLOSING:
      sf.x = slide(sf.x, GRID_OUT);
      if (sf.x == GRID_OUT) sf.visible = 0, sf.state = SEG_CLOSED;
      break;
    default: break;
  }
  if (sf.state == SEG_NEW) return;
  texts();
  if (sf.visible) draw();
}

}  // extern "C"

sItemSegmentView item_segment_view(void) {
  sItemSegmentView v = {};
  v.state = sf.state;
  v.cursor = sf.cursor;
  memcpy(v.cells, sf.cells, sizeof v.cells);
  v.parts = sf.parts;
  v.cursor_parts = sf.cursor_parts;
  v.location = sf.location ? sf.location : "";
  v.rare = sf.rare ? sf.rare : "";
  return v;
}

const char *item_segment_help(void) { return sf.help ? sf.help : ""; }

void item_segment_reset(void) { sf = SegmentState{}; }
