// Effect loads that must wait (the disc or the effect memory busy), retried
// once a scheduler step, and the battle's table of effect packs: three party
// members and five enemies, loaded into the eight pack records.
#pragma once
#include "platform/console/types.h"

constexpr s32 SEF_QUEUE_ENTRIES = 16;  // a ring: 15 keys wait at most
constexpr s32 SEF_QUEUE_TRIES = 300;
constexpr s32 SEF_PACK_ENTRIES = 8, SEF_PARTY_PACKS = 3;

struct LoadWaitTable {
  s32 keys[SEF_QUEUE_ENTRIES];
  s16 retries[SEF_QUEUE_ENTRIES];
  s16 modes[SEF_QUEUE_ENTRIES];
  s16 head;
};

extern "C" {
extern LoadWaitTable loadWaitTable;
// Pack numbers (0-2 party, 3-7 enemies), eight unused, eight load flags.
extern s16 sefSlotTable[24];

// Key 0 clears the queue; a key already waiting or a full queue: nothing.
void sefSetLoadQue(s32 key, s32 mode);
void sefExecLoadQue(void);
s32 sefLoadQueBusy(void);
// 1 while a load waits or effect reads are pending.
s32 sefCheckLoad(void);
s32 zglCdWaitUntilIdle(void);
s32 sefSetupPlayer(s32 pack);
void sefSetupEnemy(s32 pack);
void sefSetupEffect(void);
void sefReleaseID(s32 pack);
void sefDeleteEffectWait(s32 pack);
}
