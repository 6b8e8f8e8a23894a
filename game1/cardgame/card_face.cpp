/*
 * Draws the card faces as flat models and prints the card texts. The face routines take model and
 * texture addresses from a table that files() fills on first use and pass them one by one to
 * card_plate, which sets texture, place and light and then enters the model. A light stays in
 * force until another is given, so the order of the plates decides how one without its own light
 * looks. Texts are stepped through by unit_at, which keeps two-byte characters and control codes
 * whole, are put together in a CardLine and leave through card_print.
 */
#include "game1/cardgame/card_face.h"

#include <cstdio>
#include <cstring>

#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/font.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_DATA(10) ZglMatrix MiddleColor = card_light(0.6f, 0.6f, 0.6f);
PC_OVL_DATA(10) ZglMatrix CNColor = card_light(1.2f, 1.2f, 1.2f);
const f32 CardCondPos[4][3] = {
    {1.0554f, -0.1168f, 0.01f}, {1.2679f, -0.1571f, 0.01f}, {1.0554f, -0.3955f, 0.01f}, {1.268f, -0.4356f, 0.01f}};

namespace {

// The card graphics the faces draw, found once in the start-up's table.
struct Files {
  // Set before the lookups, so a file that was not found keeps address 0 and is not searched for
  // again until card_draw_hooks_for_tests clears this flag.
  bool found;
  ps2addr picture, plate, frame_battle, frame_event, frame_other, base, shadow, outline, line, back, back_texture;
  ps2addr digit0, btype[6], ftype[4], fany, atype[4], info0, info1, rarity[4], rare_texture, window, window_texture;
};

// An offset from the card's own matrix, applied by at(), so the parts follow the card wherever it
// is placed.
struct Place {
  f32 x, y, z;
};
constexpr Place PLATE_FULL = {-0.416f, 0.847f, 0.005f}, PLATE_SMALL = {-0.436f, 0.847f, 0.005f};
constexpr Place HP_AT[2] = {{1.2442f, 0.5994f, 0.01f}, {1.3422f, 0.5992f, 0.01f}};
constexpr Place ATK_AT[2] = {{1.2442f, 0.4406f, 0.01f}, {1.3422f, 0.4406f, 0.01f}};
constexpr Place COST_AT = {1.3422f, -0.644f, 0.01f};
constexpr Place TYPE_AT = {1.2788f, 0.8446f, 0.01f};
constexpr Place ATTACK_AT = {1.1657f, 0.2592f, 0.01f};
constexpr u16 WEAPON_TYPES_FROM = 32;  // type values above 31 show no HP

// Text panel.
constexpr s32 PANEL_X = 120, PANEL_Y = 288, TITLE_X = 24, TITLE_Y = 312, BODY_Y = 412, PANEL_WIDTH = 23;
// Font line width for one panel column: the panel's 23 columns give 23 x 21 = 483.
constexpr s32 LINE_UNIT = 21;
constexpr Place WINDOW_AT = {0.0f, -1.2f, 0.8f};
constexpr f32 WINDOW_SCALE[3] = {0.88f, 0.92f, 1.0f};

// Font sequences of the panel and the name list (the release's own bytes
// are its data; these set the same states through the font's codes).
struct Codes {
  const char *bytes;
  u32 len;
};
// The length comes from sizeof and not strlen because a sequence may hold zero bytes as arguments:
// LIST_FOOTER ends in one and still counts three bytes.
#define CODE(s) {s, sizeof s - 1}
constexpr Codes PANEL_OPEN = CODE("\x0B\x0D\x01");
constexpr Codes PANEL_CLOSE = CODE("\x0B");
constexpr Codes LIST_HEADER = CODE("\x19\x03\x0D\x01");
constexpr Codes LIST_ROW = CODE("\x0B\x0D\x01");
constexpr Codes LIST_SELECTED = CODE("\x0C\x80\x80\x80");
constexpr Codes LIST_PREFIX = CODE("\x19\x03");
constexpr Codes LIST_COUNT = CODE("\x0C\x40\x40\x40");
constexpr Codes LIST_FOOTER = CODE("\x0B\x19\x00");
#undef CODE
constexpr s32 LIST_ROW_STEP = 25;

struct FaceState {
  Files files;
  ZglMatrix light;  // the light in force, for the recorder
  const CardDrawHooks *hooks;
  // One mark for each id below CARD_IDS and a last one shared by all ids from there up, so the
  // missing picture is logged once per mark and not on every frame.
  u8 told[CARD_IDS + 1];
};
FaceState s;

const Files &files() {
  Files &f = s.files;
  if (f.found) return f;
  f.found = true;
  f.picture = card_file("cardgrap.lex");
  f.plate = card_file("name.lex");
  f.frame_battle = card_file("NewCard_B.lex");
  f.frame_event = card_file("NewCard_E.lex");
  f.frame_other = card_file("NewCard_S.lex");
  f.base = card_file("NewCardBase.bin");
  f.shadow = card_file("card_kage.lex");
  f.outline = card_file("line1.lex");
  f.line = card_file("line.ztx");
  f.back = card_file("deckmake\\zg_ura_up.lex");
  f.back_texture = card_file("deckmake\\zg_ura_up.ztx");
  f.digit0 = card_file("o0.lex");
  char name[32];
  // The comma expression formats the name first and then passes the buffer. Using one buffer again
  // is fine because card_file only compares the name during the call.
  for (s32 i = 0; i < 6; ++i) f.btype[i] = card_file((snprintf(name, sizeof name, "Btype_%d.lex", i + 1), name));
  for (s32 i = 0; i < 4; ++i) f.ftype[i] = card_file((snprintf(name, sizeof name, "Ftype_%d.lex", i + 1), name));
  f.fany = card_file("Ftype_Any1.lex");
  for (s32 i = 0; i < 4; ++i) f.atype[i] = card_file((snprintf(name, sizeof name, "Atype_%d.lex", i + 1), name));
  f.info0 = card_file("CardInfo0.bin");
  f.info1 = card_file("CardInfo1.bin");
  // The order must match the indices in rarity_mark: r is 0, u is 1, p is 2 and c, its default, is
  // 3.
  const char letters[4] = {'r', 'u', 'p', 'c'};
  for (s32 i = 0; i < 4; ++i) f.rarity[i] = card_file((snprintf(name, sizeof name, "card_m_%c.lex", letters[i]), name));
  f.rare_texture = card_file("card_Rare.ztx");
  f.window = card_file("title\\window1.lex");
  f.window_texture = card_file("title\\window.bin");
  return f;
}

ZglMatrix at(const ZglMatrix &m, const Place &p) { return card_at(m, p.x, p.y, p.z); }

// Pictures lie back to back at a fixed size, so the address is plain arithmetic with no check.
// Callers must have turned away negative ids and ids of CARD_PICTURES or more.
ps2addr picture_of(s32 card) { return CARD_GRAPHICS_ADDR + (u32)card * CARD_PICTURE_BYTES; }

ps2addr frame_of(const CardRecord &c) {
  const Files &f = files();
  return c.kind == CARD_KIND_BATTLE ? f.frame_battle : c.kind == CARD_KIND_EVENT ? f.frame_event : f.frame_other;
}

// Marks are bit values and not indices, and 8 comes before 4 in the icon order: mark 8 takes
// Ftype_3 and mark 4 takes Ftype_4. An unlisted mark gives 0, which the caller takes as an empty
// place.
ps2addr need_icon(u8 mark) {
  switch (mark) {
    case 1: return files().ftype[0];
    case 2: return files().ftype[1];
    case 8: return files().ftype[2];
    case 4: return files().ftype[3];
    case 31: return files().fany;
    default: return 0;
  }
}

ps2addr rarity_mark(u8 rarity) {
  switch (rarity) {
    case 'R': return files().rarity[0];
    case 'U': return files().rarity[1];
    case 'P': return files().rarity[2];
    default: return files().rarity[3];
  }
}

void two_digits(const ZglMatrix &m, u32 value, const Place (&places)[2], const ZglMatrix *light) {
  card_two_digits((s32)value, at(m, places[0]), at(m, places[1]), light);
}

// The record of a card the full faces draw: ids with a picture only; one
// without says so once.
const CardRecord *face_record(s32 card) {
  if (card >= CARD_PICTURES) {
    u8 &told = s.told[card < CARD_IDS ? card : CARD_IDS];
    if (!told) {
      told = 1;
      pc_log("cardgame: card %d has no picture: its face is not drawn", card);
    }
    return nullptr;
  }
  return card_record(&proc_0, card);
}

// The parts every full face shows, each lit as `lit` chooses (null: the
// light in force). The highlighted card shows its numbers whatever its
// kind.
void numbers_and_icons(const ZglMatrix &m, const CardRecord &c, bool every_kind, const ZglMatrix *(*lit)(s32 bit)) {
  const Files &f = files();
  const bool battle = c.kind == CARD_KIND_BATTLE;
  if (battle || every_kind) {
    // A type word of 16 still shows HP; 32 and 64 leave it out, while the attack value below is
    // drawn for them too.
    if (card_type_word(&c) < WEAPON_TYPES_FROM) two_digits(m, c.hp, HP_AT, lit(CARD_LIT_HP));
    two_digits(m, c.atk, ATK_AT, lit(CARD_LIT_ATK));
  }
  // There is one plate for the cost, so only its last digit is drawn.
  card_plate(card_digit(c.cost % 10), f.info0, at(m, COST_AT), lit(CARD_LIT_COST));
  if (battle || every_kind) card_plate(card_type_icon(card_type_word(&c)), f.info0, at(m, TYPE_AT), lit(CARD_LIT_TYPE));
  for (s32 i = 0; i < 4; ++i)
    if (ps2addr icon = need_icon(c.need[i]))
      card_plate(icon, f.info0, card_at(m, CardCondPos[i][0], CardCondPos[i][1], CardCondPos[i][2]),
                 lit(CARD_LIT_NEED));
  // Attack types count from 1 and the model array from 0; a value outside 1 to 4 draws no icon.
  if (c.attackType >= 1 && c.attackType <= 4)
    card_plate(f.atype[c.attackType - 1], f.info1, at(m, ATTACK_AT), lit(CARD_LIT_ATTACK));
  card_plate(rarity_mark(c.rarity), f.rare_texture, m, lit(CARD_LIT_RARITY));
}

const ZglMatrix *no_light(s32) { return nullptr; }

// The `lit` callback is a plain function pointer and cannot carry data, so the chosen bits wait
// here. CardDispLight must set them before its first call of highlighted.
s32 highlight_bits;
// Chosen parts take CCColor, which pulse_cursor_lights changes on each frame, and the others take
// the dimmer MiddleColor. Bits 0x06, for example, make HP and attack pulse and dim the rest.
const ZglMatrix *highlighted(s32 bit) { return highlight_bits & bit ? &CCColor : &MiddleColor; }

// One character or control code of a text: its bytes, 0 at the end or at
// a code of negative size. In a card text a zero byte among a code's
// arguments is the text's end, so the code is cut short and ends it too;
// the lines put together here carry zero arguments on purpose.
u32 unit_at(const u8 *p, bool card_text = true) {
  if (!*p) return 0;
  // Both bytes must be 0xA1 or more to count as one two-byte character; otherwise the first stands
  // alone. Reading p[1] stays in the text, since *p is not the terminator.
  if (*p >= 0x20) return *p >= 0xA1 && p[1] >= 0xA1 ? 2 : 1;
  const int size = zglFontGetSPcodeSize(*p, p);
  if (size < 0) return 0;
  if (card_text)
    for (int k = 1; k <= size; ++k)
      if (!p[k]) return 0;
  // The font's size counts the arguments only, so the code byte itself is added.
  return 1 + (u32)size;
}

void convert_in_place(char *text) { CardNameConvert(text); }

// The panel's title and the deck list print converted copies, so a text
// looks the same at every display and card.dat is never written.
void print_text(s32 x, s32 y, const char *text, s32 line_width) {
  CardLine line;
  // The line width goes in as high byte, then low byte: 483 is 0x01E3 and gives 0x01, 0xE3. A
  // width of 0 puts two zero bytes in the sequence, so its length is passed explicitly.
  const char code[] = {0x15, 0x03, 0x03, (char)(line_width >> 8 & 0xFF), (char)(line_width & 0xFF)};
  line.code(code, sizeof code);
  // Conversion starts after the control sequence. Its zero arguments would count as the end of the
  // text, and its bytes must not be taken for escapes.
  const u32 from = line.n;
  line.text(text);
  convert_in_place(line.b + from);
  card_print(x, y, CARD_FONT_DEPTH, line.b);
}

void print_code(s32 x, s32 y, const Codes &c) { card_print_code(x, y, c.bytes, c.len); }

}  // namespace

// ---- Drawing and printing ----

void card_plate(ps2addr model, ps2addr texture, const ZglMatrix &place, const ZglMatrix *light) {
  // Address 0 stands for a file that was not found or a place without an icon, so callers may pass
  // a lookup's result unchecked.
  if (!model) return;
  // With texture 0 the one set last stays in use.
  if (texture) nmlModelSetTexture((const ZtxTexture *)(uintptr_t)texture);
  nmlModelSetPlace(&place);
  if (light) {
    nmlModelSetLight(light, &asDir);
    s.light = *light;
  }
  // The hook runs before the model is entered and gets the light in force, which may have been set
  // by an earlier plate.
  if (s.hooks && s.hooks->entry) s.hooks->entry({model, texture, place, s.light});
  nmlModelEntryCard((LexModel *)(uintptr_t)model);
}

void card_print(s32 x, s32 y, u32 depth, const char *text) {
  if (s.hooks && s.hooks->print) s.hooks->print({x, y, depth, text});
  zglFontPrint(x, y, depth, text);
}

void card_print_code(s32 x, s32 y, const char *codes, u32 len) {
  CardLine line;
  line.code(codes, len);
  card_print(x, y, CARD_FONT_DEPTH, line.b);
}

void card_list_row(s32 x, s32 y, s32 width, const CardListRow &row) {
  CardLine name;
  name.code(row.style, (u32)strlen(row.style)).code(LIST_PREFIX.bytes, LIST_PREFIX.len);
  // Only the name is converted; style and prefix lie before this point and stay as they are. The
  // name is cut before conversion, at twice the width in bytes with control codes counted: 20
  // columns allow 40 bytes.
  const u32 from = name.n;
  if (row.whole)
    name.text(row.name);
  else
    name.text(row.name, 2 * (u32)width);
  convert_in_place(name.b + from);
  card_print(x, y, CARD_FONT_DEPTH, name.b);
  if (!row.counted) return;
  CardLine count;
  const Codes &code = row.selected ? LIST_SELECTED : LIST_COUNT;
  char digits[12];
  snprintf(digits, sizeof digits, "%d", row.count);
  count.code(code.bytes, code.len).text(digits);
  // The count starts ten units a column past x, plus 6: a list 20 columns wide puts it at x + 206.
  card_print(x + 10 * width + 6, y, CARD_FONT_DEPTH, count.b);
}

// Uses unit_at's loose form, in which a zero byte among a code's arguments belongs to the code.
// CDTSGetStrLen uses the strict one and would stop there.
u32 card_text_bytes(const char *text) {
  const u8 *p = (const u8 *)text;
  u32 n = 0;
  while (u32 u = unit_at(p + n, false)) n += u;
  return n;
}

CardLine &CardLine::code(const char *bytes, u32 len) {
  // The comparison is strict to keep a byte for the terminator. With 318 bytes used, one more fits
  // and two do not; the sequence is then dropped whole and the line stays as it was.
  if (n + len < ROOM) {
    memcpy(b + n, bytes, len);
    n += len;
    b[n] = 0;
  }
  return *this;
}

CardLine &CardLine::text(const char *t, u32 max) {
  const u8 *p = (const u8 *)t;
  u32 used = 0;
  while (u32 u = unit_at(p + used)) {
    // `max` limits the bytes taken by this call, ROOM the whole line. Stopping before the unit
    // keeps a two-byte character or a code with its arguments from being split.
    if (used + u > max || n + u >= ROOM) break;
    memcpy(b + n, p + used, u);
    n += u;
    used += u;
  }
  b[n] = 0;
  return *this;
}

ZglMatrix card_at(const ZglMatrix &in, f32 x, f32 y, f32 z, f32 sc) {
  ZglMatrix m;
  const ZglVector v = {x, y, z, 1.0f};
  zglMatrixTrans(&m, &in, &v);
  if (sc != 1.0f) {
    const ZglVector k = {sc, sc, sc, 1.0f};
    zglMatrixScale(&m, &m, &k);
  }
  return m;
}

ZglMatrix card_screen_at(f32 x, f32 y, f32 z, f32 sc) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  return card_at(m, x, y, z, sc);
}

// Only o0.lex is looked up; the other digits follow it 1024 bytes apart, as their row in the load
// table places them. Digit 7 is at o0 + 0x1C00. Values outside 0 to 9 are clamped, so a negative
// remainder draws a 0.
ps2addr card_digit(s32 d) {
  const ps2addr zero = files().digit0;
  return zero ? zero + (u32)(d < 0 ? 0 : d > 9 ? 9 : d) * 1024 : 0;
}

// Type words are bit values in another order than the icons: 8 takes Btype_3 and 4 takes Btype_4,
// while 32 and 64 share Btype_6.
ps2addr card_type_icon(u16 type) {
  switch (type) {
    case 2: return files().btype[1];
    case 8: return files().btype[2];
    case 4: return files().btype[3];
    case 16: return files().btype[4];
    case 32:
    case 64: return files().btype[5];
    default: return files().btype[0];
  }
}

void card_two_digits(s32 value, const ZglMatrix &tens, const ZglMatrix &ones, const ZglMatrix *light) {
  if (value >= 10) card_plate(card_digit(value / 10 % 10), files().info0, tens, light);
  card_plate(card_digit(value % 10), files().info0, ones, light);
}

void card_screen_number(s32 value, const f32 x[3]) {
  const ps2addr texture = card_file("CardInfo2.bin");
  auto digit = [&](s32 d, f32 at) { card_plate(card_digit(d), texture, card_screen_at(at, 1.764f, 0.0f), nullptr); };
  if (value / 100) digit(value / 100 % 10, x[0]);
  // Tested against the whole value, so an inner zero is drawn: 205 gives 2, 0 and 5, while 7 gives
  // the last plate alone.
  if (value >= 10) digit(value / 10 % 10, x[1]);
  digit(value % 10, x[2]);
}

// The pointer is kept, not the struct, so the hooks must live as long as they are set; null
// removes them. The file table is looked up anew on the next use.
void card_draw_hooks_for_tests(const CardDrawHooks *hooks) {
  s.hooks = hooks;
  s.files.found = false;
}

// ---- Texts ----

extern "C" s32 CDTSGetStrLen(const char *text) {
  const u8 *p = (const u8 *)text;
  s32 n = 0;
  while (u32 u = unit_at(p)) {
    if (*p >= 0x20)
      n += (s32)u;  // a two-byte character counts its bytes, as every byte of 0x20 up does
    p += u;
  }
  return n;
}

// Each replacement is as long as what it replaces, so the text never grows. Convert a copy only
// once: a second pass would turn the # of an inserted #73 or #23 into an apostrophe.
extern "C" void CardNameConvert(char *text) {
  const s32 n = CDTSGetStrLen(text);
  for (s32 i = 0; i < n && text[i]; ++i) {
    switch (text[i]) {
      case '#': text[i] = '\''; break;
      case '$': text[i] = '\n'; break;
      case '@': text[i] = ','; break;
      // Three backslashes become #73, and two with a percent sign become #23. The loop then goes
      // on behind the new #, so that one is not converted. The third byte is read only when the
      // second was a backslash, which keeps the reads inside the text.
      case '\\':
        if (text[i + 1] == '\\' && text[i + 2] == '\\')
          memcpy(text + i, "#73", 3);
        else if (text[i + 1] == '\\' && text[i + 2] == '%')
          memcpy(text + i, "#23", 3);
        break;
      default: break;
    }
  }
}

extern "C" void CardDispTxtSub(s32 x, s32 y, const char *text, s32 width) { print_text(x, y, text, width * LINE_UNIT); }

extern "C" void CardDispTxtSub2(s32 x, s32 y, const char *text) { print_text(x, y, text, 0); }

// ---- Faces ----

extern "C" void CardDispCard(const ZglMatrix *matrix, s32 card, s32 flags) {
  if (card < 0) return;
  if (card >= CARD_PICTURES) {
    printf("CardDispCallError No[%d]\n", card);
    fflush(stdout);
    return;
  }
  // At least one flag is needed to draw anything; a positive value with none of the known bits
  // draws the plain card in the light in force.
  if (flags <= 0) return;
  const CardRecord *c = card_record(&proc_0, card);
  if (!c) return;
  const Files &f = files();
  // Dim wins when both flags are set.
  const ZglMatrix *light = flags & CARD_SMALL_DIM ? &MiddleColor : flags & CARD_SMALL_MARK ? &CNColor : nullptr;
  const ps2addr picture = picture_of(card);
  card_plate(f.picture, picture, *matrix, light);
  card_plate(f.plate, picture, at(*matrix, PLATE_SMALL), light);
  card_plate(frame_of(*c), f.base, *matrix, light);
  if (flags & CARD_SMALL_SHADOW) card_plate(f.shadow, f.base, *matrix, light);
}

extern "C" void CardDisp(const ZglMatrix *matrix, s32 card, s32 flags, s32 text) {
  if (card < 0) return;
  const CardRecord *c = face_record(card);
  if (!c) return;
  const Files &f = files();
  const bool up = flags & CARD_FACE_UP;
  if (up) {
    const ps2addr picture = picture_of(card);
    card_plate(f.picture, picture, *matrix, nullptr);
    card_plate(f.plate, picture, at(*matrix, PLATE_FULL), nullptr);
    numbers_and_icons(*matrix, *c, false, no_light);
    card_plate(frame_of(*c), f.base, *matrix, nullptr);
    if (flags & CARD_FACE_SHADOW) card_plate(f.shadow, f.base, *matrix, nullptr);
  } else {
    card_plate(f.back, f.back_texture, *matrix, nullptr);
  }
  card_plate(f.outline, f.line, *matrix, nullptr);
  // Any nonzero value prints the texts, and bit 0x04 adds the window model: 1 prints only, 4 does
  // both.
  if (text) {
    if (c->titleText) {
      print_code(PANEL_X, PANEL_Y, PANEL_OPEN);
      // A card lying face down prints an empty title and body, so the panel does not give away
      // which card it is.
      CardDispTxtSub(TITLE_X, TITLE_Y, up ? card_text(c->titleText) : "", PANEL_WIDTH);
    }
    if (!up) {
      print_text(TITLE_X, BODY_Y, "", PANEL_WIDTH * LINE_UNIT);
    } else if (c->bodyText) {
      CardLine line;
      const s32 w = PANEL_WIDTH * LINE_UNIT;
      const char code[] = {0x15, 0x03, 0x03, (char)(w >> 8), (char)(w & 0xFF)};
      // The body goes in as it is stored; unlike the title it does not pass through
      // CardNameConvert.
      line.code(code, sizeof code).text(card_text(c->bodyText));
      card_print(TITLE_X, BODY_Y, CARD_FONT_DEPTH, line.b);
    }
    print_code(PANEL_X, PANEL_Y, PANEL_CLOSE);
  }
  if (text & CARD_TEXT_WINDOW) {
    ZglMatrix m = card_screen_at(WINDOW_AT.x, WINDOW_AT.y, WINDOW_AT.z);
    const ZglVector k = {WINDOW_SCALE[0], WINDOW_SCALE[1], WINDOW_SCALE[2], 1.0f};
    zglMatrixScale(&m, &m, &k);
    card_plate(f.window, f.window_texture, m, nullptr);
  }
}

// With `frame` at 0 or below, picture, name plate and frame are left out and only the numbers,
// icons and outline are drawn. Ids with bit 0x8000 set draw nothing.
extern "C" void CardDispLight(const ZglMatrix *matrix, s32 card, s32 frame, s32 highlight) {
  if (card & 0x8000 || card < 0) return;
  const CardRecord *c = face_record(card);
  if (!c) return;
  const Files &f = files();
  highlight_bits = highlight;
  const ZglMatrix *card_light = highlighted(CARD_LIT_PICTURE);
  const ps2addr picture = picture_of(card);
  if (frame > 0) {
    card_plate(f.picture, picture, *matrix, card_light);
    card_plate(f.plate, picture, at(*matrix, PLATE_SMALL), card_light);
  }
  numbers_and_icons(*matrix, *c, true, highlighted);
  if (frame > 0) {
    card_plate(frame_of(*c), f.base, *matrix, card_light);
    if (frame & CARD_FACE_SHADOW) card_plate(f.shadow, f.base, *matrix, card_light);
  }
  card_plate(f.outline, f.line, *matrix, card_light);
}

// ---- The name list ----

extern "C" void CardDeckDisp(CardList *list, const CardRecord *cards) {
  const s32 x = list->x, y = list->y, w = list->width;
  print_code(x, y, LIST_HEADER);
  for (s32 r = 0; r < list->rows; ++r) {
    // Rows past the end of the list are not drawn, whatever they hold.
    const s32 e = list->top + r;
    if (e < 0 || e >= list->length || e >= CARD_LIST_ENTRIES) break;
    // An entry with a negative card leaves its row blank, and the rows after it keep their places.
    const CardRecord *c = list->entries[e].card >= 0 ? card_in(cards, list->entries[e].card) : nullptr;
    if (!c) continue;
    // The cursor counts visible rows, not entries: with top 5 and cursor 2 the lit entry is number
    // 7.
    const bool selected = list->cursor == r;
    print_code(x, y, selected ? LIST_SELECTED : LIST_ROW);
    card_list_row(x, y + LIST_ROW_STEP * r, w,
                  {"", card_text(c->listName), false, true, selected, list->entries[e].copies});
  }
  print_code(x, y, LIST_FOOTER);
  list->limit = list->length;
}
