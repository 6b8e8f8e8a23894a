// The ADX players' side that the platform and tests see (the game's calls
// are in platform/console/adx.h).
#pragma once
#include "platform/console/types.h"

// The players' mixer run directly: adds every playing player's next
// `count` frames into `frames` (48 kHz stereo).
void pc_adx_mix_for_test(s16 *frames, s32 count);

// A read larger than this many sectors (all of main memory) is refused.
constexpr s32 ADXF_MAX_READ_SECTORS = 0x2000000 / 2048;

// What tests see of a player (the player's own record begins with it).
struct AdxPlayerView {
  bool in_use;
  s32 state;
  bool paused;
  bool loop_flag;
  s32 loop_count;
  float volume;
  u32 sector, sectors;
  s32 channels;
  s32 rate;
  s32 coef1, coef2;  // 4.12 fixed point
  u32 data_offset;
  u32 total_samples;
  bool loop_valid;
  u32 loop_start, loop_end;
  u32 next_sample;
  u32 step;  // 16.16
};
AdxPlayerView pc_adx_player_for_tests(s32 handle);
// Every player and file handle free, the mono flag clear, and the mixer to
// be registered again at the next ADXT_Init or ADXT_Create (after the audio
// output's own reset).
void pc_adx_reset(void);
