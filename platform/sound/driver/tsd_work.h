// The sound driver's one work record, iop_TsdWork, and the records it holds.
// Every family of the driver keeps its state here or in blocks of the
// driver's arena. Driver code only; the IOP thread only.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct TsdWork;
struct TsdSequence;
struct TsdEffectSet;
struct TsdWaveBank;
struct TsdMidiDevice;
struct TsdDmaRequest;
struct TsdChannel;

// Status bits.
enum : u32 {
  TSD_TIMER_RUNNING = 0x0001,
  TSD_DMA_BUSY = 0x0002,
  TSD_ERROR_RAISED = 0x0008,  // set, never cleared by the driver
  TSD_IN_TRANSFER_HANDLER = 0x0010,
  TSD_IN_IRQ_HANDLER = 0x0020,
  TSD_SUSPENDED = 0x0080,
  TSD_START_BITS = 0x0E00,  // set at start-up, not read
  TSD_CALLER_TIMER = 0x2000,  // start-up option bit 0: enable and disable leave the timer alone
  TSD_INITIALISED = 0x8000,
};

// Function error codes (and warnings) as the driver reports them.
enum : s32 {
  TSD_ERR_MAGIC = -1,
  TSD_ERR_CHECKSUM = -2,
  TSD_ERR_NO_SEQUENCE = -5,
  TSD_ERR_NOT_EFFECT_DATA = -11,
  TSD_ERR_NO_WAVE_BANK = -16,
  TSD_ERR_SEQUENCE_NOT_FOUND = -17,
  TSD_ERR_NO_EFFECT_SET = -18,
  TSD_ERR_EFFECT_RANGE = -19,
  TSD_ERR_EFFECT_BANK = -20,
  TSD_ERR_WAVE_RANGE = -21,
  TSD_ERR_BANK_LOADED = -24,
  TSD_ERR_SEQUENCE_LOADED = -25,
  TSD_ERR_NO_UPLOAD = -28,
  TSD_ERR_NO_MEMORY = -32,
  TSD_ERR_NO_SPU_MEMORY = -33,
  TSD_ERR_NO_SEQUENCE_RECORD = -36,
  TSD_ERR_NO_TRACK_RECORDS = -37,
  TSD_ERR_NO_MIDI_DEVICE = -40,
  TSD_ERR_BANK_SPU_BLOCK = -43,
  TSD_ERR_NO_PATCH_SETS = -48,
  TSD_ERR_PATCH_RANGE = -49,
  TSD_ERR_INITIALISED = -128,
  TSD_ERR_NOT_INITIALISED = -129,
};

// Sequence error codes (no message).
enum : s32 {
  TSD_SEQERR_DMA_POOL_FULL = 31,
  TSD_SEQERR_UNDEFINED_COMMAND = 64,
};

// A callback of the driver's streams and interrupts: (value, user value).
typedef void (*TsdCallback)(s32 value, void *user);

// A procedure on the tick list, owned by its caller and linked in place.
typedef void (*TsdProcFunc)(TsdWork *work, void *user);
struct TsdProc {
  u16 state;  // 3 linked, 0 not
  u16 reserved;
  TsdProcFunc callback;
  void *user;
  TsdProc *next;
};
constexpr u16 TSD_PROC_LINKED = 3;

// A linear fade: value 16.16, step, target, remaining steps.
struct TsdFade {
  s32 value;
  s32 step;
  s32 target;
  u16 remaining;
};

// The header in front of every block of the driver's arena.
struct TsdMemBlock {
  u16 kind;  // 0x8000 the root, 2 allocated
  u16 reserved;
  u32 reserved2;
  u8 *end;            // just past the block's data (not rounded)
  TsdMemBlock *next;  // in address order
};
static_assert(sizeof(TsdMemBlock) == 16);
constexpr u16 TSD_MEM_ROOT = 0x8000;
constexpr u16 TSD_MEM_USED = 2;

// A block of SPU memory.
struct TsdSpuBlock {
  u8 next;   // index of the next block in address order; 0 ends the list
  u8 flags;  // 0x80 in use (the system block 0x81); 0 a free record
  u16 type;
  u32 address;
  u32 size;
  u32 reserved;
};
static_assert(sizeof(TsdSpuBlock) == 16);
constexpr int TSD_SPU_BLOCKS = 16;

enum : u16 {
  TSD_SPU_UNUSE = 0,
  TSD_SPU_SYSTEM = 1,
  TSD_SPU_DRIVER = 2,
  TSD_SPU_STREAM = 3,
  TSD_SPU_REV_CORE0 = 4,
  TSD_SPU_REV_CORE1 = 5,
  TSD_SPU_REV_CORE2 = 6,
  TSD_SPU_REV_CORE3 = 7,
  TSD_SPU_OWBLOCK = 8,
  TSD_SPU_WAVE = 9,
  TSD_SPU_SAMPLING = 10,
};

// A segment allocation mode: start 0 is a free slot.
struct TsdSegment {
  u32 start;
  u32 size;
};

// Reverb of one SPU2 core.
struct TsdReverb {
  u8 type;  // 255 until set
  s16 depth_l, depth_r;
  u8 delay, feedback;
  s16 depth;
  u32 area_end;
  u32 area_start;
};

// The output-control block.
struct TsdOutput {
  u32 dirty;
  s16 master_l, master_r;
  s16 spare[2];
  s16 cd_l, cd_r;
  u32 cd_mix_level;
  u32 cd_mix_reverb;
  s16 master;  // as requested
  s16 cd;
  u8 sequence_volume;
  u8 effect_volume;
  u8 mode;  // 0 mono, 1 stereo, 2 and 3 wide
  TsdFade master_fade;
  TsdFade cd_fade;
  TsdReverb reverb[2];
};

// One hardware voice as the driver keeps it; its fields land with the voice
// family.
struct TsdVoice {
  u8 number, core, voice;
};

// Per core: key-on, key-off, cut-off, pitch modulation, noise, wet, dry.
struct TsdVoiceMasks {
  u32 keyon, keyoff, cutoff, pmon, noise, wet, dry;
};

struct TsdWork {
  u32 status;
  s16 func_error;  // 16 bits: -129 must not read back as 127
  s8 warning;
  s8 seq_error;
  u32 error_detail;
  // main-memory arena
  TsdMemBlock *arena;  // the root block
  u8 *arena_end;
  u32 arena_size;
  // SPU memory
  u32 spu_size;
  TsdSpuBlock spu_block[TSD_SPU_BLOCKS];
  TsdSegment segment[4];
  u32 stream_area;
  u32 stream_area_word;  // 0x8000, not read again
  // tick timer
  s32 timer;
  u32 tick_period;  // IOP clocks
  u32 ticks;
  // interrupt counters
  u32 wave_transfer_irqs;
  u32 stream_irqs;
  u32 spu2_irqs;
  // lists
  TsdSequence *sequences;
  TsdSequence *effect_sequence;
  TsdEffectSet *effect_sets;
  TsdWaveBank *wave_banks;
  TsdMidiDevice *midi_devices;
  // SPU transfers and wave uploads
  TsdDmaRequest *dma_pool;
  TsdDmaRequest *dma_current;
  u32 wave_next_spu;
  s32 wave_last_bank;
  TsdCallback wave_callback;
  void *wave_user;
  // stream and interrupt callbacks; nothing sets their user values
  TsdCallback pcm_callback;
  void *pcm_user;
  TsdCallback vag_callback;
  void *vag_user;
  TsdCallback irq_callback;
  void *irq_user;
  TsdOutput output;
  TsdVoiceMasks masks[2];
  TsdVoice voice[48];
  u32 reverb_cleared;
  TsdProc *procs;
  u32 random;
  // tick load
  u32 tick_clocks;
  u32 ticks_measured;
};

extern "C" {
extern TsdWork iop_TsdWork;
}
