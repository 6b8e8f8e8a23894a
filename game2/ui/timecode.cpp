#include "game2/ui/timecode.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/ui/talk_window.h"
#include "platform/console/log.h"

extern "C" {

// Least forms until the widget's rolling digits are drawn: the value
// opens, closes and shows as plain digits.
void timecodeStartAtFrame(MessageSlot *s, s64 value, s32 mode) {
  PC_STUB("talk", "timecodeStartAtFrame");
  if (!s) return;
  msgSlotInit(s, MSG_KIND_ENTRY);
  s->entry.value = value;
  s->entry.mode = mode;
  s->entry.digits = 4;
  s->z = 0x7FFFFF;
  msgSlotSetGeometry(s, 184, 182, 144, 84);
  s->flags = MSG_IN_USE | MSG_OPENING;
}

void timecodeStartAtHms(MessageSlot *s, s32 h, s32 m, s32 sec) {
  timecodeStartAtFrame(s, ((s64)h * 3600 + m * 60 + sec) * 60, 1);
}

void timecodeSetHmsf(MessageSlot *s, s32 h, s32 m, s32 sec, s32 f) {
  if (s && s->kind == MSG_KIND_ENTRY) s->entry.value = ((s64)h * 3600 + m * 60 + sec) * 60 + f;
}

void timecodeSetGeometry(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (s && s->kind == MSG_KIND_ENTRY) msgSlotSetGeometry(s, x, y, w, h);
}

void timecodeBeginClose(MessageSlot *s) {
  if (s && s->kind == MSG_KIND_ENTRY && (s->flags & MSG_IN_USE))
    s->flags = (s->flags & ~(MSG_OPENING | MSG_SHOWN)) | MSG_CLOSING;
}

void timecodeUpdate(MessageSlot *s) {
  if (!s || s->kind != MSG_KIND_ENTRY) return;
  if (s->flags & MSG_OPENING) {
    if (++s->counter >= MSG_OPEN_FRAMES) s->counter = MSG_OPEN_FRAMES, s->flags = (s->flags & ~MSG_OPENING) | MSG_SHOWN;
  } else if (s->flags & MSG_CLOSING) {
    if (--s->counter <= 0) s->counter = 0, s->flags = 0;
  }
}

void timecodeSlotDraw(MessageSlot *s) {
  PC_STUB("talk", "timecodeSlotDraw");
  if (!s || s->kind != MSG_KIND_ENTRY || !(s->flags & MSG_IN_USE)) return;
  talkDrawFramesBasic(s);
  if (!(s->flags & MSG_SHOWN)) return;
  char text[32];
  const s64 v = s->entry.value;
  if (s->entry.mode == 0)
    snprintf(text, sizeof text, "%0*lld", s->entry.digits, (long long)v);
  else
    snprintf(text, sizeof text, "%lld:%02lld:%02lld", (long long)(v / 216000), (long long)(v / 3600 % 60),
             (long long)(v / 60 % 60));
  zglFontPrint(s->x + 24, s->y + 28, (u32)(s->z + 7), text);
}

void msgChoiceStepSelection(MessageSlot *s, s32 d) {
  if (!s || s->kind != MSG_KIND_ENTRY || s->entry.digits <= 0) return;
  s->entry.digit = ((s->entry.digit + d) % s->entry.digits + s->entry.digits) % s->entry.digits;
}

void msgChoiceStepValue(MessageSlot *s, s32 d) {
  if (!s || s->kind != MSG_KIND_ENTRY) return;
  s64 place = 1;
  for (s32 i = 0; i < s->entry.digit; ++i) place *= 10;
  const s64 digit = s->entry.value / place % 10;
  const s64 next = ((digit + d) % 10 + 10) % 10;
  s->entry.value += (next - digit) * place;
}

s64 msgChoiceGetFrames(const MessageSlot *s) { return s && s->kind == MSG_KIND_ENTRY ? s->entry.value : 0; }
}
