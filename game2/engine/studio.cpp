#include "game2/engine/studio.h"

#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {
sStudio asStudioSource[STUDIO_COUNT];
sStudio *pCurrentStudio = &asStudioSource[0];
s32 activeStudioIndex;
s32 studioCameraUpdateEnabled = 1;
s32 StudioEntrySkip;
s32 studioSceneFlag;
}

namespace {

// Game code passes these numbers through from scripts: each line once.
bool studio_range_logged = false, camera_range_logged = false, active_range_logged = false;

// With ZORV_PC_LOG_CAM the active studio's active camera once a second.
constexpr u32 CAMERA_LOG_EVERY = 30;
s32 camera_log = -1;
u32 camera_log_updates = 0;

void log_camera() {
  if (camera_log < 0) camera_log = pc_env_flag("ZORV_PC_LOG_CAM") ? 1 : 0;
  if (!camera_log || camera_log_updates++ % CAMERA_LOG_EVERY != 0) return;
  const sCamera *c = zglStudioSelectGetActiveCamera(activeStudioIndex);
  if (!c) return;
  pc_log("camera: studio %d eye (%.3f, %.3f, %.3f) angles (%.4f, %.4f, %.4f) fov %.4f", (int)activeStudioIndex,
         c->shootPlace.x, c->shootPlace.y, c->shootPlace.z, c->shootAngle.x, c->shootAngle.y, c->shootAngle.z, c->fov);
}

bool studio_ok(s32 index) { return (u32)index < (u32)STUDIO_COUNT; }

sCamera *first_active(sStudio *studio) {
  for (sCamera &c : studio->camera)
    if (c.active != 0) return &c;
  return nullptr;
}

}  // namespace

extern "C" {

sStudio *zglStudioChange(s32 index) {
  if (!studio_ok(index)) {
    if (!studio_range_logged) {
      studio_range_logged = true;
      pc_log("studio: zglStudioChange(%d) is outside 0-3; the current studio stays", (int)index);
    }
    return pCurrentStudio;
  }
  pCurrentStudio = &asStudioSource[index];
  return pCurrentStudio;
}

void zglStudioSetActiveIndex(s32 index) {
  if (!studio_ok(index)) {
    if (!active_range_logged) {
      active_range_logged = true;
      pc_log("studio: active studio %d is outside 0-3; studio %d stays active", (int)index, (int)activeStudioIndex);
    }
    return;
  }
  activeStudioIndex = index;
}

void zglStudioGetCamera(sCamera **out, s32 index) { *out = zglStudioGetCamera2(index); }

sCamera *zglStudioGetCamera2(s32 index) {
  // The number reaches past the studio's eight cameras otherwise.
  if ((u32)index >= (u32)STUDIO_CAMERAS) {
    if (!camera_range_logged) {
      camera_range_logged = true;
      pc_log("studio: camera %d is outside 0-7; camera 0 answers", (int)index);
    }
    index = 0;
  }
  return &pCurrentStudio->camera[index];
}

sCamera *zglStudioGetActiveCamera(void) { return first_active(pCurrentStudio); }

sCamera *zglStudioSelectGetActiveCamera(s32 studio) {
  return studio_ok(studio) ? first_active(&asStudioSource[studio]) : nullptr;
}

void zglStudioDisableCameraUpdate(void) { studioCameraUpdateEnabled = 0; }
void zglStudioEnableCameraUpdate(void) { studioCameraUpdateEnabled = 1; }
void studioSceneFlagSet(void) { studioSceneFlag = 1; }
void studioSceneFlagClear(void) { studioSceneFlag = 0; }

void zglStudioInit(void) {
  StudioEntrySkip = 0;
  studioSceneFlag = 0;
  for (sStudio &studio : asStudioSource) {
    zglStudioLightReset(&studio.light);
    for (sCamera &c : studio.camera) zglCameraInit(&c);
  }
  pCurrentStudio = &asStudioSource[0];
  studioCameraUpdateEnabled = 1;
  activeStudioIndex = 0;
}

void zglStudioMainCameraInit(void) {
  for (sStudio &studio : asStudioSource) {
    studio.camera[0].active = 1;
    studio.camera[0].travelMode = 1;
  }
  pCurrentStudio = &asStudioSource[0];
}

void zglStudioSetup(void) {
  zglStudioInit();
  zglStudioMainCameraInit();
}

void zglStudioMainCameraMove(void) { pCurrentStudio = &asStudioSource[activeStudioIndex]; }

void zglStudioMove(void) {
  for (s32 i = 0; i < STUDIO_COUNT; ++i) {
    sStudio &studio = asStudioSource[i];
    for (sCamera &c : studio.camera) {
      if (c.active != 1) continue;
      if (i == activeStudioIndex && studioCameraUpdateEnabled) zglCameraTravelProc(&c);
      zglCameraMove(&c);
    }
  }
  pCurrentStudio = &asStudioSource[0];
}

void zglStudioUpdate(void) {
  if (StudioEntrySkip) return;
  zglStudioMainCameraMove();
  zglStudioMove();
  log_camera();
}

void zgl_studio_reset_for_tests(void) { studio_range_logged = camera_range_logged = active_range_logged = false; }

}  // extern "C"
