// The registry of the robot game's lazily made services: each registers
// under its fixed id with its destructor, and the end of a mode disposes
// them newest first.
#pragma once
#include "platform/console/types.h"

enum RgSingletonID : s32 {
  RG_SID_CHARACTER_MANAGER = 0,
  RG_SID_SHOT_DB = 1,
  RG_SID_WEAPON_DB = 2,
  RG_SID_ROBOT_DB = 3,
  RG_SID_FILE_SYSTEM = 5,
  RG_SID_GLOBAL_LIGHT = 6,
  RG_SID_PARTICLE_DRIVER = 7,
  RG_SID_EFFECT_ENV = 8,
  RG_SID_DRAW_SYSTEM = 9,
  RG_SID_PAINTER_2D = 10,
  RG_SID_BATTLE_COMMON = 11,
  RG_SID_MOTION_INFO_DB = 12,
  RG_SID_DEBUG_FLAGS = 13,
  RG_SID_MAX = 15,
};

typedef void (*RgSingletonDestructor)(void *pObject);

// The number registered; a taken or bad id or a null object is refused.
int RgSingletonIDEntry(s32 eID, void *pPtr, RgSingletonDestructor pDestructor);
// The object, or null (also for an id outside 0-14).
void *RgSingletonIDGet(s32 eID);
void RgSingletonDispose(void);
void RgSingletonIDClear(void);
