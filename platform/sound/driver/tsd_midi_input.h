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
}
