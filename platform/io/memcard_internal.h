// Shared by the memory card's files and its tests.
#pragma once
#include <string>

#include "platform/console/types.h"
#include "platform/io/save_files.h"
#include "platform/io/save_folders.h"

// Told the folder name when a game save file written through the card is
// closed and in place (pc_mc_set_save_closed).
extern void (*mc_save_closed)(const char *slot);

// A card path for a name from the game, or false when it would leave the
// card folder (a ".." component) or is too long.
bool mc_path(const char *name, std::string &out);

// Forgets every decided path and state, so a test can start afresh with a
// new environment.
void mc_reset(void);
// The free space the card reports from now on (kilobytes), until mc_reset.
void mc_free_kb_for_tests(int kb);
