// The battle manager: one per round, built from the set-up record. It
// makes the screens with their follow cameras, the stage, both players with
// their pads or CPU opponents, their targets and every collision pair; then
// each frame it runs control, the time step, the collision pass and the
// cameras, counts the 180-second clock down and decides the round.
#pragma once
#include "platform/console/types.h"

struct RgBattleInit;
struct RgCamera;
struct RgDispGameInfo;
struct RgDispLife;
struct RgDispWpn1P;
struct RgDispWpn2P;
struct RgDrawStudio;
struct RgFileSysData;
struct RgGameCollision;
struct RgGeomBall;
struct RgGeomGroup;
struct RgPlayer;

enum : u32 { PLAYER_MAX = 2, BTL_STUDIO_MAX = 2 };
// Result bits: 0-1 the winner (1 side 1, 2 side 2, 3 draw), then how.
enum : u32 { RG_BATTLE_WIN_MASK = 3, RG_BATTLE_DRAW = 3, RG_BATTLE_BY_TIME = 4, RG_BATTLE_BY_KO = 8 };
constexpr float RG_BATTLE_TIME = 180.0f;

struct RgBattlePlayerList {
  u32 m_uNum;
  RgPlayer *m_apPlayer[PLAYER_MAX];
};

struct RgBattleGameInfo {
  u32 m_uMode;  // 0xFFFF until the battle is set up
  RgDispGameInfo *m_apDisp[2];
  RgPlayer *m_apPlayer[2];
};

struct RgBattleField {
  u32 m_uNum;  // screens in use
  RgGeomGroup *m_pCameraGroup;
  RgDrawStudio *m_apStudio[BTL_STUDIO_MAX];
  RgGeomBall *m_apBall[BTL_STUDIO_MAX];
  RgCamera *m_apCamera[BTL_STUDIO_MAX];
};

struct RgBattleMgr {
  u32 m_uMode;
  f32 m_fRemainTime;
  u32 m_uResult;
  RgBattlePlayerList *m_pList;
  s32 m_bPlayerControl;
  s32 m_bTimerActive;
  RgBattleGameInfo *m_pInfo;
  RgDispLife *m_pDispLife;
  RgDispWpn1P *m_pDispWpn1P;
  RgDispWpn2P *m_pDispWpn2P;
  RgGameCollision *m_pGameColi;
  RgGeomGroup *m_pBgGroup;
  RgFileSysData *m_pBgFile;
  RgBattleField *m_pField;
};

RgBattleMgr *CreateRgBattleMgr(void);
// Everything it made goes, every character of the round too.
void DisposeRgBattleMgr(RgBattleMgr *pMgr);
// 1 when the round is built; 0 (reported) for a set-up without both sides,
// with an unknown robot or past the list's room: then nothing is built.
int RgBattleMgrInitBattle(RgBattleMgr *pMgr, const RgBattleInit *pInfo);
void RgBattleMgrControl(RgBattleMgr *pMgr);
void RgBattleMgrPassTime(RgBattleMgr *pMgr, f32 fTime);
void RgBattleMgrDisp(RgBattleMgr *pMgr);
void RgBattleMgrSetPlayerControl(RgBattleMgr *pMgr, s32 bOn);
void RgBattleMgrActivateTimer(RgBattleMgr *pMgr, s32 bOn);
f32 RgBattleMgrGetPlayTime(const RgBattleMgr *pMgr);
u32 RgBattleMgrGetResult(const RgBattleMgr *pMgr);
u32 RgBattleMgrGetMode(const RgBattleMgr *pMgr);
RgDispLife *RgBattleMgrGetDispLife(const RgBattleMgr *pMgr);
// The side's robot's life maximum minus its life; 0 without one.
f32 RgBattleMgrGetPlayerDamage(const RgBattleMgr *pMgr, u32 i);
