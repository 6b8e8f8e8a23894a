/*
 * Decides from the weapons in three slots whether a special move of the given type may be used.
 * General conditions on the back slot and both hands come first, then the type selects which named
 * weapons, or bare hands, are required. Nothing is changed by the check.
 */
#include "game1/robot/rg_hissatu.h"

#include <strings.h>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_hissatu.euc";

bool unarmed(const RgWeapon *w) {
  return (RgWeaponGetControlFlag(w) & RG_WEAPON_CONT_CLASS_MASK) == RG_WEAPON_CLASS_UNARMED;
}

// The named weapon with shots left and not busy.
int _IsSpecWep(const RgWeapon *w, const char *name) {
  // The comparison ignores case and stops at the size of the key field, so a key that fills it
  // needs no terminator.
  const RgWeaponEss *e = RgWeaponGetEss(w);
  return e && strncasecmp(e->m_szKey, name, sizeof e->m_szKey) == 0 && RgWeaponGetShotNum(w) > 0.0f &&
         RgWeaponIsNotBusy(w);
}

int either(const RgWeapon *w, const char *a, const char *b) { return _IsSpecWep(w, a) || _IsSpecWep(w, b); }

}  // namespace

int RgHissatuCheck(s32 eType, RgWeapon *const *apWep) {
  if (!apWep) {
    assert_prog("apWep != NIL", kFile, __LINE__);
    return 0;
  }
  const RgWeapon *left = apWep[0], *right = apWep[1], *back = apWep[2];
  // An armed back weapon rules out every type; an empty slot or an unarmed one passes.
  if (back && !unarmed(back)) return 0;
  // Both hands need a weapon record that is not busy, even for the bare-handed type 3.
  if (!left || !right || !RgWeaponIsNotBusy(left) || !RgWeaponIsNotBusy(right)) return 0;
  switch (eType) {
    case 0: return _IsSpecWep(right, "LM11VX") && either(left, "SHD02AG", "SHD12VX");
    case 1: return _IsSpecWep(right, "HMR55AG") && _IsSpecWep(left, "HMR55AG");
    // Any mix of the two names will do, such as HG75VX on the right and HG45VX on the left. Types
    // 0, 4 and 5 depend on which hand holds what.
    case 2: return either(right, "HG75VX", "HG45VX") && either(left, "HG75VX", "HG45VX");
    case 3: return unarmed(left) && unarmed(right);
    case 4: return _IsSpecWep(left, "ER-VX") && either(right, "HG75VX", "HG45VX");
    case 5: return _IsSpecWep(right, "BSW13AG") && _IsSpecWep(left, "GRD20AG");
    default: return 0;
  }
}
