// Host file helpers of the save code: folders with parents, copies, whole
// writes that reach the disk, and files replaced only once complete.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/io/memcard_internal.h"

namespace {

// Gives rename a plain function address of the type mc_rename needs.
int host_rename(const char *from, const char *to) { return rename(from, to); }

// Writes the whole buffer and flushes it to disk; false on any failure.
bool write_all_sync(int fd, const void *data, size_t len) {
  const char *p = (const char *)data;
  while (len > 0) {
    ssize_t w = write(fd, p, len);
    if (w < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, since retrying it could loop forever.
    if (w <= 0) return false;
    p += w;
    len -= (size_t)w;
  }
  return fsync(fd) == 0;
}

}  // namespace

// Both sceMcClose and mc_replace_file put finished part files in place through this pointer, so
// assigning it changes both.
int (*mc_rename)(const char *from, const char *to) = host_rename;

// Makes each prefix of the path in turn: "/a/b" makes "/a" at the second slash, then "/a/b" at the
// end.
bool mc_mkdir_p(const std::string &path) {
  if (path.empty()) return false;
  std::string cur;
  cur.reserve(path.size());
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      if (!cur.empty() && cur != "/") {
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
      }
    }
    if (i < path.size()) cur.push_back(path[i]);
  }
  // EEXIST is also what mkdir gives when a plain file has the name, so only this check proves a
  // folder is there.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool mc_copy_file(const std::string &from, const std::string &to) {
  int in = open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  char piece[4096];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ssize_t off = 0;
    // A write may take fewer bytes than asked; the rest of the piece goes out before the next
    // read.
    while (off < n) {
      ssize_t w = write(out, piece + off, (size_t)(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      off += w;
    }
    if (!ok) break;
  }
  if (ok && fsync(out) != 0) ok = false;
  close(in);
  if (close(out) != 0) ok = false;
  // A partial copy must not stay behind to pass for a whole one.
  if (!ok) unlink(to.c_str());
  return ok;
}

bool mc_remove_tree(const std::string &path) {
  struct stat st;
  // lstat looks at a link itself, so a link is unlinked and its target's contents stay. A path
  // already gone counts as removed.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
  if (DIR *d = opendir(path.c_str())) {
    while (dirent *e = readdir(d)) {
      if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
      // The result can be ignored: a child left behind makes the rmdir below fail.
      mc_remove_tree(path + "/" + e->d_name);
    }
    closedir(d);
  }
  return rmdir(path.c_str()) == 0;
}

// Flushes the folder's own entries, so that a rename in it lasts through a crash. Failures are not
// reported.
void mc_sync_dir(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// "d/x" becomes "d/.x" plus the suffix: staying in the same folder keeps the later rename within
// one file system.
std::string mc_part_path(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + name + MC_PART_SUFFIX;
}

bool mc_is_part_name(const char *name) {
  size_t n = strlen(name), s = sizeof(MC_PART_SUFFIX) - 1;
  // At least one character must stand between the dot and the suffix.
  return name[0] == '.' && n > s + 1 && !strcmp(name + n - s, MC_PART_SUFFIX);
}

bool mc_replace_file(const std::string &path, const void *data, size_t len) {
  std::string part = mc_part_path(path);
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = write_all_sync(fd, data, len);
  if (close(fd) != 0) ok = false;
  // The data is flushed before the rename, so the real name never leads to half-written contents.
  if (ok && mc_rename(part.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(part.c_str());
    return false;
  }
  size_t slash = path.rfind('/');
  // For "/x" the slash is at 0, and one character is kept to give "/" rather than an empty path.
  mc_sync_dir(slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1));
  return true;
}
