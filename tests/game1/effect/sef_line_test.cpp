// Effect lines and emitters through the scheduler's step: hit-gated keys,
// the timetable and its end, emitter lifetimes with their children and
// keep-alive, spawn intervals and counts, particles spawned on a parent
// emitter's particles, and emitter data that reach outside the file.
#include "game1/effect/sef_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_particle.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

using namespace zt_effect;
using zt::EffectLineDesc;
using zt::EffectTimetableEntry;

// Fixture for tests that drive the scheduler by hand: each sefExecScheduler() call plays one
// frame, the first call being frame 0. The scheduler and emitter pools are globals, so SetUp
// clears them to keep one test's emitters out of the next test's counts.
class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    reset_schedulers();
    memset(actor, 0, sizeof actor);
    GameLoopState.flags = 0;
  }
  // A scheduler of lines with these keys, each playing the timetable.
  s32 create(zt::EffectScriptData &d, const std::vector<EffectLineDesc> &lines, u16 reaction = 1) {
    // The line table goes into d before place(d), because p.table(t) resolves the offset t inside
    // the placed script.
    const u16 t = d.add(zt::effect_table(lines));
    const PlacedScript p = place(d);
    EffectRequest r = request_of(2001);
    // The low byte of the reaction says whether the attack landed. The default 1 is a hit, while
    // 0x0100 has a low byte of 0 and counts as a miss.
    r.reaction = reaction;
    return sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  }
  static int emitters_in_use() {
    int n = 0;
    // Counts over the whole emitter pool, not over one scheduler's lines, so a leaked emitter
    // shows up even after its line is destroyed.
    for (const SefEmitter &m : _lineData) n += m.state != SEF_EM_FREE;
    return n;
  }
  static EffectLine &line(s32 s, int i) { return _scheduler[s].lines[i]; }
};

TEST_F(Lines, AHitGatedLineOnAMissNeverStartsAndIsDestroyed) {
  zt::EffectScriptData d = script_data();
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 10));
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  const s32 s = create(d, {{0x1000 | 10, tt}}, 0x0100);  // reaction low byte 0: missed
  ASSERT_GE(s, 0);
  // The hit signal is raised on purpose: only the request's missed reaction can then be what keeps
  // the gated line from starting.
  _hitFlag = 1;
  sefExecScheduler();
  // A null data pointer marks a destroyed line. As it was the scheduler's only line, the scheduler
  // is dead after the same step.
  EXPECT_EQ(line(s, 0).data, nullptr);
  EXPECT_TRUE(sefIsDeadSchduler(s)) << "nothing else to play";
  EXPECT_EQ(emitters_in_use(), 0);
  EXPECT_EQ(sef_particles_live(), 0);
}

TEST_F(Lines, OneHitStartsOnlyTheFirstOfTwoHitGatedLines) {
  zt::EffectScriptData d = script_data();
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 10));
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  const s32 s = create(d, {{0x1000, tt}, {0x1000, tt}});
  ASSERT_GE(s, 0);
  // Frame 0 runs without a hit, so both gated lines must keep their key of 0x1000 untouched.
  sefExecScheduler();
  EXPECT_EQ(line(s, 0).key, 0x1000) << "waiting for a hit";
  _hitFlag = 1;
  sefExecScheduler();
  // The flag has to drop before the next step, or that step would count as a second hit and start
  // the second line.
  _hitFlag = 0;
  // Starting a line rewrites its key: the gate bit 0x1000 goes and the current frame takes its
  // place. The hit came in the second step, which is frame 1, so the key becomes 1.
  EXPECT_EQ(line(s, 0).key, 1) << "started at the scheduler's frame";
  EXPECT_EQ(line(s, 1).key, 0x1000) << "the hit was taken";
  // The timetable's entry at frame 0 is counted from the line's start, so its emitter opens in the
  // very step that took the hit.
  EXPECT_NE(line(s, 0).instances[0], SEF_SLOT_EMPTY);
  EXPECT_EQ(line(s, 1).instances[0], SEF_SLOT_EMPTY);
  // A step without a hit in between shows that the earlier hit is not remembered for the line
  // still waiting.
  sefExecScheduler();
  EXPECT_EQ(line(s, 1).key, 0x1000);
  _hitFlag = 1;
  sefExecScheduler();
  EXPECT_EQ(line(s, 1).key & 0x1000, 0) << "the next hit starts it";
  EXPECT_NE(line(s, 1).instances[0], SEF_SLOT_EMPTY);
}

// A hit-gated key with the hit-signal bit: the hit that starts it is passed
// on to the target as the effect's own hit, in that step; the plain hit
// signal beside it counts at its start frame, and the plain gated line
// before it takes the first hit without counting one.
TEST_F(Lines, AGatedHitSignalCountsTheTargetsHitWhenTheHitStartsIt) {
  zt::EffectScriptData d = script_data();
  // Three lines without a timetable: 0x1000 is gated only, 0x3000 is gated and signals a hit
  // (0x1000 | 0x2000), and 0x2002 signals a hit at frame 2 with no gate.
  const u16 t = d.add(zt::effect_table({{0x1000}, {0x3000}, {0x2000 | 2}}));
  const PlacedScript p = place(d);
  EffectRequest r = request_of(2001);
  r.reaction = 1;
  // The scheduler is made here and not through create(), because the request needs a target for
  // the hit to be passed on to.
  r.target = &actor[1];
  const s32 s = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  ASSERT_GE(s, 0);
  sefCreateBattleActorTbl(2001);
  std::vector<int> hits;
  for (int f = 0; f < 6; ++f) {
    // The flag is up in frames 4 and 5, and each such step feeds one gated line. Frame 4 goes to
    // the 0x1000 line, which signals nothing; frame 5 goes to the 0x3000 line, which counts the
    // target's hit. With the plain signal at frame 2 this gives 0, 0, 1, 0, 0, 1.
    _hitFlag = f >= 4 ? 1 : 0;
    sefExecScheduler();
    hits.push_back(sefIsHitActor(&actor[1]) ? 1 : 0);
  }
  _hitFlag = 0;
  EXPECT_EQ(hits, std::vector<int>({0, 0, 1, 0, 0, 1})) << "the signal at frame 2, the gated one with the second hit";
  EXPECT_EQ(line(s, 0).key & 0x1000, 0) << "the first gated line took the hit";
}

TEST_F(Lines, ArenaLinesShowOrHideGroupZeroAtTheirStartFrame) {
  zt::EffectScriptData d = script_data();
  const u16 tt = running(d);
  // Both lines play the same timetable and differ in start frame and link code: one hides at frame
  // 2, the other shows at frame 3. The first two steps play frames 0 and 1, so nothing may change
  // before the third.
  const s32 s = create(d, {{2, tt, SEF_LINK_HIDE}, {3, tt, SEF_LINK_SHOW}});
  ASSERT_GE(s, 0);
  mapInit();
  sefExecScheduler();
  sefExecScheduler();
  EXPECT_EQ(map_group_hidden_for_tests(0), 0) << "not before frame 2";
  EXPECT_EQ(_scheduler[s].flags & SEF_F_ARENA_HIDDEN, 0u);
  sefExecScheduler();
  EXPECT_EQ(map_group_hidden_for_tests(0), 1);
  EXPECT_EQ(map_group_hidden_for_tests(1), 0) << "only group 0";
  // The scheduler records in its own flags that it has hidden the arena, and the bit is set in the
  // same step as the map group's state.
  EXPECT_EQ(_scheduler[s].flags & SEF_F_ARENA_HIDDEN, SEF_F_ARENA_HIDDEN);
  sefExecScheduler();
  EXPECT_EQ(map_group_hidden_for_tests(0), 0) << "shown again at frame 3";
}

TEST_F(Lines, AnOpenFrameOf1024EndsTheTimetable) {
  zt::EffectScriptData d = script_data();
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 10));
  // Each entry is {open frame, lifetime, emitter}. The entry at 1024 closes the list, so the third
  // one never opens although its frame 2 comes while the line is still playing; the count must
  // stay at 1 through frames 2 and 3.
  const u16 tt = d.add(zt::effect_timetable({{0, 4, em}, {1024, 0, em}, {2, 0, em}}));
  const s32 s = create(d, {{0, tt}});
  for (int f = 0; f < 4; ++f) {
    sefExecScheduler();
    EXPECT_EQ(emitters_in_use(), 1) << "frame " << f;
  }
  EXPECT_EQ(line(s, 0).instances[1], SEF_SLOT_EMPTY);
  sefExecScheduler();
  EXPECT_EQ(line(s, 0).data, nullptr) << "its one emitter ended, nothing is left to open";
  EXPECT_EQ(emitters_in_use(), 0);
  // The particles have a lifetime of 10 and none is older than four steps here, so they did not
  // expire by age. The emitter is not kept alive, and its end releases them.
  EXPECT_EQ(sef_particles_live(), 0) << "its particles went back with it";
}

TEST_F(Lines, AnEmitterOfLifetimeFiveEndsAfterFiveStepsAndTakesItsChildrenUnlessKeptAlive) {
  // The same parent and child are played twice, and only the parent's keep flag differs between
  // the passes.
  for (u16 keep : {0, 1}) {
    SCOPED_TRACE(keep);
    reset_schedulers();
    zt::EffectScriptData d = script_data();
    // Silence matters for the kept-alive pass: a kept emitter stays while it has particles, so one
    // that emitted could outlast its five steps and blur the check in the sixth.
    zt::EffectEmitterDesc quiet;  // no tracks: it emits nothing
    const u16 em = zt::effect_emitter(d, quiet);
    EffectTimetableEntry parent = {0, 5, em};
    parent.keep = keep;
    // A lifetime of 0 sets no end, so the child can only disappear together with its parent. Its
    // parent field is the index of an entry in the same timetable, here entry 0.
    EffectTimetableEntry child = {0, 0, em};
    child.parent = 0;
    const u16 tt = d.add(zt::effect_timetable({parent, child}));
    const s32 s = create(d, {{0, tt}});
    for (int f = 0; f < 5; ++f) {
      sefExecScheduler();
      ASSERT_NE(line(s, 0).instances[0], SEF_SLOT_EMPTY) << "step " << f + 1;
    }
    sefExecScheduler();
    EXPECT_EQ(line(s, 0).instances[0], SEF_SLOT_EMPTY) << "ended in the sixth step";
    if (keep)
      EXPECT_NE(line(s, 0).instances[1], SEF_SLOT_EMPTY) << "a kept-alive parent leaves its child";
    else
      EXPECT_EQ(line(s, 0).instances[1], SEF_SLOT_EMPTY) << "the child went with it";
    EXPECT_EQ(emitters_in_use(), keep ? 1 : 0);
  }
}

// After its lifetime of 2 a kept emitter stops spawning but still updates what it has. The first
// particle is counted after steps 1 to 4 and the second after steps 2 to 5, which gives 1, 2, 2,
// 2, 1 and then 0.
TEST_F(Lines, AKeptAliveEmitterStaysWhileItsParticlesLive) {
  zt::EffectScriptData d = script_data();
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 4));
  EffectTimetableEntry e = {0, 2, em};
  e.keep = 1;
  const u16 tt = d.add(zt::effect_timetable({e}));
  const s32 s = create(d, {{0, tt}});
  std::vector<int> live;
  for (int f = 0; f < 8; ++f) {
    sefExecScheduler();
    live.push_back(sef_particles_live());
  }
  // Two spawns (steps 1 and 2), each living four updates; then the emitter goes.
  EXPECT_EQ(live, (std::vector<int>{1, 2, 2, 2, 1, 0, 0, 0}));
  EXPECT_TRUE(sefIsDeadSchduler(s));
}

TEST_F(Lines, AnIntervalOfThreeWithCountTwoEmitsTwoOnFramesZeroThreeAndSix) {
  zt::EffectScriptData d = script_data();
  // The fountain's arguments are count, interval and particle lifetime. With a lifetime of 100
  // nothing expires within the eight steps, so the live count is simply the sum of the spawns.
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(2, 3, 100));
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  const s32 s = create(d, {{0, tt}});
  ASSERT_GE(s, 0);
  std::vector<int> live;
  for (int f = 0; f < 8; ++f) {
    sefExecScheduler();
    live.push_back(sef_particles_live());
  }
  EXPECT_EQ(live, (std::vector<int>{2, 2, 2, 4, 4, 4, 6, 6}));
  const SefEmitter *m = sef_emitter_at(line(s, 0).instances[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->live, 6);
  const SefParticle *p = (const SefParticle *)sef_emitter_particle(line(s, 0).instances[0], 0);
  ASSERT_NE(p, nullptr);
  // Eight updates in eight steps means that a particle is also moved in the step that spawns it;
  // otherwise it would stand at 0.7.
  EXPECT_NEAR(p->position.y, 0.8f, 1e-5) << "straight up at 0.1 a frame for eight updates";
}

TEST_F(Lines, ACountBeyondTheEmittersListMakesAtMostTheList) {
  zt::EffectScriptData d = script_data();
  // The count of 30000 is far above both the emitter's list and the particle pool, and the
  // lifetime of 100 keeps any slot from coming free before the second step.
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(30000, 1, 100));
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  create(d, {{0, tt}});
  sefExecScheduler();
  EXPECT_EQ(sef_particles_live(), SEF_EMITTER_PARTICLES);
  sefExecScheduler();
  EXPECT_EQ(sef_particles_live(), SEF_EMITTER_PARTICLES) << "the list is full";
}

TEST_F(Lines, ASpawnCodeOfTheFollowRangeMakesTheEffectFollowThatNull) {
  zt::EffectScriptData d = script_data();
  zt::EffectEmitterDesc e = zt::effect_fountain(1, 1, 10);
  e.tracks[0][0] = 0x1000 | 2;  // null 2 of the actor
  const u16 em = zt::effect_emitter(d, e);
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  const s32 s = create(d, {{0, tt}});
  ASSERT_GE(s, 0);
  actor[0].id = 1;
  actor[0].position = {5.0f, 0.0f, 2.0f, 1.0f};
  actor[0].scale = {1.0f, 1.0f, 1.0f, 1.0f};
  EffectScheduler &sc = _scheduler[s];
  // The actor and the follow flag are set between creation and the first step, because that step
  // opens the emitter and acts on its spawn code.
  sc.actor = &actor[0];
  sc.flags |= SEF_F_FOLLOW;
  sefExecScheduler();
  EXPECT_EQ(sc.flags & (SEF_F_MOTION | SEF_F_OWN_MATRIX), SEF_F_MOTION | SEF_F_OWN_MATRIX);
  // Without a skeleton the null's matrix is the actor's own.
  EXPECT_EQ(sc.world.m[3][0], 5.0f);
  // Row 3 of the matrix holds the translation. The scheduler's world matrix and the battle data's
  // parent matrix must both carry the actor's position, x 5 in the one and z 2 in the other.
  EXPECT_EQ(_battleData.parentMatrix.m[3][2], 2.0f);
  const SefParticle *p = (const SefParticle *)sef_emitter_particle(line(s, 0).instances[0], 0);
  ASSERT_NE(p, nullptr);
  // The actor's x of 5 is already in the world matrix, so a particle position that held it too
  // would be moved twice.
  EXPECT_EQ(p->position.x, 0.0f) << "placed in the followed null's space";
}

TEST_F(Lines, AChildEmitterSpawnsOnEachParticleOfItsParent) {
  zt::EffectScriptData d = script_data();
  const u16 parent = zt::effect_emitter(d, zt::effect_fountain(1, 1, 100));
  // A child particle lives for one update, so those spawned in an earlier step are gone by the
  // next. The three steps spawn 1, 2 and 3 children, and only the last 3 are still live, not all
  // 6.
  zt::EffectEmitterDesc c = zt::effect_fountain(1, 1, 1);
  c.tracks[0] = {4, 0, 0, 0, 1024, 0, 0, 0, 0xFFFF};  // on the parent particle
  // Without motion a child particle's height is exactly where it was spawned, so it can be
  // compared with the parent particle's height.
  c.tracks[5].clear();                                 // not moving
  const u16 child = zt::effect_emitter(d, c);
  EffectTimetableEntry e = {0, 0, child};
  e.parent = 0;
  const u16 tt = d.add(zt::effect_timetable({{0, 0, parent}, e}));
  const s32 s = create(d, {{0, tt}});
  for (int f = 0; f < 3; ++f) sefExecScheduler();
  const s32 pe = line(s, 0).instances[0], ce = line(s, 0).instances[1];
  ASSERT_NE(sef_emitter_at(pe), nullptr);
  ASSERT_NE(sef_emitter_at(ce), nullptr);
  EXPECT_EQ(sef_emitter_at(pe)->live, 3);
  EXPECT_EQ(sef_emitter_at(ce)->live, 3) << "one on each of the parent's three";
  // The child's newest particles stand where the parent's stood.
  std::vector<f32> heights;
  // Free list slots give null and are skipped. The rest come out oldest parent first: it has risen
  // for three updates to 0.3, the next for two to 0.2 and the newest for one to 0.1.
  for (int k = 0; k < SEF_EMITTER_PARTICLES; ++k)
    if (const SefParticle *p = (const SefParticle *)sef_emitter_particle(ce, k)) {
      // A particle with no parent particle holds -1 here.
      EXPECT_GE(p->parentParticle, 0);
      heights.push_back(p->position.y);
    }
  // The count is asserted, not just expected, because the lines below index the vector.
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_NEAR(heights[0], 0.3f, 1e-5);
  EXPECT_NEAR(heights[1], 0.2f, 1e-5);
  EXPECT_NEAR(heights[2], 0.1f, 1e-5);
}

TEST_F(Lines, EmitterDataOutsideTheFileOrABadParentSlotOpenNoEmitter) {
  // Each case breaks one link of the chain from timetable entry to emitter to track table to
  // track, or the parent slot, and leaves the others valid. A parent of 0xFFFF means none.
  struct Case {
    const char *what;
    bool table_outside, tracks_outside, track_outside;
    u16 parent;
  };
  static const Case cases[] = {
      {"emitter table", true, false, false, 0xFFFF},
      {"track table", false, true, false, 0xFFFF},
      {"one track", false, false, true, 0xFFFF},
      {"parent slot 40", false, false, false, 40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_schedulers();
    zt::EffectScriptData d = script_data();
    u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 10));
    // The emitter's first word is the offset of its track table. It is read before em may be
    // replaced, since an em of 0x7000 no longer indexes the script's words.
    const u16 tables = d.words[em];
    if (c.table_outside) em = 0x7000;
    if (c.tracks_outside) d.words[em] = 0x7000;
    if (c.track_outside) d.words[tables + 4] = 0x7000;
    EffectTimetableEntry e = {0, 0, em};
    e.parent = c.parent;
    const u16 tt = d.add(zt::effect_timetable({e}));
    // Both captures start before the scheduler is created, so that a message from creation or from
    // the step is caught.
    zt::StdoutCapture out;
    zt::StderrCapture err;
    const s32 s = create(d, {{0, tt}});
    sefExecScheduler();
    EXPECT_EQ(out.take(), "line empty!!\n");
    EXPECT_NE(err.take().find("an emitter's data lie outside its file"), std::string::npos);
    EXPECT_EQ(emitters_in_use(), 0);
    // The entry has a lifetime of 0 and would have run without end if it had opened. A dead
    // scheduler after one step therefore shows that the entry was dropped and not retried.
    EXPECT_TRUE(sefIsDeadSchduler(s)) << "the line went on without it and ended";
  }
}

// A full pool differs from bad data: the same message is printed, but the entry stays pending and
// is tried again in the next step.
TEST_F(Lines, WithoutAFreeEmitterTheEntryWaitsForOne) {
  zt::EffectScriptData d = script_data();
  const u16 em = zt::effect_emitter(d, zt::effect_fountain(1, 1, 10));
  const u16 tt = d.add(zt::effect_timetable({{0, 0, em}}));
  // The whole pool is marked as taken by hand, with no scheduler owning the emitters, so none
  // comes free until the test frees one.
  for (SefEmitter &m : _lineData) m.state = SEF_EM_USED;
  const s32 s = create(d, {{0, tt}});
  zt::StdoutCapture out;
  sefExecScheduler();
  EXPECT_EQ(out.take(), "line empty!!\n");
  EXPECT_NE(line(s, 0).data, nullptr) << "still to open";
  // Only one slot is free, so the instance must be 77, and its first particle appears in the same
  // step that opens it.
  _lineData[77].state = SEF_EM_FREE;
  sefExecScheduler();
  EXPECT_EQ(line(s, 0).instances[0], 77);
  EXPECT_EQ(sef_particles_live(), 1);
}

}  // namespace
