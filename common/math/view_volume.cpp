/*
 * Derives viewport factors, matrices and frustum planes from a camera's plain values. Of the
 * matrix steps cmn_view_camera comes first: its view matrix feeds cmn_view_clip_matrix, and its
 * camera matrix carries the corners of cmn_view_frustum into the world. Both matrix builders start
 * by resetting the top of the shared matrix stack, so what lay there is lost.
 */
#include "common/math/view_volume.h"

#include <cmath>

#include "common/math/matrix_stack.h"

// Corner numbers are bit sets: 1 right, 2 top, 4 far, so {0, 2, 4} takes three left corners. The
// order within a row decides which way the normal points.
const int aaiVertexIndex[6][3] = {{0, 2, 4}, {1, 0, 5}, {0, 1, 2}, {3, 1, 7}, {2, 3, 6}, {4, 6, 5}};

namespace {
inline const f32 *L(const ZglVector *v) { return &v->x; }
constexpr f32 GS_SPACE = 4096.0f, GS_CENTRE = 2048.0f;
}  // namespace

void cmn_view_screen(const CmnViewScreenIn &in, ZglVector *aspect, f32 *guard, ZglVector *offset, ZglVector *scale) {
  const f32 *win = in.window;
  const ZglVector &size = in.screen;
  // How far the window's centre lies from the screen's: a window from 100 to 612 on a width of 512
  // gives 356 - 256 = 100.
  const f32 a = (win[2] + win[0]) * 0.5f - 0.5f * size.x;
  const f32 b = (win[3] + win[1]) * 0.5f - 0.5f * size.y;
  const f32 m = 12.272727f / (54.0f / (f32)(in.magh + 1));
  // Subtracted as u32 before the conversion, so zmax must not be below zmin or the range wraps.
  const f32 range = (f32)(u32)(in.zmax - in.zmin), zmin = (f32)in.zmin;
  // Stretches the viewport to the GS's coordinate space: the guard band.
  const f32 s = size.z > size.w ? (GS_SPACE - std::fabs(2.0f * a)) / size.z : (GS_SPACE - std::fabs(2.0f * b)) / size.w;
  guard[0] = s * aspect->x;
  guard[1] = s * aspect->y;
  *aspect = {size.x * m, size.y, size.z * m, size.w};
  const ZglVector &p = in.port_effect;
  *offset = {a + GS_CENTRE, b + GS_CENTRE, zmin + range * 0.5f, (1.0f - p.z) * 255.0f};
  *scale = {s * size.x * p.x * 0.5f, -(s * size.y * p.y * 0.5f), -(range * 0.5f), p.z * p.w * 255.0f};
}

void cmn_view_camera(const ZglVector &place, const ZglVector &offset, const ZglVector &angles, ZglMatrix *camera,
                     ZglMatrix *view) {
  const ZglVector eye = {place.x - offset.x, place.y - offset.y, place.z - offset.z, place.w};
  zglMatrixStackUnit();
  zglMatrixStackTrans(&eye);
  zglMatrixStackRotY(angles.y);
  zglMatrixStackRotX(angles.x);
  zglMatrixStackRotZ(angles.z);
  zglMatrixStackSave(camera);
  // Inverts the stack top in place, so the camera matrix has to be saved before this.
  zglMatrixStackInverse();
  zglMatrixStackSave(view);
}

void cmn_view_clip_matrix(ZglMatrix *clip, const ZglVector ext[4], f32 near, f32 far, const ZglMatrix *view) {
  zglMatrixStackUnit();
  zglMatrixStackFrustum(ext[CMN_VIEW_LEFT].z, ext[CMN_VIEW_RIGHT].z, ext[CMN_VIEW_BOTTOM].z, ext[CMN_VIEW_TOP].z, near,
                        far);
  zglMatrixStackMul(view);
  zglMatrixStackSave(clip);
}

void cmn_view_frustum(const ZglVector ext[4], int set, f32 near, f32 far, const ZglMatrix *camera, CmnPlaneFn plane,
                      ZglVector corners[8], ZglVector planes[6], ZglMatrix *rows_a, ZglMatrix *rows_b) {
  for (int j = 0; j < 8; ++j) {
    // Picks the extent at this corner's depth: set 1 with a far corner reads component 3.
    const int lane = 2 * set + ((j & 4) ? 1 : 0);
    const f32 x = L(&ext[(j & 1) ? CMN_VIEW_RIGHT : CMN_VIEW_LEFT])[lane];
    const f32 y = L(&ext[(j & 2) ? CMN_VIEW_TOP : CMN_VIEW_BOTTOM])[lane];
    const ZglVector p = {x, y, (j & 4) ? -far : -near, 1.0f};
    zglVectorMulMat(&corners[j], camera, &p);
  }
  for (int i = 0; i < 6; ++i) {
    const int *v = aaiVertexIndex[i];
    plane(&planes[i], &corners[v[0]], &corners[v[1]], &corners[v[2]]);
  }
  ZglMatrix *rows[2] = {rows_a, rows_b};
  for (int half = 0; half < 2; ++half)
    for (int p = 0; p < 3; ++p)
      for (int comp = 0; comp < 4; ++comp) rows[half]->m[comp][p] = L(&planes[3 * half + p])[comp];
}
