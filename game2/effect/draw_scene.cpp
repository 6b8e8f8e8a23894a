/*
 * Selects the effects visible in a frame and draws them pass by pass. svDrawEffectRecords3D builds
 * the depth-ordered list in svVisibleSlots and draws models from it; svDrawScene2D and
 * svDrawScene3D read that same list without rebuilding it, so the culling has to run before them.
 * svDrawEntry copies one record into svRecord and the shared matrices, then passes its lines to
 * svDrawImageItem or, for a sorted record in 2D, through the sort buckets. The file also has
 * helpers for screen sprites and clip rectangles.
 */
#include "game2/effect/draw_scene.h"

#include <cmath>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/cutscene/screen_effect.h"
#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/particle_draw.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_alter.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_track.h"
#include "game2/engine/camera.h"
#include "game2/engine/math.h"
#include "game2/engine/studio.h"
#include "game2/render/gs_queue.h"
#include "platform/console/log.h"
#include "platform/console/vu0.h"

SvVisibleEntry svVisibleSlots[SV_VISIBLE_ROOM];
s32 svVisibleEntryCount;
void *svRecordSourcePointer;

namespace {
// Reinterprets the bit pattern, so the constants below are exact to the last bit.
f32 bits(u32 b) {
  f32 f;
  std::memcpy(&f, &b, 4);
  return f;
}
}  // namespace

// The -1 in the fourth column makes w equal to -z for a row-vector point, which gives the
// perspective divide.
const ZglMatrix svEffectProjectionMatrix = {{{bits(0x3E876556), 0, 0, 0},
                                             {0, bits(0x3EAFD6B6), 0, 0},
                                             {0, 0, bits(0xBF800011), -1},
                                             {0, 0, bits(0xBCA3D70A), 0}}};

namespace {

// Registers 12 to 19 hold the eight rows of clip planes and 21 to 24 the view matrix. They are
// global, so the clip and transform functions use whatever was loaded last.
constexpr s32 VF_CLIP = 12, VF_VIEW = 21;
constexpr s32 MAPPER_LAST = SV_MAPPERS - 1;
constexpr s32 UPLOADS_KEPT = 128;

const ZglMatrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// svRecord points at recordMatrix and tint, so these must outlive svDrawEntry. The next record
// overwrites them, which means one record is drawn at a time.
struct SceneState {
  u32 refused = 0;
  s32 uploads[UPLOADS_KEPT] = {};
  s32 uploadCount = 0;
  s32 drawn[UPLOADS_KEPT] = {};
  s32 drawnCount = 0;
  ZglMatrix recordMatrix = identity;  // effect camera matrix 2, the record matrix when placed
  ZglVector tint = {1, 1, 1, 1};
};
SceneState st;

void load_vf(s32 at, const ZglVector &v) {
  pc_vu0.vf[at][0] = v.x;
  pc_vu0.vf[at][1] = v.y;
  pc_vu0.vf[at][2] = v.z;
  pc_vu0.vf[at][3] = v.w;
}

ZglVector vec(const f32 v[4]) { return {v[0], v[1], v[2], v[3]}; }


void scale_rows(ZglMatrix &m, const ZglVector &s) {
  const f32 f[4] = {s.x, s.y, s.z, s.w};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] *= f[i];
}

void set_state_matrix(u32 at, const ZglMatrix &m) { std::memcpy(&svDrawStateBlock[at], &m, 64); }

bool mapper_built(s32 m) { return m >= 0 && m < SV_MAPPERS && _imageMapper[m].builds > 0; }

void upload(s32 m) {
  // Past 128 entries only the log stops; the mapper is still sent.
  if (st.uploadCount < UPLOADS_KEPT) st.uploads[st.uploadCount++] = m;
  svForceImageMapper(m);
  svActiveMapperIndex = svRequestedMapperIndex = m;
}

// Gives null for a number out of range and for a slot without a table, so callers need only one
// check.
EffectScheduler *record_at(s32 n) {
  if (n < 0 || n >= SEF_RECORD_COUNT) return nullptr;
  EffectScheduler *r = &pcSefScheduler[n];
  return r->table ? r : nullptr;
}

// The record's rotation-translation matrix: rotated in Z, Y, X order,
// then moved to its position.
ZglMatrix rot_trans(const EffectScheduler &r) {
  ZglMatrix m = identity;
  if (r.rotation[0] != 0.0f || r.rotation[1] != 0.0f || r.rotation[2] != 0.0f) {
    MMathRotateMatrixZ(&m, &m, r.rotation[2]);
    MMathRotateMatrixY(&m, &m, r.rotation[1]);
    MMathRotateMatrixX(&m, &m, r.rotation[0]);
  }
  m.m[3][0] = r.position[0];
  m.m[3][1] = r.position[1];
  m.m[3][2] = r.position[2];
  m.m[3][3] = 1.0f;
  return m;
}

bool is_one(const f32 v[4]) { return v[0] == 1.0f && v[1] == 1.0f && v[2] == 1.0f; }

// The view matrix of the pass's camera, identity without one.
ZglMatrix camera_view(const sCamera *cam) { return cam ? cam->clipMatrix : identity; }

}  // namespace

extern "C" {

u32 svSceneFlagsTest(u32 b) { return svSceneFlags & b; }
void svSceneFlagsSet(u32 b) { svSceneFlags |= b; }
void svSceneFlagsClear(u32 b) { svSceneFlags &= ~b; }
void svSceneFlagsToggle(u32 b) { svSceneFlags ^= b; }

void sefInitClipViewVolume(const ZglVector *q) {
  if (!q) return;
  for (s32 i = 0; i < 8; ++i) load_vf(VF_CLIP + i, q[i]);
}

// The w is forced to 1, so the view's translation always counts. A null point stands for the
// origin and yields the translation row itself.
void sefTransformClipPoint(ZglVector *out, const ZglVector *point) {
  const ZglVector p = point ? ZglVector{point->x, point->y, point->z, 1.0f} : ZglVector{0, 0, 0, 1};
  f32 o[4];
  for (int j = 0; j < 4; ++j)
    o[j] = p.x * pc_vu0.vf[VF_VIEW][j] + p.y * pc_vu0.vf[VF_VIEW + 1][j] + p.z * pc_vu0.vf[VF_VIEW + 2][j] +
           p.w * pc_vu0.vf[VF_VIEW + 3][j];
  *out = {o[0], o[1], o[2], o[3]};
}

// Returns 1 for a sphere entirely outside one of six planes. Each plane is stored as a column:
// three rows for its normal and the fourth for its distance. At distance 5 a radius of 3 is
// culled, while at distance 2 it still reaches in and is kept. Battle mode culls nothing here.
s32 sefClipViewVolumeA(const ZglVector *p, f32 radius) {
  if (_sefBattleMode || !p) return 0;
  static const s32 blocks[2] = {VF_CLIP + 4, VF_CLIP};
  for (s32 b : blocks)
    for (int k = 0; k < 3; ++k) {
      const f32 d = pc_vu0.vf[b][k] * p->x + pc_vu0.vf[b + 1][k] * p->y + pc_vu0.vf[b + 2][k] * p->z +
                    pc_vu0.vf[b + 3][k];
      if (d >= radius) return 1;
    }
  return 0;
}

void sefCullSchedulerEntries(void) {
  std::memset(svVisibleSlots, 0, sizeof(SvVisibleEntry) * SV_VISIBLE_MOST);
  svVisibleEntryCount = 0;
  st.refused = 0;
  st.drawnCount = 0;
  const sCamera *cam = zglStudioGetActiveCamera();
  const ZglMatrix view = camera_view(cam);
  for (int i = 0; i < 4; ++i) load_vf(VF_VIEW + i, {view.m[i][0], view.m[i][1], view.m[i][2], view.m[i][3]});
  // Without a camera nothing is outside: no planes, distances far inside.
  ZglVector q[8] = {};
  q[3] = q[7] = {-MMATH_FLOAT_MAX, -MMATH_FLOAT_MAX, -MMATH_FLOAT_MAX, -MMATH_FLOAT_MAX};
  if (cam) std::memcpy(q, &cam->planeRowsA, sizeof q);
  sefInitClipViewVolume(q);
  ZglVector at;
  sefTransformClipPoint(&at, nullptr);
  const f32 defaultDepth = at.z;
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    const EffectScheduler &r = pcSefScheduler[i];
    if (!r.table || !r.key || !r.visible) continue;
    // A record that is not placed has no position to measure, so it takes the depth of the origin
    // and is never culled.
    f32 depth = defaultDepth;
    if (r.flags & SV_RECORD_PLACED) {
      const ZglVector pos = vec(r.position);
      sefTransformClipPoint(&at, &pos);
      depth = at.z;
      // An x scale above 1 enlarges the radius, while a smaller one leaves it alone: radius 10
      // becomes 20 at scale 2 and stays 10 at 0.5.
      const f32 radius = r.cullRadius * (r.scale[0] > 1.0f ? r.scale[0] : 1.0f);
      if (!(r.flags & SV_RECORD_NEVER_CULLED) && sefClipViewVolumeA(&pos, radius)) continue;
    }
    sv_visible_add(u16(i), 0, depth);
  }
  if (!_sefBattleMode) sefCullResourceSlots();
  // Deepest first; equal depths keep their order.
  for (s32 i = 1; i < svVisibleEntryCount; ++i) {
    const SvVisibleEntry e = svVisibleSlots[i];
    s32 j = i;
    for (; j > 0 && svVisibleSlots[j - 1].depth < e.depth; --j) svVisibleSlots[j] = svVisibleSlots[j - 1];
    svVisibleSlots[j] = e;
  }
  if (st.refused)
    pc_log("sef: the visible list is full: %u effects not drawn this frame", st.refused);
}

void svDrawEffectRecords3D(void) {
  // Saved and restored, because the drawing functions below choose their behaviour from _draw3D.
  const s32 pass = _draw3D;
  _draw3D = SV_PASS_RECORD;
  const sCamera *cam = zglStudioGetActiveCamera();
  if (cam) {
    svEffectCameraMatrices[0] = cam->cameraMatrix;
    ZglMatrix inv;
    zglMatrixInverse(&inv, &cam->clipMatrix);
    // The projection applies first and the inverse of the clip matrix second. Lines with point
    // code 7 use this matrix and those with code 2 use matrix 0; without a camera both keep their
    // former values.
    svEffectCameraMatrices[1] = sv_mul(inv, svEffectProjectionMatrix);
  }
  std::memset(&svEffectLightSet, 0, sizeof svEffectLightSet);
  svEffectLightSet.v[6] = {1, 0, 0, 0};
  sefCullSchedulerEntries();
  for (s32 m = 0; m < SV_MAPPERS; ++m)
    if (sefEntryCounts[m][2] > 0) svDrawEntriesByKind(m);
  _draw3D = pass;
}

// Walks the complete list for one mapper, so depth order holds within a mapper but not between
// mappers.
void svDrawEntriesByKind(s32 mapper) {
  for (s32 i = 0; i < svVisibleEntryCount; ++i) {
    const SvVisibleEntry &e = svVisibleSlots[i];
    if (e.resource) continue;
    const EffectScheduler *r = record_at(e.number);
    if (!r || r->mapperIndex != mapper) continue;
    if (_draw3D != SV_PASS_RECORD) svSetZTestEnv(!(r->flags & SV_RECORD_NO_ZTEST));
    svDrawEntry(e.number);
  }
}

void svDrawAlters(s32 mapper) {
  if (_draw3D == SV_PASS_2D) sdvDrawAlters(mapper);
}

// Fills out with pool index and draw order, lowest order first. The array needs room for
// SEF_RECORD_LINES * SEF_LINE_SLOTS pairs.
s32 svCollectSortedLines(EffectScheduler *r, SvLinePair *out) {
  SefLine *lines = sef_record_lines(r);
  if (!lines || !out) return 0;
  s32 n = 0;
  for (s32 l = 0; l < SEF_RECORD_LINES; ++l) {
    const SefLine &line = lines[l];
    // Only lines with the top flag bit set are in use; as a signed number such flags are negative.
    if (s32(line.flags) >= 0) continue;
    for (s32 k = 0; k < SEF_LINE_SLOTS; ++k) {
      const s8 d = line.slots[k];
      if (d < 0 || d >= SEF_LINE_DATA_COUNT) continue;
      if ((sefLineDataPool[d].frames[0].flags & SV_FIRST_HIDDEN) && !(svSceneFlags & SV_SCENE_SHOW_HIDDEN)) continue;
      if (n >= SEF_RECORD_LINES * SEF_LINE_SLOTS) break;
      out[n++] = {s16(d), s16(line.drawOrder[k])};
    }
  }
  // This exchange sort does not preserve ties: orders 2a, 2b, 1 come out as 1, 2b, 2a.
  for (s32 i = 0; i < n; ++i)
    for (s32 j = i + 1; j < n; ++j)
      if (out[j].order < out[i].order) {
        const SvLinePair t = out[i];
        out[i] = out[j];
        out[j] = t;
      }
  return n;
}

// Files each drawable sprite under its view-space z, replacing the previous contents of the
// buckets. The returned total adds up liveCount of the accepted lines, so it can exceed the number
// of sprites filed.
s32 svSortLineSlots(EffectScheduler *, const SvLinePair *pairs, s32 count, const sCamera *camera) {
  svSortReset();
  if (!pairs) return 0;
  const ZglMatrix view = camera_view(camera);
  s32 live = 0;
  for (s32 i = 0; i < count; ++i) {
    const s32 l = pairs[i].line;
    if (l < 0 || l >= SEF_LINE_DATA_COUNT) continue;
    const SefLineData &d = sefLineDataPool[l];
    if (!d.liveCount || sv_line_point_code(&d) == SV_POINT_3D) continue;
    live += d.liveCount;
    for (s32 k = 0; k < SEF_INSTANCE_PARTICLES; ++k) {
      const s16 n = d.particles[k];
      if (n < 0 || n >= SEF_PARTICLE_COUNT) continue;
      const SefParticle &p = sefParticles[n];
      if (!p.descriptor || p.descriptor->kind != SV_KIND_SPRITE || p.colour[3] == 0) continue;
      if ((p.descriptor->flags & SV_FRAME_UNIT) && !(svSceneFlags & SV_SCENE_SHOW_HIDDEN)) continue;
      f32 o[4];
      mmath_apply(o, view, p.frame.position.x, p.frame.position.y, p.frame.position.z, 1.0f);
      svSortAdd(n, l, o[2]);
    }
  }
  return live;
}

void svDrawSortedImages(void) {
  svDrawMode = 5;
  svEntryScaling = 0;
  svDrawSetState(0, 0);
  svDrawStateBlock[13] = {5ull, 0x08};
  ZglMatrix b;
  MMathMulMatrix(&b, &svViewMatrix, &sefCameraMatrix);
  // The record's scale goes into matrix B here because sv_draw_sorted_particle passes no scaling
  // of its own.
  scale_rows(b, svRecord.scale);
  set_state_matrix(4, b);
  svDrawSubmitMode();
  s32 lastLine = -1;
  bool first = true;
  for (s32 bucket = SV_SORT_BUCKETS - 1; bucket >= 0; --bucket) {
    s32 guard = 0;
    // The guard ends the walk after SV_SORT_ITEMS steps, so even a chain that loops back on itself
    // terminates.
    for (s16 it = svSortBuckets[bucket]; it >= 0 && it < s32(SV_SORT_ITEMS) && guard < s32(SV_SORT_ITEMS);
         it = svSortItems[it].next, ++guard) {
      const SvSortItem &item = svSortItems[it];
      if (item.line < 0 || item.line >= SEF_LINE_DATA_COUNT || item.particle < 0 ||
          item.particle >= SEF_PARTICLE_COUNT)
        continue;
      SefLineData *line = &sefLineDataPool[item.line];
      // State is sent again only when the line changes, and the batch of the previous line is
      // flushed before that happens. The start value -1 matches no line, since negative numbers
      // were skipped above.
      if (item.line != lastLine) {
        if (sv_draw_list_open() > 2) svDrawListFlush(sv_draw_list_open());
        lastLine = item.line;
        sv_draw_sorted_line(line, first);
        first = false;
      }
      SefParticle *p = &sefParticles[item.particle];
      if (!p->descriptor || p->descriptor->kind != SV_KIND_SPRITE) continue;
      sv_draw_sorted_particle(p);
      svDrawListTryFlush();
    }
  }
  if (sv_draw_list_open() > 2) svDrawListFlush(sv_draw_list_open());
}

void svDrawEntry(s32 n) {
  EffectScheduler *r = record_at(n);
  if (!r || !r->visible) return;
  if (st.drawnCount < UPLOADS_KEPT) st.drawn[st.drawnCount++] = n;
  if (_draw3D != SV_PASS_RECORD) svDrawSendViewSetup();
  sefCurrentRecord = r;
  svRecordSourcePointer = r->owner;
  sef_entry_load_record(r);
  // Cleared for every record, so that one without a placement does not inherit the matrix of the
  // record before it.
  svRecord.matrix = nullptr;
  svEffectCameraMatrices[3] = identity;
  const sCamera *cam = zglStudioGetActiveCamera();
  svViewMatrix = camera_view(cam);
  set_state_matrix(0, svViewMatrix);
  if (r->flags & SV_RECORD_PLACED) {
    svEffectCameraMatrices[3] = rot_trans(*r);
    // Matrix 3 stays unscaled for lines that apply the scale per particle, while matrix 2 and
    // st.recordMatrix include it. The fourth scale value is fixed at 1 so the position is not
    // scaled.
    ZglMatrix s = svEffectCameraMatrices[3];
    scale_rows(s, {r->scale[0], r->scale[1], r->scale[2], 1.0f});
    svEffectCameraMatrices[2] = s;
    st.recordMatrix = s;
    svRecord.matrix = &st.recordMatrix;
    set_state_matrix(0, sv_mul(svViewMatrix, s));
  }
  svRecord.scale = vec(r->scale);
  svRecord.owner = r->owner;
  svRecord.attachment = r->attachment;
  svRecord.second = r->secondActor;
  svRecord.key = r->key;
  set_state_matrix(4, sv_mul(svViewMatrix, sefCameraMatrix));
  // Static, so the buffer is shared between calls and svDrawEntry must not be entered again while
  // it runs.
  static SvLinePair pairs[SEF_RECORD_LINES * SEF_LINE_SLOTS];
  const s32 count = svCollectSortedLines(r, pairs);
  st.tint = vec(r->tint);
  svRecord.tint = is_one(r->tint) ? nullptr : &st.tint;
  if (_draw3D == SV_PASS_2D && (r->flags & SV_RECORD_SORTED)) {
    svSortLineSlots(r, pairs, count, cam);
    svDrawSortedImages();
    return;
  }
  for (s32 i = 0; i < count; ++i) svDrawImageItem(&sefLineDataPool[pairs[i].line], pairs[i].order);
}

void svDrawScene(void) {
  st.uploadCount = st.drawnCount = 0;
  svActiveMapperIndex = 0;
  svDrawLoadEffectMicrocode();
  svDrawSendViewSetup();
  svSetZTestEnv(1);
  // Selects the column of sefEntryCounts: 0 for 2D and 1 for 3D. The record pass uses column 2.
  const s32 word = _draw3D == SV_PASS_3D ? 1 : 0;
  const bool mapper0 = sefEntryCounts[0][word] > 0;
  if (mapper_built(0) || sefGetActiveCount() > 0) upload(0);
  // Depth order ignores the grouping by mapper: the list is walked once, and a mapper is sent when
  // a record needs a different one from the last.
  if (_draw3D == SV_PASS_2D && (svSceneFlags & SV_SCENE_DEPTH_ORDER)) {
    s32 last = 0;
    for (s32 i = 0; i < svVisibleEntryCount; ++i) {
      const SvVisibleEntry &e = svVisibleSlots[i];
      if (e.resource) {
        sefDrawResources(e.number);
        continue;
      }
      const EffectScheduler *r = record_at(e.number);
      if (!r) continue;
      const s32 m = r->mapperIndex;
      if (m != 0 && m != last && mapper_built(m)) {
        upload(m);
        last = m;
      }
      svSetZTestEnv(!(r->flags & SV_RECORD_NO_ZTEST));
      if (r->visible) {
        svDrawEntry(e.number);
        sdvDrawOwnerAlters(e.number);  // its trails right after it, in its depth
      }
    }
    return;
  }
  if (mapper0) svDrawEntriesByKind(0);
  svDrawAlters(0);
  for (s32 m = 1; m <= MAPPER_LAST; ++m) {
    if (!mapper_built(m)) continue;
    // A built mapper is sent even when it has no entries, because svDrawAlters may still draw with
    // it.
    upload(m);
    if (sefEntryCounts[m][word] > 0) svDrawEntriesByKind(m);
    svDrawAlters(m);
  }
}

void svDrawScene2D(void) {
  _draw3D = SV_PASS_2D;
  svDrawListBegin(1);
  svDrawScene();
}

void svDrawScene3D(void) {
  // Leaves before _draw3D is changed, so an empty 3D pass has no side effects.
  if (sefEntryCounts[SEF_COUNT_TOTALS][1] == 0) return;
  _draw3D = SV_PASS_3D;
  svDrawListBegin(0);
  svDrawScene();
}

// x becomes the pitch, from height against horizontal length, and y the heading in the xz plane.
// The length of d does not matter, and roll is set to 0.
void vu0DirectionToAngles(ZglVector *out, const ZglVector *d) {
  if (!out || !d) return;
  *out = {srsAtan2(-d->y, std::sqrt(d->x * d->x + d->z * d->z)), srsAtan2(d->x, d->z), 0, 1};
}

void spriteBatchDraw(ScreenEffectRecord *r, ZglPacket *packet) {
  if (!r || r->count <= 0) return;
  s32 count = r->count;
  if (count > SV_SPRITE_BATCH_MOST) {
    PC_LOG_ONCE("sef: a screen record asks %d sprites, more than the %d of a batch: %d drawn", count,
                SV_SPRITE_BATCH_MOST, SV_SPRITE_BATCH_MOST);
    count = SV_SPRITE_BATCH_MOST;
  }
  const s32 *w = words(r);
  const f32 z = f32(r->depth);
  // Words 8 to 11 hold top, left, right and bottom, so the x values are the middle two. Every pass
  // of the loop below queues this same rectangle, making count the number of layers.
  const ZglVector a{f32(w[9]), f32(w[8]), z, 1.0f}, b{f32(w[10]), f32(w[11]), z, 1.0f};
  const GsTexCoord ta{f32(w[13]), f32(w[12])}, tb{f32(w[14]), f32(w[15])};
  const GsDrawContext *c = record_context(r);
  gsQueueBeginSprites(c);
  for (s32 i = 0; i < count; ++i) {
    gsQueueAddTexturedVertex(packet, &a, &ta);
    gsQueueAddTexturedKickVertex(packet, &b, &tb, c);
  }
  gsQueueFlush(packet);
}

void recordDrawNone(ScreenEffectRecord *, ZglPacket *) {}

// Limits the size to 512 by 448, then puts a at the top left and b at the bottom right. Both are
// stored as top, left, right, bottom. A width of 640 and height of 400 give a = 0, 0, 512, 400 and
// b = 48, 0, 512, 448.
void clipRectFill(s64 a[4], s64 b[4], s64 width, s64 height) {
  const s64 w = width < 512 ? width : 512, h = height < 448 ? height : 448;
  a[0] = 0, a[1] = 0, a[2] = w, a[3] = h;
  b[0] = 448 - h, b[1] = 512 - w, b[2] = 512, b[3] = 448;
}

// A positive offset shrinks a on both sides and a negative one shrinks b, while the other keeps
// the full extent. With dx = 16, a spans 16 to 496 and b 0 to 512; with dx = -16 they trade
// places.
void clipRectOffsetSplit(s64 a[4], s64 b[4], s64 dx, s64 dy) {
  if (dx >= 0) {
    a[1] = dx, a[2] = 512 - dx;
    b[1] = 0, b[2] = 512;
  } else {
    a[1] = 0, a[2] = 512;
    b[1] = -dx, b[2] = 512 + dx;
  }
  if (dy >= 0) {
    a[0] = dy, a[3] = 448 - dy;
    b[0] = 0, b[3] = 448;
  } else {
    a[0] = 0, a[3] = 448;
    b[0] = -dy, b[3] = 448 + dy;
  }
}

}  // extern "C"

// A full list refuses the entry and counts it, and sefCullSchedulerEntries logs the total once per
// run instead of once per effect.
bool sv_visible_add(u16 number, u16 resource, f32 depth) {
  if (svVisibleEntryCount >= SV_VISIBLE_MOST) {
    ++st.refused;
    return false;
  }
  svVisibleSlots[svVisibleEntryCount++] = {number, resource, depth};
  return true;
}

u32 sv_visible_refused(void) { return st.refused; }

s32 sv_scene_uploads(s32 *out, s32 most) {
  s32 n = st.uploadCount < most ? st.uploadCount : most;
  for (s32 i = 0; i < n; ++i) out[i] = st.uploads[i];
  return n;
}

s32 sv_scene_drawn(s32 *out, s32 most) {
  s32 n = st.drawnCount < most ? st.drawnCount : most;
  for (s32 i = 0; i < n; ++i) out[i] = st.drawn[i];
  return n;
}

void sv_draw_scene_reset_for_tests(void) {
  st = SceneState{};
  svVisibleEntryCount = 0;
  std::memset(svVisibleSlots, 0, sizeof svVisibleSlots);
}
