// The game's resource slots and their loaders, and resource stores.
//
// Slots: 128 records laid as a stack over the resource arena; a load into
// a slot shrinks it to what it took and hands the rest on to the next one,
// and releasing a slot releases everything after it. Resources are asked
// for by type and id, found again or loaded into the first free slot.
//
// Stores: small allocators over a caller's memory (a data area filled from
// the bottom, item records, a 32-byte head): blocks handed to owners and
// made reusable when the owner goes, and host files kept by name.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/stage/resource_slots.h"
#include "platform/console/types.h"

// ---- Stores
constexpr u8 RSRC_KIND_FILE = 1;
constexpr u8 RSRC_KIND_BLOCK = 2;
constexpr u16 RSRC_REUSABLE = 0x8000;  // its owner is gone
constexpr u16 RSRC_KEEP = 0x0002;      // survives RSRC_dispose

// An item record.
struct sRsrcBlock {
  s32 length;  // bytes in the data area, a multiple of 16
  u8 kind;
  u8 id;  // the owner's number for it
  u16 flags;
  void *data;
  const void *owner;  // a file: its stored name
};
static_assert(sizeof(sRsrcBlock) == 16);
static_assert(offsetof(sRsrcBlock, kind) == 4);
static_assert(offsetof(sRsrcBlock, flags) == 6);
static_assert(offsetof(sRsrcBlock, owner) == 12);

// A store's head, the handle of every call.
struct sRsrcPool {
  u8 *base;
  u8 *top;  // next free byte
  s32 capacity;
  sRsrcBlock *items;
  u16 used;
  u16 slots;
  u32 spare[3];
};
static_assert(sizeof(sRsrcPool) == 32);
static_assert(offsetof(sRsrcPool, items) == 12);
static_assert(offsetof(sRsrcPool, used) == 16);
static_assert(offsetof(sRsrcPool, slots) == 18);

// ---- Slots
struct LexModel;
struct ZtxTexture;
// A loaded map as its resource slot holds it (type 1).
struct sMapResource {
  ZglMatrix *place;   // placement of the map model
  LexModel *model;    // null: nothing drawn
  ZtxTexture *texture;
  void *collision;    // the map's collision block, null none
  void *think;        // the battle's think data for the map
  u32 collision_bytes;
  u32 reserved[2];
  ZglMatrix placement;
};
static_assert(sizeof(sMapResource) == 96);
static_assert(offsetof(sMapResource, collision) == 12);
static_assert(offsetof(sMapResource, collision_bytes) == 20);
static_assert(offsetof(sMapResource, placement) == 32);

constexpr u32 GAME_RESOURCE_SCRATCH = 0x112A000;  // above the party leader's fixed area
constexpr u32 GAME_LEADER_AREA_BYTES = 0x12A000;
// The party leader's files in the fixed area, in order: model, textures,
// joints, face model, face joints, motion pack (up to the area's end).
constexpr int GAME_LEADER_FILES = 6;
constexpr u32 GAME_LEADER_AREAS[GAME_LEADER_FILES] = {0x1000000, 0x1070800, 0x10B1000, 0x10B4000, 0x10E6000, 0x10E7000};

// Resource types (the low 16 bits of a type word; type 5 has a byte offset
// in the high 16).
constexpr s32 RES_KIND_MODEL = 0;         // id: model id; model, texture, joints
constexpr s32 RES_KIND_MAP = 1;           // id: map id
constexpr s32 RES_KIND_MOTION = 2;        // id: model id, or 0x3000000 + slot of a named pack
constexpr s32 RES_KIND_NAMED_MOTION = 3;  // id: the name; kept as type 2
constexpr s32 RES_KIND_BARE_MODEL = 4;    // a model without joints
constexpr s32 RES_KIND_PATH = 5;          // id: a name under "data\"
constexpr s32 RES_KIND_EFFECT = 6;
constexpr s32 RES_KIND_JOINTS = 7;
constexpr s32 RES_KIND_ENEMY_PRESET = 8;
constexpr s32 GAME_RESOURCE_WORK = 9;  // a work block; id random
constexpr s32 RES_KIND_SMALL_MOVIE = 10;  // id: N of mvs0000.ipu
constexpr s32 RES_KIND_TEXTURE = 11;      // id: N of fm0000.ztx
constexpr s32 RES_NAMED_MOTION_ID = 0x3000000;

// A loader: (type, id, block address) to the bytes used, negative on failure.
typedef s32 (*ResLoader)(s32 type, s32 id, void *dest);

extern "C" {
// ---- Stores
void RSRC_init(sRsrcPool *store);
// 1 when a request of `size` bytes does not fit.
s32 RSRC_check(sRsrcPool *store, s32 size);
// A zeroed block of at least `size` bytes for `owner`, or null (said once)
// when the store is full.
void *RSRC_alloc(sRsrcPool *store, u32 size, const void *owner);
// Every item of `owner` loses its owner and becomes reusable.
void RSRC_inactiveSource(sRsrcPool *store, const void *owner);
sRsrcBlock *RSRC_getDirtyItem(sRsrcPool *store, s32 size);
sRsrcBlock *RSRC_getItem(sRsrcPool *store, const void *data);
sRsrcBlock *RSRC_getItem2(sRsrcPool *store, const void *owner);
sRsrcBlock *RSRC_getItemID(sRsrcPool *store, s32 id);
// The data of the first file whose name begins with `name`, or null.
void *RSRC_searchFile(sRsrcPool *store, const char *name);
// A host file folder + name read whole and kept (once), or null. The name
// is a plain file name: no separator, no "..".
void *RSRC_loadFileSub(sRsrcPool *store, const char *folder, const char *name);
void *RSRC_loadFile2(sRsrcPool *store, const char *folder, const char *name);
void *RSRC_loadFile(sRsrcPool *store, const char *name);
void RSRC_info(sRsrcPool *store, s32 mode);
// A store laid out in one block (zeroed): its head in the last 32 bytes,
// the item table below it, the data from the start. The head.
sRsrcPool *RSRC_create(void *block, s32 length, s32 slots);
// Keeps only the items marked RSRC_KEEP, moved down in order.
void RSRC_dispose(sRsrcPool *store);
// The default folder of RSRC_loadFile ("host0:/home/zorv/work/" at first);
// the setter copies the folder (at most 255 characters) and returns it.
const char *RSRC_getDefaultPath(void);
const char *RSRC_setDefaultPath(const char *folder);
s32 RSRC_setPrintParam(s32 first, s32 count);

// ---- Slots
// The map folder: 0 "data\map\", 1 "data\map\test\", 2 "data\map\check\".
extern u8 UseTestPath;
const char *MAP_getPath(void);

extern u8 GameResourceWorkReloadTable[16];  // byte 0: a menu's work area overwrote the slots
extern s32 (*GameResourceReadFileCallback)(s32 event, s32 value);

// Every slot free; slot 0 holds the whole arena.
void GameResourceInit(s32 start, s32 size);
// Releases slot `slot` and every later one (slot `slot` takes their room),
// the scene's sound banks and a preloaded scene archive.
void GameResourceReset(s32 slot);
// Slot -1: the resource found, or loaded into the first free slot; slot
// 0-127: loaded into that slot (a placed one) with `loader`, or the type's
// own when null. The block, or null.
void *RES_loadFile(s32 slot, s32 type, u32 id, ResLoader loader);
// The type's own loader: the bytes used into `dest` (a placed slot's
// room), negative when nothing was loaded.
s32 RES_loadFileSub(s32 type, s32 id, void *dest);
// The map folder's file name + suffix, else the dummy map's: its size.
s32 RES_loadFileSubMapSub(const char *name, const char *suffix, void *dest);
// The first slot holding the type and id (each -1: any), or -1.
s32 GameResourceSearch(s32 type, s32 id);
// The slot placed at `address`, or -1.
s32 GameResourceGetIndex(u32 address);
// Scratch space: the first free slot's address, not below the leader's
// area; 0 (said) when no slot is free.
u32 GameResourceGetFreeAddr(void);
// The bytes of scratch space from that address; 0 when no slot is free.
u32 GameResourceGetFreeRoom(void);
// A work block in the first free slot, or null.
void *GameResourceAlloc(s32 size);
// The block at `address` resized when the next slot is free, or null.
void *GameResourceRealloc(void *address, s32 size);
// A full-screen menu's work area (nothing recorded); GameResourceWorkReload
// (game1/field/scene.h) brings the scene back at its end.
u32 GameResourceWorkAlloc(s32 size);
// The slot table on the debug print when `flag` is set.
void GameResourceDump(s32 flag);
// Type and id as a slot stores them, given the slot number.
void resource_typeid_translate(s32 *type, s32 *id, s32 slot);
}

// Releases the one block at `data` (none: nothing).
void rsrc_release(sRsrcPool *store, const void *data);
