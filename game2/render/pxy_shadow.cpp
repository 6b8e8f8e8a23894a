/*
 * Draws the shadows of the batches in pxyState, in three ways chosen by each record's
 * pxyShadowMode. Modes 1, 4 and 5 render a silhouette into the texture buffer and project it onto
 * the overlay batches, mode 2 lays down a circle texture, and mode 3 draws the model through its
 * shadow matrix into frame alpha. pxySetupShadowProjector has to run first for the projected kind:
 * it fills a heap block that the silhouette and receiver steps read back. Marker bits in
 * nmlRenderStatus are set around an upload and taken off afterwards, with the model cache cleared
 * so the altered state is sent. The passes stop early when the packet is nearly full.
 */
#include "game2/render/pxy_shadow.h"

#include <cmath>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/math/matrix_stack.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/math.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/render/culling.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_draw.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_part.h"
#include "game2/render/pxy_upload.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
alignas(16) u128 pxyCircleShadowTexture[CIRCLE_SHADOW_IMAGE_QWC];
alignas(16) u128 s_aCircleShadowClut[CIRCLE_SHADOW_CLUT_QWC];
s32 pxyShadowTexturesReady;
const u8 pxyFadeRampOrderTable[PXY_FADE_RAMP] = {
    0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31,
};
}

namespace {

PxyState &S = pxyState;
// Counts the passes ended early by packet_full since the last reset.
u32 cuts;

constexpr f32 SHADOW_OFF_METRIC = 139000.0f, SHADOW_FULL_METRIC = 173000.0f;
constexpr f32 PACKET_LIMIT = 85.0f;
constexpr u32 TEST_GEQUAL = 0x50000;
constexpr u32 ALPHA_DARKEN = 66, ALPHA_MULTIPLY = 137;
constexpr f32 PI = 3.14159265f;

// These modes share the silhouette path; 2 and 3 have passes of their own.
bool projected(s32 mode) { return mode == 1 || mode == 4 || mode == 5; }

// Above 85 percent of the chain area or the heap the pass ends.
bool packet_full() {
  // Exactly 85 percent still draws. The margin is tested once per caster, before its first packet
  // write, so a caster is not abandoned here halfway through.
  if (zglPacketQueuedPercent() <= PACKET_LIMIT && zglPacketBufferUsedPercent() <= PACKET_LIMIT) return false;
  ++cuts;
  pxy_packet_skip();
  PC_LOG_ONCE("pxy: the packet is above 85 percent: the shadows left are not drawn this frame");
  return true;
}

bool camera_draws(const PxyDrawRecord *r) { return pxy_camera_draws(r); }

ZglMatrix identity() {
  ZglMatrix m;
  zglMatrixUnit(&m);
  return m;
}

// A point (w 1) and a direction (w 0) through a matrix.
ZglVector point(const ZglMatrix &m, const ZglVector &p) {
  ZglVector o;
  const ZglVector v = {p.x, p.y, p.z, 1};
  _ApplyMatrix(&o, &m, &v);
  return o;
}

ZglVector direction(const ZglMatrix &m, const ZglVector &d) {
  ZglVector o;
  const ZglVector v = {d.x, d.y, d.z, 0};
  _ApplyMatrix33(&o, &m, &v);
  return o;
}

ZglVector normal(ZglVector v) {
  const f32 l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged instead of dividing by zero, and w is left alone.
  if (l > 0) v.x /= l, v.y /= l, v.z /= l;
  return v;
}

// a then b: a point goes through a first.
ZglMatrix then(const ZglMatrix &a, const ZglMatrix &b) {
  ZglMatrix out;
  zglMatrixMul(&out, &b, &a);
  return out;
}

ZglMatrix inverse(const ZglMatrix &m) {
  ZglMatrix out;
  zglMatrixInverse(&out, &m);
  return out;
}

u128 *shadow_of(const PxyDrawRecord *r) { return (u128 *)r->pxyCurrentShadow; }
// The index counts quadwords, so a matrix at n takes up n to n + 3.
ZglMatrix &matrix_at(u128 *sh, u32 qw) { return *(ZglMatrix *)&sh[qw]; }
ZglVector &vector_at(u128 *sh, u32 qw) { return *(ZglVector *)&sh[qw]; }

void frame_pair(u32 base, u32 mask) {
  // Set mask bits protect frame bits, so context 2 never writes alpha here whatever the mask. The
  // rows are just queued: the caller opens the queue before this and flushes it after.
  packet_gs_entry64(zgs::FRAME_1, pxy_frame(base, mask));
  packet_gs_entry64(zgs::FRAME_2, pxy_frame(base, mask | 0xFF000000));
}

void send_frame_pair(u32 base, u32 mask) { pxy_send_frame_pair(base, mask); }

void draw_part(PxyDrawRecord *r, PxyPart *part, bool views) {
  // The cells come first because the uploads below read the record and part from them. The draw
  // comes last, as it starts the program that uses what was uploaded.
  pxy_cells_set(r, part, 0);
  if (!(S.pxyFlags & PXY_FRAME_SKIP_TEXTURE_UPLOAD)) nmlPacketAddTexture();
  pxyUploadBoneMatrices();
  if (views) pxyUploadViewMatrices();
  pxyUploadPartState();
  pxyDrawPartData();
}

// Every entry of a batch within the draw-entry table.
template <class F>
void each_entry(const PxyBatch *b, F f) {
  if (!b) return;
  for (s32 i = 0; i < b->count; ++i) {
    const s32 at = b->first + i;
    // An index outside the table ends the whole batch, while an entry lacking its part or record
    // is merely passed over.
    if (at < 0 || at >= PXY_DRAW_ENTRIES) return;
    PxyDrawEntry &e = pxyDrawEntryTable[at];
    if (e.part && e.record) f(e);
  }
}

void send_state(PxyDrawRecord *r) {
  // Markers change what the uploads hold: the record goes again.
  nmlPacketClrModelCache();
  // Callers set their marker bit before coming here, since the record is uploaded with its status
  // as it stands.
  pxyUploadPacketState(r->nmlRenderStatus & PXY_STATUS_STENCIL, r);
  nmlPacketAddTransMicrocode(r);
}

const ZglMatrix *node_matrix(const PxyDrawRecord *r, const PxyPart *part) {
  if (!r->pxyPartMatrices || !r->pxyCurrentHeader) return nullptr;
  // The null result is not an error: the projector then uses the draw matrix alone, and the
  // receiver test takes identity.
  if (part->node < 0 || part->node >= r->pxyCurrentHeader->nodeCount) return nullptr;
  return &r->pxyPartMatrices[part->node];
}

bool sphere_in_box(const ZglVector &c, f32 radius, const ZglVector &min, const ZglVector &max) {
  const f32 *p = &c.x, *lo = &min.x, *hi = &max.x;
  // Compares extents axis by axis, so a sphere just off a corner is accepted though it does not
  // touch the box. On a box side from 0 to 10, a centre at -2 passes with radius 3 and fails with
  // radius 1. The pointers rely on x, y and z lying next to each other.
  for (int i = 0; i < 3; ++i)
    if (p[i] + radius < lo[i] || p[i] - radius > hi[i]) return false;
  return true;
}

bool box_in_box(const f32 a_min[3], const f32 a_max[3], const f32 t[3], const ZglVector &min, const ZglVector &max) {
  const f32 *lo = &min.x, *hi = &max.x;
  // The part's box is moved by t and not rotated, so it is compared as if aligned with the world
  // axes. Boxes that just touch count as overlapping.
  for (int i = 0; i < 3; ++i)
    if (a_min[i] + t[i] > hi[i] || a_max[i] + t[i] < lo[i]) return false;
  return true;
}

// Whether a receiver's part takes the caster's shadow in draw pass `pass`.
bool receives(const PxyDrawRecord *caster, const PxyDrawRecord *r, const PxyPart *part, s32 pass) {
  const u32 f = part->flags, frame = S.pxyFlags;
  if (f & PXY_PART_NO_SHADOW) return false;
  // Parts of an overlay model are placed by their own node matrices, and they are not held to the
  // caster's index list.
  const bool own_frames = r->pxyCurrentHeader && (r->pxyCurrentHeader->flags & PXY_MODEL_OVERLAY);
  if (!own_frames && pxyPartNotInIndexList(caster, part)) return false;
  const s32 mode = S.pxyShadowCasterMode;
  // In caster mode 2 the parts are split between the passes: pass 1 takes those flagged
  // PXY_PART_SHADOW_MODE2, and pass 0 drops those flagged PXY_PART_NO_STENCIL unless they carry
  // the other flag too. Caster mode 1 drops PXY_PART_NO_STENCIL outright.
  if ((frame & PXY_FRAME_MODE3) && mode == 2) {
    if (pass == 1 && !(f & PXY_PART_SHADOW_MODE2)) return false;
    if (pass == 0 && (f & (PXY_PART_SHADOW_MODE2 | PXY_PART_NO_STENCIL)) == PXY_PART_NO_STENCIL) return false;
  } else if (mode == 1 && (f & PXY_PART_NO_STENCIL)) {
    return false;
  }
  u128 *sh = shadow_of(caster);
  const ZglVector &min = vector_at(sh, PXY_SHADOW_BOX_MIN), &max = vector_at(sh, PXY_SHADOW_BOX_MAX);
  const ZglMatrix &draw = r->nmlModelDrawMatrix;
  const ZglVector centre = {part->sphere[0], part->sphere[1], part->sphere[2], 1};
  if (!own_frames) {
    if (frame & PXY_FRAME_MODE3) return box_in_box(part->boxMin, part->boxMax, draw.m[3], min, max);
    return sphere_in_box(point(draw, centre), part->sphere[3], min, max);
  }
  const ZglMatrix *node = node_matrix(r, part);
  const ZglMatrix n = node ? *node : identity();
  // The draw matrix is applied after the node's under PXY_FRAME_MODE3 alone; otherwise the node
  // matrix by itself is taken to give the position the box is compared with.
  const ZglVector c = frame & PXY_FRAME_MODE3 ? point(then(n, draw), centre) : point(n, centre);
  return sphere_in_box(c, part->sphere[3], min, max);
}

// The three caster blocks: the receiver's point into the scaled projector
// frame (926), the texture placement (963) and the caster block (914).
void upload_projector(const PxyDrawRecord *caster, const PxyDrawRecord *r, const PxyPart *part) {
  u128 *sh = shadow_of(caster);
  ZglMatrix to_receiver = r->nmlModelDrawMatrix;
  // With a part, its points go through the node matrix first and then the model's draw matrix.
  if (part)
    if (const ZglMatrix *node = node_matrix(r, part)) to_receiver = then(*node, r->nmlModelDrawMatrix);
  const ZglMatrix m = then(to_receiver, matrix_at(sh, PXY_SHADOW_SCALED_INVERSE));
  ZglVector p = vector_at(sh, PXY_SHADOW_POSITION), d = vector_at(sh, PXY_SHADOW_LIGHT_DIRECTION);
  if (part) {
    // The position and direction are stored in world space; the inverse brings them into the
    // part's own space, to match its vertices. At model level they are sent as stored.
    const ZglMatrix back = inverse(to_receiver);
    p = point(back, p);
    d = direction(back, d);
  }
  ZglMatrix block = identity();
  const f32 radius = caster->pxyModelPosition.w;
  // Scales the caster's diameter to 128: a radius of 4 gives 128 / 8 = 16. A radius of zero gives
  // 0 instead of a division by zero.
  block.m[0][0] = radius > 0 ? 128.0f / (2.0f * radius) : 0.0f;
  block.m[0][1] = caster->pxyShadowMode == 4 ? 1.0f : 0.0f;
  block.m[1][0] = S.pxyFlags & PXY_FRAME_SHADOW_UPLOAD ? 1.0f : 0.0f;
  const f32 *pp = &p.x, *dd = &d.x;
  // The first three rows carry one axis each, position in the third column and direction in the
  // fourth.
  for (int i = 0; i < 3; ++i) block.m[i][2] = pp[i], block.m[i][3] = dd[i];
  block.m[3][0] = d.x, block.m[3][1] = d.y, block.m[3][2] = d.z, block.m[3][3] = 0;
  // One tag, three UNPACK codes and 4 + 1 + 4 rows make 208 bytes. Reserving them together means
  // the three blocks go out as a set or not at all.
  Vif1Pk *pk = pxy_packet_room(16 + 3 * 16 + 9 * 16);
  if (!pk) return;
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenUpkCode(pk, PXY_VU1_SHADOW_MATRIX, PXY_VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(pk, &m, 4);
  sceVif1PkCloseUpkCode(pk);
  sceVif1PkOpenUpkCode(pk, PXY_VU1_SHADOW_UV, PXY_VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(pk, &sh[PXY_SHADOW_UV], 1);
  sceVif1PkCloseUpkCode(pk);
  sceVif1PkOpenUpkCode(pk, PXY_VU1_SHADOW_CASTER, PXY_VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(pk, &block, 4);
  sceVif1PkCloseUpkCode(pk);
}

// The caster's height band as the receiver's two clip planes.
void height_band(const PxyDrawRecord *caster, PxyDrawRecord *r) {
  if (!r->pxyClipPlanes) {
    // The allocator reserves one quadword more than asked, hence the - 1. If the heap is full the
    // receiver is left as it was, without a band.
    r->pxyClipPlanes = (ZglVector *)nmlPacketSetAttributeAlloc16N(PXY_CLIP_BLOCK_QWC - 1);
    if (!r->pxyClipPlanes) return;
    std::memset(r->pxyClipPlanes, 0, PXY_CLIP_BLOCK_QWC * 16);
  }
  // Inside the band both plane values are negative. With a lower height of 0 and an upper of 10, y
  // = 4 gives -4 and -6. Planes already in the first two slots are overwritten.
  r->pxyClipPlanes[0] = {0, -1, 0, caster->pxyShadowHeightLower};
  r->pxyClipPlanes[1] = {0, 1, 0, -caster->pxyShadowHeightUpper};
  r->pxyClipPlaneCount = 2;
  r->nmlRenderStatus |= PXY_STATUS_CLIP_PAIR;
}

// The light box: the model's box stretched towards where its shadow falls.
void light_box(const ZglVector &d, const ZglVector &p, f32 R, ZglVector &min, ZglVector &max) {
  min = {p.x - R, p.y - R, p.z - R, 0};
  max = {p.x + R, p.y + R, p.z + R, 0};
  // A low light stretches the box further. For d = (0.8, 0.6, 0) the factor is 0.64 / 0.6, about
  // 1.07; for (0.6, 0.8, 0) it would be 0.45 and stays at 1.
  f32 k = 1;
  if (d.y != 0) {
    const f32 v = std::fabs((d.x * d.x + d.z * d.z) / d.y);
    if (v >= 1) k = v;
  }
  const bool mode3 = S.pxyFlags & PXY_FRAME_MODE3;
  const f32 j = R >= 5 ? 1.9f * R : R >= 2 ? R : 0.0f;
  const f32 ds[2] = {d.x, d.z};
  // The pointer pairs let x and z share one loop.
  f32 *mins[2] = {&min.x, &min.z}, *maxs[2] = {&max.x, &max.z};
  for (int a = 0; a < 2; ++a) {
    const f32 c = ds[a];
    if (mode3) {
      // The box grows mostly on the side away from d. With R = 2, k = 1 and c = 0.6, the minimum
      // falls by 1.56 and the maximum rises by 0.36.
      const f32 far = 1.3f * k * std::fabs(c) * R, near = 0.3f * k * std::fabs(c) * R;
      if (c > 0) *mins[a] -= far, *maxs[a] += near;
      else *maxs[a] += far, *mins[a] -= near;
    } else if (c != 0) {
      const f32 far = std::fabs(1.5f * k * c * R + j), near = std::fabs(0.3f * k * c * R);
      if (c > 0) *mins[a] -= far, *maxs[a] += near;
      else *maxs[a] += far, *mins[a] -= near;
    } else if (ds[1 - a] != 0) {
      // Straight along the other axis: this one's far side grows by j.
      *maxs[a] += j;
    }
  }
  // Starting from p.y - R and p.y + R, a positive d.y gives a range of p.y - 2.5R to p.y + 0.5R;
  // otherwise it is p.y - 1.5R to p.y + 2R.
  if (d.y > 0) min.y -= 1.5f * R, max.y -= 0.5f * R;
  else max.y += R, min.y -= 0.5f * R;
}

bool point_visible(const sCamera *cam, const ZglVector &p) {
  if (!cam) return false;
  // Replaces the current matrix and does not put the old one back.
  _CurMatrixSet(&cam->clipMatrix);
  f32 h[4];
  cmn_cur_apply(h, p.x, p.y, p.z, 1);
  return cmn_clip_flags(h) == 0;
}

}  // namespace

u32 *pxy_fade_ramp(void) { return circle_shadow_clut_entries(s_aCircleShadowClut); }
u32 pxy_shadow_cuts(void) { return cuts; }
void pxy_shadow_reset_for_tests(void) {
  cuts = 0;
  pxyShadowTexturesReady = 0;
}

extern "C" {

void pxyBuildFadeRamp(f32 step) {
  // Writes a falling alpha through the order table, so step 8 lands in entry 16. The increment
  // itself grows, which makes the fall steepen. With a step of 0.3 the first four values are 128,
  // the fifth is 127 and the last 93. Sums above 128 are held at alpha 0.
  u32 *ramp = pxy_fade_ramp();
  ramp[pxyFadeRampOrderTable[0]] = 0x80000000;
  f32 s = 0, v = step;
  for (u32 i = 1; i < PXY_FADE_RAMP; ++i) {
    const s32 t = s32(s);
    ramp[pxyFadeRampOrderTable[i]] = u32(t > 128 ? 0 : 128 - t) << 24;
    s += v;
    v += 0.2f * step;
  }
}

void CONSTRUCT_CIRCLR_SHADOW(void) {
  // The images are built once. The ramp set here is a starting one, since the circle pass rebuilds
  // it for each caster.
  if (pxyShadowTexturesReady) return;
  circle_shadow_image(pxyCircleShadowTexture, 31.0f);
  circle_shadow_clut(s_aCircleShadowClut);
  pxyBuildFadeRamp(0.3f);
  pxyShadowTexturesReady = 1;
}

s32 pxyPartNotInIndexList(const PxyDrawRecord *r, const PxyPart *part) {
  // The result is inverted: 0 means the part may be used. No list admits every part, while a list
  // that begins with 255 admits none. Reading stops at 255 or after sixteen entries.
  const u8 *list = r ? r->pxyColorIndexSource : nullptr;
  if (!list) return 0;
  if (!part) return 1;
  for (int i = 0; i < 16 && list[i] != 255; ++i)
    if (list[i] == part->visibility) return 0;
  return 1;
}

void pxySetupShadowProjector(PxyDrawRecord *r) {
  if (!r || !r->pxyCurrentHeader) return;
  if (S.pxyFlags & PXY_FRAME_MODE3) {
    const f32 m = r->pxyFadeMetric;
    if (m < SHADOW_OFF_METRIC) {
      r->pxyShadowMode = 0;
      return;
    }
    // Fades linearly between the two limits: a metric of 156000 halves the alpha. The product is
    // stored in the record, so a second call without a fresh alpha would fade it again.
    if (m < SHADOW_FULL_METRIC)
      r->pxyShadowAlpha *= 1.0f - (SHADOW_FULL_METRIC - m) / (SHADOW_FULL_METRIC - SHADOW_OFF_METRIC);
  }
  // A block the record already has is used again, so the pointer must not outlive the packet heap
  // it came from.
  if (!r->pxyCurrentShadow) r->pxyCurrentShadow = nmlPacketSetAttributeAlloc16N(PXY_SHADOW_QWC - 1);
  u128 *sh = shadow_of(r);
  if (!sh) {
    // The heap is full: no shadow this frame rather than one from stale data.
    r->pxyShadowMode = 0;
    return;
  }
  // Several rows are never written below and have to read as zero.
  std::memset(sh, 0, PXY_SHADOW_QWC * 16);
  const f32 radius = r->pxyModelPosition.w >= 5 ? 3 * r->pxyModelPosition.w : 2 * r->pxyModelPosition.w;
  // The floor on the radius keeps c at 1 or less. A model radius of 4 doubles to 8 and gives c =
  // 0.121, while a radius of 5 triples to 15.
  const f32 c = 0.968f / std::fmax(radius, 0.968f);
  const ZglVector scale = {128 * S.pxyShadowScale * c, -128 * S.pxyShadowScale * c, 8000, 1};

  // The light's direction.
  ZglVector d = {0, 2.0f, 0, 0};
  if (const sLightSet *light = r->pxyCurrentLight) {
    const ZglVector &w = light->v[15];
    // A non-zero w in row 15 marks a direction that overrides the first light. The first light
    // lends its x and z, with y held at 2 unless PXY_FRAME_MODE3 is set.
    if (w.w != 0) {
      d = {w.x, w.y, w.z, 0};
    } else {
      d = {light->v[0].x, 2.0f, light->v[0].z, 0};
      if (S.pxyFlags & PXY_FRAME_MODE3) d.y = light->v[0].y;
    }
  }
  // The yaw, the pitch and the eye's distance of three units below all take d as a unit vector.
  d = normal(d);
  const ZglVector p = {r->pxyModelPosition.x, r->pxyModelPosition.y, r->pxyModelPosition.z, 1};

  ZglVector &bmin = vector_at(sh, PXY_SHADOW_BOX_MIN), &bmax = vector_at(sh, PXY_SHADOW_BOX_MAX),
            &centre = vector_at(sh, PXY_SHADOW_BOX_CENTRE);
  light_box(d, p, r->pxyCurrentHeader->radius, bmin, bmax);
  centre = {(bmin.x + bmax.x) / 2, (bmin.y + bmax.y) / 2, (bmin.z + bmax.z) / 2, 0};
  const f32 ex = bmax.x - bmin.x, ey = bmax.y - bmin.y, ez = bmax.z - bmin.z;
  // Half the box diagonal, the radius of a sphere around the centre: extents of 2, 3 and 6 give
  // 3.5.
  centre.w = std::sqrt(ex * ex + ey * ey + ez * ez) / 2;

  // Visibility of the shadow on camera 0: in view and, under the frame
  // flag, not behind an occlusion volume.
  const sCamera *first = zglStudioSelectGetActiveCamera(0);
  // This can clear the visible bit but not set it, and pxyDrawShadowPass skips a caster that lacks
  // it.
  if (!point_visible(first, centre) || ((S.pxyFlags & PXY_FRAME_MODE3) && zglCullingCheck(first, &centre) == 1) ||
      (r->nmlRenderStatus & 0x30) == 0x30)
    r->nmlRenderStatus &= ~PXY_STATUS_FORCED_VISIBLE;

  // Matrices: the rightmost factor acts first; each stack step acts before
  // what the stack holds.
  const f32 yaw = std::atan2(d.x, -d.z), pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const ZglVector eye = {p.x + 3 * d.x, p.y + 3 * d.y, p.z + 3 * d.z, 1};
  // Works on a pushed level that is popped once the texture projection is saved, so the caller's
  // matrix survives.
  zglMatrixStackPush();
  zglMatrixStackUnit();
  zglMatrixStackTrans(&p);
  zglMatrixStackRotY(-yaw);
  zglMatrixStackRotX(pitch);
  zglMatrixStackInverse();
  zglMatrixStackSave(&matrix_at(sh, PXY_SHADOW_LIGHT_VIEW));
  zglMatrixStackUnit();
  zglMatrixStackTrans(&eye);
  zglMatrixStackRotY(-yaw);
  zglMatrixStackRotX(pitch);
  zglMatrixStackRotZ(PI / 2);
  const ZglMatrix P = [] {
    ZglMatrix m;
    zglMatrixStackSave(&m);
    return m;
  }();
  matrix_at(sh, PXY_SHADOW_PROJECTOR) = P;
  const ZglMatrix inverse_p = inverse(P);
  // Half the difference between the screen and the 256-pixel square shifts the projection: a
  // 640-wide screen gives x = 2045 - 192 = 1853.
  const ZglVector place = {2045.0f - f32(sRender.cameraScreenWidth - 256) / 2,
                           2045.0f - f32(sRender.cameraScreenHeight - 256) / 2, 0, 1};
  zglMatrixStackUnit();
  // By the order rule above, a point goes through the inverse projector first, then the scale,
  // then the placement.
  zglMatrixStackTrans(&place);
  zglMatrixStackScale(&scale);
  zglMatrixStackMul(&inverse_p);
  zglMatrixStackSave(&matrix_at(sh, PXY_SHADOW_TEXTURE_PROJECTION));
  zglMatrixStackPop(1);

  // Texture and light.
  const u32 tbp = u32(sRender.sRenderTextureBase) * 32;
  u32 *w = (u32 *)&sh[PXY_SHADOW_RECT];
  w[0] = 0, w[1] = 0, w[2] = 256, w[3] = 256;
  u16 *h = (u16 *)&sh[PXY_SHADOW_TEXTURE];
  h[0] = h[1] = h[2] = 0;
  h[3] = sRender.sRenderTextureBase;
  const f32 uv_factor = 64.0f / (c * 128.0f);
  vector_at(sh, PXY_SHADOW_UV_FACTORS) = {uv_factor, uv_factor, 0, 0};
  // The texture is declared 512 by 512, but region clamping holds both coordinates to 0..255,
  // inside the silhouette square.
  sh[PXY_SHADOW_TEX0_CLAMP] = u128{zgs::tex0(tbp, 8, zgs::PSMCT32, 9, 9, 1, 0, 0, 0, 0), zgs::clamp(2, 2, 0, 255, 0, 255)};
  vector_at(sh, PXY_SHADOW_UV) = {0.25f, 0.5f, 0.25f, -0.5f};
  sh[PXY_SHADOW_ALPHA].hi = r->pxyShadowMode == 4 ? ALPHA_DARKEN : ALPHA_MULTIPLY;
  ZglMatrix scaled = P;
  // Stretches the two sideways axes and leaves depth and translation alone, so the inverse saved
  // below shrinks sideways distances by c / 2.
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 4; ++k) scaled.m[row][k] *= 2.0f / c;
  const ZglVector light = point(scaled, ZglVector{0, 0, 1000, 1});
  vector_at(sh, PXY_SHADOW_LIGHT_POSITION) = light;
  // Subtracting the translation row leaves the projector's third axis. It is stored negated,
  // pointing from the far light point back to the projector.
  ZglVector ld = normal(ZglVector{light.x - scaled.m[3][0], light.y - scaled.m[3][1], light.z - scaled.m[3][2], 0});
  vector_at(sh, PXY_SHADOW_LIGHT_DIRECTION) = {-ld.x, -ld.y, -ld.z, 0};
  matrix_at(sh, PXY_SHADOW_SCALED_INVERSE) = inverse(scaled);
  vector_at(sh, PXY_SHADOW_POSITION) = r->pxyModelPosition;
  ZglVector *params = &vector_at(sh, PXY_SHADOW_PARAMS);
  params[0] = {-d.x, -d.y, -d.z, 0};
  params[7] = {1, 1, 1, 0};
}

void pxyDrawShadowPass(u32 base) {
  const u32 texture = sRender.sRenderTextureBase;
  const u32 w = u32(sRender.cameraScreenWidth);
  // Each silhouette goes into the same strip of the texture buffer, so a caster has to be
  // projected onto its receivers before the next one is drawn.
  for (s32 i = 0; i < S.pxyShadowBatchCount && i < PXY_SHADOW_BATCHES; ++i) {
    PxyBatch *b = S.shadowBatches[i];
    PxyDrawRecord *r = b ? b->record : nullptr;
    if (!r || !r->pxyCurrentShadow || !(r->nmlRenderStatus & PXY_STATUS_FORCED_VISIBLE) ||
        !projected(r->pxyShadowMode) || !camera_draws(r))
      continue;
    if (packet_full()) return;
    const PxyBatch *drawn = (r->nmlRenderStatus & PXY_STATUS_STENCIL) && b->pair ? b->pair : b;
    // The silhouette into the texture buffer's top strip.
    nmlPacketGsInit();
    // Depth writes are off and context 2 is fully masked, so the silhouette changes nothing but
    // the strip's first 256 lines.
    packet_gs_entry64(zgs::ZBUF_1, pxy_zbuf(false));
    packet_gs_entry64(zgs::FRAME_1, pxy_frame(texture, 0));
    packet_gs_entry64(zgs::FRAME_2, pxy_frame(texture, 0xFFFFFFFF));
    packet_gs_entry64(zgs::SCISSOR_1, zgs::scissor(0, w - 1, 0, 255));
    nmlPacketAddGsFlush();
    pxyFillFrameAlphaMsbStrip();
    r->nmlRenderStatus |= PXY_STATUS_SHADOW_MARKER;
    send_state(r);
    each_entry(drawn, [](PxyDrawEntry &e) {
      // An entry's record need not be the batch's own, so it gets the marker for its draw and then
      // its former status. If it is the same record the marker survives until the loop is over.
      const u32 status = e.record->nmlRenderStatus;
      e.record->nmlRenderStatus |= PXY_STATUS_SHADOW_MARKER;
      draw_part(e.record, e.part, false);
      e.record->nmlRenderStatus = status;
    });
    r->nmlRenderStatus &= ~PXY_STATUS_SHADOW_MARKER;
    nmlPacketClrModelCache();
    pxySoftenShadow(texture, r);
    // The strip's scissor would cut off the receivers, so the camera's goes back before the
    // projection.
    zglStudioSetScissor();
    pxyDrawShadowCaster(i, base);
  }
}

void pxyDrawShadowCaster(s32 i, u32 base) {
  if (i < 0 || i >= S.pxyShadowBatchCount || i >= PXY_SHADOW_BATCHES || !S.shadowBatches[i]) return;
  PxyDrawRecord *caster = S.shadowBatches[i]->record;
  u128 *sh = caster ? shadow_of(caster) : nullptr;
  if (!sh) return;
  nmlPacketGsInit();
  packet_gs_entry64(zgs::ZBUF_1, pxy_zbuf(false));
  packet_gs_entry64(zgs::FBA_1, 0);
  packet_gs_entry64(zgs::TEST_1, TEST_GEQUAL);
  packet_gs_entry64(zgs::TEX0_1, sh[PXY_SHADOW_TEX0_CLAMP].lo);
  packet_gs_entry64(zgs::CLAMP_1, sh[PXY_SHADOW_TEX0_CLAMP].hi);
  packet_gs_entry64(zgs::ALPHA_1, sh[PXY_SHADOW_ALPHA].hi);
  nmlPacketAddGsFlush();
  const u32 frame = S.pxyFlags;
  // The band applies to modes 1 and 4, and an empty or reversed height range turns it off.
  const bool band = (frame & PXY_FRAME_MODE3) && !(frame & PXY_FRAME_SHADOW_PROJECT_OFF) &&
                    (caster->pxyShadowMode == 1 || caster->pxyShadowMode == 4) &&
                    caster->pxyShadowHeightLower < caster->pxyShadowHeightUpper;
  // Caster mode 1 draws the batch itself; the others add a second pass over its pair, if there is
  // one.
  const s32 passes = S.pxyShadowCasterMode == 1 ? 1 : 2;
  for (s32 j = 0; j < S.pxyOverlayBatchCount && j < PXY_OVERLAY_BATCHES; ++j) {
    PxyBatch *ob = S.overlayBatches[j];
    PxyDrawRecord *r = ob ? ob->record : nullptr;
    if (!r) continue;
    if (band) height_band(caster, r);
    // Adding the top byte to the mask keeps frame alpha unwritten while the shadow blends into the
    // colour.
    send_frame_pair(base, r->pxyVisibleOverride | 0xFF000000);
    const bool own_frames = r->pxyCurrentHeader && (r->pxyCurrentHeader->flags & PXY_MODEL_OVERLAY);
    for (s32 pass = 0; pass < passes; ++pass) {
      const PxyBatch *rb = pass ? ob->pair : ob;
      if (!rb) continue;
      r->nmlRenderStatus |= PXY_STATUS_RECEIVER_MARKER;
      send_state(r);
      // Sent for the model as a whole. Overlay models replace it before each part, because every
      // part there has its own node matrix.
      upload_projector(caster, r, nullptr);
      each_entry(rb, [&](PxyDrawEntry &e) {
        if (!receives(caster, e.record, e.part, pass)) return;
        if (own_frames) upload_projector(caster, e.record, e.part);
        draw_part(e.record, e.part, false);
      });
      r->nmlRenderStatus &= ~PXY_STATUS_RECEIVER_MARKER;
    }
  }
  // The last upload held the receiver marker, so what VU1 has must not be taken for the plain
  // record.
  nmlPacketClrModelCache();
  send_frame_pair(base, 0);
}

void pxyDrawCircleShadows(u32 base) {
  if (!pxyShadowTexturesReady) CONSTRUCT_CIRCLR_SHADOW();
  send_frame_pair(base, 0);
  for (s32 i = 0; i < S.pxyShadowBatchCount && i < PXY_SHADOW_BATCHES; ++i) {
    PxyBatch *b = S.shadowBatches[i];
    PxyDrawRecord *r = b ? b->record : nullptr;
    if (!r || r->pxyShadowMode != 2 || !camera_draws(r)) continue;
    if (packet_full()) return;
    // A larger product of alpha and scale makes the ramp fall faster. The palette differs from
    // caster to caster, so image and palette are sent again each time.
    pxyBuildFadeRamp(r->pxyShadowAlpha * r->pxyCircleShadowScale);
    nmlPacketSendCircleTexture(pxyCircleShadowTexture, s_aCircleShadowClut);
    nmlPacketMakeCircleTexture(r);
  }
}

void pxyDrawMode3Pass(u32 base) {
  send_frame_pair(base, 0);
  // Starts from empty caches, so nothing uploaded by earlier passes is relied on.
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  nmlPacketClrTextureCache();
  const s32 saved = pxyCurrentDrawPass;
  bool any = false;
  for (s32 i = 0; i < S.pxyShadowBatchCount && i < PXY_SHADOW_BATCHES; ++i) {
    PxyBatch *b = S.shadowBatches[i];
    PxyDrawRecord *r = b ? b->record : nullptr;
    if (!r || r->pxyShadowMode != 3 || !r->pxyShadowMatrix || !camera_draws(r)) continue;
    // Leaves the loop instead of returning, so the frame registers and the draw pass are still
    // restored below.
    if (packet_full()) break;
    const bool pair = (r->nmlRenderStatus & PXY_STATUS_STENCIL) && b->pair;
    pxySetDrawPass(pair ? 1 : 0);
    // Done for the first caster that qualifies, so a frame without such shadows neither fills the
    // alpha nor modulates.
    if (!any) {
      // The shadows write only the frame alpha, from 0x80 down.
      pxyFillFrameAlpha80(r->pxyVisibleOverride, base);
      nmlPacketGsInit();
      packet_gs_entry64(zgs::FRAME_1, pxy_frame(base, 0x00FFFFFF));
      packet_gs_entry64(zgs::FRAME_2, pxy_frame(base, 0xFFFFFFFF));
      nmlPacketAddGsFlush();
      any = true;
    }
    nmlPacketGsInit();
    packet_gs_entry64(zgs::ZBUF_1, pxy_zbuf(false));
    nmlPacketAddGsFlush();
    r->nmlRenderStatus |= PXY_STATUS_PLANAR_MARKER;
    send_state(r);
    each_entry(pair ? b->pair : b, [](PxyDrawEntry &e) {
      if (!e.record->pxyShadowMatrix) return;
      const u32 status = e.record->nmlRenderStatus;
      e.record->nmlRenderStatus |= PXY_STATUS_PLANAR_MARKER;
      // Unlike the projected passes, this one sends the view matrices for every part.
      draw_part(e.record, e.part, true);
      e.record->nmlRenderStatus = status;
    });
    r->nmlRenderStatus &= ~PXY_STATUS_PLANAR_MARKER;
    nmlPacketClrModelCache();
  }
  if (any) {
    nmlPacketGsInit();
    packet_gs_entry64(zgs::FBA_1, 0);
    // Colour writes must be back on before the modulation, which applies the alpha gathered from
    // the drawn casters in one step.
    frame_pair(base, 0);
    nmlPacketAddGsFlush();
    pxyModulateFrameByAlpha();
  }
  pxySetDrawPass(saved);
}

}  // extern "C"
