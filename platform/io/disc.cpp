#include "platform/io/disc.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/retail_fill.h"

// C linkage from the header.
int pc_iso_fd = -2;
int pc_cd_disc = 1;
int pc_tray_changed;

namespace {

// The first disc's default image when that file is there, and the second's.
const char disc1_default[] = "game/disc1.iso";
const char disc2_default[] = "game/disc2.iso";
// A read count's bits in a program of two discs.
const u32 read_count_mask = 0xFFFFFF;

// The game switches discs on its own thread while the sound and movie
// services may be reading: the image is opened, read and closed under one
// lock, so that no read meets a closed (or reused) file.
struct Image {
  std::mutex lock;
};
Image img;

bool is_disc2() { return pc_variant.two_discs && pc_cd_disc == 2; }

bool readable_file(const char *path) {
  struct stat64 st;
  return stat64(path, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) && access(path, R_OK) == 0;
}

// iso_fd with the lock held.
int open_image() {
  if (pc_iso_fd == -2) {
    const char *path = pc_iso_path();
    char why[128];
    pc_iso_fd = pc_disc_image_open(path, why, sizeof why);
    if (pc_iso_fd < 0) {
      pc_iso_fd = -1;
      pc_log("cannot open %s=%s (%s)", pc_iso_variable(), path, why);
    }
  }
  return pc_iso_fd;
}

// Names and path components are compared over at most this many bytes.
const size_t name_max = 63;

// Reads n bytes at byte `at`; DVD images pass 4 GiB, hence the 64-bit calls.
// Returns the bytes read before the end of the file or an error.
u64 read_at(int fd, u64 at, void *buffer, u64 n) {
  u8 *p = (u8 *)buffer;
  u64 done = 0;
  while (done < n) {
    u64 want = n - done;
    if (want > 0x40000000u) want = 0x40000000u;
    ssize_t got = pread64(fd, p + done, (size_t)want, (off64_t)(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += (u64)got;
  }
  return done;
}

bool read_sector(int fd, u32 lbn, u8 *sector) {
  return read_at(fd, (u64)lbn * PC_ISO_SECTOR, sector, PC_ISO_SECTOR) == PC_ISO_SECTOR;
}

// A record name matches a path component ignoring case, and "NAME.EXT;1"
// matches a component "NAME.EXT" written without the file number.
bool name_matches(const u8 *name, size_t name_len, const char *comp, size_t comp_len) {
  if (name_len > name_max) name_len = name_max;
  if (name_len == comp_len && strncasecmp((const char *)name, comp, comp_len) == 0) return true;
  const u8 *semi = (const u8 *)memchr(name, ';', name_len);
  if (!semi || memchr(comp, ';', comp_len)) return false;
  size_t stem = (size_t)(semi - name);
  return stem == comp_len && strncasecmp((const char *)name, comp, comp_len) == 0;
}

struct Record {
  u32 sector, size;
  u8 date[7];
};

// Scans the directory at (sector, size) of the volume at `base` for `comp`.
bool find_in_dir(int fd, u32 base, u32 dir_sector, u32 dir_size, const char *comp, size_t comp_len, Record *out) {
  u8 sec[PC_ISO_SECTOR];
  for (u32 n = 0; (u64)n * PC_ISO_SECTOR < dir_size; ++n) {
    if (!read_sector(fd, base + dir_sector + n, sec)) return false;
    for (u32 off = 0; off < PC_ISO_SECTOR;) {
      const u8 *r = sec + off;
      u32 len = r[0];
      if (len == 0) break;  // the rest of this sector is padding
      // A record shorter than its fixed part, or one reaching past the
      // sector or holding a name longer than itself, is corrupt: stop here.
      if (len < 33 || off + len > PC_ISO_SECTOR || 33u + r[32] > len) break;
      if (name_matches(r + 33, r[32], comp, comp_len)) {
        out->sector = pc_rf_le32(r + 2);
        out->size = pc_rf_le32(r + 10);
        memcpy(out->date, r + 18, 7);
        return true;
      }
      off += len;
    }
  }
  return false;
}

}  // namespace

// Empty variables count as unset.
extern "C" const char *pc_iso_path(void) {
  if (is_disc2()) {
    const char *v = pc_env_text("ZORV_ISO2", "");
    return *v ? v : disc2_default;
  }
  const char *v = pc_env_text("ZORV_ISO", "");
  if (*v) return v;
  if (pc_variant.two_discs && readable_file(disc1_default)) return disc1_default;
  return pc_env_default("ZORV_ISO");
}

extern "C" const char *pc_iso_variable(void) { return is_disc2() ? "ZORV_ISO2" : "ZORV_ISO"; }

extern "C" const char *pc_game_dir(void) {
  const char *v = pc_env_text("ZORV_GAME_DIR");
  return *v ? v : pc_env_default("ZORV_GAME_DIR");  // empty counts as unset
}

extern "C" int iso_fd(void) {
  std::lock_guard<std::mutex> g(img.lock);
  return open_image();
}

extern "C" int iso_layer_base(int layer, u32 *first_sector) {
  std::lock_guard<std::mutex> g(img.lock);
  int fd = open_image();
  if (fd < 0) return 0;
  u8 sec[PC_ISO_SECTOR];
  if (!read_sector(fd, 16, sec) || !pc_rf_volume_descriptor(sec)) return 0;
  if (layer == 0) {
    *first_sector = 0;
    return 1;
  }
  if (layer != 1) return 0;
  u32 s = pc_rf_le32(sec + 80);
  if (s < 16 || !read_sector(fd, s, sec) || !pc_rf_volume_descriptor(sec)) return 0;
  *first_sector = s - 16;
  return 1;
}

extern "C" int iso_find(u32 base, const char *path, u32 *sector, u32 *size, u8 *date) {
  std::lock_guard<std::mutex> g(img.lock);
  int fd = open_image();
  if (fd < 0 || !path) return 0;
  u8 sec[PC_ISO_SECTOR];
  if (!read_sector(fd, base + 16, sec) || !pc_rf_volume_descriptor(sec)) return 0;
  Record dir = {pc_rf_le32(sec + 158), pc_rf_le32(sec + 166), {}};
  const char *p = path;
  for (;;) {
    while (*p == '/' || *p == '\\') ++p;
    if (!*p) return 0;  // no component left to look up
    size_t len = strcspn(p, "/\\");
    const char *next = p + len;
    Record found;
    if (!find_in_dir(fd, base, dir.sector, dir.size, p, len > name_max ? name_max : len, &found)) return 0;
    if (!*next) {
      *sector = base + found.sector;
      *size = found.size;
      if (date) memcpy(date, found.date, 7);
      return 1;
    }
    dir = found;
    p = next;
  }
}

u32 pc_iso_read_sectors(u32 count) { return pc_variant.two_discs ? count & read_count_mask : count; }

u64 pc_iso_read(u32 lbn, u32 count, void *buffer) {
  u64 bytes = (u64)pc_iso_read_sectors(count) * PC_ISO_SECTOR;
  if (bytes > SIZE_MAX) return 0;  // no buffer that large exists here
  std::lock_guard<std::mutex> g(img.lock);
  int fd = open_image();
  u64 got = fd < 0 ? 0 : read_at(fd, (u64)lbn * PC_ISO_SECTOR, buffer, bytes);
  if (got < bytes) memset((u8 *)buffer + got, 0, (size_t)(bytes - got));
  return got;
}

u64 pc_iso_size(void) {
  std::lock_guard<std::mutex> g(img.lock);
  int fd = open_image();
  off64_t end = fd < 0 ? -1 : lseek64(fd, 0, SEEK_END);  // block devices too; reads never use the offset
  return end > 0 ? (u64)end : 0;
}

void pc_iso_reset(void) {
  std::lock_guard<std::mutex> g(img.lock);
  if (pc_iso_fd >= 0) close(pc_iso_fd);
  pc_iso_fd = -2;
}

extern "C" void pc_cd_reopen(void) { pc_iso_reset(); }

extern "C" int pc_cd_request_disc(int disc) {
  if (!pc_variant.two_discs || (disc != 1 && disc != 2)) return 0;
  std::lock_guard<std::mutex> g(img.lock);
  const int old = pc_cd_disc;
  if (disc == old) return 0;
  pc_cd_disc = disc;
  const char *path = pc_iso_path();
  const char *suffix = disc == 2 ? "2" : "";
  char why[128];
  // Opened now, so that a disc the game cannot read is never switched to.
  const int fd = pc_disc_image_open(path, why, sizeof why);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      pc_log("disc %d requested but %s is missing (set ZORV_ISO%s)", disc, path, suffix);
    else if (errno)
      pc_log("disc %d requested but %s cannot be opened (%s) (set ZORV_ISO%s)", disc, path, why, suffix);
    else
      pc_log("disc %d requested but %s %s (set ZORV_ISO%s)", disc, path, why, suffix);
    pc_cd_disc = old;
    return 0;
  }
  pc_log("disc change: disc %d -> %d (%s)", old, disc, path);
  if (pc_iso_fd >= 0) close(pc_iso_fd);
  pc_iso_fd = fd;
  pc_tray_changed = 1;
  return 1;
}
