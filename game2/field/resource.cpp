// The block table keeps its in-use records contiguous and in address
// order: a split moves the records after it up, a merge moves them down,
// and every record past the last in-use one is unused. Nothing here ever
// leaves memory of the arena undescribed: a split with the table full takes
// the whole block instead.
#include "game2/field/resource.h"

#include <cstring>

#include "game2/field/file_sets.h"
#include "game2/field/scene_sound.h"
#include "platform/console/log.h"

namespace {

constexpr u32 MAIN_START = 0x00100000, MAIN_END = 0x02000000;
// The largest multiple of 64 an s32 can hold. One byte more would round up to 0x80000000, a
// negative size.
constexpr s32 MAX_BLOCK = 0x7FFFFFC0;

struct ResourceState {
  s32 readState[GAME_RES_BLOCKS];  // event 1's value, handed on at the end
};
ResourceState rs;

GameResBlock &rec(s32 i) { return gameResBlockTable[i]; }
const GameResBlock UNUSED = {0, 0, GAME_RES_OWNER_UNUSED, nullptr, 0};

// Record 0 is no block: its address and size describe the arena, and its owner word is the index
// of the first block of the per-scene part.
s32 base_index() { return rec(0).owner; }

// Records 1 .. n-1 are in use.
s32 count() {
  s32 n = 1;
  while (n < GAME_RES_BLOCKS && rec(n).address) ++n;
  return n;
}

bool in_use(s32 i) { return i >= 1 && i < GAME_RES_BLOCKS && rec(i).address != 0; }

u8 *at(u32 address) { return (u8 *)(uintptr_t)address; }

// Removes n records from i on; the ones vacated at the end become unused.
void remove_records(s32 i, s32 n) {
  // With i = 3 and n = 2, record 5 moves to 3 and 6 to 4. Indices held from before the call are
  // stale for everything from i on.
  memmove(&rec(i), &rec(i + n), sizeof(GameResBlock) * (size_t)(GAME_RES_BLOCKS - i - n));
  for (s32 k = GAME_RES_BLOCKS - n; k < GAME_RES_BLOCKS; ++k) rec(k) = UNUSED;
}

// The end is inclusive because gameResArenaEnd holds the start address of the last borrowed block,
// not the address behind it.
bool in_first_borrow(u32 address) {
  return gameResArenaStart && address >= gameResArenaStart && address <= gameResArenaEnd;
}

// 100 becomes 128, while 128 stays 128.
s32 round64(s32 size) { return (s32)(((u32)size + (GAME_RES_ALIGN - 1)) & ~(u32)(GAME_RES_ALIGN - 1)); }

// Whether an owner word names a file the loaders can read again.
bool loadable(s32 owner) {
  if (owner <= 0) return false;
  const s32 id = owner & 0xFFFFFF;
  switch (game_res_owner_kind(id)) {
    case 1: case 2: case 3: case 7: case 8: return zglCdFindFileGroup(id) != nullptr;
    default: return false;
  }
}

// Reads every loadable block of [start, end] (outside [skip_start,
// skip_end] when that is set) again by its owner id.
void reload(u32 start, u32 end, u32 skip_start, u32 skip_end, bool queued) {
  for (s32 i = 1; i < count(); ++i) {
    const GameResBlock &b = rec(i);
    if (b.owner == GAME_RES_OWNER_FREE || b.address < start || b.address > end) continue;
    if (skip_start && b.address >= skip_start && b.address <= skip_end) continue;
    if (!loadable(b.owner)) continue;
    const s32 id = b.owner & 0xFFFFFF;
    if (!queued && !game_res_wait_cd("reloading a borrowed block")) return;
    if (!zglCdLoadByKind(queued ? (s32)((u32)id | ZGL_CD_LOAD_QUEUED) : id, (u32)i, nullptr, nullptr))
      pc_log("res: block %d (id %#x) could not be read again", (int)i, (unsigned)id);
  }
}

}  // namespace

extern "C" {

GameResBlock gameResBlockTable[GAME_RES_BLOCKS];
u32 gameResArenaStart, gameResArenaEnd, gameResWorkStart, gameResWorkEnd;

void GameResourceInit(u32 base, s32 size) {
  for (GameResBlock &b : gameResBlockTable) b = UNUSED;
  // An arena outside main memory or off the 64-byte grid describes nothing:
  // every allocation then finds no room.
  const bool fits = size >= GAME_RES_ALIGN && base >= MAIN_START && base < MAIN_END &&
                    (u32)size <= MAIN_END - base && base % GAME_RES_ALIGN == 0 && size % GAME_RES_ALIGN == 0;
  // The size was compared with MAIN_END - base instead of adding base and size, so a huge size
  // cannot wrap around and pass.
  if (fits) {
    rec(0) = {base, size, 1, nullptr, 0};
    pc_log("res: arena at %#x, %d bytes, %d blocks", (unsigned)base, (int)size, (int)GAME_RES_BLOCKS);
  } else {
    rec(0) = {0, 0, 1, nullptr, 0};
    pc_log("res: an arena of %d bytes at %#x does not fit main memory: no blocks", (int)size, (unsigned)base);
  }
  rs = {};
  // Needs record 0 filled in, since block 1 is built from the arena's address and size.
  GameResourceReset();
  resResetDescriptorTables();
  resClearRecordTable();
}

// Frees everything from the base block to the arena's end without calling any callback. Blocks
// below the base keep their owners and contents, and both borrowed ranges are forgotten.
void GameResourceReset(void) {
  gameResArenaStart = gameResArenaEnd = gameResWorkStart = gameResWorkEnd = 0;
  const GameResBlock &arena = rec(0);
  if (!arena.address) return;
  s32 b = base_index();
  if (b < 1 || b >= GAME_RES_BLOCKS) b = rec(0).owner = 1;
  if (b == 1) {
    rec(1) = {arena.address, arena.size, GAME_RES_OWNER_FREE, nullptr, 0};
  } else if (!in_use(b)) {
    // Everything lies below the base: nothing to free.
    pc_log("res: no block at the base index %d: nothing reset", (int)b);
    return;
  } else {
    GameResBlock &r = rec(b);
    // The base block grows to the arena's end. In an arena at 0x100000 of 0x1000000 bytes, a base
    // block at 0x400000 gets 0xD00000 bytes.
    r = {r.address, (s32)(arena.address + (u32)arena.size - r.address), GAME_RES_OWNER_FREE, nullptr, 0};
  }
  for (s32 k = b + 1; k < GAME_RES_BLOCKS; ++k) rec(k) = UNUSED;
}

// A nonzero flag makes the largest free block the base, so what lies below it survives the next
// GameResourceReset. Zero, or no free block, puts the base back at 1, and the next reset clears
// the whole arena.
s32 resSelectSlot(s32 flag) {
  s32 b = 1;
  if (flag) {
    b = GameResBlockFindLargestFree();
    if (!b) b = 1;
  }
  rec(0).owner = b;
  return b;
}

s32 GameResBlockFindBestFit(s32 size) {
  s32 best = 0;
  // Starting at the base keeps allocations out of the blocks below it, such as the player slots.
  // An exact fit ends the search; among equal larger blocks the lowest address wins.
  for (s32 i = base_index() < 1 ? 1 : base_index(); i < GAME_RES_BLOCKS && rec(i).address; ++i) {
    const GameResBlock &b = rec(i);
    if (b.owner != GAME_RES_OWNER_FREE) continue;
    if ((u32)b.size == (u32)size) return i;
    if ((u32)b.size > (u32)size && (!best || (u32)b.size < (u32)rec(best).size)) best = i;
  }
  return best;
}

// The block may be free or held; its current owner is not checked. The front part goes to the
// owner and the rest becomes a free record behind it: 0x1000 bytes at 0x200000 assigned 0x400
// leave 0xC00 at 0x200400. That moves later indices up by one. A refusal returns 0 and changes
// nothing.
u32 GameResBlockAssign(s32 index, s32 owner, s32 size) {
  if (!in_use(index) || size < 0 || size > rec(index).size) {
    pc_log("res: block %d cannot hold %d bytes: not assigned", (int)index, (int)size);
    return 0;
  }
  GameResBlock &b = rec(index);
  if (b.size != size) {
    if (count() == GAME_RES_BLOCKS) {
      // No record for the rest: the block keeps it rather than lose it.
      pc_log("res: the block table is full: block %d keeps all its %d bytes", (int)index, (int)b.size);
    } else {
      // The last record falls off the end here, which loses nothing because the check above made
      // sure it is unused.
      memmove(&rec(index + 2), &rec(index + 1), sizeof(GameResBlock) * (size_t)(GAME_RES_BLOCKS - index - 2));
      rec(index + 1) = {b.address + (u32)size, b.size - size, GAME_RES_OWNER_FREE, nullptr, 0};
      b.size = size;
    }
  }
  b.owner = owner;
  return b.address;
}

s32 GameResBlockAlloc(s32 owner, s32 size) {
  if (size <= 0 || size > MAX_BLOCK) {
    pc_log("res: a block of %d bytes cannot be allocated", (int)size);
    return 0;
  }
  const s32 want = round64(size);
  const s32 i = GameResBlockFindBestFit(want);
  if (!i) return 0;
  // An unnamed block gets an anonymous owner carrying bits of its address: 0x123400 gives 0x1234.
  if (!owner) owner = GAME_RES_OWNER_ANON | (s32)((rec(i).address >> 8) & 0xFFFFF);
  GameResBlockAssign(i, owner, want);
  return i;
}

u32 GameResBufferAlloc(s32 size) {
  const s32 i = GameResBlockAlloc(0, size);
  if (!i) return 0;
  rec(i).callback = nullptr;
  return rec(i).address;
}

u32 GameResBufferAllocOwned(s32 owner, s32 size) {
  const s32 i = GameResBlockAlloc(owner, size);
  return i ? rec(i).address : 0;
}

// Merges with free neighbours at once, so the index may name a different block afterwards. The
// base index in record 0 is not adjusted: whoever frees blocks below the base has to set it again,
// as the player slots do.
void GameResBlockFree(s32 index) {
  if (!in_use(index)) return;
  GameResBlock &b = rec(index);
  b.owner = GAME_RES_OWNER_FREE;
  b.callback = nullptr;
  const bool next_free = index + 1 < GAME_RES_BLOCKS && in_use(index + 1) && rec(index + 1).owner == GAME_RES_OWNER_FREE;
  // Index 1 has no block before it; record 0's owner is the base index and must not be read as an
  // owner.
  const bool prev_free = index > 1 && rec(index - 1).owner == GAME_RES_OWNER_FREE;
  if (next_free) {
    b.size += rec(index + 1).size;
    if (prev_free) {
      // b already includes the next block here, so 64, 128 and 256 bytes become one block of 448
      // and two records go.
      rec(index - 1).size += b.size;
      remove_records(index, 2);
    } else {
      remove_records(index + 1, 1);
    }
  } else if (prev_free) {
    rec(index - 1).size += b.size;
    remove_records(index, 1);
  }
}

void GameResBlockFreeByBuffer(u32 address) {
  const s32 i = GameResBlockFindByBuffer(address);
  if (i) GameResBlockFree(i);
}

s32 GameResBlockFreeByOwner(s32 owner) {
  const s32 i = GameResBlockFindByOwner(owner);
  if (i) GameResBlockFree(i);
  // The index is the one found before the free. It tells success from 0, but a merge may have
  // given it to another block.
  return i;
}

s32 GameResBlockFindByOwner(s32 owner) {
  if (owner == GAME_RES_OWNER_FREE || owner == GAME_RES_OWNER_UNUSED) return 0;
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i)
    if (rec(i).owner == owner && !in_first_borrow(rec(i).address)) return i;
  return 0;
}

// Matches the start of a block exactly; game_res_block_holding is the search for an address inside
// one.
s32 GameResBlockFindByBuffer(u32 address) {
  if (!address) return 0;
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i)
    if (rec(i).address == address) return i;
  return 0;
}

s32 GameResBlockFindByName(const char *name) {
  if (!name) return 0;
  u8 key[GAME_RES_NAME_KEY];
  game_res_name_key(key, name);
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i) {
    const GameResBlock &b = rec(i);
    // Anonymous blocks are told apart by the text at their start. The size check keeps the
    // comparison inside the block.
    if (!game_res_owner_anonymous(b.owner) || b.size < GAME_RES_NAME_KEY) continue;
    if (in_first_borrow(b.address)) continue;
    if (memcmp(at(b.address), key, GAME_RES_NAME_KEY) == 0) return i;
  }
  return 0;
}

s32 GameResBlockFindLargestFree(void) {
  s32 best = 0;
  // Searches from record 1, so free memory below the base counts too, unlike in
  // GameResBlockFindBestFit.
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i)
    if (rec(i).owner == GAME_RES_OWNER_FREE && (!best || (u32)rec(i).size > (u32)rec(best).size)) best = i;
  return best;
}

u32 GameResourceGetFreeAddr(s32 *size) {
  const s32 i = GameResBlockFindLargestFree();
  const GameResBlock &b = rec(i);  // record 0, the arena, when nothing is free
  if (size) *size = b.size;
  return b.address;
}

// Lends memory without changing the table: the blocks keep their owners so they can be read again
// later. Starting at the largest free block, the range grows up to the last block and then down as
// far as the base. For 200K, a free 100K block followed by 50K gives 150K, and an 80K block below
// brings it to 230K. The result is the address of the lowest block taken.
u32 GameResourceWorkAlloc(s32 size) {
  const s32 n = count();
  s32 i = GameResBlockFindLargestFree();
  // With nothing free the borrow starts from the last block.
  if (!i) i = n - 1;
  if (i < 1) {
    pc_log("res: no arena to lend %d bytes from", (int)size);
    return 0;
  }
  s32 c = i;
  s64 total = rec(i).size;
  while (total < (s64)size) {
    if (c + 1 < n || base_index() >= i) {
      if (c + 1 >= n) {
        pc_log("res: a borrow of %d bytes passes the arena's end (%lld from block %d): refused", (int)size,
               (long long)total, (int)i);
        return 0;
      }
      total += rec(++c).size;
    } else {
      total += rec(--i).size;
    }
  }
  // A borrow made while one is held is recorded as the second range. Both ends are the start
  // address of the last block taken.
  if (gameResArenaStart) {
    gameResWorkStart = rec(i).address;
    gameResWorkEnd = rec(c).address;
  } else {
    gameResArenaStart = rec(i).address;
    gameResArenaEnd = rec(c).address;
  }
  return rec(i).address;
}

// Queues the first range's files while the borrow is still held, leaving out the second range,
// which is still in use. It must come before GameResArenaRelease, which clears both ranges.
void GameResourceWorkReload(void) {
  if (!gameResArenaStart) return;
  reload(gameResArenaStart, gameResArenaEnd, gameResWorkStart, gameResWorkEnd, true);
}

// Ends both borrows but reads back one range: the second if there is one, otherwise the first.
// This waits for the drive, unlike the queued reload.
void GameResArenaRelease(void) {
  const bool second = gameResWorkStart != 0;
  const u32 start = second ? gameResWorkStart : gameResArenaStart;
  const u32 end = second ? gameResWorkEnd : gameResArenaEnd;
  // Cleared first: finding a block by owner skips the first range while
  // it is held, and the reload must see its blocks.
  gameResArenaStart = gameResArenaEnd = gameResWorkStart = gameResWorkEnd = 0;
  if (start) reload(start, end, 0, 0, false);
}

void gameResSetReadValue(s32 value) { zglCdSlotValue = value; }

// The tag is the block index the load was started with, so the records must not move while a read
// is pending. Event 1 stores its state, and event 4 hands it to the block's callback with the
// address and the callback's own value.
void gameResReadEvent(s32 event, s32 state, s32 tag) {
  if (tag < 0 || tag >= GAME_RES_BLOCKS) {
    PC_LOG_ONCE("res: a read tagged %d names no block: its end is not told", (int)tag);
    return;
  }
  const GameResBlock &b = rec(tag);
  if (!b.callback) return;
  if (event == 1) rs.readState[tag] = state;
  if (event == 4) b.callback(tag, b.address, rs.readState[tag], b.callbackValue);
}

void cdSlotTestOnStart(void) {}
}

s32 game_res_read_value() { return zglCdSlotValue; }
s32 game_res_base_index() { return base_index(); }
s32 game_res_block_count() { return count(); }

s32 game_res_block_holding(u32 address) {
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i)
    if (address >= rec(i).address && address - rec(i).address < (u32)rec(i).size) return i;
  return 0;
}

// Long names keep their end: a name three characters over the limit of GAME_RES_NAME_KEY - 1 loses
// its first three. The zero fill lets the whole key be compared at once.
void game_res_name_key(u8 *key, const char *name) {
  memset(key, 0, GAME_RES_NAME_KEY);
  const size_t n = strlen(name);
  const size_t keep = n < GAME_RES_NAME_KEY - 1 ? n : GAME_RES_NAME_KEY - 1;
  memcpy(key, name + n - keep, keep);
}
