/*
 * Steers one robot against another, one decision step per call of _JobEnemy. A step first reads
 * both robots into a Look, then works through turn, move and attack in that order, and each of the
 * three keeps a mode and a frame count in RgEnemyControl between steps. The move step depends on
 * the turn chosen before it, and the attack step on the move mode. Bits of m_uLevel switch tactics
 * on, and its skill part shortens the random waits. Commands go out through the RgRobot calls,
 * while the Look stays as it was read.
 */
#include "game1/robot/rg_enemy.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "game1/engine/scalar.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_enemy.euc";
constexpr f32 kPi = 3.1415927f;

// A broken angle (not finite) counts as 0 so that nothing stays NaN.
f32 wrap(f32 a) {
  const f32 w = zrg_wrap_angle(a);
  return std::isnan(w) ? 0.0f : w;
}

// Angles run from +z towards +x, the inverse of dir_of: x = 1, z = 0 gives pi/2.
f32 heading(f32 x, f32 z) { return (x == 0.0f && z == 0.0f) ? 0.0f : std::atan2(x, z); }

// The direction of an angle, from the engine's sine and cosine.
ZrgVector dir_of(f32 t) { return {zglSin(t), 0.0f, zglCos(t), 0.0f}; }

// |cos| of the angle between two vectors; -1 when one of them is zero.
f32 abs_cos(const ZrgVector &a, const ZrgVector &b) {
  const f32 la = ZrgLengthVector(&a), lb = ZrgLengthVector(&b);
  // The negated tests also catch a NaN length, which would otherwise reach the division.
  if (!(la > 0.0f) || !(lb > 0.0f)) return -1.0f;
  return std::fabs(ZrgInnerVector(&a, &b) / (la * lb));
}

// The cosine itself, a zero vector counting as 0.
f32 signed_cos(const ZrgVector &a, const ZrgVector &b) {
  const f32 la = ZrgLengthVector(&a), lb = ZrgLengthVector(&b);
  if (!(la > 0.0f) || !(lb > 0.0f)) return 0.0f;
  return ZrgInnerVector(&a, &b) / (la * lb);
}

// What the job asks of a weapon, through the weapon module.
enum EssKind { ESS_NONE, ESS_ATTACK, ESS_SHIELD, ESS_SHOT, ESS_OTHER };

const RgWeapon *weapon_in(const RgRobot *r, s32 slot) { return RgRobotGetWeapon(r, slot); }

EssKind ess_kind(const RgWeapon *w) {
  const RgWeaponEss *e = w ? RgWeaponGetEss(w) : nullptr;
  if (!e) return ESS_NONE;
  if (RgWeaponEssCastToAttack(e)) return ESS_ATTACK;
  if (RgWeaponEssCastToShield(e)) return ESS_SHIELD;
  if (RgWeaponEssCastToShot(e)) return ESS_SHOT;
  return ESS_OTHER;
}

f32 shot_busy(const RgWeapon *w) {
  const RgWeaponShotEss *s = w ? RgWeaponEssCastToShot(RgWeaponGetEss(w)) : nullptr;
  return s ? s->m_fBusyTime : 0.0f;
}

// Every kind of shot keeps its speed (a fire its length) right after the
// common head, so one read serves them all.
static_assert(offsetof(RgHomingShotEssence, m_fSpeed) == offsetof(RgNormalShotEssence, m_fSpeed));
static_assert(offsetof(RgGrenadeEssence, m_inHoming.m_fSpeed) == offsetof(RgNormalShotEssence, m_fSpeed));
static_assert(offsetof(RgBeamEssence, m_fSpeed) == offsetof(RgNormalShotEssence, m_fSpeed));
static_assert(offsetof(RgFireEssence, m_fLength) == offsetof(RgNormalShotEssence, m_fSpeed));

// "life" x "spd" of the shot type; negative when the weapon has none.
f32 shot_reach(const RgWeapon *w) {
  const RgWeaponEss *e = w ? RgWeaponGetEss(w) : nullptr;
  const RgShotEssence *s = e ? e->m_pShotEss : nullptr;
  if (!s) return -1.0f;
  // A life of 2 and a speed of 30 reach 60. The cast holds only as long as the offset asserts
  // above do.
  return s->m_fLife * reinterpret_cast<const RgNormalShotEssence *>(s)->m_fSpeed;
}

f32 shot_capacity(const RgWeapon *w) {
  const RgWeaponEss *e = w ? RgWeaponGetEss(w) : nullptr;
  return e ? e->m_fShotNum : 0.0f;
}

int targetting_and_locked(const RgWeapon *w) { return RgWeaponIsTargetting(w) && RgWeaponIsLockedOn(w); }

// One reading of both robots, taken at the start of a step and not refreshed by the commands sent
// later in it. Names ending in 0 belong to the controlled robot, those ending in 1 to its enemy.
// Slots in w may be null.
struct Look {
  ZrgVector p0, p1, d, vel0, vel1;
  f32 L, face, face1, bearing, delta, a, sp0, sp1, life0, life1;
  u32 s0, s1;
  bool seeing;
  const RgWeapon *w[3];
};

const RgGeomPoint *point_of(const RgGeomRobot *g) { return &g->m_inBall.m_inPoint; }

bool look(const RgEnemyControl *e, Look *o) {
  const RgRobot *r0 = e->m_inHead.m_pRobot, *r1 = e->m_pEnemy;
  const RgGeomRobot *g0 = RgRobotGetGeom(r0), *g1 = RgRobotGetGeom(r1);
  if (!g0 || !g1) {
    assert_prog("pGeom != NIL", kFile, __LINE__);
    return false;
  }
  __RgGeomPointGetPos(point_of(g0), &o->p0, kFile, __LINE__);
  __RgGeomPointGetPos(point_of(g1), &o->p1, kFile, __LINE__);
  o->d = {o->p1.x - o->p0.x, 0.0f, o->p1.z - o->p0.z, 0.0f};
  o->L = ZrgLengthVector(&o->d);
  // With both robots on one spot d stays zero and heading gives 0. Height is left out of d, so L
  // is the flat distance.
  if (o->L > 0.0f) {
    o->d.x /= o->L;
    o->d.z /= o->L;
  }
  o->face = RgGeomRobotGetRotate(g0);
  o->face1 = RgGeomRobotGetRotate(g1);
  o->bearing = heading(o->d.x, o->d.z);
  o->delta = wrap(o->bearing - o->face);
  o->a = std::fabs(o->delta);
  RgGeomPointGetVel(point_of(g0), &o->vel0);
  RgGeomPointGetVel(point_of(g1), &o->vel1);
  o->vel0.w = o->vel1.w = 0.0f;
  o->sp0 = RgGeomPointGetSpeed(point_of(g0));
  o->sp1 = RgGeomPointGetSpeed(point_of(g1));
  o->life0 = RgRobotGetLife(r0);
  o->life1 = RgRobotGetLife(r1);
  o->s0 = (u32)RgRobotGetStatusFlags(r0);
  o->s1 = (u32)RgRobotGetStatusFlags(r1);
  o->seeing = (o->s0 & 0x1) != 0;
  for (s32 i = 0; i < 3; ++i) o->w[i] = weapon_in(r0, i);
  return true;
}

// Working state of one step, built anew by each _JobEnemy call. Whatever must last until the next
// step belongs in e.
struct Job {
  RgEnemyControl *e;
  RgRobot *robot;
  Look v;
  // Shifts the distance limits of the move choice: the smaller it is, the closer the robot goes
  // before it backs off.
  f32 k;
  bool targetting;  // a targeting turn was asked for in this step
  s32 skill() const { return (s32)(e->m_uLevel & RG_ENEMY_LEVEL_SKILL); }
  bool level(u32 bit) const { return (e->m_uLevel & bit) != 0; }
  s32 rnd(u32 mask, s32 base) const { return rg_enemy_rand_frames(mask, base, e->m_uLevel); }
  void flip_side() { e->m_nSide = e->m_nSide ? 0 : 1; }
  void move(s32 mode, s32 frames) {
    e->m_nMoveMode = mode;
    e->m_nMoveFrames = frames;
  }
  void ask_dash() { e->m_uMoveFlags |= RG_ENEMY_MOVE_DASH_REQ; }
  bool asked_dash() const { return (e->m_uMoveFlags & RG_ENEMY_MOVE_DASH_REQ) != 0; }
};

// Keeps the robot from strafing without end. Each strafing step adds 2 until a freshly drawn limit
// is passed (320 to 560 at skill 0), which starts the press frames. While these run, choose_move
// takes choose_spacing instead of choose_strafe, and k is 5 lower.
void pressure(Job &j) {
  RgEnemyControl *e = j.e;
  if (e->m_nMoveMode == RG_ENEMY_MOVE_STRAFE) {
    if (e->m_nStrafePressure <= j.rnd(0xF0, 120) + 200)
      e->m_nStrafePressure += 2;
    else
      e->m_nPressFrames = j.rnd(0x320, 400) + 256;
  } else if (e->m_nStrafePressure != 0) {
    --e->m_nStrafePressure;
  }
  if (e->m_nPressFrames != 0) {
    --e->m_nPressFrames;
    if (j.level(RG_ENEMY_LEVEL_PRESS) && e->m_nPressFrames != 0) --e->m_nPressFrames;
    j.k -= 5.0f;
    if (e->m_nStrafePressure != 0) --e->m_nStrafePressure;
  }
}

void choose_turn(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  s32 mode = RG_ENEMY_TURN_NONE, frames = 0;
  const s32 search_at = 500 - j.rnd(0x190, 200);
  // The cast keeps the comparison signed. At skill 0 the draw lies between 200 and 600, so
  // search_at lies between 300 and -100, and a negative value must pass at once.
  if ((s32)e->m_uBlindFrames >= search_at && !v.seeing && v.L >= 50.0f) {
    e->m_nTurnTimer = 0;
    ++e->m_uTurnTries;
    const f32 q = kPi / 4.0f;
    // The rate is raised to at least pi/4 and given the sign of delta. A delta of exactly 0 has no
    // side, so a rate that is already large enough is reversed.
    if (std::fabs(e->m_fTurnRate) < q)
      e->m_fTurnRate = v.delta > 0.0f ? q : -q;
    else if (v.delta > 0.0f)
      e->m_fTurnRate = std::fabs(e->m_fTurnRate);
    else if (v.delta < 0.0f)
      e->m_fTurnRate = -std::fabs(e->m_fTurnRate);
    else
      e->m_fTurnRate = -e->m_fTurnRate;
    mode = RG_ENEMY_TURN_SEARCH;
    frames = 60;
  } else if (v.a > kPi / 8.0f) {
    const f32 rel = wrap(wrap(v.face1) - wrap(v.face));
    const bool low = v.p0.y <= 1.51f;
    // Turn tries grow with each search or plain turn picked and shrink while the enemy is nearly
    // ahead. Once they pass the draw (40 to 120 at skill 0), an enemy far behind is met with a
    // targeting turn instead.
    const bool behind =
        !(v.s0 & 0x100) && v.a > 3.0f * kPi / 4.0f && j.rnd(0x50, 40) < (s32)e->m_uTurnTries;
    const bool far_off = j.level(RG_ENEMY_LEVEL_TARGETTING) && v.a > kPi / 2.0f &&
                         e->m_nMoveMode != RG_ENEMY_MOVE_STRAFE && rel > kPi / 2.0f;
    if (low && (behind || far_off)) {
      e->m_uTurnTries = 0;
      mode = RG_ENEMY_TURN_TARGETTING;
      frames = j.rnd(0x1E, 15);
      j.targetting = true;
    } else {
      mode = RG_ENEMY_TURN_TOWARD;
      frames = j.rnd(0x3C, 30);
      ++e->m_uTurnTries;
      e->m_nTurnTimer = 0;
      e->m_fTurnRate = v.delta > 0.0f ? kPi / 4.0f : -kPi / 4.0f;
    }
  } else if (e->m_uTurnTries != 0) {
    --e->m_uTurnTries;
  }
  // A pick that is not adopted here has still changed the tries and the turn rate, so tries can
  // mount on every step the robot faces away. A targeting turn is adopted regardless, because
  // j.targetting already makes _JobEnemy send the command.
  const bool now = (j.level(RG_ENEMY_LEVEL_MOVE_TURN) && !(v.s0 & 0x100)) || e->m_nMoveMode == RG_ENEMY_MOVE_CHOOSE;
  if (now || mode == RG_ENEMY_TURN_TARGETTING) {
    e->m_nTurnMode = mode;
    e->m_nTurnFrames = frames;
  }
}

void run_turn(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  switch (e->m_nTurnMode) {
    case RG_ENEMY_TURN_SEARCH:
    case RG_ENEMY_TURN_TOWARD: {
      const bool search = e->m_nTurnMode == RG_ENEMY_TURN_SEARCH;
      RgRobotAccelarateRotate(j.robot, e->m_fTurnRate);
      // The timer stays 0 until the enemy is in view or nearly ahead, then counts a short overrun.
      // When that is over a search ends, while a turn towards the enemy swings back with the
      // opposite rate until its frames run out.
      if (e->m_nTurnTimer == 0) {
        if (search ? (v.seeing && (v.a < kPi / 2.0f || j.level(0x2))) : v.a < kPi / 16.0f)
          e->m_nTurnTimer = j.rnd(0x0F, 7);
      } else if (--e->m_nTurnTimer == 0) {
        if (search) {
          e->m_nTurnMode = RG_ENEMY_TURN_NONE;
          e->m_nTurnFrames = 0;
          return;
        }
        e->m_fTurnRate = -e->m_fTurnRate;
      }
      if (--e->m_nTurnFrames <= 0) {
        e->m_nTurnMode = RG_ENEMY_TURN_NONE;
        e->m_nTurnFrames = 0;
      }
      break;
    }
    case RG_ENEMY_TURN_TARGETTING:
      // The count rests in the step that asked for the turn and while the robot is rising.
      if (!j.targetting && !(v.vel0.y > 0.01f)) --e->m_nTurnFrames;
      if (e->m_nTurnFrames <= 0) {
        e->m_nTurnMode = RG_ENEMY_TURN_NONE;
        e->m_nTurnFrames = 0;
      }
      break;
    default: break;
  }
}

// Rule d of the move choice: strafing, its side and its dash.
void choose_strafe(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  j.move(RG_ENEMY_MOVE_STRAFE, j.rnd(0x3C, 30));
  if (j.level(RG_ENEMY_LEVEL_LOCK_SIDE) && (v.s1 & 0x2)) {
    if (e->m_nAttackMode == RG_ENEMY_ATTACK_CHOOSE && v.a < kPi / 8.0f) j.flip_side();
    j.ask_dash();
  } else if (v.L >= 5.0f || j.level(RG_ENEMY_LEVEL_MELEE)) {
    // A strafe that ran its full time but left the robot slower than 1.0 changes side. With the
    // side level, or without a finished strafe, the difference in facing picks the side instead.
    if (!j.level(RG_ENEMY_LEVEL_SIDE) && (e->m_uMoveFlags & RG_ENEMY_MOVE_STRAFE_END)) {
      if (v.sp0 < 1.0f) j.flip_side();
    } else {
      const f32 rel = wrap(wrap(v.face1) - wrap(v.face));
      if (rel <= -3.0f * kPi / 8.0f)
        e->m_nSide = 1;
      else if (rel >= 3.0f * kPi / 8.0f)
        e->m_nSide = 0;
      else if (j.level(RG_ENEMY_LEVEL_DASH) || !(v.a < kPi / 8.0f))
        j.ask_dash();
    }
  } else {
    (void)ZrgRandInt();
    if (j.level(RG_ENEMY_LEVEL_DASH)) j.ask_dash();
  }
  if (j.level(RG_ENEMY_LEVEL_DASH) && v.a < kPi / 16.0f) j.ask_dash();
}

// Rule e: keeping the distance.
void choose_spacing(Job &j) {
  const Look &v = j.v;
  if (j.level(RG_ENEMY_LEVEL_LOCK_SIDE) && (v.s1 & 0x2)) {
    j.flip_side();
    j.move(RG_ENEMY_MOVE_STRAFE, j.rnd(0x1E, 15) + 60);
  } else if (!(v.s1 & 0x40)) {
    const bool melee = j.level(RG_ENEMY_LEVEL_MELEE);
    // With k = 10 the robot retreats below 30, stands from there up to 50 and goes forward beyond.
    // The dash past 100 needs k above 30, because choose_move has already sent L >= k + 70 to the
    // approach.
    if (v.L < j.k + 20.0f) {
      j.move(RG_ENEMY_MOVE_RETREAT, j.rnd(0x32, 25));
    } else if (!(v.s1 & 0x2) && v.L < j.k + 40.0f && !melee) {
      j.move(RG_ENEMY_MOVE_STAND, j.rnd(0x14, 10));
    } else {
      j.move(RG_ENEMY_MOVE_FORWARD, j.rnd(0x14, 10));
      if (v.L > 100.0f) j.ask_dash();
    }
  } else {
    if (!(v.s1 & 0x2) && v.L < j.k + 40.0f && !j.level(RG_ENEMY_LEVEL_MELEE))
      j.move(RG_ENEMY_MOVE_STAND, j.rnd(0x14, 10));
    else
      j.move(RG_ENEMY_MOVE_STRAFE, j.rnd(0x0A, 5) + 20);
  }
  if (j.level(RG_ENEMY_LEVEL_DASH) && v.a < kPi / 16.0f) j.ask_dash();
  if (v.s1 & 0x40) j.ask_dash();
}

void choose_move(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  const s32 m = e->m_nMoveMode;
  if (j.level(RG_ENEMY_LEVEL_AVOID) && m != RG_ENEMY_MOVE_CHOOSE && m != RG_ENEMY_MOVE_STAND &&
      m != RG_ENEMY_MOVE_AVOID && m != RG_ENEMY_MOVE_DEAD) {
    // A sharp change of direction together with almost no speed is taken as being stopped by
    // something, and it breaks off the current move. The previous velocity must still be in
    // m_vLastVel here.
    const f32 c = abs_cos(e->m_vLastVel, v.vel0);
    if ((c < 0.5f) && v.sp0 < 0.2f) {  // a zero velocity gives -1: counts as a change
      e->m_nSide = v.delta > 0.0f ? 1 : 0;
      // A full stop gives a cosine of 0 and so the wider turn: a last heading of 0 leads to an
      // escape at 5 pi/8, or 112.5 degrees.
      const f32 turn = signed_cos(e->m_vLastVel, v.vel0) < 0.0f ? 3.0f * kPi / 8.0f : 5.0f * kPi / 8.0f;
      e->m_fEscapeDir = wrap(heading(e->m_vLastVel.x, e->m_vLastVel.z) + turn);
      j.move(RG_ENEMY_MOVE_AVOID, j.rnd(0x32, 25));
    }
  }
  // A move under way goes on until move_vector puts the mode back to choose; only the escape above
  // may interrupt it.
  if (e->m_nMoveMode != RG_ENEMY_MOVE_CHOOSE) return;
  if (v.a >= 3.0f * kPi / 8.0f) {
    j.move(RG_ENEMY_MOVE_BACK, j.rnd(0x32, 25));
  } else if (!(v.s1 & 0x62) && v.seeing && v.sp1 < 0.05f && e->m_uHitPressure == 0) {
    // At 5 or nearer no move is picked: the mode stays at choose, move_vector gives a zero vector,
    // and the next step decides again.
    if (v.L > 5.0f) {
      e->m_uMoveFlags &= ~RG_ENEMY_MOVE_DASH_REQ;
      j.move(RG_ENEMY_MOVE_FORWARD, j.rnd(0x0A, 5));
    }
  } else if (v.L >= j.k + 70.0f) {
    j.move(RG_ENEMY_MOVE_APPROACH, j.rnd(0x32, 25));
  } else if (e->m_nPressFrames == 0 && (j.level(RG_ENEMY_LEVEL_PRESS) || (v.s1 & 0x2))) {
    choose_strafe(j);
  } else {
    choose_spacing(j);
  }
  // Cleared after choose_strafe has had its chance to read it, so the mark of one finished strafe
  // does not reach a later choice.
  e->m_uMoveFlags &= ~RG_ENEMY_MOVE_STRAFE_END;
}

ZrgVector move_vector(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  ZrgVector out = {0.0f, 0.0f, 0.0f, 0.0f};
  const bool turning = e->m_nTurnMode != RG_ENEMY_TURN_NONE;
  // A robot that may not move while turning gives up its move altogether and chooses afresh after
  // the turn.
  if (turning && (!j.level(RG_ENEMY_LEVEL_MOVE_TURN) || (v.s0 & 0x100))) {
    e->m_uMoveFlags &= ~(RG_ENEMY_MOVE_DASH_REQ | RG_ENEMY_MOVE_BREAK_REQ);
    j.move(RG_ENEMY_MOVE_CHOOSE, 0);
    return out;
  }
  // The job counts frames down after this call, and a move still gives its direction in the step
  // that ends it. A move of 5 frames therefore steers for six steps unless broken off.
  const bool done = e->m_nMoveFrames <= 0;
  switch (e->m_nMoveMode) {
    case RG_ENEMY_MOVE_RETREAT:
      if (!j.level(RG_ENEMY_LEVEL_MELEE)) {
        out = {-v.d.x, 0.0f, -v.d.z, 0.0f};
        if (done) e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
        break;
      }
      // A melee robot never backs away: the retreat becomes an approach and keeps its remaining
      // frames.
      e->m_nMoveMode = RG_ENEMY_MOVE_APPROACH;
      [[fallthrough]];
    case RG_ENEMY_MOVE_APPROACH:
      out = v.d;
      if (done) e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
      break;
    case RG_ENEMY_MOVE_FORWARD:
    case RG_ENEMY_MOVE_BACK:
      out = dir_of(v.face);
      if (e->m_nMoveMode == RG_ENEMY_MOVE_BACK) out = {-out.x, 0.0f, -out.z, 0.0f};
      if (done) e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
      break;
    case RG_ENEMY_MOVE_STAND:
      if (done) e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
      break;
    case RG_ENEMY_MOVE_STRAFE: {
      const f32 side = e->m_nSide ? kPi / 4.0f : -kPi / 4.0f;
      // A plain strafe goes 45 degrees off the robot's own facing, with a push away from the enemy
      // when closer than k + 20. With a dash waiting it goes 45 degrees off the line to the enemy
      // instead.
      if (!j.asked_dash()) {
        out = dir_of(v.face + side);
        if (v.L < j.k + 20.0f) {
          out.x -= v.d.x;
          out.z -= v.d.z;
        }
      } else {
        out = dir_of(v.bearing + side);
      }
      if (done) {
        e->m_uMoveFlags |= RG_ENEMY_MOVE_STRAFE_END;
        e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
      }
      break;
    }
    case RG_ENEMY_MOVE_AVOID:
      out = dir_of(e->m_fEscapeDir);
      if (done) {
        const f32 c = abs_cos(e->m_vLastVel, v.vel0);
        // As long as the robot keeps moving along its line, the escape swings on by pi/4. The sum
        // is left unwrapped so that repeated swings can run past the 2 pi limit and end the
        // escape. A zero velocity gives -1 and ends it at once.
        if (c > 0.5f && std::fabs(e->m_fEscapeDir - kPi / 2.0f) < 2.0f * kPi) {
          e->m_fEscapeDir += e->m_nSide ? kPi / 4.0f : -kPi / 4.0f;
          e->m_nMoveFrames = j.rnd(0x14, 10) + 10;
        } else {
          e->m_nSide = 0;
          e->m_nMoveMode = RG_ENEMY_MOVE_CHOOSE;
        }
      }
      break;
    default: break;
  }
  out.y = 0.0f;
  out.w = 0.0f;
  return out;
}

void break_rule(Job &j, const ZrgVector &vec) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  // Braking needs the robot's own status bit 0x100. It also takes back a waiting dash, which would
  // otherwise go out in a later step.
  if ((v.s0 & 0x100) && e->m_nMoveMode != RG_ENEMY_MOVE_AVOID &&
      ((v.a < kPi / 4.0f && !(v.s1 & 0x2)) || !(v.s1 & 0x1) || v.L > 150.0f)) {
    RgRobotBreak(j.robot);
    e->m_uMoveFlags &= ~(RG_ENEMY_MOVE_DASH_REQ | RG_ENEMY_MOVE_BREAK_REQ);
  } else {
    RgRobotAccelarate(j.robot, &vec);
  }
}

void dash_rule(Job &j, const ZrgVector &vec) {
  // Without the dash level a request waits while the robot accelerates, and the dash goes out in
  // the last step of the move, still in that move's direction.
  if (j.e->m_nMoveFrames < 1 || j.level(RG_ENEMY_LEVEL_DASH)) {
    RgRobotDash(j.robot, &vec);
    j.e->m_uMoveFlags &= ~RG_ENEMY_MOVE_DASH_REQ;
  } else {
    break_rule(j, vec);
  }
}

// Sends the movement command for the step, by falling priority: dodge, requested brake, a dash in
// progress, a new dash, and last braking or accelerating. vec is a copy because a dodge replaces
// the chosen direction.
void motor(Job &j, ZrgVector vec) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  u32 &f = e->m_uMoveFlags;
  // The mark falls with status bit 0x4. Until then it blocks a new dodge, however high the hit
  // pressure is.
  if (!(v.s0 & 0x4)) f &= ~RG_ENEMY_MOVE_DASHING;
  if ((s32)e->m_uHitPressure > j.rnd(0x3C, 30) && !(f & RG_ENEMY_MOVE_DASHING)) {
    f |= RG_ENEMY_MOVE_DODGE;
    vec = dir_of(v.bearing + ((e->m_uHitPressure & 1) ? kPi / 4.0f : -kPi / 4.0f));
  }
  if (f & RG_ENEMY_MOVE_DODGE) {
    RgRobotDash(j.robot, &vec);
    f &= ~(RG_ENEMY_MOVE_DASH_REQ | RG_ENEMY_MOVE_DODGE | RG_ENEMY_MOVE_DASHING);
    f |= RG_ENEMY_MOVE_DASHING;
  } else if (f & RG_ENEMY_MOVE_BREAK_REQ) {
    RgRobotBreak(j.robot);
    f &= ~(RG_ENEMY_MOVE_DASH_REQ | RG_ENEMY_MOVE_BREAK_REQ);
  } else if ((v.s0 & 0x4) && !(v.s0 & 0x100) && e->m_nMoveMode != RG_ENEMY_MOVE_AVOID) {
    const bool dashing = (f & RG_ENEMY_MOVE_DASHING) != 0;
    if (((v.s1 & 0x2) && !(v.s0 & 0x2) && e->m_nMoveFrames <= 0 && !dashing) ||
        (dashing && (s32)e->m_uHitPressure > j.rnd(0x50, 40)))
      RgRobotDashContinue(j.robot);
    if (f & RG_ENEMY_MOVE_DASH_REQ)
      dash_rule(j, vec);
    else
      RgRobotAccelarate(j.robot, &vec);
  } else if (f & RG_ENEMY_MOVE_DASH_REQ) {
    dash_rule(j, vec);
  } else {
    break_rule(j, vec);
  }
}

void shoot(Job &j) {
  const s32 slot = j.e->m_nWeaponSlot;
  // The gate in run_attack is open when there is no weapon, so a slot outside 0 to 2 has to be
  // stopped here.
  if (slot >= 0 && slot <= 2) RgRobotShot(j.robot, slot);
}

// The slot of the first weapon with the bits by the side the enemy is on.
s32 pick_slot(const u32 t[3], u32 bits, f32 delta) {
  if ((t[0] & bits) && delta > 0.0f) return 0;
  if ((t[1] & bits) && delta < 0.0f) return 1;
  if (t[2] & bits) return 2;
  if (t[0] & bits) return 0;
  return 1;
}

bool both_shots_alike(const RgWeapon *a, const RgWeapon *b) {
  if (ess_kind(a) != ESS_SHOT || ess_kind(b) != ESS_SHOT) return false;
  const f32 ta = shot_busy(a), tb = shot_busy(b);
  // Busy times within a factor of two are alike: 1.0 and 1.8 are, 1.0 and 2.5 are not.
  return ta <= 2.0f * tb && tb <= 2.0f * ta;
}

void choose_attack(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  // Set before the tests so that each early return leaves the choice open, and run_attack comes
  // back here in the next step.
  e->m_nAttackMode = RG_ENEMY_ATTACK_CHOOSE;
  if ((!(v.s0 & 0x2) && v.a >= kPi / 8.0f && (j.level(RG_ENEMY_LEVEL_SHOT_CHECK) || v.a >= 3.0f * kPi / 8.0f)) ||
      (!v.seeing && !j.level(RG_ENEMY_LEVEL_BLIND)))
    return;
  s32 mode, frames;
  if ((v.s1 & 0x10) || v.vel1.y > 0.01f) {
    mode = RG_ENEMY_ATTACK_FREE;
    frames = v.L > 35.0f ? j.rnd(0x23, 17) : j.rnd(0x0F, 7);
  } else if (v.sp1 >= 0.1f || v.L >= 20.0f) {
    if (v.L >= 35.0f) {
      mode = RG_ENEMY_ATTACK_AIM;
      frames = j.rnd(0x1E, 15);
    } else {
      mode = RG_ENEMY_ATTACK_AT_ONCE;
      frames = j.rnd(0x14, 10);
    }
  } else {
    mode = RG_ENEMY_ATTACK_FREE;
    frames = j.rnd(0x0F, 7);
  }
  e->m_uShotFlags = 0;
  const s32 prev = e->m_nWeaponSlot;
  e->m_nWeaponSlot = RG_ENEMY_SLOT_NONE;
  u32 t[3];
  for (s32 i = 0; i < 3; ++i) t[i] = _GetWeaponTypeFlag(v.w[i], i, frames);
  // Nothing here takes the melee level back. From the next step on it lowers k by 45 and turns
  // retreats into approaches.
  if (!j.level(RG_ENEMY_LEVEL_MELEE) && (t[0] & 0x8060) && (t[1] & 0x8060) && (t[2] & 0x8060))
    e->m_uLevel |= RG_ENEMY_LEVEL_MELEE;
  auto cancel = [&] {
    // The old slot is put back so that alternating still goes by the last attack that was
    // accepted.
    e->m_nWeaponSlot = prev;
    e->m_nAttackMode = RG_ENEMY_ATTACK_CHOOSE;
  };

  const bool any_shield = ((t[0] | t[1] | t[2]) & RG_ENEMY_WPN_SHIELD) != 0;
  const bool shield_pre = any_shield && (v.s1 & 0x42) && v.seeing && v.L > 16.0f;
  if (shield_pre && v.L < 70.0f && !(v.s1 & 0x80) && v.life0 > v.life1 + 10.0f && v.a < kPi / 8.0f) {
    e->m_nWeaponSlot = pick_slot(t, RG_ENEMY_WPN_SHIELD, v.delta);
    e->m_nAttackFrames = frames + j.rnd(0x320, 400) + 200;
    // Shield mode uses this field as a counter instead of flags, so it has to start at 0.
    e->m_uShotFlags = 0;
    e->m_nAttackMode = RG_ENEMY_ATTACK_SHIELD;
    e->m_uMoveFlags &= ~RG_ENEMY_MOVE_DASH_REQ;
    return;
  }
  if (!shield_pre && ((t[0] | t[1] | t[2]) & RG_ENEMY_WPN_MELEE) && v.L < 15.0f && v.a < kPi / 4.0f &&
      !(v.s1 & 0x40)) {
    e->m_nWeaponSlot = pick_slot(t, RG_ENEMY_WPN_MELEE, v.delta);
    e->m_nAttackMode = v.L < 10.0f ? RG_ENEMY_ATTACK_AT_ONCE : RG_ENEMY_ATTACK_AIM;
    if (v.a > kPi / 8.0f) e->m_uShotFlags |= RG_ENEMY_SHOT_ALIGN_OK;
    e->m_nAttackFrames = frames + j.rnd(0x14, 10);
    e->m_uMoveFlags &= ~RG_ENEMY_MOVE_DASH_REQ;
    return;
  }

  // Shots.
  s32 slot = -1, first = -1;
  const f32 side = kPi / 32.0f;
  if (t[0] < 0x20 && t[1] < 0x20 && j.level(RG_ENEMY_LEVEL_ALTERNATE)) {
    first = prev == 0 ? 1 : 0;
    if (prev >= 0 && prev <= 2 && both_shots_alike(v.w[prev], v.w[first])) {
      // Alternating at half the busy time lets each of two like weapons come round after about one
      // full busy time. A busy time of 1.0 with a frame time of 0.05 gives at least 10 frames.
      const s32 f = (s32)(shot_busy(v.w[first]) / (2.0f * RgGetFrameTime()));
      if (f > frames) frames = f;
      slot = first;
    } else {
      // Within pi/32 of straight ahead neither side is preferred, so slot 2 is taken if its type
      // allows it.
      slot = v.delta > side ? 0 : v.delta < -side ? 1 : (t[2] < 0x20 ? 2 : 0);
    }
  } else if (t[0] < 0x20 && v.delta > side) {
    slot = 0;
  } else if (t[1] < 0x20 && v.delta < -side) {
    slot = 1;
  } else if (t[2] < 0x20) {
    slot = 2;
  } else if (t[0] < 0x20) {
    slot = 0;
  } else if (t[1] < 0x20) {
    slot = 1;
  } else {
    cancel();
    return;
  }
  e->m_nWeaponSlot = slot;
  e->m_nAttackMode = mode;
  e->m_nAttackFrames = frames;
  auto take_flags = [&](s32 s) {
    if (t[s] & RG_ENEMY_WPN_REPEAT) e->m_uShotFlags |= RG_ENEMY_SHOT_REPEAT;
    if (t[s] & RG_ENEMY_WPN_FREE) e->m_uShotFlags |= RG_ENEMY_SHOT_ALIGN_OK;
  };
  take_flags(slot);
  if (first >= 0 && first != slot) take_flags(first);
  if (j.level(RG_ENEMY_LEVEL_SHOT_CHECK)) e->m_uShotFlags |= RG_ENEMY_SHOT_NEED_AIM;

  const RgWeapon *w = v.w[slot];
  if (j.level(RG_ENEMY_LEVEL_SHOT_CHECK) && t[slot] < 0x20 && w) {
    if (v.L > 25.0f) {
      // The cosine is 1 for an enemy moving along the line of fire and 0 for one crossing it or
      // standing. With half the shots left it must be at least 0.6, with a full load 0.1. A
      // capacity of 0 counts as full.
      const f32 c = std::fabs(signed_cos(v.d, v.vel1));
      const f32 cap = shot_capacity(w);
      const f32 left = cap > 0.0f ? RgWeaponGetShotNum(w) / cap : 1.0f;
      if (left + c < 1.1f) {
        cancel();
        return;
      }
    }
    const f32 reach = shot_reach(w);
    // A reach of 60 allows shots up to 57. The -1 of a weapon without a shot essence skips the
    // test.
    if (reach >= 0.0f && 0.9f * reach + 3.0f < v.L) {
      cancel();
      return;
    }
  }
  // An accepted attack drops a waiting dash; a cancelled one has returned earlier and leaves it
  // waiting.
  e->m_uMoveFlags &= ~RG_ENEMY_MOVE_DASH_REQ;
}

void run_attack(Job &j) {
  RgEnemyControl *e = j.e;
  const Look &v = j.v;
  const s32 slot = e->m_nWeaponSlot;
  const RgWeapon *w = (slot >= 0 && slot <= 2) ? v.w[slot] : nullptr;
  // Worked out for the attack already running. One picked by choose_attack below first acts in the
  // next step.
  const bool gate = _CheckShootWeapon(w, e->m_uShotFlags, v.a) != 0;
  // Frames run down every step; what a mode sets anew below is not counted yet.
  const bool remain = e->m_nAttackFrames > 0;
  if (remain && e->m_nAttackMode != RG_ENEMY_ATTACK_DEAD) --e->m_nAttackFrames;
  u32 &f = e->m_uShotFlags;
  bool ended = false;
  switch (e->m_nAttackMode) {
    case RG_ENEMY_ATTACK_AIM:
      // Aiming has up to two phases. The first waits without firing and shoots at its end; a
      // repeating weapon then gets a second run of frames in which it fires whenever the gate is
      // open.
      if (remain) {
        if ((f & RG_ENEMY_SHOT_FIRE) && gate) shoot(j);
      } else {
        if (gate) shoot(j);
        if ((f & RG_ENEMY_SHOT_REPEAT) && !(f & RG_ENEMY_SHOT_FIRE)) {
          f |= RG_ENEMY_SHOT_FIRE;
          e->m_nAttackFrames = j.rnd(0x14, 10);
        } else {
          ended = true;
        }
      }
      break;
    case RG_ENEMY_ATTACK_AT_ONCE:
      if (!(f & RG_ENEMY_SHOT_FIRE) && gate) {
        shoot(j);
        // A single-shot weapon marks itself as fired, which blocks more shots while the remaining
        // frames run out.
        if (!(f & RG_ENEMY_SHOT_REPEAT)) f |= RG_ENEMY_SHOT_FIRE;
      }
      ended = !remain;
      break;
    case RG_ENEMY_ATTACK_FREE:
      if (gate) shoot(j);
      ended = !remain;
      break;
    case RG_ENEMY_ATTACK_SHIELD: {
      if (gate) shoot(j);
      // A step that fits the shield takes 4 off the counter, any other adds 1. At skill 2 the mode
      // ends above 8, so nine unfitting steps in a row from 0 end it. Spent frames count as
      // unfitting too.
      if ((v.s1 & 0xC2) == 0x42 && v.seeing && v.L >= 14.0f && v.a <= kPi / 4.0f && w && remain) {
        if (f >= 4) f -= 4;
      } else {
        ++f;
      }
      ended = f > (u32)((4 - j.skill()) * 4);
      break;
    }
    case RG_ENEMY_ATTACK_DEAD: return;
    default: ended = true; break;
  }
  if (!ended) return;
  if ((v.s0 & 0x100) || e->m_nMoveMode == RG_ENEMY_MOVE_AVOID)
    e->m_nAttackMode = RG_ENEMY_ATTACK_CHOOSE;
  else
    choose_attack(j);
}

}  // namespace

s32 rg_enemy_rand_frames(u32 uMask, s32 nBase, u32 uLevel) {
  const s32 s = (s32)(uLevel & RG_ENEMY_LEVEL_SKILL);
  // With mask 0x3C, base 30 and a masked draw of 40, skill 0 gives 70 and skill 2 gives (70 >> 2)
  // - 2 = 15. The mask is no plain range: 0x3C yields multiples of 4 only.
  const s32 n = ((s32)((u32)ZrgRandInt() & uMask) + nBase) >> s;
  return n - s > 0 ? n - s : 0;
}

u32 _GetWeaponTypeFlag(const RgWeapon *pWeapon, s32 nSlot, s32 nFrames) {
  // An empty slot 0 or 1 still counts as melee, while an empty slot 2 counts as nothing.
  if (!pWeapon) return nSlot == 2 ? RG_ENEMY_WPN_NOTHING : RG_ENEMY_WPN_MELEE;
  const EssKind k = ess_kind(pWeapon);
  if (k == ESS_NONE) return RG_ENEMY_WPN_NOTHING;
  const u32 base = (RgWeaponGetControlFlag(pWeapon) & 0x20) ? 0u : RG_ENEMY_WPN_FREE;
  switch (k) {
    case ESS_ATTACK: return base + RG_ENEMY_WPN_MELEE;
    case ESS_SHIELD: return base + RG_ENEMY_WPN_SHIELD;
    // 15 frames count as 0.5 here, so a busy time below 0.25 adds the 1.
    case ESS_SHOT: return base + ((f32)nFrames * 0.033333335f > 2.0f * shot_busy(pWeapon) ? 1u : 0u);
    default: return base + RG_ENEMY_WPN_OTHER;
  }
}

int _CheckShootWeapon(const RgWeapon *pWeapon, u32 uShotFlags, f32 fBearingError) {
  if (pWeapon && targetting_and_locked(pWeapon)) return 1;
  if (!(uShotFlags & RG_ENEMY_SHOT_NEED_AIM)) return 1;
  // The limit is about 2.8 degrees off the bearing, and it helps only when the aim is required and
  // the align flag is set.
  if ((uShotFlags & RG_ENEMY_SHOT_ALIGN_OK) && fBearingError < 0.049087387f) return 1;
  return pWeapon ? 0 : 1;
}

void _DestructEnemy(RgRobotControl *pControl) {
  if (!pControl) assert_prog("pBaka != NIL", kFile, __LINE__);
}

s32 _JobEnemy(RgRobotControl *pControl) {
  if (!pControl) {
    assert_prog("pBaka != NIL", kFile, __LINE__);
    return 0;
  }
  // The cast back from the common head holds only while m_inHead is the first member.
  auto *e = (RgEnemyControl *)pControl;
  Job j = {};
  j.e = e;
  j.robot = pControl->m_pRobot;
  if (!j.robot || !e->m_pEnemy) {
    assert_prog(!j.robot ? "pRobot != NIL" : "pEnemyRobot != NIL", kFile, __LINE__);
    return 0;
  }
  if (!look(e, &j.v)) return 0;
  const Look &v = j.v;

  if (e->m_nState == RG_ENEMY_STATE_START) e->m_nState = RG_ENEMY_STATE_FIGHT;
  // A lead in life keeps the robot further off: 80 against 60 gives 70, so it retreats below 90
  // and approaches from 140. Without a lead the value is 10.
  j.k = v.life0 > v.life1 ? (v.life0 - v.life1) * 3.0f + 10.0f : 10.0f;
  if (j.level(RG_ENEMY_LEVEL_MELEE)) j.k -= 45.0f;
  if (v.seeing)
    e->m_uBlindFrames = 0;
  else if (e->m_uBlindFrames < 512)
    ++e->m_uBlindFrames;
  pressure(j);
  // Sixteen marked steps raise the pressure from 0 to 32, and six unmarked ones halve it back to
  // 0. The dodge in motor compares it with a random limit.
  if (v.s0 & 0x10)
    e->m_uHitPressure += 2;
  else
    e->m_uHitPressure >>= 1;

  if (RgRobotIsDead(e->m_pEnemy)) {
    // Won: every mode rests and no command goes out any more.
    e->m_nState = RG_ENEMY_STATE_WON;
    e->m_nMoveMode = RG_ENEMY_MOVE_DEAD;
    e->m_nAttackMode = RG_ENEMY_ATTACK_DEAD;
    e->m_nTurnMode = RG_ENEMY_TURN_DEAD;
    if (e->m_nTurnFrames > 0) --e->m_nTurnFrames;
    e->m_vLastVel = v.vel0;
    if (e->m_nMoveFrames > 0) --e->m_nMoveFrames;
    return 0;
  }

  if (e->m_nTurnMode == RG_ENEMY_TURN_NONE) choose_turn(j);
  run_turn(j);
  choose_move(j);
  motor(j, move_vector(j));
  // Stored only after choose_move and move_vector have compared it with the new velocity; any
  // earlier, they would compare that velocity with itself.
  e->m_vLastVel = v.vel0;
  if (e->m_nMoveFrames > 0) --e->m_nMoveFrames;
  if (j.targetting) RgRobotTargetting(j.robot);
  run_attack(j);
  return 0;
}

RgRobotControl *CreateRgEnemyControl(RgRobot *pRobot, RgRobot *pEnemyRobot, u32 uLevel) {
  if (!pRobot) {
    assert_prog("pRobot != NIL", kFile, __LINE__);
    return nullptr;
  }
  if (!pEnemyRobot) {
    assert_prog("pEnemyRobot != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *e = (RgEnemyControl *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgEnemyControl), kFile, __LINE__);
  if (!e) {
    assert_prog("pBaka != NIL", kFile, __LINE__);
    return nullptr;
  }
  // The block must be zeroed before the common head is set up, or the clearing would wipe what
  // that call wrote.
  memset(e, 0, sizeof *e);
  InitRgRobotControlCommon(&e->m_inHead, pRobot);
  e->m_inHead.m_pDestruct = _DestructEnemy;
  e->m_inHead.m_pJob = _JobEnemy;
  e->m_pEnemy = pEnemyRobot;
  e->m_uLevel = uLevel;
  e->m_nState = RG_ENEMY_STATE_START;
  return &e->m_inHead;
}
