#include "game1/robot/rg_disp_gameinfo.h"

#include <cstring>

#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_disp_gameinfo.euc";
}

RgDispGameInfo *CreateRgDispGameInfo(RgBxx *pTex) {
  (void)pTex;
  auto *p = (RgDispGameInfo *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispGameInfo), kFile, __LINE__);
  if (p) memset(p, 0, sizeof *p);
  return p;
}

void DisposeRgDispGameInfo(RgDispGameInfo *p) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

void RgDispGameInfoSetHostRobot(RgDispGameInfo *p, RgRobot *r) {
  (void)p;
  (void)r;
}

void RgDispGameInfoSetSubRobot(RgDispGameInfo *p, RgRobot *r) {
  (void)p;
  (void)r;
}

void RgDispGameInfoSetStudio(RgDispGameInfo *p, s32 n) {
  (void)p;
  (void)n;
}

void RgDispGameInfoPassTime(RgDispGameInfo *p, f32 t) {
  (void)p;
  (void)t;
}

void RgDispGameInfoDisplay(RgDispGameInfo *p) {
  (void)p;
}
