// Writes that fail as on a full disk or a read-only folder: a child process
// with mounts of its own (a user namespace too where the test is not root),
// so a small tmpfs or a read-only bind mount is seen by the code under test
// and by no one else, and is gone when the child ends.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace zt {

// Runs `body` in such a child; its result is what `body` returned (empty
// when all held), or why the child could not be set up or ended badly.
std::string in_own_mounts(const std::function<std::string()> &body);
// Inside: `dir` (made if missing) becomes a tmpfs of `bytes`.
bool mount_small_tmpfs(const std::string &dir, size_t bytes);
// Inside: `dir` becomes read-only where it stands.
bool mount_read_only(const std::string &dir);
// Fills the file system of `dir` until a write fails with ENOSPC (the
// filler file is left); false when it never did.
bool fill_up(const std::string &dir);

}  // namespace zt
