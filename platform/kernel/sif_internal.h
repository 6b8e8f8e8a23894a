// SIF internals shared with the platform's own tests.
#pragma once
#include <pthread.h>

#include "platform/core/types.h"

constexpr int PC_SIF_SERVERS = 16;
constexpr int PC_SIF_QUEUES = 8;
constexpr int PC_SIF_RING = 16;  // holds 15: one slot tells full from empty
constexpr u32 PC_IOP_HEAP_SIZE = 0x200000;

extern "C" {
// Over the EE servers and queues; taken on the EE side and by the IOP thread.
extern pthread_mutex_t pc_sif_lock;
extern u8 pc_iop_heap[PC_IOP_HEAP_SIZE];
}

// Frees every server and queue slot and empties the IOP heap, so a test can
// start clean. No request may be outstanding.
void pc_sif_reset_for_test(void);
