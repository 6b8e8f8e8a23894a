// The four studios, each a light set and eight cameras: one current for the
// code that sets up cameras and lights, one active whose cameras take the
// pad's travel input; every frame's zglSleep ends with zglStudioUpdate.
#pragma once
#include <cstddef>

#include "game2/engine/camera.h"
#include "game2/engine/light.h"
#include "platform/console/types.h"

struct alignas(16) sStudio {
  sLightSet light;
  sCamera camera[8];
};
static_assert(offsetof(sStudio, camera) == 384);
static_assert(sizeof(sStudio) == 384 + 8 * 1536);

constexpr s32 STUDIO_COUNT = 4;
constexpr s32 STUDIO_CAMERAS = 8;

extern "C" {
extern sStudio asStudioSource[STUDIO_COUNT];
extern sStudio *pCurrentStudio;
extern s32 activeStudioIndex;
extern s32 studioCameraUpdateEnabled;
extern s32 StudioEntrySkip;  // set while a movie plays: no update
extern s32 studioSceneFlag;

// Outside 0-3 the current studio stays (logged once).
sStudio *zglStudioChange(s32 index);
void zglStudioSetActiveIndex(s32 index);
void zglStudioGetCamera(sCamera **out, s32 index);
// Camera `index` of the current studio; outside 0-7 camera 0 answers.
sCamera *zglStudioGetCamera2(s32 index);
// The first camera whose `active` is not 0, or null.
sCamera *zglStudioGetActiveCamera(void);
sCamera *zglStudioSelectGetActiveCamera(s32 studio);
void zglStudioDisableCameraUpdate(void);
void zglStudioEnableCameraUpdate(void);
void studioSceneFlagSet(void);
void studioSceneFlagClear(void);
void zglStudioInit(void);
void zglStudioMainCameraInit(void);
void zglStudioSetup(void);
void zglStudioMainCameraMove(void);
void zglStudioMove(void);
void zglStudioUpdate(void);

// Forgets which out-of-range numbers were logged.
void zgl_studio_reset_for_tests(void);
}
