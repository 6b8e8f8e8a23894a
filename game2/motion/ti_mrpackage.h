// The motion package: one skeleton hierarchy bound to its animations and
// matrix sets, turned once a frame into a local and a global matrix per
// hierarchy node, with a body channel (state A) and a face channel (state B).
//
// The motion files (.zhr hierarchies, .zac/.fac animations, .zap/.fap
// tables, .epf points) are disc data: each is checked once when it is bound
// (version, every count against its cap, every record and curve inside the
// file's reach in console main memory) and a file that fails is refused
// with a log line; the package keeps what it had.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Channel state bits of the package's states (the rest are the modes').
enum : u32 {
  TI_STATE_BLENDING = 1u << 1,
  TI_STATE_DONE = 1u << 3,
  TI_STATE_UPDATED = 1u << 5,
  TI_STATE_SELECTED = 1u << 6,
};

struct TiMRState {
  u32 flags;
  f32 speed;     // frames per update at time scale 1
  f32 position;  // current frame
  f32 blendFrames;
  s32 rangeStart;
  s32 rangeEnd;
  u32 reserved18[2];
  f32 aimTarget[4];
  f32 aimStart[4];
  f32 aimAngles[4];
};
static_assert(sizeof(TiMRState) == 80);
static_assert(offsetof(TiMRState, aimTarget) == 32);

// One dynamics node's running state (the dynamics name the rest).
struct TiDynamicsNode {
  f32 prevPosition[4];
  f32 position[4];
  f32 velocity[4];
  const void *record;  // the node's hierarchy record
  f32 gust;            // 1.0 at start, redrawn by the winds
  u32 reserved38[2];
};
static_assert(sizeof(TiDynamicsNode) == 64);

struct TiMRPackage {
  s32 solverPasses;
  s32 aimJoint;
  u32 reserved08[2];
  TiMRState stateA;  // body
  TiMRState stateB;  // face
  f32 rootScale[3];
  const void *pAnimData;
  const void *animTable;
  const void *pFaceAnimData;
  const void *faceAnimTable;
  void *pHrcData;  // the solvers write current scales and flag words into it
  const void *pPamData;
  const void *pointData;
  f32 (*pLocalMat)[4][4];
  f32 (*pGlobalMat)[4][4];
  f32 (*pBlendMat)[4][4];
  f32 (*pPartsMat)[4][4];
  TiDynamicsNode *dynamics;
  const f32 (*pPlaceMat)[4];
  u32 faultsLogged;  // TI_FAULT_* bits: each fault of the data is logged once
  u32 reservedF4[3];
};
static_assert(sizeof(TiMRPackage) == 256);
static_assert(offsetof(TiMRPackage, stateA) == 16);
static_assert(offsetof(TiMRPackage, stateB) == 96);
static_assert(offsetof(TiMRPackage, rootScale) == 176);
static_assert(offsetof(TiMRPackage, pAnimData) == 188);
static_assert(offsetof(TiMRPackage, pHrcData) == 204);
static_assert(offsetof(TiMRPackage, pLocalMat) == 216);
static_assert(offsetof(TiMRPackage, pPlaceMat) == 236);

// The hierarchy file's header.
struct ZhrHeader {
  u32 magic;
  f32 version;
  u32 unknown08;
  u32 numTransform;  // nodes in every matrix set
  u32 jointCount;    // the two roots included
  u32 group2Count;
  u32 group3Count;
  u32 faceCount;
  u32 dynamicsCount;
  u32 locatorCount;
  u32 group2Offset;
  u32 group3Offset;
  u32 faceOffset;
  u32 dynamicsOffset;
  u32 locatorOffset;
  u32 collisionCount;  // spheres
  u32 planeCount;
  u32 capsuleCount;
  u32 linkGroupCount;  // cross links between chains
  u32 collisionOffset;  // spheres
  u32 planeOffset;
  u32 capsuleOffset;
  u32 linkOffset;
  u32 flags;  // bit 2: the first face node carries the focus offset
  u32 unknown60[4];
};
static_assert(sizeof(ZhrHeader) == 112);
static_assert(offsetof(ZhrHeader, numTransform) == 12);
static_assert(offsetof(ZhrHeader, locatorCount) == 36);
static_assert(offsetof(ZhrHeader, locatorOffset) == 56);
static_assert(offsetof(ZhrHeader, collisionCount) == 60);
static_assert(offsetof(ZhrHeader, collisionOffset) == 76);
static_assert(offsetof(ZhrHeader, linkOffset) == 88);
static_assert(offsetof(ZhrHeader, flags) == 92);

enum : u32 {
  ZHR_ROOTS_OFFSET = 112,
  ZHR_JOINTS_OFFSET = 240,
  ZHR_ROOT_SIZE = 64,
  ZHR_JOINT_SIZE = 80,
  ZHR_FACE_SIZE = 112,
  ZHR_DYNAMICS_SIZE = 176,
  ZHR_LOCATOR_SIZE = 64,
  ZHR_COLLISION_SIZE = 48,  // a sphere
  ZHR_PLANE_SIZE = 208,
  ZHR_CAPSULE_SIZE = 224,
  ZHR_LINK_SIZE = 16,  // a cross-link group head and each link
  ZHR_LOCATOR_ID_OFFSET = 56,
  // Caps of the bind check: the actor heap holds three sets of 64 bytes a
  // node for a few actors at once.
  TI_MAX_NODES = 512,
  TI_MAX_TRACKS = 512,
  TI_MAX_ENTRIES = 1024,
  TI_MAX_POINTS = 1024,
  TI_MAX_COLLISIONS = 256,
};

// The animation file's header (body and face animations).
struct ZacHeader {
  u32 magic;
  f32 version;
  f32 startFrame;
  f32 endFrame;
  u32 jointTracks;  // roots included
  u32 group2Tracks;
  u32 faceTracks;
  u32 dynamicsTracks;
  // From version 1.4 on: the visibility and group-3 track counts at 32 and
  // 36, then from 48 the offsets of the joint, group-2, face, dynamics,
  // visibility and group-3 track streams. Before: the offsets of the joint,
  // group-2, face and dynamics streams from 32.
  u32 words[10];
};
static_assert(sizeof(ZacHeader) == 72);

// Track streams of an animation; 0 when the version has none.
struct ZacTracks {
  u32 count[6];
  u32 offset[6];
};
enum ZacTrackKind { ZAC_JOINT, ZAC_GROUP2, ZAC_FACE, ZAC_DYNAMICS, ZAC_VISIBILITY, ZAC_GROUP3 };
bool zacHeaderTracks(const ZacHeader *anim, ZacTracks *out);
// Whether an animation's dynamics blocks carry a follow weight: from 1.3 on
// the solvers read them so, and the bind check walks them alike.
inline bool zacDynamicsWeighted(f32 version) { return version >= 1.3f; }

// The reach of a motion file at `p`: the bytes from it to the end of
// console main memory (0 outside it).
u32 tiMotionFileReach(const void *p);
// Whether a file is one the package may bind (logged when not).
bool tiZhrCheck(const void *hrc);
bool tiZacCheck(const void *anim);
bool tiAnimTableCheck(const void *table);
bool tiEpfCheck(const void *points);
bool tiPamCheck(const void *pam);

extern "C" {
void tiMRPackageInit(TiMRPackage *pkg);
void tiMRPackageSetLocalMat(TiMRPackage *pkg, f32 (*mats)[4][4]);
void tiMRPackageSetGlobalMat(TiMRPackage *pkg, f32 (*mats)[4][4]);
void tiMRPackageSetBlendMat(TiMRPackage *pkg, f32 (*mats)[4][4]);
void tiMRPackageSetPartsMat(TiMRPackage *pkg, f32 (*mats)[4][4]);
void tiMRPackageSetHrcData(TiMRPackage *pkg, void *hrc);
void tiMRPackageSetAnimTable(TiMRPackage *pkg, const void *table);
void tiMRPackageSetFaceAnimTable(TiMRPackage *pkg, const void *table);
void tiMRPackageSetClampRange(TiMRPackage *pkg, const void *pam);
void tiMRPackageSetEntryTableC(TiMRPackage *pkg, const void *points);
void tiMRPackageSetAnimData(TiMRPackage *pkg, const void *anim);
void tiMRPackageSetFaceAnimData(TiMRPackage *pkg, const void *anim);
void tiMRPackageSelectAnimEntry(TiMRPackage *pkg, s32 entry);
void tiMRPackageSetAnimTableAndEntry(TiMRPackage *pkg, const void *table, s32 entry);
void tiMRPackageSelectFaceAnimEntry(TiMRPackage *pkg, s32 entry);
s32 tiMRPackageIsAnimEntryValid(const TiMRPackage *pkg, s32 entry);
void tiMRPackageFillNodes(TiMRPackage *pkg, TiDynamicsNode *nodes);
void tiMRPackageSetSolverPasses(TiMRPackage *pkg, s32 passes);
void tiMRPackageSetVector(TiMRPackage *pkg, f32 x, f32 y, f32 z);
void tiMRPackageSetVectorUniform(TiMRPackage *pkg, f32 s);
void tiMRStateSetSpeed(TiMRState *state, f32 speed);
void tiMRStateSetPosition(TiMRState *state, f32 frame);
void tiMRStateSetBlendFrames(TiMRState *state, f32 frames);
void tiMRStateSetRange(TiMRState *state, s32 start, s32 end);
// One update's step of the body (A) or face (B) channel: speed times the
// time scale of camera 0 of the current studio. Wrapped advances go round
// the range and set the done bit on the update that wraps; unwrapped ones
// run on past the end with the done bit set.
void tiMRPackageAdvanceAnim(TiMRPackage *pkg);
void tiMRPackageAdvanceAnimUnwrapped(TiMRPackage *pkg);
void tiMRPackageAdvanceFaceAnim(TiMRPackage *pkg);
void tiMRPackageAdvanceFaceAnimUnwrapped(TiMRPackage *pkg);
// Solves the local matrices (the current solvers from animation version
// 1.4 on, the old ones below), the face nodes, then the solver passes of
// blending and global matrices; version faults are reported and the update
// goes on. The package must have a hierarchy.
void tiMRPackageUpdate(TiMRPackage *pkg);
// Point `point` of the point data (by position before version 1.1, by
// identifier from it): 1 and the matrix or point, 0 when there is none.
s32 tiMRPackageGetNodeMatrix(const TiMRPackage *pkg, s32 point, f32 (*out)[4], s32 useNode);
s32 tiMRPackageGetNodePoint(const TiMRPackage *pkg, s32 point, f32 *out, s32 useNode);
}

// The animation `entry` of a table, or null when the table has no such
// entry (the table must have passed its check).
const ZacHeader *tiAnimTableEntry(const void *table, s32 entry);
