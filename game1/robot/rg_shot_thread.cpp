/*
 * Drives one weapon's fire as a small state machine on a clock the caller advances. Init binds a
 * weapon and leaves the thread idle, Start raises the trigger and arms the wait for the first
 * shot, and PassTime moves the clock, runs the machine and then steps the shooting motion. The
 * trigger lasts for one pass, so Start has to be called again before each PassTime for fire to go
 * on. The weapon belongs to the caller, while the motion controller is made and disposed here.
 */
#include "game1/robot/rg_shot_thread.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_shotmot_control.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_shot_thread";
const s32 kLeft = 0, kRight = 1;

bool thread_ok(const RgShotThread *t, int line) {
  if (t) return true;
  assert_prog("pThread != NIL", kFile, line);
  return false;
}

// A thread whose weapon went away without unbinding it lets it go rather
// than call into freed memory.
bool bound(RgShotThread *t) {
  // An unbound thread returns before the heap is asked about its weapon, so its null pointer is
  // not reported as a loss.
  if (t->m_nStatus == RG_SHOT_THREAD_UNBOUND) return false;
  if (!RgHeapIsInvalidMemory(InstanceOfRgHeap(), t->m_pWeapon)) return true;
  RgError("shot thread lost its weapon %p", kFile, __LINE__, (void *)t->m_pWeapon);
  if (t->m_pCont) DisposeRgShotMotCont(t->m_pCont);
  t->m_pCont = nullptr;
  t->m_pWeapon = nullptr;
  t->m_nStatus = RG_SHOT_THREAD_UNBOUND;
  t->m_nMotion = -1;
  return false;
}

void drop_controller(RgShotThread *t) {
  if (t->m_pCont) DisposeRgShotMotCont(t->m_pCont);
  t->m_pCont = nullptr;
}

void stop_controller(RgShotThread *t) {
  if (t->m_pCont) RgShotMotContStop(t->m_pCont);
}

// One step of the machine; the status it leaves.
s32 step(RgShotThread *t) {
  RgWeapon *w = t->m_pWeapon;
  switch (t->m_nStatus) {
    case RG_SHOT_THREAD_IDLE:
      return RG_SHOT_THREAD_IDLE;
    case RG_SHOT_THREAD_WAIT:
      // Setup is repeated on each waiting pass. The trigger is not looked at here, so letting go
      // during the wait does not cancel the first shot.
      RgWeaponSetup(w);
      if (t->m_fTime >= t->m_fFirstShotTime) {
        t->m_uShotCount = 0;
        return RG_SHOT_THREAD_SHOT;
      }
      return RG_SHOT_THREAD_WAIT;
    case RG_SHOT_THREAD_SHOT:
      // The shot comes before the release test, so the pass that notices the release still fires
      // once more. After a tap the first pass leaves the count at 1 and goes on, and the second
      // makes it 2 and stops.
      RgWeaponShot(w);
      ++t->m_uShotCount;
      // Two passes at least, so a tap fires twice.
      if (!RgWeaponIsAttachedShot(w) && !t->m_bTrigger && t->m_uShotCount > 1) {
        stop_controller(t);
        return RG_SHOT_THREAD_STOP;
      }
      // With a first-shot time of 10 and a loop time of 16, reaching 16 puts the clock back to 10,
      // so the lead-in before the first shot is not played again.
      if (t->m_fTime >= t->m_fLoopTime) {
        t->m_fTime = t->m_fFirstShotTime;
        if (t->m_nMotion != -1 && t->m_pCont) RgShotMotContSetFrame(t->m_pCont, t->m_fFirstShotTime);
      }
      return RG_SHOT_THREAD_SHOT;
    case RG_SHOT_THREAD_STOP:
      RgWeaponShotStop(w);
      RgWeaponSetdown(w);
      return RG_SHOT_THREAD_IDLE;
    default:
      RgError("unknown shot thread status %d", kFile, __LINE__, t->m_nStatus);
      return t->m_nStatus;
  }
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
  // Init with no weapon disposes the controller the thread owns; the weapon itself is left alone.
  RgShotThreadInit(pThread, nullptr, 0, nullptr);
  RgHeapFree(InstanceOfRgHeap(), pThread, kFile, __LINE__);
}

void RgShotThreadInit(RgShotThread *pThread, RgWeapon *pWeapon, s32 eArmType, ZrgActor *pParentActor) {
  if (!thread_ok(pThread, __LINE__)) return;
  // The old controller goes first because it was built from the previous weapon's model. The
  // thread then stays unbound unless weapon, parent actor and weapon model are all there.
  drop_controller(pThread);
  pThread->m_pWeapon = nullptr;
  pThread->m_nStatus = RG_SHOT_THREAD_UNBOUND;
  if (pWeapon && pParentActor) {
    if (ZrgActor *model = RgWeaponGetActor(pWeapon)) {
      pThread->m_pWeapon = pWeapon;
      pThread->m_nStatus = RG_SHOT_THREAD_IDLE;
      // Back weapons and lock-on weapons aim through the robot's own arm.
      if ((eArmType == kLeft || eArmType == kRight) && !(RgWeaponGetControlFlag(pWeapon) & RG_WEAPON_CONT_LOCKON))
        pThread->m_pCont = CreateRgShotMotCont(pParentActor, model, eArmType);
    }
  }
  pThread->m_fTime = 0.0f;
  pThread->m_nMotion = -1;
}

s32 RgShotThreadGetStatus(const RgShotThread *pThread) {
  return thread_ok(pThread, __LINE__) ? pThread->m_nStatus : RG_SHOT_THREAD_UNBOUND;
}

void RgShotThreadStart(RgShotThread *pThread, const RgShotThreadStartDat *pDat) {
  if (!thread_ok(pThread, __LINE__) || !bound(pThread)) return;
  if (!pDat) {
    assert_prog("pDat != NIL", kFile, __LINE__);
    return;
  }
  // Repeating the same motion while it runs only renews the trigger. Restarting on each call would
  // set the clock back to 0 each frame and the first shot might never come.
  if (pThread->m_nStatus == RG_SHOT_THREAD_IDLE || pDat->m_nMotion != pThread->m_nMotion) {
    pThread->m_nMotion = pDat->m_nMotion;
    pThread->m_fFirstShotTime = pDat->m_fFirstShotTime;
    pThread->m_fLoopTime = pDat->m_fLoopTime;
    pThread->m_nStatus = RG_SHOT_THREAD_WAIT;
    pThread->m_fTime = 0.0f;
    if (pThread->m_nMotion != -1 && pThread->m_pCont) RgShotMotContPlay(pThread->m_pCont, pThread->m_nMotion);
  }
  pThread->m_bTrigger = 1;
}

void RgShotThreadSleep(RgShotThread *pThread) {
  if (!thread_ok(pThread, __LINE__) || !bound(pThread)) return;
  pThread->m_nStatus = RG_SHOT_THREAD_IDLE;
  pThread->m_nMotion = -1;
  stop_controller(pThread);
  // Sleep ends fire at once instead of going through the stop state, so it has to stop an attached
  // shot and set the weapon down itself.
  if (RgWeaponIsAttachedShot(pThread->m_pWeapon)) RgWeaponShotStop(pThread->m_pWeapon);
  RgWeaponSetdown(pThread->m_pWeapon);
}

void RgShotThreadMotOff(RgShotThread *pThread) {
  // The thread goes on timing and firing without a controller, since each use of the pointer tests
  // for null. Only a new Init can make another.
  if (thread_ok(pThread, __LINE__)) drop_controller(pThread);
}

void RgShotThreadPassTime(RgShotThread *pThread, f32 fTime) {
  if (!thread_ok(pThread, __LINE__) || !bound(pThread)) return;
  pThread->m_fTime += fTime;
  // An empty weapon counts as a released trigger, so firing ends by the same path as letting go.
  if (!(RgWeaponGetShotNum(pThread->m_pWeapon) > 0.0f)) pThread->m_bTrigger = 0;
  // Steps repeat until the status settles, so one pass can cross several states. A wait that is
  // over fires in the same pass, and a release runs from shot through stop to idle without leaving
  // the weapon half stopped for a frame.
  for (;;) {
    const s32 before = pThread->m_nStatus;
    pThread->m_nStatus = step(pThread);
    if (pThread->m_nStatus == before) break;
  }
  if (pThread->m_nMotion != -1 && pThread->m_pCont) RgShotMotContPassTime(pThread->m_pCont, fTime);
  pThread->m_bTrigger = 0;
}
