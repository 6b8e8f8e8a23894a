// Output control: output mode, master and CD volumes and their fades, the
// group output volumes, reverb of the two cores.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// Dirty bits of the output block.
enum : u32 {
  TSD_OUT_MASTER = 0x0003,
  TSD_OUT_CD = 0x00C0,
  TSD_OUT_CD_MIX = 0x0300,
};
constexpr u32 TSD_REVERB_TYPES = 10;

extern "C" {
void iop_TsdInitOutputControl(void);
// 0 mono, 1 stereo, 2 and 3 wide (one side phase-inverted); others refused.
void iop_TsdSetOutputMode(s32 mode);
void iop_TsdCheckWideMode(void);
// Both sides of the pair get the value; the wide modes negate one side.
void iop_TsdSetVolumeRec(s32 value, s16 *pair, s32 side);
void iop_TsdSetSpuVolume(s32 volume, s32 ticks);
void iop_TsdSetCDVolume(s32 volume, s32 ticks);
void iop_TsdSetCDMixingReverb(u32 level, u32 reverb);
void iop_TsdSetSequenceOutputVolume(s32 volume);
void iop_TsdSetEffectOutputVolume(s32 volume);
void iop_TsdSetGroupOutputVolume(s32 volume, s32 group);
void iop_TsdSetMasterVolume(s32 left, s32 right);
// Every second tick: the master and CD fades and the master-volume write.
void iop_TsdCommonControl(TsdWork *work);
void iop_TsdSetReverb(s32 core, s32 on);
// Word: core << 8 | type. 1 when the core's reverb type changed.
s32 iop_TsdSetReverbParameter(s32 word, s32 depth, s32 delay, s32 feedback);
void iop_TsdEnableReverbParam(s32 core);
void iop_TsdSetReverbModeDepth(s32 core, s32 left, s32 right);
s32 iop_TsdReverbClearCompleted(s32 core);
// Entries that do nothing.
void iop_TsdSetAudioAttenuator(s32 value);
void iop_TsdSetStreamVolume(s32 value);
void iop_TsdSetReverbModeType(s32 core, s32 type);
void iop_TsdSetReverbModeDelayTime(s32 core, s32 delay);
void iop_TsdSetReverbModeFeedback(s32 core, s32 feedback);
void iop_TsdReverbClear(s32 core);
void iop_TsdReverbClearCallback(s32 core);
}
