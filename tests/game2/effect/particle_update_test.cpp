// The particle updaters: one frame of one particle by kind and emitter,
// the freeing at the end of a life, the live count and the emitter's time.
#include "game2/effect/particle_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "particle_rig.h"

namespace {

using zt::ParticleSlots;

// One step of one particle: `before` sets the state, the kind's updater runs once, and `after`
// returns what is wrong, or an empty string.
struct UpdateCase {
  const char *what;
  s32 kind, emitter;
  std::function<void(PoolParticle &, ParticleEmitter &)> before;
  std::function<std::string(const PoolParticle &, const ParticleEmitter &)> after;
};

// For floats, with a tolerance of 1e-5; integer fields go through same(), which must match
// exactly.
std::string near(const char *field, f32 got, f32 want) {
  return std::fabs(got - want) <= 1e-5f ? "" : std::string(field) + " " + std::to_string(got) + ", not " +
                                                   std::to_string(want);
}
std::string same(const char *field, s32 got, s32 want) {
  return got == want ? "" : std::string(field) + " " + std::to_string(got) + ", not " + std::to_string(want);
}
// Joins the complaints of all parts, so one failing case reports every wrong field and not just
// the first.
std::string all(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string &p : parts)
    if (!p.empty()) out += p + "; ";
  return out;
}

// Makes the record count as taken and gives it a scale of 0.5, the base from which the expected
// growth is measured: 0.82 for the flash means 0.32 was added.
void live(PoolParticle &p, f32 age, f32 life) {
  p.age = age;
  p.life = life;
  p.position[3] = 1;
  p.scale[0] = p.scale[1] = p.scale[2] = 0.5f;
}

TEST_F(ParticleSlots, EachUpdaterStepsItsParticlesAsItsRulesSay) {
  const UpdateCase cases[] = {
      {"the flash drops 128 on its first frame", 11, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 0, 10);
         p.colour[3] = 192;
         p.colour[1] = 128;
       },
       [](const PoolParticle &p, const ParticleEmitter &m) {
         // Alpha goes from 192 to 64 in one step, while green keeps its 128: the colour fade has
         // not begun at age 1.
         return all({same("alpha", p.colour[3], 64), same("green", p.colour[1], 128), near("age", p.age, 1),
                     near("scale", p.scale[0], 0.82f), same("live", m.activeCount, 1)});
       }},
      {"the flash's first drop stops at 0", 12, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         // 100 - 128 would be negative, so the result is held at 0.
         live(p, 0, 10);
         p.colour[3] = 100;
       },
       [](const PoolParticle &p, const ParticleEmitter &) { return same("alpha", p.colour[3], 0); }},
      {"the flash at age 3 fades its green and blue", 11, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         // The updater raises the age first, so starting at 2 tests age 3. Green loses 6, blue 11
         // and alpha 12 in the step.
         live(p, 2, 10);
         p.colour[1] = p.colour[2] = 100;
         p.colour[3] = 50;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         return all({same("green", p.colour[1], 94), same("blue", p.colour[2], 89), same("alpha", p.colour[3], 38)});
       }},
      {"a particle at the end of its life is freed", 8, 0, [](PoolParticle &p, ParticleEmitter &) { live(p, 30, 30); },
       [](const PoolParticle &p, const ParticleEmitter &m) {
         // Freeing clears the life and the ring cell and drops the particle from the live count,
         // yet the emitter's own time still moves on to 1.
         return all({near("life", p.life, 0), same("cell", m.ring[0], 0), same("live", m.activeCount, 0),
                     near("time", m.time, 1)});
       }},
      {"debris landing: its step halved, mirrored upward", 8, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 0, 30);
         p.position[1] = 0.001f;
         p.heading[0] = 1;
         p.kindVector.fall.speed = 0.1f;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // The speed drops to 0.088 and the fall takes y from 0.001 to -0.001, a step of -0.002.
         // On landing the heading becomes half the step with y turned upward: 0.088 / 2 = 0.044
         // and 0.002 / 2 = 0.001. The position stays below the floor for this frame.
         return all({same("landed", p.kindVector.fall.landed, 1), near("heading x", p.heading[0], 0.044f),
                     near("heading y", p.heading[1], 0.001f), near("speed", p.kindVector.fall.speed, 0.088f),
                     near("y", p.position[1], -0.001f)});
       }},
      {"landed debris bounces again, undamped", 8, 2,
       [](PoolParticle &p, ParticleEmitter &) {
         // Once landed, the heading is the step itself. Gravity makes y -0.302, which moves the
         // particle from 0.1 to -0.202; the bounce then flips the sign without halving, and x
         // keeps its 0.04.
         live(p, 5, 30);
         p.kindVector.fall.landed = 1;
         p.heading[0] = 0.04f;
         p.heading[1] = -0.3f;
         p.position[1] = 0.1f;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         return all({near("heading x", p.heading[0], 0.04f), near("heading y", p.heading[1], 0.302f),
                     near("y", p.position[1], -0.202f)});
       }},
      {"heavy debris of kinds 22-24 falls by 0.004", 23, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 12, 30);
         // High above the floor, so that landing does not change the speeds being checked.
         p.position[1] = 5;
         p.kindVector.fall.speed = 0.1f;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         return all({near("vertical speed", p.verticalSpeed, -0.004f), near("speed", p.kindVector.fall.speed, 0.098f)});
       }},
      {"debris fades after age 20", 9, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         // The step takes the age to 21, the first one past 20, and the alpha of 10 is used up at
         // once.
         live(p, 20, 30);
         p.position[1] = 5;
         p.colour[3] = 10;
       },
       [](const PoolParticle &p, const ParticleEmitter &) { return same("alpha", p.colour[3], 0); }},
      {"kind 21 turns -348 to -354", 21, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 0, 10);
         p.kindVector.spin = -348;
       },
       [](const PoolParticle &p, const ParticleEmitter &m) {
         // Only the spin moves. The age stays 0, although the particle counts as live.
         return all({near("spin", p.kindVector.spin, -354), same("live", m.activeCount, 1), near("age", p.age, 0)});
       }},
      {"kind 21 wraps -360 to 0", 21, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         // An age far past the life shows that this kind does not expire by age. The step from
         // -354 reaches -360, which is stored as 0, and the orientation is then the identity.
         live(p, 50, 10);
         p.kindVector.spin = -354;
       },
       [](const PoolParticle &p, const ParticleEmitter &m) {
         return all({near("spin", p.kindVector.spin, 0), near("rows", p.orientation[0][0], 1),
                     near("life kept", p.life, 10), same("live", m.activeCount, 1)});
       }},
      {"kind 21's first ring does not turn", 21, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 0, 10);
         p.kindVector.spin = -12;
       },
       [](const PoolParticle &p, const ParticleEmitter &) { return near("spin", p.kindVector.spin, -12); }},
      {"kind 20's glow at age 10", 20, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 10, 30);
         p.colour[3] = 80;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // Alpha is built on its old value, 80 + 8.
         return all({same("red", p.colour[0], 216), same("green", p.colour[1], 40), same("blue", p.colour[2], 53),
                     same("alpha", p.colour[3], 88), near("age", p.age, 11)});
       }},
      {"kind 20's time loops after frame 59", 20, 0,
       [](PoolParticle &p, ParticleEmitter &m) {
         live(p, 0, 60);
         // The emitter's time runs from 0 to 59, so the step after 59 gives 0 and not 60.
         m.time = 59;
       },
       [](const PoolParticle &, const ParticleEmitter &m) {
         return all({near("time", m.time, 0), same("live", m.activeCount, 1)});
       }},
      {"a fading ring's alpha stops at 0", 7, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 20, 40);
         p.colour[0] = 30;
         p.colour[3] = 5;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // Blue is not set up by this case and still ends at 31, the same as red, so the lanes
         // move together. Alpha has only 5 left and stops at 0.
         return all({same("alpha", p.colour[3], 0), same("red", p.colour[0], 31), same("blue", p.colour[2], 31),
                     near("scale", p.scale[2], 0.533f)});
       }},
      {"a burst turns toward its aim after age 20", 1, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 29, 120);
         p.heading[0] = 1;
         p.kindVector.aim[1] = 1;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // The age becomes 30, so the speed is 0.024 + 0.025 = 0.049. The heading moves a tenth of
         // the way to the aim, from (1, 0) to (0.9, 0.1), which puts the particle at 0.0441 and
         // 0.0049.
         const f32 v = 30 * 0.0008f + 0.025f;
         return all({near("x", p.position[0], 0.9f * v), near("y", p.position[1], 0.1f * v),
                     near("scale", p.scale[0], 0.53f)});
       }},
      {"kind 14's sparks squeeze by age", 14, 1,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 2, 30);
         p.colour[3] = 5;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // Both scales start at 0.5, and by age 3 x has stretched to 1 while y has shrunk to 0.
         return all({near("scale x", p.scale[0], 1.0f), near("scale y", p.scale[1], 0.0f),
                     same("red", p.colour[0], 101), same("blue", p.colour[2], 111), same("alpha", p.colour[3], 0),
                     near("vertical speed", p.verticalSpeed, -0.001f)});
       }},
      {"kind 3's smoke rises and warms up", 3, 0,
       [](PoolParticle &p, ParticleEmitter &) {
         live(p, 4, 20);
         p.heading[0] = 0.01f;
         p.colour[1] = p.colour[2] = 128;
       },
       [](const PoolParticle &p, const ParticleEmitter &) {
         // Blue loses 3 where green loses 2, which is what warms the colour. The rise of 0.002
         // comes on top of the heading, whose y is not set here.
         return all({same("alpha", p.colour[3], 26), same("green", p.colour[1], 126), same("blue", p.colour[2], 125),
                     near("y", p.position[1], 0.002f), near("x", p.position[0], 0.01f),
                     near("scale", p.scale[0], 0.54f)});
       }},
  };
  for (const auto &c : cases) {
    // Gives each case a fresh pool and slot table, so no particle of the last case is stepped
    // along with this one.
    SetUp();
    ParticleResourceSlot *r = slot(c.kind);
    ASSERT_TRUE(r) << c.what;
    ParticleEmitter &m = r->emitters[c.emitter];
    ASSERT_TRUE(m.ring) << c.what;
    const s32 h = sefPoolAlloc();
    // The updater finds its particles through the ring, so the handle must be in a cell before it
    // runs. Handles go up to 2,048 and fit a u16.
    m.ring[0] = u16(h);
    PoolParticle &p = sef_particle(h);
    c.before(p, m);
    // Called directly for one emitter, so nothing is spawned beside the prepared particle. No case
    // sets activeCount; the live counts of 0 and 1 expected above are the updater's own.
    sef_update_handler(c.kind)(r, c.emitter);
    EXPECT_EQ(c.after(p, m), "") << c.what;
  }
}

// Follows one particle through a whole turn of 60 steps and into the next, with spawning and
// updating run together as in a frame.
TEST_F(ParticleSlots, ASpinGoesDownBySixAndComesBackToZero) {
  ParticleResourceSlot *r = slot(21);
  ASSERT_TRUE(r);
  sefRunEmitters(nullptr);
  const s32 h = r->emitters[1].ring[0];
  ASSERT_NE(h, 0);
  // The first value is taken after the frame that spawned the particle and is already -6, as it
  // was updated in that same frame.
  std::vector<f32> seen = {sef_particle(h).kindVector.spin};
  for (s32 f = 0; f < 61; ++f) {
    sefRunEmitters(nullptr);
    seen.push_back(sef_particle(h).kindVector.spin);
  }
  // Entry 58 is -354. Multiples of 6 this small are exact in a float, so plain equality holds
  // without a tolerance.
  for (s32 i = 0; i < 59; ++i) EXPECT_EQ(seen[i], -6.0f * (i + 1)) << i;
  EXPECT_EQ(seen[59], 0.0f) << "-360 is 0";
  EXPECT_EQ(seen[60], -6.0f);
}

}  // namespace
