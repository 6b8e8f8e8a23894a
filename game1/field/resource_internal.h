// Shared by the slot table, the stores, the scene loader and the scene sound
// banks: bounded reads of one file of a load, the scene archive's span and
// state.
#pragma once
#include "game1/field/resource.h"

// Bytes from `dest` to the end of the placed slot holding it, stopping at
// a scene archive still in use; 0 outside every slot.
u32 res_room(const void *dest);
// The room of the slot being loaded while a loader runs, else 0.
u32 res_loading_room();
// Scratch space (GameResourceGetFreeAddr) and its room; 0 and 0 when no
// slot is free.
u32 res_scratch(u32 *room);
// One file of a load: the scene archive's next entry while one is in use,
// else the disc file. Never more than `room` bytes written. The size; 0 or
// less when the file is absent; negative, said, when it does not fit.
s32 res_read(const char *path, void *dest, u32 room);
// The disc file only.
s32 res_read_disc(const char *path, void *dest, u32 room);

// Scene archive (scene.cpp): whether one is in use, the next entry into
// `dest` (its length; the archive is used up after its last), its span.
bool res_archive_in_use();
s32 res_next_arc(void *dest, u32 room);
void res_archive_span(u32 *start, u32 *end);
void res_drop_preload();
// The entries of files a refused line would have read, passed over, so
// that later lines still get their own.
void res_pass_entries(int n);
// The archive set aside: later reads of the scene go to the disc.
void res_leave_archive();

// The scene's sound-bank records emptied and banks 4-11 unloaded
// (scene_sound.cpp).
void res_sound_reset();

inline u32 res_align(u32 n, u32 to) { return (n + to - 1) & ~(to - 1); }

// Scene-line arguments (scene.cpp). A token runs to a blank, the line's
// end or a character of `stops`; one longer than `size` - 1 is refused
// (said, `out` empty, false) and passed over. Numbers are digits (none: 0).
const char *scene_token(const char *p, char *out, size_t size, const char *stops, bool *fit);
const char *scene_number(const char *p, s32 *n);
// Spaces and tabs, at most one comma, spaces and tabs: so "a,,b" has an
// empty item.
const char *scene_separator(const char *p);

// The sound commands (scene_sound.cpp): (slot, arguments) to the text
// where they stopped.
const char *command_loadse(s32 slot, const char *p);
const char *command_loadsmd(s32 slot, const char *p);
const char *command_enese(s32 slot, const char *p);
const char *command_npcse(s32 slot, const char *p);
