/*
 * Collects small engine services: a short callback queue, the play-time clock, interrupt counting,
 * the event flags and text measuring. zglIntrInit registers the handlers of two record tables and
 * fills the slot maps; enabling, disabling and counting all find their record through those maps,
 * so it has to run first. The VIF1 handler also times the span between pairs of interrupts. The
 * flag calls work directly on the array in SaveData, so a changed flag is part of the save data at
 * once.
 */
#include "game2/engine/services.h"

#include <cstdio>
#include <cstring>

#include "common/engine/clock.h"
#include "common/engine/flags.h"
#include "game2/engine/font.h"
#include "game2/menu/party.h"
#include "game2/menu/save_data.h"
#include "platform/console/log.h"

extern "C" {
ZglCallback zglCallbackQueue[ZGL_CALLBACK_QUEUE];
s32 zglCallbackQueueCount;
u32 zglClockLastDayTime;
s32 intrTimerActive, intrTimerStart, intrTimerAccum;

// Each entry is handler id, event count, cause and handler. A cause of -1 ends the table, so a new
// entry goes before it, and causes have to stay below INTC_CAUSES to be found again.
ZglIntrRecord zglIntcRecords[12] = {
    {-1, 0, 0, zglIntcHandlerGs},     {-1, 0, 2, zglIntcHandlerVblankStart}, {-1, 0, 3, zglIntcHandlerVblankEnd},
    {-1, 0, 4, zglIntcHandlerVif0},   {-1, 0, 5, zglIntcHandlerVif1},        {-1, 0, 6, zglIntcHandlerVu0},
    {-1, 0, 7, zglIntcHandlerVu1},    {-1, 0, 8, zglIntcHandlerIpu},         {-1, 0, 9, zglIntcHandlerTimer0},
    {-1, 0, 10, zglIntcHandlerTimer1}, {-1, 0, 0, zglIntcHandlerGs},         {-1, 0, -1, nullptr},
};
ZglIntrRecord zglDmaRecords[8] = {
    {-1, 0, 0, zglDmaHandlerVif0},    {-1, 0, 1, zglDmaHandlerVif1},  {-1, 0, 2, zglDmaHandlerGif},
    {-1, 0, 3, zglDmaHandlerFromIpu}, {-1, 0, 4, zglDmaHandlerToIpu}, {-1, 0, 8, zglDmaHandlerFromSpr},
    {-1, 0, 9, zglDmaHandlerToSpr},   {-1, 0, -1, nullptr},
};
// -1 means no record: before zglIntrInit each lookup fails and the enable calls return 0.
s32 zglIntcSlotMap[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
s32 zglDmaSlotMap[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}

namespace {

constexpr u32 T1_COUNT = 0x10000800, VIF1_FBRST = 0x10003C10;
constexpr u32 INTC_CAUSES = 11, DMA_CHANNELS = 16;
constexpr u32 TEXT_COPY = 253;  // the buffer's 256 bytes: two code bytes, the text, its NUL

bool queue_full_logged;

const ZglFlagArea flag_area = {SaveData.saveEventFlags, SAVE_EVENT_FLAG_BYTES};

// A cause or channel's record, or null.
ZglIntrRecord *intc_record(s32 cause) {
  if (cause < 0 || u32(cause) >= INTC_CAUSES) return nullptr;
  const s32 i = zglIntcSlotMap[cause];
  return i < 0 ? nullptr : &zglIntcRecords[i];
}
ZglIntrRecord *dma_record(s32 channel) {
  if (channel < 0 || u32(channel) >= DMA_CHANNELS) return nullptr;
  const s32 i = zglDmaSlotMap[channel];
  return i < 0 ? nullptr : &zglDmaRecords[i];
}

// Runs inside the interrupt handlers; a cause without a record adds nothing.
s32 count_intc(s32 cause) {
  if (ZglIntrRecord *r = intc_record(cause)) ++r->count;
  return 0;
}
s32 count_dma(s32 channel) {
  if (ZglIntrRecord *r = dma_record(channel)) ++r->count;
  return 0;
}

s32 host_file_stub(const char *name, const char *label) {
  // These host-file calls do no file work: the call is reported by name, and -1 comes back if the
  // break returns.
  printf("Don't use %s()\n", name);
  pc_ps2_break(label);
  return -1;
}

}  // namespace

s32 zgl_text_width_with(const char *text, s32 (*measure)(const char *)) {
  // The two code bytes are measured together with the text. A null text leaves just them, the rest
  // of buf being zero, and a text of 300 bytes is cut to 253.
  char buf[256] = {0x19, 0x03};
  if (text) {
    size_t n = strnlen(text, TEXT_COPY);
    memcpy(buf + 2, text, n);
    buf[2 + n] = 0;
  }
  return measure(buf);
}

extern "C" {

// Null empties the queue; anything else is appended and the new count returned. A fourth callback
// is refused and the count stays 3.
s32 zglCallbackQueueAdd(ZglCallback fn) {
  if (!fn) {
    zglCallbackQueueCount = 0;
    zglCallbackQueue[0] = nullptr;
    return 0;
  }
  // The last entry is the end mark.
  if (u32(zglCallbackQueueCount) >= ZGL_CALLBACK_QUEUE - 1) {
    if (!queue_full_logged) pc_log("zgl: the callback queue holds three callbacks: one more is not run");
    queue_full_logged = true;
    return zglCallbackQueueCount;
  }
  zglCallbackQueue[zglCallbackQueueCount++] = fn;
  zglCallbackQueue[zglCallbackQueueCount] = nullptr;
  return zglCallbackQueueCount;
}

void zglCallbackQueueRun(void) {
  // Walks to the null mark and not to the count, so a callback added by a running callback still
  // runs in this pass; the queue is emptied only afterwards.
  for (u32 i = 0; i < ZGL_CALLBACK_QUEUE && zglCallbackQueue[i]; ++i) zglCallbackQueue[i]();
  zglCallbackQueueAdd(nullptr);
}

// Sets the mark the next zglClockAccumulate counts from, so time before this call is left out of
// the play time.
u32 zglClockSampleDayTime(void) { return zglClockLastDayTime = zgl_clock_now(); }

void zglClockAccumulate(void) {
  const u32 now = zgl_clock_now();
  // playStart serves as a running total: a mark of 1000 and a clock of 1060 add 60. With no
  // progress record the time is dropped, because the mark moves on all the same.
  if (ptState.progress) ptState.progress->playStart += now - zglClockLastDayTime;
  zglClockLastDayTime = now;
}

void zglIntrInit(void) {
  for (s32 &m : zglIntcSlotMap) m = -1;
  for (s32 &m : zglDmaSlotMap) m = -1;
  // Handler ids and maps are renewed here, while the event counts in the records carry on from
  // their old values.
  for (s32 i = 0; zglIntcRecords[i].cause >= 0; ++i) {
    ZglIntrRecord &r = zglIntcRecords[i];
    r.handlerId = AddIntcHandler(r.cause, r.handler, 0);
    zglIntcSlotMap[r.cause] = i;  // a cause named twice: the last record
  }
  for (s32 i = 0; zglDmaRecords[i].cause >= 0; ++i) {
    ZglIntrRecord &r = zglDmaRecords[i];
    r.handlerId = AddDmacHandler(r.cause, r.handler, 0);
    zglDmaSlotMap[r.cause] = i;
  }
  intrTimerReset();
}

s32 zglIntcEnable(s32 cause) { return intc_record(cause) ? (EnableIntc(cause), 1) : 0; }
s32 zglIntcDisable(s32 cause) { return intc_record(cause) ? (DisableIntc(cause), 1) : 0; }
s32 zglDmaEnable(s32 channel) { return dma_record(channel) ? (EnableDmac(channel), 1) : 0; }
s32 zglDmaDisable(s32 channel) { return dma_record(channel) ? (DisableDmac(channel), 1) : 0; }

// -1 marks a cause without a record; a known cause with no events yet gives 0.
s32 zglIntcGetEventCount(s32 cause) {
  const ZglIntrRecord *r = intc_record(cause);
  return r ? r->count : -1;
}
s32 zglDmaGetEventCount(s32 channel) {
  const ZglIntrRecord *r = dma_record(channel);
  return r ? r->count : -1;
}

s32 zglIntcHandlerGs(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerVblankStart(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerVblankEnd(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerVif0(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerVu0(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerVu1(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerIpu(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerTimer0(s32 cause) { return count_intc(cause); }
s32 zglIntcHandlerTimer1(s32 cause) { return count_intc(cause); }

s32 zglIntcHandlerVif1(s32 cause) {
  count_intc(cause);
  const s32 now = s32(__atomic_load_n((u32 *)(uintptr_t)T1_COUNT, __ATOMIC_ACQUIRE));
  // Interrupts pair up: the first notes the timer, the second adds the difference. Readings of 100
  // and 340 add 240 to intrTimerAccum.
  if (!intrTimerActive) {
    intrTimerStart = now;
    intrTimerActive = 1;
  } else {
    intrTimerAccum += now - intrTimerStart;
    intrTimerActive = 0;
  }
  // VIF1 stalls at the code that raised the interrupt, and its packet goes no further until this
  // write.
  __atomic_store_n((u32 *)(uintptr_t)VIF1_FBRST, 8u, __ATOMIC_RELEASE);  // stall cancel
  return 0;
}

s32 zglDmaHandlerVif0(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerVif1(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerGif(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerFromIpu(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerToIpu(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerFromSpr(s32 channel) { return count_dma(channel); }
s32 zglDmaHandlerToSpr(s32 channel) { return count_dma(channel); }

// An open pair is dropped too: the next VIF1 interrupt counts as a first one.
void intrTimerReset(void) { intrTimerActive = intrTimerStart = intrTimerAccum = 0; }
s32 intrTimerGetAccum(void) { return intrTimerAccum; }

u32 zglFlagsGet(u32 bit, u32 width) { return zgl_flags_get(flag_area, bit, width); }
u32 zglFlagsSet(u32 bit, u32 width, u32 value) { return zgl_flags_set(flag_area, bit, width, value); }
void zglFlagsInitial(void) { memset(SaveData.saveEventFlags, 0, sizeof SaveData.saveEventFlags); }
u32 zglFlagsGet1(u32 bit) { return zgl_flags_get(flag_area, bit, 1); }
u32 zglFlagsGet2(u32 bit) { return zgl_flags_get(flag_area, bit, 2); }
u32 zglFlagsGet4(u32 bit) { return zgl_flags_get(flag_area, bit, 4); }
u32 zglFlagsGet8(u32 bit) { return zgl_flags_get(flag_area, bit, 8); }
u32 zglFlagsGet16(u32 bit) { return zgl_flags_get(flag_area, bit, 16); }
u32 zglFlagsGet32(u32 bit) { return zgl_flags_get(flag_area, bit, 32); }
// 64-bit values have their own routines because the general ones carry u32; zglFlagsSet64 takes
// its value as two halves.
u64 zglFlagsGet64(u32 bit) { return zgl_flags_get64(flag_area, bit); }
u32 zglFlagsSet1(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 1, value); }
u32 zglFlagsSet2(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 2, value); }
u32 zglFlagsSet4(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 4, value); }
u32 zglFlagsSet8(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 8, value); }
u32 zglFlagsSet16(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 16, value); }
u32 zglFlagsSet32(u32 bit, u32 value) { return zgl_flags_set(flag_area, bit, 32, value); }
u64 zglFlagsSet64(u32 bit, u32 low, u32 high) { return zgl_flags_set64(flag_area, bit, low, high); }

s32 zglFontGetTextWidth(const char *text) { return zgl_text_width_with(text, zglFontGetStringWidth); }

void zglDebFileEmpty(void) {}
s32 zglDebFileSize(void) { return host_file_stub("zglDebFileSize", "asm1"); }
s32 zglDebFileRead(void) { return host_file_stub("zglDebFileRead", "asm2"); }
s32 zglDebFileWrite(void) { return host_file_stub("zglDebFileWrite", "asm3"); }

}  // extern "C"
