// Caption files converted into their timed, centred list: the ":" rule,
// comments and empty lines, backslash lines, malformed times, the end
// entry, and a bounded output however long the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "game1/field/movie.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Converts caption text with caption_convert and decodes the packed bytes again, so the tests can
// compare plain times and strings. The packed list is a zero byte followed by entries: a 16-bit
// time with the low byte first, then lines that each open with 0x01 and an offset byte, separated
// by newlines, then a zero. An entry with the time CAPTION_END and no lines closes it. Each
// conversion made through convert also checks that this end is there.
struct Entry {
  u32 time;
  std::vector<std::string> lines;  // text without the line head
  std::vector<u8> offsets;
};

// The list read back; false when it is not ended by the end entry.
bool read_list(const std::vector<u8> &out, std::vector<Entry> *entries) {
  size_t i = 1;
  if (out.empty() || out[0] != 0) return false;
  // Both time bytes must lie inside the buffer; running out before the end entry falls through to
  // false.
  while (i + 2 <= out.size()) {
    Entry e;
    e.time = out[i] | out[i + 1] << 8;
    i += 2;
    std::string line;
    bool in_line = false;
    while (i < out.size() && out[i] != 0) {
      // 0x01 is a line head only where a line begins; inside a line it would be kept as text.
      if (out[i] == 0x01 && !in_line) {
        e.offsets.push_back(out[i + 1]);
        i += 2;
        in_line = true;
        continue;
      }
      if (out[i] == '\n') {
        e.lines.push_back(line);
        line.clear();
        in_line = false;
        ++i;
        continue;
      }
      line += (char)out[i++];
    }
    // Newlines separate lines and do not end them, so the last line of an entry is stored here.
    if (in_line) e.lines.push_back(line);
    ++i;
    // An end entry that carries text does not count as a proper end.
    if (e.time == CAPTION_END) return e.lines.empty();
    entries->push_back(e);
  }
  return false;
}

s32 convert(const std::string &file, std::vector<Entry> *entries, std::vector<u8> *raw = nullptr, u32 room = 4096) {
  // Filled with 0xEE so bytes the conversion never wrote cannot pass for the zeros that end an
  // entry.
  std::vector<u8> out(room, 0xEE);
  const s32 last = caption_convert(file.data(), (u32)file.size(), out.data(), room);
  EXPECT_TRUE(read_list(out, entries)) << "the list is ended";
  if (raw) *raw = out;
  return last;
}

class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zgl_font_reset_for_tests();
  }
};

TEST_F(Captions, TimesAddUpByTheColonRule) {
  struct Case {
    const char *time;
    u32 frames;
  };
  // The first colon multiplies by 60 and the second by 30: 1:02:15 is (1 * 60 + 2) * 30 + 15 =
  // 1875, while 2:15 is 2 * 60 + 15 = 135. Nothing after a colon counts as 0, so 3: is 180.
  static const Case cases[] = {{"1:02:15", 1875}, {"2:15", 135}, {"45", 45}, {"0:0:1", 1}, {"3:", 180}};
  for (const Case &c : cases) {
    std::vector<Entry> e;
    // The comment line in front is needed: without one the file converts to no entries, as the
    // next test shows.
    const s32 last = convert(std::string(";movie\n") + c.time + "\tHello\n", &e);
    ASSERT_EQ(e.size(), 1u) << c.time;
    EXPECT_EQ(e[0].time, c.frames) << c.time;
    EXPECT_EQ(last, (s32)c.frames) << c.time;
    EXPECT_EQ(e[0].lines, std::vector<std::string>{"Hello"});
  }
}

TEST_F(Captions, AFileWithoutALeadingCommentHasNone) {
  std::vector<Entry> e;
  // -1 means that no caption was found; the list is still written and ended, which convert checks.
  EXPECT_EQ(convert("10 Hello\n20 World\n", &e), -1);
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(convert("", &e), -1);
  EXPECT_TRUE(e.empty());
}

TEST_F(Captions, CommentsAndEmptyLinesAreSkippedAndANonDigitEndsTheList) {
  std::vector<Entry> e;
  const s32 last = convert(";head\r\n\r\n10  \t First\r\n;between\n\n\n20 Second\nend here\n30 Never\n", &e);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].time, 10u);
  EXPECT_EQ(e[0].lines, std::vector<std::string>{"First"}) << "blanks after the time are skipped";
  EXPECT_EQ(e[1].time, 20u);
  EXPECT_EQ(last, 20);
}

TEST_F(Captions, ABackslashGivesTwoLinesEachCentred) {
  std::vector<Entry> e;
  convert(";c\n100 Short\\A much longer line\n", &e);
  ASSERT_EQ(e.size(), 1u);
  ASSERT_EQ(e[0].lines, (std::vector<std::string>{"Short", "A much longer line"}));
  ASSERT_EQ(e[0].offsets.size(), 2u);
  // Called for its effect and not its result: the control string is measured first so that the
  // widths below are taken in the same font state as the converter's.
  zglFontGetStringWidth(movieCaptionControl);
  for (int i = 0; i < 2; ++i) {
    const s32 w = zglFontGetStringWidth(e[0].lines[(size_t)i].c_str());
    // The complement of half the width is -(w / 2) - 1 as a byte: a width of 100 gives ~50, or
    // -51, a start left of the centre.
    EXPECT_EQ(e[0].offsets[(size_t)i], (u8) ~(u8)(w / 2)) << i;
  }
  EXPECT_NE(e[0].offsets[0], e[0].offsets[1]) << "the longer line starts further left";
}

TEST_F(Captions, MalformedTimesSkipTheirEntryAndTimesPastTheEndStopTheList) {
  std::vector<Entry> e;
  zt::StderrCapture err;
  // The entry with a letter in its time and the one without text are dropped and reading goes on.
  // 70000 does not fit in 16 bits and stops the list, so the valid 40 after it is not reached.
  convert(";c\n1x2 Bad\n12\n30 Good\n70000 Too late\n40 Never\n", &e);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].time, 30u);
  EXPECT_NE(err.take().find("caption time is malformed"), std::string::npos);
}

TEST_F(Captions, ThreeHundredEntriesConvertWithinTheBufferGiven) {
  std::string file = ";many\n";
  // Times restart at 0 every ten entries, so the conversion cannot depend on rising times.
  for (int i = 0; i < 300; ++i) file += std::to_string(i % 10) + " " + (char)('a' + i % 26) + "\n";
  // The converted form is longer than the file: each entry gains a time word and a line head.
  std::vector<Entry> e;
  std::vector<u8> raw;
  // A line such as "0 a" and its newline take 4 bytes in the file and 6 in the list: two for the
  // time, two for the line head, the letter and the closing zero.
  convert(file, &e, &raw, CAPTION_ROOM);
  EXPECT_EQ(e.size(), 300u);
  EXPECT_EQ(e[299].lines, std::vector<std::string>{std::string(1, (char)('a' + 299 % 26))});
  // A small buffer keeps what fits and is still ended, nothing past it written.
  std::vector<u8> small(200 + 16, 0xEE);
  zt::StderrCapture err;
  caption_convert(file.data(), (u32)file.size(), small.data(), 200);
  // The 16 bytes beyond the stated room must keep their fill.
  for (size_t i = 200; i < small.size(); ++i) ASSERT_EQ(small[i], 0xEE) << i;
  // Cut to the stated 200 bytes, so the end entry has to be found within them.
  std::vector<u8> kept(small.begin(), small.begin() + 200);
  std::vector<Entry> some;
  EXPECT_TRUE(read_list(kept, &some));
  EXPECT_GT(some.size(), 10u);
  EXPECT_LT(some.size(), 300u);
  EXPECT_NE(err.take().find("do not fit"), std::string::npos);
}

TEST_F(Captions, NextLineSkipsEmptyAndCommentLines) {
  const std::string t = "first\n\n;x\r\n;y\nsecond\n";
  // The end is passed in explicitly, and it is also the answer when no further caption line
  // exists.
  const char *p = caption_nextline(t.data(), t.data() + t.size());
  EXPECT_EQ(std::string(p, 6), "second");
  const std::string none = "only\n;c\n\n";
  EXPECT_EQ(caption_nextline(none.data(), none.data() + none.size()), none.data() + none.size());
}

}  // namespace
