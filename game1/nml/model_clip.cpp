/*
 * Decides whether a bounding sphere is out of view by testing it against six planes, three to a
 * matrix, and in some variants then against the map's occluders. The planes come from the set
 * copied in by _ModelCalcClipInit, from a studio's active camera or from a camera passed in. The
 * matrix variants move the centre first; w passes through unchanged, so it still holds the radius
 * when the planes are tested.
 */
#include "game1/nml/model_clip.h"

#include <cstring>

#include "game1/engine/studio.h"
#include "game1/nml/culling.h"
#include "game1/nml/nml.h"

namespace {

// The loaded planes in column form: per matrix, row 0 the x coefficients of
// three planes, row 1 the y's, row 2 the z's, row 3 the constants.
struct ClipState {
  ZglMatrix planes[2];
};
ClipState s;

// 1 as soon as a plane's value reaches the radius (or is no number).
int planes_test(const ZglMatrix (&planes)[2], const ZglVector &c) {
  const f32 r = c.w;
  for (const ZglMatrix &p : planes)
    for (int i = 0; i < 3; ++i) {
      const f32 v = c.x * p.m[0][i] + c.y * p.m[1][i] + c.z * p.m[2][i] + p.m[3][i];
      // Values grow towards the outside: with radius 3, a value of 2 keeps the sphere, 3 or 5
      // culls it. Rewritten as v >= r, the test would let a NaN pass as visible.
      if (!(v < r)) return 1;
    }
  return 0;
}

int camera_test(const sCamera *camera, const ZglVector &c) {
  return planes_test(*(const ZglMatrix(*)[2])camera->plane_matrices, c);
}

// The plane test, then the occluders for a sphere the planes let through.
int with_occluders(const sCamera *camera, const ZglVector &c) {
  if (camera_test(camera, c)) return 1;
  return zglCullingCheck(camera, &c);
}

ZglVector carried1(const ZglVector *sphere, const ZglMatrix *m) {
  ZglVector c;
  _ApplyMatrix(&c, m, sphere);
  return c;
}

ZglVector carried2(const ZglVector *sphere, const ZglMatrix *a, const ZglMatrix *b) {
  ZglVector c;
  _ApplyMatrix2Mat(&c, a, b, sphere);
  return c;
}

}  // namespace

extern "C" {

void _ApplyMatrix2Mat(ZglVector *out, const ZglMatrix *first, const ZglMatrix *second, const ZglVector *v) {
  // v is fully read into t before out is written, so out may be the same vector as v.
  ZglVector t;
  _ApplyMatrix(&t, first, v);
  _ApplyMatrix(out, second, &t);
}

// A copy: a camera that moves afterwards is not followed until its planes are loaded again.
void _ModelCalcClipInit(const ZglMatrix *planes) { memcpy(s.planes, planes, sizeof s.planes); }
int _ModelCalcClip(const ZglVector *sphere) { return planes_test(s.planes, *sphere); }
int _ModelCalcClipMat1(const ZglVector *sphere, const ZglMatrix *m) {
  return planes_test(s.planes, carried1(sphere, m));
}

int _ModelCalcClipMat2(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second) {
  return planes_test(s.planes, carried2(sphere, first, second));
}

int nmlModelCalcClip(const ZglVector *sphere) {
  const sCamera *cam = zglStudioGetActiveCamera();
  return cam ? with_occluders(cam, *sphere) : 0;
}

int nmlModelCalcClipNoCulling(const ZglVector *sphere) {
  const sCamera *cam = zglStudioGetActiveCamera();
  return cam ? camera_test(cam, *sphere) : 0;
}

int nmlModelCalcClipMat1(const ZglVector *sphere, const ZglMatrix *m) {
  const sCamera *cam = zglStudioGetActiveCamera();
  return cam ? with_occluders(cam, carried1(sphere, m)) : 0;
}

int nmlModelCalcClipMat2(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second) {
  const sCamera *cam = zglStudioGetActiveCamera();
  return cam ? with_occluders(cam, carried2(sphere, first, second)) : 0;
}

int nmlModelCalcClipCam(const ZglVector *sphere, const sCamera *camera) {
  return camera ? camera_test(camera, *sphere) : 0;
}

int nmlModelCalcClipMat1Cam(const ZglVector *sphere, const ZglMatrix *m, const sCamera *camera) {
  return camera ? camera_test(camera, carried1(sphere, m)) : 0;
}

int nmlModelCalcClipMat2Cam(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second,
                            const sCamera *camera) {
  return camera ? camera_test(camera, carried2(sphere, first, second)) : 0;
}

int nmlModelCalcClipStudio(const ZglVector *sphere, int studio) {
  const sCamera *cam = zglStudioSelectGetActiveCamera(studio);
  return cam ? with_occluders(cam, *sphere) : 0;
}

int nmlModelCalcClipMat1AllCam(const ZglVector *sphere, const ZglMatrix *m) {
  const ZglVector c = carried1(sphere, m);
  for (int studio = 0; studio < 4; ++studio) {
    // Asked before the window's switch, so a studio without a camera ends the test with 0 even
    // when its window is off; nmlModelCalcClipMat2AllCam asks in the opposite order.
    const sCamera *cam = zglStudioSelectGetActiveCamera(studio);
    if (!cam) return 0;
    if (!g_aSubWindow[studio]) continue;
    if (!with_occluders(cam, c)) return 0;
  }
  return 1;
}

int nmlModelCalcClipMat2AllCam(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second) {
  const ZglVector c = carried2(sphere, first, second);
  int result = 0, tested = 0, culled = 0;
  for (int studio = 0; studio < 3; ++studio) {
    if (!g_aSubWindow[studio]) continue;
    const sCamera *cam = zglStudioSelectGetActiveCamera(studio);
    // Drops the bits gathered so far: one switched-on window without a camera makes the whole
    // answer 0.
    if (!cam) return 0;
    const int m = camera_test(cam, c);
    result |= m << studio;
    ++tested;
    culled += m;
  }
  // Windows 0 and 2 on and both culling give bits 5, and 0x85 here. The tested count keeps the
  // answer at 0 when no window is on.
  if (tested && culled == tested) result |= 0x80;
  return result;
}

}  // extern "C"
