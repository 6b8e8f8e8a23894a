// Sampling voices: the game's own ADPCM data uploaded into SPU memory and
// played on up to four reserved voices (43 to 46) outside the sequencer,
// with a callback when a transfer is done and when a voice has finished.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// (status, slot, 0): a transfer's status (2 done, -2 not started), or 1 for
// a voice that finished.
typedef void (*TsdSamplingCallback)(s32 status, s32 slot, s32 extra);

constexpr s32 TSD_SAMPLING_SLOTS = 4;
constexpr s32 TSD_SAMPLING_FIRST_VOICE = 43;

struct TsdSampleSlot {
  TsdVoice *voice;
  u8 state;  // bit 1: the voice has been seen sounding
  u16 pitch;
  u32 volume;
  u32 pan;
  u8 effect;
  u32 spu_address;  // of its block
};

struct TsdSampleWork {
  u8 count;
  u16 pitch, volume, pan;
  u8 effect;
  TsdSampleSlot slot[TSD_SAMPLING_SLOTS];
  u32 base, size;
  u32 next_address, next_end;
  TsdSamplingCallback dma_callback;
  TsdSamplingCallback keyoff_callback;
  u8 *host_buffer;
  bool host_busy;  // a transfer from the host buffer is queued
  TsdProc proc;
};

extern "C" {
extern TsdSampleWork iop_TsdSampleWork;
// 0 when set up; -1 (logged) when the count is above 4 or a voice, the host
// buffer or an SPU block could not be had: then nothing stays reserved.
s32 iop_TsdInitSampling(s32 count, u32 base, u32 size);
s32 iop_TsdAllocSamplingVoice(s32 count);
void iop_TsdInitSamplingVoice(void);
void iop_TsdSetSampleDmaCallback(TsdSamplingCallback callback);
void iop_TsdSetSampleKeyoffCallback(TsdSamplingCallback callback);
// Data of `size` bytes for the slot's block: cut at the block's end; -1 for
// a slot out of range or while the host buffer is busy.
s32 iop_TsdTransferSampling(s32 slot, const void *data, u32 size);
s32 iop_TsdTransferSamplingNext(const void *data, u32 size);
void iop_TsdPlaySampling(s32 slot, s32 pitch, s32 volume, s32 pan);
void iop_TsdStopSampling(s32 slot);
void iop_TsdSetSamplingParam(s32 slot, s32 pitch, s32 volume, s32 pan);
void iop_TsdSetSamplingEffect(s32 slot, s32 dry, s32 wet);
void iop_TsdDisposeSampling(void);
void iop_TsdSampleKeyoffInterProc(TsdWork *work, void *user);
}
