// The second game's save record: the live settings and story flags, and
// after an image build a whole save of the party, tables and progress.
#pragma once
#include <cstddef>

#include "game2/field/game_work.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 SAVE_DATA_BYTES = 20832;
constexpr u32 SAVE_EVENT_FLAG_BYTES = 256;
constexpr u32 SAVE_THUMBNAIL_BYTES = 4096;
constexpr u32 SAVE_THUMB_DMA_QWC = 12;
constexpr u32 SAVE_MOD_OPTION_BYTES = 9;
constexpr u32 SAVE_ITEM_BOXES = 4, SAVE_ITEM_BOX_BYTES = 510;
constexpr u32 SAVE_BATTLE_SLOT_BYTES = 4224, SAVE_SLOT_RECORD_BYTES = 1024;
constexpr u32 SAVE_BROKEN_ENEMY_BYTES = 16;
constexpr u32 SAVE_ROSTER = 10, SAVE_FACES = 7, SAVE_KEY_ITEM_HALF = 16;
constexpr u32 SAVE_MEMBER_EQUIPMENT_BYTES = 430;
constexpr u32 SAVE_QUEST_FLAG_BYTES = 36, SAVE_CITIZEN_FLAG_BYTES = 50, SAVE_TREASURE_FLAG_BYTES = 18;
// A save made in this scene resumes in the other, with its flag set.
constexpr s32 SAVE_RESUME_REDIRECT_FROM = 7057, SAVE_RESUME_REDIRECT_TO = 2540;
constexpr u32 SAVE_RESUME_FLAG = 401, SAVE_RESUME_FLAG_BITS = 8, SAVE_RESUME_FLAG_VALUE = 117;
constexpr u32 SAVE_MARKER = 200, SAVE_MARKER_2 = 0;

struct SaveDataRecord {
  union {
    u8 head[80];  // the settings as bytes (the mod options at 24)
    struct {
      u8 reserved[8];
      u64 checksum;
      u32 saveCount;
      u8 pad14[4];
      u8 modOptions[SAVE_MOD_OPTION_BYTES];
      u8 pad21[7];
      u8 soundOutput;  // 0-2; any non-zero value is stereo
      u8 movieSound;   // the movies' sound streamed in surround (1) or not
      u8 pad2A[8];
      s16 displayX, displayY;  // picture shift, -20 to 20 steps
      u8 pad36[4];
      u8 language;  // 0-8
      u8 pad3B[3];
      u8 padOption;
      u8 pad3F[7];
      u8 menuCursorMemory, menuCursorMemory2;
      u8 pad48[8];
    };
  };
  u32 formatMarker;  // the body begins here
  u32 formatMarker2;
  u8 pad58[8];
  u8 saveTime[8];  // clock records
  u8 playTime[8];
  u8 pad70[4];
  u8 saveEventFlags[SAVE_EVENT_FLAG_BYTES];
  u8 saveGameThumbnail[SAVE_THUMBNAIL_BYTES];
  u8 battleSlots[SAVE_BATTLE_SLOT_BYTES];
  u8 pad21F4[128];
  u8 slotRecords[SAVE_SLOT_RECORD_BYTES];
  u8 itemBoxes[SAVE_ITEM_BOXES][SAVE_ITEM_BOX_BYTES];
  s32 boostStock;
  u8 brokenEnemy[SAVE_BROKEN_ENEMY_BYTES];
  u8 gameWork[GAME_WORK_BYTES];  // a byte copy of the progress record
  u8 pad49B0[1232];
  u8 questFlags[SAVE_QUEST_FLAG_BYTES];
  u8 citizenFlags[SAVE_CITIZEN_FLAG_BYTES];
  u8 treasureFlags[SAVE_TREASURE_FLAG_BYTES];
  u8 pad4EE8[8];
  u8 roster[SAVE_ROSTER];       // member ids of party slots 0-9
  u8 pilotRoster[SAVE_ROSTER];  // member ids of the pilot array
  u16 joinedMask;
  u8 pad4F06[2];
  s32 returnScene;
  u8 pad4F0C[4];
  u8 returnPosition[16];
  u8 returnMode;
  // mode, current character slot, current mech position, member count,
  // character count, mech count
  u8 partyCounters[6];
  u8 memberEquipment[SAVE_MEMBER_EQUIPMENT_BYTES];
  u8 pad50D5;
  u8 leaderId, leaderLevel;
  u16 faces[SAVE_FACES];  // portrait + 1 of the shown members, 0 empty
  u8 clearMark;
  u8 keyItems1[SAVE_KEY_ITEM_HALF], keyItems2[SAVE_KEY_ITEM_HALF];
  u8 pad5107[73];
  s32 money;
  u8 pad5154[12];
};
static_assert(offsetof(SaveDataRecord, checksum) == 8);
static_assert(offsetof(SaveDataRecord, saveCount) == 16);
static_assert(offsetof(SaveDataRecord, modOptions) == 24);
static_assert(offsetof(SaveDataRecord, soundOutput) == 40);
static_assert(offsetof(SaveDataRecord, movieSound) == 41);
static_assert(offsetof(SaveDataRecord, displayX) == 50);
static_assert(offsetof(SaveDataRecord, displayY) == 52);
static_assert(offsetof(SaveDataRecord, language) == 58);
static_assert(offsetof(SaveDataRecord, padOption) == 62);
static_assert(offsetof(SaveDataRecord, menuCursorMemory) == 70);
static_assert(offsetof(SaveDataRecord, menuCursorMemory2) == 71);
static_assert(offsetof(SaveDataRecord, formatMarker) == 80);
static_assert(offsetof(SaveDataRecord, formatMarker2) == 84);
static_assert(offsetof(SaveDataRecord, saveTime) == 96);
static_assert(offsetof(SaveDataRecord, playTime) == 104);
static_assert(offsetof(SaveDataRecord, saveEventFlags) == 116);
static_assert(offsetof(SaveDataRecord, saveGameThumbnail) == 372);
static_assert(offsetof(SaveDataRecord, battleSlots) == 4468);
static_assert(offsetof(SaveDataRecord, slotRecords) == 8820);
static_assert(offsetof(SaveDataRecord, itemBoxes) == 9844);
static_assert(offsetof(SaveDataRecord, itemBoxes) + 3 * SAVE_ITEM_BOX_BYTES == 11374);
static_assert(offsetof(SaveDataRecord, boostStock) == 11884);
static_assert(offsetof(SaveDataRecord, brokenEnemy) == 11888);
static_assert(offsetof(SaveDataRecord, gameWork) == 11904);
static_assert(offsetof(SaveDataRecord, questFlags) == 20096);
static_assert(offsetof(SaveDataRecord, citizenFlags) == 20132);
static_assert(offsetof(SaveDataRecord, treasureFlags) == 20182);
static_assert(offsetof(SaveDataRecord, roster) == 20208);
static_assert(offsetof(SaveDataRecord, pilotRoster) == 20218);
static_assert(offsetof(SaveDataRecord, joinedMask) == 20228);
static_assert(offsetof(SaveDataRecord, returnScene) == 20232);
static_assert(offsetof(SaveDataRecord, returnPosition) == 20240);
static_assert(offsetof(SaveDataRecord, returnMode) == 20256);
static_assert(offsetof(SaveDataRecord, partyCounters) == 20257);
static_assert(offsetof(SaveDataRecord, memberEquipment) == 20263);
static_assert(offsetof(SaveDataRecord, leaderId) == 20694);
static_assert(offsetof(SaveDataRecord, leaderLevel) == 20695);
static_assert(offsetof(SaveDataRecord, faces) == 20696);
static_assert(offsetof(SaveDataRecord, clearMark) == 20710);
static_assert(offsetof(SaveDataRecord, keyItems1) == 20711);
static_assert(offsetof(SaveDataRecord, keyItems2) == 20727);
static_assert(offsetof(SaveDataRecord, money) == 20816);
static_assert(sizeof(SaveDataRecord) == SAVE_DATA_BYTES);

constexpr u32 SAVE_CHECKSUM_OFFSET = offsetof(SaveDataRecord, checksum), SAVE_CHECKSUM_BYTES = 8;
constexpr u32 SAVE_COUNT_OFFSET = offsetof(SaveDataRecord, saveCount);
constexpr u32 SAVE_MARKER_OFFSET = offsetof(SaveDataRecord, formatMarker);
constexpr u32 SAVE_MARKER_2_OFFSET = offsetof(SaveDataRecord, formatMarker2);
constexpr u32 SAVE_TIME_OFFSET = offsetof(SaveDataRecord, saveTime);
constexpr u32 SAVE_THUMBNAIL_OFFSET = offsetof(SaveDataRecord, saveGameThumbnail);
constexpr u32 SAVE_GAME_WORK_OFFSET = offsetof(SaveDataRecord, gameWork);
constexpr u32 SAVE_SOUND_OUTPUT_OFFSET = offsetof(SaveDataRecord, soundOutput);
constexpr u32 SAVE_DISPLAY_X_OFFSET = offsetof(SaveDataRecord, displayX);
constexpr u32 SAVE_DISPLAY_Y_OFFSET = offsetof(SaveDataRecord, displayY);

extern "C" {
extern SaveDataRecord SaveData;
// Places inside the record: the body (byte 80), the event flags (116) and
// the thumbnail (372).
extern u8 *const saveDataBody;
extern u8 *const saveEventFlags;
extern u8 *const saveGameThumbnail;

// The seal of a 20,832-byte record: (k + 1) x b + 1939 summed over its bytes,
// the seal's own 8 bytes (8-15) counted as zero; the record is not changed.
void saveChecksum(const void *record, u64 *out);

// The progress record, the quest, citizen and treasure flags and the money
// from the save record: the saved scene next, console addresses cleared (the
// field start sets them), the load's flag bits cleared. 0, or -1 (one line,
// nothing changed) when the record read was too short to hold it.
s32 saveReadGameWork(void);
// The scene the save in SaveData resumes in (the game's end resumes at its
// redirect), before the field has read it.
s32 saveResumeScene(void);
// The party, battle slots, items and play time from the save record; 1 when
// the roster held together as saved.
s32 saveReadImage(void);
// The pad, sound and display settings of the save record applied.
void padApplySaveSettings(void);
// The settings bytes back to their defaults, the display offset reset.
void saveDataSetDefaults(void);
// The live state built into SaveData as a save image, sealed.
void saveWriteImage(void);
// 1 when `bytes` bytes at `record` are a whole image this game can restore
// (its seal, format markers and every field the restore indexes with), else
// 0 with the first fault said once.
s32 saveImageValid(const void *record, u32 bytes);
// The GS packet that draws the displayed frame into the thumbnail's block.
extern u128 saveThumbnailDma[SAVE_THUMB_DMA_QWC];
// The screen's thumbnail encoded at `quality` (0 or less: 10) into `out`:
// its bytes.
s32 saveThumbnailEncode(s32 quality, u8 *out);
}

// How many bytes of SaveData the last read from a card filled (the whole
// record unless told).
void save_data_set_read_bytes(u32 bytes);
