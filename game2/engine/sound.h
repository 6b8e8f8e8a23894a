// The sound front end over the hosted Korg sound module (sample banks, MIDI
// sequences for the music, MIDI voices for the sound effects) and two ADX
// stream players: start-up, the volume settings with their per-frame ramps,
// banks and music by name from the disc's sound folders, voices, tones and
// the two stream slots.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// A volume moving by `step` a frame towards `target` (0 = idle).
struct VolumeRamp {
  s8 step;
  u8 flag;             // a stream slot's pause-held flag
  u8 target, current;  // 0-127
};
static_assert(sizeof(VolumeRamp) == 4);

struct SoundStreamSlot {
  s32 handle;  // ADX player, 0 = none
  void *work;
  s32 workSize;
  VolumeRamp ramp;
};
static_assert(sizeof(SoundStreamSlot) == 16);

struct SoundCtrl {
  u8 batchHold;  // while 0 the queued MIDI messages go every frame
  u8 spare0[2];
  u8 currentSong;  // of the music last loaded by name; 255 when not numbered
  u8 masterVolume, musicVolume, effectVolume, streamVolume;
  u8 spare1[4];
  VolumeRamp musicRamp;  // module unit 0
  SoundStreamSlot slot[2];
};
static_assert(offsetof(SoundCtrl, currentSong) == 3);
static_assert(offsetof(SoundCtrl, masterVolume) == 4);
static_assert(offsetof(SoundCtrl, streamVolume) == 7);
static_assert(offsetof(SoundCtrl, musicRamp) == 12);
static_assert(offsetof(SoundCtrl, slot) == 16);
static_assert(sizeof(SoundCtrl) == 48);

constexpr s32 SOUND_BANKS = 24;
constexpr s32 SOUND_SLOT0_WORK = 197092, SOUND_SLOT1_WORK = 252388;
constexpr u32 SOUND_SLOT1_OFFSET = 197120, SOUND_WORK_BYTES = 0x6DC00;
constexpr u32 SOUND_PATH_MAX = 128;  // a built sound path with its zero

extern "C" {
extern SoundCtrl soundCtrl;

void soundDriverInit(void);
s32 soundVSyncCallback(void);
void soundSetDefaults(void);
void soundSetMuted(s32 muted);
void soundDriverReset(void);
void soundStereoSet(s32 stereo);
void soundInitIfNeeded(void);
// Once a frame: the ramps, the queued MIDI messages, the players' service.
void soundApplySettings(void);

// Bank `bank` (0-23) from `folder` + name + ".vsf" and ".prj": the samples'
// unpacked size, 0 for no bank or no name, or a negative failure.
s32 seBankLoadFile(s32 bank, const char *name, const char *folder, s32 mode);
s32 seBankLoad(s32 bank, const char *name, s32 mode);
s32 seBankLoadDefault(s32 bank, const char *name);
// The same from main memory, each image with its size; `callback` a
// console address for the module, 0 none.
s32 seBankLoadMemory(s32 bank, const void *vsf, u32 vsfSize, const void *prj, u32 prjSize, s32 callback);
s32 seBgmLoad(s32 sequence, const char *name, s32 mode);
s32 seBgmLoadDefault(s32 sequence, const char *name);
s32 seBgmLoadMemory(s32 sequence, const void *mid, u32 midSize, const void *vsf, u32 vsfSize, const void *prj,
                    u32 prjSize, s32 callback);
void seBgmPlay(u32 code, const char *name, s32 mode);
void seBgmStart(s32 song, s32 sequence);
void seBgmStop(void);
void seSetMuted(s32 song, s32 muted);
void seBgmSetSongLevel(void);
void seVolumeSet(s32 volume, s32 step);

void seVoiceStart(u32 code, s32 volume, s32 pan);
void seVoiceStartDefault(u32 code);
void seVoiceSetPanVolume(u32 code, s32 volume, s32 pan);
void seVoiceStop(u32 code);
s32 seVoiceSlotUnit(s32 type);
void seTonePlay(s32 value);

s32 seVolumeRampSet(VolumeRamp *ramp, s32 target, s32 step);
s32 seVolumeRampStep(VolumeRamp *ramp);
// The players' output volume in 0.1 dB for a volume of 0-127.
s32 seVolumeCurve(s32 volume);

// Stream slots 0 and 1; another index does nothing and gives itself back,
// or -1 from the queries.
s32 adxSetSlotFile(s32 index, const char *name);
s32 soundSlotStartFile(s32 index, const char *key);
s32 soundSlotStartKey(s32 index, const char *key);
s32 soundSlotSetPause(s32 index, s32 pause);
s32 soundSlotSetPauseIfNotHeld(s32 index, s32 pause);
s32 soundSlotStop(s32 index);
s32 soundSlotStatus(s32 index);
s32 soundSlotLoopCountGet(s32 index);
s32 soundSlotSetVolume(s32 index, s32 volume, s32 step);
void soundSlotApply(SoundStreamSlot *slot);
s32 soundSlotReopen(s32 index);
void soundSlotsReopen(void);
void soundSlotsRestart(void);
s32 bgmSlotLevelSet(s32 index);
s32 actionSoundSlotLevelSet(s32 index);
s32 streamKeySlotLevelSet(s32 index);
s32 streamSetLevel(s32 index);
}
