// VU1 data and code memory (platform/console/vu1.h), shared by the VIF1
// decoder, the VU1 interpreter and the native translations.
#pragma once
#include "platform/console/types.h"
#include "platform/console/vu1.h"

// The interpreter's and the translations' short names; namespace pc_vu1
// keeps them off the program's global symbols.
namespace pc_vu1 {
extern u8 dec_ok[VU1_CODE_INSNS];  // decode-valid byte per instruction
extern u32 uses_mac;               // some instruction reads the MAC or status flags
}  // namespace pc_vu1

extern "C" {
extern u32 vu1_top;                // TOPS and ITOP as the running program sees them
extern u32 vu1_itop;

// Marks `count` instructions from `first` (modulo 2,048) as changed and
// rescans code memory for flag-reading instructions.
void vu1_code_changed(u32 first, u32 count);
vu1_qword *vu1_data_mem(void);
vu1_insn *vu1_code_mem(void);
}

// For tests: the decode-valid bytes (VU1_CODE_INSNS of them), and whether
// some instruction reads the MAC or status flags.
u8 *vu1_decoded_for_tests(void);
u32 vu1_uses_mac_for_tests(void);
