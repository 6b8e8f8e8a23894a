// What both programs' sound outputs share: the SDL audio device (48 kHz,
// signed 16-bit stereo, queued), the ZORV_PC_NO_AUDIO choice, and the raw
// dump of everything produced (ZORV_PC_AUDIO_DUMP). The pacing around them
// is each output's own.
#pragma once
#include <cstdio>
#include <string>

#include "platform/core/types.h"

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
