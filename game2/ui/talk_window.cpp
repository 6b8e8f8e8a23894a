#include "game2/ui/talk_window.h"

#include <cstring>

#include "game2/engine/font.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/panel.h"
#include "platform/console/log.h"

extern "C" {

s32 talkActive;

// Least forms until the talk window's own pictures are drawn: a plain
// frame scaled by the open counter and the revealed text.
void talkDrawFramesBasic(const MessageSlot *s) {
  PC_STUB("talk", "talkDrawFramesBasic");
  if (!s) return;
  const bool moving = s->flags & (MSG_OPENING | MSG_CLOSING);
  const float scale = moving ? (float)s->counter * 0.08f : 1.0f;
  const s32 w = (s32)((float)s->width * (scale > 1.0f ? 1.0f : scale));
  const s32 h = (s32)((float)s->height * (scale > 1.0f ? 1.0f : scale));
  const s32 cx = s->x + s->width / 2, cy = s->y + s->height / 2;
  if (w <= 0 || h <= 0) return;
  fontObjDrawQuad(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h, s->frameColor, (u32)s->z & 0xFFFFFF);  // the depth under its text
}

void talkDrawFramesWithFade(const MessageSlot *s) {
  PC_STUB("talk", "talkDrawFramesWithFade");
  talkDrawFramesBasic(s);
}

void talkDrawFramesWithCursor(const MessageSlot *s) {
  PC_STUB("talk", "talkDrawFramesWithCursor");
  talkDrawFramesBasic(s);
}

s32 talkVisibleText(const MessageSlot *s, char *out, s32 size) {
  if (!out || size < 1) return 0;
  out[0] = 0;
  if (!s || s->kind != MSG_KIND_TEXT || !s->text.start || !s->text.reveal) return 0;
  s32 n = 0;
  auto put = [&](const char *p, size_t len) {
    if (len > (size_t)(size - 1 - n)) len = (size_t)(size - 1 - n);
    memcpy(out + n, p, len);
    n += (s32)len;
  };
  put(fontStylePrefix, TEXT_STYLE_PREFIX_BYTES);
  put("$prop1;", TEXT_PROP_BYTES);
  // Light text on the plain grey frame.
  put(TALK_TEXT_COLOUR, strlen(TALK_TEXT_COLOUR));
  const char *from = s->text.start;
  if (s->text.firstLine > 1) {
    from = textSkipLines(from, s->text.firstLine - 1);
    if (*from == '\n') ++from;
  }
  const char *end = textSkipLines(s->text.start, s->text.firstLine + s->text.visibleLines - 1);
  if (s->text.reveal < end) end = s->text.reveal;
  s32 arg = 0;
  for (const char *p = from; p < end && *p;) {
    if (textIsValueEscape(p)) {
      const char *a = arg < MSG_TEXT_ARGS ? s->text.args[arg] : nullptr;
      ++arg;
      if (a) put(a, strlen(a));
      p += 2;
      continue;
    }
    put(p, 1);
    ++p;
  }
  out[n] = 0;
  return n;
}

void talkDrawTextBox(const MessageSlot *s) {
  PC_STUB("talk", "talkDrawTextBox");
  if (!s || s->kind != MSG_KIND_TEXT) return;
  static char text[4096];
  const u32 order = (u32)(s->z + 7);
  if (s->text.speaker) {
    char name[TALK_SPEAKER_BYTES + 1];
    size_t n = 0;
    while (n < TALK_SPEAKER_BYTES && s->text.speaker[n] && s->text.speaker[n] != ']') ++n;
    memcpy(name, s->text.speaker, n);
    name[n] = 0;
    zglFontPrint(s->x + 40, s->y - 24, order, name);
  }
  if (talkVisibleText(s, text, sizeof text) > 0) zglFontPrint(s->x + 40, s->y + 32, order, text);
}

void talkAdvanceCounter(MessageSlot *s) {
  if (s) s->text.blink = (s->text.blink + 1) % 16;
}

s32 talkHasMoreLines(const MessageSlot *s) {
  return s && s->kind == MSG_KIND_TEXT && s->text.firstLine + s->text.visibleLines - 1 < s->text.totalLines;
}

void talkSetScanFlag(MessageSlot *s) {
  if (s && s->kind == MSG_KIND_TEXT) s->flags |= MSG_REVEALING;
}

void talkSeekToWindowEnd(MessageSlot *s) {
  if (!s || s->kind != MSG_KIND_TEXT || !s->text.start) return;
  s->text.reveal = textSkipLines(s->text.start, s->text.firstLine + s->text.visibleLines - 1);
}

// The reveal never goes back into the style head.
static void set_reveal(MessageSlot *s, const char *p) {
  const char *first = s->text.start + strnlen(s->text.start, TEXT_STYLE_PREFIX_BYTES + TEXT_PROP_BYTES);
  s->text.reveal = p < first ? first : p;
}

void talkSeekToLimit(MessageSlot *s) {
  if (s && s->kind == MSG_KIND_TEXT && s->text.start) set_reveal(s, textSkipLines(s->text.start, s->text.totalLines));
}

void talkScrollLines(MessageSlot *s, s32 n) {
  if (!s || s->kind != MSG_KIND_TEXT || !s->text.start || !s->text.reveal) return;
  // To the end of the line n lines on from the one the reveal is on.
  const s32 line = textCountLinesBefore(s->text.start, s->text.reveal) + 1;
  const s32 to = line + n > s->text.totalLines ? s->text.totalLines : line + n;
  set_reveal(s, textSkipLines(s->text.start, to));
}

// The setting word is the slot's hold: non-zero stops the reveal.
void talkSetSetting(MessageSlot *s, s32 v) {
  if (s && s->kind == MSG_KIND_TEXT) s->text.hold = v;
}

void talkActivate(void) { talkActive = 1; }
void talkDeactivate(void) { talkActive = 0; }
void talkStartTextureLoad(void) { PC_STUB("talk", "talkStartTextureLoad"); }
void talkEndTexture(void) {
  PC_STUB("talk", "talkEndTexture");
  talkActive = 0;
}
void talkStateReset(void) { PC_STUB("talk", "talkStateReset"); }
}
