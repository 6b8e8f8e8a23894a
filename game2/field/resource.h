// The resource arena: one range of main memory carved into at most 128
// blocks, allocated best-fit with a split, merged with free neighbours when
// freed, each named by an owner word. Records below the base index are the
// permanent part; a scene change rebuilds the rest.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr s32 GAME_RES_BLOCKS = 128;
constexpr u32 GAME_RES_ARENA_BASE = 0x1000000, GAME_RES_ARENA_BYTES = 0x1000000;
constexpr s32 GAME_RES_ALIGN = 64;
// Owner words: 0 free, -1 an unused record, a file id (kind << 16 | entry),
// or the anonymous kind with bits 8-23 of the block's address; bit 30 marks
// a block loaded ahead for a coming scene.
constexpr s32 GAME_RES_OWNER_FREE = 0, GAME_RES_OWNER_UNUSED = -1;
constexpr s32 GAME_RES_OWNER_ANON = 0xF00000, GAME_RES_OWNER_PRELOAD = 0x40000000;
// A named block's first bytes: the last 63 characters of its file name.
constexpr s32 GAME_RES_NAME_KEY = 64;

// The owner word's kind (bits 16-23).
inline s32 game_res_owner_kind(s32 owner) { return (owner >> 16) & 0xFF; }
// Anonymous and named blocks: owner 0xF00000 with the block's address from
// bit 8 up, which in main memory reaches into bit 16 (0xF1xxxx).
inline bool game_res_owner_anonymous(s32 owner) { return owner > 0 && (owner & 0xF00000) == 0xF00000; }

extern "C" {
// Called when a block's read completes: (index, address, state, value).
typedef void (*GameResCallback)(s32 index, u32 address, s32 state, s32 value);

struct GameResBlock {
  u32 address;  // 0: an unused record
  s32 size;
  s32 owner;
  GameResCallback callback;
  s32 callbackValue;
};
static_assert(sizeof(GameResBlock) == 20);
static_assert(offsetof(GameResBlock, owner) == 8);
static_assert(offsetof(GameResBlock, callbackValue) == 16);

// Record 0 is the arena itself: its base, its size and, in the owner word,
// the base index.
extern GameResBlock gameResBlockTable[GAME_RES_BLOCKS];
// Borrowed ranges (first and last block's address, 0 unset): the first
// borrow, and a second taken while the first is held.
extern u32 gameResArenaStart, gameResArenaEnd, gameResWorkStart, gameResWorkEnd;

void GameResourceInit(u32 base, s32 size);
void GameResourceReset(void);
s32 resSelectSlot(s32 flag);
s32 GameResBlockAlloc(s32 owner, s32 size);
u32 GameResBufferAlloc(s32 size);
u32 GameResBufferAllocOwned(s32 owner, s32 size);
u32 GameResBlockAssign(s32 index, s32 owner, s32 size);
void GameResBlockFree(s32 index);
void GameResBlockFreeByBuffer(u32 address);
s32 GameResBlockFreeByOwner(s32 owner);
s32 GameResBlockFindBestFit(s32 size);
s32 GameResBlockFindByOwner(s32 owner);
s32 GameResBlockFindByBuffer(u32 address);
s32 GameResBlockFindByName(const char *name);
s32 GameResBlockFindLargestFree(void);
u32 GameResourceGetFreeAddr(s32 *size);
// A range of at least `size` bytes borrowed in place (0 when the table
// cannot offer it); its blocks are reloaded when given back.
u32 GameResourceWorkAlloc(s32 size);
void GameResourceWorkReload(void);
void GameResArenaRelease(void);
void gameResSetReadValue(s32 value);
// The progress function of every resource read; the tag is the block index.
void gameResReadEvent(s32 event, s32 state, s32 tag);
void cdSlotTestOnStart(void);
}

// The callback value later requests record (gameResSetReadValue).
s32 game_res_read_value();
// The base index (record 0's owner word) and the in-use record count.
s32 game_res_base_index();
s32 game_res_block_count();
// The index of the block whose memory holds `address`, 0 when none.
s32 game_res_block_holding(u32 address);
// Writes a named block's key for `name` into 64 bytes at `key`.
void game_res_name_key(u8 *key, const char *name);
