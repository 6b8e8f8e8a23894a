// Until the MIDI input and the debug device exist: their records, and a tick
// step and calls that say once that they ran (nothing feeds the input).
#include "platform/sound/driver/tsd_midi_input.h"

#include "platform/core/log.h"

extern "C" {

TsdMidiInput iop_TsdMidi;
TsdDebWork iop_TsdDebWork;

void iop_TsdMidiTrackSequence(void) { PC_STUB("iop", "iop_TsdMidiTrackSequence"); }

void iop_TsdDebOpenDevice(void) {
  PC_STUB("iop", "iop_TsdDebOpenDevice");
}

void iop_TsdDebCloseDevice(void) {
  PC_STUB("iop", "iop_TsdDebCloseDevice");
}

void iop_TsdDebWaveKeyon(const void *payload, u32 held, s32 a1, s32 a2) {
  PC_STUB("iop", "iop_TsdDebWaveKeyon");
  (void)payload;
  (void)held;
  (void)a1;
  (void)a2;
}

void iop_TsdDebWaveKeyoff(s32 a0) {
  PC_STUB("iop", "iop_TsdDebWaveKeyoff");
  (void)a0;
}

void iop_TsdMidiDevSetMidiEvent(s32 a0, s32 a1) {
  PC_STUB("iop", "iop_TsdMidiDevSetMidiEvent");
  (void)a0;
  (void)a1;
}

void iop_TsdMidiDevSetHWEffect(s32 a0, s32 a1) {
  PC_STUB("iop", "iop_TsdMidiDevSetHWEffect");
  (void)a0;
  (void)a1;
}

void iop_TsdDebAddEffect(const void *payload, u32 held, s32 a1, s32 a2, s32 a3) {
  PC_STUB("iop", "iop_TsdDebAddEffect");
  (void)payload;
  (void)held;
  (void)a1;
  (void)a2;
  (void)a3;
}

void iop_TsdDebPlayEffect(void) {
  PC_STUB("iop", "iop_TsdDebPlayEffect");
}

}  // extern "C"
