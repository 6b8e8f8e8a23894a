// Alters: their length and life, handles, the schedule rows that start them
// (linked parts, full table), the slerp of their heading and the strip
// blocks they send to the effect microprogram.
#include "game2/effect/sdv_alter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/effect_vu1.h"
#include "support/vif_chain.h"
#include "draw_chain.h"

namespace {

// Shared start for the alter tests. The alter table, the records and the request frames are
// globals, so SetUp empties them before each test. Alters read the flags of their owner's record,
// so a leftover hidden flag would change their length.
struct Alters : testing::Test {
  void SetUp() override {
    sdvInitAlters();
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    sefRequestBuffer = {};
    _hitSignal = 0;
  }
  void TearDown() override { sdvInitAlters(); }
  static s32 live() {
    s32 n = 0;
    for (const AlterRecord &a : sdvAlterTable) n += a.inUse ? 1 : 0;
    return n;
  }
};

// A schedule row of 28 words firing at frame 0.
std::vector<s16> row(s16 life, s16 mode, s16 sub, s16 point1, s16 word9, s16 maxPoints, s16 shrink) {
  std::vector<s16> w(SDV_ALTER_ROW_WORDS, 0);
  w[1] = life;
  // Mode and submode share one word, with the submode in the low four bits. Mode 3 with submode 0
  // gives 0x30.
  w[2] = s16(mode << 4 | sub);
  w[4] = w[5] = w[6] = w[7] = 0x80;
  w[8] = point1;
  w[9] = word9;
  w[10] = maxPoints;
  w[11] = shrink;
  w[14] = w[15] = w[16] = w[17] = -1;
  const f32 spacing = 0.5f, half = 0.25f;
  // A float takes two of the 16-bit words, here 18 and 19, and the next one 20 and 21. The bytes
  // are copied because the words are not float objects.
  memcpy(&w[18], &spacing, 4);
  memcpy(&w[20], &half, 4);
  return w;
}

std::vector<s16> table(std::vector<s16> rows) {
  // The end mark is stretched to a full row. One row of 28 words thus becomes 28 + 1 + 27 = 56,
  // and reading the end row as a whole stays inside the vector.
  rows.push_back(SDV_SEQ_END);
  rows.resize(rows.size() + SDV_ALTER_ROW_WORDS - 1, 0);
  return rows;
}

TEST_F(Alters, LengthFollowsMaximumLifeAndShrink) {
  static const struct {
    const char *what;
    s16 life, mode, maxPoints, shrink;
    s32 frames;
    std::vector<s32> counts;  // after each frame; -1: destroyed
  } cases[] = {
      {"a trail keeps 64 of 100 points", SDV_ALTER_ENDLESS, 0, 100, 0, 70, {}},
      {"a snake keeps 32 of 100 points", SDV_ALTER_ENDLESS, 3, 100, 0, 70, {}},
      {"life 10, shrink 2", 10, 0, 20, 2, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 5, 3, 1, -1}},
      {"life 3, shrink 5: empty at once, gone once the life is below 0", 3, 0, 20, 5, 5, {1, 2, -3, -1}},
  };
  for (const auto &c : cases) {
    sdvInitAlters();
    std::vector<s16> t = table(row(c.life, c.mode, 0, 66, 67, c.maxPoints, c.shrink));
    SdvSeq head = {t.data(), 0, 0, SDV_ALTER_ROW_WORDS};
    // The last two arguments are the mapper and the owner's record index, and -1 means that no
    // record can hide the alter.
    sdvScheduleAlter(&head, nullptr, 0, -1);
    ASSERT_EQ(live(), 1) << c.what;
    AlterRecord &a = sdvAlterTable[0];
    std::vector<s32> got;
    for (s32 f = 0; f < c.frames && a.inUse; ++f) {
      sdvExecAlters();
      got.push_back(a.inUse ? a.count : -1);
    }
    if (c.counts.empty()) {
      // Seventy frames are more than either limit, so the count has settled. The trail is held by
      // the size of its ring while its request still says 100. For a snake, the request itself is
      // cut down.
      EXPECT_EQ(got.back(), c.mode == 0 ? SDV_ALTER_RING : SDV_ALTER_SNAKE) << c.what;
      EXPECT_EQ(a.request.maxPoints, c.mode == 0 ? 100 : SDV_ALTER_SNAKE) << c.what;
    } else {
      EXPECT_EQ(got, c.counts) << c.what;
    }
  }
}

TEST_F(Alters, HiddenOwnerLosesAPointAFrameAndEndlessStays) {
  AlterRequest q = {};
  q.life = SDV_ALTER_ENDLESS;
  q.maxPoints = 10;
  q.ownerIndex = 5;
  pcSefScheduler[5].flags = SEF_FLAG_HIDDEN;
  const s32 h = sdvCreateAlter(&q);
  ASSERT_GE(h, 0);
  AlterRecord &a = sdvAlterTable[h & 0xFFFF];
  // The count is set by hand, so that two hidden frames bring it exactly to 0. The five frames
  // after that show that it neither goes negative nor ends the alter.
  a.count = 2;
  sdvExecAlters();
  sdvExecAlters();
  EXPECT_EQ(a.count, 0);
  for (s32 f = 0; f < 5; ++f) sdvExecAlters();
  EXPECT_EQ(a.inUse, 1) << "an endless alter waits for its owner";
  pcSefScheduler[5].flags = 0;
  sdvExecAlters();
  EXPECT_EQ(a.count, 1);
  // An owner index of -1 is not a wildcard here: the alter of owner 5 stays.
  sdvDestroyOwnerAlters(-1);
  EXPECT_EQ(a.inUse, 1);
  sdvDestroyOwnerAlters(5);
  EXPECT_EQ(a.inUse, 0);
}

TEST_F(Alters, HandlesCarryTheSerialAndStaleOnesDoNothing) {
  AlterRequest q = {};
  q.life = SDV_ALTER_ENDLESS;
  q.ownerIndex = -1;
  const u8 before = sdvAlterSerial;
  const s32 first = sdvCreateAlter(&q);
  // A handle is the serial shifted up by 16, plus the slot index, which is 0 here. The serial is
  // one byte and wraps, so 255 is followed by 0. The cast repeats that wrap.
  EXPECT_EQ(first, s32(u8(before + 1)) << 16);
  sdvKillAlter(first);
  EXPECT_EQ(live(), 0);
  const s32 second = sdvCreateAlter(&q);
  EXPECT_EQ(second & 0xFFFF, 0) << "the slot is used again";
  EXPECT_NE(second, first);
  // The first handle names the same slot as the second but has the older serial, so the new alter
  // must survive. The next two calls use a negative handle and a slot index behind the table.
  sdvKillAlter(first);  // stale: another serial
  sdvKillAlter(-1);
  sdvKillAlter(SDV_ALTERS);
  EXPECT_EQ(live(), 1);
  sdvKillAlter(second);
  EXPECT_EQ(live(), 0);
}

TEST_F(Alters, LinkedPartRowsMakeOneAlterPerLinkedPart) {
  SefEntry owner = {};
  // Two present parts give up to two alters from a single row. Parts 3 and 7 come back as point
  // codes 68 and 72, each 65 above the part number. A plain code such as 66 is used as it stands
  // and makes one alter.
  owner.present[3] = SEF_JOINT_PRESENT;
  owner.present[7] = SEF_JOINT_PRESENT;
  sefRequestFrames.entries[SEF_SLOT_OWNER] = &owner;
  static const struct {
    s16 word8;
    std::vector<s16> codes;
  } cases[] = {
      {SDV_ALTER_LINKED_A, {68, 72}},
      {SDV_ALTER_LINKED_B, {72}},  // 68 is not in the second list
      {66, {66}},
  };
  for (const auto &c : cases) {
    sdvInitAlters();
    std::vector<s16> t = table(row(SDV_ALTER_ENDLESS, 0, 0, c.word8, 67, 8, 1));
    SdvSeq head = {t.data(), 0, 0, SDV_ALTER_ROW_WORDS};
    sdvScheduleAlter(&head, nullptr, 3, 12);
    std::vector<s16> got;
    for (const AlterRecord &a : sdvAlterTable)
      if (a.inUse) {
        got.push_back(a.request.point1);
        EXPECT_EQ(a.request.mapper, 3);
        EXPECT_EQ(a.request.ownerIndex, 12);
      }
    EXPECT_EQ(got, c.codes) << "word 8 = " << c.word8;
  }
}

TEST_F(Alters, EveryDueRowStartsInOneStepAndAFullTableMakesNothing) {
  std::vector<s16> rows;
  for (s32 i = 0; i < 3; ++i) {
    const std::vector<s16> r = row(SDV_ALTER_ENDLESS, 0, 0, 66, 67, 8, 1);
    rows.insert(rows.end(), r.begin(), r.end());
  }
  std::vector<s16> t = table(rows);
  SdvSeq head = {t.data(), 0, 0, SDV_ALTER_ROW_WORDS};
  // All three rows are due at frame 0, so one call has to walk on until it meets a row that is not
  // due or the end mark.
  sdvScheduleAlter(&head, nullptr, 0, -1);
  EXPECT_EQ(live(), 3);
  AlterRequest q = {};
  q.life = SDV_ALTER_ENDLESS;
  // Creates alters until the table refuses one. The empty body is intended, as the work is in the
  // condition.
  while (sdvCreateAlter(&q) >= 0) {
  }
  EXPECT_EQ(live(), SDV_ALTERS);
  std::vector<s16> more = table(row(SDV_ALTER_ENDLESS, 0, 0, 66, 67, 8, 1));
  SdvSeq h2 = {more.data(), 0, 0, SDV_ALTER_ROW_WORDS};
  zt::StderrCapture cap;
  sdvScheduleAlter(&h2, nullptr, 0, -1);
  EXPECT_EQ(live(), SDV_ALTERS);
  EXPECT_EQ(h2.count, 1) << "the row is used up";
  // The text is taken before the direct call below, so the message must have come from the
  // scheduled row.
  const std::string err = cap.take();
  EXPECT_EQ(sdvCreateAlter(&q), -1);
  EXPECT_NE(err.find("alters are in use"), std::string::npos) << err;
}

TEST_F(Alters, SlerpTurnsTowardsTheTargetAndNudgesOppositeVectors) {
  static const struct {
    ZglVector to, from;
    f32 t;
    // A quarter turn at t = 0.5 gives 45 degrees, so x and y are both 0.7071, and t = 1 gives the
    // target itself. Equal vectors have an angle of 0, whose sine cannot be divided by, so they
    // must come back as they are.
    ZglVector want;
  } cases[] = {
      {{0, 1, 0, 1}, {1, 0, 0, 1}, 0.5f, {0.70710678f, 0.70710678f, 0, 1}},
      {{0, 1, 0, 1}, {1, 0, 0, 1}, 1.0f, {0, 1, 0, 1}},
      {{1, 0, 0, 1}, {1, 0, 0, 1}, 0.3f, {1, 0, 0, 1}},
  };
  for (const auto &c : cases) {
    ZglVector out;
    sdvSlerpVector(&out, &c.to, &c.from, c.t);
    EXPECT_NEAR(out.x, c.want.x, 1e-4f);
    EXPECT_NEAR(out.y, c.want.y, 1e-4f);
    EXPECT_NEAR(out.z, c.want.z, 1e-4f);
  }
  // Opposite along x: the target moves in z, so the result is a real,
  // unit vector (no division by zero).
  const ZglVector to = {-1, 0, 0, 1}, from = {1, 0, 0, 1};
  // The second round with the same inputs must be nudged again, which the counter shows.
  for (s32 call = 0; call < 2; ++call) {
    const s32 before = sdvSlerpNudgeCount;
    ZglVector out;
    sdvSlerpVector(&out, &to, &from, 0.5f);
    EXPECT_EQ(sdvSlerpNudgeCount, before + 1);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.z));
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z, 1.0f, 1e-3f);
    EXPECT_GT(std::fabs(out.z), 0.5f) << "turned through z";
    EXPECT_EQ(out.y, 0.0f);
  }
  // Opposite along z: the nudge goes to x.
  const ZglVector back = {0, 0, 1, 1}, ahead = {0, 0, -1, 1};
  ZglVector out;
  sdvSlerpVector(&out, &back, &ahead, 0.5f);
  EXPECT_GT(std::fabs(out.x), 0.5f);
}

struct AlterStrips : Alters {
  // The console memory must be mapped before the packet buffer is placed at an address inside it.
  // The microprogram's data is filled in last, since without it nothing is drawn, as a later test
  // shows.
  void SetUp() override {
    Alters::SetUp();
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    sv_draw_list_reset_for_tests();
    zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  }
  // Undoes SetUp in reverse order, with the alter table last.
  void TearDown() override {
    zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
    sv_draw_list_reset_for_tests();
    Alters::TearDown();
  }
  // A trail of `points` points along x, made by hand.
  AlterRecord &trail(s16 sub, s16 mapper, s32 points) {
    // The points are written straight into the rings, so no frames have to run. Index 0 is the
    // oldest point and points - 1 the newest, and ringStart is the next place to write. Ring B
    // lies 1 above ring A, which makes the second edge easy to tell apart.
    AlterRequest q = {};
    q.life = SDV_ALTER_ENDLESS;
    q.maxPoints = 64;
    q.subMode = sub;
    q.mapper = mapper;
    q.blend = 1;
    q.colour[0] = 10, q.colour[1] = 20, q.colour[2] = 30, q.colour[3] = 128;
    AlterRecord &a = sdvAlterTable[sdvCreateAlter(&q) & 0xFFFF];
    for (s32 k = 0; k < points; ++k) {
      a.ringA[k] = {f32(k), 0, 0, 1};
      a.ringB[k] = {f32(k), 1, 0, 1};
    }
    a.count = s16(points);
    a.ringStart = s16(points);
    return a;
  }
};

u32 qword(const u128 *q, int i) { return zt::word(*q, i); }
f32 qfloat(const u128 *q, int i) { return zt::fl(*q, i); }

TEST_F(AlterStrips, ARibbonIsOneStripBlockPerSegmentAfterItsEnvironment) {
  static const struct {
    const char *what;
    s16 sub;
    u32 rows, loops, prim, regs;
  } cases[] = {
      {"ribbon", 0, 33, 10, SDV_PRIM_STRIP, SDV_REGS_STRIP},
      {"line", SDV_ALTER_SUB_LINE, 13, 5, SDV_PRIM_LINE, SDV_REGS_LINE},
  };
  for (const auto &c : cases) {
    sdvInitAlters();
    trail(c.sub, 2, 4);
    trail(c.sub, 5, 4);  // another mapper: not drawn
    const u32 *from = zt::draw_chain_mark();
    sdvDrawAlters(2);
    const std::vector<zt::VifEvent> ev = zt::draw_chain_since(from);
    std::vector<const zt::VifEvent *> refs;
    const zt::VifEvent *env = nullptr;
    bool called = false;
    for (const zt::VifEvent &e : ev) {
      if (e.kind == zt::VifEvent::UPLOAD && e.addr == 0) env = &e;
      // 0x14 in the top byte is the VIF code that starts a microprogram, here at 0x36E. Only
      // references after it are collected, so blocks sent earlier do not count as segments.
      if (e.kind == zt::VifEvent::CODE && e.code == 0x1400036E) called = true;
      if (e.kind == zt::VifEvent::REF && called) refs.push_back(&e);
    }
    ASSERT_NE(env, nullptr) << c.what;
    EXPECT_TRUE(called) << c.what;
    // Seven quadwords are one GIF tag and the six register writes checked below.
    ASSERT_EQ(env->qwc, 7u) << c.what;
    const auto regs = zt::vif_gs_list(*env);
    ASSERT_EQ(regs.size(), 6u) << c.what;
    EXPECT_EQ(regs[0].first, 0x06u);
    EXPECT_EQ(regs[0].second, 0u) << "untextured";
    EXPECT_EQ(regs[3].second, 4u) << "clamp along, wrap across";
    EXPECT_EQ(regs[5].first, 0x42u);
    // Register 0x42 is the GS blend setting, and 0x48 selects source colour times source alpha
    // plus the destination.
    EXPECT_EQ(regs[5].second, 0x48u) << "blend index 1: additive";
    ASSERT_EQ(refs.size(), 3u) << c.what << ": four points, three segments";
    for (const zt::VifEvent *r : refs) {
      EXPECT_EQ(r->qwc, c.rows) << c.what;
      const u128 *b = (const u128 *)zt::bytes_at(r->addr);
      // The unpack code is in the last word of the block's first quadword and counts the quadwords
      // that follow it. The ribbon has 33 - 1 = 32 = 0x20, which gives 0x6C208000.
      EXPECT_EQ(qword(b, 3), ((c.rows - 1) << 16) + 0x6C008000u) << c.what;
      EXPECT_EQ(qword(b + 1, 0), c.loops) << c.what;
      // The low 15 bits of a GIF tag are the loop count and bit 15 marks the end of the packet, so
      // ten loops read 0x800A.
      EXPECT_EQ(qword(b + 2, 0), 0x8000u + c.loops) << c.what;
      EXPECT_EQ(qword(b + 2, 1), c.prim) << c.what;
      EXPECT_EQ(qword(b + 2, 2), c.regs) << c.what;
    }
    // The newest point (x = 3) starts the first segment at full alpha; the
    // last segment ends at the oldest point (x = 0) with alpha 0.
    const u32 per = c.sub == SDV_ALTER_SUB_LINE ? 2 : 3;
    const u128 *first = (const u128 *)zt::bytes_at(refs[0]->addr) + 3;
    const u128 *last = (const u128 *)zt::bytes_at(refs[2]->addr) + 3;
    const u32 colour = per == 2 ? 0 : 1, pos = per == 2 ? 1 : 2;
    EXPECT_FLOAT_EQ(qfloat(first + pos, 0), 3.0f) << c.what;
    EXPECT_EQ(qword(first + colour, 0), 10u);
    EXPECT_EQ(qword(first + colour, 3), 128u) << c.what;
    // Both forms cut a segment into five steps, so the last one has index 4. A ribbon step is two
    // vertices of three quadwords, so it starts at 4 * 6 = 24. A line step is one vertex of two,
    // at 4 * 2 = 8.
    const u128 *end = last + (c.sub == SDV_ALTER_SUB_LINE ? 4 * 2 : 4 * 6);
    EXPECT_FLOAT_EQ(qfloat(end + pos, 0), 0.0f) << c.what;
    EXPECT_EQ(qword(end + colour, 3), 0u) << c.what;
    if (per == 3) {
      // Quadwords 3 to 5 belong to the second vertex, so 5 is its position and 3 its texture row.
      EXPECT_FLOAT_EQ(qfloat(first + 5, 1), 1.0f) << "the second edge is ring B";
      EXPECT_FLOAT_EQ(qfloat(first + 3, 1), 1.0f) << "its texture row says v = 1";
    }
  }
}

TEST_F(AlterStrips, OwnerDrawingShortTrailsAndAMissingMicroprogram) {
  // Three points make two segments, hence the two blocks expected when owner 9 is drawn. The alter
  // of owner 8 has a single point and so no segment.
  AlterRecord &a = trail(0, 2, 3);
  a.request.ownerIndex = 9;
  AlterRecord &b = trail(0, 2, 1);  // one point: nothing to draw
  b.request.ownerIndex = 8;
  auto refs = [](const std::vector<zt::VifEvent> &ev) {
    s32 n = 0;
    // Ribbon blocks are recognised by their length of 33 quadwords, which keeps other references
    // out of the count.
    for (const zt::VifEvent &e : ev) n += e.kind == zt::VifEvent::REF && e.qwc == 33 ? 1 : 0;
    return n;
  };
  const u32 *from = zt::draw_chain_mark();
  sdvDrawOwnerAlters(9);
  EXPECT_EQ(refs(zt::draw_chain_since(from)), 2);
  from = zt::draw_chain_mark();
  sdvDrawOwnerAlters(8);
  EXPECT_EQ(refs(zt::draw_chain_since(from)), 0);
  // With the microprogram's data cleared, drawing the same alter again must add no strip block.
  // The text it may print is caught but not checked.
  zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  zt::StderrCapture cap;
  from = zt::draw_chain_mark();
  sdvDrawOwnerAlters(9);
  EXPECT_EQ(refs(zt::draw_chain_since(from)), 0) << "no microprogram, no strips";
  cap.take();
}

TEST_F(AlterStrips, NoPacketRoomDropsTheAlterAndCountsIt) {
  trail(0, 2, 4);
  // This allocator answers null for any size, as a full packet buffer would.
  sv_draw_list_set_alloc_for_tests([](s32) -> void * { return nullptr; });
  const u32 drops = sv_draw_list_drops();
  const u32 *from = zt::draw_chain_mark();
  sdvDrawAlters(2);
  s32 refs = 0;
  for (const zt::VifEvent &e : zt::draw_chain_since(from)) refs += e.kind == zt::VifEvent::REF && e.qwc == 33;
  EXPECT_EQ(refs, 0);
  // The drop is counted per alter, not per segment: this trail would have needed three blocks but
  // adds 1.
  EXPECT_EQ(sv_draw_list_drops(), drops + 1);
}

}  // namespace
