// The three player model slots: fixed regions of the resource arena below
// the base index, so the party's models outlive every scene change.
#pragma once
#include "platform/console/types.h"

constexpr s32 RES_PLAYER_SLOTS = 3;
constexpr s32 RES_PLAYER_SLOT_BYTES = 810944, RES_PLAYER_PAD_BYTES = 64;
// The common motion every actor shares, loaded first as a permanent block.
constexpr s32 RES_COMMON_MOTION_ID = 0x30041;

extern "C" {
struct ResPlayerModelSlot {
  u32 buffer;
  s32 loadedId;  // 0: none
};
// Slots 0-2, then the address where the per-scene part begins.
extern ResPlayerModelSlot resPlayerModelSlots[RES_PLAYER_SLOTS + 1];

void resPlayerSlotsInit(void);
s32 resPlayerSlotFindByOwner(s32 id);
s32 resPlayerSlotLoadID(s32 slot, s32 id, u32 *address);
void resPlayerSlotUpdate(s32 slot);
void resPlayerSlotSet(s32 slot, u32 start, u32 end, u32 base);
void resPlayerSlotBlockReset(u32 buffer);
void resPlayerSlotsReset(void);
}
