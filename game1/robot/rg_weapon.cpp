#include "game1/robot/rg_weapon.h"

#include "game1/robot/rg_error.h"

namespace {
const char kFile[] = "../rg_weapon";
bool wpn_ok(const RgWeapon *w, int line) {
  if (w) return true;
  assert_prog("pWpn != NIL", kFile, line);
  return false;
}
}  // namespace

const RgWeaponEss *RgWeaponGetEss(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_pEss : nullptr; }
u32 RgWeaponGetControlFlag(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_uControlFlag : 0; }
f32 RgWeaponGetShotNum(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) ? pWpn->m_fShotNum : 0.0f; }
int RgWeaponIsNotBusy(const RgWeapon *pWpn) { return wpn_ok(pWpn, __LINE__) && !pWpn->m_bBusy ? 1 : 0; }
