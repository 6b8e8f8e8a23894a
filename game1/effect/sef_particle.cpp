// The particles: a fixed pool of 1,024 records with a ring of free indexes
// (no index is handed out twice, a second release is dropped), creation
// from an emitter's definition, the per-frame update of an emitter's
// particles with the light they throw on battle actors, and their motion
// with gravity and a bouncing floor.
#include "game1/effect/sef_particle.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_math.h"
#include "game1/effect/sef_point.h"

extern "C" {
// Emitters refer to particles by index into this pool, and a slot in an emitter's list holds -1
// when it is empty. The free indexes lie from head up to, but not including, tail, so head == tail
// means that none is free.
SefPtAlloc _ptAlloc;
// Copied from the current studio's light at start, then given to an actor when its first particle
// light arrives, so that light adds to a known base.
sLightSet _defLight;
}

namespace {

// Wraps ring positions by masking, which works because the pool size is a power of two: (1023 + 1)
// & 1023 = 0.
constexpr s32 RING_MASK = SEF_PARTICLES - 1;
constexpr s32 COLOUR_DEFAULT = 64, ALPHA_DEFAULT = 128;
// A scale word of 64 therefore allows a random scale up to 1.0, and a speed word of 100 a random
// speed up to 1.0.
constexpr f32 SCALE_UNIT = 1.0f / 64.0f, RANDOM_UNIT = 1.0f / 32767.0f, SPEED_SCALE = 0.01f;
constexpr f32 LIGHT_SHARE = 1.0f / 128.0f;
constexpr s32 DIR_FAST = 3, DIR_PARENT = 4, DIR_ACTOR = 1, FAST = 10;
constexpr s32 ORIENT_ROTATION = 1, ORIENT_MASK = 0x1FFF;
constexpr s16 DRAW_IMAGE = 4;

// Kept beside the ring because the ring alone can't tell whether an index is already free. The
// live flags let a release or a take reject such an index.
struct PoolState {
  u8 live[SEF_PARTICLES];  // handed out and not given back
  s32 count;
};
PoolState st;

// Gives 0 to r - 1; r must not be 0. sefRandf can return exactly 1, so the modulo also has to fold
// 32767: with r = 10 that gives 7.
s32 random_below(s32 r) { return (s32)(sefRandf() * 32767.0f) % r; }

// The w of a is kept, so moving a position leaves its w at 1.
ZglVector add(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }

// The orientation code of the definition's rotation track.
s32 orientation(const SefEmitter &m) {
  const SefTrack &t = m.particle[SEF_PT_ROTATION];
  return t.words ? (s16)t.words[0] & ORIENT_MASK : 0;
}

// The drawing makes quads without plane flags face the camera itself.
bool billboard(const SefEmitter &m, const SefParticle &p) {
  // A missing rotation track counts as having no plane flags. Otherwise the word just before the
  // track's first word decides.
  const SefTrack &t = m.particle[SEF_PT_ROTATION];
  return p.tex.kind == DRAW_IMAGE && (!t.words || t.words[-1] == 0);
}

// The track values of a particle, one frame on; constant tracks only when
// `constants` (at creation), animated ones only after it.
void step_particle_tracks(const SefEmitter &m, SefParticle &p, bool constants) {
  // A track without keys is never due, so its value stays at the default set by sefCreateParticle.
  auto due = [constants](const SefTrack &t) { return t.keys && sef_track_constant(t) == constants; };
  const SefTrack *pt = m.particle;
  const bool fast = m.particleDirCode == DIR_FAST;
  if (due(pt[SEF_PT_SCALE_COLOUR])) sef_track_ivector(pt[SEF_PT_SCALE_COLOUR], &p.cursor[SEF_PC_COLOUR], &p.colour);
  if (due(pt[SEF_PT_ROTATION])) {
    sef_track_vector(pt[SEF_PT_ROTATION], &p.cursor[SEF_PC_ROTATION], &p.rotValue, 1.0f);
    // sefCalcRotChange turns the change into radians in place, so it gets a copy: rotValue must
    // stay in degrees for the next step. The angles are both input and output, so the turns add
    // up.
    ZglVector change = p.rotValue;
    const SefRotating r = {&p.parent, &p.rotation, &p.angles, &p.angles, &change};
    sefCalcRotChange(&r, (s16)pt[SEF_PT_ROTATION].words[0], 1);
  }
  if (due(pt[SEF_PT_COLOUR2])) sef_track_ivector(pt[SEF_PT_COLOUR2], &p.cursor[SEF_PC_COLOUR2], &p.colour2);
  if (due(pt[SEF_PT_BLEND])) p.alpha = sef_track_int(pt[SEF_PT_BLEND], &p.cursor[SEF_PC_ALPHA], p.alpha);
  if (due(pt[SEF_PT_PULL])) p.pull = sef_track_int(pt[SEF_PT_PULL], &p.cursor[SEF_PC_PULL], p.pull);
  // Fast particles skip the size track and stay at size 1.
  if (due(pt[SEF_PT_SIZE]) && !fast)
    sef_track_vector(pt[SEF_PT_SIZE], &p.cursor[SEF_PC_SIZE], &p.size, SEF_PARTICLE_SIZE_SCALE);
  if (due(pt[SEF_PT_LIGHT])) {
    sef_track_vector(pt[SEF_PT_LIGHT], &p.cursor[SEF_PC_LIGHT], &p.light, 1.0f);
    // Written after the track call so that w ends up holding the range: a word of 500 gives 5.0.
    p.light.w = (f32)(s16)pt[SEF_PT_LIGHT].words[0] * SEF_LIGHT_RANGE_SCALE;
  }
  if (due(m.track[SEF_TR_SPEED])) p.baseSpeed = sef_track_float(m.track[SEF_TR_SPEED], &p.cursor[SEF_PC_SPEED], 0.0f);
  if (due(m.track[SEF_TR_PARTICLE_DIR])) {
    sef_track_vector(m.track[SEF_TR_PARTICLE_DIR], &p.cursor[SEF_PC_DIRECTION], &p.direction, 1.0f);
    if (_revDirZ) p.direction.z = -p.direction.z;
  }
}

// The random scale of the definition's scale words.
void random_scale(const SefTrack &t, SefParticle &p) {
  p.scale = {1.0f, 1.0f, 1.0f, 1.0f};
  if (!t.words) return;
  const s16 w[4] = {(s16)t.words[0], (s16)t.words[1], (s16)t.words[2], (s16)t.words[3]};
  // Three zero words mean no random scale, not a scale of zero. If only some are zero, those axes
  // do collapse to 0.
  if (!w[0] && !w[1] && !w[2]) return;
  // One random draw serves all three axes and keeps the proportions. With w[0] = 128 a draw of 0.5
  // gives 0.5 * 128 / 64 = 1.0.
  if (w[3]) {
    const f32 s = sefRandf() * (f32)w[0] * SCALE_UNIT;
    p.scale = {s, s, s, 1.0f};
    return;
  }
  for (int i = 0; i < 3; ++i) (&p.scale.x)[i] = sefRandf() * (f32)w[i] * SCALE_UNIT;
}

void random_rotation(const SefEmitter &m, SefParticle &p) {
  const SefTrack &t = m.particle[SEF_PT_ROTATION];
  zglMatrixUnit(&p.parent);
  zglMatrixUnit(&p.rotation);
  p.parentScale = 1.0f;
  // Without rotation words the particle starts with unit matrices and parent scale 1, even under a
  // follower.
  if (!t.words) return;
  f32 deg[3];
  for (int i = 0; i < 3; ++i) {
    const f32 range = (f32)(s16)t.words[1 + i];
    // The range is centred on zero: a word of 90 gives -45 to 45 degrees.
    deg[i] = sefRandf() * range - range * 0.5f;
  }
  p.angles = {deg[0] * SEF_RANDOM_ROTATION_DEG_TO_RAD, deg[1] * SEF_RANDOM_ROTATION_DEG_TO_RAD,
              deg[2] * SEF_RANDOM_ROTATION_DEG_TO_RAD, 0.0f};
  // A follower's matrix takes precedence over the random angles here. The angles are still stored,
  // and the rotation track turns on from them.
  if (_battleData.follow) {
    p.parent = _battleData.parentMatrix;
    p.parentScale = _battleData.parentScale;
  } else if ((s16)t.words[0] == ORIENT_ROTATION) {
    MMathRotateMatrixYXZ(&p.parent, nullptr, &p.angles);
  }
  p.rotation = p.parent;
}

// The first particle of the emitter this frame with a light colour lights
// the target actors within its range.
void light_actors(const SefParticle &p) {
  const f32 range = p.light.w;
  // Distances are compared squared, which avoids a square root per actor. A zero range lights
  // nothing.
  const f32 R = range * range;
  if (R <= 0.0f) return;
  EffectBattleActors &t = _battleActor;
  for (s32 i = 0; i < t.count; ++i) {
    EffectBattleActor &e = t.entry[i];
    if (e.kind != 0 || !e.actor) continue;
    // The actor's position is loaded first because sefGetNullPosition replaces only y when the
    // null's joint is missing.
    ZglVector n = e.actor->position;
    sefGetNullPosition(&n, e.actor, 0);
    const f32 dx = p.position.x - n.x, dy = p.position.y - n.y, dz = p.position.z - n.z;
    const f32 d2 = dx * dx + dy * dy + dz * dz;
    if (d2 >= R) continue;
    // The first light to reach an actor sets its base light, direction and colour and clears the
    // sum. Later ones only add to the sum, so they don't change the direction.
    if (e.lit == 0) {
      e.actor->lights = _defLight;
      e.lightPosition = {dx, dy, dz, 0.0f};
      e.lightColour = {p.light.x, p.light.y, p.light.z, 1.0f};
      e.light = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    ++e.lit;
    // Falls from 1/128 at the actor to 0 at the edge of the range. With range 5 and distance 3,
    // (25 - 9) / 25 / 128 = 0.005, so a colour of 64 adds 0.32.
    const f32 k = (R - d2) / R * LIGHT_SHARE;
    e.light.x += (f32)p.colour.x * k;
    e.light.y += (f32)p.colour.y * k;
    e.light.z += (f32)p.colour.z * k;
  }
}

void animate_texture(const SefEmitter &m, SefParticle &p) {
  // Without texture frames m.tex must not be indexed, and p.tex keeps its cleared value.
  if (!m.texFrames) return;
  if ((_battleData.flags & SEF_F_REWIND) || p.texIndex < 0 || p.texIndex >= m.texFrames) {
    p.texIndex = 0;
    // p.tex still holds the frame loaded by the previous call, so its duration and control are
    // tested before the reload below. With duration 2 a frame lasts two updates and changes on the
    // third.
    p.texTime = 0;
  } else if (!(_battleData.flags & SEF_F_STEPPED) && p.texTime >= p.tex.duration) {
    const s8 control = p.tex.control;
    if (control >= 0 && control < m.texFrames) {
      p.texIndex = control;
      if (control == 0) p.texTime = 0;
    } else if (control == -1 && p.texIndex + 1 < m.texFrames) {
      // Control -1 steps to the next frame; on the last frame nothing changes and it stays.
      ++p.texIndex;
      p.texTime = 0;
    }
  }
  p.tex = m.tex[p.texIndex];
  ++p.texTime;
}

void world_matrix(const SefEmitter &m, SefParticle &p) {
  // The drawing turns such quads itself, so only the position goes into their matrix.
  if (billboard(m, p)) {
    zglMatrixUnit(&p.world);
  } else {
    const s32 c = sef_point_code(orientation(m));
    if (c == ORIENT_ROTATION) {
      p.world = p.rotation;
    } else if (c < SEF_PT_ALL_TARGETS) {
      zglMatrixUnit(&p.world);
      const SefParticle *parent = (const SefParticle *)sef_emitter_particle(_parentLine, p.parentParticle);
      // The particle takes the direction of its parent's heading. With no live parent the unit
      // matrix stays.
      if (c == DIR_PARENT && parent && m.particleDirCode != DIR_PARENT) sefGetDirMatrix(&p.world, &parent->heading);
    } else {
      sefGetVecMatrix(&p.world, &m.localPoint, &p.position);
    }
    if (p.rotValue.x != 0.0f || p.rotValue.y != 0.0f || p.rotValue.z != 0.0f) {
      // The product is written to p.world, so its left operand is copied first.
      const ZglMatrix w = p.world;
      zglMatrixMul(&p.world, &w, &p.rotation);
    }
  }
  // Written last because the matrices above can bring a translation of their own, such as the one
  // in a parent's matrix.
  p.world.m[3][0] = p.position.x, p.world.m[3][1] = p.position.y, p.world.m[3][2] = p.position.z;
  p.world.m[3][3] = 1.0f;
}

// The emitter's local point: where the particles of codes 5 and up turn.
void resolve_local_point(SefEmitter &m) {
  // Depends on the emitter and not on a particle, so it is worked out once before the particle
  // loop.
  const s32 c = sef_point_code(orientation(m));
  if (c >= SEF_PT_ALL_TARGETS) sefGetPosition(&m.localPoint, nullptr, c);
}

}  // namespace

extern "C" {

void sevFreePtAllocator(s32 index) {
  SefPtAlloc &a = _ptAlloc;
  // The live test comes before any change: queuing an index twice would later give one record to
  // two emitters.
  if (index < 0 || index >= SEF_PARTICLES || !st.live[index]) return;
  st.live[index] = 0;
  --st.count;
  a.ring[a.tail] = (s16)index;
  a.tail = (a.tail + 1) & RING_MASK;
}

// Returns the slot in the emitter's list, not the pool index. -1 means that the list is full or
// the pool has no index to give.
s32 sefCreateParticle(SefEmitter *m, s32 parentParticle) {
  s32 k = m->cursorAt;
  s32 n = 0;
  // Searches round the list from cursorAt and stops after one full turn.
  for (; n < SEF_EMITTER_PARTICLES && m->list[k] >= 0; ++n) k = (k + 1) % SEF_EMITTER_PARTICLES;
  if (n == SEF_EMITTER_PARTICLES) return -1;
  // Taken only once a list slot is found; otherwise a full list would lose the index.
  const s32 index = sef_particle_take();
  if (index < 0) return -1;
  m->list[k] = (s16)index;
  m->cursorAt = (s16)((k + 1) % SEF_EMITTER_PARTICLES);
  SefParticle &p = _ptAlloc.particle[index];
  // Records are reused, so the last particle's motion, age and landed mark must go. Fields whose
  // default isn't zero are set below.
  memset(&p, 0, sizeof p);
  for (EffectKeyCursor &c : p.cursor) sef_cursor_start(&c);
  ZglVector o;
  sefGetOfsRange(&o, &m->shapeRange, m->shapeKind);
  p.position = add(o, m->spawn);
  p.position.w = 1.0f;
  // A second, independent draw: the point a particle aims at is scattered separately from the
  // point where it starts.
  sefGetOfsRange(&o, &m->shapeRange, m->shapeKind);
  p.source = add(o, m->direction);
  p.source.w = 1.0f;
  p.lifetime = m->lifetime;
  // Adds 0 to lifetimeRange - 1 frames.
  if (m->lifetimeRange > 0) p.lifetime = (s16)(p.lifetime + random_below(m->lifetimeRange));
  if (m->texFrames) p.tex = m->tex[0];
  random_rotation(*m, p);
  const SefTrack &speed = m->track[SEF_TR_SPEED];
  p.speed = speed.words ? (f32)(s16)speed.words[0] * sefRandf() * SPEED_SCALE : 0.0f;
  p.parentParticle = parentParticle;
  p.colour = {COLOUR_DEFAULT, COLOUR_DEFAULT, COLOUR_DEFAULT, 0};
  p.alpha = ALPHA_DEFAULT;
  p.size = {1.0f, 1.0f, 1.0f, 1.0f};
  // Runs after the defaults, which constant tracks replace, and after random_rotation, whose
  // angles a constant rotation track turns once.
  step_particle_tracks(*m, p, true);
  p.colour0 = p.colour;
  const SefTrack &blend = m->particle[SEF_PT_BLEND];
  p.blend = blend.words ? (u8)(blend.words[0] & 3) : 0;
  p.drawScale = {1.0f, 1.0f, 1.0f, 1.0f};
  random_scale(m->particle[SEF_PT_SCALE_COLOUR], p);
  p.world = p.parent;
  return k;
}

s32 sefExecLineLocalData(SefEmitter *m) {
  s32 live = 0;
  bool lit = false;
  resolve_local_point(*m);
  // Particles are carried along by the emitter's last move only when the context asks for it and
  // the emitter isn't looping.
  const bool moves = (_battleData.flags & SEF_F_WITH_EMITTER) && !(m->state & SEF_EM_LOOP);
  for (s32 k = 0; k < SEF_EMITTER_PARTICLES; ++k) {
    const s32 index = m->list[k];
    if (index < 0) continue;
    SefParticle &p = _ptAlloc.particle[index];
    // Age stops at 1023, so a particle with a lifetime of 1023 or more never expires. A lifetime
    // of 10 gives ten updates, and the eleventh call releases the particle.
    if (p.age < SEF_AGE_MAX) ++p.age;
    if (p.age > p.lifetime) {
      sevFreePtAllocator(index);
      m->list[k] = -1;
      continue;
    }
    step_particle_tracks(*m, p, false);
    if (!lit && (p.light.x != 0.0f || p.light.y != 0.0f || p.light.z != 0.0f)) {
      // Set even if no actor is in range, so later particles of this emitter don't try again this
      // frame.
      lit = true;
      light_actors(p);
    }
    // sefGetPoint finds the parent particle through this global. It is set back to -1 after the
    // loop so that no later lookup uses the last particle's parent.
    _nowParentLocal = p.parentParticle;
    sef_particle_draw_values(&p);
    animate_texture(*m, p);
    // The emitter's move comes before the particle's own step so that the floor test sees both.
    // The world matrix follows, as it stores the final position.
    if (moves) p.position = add(p.position, m->lastMove);
    sefMoveParticle(&p, &m->track[SEF_TR_PARTICLE_DIR], p.pull);
    world_matrix(*m, p);
    ++live;
  }
  _nowParentLocal = -1;
  // A held effect reports at least 1, even with no particle left.
  if (_battleData.flags & SEF_F_HOLD) return live > 0 ? live : 1;
  return live;
}

void sefMoveParticle(SefParticle *p, const SefTrack *directionTrack, s32 pull) {
  const EffectContext &c = _battleData;
  const s32 code = sef_point_code(directionTrack && directionTrack->words ? (s16)directionTrack->words[0] : 0);
  // A follower's matrix and scale can change each frame, so the copies made at creation are
  // refreshed.
  if ((c.flags & SEF_F_OWN_MATRIX) && !(c.flags & SEF_F_NO_ATTACH)) {
    p->parent = c.parentMatrix;
    p->parentScale = c.parentScale;
  }
  // Declared out here because the landing code below adds this step's own motion to the fall.
  f32 s = 0.0f;
  ZglVector d = {0.0f, 0.0f, 0.0f, 0.0f};
  if (!p->landed) {
    s = p->baseSpeed + p->speed;
    if (s != 0.0f) {
      d = {p->direction.x, p->direction.y, p->direction.z, 0.0f};
      // The pull is subtracted equally from all three components, before the direction is turned.
      if (pull && code) d = {d.x - (f32)pull, d.y - (f32)pull, d.z - (f32)pull, 0.0f};
      const SefParticle *parent = (const SefParticle *)sef_emitter_particle(_parentLine, p->parentParticle);
      if (code > DIR_PARENT) {
        ZglMatrix m;
        // sefGetDirVector works through the matrix that sefGetVecMatrix leaves current, so nothing
        // may change the current matrix between the two calls. Local +Z then points from the
        // particle to its source.
        sefGetVecMatrix(&m, &p->source, &p->position);
        sefGetDirVector(&d, &d);
      } else if (code == DIR_PARENT && parent) {
        ZglMatrix m;
        sefGetDirMatrix(&m, &parent->heading);
        sefGetDirVector(&d, &d);
      } else if (code == DIR_FAST) {
        s *= (f32)FAST;
      } else if (code == DIR_ACTOR && sef_actor_at(c.request.actor)) {
        const f32(&a)[4][4] = c.actorMatrix.m;
        // Only rows 0 to 2 are used: a direction must not pick up the actor's position.
        d = {d.x * a[0][0] + d.y * a[1][0] + d.z * a[2][0], d.x * a[0][1] + d.y * a[1][1] + d.z * a[2][1],
             d.x * a[0][2] + d.y * a[1][2] + d.z * a[2][2], 0.0f};
      }
      const f32 len = mmath_sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // Only the heading is normalised; the step uses d at full length. With d = (0, 0, 2) and s =
      // 0.5 the particle moves 1.0 along z and heads (0, 0, 1). A zero d keeps the old heading.
      if (len > 0.0f) p->heading = {d.x / len, d.y / len, d.z / len, 0.0f};
      p->position = {p->position.x + s * d.x, p->position.y + s * d.y, p->position.z + s * d.z, p->position.w};
    }
  }
  // Gravity builds up in fall and also acts after landing, when the particle's own speed no longer
  // does.
  p->fall.y -= _gravity;
  p->position = add(p->position, p->fall);
  if (_colision != 0.0f && p->position.y <= _height) {
    // The first contact moves the particle's own motion into fall, because later steps skip it.
    // With fall.y -0.4, s * d.y -0.2 and _colision 0.5 the bounce is 0.3 upwards.
    if (!p->landed) p->fall = {p->fall.x + s * d.x, p->fall.y + s * d.y, p->fall.z + s * d.z, p->fall.w};
    p->landed = 1;
    p->position.y = _height;
    p->fall = {p->fall.x * _colision, p->fall.y * _colision, p->fall.z * _colision, p->fall.w};
    if (p->fall.y < 0.0f) p->fall.y = -p->fall.y;
  }
}

SefParticle *sevGetPtAllocator(s32 index) {
  // Checks only the range: the record returned may belong to a free index.
  return index >= 0 && index < SEF_PARTICLES ? &_ptAlloc.particle[index] : nullptr;
}

SefParticle *sevGetPtAllocator2(s32 index) { return sevGetPtAllocator(index); }

}  // extern "C"

void sef_particles_init(void) {
  SefPtAlloc &a = _ptAlloc;
  memset(&a, 0, sizeof a);
  for (s32 i = 0; i < SEF_PARTICLES; ++i) a.ring[i] = (s16)i;
  // The ring holds 1,023 free indexes between head and tail: at most 1,023
  // particles live, and a released index is the next one handed out once
  // the others are gone.
  a.head = 0;
  a.tail = SEF_PARTICLES - 1;
  memset(&st, 0, sizeof st);
  // Without a current studio _defLight keeps what it held.
  if (pCurrentStudio) _defLight = pCurrentStudio->light;
}

s32 sef_particle_take(void) {
  SefPtAlloc &a = _ptAlloc;
  if (a.head == a.tail) return -1;
  const s32 index = a.ring[a.head];
  a.head = (a.head + 1) & RING_MASK;
  if (index < 0 || index >= SEF_PARTICLES || st.live[index]) return -1;
  // Only the index is claimed; sefCreateParticle clears the record.
  st.live[index] = 1;
  ++st.count;
  return index;
}

s32 sef_particles_live(void) { return st.count; }

void sef_particle_draw_values(SefParticle *p) {
  // Size track times the random scale; colour in the GS's 0-128 range with
  // the blend track's alpha.
  p->drawScale = {p->size.x * p->scale.x * p->parentScale, p->size.y * p->scale.y * p->parentScale,
                  p->size.z * p->scale.z * p->parentScale, 1.0f};
  p->drawColour[0] = (f32)p->colour.x;
  p->drawColour[1] = (f32)p->colour.y;
  p->drawColour[2] = (f32)p->colour.z;
  p->drawColour[3] = (f32)p->alpha;
}
