// What the robot's core and its action statuses share; nobody else
// includes it.
#pragma once
#include "game1/robot/rg_robot.h"

struct RgGeomPoint;

// The old status's exit hook, then a clean status of that id.
void _SetStatus(RgRobot *pRobot, s32 nID);
void _InitMovingStatus(RgRobot *pRobot);
// Damage, weak damage and hit by body as in Moving; 0 for anything else.
s32 _AllowDamageCmd(RgRobot *pRobot, RgRobotCmd *pCmd);
s32 _AllowAllCmdInMoving(RgRobot *pRobot, RgRobotCmd *pCmd);
void _BodyPlayMotion(RgRobotBody *pBody, s32 nMotion);
void _BodyPlayMotionLoop(RgRobotBody *pBody, s32 nMotion);
f32 _CalcMaxSpeed(const RgRobotBody *pBody, f32 fBase);
// The body geometry's horizontal limit from that base speed.
void rg_robot_set_max_speed(RgRobotBody *pBody, f32 fBase);
RgGeomPoint *rg_robot_point(RgRobotBody *pBody);
// 1 when entered.
s32 _InitDropStatus(RgRobot *pRobot, s32 nMotion, s32 eType);
// 31, 32 or 0 by slot.
s32 rg_robot_drop_motion(s32 eType);
void _BodyEquipWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon);
f32 rg_robot_lose_life(RgRobotBody *pBody, f32 fDamage);

// Shot threads and the jet and dash effects of the body.
void rg_robot_sleep_shot_threads(RgRobotBody *pBody);
void rg_robot_start_jet(RgRobotBody *pBody, f32 fTime);
void rg_robot_term_jet(RgRobotBody *pBody);
void rg_robot_set_jet_inertia(RgRobotBody *pBody, s32 bOn);
void rg_robot_start_dash_effect(RgRobotBody *pBody, f32 fTime);
void rg_robot_term_dash_effect(RgRobotBody *pBody);
