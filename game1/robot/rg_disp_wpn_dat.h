// The texts of the weapon panels: ammunition left, the robot's speed and the
// window of a weapon's name in the name sheet; and what the panels read of
// robots and weapons.
#pragma once
#include "platform/console/types.h"

struct RgWeapon;
struct RgRobot;

enum : s32 { RG_DISP_WPN_TEXT_MAX = 32 };

// "%d/%d", "%d%%" or empty by the weapon's rest unit.
void RgDispWpnDat_CreateRestNumStr(const RgWeapon *pWpn, char *pszBuf);
// "%d k", jittered by one while moving; empty without a robot.
void RgDispWpnDat_CreateSpeedStr(const RgRobot *pRobot, char *pszBuf);
// 1 and u, v, w, h in "wpn_all.bmp" when the name is known (any case).
s32 RgDispWpnDat_GetNameUVWH(const char *pszName, s32 *pnUVWH);

// The robot's weapon in slot 0-2, or none.
RgWeapon *RgDispWpnDat_GetWeapon(const RgRobot *pRobot, s32 nSlot);
// The weapon's shown name; "" without an essence.
const char *RgDispWpnDat_GetName(const RgWeapon *pWpn);
// 1 for the bare hands (control class 4).
s32 RgDispWpnDat_IsUnArmed(const RgWeapon *pWpn);
s32 RgDispWpnDat_IsTargetting(const RgWeapon *pWpn);
