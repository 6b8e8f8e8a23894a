// The driver's start-up, shut-down and 2 ms tick, its error reporting, the
// data-block check, its random generator and the tick procedures.
#pragma once
#include "platform/sound/driver/tsd_work.h"

constexpr u32 TSD_TICK_USEC = 2000;

extern "C" {
// Start-up on an arena of `size` bytes; option bit 0: the caller owns the
// timer. The arena, or null with error -128 (initialised already) or -32
// (the arena cannot hold the driver's own records).
void *iop_TsdInit(void *arena, s32 size, u32 options);
// The arena start for the caller to free, or null with error -129.
void *iop_TsdQuit(void);
void iop_TsdSuspend(void);
void iop_TsdResume(void);
s32 iop_TsdEnable(void);
s32 iop_TsdDisable(void);
s32 iop_TsdInitTimer(void);
s32 iop_TsdQuitTimer(void);
s32 iop_TsdInitInterrupt(void);
s32 iop_TsdQuitInterrupt(void);
// The timer handler: one tick; returns the period, so the timer re-arms.
u32 iop_TsdMainInterruptProcess(void *work);
s32 iop_TsdSeqInterruptProcess(TsdWork *work);
// Called by the SPU2 with 1 for core 0, 2 for core 1.
s32 iop_TsdIrqInterruptProcess(s32 core_bit, void *work);
s32 iop_TsdStreamInterruptProcess(s32 channel, void *work);
TsdWork *iop_TsdGetGlobalWorkPtr(void);
void iop_TsdSetPcmStreamCallback(TsdCallback callback);
void iop_TsdSetVagStreamCallback(TsdCallback callback);
void iop_TsdSetIrqCallback(TsdCallback callback);

void iop_TsdErrorProc(s32 code, u32 value);
void iop_TsdWarringProc(s32 code, u32 value);
void iop_TsdSeqErrorProc(s32 code, u32 value);
s32 iop_TsdGetFuncErrorCode(void);
void iop_TsdResetFuncErrorCode(void);

// 0 when the block starts with the magic and its words sum to 0; -1 wrong
// magic; -2 a non-zero sum, or a length (u32 at byte 8) beyond the `held`
// bytes of the block, which is never read past.
s32 iop_TsdCheckData(const void *block, u32 magic, u32 held);
// The wrapping sum of (length + 3) / 4 words; bytes past `held` count as 0.
u32 iop_TsdGetCheckSum(const void *block, u32 held);
s32 iop_TsdCheckSumMusicData(void);

// 0 to 32767.
s32 iop_TsdGetRSRandom(void);

TsdProc *iop_TsdLinkProc(TsdProc *proc, TsdProcFunc callback, void *user);
void iop_TsdUnlinkProc(TsdProc *proc);
}

// Tests start from a work record of zeros (no timer kept from an earlier
// start-up: the IOP's test rig frees its timers after each job).
void tsd_reset(void);
