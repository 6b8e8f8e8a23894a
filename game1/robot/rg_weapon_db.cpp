#include "game1/robot/rg_weapon_db.h"

#include "platform/console/services.h"

namespace {
struct RgWeaponDBStandIn {
  s32 reads;
};
PC_OVL_BSS(12) RgWeaponDBStandIn s_weapons;
}  // namespace

void *InstanceOfRgWeaponDB(void) { return &s_weapons; }
void RgWeaponDBClear(void *pDB) { (void)pDB; }
void RgWeaponDBRead(void *pDB, RgReadText *pReader) {
  (void)pDB;
  (void)pReader;
  PC_STUB("robot", "RgWeaponDBRead");
  ++s_weapons.reads;
}
