// The move-effect framework: the constructor table behind MEfCreate, actor
// points, the angle and quad helpers every family uses, and the GS packet
// its packet-draw callbacks write by hand.
#include "game1/battle/presentation/mef.h"

#include <cmath>

#include "game1/actors/actor.h"
#include "game1/battle/presentation/mef_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_math.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/packet.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"

namespace {

constexpr s32 POINT_ROOT = -1, POINT_ROOT_RAISED = -2, POINTS = 40;
constexpr f32 RAISED_Y = 1.5f;

// One constructor and how many objects it is run for; each object gets its own copy of the
// parameters.
struct Row {
  s32 (*make)(MEfObj *);
  s32 objects;
};

// Indexed by the type without a search, so the rows must keep the order of the MEF_ values. A new
// type needs both its value and its row, as a row left out would hold a null constructor.
const Row mefCreateTbl[MEF_TYPES] = {
    {MEfCreate_MSP00, 1},    // 0
    {MEfCreate_BP00, 2},     // 1
    {MEfCreate_SMP01, 1},    // 2
    {MEfCreate_EAC00, 1},    // 3
    {MEfCreate_AMP02, 1},    // 4
    {MEfCreate_MSP02, 1},    // 5
    {MEfCreate_SOLB, 1},     // 6
    {MEfCreate_ECM01, 1},    // 7
    {MEfCreate_ECM02, 4},    // 8
    {MEfCreate_GRAVON, 6},   // 9
    {MEfCreate_EAD00, 1},    // 10
    {MEfCreate_SO14, 1},     // 11
    {MEfCreate_DORA, 6},     // 12
    {MEfCreate_VELBW02, 1},  // 13
};

ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z) {
  const ZglVector v = {x, y, z, 1.0f};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &v);
  return out;
}

// Through the first pass's camera; with none every point is outside.
s32 project(MIVector *out, const ZglVector *p) {
  if (!mefCamParams.camera) {
    *out = {0, 0, 0, (s32)MEF_NO_KICK};
    return (s32)MEF_NO_KICK;
  }
  return MMathRotTransPersClip(out, mefCamParams.camera, &mefCamParams.worldToScreen, p);
}

// MEfCalcAngle with a return value, to fit the function table that MEfScatterXY passes on.
ZglVector *line_angle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  MEfCalcAngle(out, from, to);
  return out;
}

}  // namespace

// The view is rebuilt in one shared static on each call, so a returned reference sees the latest
// values.
const MefGpView &mef_view(void) {
  static MefGpView view;
  view = {&mefCamParams.billboard, project};
  return view;
}

extern "C" {

// Runs the type's constructor once per object in its row. It stops at the first failed allocation,
// with the earlier objects already running, so a caller that tries again after a 0 can get some of
// them twice.
s32 MEfCreate(MEfParams *params) {
  if (!params) return 0;
  const s32 type = params->type;
  if (type < 0 || type >= MEF_TYPES) {
    MOutputDebugStringWarn("MEfCreate: Invalid type (%d)", type);
    return 0;
  }
  const Row &row = mefCreateTbl[type];
  for (s32 i = 0; i < row.objects; ++i) {
    MEfObj *o = MEfObjCreate();
    if (!o) {
      MOutputDebugStringWarn("MEfCreate: Couldn't create an Object");
      return 0;
    }
    // Copied before the constructor runs, because constructors read the source, target and centre
    // from the object's own parameters.
    o->params = *params;
    // A constructor that returns 0 declines, and its object is given back at once; MEfCreate still
    // reports 1.
    if (!row.make(o)) MEfObjDestroy(o);
  }
  return 1;
}

s32 MEfCheckWorkSize(const char *name, s32 size) {
  if (size <= MEF_WORK_LIMIT) return 1;
  MOutputDebugStringWarn("MEfCheckWorkSize: The size of %s has overflowed [%d > %d]", name ? name : "", size,
                         MEF_WORK_LIMIT);
  return 0;
}

// This type and the next draw nothing: by returning 0 they have MEfCreate destroy the object, yet
// remain valid types to the scripts.
s32 MEfCreate_EAC00(MEfObj *) { return 0; }
s32 MEfCreate_SO14(MEfObj *) { return 0; }

// The output starts as the unit matrix, so every early return below still leaves a usable matrix
// at the origin.
void MEfGetActorMatrix(ZglMatrix *out, void *actorRecord, s32 point) {
  *out = McMathUnitMatrix;
  // Script data name the actors: only a record of the actor table is one.
  sActor *a = sef_actor_at(actorRecord);
  if (!a) {
    MOutputDebugStringWarn("MEfGetActorMatrix: actor is NULL");
    return;
  }
  if (point == POINT_ROOT || point == POINT_ROOT_RAISED) {
    // The rotation is written first and the position put into row 3 afterwards, so the facing
    // turns the axes but does not move the actor's place.
    MMathRotateMatrixY(out, nullptr, a->rotation[1]);
    out->m[3][0] = a->position.x, out->m[3][1] = a->position.y, out->m[3][2] = a->position.z;
    out->m[3][3] = 1.0f;
    // The height is set, not added: an actor standing at y = 3 still gives 1.5.
    if (point == POINT_ROOT_RAISED) out->m[3][1] = RAISED_Y;
    return;
  }
  // The unsigned cast covers negative points in the same test: -3 becomes a huge number and fails
  // like 40 does. -1 and -2 have been handled above.
  if ((u32)point >= (u32)POINTS) {
    MOutputDebugStringWarn("MEfGetActorMatrix: point is out of range (%d)", point);
    return;
  }
  const s32 j = sef_accessory_joint(a, point);
  if (j < 0) {
    MOutputDebugStringWarn("MEfGetActorMatrix: Invalid point (%d)", point);
    return;
  }
  *out = a->matrices[j];
}

// Takes the translation row of the point's matrix. An actor or point that cannot be resolved
// therefore gives the origin, not an error.
void MEfGetActorCoord(ZglVector *out, void *actorRecord, s32 point) {
  ZglMatrix m;
  MEfGetActorMatrix(&m, actorRecord, point);
  *out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

// The source offset is in the weapon point's own axes and goes through its matrix, so it turns
// with the weapon.
void MEfCalcWeaponCoord(ZglVector *out, const MEfParams *p) {
  ZglMatrix m;
  MEfGetActorMatrix(&m, p->weapon, p->srcPoint);
  *out = apply(m, mef_finite(p->srcOffset.x), mef_finite(p->srcOffset.y), mef_finite(p->srcOffset.z));
  out->w = 1.0f;
}

void MEfCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const f32 dx = to->x - from->x, dy = to->y - from->y, dz = to->z - from->z;
  // dy is negated, so a line going up has a negative pitch: from the origin to (0, 1, 1) it is
  // -PI/4. Yaw counts from +z towards +x.
  const f32 pitch = srsAtan2(-dy, mmath_sqrt(dx * dx + dz * dz));
  const f32 yaw = srsAtan2(dx, dz);
  *out = {pitch, yaw, 0.0f, 1.0f};
}

void MEfCalcAngleMatrix(ZglVector *out, const ZglMatrix *m) {
  const ZglVector v = apply(*m, 0.0f, 0.0f, -1.0f);
  *out = {srsAtan2(v.y, -MMathCalcLengthXZ(&v)), srsAtan2(v.x, v.z), 0.0f, 1.0f};
}

void MEfCalcCircumXZ(ZglVector *out, const ZglVector *centre, f32 radius) {
  const f32 t = MMathMakeRandom2PI();
  // The centre is copied first, so out may be the same vector as centre. Height and w are kept;
  // only x and z move.
  const ZglVector c = *centre;
  *out = {c.x + radius * zglCos(t), c.y, c.z + radius * zglSin(t), c.w};
}

void MEfScatterXY(ZglVector *out, const ZglVector *target, const ZglVector *origin, f32 radius) {
  mef_gp_scatter_xy({MMathMakeRandom, MMathMakeRandom2PI, line_angle}, out, target, origin, radius);
}

s32 MEfMake4Vertex(MIVector *out, const ZglVector *centre, f32 half) {
  return mef_gp_make4vertex(mef_view(), out, centre, half);
}

s32 MEfMake4Vertex2(MIVector *out, const ZglVector *centre, f32 half, f32 angle) {
  return mef_gp_make4vertex2(mef_view(), out, centre, half, angle, MEF_CORNER_REACH);
}

void MEfDrawModel(const ZglMatrix *place, void *model, void *texture) {
  if (!model) return;
  // Texture and place are set before the entry that uses them. Without a texture no call is made,
  // so whatever is set already applies.
  if (texture) nmlModelSetTexture((const ZtxTexture *)texture);
  nmlModelSetPlace(place);
  nmlModelEntry((LexModel *)model);
}

void MGsGPInit(MGsGP *gp, u128 *buffer, u32 capacity) { mef_gp_init(gp, buffer, capacity); }

// Into the frame packet, its DMA tag closed.
void MGsGPTerm(MGsGP *gp) {
  // The frame packet is fetched only if something was written. If the whole block would not fit, a
  // null destination is passed, so no partial packet reaches the frame.
  ZglPacket *f = gp->written ? zglPacketGetCurrent() : nullptr;
  const bool fits = f && zgl_packet_fits(f, mef_gp_send_bytes(gp->written));
  mef_gp_send(gp, fits ? &f->pk : nullptr, MefGpTagRule::Terminate);
}

}  // extern "C"

u32 mef_dropped_for_tests(void) { return mef_gp_dropped(); }
