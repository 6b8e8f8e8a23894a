#include "game1/robot/rg_shot_thread.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_shotmot_control.h"

namespace {

const char kFile[] = "../rg_shot_thread";

bool thread_ok(const RgShotThread *t, int line) {
  if (t) return true;
  assert_prog("pThread != NIL", kFile, line);
  return false;
}

void drop_controller(RgShotThread *t) {
  if (t->m_pCont) DisposeRgShotMotCont(t->m_pCont);
  t->m_pCont = nullptr;
}

}  // namespace

RgShotThread *CreateRgShotThread(void) {
  auto *t = (RgShotThread *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgShotThread), kFile, __LINE__);
  if (!t) return nullptr;
  t->m_pWeapon = nullptr;
  t->m_pCont = nullptr;
  t->m_nMotion = -1;
  t->m_nStatus = RG_SHOT_THREAD_UNBOUND;
  t->m_fTime = 0.0f;
  t->m_bTrigger = 0;
  t->m_fFirstShotTime = t->m_fLoopTime = 0.0f;
  t->m_uShotCount = 0;
  return t;
}

void DisposeRgShotThread(RgShotThread *pThread) {
  if (!thread_ok(pThread, __LINE__)) return;
  RgShotThreadInit(pThread, nullptr, 0, nullptr);
  RgHeapFree(InstanceOfRgHeap(), pThread, kFile, __LINE__);
}

void RgShotThreadInit(RgShotThread *pThread, RgWeapon *pWeapon, s32 eArmType, ZrgActor *pParentActor) {
  if (!thread_ok(pThread, __LINE__)) return;
  (void)pWeapon, (void)eArmType, (void)pParentActor;
  drop_controller(pThread);
  // Binding waits for the weapons' interface: every thread stays unbound.
  pThread->m_pWeapon = nullptr;
  pThread->m_nStatus = RG_SHOT_THREAD_UNBOUND;
  pThread->m_fTime = 0.0f;
  pThread->m_nMotion = -1;
}

s32 RgShotThreadGetStatus(const RgShotThread *pThread) {
  return thread_ok(pThread, __LINE__) ? pThread->m_nStatus : RG_SHOT_THREAD_UNBOUND;
}

void RgShotThreadStart(RgShotThread *pThread, const RgShotThreadStartDat *pDat) {
  if (!thread_ok(pThread, __LINE__) || !pDat || pThread->m_nStatus == RG_SHOT_THREAD_UNBOUND) return;
}

void RgShotThreadSleep(RgShotThread *pThread) {
  if (!thread_ok(pThread, __LINE__) || pThread->m_nStatus == RG_SHOT_THREAD_UNBOUND) return;
}

void RgShotThreadMotOff(RgShotThread *pThread) {
  if (thread_ok(pThread, __LINE__)) drop_controller(pThread);
}

void RgShotThreadPassTime(RgShotThread *pThread, f32 fTime) {
  (void)fTime;
  if (!thread_ok(pThread, __LINE__) || pThread->m_nStatus == RG_SHOT_THREAD_UNBOUND) return;
}
