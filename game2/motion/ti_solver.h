// The motion solvers: local matrices from the hierarchy and the animations
// at the channels' frames, global matrices along the parent links, the aim
// joint turned towards its target, and the hand-off to the dynamics.
#pragma once
#include "game2/motion/ti_mrpackage.h"

// The aim bit of state A: a target was set for this update.
enum : u32 { TI_STATE_AIM = 1u << 4 };

extern "C" {
void tiMotionSolveLocalMatrices(TiMRPackage *pkg);
void tiMotionSolveLocalMatricesOld(TiMRPackage *pkg);
// The face nodes, on the face channel (state B).
void tiMotionSolveSkipNodes(TiMRPackage *pkg);
void tiMotionSolveSkipNodesOld(TiMRPackage *pkg);
void tiMotionUpdateGlobal(TiMRPackage *pkg);
// One joint or dynamics node on the body channel; `track` is the cursor
// into the animation's stream (null: the record's rest values), left past
// the node's block.
void tiMotionSolveJoint(TiMRPackage *pkg, f32 (*dst)[4], void *record, const u8 **track);
void tiMotionSolveDynamics(TiMRPackage *pkg, f32 (*dst)[4], void *record, const u8 **track);
// The current scale of node `node`, or null (none, or a locator: reported).
const f32 *tiMotionFindParentScale(TiMRPackage *pkg, s32 node);
void tiMotionAimTarget(f32 (*m)[4], const f32 (*place)[4], TiMRState *stateA, const void *jointRecord);
void tiMotionChainDynamics(TiMRPackage *pkg, void *firstRecord);
// Bits 0-255 of `hideMask` (u32[8]) from the body animation's visibility.
void tiMotionUpdateVisibility(TiMRPackage *pkg, u32 *hideMask);

// Stand-alone forms of the node steps (no caller in the game).
void tiMotionSolveLocatorOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track);
void tiMotionSolveJointOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track);
void tiMotionSolveFace(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track);
void tiMotionSolveDynamicsOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track);
void tiMotionSolveDynamicsOldOutOfLine(f32 (*dst)[4], TiMRPackage *pkg, void *record, const u8 **track);
// Translation at 4, rotation at 16, scale at 28 of `transform`.
void tiMotionTransformToMatrix(f32 (*dst)[4], const void *transform);
// The nine joint curves at the offset stored 48 bytes into `block`.
void tiMotionSampleJoint(f32 *out, const void *block, f32 frame);
void tiMotionApplyTargetAngle(f32 (*m)[4], const f32 (*place)[4], const TiMRState *stateA, const void *jointRecord);
}
