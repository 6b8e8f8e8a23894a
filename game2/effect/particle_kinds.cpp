/*
 * Gives each particle kind its spawning: parameter tables, handler tables by kind, and the pool
 * that hands out particle records. A spawn handler first asks whether the emitter's current frame
 * spawns, then calls fill_ring, which takes records from the pool, puts their handles into the
 * emitter's ring and lets a small function per kind set position, heading, shape, colour and life.
 * The pool and the rings are linked by handles alone, and a record counts as free while its life
 * is exactly 0. The update handlers named here move the particles afterwards and are chosen by the
 * same kind number.
 */
#include "game2/effect/particle_kinds.h"

#include <cstring>

#include "common/math/mmath.h"
#include "common/math/scalar.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/particle_update.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_random.h"
#include "game2/engine/math.h"

extern "C" {
SefEntryPool sefEntryPool;
// Set by sefPoolAlloc when its search finds nothing; while it is set, further calls return 0
// without searching.
s16 sefPoolFull = 0;

// interval, count, life, spread, scale, size, grey, alpha, last spawn frame
const EmitterParams sefEmitterParamsKinds5To7[12] = {
    {2, 2, 30, -0.3f, 0.3f, 0.224f, 128, 128, 10}, {2, 3, 40, -0.4f, 0.75f, 0.512f, 25, 0, 10},
    {2, 2, 30, -0.3f, 0.3f, 0.224f, 128, 128, 10}, {2, 3, 40, -0.4f, 0.75f, 0.512f, 25, 0, 10},
    {2, 2, 30, -0.3f, 0.3f, 0.24f, 128, 128, 10},  {2, 3, 40, -0.4f, 0.85f, 0.544f, 25, 0, 10},
    {2, 2, 30, -0.3f, 0.3f, 0.24f, 128, 128, 10},  {2, 3, 40, -0.4f, 0.85f, 0.544f, 25, 0, 10},
    {2, 2, 30, -0.4f, 0.3f, 0.24f, 128, 128, 10},  {2, 3, 40, -0.7f, 0.4f, 0.416f, 25, 255, 10},
    {2, 2, 30, -0.4f, 0.3f, 0.24f, 128, 128, 10},  {2, 3, 40, -0.7f, 0.4f, 0.416f, 25, 255, 16},
};
// An interval of 100 with a last frame of 2 can spawn at frame 0 alone, as no other frame up to 2
// divides by 100: a single burst of 8 for kind 8, emitter 1.
const EmitterParams sefEmitterParamsKinds8To10[12] = {
    {2, 5, 30, 1.2f, 0.5f, 0.768f, 64, 150, 2},   {100, 8, 30, 0.6f, 1.5f, 0.128f, 64, 150, 2},
    {100, 5, 30, 0.6f, 1, 0.128f, 64, 150, 2},    {2, 4, 30, 1.2f, 0.5f, 0.64f, 64, 150, 2},
    {2, 5, 30, 1.4f, 0.5f, 0.896f, 64, 150, 4},   {2, 10, 30, 0.8f, 1.5f, 0.128f, 64, 150, 2},
    {2, 5, 30, 0.8f, 1, 0.128f, 64, 150, 4},      {2, 4, 30, 1.4f, 0.5f, 0.768f, 64, 150, 4},
    {2, 5, 30, 1.6f, 0.5f, 0.96f, 64, 150, 4},    {2, 10, 30, 0.8f, 1.5f, 0.128f, 64, 150, 2},
    {2, 5, 30, 0.8f, 1, 0.128f, 64, 150, 4},      {2, 4, 30, 1.6f, 0.5f, 0.896f, 64, 150, 4},
};
// Five rows a kind. Emitter 2 does not read the scale column: its spawner sets a fixed stretched
// shape.
const EmitterParams sefEmitterParamsKinds11To13[15] = {
    {2, 3, 10, 0.6f, 0.5f, 0.224f, 128, 192, 2},  {2, 2, 30, 0.8f, 0.6f, 0.576f, 25, 255, 2},
    {2, 5, 30, 0.2f, 1, 0.0448f, 40, 128, 2},     {2, 3, 10, 0.6f, 0.5f, 0.224f, 128, 192, 2},
    {2, 2, 30, 0.8f, 0.6f, 0.576f, 25, 255, 2},   {2, 4, 10, 0.7f, 0.5f, 0.272f, 128, 192, 2},
    {2, 2, 30, 1, 0.6f, 0.64f, 25, 255, 2},       {2, 5, 30, 0.3f, 1, 0.048f, 40, 128, 2},
    {2, 3, 10, 0.7f, 0.5f, 0.272f, 128, 192, 2},  {2, 3, 30, 1, 0.6f, 0.64f, 25, 255, 2},
    {2, 4, 10, 0.85f, 0.5f, 0.32f, 128, 192, 2},  {2, 3, 30, 1.1f, 0.6f, 0.768f, 25, 255, 2},
    {2, 6, 30, 0.4f, 1, 0.0512f, 40, 128, 2},     {2, 3, 10, 0.85f, 0.5f, 0.32f, 128, 192, 2},
    {2, 3, 30, 1.1f, 0.6f, 0.768f, 25, 255, 2},
};
// The grey column serves emitters 3 and 4; sefSpawnKinds14To16 gives emitters 0 to 2 a fixed
// colour.
const EmitterParams sefEmitterParamsKinds14To16[15] = {
    {2, 4, 30, 0.7f, 0.7f, 0.32f, 80, 128, 4},    {2, 4, 30, 0.6f, 1, 0.012f, 90, 255, 3},
    {2, 8, 30, 0.8f, 0.7f, 0.64f, 80, 128, 2},    {2, 4, 30, 0.3f, 2.4f, 0.048f, 128, 200, 2},
    {2, 6, 30, 0.3f, 1.4f, 0.032f, 128, 200, 2},  {2, 4, 30, 0.8f, 0.7f, 0.352f, 80, 128, 4},
    {2, 6, 30, 0.8f, 1, 0.014f, 90, 255, 3},      {2, 10, 30, 0.9f, 0.7f, 0.768f, 80, 128, 2},
    {2, 4, 30, 0.7f, 2.4f, 0.056f, 128, 200, 2},  {2, 5, 30, 0.7f, 1.4f, 0.04f, 128, 200, 2},
    {2, 4, 30, 0.9f, 0.7f, 0.416f, 80, 128, 4},   {2, 7, 30, 0.9f, 1, 0.016f, 90, 255, 3},
    {2, 10, 30, 1, 0.7f, 0.896f, 80, 128, 2},     {2, 4, 30, 0.9f, 2.4f, 0.064f, 128, 200, 2},
    {2, 5, 30, 0.9f, 1.4f, 0.048f, 128, 200, 2},
};
// Emitter 2 of each kind has spread 0 and life 2: a brief particle at one fixed spot.
const EmitterParams sefEmitterParamsKinds17To19[15] = {
    {100, 1, 40, 0.2f, 0.5f, 0.32f, 25, 0, 2},    {100, 4, 40, 0.2f, 0.5f, 0.384f, 25, 255, 2},
    {100, 1, 2, 0, 1, 0.384f, 128, 128, 2},       {2, 1, 30, 0.2f, 1, 0.064f, 128, 128, 4},
    {2, 1, 30, 0.2f, 1, 0.096f, 128, 128, 4},     {100, 1, 40, 0.3f, 0.5f, 0.384f, 25, 0, 2},
    {2, 4, 40, 0.2f, 0.5f, 0.384f, 25, 255, 4},   {2, 1, 2, 0, 1, 0.384f, 128, 128, 2},
    {2, 1, 30, 0.2f, 1, 0.064f, 128, 128, 4},     {2, 1, 30, 0.2f, 1, 0.096f, 128, 128, 4},
    {100, 1, 40, 0.5f, 0.8f, 0.416f, 25, 0, 2},   {2, 4, 40, 0.5f, 0.8f, 0.416f, 25, 255, 8},
    {2, 1, 2, 0, 1, 0.48f, 128, 128, 8},          {2, 2, 30, 0.2f, 1, 0.064f, 128, 128, 8},
    {2, 2, 30, 0.2f, 1, 0.096f, 128, 128, 8},
};
// For emitters 1 and 2 the scale column is the strength of the noise in the axis factors, not a
// size.
const EmitterParams sefEmitterParamsKinds22Up[12] = {
    {2, 5, 30, 1.2f, 0.5f, 0.768f, 64, 150, 2},   {2, 5, 30, 0.2f, 1, 0.0448f, 110, 128, 2},
    {2, 7, 30, 0.9f, 1, 0.016f, 120, 255, 3},     {2, 4, 30, 1.2f, 0.5f, 0.64f, 64, 150, 2},
    {2, 5, 30, 1.4f, 0.5f, 0.896f, 64, 150, 4},   {2, 5, 30, 0.3f, 1, 0.048f, 110, 128, 2},
    {2, 6, 30, 0.8f, 1, 0.014f, 120, 255, 3},     {2, 4, 30, 1.4f, 0.5f, 0.768f, 64, 150, 4},
    {2, 5, 30, 1.6f, 0.5f, 0.96f, 64, 150, 4},    {2, 6, 30, 0.4f, 1, 0.0512f, 110, 128, 2},
    {2, 4, 30, 0.6f, 1, 0.012f, 120, 255, 3},     {2, 4, 30, 1.6f, 0.5f, 0.896f, 64, 150, 4},
};

// interval, count, end frame (0: never ends)
const s32 sefKinds0To2Params[4][3] = {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}};
// Indexed by kind, so the guard in sefSpawnKinds0To2 must keep the kind within 0 to 2.
const s32 sefKinds0To2Shades[4] = {80, 50, 25, 25};
const f32 sefKinds3To4Lift[4] = {0.002f, 0.0032f, 0.0005f, 0.0008f};
// One entry per emitter, used both as the spawn interval and as the particle's life; 0 means no
// spawning.
const s16 sefKind20Intervals[4] = {60, 30, 60, 0};
// Cells in each emitter's ring, by kind. fill_ring looks at one cell fewer, so a ring of 16 gives
// it 15 places.
const s16 sefRingSizes[SEF_PARTICLE_KINDS + 3] = {32, 32, 32, 128, 128, 32, 32, 64, 32, 64, 64, 64, 64, 64,
                                                  64, 64, 64, 64, 64, 128, 16, 16, 64, 64, 64, 0,  0,  0};

// Indexed by kind, with a null entry at the end. A kind's spawner and its entry in
// sefUpdateHandlers work on the same particle fields, so the two tables must change together.
const SefParticleHandler sefSpawnHandlers[SEF_PARTICLE_KINDS + 1] = {
    sefSpawnKinds0To2,   sefSpawnKinds0To2,   sefSpawnKinds0To2,   sefSpawnKinds3To4,   sefSpawnKinds3To4,
    sefSpawnKinds5To7,   sefSpawnKinds5To7,   sefSpawnKinds5To7,   sefSpawnKinds8To10,  sefSpawnKinds8To10,
    sefSpawnKinds8To10,  sefSpawnKinds11To13, sefSpawnKinds11To13, sefSpawnKinds11To13, sefSpawnKinds14To16,
    sefSpawnKinds14To16, sefSpawnKinds14To16, sefSpawnKinds17To19, sefSpawnKinds17To19, sefSpawnKinds17To19,
    sefSpawnKind20,      sefSpawnKind21,      sefSpawnKinds22Up,   sefSpawnKinds22Up,   sefSpawnKinds22Up,
    nullptr,
};
// Kinds 22 to 24 have their own spawner but share the update of kinds 8 to 10, so
// spawn_debris_kinds fills the same fields for both groups.
const SefParticleHandler sefUpdateHandlers[SEF_PARTICLE_KINDS + 1] = {
    sefUpdateBurstParticles,       sefUpdateBurstParticles,       sefUpdateBurstParticles,
    sefUpdateKinds3To4Particles,   sefUpdateKinds3To4Particles,   sefUpdateFadeOutParticles,
    sefUpdateFadeOutParticles,     sefUpdateFadeOutParticles,     sefUpdateKinds8To10Particles,
    sefUpdateKinds8To10Particles,  sefUpdateKinds8To10Particles,  sefUpdateKinds11To13Particles,
    sefUpdateKinds11To13Particles, sefUpdateKinds11To13Particles, sefUpdateKinds14To16Particles,
    sefUpdateKinds14To16Particles, sefUpdateKinds14To16Particles, sefUpdateKinds17To19Particles,
    sefUpdateKinds17To19Particles, sefUpdateKinds17To19Particles, sefUpdateKind20Particles,
    sefUpdateSpinParticles,        sefUpdateKinds8To10Particles,  sefUpdateKinds8To10Particles,
    sefUpdateKinds8To10Particles,  nullptr,
};
}

namespace {

// Two entries for kind 3, then two for kind 4: kind 4, emitter 1 uses index 3 and places 2
// particles.
const f32 kKinds3To4Counts[4] = {3, 3, 3, 2};
const f32 kKinds3To4Speeds[4] = {0.01f, 0.01f, 0.005f, 0.005f};
// The start radius by emitter, for kind 3 alone.
const f32 kKind3StartRadii[2] = {0.2f, 0.1f};
const f32 kKind20Sizes[4] = {0.64f, 0.288f, 0.32f, 0};
const ZglVector kKinds0To2Origin = {0, 0.5f, 0, 1};
const ZglVector kKinds0To2AimCenter = {0, 10, 0, 1};
const ZglMatrix kKinds0To2AimMatrix = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};

// first kind, rows per kind, the table and its rows
struct ParamTable {
  // A table covers three kinds from `first`. perKind is the step between their rows, which may be
  // larger than the kind's emitter count in kLayouts.
  s32 first, perKind;
  const EmitterParams *rows;
  s32 count;
};
const ParamTable kParamTables[] = {
    {5, 4, sefEmitterParamsKinds5To7, 12},     {8, 4, sefEmitterParamsKinds8To10, 12},
    {11, 5, sefEmitterParamsKinds11To13, 15},  {14, 5, sefEmitterParamsKinds14To16, 15},
    {17, 5, sefEmitterParamsKinds17To19, 15},  {22, 4, sefEmitterParamsKinds22Up, 12},
};

// emitters, delay step, kept when empty; by kind
const SefKindLayout kLayouts[SEF_PARTICLE_KINDS] = {
    {1, 0, true},  {1, 0, true},  {1, 0, true},  {2, 0, true},  {2, 0, true},  {2, 1, false}, {2, 1, false},
    {2, 1, false}, {4, 1, false}, {4, 1, false}, {4, 1, false}, {3, 1, false}, {3, 1, false}, {3, 1, false},
    {5, 1, false}, {5, 1, false}, {5, 1, false}, {5, 0, false}, {5, 0, false}, {5, 0, false}, {3, 0, true},
    {2, 0, true},  {4, 1, false}, {4, 1, false}, {4, 1, false},
};

ParticleEmitter &emitter_of(ParticleResourceSlot *slot, s32 e) { return slot->emitters[e]; }

// The ring's empty cells from the ring start, at most ring size - 1 of
// them, each given a new particle until `want` are placed or the pool runs
// out; init(particle, nth of this spawn).
template <class Init>
void fill_ring(ParticleResourceSlot *slot, s32 e, s32 want, Init init) {
  ParticleEmitter &m = emitter_of(slot, e);
  const s32 size = slot->ringSize;
  // A ring of one cell or none has no usable place; the test also keeps the remainder below away
  // from a zero size.
  if (!m.ring || size <= 1 || want <= 0) return;
  s32 placed = 0;
  for (s32 n = 0; n < size - 1; ++n) {
    u16 &cell = m.ring[(m.ringStart + n) % size];
    if (cell) continue;
    const s32 h = sefPoolAlloc();
    // The particles placed so far stay; the rest of this spawn is given up, not put off to a later
    // frame.
    if (!h) return;
    cell = u16(h);
    PoolParticle &p = sef_particle(h);
    // Clears the previous user's values. It also sets life to 0, which marks the record free, so
    // each init must set a life above 0 before it ends. Fields an init leaves alone, such as
    // position or alpha, stay 0.
    std::memset(&p, 0, sizeof p);
    p.position[3] = 1.0f;
    p.axisFactors[3] = 1.0f;
    // The second argument counts from 0 within this spawn, not within the ring.
    init(p, placed);
    if (++placed >= want) return;
  }
}

// The spawn frame test of the table kinds: true when this frame spawns.
bool table_frame(ParticleEmitter &m, const EmitterParams &r) {
  // Time is cut to whole frames, so several calls within one frame spawn once. With interval 2 and
  // last frame 10 the spawns fall on 0, 2, 4, 6, 8 and 10; a frame that time jumps over loses its
  // spawn.
  const s32 t = s32(m.time);
  if (t == m.lastSpawnFrame || t > r.lastSpawnFrame) return false;
  // Moved before the interval test: this is the last frame looked at, whether it spawned or not.
  m.lastSpawnFrame = t;
  return r.interval == 0 || t % r.interval == 0;
}

// A new frame of the emitter (the last spawn frame moved), or false.
bool new_frame(ParticleEmitter &m) {
  const s32 t = s32(m.time);
  if (t == m.lastSpawnFrame) return false;
  m.lastSpawnFrame = t;
  return true;
}

void random_z(PoolParticle &p) { sefRotationZRows(p.orientation, sefRandAngle()); }
// Alpha is left alone and must be set apart.
void set_grey(PoolParticle &p, s32 g) { p.colour[0] = p.colour[1] = p.colour[2] = g; }
void set_scale(PoolParticle &p, f32 x, f32 y, f32 z) {
  p.scale[0] = x;
  p.scale[1] = y;
  p.scale[2] = z;
}
void set_factors(PoolParticle &p, f32 x, f32 y, f32 z) {
  p.axisFactors[0] = x;
  p.axisFactors[1] = y;
  p.axisFactors[2] = z;
}
void set_position(PoolParticle &p, const ZglVector &v) {
  p.position[0] = v.x;
  p.position[1] = v.y;
  p.position[2] = v.z;
  p.position[3] = 1.0f;
}
// Axis factors all n x 0.5 + 1.
void even_factors(PoolParticle &p) {
  // One noise value for all three axes changes the size but keeps the proportions; noise_factors
  // draws three and distorts the shape.
  const f32 f = sefNoiseNext() * 0.5f + 1.0f;
  set_factors(p, f, f, f);
}
// Axis factors s1 x f + 1, s2 x f + 1, s3 x f + 1.
void noise_factors(PoolParticle &p, f32 f) {
  // C++ leaves the order in which arguments are evaluated open, so the draws go into locals first;
  // this fixes which axis gets which noise value.
  const f32 s1 = sefNoiseNext(), s2 = sefNoiseNext(), s3 = sefNoiseNext();
  set_factors(p, s1 * f + 1.0f, s2 * f + 1.0f, s3 * f + 1.0f);
}
ZglVector normalised(f32 x, f32 y, f32 z) {
  const ZglVector in = {x, y, z, 1.0f};
  ZglVector out;
  MMathNormalizeVector2(&out, &in);
  return out;
}
// Heading = normalised (target - position).
void head_to(PoolParticle &p, const ZglVector &target) {
  // Reads the position as it is now: set_position must come first, and a lift added to the
  // position afterwards does not change the heading.
  const ZglVector d = normalised(target.x - p.position[0], target.y - p.position[1], target.z - p.position[2]);
  p.heading[0] = d.x;
  p.heading[1] = d.y;
  p.heading[2] = d.z;
  p.heading[3] = d.w;
}
// The falling target: a fixed-radius-2 direction raised by `lift`.
ZglVector fall_target(f32 lx, f32 ly, f32 lz) {
  ZglVector t;
  // The negative radius asks for a fixed distance of 2. With a lift of 1.5 the target's height
  // lies between -0.5 and 3.5.
  sefGetRandomScaledDirection(&t, -2.0f);
  return {t.x + lx, t.y + ly, t.z + lz, 1.0f};
}

}  // namespace

bool sef_kind_layout(s32 kind, SefKindLayout *out) {
  if (kind < 0 || kind >= SEF_PARTICLE_KINDS) return false;
  *out = kLayouts[kind];
  return true;
}

SefParticleHandler sef_spawn_handler(s32 kind) {
  // Null for a kind out of range, so a caller must test the result before calling it.
  return kind >= 0 && kind < SEF_PARTICLE_KINDS ? sefSpawnHandlers[kind] : nullptr;
}
SefParticleHandler sef_update_handler(s32 kind) {
  return kind >= 0 && kind < SEF_PARTICLE_KINDS ? sefUpdateHandlers[kind] : nullptr;
}

const EmitterParams *sef_emitter_params(s32 kind, s32 emitter) {
  for (const ParamTable &t : kParamTables) {
    if (kind < t.first || kind >= t.first + 3) continue;
    if (emitter < 0 || emitter >= t.perKind) return nullptr;
    // Kind 12, emitter 2 gives (12 - 11) x 5 + 2 = 7, the row with count 5 and spread 0.3. Kinds 0
    // to 4, 20 and 21 are in no table and get null.
    const s32 row = (kind - t.first) * t.perKind + emitter;
    return row < t.count ? &t.rows[row] : nullptr;
  }
  return nullptr;
}

extern "C" {

// Zero bytes make every life 0, so all records are free again, and put the cursor back to the
// start.
void sefResetPool(void) { std::memset(&sefEntryPool, 0, sizeof sefEntryPool); }

void sefResetBuffers(void) {
  smInitilizeSmall(sefSmallHeap, SEF_SMALL_HEAP_BYTES);
  sefResetPool();
}

s32 sefPoolAlloc(void) {
  if (sefPoolFull) return 0;
  // The search goes on from the record after the last one given out, so just-freed records behind
  // the cursor are not the first to be used again.
  const s32 c = sefEntryPool.cursor;
  for (s32 n = 0; n < SEF_POOL_PARTICLES - 1; ++n) {
    const s32 i = (c + n) % SEF_POOL_PARTICLES;
    // Handles start at 1, which leaves 0 to mean none. The test is for exactly 0: a particle whose
    // life ends below 0 is not free until it is set to 0. With the cursor at 5 and record 6 free,
    // the handle is 6 and the cursor moves to 6.
    if (sefEntryPool.records[i + 1].life == 0.0f) {
      sefEntryPool.cursor = (i + 1) % SEF_POOL_PARTICLES;
      return i + 1;
    }
  }
  sefPoolFull = 1;
  return 0;
}

void sefRotationZRows(f32 rows[3][4], f32 angle) {
  const f32 c = zglCos(angle), s = zglSin(angle);
  // Angle 0 gives the identity, which is how kinds 20 and 21 get an unturned particle.
  const f32 r[3][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}};
  std::memcpy(rows, r, sizeof r);
}

void sefRandomRotateMatrix(f32 rows[3][4]) {
  // Two separate draws, so the y angle takes the first value and the z angle the second; x is not
  // turned.
  const f32 a = sefRandAngle(), b = sefRandAngle();
  const ZglVector angles = {0, a, b, 0};
  ZglMatrix m;
  MMathRotateMatrixYXZ(&m, &zglIdentityMatrix, &angles);
  std::memcpy(rows, m.m, 3 * 4 * sizeof(f32));
}

void sefGetCylinderPos(ZglVector *p, f32 radius, f32 height) {
  sefGetCirclePos(p, sefRandf() * radius);
  // Replaces whatever height the circle gave; a height of 0 leaves a flat disc.
  p->y = sefRandf() * height;
}

void sefGetRandomScaledDirection(ZglVector *p, f32 r) {
  sefGetUnitDirection(p);
  // The sign of r chooses the form: 1.2 puts the point at a random share of 1.2 from the centre,
  // -0.3 puts it at exactly 0.3.
  const f32 k = r >= 0.0f ? sefRandf() * r : -r;
  p->x *= k;
  p->y *= k;
  p->z *= k;
}

void sefSpawnKinds0To2(ParticleResourceSlot *slot, s32 e) {
  const s32 kind = slot->kind;
  if (kind < 0 || kind > 2) return;
  ParticleEmitter &m = emitter_of(slot, e);
  const s32 *row = sefKinds0To2Params[kind];
  const s32 t = s32(m.time);
  // An end frame of 0 means the emitter does not end.
  if (t == m.lastSpawnFrame || (row[2] != 0 && t >= row[2])) return;
  m.lastSpawnFrame = t;
  // With interval 4 and count 1 this places one particle every fourth frame.
  if (row[0] != 0 && t % row[0] != 0) return;
  fill_ring(slot, e, row[1], [kind](PoolParticle &p, s32) {
    set_position(p, kKinds0To2Origin);
    set_factors(p, 1, 1, 1);
    ZglVector u;
    sefGetUnitDirection(&u);
    // A point 3 away from (0, 10, 0), so its height is between 7 and 13. Seen from the start at
    // height 0.5 the heading is always upward, with some sideways spread.
    const ZglVector target = {u.x * 3 + kKinds0To2AimCenter.x, u.y * 3 + kKinds0To2AimCenter.y,
                              u.z * 3 + kKinds0To2AimCenter.z, 1.0f};
    head_to(p, target);
    const ZglVector h = {p.heading[0], p.heading[1], p.heading[2], p.heading[3]};
    ZglVector aim;
    // The heading passed through a fixed matrix is kept beside the heading itself, so it must be
    // worked out after head_to.
    MMathApplyMatrix(&aim, &kKinds0To2AimMatrix, &h);
    std::memcpy(p.kindVector.aim, &aim, sizeof p.kindVector.aim);
    random_z(p);
    set_grey(p, sefKinds0To2Shades[kind]);
    set_scale(p, 1, 1, 1);
    // Noise 0 gives 0.5 x 0.64 = 0.32; noise 0.4 gives 0.384.
    p.size = (sefNoiseNext() * 0.5f + 1.0f) * 0.5f * 0.64f;
    p.life = 120;
  });
}

void sefSpawnKinds3To4(ParticleResourceSlot *slot, s32 e) {
  const s32 kind = slot->kind;
  if ((kind != 3 && kind != 4) || e < 0 || e > 1) return;
  ParticleEmitter &m = emitter_of(slot, e);
  if (!new_frame(m)) return;
  const s32 t = m.lastSpawnFrame;
  // The gap is random: spawnWord 2 waits for the next frame that divides by 3. A new value from 0
  // to 3 is drawn at a spawn, so the wait does not change halfway; 0 allows the very next frame.
  if (t % (m.spawnWord + 1) != 0) return;
  m.spawnWord = u16(zglSRand() & 3);
  // Kind 3 uses entries 0 and 1 of the count and speed tables, kind 4 entries 2 and 3.
  const s32 i = kind == 3 ? e : e + 2;
  fill_ring(slot, e, s32(kKinds3To4Counts[i]), [kind, e, i](PoolParticle &p, s32) {
    f32 v = kKinds3To4Speeds[i];
    ZglVector pos, target = {0, 0, 0, 1};
    if (kind == 3) {
      // Kind 3 starts on a sphere around the centre. Emitter 0 heads straight for the centre,
      // emitter 1 for a random point within 0.2 of it.
      sefGetUnitDirection(&pos);
      pos = {pos.x * kKind3StartRadii[e], pos.y * kKind3StartRadii[e], pos.z * kKind3StartRadii[e], 1.0f};
      if (e == 1) sefGetRandomScaledDirection(&target, 0.2f);
    } else if (e == 0) {
      sefGetCylinderPos(&pos, 0.4f, 0);
    } else {
      sefGetCylinderPos(&pos, 0.3f, 0.1f);
      sefGetCylinderPos(&target, 0.2f, 0);
      target.y += 0.4f;
      // Replaces the table speed for kind 4, emitter 1: a draw of 0.75 gives 0.015.
      v = (sefRandf() + 0.25f) * 0.015f;
    }
    set_position(p, pos);
    head_to(p, target);
    // The speed is worked into the length of the heading here, where the falling kinds keep a
    // heading of full length and a speed beside it.
    for (s32 k = 0; k < 3; ++k) p.heading[k] *= v;
    p.heading[3] = 1.0f;
    random_z(p);
    const f32 s1 = sefNoiseNext(), s2 = sefNoiseNext(), s3 = sefNoiseNext();
    set_factors(p, s1, s2, s3);
    if (e == 0) {
      set_scale(p, 0.2f, 0.2f, 0.2f);
      p.size = 0.2048f;
    } else {
      set_scale(p, 1, 1, 1);
      p.size = 0.02f;
      // Read by sefDrawEmitter, which moves the particle back along its first axis by four times
      // that axis's scaled length.
      p.axisOffset = -4.0f;
      // Halved before the 1 is added below: noise 0.4 becomes a factor of 1.2 here and 1.4 for
      // emitter 0.
      for (s32 k = 0; k < 3; ++k) p.axisFactors[k] *= 0.5f;
    }
    for (s32 k = 0; k < 3; ++k) p.axisFactors[k] += 1.0f;
    p.life = 20;
    set_grey(p, 128);
    p.colour[3] = 0;
  });
}

void sefSpawnKinds5To7(ParticleResourceSlot *slot, s32 e) {
  const EmitterParams *r = sef_emitter_params(slot->kind, e);
  if (!r || !table_frame(emitter_of(slot, e), *r)) return;
  fill_ring(slot, e, r->count, [r](PoolParticle &p, s32) {
    ZglVector pos;
    // The spreads of these kinds are negative, so the particles start on a sphere of fixed radius
    // and not inside it.
    sefGetRandomScaledDirection(&pos, r->spread);
    set_position(p, pos);
    random_z(p);
    set_scale(p, r->scale, r->scale, r->scale);
    p.size = r->size;
    even_factors(p);
    set_grey(p, r->grey);
    p.colour[3] = r->alpha;
    // Lifts the centre of that sphere to 0.25 without changing its shape.
    p.position[1] += 0.25f;
    p.life = r->life;
  });
}

}  // extern "C"

namespace {

// Kinds 8-10 (`wide` false) and 22-24 (true).
void spawn_debris_kinds(ParticleResourceSlot *slot, s32 e, bool wide) {
  const EmitterParams *r = sef_emitter_params(slot->kind, e);
  if (!r || !table_frame(emitter_of(slot, e), *r)) return;
  fill_ring(slot, e, r->count, [r, e, wide](PoolParticle &p, s32 nth) {
    ZglVector pos;
    sefGetRandomScaledDirection(&pos, r->spread);
    set_position(p, pos);
    p.size = r->size;
    // Emitters 0 and 3 make soft puffs that get no heading or fall; 1 and 2 make the pieces that
    // fly and fall.
    const bool smoke = e == 0 || e == 3;
    if (smoke) {
      random_z(p);
      set_scale(p, r->scale, r->scale, r->scale);
      even_factors(p);
    } else {
      if (!wide) {
        sefRandomRotateMatrix(p.orientation);
        set_scale(p, 0.75f, 3, 0.75f);
        // Reached when one spawn places ten: kinds 9 and 10 ask for that many from emitter 1, kind
        // 8 asks for 8.
        if (e == 1 && nth >= 9) {  // the tenth of a spawn on: small chips
          set_scale(p, 1, 1, 1);
          p.size = 0.032f;
        }
      } else {
        random_z(p);
        if (e == 1) set_scale(p, 1.5f, 1.5f, 1.5f);
        else {
          set_scale(p, 1, 1, 1);
          p.size = 0.025f;
        }
      }
      // The row's scale is used as noise strength here: with 1.5, noise 0.2 gives a factor of 1.3.
      noise_factors(p, r->scale);
      // Aims from the position before the lift of 0.5 below; moving the lift above this line would
      // turn the headings downward.
      head_to(p, fall_target(0, 1.5f, 0));
      p.kindVector.fall.speed = wide ? sefNoiseNext() * 0.05f + 0.21f : sefNoiseNext() * 0.025f + 0.15f;
      p.kindVector.fall.landed = 0;
    }
    p.position[1] += 0.5f;
    // The wide pieces vary in brightness: grey 110 becomes 110 to 141. Puffs keep the grey of
    // their row.
    set_grey(p, r->grey + (wide && !smoke ? s32(zglSRand() & 31) : 0));
    p.colour[3] = r->alpha;
    p.life = r->life;
  });
}

}  // namespace

extern "C" {

void sefSpawnKinds8To10(ParticleResourceSlot *slot, s32 e) { spawn_debris_kinds(slot, e, false); }
void sefSpawnKinds22Up(ParticleResourceSlot *slot, s32 e) { spawn_debris_kinds(slot, e, true); }

void sefSpawnKinds11To13(ParticleResourceSlot *slot, s32 e) {
  const EmitterParams *r = sef_emitter_params(slot->kind, e);
  if (!r || !table_frame(emitter_of(slot, e), *r)) return;
  fill_ring(slot, e, r->count, [r, e](PoolParticle &p, s32) {
    ZglVector pos;
    sefGetRandomScaledDirection(&pos, r->spread);
    set_position(p, pos);
    p.size = r->size;
    // Emitter 2 makes long falling pieces with a random turn; the others make puffs that face one
    // way and get no heading.
    if (e == 2) {
      sefRandomRotateMatrix(p.orientation);
      set_scale(p, 2, 5, 2);
      noise_factors(p, 1.5f);
      // The aim is taken before the lift of 0.25, as in spawn_debris_kinds.
      head_to(p, fall_target(0, 1.5f, 0));
      p.kindVector.fall.speed = sefNoiseNext() * 0.05f + 0.2f;
      p.kindVector.fall.landed = 0;
    } else {
      random_z(p);
      set_scale(p, r->scale, r->scale, r->scale);
      even_factors(p);
    }
    p.position[1] += 0.25f;
    set_grey(p, r->grey);
    p.colour[3] = r->alpha;
    p.life = r->life;
  });
}

void sefSpawnKinds14To16(ParticleResourceSlot *slot, s32 e) {
  const EmitterParams *r = sef_emitter_params(slot->kind, e);
  if (!r || !table_frame(emitter_of(slot, e), *r)) return;
  fill_ring(slot, e, r->count, [r, e](PoolParticle &p, s32) {
    ZglVector pos;
    sefGetRandomScaledDirection(&pos, r->spread);
    set_position(p, pos);
    p.size = r->size;
    set_scale(p, r->scale, r->scale, r->scale);
    if (e <= 2) {
      random_z(p);
      even_factors(p);
      p.colour[0] = 80;
      p.colour[1] = 80;
      p.colour[2] = 90;
      const f32 speed = e == 0 ? 0.001f : sefNoiseNext() * 0.005f + 0.005f;
      // Drifts straight away from the centre. The direction comes from the position before the
      // lift of 0.25; taken after it, the drift would lean upward.
      const ZglVector d = normalised(p.position[0], p.position[1], p.position[2]);
      p.heading[0] = d.x * speed;
      p.heading[1] = d.y * speed;
      p.heading[2] = d.z * speed;
      p.heading[3] = d.w;
    } else {
      sefRandomRotateMatrix(p.orientation);
      // Emitter 3 is distorted more than emitter 4: noise 0.2 gives 1.3 against 1.2.
      noise_factors(p, e == 3 ? 1.5f : 1.0f);
      set_grey(p, r->grey);
      p.kindVector.fall.landed = 0;
      p.kindVector.fall.speed = sefNoiseNext() * 0.01f + 0.01f;
      // No lift here, so the target may lie below the start as well as above it.
      head_to(p, fall_target(0, 0, 0));
    }
    p.position[1] += 0.25f;
    p.colour[3] = r->alpha;
    p.life = r->life;
  });
}

void sefSpawnKinds17To19(ParticleResourceSlot *slot, s32 e) {
  const EmitterParams *r = sef_emitter_params(slot->kind, e);
  ParticleEmitter &m = emitter_of(slot, e);
  if (!r || !table_frame(m, *r)) return;
  const bool drift = slot->kind == 19;
  const f32 time = m.time;
  fill_ring(slot, e, r->count, [r, e, drift, time](PoolParticle &p, s32) {
    p.size = r->size;
    random_z(p);
    set_scale(p, r->scale, r->scale, r->scale);
    ZglVector pos;
    // Emitters 0 and 1 start on a flat disc at height 0.5. Emitter 0 gets no heading, so its
    // heading stays at the zeros from fill_ring.
    if (e <= 1) {
      sefGetCylinderPos(&pos, 0.2f, 0);
      pos.y += 0.5f;
      set_position(p, pos);
      const f32 f = sefNoiseNext() + 1.0f;
      set_factors(p, f, f, f);
      set_grey(p, r->grey);
      if (e == 1) {
        // Drawn in this order into locals, so x takes the noise value and y and z the two random
        // ones.
        const f32 n = sefNoiseNext(), a = sefRandf(), b = sefRandf();
        const ZglVector d = normalised(n * 4, a * 2, b * 4);
        p.heading[0] = d.x;
        p.heading[1] = d.y;
        p.heading[2] = d.z;
        p.heading[3] = d.w;
        p.kindVector.fall.speed = 0.06f;
      }
    } else if (e == 2) {
      // These rows have spread 0, so x and z come out as 0 and the particle sits at height 0.2 on
      // the axis.
      sefGetRandomScaledDirection(&pos, r->spread);
      pos.y = 0.2f;
      set_position(p, pos);
      const f32 f = sefNoiseNext() + 1.0f;
      set_factors(p, f, f, f);
      set_grey(p, r->grey);
    } else {
      if (e == 3) {
        noise_factors(p, 1.0f);
        set_grey(p, 128);
      } else {
        const f32 f = sefNoiseNext() + 1.0f;
        set_factors(p, f, f, f);
        set_grey(p, 40);
      }
      sefGetCylinderPos(&pos, 0.2f, 0);
      pos.y = 0.1f;
      set_position(p, pos);
      // The target is moved by 2 along z as well as up, so these pieces fly mostly to one side.
      head_to(p, fall_target(0, 1, 2));
      p.kindVector.fall.speed = sefRandf() * 0.05f + 0.2f;
      p.kindVector.fall.landed = 0;
    }
    p.colour[3] = r->alpha;
    // Kind 19 moves its spawn point along z with time: at time 8 it is 1.6 further on. Added after
    // the heading is set, so the aim does not change.
    if (drift) p.position[2] += time * 0.2f;
    p.life = r->life;
  });
}

void sefSpawnKind20(ParticleResourceSlot *slot, s32 e) {
  if (e < 0 || e > 2) return;
  ParticleEmitter &m = emitter_of(slot, e);
  if (!new_frame(m)) return;
  const s32 interval = sefKind20Intervals[e];
  // The test for 0 must come first, or the remainder would divide by zero.
  if (interval == 0 || m.lastSpawnFrame % interval != 0) return;
  fill_ring(slot, e, 1, [e, interval](PoolParticle &p, s32) {
    set_scale(p, 1, 1, 1);
    set_factors(p, 1, 1, 1);
    p.size = kKind20Sizes[e];
    sefRotationZRows(p.orientation, 0);
    if (e == 1) {
      p.colour[0] = 200;
      p.colour[1] = 60;
      p.colour[2] = 40;
      p.colour[3] = 0;
    } else {
      set_grey(p, 128);
      p.colour[3] = 128;
    }
    // The life equals the interval, 60, 30 or 60, so a change in the table changes both how often
    // a particle comes and how long it lasts.
    p.life = f32(interval);
    p.kindVector.spin = 0;
  });
}

void sefSpawnKind21(ParticleResourceSlot *slot, s32 e) {
  if (e < 0 || e > 1) return;
  ParticleEmitter &m = emitter_of(slot, e);
  // spawnWord works as a latch: one particle per emitter until something sets it back to 0. It is
  // set before fill_ring, so a spawn that finds no free record is not tried again.
  if (!new_frame(m) || m.spawnWord != 0) return;
  m.spawnWord = 1;
  fill_ring(slot, e, 1, [e](PoolParticle &p, s32) {
    set_scale(p, 1, 1, 1);
    set_factors(p, 1, 1, 1);
    p.size = e == 0 ? 0.64f : 0.32f;
    sefRotationZRows(p.orientation, 0);
    p.colour[0] = 200;
    p.colour[1] = 128;
    p.colour[2] = 128;
    p.colour[3] = 128;
    p.life = 10;
    p.kindVector.spin = 0;
  });
}

}  // extern "C"
