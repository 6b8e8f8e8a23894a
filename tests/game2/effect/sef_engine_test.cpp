// The effect engine: mode switches, the pause bit, the fast-forward, the
// render hooks and the field effects kept across a battle.
#include "game2/effect/sef_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game2/effect/effect_rig.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "support/capture.h"

namespace {

const u8 kTable[10] = {};
// Counts the calls of run_lines(); SetUp() resets it, so a test can read it as the number of steps
// that reached a record.
s32 line_runs = 0;
// Stands in for the line runner and returns 1 each time, so a record taken by a test goes on being
// stepped.
s32 run_lines(EffectScheduler *, s32) {
  ++line_runs;
  return 1;
}
f32 unit_scale(void) { return 1.0f; }

// SetUp() supplies both packs and binds the calls before sefInitEffect(), and TearDown() kills the
// effects before it unbinds those calls.
class Engine : public zt::EffectLoads {
 protected:
  void SetUp() override {
    zt::EffectLoads::SetUp();
    put("esp/cfdef.esp", zt::game2_default_pack());
    put("esp/default.esp", zt::game2_default_pack());
    line_runs = 0;
    sef_scheduler_calls_bind({run_lines, nullptr, nullptr, unit_scale});
    sefFlagWord = 0;
    gameWork.flags = 0;
    // Cleared so that hooked() can only be true because the code under test installed the hooks.
    std::memset(sRender.renderHooks, 0, sizeof sRender.renderHooks);
    sefInitEffect();
  }
  void TearDown() override {
    sefKillEffect(-1);
    sef_scheduler_calls_bind({});
    sefFlagWord = 0;
    std::memset(sRender.renderHooks, 0, sizeof sRender.renderHooks);
    zt::EffectLoads::TearDown();
  }
  // Takes a scheduler record with the given key and flags. The function returns a value, so it
  // cannot use a fatal assertion; a failed allocation is reported and falls back to record 0
  // instead of indexing with a negative number.
  static EffectScheduler &take(s32 key, u32 flags = 0) {
    const s32 i = sefAllocScheduler(kTable);
    EXPECT_GE(i, 0);
    EffectScheduler &r = pcSefScheduler[i < 0 ? 0 : i];
    r.key = key;
    r.flags = flags;
    // At speed 1 a step of length 1 moves the record's time by exactly 1, which the time checks
    // count on.
    r.speed = 1.0f;
    return r;
  }
  static bool hooked() {
    return sRender.renderHooks[SEF_HOOK_2D] == sefDrawEffect2D &&
           sRender.renderHooks[SEF_HOOK_3D] == sefDrawEffect3DCallback;
  }
};

TEST_F(Engine, EachModeSwitchFreesEveryRecordAndSaysSo) {
  // One switch: the text it must log, the function, the battle mode expected afterwards and the
  // pack it must ask for.
  struct Switch {
    const char *line;
    void (*to)(void);
    s16 battle;
    const char *pack;
  };
  const Switch switches[] = {
      {"effect: battle mode, 64 of 64 records free", sefInitEffectBattle, 1, "fxdata\\esp\\default.esp"},
      {"effect: field mode, 64 of 64 records free", sefInitEffectCf, 0, "fxdata\\esp\\cfdef.esp"},
  };
  for (const Switch &s : switches) {
    take(7);
    // One record carries the field flag and the other does not, so the switch has to free both
    // sorts.
    take(8, SEF_FLAG_FIELD);
    // SetUp() has already asked for files; clearing the list proves that this switch asked for its
    // own pack.
    disc.asked.clear();
    zt::StderrCapture err;
    s.to();
    complete_all();
    EXPECT_NE(err.take().find(s.line), std::string::npos) << s.line;
    EXPECT_EQ(_sefBattleMode, s.battle);
    EXPECT_EQ(sefEffectRecordHead, 0);
    for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) EXPECT_EQ(sefIsDeadSchduler(i), 1) << s.line;
    EXPECT_NE(std::find(disc.asked.begin(), disc.asked.end(), s.pack), disc.asked.end()) << s.line;
    // The hooks are wiped so that the next sefExecEffect() has to install them again.
    std::memset(sRender.renderHooks, 0, sizeof sRender.renderHooks);
    sefExecEffect();
    EXPECT_TRUE(hooked()) << s.line;
  }
}

TEST_F(Engine, PausedNoStepRunsButTheHooksComeBack) {
  EffectScheduler &r = take(7);
  // 1 sets the pause and -1 flips it, which is why the later call with -1 resumes.
  sefPauseControl(1);
  const u16 serial = sefGroupKey;
  sefExecEffect();
  EXPECT_EQ(line_runs, 0);
  EXPECT_FLOAT_EQ(r.time, 0.0f);
  EXPECT_EQ(sefGroupKey, serial);
  EXPECT_TRUE(hooked());
  sefPauseControl(-1);
  sefExecEffect();
  EXPECT_EQ(line_runs, 1);
  EXPECT_FLOAT_EQ(r.time, 1.0f);
  // The group key is a 16-bit counter. The cast makes the expected value wrap from 65,535 to 0 in
  // the same way.
  EXPECT_EQ(sefGroupKey, u16(serial + 1));
}

TEST_F(Engine, HiddenEffectsKeepRunning) {
  EffectScheduler &r = take(7);
  // Bit 26 hides the effects from drawing, but their time must still advance by one.
  gameWork.flags = 1u << 26;
  sefExecEffect();
  sefDrawEffect();
  sefDrawEffect2D(nullptr);
  EXPECT_FLOAT_EQ(r.time, 1.0f);
  gameWork.flags = 0;
}

TEST_F(Engine, FastForwardRunsStepsOfTheirLength) {
  EffectScheduler &r = take(7);
  // Steps run while the accumulator is below 5, so the third one overshoots: 3 steps of 2 put the
  // time at 6, not 5. The step scale is back at 1 afterwards.
  sefExecEffectSteps(&r, 5.0f, 2.0f);
  EXPECT_EQ(line_runs, 3);  // accumulator 0, 2, 4
  EXPECT_FLOAT_EQ(r.time, 6.0f);
  EXPECT_FLOAT_EQ(sefStepScale, 1.0f);

  const u16 serial = sefGroupKey;
  // With no record given, every step advances the group key: length 0 runs none, length 2 in steps
  // of 1 runs two.
  sefExecEffectSteps(nullptr, 0.0f, 1.0f);
  EXPECT_EQ(sefGroupKey, serial);
  sefExecEffectSteps(nullptr, 2.0f, 1.0f);
  EXPECT_EQ(sefGroupKey, u16(serial + 2));

  // 3 is a marker value. Step lengths of 0 and -1 would never finish, and must return without
  // touching the scale.
  sefStepScale = 3.0f;
  sefExecEffectSteps(&r, 5.0f, 0.0f);
  sefExecEffectSteps(&r, 5.0f, -1.0f);
  EXPECT_FLOAT_EQ(sefStepScale, 3.0f);
  sefStepScale = 1.0f;
}

TEST_F(Engine, AFastForwardOfTinyStepsIsBounded) {
  EffectScheduler &r = take(7);
  // The request amounts to 1e15 steps, and a 32-bit float sum of 1e-6 stops growing at 32, so the
  // length alone could not end the loop. The step cap has to.
  sefExecEffectSteps(&r, 1e9f, 1e-6f);
  EXPECT_LE(line_runs, SEF_TIME_CAP_FRAME + 1);
  EXPECT_GT(line_runs, 0);
}

TEST_F(Engine, OnlyKeptFieldEffectsAreSavedForTheBattle) {
  EffectScheduler &kept = take(0x2005, SEF_FLAG_FIELD | SEF_FLAG_KEEP);
  const f32 pos[4] = {1, 2, 3, 1}, rot[4] = {0.5f, 0, 0, 0}, scale[4] = {2, 2, 2, 1};
  std::memcpy(kept.position, pos, sizeof pos);
  std::memcpy(kept.rotation, rot, sizeof rot);
  std::memcpy(kept.scale, scale, sizeof scale);
  kept.visible = 1;
  // Two records that must stay out of the list: one lacks the keep flag, the other has both flags
  // but the reserved key.
  take(0x2006, SEF_FLAG_FIELD);
  take(SEF_KEPT_KEY, SEF_FLAG_FIELD | SEF_FLAG_KEEP);
  sefPushEffect();
  EXPECT_EQ(sefEffectListSavedFlag, 1);
  const SefSavedEffect &row = sefEffectRecordList[0];
  EXPECT_EQ(row.key, 0x2005);
  EXPECT_EQ(row.index, kept.ownIndex);
  EXPECT_EQ(row.flags, SEF_FLAG_FIELD | SEF_FLAG_KEEP);
  EXPECT_EQ(std::memcmp(row.position, pos, sizeof pos), 0);
  EXPECT_EQ(std::memcmp(row.rotation, rot, sizeof rot), 0);
  EXPECT_EQ(std::memcmp(row.scale, scale, sizeof scale), 0);
  // A key of 0 ends the list, which shows that only one row was written.
  EXPECT_EQ(sefEffectRecordList[1].key, 0);
  sefPopEffect();
  EXPECT_EQ(sefEffectListSavedFlag, 0);
}

TEST_F(Engine, DrawCountersSumIntoTheTotalsRow) {
  sefEntryCounts[3][0] = 2;
  sefEntryCounts[3][1] = 5;
  sefEntryCounts[40][2] = 7;
  // A stale total that the sum must replace, not add to: column 3 of row 57 ends as 7 + 7 = 14.
  sefEntryCounts[57][3] = 99;
  sefSumEntryCounts();
  EXPECT_EQ(sefEntryCounts[3][3], 7u);
  EXPECT_EQ(sefEntryCounts[40][3], 7u);
  EXPECT_EQ(sefEntryCounts[57][0], 2u);
  EXPECT_EQ(sefEntryCounts[57][1], 5u);
  EXPECT_EQ(sefEntryCounts[57][2], 7u);
  EXPECT_EQ(sefEntryCounts[57][3], 14u);
}

TEST_F(Engine, FlagCalls) {
  EXPECT_EQ(sefFlagSet(0x6), 0x6u);
  EXPECT_EQ(sefFlagTest(0x2), 0x2u);
  // The call returns the inverted mask, while the word itself becomes 0x4.
  EXPECT_EQ(sefFlagClear(0x2), ~0x2u);
  EXPECT_EQ(sefFlagWord, 0x4u);
  // The pause is bit 0: 1 sets it, 0 clears it again, and -1 flips it, giving 0x5 from 0x4.
  sefPauseControl(1);
  sefPauseControl(0);
  EXPECT_EQ(sefFlagWord, 0x4u);
  sefPauseControl(-1);
  EXPECT_EQ(sefFlagWord, 0x5u);
}

}  // namespace

namespace {

constexpr s32 CE200_910 = 0x100C838E, CE200_904 = 0x100C8388;

// Creates a slot with the emitter count and delay step that belong to the kind, so a caller names
// only key and kind.
ParticleResourceSlot *particle_slot(s32 key, s32 kind) {
  SefKindLayout l;
  EXPECT_TRUE(sef_kind_layout(kind, &l));
  const SefImagePair pairs[SEF_SLOT_EMITTERS] = {};
  return static_cast<ParticleResourceSlot *>(
      sefCreateResourceSlot(key, pairs, kind, nullptr, nullptr, nullptr, l.emitters, -1, l.delayStep));
}

// The field's frame step, the fast-forward, the records' flag and kill
// calls, the keep list and the field teardown reach the particle slots too.
TEST_F(Engine, TheParticleSlotsRunInTheFieldStepAndAnswerTheRecordsCalls) {
  // The particle slots advance in field mode only; the same step in battle mode leaves their times
  // alone and counts no active particles.
  _sefBattleMode = 0;
  ParticleResourceSlot *smoke = particle_slot(CE200_910, 9), *kept = particle_slot(CE200_904, 3);
  ASSERT_TRUE(smoke && kept);
  sefExecEffect();
  EXPECT_EQ(smoke->emitters[0].time, 1.0f);
  EXPECT_EQ(sefGetActiveCount(), 5 + 3 + 3) << "kind 9's first emitter and both of kind 3's";
  _sefBattleMode = 1;
  sefExecStep();
  EXPECT_EQ(smoke->emitters[0].time, 1.0f) << "nothing in battle mode";
  EXPECT_EQ(sefGetActiveCount(), 0);
  _sefBattleMode = 0;
  sefExecEffectSteps(smoke, 3.0f, 1.0f);
  EXPECT_EQ(smoke->emitters[0].time, 4.0f) << "the slot alone, three frames";
  EXPECT_EQ(kept->emitters[0].time, 1.0f);
  // Without a slot, a length of 2 adds 4 frames to every slot: 4 becomes 8 and 1 becomes 5.
  sefExecEffectSteps(nullptr, 2.0f, 1.0f);
  EXPECT_EQ(smoke->emitters[0].time, 8.0f) << "two steps, then two more runs";
  EXPECT_EQ(kept->emitters[0].time, 5.0f);

  sefSetOwnerFlags(CE200_910, SEF_SLOT_FLAG_STOPPED);
  EXPECT_EQ(smoke->flags & SEF_SLOT_FLAG_STOPPED, SEF_SLOT_FLAG_STOPPED);
  EXPECT_EQ(kept->flags & SEF_SLOT_FLAG_STOPPED, 0u);
  // Key -1 addresses every slot, where the call above reached only the one with its key.
  sefClearOwnerFlags(-1, SEF_SLOT_FLAG_STOPPED);
  EXPECT_EQ(smoke->flags & SEF_SLOT_FLAG_STOPPED, 0u);

  sefPushEffect();
  EXPECT_EQ(sefEffectRecordList[0].key, CE200_904) << "the persistent slot only";
  EXPECT_EQ(sefEffectRecordList[0].index, 1);
  EXPECT_EQ(sefEffectRecordList[1].key, 0);
  sefKillEffect(CE200_910);
  EXPECT_EQ(smoke->inUse, nullptr);
  EXPECT_NE(kept->inUse, nullptr);
  sefDestroyEffectCf();
  EXPECT_EQ(kept->inUse, nullptr);
  EXPECT_EQ(sefGetActiveCount(), 0);
  // Particle handles start at 1, so the last valid one equals the pool size. A life of 0 in each
  // shows that the teardown gave them all back.
  for (s32 h = 1; h <= SEF_POOL_PARTICLES; ++h) ASSERT_EQ(sef_particle(h).life, 0.0f) << h;
}

}  // namespace
