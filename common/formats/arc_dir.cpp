/*
 * Walks the entry list of an archive directory, rebuilding full paths in one buffer as it goes,
 * and can stop at a wanted file. `ends` holds where the path stops at each folder depth, so
 * climbing is just a return to an earlier offset. For coded directories the walk also keeps the
 * last name of each level, which arc_name_expand edits into the next one. Lengths are tested
 * against the directory's limit and the path buffer before names are copied, and the first entry
 * that fails ends the walk.
 */
#include "common/formats/arc_dir.h"

#include <cstring>

#include "platform/console/log.h"

namespace {

constexpr u32 LAST = ARC_DIR_PATH_BYTES - 1;  // always 0: every name ends by then
constexpr u32 DEPTH_LIMIT = 32;

u32 le(const u8 *p, int bytes) {
  u32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

bool arc_name_expand(char *name, u32 *len, u32 room, const u8 *src, u32 avail, const char **why) {
  if (avail < 1) {
    *why = "has a name without its code byte";
    return false;
  }
  const u8 c = src[0];
  if (c == 0) {
    const u8 *z = (const u8 *)memchr(src + 1, 0, avail - 1);
    if (!z) {
      *why = "has a name that runs past its entry";
      return false;
    }
    const u32 n = (u32)(z - (src + 1));
    if (n > room) {
      *why = "names a path longer than 255 bytes";
      return false;
    }
    memcpy(name, src + 1, n);
    *len = n;
    name[n] = 0;
    return true;
  }
  // With "file_a1" as the previous name, code byte 0x11 followed by "b" goes 2 back from the end
  // and writes 1 byte, giving "file_b1": the 1 beyond it stays and the length is still 7.
  const u32 back = (c >> 4) + 1u, count = c & 0x0Fu;
  if (back > *len) {
    *why = "codes a name from before the start of the one it follows";
    return false;
  }
  if (1 + count > avail) {
    *why = "has a name that runs past its entry";
    return false;
  }
  const u32 w = *len - back;
  if (w + count > room) {
    *why = "names a path longer than 255 bytes";
    return false;
  }
  memcpy(name + w, src + 1, count);
  if (w + count > *len) *len = w + count;
  name[*len] = 0;
  return true;
}

u32 arc_dir_walk(const u8 *dir, u32 limit, const ArcDirFormat &format, const char *target, u32 target_len,
                 const char *report, ArcDirHit *hit, bool *found) {
  char path[ARC_DIR_PATH_BYTES];
  u32 ends[DEPTH_LIMIT + 1];
  // Coded names: the name last decoded at each level, the next one's base.
  char prev[DEPTH_LIMIT + 1][ARC_DIR_PATH_BYTES];
  // Lengths of 0 mean that the first coded name at a level must be a whole one, as going back even
  // one byte is refused.
  u32 prev_len[DEPTH_LIMIT + 1] = {};
  const u32 depth_max = format.depth_max < DEPTH_LIMIT ? format.depth_max : DEPTH_LIMIT;
  const bool coded = format.names == ArcDirNames::coded;
  const u32 root_len = (u32)strnlen(format.root, LAST);
  memcpy(path, format.root, root_len);
  ends[0] = root_len;
  u32 depth = 0;
  // Tells whether the current folder's path is a leading part of the target; files in other
  // folders can't match it.
  bool prefix = target && target_len >= root_len && memcmp(target, path, root_len) == 0;
  const char *why = nullptr;
  // The entry's name at `base` of the path, from its `n` bytes at `src`:
  // where it ends, or -1 with `why` set.
  auto name_at = [&](u32 level, u32 base, const u8 *src, u32 n) -> s32 {
    if (base > LAST) {
      why = "names a path longer than 255 bytes";
      return -1;
    }
    if (!coded) {
      if (base + n > LAST) {
        why = "names a path longer than 255 bytes";
        return -1;
      }
      memcpy(path + base, src, n);
      return (s32)(base + n);
    }
    if (!arc_name_expand(prev[level], &prev_len[level], LAST - base, src, n, &why)) return -1;
    memcpy(path + base, prev[level], prev_len[level]);
    return (s32)(base + prev_len[level]);
  };
  u32 at = 1;
  for (;;) {
    if (at >= limit) {
      why = "runs past its sectors";
      break;
    }
    const u8 b = dir[at];
    if (b == 0) return at + 1;
    const u32 len = b & 0x3F;
    if (b & 0x80) {
      const u32 least = coded ? 3 : 2;
      if (len < least || at + len > limit) {
        why = len < least ? "has a folder entry shorter than its head" : "runs past its sectors";
        break;
      }
      const u32 up = dir[at + 1];
      if (up > depth) {
        why = "goes up past its root";
        break;
      }
      // Going up 0 enters a subfolder of the current folder, going up 1 a sibling: from depth 2
      // they lead to depth 3 and depth 2.
      const u32 to = depth - up + 1;
      if (to > depth_max) {
        why = depth_max == 15 ? "nests folders deeper than 15" : "nests folders too deep";
        break;
      }
      // A folder's name has the same level as the files beside it, so either can be the base of
      // the next coded name there.
      const s32 end = name_at(to - 1, ends[to - 1], dir + at + 2, len - 2);
      if (end < 0) break;
      if ((u32)end + 1 > LAST) {
        why = "names a path longer than 255 bytes";
        break;
      }
      path[end] = '\\';
      ends[to] = (u32)end + 1;
      depth = to;
      if (target) prefix = ends[depth] <= target_len && memcmp(path, target, ends[depth]) == 0;
      at += len;
      continue;
    }
    const bool packed = b & 0x40;
    // `len` covers the header byte and the name. Behind them come 3 sector bytes and 4 size bytes,
    // then 3 bytes of unpacked size for a packed file.
    const u32 total = len + 7 + (packed ? 3 : 0);
    const u32 least = coded ? 2 : 1;
    if (len < least || at + total > limit) {
      why = len < least ? "has a file entry shorter than its head" : "runs past its sectors";
      break;
    }
    const u32 base = ends[depth];
    // Plain names need no decoding unless the folder matches; coded ones
    // always, as the next name builds on this one.
    if (coded || prefix) {
      const s32 end = name_at(depth, base, dir + at + 1, len - 1);
      if (end < 0) break;
      // The length first: most names are told apart without a byte compared.
      if (prefix && (u32)end == target_len && memcmp(path + base, target + base, (u32)end - base) == 0) {
        const u8 *f = dir + at + len;
        hit->sector = le(f, 3);
        hit->size = le(f + 3, 4);
        hit->packed = packed;
        hit->unpacked = packed ? le(f + 7, 3) : hit->size;
        *found = true;
        return at;
      }
    } else if (base + len - 1 > LAST) {
      // A name passed over undecoded meets the same length limit, so the directory ends at the
      // same byte whether or not the folder matches the target.
      why = "names a path longer than 255 bytes";
      break;
    }
    at += total;
  }
  if (report) pc_log("zgl: the directory of %s %s at byte %u: entries from there on are left out", report, why, at);
  return at;
}
