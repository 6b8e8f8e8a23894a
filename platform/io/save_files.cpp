/*
 * Creates, copies, replaces and removes files and folders on the host, built so that an
 * interrupted write leaves the earlier file in place. Replacement writes a hidden part file beside
 * the target, flushes it, renames it over the target and then flushes the folder. Copies write
 * straight to their destination name and remove it on failure. Errors travel as errno values, so
 * the log lines can give the host's own text.
 */
#include "platform/io/save_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/user_file.h"
#include "platform/core/user_open.h"

namespace {

int host_rename(const char *from, const char *to) { return rename(from, to); }

// A part file made afresh: never through a link or over something left
// there (a folder or a FIFO of that name fails the open).
int create_part(const std::string &part) {
  // A part file left by an interrupted write would make O_EXCL fail, so it goes first; the result
  // is ignored because the open reports what still stands in the way.
  unlink(part.c_str());
  return open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

}  // namespace

int (*mc_rename)(const char *from, const char *to) = host_rename;

int mc_write_all(int fd, const void *data, size_t len) {
  const char *p = (const char *)data;
  while (len > 0) {
    ssize_t w = write(fd, p, len);
    // A signal that arrives before any byte is written is no failure, and the same range is tried
    // again.
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return errno ? errno : EIO;
    if (w == 0) return ENOSPC;
    p += w;
    len -= (size_t)w;
  }
  return 0;
}

bool mc_mkdir_p(const std::string &path) {
  if (path.empty()) return false;
  std::string cur;
  cur.reserve(path.size());
  for (size_t i = 0; i <= path.size(); ++i) {
    // Each slash after the first character ends a prefix, and so does the end of the path: "/a/b"
    // makes "/a", then "/a/b".
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      if (!cur.empty() && cur != "/") {
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) cur.push_back(path[i]);
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  // Callers print errno. When the path exists but is not a folder, stat succeeds and leaves an old
  // value such as EEXIST, so ENOTDIR is set instead.
  if (errno == 0 || stat(path.c_str(), &st) == 0) errno = ENOTDIR;
  return false;
}

bool mc_copy_file(const char *area, const std::string &from, const std::string &to, const std::string &folder) {
  int in = pc_open_user_file(area, from.c_str(), O_RDONLY, 0, folder.c_str());
  if (in < 0) return false;
  int out = create_part(to);
  if (out < 0) {
    pc_log("%s: cannot write %s: %s", area, to.c_str(), strerror(errno));
    close(in);
    return false;
  }
  char piece[4096];
  int err = 0;
  const char *failed = to.c_str();
  for (;;) {
    ssize_t n = read(in, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      failed = from.c_str();
    }
    if (n <= 0) break;
    if ((err = mc_write_all(out, piece, (size_t)n)) != 0) break;
  }
  if (!err && fsync(out) != 0) err = errno;
  close(in);
  // Close can report a late write error, but an earlier error is the one kept.
  if (close(out) != 0 && !err) err = errno;
  if (err) {
    // This compares pointers, not text: `failed` holds one of the two c_str() results, which tells
    // a read failure from a write failure.
    pc_log("%s: cannot %s %s: %s", area, failed == to.c_str() ? "write" : "read", failed, strerror(err));
    unlink(to.c_str());
  }
  return !err;
}

bool mc_remove_tree(const std::string &path) {
  struct stat st;
  // A path that is already gone counts as removed. Because lstat does not follow links, a link to
  // a folder is unlinked and its target left alone.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  if (DIR *d = opendir(path.c_str())) {
    while (dirent *e = readdir(d)) {
      if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
      // A child's failure needs no check here, since whatever remains makes the rmdir below fail.
      mc_remove_tree(path + "/" + e->d_name);
    }
    closedir(d);
  }
  return rmdir(path.c_str()) == 0;
}

void mc_sync_dir(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string mc_part_path(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + MC_PART_SUFFIX;
}

bool mc_is_part_name(const char *name) {
  size_t n = strlen(name), s = sizeof(MC_PART_SUFFIX) - 1;
  // At least one character must stand between the dot and the ending: ".a.zorv-part" (12
  // characters) matches, "..zorv-part" (11) does not.
  return name[0] == '.' && n > s + 1 && !strcmp(name + n - s, MC_PART_SUFFIX);
}

bool mc_replace_file(const char *area, const std::string &path, const void *data, size_t len) {
  // Something that is not a file in its place stays, and is said.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    pc_log("%s: cannot write %s: it is %s, not a file", area, path.c_str(), pc_file_kind(st.st_mode));
    return false;
  }
  std::string part = mc_part_path(path);
  int err = 0;
  int fd = create_part(part);
  if (fd < 0) err = errno;
  if (!err) err = mc_write_all(fd, data, len);
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (!err && fsync(fd) != 0) err = errno;
  if (fd >= 0 && close(fd) != 0 && !err) err = errno;
  if (!err && mc_rename(part.c_str(), path.c_str()) != 0) err = errno ? errno : EIO;
  if (err) {
    pc_log("%s: cannot write %s: %s; the previous file is kept", area, path.c_str(), strerror(err));
    // Without a descriptor this call made no part file, so there is nothing of its own to remove.
    if (fd >= 0) unlink(part.c_str());
    return false;
  }
  size_t slash = path.rfind('/');
  // For "/x" the slash is at 0, and one character is kept so that the folder is "/" and not empty.
  mc_sync_dir(slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1));
  return true;
}
