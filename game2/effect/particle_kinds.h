// The field's built-in particle kinds 0-24: the shared pool of 2,048
// particles with its allocation cursor, the kinds' constant tables and
// their spawners, which fill an emitter's ring of handles into the pool.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

struct ParticleResourceSlot;

constexpr s32 SEF_POOL_PARTICLES = 2048;
constexpr s32 SEF_PARTICLE_KINDS = 25;

struct PoolParticle {
  f32 orientation[3][4];  // x, y, z axes
  f32 position[4];
  s32 colour[4];  // red, green, blue, alpha; not clamped
  f32 scale[3];
  f32 size;
  f32 heading[4];  // a unit direction or a per-frame velocity, by kind
  f32 life;        // 0: free
  f32 age;
  f32 verticalSpeed;
  f32 axisOffset;
  // Kinds 0-2: the aim heading; falling debris: speed and landed flag;
  // kinds 20 and 21: the spin angle in degrees.
  union {
    f32 aim[4];
    struct {
      f32 speed;
      s32 landed;
    } fall;
    f32 spin;
  } kindVector;
  f32 axisFactors[4];
};
static_assert(sizeof(PoolParticle) == 160);
static_assert(offsetof(PoolParticle, life) == 112);

// Record 0 is never used: handle h names record h.
struct SefEntryPool {
  PoolParticle records[SEF_POOL_PARTICLES + 1];
  s32 cursor;  // 0-2047
};

struct EmitterParams {
  s32 interval;  // spawn only on frames divisible by it (0: every frame)
  s32 count;
  f32 life;
  f32 spread;  // negative: a fixed radius of its magnitude
  f32 scale;
  f32 size;
  s16 grey;
  s16 alpha;
  s16 lastSpawnFrame;  // none after this frame
};

using SefParticleHandler = void (*)(ParticleResourceSlot *slot, s32 emitter);

// What creation fixes per kind.
struct SefKindLayout {
  s32 emitters;
  f32 delayStep;
  bool keptWhenEmpty;
};

extern "C" {
extern SefEntryPool sefEntryPool;
extern s16 sefPoolFull;

extern const EmitterParams sefEmitterParamsKinds5To7[12];
extern const EmitterParams sefEmitterParamsKinds8To10[12];
extern const EmitterParams sefEmitterParamsKinds11To13[15];
extern const EmitterParams sefEmitterParamsKinds14To16[15];
extern const EmitterParams sefEmitterParamsKinds17To19[15];
extern const EmitterParams sefEmitterParamsKinds22Up[12];
extern const s32 sefKinds0To2Params[4][3];
extern const s32 sefKinds0To2Shades[4];
extern const f32 sefKinds3To4Lift[4];
extern const s16 sefKind20Intervals[4];
extern const s16 sefRingSizes[SEF_PARTICLE_KINDS + 3];
// Indexed by kind 0-25 (row 25 null); sef_particle_handler checks the kind.
extern const SefParticleHandler sefSpawnHandlers[SEF_PARTICLE_KINDS + 1];
extern const SefParticleHandler sefUpdateHandlers[SEF_PARTICLE_KINDS + 1];

void sefResetPool(void);
void sefResetBuffers(void);
// A free handle 1-2048 or 0 (the pool is full until the mark is cleared).
s32 sefPoolAlloc(void);
void sefRotationZRows(f32 rows[3][4], f32 angle);
void sefRandomRotateMatrix(f32 rows[3][4]);
void sefGetCylinderPos(ZglVector *p, f32 radius, f32 height);
void sefGetRandomScaledDirection(ZglVector *p, f32 r);

void sefSpawnKinds0To2(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds3To4(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds5To7(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds8To10(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds11To13(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds14To16(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds17To19(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKind20(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKind21(ParticleResourceSlot *slot, s32 emitter);
void sefSpawnKinds22Up(ParticleResourceSlot *slot, s32 emitter);
}

inline PoolParticle &sef_particle(s32 handle) { return sefEntryPool.records[handle]; }
// The kind's layout; false for a kind outside 0-24.
bool sef_kind_layout(s32 kind, SefKindLayout *out);
// The kind's spawner or updater, null for a kind outside 0-24.
SefParticleHandler sef_spawn_handler(s32 kind);
SefParticleHandler sef_update_handler(s32 kind);
// The parameter row of a table kind's emitter, null when the kind has no
// table or the row is outside it.
const EmitterParams *sef_emitter_params(s32 kind, s32 emitter);
