// Effect numbers and their files: the name pack and the program's tables
// that tie characters, bosses and weapons to effect numbers, the category
// and image mapper of a number, the paths of its files, and the reads of
// effect files from the disc with their counter of queued reads.
#pragma once
#include "common/effect/effect_common.h"
#include "platform/console/types.h"

constexpr int SRS_NAME_BYTES = 16;          // one entry of the name pack
constexpr int SRS_NAME_PACK_BYTES = 51200;  // "seffect.esp"
constexpr int SRS_NAME_NUMBERS = 3072;      // numbers with an entry: 0-3071
constexpr int SRS_COMBO_SETS = 195;
constexpr int SRS_PATH_BYTES = 256;  // room srsMakeFileName may fill

// Effect categories: where an effect's file lives in effect memory.
enum : s32 {
  SRS_CAT_COMMON = 0,   // the common pack
  SRS_CAT_PARTY = 2,    // a party member's pack
  SRS_CAT_ENEMY = 11,   // an enemy's or a combination pack
  SRS_CAT_BATTLE = 14,  // one battle effect file at a time
  SRS_CAT_FIELD_COMMON = 15,
  SRS_CAT_FIELD = 16,  // one field effect file per field slot
};

// Load modes: only the disc is served here.
enum : s32 { SRS_MODE_DISC = 0, SRS_MODE_HOST = 1, SRS_MODE_USB = 2 };

extern "C" {
extern char _loadEsdData[SRS_NAME_PACK_BYTES];
// Name stems of the combination packs by set or unit id; null or "": none.
extern const char *_loadComboData[SRS_COMBO_SETS];
extern s32 srsLoadMode;
extern char srsViewPath[256];

// The combination name of a number's set, or null; *set and *category get
// the number's set and category.
const char *srsAnalyzeEftNo(s32 eftNo, s32 *set, s32 *category);
// The entry of a shared script a number selects; its name is eftNo - this.
s32 srsGetEffect2Idx(s32 eftNo);
// The image mapper of an effect number (0, the common one, when none).
s32 sefSearchMapperIndex(s32 eftNo);
s32 sefSearchMapperIndex2(s32 eftNo, s32 category);

// 16-byte name entries (not always terminated): of eftNo - sub-index, or of
// the number itself; null outside the pack.
const char *srsGetEsdData(s32 eftNo);
const char *srsGetEffectData(s32 eftNo);
const char *srsGetEsdData2(s32 eftNo);
const char *sefGetEffectName(s32 eftNo);
// The first number 1-3071 whose entry is the name, else 0.
s32 srsEffectNameToID(const char *name);
// "esd/<name>.esd", "esp/<name>.esp" (weapon packs) and the combination
// pack "esp/<stem>.esp", each in a buffer of its own valid until its next
// call; null without a name, or for a name that would leave the folder.
char *srsGetEffectName(s32 eftNo);
char *srsGetEffectName2(s32 eftNo);
char *srsGetComboName(s32 set);
const char *srsGetComboData(s32 set);

s32 srsGetEffectType(s32 eftNo);
s32 srsGetBossWaitEftNo(s32 bossId);
s32 srsWeapon2EffectID(s32 weaponId);
s32 srsGetWeaponEffectIdx(s32 eftNo);
s32 srsEftNoWeaponEffectID(s32 eftNo);
s32 srsEftNo2WeaponID(s32 eftNo);

// "data/tavrosi/" + name into `buffer` (SRS_PATH_BYTES); its length, 0 for
// a null name or a mode without a reader (the buffer then empty).
s32 srsMakeFileName(char *buffer, const char *name);
void srsChangeSeparator(char *path);
// The size of an effect file, or -1.
s32 srsGetFileLen(const char *name);
// Reads an effect file: synchronously (its size) or queued (its size; the
// completion lowers the read counter); -1 when it is missing or refused.
s32 srsFileLoad(void *buffer, const char *name, s32 async);
s32 fileLoad(void *buffer, const char *name, s32 async);
// The engine's read callback of the effect reads: a finished read lowers
// the counter, and the last one maps what waits to be mapped.
s32 srsCdReadCallback(s32 event, s32 value);
// A queued read of the number's ".esd" file into slot 14's block.
s32 srsLoadEffectData(void *buffer, s32 eftNo);
void srsSetLoadMode(s32 mode);
s32 srsGetLoadMode(void);
void srsSetViewPath(const char *path);
}
