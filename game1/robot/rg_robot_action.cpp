#include "game1/robot/rg_robot_action.h"

#include <cmath>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot_internal.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_robot_subcon.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_robot_action.euc";
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kJumpTop = 7.5f;
constexpr f32 kEndless = 100000000.0f;

f32 wrap_angle(f32 a) {
  if (!std::isfinite(a)) return 0.0f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

f32 clampf(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

ZrgVector vec3(const f32 *a) { return {a[0], a[1], a[2], 0.0f}; }
void store3(f32 *a, const ZrgVector &v) {
  a[0] = v.x;
  a[1] = v.y;
  a[2] = v.z;
}

bool cmd_arrived(const RgRobotBody *b, s32 type) { return (b->m_uCmdBits >> type & 1u) != 0; }

bool is_damage(s32 type) {
  return type == RG_ROBOT_CMD_DAMAGE || type == RG_ROBOT_CMD_WEAK_DAMAGE || type == RG_ROBOT_CMD_HIT_BY_BODY;
}

// The homing thread stops turning; its elapsed time counts from here.
void stop_homing(RgRobotBody *b) {
  if (b->m_inHoming.m_nState == 1) {
    b->m_inHoming.m_nState = 2;
    b->m_inHoming.m_fTime = 0.0f;
  }
}

f32 dash_speed(const RgRobotBody *b) { return _CalcMaxSpeed(b, b->m_pSpec->m_fDashSpdMax); }

// Targetting: the jump.
void _TargettingExit(RgRobot *r) {
  rg_robot_term_jet(r->m_pBody);
  rg_robot_set_jet_inertia(r->m_pBody, 1);
}

s32 _TargettingPassTime(RgRobot *r, f32) {
  RgRobotBody *b = r->m_pBody;
  RgRobotStatus *s = r->m_pStatus;
  RgRobotTargettingWork &w = s->m_inTargetting;
  s32 result = 0;
  if (b->m_inHoming.m_nState == 1) {
    b->m_uControl |= 3u;
    result = 8;
  }
  if (s->m_fTime < w.m_fFlightTime) {
    if (w.m_fFlightTime - s->m_fTime < 0.2f && !w.m_bLandMot) {
      _BodyPlayMotion(b, 75);
      w.m_bLandMot = 1;
    }
  } else {
    if (b->m_pGeom) RgRobSubBreak(b->m_pGeom, 0.3f, 0.3f);
    // Landing is not leaving early: the exit hook stays out of it.
    s->m_pExit = nullptr;
    _InitMovingStatus(r);
    rg_robot_term_jet(b);
    rg_robot_set_jet_inertia(b, 1);
  }
  return result;
}

s32 _TargettingCmd(RgRobot *r, RgRobotCmd *c) {
  if (is_damage(c->m_nType)) return _AllowDamageCmd(r, c);
  RgRobotBody *b = r->m_pBody;
  if (r->m_pStatus->m_fTime < r->m_pStatus->m_inTargetting.m_fLockTime) return 0;
  switch (c->m_nType) {
    case RG_ROBOT_CMD_ROTATE: {
      const s32 res = _AllowAllCmdInMoving(r, c);
      stop_homing(b);
      return res;
    }
    case RG_ROBOT_CMD_ACCEL:
    case RG_ROBOT_CMD_BREAK:
    case RG_ROBOT_CMD_DASH: return _AllowAllCmdInMoving(r, c);
    case RG_ROBOT_CMD_SHOT: {
      const s32 e = c->m_aVal[0].n;
      RgWeapon *w = (0 <= e && e < 3) ? b->m_apWeapon[e] : nullptr;
      if (w && (RgWeaponGetControlFlag(w) & RG_WEAPON_CONT_CLASS_MASK) == 0 && RgWeaponGetShotNum(w) > 0.0f)
        return _AllowAllCmdInMoving(r, c);
      return 0;
    }
    default: return 0;
  }
}

// Dash.
void _DashExit(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  rg_robot_set_max_speed(b, b->m_pSpec->m_fMoveSpdMax);
  rg_robot_term_jet(b);
  rg_robot_term_dash_effect(b);
  if (r->m_pStatus->m_inDash.m_bRefill) b->m_fDashTime = b->m_pSpec->m_fDashTime;
  ZrgSoundRingStopMoving(b->m_pSound);
}

void dash_end(RgRobotDashWork &w) {
  w.m_nPhase = 1;
  w.m_fEndTimer = 0.3f;
  w.m_bMotion = 0;
}

s32 _DashPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotDashWork &w = r->m_pStatus->m_inDash;
  switch (w.m_nPhase) {
    case 0: {
      b->m_fDashTime -= fTime;
      if (b->m_fDashTime < 0.0f) b->m_fDashTime = 0.0f;
      w.m_fTimeLeft -= fTime;
      if (w.m_fTimeLeft < 0.0f) w.m_fTimeLeft = 0.0f;
      const ZrgVector dir = vec3(w.m_afDir);
      if (b->m_pGeom) {
        rg_robot_set_max_speed(b, b->m_pSpec->m_fDashSpdMax);
        RgRobSubAcceralate(b->m_pGeom, &dir, b->m_pSpec->m_fEnginePower * b->m_pSpec->m_fDashPower);
        if (!w.m_bMotion) _BodyPlayMotion(b, RgRobSubGetAdvanceMot(b->m_pGeom, 1));
      }
      w.m_bMotion = 1;
      const bool wall = b->m_pAdvGeom && RgGeomGetEventFlag(&b->m_pAdvGeom->m_inPoint.m_inGeom);
      if (w.m_fTimeLeft <= 0.0f) {
        if (cmd_arrived(b, RG_ROBOT_CMD_DASH_CONTINUE) && w.m_bChain && !wall) {
          // A refused VR dash leaves the dash running: the test repeats
          // next frame while dash-continue is held.
          _InitDashVRStatus(r, &dir);
          return 4;
        }
        dash_end(w);
      } else if (wall) {
        dash_end(w);
      }
      return 4;
    }
    case 1:
      if (!w.m_bMotion) {
        if (b->m_pGeom) _BodyPlayMotionLoop(b, RgRobSubGetAdvanceMot(b->m_pGeom, 0));
        rg_robot_term_jet(b);
        rg_robot_term_dash_effect(b);
        w.m_bMotion = 1;
      }
      w.m_fEndTimer -= fTime;
      if (w.m_fEndTimer < 0.0f) _InitMovingStatus(r);
      return 0;
    default: RgError("unknown dash status %d", kFile, __LINE__, w.m_nPhase); return 0;
  }
}

s32 _DashCmd(RgRobot *r, RgRobotCmd *c) {
  if (is_damage(c->m_nType)) return _AllowDamageCmd(r, c);
  RgRobotDashWork &w = r->m_pStatus->m_inDash;
  if (c->m_nType == RG_ROBOT_CMD_DASH_CONTINUE && w.m_bDirectChain) {
    const ZrgVector dir = vec3(w.m_afDir);
    return _InitDashVRStatus(r, &dir) ? 4 : 0;
  }
  if (c->m_nType == RG_ROBOT_CMD_SHOT) return _ExecShotOrAttackCmd(r, c);
  return 0;
}

// VR dash.
void _DashVRExit(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  rg_robot_set_max_speed(b, b->m_pSpec->m_fMoveSpdMax);
  rg_robot_term_jet(b);
  rg_robot_term_dash_effect(b);
  ZrgSoundRingStopMoving(b->m_pSound);
}

void vrdash_end(RgRobotBody *b, RgRobotDashVRWork &w) {
  w.m_nPhase = 1;
  w.m_fTimer = 0.1f;
  _BodyPlayMotion(b, 0);
}

s32 _DashVRPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotDashVRWork &w = r->m_pStatus->m_inDashVR;
  w.m_fTimer -= fTime;
  if (w.m_nPhase == 0) {
    w.m_fHeading = wrap_angle(w.m_fHeading + fTime * w.m_fAngVel);
    w.m_fAngVel *= 0.7f * fTime;
    if (b->m_pGeom) {
      RgGeomRobotSetRotate(b->m_pGeom, w.m_fHeading);
      RgGeomPoint *p = rg_robot_point(b);
      const f32 v = dash_speed(b);
      p->m_vVel.x = v * std::sin(w.m_fHeading);
      p->m_vVel.z = v * std::cos(w.m_fHeading);
    }
    bool empty = false;
    b->m_fDashTime -= fTime;
    if (b->m_fDashTime <= 0.0f) {
      b->m_fDashTime = 0.0f;
      empty = true;
    }
    bool end = false;
    switch (w.m_nCmdMode) {
      case 0: end = !cmd_arrived(b, RG_ROBOT_CMD_DASH_CONTINUE); break;
      case 1: end = cmd_arrived(b, RG_ROBOT_CMD_BREAK); break;
      case -1: break;  // entered from a mode without one: the gauge decides
      default: RgError("unknown VRDASH cmd mode %d", kFile, __LINE__, w.m_nCmdMode); break;
    }
    if (end || empty) vrdash_end(b, w);
    return 260;
  }
  if (w.m_nPhase != 1 && w.m_nPhase != 2) {
    RgError("unknown VR dash mode %d", kFile, __LINE__, w.m_nPhase);
    return 4;
  }
  if (w.m_nPhase == 1) {
    rg_robot_term_jet(b);
    rg_robot_term_dash_effect(b);
    if (w.m_fTimer < 0.0f) {
      w.m_nPhase = 2;
      w.m_fTimer = 0.2f;
      w.m_nRollMot = -1;
    }
  }
  if (b->m_pGeom) {
    const ZrgVector &pos = rg_robot_point(b)->m_vPos;
    const ZrgVector aim = {pos.x + w.m_afAim[0], pos.y + w.m_afAim[1], pos.z + w.m_afAim[2], 1.0f};
    RgRobSubTargetting(b->m_pGeom, &aim, 4.0f * kPi, fTime);
    const s32 roll = RgRobSubGetRollMotion(b->m_pGeom);
    if (roll != w.m_nRollMot) {
      w.m_nRollMot = roll;
      _BodyPlayMotion(b, roll);
    }
  }
  b->m_uControl |= 3u;
  if (w.m_nPhase == 2 && w.m_fTimer < 0.0f) _InitMovingStatus(r);
  return 4;
}

s32 _DashVRExecCmd(RgRobot *r, RgRobotCmd *c) {
  RgRobotBody *b = r->m_pBody;
  RgRobotDashVRWork &w = r->m_pStatus->m_inDashVR;
  f32 want = w.m_fHeading;
  switch (c->m_nType) {
    case RG_ROBOT_CMD_DAMAGE: rg_robot_lose_life(b, c->m_aVal[0].f); return 128;
    case RG_ROBOT_CMD_WEAK_DAMAGE: rg_robot_lose_life(b, c->m_avVec[1].x); return 128;
    case RG_ROBOT_CMD_TARGETTING: _InitTargettingStatus(r); return 256;
    case RG_ROBOT_CMD_ROTATE: {
      const f32 v = c->m_aVal[0].f;
      want = w.m_fHeading + (v > 0.0f ? 0.5f * kPi : (v < 0.0f ? -0.5f * kPi : 0.0f));
      break;
    }
    case RG_ROBOT_CMD_ACCEL: {
      const ZrgVector &d = c->m_avVec[0];
      if (d.x != 0.0f || d.z != 0.0f) want = std::atan2(d.x, d.z);
      break;
    }
    case RG_ROBOT_CMD_HIT_BG: {
      // Slide along the wall.
      const ZrgVector &n = c->m_avVec[0];
      ZrgVector d = {std::sin(w.m_fHeading), 0.0f, std::cos(w.m_fHeading), 0.0f};
      const f32 along = d.x * n.x + d.y * n.y + d.z * n.z;
      d.x -= along * n.x;
      d.z -= along * n.z;
      if (d.x * d.x + d.z * d.z > 1e-12f) w.m_fHeading = std::atan2(d.x, d.z);
      want = w.m_fHeading;
      break;
    }
    case RG_ROBOT_CMD_SHOT: {
      const s32 e = c->m_aVal[0].n;
      RgWeapon *wp = (0 <= e && e < 3) ? b->m_apWeapon[e] : nullptr;
      if (!wp) break;
      const u32 cls = RgWeaponGetControlFlag(wp) & RG_WEAPON_CONT_CLASS_MASK;
      if ((cls == 2 || cls == RG_WEAPON_CLASS_UNARMED) && RgWeaponGetShotNum(wp) > 0.0f) {
        if (const s32 res = _ExecShotOrAttackCmd(r, c)) return res;
      } else if (w.m_nPhase == 0) {
        vrdash_end(b, w);
      }
      break;
    }
    default: break;
  }
  w.m_fAngVel += clampf(wrap_angle(want - w.m_fHeading) / 0.2f, -4.0f * kPi, 4.0f * kPi);
  return 0;
}

}  // namespace

s32 _ExecShotOrAttackCmd(RgRobot *, RgRobotCmd *) { return 0; }

s32 _ExecDashCmd(RgRobot *pRobot, RgRobotCmd *pCmd) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const RgRobotSpec *spec = b->m_pSpec;
  const s32 mode = spec->m_nDashMode;
  if (mode == RG_DASH_MODE_VR) {
    _InitDashVRStatus(r, &pCmd->m_avVec[0]);
    return 4;
  }
  const bool neo = mode == RG_DASH_MODE_NEO || mode == RG_DASH_MODE_NEO2 || mode == RG_DASH_MODE_NEO3;
  if (neo) {
    if (0.2f * spec->m_fDashTime > b->m_fDashTime) return 4;
    b->m_fDashTime -= 0.02f * spec->m_fDashTime;
  }
  rg_robot_sleep_shot_threads(b);
  _SetStatus(r, RG_ROBOT_STATUS_DASH);
  RgRobotDashWork &w = r->m_pStatus->m_inDash;
  w = RgRobotDashWork{};
  store3(w.m_afDir, pCmd->m_avVec[0]);
  if (!neo) {
    w.m_bRefill = 1;
    w.m_fTimeLeft = b->m_fDashTime;
  } else {
    w.m_bChain = 1;
    w.m_bDirectChain = mode != RG_DASH_MODE_NEO;
    w.m_fTimeLeft = b->m_fDashTime < 0.5f ? b->m_fDashTime : 0.5f;
  }
  r->m_pStatus->m_pCmd = _DashCmd;
  r->m_pStatus->m_pPassTime = _DashPassTime;
  r->m_pStatus->m_pExit = _DashExit;
  rg_robot_start_jet(b, spec->m_fDashTime);
  rg_robot_start_dash_effect(b, spec->m_fDashTime);
  ZrgSoundRingMoving(b->m_pSound, 1, kEndless);
  return 4;
}

void _InitTargettingStatus(RgRobot *pRobot) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  rg_robot_sleep_shot_threads(b);
  const bool homing = !(b->m_fConfuse > 0.0f) && b->m_pTarget &&
                      !(b->m_pEyeGeom && RgGeomGetEventFlag(&b->m_pEyeGeom->m_inPoint.m_inGeom));
  _SetStatus(r, RG_ROBOT_STATUS_TARGETTING);
  RgRobotTargettingWork &w = r->m_pStatus->m_inTargetting;
  w = RgRobotTargettingWork{};
  const f32 g = RgGetGeomGravity();
  f32 vy = 0.0f;
  if (RgGeomPoint *p = rg_robot_point(b)) {
    const f32 h = kJumpTop - p->m_vPos.y;
    if (h > 0.0f && g > 0.0f) p->m_vVel.y = std::sqrt(2.0f * g * h);
    vy = p->m_vVel.y;
  }
  // At or above the top with no upward speed the jump is over at once.
  w.m_fFlightTime = g > 0.0f && vy > 0.0f ? 2.0f * vy / g : 0.0f;
  ZrgSoundRingStopMoving(b->m_pSound);
  ZrgSoundRingMoving(b->m_pSound, 1, w.m_fFlightTime);
  rg_robot_start_jet(b, 0.4f * w.m_fFlightTime);
  rg_robot_set_jet_inertia(b, 0);
  b->m_bOnGround = 0;
  w.m_fLockTime = 0.2f * w.m_fFlightTime;
  if (homing && b->m_pGeom) b->m_inHoming = {b->m_pGeom, b->m_pTarget, w.m_fLockTime, 0.0f, b->m_inHoming.m_fRate, 1};
  _BodyPlayMotion(b, 19);
  r->m_pStatus->m_pCmd = _TargettingCmd;
  r->m_pStatus->m_pPassTime = _TargettingPassTime;
  r->m_pStatus->m_pExit = _TargettingExit;
}

s32 _InitDashVRStatus(RgRobot *pRobot, const ZrgVector *pDir) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const RgRobotSpec *spec = b->m_pSpec;
  rg_robot_sleep_shot_threads(b);
  if (b->m_fDashTime < 0.2f * spec->m_fDashTime) return 0;
  _SetStatus(r, RG_ROBOT_STATUS_VRDASH);
  RgRobotDashVRWork &w = r->m_pStatus->m_inDashVR;
  w = RgRobotDashVRWork{};
  w.m_fHeading = pDir && (pDir->x != 0.0f || pDir->z != 0.0f) ? std::atan2(pDir->x, pDir->z)
                                                                : (b->m_pGeom ? b->m_pGeom->m_fRotate : 0.0f);
  const f32 face = b->m_pGeom ? b->m_pGeom->m_fRotate : 0.0f;
  w.m_afAim[0] = 50.0f * std::sin(face);
  w.m_afAim[2] = 50.0f * std::cos(face);
  w.m_nRollMot = -1;
  switch (spec->m_nDashMode) {
    case RG_DASH_MODE_NEO2: w.m_nCmdMode = 1; break;
    case RG_DASH_MODE_NEO:
    case RG_DASH_MODE_NEO3: w.m_nCmdMode = 0; break;
    default:
      RgError("cannot transit to VR dash mode %d", kFile, __LINE__, spec->m_nDashMode);
      w.m_nCmdMode = -1;
      break;
  }
  r->m_pStatus->m_pCmd = _DashVRExecCmd;
  r->m_pStatus->m_pPassTime = _DashVRPassTime;
  r->m_pStatus->m_pExit = _DashVRExit;
  rg_robot_start_jet(b, spec->m_fDashTime);
  rg_robot_start_dash_effect(b, spec->m_fDashTime);
  rg_robot_set_max_speed(b, spec->m_fDashSpdMax);
  _BodyPlayMotion(b, 50);
  ZrgSoundRingMoving(b->m_pSound, 1, kEndless);
  return 1;
}

s32 _InitAttackStatus(RgRobot *, s32, RgWeapon *, s32) { return 0; }

void _BodyAdvanceForAttack(RgRobotBody *pBody, f32 fScale) {
  RgRobotBody *b = pBody;
  if (!b->m_pGeom) return;
  ZrgMatrix m;
  RgGeomRobotCalcLocal(b->m_pGeom, &m);
  const ZrgVector fwd = {-m.m[2][0], -m.m[2][1], -m.m[2][2], 0.0f};
  RgRobSubAcceralate(b->m_pGeom, &fwd, b->m_pSpec->m_fEnginePower * b->m_pSpec->m_fDashPower * 0.3f * fScale);
}

int _IsBackWeaponReady(const RgRobotBody *pBody) {
  const RgWeapon *w = pBody->m_apWeapon[2];
  return w && RgWeaponGetShotNum(w) > 0.0f;
}
