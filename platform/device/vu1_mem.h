// VU1 data and code memory, shared by the VIF1 decoder, the VU1 interpreter
// and the native translations.
#pragma once
#include "platform/core/types.h"

constexpr u32 VU1_MEM_QWORDS = 1024;   // data memory, addressed modulo 1,024
constexpr u32 VU1_CODE_INSNS = 2048;   // 64-bit instructions, lower word first

typedef pc_qword vu1_qword;

struct vu1_insn {
  u32 lower;
  u32 upper;
};
static_assert(sizeof(vu1_insn) == 8);

// The interpreter's and the translations' names; namespace pc_vu1 keeps them
// off the program's global symbols.
namespace pc_vu1 {
extern u8 dec_ok[VU1_CODE_INSNS];  // decode-valid byte per instruction
extern u32 uses_mac;               // some instruction reads the MAC or status flags
}  // namespace pc_vu1
using pc_vu1::dec_ok;
using pc_vu1::uses_mac;

extern "C" {
extern vu1_qword vu1_mem[VU1_MEM_QWORDS];
extern vu1_insn vu1_code[VU1_CODE_INSNS];
extern u32 vu1_top;                // TOPS and ITOP as the running program sees them
extern u32 vu1_itop;

// Marks `count` instructions from `first` (modulo 2,048) as changed and
// rescans code memory for flag-reading instructions.
void vu1_code_changed(u32 first, u32 count);
vu1_qword *vu1_data_mem(void);
vu1_insn *vu1_code_mem(void);
}
