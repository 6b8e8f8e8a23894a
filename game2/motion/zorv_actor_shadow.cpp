/*
 * Draws actor ground shadows by turning actor state into calls on the shared shadow routines.
 * ACT_DrawShadow picks one of four styles from the actor's type, and each style starts with
 * begin_work, which loads the sink, camera and strength into the single file-wide state s. The
 * foot style also leaves its light, ground height and actor in s for DrawBlobbeShadowSub, so
 * drawing is not reentrant. The two drop styles send a volume header first, then the volumes, then
 * a tail. ACT_DrawShadowBegin and ACT_DrawShadowEnd pass the same sink to the shared begin and end
 * steps.
 */
#include "game2/motion/zorv_actor_shadow.h"

#include <cmath>

#include "game2/engine/math.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy_batch.h"

extern "C" {

// Chains of {joint, width A, width B} in hundredths, each ended by 255, the
// signed extension in hundredths and its axis; 255 ends the table.
const u8 dropShadowContactSmallTable[] = {
    2,  8, 10, 7,  5, 7, 8,  3, 5,  9,  3, 5, 10, 3, 5,  255, 10,  0,  //
    2,  8, 10, 3,  5, 7, 4,  3, 5,  5,  3, 5, 6,  3, 5,  255, 10,  0,  //
    11, 8, 10, 12, 6, 8, 13, 8, 10, 28, 3, 5, 29, 8, 10, 255, 231, 1,  // -0.25 along y
    14, 3, 5,  21, 3, 5, 22, 4, 6,  23, 3, 5, 24, 4, 6,  255, 15,  0,  //
    14, 3, 5,  15, 4, 6, 16, 3, 5,  17, 4, 6, 255, 15, 0,              //
    255,
};
const u8 dropShadowContactLargeTable[] = {
    2,  80, 100, 9,  50, 70, 10,  30, 50, 12, 30, 50, 13,  30, 50, 255, 10,  0,  //
    2,  80, 100, 3,  50, 70, 4,   30, 50, 6,  30, 50, 7,   30, 50, 255, 10,  0,  //
    15, 80, 100, 16, 60, 80, 17,  80, 100, 34, 30, 50, 35, 80, 100, 255, 231, 1,  //
    18, 30, 50,  26, 30, 50, 28,  40, 60, 31, 40, 60, 255, 15,  0,                 //
    18, 30, 50,  20, 40, 60, 23,  40, 60, 255, 15, 0,                              //
    255,
};
// The mask ignores bit 15 and the low 14 bits, so bit 14 separates the two bodies. For example,
// 0x18005 reduces to 0x10000 and takes the small table, while 0x14003 reduces to 0x14000 and takes
// the large one. The null table ends the search, so new rows go before it.
const ZorvShadowContact dropShadowContactDefinitions[3] = {
    {0xFFFF4000u, 0x10000u, dropShadowContactSmallTable, sizeof dropShadowContactSmallTable},
    {0xFFFF4000u, 0x14000u, dropShadowContactLargeTable, sizeof dropShadowContactLargeTable},
    {0, 0, nullptr, 0},
};
}

namespace {

// Exact marker height, compared with ==. When the actor's ground carries it, ground_of falls back
// to the actor's own y.
constexpr f32 NO_GROUND = -1000.0f;
// Direct-send group 1 (codes 2 copied, 3 by reference), played at the end
// of the camera's main pass: group 4 (codes 8 and 9) plays before the
// sorted models, so the map drawn after it would cover the shadows.
constexpr s32 DIRECT_SEND = 2, DIRECT_REFERENCE = 3;
constexpr s32 FOOT_JOINTS[2] = {9, 5};
constexpr s32 DEFAULT_CAMERA = 8;

void send(s32 code, const void *data, s32 qwc) { nmlModelDirectSend(code, data, qwc); }
void project(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *points, int count, int camera) {
  zglRotTransPersN(out, model, points, count, camera);
}
u32 display_base() { return sRender.sRenderDisplayBase; }

// The display base is passed as a function, so it is read when the shared code asks for it and not
// frozen at start-up.
const ShadowVolumeSink sink = {send, DIRECT_SEND, DIRECT_REFERENCE, project, display_base};

// Only work is set for the four styles. foot, ground_y and foot_actor have meaning just while
// DrawBlobbeShadow runs its joint loop.
struct ShadowState {
  ActShadowWork work;
  ShadowFootLight foot;
  f32 ground_y;
  const ZorvActor *foot_actor;
};
ShadowState s;

f32 ground_of(const ZorvActor *a) { return a->ground.height == NO_GROUND ? a->position[1] : a->ground.height; }

// Intensity 0.5 gives 45. Zero, negative and NaN intensities fail the comparison and give 0, which
// avoids the undefined conversion of a negative float to unsigned. There is no upper limit here:
// 2.0 gives 180.
u32 strength_alpha(const ZorvActor *a) {
  const f32 v = 90.0f * a->shadowIntensity;
  return v > 0.0f ? (u32)v : 0u;
}

const ZglMatrix &world_of(const ZorvActor *a) { return *(const ZglMatrix *)a->drawMatrix; }

// The lights the draw hands the renderer: the second direction when it is
// in use, else the first.
ZglVector light_of(const ZorvActor *a) {
  // The flag decides which of the actor's two light sets is read; the choice of direction within
  // that set follows from the w test.
  const sLightSet &set = (a->drawFlags & ZORV_DRAW_BUILD_LIGHTS) ? a->builtLightSet : a->lightSet;
  const ZglVector &second = set.v[LIGHT_SET_SPECIAL];
  return second.w != 0.0f ? second : set.v[LIGHT_SET_DIRECTION];
}

// Must run before s.work is used, because s still holds the previous actor's values. The size
// field carries the strength, which the drop styles hand to the volume header.
void begin_work(const ZorvActor *a) {
  s.work.sink = &sink;
  s.work.camera = zorv_shadow_camera();
  s.work.size = strength_alpha(a);
}

}  // namespace

s32 zorv_shadow_camera(void) {
  for (s32 i = 0; i < 8; ++i)
    if (const sCamera *c = zglStudioGetCamera2(i); c && c->active == 1) return i;
  return DEFAULT_CAMERA;
}

extern "C" {

void ACT_DrawShadowBegin(void) { shadow_begin(sink); }
void ACT_DrawShadowEnd(void) { shadow_end(sink); }

void ACT_DrawShadow(ZorvActor *a) {
  // This also skips a circle shadow, although that style does not read the joint matrices.
  if (!a || !a->pGlobalMat) return;
  const u32 type = a->type;
  // Types 0 to 3, 8 and 9 match no branch and draw nothing.
  if (type == ZORV_SHADOW_CIRCLE || type > 9)
    DrawCircleShadow(a);
  else if (type == ZORV_SHADOW_FEET)
    DrawBlobbeShadow(a);
  else if (type == ZORV_SHADOW_DROP_CIRCLE)
    DrawDropCircle(a);
  else if (type == ZORV_SHADOW_DROP)
    DrawDropShadow(a);
}

void DrawCircleShadow(ZorvActor *a) {
  begin_work(a);
  ZglMatrix m;
  zglMatrixUnit(&m);
  // Only the yaw is applied, so the circle stays flat when the actor pitches or rolls. The
  // translation is then written straight into the last row, with a 0.02 lift that keeps the circle
  // from coinciding with the ground.
  zglMatrixRotY(&m, &m, a->rotation[1]);
  m.m[3][0] = a->position[0];
  m.m[3][1] = ground_of(a) + 0.02f;
  m.m[3][2] = a->position[2];
  m.m[3][3] = 1.0f;
  shadow_circle(s.work, m, a->shadowSize, strength_alpha(a));
}

void DrawBlobbeShadow(ZorvActor *a) {
  begin_work(a);
  s.foot = shadow_foot_light(light_of(a));
  s.ground_y = ground_of(a) + 0.02f;
  // DrawBlobbeShadowSub takes no actor argument and finds it here. It is cleared after the loop,
  // so a call from outside the loop returns without drawing.
  s.foot_actor = a;
  for (s32 j : FOOT_JOINTS)
    if ((u32)j < a->matrixNodes) DrawBlobbeShadowSub(&s.work, (const ZglMatrix *)a->pGlobalMat[j]);
  s.foot_actor = nullptr;
}

void DrawBlobbeShadowSub(ActShadowWork *w, const ZglMatrix *joint) {
  const ZorvActor *a = s.foot_actor;
  if (!a || !w || !joint) return;
  // The joint's world point: its model-space place through the actor's.
  ZglMatrix W;
  zglMatrixMul(&W, &world_of(a), joint);
  const ZglVector p = {W.m[3][0], W.m[3][1], W.m[3][2], 1.0f};
  // Two heights go in: p is the foot in world space, while joint->m[3][1] is its height in model
  // space, before the actor's placement.
  shadow_foot(*w, p, s.foot, joint->m[3][1], s.ground_y);
}

void DrawDropCircle(ZorvActor *a) {
  begin_work(a);
  shadow_volume_header(sink, s.work.size);
  ZglVector base = {a->position[0], ground_of(a) + 0.02f, a->position[2], 1.0f};
  const f32 *o = a->shadowOffset;
  // An attached, nonzero offset replaces the whole base point, including its ground height.
  // Otherwise the column stands on the ground under the actor's position.
  if (a->shadowAttach && (o[0] != 0.0f || o[1] != 0.0f || o[2] != 0.0f)) {
    const ZglVector off = {o[0], o[1], o[2], 1.0f};
    zglVectorMulMat(&base, &world_of(a), &off);
    PxyModel *m = a->model;
    if (m && pxy_model_check(m) && m->jointCount > 0) {
      // The lowest joint (of those the actor's sets hold) sets the height.
      f32 low = 100000.0f;
      // Model joints start at matrix slot 2, hence j + 2. With 5 matrix nodes, j stops after 2
      // even if the model has more joints. The joint's model-space y is added to the actor's y
      // without rotation or scale.
      for (s32 j = 0; j < m->jointCount && (u32)(j + 2) < a->matrixNodes; ++j)
        low = fminf(low, a->position[1] + a->pGlobalMat[j + 2][3][1]);
      base.y = low;
    }
  }
  shadow_column(s.work, base.x, base.y, base.z, a->shadowSize);
  // The tail is sent only when the volume call reports a non-negative result.
  if (shadow_draw_volumes(s.work, 1) >= 0) shadow_volume_tail(sink);
}

void DrawDropShadow(ZorvActor *a) {
  begin_work(a);
  shadow_volume_header(sink, s.work.size);
  // At most one row is drawn. The header and tail are sent even when no row matches.
  for (const ZorvShadowContact &row : dropShadowContactDefinitions) {
    if (!row.table) break;
    if ((a->shadowBody & row.mask) == row.value) {
      DrawDropShadowSub(a, row.table, row.bytes);
      break;
    }
  }
  shadow_volume_tail(sink);
}

void DrawDropShadowSub(ZorvActor *a, const u8 *table, u32 bytes) {
  if (!a || !a->pGlobalMat) return;
  // The ground height passed on is lowered by 0.5, so the volumes are given a level below the
  // visible ground instead of one level with it.
  shadow_bone_volumes(s.work, table, bytes, world_of(a), (const ZglMatrix *)a->pGlobalMat, (int)a->matrixNodes,
                      light_of(a), ground_of(a) - 0.5f);
}

}  // extern "C"
