// Particle slots in tests: the pool, the small heap and the slot table
// fresh, every generator from its start, field mode.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "common/math/scalar.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_random.h"

namespace zt {

constexpr s32 CE200_910 = 0x100C838E;

class ParticleSlots : public testing::Test {
 protected:
  void SetUp() override {
    _sefBattleMode = 0;
    sefResetAll();
    sefNoiseInit();
    sefNoiseTable.cursor = 0;
    sefRandSeed = SEF_RAND_SEED_START;
    iRandSeed[0] = ZGL_RAND_SEED;
    iRandSeed[1] = 0;
    sefFloorHeight = 0;
  }
  void TearDown() override { sefResetAll(); }

  // A slot of `kind` with its own layout and no textures; null when none.
  static ParticleResourceSlot *slot(s32 kind, s32 index = -1, s32 key = CE200_910) {
    SefKindLayout l;
    if (!sef_kind_layout(kind, &l)) return nullptr;
    const SefImagePair pairs[SEF_SLOT_EMITTERS] = {};
    return static_cast<ParticleResourceSlot *>(
        sefCreateResourceSlot(key, pairs, kind, nullptr, nullptr, nullptr, l.emitters, index, l.delayStep));
  }
  // The handles in an emitter's ring, in cell order.
  static std::vector<s32> handles(const ParticleResourceSlot *r, s32 e) {
    std::vector<s32> out;
    for (s32 c = 0; c < r->ringSize; ++c)
      if (r->emitters[e].ring[c]) out.push_back(r->emitters[e].ring[c]);
    return out;
  }
  // Every pool record live but the handles given.
  static void fill_pool_but(const std::vector<s32> &free_handles) {
    for (s32 h = 1; h <= SEF_POOL_PARTICLES; ++h) sef_particle(h).life = 1;
    for (s32 h : free_handles) sef_particle(h).life = 0;
  }
};

}  // namespace zt
