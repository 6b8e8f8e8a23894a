/*
 * Assembles a VU1 microprogram from text and hands it out as a VIF1 upload image. Both entries
 * share one strip routine, so they are one text, padded to put the depth entry at its fixed
 * address. A start only stops the program; each MSCNT after it resumes behind the stop and draws
 * one strip. Filling and clearing a caller's buffer is left to the shared VU1 image helpers.
 */
#include "support/water_vu1.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/device/vu1_mem.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace zt {

namespace {

constexpr u32 SURFACE_PAIR = 0xD1, DEPTH_PAIR = 0x13E;
constexpr u32 IMAGE_MOST = 3024;

std::string n(u32 v) { return std::to_string(v); }

// From the surface entry: its start, the strip routine; the depth entry
// after padding, which runs on into the same routine.
std::string program() {
  // The strip is built from here: the GIF tag, then a colour and a position per vertex. The
  // viewport rows begin at 0x3C0, so 95 vertices are the most (1 + 2 x 95 = 191 quadwords); a 96th
  // would overwrite the scale the next strip loads.
  const u32 out = WATER_VU1_OUT;
  // The E bit stops the program after one more pair, hence the second nop. The next MSCNT resumes
  // right behind it: in the routine for the surface, at a branch to it for the depth.
  const std::string start = "        nop [e]                      | nop\n        nop                          | nop\n";
  // The tag's second word is loaded as a float because loi carries one: 0x1.048p-63 has the bits
  // 0x20024000. The colour is spelled out here byte by byte, so a change of WATER_VU1_COLOUR must
  // be made here too. vf13 is cleared because ftoi4 leaves its w alone, and a stray ADC bit there
  // would keep a vertex from drawing. The count is tested after each vertex, so it must be at
  // least 1. The stop after the kick leaves `b strip` for the next MSCNT.
  std::string s = start + R"(
 strip: nop                          | xtop vi1                 ; the strip in the input buffer
        nop                          | ilw.x vi3, 0(vi1)        ; NLOOP 2n with EOP
        nop                          | iaddiu vi4, vi0, 0x7fff
        nop                          | iand vi3, vi3, vi4
        nop                          | iaddiu vi1, vi1, 1
        nop                          | iaddiu vi5, vi4, 1       ; EOP
        nop                          | ior vi6, vi3, vi5
        nop                          | isw.x vi6, )" + n(out) + R"((vi0)
        nop                          | loi 0x1.048p-63          ; PRE, PRIM 4, PACKED, NREG 2
        addi.y vf21, vf0, i          | nop
        nop                          | nop
        nop                          | nop
        nop                          | nop
        nop                          | sq.y vf21, )" + n(out) + R"((vi0)
        nop                          | iaddiu vi6, vi0, 0x51    ; RGBAQ, XYZ2
        nop                          | isw.z vi6, )" + n(out) + R"((vi0)
        nop                          | isw.w vi0, )" + n(out) + R"((vi0)
        nop                          | iaddiu vi6, vi0, 0x20    ; the colour
        nop                          | isw.x vi6, )" + n(out + 1) + R"((vi0)
        nop                          | iaddiu vi6, vi0, 0x90
        nop                          | isw.y vi6, )" + n(out + 1) + R"((vi0)
        nop                          | iaddiu vi6, vi0, 0xe0
        nop                          | isw.z vi6, )" + n(out + 1) + R"((vi0)
        nop                          | iaddiu vi6, vi0, 0x80
        nop                          | isw.w vi6, )" + n(out + 1) + R"((vi0)
        nop                          | lq.xyzw vf10, )" + n(out + 1) + R"((vi0)
        nop                          | lq.xyzw vf1, 962(vi0)    ; local to clip
        nop                          | lq.xyzw vf2, 963(vi0)
        nop                          | lq.xyzw vf3, 964(vi0)
        nop                          | lq.xyzw vf4, 965(vi0)
        nop                          | lq.xyzw vf5, 960(vi0)    ; viewport scale
        nop                          | lq.xyzw vf6, 961(vi0)    ; viewport offset
        sub.xyzw vf13, vf13, vf13    | iaddiu vi2, vi0, )" + n(out + 1) + R"(
        nop                          | iadd vi8, vi1, vi3       ; the normals follow the points
        nop                          | loi 0x1.333334p-3        ; 0.15: a point rises with its normal's x
  loop: nop                          | lqi.xyzw vf9, (vi1++)
        nop                          | lqi.xyzw vf14, (vi8++)
        nop                          | nop
        nop                          | nop
        nop                          | nop
        nop                          | nop
        muli.x vf15, vf14, i         | nop
        nop                          | nop
        nop                          | nop
        nop                          | nop
        addx.y vf9, vf9, vf15x       | nop
        nop                          | nop
        nop                          | nop
        nop                          | nop
        mulax.xyzw acc, vf1, vf9x    | nop
        madday.xyzw acc, vf2, vf9y   | nop
        maddaz.xyzw acc, vf3, vf9z   | nop
        maddw.xyzw vf12, vf4, vf9w   | nop
        nop                          | div q, vf0w, vf12w
        nop                          | waitq
        mulq.xyz vf12, vf12, q       | nop
        mul.xyz vf12, vf12, vf5      | nop
        add.xyz vf12, vf12, vf6      | nop
        ftoi4.xyz vf13, vf12         | nop
        nop                          | sqi.xyzw vf10, (vi2++)
        nop                          | sqi.xyzw vf13, (vi2++)
        nop                          | iaddi vi3, vi3, -1
        nop                          | ibne vi3, vi0, loop
        nop                          | nop
        nop                          | iaddiu vi7, vi0, )" + n(out) + R"(
        nop                          | xgkick vi7
        nop [e]                      | nop
        nop                          | nop
        nop                          | b strip
        nop                          | nop
)";
  // Assembled alone only to count its pairs; the image is made from the whole text, where the
  // depth entry's branch finds the label.
  std::vector<vu1_insn> body = vu1_asm(s);
  // The entries lie 0x13E - 0xD1 = 109 pairs apart; a body of exactly 109 fits and needs no
  // padding.
  if (SURFACE_PAIR + body.size() > DEPTH_PAIR) throw std::runtime_error("water_vu1: the routine reaches the depth entry");
  std::string pad;
  for (size_t i = SURFACE_PAIR + body.size(); i < DEPTH_PAIR; ++i) pad += "        nop | nop\n";
  return s + pad + start + "        nop | b strip\n        nop | nop\n";
}

}  // namespace

std::vector<u32> water_vu1_program_image() {
  std::vector<u32> w;
  vu1_packet_append(w, vu1_asm(program()), SURFACE_PAIR);
  while (w.size() % 4) w.push_back(0);
  // Checked after the last quadword is filled up, so the filling words count towards the limit.
  if (4 * w.size() > IMAGE_MOST) throw std::runtime_error("water_vu1: the image does not fit");
  return w;
}

// The image is assembled anew on each call, and its own size limit applies before `capacity` is
// looked at.
void water_vu1_fill(u8 *image, u32 capacity, u32 *length) {
  vu1_image_fill(water_vu1_program_image(), image, capacity, length, "water_vu1");
}

void water_vu1_clear(u8 *image, u32 capacity, u32 *length) { vu1_image_clear(image, capacity, length); }

}  // namespace zt
