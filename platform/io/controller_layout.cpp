/*
 * Decides once which controller layout is in force and turns button names, symbols and colours
 * into that layout's own. The choice sits in one static, which pc_buttons_layout fills on first
 * use from the environment or the settings file. Text takes two steps: pc_buttons_text swaps
 * button words for font codes, and pc_buttons_glyph maps face-symbol codes to glyph codes and
 * colours. The glyph pictures must also be patched into the font sheet, again after each reload.
 * Replaced text is returned in rotating static buffers, so a caller must use or copy it before
 * later calls reuse the slot.
 */
#include "platform/io/controller_layout.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/user_open.h"
#include "platform/core/whole_file.h"
#include "platform/gs/gs_mem.h"
#include "platform/io/controller_layout_internal.h"
#include "platform/io/memcard.h"


namespace {

// Negative means undecided; otherwise 0 to 2, used unchecked as an index into the per-layout
// tables.
int layout = -1;
pc_buttons_spcode_fn spcode_size = nullptr;

const char *const layout_names[3] = {"ps", "xbox", "switch"};
const char *const display_names[3] = {"PlayStation", "Xbox", "Nintendo Switch"};

// Console button bits.
enum : u16 {
  BTN_TRIANGLE = 0x1000,
  BTN_CIRCLE = 0x2000,
  BTN_CROSS = 0x4000,
  BTN_SQUARE = 0x8000,
};

// Button indexes.
enum : int { B_CIRCLE, B_CROSS, B_TRIANGLE, B_SQUARE, B_L1, B_R1, B_L2, B_R2, B_START, B_SELECT, BUTTON_COUNT };

// The font's face-button symbols, by button index 0-3.
const int face_symbol[4] = {0xA1FB, 0xA1DF, 0xA2A4, 0xA2A2};

// Indexed by layout, then button index. The face entries must agree with pad_map: on xbox, Square
// shows glyph 2 (X), and the controller's X presses BTN_SQUARE.
const int glyph_of[3][BUTTON_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // ps: no glyphs
    {0, 1, 3, 2, 4, 5, 6, 7, 8, 9},
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
};
// Font code of glyph 0; the 20 glyphs run on to 0xCFE7, so the high byte stays 0xCF.
const int glyph_base = 0xCFD4;

// Indexed by glyph number, not button index; only glyphs 0 to 3 have a colour here.
const u8 xbox_rgb[4][3] = {
    {0x30, 0x80, 0x24},  // A
    {0x80, 0x24, 0x20},  // B
    {0x24, 0x58, 0x80},  // X
    {0x80, 0x6C, 0x10},  // Y
};

// Controller A, B, X, Y to console buttons.
const u16 pad_map[3][4] = {
    {BTN_CROSS, BTN_CIRCLE, BTN_SQUARE, BTN_TRIANGLE},
    {BTN_CIRCLE, BTN_CROSS, BTN_SQUARE, BTN_TRIANGLE},
    {BTN_CIRCLE, BTN_CROSS, BTN_TRIANGLE, BTN_SQUARE},
};

struct Word {
  const char *text;
  int index;
};
// Tried in this order; from "START" on a word needs a colon or "button".
const Word words[] = {
    {"L1", B_L1},       {"R1", B_R1},         {"L2", B_L2},        {"R2", B_R2},        {"START", B_START},
    {"SELECT", B_SELECT}, {"Triangle", B_TRIANGLE}, {"Circle", B_CIRCLE}, {"Cross", B_CROSS}, {"Square", B_SQUARE},
};
// A position in words, not a button index: reordering that table moves the boundary.
const int first_word_needing_colon = 4;

struct Hint {
  const char *key;
  const char *name[3];
};
const Hint hints[] = {
    {"CIRCLE", {"Circle", "A", "A"}},
    {"CROSS", {"Cross", "B", "B"}},
    {"TRIANGLE", {"Triangle", "Y", "X"}},
    {"SQUARE", {"Square", "X", "Y"}},
    {"L1", {"L1", "LB", "L"}},
    {"R1", {"R1", "RB", "R"}},
    {"L2", {"L2", "LT", "ZL"}},
    {"R2", {"R2", "RT", "ZR"}},
    {"START", {"START", "Menu", "+"}},
    {"SELECT", {"SELECT", "View", "-"}},
};

// A replacement is two bytes and the shortest word is two bytes, so output never outgrows its
// input and the same limit serves both.
const size_t kTextBuffer = 1024;
const size_t kHintBuffer = 256;
// Tested before each step. The longest name has 8 bytes, so a step begun at 239 ends at 247 and
// the terminator still fits in 256.
const size_t kHintLimit = 240;

// Matches prefixes, so the newline read from the settings file does no harm. Case matters; null or
// an unknown name gives -1.
int parse_layout(const char *s) {
  static const struct {
    const char *prefix;
    int layout;
  } prefixes[] = {{"ps", 0}, {"xbox", 1}, {"switch", 2}, {"playstation", 0}, {"nintendo", 2}};
  if (!s) return -1;
  for (const auto &p : prefixes)
    if (!strncmp(s, p.prefix, strlen(p.prefix))) return p.layout;
  return -1;
}

std::string settings_path() { return std::string(pc_mc_data_dir()) + "/controller.txt"; }

// Until the game registers its font's sizes, control codes count as bare.
int spcode(int code, const char *p) {
  if (spcode_size) return spcode_size(code, p);
  PC_STUB("font", "zglFontGetSPcodeSize");
  return -1;
}

// One unit of game text.
struct Unit {
  int len;        // 0 at the end
  int value;      // what it reads as: ASCII, 32 for spaces, 0 for anything else
  bool two_byte;
  bool control;
};

// Splits off the unit at p, so that parameter bytes and second bytes are never taken for text.
// Callers advance by len and stop when it is 0.
Unit unit_at(const u8 *p) {
  u8 b = p[0];
  if (b == 0) return {0, 0, false, false};
  if (b < 32) {
    int size = spcode(b, (const char *)p);
    // A line break reads as a space but is still marked as control, which lets the searches stop
    // at it.
    return {1 + (size < 0 ? 0 : size), b == 10 ? 32 : 0, false, true};
  }
  if (b < 128) {
    // '#' and the two bytes after it form one unit that matches no letter.
    if (b == '#' && p[1] && p[2]) return {3, 0, false, false};
    return {1, b, false, false};
  }
  u8 c = p[1];
  // A lead byte right before the terminator counts as one byte, otherwise the walk would step over
  // the end.
  if (!c) return {1, 0, false, false};
  int v = 0;
  // Full-width characters read as their ASCII twins: 0xA3 0xCC gives 0xCC - 128 = 0x4C, 'L'.
  if (b == 0xA1 && c == 0xA1) v = 32;
  else if (b == 0xA3 && ((c >= 0xB0 && c <= 0xB9) || (c >= 0xC1 && c <= 0xDA) || (c >= 0xE1 && c <= 0xFA))) v = c - 128;
  else if (b == 0xD1 && c == 0xD4) v = '/';
  return {2, v, true, false};
}

// The range test comes first because isalnum is undefined for values outside unsigned char.
bool letter_or_digit(int v) { return v > 0 && v < 128 && isalnum(v); }

// The units from `p` read `word` (exactly, or ignoring case); the end of
// the match, or nullptr.
const u8 *units_read(const u8 *p, const char *word, bool any_case) {
  // Compares what units read as, so full-width and plain spellings both match; a control code
  // inside the word breaks the match.
  for (; *word; ++word) {
    Unit u = unit_at(p);
    if (!u.len || u.control) return nullptr;
    int a = u.value, b = (u8)*word;
    if (any_case ? tolower(a) != tolower(b) : a != b) return nullptr;
    p += u.len;
  }
  return p;
}

// Refuses a word that runs on: "L1" does not match in "L10". The character before it is checked by
// pc_buttons_text.
const u8 *match_word(const u8 *p, const char *word) {
  const u8 *end = units_read(p, word, false);
  if (!end) return nullptr;
  Unit next = unit_at(end);
  return next.len && letter_or_digit(next.value) ? nullptr : end;
}

// After blanks and control codes (a line break ends the search): the word
// "button", or in the first game a colon.
bool button_next(const u8 *p) {
  for (;;) {
    Unit u = unit_at(p);
    if (!u.len) return false;
    bool skip = u.control ? p[0] != 10 : u.value == 32;
    if (!skip) return (u.value == ':' && !pc_variant.button_word_only) || units_read(p, "button", true);
    p += u.len;
  }
}

// Unlike button_next, this passes over other words and line breaks, trying a match at each of the
// next `units` units.
bool button_within(const u8 *p, int units) {
  for (int i = 0; i < units; ++i) {
    Unit u = unit_at(p);
    if (!u.len) return false;
    if (units_read(p, "button", true)) return true;
    p += u.len;
  }
  return false;
}

// Face buttons keep the font's symbol code, which pc_buttons_glyph maps later. Others get the
// glyph code directly: L1 on xbox is 0xCFD4 + 4 = 0xCFD8.
int glyph_char(int l, int index) {
  return index < 4 ? face_symbol[index] : glyph_base + glyph_of[l][index];
}

}  // namespace

void buttons_reset(void) { layout = -1; }

void pc_buttons_set_spcode_size(pc_buttons_spcode_fn fn) { spcode_size = fn; }

extern "C" int pc_buttons_layout(void) {
  if (layout < 0) {
    // An unset or unknown variable falls through to the first line of the settings file, then to
    // the console layout.
    int l = parse_layout(pc_env_text("ZORV_PC_BUTTONS"));
    if (l < 0) {
      if (FILE *f = pc_fopen_user_file("controller layout", settings_path().c_str(), "r", pc_mc_data_dir())) {
        char line[64];
        if (fgets(line, sizeof line, f)) l = parse_layout(line);
        fclose(f);
      }
    }
    layout = l < 0 ? PC_LAYOUT_PS : l;
    pc_log("controller layout: %s", layout_names[layout]);
  }
  return layout;
}

extern "C" void pc_buttons_set_layout(int l) {
  if (l < 0 || l > 2) return;
  // Takes effect at once, even if the write below fails. On the next start the environment
  // variable still wins over the file.
  layout = l;
  // Written whole: a full disk keeps the layout chosen before.
  const std::string path = settings_path(), text = std::string(layout_names[l]) + "\n";
  if (const int err = pc_whole_write(path.c_str(), text.data(), text.size(), true))
    pc_log("controller layout: cannot write %s: %s; the previous file is kept", path.c_str(), strerror(err));
}

extern "C" const char *pc_buttons_layout_name(int l) { return l >= 0 && l <= 2 ? display_names[l] : display_names[0]; }

extern "C" void pc_buttons_pad_map(u16 *a, u16 *b, u16 *x, u16 *y) {
  const u16 *m = pad_map[pc_buttons_layout()];
  if (a) *a = m[0];
  if (b) *b = m[1];
  if (x) *x = m[2];
  if (y) *y = m[3];
}

// Returns 0 when the code is to be drawn unchanged; otherwise the glyph code, with rgb, if given,
// recoloured in place.
extern "C" int pc_buttons_glyph(int code, u8 *rgb) {
  int l = pc_buttons_layout();
  if (l == PC_LAYOUT_PS) return 0;
  int index = -1;
  for (int i = 0; i < 4; ++i)
    if (face_symbol[i] == code) index = i;
  if (index < 0) return 0;
  int g = glyph_of[l][index];
  if (rgb) {
    // Worked out before the loop, which overwrites rgb. Grey text gets half-strength xbox colours
    // (0x80 becomes 0x40), while switch glyphs stay grey.
    bool grey = rgb[0] == 0x40 && rgb[1] == 0x40 && rgb[2] == 0x40;
    for (int c = 0; c < 3; ++c) {
      if (grey) {
        if (g < 4) rgb[c] = xbox_rgb[g][c] >> 1;
      } else {
        rgb[c] = g < 4 ? xbox_rgb[g][c] : 0x80;
      }
    }
  }
  return glyph_base + g;
}

// The sequence holds zero bytes before its end, so strlen and strcpy would cut it short. The
// fourth later call that yields a sequence reuses the buffer.
extern "C" const char *pc_buttons_glyph_text(int index, u8 v) {
  static char buffers[4][16];
  static unsigned next;
  int l = pc_buttons_layout();
  if (l == PC_LAYOUT_PS || index < 0 || index >= BUTTON_COUNT) return "";
  char *b = buffers[next++ % 4];
  const u8 seq[11] = {0x0B, 0x19, 0x00, 0x0D, 0x00, 0x12, v, v, 0xCF, (u8)(0xD4 + glyph_of[l][index]), 0x00};
  memcpy(b, seq, sizeof seq);
  return b;
}

extern "C" int pc_buttons_sprite_code(int code) {
  static const int by_low_bits[4] = {face_symbol[B_CIRCLE], face_symbol[B_SQUARE], face_symbol[B_TRIANGLE],
                                     face_symbol[B_CROSS]};
  if (pc_buttons_layout() == PC_LAYOUT_PS) return 0;
  // Both ranges start at a multiple of 4, so the low two bits pick the entry: 0x1602 gives the
  // triangle.
  if ((code >= 0x200 && code <= 0x203) || (code >= 0x1600 && code <= 0x1603)) return by_low_bits[code & 3];
  return 0;
}

extern "C" int pc_buttons_icon_code(int icon) {
  // The first game's message icons 0-3 and 27-30.
  static const PcIconButton first_game[] = {{0, B_SQUARE},    {1, B_CIRCLE},  {2, B_TRIANGLE}, {3, B_CROSS},
                                            {27, B_CIRCLE},   {28, B_SQUARE}, {29, B_TRIANGLE}, {30, B_CROSS},
                                            {-1, 0}};
  if (pc_buttons_layout() == PC_LAYOUT_PS) return 0;
  const PcIconButton *t = pc_variant.icon_buttons ? pc_variant.icon_buttons : first_game;
  // A negative icon ends the table, so a variant's table needs that entry too. Buttons other than
  // the four face buttons give 0.
  for (; t->icon >= 0; ++t)
    if (t->icon == icon) return t->button >= 0 && t->button < 4 ? face_symbol[t->button] : 0;
  return 0;
}

namespace {

// The glyph patch planned once for an addressing: each glyph texel's word,
// its nibble's shift and its level; and the words it touches, with their
// values after the last patch. The font's sheet is re-sent on every reload,
// so a sheet that still holds what the last patch left is not patched again.
struct FontPatchPlan {
  struct Op {
    u32 word;
    u8 shift, level;
  };
  Op ops[PC_GLYPH_COUNT * PC_GLYPH_ROWS * PC_GLYPH_COLUMNS];
  // Sized for the worst case of one word per texel; n_touched entries are used.
  u32 touched[PC_GLYPH_COUNT * PC_GLYPH_ROWS * PC_GLYPH_COLUMNS];
  u32 after[PC_GLYPH_COUNT * PC_GLYPH_ROWS * PC_GLYPH_COLUMNS];
  u32 n_touched;
  buttons_gs_addr_fn addr32, addr4;
  const u32 *patched;  // the sheet `after` holds, or null
};

// The sheet is laid out as a 320x192 picture of 32-bit pixels but its glyphs are addressed as
// 4-bit texels. The plan inverts the first addressing to find which word of the picture holds each
// texel.
FontPatchPlan *font_patch_plan(buttons_gs_addr_fn addr32, buttons_gs_addr_fn addr4) {
  enum : u32 { kBlock = 0x3C00, kWords = 61440, kPicW = 320, kPicH = 192, kWordBase = kBlock * 64, kNibbleBase = kBlock * 512 };
  static FontPatchPlan *plan;
  static bool no_memory;
  // Tested before the plan, because a failed first attempt can leave a plan allocated but not
  // filled in.
  if (no_memory) return nullptr;
  if (plan && plan->addr32 == addr32 && plan->addr4 == addr4) return plan;
  if (!plan) plan = (FontPatchPlan *)malloc(sizeof *plan);
  u16 *inverse = (u16 *)malloc(kWords * sizeof(u16));
  u8 *seen = (u8 *)calloc(kWords, 1);
  if (!plan || !inverse || !seen) {
    free(inverse);
    free(seen);
    no_memory = true;
    return nullptr;
  }
  // Covers all 61440 entries only if addr32 gives each pixel its own word; malloc leaves the table
  // unset.
  for (u32 y = 0; y < kPicH; ++y)
    for (u32 x = 0; x < kPicW; ++x) inverse[(addr32(kBlock, 5, x, y) - kWordBase) % kWords] = (u16)(y * kPicW + x);
  static const char levels[] = ".:+#";
  u32 k = 0;
  plan->n_touched = 0;
  for (int i = 0; i < PC_GLYPH_COUNT; ++i)
    for (int r = 0; r < PC_GLYPH_ROWS; ++r)
      for (int c = 0; c < PC_GLYPH_COLUMNS; ++c) {
        const char *at = strchr(levels, pc_button_glyph_art[i][r][c]);
        // Glyphs stand side by side from x = 100, y = 480: glyph 3 covers columns 160 to 179.
        const u32 n = addr4(kBlock, 10, (u32)(100 + 20 * i + c), (u32)(480 + r));
        const u32 word = inverse[((n - kNibbleBase) / 8) % kWords];
        // Eight texels share a word: nibble offset 13 is word 1, shift 20. The `*at` test rejects
        // a zero character, which strchr finds at the string's end.
        plan->ops[k++] = {word, (u8)(4 * (n % 8)), (u8)(at && *at ? at - levels : 0)};
        if (!seen[word]) {
          seen[word] = 1;
          plan->touched[plan->n_touched++] = word;
        }
      }
  free(inverse);
  free(seen);
  plan->addr32 = addr32;
  plan->addr4 = addr4;
  // `after` holds nothing for this addressing yet, so the next patch must run in full.
  plan->patched = nullptr;
  return plan;
}

}  // namespace

bool buttons_patch_font_with(u32 *words, buttons_gs_addr_fn addr32, buttons_gs_addr_fn addr4) {
  if (!words || !addr32 || !addr4) return false;
  FontPatchPlan *plan = font_patch_plan(addr32, addr4);
  if (!plan) return false;
  // The address alone proves nothing, since a reload may reuse the buffer; every touched word is
  // compared as well.
  if (plan->patched == words) {
    u32 i = 0;
    while (i < plan->n_touched && words[plan->touched[i]] == plan->after[i]) ++i;
    if (i == plan->n_touched) return true;  // nothing was written over the last patch
  }
  for (const FontPatchPlan::Op &op : plan->ops) {
    u32 &w = words[op.word];
    const u32 old = (w >> op.shift) & 0xF;
    // Replaces the nibble's upper two bits and keeps the lower two: 0xB with level 1 becomes 0x7.
    // Patching twice therefore gives the same result.
    w = (w & ~(0xFu << op.shift)) | ((((u32)op.level << 2) | (old & 3)) << op.shift);
  }
  // Read back only after all the writes, as several texels can fall in one word.
  for (u32 i = 0; i < plan->n_touched; ++i) plan->after[i] = words[plan->touched[i]];
  plan->patched = words;
  return true;
}

extern "C" void pc_buttons_patch_font(u32 *words) { buttons_patch_font_with(words, gs_addr32_ct, gs_addr4_t4); }

// Returns `text` itself when nothing is replaced, so the result may be either the caller's memory
// or one of eight rotating buffers.
extern "C" const char *pc_buttons_text(const char *text) {
  static char buffers[8][kTextBuffer];
  static unsigned next;
  int l = pc_buttons_layout();
  if (!text || l == PC_LAYOUT_PS) return text;
  const u8 *start = (const u8 *)text;
  // Measured in units: a control code's parameters may hold zero bytes.
  size_t total = 0;
  for (const u8 *p = start;;) {
    Unit u = unit_at(p);
    if (!u.len) break;
    total += (size_t)u.len;
    if (total >= kTextBuffer) return text;
    p += u.len;
  }
  char *out = nullptr;
  size_t o = 0;
  int prev = 0;
  const u8 *p = start;
  for (;;) {
    Unit u = unit_at(p);
    if (!u.len) break;
    int code = 0;
    const u8 *after = nullptr;
    // A word must not start inside another: the L1 in "XL1" stays.
    if (u.value != 0 && !letter_or_digit(prev)) {
      // The first word that matches ends the search even if its button test fails; code is then 0
      // and the text is copied as it was.
      for (int w = 0; w < (int)(sizeof words / sizeof words[0]) && !after; ++w) {
        const u8 *end = match_word(p, words[w].text);
        if (!end) continue;
        after = end;
        bool take = w >= first_word_needing_colon ? button_next(end) : button_within(end, 24);
        code = take ? glyph_char(l, words[w].index) : 0;
      }
      if (!after && u.two_byte && p[0] == 0xA3 && p[1] == 0xD8 && button_next(p + 2)) {
        after = p + 2;
        code = face_symbol[B_CROSS];
      }
    }
    if (code) {
      // A buffer is taken only at the first replacement, and the text passed so far is copied into
      // it.
      if (!out) {
        out = buffers[next++ % 8];
        o = (size_t)(p - start);
        memcpy(out, start, o);
      }
      out[o++] = (char)(code >> 8);
      out[o++] = (char)(code & 0xFF);
      p = after;
      prev = 'A';  // a replaced word counts as a letter
      continue;
    }
    if (out) {
      memcpy(out + o, p, (size_t)u.len);
      o += (size_t)u.len;
    }
    // Control codes other than a line break leave prev alone, so a code between two letters does
    // not split a word.
    if (u.control) {
      if (p[0] == 10) prev = 32;
    } else {
      // A two-byte character with no ASCII reading counts as a letter, so a button word directly
      // after it is not replaced.
      prev = u.two_byte && u.value == 0 ? 'A' : u.value;
    }
    p += u.len;
  }
  if (!out) return text;
  out[o] = 0;
  return out;
}

// Replaces {KEY} by the layout's name, in the console layout too: "{L2}: aim" becomes "ZL: aim" on
// switch. Unknown keys and unclosed braces are copied as written; null gives an empty string.
extern "C" const char *pc_buttons_hint(const char *text) {
  static char buffers[4][kHintBuffer];
  static unsigned next;
  int l = pc_buttons_layout();
  char *out = buffers[next++ % 4];
  size_t o = 0;
  for (const char *p = text; p && *p && o < kHintLimit;) {
    if (*p == '{') {
      const char *close = strchr(p + 1, '}');
      const Hint *found = nullptr;
      if (close)
        for (const auto &h : hints)
          if (strlen(h.key) == (size_t)(close - p - 1) && !strncmp(p + 1, h.key, strlen(h.key))) found = &h;
      if (found) {
        size_t n = strlen(found->name[l]);
        memcpy(out + o, found->name[l], n);
        o += n;
        p = close + 1;
        continue;
      }
    }
    out[o++] = *p++;
  }
  out[o] = 0;
  return out;
}
