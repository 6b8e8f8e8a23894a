#include "platform/core/retail_fill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"

namespace {

const u32 sector_bytes = 2048;
const u32 root_max = 0x100000;  // a larger root directory is not a game disc's

bool read_at(int fd, u64 at, void *buffer, u32 n) {
  u8 *p = (u8 *)buffer;
  u32 done = 0;
  while (done < n) {
    ssize_t got = pread64(fd, p + done, n - done, (off64_t)(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += (u32)got;
  }
  return true;
}

bool starts_with(const u8 *s, u32 len, const char *prefix) {
  u32 n = (u32)strlen(prefix);
  return len >= n && memcmp(s, prefix, n) == 0;
}

}  // namespace

extern "C" u32 pc_rf_le32(const u8 *p) { return p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

extern "C" int pc_rf_volume_descriptor(const u8 *sector) { return memcmp(sector + 1, "CD001", 5) == 0; }

extern "C" u64 pc_rf_fnv(const void *bytes, u32 length) {
  const u8 *p = (const u8 *)bytes;
  u64 h = 0xCBF29CE484222325ull;
  for (u32 i = 0; i < length; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

extern "C" int pc_rf_find(int fd, const char *name, s32 *sector, u32 *size) {
  u8 pvd[sector_bytes];
  if (!read_at(fd, 16 * sector_bytes, pvd, sector_bytes) || !pc_rf_volume_descriptor(pvd)) return 0;
  const u8 *root = pvd + 156;
  u32 dir_sector = pc_rf_le32(root + 2), dir_size = pc_rf_le32(root + 10);
  if (dir_size > root_max) return 0;
  u8 *dir = (u8 *)malloc(dir_size ? dir_size : 1);
  if (!dir) return 0;
  if (!read_at(fd, (u64)dir_sector * sector_bytes, dir, dir_size)) {
    free(dir);
    return 0;
  }
  const u32 want = (u32)strlen(name);
  const bool boot_name = starts_with((const u8 *)name, want, "SLUS_");
  for (u32 off = 0; off < dir_size;) {
    const u8 *r = dir + off;
    u32 len = r[0];
    if (len == 0) {
      off = (off / sector_bytes + 1) * sector_bytes;
      continue;
    }
    // A record that does not hold its own fixed part and name is corrupt:
    // nothing after it can be trusted.
    if (len < 33 || off + len > dir_size || 33u + r[32] > len) break;
    const u8 *rec_name = r + 33;
    u32 rec_len = r[32];
    if (rec_len >= want && memcmp(rec_name, name, want) == 0 && (rec_len == want || rec_name[want] == ';')) {
      *sector = (s32)pc_rf_le32(r + 2);
      *size = pc_rf_le32(r + 10);
      free(dir);
      return 1;
    }
    // The boot file of another release of the game: used unless the wanted
    // name itself turns up later.
    if (boot_name && rec_len > 5 && starts_with(rec_name, rec_len, "SLUS_") && *sector == -1) {
      *sector = (s32)pc_rf_le32(r + 2);
      *size = pc_rf_le32(r + 10);
    }
    off += len;
  }
  free(dir);
  return *sector != -1;
}

extern "C" int pc_rf_is_iso(int fd) {
  u8 pvd[sector_bytes];
  return read_at(fd, 16 * sector_bytes, pvd, sector_bytes) && pc_rf_volume_descriptor(pvd);
}

extern "C" int pc_disc_image_open(const char *path, char *why, size_t why_size) {
  // Not blocking: a FIFO's open would wait for a writer for ever.
  int fd = open64(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat64 st;
  if (fd < 0) {
    int e = errno;
    // A socket does not open at all: named for what it is.
    if (stat64(path, &st) == 0 && S_ISSOCK(st.st_mode)) {
      snprintf(why, why_size, "is a socket, not a file or a block device");
      errno = 0;
      return -1;
    }
    snprintf(why, why_size, "%s", strerror(e));
    errno = e;
    return -1;
  }
  const char *what = nullptr;
  if (fstat64(fd, &st) != 0)
    what = strerror(errno);
  else if (S_ISDIR(st.st_mode))
    what = "is a folder, not a file";
  else if (S_ISFIFO(st.st_mode))
    what = "is a FIFO, not a file or a block device";
  else if (S_ISSOCK(st.st_mode))
    what = "is a socket, not a file or a block device";
  else if (S_ISCHR(st.st_mode))
    what = "is a character device, not a file or a block device";
  else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    what = "is not a file or a block device";
  else if (S_ISREG(st.st_mode) && st.st_size == 0)
    what = "is empty";
  if (what) {
    close(fd);
    snprintf(why, why_size, "%s", what);
    errno = 0;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

extern "C" void pc_rf_fail(const char *path, const char *message) {
  fprintf(stderr,
          "zorvanel: %s\n  (disc image: %s)\n  This build reads parts of the game program from your own NTSC-U "
          "disc image.\n",
          message, path ? path : "none: set ZORV_ISO");
  fflush(stderr);
  pc_exit(PC_EXIT_FATAL);
}

namespace {

// The first of the images a program may use that is a readable ISO 9660
// image, or -1 with `message` saying why (and *path the image it is about,
// or null). Each candidate passed over before the one used is named once it
// is found. With none, the first that opened at all is used as before (it
// fails as a wrong disc) unless ZORV_ISO itself cannot serve; else the
// failure is the first candidate's that is there but cannot serve (or
// ZORV_ISO's own).
int open_image(const char **path, char *message, size_t message_size) {
  // As set: an unset or empty ZORV_ISO is reported as none.
  const char *iso = pc_env_raw("ZORV_ISO");
  const char *iso2 = pc_env_text("ZORV_ISO2");
  struct Candidate {
    const char *path, *variable;
  };
  const Candidate candidates[] = {{iso, "ZORV_ISO"}, {iso2, "ZORV_ISO2"}, {"game/disc.iso", nullptr},
                                  {"game/disc1.iso", nullptr}};
  int fallback_fd = -1;
  const char *fallback = nullptr;
  char why[128], said[256];
  char skipped[4][320];
  int skips = 0;
  const char *fail_path = nullptr;
  char fail_message[256] = "";
  for (const Candidate &c : candidates) {
    if (!c.path || !*c.path) continue;
    const int opened = pc_disc_image_open(c.path, why, sizeof why);
    const int open_errno = errno;
    if (opened >= 0 && pc_rf_is_iso(opened)) {
      if (fallback_fd >= 0) close(fallback_fd);
      for (int i = 0; i < skips; ++i) pc_log("disc pieces: skipped %s", skipped[i]);
      *path = c.path;
      return opened;
    }
    if (opened >= 0) {
      snprintf(said, sizeof said, "the disc image is not an ISO 9660 image");
      if (fallback_fd < 0) {
        fallback_fd = opened;
        fallback = c.path;
      } else {
        close(opened);
      }
    } else if (open_errno) {
      snprintf(said, sizeof said, "cannot open the disc image (%s)", why);
    } else {
      snprintf(said, sizeof said, "the disc image %s", why);
    }
    // A default name that is not there is no choice anyone made.
    const bool missing = opened < 0 && (open_errno == ENOENT || open_errno == ENOTDIR);
    if (!missing || c.variable)
      snprintf(skipped[skips++], sizeof skipped[0], "%s%s%s%s: %s", c.path, c.variable ? " (" : "",
               c.variable ? c.variable : "", c.variable ? ")" : "", said);
    if (opened < 0 && !fail_path && (!missing || c.path == iso)) {
      fail_path = c.path;
      snprintf(fail_message, sizeof fail_message, "%s", said);
    }
  }
  if (fallback_fd >= 0 && !(fail_path && fail_path == iso)) {
    *path = fallback;
    return fallback_fd;
  }
  if (fallback_fd >= 0) close(fallback_fd);
  snprintf(message, message_size, "%s", fail_path ? fail_message : "cannot open the disc image");
  *path = fail_path ? fail_path : iso && *iso ? iso : nullptr;
  return -1;
}

}  // namespace

void pc_retail_fill_rows(const pc_retail_fill_row *rows) {
  if (pc_env_flag("ZORV_PC_NO_RETAIL_FILL")) return;  // any value, even empty or 0
  const char *path = nullptr;
  char message[256];
  int fd = open_image(&path, message, sizeof message);
  if (fd < 0) {
    // A program without pieces starts without its disc all the same,
    // unless the image named is no file at all (a socket, a FIFO, a
    // folder): that is a mistake to be told, as with pieces.
    struct stat64 st;
    if (!rows->destination && path && stat64(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
      pc_rf_fail(path, message);
    if (!rows->destination) {
      pc_log("%s (disc image: %s): starting without a disc", message, path ? path : "none: set ZORV_ISO");
      return;
    }
    pc_rf_fail(path, message);
  }

  int unverified = 0, total = 0;
  for (const pc_retail_fill_row *row = rows; row->destination; ++row, ++total) {
    s32 sector = -1;
    u32 size = 0;
    if (!pc_rf_find(fd, row->file, &sector, &size)) {
      snprintf(message, sizeof message, "%s is missing from the disc image (wrong game or disc?)", row->file);
      pc_rf_fail(path, message);
    }
    if ((u64)size < (u64)row->offset + row->length) {
      // All that the table reads of this file, not only this piece.
      u64 wanted = 0;
      for (const pc_retail_fill_row *r = rows; r->destination; ++r)
        if (strcmp(r->file, row->file) == 0 && (u64)r->offset + r->length > wanted) wanted = (u64)r->offset + r->length;
      snprintf(message, sizeof message, "%s is on the disc image but too short (%u bytes, %llu wanted)", row->file,
               size, (unsigned long long)wanted);
      pc_rf_fail(path, message);
    }
    if (!read_at(fd, (u64)(u32)sector * sector_bytes + row->offset, row->destination, row->length)) {
      snprintf(message, sizeof message, "%s cannot be read from the disc image (is the image cut short?)", row->file);
      pc_rf_fail(path, message);
    }
    if (row->digest == 0) {
      ++unverified;
    } else if (pc_rf_fnv(row->destination, row->length) != row->digest) {
      snprintf(message, sizeof message, "%s on this disc is not the NTSC-U release this port was built from",
               row->file);
      pc_rf_fail(path, message);
    }
  }
  close(fd);
  if (unverified)
    pc_log("disc pieces: %d of %d read from %s unverified (their digests are not known in this build)", unverified,
           total, path);
}
