// SIF RPC, module loading and the IOP heap as game code calls them.
//
// The one remote service is the sound driver's IOP server, RPC 0x900; any
// other RPC number gets a zeroed reply. The driver calls back into EE
// servers that the game registers (its callback server is 0x901).
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 PC_RPC_SOUND = 0x900;      // the sound driver's IOP server
constexpr u32 PC_RPC_SOUND_EE = 0x901;   // the EE server of its callbacks

// The sound driver's function packet: this head, then up to 65,536 bytes of
// payload. The game's sound client writes it; the driver reads it and
// leaves its reply in the head.
struct RtsdFuncPacket {
  s16 function;
  s16 error;  // reply: the driver's error code, -1 refused
  u32 unused;
  s32 result;  // reply
  u32 size;    // payload bytes
  u32 word[4];  // a0 to a3
};
static_assert(sizeof(RtsdFuncPacket) == 32);
static_assert(offsetof(RtsdFuncPacket, error) == 2);
static_assert(offsetof(RtsdFuncPacket, result) == 8);
static_assert(offsetof(RtsdFuncPacket, size) == 12);
static_assert(offsetof(RtsdFuncPacket, word) == 16);

// The game's RPC client record: the platform writes word 8 (the bound RPC
// number) and word 9 (the server pointer the game tests to see the binding
// succeeded: the record's own address).
struct SifRpcClient {
  u32 head[8];
  u32 rpc_number;
  void *server;
};
static_assert(offsetof(SifRpcClient, rpc_number) == 32);
static_assert(offsetof(SifRpcClient, server) == 36);
static_assert(sizeof(SifRpcClient) == 40);

// Server records and queue records are the game's own; only their addresses
// are used, as keys.
typedef void *(*SifRpcFunc)(s32 fno, void *buffer, s32 size);
typedef void (*SifEndFunc)(void *arg);

extern "C" {
void sceSifInitRpc(s32 mode);
s32 sceSifBindRpc(SifRpcClient *client, u32 rpc_number, s32 mode);
s32 sceSifCallRpc(SifRpcClient *client, s32 fno, s32 mode, void *send, s32 send_size, void *recv, s32 recv_size,
                  SifEndFunc end_func, void *end_arg);
s32 sceSifCheckStatRpc(SifRpcClient *client);
void sceSifSetRpcQueue(void *queue, s32 thread);
void sceSifRegisterRpc(void *server, u32 rpc_number, SifRpcFunc func, void *buffer, void *cancel_func,
                       void *cancel_buffer, void *queue);
void *sceSifRemoveRpc(void *server, void *queue);
void sceSifRpcLoop(void *queue);
void *sceSifGetNextRequest(void *queue);
void sceSifExecRequest(void *request);

s32 sceSifLoadModule(const char *path, s32 arg_len, const char *args);
s32 sceSifLoadElf(const char *path, void *elf_data);
s32 sceSifLoadFileReset(void);
s32 sceSifRebootIop(const char *image);
s32 sceSifSyncIop(void);
s32 sceSifInitIopHeap(void);
void *sceSifAllocIopHeap(s32 size);
s32 sceSifFreeIopHeap(void *addr);

// What the PC adds for the boot's IOP reboot and sync, which the console's
// boot asks until they answer: sceSifRebootIop(image) and then
// sceSifSyncIop, each asked once a vertical blank until it answers, ten
// seconds at most; one that never does is said, and the boot goes on.
// 1 when both answered.
s32 pc_sif_reboot_iop(const char *image);
}
