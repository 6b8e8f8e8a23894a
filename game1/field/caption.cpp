// Caption files: timed lines beside a movie, converted into a list of
// centred lines in a buffer of their own.
#include <cstring>

#include "common/field/caption_time.h"
#include "game1/engine/font.h"
#include "game1/field/movie.h"
#include "platform/console/log.h"

namespace {

constexpr u8 LINE_START = 0x01;
constexpr u32 TEXT_MAX = 255;  // bytes of one caption line measured
// A time ends at a blank; no relative times.
constexpr CaptionTimeRules CAPTION_TIME = {false, false};

bool digit(char c) { return c >= '0' && c <= '9'; }
bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_end(char c) { return c == '\r' || c == '\n'; }

struct Out {
  u8 *p;
  u32 room, n = 0;
  bool put(u8 b) {
    if (n >= room) return false;
    p[n++] = b;
    return true;
  }
};

// One caption line, centred by the caption font's width.
bool put_line(Out &o, const char *from, const char *to) {
  char text[TEXT_MAX + 1];
  const u32 n = (u32)(to - from) > TEXT_MAX ? TEXT_MAX : (u32)(to - from);
  memcpy(text, from, n);
  text[n] = 0;
  const s32 width = zglFontGetStringWidth(text);
  if (!o.put(LINE_START) || !o.put((u8)~(u8)(width / 2))) return false;
  for (u32 i = 0; i < n; ++i)
    if (!o.put((u8)text[i])) return false;
  return true;
}

}  // namespace

// Font control codes: the caption font's size, spacing and colour.
const char movieCaptionControl[16] = "\x0d\x03\x19\x03\x15\x02\x01\x0d\x15\x02\x02\x08\x15\x03\x03";

extern "C" {

const char *caption_nextline(const char *p, const char *end) {
  while (p < end && !line_end(*p)) ++p;
  while (p < end) {
    if (line_end(*p)) {
      ++p;
      continue;
    }
    if (*p != ';') return p;
    while (p < end && !line_end(*p)) ++p;
  }
  return end;
}

s32 caption_convert(const char *text, u32 length, u8 *out, u32 room) {
  // Room for the leading 0 and the end entry always kept.
  constexpr u32 TAIL = 4;
  if (!out || room < 1 + TAIL) return -1;
  // The widths are those of the caption font once its control bytes were measured.
  zglFontGetStringWidth(movieCaptionControl);
  Out o{out, room - TAIL};
  o.put(0);
  s32 last = -1;
  const char *end = text ? text + length : nullptr;
  // The file opens with a comment; anything else has no captions.
  const char *p = text && length && *text == ';' ? caption_nextline(text, end) : end;
  bool full = false;
  while (p < end && digit(*p) && !full) {
    const char *line = p;
    const s64 t = caption_time_parse(p, end, CAPTION_TIME, -1);
    if (t < 0 || (p < end && line_end(*p))) {
      pc_log("movie: a caption time is malformed: its entry is skipped");
      p = caption_nextline(line, end);
      continue;
    }
    if (t > 0xFFFE) break;
    while (p < end && blank(*p)) ++p;
    const u32 mark = o.n;
    bool ok = o.put((u8)t) && o.put((u8)(t >> 8));
    const char *from = p;
    while (ok && p <= end) {
      if (p == end || line_end(*p) || *p == '\\') {
        ok = put_line(o, from, p);
        if (p == end || line_end(*p)) break;
        ok = ok && o.put('\n');
        from = ++p;
        continue;
      }
      ++p;
    }
    if (!ok || !o.put(0)) {
      o.n = mark;
      full = true;
      pc_log("movie: the captions do not fit in %u bytes: the rest are left out", room);
      break;
    }
    last = (s32)t;
    p = caption_nextline(p, end);
  }
  o.room = room;
  o.put((u8)CAPTION_END);
  o.put((u8)(CAPTION_END >> 8));
  o.put(0);
  return last;
}
}
