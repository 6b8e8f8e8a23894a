#include "game1/robot/rg_weapon_db.h"

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/rg_weapon.h"

namespace {

const char kFile[] = "../rg_weapon_db";

void destruct(void *p) { DisposeRgSimpleDB(static_cast<RgSimpleDB *>(p)); }

bool db_ok(const RgWeaponDB *db, int line) {
  if (db) return true;
  assert_prog("pDB != NIL", kFile, line);
  return false;
}

}  // namespace

RgWeaponDB *InstanceOfRgWeaponDB(void) {
  if (void *p = RgSingletonIDGet(RG_SID_WEAPON_DB)) return static_cast<RgWeaponDB *>(p);
  RgSimpleDB *db = CreateRgSimpleDB(RG_WEAPON_DB_CAPA, RG_WEAPON_DB_NAME_CAPA);
  if (db) RgSingletonIDEntry(RG_SID_WEAPON_DB, db, destruct);
  return db;
}

void RgWeaponDBRead(RgWeaponDB *pDB, RgReadText *pReader) {
  if (!db_ok(pDB, __LINE__) || !pReader) return;
}

void RgWeaponDBRead(RgWeaponDB *pDB, const char *pszDataBase) {
  if (!db_ok(pDB, __LINE__)) return;
  if (!pszDataBase) {
    assert_prog("pszDataBase != NIL", kFile, __LINE__);
    return;
  }
  RgReadText *r = CreateRgReadText(pszDataBase);
  if (!r) return;
  RgWeaponDBRead(pDB, r);
  DisposeRgReadText(r);
}

void RgWeaponDBClear(RgWeaponDB *pDB) {
  if (db_ok(pDB, __LINE__)) RgSimpleDBClear(pDB);
}

const RgWeaponEss *RgWeaponDBGetEssence(const RgWeaponDB *pDB, const char *pszName) {
  if (!db_ok(pDB, __LINE__) || !pszName || !pszName[0]) return nullptr;
  const s32 i = RgSimpleDBFind(pDB, pszName);
  return i < 0 ? nullptr : static_cast<const RgWeaponEss *>(RgSimpleDBGet(pDB, i));
}

s32 RgWeaponDBGetSize(const RgWeaponDB *pDB) { return db_ok(pDB, __LINE__) ? RgSimpleDBSize(pDB) : 0; }

const RgWeaponEss *RgWeaponDBGetIndex(const RgWeaponDB *pDB, s32 nIndex) {
  return db_ok(pDB, __LINE__) ? static_cast<const RgWeaponEss *>(RgSimpleDBGet(pDB, nIndex)) : nullptr;
}

void RgWeaponDBDump(const RgWeaponDB *pDB) {
  if (db_ok(pDB, __LINE__)) RgSimpleDBDump(pDB);
}
