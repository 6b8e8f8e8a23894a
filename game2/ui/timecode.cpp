/*
 * Runs a number entry kept in a MessageSlot: one 64-bit value, edited either as plain decimal
 * digits or, in modes 1 and 2, as clock fields counted in frames. A start function claims a free
 * slot, and timecodeUpdate then moves it once a frame through opening, shown and closing, while
 * the slot's flags say which animations run. Moving the cursor or rolling a digit is refused until
 * both of those animations have ended. Changes of mode or digits must go through their setters,
 * which keep the box width, selected place and cursor position in step. Slots of another kind are
 * left alone.
 */
#include "game2/ui/timecode.h"

#include <cmath>

#include "game2/field/game_work.h"
#include "game2/ui/msg_widgets.h"
#include "game2/ui/talk_window.h"

// Places are numbered from the right, with 10 frames, 11 seconds, 12 minutes and 13 hours. The sum
// of a row is its leftmost place: mode 1 runs from 11 to 13 and mode 2 from 10 to 12.
const TimecodeFieldLayout kTimecodeFieldLayout[2] = {{2, 11}, {2, 10}};

namespace {

constexpr s64 SECOND = TIMECODE_FPS, MINUTE = 60 * SECOND, HOUR = 60 * MINUTE;
// Scripts hand any 64-bit value; rolling a digit stays clear of overflow.
constexpr s64 ROLL_LIMIT = 999999999999999999LL;

bool is_entry(const MessageSlot *s) { return s && s->kind == MSG_KIND_ENTRY; }
// True while the cursor slides or a digit rolls; both ease by an angle that runs from 0 to 180.
bool animating(const MessageSlot *s) { return s->flags & (MSG_CURSOR_MOVING | MSG_ENTRY_ROLLING); }
bool clock_mode(const MessageSlot *s) { return s->entry.mode == 1 || s->entry.mode == 2; }

s64 power10(s32 k) {
  s64 p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Wraps v into lo to hi, both included: in 0 to 9, 10 gives 0 and -1 gives 9. The second "+ n" is
// needed because the remainder of a negative number is negative. hi must not be below lo, or n
// could be 0.
s32 wrap(s32 v, s32 lo, s32 hi) {
  const s32 n = hi - lo + 1;
  return lo + ((v - lo) % n + n) % n;
}

const TimecodeFieldLayout &layout(const MessageSlot *s) { return kTimecodeFieldLayout[s->entry.mode == 1 ? 0 : 1]; }
s32 leftmost(const MessageSlot *s) { return layout(s).fields + layout(s).first; }

// One frame of an eased angle: true once it went past 180 (kept at 180).
bool step_angle(s32 *angle, s32 step) {
  *angle += step;
  if (*angle <= 180) return false;
  *angle = 180;
  return true;
}

// Each part is widened before it is multiplied, so large hours don't overflow 32 bits.
s64 frames_of(s32 h, s32 m, s32 sec) { return (s64)h * HOUR + (s64)m * MINUTE + (s64)sec * SECOND; }

}  // namespace

extern "C" {

void timecodeInit(MessageSlot *s) {
  if (!s) return;
  msgSlotInit(s, MSG_KIND_ENTRY);
  s->entry.phase = s->entry.prevPhase = 1;
  s->entry.normalColor = TIMECODE_COLOUR;
  timecodeCursorX(s);
}

s32 timecodeStartAtFrame(MessageSlot *s, s64 value) {
  // A slot in use is refused and left as it is; the 0 tells the caller nothing was opened.
  if (!s || (s->flags & MSG_IN_USE)) return 0;
  timecodeInit(s);
  msgSlotSetGeometry(s, 184, 182, 144, 84);
  s->z = 0x7FFFFF;
  s->entry.value = value;
  s->entry.mode = 0;
  s->entry.digits = 4;
  s->entry.editable = 2;
  s->flags = MSG_IN_USE | MSG_OPENING;
  // timecodeInit placed the cursor before the mode and digits were set, so it is worked out again:
  // place 1 of 4 digits is (4 - 1) * 20 = 60.
  timecodeCursorX(s);  // under the units of the four digits
  return 1;
}

s32 timecodeStartAtHms(MessageSlot *s, s32 h, s32 m, s32 sec) {
  // The frame variant does the in-use check and claims the slot. The second init starts the entry
  // afresh, so the flags are carried across it by hand.
  if (!timecodeStartAtFrame(s, 0)) return 0;
  const u32 flags = s->flags;
  timecodeInit(s);
  s->flags = flags;
  msgSlotSetGeometry(s, 337, 20, 150, 35);
  s->z = 0x7FFFFF;
  s->entry.value = frames_of(h, m, sec);
  s->entry.mode = 2;
  s->entry.editable = 1;
  // Selects the seconds. In mode 2 the leftmost place is 12, so the cursor lands one field in, at
  // 75.
  s->entry.phase = s->entry.prevPhase = 11;
  timecodeCursorX(s);
  return 1;
}

void timecodeSetFrames(MessageSlot *s, s64 value) {
  if (is_entry(s)) s->entry.value = value;
}
s64 timecodeGetFrames(const MessageSlot *s) { return is_entry(s) ? s->entry.value : 0; }
void timecodeSetHms(MessageSlot *s, s32 h, s32 m, s32 sec) { timecodeSetFrames(s, frames_of(h, m, sec)); }
void timecodeSetHmsf(MessageSlot *s, s32 h, s32 m, s32 sec, s32 f) { timecodeSetFrames(s, frames_of(h, m, sec) + f); }

void timecodeSetFramePairFromHms(MessageSlot *s, s32 h, s32 m, s32 sec, s32 h2, s32 m2, s32 s2) {
  // The two times differ in unit: the first is passed in frames, the second in whole seconds.
  timecodeSetFramePair(s, frames_of(h, m, sec), (s64)h2 * 3600 + (s64)m2 * 60 + s2);
}

void timecodeSetGeometry(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (is_entry(s)) msgSlotSetGeometry(s, x, y, w, h);
}

// Each output may be null. Another kind of slot gives zeros.
void timecodeSplit(const MessageSlot *s, s32 *h, s32 *m, s32 *sec, s32 *hundredths) {
  const s64 v = is_entry(s) ? s->entry.value : 0;
  if (h) *h = (s32)(v / HOUR);
  if (m) *m = (s32)(v % HOUR / MINUTE);
  if (sec) *sec = (s32)(v % MINUTE / SECOND);
  // The frames left over become hundredths, rounded down: 15 frames give 49.995, so 49.
  if (hundredths) *hundredths = (s32)((float)(v % SECOND) * 3.333f);
}

void timecodeSetMode(MessageSlot *s, s32 mode) {
  if (!is_entry(s)) return;
  s->entry.mode = mode;
  // The order matters: validating may move the selection to a place the new mode has, and the
  // cursor is then computed from it. Going from digit 1 to mode 2 selects place 12.
  timecodeFitBoxWidth(s);
  timecodeValidateSelection(s);
  timecodeCursorX(s);
}
void timecodeSetModeForward(MessageSlot *s, s32 mode) { timecodeSetMode(s, mode); }

void timecodeSetDigits(MessageSlot *s, s32 n) {
  if (!is_entry(s) || n < 1 || n > TIMECODE_MAX_DIGITS) return;
  s->entry.digits = n;
  // The width is fitted before centring, as the slot's position depends on the size it will have.
  timecodeFitBoxWidth(s);
  timecodeCenterSlot(s);
  timecodeValidateSelection(s);
  timecodeCursorX(s);
}

void timecodeSetEditable(MessageSlot *s, s32 editable) {
  if (is_entry(s)) s->entry.editable = editable;
}

void timecodeCenterSlot(MessageSlot *s) {
  if (is_entry(s)) s->x = msgSlotCenterX(s), s->y = msgSlotCenterY(s);
}

void timecodeFitBoxWidth(MessageSlot *s) {
  if (!is_entry(s)) return;
  if (clock_mode(s)) {
    s->width = 150;
    return;
  }
  // Each digit takes 20 pixels, the cursor's step between digits: 4 digits ask for 144 and get the
  // minimum of 170, 6 get 184.
  const s32 w = s->entry.digits * 20 + 64;
  s->width = w < 170 ? 170 : w;
}

void timecodeSetPhase(MessageSlot *s, s32 phase) {
  if (is_entry(s)) s->entry.phase = s->entry.prevPhase = phase;
}
s32 timecodeGetPhase(const MessageSlot *s) { return is_entry(s) ? s->entry.phase : 0; }

void timecodeStepPhase(MessageSlot *s, s32 d) {
  if (!is_entry(s) || animating(s)) return;
  MsgEntryTail &e = s->entry;
  s32 lo = 1, hi = e.digits;
  if (clock_mode(s)) lo = layout(s).first, hi = leftmost(s);
  // Guards wrap against an empty range when the digit count is below 1.
  if (hi < lo) return;
  s->flags |= MSG_CURSOR_MOVING;
  e.prevPhase = e.phase;
  // Wraps at both ends: with four digits, one step up from 4 selects 1. The old place is kept in
  // prevPhase as the start of the slide.
  e.phase = wrap(e.phase + d, lo, hi);
  e.cursorAngle = 0;
  e.cursorStep = easeAngleStep(e.prevPhase * 20, e.phase * 20);
}

void timecodeStart(MessageSlot *s, s32 d) {
  if (!is_entry(s) || animating(s)) return;
  MsgEntryTail &e = s->entry;
  s->flags |= MSG_ENTRY_ROLLING;
  e.digit = e.phase;
  // The old digit is taken before the value changes below. The value itself jumps at once; only
  // the shown roll takes several frames.
  e.previousDigit = decimalDigitAt(e.value, e.phase);
  e.rollAngle = 0;
  e.rollStep = easeAngleStep(0, d * 20);
  e.rollDirection = d;
  if (!clock_mode(s)) {
    // The shown digits are all there is: a larger value is kept to them.
    const s64 top = power10(e.digits > 0 && e.digits <= TIMECODE_MAX_DIGITS ? e.digits : TIMECODE_MAX_DIGITS) - 1;
    // With 4 digits, 12345 is first held to 9999, and adding 1 at place 1 then gives 9990.
    const s64 v = e.value > top ? top : e.value < -top ? -top : e.value;
    e.value = timecodeAddToDigit(v, e.phase, d);
  } else {
    e.value = timecodeAddToField(e.value, e.phase, d);
  }
}

void timecodeEnableSelection(MessageSlot *s) {
  if (is_entry(s)) s->flags |= MSG_ENTRY_SELECTING;
}
void timecodeDisableSelection(MessageSlot *s) {
  if (is_entry(s)) s->flags &= ~MSG_ENTRY_SELECTING;
}

void timecodeStartOpening(MessageSlot *s) {
  if (is_entry(s)) s->flags = (s->flags & ~(MSG_CLOSING | MSG_OPENING)) | MSG_OPENING;
}

void timecodeBeginClose(MessageSlot *s) {
  // Closing also ends selecting, advancing and flashing, so the value no longer runs while the box
  // shrinks. The counter is left alone: a close during opening goes back from the size reached.
  if (is_entry(s) && (s->flags & MSG_IN_USE))
    s->flags = (s->flags & ~(MSG_OPENING | MSG_SHOWN | MSG_ENTRY_SELECTING | MSG_ENTRY_ADVANCING |
                             MSG_ENTRY_FLASHING)) |
               MSG_CLOSING;
}

s64 timecodeAddToDigit(s64 value, s32 k, s32 d) {
  if (k < 1 || k > TIMECODE_MAX_DIGITS) return value;
  // Negative values roll by their size and keep the sign: -15 plus 1 at place 1 gives -16. The
  // limit is applied before the minus because the lowest 64-bit value has no positive counterpart.
  if (value < 0) return -timecodeAddToDigit(value < -ROLL_LIMIT ? ROLL_LIMIT : -value, k, d);
  if (value > ROLL_LIMIT) value = ROLL_LIMIT;
  const s64 p = power10(k - 1);
  const s32 digit = (s32)(value / p % 10);
  // 9 + 1 is 0 and 0 - 1 is 9; the neighbours never change.
  return value + (wrap(digit + d % 10, 0, 9) - digit) * p;
}

// Takes the value apart, rolls one field within its own range and puts it together, with no carry:
// 0:59:59 plus one second gives 0:59:00. A negative value counts as 0, and a field other than 10
// to 13 gives 0.
s64 timecodeAddToField(s64 value, s32 field, s32 d) {
  if (value < 0) value = 0;
  s64 h = value / HOUR, m = value % HOUR / MINUTE, sec = value % MINUTE / SECOND, f = value % SECOND;
  auto roll = [d](s64 v, s64 n) { return ((v + d % n) % n + n) % n; };
  switch (field) {
    case 10: f = roll(f, SECOND); break;
    case 11: sec = roll(sec, 60); break;
    case 12: m = roll(m, 60); break;
    case 13: h = roll(h, 24); break;
    default: return 0;
  }
  return h * HOUR + m * MINUTE + sec * SECOND + f;
}

void timecodeAdvance(MessageSlot *s) {
  if (!is_entry(s) || !(s->flags & MSG_ENTRY_ADVANCING)) return;
  MsgEntryTail &e = s->entry;
  e.value += e.step;
  // The sign of the step tells which side of the limit is too far. From 95 with a step of 10 and a
  // limit of 100, the value passes to 105, is set to 100 and stops.
  if (e.step > 0 ? e.value > e.limit : e.value < e.limit) {
    e.value = e.limit;
    s->flags &= ~MSG_ENTRY_ADVANCING;
  }
}

void timecodeValidateSelection(MessageSlot *s) {
  if (!is_entry(s)) return;
  MsgEntryTail &e = s->entry;
  s32 lo = 1, hi = e.digits + 1, fallback = 1;
  // A clock entry falls back to its leftmost field, a plain number to its units.
  if (clock_mode(s)) lo = layout(s).first, hi = fallback = leftmost(s);
  if (e.phase < lo || e.phase > hi) e.phase = e.prevPhase = fallback;
}
void timecodeUpdateSelection(MessageSlot *s) { timecodeValidateSelection(s); }

void timecodeCursorEnds(const MessageSlot *s, s32 *from, s32 *to) {
  s32 a = 0, b = 0;
  if (is_entry(s)) {
    const MsgEntryTail &e = s->entry;
    const s32 left = clock_mode(s) ? leftmost(s) : e.digits, unit = clock_mode(s) ? 75 : 20;
    // Distances count from the leftmost place, so a higher place number lies further left; fields
    // are 75 apart and digits 20.
    a = (left - e.prevPhase) * unit, b = (left - e.phase) * unit;
  }
  if (from) *from = a;
  if (to) *to = b;
}

// The cursor eases from the previous place's x to the selected one's.
void timecodeCursorX(MessageSlot *s) {
  if (!is_entry(s)) return;
  s32 from, to;
  timecodeCursorEnds(s, &from, &to);
  // At angle 0 the cosine is 1 and the result is `from`; at 90 it is the middle and at 180 it is
  // `to`, slow at both ends.
  s->entry.cursorX =
      (s32)(std::cos(s->entry.cursorAngle * M_PI / 180.0) * -(to - from) / 2.0 + (to + from) / 2.0);
}

void timecodeStepCursorAngle(MessageSlot *s) {
  if (!is_entry(s) || !(s->flags & MSG_CURSOR_MOVING)) return;
  // The flag is dropped once the angle is held at 180, and the x is still recomputed after it, so
  // the cursor lands exactly on its place.
  if (step_angle(&s->entry.cursorAngle, s->entry.cursorStep)) s->flags &= ~MSG_CURSOR_MOVING;
  timecodeCursorX(s);
}

void timecodeStepRollAngle(MessageSlot *s) {
  if (is_entry(s) && (s->flags & MSG_ENTRY_ROLLING) && step_angle(&s->entry.rollAngle, s->entry.rollStep))
    s->flags &= ~MSG_ENTRY_ROLLING;
}

void timecodeStepCounter(MessageSlot *s) {
  if (is_entry(s) && (s->flags & MSG_ENTRY_FLASHING))
    s->entry.flashCounter = (s->entry.flashCounter + 1) % TIMECODE_BLINK_FRAMES;
}

void msgChoiceSetIndex(MessageSlot *s, s32 digits) { timecodeSetDigits(s, digits); }
void msgChoiceStepSelection(MessageSlot *s, s32 d) { timecodeStepPhase(s, d); }
void msgChoiceStepValue(MessageSlot *s, s32 d) { timecodeStart(s, d); }
s64 msgChoiceGetFrames(const MessageSlot *s) { return timecodeGetFrames(s); }

void timecodeUpdate(MessageSlot *s) {
  // A pause freezes everything, the cursor and roll animations included.
  if (!is_entry(s) || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  if (s->flags & MSG_OPENING) {
    if (++s->counter > MSG_OPEN_FRAMES - 1) {
      s->counter = MSG_OPEN_FRAMES;
      // Entries with `editable` at 2 accept selection as soon as they are open; others wait for
      // timecodeEnableSelection.
      s->flags = (s->flags & ~MSG_OPENING) | MSG_SHOWN | (s->entry.editable == 2 ? (u32)MSG_ENTRY_SELECTING : 0u);
    }
  } else if (s->flags & MSG_CLOSING) {
    if (--s->counter <= 0) {
      // Clearing all flags also clears MSG_IN_USE, which frees the slot for the next start. The
      // return keeps the animation steps off a freed slot.
      s->counter = 0, s->flags = 0;
      return;
    }
  } else {
    // The value runs only while the box is neither opening nor closing.
    timecodeAdvance(s);
    if (s->flags & MSG_ENTRY_SELECTING) timecodeValidateSelection(s);
  }
  timecodeStepRollAngle(s);
  timecodeStepCursorAngle(s);
  timecodeStepCounter(s);
}

void timecodeSlotDraw(MessageSlot *s) {
  if (!is_entry(s) || !(s->flags & (MSG_OPENING | MSG_CLOSING | MSG_SHOWN))) return;
  if (clock_mode(s))
    talkDrawFrameRects(s);
  else
    talkDrawFramesWithBox(s);
  // The contents wait for the box to be fully open and vanish as soon as it starts to close; until
  // then and after that only the frame is drawn.
  if (s->flags & MSG_SHOWN) timecodeDrawContents(s);
}
}
