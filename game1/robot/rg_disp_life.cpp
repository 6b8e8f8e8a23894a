#include "game1/robot/rg_disp_life.h"

#include <cstring>

#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_disp_life.euc";
}

RgDispLife *CreateRgDispLife(RgBxx *pTex, RgFont *pFont) {
  (void)pTex;
  (void)pFont;
  auto *p = (RgDispLife *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispLife), kFile, __LINE__);
  if (p) memset(p, 0, sizeof *p);
  return p;
}

void DisposeRgDispLife(RgDispLife *p) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

void RgDispLifeSetRobot(RgDispLife *p, RgRobot *r1, RgRobot *r2) {
  (void)p;
  (void)r1;
  (void)r2;
}

void RgDispLifeSetTimer(RgDispLife *p, f32 t) {
  (void)p;
  (void)t;
}

void RgDispLifeSetWin(RgDispLife *p, s32 a, s32 b, u32 c) {
  (void)p;
  (void)a;
  (void)b;
  (void)c;
}

void RgDispLifeSetVsMode(RgDispLife *p, s32 b) {
  (void)p;
  (void)b;
}

void RgDispLifePassTime(RgDispLife *p, f32 t) {
  (void)p;
  (void)t;
}

void RgDispLifeDisp(RgDispLife *p) {
  (void)p;
}
