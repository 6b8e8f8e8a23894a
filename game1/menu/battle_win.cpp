/*
 * Builds and steps four window compositions whose records lie in one block supplied by the caller.
 * eBattleWinInit2 has to place the records first; until then the record pointers are null and the
 * open, main and close calls return without effect. An open call fills a record from its request,
 * repeated main calls then animate and draw it, and a close call only sets a state that the next
 * main calls act on. Texts are held by pointer, so request strings must outlive the window.
 */
#include "game1/menu/battle_win.h"

#include <cstring>
#include <initializer_list>

#include "game1/engine/pad.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"

extern "C" {
sBattleWin1 *BW;
sWindowSPItem *BW_item;
sBattleWin2 *BW2;
sBattleWin3 *BW3;
sBattleWin4 *BW4;
s32 BW3BattleOrDataBase;
}

namespace {

const u8 kEmpty[] = "";
const u8 kInformation[] = "Information";
const u8 kAnalysis[] = "Analysis";
const u8 kWeakness[] = "Weakness: ";
const u8 kRareItem[] = "Rare Item: ";
const u8 kItem[] = "Item: ";
const u8 kHp[] = "\x01Hp";
// Indexed by the ANALYSIS_ values, so the order must match that enum. Two literals are split
// before their E because a hex escape takes every hex digit after it: "\x01E" would be the single
// character 0x1E.
const u8 *const kValueLabels[ANALYSIS_VALUES] = {(const u8 *)"\x01T.Pts", (const u8 *)"\x01" "E.Pts",
                                                 (const u8 *)"\x01S.Pts", (const u8 *)"\x01" "Exp",
                                                 (const u8 *)"\x01Money"};
// Abbreviations of the weakness bits 0-9.
const char *const kWeak[10] = {"B", "Sp", "L", "F", "I", "Pr", "Sl", "Ht", "Ar", "Cu"};
constexpr u16 CONFIRM = ZGL_PAD_CIRCLE;

// 2 shown, 1 opening or closing, 0 idle, closed or never opened.
s32 status(const WindowDX &w) {
  // Tested on the whole word; the switch below looks at the low four bits only, so higher bits do
  // not change its answer.
  if (w.state == WINDOW_CLOSED) return 0;
  switch (w.state & 15) {
    case WINDOW_SHOWN: return 2;
    case WINDOW_OPEN:
    case WINDOW_OPENING:
    case WINDOW_CLOSE:
    case WINDOW_CLOSING: return 1;
    default: return 0;
  }
}

// Geometry and title are written after WindowDXSet so that they stand whatever it puts there. The
// state is left to the caller, which starts the window once the rest is filled.
void frame_at(WindowDX &w, s32 x, s32 y, s32 z, s32 width, s32 height, const u8 *title) {
  WindowDXSet(&w);
  w.x = (s16)x, w.y = (s16)y, w.z = z, w.w = (s16)width, w.h = (s16)height;
  w.title = title;
}

void message_at(eMessage &m, const u8 *text, s32 x, s32 y, s32 z, s32 mode) {
  eMessageSet(&m, text);
  m.x = (s16)x, m.y = (s16)y, m.z = z;
  m.mode = (u8)mode;
}

// Each main step calls this before its windows and texts, so the marker comes ahead of what they
// print.
void flush_marker() { endPrintExtFunc(0, PRINT_FLUSH, nullptr); }

// An item's name in battle mode: by kind, none for id 0 or another kind.
const u8 *item_name(u8 kind, u8 id) {
  if (!id) return nullptr;
  const char *const *rows = nullptr;
  switch (kind) {
    case 0: rows = dataItmNameGet(id); break;
    case 1: rows = dataWepNameGet(id); break;
    case 2: rows = dataBltNameGet(id); break;
    case 3: rows = dataAccNameGet(id); break;
    default: break;
  }
  // Only the first name of the row is used; a missing row gives a null text.
  return rows ? (const u8 *)rows[0] : nullptr;
}

// At most two abbreviations, in bit order, each with all its letters.
void weakness_text(u8 *out, u16 mask) {
  // `out` must be BW3's weak_text, whose size is cleared here. At most four letters follow, so the
  // cleared bytes also end the string.
  memset(out, 0, sizeof BW3->weak_text);
  u32 at = 0, entries = 0;
  for (u32 bit = 0; bit < 10 && entries < 2; ++bit) {
    if (!(mask & 1u << bit)) continue;
    // The limit grows by two letters with each entry, enough for the longest abbreviation. Bits 1,
    // 2 and 3 set give "Sp", then "L", and F is dropped: "SpL".
    for (const char *a = kWeak[bit]; *a && at < 2 * (entries + 1); ++a) out[at++] = (u8)*a;
    ++entries;
  }
}

}  // namespace

extern "C" {

u8 *eBattleWinInit2(u8 *block) {
  // A null block is handed back and leaves the earlier pointers as they were.
  if (!block) return block;
  BW = (sBattleWin1 *)(block + BW_AT);
  BW_item = (sWindowSPItem *)(block + BW_ITEM_AT);
  BW2 = (sBattleWin2 *)(block + BW2_AT);
  BW3 = (sBattleWin3 *)(block + BW3_AT);
  BW4 = (sBattleWin4 *)(block + BW4_AT);
  // Only the flags are reset; the other fields of a record hold nothing useful until its open
  // call.
  BW->lock = 0;
  BW2->active = BW3->active = BW4->active = 0;
  BW4->end = 0;
  // Battle mode is the default, so the database has to set its flag after this call.
  BW3BattleOrDataBase = 0;
  endPrintInit();
  return block + BATTLE_WIN_BYTES;
}

void eBattleWinInit(void) { eBattleWinInit2((u8 *)MenuWorkEndGet()); }

void eBattleWinOpen(sBattleWinList *r) {
  if (!r || !BW) return;
  u32 n = 0;
  for (const sBattleWinSource *s = r->items; s && s->text && n < BATTLE_WIN_SOURCES; ++s, ++n)
    BW_item[n] = sWindowSPItem{s->text, s->value, s->dim, {}};
  // A blank entry and then a null one close the list. With the full 254 sources they take indices
  // 254 and 255, the last of the 256 places; with no source the blank entry is item 0.
  BW_item[n] = sWindowSPItem{kEmpty, 0, 0, {}};
  BW_item[n + 1] = sWindowSPItem{};
  // The caller's array is kept, not copied, because each step reads the help text from it. It must
  // stay valid while the list is stepped.
  BW->source = r->items;
  WindowSP &l = BW->list;
  l.x = (s16)r->x, l.y = (s16)r->y, l.z = r->z;
  l.w = 468, l.h = 112;
  l.columns = 2, l.rows = 4;
  l.draw = WINDOW_SP_CURSORS | WINDOW_SP_TEXTS | WINDOW_SP_NUMBERS;
  l.title = r->title;
  l.items = BW_item;
  // Runs once the size, columns and items are in place; the opening state is set after it.
  WindowSPSet(&l);
  l.state = WINDOW_OPEN;
  WindowDX &info = BW->info;
  frame_at(info, r->x + r->info_x, r->y + r->info_y, r->z, 312, 64, kInformation);
  info.no_panel = 1;
  info.state = WINDOW_OPEN;
  // The help starts without text; the first step with a valid selection supplies it.
  message_at(BW->help, nullptr, info.x + 3, info.y + 3, r->z + 2, 32);
}

s32 eBattleWinMain(sBattleWinList *r) {
  if (!r || !BW) return 0;
  // Stays -1 while the lock is above 1, so the caller sees no choice although the windows are
  // still drawn.
  s32 select = -1;
  if (BW->lock <= 1) {
    select = WindowSPSelect(&BW->list, PadData[0].word2.repeat);
    // Without a valid selection the previous help text remains.
    if (select >= 0 && select < BW->list.count && BW->source) BW->help.text = BW->source[select].help;
  }
  r->select = select;
  r->pad = PadData[0].word1.pressed;
  flush_marker();
  WindowSPMain(&BW->list);
  BW->list.frame.no_panel = 1;
  WindowDXMain(&BW->info);
  // The help appears only once its box is fully open, so no text hangs outside a growing frame.
  if (BW->info.state == WINDOW_SHOWN) eMessageMain(&BW->help);
  // The help's mode is the answer: opening sets it to 32 and closing to 0.
  return BW->help.mode;
}

void eBattleWinClose(sBattleWinList *) {
  if (!BW) return;
  // Closing is only requested here; eBattleWinMain must still be called for the windows to act on
  // it.
  BW->list.state = WINDOW_CLOSE;
  BW->info.state = WINDOW_CLOSE;
  BW->help.mode = 0;
}

void eBattleWinOpen2(const sBattleWinText *r) {
  if (!r || !BW2) return;
  const s32 width = r->width & 0xFFFF;
  // Centres by taking 9 pixels a character inside a 6 pixel border. Width 306 and 20 characters
  // give 300 / 2 - 180 / 2 = 60.
  BW2->offset = (u32)r->width & BATTLE_WIN_CENTRE ? (width - 6) / 2 - 9 * message_line_chars(r->text, true) / 2 : 0;
  WindowDX &f = BW2->frame;
  // The height follows the text: 24 pixels a line and 6 for the border, so three lines give 78.
  frame_at(f, r->x, r->y, r->z, width, 24 * eMessageNextGyouMaxGet(r->text) + 6, r->title);
  f.no_panel = 1;
  message_at(BW2->text, r->text, r->x + BW2->offset + 3, r->y + 3, r->z + 2, 32);
  f.state = WINDOW_OPEN;
  // One step in the open state followed by a forced shown state skips the opening animation, so
  // the first main call already prints the text.
  WindowDXMain(&f);
  f.state = WINDOW_SHOWN;
  BW2->active = 1;
}

s32 eBattleWinMain2(void) {
  if (!BW2 || !BW2->active) return 0;
  flush_marker();
  WindowDXMain(&BW2->frame);
  if (BW2->frame.state == WINDOW_SHOWN) eMessageMain(&BW2->text);
  // eBattleWinClose2 sets the idle state directly, so this box vanishes without a closing
  // animation and its next step ends it.
  if (BW2->frame.state == WINDOW_IDLE) BW2->active = 0;
  return status(BW2->frame);
}

void eBattleWinClose2(void) {
  if (BW2) BW2->frame.state = WINDOW_IDLE;
}

void eBattleWinOpen3(const sBattleWinAnalysis *r) {
  if (!r || !BW3) return;
  sBattleWin3 &a = *BW3;
  // In battle the item names are looked up by kind and id; in the database the request brings them
  // as strings.
  const bool battle = BW3BattleOrDataBase == 0;
  frame_at(a.upper, r->x, r->y, r->z, 326, 54, kAnalysis);
  a.upper.no_panel = battle;
  const s32 x = r->x, y = r->y, z = r->z + 2;
  message_at(a.name, r->name, x + 3, y + 3, z, 32);
  message_at(a.weak_label, kWeakness, x + 23, y + 27, z, 32);
  // The text is built inside the record because the message reads it again on later steps.
  weakness_text(a.weak_text, r->weak);
  message_at(a.weak, a.weak_text, x + 123, y + 27, z, 32);
  eTagFontSet(&a.hp_label, kHp);
  a.hp_label.x = (s16)(x + 191), a.hp_label.y = (s16)(y + 16), a.hp_label.z = z;
  eNumberSet(&a.hp, 0);
  a.hp.x = (s16)(x + 250), a.hp.y = (s16)(y + 16), a.hp.z = z;
  a.hp.type = NUMBER_OF;
  a.hp.digits = 5;
  // The maximum goes in the high half and the current value in the low: 1200 and 345 give 1200 *
  // 65536 + 345 = 78643545. The u16 casts keep a negative current value from spilling into the
  // maximum.
  a.hp.value = (s32)((u32)(u16)r->hp_max << 16 | (u16)r->hp);
  frame_at(a.lower, r->x, r->y + 54, r->z, 326, 126, nullptr);
  a.lower.no_panel = battle;
  const s32 lx = a.lower.x, ly = a.lower.y;
  for (s32 k = 0; k < ANALYSIS_VALUES; ++k) {
    // Three values fill the left column and the rest the right: k = 4 gives column offset 120 and
    // row 7 + 24 = 31.
    const s32 col = 120 * (k / 3), row = 7 + 24 * (k % 3);
    eTagFontSet(&a.label[k], kValueLabels[k]);
    a.label[k].x = (s16)(lx + 54 + col), a.label[k].y = (s16)(ly + row), a.label[k].z = z;
    eNumber &v = a.value[k];
    eNumberSet(&v, 0);
    v.x = (s16)(lx + 58 + col), v.y = (s16)(ly + row), v.z = z;
    v.type = NUMBER_PLAIN;
    v.digits = k < 3 ? 4 : 10;
    v.value = r->value[k];
  }
  message_at(a.rare_label, kRareItem, lx + 3, ly + 75, z, 32);
  message_at(a.item_label, kItem, lx + 43, ly + 99, z, 32);
  message_at(a.rare, battle ? item_name(r->rare_kind, r->rare_id) : r->rare_name, lx + 143, ly + 75, z, 32);
  message_at(a.item, battle ? item_name(r->item_kind, r->item_id) : r->item_name, lx + 143, ly + 99, z, 32);
  a.upper.state = WINDOW_OPEN;
  a.lower.state = WINDOW_OPEN;
  a.active = 1;
}

s32 eBattleWinMain3(void) {
  if (!BW3 || !BW3->active) return 0;
  sBattleWin3 &a = *BW3;
  flush_marker();
  WindowDXMain(&a.upper);
  WindowDXMain(&a.lower);
  if (a.upper.state == WINDOW_SHOWN) {
    for (eMessage *m : {&a.name, &a.weak_label, &a.weak, &a.rare_label, &a.item_label, &a.rare, &a.item})
      eMessageMain(m);
    eTagFontMain(&a.hp_label);
    eNumberMain(&a.hp);
    for (s32 k = 0; k < ANALYSIS_VALUES; ++k) {
      eTagFontMain(&a.label[k]);
      eNumberMain(&a.value[k]);
    }
  }
  // The upper frame answers for both, since they are opened and closed together.
  const s32 s = status(a.upper);
  if (!s) a.active = 0;
  return s;
}

void eBattleWinClose3(void) {
  if (!BW3) return;
  BW3->upper.state = WINDOW_CLOSE;
  BW3->lower.state = WINDOW_CLOSE;
}

void eBattleWinOpen4(const sBattleWinText *r) {
  if (!r || !BW4) return;
  WindowDX &f = BW4->frame;
  frame_at(f, r->x, r->y, r->z, 468, 112, r->title);
  f.no_panel = 1;
  message_at(BW4->text, nullptr, r->x + 3, r->y + 3, r->z + 2, 34);
  // Paging is switched on before the text is handed over, which is why the message was first set
  // with none.
  BW4->text.paged = 1;
  eMessageTextChange(&BW4->text, r->text);
  f.state = WINDOW_OPEN;
  BW4->active = 1;
  BW4->end = 0;
}

s32 eBattleWinMain4(void) {
  if (!BW4 || !BW4->active) return 0;
  flush_marker();
  WindowDXMain(&BW4->frame);
  if (BW4->frame.state == WINDOW_SHOWN) {
    // A confirm turns the page; when there is no further page it marks the end instead. The mark
    // stays until the next open or initialisation, and presses before the box is shown are
    // ignored.
    if ((PadData[0].word1.pressed & CONFIRM) && !eMessageNextPage(&BW4->text, 0)) BW4->end = 1;
    eMessageMain(&BW4->text);
  }
  const s32 s = status(BW4->frame);
  if (!s) BW4->active = 0;
  return s;
}

void eBattleWinClose4(void) {
  if (BW4) BW4->frame.state = WINDOW_CLOSE;
}

s32 eBattleWinPageCheck4(void) { return BW4 ? BW4->end : 0; }

}  // extern "C"
