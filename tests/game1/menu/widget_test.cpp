/*
 * Checks the menu widgets (numbers, sprites, ribbons, lines and tag labels) by the print entries
 * they queue and the points they work out, without drawing a picture. A test calls the widget's
 * Set function first, then fills in place and colour, since Set puts these back to defaults, and
 * then calls Main, which queues the entries. queued() turns the entries between PrintFunc and
 * pPrintFuncTop into Drawn values that can be compared with an expected list; endPrintInit empties
 * that queue between cases. Ribbons and lines keep their progress in `mode`, so their tests call
 * Main once for each frame and follow the points from call to call.
 */
#include "game1/menu/widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "platform/console/buttons.h"
#include "platform/io/controller_layout_internal.h"
#include "game1/menu/print_fixture.h"
#include "support/console_memory.h"

namespace {

// One queued entry as the tests compare it: what it draws, where, and in what colour.
struct Drawn {
  char kind;  // 'n' number, 's' sprite, 't' tag label
  s32 x, y;
  s32 value;   // numbers: the value; sprites: the UV index
  u32 extra;   // numbers: count | style << 16
  u32 colour;  // r | g << 8 | b << 16 | a << 24
  bool operator==(const Drawn &o) const {
    return kind == o.kind && x == o.x && y == o.y && value == o.value && extra == o.extra && colour == o.colour;
  }
};
// GoogleTest prints the values of a failed comparison through this operator, which it finds
// because it stands in the namespace of Drawn. The final std::dec puts the stream back to decimal
// for the next value.
std::ostream &operator<<(std::ostream &os, const Drawn &d) {
  return os << d.kind << "(" << d.x << "," << d.y << " value " << d.value << " extra " << std::hex << d.extra
            << " colour " << d.colour << std::dec << ")";
}

// Packs a colour with red in the lowest byte, the order Drawn::colour uses. WHITE, with 128 in all
// four channels, is 0x80808080.
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a = 128) { return r | g << 8 | b << 16 | a << 24; }
constexpr u32 WHITE = rgba(128, 128, 128);
// The count goes in the low 16 bits of `extra` and the style above it, so a difference in either
// one fails the comparison.
Drawn number(s32 x, s32 y, s32 value, u32 count, u32 style, u32 colour = WHITE) {
  return {'n', x, y, value, count | style << 16, colour};
}
Drawn sprite(s32 x, s32 y, u16 uv, u32 colour = WHITE) { return {'s', x, y, uv, 0, colour}; }

// Keeps the order of the queue, so expected lists must name the parts in the order they are
// queued. An entry with an unknown function becomes '?' instead of being skipped, which makes the
// comparison fail. A tag label is recorded by the low 32 bits of its text pointer, so labels
// compare by address and not by wording.
std::vector<Drawn> queued() {
  std::vector<Drawn> out;
  for (const sPrintEntry *e = PrintFunc; e < pPrintFuncTop; ++e) {
    if (e->func == PrintNumber) {
      const sPrintNumber &n = *(const sPrintNumber *)e->record;
      out.push_back(number(n.x, n.y, n.value, n.count, n.style, rgba(n.r, n.g, n.b, n.a)));
    } else if (e->func == PrintSprite00) {
      const sPrintSprite &s = *(const sPrintSprite *)e->record;
      out.push_back(sprite(s.x, s.y, s.uv, rgba(s.r, s.g, s.b, s.a)));
    } else if (e->func == PrintTagFont) {
      const sPrintTag &t = *(const sPrintTag *)e->record;
      out.push_back({'t', t.x, t.y, (s32)(uintptr_t)t.text, 0, rgba(t.r, t.g, t.b, t.a)});
    } else {
      out.push_back({'?', 0, 0, 0, 0, 0});
    }
  }
  return out;
}

// Gives the cells used here fixed sizes; the last two numbers of a cell are its width and height.
// The two slashes, the colon and the two signs all differ in width, so a widget that picks the
// wrong one also shifts the number behind it.
class Widget : public zt_menu::PrintListTest {
 protected:
  void SetUp() override {
    PrintListTest::SetUp();
    // Cells of known widths.
    num_uv[2] = {0, 0, 14, 20};
    num_uv[3] = {0, 0, 9, 14};
    num_uv[4] = {0, 0, 6, 16};
    num_uv[5] = {0, 0, 12, 12};
    num_uv[6] = {0, 0, 11, 12};
    others_uv[24] = {0, 0, 16, 14};
    tag_uv[6] = {0, 0, 10, 10};
  }
};

constexpr u32 BIG = 0, SMALL = 1, RIGHT = PRINT_NUMBER_RIGHT;
constexpr u16 SLASH = uv_index(UV_NUM, 2), SLASH_SMALL = uv_index(UV_NUM, 3), COLON = uv_index(UV_NUM, 4);
constexpr u16 PLUS = uv_index(UV_NUM, 5), MINUS = uv_index(UV_NUM, 6);

TEST_F(Widget, NumbersOfEveryType) {
  // RED marks a low current value, PINK and BLUE are the colour modes 1 and 2. For type 12, 39 of
  // 200 is red and 40 of 200 is not, so the limit lies at a fifth of the maximum.
  static const u32 RED = rgba(144, 64, 64), PINK = rgba(144, 80, 80), BLUE = rgba(80, 80, 144);
  // Four different channels, so that two swapped ones would show.
  static const u32 OWN = rgba(100, 110, 120, 90);
  struct Case {
    const char *what;
    u8 type;
    // The packing depends on the type. A clock has hours, minutes and seconds from the top byte
    // down; a pair has the maximum in the high half and the current value in the low half, which
    // is signed for type 4: 0xFFFD there is -3.
    s32 value;
    // `align` has two uses: for a plain number 1 puts the right edge at x, for a pair it is the
    // colour mode of the current value. `mode2` is the colour mode of the maximum, `strip` makes
    // both numbers small, and `single` leaves out the slash and the maximum.
    u8 digits, align, mode2, strip, single;
    std::vector<Drawn> want;
  };
  // Each part starts where the one before it ends. In "18 of 200" the current value ends at x 200,
  // the slash of width 14 starts there, and the maximum follows at 214; the small slash of width 9
  // gives 209. The lowest s32 has no positive counterpart, so behind its minus sign INT32_MAX is
  // drawn.
  const std::vector<Case> cases = {
      {"plain", 0, 1234, 5, 0, 0, 0, 0, {number(200, 100, 1234, 5, BIG, OWN)}},
      {"plain, right edge at x", 0, 7, 3, 1, 0, 0, 0, {number(200, 100, 7, 3, BIG | RIGHT, OWN)}},
      {"small", 1, 42, 2, 0, 0, 0, 0, {number(200, 100, 42, 2, SMALL, OWN)}},
      {"money", 14, 500, 4, 0, 0, 0, 0,
       {number(200, 100, 500, 4, BIG, OWN), sprite(244, 100, uv_index(UV_TAG, 6), WHITE)}},
      {"money below zero has no mark", 14, -5, 4, 0, 0, 0, 0, {number(200, 100, -5, 4, BIG, OWN)}},
      {"clock 12:30:45", 2, 12 << 24 | 30 << 16 | 45 << 8, 0, 0, 0, 0, 0,
       {number(200, 100, 12, 2, BIG, OWN), number(232, 100, 30, 2, BIG, OWN), number(264, 100, 45, 2, BIG, OWN),
        sprite(222, 102, COLON, OWN), sprite(254, 102, COLON, OWN)}},
      {"clock without a time", 11, 12 << 24, 0, 0, 0, 0, 0,
       {number(200, 100, -1, 2, BIG, OWN), number(232, 100, -1, 2, BIG, OWN), number(264, 100, -1, 2, BIG, OWN),
        sprite(222, 102, COLON, OWN), sprite(254, 102, COLON, OWN)}},
      {"signed", 7, 35, 2, 0, 0, 0, 0, {sprite(200, 101, PLUS, OWN), number(212, 100, 35, 2, BIG, OWN)}},
      {"signed, below zero", 7, -35, 2, 0, 0, 0, 0, {sprite(200, 101, MINUS, OWN), number(211, 100, 35, 2, BIG, OWN)}},
      {"signed small", 8, 0, 1, 0, 0, 0, 0, {sprite(200, 99, PLUS, OWN), number(212, 100, 0, 1, SMALL, OWN)}},
      {"signed, the lowest value", 7, INT32_MIN, 3, 0, 0, 0, 0,
       {sprite(200, 101, MINUS, OWN), number(211, 100, INT32_MAX, 3, BIG, OWN)}},
      {"dashes", 9, 99, 4, 0, 0, 0, 0, {number(200, 98, -1, 4, BIG, OWN)}},
      {"18 of 200", 3, (200 << 16) + 18, 3, 0, 0, 0, 0,
       {number(200, 100, 18, 3, BIG | RIGHT, OWN), sprite(200, 100, SLASH, OWN), number(214, 100, 200, 3, BIG, OWN)}},
      {"18 of 200, colour modes 1 and 2, small strip", 3, (200 << 16) + 18, 3, 1, 2, 1, 0,
       {number(200, 100, 18, 3, SMALL | RIGHT, PINK), sprite(200, 100, SLASH, OWN),
        number(214, 100, 200, 3, SMALL, BLUE)}},
      {"18 of 200, the current value only", 3, (200 << 16) + 18, 3, 0, 0, 0, 1, {number(200, 100, 18, 3, BIG | RIGHT, OWN)}},
      {"-3 of 10", 4, (10 << 16) | 0xFFFD, 2, 0, 0, 0, 0,
       {number(200, 100, -3, 2, BIG | RIGHT, OWN), sprite(200, 100, SLASH_SMALL, OWN), number(209, 100, 10, 2, BIG, OWN)}},
      {"of, with the mark", 5, (9 << 16) + 1, 1, 0, 0, 0, 0,
       {number(200, 100, 1, 1, BIG | RIGHT, OWN), sprite(200, 103, uv_index(UV_OTHERS, 24), OWN),
        number(216, 100, 9, 1, BIG, OWN)}},
      {"of, with the mark (6)", 6, (9 << 16) + 1, 1, 0, 0, 0, 0,
       {number(200, 100, 1, 1, BIG | RIGHT, OWN), sprite(200, 103, uv_index(UV_OTHERS, 24), OWN),
        number(216, 100, 9, 1, BIG, OWN)}},
      {"39 of 200 is low: red", 12, (200 << 16) + 39, 3, 0, 0, 0, 0,
       {number(200, 100, 39, 3, BIG | RIGHT, RED), sprite(200, 100, SLASH, OWN), number(214, 100, 200, 3, BIG, OWN)}},
      {"40 of 200 is not", 12, (200 << 16) + 40, 3, 2, 0, 0, 0,
       {number(200, 100, 40, 3, BIG | RIGHT, BLUE), sprite(200, 100, SLASH, OWN), number(214, 100, 200, 3, BIG, OWN)}},
      {"39 of 200, small slash, low", 13, (200 << 16) + 39, 3, 0, 1, 0, 0,
       {number(200, 100, 39, 3, BIG | RIGHT, RED), sprite(200, 100, SLASH_SMALL, OWN),
        number(209, 100, 200, 3, BIG, PINK)}},
      {"type 3 is never red", 3, (200 << 16) + 1, 3, 0, 0, 0, 0,
       {number(200, 100, 1, 3, BIG | RIGHT, OWN), sprite(200, 100, SLASH, OWN), number(214, 100, 200, 3, BIG, OWN)}},
      {"type 15", 15, 5, 2, 0, 0, 0, 0, {}},
      {"type 255", 255, 5, 2, 0, 0, 0, 0, {}},
  };
  for (const Case &c : cases) {
    eNumber n;
    // Filling the struct with 0xCD first shows that eNumberSet writes the checked fields itself
    // and does not count on cleared memory.
    memset(&n, 0xCD, sizeof n);
    EXPECT_EQ(eNumberSet(&n, 77), &n);
    EXPECT_EQ(n.mode, 3);
    EXPECT_EQ(n.r + n.g + n.b + n.a, 4 * 128);
    EXPECT_EQ(n.align + n.mode2 + n.strip + n.single, 0);
    n.x = 200, n.y = 100, n.z = 0x345;
    n.r = 100, n.g = 110, n.b = 120, n.a = 90;
    n.type = c.type, n.value = c.value, n.digits = c.digits;
    n.align = c.align, n.mode2 = c.mode2, n.strip = c.strip, n.single = c.single;
    endPrintInit();
    eNumberMain(&n);
    EXPECT_EQ(queued(), c.want) << c.what;
    // The number and sprite records both have z at byte 4, so it can be read here without asking
    // which kind the entry is.
    for (const sPrintEntry *e = PrintFunc; e < pPrintFuncTop; ++e)
      EXPECT_EQ(*(const u32 *)((const u8 *)e->record + 4), 0x345u) << c.what << ": every part at the number's z";
  }
}

TEST_F(Widget, ANumberDrawsOnlyWhileItsModesLowBitsAre3) {
  // Only the low four bits decide: 0x13 and 0xF3 end in 3 and draw, 0x30 does not.
  for (u8 mode : {3, 0x13, 0xF3, 0, 2, 4, 0x30, 0x81}) {
    eNumber n;
    eNumberSet(&n, 0);
    n.mode = mode;
    // A clock queues five entries, three numbers and two colons, so a partly drawn number would be
    // noticed too.
    n.type = 2;
    endPrintInit();
    eNumberMain(&n);
    EXPECT_EQ(pPrintFuncTop - PrintFunc, (mode & 15) == 3 ? 5 : 0) << (int)mode;
  }
  eNumberNumberChange();
}

TEST_F(Widget, ALabelNumberShowsTheTextItsValueNames) {
  // The value has 32 bits, so it carries an address in console memory and not a host pointer;
  // words_at gives the host's view of that address.
  constexpr u32 AT = 0x00310000;
  // Four bytes, so that the terminating zero is copied as well.
  memcpy(zt::words_at(AT), "Lv3", 4);
  eNumber n;
  eNumberSet(&n, 0);
  n.x = 10, n.y = 20, n.z = 0x40;
  n.type = 10;
  n.value = (s32)AT;
  eNumberMain(&n);
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
  EXPECT_EQ(PrintFunc[0].func, PrintTagFont);
  const sPrintTag &t = *(const sPrintTag *)PrintFunc[0].record;
  EXPECT_STREQ((const char *)t.text, "Lv3");
  EXPECT_EQ(t.x, 10);
  EXPECT_EQ(t.y, 20);
  EXPECT_EQ(t.z, 0x40u);
  EXPECT_EQ(t.r + t.g + t.b + t.a, 4 * 128);
}

TEST_F(Widget, ASpriteTakesItsCellOrTheControllersGlyph) {
  pad_uv[1] = {32, 48, 24, 20};
  const u16 uv = uv_index(UV_PAD, 1);
  setenv("ZORV_PC_BUTTONS", "ps", 1);
  // The reset follows each change of the variable, so that the new choice of buttons takes effect.
  buttons_reset();
  eSprite s;
  memset(&s, 0xCD, sizeof s);
  eSpriteSet(&s, uv);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.x + s.y + s.z, 0);
  EXPECT_EQ(s.sprite.uv, uv);
  s.x = 50, s.y = 60, s.z = 0x77;
  s.r = 10, s.g = 20, s.b = 30, s.a = 40;
  // A stale frame value, which eSpriteMain must put back to 0 when it takes the size from the
  // cell.
  s.sprite.frame_x = 3;
  // The sprite path is taken only for a cell without a glyph code, so this has to hold for the
  // checks below to mean anything.
  ASSERT_EQ(pc_buttons_sprite_code(uv), 0);
  eSpriteMain(&s);
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
  EXPECT_EQ(PrintFunc[0].func, PrintSprite00);
  // The queue points at the sprite inside the widget, not at a copy, so the widget must live until
  // the queue has been drawn.
  EXPECT_EQ(PrintFunc[0].record, &s.sprite);
  EXPECT_EQ(s.sprite.w, 24);
  EXPECT_EQ(s.sprite.h, 20);
  EXPECT_EQ(s.sprite.frame_x, 0);
  EXPECT_EQ(queued()[0], sprite(50, 60, uv, rgba(10, 20, 30, 40)));
  EXPECT_EQ(s.sprite.z, 0x77u);

  // With another pad's buttons the glyph is printed in the font instead.
  setenv("ZORV_PC_BUTTONS", "xbox", 1);
  buttons_reset();
  u32 found = 0;
  u16 glyph_uv = 0;
  // Takes the first of eight pad cells that has a glyph code; 0 means the cell is drawn as a
  // sprite.
  for (u16 cell = 0; cell < 8 && !found; ++cell)
    if (const int g = pc_buttons_sprite_code(uv_index(UV_PAD, cell))) found = (u32)g, glyph_uv = uv_index(UV_PAD, cell);
  ASSERT_NE(found, 0u) << "some pad cell is a button";
  // The low byte of a UV index is the cell within its table.
  pad_uv[glyph_uv & 0xFF] = {0, 0, 30, 30};
  eSpriteSet(&s, glyph_uv);
  s.x = 50, s.y = 60, s.z = 0x77;
  endPrintInit();
  // The font queue is emptied as well, so the glyph's block is the first one in the buffer.
  zgl_font_reset_for_tests();
  eSpriteMain(&s);
  EXPECT_EQ(pPrintFuncTop, PrintFunc) << "no sprite";
  // The queued block: the position codes, then 11; 25 0; 13 0; the glyph.
  u16 first;
  // The block begins with a 16-bit length; the text starts behind that length and as many bytes
  // more.
  memcpy(&first, fontPrintQueueBuffer, 2);
  ASSERT_NE(first, 0);
  const u8 *t = fontPrintQueueBuffer + first + 2;
  // The text contains zero bytes, so both strings are built with an explicit length. The glyph
  // code comes high byte first: 0x1234 would be 0x12, then 0x34.
  const std::string block((const char *)t, 40);
  const std::string tail = std::string("\x0B\x19\x00\x0D\x00", 5) + (char)(found >> 8) + (char)found;
  EXPECT_NE(block.find(tail), std::string::npos);
  // The variable belongs to the whole process, so it is removed again for the tests that follow.
  unsetenv("ZORV_PC_BUTTONS");
  buttons_reset();
}

TEST_F(Widget, TheRibbonWipeIsFullAfterEightFrames) {
  eRibbon r;
  memset(&r, 0xCD, sizeof r);
  eRibbonSet(&r, 1);
  EXPECT_EQ(r.mode, 80);
  EXPECT_EQ(r.draw, 0);
  EXPECT_EQ(r.point[0].a, 0);
  EXPECT_EQ(r.point[2].a, 128);
  EXPECT_EQ(r.point[4].r, 0);
  EXPECT_EQ(r.point[4].g, 32);
  r.x = 40, r.y = 100, r.z = 0x90, r.w = 80, r.h = 16;
  // eRibbonSet leaves the ribbon at mode 80, which shows it in full; mode 32 starts the wipe.
  eRibbonModeChange(&r, 32);
  std::vector<s32> widths;
  for (int f = 0; f < 10; ++f) {
    endPrintInit();
    eRibbonMain(&r);
    ASSERT_EQ(pPrintFuncTop - PrintFunc, 1) << f;
    EXPECT_EQ(PrintFunc[0].func, PrintRibbon);
    // Points come in pairs, top and bottom, and a z of 0 ends the band. During the wipe only the
    // left and middle pairs are used, so the end mark is at point 4.
    EXPECT_EQ(r.point[4].z, 0u) << "the band ends at its middle pair";
    EXPECT_EQ(r.point[2].x, r.point[3].x);
    widths.push_back(r.point[2].x - r.point[0].x);
  }
  // The width of 80 grows by 10 each frame. The first frame still shows 0, full width is reached
  // after eight steps, and it then stays there.
  EXPECT_EQ(widths, (std::vector<s32>{0, 10, 20, 30, 40, 50, 60, 70, 80, 80}));
  EXPECT_EQ(r.mode, 240);
  EXPECT_EQ(r.point[0].y, 100);
  EXPECT_EQ(r.point[1].y, 116);
  EXPECT_EQ(r.point[3].z, 0x90u);
}

TEST_F(Widget, TheRibbonsStylesPlaceItsMiddle) {
  for (s32 style : {0, 1, 2, 3, 7}) {
    eRibbon r;
    eRibbonSet(&r, style);
    r.x = 10, r.y = 20, r.z = 5, r.w = 200, r.h = 30;
    endPrintInit();
    eRibbonMain(&r);  // 80
    // The first call at mode 80 moves on to 81; the points are checked after a further call at 81.
    EXPECT_EQ(r.mode, 81);
    EXPECT_EQ(pPrintFuncTop - PrintFunc, 1);
    eRibbonMain(&r);  // 81
    // Style 0 has its middle pair halfway, at 10 + 200 / 2 = 110; the other styles tested have it
    // near the left edge, at 30.
    const s32 middle = style == 0 ? 110 : 30;
    const s32 xs[6] = {10, 10, middle, middle, 210, 210};
    for (u32 i = 0; i < 6; ++i) {
      EXPECT_EQ(r.point[i].x, xs[i]) << style << " " << i;
      // Even points lie on the top edge at 20, odd ones on the bottom edge at 20 + 30 = 50.
      EXPECT_EQ(r.point[i].y, i & 1 ? 50 : 20);
      EXPECT_EQ(r.point[i].z, 5u);
    }
    // A ribbon at rest uses all three pairs, so its end mark is at point 6.
    EXPECT_EQ(r.point[6].z, 0u);
  }
  eRibbon r;
  eRibbonSet(&r, 3);
  EXPECT_EQ(r.point[0].r, 96);
  EXPECT_EQ(r.point[1].r, 0);
  EXPECT_EQ(r.point[5].a, 48);
  eRibbonSet(&r, 0);
  EXPECT_EQ(r.point[3].a, 128);
  EXPECT_EQ(r.point[3].r, 0);
  // These modes draw no step of their own here; the ribbon falls back to mode 80.
  for (u8 mode : {0, 46, 47}) {
    r.mode = mode;
    eRibbonMain(&r);
    EXPECT_EQ(r.mode, 80);
  }
}

TEST_F(Widget, LinesGrowOneSegmentAfterAnotherOrAllTogether) {
  eLine l;
  eLineSet(&l);
  // The limit is the number of steps a segment takes to grow.
  EXPECT_EQ(l.limit, 7);
  EXPECT_EQ(l.in[3].r, 255);
  EXPECT_EQ(l.in[3].a, 128);
  l.count = 3;
  // The path runs 70 to the right and then 140 down, so seven steps advance it by 10 and by 20.
  l.in[0] = {0, 0, 1, 1, 2, 3, 4};
  l.in[1] = {70, 0, 2, 5, 6, 7, 8};
  l.in[2] = {70, 140, 3, 9, 9, 9, 9};
  // Mode 16 grows the segments in turn, mode 32 all at once.
  l.mode = 16;
  std::vector<std::pair<s32, s32>> ends;
  for (int f = 0; f < 16; ++f) {
    eLineMain(&l);
    ends.push_back({l.out[1].x, l.out[2].y});
  }
  // One after the other: the first segment in 7 steps, then the second.
  EXPECT_EQ(ends[0], std::make_pair(0, 0));
  // The first call draws the start, so call f has x at 10 * f up to 70. The second segment begins
  // only then: y is 20 at call 8 and 140 at call 14.
  EXPECT_EQ(ends[1], std::make_pair(10, 0));
  EXPECT_EQ(ends[7], std::make_pair(70, 0));
  EXPECT_EQ(ends[8], std::make_pair(70, 20));
  EXPECT_EQ(ends[14], std::make_pair(70, 140));
  EXPECT_EQ(l.mode, 81);
  EXPECT_EQ(l.out[2].z, 3);
  EXPECT_EQ(l.out[2].r, 9);

  l.mode = 32;
  eLineMain(&l);
  EXPECT_EQ(l.mode, 33);
  EXPECT_EQ(l.out[1].x, 0);
  for (int f = 1; f <= 7; ++f) {
    eLineMain(&l);
    // Both ends move in the same call, so the whole line is finished after seven steps, and mode
    // 80 follows.
    EXPECT_EQ(l.out[1].x, 10 * f) << f;
    EXPECT_EQ(l.out[2].y, 20 * f) << f;
  }
  EXPECT_EQ(l.mode, 80);
  // More than five points are five; a limit of 0 draws the ends.
  l.count = 9;
  // The cut to five points is written back to the line itself. With a limit of 0 there is no
  // growth to work out, and the last point stands at its end of 140.
  l.limit = 0;
  eLineMain(&l);
  EXPECT_EQ(l.count, 5);
  EXPECT_EQ(l.out[2].y, 140);
}

TEST_F(Widget, ATagLabelMapsItsColourBytes) {
  eTagFont l;
  memset(&l, 0xCD, sizeof l);
  // A label without a text is allowed: Main then queues nothing.
  eTagFontSet(&l, nullptr);
  eTagFontMain(&l);
  EXPECT_EQ(pPrintFuncTop, PrintFunc) << "no text, nothing";
  // The label keeps the pointer and not the characters, as the address compared at the end shows,
  // so the text must outlive it.
  static const u8 text[] = "HP";
  eTagFontSet(&l, text);
  EXPECT_EQ(l.byte0 + l.byte1, 0);
  l.x = 5, l.y = 6, l.z = 7;
  // Different values for the four channels show where each one lands: green 30 comes second and
  // blue 20 third in the printed colour.
  l.r = 10, l.b = 20, l.g = 30, l.a = 40;
  eTagFontMain(&l);
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
  // As with a sprite, the queued record lies inside the label, so the label must not go away
  // before the queue is drawn.
  EXPECT_EQ(PrintFunc[0].record, &l.tag);
  EXPECT_EQ(queued()[0], (Drawn{'t', 5, 6, (s32)(uintptr_t)text, 0, rgba(10, 30, 20, 40)}));
}

}  // namespace
