// The second game's studio camera record: eight follow each studio's light
// set. Its operations (travel, view, frustum) belong to the camera code.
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
  ZglVector planeRowsA[4], planeRowsB[4];
  ZglVector guardRowsA[4], guardRowsB[4];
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
