// The screen post-effects: 16 layers (depth of field, mosaic, inversion,
// zoom blur, rain, interlace blend, afterimage, waves) drawn after the scene
// by the render hook, which is installed while any layer has a type.
#pragma once
#include "common/screen/defocus.h"
#include "platform/console/types.h"

struct ZglPacket;

extern "C" {
extern sDefocusLayer GameDefocusParam[DEFOCUS_SLOTS];
// Layer -1 clears all; a type above 0 takes the 16 words (0 without them).
s32 GameDefocusSet(s32 layer, s32 type, const s32 *params);
// Fills group g's layers 4g to 4g + 3 by a preset.
void GameDefocusQuickSet(s32 group, s32 preset, s32 value, s32 b);
void GameDefocusFinalize(s32 layer);
// The render hook on while any layer has a type.
void GameDefocusCheck(void);
// The effects into the frame packet (the render hook).
void DefocusMain(ZglPacket *packet);
}

// Layer 0-15 set as GameDefocusSet does, without its call note or the hook
// check: for the camera, which sets its layers every frame.
void defocus_set_layer(s32 layer, s32 type, const s32 *params);

// The program's render hook slot (1 in the first program).
void defocus_set_hook_slot(int slot);
