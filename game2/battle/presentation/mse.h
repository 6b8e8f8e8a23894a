// Firing the battle's programmed effects: the 64-byte fire entry an effect
// sequence row fills, the fire that turns it into effect objects of the
// pool (game2/render/mse_obj.h) through the table of fourteen kinds, the
// helpers the kinds share (actor matrices, random vectors, Hermite keys,
// camera-facing quads, the object's GS packet and its send), and the
// battle overlay's effect scene state (reset, shutdown, pause word, ticks).
#pragma once
#include <cstddef>

#include "common/battle/mef_gp.h"
#include "game2/render/mse_obj.h"
#include "platform/console/types.h"

struct ZorvActor;

constexpr s32 MSE_FIRE_KINDS = 14;

struct MSeFireEntry {
  s32 kind;  // row of the fire table, 0-13
  void *actorA;
  s32 pointA;
  void *actorB;
  s32 pointB;
  u32 reserved0[3];
  f32 offset[4];
  void *actorC;
  s32 pointC;
  s32 mapper;
  u32 reserved1;
};
static_assert(sizeof(void *) != 4 || sizeof(MSeFireEntry) == 64, "fire entry size");
static_assert(sizeof(void *) != 4 || offsetof(MSeFireEntry, offset) == 32, "offset at byte 32");
static_assert(sizeof(void *) != 4 || offsetof(MSeFireEntry, mapper) == 56, "mapper at byte 56");

// Actor points besides the joints: the origin with the facing, and the
// same raised to height 1.5.
constexpr s32 MSE_POINT_ORIGIN = -1, MSE_POINT_RAISED = -2;

// What every kind keeps at the start of its object's work area: the fire
// entry, the GS packet record and the frame counter. The kind's own work
// follows at MSE_WORK_AT (object byte 112, 16-aligned in the pool).
struct MSeObjHead {
  MSeFireEntry fire;
  MGsGP gp;
  s16 counter;
  u16 unused;
};
constexpr size_t MSE_WORK_AT = 88;
static_assert(sizeof(void *) != 4 || sizeof(MSeObjHead) == MSE_WORK_AT);
static_assert((offsetof(MSeObj, work) + MSE_WORK_AT) % 16 == 0);

inline MSeObjHead &mse_head(MSeObj *o) { return *reinterpret_cast<MSeObjHead *>(o->work); }
template <typename W>
W &mse_work(MSeObj *o) {
  static_assert(MSE_WORK_AT + sizeof(W) <= sizeof(o->work), "a kind's work passes its object");
  static_assert(alignof(W) <= 16);
  return *reinterpret_cast<W *>(o->work + MSE_WORK_AT);
}

// The shared Hermite key set a kind fills and samples while it is created:
// a key count, up to eight keys (key 1 first) and the tangents of the
// segment being sampled.
struct alignas(16) MefPathCurve {
  s32 count;
  u32 unused[3];
  ZglVector keys[8];
  ZglVector tangent[2];
};
static_assert(sizeof(MefPathCurve) == 176);

// The GS settings blocks of the kinds.
constexpr MefGpSettings MSE_ADDITIVE_TESTED = {0x5000D, false, 0x131000000ull, 0x48};
constexpr MefGpSettings MSE_ADDITIVE = {0x5000C, false, 0x131000000ull, 0x48};
constexpr MefGpSettings MSE_MARKER = {0x5000C, false, 0x31000000ull, 0x8000000048ull};

// Whether the fire table has a row for `kind`.
bool mse_fire_kind_known(s32 kind);
// The objects one fire of a known kind creates.
s32 mse_fire_spawn_count(s32 kind);
// The camera of the pool's pass 0, for the quads and strips of the kinds.
const MefGpView &mse_view(void);
// The battle overlay's console code addresses of the kinds' pass
// procedures (each registered beside its function), 0 for an empty pass.
constexpr s32 MSE_OVERLAY = 1;
constexpr u32 MSE_PROC_BASE = 0x08AC0000;
constexpr u32 mse_proc(u32 n) { return MSE_PROC_BASE + 16 * n; }
inline void mse_set_passes(MSeObj *o, u32 pass0, u32 pass1, u32 pass2, u32 pass3) {
  o->phaseProc = pass0, o->extraProc = pass1, o->drawProc = pass2, o->stepProc = pass3;
}

extern "C" {
extern MefPathCurve mefPathCurve;
extern u16 ov01LastValue;  // the effect pause word
extern u32 ov01TickCount;

void MSeFireEntryClear(MSeFireEntry *entry);
void MSeFire(const MSeFireEntry *entry);

ZglMatrix *MSeGetActorMatrix(ZglMatrix *out, void *actor, s32 point);
ZglVector *MEfGetActorCoord(ZglVector *out, void *actor, s32 point);
ZglVector *MEfMakeRandomVector(ZglVector *out);
ZglMatrix *MEfMakeTranslationMatrix(ZglMatrix *out);
s32 MEfMake4Vertex(MIVector *out, const ZglVector *centre, f32 half);
s32 MEfMake4Vertex2(MIVector *out, const ZglVector *centre, f32 size, f32 angle);
void MEfScatterXY(ZglVector *out, const ZglVector *from, const ZglVector *to, f32 radius);

void MGsGPInit(MGsGP *gp, u128 *buffer, u32 capacity);
// Onto the frame packet with its DMA tag left open for the next builder
// call; the record is emptied either way; the base returned.
u128 *MGsGPTerm(MGsGP *gp);

void MEfHermitePathInit(MefPathCurve *curve, s32 count);
// The tangents of segment s (between keys s+1 and s+2, 1-based), from keys
// s to s+3 held at both ends of the set.
void MMathCalcHermiteKeyPrm(MefPathCurve *curve, s32 segment);
ZglVector *MMathCalcHermiteKey(ZglVector *out, const MefPathCurve *curve, s32 segment, f32 t);

void ov01SceneStateReset(void);
void ov01SceneSystemsShutdown(void);
void ov01EffectPauseSet(s32 value);
u16 ov01EffectPauseGet(void);
u32 ov01TickCountGet(void);

// The create functions of the fire table; 1 made, 0 refused.
s32 MEfCreateWait(MSeObj *o);
s32 MEfCreateHermitePath(MSeObj *o);
s32 MEfCreateSpiral(MSeObj *o);
s32 MEfCreateThunder25(MSeObj *o);
s32 MEfCreateThunder31(MSeObj *o);
s32 MEfCreateTepodon(MSeObj *o);
s32 MEfCreateFlagWindow(MSeObj *o);
s32 MEfCreateWaveEffect(MSeObj *o);
s32 MEfCreateSpray(MSeObj *o);
s32 MEfCreatePathStep(MSeObj *o);
s32 MEfCreateSway(MSeObj *o);
s32 MEfCreateMissileTrail(MSeObj *o);
s32 MEfCreateActorPath(MSeObj *o);
s32 MEfCreateActorHistory(MSeObj *o);

// The path kinds' pieces (1 the beam, 9 the wide beam, 13 the rings, 12 the
// comet): starts, samplers and curve builders, the pass procedures.
void MEfStartFromActor(MSeObj *o);
void MEfStartPathFromActor(MSeObj *o);
void MEfSampleHermitePath(MSeObj *o);
void MEfSamplePathTrack(MSeObj *o);
// Keys 2 and 3 of a curve whose keys 1 and 4 are set, m the frame of key 1.
void MEfBuildHistoryCurve(MefPathCurve *curve, const ZglMatrix *m);
void MEfBuildPathCurve(MefPathCurve *curve, const ZglMatrix *m);
void MEfBuildPathSamples(MefPathCurve *curve, s32 n, s32 steps, ZglVector *pos, ZglVector *angles);
// 13 look-at frames along the curve.
void MEfBuildPathKeyframes(MefPathCurve *curve, ZglMatrix *keys);
void MEfSetPhaseFlags(MSeObj *o);
void MEfSetPathPhaseFlags(MSeObj *o);
void MEfUpdatePathStatus(MSeObj *o);
void MEfAdvanceStep(MSeObj *o);
void MEfAdvanceStepShort(MSeObj *o);
void MEfAdvanceHistoryStep(MSeObj *o);
void MEfUpdatePathTrail(MSeObj *o);
void MEfAdvancePathStep(MSeObj *o);
void MEfDrawStepTrail(MSeObj *o);
void MEfDrawPathStepTrail(MSeObj *o);
void MEfDrawHistoryRings(MSeObj *o);
void MEfDrawPathTrail(MSeObj *o);
// Four arrowheads about the point (the origin when null), turning 6
// degrees a tick; its settings block with them, not sent.
void MEfDrawPathEndMarker(MGsGP *gp, const ZglVector *point, f32 scale);
}

// Tests: the samples of a beam object (strand 0 or 1), its phase words and
// start angle.
struct MseForkView {
  const ZglVector *pos[2];
  const ZglVector *angles[2];
  const u16 *phase;
  f32 start;
  s32 samples;
};
bool mse_fork_for_tests(MSeObj *o, MseForkView *out);

// Whether the pause word holds the objects (their updates and advances).
inline bool mse_paused(void) { return ov01LastValue != 0; }
