// The print queue and its writers, the command stream's parameter sizes, and
// the inline "$name...;" commands the flush runs on the drawing state.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/font_internal.h"
#include "game2/engine/render.h"
#include "platform/console/gif_tag.h"
#include "platform/console/vif1_packet.h"

extern "C" {
// State shared by the queue writers, the inline commands and the measuring code. Measuring a text
// writes measureFlags, spaceWidth and narrowProportional here too, so a measure can change fields
// that "$xx" also sets.
PcFontState pcFontState;
alignas(16) u8 fontPrintQueueBuffer[ZGL_FONT2_QUEUE_BYTES];
}

namespace {

// Parameter bytes of codes 0-31; codes 8 and 21 have their own rule.
const u8 spcode_0[32] = {0, 1, 1, 1, 1, 1, 3, 0, 1, 0, 0, 0, 3, 1, 5, 3,
                         5, 6, 2, 2, 0, 1, 4, 7, 1, 1, 0, 1, 0, 0, 0, 0};

// The queue's reset also forgets the frame's debug prefix and measure style.
void buffer_reset_fields() {
  pcFontState.debugPrefix = nullptr;
  pcFontState.measureFlags = 0;
}

// The settings passed to the font_ helpers. It holds the address of pcFontState.write, not a copy
// of its value, so the helpers see the live write position.
const FontGame game = {fontPrintQueueBuffer,
                       ZGL_FONT2_QUEUE_BYTES,
                       &pcFontState.write,
                       spcode_0,
                       buffer_reset_fields,
                       zglSRand,
                       /*float_int_digits*/ 8,
                       /*float_fraction_digits*/ 0,
                       /*float_total_digits*/ 8,
                       /*any_radix*/ true,
                       /*directive_unknown_raw*/ false,
                       /*directive_dollar*/ true,
                       /*string_units*/ false};

// The argument block of zglFontDebugPrintf has 8 bytes per argument, so 31 arguments take 248
// bytes of stack.
constexpr u32 DEBUG_ARGS = 31;
// The DIRECT code counts its quadwords in a 16-bit field, so one transfer cannot hold more than
// this.
constexpr u32 DIRECT_MAX_QWC = 0xFFFF;
// Bits 5 and 6 of TEX1, which choose linear filtering for magnified and for minified textures. A
// register value of 0 leaves both at nearest.
constexpr u64 TEX1_BILINEAR = 0x60;

bool printing() { return pcFontState.flags & ZGL_FONT_PRINT; }
// Compared with the whole mask, because a plain test for non-zero would also pass with just one of
// the two bits set.
bool debug_printing() { return (pcFontState.flags & (ZGL_FONT_PRINT | ZGL_FONT_DEBUG)) == (ZGL_FONT_PRINT | ZGL_FONT_DEBUG); }

// An entry of list `ordering` holding `body` as it stands.
u8 *set_ot(u32 ordering, const u8 *body, u32 len) {
  // No position head goes in. The result is the address just past the body, not the entry's start,
  // and a null from the queue is passed on.
  u8 *text = font_queue_block(game, ordering, nullptr, 0, body, len);
  return text ? text + len : nullptr;
}

// An entry at (x, y) holding `body`.
u8 *set_xyz(s32 x, s32 y, u32 ordering, const u8 *body, u32 len) {
  u8 head[9];
  // The head carries the ordering cut to 24 bits while the queue gets it whole: the debug writers'
  // 0xFFFFFFFF becomes 0xFFFFFF in the head.
  const u32 n = font_position_codes(head, x, y, ordering & 0xFFFFFF);
  u8 *text = font_queue_block(game, ordering, head, n, body, len);
  return text ? text + n + len : nullptr;
}

// Arguments of an argument block: 8-byte slots after the format's.
struct SlotArgs {
  const u8 *slot;
  static const u8 *next(void *c) {
    // A slot is 8 bytes even when its value takes 4, so the reader always steps by 8. The values
    // are copied out with memcpy, which asks no alignment of the block.
    SlotArgs &a = *(SlotArgs *)c;
    const u8 *s = a.slot;
    a.slot += 8;
    return s;
  }
  static u32 word(void *c) {
    u32 v;
    memcpy(&v, next(c), 4);
    return v;
  }
  static double real(void *c) {
    double v;
    memcpy(&v, next(c), 8);
    return v;
  }
  // Strings travel as 32-bit addresses in the slot's first word, so a string argument must lie
  // where 32 bits can reach it.
  static const char *text(void *c) { return (const char *)(uintptr_t)word(c); }
};

// Builds the entry in a static buffer: the lead bytes as they stand, then the expanded format.
// Calls must not overlap, since each one starts writing the same buffer from its beginning.
u8 *format_entry(s32 x, s32 y, u32 ordering, const u8 *lead, u32 lead_len, const char *format, const u8 *slots) {
  static u8 text[ZGL_FONT2_QUEUE_BYTES];
  FontExpander e{text, 0, sizeof text, false};
  e.put(lead, lead_len);
  SlotArgs slot_args{slots};
  FontArgs args{&slot_args, SlotArgs::word, SlotArgs::real, SlotArgs::text};
  font_expand(game, e, format, args);
  if (e.over) return nullptr;  // longer than the queue: it cannot fit
  return set_xyz(x, y, ordering, text, e.n);
}

// The debug position: doubled outside the small-frame mode.
s32 debug_scale(s32 v) { return pcFontState.debugMode ? v : 2 * v; }

// ---- Inline commands.

bool is_term(u8 c) { return c == ',' || c == ';'; }

// The -1 for other bytes, the text's closing zero among them, is what ends the digit loops of both
// number parsers.
s32 hex_digit(u8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `n` numbers; false (nothing changed) unless all parse.
bool numbers(const u8 **cursor, s32 *out, u32 n) {
  // The parse runs on a copy of the cursor, which is stored back after the last number. Values
  // already parsed do reach `out` before a later one fails, so the callers pass locals and read
  // them on success.
  const u8 *p = *cursor;
  for (u32 i = 0; i < n; ++i)
    if (!zglFontParseNumber(&p, &out[i])) return false;
  *cursor = p;
  return true;
}

// One number, or two when the first ends with ",".
bool one_or_two(const u8 **cursor, s32 *a, s32 *b) {
  const u8 *p = *cursor;
  if (!zglFontParseNumber(&p, a)) return false;
  *b = *a;
  // p[-1] is the terminator the first parse just consumed. "16;" gives 16 for both values,
  // "16,24;" gives 16 and 24.
  if (p[-1] == ',' && !zglFontParseNumber(&p, b)) return false;
  *cursor = p;
  return true;
}

// Serves ax, ay and az, told apart by the name's second letter. ax also moves lineStartX, which
// the relative rx leaves alone.
bool cmd_abs(FontDrawState *s, const u8 **c, const char *name) {
  s32 v;
  if (!numbers(c, &v, 1)) return false;
  switch (name[1]) {
    case 'x': s->x = s->lineStartX = (s16)v; break;
    case 'y': s->y = (s16)v; break;
    default: s->z = (u32)v; break;
  }
  return true;
}

// Serves rx and ry; there is no relative form for z. The sum is cut back to 16 bits.
bool cmd_rel(FontDrawState *s, const u8 **c, const char *name) {
  s32 v;
  if (!numbers(c, &v, 1)) return false;
  if (name[1] == 'x')
    s->x = (s16)(s->x + v);
  else
    s->y = (s16)(s->y + v);
  return true;
}

bool cmd_init(FontDrawState *s, const u8 **c, const char *) {
  // One byte after the name is skipped whatever it is, but the closing zero must not be, or the
  // cursor would leave the text.
  if (!**c) return false;  // the text ends here
  ++*c;
  zgl_font2_reset_style(s);
  // In debugMode the three registers are not sent, while the fields and default settings below are
  // reset in both modes.
  if (!pcFontState.debugMode) {
    zgl_font2_send_ad(s, zgs::TEX1_1, 0);
    zgl_font2_send_ad(s, zgs::TEST_1, FONT_TEST_PLAIN);
    zgl_font2_send_ad(s, zgs::ALPHA_1, 0);
  }
  s->shadowDx = s->shadowDy = 1;
  s->shadowR = s->shadowG = s->shadowB = 0;
  s->fixedAlpha = 0;
  zgl_font2_default_settings();
  return true;
}

// The lowest byte is red, so the digits read blue, green, red: "$col0000ff;" gives r = 255, g = 0,
// b = 0.
bool cmd_col(FontDrawState *s, const u8 **c, const char *) {
  u32 v;
  if (!zglFontParseHex(c, &v)) return false;
  s->r = (u8)v;
  s->g = (u8)(v >> 8);
  s->b = (u8)(v >> 16);
  return true;
}

bool cmd_bg(FontDrawState *s, const u8 **c, const char *) {
  const u8 *p = *c;
  // Takes exactly one digit and ";". p[1] is read after p[0] proved to be a digit, so the test
  // cannot run past the text's end.
  if (p[0] < '0' || p[0] > '3' || p[1] != ';') return false;
  *c = p + 2;
  s->backgroundMode = (u8)(p[0] - '0');
  zgl_font2_send_ad(s, zgs::TEST_1, font_test_for(s->backgroundMode));
  return true;
}

bool cmd_shadow(FontDrawState *s, const u8 **c, const char *) {
  const u8 *p = *c;
  s32 d[2];
  u32 rgb;
  // All three values are parsed on the copy before a field changes, so a malformed command leaves
  // the old shadow whole. The colour has red lowest, as in "$col".
  if (!numbers(&p, d, 2) || !zglFontParseHex(&p, &rgb)) return false;
  *c = p;
  s->shadowDx = (s8)d[0];
  s->shadowDy = (s8)d[1];
  s->shadowR = (u8)rgb;
  s->shadowG = (u8)(rgb >> 8);
  s->shadowB = (u8)(rgb >> 16);
  return true;
}

bool cmd_alpha(FontDrawState *s, const u8 **c, const char *) {
  s32 v[6];
  if (!numbers(c, v, 6)) return false;
  // The first four numbers are the blend selectors, two bits apiece from the lowest up: 0,1,0,1
  // packs to 4 + 64 = 68. The fifth goes to bit 32 of the register, the fixed alpha; the sixth is
  // just stored in the state.
  s->alphaRegister = (u8)(v[0] + 4 * v[1] + 16 * v[2] + 64 * v[3]);
  s->fixedAlpha = (u8)v[4];
  s->vertexAlpha = (u8)v[5];
  zgl_font2_send_ad(s, zgs::ALPHA_1, (u64)s->alphaRegister | (u64)s->fixedAlpha << 32);
  return true;
}

bool cmd_zoom(FontDrawState *s, const u8 **c, const char *) {
  s32 x, y;
  if (!one_or_two(c, &x, &y)) return false;
  s->zoomX = (s16)x;
  s->zoomY = (s16)y;
  // Comes after the two fields are set, because the filter is chosen from them.
  zglFontSetTextureFilter(s, 1);
  return true;
}

// The first number picks the setting and the next gives its value: "$xx0,30;" sets lineHeight to
// 30. Setting 5 writes the clamp register instead and may take two values, the first serving for
// both when it stands alone. Any other selector fails with the cursor unmoved.
bool cmd_xx(FontDrawState *s, const u8 **c, const char *) {
  const u8 *p = *c;
  s32 k, v, w;
  if (!zglFontParseNumber(&p, &k)) return false;
  if (k == 5) {
    if (!one_or_two(&p, &v, &w)) return false;
    zgl_font2_send_ad(s, zgs::CLAMP_1, font_clamp(game, (u8)v, (u8)w));
    *c = p;
    return true;
  }
  if (k < 0 || k > 4 || !zglFontParseNumber(&p, &v)) return false;
  PcFontState &f = pcFontState;
  switch (k) {
    case 0: f.lineHeight = (u16)v; break;
    case 1: f.spaceWidth = (u8)v; break;
    case 2: f.wrapWidth = (s16)v; break;
    case 3: f.narrowProportional = (u8)v; break;
    default: f.skew = (u8)v; break;
  }
  *c = p;
  return true;
}

bool cmd_ruby(FontDrawState *s, const u8 **c, const char *) { return zglFontCmdRuby(s, c) != 0; }

bool cmd_style(FontDrawState *s, const u8 **c, const char *name) {
  const u8 *p = *c;
  // The third letter tells "han" from "prop". "han" allows digits up to 2, "prop" up to 1.
  const bool han = name[2] == 'n';
  const u8 top = han ? '2' : '1';
  if (p[0] < '0' || p[0] > top || p[1] != ';') return false;
  *c = p + 2;
  // The old bits are cleared before the new one is set, so "$han2;" replaces what "$han1;" set and
  // "$han0;" clears both.
  const u32 d = p[0] - '0';
  if (han)
    s->style = (u8)((s->style & ~(ZGL_FONT_STYLE_FULL_WIDTH | ZGL_FONT_STYLE_OWN_SIZE)) |
                    (d == 1 ? ZGL_FONT_STYLE_FULL_WIDTH : d == 2 ? ZGL_FONT_STYLE_OWN_SIZE : 0));
  else
    s->style = (u8)((s->style & ~ZGL_FONT_STYLE_PROPORTIONAL) | (d ? ZGL_FONT_STYLE_PROPORTIONAL : 0));
  return true;
}

bool cmd_mark(FontDrawState *, const u8 **c, const char *) {
  u32 n;
  if (!zglFontParseHex(c, &n)) return false;
  // The low six bits pick the cell and the rest picks between two values for the second argument:
  // "$mark41;" is 65, so cell 1 with 760.
  zgl_font2_small_cell(n & 63, n < 64 ? 752 : 760);
  return true;
}

// A handler gets the cursor just after the name and returns false to refuse. zglFontInlineCommand
// passes it a local cursor, so a refused command consumes nothing.
struct InlineCommand {
  const char *name;
  bool (*handler)(FontDrawState *state, const u8 **cursor, const char *name);
};
// Searched from the top by prefix, and the first match wins. No name here starts with another; a
// new one that does must stand before the shorter name.
const InlineCommand fontInlineCommands[] = {
    {"ax", cmd_abs},       {"ay", cmd_abs},     {"az", cmd_abs},   {"rx", cmd_rel},    {"ry", cmd_rel},
    {"init", cmd_init},    {"save", cmd_init},  {"load", cmd_init}, {"col", cmd_col},   {"bg", cmd_bg},
    {"shadow", cmd_shadow}, {"alpha", cmd_alpha}, {"zoom", cmd_zoom}, {"xx", cmd_xx},     {"ruby", cmd_ruby},
    {"prop", cmd_style},   {"han", cmd_style},  {"mark", cmd_mark},
};

const InlineCommand *find_command(const u8 *text) {
  for (const InlineCommand &c : fontInlineCommands)
    if (strncmp((const char *)text, c.name, strlen(c.name)) == 0) return &c;
  return nullptr;
}

// Room for `qwc` quadwords in the open DIRECT transfer of the state's
// packet (a new one when the count would overflow); null when full.
u32 *reserve(FontDrawState *s, u32 qwc) {
  Vif1Pk &k = s->packet->pk;
  // pos less the word after the DIRECT code, divided by 4, is the quadwords already in the
  // transfer. With 0xFFFE there, 2 more would make 0x10000, so the transfer is closed and a new
  // one opened below.
  if (k.dma_tag && k.vif_code && (u32)(k.pos - (k.vif_code + 1)) / 4 + qwc > DIRECT_MAX_QWC)
    zgl_font2_direct_close(s);
  // The opening comes first because it takes packet space of its own. If the payload then finds no
  // room, the opened transfer stays, and zgl_font2_direct_close can take an empty one back.
  if (!zgl_font2_direct_open(s) || !zgl_packet_room(s->packet, 16 * qwc)) return nullptr;
  u32 *at = k.pos;
  k.pos += 4 * qwc;
  return at;
}

}  // namespace

const FontGame &zgl_font2_game(void) { return game; }

// The measuring code asks this too, so it recognises the same names as the drawing. 0 means that
// the "$" starts no command.
u32 zgl_font2_command_name(const u8 *text) {
  const InlineCommand *c = find_command(text);
  return c ? (u32)strlen(c->name) : 0;
}

bool zgl_font2_direct_open(FontDrawState *s) {
  if (!s || !s->packet) return false;
  Vif1Pk &k = s->packet->pk;
  // Both pointers set means a transfer is already open, so repeated calls add nothing.
  if (k.dma_tag && k.vif_code) return true;
  // Room is asked for before the tag is written, so a full packet never gets a tag without its
  // DIRECT code.
  if (!zgl_packet_room(s->packet, 32)) return false;
  sceVif1PkCnt(&k, 0);
  sceVif1PkOpenDirectCode(&k, 0);
  return true;
}

void zgl_font2_direct_close(FontDrawState *s) {
  if (!s || !s->packet) return;
  Vif1Pk &k = s->packet->pk;
  if (!(k.dma_tag && k.vif_code)) return;
  // The DIRECT code sits in the last word of the tag's quadword, so pos at dma_tag + 4 means that
  // no data word followed it.
  if (k.vif_code == k.dma_tag + 3 && k.pos == k.dma_tag + 4) {
    // Nothing was added: the tag and its code go again.
    k.pos = k.dma_tag;
    k.dma_tag = nullptr;
    k.vif_code = nullptr;
    return;
  }
  sceVif1PkCloseDirectCode(&k);
}

void zgl_font2_send_ad(FontDrawState *s, u32 reg, u64 value) {
  // Each register costs two quadwords, a tag and the value. With no packet or no room the write is
  // dropped silently.
  if (u128 *q = zglFontAllocGifPacket(s, 1)) *q = zgs::ad(reg, value);
}

extern "C" {

int zglFontGetSPcodeSize(int code, const u8 *position) { return font_spcode_size(game, code, position); }

u32 zglFontGetFlags(void) { return pcFontState.flags; }
// The debug bit is masked out, so this call can't turn debug printing on and does turn it off.
void zglFontSetFlags(u32 value) { pcFontState.flags = (u16)(value & ~(u32)ZGL_FONT_DEBUG); }

u8 *zglFontPrint(s32 x, s32 y, u32 ordering, const char *text) {
  if (!printing()) return nullptr;
  const u8 *t = (const u8 *)(text ? text : "");
  return set_xyz(x, y, ordering, t, font_text_length(game, t));
}

u8 *zglFontPrintf(s32 x, s32 y, u32 ordering, const void *arguments) {
  if (!printing() || !arguments) return nullptr;
  const u8 *slots = (const u8 *)arguments;
  u32 format;
  // The first slot holds the format's 32-bit address and its arguments start 8 bytes on. A zero
  // address queues nothing.
  memcpy(&format, slots, 4);
  if (!format) return nullptr;
  return format_entry(x, y, ordering, nullptr, 0, (const char *)(uintptr_t)format, slots + 8);
}

u8 *zglFontPrintDirectOT(u32 ordering, const char *text) {
  if (!printing()) return nullptr;
  const u8 *t = (const u8 *)(text ? text : "");
  return set_ot(ordering, t, font_text_length(game, t));
}

u8 *zglFontPrintDirect(const char *text) { return zglFontPrintDirectOT(0, text); }

u8 *zglFontPrintExtFunc(u32 ordering, ZglFontCallback callback, u32 argument) {
  if (!printing()) return nullptr;
  const s32 index = font_ref_index(FONT_REF_CALL, (const void *)callback);
  if (index < 0) return nullptr;
  // The callback is stored as a 24-bit index and the argument follows whole, both high byte first:
  // the 7 bytes spcode_0 gives for code 23. Index 5 with argument 0x01020304 makes 23, 0, 0, 5, 1,
  // 2, 3, 4.
  const u8 code[8] = {23, (u8)(index >> 16), (u8)(index >> 8), (u8)index, (u8)(argument >> 24),
                      (u8)(argument >> 16), (u8)(argument >> 8), (u8)argument};
  return set_ot(ordering, code, sizeof code);
}

void zglFontDebugPrintf(s32 x, s32 y, const char *format, ...) {
  if (!debug_printing() || !format) return;
  // The arguments into a block by what each directive takes; past the
  // block's 31 the directives print "?".
  static u8 fmt[ZGL_FONT2_QUEUE_BYTES];
  u8 slots[8 * DEBUG_ARGS] = {};
  u32 used = 0, n = 0;
  va_list ap;
  va_start(ap, format);
  // Copies the format to fmt and, on the way, moves the arguments its directives take into slots,
  // since format_entry reads a block and not a va_list. The bound keeps a byte for the closing
  // zero.
  for (const char *f = format; *f && n + 2 < sizeof fmt;) {
    if ((u8)*f < 32) {
      // A control's argument bytes as they stand, zeros too: a colour of
      // (128, 0, 0) would otherwise end the text at its first zero.
      const int size = font_spcode_size(game, (u8)*f, (const u8 *)f);
      const u32 len = 1 + (u32)(size > 0 ? size : 0);
      if (n + len + 1 >= sizeof fmt) break;
      memcpy(fmt + n, f, len);
      n += len;
      f += len;
      continue;
    }
    if (*f != '%') {
      fmt[n++] = (u8)*f++;
      continue;
    }
    const char *d = f + 1;
    while (*d >= '0' && *d <= '9') ++d;
    // strchr also finds the list's closing zero, so *d is tested first. Otherwise a format ending
    // in "%" would count as taking an argument.
    const bool takes = *d && strchr("bdxfcs", *d);
    if (takes && used == DEBUG_ARGS) {
      fmt[n++] = '?';
      f = d + 1;
      continue;
    }
    if (takes) {
      u8 *slot = slots + 8 * used++;
      // The type read must match what the caller pushed: a float arrives as an 8-byte double and a
      // char as an int. A wrong type here would put the later arguments out of step.
      if (*d == 'f') {
        const double v = va_arg(ap, double);
        memcpy(slot, &v, 8);
      } else if (*d == 's') {
        const u32 v = (u32)(uintptr_t)va_arg(ap, const char *);
        memcpy(slot, &v, 4);
      } else {
        const u32 v = (u32)va_arg(ap, int);
        memcpy(slot, &v, 4);
      }
    }
    // The directive is copied with its digits, so "%08x" takes 4 bytes. A directive that takes no
    // argument is copied as well, without using a slot.
    const u32 len = (u32)(d - f) + (*d ? 1 : 0);
    if (n + len + 1 >= sizeof fmt) break;
    memcpy(fmt + n, f, len);
    n += len;
    f += len;
  }
  va_end(ap);
  fmt[n] = 0;
  // The entry leads with code 11, or with code 22 and the prefix's index in four bytes, high byte
  // first, when a prefix is set and has an index.
  u8 lead[5] = {11};
  u32 lead_len = 1;
  const s32 prefix = pcFontState.debugPrefix ? font_ref_index(FONT_REF_STRING, pcFontState.debugPrefix) : -1;
  if (prefix >= 0) {
    lead[0] = 22;
    lead[1] = (u8)(prefix >> 24), lead[2] = (u8)(prefix >> 16), lead[3] = (u8)(prefix >> 8), lead[4] = (u8)prefix;
    lead_len = 5;
  }
  format_entry(debug_scale(x), debug_scale(y), 0xFFFFFFFFu, lead, lead_len, (const char *)fmt, slots);
}

void zglFontDebugHex(s32 x, s32 y, u32 value, s32 digits) {
  if (!debug_printing() || digits == 0) return;
  // The digit count is stored less one, so 8 digits go in as 7, and 0 digits must return above.
  // Code 16's five parameters are that count and the value, high byte first.
  const u8 body[7] = {11, 16, (u8)(digits - 1), (u8)(value >> 24), (u8)(value >> 16), (u8)(value >> 8), (u8)value};
  set_xyz(debug_scale(x), debug_scale(y), 0xFFFFFFFFu, body, sizeof body);
}

// Keeps the pointer and copies nothing, so the string must live until the queue's reset or another
// call replaces it.
void zglFontDebugPrefixSet(const char *prefix) { pcFontState.debugPrefix = (const u8 *)prefix; }

// Reads a signed decimal or "0x" number that must end with "," or ";", and steps past that
// terminator. "-0x10;" gives -16; "12" at the text's end gives 0 as the result, with cursor and
// out untouched.
s32 zglFontParseNumber(const u8 **cursor, s32 *out) {
  const u8 *p = *cursor;
  bool negative = false;
  bool sign = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    sign = true;
    ++p;
  }
  // Unsigned, so too many digits wrap instead of overflowing: "0xFFFFFFFF;" comes out as -1.
  u32 v = 0;
  bool digits = false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    digits = true;
    for (s32 d; (d = hex_digit(*p)) >= 0; ++p) v = v * 16 + (u32)d;
  } else {
    for (; *p >= '0' && *p <= '9'; ++p, digits = true) v = v * 10 + (u32)(*p - '0');
  }
  // A sign alone is accepted as zero, so "-;" parses, while a bare ";" does not.
  if (!is_term(*p) || (!digits && !sign)) return 0;
  *out = (s32)(negative ? 0u - v : v);
  *cursor = p + 1;
  return 1;
}

// Takes neither a sign nor "0x", since the "x" is no digit and no terminator. A bare ";" is
// accepted as 0.
s32 zglFontParseHex(const u8 **cursor, u32 *out) {
  const u8 *p = *cursor;
  u32 v = 0;
  for (s32 d; (d = hex_digit(*p)) >= 0; ++p) v = v * 16 + (u32)d;
  if (!is_term(*p)) return 0;
  *out = v;
  *cursor = p + 1;
  return 1;
}

s32 zglFontInlineCommand(FontDrawState *state, const u8 **cursor) {
  const u8 *at = *cursor + 1;
  const InlineCommand *c = find_command(at);
  // The unknown name is logged and the cursor stays on the "$", so the caller decides what becomes
  // of it.
  if (!c) {
    // The bytes after "$" as far as the text goes.
    char shown[5] = {};
    for (u32 i = 0; i < 4 && at[i]; ++i) shown[i] = (char)at[i];
    printf("[*error*:%s]\n", shown);
    return 0;
  }
  const u8 *p = at + strlen(c->name);
  if (!c->handler(state, &p, c->name)) return 0;
  *cursor = p;
  return 1;
}

u128 *zglFontAllocGifPacket(FontDrawState *state, s32 n) {
  // The tag takes a quadword too, so n must stay below the limit for n + 1 to fit in one transfer.
  if (!state || !state->packet || n < 0 || (u32)n >= DIRECT_MAX_QWC) return nullptr;
  u32 *w = reserve(state, (u32)n + 1);
  if (!w) return nullptr;
  const u128 tag = zgs::ad_tag((u32)n);
  memcpy(w, &tag, 16);
  // The result points past the tag, where the caller must fill in n quadwords: the tag already
  // promises them.
  return (u128 *)(w + 4);
}

void zglFontSetTextureFilter(FontDrawState *state, s32 use_zoom) {
  const s32 zx = use_zoom ? state->zoomX : pcFontState.rubyZoomX;
  const s32 zy = use_zoom ? state->zoomY : pcFontState.rubyZoomY;
  // A zoom of 16 is the glyph's own size and needs no filtering; if either axis differs, bilinear
  // is used.
  zgl_font2_send_ad(state, zgs::TEX1_1, zx == 16 && zy == 16 ? 0 : TEX1_BILINEAR);
}

}  // extern "C"
