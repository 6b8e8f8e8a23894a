#include "game2/ui/text_box.h"

#include "game2/field/game_work.h"
#include "platform/console/log.h"

extern "C" {

s32 cursorBufferIndex, cursorBufferCount, cursorBufferState;

}  // extern "C"

namespace {

// Callers hand texts of their own stack frames: each entry keeps a copy.
char entry_text[CURSOR_BUFFER_ENTRIES][CURSOR_BUFFER_TEXT_BYTES];

// Cut at a whole character: a byte at or above 0x80 leads a two-byte one.
void copy_text(char *out, const char *text) {
  size_t n = 0;
  bool cut = false;
  for (const char *p = text ? text : ""; *p;) {
    const size_t len = ((u8)*p >= 0x80 && p[1]) ? 2 : 1;
    if (n + len > CURSOR_BUFFER_TEXT_BYTES - 1) {
      cut = true;
      break;
    }
    for (size_t i = 0; i < len; ++i) out[n++] = p[i];
    p += len;
  }
  out[n] = 0;
  if (cut) PC_LOG_ONCE("text_box: a cursor-buffer text longer than %d bytes is cut", CURSOR_BUFFER_TEXT_BYTES - 1);
}

}  // namespace

extern "C" {

void textSystemInit(void) {
  for (s32 i = 0; i < CURSOR_BUFFER_ENTRIES; ++i) {
    cursorBufferInitEntry(&cursorBufferPool[i]);
    fontObjSetDrawBits(&cursorBufferPool[i].panel, CURSOR_BUFFER_DEPTH + 2 * (u32)i);
  }
  cursorBufferIndex = cursorBufferCount = cursorBufferState = 0;
}

CursorBufferEntry *cursorBufferGetCurrent(void) {
  if (cursorBufferCount <= 0 || cursorBufferIndex < 0 || cursorBufferIndex >= CURSOR_BUFFER_ENTRIES) return nullptr;
  return &cursorBufferPool[cursorBufferIndex];
}

s32 cursorBufferHasCurrent(void) { return cursorBufferGetCurrent() ? 1 : 0; }

void cursorBufferSetFlags(u32 bits) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) e->flags |= bits;
}

void cursorBufferClearFlags(u32 bits) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) e->flags &= ~bits;
}

void cursorBufferStartCloseCurrent(void) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) cursorBufferStartClose(e);
}

// The current entry is gone: count it off, the highest open one above 0
// becomes current.
static void count_off(void) {
  --cursorBufferCount;
  cursorBufferIndex = 0;
  for (s32 i = CURSOR_BUFFER_ENTRIES - 1; i >= 1; --i)
    if (cursorBufferPool[i].flags & CURSOR_ENTRY_ACTIVE) {
      cursorBufferIndex = i;
      break;
    }
  if (cursorBufferCount <= 0) {
    cursorBufferCount = 0;
    gameWork.flags &= ~GAME_FLAG_MESSAGE;
  }
}

// Counted off too: a closed entry left counted would fill the stack.
void cursorBufferDeactivateCurrent(void) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) {
    cursorBufferDeactivate(e);
    count_off();
  }
}

// Opens the first free entry above the current one; the nesting leaves the
// entries below untouched.
s32 cursorBufferPush(const char *text) {
  if (cursorBufferCount >= CURSOR_BUFFER_OPEN_MAX) return 0;
  for (s32 i = cursorBufferIndex + 1; i < CURSOR_BUFFER_ENTRIES; ++i) {
    CursorBufferEntry *e = &cursorBufferPool[i];
    if (e->flags & CURSOR_ENTRY_ACTIVE) continue;
    cursorBufferDeactivate(e);
    copy_text(entry_text[i], text);
    cursorBufferSetText(e, entry_text[i]);
    fontTrackSetPoint(&e->scroll, 0, 0);
    cursorBufferActivate(e);
    cursorBufferIndex = i;
    ++cursorBufferCount;
    return 1;
  }
  return 0;
}

void textSystemUpdate(void) {
  for (CursorBufferEntry &e : cursorBufferPool) cursorBufferUpdateEntry(&e);
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) {
    cursorBufferHandlePad(e);
    if (!(e->flags & CURSOR_ENTRY_ACTIVE)) count_off();
  }
}

// Stand-ins until the text-box pool is built: no box is ever pending or
// open, and each says it was reached.
s32 textBoxShowPending(void) {
  PC_STUB("text_box", "textBoxShowPending");
  return 0;
}

s32 textBoxAnyActive(void) {
  PC_STUB("text_box", "textBoxAnyActive");
  return 0;
}
}
