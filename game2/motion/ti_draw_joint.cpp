/*
 * Turns skeleton bones, joint axes and collision rings into GS line lists in the current frame
 * packet. tiDrawJointDrawLists walks the hierarchy records, stretches a small wire mesh along a
 * bone and draws it with the parent's matrix. Bones, axes and rings share one path: transform the
 * points, project them through the active camera, then pack them behind a GIF tag. The meshes, the
 * ring points and the tag state are single static objects, so an orient or build call must be
 * followed by its draw before the next one overwrites the result.
 */
#include "game2/motion/ti_draw_joint.h"

#include <cmath>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "game2/engine/camera.h"
#include "game2/engine/matrix.h"
#include "game2/engine/quat.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/gif_tag.h"

extern "C" {
TiDrawJointGlobals tiDrawJointGlobals;
// Primitive type 1 is the GS line, which takes vertices in pairs, so 16 mesh points give 8
// separate lines. The three registers match nreg 3 and the three quadwords packed per vertex;
// nloop is filled in for each list.
TiGifTagState tiDrawJointGifState = {0, 1, 3, GIF_FLG_PACKED, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                     GIF_REG_RGBAQ | GIF_REG_ST << 4 | GIF_REG_XYZ2 << 8};
const s32 tiDrawJointAxisColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
const s32 tiDrawJointMeshColour[3] = {96, 96, 170}, tiDrawJointSelectedColour[3] = {204, 170, 255};
const s32 tiDrawJointDynamicsColour[3] = {170, 96, 96}, tiDrawJointSelectedDynamicsColour[3] = {255, 204, 170};
ZglVector tiDrawJointMeshBase[TI_DRAW_JOINT_MESH_POINTS], tiDrawJointMeshPoints[TI_DRAW_JOINT_MESH_POINTS];
}

namespace {

// The z written for lists packed without depth, as bones and rings are. Axes keep their projected
// z.
constexpr u32 NO_DEPTH = 0xFFFF00;
constexpr f32 RING_STEP = 0.26179934f;  // pi / 12
constexpr u32 MOST_POINTS = 64;         // the longest list: a ring

struct Scratch {
  ZglVector meshTransformed[TI_DRAW_JOINT_MESH_POINTS];
  ZglScreenVertex meshScreen[TI_DRAW_JOINT_MESH_POINTS];
  ZglVector axis[3][2];  // origin and tip of x, y, z
  ZglVector axisTransformed[2];
  ZglScreenVertex axisScreen[2];
  ZglVector ring[TI_DRAW_RING_POINTS], ringTransformed[TI_DRAW_RING_POINTS];
  ZglScreenVertex ringScreen[TI_DRAW_RING_POINTS];
};
// Shared by the draw calls here, so none of them may run at the same time as another.
Scratch w;

bool ok(const void *p, const char *what, const char *module = "TiDrawJoint") {
  if (!p) assertFailed(what, module, __LINE__);
  return p != nullptr;
}

// The bone mesh of length `tip` and size s: four lines out to the corners,
// four on to the tip.
void build_mesh_base(f32 s, f32 tip) {
  // With s at 0 the corners fall on the origin and the bone shows as a plain line from joint to
  // tip. The tips land in entries 9, 11, 13 and 15.
  const ZglVector corners[4] = {{s, s, 0, 1}, {s, -s, 0, 1}, {s, 0, s, 1}, {s, 0, -s, 1}};
  for (u32 i = 0; i < 4; ++i) {
    tiDrawJointMeshBase[2 * i] = {0, 0, 0, 1};
    tiDrawJointMeshBase[2 * i + 1] = corners[i];
    tiDrawJointMeshBase[8 + 2 * i] = corners[i];
    tiDrawJointMeshBase[8 + 2 * i + 1] = {tip, 0, 0, 1};
  }
}

void draw_points(u32 n, const ZglMatrix *m, const ZglVector *in, ZglVector *mid, ZglScreenVertex *out,
                 const s32 *colour, s32 depth) {
  tiDrawJointTransformPoints((s32)n, m, in, mid);
  // Without a camera nothing is projected, and packing is skipped so that old screen points are
  // not sent.
  if (tiDrawJointScreenPoints((s32)n, mid, out)) tiDrawJointPackPoints((s32)n, out, colour, depth);
}

// p x G x D: the node's matrix, then the actor's draw matrix.
ZglMatrix node_matrix(const ZglMatrix *global, u32 node, const ZglMatrix *draw) {
  ZglMatrix m;
  zglMatrixMul(&m, draw, &global[node]);
  return m;
}

s32 parent_of(const u8 *rec) {
  s32 p;
  memcpy(&p, rec, 4);
  return p;
}

struct Walk {
  const ZglMatrix *global, *draw;
  u32 nodes;  // the global matrices there are
  u32 count;  // the running node count of the axes
  f32 axis;
  // The counter moves on even past the last matrix, but stays put when the axis length is 0, as
  // nothing then reads it.
  void axes() {
    if (axis != 0.0f && count < nodes) {
      const ZglMatrix m = node_matrix(global, count, draw);
      tiDrawJointDrawAxes(&m, axis);
    }
    if (axis != 0.0f) ++count;
  }
  // One boned record: false when skipped whole (no parent).
  bool bone(const u8 *rec, u32 rest, const s32 *colour) {
    const s32 parent = parent_of(rec);
    if (parent < 0) return false;
    // A parent past the matrices costs the bone its mesh, yet the result is still true and the
    // caller goes on to the axes.
    if ((u32)parent < nodes) {
      ZglVector v;
      memcpy(&v, rec + rest, 12);
      v.w = 0.0f;
      tiDrawJointOrientMesh(&v);
      const ZglMatrix m = node_matrix(global, (u32)parent, draw);
      tiDrawJointDrawMesh(&m, colour);
    }
    return true;
  }
};

}  // namespace

extern "C" {

void tiDrawJointDrawLists(ZorvActor *actor, const ZglMatrix *global, const ZglMatrix *draw) {
  if (!ok(actor, "pAct") || !ok(global, "pGlobalMat") || !ok(draw, "pDrawMat")) return;
  const u8 *hrc = (const u8 *)actor->motionPack.pHrcData;
  if (!hrc || !tiZhrCheck(hrc)) return;
  ZhrHeader h;
  memcpy(&h, hrc, sizeof h);
  // The tip length of 1 is provisional: tiDrawJointOrientMesh puts in the bone's own length before
  // each mesh is drawn.
  build_mesh_base(tiDrawJointGlobals.meshSize, 1.0f);
  zglMatrixStackUnit();
  Walk walk{global, draw, h.numTransform, 0, tiDrawJointGlobals.axisLength};
  const s32 selected = actor->indices[0], selectedDynamics = actor->indices[1];
  for (u32 i = 0; i < 2; ++i) walk.axes();  // the roots: no mesh
  struct Group {
    u32 offset, count, first;  // first: its first node number
  };
  // The two roots are already counted above. The test stops the unsigned subtraction from wrapping
  // on a short table.
  const u32 joints = h.jointCount > 2 ? h.jointCount - 2 : 0;
  const u32 g2 = h.jointCount, g3 = g2 + h.group2Count, faces = g3 + h.group3Count;
  // Node numbers run on from group to group: with 20 joints, 5 records in group 2 and 3 in group
  // 3, the groups start at nodes 2, 20, 25 and 28. An offset of 0 empties a group but leaves the
  // later numbers alone.
  const Group groups[4] = {{ZHR_JOINTS_OFFSET, joints, 2},
                           {h.group2Offset ? h.group2Offset : 0, h.group2Offset ? h.group2Count : 0, g2},
                           {h.group3Offset ? h.group3Offset : 0, h.group3Offset ? h.group3Count : 0, g3},
                           {h.faceOffset, h.faceOffset ? h.faceCount : 0, faces}};
  for (u32 g = 0; g < 4; ++g) {
    const u32 size = g == 3 ? ZHR_FACE_SIZE : ZHR_JOINT_SIZE, rest = g == 3 ? 12 : 4;
    for (u32 i = 0; i < groups[g].count; ++i) {
      const u32 node = groups[g].first + i;
      const s32 *colour = (s32)node == selected ? tiDrawJointSelectedColour : tiDrawJointMeshColour;
      if (walk.bone(hrc + groups[g].offset + size * i, rest, colour)) walk.axes();
    }
  }
  const u8 *rec = hrc + h.dynamicsOffset;
  for (u32 i = 0; i < h.dynamicsCount; ++i) {
    // This selection is an index into the dynamics records, from 0, not a node number.
    const s32 *colour = (s32)i == selectedDynamics ? tiDrawJointSelectedDynamicsColour : tiDrawJointDynamicsColour;
    u32 c[3];
    memcpy(c, rec + 28, 12);
    if (walk.bone(rec, 48, colour)) walk.axes();
    // Records vary in length: the three counts tell how many 16-byte entries follow the fixed
    // part, so counts of 2, 1 and 0 add 48 bytes. The step is taken for skipped bones too, or the
    // walk would lose its place.
    rec += ZHR_DYNAMICS_SIZE + 16 * (c[0] + c[1] + c[2]);
  }
  for (u32 i = 0; i < h.locatorCount; ++i) walk.axes();  // the locators: no mesh
  // A selection lasts for one completed draw; -1 matches no node or record.
  actor->indices[0] = actor->indices[1] = -1;
}

void tiDrawJointDrawAxes(const ZglMatrix *matrix, f32 length) {
  if (!ok(matrix, "pCurrMat")) return;
  for (u32 a = 0; a < 3; ++a) {
    w.axis[a][0] = {0, 0, 0, 1};
    w.axis[a][1] = {a == 0 ? length : 0.0f, a == 1 ? length : 0.0f, a == 2 ? length : 0.0f, 1};
    draw_points(2, matrix, w.axis[a], w.axisTransformed, w.axisScreen, tiDrawJointAxisColours[a], 1);
  }
}

void tiDrawJointDrawMesh(const ZglMatrix *matrix, const s32 *colour) {
  if (!ok(matrix, "pCurrMat")) return;
  draw_points(TI_DRAW_JOINT_MESH_POINTS, matrix, tiDrawJointMeshPoints, w.meshTransformed, w.meshScreen, colour, 0);
}

void tiDrawJointOrientMesh(const ZglVector *bone) {
  ZrgVector v = {bone->x, bone->y, bone->z, 0.0f};
  f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len != 1.0f) {
    // A zero-length bone divides by a tiny number instead of 0, which leaves v at zero rather than
    // NaN.
    const f32 d = len == 0.0f ? 1e-7f : len;
    v.x /= d, v.y /= d, v.z /= d;
  }
  // Only the tips move with the bone's length; the corners keep their distance from the joint, so
  // a long bone is not a fatter one.
  for (u32 i = 0; i < 4; ++i) tiDrawJointMeshBase[8 + 2 * i + 1].x = len;
  const ZrgVector axis = {1, 0, 0, 0};
  ZrgVector q;
  if (ZrgQuaternionFromVectors(&q, &axis, &v)) {
    ZglMatrix m;
    ZrgQuaternionToMatrix(&m, &q);
    for (u32 i = 0; i < TI_DRAW_JOINT_MESH_POINTS; ++i) _ApplyMatrix(&tiDrawJointMeshPoints[i], &m, &tiDrawJointMeshBase[i]);
    for (ZglVector &p : tiDrawJointMeshPoints) p.w = 1.0f;
    return;
  }
  // Straight back along the axis: the mirrored mesh.
  for (u32 i = 0; i < TI_DRAW_JOINT_MESH_POINTS; ++i) {
    // Negating the points maps the four corners onto the set that a half turn would give, so the
    // wire shape is the same.
    const ZglVector &b = tiDrawJointMeshBase[i];
    tiDrawJointMeshPoints[i] = {-b.x, -b.y, -b.z, 1.0f};
  }
}

void tiDrawJointTransformPoints(s32 count, const ZglMatrix *matrix, const ZglVector *in, ZglVector *out) {
  for (s32 i = 0; i < count; ++i) {
    // The copy lets in and out be the same array.
    const ZglVector p = in[i];
    for (int k = 0; k < 4; ++k)
      (&out[i].x)[k] = p.x * matrix->m[0][k] + p.y * matrix->m[1][k] + p.z * matrix->m[2][k] + p.w * matrix->m[3][k];
    out[i].w = 1.0f;
  }
}

s32 tiDrawJointScreenPoints(s32 count, const ZglVector *in, ZglScreenVertex *out) {
  sCamera *camera = zglStudioGetActiveCamera();
  if (!camera) return 0;
  // The push and pop keep the caller's matrix, as the load replaces the top of the stack.
  zglMatrixStackPush();
  zglMatrixStackLoad(&camera->clipMatrix);
  for (s32 i = 0; i < count; ++i) zglMatrixStackRTPS(&out[i], &in[i], &camera->viewportScale, &camera->viewportOffset);
  zglMatrixStackPop(1);
  return 1;
}

void tiDrawJointPackPoints(s32 count, const ZglScreenVertex *points, const s32 *colour, s32 withDepth) {
  const bool src = ok(points, "pSrc"), col = ok(colour, "pCol");
  ZglPacket *p = zglPacketGetCurrent();
  if (!ok(p, "pVIF1PK") || !src || !col || count <= 0 || (u32)count > MOST_POINTS) return;
  // One vertex out of range drops the whole list. The casts make a negative x or y huge, so a
  // single compare covers both ends of the 16-bit range.
  for (s32 i = 0; i < count; ++i)
    if ((u32)points[i].x > 0xFFFF || (u32)points[i].y > 0xFFFF || points[i].z < 0) return;
  // One quadword for the tag and three per vertex: an axis of 2 points takes 7, a ring of 48 takes
  // 145.
  const u32 qwc = 3 * (u32)count + 1;
  const ZglGifRoom room = zgl_packet_gif_room(p, qwc);
  if (!room.at) return;
  // The list is put together in the console's scratchpad RAM, then copied into the packet in one
  // go.
  u128 *q = (u128 *)(uintptr_t)0x70000000u;
  tiDrawJointGifState.nloop = (u16)count;
  tiDrawJointSetGifTag(&q[0], &tiDrawJointGifState);
  // PACKED colour holds one component in the low bits of each 32-bit lane: red and green here,
  // blue and alpha in the next word.
  const u64 rgba = (u64)(u32)colour[0] | (u64)(u32)colour[1] << 32;
  const u64 ba = (u64)(u32)colour[2] | (u64)255u << 32;
  for (s32 i = 0; i < count; ++i) {
    const ZglScreenVertex &v = points[i];
    const u32 z = withDepth ? (u32)v.z : NO_DEPTH;
    q[1 + 3 * i] = {rgba, ba};
    q[2 + 3 * i] = {0, 0};
    q[3 + 3 * i] = {(u64)(u32)v.x | (u64)(u32)v.y << 32, (u64)z};
  }
  memcpy(room.at, q, 16 * qwc);
  zgl_packet_gif_keep(p, room, qwc);
}

void tiDrawJointSetGifTag(u128 *tag, TiGifTagState *s) {
  // The packed ST values are zeros, so texturing is forced off whatever the state says.
  s->tme = 0;
  const u32 prim = (s->type & 7u) | (s->iip & 1u) << 3 | (s->tme & 1u) << 4 | (s->fge & 1u) << 5 |
                   (s->abe & 1u) << 6 | (s->aa1 & 1u) << 7 | (s->fst & 1u) << 8 | (s->ctxt & 1u) << 9;
  tag->lo = gif_tag_lo(s->nloop, s->eop != 0, s->flg, s->nreg, s->pre != 0, prim);
  tag->hi = s->regs;
}

void tiDrawCollisionDrawObjectRing(const ZglVector *centre, const s32 *colour, f32 radius) {
  sCamera *camera = zglStudioGetActiveCamera();
  if (!ok(centre, "pCenter", "TiDrawCollision") || !camera) return;
  zglMatrixStackUnit();
  zglCurSetRotateY(camera->shootAngle.y);
  zglCurMulRotateX(camera->shootAngle.x);
  zglCurMulRotateZ(camera->shootAngle.z);
  // The ring takes its tilt from the current matrix, so it must be built while that holds the
  // camera's angles, before the translation is set.
  tiDrawCollisionBuildRing(radius);
  const ZglCurVector at = {{centre->x, centre->y, centre->z, 1.0f}};
  zglCurSetTranslate(&at);
  ZglMatrix m;
  zglCurMatrixGet(&m);
  tiDrawCollisionDrawRing(&m, colour);
}

void tiDrawCollisionBuildRing(f32 radius) {
  ZglMatrix turn;
  zglCurMatrixGet(&turn);
  for (u32 i = 0; i < TI_DRAW_RING_POINTS / 2; ++i) {
    // Both ends are stored for each segment because lines do not share vertices. Segment 0 runs
    // from 0 to 15 degrees and segment 23 from 345 to 360, which closes the circle.
    const f32 a = (f32)i * RING_STEP, b = (f32)(i + 1) * RING_STEP;
    const ZglVector from = {radius * std::cos(a), radius * std::sin(a), 0, 1},
                    to = {radius * std::cos(b), radius * std::sin(b), 0, 1};
    tiDrawJointTransformPoints(1, &turn, &from, &w.ring[2 * i]);
    tiDrawJointTransformPoints(1, &turn, &to, &w.ring[2 * i + 1]);
  }
}

void tiDrawCollisionDrawRing(const ZglMatrix *matrix, const s32 *colour) {
  const bool col = ok(colour, "pCol", "TiDrawCollision"), mat = ok(matrix, "pTransMat", "TiDrawCollision");
  if (col && mat) draw_points(TI_DRAW_RING_POINTS, matrix, w.ring, w.ringTransformed, w.ringScreen, colour, 0);
}

void tiDrawCollisionDummy(void) {}

}  // extern "C"
