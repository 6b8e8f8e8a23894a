// Between the sequence engine (tsd_sequence.cpp) and its commands
// (tsd_seqcmd.cpp).
#pragma once
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"

// Events one track may read in one sequencer tick, and steps of one
// look-ahead, before the track is taken to be stuck.
constexpr u32 TSD_SEQ_EVENT_CAP = 4096;
constexpr s32 TSD_FULL_SPEED = 256;  // the tempo scale's integer part at normal speed
constexpr s32 TSD_SKIP_SPEED = 16384;

// Whether n bytes from `at` lie inside the track's stream.
inline bool tsd_track_holds(const TsdTrack *t, const u8 *at, u32 n) {
  return t->start && at >= t->start && at <= t->end && (u32)(t->end - at) >= n;
}

// The track ends (flags 0) with its channel cut off and sequence error 64
// at `at`; `why` (printf, then the sequence id, track number and offset)
// goes to the log unless null.
void tsd_seq_end_track(TsdSequence *seq, TsdTrack *t, const u8 *at, const char *why);
// The tick increment from the tempo and the tempo scale.
void tsd_seq_increment(TsdSequence *seq);
// Channel volume = volume x expression x volume fader / 16129.
void tsd_channel_volume(TsdChannel *c);
// A fade towards `target` over `ticks` (at least 1).
void tsd_fade_start(TsdFade *f, s32 target, u32 ticks);
// What the music poll reports for a replaced sequence: 32,768 full volume.
s32 tsd_seq_music_gain(const TsdSequence *seq);
