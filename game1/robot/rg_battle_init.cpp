#include "game1/robot/rg_battle_init.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_system.h"

namespace {
const char kFile[] = "../rg_battle_init.euc";
}  // namespace

void InitRgBattleInit(RgBattleInit *pInfo) {
  if (!pInfo) {
    assert_prog("pInfo != NIL", kFile, __LINE__);
    return;
  }
  memset(pInfo, 0, sizeof *pInfo);
  pInfo->m_aSide[0].m_vPos = {0, 2, -10, 1};
  pInfo->m_aSide[0].m_vDir = {0, 0, 1, 0};
  pInfo->m_aSide[1].m_vPos = {0, 2, 10, 1};
  pInfo->m_aSide[1].m_vDir = {0, 0, -1, 0};
}

void RgBattleInitCopy(RgBattleInit *pDst, const RgBattleInit *pSrc) {
  if (!pDst || !pSrc) {
    assert_prog("pDst != NIL && pSrc != NIL", kFile, __LINE__);
    return;
  }
  memcpy(pDst->m_szBgName, pSrc->m_szBgName, sizeof pDst->m_szBgName);
  memcpy(pDst->m_aSide, pSrc->m_aSide, sizeof pDst->m_aSide);
}

void RgBattleInitDump(const RgBattleInit *pInfo) {
  if (!pInfo) {
    assert_prog("pInfo != NIL", kFile, __LINE__);
    return;
  }
  ZrgLog("**** dump battle init %p ****\n", (const void *)pInfo);
  ZrgLog("bg '%.63s' mode %x enemy lev %x\n", pInfo->m_szBgName, (unsigned)pInfo->m_uMode,
         (unsigned)pInfo->m_uEnemyLevel);
  for (int s = 0; s < 2; ++s) {
    const RgBattleInitSide &d = pInfo->m_aSide[s];
    ZrgLog("side %d '%.63s' pos %f %f %f dir %f %f %f\n", s + 1, d.m_szName, (double)d.m_vPos.x, (double)d.m_vPos.y,
           (double)d.m_vPos.z, (double)d.m_vDir.x, (double)d.m_vDir.y, (double)d.m_vDir.z);
    for (u32 w = 0; w < RG_WEAPON_SLOTS; ++w) ZrgLog("  weapon %d '%.63s'\n", (int)w, d.m_aszWeapon[w]);
  }
}
