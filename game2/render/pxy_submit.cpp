/*
 * Turns the draw record filled by the setters into a pair of batches, one for opaque and one for
 * translucent parts. A submission edits the record in place, copies it to the packet heap and then
 * lists the parts into the shared entry table, each entry pointing at the heap copy. Changes made
 * to the record after that copy are not queued. Batches take consecutive entries from two shared
 * cursors, so a child can join its parent only while the parent's entries are still the last ones.
 * Submissions end by resetting the record, whichever way they leave.
 */
#include "game2/render/pxy_submit.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/math/cur_matrix.h"
#include "common/math/matrix_stack.h"
#include "game2/engine/math.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_shadow.h"
#include "platform/console/log.h"

namespace {

PxyState &S = pxyState;
PxyDrawRecord &R = pxyState.record;

PxySubmitDrops drops;

constexpr u32 STATUS_TRANSLUCENT = PXY_STATUS_STENCIL;  // listed through the translucent table
constexpr u32 LEVEL_LAST_LAYER_ONLY = 0x2;
// Bit 7 lets the part be listed at all, the low four bits stand for cameras, and bit 6 marks a
// part already listed behind its glued start.
constexpr u8 VIS_LISTED = 0x80, VIS_PULLED = 0x40, VIS_CAMERAS = 0x0F;

// Batch bits the flush reads.
enum : u32 {
  BATCH_CHILD = 0x400000,
  BATCH_CHILD_TRANSLUCENT = 0x80000000u,
  BATCH_OVERLAY = 0x40000000,
  BATCH_REFLECTION = 0x4000000,
  BATCH_GLOW = 0x2000000,
  BATCH_SOURCE = 0x20000,
  BATCH_SEPARATE = 0x100000,
  BATCH_GLUED = 0x800000,
  BATCH_FOG_FACTORS = 0x80000000u,
  BATCH_ZWRITE = 0x8000000,
};

// Fade thresholds of the size metric.
constexpr f32 SHADOW_FADE_LO = 139000, SHADOW_FADE_HI = 173000;
constexpr f32 MODE4_FADE_LO = 839000, MODE4_FADE_HI = 1073000;
constexpr f32 FAR_FADE_LO = 209000, FAR_FADE_HI = 223000;

s32 refuse() {
  pxyResetGlobals();
  return 1;
}

// Fading out counts as success: the record is reset as for a refusal, but the caller gets 0.
s32 faded_out() {
  pxyResetGlobals();
  return 0;
}

bool bit_set(const u32 *mask, s32 n) { return (mask[n >> 5] >> (n & 31)) & 1u; }

f32 eye_distance(const sCamera *cam, const ZglVector &p) {
  const f32 dx = p.x - cam->shootPlace.x, dy = p.y - cam->shootPlace.y, dz = p.z - cam->shootPlace.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The part's visibility byte admits it: bit 7 and, for a model that culls
// by part, one camera's bit.
bool seen(const u8 *vis, const PxyPart &p, bool by_camera) {
  const u8 v = vis[p.visibility];
  return (v & VIS_LISTED) && (!by_camera || (v & VIS_CAMERAS));
}

// Lists parts into one batch's run while its last index stays within the table.
struct Lister {
  // The record is the heap copy of the model being listed, so a child's entries in its parent's
  // batch still point at the child's own record.
  PxyBatch *batch;
  s32 last;
  PxyDrawRecord *record;
  bool add(PxyPart *part) {
    // With first 4090 and last 4095, six parts fit and the seventh, at 4096, is refused.
    const s32 at = batch->first + batch->count;
    if (at > last) {
      ++drops.entries;
      PC_LOG_ONCE("pxy: the draw-entry table is full: parts of a model are left out");
      return false;
    }
    pxyDrawEntryTable[at] = {part, record};
    ++batch->count;
    return true;
  }
};

// A stretch of neighbouring entries of one sort group. Here first counts from the start of the
// range being sorted, not of the table; position and joint come from the stretch's first entry.
struct Run {
  ZglVector position;
  s16 first, count, group, joint;
  f32 distance;
};
// An unbroken span of entries that have a sort group. An entry with a negative group ends the span
// and keeps its place, so sorting moves nothing across it.
struct Bucket {
  s32 runCount;
  s16 first, total;
  Run runs[PXY_SORT_RUNS];
  Run *order[PXY_SORT_RUNS];
  bool full;  // a run past the 32nd came: the bucket takes no more
};

// Orders the runs of the sort groups among the n entries from `first`,
// farthest first within each bucket.
void sort_groups(const PxyModel *model, const sCamera *cam, s32 first, s32 n) {
  if (n <= 0) return;
  const auto *groups = (const PxySortGroup *)((const u8 *)model + model->sortGroupOffset);
  Bucket buckets[PXY_SORT_BUCKETS];
  s32 bucket_count = 0;
  Bucket *cur = nullptr;
  bool out_of_buckets = false;
  auto close = [&] {
    if (cur && cur->runCount > 0) cur = nullptr;
  };
  for (s32 k = 0; k < n; ++k) {
    const PxyPart *part = pxyDrawEntryTable[first + k].part;
    const PxySortGroup &g = groups[part->node];
    if (g.group < 0) {
      close();
      continue;
    }
    if (!cur) {
      if (bucket_count >= PXY_SORT_BUCKETS) {
        if (!out_of_buckets) ++drops.runs;
        out_of_buckets = true;
        continue;
      }
      cur = &buckets[bucket_count++];
      cur->runCount = 0;
      cur->total = 0;
      cur->first = (s16)k;
      cur->full = false;
    }
    // Once a run has been turned away, later entries must not join the last run even if their
    // group matches: its count would then reach over the entries skipped in between.
    if (cur->full) continue;
    Run *last = cur->runCount ? &cur->runs[cur->runCount - 1] : nullptr;
    // Only neighbours merge. Groups 3, 3, 5, 3 make runs of 2, 1 and 1 entries, and the two runs
    // of group 3 are placed independently.
    if (last && last->group == g.group) {
      ++last->count;
      ++cur->total;
      continue;
    }
    if (cur->runCount >= PXY_SORT_RUNS) {
      // Left where they are, after the bucket's sorted entries.
      cur->full = true;
      ++drops.runs;
      PC_LOG_ONCE("pxy: a sort bucket holds 32 runs: the rest of it is drawn unsorted");
      continue;
    }
    cur->runs[cur->runCount++] = {{g.x, g.y, g.z, 1.0f}, (s16)k, 1, g.group, g.joint, 0.0f};
    ++cur->total;
  }
  const bool joints = R.pxyJointMatrices && R.pxyGlobalMatrices;
  PxyDrawEntry moved[PXY_DRAW_ENTRIES - PXY_TRANSLUCENT_ENTRY_FIRST];
  for (s32 b = 0; b < bucket_count; ++b) {
    Bucket &bk = buckets[b];
    for (s32 r = 0; r < bk.runCount; ++r) {
      Run &run = bk.runs[r];
      ZglVector p = run.position;
      if (joints && run.joint >= 0 && run.joint < model->jointCount) {
        ZglVector j;
        _ApplyMatrix(&j, &R.pxyJointMatrices[run.joint], &p);
        // Setting w back to 1 makes the draw matrix below apply its translation.
        p = {j.x, j.y, j.z, 1.0f};
      }
      ZglVector w;
      _ApplyMatrix(&w, &R.nmlModelDrawMatrix, &p);
      run.distance = eye_distance(cam, w);
      bk.order[r] = &run;
    }
    // A bubble sort over pointers. The strict comparison keeps runs of equal distance in listed
    // order and lets the loop end, as swapping equals would go on for ever. Distances 5, 9, 9
    // become 9, 9, 5.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (s32 r = 0; r + 1 < bk.runCount; ++r)
        if (bk.order[r + 1]->distance > bk.order[r]->distance) {
          std::swap(bk.order[r], bk.order[r + 1]);
          swapped = true;
        }
    }
    s32 out = 0;
    // Runs are gathered in a side buffer first: source and target are the same span of the table,
    // so writing straight back would overwrite entries not yet read.
    for (s32 r = 0; r < bk.runCount; ++r)
      for (s32 e = 0; e < bk.order[r]->count; ++e) moved[out++] = pxyDrawEntryTable[first + bk.order[r]->first + e];
    memcpy(&pxyDrawEntryTable[first + bk.first], moved, sizeof(PxyDrawEntry) * (size_t)out);
  }
}

// The slot whose record holds the parent, searched backwards from the write index.
PxySlot *parent_slot(const PxyModel *parent) {
  // The write index names the next slot to take, so the walk starts one behind it and meets the
  // newest first: if a model was submitted twice, the child joins the later one. Adding PXY_SLOTS
  // keeps the index from going negative at 0.
  s32 i = S.pxySlotWriteIndex;
  for (s32 n = 0; n < PXY_SLOTS; ++n) {
    i = (i + PXY_SLOTS - 1) % PXY_SLOTS;
    PxySlot &slot = S.slots[i];
    if (slot.record && slot.record->pxyCurrentHeader == parent) return &slot;
  }
  return nullptr;
}

// Hands out the slots as a ring, reusing the oldest once all have been taken. If the model is
// refused later, its slot stays empty and parent_slot passes over it.
PxySlot *take_slot() {
  PxySlot *slot = &S.slots[S.pxySlotWriteIndex];
  S.pxySlotWriteIndex = (S.pxySlotWriteIndex + 1) % PXY_SLOTS;
  // Until it is queued the slot names no model, so no child joins a stale one.
  slot->record = nullptr;
  return slot;
}

bool alloc_visibility(const PxyModel *model) {
  // The count passed is one less than the quadwords wanted, like the 3 that planar_shadow_matrix
  // passes for four rows. 20 parts pass 1 and get two quadwords.
  auto *vis = (u8 *)nmlPacketSetAttributeAlloc16N(model->partCount / 16);
  if (!vis) return false;
  memset(vis, VIS_LISTED, (size_t)model->partCount);
  R.pxyPartVisibilityFlags = vis;
  return true;
}

void apply_hide_mask(const PxyModel *model) {
  // A model of more than 255 nodes ignores the mask altogether.
  if (model->nodeCount > 255 || !R.pxyHideMask || model->partCount <= 0) return;
  for (s32 p = 0; p < model->partCount; ++p) {
    const PxyPart &part = R.pxyParts[p];
    if (bit_set(R.pxyHideMask, part.node)) R.pxyPartVisibilityFlags[part.visibility] &= (u8)~VIS_LISTED;
  }
}

// The clip planes in the model's frame: the point taken back through the
// draw matrix, the normal turned by the plane's angles.
void build_clip_planes() {
  // The block holds the points first and their angles PXY_CLIP_PLANES further on. Both are
  // overwritten with results, so this must run once for each filling of the block, and after the
  // inverse draw matrix has been computed.
  ZglVector *b = R.pxyClipPlanes;
  zglMatrixStackPush();
  for (s32 i = 0; i < R.pxyClipPlaneCount && i < PXY_CLIP_PLANES; ++i) {
    const ZglVector point = {b[i].x, b[i].y, b[i].z, 1.0f};
    ZglVector &orient = b[i + PXY_CLIP_PLANES];
    zglMatrixStackLoad(&R.nmlModelDrawInverseMatrix);
    ZglVector p;
    zglMatrixStackMulVector(&p, &point);
    zglMatrixStackRotY(orient.y);
    zglMatrixStackRotX(orient.x);
    static const ZglVector ahead = {0.0f, 0.0f, 1.0f, 0.0f};
    ZglVector nrm;
    zglMatrixStackMulVector(&nrm, &ahead);
    // Stored as normal and offset, so a point's signed distance is its dot product with the normal
    // plus w. The normal 0, 0, 1 through the point 1, 2, 5 gives w = -5.
    b[i] = {nrm.x, nrm.y, nrm.z, -(nrm.x * p.x + nrm.y * p.y + nrm.z * p.z)};
    orient = {orient.z, orient.w, orient.z + orient.w, orient.w};
  }
  zglMatrixStackPop(1);
}

// The light's direction as the submission reads it.
ZglVector light_direction(const sLightSet *light) {
  const ZglVector &special = light->v[LIGHT_SET_SPECIAL];
  return special.w != 0.0f ? special : light->v[LIGHT_SET_DIRECTION];
}

// Flattens the model along the light onto the plane at the shadow height.
bool planar_shadow_matrix(const sLightSet *light) {
  auto *m = (ZglMatrix *)nmlPacketSetAttributeAlloc16N(3);
  if (!m) return false;
  zglMatrixUnit(m);
  const ZglVector &special = light->v[LIGHT_SET_SPECIAL];
  ZglVector d;
  // Outside PXY_FRAME_MODE3 the ordinary light's y is replaced by 2, so the slant depends on x and
  // z alone and the division below has a nonzero divisor.
  if (special.w == 0.0f) {
    const ZglVector &dir = light->v[LIGHT_SET_DIRECTION];
    d = {dir.x, (S.pxyFlags & PXY_FRAME_MODE3) ? dir.y : 2.0f, dir.z, 0.0f};
  } else {
    d = {special.x, special.y, special.z, 0.0f};
  }
  zglVectorNormal(&d, &d);
  f32 *row1 = m->m[1], *row3 = m->m[3];
  // A point slides along the light until it reaches height h: x becomes x + (h - y) * d.x / d.y,
  // and z likewise. With d.x / d.y = 0.5, h = 10 and a point at x 0, y 4, row 1 adds -2 and row 3
  // adds 5, so x ends at 3. A level light never reaches the plane, so the model is then flattened
  // straight along y.
  if (d.y != 0.0f) row1[0] = -d.x / d.y, row1[1] = 0.0f, row1[2] = -d.z / d.y;
  else row1[0] = row1[1] = row1[2] = 0.0f;
  const f32 h = R.pxyShadowPlaneHeight;
  row3[0] = -h * row1[0];
  // The extra 0.005 keeps the flattened model from lying exactly in the plane, where the two would
  // compete in the depth test.
  row3[1] = h + 0.005f;
  row3[2] = -h * row1[2];
  R.pxyShadowMatrix = m;
  return true;
}

// Shadow and reflection fade by the size metric.
void shadow_fade(u32 mflags) {
  if (!(S.pxyFlags & (PXY_FRAME_MODE3 | PXY_FRAME_MODE4)) || !(mflags & PXY_MODEL_SHADOW_CASTER)) return;
  const bool mode4 = (S.pxyFlags & PXY_FRAME_MODE4) != 0;
  const f32 lo = mode4 ? MODE4_FADE_LO : SHADOW_FADE_LO, hi = mode4 ? MODE4_FADE_HI : SHADOW_FADE_HI;
  const f32 m = R.pxyFadeMetric;
  if (m < lo) {
    R.pxyReflTransparency = R.pxyFadeAlpha = 0.0f;
    R.pxyRenderLevel |= PXY_LEVEL_NEAR_FADE;
    return;
  }
  if (m < hi) {
    // Rises from 0 at the low threshold to 1 at the high one. Outside mode 4, a metric of 156000
    // gives 1 - 17000 / 34000 = 0.5.
    const f32 k = 1.0f - (hi - m) / (hi - lo);
    R.pxyReflTransparency *= k;
    R.pxyFadeAlpha *= k;
  }
  // Keeps the level bit and the reflection in step: a bit set beforehand forces the reflection to
  // zero, and a zero reflection sets the bit.
  if (R.pxyRenderLevel & PXY_LEVEL_NEAR_FADE) R.pxyReflTransparency = 0.0f;
  else if (R.pxyReflTransparency == 0.0f) R.pxyRenderLevel |= PXY_LEVEL_NEAR_FADE;
}

// False when the model fades out entirely.
bool far_fade() {
  if (!(R.pxyRenderLevel & PXY_LEVEL_FAR_FADE)) return true;
  const f32 m = R.pxyFadeMetric;
  if (m < FAR_FADE_LO) return false;
  if (m < FAR_FADE_HI) {
    // At 216000 this is 1 - 7000 / 14000 = 0.5. Exactly at the low threshold it is 0, which the
    // next line treats as faded out.
    const f32 k = 1.0f - (FAR_FADE_HI - m) / (FAR_FADE_HI - FAR_FADE_LO);
    if (k <= 0.0f) return false;
    // A partly faded model has to blend, so this bit makes list_opaque send its opaque parts to
    // the translucent batch.
    R.nmlRenderStatus |= STATUS_TRANSLUCENT;
    R.pxyReflTransparency *= k;
    R.pxyTransparency *= k;
    R.pxyCircleShadowScale *= k;
    R.pxyFadeAlpha *= k;
  }
  return true;
}

void start_batches(PxyBatch *a, PxyBatch *b, PxyDrawRecord *rec, f32 distance) {
  *a = PxyBatch{};
  *b = PxyBatch{};
  // Both runs start empty at the current cursors. Links of -1 mean that the batch is not chained
  // to another yet.
  a->first = (s16)S.pxyOpaqueEntryCursor;
  a->distance = distance;
  a->flags = rec->nmlRenderStatus;
  a->prev = a->next = -1;
  a->record = rec;
  a->pair = b;
  b->first = (s16)S.pxyTranslucentEntryCursor;
  b->flags = rec->nmlRenderStatus;
  b->prev = b->next = -1;
  b->record = rec;
}

u32 batch_bits(const PxyDrawRecord *rec, u32 mflags) {
  const u32 st = rec->nmlRenderStatus;
  u32 bits = 0;
  if ((st & (PXY_STATUS_TEX_PROREAL | PXY_STATUS_CLIP_MASKED)) || (mflags & (PXY_MODEL_ALL_CAMERAS | PXY_MODEL_OVERLAY)))
    bits |= BATCH_OVERLAY;
  if (mflags & PXY_MODEL_REFLECTION) bits |= BATCH_REFLECTION;
  if (mflags & PXY_MODEL_GLOW) bits |= BATCH_GLOW;
  if ((mflags & PXY_MODEL_TEXTURE_SOURCE) || (st & PXY_STATUS_SOURCE_PASS)) bits |= BATCH_SOURCE;
  if (rec->pxyRenderLevel & PXY_LEVEL_SEPARATE) bits |= BATCH_SEPARATE;
  if (mflags & PXY_MODEL_GLUED) bits |= BATCH_GLUED;
  if (rec->pxyGeometryFogFactors) bits |= BATCH_FOG_FACTORS;
  if ((mflags & PXY_MODEL_ZWRITE) || (st & PXY_STATUS_ZWRITE)) bits |= BATCH_ZWRITE;
  return bits;
}

u32 basic_batch_bits(const PxyDrawRecord *rec, u32 mflags) {
  u32 bits = 0;
  if (mflags & PXY_MODEL_GLOW) bits |= BATCH_GLOW;
  if (rec->pxyRenderLevel & PXY_LEVEL_SEPARATE) bits |= BATCH_SEPARATE;
  if ((rec->nmlRenderStatus & PXY_STATUS_ZWRITE) || (mflags & PXY_MODEL_ZWRITE)) bits |= BATCH_ZWRITE;
  return bits;
}

void list_opaque(const PxyModel *model, Lister &to_a, Lister &to_b, bool by_camera) {
  const PxyPartRanges *ranges = R.pxyPartRanges;
  if (!ranges) return;  // a model of no parts (a map of objects alone) lists none
  const u8 *vis = R.pxyPartVisibilityFlags;
  const bool translucent = (R.nmlRenderStatus & STATUS_TRANSLUCENT) != 0;
  bool room = true;
  for (s32 layer = 0; layer < model->layerCount && room; ++layer)
    for (s32 p = ranges->firstOpaque; p < ranges->firstOpaque + ranges->opaqueCount && room; ++p) {
      PxyPart &part = R.pxyParts[p];
      if (part.layer != layer || !seen(vis, part, by_camera)) continue;
      // In a translucent model, parts marked PXY_PART_NO_STENCIL are left out of both batches.
      if (!translucent) room = to_a.add(&part);
      else if (!(part.flags & PXY_PART_NO_STENCIL)) room = to_b.add(&part);
    }
}

// Glued runs: a part of flag 0x80 draws the parts that follow it with it.
bool list_glued_layer(s32 layer, Lister &to_b, bool by_camera) {
  const PxyPartRanges *ranges = R.pxyPartRanges;
  if (!ranges) return true;
  u8 *vis = R.pxyPartVisibilityFlags;
  const s32 end = ranges->firstTranslucent + ranges->translucentCount;
  for (s32 p = ranges->firstTranslucent; p < end; ++p) {
    PxyPart &part = R.pxyParts[p];
    if (part.layer != layer) continue;
    const u32 f = part.flags;
    // Passes over parts already pulled, parts that wait for a start to pull them, and parts marked
    // not glued, which are listed only behind a start.
    if ((vis[part.visibility] & VIS_PULLED) || (f & 0xC0) == PXY_PART_SEEN_40 || (f & PXY_PART_NOT_GLUED)) continue;
    // A start that also carries PXY_PART_SEEN_40 is listed without a look at its visibility byte.
    if (!(f & PXY_PART_SEEN_40) && !seen(vis, part, by_camera)) continue;
    if (!to_b.add(&part)) return false;
    if (f & PXY_PART_GLUED_START)
      for (s32 q = p + 1; q < end; ++q) {
        PxyPart &next = R.pxyParts[q];
        // The run ends at the next start or at the first part with neither flag. Pulled parts are
        // taken whatever their own layer or visibility. A start followed by two PXY_PART_SEEN_40
        // parts and a plain one lists three together and leaves the fourth to the outer loop.
        if ((next.flags & PXY_PART_GLUED_START) || !(next.flags & (PXY_PART_SEEN_40 | PXY_PART_NOT_GLUED))) break;
        vis[next.visibility] |= VIS_PULLED;
        if (!to_b.add(&next)) return false;
      }
    if (p == end - 1) break;
  }
  return true;
}

bool list_plain_layer(s32 layer, Lister &to_b, bool by_camera) {
  const PxyPartRanges *ranges = R.pxyPartRanges;
  if (!ranges) return true;
  const u8 *vis = R.pxyPartVisibilityFlags;
  for (s32 p = ranges->firstTranslucent; p < ranges->firstTranslucent + ranges->translucentCount; ++p) {
    PxyPart &part = R.pxyParts[p];
    if (part.layer == layer && seen(vis, part, by_camera) && !to_b.add(&part)) return false;
  }
  return true;
}

void list_translucent(const PxyModel *model, const sCamera *cam, Lister &to_b, bool by_camera) {
  const u32 mflags = model->flags;
  const bool sorted = (mflags & PXY_MODEL_SORT_GROUPS) && model->sortGroupOffset && model->nodeCount > 0;
  const s32 last = model->layerCount - 1;
  const s32 lowest = (mflags & PXY_MODEL_GLUED) && (R.pxyRenderLevel & LEVEL_LAST_LAYER_ONLY) ? last : 0;
  for (s32 layer = last; layer >= lowest; --layer) {
    bool room;
    if (mflags & PXY_MODEL_GLUED) {
      room = list_glued_layer(layer, to_b, by_camera);
    } else {
      const s32 from = to_b.batch->first + to_b.batch->count;
      room = list_plain_layer(layer, to_b, by_camera);
      // Sorting each layer by itself, even one cut short by a full table, keeps layers from
      // mixing. Glued layers are not sorted, as that could part a start from the parts behind it.
      if (sorted) sort_groups(model, cam, from, to_b.batch->first + to_b.batch->count - from);
    }
    if (!room) return;
  }
}

// PXY_STATUS_FORCED_VISIBLE wins: with both bits set the masked value differs from
// PXY_STATUS_CULLED. This reads R, so it must be asked before the record is reset.
bool culled() { return (R.nmlRenderStatus & (PXY_STATUS_CULLED | PXY_STATUS_FORCED_VISIBLE)) == PXY_STATUS_CULLED; }

// Model flags raising frame flags.
void frame_flags(u32 mflags) {
  if ((mflags & PXY_MODEL_REFLECTION) && (S.pxyFlags & PXY_FRAME_TEXTURE_COPY)) S.pxyFlags |= PXY_FRAME_REFLECTION_PENDING;
  if ((mflags & PXY_MODEL_GLOW) && (S.pxyFlags & PXY_FRAME_OVERLAY)) S.pxyFlags |= PXY_FRAME_GLOW_PENDING;
  if (mflags & PXY_MODEL_TEXTURE_SOURCE) S.pxyFlags |= PXY_FRAME_SOURCE_PASS;
}

// The light rule of one model: ambient 2 follows ambient 1 for every model
// after the one that sets the latch, in the default and the current set.
void special_model_light(const PxyModel *model) {
  if (!(S.pxyFlags & PXY_FRAME_MODE4)) return;
  // The named model sets the latch and keeps its own ambient 2. Later models have it overwritten
  // in the light sets themselves, which outlast the submission. The current light must not be null
  // here, so the caller fills in the default first.
  if (strncmp(model->name, "KWB2_B04", sizeof model->name) == 0) {
    S.pxyKwb2B04LightFlag = 1;
    return;
  }
  if (!S.pxyKwb2B04LightFlag) return;
  for (sLightSet *set : {&S.defaultLight, R.pxyCurrentLight}) {
    const ZglVector &a = set->v[LIGHT_SET_AMBIENT1];
    ZglVector &b = set->v[LIGHT_SET_AMBIENT2];
    b.x = a.x, b.y = a.y, b.z = a.z;
  }
}

}  // namespace

extern "C" {

// The order follows what the steps read: the light before its special rule, the binding before
// anything that uses parts, the inverse matrix before the clip planes, the fades before the heap
// copy, the copy before the listing. Leaving early keeps cursors and batches as they were, though
// frame flags, the model count and the slot ring may already have changed.
s32 pxySubmitModel(PxyModel *model) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(R.pxyActiveCameraIndex);
  S.pxyModelHiddenFlag = 0;
  if (!cam || S.pxyBatchedModelCount >= PXY_MODELS_PER_FRAME || S.tableA.count >= PXY_BATCHES ||
      S.tableB.count >= PXY_BATCHES)
    return refuse();
  // The check refuses a null, unaligned or unmapped address, no "pxy", a
  // version below 0.1 and tables past the model; it unscrambles first, once.
  if (!pxy_model_check(model)) return refuse();
  pxyDescrambleHeader(model);
  pxyEvaluateTracks(model);
  const u32 mflags = model->flags;
  frame_flags(mflags);

  if ((S.pxyFlags & PXY_FRAME_GLOBAL_FOG) && !(R.pxyRenderLevel & PXY_LEVEL_OWN_FOG)) {
    R.pxyFogParams = S.pxyGlobalFogPara;
    R.pxyFogColor = S.pxyGlobalFogColor;
    R.nmlRenderStatus |= PXY_STATUS_FOG;
  }
  const s32 smode = R.pxyShadowMode;
  if ((mflags & PXY_MODEL_SHADOW_CASTER) && (smode == 1 || smode == 4 || smode == 5))
    R.pxyRenderLevel |= PXY_LEVEL_SHADOW_CASTER;
  if (R.pxyRenderLevel & PXY_LEVEL_DEPTH_ONLY) R.pxyVisibleOverride = (u32)-1;
  // Black fog is applied before white, so a model with PXY_STATUS_FOG_WHITE ends at 255 even in a
  // black-fog frame.
  if (S.pxyFlags & PXY_FRAME_BLACK_FOG) R.pxyFogColor.x = R.pxyFogColor.y = R.pxyFogColor.z = 0.0f;
  if (S.pxyFlags & PXY_FRAME_TEX_MAP_DROP_ALL) R.nmlRenderStatus |= PXY_STATUS_SHADOW_FIRST;
  if (R.nmlRenderStatus & PXY_STATUS_FOG_WHITE) {
    R.nmlRenderStatus |= PXY_STATUS_FOG;
    R.pxyFogColor.x = R.pxyFogColor.y = R.pxyFogColor.z = 255.0f;
  }
  if (!R.pxyCurrentLight) R.pxyCurrentLight = &S.defaultLight;
  const ZglVector light = light_direction(R.pxyCurrentLight);
  if (light.x == 0.0f && light.z == 0.0f) R.nmlRenderStatus |= PXY_STATUS_LIGHT_VERTICAL;
  special_model_light(model);

  // Counted before the steps that can fail, so a model refused from here on still uses up one of
  // the frame's places.
  ++S.pxyBatchedModelCount;
  // The caller's joint matrices, not the model's defaults, decide the bounds.
  ZglMatrix *const joints = R.pxyJointMatrices;
  if (!pxy_record_bind_model(&R, model)) return refuse();
  R.pxyJointMatrices = joints;

  if ((R.nmlRenderStatus & PXY_STATUS_TEX_PROREAL) || (mflags & (PXY_MODEL_ALL_CAMERAS | PXY_MODEL_OVERLAY))) {
    R.pxyGeometryFogFactors = (s32 *)nmlPacketSetAttributeAlloc16N(model->nodeCount > 0 ? model->nodeCount - 1 : 0);
    if (!R.pxyGeometryFogFactors) return refuse();
    R.nmlRenderStatus |= PXY_STATUS_FOG;
  }
  if (!alloc_visibility(model)) return refuse();
  const f32 s = R.pxyModelScaleMax;
  R.pxyModelPosition.x *= s, R.pxyModelPosition.y *= s, R.pxyModelPosition.z *= s;
  zglMatrixInverse(&R.nmlModelDrawInverseMatrix, &R.nmlModelDrawMatrix);
  if ((R.nmlRenderStatus & (PXY_STATUS_CLIP_ANGLE | PXY_STATUS_CLIP_PAIR | PXY_STATUS_CLIP_MASKED)) && R.pxyClipPlanes)
    build_clip_planes();

  // A child takes no slot and passes null to the queue call. If its parent is not in the ring, it
  // goes on with a batch pair of its own but skips the bounds and shadow steps.
  PxySlot *slot = nullptr, *parent = nullptr;
  if (R.pxyParentHeader) {
    parent = parent_slot(R.pxyParentHeader);
    if (parent) {
      const PxyDrawRecord *pr = parent->record;
      const PxyBatch &pa = S.tableA.batch[parent->indexA], &pb = S.tableB.batch[parent->indexB];
      // The child's entries extend both of the parent's runs, so each must end exactly at its
      // cursor. A parent with first 100 and count 20 needs the cursor at 120; at 125, another
      // model's five entries already begin there.
      if (pa.first + pa.count != S.pxyOpaqueEntryCursor || pb.first + pb.count != S.pxyTranslucentEntryCursor) {
        // Its entries would land on another model's.
        ++drops.children;
        PC_LOG_ONCE("pxy: a child comes after another model's entries: it is not drawn");
        return refuse();
      }
      // A joined child takes its parent's light and shadow over whatever its setters gave; only
      // pxyTxyBlock may keep a value of its own.
      R.pxyCurrentLight = pr->pxyCurrentLight;
      R.pxyCurrentShadow = pr->pxyCurrentShadow;
      R.pxyShadowMatrix = pr->pxyShadowMatrix;
      if (!R.pxyTxyBlock) R.pxyTxyBlock = pr->pxyTxyBlock;
    }
    pxyCalcFogFactors(model);
  } else {
    slot = take_slot();
    pxyCalcModelBounds(model);
    pxyCalcCameraVisibility();
    pxyCalcFogFactors(model);
  }

  // The far fade multiplies into what this leaves, so the two combine. Both must run before the
  // heap copy, which carries the results.
  shadow_fade(mflags);
  if (!far_fade()) return faded_out();
  if (!culled()) {
    pxyCalcPartVisibility(model);
    apply_hide_mask(model);
  }
  // The defaults come in only now, because the bounds above were computed with the caller's
  // pointer, null or not.
  if (model->jointCount > 0 && !R.pxyJointMatrices) R.pxyJointMatrices = R.pxyDefaultJointMatrices;

  if (!R.pxyParentHeader) {
    // Modes 1, 4 and 5 project a shadow and mode 3 flattens the model; other modes set up nothing
    // here. Models culled by part skip the projector.
    if (smode == 1 || smode == 4 || smode == 5) {
      if (!(mflags & PXY_MODEL_PART_CULL)) {
        // Taken here so that a full heap refuses the model, not just its shadow.
        if (!R.pxyCurrentShadow) R.pxyCurrentShadow = nmlPacketSetAttributeAlloc16N(PXY_SHADOW_QWC - 1);
        if (!R.pxyCurrentShadow) return refuse();
        pxySetupShadowProjector(&R);
      }
    } else if (smode == 3 && !planar_shadow_matrix(R.pxyCurrentLight)) {
      return refuse();
    }
  }

  // From here on the batches use this copy. Pointers such as the visibility bytes are shared
  // between it and R, so marks made while listing show in both.
  auto *rec = (PxyDrawRecord *)nmlPacketSetAttributeData16N(&R, sizeof(PxyDrawRecord) / 16);
  if (!rec) return refuse();

  PxyBatch *a, *b;
  if (parent) {
    a = &S.tableA.batch[parent->indexA];
    b = &S.tableB.batch[parent->indexB];
    if (!(b->flags & STATUS_TRANSLUCENT) && (rec->nmlRenderStatus & STATUS_TRANSLUCENT)) b->flags |= BATCH_CHILD_TRANSLUCENT;
    a->flags |= BATCH_CHILD;
    b->flags |= BATCH_CHILD | (rec->nmlRenderStatus & PXY_STATUS_ZWRITE);
  } else {
    a = &S.tableA.batch[S.tableA.count];
    // Table A's count indexes both tables, so the two halves of a new pair lie at the same index.
    b = &S.tableB.batch[S.tableA.count];
    start_batches(a, b, rec, eye_distance(cam, rec->pxyModelPosition) + S.nmlModelSortOffset);
  }
  const u32 bits = batch_bits(rec, mflags);
  a->flags |= bits;
  b->flags |= bits;

  // A culled model is still queued, only without entries.
  if (!culled()) {
    const bool by_camera = (mflags & PXY_MODEL_PART_CULL) != 0;
    Lister to_a = {a, PXY_OPAQUE_ENTRY_LAST, rec}, to_b = {b, PXY_TRANSLUCENT_ENTRY_LAST, rec};
    list_opaque(model, to_a, to_b, by_camera);
    if (!(rec->pxyStateFlags & 1u)) list_translucent(model, cam, to_b, by_camera);
  }
  pxyQueueBatch(slot, rec);
  // Past this model's entries (a child's follow its parent's run).
  S.pxyOpaqueEntryCursor = a->first + a->count;
  S.pxyTranslucentEntryCursor = b->first + b->count;
  pxyResetGlobals();
  return 0;
}

// A shorter form of pxySubmitModel that keeps its order of binding, inverse matrix, bounds, heap
// copy and listing. Besides the camera, it tests the room in both tables and the model itself.
s32 pxySubmitModelBasic(PxyModel *model) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(R.pxyActiveCameraIndex);
  S.pxyModelHiddenFlag = 0;
  // With the tables full, or a model that fails its check, it would be read
  // or written out of bounds.
  if (!cam || S.tableA.count >= PXY_BATCHES || S.tableB.count >= PXY_BATCHES) return refuse();
  if (!pxy_model_check(model)) return refuse();
  const u32 mflags = model->flags;
  if ((mflags & PXY_MODEL_GLOW) && (S.pxyFlags & PXY_FRAME_OVERLAY)) S.pxyFlags |= PXY_FRAME_GLOW_PENDING;
  if (R.pxyRenderLevel & PXY_LEVEL_DEPTH_ONLY) R.pxyVisibleOverride = (u32)-1;
  if (S.pxyFlags & PXY_FRAME_BLACK_FOG) R.pxyFogColor.x = R.pxyFogColor.y = R.pxyFogColor.z = 0.0f;
  if (S.pxyFlags & PXY_FRAME_TEX_MAP_DROP_ALL) R.nmlRenderStatus |= PXY_STATUS_SHADOW_FIRST;

  ++S.pxyBatchedModelCount;
  ZglMatrix *const joints = R.pxyJointMatrices;
  R.pxyPartMatrices = nullptr;  // always the model's own
  if (!pxy_record_bind_model(&R, model)) return refuse();
  R.pxyJointMatrices = joints;
  if (!alloc_visibility(model)) return refuse();
  const f32 s = R.pxyModelScaleMax;
  R.pxyModelPosition.x *= s, R.pxyModelPosition.y *= s, R.pxyModelPosition.z *= s;
  zglMatrixInverse(&R.nmlModelDrawInverseMatrix, &R.nmlModelDrawMatrix);

  PxySlot *slot = take_slot();
  pxyCalcModelBounds(model);
  pxyCalcCameraVisibility();
  if (!culled()) {
    pxyCalcPartVisibility(model);
    apply_hide_mask(model);
  }
  if (model->jointCount > 0 && !R.pxyJointMatrices) R.pxyJointMatrices = R.pxyDefaultJointMatrices;

  auto *rec = (PxyDrawRecord *)nmlPacketSetAttributeData16N(&R, sizeof(PxyDrawRecord) / 16);
  if (!rec) return refuse();
  PxyBatch *a = &S.tableA.batch[S.tableA.count], *b = &S.tableB.batch[S.tableA.count];
  start_batches(a, b, rec, eye_distance(cam, rec->pxyModelPosition) + S.nmlModelSortOffset);
  const u32 bits = basic_batch_bits(rec, mflags);
  a->flags |= bits;
  b->flags |= bits;
  if (!culled()) {
    Lister to_a = {a, PXY_OPAQUE_ENTRY_LAST, rec}, to_b = {b, PXY_TRANSLUCENT_ENTRY_LAST, rec};
    // Camera bits are not asked for, even if the model culls by part. With neither gluing nor
    // sorting, translucent parts keep their table order within a layer.
    list_opaque(model, to_a, to_b, false);
    if (!(rec->pxyStateFlags & 1u))
      for (s32 layer = model->layerCount - 1; layer >= 0; --layer)
        if (!list_plain_layer(layer, to_b, false)) break;
  }
  pxyQueueBatchBasic(slot, rec);
  S.pxyOpaqueEntryCursor = a->first + a->count;
  S.pxyTranslucentEntryCursor = b->first + b->count;
  pxyResetGlobals();
  return 0;
}

}  // extern "C"

PxySubmitDrops pxy_submit_drops(void) { return drops; }
void pxy_submit_reset_for_tests(void) { drops = {}; }
