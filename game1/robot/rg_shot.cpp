/*
 * Builds the shots that weapons fire and steps them through flight, contact and end: normal,
 * homing, grenade, beam and fire. An essence carries a kind's settings and its constructor;
 * create_common makes the character, ball and effect with default handlers, and the kind's
 * constructor then replaces the handlers it needs. The character's pass-time method moves the
 * ball, counts down the life and places the effect. Contacts come in through RgShotHitRobot and
 * RgShotHitBg, which run the victim's handler first and then m_pHit, which settles whether the
 * shot ends. The pass method doubles as the mark of the kind, so a grenade becomes its bomb by
 * swapping it. Weapon and target pointers are borrowed, and the two Forget functions clear them
 * when those objects go.
 */
#include "game1/robot/rg_shot.h"
#include <cstdio>

#include <cmath>
#include <cstring>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_hit_effect.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shot_effect.h"
#include "game1/robot/zrg_sound.h"

namespace {

const char kFile[] = "../rg_shot";
constexpr f32 kPi = 3.14159265358979f;
// The type every shot is allocated under; each_shot finds shots by it, and RgCharFree replaces it
// with RG_CHAR_FREED, which is_freed tests.
constexpr s32 kShotCharType = 3;
constexpr f32 kGrenadePush = 1500000.0f;
// Upper bound applied before the chaff value is cast to s32, since converting a float outside the
// integer's range is undefined.
constexpr f32 kChaffMax = 1000000.0f;

// Reports a null pointer and also returns false, so a caller can leave with a neutral result
// instead of depending on assert_prog to stop the program.
bool check(const void *p, const char *text, int line) {
  if (!p) assert_prog(text, kFile, line);
  return p != nullptr;
}

RgGeom *ball_geom(const RgShot *s) { return &s->m_pBall->m_inPoint.m_inGeom; }
RgGeomPoint *ball_point(const RgShot *s) { return &s->m_pBall->m_inPoint; }

ZrgVector ball_pos(const RgShot *s) {
  ZrgVector v;
  __RgGeomPointGetPos(ball_point(s), &v, kFile, __LINE__);
  return v;
}

ZrgVector ball_old_pos(const RgShot *s) {
  ZrgVector v;
  __RgGeomPointGetOldPos(ball_point(s), &v, kFile, __LINE__);
  return v;
}

// Points, balls and robot bodies all begin with a point mass.
bool geom_pos(const RgGeom *g, ZrgVector *out) {
  if (!g) return false;
  const s32 t = RgGeomGetType(g);
  if (t != RG_GEOM_TYPE_POINT && t != RG_GEOM_TYPE_BALL && t != RG_GEOM_TYPE_ROBOT) return false;
  __RgGeomPointGetPos((const RgGeomPoint *)g, out, kFile, __LINE__);
  return true;
}

bool robot_pos(const RgRobot *r, ZrgVector *out) {
  RgGeomRobot *g = RgRobotGetGeom(r);
  return g && geom_pos(&g->m_inBall.m_inPoint.m_inGeom, out);
}

// Silent without a sound driver or with a sound number of 0 or less. Both are the state after
// create_common's clearing, so a shot makes no sound until its setters have been called.
void ring(const RgShot *s, s32 sound, s32 volume) {
  if (s->m_pSound && sound > 0) ZrgSoundRingVol(s->m_pSound, sound, volume);
}

bool is_freed(const RgShot *s) { return RgCharGetType(&s->m_inChar) == RG_CHAR_FREED; }

// The weapon's muzzle and the unit direction; 0 when it gives none now.
int info_pos_dir(const RgShotInfo *info, ZrgVector *pos, ZrgVector *dir) {
  ZrgClearVector(pos);
  ZrgClearVector(dir);
  if (!info->m_pWeapon || !info->m_pGetPosDir) return 0;
  ZrgVector p = {0, 0, 0, 1}, d = {0, 0, 0, 1};
  if (!info->m_pGetPosDir(info->m_pWeapon, &p, &d)) return 0;
  *pos = p;
  // The callback delivers two points, not a point and a direction: the muzzle and a second point
  // ahead of it. With p = (0,1,0) and d = (0,1,2) the difference is (0,0,2) and the result
  // (0,0,1). w is zeroed because a direction must not be translated.
  ZrgVector v;
  ZrgSubVectorXYZ(&v, &d, &p);
  v.w = 0.0f;
  ZrgNormalizeVector(dir, &v);
  dir->w = 0.0f;
  return 1;
}

// --- common operations ---

int always_released(RgShot *) { return 1; }

// The direction runs from the robot to where the ball was before its last move, so it names the
// side the shot came from. It stays zero if the robot has no geometry.
void common_hit_robot(RgShot *s, RgRobot *rob, const ZrgVector *at) {
  const RgShotEssence *e = s->m_pEss;
  ZrgVector dir = {0, 0, 0, 0}, rp;
  if (robot_pos(rob, &rp)) {
    const ZrgVector old = ball_old_pos(s);
    ZrgSubVectorXYZ(&dir, &old, &rp);
    dir.w = 0.0f;
  }
  const ZrgVector pos = at ? *at : ball_pos(s);
  // A repelled attack shows the break particle, reports itself to the robot and leaves before any
  // damage or hit sound.
  if (RgRobotIsInvalidAttack(rob, &dir)) {
    CreateRgHitEffectPosDir(&pos, &dir, e->m_szBreakPtcl, "eff11.ptcl");
    RgRobotInvalidAttack(rob, &dir, s->m_fDamage);
    return;
  }
  // A positive limit selects the weak-damage call with its time and slow-down settings; otherwise
  // the plain damage call is used.
  if (e->m_fNotDamLimit > 0.0f)
    RgRobotGiveWeakDamage(rob, &dir, s->m_fDamage, e->m_fNotDamLimit, e->m_fNotDamTime, e->m_fSlowTime, e->m_fSlowRate);
  else
    RgRobotGiveDamage(rob, &dir, 1, s->m_fDamage);
  ring(s, s->m_nHitSound, s->m_nHitVol);
  CreateRgHitEffectPosDir(&pos, &dir, e->m_szDamagePtcl, "eff06.ptcl");
}

// The sound depends on RgBgObjTryToBreak reporting success, while the particle appears on every
// contact.
void common_hit_bg(RgShot *s, RgBgObj *obj, const ZrgVector *at) {
  if (RgBgObjTryToBreak(obj, s->m_fDamage)) ring(s, s->m_nBgHitSound, s->m_nBgHitVol);
  const ZrgVector pos = at ? *at : ball_pos(s);
  CreateRgHitEffectPos(&pos, s->m_pEss->m_szBreakPtcl, "eff11.ptcl");
}

// Ends the shot on contact. The 1 tells the caller that the shot is finished; handlers that keep
// it alive return 0.
int common_hit(RgShot *s, const ZrgVector *) {
  RgGeomResetStatus(ball_geom(s), RG_GEOM_STATUS_ACTIVE);
  RgCharFree(&s->m_inChar);
  return 1;
}

int no_hit(RgShot *, const ZrgVector *) { return 0; }

// Moves the ball and steps the life; false once the shot freed itself.
bool ball_and_life(RgShot *s, f32 t) {
  RgGeomPassTime(ball_geom(s), t);
  if (s->m_fLife == RG_SHOT_ENDLESS) return true;
  // Life ends only below zero, so a shot whose life lands exactly on 0 lasts one more step. The
  // endless mark is tested first and is never counted down.
  s->m_fLife -= t;
  if (!(s->m_fLife < 0.0f)) return true;
  ring(s, s->m_nNoLifeSound, s->m_nNoLifeVol);
  // A kind with its own end handler is still alive afterwards, so true is returned and the caller
  // carries on with the same shot. The handler may have replaced the pass method meanwhile, which
  // grenade_pass checks for.
  if (s->m_pZeroLife) {
    s->m_pZeroLife(s);
    return true;
  }
  RgCharFree(&s->m_inChar);
  return false;
}

bool common_pass(RgShot *s, f32 t) {
  // A false result means the shot has been freed, and callers must return without touching its
  // ball or effect again.
  if (!ball_and_life(s, t)) return false;
  const ZrgVector old = ball_old_pos(s), cur = ball_pos(s);
  RgShotEffectSetPos(s->m_pEff, &old, &cur);
  RgShotEffectPassTime(s->m_pEff, t);
  return true;
}

void shot_pass(RgChar *c, f32 t) { common_pass((RgShot *)c, t); }

void shot_disp(RgChar *c) {
  auto *s = (RgShot *)c;
  if (s->m_pEff) RgShotEffectDisp(s->m_pEff);
}

// Each member is tested because create_common also frees shots whose ball or effect could not be
// made.
void shot_destruct(RgChar *c) {
  auto *s = (RgShot *)c;
  if (s->m_pBall) RgGeomFree(ball_geom(s));
  s->m_pBall = nullptr;
  if (s->m_pEff) DisposeRgShotEffect(s->m_pEff);
  s->m_pEff = nullptr;
  if (s->m_pSound && s->m_nHideSound > 0) ZrgSoundRingStop(s->m_pSound, s->m_nHideSound);
}

// The common part of every kind; none (and nothing left behind) when the
// heap or the character table is full.
RgShot *create_common(s32 size, const RgShotEssence *e, const RgShotInfo *info, f32 speed) {
  auto *s = (RgShot *)RgCharAlloc(size, kShotCharType);
  if (!s) return nullptr;
  // Clears everything after the character header, which RgCharAlloc has already filled in. The
  // size is that of the whole derived kind, so its own counters and flags, such as m_uHitNum,
  // m_bHit and m_fSpin, start at zero without being set in the constructors.
  memset((u8 *)s + sizeof(RgChar), 0, (size_t)size - sizeof(RgChar));
  s->m_pIsReleased = always_released;
  s->m_pHitRobot = common_hit_robot;
  s->m_pHitBg = common_hit_bg;
  s->m_pHit = common_hit;
  // The destruct method is registered before the ball and effect are checked, so that the failure
  // path below can simply free the character.
  RgCharDispMethod(&s->m_inChar, shot_disp);
  RgCharDestructMethod(&s->m_inChar, shot_destruct);
  RgCharPassTimeMethod(&s->m_inChar, shot_pass);
  s->m_pEff = CreateRgShotEffect();
  s->m_pGroup = info->m_pShotGroup;
  s->m_pBall = info->m_pShotGroup ? RgGeomGroupCreateBall(info->m_pShotGroup, s) : CreateRgGeomBall(0.5f, 1.0f);
  if (!s->m_pBall || !s->m_pEff) {
    assert_prog(s->m_pBall ? "pEff != NIL" : "pGeom != NIL", kFile, __LINE__);
    RgCharFree(&s->m_inChar);
    return nullptr;
  }
  RgGeomSetParent(ball_geom(s), s);
  RgGeomBallSetRadius(s->m_pBall, 0.5f);
  RgGeomResetStatus(ball_geom(s), RG_GEOM_STATUS_CORRECT);
  s->m_nHitVol = s->m_nBgHitVol = s->m_nNoLifeVol = 128;
  s->m_pEss = e;
  s->m_fLife = e->m_fLife;
  s->m_fDamage = e->m_fDamage;
  RgShotEffectSetModel(s->m_pEff, e->m_szModel);
  RgShotEffectSetParticle(s->m_pEff, e->m_szPtcl);
  RgShotEffectSetTexLine(s->m_pEff, e->m_szPutTex);
  RgShotEffectSetTexLineModelSize(s->m_pEff, e->m_fPutTexLen, e->m_fPutTexWidth);
  RgShotEffectSetTexLineModelColor(s->m_pEff, e->m_anPutTexColor[0], e->m_anPutTexColor[1], e->m_anPutTexColor[2],
                                   e->m_anPutTexColor[3]);
  ZrgVector p, d;
  // If the weapon gives no muzzle now, the shot is still created, but its ball keeps the position
  // and velocity it was made with.
  if (info_pos_dir(info, &p, &d)) {
    p.w = 1.0f;
    RgGeomPointSetPos(ball_point(s), &p);
    ZrgVector v;
    ZrgScaleVectorXYZ(&v, &d, speed);
    v.w = 0.0f;
    RgGeomPointSetVel(ball_point(s), &v);
  }
  return s;
}

// --- normal ---

RgShot *create_normal(const RgShotEssence *e, const RgShotInfo *info) {
  return create_common((s32)sizeof(RgShot), e, info, ((const RgNormalShotEssence *)e)->m_fSpeed);
}

// --- homing ---

bool steer(RgHomingShot *h, f32 t) {
  RgShot *s = &h->m_inShot;
  // Guidance starts only once the wait has run below zero. Until then, or without a target, the
  // velocity is left as it is and the shot flies straight.
  h->m_fWait -= t;
  if (!(h->m_fWait < 0.0f)) return true;
  ZrgVector target;
  if (!geom_pos(h->m_pTarget, &target)) return true;
  const ZrgVector p = ball_pos(s);
  // A confused shot chases a random point within 50 units of itself on each axis, drawn anew at
  // every step. It still needs a real target, because the test above returns first.
  if (h->m_bConfused) {
    target.x = p.x + ZrgRand(-50.0f, 50.0f);
    target.y = p.y + ZrgRand(-50.0f, 50.0f);
    target.z = p.z + ZrgRand(-50.0f, 50.0f);
  }
  ZrgVector v, to, side;
  RgGeomPointGetVel(ball_point(s), &v);
  v.w = 0.0f;
  ZrgSubVectorXYZ(&to, &target, &p);
  to.w = 0.0f;
  // The cross product also vanishes when the target is exactly behind, so such a shot flies on
  // without turning.
  ZrgOuterVector(&side, &v, &to);
  // Dead ahead, or not moving: no plane to turn in.
  if (ZrgInnerVector(&v, &v) <= 0.0f || ZrgInnerVector(&side, &side) <= 1e-12f) return true;
  ZrgMatrix m;
  ZrgCalcMatrixXtoY(&m, &v, &to);
  const ZrgVector x = {m.m[0][0], m.m[0][1], m.m[0][2], 0}, y = {m.m[1][0], m.m[1][1], m.m[1][2], 0};
  // The first two matrix rows are compared by dot product, and above m_fAccuracy no correction is
  // made for this step.
  if (ZrgInnerVector(&x, &y) > h->m_fAccuracy) return true;
  // m_fAim is a turning rate in radians per second: the default pi/4 at a 1/30 s step gives
  // pi/120, or 1.5 degrees. The new velocity is row 0 times m_fSpeed, so the speed comes from the
  // essence and not from the old velocity.
  ZrgRotMatrixZ(&m, &m, t * h->m_fAim);
  ZrgVector nv = {m.m[0][0] * h->m_fSpeed, m.m[0][1] * h->m_fSpeed, m.m[0][2] * h->m_fSpeed, 0.0f};
  RgGeomPointSetVel(ball_point(s), &nv);
  return true;
}

void homing_pass(RgChar *c, f32 t) {
  auto *h = (RgHomingShot *)c;
  if (common_pass(&h->m_inShot, t)) steer(h, t);
}

void init_homing(RgHomingShot *h, const RgHomingShotEssence *e, const RgShotInfo *info) {
  h->m_fAim = e->m_fAim;
  h->m_fAccuracy = e->m_fAccuracy;
  h->m_fSpeed = e->m_fSpeed;
  h->m_fWait = e->m_fWait;
  // Borrowed pointer, read at each guided step until RgShotForgetTarget clears it.
  h->m_pTarget = info->m_pTarget;
  h->m_bConfused = info->m_bConfused;
}

RgShot *create_homing(const RgShotEssence *e, const RgShotInfo *info) {
  const auto *he = (const RgHomingShotEssence *)e;
  RgShot *s = create_common((s32)sizeof(RgHomingShot), e, info, he->m_fSpeed);
  if (!s) return nullptr;
  init_homing((RgHomingShot *)s, he, info);
  // Must follow create_common, which installs shot_pass as the default.
  RgCharPassTimeMethod(&s->m_inChar, homing_pass);
  return s;
}

// --- grenade ---

bool enter_hit(RgGrenade *g, const void *obj) {
  // Each robot or stage object is admitted once per grenade. The list is kept when the grenade
  // turns into its bomb, so whatever it struck in flight is not hurt again by the blast.
  for (u32 i = 0; i < g->m_uHitNum; ++i)
    if (g->m_apHit[i] == obj) return false;
  // With the table full, new objects are refused too: one that cannot be recorded would otherwise
  // be hit again at every step.
  if (g->m_uHitNum >= RG_GRENADE_HIT_MAX) return false;
  g->m_apHit[g->m_uHitNum++] = obj;
  return true;
}

void grenade_hit_robot(RgShot *s, RgRobot *rob, const ZrgVector *at) {
  auto *g = (RgGrenade *)s;
  if (!enter_hit(g, rob)) return;
  // A chaff grenade confuses instead of harming, with the chaff number as the argument, and does
  // not push. Robots with the 0x80 flag set are left alone, though they still use up a table
  // entry.
  if (g->m_nChaff >= 1) {
    if (!(RgRobotGetStatusFlags(rob) & 0x80)) RgRobotSetConfuse(rob, (f32)g->m_nChaff);
    return;
  }
  common_hit_robot(s, rob, at);
  RgGeomRobot *body = RgRobotGetGeom(rob);
  ZrgVector rp;
  if (!body || !robot_pos(rob, &rp)) return;
  const ZrgVector sp = ball_pos(s);
  // The push is purely horizontal, away from the ball's centre. A robot straight above or below
  // has no horizontal offset and gets none, which also keeps a zero vector out of the
  // normalisation.
  ZrgVector push = {rp.x - sp.x, 0.0f, rp.z - sp.z, 0.0f};
  if (ZrgInnerVector(&push, &push) <= 0.0f) return;
  ZrgNormalizeVector(&push, &push);
  ZrgScaleVectorXYZ(&push, &push, kGrenadePush);
  push.w = 0.0f;
  RgGeomPointAddForce(&body->m_inBall.m_inPoint, &push);
}

void grenade_hit_bg(RgShot *s, RgBgObj *obj, const ZrgVector *at) {
  if (enter_hit((RgGrenade *)s, obj)) common_hit_bg(s, obj, at);
}

void bomb_pass(RgChar *c, f32 t) {
  auto *g = (RgGrenade *)c;
  RgShot *s = &g->m_inHoming.m_inShot;
  if (!common_pass(s, t)) return;
  g->m_fBomElapsed += t;
  // The blast is over. The ball loses its active status now, and since into_bomb cleared
  // m_pZeroLife, the expiry at the next life step frees the shot instead of starting the bomb
  // again.
  if (g->m_fBomElapsed > g->m_fBomTime) {
    RgGeomResetStatus(ball_geom(s), RG_GEOM_STATUS_ACTIVE);
    s->m_fLife = 0.0f;  // the next life step frees it
    return;
  }
  // The radius reaches full size at half the bomb time and then holds. With size 10 and time 1,
  // 0.25 s gives grow 0.5 and radius 5, and from 0.5 s on the radius is 10. The effect is drawn at
  // 1.5 times the radius.
  f32 grow = 2.0f * g->m_fBomElapsed;
  if (grow < 0.0f) grow = 0.0f;
  if (grow > g->m_fBomTime) grow = g->m_fBomTime;
  const f32 r = g->m_fBomTime > 0.0f ? grow * g->m_fBomSize / g->m_fBomTime : g->m_fBomSize;
  RgGeomBallSetRadius(s->m_pBall, r);
  RgShotEffectSetScale(s->m_pEff, 1.5f * r);
  // The spin advances by a fixed angle per call, not per second, and wraps to stay within pi.
  g->m_fSpin += kPi / 16.0f;
  if (g->m_fSpin > kPi) g->m_fSpin -= 2.0f * kPi;
  RgShotEffectSetYRot(s->m_pEff, g->m_fSpin);
  RgShotEffectSetAddAlpha(s->m_pEff);
  // Chaff keeps a constant faint look, rings its hit sound at every step and skips the fade below.
  if (g->m_nChaff >= 1) {
    RgShotEffectSetTransparent(s->m_pEff, 0.1f);
    ring(s, s->m_nHitSound, s->m_nHitVol);
    return;
  }
  // Opacity holds at 0.9 and fades out over the last half second: with 0.25 s left it is 0.25 * 2
  // * 0.9 = 0.45.
  f32 a = 0.9f;
  const f32 left = g->m_fBomTime - g->m_fBomElapsed;
  if (left < 0.5f) {
    a = left * 2.0f * 0.9f;
    if (a < 0.0f) a = 0.0f;
    if (a > 0.9f) a = 0.9f;
  }
  RgShotEffectSetTransparent(s->m_pEff, a);
}

// Turns the flying grenade into a standing blast in place. Life becomes endless because bomb_pass
// now does the timing, and no_hit keeps contacts from ending or restarting the blast. The
// per-victim handlers stay, so the growing ball still deals damage.
void into_bomb(RgShot *s) {
  auto *g = (RgGrenade *)s;
  RgCharPassTimeMethod(&s->m_inChar, bomb_pass);
  s->m_pHit = no_hit;
  s->m_fLife = RG_SHOT_ENDLESS;
  s->m_pZeroLife = nullptr;
  RgGeomBallSetRadius(s->m_pBall, 0.0f);
  RgGeomPointSetVel(ball_point(s), &ZrgVectorZero());
  RgShotEffectSetModel(s->m_pEff, "tama");
  if (g->m_nChaff >= 1) {
    const ZrgVector p = ball_pos(s);
    CreateRgHitEffectPos(&p, s->m_pEss->m_szBreakPtcl, "eff11.ptcl");
  }
  if (RgParticleEffect *pe = RgShotEffectGetPtclEffect(s->m_pEff)) RgParticleEffectStopShoot(pe);
}

// Returns 0 because the shot lives on as its bomb.
int grenade_hit(RgShot *s, const ZrgVector *) {
  into_bomb(s);
  return 0;
}

void grenade_pass(RgChar *c, f32 t) {
  auto *g = (RgGrenade *)c;
  RgHomingShot *h = &g->m_inHoming;
  if (!common_pass(&h->m_inShot, t)) return;
  // Out of life it already turned into its bomb.
  if (h->m_inShot.m_inChar.m_pPassTime != grenade_pass) return;
  steer(h, t);
  ZrgVector target;
  // Proximity fuse: a distance of 0 turns it off, leaving contact and the end of life as triggers.
  if (g->m_fBomDist > 0.0f && geom_pos(h->m_pTarget, &target)) {
    const ZrgVector p = ball_pos(&h->m_inShot);
    ZrgVector d;
    ZrgSubVectorXYZ(&d, &target, &p);
    d.w = 0.0f;
    if (ZrgLengthVector(&d) < g->m_fBomDist) into_bomb(&h->m_inShot);
  }
}

RgShot *create_grenade(const RgShotEssence *e, const RgShotInfo *info) {
  const auto *ge = (const RgGrenadeEssence *)e;
  RgShot *s = create_common((s32)sizeof(RgGrenade), e, info, ge->m_inHoming.m_fSpeed);
  if (!s) return nullptr;
  auto *g = (RgGrenade *)s;
  init_homing(&g->m_inHoming, &ge->m_inHoming, info);
  g->m_fBomSize = ge->m_fBomSize;
  g->m_fBomTime = ge->m_fBomTime;
  g->m_fBomDist = ge->m_fBomDist;
  const f32 chaff = ge->m_fChaff;
  // The negated test also sends NaN to 0. Fractions are dropped, so 7.9 becomes 7 and 0.5 becomes
  // 0, an ordinary grenade; 2000000 is capped at 1000000.
  g->m_nChaff = !(chaff > 0.0f) ? 0 : chaff > kChaffMax ? (s32)kChaffMax : (s32)chaff;
  s->m_pHitRobot = grenade_hit_robot;
  s->m_pHitBg = grenade_hit_bg;
  s->m_pHit = grenade_hit;
  s->m_pZeroLife = into_bomb;
  RgCharPassTimeMethod(&s->m_inChar, grenade_pass);
  return s;
}

// --- beam ---

int beam_released(RgShot *s) { return ((RgBeam *)s)->m_fAttach <= 0.0f ? 1 : 0; }

// Any value of 0 or less means detached; the next beam_pass then moves the beam's start away from
// the weapon.
int beam_release(RgShot *s) {
  ((RgBeam *)s)->m_fAttach = -0.5f;
  return 1;
}

// Contact cuts the beam off the weapon and leaves a mark for the next beam_pass, which shortens
// it. The beam survives, hence the 0.
int beam_hit(RgShot *s, const ZrgVector *) {
  auto *b = (RgBeam *)s;
  b->m_fAttach = 0.0f;
  b->m_bHit = 1;
  return 0;
}

// Stretches the ball's motion and the effect over a segment. The order matters: the point is
// placed at the start and then moved to the end, where it must finish.
void span(RgShot *s, const ZrgVector *start, const ZrgVector *end) {
  ZrgVector a = *start, e = *end;
  a.w = e.w = 1.0f;
  RgGeomPointSetPos(ball_point(s), &a);
  RgGeomPointMovePos(ball_point(s), &e);
  RgShotEffectSetPos(s->m_pEff, &a, &e);
}

// While attached, the start follows the muzzle and the length grows by one step. Once detached,
// the whole beam travels at the same speed with its length unchanged.
void beam_pass(RgChar *c, f32 t) {
  auto *b = (RgBeam *)c;
  RgShot *s = &b->m_inShot;
  if (!common_pass(s, t)) return;
  const f32 step = t * b->m_fSpeed;
  // Contact is handled per step, so damage is a rate times the step: 30 per second at 1/30 s gives
  // 1.
  s->m_fDamage = t * b->m_fDamagePerSec;
  b->m_fAttach -= t;
  if (b->m_fAttach > 0.0f) {
    ZrgVector p, d;
    if (info_pos_dir(&b->m_inInfo, &p, &d)) {
      b->m_vStart = p;
      b->m_vDir = d;
      b->m_fLength += step;
    } else {
      // Losing the muzzle detaches the beam at once, and the block below already moves it in this
      // same step.
      b->m_fAttach = 0.0f;
    }
  }
  if (b->m_fAttach <= 0.0f) {
    ZrgVector m;
    ZrgScaleVectorXYZ(&m, &b->m_vDir, step);
    ZrgAddVectorXYZ(&b->m_vStart, &b->m_vStart, &m);
  }
  // Shortening by the step that the start has just advanced keeps the far end still, so the beam
  // drains into what it hit. With start 0, length 10 and step 1, it becomes start 1, length 9, and
  // the end stays at 10. The mark is cleared here, so a fresh contact is needed for each further
  // step.
  if (b->m_bHit) {
    b->m_bHit = 0;
    b->m_fLength -= step;
    if (b->m_fLength <= 0.0f) {
      RgGeomResetStatus(ball_geom(s), RG_GEOM_STATUS_ACTIVE);
      RgCharFree(&s->m_inChar);
      return;
    }
  }
  ZrgVector end, m;
  ZrgScaleVectorXYZ(&m, &b->m_vDir, b->m_fLength);
  ZrgAddVectorXYZ(&end, &b->m_vStart, &m);
  span(s, &b->m_vStart, &end);
}

RgShot *create_beam(const RgShotEssence *e, const RgShotInfo *info) {
  const auto *be = (const RgBeamEssence *)e;
  RgShot *s = create_common((s32)sizeof(RgBeam), e, info, be->m_fSpeed);
  if (!s) return nullptr;
  auto *b = (RgBeam *)s;
  b->m_fSpeed = be->m_fSpeed;
  b->m_fAttach = be->m_fAttachTime;
  b->m_fDamagePerSec = e->m_fDamage;
  // A copy of the info, because the muzzle is asked for again at each step while attached;
  // RgShotForgetWeapon clears the pointers inside it.
  b->m_inInfo = *info;
  s->m_pIsReleased = beam_released;
  s->m_pRelease = beam_release;
  s->m_pHit = beam_hit;
  RgCharPassTimeMethod(&s->m_inChar, beam_pass);
  return s;
}

// --- fire ---

void fire_die(RgFire *f) {
  f->m_nStatus = RG_FIRE_DYING;
  // The burning-out time is given to the effect as well, so picture and shot finish together. With
  // m_bImmDead it is 0, and the next step of positive length frees the shot.
  f->m_fDying = f->m_bImmDead ? 0.0f : 1.0f;
  RgShotEffectStopAlive(f->m_inShot.m_pEff, f->m_fDying);
}

// Relies on the order of the status values, with RG_FIRE_DYING above RG_FIRE_BURNING.
int fire_released(RgShot *s) { return ((RgFire *)s)->m_nStatus > RG_FIRE_BURNING ? 1 : 0; }

int fire_release(RgShot *s) {
  auto *f = (RgFire *)s;
  // A second release must not restart the burning-out time.
  if (f->m_nStatus == RG_FIRE_DYING) return 0;
  fire_die(f);
  return 1;
}

void fire_hit_robot(RgShot *s, RgRobot *rob, const ZrgVector *at) {
  auto *f = (RgFire *)s;
  // m_bHasHit belongs to the whole fire and not to one robot, so with m_bOnceHit a second robot is
  // spared as well.
  if (f->m_bOnceHit && f->m_bHasHit) return;
  common_hit_robot(s, rob, at);
  f->m_bHasHit = 1;
}

void fire_pass(RgChar *c, f32 t) {
  auto *f = (RgFire *)c;
  RgShot *s = &f->m_inShot;
  // Calls ball_and_life and not common_pass because the effect is placed by span, after the status
  // step has worked out both ends.
  if (!ball_and_life(s, t)) return;
  switch (f->m_nStatus) {
    // The ball becomes active only at the first step, and the fall-through gives it a proper
    // segment and damage in that same step.
    case RG_FIRE_NEW:
      RgGeomSetStatus(ball_geom(s), RG_GEOM_STATUS_ACTIVE);
      f->m_nStatus = RG_FIRE_BURNING;
      [[fallthrough]];
    case RG_FIRE_BURNING: {
      s->m_fDamage = t * f->m_fDamagePerSec;
      ZrgVector p, d;
      if (info_pos_dir(&f->m_inInfo, &p, &d)) {
        f->m_vStart = p;
        ZrgVector m;
        ZrgScaleVectorXYZ(&m, &d, f->m_fLength);
        ZrgAddVectorXYZ(&f->m_vEnd, &f->m_vStart, &m);
      } else {
        fire_die(f);
      }
      f->m_fAttach -= t;
      // The status test is needed because a lost muzzle may already have called fire_die a few
      // lines above.
      if (f->m_fAttach < 0.0f && f->m_nStatus != RG_FIRE_DYING) fire_die(f);
      break;
    }
    case RG_FIRE_DYING:
      // A dying flame no longer takes part as an active ball, but keeps its last segment so that
      // the effect can fade where it was.
      RgGeomResetStatus(ball_geom(s), RG_GEOM_STATUS_ACTIVE);
      f->m_fDying -= t;
      if (f->m_fDying < 0.0f) {
        RgCharFree(&s->m_inChar);
        return;
      }
      break;
    default:
      RgError("unknown fire status %d", kFile, __LINE__, (int)f->m_nStatus);
      break;
  }
  span(s, &f->m_vStart, &f->m_vEnd);
  RgShotEffectPassTime(s->m_pEff, t);
}

RgShot *create_fire(const RgShotEssence *e, const RgShotInfo *info) {
  const auto *fe = (const RgFireEssence *)e;
  RgShot *s = create_common((s32)sizeof(RgFire), e, info, 0.0f);
  if (!s) return nullptr;
  auto *f = (RgFire *)s;
  f->m_nStatus = RG_FIRE_NEW;
  f->m_fLength = fe->m_fLength;
  f->m_fAttach = fe->m_fAttachTime;
  f->m_fDamagePerSec = e->m_fDamage;
  f->m_bImmDead = fe->m_bImmDead ? 1 : 0;
  f->m_bOnceHit = fe->m_bOnceHit ? 1 : 0;
  f->m_inInfo = *info;
  s->m_pIsReleased = fire_released;
  s->m_pRelease = fire_release;
  s->m_pHitRobot = fire_hit_robot;
  s->m_pHit = no_hit;
  RgCharPassTimeMethod(&s->m_inChar, fire_pass);
  return s;
}

// Clears and fills only the common part; the callers clear the whole structure beforehand and set
// their own fields afterwards.
void init_common(RgShotEssence *e, RgShotConstructor make, f32 life) {
  memset(e, 0, sizeof *e);
  e->m_pConstruct = make;
  e->m_fDamage = 5.0f;
  e->m_fLife = life;
  e->m_fPutTexLen = 1.0f;
  e->m_fPutTexWidth = 0.2f;
  e->m_anPutTexColor[0] = e->m_anPutTexColor[1] = e->m_anPutTexColor[2] = 128;
  e->m_anPutTexColor[3] = 127;
}

// Every live shot of the manager, with its kind told by its pass method.
template <typename F>
void each_shot(F f) {
  RgCharMgr *mgr = InstanceOfRgCharMgr();
  if (!mgr) return;
  // Bounded by the manager's table size and by the array's capacity. Freed shots no longer carry
  // the shot type and are passed over.
  for (s32 i = 0; i < mgr->m_nCharTblSiz && i < RG_CHAR_MAX; ++i) {
    RgChar *c = mgr->m_apChar[i];
    if (c && RgCharGetType(c) == kShotCharType) f((RgShot *)c, c->m_pPassTime);
  }
}

}  // namespace

void InitRgNormalShotEssence(RgNormalShotEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);  // the kind's own fields too, not only the common part
  init_common(&pEss->m_inShot, create_normal, 0.0f);
  pEss->m_fSpeed = 45.0f;
}

void InitRgHomingShotEssence(RgHomingShotEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);  // the kind's own fields too, not only the common part
  init_common(&pEss->m_inShot, create_homing, 2.0f);
  pEss->m_fSpeed = 30.0f;
  pEss->m_fAim = kPi / 4.0f;
  // Stored as a cosine because steer compares it with a dot product: cos(pi/16) is about 0.98.
  pEss->m_fAccuracy = std::cos(kPi / 16.0f);
  pEss->m_fWait = 0.3f;
}

void InitRgGrenadeEssence(RgGrenadeEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);  // the kind's own fields too, not only the common part
  InitRgHomingShotEssence(&pEss->m_inHoming);
  // Must come after the homing set-up, which enters create_homing as the constructor.
  pEss->m_inHoming.m_inShot.m_pConstruct = create_grenade;
  pEss->m_fBomSize = 10.0f;
  pEss->m_fBomTime = 1.0f;
  pEss->m_fBomDist = 0.0f;
  pEss->m_fChaff = 0.0f;
}

void InitRgBeamEssence(RgBeamEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);  // the kind's own fields too, not only the common part
  init_common(&pEss->m_inShot, create_beam, 99.0f);
  pEss->m_fSpeed = 40.0f;
  pEss->m_fAttachTime = 2.0f;
}

void InitRgFireEssence(RgFireEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);  // the kind's own fields too, not only the common part
  init_common(&pEss->m_inShot, create_fire, RG_SHOT_ENDLESS);
  pEss->m_fLength = 20.0f;
  pEss->m_fAttachTime = 2.0f;
}

// The essence's constructor picks the kind. The result is null for missing arguments or when the
// shot could not be built.
RgShot *CreateRgShotFromEssence(const RgShotEssence *pEss, const RgShotInfo *pInfo) {
  if (!check(pEss, "pEss != NIL", __LINE__) || !check(pInfo, "pInfo != NIL", __LINE__)) return nullptr;
  if (!check((const void *)pEss->m_pConstruct, "pEss->m_pConstruct != NIL", __LINE__)) return nullptr;
  return pEss->m_pConstruct(pEss, pInfo);
}

void RgShotSetSoundDriver(RgShot *pShot, ZrgSound *pSound) {
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_pSound = pSound;
}

void RgShotSetHitSound(RgShot *pShot, s32 nSound, s32 nVolume) {
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_nHitSound = nSound, pShot->m_nHitVol = nVolume;
}

void RgShotSetBgHitSound(RgShot *pShot, s32 nSound, s32 nVolume) {
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_nBgHitSound = nSound, pShot->m_nBgHitVol = nVolume;
}

void RgShotSetNoLifeSound(RgShot *pShot, s32 nSound, s32 nVolume) {
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_nNoLifeSound = nSound, pShot->m_nNoLifeVol = nVolume;
}

void RgShotSetHideSound(RgShot *pShot, s32 nSound) {
  // Nothing here starts this sound; the number is kept so that shot_destruct can stop it when the
  // shot goes away.
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_nHideSound = nSound;
}

f32 RgShotGetDamage(const RgShot *pShot) { return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_fDamage : 0.0f; }

int RgShotIsReleased(RgShot *pShot) {
  // A missing shot counts as released, so a caller waiting for release is not held up.
  if (!check(pShot, "pShot != NIL", __LINE__)) return 1;
  return pShot->m_pIsReleased ? pShot->m_pIsReleased(pShot) : 1;
}

int RgShotRelease(RgShot *pShot) {
  if (!check(pShot, "pShot != NIL", __LINE__)) return 0;
  // Gives 0 for kinds without a release handler (normal, homing and grenade), and for a fire that
  // is already dying.
  return pShot->m_pRelease ? pShot->m_pRelease(pShot) : 0;
}

u32 RgShotGetHitRobNum(const RgShot *pShot) { return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_uHitRobNum : 0; }

RgGeomBall *RgShotGetBall(const RgShot *pShot) {
  return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_pBall : nullptr;
}

int RgShotHitRobot(RgShot *pShot, RgRobot *pRob, const ZrgVector *pPos) {
  if (!check(pShot, "pShot != NIL", __LINE__) || !check(pRob, "pRob != NIL", __LINE__)) return 0;
  // A shot that ended this frame touches nothing more.
  if (is_freed(pShot)) return 0;
  // Counts contacts, not damage: a robot that a grenade has already entered, or a fire that has
  // had its one hit, still raises the number.
  ++pShot->m_uHitRobNum;
  // The victim's handler must run first, since m_pHit may free the shot or turn it into a bomb.
  if (pShot->m_pHitRobot) pShot->m_pHitRobot(pShot, pRob, pPos);
  return pShot->m_pHit ? pShot->m_pHit(pShot, pPos) : 0;
}

int RgShotHitBg(RgShot *pShot, RgBgObj *pBgObj, const ZrgVector *pPos) {
  if (!check(pShot, "pShot != NIL", __LINE__)) return 0;
  if (is_freed(pShot)) return 0;
  // A stage part of no object (a plain floor) stops the shot all the same.
  if (!pBgObj) {
    const ZrgVector pos = pPos ? *pPos : ball_pos(pShot);
    CreateRgHitEffectPos(&pos, pShot->m_pEss->m_szBreakPtcl, "eff11.ptcl");
  } else if (pShot->m_pHitBg) {
    pShot->m_pHitBg(pShot, pBgObj, pPos);
  }
  return pShot->m_pHit ? pShot->m_pHit(pShot, pPos) : 0;
}

// To be called before a weapon goes away. Beams and fires keep asking it for the muzzle; once the
// pointers are cleared, info_pos_dir returns 0, so a beam detaches and a fire burns out.
void RgShotForgetWeapon(const RgWeapon *pWeapon) {
  if (!pWeapon) return;
  each_shot([pWeapon](RgShot *s, RgCharPassTimeFn pass) {
    // The casts depend on the pass method matching the structure, so a new kind that keeps its
    // info has to be added here.
    RgShotInfo *info = pass == beam_pass   ? &((RgBeam *)s)->m_inInfo
                       : pass == fire_pass ? &((RgFire *)s)->m_inInfo
                                           : nullptr;
    if (info && info->m_pWeapon == pWeapon) info->m_pWeapon = nullptr, info->m_pGetPosDir = nullptr;
  });
}

// Shots that lose their target keep flying on their present course, and a grenade's proximity fuse
// no longer triggers.
void RgShotForgetTarget(const RgGeom *pTarget) {
  if (!pTarget) return;
  each_shot([pTarget](RgShot *s, RgCharPassTimeFn pass) {
    if (pass != homing_pass && pass != grenade_pass && pass != bomb_pass) return;
    // Works for grenades and their bombs too, because RgGrenade begins with its homing part.
    auto *h = (RgHomingShot *)s;
    if (h->m_pTarget == pTarget) h->m_pTarget = nullptr;
  });
}
