// The shared block heap core under a kind of the test's own: the two name
// layouts of the header, and every report reaching the kind's sinks.
#include "common/engine/rg_heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sinks are plain functions with no user argument, so what they record has to sit in globals;
// the Rig constructor empties them.
std::vector<std::string> g_errors, g_asserts;
std::string g_dump;

void rec_vlog(const char *fmt, va_list ap) {
  char t[512];
  // A piece longer than 511 characters is cut here. Pieces are appended, so a dump written through
  // several calls can be searched as one string.
  vsnprintf(t, sizeof t, fmt, ap);
  g_dump += t;
}
void rec_error(const char *text, const char *source, int) { g_errors.push_back(std::string(source) + ": " + text); }
void rec_assert(const char *expr, const char *, int) { g_asserts.push_back(expr); }
// The second text is itself a format: it takes the size, then the caller's module and line, as in
// "wanted 5000 at big.cpp,3".
void rec_describe(const RgHeapCore *, const char **comment, const char **tooBig) {
  *comment = "mine";
  *tooBig = "wanted %d at %s,%d";
}

const RgHeapKind kNamed = {"named.src", RG_HEAP_NAME_32, "t: ", rec_vlog, rec_error, rec_assert, nullptr, 0};
const RgHeapKind kById = {"byid.src", RG_HEAP_ID_AND_NAME, "t: ", rec_vlog, rec_error, rec_assert, rec_describe, 0};

struct Rig {
  alignas(16) u8 area[1024];
  RgHeapCore heap{};
  const RgHeapKind *kind;
  explicit Rig(const RgHeapKind *k) : kind(k) {
    g_errors.clear();
    g_asserts.clear();
    g_dump.clear();
    // Init comes after the clearing, so a report it makes stays on record for the test.
    rgHeapInit(kind, &heap, area, sizeof area);
  }
};

TEST(RgHeapCore, TheHeaderKeepsTheNameInTheKindsLayout) {
  const std::string longName(40, 'm');
  static const struct {
    const RgHeapKind *kind;
    s32 id;
    u8 byte16;
    // Both layouts end at byte 47 with a zero: 31 characters from 16, or an id byte at 16 and 30
    // characters from 17. An id of -3 is kept as its low byte, 0xFD.
    size_t nameAt, kept;
  } cases[] = {{&kNamed, 5, 'm', 16, 31}, {&kById, 5, 5, 17, 30}, {&kById, -3, 0xFD, 17, 30}};
  for (const auto &c : cases) {
    Rig r(c.kind);
    u8 *p = (u8 *)rgHeapAlloc(c.kind, &r.heap, c.id, 8, longName.c_str(), 321);
    ASSERT_NE(p, nullptr);
    const u8 *h = p - RG_HEAP_HEAD_SIZE;
    EXPECT_EQ(h[16], c.byte16) << c.kind->source;
    EXPECT_EQ(std::string((const char *)h + c.nameAt), std::string(c.kept, 'm')) << c.kind->source;
    EXPECT_EQ(h[47], 0) << "the name ends before the marker";
    EXPECT_EQ(memcmp(h + 48, "gAMe sHoW 2001.", 15), 0);
    u32 size = 0;
    int mark = 0, line = 0;
    const char *module = nullptr;
    ASSERT_EQ(rgHeapBlockInfo(c.kind, &r.heap, p, &size, &mark, &module, &line), 1);
    // The size covers more than the 8 bytes asked for; in the dump test below a block of 16 bytes
    // takes 80 as well.
    EXPECT_EQ(size, 80u);
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(line, 321);
    EXPECT_EQ(std::string(module), std::string(c.kept, 'm'));
  }
}

TEST(RgHeapCore, ReportsGoToTheKindsSinksWithTheStoredModule) {
  Rig r(&kById);
  void *p = rgHeapAlloc(&kById, &r.heap, 2, 8, "owner.cpp", 11);
  rgHeapFree(&kById, &r.heap, p, "caller.cpp", 22);
  EXPECT_TRUE(g_errors.empty());
  // The second free is reported and returns, and the report can still name owner.cpp,11 because
  // the block's module and line survive the first free.
  rgHeapFree(&kById, &r.heap, p, "caller.cpp", 23);
  ASSERT_EQ(g_errors.size(), 1u);
  char ptr[32];
  snprintf(ptr, sizeof ptr, "%p", p);
  EXPECT_EQ(g_errors[0], std::string("byid.src: ") + ptr +
                             " is already free at caller.cpp,23\n(MAYBE allocated at owner.cpp,11 !?)");
  EXPECT_NE(g_dump.find("comment heap error"), std::string::npos) << g_dump;
  // Nothing fits: the kind names the dump and the message.
  EXPECT_EQ(rgHeapAlloc(&kById, &r.heap, 2, 5000, "big.cpp", 3), nullptr);
  ASSERT_EQ(g_errors.size(), 2u);
  EXPECT_EQ(g_errors[1], "byid.src: wanted 5000 at big.cpp,3");
  EXPECT_NE(g_dump.find("(comment mine)"), std::string::npos);
  // A null heap reaches the assert sink, which only records, and the call then returns without
  // ending the program.
  rgHeapInit(&kById, nullptr, r.area, 64);
  EXPECT_EQ(g_asserts, std::vector<std::string>{"pHeap != NIL"});
}

TEST(RgHeapCore, TheDumpListsLiveBlocksWithTheirModules) {
  Rig r(&kById);
  void *a = rgHeapAlloc(&kById, &r.heap, 1, 16, "first.cpp", 1);
  void *b = rgHeapAlloc(&kById, &r.heap, 1, 16, "second.cpp", 2);
  ASSERT_TRUE(a && b);
  g_dump.clear();
  rgHeapDump(&kById, &r.heap, "look", "here.cpp", 9);
  EXPECT_NE(g_dump.find("allocated at first.cpp,1"), std::string::npos) << g_dump;
  EXPECT_NE(g_dump.find("allocated at second.cpp,2"), std::string::npos) << g_dump;
  // Two blocks of 80 bytes leave 1024 - 160 = 864, printed in hex and then in decimal.
  EXPECT_NE(g_dump.find("size = 360(864)"), std::string::npos) << "the free rest: " << g_dump;
}

TEST(RgHeapCoreDeathTest, AFaultEndsTheProgramWithTheKindsPrefix) {
  alignas(16) static u8 area[256];
  static RgHeapCore heap;
  // The fault ends the process, so the call runs in a child. The text is matched against the
  // child's stderr, so reaching rec_vlog alone would not pass.
  EXPECT_EXIT(rgHeapInit(&kById, &heap, area, 100), testing::ExitedWithCode(3), "t: heap fault init-2");
}

}  // namespace
