/*
 * Drives the field camera. Each frame cameraUpdateFrame finds the area under the player, copies
 * that area's setup into the live one when the area changes, places eye and look-at point, clamps
 * the angles, then runs transitions and shake and writes the studio camera. Mode 0 orbits the
 * player and fits the eye to a camera surface; mode 1 uses recorded points or an anchor. While a
 * transition runs, the placed result is its target and the live setup is blended towards it.
 * CameraBlock holds the setups and tracks, `s` the collision probes, and a reset raises
 * CAMERA_FLAG_RESTART so that the next full update binds everything anew.
 */
#include "game2/field/camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/math/scalar.h"
#include "game2/engine/camera.h"
#include "game2/engine/studio.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.14159265f, kTwoPi = 2.0f * kPi;
// An eye within 0.05 of the surface height counts as resting on it.
constexpr f32 cameraClearanceLowerLimit = -0.05f, cameraClearanceUpperLimit = 0.05f;
constexpr f32 cameraProbeSlideEpsilon = 0.01f;
constexpr f32 cameraSwayNoiseScale = 0.0001f, cameraSwaySpringScale = 0.03f;
constexpr f32 kDefaultPerspective = 0.6981317f;
constexpr f32 kPitchStep = 0.05235988f;  // 3 degrees
constexpr s32 kPullInTries = 16, kPitchTries = 60;
// Anchors below this are indices into uwamonoRecords; from here on they are actor addresses.
constexpr s32 kFieldObjectAnchors = 4096;

// Probe state that lives across frames. cameraInit leaves it alone, while GameCameraReset resets
// the probe position and unbinds the surface.
struct ProbeState {
  ZglVector probePosition{};          // cameraProbePosition
  sUnduParam positionProbe{};         // cameraPositionProbe: the camera surface
  sUnduParam playerProbe{};           // cameraPlayerProbe: the area layer
  ZglVector playerPositionOld{};      // cameraPlayerPositionOld
  bool surfaceBound = false, areaBound = false;
  CameraCfSlot slotsSave[CAMERA_SLOTS]{};         // cameraCfSlotsSave
  CameraTransition tableSave[CAMERA_TRANSITIONS]{};  // cameraSlotTableSave
  s8 trackIndexSave = -1;                           // cameraTrackIndexSave
  // This frame's.
  f32 step = 1.0f;
  // Both are cleared at the start of a full update and decide in cameraCommitSlots whether the
  // look-at track is dropped.
  bool sameAnchor = false, clampMoved = false;
  bool badAnchorSaid = false;
};
ProbeState s;

CameraBlock &B() { return cameraBlock(); }

ZglVector V3(const f32 *v) { return {v[0], v[1], v[2], 1.0f}; }
void put3(f32 *dst, const ZglVector &v) { dst[0] = v.x, dst[1] = v.y, dst[2] = v.z; }

// The wrap of a limit comparison into 0..2 pi, as turns taken off while
// above 2 pi (so 4 pi is 2 pi) and added while below 0.
f32 wrap_two_pi(f32 a) {
  if (!std::isfinite(a)) return 0.0f;
  if (a > kTwoPi) {
    a = std::fmod(a, kTwoPi);
    // An exact multiple becomes 2 pi, not 0, so that the default yaw limits, 4 pi apart, still
    // span a full turn.
    if (a == 0.0f) a = kTwoPi;
  } else if (a < 0.0f) {
    a = std::fmod(a, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
  }
  return a;
}
// A difference into -pi..pi.
f32 wrap_pi(f32 a) {
  if (!std::isfinite(a)) return 0.0f;
  // Shifted by pi before the remainder and back after it: 3.5 becomes about -2.78.
  a = std::fmod(a + kPi, kTwoPi);
  if (a < 0.0f) a += kTwoPi;
  return a - kPi;
}

// cameraLerpAngle: along the shorter way.
f32 cameraLerpAngle(f32 from, f32 to, f32 e) { return from + wrap_pi(to - from) * e; }

// An actor of the pool that is in use; null for anything else.
ZorvActor *live_actor(u32 address) {
  if (!ZorvActorPool || ZorvActorPoolCount <= 0) return nullptr;
  const uintptr_t base = (uintptr_t)ZorvActorPool, a = (uintptr_t)address;
  // The address is compared with the pool before anything is read through it: it has to fall on a
  // record boundary, inside the count, on a record in use. A stale number thus yields null.
  if (a < base || (a - base) % sizeof(ZorvActor)) return nullptr;
  const uintptr_t i = (a - base) / sizeof(ZorvActor);
  if (i >= (uintptr_t)ZorvActorPoolCount) return nullptr;
  ZorvActor *actor = &ZorvActorPool[i];
  return (actor->stateBits & ZORV_ACTOR_IN_USE) ? actor : nullptr;
}

void say_bad_anchor(s32 anchor) {
  if (s.badAnchorSaid) return;
  s.badAnchorSaid = true;
  pc_log("camera: anchor %#x names no live actor: no anchor", (unsigned)anchor);
}

// Negative means no anchor. An empty record passes silently; a bad address is logged, once, unless
// `quiet` is set.
ZorvActor *anchor_actor(s32 anchor, bool quiet = false) {
  if (anchor < 0) return nullptr;
  ZorvActor *actor = nullptr;
  if (anchor < kFieldObjectAnchors) {
    if (anchor < UWAMONO_RECORDS && uwamonoRecords[anchor].actor)
      actor = live_actor((u32)(uintptr_t)uwamonoRecords[anchor].actor);
  } else {
    actor = live_actor((u32)anchor);
  }
  if (!actor && !quiet && anchor >= kFieldObjectAnchors) say_bad_anchor(anchor);
  return actor;
}

ZorvActor *player_actor() {
  if (uwamonoCurrentIndex < 0 || uwamonoCurrentIndex >= UWAMONO_RECORDS) return nullptr;
  ZorvActor *a = uwamonoRecords[uwamonoCurrentIndex].actor;
  return a ? live_actor((u32)(uintptr_t)a) : nullptr;
}

// The translation of unit, translate by p, rotate Y, rotate X, translate by t.
ZglVector turned(const ZglVector &p, f32 yaw, f32 pitch, const ZglVector &t) {
  // Push and pop leave the caller's matrix on the stack as it was. The operation added last acts
  // first, so `t` is pitched, then yawed, then moved to `p`.
  zglMatrixStackPush();
  zglMatrixStackUnit();
  zglMatrixStackTrans(&p);
  zglMatrixStackRotY(yaw);
  zglMatrixStackRotX(pitch);
  zglMatrixStackTrans(&t);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  zglMatrixStackPop(1);
  return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

// With both angles 0 the result lies `distance` along +z from `r`. This undoes
// cameraAnglesBetween, so angles measured from an eye lead back to it.
ZglVector orbit(const ZglVector &r, f32 pitch, f32 yaw, f32 distance) {
  return turned(r, yaw, pitch, ZglVector{0.0f, 0.0f, distance, 1.0f});
}

CameraAngles between(const ZglVector &r, const ZglVector &c) {
  CameraAngles a;
  cameraAnglesBetween(&r, &c, &a);
  return a;
}
// Index 2 is skipped: the array holds pitch, yaw, an untouched value and distance.
void put_angles(f32 *dst, const CameraAngles &a) { dst[0] = a.pitch, dst[1] = a.yaw, dst[3] = a.distance; }

// ---- Timing.

f32 cameraEase(s32 type, f32 elapsed, f32 duration) {
  // No duration means already finished; this also avoids a division by zero.
  if (duration == 0.0f) return 1.0f;
  const f32 g = elapsed / duration;
  f32 e;
  switch (type) {
    case 2: e = g * g; break;
    case 3: e = 1.0f - (1.0f - g) * (1.0f - g); break;
    case 1: {
      const f32 g2 = 2.0f * elapsed / duration;
      if (g2 < 1.0f) {
        e = 0.5f * g2 * g2 * g2 * g2;
      } else {
        const f32 u = 1.0f - 2.0f * (elapsed - duration / 2.0f) / duration;
        e = 1.0f - 0.5f * u * u * u * u;
      }
      break;
    }
    default: e = g;
  }
  return e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : e;
}

// cameraWaveStep: a triangle between -A and A; periods below 2 act as 2.
f32 cameraWaveStep(CameraWave &w) {
  if (!w.decayFrames) return 0.0f;
  const u16 period = w.period < 2 ? 2 : w.period;
  // The phase moves before it is read. With amplitude 1, period 4 and phase 0 the results run 0,
  // 1, 0, -1 while `hold` lasts.
  w.phase = (u16)(w.phase + 1 >= period ? 0 : w.phase + 1);
  // The amplitude keeps its size while `hold` counts down; after that it shrinks, and the wave
  // ends when decayFrames reaches 0.
  if (w.hold) {
    --w.hold;
  } else {
    --w.decayFrames;
    w.amplitude = std::fmax(0.0f, w.amplitude - w.decay);
  }
  const s32 half = period / 2;
  const f32 a = w.amplitude, ph = (f32)w.phase;
  if (w.phase < half) return 2.0f * a * ph / (f32)half - a;
  return a - 2.0f * a * (ph - (f32)half) / (f32)half;
}

// ---- Obstacles.

bool found(f32 h) { return h != UNDU_NO_GROUND; }

// UnduCheck moves `p` as far as it gets and keeps the current face in the probe, so each query
// starts from the face the last one left.
f32 query(ZglVector *p, const ZglVector *move) { return UnduCheck(p, move, &s.positionProbe); }

// Tries allowed for one slide: one per triangle of the mesh, and at least 16.
u32 slide_bound() {
  const UnduMesh *m = (const UnduMesh *)s.positionProbe.mesh;
  return m && m->triangles > 16 ? m->triangles : 16;
}

// cameraProbeSlide: P moves by D, halving the step where a wall holds it.
f32 cameraProbeSlide(ZglVector *p, const ZglVector &d) {
  const ZglVector target = {p->x + d.x, p->y + d.y, p->z + d.z, 1.0f};
  f32 h = query(p, &d);
  if (found(h)) p->y = h;
  if (!(std::fabs(target.x - p->x) > cameraProbeSlideEpsilon) && !(std::fabs(target.z - p->z) > cameraProbeSlideEpsilon))
    return h;
  ZglVector step = {(target.x - p->x) / 2.0f, (target.y - p->y) / 2.0f, (target.z - p->z) / 2.0f, 0.0f};
  // The walk is bounded by the mesh's triangles, and full steps never carry
  // it past the target; where it stops, it stays.
  for (u32 n = slide_bound(); n; --n) {
    const f32 ox = p->x, oz = p->z;
    const f32 got = query(p, &step);
    h = got;
    if (found(got)) p->y = got;
    // The step was held if the point covered less than asked on either axis. It is halved and
    // tried again until both parts are below 0.01, where the point counts as stuck.
    if (std::fabs(step.x) > std::fabs(p->x - ox) + 1e-6f || std::fabs(step.z) > std::fabs(p->z - oz) + 1e-6f) {
      step.x /= 2.0f, step.y /= 2.0f, step.z /= 2.0f;
      if (std::fabs(step.x) < 0.01f && std::fabs(step.z) < 0.01f) return h;
      continue;
    }
    const ZglVector rest = {target.x - p->x, target.y - p->y, target.z - p->z, 0.0f};
    if (!(std::fabs(rest.x) > cameraProbeSlideEpsilon) && !(std::fabs(rest.z) > cameraProbeSlideEpsilon)) return h;
    // A step longer than what is left is cut to it, so the last one lands on the target.
    if (std::fabs(step.x) > std::fabs(rest.x) || std::fabs(step.z) > std::fabs(rest.z)) step = rest;
  }
  return h;
}

// Binds the probe at the accepted position and snaps it without a move.
void bind_probe_at(ZglVector *p) {
  mapBindAndSnapObject(p, &s.positionProbe);
  const f32 h = query(p, nullptr);
  if (found(h)) p->y = h;
}

// cameraPullInAlongSight
void cameraPullInAlongSight(const ZglVector &r, ZglVector *c) {
  const ZglVector sight = {c->x - r.x, c->y - r.y, c->z - r.z, 0.0f};
  if (!s.positionProbe.current) bind_probe_at(&s.probePosition);
  void *const startFace = s.positionProbe.current;
  const bool hadFace = startFace != nullptr;
  // If no try comes within the clearance, the eye falls back to the last accepted position.
  for (s32 i = 0; i < kPullInTries; ++i) {
    ZglVector p = s.probePosition;
    // Each try starts from the same face and position, since the slide before it has changed the
    // probe's face.
    s.positionProbe.current = startFace;
    const ZglVector move = {c->x - p.x, c->y - p.y, c->z - p.z, 0.0f};
    const f32 h = cameraProbeSlide(&p, move);
    if (!found(h)) {
      // Off the surface, a probe that had a face holds the eye at its last accepted place; one
      // that had none lets the eye through and follows it.
      if (hadFace)
        *c = s.probePosition;
      else
        s.probePosition = *c;
      return;
    }
    const f32 gap = h - c->y;
    if (gap > cameraClearanceLowerLimit && gap < cameraClearanceUpperLimit) {
      s.probePosition = p;
      *c = p;
      return;
    }
    if (sight.y == 0.0f) break;  // level sight: no height along it reaches h
    // Share of the way from `r` to the eye: with r.y 1, eye y 3 and surface height 2, t is 0.5,
    // halfway.
    const f32 t = (h - r.y) / sight.y;
    *c = {r.x + sight.x * t, r.y + sight.y * t, r.z + sight.z * t, 1.0f};
  }
  *c = s.probePosition;
}

// Zero matches neither sign, not even another zero.
bool same_sign(f32 a, f32 b) { return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f); }

// cameraSearchOrbitPitch
void cameraSearchOrbitPitch(const ZglVector &r, const CameraSetup &slot, const sCamera &studio, ZglVector *c) {
  const f32 yaw = slot.angles[1], dist = slot.angles[3];
  const bool sliding = slot.obstacleMode == 0x21;
  // Without a face the probe is bound on the level orbit and then walked to the pitch the studio
  // camera has now, so the search starts near the present view.
  if (!s.positionProbe.current) {
    s.probePosition = orbit(r, 0.0f, yaw, dist);
    bind_probe_at(&s.probePosition);
    const ZglVector want = orbit(r, studio.shootAngle.x, yaw, dist);
    cameraProbeSlide(&s.probePosition,
                     {want.x - s.probePosition.x, want.y - s.probePosition.y, want.z - s.probePosition.z, 0.0f});
  }
  f32 pitch = slot.angles[0];
  *c = orbit(r, pitch, yaw, dist);
  ZglVector a = s.probePosition;
  const ZglVector d = {c->x - a.x, c->y - a.y, c->z - a.z, 0.0f};
  s.positionProbe.flags |= UNDU_FLAG_SLIDING;
  // Mode 0x21 slides along walls for this first move; the search below uses single queries in
  // either case.
  f32 h = sliding ? cameraProbeSlide(&a, d) : query(&a, &d);
  f32 step;
  if (found(h)) {
    step = h > d.y ? -kPitchStep : kPitchStep;
    s.probePosition = a;
  } else {
    // With no surface at the wanted point, the search starts over at the reference point with
    // pitch -90 degrees, then on the level orbit, in steps of 45 degrees. If both fail, the eye
    // stays where the studio camera is.
    pitch = -kPi / 2;
    a = *c = r;
    h = query(&a, nullptr);
    if (found(h)) {
      step = kPi / 4;
    } else {
      pitch = 0.0f;
      a = *c = orbit(r, 0.0f, yaw, dist);
      h = query(&a, nullptr);
      if (!found(h)) {
        s.probePosition = *c = V3(&studio.shootPlace.x);
        return;
      }
      step = -kPi / 4;
    }
  }
  // True while the probe is over the surface. On leaving it the step reverses once and is then
  // kept until ground is found again, which reverses it once more.
  bool flag = true;
  for (s32 i = 0; i < kPitchTries; ++i) {
    const f32 gap = h - c->y;
    if (gap > -0.01f && gap < 0.01f) {
      a.y = h;
      s.probePosition = *c = a;
      return;
    }
    pitch += step;
    *c = orbit(r, pitch, yaw, dist);
    const ZglVector move = {c->x - a.x, c->y - a.y, c->z - a.z, 0.0f};
    h = query(&a, &move);
    if (found(h)) {
      if (same_sign(h - c->y, step) || !flag) step = -step / 2.0f, flag = true;
    } else if (flag) {
      step = -step / 2.0f, flag = false;
    }
  }
  // Out of tries: the last candidate is taken although its height does not match.
  s.probePosition = *c;
}

// ---- Placement.

const CameraSetup &slot_setup() {
  const s32 area = B().area;
  return cameraCfSlots[area >= 0 && area < CAMERA_SLOTS ? area : 0].setup;
}

// cameraUpdateFollow
void cameraUpdateFollow(const sCamera &studio) {
  ZorvActor *player = player_actor();
  if (!player) return;
  CameraSetup &live = B().live;
  const CameraSetup &slot = slot_setup();
  ZglVector r = V3(player->position);
  // offset[3] is a switch: at 1 the offset turns with the player, otherwise it is added along the
  // world axes.
  if (live.offset[3] == 1.0f) {
    r = turned(r, player->rotation[1], player->rotation[0], V3(live.offset));
  } else {
    r.x += live.offset[0], r.y += live.offset[1], r.z += live.offset[2];
  }
  ZglVector c = orbit(r, slot.angles[0], slot.angles[1], slot.angles[3]);
  if (s.surfaceBound) {
    if (slot.obstacleMode == 0)
      cameraPullInAlongSight(r, &c);
    else
      cameraSearchOrbitPitch(r, slot, studio, &c);
  }
  // Locked axes are applied after the surface fit and override it, which is why the angles are
  // measured again from the final eye.
  f32 *cv = &c.x;
  for (int k = 0; k < 3; ++k)
    if (slot.lock[k]) cv[k] = slot.camera[k];
  put_angles(live.angles, between(r, c));
  // The next frame's walk starts at the eye really used, locks included.
  s.probePosition = c;
  put3(live.camera, c);
  put3(live.reference, r);
  // The fourth values are no coordinates: camera[3] is the field of view, reference[3] the roll.
  live.camera[3] = slot.camera[3];
  live.reference[3] = slot.reference[3];
}

// cameraUpdateFromRecord
void cameraUpdateFromRecord() {
  CameraSetup &live = B().live;
  const CameraSetup &slot = slot_setup();
  // Recorded points are copied just while an area layer is bound; otherwise the live ones stand.
  // An anchor replaces the look-at point either way.
  if (s.areaBound) {
    memcpy(live.camera, slot.camera, sizeof live.camera);
    memcpy(live.reference, slot.reference, sizeof live.reference);
  }
  s.probePosition = V3(live.camera);
  if (slot.anchor >= 0) {
    ZglVector r;
    cameraAnchorGet(slot.anchor, slot.joint, &r);
    cameraApplyAnchorOffset(slot.anchor, live.offset, &r);
    put3(live.reference, r);
  }
  put_angles(live.angles, between(V3(live.reference), V3(live.camera)));
}

// cameraAngleLimitIndex: -1 inside, 1 the max is nearer, 0 the min.
s32 cameraAngleLimitIndex(f32 min, f32 max, f32 angle) {
  // Both are measured upwards from `min`, which makes limits across the wrap work. With limits
  // -0.5 and 0.5, an angle of 0.7 gives e 1.2 against w 1 and is outside.
  const f32 e = wrap_two_pi(angle - min), w = wrap_two_pi(max - min);
  // The max itself is inside, so a full turn holds every angle.
  if (w >= e) return -1;
  // w / 2 + pi is the middle of the arc outside the limits. In the same example it is 3.64: 0.7 (e
  // 1.2) goes to the max, -0.7 (e 6.08) to the min.
  return e < w / 2.0f + kPi ? 1 : 0;
}

// cameraClampAngles
void cameraClampAngles(bool afterCommit) {
  CameraSetup &live = B().live;
  if (afterCommit && !live.rangeMode) return;
  const CameraSetup &slot = slot_setup();
  const ZglVector cam = V3(live.camera), before = V3(live.reference);
  ZglVector ref = before;
  CameraAngles a = {live.angles[0], live.angles[1], live.angles[3]};
  const s32 yawSide = cameraAngleLimitIndex(slot.limits[2], slot.limits[3], a.yaw);
  if (yawSide >= 0) {
    const f32 limit = slot.limits[2 + yawSide];
    // Moves the look-at point in x onto the line of the limit yaw, keeping its z, so pitch and
    // distance have to be measured again.
    ref.x = cam.x + std::tan(limit) * (ref.z - cam.z);
    a = between(ref, cam);
    // The tangent is the same for opposite directions. If the point ended up behind the limit, the
    // pitch is mirrored to fit the limit yaw.
    if (std::fabs(wrap_pi(limit - a.yaw)) > kPi / 2) a.pitch = kPi - a.pitch;
    a.yaw = limit;
  }
  const s32 pitchSide = cameraAngleLimitIndex(slot.limits[0], slot.limits[1], a.pitch);
  if (pitchSide >= 0) a.pitch = slot.limits[pitchSide];
  // The negative distance runs the orbit backwards, from the eye to the look-at point.
  ref = turned(cam, a.yaw, a.pitch, ZglVector{0.0f, 0.0f, -a.distance, 1.0f});
  put3(live.reference, ref);
  put_angles(live.angles, a);
  // A shift of up to 0.1 on an axis does not count, so rounding in the rebuild is not taken for a
  // clamp.
  if (std::fabs(ref.x - before.x) > 0.1f || std::fabs(ref.y - before.y) > 0.1f || std::fabs(ref.z - before.z) > 0.1f)
    s.clampMoved = true;
}

// cameraCommitSlots
bool cameraCommitSlots() {
  CameraBlock &b = B();
  if (!(b.flags & CAMERA_FLAG_TRACKS)) return false;
  CameraSetup &live = b.live;
  memcpy(b.targetCamera, live.camera, sizeof b.targetCamera);
  memcpy(b.targetReference, live.reference, sizeof b.targetReference);
  memcpy(b.targetAngles, live.angles, sizeof b.targetAngles);
  if (b.rederiveOffset) {
    ZglVector a1, a0;
    cameraAnchorGet(live.anchor, live.joint, &a1);
    cameraAnchorGet(live.anchor, -1, &a0);
    for (int k = 0; k < 3; ++k) {
      // Rewrites the offset so that the look-at point keeps last frame's distance from the anchor
      // although it now hangs on a joint: 2 above the actor with the joint at 1.5 gives an offset
      // of 0.5.
      const f32 o = b.referenceFromAnchor[k] + (&a0.x)[k] - (&a1.x)[k];
      b.startOffset[k] = live.offset[k] = o;
    }
    // With the same anchor and no clamp in this frame or the last, the new offset already starts
    // at the old look-at point, and the camera track blends that offset; a look-at blend of its
    // own is dropped.
    if (live.rangeMode && s.sameAnchor && !s.clampMoved && !b.clampMovedLast) b.tracks[CAMERA_TRACK_REF].duration = 0.0f;
    b.rederiveOffset = 0;
  }
  return true;
}

// cameraAdvanceTracks, then the shake and the studio camera written.
void cameraAdvanceTracks(const f32 *targetOffset, sCamera *studio) {
  CameraBlock &b = B();
  CameraSetup &live = b.live;
  const f32 dt = s.step;
  CameraTrack *t = b.tracks;
  // Returns -1 for an idle track; a running one gives 0 to 1, so the sign tells them apart.
  auto run = [&](CameraTrack &tr) {
    if (!(tr.elapsed < tr.duration)) return -1.0f;
    tr.elapsed += dt;
    tr.progress = cameraEase(tr.ease, tr.elapsed, tr.duration);
    return tr.progress;
  };
  // The look-at point goes first, because the camera track below may orbit around its blended
  // position.
  f32 e = run(t[CAMERA_TRACK_REF]);
  if (e >= 0.0f)
    for (int k = 0; k < 3; ++k) live.reference[k] = b.startReference[k] + (b.targetReference[k] - b.startReference[k]) * e;
  e = run(t[CAMERA_TRACK_CAM]);
  if (e >= 0.0f) {
    // With `interp` set, angles and distance are blended and the eye swings on an arc; otherwise
    // it moves in a straight line and the angles are derived from it.
    if (t[CAMERA_TRACK_CAM].interp) {
      live.angles[0] = cameraLerpAngle(b.startAngles[0], b.targetAngles[0], e);
      live.angles[1] = cameraLerpAngle(b.startAngles[1], b.targetAngles[1], e);
      live.angles[3] = b.startAngles[3] + (b.targetAngles[3] - b.startAngles[3]) * e;
      put3(live.camera, orbit(V3(live.reference), live.angles[0], live.angles[1], live.angles[3]));
    } else {
      for (int k = 0; k < 3; ++k) live.camera[k] = b.startCamera[k] + (b.targetCamera[k] - b.startCamera[k]) * e;
      put_angles(live.angles, between(V3(live.reference), V3(live.camera)));
    }
    for (int k = 0; k < 4; ++k) live.offset[k] = b.startOffset[k] + (targetOffset[k] - b.startOffset[k]) * e;
  }
  e = run(t[CAMERA_TRACK_PERS]);
  if (e >= 0.0f) live.camera[3] = b.startCamera[3] + (b.targetCamera[3] - b.startCamera[3]) * e;
  e = run(t[CAMERA_TRACK_BANK]);
  if (e >= 0.0f) live.reference[3] = b.startReference[3] + wrap_pi(b.targetReference[3] - b.startReference[3]) * e;
  for (int i = 0; i < CAMERA_TRACKS; ++i) {
    CameraTrack &tr = t[i];
    // Idle tracks, at 0 of 0, come through here as well, so the start values keep up with the live
    // setup.
    if (tr.elapsed < tr.duration) continue;
    tr.progress = 1.0f;
    tr.elapsed = tr.duration = 0.0f;
    switch (i) {
      case CAMERA_TRACK_REF: memcpy(b.startReference, live.reference, 3 * sizeof(f32)); break;
      case CAMERA_TRACK_CAM:
        memcpy(b.startCamera, live.camera, 3 * sizeof(f32));
        memcpy(b.startAngles, live.angles, sizeof b.startAngles);
        // The camera track alone takes the flag down; once it is done, cameraCommitSlots no longer
        // stores targets.
        b.flags &= (u16)~CAMERA_FLAG_TRACKS;
        memmove(live.offset, targetOffset, sizeof live.offset);
        break;
      case CAMERA_TRACK_PERS: b.startCamera[3] = live.camera[3]; break;
      case CAMERA_TRACK_BANK: b.startReference[3] = live.reference[3]; break;
    }
  }
  // The shake: waves and the hand-held sway.
  f32 wave[3] = {0.0f, 0.0f, 0.0f};
  if (b.shakeFlags) {
    for (int i = 0; i < 3; ++i) {
      const u8 bit = (u8)(1u << i);
      if (!(b.shakeFlags & bit)) continue;
      wave[i] = cameraWaveStep(b.waves[i]);
      if (!b.waves[i].decayFrames) b.shakeFlags &= (u8)~bit;
    }
    if (b.shakeFlags & CAMERA_SHAKE_SWAY) {
      const f32 r1 = zglFRand(), r2 = zglFRand(), r3 = zglFRand(), r4 = zglFRand();
      // sw[0] and sw[1] are the yaw and pitch sway, sw[2] and sw[3] their speeds. A random push
      // and a spring term change the speed, which is then added to the sway; the frame's time step
      // plays no part.
      f32 *sw = b.sway;
      f32 v = (r2 - 1.5f) * cameraSwayNoiseScale - (sw[0] + sw[2]) * (r1 - 1.0f) * cameraSwaySpringScale + sw[2];
      sw[2] = v, sw[0] += v, wave[0] += sw[0];
      v = (r4 - 1.5f) * cameraSwayNoiseScale - (sw[1] + sw[3]) * (r3 - 1.0f) * cameraSwaySpringScale + sw[3];
      sw[3] = v, sw[1] += v, wave[1] += sw[1];
    }
  }
  if (!studio) return;
  const ZglVector eye = V3(live.camera), look = V3(live.reference);
  const CameraAngles view = between(look, eye);
  studio->shootPlace = {eye.x, eye.y, eye.z, 1.0f};
  studio->fov = live.camera[3];
  studio->chaseRefPos = {look.x, look.y, look.z, 1.0f};
  studio->chaseIntPos = studio->chaseRefPos;
  // The shake goes into the studio camera's angles and never into the live setup, so it cannot
  // build up there.
  studio->shootAngle = {view.pitch + wave[1], view.yaw + wave[0], live.reference[3] + wave[2], 0.0f};
  zglCameraMove(studio);
}

// Null while the studio camera is in another travel mode; both update paths then leave it alone.
sCamera *studio_camera() {
  sCamera *c = zglStudioGetCamera2(0);
  return c && c->travelMode == CAMERA_STUDIO_TYPE ? c : nullptr;
}

// A pause gives a step of 0: tracks hold their progress, yet the camera is still written.
f32 frame_step(const sCamera &c) { return (gameWork.flags & GAME_FLAG_PAUSE) ? 0.0f : c.timeScale; }

void init_player_probe() {
  UnduParamInit(&s.playerProbe);
  s.playerProbe.flags = UNDU_FLAG_PROBE;
}

void setup_defaults(CameraSetup &c) {
  memset(&c, 0, sizeof c);
  c.anchor = -1;
  c.joint = -1;
  c.rangeMode = 1;
  c.northFollows = 1;
  c.offset[1] = 1.2f;
  // Pitch may reach 90 degrees either way; the yaw limits span a full turn and so hold every yaw.
  c.limits[0] = -kPi / 2, c.limits[1] = kPi / 2, c.limits[2] = -kTwoPi, c.limits[3] = kTwoPi;
  c.camera[3] = kDefaultPerspective;
  // A pitch of -22.5 degrees at distance 5 puts the eye about 1.9 above the look-at point and 4.6
  // away from it on the level.
  c.angles[0] = -kPi / 8, c.angles[3] = 5.0f;
}

// cameraRangeSetDefaults
void cameraRangeSetDefaults() { setup_defaults(B().live); }

// The area under the player from the area layer; 0 without it.
s32 area_under(const ZorvActor *player) {
  if (!s.areaBound || !player) return 0;
  const ZglVector now = V3(player->position);
  ZglVector p = s.playerPositionOld;
  const ZglVector move = {now.x - p.x, now.y - p.y, now.z - p.z, 0.0f};
  const f32 h = UnduCheck(&p, &move, &s.playerProbe);
  if (found(h) && std::fabs(s.playerPositionOld.y - h) > 4.0f) s.playerProbe.flags |= UNDU_FLAG_SLIDING;
  // Stored even when no ground was found, so the next walk begins at the player's true position.
  s.playerPositionOld = now;
  if (!found(h) || !s.playerProbe.current) return 0;
  const s32 area = s.playerProbe.attribute + 1;
  return area >= 0 && area < CAMERA_SLOTS ? area : 0;
}

// Member `member` of a camera layer, or its first (stored as -1) when the
// map lacks it; null without the layer.
void *layer_member(u16 key, s32 member, s8 *stored) {
  void *mesh = member >= 0 ? UnduDataGetHeader(key, member) : nullptr;
  *stored = (s8)member;
  if (!mesh) {
    mesh = UnduDataGetHeader(key, -1);
    *stored = -1;
  }
  return mesh;
}

// Makes `area` current. The tracks take their start values from the live setup, so
// cameraApplySlots has to run before the new setup overwrites it.
void change_area(s32 area) {
  CameraBlock &b = B();
  CameraCfSlot &slot = cameraCfSlots[area];
  const CameraTrack *transition = &slot.transition;
  b.previousArea = b.area;
  b.area = (s8)area;
  u8 rangeMode = slot.setup.rangeMode;
  // An entry for this pair of areas goes before the slot's own transition and brings its own
  // rangeMode.
  if (CameraTransition *entry = cameraSlotFind(b.previousArea, area)) {
    transition = &entry->track;
    rangeMode = entry->rangeMode;
  }
  const CameraTrack tr = *transition;  // the slot's copy is about to be read again
  GameCameraChangeID(slot.surfaceId);
  if (!b.skipTransition) {
    cameraApplySlots(15, tr.interp, tr.ease, (s32)tr.duration);
    // Compares the anchors while `b.live` still holds the old setup; a locked axis rules the
    // shortcut out.
    if (b.live.anchor != -1 && b.live.anchor == slot.setup.anchor && !slot.setup.lock[0] && !slot.setup.lock[1] &&
        !slot.setup.lock[2])
      s.sameAnchor = true;
  }
  if (slot.mode != b.mode) {
    b.previousMode = b.mode;
    b.mode = slot.mode;
    memset(b.modeScratch, 0, sizeof b.modeScratch);
    b.modeValue = 0;
  }
  b.live = slot.setup;
  // Set after the whole-struct copy, which would otherwise undo a pair entry's rangeMode.
  b.live.rangeMode = rangeMode;
  b.rederiveOffset = 1;
}

}  // namespace

extern "C" {

CameraCfSlot cameraCfSlots[CAMERA_SLOTS];
CameraTransition cameraSlotTable[CAMERA_TRANSITIONS];

void cameraAnglesBetween(const ZglVector *r, const ZglVector *c, CameraAngles *out) {
  const f32 dx = r->x - c->x, dy = r->y - c->y, dz = r->z - c->z;
  const f32 flat = std::sqrt(dx * dx + dz * dz);
  // The vector runs from eye to look-at point, so pi is added to give the eye's direction as seen
  // from `r`. The pitch is negative when the eye is above.
  out->yaw = zglAtan2(dx, dz) + kPi;
  out->pitch = zglAtan2(dy, flat);
  out->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
}

void GetCameraPos(ZglVector *out, const ZglVector *reference, const CameraAngles *a) {
  *out = orbit(*reference, a->pitch, a->yaw, a->distance);
}

// `out` is written in every case: the origin without a live actor, the actor's position without a
// joint or when the joint lookup fails. Returns 1 if there is an actor.
s32 cameraAnchorGet(s32 anchor, s32 joint, ZglVector *out) {
  *out = {0.0f, 0.0f, 0.0f, 1.0f};
  ZorvActor *actor = anchor_actor(anchor);
  if (!actor) return 0;
  *out = V3(actor->position);
  if (joint >= 0) {
    f32 p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (ZorvActorMulVector(actor, joint, p, 1)) *out = V3(p);
  }
  return 1;
}

void cameraApplyAnchorOffset(s32 anchor, const f32 *offset, ZglVector *point) {
  // Without a live actor there is no rotation to follow, and the offset is added unturned.
  ZorvActor *actor = offset[3] == 1.0f ? anchor_actor(anchor) : nullptr;
  if (actor) {
    *point = turned(*point, actor->rotation[1], actor->rotation[0], V3(offset));
    return;
  }
  point->x += offset[0], point->y += offset[1], point->z += offset[2];
}

s32 cameraAnchorAngles(s32 anchor, f32 *pitch, f32 *yaw) {
  *pitch = *yaw = 0.0f;
  ZorvActor *actor = anchor_actor(anchor);
  if (!actor) return 0;
  *pitch = actor->rotation[0], *yaw = actor->rotation[1];
  return 1;
}

void cameraStudioReset(void) {
  sCamera *c = zglStudioGetCamera2(0);
  if (!c) return;
  c->travelMode = CAMERA_STUDIO_TYPE;
  c->shootPlace = {1000.0f, 1000.0f, 1000.0f, 1.0f};
  c->shootAngle = {-kPi / 8, kPi, 0.0f, 0.0f};
}

void cameraInit(void) {
  // Cleared before anything else, as the lines below fill in what must not be zero.
  memset(gameWork.cameraWork, 0, sizeof gameWork.cameraWork);
  CameraBlock &b = B();
  b.flags = CAMERA_FLAG_RESTART;
  cameraStudioReset();
  cameraRangeSetDefaults();
  b.live.camera[0] = 0.0f, b.live.camera[1] = 3.0f, b.live.camera[2] = 10.0f;
  b.live.reference[0] = b.live.reference[1] = b.live.reference[2] = 0.0f;
  b.startCamera[3] = b.targetCamera[3] = kDefaultPerspective;
}

void GameCameraReset(void) {
  cameraInit();
  for (CameraCfSlot &slot : cameraCfSlots) {
    memset(&slot, 0, sizeof slot);
    slot.surfaceId = -1;
    setup_defaults(slot.setup);
  }
  for (CameraTransition &t : cameraSlotTable) {
    memset(&t, 0, sizeof t);
    t.from = t.to = -1;
  }
  s.probePosition = {0.0f, 0.0f, 0.0f, 1.0f};
  // Differs from the -1 asked for below, so GameCameraChangeID cannot take its early return and
  // the probe is really unbound.
  B().surfaceId = 0;
  B().areaMember = -1;
  GameCameraChangeID(-1);
}

void GameCameraChangeID(s32 id) {
  CameraBlock &b = B();
  // Asking for the surface already bound keeps the probe and its current face.
  if (id == b.surfaceId && s.surfaceBound) return;
  UnduParamInit(&s.positionProbe);
  s.positionProbe.flags = UNDU_FLAG_PROBE | UNDU_MODE_SLIDE;
  s.positionProbe.stepHeight = 1000.0f;
  // Without a current face the next placement binds the probe by position instead of walking on
  // from the old mesh.
  s.positionProbe.current = nullptr;
  s.surfaceBound = false;
  if (id < 0) {
    b.surfaceId = -1;
  } else {
    s.positionProbe.mesh = layer_member(CAMERA_SURFACE_KEY, id, &b.surfaceId);
    s.surfaceBound = s.positionProbe.mesh != nullptr;
  }
  b.flags |= CAMERA_FLAG_SURFACE;
}

void cameraSetIndex(s32 member) {
  CameraBlock &b = B();
  // A negative member binds the stored one again; the rebind in cameraUpdateFrame uses this.
  if (member < 0) member = b.areaMember;
  s.playerProbe.mesh = layer_member(CAMERA_AREA_KEY, member, &b.areaMember);
  s.areaBound = s.playerProbe.mesh != nullptr;
  b.flags |= CAMERA_FLAG_REBIND;
}

// A negative `interp` or `ease` keeps the track's value. Zero frames leave the track finished,
// with progress 1.
void cameraSlotSetup(CameraTrack *t, s32 interp, s32 ease, s32 frames) {
  if (frames < 0) frames = 0;
  if (interp >= 0) t->interp = (u8)interp;
  if (ease >= 0) t->ease = (u8)ease;
  t->elapsed = 0.0f;
  t->duration = (f32)frames;
  t->progress = frames ? 0.0f : 1.0f;
}

// Restarts the tracks in `mask` from the live values: bit 0 look-at, 1 eye with angles and offset,
// 2 field of view, 3 roll. A mask of 0 picks the tracks that still have a duration, and if there
// are none nothing changes.
void cameraApplySlots(s32 mask, s32 interp, s32 ease, s32 frames) {
  CameraBlock &b = B();
  if (!mask)
    for (int i = 0; i < CAMERA_TRACKS; ++i)
      if (b.tracks[i].duration != 0.0f) mask |= 1 << i;
  if (!mask) return;
  CameraSetup &live = b.live;
  if (mask & 1) {
    cameraSlotSetup(&b.tracks[CAMERA_TRACK_REF], interp, ease, frames);
    memcpy(b.startReference, live.reference, 3 * sizeof(f32));
  }
  if (mask & 2) {
    cameraSlotSetup(&b.tracks[CAMERA_TRACK_CAM], interp, ease, frames);
    memcpy(b.startCamera, live.camera, 3 * sizeof(f32));
    memcpy(b.startAngles, live.angles, sizeof b.startAngles);
    memcpy(b.startOffset, live.offset, sizeof b.startOffset);
  }
  if (mask & 4) {
    cameraSlotSetup(&b.tracks[CAMERA_TRACK_PERS], interp, ease, frames);
    b.startCamera[3] = live.camera[3];
  }
  if (mask & 8) {
    cameraSlotSetup(&b.tracks[CAMERA_TRACK_BANK], interp, ease, frames);
    b.startReference[3] = live.reference[3];
  }
  if (frames > 0) b.flags |= CAMERA_FLAG_TRACKS;
}

void cameraApplyAllSlots(void) {
  cameraApplySlots(15, 0, 3, 15);
  CameraBlock &b = B();
  b.rederiveOffset = 1;
  b.flags |= CAMERA_FLAG_REBIND;
  // The rebind asked for above makes the next frame change area; this keeps that change from
  // replacing the tracks just started.
  b.skipTransition = 1;
}

CameraTransition *cameraSlotFind(s32 from, s32 to) {
  // If just one side is -1 the lookup becomes -1 to -1: from -1 to 3 finds the same entry as from
  // 3 to -1. The first match wins.
  if ((from == -1) != (to == -1)) from = to = -1;
  for (CameraTransition &t : cameraSlotTable)
    if (t.from == from && t.to == to) return &t;
  return nullptr;
}

// The order matters: binding, area change, placement, clamp, commit, tracks. Each step reads what
// the one before left in the live setup.
void cameraUpdateFrame(void) {
  CameraBlock &b = B();
  if (b.flags & CAMERA_FLAG_OFF) return;
  if (b.flags & CAMERA_FLAG_VIEW_ONLY) {
    cameraApplyView();
    return;
  }
  sCamera *studio = studio_camera();
  if (!studio) return;
  s.step = frame_step(*studio);
  b.shakeFlags = 0;
  s.sameAnchor = s.clampMoved = false;
  ZorvActor *player = player_actor();
  if (gameWork.flags & GAME_FLAG_EXIT_ZONE) return;
  if (gameWork.flags & GAME_FLAG_MAP_PLACING) {
    cameraStudioReset();
    b.flags |= CAMERA_FLAG_RESTART;
    return;
  }
  if (b.flags & CAMERA_FLAG_RESTART) {
    b.flags |= 0x00E0;
    b.area = 0;
    init_player_probe();
    // This also raises CAMERA_FLAG_REBIND, so a restart goes on through the rebind below.
    cameraSetIndex(-1);
    b.surfaceId = 0;
    GameCameraChangeID(-1);
  }
  if (b.flags & CAMERA_FLAG_REBIND) {
    cameraSetIndex(-1);
    if (player) s.playerPositionOld = V3(player->position);
    // Cleared after cameraSetIndex, which sets it again.
    b.flags &= (u16)~CAMERA_FLAG_REBIND;
    // area_under never returns -1, so change_area is sure to run and load the setup.
    b.area = -1;
    s.playerProbe.current = s.positionProbe.current = nullptr;
  }
  const s32 area = area_under(player);
  if (area != b.area) change_area(area);
  if (b.flags & CAMERA_FLAG_RESTART) {
    // A restart cuts straight to the new view: the transition change_area may have started is
    // dropped.
    for (CameraTrack &t : b.tracks) t.duration = 0.0f;
    b.flags &= (u16)~CAMERA_FLAG_TRACKS;
  }
  const CameraSetup &slot = slot_setup();
  if (b.mode == 0 || b.mode == 1) {
    auto place = [&] {
      if (b.mode == 0)
        cameraUpdateFollow(*studio);
      else
        cameraUpdateFromRecord();
    };
    place();
    cameraClampAngles(false);
    if (cameraCommitSlots()) {
      // The first pass gave the tracks their target; this one places again with the offset the
      // commit may have rewritten, and running tracks then blend over it.
      place();
      cameraClampAngles(true);
    }
    cameraAdvanceTracks(slot.offset, studio);
  }
  ZglVector anchor;
  // Taken without the joint: the next frame's commit adds this distance to the actor's position
  // when it derives a new offset.
  cameraAnchorGet(b.live.anchor, -1, &anchor);
  put3(b.anchorPosition, anchor);
  for (int k = 0; k < 3; ++k) b.referenceFromAnchor[k] = b.live.reference[k] - (&anchor.x)[k];
  b.clampMovedLast = s.clampMoved ? 1 : 0;
  if (b.live.northFollows) b.live.north = studio->shootAngle.y;
  b.skipTransition = 0;
  // Cleared last, because the restart flag is tested twice above.
  b.flags &= (u16) ~(CAMERA_FLAG_SURFACE | CAMERA_FLAG_RESTART);
}

// Shows the live setup as it stands, without area lookup, surface fit or clamping; an anchor still
// moves the look-at point, and tracks and shake still run.
void cameraApplyView(void) {
  sCamera *studio = studio_camera();
  if (!studio) return;
  s.step = frame_step(*studio);
  CameraSetup &live = B().live;
  s.probePosition = V3(live.camera);
  if (live.anchor >= 0) {
    ZglVector r;
    cameraAnchorGet(live.anchor, live.joint, &r);
    cameraApplyAnchorOffset(live.anchor, live.offset, &r);
    put3(live.reference, r);
  }
  // A copy, because cameraAdvanceTracks writes live.offset while it reads the target.
  f32 offset[4];
  memcpy(offset, live.offset, sizeof offset);
  cameraAdvanceTracks(offset, studio);
}

void GameCameraStateSave(void) {
  memcpy(s.slotsSave, cameraCfSlots, sizeof s.slotsSave);
  memcpy(s.tableSave, cameraSlotTable, sizeof s.tableSave);
  s.trackIndexSave = B().areaMember;
}

// Puts back slots and transitions, binds the saved area member and runs one update at once.
void GameCameraStateRestore(void) {
  memcpy(cameraCfSlots, s.slotsSave, sizeof cameraCfSlots);
  memcpy(cameraSlotTable, s.tableSave, sizeof cameraSlotTable);
  cameraSetIndex(s.trackIndexSave);
  const u32 exitZone = gameWork.flags & GAME_FLAG_EXIT_ZONE;
  // cameraUpdateFrame returns early under this flag, so it is lifted for the call and put back if
  // it was set.
  gameWork.flags &= ~GAME_FLAG_EXIT_ZONE;
  cameraUpdateFrame();
  gameWork.flags |= exitZone;
}

}  // extern "C"

void camera_check_anchors(void) {
  CameraSetup &live = B().live;
  // Just address anchors are checked: an index still names its record, while an address may no
  // longer point to a live actor.
  if (live.anchor >= kFieldObjectAnchors && !anchor_actor(live.anchor, true)) {
    pc_log("camera: the saved anchor %#x names no live actor: no anchor", (unsigned)live.anchor);
    live.anchor = -1;
    live.joint = -1;
  }
}

void camera_log_text(char *out, size_t room) {
  const CameraSetup &live = B().live;
  snprintf(out, room, "camera eye (%.3f, %.3f, %.3f) look-at (%.3f, %.3f, %.3f) area %d", live.camera[0],
           live.camera[1], live.camera[2], live.reference[0], live.reference[1], live.reference[2], (int)B().area);
}

// Also rearms the one-time anchor message; the camera block keeps its contents.
void camera_reset_for_tests(void) { s = ProbeState{}; }

ZglVector camera_probe_position_for_tests(void) { return s.probePosition; }
