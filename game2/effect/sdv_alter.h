// The effects' trails and ribbons (alters), drawn per image mapper.
#pragma once
#include "platform/console/types.h"

extern "C" {
void sdvDrawAlters(s32 mapper);
}
