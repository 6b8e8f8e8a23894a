// The driver's PCM stream: raw 16-bit PCM through the core-1 sound-data
// input. The SPU2 plays a double buffer of driver memory in a loop; each
// half it finishes calls the refill callback, whose data land in the other
// half.
#pragma once
#include "platform/sound/driver/tsd_work.h"

struct TsdPcmStrWork {
  u8 flags;   // TSD_PCM_*
  u8 status;  // 0 stopped, 1 playing
  u8 busy;    // inside a block-transfer call
  u8 spare;
  u8 half_at_data;  // the half playing at the last data call
  u8 channel;       // transfer channel, 1
  u8 *buffer;
  u8 *second_half;
  u32 half_size;
  TsdCallback callback;
  void *user;
  TsdFade volume;  // 16.16, 0 to 127
  TsdProc proc;
};
enum : u8 { TSD_PCM_INITIALISED = 0x01, TSD_PCM_SUSPENDED = 0x02 };

extern "C" {
extern TsdPcmStrWork iop_TsdPcmStrWork;
// 0, or -1 when the half size is not a positive multiple of 16 or driver
// memory is short (the stream then stays uninitialised and every other
// call does nothing).
s32 iop_TsdInitPcmStream(s32 half_size, TsdCallback callback, void *user);
s32 iop_TsdPlayPcmStream(s32 volume, s32 ticks);
s32 iop_TsdStopPcmStream(s32 ticks);
void iop_TsdSetPcmStreamVolume(s32 volume, s32 ticks);
void iop_TsdSuspendPcmStream(void);
void iop_TsdResumePcmStream(void);
void iop_TsdDisposePcmStream(void);
s32 iop_TsdGetPcmStreamStatus(void);
// Fills the half that is not playing with `length` bytes of data (the rest
// of the half silent); null silences it.
void iop_TsdSetPcmStreamData(const void *data, u32 length);
void iop_TsdPcmStreamCallback(s32 channel, void *user);
void iop_TsdPcmStreamVolumeFadeProc(TsdWork *work, void *stream);
// Counts are raised to whole 16-byte units; nothing for a count <= 0.
void iop_TsdStreamCopyMemory(void *dst, const void *src, s32 count);
void iop_TsdStreamClearMemory(void *dst, s32 count);
// Each whole 1,024-byte block: its left 512 bytes in both halves.
void iop_TsdStreamMonoCopyMemory(void *dst, const void *src, s32 count);
}
