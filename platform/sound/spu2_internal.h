// Between the SPU2 chip (spu2.cpp) and its output (spu2_output.cpp), and the
// views tests read.
#pragma once
#include <time.h>

#include "platform/console/types.h"
#include "platform/sound/audio_out.h"

constexpr s32 SPU2_BLOCK_FRAMES = 256;
constexpr u32 SPU2_RAM_BYTES = 0x200000;
constexpr u32 SPU2_RATE = PC_AUDIO_RATE;

// Renders n (1 to 256) stereo frames of the chip: core 1's output.
void spu2_render(s16 *frames, s32 n);

// Counters of the audio statistics since the last take.
struct Spu2Stats {
  u32 key_ons;
  u32 voice_samples;  // sounding voice-samples
  u32 loud_stolen;    // key-ons on a sounding voice louder than 1,500
  u32 cut_at_loop_end;
  u32 volume_jumps;
  u32 sweep_writes;
  u32 env_writes;
  u32 noise_samples;
  u32 pmod_samples;
  u32 core_samples[2];
  u32 dry_samples;
  u32 wet_only_samples;
  s32 peak_out;     // voice output, after the envelope
  s32 peak_source;  // before the envelope
  s32 peak_volume;
};
// Statistics are counted only while on (they cost time in the voice loop).
void spu2_stats_enable(bool on);
// Copies the counters and clears them; false when every one is zero.
bool spu2_stats_take(Spu2Stats *out);

// Views for tests.
u8 *spu2_ram_for_tests(void);
u32 spu2_endx_for_tests(s32 core);
// Envelope phase of driver voice 0 to 47: 0 off, 1 attack ... 4 release.
s32 spu2_phase_for_tests(s32 voice);
u32 spu2_nax_for_tests(s32 voice);
u32 spu2_lsa_for_tests(s32 voice);
u32 spu2_muted_for_tests(s32 core);

// The SDL audio device (0: none).
u32 spu2_output_device_for_tests(void);
// The output part of spu2_reset.
void spu2_output_reset(void);
// Called with every block handed to the device and the dump (null: none).
void spu2_set_output_tap_for_tests(void (*tap)(const s16 *frames, s32 n));
// The clock that paces the output without a device (null: the monotonic one).
void spu2_set_clock_for_tests(void (*now)(timespec *t));
