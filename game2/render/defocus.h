// The second game's defocus slots: their control (set, quick presets by
// group, finalize), the per-frame dispatch from render hook slot 6 with its
// fixed GS set-up and tear-down, and type 8 (speed lines and flashing
// rings). The slot record is both games' (common/screen/defocus.h).
#pragma once
#include "common/screen/defocus.h"
#include "game2/engine/render.h"
#include "platform/console/types.h"

constexpr u32 DEFOCUS_HOOK_SLOT = 6;
constexpr int DEFOCUS_RING_FLASHES = 8;

extern "C" {
extern const u32 defocusMainHeader[20], defocusMainFooter[16], Head_8[16];
extern const u8 rate_9[48];

// Slot above 15: a message, no change; negative: all 16 finalized. Else the
// slot finalized and given the type and, for a type above 0, the 16 words
// (zeros without them). Then the hook follows the table.
void GameDefocusSet(s32 slot, s32 type, const s32 *params);
void GameDefocusQuickSet(s32 group, s32 preset, s32 value, s32 b);
// A type-9 slot gives back the scan-line and display settings in its words.
void GameDefocusFinalize(s32 slot);
// DefocusMain in hook slot 6 while any slot has a type, else nothing there.
void GameDefocusCheck(void);
void DefocusMain(ZglPacket *packet);
void DefocusMainType08(sDefocusLayer *slot, ZglPacket *packet);
}

// This frame's packet and pages as the shared handlers take them.
DefocusFrame defocus_frame(ZglPacket *packet);
