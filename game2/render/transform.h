// The renderer's current-matrix transforms, projection and clip tests, in
// the emulated VU0 (common/math/cur_matrix.h: C in VF27-VF30, the view
// scale S in VF25 and translation T in VF26). The clip set-up overwrites
// them: plane group B in VF19-VF22, group A in VF23-VF26, the model matrix
// in VF27-VF30. Where 1/w is taken, w = 0 gives the largest float.
#pragma once
#include "common/math/cur_matrix.h"
#include "platform/console/types.h"

// Clip flags of the homogeneous point, before division.
enum : u32 {
  PXY_CLIP_X_POS = 0x1,
  PXY_CLIP_X_NEG = 0x2,
  PXY_CLIP_Y_POS = 0x4,
  PXY_CLIP_Y_NEG = 0x8,
  PXY_CLIP_Z_POS = 0x10,
  PXY_CLIP_Z_NEG = 0x20,
};

constexpr int PXY_CLIP_PLANES_B = 19, PXY_CLIP_PLANES_A = 23, PXY_CLIP_MATRIX = 27;

extern "C" {
void _CurSetViewScaleTrans(const ZglVector *scale, const ZglVector *translation);
// Rows 0-2 of C times s.x, s.y, s.z.
void _CurMatrixScale(const ZglVector *s);
// out := v.x C0 + v.y C1 + v.z C2.
void _CurApplyMatrix33(ZglVector *out, const ZglVector *v);
// Four directions through C's 3 x 3, each normalised (a zero one stays
// zero), stored transposed: out[0] the x components, out[1] y, out[2] z.
void _CurMatrixMul33normXYZW(ZglVector out[3], const ZglVector *v0, const ZglVector *v1, const ZglVector *v2,
                             const ZglVector *v3);
// (p, 1) through C, divided by its w, through S and T: out = (x 16, y 16,
// z) as saturating integers and q = 1/w as float bits. Returns the flags.
u32 _CurRotTransPersClipScreen(s32 out[4], const ZglVector *p);
// The same screen point as floats (s.x, s.y, s.z, q).
u32 _CurRotTransPersClipFloat(ZglVector *out, const ZglVector *p);
// 1 when the projected box may be seen, else 0.
s32 _CurBoxVisible(const ZglVector *min, const ZglVector *max);
// Loads the plane block (B: vectors 0-3, A: 4-7, each group the x, y, z
// coefficients and the constants of four planes) and the model matrix.
void _ModelCalcClipInitMat1(const ZglVector block[8], const ZglMatrix *m);
// 1 when the sphere (x, y, z, r) is not wholly outside planes 0-2 of
// either group, else 0.
s32 _ModelCalcClipMat1(const ZglVector *sphere);
// 1 when the sphere lies inside planes 0-1 of both groups by its radius.
s32 _ModelCalcClipMat1Xy(const ZglVector *sphere);
// The DMA chain uploading a width x height 32-bit image in 16 x 16 tiles
// from `source` into `buffer` (`capacity` quadwords; null: only counted).
// Returns its length in quadwords; 0 for an empty image; -1, with nothing
// written, when it does not fit.
s32 makeGstransChain(u32 *buffer, s32 capacity, u32 source, s32 width, s32 height);
}
