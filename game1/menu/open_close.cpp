/*
 * Plays the outline animations of framed windows and steps the per-frame state machines of eWindow
 * and eCursol. The owner sets a mode and calls the widget's main function once a frame; a mode
 * either holds or moves itself on to the next. While a window opens, it leaves the drawing to its
 * outline animation and takes over once that reports done. Drawing queues only a pointer to a
 * record inside the widget, so the widget must stay in place until the print list is flushed.
 */
#include "game1/menu/open_close.h"

#include <cstring>

#include "game1/engine/scalar.h"
#include "game1/menu/menu_work.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr u32 ROTATE_STEPS = 12, VERTICAL_STEPS = 8;

void outline(sPrintFrame &f, s32 left, s32 top, s32 right, s32 bottom, s32 z, u8 alpha) {
  f.x = (s16)left;
  f.y = (s16)top;
  f.z = (u32)z;
  f.w = (u16)(right - left);
  f.h = (u16)(bottom - top);
  f.r = f.g = f.b = 128;
  f.a = alpha;
  endPrintExtFunc(0, PRINT_FRAME, &f);
}

// One step of the rotating animation: opening grows the outline from a thin
// centre one to the rectangle; closing (sine and cosine swapped) shrinks it.
s32 rotate_step(sOpenClose *o, bool close) {
  const u32 n = o->step;
  // Opening scales the half size by cos a, from cos 82.5° = 0.13 at step 0 to cos 0° = 1 at step
  // 11. The echoes' extra size, sin b, is 0 at step 11, so all three outlines end on the
  // rectangle.
  const f32 a = (f32)(11 - (s32)n) * PI / 24.0f, b = (f32)(11 - (s32)n) * PI / 12.0f;
  const f32 span = close ? zglSin(a) : zglCos(a), spread = close ? zglCos(b) : zglSin(b);
  const s32 hw = o->w / 2, hh = o->h / 2;
  for (u32 i = 0; i < 3; ++i) {
    const f32 s = 0.4f * (f32)i;
    const s32 left = F2I((f32)F2I((f32)(o->x + hw) - (f32)hw * span) - (f32)hw * s * spread);
    const s32 right = F2I((f32)F2I((f32)(o->x + hw) + (f32)hw * span) + (f32)hw * s * spread);
    const s32 top = F2I((f32)F2I((f32)(o->y + hh) - (f32)hh * span) - (f32)hh * s * spread);
    const s32 bottom = F2I((f32)F2I((f32)(o->y + hh) + (f32)hh * span) + (f32)hh * s * spread);
    // The echoes fade from alpha 65 at step 0 to 10 at step 11; the main outline keeps 64.
    outline(o->outline[i], left, top, right, bottom, o->z, i == 0 ? 64 : (u8)(65 - 5 * n));
  }
  if (n + 1 >= ROTATE_STEPS)
    o->state = OPEN_CLOSE_DONE;
  else
    ++o->step;
  return (s32)n;
}

void geometry_into(eWindow *w, sPrintFrame &f) {
  f.x = (s16)w->x;
  f.y = (s16)w->y;
  f.z = (u32)w->z;
  f.w = (u16)w->w;
  f.h = (u16)w->h;
  f.r = f.b = f.g = 128;
  f.a = 64;
}

}  // namespace

extern "C" {

// Indexed by kind + close x 2. Both closing slots hold the rotating close, so type 0x11 closes
// just as 0x10 does.
const OpenCloseStep openCloseHandlers[4] = {OpenSubType00, OpenSubType01, CloseSubType00, CloseSubType00};

void OpenCloseMain(sOpenClose *o) {
  if (!o) return;
  if (o->state == OPEN_CLOSE_START) {
    o->step = 0;
    o->state = OPEN_CLOSE_RUNNING;
  } else if (o->state != OPEN_CLOSE_RUNNING) {
    return;
  }
  const u32 kind = o->type & 15, close = o->type >> 4;
  if (kind > 1 || close > 1) {
    // Not one of the four animations: nothing to play.
    o->state = OPEN_CLOSE_DONE;
    return;
  }
  openCloseHandlers[kind + close * 2](o);
}

s32 OpenSubType00(sOpenClose *o) { return rotate_step(o, false); }

s32 CloseSubType00(sOpenClose *o) { return rotate_step(o, true); }

s32 OpenSubType01(sOpenClose *o) {
  const u32 n = o->step;
  const s32 hh = o->h / 2;
  // With h 100, step 0 is a flat line at the centre, step 3 reaches 3/7 x 50 = 21 rows each way
  // and step 7 the full 50.
  const f32 c = (f32)(o->y + hh), reach = (f32)n / 7.0f * (f32)hh;
  outline(o->outline[0], o->x, F2I(c - reach), o->x + o->w, F2I(c + reach), o->z, 64);
  if (n + 1 >= VERTICAL_STEPS)
    o->state = OPEN_CLOSE_DONE;
  else
    ++o->step;
  return (s32)n;
}

eWindow *eWindowSet(eWindow *w) {
  if (!w) return w;
  memset(w, 0, sizeof *w);
  w->w = w->h = 16;
  w->r = w->g = w->b = w->a = 128;
  return w;
}

void eWindowMain(eWindow *w) {
  if (!w) return;
  switch (w->mode) {
    case 0:
      w->mode = 1;
      w->visible = 0;
      return;
    case 32:
      geometry_into(w, w->frame);
      w->visible = 1;
      w->mode = 80;
      break;
    case 33: w->mode = 80; break;
    case 34:
      // Only the outlines show while it opens.
      w->anim.x = (s16)w->x;
      w->anim.y = (s16)w->y;
      w->anim.z = w->z;
      w->anim.w = (s16)w->w;
      w->anim.h = (s16)w->h;
      w->anim.state = OPEN_CLOSE_START;
      w->anim.type = OPEN_ROTATE;
      w->visible = 0;
      w->mode = 35;
      [[fallthrough]];
    case 35:
      OpenCloseMain(&w->anim);
      // The call that finishes the animation still shows only outlines; mode 32 brings up the
      // window itself on the next call.
      if (w->anim.state == OPEN_CLOSE_DONE) w->mode = 32;
      else MenuPageMoving();
      break;
    case 80:
      w->mode = 81;
      w->visible = 1;
      [[fallthrough]];
    case 81: geometry_into(w, w->frame); break;
    case 160: w->mode = 161; break;
    default: break;
  }
  if (w->visible) endPrintExtFunc(0, PRINT_WINDOW, &w->frame);
}

eCursol *eCursolSet(eCursol *c, s32 type) {
  if (!c) return c;
  memset(c, 0, sizeof *c);
  c->type = (u8)type;
  c->r = c->g = c->b = c->a = 128;
  c->sprite.uv = uv_index(UV_CUR, c->type);
  return c;
}

s32 eCursolModeChange(eCursol *c, s32 mode) {
  if (!c) return mode;
  const u8 now = c->mode;
  const bool shows = now == 32 || now == 33 || now == 80 || now == 81;
  const bool steady = now == 80 || now == 81;
  // A cursor already on show keeps its mode, so an owner may ask every frame without restarting
  // it: at mode 81 a request for 32 returns 81.
  if ((mode == 32 || mode == 33) && shows) return now;
  if ((mode == 80 || mode == 81) && steady) return now;
  c->mode = (u8)mode;
  return mode;
}

void eCursolMain(eCursol *c) {
  if (!c) return;
  switch (c->mode) {
    case 0: c->visible = 0; return;
    case 32: c->visible = 1; [[fallthrough]];
    case 33:
      c->sprite.x = c->x;
      c->sprite.y = c->y;
      c->mode = 80;
      break;
    case 34:
      c->visible = 1;
      c->counter = (u8)-4;
      c->mode = 35;
      [[fallthrough]];
    case 35:
      c->sprite.x = c->x;
      // The counter rises here and again when the sprite is drawn, so by 2 a frame: offsets 12,
      // 10, 8 and so on to 0 on the seventh frame. Starting from an even value is what lets the
      // test for 8 match.
      c->sprite.y = (s16)(c->y + 8 - (s8)c->counter);
      if ((s8)c->counter == 8)
        c->mode = 80;
      else
        ++c->counter;
      break;
    case 80:
      c->visible = 1;
      c->mode = 81;
      c->counter = 0;
      [[fallthrough]];
    case 81:
      c->sprite.x = c->x;
      c->sprite.y = c->y;
      break;
    case 112:
      c->visible = 0;
      c->mode = 113;
      return;
    default: break;
  }
  if (!c->visible) return;
  sPrintSprite &s = c->sprite;
  s.uv = uv_index(UV_CUR, c->type);
  s.r = c->r, s.g = c->g, s.b = c->b, s.a = c->a;
  ++c->counter;
  s.frame_x = (u8)cursol_frame(c->type, c->counter);
  s.frame_y = 0;
  endSpriteSet(&s, SPRITE_SET_SIZE);
  s.z = (u32)c->z;
  endPrintExtFunc(0, PRINT_SPRITE, &s);
}

}  // extern "C"
