/*
 * Runs one robot as a command queue feeding a status machine. The command functions only append to
 * the queue; RgRobotPassTime hands the entries to the current status's handler, empties the queue,
 * then steers and moves the geometry, steps weapons and actor, and gathers the status flags. Those
 * flags and the accepted mask stay readable until the next step, and the awareness bits computed
 * at the end of one step decide the automatic homing of the next. The robot owns its geometries,
 * weapons, actor, sound and effect, but not its spec, target or draw view.
 */
#include "game1/robot/rg_robot.h"

#include <cmath>

#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_robot_action.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_robot_effect.h"
#include "game1/robot/rg_robot_body.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_robot_subcon.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_shot_thread.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_robot.euc";
constexpr f32 kPi = 3.14159265358979f;

// Priority of each command type, indexed by the type number. With type 0 (level 1) queued, type 7
// (level 2) replaces it, and a later type 0 is then refused.
const s32 s_anCmdLevel[RG_ROBOT_CMD_NUM] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 2, 1, 1, 1, 2};

// Shared by every robot that has not been given a spec of its own; bodies point at it, so changing
// it affects them all.
RgRobotSpec s_inDefSpec;

bool robot_ok(const RgRobot *r, int line) {
  if (r && r->m_pBody && r->m_pStatus && r->m_pQueue) return true;
  assert_prog(!r ? "pRobot != NIL" : !r->m_pBody ? "pBody != NIL" : !r->m_pStatus ? "pStatus != NIL" : "pQ != NIL",
              kFile, line);
  return false;
}

bool equip_ok(s32 e, int line) {
  if (0 <= e && e < 3) return true;
  assert_prog("RG_EQUIP_TYPE_MIN <= (eType) && (eType) < RG_EQUIP_TYPE_NUM", kFile, line);
  return false;
}

void *heap_alloc(s32 size, int line) { return RgHeapAlloc(InstanceOfRgHeap(), size, kFile, line); }
void heap_free(void *p, int line) {
  if (p) RgHeapFree(InstanceOfRgHeap(), p, kFile, line);
}

RgGeomPoint *point(RgGeomRobot *g) { return &g->m_inBall.m_inPoint; }

void copy_vec(ZrgVector *out, const ZrgVector *v) {
  if (v)
    ZrgCopyVector(out, v);
  else
    ZrgClearVector(out);
}

// A non-null result also proves that the robot and its body exist, which RgRobotTargetting relies
// on when it reads the body afterwards.
RgRobotCmd *entry(RgRobot *r, s32 type, int line) { return robot_ok(r, line) ? _EntryCmdQueue(r->m_pQueue, type) : nullptr; }

}  // namespace

// Takes robot and ball geometries alike; the cast relies on the RgGeom lying at the very start of
// both.
static void free_geom(void *g) {
  if (g) RgGeomFree((RgGeom *)g);
}

RgRobot *CreateRgRobot(void) {
  auto *r = (RgRobot *)heap_alloc(sizeof(RgRobot), __LINE__);
  if (!r) {
    assert_prog("pRobot != NIL", kFile, __LINE__);
    return nullptr;
  }
  *r = RgRobot{};
  r->m_pBody = (RgRobotBody *)heap_alloc(sizeof(RgRobotBody), __LINE__);
  r->m_pStatus = (RgRobotStatus *)heap_alloc(sizeof(RgRobotStatus), __LINE__);
  r->m_pQueue = (RgRobotCmdQueue *)heap_alloc(sizeof(RgRobotCmdQueue), __LINE__);
  RgRobotBody *b = r->m_pBody;
  // The three blocks are checked together, so some may be null here; heap_free passes over those.
  // Geometries, shot threads and the effect made later may be missing, and their users test for
  // that.
  if (!b || !r->m_pStatus || !r->m_pQueue) {
    heap_free(b, __LINE__);
    heap_free(r->m_pStatus, __LINE__);
    heap_free(r->m_pQueue, __LINE__);
    heap_free(r, __LINE__);
    assert_prog("pBody != NIL", kFile, __LINE__);
    return nullptr;
  }
  *r->m_pStatus = RgRobotStatus{};
  r->m_pQueue->m_uNum = 0;
  InitRgDullFlag(&r->m_inSawTarget);
  RgDullFlagSetDullTime(&r->m_inSawTarget, 0.5f);
  InitRgDullFlag(&r->m_inLockOn);
  RgDullFlagSetDullTime(&r->m_inLockOn, 0.5f);
  InitRgDullFlag(&r->m_inShot);
  RgDullFlagSetDullTime(&r->m_inShot, 0.4f);
  *b = RgRobotBody{};
  b->m_bOnGround = 1;
  b->m_fLife = b->m_fLifeMax = 100.0f;
  b->m_nCharID = -1;
  b->m_fSlowFactor = 1.0f;
  InitRgRobotSpec(&s_inDefSpec);
  b->m_pSpec = &s_inDefSpec;
  b->m_fDashTime = s_inDefSpec.m_fDashTime;
  b->m_pGeom = CreateRgGeomRobot();
  b->m_pEyeGeom = CreateRgGeomBall(1.0f, 1.0f);
  b->m_pAdvGeom = CreateRgGeomBall(0.3f, 0.3f);
  rg_robot_set_max_speed(b, s_inDefSpec.m_fMoveSpdMax);
  // The homing thread keeps its own copies of the geometry and target pointers, so RgRobotSetGeom
  // and RgRobotSetTarget must update both places.
  b->m_inHoming = {b->m_pGeom, nullptr, 0.0f, 0.0f, 4.0f * kPi, 0};
  for (RgShotThread *&t : b->m_apShotThread) t = CreateRgShotThread();
  b->m_pEffect = CreateRgRobotEffect();
  if (b->m_pEffect && b->m_pGeom) RgRobotEffectSetGeom(b->m_pEffect, point(b->m_pGeom));
  b->m_nMotSmooth = 1;
  b->m_bFirstFrame = 1;
  _InitMovingStatus(r);
  return r;
}

void DisposeRgRobot(RgRobot *pRobot) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobotBody *b = pRobot->m_pBody;
  // Shots homing on the body must not steer by it once it is freed.
  if (b->m_pGeom) RgShotForgetTarget(&b->m_pGeom->m_inBall.m_inPoint.m_inGeom);
  free_geom(b->m_pGeom);
  free_geom(b->m_pEyeGeom);
  free_geom(b->m_pAdvGeom);
  for (s32 i = 0; i < 3; ++i) {
    if (b->m_apWeapon[i]) DisposeRgWeapon(b->m_apWeapon[i]);
    if (b->m_apSpare[i]) DisposeRgWeapon(b->m_apSpare[i]);
    if (b->m_apShotThread[i]) DisposeRgShotThread(b->m_apShotThread[i]);
  }
  if (b->m_pEffect) DisposeRgRobotEffect(b->m_pEffect);
  if (b->m_pActor) DisposeZrgActor(b->m_pActor);
  if (b->m_pSound) DisposeZrgSound(b->m_pSound);
  heap_free(b, __LINE__);
  heap_free(pRobot->m_pStatus, __LINE__);
  heap_free(pRobot->m_pQueue, __LINE__);
  heap_free(pRobot, __LINE__);
}

// Two clocks run here. The life clock, sound, confusion, effect and awareness flags use the real
// fTime, while the status, shots, homing, movement, actor and weapons use the time scaled by a
// slow-down. The order matters: commands first, then steering, then movement, then the checks that
// need the new position.
void RgRobotPassTime(RgRobot *pRobot, f32 fTime) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  // A dead robot carries out no commands, yet its queue is still emptied below.
  if (b->m_fLife > 0.0f) {
    r->m_nAccepted = 0;
    b->m_uCmdBits = 0;
    for (u32 i = 0; i < r->m_pQueue->m_uNum; ++i) {
      RgRobotCmd *c = &r->m_pQueue->m_aCmd[i];
      b->m_uCmdBits |= 1u << c->m_nType;
      if (r->m_pStatus->m_pCmd) r->m_nAccepted |= r->m_pStatus->m_pCmd(r, c);
    }
  }
  // Commands last one step: one that was not accepted is gone and has to be issued again.
  r->m_pQueue->m_uNum = 0;
  b->m_fClock += fTime;
  ZrgSoundPassTime(b->m_pSound, fTime);
  if (b->m_fConfuse > 0.0f) b->m_fConfuse -= fTime;
  if (b->m_pEffect) RgRobotEffectPassTime(b->m_pEffect, fTime);
  f32 scaled = fTime;
  s32 result = 0;
  // The slow-down itself runs out in real time. With fTime 0.02 and factor 0.5, the robot advances
  // by 0.01 while m_fSlowTime loses 0.02. Bit 16 reports the slowed step.
  if (b->m_fSlowTime > 0.0f) {
    b->m_fSlowTime -= fTime;
    scaled = fTime * b->m_fSlowFactor;
    result |= 16;
  }
  if (r->m_pStatus->m_pPassTime) result |= r->m_pStatus->m_pPassTime(r, scaled);
  r->m_pStatus->m_fTime += scaled;
  for (RgShotThread *t : b->m_apShotThread)
    if (t) RgShotThreadPassTime(t, scaled);
  RgHomingThread &h = b->m_inHoming;
  // State 1 is homing with time left, state 2 is homing that has run out. With 0.01 left and a
  // step of 0.02, the rest becomes 0 and the state 2, but the robot is steered one last time, and
  // m_fTime starts counting in this same step.
  if (h.m_nState == 1) {
    h.m_fRest -= scaled;
    if (h.m_fRest <= 0.0f) {
      h.m_fRest = 0.0f;
      h.m_nState = 2;
    }
    RgRobSubHoming(b->m_pGeom, (const RgGeomRobot *)h.m_pTarget, h.m_fRate, scaled);
  }
  if (h.m_nState == 2) h.m_fTime += scaled;
  if (h.m_nState == 1) b->m_uControl |= 1;
  // Bit 2 suppresses automatic homing for a single step and is used up here.
  if (b->m_uControl & 2) {
    b->m_uControl &= ~2u;
  } else {
    for (const RgAutoHoming &a : b->m_pSpec->m_aAutoHoming) {
      // All bits of the mask must be present in the awareness left by the previous step: mask 3
      // fails against 1 but passes against 11. A mask of 0 disables the entry, and several
      // matching entries each steer in turn.
      if (a.m_nMask != 0 && a.m_fRate > 0.0f && ((u32)a.m_nMask & b->m_uAware) == (u32)a.m_nMask) {
        RgRobSubHoming(b->m_pGeom, (const RgGeomRobot *)b->m_pTarget, a.m_fRate, scaled);
        b->m_uControl |= 1;
      }
    }
  }
  if (b->m_pGeom) {
    if (b->m_uControl & 1) {
      // While homing steers, the limit is lifted to a huge value so that it can't hold back the
      // turn.
      RgGeomRobotSetMaxRotVel(b->m_pGeom, 1e8f);
    } else {
      // A move speed of 0 or less would divide by zero: turn at the full rate.
      const f32 move = _CalcMaxSpeed(b, b->m_pSpec->m_fMoveSpdMax);
      // The faster the robot moves, the slower it may turn, down to half the rate. With a top
      // speed of 20, moving at 5 gives 0.75 of m_fRotSpdMax; moving at 15 gives 0.25, which is
      // raised to 0.5.
      f32 t = move > 0.0f ? (move - RgGeomPointGetSpeed(point(b->m_pGeom))) / move : 1.0f;
      if (t < 0.5f) t = 0.5f;
      RgGeomRobotSetMaxRotVel(b->m_pGeom, t * b->m_pSpec->m_fRotSpdMax);
    }
  }
  b->m_uControl &= ~1u;
  // Moves the body only after homing and the turn limit are settled, so both already act on this
  // step.
  if (b->m_pGeom) RgGeomPassTime(&point(b->m_pGeom)->m_inGeom, scaled);
  if (b->m_pActor) ZrgActorPassTime(b->m_pActor, scaled);
  for (RgWeapon *w : b->m_apWeapon) {
    if (!w) continue;
    RgWeaponPassTime(w, scaled);
    if (RgWeaponIsLockedOn(w)) result |= 2;
  }
  ZrgVector pos = {0.0f, 0.0f, 0.0f, 1.0f};
  if (b->m_pGeom) pos = point(b->m_pGeom)->m_vPos;
  if (b->m_pEyeGeom) {
    RgGeomPoint *eye = &b->m_pEyeGeom->m_inPoint;
    // Read before the ball is stepped and moved again, because the flag belongs to its previous
    // trip from the body to the target.
    const s32 blocked = RgGeomGetEventFlag(&eye->m_inGeom);
    RgGeomPassTime(&eye->m_inGeom, scaled);
    RgGeomPointSetPos(eye, &pos);
    if (b->m_pTarget) RgGeomPointMovePos(eye, &((RgGeomPoint *)b->m_pTarget)->m_vPos);
    // On the first call the ball has not yet been sent out, so bit 1 is held back until the clock
    // has passed 0.1.
    if (!blocked && b->m_fClock > 0.1f) result |= 1;
  }
  if (b->m_pAdvGeom && b->m_pGeom) {
    RgGeomPoint *adv = &b->m_pAdvGeom->m_inPoint;
    RgGeomPassTime(&adv->m_inGeom, scaled);
    RgGeomPointSetPos(adv, &pos);
    const ZrgVector &v = point(b->m_pGeom)->m_vVel;
    // The point the body would reach in 0.5 time units at its present velocity: with x velocity 10
    // the ball is moved 5 ahead along x.
    const ZrgVector ahead = {pos.x + v.x * 0.5f, pos.y + v.y * 0.5f, pos.z + v.z * 0.5f, pos.w};
    RgGeomPointMovePos(adv, &ahead);
  }
  b->m_bFirstFrame = 0;
  r->m_nStatusFlags = result;
  if (result & 1) RgDullFlagSetFlag(&r->m_inSawTarget);
  if (result & 2) RgDullFlagSetFlag(&r->m_inLockOn);
  if (r->m_nAccepted & 8) RgDullFlagSetFlag(&r->m_inShot);
  RgDullFlagPassTime(&r->m_inSawTarget, fTime);
  RgDullFlagPassTime(&r->m_inLockOn, fTime);
  RgDullFlagPassTime(&r->m_inShot, fTime);
  // Packs what the robot knows for the next step's automatic homing: 1 target seen, 2 locked on, 4
  // shot accepted, 8 target inside the draw view. The last needs a view, which RgPlayerControl
  // supplies from its camera.
  b->m_uAware = (RgDullFlagGet(&r->m_inSawTarget) ? 1u : 0u) | (RgDullFlagGet(&r->m_inLockOn) ? 2u : 0u) |
                (RgDullFlagGet(&r->m_inShot) ? 4u : 0u);
  if (b->m_pTarget && r->m_pDrawView &&
      RgDrawViewIsPointInView(r->m_pDrawView, &((RgGeomPoint *)b->m_pTarget)->m_vPos, 0.0f))
    b->m_uAware |= 8u;
  // Takes a dead robot out of whatever status it was in; the ID test keeps this from restarting
  // the status every step.
  if (b->m_fLife <= 0.0f && r->m_pStatus->m_nID != RG_ROBOT_STATUS_MOVING) _InitMovingStatus(r);
  r->m_fDeathTimer -= fTime;
  // Phase 0 lasts until life runs out, phase 1 is the explosion of 5 time units in real time, and
  // phase 2 is the end, where nothing further happens.
  if (r->m_nDeathPhase == 0) {
    if (b->m_fLife <= 0.0f) {
      r->m_nDeathPhase = 1;
      r->m_fDeathTimer = 5.0f;
    }
  } else if (r->m_nDeathPhase == 1) {
    if (r->m_fDeathTimer < 0.0f) {
      r->m_nDeathPhase = 2;
    } else {
      // Effects appear in alternating slices of 1/15: a timer of 4.95 gives 74, which is even, so
      // one is created; 4.9 gives 73 and none. The sound below uses slices of 1/20 in the same
      // way.
      if ((int)(r->m_fDeathTimer * 15.0f) % 2 == 0) {
        const ZrgVector at = {pos.x + ZrgRand(-1.7f, 1.7f), pos.y + ZrgRand(-1.0f, 3.5f), pos.z + ZrgRand(-1.7f, 1.7f),
                              1.0f};
        CreateRgHitEffectPos(&at, "eff06.ptcl", nullptr);
      }
      if ((int)(r->m_fDeathTimer * 20.0f) % 2 == 0) ZrgSoundRing(b->m_pSound, 21);
    }
  }
}

void RgRobotDisp(RgRobot *pRobot) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobotBody *b = pRobot->m_pBody;
  if (b->m_pActor && b->m_pGeom) {
    ZrgMatrix m;
    // The actor's matrix is taken from the geometry at drawing time, so the model shows where the
    // last step left the body.
    RgGeomRobotCalcLocal(b->m_pGeom, &m);
    ZrgActorSetLocal(b->m_pActor, &m);
    ZrgActorDraw(b->m_pActor);
  }
  for (RgWeapon *w : b->m_apWeapon)
    if (w) RgWeaponDisp(w);
  if (b->m_pEffect) RgRobotEffectDisp(b->m_pEffect);
}

// Keeps the pointer, so the spec must outlive the robot, and refills life to the spec's maximum.
// Weight and resistances are not applied here but in RgRobotSetGeom, so the spec has to be set
// before the geometry.
void RgRobotSetSpec(RgRobot *pRobot, const RgRobotSpec *pSpec) {
  if (!robot_ok(pRobot, __LINE__) || !pSpec) return;
  RgRobotBody *b = pRobot->m_pBody;
  b->m_pSpec = pSpec;
  b->m_fLife = b->m_fLifeMax = pSpec->m_fLife;
  b->m_fDashTime = pSpec->m_fDashTime;
  rg_robot_set_max_speed(b, pSpec->m_fMoveSpdMax);
  if (b->m_pEffect) {
    RgRobotEffectSetJetPtclName(b->m_pEffect, pSpec->m_szJetEff);
    RgRobotEffectSetDashPtclName(b->m_pEffect, pSpec->m_szDashEff);
  }
}

void RgRobotSetGeom(RgRobot *pRobot, RgGeomRobot *pGeom) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobotBody *b = pRobot->m_pBody;
  // Takes ownership of the new geometry; passing the current one again just reapplies the spec's
  // values to it.
  if (b->m_pGeom && b->m_pGeom != pGeom) free_geom(b->m_pGeom);
  b->m_pGeom = pGeom;
  b->m_inHoming.m_pGeom = pGeom;
  if (!pGeom) return;
  RgGeomPointSetWeight(point(pGeom), b->m_pSpec->m_fWeight);
  RgGeomPointSetMoveResist(point(pGeom), b->m_pSpec->m_fMoveResist);
  RgGeomRobotSetRotResist(pGeom, b->m_pSpec->m_fRotResist);
  if (b->m_pEffect) RgRobotEffectSetGeom(b->m_pEffect, point(pGeom));
  rg_robot_set_max_speed(b, b->m_pSpec->m_fMoveSpdMax);
}

void RgRobotSetEyeGeom(RgRobot *pRobot, RgGeomBall *pGeom) {
  if (!robot_ok(pRobot, __LINE__)) return;
  if (pRobot->m_pBody->m_pEyeGeom != pGeom) free_geom(pRobot->m_pBody->m_pEyeGeom);
  pRobot->m_pBody->m_pEyeGeom = pGeom;
}

void RgRobotSetAdvanceGeom(RgRobot *pRobot, RgGeomBall *pGeom) {
  if (!robot_ok(pRobot, __LINE__)) return;
  if (pRobot->m_pBody->m_pAdvGeom != pGeom) free_geom(pRobot->m_pBody->m_pAdvGeom);
  pRobot->m_pBody->m_pAdvGeom = pGeom;
}

void RgRobotSetSoundDriver(RgRobot *pRobot, ZrgSound *pSound) {
  if (!robot_ok(pRobot, __LINE__)) return;
  if (pRobot->m_pBody->m_pSound && pRobot->m_pBody->m_pSound != pSound) DisposeZrgSound(pRobot->m_pBody->m_pSound);
  pRobot->m_pBody->m_pSound = pSound;
  // Runs after the swap, so that the new driver is passed on and not the one just disposed.
  rg_robot_pass_sound(pRobot->m_pBody);
}

void RgRobotSetActor(RgRobot *pRobot, const ZrgActorEssence *pEss) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobotBody *b = pRobot->m_pBody;
  if (b->m_pActor) DisposeZrgActor(b->m_pActor);
  b->m_pActor = nullptr;
  // The effect must drop the disposed actor at once, since the function may return without
  // creating another.
  if (b->m_pEffect) RgRobotEffectSetActor(b->m_pEffect, nullptr);
  if (!pEss) return;
  b->m_pActor = CreateZrgActor(pEss);
  // RgRobotGetCharID reports this number, and a null essence leaves the former one in place.
  b->m_nCharID = pEss->m_nCharID;
  if (b->m_pEffect) RgRobotEffectSetActor(b->m_pEffect, b->m_pActor);
  _BodyPlayMotionLoop(b, 0);
}

// The target isn't owned, and null clears it. Homing casts it to RgGeomRobot and the eye ball to
// RgGeomPoint, so it must be the RgGeom at the start of a robot geometry and be cleared before
// that geometry is freed.
void RgRobotSetTarget(RgRobot *pRobot, RgGeom *pTarget) {
  if (!robot_ok(pRobot, __LINE__)) return;
  pRobot->m_pBody->m_pTarget = pTarget;
  pRobot->m_pBody->m_inHoming.m_pTarget = pTarget;
}

void RgRobotSetRgDrawView(RgRobot *pRobot, RgDrawView *pView) {
  if (robot_ok(pRobot, __LINE__)) pRobot->m_pDrawView = pView;
}

void RgRobotSetMotSmooth(RgRobot *pRobot, s32 nSmooth) {
  if (robot_ok(pRobot, __LINE__)) pRobot->m_pBody->m_nMotSmooth = nSmooth;
}

void RgRobotSetConfuse(RgRobot *pRobot, f32 fTime) {
  if (robot_ok(pRobot, __LINE__)) pRobot->m_pBody->m_fConfuse = fTime;
}

RgGeomRobot *RgRobotGetGeom(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_pGeom : nullptr; }
RgGeom *RgRobotGetTarget(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_pTarget : nullptr; }
f32 RgRobotGetLife(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_fLife : 0.0f; }
f32 RgRobotGetLifeMax(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_fLifeMax : 0.0f; }
ZrgActor *RgRobotGetActor(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_pActor : nullptr; }
s32 RgRobotGetCharID(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_nCharID : -1; }
f32 RgRobotGetDashTime(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_fDashTime : 0.0f; }
const RgRobotSpec *RgRobotGetSpec(const RgRobot *pRobot) {
  return robot_ok(pRobot, __LINE__) ? pRobot->m_pBody->m_pSpec : nullptr;
}
s32 RgRobotGetStatusFlags(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_nStatusFlags : 0; }
s32 RgRobotGetStatusID(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) ? pRobot->m_pStatus->m_nID : 0; }
int RgRobotIsDead(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) && pRobot->m_pBody->m_fLife <= 0.0f; }
int RgRobotIsConfused(const RgRobot *pRobot) { return robot_ok(pRobot, __LINE__) && pRobot->m_pBody->m_fConfuse > 0.0f; }
// The bit number wraps at 32, so 33 asks for bit 1; this keeps the shift within the width of the
// mask.
int RgRobotIsAcceptedCommand(const RgRobot *pRobot, s32 nBit) {
  return robot_ok(pRobot, __LINE__) && ((u32)pRobot->m_nAccepted >> ((u32)nBit % 32u) & 1u);
}
// With the shield up, an attack is void when its direction doesn't point against the stored
// normal: for normal (0, 0, 1), the direction (0, 0, 1) gives 1 and (0, 0, -1) gives 0. A right
// angle still counts as void.
int RgRobotIsInvalidAttack(const RgRobot *pRobot, const ZrgVector *pDir) {
  if (!robot_ok(pRobot, __LINE__) || !pDir) return 0;
  const RgRobotBody *b = pRobot->m_pBody;
  return b->m_bShieldUp && ZrgInnerVector(pDir, &b->m_vShieldNormal) >= 0.0f;
}

const RgRobotCmdQueue *RgRobotGetCmdQueue(const RgRobot *pRobot) {
  return robot_ok(pRobot, __LINE__) ? pRobot->m_pQueue : nullptr;
}

// Like the other command functions, this has no effect until RgRobotPassTime, and a refused entry
// is dropped without notice. A null direction is stored as a cleared vector.
void RgRobotAccelarate(RgRobot *pRobot, const ZrgVector *pDir) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_ACCEL, __LINE__)) copy_vec(&c->m_avVec[0], pDir);
}

void RgRobotAccelarateRotate(RgRobot *pRobot, f32 fValue) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_ROTATE, __LINE__)) c->m_aVal[0].f = fValue;
}

void RgRobotShot(RgRobot *pRobot, s32 eType) {
  // Checked before queueing, because even a useless entry could wipe commands of a lower level.
  if (!equip_ok(eType, __LINE__)) return;
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_SHOT, __LINE__)) c->m_aVal[0].n = eType;
}

void RgRobotTargetting(RgRobot *pRobot) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_TARGETTING, __LINE__)) c->m_aVal[0].p = pRobot->m_pBody->m_pTarget;
}

void RgRobotBreak(RgRobot *pRobot) { entry(pRobot, RG_ROBOT_CMD_BREAK, __LINE__); }

void RgRobotDash(RgRobot *pRobot, const ZrgVector *pDir) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_DASH, __LINE__)) copy_vec(&c->m_avVec[0], pDir);
}

void RgRobotDashContinue(RgRobot *pRobot) { entry(pRobot, RG_ROBOT_CMD_DASH_CONTINUE, __LINE__); }

void RgRobotDropWeapon(RgRobot *pRobot, s32 eType) {
  if (!equip_ok(eType, __LINE__)) return;
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_DROP, __LINE__)) c->m_aVal[0].n = eType;
}

// Direction, then damage and the dash-escape flag.
void RgRobotGiveDamage(RgRobot *pRobot, const ZrgVector *pDir, s32 bDashEscape, f32 fDamage) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_DAMAGE, __LINE__)) {
    copy_vec(&c->m_avVec[0], pDir);
    c->m_aVal[0].f = fDamage;
    c->m_aVal[1].n = bDashEscape;
  }
}

// Direction; damage, threshold, window and slow-down time in the second
// vector; the slow-down factor after it.
void RgRobotGiveWeakDamage(RgRobot *pRobot, const ZrgVector *pDir, f32 fDamage, f32 fThreshold, f32 fWindow,
                           f32 fSlowTime, f32 fSlowFactor) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_WEAK_DAMAGE, __LINE__)) {
    copy_vec(&c->m_avVec[0], pDir);
    c->m_avVec[1] = {fDamage, fThreshold, fWindow, fSlowTime};
    c->m_aVal[0].f = fSlowFactor;
  }
}

// The raw pointer waits in the queue, so the weapon must stay alive until the next
// RgRobotPassTime.
void RgRobotHitWeaponAttack(RgRobot *pRobot, RgWeapon *pWeapon) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_HIT_WEAPON, __LINE__)) c->m_aVal[0].p = pWeapon;
}

void RgRobotInvalidAttack(RgRobot *pRobot, const ZrgVector *pDir, f32 fShieldDamage) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_INVALID_ATTACK, __LINE__)) {
    copy_vec(&c->m_avVec[0], pDir);
    ZrgNormalizeVector(&c->m_avVec[0], &c->m_avVec[0]);
    c->m_aVal[0].f = fShieldDamage;
  }
}

void RgRobotHitBG(RgRobot *pRobot, const ZrgVector *pNormal) {
  if (!robot_ok(pRobot, __LINE__) || !pNormal) return;
  if (RgRobotCmd *c = _EntryCmdQueue(pRobot->m_pQueue, RG_ROBOT_CMD_HIT_BG)) copy_vec(&c->m_avVec[0], pNormal);
  // A unit normal within about 26 degrees of straight up counts as ground. The flag is set at once
  // and not through the queue, so landing registers even if the command was refused; the sound
  // rings only on the change from air to ground.
  if (pNormal->y > 0.9f) {
    if (!pRobot->m_pBody->m_bOnGround) ZrgSoundRing(pRobot->m_pBody->m_pSound, 50);
    pRobot->m_pBody->m_bOnGround = 1;
  }
}

void RgRobotNearBG(RgRobot *pRobot, const ZrgVector *pVec) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_NEAR_BG, __LINE__)) copy_vec(&c->m_avVec[0], pVec);
}

// Direction first, then the contact position, damage and push power.
void RgRobotHitByBody(RgRobot *pRobot, const ZrgVector *pContact, const ZrgVector *pDir, f32 fDamage, f32 fPower) {
  if (!pContact || !pDir) return;
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_HIT_BY_BODY, __LINE__)) {
    copy_vec(&c->m_avVec[0], pDir);
    copy_vec(&c->m_avVec[1], pContact);
    c->m_aVal[0].f = fDamage;
    c->m_aVal[1].f = fPower;
  }
}

// The queue holds commands of one level: a higher one wipes it, a lower one
// is refused; a full queue or an unknown type refuses first.
RgRobotCmd *_EntryCmdQueue(RgRobotCmdQueue *pQ, s32 nType) {
  if (!pQ) {
    assert_prog("pQ != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (nType < 0 || nType >= RG_ROBOT_CMD_NUM || pQ->m_uNum >= 16) return nullptr;
  if (pQ->m_uNum > 0) {
    // Looking at the first entry is enough, because all queued commands share one level.
    const s32 queued = s_anCmdLevel[pQ->m_aCmd[0].m_nType];
    if (queued > s_anCmdLevel[nType]) return nullptr;
    if (queued < s_anCmdLevel[nType]) pQ->m_uNum = 0;
  }
  // The caller fills in the returned entry right away, as a later command of a higher level may
  // reuse it. Clearing it first removes values left from an earlier step.
  RgRobotCmd *c = &pQ->m_aCmd[pQ->m_uNum++];
  *c = RgRobotCmd{};
  c->m_nType = nType;
  return c;
}

void RgRobotSetWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  if (robot_ok(pRobot, __LINE__) && equip_ok(eType, __LINE__)) _BodyEquipWeapon(pRobot, eType, pWeapon);
}

void RgRobotSetSpareWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  if (!robot_ok(pRobot, __LINE__) || !equip_ok(eType, __LINE__)) return;
  RgWeapon *&spare = pRobot->m_pBody->m_apSpare[eType];
  // The robot owns the spare: a different one, or null, disposes the old, while setting the same
  // weapon again keeps it.
  if (spare && spare != pWeapon) DisposeRgWeapon(spare);
  spare = pWeapon;
  if (spare) RgWeaponSetSound(spare, pRobot->m_pBody->m_pSound);
}

RgWeapon *RgRobotGetWeapon(const RgRobot *pRobot, s32 eType) {
  if (!robot_ok(pRobot, __LINE__)) return nullptr;
  if (0 <= eType && eType < 3) return pRobot->m_pBody->m_apWeapon[eType];
  assert_prog("RG_EQUIP_TYPE_MIN <= (eSide) && (eSide) < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
  return nullptr;
}
