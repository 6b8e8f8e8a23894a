// The field camera: which of the map's 33 camera definitions applies where
// the player stands (camera areas in the collision data), the look-at point
// and eye moved over the map's camera mesh and blended into studio camera 0,
// and the definition's depth of field and fog.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sActor;
struct sUnduParam;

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

// A depth-of-field layer: the depth factor (0 off) and the blur's offset.
struct CfDepthLayer {
  f32 factor;
  s16 offset[2];
};
static_assert(sizeof(CfDepthLayer) == 8);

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
  CfDepthLayer depth[3];  // nearer than the first, farther than the others blurred
  u8 reserved[24];
};
static_assert(sizeof(sCfCameraDefine) == 160);
static_assert(offsetof(sCfCameraDefine, yaw) == 4 && offsetof(sCfCameraDefine, offset) == 8);
static_assert(offsetof(sCfCameraDefine, fov) == 20 && offsetof(sCfCameraDefine, follow) == 24);
static_assert(offsetof(sCfCameraDefine, angle) == 40 && offsetof(sCfCameraDefine, distance) == 52);
static_assert(offsetof(sCfCameraDefine, lock) == 56 && offsetof(sCfCameraDefine, lock_mask) == 68);
static_assert(offsetof(sCfCameraDefine, hokan) == 72 && offsetof(sCfCameraDefine, fog) == 80);
static_assert(offsetof(sCfCameraDefine, fog_colour) == 96 && offsetof(sCfCameraDefine, depth) == 112);

// GameLoopState.cameraFlags.
constexpr u8 CF_CAMERA_NO_AREAS = 0x02;
constexpr u8 CF_CAMERA_FROZEN = 0x08;
constexpr u8 CF_CAMERA_RESTART = 0x20;
constexpr u8 CF_CAMERA_CHANGED = 0x40;
constexpr u8 CF_CAMERA_SNAP = 0x80;

// GameLoopState.cameraMode.
constexpr u8 CF_MODE_MESH = 0, CF_MODE_RAIL = 1, CF_MODE_RAIL_GROUND = 3, CF_MODE_FIXED = 4, CF_MODE_NONE = 255;
constexpr s32 CF_DEFAULT_MESH = 0x8000;

// The blends between two camera definitions.
struct CfHokan {
  f32 pos_rate, look_rate;
  f32 pos_blend, look_blend;
  f32 yaw_from, yaw_to;
};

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
// Takes the map's camera mesh of that id (only id is used).
const void *GameCameraChangeID(s32 id, s32 b, s32 c);
// The point the camera looks at on an actor: its position, the look-ahead
// offset, raised by 1.2.
void GetCenter(ZglVector *out, const sActor *actor);
// The eye for a look-at point and (pitch, yaw, -, distance).
void GetCameraPos(ZglVector *out, const ZglVector *look_at, const f32 *angles);
// Moves `current` towards `target`; the blend runs down by `rate`.
void MoveHokan(const ZglVector *target, ZglVector *current, f32 rate, f32 *blend);
// The rail follow step of definition d.
void CameraType1Core(const sCfCameraDefine *d);
}

// What tests look at.
struct GameCameraProbe {
  CfHokan *hokan;
  ZglVector *offset;      // CfCameraOfsNow
  ZglVector *look_at;     // CamLookAtPos
  ZglVector *position;    // CamPosPos
  s32 *pre_mode;
  sUnduParam *probe;      // CamPlayer
};
GameCameraProbe game_camera_for_tests(void);
// ", camera N mode M mesh 0xID" for the field's log.
void game_camera_describe(char *out, size_t room);
