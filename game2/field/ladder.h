// The ladders of the field: up to 16 per map, placed by the scene script,
// each with side entrances at given heights.
#pragma once
#include "platform/console/types.h"

constexpr s32 LADDER_SLOTS = 16;
constexpr s32 LADDER_ENTRANCES = 32;

enum : s32 {
  LADDER_NONE = 0,
  LADDER_WAITING = 2,   // waiting to mount
  LADDER_MOUNTING = 3,  // moving onto the ladder
  LADDER_ON = 4,
  LADDER_UP = 5,    // climbing one rung up
  LADDER_DOWN = 6,  // climbing one rung down
  LADDER_OFF = 7,   // getting off
  LADDER_ENDED = 8  // ended by the top event
};

enum : u8 { LADDER_LEFT = 1u << 0, LADDER_RIGHT = 1u << 1 };

struct LadderSlot {
  s16 key;  // -1 free
  s32 index;
  s32 entry;  // -1: the slot is held without a place and never mounted
  f32 position[4];  // the foot: x, bottom y, z, 1
  f32 angle;
  f32 height;
  f32 entranceHeights[LADDER_ENTRANCES];
  u8 entranceFlags[LADDER_ENTRANCES];
  s16 entranceCount;
};

extern "C" {
extern LadderSlot ladderSlots[LADDER_SLOTS];
// The player's ladder state (LADDER_*); 2, 3 and 7 hold the pause off.
extern s32 uwamonoLadderState;
extern s32 uwamonoLadderSlot;

// The ladders of a map set up anew (no ladder, state 0).
void ladderInitTable(void);
// Registers the owner "ladder" with `ladderNatives`.
void ladderRegisterNatives(void);
// The slots in use from the start.
s32 ladderCountUsedPrefix(void);
// The slot of the ladder with that key; -1 none.
s32 ladderFindSlot(s32 key);
// The frame's ladder step for the player; 1 while a ladder is in use.
s32 Ladder_Main(void);
// Whether the player may mount that ladder now; starts the mount when so.
s32 Ready_Ladder(s32 slot);
void Fly_to_Ladder(void);
void On_Ladder(void);
void Get_Off_Ladder(void);
}
