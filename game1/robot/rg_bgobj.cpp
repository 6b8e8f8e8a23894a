/*
 * Runs a background object as a character through three methods for time, drawing and destruction.
 * Hiding is a small state machine: RgBgObjSetHide starts a fade, _PassTime carries it through
 * hidden and back to shown, and _Draw acts on the state and the fade value it left. Breaking goes
 * another way, by damage against the hardness or by a ramming energy, and both end in break_up,
 * which frees the character.
 */
#include "game1/robot/rg_bgobj.h"

#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_debug_flags.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom.h"
#include "game1/robot/rg_hit_effect.h"

namespace {

const char kFile[] = "../rg_bgobj.euc";

constexpr f32 kFadeTime = 0.3f;
constexpr f32 kBodyAttackEnergy = 288000.0f;
constexpr u32 kModeMapClip = 8;

f32 s_fBgObjBlight = 1.0f;

bool obj_ok(const RgBgObj *o, int line) {
  if (o) return true;
  assert_prog("pObj != NIL", kFile, line);
  return false;
}

// The cast works because m_inChar is the first member, so character and object share one address;
// the other two methods rely on it as well.
void _PassTime(RgChar *pChar, f32 fTime) {
  auto *o = reinterpret_cast<RgBgObj *>(pChar);
  o->m_fStateTime += fTime;
  switch (o->m_nHide) {
    case RG_BGOBJ_FADING_OUT:
      if (o->m_fStateTime <= kFadeTime) {
        // Falls from 1 to 0 over the fade: after 0.1 of the 0.3 seconds it is about 0.67.
        o->m_fFade = (kFadeTime - o->m_fStateTime) / kFadeTime;
      } else {
        o->m_fFade = 0.0f;
        o->m_nHide = RG_BGOBJ_HIDDEN;
      }
      break;
    case RG_BGOBJ_HIDDEN:
      // The wait starts to run down only once the fade-out is over. Each RgBgObjSetHide call
      // meanwhile sets it afresh, so the object stays hidden for as long as the calls keep coming.
      o->m_fHideTime -= fTime;
      if (o->m_fHideTime < 0.0f) {
        // The state time went on growing while hidden; without this reset the fade-in would be
        // over at once.
        o->m_fStateTime = 0.0f;
        o->m_nHide = RG_BGOBJ_FADING_IN;
      }
      break;
    case RG_BGOBJ_FADING_IN:
      if (o->m_fStateTime <= kFadeTime) {
        o->m_fFade = o->m_fStateTime / kFadeTime;
      } else {
        // A negative value tells _Draw to leave the model's transparency alone.
        o->m_fFade = -1.0f;
        o->m_nHide = RG_BGOBJ_SHOWN;
      }
      break;
    default: break;
  }
}

void _Draw(RgChar *pChar) {
  auto *o = reinterpret_cast<RgBgObj *>(pChar);
  const RgDebugFlags *flags = InstanceOfRgDebugFlags();
  // Debug flag 1 at zero turns all background objects off; when there are no flags at all they are
  // drawn.
  if ((flags && !flags->m_anFlag[1]) || o->m_nHide == RG_BGOBJ_HIDDEN || !o->m_pModel) return;
  // Without a box the model keeps the place its builder gave it.
  ZrgMatrix m;
  // This comes before the box test on purpose: a "put" object may own a box and must still be
  // drawn with the unit matrix.
  if (o->m_bNotUseGeomLocal) {
    ZrgUnitMatrix(&m);
    RgDispModelSetLocal(o->m_pModel, &m);
  } else if (o->m_pGeom) {
    RgGeomTrayGetLocal(o->m_pGeom, &m);
    RgDispModelSetLocal(o->m_pModel, &m);
  }
  if (o->m_fFade >= 0.0f) RgDispModelSetTransparent(o->m_pModel, o->m_fFade);
  RgDispModelDisplay(o->m_pModel);
}

// Releases the model and the box, which the object has owned since CreateRgBgObj.
void _Destruct(RgChar *pChar) {
  auto *o = reinterpret_cast<RgBgObj *>(pChar);
  if (o->m_pModel) DisposeRgDispModel(o->m_pModel);
  if (o->m_pGeom) RgGeomFree(&o->m_pGeom->m_inGeom);
  o->m_pModel = nullptr;
  o->m_pGeom = nullptr;
}

// The effect's place is read from the box before the character is freed. An object without a box
// goes without an effect.
void break_up(RgBgObj *o) {
  if (o->m_pGeom) {
    ZrgMatrix m;
    RgGeomTrayGetLocal(o->m_pGeom, &m);
    const ZrgVector at = {m.m[3][0], m.m[3][1] + 2.0f, m.m[3][2], 1.0f};
    CreateRgHitEffectPos(&at, "eff12.ptcl", nullptr);
  }
  RgCharFree(&o->m_inChar);
}

bool broken(const RgBgObj *o) { return RgCharGetType(&o->m_inChar) == RG_CHAR_FREED; }

}  // namespace

// Takes over model and box only on success; when it returns none the caller still has to release
// both. Either pointer may be null. The object starts shown, unbreakable and with no fade.
RgBgObj *CreateRgBgObj(RgDispModel *pModel, RgGeomTray *pGeom) {
  auto *o = reinterpret_cast<RgBgObj *>(RgCharAlloc(sizeof(RgBgObj), RG_CHAR_TYPE_BGOBJ));
  if (!o) return nullptr;
  RgCharDispMethod(&o->m_inChar, _Draw);
  RgCharPassTimeMethod(&o->m_inChar, _PassTime);
  RgCharDestructMethod(&o->m_inChar, _Destruct);
  o->m_uFlag = 0;
  o->m_pModel = pModel;
  o->m_pGeom = pGeom;
  o->m_nHide = RG_BGOBJ_SHOWN;
  o->m_fHideTime = o->m_fStateTime = 0.0f;
  o->m_fFade = -1.0f;
  o->m_fHardness = -1.0f;
  o->m_bNotUseGeomLocal = 0;
  if (pModel) RgDispModelSetMode(pModel, kModeMapClip);
  // Lets code that holds only the box get back to the object it belongs to.
  if (pGeom) RgGeomSetParent(&pGeom->m_inGeom, o);
  return o;
}

// Moves the box, and the model follows at the next draw. An object without a box has nothing to
// move and is reported.
void RgBgObjSetLocal(RgBgObj *pObj, const ZrgMatrix *pLocal) {
  if (!obj_ok(pObj, __LINE__)) return;
  if (!pObj->m_pGeom) {
    assert_prog("pObj->m_pGeom != NIL", kFile, __LINE__);
    return;
  }
  RgGeomTraySetLocal(pObj->m_pGeom, pLocal);
}

void RgBgObjSetHardness(RgBgObj *pObj, f32 fHardness) {
  if (obj_ok(pObj, __LINE__)) pObj->m_fHardness = fHardness;
}

void RgBgObjSetHide(RgBgObj *pObj, f32 fTime) {
  if (!obj_ok(pObj, __LINE__) || (pObj->m_uFlag & RG_BGOBJ_IGNORE_HIDE)) return;
  pObj->m_fHideTime = fTime;
  switch (pObj->m_nHide) {
    case RG_BGOBJ_SHOWN:
      pObj->m_fStateTime = 0.0f;
      pObj->m_nHide = RG_BGOBJ_FADING_OUT;
      break;
    case RG_BGOBJ_FADING_IN: pObj->m_nHide = RG_BGOBJ_FADING_OUT; break;
    default: break;
  }
}

// Only later hide requests are refused; a fade already running goes on to its end, because
// _PassTime does not look at the flag.
void RgBgObjIgnoreHide(RgBgObj *pObj, int bOn) {
  if (!obj_ok(pObj, __LINE__)) return;
  pObj->m_uFlag = bOn ? pObj->m_uFlag | RG_BGOBJ_IGNORE_HIDE : pObj->m_uFlag & ~(u32)RG_BGOBJ_IGNORE_HIDE;
}

void RgBgObjEnableBodyAttack(RgBgObj *pObj, int bOn) {
  if (!obj_ok(pObj, __LINE__)) return;
  pObj->m_uFlag = bOn ? pObj->m_uFlag | RG_BGOBJ_BODY_ATTACK : pObj->m_uFlag & ~(u32)RG_BGOBJ_BODY_ATTACK;
}

void RgBgObjNotUseGeomLocal(RgBgObj *pObj) {
  if (obj_ok(pObj, __LINE__)) pObj->m_bNotUseGeomLocal = 1;
}

RgDispModel *RgBgObjGetDispModel(RgBgObj *pObj) { return obj_ok(pObj, __LINE__) ? pObj->m_pModel : nullptr; }

int RgBgObjTryToBreak(RgBgObj *pObj, f32 fDamage) {
  // Once broken it waits for the manager to collect it: no second effect.
  if (!obj_ok(pObj, __LINE__) || pObj->m_fHardness < 0.0f || broken(pObj)) return 0;
  // Damage equal to what is left does not break the object yet. With hardness 10, hits of 4 and 6
  // bring it to 0, and the next hit above 0 breaks it.
  if (fDamage <= pObj->m_fHardness) {
    pObj->m_fHardness -= fDamage;
    return 1;
  }
  break_up(pObj);
  return 1;
}

// Hardness plays no part here: an object marked "-hitbody" breaks at 288000 or more even when
// shots cannot break it, and lower energy leaves no damage behind.
void RgBgObjTryToBodyAttack(RgBgObj *pObj, f32 fEnergy) {
  if (!obj_ok(pObj, __LINE__) || broken(pObj)) return;
  if (fEnergy >= kBodyAttackEnergy && (pObj->m_uFlag & RG_BGOBJ_BODY_ATTACK)) break_up(pObj);
}

f32 StaticRgBgObjGetBlight(void) { return s_fBgObjBlight; }

// One value shared by the whole stage, not kept per object.
void StaticRgBgObjSetBlight(f32 fBlight) { s_fBgObjBlight = fBlight < 0.0f ? 0.0f : fBlight > 1.0f ? 1.0f : fBlight; }
