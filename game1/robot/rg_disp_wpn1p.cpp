#include "game1/robot/rg_disp_wpn1p.h"

#include <cstring>

#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_disp_wpn1p.euc";
}

RgDispWpn1P *CreateRgDispWpn1P(RgBxx *pTex) {
  (void)pTex;
  auto *p = (RgDispWpn1P *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispWpn1P), kFile, __LINE__);
  if (p) memset(p, 0, sizeof *p);
  return p;
}

void DisposeRgDispWpn1P(RgDispWpn1P *p) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

void RgDispWpn1PSetRobot(RgDispWpn1P *p, RgRobot *r) {
  (void)p;
  (void)r;
}

void RgDispWpn1PPassTime(RgDispWpn1P *p, f32 t) {
  (void)p;
  (void)t;
}

void RgDispWpn1PDisp(RgDispWpn1P *p) {
  (void)p;
}
