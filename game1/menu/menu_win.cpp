/*
 * Draws the menus' windows and small widgets from records that the caller keeps. A window stores
 * its record's address and passes it to a callback, which prepares the record when the window
 * opens and draws from it while the window is shown, so the record must outlive the window.
 * Widgets without a callback use a `set` flag instead: the first call prepares them, so their
 * records must start zeroed, and later calls update and draw. Window contents are placed at the
 * window's depth plus 2, leaving plus 1 for the selection bar.
 */
#include "game1/menu/menu_win.h"

#include <cstring>
#include <initializer_list>

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/party.h"

namespace {

constexpr s32 ROW_STEP = 24, LIFT = 48, QUESTION_LIFT = 20;
constexpr u8 DIM = 64, NORMAL = 128;
constexpr u16 DECO_UV = 2816, ARROW_UV = 269, LEADER_UV = 811;
constexpr s32 LEVEL_MAX = 99;
constexpr u8 CODE_NEW_LINE = 10;

const u8 kHp[] = "HP", kEp[] = "EP", kLv[] = "Lv", kNext[] = "Next", kCompareMark[] = ">";
// Rising and falling values in a compare mode.
constexpr u8 RISE[3] = {80, 112, 160}, FALL[3] = {160, 72, 72};

void sprite_at(sPrintSprite &s, u16 uv, s32 x, s32 y, s32 z) {
  s.uv = uv;
  endSpriteSet(&s, SPRITE_SET_SIZE | SPRITE_SET_WHITE | SPRITE_SET_FRAME0);
  s.x = (s16)x, s.y = (s16)y, s.z = (u32)z;
  endPrintExtFunc(0, PRINT_SPRITE, &s);
}

void message_at(eMessage &m, s32 x, s32 y, s32 z, u8 grey) {
  m.x = (s16)x, m.y = (s16)y, m.z = z;
  m.r = m.g = m.b = grey;
}

// Leaves a border of 3 on each side. The help window's height of 54 leaves 48, which is exactly
// two text rows of 24 and the distance one page moves.
void clip_inside(sPrintRect &r, const WindowDX *w) {
  r.x = (s16)(w->x + 3), r.y = (s16)(w->y + 3), r.z = (u32)w->z;
  r.w = (s16)(w->w - 6), r.h = (s16)(w->h - 6);
}

s32 text_width(const u8 *text) { return text ? zglFontGetStringWidth((const char *)text) : 0; }

// ---- Help window.

void info_setup(sMenuInfo *i) {
  eMessageSet(&i->message, i->text);
  i->message.mode = 32;
  // Remembers which text the message was given, so info_draw can notice when the page puts in
  // another.
  i->shown = i->text;
  i->page = 0;
  i->blink = 0;
}

void info_draw(WindowDX *w, sMenuInfo *i) {
  // Only a new address counts as a change. Text rewritten in the same buffer keeps the current
  // page, as long as it still has three or more lines.
  if (i->text != i->shown) {
    eMessageTextChange(&i->message, i->text);
    i->shown = i->text;
    i->page = 0;
  }
  // One or two lines fit, so the page is forced to 0. From three lines on, R2 switches between
  // page 0 and page 1; there is no third page, so lines past the fourth are never reached.
  i->lines = (u8)menu_text_lines(i->text);
  if (i->lines < 3)
    i->page = 0;
  else if (PadData[0].word1.pressed & ZGL_PAD_R2)
    i->page ^= 1;
  const s32 z = w->z + 2;
  sprite_at(i->deco[0], DECO_UV, w->x - 8, w->y - 8, z);
  sprite_at(i->deco[1], DECO_UV + 1, w->x + w->w / 2 - 8, w->y - 8, z);
  sprite_at(i->deco[2], DECO_UV + 2, w->x + w->w - 8, w->y - 8, z);
  clip_inside(i->clip, w);
  // The scissor encloses only the message, hiding the lines of the other page. The frame pieces
  // are drawn before it and the arrow after it, because they may stand outside the clipped area.
  endPrintExtFunc(0, PRINT_SCISSOR_SET, &i->clip);
  message_at(i->message, w->x + 24, w->y + 3 - LIFT * i->page, z, NORMAL);
  eMessageMain(&i->message);
  endPrintExtFunc(0, PRINT_SCISSOR_RESET, nullptr);
  // The counter runs only for paged text. Bit 4 hides the arrow for the first 15 draws, shows it
  // for 16, hides it for 16, and so on.
  if (i->lines >= 3 && (++i->blink & 16)) sprite_at(i->arrow, ARROW_UV, w->x + w->w - 28, w->y + w->h - 22, z);
}

// ---- List and question window.

void select_setup(sMenuSelect *l) {
  // Keeps row numbers below MENU_SELECT_ROWS; the text entry at that index is reserved for the
  // question.
  if (l->count > MENU_SELECT_ROWS) l->count = MENU_SELECT_ROWS;
  for (u32 k = 0; k < MENU_SELECT_ROWS; ++k) {
    eMessageSet(&l->text[k], k < l->count ? l->rows[k] : nullptr);
    l->text[k].mode = 32;
  }
  eMessageSet(&l->text[MENU_SELECT_ROWS], l->question);
  l->text[MENU_SELECT_ROWS].mode = 32;
  eCursolSet(&l->cursor, CURSOL_HAND);
  eCursolModeChange(&l->cursor, 32);
  eRibbonSet(&l->bar, 1);
}

void select_draw(WindowDX *w, sMenuSelect *l) {
  const s32 z = w->z + 2;
  const bool question = l->mode == MENU_SELECT_QUESTION || l->mode == MENU_SELECT_QUESTION_LIFTED;
  // Limited again here because the page may change the count after the window has opened. A row
  // outside the list falls back to 0, also when the list is empty.
  const s32 count = l->count < MENU_SELECT_ROWS ? l->count : MENU_SELECT_ROWS;
  if (l->row < 0 || l->row >= count) l->row = 0;
  s32 top = w->y + 3;
  if (question) {
    eMessage &q = l->text[MENU_SELECT_ROWS];
    // Question and row texts are taken from the record on each draw, so the page can swap strings
    // without reopening the window.
    q.text = l->question;
    message_at(q, w->x + (w->w - text_width(l->question)) / 2, top, z, NORMAL);
    eMessageMain(&q);
    // The rows start 24 below the question, or only 4 below it in the lifted mode.
    top += ROW_STEP - (l->mode == MENU_SELECT_QUESTION_LIFTED ? QUESTION_LIFT : 0);
  }
  eRibbon &bar = l->bar;
  bar.x = (s16)(w->x + 3), bar.y = (s16)(top + ROW_STEP * l->row), bar.z = w->z + 1;
  bar.w = (s16)(w->w - 6), bar.h = (s16)ROW_STEP;
  if (count > 0) eRibbonMain(&bar);
  for (s32 k = 0; k < count; ++k) {
    eMessage &t = l->text[k];
    t.text = l->rows[k];
    const s32 x = question ? w->x + (w->w - text_width(l->rows[k])) / 2 : w->x + 19;
    // A disabled row is only dimmed. The bar and cursor can still rest on it, so refusing the
    // choice is up to the page.
    message_at(t, x, top + ROW_STEP * k, z, l->disabled[k] ? DIM : NORMAL);
    eMessageMain(&t);
  }
  if (count > 0) {
    // The cursor stands 16 to the left of the text in both layouts: before the centred row in a
    // question, and at 3 against the text's 19 in a list.
    const s32 x = question ? w->x + (w->w - text_width(l->rows[l->row])) / 2 - 16 : w->x + 3;
    l->cursor.x = (s16)x, l->cursor.y = (s16)(top + ROW_STEP * l->row + 4), l->cursor.z = z;
    eCursolMain(&l->cursor);
  }
}

// ---- Status card.

s32 character_of(const sMenuStatus *c) { return c->id >= 0 ? c->id : c->unit; }

void number_at(eNumber &n, s32 x, s32 y, s32 z, u8 type, u8 digits, s32 value) {
  n.x = (s16)x, n.y = (s16)y, n.z = z;
  n.type = type, n.digits = digits, n.value = value;
  n.mode = 3;
}

void label_at(eTagFont &l, const u8 *text, s32 x, s32 y, s32 z) {
  l.tag.text = text;
  l.x = (s16)x, l.y = (s16)y, l.z = z;
  eTagFontMain(&l);
}

// Packs both values into one number, the maximum in the high half and the current value in the low
// half: 50 of 120 becomes 0x00780032. Each is cut to 16 bits.
s32 fraction_of(s32 current, s32 most) { return (s32)((u32)(u16)most << 16 | (u16)current); }

void compare_colour(eNumber &n, s32 now, s32 then) {
  const u8 *c = now > then ? RISE : now < then ? FALL : nullptr;
  // The colour stays in the number record, so equal values have to set it back to normal
  // explicitly.
  if (c) n.r = c[0], n.g = c[1], n.b = c[2];
  else n.r = n.g = n.b = NORMAL;
}

void gauge(sGefGauge &g, s32 x, s32 y, s32 z, s32 value, s32 most) {
  g.x = (s16)x, g.y = (s16)y, g.z = (u32)z, g.w = 100, g.h = 4;
  // A negative value counts as 0 and the maximum is at least 1, so a character without data gives
  // an empty bar rather than a range of zero.
  g.value = (u16)(value < 0 ? 0 : value);
  g.max = (u16)(most < 1 ? 1 : most);
  static const u8 fill[4] = {161, 232, 205, 128}, rest[4] = {64, 64, 64, 128};
  memcpy(g.fill, fill, 4);
  memcpy(g.rest, rest, 4);
  gefDrawGauge(&g);
}

void status_setup(sMenuStatus *c) {
  // The character is settled when the window opens. Changing id or unit while it is shown does not
  // change whose values are drawn; the window has to open again for that.
  c->character = character_of(c);
  eMessageSet(&c->name, (const u8 *)MenuCharNameGet(c->character));
  c->name.mode = 32;
  for (eNumber *n : {&c->hp, &c->ep, &c->level, &c->next, &c->total}) eNumberSet(n, 0);
  eSpriteSet(&c->leader, LEADER_UV);
  eSpriteSet(&c->face, MenuFaceEpidGet(c->character, 0));
  for (eTagFont &l : c->labels) eTagFontSet(&l, nullptr);
}

void status_draw(WindowDX *w, sMenuStatus *c) {
  const s32 id = c->character, z = w->z + 2, x = w->x, y = w->y;
  // The maxima come from the total record and the current values from the unit's own record.
  // Either may be null, and the card then shows zeros.
  const UnitPara *total = menu_total_para(id, nullptr, nullptr);
  const UnitPara *now = dataUnitOrgGet(id);
  const PlChaData *learn = dataPlChaGet(id);
  const s32 hp = now ? now->HP : 0, ep = now ? now->EP : 0;
  const s32 hp_max = total ? total->HPMAX : 0, ep_max = total ? total->EPMAX : 0;
  const s32 level = now ? now->LV : 0, exp = learn ? learn->exp : 0;
  const s32 shift = c->id < 0 ? -24 : 0;
  message_at(c->name, x + 8, y + 3, z, NORMAL);
  eMessageMain(&c->name);
  if (c->face.sprite.uv) {
    c->face.x = (s16)(x + w->w - 88), c->face.y = (s16)(y + 8), c->face.z = z;
    eSpriteMain(&c->face);
  }
  if (PartyLeaderCheck(id)) {
    c->leader.x = (s16)(x + w->w - 24), c->leader.y = (s16)(y + 4), c->leader.z = z + 1;
    eSpriteMain(&c->leader);
  }
  label_at(c->labels[0], kLv, x + 8, y + 28, z);
  number_at(c->level, x + 32, y + 28, z, NUMBER_PLAIN, 2, level);
  eNumberMain(&c->level);
  label_at(c->labels[1], kHp, x + 64 + shift, y + 28, z);
  label_at(c->labels[2], kEp, x + 64 + shift, y + 50, z);
  if (c->id != MENU_STATUS_PLAIN) {
    // In compare mode the proposed maximum replaces the present one in the fraction and is
    // coloured against it: 130 against 120 takes the rising colour. The bars below keep using the
    // present maximum.
    const s32 shown_hp = c->compare ? c->hp_new : hp_max, shown_ep = c->compare ? c->ep_new : ep_max;
    number_at(c->hp, x + 132 + shift, y + 28, z, NUMBER_OF, 4, fraction_of(hp, shown_hp));
    number_at(c->ep, x + 132 + shift, y + 50, z, NUMBER_OF, 3, fraction_of(ep, shown_ep));
    if (c->compare) {
      c->hp.mode2 = c->ep.mode2 = 0;
      compare_colour(c->hp, shown_hp, hp_max);
      compare_colour(c->ep, shown_ep, ep_max);
    }
    eNumberMain(&c->hp);
    eNumberMain(&c->ep);
    // No next level past the last one.
    const s32 next_at = level < LEVEL_MAX ? data_exp_for_level(level + 1) : 0;
    label_at(c->labels[3], kNext, x + 8, y + 74, z);
    // Shows what is still missing: 1000 needed and 850 gained give 150. Experience already past
    // the threshold gives 0, not a negative number, and at level 99 dashes take the number's
    // place.
    number_at(c->next, x + 56, y + 74, z, level < LEVEL_MAX ? NUMBER_PLAIN : NUMBER_DASHES, 6,
              next_at > exp ? next_at - exp : 0);
    number_at(c->total, x + 140, y + 74, z, NUMBER_PLAIN, 7, exp);
    eNumberMain(&c->next);
    eNumberMain(&c->total);
  }
  gauge(c->hp_bar, x + 64 + shift, y + 46, z, hp, hp_max);
  gauge(c->ep_bar, x + 64 + shift, y + 68, z, ep, ep_max);
}

}  // namespace

// Counts lines up to the end or the first wait code; null or empty text gives 0. A new line at the
// very end still adds a line.
s32 menu_text_lines(const u8 *text) {
  if (!text || !*text) return 0;
  s32 lines = 1;
  for (const u8 *p = text;;) {
    // Steps by whole text units, so a byte of value 10 inside a longer unit is not taken for a new
    // line.
    const sTextUnit u = message_unit(p);
    if (u.kind == sTextUnit::END || u.kind == sTextUnit::WAIT) break;
    if (u.kind == sTextUnit::CODE && u.code == CODE_NEW_LINE) ++lines;
    p += u.size;
  }
  return lines;
}

// Leaves the state to the caller, which has to set WINDOW_OPEN afterwards for the callback's setup
// to run. Title and record are stored as addresses, not copied.
void menu_window_set(WindowDX *w, s32 x, s32 y, s32 z, s32 width, s32 height, const u8 *title,
                     WindowDXCallback callback, const void *record) {
  WindowDXSet(w);
  w->x = (s16)x, w->y = (s16)y, w->z = z, w->w = (s16)width, w->h = (s16)height;
  w->title = title;
  w->callback = callback;
  w->data = (u32)(uintptr_t)record;
}

void menu_yes_no_set(WindowDX *w, sMenuSelect *rows, const u8 *question, s32 x, s32 y, s32 z, s32 width,
                     const u8 *title) {
  // Clearing the record also puts the cursor on row 0, so a question starts on "Yes".
  memset(rows, 0, sizeof *rows);
  rows->mode = MENU_SELECT_QUESTION;
  rows->count = 2;
  rows->question = question;
  rows->rows[0] = (const u8 *)"Yes";
  rows->rows[1] = (const u8 *)"No";
  menu_window_set(w, x, y, z, width, 102, title, MenuSelectWindow, rows);
  w->state = WINDOW_OPEN;
}

void menu_list_set(WindowDX *w, sMenuSelect *rows, std::initializer_list<const char *> texts, s32 x, s32 y, s32 z,
                   s32 width, s32 height, const u8 *title) {
  memset(rows, 0, sizeof *rows);
  rows->mode = MENU_SELECT_LIST;
  // Texts beyond MENU_SELECT_ROWS are dropped without notice. Only the pointers are kept, so the
  // strings must stay valid while the window is used.
  for (const char *t : texts)
    if (rows->count < MENU_SELECT_ROWS) rows->rows[rows->count++] = (const u8 *)t;
  menu_window_set(w, x, y, z, width, height, title, MenuSelectWindow, rows);
  w->state = WINDOW_OPEN;
}

void menu_help_window_set(WindowDX *w, sMenuInfo *info, s32 y, s32 z) {
  // This wipes the text pointer too, so the caller sets info->text after this call. The window
  // runs from -16 to 528.
  memset(info, 0, sizeof *info);
  menu_window_set(w, -16, y, z, 544, 54, nullptr, MenuInfoWindow, info);
  w->no_panel = 1;
  w->state = WINDOW_OPEN;
}

void menu_text_window(sMenuTextWindow *t, s32 hidden_x, s32 shown_x, s32 y, s32 z, s32 width, s32 height,
                      const u8 *title, bool on) {
  // Size and title are taken on the first call only, and the window starts at its hidden position
  // so that it slides in. Later calls still follow changes of y.
  if (!t->set) {
    menu_window_set(&t->window, hidden_x, y, z, width, height, title, nullptr, nullptr);
    t->window.state = WINDOW_OPEN;
    eMessageSet(&t->message, nullptr);
    t->message.mode = 32;
    t->set = true;
  }
  WindowDX &w = t->window;
  w.y = (s16)y;
  w.x = MoveSlide(w.x, (s16)(on ? shown_x : hidden_x), 3.0f);
  // Drawing stops only once the window has reached its hidden position, so it remains visible
  // while sliding out.
  if (w.x == hidden_x && !on) return;
  WindowDXMain(&w);
  t->message.text = (const u8 *)t->text;
  t->message.x = (s16)(w.x + 16), t->message.y = (s16)(w.y + (title ? 28 : 8)), t->message.z = z + 2;
  eMessageMain(&t->message);
}

void menu_point_ribbon(sMenuPointRibbon *r, const u8 *label, s32 hidden_x, s32 shown_x, s32 y, s32 z, bool on,
                       s32 value, u8 digits, u8 type, s32 most) {
  if (!r->set) {
    eRibbonSet(&r->ribbon, 3);
    r->ribbon.x = (s16)hidden_x;
    eTagFontSet(&r->label, label);
    eNumberSet(&r->number, 0);
    r->set = true;
  }
  eRibbon &b = r->ribbon;
  // Slides in the same way as the text window: turning it off moves the ribbon out first, and
  // drawing ends on arrival.
  b.x = MoveSlide(b.x, (s16)(on ? shown_x : hidden_x), 3.0f);
  if (b.x == hidden_x && !on) return;
  b.y = (s16)y, b.z = z, b.w = 256, b.h = 24;
  eRibbonMain(&b);
  label_at(r->label, label, b.x + MENU_RIBBON_LABEL_END, y + 5, z + 2);
  // Relies on the fraction types being consecutive from NUMBER_OF to NUMBER_OF_MARK2; a type added
  // outside that range would be drawn as a plain value and ignore `most`.
  const bool fraction = type >= NUMBER_OF && type <= NUMBER_OF_MARK2;
  // Plain numbers end at the band's right part; a fraction's mark stands there.
  number_at(r->number, b.x + (fraction ? 176 : 232), y + 2, z + 2, type, digits, fraction ? fraction_of(value, most) : value);
  r->number.align = fraction ? 0 : 1;
  eNumberMain(&r->number);
}

u16 menu_kind_icon(u32 kind) {
  static const u16 kIcons[MENU_ICONS] = {802, 803, 804, 805, 808, 806, 807, 809};
  // An unknown kind gives 0, which menu_item_row takes as no icon.
  return kind < MENU_ICONS ? kIcons[kind] : 0;
}

u8 menu_compare_mode(s32 now, s32 after) { return after > now ? 2 : after < now ? 1 : 0; }

void menu_compare(sMenuCompare *c, const u8 *label, s32 x, s32 y, s32 z, s32 width, s32 now, s32 after, u8 digits) {
  if (!c->set) {
    eTagFontSet(&c->label, label);
    eNumberSet(&c->now, 0);
    eNumberSet(&c->after, 0);
    eMessageSet(&c->mark, kCompareMark);
    c->mark.mode = 32;
    c->set = true;
  }
  label_at(c->label, label, x, y + 3, z);
  // Positions are counted back from the right edge at 11 per digit. With width 200 and 3 digits,
  // the old value ends at 122, the mark starts at 157 and the new value ends at 200.
  const s32 cell = 11 * digits;
  number_at(c->now, x + width - 2 * cell - 12, y, z, NUMBER_PLAIN, digits, now);
  c->now.align = 1;
  eNumberMain(&c->now);
  c->mark.text = kCompareMark;
  message_at(c->mark, x + width - cell - 10, y - 2, z, NORMAL);
  eMessageMain(&c->mark);
  number_at(c->after, x + width, y, z, NUMBER_PLAIN, digits, after);
  c->after.align = 1;
  const u8 mode = menu_compare_mode(now, after);
  const u8 *rgb = mode == 2 ? RISE : mode == 1 ? FALL : nullptr;
  // All three channels are written on each call, so a value that was rising or falling returns to
  // normal once both numbers match.
  c->after.r = rgb ? rgb[0] : NORMAL, c->after.g = rgb ? rgb[1] : NORMAL, c->after.b = rgb ? rgb[2] : NORMAL;
  eNumberMain(&c->after);
}

void menu_item_row(sMenuItemRow *r, u16 icon, const char *name, s32 x, s32 y, s32 z, u8 grey) {
  if (!r->set) {
    eMessageSet(&r->name, nullptr);
    r->name.mode = 32;
    r->set = true;
  }
  // Set again on each call because one record can show a different item after scrolling. Without
  // an icon the name still starts at 24, keeping the column aligned.
  eSpriteSet(&r->icon, icon);
  r->icon.x = (s16)x, r->icon.y = (s16)y, r->icon.z = z;
  r->icon.r = r->icon.g = r->icon.b = grey;
  if (icon) eSpriteMain(&r->icon);
  r->name.text = (const u8 *)name;
  message_at(r->name, x + 24, y, z, grey);
  eMessageMain(&r->name);
}

void menu_scroll_arrows(sMenuScrollArrows *a, s32 x, s32 up_y, s32 down_y, s32 z, s32 first, s32 shown, s32 count) {
  if (!a->set) {
    eCursolSet(&a->arrow[0], CURSOL_UP);
    eCursolSet(&a->arrow[1], CURSOL_DOWN);
    a->set = true;
  }
  // With 7 entries, 5 shown and the first at 2, only the up arrow is active, since 2 + 5 reaches
  // the end. When everything fits neither is; inactive arrows are still drawn, in another cursor
  // mode.
  const bool on[2] = {count > shown && first > 0, count > shown && first + shown < count};
  const s32 y[2] = {up_y, down_y};
  for (s32 k = 0; k < 2; ++k) {
    eCursol &c = a->arrow[k];
    c.x = (s16)x, c.y = (s16)y[k], c.z = z;
    eCursolModeChange(&c, on[k] ? 80 : 112);
    eCursolMain(&c);
  }
}

void menu_l1r1_arrows(sMenuArrows *a, s32 left_x, s32 right_x, s32 y, s32 z, bool on, u16 pressed) {
  if (!a->set) {
    eSpriteSet(&a->arrow[0], 274);
    eSpriteSet(&a->arrow[1], 272);
    a->out[0] = a->out[1] = 0;
    a->set = true;
  }
  // While off, presses are ignored and a started movement stays where it was.
  if (!on) return;
  // A press pushes the arrow outward and it returns by one per call. The count drops before
  // drawing, so it is first seen 5 away and is back in place on the sixth call.
  if (pressed & ZGL_PAD_L1) a->out[0] = 6;
  if (pressed & ZGL_PAD_R1) a->out[1] = 6;
  for (s32 i = 0; i < 2; ++i) {
    if (a->out[i] > 0) --a->out[i];
    eSprite &e = a->arrow[i];
    e.x = (s16)(i == 0 ? left_x - a->out[i] : right_x + a->out[i]), e.y = (s16)y, e.z = z;
    e.r = e.g = e.b = 128, e.a = 128;
    eSpriteMain(&e);
  }
}

extern "C" {

s32 MenuStatusDisp(WindowDX *w, u32 card) {
  sMenuStatus *c = (sMenuStatus *)(uintptr_t)card;
  if (!w || !c) return 0;
  // The low four bits of the state hold the phase. Setup runs in the open phase and drawing in the
  // shown phase; in other phases the contents are not drawn. The other two callbacks follow the
  // same pattern.
  if ((w->state & 15) == WINDOW_OPEN) status_setup(c);
  else if ((w->state & 15) == WINDOW_SHOWN) status_draw(w, c);
  return 0;
}

s32 MenuInfoWindow(WindowDX *w, u32 info) {
  sMenuInfo *i = (sMenuInfo *)(uintptr_t)info;
  if (!w || !i) return 0;
  if ((w->state & 15) == WINDOW_OPEN) info_setup(i);
  else if ((w->state & 15) == WINDOW_SHOWN) info_draw(w, i);
  return 0;
}

s32 MenuSelectWindow(WindowDX *w, u32 list) {
  sMenuSelect *l = (sMenuSelect *)(uintptr_t)list;
  if (!w || !l) return 0;
  if ((w->state & 15) == WINDOW_OPEN) select_setup(l);
  else if ((w->state & 15) == WINDOW_SHOWN) select_draw(w, l);
  return 0;
}

void MenuPasWindow(void) {}
}
