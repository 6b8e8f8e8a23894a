/*
 * Runs two menu windows as per-frame state machines; `WindowSP` is a list shown inside a
 * `WindowDX` it owns. Once a window is set up, its owner requests a state and calls the Main
 * function every frame to step it through opening, shown and closing. A list's position lives in
 * `select`, `top`, `row` and `column`: `WindowSPSelect` moves them from pad input, and
 * `WindowSPMain` copies the visible items into fixed text and number slots, places those and
 * queues them for printing. Positions are worked out afresh on each shown frame, so changing `x`
 * and `y` is enough to move a window.
 */
#include "game1/menu/window.h"

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/engine/sound.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_work.h"

namespace {

constexpr u8 CURSOR_MOVE_SOUND = 3;
constexpr u8 SHOW = 80, HIDE = 112, APPEAR = 32;

// Main functions switch on the low four bits only: an open request of 0x11 reads as 1, and
// `WINDOW_CLOSED`, 255, reads as 15 and matches no case.
u8 low(u8 state) { return state & 15; }
// The last index of n things, 0 for none.
u8 last(s32 n) { return (u8)(n > 0 ? n - 1 : 0); }

void geometry_into_anim(WindowDX *w) {
  w->anim.x = w->x;
  w->anim.y = w->y;
  w->anim.z = w->z;
  w->anim.w = w->w;
  w->anim.h = w->h;
}

// Even points are the top edge and odd ones the bottom, so the left and middle fade from alpha 48
// to 0 downwards while the right end keeps 96. Point 6 stays as `eRibbonSet` left it.
void panel_colours(eRibbon &r) {
  auto colour = [&r](u32 i, u8 red, u8 green, u8 blue, u8 alpha) {
    sPrintPoint &p = r.point[i];
    p.r = red, p.g = green, p.b = blue, p.a = alpha;
  };
  for (u32 i = 0; i < 4; i += 2) colour(i, 32, 15, 10, 48), colour(i + 1, 32, 15, 10, 0);
  colour(4, 32, 52, 64, 96), colour(5, 32, 52, 64, 96);
}

s32 callback(WindowDX *w) { return w->callback ? w->callback(w, w->data) : 0; }

// Gives the animation's state while it runs and -1 on the step that ends it. `WindowDXMain` takes
// the negative value as its cue to draw the frame in the same call, so no blank frame comes
// between.
s32 open_step(WindowDX *w) {
  OpenCloseMain(&w->anim);
  if (w->anim.state != OPEN_CLOSE_DONE) return w->anim.state;
  w->state = WINDOW_SHOWN;
  return -1;
}

s32 shown_step(WindowDX *w) {
  sPrintFrame &f = w->frame;
  f.x = w->x;
  f.y = w->y;
  f.z = (u32)w->z;
  f.w = (u16)w->w;
  f.h = (u16)w->h;
  endPrintExtFunc(0, PRINT_WINDOW, &f);
  if (w->title) {
    eRibbon &b = w->bar;
    // The bar starts 13 above the window and is 14 high, so it overlaps the frame's top line. Bar
    // and panel lie at the window's z, the title text at z + 2.
    b.x = w->x, b.y = (s16)(w->y - 13), b.z = w->z, b.w = (s16)(w->w - 2), b.h = 14;
    eRibbonMain(&b);
    eTagFont &l = w->label;
    l.x = (s16)(w->x + 8), l.y = (s16)(w->y - 14), l.z = w->z + 2;
    l.r = l.g = l.b = 128;
    eTagFontMain(&l);
  }
  if (!w->no_panel) {
    eRibbon &p = w->panel;
    p.x = (s16)(w->x + 3), p.y = (s16)(w->y + 3), p.z = w->z, p.w = (s16)(w->w - 6), p.h = (s16)(w->h - 6);
    eRibbonMain(&p);
  }
  return callback(w);
}

// ---- WindowSP

// Items before the null text, the empty-list entry not counted, at most
// WINDOW_SP_MAX_ITEMS.
s32 count_items(const sWindowSPItem *items) {
  if (!items) return 0;
  s32 n = 0;
  while (n <= WINDOW_SP_MAX_ITEMS && items[n].text) ++n;
  // The last text before the null is the empty-list entry, so a table of three texts counts as 2
  // items and a table of one as 0.
  return n > 0 ? (n - 1 < WINDOW_SP_MAX_ITEMS ? n - 1 : WINDOW_SP_MAX_ITEMS) : 0;
}

// Works out the scroll limits from the table. With 13 items, 2 columns and 5 rows, 10 are visible:
// the items fill 7 rows, `rows_used` is 5 and `top_limit` is (13 - 10 + 1) / 2 = 2. `top` counts
// rows, not items.
void derive(WindowSP *l) {
  const s32 cols = l->columns ? l->columns : 1, shown = cols * l->rows;
  l->count = (s16)count_items(l->items);
  const s32 n = l->count;
  l->cols_used = (u8)(n < cols ? n : cols);
  const s32 rows = (n + cols - 1) / cols;
  l->rows_used = (u8)(rows < l->rows ? rows : l->rows);
  l->top_limit = (u8)(n > shown ? (n - shown + cols - 1) / cols : 0);
}

// Wrap-around asks for this as well as the caller's pad word, so a direction that is merely still
// in that word stops at the end of the list.
bool fresh(u16 dir) { return (PadData[0].word2.pressed & dir) != 0; }

// Moves the cursor inside the view first and scrolls only from its top row. Paired with a step of
// `select`, this keeps (top + row) * columns + column equal to `select`: top 2, row 1, column 1 in
// two columns is item 7.
void row_up(WindowSP *l) {
  if (l->row > 0)
    --l->row;
  else if (l->top > 0)
    --l->top;
}

void row_down(WindowSP *l) {
  if (l->row + 1 < l->rows_used)
    ++l->row;
  else if (l->top < l->top_limit)
    ++l->top;
}

// Leaves `column` alone; the two-column control recomputes it from `select` afterwards.
void to_last(WindowSP *l) {
  l->select = (s16)(l->count - 1);
  l->row = last(l->rows_used);
  l->top = l->top_limit;
}

void to_first(WindowSP *l, s32 select) {
  l->select = (s16)select;
  l->row = 0;
  l->top = 0;
}

// Refills every slot from the table, so changed items show on the next frame. Slot k holds item
// top * columns + k, and slots past the end are hidden.
void assign(WindowSP *l) {
  if (l->count <= 0) {
    for (eCursol &c : l->cursor) eCursolModeChange(&c, HIDE);
    for (u32 k = 0; k < WINDOW_SP_SLOTS; ++k) {
      l->text[k].mode = HIDE;
      l->number[k].mode = 0;
    }
    // With no items, entry 0 of the table is the empty-list entry, and its text becomes the
    // message.
    l->text[0].text = l->items ? l->items[0].text : nullptr;
    l->text[0].mode = APPEAR;
    return;
  }
  const s32 cols = l->columns ? l->columns : 1;
  const s32 first = l->top * cols;
  s32 n = l->count - first;
  // Three limits apply in turn: the items left after `top`, the visible cells, and the 24 slots
  // there are.
  if (n > cols * l->rows) n = cols * l->rows;
  if (n > (s32)WINDOW_SP_SLOTS) n = WINDOW_SP_SLOTS;
  if (n < 0) n = 0;
  for (s32 k = 0; k < (s32)WINDOW_SP_SLOTS; ++k) {
    eMessage &t = l->text[k];
    eNumber &v = l->number[k];
    if (k >= n) {
      t.mode = HIDE;
      v.mode = 0;
      continue;
    }
    const sWindowSPItem &item = l->items[first + k];
    t.text = item.text;
    t.mode = APPEAR;
    t.r = t.g = t.b = item.dim ? 48 : 128;
    v.value = item.value;
    v.type = NUMBER_PLAIN;
    v.digits = l->digits;
    v.mode = 3;
    v.r = v.g = v.b = item.dim ? 64 : 128;
  }
  for (u32 k = 0; k < 2; ++k) {
    eNumber &c = l->number[WINDOW_SP_SLOTS + k];
    c.value = k == 0 ? l->select + 1 : l->count;
    c.type = NUMBER_PLAIN;
    c.digits = 3;
    c.mode = 3;
  }
  eCursolModeChange(&l->cursor[0], SHOW);
  eCursolModeChange(&l->cursor[1], l->top_limit && l->top > 0 ? SHOW : HIDE);
  eCursolModeChange(&l->cursor[2], l->top_limit && l->top < l->top_limit ? SHOW : HIDE);
}

void place(WindowSP *l) {
  WindowDX &f = l->frame;
  f.x = l->x, f.y = l->y, f.z = l->z, f.w = l->w, f.h = l->h;
  l->clip.x = (s16)(l->x + 3);
  l->clip.y = (s16)(l->y + 3);
  l->clip.w = (s16)(l->w - 6);
  l->clip.h = (s16)(l->h - 6);
  l->clip.z = (u32)l->z;
  const s32 z = l->z + 2;
  for (u32 k = 0; k < 2; ++k) {
    eNumber &c = l->number[WINDOW_SP_SLOTS + k];
    c.x = (s16)(l->x + l->w - (k == 0 ? 142 : 78));
    c.y = (s16)(l->y - 13);
    c.z = z;
  }
  auto at = [z](eCursol &c, s32 x, s32 y) { c.x = (s16)x, c.y = (s16)y, c.z = z; };
  at(l->cursor[0], l->x + 3 + l->column * (l->w / 2), l->y + 7 + 24 * l->row);
  at(l->cursor[1], l->x + l->w - 17, l->y + 4);
  at(l->cursor[2], l->x + l->w - 17, l->y + l->h - 19);
  if (l->count <= 0) {
    eMessage &t = l->text[0];
    // Centres the message at 10 units a character: 12 characters in a window 300 wide start 90
    // from its left edge.
    t.x = (s16)(l->x + (l->w - 10 * message_line_chars(t.text, false)) / 2);
    t.y = (s16)(l->y + (l->h - 24) / 2);
    t.z = z;
    t.r = t.g = t.b = 128;
    for (eNumber &v : l->number) v.x = 0;
    return;
  }
  const s32 cols = l->columns ? l->columns : 1;
  for (s32 k = 0; k < (s32)WINDOW_SP_SLOTS; ++k) {
    const s32 i = k / cols, j = k % cols;
    eMessage &t = l->text[k];
    t.x = (s16)(l->x + 19 + j * (l->w / 2));
    t.y = (s16)(l->y + 3 + 24 * i);
    t.z = z;
    eNumber &v = l->number[k];
    // In one column the number is set back from the right edge by 11 a digit plus 19: x 100, width
    // 200 and 2 digits give 259. In two columns it has a fixed offset within each half.
    v.x = (s16)(cols == 2 ? l->x + 195 + j * (l->w / 2) : l->x + l->w - 11 * l->digits - 19);
    v.y = (s16)(l->y + 8 + 24 * i);
    v.z = z;
  }
}

void draw(WindowSP *l) {
  WindowDXMain(&l->frame);
  if (l->draw & WINDOW_SP_CURSORS)
    for (eCursol &c : l->cursor) eCursolMain(&c);
  // The clip rectangle surrounds only the texts and numbers. The reset is queued whatever the draw
  // flags are, or later printing would stay clipped.
  endPrintExtFunc(0, PRINT_SCISSOR_SET, &l->clip);
  if (l->draw & WINDOW_SP_TEXTS)
    for (u32 k = 0; k < WINDOW_SP_SLOTS; ++k) eMessageMain(&l->text[k]);
  if ((l->draw & WINDOW_SP_NUMBERS) && l->count > 0)
    for (u32 k = 0; k < WINDOW_SP_SLOTS; ++k) eNumberMain(&l->number[k]);
  endPrintExtFunc(0, PRINT_SCISSOR_RESET, nullptr);
}

bool ready(const WindowSP *l) { return l && l->items && l->count > 0 && low(l->state) == WINDOW_SHOWN; }

// Compares positions after all directions are handled, so one call makes at most one sound, and up
// and down together that cancel out make none.
void moved(WindowSP *l, s32 before) {
  if (l->select != before) zglSoundEffectNormalID(CURSOR_MOVE_SOUND, 0);
}

}  // namespace

extern "C" {

// Clears the title, callback and data, so owners must set those after this call. The rectangle is
// left untouched.
WindowDX *WindowDXSet(WindowDX *w) {
  if (!w) return w;
  w->title = nullptr;
  w->callback = nullptr;
  w->data = 0;
  w->state = WINDOW_IDLE;
  w->no_panel = 0;
  w->frame.r = w->frame.b = w->frame.g = 128;
  w->frame.a = 96;
  return w;
}

// Filters requests by the present state. Opening is ignored while the window is opening or shown,
// so asking again does not restart the animation, and closing is taken only from shown.
void WindowDXFlagChange(WindowDX *w, s32 request) {
  if (!w) return;
  const u8 now = w->state;
  switch (request) {
    case WINDOW_SHOWN: w->state = WINDOW_SHOWN; break;
    case WINDOW_CLOSE:
      if (now == WINDOW_SHOWN) w->state = WINDOW_CLOSE;
      break;
    case WINDOW_OPEN:
      if (now == WINDOW_IDLE || now == WINDOW_CLOSED || now == WINDOW_CLOSE || now == WINDOW_CLOSING)
        w->state = WINDOW_OPEN;
      break;
    default: w->state = (u8)request; break;
  }
}

// The result depends on the state: the animation's state while opening or closing, the callback's
// value (0 without one) while shown, and otherwise the low state bits.
s32 WindowDXMain(WindowDX *w) {
  if (!w) return 0;
  switch (low(w->state)) {
    case WINDOW_OPEN: {
      const u8 requested = w->state;
      w->state = WINDOW_IDLE;
      callback(w);  // the preparation notice, reading state 0
      geometry_into_anim(w);
      w->sprite.uv = uv_index(UV_WIN, 9);
      endSpriteSet(&w->sprite, SPRITE_SET_SIZE | SPRITE_SET_WHITE | SPRITE_SET_FRAME0);
      // The second notice sees the request back in `state`, which tells it from the first. It
      // comes after the label and ribbons are set up, so what the callback changes in them is
      // kept.
      w->state = requested;
      w->anim.state = OPEN_CLOSE_START;
      w->anim.type = OPEN_ROTATE;
      eTagFontSet(&w->label, w->title);
      eRibbonSet(&w->bar, 1);
      eRibbonSet(&w->panel, 1);
      panel_colours(w->panel);
      callback(w);
      w->state = WINDOW_OPENING;
    }
      [[fallthrough]];
    case WINDOW_OPENING: {
      // The outlines grow where the window is now: owners slide a window in
      // while it opens, and outlines left at its first place would show
      // there beside it on the frame it comes in.
      geometry_into_anim(w);
      const s32 r = open_step(w);
      if (r >= 0) {
        MenuPageMoving();
        return r;
      }
    }
      [[fallthrough]];
    case WINDOW_SHOWN: return shown_step(w);
    case WINDOW_CLOSE:
      w->anim.type = CLOSE;
      geometry_into_anim(w);
      w->anim.state = OPEN_CLOSE_START;
      // The callback's last call, with `state` at `WINDOW_CLOSE`; it is not called while the
      // closing animation runs.
      callback(w);
      w->state = WINDOW_CLOSING;
      [[fallthrough]];
    case WINDOW_CLOSING:
      OpenCloseMain(&w->anim);
      if (w->anim.state == OPEN_CLOSE_DONE) w->state = WINDOW_CLOSED;
      return w->anim.state;
    default: return low(w->state);
  }
}

// Items, columns and rows must be filled in first, since the limits are derived from them here.
// `digits` goes back to 2, so another width has to be set afterwards.
void WindowSPSet(WindowSP *l) {
  if (!l) return;
  l->state = 0;
  l->digits = 2;
  l->input = 0;
  l->top = l->column = l->row = 0;
  if (!l->items) {
    l->select = 0;
    l->count = 0;
    l->cols_used = l->rows_used = l->top_limit = 0;
    return;
  }
  derive(l);
  l->select = l->count > 0 ? 0 : -1;
}

void WindowSPItemChange(WindowSP *l) {
  if (!l) return;
  derive(l);
  if (l->count <= 0) {
    l->select = 0;
    l->column = l->row = l->top = 0;
    return;
  }
  if (l->select > l->count - 1) l->select = (s16)(l->count - 1);
  if (l->select < 0) l->select = 0;
  if (l->top > l->top_limit) l->top = l->top_limit;
  if (l->column > last(l->cols_used)) l->column = last(l->cols_used);
  // An even last index sits alone in the left column. When 6 items become 5, the selection goes
  // from 5 to 4 and the column from 1 to 0.
  if (l->columns == 2 && l->select == l->count - 1 && l->select % 2 == 0) l->column = 0;
  if (l->row > last(l->rows_used)) l->row = last(l->rows_used);
}

s32 subMWControlType00(WindowSP *l) {
  if (l->count < 2) return l->select;
  const s32 before = l->select;
  if (l->input & ZGL_PAD_UP) {
    if (l->select - 1 >= 0) {
      --l->select;
      row_up(l);
    } else if (fresh(ZGL_PAD_UP)) {
      to_last(l);
    }
  }
  if (l->input & ZGL_PAD_DOWN) {
    if (l->select + 1 < l->count) {
      ++l->select;
      row_down(l);
    } else if (fresh(ZGL_PAD_DOWN)) {
      to_first(l, 0);
    }
  }
  moved(l, before);
  return l->select;
}

// Left and right walk through the items in reading order, crossing rows; up and down move by a
// whole row. With exactly 2 items there is one row, so up and down do nothing.
s32 subMWControlType01(WindowSP *l) {
  const s32 cols = l->columns ? l->columns : 1;
  if (l->count < 2) return l->select / cols;
  const s32 before = l->select, n = l->count;
  auto column = [l, cols] { l->column = (u8)(l->select % cols); };
  if (l->input & ZGL_PAD_LEFT) {
    if (l->select - 1 >= 0) {
      // Tests the old column, so the row changes only when the step leaves the left edge.
      if (l->column == 0) row_up(l);
      --l->select;
    } else if (fresh(ZGL_PAD_LEFT)) {
      to_last(l);
    }
    column();
  }
  if (l->input & ZGL_PAD_RIGHT) {
    if (l->select + 1 < n) {
      if (l->column == cols - 1) row_down(l);
      ++l->select;
    } else if (fresh(ZGL_PAD_RIGHT)) {
      to_first(l, 0);
    }
    column();
  }
  if (n != 2) {
    if (l->input & ZGL_PAD_UP) {
      const s32 target = l->select - cols;
      if (target >= 0) {
        l->select = (s16)target;
        row_up(l);
      } else if (fresh(ZGL_PAD_UP)) {
        to_last(l);
        // An even count fills the last row, so the wrap keeps the column: from item 1 of 6 the
        // target is -1 and the selection becomes 5.
        if (n % 2 == 0) l->select = (s16)(n + target);
      }
      column();
    }
    if (l->input & ZGL_PAD_DOWN) {
      const s32 target = l->select + cols;
      if (target < n) {
        l->select = (s16)target;
        row_down(l);
      } else if (n % 2) {
        // An odd count leaves a gap at the bottom right. From item 3 of 5 the target is 5, the gap
        // itself, and the cursor goes to item 4 without needing a new press.
        if (target == n)
          to_last(l);
        else if (fresh(ZGL_PAD_DOWN))
          to_first(l, 0);
      } else if (fresh(ZGL_PAD_DOWN)) {
        to_first(l, target - n);
      }
      column();
    }
  }
  moved(l, before);
  return l->select / cols;
}

s32 WindowSPSelect(WindowSP *l, s32 pad) {
  if (!ready(l)) return -1;
  l->input = pad;
  if (l->columns == 2)
    subMWControlType01(l);
  else
    subMWControlType00(l);
  return l->select;
}

// Scrolls as little as needed, and silently. With 5 rows and top 2, index 4 only moves the cursor
// to row 2, index 9 makes top 5 and row 4, and index 1 makes top 1 and row 0.
void WindowSPSelectJump(WindowSP *l, s32 index) {
  if (!l || !l->items || l->count <= 0 || l->columns != 1) return;
  if (index < 0 || index >= l->count || index == l->select) return;
  if (index == 0) {
    to_first(l, 0);
    return;
  }
  const s32 rows = l->rows;
  if (l->select - index < rows) {
    if (index - l->top >= rows) {
      l->select = (s16)index;
      l->top = (u8)(index - rows + 1);
      l->row = last(l->rows_used);
      return;
    }
    if (index >= l->top) {
      l->select = (s16)index;
      l->row = (u8)(index - l->top);
      return;
    }
  }
  l->select = (s16)index;
  l->top = (u8)index;
  l->row = 0;
}

s32 WindowSPMain(WindowSP *l) {
  if (!l || !l->items) return 0;
  switch (low(l->state)) {
    case WINDOW_OPEN: {
      WindowDX &f = l->frame;
      WindowDXSet(&f);
      f.x = l->x, f.y = l->y, f.z = l->z, f.w = l->w, f.h = l->h;
      f.title = l->title;
      f.state = WINDOW_OPEN;
      // One pass through `WINDOW_OPEN` sets up the label and ribbons before the state is forced to
      // shown; forcing it alone would skip that set-up.
      if ((l->state & 0xF0) == WINDOW_SP_AT_ONCE) {
        WindowDXMain(&f);
        f.state = WINDOW_SHOWN;
      }
      for (u32 k = 0; k < 3; ++k) eCursolSet(&l->cursor[k], (s32)k);
      for (eMessage &t : l->text) eMessageSet(&t, nullptr);
      for (eNumber &v : l->number) {
        eNumberSet(&v, 0);
        v.mode = 0;
      }
      assign(l);
      l->state = WINDOW_OPENING;
      break;
    }
    case WINDOW_OPENING:
      l->frame.x = l->x, l->frame.y = l->y, l->frame.z = l->z, l->frame.w = l->w, l->frame.h = l->h;
      WindowDXMain(&l->frame);
      if (l->frame.state == WINDOW_SHOWN) {
        // The contents start on the next call, one frame after the frame itself is first drawn.
        l->state = WINDOW_SHOWN;
        l->cursor[0].mode = APPEAR;
        for (eMessage &t : l->text) t.mode = APPEAR;
        for (eNumber &v : l->number) v.mode = 3;
        l->opened = 0;
      }
      break;
    case WINDOW_SHOWN:
      // This order matters: `place` measures the text that `assign` chose, and `draw` uses the
      // positions from `place`.
      assign(l);
      place(l);
      draw(l);
      break;
    case WINDOW_CLOSE: {
      WindowDX &f = l->frame;
      f.x = l->x, f.y = l->y, f.z = l->z, f.w = l->w, f.h = l->h;
      f.state = WINDOW_CLOSE;
      f.callback = nullptr;
      f.data = 0;
      l->state = WINDOW_CLOSING;
      break;
    }
    case WINDOW_CLOSING:
      WindowDXMain(&l->frame);
      if (l->frame.state == WINDOW_IDLE) l->state = WINDOW_IDLE;
      break;
    default: break;
  }
  return low(l->state);
}

void WindowSPKeepSelect(const WindowSP *l, sWindowSPKeep *keep) {
  if (!l || !keep || l->count <= 0) return;
  *keep = {(u8)l->count, (u8)l->select, l->column, l->row, l->top};
}

void WindowSPKeepSelectCheck(sWindowSPKeep *keep) {
  if (keep && !MenuCursorKeepCheck()) *keep = {};
}

s32 WindowSPSetSelect(WindowSP *l, sWindowSPKeep *keep) {
  if (l && l->items && keep && l->count <= 0) *keep = {};
  // A pad word of 0 moves nothing, so this only asks whether the list is shown and has items.
  const s32 r = WindowSPSelect(l, 0);
  if (r < 0 || !keep) return r < 0 ? r : -1;
  const s32 n = l->count;
  // A selection past the end falls back to the last item, and the record itself is corrected too.
  // `column` follows the parity of the count: right for even, left for odd.
  if (keep->select > n - 1) {
    keep->select = (u8)(n - 1);
    if (keep->row > last(l->rows_used)) keep->row = last(l->rows_used);
    if (l->columns == 2) keep->column = n % 2 == 0 ? 1 : 0;
    if (keep->top > l->top_limit) --keep->top;
  }
  // A record kept from another list stays inside this one.
  if (keep->top > l->top_limit) keep->top = l->top_limit;
  if (keep->row > last(l->rows_used)) keep->row = last(l->rows_used);
  if (keep->column > last(l->cols_used)) keep->column = last(l->cols_used);
  l->select = keep->select;
  l->column = keep->column;
  l->row = keep->row;
  l->top = keep->top;
  return l->top;
}

}  // extern "C"
