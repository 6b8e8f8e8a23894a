// The robot's statuses: Moving, which takes every command, Damage,
// Breaking and Drop; the shot dispatcher picking how a weapon acts (special
// attack, drop, shield, firing, melee), and the Attack, Shield, Targetting
// (the jump), Dash, VR dash and special-attack statuses. Only the robot's
// core and its own statuses enter them; their data are the status records
// of rg_robot_body.h.
#pragma once
#include "game1/robot/rg_robot_body.h"

// The robot record's dash modes ("dash-mode").
enum : s32 {
  RG_DASH_MODE_NORMAL = 0,
  RG_DASH_MODE_VR = 1,
  RG_DASH_MODE_NEO = 2,
  RG_DASH_MODE_NEO2 = 3,
  RG_DASH_MODE_NEO3 = 4,
};

// A shot command (type 2) for the command's slot; the frame result bits of
// what started (8 shot or special attack, 16 attack, 32 shield, 512 drop).
s32 _ExecShotOrAttackCmd(RgRobot *pRobot, RgRobotCmd *pCmd);
// A dash command (type 5) by the robot record's dash mode; 4 even
// when a low gauge starts nothing.
s32 _ExecDashCmd(RgRobot *pRobot, RgRobotCmd *pCmd);
// The jump toward the target.
void _InitTargettingStatus(RgRobot *pRobot);
// 1 when entered; 0 (status unchanged) with a gauge below 0.2 x dash-time.
s32 _InitDashVRStatus(RgRobot *pRobot, const ZrgVector *pDir);
// A melee or full-motion attack with the robot motion; 1 when entered, 0
// (status unchanged) without an actor.
s32 _InitAttackStatus(RgRobot *pRobot, s32 nMotion, RgWeapon *pWeapon, s32 eType);
// Push along the robot's forward axis with engine-power x dash-power x 0.3 x scale.
void _BodyAdvanceForAttack(RgRobotBody *pBody, f32 fScale);
// The back slot holds a weapon with shots left.
int _IsBackWeaponReady(const RgRobotBody *pBody);

// The weapon calls the statuses make when they fire, stop and free; tests
// give their own to record them (null puts the weapons' own back).
struct RgRobotActionWeaponOps {
  int (*shot)(RgWeapon *pWeapon);
  int (*shot_stop)(RgWeapon *pWeapon);
  int (*set_free)(RgWeapon *pWeapon);
};
void rg_robot_action_weapon_ops_for_tests(const RgRobotActionWeaponOps *pOps);

// The core statuses.
void _InitMovingStatus(RgRobot *pRobot);
// Damage, weak damage and hit by body as in Moving; 0 for anything else.
s32 _AllowDamageCmd(RgRobot *pRobot, RgRobotCmd *pCmd);
s32 _AllowAllCmdInMoving(RgRobot *pRobot, RgRobotCmd *pCmd);
// 1 when entered.
s32 _InitDropStatus(RgRobot *pRobot, s32 nMotion, s32 eType);
