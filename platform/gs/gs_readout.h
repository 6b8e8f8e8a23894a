// The four display read-out slots: filled by the workers (or the capture
// code), published as the newest picture, taken by the window.
#pragma once
#include <pthread.h>

#include <atomic>

#include "platform/console/types.h"

constexpr int GS_READOUT_SLOTS = 4;
constexpr u32 GS_READOUT_DIM = 1024;  // each buffer holds 1024 x 1024 pixels

struct GsReadout {
  u32 *ro_buf[GS_READOUT_SLOTS];
  u32 ro_w[GS_READOUT_SLOTS], ro_h[GS_READOUT_SLOTS];
  std::atomic<u32> ro_done[GS_READOUT_SLOTS];  // workers finished with the rows
  int ro_busy[GS_READOUT_SLOTS];
  u32 ro_seq[GS_READOUT_SLOTS];
  int ro_ready;  // newest published slot, -1 before the first
  u32 ro_ready_seq;
  int ro_fresh;  // a published read-out waits to be taken
  int ro_inuse;  // slot held by the window, -1 before the first
  u32 ro_next_seq;
  // Read-outs the window asked for: queued or being read, not yet published
  // (or dropped); the newest one asked for and the newest one started.
  int ro_asked[GS_READOUT_SLOTS];  // the slot's read-out is one of them
  u32 ro_pending;
  u32 ro_asked_seq, ro_started_seq;
};

// Everything but ro_done is under gs_ro_lock; gs_ro_settled is signalled
// when the last asked-for read-out is published or dropped.
extern GsReadout gs_ro;
extern pthread_mutex_t gs_ro_lock;
extern pthread_cond_t gs_ro_settled;

// Makes a finished read-out the newest one (unless a newer one is) and
// frees its slot.
void gs_readout_publish(int slot, u32 seq);
// Frees a slot whose read-out will not be published.
void gs_readout_release(int slot);
