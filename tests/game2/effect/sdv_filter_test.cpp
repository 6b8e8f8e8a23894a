// Special screen effects: rows of a record's special schedule start tracks
// in the shared work table; their values are interpolated key to key and
// handed to the defocus slots.
#include "game2/effect/sdv_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"
#include "support/capture.h"

namespace {

// One captured call to the defocus callback. A test lays out tracks and schedule rows in a data
// block, steps the schedule so that due rows claim records in the shared work table, then draws,
// which passes the values to the bound callback. The eight words are copied so that they can be
// compared after the call, and a null block is kept as an empty vector.
struct Call {
  s32 slot, type;
  std::vector<s32> block;
};
// The callback is a plain function with no context argument, so its log has to live outside the
// fixture.
std::vector<Call> calls;

void watch(s32 slot, s32 type, const s32 *block) {
  calls.push_back({slot, type, block ? std::vector<s32>(block, block + 8) : std::vector<s32>()});
}

// Effect data: schedule rows at word 0, tracks from word 40 on, each
// `kTrackWords` long.
constexpr s32 kTrackAt = 40, kTrackWords = 3 + 13 * 4;

struct Data {
  // There is room for eight tracks, 40 + 8 x 55 = 480 words. Schedules and work records point into
  // this vector, so it must neither grow nor die while they are in use.
  std::vector<s16> w = std::vector<s16>(kTrackAt + 8 * kTrackWords, 0);
  const void *tag() const { return w.data(); }
  // Track n: type, point code 8; key rows {key, word i = value} then the end key.
  void track(s32 n, s16 type, std::vector<std::vector<s16>> rows, s16 end) {
    s16 *t = &w[kTrackAt + n * kTrackWords];
    t[0] = type, t[1] = SDV_SPECIAL_SCREEN, t[2] = 0;
    s32 k = 0;
    for (const auto &r : rows) {
      for (size_t i = 0; i < r.size(); ++i) t[3 + k * 13 + i] = r[i];
      ++k;
    }
    // The end key takes the first word of the row after the last key, so a track holds at most
    // three key rows; a fourth would push the end key into the next track.
    t[3 + k * 13] = end;
  }
  // Schedule rows (key 0) starting tracks `n...`, then the end key.
  void schedule(std::vector<s32> tracks) {
    s32 r = 0;
    for (s32 n : tracks) {
      w[2 * r] = 0;
      w[2 * r + 1] = s16((kTrackAt + n * kTrackWords));  // 2-byte units
      ++r;
    }
    // Rows are two words and the tracks start at word 40, so at most 19 rows fit before the end
    // key.
    w[2 * r] = SDV_SEQ_END;
  }
};

struct Specials : testing::Test {
  void SetUp() override {
    sdvResetSpecialWork();
    sdv_special_bind_defocus(watch);
    calls.clear();
    memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    sefRequestBuffer = {};
    _hitSignal = 0;
  }
  void TearDown() override {
    sdv_special_bind_defocus(nullptr);
    // Records may still point into a test's local data, which is gone by now, so the table is
    // emptied here.
    sdvResetSpecialWork();
  }
  // The head starts at frame 0 and row 0 with two words a row; the six index bytes are 0, meaning
  // no record held.
  SdvSpecialSchedule sched(const Data &d) { return {{d.w.data(), 0, 0, 2}, {0, 0, 0, 0, 0, 0}}; }
  static s32 running() {
    s32 n = 0;
    // A non-null track pointer is what marks a record as in use.
    for (const SdvSpecialWork &s : sdvSpecialTable) n += s.track ? 1 : 0;
    return n;
  }
};

// Word 4 (offset x) of a type-1 track from 0 at key 0 to 100 at key 20.
std::vector<std::vector<s16>> ramp() {
  std::vector<s16> a(13, 0), b(13, 0);
  b[0] = 20;
  b[4] = 100;
  a[1] = 2, b[1] = 2;
  return {a, b};
}

// The first step puts the track on frame 0, so 11 steps reach frame 10, halfway to key 20: the
// fraction is 128 of 256 and 12928 >> 8 gives 50. An end key of 0xFFFF frees the record one step
// after the last key's frame, while 1024 holds the last values.
TEST_F(Specials, TracksInterpolateHoldAndEnd) {
  static const struct {
    const char *what;
    u16 end;
    s32 frames;
    bool alive;
    s16 x;  // word 4 after the frames
  } cases[] = {
      {"halfway: (100 x 128 + 128) >> 8", SDV_SEQ_END, 11, true, 50},
      {"1024 holds the last key", SDV_SEQ_END, 400, true, 100},
      {"0xFFFF: the last key's frame", 0xFFFF, 21, true, 100},
      {"0xFFFF: gone the frame after", 0xFFFF, 22, false, 0},
  };
  for (const auto &c : cases) {
    sdvResetSpecialWork();
    Data d;
    d.track(0, 1, ramp(), s16(c.end));
    d.schedule({0});
    SdvSpecialSchedule s = sched(d);
    for (s32 f = 0; f < c.frames; ++f) sdvExecSpecial(&s, d.tag());
    const s32 idx = s.index[0];
    EXPECT_EQ(idx > 0, c.alive) << c.what;
    EXPECT_EQ(running(), c.alive ? 1 : 0) << c.what;
    if (idx > 0) {
      EXPECT_EQ(sdvSpecialTable[idx].value[4], c.x) << c.what;
    }
  }
}

TEST_F(Specials, IndexBytesAndTheWorkTableLimitStarts) {
  Data d;
  d.track(0, 1, ramp(), SDV_SEQ_END);
  // All seven rows start the same track, and each start takes its own record.
  d.schedule({0, 0, 0, 0, 0, 0, 0});
  SdvSpecialSchedule s = sched(d);
  zt::StderrCapture cap;
  sdvExecSpecial(&s, d.tag());
  const std::string err = cap.take();
  EXPECT_EQ(s.head.count, 7) << "every due row runs in one step";
  EXPECT_EQ(running(), SDV_SPECIAL_PER_RECORD) << "the seventh finds no index byte";
  EXPECT_NE(err.find("index bytes"), std::string::npos) << err;
  for (s8 b : s.index) EXPECT_GT(b, 0);

  // With 31 running a due row starts nothing.
  sdvResetSpecialWork();
  // Any non-null pointer occupies a record; the loop leaves only the last one free.
  for (s32 i = 1; i < SDV_SPECIALS - 1; ++i) sdvSpecialTable[i].track = d.w.data();
  EXPECT_EQ(sdvFindFreeSpecialWork(), SDV_SPECIALS - 1) << "the 31st record";
  sdvSpecialTable[SDV_SPECIALS - 1].track = d.w.data();
  // 0 can mean that nothing is free because record 0 is never handed out.
  EXPECT_EQ(sdvFindFreeSpecialWork(), 0);
  Data one;
  one.track(0, 1, ramp(), SDV_SEQ_END);
  one.schedule({0});
  SdvSpecialSchedule t = sched(one);
  sdvExecSpecial(&t, one.tag());
  // The row counts as done even though nothing started, so it is not tried again when a record
  // comes free.
  EXPECT_EQ(t.head.count, 1) << "the row is used up";
  for (s8 b : t.index) EXPECT_EQ(b, 0);
  sdvClearSpecialRecord(0);  // record 0 is never used: nothing happens
  sdvClearSpecialRecord(5);
  EXPECT_EQ(sdvFindFreeSpecialWork(), 5);
}

// Word 1 is scaled by 256, and words 2 and 3 join into 0x40302010 with the strength in the top
// byte. Type 7 moves the point from the screen centre to its corner: 244 + 256 = 500 and 10 + 224
// = 234.
TEST_F(Specials, AppliedSpecialsFillDefocusBlocks) {
  std::vector<s16> key(13, 0);
  key[1] = 3;                         // depth bias / scale
  key[2] = 0x2010, key[3] = 0x4030;   // colour 0x10, 0x20, 0x30, strength 0x40
  key[4] = 244, key[5] = 10;          // screen x 500, y 234
  key[7] = 30, key[8] = 40;
  static const struct {
    const char *what;
    s16 type, a;
    s32 slotType;
    std::vector<s32> block;  // the first eight words
  } cases[] = {
      {"type 5, A 100: size step 127", 5, 100, 5, {3 * 256, 0x40302010, 244, 10, 30, 40, 127, 127}},
      {"type 5, A 600: size step 1", 5, 600, 5, {3 * 256, 0x40302010, 244, 10, 30, 40, 1, 1}},
      {"type 1", 1, 7, 1, {0, 7, 3 * 256, 0x40302010, 244, 10, 30, 40}},
      {"type 7 at screen coordinates", 7, 9, 7, {3 * 256, 0x40302010, 500, 234, 30, 40, 9, 0}},
  };
  for (const auto &c : cases) {
    // Each case expects slot 1 again, so nothing from the case before may stay in use.
    sdvResetSpecialWork();
    calls.clear();
    Data d;
    std::vector<s16> k = key;
    k[11] = c.a;
    d.track(0, c.type, {k}, SDV_SEQ_END);
    d.schedule({0});
    SdvSpecialSchedule s = sched(d);
    sdvExecSpecial(&s, d.tag());
    sdvDrawSpecial(&s);
    ASSERT_FALSE(calls.empty()) << c.what;
    // Type 7 makes two calls, the base first, so the special itself is the last one.
    const Call &last = calls.back();
    EXPECT_EQ(last.slot, 1) << c.what << ": the first free slot above 0";
    EXPECT_EQ(last.type, c.slotType) << c.what;
    EXPECT_EQ(last.block, c.block) << c.what;
    if (c.type == 7) {
      EXPECT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[0].slot, 0) << "the base defocus under it";
      EXPECT_EQ(calls[0].type, 2);
    }
  }
  // A strength of 0 switches the special off; slots are released after.
  calls.clear();
  sdvResetSpecialWork();
  Data d;
  std::vector<s16> k = key;
  k[3] = 0x0030;
  d.track(0, 5, {k}, SDV_SEQ_END);
  d.schedule({0});
  SdvSpecialSchedule s = sched(d);
  sdvExecSpecial(&s, d.tag());
  sdvDrawSpecial(&s);
  EXPECT_TRUE(calls.empty());
  // Slot 2 is marked taken by hand. The single call that follows shows that only taken slots are
  // released, with type 0, and that the special of strength 0 had claimed none.
  _sdvSpecialBuf[2] = 1;
  sdvClearSpecialWork();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].slot, 2);
  EXPECT_EQ(calls[0].type, 0);
  EXPECT_EQ(_sdvSpecialBuf[2], 0);
  sdvFreeSpecialSlots(&s);
  EXPECT_EQ(running(), 0);
  EXPECT_EQ(s.index[0], 0);
}

// The width is capped by the distance to the nearer edge: at x 500 of 512 only 12 remain, and at x
// 10 only 10.
TEST_F(Specials, WidthsAtAPointStayOnTheScreen) {
  static const struct {
    s32 x, w, screen, want;
  } cases[] = {{500, 30, 512, 12}, {10, 30, 512, 10}, {100, 30, 512, 30}, {440, 30, 448, 8}};
  for (const auto &c : cases) EXPECT_EQ(sdv_special_limit(c.x, c.w, c.screen), c.want) << c.x << " " << c.w;
}

TEST_F(Specials, SlotsZeroIsTheBaseAndOneToSevenAreShared) {
  EXPECT_EQ(sdvAllocSpecialWork(0), 0);
  // A second request for the base fails although slots 1 to 7 are free: it never falls back to the
  // shared ones.
  EXPECT_EQ(sdvAllocSpecialWork(0), -1);
  for (s32 i = 1; i < SDV_SPECIAL_SLOTS; ++i) EXPECT_EQ(sdvAllocSpecialWork(1), i);
  EXPECT_EQ(sdvAllocSpecialWork(1), -1);
  sdvClearSpecialWork();
  EXPECT_EQ(calls.size(), size_t(SDV_SPECIAL_SLOTS));
  EXPECT_EQ(sdvAllocSpecialWork(1), 1);
}

}  // namespace
