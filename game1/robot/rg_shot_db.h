// The shot database of "rg_shot.info". First form until it lands: it holds
// nothing and its reads are noted.
#pragma once
#include "platform/core/types.h"

struct RgReadText;

void *InstanceOfRgShotDB(void);
void RgShotDBClear(void *pDB);
void RgShotDBRead(void *pDB, RgReadText *pReader);
