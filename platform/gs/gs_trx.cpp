// Stand-ins until transfers and read-outs exist.
#include "platform/gs/gs_trx.h"

#include "platform/core/log.h"

void trx_data(const void *, u32) { PC_STUB("gs", "trx_data"); }
void trx_dir_write(void) { PC_STUB("gs", "trx_dir_write"); }
void gs_capture_now(u64, u64, u64) { PC_STUB("gs", "gs_capture_now"); }
