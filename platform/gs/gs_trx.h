// Image transfers and display read-outs as the register writes and the GIF
// queue reach them.
#pragma once
#include "platform/core/types.h"

// IMAGE data and HWREG writes for the pending host-to-local transfer.
void trx_data(const void *bytes, u32 length);
// A TRXDIR write (already stored): ends the pending transfer, starts the next.
void trx_dir_write(void);
// Reads the display out (PMODE, DISPFB and DISPLAY of the circuit).
void gs_capture_now(u64 pmode, u64 dispfb, u64 display);
