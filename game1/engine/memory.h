// Game memory: where the engine's data may lie (the console's main memory
// window, the window of the scene scripts' packs, the program's own
// variables), checked before a loader or the unpacker writes or reads.
#pragma once
#include "common/formats/arx.h"
#include "platform/console/program.h"
#include "platform/console/types.h"

// Game memory above main memory that zorvanel1 maps at start-up: the scene
// scripts' motion and resource packs are read into it.
inline constexpr pc_window_row zgl_pack_window = {0x05000000u, 0x1D00000u, "script motion and resource packs"};

// Whether [p, p + bytes) is game memory: the console's main memory window,
// the pack window when it is mapped, or the program's own variables.
bool zgl_game_memory(const void *p, u32 bytes);

// The unpacker's view of this program's memory: game memory as above, and
// the work area from WorkEnd up to the frame packets.
ZglArxMemory zgl_arx_memory(void);
