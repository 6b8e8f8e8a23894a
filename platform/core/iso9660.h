// ISO 9660 volumes and folders: the one reader of the tree. The game
// programs and the 64-bit launcher both include it, so it names no platform
// type and reads no file: each caller reads the image its own way (its own
// file, lock and limits) and hands the bytes in.
#pragma once
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint32_t ISO_SECTOR_BYTES = 2048;
// The primary volume descriptor's sector, from the volume's first sector.
constexpr uint32_t ISO_PVD_SECTOR = 16;

inline uint32_t iso_le32(const uint8_t *p) {
  return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Whether a sector is a volume descriptor ("CD001" after its type byte).
inline bool iso_is_volume_descriptor(const uint8_t *sector) { return memcmp(sector + 1, "CD001", 5) == 0; }

// The root folder named by a primary volume descriptor (its root record
// stands at byte 156).
inline uint32_t iso_root_extent(const uint8_t *pvd) { return iso_le32(pvd + 158); }
inline uint32_t iso_root_size(const uint8_t *pvd) { return iso_le32(pvd + 166); }

// Where a second layer's volume descriptor would stand on a DVD-9 image:
// right past the first volume's end, the layer's own sector 16 (so the
// layer begins 16 sectors before it). 0 when the volume is too small to
// hold its own descriptor, so none can follow it.
inline uint32_t iso_second_descriptor_sector(const uint8_t *pvd) {
  const uint32_t volume = iso_le32(pvd + 80);
  return volume > ISO_PVD_SECTOR ? volume : 0;
}

// One directory record, pointing into the folder bytes it was read from.
struct IsoDirRecord {
  uint32_t extent;  // first sector, from the volume's first
  uint32_t size;
  const uint8_t *name;  // as recorded, with its ";1"
  uint32_t name_len;
  uint32_t stem_len;  // the name up to its ';'
  bool is_dir;
  bool self_or_parent;  // the folder's "." or ".." record
  const uint8_t *date;  // 7 bytes: years since 1900, month, day, hour, minute, second, zone
};

enum IsoWalk { iso_walk_end, iso_walk_stopped, iso_walk_corrupt };

// Calls visit(const IsoDirRecord &) for each record of the folder bytes
// dir[0, size), "." and ".." included, until it returns true (stopped).
// A zero length byte pads the rest of its sector. A record shorter than its
// fixed part and a one-byte name, reaching past `size`, or holding a name
// longer than itself is corrupt: nothing after it can be trusted.
template <class Visit>
IsoWalk iso_walk_records(const uint8_t *dir, uint32_t size, Visit &&visit) {
  for (uint32_t off = 0; off < size;) {
    const uint8_t *r = dir + off;
    const uint32_t len = r[0];
    if (len == 0) {
      off = (off / ISO_SECTOR_BYTES + 1) * ISO_SECTOR_BYTES;
      continue;
    }
    if (len < 34 || len > size - off || 33u + r[32] > len) return iso_walk_corrupt;
    IsoDirRecord rec;
    rec.extent = iso_le32(r + 2);
    rec.size = iso_le32(r + 10);
    rec.name = r + 33;
    rec.name_len = r[32];
    const void *semi = memchr(rec.name, ';', rec.name_len);
    rec.stem_len = semi ? (uint32_t)((const uint8_t *)semi - rec.name) : rec.name_len;
    rec.is_dir = (r[25] & 2) != 0;
    rec.self_or_parent = rec.name_len == 1 && (rec.name[0] == 0 || rec.name[0] == 1);
    rec.date = r + 18;
    if (visit(rec)) return iso_walk_stopped;
    off += len;
  }
  return iso_walk_end;
}

// Whether a record is named `comp` (comp_len bytes): its whole name, or,
// where comp has no ';', its name without the ";1". ASCII case is ignored
// when fold_case is set.
inline bool iso_name_is(const IsoDirRecord &r, const char *comp, size_t comp_len, bool fold_case) {
  auto same = [&](size_t n) {
    return fold_case ? strncasecmp((const char *)r.name, comp, n) == 0 : memcmp(r.name, comp, n) == 0;
  };
  if (r.name_len == comp_len && same(comp_len)) return true;
  return r.stem_len < r.name_len && r.stem_len == comp_len && !memchr(comp, ';', comp_len) && same(comp_len);
}
