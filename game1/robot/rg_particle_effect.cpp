/*
 * Runs particle effects made of several emitters that share one particle array. Creation gives
 * each emitter its own slice of the array, used as a ring in which new particles overwrite the
 * oldest. Each time step runs the effect's timers, emits in a burst or at a rate, and passes the
 * slices of running emitters to the particle driver; display passes them on again with their
 * pictures. Placement and inertia are set from outside between steps and apply to particles
 * emitted later. An effect can also be handed to a character object, which then steps, draws and
 * frees it.
 */
#include "game1/robot/rg_particle_effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_char.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_particle.h"

namespace {

const char kFile[] = "../rg_particle_effect";
constexpr f32 kPi = 3.14159265358979f;
// The number of texture name characters that count; buffers add one for the terminator.
constexpr u32 kTexNameCut = 31;

// The character head must stay first, because the callbacks receive an RgChar pointer and cast it
// to this struct.
struct EffectChar {
  RgChar head;
  RgParticleEffect *eff;
};

// Rates, times and sizes from disc data: NaN, infinite or negative count as 0.
f32 non_negative(f32 v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
f32 finite_or_zero(f32 v) { return std::isfinite(v) ? v : 0.0f; }

ZrgParticleDriver *driver() { return (ZrgParticleDriver *)InstanceOfZrgParticleDriver(); }

void init_emitter(RgParticleEmitter *e, const RgParticleEffectEssence *s, ZrgParticle *slice) {
  memset(e, 0, sizeof *e);
  e->m_pArray = slice;
  // Without a slice the count is zero, which emit and the driver requests test before using the
  // array.
  e->m_uNum = slice ? s->m_uNum : 0;
  RgBxx *bxx = RgEffectEnvGetBxx(InstanceOfRgEffectEnv());
  char name[kTexNameCut + 1];
  // The precision stops the read after 31 characters, so a name field without a terminator is not
  // overrun.
  snprintf(name, sizeof name, "%.*s", (int)kTexNameCut, s->m_szTexName);
  e->m_pPic = bxx ? RgBxxGetPic(bxx, name) : nullptr;
  // A missing texture is just reported: the particles still move, and display skips the emitter.
  if (!e->m_pPic) RgError("there is not texture named '%s' for particle", kFile, __LINE__, name);
  e->m_fSpeed = finite_or_zero(s->m_fSpeed);
  e->m_fRate = non_negative(s->m_fShotRate);
  e->m_fSpread = finite_or_zero(s->m_fSpread);
  // The second copy keeps the starting value, from which a looping emitter is reset; life is
  // stored twice for the same reason.
  e->m_fDuration = e->m_fDurationInit = non_negative(s->m_fDuration);
  e->m_fLife = e->m_fLifeReset = finite_or_zero(s->m_fLife);
  e->m_bLoop = s->m_uLoop ? 1 : 0;
  e->m_fDrag = finite_or_zero(s->m_fDrag);
  for (int i = 0; i < 4; ++i) {
    e->m_afInit[i] = finite_or_zero(s->m_afInit[i]);
    e->m_afRate[i] = finite_or_zero(s->m_afRate[i]);
  }
  ZrgUnitMatrix(&e->m_mLocal);
  ZrgUnitMatrix(&e->m_mOldLocal);
  ZrgClearVector(&e->m_vInertia);
}

// A turning particle starts at a random angle between 0 and pi. Otherwise init is a fraction of a
// full turn: 0.25 gives pi / 2.
f32 turn_of(f32 init, f32 rate) { return rate != 0.0f ? ZrgRand(0.0f, kPi) : init * 2.0f * kPi; }

// n particles spread over the path since the last emission.
void emit(RgParticleEmitter *e, u32 n) {
  if (!e->m_pArray || !e->m_uNum || !n) return;
  f32 rx = 0.0f, ry = 0.0f;
  // The two angle ranges are capped at pi and 2 pi: a spread of 4 gives pi and 4. A negative
  // spread leaves both at zero.
  if (e->m_fSpread >= 0.0f) {
    rx = e->m_fSpread < kPi ? e->m_fSpread : kPi;
    ry = e->m_fSpread < 2.0f * kPi ? e->m_fSpread : 2.0f * kPi;
  }
  const ZrgVector cur = {e->m_mLocal.m[3][0], e->m_mLocal.m[3][1], e->m_mLocal.m[3][2], 1.0f};
  ZrgVector old = cur;
  // The first emission after creation or a loop restart has no earlier position, so all its
  // particles start at the current one.
  if (e->m_bOldLocal) old = {e->m_mOldLocal.m[3][0], e->m_mOldLocal.m[3][1], e->m_mOldLocal.m[3][2], 1.0f};
  e->m_bOldLocal = 1;
  e->m_mOldLocal = e->m_mLocal;
  for (u32 k = n; k-- > 0;) {
    ZrgParticle *p = &e->m_pArray[e->m_uCursor];
    // For n = 4, f runs 0.75, 0.5, 0.25, 0. The last particle lands on the current position, and
    // none on the old one, where the previous emission ended.
    const f32 f = (f32)k / (f32)n;
    p->m_afPos[0] = cur.x + (old.x - cur.x) * f;
    p->m_afPos[1] = cur.y + (old.y - cur.y) * f;
    p->m_afPos[2] = cur.z + (old.z - cur.z) * f;
    p->m_afPos[3] = 1.0f;
    ZrgVector d, v;
    ZrgRandVectorRange(&d, rx, ry);
    // Speeds vary between half and full, so particles emitted together do not travel as a shell.
    ZrgScaleVectorXYZ(&d, &d, ZrgRand(e->m_fSpeed * 0.5f, e->m_fSpeed));
    d.w = 0.0f;  // a direction: the placement's rotation only
    ZrgApplyVector(&v, &e->m_mLocal, &d);
    // Inertia is added after the rotation, so it is not turned with the emitter.
    p->m_afVel[0] = v.x + e->m_vInertia.x;
    p->m_afVel[1] = v.y + e->m_vInertia.y;
    p->m_afVel[2] = v.z + e->m_vInertia.z;
    p->m_afVel[3] = 0.0f;
    memset(p->m_afAcc, 0, sizeof p->m_afAcc);
    p->m_fSize = e->m_afInit[0];
    p->m_fIntensity = e->m_afInit[1];
    p->m_fTurnA = turn_of(e->m_afInit[2], e->m_afRate[2]);
    p->m_fTurnB = turn_of(e->m_afInit[3], e->m_afRate[3]);
    p->m_fSizeRate = e->m_afRate[0];
    p->m_fIntensityRate = e->m_afRate[1];
    p->m_fTurnARate = e->m_afRate[2];
    p->m_fTurnBRate = e->m_afRate[3];
    // The cursor survives between calls and wraps at the end of the slice, so the oldest particle
    // is replaced first.
    if (++e->m_uCursor >= e->m_uNum) e->m_uCursor = 0;
  }
}

// A rate of zero means the whole slice at once. A positive rate does nothing here and leaves the
// work to emit_continuous, which in turn emits nothing at rate zero.
void emit_burst(RgParticleEmitter *e) {
  if (e->m_fRate <= 0.0f) emit(e, e->m_uNum);
}

void emit_continuous(RgParticleEmitter *e, f32 t) {
  e->m_fDuration -= t;
  if (e->m_fDuration < 0.0f) return;
  // The fraction is carried over so that short steps keep the average rate. At 24 per second and
  // steps of 0.0625 each step adds 1.5: the first emits 1 and keeps 0.5, the second emits 2.
  e->m_fCarry += t * e->m_fRate;
  const f32 n = std::floor(e->m_fCarry);
  e->m_fCarry -= n;
  if (n <= 0.5f) return;
  // More than one slice would overwrite particles placed in the same call; the cap also keeps the
  // float within range of the conversion to u32.
  emit(e, n > (f32)e->m_uNum ? e->m_uNum : (u32)n);
}

bool check(const void *p, const char *text, int line) {
  if (!p) assert_prog(text, kFile, line);
  return p != nullptr;
}

// The state is tested after the step, so an effect that ends in this step is released at once. An
// inactive effect counts as finished too. Nothing may use c after the free.
void char_pass_time(RgChar *c, f32 t) {
  auto *e = (EffectChar *)c;
  RgParticleEffectPassTime(e->eff, t);
  if (!RgParticleEffectIsAlive(e->eff) || !RgParticleEffectIsActive(e->eff)) RgCharFree(c);
}
void char_disp(RgChar *c) { RgParticleEffectDisp(((EffectChar *)c)->eff); }
void char_destruct(RgChar *c) { DisposeRgParticleEffect(((EffectChar *)c)->eff); }

}  // namespace

// With the shot rate left at zero, the default is a single burst of 32 particles.
void InitRgParticleEffectEssence(RgParticleEffectEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  memset(pEss, 0, sizeof *pEss);
  pEss->m_uNum = 32;
  pEss->m_afInit[0] = 0.1f, pEss->m_afInit[1] = 1.0f;
  pEss->m_afRate[0] = -0.1f, pEss->m_afRate[1] = -1.0f;
  pEss->m_fSpeed = 5.0f;
  pEss->m_afUnused[2] = 1.0f;
  pEss->m_fSpread = 2.0f * kPi;
  pEss->m_fLife = 5.0f;
}

// pDst must have room for RG_PARTICLE_IMAGE_SIZE bytes. The struct is copied raw, so its field
// layout is the stored format, and the rest of the image is zero.
void RgParticleEffectEssenceSerialize(const RgParticleEffectEssence *pEss, void *pDst) {
  if (!check(pEss, "pEss != NIL", __LINE__) || !check(pDst, "pData != NIL", __LINE__)) return;
  memset(pDst, 0, RG_PARTICLE_IMAGE_SIZE);
  memcpy(pDst, pEss, sizeof *pEss);
}

void RgParticleEffectEssenceResume(RgParticleEffectEssence *pEss, const void *pSrc) {
  if (!check(pEss, "pEss != NIL", __LINE__) || !check(pSrc, "pSrc != NIL", __LINE__)) return;
  memcpy(pEss, pSrc, sizeof *pEss);
  // The name is cut before the count is checked, because the error message prints it.
  memset(pEss->m_szTexName + kTexNameCut, 0, sizeof pEss->m_szTexName - kTexNameCut);
  if (pEss->m_uNum > RG_PARTICLE_TOTAL_MAX) {
    RgError("particle count %u of '%s' refused", kFile, __LINE__, (unsigned)pEss->m_uNum, pEss->m_szTexName);
    // An excessive count becomes zero, not the maximum, so this emitter gets no particles while
    // the others still work.
    pEss->m_uNum = 0;
  }
  pEss->m_fShotRate = non_negative(pEss->m_fShotRate);
  pEss->m_fDuration = non_negative(pEss->m_fDuration);
  pEss->m_fLife = finite_or_zero(pEss->m_fLife);
  pEss->m_fSpeed = finite_or_zero(pEss->m_fSpeed);
  pEss->m_fSpread = finite_or_zero(pEss->m_fSpread);
  pEss->m_fDrag = finite_or_zero(pEss->m_fDrag);
  for (int i = 0; i < 4; ++i) {
    pEss->m_afInit[i] = finite_or_zero(pEss->m_afInit[i]);
    pEss->m_afRate[i] = finite_or_zero(pEss->m_afRate[i]);
  }
}

RgParticleEffect *CreateRgParticleEffect(const RgParticleEffectEssence *aEss, u32 uNum) {
  if (!check(aEss, "aEss != NIL", __LINE__)) return nullptr;
  if (uNum > RG_PARTICLE_EMITTERS) {
    RgError("%u emitters given, %u kept", kFile, __LINE__, (unsigned)uNum, (unsigned)RG_PARTICLE_EMITTERS);
    uNum = RG_PARTICLE_EMITTERS;
  }
  auto *e = (RgParticleEffect *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgParticleEffect), kFile, __LINE__);
  if (!check(e, "pEff != NIL", __LINE__)) return nullptr;
  memset(e, 0, sizeof *e);
  e->m_uFlags = RG_PTCL_EFF_ACTIVE;
  e->m_bShoot = 1;
  InitRgParticleEffectControlData(&e->m_inCtrl);
  // The sum is 64 bits wide so that large 32-bit counts cannot wrap round to a small total.
  // Passing the particle maximum is reported but not refused here.
  u64 total = 0;
  for (u32 i = 0; i < uNum; ++i) total += aEss[i].m_uNum;
  if (total > RG_PARTICLE_TOTAL_MAX) RgError("too many particle total (%d)", kFile, __LINE__, (int)total);
  // Far past the limit the array could not be sliced safely: no particles.
  if (total > 0 && total <= 16u * RG_PARTICLE_TOTAL_MAX) e->m_pArray = CreateArrayOfZrgParticle((u32)total);
  e->m_uTotal = e->m_pArray ? (u32)total : 0;
  e->m_uEssNum = uNum;
  u32 at = 0;
  for (u32 i = 0; i < uNum; ++i) {
    // Slices follow one another: counts of 10 and 20 give elements 0 to 9 and 10 to 29. With no
    // array, init_emitter sets the counts to zero and the offset stays at 0.
    init_emitter(&e->m_aEmit[i], &aEss[i], e->m_pArray ? e->m_pArray + at : nullptr);
    at += e->m_aEmit[i].m_uNum;
  }
  return e;
}

void DisposeRgParticleEffect(RgParticleEffect *pEff) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return;
  if (pEff->m_pArray) DisposeArrayOfZrgParticle(pEff->m_pArray);
  RgHeapFree(InstanceOfRgHeap(), pEff, kFile, __LINE__);
}

// The position of the last emission is kept, so the next one spreads its particles along the way
// to the new placement.
void RgParticleEffectSetShootLocal(RgParticleEffect *pEff, const ZrgMatrix *pLocal) {
  if (!check(pEff, "pEff != NIL", __LINE__) || !check(pLocal, "pLocal != NIL", __LINE__)) return;
  for (u32 i = 0; i < pEff->m_uEssNum; ++i) pEff->m_aEmit[i].m_mLocal = *pLocal;
}

// A loop restart clears the inertia, so a looping effect needs it set again after each restart.
void RgParticleEffectSetShootInertia(RgParticleEffect *pEff, const ZrgVector *pInertia) {
  if (!check(pEff, "pEff != NIL", __LINE__) || !check(pInertia, "pInertia != NIL", __LINE__)) return;
  for (u32 i = 0; i < pEff->m_uEssNum; ++i) pEff->m_aEmit[i].m_vInertia = *pInertia;
}

// Stops emission at a rate; existing particles go on until their emitter's life ends. The first
// burst and the bursts of a loop restart do not look at this flag.
void RgParticleEffectStopShoot(RgParticleEffect *pEff) {
  if (check(pEff, "pEff != NIL", __LINE__)) pEff->m_bShoot = 0;
}

void RgParticleEffectStopAlive(RgParticleEffect *pEff, f32 fTime) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return;
  pEff->m_bShoot = 0;
  for (u32 i = 0; i < pEff->m_uEssNum; ++i) pEff->m_aEmit[i].m_fLife = fTime;
}

// Ended is final: once that flag is set, the effect cannot be switched on again.
void RgParticleEffectSetActive(RgParticleEffect *pEff, int bOn) {
  if (!check(pEff, "pEff != NIL", __LINE__) || (pEff->m_uFlags & RG_PTCL_EFF_ENDED)) return;
  if (bOn)
    pEff->m_uFlags |= RG_PTCL_EFF_ACTIVE;
  else
    pEff->m_uFlags &= ~(u32)RG_PTCL_EFF_ACTIVE;
}

int RgParticleEffectIsActive(const RgParticleEffect *pEff) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return 0;
  return (pEff->m_uFlags & RG_PTCL_EFF_ACTIVE) && !(pEff->m_uFlags & RG_PTCL_EFF_ENDED) ? 1 : 0;
}

// One emitter without life left is enough to end the whole effect. A looping emitter gets its life
// back within the same time step, so it normally still counts as alive here.
int RgParticleEffectIsAlive(const RgParticleEffect *pEff) {
  if (!check(pEff, "pEff != NIL", __LINE__) || (pEff->m_uFlags & RG_PTCL_EFF_ENDED)) return 0;
  for (u32 i = 0; i < pEff->m_uEssNum; ++i)
    if (!(pEff->m_aEmit[i].m_fLife > 0.0f)) return 0;
  return 1;
}

void InitRgParticleEffectControlData(RgParticleEffectControlData *pData) {
  if (!check(pData, "pData != NIL", __LINE__)) return;
  // PassTime counts a timer down only while it is above zero, so -1 switches it off.
  pData->m_fStartDelay = pData->m_fShootTime = pData->m_fAliveTime = -1.0f;
  pData->m_auWord[0] = pData->m_auWord[1] = 0;
}

void RgParticleEffectSetControlData(RgParticleEffect *pEff, const RgParticleEffectControlData *pData) {
  if (!check(pEff, "pEff != NIL", __LINE__) || !check(pData, "pData != NIL", __LINE__)) return;
  pEff->m_inCtrl = *pData;
}

void RgParticleEffectPassTime(RgParticleEffect *pEff, f32 fTime) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return;
  RgParticleEffectControlData &c = pEff->m_inCtrl;
  // The timers run before the test for activity, so that a start delay can wake an inactive
  // effect. Each fires once, on reaching zero: a delay of 0.05 with steps of 0.02 fires on the
  // third.
  if (c.m_fStartDelay > 0.0f && (c.m_fStartDelay -= fTime) <= 0.0f) RgParticleEffectSetActive(pEff, 1);
  if (c.m_fShootTime > 0.0f && (c.m_fShootTime -= fTime) <= 0.0f) pEff->m_bShoot = 0;
  // Assigning the flags outright also drops the active bit.
  if (c.m_fAliveTime > 0.0f && (c.m_fAliveTime -= fTime) <= 0.0f) pEff->m_uFlags = RG_PTCL_EFF_ENDED;
  if (!pEff->m_pArray || !RgParticleEffectIsActive(pEff)) return;
  ZrgParticleDriver *drv = driver();
  for (u32 i = 0; i < pEff->m_uEssNum; ++i) {
    RgParticleEmitter *e = &pEff->m_aEmit[i];
    e->m_fLife -= fTime;
    // The first burst waits for the first active step, so that placement and inertia set after
    // creation apply to it.
    if (!e->m_bBurstDone) {
      emit_burst(e);
      e->m_bBurstDone = 1;
    }
    if (e->m_fLife >= 0.0f) {
      if (pEff->m_bShoot) emit_continuous(e, fTime);
      if (e->m_uNum) ZrgParticleDriverPassTimeReq(drv, e->m_pArray, e->m_uNum, e->m_fDrag);
    } else if (e->m_bLoop) {
      e->m_fLife = e->m_fLifeReset;
      // The old position is forgotten, so the restart does not draw a trail from where the last
      // run ended.
      e->m_bOldLocal = 0;
      e->m_fDuration = e->m_fDurationInit;
      ZrgClearVector(&e->m_vInertia);
      emit_burst(e);
    }
  }
  // Called once, after the slices of all running emitters have been requested.
  ZrgParticleDriverPassTime(drv, fTime);
}

void RgParticleEffectDisp(RgParticleEffect *pEff) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return;
  if (!pEff->m_pArray || !RgParticleEffectIsActive(pEff)) return;
  ZrgParticleDriver *drv = driver();
  for (u32 i = 0; i < pEff->m_uEssNum; ++i) {
    const RgParticleEmitter *e = &pEff->m_aEmit[i];
    // A spent emitter is left out, as it is from the time step.
    if (e->m_fLife >= 0.0f && e->m_pPic && e->m_uNum) ZrgParticleDriverDispReq(drv, e->m_pArray, e->m_uNum, e->m_pPic);
  }
}

// Takes over pEff in either outcome: if no character can be allocated, the effect is freed and
// null returned. Otherwise the returned pointer stays valid only until the character is destroyed,
// and the caller must not dispose of it.
RgParticleEffect *CreateRgParticleEffectChar(RgParticleEffect *pEff) {
  if (!check(pEff, "pEff != NIL", __LINE__)) return nullptr;
  auto *c = (EffectChar *)RgCharAlloc(sizeof(EffectChar), 4);
  if (!c) {
    assert_prog("pChar != NIL", kFile, __LINE__);
    DisposeRgParticleEffect(pEff);
    return nullptr;
  }
  c->eff = pEff;
  RgCharPassTimeMethod(&c->head, char_pass_time);
  RgCharDispMethod(&c->head, char_disp);
  RgCharDestructMethod(&c->head, char_destruct);
  return pEff;
}
