#include "game1/robot/rg_battle_init.h"

#include <cstring>

void InitRgBattleInit(RgBattleInit *pInfo) {
  if (pInfo) memset(pInfo, 0, sizeof *pInfo);
}
