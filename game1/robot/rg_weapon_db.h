// The weapon database of "rg_weapon.info". First form until it lands: it
// holds nothing and its reads are noted.
#pragma once
#include "platform/core/types.h"

struct RgReadText;

void *InstanceOfRgWeaponDB(void);
void RgWeaponDBClear(void *pDB);
void RgWeaponDBRead(void *pDB, RgReadText *pReader);
