// Until the MIDI input exists: its records, and a tick step that says once
// that it ran (nothing feeds the input).
#include "platform/sound/driver/tsd_midi_input.h"

#include "platform/core/log.h"

extern "C" {

TsdMidiInput iop_TsdMidi;
TsdDebWork iop_TsdDebWork;

void iop_TsdMidiTrackSequence(void) { PC_STUB("iop", "iop_TsdMidiTrackSequence"); }

}  // extern "C"
