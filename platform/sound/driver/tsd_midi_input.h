// MIDI control changes, the external MIDI input and the debug device: three
// small services on the MIDI devices. The input queues 32-bit MIDI events
// for its device and decodes them on the next tick; the debug device plays
// single waves with explicit parameters and previews one effect.
#pragma once
#include <array>

#include "platform/sound/driver/tsd_work.h"

// A controller's handler: (channel, value).
typedef void (*TsdControlFunc)(TsdChannel *channel, s32 value);

// The external MIDI input: events queued for its device, decoded each tick.
constexpr u32 TSD_MIDI_QUEUE = 64;
struct TsdMidiInput {
  u16 active;
  u16 bank;  // used for resets
  TsdMidiDevice *device;
  u16 count;
  u32 queue[TSD_MIDI_QUEUE];
  u16 spare;
};

// The debug device's work and the driver's text buffer.
struct TsdDebWork {
  void *effect;  // copy of the previewed effect
  u32 effect_key;
  u32 bank;
  u32 size;
  TsdMidiDevice *device;
  TsdChannel *channel;
  char text[1024];
};

// A debug wave key-on record as the sound tool sends it.
constexpr u32 TSD_DEB_RECORD = 92;
enum : u32 {
  TSD_DEB_BANK = 0,  // u16
  TSD_DEB_WAVE = 2,
  TSD_DEB_MASK = 3,
  TSD_DEB_TUNE = 4,  // u16
  TSD_DEB_KEY = 6,
  TSD_DEB_KEY_OFFSET = 7,  // s8
  TSD_DEB_VELOCITY = 8,    // s8
  TSD_DEB_VOLUME = 9,
  TSD_DEB_PAN = 10,
  TSD_DEB_LOW_VOICE = 12,
  TSD_DEB_HIGH_VOICE = 13,
  TSD_DEB_ADSR1 = 24,  // u16
  TSD_DEB_ADSR2 = 26,  // u16
  TSD_DEB_LFO = 28,    // four 16-byte entries
};

extern "C" {
// By controller number; an empty entry ignores the controller.
extern const std::array<TsdControlFunc, 128> iop_TsdMidiControlChangeTable;
void iop_TsdMidiControlBankMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlModulationMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlPortamentoMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlSetRegParDataMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlSetRegParDataLSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlVolumeMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlPanpotMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlExpressionMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlBankLSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlSustaion(TsdChannel *c, s32 value);
void iop_TsdMidiControlReverb(TsdChannel *c, s32 value);
void iop_TsdMidiControlNonRegParLSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlNonRegParMSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlRegParLSB(TsdChannel *c, s32 value);
void iop_TsdMidiControlRegParMSB(TsdChannel *c, s32 value);

extern TsdMidiInput iop_TsdMidi;
extern TsdDebWork iop_TsdDebWork;
// The input's device of `channels` channels (a second call replaces the
// first); null when memory is short.
TsdMidiDevice *iop_TsdMakeMidiSequenceRec(s32 channels);
// The new count, or 64 when the queue was full and the event was dropped.
s32 iop_TsdInMidiEvent(u32 event);
// The tick step: decodes the queued events in arrival order.
void iop_TsdMidiTrackSequence(void);
// An event for a channel the device does not have is ignored.
void iop_TsdMidiEventDecode(TsdMidiDevice *device, u32 event);

// The debug device and the calls of the RPC layer (payloads of `held`
// bytes).
void iop_TsdDebOpenDevice(void);
void iop_TsdDebCloseDevice(void);
void iop_TsdDebWaveKeyon(const void *records, u32 held, s32 count, s32 tag);
void iop_TsdDebWaveKeyoff(s32 tag);
void iop_TsdDebSetWaveToVoiceControl(TsdChannel *channel, TsdVoice *voice, const u8 *record,
                                     const TsdWaveBank *bank);
void iop_TsdMidiDevSetMidiEvent(s32 a0, s32 a1);
// a0 is not used; the bits are the debug channel's new effect bits.
void iop_TsdMidiDevSetHWEffect(s32 a0, s32 bits);
void iop_TsdDebAddEffect(const void *record, u32 held, s32 size, s32 key, s32 bank);
void iop_TsdDebPlayEffect(void);
}
