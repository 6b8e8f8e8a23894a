// Shared by the DMA controller and its tests.
#pragma once
#include "platform/console/types.h"

// gif_dma_normal with the wait for a running transfer bounded by `wait_ms`.
int dma_gif_start(u32 addr, u32 qwc, long wait_ms);
