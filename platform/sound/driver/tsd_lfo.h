// LFOs: a channel's four settings (vibrato, tremolo, shake and a free one)
// become running LFOs of each voice it keys on; every tick each running LFO
// steps its waveform and adds to the voice's pitch, volume or pan sum.
#pragma once
#include "platform/sound/driver/tsd_work.h"

extern "C" {
// Waveforms 0 to 15: rectangles, triangles, sawtooth, noise, then off.
extern const TsdLfoFunc iop_WaveformTable[16];
s32 iop_TsdLfoRectangularSingleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoRectangularDoubleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoTriangularSingleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoTriangularDoubleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoSawtoothSingleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoNoiseSingleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoNoiseDoubleProc(TsdLfoRun *lfo);
s32 iop_TsdLfoOffProc(TsdLfoRun *lfo);

void iop_TsdInitLfoWork(TsdLfoParam *param);
// Four 16-byte LFO entries at any alignment (a program's, a debug record's).
void iop_TsdInitLfoParam(TsdLfoParam *param, const void *entries);
// At every key-on.
void iop_TsdResetLfoProc(TsdLfo *lfo, const TsdLfoParam *param);
// The tick step.
void iop_TsdLfoControlProc(TsdWork *work);
s32 iop_TsdSeqGetLFODepth(s32 depth, s32 period, s32 waveform);
s32 iop_TsdGetRSLFORandom(TsdWork *work);
void iop_TsdLfoOn(void);
void iop_TsdLfoOff(void);
}

// The set-ups of the sequence commands, on a channel's settings.
enum TsdLfoCommand : u8 {
  TSD_LFO_VIBRATE1,  // rate, depth, delay
  TSD_LFO_VIBRATE2,  // rate, depth, mode
  TSD_LFO_TREMOLO1,
  TSD_LFO_TREMOLO2,
  TSD_LFO_SHAKE1,
  TSD_LFO_SHAKE2,
};
void tsd_lfo_command(TsdLfoParam *param, TsdLfoCommand command, u8 rate, s8 depth, u8 third);
// Vibrato, tremolo or shake fade (entry 0, 1, 2).
void tsd_lfo_fade(TsdLfoParam *param, s32 entry, u8 fade);
// The LFO process, parameter and delay commands.
void tsd_lfo_process(TsdLfoParam *param, u8 index, u8 mode, u8 target);
void tsd_lfo_parameter(TsdLfoParam *param, u8 rate, u8 high, u8 low);
void tsd_lfo_delay(TsdLfoParam *param, u8 delay, u8 fade);
