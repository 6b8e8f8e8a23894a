// The move-effect framework: the constructor table behind MEfCreate, actor
// points, the angle and quad helpers every family uses, and the GS packet
// its packet-draw callbacks write by hand.
#include "game1/battle/presentation/mef.h"

#include <cmath>

#include "game1/actors/actor.h"
#include "game1/battle/presentation/gr.h"
#include "game1/battle/presentation/mef_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_math.h"
#include "game1/effect/sef_point.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"

namespace {

constexpr s32 POINT_ROOT = -1, POINT_ROOT_RAISED = -2, POINTS = 40;
constexpr f32 RAISED_Y = 1.5f;
constexpr f32 CORNER_REACH = 1.414f;

// The packet context's register values.
constexpr u64 TEST = 0x5000D, TEX1 = 0x60, CLAMP = 5, ZBUF = 0x131000000ull, ALPHA = 0x48;

struct Row {
  s32 (*make)(MEfObj *);
  s32 objects;
};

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

// (S, T, Q) of the quad's corners.
const f32 McEfSTQtbl[4][3] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
const f32 mefVertex2CornerTable[4] = {0.0f, MEF_PI / 2.0f, 3.0f * MEF_PI / 2.0f, MEF_PI};

struct MefState {
  u32 toldFrame = 0xFFFFFFFFu;
  u32 dropped = 0;
};
MefState ms;

u128 *scratchpad(void) { return reinterpret_cast<u128 *>((uintptr_t)GR_SCRATCHPAD); }

bool room(const MGsGP *gp, u32 qwc) {
  if (gp->written + qwc <= gp->capacity) return true;
  ++ms.dropped;
  if (ms.toldFrame != FrameCount) {
    ms.toldFrame = FrameCount;
    pc_log("battle: move-effect packet full at %u of %u quadwords: primitives dropped this frame", gp->written,
           gp->capacity);
  }
  return false;
}

u64 tag_nloop_add(u128 *tag) {
  const u64 n = gif_tag_nloop(tag->lo) + 1u;
  tag->lo = (tag->lo & ~GIF_TAG_NLOOP_MASK) | (n & GIF_TAG_NLOOP_MASK);
  return n;
}

ZglVector apply(const ZglMatrix &m, f32 x, f32 y, f32 z) {
  const ZglVector v = {x, y, z, 1.0f};
  ZglVector out;
  MMathApplyMatrix(&out, &m, &v);
  return out;
}

// The clipped corner count of four points through the effect camera.
s32 project4(MIVector *out, const ZglVector *points) {
  s32 clipped = 0;
  for (int k = 0; k < 4; ++k) {
    if (!mefCamParams.camera) {
      out[k] = {0, 0, 0, (s32)MEF_NO_KICK};
      ++clipped;
      continue;
    }
    if (MMathRotTransPersClip(&out[k], mefCamParams.camera, &mefCamParams.worldToScreen, &points[k])) ++clipped;
  }
  return clipped;
}

ZglMatrix billboard_at(const ZglVector *centre) {
  ZglMatrix m = mefCamParams.billboard;
  m.m[3][0] = centre->x, m.m[3][1] = centre->y, m.m[3][2] = centre->z, m.m[3][3] = 1.0f;
  return m;
}

}  // namespace

extern "C" {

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
    o->params = *params;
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

s32 MEfCreate_EAC00(MEfObj *) { return 0; }
s32 MEfCreate_SO14(MEfObj *) { return 0; }

void MEfGetActorMatrix(ZglMatrix *out, void *actorRecord, s32 point) {
  *out = McMathUnitMatrix;
  // Script data name the actors: only a record of the actor table is one.
  sActor *a = sef_actor_at(actorRecord);
  if (!a) {
    MOutputDebugStringWarn("MEfGetActorMatrix: actor is NULL");
    return;
  }
  if (point == POINT_ROOT || point == POINT_ROOT_RAISED) {
    MMathRotateMatrixY(out, nullptr, a->rotation[1]);
    out->m[3][0] = a->position.x, out->m[3][1] = a->position.y, out->m[3][2] = a->position.z;
    out->m[3][3] = 1.0f;
    if (point == POINT_ROOT_RAISED) out->m[3][1] = RAISED_Y;
    return;
  }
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

void MEfGetActorCoord(ZglVector *out, void *actorRecord, s32 point) {
  ZglMatrix m;
  MEfGetActorMatrix(&m, actorRecord, point);
  *out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

void MEfCalcWeaponCoord(ZglVector *out, const MEfParams *p) {
  ZglMatrix m;
  MEfGetActorMatrix(&m, p->weapon, p->srcPoint);
  *out = apply(m, mef_finite(p->srcOffset.x), mef_finite(p->srcOffset.y), mef_finite(p->srcOffset.z));
  out->w = 1.0f;
}

void MEfCalcAngle(ZglVector *out, const ZglVector *from, const ZglVector *to) {
  const f32 dx = to->x - from->x, dy = to->y - from->y, dz = to->z - from->z;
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
  const ZglVector c = *centre;
  *out = {c.x + radius * zglCos(t), c.y, c.z + radius * zglSin(t), c.w};
}

void MEfScatterXY(ZglVector *out, const ZglVector *target, const ZglVector *origin, f32 radius) {
  ZglVector angles;
  MEfCalcAngle(&angles, origin, target);
  ZglMatrix m;
  MMathRotateMatrixYX(&m, nullptr, &angles);
  m.m[3][0] = origin->x, m.m[3][1] = origin->y, m.m[3][2] = origin->z, m.m[3][3] = 1.0f;
  const f32 phi = MMathMakeRandom2PI();
  const f32 r = MMathMakeRandom() * radius;
  *out = apply(m, r * zglCos(phi), r * zglSin(phi), 0.0f);
}

s32 MEfMake4Vertex(MIVector *out, const ZglVector *centre, f32 half) {
  const ZglMatrix m = billboard_at(centre);
  const ZglVector p[4] = {apply(m, half, half, 0.0f), apply(m, half, -half, 0.0f), apply(m, -half, half, 0.0f),
                          apply(m, -half, -half, 0.0f)};
  return project4(out, p);
}

s32 MEfMake4Vertex2(MIVector *out, const ZglVector *centre, f32 half, f32 angle) {
  const ZglMatrix m = billboard_at(centre);
  const f32 d = CORNER_REACH * half;
  ZglVector p[4];
  for (int k = 0; k < 4; ++k) {
    const f32 a = angle + mefVertex2CornerTable[k];
    p[k] = apply(m, d * zglCos(a), d * zglSin(a), 0.0f);
  }
  return project4(out, p);
}

void MEfDrawModel(const ZglMatrix *place, void *model, void *texture) {
  if (!model) return;
  if (texture) nmlModelSetTexture((const ZtxTexture *)texture);
  nmlModelSetPlace(place);
  nmlModelEntry((LexModel *)model);
}

void MGsGPInit(MGsGP *gp, u128 *buffer, u32 capacity) {
  gp->start = buffer ? buffer : scratchpad();
  gp->capacity = buffer ? capacity : GR_GP_QWC;
  gp->p = gp->start;
  gp->written = 0;
  gp->nreg = 0;
}

void MGsGPTerm(MGsGP *gp) {
  if (!gp->written) return;
  sGrGp send = {gp->start, gp->written};
  grPacketSend(&send);
  gp->p = gp->start;
  gp->written = 0;
  gp->nreg = 0;
}

}  // extern "C"

bool mef_gp_open(MGsGP *gp, u32 prim, u64 regs, u32 nreg) {
  if (gp->nreg) mef_gp_close(gp);
  if (!room(gp, 1)) return false;
  const bool pre = prim != ~0u;
  *gp->p = {gif_tag_lo(0, true, GIF_FLG_PACKED, nreg, pre, pre ? prim : 0), regs};
  gp->nreg = nreg;
  return true;
}

u128 *mef_gp_loop(MGsGP *gp) {
  if (!gp->nreg) return nullptr;
  const u32 loops = gif_tag_nloop(gp->p->lo);
  if (!room(gp, 1 + (loops + 1) * gp->nreg)) return nullptr;
  tag_nloop_add(gp->p);
  return gp->p + 1 + loops * gp->nreg;
}

void mef_gp_close(MGsGP *gp) {
  if (!gp->nreg) return;
  const u32 qwc = 1 + gif_tag_nloop(gp->p->lo) * gp->nreg;
  gp->p += qwc;
  gp->written += qwc;
  gp->nreg = 0;
}

void mef_gp_env(MGsGP *gp, bool textured) {
  const u64 regs[5][2] = {{TEST, GS_REG_TEST_1},
                          {TEX1, GS_REG_TEX1_1},
                          {CLAMP, GS_REG_CLAMP_1},
                          {ZBUF, GS_REG_ZBUF_1},
                          {ALPHA, GS_REG_ALPHA_1}};
  if (!mef_gp_open(gp, ~0u, GIF_REG_AD, 1)) return;
  for (const auto &r : regs) {
    if (!textured && (r[1] == GS_REG_TEX1_1 || r[1] == GS_REG_CLAMP_1)) continue;
    if (u128 *q = mef_gp_loop(gp)) *q = {r[0], r[1]};
  }
  mef_gp_close(gp);
}

void mef_gp_tex0(MGsGP *gp, u64 tex0) {
  if (!mef_gp_open(gp, ~0u, GIF_REG_AD, 1)) return;
  if (u128 *q = mef_gp_loop(gp)) *q = {tex0, GS_REG_TEX0_1};
  mef_gp_close(gp);
}

void mef_gp_sprite(MGsGP *gp, const MIVector *corners, u8 r, u8 g, u8 b, u8 a) {
  // The whole quad or nothing: a tag with fewer corners would draw a part.
  if (!room(gp, 1 + 4 * 3)) return;
  if (!mef_gp_open(gp, MEF_PRIM_SPRITE, MEF_REGS_SPRITE, 3)) return;
  const u128 colour = mef_rgba(r, g, b, a);
  for (int k = 0; k < 4; ++k) {
    u128 *q = mef_gp_loop(gp);
    if (!q) break;
    const f32 stq[4] = {McEfSTQtbl[k][0], McEfSTQtbl[k][1], McEfSTQtbl[k][2], 0.0f};
    memcpy(&q[0], stq, sizeof q[0]);
    q[1] = colour;
    memcpy(&q[2], &corners[k], sizeof q[2]);
  }
  mef_gp_close(gp);
}

u128 MefStrip::vertex(const ZglVector &p) {
  MIVector v = {0, 0, 0, (s32)MEF_NO_KICK};
  bool clipped = true;
  if (mefCamParams.camera) clipped = MMathRotTransPersClip(&v, mefCamParams.camera, &mefCamParams.worldToScreen, &p) != 0;
  if (clipped) {
    countdown_ = hold_;
  } else if (countdown_ > 0) {
    --countdown_;
    v.w = (s32)MEF_NO_KICK;
  }
  u128 q;
  memcpy(&q, &v, sizeof q);
  return q;
}

u128 *MefStrip::loop() {
  if (!open_) {
    if (!mef_gp_open(gp_, prim_, regs_, nreg_)) return nullptr;
    open_ = true;
  }
  return mef_gp_loop(gp_);
}

void MefStrip::end() {
  if (!open_) return;
  mef_gp_close(gp_);
  open_ = false;
}

u32 mef_dropped_for_tests(void) { return ms.dropped; }
