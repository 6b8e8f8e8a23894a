// SPU2 emulation as the IOP thread drives it: output, pacing, rendering and
// the chip's interrupts. The driver programs the chip through libsd.h.
#pragma once
#include "platform/console/types.h"

extern "C" {
// When the IOP thread starts: wall-clock base, raw dump, statistics and the
// SDL audio device. Called again (tests re-base the pacing with it), it never
// opens a second device.
void pc_spu2_open(void);
// Samples to render now (0: none).
s32 pc_spu2_wanted(void);
// Renders, mixes and queues that many samples.
void pc_spu2_run(s32 samples);
// 1 when a transfer interrupt, or an SPU2 interrupt with a handler, waits.
s32 pc_spu2_interrupt_pending(void);
// Delivers them, in interrupt context.
void pc_spu2_interrupts(void);

// Clears both mute sets, then leaves driver voices first .. first + count - 1
// (up to voice 47) out of the mix.
void iop_pc_spu2_mute(s32 first, s32 count);
s32 iop_pc_audio_stats_on(void);
// The audio clock in milliseconds.
u32 iop_pc_audio_now_ms(void);
}

// Transfer completions alone, for a driver that waits for its transfer
// queue outside the IOP's settle step; whether one is pending.
void spu2_transfer_interrupts(void);
bool spu2_transfer_pending(void);

// Before each rendered block (the driver's music and stream polls, which set
// the mute sets), and after it, to mix into its frames (replacement music,
// movie sound). Registered by the modules that own them; null: none.
void spu2_set_block_poll(void (*poll)(void));
void spu2_set_block_mixers(void (*music)(s16 *frames, s32 n), void (*movie)(s16 *frames, s32 n));
// The movie mixer alone, leaving the music one as it is, and the music
// mixer alone, leaving the movie one.
void spu2_set_movie_mixer(void (*movie)(s16 *frames, s32 n));
void spu2_set_music_mixer(void (*music)(s16 *frames, s32 n));

// Tests, with the IOP stopped: the chip as at start-up (sound memory,
// voices, handlers) and the output closed, its device, dump and mixers
// gone.
void spu2_reset(void);
