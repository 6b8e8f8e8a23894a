// Shared by the VU1 dispatcher and the interpreter: the check mode's capture
// of XGKICKs, and the per-start statistics the interpreter adds to.
#pragma once
#include "platform/console/types.h"
#include "platform/device/vu1_mem.h"

constexpr u32 VU1_CHECK_KICKS = 64;

struct vu1_kick_copy {
  vu1_qword mem[VU1_MEM_QWORDS];
  u32 addr;  // 16-bit data address as kicked
  u32 pad[3];
};

extern "C" {
extern vu1_kick_copy vu1_kicks[VU1_CHECK_KICKS];
extern u32 vu1_kick_count;
extern u32 vu1_kick_capture;  // on: xgkick records here instead of sending

}
