// The second game's interrupt-controller handlers (AddIntcHandler and its
// kin, platform/console/kernel.h): the vsync lines 2 and 3 run on the device
// thread at each vertical blank.
#pragma once
#include "platform/console/types.h"

// Start-up: gives the device thread the vsync interrupt step.
void pc_ph2_intc_init(void);
// One vertical blank's interrupt step, as the device thread runs it.
void pc_ph2_intc_vsync(void);
// Tests: every handler and mask cleared.
void pc_ph2_intc_reset(void);
// Tests: the recorded DMA handler of a channel (0-15), or null.
void *pc_ph2_dmac_handler_for_tests(s32 channel);
