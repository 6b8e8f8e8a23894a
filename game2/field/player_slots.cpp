// Each region is an 810,944-byte block marked "(Player)" and a 64-byte
// "(padding)" block. A model loaded into a slot splits the region's block;
// clearing the slot frees and merges whatever lies in it and marks the
// region's block again. Splits and merges below the base index move the
// table's records, so the base block is found again by its address after.
#include "game2/field/player_slots.h"

#include <cstdio>
#include <cstring>

#include "game2/field/file_sets.h"
#include "game2/field/player.h"
#include "game2/field/resource.h"
#include "game2/field/uwamono.h"
#include "platform/console/log.h"

namespace {

// A model block and its padding together take 810,944 + 64 = 811,008 bytes. Both sizes are
// multiples of 64, so the allocator's rounding leaves them as they are.
constexpr s32 REGION_BYTES = RES_PLAYER_SLOT_BYTES + RES_PLAYER_PAD_BYTES;

GameResBlock &rec(s32 i) { return gameResBlockTable[i]; }
char *text_at(u32 address) { return (char *)(uintptr_t)address; }

// A marker text and a zero word after it at the start of a block.
void mark(u32 address, const char *text) {
  const size_t n = strlen(text) + 1;
  memcpy(text_at(address), text, n);
  memset(text_at(address) + n, 0, 4);
}

// Record 0 keeps the base index in its owner word. When no block starts at the address, the old
// index stays.
void set_base_at(u32 address) {
  if (const s32 b = GameResBlockFindByBuffer(address)) gameResBlockTable[0].owner = b;
}

bool valid_slot(s32 slot) {
  if (slot >= 0 && slot < RES_PLAYER_SLOTS && resPlayerModelSlots[slot].buffer) return true;
  pc_log("res: player slot %d is not set up", (int)slot);
  return false;
}

// The first block of [start, end) that is not free, 0 when none.
s32 first_held(u32 start, u32 end) {
  // A block counts by its start address alone. The scan starts over on each call, because freeing
  // a block can merge records and shift the indices after it.
  for (s32 i = 1; i < GAME_RES_BLOCKS && rec(i).address; ++i)
    if (rec(i).address >= start && rec(i).address < end && rec(i).owner != GAME_RES_OWNER_FREE) return i;
  return 0;
}

}  // namespace

extern "C" {

ResPlayerModelSlot resPlayerModelSlots[RES_PLAYER_SLOTS + 1];

void resPlayerSlotsInit(void) {
  memset(resPlayerModelSlots, 0, sizeof resPlayerModelSlots);
  if (game_res_load_id_waiting(RES_COMMON_MOTION_ID, nullptr, nullptr, nullptr) < 0)
    pc_log("res: the common motion %#x is not loaded", (unsigned)RES_COMMON_MOTION_ID);
  for (s32 s = 0; s < RES_PLAYER_SLOTS; ++s) {
    const u32 buffer = GameResBufferAlloc(RES_PLAYER_SLOT_BYTES);
    const u32 padding = buffer ? GameResBufferAlloc(RES_PLAYER_PAD_BYTES) : 0;
    // A slot without its padding counts as failed too: its buffer stays 0, and valid_slot turns it
    // down from then on.
    if (!padding) {
      pc_log("res: no room for player slot %d", (int)s);
      continue;
    }
    char text[16];
    snprintf(text, sizeof text, "(Player#%d)", (int)s);
    mark(buffer, text);
    mark(padding, "(padding)");
    resPlayerModelSlots[s].buffer = buffer;
    pc_log("res: player slot %d at %#x, %d bytes", (int)s, (unsigned)buffer, (int)RES_PLAYER_SLOT_BYTES);
  }
  resPlayerModelSlots[RES_PLAYER_SLOTS].buffer = GameResourceGetFreeAddr(nullptr);
}

s32 resPlayerSlotFindByOwner(s32 id) {
  for (s32 s = 0; s < RES_PLAYER_SLOTS; ++s) {
    const s32 i = GameResBlockFindByBuffer(resPlayerModelSlots[s].buffer);
    // The owner word in the block table decides here, not loadedId. Owners hold the low 24 bits of
    // an id, so the id is masked before comparing.
    if (i && rec(i).owner == (id & 0xFFFFFF)) return s;
  }
  return -1;
}

// The result has several meanings: -1 for a slot not set up, the slot when it already starts with
// the file, the address when the file is resident elsewhere, and otherwise the base index, even if
// nothing was loaded. *address is written when the file is resident or gets a block.
s32 resPlayerSlotLoadID(s32 slot, s32 id, u32 *address) {
  if (!valid_slot(slot)) return -1;
  ResPlayerModelSlot &ps = resPlayerModelSlots[slot];
  const u32 base_at = rec(game_res_base_index()).address;
  if (const u32 resident = GameResFindID(id, nullptr)) {
    if (address) *address = resident;
    if (resident != ps.buffer) return (s32)resident;
    ps.loadedId = id;
    return slot;
  }
  const s32 request = id & 0xFFFFFF;
  s32 i = 0;
  // The marked "(Player)" block is anonymous and so counts as room. Once a model has split it, the
  // free rest is found instead, which lets a further file go in behind the model.
  for (s32 k = 1; k < GAME_RES_BLOCKS && rec(k).address; ++k) {
    const GameResBlock &b = rec(k);
    if (b.address < ps.buffer || b.address >= ps.buffer + (u32)RES_PLAYER_SLOT_BYTES) continue;
    if (b.owner == GAME_RES_OWNER_FREE || game_res_owner_anonymous(b.owner)) {
      i = k;
      break;
    }
  }
  // Called with block 0, the loader's result serves as the size in bytes; the second call below
  // names the real block.
  const s32 want = i && game_res_wait_cd("a player slot's load") ? zglCdLoadByKind(request, 0, nullptr, nullptr) : 0;
  if (!i) {
    pc_log("res: player slot %d has no room for file %#x", (int)slot, (unsigned)request);
  } else if (want <= 0) {
    pc_log("res: file %#x has nothing to load into player slot %d", (unsigned)request, (int)slot);
  } else {
    // A set larger than its block gets the block; the files that do not fit
    // are skipped as it loads.
    s32 size = want;
    if (size > rec(i).size) {
      pc_log("res: file %#x takes %d bytes and player slot %d has %d", (unsigned)request, (int)want, (int)slot,
             (int)rec(i).size);
      size = rec(i).size;
    }
    const u32 to = GameResBlockAssign(i, request, size);
    zglCdLoadByKind(request, (u32)i, nullptr, nullptr);
    if (address) *address = to;
    // A file placed behind the model leaves loadedId alone, so the slot keeps the id of the file
    // at its start.
    if (to == ps.buffer) ps.loadedId = id;
  }
  // With the base at index 8, a split of block 2 moves the base block to index 9.
  set_base_at(base_at);
  return game_res_base_index();
}

// With start different from base the region survives: actors using its files are reset first and
// the block is marked again. With start equal to base the region is given up, and its memory
// becomes the start of the per-scene part.
void resPlayerSlotSet(s32 slot, u32 start, u32 end, u32 base) {
  const bool keep_region = start != base;
  for (s32 guard = 0; guard < GAME_RES_BLOCKS; ++guard) {
    const s32 i = first_held(start, end);
    if (!i) break;
    if (keep_region && !game_res_owner_anonymous(rec(i).owner)) uwamonoActorsResetByKey(rec(i).owner);
    GameResBlockFree(i);
  }
  if (keep_region) {
    // The free pieces have merged into one block by now. It still starts at the region's start as
    // long as the block before it is held, which is what the padding of the region below provides.
    const s32 i = GameResBlockFindByBuffer(start);
    if (!i) {
      printf("block lost\n");
      fflush(stdout);
      pc_ps2_break("asm1");
    } else if (GameResBlockAssign(i, GAME_RES_OWNER_ANON, RES_PLAYER_SLOT_BYTES)) {
      mark(start, "(Player)");
    }
  }
  set_base_at(base);
  if (slot >= 0 && slot < RES_PLAYER_SLOTS) resPlayerModelSlots[slot].loadedId = 0;
}

// A slot number clears that slot and keeps its region. -1 gives up slot 2, -2 slots 2 and 1, and
// lower values all three.
void resPlayerSlotUpdate(s32 slot) {
  if (slot >= 0) {
    if (!valid_slot(slot)) return;
    const u32 b = resPlayerModelSlots[slot].buffer;
    resPlayerSlotSet(slot, b, b + (u32)RES_PLAYER_SLOT_BYTES, rec(game_res_base_index()).address);
    return;
  }
  const s32 last = slot == -1 ? 2 : slot == -2 ? 1 : 0;
  // Going down lets each freed region merge with the free memory above it and leaves the base at
  // the lowest region given up.
  for (s32 s = RES_PLAYER_SLOTS - 1; s >= last; --s) {
    if (!valid_slot(s)) continue;
    const u32 b = resPlayerModelSlots[s].buffer;
    resPlayerSlotSet(s, b, b + (u32)REGION_BYTES, b);
  }
}

// Carves a region out of free memory again after it was given up. A held block at the address,
// such as a loaded model, is left untouched.
void resPlayerSlotBlockReset(u32 buffer) {
  const s32 i = GameResBlockFindByBuffer(buffer);
  if (!i || rec(i).owner != GAME_RES_OWNER_FREE || rec(i).size < RES_PLAYER_SLOT_BYTES) return;
  GameResBlockAssign(i, GAME_RES_OWNER_ANON, RES_PLAYER_SLOT_BYTES);
  mark(buffer, "(Player)");
  if (rec(i + 1).address && rec(i + 1).owner == GAME_RES_OWNER_FREE &&
      GameResBlockAssign(i + 1, GAME_RES_OWNER_ANON, RES_PLAYER_PAD_BYTES))
    mark(rec(i + 1).address, "(padding)");
}

void resPlayerSlotsReset(void) {
  // The order must be ascending: after all three were given up, one free block covers them, and
  // slot 1's buffer starts a block again once slot 0 and its padding are split off.
  for (s32 s = 0; s < RES_PLAYER_SLOTS; ++s)
    if (resPlayerModelSlots[s].buffer) resPlayerSlotBlockReset(resPlayerModelSlots[s].buffer);
  set_base_at(resPlayerModelSlots[RES_PLAYER_SLOTS].buffer);
  resPlayerSlotsLoadModels(resPlayerModelSlots[0].loadedId, resPlayerModelSlots[1].loadedId,
                           resPlayerModelSlots[2].loadedId);
}
}
