// The first game's save record, live for the whole run and read and written
// in place. Its byte image is the save file of a card folder or an autosave.
#pragma once
#include <cstddef>

#include "game1/console_game1.h"
#include "common/engine/clock.h"
#include "game1/world/party.h"
#include "platform/console/types.h"

constexpr u32 SAVE_DATA_BYTES = 91056;
constexpr u32 SAVE_FLAG_AREA = 116;
constexpr u32 SAVE_FLAG_BYTES = 65536;
constexpr u32 SAVE_PARTY_AT = 65656, SAVE_PARTY_BYTES = 392;
constexpr u32 SAVE_MAIL_BOX_AT = 66140, SAVE_MAIL_BOX_ENTRIES = 128;
constexpr u32 SAVE_MAILS_AT = 66308, SAVE_MAILS = 128;
constexpr u32 SAVE_TERMINAL_BYTES = SAVE_MAILS_AT - SAVE_MAIL_BOX_AT;  // mail box to database
constexpr u32 SAVE_THUMBNAIL_AT = 86928, SAVE_THUMBNAIL_BYTES = 4096;
constexpr u32 SAVE_ORG_BLOCKS = 33, SAVE_UNIT_BYTES = 384;
constexpr u32 SAVE_CHA_RECORDS = 16, SAVE_CHA_BYTES = 168;
constexpr u32 SAVE_BOX_ENTRIES = 256;  // 0-254 written
constexpr u32 SAVE_KIND = 3;
constexpr u64 SAVE_CHECKSUM_BIAS = 1994;
constexpr s16 SAVE_CLEAR_MAP = 10;  // the game-end screen's map: clear-data saves

struct sSaveData {
  u32 kind;  // 3
  u32 kindHigh;  // 0: bytes 0-7 read as one 64-bit 3
  u64 checkSum;
  u32 saveCount;
  u32 clearCount;  // saves made on the game-end screen's map
  sModOptions modOptions;
  u8 unused33[7];
  u8 soundOutput;  // 1 stereo, 0 mono
  u8 unused41[7];
  s16 dispX, dispY;  // display position offsets
  u8 unused52[8];
  u8 vibrationOff;  // 0 on, 1 off
  u8 unused61[3];
  u8 dataSource;  // 0 hard disk, 1 disc
  u8 unused65[3];
  u8 cursorKeep;  // 0: the menus reopen on their last rows
  u8 unused69[27];
  sZglDate saveTime;
  sZglDate playTime;  // a date from 2000-01-01 plus the time played
  u8 unused112[4];
  u8 flags[SAVE_FLAG_BYTES];  // the game flags
  u8 unused65652[4];
  sPartyData party;
  u32 sceneId;
  f32 elevatorHeight[8];
  u8 unused66084[12];
  f32 playerPos[4];
  f32 playerRot[4];
  s16 mapNo;
  u8 chapter;  // 1-3
  u8 unused66131;
  u8 itemSort[8];  // item-page sort mode per category
  u8 mailBox[SAVE_MAIL_BOX_ENTRIES];  // received mail numbers in order, 255 empty
  u8 discount[5];  // shop discount levels of five price classes
  u8 unused66273;
  u16 terminalFlags;  // bit n: terminal plug-in n owned
  u8 dbRegistered[16];  // bit id - 34 for enemies 34-62
  u8 dbAnalysed[16];
  u8 mail[SAVE_MAILS][2];  // per mail number: flag byte, attachment byte
  u8 orgData[SAVE_ORG_BLOCKS][SAVE_UNIT_BYTES];
  u8 plChaData[SAVE_CHA_RECORDS][SAVE_CHA_BYTES];
  u8 unused81924[1664];
  u16 itmBox[SAVE_BOX_ENTRIES], wpnBox[SAVE_BOX_ENTRIES], bltBox[SAVE_BOX_ENTRIES], accBox[SAVE_BOX_ENTRIES],
      evtBox[SAVE_BOX_ENTRIES];
  u8 unused86148[4];
  u64 money;
  u8 cardGame[256];
  u8 casino[256];  // coins as u32 at byte 80
  u8 cleared86672[256];  // cleared at a new game
  u8 thumbnail[SAVE_THUMBNAIL_BYTES];  // JPEG, zero-filled after its end
  u32 returnScene;  // the event return point
  u8 unused91028[12];
  f32 returnPos[4];
};
static_assert(sizeof(sSaveData) == 91056);
static_assert(offsetof(sSaveData, checkSum) == 8);
static_assert(offsetof(sSaveData, saveCount) == 16);
static_assert(offsetof(sSaveData, clearCount) == 20);
static_assert(offsetof(sSaveData, modOptions) == 24);
static_assert(offsetof(sSaveData, soundOutput) == 40);
static_assert(offsetof(sSaveData, dispX) == 48);
static_assert(offsetof(sSaveData, dispY) == 50);
static_assert(offsetof(sSaveData, vibrationOff) == 60);
static_assert(offsetof(sSaveData, dataSource) == 64);
static_assert(offsetof(sSaveData, cursorKeep) == 68);
static_assert(offsetof(sSaveData, saveTime) == 96);
static_assert(offsetof(sSaveData, playTime) == 104);
static_assert(offsetof(sSaveData, flags) == 116);
static_assert(offsetof(sSaveData, party) == 65656);
static_assert(offsetof(sSaveData, sceneId) == 66048);
static_assert(offsetof(sSaveData, elevatorHeight) == 66052);
static_assert(offsetof(sSaveData, playerPos) == 66096);
static_assert(offsetof(sSaveData, playerRot) == 66112);
static_assert(offsetof(sSaveData, mapNo) == 66128);
static_assert(offsetof(sSaveData, chapter) == 66130);
static_assert(offsetof(sSaveData, itemSort) == 66132);
static_assert(offsetof(sSaveData, mailBox) == 66140);
static_assert(offsetof(sSaveData, discount) == 66268);
static_assert(offsetof(sSaveData, terminalFlags) == 66274);
static_assert(offsetof(sSaveData, dbRegistered) == 66276);
static_assert(offsetof(sSaveData, dbAnalysed) == 66292);
static_assert(offsetof(sSaveData, mail) == 66308);
static_assert(offsetof(sSaveData, orgData) == 66564);
static_assert(offsetof(sSaveData, plChaData) == 79236);
static_assert(offsetof(sSaveData, itmBox) == 83588);
static_assert(offsetof(sSaveData, wpnBox) == 84100);
static_assert(offsetof(sSaveData, bltBox) == 84612);
static_assert(offsetof(sSaveData, accBox) == 85124);
static_assert(offsetof(sSaveData, evtBox) == 85636);
static_assert(offsetof(sSaveData, money) == 86152);
static_assert(offsetof(sSaveData, cardGame) == 86160);
static_assert(offsetof(sSaveData, casino) == 86416);
static_assert(offsetof(sSaveData, cleared86672) == 86672);
static_assert(offsetof(sSaveData, thumbnail) == 86928);
static_assert(offsetof(sSaveData, returnScene) == 91024);
static_assert(offsetof(sSaveData, returnPos) == 91040);

constexpr u32 SAVE_COINS_AT = 80;  // in the casino record
constexpr u32 SAVE_COINS_MAX = 9999999;
constexpr u64 SAVE_MONEY_MAX = 999999999;

extern "C" {
extern sSaveData SaveData;

// The checksum of a 91,056-byte record, bytes 8-15 taken as zero.
void FileCheckSumGet(const void *record, u64 *out);
// 1 when bytes 8-15 hold the record's checksum.
s32 FileCheckSumCheck(const void *record);
// 1 when `length` bytes are a save this game can take: kind 3, its
// checksum, and every field the game indexes with in range. The first bad
// field is logged ("save: ...").
s32 FileSaveDataValid(const void *record, s32 length);
void FileVersionCheck(void);
void FileSinkiSaveDataPush(void);
u8 *MenuSaveDataGet(void);
void OxaDataBaseMonsterSet(s32 id);
s32 OxaDataBaseMonsterCheck(s32 id);
void OxaDataBaseAnalisisSet(s32 id);
s32 OxaDataBaseAnalisisCheck(s32 id);
}

extern "C" {
// The scenario number: the highest set game flag of the story ranges, 0 none.
s32 MenuScenarioNoGet(void);
}
// The chapter a scenario number is shown as: 1 up to 100, 2 up to 300, 3.
u8 save_chapter(s32 scenario);
