/*
 * Fills, copies and logs the battle set-up record, then turns it into live objects. A caller
 * starts from InitRgBattleInit, writes names, weapons and stage over the defaults, and passes the
 * record to the two create functions. These look names up in the robot and weapon databases and in
 * the stage text, and only read the record.
 */
#include "game1/robot/rg_battle_init.h"

#include <cstring>

#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_bg_builder.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_light.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_weapon_db.h"
#include "game1/robot/zrg_system.h"

namespace {
const char kFile[] = "../rg_battle_init.euc";
}  // namespace

void InitRgBattleInit(RgBattleInit *pInfo) {
  if (!pInfo) {
    assert_prog("pInfo != NIL", kFile, __LINE__);
    return;
  }
  // Zeroing empties the names, and an empty robot name marks a side as unused.
  memset(pInfo, 0, sizeof *pInfo);
  // Positions carry w = 1 and directions w = 0. The two sides start 20 apart on the z axis, each
  // facing the other.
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
  // The precision of 63 keeps the print inside the 64-byte name even if it has no terminator.
  ZrgLog("bg '%.63s' mode %x enemy lev %x\n", pInfo->m_szBgName, (unsigned)pInfo->m_uMode,
         (unsigned)pInfo->m_uEnemyLevel);
  for (int s = 0; s < 2; ++s) {
    const RgBattleInitSide &d = pInfo->m_aSide[s];
    ZrgLog("side %d '%.63s' pos %f %f %f dir %f %f %f\n", s + 1, d.m_szName, (double)d.m_vPos.x, (double)d.m_vPos.y,
           (double)d.m_vPos.z, (double)d.m_vDir.x, (double)d.m_vDir.y, (double)d.m_vDir.z);
    for (u32 w = 0; w < RG_WEAPON_SLOTS; ++w) ZrgLog("  weapon %d '%.63s'\n", (int)w, d.m_aszWeapon[w]);
  }
}

u32 RgBattleInitCreatePlayers(const RgBattleInit *pInfo, RgPlayer **apPlayer, u32 uCapa) {
  if (!pInfo || !apPlayer) {
    assert_prog("pInfo != NIL && apPlayer != NIL", kFile, __LINE__);
    return 0;
  }
  RgWeaponDB *db = InstanceOfRgWeaponDB();
  u32 n = 0;
  // n counts players made, not sides, so the array has no gaps: with only side 2 named, its player
  // lands in apPlayer[0].
  for (int s = 0; s < 2 && n < uCapa; ++s) {
    const RgBattleInitSide &d = pInfo->m_aSide[s];
    if (!d.m_szName[0]) continue;
    RgPlayerEssence e;
    InitRgPlayerEssence(&e);
    e.m_nCharID = RgActorNameToCharID(d.m_szName);
    e.m_vPos = d.m_vPos;
    e.m_vDir = d.m_vDir;
    e.m_pSpec = RgRobotDBGetByID(InstanceOfRgRobotDB(), e.m_nCharID);
    for (u32 w = 0; w < RG_WEAPON_SLOTS; ++w) e.m_apWeapon[w] = RgWeaponDBGetEssence(db, d.m_aszWeapon[w]);
    // All three spare slots get the same weapon, the one named in the robot's spec, or "UNARMED"
    // when the robot has no spec.
    const char *fallback = e.m_pSpec ? e.m_pSpec->m_szSude : "UNARMED";
    for (u32 w = 0; w < RG_WEAPON_SLOTS; ++w) e.m_apSpare[w] = RgWeaponDBGetEssence(db, fallback);
    RgPlayer *p = CreateRgPlayer(&e);
    if (p) apPlayer[n++] = p;
  }
  return n;
}

RgFileSysData *RgBattleInitCreateBg(const RgBattleInit *pInfo, RgGeomGroup *pBgGroup) {
  if (!pInfo || !pBgGroup) {
    assert_prog("pBgGroup != NIL && pszBgName != NIL", kFile, __LINE__);
    return nullptr;
  }
  RgReadText *text = CreateRgReadText("rg_bg.info");
  if (!text) {
    RgWarn("cannot open '%s'", kFile, __LINE__, "rg_bg.info");
    return nullptr;
  }
  RgBgBuilder *b = CreateRgBgBuilder(pBgGroup);
  RgFileSysData *data = nullptr;
  if (b) {
    RgBgBuilderBuildFromText(b, text, pInfo->m_szBgName);
    // The load data and the light are taken out while the builder still exists. The data outlives
    // it and goes to the caller, while the light is written into the global one.
    data = RgBgBuilderGetLoadData(b);
    RgBgBuilderGetLight(b, InstanceOfGlobalLight());
    DisposeRgBgBuilder(b);
  }
  DisposeRgReadText(text);
  return data;
}
