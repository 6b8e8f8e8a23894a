// Archive directories: the entry layout both games' archive files share
// (folder entries that climb and enter, file entries with their sector,
// size and unpacked size). The first game writes names as they are; the
// second codes each name against the one decoded before it at the same
// place of the path buffer. A walk turns the entries into full paths and
// finds one of them; a broken entry ends the directory there.
#pragma once
#include "platform/console/types.h"

enum class ArcDirNames : u8 { plain, coded };

// How one game's directories read: the name coding, the folder every path
// starts from ("" for none) and the deepest folder.
struct ArcDirFormat {
  ArcDirNames names;
  const char *root;
  u32 depth_max;
};

constexpr u32 ARC_DIR_PATH_BYTES = 256;  // the path buffer, its ending zero included

struct ArcDirHit {
  u32 sector;    // from the archive's first sector
  u32 size;      // stored bytes
  u32 unpacked;  // bytes after unpacking (the size when not packed)
  bool packed;
};

// Decodes one coded name over `name`, the previous name at its level (`*len`
// bytes; room for `room` bytes and a zero), from the `avail` bytes at `src`:
// a code byte 0 and a whole name up to its zero; or a code byte c: (c >> 4)
// + 1 bytes back from the previous name's end, the c & 15 bytes after the
// code byte are written over it, and the old name's bytes beyond them stay.
// False (with `why` set, `name` unchanged) when the back count reaches before
// the name's start, or the name runs past `avail` or `room`.
bool arc_name_expand(char *name, u32 *len, u32 room, const u8 *src, u32 avail, const char **why);

// Walks a directory image of `limit` bytes (byte 0 its sector count, entries
// from byte 1 to a 0 header byte). With a target (the full name, root
// included), stops at the file entry of that name (case-sensitive), fills
// `hit` and sets `*found`. Returns how far the directory is sound: past its
// ending 0 byte, or where a broken entry begins (logged with `report` as the
// archive's name when it is set).
u32 arc_dir_walk(const u8 *dir, u32 limit, const ArcDirFormat &format, const char *target, u32 target_len,
                 const char *report, ArcDirHit *hit, bool *found);
