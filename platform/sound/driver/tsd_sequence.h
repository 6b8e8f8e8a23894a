// The sequence engine and its commands. Music is sequence data ("smdm") the
// game sends; the driver keeps a copy, a sequence record with one track
// record per track and a MIDI device with one channel per MIDI channel, and
// plays it from the 2 ms tick: tempo turns ticks into sequencer ticks of 96
// a quarter note, and each track's event stream is read by an interpreter.
// The effect sequence plays on the same records with a second interpreter.
#pragma once
#include <array>
#include <cstddef>

#include "platform/sound/driver/tsd_work.h"

struct TsdTrack;

// The sequence data file, as the game sends it.
enum : u32 {
  TSD_SMDM_MAGIC = 0x6D646D73,  // "smdm"
  TSD_SMDM_LENGTH = 8,          // u32: the copy and the checksum span
  TSD_SMDM_ID = 14,             // u16
  TSD_SMDM_BYTE24 = 24,         // stored only
  TSD_SMDM_REVERB_FLAGS = 25,   // bit 0 core 0, bit 1 core 1
  TSD_SMDM_BANK = 28,           // u16
  TSD_SMDM_TRACKS = 30,
  TSD_SMDM_PRIORITY = 31,
  TSD_SMDM_VOICES = 33,  // lowest, then highest voice
  TSD_SMDM_REVERB_TYPE = 35,
  TSD_SMDM_REVERB_DEPTH = 36,  // x 256
  TSD_SMDM_REVERB_DELAY = 37,
  TSD_SMDM_REVERB_FEEDBACK = 38,
  TSD_SMDM_CHANNELS = 39,  // 0: one more than the highest channel of the tracks
  TSD_SMDM_CHUNKS = 40,
  TSD_MSEQ_MAGIC = 0x7165736D,  // "mseq"
  TSD_SSEQ_MAGIC = 0x71657373,  // "sseq"
};
// Chunks: type (u16), length (u16, the whole chunk), data.
enum : u16 { TSD_SEQ_CHUNK_END = 0, TSD_SEQ_CHUNK_VALUE = 2, TSD_SEQ_CHUNK_TRACK = 3, TSD_SEQ_CHUNK_PATCHES = 4 };
constexpr u32 TSD_TRACK_CHANNEL = 6, TSD_TRACK_FLAGS = 7, TSD_TRACK_EVENTS = 8;
constexpr u32 TSD_PATCH_COUNT = 6, TSD_PATCH_OFFSETS = 8;  // in the patch-set chunk
constexpr u32 TSD_PATCH_ENTRIES = 2, TSD_PATCH_FIRST = 4, TSD_PATCH_ENTRY = 8;  // in a patch set

struct TsdSequence {
  u32 magic;  // "mseq" music and effect groups, "sseq" the effect sequence
  TsdSequence *next;
  u8 *data;  // the driver's copy; none for the effect sequence
  TsdTrack *tracks;
  const u8 *patch_sets;  // the patch-set chunk in the copy, or null
  struct TsdMidiDevice *device;
  u32 chunk_value;  // of the type-2 chunk, stored only
  u32 id;
  u16 flags;  // TSD_SEQ_*
  u16 active_tracks;  // of the current sequencer tick
  u16 bank;
  u8 track_count;
  u8 signal;  // tested by If
  u8 noise_clock;
  u8 byte24;
  u8 track_kind;  // 0 music, 1 effect tracks
  u8 reverb_flags;
  u8 output_volume;
  u8 group;  // 0 music, 1 effect
  u8 low_voice, high_voice;
  s32 tempo;  // 16.16 beats per minute
  s32 tempo_step, tempo_target;
  u16 tempo_remaining;
  u16 reserved0;
  s32 accumulator;
  s32 increment;  // 16.16 sequencer ticks per 2 ms
  u32 play_ticks;  // 2 ms ticks while playing
  u32 seq_ticks;   // sequencer ticks processed
  u32 play_time;   // 2 ms units x 256, scaled by the tempo scale
  u32 random;
  u16 measure, beat, tick, beats_per_measure, ticks_per_beat;
  u16 signature_unit, signature_beats;
  u8 reverb_type;
  u8 reserved1;
  s16 reverb_depth, reverb_depth2;
  u8 reverb_delay, reverb_feedback;
  u16 reserved2;
  TsdFade tempo_scale;  // 256.0 normal speed
  TsdFade note;
  TsdFade volume;  // 127.0 after initialisation
  TsdFade pan;
  u32 stop_callback;  // stored only
  u32 cleared;
  u32 data_length;  // bytes of the copy
  u16 patch_bytes;  // of the patch-set chunk
  u16 reserved3;
  u32 reserved4;
};
static_assert(sizeof(void *) != 4 || sizeof(TsdSequence) == 196);

enum : u16 { TSD_SEQ_PLAYING = 0x8000, TSD_SEQ_STARTED = 0x0100 };

// A loop level of a track.
struct TsdLoop {
  u8 remaining;  // passes still to go after this one
  u8 top_octave, end_octave;
  u8 reserved;
  const u8 *top;
  const u8 *exit;  // null until a LoopEnd ran
};

struct TsdTrack {
  u16 flags;  // TSD_TRACK_*
  u16 fade_flags;  // TSD_FADE_*
  u8 number, channel_number, effect_base;
  u8 data_flags;  // bit 1 muted
  u8 priority;    // effect tracks
  u8 loop_level;  // 255 none
  u16 bank;
  u32 effect_key, user_key;  // effect tracks
  u32 start_stamp;           // the driver's tick counter when started
  const u8 *start;           // of the event stream; null: no stream
  const u8 *pos;
  const u8 *repeat;  // null: none
  struct TsdChannel *channel;
  u16 repeat_count;
  u8 saved_octave;
  u8 reserved0;
  s32 wait;  // sequencer ticks before the next event is read
  s32 last_delta, last_length;
  u8 gate_ratio;  // 16ths
  u8 octave;      // the octave base
  u8 last_key, key;
  s32 level;  // 16.16: the last velocity, or an effect's volume
  s32 level_step;  // of the fade-out (effect tracks)
  u16 fade_out;    // ticks of the fade-out still to go
  u16 reserved1;
  TsdFade bend;        // 16.16, upper half in 1/256 semitone
  TsdFade volume;      // 100.0
  TsdFade pan;         // 63.0
  TsdLoop loop[4];
  const u8 *end;  // one past the stream's last byte
  u32 reserved2;
};
static_assert(sizeof(void *) != 4 || sizeof(TsdTrack) == 176);

enum : u16 {
  TSD_TRACK_ACTIVE = 0x8000,
  TSD_TRACK_MUTED = 0x0002,
  TSD_TRACK_REST = 0x0400,
  TSD_TRACK_TIE = 0x0100,
  TSD_TRACK_SLUR = 0x0200,
  TSD_TRACK_SLUR_MODE = 0x0800,
};
enum : u16 { TSD_FADE_BEND = 0x01, TSD_FADE_VOLUME = 0x08, TSD_FADE_PAN = 0x10, TSD_FADE_OUT = 0x20 };
constexpr u8 TSD_NO_LOOP = 255;
constexpr s32 TSD_SEQUENCE_RECORD = 196, TSD_TRACK_RECORD = 176, TSD_SEQUENCE_WORK = 292;

// The time code record: bytes 0-1 are left as they are.
struct TsdTimeCode {
  u16 reserved;
  u16 hours;
  u8 minutes, seconds, frame, zero;
  u32 seq_ticks;  // of iop_TsdGetSeqPlayTime
  u16 subticks;   // ticks mod 500
  u16 reserved2;
};
static_assert(sizeof(TsdTimeCode) == 16 && offsetof(TsdTimeCode, seq_ticks) == 8);
static_assert(offsetof(TsdTimeCode, subticks) == 12);

// A command handler: (sequence, track, the byte after the command) -> where
// reading goes on; a command that ends or stops its track returns its own
// address.
typedef const u8 *(*TsdSeqFunc)(TsdSequence *seq, TsdTrack *track, const u8 *operands);

extern "C" {
// Command byte c runs entry c - 0x80; the look-ahead steps over it by the
// length (0 ends the look-ahead).
extern const std::array<TsdSeqFunc, 128> iop_TsdSeqFuncTrap;
extern const std::array<u8, 128> iop_TsdSeqFuncLength;
// floor(127 x (i / 127)^0.8).
extern const u8 iop_TsdVolumeTable[128];

// Data the game gave: `held` bytes at `data`. The id, or an error.
s32 iop_TsdAddSequenceData(const void *data, u32 held);
s32 iop_TsdPlaySequence(const void *data, u32 held, s32 volume, s32 ticks);
s32 iop_TsdAddSeqEffectData(const void *data, u32 held);
s32 iop_TsdGetSeqWorkSize(const void *data, u32 held);
s32 iop_TsdCheckMidiChannel(TsdSequence *seq);
void iop_TsdSetDataAddress(TsdSequence *seq);
void iop_TsdInitSequence(TsdSequence *seq);
void iop_TsdInitMusicTrackRec(TsdSequence *seq);
s32 iop_TsdStartSequence(s32 id, s32 volume, s32 ticks);
s32 iop_TsdStopSequence(s32 id);
s32 iop_TsdPauseSequence(s32 id, s32 ticks);
s32 iop_TsdResumeSequence(s32 id, s32 volume, s32 ticks);
s32 iop_TsdDisposeSequence(s32 id);
s32 iop_TsdCheckSequence(s32 id);
TsdSequence *iop_TsdGetSequencePtr(s32 id);
void iop_TsdLinkSequence(TsdSequence *seq);
s32 iop_TsdUnlinkSequence(TsdSequence *seq);
void iop_TsdDisposeSequenceBuffer(TsdSequence *seq);
void iop_TsdStartingSequence(TsdSequence *seq);
void iop_TsdStoppingSequence(TsdSequence *seq);

void iop_TsdSetSeqMasterVolume(s32 id, s32 volume, s32 ticks);
void iop_TsdSetSeqMasterTempo(s32 id, s32 scale, s32 ticks);
void iop_TsdSetSeqMasterNote(s32 id, s32 note, s32 ticks);
void iop_TsdSetSeqMasterPanpot(s32 id, s32 pan, s32 ticks);
void iop_TsdSetSeqMute(s32 id, u32 mask);
void iop_TsdSetSeqNoteFader(s32 id, s32 track, s32 value);
void iop_TsdSetSeqVolumeFader(s32 id, s32 track, s32 value);
void iop_TsdSetSeqPanpotFader(s32 id, s32 track, s32 value);
// A patch set of `held` bytes (in the sequence's patch-set chunk or sent by
// the game).
s32 iop_TsdSetTrackPatchSet(s32 id, const void *set, u32 held);
s32 iop_TsdSetSeqPatchNumber(s32 id, s32 number);
void iop_TsdSetSeqSignal(s32 id, s32 value);
void iop_TsdSetSeqStopCallback(s32 id, u32 value);
s32 iop_TsdGetSeqPlayStatus(s32 id);
s32 iop_TsdGetSeqPlayTime(s32 id, TsdTimeCode *tc);
void iop_TsdGetTimeCode(u32 ticks, TsdTimeCode *tc);
void iop_TsdSetSeqReverb(TsdSequence *seq);
void iop_TsdPcMuteTracks(TsdSequence *seq);
// Before each rendered block: replaced music mutes its sequence.
void iop_TsdPcMusicPoll(void);
TsdSequence *iop_TsdSetSeqABRepeat(s32 id);
TsdSequence *iop_TsdGetPlayMeasure(s32 id);
TsdSequence *iop_TsdGetSeqLyric(s32 id);
s32 iop_TsdGetSeqCuePoint(s32 id);

// Per tick.
void iop_TsdMainSequenceProcess(TsdWork *work);
void iop_TsdNormalTrackEffect(TsdSequence *seq);
void iop_TsdNormalTrackGate(TsdSequence *seq);
void iop_TsdNormalTrackSequence(TsdSequence *seq);
void iop_TsdEffectTrackSequence(TsdSequence *seq);
// One fade step; the new value.
s32 iop_TsdCalculateModulate(TsdFade *fade);

// The commands (operands after the command byte).
const u8 *iop_TsdSeqDummy(TsdSequence *seq, TsdTrack *track, const u8 *operands);
const u8 *iop_TsdSeqDeltaForGate(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDeltaForAfterDelta(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDeltaAddGate(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDeltaAddAfterDelta(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDelta1(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDelta2(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDelta3(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqRest(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTie(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqStop(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqRepeat(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqJump(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqIf(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqOctaveAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqOctaveRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqOctaveUp(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqOctaveDown(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLoopTop(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLoopEnd(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLoopEscape(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTempoAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTempoRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqMeasure(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPosition(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqMasterFader(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqBankMSB(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqBankLSB(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqWaveChange(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqWaveBankType(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqProgramChange(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqRandomNote(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqADSRReset(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqADSRMode(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqAR(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDR(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSL(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSR(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqRR(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDRSL(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqAMode(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSMode(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqRMode(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPriority(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqGateTime(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSustaion(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSulrOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSulrOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPMOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPMOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqNoiseAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqNoiseRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqNoiseOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqNoiseOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqReverbParameter(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqReverbSet(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqReverbOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqReverbOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqKeyTransposeAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqKeyTransposeRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTune(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqDetune(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqBender(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSweep(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVibrateFade(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVibrate1(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVibrate2(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVibrateOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVibrateOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqBenderOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqExpression(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVolumeAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVolumeRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqVolumeFade(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTremoloFade(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTremolo1(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTremolo2(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTremoloOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqTremoloOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPanpotAbsolute(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPanpotRelative(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqPanpoMove(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqShakeFade(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqShake1(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqShake2(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqShakeOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqShakeOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLFOProcess(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLFOParameter(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLFODelay(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLFOOn(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLFOOff(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqAllReset(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqLabel(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSMPTETime(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSMPTEFrame(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSMPTEOffset(TsdSequence *, TsdTrack *, const u8 *);
const u8 *iop_TsdSeqSkip(TsdSequence *, TsdTrack *, const u8 *);
}

// Runs the command at `at` of the track's stream, its operands bounded by
// the stream's end (a command cut short ends the track); where reading goes
// on. The interpreters and the tests call it.
const u8 *tsd_seq_command(TsdSequence *seq, TsdTrack *track, const u8 *at);
