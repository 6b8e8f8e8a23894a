// The battle camera: one per screen, behind that screen's robot. Each frame
// a small rule table (ten action timers, four conditions, two operators)
// decides whether it holds its heading, turns with the robot or turns toward
// the opponent; it pulls back when the robots are close and the opponent is
// off to the side, rolls a little while the robot dashes, and writes the
// result into its studio's view. Tuned by "CAM" "2" of "rg_camera.info".
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgCamera;
struct RgDrawStudio;
struct RgGeomRobot;
struct RgReadText;

// Action bits the players report each frame before the camera step.
enum : u32 {
  RG_CAMERA_ACTION_LOCKED_ON = 0x01,
  RG_CAMERA_ACTION_ADVANCE = 0x02,
  RG_CAMERA_ACTION_ROLL = 0x04,
  RG_CAMERA_ACTION_DASH = 0x08,
  RG_CAMERA_ACTION_ATTACK = 0x10,
  RG_CAMERA_ACTION_SEE_TARGET = 0x20,
};

// The action timers, in the order of their names in the file.
enum : s32 {
  RG_CAMERA_TIMER_ROLL = 0,
  RG_CAMERA_TIMER_ADVANCE = 1,
  RG_CAMERA_TIMER_ATTACK = 2,
  RG_CAMERA_TIMER_LOCK_ATTACK = 3,
  RG_CAMERA_TIMER_DASH = 4,
  RG_CAMERA_TIMER_IN_SCRN = 5,
  RG_CAMERA_TIMER_LOCK = 6,
  RG_CAMERA_TIMER_SEE_TARGET = 7,
  RG_CAMERA_TIMER_ALL_TRUE = 8,
  RG_CAMERA_TIMER_ALL_FALSE = 9,
  RG_CAMERA_TIMER_NUM = 10,
  RG_CAMERA_COND_NUM = 4,
  RG_CAMERA_OPE_NUM = 2,
};

enum : s32 { RG_CAMERA_OPE_OR = 0, RG_CAMERA_OPE_AND = 1 };

// What the camera follows: the two robots' body points; the enemy may be none.
struct RgCameraEssence {
  RgGeomRobot *m_pMe;
  RgGeomRobot *m_pEnemy;
};

typedef int (*RgCameraActionFunc)(const RgCamera *pCam);
typedef void (*RgCameraSettingFunc)(RgCamera *pCam, const RgCameraEssence *pEssence);
typedef void (*RgCameraLoadFunc)(RgCamera *pCam, RgReadText *pReader);

// An action keeps its timer running for the hold time after the last frame
// its predicate held.
struct RgCameraActionTimer {
  RgCameraActionFunc m_pFunc;
  f32 m_fHoldTime;  // seconds
  f32 m_fRestTime;  // seconds; active while above 0
};

struct RgCamera {
  RgDrawStudio *m_pStudio;
  ZrgVector m_vPos;
  ZrgVector m_vDir;  // horizontal length behind-offset, y = -look-down
  ZrgVector m_vUp;
  f32 m_fRoll;
  u32 m_uAction;
  RgGeomRobot *m_pMe;
  RgGeomRobot *m_pEnemy;
  s32 m_bFirstFrame;  // the first step places instead of easing
  RgCameraSettingFunc m_pSetting;
  RgCameraLoadFunc m_pLoad;
  f32 m_fBehindOffset;
  f32 m_fLookDown;
  f32 m_fUpperOffset;
  f32 m_fRollCoef;
  f32 m_fSubSlideStart;
  f32 m_fSubSlideDegree;  // radians
  f32 m_fSubSlideLen;
  f32 m_fCurDist;
  f32 m_fSubSlideCoef;
  s32 m_bUseMoveDir;
  RgCameraActionTimer m_aTimer[RG_CAMERA_TIMER_NUM];
  s32 m_anCond[RG_CAMERA_COND_NUM];  // timer index of each condition
  u32 m_uNotMask;                    // bit c: condition c + 1 negated
  s32 m_anOpe[RG_CAMERA_OPE_NUM];    // RG_CAMERA_OPE_OR or _AND
  s32 m_nSelectPad;                  // pad whose Select toggles the distance; -1 none
};

// Version 2 only: versions 0 and 1 are errors, others assertions, and a
// missing studio too; then there is no camera. Every call below refuses a
// missing camera (reported) and does nothing.
RgCamera *CreateRgCamera(s32 nVersion, RgDrawStudio *pStudio);
void DisposeRgCamera(RgCamera *pCam);
// Takes the two points, runs the setting hook and resets the studio's view.
void RgCameraSetting(RgCamera *pCam, const RgCameraEssence *pEssence);
// The reader stands in the "CAM" "2" paragraph.
void RgCameraLoadText(RgCamera *pCam, RgReadText *pReader);
void RgCameraSetFarMode(RgCamera *pCam, s32 bFar);  // behind-offset 14 or 8
void RgCameraSelectableFar(RgCamera *pCam, s32 nPad);
// The camera's local frame (z against the look direction, translation the
// eye); the unit matrix without a camera.
void RgCameraLocal(const RgCamera *pCam, ZrgMatrix *pOut);
// The followed robot's position.
void RgCameraGetTarget(const RgCamera *pCam, ZrgVector *pOut);
RgDrawStudio *RgCameraGetStudio(const RgCamera *pCam);
void RgCameraResetAction(RgCamera *pCam);
void RgCameraSetActionLockedOn(RgCamera *pCam, s32 bOn);
void RgCameraSetActionAdvance(RgCamera *pCam, s32 bOn);
void RgCameraSetActionRoll(RgCamera *pCam, s32 bOn);
void RgCameraSetActionDash(RgCamera *pCam, s32 bOn);
void RgCameraSetActionAttack(RgCamera *pCam, s32 bOn);
void RgCameraSetActionSeeTarget(RgCamera *pCam, s32 bOn);
// One frame after the robots and collisions: rules, easing, roll, the view.
void RgCameraControl(RgCamera *pCam, f32 fTime);
void RgCameraDump(const RgCamera *pCam);

// The version-3 hooks and the timers' predicates, for the tests.
void _SettingVersion3(RgCamera *pCam, const RgCameraEssence *pEssence);
void _LoadVersion3(RgCamera *pCam, RgReadText *pReader);
int _IsActionRoll(const RgCamera *pCam);
int _IsActionAdvance(const RgCamera *pCam);
int _IsActionAttack(const RgCamera *pCam);
int _IsActionLockAndAttack(const RgCamera *pCam);
int _IsActionDash(const RgCamera *pCam);
int _IsActionTargetInScrn(const RgCamera *pCam);
int _IsActionLockOn(const RgCamera *pCam);
int _IsActionSeeTarget(const RgCamera *pCam);
int _IsActionTrue(const RgCamera *pCam);
int _IsActionFalse(const RgCamera *pCam);
