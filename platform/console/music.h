// The music hooks: the engine names what it loads and opens, so a
// replacement can play in place of a sequence or a stream. Bodies in
// platform/sound.
#pragma once

extern "C" {
// A game file `path` is being loaded to `data` (game memory); .SMD files
// are noted, so a sequence can be named after its file.
void pc_audio_note_file(const char *path, const void *data);
// The stream file opened last (null: none).
void pc_audio_note_stream(const char *path);
}
