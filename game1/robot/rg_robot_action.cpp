/*
 * Runs the robot's statuses: moving, breaking, jump, dash, VR dash, attack, shield, special
 * attack, damage and weapon drop. A status starts with _SetStatus, then fills its work area in
 * m_pStatus and installs a command handler, a per-frame handler and, where it has something to
 * undo, an exit hook. The handlers act on the robot body or start another status, and moving is
 * where finished statuses return to. The dash gauge, homing record, weak damage sum and shot
 * threads sit in RgRobotBody, so they outlast a status. Once a handler has started another status,
 * it returns without touching its old work area.
 */
#include "game1/robot/rg_robot_action.h"

#include <cmath>
#include <initializer_list>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_hissatu.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_motion_info_db.h"
#include "game1/robot/rg_robot_body.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_robot_subcon.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_shot_thread.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_sound.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_robot_action.euc";
// The core statuses' reports keep the core's file name.
const char kRobotFile[] = "../rg_robot.euc";
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kJumpTop = 7.5f;
constexpr f32 kEndless = 100000000.0f;

f32 wrap_angle(f32 a) {
  // Infinity would keep the loop below running forever and NaN would pass through both loops, so
  // either gives 0. Finite angles come back between -pi and pi: 4.0 becomes 4.0 - 6.283 = -2.283.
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

// The shift binds tighter than the mask, so type 3 tests the bit of value 8. Per-frame handlers
// read commands this way even when the status's command handler returns 0 for them.
bool cmd_arrived(const RgRobotBody *b, s32 type) { return (b->m_uCmdBits >> type & 1u) != 0; }

bool is_damage(s32 type) {
  return type == RG_ROBOT_CMD_DAMAGE || type == RG_ROBOT_CMD_WEAK_DAMAGE || type == RG_ROBOT_CMD_HIT_BY_BODY;
}

// The homing thread stops turning; its elapsed time counts from here.
void stop_homing(RgRobotBody *b) {
  // Only state 1 is changed, so repeated calls, such as those in each frame of an attack's strike,
  // don't restart the elapsed time.
  if (b->m_inHoming.m_nState == 1) {
    b->m_inHoming.m_nState = 2;
    b->m_inHoming.m_fTime = 0.0f;
  }
}

u32 weapon_class(const RgWeapon *w) { return RgWeaponGetControlFlag(w) & RG_WEAPON_CONT_CLASS_MASK; }

f32 dash_speed(const RgRobotBody *b) { return _CalcMaxSpeed(b, b->m_pSpec->m_fDashSpdMax); }

// Targetting: the jump.
void _TargettingExit(RgRobot *r) {
  rg_robot_term_jet(r->m_pBody);
  rg_robot_set_jet_inertia(r->m_pBody, 1);
}

// The jump ends by the flight time worked out in _InitTargettingStatus, not by touching the
// ground. A flight time of 0 therefore lands on the first pass.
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
    // The landing motion starts in the last 0.2 seconds; m_bLandMot keeps it from being restarted
    // in each of the remaining frames.
    if (w.m_fFlightTime - s->m_fTime < 0.2f && !w.m_bLandMot) {
      _BodyPlayMotion(b, 75);
      w.m_bLandMot = 1;
    }
  } else {
    if (b->m_pGeom) RgRobSubBreak(b->m_pGeom, 0.3f, 0.3f);
    // Landing is not leaving early: the exit hook stays out of it.
    s->m_pExit = nullptr;
    _InitMovingStatus(r);
    // With the hook cleared above, its two steps have to be done here, or the jet and its inertia
    // setting would carry over from the jump into moving.
    rg_robot_term_jet(b);
    rg_robot_set_jet_inertia(b, 1);
  }
  return result;
}

// Damage gets through at any moment, but other commands are refused for the first fifth of the
// flight, while the robot may be homing on its target. After that the moving handler does the work
// for the few types allowed in the air.
s32 _TargettingCmd(RgRobot *r, RgRobotCmd *c) {
  if (is_damage(c->m_nType)) return _AllowDamageCmd(r, c);
  RgRobotBody *b = r->m_pBody;
  if (r->m_pStatus->m_fTime < r->m_pStatus->m_inTargetting.m_fLockTime) return 0;
  switch (c->m_nType) {
    case RG_ROBOT_CMD_ROTATE: {
      const s32 res = _AllowAllCmdInMoving(r, c);
      // Turning by hand ends the homing, so that the two don't steer against each other.
      stop_homing(b);
      return res;
    }
    case RG_ROBOT_CMD_ACCEL:
    case RG_ROBOT_CMD_BREAK:
    case RG_ROBOT_CMD_DASH: return _AllowAllCmdInMoving(r, c);
    case RG_ROBOT_CMD_SHOT: {
      const s32 e = c->m_aVal[0].n;
      RgWeapon *w = (0 <= e && e < 3) ? b->m_apWeapon[e] : nullptr;
      // An empty weapon must not reach the shared shot code, which answers an empty slot by
      // starting a drop; shield and close attack weapons are held back too, so the jump isn't cut
      // short by their statuses.
      if (w && weapon_class(w) == RG_WEAPON_CLASS_NORMAL && RgWeaponGetShotNum(w) > 0.0f)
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
  // Only the plain dash sets m_bRefill: it may burn the whole gauge and gets it back on leaving.
  // The NEO dashes leave the gauge as spent, and _MovingPassTime recovers it.
  if (r->m_pStatus->m_inDash.m_bRefill) b->m_fDashTime = b->m_pSpec->m_fDashTime;
  ZrgSoundRingStopMoving(b->m_pSound);
}

// Starts the tail of the dash. Clearing m_bMotion lets the next pass play the tail's motion and
// stop the jet once.
void dash_end(RgRobotDashWork &w) {
  w.m_nPhase = 1;
  w.m_fEndTimer = 0.3f;
  w.m_bMotion = 0;
}

// Phase 0 drives the robot along m_afDir while gauge and burst time run down together. Phase 1 is
// a tail of 0.3 seconds without thrust, after which moving takes over.
s32 _DashPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotDashWork &w = r->m_pStatus->m_inDash;
  switch (w.m_nPhase) {
    case 0: {
      b->m_fDashTime -= fTime;
      if (b->m_fDashTime < 0.0f) b->m_fDashTime = 0.0f;
      w.m_fTimeLeft -= fTime;
      if (w.m_fTimeLeft < 0.0f) w.m_fTimeLeft = 0.0f;
      // A copy, so the direction handed to the VR dash doesn't depend on the dash work that is
      // being left.
      const ZrgVector dir = vec3(w.m_afDir);
      if (b->m_pGeom) {
        rg_robot_set_max_speed(b, b->m_pSpec->m_fDashSpdMax);
        RgRobSubAcceralate(b->m_pGeom, &dir, b->m_pSpec->m_fEnginePower * b->m_pSpec->m_fDashPower);
        if (!w.m_bMotion) _BodyPlayMotion(b, RgRobSubGetAdvanceMot(b->m_pGeom, 1));
      }
      w.m_bMotion = 1;
      // Touching something with the advance geometry ends the burst early, and also bars the step
      // into a VR dash on the frame the burst runs out.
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
  // With m_bDirectChain the VR dash starts as soon as dash-continue arrives, in the middle of the
  // burst. Plain NEO lacks the flag and can step over only when the burst time is used up, in
  // _DashPassTime.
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
      // The velocity is set outright instead of pushed by a force, so the robot follows its
      // heading at once. A heading of 0 runs along +z and pi/2 along +x; y is left alone.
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
    // Mode 0 needs dash-continue in every frame and ends when it is let go; mode 1 runs on until a
    // break command arrives.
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
      // No motion has number -1, so the roll motion is played afresh when phase 2 begins, even if
      // it is the one phase 1 was using.
      w.m_nRollMot = -1;
    }
  }
  if (b->m_pGeom) {
    const ZrgVector &pos = rg_robot_point(b)->m_vPos;
    // The aim is stored as an offset and added to the current position, so the direction stays the
    // same however far the robot still slides.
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

// Commands mostly pick a wanted heading here, and the difference from the present one is turned
// into angular velocity at the end. Damage costs life but causes no stagger, and weak damage isn't
// added to the running sum. A type that isn't listed leaves the wanted heading alone and so adds
// nothing.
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
      // Left or right asks for a quarter turn from the present heading, whatever the size of the
      // value.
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
      // Takes away the part of the motion that points into the wall. Heading pi/4 against the
      // normal (-1, 0, 0) gives along = -0.707, x drops to 0 and z stays 0.707, so the new heading
      // is 0. This relies on a normal of unit length.
      const f32 along = d.x * n.x + d.y * n.y + d.z * n.z;
      d.x -= along * n.x;
      d.z -= along * n.z;
      // Running straight at the wall leaves almost nothing to slide along, and atan2 of such a
      // remainder would give a chance direction, so the old heading is kept.
      if (d.x * d.x + d.z * d.z > 1e-12f) w.m_fHeading = std::atan2(d.x, d.z);
      want = w.m_fHeading;
      break;
    }
    case RG_ROBOT_CMD_SHOT: {
      const s32 e = c->m_aVal[0].n;
      RgWeapon *wp = (0 <= e && e < 3) ? b->m_apWeapon[e] : nullptr;
      if (!wp) break;
      const u32 cls = weapon_class(wp);
      // A close attack with something left breaks straight out of the dash. Any other mounted
      // weapon, or an empty one, only ends the flying phase; the shot itself isn't fired.
      if ((cls == RG_WEAPON_CLASS_ATTACK || cls == RG_WEAPON_CLASS_UNARMED) && RgWeaponGetShotNum(wp) > 0.0f) {
        if (const s32 res = _ExecShotOrAttackCmd(r, c)) return res;
      } else if (w.m_nPhase == 0) {
        vrdash_end(b, w);
      }
      break;
    }
    default: break;
  }
  // The wrap picks the shorter way round. A quarter turn adds 1.571 / 0.2 = 7.85 radians per
  // second; a half turn would add 15.7 and is held to 4 pi, about 12.57. Several commands in one
  // frame add up.
  w.m_fAngVel += clampf(wrap_angle(want - w.m_fHeading) / 0.2f, -4.0f * kPi, 4.0f * kPi);
  return 0;
}

// Weapon calls of the statuses, through one table so tests can record them.
int weapon_shot(RgWeapon *w) { return w ? RgWeaponShot(w) : 0; }
int weapon_shot_stop(RgWeapon *w) { return w ? RgWeaponShotStop(w) : 0; }
int weapon_set_free(RgWeapon *w) { return w ? RgWeaponSetFree(w) : 0; }
const RgRobotActionWeaponOps kWeaponOps = {weapon_shot, weapon_shot_stop, weapon_set_free};

struct ActionState {
  const RgRobotActionWeaponOps *pOps;  // null: the weapons' own
};
PC_OVL_BSS(12) ActionState s_action;

// The table is looked up at each call, so tests can swap it at any time. The wrappers below drop
// null weapons first, so a replacement table isn't called with null.
const RgRobotActionWeaponOps &ops() { return s_action.pOps ? *s_action.pOps : kWeaponOps; }

void shot(RgWeapon *w) {
  if (w) ops().shot(w);
}
void shot_stop(RgWeapon *w) {
  if (w) ops().shot_stop(w);
}
void set_free(RgWeapon *w) {
  if (w) ops().set_free(w);
}
void stop_lockon(RgWeapon *w) {
  if (w) RgWeaponStopLockon(w);
}
void restart_lockon(RgWeapon *w) {
  if (w) RgWeaponRestartLockon(w);
}

const RgMotionInfo *motion_info(const RgRobotBody *b, s32 nMotion) {
  const RgMotionInfo *info = RgMotionInfoDBGet(InstanceOfRgMotionInfoDB(), nMotion, b->m_nCharID);
  // The missing entry is reported, yet null is still returned; action_at takes null and answers
  // that there is no action.
  if (!info) assert_prog("pMotInfo != NIL", kFile, __LINE__);
  return info;
}

const RgMotionInfoAction *action_at(const RgMotionInfo *info, s32 kind, f32 t) {
  return info ? RgMotionInfoGetActionInTime(info, kind, t) : nullptr;
}

// A robot without an actor counts as finished, so a status waiting for its motion can't get stuck.
bool motion_over(const RgRobotBody *b) { return !b->m_pActor || ZrgActorIsEndOfMotion(b->m_pActor); }

// Attack.
void _AttackExit(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  RgRobotAttackWork &w = r->m_pStatus->m_inAttack;
  if (w.m_pWeapon) {
    shot_stop(w.m_pWeapon);
    RgWeaponPlayMotion(w.m_pWeapon, RgWeaponGetBaseMotion(w.m_pWeapon, b->m_nCharID));
  }
  // The homing started for this attack must not go on steering the next status. The other hand's
  // lock-on, halted in _InitAttackStatus, resumes here.
  stop_homing(b);
  restart_lockon(w.m_pOther);
}

// The strike test comes first, so a motion that ends inside its strike window still hits. The
// weapon is told to shoot in every frame of the window and to stop in every frame outside it once
// the wind-up is over. Only the wind-up may push the robot forward, and only for weapons with the
// advance flag.
s32 _AttackPassTime(RgRobot *r, f32) {
  RgRobotBody *b = r->m_pBody;
  RgRobotStatus *s = r->m_pStatus;
  RgRobotAttackWork &w = s->m_inAttack;
  if (action_at(w.m_pMotInfo, RG_MOTINFO_STRIKE, s->m_fTime)) {
    shot(w.m_pWeapon);
    w.m_bWindUp = 0;
    stop_homing(b);
  } else if (motion_over(b)) {
    shot_stop(w.m_pWeapon);
    _InitMovingStatus(r);
  } else if (!w.m_bWindUp) {
    shot_stop(w.m_pWeapon);
    stop_homing(b);
  } else if (w.m_bAdvance && w.m_pWeapon && (RgWeaponGetControlFlag(w.m_pWeapon) & RG_WEAPON_CONT_ADVANCE)) {
    _BodyAdvanceForAttack(b, 1.0f);
  }
  return 32;
}

s32 _AttackCmd(RgRobot *r, RgRobotCmd *c) {
  if (is_damage(c->m_nType)) return _AllowDamageCmd(r, c);
  RgRobotBody *b = r->m_pBody;
  RgRobotStatus *s = r->m_pStatus;
  RgRobotAttackWork &w = s->m_inAttack;
  // A combo needs the hit to come from the weapon of this attack, and at a moment when the motion
  // has a follow-up window.
  if (c->m_nType == RG_ROBOT_CMD_HIT_WEAPON && w.m_pWeapon && c->m_aVal[0].p == w.m_pWeapon) {
    const RgMotionInfoAction *combo = action_at(w.m_pMotInfo, RG_MOTINFO_HIT_SHIFT, s->m_fTime);
    if (combo && combo->m_nNextMot != -1) {
      RgWeapon *weapon = w.m_pWeapon;
      // Everything the follow-up needs is copied first, because _InitAttackStatus overwrites the
      // attack work.
      const s32 e = w.m_eType, next = combo->m_nNextMot, wmot = combo->m_nWeaponMot;
      if (_InitAttackStatus(r, next, weapon, e)) r->m_pStatus->m_inAttack.m_bAdvance = 0;
      // Comes after _InitAttackStatus, which plays the weapon's ordinary shot motion; the combo's
      // own weapon motion has to replace that one.
      RgWeaponPlayMotion(weapon, wmot);
      return 1024;
    }
    return 0;
  }
  // The back weapon may take over from a hand weapon only during the wind-up; once the strike has
  // begun, the attack runs to its end.
  if (c->m_nType == RG_ROBOT_CMD_SHOT && c->m_aVal[0].n == 2 && w.m_eType != 2 && _IsBackWeaponReady(b) &&
      w.m_bWindUp)
    return _ExecShotOrAttackCmd(r, c);
  return 0;
}

// Shield.
void _ShieldExit(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  b->m_bShieldUp = 0;
  restart_lockon(b->m_apWeapon[0]);
  restart_lockon(b->m_apWeapon[1]);
}

// Phase 0 raises the shield, phase 1 holds it up, and phase 2 lowers it. m_bShieldUp is set only
// in phase 1, so the raising and lowering motions give no cover.
s32 _ShieldPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotShieldWork &w = r->m_pStatus->m_inShield;
  if (w.m_bBlocked) {
    w.m_bBlocked = 0;
    // A paused or empty frame gives no push rather than a division by it.
    if (fTime > 0.0f && b->m_pGeom) {
      // Dividing by the frame time makes force times time come out the same at any frame rate.
      // With weight 2 and a frame of 0.02 seconds k is -700, and over that frame 700 * 0.02 = 14,
      // which is 7 times the weight.
      const f32 k = RgGeomPointGetWeight(rg_robot_point(b)) * -7.0f / fTime;
      const ZrgVector f = {w.m_afBlockDir[0] * k, w.m_afBlockDir[1] * k, w.m_afBlockDir[2] * k, 0.0f};
      RgGeomPointAddForce(rg_robot_point(b), &f);
    }
    if (const RgMotionInfoAction *ev = action_at(w.m_pMotInfo, RG_MOTINFO_EVENT, 1e8f)) _BodyPlayMotion(b, ev->m_nNextMot);
  }
  switch (w.m_nPhase) {
    case 0:
      if (motion_over(b)) w.m_nPhase = 1;
      break;
    case 1:
      b->m_bShieldUp = 1;
      if (b->m_pGeom) {
        ZrgMatrix m;
        RgGeomRobotCalcLocal(b->m_pGeom, &m);
        b->m_vShieldNormal = {-m.m[2][0], 0.0f, -m.m[2][2], 0.0f};
      }
      // The shield comes down when the button is let go or when blocked hits have used up the
      // weapon's count.
      if (!w.m_bHold || !w.m_pWeapon || RgWeaponGetShotNum(w.m_pWeapon) <= 0.0f) {
        if (const RgMotionInfoAction *next = action_at(w.m_pMotInfo, RG_MOTINFO_NEXT, 1e8f)) {
          _BodyPlayMotion(b, next->m_nNextMot);
          if (w.m_pWeapon) RgWeaponPlayMotion(w.m_pWeapon, next->m_nWeaponMot);
        }
        w.m_nPhase = 2;
      }
      break;
    case 2:
      b->m_bShieldUp = 0;
      if (motion_over(b)) {
        _InitMovingStatus(r);
        // Returns at once, past the write to m_bHold below, since w belongs to the status just
        // left.
        return 128;
      }
      break;
    default: RgError("unknown shield status %d", kFile, __LINE__, w.m_nPhase); break;
  }
  // The hold lasts one pass only: a shot command for the same slot must come again before the next
  // pass, or phase 1 ends.
  w.m_bHold = 0;
  return 128;
}

s32 _ShieldCmd(RgRobot *r, RgRobotCmd *c) {
  if (is_damage(c->m_nType)) return _AllowDamageCmd(r, c);
  RgRobotBody *b = r->m_pBody;
  RgRobotShieldWork &w = r->m_pStatus->m_inShield;
  if (c->m_nType == RG_ROBOT_CMD_INVALID_ATTACK) {
    // The block is paid for here at once, while the push and the reaction motion wait for the next
    // pass, where the frame time is known.
    if (w.m_pWeapon) RgWeaponSubShotNum(w.m_pWeapon, c->m_aVal[0].f);
    w.m_bBlocked = 1;
    store3(w.m_afBlockDir, c->m_avVec[0]);
    return 1024;
  }
  if (c->m_nType != RG_ROBOT_CMD_SHOT) return 0;
  const s32 e = c->m_aVal[0].n;
  s32 res = 0;
  // In phase 2 the request is ignored, so a shield on its way down can't be caught and raised
  // again.
  if (e == w.m_eType && w.m_nPhase != 2) w.m_bHold = 1;
  if (e == 2 && w.m_eType != 2 && w.m_nPhase == 0 && _IsBackWeaponReady(b)) res |= _ExecShotOrAttackCmd(r, c);
  return res;
}

// Hissatu, the special attack.
struct HissatuFrame {
  RgRobotBody *b;
  RgRobotHissatuWork *w;
  RgWeapon *w0, *w1;
  // vm is the current speed limit for moving and vd the one for dashing, both already passed
  // through _CalcMaxSpeed.
  f32 vm, vd, dt;
  bool fresh;  // a new action began this frame
  const RgMotionInfoAction *act;
};

void hissatu_max_speed(RgRobotBody *b, f32 v) {
  if (RgGeomPoint *p = rg_robot_point(b)) RgGeomPointSetMaxXYSpd(p, v);
}

void hissatu_home(const HissatuFrame &f) {
  // One of the two hand weapons having a target is enough to turn the robot.
  const bool aim = (f.w0 && RgWeaponIsTargetting(f.w0)) || (f.w1 && RgWeaponIsTargetting(f.w1));
  if (!aim || !f.b->m_pGeom) return;
  RgRobSubHoming(f.b->m_pGeom, (const RgGeomRobot *)f.b->m_pTarget, 4.0f * kPi, f.dt);
  f.b->m_uControl |= 1u;
}

void hissatu_advance(const HissatuFrame &f) { _BodyAdvanceForAttack(f.b, 1.0f); }

// Rushes in at one and a half times dash speed until the first strike window, then falls back to
// moving speed. The first window fires nothing and only returns its flag; the second uses weapon
// 1.
s32 hissatu_0(const HissatuFrame &f) {
  if (f.fresh) {
    hissatu_max_speed(f.b, f.vm);
  } else if (f.w->m_bApproach) {
    hissatu_advance(f);
    hissatu_max_speed(f.b, 1.5f * f.vd);
    if (!f.w->m_bDashEff) {
      rg_robot_start_dash_effect(f.b, 0.5f);
      f.w->m_bDashEff = 1;
    }
  } else {
    hissatu_max_speed(f.b, f.vm);
  }
  hissatu_home(f);
  if (!f.act) {
    shot_stop(f.w1);
    return 0;
  }
  if (f.w->m_nActCount == 1) return 1024;
  if (f.w->m_nActCount == 2) shot(f.w1);
  return 0;
}

// The first window fires weapon 0, the second weapon 1 and the third both. The push forward lasts
// the whole motion, but the turning stops at the first window.
s32 hissatu_1(const HissatuFrame &f) {
  hissatu_advance(f);
  if (f.w->m_bApproach) hissatu_home(f);
  if (!f.act) {
    shot_stop(f.w0);
    shot_stop(f.w1);
    return 0;
  }
  if (f.w->m_nActCount == 1 || f.w->m_nActCount == 3) shot(f.w0);
  if (f.w->m_nActCount == 2 || f.w->m_nActCount == 3) shot(f.w1);
  return 0;
}

s32 hissatu_2(const HissatuFrame &f) {
  stop_lockon(f.w1);
  stop_lockon(f.w0);
  hissatu_home(f);
  if (!f.act) {
    shot_stop(f.w0);
    shot_stop(f.w1);
    return 0;
  }
  // Alternates the hands with an idle frame after each: counts 0, 1, 2, 3, 4 give weapon 1, none,
  // weapon 0, none, weapon 1. The count grows only inside strike windows, so the rhythm depends on
  // frames, not on seconds.
  switch (f.w->m_nVolley % 4) {
    case 0: shot(f.w1); break;
    case 2: shot(f.w0); break;
    default: break;
  }
  set_free(f.w0);
  set_free(f.w1);
  ++f.w->m_nVolley;
  return 0;
}

s32 hissatu_3(const HissatuFrame &f) {
  hissatu_advance(f);
  hissatu_max_speed(f.b, f.vd);
  // The jet and the effect are started once; the push and the speed limit have to be renewed in
  // every frame.
  if (!f.w->m_bDashEff) {
    rg_robot_start_dash_effect(f.b, 0.8f);
    rg_robot_start_jet(f.b, 0.8f);
    f.w->m_bDashEff = 1;
  }
  hissatu_home(f);
  return f.act ? 1024 : 0;
}

// Whether a projectile of the weapon has met a robot.
bool attached_hit_robot(RgWeapon *w) {
  if (!w) return false;
  // The array has room for ATTACH_MAX entries, and the loop stops there even if the reported
  // number is larger.
  RgShot *shots[ATTACH_MAX];
  const u32 n = RgWeaponGetAttachedShot(w, shots);
  for (u32 i = 0; i < n && i < ATTACH_MAX; ++i)
    if (shots[i] && RgShotGetHitRobNum(shots[i]) > 0) return true;
  return false;
}

s32 hissatu_4(RgRobot *r, const HissatuFrame &f) {
  RgShotThread *t1 = f.b->m_apShotThread[1];
  if (f.w->m_bFirst && f.w1 && t1) {
    RgShotThreadSleep(t1);
    shot_stop(f.w1);
  }
  if (f.w->m_bApproach) {
    hissatu_advance(f);
    hissatu_home(f);
  } else if (f.w->m_nMotID == 78 && attached_hit_robot(f.w0) &&
             !RgMotionInfoDBIsDefaultData(InstanceOfRgMotionInfoDB(), 79, f.b->m_nCharID)) {
    // Switches to motion 79 once a projectile of weapon 0 has hit a robot, provided the character
    // has data of its own for it. Time and m_pAction start over so that the first window of 79
    // counts as new; m_nActCount isn't reset, so the numbering below runs on across both motions.
    f.w->m_nMotID = 79;
    f.w->m_pMotInfo = motion_info(f.b, 79);
    f.w->m_pAction = nullptr;
    r->m_pStatus->m_fTime = 0.0f;
    _BodyPlayMotion(f.b, 79);
  }
  if (!f.act) {
    shot_stop(f.w0);
    shot_stop(f.w1);
    set_free(f.w1);
    return 0;
  }
  const s32 n = f.w->m_nActCount;
  if (n == 1) shot(f.w0);
  // Windows 2 to 4 belong to weapon 1, which is set free right after each shot.
  if (2 <= n && n <= 4) {
    shot(f.w1);
    set_free(f.w1);
  }
  return n == 5 ? 1024 : 0;
}

s32 hissatu_5(const HissatuFrame &f) {
  if (f.w->m_bFirst) {
    if (f.w1) RgWeaponPlayMotion(f.w1, 2132);
    stop_lockon(f.w0);
  }
  if (f.w->m_bApproach) {
    hissatu_advance(f);
    hissatu_home(f);
  }
  if (!f.act) {
    shot_stop(f.w0);
    shot_stop(f.w1);
    // Weapon 0 had its lock-on halted in the first frame and fires in the third window, so it may
    // lock on again in the gap after the second.
    if (f.w->m_nActCount == 2) restart_lockon(f.w0);
    return 0;
  }
  if (f.w->m_nActCount == 1 || f.w->m_nActCount == 2) shot(f.w1);
  if (f.w->m_nActCount == 3) shot(f.w0);
  return 0;
}

s32 _HissatuPassTime(RgRobot *r, f32 fTime) {
  RgRobotBody *b = r->m_pBody;
  RgRobotStatus *s = r->m_pStatus;
  RgRobotHissatuWork &w = s->m_inHissatu;
  if (motion_over(b)) {
    _InitMovingStatus(r);
    return 0;
  }
  const RgMotionInfoAction *act = action_at(w.m_pMotInfo, RG_MOTINFO_STRIKE, s->m_fTime);
  // A window spans several frames, so its record is compared with the last one seen; m_nActCount
  // then counts windows instead of frames. The first one also ends the approach.
  const bool fresh = act && act != w.m_pAction;
  if (fresh) {
    w.m_pAction = act;
    ++w.m_nActCount;
    w.m_bApproach = 0;
  }
  const HissatuFrame f = {b,
                          &w,
                          b->m_apWeapon[0],
                          b->m_apWeapon[1],
                          _CalcMaxSpeed(b, b->m_pSpec->m_fMoveSpdMax),
                          _CalcMaxSpeed(b, b->m_pSpec->m_fDashSpdMax),
                          fTime,
                          fresh,
                          act};
  s32 res = 0;
  switch (b->m_nCharID) {
    case 0: res = hissatu_0(f); break;
    case 1: res = hissatu_1(f); break;
    case 2: res = hissatu_2(f); break;
    case 3: res = hissatu_3(f); break;
    case 4: res = hissatu_4(r, f); break;
    case 5: res = hissatu_5(f); break;
    default: break;
  }
  // Cleared after the character's routine, which uses it for its one-time setup.
  w.m_bFirst = 0;
  return res | 512;
}

s32 _HissatuCmd(RgRobot *r, RgRobotCmd *c) { return _AllowDamageCmd(r, c); }

void _HissatuExit(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  // Undoes what any of the six routines may have changed, without asking which one ran; the
  // helpers accept an empty slot.
  for (RgWeapon *w : {b->m_apWeapon[0], b->m_apWeapon[1]}) {
    restart_lockon(w);
    shot_stop(w);
  }
  stop_homing(b);
  rg_robot_set_max_speed(b, b->m_pSpec->m_fMoveSpdMax);
  rg_robot_term_dash_effect(b);
  rg_robot_term_jet(b);
}

void _InitHissatuStatus(RgRobot *r) {
  RgRobotBody *b = r->m_pBody;
  // _SetStatus comes before the setup because the exit hook of the old status runs there. It stops
  // homing or restarts lock-on for several statuses, and would undo anything set up earlier.
  _SetStatus(r, RG_ROBOT_STATUS_HISSATU);
  RgRobotHissatuWork &w = r->m_pStatus->m_inHissatu;
  w = RgRobotHissatuWork{};
  w.m_nMotID = 78;
  w.m_pMotInfo = motion_info(b, 78);
  w.m_bApproach = 1;
  w.m_bFirst = 1;
  r->m_pStatus->m_pCmd = _HissatuCmd;
  r->m_pStatus->m_pPassTime = _HissatuPassTime;
  r->m_pStatus->m_pExit = _HissatuExit;
  _BodyPlayMotion(b, 78);
}

}  // namespace

s32 _ExecDashCmd(RgRobot *pRobot, RgRobotCmd *pCmd) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const RgRobotSpec *robot_spec = b->m_pSpec;
  const s32 mode = robot_spec->m_nDashMode;
  if (mode == RG_DASH_MODE_VR) {
    _InitDashVRStatus(r, &pCmd->m_avVec[0]);
    return 4;
  }
  const bool neo = mode == RG_DASH_MODE_NEO || mode == RG_DASH_MODE_NEO2 || mode == RG_DASH_MODE_NEO3;
  if (neo) {
    // A NEO dash needs a fifth of the full gauge and costs a fiftieth to start. With a full gauge
    // of 2.0 it needs 0.4 and pays 0.04. If refused, the robot stays in its present status.
    if (0.2f * robot_spec->m_fDashTime > b->m_fDashTime) return 4;
    b->m_fDashTime -= 0.02f * robot_spec->m_fDashTime;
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
    // A NEO burst lasts half a second at most, or less if the gauge holds less; the plain dash
    // above may use all of it.
    w.m_fTimeLeft = b->m_fDashTime < 0.5f ? b->m_fDashTime : 0.5f;
  }
  r->m_pStatus->m_pCmd = _DashCmd;
  r->m_pStatus->m_pPassTime = _DashPassTime;
  r->m_pStatus->m_pExit = _DashExit;
  rg_robot_start_jet(b, robot_spec->m_fDashTime);
  rg_robot_start_dash_effect(b, robot_spec->m_fDashTime);
  ZrgSoundRingMoving(b->m_pSound, 1, kEndless);
  return 4;
}

// Starts a jump that peaks at height 7.5, turning toward the target during its first fifth unless
// the robot is confused, has no target, or the eye geometry reports contact.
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
    // The speed that just reaches the top comes from v * v = 2 * g * h. From the ground with
    // gravity 15, 2 * 15 * 7.5 = 225 gives a speed of 15, and the way up and down takes 2 * 15 /
    // 15 = 2 seconds. The lock then lasts 0.4 seconds.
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
  // Set after _SetStatus, whose exit hook may stop a homing still running. The record is rebuilt
  // but keeps its turning rate.
  if (homing && b->m_pGeom) b->m_inHoming = {b->m_pGeom, b->m_pTarget, w.m_fLockTime, 0.0f, b->m_inHoming.m_fRate, 1};
  _BodyPlayMotion(b, 19);
  r->m_pStatus->m_pCmd = _TargettingCmd;
  r->m_pStatus->m_pPassTime = _TargettingPassTime;
  r->m_pStatus->m_pExit = _TargettingExit;
}

s32 _InitDashVRStatus(RgRobot *pRobot, const ZrgVector *pDir) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const RgRobotSpec *robot_spec = b->m_pSpec;
  rg_robot_sleep_shot_threads(b);
  // Below a fifth of the gauge the status stays as it was and 0 is returned, which callers use to
  // keep the present dash going. The shot threads are already asleep by then.
  if (b->m_fDashTime < 0.2f * robot_spec->m_fDashTime) return 0;
  _SetStatus(r, RG_ROBOT_STATUS_VRDASH);
  RgRobotDashVRWork &w = r->m_pStatus->m_inDashVR;
  w = RgRobotDashVRWork{};
  w.m_fHeading = pDir && (pDir->x != 0.0f || pDir->z != 0.0f) ? std::atan2(pDir->x, pDir->z)
                                                                : (b->m_pGeom ? b->m_pGeom->m_fRotate : 0.0f);
  const f32 face = b->m_pGeom ? b->m_pGeom->m_fRotate : 0.0f;
  // Remembers a point 50 units ahead of the present facing, not of the dash, so the robot can turn
  // back to it when the flight ends.
  w.m_afAim[0] = 50.0f * std::sin(face);
  w.m_afAim[2] = 50.0f * std::cos(face);
  w.m_nRollMot = -1;
  switch (robot_spec->m_nDashMode) {
    case RG_DASH_MODE_NEO2: w.m_nCmdMode = 1; break;
    case RG_DASH_MODE_NEO:
    case RG_DASH_MODE_NEO3: w.m_nCmdMode = 0; break;
    default:
      RgError("cannot transit to VR dash mode %d", kFile, __LINE__, robot_spec->m_nDashMode);
      w.m_nCmdMode = -1;
      break;
  }
  r->m_pStatus->m_pCmd = _DashVRExecCmd;
  r->m_pStatus->m_pPassTime = _DashVRPassTime;
  r->m_pStatus->m_pExit = _DashVRExit;
  rg_robot_start_jet(b, robot_spec->m_fDashTime);
  rg_robot_start_dash_effect(b, robot_spec->m_fDashTime);
  rg_robot_set_max_speed(b, robot_spec->m_fDashSpdMax);
  _BodyPlayMotion(b, 50);
  ZrgSoundRingMoving(b->m_pSound, 1, kEndless);
  return 1;
}

void _BodyAdvanceForAttack(RgRobotBody *pBody, f32 fScale) {
  RgRobotBody *b = pBody;
  if (!b->m_pGeom) return;
  ZrgMatrix m;
  RgGeomRobotCalcLocal(b->m_pGeom, &m);
  // Forward is the negated third row of the local matrix, so the push follows the body's real
  // facing.
  const ZrgVector fwd = {-m.m[2][0], -m.m[2][1], -m.m[2][2], 0.0f};
  // Three tenths of the dash thrust: engine power 10 and dash power 2 give 6 at scale 1.
  RgRobSubAcceralate(b->m_pGeom, &fwd, b->m_pSpec->m_fEnginePower * b->m_pSpec->m_fDashPower * 0.3f * fScale);
}

int _IsBackWeaponReady(const RgRobotBody *pBody) {
  const RgWeapon *w = pBody->m_apWeapon[2];
  return w && RgWeaponGetShotNum(w) > 0.0f;
}

s32 _ExecShotOrAttackCmd(RgRobot *pRobot, RgRobotCmd *pCmd) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const s32 e = pCmd->m_aVal[0].n;
  if (e < 0 || e >= 3) {
    assert_prog("RG_EQUIP_TYPE_MIN <= (eType) && (eType) < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
    return 0;
  }
  // The special attack is tested before the slot itself, so the check on the whole weapon set
  // decides, even when the back slot alone couldn't fire.
  if (e == 2 && RgHissatuCheck(b->m_nCharID, b->m_apWeapon)) {
    _InitHissatuStatus(r);
    return 8;
  }
  RgWeapon *w = b->m_apWeapon[e];
  if (!w) return 0;
  // Pulling the trigger of an empty weapon throws it away, unless _InitDropStatus refuses.
  if (RgWeaponGetShotNum(w) <= 0.0f) return _InitDropStatus(r, rg_robot_drop_motion(e), e) ? 512 : 0;
  // A busy weapon is refused, except while its lock-on is active.
  if (!RgWeaponIsNotBusy(w) && !RgWeaponIsActiveLockOnSys(w)) return 0;
  const u32 cont = RgWeaponGetControlFlag(w);
  // A robot without a character has no motion of its own for the weapon.
  const s32 m = 0 <= b->m_nCharID && b->m_nCharID < 6 ? RgWeaponRobotShotMotion(w, b->m_nCharID) : -1;
  const RgMotionInfo *info = motion_info(b, m);
  if (e == 2) {
    // The back weapon needs the whole body, so shooting from both hands is paused.
    for (s32 i = 0; i < 2; ++i)
      if (b->m_apShotThread[i]) RgShotThreadSleep(b->m_apShotThread[i]);
  }
  const u32 cls = cont & RG_WEAPON_CONT_CLASS_MASK;
  if (cls == RG_WEAPON_CLASS_SHIELD) {
    rg_robot_sleep_shot_threads(b);
    _SetStatus(r, RG_ROBOT_STATUS_SHIELD);
    RgRobotShieldWork &sw = r->m_pStatus->m_inShield;
    sw = RgRobotShieldWork{};
    sw.m_bHold = 1;
    sw.m_eType = e;
    sw.m_pWeapon = w;
    sw.m_pMotInfo = info;
    r->m_pStatus->m_pCmd = _ShieldCmd;
    r->m_pStatus->m_pPassTime = _ShieldPassTime;
    r->m_pStatus->m_pExit = _ShieldExit;
    _BodyPlayMotion(b, m);
    // Has to follow _SetStatus: leaving an earlier shield status restarts both lock-ons.
    stop_lockon(b->m_apWeapon[0]);
    stop_lockon(b->m_apWeapon[1]);
    return 32;
  }
  RgShotThread *thread = b->m_apShotThread[e];
  // A normal weapon with a bound thread shoots alongside the current status, so the robot can go
  // on moving. Other cases fall through to the attack status.
  if (cls == RG_WEAPON_CLASS_NORMAL && thread && RgShotThreadGetStatus(thread) != RG_SHOT_THREAD_UNBOUND) {
    RgShotThreadStartDat start = {-1, 0.18f, 0.4f};
    // The fixed times stay for a lock-on weapon or a missing motion. Otherwise the strike window
    // sets them: one from 0.1 to 0.5 gives a first shot at 0.1 and a loop time of 0.5.
    if (!(cont & RG_WEAPON_CONT_LOCKON) && m != -1) {
      start.m_nMotion = m;
      if (const RgMotionInfoAction *a = action_at(info, RG_MOTINFO_STRIKE, 1e8f)) {
        start.m_fFirstShotTime = a->m_fStart;
        start.m_fLoopTime = a->m_fEnd;
      }
    }
    RgShotThreadStart(thread, &start);
    RgWeaponPlayShotMotion(w);
    return 8;
  }
  _InitAttackStatus(r, m == -1 ? 0 : m, w, e);
  return 16;
}

s32 _InitAttackStatus(RgRobot *pRobot, s32 nMotion, RgWeapon *pWeapon, s32 eType) {
  RgRobot *r = pRobot;
  RgRobotBody *b = r->m_pBody;
  const RgMotionInfo *info = motion_info(b, nMotion);
  rg_robot_sleep_shot_threads(b);
  // Without an actor there is no motion to time the attack by, so the status isn't entered.
  if (!b->m_pActor) return 0;
  _SetStatus(r, RG_ROBOT_STATUS_ATTACK);
  RgRobotAttackWork &w = r->m_pStatus->m_inAttack;
  w = RgRobotAttackWork{};
  w.m_pMotInfo = info;
  w.m_pWeapon = pWeapon;
  w.m_bWindUp = 1;
  w.m_bAdvance = 1;
  w.m_eType = eType;
  if (eType == 0 || eType == 1) {
    // 1 - eType is the other hand: slot 0 gives 1 and slot 1 gives 0. The back weapon has no
    // partner, so m_pOther stays null.
    w.m_pOther = b->m_apWeapon[1 - eType];
    stop_lockon(w.m_pOther);
  }
  r->m_pStatus->m_pCmd = _AttackCmd;
  r->m_pStatus->m_pPassTime = _AttackPassTime;
  r->m_pStatus->m_pExit = _AttackExit;
  _BodyPlayMotion(b, nMotion);
  if (pWeapon) {
    RgWeaponPlayShotMotion(pWeapon);
    const RgMotionInfoAction *strike = action_at(info, RG_MOTINFO_STRIKE, 1e8f);
    // Both flags are masked but only the first may be set, so a weapon with the after-target flag
    // doesn't home. The homing is timed to the start of the strike.
    if ((RgWeaponGetControlFlag(pWeapon) & (RG_WEAPON_CONT_WITH_TARGET | RG_WEAPON_CONT_AFTER_TARGET)) ==
            RG_WEAPON_CONT_WITH_TARGET &&
        RgWeaponIsTargetting(pWeapon) && strike && b->m_pGeom)
      b->m_inHoming = {b->m_pGeom, b->m_pTarget, strike->m_fStart, 0.0f, b->m_inHoming.m_fRate, 1};
  }
  return 1;
}

void rg_robot_action_weapon_ops_for_tests(const RgRobotActionWeaponOps *pOps) { s_action.pOps = pOps; }

// Damage.
static s32 _DamagePassTime(RgRobot *r, f32) {
  if (r->m_pStatus->m_fTime >= r->m_pStatus->m_inDamage.m_fStiff) _InitMovingStatus(r);
  return 16;
}

static s32 _ExecDamageCmd(RgRobot *r, RgRobotCmd *c);
static s32 _ExecWeakDamageCmd(RgRobot *r, RgRobotCmd *c);

// A new hit restarts the stagger. Being struck by a body isn't handled, so it costs nothing while
// the robot is already staggering. A dash gets out early only if the hit allowed it.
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
    // Without a given time the stagger grows with the damage, from 0.1 to 10 seconds. At a factor
    // of 0.02, damage 20 gives 0.4 seconds, while damage 1 would give 0.02 and is raised to 0.1.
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
  // The first hit after a reset opens a new sum; later ones add to it.
  if (!(b->m_fWeakWindow > 0.0f)) {
    b->m_fWeakSum = 0.0f;
    b->m_fWeakWindow = window;
  }
  b->m_fWeakSum += damage;
  // With a threshold of 10 and hits of 4, the sums 4 and 8 only slow the robot, and the third hit
  // reaches 12 and staggers it. The sum is passed by value, so the stagger is still measured from
  // 12 although _InitDamageStatus clears the field.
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
    // Only the direction of the vector counts; its length is replaced by the power carried in the
    // command.
    ZrgNormalizeVector(&f, &c->m_avVec[0]);
    ZrgScaleVectorXYZ(&f, &f, c->m_aVal[1].f);
    f.w = 0.0f;
    RgGeomPointAddForce(rg_robot_point(b), &f);
  }
  rg_robot_lose_life(b, c->m_aVal[0].f);
  // The stagger is a fixed half second whatever the damage, and can be escaped by a dash.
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
    // Braking leaves a tenth of the turning power, and only the sign of the value matters.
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

// Puts the standing motion back in place of the braking one, however the status ends.
static void _BreakingExit(RgRobot *r) { _BodyPlayMotionLoop(r->m_pBody, 0); }

// Moving.
s32 _AllowAllCmdInMoving(RgRobot *r, RgRobotCmd *c) {
  RgRobotBody *b = r->m_pBody;
  switch (c->m_nType) {
    case RG_ROBOT_CMD_ACCEL:
      if (!b->m_pGeom) return 0;
      // A dash or special attack may have raised the limit, so walking sets its own again before
      // the push.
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
      // Installed after _SetStatus, so it runs when braking ends and not on the way in.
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
    const ZrgVector &v = rg_robot_point(b)->m_vVel;
    const f32 speed = std::sqrt(v.x * v.x + v.z * v.z), turn = std::fabs(b->m_pGeom->m_fRotVel);
    const s32 a = RgRobSubGetAdvanceMot(b->m_pGeom, 0), o = RgRobSubGetRollMotion(b->m_pGeom);
    // Advancing wins over turning: speed 6 with turn 1 plays the advance motion, speed 3 with turn
    // 1 the roll motion, and speed 3 with turn 0.2 stands still on motion 0. Up and down speed is
    // left out, so falling doesn't look like walking.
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
    // The gauge recovers only in this status, one second for each second spent, up to the full
    // value.
    b->m_fDashTime += fTime;
    if (b->m_fDashTime > b->m_pSpec->m_fDashTime) b->m_fDashTime = b->m_pSpec->m_fDashTime;
  }
  return 0;
}

void _InitMovingStatus(RgRobot *r) {
  _SetStatus(r, RG_ROBOT_STATUS_MOVING);
  // The wanted motion is never -1, so the first pass with a geometry always plays one.
  r->m_pStatus->m_inMoving.m_nMotion = -1;
  r->m_pStatus->m_pCmd = _AllowAllCmdInMoving;
  r->m_pStatus->m_pPassTime = _MovingPassTime;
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
    // The spare leaves its own slot before it is mounted, so the same weapon isn't held in two
    // places. With no spare the slot is left empty.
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
    // Dropping the back weapon may replace a hand weapon's drop that hasn't happened yet; the hand
    // weapon then stays mounted.
    if (c->m_aVal[0].n == 2 && w.m_eType != 2 && w.m_bPending)
      return _InitDropStatus(r, rg_robot_drop_motion(2), 2) ? 512 : 0;
    return 0;
  }
  return _AllowDamageCmd(r, c);
}

s32 _InitDropStatus(RgRobot *pRobot, s32 nMotion, s32 eType) {
  RgRobotBody *b = pRobot->m_pBody;
  // The slot is checked before it is used as an index. Empty slots, unarmed weapons and weapons
  // that are attached shots can't be dropped, and a refusal leaves the status unchanged.
  if (eType < 0 || eType >= 3) return 0;
  RgWeapon *w = b->m_apWeapon[eType];
  if (!w || (RgWeaponGetControlFlag(w) & RG_WEAPON_CONT_CLASS_MASK) == RG_WEAPON_CLASS_UNARMED ||
      RgWeaponIsAttachedShot(w))
    return 0;
  _SetStatus(pRobot, RG_ROBOT_STATUS_DROP);
  RgRobotDropWork &d = pRobot->m_pStatus->m_inDrop;
  d.m_eType = eType;
  d.m_pMotInfo = RgMotionInfoDBGet(InstanceOfRgMotionInfoDB(), nMotion, b->m_nCharID);
  if (!d.m_pMotInfo) assert_prog("pMotInfo != NIL", kRobotFile, __LINE__);
  // The weapon stays mounted for now; _DropPassTime clears this when it makes the exchange.
  d.m_bPending = 1;
  pRobot->m_pStatus->m_pCmd = _DropCmd;
  pRobot->m_pStatus->m_pPassTime = _DropPassTime;
  _BodyPlayMotion(b, nMotion);
  return 1;
}
