// Replacement music: the game's sequences and streams played from audio
// files of the mods folder instead. The engine tells it which file it loads
// where, so a sequence can be named after its file; the driver tells it
// which sequences come and go and asks, before each rendered block, whether
// a sequence's music is replaced: the answer mutes the game's own voices
// for it.
#pragma once
#include "platform/core/types.h"

extern "C" {
// A game file `path` is being loaded to `data`.
void pc_audio_note_file(const char *path, const void *data);
// The game opens the stream file `path` (null: no stream).
void pc_audio_note_stream(const char *path);

// A sequence was added (not a sequence effect); true when its music is
// replaced.
s32 iop_pc_music_added(s32 id, const void *data);
void iop_pc_music_start(s32 id);
void iop_pc_music_disposed(s32 id);
s32 iop_pc_music_replaced(s32 id);
// Gain 32,768 is full volume.
void iop_pc_music_state(s32 key, s32 playing, s32 gain);
}
