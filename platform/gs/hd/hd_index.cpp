// Pack scan: six name patterns, acceptance by PSM, and open-addressed
// tables (linear probing, power-of-two sizes) over the records.
#include "platform/gs/hd/hd_index.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/user_open.h"
#include "platform/gs/gs_mem.h"

namespace {

// ntab, ths and shapes share one size and one mask, so hd_index_build replaces all three together.
// They stay empty until it runs, and the finders below treat an empty table as no match.
struct Index {
  std::vector<HdName> names;
  std::vector<char> paths;  // NUL-terminated strings
  u32 mask = 0;             // table size - 1
  std::vector<s32> ntab;    // record indexes, -1 empty
  std::vector<u64> ths;     // texture hashes, 0 empty
  std::vector<u64> shapes;  // (fmt | 1 << 31) << 32 | width << 16 | height, 0 empty
  // One bit for each 14-bit format word: 2048 bytes hold 16384 bits.
  u8 bitset[2048];
  u8 gbitset[2048];
  // hd_ignore: "\n" + the list's lines + "\n", NUL-terminated; empty when
  // no list is loaded.
  std::vector<char> ignore;
  std::vector<std::pair<dev_t, ino_t>> entered;  // folders of this scan
};
Index ix;

// Packed rectangle: width and height from signed 16-bit edges.
void unpack_rect(u64 r, s32 *w, s32 *h) {
  *w = (s32)(s16)(r >> 16) - (s32)(s16)r;
  *h = (s32)(s16)(r >> 48) - (s32)(s16)(r >> 32);
}

// The whole rest must be the extension, in upper or lower case, so a name that goes on after
// ".dds" is refused.
bool rest_is_dds(const char *rest) { return strlen(rest) <= 7 && strcasecmp(rest, ".dds") == 0; }

// Fills the record's hashes, region and format word from a file name; false
// when no pattern matches or the PSM is not accepted.
bool parse_name(const char *name, HdName *out) {
  unsigned long long t = 0, p = 0, r = 0;
  unsigned w = 0, h = 0, f = 0;
  // sscanf stores %n only when it gets that far and does not count it in its result, so n > 0
  // shows that the text before it matched too. It goes back to -1 before each pattern.
  int n = -1;
  int pattern = 0;
  // At most eight hex digits are read for the format word. A ninth is left over and fails the
  // extension test.
  if (n = -1, sscanf(name, "%llx-%llx-r%ux%u-%8x%n", &t, &p, &w, &h, &f, &n) == 5 && n > 0 && rest_is_dds(name + n)) {
    pattern = 1;
  } else if (n = -1, p = 0, sscanf(name, "%llx-r%ux%u-%8x%n", &t, &w, &h, &f, &n) == 4 && n > 0 &&
                         rest_is_dds(name + n)) {
    pattern = 2;
  } else if (n = -1, sscanf(name, "%llx-%llx-r%llx-%8x%n", &t, &p, &r, &f, &n) == 4 && n > 0 &&
                         rest_is_dds(name + n)) {
    pattern = 3;
  } else if (n = -1, p = 0, sscanf(name, "%llx-r%llx-%8x%n", &t, &r, &f, &n) == 3 && n > 0 && rest_is_dds(name + n)) {
    pattern = 4;
  } else if (n = -1, sscanf(name, "%llx-%llx-%8x%n", &t, &p, &f, &n) == 3 && n > 0 && rest_is_dds(name + n)) {
    pattern = 5;
  } else if (n = -1, p = 0, sscanf(name, "%llx-%8x%n", &t, &f, &n) == 2 && n > 0 && rest_is_dds(name + n)) {
    pattern = 6;
  } else {
    return false;
  }
  // Width and height stay 0, the whole texture, for the two patterns that name no region.
  HdName rec{};
  rec.tex_hash = t;
  // Bits above the low 14 are dropped. For 0x1A13 the PSM is 0x13, TW is 8 and TH is 6, a texture
  // of 256x64.
  rec.fmt = (s32)(f & 0x3FFF);
  if (pattern == 1 || pattern == 2) {
    rec.width = (s32)w;
    rec.height = (s32)h;
  } else if (pattern == 3 || pattern == 4) {
    // Only the size survives, not the position. 0x0040002000800000 has the edges 0 and 128 across
    // and 32 and 64 down, which gives 128x32.
    unpack_rect(r, &rec.width, &rec.height);
  }
  if (pattern == 1 || pattern == 3 || pattern == 5) rec.pal_hash = p;
  const u32 psm = f & 0x3F;
  const bool indexed = psm == PSMT8 || psm == PSMT4;
  if (pattern == 1 || pattern == 3 || pattern == 5) {
    // A 32-bit texture has no palette, so a name that gives it a palette hash passes only when
    // that hash is 0.
    if (!indexed && !(psm == PSMCT32 && rec.pal_hash == 0)) return false;
  } else if (!indexed && psm != PSMCT32) {
    return false;
  }
  *out = rec;
  return true;
}

// The record keeps an offset into the pool, not a pointer, because the pool moves when it grows.
// The stored length includes the NUL, so hd_name_path can return the text as it lies.
void add_record(HdName rec, const char *path) {
  const size_t len = strlen(path) + 1;
  if (ix.paths.size() + len > ix.paths.capacity()) ix.paths.reserve((ix.paths.size() + len) * 2);
  rec.path = (s32)ix.paths.size();
  ix.paths.insert(ix.paths.end(), path, path + len);
  rec.game_region = strstr(path, "/pc-port/") != nullptr;
  rec.soft = strstr(path, "/soft-shadow/") != nullptr;
  if (ix.names.capacity() == 0) ix.names.reserve(4096);
  ix.names.push_back(rec);
}

// hd_index_build and hd_name_find must compute the same key. A collision only costs a probe, since
// both compare all five fields.
u64 name_key(u64 t, u64 p, s32 w, s32 h, s32 fmt) {
  return hd_mix64(t ^ hd_mix64(p ^ hd_mix64((u64)(u32)w << 32 | (u32)h) ^ (u64)(u32)fmt << 17));
}
// Bit 31 beside the format keeps the key from being 0, the mark of an empty slot, even for format
// 0 and no region. Format 0x1A13 at 128x32 gives 0x80001A1300800020.
u64 shape_key(s32 fmt, s32 w, s32 h) { return ((u64)((u32)fmt | 0x80000000u) << 32) | ((u32)w << 16 | ((u32)h & 0xFFFF)); }

// The loop ends because hd_index_build makes the table at least twice as large as the number of
// records, so an empty slot is always met.
void set_insert(std::vector<u64> &t, u64 key) {
  for (u32 i = (u32)hd_mix64(key) & ix.mask;; i = (i + 1) & ix.mask) {
    if (t[i] == key) return;
    if (t[i] == 0) {
      t[i] = key;
      return;
    }
  }
}
bool set_has(const std::vector<u64> &t, u64 key) {
  // Key 0 would match the first empty slot and count as present.
  if (t.empty() || key == 0) return false;
  for (u32 i = (u32)hd_mix64(key) & ix.mask;; i = (i + 1) & ix.mask) {
    if (t[i] == key) return true;
    if (t[i] == 0) return false;
  }
}

}  // namespace

// Only appends records: hd_index_build must run afterwards before they can be found, and the
// ignore list must be loaded beforehand to have an effect.
void hd_scan(const char *folder, int depth) {
  const bool links = pc_variant.hd_ignore_list;
  if (links) {
    // Links can lead back up: a folder already entered (by device and
    // inode) is not entered again.
    if (depth == 0) ix.entered.clear();
    struct stat st;
    if (stat(folder, &st) != 0) return;
    for (const auto &f : ix.entered)
      if (f.first == st.st_dev && f.second == st.st_ino) return;
    ix.entered.emplace_back(st.st_dev, st.st_ino);
  }
  DIR *d = opendir(folder);
  if (!d) return;
  char path[HD_PATH_MAX + 2];
  while (const dirent *e = readdir(d)) {
    // Also skips "." and "..", which would send the recursion in circles.
    if (e->d_name[0] == '.') continue;
    const int len = snprintf(path, sizeof path, "%s/%s", folder, e->d_name);
    if (len < 0 || len > HD_PATH_MAX) continue;  // never a truncated path
    bool dir = e->d_type == DT_DIR;
    // Some file systems give no type, so it is asked for. lstat keeps a link to a folder from
    // being entered when links are off.
    if (e->d_type == DT_UNKNOWN || (links && e->d_type == DT_LNK)) {
      struct stat st;
      dir = (links ? stat(path, &st) : lstat(path, &st)) == 0 && S_ISDIR(st.st_mode);
    }
    if (dir) {
      if (depth < HD_SCAN_DEPTH_MAX) hd_scan(path, depth + 1);
      continue;
    }
    if (hd_ignored(e->d_name)) continue;
    HdName rec;
    if (parse_name(e->d_name, &rec)) add_record(rec, path);
  }
  closedir(d);
}

void hd_ignore_load(const char *folder) {
  ix.ignore.clear();
  char path[HD_PATH_MAX + 2];
  const int len = snprintf(path, sizeof path, "%s/ignore.txt", folder);
  if (len < 0 || len > HD_PATH_MAX) return;
  FILE *f = pc_fopen_user_file("hdtex", path, "r", folder);
  if (!f) return;
  long n = -1;
  if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
  if (n > HD_IGNORE_MAX) {
    pc_log("hdtex: %s is larger than %ld MB: nothing ignored", path, HD_IGNORE_MAX >> 20);
    n = -1;
  }
  if (n < 0 || fseek(f, 0, SEEK_SET) != 0) n = 0;
  // Room for the newline in front, the newline behind and the NUL: a list of 5 bytes takes 8. With
  // n = 0 the first byte stays 0, which hd_ignored reads as no list.
  ix.ignore.assign((size_t)n + 3, 0);
  if (n > 0 && fread(ix.ignore.data() + 1, 1, (size_t)n, f) == (size_t)n) {
    char *t = ix.ignore.data();
    t[0] = '\n';
    size_t i = 1;
    // The buffer was filled with zeros, so this stops at byte n + 1 at the latest. CR LF becomes
    // two newlines, an empty line that matches no file.
    for (; t[i]; ++i)
      if (t[i] == '\r') t[i] = '\n';
    t[i] = '\n';  // the text ends at its first zero byte
    t[i + 1] = 0;
  } else {
    std::fill(ix.ignore.begin(), ix.ignore.end(), 0);  // a short read ignores nothing
  }
  fclose(f);
}

// The newlines on both sides force a whole-line match: "ab.dds" in the list does not hide "b.dds".
bool hd_ignored(const char *name) {
  if (ix.ignore.empty() || !ix.ignore[0]) return false;
  char probe[HD_PATH_MAX + 4];
  const int len = snprintf(probe, sizeof probe, "\n%s\n", name);
  if (len < 0 || len >= (int)sizeof probe) return false;
  return strstr(ix.ignore.data(), probe) != nullptr;
}

void hd_index_build(void) {
  // Doubling keeps a power of two for the mask and the tables at most half full: 3000 records give
  // 8192 slots.
  u32 n = 1024;
  while (n < 2 * ix.names.size()) n *= 2;
  ix.mask = n - 1;
  ix.ntab.assign(n, -1);
  ix.ths.assign(n, 0);
  ix.shapes.assign(n, 0);
  memset(ix.bitset, 0, sizeof ix.bitset);
  memset(ix.gbitset, 0, sizeof ix.gbitset);
  for (size_t r = 0; r < ix.names.size(); ++r) {
    const HdName &a = ix.names[r];
    u32 i = (u32)name_key(a.tex_hash, a.pal_hash, a.width, a.height, a.fmt) & ix.mask;
    bool dup = false;
    for (; ix.ntab[i] >= 0; i = (i + 1) & ix.mask) {
      const HdName &b = ix.names[ix.ntab[i]];
      if (b.tex_hash == a.tex_hash && b.pal_hash == a.pal_hash && b.width == a.width && b.height == a.height &&
          b.fmt == a.fmt) {
        dup = true;  // the first file found keeps the name
        break;
      }
    }
    // A duplicate stays in names without a slot, so hd_name_find does not return it, but its
    // format bits below still count.
    if (!dup) ix.ntab[i] = (s32)r;
    if (a.tex_hash) set_insert(ix.ths, a.tex_hash);
    set_insert(ix.shapes, shape_key(a.fmt, a.width, a.height));
    // Format 0x1A13 sets bit 3 of byte 0x342.
    ix.bitset[a.fmt >> 3] |= (u8)(1 << (a.fmt & 7));
    if (a.game_region) ix.gbitset[a.fmt >> 3] |= (u8)(1 << (a.fmt & 7));
  }
}

void hd_index_reset(void) {
  ix.names.clear();
  ix.names.shrink_to_fit();
  ix.paths.clear();
  ix.paths.shrink_to_fit();
  ix.ntab.clear();
  ix.ths.clear();
  ix.shapes.clear();
  ix.mask = 0;
  memset(ix.bitset, 0, sizeof ix.bitset);
  memset(ix.gbitset, 0, sizeof ix.gbitset);
  ix.ignore.clear();
  ix.ignore.shrink_to_fit();
  ix.entered.clear();
}

int hd_name_count(void) { return (int)ix.names.size(); }
// The pointer holds only until records are added or reset, since the vector may move.
const HdName *hd_name(int index) {
  return index >= 0 && index < (int)ix.names.size() ? &ix.names[index] : nullptr;
}
// The loader thread calls this without a lock, so records must not change while loads are under
// way.
const char *hd_name_path(int index) {
  const HdName *n = hd_name(index);
  return n ? &ix.paths[n->path] : "";
}
bool hd_any_soft(void) {
  for (const HdName &n : ix.names)
    if (n.soft) return true;
  return false;
}

int hd_name_find(u64 t, u64 p, s32 w, s32 h, s32 fmt) {
  if (ix.ntab.empty()) return -1;
  for (u32 i = (u32)name_key(t, p, w, h, fmt) & ix.mask; ix.ntab[i] >= 0; i = (i + 1) & ix.mask) {
    const HdName &b = ix.names[ix.ntab[i]];
    if (b.tex_hash == t && b.pal_hash == p && b.width == w && b.height == h && b.fmt == fmt) return ix.ntab[i];
  }
  return -1;
}
bool hd_th_known(u64 tex_hash) { return set_has(ix.ths, tex_hash); }
bool hd_shape_has(s32 fmt, s32 w, s32 h) { return set_has(ix.shapes, shape_key(fmt, w, h)); }
// The range test comes first because it bounds the index into the bit set.
bool hd_fmt_known(s32 fmt) { return fmt >= 0 && fmt < 16384 && (ix.bitset[fmt >> 3] >> (fmt & 7) & 1); }
bool hd_fmt_game_region(s32 fmt) { return fmt >= 0 && fmt < 16384 && (ix.gbitset[fmt >> 3] >> (fmt & 7) & 1); }
