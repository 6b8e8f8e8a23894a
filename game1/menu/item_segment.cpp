// The Segment File of the Item page: the 18 segment addresses as a grid of
// found, opened and taken marks, the location and the rare item of the
// segment under the cursor, and the robot parts the taken items make up.
#include <cstring>

#include "game1/engine/flags.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/item_page.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_win.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/print.h"
#include "game1/menu/widget.h"
#include "game1/world/items.h"

namespace {

constexpr s32 SEGMENTS = 18, COLUMNS = 3;
constexpr u8 CELL_FOUND = 1, CELL_OPENED = 2, CELL_TAKEN = 4;
// Segments count from 1 and the number is added to the base, so segment 1 uses flags 3201, 3221
// and 3241, and segment 18 uses 3218, 3238 and 3258.
constexpr u32 FLAG_FOUND = 3200, FLAG_OPENED = 3220, FLAG_TAKEN = 3240;
constexpr s32 GRID_OUT = -512, GRID_IN = 16, GRID_Y = 52;
constexpr s32 Z = 0xFFFF8;
constexpr s32 SOUND_CURSOR = 3;

// The states run from CLOSED through OPENING, OPEN and CLOSING back to CLOSED. SEG_NEW is 0 so
// that a cleared SegmentState starts with its set-up.
enum : u8 { SEG_NEW = 0, SEG_CLOSED = 2, SEG_OPENING = 3, SEG_OPEN = 4, SEG_CLOSING = 5 };

// Segments holding robot parts: their upgrade flag and part bits.
struct Part {
  u8 segment;
  u16 flag;
  u16 without, with;
};
// Bits 0 to 5 are the six drawn parts and bits 6 to 9 the upgrades. Segment 1 gives 1, or 65 = 64
// + 1 with its upgrade. Segments 9 and 7 both give 268 = 256 + 8 + 4, so one upgraded segment
// brings both parts of the pair; 8 and 3 do the same with 560 = 512 + 32 + 16.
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
  eSprite location_icon, rare_icon;
  bool windows_set;
  u8 pulse;  // the global pulse's alpha and step
  s8 pulse_step;
  u8 cell_pulse[SEGMENTS];
  // A step of 0 means the cell has not pulsed yet; draw_cells then starts it at 4.
  s8 cell_step[SEGMENTS];
  u8 frame_pulse;
  s8 frame_step;
  eSprite cell[SEGMENTS][5];
  eNumber number[SEGMENTS];
  eSprite diagram[19];
  eRibbon ribbon;
  sPrintPoint outline[2][6];
  sPrintPoint callout[6][4];
};
SegmentState sf;

s16 slide(s16 v, s16 target) { return MoveSlide(v, target, 3.0f); }

// The rare item's name and description of segment n.
void rare_item(s32 n, const char **name, const char **text) {
  // Segments in kRare give the segment item when their upgrade bit is in sf.parts, otherwise the
  // event item. The remaining segments use their own number for both name and text.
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

// Reads the game flags once into sf.cells and sf.parts. Flags that change later do not show until
// item_segment_reset makes this run again.
void setup() {
  sf.parts = 0;
  for (s32 i = 0; i < SEGMENTS; ++i) {
    const u32 n = (u32)i + 1;
    sf.cells[i] = (u8)((zglFlagsGet(FLAG_FOUND + n, 1) ? CELL_FOUND : 0) | (zglFlagsGet(FLAG_OPENED + n, 1) ? CELL_OPENED : 0) |
                       (zglFlagsGet(FLAG_TAKEN + n, 1) ? CELL_TAKEN : 0));
    // A segment adds its parts only when its item has been taken; finding or opening it is not
    // enough.
    if (sf.cells[i] & CELL_TAKEN) sf.parts |= subRoboPartsCheck((s32)n);
  }
  sf.x = GRID_OUT, sf.y = GRID_Y;
  sf.cursor = 0;
  sf.pulse = 0, sf.pulse_step = 4;
  sf.frame_pulse = 32, sf.frame_step = 4;
  for (s32 i = 0; i < SEGMENTS; ++i) {
    // A cell with its three marks set gets a different base sprite, and draw_cells adds a pulsing
    // overlay to it.
    const bool all = (sf.cells[i] & 7) == 7;
    const u16 uv[5] = {(u16)(all ? 4865 : 4864), 4870, 4869, 4868, 4867};
    for (s32 k = 0; k < 5; ++k) eSpriteSet(&sf.cell[i][k], uv[k]);
    eNumberSet(&sf.number[i], 0);
    sf.number[i].digits = 2, sf.number[i].mode = 3, sf.number[i].value = i + 1;
  }
  static const u16 kDiagram[19] = {4885, 4878, 4872, 4874, 4874, 4876, 4876, 4881, 4884, 4883,
                                   4880, 4882, 4879, 4877, 4871, 4873, 4873, 4875, 4875};
  for (s32 k = 0; k < 19; ++k) eSpriteSet(&sf.diagram[k], kDiagram[k]);
  eRibbonSet(&sf.ribbon, 3);
  sf.ribbon.w = sf.ribbon.h = 208;
  eSpriteSet(&sf.location_icon, 4886);
  eSpriteSet(&sf.rare_icon, 4887);
  sf.state = SEG_CLOSED;
}

// Hides what the player has not earned: the location needs the found mark, the rare item and its
// description the taken mark. info_main runs before the Segment File in a frame, so the help line
// shows a new description one frame later.
void texts() {
  const u8 cell = sf.cells[sf.cursor];
  sf.location = cell & CELL_FOUND ? MenuSegmentMapNameGet(sf.cursor + 1) : "";
  sf.rare = sf.help = "";
  if (cell & CELL_TAKEN) rare_item(sf.cursor + 1, &sf.rare, &sf.help);
}

// An alpha between 0 (or `low`) and 120 moving by its step, which turns at the ends.
void pulse(u8 &alpha, s8 &step, u8 low) {
  // Computed in 32 bits so that the u8 cannot wrap. From 116 with step 4 the alpha lands on 120
  // and the step turns to -4; from 0 with step -4 the sum is clamped to 0 and the step turns
  // upwards.
  const s32 v = alpha + step;
  if (v >= 120 || v <= low) step = (s8)-step;
  alpha = (u8)(v < low ? low : v > 120 ? 120 : v);
}

void sprite_at(eSprite &e, s32 x, s32 y, s32 z, u8 alpha) {
  e.x = (s16)x, e.y = (s16)y, e.z = z;
  e.r = e.g = e.b = 128, e.a = alpha;
  eSpriteMain(&e);
}

// Offsets from the diagram's origin: parts, labels and callout points.
struct DiagramRow {
  s16 part[2], label[2], callout[3][2];
};
const DiagramRow kDiagram[6] = {
    {{30, 4}, {64, -10}, {{45, 19}, {61, 3}, {109, 3}}},     {{24, 39}, {-49, 4}, {{43, 64}, {-5, 18}, {-53, 18}}},
    {{72, 39}, {96, 39}, {{78, 68}, {96, 52}, {144, 52}}},   {{4, 39}, {-53, 70}, {{10, 68}, {-6, 84}, {-54, 84}}},
    {{49, 99}, {72, 107}, {{55, 136}, {71, 120}, {119, 120}}}, {{23, 99}, {-33, 138}, {{29, 136}, {13, 152}, {-35, 152}}},
};

// True for a segment that can hold parts, whether or not its item has been taken; draw_cells tests
// that separately.
bool part_segment(s32 n) { return subRoboPartsCheck(n) != 0; }

void draw_cells() {
  pulse(sf.pulse, sf.pulse_step, 0);
  const bool cursor_part = part_segment(sf.cursor + 1) && (sf.cells[sf.cursor] & CELL_TAKEN);
  for (s32 i = 0; i < SEGMENTS; ++i) {
    // Cells fill row by row: i = 7 is column 1, row 2, so it stands 72 pixels right of and 116
    // below the grid's origin.
    const s32 x = sf.x + (i % COLUMNS) * 72, y = sf.y + (i / COLUMNS) * 58;
    const u8 c = sf.cells[i];
    eSprite *e = sf.cell[i];
    sprite_at(e[0], x, y, Z, 128);
    if (c & CELL_FOUND) sprite_at(e[1], x + 10, y + 29, Z + 1, 128);
    if (c & CELL_OPENED) sprite_at(e[2], x + 42, y + 29, Z + 1, 128);
    if ((c & 7) == 7) sprite_at(e[3], x + 39, y, Z + 1, sf.pulse);
    eNumber &n = sf.number[i];
    n.x = (s16)(x + 15), n.y = (s16)(y + 6), n.z = Z + 2;
    eNumberMain(&n);
    // With the cursor on a taken part segment, the other taken part segments pulse too, showing
    // which cells make up the robot.
    const bool pulses = i == sf.cursor || (cursor_part && part_segment(i + 1) && (c & CELL_TAKEN));
    if (pulses) {
      // The conditional yields the array element itself in both cases, so pulse can turn the
      // stored step around.
      pulse(sf.cell_pulse[i], sf.cell_step[i] ? sf.cell_step[i] : (sf.cell_step[i] = 4), 0);
    } else if (sf.cell_pulse[i]) {
      // A cell that stops pulsing fades out by 4 a frame instead of going dark at once.
      sf.cell_pulse[i] = (u8)(sf.cell_pulse[i] < 4 ? 0 : sf.cell_pulse[i] - 4);
    }
    sprite_at(e[4], x + 2, y + 2, Z + 3, sf.cell_pulse[i]);
  }
  // The cursor frame: two outlines, the outer one pixel further out.
  pulse(sf.frame_pulse, sf.frame_step, 32);
  const s32 x = sf.x + (sf.cursor % COLUMNS) * 72, y = sf.y + (sf.cursor / COLUMNS) * 58;
  static const u8 kColour[2][3] = {{254, 168, 1}, {190, 104, 1}};
  for (s32 k = 0; k < 2; ++k) {
    sPrintPoint *p = sf.outline[k];
    const s16 x0 = (s16)(x - k), y0 = (s16)(y - k), x1 = (s16)(x + 71 + k), y1 = (s16)(y + 57 + k);
    // The first corner is repeated to close the rectangle, and the zeroed sixth point ends the
    // line. For k = 1 each side moves one pixel outwards.
    const s16 corner[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (s32 i = 0; i < 5; ++i)
      p[i] = {corner[i][0], corner[i][1], (u32)Z + 4, kColour[k][0], kColour[k][1], kColour[k][2], sf.frame_pulse};
    p[5] = {};
    endPrintExtFunc(0, PRINT_LINE, p);
  }
}

void draw_diagram() {
  sf.ribbon.x = (s16)(sf.x + 258), sf.ribbon.y = (s16)(sf.y + 136), sf.ribbon.z = Z;
  eRibbonMain(&sf.ribbon);
  const s32 ox = sf.ribbon.x + 60, oy = sf.ribbon.y + 20;
  sprite_at(sf.diagram[0], ox, oy, Z + 1, 128);
  for (s32 j = 0; j < 6; ++j) {
    // Tests bits 0 to 5 alone; the upgrade bits have no picture of their own here.
    if (!(sf.parts & (1 << j))) continue;
    const DiagramRow &r = kDiagram[j];
    const s32 px = ox + r.part[0], py = oy + r.part[1];
    sprite_at(sf.diagram[1 + j], px, py, Z + 2, 128);
    // Comes after the test for owned parts, so a part the player lacks is not highlighted even
    // when the cursor is on its segment.
    if (sf.cursor_parts & (1 << j)) {
      const s32 d = j == 0 ? 3 : 2;
      // The sprites are grouped by index: 0 is the base, 1 to 6 the parts, 7 to 12 their labels
      // and 13 to 18 the highlights, the last shifted by d pixels.
      sprite_at(sf.diagram[13 + j], px - d, py - d, Z + 3, 128);
    }
    sPrintPoint *t = sf.callout[j];
    static const u8 kVertex[3][3] = {{75, 210, 255}, {75, 210, 255}, {220, 190, 255}};
    for (s32 k = 0; k < 3; ++k)
      t[k] = {(s16)(ox + r.callout[k][0]), (s16)(oy + r.callout[k][1]), (u32)Z + 2, kVertex[k][0], kVertex[k][1],
              kVertex[k][2], 128};
    t[3] = {};
    endPrintExtFunc(0, PRINT_RIBBON, t);
    sprite_at(sf.diagram[7 + j], ox + r.label[0], oy + r.label[1], Z + 2, 128);
  }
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
  // The windows and their texts are placed from sf.x each frame, so the whole display slides as
  // one piece.
  sf.location_win.x = sf.rare_win.x = (s16)(sf.x + 238);
  WindowDXMain(&sf.location_win);
  WindowDXMain(&sf.rare_win);
  sf.location_text.text = (const u8 *)sf.location;
  sf.rare_text.text = (const u8 *)sf.rare;
  sf.location_text.x = sf.rare_text.x = (s16)(sf.x + 254);
  sf.location_text.y = (s16)(sf.y + 40), sf.rare_text.y = (s16)(sf.y + 100);
  sf.location_text.z = sf.rare_text.z = Z + 2;
  draw_cells();
  draw_diagram();
  sprite_at(sf.location_icon, sf.location_win.x + 8, sf.location_win.y + 4, Z + 4, 128);
  sprite_at(sf.rare_icon, sf.rare_win.x + 8, sf.rare_win.y + 4, Z + 4, 128);
  eMessageMain(&sf.location_text);
  eMessageMain(&sf.rare_text);
}

}  // namespace

extern "C" {

// Reports what segment n can give, picking the upgraded bits when its flag is set. It does not
// look at the taken mark, so callers that need it test it themselves. Segments without parts give
// 0.
u16 subRoboPartsCheck(s32 n) {
  for (const Part &p : kParts)
    if (p.segment == n) return zglFlagsGet(p.flag, 1) ? p.with : p.without;
  return 0;
}

// Called on each drawn frame of the page, not just in its own step, because it has to notice when
// MenuWork.ch enters or leaves ITEM_STEP_SEGMENT and finish the closing slide afterwards.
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
      // Tested last so that leaving the step while the grid is still coming in overrides SEG_OPEN
      // and sends it back out.
      if (!open_step) sf.state = SEG_CLOSING;
      break;
    case SEG_OPEN: {
      const u16 repeat = PadData[0].word2.repeat;
      const s32 move = repeat == ZGL_PAD_UP ? -COLUMNS : repeat == ZGL_PAD_RIGHT ? 1 : repeat == ZGL_PAD_DOWN ? COLUMNS
                                                                                  : repeat == ZGL_PAD_LEFT ? -1 : 0;
      if (move) {
        // Wraps through the 18 cells: up from cell 1 gives (1 - 3 + 18) % 18 = 16, the bottom of
        // the same column, and right from cell 17 gives 0. Left and right run on into the
        // neighbouring row.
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
      // The display stays visible until the slide has reached its off-screen position, so closing
      // is animated too.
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
  // The text pointers are null until texts has run after a reset, so the view gives an empty
  // string instead. Otherwise it shares the pointer and does not copy the text.
  v.location = sf.location ? sf.location : "";
  v.rare = sf.rare ? sf.rare : "";
  return v;
}

const char *item_segment_help(void) { return sf.help ? sf.help : ""; }

// Returns to SEG_NEW; the next MenuItemSegmentMain call spends its frame on setup and reads the
// flags afresh.
void item_segment_reset(void) { sf = SegmentState{}; }
