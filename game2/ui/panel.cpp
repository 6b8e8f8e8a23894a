/*
 * Animates the rectangles of windows, dims the picture behind them and reveals their text step by
 * step. Each frame a text block or cursor entry moves its tracks, draws the backdrop, then prints
 * the text up to the reveal point, clipped to the panel. The panel's animPos and animSize carry
 * opening and closing, while pos and size hold the resting rectangle. A start call only sets up
 * tracks and state: fontObjUpdate must then run every frame, and a closing window stays shown
 * until its tracks arrive. The reveal advances as the layout is printed, so it stands still while
 * a window opens.
 */
#include "game2/ui/panel.h"

#include <cstring>

#include "common/engine/pad_core.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/render/gs_queue.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/log.h"

namespace {

constexpr u32 BACKDROP = 0x40000000;  // black at fixed alpha 64: halves what lies below
constexpr u32 WINDOW_DEPTH = 0xFFFFF0;

// What one frame of a layout prints: the text up to its cut, escapes
// turned into what the font shows. No entry of the font's queue is longer
// than the queue, so neither is this.
char layoutCopy[ZGL_FONT2_QUEUE_BYTES];

void ease_or_snap(UiEasePair *t, bool eased) {
  if (eased)
    fontTrackEase(t);
  else
    fontTrackAdvance(t);
}

// `shown` + the step reached: where the reveal point lies.
struct Walk {
  u32 out = 0;        // bytes of the copy
  bool ended = false;  // the terminator reached
  bool cut = false;    // stopped at the reveal point
};

bool put(Walk &w, char c) {
  // Refuses one byte early, so the terminator written after the walk still fits.
  if (w.out + 1 >= sizeof layoutCopy) return false;
  layoutCopy[w.out++] = c;
  return true;
}

// Walks the text from its start every frame and stops after `shown + charsPerStep` counted
// characters. With one character a step, "AB" first stops after A, then after B; only the next
// walk meets the terminator and sets FONT_LAYOUT_END, so the end is flagged after the last
// character has been printed.
void frame_text(FontTextLayout *l) {
  const u8 *t = (const u8 *)l->text;
  const u32 target = l->shown + l->charsPerStep;
  Walk w;
  u32 count = 0;
  size_t i = 0;
  bool room = true;
  while (room) {
    const u8 c = t[i];
    if (!c) {
      w.ended = true;
      break;
    }
    if (c < 0x20 && c != '\n') {
      // A control code and its parameters (which may hold zeros: the
      // font's queue takes them by the code's length too), not counted.
      const int n = zglFontGetSPcodeSize(c, t + i);
      // The code byte itself plus its parameters; a size of zero or less still moves on by one
      // byte, so the walk can't stall.
      const size_t k = 1 + (size_t)(n > 0 ? n : 0);
      for (size_t j = 0; j < k && room; ++j) room = put(w, (char)t[i + j]);
      i += k;
      continue;
    }
    if (c == '$') {
      // An inline command up to its ';', not counted; a text ending inside
      // one is printed up to there without its end.
      size_t k = i;
      while (t[k] && t[k] != ';') ++k;
      if (!t[k]) break;
      for (; i <= k && room; ++i) room = put(w, (char)t[i]);
      continue;
    }
    bool feed = false, pause = false;
    // An escape counts as one character however many bytes it becomes: backslash and n turn into 7
    // and a line feed, backslash and k or s into two 7s.
    if (c == '\\') {
      room = put(w, 7);
      const u8 next = t[i + 1];
      if (next == 'n') {
        room = room && put(w, '\n');
        feed = true;
      } else if (next == 'k' || next == 's') {
        room = room && put(w, 7);
        pause = true;
      } else if (next) {
        room = room && put(w, (char)next);
      }
      // A lone backslash at the end moves on by one byte only, so that the next round reads the
      // terminator and not what follows it.
      i += next ? 2 : 1;
    } else if (c >= 0x80 && t[i + 1]) {
      // A lead byte and its second byte are copied together and count as one character, so the cut
      // never falls between them.
      room = put(w, (char)c) && put(w, (char)t[i + 1]);
      i += 2;
    } else {
      room = put(w, (char)c);
      feed = c == '\n';
      ++i;
    }
    if (++count < target) continue;
    // The reveal point.
    if (l->wait != 0 || (l->flags & FONT_LAYOUT_PAUSED)) {
    } else if (pause) {
      // `shown` stays put here, so later frames stop at this same escape until cursorBufferTick
      // steps past it.
      l->flags |= FONT_LAYOUT_PAUSED;
    } else {
      // The printed part grows from the next frame on. At one character a step each line feed is
      // the reveal point once, which is why `lines` can be counted here and not on every walk.
      l->shown += l->charsPerStep;
      l->wait = l->waitPerStep;
      if (feed) ++l->lines;
    }
    w.cut = true;
    break;
  }
  if (!room) PC_LOG_ONCE("panel: a text longer than the font's queue is printed up to there");
  if (w.ended) l->flags |= FONT_LAYOUT_END;
  layoutCopy[w.out] = 0;
  zglFontPrint(l->x, l->y, (u32)l->depth, layoutCopy);
}

// The clipped text of a window: the panel's rectangle four pixels up, the
// text at the scroll offset inside it.
void draw_clipped(UiClipRect *clip, UiPanelObject *panel, const UiEasePair &scroll, FontTextLayout *layout) {
  // The four pixels match the lift fontObjDrawQuad gives the backdrop, so clip and backdrop cover
  // the same area. The text starts from the origin track, not from the centred corner: while a
  // window shrinks, its text keeps its place and the clip closes over it.
  fontObjGetQuadCorners(panel, clip);
  clip->y0 -= 4;
  clip->y1 -= 4;
  const UiEasePair *origin = fontObjGetOriginTrack(panel);
  zglFontPrintExtFunc(panel->depth, ScissorSet, (u32)(uintptr_t)clip);
  fontObjLayoutAtOffset(scroll.x + origin->x, scroll.y + origin->y, (s32)panel->depth + 1, layout);
  zglFontPrintExtFunc(panel->depth, ScissorReset, 1);
}

bool confirm_pressed() { return (PadData[0].pressed & ZGL_PAD_CIRCLE) != 0; }

}  // namespace

extern "C" {

FontTextBlock fontTextBlockPool[FONT_TEXT_BLOCKS];
CursorBufferEntry cursorBufferPool[CURSOR_BUFFER_ENTRIES];
const char fontInitTagText[] = "$init;$bg0;";

// Moves the current point and leaves the target alone, so a target set afterwards starts a
// movement from here. The fixed pair holds sixteenths: 16 is kept as 256.
void fontTrackSetPoint(UiEasePair *t, s32 a, s32 b) {
  t->x = a, t->y = b;
  t->fixedX = a * 16, t->fixedY = b * 16;
  t->speed = 1;
}

void fontTrackSetBoth(UiEasePair *t, s32 a, s32 b) {
  fontTrackSetPoint(t, a, b);
  t->targetX = a, t->targetY = b;
}

// Jumps to the target in one call; the speed drops by one but never below 1.
void fontTrackAdvance(UiEasePair *t) {
  t->x = t->targetX, t->y = t->targetY;
  t->fixedX = t->targetX * 16, t->fixedY = t->targetY * 16;
  t->speed = t->speed - 1 > 1 ? t->speed - 1 : 1;
}

s32 fontTrackAtTarget(const FontTrack *track) { return track->x == track->targetX && track->y == track->targetY; }

void fontObjInitObject(UiPanelObject *p) {
  *p = UiPanelObject{};
  p->flags = UI_PANEL_EASED | UI_PANEL_CENTRED;
}

// Opening goes to the targets of pos and size, so those must be set first. A repeated call during
// the opening changes nothing.
void fontObjStartOpen(UiPanelObject *p) {
  if (p->state == UI_PANEL_OPENING) return;
  if (p->flags & UI_PANEL_EASED) {
    if (p->state == UI_PANEL_CLOSING) {
      // The shrink turns back from where it is.
      fontTrackSetTarget(&p->animPos, p->pos.targetX, p->pos.targetY);
      fontTrackSetTarget(&p->animSize, p->size.targetX, p->size.targetY);
    } else {
      fontTrackSetBoth(&p->animPos, p->pos.targetX, p->pos.targetY);
      // The size starts at zero and then gets its target, which makes the window grow; the
      // position is at its goal from the start.
      fontTrackSetPoint(&p->animSize, 0, 0);
      fontTrackSetTarget(&p->animSize, p->size.targetX, p->size.targetY);
    }
  } else {
    fontTrackSetBoth(&p->animPos, p->pos.targetX, p->pos.targetY);
    fontTrackSetBoth(&p->animSize, p->size.targetX, p->size.targetY);
  }
  p->flags |= UI_PANEL_SHOWN;
  p->state = UI_PANEL_OPENING;
}

// Shrinks the size to zero, from the size already reached if the window was still opening.
// UI_PANEL_SHOWN is left set so that the shrinking window is still drawn.
void fontObjStartClose(UiPanelObject *p) {
  if (p->state == UI_PANEL_CLOSING) return;
  if (p->flags & UI_PANEL_EASED) {
    if (p->state == UI_PANEL_OPENING) {
      fontTrackSetTarget(&p->animPos, p->pos.targetX, p->pos.targetY);
    } else {
      fontTrackSetPoint(&p->animPos, p->pos.x, p->pos.y);
      fontTrackSetTarget(&p->animPos, p->pos.targetX, p->pos.targetY);
      fontTrackSetPoint(&p->animSize, p->size.x, p->size.y);
    }
    fontTrackSetTarget(&p->animSize, 0, 0);
  } else {
    fontTrackSetBoth(&p->animPos, p->pos.targetX, p->pos.targetY);
    fontTrackSetBoth(&p->animSize, 0, 0);
  }
  p->state = UI_PANEL_CLOSING;
}

// Hides the window at once, without a closing animation, and puts pos and size on their targets.
void fontObjAdvanceTracks(UiPanelObject *p) {
  fontTrackAdvance(&p->pos);
  fontTrackAdvance(&p->size);
  p->state = UI_PANEL_IDLE;
  p->flags &= ~UI_PANEL_SHOWN;
}

void fontObjUpdate(UiPanelObject *p) {
  const bool eased = p->flags & UI_PANEL_EASED;
  ease_or_snap(&p->pos, eased);
  ease_or_snap(&p->size, eased);
  if (p->state == UI_PANEL_IDLE) {
    p->flags &= ~UI_PANEL_ANIMATING;
    return;
  }
  ease_or_snap(&p->animPos, eased);
  ease_or_snap(&p->animSize, eased);
  if (fontTrackAtTarget(&p->animPos) && fontTrackAtTarget(&p->animSize)) {
    if (p->state == UI_PANEL_OPENING) {
      // The resting tracks take the rectangle the opening arrived at. A target given to pos or
      // size while the window was opening is replaced here.
      fontTrackSetTarget(&p->pos, p->animPos.x, p->animPos.y);
      fontTrackSetTarget(&p->size, p->animSize.x, p->animSize.y);
    } else {
      p->flags &= ~UI_PANEL_SHOWN;
    }
    p->state = UI_PANEL_IDLE;
  }
  // Also set on the frame the animation ends, so that frame is still drawn from the animation
  // tracks; the next idle update clears it and the resting tracks take over.
  p->flags |= UI_PANEL_ANIMATING;
}

void fontObjSubUpdate(UiPanelObject *p) { fontObjUpdate(p); }

// A centred panel is placed by half of what its size lacks to the target. With target 480 by 80,
// position 16, 352 and a current size of 120 by 20, the corners are 196, 382 and 316, 402.
void fontObjGetQuadCorners(const UiPanelObject *p, UiClipRect *r) {
  const bool anim = p->flags & UI_PANEL_ANIMATING;
  const UiEasePair &pos = anim ? p->animPos : p->pos, &size = anim ? p->animSize : p->size;
  if (p->flags & UI_PANEL_CENTRED) {
    r->x0 = ((p->size.targetX - size.x) >> 1) + pos.x;
    r->y0 = ((p->size.targetY - size.y) >> 1) + pos.y;
  } else {
    r->x0 = pos.x, r->y0 = pos.y;
  }
  r->x1 = r->x0 + size.x;
  r->y1 = r->y0 + size.y;
}

// The top byte of `colour` is the alpha. Above 127 the quad is opaque and writes depth; otherwise
// it blends by alpha / 128 and leaves the depth buffer as it was. If no packet can be started,
// nothing is drawn.
void fontObjDrawQuad(s32 x0, s32 y0, s32 x1, s32 y1, u32 colour, u32 z) {
  if (!nmlPacketGsInit()) return;
  const u32 alpha = colour >> 24;
  const u64 zbuf = zgs::zbuf(sRender.sRenderDepthBase, 1);
  packet_gs_entry64(zgs::TEST_1, 0x50000);
  if (alpha > 127) {
    packet_gs_entry64(zgs::ZBUF_1, zbuf);
    packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(colour, 1.0f));
    packet_gs_entry64(zgs::PRIM, zgs::PRIM_SPRITE);
  } else {
    packet_gs_entry64(zgs::ZBUF_1, zbuf | 1ull << 32);
    packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq((colour & 0xFFFFFF) | 0x80000000u, 1.0f));
    packet_gs_entry64(zgs::ALPHA_1, zgs::alpha(0, 1, 2, 1, alpha));
    packet_gs_entry64(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_ABE);
  }
  // Four pixels above cells drawn at the same y (they sit at 0x7200).
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2((u32)(x0 * 16 + 0x7000), (u32)(y0 * 16 + 0x71C0), z));
  packet_gs_entry64(zgs::XYZ2, zgs::xyz2((u32)(x1 * 16 + 0x7000), (u32)(y1 * 16 + 0x71C0), z));
  zglDirectQueueSubmitRef();
}

void fontObjDrawQuadFromTracks(const UiPanelObject *p) {
  UiClipRect r;
  fontObjGetQuadCorners(p, &r);
  fontObjDrawQuad(r.x0, r.y0, r.x1, r.y1, BACKDROP, p->depth);
}

void fontObjDrawIfActive(const UiPanelObject *p) {
  if (p->flags & UI_PANEL_SHOWN) fontObjDrawQuadFromTracks(p);
}

void fontObjSetPosition(UiPanelObject *p, s32 x, s32 y) { fontTrackSetBoth(&p->pos, x, y); }
void fontObjSetSize(UiPanelObject *p, s32 w, s32 h) { fontTrackSetBoth(&p->size, w, h); }
void fontObjSetPositionTarget(UiPanelObject *p, s32 x, s32 y) { fontTrackSetTarget(&p->pos, x, y); }
void fontObjSetSizeTarget(UiPanelObject *p, s32 w, s32 h) { fontTrackSetTarget(&p->size, w, h); }
void fontObjSetDrawBits(UiPanelObject *p, u32 depth) { p->depth = depth; }
// Gives the track the panel is drawn from this frame, so the pointer to use can change when an
// animation starts or ends.
UiEasePair *fontObjGetOriginTrack(UiPanelObject *p) { return p->flags & UI_PANEL_ANIMATING ? &p->animPos : &p->pos; }
UiEasePair *fontObjGetSizeTrack(UiPanelObject *p) { return p->flags & UI_PANEL_ANIMATING ? &p->animSize : &p->size; }

void fontObjResetCursor(FontTextLayout *l) {
  *l = FontTextLayout{};
  l->charsPerStep = 1;
}

void fontObjSetTextPosition(FontTextLayout *l, s32 x, s32 y, const char *text) {
  l->x = x, l->y = y;
  l->text = text;
}

// The prefix is printed every frame, even without a text. An empty text is at its end at once.
void fontObjLayoutString(FontTextLayout *l) {
  if (l->prefix) zglFontPrint(l->x, l->y, (u32)l->depth, l->prefix);
  if (!l->text) return;
  if (!*l->text) {
    l->flags |= FONT_LAYOUT_END;
    zglFontPrint(l->x, l->y, (u32)l->depth, l->text);
  } else {
    frame_text(l);
  }
  // Counted down after the walk, so a waitPerStep of 1 set during this frame is already used up by
  // the next and the text advances every frame.
  if (l->wait) --l->wait;
}

// Shifts the layout itself and puts it back, instead of printing a copy, because the print also
// advances `shown`, `wait`, `lines` and the flags, which must last.
void fontObjLayoutAtOffset(s32 dx, s32 dy, s32 depth, FontTextLayout *l) {
  const s32 x = l->x, y = l->y, d = l->depth;
  l->x += dx, l->y += dy, l->depth = depth;
  fontObjLayoutString(l);
  l->x = x, l->y = y, l->depth = d;
}

// Moves the reveal past a pause. Clearing the flag alone would not do: with `shown` unchanged the
// next walk would stop at the same escape again.
void cursorBufferTick(FontTextLayout *l) {
  l->wait = l->waitPerStep;
  l->shown += l->charsPerStep;
  l->flags &= ~FONT_LAYOUT_PAUSED;
}

void cursorBufferReset(FontTextLayout *l) {
  l->flags &= ~FONT_LAYOUT_END;
  l->wait = l->waitPerStep;
  l->lines = 0;
  l->shown = 0;
}

static void layout_init(FontTextLayout *l) {
  fontObjResetCursor(l);
  l->prefix = fontInitTagText;
  l->waitPerStep = 1;
}

void fontObjInitBlock(FontTextBlock *b) {
  fontTrackSetBoth(&b->scroll, 0, 0);
  layout_init(&b->layout);
  b->clip = UiClipRect{};
  fontObjInitObject(&b->panel);
  fontObjSetPosition(&b->panel, 16, 352);
  fontObjSetSize(&b->panel, 480, 80);
}

// Only the pointer is kept, and the text is read again on every printed frame, so it must stay
// valid while it is set. A null text prints nothing but the prefix.
static void set_text(FontTextLayout *l, const char *text) {
  l->text = text;
  l->flags &= ~FONT_LAYOUT_END;
  l->lines = 0;
  l->wait = l->waitPerStep;
  l->shown = 0;
}

void fontObjSetText(FontTextBlock *b, const char *text) { set_text(&b->layout, text); }
void fontObjClearText(FontTextBlock *b) { b->layout.text = nullptr; }

void fontObjDrawText(FontTextBlock *b) {
  fontObjUpdate(&b->panel);
  fontTrackEase(&b->scroll);
  fontObjDrawIfActive(&b->panel);
  // A closed window shows no text; an opening one none yet.
  if (b->panel.state == UI_PANEL_OPENING || !(b->panel.flags & UI_PANEL_SHOWN)) return;
  draw_clipped(&b->clip, &b->panel, b->scroll, &b->layout);
}

void fontObjSubStartOpen(FontTextBlock *b) {
  if (b) fontObjStartOpen(&b->panel);
}
void fontObjSubStartClose(FontTextBlock *b) {
  if (b) fontObjStartClose(&b->panel);
}
void fontObjSubAdvanceTracks(FontTextBlock *b) {
  if (b) fontObjAdvanceTracks(&b->panel);
}
void fontObjTextBlockNop(FontTextBlock *) {}

void cursorBufferInitEntry(CursorBufferEntry *e) {
  fontTrackSetBoth(&e->scroll, 0, 0);
  e->flags = 0;
  e->clip = UiClipRect{};
  // -1 lets the scroll follow the newest line; see cursorBufferUpdateEntry.
  e->pending = -1;
  e->visibleLines = 3;
  e->lineHeight = 24;
  layout_init(&e->layout);
  fontObjInitObject(&e->panel);
  fontObjSetDrawBits(&e->panel, WINDOW_DEPTH);
  fontObjSetPosition(&e->panel, 16, 352);
  fontObjSetSize(&e->panel, 480, 80);
}

void cursorBufferSetText(CursorBufferEntry *e, const char *text) { set_text(&e->layout, text); }
void cursorBufferClearText(CursorBufferEntry *e) { e->layout.text = nullptr; }

void cursorBufferActivate(CursorBufferEntry *e) {
  e->flags |= CURSOR_ENTRY_ACTIVE;
  fontObjStartOpen(&e->panel);
}

void cursorBufferStartClose(CursorBufferEntry *e) {
  if (!(e->flags & CURSOR_ENTRY_AUTO)) fontObjStartClose(&e->panel);
}

void cursorBufferDeactivate(CursorBufferEntry *e) {
  e->flags &= ~CURSOR_ENTRY_ACTIVE;
  fontObjAdvanceTracks(&e->panel);
}

// A press does nothing while characters are still being revealed. At the end it closes the window,
// at a pause it continues the text, but the text boxes come first in both cases. An automatic
// entry passes pauses without a press and isn't closed from here.
void cursorBufferHandlePad(CursorBufferEntry *e) {
  if (!(e->flags & CURSOR_ENTRY_ACTIVE)) return;
  const bool confirm = confirm_pressed(), automatic = e->flags & CURSOR_ENTRY_AUTO;
  FontTextLayout &l = e->layout;
  if (l.flags & FONT_LAYOUT_END) {
    if (confirm && textBoxShowPending()) return;  // the text box stack takes the press
    if (!textBoxAnyActive() && confirm && !automatic) fontObjStartClose(&e->panel);
  } else if (l.flags & FONT_LAYOUT_PAUSED) {
    if (confirm && textBoxShowPending()) return;
    if (!textBoxAnyActive() && (confirm || automatic)) cursorBufferTick(&l);
  }
}

void cursorBufferUpdateEntry(CursorBufferEntry *e) {
  if (!(e->flags & CURSOR_ENTRY_ACTIVE)) return;
  const s32 visible = e->visibleLines, height = e->lineHeight;
  // The newest line on the last visible row.
  if (e->layout.lines >= visible - 1 && e->pending == -1)
    fontTrackSetTarget(&e->scroll, e->scroll.targetX, (visible - e->layout.lines - 1) * height);
  // A positive `pending` scrolls that many lines further, once. It becomes 0 and not -1, so the
  // scroll no longer follows new lines afterwards.
  if (e->pending > 0) {
    fontTrackSetTarget(&e->scroll, e->scroll.targetX, e->scroll.targetY - height * e->pending);
    e->pending = 0;
  }
  fontObjUpdate(&e->panel);
  fontTrackEase(&e->scroll);
  fontObjDrawIfActive(&e->panel);
  if (e->panel.state != UI_PANEL_OPENING && (e->panel.flags & UI_PANEL_SHOWN))
    draw_clipped(&e->clip, &e->panel, e->scroll, &e->layout);
  // The entry retires itself once its closing has finished. This comes after the update, which is
  // what drops UI_PANEL_SHOWN.
  if (!(e->panel.flags & UI_PANEL_SHOWN)) e->flags &= ~CURSOR_ENTRY_ACTIVE;
}

void cursorBufferEntryNop(CursorBufferEntry *) {}
}
