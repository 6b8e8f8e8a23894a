/*
 * Converts menu markup to the byte form of the message queue, pushes it into a queue laid over a
 * message buffer and pops it back as two-byte characters. The fixture loads the font before
 * anything else, since conversion and widths go through it, then takes a buffer and points the
 * queue at its area. A pop stops at an event and leaves its code and argument in the queue, so the
 * checks read those fields right after the call. The converter and the reset also leave results in
 * globals, such as cnvCW and ctrlCodeFlags.
 */
#include "game1/menu/msg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/font.h"
#include "support/game1_font.h"

namespace {

std::string convert(const char *markup) {
  u8 out[1024];
  MSG_convert(out, sizeof out, markup, -1);
  // The length comes from MSG_getSize and not from strlen, because converted text can hold zero
  // bytes: waitkey(0) becomes the five bytes / [ 80 00 ].
  return std::string((const char *)out, (size_t)MSG_getSize(out));
}

// The two-byte character the queue makes of an ASCII one.
std::string euc(char c) {
  const u8 *after = nullptr;
  const u32 e = zglFontAscii2Euc((u8)c, &after);
  // High byte first: a code of 0xA3C1 would give the bytes A3 and C1.
  return std::string{(char)(e >> 8), (char)(e & 0xFF)};
}

class Msg : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::game1_font_load_fixture();
    MSG_init();
    MBUF_init();
    buf = MBUF_create2();
    ASSERT_NE(buf, nullptr);
    q = sMsgQueue{};
    q.buffer = buf->area;
    q.capacity = (s16)buf->size;
    // Wide enough to keep the short texts on one line; the wrapping test lowers it to force a
    // break.
    q.wrap_width = 1000;
  }
  void TearDown() override {
    MBUF_init();
    zt::game1_font_unload();
  }
  void push(const char *markup) {
    u8 out[1024];
    MSG_convert(out, sizeof out, markup, -1);
    // An ASSERT here leaves only push, so after a refused push the calling test still runs on.
    ASSERT_GE(MSG_queuePush(&q, out, 0, -1), 0);
  }
  std::string pop(s32 max = -1) {
    u8 out[256];
    // A max of -1 sets no limit on characters; the text then ends at an event, at a line break, at
    // the end of the queue or where out is full.
    const s32 n = MSG_queuePop(&q, out, max, sizeof out);
    return std::string((const char *)out, (size_t)n);
  }
  msg_buffer *buf = nullptr;
  sMsgQueue q{};
};

TEST_F(Msg, MarkupConverts) {
  struct Case {
    const char *markup;
    std::string want;
  };
  // Wants that hold a zero byte carry their length, since a std::string made from a bare literal
  // ends at the first zero. Event blocks keep their brackets around a code byte, an unknown name
  // such as hello is reduced to its plain text, and signal leaves nothing. The label literal is
  // split after \x85 because the A of Ann would be read as another hex digit.
  const Case cases[] = {
      {"A/[waitkey(1)]B", std::string("A/[\x80\x01]B", 7)},
      {"/[clear()]", "/[\x81]"},
      {"/[clear]", "/[\x81]"},
      {"/[color(0xFF8080)]", "\x0C\xFF\x80\x80"},
      {"/[gaiji(3)]", "\xAD\xA3"},
      {"/[hello]", "hello"},
      {"/[waitkey(0);close()]", std::string("/[\x80\x00]/[\x84]", 9)},
      {"/[wait(30)]", "/[\x83\x1E]"},
      {"/[label(Zed)]", std::string("/[\x85Zed\x00]", 8)},
      {"/[label(\"Ann Lee\")]", std::string("/[\x85" "Ann Lee\x00]", 12)},
      {"/[code(65)]", "A"},
      {"/[font(ab)]", std::string("\x19\x01" "ab\x19\x00", 6)},
      {"/[signal(3)]x", "x"},
      {"a/b", "a/b"},
      {"/[x", "[x"},
      {"\x0C\x10\x20\x30z", "\x0C\x10\x20\x30z"},
      {"\xB0\xA1/[close()]", "\xB0\xA1/[\x84]"},
  };
  for (const Case &c : cases) EXPECT_EQ(convert(c.markup), c.want) << c.markup;
}

TEST_F(Msg, TheLongestLineCountsLinesEndedByANewLine) {
  convert("ab\ncde\nfghij");
  // The lines hold 2, 3 and 5 characters; the last has no newline after it and is not counted, so
  // the longest is 3.
  EXPECT_EQ(cnvCW, 3);
}

TEST_F(Msg, ConvertingStaysWithinTheOutput) {
  u8 out[8];
  memset(out, 0x55, sizeof out);
  u8 big[16];
  memset(big, 0x55, sizeof big);
  // The limit of 6 includes the closing zero, which leaves five characters. The 0x55 filling shows
  // a write to the byte behind it.
  MSG_convert(big, 6, "abcdefghij", -1);
  EXPECT_EQ(std::string((const char *)big), "abcde");
  EXPECT_EQ(big[6], 0x55);
  // A and the five bytes of the event block need 7 with the zero, so the block is dropped and the
  // text is A and a zero.
  MSG_convert(out, 6, "A/[waitkey(5)]", -1);
  EXPECT_EQ(std::string((const char *)out), "A") << "an event block goes in whole or not at all";
  EXPECT_EQ(out[2], 0x55);
}

TEST_F(Msg, APopStopsAtAnEventAndTheNextGoesOn) {
  push("A/[waitkey(1)]B");
  EXPECT_EQ(pop(), euc('A'));
  EXPECT_EQ(q.last_code, MSG_EV_WAITKEY);
  EXPECT_EQ(q.arg, 1);
  // The first pop has already consumed the event, so this one starts at B and clears last_code
  // when the text runs out.
  EXPECT_EQ(pop(), euc('B'));
  EXPECT_EQ(q.last_code, 0);
  EXPECT_EQ(q.read, q.length);
}

TEST_F(Msg, ALabelsTextIsHandedOverWithItsEvent) {
  push("/[label(Zed)]Hi");
  EXPECT_EQ(pop(), "");
  EXPECT_EQ(q.last_code, MSG_EV_LABEL);
  // The argument holds the address of the text as a number, hence the cast back to a pointer.
  EXPECT_STREQ((const char *)(uintptr_t)q.arg, "Zed");
  EXPECT_EQ(pop(), euc('H') + euc('i'));
}

TEST_F(Msg, APushOfTheWholeRemainingCapacityIsRefused) {
  q.capacity = 16;
  const u8 text[17] = "0123456789abcdef";
  // The length must stay below the capacity of 16: 10 bytes go in, 6 more would make exactly 16
  // and are refused, 5 more make 15. A refused push leaves the length as it was.
  EXPECT_EQ(MSG_queuePush(&q, text, 0, 16), -1);
  EXPECT_EQ(q.length, 0);
  EXPECT_EQ(MSG_queuePush(&q, text, 0, 10), 10);
  EXPECT_EQ(MSG_queuePush(&q, text, 0, 6), -1);
  EXPECT_EQ(MSG_queuePush(&q, text, 0, 5), 15);
}

TEST_F(Msg, APopTakesAtMostItsCharactersAndItsOutput) {
  push("abcdef");
  EXPECT_EQ(pop(2), euc('a') + euc('b'));
  EXPECT_EQ(q.chars, 2);
  EXPECT_EQ(pop(0), "");
  u8 small[6];
  // Each character takes two bytes, so c, d and the zero fill 5 of 6; e would need 7 and stays
  // queued.
  EXPECT_EQ(MSG_queuePop(&q, small, -1, sizeof small), 4) << "two characters and the zero byte fit";
  EXPECT_EQ(pop(), euc('e') + euc('f')) << "nothing is lost";
}

TEST_F(Msg, TwoWordsWiderThanTheWrapWidthBreakAfterTheFirst) {
  push("one");
  pop();
  const s16 one = q.width;
  MSG_queueReset(&q, 0);
  push("one two");
  // The width measured for the first word plus 1 lets that word fit but not both. The space
  // between them then comes out as the newline.
  q.wrap_width = (s16)(one + 1);
  EXPECT_EQ(pop(), euc('o') + euc('n') + euc('e') + "\n");
  EXPECT_EQ(q.last_code, 10);
  // A reset with 10 starts a new line: the width returns to 0 while the unread text stays in the
  // queue.
  MSG_queueReset(&q, 10);
  EXPECT_EQ(q.width, 0);
  EXPECT_EQ(pop(), euc('t') + euc('w') + euc('o'));
}

TEST_F(Msg, ZeroWidthBlocksAreCopiedWithoutWidth) {
  push("a");
  pop();
  const s16 a = q.width;
  MSG_queueReset(&q, 0);
  push("a/[ruby(b/cd)]");
  const std::string s = pop();
  EXPECT_GT(q.width, a) << "the base counts";
  EXPECT_EQ(s.find("/["), std::string::npos) << "markers are not copied";
  EXPECT_NE(s.find("cd"), std::string::npos) << "the reading is";
}

TEST_F(Msg, InfoMeasuresUpToTheFirstEvent) {
  push("ab\ncde/[waitkey(0)]fghijk");
  sMsgInfo info{};
  // Only ab and cde lie before the event, so there are 2 lines and the longest has 3 characters.
  EXPECT_EQ(MSG_queueGetInfo(&q, &info), 2);
  EXPECT_EQ(info.longest, 3);
  EXPECT_EQ(info.lines, 2);
  EXPECT_GT(info.widest, 0);
  MSG_queueReset(&q, 0);
  EXPECT_EQ(MSG_queueGetInfo(&q, &info), 0);
  EXPECT_EQ(info.widest, 0);
}

TEST_F(Msg, ResetKeepsOrClearsTheProportionalFlag) {
  ctrlCodeFlags = 1;
  MSG_queueReset(&q, 0x10A);
  EXPECT_EQ(ctrlCodeFlags, 1u);
  MSG_queueReset(&q, 10);
  EXPECT_EQ(ctrlCodeFlags, 0u);
  q.read = 3, q.length = 5, q.chars = 2;
  MSG_queueReset(&q, 7);
  EXPECT_EQ(q.read, 3);
  MSG_queueReset(&q, 0);
  EXPECT_EQ(q.length, 0);
  EXPECT_EQ(q.chars, 0);
}

TEST_F(Msg, CopyLineTakesOneLineWithinItsOutput) {
  u8 conv[64];
  MSG_convert(conv, sizeof conv, "ab\ncdefgh", -1);
  const u8 *in = conv;
  u8 out[32];
  u8 *o = out;
  // The last field points at the final byte of the output and keeps it free for the closing zero.
  // The call moves both o and in through their addresses.
  sMsgCopy c{&o, &in, 0, out + sizeof out - 1};
  EXPECT_GT(MSG_copyln(&c), 0);
  EXPECT_EQ(std::string((const char *)out), euc('a') + euc('b'));
  EXPECT_EQ(*o, 0);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(*in, 'c');
  u8 tiny[6];
  o = tiny;
  sMsgCopy t{&o, &in, 0, tiny + sizeof tiny - 1};
  MSG_copyln(&t);
  // Two characters and the zero take 5 of the 6 bytes. The rest of the line is dropped, and no
  // newline follows it, so in becomes null.
  EXPECT_EQ(std::string((const char *)tiny), euc('c') + euc('d')) << "cut at a character";
  EXPECT_EQ(in, nullptr) << "the text ended";
}

TEST_F(Msg, FourThousandBytesOfMarkupIntoAKilobyteAreCutNeverOverrun) {
  // Characters, codes, two-byte characters, events and font blocks.
  std::string markup;
  for (int i = 0; markup.size() < 4000; ++i) {
    switch (i % 5) {
      case 0: markup += "word "; break;
      case 1: markup += "\x0C\x10\x20\x30"; break;
      case 2: markup += "\xB0\xA1\xB0\xA2"; break;
      case 3: markup += "/[waitkey(1)]"; break;
      default: markup += "/[font(ab)]\n"; break;
    }
  }
  ASSERT_GE(markup.size(), 4000u);
  // The 64 bytes behind the allowed 1024 keep their 0x55 unless the converter writes too far.
  std::vector<u8> out(1024 + 64, 0x55);
  EXPECT_EQ(MSG_convert(out.data(), 1024, markup.c_str(), -1), 0);
  for (size_t i = 1024; i < out.size(); ++i) ASSERT_EQ(out[i], 0x55) << "written past the output at " << i;
  const s32 n = MSG_getSize(out.data());
  EXPECT_LT(n, 1024);
  EXPECT_GT(n, 1000) << "the output is filled up to where the next element does not fit";
  EXPECT_EQ(out[(size_t)n], 0) << "it ends on a whole element";
  // The same within a length, and a queue push of it fits the window's buffer.
  std::fill(out.begin(), out.end(), 0x55);
  MSG_convert(out.data(), 1024, markup.c_str(), 4000);
  EXPECT_EQ(out[1024], 0x55);
  EXPECT_GE(MSG_queuePush(&q, out.data(), 0, -1), 0);
}

// Converted bytes equal to the font's call code.
size_t calls(const std::string &s) { return (size_t)std::count(s.begin(), s.end(), '\x17'); }

TEST_F(Msg, NoFontCallOfATextReachesTheOutput) {
  // The call is one code byte with seven more behind it, and all eight have to go: a, the call and
  // b give ab.
  const std::string call("\x17\x01\x01\x01\x01\x01\x01\x01");
  struct Case {
    std::string markup;
    std::string want;  // without ruby
    size_t ruby;       // ruby blocks: three calls of the converter's own each
  };
  const Case cases[] = {
      {"a/[code(23)]b", "ab", 0},
      {"a/[code(24)]b", "a\x18" "b", 0},
      {"a" + call + "b", "ab", 0},
      {"a" + call, "a", 0},
      {"/[font(x" + call + "y)]", std::string("\x19\x01xy\x19\x00", 6), 0},
      {"/[ruby(x" + call + "y/rs)]", "", 1},
      {"/[ruby(xy/r" + call + "s)]", "", 1},
      {"/[ruby(xy/rs)]", "", 1},
  };
  for (const Case &c : cases) {
    const std::string got = convert(c.markup.c_str());
    // A ruby block brings three calls of its own, so a fourth would have come from the text.
    EXPECT_EQ(calls(got), 3 * c.ruby) << c.markup;
    if (!c.ruby) {
      EXPECT_EQ(got, c.want) << c.markup;
    } else {
      EXPECT_NE(got.find("xy"), std::string::npos) << c.markup;
      EXPECT_NE(got.find("rs"), std::string::npos) << c.markup << " gives " << ::testing::PrintToString(got);
    }
  }
  // A ruby reading that names the call: only its own three calls remain.
  const std::string r = convert("/[ruby(x/[code(23)])]");
  EXPECT_LE(calls(r), 3u);
}

TEST_F(Msg, ATwoByteLeadBeforeAControlByteIsCopiedAlone) {
  EXPECT_EQ(convert("\xB0\nx"), "\xB0\nx");
  EXPECT_EQ(calls(convert("\xB0\x17\x01\x01\x01\x01\x01\x01\x01z")), 0u) << "the call is not hidden behind a lead byte";
  EXPECT_EQ(convert("\xB0\xA1z"), "\xB0\xA1z");
}

TEST_F(Msg, EightBuffers) {
  // Takes back the buffer that SetUp holds, so that all eight can be created here.
  MBUF_init();
  msg_buffer *all[8];
  for (auto &b : all) ASSERT_NE(b = MBUF_create2(), nullptr);
  EXPECT_EQ(MBUF_create2(), nullptr);
  EXPECT_EQ(MBUF_create(128, 3), nullptr);
  MBUF_dispose(all[3]);
  msg_buffer *lines = MBUF_create(130, 3);
  ASSERT_EQ(lines, all[3]);
  EXPECT_EQ(lines->size, 0);
  EXPECT_EQ((u8 *)lines->lines, lines->data);
  EXPECT_EQ(lines->lines[0], lines->data + 12);
  EXPECT_EQ(lines->lines[1], lines->data + 12 + 132);
  EXPECT_EQ(lines->lines[2][0], 0);
  MBUF_dispose(lines);
  EXPECT_EQ(MBUF_create(1024, 2), nullptr) << "more than the data area";
}

}  // namespace
