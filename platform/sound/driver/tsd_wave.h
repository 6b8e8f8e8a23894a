// Wave banks and the driver's SPU transfer queue.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// A wave bank in driver memory (from the top of the arena), followed by the
// copies of its wave table and program table.
struct TsdWaveBank {
  u32 magic;  // "swav"
  u16 bank;
  u8 waves;
  u8 programs;
  u32 spu_address;
  u32 size;  // of the sample data
  void *wave_table;
  void *program_table;
  TsdWaveBank *next;  // in the order they were added
};

extern "C" {
// The request pool in driver memory (256 bytes); false when memory is short.
bool iop_TsdInitDmaManager(void);
// Completion of transfer channel 0.
s32 iop_TsdWaveTransferInterruptProcess(s32 channel, void *work);
}

// The bank whose sample data start at this SPU address, or null.
const TsdWaveBank *tsd_wave_bank_at(u32 spu_address);
