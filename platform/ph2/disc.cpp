#include "platform/ph2/disc.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/core/iso9660.h"
#include "platform/core/log.h"
#include "platform/io/disc.h"

namespace {

const u32 sector_bytes = PC_ISO_SECTOR;
const int first_rows = 1024;
// Far past any disc's files; what a broken image cannot pass.
const int rows_max = 1 << 22;
const size_t iso_name_max = 255;
const size_t arc_name_max = 447;
const int iso_depth = 8;   // a folder this deep is not entered
const int arc_depth = 16;  // nor an archive's folder deeper than this
const u32 dir_bytes_max = 16u << 20;
const char archive_prefix[] = "ZORVANEL.";
const size_t archive_name_min = 11;  // longer than "ZORVANEL.0"

struct Row {
  u32 sector;
  char *name;
};

// The names of disc dn_disc's files, sorted by first sector. The look-ups
// come from the game, sound and movie threads, so all of it is under one
// lock.
struct Names {
  std::mutex lock;
  Row *dn_tab = nullptr;
  int dn_count = 0, dn_cap = 0;
  int dn_disc = 0;  // 0: no table
  // The table before this one: a name handed out just before a switch stays
  // readable until the next build.
  Row *old_tab = nullptr;
  int old_count = 0;
  bool fail_growth = false;
};
Names s;

u32 le24(const u8 *p) { return p[0] | (u32)p[1] << 8 | (u32)p[2] << 16; }

void free_rows(Row *tab, int count) {
  for (int i = 0; i < count; ++i) free(tab[i].name);
  free(tab);
}

// One build of the table: the disc, the image's size, the folders and
// archives already walked (a broken image may name one twice, or its own
// parent), and what was left out.
struct Build {
  int disc = 0;
  u64 image_sectors = 0;
  bool full = false;
  std::vector<u32> walked;
  int bad_names = 0, long_names = 0;
};

struct ArchiveFile {
  u32 extent, size;
  std::string name;
};

bool read_sectors(u32 sector, u32 count, u8 *out) {
  return pc_iso_read(sector, count, out) == (u64)count * sector_bytes;
}

bool first_walk(Build &b, u32 extent) {
  if (std::find(b.walked.begin(), b.walked.end(), extent) != b.walked.end()) return false;
  b.walked.push_back(extent);
  return true;
}

// A name that a folder path can hold: not empty, no separator or NUL, not
// "." or "..", so that no name leads out of the folder it is found in.
bool plain_name(const char *name, size_t len) {
  if (len == 0 || (len == 1 && name[0] == '.') || (len == 2 && name[0] == '.' && name[1] == '.')) return false;
  for (size_t i = 0; i < len; ++i)
    if (name[i] == '\0' || name[i] == '\\' || name[i] == '/') return false;
  return true;
}

void table_full(Build &b) {
  b.full = true;
  pc_log("[ph2 fs] disc %d: no room for more than %d file names: the others are left out", b.disc, s.dn_count);
}

void add(Build &b, u64 sector, const char *name, size_t len) {
  if (b.full) return;
  if (sector >= b.image_sectors) return;  // nothing begins past the image's end
  if (s.dn_count == s.dn_cap) {
    const int cap = s.dn_cap ? s.dn_cap * 2 : first_rows;
    Row *grown = nullptr;
    if (cap <= rows_max && !(s.fail_growth && s.dn_cap))
      grown = (Row *)realloc(s.dn_tab, (size_t)cap * sizeof(Row));
    if (!grown) return table_full(b);
    s.dn_tab = grown;
    s.dn_cap = cap;
  }
  char *copy = (char *)malloc(len + 1);
  if (!copy) return table_full(b);
  memcpy(copy, name, len);
  copy[len] = '\0';
  s.dn_tab[s.dn_count++] = {(u32)sector, copy};
}

// The folder at `extent` of `size` bytes, named `path` ("" for the root) at
// `depth`: its files, its folders down to iso_depth, and in the root the
// game's archives, listed in `archives` to be read after the tree.
void walk_folder(Build &b, u32 extent, u32 size, int depth, const char *path, std::vector<ArchiveFile> &archives) {
  const char *shown = *path ? path : "\\";
  if (size == 0) return;
  const u64 sectors = ((u64)size + sector_bytes - 1) / sector_bytes;
  if (size > dir_bytes_max) {
    pc_log("[ph2 fs] disc %d: folder %s holds %u bytes, more than %u: left out", b.disc, shown, size, dir_bytes_max);
    return;
  }
  if ((u64)extent + sectors > b.image_sectors) {
    pc_log("[ph2 fs] disc %d: folder %s lies past the image's end: left out", b.disc, shown);
    return;
  }
  if (!first_walk(b, extent)) {
    pc_log("[ph2 fs] disc %d: folder %s is one already named: walked once", b.disc, shown);
    return;
  }
  std::unique_ptr<u8[]> dir(new (std::nothrow) u8[(size_t)sectors * sector_bytes]);
  if (!dir) {
    pc_log("[ph2 fs] disc %d: no memory for folder %s: left out", b.disc, shown);
    return;
  }
  if (!read_sectors(extent, (u32)sectors, dir.get())) {
    pc_log("[ph2 fs] disc %d: folder %s cannot be read: left out", b.disc, shown);
    return;
  }
  const size_t path_len = strlen(path);
  iso_walk_records(dir.get(), size, [&](const IsoDirRecord &r) {
    if (r.self_or_parent) return false;
    const char *name = (const char *)r.name;
    const size_t n = r.stem_len;
    if (!plain_name(name, n)) {
      ++b.bad_names;
      return false;
    }
    char full[iso_name_max + 1];
    const size_t sep = path_len ? 1 : 0;
    if (path_len + sep + n > iso_name_max) {
      ++b.long_names;
      return false;
    }
    memcpy(full, path, path_len);
    if (sep) full[path_len] = '\\';
    memcpy(full + path_len + sep, name, n);
    full[path_len + sep + n] = '\0';
    if (r.is_dir) {
      if (depth + 1 < iso_depth) walk_folder(b, r.extent, r.size, depth + 1, full, archives);
      return false;
    }
    if (r.size == 0) return false;  // no data: it begins nowhere
    if (r.extent >= b.image_sectors) return false;
    add(b, r.extent, full, path_len + sep + n);
    if (depth == 0 && n >= archive_name_min && strncasecmp(name, archive_prefix, sizeof archive_prefix - 1) == 0)
      archives.push_back({r.extent, r.size, std::string(name, n)});
    return false;
  });
}

// A coded name of an archive entry at [p, end), decoded over the previous
// name at its level (`prev`, `*prev_len` characters), as the game's reader
// decodes it: a code byte 0 and a whole name ended by a zero byte; or
// (c >> 4) + 1 characters back from the previous name's end, the c & 15
// characters that follow overwrite it, and those of the old name beyond
// them stay. False with `why` said when the entry is broken.
bool decode_name(const u8 *p, const u8 *end, char *prev, size_t *prev_len, char *why, size_t why_size) {
  const u8 c = *p++;
  if (c == 0) {
    const u8 *z = (const u8 *)memchr(p, 0, (size_t)(end - p));
    if (!z) {
      snprintf(why, why_size, "has a name without its end");
      return false;
    }
    const size_t n = (size_t)(z - p);
    if (n > arc_name_max) {
      snprintf(why, why_size, "names a path longer than %zu characters", arc_name_max);
      return false;
    }
    memcpy(prev, p, n);
    *prev_len = n;
  } else {
    const size_t back = (size_t)(c >> 4) + 1, count = c & 15u;
    if ((size_t)(end - p) < count) {
      snprintf(why, why_size, "has a name running past its entry");
      return false;
    }
    if (back > *prev_len) {
      snprintf(why, why_size, "goes back %zu characters in a name of %zu", back, *prev_len);
      return false;
    }
    const size_t at = *prev_len - back;
    if (at + count > arc_name_max) {
      snprintf(why, why_size, "names a path longer than %zu characters", arc_name_max);
      return false;
    }
    memcpy(prev + at, p, count);
    if (at + count > *prev_len) *prev_len = at + count;
  }
  prev[*prev_len] = '\0';
  if (!plain_name(prev, *prev_len)) {
    snprintf(why, why_size, "has a name that is no plain file or folder name");
    return false;
  }
  return true;
}

// The directory of the archive `a`: byte 0 its length in sectors, then
// folder and file entries until a zero byte or the end of those sectors.
void walk_archive(Build &b, const ArchiveFile &a) {
  const char *file = a.name.c_str();
  if (!first_walk(b, a.extent)) return;  // a second record of the same file
  u8 head[sector_bytes];
  if (!read_sectors(a.extent, 1, head)) {
    pc_log("[ph2 fs] disc %d: %s cannot be read: its names are left out", b.disc, file);
    return;
  }
  u32 sectors = head[0];
  const u64 file_sectors = ((u64)a.size + sector_bytes - 1) / sector_bytes;
  const u64 room = std::min<u64>(file_sectors, b.image_sectors - a.extent);
  if (sectors > room) {
    pc_log("[ph2 fs] disc %d: %s says its directory takes %u sectors, the file has %u: only those are read", b.disc,
           file, sectors, (u32)room);
    sectors = (u32)room;
  }
  if (sectors == 0) return;
  std::unique_ptr<u8[]> dir(new (std::nothrow) u8[(size_t)sectors * sector_bytes]);
  if (!dir || !read_sectors(a.extent, sectors, dir.get())) {
    pc_log("[ph2 fs] disc %d: %s cannot be read: its names are left out", b.disc, file);
    return;
  }
  const u8 *d = dir.get();
  const u32 size = sectors * sector_bytes;
  // The current folder's path with its '\' at the end, where each level's
  // names begin in it, and the name last decoded at each level.
  char path[arc_name_max + 1];
  u32 starts[arc_depth + 1] = {0};
  char prev[arc_depth + 1][arc_name_max + 1];
  size_t prev_len[arc_depth + 1] = {0};
  int depth = 0;
  char why[96] = "";
  u32 at = 1;
  while (at < size && d[at] != 0) {
    const u8 h = d[at];
    const u32 len = h & 0x3Fu;
    // A folder entry: its head, `up` and a coded name, len bytes in all. A
    // file entry: its head and a coded name (len bytes), then its sector
    // (3 bytes), its size (4) and with the extension flag 3 bytes more.
    const bool folder = h & 0x80;
    const u32 head = folder ? 3 : 2, total = folder ? len : len + 7 + ((h & 0x40) ? 3 : 0);
    if (len < head) {
      snprintf(why, sizeof why, "is shorter than its head");
      break;
    }
    if (at + total > size) {
      snprintf(why, sizeof why, "runs past the directory's sectors");
      break;
    }
    // Folders step from the current depth, files stay in the current folder.
    const u32 up = folder ? d[at + 1] : 0;
    if (up > (u32)depth) {
      snprintf(why, sizeof why, "climbs above the archive's root");
      break;
    }
    const int to = folder ? depth + 1 - (int)up : depth;
    if (to > arc_depth) {
      snprintf(why, sizeof why, "nests folders deeper than %d", arc_depth);
      break;
    }
    const int level = folder ? to - 1 : depth;
    if (!decode_name(d + at + head - 1, d + at + len, prev[level], &prev_len[level], why, sizeof why)) break;
    const size_t n = prev_len[level], full_len = starts[level] + n + (folder ? 1 : 0);
    if (full_len > arc_name_max) {
      snprintf(why, sizeof why, "names a path longer than %zu characters", arc_name_max);
      break;
    }
    if (folder) {
      memcpy(path + starts[level], prev[level], n);
      path[starts[level] + n] = '\\';
      starts[to] = (u32)full_len;
      depth = to;
      at += total;
      continue;
    }
    char full[arc_name_max + 1];
    memcpy(full, path, starts[depth]);
    memcpy(full + starts[depth], prev[depth], n);
    add(b, (u64)a.extent + le24(d + at + len), full, full_len);
    at += total;
  }
  if (why[0])
    pc_log("[ph2 fs] disc %d: %s: the entry at byte %u %s: the entries from there on are left out", b.disc, file, at,
           why);
}

bool row_less(const Row &a, const Row &b) { return a.sector < b.sector; }

// The table of the current disc: the ISO 9660 tree from the root, then the
// game's archives in the root.
void dn_build() {
  free_rows(s.old_tab, s.old_count);
  s.old_tab = s.dn_tab;
  s.old_count = s.dn_count;
  s.dn_tab = nullptr;
  s.dn_count = s.dn_cap = 0;
  const int disc = pc_cd_disc;
  s.dn_disc = disc;
  Build b;
  b.disc = disc;
  b.image_sectors = pc_iso_size() / sector_bytes;
  u8 pvd[sector_bytes];
  if (b.image_sectors <= ISO_PVD_SECTOR || !read_sectors(ISO_PVD_SECTOR, 1, pvd) || !iso_is_volume_descriptor(pvd)) {
    pc_log("[ph2 fs] disc %d: no ISO 9660 volume to name files from", disc);
    return;
  }
  std::vector<ArchiveFile> archives;
  walk_folder(b, iso_root_extent(pvd), iso_root_size(pvd), 0, "", archives);
  for (const ArchiveFile &a : archives) walk_archive(b, a);
  if (b.bad_names) pc_log("[ph2 fs] disc %d: %d names that are no plain file names left out", disc, b.bad_names);
  if (b.long_names)
    pc_log("[ph2 fs] disc %d: %d names longer than %zu characters left out", disc, b.long_names, iso_name_max);
  // The tree's files before the archives' at the same sector.
  std::stable_sort(s.dn_tab, s.dn_tab + s.dn_count, row_less);
  pc_log("[ph2 fs] disc %d: %d file names", disc, s.dn_count);
  if (pc_cd_disc != disc) s.dn_disc = 0;  // switched meanwhile: built again at the next look-up
}

}  // namespace

extern "C" int pc_ph2_disc_read(u32 sector, u32 count, void *buffer) {
  const u32 sectors = pc_iso_read_sectors(count);
  return pc_iso_read(sector, sectors, buffer) == (u64)sectors * sector_bytes ? (int)sectors : -1;
}

extern "C" const char *pc_ph2_disc_name(u32 sector) {
  std::lock_guard<std::mutex> g(s.lock);
  if (s.dn_disc != pc_cd_disc) dn_build();
  const Row key = {sector, nullptr};
  const Row *end = s.dn_tab + s.dn_count;
  const Row *r = std::lower_bound((const Row *)s.dn_tab, end, key, row_less);
  return r != end && r->sector == sector ? r->name : nullptr;
}

void pc_ph2_disc_names_reset(void) {
  std::lock_guard<std::mutex> g(s.lock);
  free_rows(s.old_tab, s.old_count);
  free_rows(s.dn_tab, s.dn_count);
  s.old_tab = s.dn_tab = nullptr;
  s.old_count = s.dn_count = s.dn_cap = 0;
  s.dn_disc = 0;
}

void pc_ph2_disc_names_fail_growth_for_tests(bool on) {
  std::lock_guard<std::mutex> g(s.lock);
  s.fail_growth = on;
}
