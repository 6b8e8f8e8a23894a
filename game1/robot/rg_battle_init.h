// The battle set-up record the game modes fill in: both sides' robots,
// weapons and start places, the stage, which sides are human, the CPU's
// level.
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/core/types.h"

enum : u32 { RG_BATTLE_NAME_LEN = 64, RG_WEAPON_SLOTS = 3 };

struct RgBattleInitSide {
  char m_szName[RG_BATTLE_NAME_LEN];  // empty: the side is unused
  ZrgVector m_vPos;
  ZrgVector m_vDir;
  char m_aszWeapon[RG_WEAPON_SLOTS][RG_BATTLE_NAME_LEN];  // left, right, back
};

struct RgBattleInit {
  RgBattleInitSide m_aSide[2];
  char m_szBgName[RG_BATTLE_NAME_LEN];
  u32 m_uMode;  // bit 0 side 1 human, bit 1 side 2 human
  u32 m_uEnemyLevel;
};

void InitRgBattleInit(RgBattleInit *pInfo);
