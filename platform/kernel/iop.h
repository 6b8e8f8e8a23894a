// The IOP kernel: the kernel the sound driver sees, on one host thread.
//
// IOP threads are contexts switched only by this kernel on the IOP thread.
// Time on the IOP is the audio clock: pc_iop_samples counts 48 kHz output
// samples rendered so far, 768 IOP clock ticks (36.864 MHz) each. EE threads
// reach the IOP only through pc_iop_call (one mail per call, answered through
// one of 16 EE semaphores); the IOP reaches EE servers through
// iop_sceSifCallRpc.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 IOP_TICKS_PER_SAMPLE = 768;

// What iop_CreateThread reads; the stack size is not used (every IOP thread
// gets a 256 KiB host stack).
struct IopThreadParam {
  u32 attr;
  u32 option;
  void (*entry)(void *);
  s32 stackSize;
  s32 priority;
};
static_assert(offsetof(IopThreadParam, entry) == 8);
static_assert(offsetof(IopThreadParam, priority) == 16);
static_assert(sizeof(IopThreadParam) == 20);

// What iop_CreateSema reads; a maximum of 0 or less is no limit.
struct IopSemaParam {
  u32 attr;
  u32 option;
  s32 initial;
  s32 max;
};
static_assert(offsetof(IopSemaParam, initial) == 8);
static_assert(sizeof(IopSemaParam) == 16);

// An IOP RPC client record: word 0 the bound RPC number, word 9 the server
// pointer (the record itself once bound).
struct IopSifClient {
  u32 rpc_number;
  u32 word[8];
  void *server;
};
static_assert(offsetof(IopSifClient, server) == 36);
static_assert(sizeof(IopSifClient) == 40);

// A server function gets (function number, buffer holding the sent data,
// sent bytes) and returns the reply, or null for none.
typedef void *(*IopRpcFunc)(s32 fno, void *buffer, s32 size);
typedef void (*IopEndFunc)(void *arg);
// A hard-timer handler returns its next interval in IOP ticks; 0 stops it.
typedef u32 (*IopTimerHandler)(void *arg);

// What the sound floor lends the IOP thread, registered at its start-up
// before pc_iop_boot: opening the output, the samples wanted now, rendering
// them, and the chip's interrupts. Null entries do nothing; without `wanted`
// the audio clock stands still.
struct IopAudioHooks {
  void (*open)(void);
  s32 (*wanted)(void);
  void (*run)(s32 samples);
  s32 (*interrupt_pending)(void);
  void (*interrupts)(void);
};
void iop_set_audio_hooks(const IopAudioHooks *hooks);
// The module start run in interrupt context when the IOP thread begins,
// after the output is open (the sound driver's, registered by the game
// program). Before pc_iop_boot.
void iop_set_module_start(void (*start)(void));

extern "C" {
// Written only by the IOP thread.
extern u64 pc_iop_samples;

// Kernel calls, IOP thread only. Ids from 1; -1 for a bad id or a full table.
s32 iop_CreateThread(IopThreadParam *param);
s32 iop_StartThread(s32 thread, void *arg);
s32 iop_GetThreadId(void);
s32 iop_SleepThread(void);
s32 iop_WakeupThread(s32 thread);
s32 iop_iWakeupThread(s32 thread);
s32 iop_CreateSema(IopSemaParam *param);
s32 iop_WaitSema(s32 sema);
s32 iop_SignalSema(s32 sema);
s32 iop_iSignalSema(s32 sema);
void iop_CpuDisableIntr(void);
void iop_CpuEnableIntr(void);
s32 iop_EnableIntr(s32 intr);
s32 iop_DisableIntr(s32 intr, s32 *old_state);
void *iop_AllocSysMemory(s32 type, s32 size, void *addr);
s32 iop_FreeSysMemory(void *addr);
u32 iop_QueryMaxFreeMemSize(void);
s32 iop_RegisterLibraryEntries(void *entries);
s32 iop_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
s32 iop_Kprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
s32 iop_sprintf(char *buf, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
u32 iop_USec2SysClock(u32 usec, u64 *ticks);
s32 iop_AllocHardTimer(s32 source, s32 size, s32 prescale);
s32 iop_SetTimerHandler(s32 timer, u32 compare, IopTimerHandler handler, void *arg);
s32 iop_SetupHardTimer(s32 timer, s32 source, s32 mode, s32 prescale);
s32 iop_StartHardTimer(s32 timer);
s32 iop_StopHardTimer(s32 timer);
u32 iop_GetTimerCounter(s32 timer);

// The IOP side of SIF RPC. Server and queue records are used only as keys.
s32 iop_sceSifCheckInit(void);
void iop_sceSifInit(void);
void iop_sceSifInitRpc(s32 mode);
void iop_sceSifSetRpcQueue(void *queue, s32 thread);
void iop_sceSifRegisterRpc(void *server, u32 rpc_number, IopRpcFunc func, void *buffer, void *cancel_func,
                           void *cancel_buffer, void *queue);
void iop_sceSifRpcLoop(void *queue);
// Tells the kernel how many bytes the buffer of a registered server holds:
// a call sending more is refused (logged, no reply). Not told: no limit.
void iop_sif_set_buffer_size(u32 rpc_number, s32 bytes);
s32 iop_sceSifBindRpc(IopSifClient *client, u32 rpc_number, s32 mode);
s32 iop_sceSifCheckStatRpc(IopSifClient *client);
s32 iop_sceSifCallRpc(IopSifClient *client, s32 fno, s32 mode, void *send, s32 send_size, void *recv, s32 recv_size,
                      IopEndFunc end_func, void *end_arg);

// Platform calls from the EE side (host main thread).
// Starts the IOP thread, once per run.
void pc_iop_boot(void);
// Boots the IOP, then waits up to 3 s for an IOP server of this number: 1
// when it registered, else 0.
s32 pc_iop_wait_server(u32 rpc_number);
// Calls an IOP server from an EE thread and blocks that thread (others run)
// until the reply is in `recv`. 0, or -1 with 16 calls already in flight.
s32 pc_iop_call(u32 rpc_number, s32 fno, const void *send, s32 send_size, void *recv, s32 recv_size);
// Tells the IOP thread there is news (an EE server's reply flag was set).
void pc_iop_kick(void);
}
