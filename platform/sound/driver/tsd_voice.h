// Voices: the 48 voice records, allocation and stealing, note to pitch, the
// volume and pan law, the register update of each tick, and direct register
// operations. Channels and LFOs only raise events; once a tick the events
// become register values and only what changed is written, with one key-on
// and one key-off switch write per core.
#pragma once
#include <array>

#include "platform/sound/driver/tsd_work.h"

struct TsdMidiDevice;

struct TsdVolumePair {
  u16 left, right;
};

extern "C" {
// One octave in 12 x 256 steps: round(8192 x 2^(i / 3072)).
extern const std::array<s16, 3072> iop_TsdAllPitchTable;
// Note n: octave in the high nibble, semitone in the low; notes 117 up read 0.
extern const std::array<u8, 117> iop_TsdAllKeyTable;

void iop_TsdInitVoiceManager(void);
// The voice for a key-on of the channel over lowest .. highest, taken from
// its previous channel; null when none may be taken.
TsdVoice *iop_TsdGetKeyonVoice(TsdChannel *channel, u32 lowest, u32 highest);
void iop_TsdKeyonVoice(TsdVoice *voice);
void iop_TsdKeyoffVoice(TsdVoice *voice);
void iop_TsdKeyoffUnlinkVoice(TsdVoice *voice);
void iop_TsdCutoffVoice(TsdVoice *voice);
void iop_TsdCutoffUnlinkVoice(TsdVoice *voice);

// Tick steps: envelope levels, events into register values, then the writes.
void iop_TsdGetEnvx(void);
void iop_TsdVoiceEvent(void);
void iop_TsdDeviceVoiceEvent(TsdMidiDevice *device);
void iop_TsdSetVoiceKeyon(void);
void iop_TsdSetVoiceKeyoff(void);

// SPU2 pitch of an 8.8 note (the caller keeps the low 14 bits).
u16 iop_TsdNoteToPitch(u16 note);
// Every voice off and unlinked (shut-down).
void iop_TsdCompellingKeyoff(void);
// Volume 0 to 127 (squared), pan 1 to 127: the register values of a voice
// played directly.
void iop_TsdCalcDirectVoiceVolume(TsdVolumePair *out, s32 volume, s32 pan);

// Direct register operations; a voice outside 0 to 47 does nothing.
void iop_TsdSetVoiceVolume(s32 voice, u16 left, u16 right);
void iop_TsdSetVoicePitch(s32 voice, u16 pitch);
void iop_TsdSetVoiceAdsr1(s32 voice, u16 value);
void iop_TsdSetVoiceAdsr2(s32 voice, u16 value);
void iop_TsdSetVoiceARAttr(s32 voice, u16 rate, u16 mode);
void iop_TsdSetVoiceDR(s32 voice, u16 rate);
void iop_TsdSetVoiceSL(s32 voice, u16 level);
void iop_TsdSetVoiceSRAttr(s32 voice, u16 rate, u16 mode);
void iop_TsdSetVoiceRRAttr(s32 voice, u16 rate, u16 mode);
void iop_TsdSetVoiceStartAddress(s32 voice, u32 address);
void iop_TsdSetVoiceLoopStartAddress(s32 voice, u32 address);
// Reads the envelope register into out (if given) and returns it; 0 for a
// voice outside 0 to 47.
u16 iop_TsdGetVoiceEnvelope(s32 voice, u16 *out);
}

// Voices held outside the sequencer (sampling, the VAG stream) have one
// owner each: no channel is given a held voice whatever its priority, and
// no other service can claim it.
enum TsdVoiceOwner : u8 { TSD_OWNER_NONE = 0, TSD_OWNER_SAMPLING = 1, TSD_OWNER_STREAM = 2 };
// False, logged, when another owner holds the voice (or it is outside 0-47).
bool tsd_voice_claim(s32 voice, TsdVoiceOwner owner);
void tsd_voice_release(s32 voice, TsdVoiceOwner owner);
TsdVoiceOwner tsd_voice_owner(s32 voice);

// Tests see every switch write of the driver (null: none).
void tsd_set_switch_tap_for_tests(void (*tap)(u16 sw, u32 value));
