// The game camera of the field: places camera 0 of the current studio once
// a frame, following the player or showing a fixed view, kept out of walls
// on the map's camera surface, limited in its angles and blended between
// views by timed tracks, shakes and a hand-held sway. Its state is the
// camera block of gameWork (kept in saves) and the 32 area slots and
// transitions (kept across a battle).
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/field/game_work.h"
#include "platform/console/types.h"

constexpr s32 CAMERA_SLOTS = 32;
constexpr s32 CAMERA_TRANSITIONS = 32;
constexpr u16 CAMERA_AREA_KEY = 1536, CAMERA_SURFACE_KEY = 512;
constexpr s32 CAMERA_STUDIO_TYPE = 4;  // the studio camera type this camera drives

// Camera flags (block byte 208).
enum : u16 {
  CAMERA_FLAG_OFF = 0x0008,
  CAMERA_FLAG_TRACKS = 0x0010,   // tracks started, commit pending
  CAMERA_FLAG_REBIND = 0x0020,   // re-bind the area layer next frame
  CAMERA_FLAG_SURFACE = 0x0040,  // the camera surface changed this frame
  CAMERA_FLAG_RESTART = 0x0080,
  CAMERA_FLAG_VIEW_ONLY = 0x0200,  // the battle camera
};
// Shake flags (block byte 240).
enum : u8 { CAMERA_SHAKE_YAW = 1, CAMERA_SHAKE_PITCH = 2, CAMERA_SHAKE_BANK = 4, CAMERA_SHAKE_SWAY = 8 };
enum : s32 { CAMERA_TRACK_REF, CAMERA_TRACK_CAM, CAMERA_TRACK_PERS, CAMERA_TRACK_BANK, CAMERA_TRACKS };

struct CameraTrack {
  u8 reserved[2];
  u8 interp;  // camera track: non-zero interpolates the orbit angles
  u8 ease;    // 0 linear, 1 in-out quartic, 2 in quadratic, 3 out quadratic
  f32 elapsed;
  f32 duration;  // 0: idle
  f32 progress;
};
static_assert(sizeof(CameraTrack) == 16);

struct CameraWave {
  f32 amplitude, decay;
  u16 period, phase, hold, decayFrames;  // decayFrames 0: off
};
static_assert(sizeof(CameraWave) == 16);

struct CameraSetup {
  s32 anchor;  // below 0 none, 0-4095 a field object, else an actor's address
  s16 joint;   // -1 the actor's origin
  u8 reserved06[2];
  u8 lock[3];       // follow mode keeps the setup's camera x, y, z
  u8 obstacleMode;  // 0 pull-in; else the pitch search (0x21 with sliding moves)
  u8 rangeMode;     // angle limits also after a commit
  u8 reserved0D[2];
  u8 northFollows;
  f32 north;
  u8 reserved14[12];
  f32 offset[4];  // w 1.0: turned with the anchor actor
  f32 limits[4];  // pitch min, pitch max, yaw min, yaw max
  f32 camera[4];  // x, y, z, perspective
  f32 reference[4];  // x, y, z, bank
  f32 angles[4];     // pitch, yaw, reserved, distance
};
static_assert(sizeof(CameraSetup) == 112);
static_assert(offsetof(CameraSetup, joint) == 4);
static_assert(offsetof(CameraSetup, lock) == 8);
static_assert(offsetof(CameraSetup, obstacleMode) == 11);
static_assert(offsetof(CameraSetup, rangeMode) == 12);
static_assert(offsetof(CameraSetup, northFollows) == 15);
static_assert(offsetof(CameraSetup, north) == 16);
static_assert(offsetof(CameraSetup, offset) == 32);
static_assert(offsetof(CameraSetup, limits) == 48);
static_assert(offsetof(CameraSetup, camera) == 64);
static_assert(offsetof(CameraSetup, reference) == 80);
static_assert(offsetof(CameraSetup, angles) == 96);

// Bytes 208-639 of gameWork; offsets below are from the block's start (208).
struct CameraBlock {
  u16 flags;
  u8 mode;  // 0 follow, 1 fixed; others place nothing
  u8 modeValue;
  s8 area;  // -1 none
  s8 surfaceId;
  u8 skipTransition;
  u8 rederiveOffset;
  s8 previousArea;
  u8 clampMovedLast;
  u8 previousMode;
  u8 reserved0B;
  s8 areaMember;  // -1: the first member
  u8 reserved0D[3];
  u8 modeScratch[16];
  u8 shakeFlags;
  u8 reserved21[15];
  CameraWave waves[3];  // yaw, pitch, bank
  f32 sway[4];          // yaw offset, pitch offset, yaw velocity, pitch velocity
  CameraTrack tracks[CAMERA_TRACKS];
  CameraSetup live;
  f32 startCamera[4];     // x, y, z, perspective
  f32 startReference[4];  // x, y, z, bank
  f32 startAngles[4];
  f32 targetCamera[4];
  f32 targetReference[4];
  f32 targetAngles[4];
  f32 startOffset[4];
  f32 anchorPosition[4];       // this frame's, no joint, no offset
  f32 referenceFromAnchor[4];  // reference minus that
};
static_assert(sizeof(CameraBlock) == GAME_WORK_CAMERA_BYTES);
static_assert(offsetof(CameraBlock, mode) == 210 - 208);
static_assert(offsetof(CameraBlock, modeValue) == 211 - 208);
static_assert(offsetof(CameraBlock, area) == 212 - 208);
static_assert(offsetof(CameraBlock, surfaceId) == 213 - 208);
static_assert(offsetof(CameraBlock, skipTransition) == 214 - 208);
static_assert(offsetof(CameraBlock, rederiveOffset) == 215 - 208);
static_assert(offsetof(CameraBlock, previousArea) == 216 - 208);
static_assert(offsetof(CameraBlock, clampMovedLast) == 217 - 208);
static_assert(offsetof(CameraBlock, previousMode) == 218 - 208);
static_assert(offsetof(CameraBlock, areaMember) == 220 - 208);
static_assert(offsetof(CameraBlock, modeScratch) == 224 - 208);
static_assert(offsetof(CameraBlock, shakeFlags) == 240 - 208);
static_assert(offsetof(CameraBlock, waves) == 256 - 208);
static_assert(offsetof(CameraBlock, sway) == 304 - 208);
static_assert(offsetof(CameraBlock, tracks) == 320 - 208);
static_assert(offsetof(CameraBlock, live) == 384 - 208);
static_assert(offsetof(CameraBlock, live) + offsetof(CameraSetup, rangeMode) == 396 - 208);
static_assert(offsetof(CameraBlock, startCamera) == 496 - 208);
static_assert(offsetof(CameraBlock, startReference) == 512 - 208);
static_assert(offsetof(CameraBlock, startAngles) == 528 - 208);
static_assert(offsetof(CameraBlock, targetCamera) == 544 - 208);
static_assert(offsetof(CameraBlock, targetReference) == 560 - 208);
static_assert(offsetof(CameraBlock, targetAngles) == 576 - 208);
static_assert(offsetof(CameraBlock, startOffset) == 592 - 208);
static_assert(offsetof(CameraBlock, anchorPosition) == 608 - 208);
static_assert(offsetof(CameraBlock, referenceFromAnchor) == 624 - 208);
static_assert(offsetof(GameWork, cameraWork) == 208);

struct CameraCfSlot {
  u8 mode;
  u8 zero;
  s8 surfaceId;  // -1 none
  u8 reserved03;
  CameraTrack transition;  // the default transition into this area
  u8 reserved14[12];
  CameraSetup setup;
};
static_assert(sizeof(CameraCfSlot) == 144);
static_assert(offsetof(CameraCfSlot, setup) == 32);

struct CameraTransition {
  s8 from, to;  // -1 and -1: free
  u8 rangeMode;
  u8 reserved03;
  CameraTrack track;
};
static_assert(sizeof(CameraTransition) == 20);

// Orbit angles of a view.
struct CameraAngles {
  f32 pitch, yaw, distance;
};

inline CameraBlock &cameraBlock() { return *reinterpret_cast<CameraBlock *>(gameWork.cameraWork); }

extern "C" {
extern CameraCfSlot cameraCfSlots[CAMERA_SLOTS];
extern CameraTransition cameraSlotTable[CAMERA_TRANSITIONS];

void cameraInit(void);
void cameraStudioReset(void);
// The camera definitions back to their defaults at a map start.
void GameCameraReset(void);
void GameCameraChangeID(s32 id);
void cameraSetIndex(s32 member);
void cameraSlotSetup(CameraTrack *track, s32 interp, s32 ease, s32 frames);
void cameraApplySlots(s32 mask, s32 interp, s32 ease, s32 frames);
void cameraApplyAllSlots(void);
// The transition entry for a change of area, null for none.
CameraTransition *cameraSlotFind(s32 from, s32 to);
// The frame's update of the field, and the view-only one of battles.
void cameraUpdateFrame(void);
void cameraApplyView(void);
// The slot tables kept across a battle and put back after it.
void GameCameraStateSave(void);
void GameCameraStateRestore(void);

void cameraAnglesBetween(const ZglVector *reference, const ZglVector *camera, CameraAngles *out);
// The camera position on the orbit around the reference.
void GetCameraPos(ZglVector *out, const ZglVector *reference, const CameraAngles *angles);
// The anchor's position (its joint's when joint >= 0); 0 without an anchor.
s32 cameraAnchorGet(s32 anchor, s32 joint, ZglVector *out);
void cameraApplyAnchorOffset(s32 anchor, const f32 *offset, ZglVector *point);
// The anchor's actor's pitch and yaw; 0 without one.
s32 cameraAnchorAngles(s32 anchor, f32 *pitch, f32 *yaw);
}

// An anchor word that names no live actor becomes -1 (after a save's load).
void camera_check_anchors(void);
// The camera's part of the field log line: eye, look-at and area slot.
void camera_log_text(char *out, size_t room);
// The probes' state back to its first (and the once-only log lines).
void camera_reset_for_tests(void);
// The probe position the obstacle search accepted last.
ZglVector camera_probe_position_for_tests(void);
