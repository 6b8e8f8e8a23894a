/*
 * Turns a fire entry into effect objects: MSeFire picks the row for the entry's kind, takes
 * objects from the pool, copies the entry into each head and lets the row's create function
 * install the pass procedures. The kinds share the helpers here for actor frames, projected quads,
 * Hermite curves and packet sends. They also share the scene state: a pause word, a tick count and
 * one path curve whose tangents must be prepared for a segment before it is sampled.
 */
#include "game2/battle/presentation/mse.h"

#include <cstdint>
#include <cstring>

#include "common/math/scalar.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/mmath.h"
#include "platform/console/program.h"

extern "C" {
MefPathCurve mefPathCurve;
u16 ov01LastValue;
u32 ov01TickCount;
}

namespace {

constexpr f32 RAISED_Y = 1.5f;
constexpr f32 CORNER_REACH = 1.4142135f;  // the half diagonal of a unit square
constexpr s32 WAIT_LAST = 30;
constexpr u32 WAIT_STEP = mse_proc(0), WAIT_PHASE = mse_proc(1), WAIT_DRAW = mse_proc(2);

struct Row {
  s32 (*create)(MSeObj *);
  s32 objects;
};

// Indexed by the entry's kind, so row order matters. For kinds 1 and 9 create runs eight times,
// each time on an object of its own.
const Row MSeFireCallbacks[MSE_FIRE_KINDS] = {
    {MEfCreateWait, 1},          {MEfCreateHermitePath, 8}, {MEfCreateSpiral, 1},   {MEfCreateThunder25, 1},
    {MEfCreateThunder31, 1},     {MEfCreateTepodon, 1},     {MEfCreateFlagWindow, 1}, {MEfCreateWaveEffect, 1},
    {MEfCreateSpray, 1},         {MEfCreatePathStep, 8},    {MEfCreateSway, 1},     {MEfCreateMissileTrail, 1},
    {MEfCreateActorPath, 1},     {MEfCreateActorHistory, 1},
};

// Through the pass-0 camera; with none every point is outside.
s32 project(MIVector *out, const ZglVector *p) {
  const sCamera *camera = (const sCamera *)(uintptr_t)MEfCamParams.camera;
  // The no-kick mark goes both into the fourth component and into the result, so a caller may test
  // either.
  if (!camera) {
    *out = {0, 0, 0, (s32)MEF_NO_KICK};
    return (s32)MEF_NO_KICK;
  }
  return MMathRotTransPersClip(out, camera, &MEfCamParams.clipMatrix, p);
}

// The actor's origin turned by its facing.
ZglMatrix facing(const ZorvActor *a) {
  // Only the turn about Y is taken from the actor; the position is written straight into the
  // translation row.
  ZglMatrix m;
  MMathRotateMatrixY(&m, nullptr, a->rotation[1]);
  m.m[3][0] = a->position[0], m.m[3][1] = a->position[1], m.m[3][2] = a->position[2], m.m[3][3] = 1.0f;
  return m;
}

// The wait kind: its frames only. The console's pass-2 busy work of
// zero-quaternion conversions has no visible result and is not done.
struct WaitWork {
  s32 frames;
};
void MEfWaitPhaseFlagsDummy(MSeObj *) {}
void MEfWaitDraw(MSeObj *) {}
void MEfWaitStep(MSeObj *o) {
  WaitWork &w = mse_work<WaitWork>(o);
  // Counted before the test: from 0, calls 1 to 30 keep the object and the 31st asks for its
  // release.
  if (++w.frames > WAIT_LAST) MSeObjRequestFree(o);
}
// These addresses are the ones MEfCreateWait stores in the object, so each must stay registered to
// its function.
PC_CODE_MAP(MSE_OVERLAY, WAIT_STEP, MEfWaitStep);
PC_CODE_MAP(MSE_OVERLAY, WAIT_PHASE, MEfWaitPhaseFlagsDummy);
PC_CODE_MAP(MSE_OVERLAY, WAIT_DRAW, MEfWaitDraw);

ZglVector *line_angle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  return MMathCalcAngle(out, from, to);
}

const ZglVector &key(const MefPathCurve *c, s32 k) {
  // Both the count and the index are clamped, so the array is never read outside its eight keys.
  // With 4 keys, k = 0 gives key 1 and k = 5 gives key 4; a count of 0 reads key 1.
  const s32 last = c->count < 1 ? 1 : c->count > 8 ? 8 : c->count;
  k = k < 1 ? 1 : k > last ? last : k;
  return c->keys[k - 1];
}

}  // namespace

bool mse_fire_kind_known(s32 kind) { return kind >= 0 && kind < MSE_FIRE_KINDS; }
s32 mse_fire_spawn_count(s32 kind) { return mse_fire_kind_known(kind) ? MSeFireCallbacks[kind].objects : 0; }

const MefGpView &mse_view(void) {
  // One shared view, refilled on each call; the returned reference always names the same object.
  static MefGpView view;
  view = {&MEfCamParams.rotation, project};
  return view;
}

extern "C" {

void MSeFireEntryClear(MSeFireEntry *entry) {
  if (entry) std::memset(entry, 0, sizeof *entry);
}

void MSeFire(const MSeFireEntry *entry) {
  if (!entry) return;
  // The kind comes from effect data: only the table's rows are called.
  if (!mse_fire_kind_known(entry->kind)) {
    MOutputDebugStringWarn("MSeFire: Failed to create an effect (ID:%d)", (int)entry->kind);
    return;
  }
  const Row &row = MSeFireCallbacks[entry->kind];
  for (s32 i = 0; i < row.objects; ++i) {
    MSeObj *o = MSeObjAlloc();
    // A full pool ends the fire, but objects already made stay, so a kind of eight may appear with
    // fewer.
    if (!o) {
      MOutputDebugStringWarn("MSeFire: ObjBuffer full");
      return;
    }
    // Filled before create runs, so that a create function can read its entry and mapper from the
    // object.
    o->mapperId = entry->mapper;
    mse_head(o).fire = *entry;
    // A refusal gives back this object only; the loop goes on to the next.
    if (!row.create(o)) {
      MSeObjRequestFree(o);
      MOutputDebugStringWarn("MSeFire: Failed to create an effect (ID:%d)", (int)entry->kind);
    }
  }
}

ZglMatrix *MSeGetActorMatrix(ZglMatrix *out, void *actor, s32 point) {
  *out = MMathUnitMatrix;
  const ZorvActor *a = static_cast<const ZorvActor *>(actor);
  // The unit matrix set above is what a null actor yields, so MEfGetActorCoord then returns (0, 0,
  // 0, 1).
  if (!a) {
    MOutputDebugStringWarn("MSeGetActorMatrix: actor is NULL");
    return out;
  }
  if (point == MSE_POINT_ORIGIN || point == MSE_POINT_RAISED) {
    *out = facing(a);
    // The height is replaced, not added to: an actor at y = 4 still gives 1.5.
    if (point == MSE_POINT_RAISED) out->m[3][1] = RAISED_Y;
    return out;
  }
  // Other negative points and joints the call refuses fall back to the origin frame, so the caller
  // still gets a usable matrix along with the warning.
  if (point < 0 || !sefActorMulLocalMatrix(a, point, out, 1)) {
    *out = facing(a);
    MOutputDebugStringWarn("MSeGetActorMatrix: Invalid point (%d)", (int)point);
  }
  return out;
}

ZglVector *MEfGetActorCoord(ZglVector *out, void *actor, s32 point) {
  ZglMatrix m;
  MSeGetActorMatrix(&m, actor, point);
  *out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  return out;
}

ZglVector *MEfMakeRandomVector(ZglVector *out) {
  const f32 x = MMathMakeRandomPI(), y = MMathMakeRandomPI(), z = MMathMakeRandomPI();
  *out = {x, y, z, 1.0f};
  return out;
}

ZglMatrix *MEfMakeTranslationMatrix(ZglMatrix *out) {
  *out = MMathUnitMatrix;
  out->m[3][0] = 1.0f, out->m[3][1] = 2.0f, out->m[3][2] = 3.0f;
  return out;
}

s32 MEfMake4Vertex(MIVector *out, const ZglVector *centre, f32 half) {
  return mef_gp_make4vertex(mse_view(), out, centre, half);
}

s32 MEfMake4Vertex2(MIVector *out, const ZglVector *centre, f32 size, f32 angle) {
  return mef_gp_make4vertex2(mse_view(), out, centre, size, angle, CORNER_REACH);
}

void MEfScatterXY(ZglVector *out, const ZglVector *from, const ZglVector *to, f32 radius) {
  mef_gp_scatter_xy({MMathMakeRandom, MMathMakeRandom2PI, line_angle}, out, from, to, radius);
}

void MGsGPInit(MGsGP *gp, u128 *buffer, u32 capacity) { mef_gp_init(gp, buffer, capacity); }

u128 *MGsGPTerm(MGsGP *gp) {
  // The frame packet is fetched only when something was written, and used only if it has room for
  // the whole send; otherwise a null packet is passed on.
  ZglPacket *f = gp->written ? zglPacketGetCurrent() : nullptr;
  const bool fits = f && zgl_packet_room(f, mef_gp_send_bytes(gp->written));
  mef_gp_send(gp, fits ? &f->pk : nullptr, MefGpTagRule::LeaveOpen);
  return gp->start;
}

void MEfHermitePathInit(MefPathCurve *curve, s32 count) {
  std::memset(curve, 0, sizeof *curve);
  curve->count = count;
}

// With 4 keys, segment 0 takes keys 1, 1, 2, 3 and segment 2 takes keys 2, 3, 4, 4. The tangents
// are kept in the curve, so MMathCalcHermiteKey must follow with the same segment.
void MMathCalcHermiteKeyPrm(MefPathCurve *c, s32 s) {
  MMathCalcHermitePrm(&c->tangent[0], &c->tangent[1], &key(c, s), &key(c, s + 1), &key(c, s + 2), &key(c, s + 3));
}

ZglVector *MMathCalcHermiteKey(ZglVector *out, const MefPathCurve *c, s32 s, f32 t) {
  return MMathCalcHermite(out, &c->tangent[0], &c->tangent[1], &key(c, s + 1), &key(c, s + 2), t);
}

void ov01SceneStateReset(void) {
  sefInitEffect();
  sefInitEffectBattle();
  ov01LastValue = 0;
  ov01TickCount = 0;
  // A fixed seed starts the random sequence at the same place after every reset.
  MMathRandomSeed(0);
  MSeObjInit();
}

void ov01SceneSystemsShutdown(void) {
  // The object pool goes down before the effect system, the reverse of the reset's order.
  MSeObjShutdown();
  sefDestroyEffect();
}

void ov01EffectPauseSet(s32 value) {
  // Only the low 16 bits are kept. The tick count rises on every call, even when the value is
  // unchanged.
  ov01LastValue = (u16)value;
  ++ov01TickCount;
}

u16 ov01EffectPauseGet(void) { return ov01LastValue; }
u32 ov01TickCountGet(void) { return ov01TickCount; }

s32 MEfCreateWait(MSeObj *o) {
  mse_work<WaitWork>(o).frames = 0;
  // The second pass is 0, meaning empty; the returned 1 makes MSeFire keep the object.
  mse_set_passes(o, WAIT_PHASE, 0, WAIT_DRAW, WAIT_STEP);
  return 1;
}

}  // extern "C"
