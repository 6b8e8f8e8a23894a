/*
 * Runs a test body in a forked child with private mounts and passes its result string back through
 * a pipe. The mount and fill helpers are meant to be called from inside that body, where their
 * changes reach only the child's mount namespace. An empty string means success all the way
 * through, so setup errors and a bad exit are reported as text too.
 */
#include "support/own_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zt {

namespace {

// Opens without O_CREAT and writes in a single call, as the kernel requires for the id map files.
bool write_text(const char *path, const std::string &text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
  close(fd);
  return ok;
}

// Mounts of this process's own; false with `why` when not to be had.
bool own_mounts(std::string *why) {
  // This succeeds with enough privilege; otherwise a user namespace is added, which grants the
  // right to mount inside it.
  if (unshare(CLONE_NEWNS) != 0) {
    // The ids are read before unshare, because until a map is written the new namespace shows the
    // overflow ids instead.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      *why = std::string("no mount namespace: ") + strerror(errno);
      return false;
    }
    // An unprivileged process may write gid_map only after setgroups is denied, so this comes
    // first.
    write_text("/proc/self/setgroups", "deny");
    if (!write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      *why = "no uid map in the user namespace";
      return false;
    }
  }
  // A new namespace copies the propagation settings, so without this a mount could spread back to
  // the parent's.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *why = std::string("mounts stay shared: ") + strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string in_own_mounts(const std::function<std::string()> &body) {
  int p[2];
  if (pipe(p) != 0) return "no pipe";
  // Empties the stdio buffers so that a flush in the child can't print the parent's pending output
  // again.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(p[0]);
    std::string why;
    const std::string out = own_mounts(&why) ? body() : "cannot set up: " + why;
    if (!out.empty() && write(p[1], out.data(), out.size()) < 0) _exit(2);
    _exit(0);
  }
  // While the parent holds the write end, read would never report end of file.
  close(p[1]);
  std::string out;
  char buf[4096];
  // Drained before waitpid, since a child with more output than the pipe holds would block and
  // never exit.
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buf, (size_t)n);
  }
  close(p[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // This is the raw wait status, so exit code 2 shows as 512.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child ended with status " + std::to_string(status) + ")";
  return out;
}

bool mount_small_tmpfs(const std::string &dir, size_t bytes) {
  mkdir(dir.c_str(), 0755);
  const std::string opts = "size=" + std::to_string(bytes) + ",mode=0755";
  return mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
}

bool mount_read_only(const std::string &dir) {
  // Linux ignores the read-only flag when a bind mount is made, so it takes a second, remounting
  // call.
  return mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
         mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool fill_up(const std::string &dir) {
  const std::string path = dir + "/.filler";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENOSPC;
  static const char block[4096] = {};
  bool full = false;
  // Whole blocks first, then single bytes to use up any space too small for a block. The last pass
  // decides the result.
  for (size_t piece : {sizeof block, (size_t)1}) {
    for (;;) {
      const ssize_t n = write(fd, block, piece);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        full = errno == ENOSPC;
        break;
      }
    }
  }
  close(fd);
  return full;
}

}  // namespace zt
