// The second program's sound output: the audio thread that renders the
// second SPU2 and advances the hosted sound module, and its SDL output.
#pragma once

// Starts the output and its thread (the first call only).
void pc_ph2_audio_start(void);
// Whether the audio thread runs; without it callers of the sound module run
// the module themselves.
bool pc_ph2_audio_threaded(void);
