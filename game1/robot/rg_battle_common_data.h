// The assets every battle of a game mode shares: the weapon motion pack, the
// picture pack of the battle displays with the three fonts cut from it, and
// the announcement packs with their digit font. Loaded at the start of a
// mode, released at its end; a pack that did not load leaves its fonts none.
#pragma once

struct RgFileSysData;
struct RgBxx;
struct RgFont;

struct RgBattleCommonData {
  RgFileSysData *m_pWeaponMot;  // "weponall.fpk"
  RgBxx *m_pDispTex;            // "btl_all.bxx"
  RgFont *m_pBulletFont;
  RgFont *m_pTimeFont;
  RgFont *m_pDispWeaponFont;
  RgBxx *m_pAnnounceAdd;  // "announce_p.bxx"
  RgBxx *m_pAnnounceSub;  // "announce_n.bxx"
  RgFont *m_pAnnounceFont;
};
static_assert(sizeof(RgBattleCommonData) == 8 * sizeof(void *));

// The singleton (registry id 11), made on first use.
RgBattleCommonData *InstanceOfRgBattleCommonData(void);
void RgBattleCommonDataLoad(RgBattleCommonData *pEnv);
// Releases what was loaded; the object stays.
void RgBattleCommonDataDispose(RgBattleCommonData *pEnv);
RgFileSysData *RgBattleCommonDataGetWeaponMot(const RgBattleCommonData *pEnv);
RgBxx *RgBattleCommonDataGetDispTex(const RgBattleCommonData *pEnv);
RgFont *RgBattleCommonDataBulletFont(const RgBattleCommonData *pEnv);
RgFont *RgBattleCommonDataTimeFont(const RgBattleCommonData *pEnv);
RgFont *RgBattleCommonDataDispWeaponFont(const RgBattleCommonData *pEnv);
RgBxx *RgBattleCommonDataAnnounceAdd(const RgBattleCommonData *pEnv);
RgBxx *RgBattleCommonDataAnnounceSub(const RgBattleCommonData *pEnv);
RgFont *RgBattleCommonDataAnnounceFont(const RgBattleCommonData *pEnv);
