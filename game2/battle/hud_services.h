// The battle HUD's services the scene, the units and the loader use:
// suspending the HUD objects' drawing, the table of battle positions, the
// file number of a unit's model set, the full-screen fade and the sound
// bank handles the units' voices are loaded into.
#pragma once
#include "platform/console/types.h"

struct Ov01Task;

// A battle position: x, y, z in hundredths of a unit; a table ends with
// a record whose flags are -1.
struct EffectPos {
  s32 x, y, z;
  s32 flags;
};
static_assert(sizeof(EffectPos) == 16);

constexpr s32 HANDLE_SLOTS = 6;
constexpr s32 HANDLE_FIRST = 3;  // slot i serves handle i + 3
constexpr u32 HANDLE_FIXED_BASE = 0x100000, HANDLE_FIXED_BYTES = 0x50000;
constexpr u32 HANDLE_BUMP_START = 0x37800, HANDLE_BUMP_END = 0x100000;

struct HandleSlot {
  s32 inUse;
  u32 address;  // in sound memory
  s32 uploaded;
};
static_assert(sizeof(HandleSlot) == 12);

// The fade task's words.
enum : s32 { FADE_LEVEL, FADE_SPEED, FADE_DELAY, FADE_DONE };
constexpr s32 FADE_FULL = 128;

extern "C" {
extern Ov01Task *screenFadeTask;
extern HandleSlot handleSlots[HANDLE_SLOTS];
extern u32 handleBumpCursor;

// Bit 2 (draw suspended) of every HUD object, or of the party status
// records only (those return 3).
void decoFlagsSetAll(void);
void decoFlagsClearAll(void);
s32 decoFlagsSetFirst(void);
s32 decoFlagsClearFirst(void);

// The table stays the caller's; none gives an empty table.
void effectPosTableSet(const EffectPos *table);
// The same over a table of which only `most` records can be read (a
// script's table ends with its image).
void effectPosTableSetWithin(const EffectPos *table, s32 most);
// None when index is not below the count.
const EffectPos *effectPosGet(s32 index);
s32 effectPosGetCount(void);

// The file number of unit `u`'s model set; 0 none, -1 for the unit
// numbers no member model stands behind.
s32 unitFileIdGet(s32 u);

// A fade of the whole screen to black (out) or back (in): the task, or
// none when no task is free.
Ov01Task *fadeOut(s32 speed, s32 delay);
Ov01Task *fadeIn(s32 speed, s32 delay);
// 1 when no fade runs.
s32 fadeEndChk(void);
void fadeOutObj(void *task);
void fadeInObj(void *task);
void fadeObjDraw(void *task);

void handleTableInit(void);
// A handle for a bank of `size` bytes (large: the bump group 6-8, else
// the fixed group 3-5); -1 none.
s32 handleAlloc(s32 large, s32 size);
// Outside 3-8 each answers 0 or does nothing.
u32 handleAddressGet(s32 handle);
void handleStateSet(s32 handle);
s32 handleStateGet(s32 handle);
s32 handleFree(s32 handle);

void seVoiceStartTagged(s32 tag, s32 number);
}
