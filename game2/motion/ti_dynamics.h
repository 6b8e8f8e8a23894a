// Dynamics chains: hair, cloth and other loose parts simulated as point
// masses hanging from their parent joints, pushed by the wind, pulled back
// toward the animated pose, kept at their link length and pushed out of
// the hierarchy's collision objects and the scene's; the simulated point
// then turns the parent joint towards it.
#pragma once
#include "common/math/math.h"
#include "game2/motion/ti_mrpackage.h"

// Fields of a dynamics node record (176 bytes, then its collision list).
enum : u32 {
  TI_DYN_LOCK = 0x04,  // bit 1: lock the parent-local z, bit 2: the y
  TI_DYN_LINK = 0x08,
  TI_DYN_GRAVITY = 0x0c,
  TI_DYN_DAMPING = 0x10,
  TI_DYN_STIFFNESS = 0x14,
  TI_DYN_WIND = 0x18,
  TI_DYN_SPHERES = 0x1c,
  TI_DYN_PLANES = 0x20,
  TI_DYN_CAPSULES = 0x24,
  TI_DYN_FOLLOW = 0x2c,
  TI_DYN_REST = 0x30,
  TI_DYN_LIST = 0xb0,
};
// Body channel bit 7: the floor holds the chains.
enum : u32 { TI_STATE_FLOOR = 1u << 7 };

extern "C" {
// The capsule end being tested, (0, +-half length, 0, 1).
extern ZglVector tiDynamicsCollCapsuleCenter;

void tiDynamicsCollTransformVectors(TiMRPackage *pkg);
void tiDynamicsCollBuildInverseMatrices(TiMRPackage *pkg);
void tiDynamicsCollBuildWideInverseMatrices(TiMRPackage *pkg);
// One node's step and its parent's turn; the next node record.
void *tiDynamicsNodeSolveNext(f32 (*local)[4], TiMRPackage *pkg, void *node, TiDynamicsNode *state);
void tiDynamicsSolveCellPairs(TiMRPackage *pkg);

void tiDynamicsNodeStep(TiMRPackage *pkg, const void *node, TiDynamicsNode *state);
void tiDynamicsNodeIntegrate(const void *node, TiDynamicsNode *state);
void tiDynamicsNodePullToTarget(const f32 (*parent)[4], const void *node, TiDynamicsNode *state);
void tiDynamicsNodeConstrainNormal(const f32 (*parent)[4], const void *node, TiDynamicsNode *state);
void tiDynamicsCollSolveNode(TiMRPackage *pkg, const void *node, TiDynamicsNode *state);
void tiDynamicsNodeSolvePalette(f32 (*parent)[4], const void *node, TiDynamicsNode *state);

// Each moves `pos` out of the object and adds the correction to `vel`.
void tiDynamicsCollPushOutSphere(f32 *pos, f32 *vel, const void *sphere);
void tiDynamicsCollClampAbovePlane(f32 *pos, f32 *vel, const void *plane, TiMRPackage *pkg);
void tiDynamicsCollPushOutCapsule(f32 *pos, f32 *vel, const void *capsule, TiMRPackage *pkg);
void tiDynamicsCollPushPointOutOfSphere(f32 *point, const f32 *centre, f32 radius);
void tiDynamicsCollPushOutSphereList(TiMRPackage *pkg, const void *node, TiDynamicsNode *state);
void tiDynamicsCollPushOutPlaneList(TiMRPackage *pkg, const void *node, TiDynamicsNode *state);
void tiDynamicsCollPushOutCapsuleList(TiMRPackage *pkg, const void *node, TiDynamicsNode *state);
void tiDynamicsCollSolveSpherePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg);
void tiDynamicsCollSolvePlanePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg);
void tiDynamicsCollSolveCapsulePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg);
void tiDynamicsSolveLink(TiDynamicsNode *a, const f32 (*globalB)[4], const void *link);

// The scene's collision data, shared by every actor. A block whose counts
// or offsets leave its memory is not installed (logged).
const void *tiGlobalCollSetHandle(const void *data);
void tiGlobalCollClearHandle(void);
const void *tiGlobalCollGetHandle(void);
void tiGlobalCollSolveBody(const void *node, TiDynamicsNode *state);
void tiGlobalCollPushOutSpheres(const void *data, const void *node, TiDynamicsNode *state);
void tiGlobalCollClampAbovePlanes(const void *data, const void *node, TiDynamicsNode *state);
void tiGlobalCollPushOutCylinders(const void *data, const void *node, TiDynamicsNode *state);
void tiGlobalCollClampHeight(TiDynamicsNode *state);
// The fifteen values of a subobject's curves at `time`; the cursor past
// them, or null when they do not lie whole in memory.
const u8 *tiGlobalCollEvalSubobject(f32 *out, const void *subobject, f32 time);

void tiMatrixNormalizeRows(f32 (*m)[4]);
void tiWordSetBits(u32 *word, u32 bits);
void tiWordClearBits(u32 *word, u32 bits);
void tiWordZero(u32 *word);
}

// Whether a scene collision block may be installed (logged when not).
bool tiGlobalCollCheck(const void *data);
