// Older name of the battle's shared assets.
#pragma once
#include "game1/robot/rg_battle_common_data.h"
