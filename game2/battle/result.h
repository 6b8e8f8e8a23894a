// The battle's result screen.
#pragma once
#include "platform/console/types.h"

extern "C" void battleResultScene(s32 mode);
