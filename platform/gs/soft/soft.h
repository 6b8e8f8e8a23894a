// The software rasteriser's workers.
#pragma once
#include "platform/gs/gs_ring.h"

// Thread body of worker `(int)arg`; never returns.
void *worker_main(void *arg);
// Runs one command in the calling thread's role (band 0 of 1 when the
// producer runs it itself).
void execute(const GsCommand *cmd);
