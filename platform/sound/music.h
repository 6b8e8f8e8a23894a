// Replacement music: the game's sequences and streams played from audio
// files of the mods folders instead. A file named after the sequence (by
// the .SMD file the game loaded) or the stream is decoded to 48 kHz stereo
// by an external ffmpeg on a thread of its own, the driver mutes the game's
// voices for it once it has sound, and the SPU2 output mixes it in after
// each block, following the game's play state and volume. The engine names
// the files it loads and the streams it opens through pc_audio_note_file and
// pc_audio_note_stream (platform/console/music.h).
#pragma once
#include "platform/console/music.h"
#include "platform/console/types.h"

extern "C" {
// The sound driver, on the IOP thread. A sequence was added with its data:
// 1 when a replacement for it already plays (its tracks are to be muted).
s32 iop_pc_music_added(s32 id, const void *data);
// The sequence starts: its replacement from the beginning, fading in.
void iop_pc_music_start(s32 id);
// The sequence is gone: so is its replacement.
void iop_pc_music_disposed(s32 id);
// 1 while a replacement with sound stands in for the sequence; the driver
// then mutes it and reports its state.
s32 iop_pc_music_replaced(s32 id);
// Before each rendered block: whether the sequence (or, with key -1000, the
// stream) plays, and its gain (32,768 = full volume).
void iop_pc_music_state(s32 key, s32 playing, s32 gain);
// The driver's VAG stream started: 1 when a replacement for the stream
// noted last was found and started.
s32 iop_pc_stream_started(void);
// A replaced stream stopped or was disposed of.
void iop_pc_stream_stopped(void);
// The stream's pitch (0x1000 = 48 kHz), for converted streams.
void iop_pc_stream_pitch(s32 pitch);

// Adds every replacement track into n stereo frames (after each block).
void pc_music_mix(s16 *frames, s32 n);
}

// Registers the mixer with the SPU2 output. At start-up.
void pc_music_init(void);
