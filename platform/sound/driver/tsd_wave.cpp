// Until the wave family exists: the request pool is reserved at start-up,
// transfer completions say once that they came, and banks are looked up in
// the (empty) list.
#include "platform/sound/driver/tsd_wave.h"

#include "platform/core/log.h"
#include "platform/sound/driver/tsd_memory.h"

constexpr s32 DMA_POOL_BYTES = 256;

const TsdWaveBank *tsd_wave_bank_at(u32 spu_address) {
  for (const TsdWaveBank *b = iop_TsdWork.wave_banks; b; b = b->next)
    if (b->spu_address == spu_address) return b;
  return nullptr;
}

extern "C" {

bool iop_TsdInitDmaManager(void) {
  PC_STUB("iop", "iop_TsdInitDmaManager");
  iop_TsdWork.dma_pool = (TsdDmaRequest *)iop_TsdNewPtr(DMA_POOL_BYTES);
  iop_TsdWork.dma_current = nullptr;
  return iop_TsdWork.dma_pool != nullptr;
}

s32 iop_TsdWaveTransferInterruptProcess(s32 channel, void *work) {
  (void)channel;
  (void)work;
  PC_STUB("iop", "iop_TsdWaveTransferInterruptProcess");
  return 0;
}

}  // extern "C"
