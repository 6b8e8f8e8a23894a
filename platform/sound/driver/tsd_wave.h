// Wave banks and the driver's SPU transfer queue. A bank's sample data go
// to SPU memory piece by piece through the queue; the driver keeps a record
// with copies of the bank's wave and program tables.
#pragma once
#include <cstddef>

#include "platform/sound/driver/tsd_work.h"

// The wave data file ("swdm"), as the game sends it.
enum : u32 {
  TSD_SWDM_MAGIC = 0x6D647773,  // "swdm"
  TSD_SWDM_FLAGS = 16,          // bit 0: the preferred address is a lower bound
  TSD_SWDM_BANK = 18,
  TSD_SWDM_WAVES = 20,
  TSD_SWDM_PROGRAMS = 21,
  TSD_SWDM_ADDRESS = 32,  // preferred SPU address; 0 anywhere
  TSD_SWDM_SIZE = 36,     // of the sample data
  TSD_SWDM_HEADER = 40,   // bytes of the first piece before the sample data
  TSD_SWDM_CHUNKS = 64,
  TSD_SWAV_MAGIC = 0x76617773,  // "swav"
};
enum : u16 { TSD_CHUNK_END = 0, TSD_CHUNK_WAVES = 3, TSD_CHUNK_PROGRAMS = 4 };
constexpr u32 TSD_CHUNK_HEAD = 16;

struct TsdWaveEntry {
  u32 offset;  // of the sample, from the bank's SPU address
  u32 loop;    // from the sample
  u8 volume;   // 0 an empty entry
  u8 pan;
  u16 tune;  // 1/256 semitone
  u16 adsr1, adsr2;
  u8 reserved[16];
};
static_assert(sizeof(TsdWaveEntry) == 32 && offsetof(TsdWaveEntry, volume) == 8);
static_assert(offsetof(TsdWaveEntry, tune) == 10 && offsetof(TsdWaveEntry, adsr2) == 14);

// A program's head; its key zones follow from byte 96.
struct TsdProgram {
  u8 reserved[3];
  u8 zones;
  u16 adsr1, adsr2;
  u8 low_voice, high_voice;
  u8 reserved2[6];
  TsdLfoEntry lfo[TSD_LFOS];
  u8 reserved3[16];
};
static_assert(sizeof(TsdProgram) == 96 && offsetof(TsdProgram, low_voice) == 8);
static_assert(offsetof(TsdProgram, lfo) == 16);

struct TsdKeyZone {
  u8 wave, root, low, high, volume, pan;
  u8 effect_mask;  // ANDed with the channel's effect bits
  u8 reserved;
  u16 adsr1, adsr2;
  u8 reserved2[4];
};
static_assert(sizeof(TsdKeyZone) == 16 && offsetof(TsdKeyZone, adsr1) == 8);

// A wave bank in driver memory (from the top of the arena), followed by the
// copies of its wave table and program table.
struct TsdWaveBank {
  u32 magic;  // "swav"
  u16 bank;
  u8 waves;  // whole entries in the wave table
  u8 programs;  // whole entries in the program table
  u32 spu_address;
  u32 size;  // of the sample data
  const TsdWaveEntry *wave_table;
  const u8 *program_table;
  TsdWaveBank *next;  // in the order they were added
  u32 wave_bytes;
  u32 program_bytes;
  u32 reserved;
};
static_assert(sizeof(void *) != 4 || sizeof(TsdWaveBank) == 40);

// A request of the transfer queue.
struct TsdDmaRequest {
  u8 kind;  // TSD_DMA_*
  u8 reserved[3];
  u8 *buffer;
  u32 spu_address;
  u32 size;
  TsdCallback callback;  // (2 done, user)
  void *user;
  TsdDmaRequest *next;
  u32 reserved2;
};
static_assert(sizeof(void *) != 4 || sizeof(TsdDmaRequest) == 32);
enum : u8 { TSD_DMA_FREE = 0, TSD_DMA_WRITE = 1, TSD_DMA_READ = 2 };
constexpr s32 TSD_DMA_SLOTS = 8;   // in the pool
constexpr s32 TSD_DMA_HANDED = 6;  // of them handed out
constexpr s32 TSD_WAVE_DONE = 2, TSD_WAVE_FAILED = -2;  // callback reasons

extern "C" {
// The bank number, or -1 (not wave data, or malformed), -33 (no SPU
// memory), -32 (no driver memory); the number of a bank already there.
s32 iop_TsdAddWaveData(const void *piece, u32 length, s32 mode);
// The bank number, or -28 when no upload is in progress.
s32 iop_TsdNextWaveData(const void *piece, u32 length);
// SPU memory for the sample data of a header by the allocation mode; 0 none.
u32 iop_TsdSpuWaveMalloc(const void *header, s32 mode);
void iop_TsdSetWaveTransCallback(TsdCallback callback, void *user);
s32 iop_TsdDisposeWaveBank(s32 bank);
s32 iop_TsdDisposeWaveData(TsdWaveBank *record);
s32 iop_TsdCheckWaveData(s32 bank);
TsdWaveBank *iop_TsdGetWSPtrBank(s32 bank);
TsdWaveBank *iop_TsdGetWSPtrSpuAdrs(u32 spu_address);
// Fills the voice from the bank's wave as a wave key-on does; the tune, or
// 0 without a bank or wave.
s32 iop_TsdSetWaveToVoiceControl(TsdVoice *voice, const TsdWaveBank *bank, s32 wave);

// The request pool in driver memory (256 bytes); false when memory is short.
bool iop_TsdInitDmaManager(void);
void iop_TsdResetDmaManager(void);
// Queue a transfer; null when the pool is full (sequence error 31).
TsdDmaRequest *iop_TsdSpuDmaWrite(u32 spu_address, void *buffer, u32 size, TsdCallback callback, void *user);
TsdDmaRequest *iop_TsdSpuDmaRead(u32 spu_address, void *buffer, u32 size, TsdCallback callback, void *user);
TsdDmaRequest *iop_TsdDmaStartTransfer(u8 kind, u32 spu_address, void *buffer, u32 size, TsdCallback callback,
                                       void *user);
TsdDmaRequest *iop_TsdGetDmaQueueBuffer(void);
void iop_TsdDmaStartBuffer(TsdDmaRequest *request);
// Completion of transfer channel 0.
s32 iop_TsdWaveTransferInterruptProcess(s32 channel, void *work);
// With wait bit 0 the queue is first emptied; the kind at its head, or 0.
s32 iop_TsdSpuDmaCompleted(s32 wait);
}

// The bank's wave entry, or null when the index is outside its table or the
// sample lies beyond the bank's data.
const TsdWaveEntry *tsd_bank_wave(const TsdWaveBank *bank, s32 wave);
// The bank's program (a TsdProgram head at any alignment, its zones from
// byte 96), or null when there is none or it lies outside the table;
// `zones` gets the number of its whole zones inside the table.
const u8 *tsd_bank_program(const TsdWaveBank *bank, s32 program, u32 *zones);
TsdProgram tsd_program_head(const u8 *program);
TsdKeyZone tsd_program_zone(const u8 *program, u32 zone);
