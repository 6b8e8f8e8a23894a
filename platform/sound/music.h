// Replacement music: the game's sequences and streams played from audio
// files of the mods folder instead. The engine tells it which file it loads
// where, so a sequence can be named after its file.
#pragma once

extern "C" {
// A game file `path` is being loaded to `data`.
void pc_audio_note_file(const char *path, const void *data);
}
