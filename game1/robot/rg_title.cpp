#include "game1/robot/rg_title.h"

#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_pad.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_title.euc";
}  // namespace

RgTitle *CreateRgTitle(s32 nModeCount) {
  PC_STUB("robot", "CreateRgTitle");
  auto *t = (RgTitle *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgTitle), kFile, __LINE__);
  if (t) *t = {nModeCount, 0};
  return t;
}

void DisposeRgTitle(RgTitle *pTitle) {
  if (pTitle) RgHeapFree(InstanceOfRgHeap(), pTitle, kFile, __LINE__);
}

void RgTitlePassTime(RgTitle *pTitle, f32 fTime) {
  (void)fTime;
  if (!pTitle || pTitle->m_nResult) return;
  ZrgPadSetID(0);
  if (ZrgPadIsMaru()) pTitle->m_nResult = 1;
  else if (ZrgPadIsSankaku()) pTitle->m_nResult = 3;
  else if (ZrgPadIsShikaku()) pTitle->m_nResult = 4;
  else if (ZrgPadIsBatu()) pTitle->m_nResult = 5;
}

void RgTitleDisp(RgTitle *pTitle) { (void)pTitle; }
s32 RgTitleGetResult(const RgTitle *pTitle) { return pTitle ? pTitle->m_nResult : 5; }
