// Motion blending (a held pose mixed into the newly solved one over some
// frames, on the local or the global matrices) and the parts animation of
// rigid models without a skeleton.
#pragma once
#include "game2/motion/ti_mrpackage.h"

// State bit 2: the blend runs on the local matrices (else the global ones).
enum : u32 { TI_STATE_LOCAL_BLEND = 1u << 2 };

extern "C" {
// Keep the pose: exchange the blend set with the local set (bit 2 set) or
// with the global set (bit 2 clear).
void tiMtnBlendSwapLocal(TiMRPackage *pkg, const TiMRState *state);
void tiMtnBlendSwapGlobal(TiMRPackage *pkg, const TiMRState *state);
void tiMtnBlendUpdateLocal(TiMRPackage *pkg);
void tiMtnBlendUpdateGlobal(TiMRPackage *pkg);
// Rotation by spherical interpolation, translation linear; dest may be
// either input. A vanishing mixed axis leaves dest as it was.
void tiMtnBlendMatrix(f32 (*dest)[4], const f32 (*from)[4], const f32 (*to)[4], f32 t);
// dest := (1 - t) a + t b, all sixteen elements.
void tiMtnBlendLerpMatrix(f32 (*dest)[4], const f32 (*a)[4], const f32 (*b)[4], f32 t);
// `count` model node matrices from the parts animation at state A's frame.
void tiPartsAnimSamplePose(f32 (*parts)[4][4], TiMRPackage *pkg, s32 count);
// One node from the nine curves at *cursor, which is left past them.
void tiPartsAnimSampleJoint(f32 (*dest)[4], const u8 **cursor, f32 frame);
void tiVu0AssertUnreachable739(void);
void tiVu0AssertUnreachable758(void);
}
