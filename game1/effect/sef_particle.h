// The particle pool: 1,024 particles and the free ring of their indexes,
// particle creation, the per-frame update of an emitter's particles and
// their motion.
#pragma once
#include "game1/effect/sef_line.h"
#include "game1/engine/math.h"
#include "game1/engine/studio.h"

constexpr int SEF_PARTICLES = 1024;
constexpr s16 SEF_AGE_MAX = 1023;

// The particle's cursors into its emitter's tracks.
enum : int {
  SEF_PC_COLOUR,
  SEF_PC_ROTATION,
  SEF_PC_COLOUR2,
  SEF_PC_ALPHA,
  SEF_PC_SIZE,
  SEF_PC_PULL,
  SEF_PC_LIGHT,
  SEF_PC_DIRECTION,
  SEF_PC_SPEED,
  SEF_PC_CURSORS,
};

struct alignas(16) SefParticle {
  ZglMatrix world;
  ZglMatrix parent;
  ZglMatrix rotation;
  ZglVector position;
  ZglVector source;
  ZglVector angles;    // radians
  ZglVector rotValue;  // the rotation track's current change
  ZglVector drawScale;
  ZglVector fall;
  ZglVector heading;
  ZglVector scale;  // random scale, w 1
  ZglVector offset;  // a quad's centre from the position, in the quad's axes
  f32 speed;        // random speed part
  f32 parentScale;
  s32 parentParticle;  // list slot in the parent emitter, -1 none
  s16 lifetime, age;
  s16 texTime;
  u8 blend;
  u8 landed;
  s32 texIndex;
  SefTexFrame tex;
  // Track values.
  MIVector colour;  // default 64, 64, 64
  MIVector colour0;
  MIVector colour2;
  s32 alpha;
  ZglVector direction;
  ZglVector light;  // colour x, y, z and the range (x 0.01) in w
  ZglVector size;
  s32 pull;
  f32 baseSpeed;
  f32 drawColour[4];
  EffectKeyCursor cursor[SEF_PC_CURSORS];
};

// The pool and its free ring.
struct alignas(16) SefPtAlloc {
  SefParticle particle[SEF_PARTICLES];
  s16 ring[SEF_PARTICLES];
  s32 head, tail;
};

constexpr f32 SEF_PARTICLE_SIZE_SCALE = 0.01f;
constexpr f32 SEF_RANDOM_ROTATION_DEG_TO_RAD = 0.0174533f;
constexpr f32 SEF_LIGHT_RANGE_SCALE = 0.01f;

extern "C" {
extern SefPtAlloc _ptAlloc;
extern sLightSet _defLight;

// A particle of the emitter, spawned with parent particle `parentParticle`
// (a list slot of the parent emitter, -1 none); its list slot or -1.
s32 sefCreateParticle(SefEmitter *emitter, s32 parentParticle);
// Gives a particle index back to the ring; others and second releases are
// ignored.
void sevFreePtAllocator(s32 index);
// One motion step along the direction track with the pull.
void sefMoveParticle(SefParticle *particle, const SefTrack *directionTrack, s32 pull);
SefParticle *sevGetPtAllocator(s32 index);
SefParticle *sevGetPtAllocator2(s32 index);
}

// Clears the pool and puts every index into the free ring.
void sef_particles_init(void);
// Takes a free index from the ring; -1 when none is left.
s32 sef_particle_take(void);
// Particles handed out and not given back.
s32 sef_particles_live(void);
// Where the particle update meets the drawing: the draw scale and draw
// colour from the particle's track values.
void sef_particle_draw_values(SefParticle *p);
