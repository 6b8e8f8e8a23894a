// The second program's sound output: one host thread that, slice by slice,
// renders the second SPU2 and advances the hosted sound module, lets the
// registered sources add their sound, and queues the result to SDL audio at
// 48 kHz stereo, paced by the device's queue or, without a device, by the
// wall clock.
#pragma once
#include <time.h>

#include "platform/console/types.h"

// Starts the output and its thread (the first call only). Under
// ZORV_PC_AUDIO_OFFLINE nothing starts: callers of the sound module run it
// themselves and nothing advances its clock.
void pc_ph2_audio_start(void);
// Adds a callback that adds its sound into each slice, called as
// callback(frames, count) on the audio thread outside the module lock. One
// entry a callback, at most 8.
void pc_ph2_audio_add_source(void (*callback)(s16 *frames, s32 count));
// Frames produced so far.
u64 pc_ph2_audio_samples(void);
// The gain of a volume in tenths of a decibel: 1 at 0 and above, none below
// -95.9 dB.
float pc_ph2_volume_gain(s32 tenths_db);
// Whether the audio thread runs; without it callers of the sound module run
// the module themselves.
bool pc_ph2_audio_threaded(void);

// Tests: the pacing's clock and device queue. `now` stands in for the
// monotonic clock; with `queued_bytes` the output paces itself as if a
// device held that many bytes; `queued` receives every slice the device
// would get. Null members keep the real ones.
struct Ph2AudioTestRig {
  void (*now)(timespec *t);
  u32 (*queued_bytes)(void);
  void (*queued)(const s16 *frames, s32 count);
};
void pc_ph2_audio_rig_for_tests(const Ph2AudioTestRig *rig);
// Starts as pc_ph2_audio_start does, but without the thread: each
// pc_ph2_audio_turn_for_tests is one turn of its loop, giving the frames it
// produced (0: it would have waited for work).
void pc_ph2_audio_start_stepped_for_tests(void);
s32 pc_ph2_audio_turn_for_tests(void);
// The pieces (in frames) the last slice was rendered in, up to `max`; their
// count.
s32 pc_ph2_audio_pieces_for_tests(s32 *pieces, s32 max);
// Back to not started: the thread (if any) stopped, the device closed, the
// dump closed, the sources and counts cleared.
void pc_ph2_audio_reset(void);
