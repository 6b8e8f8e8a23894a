#include "game1/robot/rg_robot.h"

#include <cmath>

#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_drop_weapon.h"
#include "game1/robot/rg_equip_type.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_motion_info_db.h"
#include "game1/robot/rg_robot_action.h"
#include "game1/robot/rg_robot_db.h"
#include "game1/robot/rg_robot_effect.h"
#include "game1/robot/rg_robot_internal.h"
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

const s32 s_anCmdLevel[RG_ROBOT_CMD_NUM] = {1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 2, 1, 1, 1, 2};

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

RgRobotCmd *entry(RgRobot *r, s32 type, int line) { return robot_ok(r, line) ? _EntryCmdQueue(r->m_pQueue, type) : nullptr; }

}  // namespace

f32 _CalcMaxSpeed(const RgRobotBody *b, f32 fBase) {
  if (!(fBase > 0.0f)) assert_prog("fBaseSpeed > RG_FCONST(0.0)", kFile, __LINE__);
  const f32 w = b->m_pGeom ? RgGeomPointGetWeight(point(b->m_pGeom)) : 1.0f;
  return b->m_pSpec->m_fEnginePower * fBase / (w > 0.0f ? w : 1.0f);
}

void rg_robot_set_max_speed(RgRobotBody *b, f32 fBase) {
  if (b->m_pGeom) RgGeomPointSetMaxXYSpd(point(b->m_pGeom), _CalcMaxSpeed(b, fBase));
}

namespace {
void play_motion(RgRobotBody *b, s32 nMotion, bool loop) {
  if (!b->m_pActor) return;
  ZrgActorSetSmoothPlay(b->m_pActor, b->m_bFirstFrame ? 0 : b->m_nMotSmooth);
  if (loop) ZrgActorSetLoopPlay(b->m_pActor, 1);
  ZrgActorSetMotion(b->m_pActor, nMotion);
}
}  // namespace

void _BodyPlayMotion(RgRobotBody *b, s32 nMotion) { play_motion(b, nMotion, false); }
void _BodyPlayMotionLoop(RgRobotBody *b, s32 nMotion) { play_motion(b, nMotion, true); }

// The exit hook of the old status runs first.
void _SetStatus(RgRobot *r, s32 nID) {
  RgRobotStatus *s = r->m_pStatus;
  if (s->m_pExit) s->m_pExit(r);
  s->m_fTime = 0.0f;
  s->m_pCmd = nullptr;
  s->m_pPassTime = nullptr;
  s->m_pExit = nullptr;
  s->m_nID = nID;
}

f32 rg_robot_lose_life(RgRobotBody *b, f32 d) {
  b->m_fLife -= d;
  if (b->m_fLife < 0.0f) b->m_fLife = 0.0f;
  return b->m_fLife;
}


// Damage.
static s32 _DamagePassTime(RgRobot *r, f32) {
  if (r->m_pStatus->m_fTime >= r->m_pStatus->m_inDamage.m_fStiff) _InitMovingStatus(r);
  return 16;
}

static s32 _ExecDamageCmd(RgRobot *r, RgRobotCmd *c);
static s32 _ExecWeakDamageCmd(RgRobot *r, RgRobotCmd *c);

static s32 _DamageCmd(RgRobot *r, RgRobotCmd *c) {
  if (c->m_nType == RG_ROBOT_CMD_DAMAGE) return _ExecDamageCmd(r, c);
  if (c->m_nType == RG_ROBOT_CMD_WEAK_DAMAGE) return _ExecWeakDamageCmd(r, c);
  if (c->m_nType == RG_ROBOT_CMD_DASH && r->m_pStatus->m_inDamage.m_bDashEscape) return _ExecDashCmd(r, c);
  return 0;
}

static void _InitDamageStatus(RgRobot *r, const RgRobotCmd *c, f32 fAmount, f32 fStiff, s32 bDashEscape) {
  RgRobotBody *b = r->m_pBody;
  _SetStatus(r, RG_ROBOT_STATUS_DAMAGE);
  b->m_fWeakSum = 0.0f;
  b->m_fWeakWindow = 0.0f;
  f32 stiff = fStiff;
  if (!(stiff > 0.0f)) {
    stiff = fAmount * b->m_pSpec->m_fDamageStiffTime;
    stiff = stiff < 0.1f ? 0.1f : (stiff > 10.0f ? 10.0f : stiff);
  }
  RgRobotStatus *s = r->m_pStatus;
  s->m_inDamage.m_fStiff = stiff;
  s->m_inDamage.m_bDashEscape = bDashEscape;
  s->m_pCmd = _DamageCmd;
  s->m_pPassTime = _DamagePassTime;
  if (b->m_pGeom) _BodyPlayMotion(b, RgRobSubGetDamageMotion(b->m_pGeom, &c->m_avVec[0]));
}

static s32 _ExecDamageCmd(RgRobot *r, RgRobotCmd *c) {
  rg_robot_lose_life(r->m_pBody, c->m_aVal[0].f);
  _InitDamageStatus(r, c, c->m_aVal[0].f, 0.0f, c->m_aVal[1].n);
  return 128;
}

// The window is never counted down: it only marks an open sum.
static s32 _ExecWeakDamageCmd(RgRobot *r, RgRobotCmd *c) {
  RgRobotBody *b = r->m_pBody;
  const f32 damage = c->m_avVec[1].x, threshold = c->m_avVec[1].y, window = c->m_avVec[1].z;
  rg_robot_lose_life(b, damage);
  if (!(b->m_fWeakWindow > 0.0f)) {
    b->m_fWeakSum = 0.0f;
    b->m_fWeakWindow = window;
  }
  b->m_fWeakSum += damage;
  if (b->m_fWeakSum >= threshold) {
    _InitDamageStatus(r, c, b->m_fWeakSum, 0.0f, 1);
    b->m_fWeakSum = 0.0f;
    b->m_fWeakWindow = 0.0f;
  } else {
    b->m_fSlowTime = c->m_avVec[1].w;
    b->m_fSlowFactor = c->m_aVal[0].f;
  }
  return 128;
}

static s32 _ExecHitByBody(RgRobot *r, RgRobotCmd *c) {
  RgRobotBody *b = r->m_pBody;
  CreateRgHitEffectPosDir(&c->m_avVec[1], &c->m_avVec[0], "eff06.ptcl", nullptr);
  if (b->m_pGeom) {
    ZrgVector f = {0.0f, 0.0f, 0.0f, 0.0f};
    ZrgNormalizeVector(&f, &c->m_avVec[0]);
    ZrgScaleVectorXYZ(&f, &f, c->m_aVal[1].f);
    f.w = 0.0f;
    RgGeomPointAddForce(point(b->m_pGeom), &f);
  }
  rg_robot_lose_life(b, c->m_aVal[0].f);
  _InitDamageStatus(r, c, 0.0f, 0.5f, 1);
  return 1024;
}

s32 _AllowDamageCmd(RgRobot *r, RgRobotCmd *c) {
  switch (c->m_nType) {
    case RG_ROBOT_CMD_DAMAGE: return _ExecDamageCmd(r, c);
    case RG_ROBOT_CMD_WEAK_DAMAGE: return _ExecWeakDamageCmd(r, c);
    case RG_ROBOT_CMD_HIT_BY_BODY: return _ExecHitByBody(r, c);
    default: return 0;
  }
}

// Breaking.
static s32 _BreakingCmd(RgRobot *r, RgRobotCmd *c) {
  if (c->m_nType == RG_ROBOT_CMD_ROTATE && r->m_pBody->m_pGeom) {
    const f32 v = c->m_aVal[0].f;
    const f32 sign = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    RgGeomRobotAddRotForce(r->m_pBody->m_pGeom, sign * r->m_pBody->m_pSpec->m_fRollPower * 0.1f);
    r->m_pBody->m_uControl |= 2;
    return 0;
  }
  return _AllowDamageCmd(r, c);
}

static s32 _BreakingPassTime(RgRobot *r, f32 fTime) {
  r->m_pStatus->m_inBreaking.m_fTimer -= fTime;
  if (r->m_pStatus->m_inBreaking.m_fTimer < 0.0f) _InitMovingStatus(r);
  return 0;
}

static void _BreakingExit(RgRobot *r) { _BodyPlayMotionLoop(r->m_pBody, 0); }

// Moving.
s32 _AllowAllCmdInMoving(RgRobot *r, RgRobotCmd *c) {
  RgRobotBody *b = r->m_pBody;
  switch (c->m_nType) {
    case RG_ROBOT_CMD_ACCEL:
      if (!b->m_pGeom) return 0;
      rg_robot_set_max_speed(b, b->m_pSpec->m_fMoveSpdMax);
      RgRobSubAcceralate(b->m_pGeom, &c->m_avVec[0], b->m_pSpec->m_fEnginePower);
      ZrgSoundRingMoving(b->m_pSound, 0, 0.2f);
      return 1;
    case RG_ROBOT_CMD_ROTATE: {
      const f32 v = c->m_aVal[0].f;
      if (v == 0.0f || !b->m_pGeom) return 0;
      RgGeomRobotAddRotForce(b->m_pGeom, v > 0.0f ? b->m_pSpec->m_fRollPower : -b->m_pSpec->m_fRollPower);
      b->m_uControl |= 2;
      ZrgSoundRingMoving(b->m_pSound, 0, 0.2f);
      return 2;
    }
    case RG_ROBOT_CMD_SHOT: return _ExecShotOrAttackCmd(r, c);
    case RG_ROBOT_CMD_TARGETTING: _InitTargettingStatus(r); return 256;
    case RG_ROBOT_CMD_BREAK:
      if (b->m_pGeom) RgRobSubBreak(b->m_pGeom, 0.3f, 0.3f);
      _SetStatus(r, RG_ROBOT_STATUS_BREAKING);
      r->m_pStatus->m_inBreaking.m_fTimer = 0.3f;
      r->m_pStatus->m_pCmd = _BreakingCmd;
      r->m_pStatus->m_pPassTime = _BreakingPassTime;
      r->m_pStatus->m_pExit = _BreakingExit;
      _BodyPlayMotion(b, 20);
      return 64;
    case RG_ROBOT_CMD_DASH: return _ExecDashCmd(r, c);
    case RG_ROBOT_CMD_DASH_CONTINUE: {
      if (b->m_pSpec->m_nDashMode != RG_DASH_MODE_VR) return 0;
      // Along the facing: the command carries no direction.
      const f32 face = b->m_pGeom ? b->m_pGeom->m_fRotate : 0.0f;
      const ZrgVector dir = {std::sin(face), 0.0f, std::cos(face), 0.0f};
      _InitDashVRStatus(r, &dir);
      return 4;
    }
    case RG_ROBOT_CMD_DROP: {
      const s32 e = c->m_aVal[0].n;
      return _InitDropStatus(r, rg_robot_drop_motion(e), e) ? 512 : 0;
    }
    case RG_ROBOT_CMD_DAMAGE:
    case RG_ROBOT_CMD_WEAK_DAMAGE:
    case RG_ROBOT_CMD_HIT_BY_BODY: return _AllowDamageCmd(r, c);
    default: return 0;
  }
}

static s32 _MovingPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotStatus *s = r->m_pStatus;
  if (b->m_pGeom) {
    const ZrgVector &v = point(b->m_pGeom)->m_vVel;
    const f32 speed = std::sqrt(v.x * v.x + v.z * v.z), turn = std::fabs(b->m_pGeom->m_fRotVel);
    const s32 a = RgRobSubGetAdvanceMot(b->m_pGeom, 0), o = RgRobSubGetRollMotion(b->m_pGeom);
    const s32 want = (a != -1 && speed > 5.0f) ? a : ((o != -1 && turn > kPi / 8.0f) ? o : 0);
    if (want != s->m_inMoving.m_nMotion) {
      s->m_inMoving.m_nMotion = want;
      if (want == 0)
        _BodyPlayMotionLoop(b, want);
      else
        _BodyPlayMotion(b, want);
    }
  }
  if (b->m_fDashTime < b->m_pSpec->m_fDashTime) {
    b->m_fDashTime += fTime;
    if (b->m_fDashTime > b->m_pSpec->m_fDashTime) b->m_fDashTime = b->m_pSpec->m_fDashTime;
  }
  return 0;
}

void _InitMovingStatus(RgRobot *r) {
  _SetStatus(r, RG_ROBOT_STATUS_MOVING);
  r->m_pStatus->m_inMoving.m_nMotion = -1;
  r->m_pStatus->m_pCmd = _AllowAllCmdInMoving;
  r->m_pStatus->m_pPassTime = _MovingPassTime;
}

static void free_geom(void *g) {
  if (g) RgGeomFree((RgGeom *)g);
}

static void pass_sound(RgRobotBody *b);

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

void RgRobotPassTime(RgRobot *pRobot, f32 fTime) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  if (b->m_fLife > 0.0f) {
    r->m_nAccepted = 0;
    b->m_uCmdBits = 0;
    for (u32 i = 0; i < r->m_pQueue->m_uNum; ++i) {
      RgRobotCmd *c = &r->m_pQueue->m_aCmd[i];
      b->m_uCmdBits |= 1u << c->m_nType;
      if (r->m_pStatus->m_pCmd) r->m_nAccepted |= r->m_pStatus->m_pCmd(r, c);
    }
  }
  r->m_pQueue->m_uNum = 0;
  b->m_fClock += fTime;
  ZrgSoundPassTime(b->m_pSound, fTime);
  if (b->m_fConfuse > 0.0f) b->m_fConfuse -= fTime;
  if (b->m_pEffect) RgRobotEffectPassTime(b->m_pEffect, fTime);
  f32 scaled = fTime;
  s32 result = 0;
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
  if (b->m_uControl & 2) {
    b->m_uControl &= ~2u;
  } else {
    for (const RgAutoHoming &a : b->m_pSpec->m_aAutoHoming) {
      if (a.m_nMask != 0 && a.m_fRate > 0.0f && ((u32)a.m_nMask & b->m_uAware) == (u32)a.m_nMask) {
        RgRobSubHoming(b->m_pGeom, (const RgGeomRobot *)b->m_pTarget, a.m_fRate, scaled);
        b->m_uControl |= 1;
      }
    }
  }
  if (b->m_pGeom) {
    if (b->m_uControl & 1) {
      RgGeomRobotSetMaxRotVel(b->m_pGeom, 1e8f);
    } else {
      // A move speed of 0 or less would divide by zero: turn at the full rate.
      const f32 move = _CalcMaxSpeed(b, b->m_pSpec->m_fMoveSpdMax);
      f32 t = move > 0.0f ? (move - RgGeomPointGetSpeed(point(b->m_pGeom))) / move : 1.0f;
      if (t < 0.5f) t = 0.5f;
      RgGeomRobotSetMaxRotVel(b->m_pGeom, t * b->m_pSpec->m_fRotSpdMax);
    }
  }
  b->m_uControl &= ~1u;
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
    const s32 blocked = RgGeomGetEventFlag(&eye->m_inGeom);
    RgGeomPassTime(&eye->m_inGeom, scaled);
    RgGeomPointSetPos(eye, &pos);
    if (b->m_pTarget) RgGeomPointMovePos(eye, &((RgGeomPoint *)b->m_pTarget)->m_vPos);
    if (!blocked && b->m_fClock > 0.1f) result |= 1;
  }
  if (b->m_pAdvGeom && b->m_pGeom) {
    RgGeomPoint *adv = &b->m_pAdvGeom->m_inPoint;
    RgGeomPassTime(&adv->m_inGeom, scaled);
    RgGeomPointSetPos(adv, &pos);
    const ZrgVector &v = point(b->m_pGeom)->m_vVel;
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
  b->m_uAware = (RgDullFlagGet(&r->m_inSawTarget) ? 1u : 0u) | (RgDullFlagGet(&r->m_inLockOn) ? 2u : 0u) |
                (RgDullFlagGet(&r->m_inShot) ? 4u : 0u);
  if (b->m_pTarget && r->m_pDrawView &&
      RgDrawViewIsPointInView(r->m_pDrawView, &((RgGeomPoint *)b->m_pTarget)->m_vPos, 0.0f))
    b->m_uAware |= 8u;
  if (b->m_fLife <= 0.0f && r->m_pStatus->m_nID != RG_ROBOT_STATUS_MOVING) _InitMovingStatus(r);
  r->m_fDeathTimer -= fTime;
  if (r->m_nDeathPhase == 0) {
    if (b->m_fLife <= 0.0f) {
      r->m_nDeathPhase = 1;
      r->m_fDeathTimer = 5.0f;
    }
  } else if (r->m_nDeathPhase == 1) {
    if (r->m_fDeathTimer < 0.0f) {
      r->m_nDeathPhase = 2;
    } else {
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
    RgGeomRobotCalcLocal(b->m_pGeom, &m);
    ZrgActorSetLocal(b->m_pActor, &m);
    ZrgActorDraw(b->m_pActor);
  }
  for (RgWeapon *w : b->m_apWeapon)
    if (w) RgWeaponDisp(w);
  if (b->m_pEffect) RgRobotEffectDisp(b->m_pEffect);
}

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
  pass_sound(pRobot->m_pBody);
}

void RgRobotSetActor(RgRobot *pRobot, const ZrgActorEssence *pEss) {
  if (!robot_ok(pRobot, __LINE__)) return;
  RgRobotBody *b = pRobot->m_pBody;
  if (b->m_pActor) DisposeZrgActor(b->m_pActor);
  b->m_pActor = nullptr;
  if (b->m_pEffect) RgRobotEffectSetActor(b->m_pEffect, nullptr);
  if (!pEss) return;
  b->m_pActor = CreateZrgActor(pEss);
  b->m_nCharID = pEss->m_nCharID;
  if (b->m_pEffect) RgRobotEffectSetActor(b->m_pEffect, b->m_pActor);
  _BodyPlayMotionLoop(b, 0);
}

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
int RgRobotIsAcceptedCommand(const RgRobot *pRobot, s32 nBit) {
  return robot_ok(pRobot, __LINE__) && ((u32)pRobot->m_nAccepted >> ((u32)nBit % 32u) & 1u);
}
int RgRobotIsInvalidAttack(const RgRobot *pRobot, const ZrgVector *pDir) {
  if (!robot_ok(pRobot, __LINE__) || !pDir) return 0;
  const RgRobotBody *b = pRobot->m_pBody;
  return b->m_bShieldUp && ZrgInnerVector(pDir, &b->m_vShieldNormal) >= 0.0f;
}

const RgRobotCmdQueue *RgRobotGetCmdQueue(const RgRobot *pRobot) {
  return robot_ok(pRobot, __LINE__) ? pRobot->m_pQueue : nullptr;
}

void RgRobotAccelarate(RgRobot *pRobot, const ZrgVector *pDir) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_ACCEL, __LINE__)) copy_vec(&c->m_avVec[0], pDir);
}

void RgRobotAccelarateRotate(RgRobot *pRobot, f32 fValue) {
  if (RgRobotCmd *c = entry(pRobot, RG_ROBOT_CMD_ROTATE, __LINE__)) c->m_aVal[0].f = fValue;
}

void RgRobotShot(RgRobot *pRobot, s32 eType) {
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
    const s32 queued = s_anCmdLevel[pQ->m_aCmd[0].m_nType];
    if (queued > s_anCmdLevel[nType]) return nullptr;
    if (queued < s_anCmdLevel[nType]) pQ->m_uNum = 0;
  }
  RgRobotCmd *c = &pQ->m_aCmd[pQ->m_uNum++];
  *c = RgRobotCmd{};
  c->m_nType = nType;
  return c;
}

RgGeomPoint *rg_robot_point(RgRobotBody *pBody) { return pBody->m_pGeom ? point(pBody->m_pGeom) : nullptr; }

void rg_robot_sleep_shot_threads(RgRobotBody *pBody) {
  for (RgShotThread *t : pBody->m_apShotThread)
    if (t) RgShotThreadSleep(t);
}
void rg_robot_start_jet(RgRobotBody *pBody, f32 fTime) {
  if (pBody->m_pEffect) RgRobotEffectStartJet(pBody->m_pEffect, fTime);
}
void rg_robot_term_jet(RgRobotBody *pBody) {
  if (pBody->m_pEffect) RgRobotEffectTermJet(pBody->m_pEffect);
}
void rg_robot_set_jet_inertia(RgRobotBody *pBody, s32 bOn) {
  if (pBody->m_pEffect) RgRobotEffectSetJetInertia(pBody->m_pEffect, bOn);
}
void rg_robot_start_dash_effect(RgRobotBody *pBody, f32 fTime) {
  if (pBody->m_pEffect) RgRobotEffectStartDash(pBody->m_pEffect, fTime);
}
void rg_robot_term_dash_effect(RgRobotBody *pBody) {
  if (pBody->m_pEffect) RgRobotEffectTermDash(pBody->m_pEffect);
}

s32 rg_robot_drop_motion(s32 eType) {
  switch (eType) {
    case 0: return 31;
    case 1: return 32;
    case 2: return 0;
    default: RgError("unknown equip type (drop weapon) %d", kFile, __LINE__, eType); return 0;
  }
}

// Drop.
static s32 _DropPassTime(RgRobot *r, f32) {
  RgRobotStatus *s = r->m_pStatus;
  RgRobotDropWork &w = s->m_inDrop;
  // A motion without a strike window would never let go: it drops at once.
  const bool windowless = !w.m_pMotInfo || !RgMotionInfoGetActionInTime(w.m_pMotInfo, RG_MOTINFO_STRIKE, 1e8f);
  const bool now = windowless || RgMotionInfoGetActionInTime(w.m_pMotInfo, RG_MOTINFO_STRIKE, s->m_fTime);
  if (now && w.m_bPending) {
    RgRobotBody *b = r->m_pBody;
    RgWeapon *spare = b->m_apSpare[w.m_eType];
    b->m_apSpare[w.m_eType] = nullptr;
    _BodyEquipWeapon(r, w.m_eType, spare);
    w.m_bPending = 0;
  } else if (!w.m_bPending && s->m_fTime > 0.15f) {
    _InitMovingStatus(r);
  }
  return 0;
}

static s32 _DropCmd(RgRobot *r, RgRobotCmd *c) {
  if (c->m_nType == RG_ROBOT_CMD_DROP) {
    const RgRobotDropWork &w = r->m_pStatus->m_inDrop;
    if (c->m_aVal[0].n == 2 && w.m_eType != 2 && w.m_bPending)
      return _InitDropStatus(r, rg_robot_drop_motion(2), 2) ? 512 : 0;
    return 0;
  }
  return _AllowDamageCmd(r, c);
}

s32 _InitDropStatus(RgRobot *pRobot, s32 nMotion, s32 eType) {
  RgRobotBody *b = pRobot->m_pBody;
  if (eType < 0 || eType >= 3) return 0;
  RgWeapon *w = b->m_apWeapon[eType];
  if (!w || (RgWeaponGetControlFlag(w) & RG_WEAPON_CONT_CLASS_MASK) == RG_WEAPON_CLASS_UNARMED ||
      RgWeaponIsAttachedShot(w))
    return 0;
  _SetStatus(pRobot, RG_ROBOT_STATUS_DROP);
  RgRobotDropWork &d = pRobot->m_pStatus->m_inDrop;
  d.m_eType = eType;
  d.m_pMotInfo = RgMotionInfoDBGet(InstanceOfRgMotionInfoDB(), nMotion, b->m_nCharID);
  if (!d.m_pMotInfo) assert_prog("pMotInfo != NIL", kFile, __LINE__);
  d.m_bPending = 1;
  pRobot->m_pStatus->m_pCmd = _DropCmd;
  pRobot->m_pStatus->m_pPassTime = _DropPassTime;
  _BodyPlayMotion(b, nMotion);
  return 1;
}

// Weapon mounting.
static void pass_sound(RgRobotBody *b) {
  for (s32 i = 0; i < 3; ++i) {
    if (b->m_apWeapon[i]) RgWeaponSetSound(b->m_apWeapon[i], b->m_pSound);
    if (b->m_apSpare[i]) RgWeaponSetSound(b->m_apSpare[i], b->m_pSound);
  }
}

static void add_weight(RgRobotBody *b, f32 fDelta) {
  if (!b->m_pGeom) return;
  f32 w = RgGeomPointGetWeight(point(b->m_pGeom)) + fDelta;
  // The weight divides every step: a removal never leaves it at 0 or less.
  if (!(w > 0.0f)) w = b->m_pSpec->m_fWeight > 0.0f ? b->m_pSpec->m_fWeight : 1.0f;
  RgGeomPointSetWeight(point(b->m_pGeom), w);
}

static void unmount(RgRobot *r, s32 eType) {
  RgRobotBody *b = r->m_pBody;
  RgWeapon *old = b->m_apWeapon[eType];
  add_weight(b, -RgWeaponGetWeight(old));
  ZrgActor *model = RgWeaponGetActor(old);
  if (b->m_pActor && model && ZrgActorGetAttachedJoint(model) >= 0) ZrgActorDettachChild(b->m_pActor, model);
  RgWeaponShotStop(old);
  RgWeaponSetFree(old);
  RgWeaponDisposeLockon(old);
  RgWeaponSetdown(old);
  if (ZrgActor *a = DisposeRgWeaponNotActor(old)) CreateRgDropWeapon(a);
  b->m_apWeapon[eType] = nullptr;
  if (b->m_apShotThread[eType]) RgShotThreadInit(b->m_apShotThread[eType], nullptr, -1, nullptr);
}

// A back weapon on an arm's joint shakes with an aiming arm weapon.
static void shoulder_check(RgRobotBody *b, s32 eType, RgWeapon *w, s32 nJoint) {
  if (eType < 2 && RgWeaponIsActiveLockOnSys(w)) {
    RgWeapon *back = b->m_apWeapon[2];
    ZrgActor *ba = back ? RgWeaponGetActor(back) : nullptr;
    if (ba && ZrgActorGetAttachedJoint(ba) == (eType == 0 ? RG_ACTOR_JNT_LEFT_WEAPON : RG_ACTOR_JNT_RIGHT_WEAPON))
      ZrgActorCheckPakaPaka(ba);
  } else if (eType == 2 && (nJoint == RG_ACTOR_JNT_LEFT_WEAPON || nJoint == RG_ACTOR_JNT_RIGHT_WEAPON)) {
    RgWeapon *arm = b->m_apWeapon[nJoint == RG_ACTOR_JNT_LEFT_WEAPON ? 0 : 1];
    if (arm && RgWeaponIsActiveLockOnSys(arm) && (RgWeaponGetControlFlag(arm) & 0x20))
      ZrgActorCheckPakaPaka(RgWeaponGetActor(w));
  }
}

void _BodyEquipWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  RgRobotBody *b = pRobot->m_pBody;
  if (b->m_apWeapon[eType]) unmount(pRobot, eType);
  if (!pWeapon) return;
  const RgWeaponEss *ess = RgWeaponGetEss(pWeapon);
  const s32 pos = RgEquipMountPos(RgWeaponGetEquip(pWeapon), eType, b->m_nCharID, ess ? ess->m_szKey : "");
  b->m_apWeapon[eType] = pWeapon;
  add_weight(b, RgWeaponGetWeight(pWeapon));
  ZrgActor *wa = RgWeaponGetActor(pWeapon);
  if (wa && b->m_pActor) {
    const s32 jnt = RgEquipPosToJntID(pos);
    if (pos == RG_EQUIP_POS_INVALID) {
      assert_prog("eEquipPos != RG_EQUIP_POS_INVALID", kFile, __LINE__);
    } else if (jnt == RG_ACTOR_JNT_NUL) {
      assert_prog("eJntID != RG_ACTOR_JNT_NUL", kFile, __LINE__);
    } else {
      ZrgActorDeriveMotion(wa, b->m_pActor);
      ZrgActorAttachChild(b->m_pActor, wa, jnt);
      shoulder_check(b, eType, pWeapon, jnt);
    }
  }
  RgShotThread *t = b->m_apShotThread[eType];
  if (t) {
    if ((RgWeaponGetControlFlag(pWeapon) & RG_WEAPON_CONT_CLASS_MASK) != 0)
      RgShotThreadInit(t, nullptr, -1, nullptr);
    else
      RgShotThreadInit(t, pWeapon, eType, b->m_pActor);
  }
  if (pos == RG_EQUIP_POS_LEFT_SHOULDER || pos == RG_EQUIP_POS_RIGHT_SHOULDER || pos == RG_EQUIP_POS_BACK_LEFT ||
      pos == RG_EQUIP_POS_BACK_RIGHT) {
    RgWeaponDisposeLockon(pWeapon);
    if (t) RgShotThreadMotOff(t);
  }
  pass_sound(b);
}

void RgRobotSetWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  if (robot_ok(pRobot, __LINE__) && equip_ok(eType, __LINE__)) _BodyEquipWeapon(pRobot, eType, pWeapon);
}

void RgRobotSetSpareWeapon(RgRobot *pRobot, s32 eType, RgWeapon *pWeapon) {
  if (!robot_ok(pRobot, __LINE__) || !equip_ok(eType, __LINE__)) return;
  RgWeapon *&spare = pRobot->m_pBody->m_apSpare[eType];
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
