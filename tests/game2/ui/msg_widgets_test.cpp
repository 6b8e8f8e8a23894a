// Message widgets: reveal units and their fade, icon codes, the choice and
// countdown boxes' input, the repayment list's and the notice's texts, the
// number and time-code displays, and texts cut to their buffers.
#include "game2/ui/msg_widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/ui/glyph_tags.h"
#include "game2/ui/msg_text.h"
#include "game2/ui/ui_rig.h"
#include "support/font_file.h"
#include "support/system_sounds.h"

namespace {

using ui_rig::Prim;
using ui_rig::Sent;

// The icon cells in set 0, each at its own texel corner: {cell, u}.
const struct {
  // The corners lie 24 texels apart in one row at v 300, so the u of a drawn sprite is enough to
  // tell which cell it shows.
  s32 cell, u;
} ICONS[] = {{68, 0}, {71, 24}, {72, 48}, {73, 72}, {74, 96}, {305, 120}, {306, 144}, {307, 168}};

std::string rows() {
  std::string s;
  for (const auto &i : ICONS) s += "font_cell " + std::to_string(i.cell) + " 0 " + std::to_string(i.u) + " 300 18 18\n";
  return s;
}

s32 cell_of(const Prim &p) {
  // Sprite corners are in sixteenths of a texel with half a texel added: cell 71 at u 24 is sent
  // as 24 * 16 + 8 = 392. A corner that fits no cell gives -1.
  const u32 u = (p.u[0] - 8) / 16;
  for (const auto &i : ICONS)
    if ((u32)i.u == u && (p.v[0] - 8) / 16 == 300) return i.cell;
  return -1;
}

// Built from two pointers because the queued commands contain zero bytes, at which a plain C
// string would end.
std::string queued() { return std::string((const char *)fontPrintQueueBuffer, (const char *)pcFontState.write); }
bool has(const std::string &hay, const std::string &needle) { return hay.find(needle) != std::string::npos; }

class Widgets : public ui_rig::UiDisc {
 protected:
  void SetUp() override {
    UiDisc::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the rest relies on it.
    if (HasFatalFailure()) return;
    static const std::string r = rows();
    use_rows(r, {0});
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
    memset(PadData, 0, sizeof PadData);
    // Reading the list of started sounds also empties it. The call drops what earlier tests left,
    // so later reads hold only a test's own sounds.
    zt::sounds_started();
  }
  void TearDown() override {
    memset(PadData, 0, sizeof PadData);
    UiDisc::TearDown();
  }
  static std::vector<s32> cells_drawn(const Sent &s) {
    std::vector<s32> c;
    for (const Prim &p : s.prims) c.push_back(cell_of(p));
    return c;
  }
  static void press(u16 first, u16 second = 0) {
    PadData[0].pressed = first;
    PadData[0].pressedA = second;
  }
};

TEST(RevealUnits, CharactersLineFeedsCommandsAndIconCodes) {
  // A finished command counts as one unit here, so "A$col808080;B" has three. An unfinished one
  // such as "$unended" also counts as a single unit, and bytes of value 7 count as none.
  const struct {
    const char *text;
    s32 units;
  } cases[] = {
      {"A$col808080;B", 3},
      {"\xA4\xA2\xA4\xA4", 2},       // two two-byte characters
      {"a\\nb", 3},                  // the escape becomes a line feed and byte 7
      {"&01x", 2},                   // an icon code is one unit
      {"&1", 2},                     // one digit: text
      {"&99", 3},                    // a code outside the icon table: text
      {"$unended", 1},
      {"\x07\x07", 0},
      {"", 0},
  };
  for (const auto &c : cases) {
    // A writable copy is needed because setting the text rewrites escapes in place.
    std::string buf = c.text;
    RevealRange r{};
    msgRangeSetText(&r, buf.data());
    EXPECT_EQ(r.units, c.units) << c.text;
    EXPECT_EQ(r.fade, -8);
    EXPECT_EQ(r.revealed, 0);
  }
  RevealRange r{};
  msgRangeSetText(&r, nullptr);
  EXPECT_EQ(r.units, 0);
  EXPECT_EQ(msgRangeIsRevealed(&r), 0);
  // Each draw adds 3 to the fade, which starts at -8 and is held at the number of units. With no
  // units it goes -5, -2, 0, and reaching the unit count ends the reveal.
  for (int i = 0; i < 3; ++i) msgRangeDrawRevealed(&r, 0, 0);
  EXPECT_EQ(msgRangeIsRevealed(&r), 1) << "an empty range ends its reveal as well";
}

TEST_F(Widgets, ARangeRevealsThreeUnitsAFrameAndFadesThemIn) {
  std::string text = "A$col808080;B";
  RevealRange r{};
  msgRangeSetText(&r, text.data());
  msgRangeDrawRevealed(&r, 40, 60);
  EXPECT_EQ(r.revealed, 3);
  EXPECT_EQ(r.fade, -5);
  EXPECT_FALSE(msgRangeIsRevealed(&r));
  // Empties the print queue so that the text read next comes from the second draw alone.
  zgl_font_reset_for_tests();
  msgRangeDrawRevealed(&r, 40, 60);  // all three units, each still fading
  const std::string q = queued();
  // A unit's alpha is (fade - index + 8) * 16. With the fade at -5, unit 0 gets 3 * 16 = 48. The
  // length 3 is given because the command contains a zero byte.
  EXPECT_TRUE(has(q, std::string("\x0F\x44\x00", 3) + (char)((-5 - 0 + 8) * 16))) << "unit 0 at alpha 48";
  EXPECT_TRUE(has(q, std::string("\x0F\x44\x00", 3) + (char)((-5 - 2 + 8) * 16))) << "unit 2 at alpha 16";
  EXPECT_TRUE(has(q, std::string("\x0F\x00\x00\x80", 4))) << "the alpha restored";
  EXPECT_TRUE(has(q, "$col808080;"));
  EXPECT_TRUE(has(q, msgStyleInit));
  msgRangeDrawRevealed(&r, 40, 60);
  EXPECT_FALSE(msgRangeIsRevealed(&r));
  msgRangeDrawRevealed(&r, 40, 60);
  EXPECT_TRUE(msgRangeIsRevealed(&r)) << "after four draws";
  // The fade runs -5, -2, 1 and then 3, since 4 would pass the number of units.
  EXPECT_EQ(r.fade, 3);
  EXPECT_EQ(r.revealed, 3);
}

TEST_F(Widgets, IconCodesDrawTheirCellsAndAdvance) {
  // Codes 1 to 4 draw the disc, cell 68, and a symbol over it, and advance by 20. Codes 10 and 12
  // draw one cell and advance by 18. The others send nothing and take no room.
  const struct {
    s32 code, advance;
    std::vector<s32> cells;
  } cases[] = {{1, 20, {68, 73}}, {2, 20, {68, 72}}, {3, 20, {68, 74}}, {4, 20, {68, 71}},
               {10, 18, {305}},   {12, 18, {307}},   {0, 0, {}},         {5, 0, {}},        {13, 0, {}}};
  for (const auto &c : cases) {
    const u32 *m = mark();
    EXPECT_EQ(msgRangeDrawIcon(100, 50, c.code, 128), c.advance) << c.code;
    const Sent s = since(m);
    EXPECT_EQ(cells_drawn(s), c.cells) << c.code;
    if (c.code == 1) {
      // The disc sits one pixel right of and one above the position passed in.
      EXPECT_EQ(s.prims[0].x[0], 101);
      EXPECT_EQ(s.prims[0].y[0], 49);
    }
  }
  // In a range: "&01" is the disc and icon 73; "&1" prints as text.
  std::string icon = "&01", digit = "&1";
  RevealRange r{};
  msgRangeSetText(&r, icon.data());
  const u32 *m = mark();
  msgRangeDraw(&r, 100, 50);
  EXPECT_EQ(cells_drawn(since(m)), (std::vector<s32>{68, 73}));
  msgRangeSetText(&r, digit.data());
  zgl_font_reset_for_tests();
  m = mark();
  msgRangeDraw(&r, 100, 50);
  EXPECT_TRUE(since(m).prims.empty());
  EXPECT_TRUE(has(queued(), "&"));
}

TEST_F(Widgets, TheChoiceBoxIgnoresInputOnceDecided) {
  // An answer of 1 is a choice made, 2 is a cancel and 0 is neither. Once one of the first two has
  // come, later presses give 0, make no sound and leave the result as it was.
  const struct {
    s32 initial;
    std::vector<std::pair<u16, u16>> presses;  // first set, second set, a frame each
    std::vector<s32> answers;
    s32 result;
    std::vector<u32> sounds;
  } cases[] = {
      {0, {{ZGL_PAD_CIRCLE, 0}, {ZGL_PAD_CROSS, ZGL_PAD_RIGHT}}, {1, 0}, 0, {0x1000002}},
      {0, {{0, ZGL_PAD_RIGHT}, {ZGL_PAD_CIRCLE, 0}, {0, ZGL_PAD_LEFT}}, {0, 1, 0}, 1, {0x1000001, 0x1000002}},
      {1, {{0, ZGL_PAD_LEFT}, {0, ZGL_PAD_LEFT}, {ZGL_PAD_CROSS, 0}, {ZGL_PAD_CIRCLE, 0}}, {0, 0, 2, 0}, 2,
       {0x1000001, 0x1000001, 0x1000008}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "from option " << c.initial);
    choiceInit("Overwrite?", c.initial);
    EXPECT_STREQ(msgBuffer, "Overwrite?");
    // The options lie 120 pixels apart from x 160, so option 1 starts at 280.
    EXPECT_EQ(choiceState.cursor.x, c.initial * 120 + 160);
    std::vector<s32> answers;
    for (const auto &p : c.presses) {
      press(p.first, p.second);
      answers.push_back(choiceUpdate());
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(choiceGetResult(), c.result);
    EXPECT_EQ(zt::sounds_started(), c.sounds);
  }
  choiceInit("Go?", 0);
  press(0, ZGL_PAD_RIGHT);
  choiceUpdate();
  // The target changes in the same update as the press, and the test looks at it rather than at
  // the cursor's current x.
  EXPECT_EQ(choiceState.cursor.targetX, 280) << "the cursor glides to the second option";
}

TEST_F(Widgets, CountdownsEndByTimeOrButtonUnlessBelowMinusOne) {
  // Each counter is what the tick of that frame returns. Starting from 5, the first tick gives 4
  // and the press brings it straight to 0, where it stays.
  const struct {
    const char *what;
    s32 frames;
    std::vector<u16> presses;  // a frame each
    std::vector<s32> counters;
    s32 sounds;
  } cases[] = {
      {"counts down to 0", 3, {0, 0, 0, 0}, {2, 1, 0, 0}, 0},
      {"a press ends it at once", 5, {0, ZGL_PAD_CROSS, 0}, {4, 0, 0}, 1},
      {"-1 waits for circle or cross", -1, {0, 0, ZGL_PAD_SQUARE, ZGL_PAD_CIRCLE}, {-1, -1, -1, 0}, 1},
      {"-2 never ends", -2, {0, ZGL_PAD_CIRCLE, ZGL_PAD_CROSS}, {-2, -2, -2}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    countdownInit("Saved.", c.frames);
    std::vector<s32> got;
    for (u16 p : c.presses) {
      press(p);
      got.push_back(countdownTick());
    }
    EXPECT_EQ(got, c.counters);
    // One confirm sound for each press that ended a countdown. Running out by time makes none, so
    // the expected list is then empty.
    EXPECT_EQ(zt::sounds_started(), std::vector<u32>((size_t)c.sounds, 0x1000002u));
  }
}

TEST_F(Widgets, BoxTextsAreCutToTheBufferAtACharacterBoundary) {
  const std::string longer(300, 'a');
  countdownInit(longer.c_str(), 10);
  EXPECT_EQ(strlen(msgBuffer), 255u) << "256 bytes with the terminator";
  // The pair would fill bytes 254 and 255 and leave no place for the terminator, so the text ends
  // before it.
  const std::string pair_at_end = std::string(254, 'a') + "\xA4\xA2" + "tail";
  choiceInit(pair_at_end.c_str(), 0);
  EXPECT_EQ(strlen(msgBuffer), 254u) << "the pair left out whole";
  msgBuffer[0] = 0;
  // The result is the length of the whole buffer after the append, with the escape shortened to
  // one line feed. Appending null leaves 7, and six more characters make 13.
  EXPECT_EQ(msgBufferAppend("one\\ntwo"), 7);
  EXPECT_STREQ(msgBuffer, "one\ntwo");
  EXPECT_EQ(msgBufferAppend(nullptr), 7);
  EXPECT_EQ(msgBufferAppend(" three"), 13);
}

class Repay : public Widgets {
 protected:
  const char *names[MSG_ITEMS] = {};
  s32 costs[MSG_ITEMS] = {}, counts[MSG_ITEMS] = {};
  s32 balance = 12345;
  MessageSlot slot{};
  void SetUp() override {
    Widgets::SetUp();
    msgSlotInit(&slot, MSG_KIND_LIST);
    slot.x = 40, slot.y = 60, slot.z = 100, slot.width = 400, slot.height = 240;
    slot.list.repay = 1;
    // The list holds pointers to this fixture's arrays and balance, so a test changes what is
    // shown by writing to them. They are set after msgSlotInit, which prepares the slot first.
    slot.list.names = names, slot.list.costs = costs, slot.list.counts = counts, slot.list.balance = &balance;
  }
};

TEST_F(Repay, AnEmptyListSaysSoInTheDarkerGrey) {
  names[3] = "Potion";  // a name without a count is not listed
  const s32 calls = msg_list_icon_calls_for_tests();
  zgl_font_reset_for_tests();
  drawSellPanel(&slot);
  const std::string q = queued();
  EXPECT_TRUE(has(q, "$col50509c;No items to sell."));
  EXPECT_TRUE(has(q, "$col4b4b4b;:Sell"));
  EXPECT_TRUE(has(q, "$col828282;:Close"));
  EXPECT_TRUE(has(q, "Remaining Debt: "));
  EXPECT_FALSE(has(q, "Potion"));
  EXPECT_EQ(msg_list_icon_calls_for_tests(), calls + 1);
  // 12345G centred: five digits.
  EXPECT_EQ(debtBoxCenterX(&slot, 12345), 40 + 200 - (165 + 75 + 15) / 2);
  // The width is 165 for the label, 15 a digit and 15 for the "G". Zero still has one digit, so
  // 195 is halved to 97 and the text starts at 143.
  EXPECT_EQ(debtBoxCenterX(&slot, 0), 40 + 200 - (165 + 15 + 15) / 2);
}

TEST_F(Repay, ListedItemsLightTheSellButtonAndFormTheirRows) {
  counts[2] = 4, names[2] = "Ether", costs[2] = 80;
  zgl_font_reset_for_tests();
  drawSellCloseButtons(&slot);
  EXPECT_TRUE(has(queued(), "$col828282;:Sell"));
  char row[128];
  sellFormatRow(row, sizeof row, 72, "Ether", 80, 4, 0x50509C);
  // The columns are offsets from the x of 72: the name at +10, the price at +190 and the count at
  // +290.
  EXPECT_STREQ(row, "$col50509c;$ax82;Ether$ax262;80G$ax362;4");
  // A row longer than its buffer is cut and terminated.
  char tiny[12];
  EXPECT_EQ(sellFormatRow(tiny, sizeof tiny, 72, "Ether", 80, 4, 0), 11);
  EXPECT_EQ(tiny[11], 0);

  // Together with entry 2 from above, entries 0, 2, 5 and 9 now have a count. The list shows them
  // without gaps.
  counts[0] = 1, counts[5] = 2, counts[9] = 3;
  const struct {
    // The cursor's y is rounded to a row and the row picks the filled entry of that rank. 44 is
    // row 1, entry 2, while 46 is already row 2, entry 5. Row 4 has no entry, hence -1.
    s32 cursor_y, entry;
  } ranks[] = {{0, 0}, {30, 2}, {60, 5}, {90, 9}, {120, -1}, {44, 2}, {46, 5}};
  for (const auto &r : ranks) EXPECT_EQ(sellCursorFilledRank(r.cursor_y, counts), r.entry) << r.cursor_y;
  EXPECT_EQ(sellCountFilledSlots(counts), 4);
  // Counts the filled entries before index 5, which are 0 and 2. Entry 5 itself is left out.
  EXPECT_EQ(sellCountFilled(counts, 5), 2);
}

TEST_F(Widgets, TheAcquiredNoticeNamesTheItemAndItsCount) {
  char text[512];
  // The multiplication sign and the number are added only for a count above one.
  formatAcquiredText(text, sizeof text, "Potion", 3);
  EXPECT_EQ(std::string(text), std::string(fontStylePrefix) + "$prop1;Acquired $col50509c;Potion$col808080; \xA1\xDF $han1;3.");
  formatAcquiredText(text, sizeof text, "Potion", 1);
  EXPECT_EQ(std::string(text), std::string(fontStylePrefix) + "$prop1;Acquired $col50509c;Potion$col808080;.");
  const std::string huge(600, 'n');
  formatAcquiredText(text, sizeof text, huge.c_str(), 2);
  EXPECT_LT(strlen(text), sizeof text);
  // The name is what gets shortened, so even an overlong one leaves the closing full stop in
  // place.
  EXPECT_EQ(text[strlen(text) - 1], '.');
  EXPECT_GT(acquiredTextWidth("Potion", 3), acquiredTextWidth("Potion", 1));
}

TEST_F(Widgets, EntryValuesByMode) {
  // Mode 1 shows hours, minutes and seconds at 30 frames a second: 111690 / 30 = 3723 seconds, or
  // 01 02 03. Mode 2 shows minutes, seconds and hundredths. Mode 0 pads to the digits asked for
  // and drops the sign.
  const struct {
    s32 mode;
    s64 value;
    s32 digits;
    const char *shown;
  } cases[] = {
      {1, 111690, 0, "010203"},          // 3,723 seconds
      {1, 0, 0, "000000"},
      {1, 99 * 108000 + 59 * 1800 + 59 * 30, 0, "995959"},
      {2, 3 * 1800 + 7 * 30 + 15, 0, "030749"},  // 15 frames: 49 hundredths
      {2, 7, 0, "000022"},                       // 23 hundredths less the correction 1
      {0, 42, 4, "0042"},
      {0, -42, 4, "0042"},
  };
  for (const auto &c : cases) {
    MessageSlot s{};
    msgSlotInit(&s, MSG_KIND_ENTRY);
    s.entry.mode = c.mode, s.entry.value = c.value, s.entry.digits = c.digits;
    char buf[24];
    formatEntryValue(buf, &s);
    EXPECT_STREQ(buf, c.shown) << c.mode << " " << c.value;
  }
}

TEST_F(Widgets, AModeOneEntryShowsItsSixDigitsBetweenColons) {
  MessageSlot s{};
  msgSlotInit(&s, MSG_KIND_ENTRY);
  s.x = 100, s.y = 80, s.z = 10, s.width = 144, s.height = 84;
  s.entry.mode = 1, s.entry.value = 111690, s.entry.normalColor = 0xC0C0C0;
  zgl_font_reset_for_tests();
  drawEntryDigits(&s, talkBoxContentX(&s), talkBoxContentY(&s));
  const std::string q = queued();
  std::string shown;
  // Every glyph is queued behind its own "$han1;", six bytes long, so the byte after it is the
  // character shown. The two colons are queued ahead of the digits.
  for (size_t at = q.find("$han1;"); at != std::string::npos; at = q.find("$han1;", at + 1)) shown += q[at + 6];
  EXPECT_EQ(shown, "::010203");
  EXPECT_TRUE(has(q, "$colc0c0c0;"));
}

TEST_F(Widgets, TheFlashFadesFromHalfToFullAndBack) {
  MessageSlot s{};
  msgSlotInit(&s, MSG_KIND_ENTRY);
  timecodeSetColor(&s, 0x00102030);
  // With no flash started the colour passes through unchanged.
  EXPECT_EQ(entryFadeColor(&s), 0x00102030u);
  timecodeStartCounter(&s, 0x00808080);
  const struct {
    // The colour climbs from half to full in 8 frames: at 4 it is 0x40 + 0x20 = 0x60. It is full
    // at 8 and 11, back to 0x60 at 16, and stays at half from 20 on.
    s32 counter;
    u32 colour;
  } cases[] = {{0, 0x404040}, {4, 0x606060}, {8, 0x808080}, {11, 0x808080}, {16, 0x606060}, {20, 0x404040}, {90, 0x404040}};
  for (const auto &c : cases) {
    s.entry.flashCounter = c.counter;
    EXPECT_EQ(entryFadeColor(&s), c.colour) << c.counter;
  }
}

TEST(EntryDigits, LeastSignificantFirstWithASignByte) {
  // The digits are followed by a sign byte, 0 or 1, and then the closing zero. A minimum of 6 pads
  // -1203 with zeros at the high end, which stand last here.
  const struct {
    s64 value;
    s32 minimum;
    std::string text;
  } cases[] = {{1203, 0, std::string("3021\0", 5)}, {-1203, 6, std::string("302100\x01", 7)}, {0, 0, std::string("0\0", 2)}};
  for (const auto &c : cases) {
    char buf[32];
    numberToDigitsLsbFirst(buf, sizeof buf, c.value, c.minimum);
    EXPECT_EQ(std::string(buf, c.text.size()), c.text) << c.value;
    EXPECT_EQ(buf[c.text.size()], 0);
    // Starts at 7, a value none of the cases expects, so a conversion that stored nothing would be
    // noticed.
    s64 back = 7;
    digitsLsbFirstToNumber(&back, buf);
    EXPECT_EQ(back, c.value);
  }
  char small[5];
  numberToDigitsLsbFirst(small, sizeof small, 123456, 0);
  // Five bytes leave room for three digits, the sign and the end. The lowest digits are the ones
  // kept, as they are written first.
  EXPECT_EQ(std::string(small, 4), std::string("654\0", 4)) << "cut to the buffer, still signed and ended";
  // Digits are numbered from 1 at the low end, and the sign is ignored: digit 3 of -907 is 9.
  // Position 0 and positions beyond the number give 0.
  const struct {
    s64 value;
    s32 n, digit;
  } at[] = {{12345, 1, 5}, {12345, 3, 3}, {12345, 6, 0}, {12345, 0, 0}, {-907, 2, 0}, {-907, 3, 9}};
  for (const auto &a : at) EXPECT_EQ(decimalDigitAt(a.value, a.n), a.digit) << a.value << " " << a.n;
}

}  // namespace
