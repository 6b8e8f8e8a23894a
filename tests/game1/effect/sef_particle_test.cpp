// The particle pool and its free ring, particle lifetimes in an emitter's
// update, motion with its direction codes, the mirrored z axis, gravity and
// the bouncing floor, the light particles throw on battle actors, and the
// field effect of the synthetic disc keeping a steady particle count.
#include "game1/effect/sef_particle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/effect/effect_fixture.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_line.h"
#include "support/capture.h"
#include "game1/engine/packet.h"
#include "support/console_memory.h"

namespace {

using namespace zt_effect;

// Fixture for tests that mostly call the particle functions directly. No scheduler step runs there
// to prepare the globals they read, so SetUp puts them in a neutral state: no mirroring, gravity,
// floor or parent emitter.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    reset_schedulers();
    memset(actor, 0, sizeof actor);
    _revDirZ = 0;
    _gravity = _height = _colision = 0.0f;
    _parentLine = _nowParentLocal = -1;
  }
  // An emitter of particles living `lifetime` frames, with no tracks.
  SefEmitter &emitter(s16 lifetime) {
    SefEmitter &m = _lineData[0];
    memset(&m, 0, sizeof m);
    // A list slot holds a pool index and -1 means free. The zeros left by memset would read as 256
    // uses of particle 0.
    for (s16 &p : m.list) p = -1;
    m.state = SEF_EM_USED;
    m.lifetime = lifetime;
    return m;
  }
  // A particle on the stack, outside the pool and any emitter, for tests that only move it. -1
  // gives it no parent particle.
  static SefParticle particle() {
    SefParticle p;
    memset(&p, 0, sizeof p);
    p.position = {0.0f, 0.0f, 0.0f, 1.0f};
    p.parentParticle = -1;
    return p;
  }
  // A direction track of code `code` alone (its keys are not read here).
  static SefTrack direction(const u16 (&words)[1]) { return {words, nullptr, 0}; }
};

TEST_F(Particles, ThePoolLendsAtMost1023AndHandsAReleasedIndexOutAgain) {
  std::set<s32> given;
  for (int i = 0; i < 1023; ++i) {
    const s32 k = sef_particle_take();
    ASSERT_GE(k, 0) << i;
    ASSERT_LT(k, SEF_PARTICLES);
    EXPECT_TRUE(given.insert(k).second) << "index " << k << " handed out twice";
  }
  EXPECT_EQ(sef_particle_take(), -1) << "the 1,024th fails";
  EXPECT_EQ(sef_particles_live(), 1023);
  sevFreePtAllocator(517);
  // The ring is empty apart from the index just released, so the next take has to return exactly
  // that one.
  EXPECT_EQ(sef_particle_take(), 517);
  EXPECT_EQ(sef_particle_take(), -1);
}

TEST_F(Particles, SecondReleasesAndIndexesOutsideThePoolAreDropped) {
  const s32 a = sef_particle_take(), b = sef_particle_take();
  sevFreePtAllocator(a);
  sevFreePtAllocator(a);  // a second release must not put a into the ring twice
  sevFreePtAllocator(-1);
  sevFreePtAllocator(SEF_PARTICLES);
  // This index is inside the pool's range but is not lent out, so range alone is not enough for a
  // release to be accepted.
  sevFreePtAllocator(SEF_PARTICLES - 1);  // never handed out
  EXPECT_EQ(sef_particles_live(), 1) << "only b is out";
  std::set<s32> given = {b};
  // Draining the pool exposes a doubled index through the set and a lost one through the final
  // count: b and the 1022 taken here make 1023.
  for (s32 k; (k = sef_particle_take()) >= 0;) EXPECT_TRUE(given.insert(k).second) << "index " << k << " twice";
  EXPECT_EQ(given.size(), 1023u);
}

TEST_F(Particles, AnEmittersListFullOrAnEmptyPoolMakeNoParticle) {
  SefEmitter &m = emitter(10);
  for (int i = 0; i < SEF_EMITTER_PARTICLES; ++i) ASSERT_GE(sefCreateParticle(&m, -1), 0) << i;
  EXPECT_EQ(sefCreateParticle(&m, -1), -1) << "the list of 256 is full";
  EXPECT_EQ(sef_particles_live(), SEF_EMITTER_PARTICLES);
  // The fixture's emitter is entry 0 of the pool, so this releases its particles and sets each
  // list slot back to -1.
  sefDestroyLocalData(0);
  EXPECT_EQ(sef_particles_live(), 0);
  for (s16 p : m.list) EXPECT_EQ(p, -1);
  // This empties the pool while the emitter's list is free, so the failure below comes from the
  // pool and not from a full list.
  while (sef_particle_take() >= 0) {
  }
  EXPECT_EQ(sefCreateParticle(&m, -1), -1) << "the pool is empty";
  // A failed take must leave no trace in the list.
  for (s16 p : m.list) EXPECT_EQ(p, -1);
}

TEST_F(Particles, ALifetimeOfThreeSurvivesAgesOneToThreeAndZeroGoesAtOnce) {
  struct Case {
    s16 lifetime;
    int updates_alive;
  };
  static const Case cases[] = {{3, 3}, {0, 0}, {1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lifetime);
    reset_schedulers();
    SefEmitter &m = emitter(c.lifetime);
    const s32 k = sefCreateParticle(&m, -1);
    ASSERT_GE(k, 0);
    // k is a slot in the emitter's list, while the index is the particle's place in the pool. It
    // is kept apart because the slot turns to -1 on release.
    const s32 index = m.list[k];
    // The age is compared before it is raised: with a lifetime of 3, updates 1 to 3 leave ages 1
    // to 3, and the fourth releases the particle. A lifetime of 0 is released in the first update.
    for (int u = 1; u <= c.updates_alive; ++u) {
      EXPECT_EQ(sefExecLineLocalData(&m), 1) << "update " << u;
      EXPECT_EQ(_ptAlloc.particle[index].age, u);
    }
    EXPECT_EQ(sefExecLineLocalData(&m), 0) << "released in the next update";
    EXPECT_EQ(m.list[k], -1);
    EXPECT_EQ(sef_particles_live(), 0);
  }
}

TEST_F(Particles, TextureFramesFollowTheirControlBytes) {
  struct Case {
    s8 controls[3];
    std::vector<s32> shown;
  };
  // -1 goes on to the next frame, -2 stays, 0 or more jumps there (0 also
  // starts its time again), each once a frame has been shown its 2 frames.
  const Case cases[] = {{{-1, -2, 0}, {0, 0, 1, 1, 1, 1, 1, 1}}, {{-1, 2, 0}, {0, 0, 1, 1, 2, 0, 0, 1}}};
  // In the second case frame 2 is shown only once. The jump to it does not restart the time, so
  // its 2 frames count as already passed and its control of 0 applies at once; that jump does
  // restart the time, and frame 0 shows twice again.
  for (const Case &c : cases) {
    reset_schedulers();
    SefEmitter &m = emitter(100);
    m.texFrames = 3;
    for (int i = 0; i < 3; ++i) {
      m.tex[i].duration = 2;
      m.tex[i].control = c.controls[i];
    }
    const s32 k = sefCreateParticle(&m, -1);
    ASSERT_GE(k, 0);
    // The reference stays valid over the loop because a lifetime of 100 keeps the particle in its
    // pool slot.
    const SefParticle &p = _ptAlloc.particle[m.list[k]];
    std::vector<s32> shown;
    for (int u = 0; u < 8; ++u) {
      sefExecLineLocalData(&m);
      shown.push_back(p.texIndex);
    }
    EXPECT_EQ(shown, c.shown) << (int)c.controls[1];
    _battleData.flags = SEF_F_REWIND;
    sefExecLineLocalData(&m);
    EXPECT_EQ(p.texIndex, 0);
    EXPECT_EQ(p.texTime, 1) << "the rewind starts frame 0 again";
    _battleData.flags = 0;
  }
}

TEST_F(Particles, AFallOntoTheFloorBouncesUpAtHalfItsSpeed) {
  SefParticle p = particle();
  p.position.y = 1.0f;
  p.fall = {0.0f, -2.0f, 0.0f, 0.0f};
  _colision = 0.5f;
  _height = 0.0f;
  const u16 none[1] = {0};
  const SefTrack t = direction(none);
  // The fall of -2 would take the particle from 1 to -1, below the floor at 0. It is put on the
  // floor instead, and the speed is turned round and multiplied by the factor: 2 * 0.5 = 1.
  sefMoveParticle(&p, &t, 0);
  EXPECT_EQ(p.position.y, 0.0f) << "held on the floor";
  EXPECT_EQ(p.landed, 1);
  EXPECT_FLOAT_EQ(p.fall.y, 1.0f) << "half the fall speed, upward";
  sefMoveParticle(&p, &t, 0);
  EXPECT_FLOAT_EQ(p.position.y, 1.0f);

  // Without a bounce factor there is no floor.
  SefParticle q = particle();
  q.fall = {0.0f, -2.0f, 0.0f, 0.0f};
  _colision = 0.0f;
  // A factor of 0 switches the floor off altogether, so the particle passes height 0 and goes on
  // to -2.
  sefMoveParticle(&q, &t, 0);
  EXPECT_FLOAT_EQ(q.position.y, -2.0f);
  EXPECT_EQ(q.landed, 0);
}

TEST_F(Particles, GravityPullsTheFallDownEachStep) {
  SefParticle p = particle();
  _gravity = 0.25f;
  const u16 none[1] = {0};
  const SefTrack t = direction(none);
  for (int i = 0; i < 3; ++i) sefMoveParticle(&p, &t, 0);
  EXPECT_FLOAT_EQ(p.fall.y, -0.75f);
  // Gravity is added to the fall before the particle is moved, so the first step already moves it
  // by 0.25; the three moves add up to -1.5.
  EXPECT_FLOAT_EQ(p.position.y, -0.25f - 0.5f - 0.75f);
}

TEST_F(Particles, DirectionCodeThreeMovesTenTimesAsFastAsCodeTwo) {
  const u16 two[1] = {2}, three[1] = {3};
  SefParticle a = particle(), b = particle();
  for (SefParticle *p : {&a, &b}) {
    p->direction = {0.0f, 0.0f, 1.0f, 0.0f};
    p->baseSpeed = 0.5f;
  }
  const SefTrack ta = direction(two), tb = direction(three);
  sefMoveParticle(&a, &ta, 0);
  sefMoveParticle(&b, &tb, 0);
  EXPECT_FLOAT_EQ(a.position.z, 0.5f);
  EXPECT_FLOAT_EQ(b.position.z, 5.0f);
  // The factor of ten goes into the distance moved, while the heading keeps unit length.
  EXPECT_FLOAT_EQ(b.heading.z, 1.0f);
}

TEST_F(Particles, TheMirroredZAxisTurnsAConstantDirectionAround) {
  zt::EffectScriptData d = script_data();
  zt::EffectEmitterDesc e = zt::effect_fountain(1, 1, 5);
  // The fountain's direction track is replaced by a constant one along +z, so the mirror has
  // exactly one component to turn.
  e.tracks[4] = zt::effect_point_track(2, zt::effect_constant(0, 0, 1));
  const u16 emitters = zt::effect_emitter(d, e);
  const u16 timetable = d.add(zt::effect_timetable({{0, 0, emitters}}));
  const u16 table = d.add(zt::effect_table({{0, timetable}}));
  for (s32 rev : {0, 1}) {
    SCOPED_TRACE(rev);
    reset_schedulers();
    const PlacedScript q = place(d);
    const EffectRequest r = request_of(2001);
    ASSERT_GE(sefCreateScheduler(q.table(table), &r, nullptr, q.script, -1), 0);
    // The scheduler's step sets the mirror from the request: set it as
    // the second-hand weapon effects do.
    EffectScheduler &s = _scheduler[0];
    // The request is changed after creation but before the first step, since that step derives the
    // mirror and spawns the particle with it.
    if (rev) {
      s.request.eftNo = 2819;
      s.request.extra = 25;
    }
    sefExecScheduler();
    const SefEmitter *m = sef_emitter_at(s.lines[0].instances[0]);
    ASSERT_NE(m, nullptr);
    const SefParticle *pt = (const SefParticle *)sef_emitter_particle(s.lines[0].instances[0], 0);
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->direction.z, rev ? -1.0f : 1.0f);
    EXPECT_FLOAT_EQ(pt->position.z, rev ? -0.1f : 0.1f) << "it moved that way";
  }
}

TEST_F(Particles, AParticleWithALightLightsTheTargetsWithinItsRange) {
  sActor &near = actor[0], &far = actor[1];
  near.id = far.id = 1;
  near.position = {0.0f, 0.0f, 1.0f, 1.0f};
  far.position = {0.0f, 0.0f, 200.0f, 1.0f};
  EffectBattleActors &t = _battleActor;
  t.count = 2;
  t.entry[0].actor = &near;
  t.entry[1].actor = &far;
  SefEmitter &m = emitter(10);
  // A light of colour (128, 0, 0) and range 100 (10,000 hundredths).
  const u16 light[] = {10000, 1024, 128, 0, 0, 0xFFFF};
  // The track is split as the light code reads it: the first word is the range, and the key list
  // starts one word later, so its size is two bytes less than the array's.
  m.particle[SEF_PT_LIGHT] = {light, light + 1, sizeof light - 2};
  // Both particles carry the light. A second one taking effect would light the near target twice,
  // which the count of 1 rules out.
  for (int i = 0; i < 2; ++i) ASSERT_GE(sefCreateParticle(&m, -1), 0);
  sefExecLineLocalData(&m);
  EXPECT_EQ(t.entry[0].lit, 1) << "only the first particle with a light lights";
  EXPECT_EQ(t.entry[1].lit, 0) << "out of range";
  // Null 0 of an actor without a skeleton stands 20 above its feet: d2 = 401.
  EXPECT_FLOAT_EQ(t.entry[0].light.x, 64.0f * (10000.0f - 401.0f) / 10000.0f / 128.0f);
  // The light's position is relative to the target's null: the particle is at height 0 and the
  // null at 20, hence -20.
  EXPECT_EQ(t.entry[0].lightPosition.y, -20.0f);
  EXPECT_EQ(t.entry[0].lightColour.x, 128.0f);
}

// The synthetic disc's field effect emits one particle a frame that lives
// 30 frames: from then on 30 particles live.
TEST(ParticlesOnTheDisc, TheFieldEffectKeepsASteadyParticleCount) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit();
  zt_cd::boot_cd(effect_disc_image());
  reset_schedulers();
  sefInitEffect();
  sefInitEffectCf();
  ASSERT_GT(sefLoadEffectCf(0, zt::EffectDisc::FIELD_EFFECT), 0);
  // Loading only starts the disc reads, so they must be finished before the effect is created from
  // the data.
  finish_reads();
  ASSERT_NE(sefCreateEffectCf(zt::EffectDisc::FIELD_EFFECT, nullptr, nullptr), nullptr);
  std::vector<s32> counts;
  for (int f = 0; f < 60; ++f) {
    sefExecEffect();
    counts.push_back(sef_particles_live());
  }
  printf("live particles: %d\n", counts.back());
  EXPECT_EQ(counts[0], 1);
  // Index 29 is the thirtieth step, when 30 particles have been spawned. From then on one particle
  // expires for each one that is emitted, and the count stands still.
  for (int f = 29; f < 60; ++f) EXPECT_EQ(counts[f], 30) << "frame " << f;
  sefKillEffect(-1);
  EXPECT_EQ(sef_particles_live(), 0) << "the emitter gave its particles back";
  zt_cd::leave_cd();
}

}  // namespace
