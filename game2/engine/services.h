// Small engine services: the per-frame callback queue, the play-time
// clock, the interrupt and DMA-completion records with their event counts
// (the VIF1 handler times the model drawing on timer 1), the game flags in
// the save record, the text-width measure and the host-file stubs.
#pragma once
#include "platform/console/kernel.h"
#include "platform/console/types.h"

typedef void (*ZglCallback)(void);

struct ZglIntrRecord {
  s32 handlerId;  // from the registration; -1 before
  s32 count;
  s32 cause;      // -1 ends the array
  pc_intc_fn handler;
};

constexpr u32 ZGL_CALLBACK_QUEUE = 4;  // three callbacks and the end mark

extern "C" {
extern ZglCallback zglCallbackQueue[ZGL_CALLBACK_QUEUE];
extern s32 zglCallbackQueueCount;
extern u32 zglClockLastDayTime;
extern ZglIntrRecord zglIntcRecords[12];
extern ZglIntrRecord zglDmaRecords[8];
extern s32 zglIntcSlotMap[12];
extern s32 zglDmaSlotMap[16];
extern s32 intrTimerActive, intrTimerStart, intrTimerAccum;

s32 zglCallbackQueueAdd(ZglCallback fn);
void zglCallbackQueueRun(void);

u32 zglClockSampleDayTime(void);
void zglClockAccumulate(void);

void zglIntrInit(void);
s32 zglIntcEnable(s32 cause);
s32 zglIntcDisable(s32 cause);
s32 zglDmaEnable(s32 channel);
s32 zglDmaDisable(s32 channel);
s32 zglIntcGetEventCount(s32 cause);
s32 zglDmaGetEventCount(s32 channel);
s32 zglIntcHandlerGs(s32 cause);
s32 zglIntcHandlerVblankStart(s32 cause);
s32 zglIntcHandlerVblankEnd(s32 cause);
s32 zglIntcHandlerVif0(s32 cause);
s32 zglIntcHandlerVif1(s32 cause);
s32 zglIntcHandlerVu0(s32 cause);
s32 zglIntcHandlerVu1(s32 cause);
s32 zglIntcHandlerIpu(s32 cause);
s32 zglIntcHandlerTimer0(s32 cause);
s32 zglIntcHandlerTimer1(s32 cause);
s32 zglDmaHandlerVif0(s32 channel);
s32 zglDmaHandlerVif1(s32 channel);
s32 zglDmaHandlerGif(s32 channel);
s32 zglDmaHandlerFromIpu(s32 channel);
s32 zglDmaHandlerToIpu(s32 channel);
s32 zglDmaHandlerFromSpr(s32 channel);
s32 zglDmaHandlerToSpr(s32 channel);
void intrTimerReset(void);
s32 intrTimerGetAccum(void);

u32 zglFlagsGet(u32 bit, u32 width);
u32 zglFlagsSet(u32 bit, u32 width, u32 value);
void zglFlagsInitial(void);
// Fixed widths; the 64-bit forms are two 32-bit fields, the low word first.
u32 zglFlagsGet1(u32 bit);
u32 zglFlagsGet2(u32 bit);
u32 zglFlagsGet4(u32 bit);
u32 zglFlagsGet8(u32 bit);
u32 zglFlagsGet16(u32 bit);
u32 zglFlagsGet32(u32 bit);
u64 zglFlagsGet64(u32 bit);
u32 zglFlagsSet1(u32 bit, u32 value);
u32 zglFlagsSet2(u32 bit, u32 value);
u32 zglFlagsSet4(u32 bit, u32 value);
u32 zglFlagsSet8(u32 bit, u32 value);
u32 zglFlagsSet16(u32 bit, u32 value);
u32 zglFlagsSet32(u32 bit, u32 value);
u64 zglFlagsSet64(u32 bit, u32 low, u32 high);

s32 zglFontGetTextWidth(const char *text);

void zglDebFileEmpty(void);
s32 zglDebFileSize(void);
s32 zglDebFileRead(void);
s32 zglDebFileWrite(void);
}

// The text measured as zglFontGetTextWidth does, with the given measure.
s32 zgl_text_width_with(const char *text, s32 (*measure)(const char *));
