#include "game1/robot/rg_help.h"

#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_pad.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_help.euc";
}  // namespace

RgHelp *CreateRgHelp(void) {
  PC_STUB("robot", "CreateRgHelp");
  auto *h = (RgHelp *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgHelp), kFile, __LINE__);
  if (h) h->m_bEnd = 0;
  return h;
}

void DisposeRgHelp(RgHelp *pHelp) {
  if (pHelp) RgHeapFree(InstanceOfRgHeap(), pHelp, kFile, __LINE__);
}

void RgHelpPassTime(RgHelp *pHelp, f32 fTime) {
  (void)fTime;
  ZrgPadSetID(0);
  if (pHelp && ZrgPadIsBatu()) pHelp->m_bEnd = 1;
}

void RgHelpDisp(RgHelp *pHelp) { (void)pHelp; }
int RgHelpIsEnd(const RgHelp *pHelp) { return !pHelp || pHelp->m_bEnd; }
