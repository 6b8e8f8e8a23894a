// The groups' folders are the program's; their base names and the shared
// motion rows are the release file list's, read through the table rows.
// Every size the disc reports is checked before a read, and a file is read
// only where what the engine writes (whole sectors) stays inside the block.
#include "game2/field/file_sets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/formats/table_rows.h"
#include "game2/engine/cd.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/language.h"
#include "game2/engine/render.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"

namespace {

constexpr u32 MAIN_END = 0x02000000;
constexpr s32 WAIT_FRAMES = 600;  // ten seconds of frames
constexpr s32 NAME_BYTES = 64;

// Both queued and zap outlast a call. queued keeps the mode of the last zglCdLoadByKind request,
// so a loader or zglCdReadFileSlot called directly reads in whatever mode that request left
// behind.
struct FileSetsState {
  bool queued;  // the current load request's bit 31
  void (*wait_frame)();
  // Backs the pointer zglCdZapGroupName returns; the next id that matches a row overwrites it, so
  // a caller that needs the name for longer must copy it.
  char zap[NAME_BYTES];
};
FileSetsState fs = {false, zglSleep, {}};

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }
u32 *words(u32 address) { return (u32 *)(uintptr_t)address; }
// `to` must be a power of two because the mask clears the low bits: round_up(100, 64) takes 163
// and leaves 128.
u32 round_up(u32 n, u32 to) { return (n + to - 1) & ~(to - 1); }

// A base name from the file list stays a name: no folders, no way out of
// its group's folder.
bool safe_name(const char *s) {
  if (!s || !*s || strcmp(s, "_") == 0 || strstr(s, "..")) return false;
  return strpbrk(s, "\\/:") == nullptr;
}

s32 group_index(const ZglCdFileGroup *g) { return (s32)(g - zglCdFileGroups); }

// Where reads for `address` must end: the end of the block that holds it,
// else main memory's end (the engine bounds those itself).
u32 room_end(u32 address) {
  // Index 0 stands for no block. The end is that of the whole block, so for an address inside it,
  // limit minus address gives what is left from there on.
  const s32 i = game_res_block_holding(address);
  if (i) return gameResBlockTable[i].address + (u32)gameResBlockTable[i].size;
  // Outside main memory the answer is the address itself: the room comes out as 0, and a file of
  // positive size is refused.
  return address < MAIN_END ? MAIN_END : address;
}

// A file's size as the disc reports it: positive and within the arena.
s32 file_size(char *path) {
  const s32 n = zglCdGetFileSize(path);
  // -1 passes through without a line, so callers can treat an absent file as ordinary; 0, other
  // negative sizes and sizes above the arena are logged and turned into the same -1.
  if (n == 0 || n < -1 || n > (s32)GAME_RES_ARENA_BYTES) {
    pc_log("res: %s reports %d bytes: not read", path, (int)n);
    return -1;
  }
  return n;
}

// Places files one after another in a block behind its header; without a
// header only measures.
struct Placer {
  // One Placer type serves both passes of a load, measuring and reading, so the two lay the files
  // out alike and a block allocated from the first fits the second. limit means something only
  // when header is set.
  u32 header;  // 0: measuring
  u32 limit;   // where reads must end
  u32 destination;
  u32 offset = ZGL_SET_HEADER;
  // Differs from offset because reads write whole sectors while the next file starts after the
  // rounded size. With 2048-byte sectors, a first file of 100 bytes placed with round 64 moves
  // offset from 64 to 192 and read_end to 2112. The next read starts at 192, over the first one's
  // padding, so reads have to land in the order they were placed.
  u32 read_end = ZGL_SET_HEADER;  // the furthest byte a read writes
  bool any = false;

  // Reads `path` at the next place (rounded to `round`) into header word
  // `word` (-1 none): true when it is there.
  bool place(char *path, s32 word, u32 round, GameResCallback cb) {
    const s32 n = file_size(path);
    if (n <= 0) return false;
    const u32 written = round_up((u32)n, ZGL_CD_SECTOR_BYTES), size = round_up((u32)n, round);
    if (header) {
      const u32 to = header + offset;
      // `to` is compared with limit first, so the unsigned subtraction cannot wrap. The test uses
      // the sector-rounded length, which is what the read writes, not the file's own size.
      if (to > limit || written > limit - to) {
        pc_log("res: %s takes %u bytes and %u are left in its block: skipped", path, written,
               to < limit ? limit - to : 0u);
        return false;
      }
      // Set before the read: a read that ends at once calls back with it.
      if (word >= 0) words(header)[word] = to;
      if (zglCdReadFileSlot(path, to, cb, destination) < 0) {
        if (word >= 0) words(header)[word] = 0;
        pc_log("res: %s could not be read: skipped", path);
        return false;
      }
    }
    if (offset + written > read_end) read_end = offset + written;
    offset += size;
    any = true;
    return true;
  }
  // The larger of the two: the last read can spill past offset, and a synchronous map load can
  // move offset past the last read by reserving room.
  s32 result() const { return (s32)(read_end > offset ? read_end : offset); }
};

// The set's header for a destination: 0 when measuring; false when the
// destination cannot hold even the header.
bool open_set(Placer &p, u32 destination, const char *what) {
  p.destination = destination;
  // A block number becomes the block's address. A block whose address is 0 is caught below,
  // because header 0 would otherwise turn the load into a measurement that reports success.
  p.header = destination ? zglCdSlotGetBuffer(destination) : 0;
  if (destination && !p.header) {
    pc_log("res: %s: destination %#x is no block in use: not loaded", what, (unsigned)destination);
    return false;
  }
  if (p.header) {
    p.limit = room_end(p.header);
    if (p.limit - p.header < (u32)ZGL_SET_HEADER) {
      pc_log("res: %s: no room for the set's header at %#x: not loaded", what, (unsigned)p.header);
      return false;
    }
    // Zeroed before a file is placed, so a part that is absent or skipped reads as address 0 and
    // not as what the block held earlier.
    memset(at(p.header), 0, ZGL_SET_HEADER);
  }
  return true;
}

// `stem` + `ext` into `path`: false (path empty) when it would not fit.
bool with_ext(char *path, const char *stem, const char *ext) {
  const size_t a = strlen(stem), b = strlen(ext);
  // Emptied before the length test, so a caller that ignores the result goes on with an empty
  // name, not with the previous file's. The longest path that fits has 127 characters and the
  // ending zero.
  path[0] = '\0';
  if (a + b >= (size_t)ZGL_CD_PATH_BYTES) return false;
  memcpy(path, stem, a);
  memcpy(path + a, ext, b + 1);
  return true;
}

// The motion of a model set: true with its path when one exists.
bool find_zap(s32 id, const char *base, s32 kind, char *path) {
  // Tries names from the most to the least specific and leaves the one it stopped at in path. A
  // base of abH12 that no shared row lists gives abH12.zap, abH.zap, ab00.zap and then man.zap, in
  // the folder of the motion group.
  const ZglCdFileGroup *motions = zglCdFindFileGroup(0x30000);
  const char *folder = motions ? motions->folder : "";
  if (const char *shared = zglCdZapGroupName(id)) {
    snprintf(path, ZGL_CD_PATH_BYTES, "%s%s%s", folder, shared, strchr(shared, '.') ? "" : ".zap");
    // A shared row settles it: when its file is missing, the names built from the base are not
    // tried.
    return zglCdGetFileSize(path) > 0;
  }
  char stem[NAME_BYTES];
  snprintf(stem, sizeof stem, "%s", base);
  snprintf(path, ZGL_CD_PATH_BYTES, "%s%s.zap", folder, stem);
  if (zglCdGetFileSize(path) > 0) return true;
  size_t n = strlen(stem);
  const bool digits = n && stem[n - 1] >= '0' && stem[n - 1] <= '9';
  while (n && stem[n - 1] >= '0' && stem[n - 1] <= '9') stem[--n] = '\0';
  if (digits) {
    snprintf(path, ZGL_CD_PATH_BYTES, "%s%s.zap", folder, stem);
    if (zglCdGetFileSize(path) > 0) return true;
  }
  if (n && stem[n - 1] == 'H') stem[--n] = '\0';
  snprintf(path, ZGL_CD_PATH_BYTES, "%s%s00.zap", folder, stem);
  if (zglCdGetFileSize(path) > 0) return true;
  if (kind == ZGL_FILE_MAP_OBJECT) return false;
  snprintf(path, ZGL_CD_PATH_BYTES, "%s%s", folder, defaultZapName);
  return zglCdGetFileSize(path) > 0;
}

// One file of a kind that has no header: the whole block is the file.
s32 load_single(s32 id, u32 destination, GameResCallback cb, const char *ext, const char *other) {
  char base[ZGL_CD_PATH_BYTES], path[ZGL_CD_PATH_BYTES];
  if (!zglCdBuildFileName(base, id)) return 0;
  with_ext(path, base, ext);
  if (zglCdGetFileSize(path) <= 0 && other) with_ext(path, base, other);
  const s32 n = file_size(path);
  if (n <= 0) {
    if (n < 0) pc_log("res: %s is not on the disc", path);
    return 0;
  }
  const u32 size = round_up((u32)n, ZGL_CD_SECTOR_BYTES);
  if (destination) {
    const u32 to = zglCdSlotGetBuffer(destination);
    const u32 limit = to ? room_end(to) : 0;
    if (!to || size > limit - to) {
      pc_log("res: %s takes %u bytes and %u are left at %#x: not read", path, size, to ? limit - to : 0u,
             (unsigned)to);
      return 0;
    }
    if (zglCdReadFileSlot(path, to, cb, destination) < 0) return 0;
  }
  return (s32)size;
}

}  // namespace

extern "C" {

// The folders are the program's own; each group's base names are rows of
// `file_group` (release file list, not carried by this build).
const ZglCdFileGroup zglCdFileGroups[ZGL_CD_FILE_GROUPS + 1] = {
    {0x10000, 58, "model\\char\\pc\\"},
    {0x11000, 90, "model\\char\\npc\\"},
    {0x12000, 88, "model\\char\\cf_npc\\"},
    {0x13000, 72, "model\\char\\citizen\\"},
    {0x14000, 19, "model\\robo\\pc_robo\\"},
    {0x15000, 33, "model\\robo\\npc_robo\\"},
    {0x16000, 82, "model\\robo\\gattai_robo\\"},
    {0x18000, 83, "model\\enemy\\"},
    {0x19000, 32, "model\\enemy\\"},
    {0x20000, 362, "model\\map\\"},
    {0x30000, 66, "motion\\"},
    {0x40000, 9, "effect\\"},
    {0x70000, 325, "model\\mobj\\"},
    {0x80000, 60, "cf\\"},
    {-1, 0, nullptr},
};
const char defaultZapName[] = "man.zap";
s32 zglCdSlotValue;

const ZglCdFileGroup *zglCdFindFileGroup(s32 id) {
  // The low 24 bits name the file, so a request with its queued bit still set finds the same
  // group. Group 0x11000 with 90 ids answers for 0x11000 to 0x11059.
  const s32 low = id & 0xFFFFFF;
  for (const ZglCdFileGroup *g = zglCdFileGroups; g->first != -1; ++g)
    if (low >= g->first && low < g->first + g->count) return g;
  return nullptr;
}

const char *zglCdFindFileName(s32 id) {
  const ZglCdFileGroup *g = zglCdFindFileGroup(id);
  if (!g) return nullptr;
  const s32 position = (id & 0xFFFFFF) - g->first;
  if (position == 0) return g->folder;
  // The row key packs the group's place in the table in the low half and the position in the high
  // half: id 0x11005 is group 1, position 5, so key 0x50001. Reordering the groups would therefore
  // change which rows they read.
  const char *name = table_row_text("file_group", group_index(g) | position << 16);
  if (name && !safe_name(name)) {
    PC_LOG_ONCE("res: the base name `%s` of file %#x is no plain name: ignored", name, (unsigned)(id & 0xFFFFFF));
    return nullptr;
  }
  return name && strcmp(name, "_") != 0 ? name : nullptr;
}

char *zglCdBuildFileName(char *buffer, s32 id) {
  buffer[0] = '\0';
  const ZglCdFileGroup *g = zglCdFindFileGroup(id);
  const char *name = g && (id & 0xFFFFFF) != g->first ? zglCdFindFileName(id) : nullptr;
  if (!name) {
    pc_log("res: file id %#x names no file%s", (unsigned)(id & 0xFFFFFF), g ? "" : " group");
    return nullptr;
  }
  const int n = snprintf(buffer, ZGL_CD_PATH_BYTES, "%s%s", g->folder, name);
  return buffer + n;
}

// Walks the groups in table order and returns the first match, so a base name used twice yields
// the earlier id. Position 0 takes part too: a folder string finds its group's first id, and the
// enemy folder shared by two groups finds 0x18000.
s32 zglCdFindFileId(const char *name) {
  if (!name) return -1;
  for (const ZglCdFileGroup *g = zglCdFileGroups; g->first != -1; ++g)
    for (s32 k = 0; k < g->count; ++k) {
      const char *n = zglCdFindFileName(g->first + k);
      if (n && strcmp(n, name) == 0) return g->first + k;
    }
  return -1;
}

void zglCdFormatFileName(char *buffer, s32 n) {
  // Four digits: the low 16 bits can reach five, which would pass the six
  // characters callers leave for it.
  const unsigned v = ((unsigned)n & 0xFFFF) % 10000;
  char digits[8];
  snprintf(digits, sizeof digits, "%04u", v);
  buffer[0] = 'c';
  buffer[1] = 'f';
  memcpy(buffer + 2, digits, 4);
}

// A row is a base name followed by blank-separated numbers, ending at -1 or at the first thing
// that is no number. Rows are searched in order and the first that lists the id wins.
const char *zglCdZapGroupName(s32 id) {
  for (s32 row = 0; row < ZGL_CD_ZAP_ROWS; ++row) {
    const char *text = table_row_text("zap_group", row);
    if (!text) continue;
    char name[NAME_BYTES];
    const char *p = text;
    size_t n = strcspn(p, " \t");
    if (n == 0 || n >= sizeof name) continue;
    memcpy(name, p, n);
    name[n] = '\0';
    if (!safe_name(name)) {
      PC_LOG_ONCE("res: zap_group row %d: `%s` is no plain name: ignored", (int)row, name);
      continue;
    }
    for (p += n;;) {
      char *end = nullptr;
      errno = 0;
      const long v = strtol(p, &end, 0);
      if (end == p || errno || v == -1) break;
      if ((s32)v == (id & 0xFFFFFF)) {
        memcpy(fs.zap, name, n + 1);
        return fs.zap;
      }
      p = end;
    }
  }
  return nullptr;
}

u32 zglCdSlotGetBuffer(u32 destination) {
  if (destination >= 1 && destination < (u32)GAME_RES_BLOCKS) return gameResBlockTable[destination].address;
  return destination;
}

s32 zglCdReadFileSlot(char *path, u32 address, GameResCallback callback, u32 destination) {
  const s32 flags = fs.queued ? ZGL_READ_QUEUED : 0;
  if (!callback) {
    zglCdSetReadTag(0);
    return zglCdReadFile(path, at(address), flags, ZGL_CD_SILENT_CALLBACK);
  }
  const s32 tag = destination >= 1 && destination < (u32)GAME_RES_BLOCKS ? (s32)destination : 0;
  gameResBlockTable[tag].callback = callback;
  gameResBlockTable[tag].callbackValue = zglCdSlotValue;
  zglCdSetReadTag(tag);
  return zglCdReadFile(path, at(address), flags, gameResReadEvent);
}

s32 zglCdReadFileTagged(char *path, u32 address, s32, GameResCallback callback) {
  // The size is returned even when the file does not fit and is not read, so a positive answer is
  // no proof that the data came in.
  const s32 n = file_size(path);
  if (address && n > 0) {
    if (round_up((u32)n, ZGL_CD_SECTOR_BYTES) > room_end(address) - address) {
      pc_log("res: %s does not fit at %#x: not read", path, (unsigned)address);
      return n;
    }
    zglCdReadFileSlot(path, address, callback, address);
  }
  return n;
}

s32 zglCdLoadFileSet(s32 id, u32 destination, GameResCallback callback) {
  char base[ZGL_CD_PATH_BYTES], path[ZGL_CD_PATH_BYTES];
  if (!zglCdBuildFileName(base, id)) return 0;
  Placer p;
  if (!open_set(p, destination, base)) return 0;
  // find_zap gets the bare base name, since motions lie in another group's folder than the model.
  // The motion goes in first and the model last, and the callback travels with the model's read.
  if (find_zap(id, zglCdFindFileName(id), game_res_owner_kind(id), path)) p.place(path, ZGL_SET_ZAP, 64, nullptr);
  static const struct {
    const char *ext;
    s32 word;
  } kParts[] = {{".epf", ZGL_SET_EPF}, {".zhr", ZGL_SET_ZHR}, {".txy", ZGL_SET_TXY}};
  for (const auto &part : kParts)
    if (with_ext(path, base, part.ext) && zglCdGetFileSize(path) > 0) p.place(path, part.word, 64, nullptr);
  with_ext(path, base, ".pxy");
  // Without a model the other parts still make a loaded set, but no read carries the callback
  // then.
  if (!p.place(path, ZGL_SET_PXY, ZGL_CD_SECTOR_BYTES, callback)) pc_log("res: %s: the set has no model", path);
  if (!p.any) return 0;
  return p.result();
}

s32 zglCdLoadBinFileSet(s32 id, u32 destination, GameResCallback callback) {
  // Header words 3 and 4 hold the .id and .bin addresses here, where a model set keeps its .epf
  // and its motion, so a reader must know which kind of set it has.
  char base[ZGL_CD_PATH_BYTES], path[ZGL_CD_PATH_BYTES];
  if (!zglCdBuildFileName(base, id)) return 0;
  Placer p;
  if (!open_set(p, destination, base)) return 0;
  with_ext(path, base, ".bin");
  const s32 bin = zglCdGetFileSize(path) > 0 ? file_size(path) : -1;
  if (bin > 0) {
    // Set by hand because a synchronous load puts the .bin outside the block, past p.place, and a
    // map with nothing else would come back as not loaded.
    p.any = true;
    const u32 reserved = round_up((u32)bin, 64);
    // Read synchronously, the map's data go to the map data buffer; queued,
    // into the block.
    const u32 buffer = fs.queued ? 0 : gameWork.mapDataBuffer;
    char lib[ZGL_CD_PATH_BYTES];
    char code[3] = {};
    zglGetLanguageCode(code);
    const ZglCdFileGroup *g = zglCdFindFileGroup(id);
    snprintf(lib, sizeof lib, "%s%.2s\\%s.sbl", g->folder, code, zglCdFindFileName(id));
    const s32 sbl = zglCdGetFileSize(lib) > 0 ? file_size(lib) : -1;
    if (fs.queued || !p.header) {
      const u32 bin_at = p.header + p.offset;
      if (p.place(path, ZGL_MAP_BIN, 64, nullptr) && p.header) {
        words(p.header)[ZGL_MAP_BIN] = bin_at;
        words(p.header)[ZGL_MAP_BIN_SIZE] = reserved;
      }
      // The queued layout counts the library in both passes; a synchronous load puts it behind the
      // .bin in the map data buffer, so it is not measured for the block.
      if (fs.queued && sbl > 0) p.place(lib, -1, 64, nullptr);
    } else {
      // The room stays reserved though the .bin goes elsewhere, so the files that follow land at
      // the offsets the measuring pass gave them.
      p.offset += reserved;
      if (buffer) {
        Placer m;
        m.header = buffer;
        m.limit = room_end(buffer);
        m.destination = buffer;
        m.offset = 0;
        if (m.place(path, -1, 64, nullptr)) {
          words(p.header)[ZGL_MAP_BIN] = buffer;
          words(p.header)[ZGL_MAP_BIN_SIZE] = reserved;
          // place has moved m.offset past the .bin rounded up to 64, so this is where the library
          // is about to go. A library that is not read leaves scriptImage as it was.
          const u32 lib_at = buffer + m.offset;
          if (sbl > 0 && m.place(lib, -1, 64, nullptr)) gameWork.scriptImage = lib_at;
        }
      }
    }
  }
  with_ext(path, base, ".id");
  if (zglCdGetFileSize(path) > 0) p.place(path, ZGL_MAP_ID, 64, nullptr);
  with_ext(path, base, ".txy");
  if (zglCdGetFileSize(path) > 0) p.place(path, ZGL_SET_TXY, 64, nullptr);
  with_ext(path, base, ".pxy");
  if (!p.place(path, ZGL_SET_PXY, ZGL_CD_SECTOR_BYTES, callback)) pc_log("res: %s: the map has no model", path);
  if (!p.any) return 0;
  return p.result();
}

s32 zglCdLoadZapFile(s32 id, u32 destination, GameResCallback callback) {
  return load_single(id, destination, callback, ".zap", ".fap");
}

s32 zglCdLoadEneFile(s32 id, u32 destination, GameResCallback callback) {
  return load_single(id, destination, callback, ".ene", nullptr);
}

s32 zglCdLoadByKind(s32 request, u32 destination, s32 *size, GameResCallback callback) {
  fs.queued = (u32)request & ZGL_CD_LOAD_QUEUED;
  if (size) *size = 0;
  // This 0 looks the same as a failed load; game_res_load_id_waiting tells them apart by asking
  // whether the service is still pending.
  if (!fs.queued && zglCdServiceIfPending()) return 0;  // busy: the caller tries again
  const s32 id = request & 0xFFFFFF;
  if (!zglCdFindFileGroup(id)) {
    pc_log("res: file id %#x names no file group", (unsigned)id);
    return 0;
  }
  s32 n = 0;
  switch (game_res_owner_kind(id)) {
    case ZGL_FILE_MODEL:
    case ZGL_FILE_MAP_OBJECT: n = zglCdLoadFileSet(id, destination, callback); break;
    case ZGL_FILE_MAP: n = zglCdLoadBinFileSet(id, destination, callback); break;
    case ZGL_FILE_MOTION: n = zglCdLoadZapFile(id, destination, callback); break;
    case ZGL_FILE_ENEMY: n = zglCdLoadEneFile(id, destination, callback); break;
    default: pc_log("res: file id %#x is of a kind nothing loads", (unsigned)id); break;
  }
  if (size) *size = n;
  return n;
}

s32 GameResLoadID(s32 request, u32 *address, s32 *size, GameResCallback callback) {
  const s32 owner = request & 0xFFFFFF;
  if (!zglCdFindFileGroup(owner)) {
    pc_log("res: file id %#x names no file group", (unsigned)owner);
    return -1;
  }
  if (const s32 i = GameResBlockFindByOwner(owner)) {
    const GameResBlock &b = gameResBlockTable[i];
    if (address) *address = b.address;
    if (size) *size = b.size;
    if (callback) callback(i, b.address, b.size, zglCdSlotValue);
    return b.owner;
  }
  // Measuring pass: the request keeps its queued bit so that a map is laid out as it will be read,
  // and no callback is passed as there is nothing to report.
  const s32 n = zglCdLoadByKind(request, 0, nullptr, nullptr);
  if (n <= 0) return -1;
  const s32 i = GameResBlockAlloc(owner, n);
  if (!i) {
    pc_log("res: no block of %d bytes is free for file %#x", (int)n, (unsigned)owner);
    return -2;
  }
  if (!zglCdLoadByKind(request, (u32)i, nullptr, callback)) {
    // Nothing came in: no block stands for the id as if it were loaded.
    GameResBlockFree(i);
    return -1;
  }
  const GameResBlock &b = gameResBlockTable[i];
  // For a queued request these are handed out while the reads may still be under way; the callback
  // marks the end.
  if (address) *address = b.address;
  if (size) *size = b.size;
  return b.owner;
}

s32 GameResLoadName(char *path, u32 *address, s32 *size, GameResCallback callback) {
  if (!path) return -1;
  if (const s32 i = GameResBlockFindByName(path)) {
    const GameResBlock &b = gameResBlockTable[i];
    // The path's key takes up the start of the block, so callers get the address behind it, while
    // the callback below gets the block's own start.
    if (address) *address = b.address + GAME_RES_NAME_KEY;
    if (size) *size = b.size;
    if (callback) callback(i, b.address, b.size, zglCdSlotValue);
    return b.owner;
  }
  const s32 n = zglCdGetFileSize(path);
  if (n <= 0 || n > (s32)GAME_RES_ARENA_BYTES) {
    pc_log("res: %s reports %d bytes: not loaded", path, (int)n);
    return -1;
  }
  const s32 i = GameResBlockAlloc(0, (s32)round_up((u32)n, ZGL_CD_SECTOR_BYTES) + GAME_RES_NAME_KEY);
  if (!i) {
    pc_log("res: no block of %d bytes is free for %s", (int)n, path);
    return -1;
  }
  GameResBlock &b = gameResBlockTable[i];
  game_res_name_key(at(b.address), path);
  b.callback = callback;
  b.callbackValue = zglCdSlotValue;
  zglCdSetReadTag(i);
  if (zglCdReadFile(path, at(b.address + GAME_RES_NAME_KEY), ZGL_READ_QUEUED,
                    callback ? (ZglCdReadCallback)gameResReadEvent : ZGL_CD_SILENT_CALLBACK) < 0) {
    pc_log("res: %s could not be read", path);
    GameResBlockFree(i);
    return -1;
  }
  if (address) *address = b.address + GAME_RES_NAME_KEY;
  if (size) *size = b.size;
  return b.owner;
}

u32 GameResFindID(s32 id, s32 *size) {
  const s32 i = GameResBlockFindByOwner(id & 0xFFFFFF);
  if (!i) return 0;
  if (size) *size = gameResBlockTable[i].size;
  return gameResBlockTable[i].address;
}

u32 GameResFindName(const char *path, s32 *size) {
  const s32 i = GameResBlockFindByName(path);
  if (!i) return 0;
  if (size) *size = gameResBlockTable[i].size;
  return gameResBlockTable[i].address + GAME_RES_NAME_KEY;
}
}

bool game_res_wait_cd(const char *what) {
  for (s32 frame = 0; frame < WAIT_FRAMES; ++frame) {
    if (!(zglCdGetServicePending() & 0xFF)) return true;
    fs.wait_frame();
  }
  pc_log("res: the disc stayed busy for %d frames: %s given up", (int)WAIT_FRAMES, what);
  return false;
}

s32 game_res_load_id_waiting(s32 request, u32 *address, s32 *size, GameResCallback callback) {
  // Passed on at once, because the -1 for such an id would otherwise be retried for as long as the
  // disc stays busy with other reads.
  if (!zglCdFindFileGroup(request)) return GameResLoadID(request, address, size, callback);  // says why
  for (s32 frame = 0;; ++frame) {
    const s32 r = GameResLoadID(request, address, size, callback);
    // -1 with an idle service is a real failure, and -2 means no block fits, which waiting for the
    // disc does not cure; both end the loop.
    if (r != -1 || !(zglCdGetServicePending() & 0xFF)) return r;
    if (frame == WAIT_FRAMES) {
      pc_log("res: the disc stayed busy for %d frames: file %#x not loaded", (int)WAIT_FRAMES,
             (unsigned)(request & 0xFFFFFF));
      return -1;
    }
    fs.wait_frame();
  }
}

void game_res_wait_frame_for_tests(void (*frame)()) { fs.wait_frame = frame ? frame : zglSleep; }
