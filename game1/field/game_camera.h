// The field camera's definitions, as far as the scripts edit them. Least
// form until the field camera lands: the 33 records with their defaults
// and the change of the camera block.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

constexpr int CF_CAMERA_DEFINES = 33;

// The follow camera's offset timing.
struct CfFollowTiming {
  s32 delay1;
  f32 rate1;
  s32 delay2;
  f32 rate2;
};

// A pedestal keeps a look-at point (or angles) and its kind in the same words.
struct CfPedestalLook {
  f32 look[3];
  f32 kind;
};

struct sCfCameraDefine {
  u8 kind;   // 0 follow camera, 1 pedestal
  u8 flags;  // bit 0: switching to or from this pedestal is a cut
  u16 pad;
  f32 yaw;        // copy of the y angle
  f32 offset[3];  // follow: the offset; pedestal: the position
  f32 fov;        // radians
  union {
    CfFollowTiming follow;
    CfPedestalLook pedestal;
  };
  f32 angle[3];  // radians
  f32 distance;
  f32 lock[3];
  s32 lock_mask;
  f32 hokan[2];       // interpolation rates
  f32 fog[4];         // near, far, a fog word and a fog float
  f32 fog_colour[4];  // red, green, blue, alpha
  u8 defocus[48];
};
static_assert(sizeof(sCfCameraDefine) == 160);
static_assert(offsetof(sCfCameraDefine, yaw) == 4 && offsetof(sCfCameraDefine, offset) == 8);
static_assert(offsetof(sCfCameraDefine, fov) == 20 && offsetof(sCfCameraDefine, follow) == 24);
static_assert(offsetof(sCfCameraDefine, angle) == 40 && offsetof(sCfCameraDefine, distance) == 52);
static_assert(offsetof(sCfCameraDefine, lock) == 56 && offsetof(sCfCameraDefine, lock_mask) == 68);
static_assert(offsetof(sCfCameraDefine, hokan) == 72 && offsetof(sCfCameraDefine, fog) == 80);
static_assert(offsetof(sCfCameraDefine, fog_colour) == 96);

constexpr u8 CF_CAMERA_CHANGED = 0x40;
constexpr u8 CF_CAMERA_SNAP = 0x80;

extern "C" {
extern sCfCameraDefine CfCameraDefine[CF_CAMERA_DEFINES];
// Every definition to its defaults, the follow mode, camera block 0.
void GameCameraReset(void);
// The field camera's step, once a frame while studio camera 0 is the
// field's.
void GameCamera(void);
// Studio camera 0 and the camera step kept around a menu and put back.
void GameCameraStateSave(void);
void GameCameraStateRestore(void);
// Takes the map's camera block of that id (only id is used).
const void *GameCameraChangeID(s32 id, s32 b, s32 c);
}
