// SIF RPC and module loading, EE side, as the platform answers them (the
// calls game code makes are the console's, platform/console/sif.h).
//
// The sound driver's IOP server, RPC 0x900, is reached through the IOP
// kernel (platform/kernel/iop.h). The IOP calls back into EE servers that
// the game registers through pc_sif_call_ee.
#pragma once
#include "platform/console/sif.h"
#include "platform/console/types.h"

extern "C" {
// Queues a request for an EE server; called by the IOP side. The flag, when
// given, is set to 1 once the server has run and the reply is in `recv`.
// 1 queued, 0 not (no such server, or its queue is full).
s32 pc_sif_call_ee(u32 rpc_number, s32 fno, const void *send, s32 send_size, void *recv, s32 recv_size, u32 *done);
}
