/*
 * Turns assembler text into the five VU1 program images that tests load, and builds the vertex
 * streams that run them. An image joins two pieces at a mode's entry addresses: the kick routine,
 * and a stub directly followed by the draw routine. The stub leaves its mode number and entry
 * address in VU1 memory for pxy_vu1_stub_hit, and the part stream's MSCNT then resumes behind it
 * to draw the vertices. The images go into slots the caller owns, filled before rendering and
 * cleared afterwards.
 */
#include "support/pxy_vu1.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/console/vu1.h"
#include "platform/device/vu1_mem.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace zt {

// Byte addresses, while VU1 counts in 8-byte pairs: 0x39D0 is pair 1850. In each row the third
// value is the second plus 40 bytes, the distance between the two entries in kicks;
// pxy_vu1_program_image refuses a row that breaks this.
const PxyVu1Entries PXY_VU1_ENTRIES[PXY_VU1_MODES] = {
    {0x39D0, 0x0D60, 0x0D88}, {0x3478, 0x0DB0, 0x0DD8}, {0x2C90, 0x0D60, 0x0D88},
    {0x3B28, 0x0D60, 0x0D88}, {0x3290, 0x0D48, 0x0D70},
};

namespace {

constexpr u32 PAIR_BYTES = 8;

// Both kick entries, five pairs apart, share one body; a queue area whose
// tag word is 0 holds no queue and is not kicked. MSCNT after a kick's
// MSCAL runs on to the second end.
const char kicks[] = R"(
        nop                          | b body                   ; narrow
        nop                          | iaddiu vi1, vi0, 816
        nop                          | nop
        nop                          | nop
        nop                          | nop
        nop                          | b body                   ; wide
        nop                          | iaddiu vi1, vi0, 552
  body: nop                          | ilw.x vi2, 0(vi1)
        nop                          | nop
        nop                          | ibeq vi2, vi0, skip
        nop                          | nop
        nop                          | xgkick vi1
  skip: nop [e]                      | nop
        nop                          | nop
        nop [e]                      | nop
        nop                          | nop
)";

// The E bit on the second store ends the program after its delay slot, the closing nop. MSCNT
// resumes at the next pair, so draw must be appended with nothing in between. vi0 reads as 0,
// which makes both iaddiu plain loads and both stores absolute.
std::string stub(u32 program, u32 mscal) {
  return "nop | iaddiu vi1, vi0, " + std::to_string(program) + "\n" + "nop | iaddiu vi2, vi0, " +
         std::to_string(mscal) + "\n" + "nop | isw.x vi1, " + std::to_string(PXY_VU1_STUB_AT) + "(vi0)\n" +
         "nop [e] | isw.y vi2, " + std::to_string(PXY_VU1_STUB_AT) + "(vi0)\n" + "nop | nop\n";
}

// Builds one packet at 400: an A+D tag, two GS rows, the strip tag at 403 and three quadwords a
// vertex. The first tag has no EOP bit, so the kick runs on into the strip tag, where the vertex
// count is ORed in; that needs a stored tag with its NLOOP bits clear. With 84 vertices the input
// ends at 252 and the output at 655, clear of each other and of the rows from 831 up. The loop
// counts down before it tests, so a count of 0 must not get here.
const char draw[] = R"(
        nop                          | ilw.x vi3, 0(vi0)        ; vertex count
        nop                          | iaddiu vi1, vi0, 1
        nop                          | iaddiu vi2, vi0, 403     ; after the record's GS rows
        nop                          | iaddiu vi9, vi0, 2       ; their A+D tag: NLOOP 2
        nop                          | isw.x vi9, 400(vi0)
        nop                          | loi 0x1p-95              ; the bits 0x10000000: NREG 1
        addi.y vf21, vf0, i          | nop
        nop                          | nop
        nop                          | nop
        nop                          | nop
        nop                          | sq.y vf21, 400(vi0)
        nop                          | iaddiu vi9, vi0, 14      ; A+D
        nop                          | isw.z vi9, 400(vi0)
        nop                          | isw.w vi0, 400(vi0)
        nop                          | lq.xyzw vf22, 988(vi0)   ; TEST_1 (the first row)
        nop                          | sq.xyzw vf22, 401(vi0)
        nop                          | lq.xyzw vf23, 992(vi0)   ; ZBUF_1
        nop                          | sq.xyzw vf23, 402(vi0)
        nop                          | lq.xyzw vf1, 918(vi0)    ; model to screen
        nop                          | lq.xyzw vf2, 919(vi0)
        nop                          | lq.xyzw vf3, 920(vi0)
        nop                          | lq.xyzw vf4, 921(vi0)
        nop                          | lq.xyzw vf5, 831(vi0)    ; view scale
        nop                          | lq.xyzw vf6, 832(vi0)    ; view translation
        nop                          | lq.xyzw vf8, 861(vi0)    ; strip tag
        nop                          | ilw.x vi4, 861(vi0)
        nop                          | ilw.y vi8, 0(vi0)        ; 1: the textured tag
        nop                          | ibeq vi8, vi0, plain_tag
        nop                          | nop
        nop                          | lq.xyzw vf8, 860(vi0)
        nop                          | ilw.x vi4, 860(vi0)
plain_tag: nop                       | ilw.w vi5, 966(vi0)      ; part style
        nop                          | iaddiu vi7, vi0, 3
        nop                          | ibne vi5, vi7, notsil
        nop                          | nop
        addw.xyz vf5, vf0, vf0w      | nop                      ; silhouette: placed by its matrix
        sub.xyzw vf6, vf6, vf6       | nop
notsil: nop                          | iaddiu vi7, vi0, 4
        nop                          | ibne vi5, vi7, tagged
        nop                          | nop
        nop                          | lq.xyzw vf8, 862(vi0)    ; receiver: textured, blended
        nop                          | ilw.x vi4, 862(vi0)
        nop                          | lq.xyzw vf14, 926(vi0)   ; to the projector frame
        nop                          | lq.xyzw vf15, 927(vi0)
        nop                          | lq.xyzw vf16, 928(vi0)
        nop                          | lq.xyzw vf17, 929(vi0)
        nop                          | lq.xyzw vf18, 963(vi0)   ; U, V offsets and scales
tagged: nop                          | ior vi4, vi4, vi3
        nop                          | sq.xyzw vf8, 0(vi2)
        nop                          | isw.x vi4, 0(vi2)
        nop                          | iaddiu vi6, vi0, 400     ; the kick: rows, tag, vertices
        sub.xyzw vf13, vf13, vf13    | iaddiu vi2, vi2, 1       ; F and ADC stay 0
  loop: nop                          | lqi.xyzw vf9, (vi1++)
        nop                          | lqi.xyzw vf10, (vi1++)
        nop                          | lqi.xyzw vf11, (vi1++)
        nop                          | iaddiu vi7, vi0, 4
        nop                          | ibne vi5, vi7, plain
        nop                          | nop
        mulax.xyzw acc, vf14, vf9x   | nop                      ; receiver ST from the projector
        madday.xyzw acc, vf15, vf9y  | nop
        maddaz.xyzw acc, vf16, vf9z  | nop
        maddw.xyzw vf20, vf17, vf9w  | nop
        muly.x vf11, vf20, vf18y     | nop
        mulw.y vf11, vf20, vf18w     | nop
        addx.x vf11, vf11, vf18x     | nop
        addz.y vf11, vf11, vf18z     | nop
        addw.z vf11, vf0, vf0w       | nop
 plain: mulax.xyzw acc, vf1, vf9x    | nop
        madday.xyzw acc, vf2, vf9y   | nop
        maddaz.xyzw acc, vf3, vf9z   | nop
        maddw.xyzw vf12, vf4, vf9w   | nop
        nop                          | div q, vf0w, vf12w
        nop                          | waitq
        mulq.xyz vf12, vf12, q       | nop
        mul.xyz vf12, vf12, vf5      | nop
        add.xyz vf12, vf12, vf6      | nop
        ftoi4.xyz vf13, vf12         | nop                      ; packed Z sits 4 bits up too
        ftoi0.xyzw vf10, vf10        | nop
        nop                          | sqi.xyzw vf11, (vi2++)
        nop                          | sqi.xyzw vf10, (vi2++)
        nop                          | sqi.xyzw vf13, (vi2++)
        nop                          | iaddi vi3, vi3, -1
        nop                          | ibne vi3, vi0, loop
        nop                          | nop
        nop                          | xgkick vi6
        nop [e]                      | nop
        nop                          | nop
)";


}  // namespace

std::vector<u32> pxy_vu1_program_image(u32 mode) {
  if (mode >= PXY_VU1_MODES) throw std::runtime_error("pxy_vu1: no mode " + std::to_string(mode));
  const PxyVu1Entries &e = PXY_VU1_ENTRIES[mode];
  std::vector<u32> w;
  if (e.wideKick != e.narrowKick + 5 * PAIR_BYTES) throw std::runtime_error("pxy_vu1: the kick entries moved");
  vu1_packet_append(w, vu1_asm(kicks), e.narrowKick / PAIR_BYTES);
  // The stub and, after its end, the draw routine the part's MSCNT runs.
  const std::vector<vu1_insn> part = vu1_asm(stub(mode + 1, e.partDraw / PAIR_BYTES) + draw);
  // VU1 micro memory holds 2048 pairs (16 KiB). The tightest mode is 3: 0x3B28 / 8 = 1893, which
  // leaves 155 pairs for the stub and the draw routine together.
  if (e.partDraw / PAIR_BYTES + part.size() > 2048) throw std::runtime_error("pxy_vu1: the draw routine does not fit");
  // The result is then filled up with zero words, which the VIF reads as NOP, because the size
  // record counts whole quadwords.
  vu1_packet_append(w, part, e.partDraw / PAIR_BYTES);
  while (w.size() % 4) w.push_back(0);
  return w;
}

// Works slot by slot and can throw halfway: if image 2 is too long, slots 0 and 1 are already
// filled. The size pointer leads to a record of 16 bytes, not to a single word.
void pxy_vu1_fill(const PxyVu1Slot slots[PXY_VU1_MODES]) {
  for (u32 m = 0; m < PXY_VU1_MODES; ++m) {
    const std::vector<u32> w = pxy_vu1_program_image(m);
    if (4 * w.size() > slots[m].capacity) throw std::runtime_error("pxy_vu1: image " + std::to_string(m) + " too long");
    // Clearing the full capacity first leaves no tail of a longer earlier image behind the new
    // one.
    std::memset(slots[m].image, 0, slots[m].capacity);
    std::memcpy(slots[m].image, w.data(), 4 * w.size());
    std::memset(slots[m].size, 0, 16);
    // The size is in quadwords: 400 words are stored as 100.
    slots[m].size[0] = u32(w.size() / 4);
  }
}

void pxy_vu1_clear(const PxyVu1Slot slots[PXY_VU1_MODES]) {
  for (u32 m = 0; m < PXY_VU1_MODES; ++m) {
    std::memset(slots[m].image, 0, slots[m].capacity);
    std::memset(slots[m].size, 0, 16);
  }
}

// Both bounds protect the draw routine: 0 would be decremented to -1 and keep its loop running,
// and more than 84 vertices exceed what one UNPACK is set to carry.
std::vector<uint32_t> pxy_vu1_part_stream(const std::vector<PxyVertex> &vertices) {
  if (vertices.empty() || vertices.size() > PXY_VU1_MAX_VERTICES) throw std::runtime_error("pxy_vu1: vertex count");
  return pxy_drawn_vertex_stream(vertices);
}

// Changes the stream in place and has to be given one from pxy_vu1_part_stream, since it writes by
// position: words 0 and 1 are VIF codes, 2 to 5 the count quadword. The draw routine then takes
// the tag at 860 instead of 861, unless part style 4 replaces either by 862.
void pxy_vu1_textured(std::vector<uint32_t> &stream) {
  if (stream.size() < 4) throw std::runtime_error("pxy_vu1: no vertex stream");
  stream[3] = 1;  // after STCYCL and UNPACK: the count quadword's y
}

// Reads what is in memory now. Nothing here resets quadword 1023, so a test that must see whether
// a stub ran has to zero it beforehand.
PxyStubHit pxy_vu1_stub_hit() { return {vu1_mem[PXY_VU1_STUB_AT].w[0], vu1_mem[PXY_VU1_STUB_AT].w[1]}; }

}  // namespace zt
