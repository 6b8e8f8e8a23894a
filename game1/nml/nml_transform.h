// The renderer's current-matrix operations, kept in the emulated VU0 as the
// renderer's callers expect: VF27-VF30 the current matrix (rows 0-3), VF25
// the screen scale and VF26 the screen offset (loaded by the caller, the
// camera's screen rows), VF23 the last projected point (12.4 fixed point
// words), VF31 the last transformed point. VF0 reads (0, 0, 0, 1) afterwards.
// Points are rows: p maps to p.x row0 + p.y row1 + p.z row2 + row3.
#pragma once
#include "common/math/cur_matrix.h"
#include "game1/engine/math.h"

// Clip flags of _CurRotTransPersClip.
enum : u32 {
  NML_CLIP_X_POS = 0x1,
  NML_CLIP_X_NEG = 0x2,
  NML_CLIP_Y_POS = 0x4,
  NML_CLIP_Y_NEG = 0x8,
  NML_CLIP_Z_POS = 0x10,
  NML_CLIP_Z_NEG = 0x20,
};

extern "C" {
void _CurSetMatrix(const ZglMatrix *m);
// Rows 0-2 of l through the current 3x3, each normalised, stored transposed
// in out's rows 0-2 (w 0); out's row 3 is left alone.
void _CurMatrixMul33norm(ZglMatrix *out, const ZglMatrix *l);
// Projects p with VF25/VF26; out = (x x 16, y x 16, z, 0) as saturating ints.
// Returns the six clip flags of the homogeneous point.
u32 _CurRotTransPersClip(s32 out[4], const ZglVector *p);
// The origin seen through b's rigid inverse, then through a.
void _WeightToGlobalVec(ZglVector *out, const ZglMatrix *a, const ZglMatrix *b);
}

// The current matrix as the operations above left it.
void nml_cur_get(ZglMatrix *out);
// Current := the camera's world-to-clip matrix, VF25/VF26 := its screen rows.
struct sCamera;
void nml_cur_camera(const sCamera *camera);
