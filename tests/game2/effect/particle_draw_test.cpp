// Particle slots drawn through the effect microprogram, read back from the
// frame packet: nothing without active slots, blocks of at most 24
// particles, the tint's colour lanes, the depth test of kinds 20 and 21,
// and the slots' cull into the scene's visible list.
#include "game2/effect/particle_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/draw_scene.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "support/console_memory.h"
#include "draw_chain.h"

namespace {

using zt::word;

// Static storage that each call hands out again from its first row, so one draw overwrites the
// rows of the draw before. Tests therefore read the buffer before drawing again, and a block's
// rows are found by counting from its start.
alignas(16) u128 rowsBuffer[4096];
s32 rowsAsked = 0;
// Stands in for the frame allocator. It records the request before it decides, so a refused
// request is remembered too, and anything above 4,096 rows gets null.
void *rows_alloc(s32 n) {
  rowsAsked = n;
  return n <= 4096 ? rowsBuffer : nullptr;
}

// Everything here works on slot 3 of the global table. Its emitter points at the fixture's own
// ring, so a test can rearrange cells without creating a real slot.
struct ParticleDraw : testing::Test {
  u16 ring[128] = {};
  ParticleResourceSlot *s = &sefResourceTable[3];

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::effect_draw_fresh();
    zglStudioInit();
    zglStudioMainCameraInit();
    sef_particle_draw_set_alloc_for_tests(rows_alloc);
    memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
    memset((void *)&sefEntryPool, 0, sizeof sefEntryPool);
    _sefBattleMode = 0;
  }
  void TearDown() override {
    sef_particle_draw_set_alloc_for_tests(nullptr);
    zt::effect_draw_done();
    // The slot still points at the ring inside this fixture, which dies with the test. Clearing
    // the table keeps that pointer from outliving its memory.
    memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
    memset((void *)&sefEntryPool, 0, sizeof sefEntryPool);
    sefActiveCount = 0;
    zgl_studio_reset_for_tests();
  }
  // A visible slot of `kind` with one emitter of `n` live particles.
  void slot(s32 kind, s32 n) {
    // Static because the slot keeps its address after this function returns.
    static const u8 inUse = 1;
    memset((void *)s, 0, sizeof *s);
    s->inUse = &inUse;
    s->visible = 1;
    s->kind = s16(kind);
    s->emitterCount = 1;
    s->ringSize = 128;
    s->tint[0] = s->tint[1] = s->tint[2] = s->tint[3] = 1;
    for (int i = 0; i < 4; ++i) s->matrix.m[i][i] = 1;
    s->emitters[0].ring = ring;
    s->emitters[0].activeCount = u16(n);
    s->emitters[0].texture[0] = 0xABCD;
    memset(ring, 0, sizeof ring);
    // Handles start at 1 because a ring cell of 0 means empty. With a particle in every second
    // cell of 128, n can be at most 64; the 49 used below end in cell 96.
    for (s32 i = 0; i < n; ++i) {
      ring[2 * i] = u16(i + 1);  // empty cells between
      PoolParticle &p = sef_particle(i + 1);
      memset((void *)&p, 0, sizeof p);
      for (int a = 0; a < 3; ++a) p.orientation[a][a] = 1;
      // The x position is the particle's index, which lets a test tell from a block's first row
      // which particle it starts with.
      p.position[0] = f32(i), p.position[3] = 1;
      p.colour[0] = 200, p.colour[1] = 100, p.colour[2] = 50, p.colour[3] = 80;
      p.scale[0] = p.scale[1] = p.scale[2] = 1;
      // With scale and axis factors of 1 and an identity orientation, the size alone sets the x
      // axis that is sent: 2.
      p.size = 2;
      p.axisFactors[0] = p.axisFactors[1] = p.axisFactors[2] = 1;
      p.life = 10;
    }
    s->liveTotal = u16(n);
    sefActiveCount = 1;
  }
  std::vector<zt::VifEvent> draw() {
    // The mark is taken before the draw so that only what this call appends to the chain is
    // decoded, not what earlier draws left there.
    const u32 *from = zt::draw_chain_mark();
    sefDrawResources(3);
    return zt::draw_chain_since(from);
  }
};

// The blocks of particle rows go by reference, so these events are the blocks in the order sent.
std::vector<const zt::VifEvent *> refs(const std::vector<zt::VifEvent> &ev) {
  std::vector<const zt::VifEvent *> out;
  for (const zt::VifEvent &e : ev)
    if (e.kind == zt::VifEvent::REF) out.push_back(&e);
  return out;
}

TEST_F(ParticleDraw, NoActiveSlotsAddNothingEvenForAListedSlot) {
  slot(0, 3);
  sefActiveCount = 0;
  EXPECT_TRUE(draw().empty());
  // The same slot now draws, which proves that the count alone held it back above.
  sefActiveCount = 1;
  EXPECT_FALSE(draw().empty());
  zt::effect_vu1_clear(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  EXPECT_TRUE(draw().empty()) << "no microprogram";
  // The microprogram is put back first; otherwise the bad indexes below would draw nothing for the
  // wrong reason.
  zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  // Just below the table, just past its end, and far outside it.
  for (s32 bad : {-1, SEF_RESOURCE_SLOTS, 5000}) {
    const u32 *from = zt::draw_chain_mark();
    sefDrawResources(bad);
    EXPECT_TRUE(zt::draw_chain_since(from).empty()) << bad;
  }
}

// A block takes two header rows and five rows per particle: 24 particles make 2 + 24 * 5 = 122
// rows, and one makes 7. So 49 particles split into 24, 24 and 1.
TEST_F(ParticleDraw, ParticlesGoInBlocksOfAtMostTwentyFour) {
  struct Case {
    s32 particles;
    std::vector<u32> rows;  // per block
  } cases[] = {
      {1, {7}},
      {24, {122}},
      {25, {122, 7}},
      {49, {122, 122, 7}},
      {0, {}},
  };
  for (const Case &c : cases) {
    slot(0, c.particles);
    const std::vector<zt::VifEvent> ev = draw();
    const std::vector<const zt::VifEvent *> r = refs(ev);
    ASSERT_EQ(r.size(), c.rows.size()) << c.particles;
    const u128 *block = rowsBuffer;
    u32 total = 0;
    for (size_t b = 0; b < r.size(); ++b) {
      EXPECT_EQ(r[b]->qwc, c.rows[b]) << c.particles << " block " << b;
      EXPECT_EQ(r[b]->addr, (u32)(uintptr_t)block) << c.particles << ": blocks back to back";
      // Turns the row count back into particles: (122 - 2) / 5 = 24.
      const u32 n = (c.rows[b] - 2) / 5;
      EXPECT_EQ(word(block[1], 0), n) << c.particles << " block " << b;
      // Row 0 holds the code itself, so the code counts only the rows after it: 121 for a full
      // block, which gives 0x6C798000, and 6 for a single particle.
      EXPECT_EQ(word(block[0], 3), 0x6C008000u + ((c.rows[b] - 1) << 16)) << c.particles;
      // The first particle's x axis carries its size; its position follows.
      f32 axis[4], pos[4];
      memcpy(axis, &block[2], 16);
      memcpy(pos, &block[5], 16);
      EXPECT_EQ(axis[0], 2.0f);
      // Since x is the index, the second block must start at 24 and the third at 48. A particle
      // skipped or sent twice at a block's edge would show here.
      EXPECT_EQ(pos[0], f32(total)) << c.particles << " block " << b;
      total += n;
      block += c.rows[b];
    }
    EXPECT_EQ(total, u32(c.particles));
    // For 49 particles this is 245 + 6 = 251 rows. The check is skipped for none, where the last
    // request may belong to an earlier case.
    if (c.particles) EXPECT_GE(u32(rowsAsked), total * 5 + 2 * r.size()) << "the rows taken hold the blocks";
    // The stream ends with a continue when particles went, and the slot's flush.
    ASSERT_FALSE(ev.empty());
    // This holds for zero particles too: no block goes out, yet the slot still ends with its
    // flush.
    EXPECT_EQ(ev.back().code, SEF_VIF_FLUSH);
  }
}

TEST_F(ParticleDraw, ARingHoldingMoreThanItsCountIsCut) {
  slot(0, 30);
  s->emitters[0].activeCount = 2;  // stale: the rows are taken for 2
  const std::vector<const zt::VifEvent *> r = refs(draw());
  ASSERT_EQ(r.size(), 1u);
  // All 30 particles would need two blocks and 154 rows. The count of 2 sizes the request, and the
  // walk over the ring must stop within it.
  EXPECT_LE(r[0]->qwc, u32(rowsAsked));
}

TEST_F(ParticleDraw, TheTintChangesColoursOnlyWhenItsColourLanesAreNotOne) {
  struct Case {
    f32 tint[4];
    s32 colour[4];
  } cases[] = {
      {{1, 1, 1, 0.5f}, {200, 100, 50, 80}},
      {{0.5f, 1, 1, 0.5f}, {100, 100, 50, 40}},
      {{1, 1, 2, 1}, {200, 100, 100, 80}},
  };
  for (const Case &c : cases) {
    slot(0, 1);
    memcpy(s->tint, c.tint, sizeof c.tint);
    draw();
    s32 got[4];
    // The colour is the last of the first particle's five rows, after the two header rows, and is
    // stored as four integers.
    memcpy(got, &rowsBuffer[2 + 4], 16);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(got[j], c.colour[j]) << c.tint[0] << "," << c.tint[3] << " lane " << j;
  }
}

TEST_F(ParticleDraw, KindsTwentyAndTwentyOneDrawWithoutDepthTest) {
  struct Case {
    s32 kind;
    u32 flags;
    u32 test;
    u32 alpha;
    u32 routine;
  } cases[] = {
      {0, 0, 0x5000D, 0x44, SEF_ROUTINE_NORMAL}, {21, 0, 0x2000D, 0x44, SEF_ROUTINE_NORMAL},
      {20, 0, 0x2000D, 0x44, SEF_ROUTINE_NORMAL}, {3, 0, 0x5000D, 0x48, SEF_ROUTINE_NORMAL},
      {0, SV_RECORD_NO_ZTEST, 0x2000D, 0x44, SEF_ROUTINE_NORMAL}, {9, 0, 0x5000D, 0x44, SEF_ROUTINE_NORMAL},
  };
  for (const Case &c : cases) {
    slot(c.kind, 2);
    // Set after slot(), which zeroes the whole record.
    s->flags = c.flags;
    const std::vector<zt::VifEvent> ev = draw();
    const zt::VifEvent *state = nullptr;
    bool called = false;
    for (const zt::VifEvent &e : ev) {
      // The shared area is recognised by its address and length. Its last three rows, 10 to 12,
      // hold the registers checked below, at four words a row.
      if (e.kind == zt::VifEvent::UPLOAD && e.addr == 24 && e.qwc == 13) state = &e;
      called |= e.kind == zt::VifEvent::CODE && e.code == c.routine;
    }
    ASSERT_NE(state, nullptr) << c.kind;
    EXPECT_EQ(state->data[10 * 4], 0xABCDu) << c.kind << ": TEX0";
    EXPECT_EQ(state->data[11 * 4], c.alpha) << c.kind << ": ALPHA_1";
    EXPECT_EQ(state->data[12 * 4], c.test) << c.kind << ": TEST_1";
    EXPECT_EQ(state->data[12 * 4 + 2], 0x47u) << c.kind;
    EXPECT_TRUE(called) << c.kind;
  }
}

TEST_F(ParticleDraw, TheSharedAreaGoesOncePerSlotAndOtherEmittersSendThreeRows) {
  slot(14, 2);
  s->emitterCount = 3;
  u16 ring2[128] = {}, ring3[128] = {};
  ring2[0] = 10, ring3[0] = 11;
  // Handles 10 and 11 lie outside what slot() filled, so they need a live particle copied in
  // before the new rings refer to them.
  for (s32 h : {10, 11}) {
    PoolParticle &p = sef_particle(h);
    p = sef_particle(1);
  }
  s->emitters[1].ring = ring2, s->emitters[1].activeCount = 1;
  s->emitters[2].ring = ring3, s->emitters[2].activeCount = 1;
  std::vector<std::pair<u32, u32>> uploads;
  std::vector<u32> routines;
  for (const zt::VifEvent &e : draw()) {
    if (e.kind == zt::VifEvent::UPLOAD) uploads.push_back({e.addr, e.qwc});
    if (e.kind == zt::VifEvent::CODE && (e.code == SEF_ROUTINE_NORMAL || e.code == SEF_ROUTINE_SOLID))
      routines.push_back(e.code);
  }
  // The draw-state block first (16 rows), then the shared area once.
  EXPECT_EQ(uploads, (std::vector<std::pair<u32, u32>>{{20, 16}, {20, 17}, {24, 13}, {34, 3}, {34, 3}}));
  // Kind 14: additive for emitters 0 and 1; solid for 3 and 4.
  EXPECT_EQ(routines, (std::vector<u32>{SEF_ROUTINE_NORMAL, SEF_ROUTINE_NORMAL, SEF_ROUTINE_NORMAL}));
  EXPECT_TRUE(sef_emitter_additive(14, 1));
  EXPECT_FALSE(sef_emitter_additive(14, 2));
  EXPECT_TRUE(sef_emitter_solid(14, 3));
  EXPECT_TRUE(sef_emitter_tumbling(8, 2));
  EXPECT_FALSE(sef_emitter_tumbling(8, 0));
}

TEST_F(ParticleDraw, VisibleSlotsAreListedWithTheirDepth) {
  sCamera *cam = zglStudioGetActiveCamera();
  ASSERT_NE(cam, nullptr);
  const ZglMatrix id = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  cam->clipMatrix = id;
  memset(&cam->planeRowsA, 0, sizeof cam->planeRowsA);
  memset(&cam->planeRowsB, 0, sizeof cam->planeRowsB);
  // Each column of these matrices is one plane, with its distance in row 3. The offsets of -1000
  // push the other planes so far out that only x decides.
  cam->planeRowsA.m[0][0] = 1;  // x <= 10
  cam->planeRowsA.m[3][0] = -10;
  cam->planeRowsA.m[3][1] = cam->planeRowsA.m[3][2] = -1000;
  cam->planeRowsB.m[3][0] = cam->planeRowsB.m[3][1] = cam->planeRowsB.m[3][2] = -1000;
  // The cases fit a bound that grows with the slot's scale, 6 for each unit: the limit is 10 + 6 =
  // 16 at scale 1 and 10 + 12 = 22 at scale 2, and touching it already counts as outside.
  struct Case {
    f32 x, scale;
    bool listed;
  } cases[] = {{15.9f, 1, true}, {16, 1, false}, {21, 2, true}, {22, 2, false}};
  for (const Case &c : cases) {
    slot(0, 1);
    s->position[0] = c.x - 1;  // the matrix's row adds 1
    s->matrix.m[3][0] = 1;
    // With an identity clip matrix this z comes through unchanged as the listed depth.
    s->position[2] = 4;
    s->scale[0] = c.scale;
    sv_draw_scene_reset_for_tests();
    sefCullSchedulerEntries();
    ASSERT_EQ(svVisibleEntryCount, c.listed ? 1 : 0) << c.x;
    if (!c.listed) continue;
    EXPECT_EQ(svVisibleSlots[0].number, 3);
    EXPECT_EQ(svVisibleSlots[0].resource, 1);
    EXPECT_EQ(svVisibleSlots[0].depth, 4.0f);
  }
}

}  // namespace
