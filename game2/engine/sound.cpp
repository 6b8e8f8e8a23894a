/*
 * Turns game sound requests into calls on two back ends: the Korg module for sample banks, music
 * sequences and MIDI voices, and ADX players for the two stream slots. Voices and tones are queued
 * as MIDI messages that go out when soundApplySettings flushes the batch, so that function has to
 * run once a frame; it also steps the volume ramps and services the players. Levels, the current
 * song and the slots are shared through soundCtrl. soundDriverInit comes first, because it sets
 * the default levels and gives each slot its work memory.
 */
#include "game2/engine/sound.h"

#include <cstdio>
#include <cstring>

#include "common/engine/memory.h"
#include "common/math/scalar.h"
#include "game2/engine/cd.h"
#include "platform/console/adx.h"
#include "platform/console/gs_lib.h"
#include "platform/console/korg.h"
#include "platform/console/log.h"

extern "C" {
SoundCtrl soundCtrl;
}

namespace {

constexpr char VSF_FOLDER[] = "sound\\vsf\\", SMF_FOLDER[] = "sound\\smf\\", ADX_FOLDER[] = "sound\\adx\\";
// The word after the position record's compressed flag, which no lookup
// fills: the module is given 0.
constexpr s32 LAYER_WORD = 0;
// seBgmPlay resumes with song + 0x10100, which is above this limit, so seBgmLoad reloads bank 0
// and leaves the sequence in place.
constexpr s32 SEQUENCE_BANK_ONLY = 0xFFFF;  // sequences above: the song's bank alone
constexpr u8 SONG_UNNUMBERED = 255;
constexpr s32 VOLUME_MAX = 127;
// 16255 / 127 is still 127, but 16256 / 127 would be 128, which the 7-bit mask in midi() turns
// into 0, a silent voice.
constexpr s32 EXPRESSION_DIVIDED_MAX = 16255;  // volume x master still divided by 127

// MIDI status bytes (the channel in the low nibble).
constexpr u8 NOTE_OFF = 0x80, NOTE_ON = 0x90, CONTROLLER = 0xB0, PROGRAM = 0xC0, PITCH_BEND = 0xE0;
constexpr u8 CC_BANK = 0, CC_MODULATION = 1, CC_DATA = 6, CC_VOLUME = 7, CC_PAN = 10, CC_EXPRESSION = 11,
             CC_REVERB = 91;

// Module units.
constexpr s32 UNIT_MUSIC = 0, UNIT_TONES = 1;

struct SongLevel {
  u8 song, level;
};
// Effect level by song number, searched by seBgmSetSongLevel. A song that is not listed leaves the
// level as it was.
const SongLevel song_levels[] = {
    {203, 0},  {202, 80},  {201, 80},  {111, 90},  {110, 90},  {109, 100}, {108, 90}, {107, 100},
    {106, 70}, {105, 100}, {104, 100}, {103, 100}, {102, 115}, {101, 100}, {17, 100}, {16, 100},
    {15, 100}, {14, 100},  {13, 100},  {12, 100},  {11, 110},  {10, 100},  {9, 100},  {8, 80},
    {7, 70},   {6, 70},    {5, 90},    {4, 100},   {3, 80},    {2, 105},   {1, 90},
};

// ADX output volume in 0.1 dB for volume 0, 4, 8 ... 128.
const s16 seVolumeCurveTable[33] = {-999, -692, -553, -472, -414, -370, -333, -302, -276, -252, -231,
                                    -212, -195, -179, -164, -150, -137, -125, -114, -103, -92,  -83,
                                    -73,  -64,  -56,  -48,  -40,  -32,  -25,  -18,  -11,  -5,   0};

constexpr int FAILED_NAMES = 32;  // ".adx" names not found, each told once

struct SoundState {
  u8 toneChannel = 0;
  bool toneBend = true;
  u32 refused = 0;  // MIDI messages the batch refused this frame
  u32 failedNames[FAILED_NAMES] = {};
  int failedCount = 0;
};
SoundState s;

// Status goes in bits 8-15 and the data bytes in bits 16-23 and 24-31, each cut to 7 bits:
// midi(0x93, 60, 127) gives 0x7F3C9300.
u32 midi(u8 status, u8 d1, u8 d2) { return (u32)status << 8 | (u32)(d1 & 0x7F) << 16 | (u32)(d2 & 0x7F) << 24; }

// Queued for the frame's batch; a refused message is counted, never retried.
void batch(s32 unit, u32 message) {
  if (korgEvagMidiProcBatchAdd(unit, (s32)message, 0) < 0) ++s.refused;
}

// Scales by the master volume: 100 with a master of 110 is 11000 / 127 = 86.
s32 expression(s32 volume) {
  const s32 product = volume * soundCtrl.masterVolume;
  return product > EXPRESSION_DIVIDED_MAX ? VOLUME_MAX : product / VOLUME_MAX;
}

// folder + name (with '/' taken for '\', when asked) + ext, or false when it
// does not fit.
bool sound_path(char (&out)[SOUND_PATH_MAX], const char *folder, const char *name, const char *ext, bool backslashes) {
  // snprintf returns the length the whole path needs, so a result of SOUND_PATH_MAX or more means
  // it was cut.
  const int n = snprintf(out, sizeof out, "%s%s%s", folder, name, ext);
  if (n < 0 || (size_t)n >= sizeof out) {
    pc_log("sound: %s%.40s...%s is longer than %u characters: not looked up", folder, name, ext,
           (unsigned)sizeof out - 1);
    return false;
  }
  // The scan starts after the folder, so only the name and extension are changed.
  if (backslashes)
    for (char *c = out + strlen(folder); *c; ++c)
      if (*c == '/') *c = '\\';
  return true;
}

// The file's position: 0, or the lookup's -1 (also for a name too long).
s32 find(const char *folder, const char *name, const char *ext, ZglCdFilePos *pos) {
  char path[SOUND_PATH_MAX];
  if (!sound_path(path, folder, name, ext, false)) return -1;
  memset(pos, 0, sizeof *pos);
  return zglCdGetFileData(path, pos);
}

// Remembers names by a 32-bit FNV-1a hash and returns true for one already stored. Once the table
// is full, new names are no longer stored and return false each time.
bool told_missing(const char *name) {
  u32 h = 2166136261u;
  for (const char *c = name; *c; ++c) h = (h ^ (u8)*c) * 16777619u;
  for (int i = 0; i < s.failedCount; ++i)
    if (s.failedNames[i] == h) return true;
  if (s.failedCount < FAILED_NAMES) s.failedNames[s.failedCount++] = h;
  return false;
}

// Null for an index other than 0 or 1; the callers test it before touching a player.
SoundStreamSlot *slot_of(s32 index) { return index == 0 || index == 1 ? &soundCtrl.slot[index] : nullptr; }

}  // namespace

extern "C" {

// ---- Start-up and settings ------------------------------------------------------------

void soundDriverInit(void) {
  ADXPS2_Setup(0);
  ADXM_Setup(0);
  sceGsSyncVCallback(soundVSyncCallback);
  ADXT_Init();
  // A failed bind leaves before the defaults and the slots are set up: no players are created and
  // WorkEnd does not move.
  if (korgEvagBind() != 0) {
    printf("[EE] Failed to bind KORG IOP Sound Driver.\n");
    return;
  }
  korgEvagInitSpu2(0xA1);
  korgEvagInit(0, 0);
  korgEvagAllocVagParam(256, 0);
  for (s32 channel = 0; channel < 16; ++channel) {
    korgEvagSetChannelPriority(1, channel, 127);
    korgEvagSetChannelPriority(4, channel, 127);
  }
  // Has to precede soundSlotsReopen, which works out each slot's first volume from these levels.
  soundSetDefaults();
  SoundStreamSlot *slots = soundCtrl.slot;
  // Both work areas are carved from WorkEnd. Slot 1 starts 197120 bytes in, just past the 197092
  // of slot 0, and ends at 449508, inside the 449536 bytes reserved below.
  slots[0].work = (void *)(uintptr_t)WorkEnd;
  slots[0].workSize = SOUND_SLOT0_WORK;
  slots[1].work = (void *)(uintptr_t)(WorkEnd + SOUND_SLOT1_OFFSET);
  slots[1].workSize = SOUND_SLOT1_WORK;
  // Cleared so that soundSlotReopen creates players without first destroying an old handle.
  slots[0].handle = slots[1].handle = 0;
  soundCtrl.batchHold = 0;
  soundSlotsReopen();
  WorkEnd += SOUND_WORK_BYTES;
}

s32 soundVSyncCallback(void) {
  ADXM_ExecVint(0);
  return 0;
}

// The four levels are only stored here; they are heard when a later volume call or voice uses
// them. Units 1-3 are set to full because effect volume is applied per voice, through
// expression().
void soundSetDefaults(void) {
  soundCtrl.masterVolume = 110;
  soundCtrl.musicVolume = 113;
  soundCtrl.effectVolume = 100;
  soundCtrl.streamVolume = 100;
  for (s32 unit = 1; unit <= 3; ++unit) korgEvagSetUnitVolume(unit, VOLUME_MAX);
}

// Units 0 and 4 are not touched; seSetMuted silences the music by pausing its sequence.
void soundSetMuted(s32 muted) {
  for (s32 unit = 1; unit <= 3; ++unit) korgEvagSetUnitVolume(unit, muted ? 0 : VOLUME_MAX);
}

void soundDriverReset(void) { korgEvagAllUnitsSoundOff(); }

void soundStereoSet(s32 stereo) {
  korgEvagSetGlobalOutputMode();
  ADXT_SetOutputMono(stereo == 0 ? 1 : 0);
}

// Flushes the queued MIDI messages, unless batchHold is nonzero.
void soundInitIfNeeded(void) {
  if (soundCtrl.batchHold == 0) korgEvagMidiProcBatchFlush();
}

void soundApplySettings(void) {
  // A negative result means the ramp is idle, so the unit volume is sent only on frames where it
  // moves.
  const s32 music = seVolumeRampStep(&soundCtrl.musicRamp);
  if (music >= 0) korgEvagSetUnitVolume(UNIT_MUSIC, music);
  soundInitIfNeeded();
  if (s.refused) {
    pc_log("sound: %u MIDI messages refused this frame (the batch holds 1,024)", s.refused);
    s.refused = 0;
  }
  for (SoundStreamSlot &slot : soundCtrl.slot)
    if (seVolumeRampStep(&slot.ramp) >= 0) soundSlotApply(&slot);
  ADXM_ExecMain();
}

// ---- Banks and music ----------------------------------------------------------------

s32 seBankLoadFile(s32 bank, const char *name, const char *folder, s32 mode) {
  if (bank < 0 || bank >= SOUND_BANKS) return 0;
  // The bank is freed before the name is checked, so a null name empties it, and a failed lookup
  // leaves it empty too.
  korgEvagFreeBank(bank);
  if (!name) return 0;
  ZglCdFilePos pos;
  const s32 found = find(folder, name, ".vsf", &pos);
  if (found < 0) return found;
  // Saved now because the .prj lookup below clears and refills pos.
  const s32 unpacked = pos.unpackedSize;
  const s32 loaded = mode ? korgEvagLoadVsfCdSector2(bank, (s32)pos.file.lsn, LAYER_WORD, mode)
                          : korgEvagLoadVsfCdSector(bank, (s32)pos.file.lsn, LAYER_WORD);
  if (loaded < 0) return loaded;
  // A missing program would have the module read whatever sector an
  // unfilled record names: it is left out.
  if (find(folder, name, ".prj", &pos) < 0)
    pc_log("sound: %s%s.prj is not on the disc: bank %d has no program", folder, name, (int)bank);
  else
    korgEvagLoadPrjCdSector(bank, (s32)pos.file.lsn, LAYER_WORD);
  return unpacked;
}

s32 seBankLoad(s32 bank, const char *name, s32 mode) { return seBankLoadFile(bank, name, VSF_FOLDER, mode); }
s32 seBankLoadDefault(s32 bank, const char *name) { return seBankLoad(bank, name, 0); }

// Frees the bank first, so a null image empties it. Success gives the program load's result, not
// the unpacked size that seBankLoadFile returns.
s32 seBankLoadMemory(s32 bank, const void *vsf, u32 vsfSize, const void *prj, u32 prjSize, s32 callback) {
  if (bank < 0 || bank >= SOUND_BANKS) return 0;
  korgEvagFreeBank(bank);
  if (!vsf || !prj) return 0;
  const s32 r =
      callback ? korgEvagLoadVsfFromEe2(bank, vsf, callback, vsfSize) : korgEvagLoadVsfFromEe(bank, vsf, vsfSize);
  if (r < 0) return r;
  return korgEvagLoadPrjFromEe(bank, prj, prjSize);
}

s32 seBgmLoad(s32 sequence, const char *name, s32 mode) {
  // Bank-only path: the sequence and currentSong are kept, and the result is 0 whatever the bank
  // load gave.
  if (sequence > SEQUENCE_BANK_ONLY) {
    const s32 r = seBankLoadFile(0, name, SMF_FOLDER, mode);
    return name ? 0 : r;
  }
  korgEvagFreeSeq(sequence);
  const s32 bank = seBankLoadFile(0, name, SMF_FOLDER, mode);
  if (!name) return bank;
  ZglCdFilePos pos;
  s32 r = find(SMF_FOLDER, name, ".mid", &pos);
  if (r >= 0) r = korgEvagLoadSmfCdSector(sequence, (s32)pos.file.lsn, LAYER_WORD);
  soundCtrl.currentSong = SONG_UNNUMBERED;
  const u8 *c = (const u8 *)name;
  // Three leading digits number the song: "105" gives 1 * 100 + 0 * 10 + 5 = 105. The tests run
  // left to right and stop at the terminator, so a short name is not read past its end. The number
  // is stored in a byte, where 255 means unnumbered.
  if (c[0] >= 0x30 && c[0] <= 0x3F && c[1] >= 0x30 && c[1] <= 0x3F && c[2] >= 0x30 && c[2] <= 0x3F)
    soundCtrl.currentSong = (u8)((c[0] & 15) * 100 + (c[1] & 15) * 10 + (c[2] & 15));
  return r;
}

s32 seBgmLoadDefault(s32 sequence, const char *name) { return seBgmLoad(sequence, name, 0); }

s32 seBgmLoadMemory(s32 sequence, const void *mid, u32 midSize, const void *vsf, u32 vsfSize, const void *prj,
                    u32 prjSize, s32 callback) {
  korgEvagFreeSeq(sequence);
  const s32 r = seBankLoadMemory(0, vsf, vsfSize, prj, prjSize, callback);
  return mid ? korgEvagLoadSmfFromEe(sequence, mid, midSize) : r;
}

// The low half of code is the song and the high half the action: 0x00010005 resumes song 5. Action
// 0 starts a song at the music volume, 2 starts it at the volume already set, and others do
// nothing.
void seBgmPlay(u32 code, const char *name, s32 mode) {
  const s32 song = (s32)(code & 0xFFFF);
  const u32 how = code >> 16;
  if (how == 1) {  // resume, with the song's samples
    seBgmLoad(song + 0x10100, name, mode);
    if (!name) return;
    // Silence first, then unpause, then fade in by 16 a frame. With the default levels the target
    // is 113 * 110 / 127 = 97, reached on the seventh frame.
    seVolumeSet(0, 0);
    seSetMuted(song, 0);
    seVolumeSet(-1, 16);
    seBgmSetSongLevel();
  } else if (how == 0 || how == 2) {
    korgEvagStopSeq(0, song);
    korgEvagSetFxVolume(1, 0);
    // song + 256 must stay at or below 0xFFFF, or seBgmLoad takes its bank-only path and loads no
    // sequence.
    seBgmLoad(song + 256, name, mode);
    if (!name) return;
    seBgmStart(song, song + 256);
    if (how == 0) seVolumeSet(-1, 0);
  }
}

void seBgmStart(s32 song, s32 sequence) {
  // Resetting the channels comes before the song 6 messages, which it could otherwise undo.
  for (s32 channel = 0; channel < 16; ++channel) korgEvagInitChannel(0, channel);
  if (soundCtrl.currentSong == 6) {
    const u32 set_up[] = {
        midi(PITCH_BEND | 1, 0, 0x3F),    midi(CONTROLLER | 1, CC_MODULATION, 0),
        midi(CONTROLLER | 1, CC_DATA, 0), midi(CONTROLLER | 1, CC_VOLUME, 65),
        midi(CONTROLLER | 1, CC_PAN, 90), midi(CONTROLLER | 1, CC_REVERB, 127),
        midi(CONTROLLER | 1, CC_BANK, 0), midi(PROGRAM | 1, 6, 0),
    };
    // Sent directly, not through batch(), so they are issued before korgEvagPlaySeq rather than at
    // the next flush.
    for (u32 m : set_up) korgEvagMidiProc(UNIT_MUSIC, (s32)m, 0);
  }
  korgEvagPlaySeq(0, sequence, song, 1);
}

void seBgmStop(void) {
  korgEvagStopAllSeq();
  korgEvagSetFxType(1, 0);
  korgEvagSetFxVolume(1, 0);
}

void seSetMuted(s32 song, s32 muted) {
  korgEvagPauseSeq(song, muted);
  soundSetMuted(muted);
  if (muted)
    korgEvagSetFxVolume(1, 0);
  else
    seBgmSetSongLevel();
}

void seBgmSetSongLevel(void) {
  for (const SongLevel &l : song_levels)
    if (l.song == soundCtrl.currentSong) {
      korgEvagSetFxVolume(1, l.level);
      return;
    }
}

void seVolumeSet(s32 volume, s32 step) {
  if (volume < 0) volume = soundCtrl.musicVolume;
  s32 v = volume * soundCtrl.masterVolume / VOLUME_MAX;
  if (v > VOLUME_MAX) v = VOLUME_MAX;
  // seVolumeRampSet returns v only for step 0. Otherwise it returns -1 and soundApplySettings
  // sends the volume as the ramp moves.
  if (seVolumeRampSet(&soundCtrl.musicRamp, v, step) == v) korgEvagSetUnitVolume(UNIT_MUSIC, v);
}

// ---- Voices and tones -----------------------------------------------------------------

s32 seVoiceSlotUnit(s32 type) { return type == 3 ? 2 : type == 4 ? 3 : 4; }

// Bits 24-30 of code hold the type, and the low bits give both note and channel: 0x03000025 is
// type 3 on unit 2, note 37, channel 5. Notes 16 apart therefore share a channel.
void seVoiceStart(u32 code, s32 volume, s32 pan) {
  const s32 type = (s32)(code >> 24 & 0x7F);
  const u8 channel = (u8)(code & 15), note = (u8)(code & 127);
  const s32 unit = seVoiceSlotUnit(type);
  if (volume < 0) {
    if (type == 1 || type == 2)
      volume = VOLUME_MAX;
    else if (type == 7)
      volume = soundCtrl.musicVolume;
    else
      volume = soundCtrl.effectVolume;
  }
  // The type doubles as the bank number. Bank select must precede the program change that uses it,
  // and the note comes last so that it starts with pan and volume in place.
  batch(unit, midi(CONTROLLER | channel, CC_BANK, (u8)type));
  batch(unit, midi(CONTROLLER | channel, CC_PAN, (u8)pan));
  batch(unit, midi(CONTROLLER | channel, CC_EXPRESSION, (u8)expression(volume)));
  batch(unit, midi(PROGRAM | channel, 0, 0));
  batch(unit, midi(NOTE_ON | channel, note, 127));
}

void seVoiceStartDefault(u32 code) { seVoiceStart(code, -1, 64); }

void seVoiceSetPanVolume(u32 code, s32 volume, s32 pan) {
  const s32 unit = seVoiceSlotUnit((s32)(code >> 24 & 0x7F));
  const u8 channel = (u8)(code & 15);
  // Here a negative volume means effectVolume for every type, unlike in seVoiceStart.
  if (volume < 0) volume = soundCtrl.effectVolume;
  batch(unit, midi(CONTROLLER | channel, CC_PAN, (u8)pan));
  batch(unit, midi(CONTROLLER | channel, CC_EXPRESSION, (u8)expression(volume)));
}

// Needs the code the voice was started with, since unit, channel and note are derived from it
// again. Expression drops to 0 first, so the note's release is not heard.
void seVoiceStop(u32 code) {
  const s32 unit = seVoiceSlotUnit((s32)(code >> 24 & 0x7F));
  const u8 channel = (u8)(code & 15), note = (u8)(code & 127);
  batch(unit, midi(CONTROLLER | channel, CC_EXPRESSION, 0));
  batch(unit, midi(PROGRAM | channel, 0, 0));
  batch(unit, midi(NOTE_OFF | channel, note, 0));
}

void seTonePlay(s32 value) {
  // Negative values play nothing: -1 turns the random bend on, and others turn it off.
  if (value < 0) {
    s.toneBend = value == -1;
    return;
  }
  // Channels are taken in rotation, so a tone's channel is reused only after 15 others.
  const u8 channel = (u8)(s.toneChannel++ & 15);
  const u32 r = zglSRand();
  s32 volume = soundCtrl.effectVolume, pan = 64;
  // A nonzero top byte marks packed settings: 0x01502005 is volume 80, pan 32, bank 5. Smaller
  // values supply only the bank.
  if (value > 0xFFFFFF) {
    volume = value >> 16 & 0x7F;
    pan = value >> 8 & 0x7F;
  }
  batch(UNIT_TONES, midi(PITCH_BEND | channel, 0, s.toneBend ? (u8)(r >> 1 & 127) : 0));
  batch(UNIT_TONES, midi(CONTROLLER | channel, CC_BANK, (u8)(value & 127)));
  batch(UNIT_TONES, midi(CONTROLLER | channel, CC_PAN, (u8)pan));
  batch(UNIT_TONES, midi(CONTROLLER | channel, CC_EXPRESSION, (u8)expression(volume)));
  batch(UNIT_TONES, midi(PROGRAM | channel, 0, 0));
  // Bit 0 of the random number picks note 1 or 2; the bend above used bits 1-7.
  batch(UNIT_TONES, midi(NOTE_ON | channel, (u8)((r & 1) + 1), 127));
}

// ---- Ramps and curve ------------------------------------------------------------------

s32 seVolumeRampSet(VolumeRamp *ramp, s32 target, s32 step) {
  ramp->target = (u8)target;
  if (step == 0) {
    ramp->current = (u8)target;
    ramp->step = 0;
    return target;
  }
  if (ramp->target != ramp->current) ramp->step = (s8)(ramp->target < ramp->current ? -step : step);
  return -1;
}

s32 seVolumeRampStep(VolumeRamp *ramp) {
  if (ramp->step == 0) return -1;
  s32 c = ramp->current + ramp->step;
  const bool there = ramp->step > 0 ? c >= ramp->target : c <= ramp->target;
  // Overshoot lands exactly on the target: from 96 by 16 towards 97 gives 112, which becomes 97
  // and ends the ramp.
  if (there || c < 0 || c > VOLUME_MAX) {
    c = ramp->target;
    ramp->step = 0;
  }
  ramp->current = (u8)c;
  return c;
}

// Interpolates between table entries four volumes apart: 86 lies 2/4 of the way from -83 to -73,
// giving -78, or -7.8 dB. Returning early above 126 keeps v / 4 + 1 within the 33 entries.
s32 seVolumeCurve(s32 v) {
  if (v > 126) return 0;
  if (v < 0) return seVolumeCurveTable[0];
  const s32 at = seVolumeCurveTable[v / 4];
  if (v % 4 == 0) return at;
  return at + (((seVolumeCurveTable[v / 4 + 1] - at) * (v % 4)) >> 2);
}

// ---- Stream slots ---------------------------------------------------------------------

s32 adxSetSlotFile(s32 index, const char *name) {
  if (!slot_of(index)) return index;
  if (!name) return 0;
  char path[SOUND_PATH_MAX];
  if (!sound_path(path, ADX_FOLDER, name, ".adx", true)) return 0;
  ZglCdFilePos pos;
  memset(&pos, 0, sizeof pos);
  if (zglCdGetFileData(path, &pos) < 0) {
    // No key from an unfilled record: the stream is not started.
    if (!told_missing(path)) pc_log("sound: %s is not on the disc: the stream is not started", path);
    return 0;
  }
  char key[24];
  // The player's file name is the start sector and the whole 2048-byte sectors in hex: sector 1000
  // with 1048576 bytes gives "000003e8.00000200".
  snprintf(key, sizeof key, "%08x.%08x", pos.file.lsn, pos.file.size / 2048);
  return soundSlotStartFile(index, key);
}

s32 soundSlotStartFile(s32 index, const char *key) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  ADXT_SetLpFlg(slot->handle, 1);
  ADXT_StartFname(slot->handle, key);
  return 0;
}

s32 soundSlotStartKey(s32 index, const char *key) { return soundSlotStartFile(index, key); }

s32 soundSlotSetPause(s32 index, s32 pause) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  ADXT_Pause(slot->handle, pause);
  // Records the hold that makes soundSlotSetPauseIfNotHeld leave the player alone until this is
  // called with 0.
  slot->ramp.flag = (u8)pause;
  return 0;
}

s32 soundSlotSetPauseIfNotHeld(s32 index, s32 pause) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  if (slot->ramp.flag == 0) ADXT_Pause(slot->handle, pause);
  return 0;
}

s32 soundSlotStop(s32 index) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  ADXT_Stop(slot->handle);
  // Clears the player's pause but not ramp.flag, so a hold outlasts the stop.
  ADXT_Pause(slot->handle, 0);
  return 0;
}

s32 soundSlotStatus(s32 index) {
  SoundStreamSlot *slot = slot_of(index);
  return slot ? ADXT_GetStat(slot->handle) : -1;
}

s32 soundSlotLoopCountGet(s32 index) {
  SoundStreamSlot *slot = slot_of(index);
  return slot ? ADXT_GetLpCnt(slot->handle) : -1;
}

s32 soundSlotSetVolume(s32 index, s32 volume, s32 step) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  if (volume < 0) volume = soundCtrl.streamVolume;
  // Only slot 0 follows the master volume: 100 becomes 86 there with a master of 110, while slot 1
  // keeps 100.
  s32 v = index == 0 ? volume * soundCtrl.masterVolume / VOLUME_MAX : volume;
  if (v > VOLUME_MAX) v = VOLUME_MAX;
  if (seVolumeRampSet(&slot->ramp, v, step) >= 0) soundSlotApply(slot);
  return 0;
}

void soundSlotApply(SoundStreamSlot *slot) { ADXT_SetOutVol(slot->handle, seVolumeCurve(slot->ramp.current)); }

// The slot's work memory must already be set. The old player is destroyed before a new one is
// created in the same memory.
s32 soundSlotReopen(s32 index) {
  SoundStreamSlot *slot = slot_of(index);
  if (!slot) return index;
  if (slot->handle) ADXT_Destroy(slot->handle);
  slot->handle = ADXT_Create(2, slot->work, slot->workSize);
  ADXT_SetSvrFreq(slot->handle, 30);
  // Has to follow the create, since it sets the new player's output; step 0 also ends a ramp still
  // running.
  soundSlotSetVolume(index, -1, 0);
  ADXT_SetReloadSct(slot->handle, index == 0 ? 50 : 70);
  return 0;
}

void soundSlotsReopen(void) {
  soundSlotReopen(0);
  soundSlotReopen(1);
}

// Leaves both slots with new players at the default stream volume; no file is started again.
void soundSlotsRestart(void) {
  for (s32 index = 0; index < 2; ++index) {
    soundSlotStop(index);
    soundSlotReopen(index);
  }
}

// In slot 0 the master volume still applies: 90 * 110 / 127 = 77.
s32 bgmSlotLevelSet(s32 index) { return soundSlotSetVolume(index, 90, 0); }
s32 actionSoundSlotLevelSet(s32 index) { return soundSlotSetVolume(index, 90, 0); }
s32 streamKeySlotLevelSet(s32 index) { return soundSlotSetVolume(index, 122, 0); }
s32 streamSetLevel(s32 index) { return soundSlotSetVolume(index, 122, 0); }

}  // extern "C"
