// The engine camera: position, angles, field of view, clip range and screen
// window turned once a frame into the matrices and screen mapping that the
// renderers, the culling code and zglRotTransPers use.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

// Frustum extents, each x/y at the near/far plane for the screen's aspect and
// z/w the same for the port's aspect.
enum { CAMERA_LEFT, CAMERA_RIGHT, CAMERA_BOTTOM, CAMERA_TOP };

struct alignas(16) sCamera {
  s32 active;  // 0 unused; 1 moved every frame by the studio thread
  s32 mode;    // 1 main camera, 2 free travel, 3 orbit travel
  u32 zmax, zmin;
  ZglVector clip_range;     // near, far, port width, port height
  ZglVector port_effect;    // extra x/y scale of the mapping, fog ratio, fog distance
  ZglVector screen_size;    // width, height, logical width, logical height
  ZglVector aspect_size;    // written by the screen step
  f32 window[4];            // x0, y0, x1, y1 in pixels
  ZglVector screen_offset;  // normalised device coordinates to GS coordinates
  ZglVector screen_scale;
  s32 speed_level;  // travel speed 1-9
  f32 fov;          // vertical, radians
  f32 zoom_velocity;
  f32 zoom_input;
  ZglVector angles;  // pitch, yaw, roll
  ZglVector angular_velocity;
  ZglVector angular_input;
  ZglVector position;  // the eye
  ZglVector velocity;
  ZglVector position_input;
  f32 orbit_yaw, orbit_distance;
  ZglVector chase_ref;
  ZglVector chase_point;
  ZglVector extents[4];       // CAMERA_LEFT ...
  ZglMatrix camera_matrix;    // camera space to world
  ZglMatrix view_matrix;      // world to camera space
  ZglVector corners[2][8];    // set 0 from the screen's aspect, set 1 from the port's
  ZglVector planes[2][6];
  ZglVector projection_extents[4];
  ZglMatrix world_to_clip;
  ZglMatrix plane_matrices[4];  // component i of three planes in row i
};
static_assert(offsetof(sCamera, clip_range) == 16);
static_assert(offsetof(sCamera, window) == 80);
static_assert(offsetof(sCamera, screen_offset) == 96);
static_assert(offsetof(sCamera, speed_level) == 128);
static_assert(offsetof(sCamera, angles) == 144);
static_assert(offsetof(sCamera, orbit_yaw) == 240);
static_assert(offsetof(sCamera, chase_ref) == 256);
static_assert(offsetof(sCamera, camera_matrix) == 352);
static_assert(offsetof(sCamera, corners) == 480);
static_assert(offsetof(sCamera, world_to_clip) == 992);
static_assert(sizeof(sCamera) == 1312);

extern "C" {
void zglCameraInit(sCamera *camera);
void zglCameraTravelInit(sCamera *camera);
sCamera *zglCameraClipRangeDefault(sCamera *camera);
void zglCameraSetWindow(sCamera *camera, int x0, int y0, int x1, int y1);
void zglCameraMove(sCamera *camera);
void zglCameraMoveOffset(sCamera *camera, const ZglVector *offset);
void zglCameraViewScreen(sCamera *camera);
void zglCameraViewTravel(sCamera *camera, const ZglVector *offset);
void zglCameraViewVolume(sCamera *camera);
// The development travel controller on the second pad (modes 2 and 3).
void zglCameraTravelProc(sCamera *camera);
void zglCameraTravelFocus(sCamera *camera);
void zglCameraTravelScale(sCamera *camera);
}
