/*
 * Writes the textures that draws use to disk for pack making, takes periodic pictures of a render
 * target and logs statistics. dump_one filters a draw in steps: the settings, a short list of
 * recent draws, the size and the block check, and only then the hash, which is compared with keys
 * already dumped. What passes is decoded from GS memory and saved; a palettized texture is then
 * tried again at the extra addresses. Settings and lists live in ds, which hd_dump_reset clears
 * except for the shot reader.
 */
#include "platform/gs/hd/hd_dump.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/whole_file.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_hash.h"
#include "platform/gs/hd/hd_lookup.h"
#include "platform/gs/hd/hd_mirror.h"
#include "platform/gs/screens/screens.h"

namespace {

// A draw looked at lately: address, width, format, region start and part of the palette hash, with
// the frame it was last let through.
struct Considered {
  u32 tbp0, tbw;
  s32 fmt;
  u32 frame;
  u32 u_key, v_lo;
  int used;
};

// A tbp of -1 lets every address through, and stats at -1 means the environment has not been asked
// yet.
struct DumpState {
  std::string dir;
  int pal = 0;
  long tbp = -1;
  std::vector<s32> also;
  Considered recent[HD_DUMP_RECENT]{};
  int nrecent = 0;
  u64 keys[HD_DUMP_KEYS]{};
  int nkeys = 0;
  int nested = 0;
  // Shots.
  int shot_read = 0;
  std::string shot_dir;
  u32 shot_every = HD_STATS_EVERY;
  int shot_failed = 0;  // a failed write was reported
  HdShotRead reader = nullptr;
  int stats = -1;
};
DumpState ds;

inline bool palettized(u32 psm) { return psm == PSMT8 || psm == PSMT4; }

bool seen_recently(const GsDrawState *st, s32 fmt, const HdRegion &r, u64 pal) {
  const u32 u_lo = r.u_on ? (u32)r.u_lo : 0, v_lo = r.v_on ? (u32)r.v_lo : 0;
  // Folds the low 15 bits of the palette hash into bits 12 to 26, so one texture drawn with two
  // palettes normally gets two entries.
  const u32 u_key = u_lo ^ (u32)((pal << 12) & 0x7FFF000);
  const u32 now = hd_frame_now();
  for (int i = 0; i < HD_DUMP_RECENT; ++i) {
    Considered &c = ds.recent[i];
    if (c.used && c.tbp0 == st->tbp0 && c.tbw == st->tbw && c.fmt == fmt && c.u_key == u_key && c.v_lo == v_lo) {
      // The signed difference holds when the frame counter wraps. The frame is renewed only when a
      // draw is let through, so a texture drawn in every frame passes at 100, then at 130, not
      // never again.
      if ((s32)(now - c.frame) < HD_DUMP_AGAIN_FRAMES) return true;
      c.frame = now;
      return false;
    }
  }
  ds.recent[ds.nrecent] = Considered{st->tbp0, st->tbw, fmt, now, u_key, v_lo, 1};
  // The list is a ring: a new entry replaces the one added longest ago, however recently that one
  // matched.
  ds.nrecent = (ds.nrecent + 1) % HD_DUMP_RECENT;
  return false;
}

bool dumped_before(u64 key) {
  // nkeys keeps counting past the array size, so it also gives the next slot to overwrite; once
  // 1024 newer keys have come in, a texture can be dumped again.
  const int n = ds.nkeys < HD_DUMP_KEYS ? ds.nkeys : HD_DUMP_KEYS;
  for (int i = 0; i < n; ++i)
    if (ds.keys[i] == key) return true;
  // Stored before the files are written, so a failed write is not retried while the key is held.
  ds.keys[ds.nkeys % HD_DUMP_KEYS] = key;
  ++ds.nkeys;
  return false;
}

// Whole or not at all, as the shots: a dump may be cut by the program's end.
bool write_pal(const char *path, const u32 *entries, int n) {
  PcWholeFile w;
  if (!pc_whole_open(path, &w)) return false;
  for (int i = 0; i < n; ++i) fprintf(w.f, "%08x\n", entries[i]);
  return pc_whole_close(&w) == 0;
}

void dump_one(const GsDrawState *st, u32 tw, u32 th, s32 fmt) {
  const u32 psm = (u32)fmt & 0x3F;
  const bool pal = palettized(psm);
  if (pal && !ds.pal) return;
  // Nested calls read at other addresses on purpose, so the address filter does not apply to them.
  if (ds.tbp >= 0 && (long)st->tbp0 != ds.tbp && !ds.nested) return;
  // Region: palettized textures by the raw CLAMP register, with their palette.
  static u32 entries[256];  // GIF thread only
  u64 pal_hash = 0;
  if (pal) hd_set_game_region(1);
  HdRegion r = hd_region(st, tw, th);
  if (pal) {
    // The switch is shared state in the hash module; left on, later hd_clamp calls would also take
    // the raw register.
    hd_set_game_region(0);
    pal_hash = hd_clut_hash(st, entries);
  }
  // With neither axis limited, the region is derived from uploads instead. A limit on V alone is
  // kept, with U covering the whole width.
  if (!r.u_on) {
    if (r.v_on) {
      r.u_lo = r.u_hi = 0;
    } else {
      HdRegion g;
      if (pal ? hd_mem_region(st, tw, th, &g) : hd_upload_region(st, tw, th, &g)) r = g;
    }
  }
  // Comes before the mirror wait and the hashing, the costly steps. A draw turned away further
  // down is already listed here, so it is looked at again after 30 frames at the earliest.
  if (seen_recently(st, fmt, r, pal_hash)) return;
  const s32 u_lo = r.u_on ? r.u_lo : 0, v_lo = r.v_on ? r.v_lo : 0;
  const s32 w = r.u_on ? r.u_hi - r.u_lo : (s32)(1u << tw), h = r.v_on ? r.v_hi - r.v_lo : (s32)(1u << th);
  const s32 most = pal ? 1024 : 512;
  if (w <= 0 || h <= 0 || w > most || h > most) return;
  hd_msync();
  if (hd_rect_blocks(st->tbp0, st->tbw, psm, u_lo, v_lo, u_lo + w, v_lo + h, 0, hd_serial_now(), nullptr, nullptr))
    return;
  const u64 tex_hash = hd_hash_level(st->tbp0, st->tbw, psm, tw, th, r);
  // Mixing in the palette hash gives a texture one dump per palette; without a palette the key is
  // the texture hash itself.
  if (dumped_before(tex_hash ^ (pal_hash * HD_GOLDEN))) return;

  std::vector<u32> pic((size_t)w * h), idx;
  if (pal) idx.resize(pic.size());
  for (s32 y = 0; y < h; ++y)
    for (s32 x = 0; x < w; ++x) {
      const u32 v = gs_pixel_read(psm, st->tbp0, st->tbw, (u32)(u_lo + x) & 2047, (u32)(v_lo + y) & 2047);
      const size_t at = (size_t)y * w + x;
      if (pal) {
        pic[at] = entries[v & 255];
        // The index goes into all three colour channels with opaque alpha: index 5 becomes
        // 0xFF050505.
        idx[at] = (v & 255) * 0x010101u | 0xFF000000u;
      } else {
        pic[at] = v;
      }
    }
  const bool region = r.u_on || r.v_on;
  const std::string pal_part = pal ? [&] {
    char b[24];
    snprintf(b, sizeof b, "-%llx", (unsigned long long)pal_hash);
    return std::string(b);
  }() : std::string();
  char path[PATH_MAX];
  const char *d = ds.dir.c_str();
  const unsigned long long th64 = (unsigned long long)tex_hash;
  // The texture hash is padded to 16 digits but the palette hash is not. A region adds its size,
  // as in -r64x32, and the format word comes last.
  int n = region ? snprintf(path, sizeof path, "%s/%016llx%s-r%dx%d-%08x.png", d, th64, pal_part.c_str(), w, h, fmt)
                 : snprintf(path, sizeof path, "%s/%016llx%s-%08x.png", d, th64, pal_part.c_str(), fmt);
  if (n > 0 && (size_t)n < sizeof path && pc_fbimg_save_png(path, pic.data(), w, h))
    pc_log("hdtex: dumped %s (tbp %u, %s)", path, st->tbp0, region ? "region" : "whole");
  if (!pal) return;
  n = region ? snprintf(path, sizeof path, "%s/%016llx-r%dx%d-%08x.idx.png", d, th64, w, h, fmt)
             : snprintf(path, sizeof path, "%s/%016llx-%08x.idx.png", d, th64, fmt);
  if (n > 0 && (size_t)n < sizeof path) pc_fbimg_save_png(path, idx.data(), w, h);
  n = snprintf(path, sizeof path, "%s/%llx.pal", d, (unsigned long long)pal_hash);
  // One line per entry, 256 for T8 and 16 for T4, in the order the index picture refers to them.
  if (n > 0 && (size_t)n < sizeof path) write_pal(path, entries, psm == PSMT8 ? 256 : 16);
  // The same state read at the other addresses asked for.
  if (ds.nested) return;
  // Keeps the recursion one level deep. The nested calls refill the static entries array, so this
  // loop has to stay after the outer files are written.
  ds.nested = 1;
  for (const s32 v : ds.also) {
    if (v <= 0 || (u32)v == st->tbp0) continue;
    GsDrawState other = *st;
    other.tbp0 = (u32)v;
    dump_one(&other, tw, th, fmt);
  }
  ds.nested = 0;
}

}  // namespace

// Takes plain digits only, without spaces or signs: "12,,x7, 5,99" gives 12 and 99.
std::vector<s32> hd_parse_also(const char *text) {
  std::vector<s32> out;
  if (!text) return out;
  // Entries that end within the characters read; one cut by the limit is
  // dropped, never read as far as it goes.
  const size_t len = strlen(text), limit = len < (size_t)HD_DUMP_ALSO_CHARS ? len : (size_t)HD_DUMP_ALSO_CHARS;
  for (size_t at = 0; at < limit;) {
    size_t end = at;
    while (end < len && text[end] != ',') ++end;
    if (end > limit) break;
    // Whole decimal numbers only: anything else is skipped.
    bool digits = end > at && end - at <= 10;
    for (size_t c = at; c < end && digits; ++c) digits = text[c] >= '0' && text[c] <= '9';
    if (digits) {
      // At most 10 digits get here, so strtoll cannot overflow; a value such as 3000000000 is then
      // dropped for exceeding 32 signed bits.
      const long long v = strtoll(std::string(text + at, end - at).c_str(), nullptr, 10);
      if (v <= INT32_MAX && out.size() < (size_t)HD_DUMP_ALSO_MAX) out.push_back((s32)v);
    }
    at = end + 1;
  }
  return out;
}

void hd_dump_settings(void) {
  ds.dir = pc_env_text("ZORV_PC_TEXTURE_DUMP");
  long v = 0;
  ds.pal = pc_env_number("ZORV_PC_TEXTURE_DUMP_PAL", &v) && v != 0;
  ds.tbp = pc_env_number("ZORV_PC_TEXTURE_DUMP_TBP", &v) ? v : -1;
  ds.also = hd_parse_also(pc_env_text("ZORV_PC_TEXTURE_DUMP_ALSO"));
  // mkdir makes just the last folder of the path, and one that already exists is fine. After a
  // failure dumping stays on.
  if (!ds.dir.empty() && mkdir(ds.dir.c_str(), 0755) != 0 && errno != EEXIST)
    pc_log("hdtex: cannot make the dump folder %s", ds.dir.c_str());
}

bool hd_dump_on(void) { return !ds.dir.empty(); }

std::vector<s32> hd_dump_also(void) { return ds.also; }

void hd_dump(const GsDrawState *st, u32 tw, u32 th, s32 fmt) {
  if (ds.dir.empty()) return;
  dump_one(st, tw, th, fmt);
}

void hd_shot_set_reader(HdShotRead read) { ds.reader = read; }

void hd_shot(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  // The settings are read on the first call and kept until hd_dump_reset. An interval below 1
  // falls back to 300 frames.
  if (!ds.shot_read) {
    ds.shot_read = 1;
    ds.shot_dir = pc_env_text("ZORV_PC_TEXTURE_SHOT");
    long every = 0;
    if (!pc_env_number("ZORV_PC_TEXTURE_SHOT_EVERY", &every) || every < 1) every = HD_STATS_EVERY;
    // Kept within 32 bits: never a zero divisor.
    ds.shot_every = (u32)std::min<unsigned long long>((unsigned long long)every, UINT32_MAX);
  }
  if (ds.shot_dir.empty() || !ds.reader || w == 0 || h == 0) return;
  if (hd_frame_now() % ds.shot_every != 0) return;
  std::vector<u8> rgb;
  int ow = 0, oh = 0;
  if (!ds.reader(bp, bw, psm, x, y, w, h, &rgb, &ow, &oh)) return;
  char path[PATH_MAX];
  const int n = snprintf(path, sizeof path, "%s/hd_%06u.ppm", ds.shot_dir.c_str(), hd_frame_now());
  if (n < 0 || (size_t)n >= sizeof path) return;
  // The reader reports its own output size, so the buffer is checked against it before the writer
  // walks ow * oh pixels.
  if (rgb.size() < (size_t)ow * oh * 3) return;
  const int err = pc_whole_write_ppm(path, rgb.data(), ow, oh);
  if (err && !ds.shot_failed) {
    ds.shot_failed = 1;
    pc_log("hdtex: cannot write the texture shot %s (%s); later failures are not reported", path, strerror(err));
  }
}

void hd_stats_frame(void) {
  if (ds.stats < 0) ds.stats = pc_env_flag("ZORV_PC_TEXTURE_STATS") ? 1 : 0;
  if (!ds.stats || hd_frame_now() % HD_STATS_EVERY != 0) return;
  const HdLookupStats l = hd_lookup_stats();
  const HdTryStats t = hd_try_stats();
  const HdLoadStats d = hd_load_stats();
  const HdMirrorStats m = hd_mirror_stats();
  auto ul = [](u32 v) { return (unsigned long)v; };
  pc_log("hdtex: lookups %lu hashes %lu hits %lu loads %lu evictions %lu (not uploaded %lu, no such size %lu), "
         "uploads mirrored %lu, unchanged %lu, known by upload %lu, mirror waits %lu, %u MB resident",
         ul(l.lookups), ul(t.hashes), ul(l.hits), ul(d.loads), ul(d.evictions), ul(l.not_uploaded), ul(t.no_size),
         ul(m.mirrored), ul(m.unchanged), ul(l.known_by_upload), ul(m.waits), (unsigned)(hd_vram() >> 20));
}

void hd_dump_reset(void) {
  // The reader is handed over by hd_shot_set_reader and not read from the environment, so clearing
  // it would end the shots for good.
  const HdShotRead reader = ds.reader;
  ds = DumpState{};
  ds.reader = reader;
}
