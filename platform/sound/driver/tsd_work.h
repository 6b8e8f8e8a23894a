// The sound driver's one work record, iop_TsdWork, and the records it holds.
// Every family of the driver keeps its state here or in blocks of the
// driver's arena. Driver code only; the IOP thread only.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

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

// A linear fade: value 16.16, step, target, remaining steps. The count is
// 32 bits wide: a master fader of 255 seconds runs 127,500 ticks.
struct TsdFade {
  s32 value;
  s32 step;
  s32 target;
  u32 remaining;
};
static_assert(sizeof(TsdFade) == 16);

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

// An LFO entry (a program's, a debug record's, a channel's parameter).
struct TsdLfoEntry {
  u16 flags;  // bit 0 enabled; bits 5 and 6 the waveform's phase
  u8 target;  // 0 pitch, 1 volume, 2 pan; others are computed, added nowhere
  u8 waveform;
  s32 depth;   // per step, 16.16 in the target's units
  u16 period;  // ticks per step of the waveform
  u16 delay;   // ticks before the LFO starts
  u16 fade;    // gain added per tick, out of 1024
  u16 reserved;
};
static_assert(sizeof(TsdLfoEntry) == 16);
static_assert(offsetof(TsdLfoEntry, target) == 2 && offsetof(TsdLfoEntry, waveform) == 3);
static_assert(offsetof(TsdLfoEntry, depth) == 4 && offsetof(TsdLfoEntry, period) == 8);
static_assert(offsetof(TsdLfoEntry, delay) == 10 && offsetof(TsdLfoEntry, fade) == 12);
constexpr u16 TSD_LFO_ENABLED = 0x0001;
constexpr u16 TSD_LFO_STARTED = 0x0020;  // the double triangle's first period is over
constexpr u16 TSD_LFO_PHASE = 0x0040;
constexpr int TSD_LFOS = 4;

struct TsdLfoRun;
// A waveform: the value of this step.
typedef s32 (*TsdLfoFunc)(TsdLfoRun *lfo);

// A channel's LFO settings: entry 0 vibrato, 1 tremolo, 2 shake.
struct TsdLfoParamEntry {
  TsdLfoEntry entry;
  TsdLfoFunc proc;
};
struct TsdLfoParam {
  u8 mask;      // non-zero when any entry is enabled
  u8 selected;  // of the LFO parameter and delay commands
  u8 cleared[2];
  TsdLfoParamEntry entry[TSD_LFOS];
};

// A running LFO of a voice.
struct TsdLfoRun {
  TsdLfoEntry entry;
  TsdLfoFunc proc;
  s32 value;
  s32 step;
  u16 counter;
  u16 delay;  // countdown
  u16 gain;   // fade-in, out of 1024
  TsdLfoRun *next;
};
struct TsdLfo {
  TsdLfoRun *head;
  s16 pitch, volume, pan;  // the sums of this tick
  TsdLfoRun run[TSD_LFOS];
};

// One hardware voice as the driver keeps it.
struct TsdVoice {
  u8 number, core, voice;  // voice within the core
  u16 dirty;               // TSD_DIRTY_*: what the next update writes
  u8 effect;               // TSD_FX_*
  u16 vol_l, vol_r;        // 0 to 0x7FFF
  u16 pitch;               // 14 bits; 0x1000 the recorded rate
  // Bits 16-23 the keying channel's priority, bit 8 keyed, bits 0-7 the
  // envelope level; 0 a free voice. The word orders voices for stealing.
  u32 key_word;
  u32 start, loop;  // SPU bytes; the loop address is not written
  u16 adsr1, adsr2;
  u16 state;   // TSD_VOICE_KEYOFF_PENDING
  u16 events;  // TSD_EV_*
  u32 tag;     // key of the debug key-off
  s32 gate;    // sequencer ticks; -1 endless
  s16 note;    // 8.8, before the channel's and device's offsets
  s16 velocity_volume;
  u8 release_rate, root_offset, key, wave;
  u16 tune, volume, pan;
  TsdLfo lfo;
  TsdVoice *next;  // on the same channel
  TsdChannel *channel;
};
constexpr int TSD_VOICES = 48;

enum : u16 {
  TSD_DIRTY_PITCH = 0x0001,
  TSD_DIRTY_VOLUME = 0x0002,
  TSD_DIRTY_START = 0x0008,
  TSD_DIRTY_ADSR1 = 0x0010,
  TSD_DIRTY_ADSR2 = 0x0020,
  TSD_DIRTY_PMON = 0x1000,
  TSD_DIRTY_NOISE = 0x2000,
  TSD_DIRTY_WET = 0x4000,
  TSD_DIRTY_DRY = 0x8000,
  TSD_DIRTY_SWITCHES = 0xF000,
  TSD_DIRTY_ALL = 0xF03B,
};
enum : u8 { TSD_FX_PMON = 1, TSD_FX_NOISE = 2, TSD_FX_WET = 4, TSD_FX_DRY = 8 };
enum : u16 {
  TSD_EV_KEYON = 0x0001,
  TSD_EV_KEYOFF = 0x0002,
  TSD_EV_PITCH = 0x0010,
  TSD_EV_VOLUME = 0x0020,
  TSD_EV_ALL = 0xFFF0,  // a key-on: everything recomputed
};
constexpr u16 TSD_VOICE_KEYOFF_PENDING = 0x0002;
constexpr u32 TSD_KEY_SOUNDING = 0x1FF;  // keyed bit and envelope byte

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
  u32 wave_upload_end;  // end of the uploading bank's SPU block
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
  TsdVoice voice[TSD_VOICES];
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
