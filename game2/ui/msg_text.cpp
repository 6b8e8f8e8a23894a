/*
 * Lays out message text for the talk windows and runs each window's life from opening to closing.
 * Texts lie one after another in one output buffer, each ended by a NUL, and textOutputCursor
 * stays on the last one's NUL. A slot goes through msgTextSlotStart, msgTextSlotFit and
 * msgEntryFeedText in that order, since wrapping needs the start, position and width the first two
 * set. interpSetOpening then lets interpUpdate open the window, reveal and scroll the text and
 * close it, while interpDrawTextSlot draws what the flags call for. interpRewind begins the
 * closing and gives the text's space back.
 */
#include "game2/ui/msg_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/field/game_work.h"
#include "game2/ui/glyph_tags.h"
#include "game2/ui/talk_natives.h"
#include "game2/ui/talk_window.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {

char textOutputBuffer[TEXT_OUTPUT_BYTES];
char *textOutputCursor = textOutputBuffer;
const char fontStylePrefix[] = "\x0b\x19\x02\x0d\x02$xx0,30;$rubyz23,21;$rubyy-2;";
const char textPropTag[] = "\x0b\x19\x02\x0d\x02$xx0,30;$rubyz23,21;$rubyy-2;";
s32 pcSpeed;

}  // extern "C"

static_assert(sizeof fontStylePrefix - 1 == TEXT_STYLE_PREFIX_BYTES);

namespace {

constexpr const char *PROP = "$prop1;";
// The last byte stays a terminator whatever is written.
char *const LIMIT = textOutputBuffer + TEXT_OUTPUT_BYTES - 1;

bool in_buffer(const char *p) { return p >= textOutputBuffer && p <= LIMIT; }

// Writes within the buffer; a piece that does not fit whole is left out
// and everything after it too.
struct Out {
  char *p;
  bool cut = false;
  // Copies a piece whole or not at all, so a tag is not split at the buffer's end; cut stays set,
  // so a shorter piece cannot slip in after a gap.
  bool put(const char *s, size_t n) {
    if (cut || (size_t)(LIMIT - p) < n) {
      cut = true;
      return false;
    }
    memcpy(p, s, n);
    p += n;
    return true;
  }
};

s32 speed() {
  if (!pcSpeed) pcSpeed = (s32)pc_env_long("ZORV_PC_TEXT_SPEED", 1, 16);
  return pcSpeed;
}

bool is_text_slot(const MessageSlot *s) { return s && s->kind == MSG_KIND_TEXT; }

// Past the "$" commands at p (a lone "$" is a character).
const char *skip_commands(const char *p, const char *end) {
  while (p < end && *p == '$') {
    s32 len = 0;
    const char *next = (const char *)zglFontCopyTextUnit(nullptr, (const u8 *)p, &len);
    if (len <= 1) break;
    p = next;
  }
  return p;
}

// Where the real text of the slot's current line starts (after the style
// prefix on the first line).
char *line_text_start(char *at, char *begin) {
  char *l = (char *)textLineStart(at, begin);
  const size_t head = TEXT_STYLE_PREFIX_BYTES + TEXT_PROP_BYTES;
  // Without this skip a first line holding only markup would count as begun, and a unit too wide
  // for it would leave an empty line above.
  if (l == begin && (size_t)(at - begin) >= head && !memcmp(begin, fontStylePrefix, TEXT_STYLE_PREFIX_BYTES))
    l += head;
  return l;
}

}  // namespace

extern "C" {

void textOutputReset(void) {
  textOutputCursor = textOutputBuffer;
  textOutputBuffer[0] = textOutputBuffer[1] = 0;
  textTagTableClear();
}

// Starts a new text one byte past the last one's NUL. With the buffer full the caller gets LIMIT,
// where Out::put finds no room and the text stays empty.
char *textOutputAdvance(void) {
  if (!in_buffer(textOutputCursor)) textOutputCursor = textOutputBuffer;
  if (textOutputCursor + 1 >= LIMIT) {
    // Full: the new text is the buffer's last byte, which stays empty.
    PC_LOG_ONCE("message text: the %u-byte text buffer is full, a text is left out", TEXT_OUTPUT_BYTES);
    textOutputCursor = LIMIT;
    *LIMIT = 0;
    return LIMIT;
  }
  ++textOutputCursor;
  *textOutputCursor = 0;
  return textOutputCursor;
}

void textSetOutputCursor(char *text) {
  if (!text || text <= textOutputBuffer || text >= LIMIT) return;
  textTagRemoveKey(text);
  // Set to the NUL before the text, so the next textOutputAdvance returns this same address. The
  // buffer's first byte is never a text's start, which is why the test above refuses it.
  textOutputCursor = text - 1;
}

s32 textSlotWrapWidth(s32 width) { return width - 80; }
s32 interpLineScrollY(s32 line) { return TEXT_LINE_PIXELS * line - TEXT_LINE_PIXELS; }

s32 textIsLineBreak(const char *p) { return p && (*p == '\n' || (p[0] == '\\' && p[1] == 'n')); }
const char *textSkipLineBreak(const char *p) {
  if (!textIsLineBreak(p)) return p;
  return *p == '\n' ? p + 1 : p + 2;
}
s32 textIsSpace(const char *p) { return p && *p == ' '; }
s32 textIsValueEscape(const char *p) { return p && p[0] == '%' && (p[1] == 'd' || p[1] == 's'); }
s32 textIsDecimalEscape(const char *p) { return p && p[0] == '%' && p[1] == 'd'; }

s32 textWordLength(const char *p) {
  s32 n = 0;
  while (p && p[n] && p[n] != ' ' && !textIsLineBreak(p + n)) ++n;
  return n;
}

const char *textLineStart(const char *p, const char *begin) {
  while (p > begin && p[-1] != '\n') --p;
  return p;
}

// Rounds to the nearest 30-pixel row: 45 gives 1.4985 + 0.5 and so 1, 46 gives 1.5318 + 0.5 and so
// 2.
s32 pixelsToRows(s32 y) { return (s32)((f32)y * 0.0333f + 0.5f); }

// Copies the span behind the style head and ends it with a NUL, because the font code measures a
// string and the span may run on. An over-long span is cut to the work space and its first part
// measured.
s32 textStyledWidth(const char *text, size_t n) {
  // The console's scratchpad served as this work space.
  static char work[16384];
  const size_t head = TEXT_STYLE_PREFIX_BYTES + TEXT_PROP_BYTES;
  if (n > sizeof work - head - 1) n = sizeof work - head - 1;
  memcpy(work, fontStylePrefix, TEXT_STYLE_PREFIX_BYTES);
  memcpy(work + TEXT_STYLE_PREFIX_BYTES, PROP, TEXT_PROP_BYTES);
  memcpy(work + head, text, n);
  work[head + n] = 0;
  return zglFontGetStringWidth(work);
}

s32 textLineWidth(const char *p, const char *begin) {
  const char *l = textLineStart(p, begin);
  return textStyledWidth(l, (size_t)(p - l));
}

s32 textRemainingWidth(const char *p, const char *begin, s32 width) { return width - textLineWidth(p, begin); }

const char *textSkipLineBreaksBack(const char *p, const char *begin) {
  for (;;) {
    if (p > begin && p[-1] == '\n') --p;
    else if (p - 1 > begin && p[-2] == '\\' && p[-1] == 'n') p -= 2;
    else return p;
  }
}

const char *textFindRunEnd(const char *p) {
  while (p && *p && !textIsLineBreak(p)) ++p;
  return p;
}
s32 textRunLength(const char *p) { return p ? (s32)(textFindRunEnd(p) - p) : 0; }

const char *textTagBody(const char *p) { return p && *p == '[' ? p + 1 : nullptr; }
const char *textSkipBracketTag(const char *p) {
  const char *body = textTagBody(p);
  const char *close = body ? strchr(body, ']') : nullptr;
  return close ? close + 1 : p;
}

char *textCopyCounted(char *dst, const char *src, s32 n) {
  if (!dst) return dst;
  if (n < 1 || !src) n = 0;
  memcpy(dst, src ? src : "", (size_t)n);
  dst[n] = 0;
  return dst;
}
char *textCopyChars(char *dst, const char *src, s32 n) { return textCopyCounted(dst, src, n); }

s32 textRowsBetween(s32 a, s32 b) { return (b - a) / TEXT_LINE_PIXELS; }
s32 deltaPerStep(s32 a, s32 b) { return textRowsBetween(a, b); }

// Markup builders. The two tags come back in buffers of their own, valid
// until the next call; the appenders write within `size` bytes of dst.
const char *fontColorTag(u32 rgb) {
  static char tag[24];
  snprintf(tag, sizeof tag, "$col%06x;", rgb & 0xFFFFFFu);
  return tag;
}
const char *fontZoomTag(s32 n) {
  static char tag[32];
  snprintf(tag, sizeof tag, "$zoom%d,%d;", n, n);
  return tag;
}

// Unlike Out::put this copies the part that fits: 8 bytes holding "abc" take 4 more and the NUL.
// Returns the new end of the string.
static char *append(char *dst, size_t size, const char *text, size_t n) {
  const size_t at = strnlen(dst, size);
  if (at + 1 >= size) return dst + at;
  if (n > size - 1 - at) n = size - 1 - at;
  memcpy(dst + at, text, n);
  dst[at + n] = 0;
  return dst + at + n;
}
static char *append_str(char *dst, size_t size, const char *text) { return append(dst, size, text, strlen(text)); }

char *appendXAdvanceTag(char *dst, size_t size, s32 x) {
  char tag[24];
  snprintf(tag, sizeof tag, "$ax%d;", x);
  return dst && size ? append_str(dst, size, tag) : dst;
}
char *appendNumberText(char *dst, size_t size, s32 n) {
  char num[16];
  snprintf(num, sizeof num, "%d", n);
  return dst && size ? append_str(dst, size, num) : dst;
}
char *textFormatHanTag(char *dst, size_t size, const char *text) {
  if (dst && size) snprintf(dst, size, "$han1;%s", text ? text : "");
  return dst;
}
// The run ends at a line break and the return value points past it, so repeated calls walk src
// line by line, even when dst had no room for the whole run.
const char *appendColoredRun(char *dst, size_t size, const char *src, u32 rgb) {
  if (!dst || !size || !src) return src;
  append_str(dst, size, fontColorTag(rgb));
  const char *end = textFindRunEnd(src);
  append(dst, size, src, (size_t)(end - src));
  return textSkipLineBreak(end);
}
const char *appendStyledRun(char *dst, size_t size, const char *src, u32 rgb) {
  if (!dst || !size || !src) return src;
  append(dst, size, fontStylePrefix, TEXT_STYLE_PREFIX_BYTES);
  append(dst, size, PROP, TEXT_PROP_BYTES);
  return appendColoredRun(dst, size, src, rgb);
}

s32 textLineCount(const MessageSlot *slot) {
  if (!slot || !slot->text.start) return 0;
  s32 lines = 0;
  for (const char *p = slot->text.start; *p;) {
    ++lines;
    while (*p && *p != '\n') ++p;
    if (*p) ++p;
  }
  return lines;
}

// Stops on the newline that ends line n, not past it: in "a\nb\nc" n = 2 gives offset 3. With
// fewer lines it stops on the NUL.
const char *textSkipLines(const char *text, s32 n) {
  if (!text || n <= 0) return text;
  const char *p = text;
  for (;;) {
    while (*p && *p != '\n') ++p;
    if (--n == 0 || !*p) return p;
    ++p;
  }
}

s32 textCountLinesBefore(const char *text, const char *end) {
  s32 n = 0;
  for (const char *p = text; p && p < end && *p; ++p) n += *p == '\n';
  return n;
}

void textBoxMeasure(s32 *x, s32 *y, const char *text, const s32 *args, const char *end) {
  *y = TEXT_LINE_PIXELS * textCountLinesBefore(text, end) + 2;
  s32 w = textLineWidth(end, text);
  if (args) {
    zglFontWidthBegin(args);
    s32 extra = 0;
    for (const char *p = textLineStart(end, text); p < end; ++p)
      if (textIsValueEscape(p)) extra = zglFontWidthAddValue();
    w += extra;
  }
  *x = w + 32;
}

// Appends to the slot's text and wraps it to wrapWidth. The text must be the last in the buffer,
// since the new bytes overwrite what follows and the cursor is left at their end.
void textFormatWrapped(MessageSlot *s, const char *text) {
  if (!is_text_slot(s) || !in_buffer(s->text.start) || !text) return;
  char *const begin = s->text.start;
  Out o{begin + strnlen(begin, (size_t)(LIMIT - begin))};
  const s32 wrap = s->text.wrapWidth;
  const char *in = text;
  char *lineFrom = line_text_start(o.p, begin);
  s32 room = textRemainingWidth(o.p, begin, wrap);
  auto newline = [&] {
    if (!o.put("\n", 1)) return;
    lineFrom = o.p;
    room = wrap;
    if (*in == ' ') ++in;
  };
  while (*in && !o.cut) {
    s32 w = room;
    s32 fit = room > 0 ? zglFontFitWords((const u8 *)in, &w) : 0;
    if (fit <= 0) {
      if (o.p > lineFrom) {
        newline();
        continue;
      }
      // A unit wider than the whole line goes on a line of its own.
      zglFontCopyTextUnit(nullptr, (const u8 *)in, &fit);
      if (fit <= 0) fit = 1;
    }
    bool again = false;
    for (s32 used = 0; used < fit && *in && !o.cut;) {
      if (textIsDecimalEscape(in)) {
        // Values arrive as texts through interpSetTextArg, so a %d has to ask for a string.
        o.put("%s", 2);
        in += 2, used += 2;
        continue;
      }
      s32 kind = 0;
      for (s32 k = 1; k <= TEXT_TAG_KINDS && !kind; ++k)
        if (textStartsWithGlyphName(in, k)) kind = k;
      if (kind) {
        const char *ph = kind == 5 ? glyphTagAlternateText : glyphTagText;
        s32 x, y;
        // Measured before the placeholder is written, so the picture is placed where the
        // placeholder begins. The window's x and y are added now, and the tag does not follow a
        // later move.
        textBoxMeasure(&x, &y, begin, nullptr, o.p);
        char *at = o.p;
        if (!o.put(ph, strlen(ph))) break;
        textTagAdd(begin, at, s->x + x, s->y + y, kind);
        in = textSkipGlyphName(in, kind);
        // The placeholder's width need not be that of the name, so the rest of the line is fitted
        // anew.
        room = textRemainingWidth(o.p, begin, wrap);
        again = true;
        break;
      }
      if (textIsLineBreak(in)) {
        in = textSkipLineBreak(in);
        // Not a leading space of the new line: that is the text's own.
        if (o.put("\n", 1)) lineFrom = o.p, room = wrap;
        again = true;
        break;
      }
      // The word after this space would be cut by the fit. With 10 bytes fitting and 4 used, a
      // next word of 5 stays, as space and word fill the 6 left, while one of 6 goes to the next
      // line.
      if (*in == ' ' && textWordLength(in + 1) >= fit - used) {
        newline();  // drops the space as the new line's leading one
        again = true;
        break;
      }
      const size_t n = (u8)*in >= 0x80 && in[1] ? 2 : 1;  // EUC-JP pairs whole
      if (!o.put(in, n)) break;
      in += n, used += (s32)n;
    }
    if (again || o.cut || !*in) continue;
    // A break of the input's own at this point is taken together with the wrap, or the two would
    // leave an empty line.
    if (textIsLineBreak(in)) in = textSkipLineBreak(in);
    newline();
  }
  *o.p = 0;
  textOutputCursor = o.p;
  if (o.cut) PC_LOG_ONCE("message text: a text does not fit the %u-byte text buffer and is cut", TEXT_OUTPUT_BYTES);
}

void msgTextSlotStart(MessageSlot *s) {
  if (!s) return;
  s->kind = MSG_KIND_TEXT;
  char *t = textOutputAdvance();
  s->text.start = t;
  Out o{t};
  o.put(fontStylePrefix, TEXT_STYLE_PREFIX_BYTES);
  o.put(PROP, TEXT_PROP_BYTES);
  *o.p = 0;
  textOutputCursor = o.p;
  // The reveal counts only the real text.
  s->text.reveal = o.p;
}

void msgTextSlotFit(MessageSlot *s, s32 x, s32 y, s32 w, s32 h) {
  if (!is_text_slot(s)) return;
  if (w < 94) w = 94;
  s->x = x, s->y = y, s->width = w, s->height = h;
  s->text.firstLine = 1;
  s->text.visibleLines = (h - 64) / TEXT_LINE_PIXELS;
  s->text.wrapWidth = textSlotWrapWidth(w);
}

void msgEntryFeedText(MessageSlot *s, const char *text) {
  if (!is_text_slot(s) || !text) return;
  if (text[0] == '[') {
    const char *close = strchr(text + 1, ']');
    if (close) {
      // The pointer goes into the caller's text, which must stay in place while the slot uses it;
      // the name ends at the bracket, not at a NUL.
      s->text.speaker = text + 1;
      text = close + 1;
    }
  }
  textFormatWrapped(s, text);
  s->text.totalLines = textLineCount(s);
}

void interpSetTextArg(MessageSlot *s, s32 n, const char *text) {
  if (is_text_slot(s) && n >= 1 && n <= MSG_TEXT_ARGS) s->text.args[n - 1] = text;
}
void interpSetSpeakerName(MessageSlot *s, const char *name) {
  if (is_text_slot(s)) s->text.speaker = name;
}
void interpSetOpening(MessageSlot *s) {
  if (is_text_slot(s)) s->flags |= MSG_IN_USE | MSG_OPENING;
}
void interpSetPending(MessageSlot *s, s32 frames) {
  if (is_text_slot(s)) s->text.stepDelay = frames;
}

s32 interpAdvanceCursor(MessageSlot *s) {
  if (!is_text_slot(s) || !s->text.start || !s->text.reveal) return 0;
  MsgTextTail &t = s->text;
  if (t.hold) return 0;
  const char *end = textSkipLines(t.start, t.firstLine + t.visibleLines - 1);
  if (t.reveal >= end) return 1;
  // A stepDelay of 3 waits on two calls and reveals on the third; 0 and 1 reveal on each call.
  if (t.delayCounter + 1 < t.stepDelay) {
    ++t.delayCounter;
    return 0;
  }
  t.delayCounter = 0;
  const char *p = t.reveal;
  for (s32 i = 0, n = speed(); i < n; ++i) {
    // Commands standing here are passed over first, so they use up none of the two units a step
    // shows.
    p = skip_commands(p, end);
    for (s32 u = 0; u < 2 && p < end && *p; ++u) {
      s32 len = 0;
      const char *next = (const char *)zglFontCopyTextUnit(nullptr, (const u8 *)p, &len);
      p = len > 0 && next <= end ? next : end;
    }
    if (p >= end - 1) {
      t.reveal = end;
      return 1;
    }
  }
  t.reveal = p;
  return 0;
}

void interpScrollBy(MessageSlot *s, s32 n) {
  if (!is_text_slot(s)) return;
  MsgTextTail &t = s->text;
  s->flags |= MSG_SCROLLING;
  t.scrollStart = t.scrollY;
  s32 line = t.firstLine + n;
  // With 10 lines and 4 visible the highest first line is 7. A text shorter than the window gives
  // less than 1 here, so the lower bound has to be applied after the upper.
  const s32 last = t.totalLines - t.visibleLines + 1;
  if (line > last) line = last;
  if (line < 1) line = 1;
  t.firstLine = line;
  t.scrollTarget = interpLineScrollY(line);
  t.angle = 0;
  t.angleSpeed = easeAngleStep(t.scrollStart, t.scrollTarget);
}

s32 interpStepCosine(MessageSlot *s) {
  if (!is_text_slot(s)) return 0;
  MsgTextTail &t = s->text;
  return easeSlideStep(&t.scrollY, t.scrollStart, t.scrollTarget, &t.angle, t.angleSpeed);
}

void interpRewind(MessageSlot *s) {
  if (!is_text_slot(s)) return;
  // The space is given back while the window is still closing, which works because
  // interpDrawTextSlot draws just the frames then. Texts placed after this one in the buffer lose
  // their space too.
  textSetOutputCursor(s->text.start);
  s->flags = (s->flags & ~(MSG_OPENING | MSG_SHOWN | MSG_REVEALING | MSG_SCROLLING)) | MSG_CLOSING;
}

void interpUpdate(MessageSlot *s) {
  if (!is_text_slot(s) || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  const u32 before = s->flags;
  if (s->flags & MSG_OPENING) {
    if (++s->counter >= MSG_OPEN_FRAMES) {
      s->counter = MSG_OPEN_FRAMES;
      s->flags = (s->flags & ~MSG_OPENING) | MSG_SHOWN | MSG_REVEALING;
    }
  } else if (s->flags & MSG_CLOSING) {
    // The counter runs down from where the opening got to, so a window closed half open does not
    // jump; clearing the flags at 0 also drops MSG_IN_USE.
    if (--s->counter <= 0) {
      s->counter = 0;
      s->flags = 0;
    }
  } else {
    if ((s->flags & MSG_REVEALING) && interpAdvanceCursor(s)) s->flags &= ~MSG_REVEALING;
    if ((s->flags & MSG_SCROLLING) && interpStepCosine(s)) s->flags &= ~MSG_SCROLLING;
  }
  // Tests the flags as just changed, so the counter also runs in the frame that completes the
  // reveal.
  if ((s->flags & MSG_SHOWN) && !(s->flags & MSG_REVEALING)) talkAdvanceCounter(s);
  talk_log_window(s, before);
}

void interpDrawTextSlot(MessageSlot *s) {
  if (!is_text_slot(s)) return;
  if (s->flags & (MSG_OPENING | MSG_CLOSING)) {
    talkDrawFramesBasic(s);
  } else if (s->flags & MSG_SHOWN) {
    talkDrawFramesBasic(s);
    talkDrawTextBox(s);
    // The pictures come last, over the placeholders in the text box, and follow the text's own
    // reveal and scroll.
    textTagDrawActive(s->text.reveal, s->text.scrollY, s);
  }
}

void msgTextResetSpeedForTests(void) { pcSpeed = 0; }
}
