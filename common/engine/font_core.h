// The font family both games share: the print queue of 16 ordered lists
// with its position codes, the control codes' parameter sizes, the printf
// directives that become code 17 numbers, the reference index behind codes
// 22 and 23 (text holds indexes, never addresses), the digit cells of codes
// 16 and 17, the shadow, outline and bold passes of a glyph, the grey CLUT
// image and the small-kana cells. Each game passes its record.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

struct FontGame {
  u8 *queue;  // 16 list heads of two u16, then entries
  u32 queue_bytes;
  u8 **write;                // the game's queue write pointer
  const u8 *spcode;          // parameter bytes of codes 0-31 (8 and 21 by their rule)
  void (*on_reset)(void);    // the game's own fields a queue reset clears
  u32 (*rand)(void);         // the engine's generator (texture wrap scrambling)
  u8 float_int_digits;       // most integer digits of a float number
  u8 float_fraction_digits;  // fraction digits; 0: as many as make float_total_digits
  u8 float_total_digits;
  bool any_radix;            // radixes 1-36 by division, else 2, 10, 16 (by shifts) only
  bool directive_unknown_raw;  // an unknown "%" directive copied as it stands, else dropped
  bool directive_dollar;       // "%$" writes "$"
  bool string_units;           // "%s" copies control codes with their parameters
};

constexpr u32 FONT_LISTS = 16;
constexpr u32 FONT_HEADS_BYTES = 4 * FONT_LISTS;

// Parameter bytes behind control code `code` (0-31) whose byte is at
// `text` (null: the self-described codes count their least); -1 for others.
int font_spcode_size(const FontGame &g, int code, const u8 *text);
// Bytes of `text` up to its terminator, control codes with their parameters.
u32 font_text_length(const FontGame &g, const u8 *text);

void font_queue_reset(const FontGame &g);
// An entry of `head` then `body` and a terminator appended to the list of
// `target` (bits 24-27); the entry's text, or null when it does not fit
// whole (dropped, logged once until the next reset).
u8 *font_queue_block(const FontGame &g, u32 target, const u8 *head, u32 head_len, const u8 *body, u32 body_len);
// Offset of list `list`'s first entry (0: empty), and of the entry after the
// one at `offset`; entries outside what was written end the walk (0).
u32 font_queue_first(const FontGame &g, u32 list);
u32 font_queue_next(const FontGame &g, u32 offset);
// The 8-byte (x <= 767, y <= 511) or 9-byte position codes; their length.
u32 font_position_codes(u8 *out, s32 x, s32 y, u32 depth);

// A formatted text being written: bytes into `o`, up to `cap`.
struct FontExpander {
  u8 *o;
  u32 n, cap;
  bool over;
  void put(const void *p, u32 len);
  void byte(u8 b) { put(&b, 1); }
  void number(u8 radix, u8 width, u32 value);
};
// Where the directives take their arguments from, in order.
struct FontArgs {
  void *ctx;
  u32 (*word)(void *ctx);
  double (*real)(void *ctx);
  const char *(*text)(void *ctx);
};
void font_expand(const FontGame &g, FontExpander &e, const char *format, FontArgs &args);

// References of codes 22 (command strings) and 23 (callbacks): an index
// into one table, registered by the writers, so text read from a disc or a
// script can only name what the program registered.
enum FontRefKind : u32 { FONT_REF_STRING = 1, FONT_REF_CALL = 2 };
// The index of `ref` of that kind (registered when new), or -1 when the
// table is full or `ref` is null.
s32 font_ref_index(FontRefKind kind, const void *ref);
// The reference at `index` when it is of that kind, else null.
const void *font_ref_at(FontRefKind kind, u32 index);
void font_refs_reset(void);

// Number cells of codes 16 and 17.
enum : u8 { FONT_CELL_MINUS = 16, FONT_CELL_POINT = 17, FONT_CELL_BLANK = 32 };
constexpr u32 FONT_NUMBER_CELLS = 256;
// The cells of code 17 (radix, width byte, value) into `cells`
// (FONT_NUMBER_CELLS); their count, 0 for a radix the game does not draw.
u32 font_number_cells(const FontGame &g, u32 radix, u32 width, u32 value, u8 *cells);
// The cells of code 16: n + 1 hexadecimal digits, digit n first.
u32 font_hex_cells(u32 n, u32 value, u8 *cells);

// TEST_1 for a background mode: modes 0 and 2-4 test alpha.
constexpr u32 FONT_TEST_ALPHA = 0x7000D, FONT_TEST_PLAIN = 0x70000;
u32 font_test_for(u8 mode);
// CLAMP_1 of the texture wrap bytes u and v (code 19).
u64 font_clamp(const FontGame &g, u8 u, u8 v);

// The copies drawn after a glyph for background mode `mode` with extent
// (dx, dy): `copy(ox, oy, shadow_colour)` for each, in order.
template <class Copy>
void font_glyph_passes(u8 mode, s32 dx, s32 dy, bool soft_shadow, Copy copy) {
  if (mode <= 1) return;
  if (mode == 4) {
    copy(1, 0, false);
    copy(0, 1, false);
    return;
  }
  if (mode == 2 || soft_shadow) {
    copy(dx, dy, true);
    return;
  }
  for (s32 oy = 1; oy <= dy; ++oy)
    for (s32 ox = 1; ox <= dx; ++ox) {
      copy(0, -oy, true);
      copy(-ox, 0, true);
      copy(ox, 0, true);
      copy(0, oy, true);
    }
}

// The 16 x 2 CLUT image both fonts upload: entries 0-15 of the plane 0
// CLUT (bits 0-1) and the plane 1 CLUT (bits 2-3), grey levels with alpha
// 0x80, level 0 transparent.
void font_clut_image(u32 out[32]);
// That image's upload to `block` (buffer width `width`): its A+D set-up,
// the IMAGE tag and the 8 quadwords of colours.
constexpr u32 FONT_CLUT_UPLOAD_QWC = 14;
void font_clut_upload(u128 out[FONT_CLUT_UPLOAD_QWC], u32 block, u32 width);

// Small kana of second byte 0xA1-0xF6: low 6 bits the cell, bit 6 the
// voiced mark follows, bit 7 the semi-voiced one.
constexpr u32 FONT_SMALL_KANA = 86;
extern const u8 font_small_kana[FONT_SMALL_KANA];

inline u16 font_be16(const u8 *p) { return (u16)(p[0] << 8 | p[1]); }
inline u32 font_be24(const u8 *p) { return (u32)p[0] << 16 | (u32)p[1] << 8 | p[2]; }
inline u32 font_be32(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }
