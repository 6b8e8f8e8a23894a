#include "game1/robot/rg_enemy.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"

namespace {

const char kFile[] = "../rg_enemy.euc";

}  // namespace

s32 rg_enemy_rand_frames(u32 uMask, s32 nBase, u32 uLevel) {
  const s32 s = (s32)(uLevel & RG_ENEMY_LEVEL_SKILL);
  const s32 n = ((s32)((u32)ZrgRandInt() & uMask) + nBase) >> s;
  return n - s > 0 ? n - s : 0;
}

u32 _GetWeaponTypeFlag(const RgWeapon *pWeapon, s32 nSlot, s32) {
  if (!pWeapon) return nSlot == 2 ? RG_ENEMY_WPN_NOTHING : RG_ENEMY_WPN_MELEE;
  return RG_ENEMY_WPN_NOTHING;
}

int _CheckShootWeapon(const RgWeapon *pWeapon, u32 uShotFlags, f32) {
  if (!(uShotFlags & RG_ENEMY_SHOT_NEED_AIM)) return 1;
  return pWeapon ? 0 : 1;
}

void _DestructEnemy(RgRobotControl *pControl) {
  if (!pControl) assert_prog("pBaka != NIL", kFile, __LINE__);
}

s32 _JobEnemy(RgRobotControl *pControl) {
  if (!pControl) assert_prog("pBaka != NIL", kFile, __LINE__);
  return 0;
}

RgRobotControl *CreateRgEnemyControl(RgRobot *pRobot, RgRobot *pEnemyRobot, u32 uLevel) {
  if (!pRobot) {
    assert_prog("pRobot != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pEnemyRobot) {
    assert_prog("pEnemyRobot != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *e = (RgEnemyControl *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgEnemyControl), kFile, __LINE__);
  if (!e) {
    assert_prog("pBaka != NIL", kFile, __LINE__);
    return nullptr;
  }
  memset(e, 0, sizeof *e);
  InitRgRobotControlCommon(&e->m_inHead, pRobot);
  e->m_inHead.m_pDestruct = _DestructEnemy;
  e->m_inHead.m_pJob = _JobEnemy;
  e->m_pEnemy = pEnemyRobot;
  e->m_uLevel = uLevel;
  e->m_nState = RG_ENEMY_STATE_START;
  return &e->m_inHead;
}
