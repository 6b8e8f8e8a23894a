// Where on a robot a weapon mounts: three slots (left, right, back) and
// eight positions, with the positions each mount occupies.
#pragma once
#include "platform/console/types.h"

enum : s32 {
  RG_EQUIP_TYPE_MIN = 0,
  RG_EQUIP_TYPE_NUM = 3,
  RG_EQUIP_POS_INVALID = -1,
  RG_EQUIP_POS_LEFT_HAND = 0,
  RG_EQUIP_POS_LEFT_ELBOW = 1,
  RG_EQUIP_POS_LEFT_SHOULDER = 2,
  RG_EQUIP_POS_RIGHT_HAND = 3,
  RG_EQUIP_POS_RIGHT_ELBOW = 4,
  RG_EQUIP_POS_RIGHT_SHOULDER = 5,
  RG_EQUIP_POS_BACK_LEFT = 6,
  RG_EQUIP_POS_BACK_RIGHT = 7,
  RG_EQUIP_MOUNT_MAX = 4,
};

struct RgEquipMount {
  s32 m_eType;    // the slot
  s32 m_ePos;     // -1 to 7
  u32 m_uPosBit;  // bit n: position n occupied
};

struct RgEquip {
  RgEquipMount m_aMount[RG_EQUIP_MOUNT_MAX];
  s32 m_nMountNum;
  s32 m_bFake;
};
static_assert(sizeof(RgEquip) == 56);

// The joint of a position; -1 for -1 and (reported) outside -1..7.
s32 RgEquipPosToJntID(s32 ePos);
void InitRgEquip(RgEquip *pEquip);
void CopyRgEquip(RgEquip *pDst, const RgEquip *pSrc);
void RgEquipAddMount(RgEquip *pEquip, s32 eType, s32 ePos, u32 uPosBit);
// One mount per slot touched by the bits, at the slot's highest position.
void RgEquipSetDefault(RgEquip *pEquip, u32 uPosBit);
int RgEquipIsEquipable(const RgEquip *pEquip, s32 eType);
// Bits of the slots whose occupied positions meet the asked slot's (its own
// bit too when it is fake); apEquip holds the three slots' equipment.
u32 RgEquipCheckConfrict(const RgEquip *const *apEquip, s32 eType);
s32 RgEquipMountPos(const RgEquip *pEquip, s32 eType, s32 eRobotKind, const char *pszWeaponName);
const char *RgEquipTypeString(s32 eType);
const char *RgEquipMountPosString(const RgEquip *pEquip, s32 eType, s32 eRobotKind, const char *pszWeaponName);
