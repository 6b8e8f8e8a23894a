#include "game1/robot/rg_disp_wpn2p.h"

#include <cstring>

#include "game1/robot/rg_heap.h"

namespace {
const char kFile[] = "../rg_disp_wpn2p.euc";
}

RgDispWpn2P *CreateRgDispWpn2P(void) {
  auto *p = (RgDispWpn2P *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispWpn2P), kFile, __LINE__);
  if (p) memset(p, 0, sizeof *p);
  return p;
}

void DisposeRgDispWpn2P(RgDispWpn2P *p) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, __LINE__);
}

void RgDispWpn2PSetRobot(RgDispWpn2P *p, RgRobot *r1, RgRobot *r2) {
  (void)p;
  (void)r1;
  (void)r2;
}

void RgDispWpn2PPassTime(RgDispWpn2P *p, f32 t) {
  (void)p;
  (void)t;
}

void RgDispWpn2PDisp(RgDispWpn2P *p) {
  (void)p;
}
