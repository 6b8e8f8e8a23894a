// The texts of the weapon panels: ammunition left, the robot's speed and the
// window of a weapon's name in the name sheet.
#pragma once
#include "platform/core/types.h"

struct RgWeapon;
struct RgRobot;

// "%d/%d", "%d%%" or empty by the weapon's rest unit; the buffer holds 32.
void RgDispWpnDat_CreateRestNumStr(const RgWeapon *pWpn, char *pszBuf);
// "%d k", jittered by one while moving; empty without a robot.
void RgDispWpnDat_CreateSpeedStr(const RgRobot *pRobot, char *pszBuf);
// 1 and u, v, w, h in "wpn_all.bmp" when the name is known (any case).
s32 RgDispWpnDat_GetNameUVWH(const char *pszName, s32 *pnUVWH);
