// The sound driver's module start, as the IOP thread runs it.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Banner and library entries.
s32 iop_TsdStart(s32 argc, char **argv);
// The RPC layer: its semaphore, its server thread (RPC 0x900) and client thread.
s32 iop_start(s32 argc, char **argv);
}
