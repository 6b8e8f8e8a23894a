#include "support/effect_vu1.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/device/vu1_mem.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace zt {

namespace {

// Byte addresses of the batch routines, draw modes 1-14; modes 1 and 11
// carry the camera-facing sprite records the sprite routine draws.
const u32 batch_entries[] = {0x9D8, 0x1D8, 0x430, 0xD28, 0xD58, 0xD38, 0xD68,
                             0xD48, 0xD78, 0x18D8, 0xD88, 0xDD8};
const u32 sprite_entries[] = {0x6D0, 0x1688};
constexpr u32 VIEW_ENTRY = 0x50, STATE_A = 0x80, STATE_B = 0x110;
constexpr u32 STRIP_ENTRY = 0x1B70, PARTICLE_ENTRY = 0x1F70, SOLID_ENTRY = 0x1FD0;
constexpr u32 COMMON = SOLID_ENTRY / 8 + 4;  // pairs of the entries
constexpr u32 MPG_MOST = 255;
constexpr u32 GAP = 4;  // nop pairs after which an image piece ends

// VU1 data memory (quadwords). The particle and strip blocks land at the
// top of the double buffer, over the view and draw-state rows: the
// routines keep those rows here and put them back after each block.
constexpr u32 KEEP_VIEW = 940;   // view rows 10-19: scale, offset, four ST corners
constexpr u32 KEEP_PART = 950;   // the particle area, rows 20-36
constexpr u32 KEEP_STATE = 967;  // the draw-state rows 20-35
constexpr u32 KEEP_PRIM = 983;   // x: the particles' primitive
constexpr u32 OUT_LIST = 560;    // particle and strip GIF packets
constexpr u32 OUT_SPRITE = 900;  // two sprite packets of 16
constexpr u32 SPRITES_MOST = 32, STRIP_MOST = 90;

std::string n(u32 v) { return std::to_string(v); }

// An I-register load of the 32-bit word `w` as the float of those bits.
std::string loi(u32 w) {
  f32 f;
  std::memcpy(&f, &w, 4);
  char b[48];
  std::snprintf(b, sizeof b, "%a", double(f));
  return b;
}

// `count` rows from `from` to `to` through vf1 (vi10 and vi11 used).
std::string copy(u32 from, u32 to, u32 count) {
  static u32 copies = 0;
  const std::string label = "cp" + n(copies++);
  return "nop | iaddiu vi10, vi0, " + n(from) + "\n" + "nop | iaddiu vi11, vi0, " + n(to) + "\n" +
         "nop | iaddiu vi12, vi0, " + n(count) + "\n" + label +
         ": nop | lqi.xyzw vf1, (vi10++)\n" + "nop | iaddi vi12, vi12, -1\n" + "nop | sqi.xyzw vf1, (vi11++)\n" +
         "nop | ibne vi12, vi0, " + label + "\n" + "nop | nop\n";
}

// out = x c0 + y c1 + z c2 + w c3 of the vector `v` (registers by number),
// its w lane taken from `w` (a broadcast operand such as vf0w).
std::string xform(u32 out, u32 c0, u32 c1, u32 c2, u32 c3, u32 v, const std::string &w) {
  const std::string V = "vf" + n(v);
  return "mulax.xyzw acc, vf" + n(c0) + ", " + V + "x | nop\n" + "madday.xyzw acc, vf" + n(c1) + ", " + V +
         "y | nop\n" + "maddaz.xyzw acc, vf" + n(c2) + ", " + V + "z | nop\n" + "maddw.xyzw vf" + n(out) +
         ", vf" + n(c3) + ", " + w + " | nop\n";
}

// vi2 held to at most `most`.
std::string at_most(u32 most) {
  static u32 clamps = 0;
  const std::string label = "am" + n(clamps++);
  return "nop | iaddiu vi4, vi0, " + n(most) + "\n" + "nop | isub vi4, vi4, vi2\n" + "nop | ibgez vi4, " + label +
         "\n" + "nop | nop\n" + "nop | iaddiu vi2, vi0, " + n(most) + "\n" + label + ": nop | nop\n";
}

// The GIF tag at row `from` to the packet at vi5, its count vi2 with EOP;
// vi5 past it.
std::string packet_tag(const std::string &from) {
  return "nop | lq.xyzw vf1, " + from + "\n" + "nop | iaddiu vi7, vi0, 0x4000\n" + "nop | iadd vi7, vi7, vi7\n" +
         "nop | ior vi6, vi2, vi7\n" + "nop | sq.xyzw vf1, 0(vi5)\n" + "nop | isw.x vi6, 0(vi5)\n" +
         "nop | iaddiu vi5, vi5, 1\n";
}

// The view's scale and offset into vf28 and vf29.
std::string view_scale() {
  return "nop | lq.xyzw vf28, " + n(KEEP_VIEW + 4) + "(vi0)\n" + "nop | lq.xyzw vf29, " + n(KEEP_VIEW + 5) + "(vi0)\n";
}

// vf9 (clip coordinates) to the XYZ2 row vf8: divided by w, scaled by vf28
// and moved by vf29 (the view's), in 16ths, ADC clear.
const char project[] = R"(
        nop                          | div q, vf0w, vf9w
        sub.xyzw vf8, vf0, vf0       | waitq
        mulq.xyz vf9, vf9, q         | nop
        mul.xyz vf9, vf9, vf28       | nop
        add.xyz vf9, vf9, vf29       | nop
        ftoi4.xyz vf8, vf9           | nop
)";

// Per block at the top: x the particle count; per particle its three axes,
// its place (the columns of its matrix) and its colour. Each corner of the
// area's four goes through that matrix and the area's model-to-clip rows;
// one GIF packet of the area's tag, each particle a restarted strip.
std::string particles() {
  return std::string(R"(
 pnorm: nop | iaddiu vi14, vi0, 0x54
        nop | b pstate
        nop | nop
 psold: nop | iaddiu vi14, vi0, 0x44
pstate: nop | isw.x vi14, )") + n(KEEP_PRIM) + R"((vi0)
)" + copy(20, KEEP_PART, 17) + R"(
        nop | iaddiu vi1, vi0, )" + n(KEEP_PART + 13) + R"(
        nop | xgkick vi1
        nop [e] | nop
        nop | nop
 ploop: nop | xtop vi1
        nop | ilw.x vi2, 0(vi1)
)" + at_most(24) + R"(
        nop | ibeq vi2, vi0, pback
        nop | iaddiu vi1, vi1, 1
        nop | iaddiu vi5, vi0, )" + n(OUT_LIST) + R"(
)" + packet_tag(n(KEEP_PART + 12) + "(vi0)") + R"(
        nop | ilw.x vi14, )" + n(KEEP_PRIM) + R"((vi0)
        nop | lq.xyzw vf20, )" + n(KEEP_PART + 4) + R"((vi0)
        nop | lq.xyzw vf21, )" + n(KEEP_PART + 5) + R"((vi0)
        nop | lq.xyzw vf22, )" + n(KEEP_PART + 6) + R"((vi0)
        nop | lq.xyzw vf23, )" + n(KEEP_PART + 7) + R"((vi0)
)" + view_scale() + R"(
  ppar: nop | lqi.xyzw vf1, (vi1++)
        nop | lqi.xyzw vf2, (vi1++)
        nop | lqi.xyzw vf3, (vi1++)
        nop | lqi.xyzw vf4, (vi1++)
        nop | lqi.xyzw vf5, (vi1++)
        nop | sq.xyzw vf0, 0(vi5)
        nop | isw.w vi0, 0(vi5)
        nop | isw.x vi14, 0(vi5)
        nop | iaddiu vi5, vi5, 1
        nop | iaddiu vi8, vi0, )" + n(KEEP_PART) + R"(
        nop | iaddiu vi9, vi0, )" + n(KEEP_VIEW + 6) + R"(
        nop | iaddiu vi13, vi0, 4
  pcor: nop | lqi.xyzw vf24, (vi8++)
)" + xform(6, 1, 2, 3, 4, 24, "vf24w") + R"(
        mul.w vf6, vf0, vf0          | nop
)" + xform(9, 20, 21, 22, 23, 6, "vf6w") + project + R"(
        nop | lqi.xyzw vf7, (vi9++)
        nop | sqi.xyzw vf7, (vi5++)
        nop | sqi.xyzw vf5, (vi5++)
        nop | sqi.xyzw vf8, (vi5++)
        nop | iaddi vi13, vi13, -1
        nop | ibne vi13, vi0, pcor
        nop | nop
        nop | iaddi vi2, vi2, -1
        nop | ibne vi2, vi0, ppar
        nop | nop
        nop | iaddiu vi1, vi0, )" + n(OUT_LIST) + R"(
        nop | xgkick vi1
 pback: nop | nop
)" + copy(KEEP_VIEW, 10, 10) + copy(KEEP_PART, 20, 14) + R"(
        nop [e] | nop
        nop | nop
        nop | b ploop
        nop | nop
)";
}

// Per batch at 40: x the record count, y its size. A record: its GIF tag,
// TEX0, TEST and ALPHA, then its place, colour, texture offset, part offset,
// size, scale and rows. The quad's corners are the draw state's template
// rows times size and scale, turned by the record's rows and by the state's
// camera rows (B), moved to the place through its model-to-clip rows (A).
std::string sprites() {
  return std::string(R"(
sprite: nop | iaddiu vi1, vi0, 32
        nop | xgkick vi1
        nop | ilw.x vi2, 40(vi0)
        nop | ilw.x vi3, )") + n(EFFECT_VU1_TOTAL) + R"((vi0)
        nop | ilw.y vi15, 40(vi0)
        nop | iadd vi3, vi3, vi2
        nop | isw.x vi2, )" + n(EFFECT_VU1_LAST) + R"((vi0)
        nop | isw.x vi3, )" + n(EFFECT_VU1_TOTAL) + R"((vi0)
)" + at_most(SPRITES_MOST) + R"(
        nop | ibeq vi2, vi0, sdone
        nop | iaddiu vi1, vi0, 41
        sub.xyzw vf30, vf0, vf0      | loi )" + loi(0xF02A4000) + R"(
        addi.y vf30, vf30, i         | loi )" + loi(0x12512EEE) + R"(
        addi.z vf30, vf30, i         | loi )" + loi(0x05125125) + R"(
        addi.w vf30, vf30, i         | iaddiu vi7, vi0, 0x4000
        nop | iadd vi7, vi7, vi7
        nop | iaddiu vi7, vi7, 1
        nop | lq.xyzw vf20, 20(vi0)
        nop | lq.xyzw vf21, 21(vi0)
        nop | lq.xyzw vf22, 22(vi0)
        nop | lq.xyzw vf23, 23(vi0)
        nop | lq.xyzw vf24, 24(vi0)
        nop | lq.xyzw vf25, 25(vi0)
        nop | lq.xyzw vf26, 26(vi0)
)" + view_scale() + R"(
        nop | iaddiu vi6, vi0, )" + n(OUT_SPRITE) + R"(
  srec: nop | iadd vi5, vi6, vi0
        nop | sq.xyzw vf30, 0(vi5)
        nop | isw.x vi7, 0(vi5)
        nop | lq.xyzw vf1, 1(vi1)
        nop | sq.xyzw vf1, 1(vi5)
        nop | lq.xyzw vf1, 2(vi1)
        nop | sq.xyzw vf1, 2(vi5)
        nop | lq.xyzw vf1, 3(vi1)
        nop | sq.xyzw vf1, 3(vi5)
        nop | iaddiu vi5, vi5, 4
        nop | lq.xyzw vf1, 4(vi1)
        nop | lq.xyzw vf3, 5(vi1)
        nop | lq.xyzw vf4, 6(vi1)
        nop | lq.xyzw vf5, 8(vi1)
        nop | lq.xyzw vf6, 9(vi1)
        nop | lq.xyzw vf10, 10(vi1)
        nop | lq.xyzw vf11, 11(vi1)
        nop | lq.xyzw vf12, 12(vi1)
        mul.xyz vf5, vf5, vf6        | nop
)" + xform(2, 20, 21, 22, 23, 1, "vf0w") + R"(
        nop | iaddiu vi8, vi0, 28
        nop | iaddiu vi9, vi0, )" + n(KEEP_VIEW + 6) + R"(
        nop | iaddiu vi13, vi0, 4
  scor: nop | lqi.xyzw vf7, (vi8++)
        mul.xyz vf7, vf7, vf5        | nop
        mulax.xyzw acc, vf10, vf7x   | nop
        madday.xyzw acc, vf11, vf7y  | nop
        maddz.xyzw vf7, vf12, vf7z   | nop
)" + xform(9, 24, 25, 26, 2, 7, "vf0w") + project + R"(
        nop | lqi.xyzw vf7, (vi9++)
        add.xy vf7, vf7, vf4         | nop
        nop | sqi.xyzw vf7, (vi5++)
        nop | sqi.xyzw vf3, (vi5++)
        nop | sqi.xyzw vf8, (vi5++)
        nop | iaddi vi13, vi13, -1
        nop | ibne vi13, vi0, scor
        nop | nop
        nop | xgkick vi6
        nop | iaddiu vi4, vi0, )" + n(OUT_SPRITE * 2 + 16) + R"(
        nop | isub vi6, vi4, vi6
        nop | iaddi vi2, vi2, -1
        nop | ibne vi2, vi0, srec
        nop | iadd vi1, vi1, vi15
 sdone: nop [e] | nop
        nop | nop
)";
}

// The strip routine: the environment at 0 kicked; per block at the top: x
// the vertex count, y 1 for lines (colour, place) else strips (ST, colour,
// place), its GIF tag next, then the vertices in world space through the
// draw state's model-to-clip rows.
std::string strips() {
  return std::string(R"(
tstate: nop | iaddiu vi1, vi0, 0
        nop | xgkick vi1
)") + copy(20, KEEP_STATE, 16) + R"(
        nop [e] | nop
        nop | nop
 tloop: nop | xtop vi1
        nop | ilw.x vi2, 0(vi1)
        nop | ilw.y vi3, 0(vi1)
)" + at_most(STRIP_MOST) + R"(
        nop | ibeq vi2, vi0, tback
        nop | iaddiu vi5, vi0, )" + n(OUT_LIST) + R"(
)" + packet_tag("1(vi1)") + R"(
        nop | iaddiu vi1, vi1, 2
        nop | lq.xyzw vf20, )" + n(KEEP_STATE) + R"((vi0)
        nop | lq.xyzw vf21, )" + n(KEEP_STATE + 1) + R"((vi0)
        nop | lq.xyzw vf22, )" + n(KEEP_STATE + 2) + R"((vi0)
        nop | lq.xyzw vf23, )" + n(KEEP_STATE + 3) + R"((vi0)
)" + view_scale() + R"(
  tver: nop | ibne vi3, vi0, tline
        nop | nop
        nop | lqi.xyzw vf1, (vi1++)
        nop | sqi.xyzw vf1, (vi5++)
 tline: nop | lqi.xyzw vf1, (vi1++)
        nop | sqi.xyzw vf1, (vi5++)
        nop | lqi.xyzw vf6, (vi1++)
)" + xform(9, 20, 21, 22, 23, 6, "vf0w") + project + R"(
        nop | sqi.xyzw vf8, (vi5++)
        nop | iaddi vi2, vi2, -1
        nop | ibne vi2, vi0, tver
        nop | nop
        nop | iaddiu vi1, vi0, )" + n(OUT_LIST) + R"(
        nop | xgkick vi1
 tback: nop | nop
)" + copy(KEEP_VIEW, 10, 10) + copy(KEEP_STATE, 20, 16) + R"(
        nop [e] | nop
        nop | nop
        nop | b tloop
        nop | nop
)";
}

std::vector<vu1_insn> program() {
  std::vector<std::string> pairs(COMMON, "nop | nop\n");
  auto at = [&](u32 byte, const std::string &a, const std::string &b) {
    const u32 p = byte / 8;
    if (pairs[p] != "nop | nop\n" || pairs[p + 1] != "nop | nop\n")
      throw std::runtime_error("effect_vu1: two entries overlap");
    pairs[p] = a;
    pairs[p + 1] = b;
  };
  // Branches with their delay slot; labels by pair number. A routine that
  // works at the MSCNT after its call ends at once and goes on there.
  at(VIEW_ENTRY, "nop | b view\n", "nop | nop\n");
  at(STATE_A, "nop [e] | nop\n", "nop | nop\n");
  at(STATE_B, "nop [e] | nop\n", "nop | nop\n");
  for (u32 e : batch_entries) at(e, "nop | b batch\n", "nop | nop\n");
  for (u32 e : sprite_entries) at(e, "nop | b sprite\n", "nop | nop\n");
  at(STRIP_ENTRY, "nop [e] | nop\n", "nop | nop\n");
  at(STRIP_ENTRY + 16, "nop | b tstate\n", "nop | nop\n");
  at(PARTICLE_ENTRY, "nop [e] | nop\n", "nop | nop\n");
  at(PARTICLE_ENTRY + 16, "nop | b pnorm\n", "nop | nop\n");
  at(SOLID_ENTRY, "nop [e] | nop\n", "nop | nop\n");
  at(SOLID_ENTRY + 16, "nop | b psold\n", "nop | nop\n");
  std::string s;
  for (const std::string &p : pairs) s += p;
  s += R"(
  view: nop | iaddiu vi1, vi0, 0
        nop | xgkick vi1
)" + copy(10, KEEP_VIEW, 10) + R"(
        nop [e] | nop
        nop | nop
 batch: nop | ilw.x vi2, 40(vi0)
        nop | ilw.x vi3, )" + n(EFFECT_VU1_TOTAL) + R"((vi0)
        nop | nop
        nop | nop
        nop | iadd vi3, vi3, vi2
        nop | isw.x vi2, )" + n(EFFECT_VU1_LAST) + R"((vi0)
        nop | isw.x vi3, )" + n(EFFECT_VU1_TOTAL) + R"((vi0)
        nop | iaddiu vi1, vi0, 32
        nop | xgkick vi1
        nop [e] | nop
        nop | nop
)" + sprites() + particles() + strips();
  return vu1_asm(s);
}

bool idle(const vu1_insn &p) {
  static const vu1_insn nop = vu1_asm("nop | nop\n")[0];
  return p.lower == nop.lower && p.upper == nop.upper;
}

}  // namespace

std::vector<u32> effect_vu1_program_image() {
  const std::vector<vu1_insn> code = program();
  std::vector<u32> w;
  // Only the pieces with code go: the room between the entries stays as it is.
  u32 first = 0;
  while (first < code.size()) {
    while (first < code.size() && idle(code[first])) ++first;
    u32 end = first, quiet = 0;
    for (u32 i = first; i < code.size() && quiet < GAP; ++i) {
      quiet = idle(code[i]) ? quiet + 1 : 0;
      if (!quiet) end = i + 1;
    }
    for (u32 at = first; at < end; at += MPG_MOST) {
      const u32 count = end - at < MPG_MOST ? end - at : MPG_MOST;
      vu1_packet_append(w, std::vector<vu1_insn>(code.begin() + at, code.begin() + at + count), at);
    }
    first = end;
  }
  while (w.size() % 4) w.push_back(0);
  if (4 * w.size() > EFFECT_VU1_IMAGE_MOST) throw std::runtime_error("effect_vu1: the image does not fit");
  return w;
}

void effect_vu1_fill(u8 *image, u32 capacity, u32 *size) {
  vu1_image_fill(effect_vu1_program_image(), image, capacity, size, "effect_vu1");
}

void effect_vu1_clear(u8 *image, u32 capacity, u32 *size) { vu1_image_clear(image, capacity, size); }

}  // namespace zt
