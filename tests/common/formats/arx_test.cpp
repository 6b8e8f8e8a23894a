// ARX unpacking on streams from the test encoder, in console memory: apart
// and in place, the codes that straddle control words, corrupt streams, the
// work area's bounds and the rule that follows a read.
#include "common/formats/arx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/arx_encoder.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr u32 DEST = 0x00200000, APART = 0x01000000;
// Work memory as a game's start-up leaves it: from past the loaded program
// up to the frame packets.
constexpr u32 WORK_START = 0x00A80000, PACKETS = 0x00C00000;
constexpr u32 MAIN_START = 0x00100000, MAIN_END = 0x02000000;

// Game memory here: console main memory, to its last byte.
bool main_memory(const void *p, u32 bytes) {
  const uintptr_t a = (uintptr_t)p;
  return a >= MAIN_START && a <= MAIN_END && bytes <= MAIN_END - a;
}

u8 *at(u32 addr) { return (u8 *)(uintptr_t)addr; }
void put(u32 addr, const std::string &bytes) { memcpy(at(addr), bytes.data(), bytes.size()); }
std::string get(u32 addr, size_t n) { return std::string((const char *)at(addr), n); }
u32 round2048(u32 n) { return (n + 2047) & ~2047u; }

// Words from a small set (so the dictionary takes 30 of them and the rest
// are literals) mixed with random ones; any byte length.
std::string mixed(size_t n, unsigned seed, int random_percent = 30) {
  std::mt19937 rng(seed);
  std::vector<u32> common(40);
  for (u32 &c : common) c = rng();
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i += 4) {
    u32 w = (int)(rng() % 100) < random_percent ? rng() : common[rng() % common.size()];
    memcpy(&s[i], &w, n - i < 4 ? n - i : 4);
  }
  return s;
}

// Highly packed words first, then literals: unpacking in place catches the
// read pointer early and leaves a long payload tail to move.
std::string front_loaded(size_t n, unsigned seed) {
  return mixed(n / 2, seed, 0) + mixed(n - n / 2, seed + 1, 100);
}

class Arx : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::console_windows()); }
  ZglArxMemory mem = {main_memory, WORK_START, PACKETS};
};

enum class Layout { Apart, EndsTogether, AsTheCdReads, DestinationInsideThePayload };

TEST_F(Arx, EncoderOutputRoundTripsInPlaceAndApart) {
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 4099u, 3u * 1024 * 1024 + 5}) {
    const std::string data = n > 4096 ? front_loaded(n, 7) : mixed(n, (unsigned)n);
    const std::string packed = zt::arx_encode(data);
    const u32 size = (u32)data.size(), stored = (u32)packed.size();
    for (Layout layout : {Layout::Apart, Layout::EndsTogether, Layout::AsTheCdReads, Layout::DestinationInsideThePayload}) {
      SCOPED_TRACE(testing::Message() << n << " bytes, layout " << (int)layout);
      u32 src = APART, dest = DEST;
      // A packed image larger than the data starts at the destination.
      if (layout == Layout::EndsTogether) src = DEST + (size > stored ? size - stored : 0);
      if (layout == Layout::AsTheCdReads) src = DEST + round2048(size) - std::min(round2048(stored), round2048(size));
      // The output starts past the payload's start: the payload must move first.
      if (layout == Layout::DestinationInsideThePayload) src = DEST, dest = DEST + 200;
      memset(at(DEST), 0x5A, round2048(size) + 4096);
      put(src, packed);
      const std::string after = get(dest + size, 8);
      ASSERT_EQ(zgl_arx_extract(mem, at(dest), at(src)), (s32)size);
      ASSERT_TRUE(get(dest, size) == data)
          << "first difference at byte " << std::mismatch(data.begin(), data.end(), at(dest)).first - data.begin();
      if (layout != Layout::DestinationInsideThePayload) {
        EXPECT_EQ(get(dest + size, 8), after) << "written past the unpacked size";
      }
    }
  }
}

TEST_F(Arx, EmptyFileReturnsZeroAndWritesNothing) {
  const std::string packed = zt::arx_encode("");
  ASSERT_EQ(packed.size(), zt::ARX_HEADER_BYTES);
  put(APART, packed);
  memset(at(DEST), 0x77, 16);
  EXPECT_EQ(zgl_arx_extract(mem, at(DEST), at(APART)), 0);
  EXPECT_EQ(get(DEST, 16), std::string(16, '\x77'));
}

TEST_F(Arx, ControlWordsStandWhereTheDecoderRunsOutOfBits) {
  const u32 d0 = 0x11111111, d25 = 0x25252525, lit = 0xCAFEF00D;
  std::vector<u32> dict(30);
  for (u32 i = 0; i < 30; ++i) dict[i] = 0x01010101u * i + 0x100;
  dict[0] = d0;
  dict[14] = 0x14141414;
  dict[25] = d25;
  auto words = [](std::initializer_list<u32> w) {
    std::string s(w.size() * 4, '\0');
    memcpy(&s[0], w.begin(), s.size());
    return s;
  };
  struct Case {
    const char *what;
    std::string data;
    std::vector<u32> payload;
  };
  const Case cases[] = {
      // The first code needs a bit before any is loaded: word 0 is a control word.
      {"a dictionary word first", words({d0}), {0x80000000}},
      {"a literal first", words({lit}), {0x00000000, lit}},
      // Eight 3-bit codes, then "11110" and index bits 101 | 1 across two words.
      {"index bits across two words", words({d0, d0, d0, d0, d0, d0, d0, d0, d25}), {0x924924F5, 0x80000000}},
      // Ten 3-bit codes, then the prefix "11" | "110" and its index bits 0000.
      {"a prefix across two words", words({d0, d0, d0, d0, d0, d0, d0, d0, d0, d0, 0x14141414}),
       {0x92492493, 0xC0000000}},
      // Two literals fill the first control word; the third one's flag needs
      // a new control word, which comes before it.
      {"a literal after a full control word", words({d0, d0, d0, d0, d0, d0, d0, d0, d0, d0, lit, lit, lit}),
       {0x92492490, lit, lit, 0x00000000, lit}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string packed = zt::arx_encode(c.data, dict);
    std::vector<u32> payload((packed.size() - zt::ARX_HEADER_BYTES) / 4);
    memcpy(payload.data(), packed.data() + zt::ARX_HEADER_BYTES, payload.size() * 4);
    EXPECT_EQ(payload, c.payload);
    put(APART, packed);
    ASSERT_EQ(zgl_arx_extract(mem, at(DEST), at(APART)), (s32)c.data.size());
    EXPECT_TRUE(get(DEST, c.data.size()) == c.data);
  }
}

TEST_F(Arx, GetbitTakesControlWordsLazilyMostSignificantBitFirst) {
  const u32 payload[2] = {0xA0000001, 0x40000000};
  sArxBits b{(const u8 *)payload, (const u8 *)(payload + 2), 0, 0};
  std::string bits;
  for (int i = 0; i < 64; ++i) bits += (char)('0' + getbit1(&b));
  EXPECT_EQ(bits, "1010000000000000000000000000000101000000000000000000000000000000");
  EXPECT_EQ(getbit1(&b), -1) << "payload used up";
}

TEST_F(Arx, CorruptStreamsStopWithinTheirBounds) {
  const std::string good = zt::arx_encode(mixed(10000, 3));
  auto with_word = [&](size_t byte, u32 v) {
    std::string s = good;
    memcpy(&s[byte], &v, 4);
    return s;
  };
  std::string bad_index = good.substr(0, zt::ARX_HEADER_BYTES);
  const u32 eleven = 0xF8000000, fields[2] = {4, 4};  // "11111": index 30 or above
  memcpy(&bad_index[4], fields, 8);
  bad_index.append((const char *)&eleven, 4);
  struct Case {
    const char *what;
    std::string packed;
    u32 capacity, src_bytes;  // 0: as the header says
  };
  const Case cases[] = {
      {"a code past word 29", bad_index, 0, 0},
      {"the payload used up", with_word(8, 64), 0, 0},
      {"more output than the room", good, 9996, 0},
      {"a payload past the bytes read", good, 0, (u32)good.size() - 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    put(APART, c.packed);
    memset(at(DEST), 0x33, 12000);
    const sArxHeader *h = (const sArxHeader *)at(APART);
    zt::StderrCapture cap;
    EXPECT_EQ(zgl_arx_unpack(mem, at(DEST), c.capacity ? c.capacity : h->size, at(APART),
                             c.src_bytes ? c.src_bytes : (u32)c.packed.size()),
              -1);
    EXPECT_NE(cap.take().find("arx: "), std::string::npos);
    EXPECT_EQ(get(DEST + h->size, 12000 - h->size), std::string(12000 - h->size, '\x33'));
  }
}

TEST_F(Arx, DataThatAreNotArxAreRefusedUntouched) {
  const std::string good = zt::arx_encode(mixed(100, 1));
  for (size_t byte : {0u, 12u}) {
    std::string s = good;
    s[byte] ^= 1;
    put(APART, s);
    memset(at(DEST), 0x44, 128);
    EXPECT_EQ(zgl_arx_extract(mem, at(DEST), at(APART)), -1) << byte;
    EXPECT_EQ(get(DEST, 128), std::string(128, '\x44'));
  }
}

TEST_F(Arx, NothingIsWrittenOutsideGameMemory) {
  const std::string data = mixed(8192, 2);
  put(APART, zt::arx_encode(data));
  zt::StderrCapture cap;
  EXPECT_EQ(zgl_arx_extract(mem, at(0x01FFF000), at(APART)), -1);
  EXPECT_NE(cap.take().find("would leave game memory"), std::string::npos);
}

TEST_F(Arx, TheMovedTailNeverLiesInsideTheDestination) {
  // The destination at the work area's start, where the tail would go: it
  // goes past the output instead.
  const std::string data = front_loaded(256 * 1024, 5);
  const std::string packed = zt::arx_encode(data);
  const u32 dest = (u32)mem.work_start, src = dest + (u32)(data.size() - packed.size());
  put(src, packed);
  ASSERT_EQ(zgl_arx_extract(mem, at(dest), at(src)), (s32)data.size());
  EXPECT_TRUE(get(dest, data.size()) == data);
}

TEST_F(Arx, ATailTooLongForWorkMemoryLeavesThePacketsAlone) {
  mem.work_start = PACKETS - 0x10000;  // 64 KiB of work memory left
  const std::string data = front_loaded(1024 * 1024, 9);
  const std::string packed = zt::arx_encode(data);
  const u32 src = DEST + (u32)(data.size() - packed.size());
  put(src, packed);
  memset(at(PACKETS - 0x10000), 0x66, 0x20000);
  ASSERT_EQ(zgl_arx_extract(mem, at(DEST), at(src)), (s32)data.size());
  EXPECT_TRUE(get(DEST, data.size()) == data);
  EXPECT_EQ(get(PACKETS, 0x10000), std::string(0x10000, '\x66')) << "the tail ran into the frame packets";
}

TEST_F(Arx, TheRuleAfterAReadUnpacksArxAndMovesEverythingElse) {
  const std::string data = mixed(5000, 4);
  const std::string packed = zt::arx_encode(data);
  const u32 room = round2048((u32)data.size());
  // Packed data read to end where the unpacked data will end.
  put(DEST + room - round2048((u32)packed.size()), packed);
  EXPECT_EQ(zgl_arx_settle(mem, at(DEST), room, at(DEST + room - round2048((u32)packed.size())),
                           round2048((u32)packed.size())),
            (s32)data.size());
  EXPECT_TRUE(get(DEST, data.size()) == data);
  // Plain data read further up: moved down unchanged, in whole words.
  const std::string plain = mixed(4096, 8);
  put(DEST + 2048, plain);
  EXPECT_EQ(zgl_arx_settle(mem, at(DEST), 6144, at(DEST + 2048), 4096), 4096);
  EXPECT_TRUE(get(DEST, plain.size()) == plain);
  // Plain data where they belong stay as they are.
  EXPECT_EQ(zgl_arx_settle(mem, at(DEST), 4096, at(DEST), 4096), 4096);
  EXPECT_TRUE(get(DEST, plain.size()) == plain);
}

}  // namespace
