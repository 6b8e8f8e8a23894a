// Whether a robot's weapons allow its special move.
#pragma once
#include "platform/console/types.h"

struct RgWeapon;

// apWep: the left, right and back slots' weapons (any may be none).
int RgHissatuCheck(s32 eType, RgWeapon *const *apWep);
