// Studios (a light set and eight cameras each), lights, and the studio thread
// that moves the active cameras once a frame.
#pragma once
#include <cstddef>

#include "game1/engine/camera.h"

struct alignas(16) sLightParallel {
  ZglVector colour;
  ZglVector direction;  // unit length in x, y, z
};

struct alignas(16) sLightSet {
  ZglVector ambient;
  sLightParallel parallel[3];
  ZglMatrix light_matrix;   // row i = (direction0[i], direction1[i], direction2[i], 0)
  ZglMatrix colour_matrix;  // rows 0-2 the light colours, row 3 the ambient
};
static_assert(offsetof(sLightSet, light_matrix) == 112);
static_assert(sizeof(sLightSet) == 240);

struct alignas(16) sStudio {
  sLightSet light;
  sCamera camera[8];
};
static_assert(offsetof(sStudio, camera) == 240);

constexpr int STUDIO_COUNT = 4;
constexpr int STUDIO_CAMERAS = 8;

extern "C" {
extern sStudio asStudioSource[STUDIO_COUNT];
extern sStudio *pCurrentStudio;
extern int StudioEntrySkip;  // while non-zero the studio thread moves no camera

sStudio *zglStudioChange(int studio);
sLightSet **zglStudioGetLight(sLightSet **out);
sLightSet *zglStudioGetLight2(void);
sCamera **zglStudioGetCamera(sCamera **out, int camera);
sCamera *zglStudioGetCamera2(int camera);
sCamera *zglStudioGetActiveCamera(void);
sCamera *zglStudioSelectGetActiveCamera(int studio);
void zglStudioFlushActiveCamera(void);
void zglStudioInit(void);
void zglStudioMainCameraInit(void);
sCamera *zglStudioMainCameraMove(void);
void zglStudioMove(void);
void zglStudioEntry(void *arg);

// Lights 0-2; other numbers are ignored.
sLightSet *zglLightIntensityAmbient(sLightSet *set, const ZglVector *colour);
sLightSet *zglLightIntensityParallel(sLightSet *set, int n, const ZglVector *colour);
sLightSet *zglLightDirection(sLightSet *set, int n, const ZglVector *direction);
// Direction = row 2 of Rx(x) x Ry(y) x Rz(z), built on the matrix stack.
sLightSet *zglLightAngle(sLightSet *set, int n, const ZglVector *angles);
sLightSet *zglLightSetDefault(sLightSet *set);
sLightSet *zglLightInit(sLightSet *set);
// VU0 microprogram 1704: VF4-VF10 in, VF20-VF27 out.
sLightSet *zglLightCalcMatrix(sLightSet *set);

// Forgets which out-of-range numbers were logged.
void zgl_studio_reset_for_tests(void);
}
