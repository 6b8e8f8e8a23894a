// The field set-up tests of the developers' program list: the field's
// systems brought up without the title on a test map (the player walked
// and the camera moved by the pad), one texture viewed in four pixel
// formats, and the sound-effect packet test.
#pragma once
#include "platform/console/types.h"

struct sActor;

// Where the texture test's image lies in GS memory (its palettes too).
constexpr u32 SETUP_TEX_BLOCK = 0x3800;
// Where the sound test's three banks are read.
constexpr u32 SETUP_SE_BUFFER = 0x1000000;

extern "C" {
// Prints the five record sizes, then the menu every frame until the exit
// chord or CROSS: CIRCLE the field test, TRIANGLE the texture test, SQUARE
// the sound test.
void FieldSetupTestMenu(void);
// The field's systems without the title and the game flow; the player
// actor in slot 0 at (-14, 0, 18), or null when it could not be made.
sActor *InitCf(void);
// The eleven field objects of the test map.
void SetMapUnitTest(void);
// One white Gouraud triangle that sweeps with the frame counter.
void PrimTest(void);
// Uploads an image record (header: 16-bit width at 0, height at 4; an
// image GIF tag and the 32-bit pixels from byte 64) to GS block 0x3800.
// 0, or -1 when it does not fit GS memory or one transfer.
s32 TexTrans(const void *image);
void SePacketTest(void);
}

// The menu's other two entries, each in its own loop until the exit chord;
// the texture test returns the failed read's result (below 0) at once.
void setup_field_test(void);
s32 setup_texture_test(void);
