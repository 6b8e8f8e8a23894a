#include "game1/robot/rg_select_vave.h"

#include <cstdio>
#include <cstring>

#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/zrg_pad.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_select_vave.euc";
}  // namespace

void InitRgSelectVAVEData(RgSelectVAVEData *pData) {
  if (pData) *pData = {0, 0, -1, 0};
}

RgSelectVAVE *CreateRgSelectVAVE(void) {
  PC_STUB("robot", "CreateRgSelectVAVE");
  auto *s = (RgSelectVAVE *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgSelectVAVE), kFile, __LINE__);
  if (s) memset(s, 0, sizeof *s);
  return s;
}

void DisposeRgSelectVAVE(RgSelectVAVE *pSel) {
  if (pSel) RgHeapFree(InstanceOfRgHeap(), pSel, kFile, __LINE__);
}

void RgSelectVAVESetSelectData(RgSelectVAVE *pSel, const RgSelectVAVEData *pData) {
  if (pSel && pData) pSel->m_inData = *pData;
}

void RgSelectVAVEGetSelectData(const RgSelectVAVE *pSel, RgSelectVAVEData *pData) {
  if (pSel && pData) *pData = pSel->m_inData;
}

void RgSelectVAVESetMode(RgSelectVAVE *pSel, s32 nMode) {
  if (pSel) pSel->m_nMode = nMode;
}

s32 RgSelectVAVEIsEnd(const RgSelectVAVE *pSel) { return pSel ? pSel->m_nEnd : 2; }

void RgSelectVAVEPassTime(RgSelectVAVE *pSel, f32 fTime) {
  (void)fTime;
  if (!pSel || pSel->m_nEnd) return;
  ZrgPadSetID(pSel->m_nMode == 1 ? 1 : 0);
  ++pSel->m_inData.m_nOpened;
  if (ZrgPadIsBatu()) {
    pSel->m_nEnd = 2;
    return;
  }
  const RgRobotSpec *robot = RgRobotDBGetByID(InstanceOfRgRobotDB(), 0);
  for (auto &w : pSel->m_aszWeapon) snprintf(w, sizeof w, "%s", robot ? robot->m_szSude : "UNARMED");
  pSel->m_inData.m_nChar = 0;
  pSel->m_nEnd = 1;
}

void RgSelectVAVEDisp(RgSelectVAVE *pSel) { (void)pSel; }

void RgSelectVAVEGetCollectData(const RgSelectVAVE *pSel, s32 *pChar, const char *apszWeapon[3]) {
  if (!pSel) return;
  if (pChar) *pChar = pSel->m_inData.m_nChar;
  for (int i = 0; i < 3; ++i) apszWeapon[i] = pSel->m_aszWeapon[i][0] ? pSel->m_aszWeapon[i] : nullptr;
}
