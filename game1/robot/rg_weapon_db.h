// The weapon database: one essence per weapon of "rg_weapon.info", by key.
// It names shots, so the shot database is read first.
#pragma once
#include "platform/console/types.h"

struct RgSimpleDB;
struct RgReadText;
struct RgWeaponEss;
typedef RgSimpleDB RgWeaponDB;

enum : s32 { RG_WEAPON_DB_CAPA = 48, RG_WEAPON_DB_NAME_CAPA = 16 };

// The singleton (registry id 2), made empty on first use.
RgWeaponDB *InstanceOfRgWeaponDB(void);
// Reads the named file of the data folder; a missing file changes nothing.
void RgWeaponDBRead(RgWeaponDB *pDB, const char *pszDataBase);
// The same from a reader already open (read from its start).
void RgWeaponDBRead(RgWeaponDB *pDB, RgReadText *pReader);
void RgWeaponDBClear(RgWeaponDB *pDB);
// Null for a missing, empty or unknown name.
const RgWeaponEss *RgWeaponDBGetEssence(const RgWeaponDB *pDB, const char *pszName);
s32 RgWeaponDBGetSize(const RgWeaponDB *pDB);
const RgWeaponEss *RgWeaponDBGetIndex(const RgWeaponDB *pDB, s32 nIndex);
void RgWeaponDBDump(const RgWeaponDB *pDB);
