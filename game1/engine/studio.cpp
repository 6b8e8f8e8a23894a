/*
 * Keeps four studios and a pointer to the current one, which the light and camera getters and the
 * point projection read. The studio thread gives lights and cameras their start values, then on
 * its later turns moves the active cameras and hands the turn back with zglSleep. The walk over
 * the studios shifts pCurrentStudio as it goes and leaves it on studio 0. The light functions
 * write to the set the caller passes; zglLightCalcMatrix derives the two matrices from that set,
 * so it has to run after colours or directions change.
 */
#include "game1/engine/studio.h"

#include <cstring>

#include "game1/engine/math_internal.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/thread.h"
#include "platform/console/log.h"
#include "platform/console/vu0.h"

extern "C" {
sStudio asStudioSource[STUDIO_COUNT];
sStudio *pCurrentStudio = &asStudioSource[0];
int StudioEntrySkip;
}

namespace {

using zgl_math::vu0_run;

constexpr u32 MS_LIGHT_MATRICES = 1704;

// The angles go to zglLightAngle, which reads x, y and z and leaves w alone.
struct DefaultLight {
  ZglVector colour;
  ZglVector angles;
};

const ZglVector DEFAULT_AMBIENT = {0.25f, 0.25f, 0.25f, 1.0f};
const DefaultLight DEFAULT_LIGHTS[3] = {
    {{0.8f, 0.8f, 0.8f, 1.0f}, {-0.26195645f, 0.53120846f, -0.019844394f, 0.0f}},
    {{0.5f, 0.5f, 0.5f, 1.0f}, {2.3561945f, 1.2733574f, 3.1415927f, 0.0f}},
    {{0.5f, 0.5f, 0.5f, 1.0f}, {0.36123082f, 3.775898f, 0.028536133f, 0.0f}},
};

// Script natives pass these numbers straight through: each log line once.
struct StudioState {
  // Once set, these flags stay set until zgl_studio_reset_for_tests clears them.
  bool studio_range_logged;
  bool camera_range_logged;
};
StudioState s;

// The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which is above 2.
bool light_number_ok(int n) { return (unsigned)n <= 2u; }

// Non-zero counts as active here and the lowest index wins, while zglStudioMove takes a camera
// when active is exactly 1.
sCamera *first_active(sStudio *studio) {
  for (sCamera &c : studio->camera)
    if (c.active != 0) return &c;
  return nullptr;
}

}  // namespace

extern "C" {

sStudio *zglStudioChange(int studio) {
  if ((unsigned)studio >= (unsigned)STUDIO_COUNT) {
    if (!s.studio_range_logged) {
      s.studio_range_logged = true;
      pc_log("studio: zglStudioChange(%d) is outside 0-3; the current studio stays", studio);
    }
    return pCurrentStudio;
  }
  pCurrentStudio = &asStudioSource[studio];
  return pCurrentStudio;
}

// The pointer is taken from the studio current at the call, so a later zglStudioChange does not
// redirect it.
sLightSet **zglStudioGetLight(sLightSet **out) {
  *out = &pCurrentStudio->light;
  return out;
}

sLightSet *zglStudioGetLight2(void) { return &pCurrentStudio->light; }

sCamera **zglStudioGetCamera(sCamera **out, int camera) {
  *out = zglStudioGetCamera2(camera);
  return out;
}

sCamera *zglStudioGetCamera2(int camera) {
  if ((unsigned)camera >= (unsigned)STUDIO_CAMERAS) {
    if (!s.camera_range_logged) {
      s.camera_range_logged = true;
      pc_log("studio: camera %d is outside 0-7; camera 0 answers", camera);
    }
    // Falling back to camera 0 keeps the result non-null, and zglRotTransPersN relies on that when
    // it takes addresses inside the camera.
    camera = 0;
  }
  return &pCurrentStudio->camera[camera];
}

f32 zglRotTransPers(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *point, int camera) {
  zglRotTransPersN(out, model, point, 1, camera);
  return out->q;
}

void zglRotTransPersN(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *points, int count, int camera) {
  const sCamera *cam = zglStudioGetCamera2(camera);
  cmn_rot_trans_pers_n(out, &cam->world_to_clip, model, points, count, &cam->screen_scale, &cam->screen_offset);
}

sCamera *zglStudioGetActiveCamera(void) { return first_active(pCurrentStudio); }

// Null means either a studio number out of range or a studio without an active camera; the current
// studio plays no part.
sCamera *zglStudioSelectGetActiveCamera(int studio) {
  if ((unsigned)studio >= (unsigned)STUDIO_COUNT) return nullptr;
  return first_active(&asStudioSource[studio]);
}

// Refreshes at most one camera a studio, without the travel step of zglStudioMove and without
// touching pCurrentStudio.
void zglStudioFlushActiveCamera(void) {
  for (sStudio &studio : asStudioSource)
    if (sCamera *c = first_active(&studio)) zglCameraMove(c);
}

void zglStudioInit(void) {
  StudioEntrySkip = 0;
  for (sStudio &studio : asStudioSource) {
    zglLightInit(&studio.light);
    for (sCamera &c : studio.camera) zglCameraInit(&c);
  }
  pCurrentStudio = &asStudioSource[0];
}

void zglStudioMainCameraInit(void) {
  for (sStudio &studio : asStudioSource) {
    studio.camera[0].active = 1;
    studio.camera[0].mode = 1;
  }
  pCurrentStudio = &asStudioSource[0];
}

sCamera *zglStudioMainCameraMove(void) {
  pCurrentStudio = &asStudioSource[0];
  return &pCurrentStudio->camera[0];
}

void zglStudioMove(void) {
  for (sStudio &studio : asStudioSource) {
    // Makes the camera's own studio current while it moves, so a lookup through pCurrentStudio
    // during the two calls below finds the right one.
    pCurrentStudio = &studio;
    for (sCamera &c : studio.camera) {
      if (c.active != 1) continue;
      zglCameraTravelProc(&c);
      zglCameraMove(&c);
    }
  }
  pCurrentStudio = &asStudioSource[0];
}

void zglStudioEntry(void *) {
  // Gives up the first turn at once, so the set-up below waits until the rotation wakes this
  // thread.
  zglSleep();
  zglStudioInit();
  zglStudioMainCameraInit();
  for (;;) {
    if (!StudioEntrySkip) {
      zglStudioMainCameraMove();
      zglStudioMove();
    }
    // Sleeps even when the cameras are skipped, because the rotation waits for this thread's
    // signal.
    zglSleep();
  }
}

sLightSet *zglLightIntensityAmbient(sLightSet *set, const ZglVector *colour) {
  set->ambient = *colour;
  return set;
}

sLightSet *zglLightIntensityParallel(sLightSet *set, int n, const ZglVector *colour) {
  if (light_number_ok(n)) set->parallel[n].colour = *colour;
  return set;
}

sLightSet *zglLightDirection(sLightSet *set, int n, const ZglVector *direction) {
  if (light_number_ok(n)) zglVectorNormal(&set->parallel[n].direction, direction);
  return set;
}

sLightSet *zglLightAngle(sLightSet *set, int n, const ZglVector *angles) {
  // Tested before the matrix stack is touched, so a refused number leaves the stack as it was.
  if (!light_number_ok(n)) return set;
  zglMatrixStackUnit();
  zglMatrixStackRotZ(angles->z);
  zglMatrixStackRotY(angles->y);
  zglMatrixStackRotX(angles->x);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  // With all angles zero the matrix is the unit matrix, and its row 2 gives the direction (0, 0,
  // 1).
  memcpy(&set->parallel[n].direction, m.m[2], sizeof(ZglVector));
  return set;
}

// Fills in colours and directions; the two matrices keep their old values until zglLightCalcMatrix
// runs.
sLightSet *zglLightSetDefault(sLightSet *set) {
  zglLightIntensityAmbient(set, &DEFAULT_AMBIENT);
  for (int i = 0; i < 3; ++i) {
    zglLightIntensityParallel(set, i, &DEFAULT_LIGHTS[i].colour);
    zglLightAngle(set, i, &DEFAULT_LIGHTS[i].angles);
  }
  return set;
}

sLightSet *zglLightInit(sLightSet *set) {
  static const ZglVector white = {1.0f, 1.0f, 1.0f, 1.0f};
  static const ZglVector dark = {0.0f, 0.0f, 0.0f, 0.0f};
  static const ZglVector diagonal = {1.0f, 1.0f, 1.0f, 1.0f};
  set->ambient = white;
  for (int i = 0; i < 3; ++i) {
    set->parallel[i].colour = dark;
    // The diagonal becomes about 0.577 in x, y and z, so even a dark light has a valid unit
    // direction.
    zglVectorNormal(&set->parallel[i].direction, &diagonal);
  }
  return set;
}

sLightSet *zglLightCalcMatrix(sLightSet *set) {
  f32(&vf)[32][4] = pc_vu0.vf;
  memcpy(vf[4], &set->ambient, 16);
  for (int i = 0; i < 3; ++i) {
    // Colour and direction alternate in the registers: light 0 takes VF5 and VF6, light 2 takes
    // VF9 and VF10. These are the shared pc_vu0 registers, so their former contents are lost.
    memcpy(vf[5 + 2 * i], &set->parallel[i].colour, 16);
    memcpy(vf[6 + 2 * i], &set->parallel[i].direction, 16);
  }
  vu0_run(MS_LIGHT_MATRICES);
  memcpy(set->light_matrix.m, vf[20], sizeof set->light_matrix.m);
  memcpy(set->colour_matrix.m, vf[24], sizeof set->colour_matrix.m);
  return set;
}

void zgl_studio_reset_for_tests(void) { s = {}; }

}  // extern "C"
