// Shared by the memory-card, autosave and mods-folder files.
#pragma once
#include <string>

#include "platform/console/types.h"

// Files being written carry this ending under a name beginning with '.'
// until they are complete and renamed into place; listings hide them.
#define MC_PART_SUFFIX ".zorv-part"

// The rename every save step goes through; tests replace it to make a step
// fail as a write killed half-way would.
extern int (*mc_rename)(const char *from, const char *to);
// Told the folder name when a game save file written through the card is
// closed and in place (pc_mc_set_save_closed).
extern void (*mc_save_closed)(const char *slot);

// The save code's shared helpers. The data folder: decided on first use
// and kept for the run.
const std::string &mc_base_dir(void);

// mkdir -p with mode 0755; true when the folder exists afterwards.
bool mc_mkdir_p(const std::string &path);
// Copies in 4,096-byte pieces; false when either file cannot be opened or a
// piece is not written (the partial copy is removed).
bool mc_copy_file(const std::string &from, const std::string &to);
// Removes a folder with everything in it; false when something remains.
bool mc_remove_tree(const std::string &path);
// Flushes a folder's entries (renames) to disk; failures are not fatal.
void mc_sync_dir(const std::string &path);
// "dir/.name.zorv-part" beside "dir/name".
std::string mc_part_path(const std::string &path);
bool mc_is_part_name(const char *name);
// Writes a small file whole: to its part name, then renamed into place.
bool mc_replace_file(const std::string &path, const void *data, size_t len);

// Card folder paths, decided on first use and kept for the run.
const std::string &mc_root(void);          // created on first use
const std::string &mc_root_path(void);     // the same path, never created
// The autosave folder: ZORV_AUTOSAVE_DIR, else "autosave" in the data
// folder; created with its parents on first use.
const std::string &mc_autosave_root(void);
// Forgets the autosave folder only (the next use decides it again).
void mc_autosave_root_reset(void);
// A card path for a name from the game, or false when it would leave the
// card folder (a ".." component) or is too long.
bool mc_path(const char *name, std::string &out);

// Forgets every decided path and state, so a test can start afresh with a
// new environment.
void mc_reset(void);
// The free space the card reports from now on (kilobytes), until mc_reset.
void mc_free_kb_for_tests(int kb);
void autosave_reset(void);
