// Card faces and card texts: the small card, the full card with its numbers
// and icons, the card with chosen parts highlighted, the text panel, the
// card-name list of the deck builder, and the escapes of card.dat's texts.
// Every flat model the card game enters and every text it prints on the
// board goes through card_plate and card_print.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

struct CardList;

constexpr u32 CARD_FONT_DEPTH = 0xFFF0;
// Cards 0-147 have a picture in CARDGRAP.BIN.
constexpr s32 CARD_PICTURES = 148;

// CardDispCard flags.
enum : s32 {
  CARD_SMALL_SHADOW = 0x02,
  CARD_SMALL_DIM = 0x40,
  CARD_SMALL_MARK = 0x80,
};
// CardDisp flags and text bits.
enum : s32 {
  CARD_FACE_UP = 0x01,
  CARD_FACE_SHADOW = 0x02,
  CARD_TEXT_WINDOW = 0x04,
};
// CardDispLight highlight bits.
enum : s32 {
  CARD_LIT_PICTURE = 0x01,
  CARD_LIT_HP = 0x02,
  CARD_LIT_ATK = 0x04,
  CARD_LIT_COST = 0x08,
  CARD_LIT_TYPE = 0x10,
  CARD_LIT_NEED = 0x20,
  CARD_LIT_ATTACK = 0x40,
  CARD_LIT_RARITY = 0x80,
};

extern "C" {
// Light sets of the card faces (three black parallel rows, then the
// ambient colour multiplier).
extern ZglMatrix MiddleColor;
extern ZglMatrix CNColor;
extern const f32 CardCondPos[4][3];

void CardDispCard(const ZglMatrix *matrix, s32 card, s32 flags);
void CardDisp(const ZglMatrix *matrix, s32 card, s32 flags, s32 text);
void CardDispLight(const ZglMatrix *matrix, s32 card, s32 frame, s32 highlight);
// A card text at (x, y), its escapes converted in a copy; the first with
// the font's line width `width` x 21, the second with none.
void CardDispTxtSub(s32 x, s32 y, const char *text, s32 width);
void CardDispTxtSub2(s32 x, s32 y, const char *text);
void CardDeckDisp(CardList *list, const CardRecord *cards);
// The escapes of `text` converted in place.
void CardNameConvert(char *text);
// Printable characters of `text`: control codes and their arguments are
// skipped; a code whose arguments are cut short, or of negative size, ends
// the text.
s32 CDTSGetStrLen(const char *text);
}

// A loaded model (console address) entered as a flat plate with the texture
// and placement; `light` null keeps the light in force.
void card_plate(ps2addr model, ps2addr texture, const ZglMatrix &place, const ZglMatrix *light);
// A text of the engine font (control codes may carry zero bytes).
void card_print(s32 x, s32 y, u32 depth, const char *text);
// `len` bytes of font codes at (x, y) (they may carry zero bytes).
void card_print_code(s32 x, s32 y, const char *codes, u32 len);
// Bytes of a font text up to its terminator, control codes and their
// arguments whole; a code cut short ends it before the code.
u32 card_text_bytes(const char *text);

// A font line put together from control sequences and texts; it is
// always terminated, and what does not fit is left off whole.
struct CardLine {
  static constexpr u32 ROOM = 320;
  char b[ROOM] = {};
  u32 n = 0;
  // `len` bytes as they are (a control sequence).
  CardLine &code(const char *bytes, u32 len);
  template <u32 N>
  CardLine &code(const char (&bytes)[N]) {
    return code(bytes, N - 1);
  }
  // At most `max` bytes of a text, whole characters and codes only.
  CardLine &text(const char *t, u32 max = ROOM);
};
// A row of a card-name list: `style` (font codes, "" none) and the list's
// prefix, then `name` with its escapes converted in the copy, cut at two
// bytes a column unless `whole`; then, when `counted`, `count` past the
// name, lit as the cursor's row when `selected`.
struct CardListRow {
  const char *style;
  const char *name;
  bool whole;
  bool counted, selected;
  s32 count;
};
// The row at (x, y) of a list `width` columns wide.
void card_list_row(s32 x, s32 y, s32 width, const CardListRow &row);
// `in` moved by (x, y, z) in its own frame and scaled by s (sz on z).
ZglMatrix card_at(const ZglMatrix &in, f32 x, f32 y, f32 z, f32 s = 1.0f);
// The screen's own frame (the identity) moved by (x, y, z) and scaled by s.
ZglMatrix card_screen_at(f32 x, f32 y, f32 z, f32 s = 1.0f);
// The digit plate d (0-9).
ps2addr card_digit(s32 d);
// The attribute icon of a card's type word (Btype_1 for any other value).
ps2addr card_type_icon(u16 type);
// A value of up to two digits, each digit plate at its place: the tens
// only from 10 on.
void card_two_digits(s32 value, const ZglMatrix &tens, const ZglMatrix &ones, const ZglMatrix *light);
// A screen counter of up to three digits at height 1.764, the plates at
// x[0] (hundreds, only when not 0), x[1] (tens, from 10 on) and x[2].
void card_screen_number(s32 value, const f32 x[3]);

// What the card code asked of the renderer and the font, for tests.
struct CardDrawn {
  u32 model, texture;
  ZglMatrix place, light;  // the light in force
};
struct CardPrinted {
  s32 x, y;
  u32 depth;
  const char *text;
};
struct CardDrawHooks {
  void (*entry)(const CardDrawn &);
  void (*print)(const CardPrinted &);
};
void card_draw_hooks_for_tests(const CardDrawHooks *hooks);
