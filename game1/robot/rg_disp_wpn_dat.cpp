#include "game1/robot/rg_disp_wpn_dat.h"

void RgDispWpnDat_CreateRestNumStr(const RgWeapon *pWpn, char *pszBuf) {
  (void)pWpn;
  if (pszBuf) pszBuf[0] = 0;
}
void RgDispWpnDat_CreateSpeedStr(const RgRobot *pRobot, char *pszBuf) {
  (void)pRobot;
  if (pszBuf) pszBuf[0] = 0;
}
s32 RgDispWpnDat_GetNameUVWH(const char *pszName, s32 *pnUVWH) {
  (void)pszName, (void)pnUVWH;
  return 0;
}
