/*
 * Assembles small VU1 programs, packs them into the renderer's program slots and builds vertex
 * streams that start one of them. Each slot's packet holds the list kicks at address 0, a stub at
 * each entry address from the renderer's tables, and the shared draw routine above the stubs. A
 * fixture part carries its vertices and the MSCAL itself, while its GIF tag travels separately and
 * is read by the draw routine from VU1 memory. The stubs report through one quadword of that
 * memory, which a test reads back after a run.
 */
#include "support/nml_vu1.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "game1/nml/nml_microcode.h"
#include "game1/nml/nml_packet.h"
#include "platform/console/ps2_tags.h"
#include "platform/device/vu1_mem.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace zt {

namespace {

// MSCNT follows every list kick and continues after the routine's end: each
// routine is followed by an end of its own (its delay slot is harmless).
const char gs_list_routines[] = R"(
        nop                          | iaddiu vi1, vi0, 981
        nop                          | xgkick vi1
        nop [e]                      | nop
        nop                          | nop
        nop [e]                      | nop                    ; MSCNT after MSCAL 0
        nop                          | iaddiu vi1, vi0, 732   ; byte 40
        nop                          | xgkick vi1
        nop [e]                      | nop
        nop                          | nop
        nop [e]                      | nop                    ; MSCNT after MSCAL 5
        nop                          | nop
)";

// Reads the input from quadword 1 on and builds the output from 400. The tag goes out first, then
// its low word is replaced by the old EOP bit joined with the vertex count as NLOOP. Constants
// such as 0x8000 are made by doubling, because iaddiu takes only 15 bits. Before mtir the values
// are clamped, since it keeps just 16 bits and a large one could wrap into range: pixel -1 becomes
// 0xFFFF and 4096 becomes 0x1000, both caught by the 0xF000 mask. ftoi4 also shifts fog into bits
// 4-11, so 255 becomes 0xFF0, clear of the ADC bit.
const char draw_head[] = R"(
        nop                          | iaddiu vi1, vi0, 1021
        nop                          | xgkick vi1
        nop                          | ilw.x vi3, 0(vi0)        ; vertex count
        nop                          | iaddiu vi1, vi0, 1
        nop                          | iaddiu vi2, vi0, 400
        nop                          | lq.xyzw vf1, 962(vi0)    ; screen transform
        nop                          | lq.xyzw vf2, 963(vi0)
        nop                          | lq.xyzw vf3, 964(vi0)
        nop                          | lq.xyzw vf4, 965(vi0)
        nop                          | lq.xyzw vf5, 966(vi0)    ; screen scale
        nop                          | lq.xyzw vf6, 967(vi0)    ; screen offset
        nop                          | lq.xyzw vf7, 971(vi0)    ; material colour
        nop                          | lq.xyzw vf8, 1011(vi0)   ; GIF tag
        nop                          | lq.xyzw vf13, 1007(vi0)  ; fog: far level, near level, offset, scale
        nop                          | iaddiu vi5, vi0, 0x4000
        nop                          | iadd vi5, vi5, vi5       ; its EOP bit
        nop                          | ilw.x vi4, 1011(vi0)
        nop                          | iand vi4, vi4, vi5
        nop                          | ior vi4, vi4, vi3
        nop                          | sq.xyzw vf8, 0(vi2)
        nop                          | isw.x vi4, 0(vi2)
        nop                          | iadd vi6, vi2, vi0
        nop                          | iaddiu vi2, vi2, 1
        nop                          | loi -1.0                 ; the ranges kept: pixels -1 to 4096,
        addi.xy vf14, vf0, i         | loi -1000.0              ; w -999 to 1001
        addi.w vf14, vf0, i          | loi 4096.0
        addi.xy vf15, vf0, i         | loi 1000.0
        addi.w vf15, vf0, i          | iaddiu vi10, vi0, 0x4000
        nop                          | iadd vi10, vi10, vi10    ; the ADC bit of XYZF2's last word
        nop                          | iaddiu vi13, vi0, 0x7800
        nop                          | iadd vi13, vi13, vi13    ; 0xF000: a pixel outside 0-4095
        nop                          | iaddiu vi7, vi0, 0       ; vertices still not to draw with
  loop: nop                          | lqi.xyzw vf9, (vi1++)
        nop                          | lqi.xyzw vf10, (vi1++)
        nop                          | lqi.xyzw vf11, (vi1++)
        mulax.xyzw acc, vf1, vf9x    | nop
        madday.xyzw acc, vf2, vf9y   | nop
        maddaz.xyzw acc, vf3, vf9z   | nop
        maddw.xyzw vf12, vf4, vf9w   | nop
        max.w vf16, vf12, vf14       | div q, vf0w, vf12w
        mini.w vf16, vf16, vf15      | waitq
        mulq.xyz vf12, vf12, q       | nop
        ftoi4.w vf16, vf16           | nop                    ; w in 16ths
        mul.xyz vf12, vf12, vf5      | mtir vi8, vf16w
        add.xyz vf12, vf12, vf6      | nop
        max.xy vf16, vf12, vf14      | nop
        mini.xy vf16, vf16, vf15     | nop
        ftoi0.xy vf16, vf16          | nop
        mulq.w vf12, vf13, q         | mtir vi9, vf16x        ; fog: offset + scale / depth
        addz.w vf12, vf12, vf13z     | mtir vi11, vf16y
        maxx.w vf12, vf12, vf13x     | nop                    ; between the far and near levels
        miniy.w vf12, vf12, vf13y    | nop
        ftoi4.xyzw vf12, vf12        | nop
        mul.xyzw vf10, vf10, vf7     | nop
        ftoi0.xyzw vf10, vf10        | nop
        nop                          | sqi.xyzw vf11, (vi2++)
        nop                          | sqi.xyzw vf10, (vi2++)
        nop                          | sqi.xyzw vf12, (vi2++)
)";

// The demo disc's programs leave out what clipping microcode would: a
// vertex at or behind the eye (w under a 16th) or off the GS's 4096 pixels
// draws none of the triangles it is in (it and the next two vertices of a
// strip or a list get the ADC bit). The other test discs keep drawing
// such triangles as they come (their fixtures' big plates rely on it).
const char draw_clip[] = R"(
        nop                          | iblez vi8, bad
        nop                          | ior vi12, vi9, vi11
        nop                          | iand vi12, vi12, vi13
        nop                          | ibeq vi12, vi0, mark
        nop                          | nop
   bad: nop                          | iaddiu vi7, vi0, 3
  mark: nop                          | iblez vi7, next
        nop                          | ilw.w vi8, -1(vi2)
        nop                          | ior vi8, vi8, vi10
        nop                          | isw.w vi8, -1(vi2)
        nop                          | iaddi vi7, vi7, -1
)";

// Defines the `next` label that draw_clip jumps to and branches back to `loop` in draw_head, so
// the pieces must be assembled as one text. The count is tested after the body: a count of zero
// would step to -1 and keep looping. vi6 still points at the tag, as only vi2 advanced.
const char draw_tail[] = R"(
  next: nop                          | iaddi vi3, vi3, -1
        nop                          | ibne vi3, vi0, loop
        nop                          | nop
        nop                          | xgkick vi6
        nop [e]                      | nop
        nop                          | nop
)";

// Five instruction pairs. The second store shares its pair with the E bit and still executes, and
// the closing nop fills the delay slot.
std::string stub(u32 type, u32 mscal) {
  return "nop | iaddiu vi1, vi0, " + std::to_string(type) + "\n" + "nop | iaddiu vi2, vi0, " + std::to_string(mscal) +
         "\n" + "nop | isw.x vi1, 999(vi0)\n" + "nop [e] | isw.y vi2, 999(vi0)\n" + "nop | nop\n";
}


}  // namespace

// Later pieces are placed by absolute address, so the order of appending doesn't decide where they
// land in micro memory.
std::vector<u32> nml_vu1_program_packet(s32 type, bool clip) {
  std::vector<u32> w;
  vu1_packet_append(w, vu1_asm(gs_list_routines), 0);
  std::vector<u32> entries;
  // Table addresses are in bytes and MSCAL counts 8-byte pairs, so byte 40 becomes 5. A zero
  // address means no entry and is skipped.
  for (s32 row = 0; row < NML_UCODE_ROWS; ++row)
    for (s32 i = 0; i < NML_UCODE_INDEXES; ++i)
      if (u32 a = nml_ucode_address(row, type, i)) entries.push_back(a / 8);
  // Several table cells may share an address, which needs one stub. Sorting brings equal addresses
  // together for unique and leaves the highest last for the size check below.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  for (u32 e : entries) vu1_packet_append(w, vu1_asm(stub((u32)type, e)), e);
  const std::vector<vu1_insn> draw =
      vu1_asm(std::string(draw_head) + (clip ? draw_clip : "") + draw_tail);
  // VU1 micro memory holds 2048 pairs. The draw routine starts at 0x3D20 / 8 = 1956, so it may
  // take up to 92 pairs and the last stub may start no later than 1951.
  if (entries.back() + 5 > NML_VU1_DRAW || NML_VU1_DRAW + draw.size() > 2048)  // a stub is 5 pairs
    throw std::runtime_error("nml_vu1: the draw routine does not fit between the stubs and the end");
  // The zero words added after this are VIF NOPs, and they round the packet up to the whole
  // quadwords that DMA transfers.
  vu1_packet_append(w, draw, NML_VU1_DRAW);
  while (w.size() % 4) w.push_back(0);
  return w;
}

// Programs are numbered from 1 and their slots from 0. A program that is too long throws before
// its own slot is touched, but the slots before it stay filled.
void nml_vu1_fill(bool clip) {
  for (s32 t = 1; t <= (s32)NML_PROGRAMS; ++t) {
    const NmlProgramPacket &sl = nml_program_packets[t - 1];
    const std::vector<u32> w = nml_vu1_program_packet(t, clip);
    if (4 * w.size() > sl.bytes) throw std::runtime_error("nml_vu1: program " + std::to_string(t) + " too long");
    // Clearing the whole slot first removes the tail of a longer program from an earlier fill.
    memset(sl.packet, 0, sl.bytes);
    memcpy(sl.packet, w.data(), 4 * w.size());
    memset(sl.size, 0, 16);
    // The size record counts quadwords: 400 words are stored as 100.
    sl.size[0] = (u32)w.size() / 4;
  }
}

void nml_vu1_clear() {
  for (const NmlProgramPacket &sl : nml_program_packets) {
    memset(sl.packet, 0, sl.bytes);
    memset(sl.size, 0, 16);
  }
}

std::vector<u32> nml_vu1_part_stream(const std::vector<NmlVertex> &vertices) {
  if (vertices.empty() || vertices.size() > NML_VU1_MAX_VERTICES) throw std::runtime_error("nml_vu1: vertex count");
  std::vector<u32> w;
  // One quadword for the count and three for each vertex: 4 vertices give 13, and the limit of 84
  // gives 253, which fits the eight-bit NUM field. The draw routine's output is equally long, so
  // it ends at quadword 652, below the wide list at 732.
  const u32 n = 1 + 3 * (u32)vertices.size();
  // A cycle of 1, 1 makes UNPACK write consecutive quadwords with no gaps.
  w.push_back(vif_stcycl(1, 1));
  w.push_back(vif_code(vif_unpack_cmd(0, 3, 0), n, NML_VU1_DRAW_IN));
  w.insert(w.end(), {(u32)vertices.size(), 0, 0, 0});
  for (const NmlVertex &v : vertices)
    for (const f32 *f : {v.pos, v.rgba, v.st})
      for (int k = 0; k < 4; ++k) w.push_back(pc_f32_bits(f[k]));
  // Follows the data in the stream, so the vertices are in VU1 memory before the routine starts.
  // Four vertices make 55 words up to here, padded to 56.
  w.push_back(vif_code(VIF_CMD_MSCAL, 0, NML_VU1_DRAW));
  while (w.size() % 4) w.push_back(0);
  return w;
}

void nml_vu1_part_tag(u64 tag[2], u32 prim) {
  // NLOOP stays 0 here because the draw routine fills in the vertex count, keeping only EOP from
  // this low half-word.
  tag[0] = gif_tag_lo(0, true, GIF_FLG_PACKED, 3, true, prim);
  // The register order must match the order in which the draw routine stores each vertex: ST,
  // colour, then position with fog.
  tag[1] = GIF_REG_ST | GIF_REG_RGBAQ << 4 | GIF_REG_XYZF2 << 8;
}

// Sets only the stream and the tag; the part's other fields are left to the caller.
void nml_vu1_drawn_part(LexPartDesc &part, const std::vector<NmlVertex> &vertices, u32 prim) {
  part.vertex_words = nml_vu1_part_stream(vertices);
  nml_vu1_part_tag(part.gif_tag, prim);
}

void nml_vu1_quad_part(LexPartDesc &part, f32 x0, f32 x1, f32 y0, f32 y1, f32 z, const f32 rgba[4]) {
  std::vector<NmlVertex> v;
  // In strip order, the first three corners make one triangle and the last three the other,
  // sharing the edge from (x1, y0) to (x0, y1).
  const f32 corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (const auto &c : corners) v.push_back({{c[0], c[1], z, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0, 0, 1, 0}});
  nml_vu1_drawn_part(part, v, 4);  // a triangle strip
}

// The result stays in VU1 memory until another stub runs or that memory is cleared, so a test that
// expects no hit needs fresh memory first.
NmlStubHit nml_vu1_stub_hit() { return {vu1_mem[NML_VU1_STUB_OUT].w[0], vu1_mem[NML_VU1_STUB_OUT].w[1]}; }

}  // namespace zt
