// The battle's file loading as the scene reaches it: the battle's own files,
// the unit and map slots, and the pending reads.
#pragma once
#include "platform/console/types.h"

// A unit's data slot; its record belongs to the loading.
struct BattleDataSlot;
struct MonsMapFiles;

extern "C" {
void dataFileInit(void);
void dataFaceFileLoad(void);
void dataStatFileLoad(void);
void dataCdArenaOpen(void);
void dataBattleSeLoad(void);
// Battle reads still in flight (0: none).
s32 dataCdSync(void);
// The arena map of `map` opened in a stream slot of `kind`; none when it
// cannot be.
const MonsMapFiles *dataStreamOpen(s32 map, s32 kind);
BattleDataSlot *dataUnitFileLoad(s32 key);
// Whether the slot's voice bank is uploaded already.
s32 dataSlotVoiceUploaded(BattleDataSlot *slot);
// The uploads the load thread makes.
void dataBattleSeUpload(void);
void dataSlotVoiceUpload(BattleDataSlot *slot);
}
