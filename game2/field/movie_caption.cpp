// Caption files: timed lines beside a movie, converted in place into the
// list the movie screen prints from.
#include <cstring>

#include "common/field/caption_time.h"
#include "game2/engine/font.h"
#include "game2/field/movie.h"
#include "platform/console/log.h"

namespace {

// A "+" counts from the previous caption; CR and LF end a time too.
constexpr CaptionTimeRules CAPTION_TIME = {true, true};
constexpr u32 LINE_MAX = 255;  // bytes of one caption line measured

bool caption_blank(char c) { return c == ' ' || c == '\t'; }
bool caption_line_end(char c) { return c == '\r' || c == '\n'; }
bool caption_starts(const char *p, const char *end) { return p < end && ((*p >= '0' && *p <= '9') || *p == '+'); }

// One caption built before it is written over the text.
struct Entry {
  u8 bytes[CAPTION2_ENTRY_MAX];
  u32 n = 0;
  bool cut = false;
  void put(u8 b) {
    if (n < sizeof bytes - 1) bytes[n++] = b;
    else cut = true;
  }
  void put(const char *s, u32 len) {
    for (u32 i = 0; i < len; ++i) put((u8)s[i]);
  }
};

// One line of a caption: its x offset by its width, then its text.
void caption_put_line(Entry &e, const char *text, u32 len) {
  char line[LINE_MAX + 1];
  if (len > LINE_MAX) len = LINE_MAX;
  memcpy(line, text, len);
  line[len] = 0;
  const s32 width = zglFontGetStringWidth(line);
  e.put(CAPTION2_LINE);
  e.put((u8)(255 - width / 2));
  e.put(line, len);
}

// The caption text from `p` to the line's end: its lines (a backslash and
// the character after it break one), ruby pairs written as the font's
// escapes, a leading "@" kept as a space. `p` ends at the line's end.
void caption_text(Entry &e, const char *&p, const char *end) {
  char line[LINE_MAX + 1];
  u32 n = 0;
  bool first = true;
  auto add = [&](const char *s, u32 len) {
    for (u32 i = 0; i < len && n < LINE_MAX; ++i) line[n++] = s[i];
  };
  for (;;) {
    const bool done = p >= end || caption_line_end(*p);
    if (done || *p == '\\') {
      if (!first) e.put('\n');
      caption_put_line(e, line, n);
      first = false;
      n = 0;
      if (done) break;
      p += (p + 1 < end && !caption_line_end(p[1])) ? 2 : 1;
      continue;
    }
    if (*p == '@' && first && n == 0) {
      add(" ", 1);
      ++p;
      continue;
    }
    if (*p == '[') {
      // A base and its reading, both within the line.
      const char *slash = p + 1, *close = nullptr;
      while (slash < end && !caption_line_end(*slash) && *slash != '/' && *slash != ']') ++slash;
      if (slash < end && *slash == '/') {
        close = slash + 1;
        while (close < end && !caption_line_end(*close) && *close != ']') ++close;
        if (close >= end || *close != ']') close = nullptr;
      }
      if (close) {
        add("$rubyb;", 7);
        add(p + 1, (u32)(slash - p - 1));
        add("$rubys;", 7);
        add(slash + 1, (u32)(close - slash - 1));
        add("$rubye;", 7);
        p = close + 1;
        continue;
      }
    }
    add(p, 1);
    ++p;
  }
  e.bytes[e.n++] = 0;  // the byte put() keeps back
}

}  // namespace

const char movie_caption_style[] = "$bg3;$prop1;$han1;$xx0,24;$xx1,8;$xx2,0;";

extern "C" {

const char *caption_nextline(const char *p, const char *end) {
  while (p < end && !caption_line_end(*p)) ++p;
  while (p < end) {
    if (caption_line_end(*p) || caption_blank(*p)) {
      ++p;
      continue;
    }
    if (*p != ';') return p;
    while (p < end && !caption_line_end(*p)) ++p;
  }
  return end;
}

const char *caption_getparam(const char *p, const char *end, s32 previous, s32 *time) {
  const s64 t = caption_time_parse(p, end, CAPTION_TIME, previous);
  if (t < 0 || t >= CAPTION2_END) return nullptr;
  *time = (s32)t;
  while (p < end && caption_blank(*p)) ++p;
  return p;
}

s32 caption_convert(char *buffer, u32 length, u32 room) {
  // The end entry (time and an empty text) and the frame-0 text always fit.
  constexpr u32 TAIL = 3;
  if (!buffer || room < 1 + TAIL) return -1;
  if (length > room) length = room;
  zglFontGetStringWidth(movie_caption_style);  // the widths are the caption style's
  // The unread text [p, end): moved to the top of the room when an entry
  // would reach it, so the writer never overtakes it.
  const char *p = buffer, *end = buffer + length;
  if (p < end && (*p == ';' || caption_line_end(*p) || caption_blank(*p))) p = caption_nextline(p, end);
  u32 out = 0;
  auto write = [&](const u8 *bytes, u32 n) -> bool {
    const u32 limit = room - TAIL;
    if ((u32)(p - buffer) < out + n && p < end) {
      const u32 left = (u32)(end - p);
      char *top = buffer + room - left;
      if (top > p) {
        memmove(top, p, left);
        p = top;
        end = top + left;
      }
    }
    const u32 bound = p < end ? (u32)(p - buffer) : limit;
    if (out + n > (bound < limit ? bound : limit)) return false;
    memcpy(buffer + out, bytes, n);
    out += n;
    return true;
  };
  static Entry e;  // kept off the stack of the game's thread
  s32 previous = 0;
  bool frame0 = true;
  while (caption_starts(p, end)) {
    const char *line = p;
    s32 t = 0;
    const char *text = caption_getparam(p, end, previous, &t);
    if (!text) {
      pc_log("movie: a caption time is malformed: its entry is skipped");
      p = caption_nextline(line, end);
      continue;
    }
    e.n = 0;
    e.cut = false;
    if (!(frame0 && t == 0)) {
      if (frame0) e.put(0);  // no caption at frame 0: an empty text before the first entry
      e.put((u8)t);
      e.put((u8)(t >> 8));
    }
    frame0 = false;
    p = text;
    caption_text(e, p, end);
    if (e.cut) pc_log("movie: a caption passes %u bytes: it is cut", CAPTION2_ENTRY_MAX);
    if (!write(e.bytes, e.n)) {
      pc_log("movie: the captions do not fit in %u bytes: the rest are left out", room);
      break;
    }
    previous = t;
    p = caption_nextline(p, end);
  }
  if (out == 0) buffer[out++] = 0;  // nothing converted: an empty frame-0 text
  buffer[out++] = (char)(CAPTION2_END & 0xFF);
  buffer[out++] = (char)(CAPTION2_END >> 8);
  buffer[out++] = 0;
  return (s32)out;
}
}
