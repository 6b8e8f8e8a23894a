// MIDI devices and channels: what plays through the voices. Every sequence,
// the effect sequence, the debug device and the MIDI input own a device; a
// device's channels hold the sound source, the controllers and the list of
// voices they play.
#pragma once
#include "platform/sound/driver/tsd_work.h"

struct TsdWaveEntry;

// A channel of a device.
struct TsdChannel {
  u32 flags;       // TSD_CH_*
  u8 effect;       // hardware effect bits (TSD_FX_*); default dry
  u8 number;       // within the device
  u8 voice_mode;   // TSD_MODE_*
  u8 kind;         // TSD_SOURCE_*
  u8 priority;     // 0 to 15
  u8 low_voice, high_voice;
  u8 random_low, random_high;  // keys of the random note
  u8 reserved0;
  u16 bank;
  u8 program;  // 255 none
  u8 wave;
  u16 reserved1;
  s32 bend;    // 16.16, the upper half in 1/256 semitone
  s32 volume;  // volume x expression x volume fader / 16129, 0 to 127
  s32 pan;     // 16.16, 0 to 0x7E0000; 0x3F0000 the centre
  s16 note_fader;
  u8 volume_fader;  // default 127
  u8 pan_fader;     // default 64
  s16 transpose;    // 8.8
  u8 nrpn_lsb, nrpn_msb, rpn_lsb, rpn_msb;
  u8 parameter_kind;  // 1 RPN, 0 NRPN
  u8 bend_range;      // semitones, default 2
  u8 main_volume;     // default 100
  u8 expression;      // default 127
  u16 adsr1, adsr2;   // given to new voices
  u16 reserved2;
  TsdLfoParam lfo;
  TsdVoice *voices;  // the voice list, newest first
  const void *bank_record;  // TsdWaveBank
  const TsdWaveEntry *wave_entry;
  const u8 *program_record;  // inside the bank's program table
  struct TsdMidiDevice *device;
  u8 reserved3[96];  // the rest of the channel's 252 bytes
};
static_assert(sizeof(void *) != 4 || sizeof(TsdChannel) == 252);

enum : u32 {
  TSD_CH_LEGATO = 0x02,
  TSD_CH_SUSTAIN = 0x04,
  TSD_CH_FIXED_PITCH = 0x10,
  TSD_CH_RANDOM_NOTE = 0x20,
};
enum : u8 { TSD_MODE_ANY = 0, TSD_MODE_MONO = 1, TSD_MODE_FIXED = 2 };
enum : u8 { TSD_SOURCE_NONE = 0, TSD_SOURCE_WAVE = 1, TSD_SOURCE_PROGRAM = 2 };

// A device: a 32-byte head, then its channels in channel order.
struct TsdMidiDevice {
  u32 flags;  // bit 0: the sequence skips forward; no updates, no key-ons
  u8 id;      // 1 to 254
  u8 channels;
  u16 bank;  // default bank
  u8 output_volume, volume;
  u16 reserved;
  s32 note_offset;    // 16.16 in 1/256 semitone
  s32 volume_factor;  // ((volume + 1) x (output volume + 1) - 1) x 512
  s32 pan_offset;     // (pan - 64) x 2^17
  u8 low_voice, high_voice;
  u16 reserved2;
  TsdMidiDevice *next;
  TsdChannel channel[];
};
static_assert(sizeof(void *) != 4 || sizeof(TsdMidiDevice) == 32);
constexpr u32 TSD_DEVICE_SKIPPING = 0x01;
constexpr s32 TSD_DEVICE_HEAD_BYTES = 32;
constexpr s32 TSD_CHANNEL_BYTES = 252;

// A key-on from the sequence engine.
struct TsdKeyon {
  u8 velocity;
  u8 key;
  s32 gate;  // ticks; -1 never ends
};

extern "C" {
// Devices. The range points at the lowest and highest voice (null: all).
TsdMidiDevice *iop_TsdNewMidiDevice(s32 channels, s32 voice_mode, const u8 *voice_range);
s32 iop_TsdGetNewDeivceID(void);
void iop_TsdLinkMidiDevice(TsdMidiDevice *device);
void iop_TsdUnlinkMidiDevice(TsdMidiDevice *device);
void iop_TsdDisposeMidiDevice(TsdMidiDevice *device);
void iop_TsdResetMidiDeviceParam(TsdMidiDevice *device, s32 bank);
// A negative bank: the device's default bank.
void iop_TsdResetChannelAll(TsdMidiDevice *device, s32 bank);
void iop_TsdResetChannel(TsdChannel *channel, s32 bank);
void iop_TsdResetChannelFader(TsdMidiDevice *device, s32 update);
void iop_TsdSetMidiDevicePriority(TsdMidiDevice *device, s32 priority);
void iop_TsdSetMidiDeviceNote(TsdMidiDevice *device, s32 note);
void iop_TsdSetMidiDeviceVolume(TsdMidiDevice *device, s32 volume);
void iop_TsdSetMidiDeviceOutputVolume(TsdMidiDevice *device, s32 volume);
void iop_TsdSetMidiDevicePanpot(TsdMidiDevice *device, s32 pan);
void iop_TsdSetMidiDeviceMasterValue(TsdMidiDevice *device, s32 note, s32 volume_factor, s32 pan);
void iop_TsdCutoffDevive(TsdMidiDevice *device);
void iop_TsdSuspendDeviceChannel(TsdMidiDevice *device);
void iop_TsdResumeDeviceChannel(TsdMidiDevice *device);
void iop_TsdSetChannelAllVoiceEvent(TsdMidiDevice *device, u16 events);
// Silence every voice of every device / restore them (suspend, resume).
void iop_TsdSuspendDeviceAll(void);
void iop_TsdResumeDeviceAll(void);

// Channels.
void iop_TsdSetChannelWave(TsdChannel *channel, s32 wave);
void iop_TsdSetChannelProgram(TsdChannel *channel, s32 program);
void iop_TsdSetChannelAdsr(TsdChannel *channel, u16 adsr1, u16 adsr2);
void iop_TsdKeyonChannel(TsdChannel *channel, const TsdKeyon *keyon);
void iop_TsdKeyonChannelWave(TsdChannel *channel, const TsdKeyon *keyon);
void iop_TsdKeyonChannelProgram(TsdChannel *channel, const TsdKeyon *keyon);
void iop_TsdKeyoffChannel(TsdChannel *channel, const TsdKeyon *keyon);
void iop_TsdForceKeyoffChannel(TsdChannel *channel, const TsdKeyon *keyon);
void iop_TsdSendChannelKeyoffEvent(TsdChannel *channel);
void iop_TsdCutoffChannel(TsdChannel *channel);
void iop_TsdSuspendChannel(TsdChannel *channel);
void iop_TsdResumeChannel(TsdChannel *channel);
void iop_TsdSetChannelVoiceEvent(TsdChannel *channel, u16 events);
void iop_TsdSetChannelVoiceVelocity(TsdChannel *channel, s32 level);
void iop_TsdSetChannelHWEffectOn(TsdChannel *channel, u8 effect, u16 switches);
void iop_TsdSetChannelHWEffectOff(TsdChannel *channel, u8 effect, u16 switches);
void iop_TsdLinkChannelVoice(TsdChannel *channel, TsdVoice *voice);
void iop_TsdUnlinkChannelVoice(TsdVoice *voice);
void iop_TsdKeyonChannelVoice(TsdChannel *channel, TsdVoice *voice);
void iop_TsdKeyoffChannelVoice(TsdChannel *channel, TsdVoice *voice);
void iop_TsdForceKeyoffChannelVoice(TsdChannel *channel, TsdVoice *voice);
void iop_TsdEnvxKeyoff(TsdChannel *channel);
// The first zone of the program whose high key is not below the key, or
// null; the program is the channel's (its bank bounds the zones).
const u8 *iop_TsdGetProgramSplitPtr(const TsdChannel *channel, s32 key);
}

// A disposed bank leaves the channels that play from it without a source.
void tsd_midi_forget_bank(const void *bank);
