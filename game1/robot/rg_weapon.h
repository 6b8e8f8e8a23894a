// A robot's weapon and its essence. First form until weapons land: the
// fields the special-move check, the HUD and the drop read, filled by their
// makers.
#pragma once
#include "game1/robot/rg_equip_type.h"
#include "platform/core/types.h"

enum : u32 { RG_WEAPON_CONT_CLASS_MASK = 7, RG_WEAPON_CLASS_UNARMED = 4 };

struct RgWeaponEss {
  u32 m_uControlFlag;
  f32 m_fShotNum;  // initial amount; 1e8 endless
  RgEquip m_inEquip;
  char m_szKey[32];
};

struct RgWeapon {
  const RgWeaponEss *m_pEss;
  u32 m_uControlFlag;
  f32 m_fShotNum;
  s32 m_bBusy;
};

const RgWeaponEss *RgWeaponGetEss(const RgWeapon *pWpn);
u32 RgWeaponGetControlFlag(const RgWeapon *pWpn);
f32 RgWeaponGetShotNum(const RgWeapon *pWpn);
int RgWeaponIsNotBusy(const RgWeapon *pWpn);
