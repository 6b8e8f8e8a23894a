// VU1 memory as game code sees it: the data memory its DMA chains unpack
// into and the code memory its microprograms are uploaded to; and the
// handover of the game's microprogram packets to the native translations.
#pragma once
#include "platform/console/types.h"

constexpr u32 VU1_MEM_QWORDS = 1024;   // data memory, addressed modulo 1,024
constexpr u32 VU1_CODE_INSNS = 2048;   // 64-bit instructions, lower word first

typedef pc_qword vu1_qword;

struct vu1_insn {
  u32 lower;
  u32 upper;
};
static_assert(sizeof(vu1_insn) == 8);

extern "C" {
extern vu1_qword vu1_mem[VU1_MEM_QWORDS];
extern vu1_insn vu1_code[VU1_CODE_INSNS];
}

// The game's model renderer hands over its microprogram packets (filled from
// the disc) at start-up, by the name of their row ("NewVu1AddEnv",
// "NewVu1Add", "NewVu1Drop", "NewVu1Env", "NewVu1", "NewVu1Pro",
// "NewVu1TexEnv"). The row, or -1 for an unknown name or a packet of another
// size.
int vu1_aot_set_packet(const char *name, const void *packet, u32 packet_bytes);
