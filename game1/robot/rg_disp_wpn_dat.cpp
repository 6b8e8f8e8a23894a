/*
 * Turns robot and weapon state into the short texts and lookups that the panels draw. The string
 * builders write into a caller's buffer, which must hold RG_DISP_WPN_TEXT_MAX bytes, and empty it
 * first so that early returns leave a valid string. The queries accept null and answer with null,
 * zero or an empty string, so callers can chain them without checks.
 */
#include "game1/robot/rg_disp_wpn_dat.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_math.h"
#include "game1/robot/zrg_paint2d.h"

namespace {


// Columns of 64 x 16 windows in "wpn_all.bmp", each filled from the top.
const char *const kNameColumns[4][12] = {
    {"SWD21AG", "LG24VX", "HG45VX", "LG10AG", "SMG99AG", "GRD20AG"},
    {"HMP33AG", "PB55AG", "SHD02AG", "SHD12VX", "LG100VX", "SWD34AG", "HMR55AG", "CB85VX", "ECM1-VX", "ER-VX"},
    {"BMP45VX", "HG75VX", "GLG76AG", "FLM64AG", "DLC02AG4", "SHB67AG", "BSW13AG", "BL24AG", "AXE11AG", "SMP53AG",
     "SMG32VX", "ECM2-VX"},
    {"LM11VX", "BA15VX", "AIRD-AG2", "BMP-AG5", "HMP-AG5", "HGG-AG5", "LC-AG6", "LW-VX4"},
};

// A weapon without an essence counts as capacity 0, which the percent case below guards against.
f32 capacity(const RgWeapon *w) {
  const RgWeaponEss *e = RgWeaponGetEss(w);
  return e ? e->m_fShotNum : 0.0f;
}

}  // namespace

// The weapon's rest unit picks the form: 45 left of 60 gives "45/60" as a count and "75%" as a
// percentage. Other units leave the text empty.
void RgDispWpnDat_CreateRestNumStr(const RgWeapon *pWpn, char *pszBuf) {
  if (!pszBuf) return;
  pszBuf[0] = 0;
  if (!pWpn) return;
  const f32 left = RgWeaponGetShotNum(pWpn), cap = capacity(pWpn);
  switch (RgWeaponGetRestUnit(pWpn)) {
    case RG_WEAPON_REST_COUNT:
      snprintf(pszBuf, RG_DISP_WPN_TEXT_MAX, "%d/%d", ZrgPaint2DToInt(left), ZrgPaint2DToInt(cap));
      break;
    case RG_WEAPON_REST_PERCENT:
      // An empty capacity shows 0 rather than dividing by it.
      snprintf(pszBuf, RG_DISP_WPN_TEXT_MAX, "%d%%", cap > 0.0f ? ZrgPaint2DToInt(left / cap * 100.0f) : 0);
      break;
    default:
      break;
  }
}

void RgDispWpnDat_CreateSpeedStr(const RgRobot *pRobot, char *pszBuf) {
  if (!pszBuf) return;
  pszBuf[0] = 0;
  RgGeomRobot *g = pRobot ? RgRobotGetGeom(pRobot) : nullptr;
  if (!g) return;
  ZrgVector v;
  RgGeomPointGetVel(&g->m_inBall.m_inPoint, &v);
  // Vertical motion is dropped, so falling or jumping straight up reads as standing still.
  v.y = 0.0f;
  const s32 speed = ZrgPaint2DToInt(sqrtf(v.x * v.x + v.z * v.z));
  // Multiplies by 3.6 in integers: a speed of 7 gives 252 / 10 = 25, rounded down. The 64-bit
  // product keeps a large speed from overflowing before the division.
  s32 k = (s32)((s64)speed * 6 * 6 / 10);
  // Adds -1, 0, 1 or 2, so 25 can show as 24 to 27. Since k is at least 1 here the result cannot
  // go negative, and a robot at rest shows a steady 0.
  if (k > 0) k += (ZrgRandInt() & 3) - 1;
  snprintf(pszBuf, RG_DISP_WPN_TEXT_MAX, "%d k", k);
}

// Column and row give the window: "BL24AG" is column 2, row 7, so u = 128 and v = 112. Shorter
// columns end at their first null entry. An unknown name returns 0 and leaves pnUVWH untouched; a
// null pnUVWH only tests the name.
s32 RgDispWpnDat_GetNameUVWH(const char *pszName, s32 *pnUVWH) {
  if (!pszName) return 0;
  for (s32 c = 0; c < 4; ++c)
    for (s32 r = 0; r < 12 && kNameColumns[c][r]; ++r)
      if (strcasecmp(pszName, kNameColumns[c][r]) == 0) {
        if (pnUVWH) pnUVWH[0] = 64 * c, pnUVWH[1] = 16 * r, pnUVWH[2] = 64, pnUVWH[3] = 16;
        return 1;
      }
  return 0;
}

RgWeapon *RgDispWpnDat_GetWeapon(const RgRobot *pRobot, s32 nSlot) {
  return pRobot && 0 <= nSlot && nSlot < 3 ? RgRobotGetWeapon(pRobot, nSlot) : nullptr;
}

// Falls back to the key when the name is empty. The pointer leads into the essence itself, so it
// is not the caller's to free.
const char *RgDispWpnDat_GetName(const RgWeapon *pWpn) {
  const RgWeaponEss *e = pWpn ? RgWeaponGetEss(pWpn) : nullptr;
  if (!e) return "";
  return e->m_szName[0] ? e->m_szName : e->m_szKey;
}

// Only the class bits are compared, so other control flags don't matter. A null weapon gives 0,
// not 1.
s32 RgDispWpnDat_IsUnArmed(const RgWeapon *pWpn) {
  return pWpn && (RgWeaponGetControlFlag(pWpn) & RG_WEAPON_CONT_CLASS_MASK) == RG_WEAPON_CLASS_UNARMED;
}

s32 RgDispWpnDat_IsTargetting(const RgWeapon *pWpn) { return pWpn && RgWeaponIsTargetting(pWpn); }
