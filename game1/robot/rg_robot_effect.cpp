#include "game1/robot/rg_robot_effect.h"

#include <cstdio>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "platform/console/services.h"

namespace {
const char kFile[] = "../rg_robot_effect";

void init_group(RgRobotEffectGroup *g, RgRobotEffect *gen, int inertia) {
  memset(g, 0, sizeof *g);
  g->m_fLife = g->m_fStop = 999999.0f;
  g->m_bInertia = inertia;
  g->m_pGen = gen;
}
}  // namespace

RgRobotEffect *CreateRgRobotEffect(void) {
  auto *e = (RgRobotEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgRobotEffect), kFile, __LINE__);
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  init_group(&e->m_inJet, e, 1);
  init_group(&e->m_inDash, e, 0);
  return e;
}

void DisposeRgRobotEffect(RgRobotEffect *pRobEff) {
  if (!pRobEff) {
    assert_prog("pRobEff != NIL", kFile, __LINE__);
    return;
  }
  RgHeapFree(InstanceOfRgHeap(), pRobEff, kFile, __LINE__);
}

void RgRobotEffectSetActor(RgRobotEffect *pRobEff, ZrgActor *pActor) {
  if (pRobEff) pRobEff->m_pActor = pActor;
}
void RgRobotEffectSetGeom(RgRobotEffect *pRobEff, RgGeomPoint *pGeom) {
  if (pRobEff) pRobEff->m_pGeom = pGeom;
}
void RgRobotEffectSetJetPtclName(RgRobotEffect *pRobEff, const char *pszName) {
  if (pRobEff) snprintf(pRobEff->m_szJetName, sizeof pRobEff->m_szJetName, "%s", pszName ? pszName : "");
}
void RgRobotEffectSetDashPtclName(RgRobotEffect *pRobEff, const char *pszName) {
  if (pRobEff) snprintf(pRobEff->m_szDashName, sizeof pRobEff->m_szDashName, "%s", pszName ? pszName : "");
}
void RgRobotEffectSetJetInertia(RgRobotEffect *pRobEff, int bOn) {
  if (pRobEff) pRobEff->m_inJet.m_bInertia = bOn ? 1 : 0;
}
void RgRobotEffectStartJet(RgRobotEffect *pRobEff, f32) {
  (void)pRobEff;
  PC_STUB("robot", "RgRobotEffectStartJet");
}
void RgRobotEffectTermJet(RgRobotEffect *pRobEff) { (void)pRobEff; }
void RgRobotEffectTermAll(RgRobotEffect *pRobEff) { RgRobotEffectTermJet(pRobEff); }
void RgRobotEffectStartDash(RgRobotEffect *pRobEff, f32) { (void)pRobEff; }
void RgRobotEffectTermDash(RgRobotEffect *pRobEff) { (void)pRobEff; }
void RgRobotEffectPassTime(RgRobotEffect *pRobEff, f32) { (void)pRobEff; }
void RgRobotEffectDisp(RgRobotEffect *pRobEff) { (void)pRobEff; }
