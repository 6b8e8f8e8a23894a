// The development test menu (its cursor, wrap, highlight slide and rows),
// the bump area of the test file loader, the Shift-JIS to EUC-JP converter
// over a table of characters, and the heap viewer's rows and map over a
// fixture heap.
#include "game2/devtools/test_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine/exit_chord.h"
#include "common/engine/pad_core.h"
#include "game2/engine/pad.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// A scripted pad for the menu's own loop: apply() loads one frame's input, the menu runs on it,
// and frame_end() records the result and loads the next. The test calls apply() once itself, for
// frame 0.
struct Frames {
  std::vector<u16> pressed;  // newly pressed words by frame; then the exit chord
  size_t at = 0;
  std::vector<s32> cursor, slide;  // seen at each frame's end
};
// Global because the frame hook is a plain function and can carry no state of its own.
Frames fr;

void apply() {
  if (fr.at < fr.pressed.size()) {
    PadData[0].buttons = 0, PadData[0].pressed = fr.pressed[fr.at];
  } else {
    // Once the script runs out, the exit chord is given, START newly pressed with SELECT held;
    // without it testMenuRun would not return.
    PadData[0].buttons = ZGL_PAD_SELECT | ZGL_PAD_START, PadData[0].pressed = ZGL_PAD_START;
  }
}
// Records before stepping on, so entry i of cursor and slide is what pressed[i] led to.
s32 frame_end() {
  fr.cursor.push_back(test_menu_cursor());
  fr.slide.push_back(test_menu_slide());
  ++fr.at;
  apply();
  return 0;
}

class TestMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The chord is read from the same pad words that apply() writes.
    dev_exit_chord_bind({&PadData[0].buttons, &PadData[0].pressed, nullptr});
    dev_frame_for_tests(frame_end);
  }
  void TearDown() override { dev_frame_for_tests(nullptr); }
};

TEST_F(TestMenu, TheCursorWrapsBothPressesStayAndAMoveRestartsTheSlide) {
  fr = Frames{};
  // Twelve frames give twelve records, since the chord leaves before another frame ends. UP from
  // row 0 wraps to row 3, and the last DOWN wraps back to 0. The slide starts at its full 10,
  // drops to 2 on a move and grows by 2 a frame; UP with DOWN is no move, so it goes on from 2 to
  // 4.
  fr.pressed = {0, ZGL_PAD_DOWN, ZGL_PAD_UP | ZGL_PAD_DOWN, ZGL_PAD_UP, ZGL_PAD_UP, 0, 0, 0, 0, 0, 0, ZGL_PAD_DOWN};
  apply();
  zt::StderrCapture err;
  EXPECT_EQ(testMenuRun(), 0);
  err.take();
  EXPECT_EQ(fr.cursor, (std::vector<s32>{0, 1, 1, 0, 3, 3, 3, 3, 3, 3, 3, 0}));
  EXPECT_EQ(fr.slide, (std::vector<s32>{10, 2, 4, 2, 2, 4, 6, 8, 10, 10, 10, 2}));
}

TEST_F(TestMenu, CircleRunsTheRowUnderTheCursor) {
  fr = Frames{};
  // Two presses on row 0, then two steps down to row 2. The row's name is logged at each press,
  // but the notice that the event tool is absent only the first time.
  fr.pressed = {ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_CIRCLE};
  apply();
  zt::StderrCapture cap;
  testMenuRun();
  const std::string err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "test menu: \"CFEventTool\"\n"), 2u) << err;
  EXPECT_EQ(zt::occurrences(err, "the cut-scene event tool is not in this build"), 1u) << err;
  EXPECT_NE(err.find("test menu: \"WaterTest\"\n"), std::string::npos) << err;
  EXPECT_NE(err.find("water: the water test scene's files are missing on the development host"), std::string::npos) << err;
}

TEST(TestFiles, TheLoaderFindsNoHostFileAndTheBumpAreaRoundsTo16) {
  u32 cursor = 0x1000000;
  zt::StderrCapture cap;
  EXPECT_EQ(testLoadFile(&cursor, "host0:/home/zorv/work/murto/glow3.pxy"), 0u);
  EXPECT_EQ(cursor, 0x1000000u) << "nothing read, the cursor stays";
  EXPECT_EQ(testLoadFile(nullptr, "x"), 0u);
  zt::StdoutCapture out;
  // A null cursor is refused quietly, while one holding zero also prints an assertion.
  u32 none = 0;
  EXPECT_EQ(testLoadFile(&none, "x"), 0u);
  EXPECT_NE(out.take().find("ASSERTION <../test.euc, "), std::string::npos);
  cap.take();
  // 0x1003 rounds up to 0x1010. Ten bytes end at 0x101A, so the next block is at 0x1020; one byte
  // more gives 0x1030. A size of 0 takes no room, so the following call gets 0x1030 again.
  testHeapSetCursor(0x1003);
  EXPECT_EQ(testHeapAlloc(10), 0x1010u);
  EXPECT_EQ(testHeapAlloc(1), 0x1020u);
  EXPECT_EQ(testHeapAlloc(0), 0x1030u);
  EXPECT_EQ(testHeapAlloc(16), 0x1030u);
  EXPECT_EQ(testHeapAlloc(4), 0x1040u);
}

// One Shift-JIS lead byte covers two EUC rows, chosen by the second byte: 83 41 lies below 9F and
// gives row A5, 82 A0 lies above and gives the odd step, A4. The pair 83 7E and 83 80 straddles
// the unused 7F, so their results DF and E0 are neighbours.
TEST(SjisToEuc, EachCharacterBecomesItsEucJpBytes) {
  // Shift-JIS, then EUC-JP: both second-byte ranges, the high lead bytes.
  const u8 table[][4] = {
      {0x82, 0xA0, 0xA4, 0xA2}, {0x83, 0x41, 0xA5, 0xA2}, {0x81, 0x5B, 0xA1, 0xBC}, {0x82, 0x58, 0xA3, 0xB9},
      {0x88, 0x9F, 0xB0, 0xA1}, {0x8A, 0xBF, 0xB4, 0xC1}, {0x98, 0x72, 0xCF, 0xD3}, {0x83, 0x7E, 0xA5, 0xDF},
      {0x83, 0x80, 0xA5, 0xE0}, {0x82, 0xEE, 0xA4, 0xF0}, {0xEA, 0xA4, 0xF4, 0xA6},
  };
  for (const auto &row : table) {
    // The conversion overwrites its arguments, so it works on copies and the row stays intact for
    // the messages.
    u8 a = row[0], b = row[1];
    sjisToEuc(&a, &b);
    EXPECT_EQ(a, row[2]) << std::hex << (int)row[0] << " " << (int)row[1];
    EXPECT_EQ(b, row[3]) << std::hex << (int)row[0] << " " << (int)row[1];
  }
}

// The heaps are global, so they are reset before and after each test; otherwise blocks of one test
// would show in the next.
class HeapView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
  }
  void TearDown() override { rg_heap_reset_for_tests(); }
};

TEST_F(HeapView, TheRowsListEachBlockWithItsSourceAndLine) {
  zt::StdoutCapture quiet;
  void *a = RgHeapAllocById(0, 100, "alpha.cpp", 12);
  void *b = RgHeapAllocById(0, 200, "beta.cpp", 34);
  void *c = RgHeapAllocById(0, 16, "gamma.cpp", 56);
  ASSERT_TRUE(a && b && c);
  HeapViewRow rows[8];
  ASSERT_EQ(heapWindowAllocRows(0, rows, 8), 3);
  const RgHeapInstance *h = &heapInstances[0];
  std::vector<std::string> names;
  for (const HeapViewRow &r : rows) {
    // Only the first three rows were filled in; the rest hold no name to read.
    if (&r == rows + 3) break;
    names.push_back(std::string(r.name) + ":" + std::to_string(r.line));
  }
  EXPECT_EQ(names[0], "alpha.cpp:12");
  // A block begins 64 bytes before the pointer handed out, and its size counts that header: 100
  // rounds up to 112, plus 64 makes 176.
  EXPECT_EQ(rows[0].offset, (u32)((u8 *)a - 64 - h->core.top));
  EXPECT_EQ(rows[0].size, 64u + 112u);
  EXPECT_EQ((std::vector<std::string>(names.begin() + 1, names.end())),
            (std::vector<std::string>{"gamma.cpp:56", "beta.cpp:34"}))
      << "each new block after the top";
  EXPECT_EQ(heapWindowAllocRows(0, rows, 2), 2) << "within the room given";
  RgHeapFree(b, "t.cpp", 1);
  EXPECT_EQ(heapWindowAllocRows(0, rows, 8), 2);
  EXPECT_EQ(heapWindowAllocRows(3, rows, 8), 0) << "an empty heap";
  zt::StdoutCapture out;
  // An id out of range prints the assertion and yields no rows, unlike the empty heap 3, which is
  // valid.
  EXPECT_EQ(heapWindowAllocRows(6, rows, 8), 0);
  EXPECT_NE(out.take().find("nId>=0 && nId < HEAP_MAX"), std::string::npos);
}

TEST_F(HeapView, TheMapPaintsTheCapacityThenEachBlockAcrossRows) {
  zt::StdoutCapture quiet;
  RgHeapAllocById(0, 100, "alpha.cpp", 12);  // cells 0-10 at 16 bytes a cell
  RgHeapAllocById(0, 4000, "x.cpp", 1);       // too large: refused
  RgHeapAllocById(0, 200, "beta.cpp", 34);   // cells 11-27
  RgHeapInstance *h = &heapInstances[0];
  h->mapStride = 16;
  HeapMapSpan s[16];
  // The first span is the whole capacity, 128 cells of 16 bytes, and the blocks are painted over
  // it. Ends are exclusive: alpha's 176 bytes fill cells 0 to 11, beta's 64 + 208 = 272 bytes the
  // next 17, up to 28.
  ASSERT_EQ(heapWindowPaintMap(h, 10, s, 16), 3);
  EXPECT_EQ((std::vector<u32>{s[0].x0, s[0].x1, s[1].x0, s[1].x1, s[2].x0, s[2].x1}),
            (std::vector<u32>{0, 128, 0, 11, 11, 28}));
  EXPECT_EQ(s[0].colour, HEAP_MAP_FREE);
  EXPECT_EQ(s[1].colour, HEAP_MAP_USED);
  EXPECT_EQ(s[0].row, 1);
  // A byte a cell: 2,048 cells over eight rows, cut at the window's three;
  // the second block starts on row 1 and runs into row 2.
  h->mapStride = 1;
  const s32 n = heapWindowPaintMap(h, 3, s, 16);
  // Three spans of capacity, one for alpha and two for beta. Beta covers cells 176 to 448, so it
  // is split at the row's end, 256, and its rest ends at 192 on row 2.
  ASSERT_EQ(n, 6);
  EXPECT_EQ((std::vector<s32>{s[0].row, s[1].row, s[2].row, s[3].row, s[4].row, s[5].row}),
            (std::vector<s32>{1, 2, 3, 1, 1, 2}));
  EXPECT_EQ(s[4].x0, 176u);
  EXPECT_EQ(s[4].x1, 256u);
  EXPECT_EQ(s[5].x1, 176u + 272u - 256u);
}

// The stride stays between 1 and 65536, and halving drops the remainder, so 3 becomes 1. With
// neither button pressed it is left alone.
TEST_F(HeapView, TriangleDoublesSquareHalvesTheStrideWithinItsRange) {
  const struct {
    s32 start;
    u16 pressed;
    s32 want;
  } cases[] = {{256, ZGL_PAD_TRIANGLE, 512}, {256, ZGL_PAD_SQUARE, 128}, {1, ZGL_PAD_SQUARE, 1},
               {65536, ZGL_PAD_TRIANGLE, 65536}, {3, ZGL_PAD_SQUARE, 1}, {256, 0, 256}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.start);
    RgHeapInstance h{};
    h.mapStride = c.start;
    heapWindowMapStrideAdjust(&h, c.pressed);
    EXPECT_EQ(h.mapStride, c.want);
  }
}

}  // namespace
