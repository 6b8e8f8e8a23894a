/*
 * Turns small menu records for numbers, sprites, ribbons, lines and labels into entries for the
 * print queue. A Set function clears a record and gives it defaults, the owner then fills in
 * position and content, and the Main function is called repeatedly to queue it. Ribbons and lines
 * also carry a mode that each Main call advances, which animates them. The line code queues
 * nothing itself and leaves its computed points in the record.
 */
#include "game1/menu/widget.h"

#include <cstring>

#include "game1/engine/font.h"
#include "platform/console/buttons.h"

namespace {

constexpr u32 STRIP_BIG = 0, STRIP_SMALL = 1;
constexpr u32 NUM_SLASH = 2, NUM_SLASH_SMALL = 3, NUM_COLON = 4, NUM_PLUS = 5, NUM_MINUS = 6;
constexpr u32 TAG_MONEY = 6, OTHERS_OF_MARK = 24;

// The colours of the fraction types' colour modes; 0 (and others) the number's own.
const u8 mode_colours[4][4] = {{0, 0, 0, 0}, {144, 80, 80, 128}, {80, 80, 144, 128}, {144, 64, 64, 128}};

// Returns the address of four consecutive colour bytes; the callers copy all four starting from r.
const u8 *colour_of(const eNumber *n, u8 mode) { return mode >= 1 && mode <= 3 ? mode_colours[mode] : &n->r; }

// Fills the k-th print entry inside the record and queues it. The callers here pass a value of -1
// for a field that has no number.
void queue_number(eNumber *n, u32 k, s32 x, s32 y, s32 value, u32 digits, u32 strip, bool right, const u8 *rgba) {
  sPrintNumber &p = n->number[k];
  p.x = (s16)x;
  p.y = (s16)y;
  p.z = (u32)n->z;
  memcpy(&p.r, rgba, 4);
  p.value = value;
  p.count = (u16)digits;
  p.style = (u16)(strip | (right ? PRINT_NUMBER_RIGHT : 0));
  endPrintExtFunc(0, PRINT_NUMBER, &p);
}

// Sprite `k` on cell `uv` at (x, y); its width.
s32 queue_cell(eNumber *n, u32 k, u16 uv, s32 x, s32 y, const u8 *rgba) {
  sPrintSprite &s = n->sprite[k];
  s.uv = uv;
  // The size is looked up from the cell before the width is returned, because fraction and the
  // signed numbers place the next part by it.
  endSpriteSet(&s, SPRITE_SET_SIZE | SPRITE_SET_FRAME0);
  s.x = (s16)x;
  s.y = (s16)y;
  s.z = (u32)n->z;
  memcpy(&s.r, rgba, 4);
  endPrintExtFunc(0, PRINT_SPRITE, &s);
  return s.w;
}

void clock(eNumber *n, bool none) {
  for (u32 k = 0; k < 3; ++k) {
    // The fields are the three upper bytes, highest first, and the lowest byte is not shown:
    // 0x01020300 gives 1, 2 and 3. The unsigned cast keeps the sign bit from spreading in the
    // shift.
    const s32 field = none ? -1 : (s32)((u32)n->value >> (8 * (3 - k)) & 0xFF);
    queue_number(n, k, n->x + 32 * (s32)k, n->y, field, 2, STRIP_BIG, false, &n->r);
  }
  queue_cell(n, 0, uv_index(UV_NUM, NUM_COLON), n->x + 22, n->y + 2, &n->r);
  queue_cell(n, 1, uv_index(UV_NUM, NUM_COLON), n->x + 54, n->y + 2, &n->r);
}

void fraction(eNumber *n) {
  // Two signed 16-bit numbers share one value, the current in the low half and the maximum in the
  // high half: 0x00640032 is 50 of 100.
  const s32 current = (s16)(n->value & 0xFFFF), most = (s16)((u32)n->value >> 16);
  u16 mark = uv_index(UV_NUM, NUM_SLASH);
  s32 mark_y = n->y;
  if (n->type == NUMBER_OF_SMALL || n->type == NUMBER_OF_SMALL_LOW) mark = uv_index(UV_NUM, NUM_SLASH_SMALL);
  if (n->type == NUMBER_OF_MARK || n->type == NUMBER_OF_MARK2) mark = uv_index(UV_OTHERS, OTHERS_OF_MARK), mark_y += 3;
  u8 first = n->align;
  // Below a fifth of the maximum the current number takes colour mode 3: of 100, 19 does and 20
  // does not. The division drops the remainder, so with a maximum under 5 no current value from 0
  // up counts as low.
  if ((n->type == NUMBER_OF_LOW || n->type == NUMBER_OF_SMALL_LOW) && current < most / 5) first = 3;
  const u32 strip = n->strip ? STRIP_SMALL : STRIP_BIG;
  // The current number is right-aligned on x, the mark starts at x and the maximum follows the
  // mark, so the mark stays put whatever the digits. For these types align holds a colour mode
  // instead of an alignment.
  queue_number(n, 0, n->x, n->y, current, n->digits, strip, true, colour_of(n, first));
  if (n->single) return;
  const s32 w = queue_cell(n, 0, mark, n->x, mark_y, &n->r);
  queue_number(n, 1, n->x + w, n->y, most, n->digits, strip, false, colour_of(n, n->mode2));
}

const u8 white[4] = {128, 128, 128, 128};

}  // namespace

extern "C" {

eNumber *eNumberSet(eNumber *n, s32) {
  if (!n) return n;
  memset(n, 0, sizeof *n);
  n->r = n->g = n->b = n->a = 128;
  // eNumberMain draws nothing unless the low four bits of mode are 3.
  n->mode = 3;
  return n;
}

void eNumberMain(eNumber *n) {
  if (!n || (n->mode & 15) != 3) return;
  switch (n->type) {
    case NUMBER_PLAIN:
    case NUMBER_SMALL:
    case NUMBER_MONEY:
      queue_number(n, 0, n->x, n->y, n->value, n->digits, n->type == NUMBER_SMALL ? STRIP_SMALL : STRIP_BIG,
                   n->align == 1, &n->r);
      // The sign follows the digit field, 11 for each digit, so 4 digits put it at x + 44.
      // Negative values get none.
      if (n->type == NUMBER_MONEY && n->value >= 0)
        queue_cell(n, 0, uv_index(UV_TAG, TAG_MONEY), n->x + 11 * n->digits, n->y, white);
      break;
    case NUMBER_CLOCK: clock(n, false); break;
    case NUMBER_CLOCK_NONE: clock(n, true); break;
    case NUMBER_SIGNED:
    case NUMBER_SIGNED_SMALL: {
      const bool big = n->type == NUMBER_SIGNED;
      // Widened before negating, since the lowest 32-bit value has no positive counterpart; it
      // becomes 2147483648 and is then held to 2147483647.
      const s64 magnitude = n->value < 0 ? -(s64)n->value : n->value;
      const s32 w = queue_cell(n, 0, uv_index(UV_NUM, n->value < 0 ? NUM_MINUS : NUM_PLUS), n->x,
                               n->y + (big ? 1 : -1), &n->r);
      queue_number(n, 0, n->x + w, n->y, magnitude > 0x7FFFFFFF ? 0x7FFFFFFF : (s32)magnitude, n->digits,
                   big ? STRIP_BIG : STRIP_SMALL, false, &n->r);
      break;
    }
    case NUMBER_DASHES: queue_number(n, 0, n->x, n->y - 2, -1, n->digits, STRIP_BIG, false, &n->r); break;
    case NUMBER_LABEL:
      n->label.x = n->x;
      n->label.y = n->y;
      n->label.z = (u32)n->z;
      memcpy(&n->label.r, &n->r, 4);
      // For this type value carries the text's address, so the text must lie where 32 bits can
      // reach it.
      n->label.text = (const u8 *)(uintptr_t)(u32)n->value;
      endPrintExtFunc(0, PRINT_TAG_FONT, &n->label);
      break;
    case NUMBER_OF:
    case NUMBER_OF_SMALL:
    case NUMBER_OF_MARK:
    case NUMBER_OF_MARK2:
    case NUMBER_OF_LOW:
    case NUMBER_OF_SMALL_LOW: fraction(n); break;
    default: break;
  }
}

void eNumberNumberChange(void) {}

// Clears position and depth too, so a caller that resets a sprite must place it again before
// drawing.
void eSpriteSet(eSprite *s, u16 uv) {
  if (!s) return;
  memset(s, 0, sizeof *s);
  s->r = s->g = s->b = s->a = 128;
  s->sprite.uv = uv;
}

void eSpriteMain(eSprite *s) {
  if (!s) return;
  sPrintSprite &p = s->sprite;
  endSpriteSet(&p, SPRITE_SET_SIZE | SPRITE_SET_FRAME0);
  // A cell with a button glyph is printed as text, centred as a 20 by 24 box: a cell 32 wide
  // shifts it by 6. The record's own colour is not used on this path.
  if (const int glyph = pc_buttons_sprite_code(p.uv)) {
    const u8 text[8] = {11, 25, 0, 13, 0, (u8)(glyph >> 8), (u8)glyph, 0};
    zglFontPrint(s->x + (p.w - 20) / 2, s->y + (p.h - 24) / 2, (u32)s->z, (const char *)text);
    return;
  }
  p.x = s->x;
  p.y = s->y;
  p.z = (u32)s->z;
  p.r = s->r, p.g = s->g, p.b = s->b, p.a = s->a;
  endPrintExtFunc(0, PRINT_SPRITE, &p);
}

void eRibbonSet(eRibbon *r, s32 style) {
  if (!r) return;
  memset(r, 0, sizeof *r);
  r->mode = 80;
  r->style = (u8)style;
  auto colour = [r](u32 i, u8 red, u8 green, u8 blue, u8 alpha) {
    sPrintPoint &p = r->point[i];
    p.r = red, p.g = green, p.b = blue, p.a = alpha;
  };
  // Points come in pairs from left to right, the even one on top and the odd one at the bottom.
  // Style 0 colours two pairs, styles 1 to 3 three; other styles stay all zero.
  switch (style) {
    case 0:
      for (u32 i = 0; i < 4; ++i) colour(i, 0, 0, 0, 128);
      break;
    case 1:
    case 2:
      colour(0, 32, 52, 52, 0), colour(1, 32, 52, 52, 0);
      colour(2, 32, 52, 52, 128), colour(3, 32, 52, 52, 128);
      colour(4, 0, 32, 52, 128), colour(5, 0, 32, 52, 128);
      break;
    case 3:
      for (u32 i = 0; i < 6; ++i) {
        if (i % 2)
          colour(i, 0, 32, 52, 48);
        else
          colour(i, 96, 64, 128, 48);
      }
      break;
    default: break;
  }
}

void eRibbonMain(eRibbon *r) {
  if (!r) return;
  sPrintPoint *p = r->point;
  auto place = [r, p](u32 i, s32 x, bool bottom) {
    p[i].x = (s16)x;
    p[i].y = (s16)(bottom ? r->y + r->h : r->y);
    p[i].z = (u32)r->z;
  };
  switch (r->mode) {
    case 0:
    case 46:
    case 47: r->mode = 80; break;
    case 80:
      r->draw = 1;
      r->mode = 81;
      break;
    case 81: {
      // Style 0 has its middle pair at half the width, the others at a tenth, so their first
      // colour change is short: 20 for a width of 200.
      const s32 middle = r->x + (r->style == 0 ? r->w / 2 : r->w / 10);
      for (u32 i = 0; i < 6; ++i) place(i, i < 2 ? r->x : i < 4 ? middle : r->x + r->w, i & 1);
      // A zero depth marks the end of the band: after three pairs here, after two during the wipe.
      p[6].z = 0;
      break;
    }
    case 32:
      // The wipe: the band ends at its middle pair, which moves right.
      for (u32 i = 0; i < 4; ++i) place(i, r->x, i & 1);
      p[4].z = 0;
      r->draw = 1;
      r->step = 1;
      r->mode = 33;
      break;
    case 33:
      // Moves in eighths of the width: for 160, step 1 gives 20 and step 8 the full 160. Mode 240
      // then has no case, so the finished band is still queued with its points unchanged.
      p[2].x = p[3].x = (s16)(r->x + r->w * r->step / 8);
      if (r->step++ >= 8) r->mode = 240;
      break;
    default: break;
  }
  if (r->draw) endPrintExtFunc(0, PRINT_RIBBON, p);
}

void eRibbonModeChange(eRibbon *r, s32 mode) {
  if (r) r->mode = (u8)mode;
}

void eLineSet(eLine *l) {
  if (!l) return;
  memset(l, 0, sizeof *l);
  // Progress starts equal to the limit, so a new line is complete at once unless mode 16 or 32
  // restarts it.
  l->limit = 7;
  memset(l->progress, 7, sizeof l->progress);
  for (u32 i = 0; i < LINE_POINTS; ++i) {
    eLinePoint &p = l->in[i];
    p.r = p.g = p.b = 255;
    p.a = 128;
  }
}

// Mode 16 grows the segments one after another, mode 32 all together: 3 points with limit 7 take
// 14 growing calls or 7. The out points are worked out again on each call, so changes to the in
// points show up.
void eLineMain(eLine *l) {
  if (!l) return;
  if (l->count > LINE_POINTS) l->count = LINE_POINTS;
  const u32 segments = l->count > 0 ? l->count - 1u : 0;
  auto all_done = [l, segments] {
    for (u32 k = 0; k < segments; ++k)
      if (l->progress[k] < l->limit) return false;
    return true;
  };
  switch (l->mode) {
    case 16:
    case 32:
      memset(l->progress, 0, sizeof l->progress);
      l->mode = (u8)(l->mode + 1);
      break;
    case 17:
      for (u32 k = 0; k < segments; ++k)
        if (l->progress[k] < l->limit) {
          ++l->progress[k];
          // Stopping after the first unfinished segment is what makes them grow in turn.
          break;
        }
      if (all_done()) l->mode = 80;
      break;
    case 33:
      for (u32 k = 0; k < segments; ++k)
        if (l->progress[k] < l->limit) ++l->progress[k];
      if (all_done()) l->mode = 80;
      break;
    case 0: l->mode = 80; break;
    case 80: l->mode = 81; break;
    default: break;
  }
  if (!l->count) return;
  l->out[0] = l->in[0];
  for (u32 k = 1; k < l->count; ++k) {
    // Each segment starts from the computed end of the one before, not from its input point, so
    // segments not yet begun collapse onto the growing tip.
    const eLinePoint &from = l->out[k - 1], &to = l->in[k];
    const s32 done = l->progress[k - 1] < l->limit ? l->progress[k - 1] : l->limit, of = l->limit ? l->limit : 1;
    eLinePoint &o = l->out[k];
    o = to;
    if (l->limit) {
      // With a distance of 70 and progress 3 of 7 the point is 30 along. The product is taken in
      // 64 bits so that long distances do not overflow.
      o.x = from.x + (s32)((s64)(to.x - from.x) * done / of);
      o.y = from.y + (s32)((s64)(to.y - from.y) * done / of);
    }
  }
}

void eTagFontSet(eTagFont *l, const u8 *text) {
  if (!l) return;
  memset(l, 0, sizeof *l);
  l->r = l->b = l->g = l->a = 128;
  l->tag.text = text;
}

void eTagFontMain(eTagFont *l) {
  // A label may be set with null text and filled in later, as the mount labels of the V.A.V.E.
  // page are; until then it draws nothing.
  if (!l || !l->tag.text) return;
  sPrintTag &t = l->tag;
  t.x = l->x;
  t.y = l->y;
  t.z = (u32)l->z;
  t.r = l->r, t.g = l->g, t.b = l->b, t.a = l->a;
  endPrintExtFunc(0, PRINT_TAG_FONT, &t);
}

}  // extern "C"
