// When things happen inside a robot motion: strike and combo windows,
// follow-up and event motions, by motion id and optionally by character,
// read from "rg_motion.info".
#pragma once
#include "platform/console/types.h"

enum : u32 { RG_MOTINFO_ACT_TABLE_SIZE = 4, RG_MOTINFO_ENTRY_MAX = 128 };
enum : s32 { RG_MOTINFO_STRIKE = 0, RG_MOTINFO_HIT_SHIFT = 1, RG_MOTINFO_NEXT = 2, RG_MOTINFO_EVENT = 3 };
enum : u32 { RG_MOTINFO_SHOT_BODY = 1, RG_MOTINFO_SHOT_NOTFIX = 2 };

struct RgMotionInfoAction {
  s32 m_nKind;
  f32 m_fStart, m_fEnd;  // seconds
  s32 m_nNextMot;        // -1 none
  s32 m_nWeaponMot;
};

struct RgMotionInfo {
  s32 m_nMotID;
  s32 m_nCharID;  // -1 any character
  u32 m_uFlags;
  u32 m_uActTblSiz;
  RgMotionInfoAction m_aAct[RG_MOTINFO_ACT_TABLE_SIZE];
  RgMotionInfo *m_pNext;  // the next entry of the same motion
};

struct RgMotionInfoDB {
  RgMotionInfo *m_apTbl[RG_MOTINFO_ENTRY_MAX];  // ascending motion ids
  u32 m_uTblSize;
  RgMotionInfo m_inDefault;
};

// The singleton (registry id 12), made empty on first use.
RgMotionInfoDB *InstanceOfRgMotionInfoDB(void);
// Reads "rg_motion.info"; a missing file leaves the default entry only.
void RgMotionInfoDBLoad(RgMotionInfoDB *pDB);
void RgMotionInfoDBDispose(RgMotionInfoDB *pDB);
// The character's own entry, else the chain's last for any character, else
// the chain's first; the default entry for a motion without one. Never null.
const RgMotionInfo *RgMotionInfoDBGet(const RgMotionInfoDB *pDB, s32 nMotID, s32 nCharID);
int RgMotionInfoDBIsDefaultData(const RgMotionInfoDB *pDB, s32 nMotID, s32 nCharID);
// The first action of the kind whose window holds t (at t = 1e8 the first of
// the kind at all), or null.
const RgMotionInfoAction *RgMotionInfoGetActionInTime(const RgMotionInfo *pInfo, s32 nKind, f32 t);
int RgMotionInfoIsBefore(const RgMotionInfo *pInfo, s32 nKind, f32 t);
int RgMotionInfoIsAfter(const RgMotionInfo *pInfo, s32 nKind, f32 t);
void RgMotionInfoDBDump(const RgMotionInfoDB *pDB);
