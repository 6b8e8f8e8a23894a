/*
 * Keeps one shared record in the singleton registry and hangs the weapon motion pack on it. The
 * record is made on first request, and the callback registered with it lets go of the pack before
 * the record's own memory is freed.
 */
#include "game1/robot/rg_battle_common.h"

#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_battle_common.euc";
void destruct(void *p) {
  RgBattleCommonDataDispose(static_cast<RgBattleCommonData *>(p));
  RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}
}  // namespace

RgBattleCommonData *InstanceOfRgBattleCommonData(void) {
  if (void *p = RgSingletonIDGet(RG_SID_BATTLE_COMMON)) return static_cast<RgBattleCommonData *>(p);
  auto *d = (RgBattleCommonData *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBattleCommonData), kFile, __LINE__);
  if (!d) return nullptr;
  d->m_pWeaponMot = nullptr;
  RgSingletonIDEntry(RG_SID_BATTLE_COMMON, d, destruct);
  return d;
}

void RgBattleCommonDataLoad(RgBattleCommonData *pData) {
  if (!pData) return;
  PC_STUB("robot", "RgBattleCommonDataLoad");
  // A set pointer means the pack is already held, so a repeated load does not read the file again.
  if (!pData->m_pWeaponMot)
    pData->m_pWeaponMot = RgFileSysRead(InstanceOfRgFileSys(), "weponall.fpk", "data\\pelorant\\");
}

void RgBattleCommonDataDispose(RgBattleCommonData *pData) {
  if (!pData || !pData->m_pWeaponMot) return;
  DisposeRgFileSysData_sub(pData->m_pWeaponMot, kFile, __LINE__);
  // Clearing the pointer lets a later load read the pack anew.
  pData->m_pWeaponMot = nullptr;
}

RgFileSysData *RgBattleCommonDataGetWeaponMot(const RgBattleCommonData *pData) {
  return pData ? pData->m_pWeaponMot : nullptr;
}
