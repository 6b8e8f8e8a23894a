/*
 * Runs messages one frame at a time and checks the font text left in moji, the sprites queued in
 * PrintFunc and the state kept in the eMessage. A typical test builds a message, sets its mode,
 * calls eMessageMain as one frame and reads the page back from behind the preamble. The mode
 * chooses how the page appears: 32 shows it whole, 34 types it out and 36 types its lines
 * together. moji, the sprite array and MessageCpyEnd are globals that the next draw or copy
 * changes, so results are read before it.
 */
#include "game1/menu/message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "platform/console/buttons.h"
#include "platform/device/gs_lib.h"
#include "platform/io/controller_layout_internal.h"
#include "support/capture.h"
#include "game1/menu/print_fixture.h"

namespace {

// Bytes that a message with MESSAGE_PREAMBLE puts into moji ahead of its page. If the preamble
// changes length this must follow, or page() starts reading in the middle of a code.
constexpr size_t PREAMBLE = 34;

const u8 *T(const char *s) { return (const u8 *)s; }

// The width of one character as the message measures it (style 3).
s32 width3(const char *c) {
  // The message's preamble ends up in style 3, so the style code goes in front here too; the
  // expected wait mark positions are sums of these widths.
  const std::string t = std::string("\x19\x03", 2) + c;
  return zglFontGetStringWidth(t.c_str());
}

// A font text as the font reads it: zero bytes among a code's parameters
// are parameters.
std::string font_text(const u8 *t) {
  // Bytes below 32 are codes, and the size from the font is the number of parameter bytes to step
  // over: in 12 128 0 0 the two zeros do not end the text. A negative size counts as 0, so the
  // walk moves on by at least one byte.
  size_t n = 0;
  while (t[n]) n += 1 + (t[n] < 32 ? (size_t)std::max(0, zglFontGetSPcodeSize(t[n], t + n)) : 0);
  return std::string((const char *)t, n);
}

// Adds a fixed button style to the print list's fixture, because that style decides whether a pad
// icon becomes a sprite or a glyph inside the text.
class Message : public zt_menu::PrintListTest {
 protected:
  // The variable is set ahead of buttons_reset, so that a choice made after the reset finds ps,
  // whatever the shell had.
  void SetUp() override {
    PrintListTest::SetUp();
    setenv("ZORV_PC_BUTTONS", "ps", 1);
    buttons_reset();
  }
  // Resets the buttons again after the variable is gone, so that neither ps nor the xbox set by
  // the icon test carries over to later tests.
  void TearDown() override {
    unsetenv("ZORV_PC_BUTTONS");
    buttons_reset();
    PrintListTest::TearDown();
  }
  // The page as the last draw assembled it, after the preamble.
  static std::string page() { return font_text(moji + PREAMBLE); }
  // A message with the style preamble at (100, 50, 0x200) showing `text`.
  static eMessage message(const u8 *text) {
    eMessage m;
    eMessageSet(&m, text);
    // eMessageSet zeroes the position, so these assignments must come after it.
    m.x = 100, m.y = 50, m.z = 0x200;
    return m;
  }
};

TEST_F(Message, SetUpGivesTheDefaults) {
  eMessage m;
  // With 0xAB in every byte, a field that eMessageSet left out would show up instead of passing as
  // a lucky zero.
  memset(&m, 0xAB, sizeof m);
  eMessageSet(&m, T("A"));
  EXPECT_EQ(m.flags, MESSAGE_PREAMBLE);
  EXPECT_EQ(m.mode, 0);
  EXPECT_EQ(m.draw, 0);
  EXPECT_EQ(m.width, 240);
  EXPECT_EQ(m.x + m.y + m.ox + m.oy + m.z + m.frames + m.reveal, 0);
  EXPECT_EQ(m.r + m.g + m.b + m.a, 4 * 128);
  EXPECT_EQ(m.paged + m.page + m.pages, 0);
  EXPECT_EQ(m.wait.type, CURSOL_WAIT);
  eMessageModeChange(&m, 36);
  EXPECT_EQ(m.mode, 36);
}

TEST_F(Message, ThePreambleIsCopiedByteForByte) {
  eMessage m = message(T("A"));
  m.r = 10, m.g = 20, m.b = 30, m.a = 100, m.width = 200;
  m.mode = 32;
  eMessageMain(&m);
  // The message's r, g and b stand at bytes 6 to 8. The last two bytes are the wrap width, high
  // byte first: 1 * 256 + 144 = 400, twice the width of 200.
  static const u8 want[PREAMBLE] = {11, 21, 2, 1, 12, 12, 10, 20, 30, 13, 2,  14, 2, 2, 0, 0, 0,
                                    15, 68, 0, 99, 24, 0, 25, 3,  21, 2, 2, 4, 21, 3, 3, 1, 144};
  EXPECT_EQ(std::vector<u8>(moji, moji + PREAMBLE), std::vector<u8>(want, want + PREAMBLE));
  EXPECT_EQ(page(), "A");
  // Without flag bit 0 the page comes first.
  m.flags = 0;
  // The draw above moved the mode on to 80, so 32 is set again to start the page afresh.
  m.mode = 32;
  eMessageMain(&m);
  EXPECT_EQ(font_text(moji), "A");
}

TEST_F(Message, ModesStepAsTheTableSays) {
  // Read a row as one frame: 32 begins with draw at 0, sets it to 1, draws and moves to 80, while
  // 112 clears draw and goes to 240 without drawing. Mode 5 has no step of its own, so it stays
  // where it is and still draws.
  static const struct {
    u8 mode, next, draw_before, draw_after;
    bool draws;
  } cases[] = {
      {0, 240, 1, 0, false},   {1, 240, 1, 1, true},    {32, 80, 0, 1, true},  {33, 80, 1, 1, true},
      {80, 81, 1, 1, true},    {81, 81, 1, 1, true},    {112, 240, 1, 0, false}, {113, 240, 1, 1, true},
      {240, 241, 1, 0, false}, {241, 241, 0, 0, false}, {5, 5, 1, 1, true},
  };
  for (const auto &c : cases) {
    eMessage m = message(T("AB"));
    m.mode = c.mode;
    m.draw = c.draw_before;
    // The zero is a marker: a draw overwrites it with the preamble's first byte, 11, so moji[0]
    // tells whether a page was assembled.
    moji[0] = 0;
    eMessageMain(&m);
    EXPECT_EQ(m.mode, c.next) << (int)c.mode;
    EXPECT_EQ(m.draw, c.draw_after) << (int)c.mode;
    EXPECT_EQ(moji[0] != 0, c.draws) << (int)c.mode;
  }
  // No text: nothing drawn.
  eMessage m = message(nullptr);
  m.mode = 32;
  moji[0] = 0;
  eMessageMain(&m);
  EXPECT_EQ(moji[0], 0);
}

TEST_F(Message, TheTypewriterShowsOneMoreCharacterEachFrame) {
  eMessage m = message(T("ABCDE"));
  m.mode = 34;
  std::vector<std::string> shown;
  // Six frames for five characters: the extra one shows that a complete page stays as it is.
  for (int f = 0; f < 6; ++f) {
    eMessageMain(&m);
    shown.push_back(page());
  }
  // The start shows one; the frames after it two, three, four.
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDE"}));
  EXPECT_TRUE(m.flags & MESSAGE_PAGE_DONE);
  EXPECT_EQ(m.mode, 80) << "the typewriter ends once the page is shown";
  // reveal counts from 0, so 4 means the fifth character, and it has not run on in the sixth
  // frame.
  EXPECT_EQ(m.reveal, 4);
}

TEST_F(Message, TheAllLinesTypewriterTypesEveryLineTogether) {
  eMessage m = message(T("ABC\nDEFG\nH"));
  m.mode = 36;
  std::vector<std::string> shown;
  for (int f = 0; f < 4; ++f) {
    eMessageMain(&m);
    shown.push_back(page());
    // The longest line decides: DEFG needs four frames, so the flag comes at f == 3 although H was
    // whole in the first.
    EXPECT_EQ((m.flags & MESSAGE_PAGE_DONE) != 0, f == 3) << f;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"A\nD\nH", "AB\nDE\nH", "ABC\nDEF\nH", "ABC\nDEFG\nH"}));
  // Where the font wraps a line, the cut-short line says so with a new line.
  eMessage w = message(T("AAA AAA AAA"));
  w.width = 20;  // wraps at 40
  w.mode = 36;
  eMessageMain(&w);
  EXPECT_EQ(page(), "A\nA");
  // Keeps the low four flag bits, among them bit 0 for the preamble that page() steps over, and
  // clears the rest. The next frame then shows the whole text, not one more character a line.
  w.flags &= 0x0F;
  eMessageMain(&w);
  EXPECT_EQ(page(), "AAA AAA AAA") << "whole, the font wraps it itself";
}

TEST_F(Message, NextPageCompletesThenTurnsAndStopsAfterTheLast) {
  eMessage m = message(nullptr);
  m.paged = 1;
  // The literals are split after \x1F because C and E are hex digits and would otherwise be read
  // as part of the escape.
  eMessageTextChange(&m, T("AB\x1F" "CD\x1F" "EF"));
  EXPECT_EQ(m.pages, 2) << "two wait marks, three pages";
  EXPECT_EQ(m.page, 0);
  m.mode = 34;
  eMessageMain(&m);
  EXPECT_EQ(page(), "A");
  EXPECT_EQ(m.wait.mode, 0) << "no wait mark while typing";

  // On a page still being typed the call completes it and leaves page at 0; the turn takes another
  // call, made once the page is done.
  EXPECT_EQ(eMessageNextPage(&m, 0), 1);
  EXPECT_EQ(m.page, 0);
  endPrintInit();
  eMessageMain(&m);
  EXPECT_EQ(page(), "AB") << "completed at once";
  EXPECT_EQ(m.mode, 80);
  // The wait mark stands after the page's text.
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 1);
  // The list points at the sprite inside the message, so the message must live for as long as the
  // list is used.
  EXPECT_EQ(PrintFunc[0].record, &m.wait.sprite);
  EXPECT_EQ(m.wait.x, 100 + width3("A") + width3("B") + 2);
  EXPECT_EQ(m.wait.y, 50 + 6);

  // Each page is typed to its end before the next call, since an earlier call would complete the
  // page instead of turning it. The inner loop needs the turn to clear MESSAGE_PAGE_DONE: with a
  // stale flag the last page would still read E.
  for (const char *want : {"C", "E"}) {
    EXPECT_EQ(eMessageNextPage(&m, 0), 1);
    EXPECT_EQ(m.mode, 34);
    eMessageMain(&m);
    EXPECT_EQ(page(), want);
    while (!(m.flags & MESSAGE_PAGE_DONE)) eMessageMain(&m);
  }
  EXPECT_EQ(page(), "EF");
  EXPECT_EQ(m.page, 2);
  EXPECT_EQ(eMessageNextPage(&m, 0), 0) << "after the third page";
  EXPECT_EQ(m.page, 2);
  // With 1 as the second argument, a call on the finished last page goes back to page 0, yet the
  // result is still 0.
  EXPECT_EQ(eMessageNextPage(&m, 1), 0);
  EXPECT_EQ(m.page, 0);
  eMessage plain = message(T("A\x1F" "B"));
  EXPECT_EQ(eMessageNextPage(&plain, 0), 0) << "a message that is not paged";
}

TEST_F(Message, AWrappedLineMovesTheWaitMarkDown) {
  eMessage m = message(nullptr);
  m.paged = 1;
  m.width = 20;
  eMessageTextChange(&m, T("AAA AAA BB"));
  m.mode = 32;
  eMessageMain(&m);
  // The break is recorded at the space before the one where the sum passed the wrap.
  EXPECT_EQ(m.wait.y, 50 + 24 + 6);
  // Just the second line, AAA BB, counts towards x: three A's, a space of 4, two B's and the gap
  // of 2 before the mark.
  EXPECT_EQ(m.wait.x, 100 + 3 * width3("A") + 4 + 2 * width3("B") + 2);
}

TEST_F(Message, IconsBecomeSpritesAndTheSeventeenthIsLeftOut) {
  // Icon 5 draws cell 1 of this table; its size of 12 by 10 enters the positions below.
  btl_msg_uv[1] = {16, 32, 12, 10};
  std::string text;
  for (int i = 0; i < 17; ++i) text += "\x1E\x05";
  eMessage m = message(T(text.c_str()));
  m.mode = 32;
  eMessageMain(&m);
  EXPECT_EQ(msg_spr_count, 16u);
  ASSERT_EQ(pPrintFuncTop - PrintFunc, 16);
  std::string blanks;
  // An icon leaves a blank in the text, set in style 0 and followed by the return to style 3. The
  // length of 6 is given because the literal holds a zero byte. The seventeenth icon gets neither
  // blank nor sprite.
  for (int i = 0; i < 16; ++i) blanks += std::string("\x19\x00\xA1\xA1\x19\x03", 6);
  EXPECT_EQ(page(), blanks);
  for (u32 i = 0; i < 16; ++i) {
    EXPECT_EQ(PrintFunc[i].func, PrintSprite00);
    EXPECT_EQ(PrintFunc[i].record, &msg_spr[i]);
    EXPECT_EQ(msg_spr[i].uv, uv_index(UV_BTL_MSG, 1));
    EXPECT_EQ(msg_spr[i].w, 12);
    // An icon advances the text by 20 and is centred in that space: icon 1 stands at 100 + 20 + 10
    // - 6 = 124. In y, 12 less half the height of 10 gives 57.
    EXPECT_EQ(msg_spr[i].x, 100 + 20 * (s32)i + 10 - 6) << i;
    EXPECT_EQ(msg_spr[i].y, 50 + 12 - 5);
    EXPECT_EQ(msg_spr[i].z, 0x200u);
  }
  // The next frame has its 16 again.
  endPrintInit();
  EXPECT_EQ(msg_spr_count, 0u);
}

TEST_F(Message, IconsPickTheirCellsAndColours) {
  // The rows sit on the edges of the ranges: 4 to 26 count from cell 0 of UV_BTL_MSG, 27 to 34 in
  // UV_BTL_MSG2, 35 to 57 in UV_PAD2 and 58 to 63 in UV_BTL_MSG3. Icons 0 and 1 are swapped in
  // UV_PAD. 129 and 255 give the same cells as 1 and 3, their low two bits.
  static const struct {
    u8 n;
    u16 uv;
  } cells[] = {
      {0, uv_index(UV_PAD, 1)},       {1, uv_index(UV_PAD, 0)},       {3, uv_index(UV_PAD, 3)},
      {4, uv_index(UV_BTL_MSG, 0)},   {26, uv_index(UV_BTL_MSG, 22)}, {27, uv_index(UV_BTL_MSG2, 0)},
      {34, uv_index(UV_BTL_MSG2, 7)}, {35, uv_index(UV_PAD2, 0)},     {57, uv_index(UV_PAD2, 22)},
      {58, uv_index(UV_BTL_MSG3, 0)}, {63, uv_index(UV_BTL_MSG3, 5)}, {64, 0},
      {100, 0},                       {129, uv_index(UV_PAD, 0)},     {255, uv_index(UV_PAD, 3)},
  };
  for (const auto &c : cells) {
    // For n of 0 the middle byte is the icon's parameter and the last one ends the text.
    const char text[3] = {'\x1E', (char)c.n, 0};
    eMessage m = message(T(text));
    m.mode = 32;
    endPrintInit();
    eMessageMain(&m);
    ASSERT_EQ(msg_spr_count, 1u) << (int)c.n;
    EXPECT_EQ(msg_spr[0].uv, c.uv) << (int)c.n;
  }
  // The text colour: icons 4 and up take it; the pad icons keep 128 and
  // show their second row.
  for (u8 n : {0, 5, 130}) {
    // Code 15 carries the alpha in its last parameter, 96 here. The message's own colour is 128,
    // which leaves the values unscaled.
    const char text[] = {'\x0C', 64, 32, 16, '\x0F', 1, 2, 96, '\x1E', (char)n, 0};
    eMessage m = message(T(text));
    m.mode = 32;
    endPrintInit();
    eMessageMain(&m);
    ASSERT_EQ(msg_spr_count, 1u);
    const sPrintSprite &s = msg_spr[0];
    EXPECT_EQ(s.a, 96);
    if (n == 5) {
      EXPECT_EQ(s.r, 64);
      EXPECT_EQ(s.g, 32);
      EXPECT_EQ(s.b, 16);
    } else {
      EXPECT_EQ(s.r + s.g + s.b, 3 * 128) << (int)n;
      // Icon 0 moves to row 1 under coloured text, while 130, with bit 7 set, stays on row 0.
      EXPECT_EQ(s.frame_y, n == 0 ? 1 : 0) << (int)n;
    }
  }
  // Where the pad shows its own buttons, the glyph goes into the text.
  setenv("ZORV_PC_BUTTONS", "xbox", 1);
  buttons_reset();
  const int glyph = pc_buttons_icon_code(1);
  ASSERT_NE(glyph, 0);
  eMessage m = message(T("\x1E\x01" "A"));
  m.mode = 32;
  endPrintInit();
  eMessageMain(&m);
  EXPECT_EQ(msg_spr_count, 0u);
  // The glyph goes in high byte first, between the same style switches as an icon's blank.
  EXPECT_EQ(page(), std::string("\x19\x00", 2) + (char)(glyph >> 8) + (char)glyph + "\x19\x03" "A");
}

TEST_F(Message, AMessageColourOf64HalvesTheColourCodes) {
  eMessage m = message(T("\x0C\x80\x40\xFE" "A" "\x0F\x01\x02\x80" "B" "\x19\x02" "C"));
  m.r = m.g = m.b = 64;
  m.a = 64;
  m.mode = 32;
  eMessageMain(&m);
  // A colour byte becomes value * 64 / 128, so 0xFE gives 0x7F. Of code 15 just the last parameter
  // is scaled, and a style number is left alone.
  EXPECT_EQ(page(), "\x0C\x40\x20\x7F" "A" "\x0F\x01\x02\x40" "B" "\x19\x02" "C");
  EXPECT_EQ(moji[6], 64) << "the preamble's colour is the message's";
}

TEST_F(Message, AFiveThousandBytePageIsCutNotOverrun) {
  std::vector<u8> text(5000, 'A');
  text.push_back(0);
  eMessage m = message(text.data());
  m.mode = 32;
  // The capture spans two draws of the same page, so a warning repeated in the second frame would
  // be found.
  zt::StderrCapture cap;
  eMessageMain(&m);
  eMessageMain(&m);
  const std::string err = cap.take();
  EXPECT_EQ(font_text(moji).size(), MOJI_BYTES - 1);
  EXPECT_EQ(page(), std::string(MOJI_BYTES - 1 - PREAMBLE, 'A'));
  EXPECT_TRUE(m.flags & MESSAGE_PAGE_DONE) << "what fits is the page";
  const std::string line = "message: a page longer than 4096 bytes is cut";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << "told once";
  // A two-byte character is not split at the bound.
  std::string wide(MOJI_BYTES - 1 - PREAMBLE - 1, 'A');
  wide += "\xB0\xA1";
  eMessage w = message(T(wide.c_str()));
  w.mode = 32;
  eMessageMain(&w);
  EXPECT_EQ(font_text(moji).size(), MOJI_BYTES - 2);
}

TEST_F(Message, Code23FromATextNeverReachesTheFontStream) {
  // Static, so that the lambda can count without a capture; one with a capture would not convert
  // to the function pointer type.
  static u32 calls;
  calls = 0;
  const ZglFontExtFunc fn = [](sFontRender *, u32) { ++calls; };
  // Registering fn gives the text a real index, so a code that slipped through to the font would
  // raise calls.
  const s32 index = zgl_font_ext_index(fn);
  ASSERT_GE(index, 0);
  // The code goes with its 7 bytes, whatever they are.
  const u8 registered[] = {'A', 23, 0, 0, (u8)index, 0xDE, 0xAD, 0xBE, 0xEF, 'B', 0};
  const u8 other[] = {'A', 23, 1, 2, 3, 0, 0, 0, 0, 'B', 0};
  for (const u8 *text : {registered, other}) {
    eMessage m = message(text);
    m.mode = 32;
    eMessageMain(&m);
    EXPECT_EQ(page(), "AB");
    ZglPacket *p = zglPacketGetCurrent();
    zglFontFlush();
    sceVif1PkTerminate(&p->pk);
    EXPECT_EQ(calls, 0u);
    // The copy helpers drop it too.
    u8 out[32];
    eMessageCpy(out, sizeof out, text);
    EXPECT_STREQ((const char *)out, "AB");
  }
  // The same call through the font's own interface does run: the test sees calls.
  zglFontPrintExtFunc(0, 1, fn);
  zglFontFlush();
  EXPECT_EQ(calls, 1u);
}

TEST_F(Message, ZerosAmongACodesParametersAreValues) {
  // Colour (128, 0, 0), style 0, icon 0: the text goes on after them.
  static const u8 text[] = {'A', 12, 128, 0, 0, 'B', 25, 0, 'C', 30, 0, 'D', 0};
  eMessage m = message(text);
  m.mode = 32;
  eMessageMain(&m);
  // The text itself chose style 0 before the icon, so the blank returns to 0 and not to 3.
  EXPECT_EQ(page(), std::string("A\x0C\x80\x00\x00" "B\x19\x00" "C\x19\x00\xA1\xA1\x19\x00" "D", 16));
  EXPECT_EQ(msg_spr_count, 1u);
  u8 out[16];
  eMessageCpy(out, sizeof out, text);
  EXPECT_EQ(std::string((const char *)out, sizeof text - 1), std::string((const char *)text, sizeof text - 1));
  EXPECT_EQ(eMessageNextGyou(text), text + 12);
  // A two-byte character cut by the zero byte ends the text.
  static const u8 cut[] = {'A', 0xB0, 0, 'X', 0};
  eMessage w = message(cut);
  w.mode = 32;
  eMessageMain(&w);
  EXPECT_EQ(page(), "A");
  eMessageCpy(out, sizeof out, cut);
  EXPECT_STREQ((const char *)out, "A");
  // The stop is at the lead byte 0xB0, not at the zero behind it.
  EXPECT_EQ(eMessageNextGyou(cut), cut + 1);
}

TEST_F(Message, CopiesKeepToTheirDestinationAndCutAtACharacter) {
  u8 d[16];
  memset(d, 0xEE, sizeof d);
  eMessageCpy(d, 8, T("ABCDEFGHIJ"));
  EXPECT_STREQ((const char *)d, "ABCDEFG");
  // Points at the closing zero, which is where eMessageCat goes on.
  EXPECT_EQ(MessageCpyEnd, d + 7);
  EXPECT_EQ(d[8], 0xEE);

  memset(d, 0xEE, sizeof d);
  // AB and one pair take 4 bytes; a second pair and the closing zero would make 7, over the bound
  // of 6. The code below, with its three parameters, comes to 7 as well.
  eMessageCpy(d, 6, T("AB\xB0\xA1\xB0\xA1"));
  EXPECT_STREQ((const char *)d, "AB\xB0\xA1") << "the second two-byte character does not fit";
  eMessageCpy(d, 6, T("AB\x0C\x01\x02\x03"));
  EXPECT_STREQ((const char *)d, "AB") << "nor a code without all its parameters";

  eMessageCpy(d, sizeof d, T("AB  \x1E\x05"));
  // An append names no destination: it uses the end and the bound left by the last eMessageCpy, so
  // a copy to another buffer redirects it.
  eMessageCat(T("\x0C\x01\x02\x03" "C\x1F" "D"));
  EXPECT_STREQ((const char *)d, "AB  \x1E\x05\x0C\x01\x02\x03" "C\x1F" "D");
  // 13 bytes are in place, so E and F fit and the closing zero takes the sixteenth.
  eMessageCat(T("EFGHIJKL"));
  EXPECT_EQ(strlen((const char *)d), 15u) << "appends keep to the same bound";
  EXPECT_EQ(MessageCpyEnd, d + 15);

  // No text: nothing.
  memcpy(d, "XY", 3);
  eMessageCpy(d, sizeof d, nullptr);
  EXPECT_STREQ((const char *)d, "XY");
  eMessageCat(nullptr);
  // No room: nothing written.
  d[0] = 'Q';
  eMessageCpy(d, 0, T("AB"));
  EXPECT_EQ(d[0], 'Q');
  // The bound of 0 from the copy above holds for the append too.
  eMessageCat(T("AB"));
  EXPECT_EQ(d[0], 'Q');
}

TEST_F(Message, LineHelpers) {
  // By index: the new lines are at 7, 9 and 13, the wait mark at 11, F at 12 and the closing zero
  // at 15. The three bytes after 0x0C are parameters.
  const u8 *t = T("AB\x0C\x0A\x0A\x0A" "C\nD\nE\x1F" "F\nG");
  EXPECT_EQ(eMessageNextGyou(t), t + 7) << "a colour byte of 10 is not a new line";
  EXPECT_EQ(eMessageNextGyou(t + 8), t + 9);
  EXPECT_EQ(eMessageNextGyou(t + 10), t + 11) << "the wait mark";
  EXPECT_EQ(eMessageNextGyou(t + 12), t + 13);
  EXPECT_EQ(eMessageNextGyou(t + 14), t + 15) << "the end";
  EXPECT_EQ(eMessageNextGyouMaxGet(t), 3);
  EXPECT_EQ(eMessageNextGyouMaxGet(T("")), 1);
  EXPECT_EQ(eMessageNextGyouMaxGet(t + 12), 2);
  EXPECT_EQ(eMessageNextWaitKeySearch(t), t + 12);
  EXPECT_EQ(eMessageNextWaitKeySearch(t + 12), t + 15);
  // Leading spaces count; the one after A does not.
  EXPECT_EQ(eMessageHalfSpaseCheck(T("   A ")), 3);
  EXPECT_EQ(eMessageHalfSpaseCheck(T("A")), 0);
  EXPECT_EQ(eMessageNextGyou(nullptr), nullptr);
  EXPECT_EQ(eMessageNextGyouMaxGet(nullptr), 0);
}

TEST_F(Message, ThePageStartSkipsAsManyWaitMarksAsThePage) {
  eMessage m = message(T("AB\x1F" "C\x0C\x1F\x1F\x1F" "D\x1F" "EF"));
  m.page = 1;
  m.mode = 32;
  eMessageMain(&m);
  EXPECT_EQ(page(), "C\x0C\x1F\x1F\x1F" "D") << "a colour code's bytes are not wait marks";
  m.page = 2;
  m.mode = 32;
  eMessageMain(&m);
  EXPECT_EQ(page(), "EF");
  // A page number beyond the last gives an empty page, as the search stops at the end of the text.
  m.page = 9;
  m.mode = 32;
  eMessageMain(&m);
  EXPECT_EQ(page(), "");
}

}  // namespace
