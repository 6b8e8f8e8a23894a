// SPU2 emulation as the IOP thread drives it: output, pacing, rendering and
// the chip's interrupts.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Once, when the IOP thread starts.
void pc_spu2_open(void);
// Samples to render now (0 or less: none).
s32 pc_spu2_wanted(void);
// Renders, mixes and queues that many samples.
void pc_spu2_run(s32 samples);
// 1 when a transfer or SPU2 interrupt waits for delivery.
s32 pc_spu2_interrupt_pending(void);
// Delivers them, in interrupt context.
void pc_spu2_interrupts(void);
}
