// The sound driver's module start, as the IOP thread runs it. The game
// program registers tsd_module_start with the IOP (iop_set_module_start).
#pragma once
#include "platform/console/types.h"

// iop_TsdStart, then iop_start, both with (0, 0), in interrupt context.
void tsd_module_start(void);
// Before each rendered block, on the IOP thread: the driver's music poll.
void tsd_block_poll(void);

extern "C" {
// Banner and library entries.
s32 iop_TsdStart(s32 argc, char **argv);
// The RPC layer: its semaphore, its server thread (RPC 0x900) and client thread.
s32 iop_start(s32 argc, char **argv);
}
