// Clip tests of a bounding sphere {x, y, z, radius} against the view: 0 when
// it may be visible, nonzero when it certainly is not. The sphere is tested
// against a camera's six frustum planes and, where said, the map's occluders.
// The matrix variants first carry the centre by one or two matrices; the
// radius is never scaled.
#pragma once
#include "common/math/cur_matrix.h"
#include "game1/engine/camera.h"
#include "game1/engine/math.h"

extern "C" {
// Active camera of the current studio, with occluders; no camera: 0.
int nmlModelCalcClip(const ZglVector *sphere);
int nmlModelCalcClipNoCulling(const ZglVector *sphere);
int nmlModelCalcClipMat1(const ZglVector *sphere, const ZglMatrix *m);
int nmlModelCalcClipMat2(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second);
// A given camera, without occluders.
int nmlModelCalcClipCam(const ZglVector *sphere, const sCamera *camera);
int nmlModelCalcClipMat1Cam(const ZglVector *sphere, const ZglMatrix *m, const sCamera *camera);
int nmlModelCalcClipMat2Cam(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second,
                            const sCamera *camera);
// The active camera of a studio, with occluders.
int nmlModelCalcClipStudio(const ZglVector *sphere, int studio);
// Every switched-on sub-window of studios 0-3, with occluders: 0 when one may see it.
int nmlModelCalcClipMat1AllCam(const ZglVector *sphere, const ZglMatrix *m);
// Studios 0-2: bit i set when window i culls; bit 7 when every tested window does.
int nmlModelCalcClipMat2AllCam(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second);

// Vector forms (the fourth input lane passes through).
void _ApplyMatrix2Mat(ZglVector *out, const ZglMatrix *first, const ZglMatrix *second, const ZglVector *v);
// Loads a camera's plane vectors (its first two plane matrices: the
// screen's frustum) for the tests below.
void _ModelCalcClipInit(const ZglMatrix *planes);
int _ModelCalcClip(const ZglVector *sphere);
int _ModelCalcClipMat1(const ZglVector *sphere, const ZglMatrix *m);
int _ModelCalcClipMat2(const ZglVector *sphere, const ZglMatrix *first, const ZglMatrix *second);
}
