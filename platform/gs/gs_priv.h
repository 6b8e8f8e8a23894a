// Addresses of the GS privileged registers in the mapped window: the game
// and the GS library write them, the presentation and the device thread
// read them.
#pragma once
#include "platform/console/types.h"

constexpr u32 GS_PMODE = 0x12000000;
constexpr u32 GS_SMODE2 = 0x12000020;
constexpr u32 GS_DISPFB1 = 0x12000070;
constexpr u32 GS_DISPLAY1 = 0x12000080;
constexpr u32 GS_DISPFB2 = 0x12000090;
constexpr u32 GS_DISPLAY2 = 0x120000A0;
constexpr u32 GS_BGCOLOR = 0x120000E0;
constexpr u32 GS_CSR = 0x12001000;
