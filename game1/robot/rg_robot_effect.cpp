/*
 * Runs the jet and dash particles of one robot as two groups with the same life cycle. Starting a
 * group replaces its effects with new ones, built from the particle pack or from built-in
 * emitters. While an actor is set, each time step places the effects through the group's local
 * function, advances them and counts down a stop timer and a life timer. When the stop timer ends,
 * emission stops and a short life begins; when that ends, the effects are disposed and the group
 * is empty again.
 */
#include "game1/robot/rg_robot_effect.h"

#include <cstdio>
#include <cstring>

#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/zrg_actor.h"

namespace {

const char kFile[] = "../rg_robot_effect";
// In seconds this is more than eleven days, so a timer holding it does not run out in play. It
// marks a timer that is not in use.
constexpr f32 kForever = 999999.0f;
constexpr f32 kStopAlive = 0.5f;

bool check(const RgRobotEffect *p, int line) {
  if (!p) assert_prog("pRobEff != NIL", kFile, line);
  return p != nullptr;
}

// Disposes the group's effects and returns it to its resting state: count 0 and both timers at
// kForever. The local function, owner and inertia flag stay, so the group can be started again.
void clear_group(RgRobotEffectGroup *g) {
  for (u32 i = 0; i < g->m_uPtclNum && i < EFF_MAX; ++i)
    if (g->m_apEff[i]) DisposeRgParticleEffect(g->m_apEff[i]);
  memset(g->m_apEff, 0, sizeof g->m_apEff);
  g->m_uPtclNum = 0;
  g->m_fLife = g->m_fStop = kForever;
}

void init_group(RgRobotEffectGroup *g, RgRobotEffect *gen, int inertia, RgRobotEffectLocalFunc local) {
  // Zeroed before clear_group, which disposes whatever the count and pointers name; here it must
  // find a count of 0.
  memset(g, 0, sizeof *g);
  clear_group(g);
  g->m_bInertia = inertia;
  g->m_pGen = gen;
  g->m_pLocal = local;
}

// Particles stop coming; what flies has half a second, then the group goes.
// Stopping once: the stop timer does not run again.
void stop_group(RgRobotEffectGroup *g) {
  for (u32 i = 0; i < g->m_uPtclNum; ++i) RgParticleEffectStopAlive(g->m_apEff[i], kStopAlive);
  // From here the life timer ends the group. Another call while the particles fade starts the half
  // second over.
  g->m_fLife = kStopAlive;
  g->m_fStop = kForever;
}

void inertia_of(const RgRobotEffect *r, ZrgVector *out) {
  if (r->m_pGeom)
    RgGeomPointGetVel(r->m_pGeom, out);
  else
    ZrgClearVector(out);
}

int jet_local(RgRobotEffect *r, u32 i, ZrgMatrix *m, ZrgVector *inertia) {
  if (!r->m_pActor || !ZrgActorGetJointLocal(r->m_pActor, i == 0 ? 16 : 17, m)) return 0;
  // Only the third axis row is turned round; the position in row 3 stays at the joint.
  for (int j = 0; j < 3; ++j) m->m[2][j] = -m->m[2][j];  // the nozzle blows backward
  inertia_of(r, inertia);
  return 1;
}

int dash_local(RgRobotEffect *r, u32, ZrgMatrix *m, ZrgVector *inertia) {
  if (!r->m_pActor) return 0;
  ZrgActorGetLocal(r->m_pActor, m);
  // Row 3 is the translation. Its height is fixed at 0.2 whatever the actor's own height, while x
  // and z follow the actor.
  m->m[3][1] = 0.2f;
  inertia_of(r, inertia);
  return 1;
}

// The emitters a robot uses when the particle pack has no entry of its name.
struct BuiltIn {
  const char *tex;
  f32 speed, size, size_rate, intensity_rate, rate, spread, time;
};
const BuiltIn kJet = {"cld01.bmp", 5.0f, 0.26f, -0.1f, -1.0f, 91.3f, 0.5585f, 2.0f};
const BuiltIn kDash = {"tama03.bmp", 2.4f, 0.56f, 5.6f, -5.0f, 91.9f, 2.0f * 3.14159265358979f, 1.5f};

// Turns a built-in row into one emitter. Index 0 of the start values and rates is the size and
// index 1 the intensity: the jet starts at 0.26 and 1.0, with rates -0.1 and -1.0.
void builtin_essence(const BuiltIn &b, RgParticleEffectEssence *e) {
  InitRgParticleEffectEssence(e);
  snprintf(e->m_szTexName, sizeof e->m_szTexName, "%s", b.tex);
  e->m_uNum = 32;
  e->m_fSpeed = b.speed;
  e->m_afInit[0] = b.size, e->m_afInit[1] = 1.0f;
  e->m_afRate[0] = b.size_rate, e->m_afRate[1] = b.intensity_rate;
  e->m_fShotRate = b.rate;
  e->m_fSpread = b.spread;
  e->m_fDuration = e->m_fLife = b.time;
  e->m_uLoop = 1;
}

void start_group(RgRobotEffectGroup *g, const char *name, const BuiltIn &builtin, u32 count, f32 duration) {
  // A restart drops the old effects at once, without the half second of fading that stop_group
  // gives.
  clear_group(g);
  RgParticleEffectEssence ess[RG_PARTICLE_EMITTERS];
  // An empty name does not ask the pack at all; n stays 0 and the built-in emitter is used.
  s32 n = name[0] ? RgEffectEnvGetParticleData(InstanceOfRgEffectEnv(), name, ess) : 0;
  if (n <= 0) {
    builtin_essence(builtin, &ess[0]);
    n = 1;
  }
  for (u32 i = 0; i < count; ++i) {
    if (g->m_uPtclNum >= EFF_MAX) {
      assert_prog("pEff->m_uPtclNum < EFF_MAX", kFile, __LINE__);
      break;
    }
    // The count rises only when an effect was made, so the entries below m_uPtclNum are never null
    // and the other loops call on them without a test.
    if (RgParticleEffect *e = CreateRgParticleEffect(ess, (u32)n)) g->m_apEff[g->m_uPtclNum++] = e;
  }
  // Only the stop timer is set; the life stays at kForever until stop_group. With a duration of
  // 0.3 the emission ends after 0.3 s and the group is cleared about 0.8 s after the start.
  g->m_fStop = duration;
}

void pass_group(RgRobotEffectGroup *g, f32 t) {
  if (g->m_fLife <= 0.0f) return;
  for (u32 i = 0; i < g->m_uPtclNum; ++i) {
    ZrgMatrix m;
    ZrgVector inertia;
    // Placement and inertia are set before time passes, so particles born in this step leave from
    // where the robot is now.
    if (g->m_pLocal && g->m_pLocal(g->m_pGen, i, &m, &inertia)) {
      RgParticleEffectSetShootLocal(g->m_apEff[i], &m);
      if (g->m_bInertia) RgParticleEffectSetShootInertia(g->m_apEff[i], &inertia);
    }
    RgParticleEffectPassTime(g->m_apEff[i], t);
  }
  // An empty group leaves its timers alone and so stays ready at kForever.
  if (!g->m_uPtclNum) return;
  // Life is counted before the stop timer. Once the group is cleared the function must return, or
  // the stop timer would be counted on a group that has just been reset.
  if ((g->m_fLife -= t) <= 0.0f) {
    clear_group(g);
    return;
  }
  if ((g->m_fStop -= t) <= 0.0f) stop_group(g);
}

void disp_group(RgRobotEffectGroup *g) {
  if (g->m_fLife <= 0.0f) return;
  for (u32 i = 0; i < g->m_uPtclNum; ++i) RgParticleEffectDisp(g->m_apEff[i]);
}

// Null becomes an empty name, which makes the next start use the built-in emitter. Effects already
// running keep what they were made with.
void set_name(char *out, const char *in) { snprintf(out, RG_ROBOT_EFFECT_NAME_LEN, "%s", in ? in : ""); }

}  // namespace

RgRobotEffect *CreateRgRobotEffect(void) {
  auto *e = (RgRobotEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgRobotEffect), kFile, __LINE__);
  if (!check(e, __LINE__)) return nullptr;
  memset(e, 0, sizeof *e);
  // The jet starts out inheriting the robot's velocity and the dash does not;
  // RgRobotEffectSetJetInertia changes the jet alone.
  init_group(&e->m_inJet, e, 1, jet_local);
  init_group(&e->m_inDash, e, 0, dash_local);
  return e;
}

// Frees both groups' effects with the record. The actor and the geometry are borrowed and are left
// alone.
void DisposeRgRobotEffect(RgRobotEffect *pRobEff) {
  if (!check(pRobEff, __LINE__)) return;
  clear_group(&pRobEff->m_inJet);
  clear_group(&pRobEff->m_inDash);
  RgHeapFree(InstanceOfRgHeap(), pRobEff, kFile, __LINE__);
}

// Without an actor, starting, stopping, passing time and drawing all do nothing, so it has to be
// set before the first start.
void RgRobotEffectSetActor(RgRobotEffect *pRobEff, ZrgActor *pActor) {
  if (check(pRobEff, __LINE__)) pRobEff->m_pActor = pActor;
}

void RgRobotEffectSetGeom(RgRobotEffect *pRobEff, RgGeomPoint *pGeom) {
  if (check(pRobEff, __LINE__)) pRobEff->m_pGeom = pGeom;
}

void RgRobotEffectSetJetPtclName(RgRobotEffect *pRobEff, const char *pszName) {
  if (check(pRobEff, __LINE__)) set_name(pRobEff->m_szJetName, pszName);
}

void RgRobotEffectSetDashPtclName(RgRobotEffect *pRobEff, const char *pszName) {
  if (check(pRobEff, __LINE__)) set_name(pRobEff->m_szDashName, pszName);
}

void RgRobotEffectSetJetInertia(RgRobotEffect *pRobEff, int bOn) {
  if (check(pRobEff, __LINE__)) pRobEff->m_inJet.m_bInertia = bOn ? 1 : 0;
}

void RgRobotEffectStartJet(RgRobotEffect *pRobEff, f32 fTime) {
  if (!check(pRobEff, __LINE__) || !pRobEff->m_pActor) return;
  start_group(&pRobEff->m_inJet, pRobEff->m_szJetName, kJet, EFF_MAX, fTime);
}

void RgRobotEffectTermJet(RgRobotEffect *pRobEff) {
  if (check(pRobEff, __LINE__) && pRobEff->m_pActor) stop_group(&pRobEff->m_inJet);
}

void RgRobotEffectTermAll(RgRobotEffect *pRobEff) { RgRobotEffectTermJet(pRobEff); }

void RgRobotEffectStartDash(RgRobotEffect *pRobEff, f32 fTime) {
  if (!check(pRobEff, __LINE__) || !pRobEff->m_pActor) return;
  // One effect is enough here: dash_local ignores the index, so a second would sit in the same
  // place.
  start_group(&pRobEff->m_inDash, pRobEff->m_szDashName, kDash, 1, fTime);
}

void RgRobotEffectTermDash(RgRobotEffect *pRobEff) {
  if (check(pRobEff, __LINE__) && pRobEff->m_pActor) stop_group(&pRobEff->m_inDash);
}

void RgRobotEffectPassTime(RgRobotEffect *pRobEff, f32 fTime) {
  if (!check(pRobEff, __LINE__) || !pRobEff->m_pActor) return;
  pass_group(&pRobEff->m_inJet, fTime);
  pass_group(&pRobEff->m_inDash, fTime);
}

void RgRobotEffectDisp(RgRobotEffect *pRobEff) {
  if (!check(pRobEff, __LINE__) || !pRobEff->m_pActor) return;
  disp_group(&pRobEff->m_inJet);
  disp_group(&pRobEff->m_inDash);
}
