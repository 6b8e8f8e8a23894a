/*
 * Advances every particle in one emitter's ring by one frame, with one updater per group of kinds.
 * Most updaters pass a per-particle rule to each_frame, which walks the ring, frees expired
 * particles and counts the live ones; the falling emitters share the motion in fall. Ring cells
 * hold handles into the shared pool, so freeing means clearing both the particle's life and the
 * cell. The floor comes from sefFloorHeight, which sefRunEmitters sets for the slot before it
 * calls an updater. Colours and alpha change by fixed steps per call, so the curves depend on one
 * call per frame.
 */
#include "game2/effect/particle_update.h"

#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"

namespace {

constexpr f32 DEG_TO_RAD = 0.017453292f;

// The falling emitters' motion: decay (before age 10 / after), step
// factor, gravity and bounce.
struct Fall {
  f32 decayEarly, decayLate, step, gravity, bounce;
};
constexpr Fall kFallDebris = {0.012f, 0.002f, 1, 0.002f, 0.5f};
constexpr Fall kFallDebrisHeavy = {0.012f, 0.002f, 1, 0.004f, 0.5f};
constexpr Fall kFallShards = {0.006f, 0.006f, 1, 0.002f, 0.5f};
constexpr Fall kFallSparks = {0.006f, 0.006f, 1, 0.001f, 0.5f};
constexpr Fall kFallDust = {0.00016f, 0.00016f, 3, 0.002f, 0.1f};

void floor0(s32 &v) {
  if (v < 0) v = 0;
}
// scale + c: x grows, y and z follow it.
void grow(PoolParticle &p, f32 c) { p.scale[0] = p.scale[1] = p.scale[2] = p.scale[0] + c; }
// Green and blue are overwritten with the raised red, so any tint is lost. rgb_up raises each
// channel separately and keeps the differences between them.
void grey_up(PoolParticle &p) { p.colour[1] = p.colour[2] = ++p.colour[0]; }
void rgb_up(PoolParticle &p) {
  ++p.colour[0];
  ++p.colour[1];
  ++p.colour[2];
}
// Alpha stops at 0 here because colours are not clamped in the pool; a bare subtraction could
// leave it negative.
void fade(PoolParticle &p, s32 by) {
  p.colour[3] -= by;
  floor0(p.colour[3]);
}

// Before landing, heading is a direction scaled by speed, and the drop builds up separately in
// verticalSpeed. At first floor contact the whole motion is folded into heading, which from then
// on is a per-frame velocity. The landed flag says which meaning applies, so the two must change
// together.
void fall(PoolParticle &p, const Fall &f) {
  const f32 age = p.age;
  f32 step[3] = {0, 0, 0};
  const bool landed = p.kindVector.fall.landed != 0;
  if (!landed) {
    // Ages 1 to 9 use the early decay: with kFallDebris that takes 9 * 0.012 = 0.108 off the speed
    // before the slower 0.002 steps begin.
    p.kindVector.fall.speed -= age < 10 ? f.decayEarly : f.decayLate;
    const f32 k = p.kindVector.fall.speed * f.step;
    for (s32 i = 0; i < 3; ++i) step[i] = p.heading[i] * k;
    p.verticalSpeed -= f.gravity;
    for (s32 i = 0; i < 3; ++i) p.position[i] += step[i];
    p.position[1] += p.verticalSpeed;
  } else {
    p.heading[1] -= f.gravity;
    for (s32 i = 0; i < 3; ++i) p.position[i] += p.heading[i];
  }
  if (p.position[1] <= sefFloorHeight) {
    if (!landed) {
      p.heading[0] = step[0] * f.bounce;
      p.heading[1] = (step[1] + p.verticalSpeed) * f.bounce;
      p.heading[2] = step[2] * f.bounce;
      p.kindVector.fall.landed = 1;
    }
    // The position is not moved back to the floor; making the vertical velocity positive carries
    // the particle up again. With a bounce of 0.5, a landing at -0.2 per frame first becomes -0.1
    // and then 0.1.
    if (p.heading[1] < 0) p.heading[1] = -p.heading[1];
  }
  if (age > 20) fade(p, 13);
}

// The common frame: ages every particle of the ring, frees those past
// their life, applies rule(particle) to the rest and counts them.
template <class Rule>
void each_frame(ParticleResourceSlot *slot, s32 e, Rule rule) {
  ParticleEmitter &m = slot->emitters[e];
  m.activeCount = 0;
  if (m.ring) {
    for (s32 c = 0; c < slot->ringSize; ++c) {
      u16 &cell = m.ring[c];
      if (!cell) continue;
      PoolParticle &p = sef_particle(cell);
      // The test comes before the ageing, so a particle starting at age 0 with life 3 gets its
      // rule at ages 1, 2 and 3 and is freed on the fourth call. Rules therefore never see age 0
      // from such a start.
      if (p.age >= p.life) {
        p.life = 0;
        cell = 0;
        continue;
      }
      p.age += 1;
      ++m.activeCount;
      rule(p);
    }
  }
  // The emitter's time advances even when it has no ring.
  m.time += 1;
}

}  // namespace

extern "C" {

void sefUpdateBurstParticles(ParticleResourceSlot *slot, s32 e) {
  each_frame(slot, e, [](PoolParticle &p) {
    const f32 age = p.age;
    f32 d[3];
    // From age 20 the direction turns from heading towards aim by 1% a frame: at age 70, t is 0.5
    // and the two count equally. The blend is not renormalised.
    const f32 t = age > 20 ? (age - 20) * 0.01f : 0;
    for (s32 i = 0; i < 3; ++i) d[i] = p.heading[i] + (p.kindVector.aim[i] - p.heading[i]) * t;
    const f32 v = age * 0.0008f + 0.025f;
    for (s32 i = 0; i < 3; ++i) p.position[i] += d[i] * v;
    if (age <= 10) {
      grow(p, 0.05f);
      // Ages 1 to 9 add 25 each, 225 in all; age 10 still grows at the fast rate but adds no
      // alpha.
      if (age < 10) p.colour[3] += 25;
    } else if (age < 60) {
      grow(p, 0.03f);
    } else {
      grow(p, 0.017f);
      fade(p, 4);
    }
  });
}

void sefUpdateKinds3To4Particles(ParticleResourceSlot *slot, s32 e) {
  // Kind 4 uses rows 2 and 3 of the lift table and other kinds rows 0 and 1, the emitter's parity
  // choosing within the pair.
  const s32 i = (slot->kind == 4 ? 2 : 0) + (e & 1);
  const f32 lift = sefKinds3To4Lift[i];
  each_frame(slot, e, [e, lift](PoolParticle &p) {
    const f32 age = p.age;
    p.verticalSpeed += lift;
    for (s32 k = 0; k < 3; ++k) p.position[k] += p.heading[k];
    p.position[1] += p.verticalSpeed;
    const bool early = e == 0 ? age < 15 : age <= 10;
    if (e == 0) grow(p, 0.04f);
    else p.axisOffset += 0.4f;
    if (early) {
      p.colour[1] -= e == 0 ? 2 : 3;
      p.colour[2] -= e == 0 ? 3 : 5;
      // Both emitters follow the same alpha curve although their early phases end at different
      // ages: 5 * 26 = 130 up, then 5 a frame down to age 15, leaving 80 above the start, which
      // fade removes in 5 more frames if the start was 0.
      p.colour[3] += age <= 5 ? 26 : -5;
    } else {
      p.colour[1] -= e == 0 ? 12 : 8;
      p.colour[2] -= e == 0 ? 7 : 4;
      if (age > 15) fade(p, 16);
      else p.colour[3] -= 5;
    }
  });
}

void sefUpdateFadeOutParticles(ParticleResourceSlot *slot, s32 e) {
  static const f32 kGrowth[3][2] = {{0.025f, 0.02f}, {0.03f, 0.02f}, {0.07f, 0.033f}};
  // A kind outside 5-7 falls back to the first growth row, which keeps the index inside the table.
  const s32 k = slot->kind >= 5 && slot->kind <= 7 ? slot->kind - 5 : 0;
  each_frame(slot, e, [e, k](PoolParticle &p) {
    const f32 age = p.age;
    if ((e & 1) == 0) {
      if (age > 5) {
        grow(p, 0.06f);
        if (age >= 10) {
          p.colour[1] -= 2;
          p.colour[2] -= 4;
          fade(p, 6);
        }
      } else {
        grow(p, 0.16f);
      }
      return;
    }
    grow(p, kGrowth[k][age <= 10 ? 0 : 1]);
    grey_up(p);
    if (age <= 10) p.colour[3] += 25;
    else if (age > 20) p.colour[3] -= 12;
    floor0(p.colour[3]);
  });
}

void sefUpdateKinds8To10Particles(ParticleResourceSlot *slot, s32 e) {
  const Fall &f = slot->kind >= 22 ? kFallDebrisHeavy : kFallDebris;
  each_frame(slot, e, [e, &f](PoolParticle &p) {
    if (e == 1 || e == 2) return fall(p, f);
    grow(p, p.age > 3 ? 0.037f : 0.125f);
    // Ages are whole numbers here, so the odd test brightens the grey every second frame.
    if (s32(p.age) & 1) grey_up(p);
    if (p.age > 15) fade(p, 10);
  });
}

void sefUpdateKinds11To13Particles(ParticleResourceSlot *slot, s32 e) {
  each_frame(slot, e, [e](PoolParticle &p) {
    const f32 age = p.age;
    if (e == 0 || e == 3) {
      grow(p, age > 5 ? 0.1f : 0.32f);
      if (age > 2) {
        p.colour[1] -= 6;
        p.colour[2] -= 11;
      }
      // The first frame's drop is held at 0 as the others are.
      fade(p, age < 2 ? 128 : 12);
    } else if (e == 1 || e == 4) {
      grow(p, age > 3 ? 0.037f : 0.25f);
      rgb_up(p);
      if (age > 3 && age >= 15) fade(p, 17);
    } else {
      // For ages 1 to 3 only y shrinks, by 1 a frame. From age 4 all three axes are set from x,
      // which ends that squash at once.
      if (age >= 4) p.scale[0] = p.scale[1] = p.scale[2] = p.scale[0] - 0.058f;
      else p.scale[1] -= 1;
      fall(p, kFallShards);
    }
  });
}

void sefUpdateKinds14To16Particles(ParticleResourceSlot *slot, s32 e) {
  each_frame(slot, e, [e](PoolParticle &p) {
    const f32 age = p.age;
    if (e <= 1) {
      p.verticalSpeed -= 0.001f;
      for (s32 k = 0; k < 3; ++k) p.position[k] += p.heading[k];
      p.position[1] += p.verticalSpeed;
      if (e == 0) {
        grow(p, age > 3 ? 0.055f : 0.125f);
        p.colour[3] -= 4;
      } else {
        // A ten-frame flutter in steps of two frames: x goes down 1 and back while y follows with
        // its own dip, then x dips again. Over any ten consecutive frames the changes cancel, so
        // the size does not drift.
        switch ((s32(age) % 10) / 2) {
          case 0: p.scale[0] -= 0.5f; break;
          case 1:
            p.scale[0] += 0.5f;
            p.scale[1] -= 0.5f;
            break;
          case 2: p.scale[1] += 0.5f; break;
          case 3: p.scale[0] -= 0.5f; break;
          default: p.scale[0] += 0.5f; break;
        }
        // Reset each frame before the shared rgb_up below, so the colour stays at 101, 101, 111.
        p.colour[0] = 100;
        p.colour[1] = 100;
        p.colour[2] = 110;
        p.colour[3] -= 7;
      }
      rgb_up(p);
      floor0(p.colour[3]);
    } else if (e == 2) {
      grow(p, age > 3 ? 0.037f : 0.125f);
      rgb_up(p);
      fade(p, 4);
    } else {
      if (e == 4) p.scale[0] = p.scale[1] = p.scale[2] = p.scale[0] - 0.0033f;
      fall(p, kFallDust);
    }
  });
}

void sefUpdateKinds17To19Particles(ParticleResourceSlot *slot, s32 e) {
  each_frame(slot, e, [e](PoolParticle &p) {
    const f32 age = p.age;
    switch (e) {
      case 0:
        rgb_up(p);
        if (age < 10) p.colour[3] += 25;
        else if (age > 20) fade(p, 25);
        return;
      case 1:
        p.kindVector.fall.speed -= 0.00125f;
        for (s32 k = 0; k < 3; ++k) p.position[k] += p.heading[k] * p.kindVector.fall.speed;
        grow(p, age > 5 ? 0.0428f : 0.1f);
        grey_up(p);
        if (age > 15) fade(p, 10);
        return;
      // These particles are only aged, counted and freed by each_frame.
      case 2: return;
      default: {
        const s32 a = s32(age);
        if (a < 10) {
          p.scale[0] -= 0.1f;
        } else if (a < 20) {
          p.scale[0] += 0.1f;
          p.scale[1] -= 0.1f;
        } else if (a < 30) {
          p.scale[1] += 0.1f;
        }
        fall(p, kFallSparks);
      }
    }
  });
}

// Has its own loop because the live count is fixed at 1, even for an empty ring, and because age
// is read before it is raised, so the steps start at age 0.
void sefUpdateKind20Particles(ParticleResourceSlot *slot, s32 e) {
  ParticleEmitter &m = slot->emitters[e];
  m.activeCount = 1;
  if (m.ring) {
    for (s32 c = 0; c < slot->ringSize; ++c) {
      u16 &cell = m.ring[c];
      if (!cell) continue;
      PoolParticle &p = sef_particle(cell);
      const f32 age = p.age;
      if (age >= p.life) {
        p.life = 0;
        cell = 0;
        continue;
      }
      if (e == 1) {
        if (age <= 30) {
          // Colours are computed from age rather than accumulated: at age 30 green is 0, red 250
          // and blue 79.
          p.colour[1] = 60 - s32(2 * age);
          p.colour[0] = s32(age * 1.667f) + 200;
          p.colour[2] = s32(age * 1.333f) + 40;
          p.colour[3] += age <= 16 ? 8 : -8;
          grow(p, 0.0333f);
        } else if (age <= 31) {
          p.colour[3] -= 8;
        }
      } else if (e == 2) {
        p.kindVector.spin -= 6;
        sefRotationZRows(p.orientation, p.kindVector.spin * DEG_TO_RAD);
        // The first row whose limit exceeds the age applies. Over ages 0 to 29 the steps add
        // 0.3996 + 0.1 - 0.6 + 0.1, about 0, and the last four rows repeat this, so a 60-frame
        // life ends near its starting scale.
        static const struct {
          f32 below, step;
        } kSteps[] = {{18, 0.0222f}, {22, 0.025f},  {25, -0.2f}, {30, 0.02f},
                      {48, 0.0222f}, {52, 0.025f}, {55, -0.2f}, {60, 0.02f}};
        for (const auto &s : kSteps) {
          if (age < s.below) {
            p.scale[0] += s.step;
            break;
          }
        }
        p.scale[1] = p.scale[0];
      }
      p.age = age + 1;
    }
  }
  m.time += 1;
  // Keeps the time in a 60-frame cycle, 0 to 59.
  if (m.time > 59.9f) m.time = 0;
}

// Neither ages nor frees its particles: they stay until the slot's cells are freed. Emitter 0 is
// only counted.
void sefUpdateSpinParticles(ParticleResourceSlot *slot, s32 e) {
  ParticleEmitter &m = slot->emitters[e];
  m.activeCount = 0;
  if (m.ring) {
    for (s32 c = 0; c < slot->ringSize; ++c) {
      if (!m.ring[c]) continue;
      PoolParticle &p = sef_particle(m.ring[c]);
      if (e != 0) {
        p.kindVector.spin -= 6;
        // Steps of 6 from 0 reach -360 after 60 frames and restart at 0, so the angle stays small.
        if (p.kindVector.spin <= -359) p.kindVector.spin = 0;
        sefRotationZRows(p.orientation, p.kindVector.spin * DEG_TO_RAD);
      }
      ++m.activeCount;
    }
  }
  m.time += 1;
}

}  // extern "C"
