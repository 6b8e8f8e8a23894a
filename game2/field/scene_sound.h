// The scene's sound set-up: which bank sits in which bank slot, the music
// and its volume, 24 voice records whose pan and volume follow the player,
// and the footstep banks of the player and of the scene's enemies.
#pragma once
#include "platform/console/types.h"

constexpr s32 SE_BANK_NAMES = 32;
constexpr s32 SE_BANK_SLOTS = 22;  // slots with an address in the sound memory
constexpr s32 SE_VOICE_RECORDS = 24;
constexpr s32 SE_FOOT_MATERIALS = 9;
constexpr s32 SE_ENEMY_FOOT_GROUPS = 16;
constexpr s32 SE_FOOT_FIRST_SLOT = 8, SE_ENEMY_FOOT_FIRST_SLOT = 12;
constexpr s32 SE_FIELD_BANK_SLOT = 2;
constexpr s32 SE_PLAYER_GROUPS = 10;
constexpr u32 SE_VOICE_FIXED = 0x80000000u;  // voice word bit 31
constexpr s32 SE_STATE_FIELD = 0x10000, SE_STATE_DEFAULT = 0, SE_STATE_CLEAR = -1;
// The footstep attribute range and the table of their low bytes.
constexpr s32 SE_FOOT_ATTRIBUTE_FIRST = 1024, SE_FOOT_ATTRIBUTE_END = 1280, SE_FOOT_ATTRIBUTE_LOW_BYTES = 56;

extern "C" {
struct ResVoiceRecord {
  union {
    f32 x;
    s32 volume;  // a fixed record
  };
  union {
    f32 y;
    s32 pan;
  };
  f32 z;
  u32 voice;  // 0: free; bits 24-30 the bank slot; bit 31 fixed
};
static_assert(sizeof(ResVoiceRecord) == 16);

extern const char *seBankNames[SE_BANK_NAMES];
extern const u32 seBankAddressTable[SE_BANK_SLOTS];
extern ResVoiceRecord resRecordTable[SE_VOICE_RECORDS];
extern char seBgmName[32];
extern u8 seBgmVolume;
extern s32 bgmNameListIndex;
extern f32 seMaxDistance;
extern u8 resFootMaterials[SE_FOOT_MATERIALS + 1];  // 255 ends it
extern s32 resEnemyFootGroups[SE_ENEMY_FOOT_GROUPS + 1];  // -1 ends it
extern s32 resEnemyFootCount;
extern const u8 footMaterialIndexTable[SE_FOOT_ATTRIBUTE_LOW_BYTES];
extern const s32 footGroupKeyTable[];

// All bank names unset (slot 2 the field's own), name pool, material and
// enemy lists emptied.
void resResetDescriptorTables(void);
// Music and map bank names emptied, every voice record freed.
void resClearRecordTable(void);
// The load's result (0 when nothing had to be loaded); a slot outside the
// sound memory's table loads nothing.
s32 seBankSetName(s32 slot, const char *name);
void seBgmNameSet(const char *name);
// With volume 0 the voice is let go (for a positional voice `third` is the
// record to free); otherwise it plays fixed at that volume and pan.
void seVoiceRecordSet(u32 voice, s32 volume, s32 third);
void seVoiceRecordAddAt(u32 voice, const f32 *position);
f32 seSetMaxDistance(f32 distance);
// volume << 8 | pan from the listener, 0 when out of hearing.
s32 seVoicePanVolumeFromPosition(const f32 *position);
void seVoiceRecordsUpdatePan(void);
void resReleaseRecordsOfType(s32 slot, s32 positional_only);
void seFootBanksLoad(void);
s32 resFootMaterialIndex(s32 attribute);
s32 seFootBankFromKind(s32 model, s32 attribute);
void seStateRestore(s32 mode);
void seStateRestoreField(void);
void seStateRestoreDefault(void);
void seStateClear(void);
void soundRestart(void);
void soundReset(void);
// One sound record of a scene script (its type byte first, `size` bytes).
void resApplySoundRecord(const u8 *record, s32 size);
}

// The player as the scene's sound and jump points see it, set by the field
// each frame: whether there is one, its actor's position, its model id and
// its field object flags (bit 1: footsteps on).
struct ScenePlayer {
  bool present;
  f32 position[3];
  s32 model;
  u32 flags;
};
void scene_player_set(const ScenePlayer &player);
const ScenePlayer &scene_player();

// The sound front end's calls this module makes (tests put their own).
struct SceneSoundCalls {
  s32 (*bankLoad)(s32 bank, const char *name, s32 mode);
  void (*bgmPlay)(u32 code, const char *name, s32 mode);
  void (*voiceStart)(u32 code, s32 volume, s32 pan);
  void (*voiceSetPanVolume)(u32 code, s32 volume, s32 pan);
  void (*voiceStop)(u32 code);
};
// Null: the front end's own again.
void scene_sound_calls_for_tests(const SceneSoundCalls *calls);
