// Files from the user's own folders (card saves, autosaves, mod options,
// controller layouts, settings, HD packs, mods): opened without blocking and
// held to a regular file, so a FIFO never waits for a writer, a device is
// never read for ever and a folder never stands in for a file; and kept to
// their folder, so a symbolic link inside it cannot lead a read or a write
// somewhere else (the folder itself, named by the user or the default, may
// be a link). Header only, with no other platform code: the launcher's
// 64-bit build includes it too.
#pragma once
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// What a path holds that is not a regular file, to follow the path in a log
// line ("a FIFO"); null for a regular file.
inline const char *pc_file_kind(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

// True when `real` (a resolved path) is `real_folder` or lies inside it.
inline bool pc_real_path_within(const char *real, const char *real_folder) {
  const size_t n = strlen(real_folder);
  if (n == 1 && real_folder[0] == '/') return real[0] == '/';
  return strncmp(real, real_folder, n) == 0 && (real[n] == 0 || real[n] == '/');
}

// Why `path` may not be used as a file of `folder` (null: no folder to keep
// to): false with `why` set when a link on the way loops or leads out of the
// folder; true when the path is inside it or does not exist yet (its parent
// is then held to the folder, for a file about to be created).
inline bool pc_user_path_ok(const char *path, const char *folder, char *why, size_t why_size) {
  char real[PATH_MAX], real_folder[PATH_MAX];
  if (realpath(path, real)) {
    if (!folder || !realpath(folder, real_folder) || pc_real_path_within(real, real_folder)) return true;
    snprintf(why, why_size, "leads out of %s (to %s)", folder, real);
    errno = EXDEV;
    return false;
  }
  const int e = errno;
  if (e == ELOOP) {
    snprintf(why, why_size, "is a loop of symbolic links");
    errno = ELOOP;
    return false;
  }
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link to nothing: a file created through it would land where it points.
    char target[PATH_MAX];
    const ssize_t n = readlink(path, target, sizeof target - 1);
    target[n > 0 ? n : 0] = 0;
    snprintf(why, why_size, "is a symbolic link to %s, which is not there", target);
    errno = ENOENT;
    return false;
  }
  if (folder && (e == ENOENT || e == ENOTDIR)) {
    // Not there yet: the folder it would be made in must be inside.
    char parent[PATH_MAX];
    const char *slash = strrchr(path, '/');
    const size_t len = slash ? (size_t)(slash - path) : 0;
    if (len >= sizeof parent) return true;
    if (!slash) snprintf(parent, sizeof parent, ".");
    else snprintf(parent, sizeof parent, "%.*s", len ? (int)len : 1, path);
    if (realpath(parent, real) && realpath(folder, real_folder) && !pc_real_path_within(real, real_folder)) {
      snprintf(why, why_size, "lies in %s, outside %s", real, folder);
      errno = EXDEV;
      return false;
    }
  }
  errno = e;
  return true;
}

// Opens `path` (open(2) `flags` and `mode`) as a regular file of `folder`
// (null: any place), never blocking: the descriptor, or -1 with `why` set
// (what the path is, where a link leads, or the host's error text) and
// errno that of the failure (ENOENT or ENOTDIR: nothing there; EINVAL:
// something that is not a regular file; ELOOP and EXDEV: a link refused).
inline int pc_user_open(const char *path, int flags, mode_t mode, const char *folder, char *why, size_t why_size) {
  if (!pc_user_path_ok(path, folder, why, why_size)) return -1;
  // What is there before opening: a FIFO opened for writing without a
  // reader, or a socket, would not open at all to be told apart.
  struct stat st;
  if (stat(path, &st) == 0 && pc_file_kind(st.st_mode)) {
    snprintf(why, why_size, "is %s, not a file", pc_file_kind(st.st_mode));
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) {
    const int e = errno;
    if (e == ELOOP) snprintf(why, why_size, "is a loop of symbolic links");
    else snprintf(why, why_size, "cannot be opened: %s", strerror(e));
    errno = e;
    return -1;
  }
  // Checked again on what opened: the path may have changed in between.
  if (fstat(fd, &st) != 0 || pc_file_kind(st.st_mode)) {
    const int e = errno;
    close(fd);
    if (pc_file_kind(st.st_mode)) snprintf(why, why_size, "is %s, not a file", pc_file_kind(st.st_mode));
    else snprintf(why, why_size, "cannot be read: %s", strerror(e));
    errno = EINVAL;
    return -1;
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// The same as a stdio stream ("r", "w", "a" as fopen, binary either way).
inline FILE *pc_user_fopen(const char *path, const char *how, const char *folder, char *why, size_t why_size) {
  int flags = O_RDONLY;
  if (how[0] == 'w') flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (how[0] == 'a') flags = O_WRONLY | O_CREAT | O_APPEND;
  if (strchr(how, '+')) flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  const int fd = pc_user_open(path, flags, 0644, folder, why, why_size);
  if (fd < 0) return nullptr;
  char mode[4] = {how[0], (char)(strchr(how, '+') ? '+' : 0), 0, 0};
  FILE *f = fdopen(fd, mode);
  if (!f) {
    snprintf(why, why_size, "cannot be opened: %s", strerror(errno));
    close(fd);
  }
  return f;
}

// A listed entry `name` of `folder`: its status (links followed) in `st`,
// or false with `why` set when it cannot be read or a link on the way
// loops or leads out of the folder.
inline bool pc_user_entry(const char *folder, const char *name, struct stat *st, char *why, size_t why_size) {
  char path[PATH_MAX];
  if ((size_t)snprintf(path, sizeof path, "%s/%s", folder, name) >= sizeof path) {
    snprintf(why, why_size, "has a path too long to use");
    return false;
  }
  if (!pc_user_path_ok(path, folder, why, why_size)) return false;
  if (stat(path, st) != 0) {
    snprintf(why, why_size, "cannot be read: %s", strerror(errno));
    return false;
  }
  return true;
}

// True when folder `a` is folder `b` or lies inside it, links resolved
// (false when either is not there).
inline bool pc_folder_within(const char *a, const char *b) {
  char ra[PATH_MAX], rb[PATH_MAX];
  return realpath(a, ra) && realpath(b, rb) && pc_real_path_within(ra, rb);
}
