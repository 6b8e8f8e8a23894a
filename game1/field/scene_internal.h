// Shared by the scene loader and its sound commands: the scene-line
// arguments and the sound commands' entries.
#pragma once
#include <cstddef>

#include "game1/stage/resource_internal.h"
#include "platform/console/types.h"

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
