// The VM heap: block sizes, marks, zero-filled memory, interned names.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/script/vm.h"
#include "support/capture.h"

namespace {

// Gives a test its own heap 0 over 4096 zeroed words, so block addresses and free byte counts can
// be stated exactly. The heap works inside this vector, which is why the tests compare returned
// pointers with region.data() or with earlier blocks.
class ScriptHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is passed in bytes: 4096 words make 16384.
    xheap_init(0, region.data(), (u32)region.size() * 4);
    // These globals live outside the region, so values left by an earlier test would point into a
    // vector that is gone.
    jthreadTop = jthreadCurrent = nullptr;
  }
  // The heap lets go of the region here, before the fixture's vector is destroyed.
  void TearDown() override { xheap_init(0, nullptr, 0); }
  std::vector<u32> region = std::vector<u32>(4096);
};

TEST_F(ScriptHeap, BlocksTakeAHeaderAndWholeWords) {
  u8 *a = (u8 *)xmalloc(4, 14);
  u8 *b = (u8 *)xmalloc(5, 14);
  // A request for zero bytes takes no space either: c still follows b directly, 16 bytes on.
  EXPECT_EQ(xmalloc(0, 14), nullptr);
  u8 *c = (u8 *)xmalloc(1, 14);
  // The first 8 bytes hold the block's header, and the caller's data starts behind it.
  EXPECT_EQ(a, (u8 *)region.data() + 8);
  EXPECT_EQ(b - a, 8 + 4);
  EXPECT_EQ(c - b, 8 + 8);  // 5 bytes: two words
}

TEST_F(ScriptHeap, APopGivesBackZeroedMemoryAtThePlaceOfTheFirstBlockAfterThePush) {
  xmalloc(12, 14);
  xheap_push();
  u32 *first = (u32 *)xmalloc(16, 14);
  // The region starts out zeroed, so the blocks are dirtied first; otherwise the zeros read after
  // the pop would prove nothing.
  memset(first, 0xAB, 16);
  memset(xmalloc(64, 14), 0xCD, 64);
  xheap_pop();
  u32 *again = (u32 *)xmalloc(16, 14);
  EXPECT_EQ(again, first);
  for (int i = 0; i < 4; i++) EXPECT_EQ(again[i], 0u);
  // Same sizes in the same order land on the same places, so this block covers the bytes filled
  // with 0xCD.
  u32 *next = (u32 *)xmalloc(64, 14);
  for (int i = 0; i < 16; i++) EXPECT_EQ(next[i], 0u);
}

TEST_F(ScriptHeap, InfoCountsBytesPerTagAndAFreedBlockNowhere) {
  void *a = xmalloc(8, 10);
  xmalloc(4, 11);
  xmalloc(20, 10);
  u32 counters[32];
  // Headers count too: 8 + 8, 4 + 8 and 20 + 8 bytes, 56 in total.
  EXPECT_EQ(xheap_info(counters), 16u + 12u + 28u);
  EXPECT_EQ(counters[10], 16u + 28u);
  xfree(a);
  EXPECT_EQ(xheap_info(counters), 12u + 28u);
  EXPECT_EQ(counters[10], 28u);
}

TEST_F(ScriptHeap, ExhaustionGivesNullAndALogLine) {
  zt::StderrCapture err;
  // This block takes 8008 of 16384 bytes and leaves 8376, too few for 16000. The last request
  // shows that a refusal leaves the heap usable.
  EXPECT_NE(xmalloc(8000, 14), nullptr);
  EXPECT_EQ(xmalloc(16000, 14), nullptr);
  EXPECT_EQ(xmalloc(0x50000, 14), nullptr);
  EXPECT_NE(err.take().find("script: heap exhausted"), std::string::npos);
  EXPECT_NE(xmalloc(4, 14), nullptr);
}

// What the line says adds up: the block asked for is the size in whole
// words and its header, and it is refused only when that exceeds what is
// free. A size near 2^32 does not round up to a small block.
TEST_F(ScriptHeap, ExhaustionSaysTheBlockWithItsHeader) {
  ASSERT_NE(xmalloc(8000, 14), nullptr);
  // Bytes left after the first block and its header; the next block's header must come out of them
  // as well.
  const u32 room = 16384 - 8 - 8000;
  struct Case {
    u32 size;
    const char *said;  // null: the block fits
  };
  // 8369 rounds up to 8372, and the header makes it 8380, 4 more than is free. 8368 + 8 is exactly
  // 8376 and fits; that case stands last because it uses up the heap.
  const Case cases[] = {
      {room - 4, "script: heap exhausted: 8372 bytes asked (a block of 8380 with its header), 8376 free\n"},
      {room - 7, "script: heap exhausted: 8369 bytes asked (a block of 8380 with its header), 8376 free\n"},
      {0xFFFFFFFEu, "script: heap exhausted: 4294967294 bytes asked (a block of 4294967304 with its header), 8376 "
                    "free\n"},
      {0xFFFFFFFFu, "script: heap exhausted: 4294967295 bytes asked (a block of 4294967304 with its header), 8376 "
                    "free\n"},
      {room - 8, nullptr},
  };
  for (const Case &c : cases) {
    zt::StderrCapture err;
    void *p = xmalloc(c.size, 14);
    const std::string said = err.take();
    if (c.said) {
      EXPECT_EQ(p, nullptr) << c.size;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_NE(p, nullptr) << c.size;
      EXPECT_EQ(said, "");
    }
  }
}

TEST_F(ScriptHeap, APopWithoutAPushIsRefused) {
  u8 *a = (u8 *)xmalloc(4, 14);
  zt::StderrCapture err;
  xheap_pop();
  EXPECT_NE(err.take().find("heap pop without a mark"), std::string::npos);
  // The refused pop released nothing: the next block follows the first one's 4 bytes and its own 8
  // byte header.
  EXPECT_EQ((u8 *)xmalloc(4, 14), a + 12);
}

TEST(ScriptStrings, HashAndBucket) {
  struct Case {
    const char *text;
    u32 hash;
    u32 bucket;
  };
  // The hash multiplies by 31 and adds the next character: "abc" is (97 * 31 + 98) * 31 + 99 =
  // 96354. Its low 9 bits pick one of 512 buckets, here 98.
  static const Case cases[] = {{"abc", 96354, 98}, {"peer", 3436898, 354}, {"", 0, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(StringUtf_getHash(c.text, (int)strlen(c.text)), c.hash) << c.text;
    EXPECT_EQ(StringUtf_getHash(c.text, (int)strlen(c.text)) & 511, c.bucket) << c.text;
  }
}

TEST_F(ScriptHeap, InterningGivesOneEntryPerText) {
  static const char text[] = "zorv/Chr";
  StringUtf *a = loadConstString(text, -1);
  char copy[] = "zorv/Chr";
  StringUtf *b = loadConstString2(copy, 8);
  EXPECT_EQ(a, b);
  // This compares addresses: loadConstString keeps the caller's pointer, so the text must live as
  // long as the entry. A length of -1 means up to the terminating zero.
  EXPECT_EQ(a->text, text);
  EXPECT_EQ(a->length, 8);
  EXPECT_EQ(loadConstString(text, 0), nullptr);
  StringUtf *c = loadConstString2(copy, 4);  // "zorv": a copy with a zero after it
  EXPECT_NE(c->text, copy);
  EXPECT_EQ(memcmp(c->text, "zorv\0", 5), 0);
  EXPECT_EQ(findConstString("zorv", 4), c);
  // A prefix of an interned name is no match, so the length counts as well as the characters.
  EXPECT_EQ(findConstString("zor", 3), nullptr);
}

TEST_F(ScriptHeap, ANameInternedAfterAMarkIsGoneAfterThePop) {
  StringUtf *kept = loadConstString("kept", -1);
  xheap_push();
  StringUtf *gone = loadConstString2("gone", -1);
  ASSERT_NE(gone, nullptr);
  xheap_pop();
  // The lookup has to forget names interned after the mark, while the entry from before it keeps
  // its address.
  EXPECT_EQ(findConstString("gone", -1), nullptr);
  EXPECT_EQ(findConstString("kept", -1), kept);
  StringUtf *again = loadConstString2("gone", -1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->length, 4);
}

TEST_F(ScriptHeap, APopEndsTheThreadListAtTheThreadOfTheMark) {
  ScriptThread *a = JNI_createThread(JTHREAD_ALG_DEFAULT, 2, 16);
  xheap_push();
  ScriptThread *b = JNI_createThread(JTHREAD_ALG_DEFAULT, 2, 16);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(jthreadCurrent, b);
  xheap_pop();
  // Creating b made it current and linked it behind a. The pop takes back both, or the list would
  // run on into released memory.
  EXPECT_EQ(jthreadCurrent, a);
  EXPECT_EQ(a->next, nullptr);
  // The heap is back at the mark, so an equal request gets the address b had.
  EXPECT_EQ(JNI_createThread(JTHREAD_ALG_DEFAULT, 2, 16), b);
  EXPECT_EQ(a->next, b);
}

}  // namespace
