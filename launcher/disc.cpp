/*
 * Decides whether a file is the expected disc and reads folders and byte ranges out of it.
 * disc_open checks the volume descriptor, notes a second layer if there is one, and looks for the
 * boot file named by the disc_expect globals, which have to be set first. A successful open leaves
 * a descriptor that disc_read uses and disc_close gives back. scan_dir and check_discs run the
 * same check over found files and chosen paths, and leave their results in the shared launcher
 * state.
 */
#include "launcher/disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "launcher/lp.h"
#include "launcher/state.h"
#include "platform/core/iso9660.h"

const char *disc_expect_file = "SLUS_971.03";
const char *disc_expect_name = "Zorvanel Phasel I (USA, SLUS-97103)";
uint32_t disc_expect_min = 0x2DC3B8;

namespace {

const uint64_t pvd_offset = ISO_PVD_SECTOR * disc_sector;
// A folder's size comes from the image itself, so it is capped before it is used for an
// allocation.
const uint32_t folder_max = 16u << 20;
const size_t copy_piece = 1u << 20;
const int64_t search_min_size = 1ll << 30;

void set_err(char *err, size_t size, const char *text) {
  if (size) snprintf(err, size, "%s", text);
}

}  // namespace

// Fills globals, so the choice holds for later disc_open calls until the next disc_expect;
// check_discs and scan_dir change it too.
void disc_expect(int game, int slot) {
  disc_expect_file = games[game].boot_file[slot];
  disc_expect_name = games[game].disc_name[slot];
  disc_expect_min = games[game].boot_min[slot];
}

void disc_log_refusal(const char *path, const char *reason) {
  fprintf(stderr, "zorvanel-launcher: %s: %s\n", path, reason);
}

// Reads all of len or fails: short reads are continued, and the end of the file counts as an
// error. bytes_read grows with each part, even when a later part fails.
int disc_read(DiscImage *disc, uint64_t offset, void *buf, size_t len) {
  if (disc->fd < 0) return -1;
  char *p = (char *)buf;
  while (len > 0) {
    ssize_t n = pread(disc->fd, p, len, (off_t)offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    disc->bytes_read += (uint64_t)n;
    p += n;
    offset += (uint64_t)n;
    len -= (size_t)n;
  }
  return 0;
}

void disc_close(DiscImage *disc) {
  if (disc->fd >= 0) close(disc->fd);
  disc->fd = -1;
}

int records(DiscImage *disc, uint32_t base, uint32_t extent, uint32_t size, DirRecord **out) {
  *out = nullptr;
  if (size > folder_max) return -1;
  unsigned char *buf = (unsigned char *)malloc(size ? size : 1);
  if (!buf) return -1;
  // Widened to 64 bits before the multiplication, because a byte offset on a DVD can pass 4 GB.
  if (size && disc_read(disc, ((uint64_t)base + extent) * disc_sector, buf, size) != 0) {
    free(buf);
    return -1;
  }
  int n = 0, cap = 64;
  DirRecord *v = (DirRecord *)malloc(sizeof(DirRecord) * cap);
  if (v)
    iso_walk_records(buf, size, [&](const IsoDirRecord &r) {
      if (r.self_or_parent) return false;
      if (n == cap) {
        DirRecord *grown = (DirRecord *)realloc(v, sizeof(DirRecord) * cap * 2);
        if (!grown) return true;
        v = grown;
        cap *= 2;
      }
      DirRecord &d = v[n++];
      const uint32_t k = r.stem_len < sizeof d.name - 1 ? r.stem_len : (uint32_t)sizeof d.name - 1;
      memcpy(d.name, r.name, k);
      d.name[k] = 0;
      d.extent = r.extent;
      d.size = r.size;
      d.is_dir = r.is_dir;
      return false;
    });
  free(buf);
  if (!v) return -1;
  *out = v;
  return n;
}

int disc_open(DiscImage *disc, const char *path, char *err, size_t err_size) {
  memset(disc, 0, sizeof *disc);
  // The memset left 0 here, which is a valid descriptor that disc_close would close.
  disc->fd = -1;
  snprintf(disc->path, sizeof disc->path, "%s", path);
  disc->fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (disc->fd < 0 || fstat(disc->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    disc_close(disc);
    disc->refusal = disc_unreadable;
    set_err(err, err_size, "Cannot open this file.");
    return -1;
  }
  disc->file_size = (uint64_t)st.st_size;
  unsigned char pvd[disc_sector];
  if (disc_read(disc, pvd_offset, pvd, sizeof pvd) != 0 || !iso_is_volume_descriptor(pvd)) {
    disc_close(disc);
    disc->refusal = disc_not_iso;
    set_err(err, err_size, "This is not a disc image (.iso).");
    return -1;
  }
  const uint32_t second = iso_second_descriptor_sector(pvd);
  disc->layers = 1;
  disc->root_extent[0] = iso_root_extent(pvd);
  disc->root_size[0] = iso_root_size(pvd);
  if (second && disc_read(disc, (uint64_t)second * disc_sector, pvd, sizeof pvd) == 0 &&
      iso_is_volume_descriptor(pvd)) {
    disc->layers = 2;
    // The descriptor lies ISO_PVD_SECTOR sectors into its layer, so the layer begins that much
    // earlier: with 16, a descriptor at sector 2000016 gives base 2000000.
    disc->base[1] = second - ISO_PVD_SECTOR;
    disc->root_extent[1] = iso_root_extent(pvd);
    disc->root_size[1] = iso_root_size(pvd);
  }
  DirRecord *root = nullptr;
  // When the folder cannot be read n is -1, the loop below does not run, and the image is refused
  // as disc_other.
  int n = records(disc, 0, disc->root_extent[0], disc->root_size[0], &root);
  const DirRecord *boot = nullptr;
  for (int i = 0; i < n && !boot; ++i)
    if (!root[i].is_dir && disc_expect_file && strcmp(root[i].name, disc_expect_file) == 0) boot = &root[i];
  // Layer 0 starts at sector 0, so the extent is a sector of the image as it stands. A boot file
  // ending exactly at file_size is complete.
  const uint64_t boot_end = boot ? (uint64_t)boot->extent * disc_sector + boot->size : 0;
  if (!boot) {
    if (err_size) snprintf(err, err_size, "This is not %s.", disc_expect_name ? disc_expect_name : "the right disc");
  } else if (boot_end > disc->file_size) {
    // A copy of the disc that stopped early.
    if (err_size) snprintf(err, err_size, "This disc image is cut short: %s runs past its end.", disc_expect_file);
  } else if (boot->size < disc_expect_min) {
    if (err_size)
      snprintf(err, err_size, "%s is on this disc image but too short (%u bytes, %u wanted).", disc_expect_file,
               boot->size, disc_expect_min);
  }
  const bool ok = boot && boot_end <= disc->file_size && boot->size >= disc_expect_min;
  disc->refusal = ok ? disc_accepted : boot ? disc_damaged : disc_other;
  // boot points into root, so the array is freed after the last test that uses it.
  free(root);
  if (!ok) {
    disc_close(disc);
    return -1;
  }
  return 0;
}

// No layer base is added to the extent here, so a caller copying from the second layer has to add
// it.
int copy_out(DiscImage *disc, uint32_t extent, uint32_t size, const char *to) {
  char part[1100];
  snprintf(part, sizeof part, "%s.part", to);
  int fd = open(part, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  char *buf = (char *)malloc(copy_piece);
  bool ok = buf != nullptr;
  uint64_t at = (uint64_t)extent * disc_sector;
  for (uint32_t left = size; ok && left > 0;) {
    size_t n = left < copy_piece ? left : copy_piece;
    ok = disc_read(disc, at, buf, n) == 0 && lp_write_all(fd, buf, n);
    at += n;
    left -= (uint32_t)n;
  }
  free(buf);
  // close stands first in the expression so that it runs even after a failed write, and its own
  // error counts too.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(part, to) != 0) {
    unlink(part);
    return -1;
  }
  return 0;
}

int disc_ok_for(const char *path, char *err, size_t err_size) {
  DiscImage d;
  if (disc_open(&d, path, err, err_size) != 0) return 0;
  disc_close(&d);
  return 1;
}

void check_discs() {
  const int g = launcher.set.current;
  const GameSettings &gs = launcher.set.game[g];
  // An empty text stands for no complaint; a slot the game does not use keeps it.
  for (int s = 0; s < 2; ++s) launcher.disc_err[s][0] = 0;
  for (int s = 0; s < games[g].discs; ++s) {
    disc_expect(g, s);
    const char *path = s == 0 ? gs.disc1 : gs.disc2;
    if (!*path) snprintf(launcher.disc_err[s], sizeof launcher.disc_err[s], "Not chosen yet.");
    else if (disc_ok_for(path, launcher.disc_err[s], sizeof launcher.disc_err[s])) launcher.disc_err[s][0] = 0;
  }
}

int has_iso_ext(const char *name) {
  size_t n = strlen(name);
  // "a.ISO" passes, while a bare ".iso" has no stem and does not.
  return n > 4 && name[n - 4] == '.' && strcasecmp(name + n - 3, "iso") == 0;
}

// depth counts the levels of subfolders still to enter: 0 looks at the files of path alone.
void scan_dir(const char *path, int depth) {
  DirEntry *list = nullptr;
  int n = lp_list_dir(path, &list);
  for (int i = 0; i < n && launcher.ncands < cands_max; ++i) {
    char full[1024];
    if (lp_join(full, sizeof full, strcmp(path, "/") == 0 ? "" : path, list[i].name) != 0) continue;
    if (list[i].is_dir) {
      if (depth > 0) scan_dir(full, depth - 1);
      continue;
    }
    struct stat st;
    // The cheap tests on name, type and size come before disc_open, which has to read from the
    // file.
    if (!has_iso_ext(list[i].name) || stat(full, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= search_min_size)
      continue;
    // The same file reached through two search roots (or a link) is one candidate.
    bool known = false;
    for (int c = 0; c < launcher.ncands; ++c)
      known |= launcher.cand_dev[c] == st.st_dev && launcher.cand_ino[c] == st.st_ino;
    if (known) continue;
    disc_expect(launcher.set.current, launcher.disc_slot);
    char err[128];
    DiscImage d;
    if (disc_open(&d, full, err, sizeof err) != 0) continue;
    disc_close(&d);
    int c = launcher.ncands++;
    snprintf(launcher.cands[c], sizeof launcher.cands[c], "%s", full);
    launcher.cand_dev[c] = st.st_dev;
    launcher.cand_ino[c] = st.st_ino;
  }
  free(list);
}
