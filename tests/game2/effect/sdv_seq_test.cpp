// Sequence tables: the cursor's frame and hit rows, the effect sequence's
// fire entries, the shadow sequence, the ambient fade counter.
#include "game2/effect/sdv_seq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/effect/effect_common.h"
#include "game2/battle/presentation/mse.h"
#include "game2/battle/presentation/mse_rig.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"

namespace {

struct Sequences : testing::Test {
  void SetUp() override {
    _hitSignal = 0;
    sefRequestBuffer = {};
    std::memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
  }
};

TEST_F(Sequences, KeysAreReachedOnTheirFramesUntilTheEndKey) {
  // Rows of two words: keys at frames 0, 2 and 2, then the end key.
  const s16 keys[] = {0, 7, 2, 7, 2, 7, 1024, 0};
  SdvSeq s = {keys, 0, 0, 2};
  // Key 0 on frame 1, key 1 on frame 2, key 2 (the same frame) on frame 3:
  // one key a call; then the end key holds the cursor.
  const s32 want[] = {0, 1, 2, 1024, 1024};
  for (s32 w : want) EXPECT_EQ(sdvExecSeqTbl(&s), w);
  EXPECT_EQ(s.frame, 3);
  EXPECT_EQ(s.count, 3);
  const s16 late[] = {2000, 0, 1024};
  SdvSeq l = {late, 1022, 0, 1};
  EXPECT_EQ(sdvExecSeqTbl(&l), -1);
  EXPECT_EQ(sdvExecSeqTbl(&l), -1);
  EXPECT_EQ(l.frame, 1023) << "the frame stops at 1023";
  SdvSeq none = {nullptr, 0, 0, 2}, flat = {keys, 0, 0, 0};
  EXPECT_EQ(sdvExecSeqTbl(&none), -1);
  EXPECT_EQ(sdvExecSeqTbl(&flat), -1);
  EXPECT_EQ(sdvExecSeqTbl(nullptr), -1);
}

TEST_F(Sequences, RowsFireOnTheirStepsAndHitRowsOnTheHitSignal) {
  constexpr s16 END = 1024, HIT5 = 0x1005;
  static const struct {
    const char *what;
    std::vector<s16> keys;  // one-word rows
    u8 childSwitch;
    s32 hitFrom;            // the step from which the hit signal is raised; 0 never
    std::vector<s32> want;  // per step, from step 1
  } cases[] = {
      {"an end row never advances", {END}, 0, 0, {END, END, END}},
      {"keys 0, 0, 5 fire on steps 1, 2 and 5", {0, 0, 5, END}, 0, 0, {0, 1, -1, -1, 2, END}},
      {"a hit row never fires by its frame alone", {HIT5, END}, 1, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
      {"a hit row fires at frame 5 or later with the signal and the switch",
       {HIT5, END},
       1,
       3,
       {-1, -1, -1, -1, 0, END}},
      {"a hit row waits for a late signal", {HIT5, END}, 1, 7, {-1, -1, -1, -1, -1, -1, 0, END}},
      {"without the switch a hit row is passed over, the next row tested on the next step",
       {HIT5, 0, END},
       0,
       1,
       {-1, -1, -1, -1, -1, 1, END}},
  };
  for (const auto &c : cases) {
    SetUp();
    sefRequestBuffer.childSwitch = c.childSwitch;
    SdvSeq s = {c.keys.data(), 0, 0, 1};
    for (size_t i = 0; i < c.want.size(); ++i) {
      const s32 step = (s32)i + 1;
      _hitSignal = c.hitFrom && step >= c.hitFrom ? 1 : 0;
      EXPECT_EQ(sdvExecSeqTbl(&s), c.want[i]) << c.what << ", step " << step;
    }
    if (c.keys[0] == END) {
      EXPECT_EQ(s.frame, 0) << c.what;
    }
  }
}

TEST_F(Sequences, TheFrameCounterStaysAt1023AndProgressKeyKeepsItsOwnRow) {
  const s16 keys[] = {3000, 1024};
  SdvSeq s = {keys, 0, 0, 1};
  for (s32 i = 0; i < 2000; ++i) sdvExecSeqTbl(&s);
  EXPECT_EQ(s.frame, 1023);
  EXPECT_EQ(s.count, 0);
  // Rows of three words, the row index in a separate counter.
  const s16 rows[] = {2, 9, 9, 4, 9, 9, 1024, 0, 0};
  s16 at = 0;
  EXPECT_EQ(sdvProgressKey(rows, &at, 3, 1), -1);
  EXPECT_EQ(sdvProgressKey(rows, &at, 3, 5), 0);
  EXPECT_EQ(sdvProgressKey(rows, &at, 3, 5), 1);
  EXPECT_EQ(sdvProgressKey(rows, &at, 3, 5), 1024);
  EXPECT_EQ(at, 2);
}

TEST_F(Sequences, EffectRowsFillTheFireEntryFromTheRequest) {
  static int owner, third, w3, w4, w5;
  sefRequestFrames.objects[SEF_SLOT_OWNER] = &owner;
  sefRequestFrames.objects[SEF_SLOT_ATTACHMENT] = &third;
  sefRequestFrames.objects[SEF_SLOT_WORD3] = &w3;
  sefRequestFrames.objects[SEF_SLOT_WORD4] = &w4;
  sefRequestFrames.objects[SEF_SLOT_WORD5] = &w5;
  static const struct {
    s16 target, source;
    void *actorB, *actorC;
    s32 pointA, pointB, pointC;
  } cases[] = {
      {161, 0, nullptr, &third, 0, 0, 31},   {128, 64, nullptr, &third, 1, 0, 1},
      {162, 0x45, nullptr, &third, 4, 0, 1}, {0x85, 0x403, &w3, &third, 0, 2, 4},
      {3, 0x802, &w4, nullptr, 0, 1, 0},     {0, 0x1003, &w5, nullptr, 0, 2, 0},
  };
  for (const auto &c : cases) {
    const s16 row[7] = {0, 11, c.target, c.source, 1500, -250, 0};
    MSeFireEntry e;
    std::memset(&e, 0x5A, sizeof e);
    sdv_fill_fire_entry(row, 7, &e);
    EXPECT_EQ(e.kind, 11);
    EXPECT_EQ(e.actorA, &owner);
    EXPECT_EQ(e.pointA, c.pointA) << c.target << " " << c.source;
    EXPECT_EQ(e.actorB, c.actorB) << c.source;
    EXPECT_EQ(e.pointB, c.pointB) << c.source;
    EXPECT_EQ(e.actorC, c.actorC) << c.target;
    EXPECT_EQ(e.pointC, c.pointC) << c.target;
    EXPECT_FLOAT_EQ(e.offset[0], 1.5f);
    EXPECT_FLOAT_EQ(e.offset[1], -0.25f);
    EXPECT_FLOAT_EQ(e.offset[3], 1.0f);
    EXPECT_EQ(e.mapper, 7);
    EXPECT_EQ(e.reserved0[0] | e.reserved1, 0u);
  }
}

TEST_F(Sequences, EffectSequenceFiresKnownKindsOnlyAndShadowRowsNeedAnActor) {
  // Row 0 of kind 20 (none), row 1 of kind 3, both on frame 0.
  const s16 rows[] = {0, 20, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1024, 0, 0, 0, 0, 0, 0};
  SdvSeq s = {rows, 0, 0, 7};
  MSeObjShutdown();  // no object pool: a fire that gets through says so
  zt::StderrCapture err;
  zt::StdoutCapture out;
  sdvExecEffectSeq(&s, 2);
  sdvExecEffectSeq(&s, 2);
  const std::string log = err.take(), fired = out.take();
  EXPECT_EQ(zt::occurrences(log, "programmed effect kind 20, which is none: not fired"), 1u) << log;
  EXPECT_EQ(zt::occurrences(fired, "MSeFire: ObjBuffer full"), 1u) << "only the row of kind 3 is fired\n" << fired;

  static ZorvActor owner, third;
  owner = {}, third = {};
  sefRequestFrames.objects[SEF_SLOT_OWNER] = &owner;
  sefRequestFrames.objects[SEF_SLOT_ATTACHMENT] = &third;
  // a = -2, b = 3; p, q, r, s.
  const s16 ab = (s16)((3 << 8) | 0xFE);
  const s16 shadow[] = {0, 0x80, ab, 20, 50, 150, 75, 0, 0x40, ab, 10, 10, 10, 10, 0, 0x01, ab, 9, 9, 9, 9, 1024};
  SdvSeq sh = {shadow, 0, 0, 7};
  sdvExecShadowSeq(&sh);
  EXPECT_FLOAT_EQ(third.shadowSize, 1.5f);
  EXPECT_FLOAT_EQ(third.shadowFocusParam, 2.0f);
  EXPECT_FLOAT_EQ(third.shadowHeightRange[0], 0.5f);
  EXPECT_FLOAT_EQ(third.shadowIntensity, 0.75f);
  EXPECT_EQ((s32)third.shadowBody, -2);
  EXPECT_EQ((s32)third.shadowAttach, 3);
  EXPECT_FLOAT_EQ(owner.shadowSize, 0.0f);
  sdvExecShadowSeq(&sh);
  EXPECT_FLOAT_EQ(owner.shadowSize, 0.1f) << "bit 6: the first actor";
  const ZorvActor before = owner;
  sdvExecShadowSeq(&sh);
  EXPECT_EQ(std::memcmp(&before, &owner, sizeof owner), 0) << "no actor bit: nothing";
  EXPECT_EQ(sh.count, 3);
}

TEST_F(Sequences, RowsOfAnEffectFileAreReadOnlyInsideIt) {
  // The table's rows run to the end of the loaded bytes: the row past them
  // ends the table with one line instead of being read.
  std::vector<s16> file = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  srsRecordTable[SRS_RECORD_SLOT0] = {};
  srsRecordTable[SRS_RECORD_SLOT0].data = (u8 *)file.data();
  srsRecordTable[SRS_RECORD_SLOT0].bytes = 14 * 2;
  srsRecordTable[SRS_RECORD_SLOT0].room = 14 * 2 + 64;
  SdvSeq s = {file.data(), 0, 0, 7};
  zt::StderrCapture err;
  std::vector<s32> got;
  for (int i = 0; i < 4; ++i) got.push_back(sdvExecSeqTbl(&s));
  const std::string log = err.take();
  srsRecordTable[SRS_RECORD_SLOT0] = {};
  EXPECT_EQ(got, (std::vector<s32>{0, 1, 1024, -1}));
  EXPECT_EQ(zt::occurrences(log, "a sequence row lies outside its effect file"), 1u) << log;
}

TEST_F(Sequences, TheAmbientFadeCountsTo20AndBack) {
  _sdvAmbState = 0, _sdvAmbFrame = 0;
  sdvSetAmbState(1, 0x5001);  // a pack key: class 1
  EXPECT_EQ(_sdvAmbState, 0);
  EXPECT_EQ(sdvAmbEffectType, 1);
  sdvSetAmbState(1, 0xC003);  // a single file: class 9
  EXPECT_EQ(_sdvAmbState, 1);
  _sdvAmbState = 0;
  sdvSetAmbState2(1, 0x5001);
  EXPECT_EQ(_sdvAmbState, 1);
  for (int i = 0; i < 20; ++i) sdvExecAmbient();
  EXPECT_EQ(_sdvAmbFrame, 20);
  EXPECT_EQ(_sdvAmbState, 1);
  sdvExecAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  EXPECT_EQ(_sdvAmbFrame, 20);
  sdvSetAmbState2(2, 0);
  for (int i = 0; i < 20; ++i) sdvExecAmbient();
  EXPECT_EQ(_sdvAmbFrame, 0);
  EXPECT_EQ(_sdvAmbState, 2);
  sdvExecAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  sdvSaveAmbient(), sdvSetAmbient(), sdvRestoreAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  EXPECT_EQ(_sdvAmbFrame, 0);
}

// A battle record takes its effect and shadow sequences from its effect data
// head and steps them with its lines; a field record never does.
class RecordSequences : public mse_rig::Rig {
 protected:
  static s32 lines_running(EffectScheduler *, s32) { return 1; }
  static f32 unit_scale(void) { return 1.0f; }
  void SetUp() override {
    mse_rig::Rig::SetUp();
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    sefInitScheduler();
    sefEffectRecordHead = 0;
    sefRequestBuffer = {};
    std::memset(&sefRequestFrames, 0, sizeof sefRequestFrames);
    _hitSignal = 0;
    sef_scheduler_calls_bind({lines_running, nullptr, nullptr, unit_scale});
  }
  void TearDown() override {
    sef_scheduler_calls_bind({});
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    srsRecordTable[SRS_RECORD_SLOT0] = {};
    mse_rig::Rig::TearDown();
  }
  // An effect file loaded in slot 0: the load tag at word 0, the head at
  // word kHead (the shadow sequence's offset in the word before it, the
  // effect sequence's in its word 4, one line), the effect sequence firing
  // the wait kind on frame 2, the shadow sequence setting the first actor's
  // shadow on frame 1.
  static constexpr u16 kHead = 10, kEffectRows = 30, kShadowRows = 50;
  std::vector<u16> file_with(u16 effect_offset) {
    std::vector<u16> w(70, 0);
    w[kHead - 1] = kShadowRows;
    w[kHead + 4] = effect_offset;
    const u16 table[] = {0, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF};
    std::copy(std::begin(table), std::end(table), w.begin() + kHead + 5);
    const u16 effect[] = {2, 0, 0, 0, 0, 0, 0, 1024};
    std::copy(std::begin(effect), std::end(effect), w.begin() + kEffectRows);
    const u16 shadow[] = {1, 0x40, 0, 0, 0, 250, 0, 1024};
    std::copy(std::begin(shadow), std::end(shadow), w.begin() + kShadowRows);
    return w;
  }
};

TEST_F(RecordSequences, ABattleRecordFiresItsSequenceRowsOnTheirFramesAndAFieldRecordNever) {
  struct Case {
    const char *what;
    u16 effectOffset;
    bool field;
    s32 fired;      // objects of the wait kind after three steps
    bool shadowed;  // the first actor's shadow size set by frame 1's row
  } cases[] = {
      {"a battle record", kEffectRows, false, 1, true},
      {"a field record", kEffectRows, true, 0, false},
      {"an effect sequence past the file", 0x7FF0, false, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::vector<u16> file = file_with(c.effectOffset);
    srsRecordTable[SRS_RECORD_SLOT0].data = reinterpret_cast<u8 *>(file.data());
    srsRecordTable[SRS_RECORD_SLOT0].bytes = u32(file.size() * 2);
    srsRecordTable[SRS_RECORD_SLOT0].room = u32(file.size() * 2);
    ZorvActor *unit = actor(0, 0, 0, 0, 0);
    EffectRequest q = {};
    q.firstActor = unit;
    q.key = 0x12C011;
    const s32 i = sefCreateScheduler(&file[kHead], &q, nullptr, file.data(), -1);
    ASSERT_GE(i, 0);
    EffectScheduler &r = pcSefScheduler[i];
    r.mapperIndex = 12;
    if (c.field) r.flags |= SEF_FLAG_FIELD;
    const f32 size = unit->shadowSize;
    ASSERT_NE(size, 2.5f);
    sefExecScheduler(&r);
    EXPECT_EQ(live(), 0) << "frame 1: the effect row waits for frame 2";
    EXPECT_FLOAT_EQ(unit->shadowSize, c.shadowed ? 2.5f : size) << "the shadow row of frame 1";
    sefExecScheduler(&r);
    sefExecScheduler(&r);
    EXPECT_EQ(live(), c.fired);
    for (s32 k = 0; k < MSE_OBJ_COUNT; ++k) {
      MSeObj &o = MSeObjPool[k];
      if (!(o.flags & MSE_OBJ_LIVE)) continue;
      EXPECT_EQ(mse_head(&o).fire.kind, 0);
      EXPECT_EQ(mse_head(&o).fire.actorA, unit) << "the request's first actor";
      EXPECT_EQ(o.mapperId, 12) << "the record's image mapper";
    }
  }
}

}  // namespace
