// The R3000 (MIPS I) interpreter the hosted sound module runs on, and the
// 2 MiB IOP memory it runs in. No caches, exceptions, interrupts or load
// delay; branch delay slots are honoured.
//
// An address keeps its low 29 bits (the segment bits go); above 0x1F7FFFFF
// (devices, boot ROM) it reads 0 and takes no stores, anything else is taken
// modulo 2 MiB. Halfword and word accesses drop the low address bits, so
// nothing is ever misaligned.
#pragma once
#include "platform/console/types.h"

constexpr u32 R3K_RAM_SIZE = 0x200000;

// Results of r3k_run.
constexpr s32 R3K_DONE = 0;     // the count ran out
constexpr s32 R3K_SYSCALL = 1;  // a SYSCALL; PC past it
constexpr s32 R3K_FAULT = 2;    // a word it does not run, or BREAK; PC on it

// Registers 0-31, HI, LO, PC, next PC. Register 0 is never written.
struct r3k_regs {
  u32 r[32];
  u32 hi;
  u32 lo;
  u32 pc;
  u32 npc;
};
static_assert(sizeof(r3k_regs) == 36 * 4);

// IOP memory, indexed by the reduced address.
extern u8 r3k_ram[R3K_RAM_SIZE];

// Host access to IOP memory by console address: loads give 0 outside it
// (halfword and byte loads zero-extend), stores outside it are dropped.
u32 r3k_lw(u32 addr);
u32 r3k_lh(u32 addr);
u32 r3k_lb(u32 addr);
void r3k_sw(u32 addr, u32 value);
void r3k_sh(u32 addr, u32 value);
void r3k_sb(u32 addr, u32 value);

// Runs at most `count` instructions. R3K_SYSCALL: *out the 20-bit code;
// R3K_FAULT: *out the word (for BREAK its address), PC and next PC as they
// were before it.
s32 r3k_run(r3k_regs *regs, u32 count, u32 *out);
