// SIF internals shared with the platform's own tests.
#pragma once
#include <pthread.h>

#include "platform/console/types.h"

constexpr int PC_SIF_SERVERS = 16;
constexpr int PC_SIF_QUEUES = 8;
constexpr int PC_SIF_RING = 16;  // holds 15: one slot tells full from empty
constexpr u32 PC_IOP_HEAP_SIZE = 0x200000;

extern "C" {
// Over the EE servers and queues; taken on the EE side and by the IOP thread.
extern pthread_mutex_t pc_sif_lock;
extern u8 pc_iop_heap[PC_IOP_HEAP_SIZE];
}

// The boot's loop over one IOP call: asks `call`(arg) until it answers
// (non-zero), a vertical blank between tries, at most `tries` times; one that
// never answers is said ("sif: WHAT did not answer after N tries: going on").
bool sif_until_answered(s32 (*call)(const char *arg), const char *arg, const char *what, int tries);

// Frees every server and queue slot and empties the IOP heap, so a test can
// start clean. No request may be outstanding.
void pc_sif_reset(void);
