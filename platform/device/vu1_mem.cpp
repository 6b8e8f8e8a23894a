#include "platform/device/vu1_mem.h"

namespace pc_vu1 {
u8 dec_ok[VU1_CODE_INSNS];
u32 uses_mac;
}  // namespace pc_vu1

using namespace pc_vu1;

extern "C" {
alignas(16) vu1_qword vu1_mem[VU1_MEM_QWORDS];
alignas(16) vu1_insn vu1_code[VU1_CODE_INSNS];
u32 vu1_top;
u32 vu1_itop;
}

namespace {

// Lower-word opcodes (bits 25-31) that read the MAC or status flags.
bool reads_flags(u32 lower) {
  switch (lower >> 25) {
    case 0x14:  // FSEQ
    case 0x16:  // FSAND
    case 0x17:  // FSOR
    case 0x18:  // FMEQ
    case 0x1A:  // FMAND
    case 0x1B:  // FMOR
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" void vu1_code_changed(u32 first, u32 count) {
  for (u32 i = 0; i < count && i < VU1_CODE_INSNS; ++i) dec_ok[(first + i) % VU1_CODE_INSNS] = 0;
  u32 any = 0;
  for (u32 i = 0; i < VU1_CODE_INSNS && !any; ++i) {
    const bool immediate = (vu1_code[i].upper >> 31) & 1;  // I bit: the lower word is a float
    if (!immediate && reads_flags(vu1_code[i].lower)) any = 1;
  }
  uses_mac = any;
}

extern "C" vu1_qword *vu1_data_mem(void) { return vu1_mem; }
extern "C" vu1_insn *vu1_code_mem(void) { return vu1_code; }

u8 *vu1_decoded_for_tests(void) { return dec_ok; }
u32 vu1_uses_mac_for_tests(void) { return uses_mac; }
