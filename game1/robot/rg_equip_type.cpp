/*
 * Keeps the mount list of a weapon and answers from it which joint, position and name a slot has,
 * and which slots collide. RgEquipSetDefault and RgEquipAddMount fill the list; the queries scan
 * it from the front, so the first mount of a slot decides its position. The tables here are
 * indexed by the position and slot numbers of the header and have to change together with them.
 */
#include "game1/robot/rg_equip_type.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "game1/robot/rg_error.h"

namespace {

const char kFile[] = "../rg_equip_type.euc";

// Joints do not run in position order: the left positions 0, 1, 2 have the even joints 0, 2, 4,
// the right ones 3, 4, 5 the odd joints 1, 3, 5.
struct PosRow {
  const char *name;
  s32 type;
  s32 joint;
};
const PosRow kPos[8] = {
    {"left hand", 0, 0},  {"left elbow", 0, 2},  {"left shoulder", 0, 4}, {"right hand", 1, 1},
    {"right elbow", 1, 3}, {"right shoulder", 1, 5}, {"back left", 2, 6},   {"back right", 2, 7},
};
const char *const kTypeName[3] = {"left", "right", "back"};

// Positions of each slot as bits.
const u32 kTypeBits[3] = {0x07, 0x38, 0xC0};

// The caller passes its own line, so the report points at the public function and not at this
// helper.
bool equip_ok(const void *e, int line) {
  if (e) return true;
  assert_prog("pEquip != NIL", kFile, line);
  return false;
}

// These weapons take the back right position on robot kind 4 alone; the name is compared without
// regard to case.
bool back_right_always(s32 kind, const char *name) {
  if (kind != 4 || !name) return false;
  for (const char *w : {"BMP45VX", "SMP53AG", "CB85VX"})
    if (strcasecmp(name, w) == 0) return true;
  return false;
}

}  // namespace

// -1 is a legal "no position" and is answered before the range check, so it raises no report.
s32 RgEquipPosToJntID(s32 ePos) {
  if (ePos == RG_EQUIP_POS_INVALID) return -1;
  if (ePos < RG_EQUIP_POS_LEFT_HAND || ePos > RG_EQUIP_POS_BACK_RIGHT) {
    assert_prog("RG_EQUIP_POS_INVALID <= ePos && ePos <= RG_EQUIP_POS_BACK_RIGHT", kFile, __LINE__);
    return -1;
  }
  return kPos[ePos].joint;
}

void InitRgEquip(RgEquip *pEquip) {
  if (!equip_ok(pEquip, __LINE__)) return;
  memset(pEquip, 0, sizeof *pEquip);
}

void CopyRgEquip(RgEquip *pDst, const RgEquip *pSrc) {
  if (!pDst || !pSrc) {
    assert_prog("pDst != NIL && pSrc != NIL", kFile, __LINE__);
    return;
  }
  // The count is clamped to 0..4 because it sizes the memcpy; destination entries past it keep
  // their old contents.
  s32 n = pSrc->m_nMountNum;
  if (n < 0) n = 0;
  if (n > RG_EQUIP_MOUNT_MAX) n = RG_EQUIP_MOUNT_MAX;
  pDst->m_nMountNum = n;
  memcpy(pDst->m_aMount, pSrc->m_aMount, sizeof(RgEquipMount) * (size_t)n);
}

void RgEquipAddMount(RgEquip *pEquip, s32 eType, s32 ePos, u32 uPosBit) {
  if (!equip_ok(pEquip, __LINE__)) return;
  if (eType < RG_EQUIP_TYPE_MIN || eType >= RG_EQUIP_TYPE_NUM)
    assert_prog("RG_EQUIP_TYPE_MIN <= eType && eType < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
  if (ePos < RG_EQUIP_POS_INVALID || ePos > RG_EQUIP_POS_BACK_RIGHT)
    assert_prog("RG_EQUIP_POS_INVALID <= ePos && ePos <= RG_EQUIP_POS_BACK_RIGHT", kFile, __LINE__);
  // The count is also the index written next, so it must be 0..3 here; a fifth mount is reported
  // and dropped.
  if (!(pEquip->m_nMountNum >= 0 && pEquip->m_nMountNum < RG_EQUIP_MOUNT_MAX)) {
    assert_prog("pEquip->m_nMountNum < RG_EQUIP_MOUNT_MAX", kFile, __LINE__);
    return;
  }
  pEquip->m_aMount[pEquip->m_nMountNum++] = {eType, ePos, uPosBit};
}

// For example 0x0B gives the left slot 0x03, mounted at position 1, and the right slot 0x08,
// mounted at position 3; the back gets no mount.
void RgEquipSetDefault(RgEquip *pEquip, u32 uPosBit) {
  if (!equip_ok(pEquip, __LINE__)) return;
  pEquip->m_nMountNum = 0;
  for (s32 type = 0; type < RG_EQUIP_TYPE_NUM; ++type) {
    const u32 t = uPosBit & kTypeBits[type];
    if (!t) continue;
    // t is not zero and has no bit above 7, so the search down from 7 ends at its highest set bit.
    s32 high = 7;
    while (!(t & (1u << high))) --high;
    RgEquipAddMount(pEquip, type, high, t);
  }
}

int RgEquipIsEquipable(const RgEquip *pEquip, s32 eType) {
  if (!equip_ok(pEquip, __LINE__)) return 0;
  for (s32 i = 0; i < pEquip->m_nMountNum && i < RG_EQUIP_MOUNT_MAX; ++i)
    if (pEquip->m_aMount[i].m_eType == eType) return 1;
  return 0;
}

// If the left equipment occupies 0x41 and the back equipment 0x40, asking for slot 0 finds the
// shared bit 0x40 and returns 4, or 5 when the left one is fake.
u32 RgEquipCheckConfrict(const RgEquip *const *apEquip, s32 eType) {
  if (!apEquip) {
    assert_prog("apEquip != NIL", kFile, __LINE__);
    return 0;
  }
  if (eType < 0 || eType > 2) {
    assert_prog("eType <= 2", kFile, __LINE__);
    return 0;
  }
  if (!apEquip[eType]) return 0;
  u32 occupied[3] = {0, 0, 0};
  for (s32 slot = 0; slot < 3; ++slot) {
    const RgEquip *e = apEquip[slot];
    if (!e) continue;
    // A piece may list mounts for several slots; only those for the slot it now sits in count as
    // occupied.
    for (s32 i = 0; i < e->m_nMountNum && i < RG_EQUIP_MOUNT_MAX; ++i)
      if (e->m_aMount[i].m_eType == slot) occupied[slot] |= e->m_aMount[i].m_uPosBit;
  }
  u32 result = 0;
  for (s32 slot = 0; slot < 3; ++slot)
    if (slot != eType && (occupied[eType] & occupied[slot])) result |= 1u << slot;
  if (apEquip[eType]->m_bFake) result |= 1u << eType;
  return result;
}

s32 RgEquipMountPos(const RgEquip *pEquip, s32 eType, s32 eRobotKind, const char *pszWeaponName) {
  if (!equip_ok(pEquip, __LINE__)) return RG_EQUIP_POS_INVALID;
  // Tested before the list, so these weapons get their position even with no mount for the slot.
  if (back_right_always(eRobotKind, pszWeaponName)) return RG_EQUIP_POS_BACK_RIGHT;
  for (s32 i = 0; i < pEquip->m_nMountNum && i < RG_EQUIP_MOUNT_MAX; ++i)
    if (pEquip->m_aMount[i].m_eType == eType) return pEquip->m_aMount[i].m_ePos;
  return RG_EQUIP_POS_INVALID;
}

const char *RgEquipTypeString(s32 eType) {
  if (eType < 0 || eType > 2) {
    assert_prog("RG_EQUIP_TYPE_MIN <= eType && eType < RG_EQUIP_TYPE_NUM", kFile, __LINE__);
    return "???";
  }
  return kTypeName[eType];
}

const char *RgEquipMountPosString(const RgEquip *pEquip, s32 eType, s32 eRobotKind, const char *pszWeaponName) {
  if (eType < 0 || eType > 2) {
    assert_prog("eType <= 2", kFile, __LINE__);
    return "???";
  }
  // Both back positions share one name, so the mount list is not consulted.
  if (eType == 2) return "back";
  // Null equipment is legal here and falls back to the slot's name; passing it on would raise a
  // report.
  const s32 pos = pEquip ? RgEquipMountPos(pEquip, eType, eRobotKind, pszWeaponName) : RG_EQUIP_POS_INVALID;
  if (pos >= 0 && pos <= 7) return kPos[pos].name;
  return kTypeName[eType];
}
