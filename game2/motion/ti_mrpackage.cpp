/*
 * Binds motion files to a package and steps its two channels through time. A file passes through
 * `checked`, which finds a kept verdict or runs the fault function for its kind, and a setter
 * stores the pointer only after that, so later readers follow counts and offsets without testing
 * them again. Dynamics states are seeded from the bound hierarchy, which must therefore be set
 * first. An advance call moves a channel's frame position; `tiMRPackageUpdate` then picks solvers
 * by animation version and runs the blend and global passes. The point queries at the end read the
 * global matrices, so they reflect the last update.
 */
#include "game2/motion/ti_mrpackage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "game2/engine/camera.h"
#include "game2/engine/matrix.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/ti_solver.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

const char kModule[] = "TiMRPackage";
// Console main memory above the kernel: where the game loads its files.
constexpr u32 MAIN_START = 0x00100000u, MAIN_END = 0x02000000u;
// Caps each of a dynamics record's three entry counts and the links of one cross-link group. Three
// capped counts add up to at most 768, so their 32-bit sum cannot wrap.
constexpr u32 MAX_DYNAMICS_ENTRIES = 256;
constexpr f32 MAX_VERSION = 100.0f;

// Keeps the low 32 bits, the form in which addresses are compared with the console memory bounds
// and stored in the verdicts.
u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

// Copies the word out, so `at` needs no alignment; the caller must already know that the four
// bytes are in reach.
u32 word_at(const u8 *p, u32 at) {
  u32 v;
  memcpy(&v, p + at, 4);
  return v;
}

// Whether [at, at + n) lies in the first `reach` bytes.
bool inside(u64 at, u64 n, u32 reach) { return at <= reach && n <= reach - at; }

// The finite test comes first because NaN and infinities may be read from disc data; accepted
// versions are 0 up to but not including 100.
bool version_ok(f32 v) { return std::isfinite(v) && v >= 0.0f && v < MAX_VERSION; }

// The verdicts on the files checked last, by address, kind and the
// leading bytes that hold their counts and offsets.
constexpr u32 VERDICTS = 64, VERDICT_HEAD = 72;
// Address, kind and head together form the key: another file loaded at the same address is checked
// again when its leading bytes differ.
struct Verdict {
  u32 addr;
  u32 kind;
  u8 head[VERDICT_HEAD];
  bool ok;
};
// A ring of rows: `used` grows to 64 and stays there, while `next` goes round and names the row to
// be overwritten. The 65th verdict lands in row 0, replacing the oldest.
struct Verdicts {
  Verdict rows[VERDICTS];
  u32 used, next;
} s_verdicts;

// Compares no more than `reach` bytes, so a file close to the end of memory is not read past it.
// The returned row lives in the ring and may be overwritten by the next `remember`, so read it at
// once.
const Verdict *seen(u32 kind, const void *p, u32 reach) {
  const u32 n = reach < VERDICT_HEAD ? reach : VERDICT_HEAD;
  for (u32 i = 0; i < s_verdicts.used; ++i) {
    const Verdict &v = s_verdicts.rows[i];
    if (v.addr == addr_of(p) && v.kind == kind && memcmp(v.head, p, n) == 0) return &v;
  }
  return nullptr;
}

// Hands `ok` back so that `checked` can store and return the verdict in one step. For an animation
// table the entries' verdicts are stored before its own, so the table's row is the newest even
// when its entries fill the ring.
bool remember(u32 kind, const void *p, u32 reach, bool ok) {
  Verdict &v = s_verdicts.rows[s_verdicts.next];
  s_verdicts.next = (s_verdicts.next + 1) % VERDICTS;
  if (s_verdicts.used < VERDICTS) ++s_verdicts.used;
  v.addr = addr_of(p);
  v.kind = kind;
  memset(v.head, 0, sizeof v.head);
  memcpy(v.head, p, reach < VERDICT_HEAD ? reach : VERDICT_HEAD);
  v.ok = ok;
  return ok;
}

// The values index KIND_NAMES, so both lists must keep the same order.
enum FileKind : u32 { HRC, ZAC, TABLE, EPF, PAM };
const char *const KIND_NAMES[] = {"hierarchy", "animation", "animation table", "point file", "parts animation"};

// Runs a check once per file: the verdict is kept, a refusal logged once.
template <class Check>
bool checked(FileKind kind, const void *p, Check check) {
  if (!p) return false;
  const u32 reach = tiMotionFileReach(p);
  // This must come before the lookup, since `seen` and `remember` read the file's leading bytes.
  // Four-byte alignment is required because the animation check reads its header through a struct
  // pointer.
  if (reach == 0 || (addr_of(p) & 3u)) {
    pc_log("motion: the %s at 0x%08x is refused: it lies outside console main memory", KIND_NAMES[kind], addr_of(p));
    return false;
  }
  if (const Verdict *v = seen(kind, p, reach)) return v->ok;
  const char *why = check((const u8 *)p, reach);
  if (why) pc_log("motion: the %s at 0x%08x is refused: %s", KIND_NAMES[kind], addr_of(p), why);
  return remember(kind, p, reach, why == nullptr);
}

// Returns the first reason for refusal, or null for a hierarchy that may be bound. Fixed-size
// tables are tested by count times size; cross links and dynamics records vary in length and have
// to be walked.
const char *hrc_fault(const u8 *p, u32 reach) {
  // 240 bytes cover the 112-byte header and the two 64-byte roots behind it, so the header copy
  // below stays in reach.
  if (reach < ZHR_JOINTS_OFFSET) return "it is shorter than its header";
  ZhrHeader h;
  memcpy(&h, p, sizeof h);
  if (!version_ok(h.version)) return "its version is not a number";
  if (h.numTransform > TI_MAX_NODES) return "it has too many nodes";
  // Also keeps `jointCount - 2` below from wrapping round to a huge unsigned count.
  if (h.jointCount < 2) return "it has no root nodes";
  // Summed in 64 bits, as six large 32-bit counts could otherwise wrap to a small total and pass.
  const u64 sum = (u64)h.jointCount + h.group2Count + h.group3Count + h.faceCount + h.dynamicsCount + h.locatorCount;
  if (sum > h.numTransform) return "its node counts exceed its node total";
  // The roots are stored apart, so the joint table holds two records fewer than the count. With 30
  // joints, 28 records of 80 bytes take 2240 bytes and end at offset 2480.
  if (!inside(ZHR_JOINTS_OFFSET, (u64)ZHR_JOINT_SIZE * (h.jointCount - 2), reach)) return "its joints run past its end";
  const struct {
    u32 count, offset, size;
    const char *what;
  } tables[] = {
      {h.group2Count, h.group2Offset, ZHR_JOINT_SIZE, "its group-2 joints run past its end"},
      {h.group3Count, h.group3Offset, ZHR_JOINT_SIZE, "its group-3 joints run past its end"},
      {h.faceCount, h.faceOffset, ZHR_FACE_SIZE, "its face nodes run past its end"},
      {h.locatorCount, h.locatorOffset, ZHR_LOCATOR_SIZE, "its locators run past its end"},
      {h.collisionCount, h.collisionOffset, ZHR_COLLISION_SIZE, "its collision objects run past its end"},
      {h.planeCount, h.planeOffset, ZHR_PLANE_SIZE, "its collision planes run past its end"},
      {h.capsuleCount, h.capsuleOffset, ZHR_CAPSULE_SIZE, "its collision capsules run past its end"},
  };
  if (h.collisionCount > TI_MAX_COLLISIONS || h.planeCount > TI_MAX_COLLISIONS || h.capsuleCount > TI_MAX_COLLISIONS)
    return "it has too many collision objects";
  // An empty table is passed over, so its offset may hold any value.
  for (const auto &t : tables)
    if (t.count && !inside(t.offset, (u64)t.size * t.count, reach)) return t.what;
  if (h.linkGroupCount > TI_MAX_COLLISIONS) return "it has too many cross-link groups";
  // Groups lie back to back, a 16-byte head and then its links, with the link count in the head's
  // second word. A head with 3 links takes 64 bytes. The head must be shown to be in reach before
  // its count is read, and the whole group before the walk moves on.
  u64 link = h.linkOffset;
  for (u32 g = 0; g < h.linkGroupCount; ++g) {
    if (!inside(link, ZHR_LINK_SIZE, reach)) return "its cross links run past its end";
    const u32 n = word_at(p, (u32)link + 4);
    if (n > MAX_DYNAMICS_ENTRIES) return "a cross-link group has too many links";
    if (!inside(link, ZHR_LINK_SIZE * (1ull + n), reach)) return "its cross links run past its end";
    link += ZHR_LINK_SIZE * (1ull + n);
  }
  // A record is 176 bytes plus 16 for each entry of its three lists, counted at offsets 28, 32 and
  // 36. Counts of 2, 0 and 1 make it 224 bytes, and the next record starts right there. `at` ends
  // one past the last record, which gives the span used below.
  u64 at = h.dynamicsOffset;
  for (u32 i = 0; i < h.dynamicsCount; ++i) {
    if (!inside(at, ZHR_DYNAMICS_SIZE, reach)) return "its dynamics nodes run past its end";
    const u32 c1 = word_at(p, (u32)at + 28), c2 = word_at(p, (u32)at + 32), c3 = word_at(p, (u32)at + 36);
    if (c1 > MAX_DYNAMICS_ENTRIES || c2 > MAX_DYNAMICS_ENTRIES || c3 > MAX_DYNAMICS_ENTRIES)
      return "a dynamics node has too many entries";
    const u64 size = ZHR_DYNAMICS_SIZE + 16ull * (c1 + c2 + c3);
    if (!inside(at, size, reach)) return "its dynamics nodes run past its end";
    at += size;
  }
  // The solvers write into the records (scales, flags, world centres,
  // inverses): no table may lie over the header or another table's counts.
  struct Span {
    // Half-open byte ranges. The ten places are the header with roots and joints, the dynamics
    // records, the cross links and the seven fixed-size tables.
    u64 from, to;
  } spans[10] = {{0, ZHR_JOINTS_OFFSET + (u64)ZHR_JOINT_SIZE * (h.jointCount - 2)},
                 {h.dynamicsOffset, h.dynamicsCount ? at : h.dynamicsOffset},
                 {h.linkOffset, h.linkGroupCount ? link : h.linkOffset}};
  u32 n = 3;
  for (const auto &t : tables) spans[n++] = {t.offset, t.offset + (u64)t.size * t.count};
  std::sort(spans, spans + n, [](const Span &a, const Span &b) { return a.from < b.from; });
  // With the spans sorted by start, comparing each with the end of the one before finds any
  // overlap. Tables may touch: after a span ending at 2480, one starting at 2480 passes and one at
  // 2476 is refused. Empty spans are skipped, as their offsets mean nothing.
  u64 end = 0;
  for (u32 i = 0; i < n; ++i) {
    if (spans[i].to == spans[i].from) continue;
    if (spans[i].from < end) return "its tables overlap";
    end = spans[i].to;
  }
  return nullptr;
}

// Returns the reason for refusal or null. A start frame after the end frame is not refused here;
// `bind_anim` turns that down.
const char *zac_fault(const u8 *p, u32 reach) {
  if (reach < sizeof(ZacHeader)) return "it is shorter than its header";
  const auto *h = (const ZacHeader *)p;
  if (!version_ok(h->version)) return "its version is not a number";
  // The bound also keeps the frames well within what the conversion to s32 in `bind_anim` can
  // hold.
  if (!std::isfinite(h->startFrame) || !std::isfinite(h->endFrame) || fabsf(h->startFrame) > 32767.0f ||
      fabsf(h->endFrame) > 32767.0f)
    return "its frame range is not a range of frames";
  // Hides the two header layouts; kinds the version does not have come back with a count of 0 and
  // are skipped below.
  ZacTracks t;
  zacHeaderTracks(h, &t);
  const u8 *end = p + reach;
  for (int kind = 0; kind < 6; ++kind) {
    if (t.count[kind] == 0) continue;
    if (t.count[kind] > TI_MAX_TRACKS) return "it has too many tracks";
    if (t.offset[kind] == 0 || t.offset[kind] >= reach) return "a track stream lies outside it";
    const u8 *c = p + t.offset[kind];
    for (u32 i = 0; i < t.count[kind]; ++i) {
      // Tracks vary in length and carry no index, so the checker's return value is the step to the
      // next track, and 0 means the track is bad. The weight flag must agree with the solvers'
      // reading of the same version, or the walk would lose its place.
      const u32 n = kind == ZAC_VISIBILITY ? zacCheckVisibilityTrack(c, end)
                                           : zacCheckTransformBlock(c, end, kind == ZAC_DYNAMICS && zacDynamicsWeighted(h->version));
      if (n == 0) return "a track runs past its end or holds a key of no known type";
      c += n;
    }
  }
  return nullptr;
}

// The entry count is at offset 8 and the entry offsets follow from 12, counted from the table's
// own start. One bad entry refuses the whole table, which lets `tiAnimTableEntry` return an entry
// without checking it again.
const char *table_fault(const u8 *p, u32 reach) {
  if (reach < 12) return "it is shorter than its header";
  const u32 count = word_at(p, 8);
  if (count > TI_MAX_ENTRIES) return "it has too many entries";
  if (!inside(12, 4ull * count, reach)) return "its entries run past its end";
  for (u32 i = 0; i < count; ++i) {
    const u32 off = word_at(p, 12 + 4 * i);
    if (off == 0 || off >= reach || !tiZacCheck(p + off)) return "an entry is not an animation";
  }
  return nullptr;
}

// Points start at offset 16 and take 28 bytes before version 1.1, 32 from it on, where an
// identifier leads the record. Ten points need 280 or 320 bytes. The node index inside a point is
// not tested here but in `node_matrix`, since it depends on the hierarchy bound.
const char *epf_fault(const u8 *p, u32 reach) {
  if (reach < 16) return "it is shorter than its header";
  f32 version;
  memcpy(&version, p + 4, 4);
  if (!version_ok(version)) return "its version is not a number";
  const u32 count = word_at(p, 8);
  if (count > TI_MAX_POINTS) return "it has too many points";
  if (!inside(16, (u64)(version < 1.1f ? 28 : 32) * count, reach)) return "its points run past its end";
  return nullptr;
}

// Twelve bytes are enough for the two frame numbers that `pam_range` reads at 8 and 10.
const char *pam_fault(const u8 *, u32 reach) { return reach < 12 ? "it is shorter than its header" : nullptr; }

// Reports a null pointer and yields false, so the caller can return. Being a macro, it passes the
// line of the place that uses it.
#define PKG_OK(pkg, text) ((pkg) ? true : (assertFailed(text, kModule, __LINE__), false))

// Null unbinds and leaves the range alone. A refused file or a reversed frame range changes
// neither the slot nor the state. The current position is not reset, so a caller that wants to
// start from the beginning sets it.
void bind_anim(TiMRPackage *pkg, TiMRState *state, const void **slot, const void *anim) {
  if (!anim) {
    *slot = nullptr;
    return;
  }
  if (!tiZacCheck(anim)) return;
  const auto *h = (const ZacHeader *)anim;
  if (h->endFrame < h->startFrame) return;
  *slot = anim;
  // Fractions are cut toward zero: an end frame of 59.5 gives a range end of 59.
  state->rangeStart = (s32)h->startFrame;
  state->rangeEnd = (s32)h->endFrame;
  (void)pkg;
}

// Without a camera 0 the time scale counts as 1.
f32 time_step(const TiMRState &s) {
  const sCamera *c = zglStudioGetCamera2(0);
  return s.speed * (c ? c->timeScale : 1.0f);
}

// The parts animation's own frames (i16 at 8 and 10).
void pam_range(const void *pam, f32 *start, f32 *end) {
  s16 a, b;
  memcpy(&a, (const u8 *)pam + 8, 2);
  memcpy(&b, (const u8 *)pam + 10, 2);
  *start = (f32)a;
  *end = (f32)b;
}

// Steps the position, then tests it against the bound animation's range and the parts animation's.
// With neither bound the position simply runs on. With both, the parts test comes second, sees the
// already wrapped position and has the last word on the done bit.
void advance(TiMRState *s, const void *anim, const void *pam, bool wrap) {
  s->position += time_step(*s);
  if (anim) {
    // The range comes from the state, not the file, so `tiMRStateSetRange` can narrow it.
    const f32 start = (f32)s->rangeStart, end = (f32)s->rangeEnd;
    // The end frame itself counts as past the range, the start frame as inside it.
    const bool after = s->position >= end, before = s->position < start;
    if (after || before) {
      // Wrapping drops the overshoot: in a range of 0 to 30, a step from 29.5 to 30.5 lands on 0,
      // not 0.5. Running backwards below the start lands on the end.
      if (wrap) s->position = after ? start : end;
      s->flags = (s->flags & ~TI_STATE_BLENDING) | TI_STATE_DONE;
    } else {
      s->flags &= ~TI_STATE_DONE;
    }
  }
  if (pam) {
    f32 start, end;
    pam_range(pam, &start, &end);
    const bool after = s->position >= end, before = s->position < start;
    if (after || before) {
      if (wrap) s->position = after ? start : end;
      s->flags |= TI_STATE_DONE;
    } else {
      s->flags &= ~TI_STATE_DONE;
    }
  }
}

// The record of point `point`: {node, position, rotation}, or null.
const u8 *find_point(const TiMRPackage *pkg, s32 point) {
  const u8 *p = (const u8 *)pkg->pointData;
  if (!p) return nullptr;
  f32 version;
  memcpy(&version, p + 4, 4);
  const u32 count = word_at(p, 8);
  // Before 1.1 `point` is an index: point 2 lies at 16 + 2 * 28 = 72.
  if (version < 1.1f) return point >= 0 && (u32)point < count ? p + 16 + 28 * (u32)point : nullptr;
  // From 1.1 on the first record with the identifier wins. The 4 added steps over the identifier,
  // so both layouts hand back the same {node, position, rotation} form.
  for (u32 i = 0; i < count; ++i)
    if (word_at(p, 16 + 32 * i) == (u32)point) return p + 16 + 32 * i + 4;
  return nullptr;
}

// The global matrix of a point's node, or null when the package has no
// such node (the sets are sized by the hierarchy's node count).
const f32 (*node_matrix(const TiMRPackage *pkg, const u8 *rec))[4] {
  // The node index comes from the point file, which may not belong to this hierarchy, so it is
  // tested at each lookup.
  const u32 node = word_at(rec, 0);
  const auto *h = (const ZhrHeader *)pkg->pHrcData;
  if (!pkg->pGlobalMat || !h || node >= h->numTransform) return nullptr;
  return pkg->pGlobalMat[node];
}

}  // namespace

// The run up to the end of main memory must be mapped as a whole, otherwise the reach is 0. A file
// at 0x01F00000 has a reach of 0x100000 bytes. This is an upper limit for reading, not the file's
// length.
u32 tiMotionFileReach(const void *p) {
  const u32 a = addr_of(p);
  if (a < MAIN_START || a >= MAIN_END) return 0;
  const u32 reach = MAIN_END - a;
  return pc_window_mapped(a, reach) ? reach : 0;
}

// Returns true for the layout from 1.4 on. Clearing the output first gives the older layout zero
// visibility and group-3 tracks.
bool zacHeaderTracks(const ZacHeader *anim, ZacTracks *out) {
  memset(out, 0, sizeof *out);
  out->count[ZAC_JOINT] = anim->jointTracks;
  out->count[ZAC_GROUP2] = anim->group2Tracks;
  out->count[ZAC_FACE] = anim->faceTracks;
  out->count[ZAC_DYNAMICS] = anim->dynamicsTracks;
  if (anim->version >= 1.4f) {
    out->count[ZAC_VISIBILITY] = anim->words[0];
    out->count[ZAC_GROUP3] = anim->words[1];
    // The stored offsets follow the order of ZacTrackKind, so the enum cannot be reordered without
    // changing this copy and the older one below.
    for (int k = 0; k < 6; ++k) out->offset[k] = anim->words[4 + k];
    return true;
  }
  for (int k = 0; k < 4; ++k) out->offset[k] = anim->words[k];
  return false;
}

bool tiZhrCheck(const void *hrc) { return checked(HRC, hrc, hrc_fault); }
bool tiZacCheck(const void *anim) { return checked(ZAC, anim, zac_fault); }
bool tiAnimTableCheck(const void *table) { return checked(TABLE, table, table_fault); }
bool tiEpfCheck(const void *points) { return checked(EPF, points, epf_fault); }
bool tiPamCheck(const void *pam) { return checked(PAM, pam, pam_fault); }

// Negative entries must be turned away before the unsigned comparison.
const ZacHeader *tiAnimTableEntry(const void *table, s32 entry) {
  if (!table || entry < 0) return nullptr;
  const auto *p = (const u8 *)table;
  if ((u32)entry >= word_at(p, 8)) return nullptr;
  return (const ZacHeader *)(p + word_at(p, 12 + 4 * (u32)entry));
}

extern "C" {

// Zeroing leaves the package with nothing bound; the values set afterwards are those whose neutral
// state is not zero, such as a speed and root scale of 1.
void tiMRPackageInit(TiMRPackage *pkg) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  memset(pkg, 0, sizeof *pkg);
  for (TiMRState *s : {&pkg->stateA, &pkg->stateB}) {
    s->position = 0.0f;
    s->blendFrames = 0.0f;
    s->speed = 1.0f;
  }
  pkg->solverPasses = 1;
  pkg->rootScale[0] = pkg->rootScale[1] = pkg->rootScale[2] = 1.0f;
  tiMRPackageFillNodes(pkg, nullptr);
  pkg->aimJoint = 29;
}

void tiMRPackageSetLocalMat(TiMRPackage *pkg, f32 (*mats)[4][4]) {
  if (PKG_OK(pkg, "pMRPackage")) pkg->pLocalMat = mats;
}
void tiMRPackageSetGlobalMat(TiMRPackage *pkg, f32 (*mats)[4][4]) {
  if (PKG_OK(pkg, "pMRPackage")) pkg->pGlobalMat = mats;
}
void tiMRPackageSetBlendMat(TiMRPackage *pkg, f32 (*mats)[4][4]) {
  if (PKG_OK(pkg, "pMRPackage")) pkg->pBlendMat = mats;
}
void tiMRPackageSetPartsMat(TiMRPackage *pkg, f32 (*mats)[4][4]) {
  if (PKG_OK(pkg, "pMRPackage")) pkg->pPartsMat = mats;
}

// Null unbinds without a check, and a refused file leaves the earlier pointer in place; the table,
// parts animation and point setters below work alike.
void tiMRPackageSetHrcData(TiMRPackage *pkg, void *hrc) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!hrc || tiZhrCheck(hrc)) pkg->pHrcData = hrc;
}

void tiMRPackageSetAnimTable(TiMRPackage *pkg, const void *table) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!table || tiAnimTableCheck(table)) pkg->animTable = table;
}

void tiMRPackageSetFaceAnimTable(TiMRPackage *pkg, const void *table) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!table || tiAnimTableCheck(table)) pkg->faceAnimTable = table;
}

void tiMRPackageSetClampRange(TiMRPackage *pkg, const void *pam) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!pam || tiPamCheck(pam)) pkg->pPamData = pam;
}

void tiMRPackageSetEntryTableC(TiMRPackage *pkg, const void *points) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!points || tiEpfCheck(points)) pkg->pointData = points;
}

void tiMRPackageSetAnimData(TiMRPackage *pkg, const void *anim) {
  if (PKG_OK(pkg, "pMRPackage")) bind_anim(pkg, &pkg->stateA, &pkg->pAnimData, anim);
}

void tiMRPackageSetFaceAnimData(TiMRPackage *pkg, const void *anim) {
  if (PKG_OK(pkg, "pMRPackage")) bind_anim(pkg, &pkg->stateB, &pkg->pFaceAnimData, anim);
}

void tiMRPackageSelectAnimEntry(TiMRPackage *pkg, s32 entry) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  const ZacHeader *anim = tiAnimTableEntry(pkg->animTable, entry);
  if (!anim) return;
  tiMRPackageSetAnimData(pkg, anim);
  pkg->stateA.flags |= TI_STATE_SELECTED;
}

void tiMRPackageSetAnimTableAndEntry(TiMRPackage *pkg, const void *table, s32 entry) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  if (!table || !tiAnimTableCheck(table)) return;
  // The entry is looked up before the table is stored, so a missing entry leaves the old table and
  // animation bound. A null table is ignored here rather than unbinding.
  const ZacHeader *anim = tiAnimTableEntry(table, entry);
  if (!anim) return;
  pkg->animTable = table;
  tiMRPackageSetAnimData(pkg, anim);
  pkg->stateA.flags |= TI_STATE_SELECTED;
}

void tiMRPackageSelectFaceAnimEntry(TiMRPackage *pkg, s32 entry) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  const ZacHeader *anim = tiAnimTableEntry(pkg->faceAnimTable, entry);
  if (!anim) return;
  tiMRPackageSetFaceAnimData(pkg, anim);
  pkg->stateB.flags |= TI_STATE_SELECTED;
}

s32 tiMRPackageIsAnimEntryValid(const TiMRPackage *pkg, s32 entry) {
  if (!PKG_OK(pkg, "pMRPackage")) return 0;
  const ZacHeader *anim = tiAnimTableEntry(pkg->animTable, entry);
  // The frame order is tested as in `bind_anim`, so an entry reported valid is also one whose
  // range can be bound.
  return anim && anim->endFrame >= anim->startFrame ? 1 : 0;
}

// Stores the state array and seeds one state per dynamics record of the hierarchy. The array must
// have room for `dynamicsCount` states. Without a hierarchy the pointer is stored but the states
// stay unfilled, so bind the hierarchy first.
void tiMRPackageFillNodes(TiMRPackage *pkg, TiDynamicsNode *nodes) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  pkg->dynamics = nodes;
  const auto *h = (const ZhrHeader *)pkg->pHrcData;
  if (!nodes || !h || h->dynamicsCount == 0) return;
  const u8 *rec = (const u8 *)h + h->dynamicsOffset;
  for (u32 i = 0; i < h->dynamicsCount; ++i) {
    TiDynamicsNode &n = nodes[i];
    // The last 48 bytes of the fixed part of the record hold the starting previous position,
    // position and velocity.
    memcpy(n.prevPosition, rec + 128, 16);
    memcpy(n.position, rec + 144, 16);
    memcpy(n.velocity, rec + 160, 16);
    // Points into the hierarchy file, so the states must be filled again when another hierarchy is
    // bound.
    n.record = rec;
    n.gust = 1.0f;
    // The same stride as in the walk of `hrc_fault`, whose caps keep this 32-bit sum from
    // wrapping.
    rec += ZHR_DYNAMICS_SIZE + 16 * (word_at(rec, 28) + word_at(rec, 32) + word_at(rec, 36));
  }
}

// Holds for the next update only, which sets it back to 1. A count of 0 or less makes that update
// skip blending and global matrices.
void tiMRPackageSetSolverPasses(TiMRPackage *pkg, s32 passes) {
  if (PKG_OK(pkg, "pMRPack")) pkg->solverPasses = passes;
}

void tiMRPackageSetVector(TiMRPackage *pkg, f32 x, f32 y, f32 z) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  pkg->rootScale[0] = x;
  pkg->rootScale[1] = y;
  pkg->rootScale[2] = z;
}

void tiMRPackageSetVectorUniform(TiMRPackage *pkg, f32 s) { tiMRPackageSetVector(pkg, s, s, s); }

void tiMRStateSetSpeed(TiMRState *state, f32 speed) {
  if (PKG_OK(state, "pState")) state->speed = speed;
}
void tiMRStateSetPosition(TiMRState *state, f32 frame) {
  if (PKG_OK(state, "pState")) state->position = frame;
}
void tiMRStateSetBlendFrames(TiMRState *state, f32 frames) {
  if (PKG_OK(state, "pState")) state->blendFrames = frames;
}
// Lasts until another animation is bound to the channel, which writes the file's own range over
// it.
void tiMRStateSetRange(TiMRState *state, s32 start, s32 end) {
  if (!PKG_OK(state, "pState")) return;
  state->rangeStart = start;
  state->rangeEnd = end;
}

void tiMRPackageAdvanceAnim(TiMRPackage *pkg) {
  if (PKG_OK(pkg, "pMRPackage")) advance(&pkg->stateA, pkg->pAnimData, pkg->pPamData, true);
}
void tiMRPackageAdvanceAnimUnwrapped(TiMRPackage *pkg) {
  if (PKG_OK(pkg, "pMRPackage")) advance(&pkg->stateA, pkg->pAnimData, pkg->pPamData, false);
}
// The parts animation belongs to the body channel, so null is passed for it here.
void tiMRPackageAdvanceFaceAnim(TiMRPackage *pkg) {
  if (PKG_OK(pkg, "pMRPackage")) advance(&pkg->stateB, pkg->pFaceAnimData, nullptr, true);
}
void tiMRPackageAdvanceFaceAnimUnwrapped(TiMRPackage *pkg) {
  if (PKG_OK(pkg, "pMRPackage")) advance(&pkg->stateB, pkg->pFaceAnimData, nullptr, false);
}

// Local matrices come first, then the face nodes, then the passes that blend and build the globals
// from them. The frame position is not moved here; the advance calls do that.
void tiMRPackageUpdate(TiMRPackage *pkg) {
  if (!PKG_OK(pkg, "pMRPackage")) return;
  // These reports do not end the update by themselves; the test further down returns when a matrix
  // set or the hierarchy is absent.
  if (!pkg->pGlobalMat) assertFailed("pMRPackage->pGlobalMat", kModule, __LINE__);
  if (!pkg->pLocalMat) assertFailed("pMRPackage->pLocalMat", kModule, __LINE__);
  pkg->stateA.flags &= ~TI_STATE_UPDATED;
  pkg->stateB.flags &= ~TI_STATE_UPDATED;
  const auto *h = (const ZhrHeader *)pkg->pHrcData;
  const auto *body = (const ZacHeader *)pkg->pAnimData, *face = (const ZacHeader *)pkg->pFaceAnimData;
  // The solvers read the hierarchy unconditionally: none, nothing to solve.
  if (!h || !pkg->pLocalMat || !pkg->pGlobalMat) {
    if (!h) assertFailed("pMRPackage->pHrcData", kModule, __LINE__);
    // Reset on this path too, so a pass count asked for one update does not carry over to a later
    // one.
    pkg->solverPasses = 1;
    return;
  }
  if (h->version < 2.3f)
    assertFailed("pMRPackage->pHrcData->fileVersion >= CURRENT_ZHR_VERSION && \"illegal zhr version\"", kModule,
                 __LINE__);
  if (body && body->version < 1.2f)
    assertFailed("pMRPackage->pAnimData->fileVersion >= CURRENT_ZAC_VERSION && \"illegal zac version\"", kModule,
                 __LINE__);
  if (face && face->version < 1.2f)
    assertFailed("pMRPackage->pFaceAnimData->fileVersion >= CURRENT_ZAC_VERSION && \"illegal fac version\"", kModule,
                 __LINE__);
  // With no body animation the current solver runs; the face choice below follows the same rule.
  if (!body || body->version >= 1.4f)
    tiMotionSolveLocalMatrices(pkg);
  else
    tiMotionSolveLocalMatricesOld(pkg);
  if (!face || face->version >= 1.4f)
    tiMotionSolveSkipNodes(pkg);
  else
    tiMotionSolveSkipNodesOld(pkg);
  for (s32 i = 0; i < pkg->solverPasses; ++i) {
    tiMtnBlendUpdateLocal(pkg);
    tiMotionUpdateGlobal(pkg);
  }
  pkg->solverPasses = 1;
}

// With `useNode` the point's transform is built on its node's global matrix, otherwise on the
// identity, giving it relative to the node. `out` is written only on success.
s32 tiMRPackageGetNodeMatrix(const TiMRPackage *pkg, s32 point, f32 (*out)[4], s32 useNode) {
  if (!PKG_OK(pkg, "pMRPackage") || !out) return 0;
  const u8 *rec = find_point(pkg, point);
  if (!rec) return 0;
  ZglCurMatrix base;
  zglMatrixUnit(&base);
  if (useNode) {
    const f32(*g)[4] = node_matrix(pkg, rec);
    if (!g) return 0;
    memcpy(&base, g, sizeof base);
  }
  // The record holds the node index at 0, the position at 4 and the rotation at 16.
  f32 pos[3], rot[3];
  memcpy(pos, rec + 4, 12);
  memcpy(rot, rec + 16, 12);
  // The product is built in the engine's current matrix, which this call replaces and does not
  // restore. Zero angles and a zero offset are skipped because they would change nothing. The
  // order Z, Y, X, then offset matters, since these products do not commute.
  zglCurMatrixSet(&base);
  if (rot[2] != 0.0f) zglCurMulRotateZ(rot[2]);
  if (rot[1] != 0.0f) zglCurMulRotateY(rot[1]);
  if (rot[0] != 0.0f) zglCurMulRotateX(rot[0]);
  if (pos[0] != 0.0f || pos[1] != 0.0f || pos[2] != 0.0f) {
    const ZglCurVector t = {{pos[0], pos[1], pos[2], 1.0f}};
    zglCurMulTranslate(&t);
  }
  ZglCurMatrix m;
  zglCurMatrixGet(&m);
  memcpy(out, &m, sizeof m);
  return 1;
}

// Gives the position alone; the record's rotation is not read.
s32 tiMRPackageGetNodePoint(const TiMRPackage *pkg, s32 point, f32 *out, s32 useNode) {
  if (!PKG_OK(pkg, "pMRPackage") || !out) return 0;
  const u8 *rec = find_point(pkg, point);
  if (!rec) return 0;
  f32 p[3];
  memcpy(p, rec + 4, 12);
  if (!useNode) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = 1.0f;
    return 1;
  }
  const f32(*g)[4] = node_matrix(pkg, rec);
  if (!g) return 0;
  // Multiplies the row vector (x, y, z, 1) by the matrix, whose last row is the translation. With
  // unrotated axes and a last row of (10, 0, 0, 1), the point (1, 2, 3) becomes (11, 2, 3, 1).
  for (int i = 0; i < 4; ++i) out[i] = p[0] * g[0][i] + p[1] * g[1][i] + p[2] * g[2][i] + g[3][i];
  return 1;
}

}  // extern "C"
