// What the PC adds to the memory card: autosaves in folders of their own and
// the title's mod-option defaults kept raw in mod-options.dat. Bodies in
// platform/io.
#pragma once

extern "C" {
// Card paths lead into the autosave folder while on (save and load screens
// listing autosaves); switching on creates that folder.
void pc_mc_set_autosave(int on);
// 1 while card paths lead into the autosave folder.
int pc_mc_autosave_on(void);
// Writes one autosave as folder 00, the older ones moved up one place and
// the oldest dropped; 0, or -1 when a step failed (the set is then as it was).
int pc_autosave_write(const void *record, int length);
// 1 when the file holds exactly `length` bytes, now in `buffer`; else 0.
int pc_mod_defaults_load(void *buffer, int length);
// Replaces the file with `length` bytes; failures are ignored.
void pc_mod_defaults_save(const void *data, int length);
// The file's path, for the game's own lines about it.
const char *pc_mod_defaults_path(void);
}
