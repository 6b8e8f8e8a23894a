// Host file helpers of the save code (card, autosaves, mod options):
// folders with parents, copies, whole writes that reach the disk, and files
// replaced only once complete.
#pragma once
#include <string>

#include "platform/console/types.h"

// Files being written carry this ending under a name beginning with '.'
// until they are complete and renamed into place; listings hide them.
#define MC_PART_SUFFIX ".zorv-part"

// The rename every save step goes through; tests replace it to make a step
// fail as a write killed half-way would.
extern int (*mc_rename)(const char *from, const char *to);

// mkdir -p with mode 0755; true when the folder exists afterwards.
bool mc_mkdir_p(const std::string &path);
// Copies in 4,096-byte pieces; false when either file cannot be opened or a
// piece is not written (the partial copy is removed), each logged under
// `area` with the path and the host's error text. The source must be a
// regular file of `folder` (platform/core/user_file.h).
bool mc_copy_file(const char *area, const std::string &from, const std::string &to, const std::string &folder);
// Removes a folder with everything in it; false when something remains.
bool mc_remove_tree(const std::string &path);
// Flushes a folder's entries (renames) to disk; failures are not fatal.
void mc_sync_dir(const std::string &path);
// "dir/.name.zorv-part" beside "dir/name".
std::string mc_part_path(const std::string &path);
bool mc_is_part_name(const char *name);
// Writes a small file whole: to its part name, fsync, then renamed into
// place; false with the failure logged under `area` ("AREA: cannot write
// PATH: ERROR; the previous file is kept"), the old file untouched.
bool mc_replace_file(const char *area, const std::string &path, const void *data, size_t len);
// Writes `len` bytes to `fd`, retrying short writes; 0, or the errno of the
// failure (ENOSPC for a write that wrote nothing).
int mc_write_all(int fd, const void *data, size_t len);
