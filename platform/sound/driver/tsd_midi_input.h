// MIDI control changes, the external MIDI input and the debug device.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// The external MIDI input: events queued for its device, decoded each tick.
struct TsdMidiInput {
  u16 active;
  u16 bank;  // used for resets
  TsdMidiDevice *device;
  u16 count;
  u32 queue[64];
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

extern "C" {
extern TsdMidiInput iop_TsdMidi;
extern TsdDebWork iop_TsdDebWork;
// The tick step: decodes the queued events.
void iop_TsdMidiTrackSequence(void);
// The debug device and the MIDI device calls of the RPC layer (payloads of
// `held` bytes).
void iop_TsdDebOpenDevice(void);
void iop_TsdDebCloseDevice(void);
void iop_TsdDebWaveKeyon(const void *payload, u32 held, s32 a1, s32 a2);
void iop_TsdDebWaveKeyoff(s32 a0);
void iop_TsdMidiDevSetMidiEvent(s32 a0, s32 a1);
void iop_TsdMidiDevSetHWEffect(s32 a0, s32 a1);
void iop_TsdDebAddEffect(const void *payload, u32 held, s32 a1, s32 a2, s32 a3);
void iop_TsdDebPlayEffect(void);
}
