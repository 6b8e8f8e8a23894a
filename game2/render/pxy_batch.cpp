/*
 * Prepares one model for drawing and queues it: animation is evaluated, a world sphere derived,
 * then camera, part and fog results computed. The steps hand data on through the global draw
 * record and S, so order matters: pxyCalcModelBounds has to run before pxyCalcCameraVisibility and
 * pxyCalcFogFactors, which read its sphere. The filled batch is then linked by distance or in call
 * order. Direct entries form a separate list, kept by nmlModelDirectSendFull and replayed by
 * group.
 */
#include "game2/motion/ti_water.h"
#include "game2/render/pxy_batch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/math/cur_matrix.h"
#include "common/math/occluder.h"
#include "game2/engine/studio.h"
#include "game2/render/culling.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/transform.h"
#include "platform/console/log.h"

namespace {

PxyState &S = pxyState;
PxyDrawRecord &R = pxyState.record;

constexpr ZglMatrix IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
constexpr f32 KEY_FRAME = 256.0f;

u32 dropped_entries;

u8 *bytes(PxyModel *m) { return (u8 *)m; }

// Camera c of its studio when it is enabled and exists, else null.
const sCamera *camera(s32 c) { return pxyCameraEnable[c] ? zglStudioSelectGetActiveCamera(c) : nullptr; }

const ZglVector *clip_volume(const sCamera *cam) { return (const ZglVector *)&cam->planeRowsA; }

// 1/256-frame time as frames, the fraction truncated toward zero as the
// integer division does.
f32 frames(s32 time) { return (f32)(time / 256) + (f32)(time % 256) / KEY_FRAME; }

// Added as unsigned because signed overflow is undefined; past the largest s32 the time turns
// negative.
s32 advance(s32 time) { return (s32)((u32)time + 256u); }

// Modes 0 and 1 keep angles within [-8, 8] by whole steps of 8.
f32 wrap_eight(f32 v) {
  if (v > 8.0f) {
    const f32 r = std::fmod(v, 8.0f);
    // A whole multiple keeps the end of the range instead of falling to 0: 16 gives 8, while 20
    // gives 4.
    return r == 0.0f ? 8.0f : r;
  }
  if (v < -8.0f) {
    const f32 r = std::fmod(v, 8.0f);
    return r == 0.0f ? -8.0f : r;
  }
  return v;
}

// Writes track i to output i + 1. A nonzero focusKind uses no keys: kind 1 copies the focus, other
// kinds leave the output as it was, and the track's time stands still.
void eval_track(PxyModel *model, PxyTrack *k, s32 i, f32 threshold) {
  if (k->focusKind != 0) {
    if (k->focusKind == 1) pxyTrackStoreFocus(model, k, i);
    return;
  }
  // The clock moves before it is read, so a track at time 0 first shows frame 1. It also runs on
  // while pxyAnimTime replaces it below.
  if (!S.pxyFreezeAnimation) k->time = advance(k->time);
  const f32 at = (R.nmlRenderStatus & PXY_STATUS_ANIM_TIME) ? R.pxyAnimTime : frames(k->time);
  const PxyKey *keys = (const PxyKey *)(k + 1);
  f32 v;
  if (k->lastFrame == k->firstFrame) {
    // No span to loop over: held at the first key.
    v = k->keyCount > 0 ? keys[0].value : 0.0f;
  } else {
    // The remainder is taken of the time itself, not of its distance from firstFrame: with frames
    // 10 to 30, time 45 gives 10 + 5 = 15. Time 40 is back at 10, so lastFrame is not reached.
    const f32 t = (f32)k->firstFrame + std::fmod(at, (f32)(k->lastFrame - k->firstFrame));
    v = pxyInterpolateKeys(k->keyCount, keys, t, threshold);
  }
  if (k->mode == 2) {
    // Makes the whole part the nearest integer: 2.6 becomes 3.1, 2.4 stays. Negative values are
    // left alone, as their difference here is not positive.
    if (v - std::trunc(v) >= 0.5f) v += 0.5f;
  } else if (k->mode == 0 || k->mode == 1) {
    v = wrap_eight(v);
  }
  R.pxyTrackFocusTable[i + 1] = v;
}

// Advances the clock of each enabled group and records its strongest channel with that weight.
// Unlike a track, a group ignores pxyAnimTime.
void eval_groups(PxyModel *model) {
  u8 *base = bytes(model);
  const PxyCountTable *table = (const PxyCountTable *)(base + model->weightGroupTableOffset);
  const u32 *list = (const u32 *)(base + model->weightGroupListOffset);
  const s32 n = table->count < PXY_MAX_GROUPS ? table->count : PXY_MAX_GROUPS;
  for (s32 g = 0; g < n; ++g) {
    u8 *gb = base + list[g];
    // A disabled group keeps its clock and the old contents of its pxyWeightGroups entry.
    if (gb[PXY_GROUP_DISABLED]) continue;
    auto *group = (PxyWeightGroup *)gb;
    const s64 first = (s64)group->firstFrame * 256, last = (s64)group->lastFrame * 256;
    s64 time = group->time;
    if (!S.pxyFreezeAnimation) time += 256;
    // The overshoot carries over: with frames 0 to 10, 2816 becomes 256. The test is strict, so
    // the last frame is shown and the loop goes on at the frame after the first.
    if (time > last) time = first + time - last;
    if (time < first || first >= last) time = first;
    group->time = (s32)time;
    const f32 t = frames(group->time);
    const u32 *channels = (const u32 *)(gb + 16);
    // A group with no positive weight reports weight 0 and channel 0. On a tie the lower channel
    // wins, because the test below is strict.
    PxyWeightGroupState out = {0.0f, 0, group->channelCount};
    for (s32 j = 0; j < group->channelCount; ++j) {
      const PxyChannel *c = (const PxyChannel *)(base + channels[j]);
      const f32 v =
          c->keyCount == 0 ? c->constant : pxyInterpolateKeys(c->keyCount, (const PxyKey *)(c + 1), t, table->threshold);
      if (v > out.largestWeight) out.largestWeight = v, out.largestChannel = j;
    }
    R.pxyWeightGroups[g] = out;
  }
}

// The init call sets up state that the sphere test reads, so nothing may set another volume
// between the two.
bool sphere_in(const sCamera *cam, const ZglMatrix *m, const ZglVector *sphere) {
  _ModelCalcClipInitMat1(clip_volume(cam), m);
  return _ModelCalcClipMat1(sphere) != 0;
}

bool occluded(const sCamera *cam, const ZglVector *sphere) { return nmlModelCalcClipCulling(&cam, sphere) != 0; }

// A shadow caster outside the view still counts when one of its joints is in it.
bool joint_inside(const sCamera *cam, const PxyModel *model) {
  if (!R.pxyGlobalMatrices || (S.pxyFlags & PXY_FRAME_MODE3) || !model) return false;
  _ModelCalcClipInitMat1(clip_volume(cam), &IDENTITY);
  for (s32 j = 0; j < model->jointCount; ++j) {
    const f32 *t = R.pxyGlobalMatrices[j].m[3];
    const ZglVector point = {t[0], t[1], t[2], 0.0f};
    if (_ModelCalcClipMat1(&point)) return true;
  }
  return false;
}

// The state field is used as a number here, the reference offset that zglDirectQueueDefer stores,
// and is not followed as a pointer.
void add_ref(const PxyDirectEntry &e) { zglPacketAddRefOffset(e.data, e.size, (u32)(uintptr_t)e.state); }

// Each reason is logged once where it is met; every drop is counted.
#define PXY_DROP_ENTRY(why)                                  \
  do {                                                       \
    ++dropped_entries;                                       \
    PC_LOG_ONCE("pxy: a direct entry is dropped: %s", why); \
  } while (0)

template <s32 N>
void list_batch(PxyBatch *(&list)[N], s32 &count, PxyBatch *b, const char *name) {
  if (count < N) {
    list[count++] = b;
    return;
  }
  PC_LOG_ONCE("pxy: the %s batch list is full: a model is not drawn there", name);
}

// Keeps the doubly linked list far to near, with depth-only batches in front. A new depth-only
// batch becomes the head at once. Another one walks past those and stops before the first nearer
// batch: 30 goes between 50 and 20, and an equal distance goes behind.
void link_sorted(s32 a, const PxyDrawRecord *record) {
  PxyBatchTable &T = S.tableA;
  PxyBatch *ba = &T.batch[a];
  if (!S.pxyFirstBatch) {
    T.head = T.tail = a;
    ba->prev = ba->next = -1;
    S.pxyFirstBatch = S.pxyLastBatch = ba;
    return;
  }
  const bool front = (record->pxyRenderLevel & PXY_LEVEL_DEPTH_ONLY) != 0;
  for (s32 e = T.head; e >= 0 && e < PXY_BATCHES;) {
    PxyBatch &be = T.batch[e];
    const bool e_front = be.record && (be.record->pxyRenderLevel & PXY_LEVEL_DEPTH_ONLY);
    if (front || (ba->distance > be.distance && !e_front)) {
      ba->prev = be.prev;
      ba->next = (s16)e;
      // Without a predecessor, e was the head, so the head index and pxyFirstBatch must move
      // together.
      if (be.prev >= 0) {
        T.batch[be.prev].next = (s16)a;
      } else {
        T.head = a;
        S.pxyFirstBatch = ba;
      }
      be.prev = (s16)a;
      return;
    }
    if (be.next < 0) {
      be.next = (s16)a;
      ba->prev = (s16)e;
      ba->next = -1;
      T.tail = a;
      S.pxyLastBatch = ba;
      return;
    }
    e = be.next;
  }
}

void append_batch(s32 a) {
  PxyBatchTable &T = S.tableA;
  PxyBatch *ba = &T.batch[a];
  ba->next = -1;
  if (!S.pxyFirstBatch || !S.pxyLastBatch) {
    T.head = T.tail = a;
    ba->prev = -1;
    S.pxyFirstBatch = S.pxyLastBatch = ba;
    return;
  }
  S.pxyLastBatch->next = (s16)a;
  ba->prev = (s16)(S.pxyLastBatch - T.batch);
  T.tail = a;
  S.pxyLastBatch = ba;
}

// Batch a of both tables, or -1 (logged once) when the tables are full.
s32 next_batch() {
  // Reserves nothing: the counts rise in fill_slot, so a caller that gets an index has to end with
  // that call.
  const s32 a = S.tableA.count;
  if (a >= 0 && a < PXY_BATCHES && S.tableB.count < PXY_BATCHES) return a;
  PC_LOG_ONCE("pxy: the batch tables are full: a model is not queued");
  return -1;
}

void fill_slot(PxySlot *slot, PxyDrawRecord *record, s32 a) {
  slot->record = record;
  slot->indexA = a;
  slot->indexB = S.tableB.count;
  ++S.tableA.count;
  ++S.tableB.count;
}

}  // namespace

extern "C" {

void pxyTrackStoreFocus(PxyModel *, const PxyTrack *track, s32 index) {
  if (!track || index < 0 || index + 1 >= PXY_TRACK_OUTPUTS) return;
  if (track->mode == 0) R.pxyTrackFocusTable[index + 1] = R.pxyFocusX;
  else if (track->mode == 1) R.pxyTrackFocusTable[index + 1] = R.pxyFocusY;
}

void pxyEvaluateTracks(PxyModel *model) {
  PxyModelTables t;
  if (!pxy_model_tables(model, &t)) return;
  if ((model->flags & PXY_MODEL_TRACKS) && t.trackTable && t.trackList) {
    const s32 n = t.trackTable->count < PXY_MAX_TRACKS ? t.trackTable->count : PXY_MAX_TRACKS;
    for (s32 i = 0; i < n; ++i) eval_track(model, (PxyTrack *)(bytes(model) + t.trackList[i]), i, t.trackTable->threshold);
  }
  if (model->flags & PXY_MODEL_WEIGHT_GROUPS) eval_groups(model);
  if (model->water) tiWaterObjectUpdate(model, S.pxyFreezeAnimation);
}

// Turns the centre and radius into a world sphere. Run it once per submission: it overwrites
// pxyModelPosition, which it may also read as input, and adds to the shadow heights in place, so a
// second run would shift them again.
void pxyCalcModelBounds(PxyModel *model) {
  const f32 s = R.pxyModelScaleMax;
  ZglVector c;
  // The test avoids dividing by a zero scale; such a model uses its own centre and ends with
  // radius 0.
  if (R.pxyJointMatrices && s != 0.0f) {
    c = {R.pxyModelPosition.x / s, R.pxyModelPosition.y / s, R.pxyModelPosition.z / s, 1.0f};
  } else {
    c = {model->centre[0], model->centre[1], model->centre[2], 1.0f};
  }
  _ApplyMatrix(&R.pxyModelPosition, &R.nmlModelDrawMatrix, &c);
  const f32 radius = model->radius * s;
  R.pxyModelPosition.w = radius;
  S.pxyBoundSphere = R.pxyModelPosition;
  const f32 lift = R.nmlModelDrawMatrix.m[3][1];
  R.pxyShadowHeightLower += lift;
  R.pxyShadowHeightUpper += lift;
  R.pxyFadeMetric = pxyCalcFadeMetric(0, &R.pxyModelPosition, radius);
}

f32 pxyCalcFadeMetric(s32 c, const ZglVector *point, f32 radius) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(c);
  if (!cam || !point) return 0.0f;
  _CurMatrixSet(&cam->clipMatrix);
  _CurSetViewScaleTrans(&cam->viewportScale, &cam->viewportOffset);
  s32 screen[4];
  _CurRotTransPersClipScreen(screen, point);
  // fov is in radians. At 90 degrees the tangent is 1, so depth 1000 and radius 2 give 2000.
  const f32 metric = (f32)screen[2] * radius / std::tan(0.5f * cam->fov);
  return metric < 0.0f ? PXY_FADE_METRIC_BEHIND : metric;
}

// Decides per camera whether the model is drawn, and marks it culled when no camera saw it. The
// culled bit is set here but not cleared, so one set earlier stands. A camera that is off keeps
// its old pxyCameraVisible value.
void pxyCalcCameraVisibility(void) {
  const PxyModel *model = R.pxyCurrentHeader;
  const u32 mflags = model ? model->flags : 0;
  const u32 st = R.nmlRenderStatus, level = R.pxyRenderLevel;
  const bool always = (st & (PXY_STATUS_TEX_PROREAL | PXY_STATUS_TEX_MAP_CIRCLE)) || (level & PXY_LEVEL_EVERY_CAMERA) ||
                      (mflags & (PXY_MODEL_ALL_CAMERAS | PXY_MODEL_OVERLAY)) || (S.pxyFlags & PXY_FRAME_CAMERA_VISIBLE);
  bool seen = false;
  for (s32 c = 0; c < PXY_CAMERAS; ++c) {
    const sCamera *cam = camera(c);
    if (!cam) continue;
    bool visible = always;
    if (!always) {
      visible = sphere_in(cam, &IDENTITY, &S.pxyBoundSphere);
      // The joint test on the next line can bring back a model that either the volume or the
      // occlusion test rejected.
      if (visible && (mflags & PXY_MODEL_SHADOW_CASTER)) visible = !occluded(cam, &S.pxyBoundSphere);
      if (!visible && (level & PXY_LEVEL_SHADOW_CASTER)) visible = joint_inside(cam, model);
      seen = seen || visible;
    }
    // Forced: drawn for the shadow pass without counting as seen.
    R.pxyCameraVisible[c] = (visible || (st & PXY_STATUS_FORCED_VISIBLE)) ? 1 : 0;
  }
  // seen stays false when the tests are skipped, so always has to be checked as well.
  if (!seen && !always) R.nmlRenderStatus |= PXY_STATUS_CULLED;
  if (S.pxyForcedVisibilityRequested && R.pxyVisibleOverride == 0) R.nmlRenderStatus |= PXY_STATUS_CULLED;
  S.pxyModelHiddenFlag = (R.nmlRenderStatus & PXY_STATUS_CULLED) ? 1 : 0;
}

// Gathers one bit per camera for each part, camera 2 having value 4. Bits are ORed in, so parts
// that share a visibility index add up and bits from before the call remain.
void pxyCalcPartVisibility(PxyModel *model) {
  PxyPart *parts = R.pxyParts;
  u8 *flags = R.pxyPartVisibilityFlags;
  if (!model || !parts || !flags) return;
  const u32 st = R.nmlRenderStatus, level = R.pxyRenderLevel;
  // 0xF presets cameras 0 to 3; the tests below can add bits but not take them away.
  const u8 base = ((model->jointCount > 0 && R.pxyJointMatrices) || (level & PXY_LEVEL_EVERY_CAMERA)) ? 0xF : 0;
  const bool node_mode = (st & PXY_STATUS_TEX_PROREAL) || (model->flags & (PXY_MODEL_ALL_CAMERAS | PXY_MODEL_OVERLAY));
  const bool occlusion = zglCullingExist() != 0;
  for (s32 c = 0; c < PXY_CAMERAS; ++c) {
    const sCamera *cam = camera(c);
    if (!cam) continue;
    const u8 bit = (u8)(1u << c);
    for (s32 p = 0; p < model->partCount; ++p) {
      const PxyPart &part = parts[p];
      const ZglVector sphere = {part.sphere[0], part.sphere[1], part.sphere[2], part.sphere[3]};
      bool visible = true, inside;
      if (node_mode) {
        ZglMatrix m = R.nmlModelDrawMatrix;
        if (R.pxyPartMatrices && part.node >= 0 && part.node < model->nodeCount)
          zglMatrixMul(&m, &R.nmlModelDrawMatrix, &R.pxyPartMatrices[part.node]);
        if (occlusion) {
          ZglVector centre;
          _ApplyMatrix(&centre, &m, &sphere);
          centre.w = sphere.w;
          visible = !occluded(cam, &centre);
        }
        inside = sphere_in(cam, &m, &sphere);
      } else {
        const ZglVector scaled = {sphere.x, sphere.y, sphere.z, sphere.w * R.pxyModelScaleMax};
        if ((model->flags & PXY_MODEL_PART_CULL) && occlusion) visible = !occluded(cam, &scaled);
        inside = sphere_in(cam, &R.nmlModelDrawMatrix, &scaled);
      }
      if (part.visibility < 0 || part.visibility >= model->partCount) continue;
      u8 v = base;
      if (part.flags & (PXY_PART_SEEN_20 | PXY_PART_SEEN_40)) v |= bit;
      if (visible && inside) v |= bit;
      flags[part.visibility] |= v;
    }
  }
}

u32 nmlModelGetFogParaStudio(const ZglVector *point, s32 c) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(c);
  if (!cam || !point) return 255;
  _CurMatrixSet(&cam->clipMatrix);
  f32 h[4];
  cmn_cur_apply(h, point->x, point->y, point->z, 1.0f);
  f32 v;
  // Behind the eye the perspective division has no useful result, so a fixed fog parameter is
  // taken.
  if (h[3] < 0.0f) {
    v = R.pxyFogParams.y;
  } else {
    ZglVector out;
    _CurRotTransPersFog(&out, point, &R.pxyFogParams);
    v = out.w;
  }
  // Negative values and NaN, which fails the comparison, give 0; converting them to unsigned would
  // be undefined.
  return v >= 0.0f ? (u32)v : 0u;
}

void pxyCalcFogFactors(PxyModel *model) {
  if (!(R.nmlRenderStatus & PXY_STATUS_FOG)) return;
  s32 *words = &R.pxyColorLimitR;
  const bool white = (R.nmlRenderStatus & PXY_STATUS_FOG_WHITE) != 0;
  for (s32 c = 0; c < PXY_CAMERAS; ++c) {
    if (!pxyCameraEnable[c]) continue;
    // Limits are kept in sixteenths: no fog, 255, becomes 4080, the divisor in pxySoftenShadow.
    // 0xA00 equals a fog value of 160.
    words[c] = white ? 0xA00 : (s32)(nmlModelGetFogParaStudio(&S.pxyBoundSphere, c) * 16);
    if (!R.pxyGeometryFogFactors || !model || !R.pxyPartMatrices) continue;
    for (s32 j = 0; j < model->nodeCount; ++j) {
      const f32 *t = R.pxyPartMatrices[j].m[3];
      const ZglVector p = {t[0] + S.pxyBoundSphere.x, t[1] + S.pxyBoundSphere.y, t[2] + S.pxyBoundSphere.z, 1.0f};
      R.pxyGeometryFogFactors[j * PXY_CAMERAS + c] = (s32)(nmlModelGetFogParaStudio(&p, c) * 16);
    }
  }
}

// Overlay and separate batches go to their own lists and stay out of the sorted one; a shadow
// batch is listed and also linked. The distance must already be set, since link_sorted compares
// it.
void pxyQueueBatch(PxySlot *slot, PxyDrawRecord *record) {
  if (!slot || !record) return;
  const s32 a = next_batch();
  if (a < 0) return;
  PxyBatch *ba = &S.tableA.batch[a];
  const u32 mflags = record->pxyCurrentHeader ? record->pxyCurrentHeader->flags : 0;
  if (mflags & (PXY_MODEL_PART_CULL | PXY_MODEL_OVERLAY)) {
    list_batch(S.overlayBatches, S.pxyOverlayBatchCount, ba, "overlay");
  } else if (ba->flags & 0x100000u) {
    list_batch(S.separateBatches, S.pxySeparateBatchCount, ba, "separate");
  } else {
    if (record->pxyShadowMode != 0) list_batch(S.shadowBatches, S.pxyShadowBatchCount, ba, "shadow");
    link_sorted(a, record);
  }
  fill_slot(slot, record, a);
}

void pxyQueueBatchBasic(PxySlot *slot, PxyDrawRecord *record) {
  if (!slot || !record) return;
  const s32 a = next_batch();
  if (a < 0) return;
  append_batch(a);
  fill_slot(slot, record, a);
}

u32 nmlModelDirectSendFull(s32 code, const void *data, s32 size, s32 cam, void *state) {
  // Once the flush is done an entry is refused without being counted as dropped.
  if (S.pxyFlushDoneFlag) return 0;
  if (S.pxyEntryCount >= PXY_DIRECT_ENTRIES) {
    PXY_DROP_ENTRY("the list holds 3048");
    return 0;
  }
  if (code < 0 || !data || size <= 0 || size > 0xFFFF) {
    PXY_DROP_ENTRY("no data or a bad code or size");
    return 0;
  }
  // Code 16 gives 16 mod 12 = 4, so group 2, and kind 1; being even, it is copied.
  const u32 group = (u32)(code % 12) / 2;
  const void *kept = data;
  if (!(code & 1)) {
    void *copy = nmlPacketSetAttributeAlloc16N(size - 1);
    if (!copy) {
      PXY_DROP_ENTRY("no room for its copy in the packet heap");
      return 0;
    }
    memcpy(copy, data, (size_t)size * 16);
    kept = copy;
  }
  PxyDirectEntry &e = S.pxyEntryQueue[S.pxyEntryCount++];
  e = PxyDirectEntry{};
  // For an odd code this is the caller's own pointer, so the rows must stay valid until the entry
  // has been played.
  e.data = (void *)kept;
  e.size = (u16)size;
  e.group = (u8)group;
  e.camera = (u8)cam;
  e.state = state;
  e.kind = (u8)(code / 12);
  S.pxyEntryGroupMask |= 1u << group;
  return 1u << group;
}

u32 nmlModelDirectSend(s32 code, const void *data, s32 size) {
  return nmlModelDirectSendFull(code, data, size, 0, nullptr);
}
u32 nmlModelDirectSendWithState(s32 code, const void *data, s32 size, void *state) {
  return nmlModelDirectSendFull(code, data, size, 0, state);
}
u32 nmlModelDirectSendFlagged(s32 code, const void *data, s32 size, s32 cam) {
  return nmlModelDirectSendFull(code, data, size, cam, nullptr);
}

// Plays entries in the order they were sent. They stay in the list, so a group can be played more
// than once.
void pxyPlayEntryGroup(s32 group) {
  if (group < 0 || group > 5 || !(S.pxyEntryGroupMask & (1u << group))) return;
  for (s32 i = 0; i < S.pxyEntryCount; ++i)
    if (S.pxyEntryQueue[i].group == group) add_ref(S.pxyEntryQueue[i]);
}

void pxyPlayEntryGroup5(void) { pxyPlayEntryGroup(5); }

void pxyPlayEntryGroupFiltered(s32 group, s32 cam) {
  if (group < 0 || group > 5 || !(S.pxyEntryGroupMask & (1u << group))) return;
  for (s32 i = 0; i < S.pxyEntryCount; ++i) {
    const PxyDirectEntry &e = S.pxyEntryQueue[i];
    if (e.group != group || e.camera != cam) continue;
    // Kind 1 has its rows read now and written into the open queue; the others are sent by
    // reference.
    if (e.kind == 1) zglDirectQueueAppendFlushWide((const u128 *)e.data, e.size);
    else add_ref(e);
  }
}

void pxyEntryGroupHook(ZglPacket *) { pxyPlayEntryGroup5(); }

}  // extern "C"

u32 pxy_direct_entries_dropped(void) { return dropped_entries; }
void pxy_batch_reset_for_tests(void) { dropped_entries = 0; }
