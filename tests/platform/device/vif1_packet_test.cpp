/*
 * Builds small packets into one static word buffer through the sceVif1Pk calls and compares them
 * word for word with hand-written lists. Many cases sit in a table whose builders each run against
 * a freshly marked buffer, so a packet that runs one word too long shows up as well as a wrong
 * one. The other tests follow the open-tag pointers in the record, the size word of an UNPACK, the
 * image upload chains and the ready-made load-image record. Counts are patched in when a block
 * ends, through its Close call, the next tag or Terminate, so an expected count depends on that
 * order.
 */
#include "platform/console/vif1_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

constexpr u32 MARK = 0xCDCDCDCDu;  // words the builder must not touch
constexpr u32 BUF_WORDS = 512;

// Aligned past a quadword so that the alignment cases see block starts.
alignas(64) u32 buf[BUF_WORDS];

// Joins literal header words, counted data and padding into one expected packet. The order of the
// parts is their order in memory.
std::vector<u32> words(std::initializer_list<std::vector<u32>> parts) {
  std::vector<u32> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// n words counting up from `first`: test data.
std::vector<u32> seq(u32 n, u32 first) {
  std::vector<u32> v(n);
  for (u32 i = 0; i < n; ++i) v[i] = first + i;
  return v;
}

std::vector<u32> zeros(u32 n) { return std::vector<u32>(n, 0); }

// Marks the whole buffer first, because words left over from the previous case could pass as
// output or hide a write past the end.
void fresh(Vif1Pk *pk) {
  for (u32 &w : buf) w = MARK;
  sceVif1PkInit(pk, buf);
}

// One packet with its expected words and one extra value. The build functions capture nothing,
// which lets them convert to a plain function pointer, so what they need has to be at file level,
// like buf and data40.
struct BuildCase {
  const char *name;
  u32 (*build)(Vif1Pk *pk);  // returns what the case wants checked, or 0
  // Zero is also a real result in some cases, such as a tag pointer that must be null.
  u32 want_ret;
  std::vector<u32> want;
};

// Has to stand before the table: the table's initialisers read it at start-up, and objects in one
// file are constructed in the order they are written.
const std::vector<u32> data40 = seq(40, 0x1000);

const BuildCase build_cases[] = {
    {"cnt with two codes and one quadword",
     [](Vif1Pk *pk) {
       // The tag takes only words 0 and 1, so the two codes complete its quadword and are not
       // counted. The four data words are: (8 - 4) / 4 = 1, the low bits of 0x10000001.
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0);
       sceVif1PkAddCode(pk, 0x01000101);
       u32 d[4] = {1, 2, 3, 4};
       sceVif1PkAddDataN(pk, d, 4);
       return (u32)(sceVif1PkTerminate(pk) - buf);
     },
     8, {0x10000001, 0, 0, 0x01000101, 1, 2, 3, 4}},
    {"cnt at word 1 pads three zeros counted by the previous tag",
     [](Vif1Pk *pk) {
       // Five words are in when the second CNT comes. It pads up to word 8, and the first tag then
       // counts words 4 to 7 as one quadword. The second tag has nothing behind its own quadword
       // and stays at 0.
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0xA);
       sceVif1PkAddCode(pk, 0xB);
       sceVif1PkAddCode(pk, 0xD);
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0xC1);
       sceVif1PkAddCode(pk, 0xC2);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, {0x10000001, 0, 0xA, 0xB, 0xD, 0, 0, 0, 0x10000000, 0, 0xC1, 0xC2}},
    {"end keeps the option bits",
     [](Vif1Pk *pk) {
       // 0x8C000000 joined with the END id 0x70000000 gives 0xFC000000.
       sceVif1PkEnd(pk, 0x8C000000);
       sceVif1PkAddCode(pk, 0x11000000);
       sceVif1PkAddCode(pk, 0x14000010);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, {0xFC000000, 0, 0x11000000, 0x14000010}},
    {"ref closes the open cnt and masks the address",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0);
       sceVif1PkAddCode(pk, 0);
       sceVif1PkAddCode(pk, 0x77);
       // The count 5 is the size of the data pointed to and is known at once: 0x80000000,
       // 0x30000000 and 5 make 0xB0000005. The two VIF codes go into the upper half of the tag's
       // quadword. No data follows in line, so no tag is left open.
       sceVif1PkRef(pk, (const void *)0x60001230u, 5, 0x01000404, 0x6C05C000, 0x80000000);
       return (u32)(pk->dma_tag != nullptr);
     },
     0, {0x10000001, 0, 0, 0, 0x77, 0, 0, 0, 0xB0000005, 0x00001230, 0x01000404, 0x6C05C000}},
    {"unpack V4-32 CL=WL=1 of 10 quadwords counts 10",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       // Opening writes two words, STCYCL with CL and WL and then the UNPACK code. NUM comes from
       // the data length at the close: 40 words at four a vector give 10, the 0A in 0x6C0A8005.
       sceVif1PkOpenUpkCode(pk, 0x8005, 0x6C, 1, 1);
       sceVif1PkAddUpkData128N(pk, data40.data(), 10);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x1000000A, 0, 0x01000101, 0x6C0A8005}, data40})},
    {"unpack V3-32 of 30 words counts 10 and is padded",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkOpenUpkCode(pk, 0x0010, 0x68, 1, 1);
       // Three words a vector, so 30 / 3 = 10. The two padding zeros do not add to NUM, but the
       // DMA tag counts them: 32 / 4 = 8.
       sceVif1PkAddDataN(pk, data40.data(), 30);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x10000008, 0, 0x01000101, 0x680A0010}, seq(30, 0x1000), zeros(2)})},
    {"unpack V4-32 filling CL=1 WL=2 of 4 quadwords counts 8",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       // With CL below WL, a cycle of two writes takes one source quadword, and NUM counts writes:
       // 4 * 2 = 8. The DMA tag still counts the four quadwords sent.
       sceVif1PkOpenUpkCode(pk, 0x4020, 0x6C, 1, 2);
       sceVif1PkAddUpkData128N(pk, data40.data(), 4);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x10000004, 0, 0x01000201, 0x6C084020}, seq(16, 0x1000)})},
    {"unpack V4-16 with CL=WL=0 (256) counts elements",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       // Both zeros mean 256, so this is not filling and an element counts once. Six words at two
       // words an element give NUM 3.
       sceVif1PkOpenUpkCode(pk, 0x0003, 0x6D, 0, 0);
       sceVif1PkAddDataN(pk, data40.data(), 6);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x10000002, 0, 0x01000000, 0x6D030003}, seq(6, 0x1000), zeros(2)})},
    {"unpack V4-5 counts two colours a word",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkOpenUpkCode(pk, 0x0100, 0x6F, 1, 1);
       sceVif1PkAddDataN(pk, data40.data(), 4);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x10000001, 0, 0x01000101, 0x6F080100}, seq(4, 0x1000)})},
    {"masked V2-16 filling CL=2 WL=4 counts whole cycles",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkOpenUpkCode(pk, 0x0040, 0x75, 2, 4);
       // Three V2-16 elements are one and a half cycles of two. The count goes up to two cycles of
       // four writes, so NUM is 8.
       sceVif1PkAddDataN(pk, data40.data(), 3);
       sceVif1PkCloseUpkCode(pk);
       sceVif1PkTerminate(pk);
       return 0u;
     },
     0, words({{0x10000001, 0, 0x01000402, 0x75080040}, seq(3, 0x1000), zeros(1)})},
    {"direct opened at word 3 writes no zeros",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0);
       // The DIRECT code has to be the last word of a quadword so that its data starts on the next
       // one. Word 3 already is that place.
       sceVif1PkOpenDirectCode(pk, 0);
       sceVif1PkAddDirectDataN(pk, data40.data(), 2);
       u32 n = sceVif1PkCloseDirectCode(pk);
       sceVif1PkTerminate(pk);
       return n;
     },
     2, words({{0x10000002, 0, 0, 0x50000002}, seq(8, 0x1000)})},
    {"direct with interrupt opened at word 0 writes three zeros",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkAddCode(pk, 0);
       sceVif1PkAddCode(pk, 0x11000000);
       // Words 0 to 3 are taken, so zeros fill 4 to 6 and the code lands in word 7. A nonzero
       // second argument sets bit 31, which turns 0x50 into 0xD0.
       sceVif1PkOpenDirectCode(pk, 1);
       sceVif1PkAddGsAD(pk, 0x50, 0x1122334455667788ull);
       u32 n = sceVif1PkCloseDirectCode(pk);
       sceVif1PkTerminate(pk);
       return n;
     },
     1, {0x10000002, 0, 0, 0x11000000, 0, 0, 0, 0xD0000001, 0x55667788, 0x11223344, 0x50, 0}},
    {"directhl opened at word 2 writes one zero",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       sceVif1PkOpenDirectHLCode(pk, 0);
       sceVif1PkAddGsPacked(pk, u128{0x0000000200000001ull, 0x0000000400000003ull});
       // Goes out low doubleword first and low word first, so {5, 6} becomes 5, 0, 6, 0.
       sceVif1PkAddGsPacked(pk, u128{5, 6});
       u32 n = sceVif1PkCloseDirectHLCode(pk);
       sceVif1PkTerminate(pk);
       return n;
     },
     2, {0x10000002, 0, 0, 0x51000002, 1, 2, 3, 4, 5, 0, 6, 0}},
    {"directhl with interrupt",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       // The 7 shows that any nonzero value asks for the interrupt bit, not just 1.
       sceVif1PkOpenDirectHLCode(pk, 7);
       return sceVif1PkCloseDirectHLCode(pk);
     },
     0, {0x10000000, 0, 0, 0xD1000000}},
    {"align b=2 p=3 at word 3 writes nothing",
     [](Vif1Pk *pk) {
       sceVif1PkAddDataN(pk, data40.data(), 3);
       // The second argument is the block size as a power of two in words and the third the word
       // wanted in it: 2 and 3 mean word 3 of every four.
       return (u32)(sceVif1PkAlign(pk, 2, 3) == pk);
     },
     1, seq(3, 0x1000)},
    {"align b=2 p=3 at word 0 writes three zeros",
     [](Vif1Pk *pk) {
       sceVif1PkAddDataN(pk, data40.data(), 4);
       sceVif1PkAlign(pk, 2, 3);
       return 0u;
     },
     0, words({seq(4, 0x1000), zeros(3)})},
    {"align b=3 p=1 past the word goes to the next block",
     [](Vif1Pk *pk) {
       sceVif1PkAddDataN(pk, data40.data(), 3);
       // Blocks of eight words here. Word 3 is already past word 1, so the next fit is 8 + 1 = 9,
       // six zeros further on.
       sceVif1PkAlign(pk, 3, 1);
       sceVif1PkAddCode(pk, 0xEE);
       return 0u;
     },
     0, words({seq(3, 0x1000), zeros(6), {0xEE}})},
    {"reglist tag with NREG 3 after five words: NLOOP 2 and two zeros",
     [](Vif1Pk *pk) {
       // In a REGLIST block a register takes one doubleword. Five of them at three a loop give
       // 1.67, rounded up to 2, and 0x8000 becomes 0x8002.
       sceVif1PkOpenGifTag(pk, u128{0x3400000000008000ull, 0x0000000000000512ull});
       for (u64 i = 1; i <= 5; ++i) sceVif1PkAddGsData(pk, i << 32 | (i + 0x10));
       sceVif1PkCloseGifTag(pk);
       return (u32)(pk->gif_tag != nullptr);
     },
     0, {0x00008002, 0x34000000, 0x512, 0, 0x11, 1, 0x12, 2, 0x13, 3, 0x14, 4, 0x15, 5, 0, 0}},
    {"packed tag with NREG 0 counts sixteen registers a loop",
     [](Vif1Pk *pk) {
       sceVif1PkOpenGifTag(pk, u128{0, 0xFEDCBA9876543210ull});
       // Two quadwords are far short of a loop of sixteen, yet the count rounds up to 1, not down
       // to 0.
       sceVif1PkAddGsPacked(pk, u128{1, 2});
       sceVif1PkAddGsPacked(pk, u128{3, 4});
       sceVif1PkCloseGifTag(pk);
       return 0u;
     },
     0, {1, 0, 0x76543210, 0xFEDCBA98, 1, 0, 2, 0, 3, 0, 4, 0}},
    {"packed tag with NREG 2 rounds partial loops up",
     [](Vif1Pk *pk) {
       sceVif1PkOpenGifTag(pk, u128{0x2000000000000000ull, 0xEE});
       // Five quadwords at two registers a loop give 2.5, so NLOOP is 3.
       for (int i = 0; i < 5; ++i) sceVif1PkAddGsAD(pk, 0x40 + i, i);
       sceVif1PkCloseGifTag(pk);
       return 0u;
     },
     0, {3, 0x20000000, 0xEE, 0, 0, 0, 0x40, 0, 1, 0, 0x41, 0, 2, 0, 0x42, 0, 3, 0, 0x43, 0, 4, 0, 0x44, 0}},
    {"image tag counts quadwords",
     [](Vif1Pk *pk) {
       sceVif1PkOpenGifTag(pk, u128{0x0800000000008000ull, 0});
       sceVif1PkAddDirectDataN(pk, data40.data(), 3);
       sceVif1PkCloseGifTag(pk);
       return 0u;
     },
     0, words({{0x00008003, 0x08000000, 0, 0}, seq(12, 0x1000)})},
    {"FLG 3 counts as packed",
     [](Vif1Pk *pk) {
       sceVif1PkOpenGifTag(pk, u128{0x1C00000000000000ull, 0xE});
       sceVif1PkAddGsPacked(pk, u128{7, 8});
       sceVif1PkAddGsPacked(pk, u128{9, 10});
       sceVif1PkCloseGifTag(pk);
       return 0u;
     },
     0, {2, 0x1C000000, 0xE, 0, 7, 0, 8, 0, 9, 0, 10, 0}},
    {"NLOOP is added to the whole low doubleword",
     [](Vif1Pk *pk) {
       // 0x10000000FFFFFFFF + 1 = 0x1000000100000000: the carry runs into the upper word. An OR,
       // or an add on the low word alone, would leave 0x10000000 there.
       sceVif1PkOpenGifTag(pk, u128{0x10000000FFFFFFFFull, 0xE});
       sceVif1PkAddGsPacked(pk, u128{1, 1});
       sceVif1PkCloseGifTag(pk);
       return 0u;
     },
     0, {0, 0x10000001, 0xE, 0, 1, 0, 1, 0}},
    {"reserve leaves its words alone",
     [](Vif1Pk *pk) {
       // Three surviving marks prove that Reserve moves the position without writing.
       u32 *at = sceVif1PkReserve(pk, 3);
       sceVif1PkAddCode(pk, 0x42);
       return (u32)(at - buf);
     },
     0, {MARK, MARK, MARK, 0x42}},
    {"add code returns where the word went",
     [](Vif1Pk *pk) {
       sceVif1PkAddCode(pk, 1);
       return (u32)(sceVif1PkAddCode(pk, 2) - buf);
     },
     1, {1, 2}},
    {"zero and negative counts copy nothing",
     [](Vif1Pk *pk) {
       sceVif1PkAddDataN(pk, data40.data(), 0);
       sceVif1PkAddDataN(pk, data40.data(), -1);
       sceVif1PkAddUpkData128N(pk, data40.data(), 0);
       sceVif1PkAddUpkData128N(pk, data40.data(), -2);
       sceVif1PkAddDirectDataN(pk, data40.data(), -1);
       // Lands in word 0 only if none of the calls above moved the position, forwards or
       // backwards.
       sceVif1PkAddCode(pk, 9);
       return 0u;
     },
     0, {9}},
    {"upk data, packed data and 64-bit data go in as given",
     [](Vif1Pk *pk) {
       sceVif1PkAddUpkData128(pk, u128{0x2222222211111111ull, 0x4444444433333333ull});
       sceVif1PkAddGsData(pk, 0x6666666655555555ull);
       sceVif1PkAddGsData(pk, 0x8888888877777777ull);
       return 0u;
     },
     0, {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777, 0x88888888}},
    {"size counts quadwords from the start",
     [](Vif1Pk *pk) {
       sceVif1PkCnt(pk, 0);
       // Two tag words and nine data words make 11, and only whole quadwords count: 11 / 4 = 2.
       // Size does not close the tag, so word 0 still has count 0.
       sceVif1PkAddDataN(pk, data40.data(), 9);
       return sceVif1PkSize(pk);
     },
     2, words({{0x10000000, 0}, seq(9, 0x1000)})},
};

TEST(Vif1Packet, BuildsPacketsWordForWord) {
  for (const auto &c : build_cases) {
    SCOPED_TRACE(c.name);
    Vif1Pk pk;
    fresh(&pk);
    u32 ret = c.build(&pk);
    EXPECT_EQ(ret, c.want_ret);
    // Keeps the read of the word behind the packet inside buf.
    ASSERT_LE(c.want.size() + 1, BUF_WORDS);
    std::vector<u32> got(buf, buf + c.want.size());
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(buf[c.want.size()], MARK) << "written past the packet";
  }
}

// Takes one record through a run of open and close calls. The positions follow from the padding:
// the UNPACK pair takes words 2 and 3, DIRECT pads up to word 7 and REF fills 8 to 11, so the GIF
// tag opens at word 12.
TEST(Vif1Packet, RecordTracksWhatIsOpen) {
  Vif1Pk pk;
  fresh(&pk);
  EXPECT_EQ(pk.pos, buf);
  EXPECT_EQ(pk.start, buf);
  EXPECT_EQ(pk.dma_tag, nullptr);
  sceVif1PkCnt(&pk, 0);
  EXPECT_EQ(pk.dma_tag, buf);
  EXPECT_EQ(pk.vif_code, nullptr);
  EXPECT_EQ(pk.pos, buf + 2);
  sceVif1PkOpenUpkCode(&pk, 0, 0x6C, 1, 1);
  EXPECT_EQ(pk.vif_code, buf + 3);
  sceVif1PkCloseUpkCode(&pk);
  EXPECT_EQ(pk.vif_code, nullptr);
  sceVif1PkOpenDirectCode(&pk, 0);
  EXPECT_EQ(pk.vif_code, buf + 7);
  // Ref leaves no tag open but keeps the open VIF code.
  sceVif1PkRef(&pk, buf, 1, 0, 0, 0);
  EXPECT_EQ(pk.dma_tag, nullptr);
  EXPECT_EQ(pk.vif_code, buf + 7);
  sceVif1PkOpenGifTag(&pk, u128{0, 0});
  EXPECT_EQ(pk.gif_tag, buf + 12);
  sceVif1PkCloseGifTag(&pk);
  EXPECT_EQ(pk.gif_tag, nullptr);
  // A new tag closes the VIF code as well.
  sceVif1PkCnt(&pk, 0);
  EXPECT_EQ(pk.vif_code, nullptr);
  sceVif1PkReset(&pk);
  EXPECT_EQ(pk.pos, buf);
  EXPECT_EQ(pk.dma_tag, nullptr);
}

// A CALL closes the open tag like CNT does and carries the chain's address
// with bits 29 and 30 cleared: the uncached mirror becomes main memory; bit
// 31 (the scratchpad) and bit 28 stay.
TEST(Vif1Packet, CallTagCarriesTheCachedAddress) {
  static const struct {
    u32 addr, word;
  } cases[] = {{0x20100000, 0x00100000}, {0x30123450, 0x10123450}, {0x00200000, 0x00200000}, {0x80000100, 0x80000100}};
  for (const auto &c : cases) {
    Vif1Pk pk;
    fresh(&pk);
    sceVif1PkCnt(&pk, 0);
    sceVif1PkAddCode(&pk, 0x11111111);
    sceVif1PkAddCode(&pk, 0x22222222);
    sceVif1PkAddCode(&pk, 0x33333333);  // one quadword after the tag's
    sceVif1PkCall(&pk, (const void *)(uintptr_t)c.addr, 0x80000000u);
    EXPECT_EQ(buf[0], 0x10000001u) << "the CNT's count closed: " << std::hex << c.addr;
    EXPECT_EQ(buf[5], 0u) << "padded with zeros";
    EXPECT_EQ(buf[8], 0xD0000000u) << "CALL with the option bits";
    EXPECT_EQ(buf[9], c.word) << std::hex << c.addr;
    EXPECT_EQ(pk.dma_tag, buf + 8);
    EXPECT_EQ(pk.vif_code, nullptr);
    // The tag takes two words; the upper half of its quadword is left for VIF codes.
    EXPECT_EQ(pk.pos, buf + 10);
  }
}

// upk_size holds what is needed to turn a data length into NUM: the high half is the writes a
// group stands for, the low half its source bits. When filling, a group is a whole cycle,
// otherwise one element. V3-32 with CL 2 and WL 4 makes 4 writes from 2 * 96 = 192 bits, hence
// 0x000400C0.
TEST(Vif1Packet, UnpackSizeWordPerFormatAndCycle) {
  struct Case {
    u32 cmd, cl, wl, want;
  };
  static const Case cases[] = {
      {0x6C, 1, 1, 0x00010080},  // V4-32: one element a group
      {0x6C, 1, 2, 0x00020080},  // filling: a cycle of 1 source element counts 2
      {0x68, 2, 4, 0x000400C0},  // V3-32, 2 of 4
      {0x6F, 0, 0, 0x00010010},  // V4-5 is 16 bits; 0 means 256
      {0x62, 0, 4, 0x00010008},  // S-8, 256 >= 4: not filling
      {0x61, 4, 0, 0x01000040},  // S-16, 4 < 256: filling
      {0x7E, 3, 3, 0x00010020},  // masked V4-8
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cmd);
    Vif1Pk pk;
    fresh(&pk);
    sceVif1PkOpenUpkCode(&pk, 0, c.cmd, c.cl, c.wl);
    EXPECT_EQ(pk.upk_size, c.want);
  }
}

TEST(Vif1Packet, LoadImageChainWordForWord) {
  Vif1Pk pk;
  fresh(&pk);
  // The result is nine quadwords: six for the CNT with its GIF tag and registers, two for the CNT
  // with the image tag, and one REF, since the pixels are not copied into the packet. The first
  // GIF tag has no EOP; the image tag carries it.
  sceVif1PkRefLoadImage(&pk, 0x1234, 0x13, 4, (const void *)0x20200000u, 10, 1, 2, 16, 20);
  static const u32 want[] = {
      0x10000005, 0, 0, 0x51000005,           // CNT over the header, DIRECTHL 5
      0x00000004, 0x10000000, 0xE, 0,         // GIF tag: NLOOP 4, PACKED, NREG 1, A+D
      0, 0x13041234, 0x50, 0,                 // BITBLTBUF
      0, 0x00020001, 0x51, 0,                 // TRXPOS
      16, 20, 0x52, 0,                        // TRXREG
      0, 0, 0x53, 0,                          // TRXDIR
      0x10000001, 0, 0, 0x51000001,           // CNT carrying the image tag
      0x0000800A, 0x08000000, 0, 0,           // GIF tag: NLOOP 10, EOP, IMAGE
      0x3000000A, 0x00200000, 0, 0x5100000A,  // REF to the pixels
  };
  std::vector<u32> got(buf, buf + std::size(want));
  EXPECT_EQ(got, std::vector<u32>(std::begin(want), std::end(want)));
  EXPECT_EQ(buf[std::size(want)], MARK);
  EXPECT_EQ(pk.dma_tag, nullptr);
  EXPECT_EQ(pk.vif_code, nullptr);
  EXPECT_EQ(sceVif1PkSize(&pk), 9u);
}

// NLOOP has 15 bits, so one image tag covers at most 32,767 quadwords. 70,000 = 2 * 32,767 + 4,466
// gives three pieces. Their addresses advance by 16 bytes a quadword, and only the last piece sets
// EOP.
TEST(Vif1Packet, LoadImageSplitsIntoPiecesOf0x7FFF) {
  Vif1Pk pk;
  fresh(&pk);
  const u32 image = 0x00400000;
  sceVif1PkRefLoadImage(&pk, 0, 0, 1, (const void *)image, 70000, 0, 0, 1, 1);
  struct Piece {
    u32 qwc, eop, addr;
  };
  static const Piece pieces[] = {
      {32767, 0, image},
      {32767, 0, image + 16 * 32767},
      {4466, 1, image + 16 * 2 * 32767},
  };
  EXPECT_EQ(buf[0], 0x10000005u);
  // The header takes six quadwords, 24 words. A piece is 12 words: CNT, image tag and REF.
  const u32 *p = buf + 24;
  for (const auto &c : pieces) {
    SCOPED_TRACE(c.qwc);
    const u32 want[12] = {0x10000001, 0, 0, 0x51000001,
                          c.qwc | c.eop << 15, 0x08000000, 0, 0,
                          0x30000000 | c.qwc, c.addr, 0, 0x51000000 | c.qwc};
    EXPECT_EQ(std::vector<u32>(p, p + 12), std::vector<u32>(want, want + 12));
    p += 12;
  }
  EXPECT_EQ(*p, MARK);
}

// With no quadwords to send no piece is written, and it is the CNT of the first piece that would
// close the header's tag. The header count therefore stays 0 until Terminate makes it 5.
TEST(Vif1Packet, LoadImageOfNothingLeavesTheHeaderTagOpen) {
  Vif1Pk pk;
  fresh(&pk);
  sceVif1PkRefLoadImage(&pk, 0, 0, 1, buf, 0, 0, 0, 0, 0);
  EXPECT_EQ(pk.dma_tag, buf);
  EXPECT_EQ(buf[0], 0x10000000u);
  EXPECT_EQ(buf[24], MARK);
  sceVif1PkTerminate(&pk);
  EXPECT_EQ(buf[0], 0x10000005u);
}

TEST(Vif1Packet, DefLoadImageRecordWordForWord) {
  GsLoadImage li;
  // A field the call failed to set would keep this pattern and show up in the comparison.
  memset(&li, 0xCD, sizeof li);
  // The return value matches the record's length in quadwords: two GIF tags and four registers.
  EXPECT_EQ(sceGsSetDefLoadImage(&li, 0x1A40, 10, 0x02, 3, 4, 64, 32), 6);
  static const u32 want[24] = {
      4, 0x10000000, 0xE, 0,       // NLOOP 4, PACKED, NREG 1, A+D
      0, 0x020A1A40, 0x50, 0,      // BITBLTBUF
      0, 0x00040003, 0x51, 0,      // TRXPOS
      64, 32, 0x52, 0,             // TRXREG
      0, 0, 0x53, 0,               // TRXDIR
      0x8100, 0x08000000, 0, 0,    // 2,048 16-bit pixels = 256 quadwords, EOP, IMAGE
  };
  u32 got[24];
  memcpy(got, &li, sizeof got);
  EXPECT_EQ(std::vector<u32>(got, got + 24), std::vector<u32>(want, want + 24));
}

// The size is width * height * bits / 128, rounded down: 16 x 16 pixels of 32 bits give 64. An
// unknown format gives 0 but the call still succeeds. Width and height count as signed 16-bit
// values, so 0xFFFF by 0xFFFF is a single pixel, less than a quadword.
TEST(Vif1Packet, DefLoadImageQuadwordsPerFormat) {
  struct Case {
    u32 psm, rrw, rrh, want_nloop;
  };
  static const Case cases[] = {
      {0x00, 16, 16, 64},     {0x30, 16, 16, 64},     // 32-bit
      {0x01, 16, 16, 48},     {0x31, 16, 16, 48},     // 24-bit
      {0x01, 10, 1, 1},                               // 30 / 16, truncated
      {0x02, 16, 16, 32},     {0x0A, 16, 16, 32},     {0x32, 16, 16, 32}, {0x3A, 16, 16, 32},
      {0x13, 16, 16, 16},     {0x1B, 16, 16, 16},     // 8-bit
      {0x14, 16, 16, 8},      {0x24, 16, 16, 8},      {0x2C, 16, 16, 8},  // 4-bit
      {0x05, 16, 16, 0},                              // unknown format
      {0x100, 16, 16, 64},                            // only the low 8 bits count
      {0x00, 256, 256, 16384},
      {0x00, 0xFFFF, 0xFFFF, 0},                      // -1 x -1 as 16-bit values
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.psm << " " << c.rrw << "x" << c.rrh);
    GsLoadImage li;
    ASSERT_EQ(sceGsSetDefLoadImage(&li, 0, 1, c.psm, 0, 0, c.rrw, c.rrh), 6);
    EXPECT_EQ(li.giftag1.lo, gif_tag_lo(c.want_nloop, true, GIF_FLG_IMAGE, 0));
    EXPECT_EQ(li.giftag1.hi, 0u);
    EXPECT_EQ(li.bitbltbuf.lo >> 56, c.psm & 0xFF);
  }
}

TEST(Vif1Packet, DefLoadImageKeepsLow16BitsOfEachArgument) {
  GsLoadImage li;
  // Apart from the format, the arguments have bits above the low 16, which must not reach a
  // neighbouring field. The size uses the cut values too: 4 * 2 * 32 / 128 = 2.
  ASSERT_EQ(sceGsSetDefLoadImage(&li, 0x12345, 0x10003, 0x00, 0x20007, 0x30009, 0x40004, 0x50002), 6);
  EXPECT_EQ(li.bitbltbuf.lo, 0x0003234500000000ull);
  EXPECT_EQ(li.trxpos.lo, 0x0009000700000000ull);
  EXPECT_EQ(li.trxreg.lo, 0x0000000200000004ull);
  EXPECT_EQ(li.giftag1.lo, gif_tag_lo(2, true, GIF_FLG_IMAGE, 0));
}

// A refused image returns 0, prints one line and leaves the record as it was; the fill pattern
// makes a stray store visible.
TEST(Vif1Packet, DefLoadImageRefusesTooBigImages) {
  struct Case {
    u32 psm, rrw, rrh;
  };
  static const Case cases[] = {
      {0x00, 512, 512},     // 65,536 quadwords
      {0x02, 512, 513},     // 32,832
      {0x00, 0x8000, 1},    // a width of 0x8000 is negative as 16 bits
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rrw << "x" << c.rrh);
    GsLoadImage li;
    memset(&li, 0xCD, sizeof li);
    zt::StdoutCapture cap;
    EXPECT_EQ(sceGsSetDefLoadImage(&li, 0, 1, c.psm, 0, 0, c.rrw, c.rrh), 0);
    EXPECT_EQ(cap.take(), "sceGsSetDefLoadImage: too big size\n");
    const u8 *b = (const u8 *)&li;
    for (size_t i = 0; i < sizeof li; ++i) ASSERT_EQ(b[i], 0xCD) << "record touched at byte " << i;
  }
}

TEST(Vif1Packet, LargestImageThatFits) {
  GsLoadImage li;
  zt::StdoutCapture cap;
  // One more row would make 32,768 quadwords, one over what the 15-bit NLOOP field can hold.
  EXPECT_EQ(sceGsSetDefLoadImage(&li, 0, 1, 0x14, 0, 0, 1024, 1023), 6);  // 32,736 quadwords
  EXPECT_EQ(cap.take(), "");
  EXPECT_EQ(gif_tag_nloop(li.giftag1.lo), 32736u);
}

}  // namespace
