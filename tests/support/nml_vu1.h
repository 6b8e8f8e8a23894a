// Test microprograms for the model renderer (no disc microcode here): the
// seven program packets and size records filled with MPG packets of small
// VU1 programs that keep the renderer's entry points.
//   byte 0 (MSCAL 0): kicks the GS register list at 981;
//   byte 40 (MSCAL 5): kicks the wide list at 732;
//   every non-zero entry address of the program's tables: a stub that
//     writes {program, MSCAL address} into VU1 999 (x, y) and ends;
//   0x3D20: the draw routine a fixture part's own stream starts: kicks the
//     pixel-test packet at 1021, transforms each vertex by 962-965, divides
//     by w, applies the screen scale (966) and offset (967), takes its fog
//     value from the fog parameters at 1007 (offset + scale / w, kept between
//     the far and near levels: 255 no fog), multiplies its colour by the
//     material colour at 971 and kicks the result under the GIF tag at 1011
//     (NLOOP := the vertex count); with `clip` (the demo disc's), a vertex
//     at or behind the eye or off the GS's 4096 pixels draws none of the
//     triangles it is in (ADC set on it and the next two), as clipping
//     microcode would leave them out.
#pragma once
#include <vector>

#include "platform/console/types.h"
#include "support/lex_model.h"

namespace zt {

constexpr u32 NML_VU1_STUB_OUT = 999;
constexpr u32 NML_VU1_DRAW = 0x3D20 / 8;  // MSCAL address of the draw routine
constexpr u32 NML_VU1_DRAW_IN = 0;        // x of quadword 0: the vertex count
constexpr u32 NML_VU1_DRAW_OUT = 400;     // where the kicked packet is built
constexpr u32 NML_VU1_MAX_VERTICES = 84;  // what one UNPACK carries

// Fills the seven packets and their size records; clears them again.
void nml_vu1_fill(bool clip = false);
void nml_vu1_clear();
// Program `type`'s packet (1-7), quadword padded.
std::vector<u32> nml_vu1_program_packet(s32 type, bool clip = false);

// One vertex of a fixture part: position (w 1), colour 0..255, ST (q 1).
struct NmlVertex {
  f32 pos[4];
  f32 rgba[4];
  f32 st[4];
};
// A part's own VIF stream: the vertices unpacked at 0, then MSCAL of the
// draw routine (quadword padded).
std::vector<u32> nml_vu1_part_stream(const std::vector<NmlVertex> &vertices);
// A part's stored GIF tag: PRE with `prim`, PACKED ST, RGBAQ, XYZF2.
void nml_vu1_part_tag(u64 tag[2], u32 prim);
// A fixture part drawn by the draw routine: its stream and its tag.
void nml_vu1_drawn_part(LexPartDesc &part, const std::vector<NmlVertex> &vertices, u32 prim);
// A drawn part of one colour: the rectangle x0-x1, y0-y1 at depth z facing
// +z, as a triangle strip.
void nml_vu1_quad_part(LexPartDesc &part, f32 x0, f32 x1, f32 y0, f32 y1, f32 z, const f32 rgba[4]);

// What the last stub wrote: program and MSCAL address (0, 0 when none ran).
struct NmlStubHit {
  u32 program;
  u32 mscal;
};
NmlStubHit nml_vu1_stub_hit();

}  // namespace zt
