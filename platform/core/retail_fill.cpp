#include "platform/core/retail_fill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/iso9660.h"
#include "platform/core/log.h"
#include "platform/core/program.h"

namespace {

const u32 sector_bytes = ISO_SECTOR_BYTES;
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

extern "C" u32 pc_rf_le32(const u8 *p) { return iso_le32(p); }

extern "C" int pc_rf_volume_descriptor(const u8 *sector) { return iso_is_volume_descriptor(sector); }

extern "C" u64 pc_rf_fnv(const void *bytes, u32 length) {
  const u8 *p = (const u8 *)bytes;
  u64 h = 0xCBF29CE484222325ull;
  for (u32 i = 0; i < length; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

namespace {

// The series' discs by their boot files: the game each is of and how a
// message names it, so that a disc of the other game is named as such.
struct SeriesDisc {
  const char *boot;
  int game;
  const char *named;
};
const SeriesDisc series_discs[] = {
    {"SLUS_971.03", 1, "the disc of Phasel I"},
    {"SLUS_972.05", 2, "the disc of Phasel II"},
    {"SLUS_972.06", 2, "the second disc of Phasel II"},
};

// Whether the failure line speaks of the program's pieces.
bool reads_pieces = true;

// pc_rf_find; with other_release, the boot file of another release of the
// game stands in for a boot file that is not there.
int find(int fd, const char *name, bool other_release, s32 *sector, u32 *size) {
  u8 pvd[sector_bytes];
  if (!read_at(fd, ISO_PVD_SECTOR * sector_bytes, pvd, sector_bytes) || !iso_is_volume_descriptor(pvd)) return 0;
  const u32 dir_sector = iso_root_extent(pvd), dir_size = iso_root_size(pvd);
  if (dir_size > root_max) return 0;
  u8 *dir = (u8 *)malloc(dir_size ? dir_size : 1);
  if (!dir) return 0;
  if (!read_at(fd, (u64)dir_sector * sector_bytes, dir, dir_size)) {
    free(dir);
    return 0;
  }
  const u32 want = (u32)strlen(name);
  const bool boot_name = other_release && starts_with((const u8 *)name, want, "SLUS_");
  bool found = false;
  iso_walk_records(dir, dir_size, [&](const IsoDirRecord &r) {
    found = iso_name_is(r, name, want, false);
    // The boot file of another release of the game: used unless the wanted
    // name itself turns up later.
    if (found || (boot_name && r.name_len > 5 && starts_with(r.name, r.name_len, "SLUS_") && *sector == -1)) {
      *sector = (s32)r.extent;
      *size = r.size;
    }
    return found;
  });
  free(dir);
  return *sector != -1;
}

// Whether the image's root holds `name`.
bool has_file(int fd, const char *name) {
  s32 sector = -1;
  u32 size = 0;
  return find(fd, name, false, &sector, &size);
}

const char *own_boot_file() {
  for (const SeriesDisc &d : series_discs)
    if (d.game == pc_variant.game) return d.boot;
  return series_discs[0].boot;
}

// A disc of the series that is not this program's game is named as what
// it is; so is, for a program without pieces to read, any other image.
void check_disc(int fd, const char *path, bool pieces) {
  const SeriesDisc *other = nullptr;
  for (const SeriesDisc &d : series_discs) {
    if (!has_file(fd, d.boot)) continue;
    if (d.game == pc_variant.game) return;
    if (!other) other = &d;
  }
  char message[256];
  if (other) {
    snprintf(message, sizeof message, "%s is missing from the disc image: this is %s", own_boot_file(), other->named);
    pc_rf_fail(path, message);
  }
  if (pieces) return;  // the pieces' own checks say what is wrong
  if (!pc_rf_is_iso(fd))
    snprintf(message, sizeof message, "the disc image is not an ISO 9660 image");
  else
    snprintf(message, sizeof message, "%s is missing from the disc image: this is no disc of %s", own_boot_file(),
             pc_game_title() + strlen("Zorvanel "));
  pc_rf_fail(path, message);
}

}  // namespace

extern "C" int pc_rf_find(int fd, const char *name, s32 *sector, u32 *size) { return find(fd, name, true, sector, size); }

extern "C" int pc_rf_is_iso(int fd) {
  u8 pvd[sector_bytes];
  return read_at(fd, ISO_PVD_SECTOR * sector_bytes, pvd, sector_bytes) && iso_is_volume_descriptor(pvd);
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
  pc_log_flush();
  fprintf(stderr, "zorvanel: %s\n  (disc image: %s)\n  %s\n", message, path ? path : "none: set ZORV_ISO",
          reads_pieces ? "This build reads parts of the game program from your own NTSC-U disc image."
                       : "This program plays the game from your own NTSC-U disc image.");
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

namespace {

// A piece's place from the disc's tables file: `disc_piece N name file
// offset length`, the last row of the name holding.
struct PiecePlace {
  char file[32];
  u32 offset, length;
};

// The disc's tables file, or empty when it has none (or it is no text).
std::string disc_rows(int fd) {
  s32 sector = -1;
  u32 size = 0;
  if (!find(fd, PC_DISC_ROWS_FILE, false, &sector, &size) || size == 0) return "";
  if (size > PC_DISC_ROWS_MAX) {
    pc_log("disc pieces: the disc's %s is larger than 256 KiB; no places read from it", PC_DISC_ROWS_FILE);
    return "";
  }
  std::string text(size, '\0');
  if (!read_at(fd, (u64)(u32)sector * sector_bytes, &text[0], size)) {
    pc_log("disc pieces: the disc's %s cannot be read; no places read from it", PC_DISC_ROWS_FILE);
    return "";
  }
  return text;
}

bool parse_u32(const char *word, u32 *out) {
  if (!word || *word == '-') return false;
  char *end = nullptr;
  errno = 0;
  const unsigned long long v = strtoull(word, &end, 0);
  if (end == word || *end || errno || v > 0xFFFFFFFFull) return false;
  *out = (u32)v;
  return true;
}

// 1 found, 0 no row of that name, -1 a row of that name that does not read.
int piece_place(const std::string &rows, const char *name, PiecePlace *out) {
  int found = 0;
  size_t at = 0;
  while (at < rows.size()) {
    size_t nl = rows.find('\n', at);
    if (nl == std::string::npos) nl = rows.size();
    std::string line = rows.substr(at, nl - at);
    at = nl + 1;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    char *save = nullptr;
    const char *space = " \t\r";
    const char *table = strtok_r(&line[0], space, &save);
    if (!table || strcmp(table, "disc_piece") != 0) continue;
    const char *id = strtok_r(nullptr, space, &save);
    const char *piece = strtok_r(nullptr, space, &save);
    if (!id || !piece || strcmp(piece, name) != 0) continue;
    const char *file = strtok_r(nullptr, space, &save);
    const char *offset = strtok_r(nullptr, space, &save);
    const char *length = strtok_r(nullptr, space, &save);
    PiecePlace p;
    if (!file || strlen(file) >= sizeof p.file || !parse_u32(offset, &p.offset) || !parse_u32(length, &p.length) ||
        strtok_r(nullptr, space, &save)) {
      found = -1;
      continue;
    }
    strcpy(p.file, file);
    *out = p;
    found = 1;
  }
  return found;
}

}  // namespace

void pc_retail_fill_rows(const pc_retail_fill_row *rows) {
  if (pc_env_flag("ZORV_PC_NO_RETAIL_FILL")) return;  // any value, even empty or 0
  const char *path = nullptr;
  char message[256];
  // Only pieces of a known place need a disc: those a tables file may place
  // are filled from a disc that has one.
  reads_pieces = false;
  int count = 0;
  for (const pc_retail_fill_row *row = rows; row->destination; ++row, ++count)
    if (row->offset != PC_RF_NO_OFFSET) reads_pieces = true;
  int fd = open_image(&path, message, sizeof message);
  if (fd < 0) {
    // A program without pieces starts without its disc all the same,
    // unless the image named is no file at all (a socket, a FIFO, a
    // folder): that is a mistake to be told, as with pieces.
    struct stat64 st;
    if (!reads_pieces && path && stat64(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
      pc_rf_fail(path, message);
    if (!reads_pieces) {
      pc_log("%s (disc image: %s): starting without a disc", message, path ? path : "none: set ZORV_ISO");
      return;
    }
    pc_rf_fail(path, message);
  }
  check_disc(fd, path, reads_pieces);

  // The pieces to read: those of a known place, and those the disc's
  // tables file places (checked below as any row).
  std::vector<pc_retail_fill_row> todo(rows, rows + count);
  std::vector<PiecePlace> places(count);
  const bool placing = std::any_of(todo.begin(), todo.end(), [](const pc_retail_fill_row &r) {
    return r.offset == PC_RF_NO_OFFSET;
  });
  const std::string table = placing ? disc_rows(fd) : std::string();
  std::vector<char> placed(count);
  int left_empty = 0;
  for (int i = 0; i < count; ++i) {
    pc_retail_fill_row &row = todo[i];
    if (row.offset != PC_RF_NO_OFFSET) continue;
    const int found = row.name ? piece_place(table, row.name, &places[i]) : 0;
    if (found == 0) {
      row.destination = nullptr;
      ++left_empty;
      continue;
    }
    reads_pieces = true;  // its failures are the pieces'
    if (found < 0) {
      snprintf(message, sizeof message, "the disc's %s places %s by a row that is not `name file offset length`",
               PC_DISC_ROWS_FILE, row.name);
      pc_rf_fail(path, message);
    }
    if (places[i].length == 0 || places[i].length > row.length) {
      snprintf(message, sizeof message, "the disc's %s gives %s %u bytes, %u at most", PC_DISC_ROWS_FILE, row.name,
               places[i].length, row.length);
      pc_rf_fail(path, message);
    }
    row.file = places[i].file;
    row.offset = places[i].offset;
    row.length = places[i].length;
    placed[i] = 1;
  }

  int unverified = 0, total = 0;
  for (int i = 0; i < count; ++i) {
    const pc_retail_fill_row *row = &todo[i];
    if (!row->destination) continue;
    ++total;
    s32 sector = -1;
    u32 size = 0;
    if (!pc_rf_find(fd, row->file, &sector, &size)) {
      snprintf(message, sizeof message, "%s is missing from the disc image (wrong game or disc?)", row->file);
      pc_rf_fail(path, message);
    }
    if ((u64)size < (u64)row->offset + row->length) {
      // All that the table reads of this file, not only this piece.
      u64 wanted = 0;
      for (const pc_retail_fill_row &r : todo)
        if (r.destination && strcmp(r.file, row->file) == 0 && (u64)r.offset + r.length > wanted)
          wanted = (u64)r.offset + r.length;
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
    if (placed[i])
      pc_log("disc pieces: %s from %s at %#x, %u bytes (the disc's %s)", row->name, row->file, row->offset,
             row->length, PC_DISC_ROWS_FILE);
  }
  close(fd);
  if (unverified)
    pc_log("disc pieces: %d of %d read from %s unverified (their digests are not known in this build)", unverified,
           total, path);
  if (left_empty)
    pc_log("disc pieces: %d of %d left empty (this disc does not place them)", left_empty, count);
}
