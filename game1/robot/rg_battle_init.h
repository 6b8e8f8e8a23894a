// The battle set-up record the game modes fill in: both sides' robots,
// weapons and start places, the stage, which sides are human, the CPU's
// level; and the players and stage built from it.
#pragma once
#include "game1/robot/zrg_math.h"
#include "platform/console/types.h"

struct RgGeomGroup;
struct RgFileSysData;
struct RgPlayer;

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
  u32 m_uMode;  // bit 0 side 1 on pad 1, bit 1 side 2 on pad 2; else the CPU
  u32 m_uEnemyLevel;
};

// Names, weapons and stage empty; side 1 at (0, 2, -10) facing +z, side 2
// at (0, 2, 10) facing -z; mode 0, enemy level 0.
void InitRgBattleInit(RgBattleInit *pInfo);
// The stage and both sides, not the mode and level.
void RgBattleInitCopy(RgBattleInit *pDst, const RgBattleInit *pSrc);
void RgBattleInitDump(const RgBattleInit *pInfo);
// The players of the named sides in order, at most uCapa; how many.
u32 RgBattleInitCreatePlayers(const RgBattleInit *pInfo, RgPlayer **apPlayer, u32 uCapa);
// Builds the stage into the group; its data file, or none.
RgFileSysData *RgBattleInitCreateBg(const RgBattleInit *pInfo, RgGeomGroup *pBgGroup);
