// Bank names are kept per slot so that a scene naming the bank already
// loaded loads nothing; the sound memory's addresses cover slots 0-21 only,
// so any other slot is refused before it reaches the sound front end. The
// player's footstep group codes are release data (rows of `player_group`).
#include "game2/field/scene_sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/formats/table_rows.h"
#include "common/math/scalar.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/field/scene_script.h"
#include "platform/console/korg.h"
#include "platform/console/log.h"

namespace {

constexpr s32 NAME_POOL = 256, MAP_BANK_NAME = 16;
constexpr s32 FIELD_SLOT_FIRST_KEPT = 7, FIELD_SLOT_LAST_KEPT = 11;
// BGM_BUFFER and the load mode go to the front end as they stand; BGM_FADE_STEPS is used only when
// the music already playing changes its volume.
constexpr s32 BGM_MODE = 0x20001, BGM_BUFFER = 102400, BGM_FADE_STEPS = 16;
constexpr u32 BANK_OF_VOICE = 0x7F000000u;
constexpr f32 PI = 3.14159265358979f;
// The camera block's view yaw (the target pitch, yaw row at 576).
constexpr size_t VIEW_YAW_OFFSET = 580;
constexpr u32 FLAG_FOOTSTEP_TWO = 401;  // game flag: group 6's later footsteps
constexpr s32 FOOT_TEMPLATE = 16;

// What the functions below share. The pool, the map bank buffers and the footstep buffers own the
// text that seBankNames points at, so none of them may be overwritten while a slot still names it,
// unless that slot is cleared first.
struct SoundState {
  char pool[NAME_POOL];
  s32 poolUsed;
  char mapBank[2][MAP_BANK_NAME];
  u32 slot4Address;
  char breakName[FOOT_TEMPLATE], footName[FOOT_TEMPLATE];
  char footBanks[SE_FOOT_MATERIALS][FOOT_TEMPLATE];
  ScenePlayer player;
};
SoundState ss;

const SceneSoundCalls kFrontEnd = {seBankLoad, seBgmPlay, seVoiceStart, seVoiceSetPanVolume, seVoiceStop};
// Bank loads, music starts and voice calls go through this table, so a test can swap them; volume
// changes and the music stop call the sound front end directly.
SceneSoundCalls fe = kFrontEnd;

// The bank number sits in bits 24-30 of a voice: 0x03000012 belongs to bank 3. Bit 31 is masked
// off.
s32 bank_of(u32 voice) { return (s32)((voice & BANK_OF_VOICE) >> 24); }

// The slot's address in the sound memory (slot 4's follows slot 3's bank).
s32 slot_address(s32 slot) { return (s32)(slot == 4 && ss.slot4Address ? ss.slot4Address : seBankAddressTable[slot]); }

bool slot_ok(s32 slot, const char *what) {
  if (slot >= 0 && slot < SE_BANK_SLOTS) return true;
  pc_log("sound: bank slot %d has no place in the sound memory: %s ignored", (int)slot, what);
  return false;
}

s32 load(s32 slot, const char *name) { return fe.bankLoad(slot, name, slot_address(slot)); }

// Slot 4's bank lies straight behind slot 3's, at the next 256-byte boundary. A loaded size of
// 1000 rounds up to 1024, so slot 4 starts at 0xBE400; a size of zero or less puts it back at
// 0xBE000. It has to run after each load of slot 3 and before the next load of slot 4.
void recompute_slot4(s32 loaded) {
  const u32 size = loaded > 0 ? ((u32)loaded + 255u) & ~255u : 0u;
  ss.slot4Address = seBankAddressTable[4] + size;
}

// A copy of `name` in the pool (null when it is full).
const char *pooled(const char *name) {
  const size_t n = strlen(name) + 1;
  if (n > (size_t)(NAME_POOL - ss.poolUsed)) {
    pc_log("sound: the bank name pool is full: %s not kept", name);
    return nullptr;
  }
  char *at = ss.pool + ss.poolUsed;
  memcpy(at, name, n);
  ss.poolUsed += (s32)n;
  return at;
}

void copy_name(char *to, size_t room, const char *name) { snprintf(to, room, "%s", name); }

f32 view_heading() {
  f32 v;
  memcpy(&v, (const u8 *)&gameWork + VIEW_YAW_OFFSET, sizeof v);
  return v;
}

ResVoiceRecord *first_free() {
  for (ResVoiceRecord &r : resRecordTable)
    if (!r.voice) return &r;
  return nullptr;
}

// Finds a voice whether its record is fixed or positional, since the fixed bit is left out of the
// comparison. `voice` itself must come without that bit, or nothing matches.
ResVoiceRecord *holding(u32 voice) {
  for (ResVoiceRecord &r : resRecordTable)
    if (r.voice && (r.voice & ~SE_VOICE_FIXED) == voice) return &r;
  return nullptr;
}

bool voice_held(u32 voice) { return holding(voice) != nullptr; }

// The player's group by its model id, -1 when it is in none.
s32 player_group(s32 model) {
  s32 group = 0;
  for (const s32 *p = footGroupKeyTable; group < SE_PLAYER_GROUPS; ++p) {
    if (*p == -1) {
      ++group;
      if (p[1] == -1) break;
      continue;
    }
    if (*p == model) return group;
  }
  return -1;
}

}  // namespace

extern "C" {

const char *seBankNames[SE_BANK_NAMES];
// Slots 3 and 4 share a base because slot 4 is moved behind slot 3's bank at run time. Slots 8-11
// lie 0x4400 bytes apart and slots 12-20 lie 0x6000 apart, which is the room each bank has before
// the next slot's address.
const u32 seBankAddressTable[SE_BANK_SLOTS] = {
    0x19000,  0x5000,   0x7D000,  0xBE000,  0xBE000,  0,        0,        0x154000, 0x176000, 0x17A400, 0x17E800,
    0x182C00, 0x187000, 0x18D000, 0x193000, 0x199000, 0x19F000, 0x1A5000, 0x1AB000, 0x1B1000, 0x1B7000, 0,
};
ResVoiceRecord resRecordTable[SE_VOICE_RECORDS];
char seBgmName[32];
u8 seBgmVolume = 255;
s32 bgmNameListIndex;
f32 seMaxDistance = 10.0f;
u8 resFootMaterials[SE_FOOT_MATERIALS + 1];
s32 resEnemyFootGroups[SE_ENEMY_FOOT_GROUPS + 1];
s32 resEnemyFootCount;

// Indexed by the low byte of a ground attribute. The result is a material number, which
// resFootMaterialIndex then looks for among the scene's own materials.
const u8 footMaterialIndexTable[SE_FOOT_ATTRIBUTE_LOW_BYTES] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,                   // 0-9
    9,  9,  9,  9,  9,  9,  9,  9,  9,                       // 10-18
    10, 10, 10, 10, 10,                                      // 19-23
    0,  0,  0,  0,  0,                                       // 24-28
    11, 11, 11,                                              // 29-31
    0,  0,  0,  0,  0,  0,  0,  0,                           // 32-39
    12,                                                      // 40
    0,  0,  0,  0,  0,  0,  0,  0,                           // 41-48
    13,                                                      // 49
    0,  0,  0,  0,  0,  0,                                   // 50-55
};

// Model ids by group, in the form player_group walks: the double -1 at the end must stay, because
// the walk looks one entry past each closing -1.
const s32 footGroupKeyTable[] = {
    0x10002, 0x10005, 0x10006, 0x10004, -1, 0x1000A, 0x1000B, -1, 0x10010, 0x10011, 0x10012, 0x10013, -1,
    0x10016, 0x10017, 0x10018, 0x10019, -1, 0x1001C, 0x1001D, 0x1001E, -1, 0x10023, 0x10024, -1,
    0x10026, 0x10027, 0x10028, -1, 0x14002, 0x14008, 0x14009, 0x1400A, -1, 0x14003, -1, 0x14005, 0x1400B, -1,
    -1,
};

// Forgets the names without unloading a bank. The pool can restart at zero only because every
// pointer into it has just been dropped. The map bank buffers are left alone, so seBankSetName can
// still tell that slot 3 or 4 already holds the bank named next.
void resResetDescriptorTables(void) {
  for (const char *&n : seBankNames) n = nullptr;
  seBankNames[SE_FIELD_BANK_SLOT] = "CFS_SE";
  ss.poolUsed = 0;
  memset(resFootMaterials, 255, sizeof resFootMaterials);
  for (s32 &g : resEnemyFootGroups) g = -1;
  resEnemyFootCount = 0;
}

// With the map bank buffers and the music name emptied, the next naming of either loads or starts
// it again even if the name is the same. The voices are not stopped here, only their records are
// wiped.
void resClearRecordTable(void) {
  seBgmName[0] = '\0';
  ss.mapBank[0][0] = ss.mapBank[1][0] = '\0';
  memset(resRecordTable, 0, sizeof resRecordTable);
}

// Stops and forgets the voices of one bank. With `positional_only` set, records with a fixed
// volume and pan keep sounding.
void resReleaseRecordsOfType(s32 slot, s32 positional_only) {
  for (ResVoiceRecord &r : resRecordTable) {
    if (!r.voice || bank_of(r.voice) != slot) continue;
    if (positional_only && (r.voice & SE_VOICE_FIXED)) continue;
    fe.voiceStop(r.voice & ~SE_VOICE_FIXED);
    r = ResVoiceRecord{};
  }
  soundInitIfNeeded();
}

// Names the bank of a slot and loads it when the name differs; a null name unloads it. The return
// value is the load's result, or 0 when nothing was loaded, be it a bank already there, a refused
// slot or a full pool. Slots 3 and 4 have their own buffers and also look after the voices playing
// from their banks.
s32 seBankSetName(s32 slot, const char *name) {
  if (!slot_ok(slot, name ? name : "(no name)")) return 0;
  if (slot == 3 || slot == 4) {
    char *buffer = ss.mapBank[slot - 3];
    if (!name) {
      // Slot 4 goes along with slot 3, since its address depends on the size of slot 3's bank.
      // Voices are stopped before the banks they play from are let go.
      if (slot == 3) {
        ss.mapBank[0][0] = ss.mapBank[1][0] = '\0';
        resReleaseRecordsOfType(3, 0);
        resReleaseRecordsOfType(4, 0);
        load(4, nullptr);
        seBankNames[3] = seBankNames[4] = nullptr;
        const s32 r = load(3, nullptr);
        recompute_slot4(0);
        return r;
      }
      buffer[0] = '\0';
      seBankNames[4] = nullptr;
      resReleaseRecordsOfType(4, 0);
      return load(4, nullptr);
    }
    // Positional voices end even if the bank turns out to be the same; the fixed ones end only
    // once the bank is really replaced.
    resReleaseRecordsOfType(slot, 1);
    // Only the 15 characters the buffer can hold are compared, so a longer name still matches its
    // own cut copy. The test for an empty buffer keeps an empty name from counting as loaded.
    if (strncmp(buffer, name, MAP_BANK_NAME - 1) == 0 && buffer[0]) {
      seBankNames[slot] = buffer;  // named again after a reset of the names
      return 0;
    }
    copy_name(buffer, MAP_BANK_NAME, name);
    seBankNames[slot] = buffer;
    resReleaseRecordsOfType(slot, 0);
    if (slot == 3) {
      load(4, nullptr);
      const s32 r = load(3, buffer);
      recompute_slot4(r);
      return r;
    }
    return load(4, buffer);
  }
  if (!name) {
    seBankNames[slot] = nullptr;
    return load(slot, nullptr);
  }
  if (seBankNames[slot] && strcmp(seBankNames[slot], name) == 0) return 0;
  if (slot >= FIELD_SLOT_FIRST_KEPT && slot <= FIELD_SLOT_LAST_KEPT) {
    // The pointer is stored, so the string must stay alive and unchanged while the slot is named:
    // it is compared at the next naming and read again by seStateRestore.
    seBankNames[slot] = name;  // the caller's string, kept
  } else {
    seBankNames[slot] = pooled(name);
    if (!seBankNames[slot]) return 0;
  }
  return load(slot, seBankNames[slot]);
}

// The volume byte 0-255 is scaled to 0-127, so 255 gives 127 and 128 gives 63. Naming the music
// already set does not restart it, it only fades to the current volume; new music has its volume
// set at once, before it starts.
void seBgmNameSet(const char *name) {
  if (!name || !*name) {
    seBgmStop();
    seBgmName[0] = '\0';
    return;
  }
  const s32 volume = seBgmVolume * 127 / 255;
  if (strncmp(seBgmName, name, sizeof seBgmName - 1) == 0) {
    seVolumeSet(volume, BGM_FADE_STEPS);
    return;
  }
  copy_name(seBgmName, sizeof seBgmName, name);
  seVolumeSet(volume, 0);
  fe.bgmPlay(BGM_MODE, seBgmName, BGM_BUFFER);
  pc_log("sound: scene music %s at volume %d", seBgmName, (int)seBgmVolume);
}

// Adds one more place a voice sounds from; several records may hold the same voice. The voice
// starts only with its first record, silent and at pan 64, and seVoiceRecordsUpdatePan then gives
// it its volume.
void seVoiceRecordAddAt(u32 voice, const f32 *position) {
  ResVoiceRecord *r = first_free();
  if (!r) {
    pc_log("sound: all %d voice records are taken: voice %#x at a point not kept", (int)SE_VOICE_RECORDS,
           (unsigned)voice);
    return;
  }
  // Has to be asked before the new record is filled in, or the voice would find itself and never
  // be started.
  const bool before = voice_held(voice);
  r->x = position[0];
  r->y = position[1];
  r->z = position[2];
  r->voice = voice & ~SE_VOICE_FIXED;
  if (!before) fe.voiceStart(voice, 0, 64);
}

// Sets, changes or ends a voice with a fixed volume and pan. With a volume other than 0, `third`
// is the pan; with volume 0 on a positional voice it is the index of the record to remove.
void seVoiceRecordSet(u32 voice, s32 volume, s32 third) {
  voice &= ~SE_VOICE_FIXED;
  ResVoiceRecord *r = holding(voice);
  // A voice already held is adjusted without a restart, and a positional record becomes a fixed
  // one here.
  if (r && volume != 0) {
    r->voice = voice | SE_VOICE_FIXED;
    r->volume = volume;
    r->pan = third;
    fe.voiceSetPanVolume(voice, volume, third);
    return;
  }
  if (r) {
    if (r->voice & SE_VOICE_FIXED) {
      *r = ResVoiceRecord{};
      fe.voiceStop(voice);
      return;
    }
    if (third >= 0 && third < SE_VOICE_RECORDS && resRecordTable[third].voice == voice) {
      resRecordTable[third] = ResVoiceRecord{};
      // Other records may still place this voice elsewhere, so it stops only when the last of them
      // is gone.
      if (!voice_held(voice)) fe.voiceStop(voice);
      return;
    }
    *r = ResVoiceRecord{};
    fe.voiceStop(voice);
    return;
  }
  if (volume == 0) return;
  r = first_free();
  if (!r) {
    pc_log("sound: all %d voice records are taken: voice %#x not kept", (int)SE_VOICE_RECORDS, (unsigned)voice);
    return;
  }
  r->voice = voice | SE_VOICE_FIXED;
  r->volume = volume;
  r->pan = third;
  r->z = 0;
  fe.voiceStart(voice, volume, third);
}

// A distance of zero or less changes nothing, which makes it a way to read the current value.
f32 seSetMaxDistance(f32 distance) {
  if (distance > 0) seMaxDistance = distance;
  return seMaxDistance;
}

// Returns the volume in the bits from 8 up and the pan, 0-127, in the low byte, or 0 when there is
// no player or the point is out of reach. Volume falls off in a straight line: at 2.5 of a maximum
// of 10 it is 0.75 * 127, cut to 95.
s32 seVoicePanVolumeFromPosition(const f32 *position) {
  const ScenePlayer &p = ss.player;
  if (!p.present || seMaxDistance <= 0) return 0;
  const f32 dx = position[0] - p.position[0], dy = position[1] - p.position[1], dz = position[2] - p.position[2];
  const f32 d = sqrtf(dx * dx + dy * dy + dz * dz);
  // Written as a negation so that a distance that is not a number also counts as out of reach.
  if (!(d <= seMaxDistance)) return 0;
  const s32 volume = (s32)((1.0f - d / seMaxDistance) * 127.0f);
  f32 a = zglAtan2(dx, dz) + view_heading() + PI / 2;
  if (!std::isfinite(a)) a = 0;
  a = fmodf(a, 2 * PI);
  if (a < 0) a += 2 * PI;
  // Folds the circle onto a half, so directions mirrored about the 0-PI axis get the same pan: an
  // angle of 1.5 PI becomes 0.5 PI, which gives pan 63.
  if (a > PI) a = 2 * PI - a;
  s32 pan = (s32)(a / PI * 127.0f);
  if (pan > 127) pan = 127;
  return volume << 8 | pan;
}

// A voice held by several records gets one setting, that of its loudest place. Game flag bit 5
// suspends the whole update and leaves the last settings standing.
void seVoiceRecordsUpdatePan(void) {
  if (gameWork.flags & (1u << 5)) return;
  bool done[SE_VOICE_RECORDS] = {};
  for (s32 i = 0; i < SE_VOICE_RECORDS; ++i) {
    const ResVoiceRecord &r = resRecordTable[i];
    if (done[i] || !r.voice || (r.voice & SE_VOICE_FIXED)) continue;
    s32 best = 0;
    for (s32 k = i; k < SE_VOICE_RECORDS; ++k) {
      const ResVoiceRecord &o = resRecordTable[k];
      if (o.voice != r.voice) continue;
      done[k] = true;
      const f32 at[3] = {o.x, o.y, o.z};
      const s32 v = seVoicePanVolumeFromPosition(at);
      // The volume is in the higher bits, so comparing the packed values compares loudness first
      // and pan only on a tie. If no place is in reach, `best` stays 0 and the voice is turned
      // down to silence but keeps running.
      if (v > best) best = v;
    }
    fe.voiceSetPanVolume(r.voice, best >> 8, best & 0x7F);
  }
}

// Gives the position of the ground's material in the scene's list, not the material number. Low
// byte 20 means material 10; with a scene list of 0, 10, 255 the result is 1. It is -1 for an
// attribute out of range or a material the scene does not list.
s32 resFootMaterialIndex(s32 attribute) {
  if (attribute < SE_FOOT_ATTRIBUTE_FIRST || attribute >= SE_FOOT_ATTRIBUTE_END) return -1;
  const s32 low = attribute & 0xFF;
  if (low >= SE_FOOT_ATTRIBUTE_LOW_BYTES) {
    PC_LOG_ONCE("sound: ground attribute %d names no footstep material: silent", (int)attribute);
    return -1;
  }
  const u8 material = footMaterialIndexTable[low];
  for (s32 k = 0; k < SE_FOOT_MATERIALS && resFootMaterials[k] != 255; ++k)
    if (resFootMaterials[k] == material) return k;
  return -1;
}

s32 seFootBankFromKind(s32 model, s32 attribute) {
  // The mask ignores bit 14, so ids 0x10000-0x10FFF and 0x14000-0x14FFF both count as player
  // models, the two ranges footGroupKeyTable uses.
  if (((u32)model & 0xFFFFB000u) == 0x10000u) {
    if (!(ss.player.flags & 2u)) return -1;
    const s32 k = resFootMaterialIndex(attribute);
    return k < 0 ? -1 : k + SE_FOOT_FIRST_SLOT;
  }
  // These models walk with the banks of another model, so they are replaced before the search in
  // the scene's groups.
  static const s32 kFrom[] = {0x18037, 0x18038, 0x1901E, 0x18020, 0x18021};
  static const s32 kTo[] = {0x12047, 0x12048, 0x12049, 0x1204A, 0x1204B};
  for (size_t i = 0; i < sizeof kFrom / sizeof kFrom[0]; ++i)
    if (model == kFrom[i]) model = kTo[i];
  for (s32 i = 0; i < SE_ENEMY_FOOT_GROUPS && resEnemyFootGroups[i] != -1; ++i) {
    if (resEnemyFootGroups[i] != model) continue;
    const s32 k = resFootMaterialIndex(attribute);
    if (k < 0) return -1;
    // Each enemy group takes one slot per scene material, in list order. With 3 materials, group 2
    // and material position 1 give the first enemy slot plus 7.
    const s32 slot = SE_ENEMY_FOOT_FIRST_SLOT + i * resEnemyFootCount + k;
    return slot < SE_BANK_SLOTS ? slot : -1;
  }
  return -1;
}

void seFootBanksLoad(void) {
  // The clearing is needed for the reload: these slots point at the very buffers rewritten below,
  // so without it seBankSetName would compare a buffer with itself and load nothing.
  for (s32 s = SE_FOOT_FIRST_SLOT - 1; s < SE_ENEMY_FOOT_FIRST_SLOT; ++s) seBankSetName(s, nullptr);
  const s32 group = ss.player.present ? player_group(ss.player.model) : -1;
  if (group < 0) {
    if (ss.player.present)
      PC_LOG_ONCE("sound: player model %#x is in no footstep group: no footstep banks", (unsigned)ss.player.model);
    return;
  }
  const char *code = table_row_text("player_group", group);
  // Exactly three letters are required because the copy below takes four bytes, the closing zero
  // included, and may replace the third letter.
  if (!code || strlen(code) != 3) {
    PC_LOG_ONCE("sound: footstep group %d has no three-letter code: no footstep banks", (int)group);
    return;
  }
  char foot[4];
  memcpy(foot, code, 4);
  // Only the footstep names take the changed letter; the break bank is named from the code as
  // read. A code abc gives break_abc, but fs_ab2_ and the material's letters.
  if (group == 6 && zglFlagsGet8(FLAG_FOOTSTEP_TWO) >= 14) foot[2] = '2';
  // Groups 7-9, the 0x14000 models, are heard from six times as far as the others.
  seSetMaxDistance(group <= 6 ? 10.0f : 60.0f);
  seTonePlay(group <= 6 ? -1 : -2);
  snprintf(ss.breakName, sizeof ss.breakName, "break_%s", code);
  seBankSetName(SE_FOOT_FIRST_SLOT - 1, ss.breakName);
  for (s32 s = SE_FOOT_FIRST_SLOT; s < SE_ENEMY_FOOT_FIRST_SLOT; ++s) seBankSetName(s, nullptr);
  for (s32 k = 0; k < SE_FOOT_MATERIALS && resFootMaterials[k] != 255; ++k) {
    const char *letters = footMaterialKey(resFootMaterials[k]);
    if (!letters) continue;
    // Slots 8-11 keep the caller's string: each material its own buffer.
    snprintf(ss.footBanks[k], FOOT_TEMPLATE, "fs_%s_%s", foot, letters);
    seBankSetName(SE_FOOT_FIRST_SLOT + k, ss.footBanks[k]);
  }
}

// Reloads the banks from the kept names and, for a mode of 0 or more, starts the music and the
// recorded voices again. A negative mode forgets the music and starts no voice, but leaves the
// voice records in place.
void seStateRestore(s32 mode) {
  // Every bank but the system's let go, then the named ones read again.
  for (s32 s = 0; s < SOUND_BANKS; ++s)
    if (s != 1) fe.bankLoad(s, nullptr, 0);
  for (s32 s = 0; s < SE_BANK_SLOTS; ++s)
    if (seBankNames[s] && *seBankNames[s]) load(s, seBankNames[s]);
  seFootBanksLoad();
  if (mode < 0) {
    seBgmName[0] = '\0';
    return;
  }
  // Played directly, because seBgmNameSet would find the name unchanged and only adjust the
  // volume.
  if (seBgmName[0]) fe.bgmPlay((u32)(mode + 1), seBgmName, BGM_BUFFER);
  bool started[SE_VOICE_RECORDS] = {};
  for (s32 i = 0; i < SE_VOICE_RECORDS; ++i) {
    const ResVoiceRecord &r = resRecordTable[i];
    if (!r.voice || started[i]) continue;
    if (r.voice & SE_VOICE_FIXED) {
      fe.voiceStart(r.voice & ~SE_VOICE_FIXED, r.volume, r.pan);
      continue;
    }
    // Positional records of one voice share a single start, silent until the next pan update;
    // fixed ones come back with their stored volume and pan.
    for (s32 k = i; k < SE_VOICE_RECORDS; ++k)
      if (resRecordTable[k].voice == r.voice) started[k] = true;
    fe.voiceStart(r.voice, 0, 64);
  }
}

void seStateRestoreField(void) { seStateRestore(SE_STATE_FIELD); }
void seStateRestoreDefault(void) { seStateRestore(SE_STATE_DEFAULT); }
void seStateClear(void) {
  seStateRestore(SE_STATE_CLEAR);
  resClearRecordTable();
}

void soundRestart(void) {
  soundSlotsRestart();
  korgEvagPauseSeq(1, 1);
  soundDriverReset();
}

void soundReset(void) {
  soundRestart();
  soundSetMuted(0);
  seBgmStop();
}

// Applies one record: a type byte, then its data. Types below 64 are bank slots with a zero-ended
// name, the others are letters; unknown types and records too short for their letter are ignored.
void resApplySoundRecord(const u8 *record, s32 size) {
  if (!record || size < 1) return;
  const u8 type = record[0];
  const u8 *data = record + 1;
  const s32 n = size - 1;
  if (type < 64) {
    // A name without its closing zero inside the record counts as empty, so it is never read past
    // the end, and the slot is cleared instead.
    const char *name = n > 0 && memchr(data, 0, (size_t)n) ? (const char *)data : "";
    if (*name) {
      seBankSetName(type, name);
    } else if (type == 8 || type == SE_ENEMY_FOOT_FIRST_SLOT) {
      for (s32 s = type; s < type + 5; ++s) seBankSetName(s, nullptr);
    } else {
      seBankSetName(type, nullptr);
    }
    return;
  }
  switch (type) {
    case 'e':
      if (n >= 5 && data[0] < SE_ENEMY_FOOT_GROUPS) {
        // The id follows a single byte and may be unaligned, hence the copy.
        s32 id;
        memcpy(&id, data + 1, 4);
        resEnemyFootGroups[data[0]] = id;
      }
      break;
    case 'f':
      if (n >= 2 && data[0] < SE_FOOT_MATERIALS) {
        resFootMaterials[data[0]] = data[1];
        // Each record ends the list right behind itself, so materials must arrive in rising order:
        // a lower index later on cuts off those after it. The array's extra element holds the 255
        // behind the last possible material.
        resFootMaterials[data[0] + 1] = 255;
        resEnemyFootCount = data[0] + 1;
      }
      break;
    case 's': {
      // Zero-ended names, an empty one ends the list.
      const char *names[16];
      s32 count = 0;
      for (s32 at = 0; at < n && count < 16;) {
        const void *end = memchr(data + at, 0, (size_t)(n - at));
        if (!end || data[at] == 0) break;
        names[count++] = (const char *)data + at;
        at = (s32)((const u8 *)end - data) + 1;
      }
      if (!count) break;
      s32 pick = 0;
      // The index counts from 1 and serves once: 3 picks the third name, then it returns to 1.
      // Values of 1 or less, or beyond the list, pick the first name.
      if (bgmNameListIndex > 1) {
        pick = bgmNameListIndex - 1 < count ? bgmNameListIndex - 1 : 0;
        bgmNameListIndex = 1;
      }
      seBgmNameSet(names[pick]);
      break;
    }
    case 'v':
      // Only stored here; seBgmNameSet reads it, so this record must come before the 's' record it
      // is meant for.
      if (n >= 1) seBgmVolume = data[0];
      break;
    default: break;
  }
}
}

// The player is copied, so pan, volume and footstep banks follow the state last set here, not the
// caller's object.
void scene_player_set(const ScenePlayer &player) { ss.player = player; }
const ScenePlayer &scene_player() { return ss.player; }

// Null puts the real front end back.
void scene_sound_calls_for_tests(const SceneSoundCalls *calls) { fe = calls ? *calls : kFrontEnd; }
