// Debug menus: each slot walks opening, active, closing a level and closing,
// one step a frame, and prints its open levels, each level's lines spread by
// its opening counter so a level unfolds as it opens.
#include "common/engine/menu.h"

#include <cstring>


extern "C" {
// Static storage starts as zeros and ZGL_MENU_FREE is 0, so the slots are free even before
// zglMenuInitial runs.
sMenu menutbl[ZGL_MENU_SLOTS];
}

namespace {

constexpr s32 DISABLED = -1;
constexpr u32 PAGE_ABOVE = 0xFFFFF;
constexpr s32 INDENT = 8;

ZglMenuGame game;  // unbound: no input, nothing printed

// The unsigned compare also takes negative values other than -1 as addresses: -2 becomes
// 0xFFFFFFFE. Plain results must therefore lie in 0 to 0xFFFFF.
bool is_page(s32 v) { return v != DISABLED && (u32)v > PAGE_ABOVE; }
sMenuPage *page_of(s32 v) { return (sMenuPage *)(uintptr_t)(u32)v; }

// The cursor lives in the caller's page, so with `initial` at -1 a reopened page keeps its last
// position. A cursor past the end goes to 0.
void start_page(sMenuPage *p) {
  if (p->initial >= 0) p->cursor = (u8)p->initial;
  if (p->cursor >= p->count) p->cursor = 0;
}

void set_result(sMenu &m, s32 v) {
  if (m.result) *m.result = v;
}

// The next enabled item from the cursor in direction `step`; the cursor
// itself when there is none (past the end without the wrap flag).
u8 move(const sMenuPage *p, s32 step) {
  const s32 n = p->count;
  s32 i = p->cursor;
  for (s32 k = 1; k < n; ++k) {
    s32 j = i + step * k;
    if (j < 0 || j >= n) {
      if (!(p->flags & ZGL_MENU_WRAP)) break;
      // Adding n first keeps the remainder from going negative: with four items, up from 0 gives j
      // = -1, then (-1 + 4) % 4 = 3.
      j = (j + n) % n;
    }
    if (p->items[j].value != DISABLED) return (u8)j;
  }
  return (u8)i;
}

void active(sMenu &m) {
  sMenuPage *p = m.page[m.depth];
  const u16 repeat = game.repeat ? *game.repeat : 0, pressed = game.pressed ? *game.pressed : 0;
  if (p->count) {
    if (repeat & game.up) p->cursor = move(p, -1);
    if (repeat & game.down) p->cursor = move(p, +1);
  }
  // Circle is handled before Cross and returns, so a frame with both pressed is a choice, not a
  // cancel.
  if (pressed & game.circle && p->cursor < p->count) {
    const s32 v = p->items[p->cursor].value;
    if (v == DISABLED) return;
    if (is_page(v)) {
      if (m.depth + 1 >= (s16)ZGL_MENU_DEPTH) return;  // no level beyond the eighth
      sMenuPage *sub = page_of(v);
      m.page[++m.depth] = sub;
      m.counter[m.depth] = 0;
      start_page(sub);
      set_result(m, sub->open_value);
      m.state = ZGL_MENU_OPENING;
      return;
    }
    m.chosen = v;
    const bool leave = game.cross_closes_pointerless && !m.result && (pressed & game.cross);
    // A menu that stays open reports its choice at once. One that closes reports it from step,
    // after the last level has folded.
    if ((m.options & ZGL_MENU_STAY_OPEN) && !leave)
      set_result(m, v);
    else
      m.state = ZGL_MENU_CLOSING;
    return;
  }
  if (pressed & game.cross) {
    set_result(m, p->cancel_value);
    if (m.depth > 0) {
      m.state = ZGL_MENU_CLOSING_LEVEL;
    } else {
      // At the top level the page's cancel value stays in the result word only while the menu
      // folds; step then overwrites it with this one.
      m.chosen = m.cancel_value;
      m.state = ZGL_MENU_CLOSING;
    }
  }
}

void step(sMenu &m) {
  switch (m.state) {
    case ZGL_MENU_OPENING:
      // A page with `frames` at 0 becomes active on its first step, with its counter still 0.
      if (m.counter[m.depth] < m.page[m.depth]->frames) ++m.counter[m.depth];
      if (m.counter[m.depth] >= m.page[m.depth]->frames) m.state = ZGL_MENU_ACTIVE;
      break;
    case ZGL_MENU_ACTIVE: active(m); break;
    case ZGL_MENU_CLOSING_LEVEL:
      if (m.counter[m.depth]) --m.counter[m.depth];
      if (!m.counter[m.depth]) {
        --m.depth;
        m.state = ZGL_MENU_ACTIVE;
      }
      break;
    case ZGL_MENU_CLOSING: {
      bool open = false;
      // The open levels fold together, so closing lasts as long as the largest counter: counters 8
      // and 3 take eight steps.
      for (s32 d = 0; d <= m.depth; ++d) {
        if (m.counter[d]) --m.counter[d];
        open |= m.counter[d] != 0;
      }
      if (!open) {
        set_result(m, m.chosen);
        m.state = ZGL_MENU_FREE;
      }
      break;
    }
    default: break;
  }
}

// Prints level `d` from (x, y); returns the y after it and its sub-levels.
s32 print_level(const sMenu &m, s32 d, s32 x, s32 y) {
  const sMenuPage *p = m.page[d];
  for (u32 i = 0; i < p->count; ++i) {
    const sMenuItem &it = p->items[i];
    const char *label = it.label ? it.label : "";
    if (game.print)
      game.print(x, y, i == p->cursor ? game.cursor_format : it.value == DISABLED ? game.disabled_format
                                                                                 : game.plain_format,
                 label);
    // The counter is the line step: after two opening frames the third item sits 2 * 2 = 4 below
    // the first, if no sub-level lies between. A sub-level prints right under its parent's cursor
    // item and pushes the later items down.
    y += m.counter[d];
    if (i == p->cursor && d < m.depth) y = print_level(m, d + 1, x + INDENT, y);
  }
  return y;
}

}  // namespace

const char zgl_menu_cursor_format[] = "\x0c\x80\x00\x00%s";
const char zgl_menu_disabled_format[] = "\x0c\x30\x30\x30%s";

void zgl_menu_bind(const ZglMenuGame &g) { game = g; }

extern "C" {

void zglMenuInitial(void) {
  for (sMenu &m : menutbl) m.state = ZGL_MENU_FREE;
}

// A slot named by number is taken over even while in use, and its old menu's result word gets
// nothing. The descriptor is copied, but the page and the result word must outlive the menu.
s32 zglMenuOpen(s32 slot, const sMenuDesc *desc) {
  if (!desc || slot < -1 || slot >= (s32)ZGL_MENU_SLOTS) return -1;
  if (slot < 0) {
    for (u32 i = 0; i < ZGL_MENU_SLOTS && slot < 0; ++i)
      if (menutbl[i].state == ZGL_MENU_FREE) slot = (s32)i;
    if (slot < 0) return -1;
  }
  sMenu &m = menutbl[slot];
  // Clearing leaves page[0] null for another kind or a null root, and zglMenuDraw then frees the
  // slot.
  memset(&m, 0, sizeof m);
  m.root = desc->root;
  m.kind = desc->kind;
  m.options = desc->options;
  m.x = desc->x;
  m.y = desc->y;
  m.spacing = desc->spacing;
  m.cancel_value = desc->cancel_value;
  m.result = desc->result;
  m.state = ZGL_MENU_OPENING;
  if (m.kind == ZGL_MENU_LIST && m.root) {
    m.page[0] = m.root;
    start_page(m.root);
  }
  return slot;
}

void zglMenuDraw(void) {
  for (sMenu &m : menutbl) {
    if (m.state == ZGL_MENU_FREE) continue;
    if (m.kind != ZGL_MENU_LIST || !m.page[0]) {
      m.state = ZGL_MENU_FREE;
      continue;
    }
    step(m);
    if (m.state != ZGL_MENU_FREE) print_level(m, 0, m.x, m.y);
  }
}

}  // extern "C"
