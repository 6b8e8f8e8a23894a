// The particle pool and the kinds' spawners: allocation from the cursor and
// the full mark, the ring's cap, spawn frames and what each spawn makes.
#include "game2/effect/particle_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "particle_rig.h"

namespace {

using zt::ParticleSlots;

// A handle is the record's index plus one, while the cursor is an index. Taking handle 103
// therefore leaves the cursor at 103, the record after it, and taking 2,048 wraps it to 0. A
// search goes round from the cursor but leaves out the record just behind it: with the cursor at
// 100, handle 100 is record 99 and is not found, so the pool counts as full.
TEST_F(ParticleSlots, ThePoolHandsOutFromTheCursorAndMarksItselfFull) {
  const struct {
    const char *what;
    s32 cursor;
    std::vector<s32> free;
    s32 want;  // handle, 0 for none
    bool full;
    s32 cursorAfter;
  } cases[] = {
      {"the first free from the cursor on", 100, {50, 103, 120}, 103, false, 103},
      {"the cursor's own record first", 100, {101, 103}, 101, false, 101},
      {"wrapping past the last record", 2000, {7, 1999}, 7, false, 7},
      {"the last handle", 2047, {2048, 5}, 2048, false, 0},
      {"all 2,048 live", 0, {}, 0, true, 0},
      {"only the record behind the cursor free", 100, {100}, 0, true, 100},
      {"only handle 2,048 free behind cursor 0", 0, {2048}, 0, true, 0},
  };
  for (const auto &c : cases) {
    sefResetPool();
    sefPoolFull = 0;
    fill_pool_but(c.free);
    sefEntryPool.cursor = c.cursor;
    EXPECT_EQ(sefPoolAlloc(), c.want) << c.what;
    EXPECT_EQ(sefPoolFull != 0, c.full) << c.what;
    EXPECT_EQ(sefEntryPool.cursor, c.cursorAfter) << c.what;
    // The rest concerns only the cases that raised the mark.
    if (!c.full) continue;
    // Full: nothing more this frame, even once a record is free again.
    sef_particle(10).life = 0;
    EXPECT_EQ(sefPoolAlloc(), 0) << c.what << ": the mark holds";
    sefPoolFull = 0;
    // From cursor 100 or 0 the search meets handle 10 before it comes near the record it leaves
    // out, so one expected handle fits all the full cases.
    EXPECT_EQ(sefPoolAlloc(), 10) << c.what << ": the mark cleared";
  }
}

// Spawning looks for empty cells in 0 to 30 only. With 28 cells taken, 28, 29 and 30 are left, so
// three of the eight particles are placed.
TEST_F(ParticleSlots, ARingOf32TakesAtMost31AndAFullPoolEndsTheSpawn) {
  const struct {
    const char *what;
    s32 taken;      // ring cells 0 .. taken-1 already hold particles
    s32 poolFree;   // free records in the pool (-1: all)
    s32 placed;     // new particles of emitter 1 (count 8)
  } cases[] = {
      {"an empty ring", 0, -1, 8},
      {"room for three before the last cell", 28, -1, 3},
      {"the last cell is never scanned", 31, -1, 0},
      {"the pool runs out", 0, 2, 2},
  };
  for (const auto &c : cases) {
    // A case can leave the pool marked full, which would stop the next one from allocating.
    sefResetAll();
    ParticleResourceSlot *r = slot(8);
    ASSERT_TRUE(r) << c.what;
    ParticleEmitter &m = r->emitters[1];
    for (s32 i = 0; i < c.taken; ++i) {
      m.ring[i] = u16(sefPoolAlloc());
      // A record counts as free while its life is 0, so it must get a life to stay taken.
      sef_particle(m.ring[i]).life = 100;
    }
    if (c.poolFree >= 0) {
      std::vector<s32> free;
      // Frees that many handles from the top down; every other record is made live.
      for (s32 h = 2048; h > 2048 - c.poolFree; --h) free.push_back(h);
      fill_pool_but(free);
    }
    sefSpawnKinds8To10(r, 1);
    EXPECT_EQ((s32)handles(r, 1).size(), c.taken + c.placed) << c.what;
    EXPECT_EQ(m.ring[31], 0) << c.what;
    // Two free records serve two particles, and the third request raises the mark. A ring without
    // room must not raise it.
    EXPECT_EQ(sefPoolFull != 0, c.poolFree >= 0) << c.what;
  }
}

// Frame by frame, what a slot's run makes; "" when it holds.
struct KindCase {
  const char *what;
  s32 kind;
  s32 frames;
  std::function<std::string(ParticleResourceSlot *, s32 frame)> check;
};

// An empty string means the count is right, as in every check of a case.
std::string expect_count(const ParticleResourceSlot *r, s32 e, s32 want) {
  const s32 n = r->emitters[e].activeCount;
  return n == want ? "" : "emitter " + std::to_string(e) + " has " + std::to_string(n) + ", not " +
                              std::to_string(want);
}

TEST_F(ParticleSlots, EachKindSpawnsAsItsRulesSay) {
  // Outlives the lambda's calls: frame 0 stores the handle, and later frames look up the same
  // record.
  s32 tracked = 0;  // a handle a case follows
  const KindCase cases[] = {
      {"a row of interval 2 and last frame 2 spawns at 0 and 2", 8, 8,
       [](ParticleResourceSlot *r, s32 f) { return expect_count(r, 0, f < 2 ? 5 : 10); }},
      {"debris of count 10: nine shards and one chip", 9, 2,
       [](ParticleResourceSlot *r, s32 f) -> std::string {
         if (f == 0) return r->emitters[1].activeCount == 0 ? "" : "emitter 1 waits a frame";
         s32 shards = 0, chips = 0;
         for (s32 h : handles(r, 1)) {
           const PoolParticle &p = sef_particle(h);
           // The two shapes are told apart by scale and size, since both share emitter 1's ring.
           if (p.scale[0] == 0.75f && p.scale[1] == 3.0f && p.scale[2] == 0.75f && p.size == 0.128f) ++shards;
           if (p.scale[0] == 1.0f && p.scale[1] == 1.0f && p.scale[2] == 1.0f && p.size == 0.032f) ++chips;
         }
         return shards == 9 && chips == 1 ? ""
                                          : std::to_string(shards) + " shards, " + std::to_string(chips) + " chips";
       }},
      {"kind 21: one particle per emitter for the slot's life", 21, 300,
       [](ParticleResourceSlot *r, s32) -> std::string {
         for (s32 e = 0; e < 2; ++e) {
           // Both the ring and the live count are checked, because the count is stored separately
           // from the cells.
           if (handles(r, e).size() != 1) return "emitter " + std::to_string(e) + " ring";
           if (std::string s = expect_count(r, e, 1); !s.empty()) return s;
         }
         return "";
       }},
      {"a spread of -0.4 places every particle at 0.4", 5, 2,
       [](ParticleResourceSlot *r, s32 f) -> std::string {
         if (f == 0) return "";  // emitter 1 starts a frame late
         const std::vector<s32> hs = handles(r, 1);
         if (hs.size() != 3) return "three particles";
         for (s32 h : hs) {
           const PoolParticle &p = sef_particle(h);
           // The distance is taken from a centre 0.25 above the origin. A negative spread means a
           // fixed radius here, so all three particles must lie at 0.4 and not merely within it.
           const f32 d = std::sqrt(p.position[0] * p.position[0] + (p.position[1] - 0.25f) * (p.position[1] - 0.25f) +
                                   p.position[2] * p.position[2]);
           if (std::fabs(d - 0.4f) > 1e-5f) return "at " + std::to_string(d);
         }
         return "";
       }},
      {"life 30: ages 1-30, freed on the 31st update", 8, 32,
       [&tracked](ParticleResourceSlot *r, s32 f) -> std::string {
         if (f == 0) tracked = r->emitters[0].ring[0];
         const PoolParticle &p = sef_particle(tracked);
         // Age is already 1 after frame 0, so a particle is updated in the frame that spawns it.
         // Frame 29 shows age 30, and frame 30, the 31st update, frees it.
         if (f < 30) return p.age == f32(f + 1) && p.life == 30 ? "" : "age " + std::to_string(p.age);
         // Freeing has two halves: the record's life goes to 0, and the ring cell must let go of
         // the handle, or the ring would name a record that can be handed out again.
         const bool in_ring = r->emitters[0].ring[0] == tracked;
         return p.life == 0 && !in_ring ? "" : "not freed";
       }},
      {"kind 20 keeps a live count of 1 on every emitter", 20, 130,
       [](ParticleResourceSlot *r, s32) -> std::string {
         for (s32 e = 0; e < 3; ++e)
           if (std::string s = expect_count(r, e, 1); !s.empty()) return s;
         return r->inUse ? "" : "released";
       }},
  };
  for (const auto &c : cases) {
    // Starts every case from the same seeds and an empty pool, since they all share one test body.
    SetUp();
    ParticleResourceSlot *r = slot(c.kind);
    ASSERT_TRUE(r) << c.what;
    for (s32 f = 0; f < c.frames; ++f) {
      sefRunEmitters(nullptr);
      const std::string err = c.check(r, f);
      // Stops at the first bad frame, because later frames build on its state.
      ASSERT_EQ(err, "") << c.what << ", frame " << f;
    }
  }
}

// A table holds its kinds' rows one after another, so the index is (kind - first kind) * rows per
// kind + emitter. Kind 13, emitter 4 gives 2 * 5 + 4 = 14. Without the range check, kind 9 with
// emitter -1 would give row 3, which belongs to kind 8.
TEST_F(ParticleSlots, TheKindTablesAreReachedOnlyThroughCheckedIndexes) {
  const struct {
    s32 kind, emitter;
    const EmitterParams *want;
  } cases[] = {
      {5, 0, &sefEmitterParamsKinds5To7[0]},    {7, 3, &sefEmitterParamsKinds5To7[11]},
      {9, 1, &sefEmitterParamsKinds8To10[5]},   {13, 4, &sefEmitterParamsKinds11To13[14]},
      {14, 2, &sefEmitterParamsKinds14To16[2]}, {19, 0, &sefEmitterParamsKinds17To19[10]},
      {24, 3, &sefEmitterParamsKinds22Up[11]},  {7, 4, nullptr},
      {13, 5, nullptr},                          {9, -1, nullptr},
      {4, 0, nullptr},                           {20, 0, nullptr},
      {25, 0, nullptr},                          {-1, 0, nullptr},
  };
  for (const auto &c : cases)
    EXPECT_EQ(sef_emitter_params(c.kind, c.emitter), c.want) << c.kind << " " << c.emitter;
  for (s32 kind : {-1, 25, 30, 0x7FFF}) {
    EXPECT_EQ(sef_spawn_handler(kind), nullptr) << kind;
    EXPECT_EQ(sef_update_handler(kind), nullptr) << kind;
    SefKindLayout l;
    EXPECT_FALSE(sef_kind_layout(kind, &l)) << kind;
  }
  // Callers such as the updater test call the returned handler directly, so each kind in range
  // must have both.
  for (s32 kind = 0; kind < SEF_PARTICLE_KINDS; ++kind) {
    EXPECT_NE(sef_spawn_handler(kind), nullptr) << kind;
    EXPECT_NE(sef_update_handler(kind), nullptr) << kind;
  }
}

TEST_F(ParticleSlots, RotationsAndRandomPositionsHaveTheirShapes) {
  f32 rows[3][4];
  for (f32 a : {0.0f, 0.5f, -1.2f, 3.0f}) {
    sefRotationZRows(rows, a);
    // The signs fix the direction of the turn: sine is positive in the first row and negative in
    // the second.
    EXPECT_NEAR(rows[0][0], std::cos(a), 1e-5) << a;
    EXPECT_NEAR(rows[0][1], std::sin(a), 1e-5) << a;
    EXPECT_NEAR(rows[1][0], -std::sin(a), 1e-5) << a;
    EXPECT_NEAR(rows[1][1], std::cos(a), 1e-5) << a;
    EXPECT_EQ(rows[2][2], 1.0f);
    EXPECT_EQ(rows[0][2], 0.0f);
  }
  // The results are random, so only their bounds are checked, over 50 draws. The height stays
  // below its limit, while the radius may reach its own.
  for (s32 i = 0; i < 50; ++i) {
    ZglVector p;
    sefGetCylinderPos(&p, 0.4f, 0.1f);
    EXPECT_LE(std::sqrt(p.x * p.x + p.z * p.z), 0.4f + 1e-6f);
    EXPECT_GE(p.y, 0.0f);
    EXPECT_LT(p.y, 0.1f);
    sefGetRandomScaledDirection(&p, 0.6f);
    EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 0.6f + 1e-5f);
    sefRandomRotateMatrix(rows);
    // Each row must keep unit length, or the rotation would also scale the particle.
    for (s32 r = 0; r < 3; ++r)
      EXPECT_NEAR(rows[r][0] * rows[r][0] + rows[r][1] * rows[r][1] + rows[r][2] * rows[r][2], 1.0f, 1e-4f);
  }
}

}  // namespace
