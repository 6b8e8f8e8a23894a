// VU1 fixtures shared by tests and benchmarks: MPG packets and uploads as the
// VIF1 decoder does them, and a vertex transform microprogram with its C++
// reference and a hand-written native translation.
#pragma once
#include <vector>

#include "platform/console/types.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_mem.h"

namespace zt {

// A microcode packet as the game keeps them: {NOP, MPG} VIF codes, then the
// instructions. `pieces` describes it for vu1_aot_register.
struct Vu1Packet {
  std::vector<u32> words;
  vu1_aot_piece pieces[2];
  u32 insns;
  const u32 *data() const { return words.data() + 2; }  // first instruction
  u32 bytes() const { return (u32)(words.size() * 4); }
};
// A clean VU1 for each test: state, memories, owners, registered rows.
void vu1_fresh();

Vu1Packet vu1_packet(const std::vector<vu1_insn> &code, u32 dest = 0);
// Appends vu1_packet's words: program images are such packets one after
// another.
void vu1_packet_append(std::vector<u32> &words, const std::vector<vu1_insn> &code, u32 dest);

// A program image into a disc piece of `capacity` bytes (zeros after it)
// and its size record (word 0: quadwords); throws, naming `who`, when it
// does not fit. Clearing empties both.
void vu1_image_fill(const std::vector<u32> &image, u8 *piece, u32 capacity, u32 *size, const char *who);
void vu1_image_clear(u8 *piece, u32 capacity, u32 *size);

// What MPG does: copy into code memory, mark it changed, note the upload
// (`src` null: data collected across DMA elements).
void vu1_upload(const vu1_insn *src, u32 dest, u32 count, bool from_packet = true);
void vu1_upload(const Vu1Packet &p, u32 dest = 0);

// Registers `p` as a translated microprogram with the right digest.
int vu1_register(const char *name, const Vu1Packet &p, vu1_native_fn fn);

// Transform: each vertex v of the input list goes to
// ftoi4((M v).xyz / (M v).w, (M v).w); XGKICK sends the GIF tag at the
// output address followed by the vertices. Data memory layout:
//   0-3 matrix columns, 4 (count, input, output) as integers, 5 the GIF tag.
constexpr u32 XF_IN = 16;
constexpr u32 XF_OUT = 512;
constexpr u32 XF_MAX_VERTS = 400;
std::vector<vu1_insn> transform_program();
// Writes the matrix (column-major), vertices (xyzw) and the GIF tag.
void transform_setup(const f32 m[16], const f32 *verts, u32 n);
// The C++ computation: 4 words per vertex.
void transform_reference(const f32 m[16], const f32 *verts, u32 n, u32 *out);
// Native translation of transform_program() loaded at 0.
int transform_native(u32 start, s32 *stop, u32 *pairs);

}  // namespace zt
