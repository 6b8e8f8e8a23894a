#include "support/effect_vu1.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/device/vu1_mem.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace zt {

namespace {

// Byte addresses of the batch routines, draw modes 1-14.
const u32 batch_entries[] = {0x6D0, 0x9D8, 0x1D8, 0x430, 0xD28, 0xD58, 0xD38,
                             0xD68, 0xD48, 0xD78, 0x1688, 0x18D8, 0xD88, 0xDD8};
constexpr u32 VIEW_ENTRY = 0x50, STATE_A = 0x80, STATE_B = 0x110;
constexpr u32 COMMON = 0x18D8 / 8 + 2;  // pair of the shared routines
constexpr u32 MPG_MOST = 255;

std::string n(u32 v) { return std::to_string(v); }

std::vector<vu1_insn> program() {
  std::vector<std::string> pairs(COMMON, "nop | nop\n");
  auto at = [&](u32 byte, const std::string &a, const std::string &b) {
    const u32 p = byte / 8;
    if (pairs[p] != "nop | nop\n" || pairs[p + 1] != "nop | nop\n")
      throw std::runtime_error("effect_vu1: two entries overlap");
    pairs[p] = a;
    pairs[p + 1] = b;
  };
  // Branches with their delay slot; labels by pair number.
  at(VIEW_ENTRY, "nop | b view\n", "nop | nop\n");
  at(STATE_A, "nop [e] | nop\n", "nop | nop\n");
  at(STATE_B, "nop [e] | nop\n", "nop | nop\n");
  for (u32 e : batch_entries) at(e, "nop | b batch\n", "nop | nop\n");
  std::string s;
  for (const std::string &p : pairs) s += p;
  s += R"(
  view: nop | iaddiu vi1, vi0, 0
        nop | xgkick vi1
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
)";
  return vu1_asm(s);
}

}  // namespace

std::vector<u32> effect_vu1_program_image() {
  const std::vector<vu1_insn> code = program();
  std::vector<u32> w;
  for (u32 first = 0; first < code.size(); first += MPG_MOST) {
    const u32 count = code.size() - first < MPG_MOST ? u32(code.size() - first) : MPG_MOST;
    vu1_packet_append(w, std::vector<vu1_insn>(code.begin() + first, code.begin() + first + count), first);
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
