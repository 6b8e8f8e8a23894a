// The battle's shared assets. First form until they land: only the common
// weapon motion pack "weponall.fpk".
#pragma once

struct RgFileSysData;

struct RgBattleCommonData {
  RgFileSysData *m_pWeaponMot;
};

// The singleton (registry id 11), made on first use.
RgBattleCommonData *InstanceOfRgBattleCommonData(void);
void RgBattleCommonDataLoad(RgBattleCommonData *pData);
void RgBattleCommonDataDispose(RgBattleCommonData *pData);
RgFileSysData *RgBattleCommonDataGetWeaponMot(const RgBattleCommonData *pData);
