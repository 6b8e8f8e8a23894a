// The second game's studio camera record (eight follow each studio's light
// set) and its operations: set-up, the pad-driven manual and chase travel,
// the pad override scripts feed it with, and the view steps that turn the
// eye, angles, field of view, clip range and window into the viewport, the
// camera, view and clip matrices and the frustum corners and planes.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

struct alignas(16) sCamera {
  u32 active;      // 1: the studio moves this camera each frame
  s32 travelMode;  // 0 none, 2 manual, 3 chase
  s32 padPort;
  u32 unused0;
  u32 zMax, zMin;  // depth values of the far and near ends
  u32 unused1[2];
  f32 clipRange[2];  // near, far
  f32 guardSize[2];
  ZglVector portEffect;
  ZglVector screenSize;
  ZglVector aspectSize;
  ZglVector window;  // left, top, right, bottom in pixels
  ZglVector viewportOffset;
  ZglVector viewportScale;
  f32 travelLevel;
  f32 fov;  // vertical, radians
  f32 fovVel, fovAccel;
  ZglVector shootAngle, shootAngleV, shootAngleA;  // (pitch, yaw, roll, w)
  ZglVector shootPlace, shootPlaceV, shootPlaceA;  // the eye
  f32 homeYaw, homeZ;
  s32 boostCount;
  u32 unused2;
  ZglVector chaseRefPos, chaseIntPos;
  ZglVector frustumLeft, frustumRight, frustumBottom, frustumTop;
  ZglMatrix cameraMatrix;  // camera to world
  ZglMatrix viewMatrix;    // world to camera
  u8 unused3[128];
  ZglVector frustumCorners[8];
  ZglVector guardCorners[8];
  ZglVector frustumPlanes[6];
  ZglVector guardPlanes[6];
  ZglVector extentCopy[4];
  ZglMatrix clipMatrix;  // world to clip
  u8 unused4[64];
  ZglMatrix planeRowsA, planeRowsB;  // row i: component i of three planes
  ZglMatrix guardRowsA, guardRowsB;
  u32 chaseFlag;
  f32 timeScale;
  u32 unused5[2];
};
static_assert(sizeof(sCamera) == 1536);
static_assert(offsetof(sCamera, clipRange) == 32);
static_assert(offsetof(sCamera, portEffect) == 48);
static_assert(offsetof(sCamera, viewportOffset) == 112);
static_assert(offsetof(sCamera, viewportScale) == 128);
static_assert(offsetof(sCamera, fov) == 148);
static_assert(offsetof(sCamera, shootAngle) == 160);
static_assert(offsetof(sCamera, shootPlace) == 208);
static_assert(offsetof(sCamera, chaseRefPos) == 272);
static_assert(offsetof(sCamera, cameraMatrix) == 368);
static_assert(offsetof(sCamera, frustumCorners) == 624);
static_assert(offsetof(sCamera, frustumPlanes) == 880);
static_assert(offsetof(sCamera, clipMatrix) == 1136);
static_assert(offsetof(sCamera, planeRowsA) == 1264);
static_assert(offsetof(sCamera, chaseFlag) == 1520);

// Scripted pad input for the travel steps, good for one travel step.
struct sCameraPadOverride {
  u16 held, pressed, extra;
  s8 rx, ry, lx, ly;
  u32 active;
};

extern "C" {
extern sCameraPadOverride cameraPadOverride;

sCamera *zglCameraInit(sCamera *camera);
void zglCameraControlInit(sCamera *camera);
void zglCameraScreenInit(sCamera *camera);
void zglCameraTravelInit(sCamera *camera);
void zglCameraTravelReset(sCamera *camera);
s32 zglCameraSetPadPort(sCamera *camera, s32 port);
// Ordered and clamped to the screen; a null camera does nothing.
s32 zglCameraSetWindow(sCamera *camera, s32 x0, s32 y0, s32 x1, s32 y1);
void zglCameraSetPadOverride(u16 held, u16 pressed, u16 extra, s8 rx, s8 ry, s8 lx, s8 ly);
void zglCameraClearPadOverride(void);
void zglCameraTravelProc(sCamera *camera);
void zglCameraTravelManual(sCamera *camera);
void zglCameraTravelChase(sCamera *camera);
void zglCameraTravelFocus(sCamera *camera);
void zglCameraTravelScale(sCamera *camera);
void zglCameraMove(sCamera *camera);
void zglCameraMoveOffset(sCamera *camera, const ZglVector *offset);
// An empty window or screen keeps the viewport of the move before (logged once).
void zglCameraViewScreen(sCamera *camera, const ZglVector *offset);
void zglCameraViewTravel(sCamera *camera, const ZglVector *offset);
void zglCameraViewVolume(sCamera *camera, const ZglVector *offset);

// Forgets that an empty window was logged.
void zgl_camera_reset_for_tests(void);
}
