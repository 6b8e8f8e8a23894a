// Sound effects: effect data files ("seds") kept in driver memory, played on
// the one effect sequence of 44 tracks, track i on channel i and voice i.
// The game names an effect by its key (file id << 16 | effect number) and a
// user key that tells instances apart (0 matches any).
#pragma once
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_work.h"

// The effect data file, as the game sends it.
enum : u32 {
  TSD_SEDS_MAGIC = 0x73646573,  // "seds"
  TSD_SEDS_LENGTH = 8,          // u32: the copy and the checksum span
  TSD_SEDS_ID = 14,             // u16
  TSD_SEDS_COUNT = 26,          // u16
  TSD_SEDS_BANK = 28,           // u16
  TSD_SEDS_TABLE = 52,          // one u16 offset per effect
};
// An effect record.
enum : u32 { TSD_EFFECT_FLAGS = 0, TSD_EFFECT_LEVEL = 1, TSD_EFFECT_PRIORITY = 2, TSD_EFFECT_TRACKS = 3,
             TSD_EFFECT_STREAMS = 8 };
enum : u8 { TSD_EFFECT_STOP_ALL = 0x04, TSD_EFFECT_LOW_REGION = 0x20 };
constexpr s32 TSD_EFFECT_TRACK_COUNT = 44, TSD_EFFECT_LOW_TRACKS = 24;
constexpr u32 TSD_EFFECT_SEQUENCE_ID = 0xF000;

// An effect set: this head, then the copy of the file.
struct TsdEffectSet {
  TsdEffectSet *next;
  u8 *data;
  u32 length;
  u16 file_id;
  u16 count;
  u16 bank;
  u16 reserved;
};

struct TsdEffectRequest {
  u32 effect_key;
  u32 user_key;
  u16 bank;
  u8 wave;
  u8 track_count;
  u8 first_track;
  u8 priority;
  u8 volume;
  u8 pan;
  u8 flags;
  const u8 *record;  // null for a wave effect
};

extern "C" {
// The effect sequence of `tracks` tracks, track i on voice first_voice + i;
// null when memory is short.
TsdSequence *iop_TsdMakeEffectSequenceRec(s32 tracks, s32 first_voice);
// Data the game gave: `held` bytes. The file id, or -1.
s32 iop_TsdAddEffectData(const void *data, u32 held);
s32 iop_TsdCheckEffectData(s32 file_id);
TsdEffectSet *iop_TsdGetFileIDToEffectData(s32 file_id);
s32 iop_TsdDisposeEffectData(s32 file_id);
void iop_TsdLinkEffectSet(TsdEffectSet *set);
s32 iop_TsdUnlinkEffectSet(TsdEffectSet *set);
void iop_TsdPlayEffectParam(u32 key, s32 volume, s32 pan, u32 user);
void iop_TsdPlayEffectNormal(u32 key, u32 user);
s32 iop_TsdSetEffectParam(u32 key, s32 volume, s32 pan, u32 user);
void iop_TsdSetPlayEffectParam(u32 key, s32 volume, s32 pan, u32 user);
void iop_TsdFadeoutEffect(u32 key, s32 ticks, u32 user);
void iop_TsdStopEffect(u32 key, u32 user);
void iop_TsdContinueOneEffect(u32 key, s32 ticks, u32 user);
void iop_TsdFadeoutEffectFileID(s32 file_id, s32 ticks);
void iop_TsdStopEffectFileID(s32 file_id);
void iop_TsdFadeoutStopEffectTrack(TsdTrack *track, s32 ticks);
void iop_TsdStopAllEffect(void);
s32 iop_TsdCheckPlayEffectAll(void);
s32 iop_TsdCheckPlayEffect(u32 key, u32 user);
s32 iop_TsdCheckPlayEffectFileID(s32 file_id);
s32 iop_TsdSaechSeqFreeTrack(TsdEffectRequest *request);
s32 iop_TsdPlaySeqEffectNormal(TsdEffectRequest *request);
void iop_TsdPlayWaveParam(u32 key, s32 volume, s32 pan, u32 user);
void iop_TsdPlayWaveNormal(u32 key, u32 user);
s32 iop_TsdPlayWaveEffectNormal(TsdEffectRequest *request);
void iop_TsdStopWave(u32 key, u32 user);
}
