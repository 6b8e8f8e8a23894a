// The map's elevators: eight moving floors driven by the script owner "id",
// advanced with the field object records bound to them; the ground query
// reads their heights and the active and no-step-off masks. The owner also
// carries the keep-off areas, the slopes, the backdrop offsets and jump
// records.
#pragma once
#include "platform/console/types.h"

struct UwamonoRecord;

constexpr s32 ELV_RECORDS = 8, ELV_KEEPOFF_AREAS = 32;

struct ElvRecord {
  f32 current[3];
  f32 start[3];
  f32 target[3];
  f32 previous[3];  // at the start of this frame
  u8 axisMoves[3];  // 1: the move drives the axis; 0: it follows the bound record
  f32 frame;
  f32 frames;  // 0: not moving
  f32 progress;
};

// The arrival notice: bit 5 of the 16-bit word at this byte of gameWork.
constexpr u32 ELV_ARRIVAL_BYTE = 208;
constexpr u16 ELV_ARRIVAL_BIT = 0x20;

extern "C" {
extern ElvRecord elvRecords[ELV_RECORDS];
extern u8 elvActiveMask;  // bit n - 1: elevator n's floor can be walked onto
extern u8 elvNoOutMask;   // bit 0: a body on elevator 1 may not step onto attribute 0
// Per keep-off area: 0 off, 1 on without a mesh, else the mesh entry's
// address with bit 0 set when the body's radius is kept away.
extern u32 elvKeepOffFlags[ELV_KEEPOFF_AREAS];
// The backdrop offsets "preren" sets while a map is loaded.
extern s16 elvPrerenOffsets[2];

// Registers the owner "id" and stops every elevator.
void elvReset(void);
// Advances the elevator bound to the record and moves the record with it;
// answers (elevator - 1) x 4.
s32 elvUpdateMotion(UwamonoRecord *record);
// Position and this frame's travel of elevator `index` 0-7 (either may be null).
void elvGetPosition(s32 index, f32 *current, f32 *travel);
// The arrival notice when the player stands on elevator `index`'s floor.
s32 elvSetStatusFlag(s32 index);
// The height of elevator `index` 0-7.
f32 elvFloorHeight(s32 index);
}
