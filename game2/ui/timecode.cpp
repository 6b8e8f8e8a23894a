#include "game2/ui/timecode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/field/game_work.h"
#include "game2/ui/talk_window.h"
#include "platform/console/log.h"

namespace {

constexpr s64 SECOND = TIMECODE_FPS, MINUTE = 60 * SECOND, HOUR = 60 * MINUTE;

bool is_entry(const MessageSlot *s) { return s && s->kind == MSG_KIND_ENTRY; }
bool animating(const MessageSlot *s) { return s->flags & (MSG_CURSOR_MOVING | MSG_ENTRY_ROLLING); }

s64 power10(s32 k) {
  s64 p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// The leftmost field of the clock modes; the units digit is phase 1.
s32 first_phase(const MessageSlot *s) { return s->entry.mode == 1 ? 11 : 10; }
s32 last_phase(const MessageSlot *s) { return s->entry.mode == 1 ? 13 : s->entry.mode == 2 ? 12 : s->entry.digits; }

void validate(MessageSlot *s) {
  MsgEntryTail &e = s->entry;
  const s32 lo = e.mode == 0 ? 1 : first_phase(s);
  const s32 hi = e.mode == 0 ? e.digits + 1 : last_phase(s);
  if (e.phase < lo || e.phase > hi) e.phase = e.prevPhase = e.mode == 0 ? 1 : hi;
}

void fit_width(MessageSlot *s) {
  const s32 w = s->entry.mode == 0 ? s->entry.digits * 20 + 64 : 150;
  s->width = s->entry.mode == 0 && w < 170 ? 170 : w;
}

s64 add_to_field(s64 value, s32 field, s32 d) {
  s64 h = value / HOUR, m = value % HOUR / MINUTE, sec = value % MINUTE / SECOND, f = value % SECOND;
  auto wrap = [d](s64 v, s64 n) { return ((v + d) % n + n) % n; };
  switch (field) {
    case 10: f = wrap(f, SECOND); break;
    case 11: sec = wrap(sec, 60); break;
    case 12: m = wrap(m, 60); break;
    case 13: h = wrap(h, 24); break;
    default: return 0;
  }
  return h * HOUR + m * MINUTE + sec * SECOND + f;
}

// One frame of an eased angle: 1 once it reached 180.
bool step_angle(s32 *angle, s32 step) {
  *angle += step;
  if (*angle < 180) return false;
  *angle = 180;
  return true;
}

}  // namespace

extern "C" {

void timecodeInit(MessageSlot *s) {
  if (!s) return;
  msgSlotInit(s, MSG_KIND_ENTRY);
  s->entry.phase = s->entry.prevPhase = 1;
}

s32 timecodeStartAtFrame(MessageSlot *s, s64 value) {
  if (!s || (s->flags & MSG_IN_USE)) return 0;
  timecodeInit(s);
  msgSlotSetGeometry(s, 184, 182, 144, 84);
  s->z = 0x7FFFFF;
  s->entry.value = value;
  s->entry.mode = 0;
  s->entry.digits = 4;
  s->entry.editable = 2;
  s->flags = MSG_IN_USE | MSG_OPENING;
  return 1;
}

s32 timecodeStartAtHms(MessageSlot *s, s32 h, s32 m, s32 sec) {
  if (!timecodeStartAtFrame(s, 0)) return 0;
  msgSlotSetGeometry(s, 337, 20, 150, 35);
  s->entry.value = h * HOUR + m * MINUTE + sec * SECOND;
  s->entry.mode = 2;
  s->entry.editable = 1;
  s->entry.phase = s->entry.prevPhase = 11;
  return 1;
}

void timecodeSetHmsf(MessageSlot *s, s32 h, s32 m, s32 sec, s32 f) {
  if (is_entry(s)) s->entry.value = h * HOUR + m * MINUTE + sec * SECOND + f;
}

void timecodeSetGeometry(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (is_entry(s)) msgSlotSetGeometry(s, x, y, w, h);
}

void timecodeSplit(const MessageSlot *s, s32 *h, s32 *m, s32 *sec, s32 *hundredths) {
  const s64 v = is_entry(s) ? s->entry.value : 0;
  *h = (s32)(v / HOUR);
  *m = (s32)(v % HOUR / MINUTE);
  *sec = (s32)(v % MINUTE / SECOND);
  *hundredths = (s32)((float)(v % SECOND) * 3.333f);
}

void timecodeBeginClose(MessageSlot *s) {
  if (is_entry(s) && (s->flags & MSG_IN_USE))
    s->flags = (s->flags & ~(MSG_OPENING | MSG_SHOWN | MSG_ENTRY_SELECTING | MSG_ENTRY_ADVANCING |
                             MSG_ENTRY_FLASHING)) |
               MSG_CLOSING;
}

s64 timecodeAddToDigit(s64 value, s32 k, s32 d) {
  if (k < 1 || k > TIMECODE_MAX_DIGITS) return value;
  const s64 p = power10(k - 1);
  const s64 digit = value / p % 10;
  const s64 low = value - digit * p, high = low + 9 * p;
  s64 v = value + d * p;
  if (v < low || v > high) v -= d * p * 10;
  return v;
}

void msgChoiceSetIndex(MessageSlot *s, s32 digits) {
  if (!is_entry(s) || digits < 1 || digits > TIMECODE_MAX_DIGITS) return;
  s->entry.digits = digits;
  fit_width(s);
  s->x = msgSlotCenterX(s), s->y = msgSlotCenterY(s);
  validate(s);
  timecodeCursorX(s);
}

void msgChoiceStepSelection(MessageSlot *s, s32 d) {
  if (!is_entry(s) || animating(s)) return;
  MsgEntryTail &e = s->entry;
  const s32 lo = e.mode == 0 ? 1 : first_phase(s), hi = last_phase(s);
  if (hi < lo) return;
  const s32 n = hi - lo + 1;
  s->flags |= MSG_CURSOR_MOVING;
  e.prevPhase = e.phase;
  e.phase = lo + ((e.phase - lo + d) % n + n) % n;
  e.cursorAngle = 0;
  e.cursorStep = easeAngleStep(e.prevPhase * 20, e.phase * 20);
}

// The cursor eases from the previous place's x to the selected one's.
void timecodeCursorX(MessageSlot *s) {
  if (!is_entry(s)) return;
  const MsgEntryTail &e = s->entry;
  const s32 left = e.mode == 0 ? e.digits : last_phase(s), unit = e.mode == 0 ? 20 : 75;
  const s32 from = (left - e.prevPhase) * unit, to = (left - e.phase) * unit;
  s->entry.cursorX = (s32)(std::cos(e.cursorAngle * M_PI / 180.0) * -(to - from) / 2.0 + (to + from) / 2.0);
}

void msgChoiceStepValue(MessageSlot *s, s32 d) {
  if (!is_entry(s) || animating(s)) return;
  MsgEntryTail &e = s->entry;
  s->flags |= MSG_ENTRY_ROLLING;
  e.digit = e.phase;
  e.previousDigit = e.mode == 0 ? (s32)(e.value / power10(e.phase - 1) % 10) : 0;
  e.rollAngle = 0;
  e.rollStep = easeAngleStep(0, d * 20);
  e.rollDirection = d;
  e.value = e.mode == 0 ? timecodeAddToDigit(e.value, e.phase, d) : add_to_field(e.value, e.phase, d);
}

s64 msgChoiceGetFrames(const MessageSlot *s) { return is_entry(s) ? s->entry.value : 0; }

void timecodeUpdate(MessageSlot *s) {
  if (!is_entry(s) || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  MsgEntryTail &e = s->entry;
  if (s->flags & MSG_OPENING) {
    if (++s->counter > MSG_OPEN_FRAMES - 1) {
      s->counter = MSG_OPEN_FRAMES;
      s->flags = (s->flags & ~MSG_OPENING) | MSG_SHOWN | (e.editable == 2 ? (u32)MSG_ENTRY_SELECTING : 0u);
    }
    return;
  }
  if (s->flags & MSG_CLOSING) {
    if (--s->counter <= 0) s->counter = 0, s->flags = 0;
    return;
  }
  if (s->flags & MSG_ENTRY_SELECTING) validate(s);
  if ((s->flags & MSG_ENTRY_ROLLING) && step_angle(&e.rollAngle, e.rollStep)) s->flags &= ~MSG_ENTRY_ROLLING;
  if (s->flags & MSG_CURSOR_MOVING) {
    if (step_angle(&e.cursorAngle, e.cursorStep)) s->flags &= ~MSG_CURSOR_MOVING;
    timecodeCursorX(s);
  }
}

// Least form until the widget's rolling digits are drawn: the frame and
// the value as plain digits, the selected one marked.
void timecodeSlotDraw(MessageSlot *s) {
  PC_STUB("talk", "timecodeSlotDraw");
  if (!is_entry(s) || !(s->flags & MSG_IN_USE)) return;
  talkDrawFramesBasic(s);
  if (!(s->flags & MSG_SHOWN)) return;
  char text[64];
  if (s->entry.mode == 0) {
    const s32 n = s->entry.digits;
    snprintf(text, sizeof text, "%0*lld", n, (long long)s->entry.value);
  } else {
    s32 h, m, sec, hs;
    timecodeSplit(s, &h, &m, &sec, &hs);
    if (s->entry.mode == 1)
      snprintf(text, sizeof text, "%d:%02d:%02d", h, m, sec);
    else
      snprintf(text, sizeof text, "%02d:%02d:%02d", m, sec, hs);
  }
  zglFontPrint(s->x + 24, s->y + 28, (u32)(s->z + 7), text);
}
}
