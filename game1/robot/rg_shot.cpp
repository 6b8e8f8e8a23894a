#include "game1/robot/rg_shot.h"

#include <cstring>

#include "game1/robot/rg_error.h"
#include "platform/console/services.h"

namespace {

const char kFile[] = "../rg_shot";
constexpr f32 kPi = 3.14159265358979f;

bool check(const void *p, const char *text, int line) {
  if (!p) assert_prog(text, kFile, line);
  return p != nullptr;
}

RgShot *create_stand_in(const RgShotEssence *, const RgShotInfo *) {
  PC_STUB("robot", "CreateRgShotFromEssence");
  return nullptr;
}

void init_common(RgShotEssence *e, f32 life) {
  memset(e, 0, sizeof *e);
  e->m_pConstruct = create_stand_in;
  e->m_fDamage = 5.0f;
  e->m_fLife = life;
  e->m_fPutTexLen = 1.0f;
  e->m_fPutTexWidth = 0.2f;
  e->m_anPutTexColor[0] = e->m_anPutTexColor[1] = e->m_anPutTexColor[2] = 128;
  e->m_anPutTexColor[3] = 127;
}

}  // namespace

void InitRgNormalShotEssence(RgNormalShotEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  init_common(&pEss->m_inShot, 0.0f);
  pEss->m_fSpeed = 45.0f;
}

void InitRgHomingShotEssence(RgHomingShotEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  init_common(&pEss->m_inShot, 2.0f);
  pEss->m_fSpeed = 30.0f;
  pEss->m_fAim = kPi / 4.0f;
  pEss->m_fAccuracy = 0.98078528f;  // cos(pi/16)
  pEss->m_fWait = 0.3f;
}

void InitRgGrenadeEssence(RgGrenadeEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  InitRgHomingShotEssence(&pEss->m_inHoming);
  pEss->m_fBomSize = 10.0f;
  pEss->m_fBomTime = 1.0f;
  pEss->m_fBomDist = 0.0f;
  pEss->m_fChaff = 0.0f;
}

void InitRgBeamEssence(RgBeamEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  init_common(&pEss->m_inShot, 99.0f);
  pEss->m_fSpeed = 40.0f;
  pEss->m_fAttachTime = 2.0f;
}

void InitRgFireEssence(RgFireEssence *pEss) {
  if (!check(pEss, "pEss != NIL", __LINE__)) return;
  init_common(&pEss->m_inShot, RG_SHOT_ENDLESS);
  pEss->m_fLength = 20.0f;
  pEss->m_fAttachTime = 2.0f;
}

RgShot *CreateRgShotFromEssence(const RgShotEssence *pEss, const RgShotInfo *pInfo) {
  if (!check(pEss, "pEss != NIL", __LINE__) || !check(pInfo, "pInfo != NIL", __LINE__)) return nullptr;
  return pEss->m_pConstruct ? pEss->m_pConstruct(pEss, pInfo) : nullptr;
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
  if (check(pShot, "pShot != NIL", __LINE__)) pShot->m_nHideSound = nSound;
}
f32 RgShotGetDamage(const RgShot *pShot) { return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_fDamage : 0.0f; }
int RgShotIsReleased(RgShot *pShot) {
  if (!check(pShot, "pShot != NIL", __LINE__)) return 1;
  return pShot->m_pIsReleased ? pShot->m_pIsReleased(pShot) : 1;
}
int RgShotRelease(RgShot *pShot) {
  if (!check(pShot, "pShot != NIL", __LINE__)) return 0;
  return pShot->m_pRelease ? pShot->m_pRelease(pShot) : 0;
}
u32 RgShotGetHitRobNum(const RgShot *pShot) { return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_uHitRobNum : 0; }
RgGeomBall *RgShotGetBall(const RgShot *pShot) { return check(pShot, "pShot != NIL", __LINE__) ? pShot->m_pBall : nullptr; }

int RgShotHitRobot(RgShot *pShot, RgRobot *pRob, const ZrgVector *pPos) {
  if (!check(pShot, "pShot != NIL", __LINE__) || !check(pRob, "pRob != NIL", __LINE__)) return 0;
  ++pShot->m_uHitRobNum;
  if (pShot->m_pHitRobot) pShot->m_pHitRobot(pShot, pRob, pPos);
  return pShot->m_pHit ? pShot->m_pHit(pShot, pPos) : 0;
}

int RgShotHitBg(RgShot *pShot, RgBgObj *pBgObj, const ZrgVector *pPos) {
  if (!check(pShot, "pShot != NIL", __LINE__) || !check(pBgObj, "pBgObj != NIL", __LINE__)) return 0;
  if (pShot->m_pHitBg) pShot->m_pHitBg(pShot, pBgObj, pPos);
  return pShot->m_pHit ? pShot->m_pHit(pShot, pPos) : 0;
}

void RgShotForgetWeapon(const RgWeapon *pWeapon) { (void)pWeapon; }
void RgShotForgetTarget(const RgGeom *pTarget) { (void)pTarget; }
