#include "platform/io/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/io/disc.h"

namespace {

constexpr size_t kComponentMax = 255;
constexpr size_t kFolderMax = 700;

bool is_sep(char c) { return c == '/' || c == '\\'; }

// The spelling of `comp` in `folder`, ignoring case; as written when nothing
// there matches or the folder cannot be read. The 64-bit entry: the 32-bit
// readdir gives up on file systems with large inode numbers or offsets.
void host_spelling(const char *folder, char *comp) {
  DIR *d = opendir(folder);
  if (!d) return;
  while (const dirent64 *e = readdir64(d)) {
    if (strcasecmp(e->d_name, comp) == 0) {
      snprintf(comp, kComponentMax + 1, "%s", e->d_name);
      break;
    }
  }
  closedir(d);
}

bool refuse(const char *name, const char *why, int err) {
  pc_log("file: %s refused: %s", name, why);
  errno = err;
  return false;
}

// The hard disk's devices ("hdd0:", "hdd:", "pfs:", "pfs1:" ...): the drive
// is not there, so their names never reach a host path.
bool hdd_device(const char *name) {
  for (const char *device : {"hdd", "pfs"}) {
    if (strncmp(name, device, 3) != 0) continue;
    const char *p = name + 3;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == ':') return true;
  }
  return false;
}

}  // namespace

bool pc_io_map_path(const char *name, char *out, size_t size) {
  const char *root = ".";
  const char *path = name;
  const char *colon = strchr(name, ':');
  if (strncmp(name, "cdrom", 5) == 0) {
    root = pc_game_dir();
    path = colon ? colon + 1 : "";
  } else if (strncmp(name, "host", 4) == 0) {
    path = colon ? colon + 1 : name;
  }
  char built[PC_IO_PATH_MAX];
  if (size > sizeof built) size = sizeof built;
  if ((size_t)snprintf(built, size, "%s", root) >= size) return refuse(name, "path too long", ENAMETOOLONG);

  const char *p = path;
  while (*p) {
    if (is_sep(*p)) {
      ++p;
      continue;
    }
    char comp[kComponentMax + 1];
    size_t n = 0;
    while (*p && !is_sep(*p) && *p != ';' && n < kComponentMax) comp[n++] = *p++;
    comp[n] = '\0';
    if (*p == ';')
      while (*p && !is_sep(*p)) ++p;  // the disc's file-number suffix
    if (n == 0) continue;
    // A console path never leaves its folder.
    if (strcmp(comp, "..") == 0) return refuse(name, "\"..\" would leave the game folder", EACCES);
    // Too deep for a host path: refused rather than cut to another name.
    if (strlen(built) > kFolderMax) return refuse(name, "path too long", ENAMETOOLONG);
    host_spelling(built, comp);
    size_t len = strlen(built);
    if (len + 1 + n >= size) return refuse(name, "path too long", ENAMETOOLONG);
    built[len] = '/';
    memcpy(built + len + 1, comp, n + 1);
  }
  memcpy(out, built, strlen(built) + 1);
  return true;
}

extern "C" {

s32 sceOpen(const char *name, s32 flags) {
  if (hdd_device(name)) {
    PC_STUB("hdd", "sceOpen");
    return -1;
  }
  char path[PC_IO_PATH_MAX];
  if (!pc_io_map_path(name, path, sizeof path)) return -1;
  int access = flags & PC_IO_ACCESS;
  // Large-file open: a big disc file still opens; the console's 32-bit
  // offsets reach its first 2 GiB.
  int host = O_LARGEFILE | (access == PC_IO_WRITE ? O_WRONLY : access == PC_IO_RDWR ? O_RDWR : O_RDONLY);
  if (flags & PC_IO_APPEND) host |= O_APPEND;
  if (flags & PC_IO_CREAT) host |= O_CREAT;
  if (flags & PC_IO_TRUNC) host |= O_TRUNC;
  int fd = open(path, host, 0644);
  if (fd < 0 || pc_trace) pc_log("sceOpen(%s) -> %s = %d", name, path, fd);
  return fd;
}

s32 sceClose(s32 fd) { return close(fd); }
// A negative size is refused: as a host size it would be about 4 GiB.
s32 sceRead(s32 fd, void *buf, s32 size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  return (s32)read(fd, buf, (size_t)size);
}

s32 sceWrite(s32 fd, const void *buf, s32 size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  return (s32)write(fd, buf, (size_t)size);
}

s32 sceLseek(s32 fd, s32 offset, s32 whence) {
  static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (whence < 0 || whence > 2) {
    errno = EINVAL;
    return -1;
  }
  return (s32)lseek(fd, offset, origins[whence]);
}

s32 sceRemove(const char *name) {
  if (hdd_device(name)) {
    PC_STUB("hdd", "sceRemove");
    return -1;
  }
  char path[PC_IO_PATH_MAX];
  if (!pc_io_map_path(name, path, sizeof path)) return -1;
  return unlink(path);
}

s32 sceMkdir(const char *name, s32 mode) {
  if (hdd_device(name)) {
    PC_STUB("hdd", "sceMkdir");
    return -1;
  }
  char path[PC_IO_PATH_MAX];
  if (!pc_io_map_path(name, path, sizeof path)) return -1;
  return mkdir(path, mode ? (mode_t)mode : 0755);
}

// The console's hard disk is not there.
s32 sceDopen(const char *) {
  PC_STUB("hdd", "sceDopen");
  return -1;
}
s32 sceDread(s32, void *) {
  PC_STUB("hdd", "sceDread");
  return 0;
}
s32 sceDclose(s32) {
  PC_STUB("hdd", "sceDclose");
  return 0;
}
s32 sceGetstat(const char *, void *) {
  PC_STUB("hdd", "sceGetstat");
  return -1;
}
s32 sceChstat(const char *, void *, u32) {
  PC_STUB("hdd", "sceChstat");
  return -1;
}
s32 sceMount(const char *, const char *, s32, const char *, s32) {
  PC_STUB("hdd", "sceMount");
  return -1;
}
s32 sceUmount(const char *) {
  PC_STUB("hdd", "sceUmount");
  return -1;
}
s32 sceFormat(const char *, const char *, void *, s32) {
  PC_STUB("hdd", "sceFormat");
  return -1;
}
s32 sceDevctl(const char *, s32, void *, u32, void *, u32) {
  PC_STUB("hdd", "sceDevctl");
  return -1;
}
s32 sceIoctl2(s32, s32, void *, u32, void *, u32) {
  PC_STUB("hdd", "sceIoctl2");
  return -1;
}
s32 sceFsReset(void) {
  PC_STUB("hdd", "sceFsReset");
  return 0;
}

}  // extern "C"
