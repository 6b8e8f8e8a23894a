// Test microprograms for the second game's model renderer (no disc
// microcode here): five program images, one a program mode, each loading
// small VU1 programs at the renderer's entry points:
//   narrow kick: kicks the GS queue at 816; wide kick: the queue at 552
//     (an area whose tag word is 0 is not kicked; MSCNT after either ends
//     at once);
//   part draw: a stub that writes {mode + 1, MSCAL address} into VU1 1023
//     (x, y) and ends; the part's own stream then continues (MSCNT) into
//     the draw routine right after it, which transforms each vertex by the
//     model-to-screen rows 918-921, divides by w, applies the view scale
//     (831) and translation (832) and kicks the vertices under the strip
//     tag at 861 (NLOOP := the vertex count), or the textured one at 860
//     when the count quadword's y is 1 (pxy_vu1_textured), after the
//     record's first TEST_1 row (988) and first ZBUF_1 row (992). Part style 3 (a shadow's
//     silhouette) is placed by its matrix alone, without the view scale
//     and translation; part style 4 (a shadow's receiver) is kicked under
//     the textured, blended tag at 862 with ST from the projector: the
//     vertex through 926-929, then S = 963.x + 963.y X, T = 963.z + 963.w Y.
// Plain C++ over the platform's VU1: shared with the disc builders.
#pragma once
#include <vector>

#include "platform/console/types.h"
#include "support/pxy_model.h"

namespace zt {

constexpr u32 PXY_VU1_MODES = 5;
constexpr u32 PXY_VU1_STUB_AT = 1023;
constexpr u32 PXY_VU1_DRAW_TAG = 861;   // untextured strip: ST, RGBAQ, XYZF2
constexpr u32 PXY_VU1_DRAW_OUT = 400;   // where the kicked packet is built
constexpr u32 PXY_VU1_MAX_VERTICES = 84;  // what one UNPACK carries

// A mode's entry byte addresses as the program images place them.
struct PxyVu1Entries {
  u32 partDraw, narrowKick, wideKick;
};
extern const PxyVu1Entries PXY_VU1_ENTRIES[PXY_VU1_MODES];

// Mode `mode`'s image (0-4): {NOP, MPG} pieces, quadword padded.
std::vector<u32> pxy_vu1_program_image(u32 mode);

// Where a program's image and size record go.
struct PxyVu1Slot {
  u8 *image;
  u32 *size;
  u32 capacity;  // bytes
};
// Fills the five images and size records; clears them again.
void pxy_vu1_fill(const PxyVu1Slot slots[PXY_VU1_MODES]);
void pxy_vu1_clear(const PxyVu1Slot slots[PXY_VU1_MODES]);

// A part's own VIF stream: the vertices unpacked at 0, then MSCNT into the
// draw routine (quadword padded).
std::vector<uint32_t> pxy_vu1_part_stream(const std::vector<PxyVertex> &vertices);

// The stream of pxy_vu1_part_stream drawn under the textured strip tag.
void pxy_vu1_textured(std::vector<uint32_t> &stream);

// What the last stub wrote: mode + 1 and MSCAL address (0, 0 when none ran).
struct PxyStubHit {
  u32 program;
  u32 mscal;
};
PxyStubHit pxy_vu1_stub_hit();

}  // namespace zt
