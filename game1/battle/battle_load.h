// Battle file loading: the queued reads of the battle's models, motions,
// map, textures and sounds with their pending-read counter, the think file
// buffer, the borrowed leader and enemy models.
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "platform/core/types.h"

constexpr u32 THINK_BUF_BYTES = 16384;

extern "C" {
// Queued reads not yet completed.
s32 dataCdSync(void);
void dataCdSyncClear(void);
// A queued read's progress: 4 complete, below 0 failed.
void dataNBreadCB(s32 status);
// The think file (THINK_BUF_BYTES).
u8 *dataThinkAdrGet(void);
void dataLeaderChk(const sUnitEntry *party);
void dataEnemyMdlChk(const sThinkEnemy *monsters);
void dataXtxLoad(void);
void dataMapLoad(s32 map);
void dataUnitFileLoad2(sObjWork *unit);
void dataLeaderReload(void);
// The path of the map's think file in `name` (256 bytes): non-zero when the
// map has one.
s32 dataThinkNameGet(char *name, s32 map);
}

// Until the battle's reads land: tests give the counter reads in flight.
void data_load_pending_for_tests(s32 reads);
