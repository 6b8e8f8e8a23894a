// The window callbacks the menu pages and the save screen share: the status
// card of a party member, the help window with its pages, and the list and
// question window. Each is the callback of a `WindowDX` whose data word is
// the address of its record below; the window calls it with state 1 to set
// it up and with state 3 to draw it each frame.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "game1/menu/menu_bg.h"
#include "game1/menu/widget.h"
#include "game1/menu/window.h"
#include "platform/console/types.h"

// The help window's record. The owner may change `text` at any frame.
struct sMenuInfo {
  const u8 *text;
  const u8 *shown;  // the text on display
  eMessage message;
  u8 lines;
  u8 page;  // 0 lines one and two, 1 lines three and four
  u8 blink;
  u8 pad;
  sPrintSprite deco[3];
  sPrintSprite arrow;
  sPrintRect clip;
};

// The list and question window's record.
constexpr u32 MENU_SELECT_ROWS = 12;
enum : u8 { MENU_SELECT_LIST = 0, MENU_SELECT_QUESTION = 1, MENU_SELECT_LIST2 = 2, MENU_SELECT_QUESTION_LIFTED = 3 };
struct sMenuSelect {
  u8 mode;
  u8 count;  // rows, or answers of a question
  s8 row;    // the cursor
  u8 pad;
  const u8 *question;
  const u8 *rows[MENU_SELECT_ROWS];
  u8 disabled[MENU_SELECT_ROWS];  // drawn at colour 64
  eMessage text[MENU_SELECT_ROWS + 1];
  eCursol cursor;
  eRibbon bar;
};

// A status card. `id` is the character; a negative id takes the character
// from `unit` and draws the HP and EP columns further left, and -2 leaves
// the HP, EP and experience numbers out.
enum : s8 { MENU_STATUS_SHIFTED = -1, MENU_STATUS_PLAIN = -2 };
struct sMenuStatus {
  s8 id;
  u8 compare;  // 1: hp_new and ep_new are shown against the maxima
  u8 pad[2];
  s32 unit;
  s16 hp_new, ep_new;
  s32 character;  // resolved at set-up
  eMessage name;
  eNumber hp, ep, level, next, total;
  eSprite leader, face;
  eTagFont labels[4];
  sGefGauge hp_bar, ep_bar;
};

extern "C" {
s32 MenuStatusDisp(WindowDX *window, u32 card);
s32 MenuInfoWindow(WindowDX *window, u32 info);
s32 MenuSelectWindow(WindowDX *window, u32 list);
void MenuPasWindow(void);
}

// Lines of a font text up to its first wait mark; 0 for none.
s32 menu_text_lines(const u8 *text);
// A WindowDX set up with its place, size, title and callback.
void menu_window_set(WindowDX *w, s32 x, s32 y, s32 z, s32 width, s32 height, const u8 *title,
                     WindowDXCallback callback, const void *record);
// A "Select" window asking `question` with Yes and No, opening at (x, y).
void menu_yes_no_set(WindowDX *w, sMenuSelect *rows, const u8 *question, s32 x, s32 y, s32 z, s32 width,
                     const u8 *title = (const u8 *)"Select");
// A list window of the given rows (at most MENU_SELECT_ROWS), opening at (x, y).
void menu_list_set(WindowDX *w, sMenuSelect *rows, std::initializer_list<const char *> texts, s32 x, s32 y, s32 z,
                   s32 width, s32 height, const u8 *title);
// The 544 x 54 help line at the left edge, without a panel, opening.
void menu_help_window_set(WindowDX *w, sMenuInfo *info, s32 y, s32 z);

// A panel with a text of its own that slides between two x positions: the
// pages' small read-only windows (totals, points, labels).
struct sMenuTextWindow {
  WindowDX window;
  eMessage message;
  bool set;
  char text[256];
};
// One frame of it: set up on the first call at `hidden_x`, slid towards
// `shown_x` while `on` (else back), the text drawn inside once it has come in.
void menu_text_window(sMenuTextWindow *w, s32 hidden_x, s32 shown_x, s32 y, s32 z, s32 width, s32 height,
                      const u8 *title, bool on);

// A points ribbon: a style-3 band of 256 x 24 with a tag label and a
// number, sliding between two x positions. The label ends
// MENU_RIBBON_LABEL_END into the band: on it, clear of a list window's
// edge beside it and of the number's place.
constexpr s32 MENU_RIBBON_LABEL_END = 88;
struct sMenuPointRibbon {
  eRibbon ribbon;
  eTagFont label;
  eNumber number;
  bool set;
};
// One frame of it; `label` is tag-font text (it begins with the tag code
// 1); `type` NUMBER_OF shows `value` against `most`.
void menu_point_ribbon(sMenuPointRibbon *r, const u8 *label, s32 hidden_x, s32 shown_x, s32 y, s32 z, bool on,
                       s32 value, u8 digits, u8 type = NUMBER_PLAIN, s32 most = 0);

// A value now and with a change: a tag label, the value and the changed
// value coloured blue when higher and red when lower.
struct sMenuCompare {
  eTagFont label;
  eNumber now, after;
  eMessage mark;  // between the two
  bool set;
};
// Draws it with its label at (x, y); the numbers end `width` to the right.
void menu_compare(sMenuCompare *c, const u8 *label, s32 x, s32 y, s32 z, s32 width, s32 now, s32 after, u8 digits);
// The changed value's colour: 2 higher, 1 lower, 0 the same.
u8 menu_compare_mode(s32 now, s32 after);

// The item kinds' icons, in the Item page's kind order.
enum : u8 {
  MENU_ICON_ITEMS,
  MENU_ICON_SPECIAL,
  MENU_ICON_WEAPONS,
  MENU_ICON_ACCESSORIES,
  MENU_ICON_AMMO,
  MENU_ICON_VAVE_WEAPONS,
  MENU_ICON_VAVE_ACCESSORIES,
  MENU_ICON_VAVE_AMMO,
  MENU_ICONS
};
u16 menu_kind_icon(u32 kind);

// An equipment row: the item kind's icon and the item's name, at colour
// `grey`.
struct sMenuItemRow {
  eSprite icon;
  eMessage name;
  bool set;
};
void menu_item_row(sMenuItemRow *r, u16 icon, const char *name, s32 x, s32 y, s32 z, u8 grey);

// Up and down arrows beside a column of `count` rows of which `shown`
// show from `first`: up while rows lie above, down while rows lie below.
struct sMenuScrollArrows {
  eCursol arrow[2];
  bool set;
};
void menu_scroll_arrows(sMenuScrollArrows *a, s32 x, s32 up_y, s32 down_y, s32 z, s32 first, s32 shown, s32 count);

// The L1 and R1 arrows beside a page's member: each jumps outwards for a
// few frames when its button is pressed.
struct sMenuArrows {
  eSprite arrow[2];
  s8 out[2];
  bool set;
};
void menu_l1r1_arrows(sMenuArrows *a, s32 left_x, s32 right_x, s32 y, s32 z, bool on, u16 pressed);
