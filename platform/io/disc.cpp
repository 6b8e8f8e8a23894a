#include "platform/io/disc.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/core/env.h"
#include "platform/core/iso9660.h"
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

struct Record {
  u32 sector, size;
  u8 date[7];
};

// Scans the directory at (sector, size) of the volume at `base` for `comp`,
// a sector at a time: a corrupt record ends only its own sector's walk.
bool find_in_dir(int fd, u32 base, u32 dir_sector, u32 dir_size, const char *comp, size_t comp_len, Record *out) {
  u8 sec[PC_ISO_SECTOR];
  for (u32 n = 0; (u64)n * PC_ISO_SECTOR < dir_size; ++n) {
    if (!read_sector(fd, base + dir_sector + n, sec)) return false;
    const IsoWalk walk = iso_walk_records(sec, PC_ISO_SECTOR, [&](const IsoDirRecord &r) {
      if (!iso_name_is(r, comp, comp_len, true)) return false;
      out->sector = r.extent;
      out->size = r.size;
      memcpy(out->date, r.date, 7);
      return true;
    });
    if (walk == iso_walk_stopped) return true;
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
  if (!read_sector(fd, ISO_PVD_SECTOR, sec) || !iso_is_volume_descriptor(sec)) return 0;
  if (layer == 0) {
    *first_sector = 0;
    return 1;
  }
  if (layer != 1) return 0;
  const u32 s = iso_second_descriptor_sector(sec);
  if (!s || !read_sector(fd, s, sec) || !iso_is_volume_descriptor(sec)) return 0;
  *first_sector = s - ISO_PVD_SECTOR;
  return 1;
}

extern "C" int iso_find(u32 base, const char *path, u32 *sector, u32 *size, u8 *date) {
  std::lock_guard<std::mutex> g(img.lock);
  int fd = open_image();
  if (fd < 0 || !path) return 0;
  u8 sec[PC_ISO_SECTOR];
  if (!read_sector(fd, base + ISO_PVD_SECTOR, sec) || !iso_is_volume_descriptor(sec)) return 0;
  Record dir = {iso_root_extent(sec), iso_root_size(sec), {}};
  const char *p = path;
  for (;;) {
    while (*p == '/' || *p == '\\') ++p;
    if (!*p) return 0;  // no component left to look up
    size_t len = strcspn(p, "/\\");
    const char *next = p + len;
    Record found;
    if (!find_in_dir(fd, base, dir.sector, dir.size, p, len, &found)) return 0;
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

extern "C" int pc_cd_current_disc(void) { return pc_cd_disc; }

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
