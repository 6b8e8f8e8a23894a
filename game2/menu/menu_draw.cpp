// The pages' drawing: the lists (one page from the cursor's aligned
// offset, the row under it highlighted, the cursor sprite only on the
// linked list), the member panels and their gauges. The card row still
// draws its names as texts, the skill board its class names and points,
// the technique page nothing.
#include "game2/menu/menu_draw.h"

#include <cstdio>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/menu/file.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_pages.h"
#include "game2/menu/selection.h"
#include "game2/menu/skill_board.h"
#include "game2/menu/zmod.h"
#include "game2/ui/frames.h"
#include "game2/menu/menu_models.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/save_data.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/ui/msg_widgets.h"
#include "common/engine/clock.h"
#include "game2/engine/render.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/text_draw.h"
#include "platform/console/log.h"

namespace {

// The style every list text run begins with.
constexpr char LIST_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";

// The card's name from its help line, as a stand-in for its picture.
void draw_name(s32 x, s32 y, const char *text, bool lit) {
  char name[MENU_NAME_BYTES];
  menu_text_name(text, name, sizeof name);
  // The size of the style already counts its terminator, so a full name fits behind it.
  char styled[sizeof LIST_STYLE + MENU_NAME_BYTES];
  snprintf(styled, sizeof styled, "%s%s", LIST_STYLE, name);
  textDrawSegment(x, y, styled, lit ? 1 : 0);
}

// Each caller passes its own static word, so the record is kept per function and lasts from frame
// to frame.
void least_draw(const char *name, u32 *said) { pc_stub_hit("menu_draw", name, said); }

}  // namespace

extern "C" {

void menuDrawMainCards(MenuSlotRecord *) {
  static u32 said;
  least_draw("menuDrawMainCards: the cards' names as texts", &said);
  // The cards hang from the party block's eased y and so slide together with it.
  const s32 y = menu_block_y();
  for (s32 i = 0; i < (s32)MENU_CARDS; ++i)
    draw_name(9 + 83 * i, y + 24, menuMainTxdEntry(MENU_HELP_CARD + i), i == mainCommandCursors[0].position);
  if (menuCurrentSlot == MENU_SLOT_CARDS || menuCurrentSlot == MENU_SLOT_CONFIG || menuCurrentSlot == MENU_SLOT_MAP) {
    // At least 1, since it divides the 496-wide row below. Four commands give cells of 124, with
    // texts starting at x 18, 142, 266 and 390.
    const s32 n = menu_command_count() > 0 ? menu_command_count() : 1;
    const s32 w = 496 / n;
    for (s32 j = 0; j < n; ++j) {
      const u8 kind = mainCommandKindTable[j];
      // An empty command keeps its cell, so the ones after it do not shift.
      if (kind == MENU_COMMAND_NONE) continue;
      draw_name(10 + j * w + 8, y + 62, menuMainTxdEntry(MENU_HELP_COMMAND + kind),
                menuSlots[0].pageState == 1 && j == mainCommandCursors[1].position);
    }
  }
  // The help line moves up from 392 to 348 while the tutorial panel flag is set.
  msgRangeDrawRevealed(&menuHelpRange, 24, menuTutorialPanelFlag ? 348 : 392);
  menuDrawTutorialHints(menuTutorialHintFlags);
}

void menuMapDraw(MenuSlotRecord *slot) {
  static u32 said;
  least_draw("menuMapDraw: the destination images only", &said);
  const s32 n = menuDestinationCount;
  // The column starts 7 higher for each destination: three images stand at y 146, 178 and 210.
  // Without a slot or a cursor none is highlighted.
  for (s32 i = 0; i < n && i < MENU_IMAGES; ++i)
    menuOxaImageDraw(32, 167 - 7 * n + 32 * i, i, slot && slot->cursor && slot->cursor->position == i ? 128 : 0);
}

// Every function made from this has its own static word, and #fn turns its name into the text
// reported.
#define LEAST_DRAW(fn)            \
  void fn(MenuSlotRecord *) {     \
    static u32 said;              \
    least_draw(#fn, &said);       \
  }
LEAST_DRAW(menuDrawCommandPage)
#undef LEAST_DRAW

// The skill board's classes by their names, the class cursor's lit, and the
// member's points: a stand-in for the board table and the skill ring.
void menuDrawSkillPage(MenuSlotRecord *) {
  static u32 said;
  least_draw("menuDrawSkillPage: the class names and points as texts", &said);
  for (s32 c = 0; c < 4; ++c) draw_name(40, 120 + 36 * c, menuMainTxdEntry(54 + c), c == skillBoardCursorTable[0].position);
  PartyMember *m = ptGetMenuMember();
  // Either pointer may be null, in which case 0 is printed.
  const s32 *sp = selection_skill_points(m), *cp = selection_class_points(m);
  char points[sizeof LIST_STYLE + 48];
  snprintf(points, sizeof points, "%sS.Pt %d  C.Pt %d", LIST_STYLE, sp ? (int)*sp : 0, cp ? (int)*cp : 0);
  textDrawSegment(220, 120, points, 0);
  // The card row draws the help line while it shows; else the page does.
  if (!(menuSlots[MENU_SLOT_CARDS].flags & MENU_SLOT_VISIBLE)) msgRangeDrawRevealed(&menuHelpRange, 24, 392);
}

void menuPartyFormationDrawNone(MenuSlotRecord *) {}
}

namespace {

constexpr s32 TRACK_ROW = 22, TRACK_EDGE = 16, TRACK_TAB_CELL = 193;
// The first two are the bases of twelve-cell runs in the same order, 136-147 and 148-159, so
// track_panel can draw the cursor and the glow with one set of sums.
constexpr s32 BLOCK_CURSOR_CELLS = 136, HIGHLIGHT_CELLS = 148, BAND_CELL = 308;

// A cell outside the table counts as zero wide, which keeps the lookup in bounds.
s32 cell_width(s32 cell) { return cell >= 0 && cell < (s32)FONT_OBJ_CELLS ? fontObjCellTable[cell].width : 0; }

// Twelve cells from `base`: a top row with its tab (t wide) and the tab's
// mark, the sides, a bottom row with its tab (b wide).
void track_panel(s32 base, s32 x, s32 y, s32 w, s32 h, s32 t, s32 b) {
  // The top row adds up to w: three 16-wide pieces, the tab t and a stretch of w - t - 48. For w
  // 177 and t 78 the stretch is 51 and ends at x + 67, where the tab's left edge begins. A width
  // below t + 48 would make the stretch negative.
  const s32 c = x + w - t - 32;
  menuDrawCell(base + 7, x, y, 0);
  menuDrawCellSized(base + 8, x + TRACK_EDGE, y, w - t - 48, TRACK_ROW, 0);
  menuDrawCell(base + 9, c, y, 0);
  menuDrawCellSized(base + 10, c + TRACK_EDGE, y, t, TRACK_ROW, 0);
  // The mark is centred on the tab; the 20 is the 16-wide edge plus 4 further right.
  menuDrawCell(TRACK_TAB_CELL, c + (t - cell_width(TRACK_TAB_CELL)) / 2 + 20, y + 4, 0);
  menuDrawCell(base + 11, c + t + TRACK_EDGE, y, 0);
  // The sides fill what the top and bottom rows leave, so a frame 98 high has sides of 54.
  menuDrawCellSized(base + 5, x, y + TRACK_ROW, TRACK_EDGE, h - 2 * TRACK_ROW, 0);
  menuDrawCellSized(base + 6, x + w - TRACK_EDGE, y + TRACK_ROW, TRACK_EDGE, h - 2 * TRACK_ROW, 0);
  // The bottom row mirrors the top with its tab on the left. For w 177 and b 32 the tab ends at x
  // + 48 and the stretch is 97.
  const s32 by = y + h - TRACK_ROW, m = x + b + TRACK_EDGE;
  menuDrawCell(base, x, by, 0);
  menuDrawCellSized(base + 1, x + TRACK_EDGE, by, b, TRACK_ROW, 0);
  menuDrawCell(base + 2, m, by, 0);
  menuDrawCellSized(base + 3, m + TRACK_EDGE, by, w - b - 48, TRACK_ROW, 0);
  menuDrawCell(base + 4, x + w - TRACK_EDGE, by, 0);
}

// The highlight frame's size and tabs by panel kind.
struct PanelKind {
  s32 w, h, t, b;
};
// In order: the wide panel, the narrow one, the vehicle's and the seat's. menuPlaceItemCursor uses
// the same sizes for the cursor frame.
constexpr PanelKind panelKindSizeTable[4] = {{177, 98, 78, 32}, {246, 67, 78, 32}, {194, 98, 95, 32}, {111, 49, 43, 18}};

}  // namespace

extern "C" {
void menuDrawTrackPanel(const UiEasePair *at, const UiEasePair *size, const UiEasePair *tabs, s32 opacity) {
  if (!at || !size || !tabs) return;
  // Clamped before the cast, because a value such as 256 would wrap to 0 in a byte.
  fontObjSetOpacity((u8)(opacity < 0 ? 0 : opacity > 128 ? 128 : opacity));
  track_panel(BLOCK_CURSOR_CELLS, at->x, at->y, size->x, size->y, tabs->x, tabs->y);
  // Opacity is state that outlives the call, so it is reset or everything drawn next would be
  // faded too.
  fontObjResetOpacity();
}

void menuDrawPanelHighlight(s32 x, s32 y, s32 kind) {
  if (kind < 0 || kind > 3) return;
  const PanelKind &k = panelKindSizeTable[kind];
  track_panel(HIGHLIGHT_CELLS, x, y, k.w, k.h, k.t, k.b);
}

// The band's texture scrolls 16 texels a frame over eight frames.
void menuDrawAnimatedBand(s32 x, s32 y) {
  // Frame 10, for example, gives an offset of 32, and the largest is 112.
  packetRequest = FontCellDraw{BAND_CELL, x, y, (s32)(zglRenderFrameCount % 8) * 16, 0, 0, 0, FONT_CELL_OFFSET};
  fontObjDraw(&packetRequest);
}

void menuDrawTargetBand(const UiEasePair *at) {
  if (at) menuDrawAnimatedBand(at->x, at->y);
}
}

namespace {

constexpr u32 TEXT_COLOUR = 0x8054200b, DIGIT_LIT = 0x80120b50;
constexpr u32 ICON_COLOUR = 0x807d763f, ICON_UNDER = 0x80572000, LEVEL_ICON = 0x80805939, LEVEL_UNDER = 0x8054200b;
// A flag bit, combined with TEXT_PULSE when a dimmed row is also under the cursor.
constexpr s32 TEXT_DIMMED = 2;

// Both are null until a test sets them. They are borrowed pointers, so the observer must outlive
// the drawing or be unset with null.
const MenuListObserver *observer;
const MenuStatObserver *stat_observer;

// A list text run in the list style.
void list_text(s32 x, s32 y, const char *text, s32 flags) {
  // Leaves room for 96 characters after the style; longer text is cut by snprintf.
  char styled[sizeof LIST_STYLE + 96];
  snprintf(styled, sizeof styled, "%s%s", LIST_STYLE, text ? text : "");
  textDrawSegment(x, y, styled, flags);
}

void digits(s32 x, s32 y, s32 value, s32 count, u32 colour, bool shadow) {
  if (shadow)
    textDrawDecimalShadow(x, y, value, count, colour);
  else
    textDrawDecimal(x, y, value, count, colour);
}

void icon(s32 k, s32 x, s32 y, u32 colour, u32 under, bool shadow) {
  // The shadow has to go first, one right and three down, so that the icon covers it.
  if (shadow) {
    fontObjSetColor(0x80000000);
    menuDrawCell(162 + k, x + 1, y + 3, 0);
  }
  menuDrawStatIcon(k, x, y, colour);
  (void)under;
}

struct Gauge {
  // The offsets are counted from the gauge's left edge. HP and EP of the same width share the
  // slash and maximum columns; EP starts its current figure further right because it has a digit
  // fewer.
  s32 iconKind, digits, at, slashAt, maxAt;
};
constexpr Gauge HP = {0, 4, 24, 60, 69}, EP = {1, 3, 33, 60, 69}, HP_WIDE = {0, 5, 24, 68, 77}, EP_WIDE = {1, 3, 41, 68, 77};

// The figures sit on the icon's row, 4 below its top.
constexpr s32 DIGITS_DOWN = 4;

// The "/" between two figures, a glyph of the digits' strip.
void slash(s32 x, s32 y, bool shadow) {
  if (shadow)
    textDrawShadow(x, y, "/", TEXT_COLOUR);
  else
    textDrawGlyphString(x, y, "/", TEXT_COLOUR);
}

// Only HP changes colour with its level, and only in the current figure. The maximum keeps the
// plain text colour.
void gauge(const Gauge &g, s32 x, s32 y, s32 current, s32 maximum, bool hp, bool shadow) {
  icon(g.iconKind, x, y, ICON_COLOUR, ICON_UNDER, shadow);
  u32 text = TEXT_COLOUR, draw = 0x80808080;
  if (hp) menuHpColours(current, maximum, &text, &draw);
  // Set after the icon, because drawing the icon resets the colour.
  fontObjSetColor(draw);
  const s32 dy = y + DIGITS_DOWN;
  digits(x + g.at, dy, current, g.digits, text, shadow);
  slash(x + g.slashAt, dy, shadow);
  digits(x + g.maxAt, dy, maximum, g.digits, TEXT_COLOUR, shadow);
  fontObjResetColor();
}

void level(s32 x, s32 y, s32 value, bool shadow) {
  icon(4, x, y, LEVEL_ICON, LEVEL_UNDER, shadow);
  digits(x + 20, y + DIGITS_DOWN, value, 2, TEXT_COLOUR, shadow);
}

// One page of a list: rows from the cursor's aligned offset, the row under
// the position highlighted, the cursor sprite only on the linked list.
template <typename Row>
s32 list_page(const CursorBuffer *c, s32 rows, s32 cursorX, s32 cursorWidth, Row row) {
  if (!c || rows <= 0) return 0;
  // With 10 rows and position 13 the page starts at 10 and its fourth row is lit. The check on
  // rows above guards this remainder.
  const s32 count = (s32)c->count, first = c->position - c->position % rows;
  s32 drawn = 0;
  for (s32 i = 0; i < rows && first + i < count; ++i, ++drawn) {
    const bool lit = first + i == c->position;
    s32 x = 0, y = 0;
    // x and y are filled in by this call, so the cursor can be placed only after it.
    row(first + i, i, lit, &x, &y);
    const bool cursor = lit && (c->flags & MENU_LINK_ACTIVE);
    if (cursor) menuPlaceCursor(cursorX, y, cursorWidth, 1);
    if (observer) observer->row(observer->context, first + i, lit, cursor);
  }
  // Drawn once, after the rows, so that the sprite lies over their text.
  if (c->flags & MENU_LINK_ACTIVE && count > 0) menuDrawCursor();
  return drawn;
}

// Rounded up: 21 entries at 10 a page make 3 pages. An empty or missing list still counts as one.
s32 pages_of(const CursorBuffer *c, s32 rows) { return c && c->count ? ((s32)c->count + rows - 1) / rows : 1; }
// Counted from 0, so callers that print the page number add 1.
s32 page_of(const CursorBuffer *c, s32 rows) { return c && rows ? c->position / rows : 0; }

const char *txd_text(s32 n) {
  const char *t = menuMainTxdEntry(n);
  return t ? t : "";
}

s32 icon_of(const PartyMember *m) { return m && m->status ? m->status->portrait : 0; }

// 0 stands for no member, and menuDrawPartyPanel draws nothing for it.
s32 key_at(const MenuBlockItem *item) {
  PartyMember **e = menuItemMemberEntry(const_cast<MenuBlockItem *>(item));
  return e && *e ? (s32)(*e)->id : 0;
}

}  // namespace

void menu_draw_observe_for_tests(const MenuListObserver *o) { observer = o; }
void menu_draw_observe_stats_for_tests(const MenuStatObserver *o) { stat_observer = o; }

extern "C" {

// Either output may be null. The colours change at zero, at a quarter or less, and at full.
void menuHpColours(s32 current, s32 maximum, u32 *text, u32 *draw) {
  u32 t, d;
  if (current <= 0) {
    t = 0x80120b50, d = 0x80575480;
  } else if (maximum < 4 * current) {
    t = 0x8054200b, d = current >= maximum ? 0x80808080 : 0x80787878;
  } else {
    t = 0x8029224a, d = 0x8060ffff;
  }
  if (text) *text = t;
  if (draw) *draw = d;
}

void menuDrawStatIcon(s32 k, s32 x, s32 y, u32 colour) {
  // Two layers: the tinted cell first, then its partner 8 cells on in the normal colour. The reset
  // between them keeps the tint off the second.
  fontObjSetColor(colour);
  menuDrawCell(162 + k, x, y, 0);
  fontObjResetColor();
  menuDrawCell(170 + k, x, y, 0);
}

void menuDrawKindIcon(s32 x, s32 y, s32 kind) {
  // The backing cell is drawn in its own colour first and the button itself over it uncoloured.
  fontObjSetColor(0x80000000);
  menuDrawCell(68, x, y, 0);
  fontObjResetColor();
  menuDrawCell(71 + kind, x, y, 0);
}

void menuDrawTutorialHints(s32 flags) {
  // The buttons the tutorial waits on, one line each: three while a line
  // waits, two while a revealed page waits.
  struct Hint {
    s32 kind, y, text;
  };
  static const Hint LINE[3] = {{3, 368, 450}, {0, 388, 451}, {1, 408, 452}}, PAGE[2] = {{3, 388, 450}, {1, 408, 452}};
  // The line wait takes priority when both flags are set. With neither, no table is chosen and the
  // loop does not run.
  const Hint *h = flags & TUTORIAL_HINT_WAIT ? LINE : flags & TUTORIAL_HINT_WAIT_CIRCLE ? PAGE : nullptr;
  const s32 n = h == LINE ? 3 : h ? 2 : 0;
  for (s32 i = 0; i < n; ++i) {
    menuDrawKindIcon(440, h[i].y, h[i].kind);
    list_text(458, h[i].y + 2, txd_text(h[i].text), 0);
  }
}

void menuDrawLevel(s32 x, s32 y, s32 v) { level(x, y, v, false); }
void menuDrawLevelShadow(s32 x, s32 y, s32 v) { level(x, y, v, true); }
// In this family the first flag turns on the HP colouring and the second the shadow; the rest is
// the choice of column layout.
void menuDrawHp(s32 x, s32 y, s32 c, s32 m) { gauge(HP, x, y, c, m, true, false); }
void menuDrawHpShadow(s32 x, s32 y, s32 c, s32 m) { gauge(HP, x, y, c, m, true, true); }
void menuDrawEp(s32 x, s32 y, s32 c, s32 m) { gauge(EP, x, y, c, m, false, false); }
void menuDrawEpShadow(s32 x, s32 y, s32 c, s32 m) { gauge(EP, x, y, c, m, false, true); }
void menuDrawHpWide(s32 x, s32 y, s32 c, s32 m) { gauge(HP_WIDE, x, y, c, m, true, false); }
void menuDrawHpWideShadow(s32 x, s32 y, s32 c, s32 m) { gauge(HP_WIDE, x, y, c, m, true, true); }
void menuDrawEpWide(s32 x, s32 y, s32 c, s32 m) { gauge(EP_WIDE, x, y, c, m, false, false); }
void menuDrawEpWideShadow(s32 x, s32 y, s32 c, s32 m) { gauge(EP_WIDE, x, y, c, m, false, true); }

s32 menuDrawItemList(s32 x, s32 y, const CursorBuffer *cursor) {
  menuDrawListWindow(x, y, page_of(cursor, MENU_ITEM_LIST_ROWS), pages_of(cursor, MENU_ITEM_LIST_ROWS));
  menuDrawTitledFrame(x + 8, y + 32, 161, 223, "  List");
  menuDrawTitledFrame(x + 171, y + 32, 45, 223, "  Num");
  menuDrawCell(299, x + 67, y + 4, 0);
  return list_page(cursor, MENU_ITEM_LIST_ROWS, x + 10, 157, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    // The row number is a place in the current selection window, not an item number, so it is
    // translated before any text or count is fetched.
    const s32 id = selectionWindowEntryId(at);
    *rx = x + 24, *ry = y + 48 + 20 * i;
    // An entry that cannot be chosen stays in the list, only dimmed, so positions match the
    // cursor's count.
    list_text(*rx, *ry, hitActionTextGet(id, 0), (lit ? TEXT_PULSE : 0) | (selectionEntryIsEligible(at) ? 0 : TEXT_DIMMED));
    textDrawDecimal(x + 185, *ry + 2, dataBoxChkCategory1(id), 2, lit ? DIGIT_LIT : TEXT_COLOUR);
  });
}

s32 menuDrawItemListDetail(s32 x, s32 y, const CursorBuffer *cursor) {
  menuDrawListFrame(x, y, 450, 287);
  menuDrawCell(28, x + 374, y + 268, 0);
  // The page number is printed from 1, while the cells below take it from 0.
  textDrawDigits(x + 400, y + 268, page_of(cursor, MENU_KEY_ITEM_ROWS) + 1, 2);
  menuDrawPageCells(x + 12, y + 257, page_of(cursor, MENU_KEY_ITEM_ROWS), pages_of(cursor, MENU_KEY_ITEM_ROWS), 8);
  for (s32 c = 0; c < 2; ++c) {
    menuDrawBorder(x + 8 + 218 * c, y + 32, 216, 223, 0x80381a1a);
    menuDrawTitledFrame(x + 8 + 218 * c, y + 37, 161, 213, "  List");
    menuDrawTitledFrame(x + 171 + 218 * c, y + 37, 45, 213, "  Num");
  }
  menuDrawCell(299, x + 180, y + 4, 0);
  return list_page(cursor, MENU_KEY_ITEM_ROWS, x + 10, 157, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    // Nine rows to a column: i 11 is the third row of the second column, at x + 236 and y + 96.
    // Ids start at 1, so the first row is id 1.
    const s32 id = at + 1, column = x + 18 + 218 * (i / 9);
    *rx = column, *ry = y + 54 + 21 * (i % 9);
    // Every id keeps its row. One not held shows the placeholder text 400 and no count.
    const s32 held = dataBoxChkCategory3(id);
    list_text(*rx, *ry, held > 0 ? dataBoxCategory3TextGet(id, 0) : txd_text(400), lit ? TEXT_PULSE : 0);
    if (held > 0) textDrawDecimal(column + 189, *ry + 2, held, 2, lit ? DIGIT_LIT : TEXT_COLOUR);
  });
}

s32 menuDrawPlainItemList(s32 x, s32 y, const CursorBuffer *cursor) {
  menuDrawListFrame(x, y, 207, 287);
  const s32 pages = pages_of(cursor, MENU_ACCESSORY_ROWS);
  // A single page needs neither the page number nor the page cells.
  if (pages > 1) {
    menuDrawCell(28, x + 131, y + 268, 0);
    textDrawDigits(x + 175, y + 268, page_of(cursor, MENU_ACCESSORY_ROWS) + 1, 2);
    menuDrawPageCells(x + 12, y + 257, page_of(cursor, MENU_ACCESSORY_ROWS), pages, 8);
  }
  menuDrawTitledFrame(x + 8, y + 36, 144, 190, "  List");
  menuDrawTitledFrame(x + 154, y + 36, 45, 190, "  Num");
  menuDrawCell(321, x + 60, y + 4, 0);
  return list_page(cursor, MENU_ACCESSORY_ROWS, x + 10, 140, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    // Rows past the list fall back to id 0 rather than reading beyond the filled part of the
    // array.
    const s32 id = at >= 0 && at < selectionPlainCount ? selectionAccessoryList[at] : 0;
    *rx = x + 24, *ry = y + 52 + 20 * i;
    list_text(*rx, *ry, itemTextGet(id, 0), lit ? TEXT_PULSE : 0);
    textDrawDecimal(x + 168, *ry + 2, dataBoxChkCategory2(id), 2, lit ? DIGIT_LIT : TEXT_COLOUR);
  });
}

s32 menuDrawMemberItemList(s32 x, s32 y, const CursorBuffer *cursor, s32 key) {
  menuDrawListFrame(x, y, 224, 170);
  menuDrawTitledFrame(x + 8, y + 32, 161, 106, "  List");
  menuDrawTitledFrame(x + 171, y + 32, 45, 106, "  EP");
  menuDrawCell(298, x + 67, y + 4, 0);
  menuDrawCell(67, x + 152, y + 151, 0);
  // Current EP is read from the battle entry, so the list dims as EP is spent.
  const BattleEntry *e = battleSlotGet(key);
  return list_page(cursor, MENU_ETHERS, x + 10, 157, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    const s32 ether = at >= 0 && at < MENU_ETHERS ? learnedEtherList[at] : 0;
    // An empty row costs 0 and skips the calculation.
    const s32 cost = ether ? calcTakeEpGetMenu(key, ether) : 0;
    *rx = x + 24, *ry = y + 48 + 20 * i;
    // With 5 EP an ether costing 6 is dimmed. Without a battle entry every row is.
    list_text(*rx, *ry, battleLookupTextGet(ether, 0), (lit ? TEXT_PULSE : 0) | (e && e->ep >= cost ? 0 : TEXT_DIMMED));
    textDrawDecimal(x + 185, *ry + 2, cost, 2, lit ? DIGIT_LIT : TEXT_COLOUR);
  });
}

s32 menuDrawItemCategory(s32 x, s32 y, const CursorBuffer *cursor) {
  menuDrawListWindow(x, y, page_of(cursor, MENU_EQUIP_LIST_ROWS), pages_of(cursor, MENU_EQUIP_LIST_ROWS));
  menuDrawTitledFrame(x + 8, y + 82, 164, 119, "  List");
  menuDrawTitledFrame(x + 174, y + 82, 43, 119, " Sort");
  menuDrawCell(300, x + 67, y + 4, 0);
  PartyMember *m = ptGetMenuMember();
  return list_page(cursor, MENU_EQUIP_LIST_ROWS, x + 10, 160, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    const s32 entry = at >= 0 && at < equipItemCount ? equipItemList[at] : 0;
    *rx = x + 24, *ry = y + 98 + 23 * i;
    bool equipped = false;
    const u8 *rows = menu_member_rows(m);
    // Checks all of the member's rows, so an entry worn in any one of them is dimmed. Without a
    // member's rows nothing counts as equipped.
    for (s32 r = 0; rows && r < menu_member_row_count(m); ++r) equipped |= rows[r] == entry;
    list_text(*rx, *ry, statusTextGet(entry, 0), (lit ? TEXT_PULSE : 0) | (equipped ? TEXT_DIMMED : 0));
    menuDrawCell(307, x + 186, *ry, 0);
  });
}

s32 menuDrawEquipPanel(s32 x, s32 y, const CursorBuffer *rows) {
  const s32 n = rows ? (s32)rows->count : 0;
  PartyMember *m = ptGetMenuMember();
  const u8 *values = menu_member_rows(m);
  // The frame grows by 20 a row and keeps room for one when there are none: three rows make it 115
  // high.
  menuDrawTitledFrame(x, y, 157, 20 * (n > 0 ? n : 1) + 55, "  Equip");
  return list_page(rows, (s32)MEMBER_EQUIPPED_ROWS, x + 6, 144, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    const s32 v = values && at < (s32)MEMBER_EQUIPPED_ROWS ? values[at] : 0;
    *rx = x + 16, *ry = y + 32 + 20 * i;
    // The same byte names an item for a vehicle and a status entry for a person, so the mode
    // decides which text table is read.
    list_text(*rx, *ry, menuCopilotModeFlag ? itemTextGet(v, 0) : statusTextGet(v, 0), lit ? TEXT_PULSE : 0);
  });
}

s32 menuDrawConfig(s32 x, s32 y, const CursorBuffer *cursor) {
  menuDrawTitledFrame(x - 40, y, 350, 196, "  Configuration");
  menuDrawTitledFrame(x - 40, y + 206, 350, 54, "  Instruction");
  // Indexed by kind. 0 means the row has no value text; any other number picks a pair of texts,
  // the value choosing within it.
  static const s8 LABELS[8] = {1, 4, 2, 1, 6, 0, 0, 5};
  const u8 *b = (const u8 *)&SaveData;
  return list_page(cursor, MENU_CONFIG_ROWS - 1, x - 12, 338, [&](s32 at, s32 i, bool lit, s32 *rx, s32 *ry) {
    // The ninth row stands apart, in the lower frame, and its value column holds a fixed line
    // instead of a setting.
    const s32 kind = menuConfigRowKindTable[at];
    *rx = x - 16, *ry = at == 8 ? y + 228 : y + 22 + 20 * i;
    list_text(*rx, *ry, txd_text(342 + kind), lit ? TEXT_PULSE : 0);
    if (at == 8) {
      list_text(x + 128, *ry, "Square: Mod Options", TEXT_DIMMED);
      return;
    }
    // The range test comes first because it guards the index into LABELS.
    if (kind > 7 || !LABELS[kind]) return;
    s32 v = 0;
    switch (kind) {
      case 0: v = menuCursorMemory; break;
      case 1: v = menuCursorMemoryAlt; break;
      case 2: v = menu_option_byte(SAVE_SOUND_OUTPUT); break;
      // The saved byte means vibration off, so it is turned round to show 1 for on.
      case 3: v = menu_option_byte(SAVE_VIBRATION_OFF) ? 0 : 1; break;
      // Any non-zero byte counts as 1, which keeps the text within its pair.
      case 4: v = b[SAVE_CAPTION_SETTING] != 0; break;
      case 7: v = menu_option_byte(SAVE_MOVIE_OPTION); break;
      default: break;
    }
    // Kind 3 has label 1, so its texts are 355 for off and 356 for on.
    list_text(x + 148, *ry, txd_text(353 + 2 * LABELS[kind] + v), lit ? TEXT_PULSE : 0);
  });
}

void menuDrawSlotItems(MenuSlotRecord *) {
  menuDrawItemList(13, 95, &windowListCursor);
  menuDrawItems(&itemMenuBlock);
}

void menuDrawEtherPage(MenuSlotRecord *) {
  const PartyMember *m = ptGetMenuMember();
  // Without a menu member the list is drawn for key 0.
  menuDrawMemberItemList(13, 212, &learnedEtherCursor, m ? (s32)m->id : 0);
  const bool c = menuCopilotModeFlag != 0;
  menuDrawCell(353, 17, 183, 0);
  menuDrawCell(355, c ? 175 : 158, 183, 0);
  // The middle piece fills the gap exactly: from 33, a width of 142 reaches the right end at 175,
  // and 125 reaches it at 158.
  menuDrawCellSized(354, 33, 183, c ? 142 : 125, 17, 0);
  menuDrawCell(313, c ? 72 : 64, 182, 0);
  menuDrawItems(&itemMenuBlock);
}

// Prints the new value; the old one only decides the colour and the mark, with mark 0 for a drop
// and 1 for a rise.
void menuDrawStatCompare(s32 x, s32 y, s32 before, s32 after) {
  u32 colour = TEXT_COLOUR;
  if (after != before) {
    colour = after < before ? 0x8010104b : 0x80641b15;
    menuDrawCompareMark(x + 30, y, after < before ? 0 : 1, colour);
  }
  textDrawDecimal(x, y, after, 3, colour);
}

// Compares the member's totals with those after putting the candidate in the given row. The
// candidate is really applied to the battle entry, the totals are worked out, and everything is
// put back before drawing.
void menuDrawCharStats(s32 x, s32 y, PartyMember *m, s32 candidate, s32 row) {
  const s32 key = m ? (s32)m->id : 0;
  BattleEntry *slot = battleSlotGet(key);
  const BattleEntry *view = slot ? calcTotalParaMenu(key) : nullptr;
  if (!view) return;
  // Copied by value, because the preview below changes the entry and calculates again. The kept
  // copy is what HP and EP are restored from.
  const BattleEntry before = *view, kept = *slot;
  // A row of -1 means nothing is being tried, and then both sides of the comparison are equal.
  const bool preview = row >= 0 && row < (s32)MEMBER_EQUIPPED_ROWS;
  if (preview) {
    menu_equip_apply(m, row, candidate);
    view = calcTotalParaMenu(key);
  }
  // If the second calculation gives nothing, the old totals are shown as unchanged.
  const BattleEntry after = view ? *view : before;
  if (preview) {
    const u8 *rows = menu_member_rows(m);
    // The member's own rows still hold what is worn, so that value is applied again; a row beyond
    // the count gets 0.
    menu_equip_apply(m, row, rows && row < menu_member_row_count(m) ? rows[row] : 0);
    // The preview never spends or heals: HP and EP as they were, whatever
    // the candidate did to their maximums.
    slot->hp = kept.hp;
    slot->ep = kept.ep;
    // Run once more so that the totals match the restored equipment for whoever reads them next.
    calcTotalParaMenu(key);
  }
  static const char *const NAMES[7] = {"Str", "Vit", "Dex", "Eva", "Agl", "Eatk", "Edef"};
  const BatUnitRecord &o = before.record, &n = after.record;
  const s32 old_values[7] = {o.physAttack, o.physDefence, o.accuracy, o.evasion, o.agility, o.etherAttack, o.etherDefence};
  const s32 new_values[7] = {n.physAttack, n.physDefence, n.accuracy, n.evasion, n.agility, n.etherAttack, n.etherDefence};
  menuDrawPanel(x, y, 86, 139, 0x80808080);
  for (s32 i = 0; i < 7; ++i) {
    const s32 ry = y + 10 + 18 * i;
    // Vehicles call the first two figures by other names: Pow for the first and Arm for the
    // second.
    const char *name = menuCopilotModeFlag && i < 2 ? (i ? "Arm" : "Pow") : NAMES[i];
    list_text(x + 8, ry, name, 0);
    list_text(x + 42, ry, ":", 0);
    menuDrawStatCompare(x + 53, ry + 2, old_values[i], new_values[i]);
    if (stat_observer) stat_observer->stat(stat_observer->context, i, old_values[i], new_values[i]);
  }
  // The points beside it, under the member's panel.
  const s32 w = menuCopilotModeFlag ? 174 : 157, px = x - w - 6, py = y + 86;
  // With the x values menuDrawEquipPage passes, both widths put this panel at 17: 180 - 157 - 6
  // and 197 - 174 - 6.
  menuDrawPanel(px, py, w, 53, 0x80808080);
  list_text(px + 8, py + 8, "Next Lv", 0);
  textDrawDecimal(px + w - 80, py + 10, m->slotRecord ? m->slotRecord->experienceNeeded : 0, 8, TEXT_COLOUR);
  list_text(px + 8, py + 28, "Total Exp", 0);
  textDrawDecimal(px + w - 98, py + 30, m->slotRecord ? m->slotRecord->experience : 0, 10, TEXT_COLOUR);
}

void menuDrawEquipPage(MenuSlotRecord *slot) {
  const bool tab0 = menuCopilotModeFlag || menuTabCursor.position == 0;
  PartyMember *m = ptGetMenuMember();
  // These stand for no preview unless menu_equip_preview fills them in.
  s32 entry = 0, row = -1;
  menu_equip_preview(slot, m, &entry, &row);
  menuDrawCharStats(menuCopilotModeFlag ? 197 : 180, 99, m, entry, row);
  if (menuCopilotModeFlag) {
    menuDrawPlainItemList(292, 95, &equipItemCursor);
    menuDrawEquipPanel(124, 247, &equipSlotCursor);
    // The chosen vehicle's pilot and copilot.
    menuDrawItemHighlighted(&mainMenuBlock, mainMenuBlock.cursor + 3);
    // Seats repeat every three items, so vehicle 1 has its seats in items 4 and 7.
    menuDrawItemHighlighted(&mainMenuBlock, mainMenuBlock.cursor + 6);
  } else {
    // On the other tab the slots remain visible but faint; the reset afterwards keeps that from
    // reaching the list beside them.
    if (!tab0) fontObjSetOpacity(64);
    menuDrawEquipPanel(107, 247, &equipSlotCursor);
    fontObjResetOpacity();
    menuDrawItemCategory(275, 95, &equipItemCursor);
  }
  // The key panel: square removes, circle equips.
  if (tab0 && slot && slot->pageState != 1) {
    // The hints sit below the slot panel and move down with its length: three slots give y 308, or
    // 320 in copilot mode.
    const s32 x = -16 + 24, y = 16 * (s32)equipSlotCursor.count + 12 * (menuCopilotModeFlag ? 1 : 0) + 260;
    // Page state 6 swaps both texts for their removal versions; the buttons stay the same.
    const bool removing = slot->pageState == 6;
    menuDrawKindIcon(x, y + 4, 3);
    menuDrawKindIcon(x, y + 24, 2);
    list_text(x + 18, y + 5, txd_text(removing ? 264 : 262), 0);
    list_text(x + 18, y + 25, txd_text(removing ? 265 : 263), equipSlotCursor.count ? 0 : TEXT_DIMMED);
  }
}

void menuDrawKeyItemDetail(MenuSlotRecord *) { menuDrawItemListDetail(31, 95, &recordItemCursor); }

void menuDrawConfigPage(MenuSlotRecord *slot) {
  // Without a slot the state counts as 0, which shows the ordinary settings list.
  const u8 state = slot ? slot->pageState : 0;
  if (state == 8) {
    zmodConfigDraw();
  } else if (state == 7) {
    menuDrawTitledFrame(9, 92, 494, 289, "  Controller");
    for (s32 i = 0; i < 4; ++i) {
      static const s32 BUTTONS[4] = {133, 135, 132, 134};
      // The common backing cell goes under each button, so it is drawn first.
      menuDrawCell(131, 404, 114 + 40 * i, 0);
      menuDrawCell(BUTTONS[i], 404, 114 + 40 * i, 0);
    }
  } else {
    menuDrawConfig(121, 100, &menuConfigCursor);
  }
}

// Draws a member in the form the layout mode asks for. The branches below choose the form; each
// that can be selected also records a glow frame and its place, which is drawn once at the end.
void menuDrawPartyPanel(MenuBlockItem *item, s32 x, s32 y, s32 type) {
  const s32 key = key_at(item);
  // A non-zero key proves that the item, its entry and its member exist, so the entry can be
  // dereferenced further down without another test. Type 9 is the layout that shows no panels.
  if (!item || !key || type == 9) return;
  // The item's brightness is the panel's opacity: a dark item is not seen.
  const s32 bright = item->highlight.x < 0 ? 0 : item->highlight.x > 128 ? 128 : item->highlight.x;
  if (bright == 0) return;
  PartyMember *m = *menuItemMemberEntry(item);
  const BattleEntry *slot = battleSlotGet(key);
  // Maximums and level come from the calculated totals, while current HP and EP come from the
  // battle entry itself.
  const BattleEntry *full = slot ? calcTotalParaMenu(key) : nullptr;
  if (!slot || !full) return;
  char shown[MENU_NAME_BYTES];
  menu_text_name(m->status ? m->status->name : nullptr, shown, sizeof shown);
  const s32 icon = icon_of(m), lv = full->record.level, hp = slot->hp, maxHp = full->record.maxHp;
  const s32 ep = slot->ep, maxEp = full->record.maxEp;
  const s32 counter = m->slotRecord ? m->slotRecord->experience : 0;
  const bool narrow = (item->flags & MENU_ITEM_NARROW) != 0;
  const bool vehicle = (item->flags & MENU_ITEM_VEHICLE) != 0;
  fontObjSetOpacity((u8)bright);
  // -1 means no glow frame; the forms for types 4 and 8 leave it so.
  s32 glow = -1, gx = x, gy = y;
  // A copilot seat: the bar, its seat picture, the member's icon and name.
  auto seat = [&] {
    menuDrawThreePieceBar(x, y, 94);
    menuDrawLitIconMarked(x + 8, y - 9, icon);
    list_text(x + 36, y + 5, shown, TEXT_UI_OPACITY);
    menuDrawCell(item->flags & MENU_ITEM_SEAT ? 317 : (item->flags & MENU_ITEM_ALT_EMPTY) ? 319 : 318, x + 28, y - 12, 0);
    // The same offset menuPlaceItemCursor gives a seat, so the glow and the cursor frame coincide.
    glow = 3, gx = x - 8, gy = y - 18;
  };
  // The head every wide panel shares: its cell, icon, name and level.
  auto head = [&](s32 levelX) {
    menuDrawCell(narrow ? 289 : 288, x + 47, y + 4, 0);
    menuDrawIndexedIconMarked(x + 6, y, icon);
    list_text(x + 52, y + 7, shown, TEXT_UI_OPACITY);
    menuDrawLevel(x + levelX, y + 3, lv);
  };
  // The wide panel with its gauges and the member's counter; a vehicle's
  // is wider and its gauges too.
  auto wide = [&](bool wider) {
    menuDrawPanel(x, y + 25, wider ? 175 : 157, 39, 0x80808080);
    head(wider ? 136 : 119);
    (wider ? menuDrawHpWide : menuDrawHp)(x + 48, y + 26, hp, maxHp);
    (wider ? menuDrawEpWide : menuDrawEp)(x + 48, y + 42, ep, maxEp);
    menuDrawStatIcon(5, x + (wider ? 64 : 48), y + 61, ICON_COLOUR);
    textDrawDecimal(x + (wider ? 112 : 96), y + 65, counter, 8, TEXT_COLOUR);
    // Kind 2 is the vehicle's frame and kind 0 the wide one, each at the cursor's own offset for
    // it.
    glow = wider ? 2 : 0, gx = x - (wider ? 9 : 10), gy = y - 10;
  };
  if (type == 4) {
    menuDrawBadge(x, y);
    menuDrawCellSized(narrow ? 289 : 288, x + 14, y + 6, cell_width(narrow ? 289 : 288), 8, 0);
    menuDrawCellSized(narrow ? 277 : 276, x + 128, y + 1, 90, 16, 0);
    menuDrawLitIcon(x + 8, y - 3, icon);
    list_text(x + 36, y - 1, shown, TEXT_UI_OPACITY);
    // menuSetValuesMode decides this: class and skill points in place of HP and EP.
    if (item->flags & MENU_ITEM_VALUES) {
      const s32 *cp = selection_class_points(m), *sp = selection_skill_points(m);
      menuDrawStatIcon(2, x + 56, y + 13, ICON_COLOUR);
      textDrawDecimal(x + 80, y + 17, cp ? *cp : 0, 5, TEXT_COLOUR);
      menuDrawStatIcon(3, x + 140, y + 13, ICON_COLOUR);
      textDrawDecimal(x + 164, y + 17, sp ? *sp : 0, 5, TEXT_COLOUR);
    } else {
      menuDrawHp(x + 40, y + 13, hp, maxHp);
      menuDrawStatIcon(1, x + 148, y + 13, ICON_COLOUR);
      textDrawDecimal(x + 172, y + 17, ep, 2, TEXT_COLOUR);
      slash(x + 191, y + 17, false);
      textDrawDecimal(x + 201, y + 17, maxEp, 2, TEXT_COLOUR);
    }
  } else if ((type == 5 || type == 6) && vehicle) {
    // In the copilot layouts vehicles take the wide form and everyone else falls through to the
    // seat form.
    wide(true);
  } else if (type == 5 || type == 6 || (type == 7 && !vehicle)) {
    seat();
  } else if (type == 7 || type == 3) {
    // menuDrawItems sends list B members of mode 7 here as type 3, so they get the 157-wide frame
    // and the vehicle the 174-wide one.
    menuDrawTabFrame(x, y + 11, type == 7 ? 174 : 157, 71);
    head(type == 7 ? 136 : 119);
    menuDrawCellSized(narrow ? 277 : 276, x + 52, y + 24, 90, 16, 0);
    (type == 7 ? menuDrawHpWide : menuDrawHp)(x + 48, y + 43, hp, maxHp);
    (type == 7 ? menuDrawEpWide : menuDrawEp)(x + 48, y + 59, ep, maxEp);
    glow = 2, gx = x - 9, gy = y - 10;
  } else if (type == 8) {
    menuDrawPanel(x, y + 41, 174, 39, 0x80808080);
    head(136);
    menuDrawHpWide(x + 48, y + 42, hp, maxHp);
    menuDrawEpWide(x + 48, y + 58, ep, maxEp);
  } else if (narrow) {
    // The remaining types use the block's own layouts: narrow items get this flat panel and the
    // rest the wide one.
    menuDrawPanel(x, y, 226, 43, 0x80808080);
    menuDrawCell(289, x + 14, y + 4, 0);
    menuDrawLitIconMarked(x + 6, y + 4, icon);
    list_text(x + 40, y + 7, shown, TEXT_UI_OPACITY);
    menuDrawLevel(x + 47, y + 20, lv);
    menuDrawHp(x + 112, y + 4, hp, maxHp);
    menuDrawEp(x + 121, y + 20, ep, maxEp);
    glow = 1, gx = x - 10, gy = y - 14;
  } else {
    wide(false);
  }
  // The glow lights the member's frame over the panel.
  if (glow >= 0 && item->highlight.y > 0) {
    // The glow is scaled by the item's brightness, so a full glow on an item dimmed to 32 is drawn
    // at 32.
    const s32 g = item->highlight.y * bright / 128;
    fontObjSetOpacity((u8)(g > 128 ? 128 : g));
    menuDrawPanelHighlight(gx, gy, glow);
  }
  fontObjResetOpacity();
}

// Uses the seat form's bar, mark and glow places, so a seat does not shift when it is filled or
// emptied.
void menuDrawEmptyPartySlot(MenuBlockItem *item, s32 x, s32 y) {
  if (!item || item->highlight.x <= 0) return;
  fontObjSetOpacity((u8)(item->highlight.x > 128 ? 128 : item->highlight.x));
  menuDrawThreePieceBar(x, y, 94);
  if (item->flags & MENU_ITEM_SEAT) {
    menuDrawCell(317, x + 28, y - 12, 0);
    if (item->flags & MENU_ITEM_JOINS_LATER) {
      // Two cells laid over each other where a member's icon would be.
      menuDrawCell(344, x + 8, y - 9, 0);
      menuDrawCell(345, x + 8, y - 9, 0);
    }
  } else {
    menuDrawCell(item->flags & MENU_ITEM_ALT_EMPTY ? 319 : 318, x + 28, y - 12, 0);
  }
  if (item->highlight.y > 0) menuDrawPanelHighlight(x - 8, y - 18, 3);
  fontObjResetOpacity();
}

// The member block in its layout, and the Extra panel easing in beside it
// with the play time and, by the scene's progress, one line.
void menuDrawPartyPage(MenuSlotRecord *) {
  menuDrawItems(&mainMenuBlock);
  // Kept between frames so the easing can go on. x is the panel's place, starting at 512; y is no
  // place but a measure from 255 down to 0 that shapes the reserve's border.
  static UiEasePair extra = {512, 255, 512, 255, 512 * 16, 255 * 16, 8};
  const s32 mode = mainMenuBlock.mode;
  // The panel comes in for the two overview layouts and leaves for all others.
  if (mode == 0 || mode == 5)
    fontTrackSetTarget(&extra, 280, 0);
  else
    fontTrackSetTarget(&extra, 512, 255);
  fontTrackEase(&extra);
  const s32 x = extra.x;
  menuDrawPanel(x, 329, 240, 43, 0x80808080);
  menuDrawTitledFrame(x + 6, 334, 107, 33, "  Extra");
  menuDrawPlayTime(x + 117, 334);
  // Page 0 has no line; page 1 reads text 12.
  if (menuExtraPageIndex) list_text(x + 22, 349, txd_text(11 + menuExtraPageIndex), 0);
  if (mode != 5 && mode != 6) return;
  // The finer fixed value makes the change smoother. It starts at 255 * 16 = 4080, where the
  // border is 214 by 87 at (283, 279); at 0 it is 174 by 39 at (323, 276).
  const s32 t = extra.fixedY;
  menuDrawBorder(323 - 41 * t / 4096, 276 + 4 * t / 4096, 174 + 41 * t / 4096, 39 + 49 * t / 4096, 0x80381a1a);
  menuDrawCell(319, 400, 260 + 4 * t / 4096, 0);
  menuDrawCell(320, 452, 260 + 4 * t / 4096, 0);
  if (mode != 5) return;
  // The reserve: list B entries 6-9.
  s32 count = 0;
  // At most four are gathered, without gaps, so empty entries do not leave holes in the row.
  const PartyMember *reserve[4] = {};
  for (s32 i = 6; i < PARTY_SLOTS && count < 4; ++i)
    if (ptState.pilots[i]) reserve[count++] = ptState.pilots[i];
  // The row is centred on x 410: two icons start at 386 and 410, each taking 24.
  for (s32 i = 0; i < count; ++i) menuDrawIndexedIcon(410 - 12 * count + 24 * i, 283, icon_of(reserve[i]));
}

void menuDrawPlayTime(s32 x, s32 y) {
  sZglDate now{};
  // The clock is read at every draw, so the time shown keeps running while the menu is open.
  zglClockRead(&now);
  s32 hours, minutes, seconds;
  // The time is the clock now less the recorded start, and the helper splits it into the three
  // figures.
  save_play_time_shown((s32)(zglClockDayTime2UInt(&now) - ptProgressRecord.playStart), &hours, &minutes, &seconds);
  menuDrawTitledFrame(x, y, 107, 33, "  Time");
  textDrawDigits(x + 16, y + 15, hours, 2);
  list_text(x + 35, y + 15, ":", 0);
  textDrawDigitsZero(x + 45, y + 15, minutes, 2);
  list_text(x + 63, y + 15, ":", 0);
  textDrawDigitsZero(x + 73, y + 15, seconds, 2);
}

}
