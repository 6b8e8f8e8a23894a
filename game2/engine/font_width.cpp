// Text measures: widths at zoom 16, text units and word fitting, the number
// widths of the menus, the ruby commands (which measure while drawing) and
// the eased tracks the menus slide text panels on.
#include <cstdio>
#include <cstring>

#include "game2/engine/font_internal.h"
#include "game2/ui/panel.h"

namespace {

// Indexed by the character less 32: "A" is 65, so entry 33, which is 14.
const u8 fontAsciiWidthTable[96] = {
    5,  4,  7,  13, 12, 15, 14, 6,  6,  6,  10, 12, 5,  6,  4,  8,   //
    11, 6,  12, 10, 12, 11, 11, 11, 11, 12, 5,  4,  13, 12, 12, 9,   //
    19, 14, 10, 13, 14, 10, 9,  14, 13, 5,  7,  12, 10, 16, 13, 15,  //
    11, 15, 12, 10, 12, 12, 13, 18, 14, 14, 12, 6,  8,  6,  10, 5,   //
    8,  11, 11, 10, 11, 10, 9,  11, 10, 5,  6,  10, 4,  15, 11, 11,  //
    11, 11, 7,  8,  8,  10, 10, 14, 10, 10, 10, 9,  5,  9,  15, 5,
};

// The width of a two-byte glyph at normal size when proportional measure is off or the glyph has
// no proportional entry.
constexpr s32 FIXED_GLYPH = 19;
const char fontWidthPrefixText[] = "\x0b\x19\x02\x0d\x02$xx0,30;$rubyz23,21;$rubyy-2;";

// The running sum of one list of numbers. The list is borrowed, not copied, and base is measured
// on the first zglFontWidthBegin and kept for later lists.
struct NumberWidths {
  const s32 *values;
  u32 index;
  s32 sum;
  s32 base;
  bool measured;
};
NumberWidths nw;

bool starts(const u8 *p, const char *s) { return strncmp((const char *)p, s, strlen(s)) == 0; }

// The byte after the ";" that ends the command at `p`, or null at the
// text's end.
const u8 *after_semicolon(const u8 *p) {
  const u8 *e = (const u8 *)strchr((const char *)p, ';');
  return e ? e + 1 : nullptr;
}

// The end of "$rubye;" after `p`, or null.
const u8 *ruby_end(const u8 *p) {
  const u8 *e = (const u8 *)strstr((const char *)p, "$rubye;");
  return e ? e + 7 : nullptr;
}

s32 two_byte_width(u32 lead, u32 trail, bool small) {
  const PcFontState &f = pcFontState;
  if (small) {
    s32 w = f.rubyZoomX / 2;
    // Small glyphs take half the ruby zoom, and cells with bit 29 set get 5/16 more: at zoom 16
    // that is 8, or 8 + 5 = 13.
    if (zglFontGetDebugCell(lead, trail) & (1u << 29)) w += f.rubyZoomX * 5 / 16;
    return w;
  }
  const u32 index = zglFontGetGlyphIndex(lead, trail);
  if ((f.measureFlags & 1) && index <= 383) {
    const u32 size = zglFontGetProportionalSize(index);
    // The high part is the glyph's last column and the low byte its first, both counted: 0x1203
    // gives 18 - 3 + 1 = 16.
    return (s32)(size >> 8) - (s32)(size & 255) + 1;
  }
  return FIXED_GLYPH;
}

// The measure's reading of an inline command at `p` (its "$"): the byte
// after it, or null at the text's end; `known` false when no name matches.
const u8 *measure_command(const u8 *p, bool *known) {
  PcFontState &f = pcFontState;
  const u8 *a = p + 1;
  *known = zgl_font2_command_name(a) != 0;
  if (!*known) return p + 1;
  // A ruby annotation adds no width to the line, so the whole of it is skipped up to "$rubye;".
  // Without that end the null stops the measure.
  if (starts(a, "rubys;")) return ruby_end(a);
  if (starts(a, "prop") || starts(a, "han")) {
    const bool prop = a[0] == 'p';
    const u8 d = a[prop ? 4 : 3];
    if (d >= '0' && d <= '9') {
      if (prop)
        f.measureFlags = (u8)((f.measureFlags & ~1) | (d != '0' ? 1 : 0));
      else
        f.measureFlags = (u8)((f.measureFlags & ~2) | ((d - '0') & 1) << 1);
    }
  } else if (starts(a, "xx")) {
    const u8 *q = a + 2;
    s32 k, v;
    // Settings 1 and 3 are carried over to the state; the other "$xx" settings are skipped.
    if (zglFontParseNumber(&q, &k) && (k == 1 || k == 3) && zglFontParseNumber(&q, &v)) {
      if (k == 1)
        f.spaceWidth = (u8)v;
      else
        f.narrowProportional = (u8)v;
    }
  }
  return after_semicolon(a);
}

}  // namespace

extern "C" {

s32 zglFontGetStringWidth(const char *text) { return zglFontGetStringWidth2(text, 0); }

// Adds up glyph widths and follows the codes and commands that change them. With `word` set it
// stops at the first space after the start, so a leading space is counted. Style changes stay in
// pcFontState after the return, while the small mode is local and starts off each time.
s32 zglFontGetStringWidth2(const char *text, s32 word) {
  if (!text) return 0;
  PcFontState &f = pcFontState;
  const FontGame &g = zgl_font2_game();
  const u8 *p = (const u8 *)text;
  s32 width = 0;
  bool small = false;
  for (bool first = true; p && *p; first = false) {
    const u8 c = *p;
    if (word && !first && c == ' ') break;
    if (c == '$') {
      bool known;
      const u8 *next = measure_command(p, &known);
      // An unknown name falls through and the "$" is measured as an ordinary character.
      if (known) {
        p = next;
        continue;
      }
    }
    if (c < 32) {
      // The size is taken while p is still on the code. The codes that alter the measure are read
      // next, before their parameters are skipped.
      const int size = font_spcode_size(g, c, p);
      if (c == 24) small = p[1] != 0;
      if (c == 25) f.measureFlags = p[1] & 3;
      if (c == 21 && p[1] == 2 && p[2] == 2) f.spaceWidth = p[3];
      if (c == 21 && p[1] == 2 && p[2] == 4) f.narrowProportional = p[3];
      p += 1 + (size > 0 ? size : 0);
      continue;
    }
    if (c < 128) {
      ++p;
      // In the full-width mode an ASCII character is mapped to its two-byte code and measured as
      // that glyph.
      if (f.measureFlags & 2) {
        const u32 e = zglFontAscii2Euc(c);
        width += two_byte_width(e >> 8, e & 255, small);
      } else {
        width += fontAsciiWidthTable[c - 32];
      }
      continue;
    }
    if (zglFontIsTextureGlyphCode(c, p[1])) {
      width += two_byte_width(c, p[1], small);
      p += 2;
    } else {
      // A high byte that starts no pair stands for one glyph under lead byte 0xA9 and takes a
      // single byte of the text.
      width += two_byte_width(0xA9, c - 0x80u, small);
      ++p;
    }
  }
  return width;
}

// Copies one unit: any leading control codes, then one command or one character. With `out` null
// the copy goes to the scratch and is cut to fit; a given `out` has no bound, so it must hold the
// whole unit. `length` counts the source bytes passed over, not those copied.
const u8 *zglFontCopyTextUnit(u8 *out, const u8 *text, s32 *length) {
  u8 *o = out ? out : pcFontState.scratch;
  const u32 cap = out ? 0xFFFFFFFFu : sizeof pcFontState.scratch - 1;
  const FontGame &g = zgl_font2_game();
  u32 n = 0;
  auto copy = [&](const u8 *from, u32 len) {
    if (len > cap - n) len = cap - n;
    memcpy(o + n, from, len);
    n += len;
  };
  const u8 *p = text;
  while (*p && *p < 32) {
    const int size = font_spcode_size(g, *p, p);
    const u32 len = 1 + (u32)(size > 0 ? size : 0);
    copy(p, len);
    p += len;
  }
  if (*p == '$' && zgl_font2_command_name(p + 1)) {
    // A ruby annotation is passed over whole, but the copy gets just "$rubye;", so its text is not
    // measured.
    const u8 *end = starts(p, "$rubys;") ? ruby_end(p) : nullptr;
    if (end) {
      copy((const u8 *)"$rubye;", 7);
    } else {
      end = after_semicolon(p);
      if (!end) end = p + strlen((const char *)p);  // no ";": the unit ends with the text
      copy(p, (u32)(end - p));
    }
    p = end;
  } else if (*p) {
    const u32 len = *p >= 128 && zglFontIsTextureGlyphCode(p[0], p[1]) ? 2 : 1;
    copy(p, len);
    p += len;
  }
  o[n] = 0;
  if (length) *length = (s32)(p - text);
  return p;
}

// Takes units while their sum stays within *width, then stores the sum back, including the unit
// that broke the limit. Three units of 14 against 30 return two units' length and leave 42. The
// text must not lie in the scratch, which is overwritten for each unit.
s32 zglFontFitWords(const u8 *text, s32 *width) {
  if (!text || !width) return 0;
  const s32 limit = *width;
  s32 sum = 0, taken = 0;
  const u8 *p = text;
  while (*p) {
    s32 len = 0;
    const u8 *next = zglFontCopyTextUnit(nullptr, p, &len);
    if (len <= 0) break;
    sum += zglFontGetStringWidth2((const char *)pcFontState.scratch, 0);
    if (sum > limit) break;
    taken += len;
    p = next;
  }
  *width = sum;
  return taken;
}

void zglFontWidthBegin(const s32 *values) {
  nw.values = values;
  nw.sum = 0;
  nw.index = 0;
  if (!nw.measured) {
    char text[128];
    snprintf(text, sizeof text, "%s%s%s", fontWidthPrefixText, "$prop1;", "%s");
    nw.base = zglFontGetStringWidth2(text, 0);
    nw.measured = true;
  }
}

// Adds the next number of the list and returns the sum so far. There is no end check, so the list
// must hold one value for every call since zglFontWidthBegin or zglFontWidthReset.
s32 zglFontWidthAddValue(void) {
  if (!nw.values) return 0;
  char text[128];
  snprintf(text, sizeof text, "%s%s%d", fontWidthPrefixText, "$prop1;", nw.values[nw.index]);
  nw.sum += zglFontGetStringWidth2(text, 0) - nw.base;
  ++nw.index;
  return nw.sum;
}

void zglFontWidthReset(void) {
  nw.sum = 0;
  nw.index = 0;
}

s32 zglFontWidthGetSum(void) { return nw.sum; }

void fontTrackSetTarget(FontTrack *track, s32 x, s32 y) {
  track->targetX = x;
  track->targetY = y;
}

s32 fontTrackEase(FontTrack *t) {
  if (fontTrackAtTarget(t)) {
    // At rest the speed falls by 1 a call, down to 1, so the next slide starts gently.
    t->speed = t->speed - 1 > 1 ? t->speed - 1 : 1;
    return t->speed;
  }
  auto axis = [&](s32 &pos, s32 &fixed, s32 target) {
    const s32 d = 16 * target - fixed;
    // Less than one whole unit short of the target snaps the position onto it, since smaller steps
    // could round to nothing. Coming from above, the shift rounds down, so the value still moves.
    if (d >= 0 && d < 16) {
      pos = target;
      return;
    }
    // The fixed values are positions times 16. At speed 64 half the distance is covered: from 0 to
    // 100, d is 1600, the step 800 and the position 50.
    fixed += (s32)(((s64)d * t->speed) >> 7);
    pos = fixed >> 4;
  };
  axis(t->x, t->fixedX, t->targetX);
  axis(t->y, t->fixedY, t->targetY);
  t->speed = t->speed + 24 < 64 ? t->speed + 24 : 64;
  return t->speed;
}

// The cursor stands after "ruby", and the next letter picks the action: b marks the base text, s
// starts the annotation, e ends it, y and z set its offset and zoom.
s32 zglFontCmdRuby(FontDrawState *s, const u8 **cursor) {
  PcFontState &f = pcFontState;
  const u8 *p = *cursor;
  if (p[0] == 'b' && p[1] == ';') {
    f.rubyBaseStart = p + 2;
    s->style |= ZGL_FONT_STYLE_RUBY;
    *cursor = p + 2;
    return 1;
  }
  if (p[0] == 's' && p[1] == ';') {
    if (s->style & ZGL_FONT_STYLE_RUBY) {
      // The base text runs from the mark left by "$rubyb;" up to this point. If it is missing or
      // too long for the scratch, its width stays 0.
      const u8 *dollar = p - 5;  // the "$" of "$rubys;"
      s->y = (s16)(s->y - (f.rubyYOffset + f.rubyZoomY / 2));
      f.measureFlags = (u8)((s->style >> 1) & 3);
      s32 base = 0;
      const u8 *b = f.rubyBaseStart;
      if (b && b <= dollar && dollar - b < (ptrdiff_t)sizeof f.scratch) {
        memcpy(f.scratch, b, (size_t)(dollar - b));
        f.scratch[dollar - b] = 0;
        base = zglFontGetStringWidth2((const char *)f.scratch, 0);
      }
      // The annotation in small glyphs, up to "$rubye;" or the text's end,
      // control codes with their parameters.
      const FontGame &g = zgl_font2_game();
      const u8 *a = p + 2;
      // The scratch starts with code 24 and a 1, so the measure takes the annotation's glyphs as
      // small.
      size_t n = 2;
      f.scratch[0] = 24;
      f.scratch[1] = 1;
      while (*a && !starts(a, "$rubye;")) {
        const int size = *a < 32 ? font_spcode_size(g, *a, a) : 0;
        const size_t len = 1 + (size_t)(size > 0 ? size : 0);
        if (n + len >= sizeof f.scratch) break;
        memcpy(f.scratch + n, a, len);
        n += len;
        a += len;
      }
      f.scratch[n] = 0;
      const s32 ruby = zglFontGetStringWidth2((const char *)f.scratch, 0);
      // Centres the annotation over the base. With base 40 and annotation 24, x goes back 32, to 8
      // past the base's start; drawing adds 24 and the stored 8 then brings x back to the base's
      // end.
      f.rubyXRestore = (s16)(base / 2 - ruby / 2);
      s->x = (s16)(s->x - ruby / 2 - base / 2);
    }
    zglFontSetTextureFilter(s, 0);
    s->style |= ZGL_FONT_STYLE_SMALL;
    *cursor = p + 2;
    return 1;
  }
  if (p[0] == 'e' && p[1] == ';') {
    // The position is put back just when a base was marked, matching the test under "s", or x and
    // y would shift without having been moved.
    if (s->style & ZGL_FONT_STYLE_RUBY) {
      s->y = (s16)(s->y + f.rubyYOffset + f.rubyZoomY / 2);
      s->x = (s16)(s->x + f.rubyXRestore);
    }
    zglFontSetTextureFilter(s, 1);
    s->style &= (u8)~(ZGL_FONT_STYLE_SMALL | ZGL_FONT_STYLE_RUBY);
    *cursor = p + 2;
    return 1;
  }
  if (p[0] == 'y') {
    const u8 *q = p + 1;
    s32 v;
    if (!zglFontParseNumber(&q, &v)) return 0;
    f.rubyYOffset = (s16)v;
    *cursor = q;
    return 1;
  }
  if (p[0] == 'z') {
    const u8 *q = p + 1;
    s32 x, y;
    if (!zglFontParseNumber(&q, &x)) return 0;
    // One number serves both axes, and neither field changes until both have parsed.
    y = x;
    if (q[-1] == ',' && !zglFontParseNumber(&q, &y)) return 0;
    f.rubyZoomX = (s8)x;
    f.rubyZoomY = (s8)y;
    *cursor = q;
    return 1;
  }
  return 0;
}

}  // extern "C"
