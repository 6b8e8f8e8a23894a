// The resource slot table and the loaders of each resource type. Every load
// is bounded by its room: the slot's size, stopping at a scene archive at
// the top of memory while it is in use.
#include "game1/stage/resource.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/memory.h"
#include "game1/engine/scalar.h"
#include "game1/engine/thread.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource_internal.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

// Hands out one arena as a row of touching slots: a load or work block takes the start of the free
// slot, and the remainder becomes the next slot. A type of -1 marks a slot free and an address of
// 0 marks it not yet placed, so walks over the table stop at the first such address. RES_loadFile
// looks for a loaded copy first, then load_into picks the room, load_sub reads the files, and the
// slot is recorded under a translated type and id. GameResourceInit must place slot 0 before
// anything can load; GameResourceReset gives a slot and all after it back as one.
constexpr s32 LAST = GAME_RESOURCE_SLOTS - 1;
constexpr u32 PATH_BYTES = 256;
// A model head holds the addresses of its ".lex", ".ztx" and ".jnt" data in its first three words;
// a map head holds addresses in its first five, with the matrix from byte 32 to its end.
constexpr u32 MAP_HEAD = 96, MAP_MATRIX = 32, MODEL_HEAD = 16;
const char *const kMapFolders[] = {"data\\map\\", "data\\map\\test\\", "data\\map\\check\\"};

struct SlotState {
  u32 arena_start = 0, arena_end = 0;
  u32 loading_room = 0;  // while a loader runs
  u8 map_said[20];       // map groups whose names are not known, said once
};
SlotState st;

GameResourceSlot &slot(s32 i) { return GameResource[i]; }
u8 *at(u32 addr) { return (u8 *)(uintptr_t)addr; }
u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
// Copied bytewise, so the target needs no alignment.
void put_word(u8 *p, u32 v) { memcpy(p, &v, 4); }

s32 first_free() {
  // The first slot of type -1 decides: if it has no address, nothing is left to hand out.
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS; ++i)
    if (slot(i).type == -1) return slot(i).address ? i : -1;
  return -1;
}

// `room` bytes at `addr`, ended where a scene archive in use begins.
u32 clip_to_archive(u32 addr, u32 room) {
  u32 a0, a1;
  res_archive_span(&a0, &a1);
  // The sum is taken in 64 bits so that it cannot wrap. With an archive at 0x1800000, 0x10000
  // bytes at 0x17FF000 are cut to 0x1000; an address inside the archive gets 0.
  if (!a0 || addr >= a1 || (u64)addr + room <= a0) return room;
  return addr >= a0 ? 0 : a0 - addr;
}

// The sign is tested before the cast, as a negative size would turn into a huge room.
u32 slot_room(s32 i) { return slot(i).size > 0 ? clip_to_archive((u32)slot(i).address, (u32)slot(i).size) : 0; }

s32 refuse(const char *what, s32 result = -1) {
  pc_log("res: %s", what);
  return result;
}

void *refuse_null(const char *what) {
  refuse(what);
  return nullptr;
}

// A name built into PATH_BYTES, refused rather than cut.
bool build(char (&path)[PATH_BYTES], const char *format, const char *a, const char *b = "") {
  // The format may use one or two "%s"; with one, b is ignored.
  const int n = snprintf(path, sizeof path, format, a, b);
  if (n >= 0 && n < (int)sizeof path) return true;
  pc_log("res: the file name %.40s... is too long", a);
  return false;
}

// The disc read of a file whose whole last sector would pass `room`: read
// into the free slot's room where it lies apart from the destination, then
// moved.
s32 read_bounced(const char *path, void *dest, u32 room, s32 size) {
  u32 scratch_room = 0;
  const u32 scratch = res_scratch(&scratch_room);
  const u32 d = addr_of(dest);
  // Scratch inside the destination's own range does not count: the read could overwrite what lies
  // there, sector overhang included.
  const bool apart = scratch && (scratch >= d + room || scratch + scratch_room <= d);
  if (!apart || zgl_cd_read_within(path, at(scratch), scratch_room) != size)
    return refuse("a file's last sector does not fit where it goes", -2);
  // Moves only the file's own bytes, so the rest of its last sector never reaches the destination.
  memmove(dest, at(scratch), (size_t)size);
  return size;
}

// One model file: name + extension.
s32 read_ext(const char *name, const char *ext, u32 dest, u32 used, u32 room) {
  char path[PATH_BYTES];
  // A full slot gives the same -1 as a missing file, so callers treat an optional part that has no
  // room as absent.
  if (used >= room || !build(path, "%s%s", name, ext)) return -1;
  return res_read(path, at(dest + used), room - used);
}

// Builds head and files in one block and returns the bytes used, rounded to 16. A ".lex" of 100
// bytes after the 16-byte head ends at 116, so the next file starts at 128. The head holds
// absolute addresses, so the block cannot simply be moved.
s32 load_model(s32 type, u32 id, u32 dest, u32 room) {
  char name[MODEL_NAME_BYTES];
  RES_GetMdlFileName(name, id);
  // The name is tested and not the returned id, which is 0 for a good name from the test folder.
  if (!name[0] || room < MODEL_HEAD) return -1;
  // A part that is not loaded must read as a null address in the head.
  memset(at(dest), 0, MODEL_HEAD);
  u32 used = MODEL_HEAD;
  // A model without its ".lex" is not loaded, an empty one included.
  s32 n = read_ext(name, ".lex", dest, used, room);
  if (n <= 0) return -1;
  put_word(at(dest), dest + used);
  used = res_align(used + (u32)n, 16);
  // Face models have ids from 0x10000 up and go without a ".ztx".
  if (id <= 0xFFFF) {
    n = read_ext(name, ".ztx", dest, used, room);
    if (n > 0) {
      put_word(at(dest + 4), dest + used);
      used = res_align(used + (u32)n, 16);
    }
  }
  // Leaves the joints word at 0, which RES_loadFile later takes as the sign that they still have
  // to be loaded.
  if (type == RES_KIND_BARE_MODEL) return (s32)used;
  n = read_ext(name, ".jnt", dest, used, room);
  if (n > 0) {
    put_word(at(dest + 8), dest + used);
    used = res_align(used + (u32)n, 16);
  }
  return (s32)used;
}

s32 map_file(const char *name, const char *suffix, u32 dest, u32 room) {
  char path[PATH_BYTES];
  // An archive gives its files in sequence and the name is ignored, so the order of calls has to
  // match the order in the archive.
  if (res_archive_in_use()) return res_next_arc(at(dest), room);
  if (name && build(path, "%s%s", MAP_getPath(), name) && strlen(path) + strlen(suffix) < sizeof path) {
    strcat(path, suffix);
    const s32 n = res_read_disc(path, at(dest), room);
    // A missing, empty or failed file falls through to the dummy with the same suffix.
    if (n > 0) return n;
  }
  if (!build(path, "data\\map\\dummy%s", suffix)) return -1;
  return res_read_disc(path, at(dest), room);
}

static_assert(MAP_HEAD == sizeof(sMapResource) && MAP_MATRIX == offsetof(sMapResource, placement));

s32 load_map(s32 id, u32 dest, u32 room) {
  if (room < MAP_HEAD) return -1;
  memset(at(dest), 0, MAP_HEAD);
  put_word(at(dest), dest + MAP_MATRIX);
  f32 *m = (f32 *)at(dest + MAP_MATRIX);
  // Steps of 5 hit elements 0, 5, 10 and 15, the diagonal of a 4 x 4 identity matrix; the memset
  // left the rest at 0.
  for (int i = 0; i < 4; ++i) m[5 * i] = 1.0f;
  const char *name = MapGetName(id);
  if (!name && id >= 0 && id / 100 < 20 && !st.map_said[id / 100]) {
    st.map_said[id / 100] = 1;
    pc_log("res: map %d has no name in the table: the dummy map's files", id);
  }
  u32 used = MAP_HEAD;
  // The index fixes the head word, 4 + 4 * k: ".lex" at 4, ".ztx" at 8, ".id" at 12. It also fixes
  // the order of reads from an archive.
  const char *suffixes[3] = {".lex", ".ztx", ".id"};
  for (int k = 0; k < 3; ++k) {
    const s32 n = used < room ? map_file(name, suffixes[k], dest + used, room - used) : -1;
    // A file that is not there leaves its word at 0 and does not fail the map, which can come out
    // as the head alone.
    if (n <= 0) continue;
    put_word(at(dest + 4 + 4 * (u32)k), dest + used);
    // The collision block's reader checks every offset against its size.
    if (k == 2) put_word(at(dest + offsetof(sMapResource, collision_bytes)), (u32)n);
    used = res_align(used + (u32)n, 16);
  }
  char think[PATH_BYTES];
  if (dataThinkNameGet(think, id) && used < room) {
    const s32 n = res_read(think, at(dest + used), room - used);
    if (n > 0) {
      put_word(at(dest + 16), dest + used);
      used = res_align(used + (u32)n, 16);
    }
  }
  return (s32)used;
}

// A file of the types that are nothing but the file: absent or empty is no
// resource (a slot of 0 bytes would name the next slot's data).
s32 load_plain(const char *path, u32 dest, u32 room) {
  const s32 n = res_read(path, at(dest), room);
  return n > 0 ? n : -1;
}

s32 load_named_motion(u32 id, u32 dest, u32 room) {
  // For this type the id is the address of the name text, which must be valid during the load.
  const char *name = (const char *)(uintptr_t)id;
  if (!name) return -1;
  char path[PATH_BYTES];
  // A leading '\' means a path from the disc's root, anything else lies under the motion folder:
  // "walk" becomes "data\motion\walk.fpk", and a name with a '.' keeps its own ending.
  const char *form = name[0] == '\\' ? "%s%s" : "data\\motion\\%s%s";
  if (!build(path, form, name[0] == '\\' ? name + 1 : name, strchr(name, '.') ? "" : ".fpk")) return -1;
  return load_plain(path, dest, room);
}

s32 load_numbered(const char *form, s32 n, u32 dest, u32 room) {
  // Keeps the number at four digits, so 7 gives "0007" and no sign or fifth digit gets into the
  // name.
  if (n < 0 || n > 9999) return refuse("a small movie or texture number outside 0-9999");
  char path[PATH_BYTES];
  snprintf(path, sizeof path, form, n);
  return load_plain(path, dest, room);
}

s32 load_sub(s32 type, s32 id, u32 dest, u32 room) {
  char path[PATH_BYTES];
  // The kind is the low half of the type; for a data file the upper half carries an offset.
  switch (type & 0xFFFF) {
    case RES_KIND_MODEL:
    case RES_KIND_BARE_MODEL:
      return load_model(type & 0xFFFF, (u32)id, dest, room);
    case RES_KIND_MAP:
      return load_map(id, dest, room);
    case RES_KIND_MOTION: {
      const char *base = RES_GetMotBaseName((u32)id);
      if (!base || !build(path, "data\\motion\\%s.fpk", base)) return -1;
      return load_plain(path, dest, room);
    }
    case RES_KIND_NAMED_MOTION:
      return load_named_motion((u32)id, dest, room);
    case RES_KIND_PATH: {
      // Read as signed, so an upper half of 0x8000 or more is negative and refused below.
      const s32 offset = (s16)((u32)type >> 16);
      const char *name = (const char *)(uintptr_t)(u32)id;
      if (offset < 0 || (u32)offset >= room) return refuse("a data file at an offset outside its slot");
      if (!name || !build(path, "data\\%s", name)) return -1;
      // Always from the disc, even while an archive is in use.
      const s32 n = res_read_disc(path, at(dest + (u32)offset), room - (u32)offset);
      // Counts the offset in, so that the slot also covers the bytes in front of the file, which
      // are left untouched.
      return n > 0 ? n + offset : -1;
    }
    case RES_KIND_JOINTS: {
      char name[MODEL_NAME_BYTES];
      RES_GetMdlFileName(name, (u32)id);
      if (!name[0]) return -1;
      const s32 n = read_ext(name, ".jnt", dest, 0, room);
      return n > 0 ? n : -1;
    }
    case RES_KIND_SMALL_MOVIE:
      return load_numbered("data\\movie\\small\\mvs%04d.ipu", id, dest, room);
    case RES_KIND_TEXTURE:
      return load_numbered("data\\texture\\fm%04d.ztx", id, dest, room);
    default:
      return 0;
  }
}

// Loads at the slot's address with its whole size as room, and changes the slot's record only
// after success. A failed load therefore leaves size, type and id as they were, though the memory
// may have been written.
void *load_into(s32 i, s32 type, u32 id, ResLoader loader) {
  GameResourceSlot &r = slot(i);
  if (!r.address) {
    // Its archive entries cannot be told apart from the next line's.
    const bool archive = res_archive_in_use();
    if (archive) res_leave_archive();
    pc_log("res: slot %d is not placed: nothing loaded into it%s", i,
           archive ? "; the scene's later files come from the disc" : "");
    return nullptr;
  }
  const u32 room = slot_room(i);
  // A loader of the caller's gets no size as argument; it can ask res_loading_room for this value
  // during the call.
  st.loading_room = room;
  const s32 got = loader ? loader(type, (s32)id, at((u32)r.address)) : load_sub(type, (s32)id, (u32)r.address, room);
  st.loading_room = 0;
  if (got < 0) return nullptr;
  // Only the end of the row is split. A slot with a placed neighbour keeps its size, and the
  // neighbour does not move.
  if (i < LAST && slot(i + 1).address == 0) {
    u32 u = res_align((u32)got, 64);
    // Rounding up to 64 may pass the end of the slot, which would give the next slot a negative
    // size.
    if (u > (u32)r.size) u = (u32)r.size;
    // Has to be set before r shrinks, as it uses the old size: 100 bytes loaded into 1000 make u
    // 128 and leave 872.
    slot(i + 1) = {r.address + (s32)u, r.size - (s32)u, 0, -1};
    r.size = (s32)u;
  }
  s32 t = type, d = (s32)id;
  // Done after the load, because the loader may need the original id, such as the address of a
  // name.
  resource_typeid_translate(&t, &d, i);
  r.type = t;
  r.id = d;
  return at((u32)r.address);
}

s32 default_callback(s32 event, s32) {
  if (event == ZGL_CD_EV_SYNC) zglSleep();
  return 0;
}

}  // namespace

// Finds the slot that holds the address and gives what is left of it. An address outside all
// placed slots gets 0, so nothing can be read there.
u32 res_room(const void *dest) {
  const u32 d = addr_of(dest);
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS && slot(i).address; ++i) {
    const u32 a = (u32)slot(i).address, n = (u32)slot(i).size;
    if (d >= a && d - a < n) return clip_to_archive(d, a + n - d);
  }
  return 0;
}

u32 res_loading_room() { return st.loading_room; }

u32 res_scratch(u32 *room) {
  *room = 0;
  const s32 f = first_free();
  if (f < 0) return 0;
  const u32 a = (u32)slot(f).address, end = a + (u32)slot(f).size;
  const u32 s = a < GAME_RESOURCE_SCRATCH ? GAME_RESOURCE_SCRATCH : a;
  // An address with a room of 0 is possible, so callers that write must look at the room and not
  // only at the address.
  if (s >= end) return s;
  *room = clip_to_archive(s, end - s);
  return s;
}

s32 res_read_disc(const char *path, void *dest, u32 room) {
  s32 size = -1;
  const s32 r = zgl_cd_read_within(path, dest, room, &size);
  // Here -2 covers two cases: the file is larger than the room, or only its last sector sticks
  // out. A file of 3000 bytes in a room of 3500 fits, but its second 2048-byte sector ends at
  // 4096, so it is bounced.
  if (r != -2) return r;
  // A size still at -1 becomes 0xFFFFFFFF here and counts as not fitting.
  if ((u32)size > room) {
    pc_log("res: %.111s: %d bytes do not fit in the %u left", path, size, room);
    return -2;
  }
  return read_bounced(path, dest, room, size);
}

s32 res_read(const char *path, void *dest, u32 room) {
  if (res_archive_in_use()) return res_next_arc(dest, room);
  return res_read_disc(path, dest, room);
}

extern "C" {

u8 GameResourceWorkReloadTable[16];
s32 (*GameResourceReadFileCallback)(s32 event, s32 value);

u8 UseTestPath;

// Values above 2 fall back to the normal map folder instead of reading past the list.
const char *MAP_getPath(void) { return UseTestPath < 3 ? kMapFolders[UseTestPath] : kMapFolders[0]; }

void GameResourceInit(s32 start, s32 size) {
  for (GameResourceSlot &r : GameResource) r = {0, 0, 0, -1};
  st.arena_start = st.arena_end = 0;
  // Set before the arena is checked, so the callback is there even when no slot gets placed.
  GameResourceReadFileCallback = default_callback;
  if (start <= 0 || size <= 0 || !zgl_game_memory(at((u32)start), (u32)size)) {
    pc_log("res: an arena of %d bytes at 0x%x is not in main memory: no slot placed", size, (u32)start);
    return;
  }
  st.arena_start = (u32)start;
  st.arena_end = (u32)start + (u32)size;
  slot(0) = {start, size, 0, -1};
  GameResourceReset(0);
  for (u32 a : GAME_LEADER_AREAS)
    if (a >= st.arena_start && a + 4 <= st.arena_end) put_word(at(a), 0);
}

// Joins slot n and all after it into one free slot: sizes of 128, 256 and 1000 reset from slot 1
// give a slot of 1256. The memory is not cleared, but the next load writes over it, so addresses
// into it must no longer be used.
void GameResourceReset(s32 n) {
  if (n < 0 || n > LAST) {
    pc_log("res: reset of slot %d refused: slots are 0-127", n);
    return;
  }
  s64 total = 0;
  // The slots lie end to end, so the sum of their sizes is exactly the space from slot n to the
  // end; unplaced ones add 0.
  for (s32 i = n; i < GAME_RESOURCE_SLOTS; ++i) total += slot(i).size;
  slot(n) = {slot(n).address, (s32)total, 0, -1};
  for (s32 i = n + 1; i < GAME_RESOURCE_SLOTS; ++i) slot(i) = {0, 0, 0, -1};
  res_sound_reset();
  res_drop_preload();
}

// Brings type and id into the form the table stores, so that requests for the same data compare
// equal. load_into and GameResourceSearch both go through it, and a change has to suit both.
void resource_typeid_translate(s32 *type, s32 *id, s32 n) {
  switch (*type & 0xFFFF) {
    case RES_KIND_NAMED_MOTION:
      *type = RES_KIND_MOTION;
      *id = RES_NAMED_MOTION_ID + n;
      break;
    case RES_KIND_PATH:
      *id = n;
      break;
    case RES_KIND_MOTION:
      // Ids from RES_NAMED_MOTION_ID up already stand for a named pack in a slot and must not be
      // looked up as models.
      if ((u32)*id < (u32)RES_NAMED_MOTION_ID) *id = (s32)res_motion_model((u32)*id);
      break;
    case RES_KIND_MODEL:
      // Faces that share a file get one id, and the added 0x10000 keeps them apart from the model
      // itself.
      if ((u32)*id >= MODEL_FACE && (u32)*id < 2 * MODEL_FACE) *id = convert_face((u32)*id) + (s32)MODEL_FACE;
      break;
    default:
      break;
  }
}

s32 GameResourceSearch(s32 type, s32 id) {
  // A named pack or a data file is stored under its slot number: never found.
  if (type != -1 && ((type & 0xFFFF) == RES_KIND_PATH || (type & 0xFFFF) == RES_KIND_NAMED_MOTION)) return -1;
  // A wildcard id of -1 survives this: as unsigned it is 0xFFFFFFFF, outside both ranges that get
  // changed.
  if (type != -1) resource_typeid_translate(&type, &id, -1);
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS && slot(i).address; ++i) {
    const GameResourceSlot &r = slot(i);
    if (r.type == -1) continue;
    if ((type == -1 || r.type == type) && (id == -1 || r.id == id)) return i;
  }
  return -1;
}

// With a slot number it loads afresh, even over a filled slot; with -1 it reuses a loaded copy or
// takes the free slot; other numbers give null.
void *RES_loadFile(s32 n, s32 type, u32 id, ResLoader loader) {
  if (n >= 0 && n <= LAST) return load_into(n, type, id, loader);
  if (n != -1) return nullptr;
  s32 s = GameResourceSearch(type, (s32)id);
  // A full model serves a request for a bare one, its extra joints do no harm.
  if (s < 0 && type == RES_KIND_BARE_MODEL) s = GameResourceSearch(RES_KIND_MODEL, (s32)id);
  if (s < 0 && type == RES_KIND_MODEL) {
    const s32 bare = GameResourceSearch(RES_KIND_BARE_MODEL, (s32)id);
    // The reverse needs work: the joints are loaded into a slot of their own and linked into the
    // bare model's head. If that fails, the model is still returned with its joints word at 0.
    if (bare >= 0) {
      u8 *head = at((u32)slot(bare).address);
      u32 joints;
      memcpy(&joints, head + 8, 4);
      if (!joints) {
        const s32 f = first_free();
        void *j = f >= 0 ? load_into(f, RES_KIND_JOINTS, id, loader) : nullptr;
        if (f < 0) pc_log("res: no free slot for the joints of model 0x%x", id);
        if (j) put_word(head + 8, addr_of(j));
      }
      return head;
    }
  }
  if (s >= 0) return at((u32)slot(s).address);
  const s32 f = first_free();
  if (f < 0) return refuse_null("no free slot: nothing loaded");
  return load_into(f, type, id, loader);
}

// Reads to an address of the caller's choice and returns the byte count; no slot is taken or
// resized, so the caller must own the space up to there.
s32 RES_loadFileSub(s32 type, s32 id, void *dest) { return load_sub(type, id, addr_of(dest), res_room(dest)); }

s32 RES_loadFileSubMapSub(const char *name, const char *suffix, void *dest) {
  if (!suffix) return -1;
  return map_file(name, suffix, addr_of(dest), res_room(dest));
}

s32 GameResourceGetIndex(u32 address) {
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS && slot(i).address; ++i)
    if ((u32)slot(i).address == address) return i;
  return -1;
}

// The space is not reserved: the next load or allocation into the free slot can overwrite it.
u32 GameResourceGetFreeAddr(void) {
  u32 room;
  const u32 a = res_scratch(&room);
  if (!a) pc_log("res: no free slot for scratch space");
  return a;
}

u32 GameResourceGetFreeRoom(void) {
  u32 room;
  res_scratch(&room);
  return room;
}

void *GameResourceAlloc(s32 size) {
  const s32 f = first_free();
  if (f < 0) return refuse_null("no free slot for a work block");
  // Taking the last slot would leave no entry to describe the space behind the block.
  if (f == LAST) return refuse_null("a work block in slot 127: none left for the rest");
  GameResourceSlot &r = slot(f);
  if (size < 0 || res_align((u32)size, 64) > (u32)r.size) {
    pc_log("res: a work block of %d bytes does not fit in the %d left", size, r.size);
    return nullptr;
  }
  const s32 u = (s32)res_align((u32)size, 64);
  // Uses r's old address and size, so it must come before r is rewritten.
  slot(f + 1) = {r.address + u, r.size - u, 0, -1};
  r = {r.address, u, (s32)(zglSRand() & 0xFFFF), GAME_RESOURCE_WORK};
  return at((u32)r.address);
}

// Moves the border between a block and the free slot right behind it; address and contents stay.
// Growing 128 to 300 bytes makes u 320, and a free slot of 1000 shrinks to 808. In all other cases
// it returns null and changes nothing.
void *GameResourceRealloc(void *address, s32 size) {
  const s32 i = GameResourceGetIndex(addr_of(address));
  if (i < 0 || i == LAST || size < 0) return nullptr;
  GameResourceSlot &r = slot(i), &next = slot(i + 1);
  if (r.type == -1 || !next.address || next.type != -1) return nullptr;
  const u32 u = res_align((u32)size, 64);
  // Summed in 64 bits; block and free slot together are the most it can grow to.
  if ((u64)u > (u64)(u32)r.size + (u32)next.size) return nullptr;
  next.address = r.address + (s32)u;
  next.size += r.size - (s32)u;
  r.size = (s32)u;
  return address;
}

// Lends an area without taking a slot. If the free slot is larger than the size, its start is
// given and the flag is 0; otherwise the fixed scratch address is given and the flag is 1, as that
// area can cover loaded slots.
u32 GameResourceWorkAlloc(s32 size) {
  const s32 f = first_free();
  if (f >= 0 && size >= 0 && slot(f).size > size) {
    GameResourceWorkReloadTable[0] = 0;
    return (u32)slot(f).address;
  }
  GameResourceWorkReloadTable[0] = 1;
  if (size < 0 || GAME_RESOURCE_SCRATCH + (u32)size > st.arena_end) {
    pc_log("res: a work area of %d bytes does not fit in the arena", size);
    return 0;
  }
  return GAME_RESOURCE_SCRATCH;
}

void GameResourceDump(s32 flag) {
  if (!flag) return;
  s32 last = 0;
  for (s32 i = 0; i < GAME_RESOURCE_SLOTS; ++i)
    if (slot(i).address) last = i;
  // Shows up to 16 rows ending one past the last placed slot: with slot 20 last, rows 6 to 21.
  const s32 first = last > 14 ? last - 14 : 0;
  for (s32 k = 0; k < 16 && first + k < GAME_RESOURCE_SLOTS; ++k) {
    const GameResourceSlot &r = slot(first + k);
    zglFontDebugPrintf(64, 64 + 8 * k, "%2d:%8x,%9d,%2d,%4x", first + k, (u32)r.address, r.size, r.type, (u32)r.id);
  }
}

}  // extern "C"
