// Battle file loading: the files of the battle data folder read into fixed
// areas of the resource arena. Unit models, weapons and motions go through
// six unit file slots that keep what they hold, so a kind seen again reads
// nothing; most reads are queued and counted, and the entry steps and
// READWAIT wait for the count before the models are set up. Also the think
// and map files, the HUD textures and the virtual pad of the think scripts.
#pragma once
#include "common/battle/battle_common.h"
#include "game1/actors/actor.h"
#include "game1/battle/battle_obj.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/world/battle_data.h"
#include "platform/console/types.h"

constexpr u32 THINK_BUF_BYTES = 16384;
constexpr s32 UNIT_FILE_SLOTS = 6;  // 0-2 the party side, 3-5 enemies
constexpr s32 UNIT_WPNS = 3;
constexpr u32 MAP_LOAD_ADDRESS = 0x1B9E000;

struct sUnitFileMot {
  s32 no;  // motion number, 0 none
  u8 *adr;
  s32 size;  // rounded to whole sectors
};

struct sUnitFileWpn {
  s32 id;  // weapon id, 0 none
  u8 *mdl;
  s32 mdlSize;
  u8 *tex;
  s32 texSize;
  u8 *jnt;
  s32 jntSize;
};

struct sUnitFileInfo {
  s32 unitId;  // 0 free
  s32 mdlId;   // body model id, 0 none
  u8 *mdl;
  s32 mdlSize;
  u8 *tex;  // 0: the body is a character pack, split at set-up
  s32 texSize;
  u8 *jnt;
  s32 jntSize;
  sUnitFileMot mot[UNIT_MOTS];
  sUnitFileWpn wpn[UNIT_WPNS];
  s32 faceId;
  u8 *faceMdl;
  u8 *faceJnt;
  // Set when a read of the part failed: it is read again next time and
  // not set up.
  u8 mdlMissing;
  u8 motMissing[UNIT_MOTS];
  u8 wpnMissing[UNIT_WPNS];
};

// A HUD texture file and where it goes.
struct sXtxFile {
  const char *path;
  u32 address;
};

extern "C" {
extern sUnitFileInfo unitFileInfo[UNIT_FILE_SLOTS];

// Blocking read of a whole file into an area of `area` bytes: 1, or 0 with
// "** read: err" (missing, unreadable, or larger than its area).
s32 dataFileLoad(const char *path, void *address, u32 area);
// Queued read counted until it completes: 1, or 0 with "** NBread: err"
// when it is refused (missing, larger than its area, queue full).
s32 dataFileLoadNB(const char *path, void *address, u32 area);
// The queued reads' callback.
s32 dataNBreadCB(s32 event, s32 value);
// Queued reads not yet completed.
s32 dataCdSync(void);
void dataCdSyncClear(void);

// Slots and units.
void dataFileInfoInit(void);
void dataBattleInit(void);
sUnitFileInfo *dataUnitFileGet(sObjWork *unit, s32 id);
void dataFileInfoInitChg(sObjWork *unit, s32 id);
// Queues the unit's body, weapons and motions; 0 without a slot.
s32 dataUnitFileLoad(sObjWork *unit, s32 id);
s32 dataUnitFileLoadWep(sObjWork *unit, s32 weapon, s32 slot, sUnitFileInfo *info);
s32 dataUnitFileLoadMot(sObjWork *unit, s32 n, s32 entry, sUnitFileInfo *info);
// Once the reads are in: the models set up, BTST pushed.
void dataUnitFileLoad2(sObjWork *unit);
void dataUnitFileLoad2Sub(sObjWork *unit);
s32 dataUnitFileLoadMotSp(sObjWork *unit, s32 n, s32 pack);
void dataUnitFileLoadMotSp2(sObjWork *unit, s32 ignored, s32 pack, s32 slot, s32 kind);

// The field's leader model and enemy models, borrowed.
void dataLeaderChk(const sUnitEntry *party);
s32 dataLeaderCidGet(void);
void dataLeaderCidReset(void);
void dataLeaderReload(void);
void dataEnemyMdlChk(const sThinkEnemy *monsters);

// Weapon specials of the action scenario: 1 when the technique brings one.
s32 dataFileLoadWepSp(sObjWork *unit, s32 tech);
s32 dataFileLoadWepSp2(sObjWork *unit, s32 tech);
void dataFileLoadWepSpEnd(sObjWork *unit, s32 tech);
s32 dataDefWpnGet(sObjWork *unit);
s32 dataWpnLRChk(sObjWork *ignored, s32 weapon, s32 slot, const sUnitFileInfo *info);

// Actors and packs.
sActor *dataChildActorCreate(s32 model);
void dataPackWpnMdl2(sActor *actor);
// The model of a loaded pack, or null.
u8 *dataFpkAdrGet(u8 *pack);
void dataMotAdrSet(sActor *actor, s32 pack);
// A motion file's path ("" when it has no name); the length.
s32 dataMotNameGet(char *buffer, const sObjWork *unit, s32 n, s32 slot);
s32 dataMotNameGetMenu(char *buffer, s32 kind, s32 slot);

// HUD textures.
u32 dataXtxAdrGet(s32 i);
const sXtxFile *dataXtxFileGet(s32 i);
void dataXtxLoad(void);

// Think files (THINK_BUF_BYTES).
u8 *dataThinkAdrGet(void);
s32 dataThinkLoad(s32 n);
s32 dataThinkFileLoad(s32 map);
s32 dataThinkDataSet(s32 map, const void *data);

// The battle map.
void dataMapLoad(s32 map);
u8 *dataMapLoadAdrGet(void);
// The arena camera data, or null.
u8 *dataMapCameraAdrGet(void);

// The battle's pad word of a kind, the virtual pad's while it is on.
u16 dataPadRead(s32 kind);
}

// The disc path of a model without its extension into a buffer of
// MODEL_NAME_BYTES, as the field names it; false (the buffer empty) when
// the model has no name.
bool bat_model_name(char *buffer, u32 model);
// The bytes of the battle map's file, 0 while none was read.
u32 data_map_size(void);

// Tests: the counter as if `reads` were in flight; the test variable looked
// up again.
void battle_load_pending_for_tests(s32 reads);
void battle_load_forget_env_for_tests(void);
// Tests: `bytes` as the map file read.
void battle_map_set_for_tests(const void *bytes, u32 length);
