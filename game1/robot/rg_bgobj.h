// Background objects: stage characters that draw one model, may own a
// collision box, fade out while the camera is inside them, and can be
// broken by shots, weapons or a robot ramming them.
#pragma once
#include "game1/robot/rg_char.h"
#include "game1/robot/rg_geom_tray.h"
#include "platform/console/types.h"

struct RgDispModel;

enum : u32 { RG_BGOBJ_IGNORE_HIDE = 1, RG_BGOBJ_BODY_ATTACK = 2 };
enum : s32 { RG_BGOBJ_SHOWN = 0, RG_BGOBJ_FADING_OUT = 1, RG_BGOBJ_HIDDEN = 2, RG_BGOBJ_FADING_IN = 3 };
enum : s32 { RG_CHAR_TYPE_BGOBJ = 2 };

struct RgBgObj {
  RgChar m_inChar;
  u32 m_uFlag;
  RgDispModel *m_pModel;  // owned
  RgGeomTray *m_pGeom;    // a tray or pillar, owned; its parent is this object
  s32 m_nHide;
  f32 m_fHideTime;   // left to stay hidden
  f32 m_fStateTime;  // in the current fade
  f32 m_fFade;       // handed to the model while fading; -1 none
  f32 m_fHardness;   // damage left before it breaks; negative unbreakable
  s32 m_bNotUseGeomLocal;
};

// None when the character table or the heap is full.
RgBgObj *CreateRgBgObj(RgDispModel *pModel, RgGeomTray *pGeom);
void RgBgObjSetLocal(RgBgObj *pObj, const ZrgMatrix *pLocal);
void RgBgObjSetHardness(RgBgObj *pObj, f32 fHardness);
// Fades out (0.3 s), stays hidden the given time untouched, fades back in.
void RgBgObjSetHide(RgBgObj *pObj, f32 fTime);
void RgBgObjIgnoreHide(RgBgObj *pObj, int bOn);
void RgBgObjEnableBodyAttack(RgBgObj *pObj, int bOn);
// Drawn with the unit matrix; otherwise at its box, or without a box where
// its model was placed.
void RgBgObjNotUseGeomLocal(RgBgObj *pObj);
RgDispModel *RgBgObjGetDispModel(RgBgObj *pObj);
// 0 when unbreakable (or broken already); else the damage is taken or the
// object breaks with "eff12.ptcl" 2.0 above its box.
int RgBgObjTryToBreak(RgBgObj *pObj, f32 fDamage);
void RgBgObjTryToBodyAttack(RgBgObj *pObj, f32 fEnergy);
f32 StaticRgBgObjGetBlight(void);
void StaticRgBgObjSetBlight(f32 fBlight);  // kept in 0..1
