/*
 * Checks the path of a message text: a fed string is formatted into one shared output buffer,
 * wrapped and tagged, then revealed by a moving cursor, scrolled and finally rewound. The slots of
 * these tests hold pointers into that buffer, and its write cursor and the tag table are shared
 * too, so independent cases call textOutputReset before they take a slot. A slot has to be started
 * and fitted before text is fed to it, since the wrap width comes from the fit. The tests at the
 * end cover the line, row and markup helpers, which need no slot.
 */
#include "game2/ui/msg_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/field/game_work.h"
#include "game2/ui/glyph_tags.h"
#include "support/env_scope.h"
#include "support/font_file.h"

namespace {

// Bytes in front of the visible text: the style prefix and "$prop1;". Offsets into a slot's text
// are counted from behind them.
constexpr size_t HEAD = TEXT_STYLE_PREFIX_BYTES + TEXT_PROP_BYTES;

class MsgText : public ::testing::Test {
 protected:
  void SetUp() override {
    zgl_font_reset_for_tests();
    // The font is handed over by pointer, so the string is static and outlives every test that
    // uses it.
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
    unsetenv("ZORV_PC_TEXT_SPEED");
    // The speed is cached after its first use, so clearing the variable alone would leave an
    // earlier test's speed in force.
    msgTextResetSpeedForTests();
    gameWork.flags = 0;
    textOutputReset();
  }
  void TearDown() override {
    unsetenv("ZORV_PC_TEXT_SPEED");
    msgTextResetSpeedForTests();
  }
  // A text slot as the window pushes it, optionally wider.
  static MessageSlot slot(s32 w = 520, s32 h = 154) {
    // Returning the slot by value is fine because its text pointers lead into the shared buffer
    // and not into the slot. A step delay of 1 makes every interpAdvanceCursor call move the
    // cursor.
    MessageSlot s{};
    msgTextSlotStart(&s);
    msgTextSlotFit(&s, -5, 300, w, h);
    s.text.stepDelay = 1;
    return s;
  }
  static std::string body(const MessageSlot &s) { return std::string(s.text.start + HEAD); }
  static std::vector<std::string> lines(const MessageSlot &s) {
    std::vector<std::string> out;
    const std::string b = body(s);
    // Cuts the body at line feeds. An empty body gives one empty line, and a closing line feed
    // gives an empty last one.
    size_t from = 0;
    for (;;) {
      const size_t nl = b.find('\n', from);
      out.push_back(b.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
      if (nl == std::string::npos) return out;
      from = nl + 1;
    }
  }
  static s32 styled_width(const std::string &line) {
    // Measured behind the same head as the stored text, so the result can be compared with the
    // slot's wrap width.
    return zglFontGetStringWidth((std::string(fontStylePrefix) + "$prop1;" + line).c_str());
  }
};

TEST_F(MsgText, TheStyledHeadIsWrittenAndNotRevealed) {
  MessageSlot s = slot();
  EXPECT_EQ(std::string(s.text.start, HEAD), std::string(fontStylePrefix) + "$prop1;");
  EXPECT_EQ(s.text.reveal, s.text.start + HEAD);
  // The default slot of 520 by 154 pixels shows three lines and leaves 440 pixels to wrap in.
  EXPECT_EQ(s.text.visibleLines, 3);
  EXPECT_EQ(s.text.wrapWidth, 440);
  // The output cursor rests on the terminator behind the head, which is where the first fed text
  // goes.
  EXPECT_EQ(textOutputCursor, s.text.start + HEAD);
}

// Text units a reveal step moves by, read once from the environment.
TEST_F(MsgText, RevealSpeedComesFromTheEnvironment) {
  // The results fit a value held to 1 to 16 and then doubled: 40 counts as 16 and gives 32 units,
  // -4 counts as 1 and gives 2. Unset acts like 3.
  struct Case {
    const char *value;  // null: unset
    long units;
  } cases[] = {{nullptr, 6}, {"1", 2}, {"40", 32}, {"-4", 2}, {"5", 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("ZORV_PC_TEXT_SPEED", c.value, 1);
    else
      unsetenv("ZORV_PC_TEXT_SPEED");
    msgTextResetSpeedForTests();
    textOutputReset();
    // The text has 72 characters and the fastest case takes two steps of 32, so neither step
    // reaches the end. The great width keeps line breaks out of the count.
    MessageSlot s = slot(4000);  // one long line
    msgEntryFeedText(&s, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij");
    const char *from = s.text.reveal;
    EXPECT_EQ(interpAdvanceCursor(&s), 0);
    EXPECT_EQ(s.text.reveal - from, c.units);
    // Read once: a later change is not seen.
    setenv("ZORV_PC_TEXT_SPEED", "16", 1);
    from = s.text.reveal;
    interpAdvanceCursor(&s);
    EXPECT_EQ(s.text.reveal - from, c.units);
  }
}

TEST_F(MsgText, RevealSkipsCommandsAndStopsAtTheWindowEnd) {
  MessageSlot s = slot();
  msgEntryFeedText(&s, "$col00ff00;ab\nc\nd\ne\nf");
  ASSERT_EQ(s.text.totalLines, 5);
  // Three lines from the start end at the line feed behind "d", as the head and the colour command
  // hold no line feeds themselves.
  const char *windowEnd = textSkipLines(s.text.start, 3);
  ASSERT_EQ(*windowEnd, '\n');
  // The colour command costs nothing: six units reach past "ab\nc".
  EXPECT_EQ(interpAdvanceCursor(&s), 1);
  EXPECT_EQ(s.text.reveal, windowEnd);
  // At the end of the window further calls stay put and go on returning 1, although two more lines
  // are waiting below.
  EXPECT_EQ(interpAdvanceCursor(&s), 1);
  EXPECT_EQ(s.text.reveal, windowEnd);
}

TEST_F(MsgText, AStepDelayAndTheHoldSlowTheReveal) {
  MessageSlot s = slot(4000);
  msgEntryFeedText(&s, "abcdefghijklmnopqrstuvwxyz");
  // With a delay of 3 the first two calls only count and the third moves the default 6 units.
  s.text.stepDelay = 3;
  const char *from = s.text.reveal;
  interpAdvanceCursor(&s);
  interpAdvanceCursor(&s);
  EXPECT_EQ(s.text.reveal, from);
  interpAdvanceCursor(&s);
  EXPECT_EQ(s.text.reveal - from, 6);
  s.text.hold = 1;
  // Three calls are enough for one more step at this delay, so an unmoved cursor is due to the
  // hold.
  for (int i = 0; i < 3; ++i) interpAdvanceCursor(&s);
  EXPECT_EQ(s.text.reveal - from, 6);
}

// Every line fits the wrap width, the next word would not, no line starts
// with a space, and nothing of the text is lost but the spaces at breaks.
TEST_F(MsgText, AWideSlotWrapsAt440WithoutLeadingSpaces) {
  MessageSlot s = slot(520);
  const std::string text =
      "the quick brown fox jumps over the lazy dog while seven wizards quietly hex the jolly "
      "sphinx of black quartz and judge my vow";
  msgEntryFeedText(&s, text.c_str());
  const std::vector<std::string> ls = lines(s);
  ASSERT_GE(ls.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < ls.size(); ++i) {
    SCOPED_TRACE(ls[i]);
    EXPECT_NE(ls[i][0], ' ');
    EXPECT_LE(styled_width(ls[i]), 440);
    if (i + 1 < ls.size()) {
      // When the next line is a single word, find returns npos and substr takes the whole line.
      const std::string next = ls[i + 1].substr(0, ls[i + 1].find(' '));
      // Adding the next word must exceed the width, which proves that the line was not broken too
      // early.
      EXPECT_GT(styled_width(ls[i] + " " + next), 440);
    }
    // One space goes back in at each break. The joined text matches only if every break swallowed
    // exactly one space.
    joined += (i ? " " : "") + ls[i];
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(s.text.totalLines, (s32)ls.size());
  EXPECT_EQ(textOutputCursor, s.text.start + strlen(s.text.start));
}

TEST_F(MsgText, FedTextsBecomeTheirFormattedForm) {
  // %d becomes %s, and the two characters backslash and n become a real line feed. A line feed at
  // the very end stays in the body but opens no further line, so "end\n" counts as one.
  struct Case {
    const char *fed, *body, *speaker;
    s32 lines;
  } cases[] = {
      {"Pay %d coins", "Pay %s coins", nullptr, 1},
      {"[Mira]Hello there", "Hello there", "Mira", 1},
      {"[Mira Hello", "[Mira Hello", nullptr, 1},  // no "]": no name
      {"one\\ntwo\nthree", "one\ntwo\nthree", nullptr, 3},
      {"end\n", "end\n", nullptr, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fed);
    textOutputReset();
    MessageSlot s = slot();
    msgEntryFeedText(&s, c.fed);
    EXPECT_EQ(body(s), c.body);
    if (c.speaker) {
      ASSERT_NE(s.text.speaker, nullptr);
      // The speaker points at the name within a longer text. It ends at the closing bracket and
      // not at a zero, so the comparison is cut there.
      EXPECT_EQ(std::string(s.text.speaker, strcspn(s.text.speaker, "]")), c.speaker);
    } else {
      EXPECT_EQ(s.text.speaker, nullptr);
    }
    EXPECT_EQ(s.text.totalLines, c.lines);
  }
}

TEST_F(MsgText, FeedingAppendsToTheSameText) {
  MessageSlot s = slot();
  msgEntryFeedText(&s, "first");
  msgEntryFeedText(&s, "\nsecond");
  EXPECT_EQ(body(s), "first\nsecond");
  EXPECT_EQ(s.text.totalLines, 2);
  MessageSlot other{};
  other.kind = MSG_KIND_LIST;
  msgEntryFeedText(&other, "x");  // not a text slot
  EXPECT_EQ(body(s), "first\nsecond");
}

TEST_F(MsgText, ScrollingIsClampedToTheLastPageAndSlides) {
  MessageSlot s = slot();
  msgEntryFeedText(&s, "1\n2\n3\n4\n5\n6\n7\n8");
  ASSERT_EQ(s.text.totalLines, 8);
  interpScrollBy(&s, 10);
  // Lines count from 1. Asking for 1 + 10 = 11 is held to 8 - 3 + 1 = 6, the first line of the
  // last full page, and five rows of 30 pixels make the target 150.
  EXPECT_EQ(s.text.firstLine, 6);
  EXPECT_EQ(s.text.scrollTarget, 150);
  EXPECT_TRUE(s.flags & MSG_SCROLLING);
  int frames = 0;
  std::vector<s32> ys;
  while (!interpStepCosine(&s) && frames < 20) ys.push_back(s.text.scrollY), ++frames;
  // The call that ends the slide is not counted by the loop, hence the + 1. Seven steps of 23
  // degrees reach 161, and the eighth passes 180.
  EXPECT_EQ(frames + 1, 8);  // a long slide: 23 degrees a frame
  EXPECT_EQ(s.text.scrollY, 150);
  for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]);
  interpScrollBy(&s, -10);
  EXPECT_EQ(s.text.firstLine, 1);
  EXPECT_EQ(s.text.scrollTarget, 0);
}

TEST_F(MsgText, AButtonMarkerLeavesItsPlaceholderAndOneTag) {
  struct Case {
    const char *marker;
    s32 kind;
    const char *placeholder;
  } cases[] = {{"<\xA1\xFB>", 1, glyphTagText}, {"<\xA1\xDF>", 4, glyphTagText}, {"<R3>", 5, glyphTagAlternateText}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    textOutputReset();
    MessageSlot s = slot();
    msgEntryFeedText(&s, (std::string("Press ") + c.marker + " now").c_str());
    EXPECT_EQ(strlen(c.placeholder), 16u);
    EXPECT_EQ(body(s), std::string("Press ") + c.placeholder + " now");
    int tags = 0;
    for (const TextTag &t : textTagTable)
      if (t.text) {
        ++tags;
        EXPECT_EQ(t.text, s.text.start);
        EXPECT_EQ(t.kind, c.kind);
        // "Press " is six bytes, so the tag's position is the placeholder's first byte. The reveal
        // cursor is compared with this address later.
        EXPECT_EQ(t.position, s.text.start + HEAD + 6);
        EXPECT_EQ(t.y, s.y + 2);
        // The picture's column is the styled width of what stands before it, plus a margin of 32
        // pixels from the slot's left edge.
        EXPECT_EQ(t.x, s.x + styled_width("Press ") + 32);
      }
    EXPECT_EQ(tags, 1);
    // Rewinding frees the text and its tag.
    interpRewind(&s);
    EXPECT_TRUE(s.flags & MSG_CLOSING);
    for (const TextTag &t : textTagTable) EXPECT_EQ(t.text, nullptr);
    // The space is given back as well: the next text would begin at the same address.
    EXPECT_EQ(textOutputAdvance(), s.text.start);
  }
}

TEST_F(MsgText, MarkersPastTheTagTableKeepTheirPlaceholderWithoutATag) {
  // The height has room for 40 rows of 30 pixels, more than the 21 lines fed, and each line
  // carries one marker.
  MessageSlot s = slot(4000, 30 * 40 + 64);
  std::string text;
  for (int i = 0; i < TEXT_TAGS + 1; ++i) text += "a<\xA2\xA2>\n";
  msgEntryFeedText(&s, text.c_str());
  const std::string b = body(s);
  int placeholders = 0;
  for (size_t at = b.find(glyphTagText); at != std::string::npos; at = b.find(glyphTagText, at + 1)) ++placeholders;
  EXPECT_EQ(placeholders, TEXT_TAGS + 1);
  int tags = 0;
  for (const TextTag &t : textTagTable) tags += t.text != nullptr;
  EXPECT_EQ(tags, TEXT_TAGS);
  EXPECT_EQ(textTagTable[TEXT_TAGS - 1].y, s.y + 30 * (TEXT_TAGS - 1) + 2);
}

// Texts that outgrow the buffer are cut whole characters short of its end;
// nothing is written past it and later texts stay empty until a rewind.
TEST_F(MsgText, ATextLargerThanTheBufferIsCut) {
  // The fill keeps stale zeros from passing for a terminator. It comes before the reset, which
  // would otherwise be overwritten.
  memset(textOutputBuffer, 0x55, sizeof textOutputBuffer);
  textOutputReset();
  MessageSlot s = slot();
  std::string text;
  while (text.size() < 7000) text += "\xA4\xA2\xA4\xA4 word ";
  msgEntryFeedText(&s, text.c_str());
  // Counts from the buffer's first byte up to the text's terminator, so it has to stay below the
  // buffer size.
  const size_t used = (size_t)(s.text.start - textOutputBuffer) + strlen(s.text.start);
  EXPECT_LT(used, TEXT_OUTPUT_BYTES);
  EXPECT_GT(used, TEXT_OUTPUT_BYTES - 16);
  EXPECT_EQ(textOutputBuffer[TEXT_OUTPUT_BYTES - 1], 0);
  EXPECT_LE(textOutputCursor, textOutputBuffer + TEXT_OUTPUT_BYTES - 1);
  // EUC-JP pairs kept whole: the cut text ends on an even count of high bytes.
  size_t high = 0;
  for (const char *p = s.text.start + HEAD; *p; ++p) high += (u8)*p >= 0x80;
  EXPECT_EQ(high % 2, 0u);

  MessageSlot late = slot();
  msgEntryFeedText(&late, "more");
  // With the buffer full, the late slot starts on the last byte, which is a zero. There is no room
  // for a head either, so reveal equals start.
  EXPECT_EQ(late.text.start, textOutputBuffer + TEXT_OUTPUT_BYTES - 1);
  EXPECT_EQ(*late.text.start, 0);
  EXPECT_EQ(late.text.reveal, late.text.start);
  EXPECT_EQ(interpAdvanceCursor(&late), 1);  // nothing to reveal

  interpRewind(&s);
  MessageSlot again = slot();
  // Rewinding the first text frees the whole stretch behind it, including what the late slot
  // pointed to.
  EXPECT_EQ(again.text.start, s.text.start);
  msgEntryFeedText(&again, "fits");
  EXPECT_EQ(body(again), "fits");
}

TEST_F(MsgText, ATextSlotOpensRevealsAndBlinks) {
  MessageSlot s = slot();
  msgEntryFeedText(&s, "hi");
  interpSetOpening(&s);
  // Opening takes 12 updates: after 11 the flag is still set, and the next one replaces it with
  // shown and revealing.
  for (int i = 0; i < 11; ++i) interpUpdate(&s);
  EXPECT_TRUE(s.flags & MSG_OPENING);
  interpUpdate(&s);
  EXPECT_EQ(s.flags & (MSG_OPENING | MSG_SHOWN | MSG_REVEALING), MSG_SHOWN | MSG_REVEALING);
  // One update is enough for "hi", as its two characters are fewer than the six units of a step.
  interpUpdate(&s);
  EXPECT_FALSE(s.flags & MSG_REVEALING);
  EXPECT_STREQ(s.text.reveal - 2, "hi");
  const s32 blink = s.text.blink;
  interpUpdate(&s);
  // The blink counter advances by one an update and wraps at 16. The expected value is worked out
  // modulo 16 because the start value is not fixed here.
  EXPECT_EQ(s.text.blink, (blink + 1) % 16);
  // Paused, nothing moves.
  gameWork.flags = GAME_FLAG_PAUSE;
  interpUpdate(&s);
  EXPECT_EQ(s.text.blink, (blink + 1) % 16);
}

}  // namespace

namespace {

// Line and run helpers the talk layer measures texts with.
TEST(MsgTextLines, RunsBracketsAndBreaks) {
  // A run ends at a real line feed and also at a written backslash and n. The offsets 0, 3 and 7
  // are the starts of the three runs, and 9 is the terminator.
  const char *t = "ab\ncd\\nef";
  struct Run {
    const char *at;
    s32 length;
  } runs[] = {{t, 2}, {t + 3, 2}, {t + 7, 2}, {t + 9, 0}, {"", 0}};
  for (const Run &r : runs) {
    SCOPED_TRACE(r.at);
    EXPECT_EQ(textRunLength(r.at), r.length);
    EXPECT_EQ(textFindRunEnd(r.at), r.at + r.length);
  }
  // Steps back over both kinds of break, down to the start of the text at most. From 5 in the
  // second case it passes one line feed and one two-byte escape to reach 2. A lone "n" without a
  // backslash is no break.
  struct Back {
    const char *text;
    size_t from, to;
  } backs[] = {{"ab\n\ncd", 4, 2}, {"ab\\n\ncd", 5, 2}, {"\n\nx", 2, 0}, {"abc", 3, 3}, {"n", 1, 1}};
  for (const Back &b : backs) {
    SCOPED_TRACE(b.text);
    EXPECT_EQ(textSkipLineBreaksBack(b.text + b.from, b.text), b.text + b.to);
  }
  const char *named = "[Mira]Hello";
  EXPECT_EQ(textTagBody(named), named + 1);
  EXPECT_EQ(textTagBody("Mira"), nullptr);
  EXPECT_STREQ(textSkipBracketTag(named), "Hello");
  EXPECT_STREQ(textSkipBracketTag("[Mira Hello"), "[Mira Hello");  // unclosed: no name
  char out[8];
  memset(out, 'x', sizeof out);
  EXPECT_STREQ(textCopyCounted(out, "abcdef", 3), "abc");
  EXPECT_STREQ(textCopyChars(out, "abcdef", 0), "");
  EXPECT_STREQ(textCopyCounted(out, "abcdef", -2), "");
  // The copy with count 0 put its zero over "a" alone, so the "b" of the first copy is still
  // there. A negative count acts like 0.
  EXPECT_EQ(out[1], 'b');  // only the zero written
}

TEST(MsgTextLines, PixelOffsetsToRows) {
  // Rows are 30 pixels high and exactly half a row rounds down: 15 gives row 0 and 16 gives row 1.
  // The last column rounds the distance, so from 15 the 75 pixels left give 2 rows.
  struct Case {
    s32 pixels, row, rowsTo90;
  } cases[] = {{0, 0, 3}, {15, 0, 2}, {16, 1, 2}, {30, 1, 2}, {45, 1, 1}, {46, 2, 1}, {90, 3, 0}, {-30, -0, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(pixelsToRows(c.pixels), c.row);
    EXPECT_EQ(textRowsBetween(c.pixels, 90), c.rowsTo90);
    EXPECT_EQ(deltaPerStep(c.pixels, 90), c.rowsTo90);
  }
}

// The builders' markup; the appenders never write past the size given.
TEST(MsgTextMarkup, TagsAndRunsWithinTheirBuffers) {
  EXPECT_STREQ(fontColorTag(0x12ab34), "$col12ab34;");
  // The top byte is dropped, so a colour that carries alpha still gives six hex digits.
  EXPECT_STREQ(fontColorTag(0xFF000005), "$col000005;");
  EXPECT_STREQ(fontZoomTag(3), "$zoom3,3;");
  char buf[64] = "ab";
  EXPECT_EQ(appendXAdvanceTag(buf, sizeof buf, -4), buf + 8);
  EXPECT_STREQ(buf, "ab$ax-4;");
  appendNumberText(buf, sizeof buf, 250);
  EXPECT_STREQ(buf, "ab$ax-4;250");
  // Unlike the appenders, this one starts over at the buffer's beginning, and the earlier text is
  // gone.
  EXPECT_STREQ(textFormatHanTag(buf, sizeof buf, "12"), "$han1;12");

  buf[0] = 0;
  const char *lines = "first\nsecond";
  // Takes one line and returns the start of the next, so repeated calls walk through a text. On
  // the last line the result points at the terminator.
  const char *next = appendColoredRun(buf, sizeof buf, lines, 0xffffff);
  EXPECT_STREQ(buf, "$colffffff;first");
  EXPECT_STREQ(next, "second");
  buf[0] = 0;
  next = appendStyledRun(buf, sizeof buf, next, 0x808080);
  EXPECT_EQ(std::string(buf), std::string(fontStylePrefix) + "$prop1;$col808080;second");
  EXPECT_EQ(*next, 0);

  char small[10];
  memset(small, 0x55, sizeof small);
  small[0] = 0;
  // The size passed is 6 though the array has 10 bytes, so a write past the limit would show up in
  // the fill. Five characters and the zero fit.
  appendColoredRun(small, 6, "abc", 0);
  EXPECT_STREQ(small, "$col0");
  EXPECT_EQ((u8)small[6], 0x55u);
  appendNumberText(small, 6, 7);  // full: nothing more
  EXPECT_STREQ(small, "$col0");
  EXPECT_EQ((u8)small[6], 0x55u);
}

}  // namespace
