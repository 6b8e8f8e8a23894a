// Preview pictures of the scenes: JPEGs of 384 x 216 in theatre.pak, found
// once a run, checked whole before use, decoded once and kept eight at a time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/user_open.h"
#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {
namespace {

constexpr u8 kMagic[4] = {'Z', 'T', 'P', 'V'};
constexpr size_t kHead = 8, kEntry = 24, kKeyBytes = 16;
// The pack lives in a 32-bit process beside the game's memory: larger ones
// are not read.
constexpr u64 kMaxPack = 64ull << 20;
constexpr int kCacheEntries = 8;
constexpr size_t kPreviewBytes = (size_t)PREVIEW_W * PREVIEW_H * 3;

struct CacheEntry {
  int scene = -1;
  std::vector<u8> pixels;
};

struct Previews {
  std::vector<u8> pak;
  bool tried = false;
  CacheEntry cache[kCacheEntries];
  int next = 0;
  u32 lookups = 0, loads = 0;
};
Previews pv;

u32 le32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

// Reads a whole regular file of at most kMaxPack bytes.
bool read_whole(const std::string &path, std::vector<u8> *out, bool *too_big) {
  *too_big = false;
  const int fd = pc_open_user_file("dadud ezuzuro", path.c_str(), O_RDONLY, 0, nullptr);
  if (fd < 0) return false;
  struct stat sb;
  bool ok = fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
  if (ok && (u64)sb.st_size > kMaxPack) {
    *too_big = true;
    ok = false;
  }
  if (ok) {
    out->resize((size_t)sb.st_size);
    size_t got = 0;
    while (ok && got < out->size()) {
      const ssize_t n = read(fd, out->data() + got, out->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else got += (size_t)n;
    }
  }
  close(fd);
  return ok;
}

std::string program_dir(void) {
  char buf[1024];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  char *slash = strrchr(buf, '/');
  if (!slash) return "";
  *slash = 0;
  return buf;
}

void find_pack(void) {
  pv.tried = true;
  ++pv.loads;
  std::vector<std::string> places;
  if (const char *p = pc_env_text("ZORV_PC_THEATRE_PAK"); p[0]) places.push_back(p);
  // Where the launcher installs a pack from an add-on: the mods folder.
  const char *mods = pc_env_text("ZORV_PC_MODS_DIR");
  places.push_back(std::string(mods[0] ? mods : "mods") + "/theatre.pak");
  const std::string exe = program_dir();
  if (!exe.empty()) {
    places.push_back(exe + "/../share/zorvanel-pc/theatre.pak");
    places.push_back(exe + "/theatre.pak");
  }
  places.push_back("pc/data/theatre.pak");
  bool refused = false;
  for (const std::string &path : places) {
    std::vector<u8> bytes;
    bool too_big = false;
    if (!read_whole(path, &bytes, &too_big) && !too_big) continue;
    const std::string fault = too_big ? "larger than 64 MiB" : pack_fault(bytes.data(), bytes.size());
    if (!fault.empty()) {
      pc_log("dadud ezuzuro: %s is not a preview pack: %s", path.c_str(), fault.c_str());
      refused = true;
      continue;
    }
    pv.pak = std::move(bytes);
    pc_log("dadud ezuzuro: previews from %s", path.c_str());
    return;
  }
  pc_log(refused ? "dadud ezuzuro: previews off" : "dadud ezuzuro: no theatre.pak, previews off");
}

u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }

// Whether every Huffman table the JPEG defines holds at most the 256 codes
// a table has room for. The JPEG decoder writes one entry per code counted,
// so a table counting more would write past its arrays: such a picture is
// never handed to it. The walk goes over every marker segment, past the
// entropy-coded data between them.
bool huffman_tables_fit(const u8 *d, size_t len) {
  size_t p = 2;  // after SOI
  while (p + 4 <= len) {
    if (d[p] != 0xFF) {  // entropy-coded data
      ++p;
      continue;
    }
    const u8 m = d[p + 1];
    if (m == 0xFF) {  // a fill byte
      ++p;
      continue;
    }
    if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // stuffing, TEM, restarts: no length
      p += 2;
      continue;
    }
    if (m == 0xD9) break;
    const size_t seg = be16(d + p + 2), end = p + 2 + seg < len ? p + 2 + seg : len;
    if (seg < 2) return false;
    if (m == 0xC4)
      for (size_t t = p + 4; t + 17 <= end;) {
        u32 codes = 0;
        for (int i = 1; i <= 16; ++i) codes += d[t + i];
        if (codes > 256) return false;
        t += 17 + codes;
      }
    p += 2 + seg;
  }
  return true;
}

// The picture of the entry keyed `k`, decoded, or false.
bool decode(const char *k, std::vector<u8> *out) {
  const u8 *d = pv.pak.data();
  const u32 n = le32(d + 4);
  for (u32 i = 0; i < n; ++i) {
    const u8 *e = d + kHead + (size_t)i * kEntry;
    char entry_key[kKeyBytes + 1];
    memcpy(entry_key, e, kKeyBytes);
    entry_key[kKeyBytes] = 0;
    if (strncasecmp(entry_key, k, kKeyBytes) != 0) continue;
    const u8 *jpeg = d + le32(e + 16);
    const int len = (int)le32(e + 20);
    int w = 0, h = 0, comp = 0;
    if (len < 4 || !huffman_tables_fit(jpeg, (size_t)len)) return false;
    // Only the header first: a JPEG of another size is never decoded.
    if (!stbi_info_from_memory(jpeg, len, &w, &h, &comp) || w != PREVIEW_W || h != PREVIEW_H) return false;
    u8 *px = stbi_load_from_memory(jpeg, len, &w, &h, &comp, 3);
    if (!px) return false;
    const bool ok = w == PREVIEW_W && h == PREVIEW_H;
    if (ok) out->assign(px, px + kPreviewBytes);
    stbi_image_free(px);
    return ok;
  }
  return false;
}

}  // namespace

std::string pack_fault(const u8 *data, size_t size) {
  char why[160];
  if (!data || size < kHead) return "shorter than its 8-byte head";
  if (memcmp(data, kMagic, 4) != 0) return "it does not begin with \"ZTPV\"";
  const u64 count = le32(data + 4);
  if (count > (size - kHead) / kEntry) {
    snprintf(why, sizeof why, "its %llu entries do not fit in its %zu bytes", (unsigned long long)count, size);
    return why;
  }
  for (u64 i = 0; i < count; ++i) {
    const u8 *e = data + kHead + i * kEntry;
    const u64 offset = le32(e + 16), bytes = le32(e + 20);
    if (bytes == 0 || offset + bytes > size) {
      snprintf(why, sizeof why, "entry %llu (%llu bytes at %llu) %s", (unsigned long long)i,
               (unsigned long long)bytes, (unsigned long long)offset,
               bytes == 0 ? "is empty" : "reaches past the end of the file");
      return why;
    }
  }
  return "";
}

bool pack_valid(const u8 *data, size_t size) { return pack_fault(data, size).empty(); }

const u8 *preview(int scene) {
  ++pv.lookups;
  for (const CacheEntry &c : pv.cache)
    if (c.scene == scene && !c.pixels.empty()) return c.pixels.data();
  if (!pv.tried) find_pack();
  if (pv.pak.empty()) return nullptr;
  std::vector<u8> px;
  if (!decode(key(scene), &px)) return nullptr;
  CacheEntry &slot = pv.cache[pv.next];
  pv.next = (pv.next + 1) % kCacheEntries;
  slot.scene = scene;
  slot.pixels = std::move(px);
  return slot.pixels.data();
}

void preview_reset(void) { pv = Previews(); }
u32 preview_lookups(void) { return pv.lookups; }
u32 preview_loads(void) { return pv.loads; }

}  // namespace pc_theatre
