#include "platform/io/disc.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/retail_fill.h"
#include "platform/core/log.h"

int pc_iso_fd = -2;  // C linkage from the header

namespace {

// Names and path components are compared over at most this many bytes.
const size_t name_max = 63;

u32 le32(const u8 *p) { return p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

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

bool is_volume_descriptor(const u8 *sector) { return memcmp(sector + 1, "CD001", 5) == 0; }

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
        out->sector = le32(r + 2);
        out->size = le32(r + 10);
        memcpy(out->date, r + 18, 7);
        return true;
      }
      off += len;
    }
  }
  return false;
}

}  // namespace

extern "C" const char *pc_iso_path(void) {
  const char *v = pc_env_text("ZORV_ISO");
  return *v ? v : pc_env_default("ZORV_ISO");  // empty counts as unset
}

extern "C" const char *pc_game_dir(void) {
  const char *v = pc_env_text("ZORV_GAME_DIR");
  return *v ? v : pc_env_default("ZORV_GAME_DIR");  // empty counts as unset
}

extern "C" int iso_fd(void) {
  if (pc_iso_fd == -2) {
    const char *path = pc_iso_path();
    char why[128];
    pc_iso_fd = pc_disc_image_open(path, why, sizeof why);
    if (pc_iso_fd < 0) {
      pc_iso_fd = -1;
      pc_log("cannot open ZORV_ISO=%s (%s)", path, why);
    }
  }
  return pc_iso_fd;
}

extern "C" int iso_layer_base(int layer, u32 *first_sector) {
  int fd = iso_fd();
  if (fd < 0) return 0;
  u8 sec[PC_ISO_SECTOR];
  if (!read_sector(fd, 16, sec) || !is_volume_descriptor(sec)) return 0;
  if (layer == 0) {
    *first_sector = 0;
    return 1;
  }
  if (layer != 1) return 0;
  u32 s = le32(sec + 80);
  if (s < 16 || !read_sector(fd, s, sec) || !is_volume_descriptor(sec)) return 0;
  *first_sector = s - 16;
  return 1;
}

extern "C" int iso_find(u32 base, const char *path, u32 *sector, u32 *size, u8 *date) {
  int fd = iso_fd();
  if (fd < 0 || !path) return 0;
  u8 sec[PC_ISO_SECTOR];
  if (!read_sector(fd, base + 16, sec) || !is_volume_descriptor(sec)) return 0;
  Record dir = {le32(sec + 158), le32(sec + 166), {}};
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

u64 pc_iso_read(u32 lbn, u32 count, void *buffer) {
  u64 bytes = (u64)count * PC_ISO_SECTOR;
  if (bytes > SIZE_MAX) return 0;  // no buffer that large exists here
  int fd = iso_fd();
  u64 got = fd < 0 ? 0 : read_at(fd, (u64)lbn * PC_ISO_SECTOR, buffer, bytes);
  if (got < bytes) memset((u8 *)buffer + got, 0, (size_t)(bytes - got));
  return got;
}

void pc_iso_reset(void) {
  if (pc_iso_fd >= 0) close(pc_iso_fd);
  pc_iso_fd = -2;
}
