// The software rasteriser: its workers and the commands they execute from
// the GS front end's ring.
#pragma once
#include "platform/console/types.h"
#include "platform/gs/gs_ring.h"

// Start-up, before gs_init: registers the rasteriser with the GS front end,
// which then runs its commands inline or starts its workers.
void gs_soft_init(void);

// Thread body of worker `(int)arg`; never returns.
void *soft_worker_main(void *arg);
// Runs one command in the calling thread's role (band 0 of 1 when the
// producer runs it itself).
void soft_execute(const GsCommand *cmd);
// This thread's rows of a display read-out command (kind 7).
void soft_readout_rows(const GsCommand *cmd);

// Loads the calling thread's palette as TEX0.CLD asks; TEXCLUT comes from
// the draw state being executed.
void soft_clut_load(u64 tex0);

