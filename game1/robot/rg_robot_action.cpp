#include "game1/robot/rg_robot_action.h"

#include "game1/robot/rg_robot_internal.h"

s32 _ExecShotOrAttackCmd(RgRobot *, RgRobotCmd *) { return 0; }
s32 _ExecDashCmd(RgRobot *, RgRobotCmd *) { return 0; }
void _InitTargettingStatus(RgRobot *) {}
s32 _InitDashVRStatus(RgRobot *, const ZrgVector *) { return 0; }
s32 _InitAttackStatus(RgRobot *, s32, RgWeapon *, s32) { return 0; }
void _BodyAdvanceForAttack(RgRobotBody *, f32) {}
int _IsBackWeaponReady(const RgRobotBody *) { return 0; }
