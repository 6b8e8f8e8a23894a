// What both programs' sound outputs share: the SDL audio device (48 kHz,
// signed 16-bit stereo, queued), the ZORV_PC_NO_AUDIO choice, and the raw
// dump of everything produced (ZORV_PC_AUDIO_DUMP), and the wall clock that
// paces an output without a device. How much each output renders at a time
// is its own.
#pragma once
#include <time.h>

#include <cstdio>
#include <string>

#include "platform/console/types.h"

constexpr s32 PC_AUDIO_RATE = 48000;

// Opens the default device unless ZORV_PC_NO_AUDIO says otherwise, and logs
// what it got: the device (0 when silent). ALSA's own complaints are logged
// only with `alsa_lines`.
u32 pc_audio_out_open_device(bool alsa_lines);
// Closes the device (0: none) and gives back the audio subsystem that the
// last open initialised, so that the next open starts SDL audio afresh
// (tests do, with another driver).
void pc_audio_out_close_device(u32 dev);

struct PcAudioDump {
  FILE *file = nullptr;
  std::string path;
};
// Opens the file ZORV_PC_AUDIO_DUMP names, if any (a dump already open is
// closed first).
void pc_audio_dump_open(PcAudioDump *d);
// Appends n frames; on a failed write logs once and closes the dump.
void pc_audio_dump_write(PcAudioDump *d, const s16 *frames, s32 n);
void pc_audio_dump_close(PcAudioDump *d);

// Without a device, the samples due follow the wall clock from a reference.
struct PcAudioClock {
  timespec base;
  u64 base_samples;
  void (*now)(timespec *t);  // tests' clock; null: the monotonic one
};
// The reference is now, with `produced` samples out.
void pc_audio_clock_start(PcAudioClock *c, u64 produced);
// The samples due beyond `produced` in *due (0 or less when ahead). Far
// behind (a stall, over 250 ms) the reference moves to now instead of
// catching up, and it answers false.
bool pc_audio_clock_due(PcAudioClock *c, u64 produced, s64 *due);
