// A small MIPS I assembler, so IOP test programs read as code and need no
// cross toolchain.
//
// One instruction a line; "name:" labels the next word; "#" or ";" starts a
// comment. Registers by number ($0-$31, the "$" optional) or by name (zero
// at v0 v1 a0-a3 t0-t9 s0-s7 k0 k1 gp sp fp s8 ra). Operands in the usual
// order:
//
//   loop: lw    t0, 4(a0)
//         addiu t1, t1, -1
//         bne   t1, zero, loop
//         sw    t0, 0(a1)          # delay slot
//         syscall 0x20
//
// ALU: add addu sub subu and or xor nor slt sltu (rd, rs, rt); addi addiu
// slti sltiu andi ori xori (rt, rs, imm); lui; sll srl sra (rd, rt, sa);
// sllv srlv srav (rd, rt, rs); mult multu div divu (rs, rt); mfhi mflo mthi
// mtlo. Memory: lb lh lwl lw lbu lhu lwr sb sh swl sw swr (rt, off(rs)).
// Control: beq bne (rs, rt, target); blez bgtz bltz bgez bltzal bgezal (rs,
// target); j jal (target); jr (rs); jalr (rd, rs, or rs alone with rd ra);
// syscall and break (an optional 20-bit code). COP0: mfc0 mtc0 (rt, rd), rfe.
// Pseudo: nop, move rd, rs; li rt, imm (always lui then ori); b target;
// ".word value". Numbers are decimal or 0x hex, signed; a target is a label
// or an address; "%hi(x)" and "%lo(x)" give the halves of an address for
// lui with addiu (the high half carries the low half's sign).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// The words of `source` when loaded at `base`. `symbols`, when given, holds
// names already known (read) and receives the labels defined (written).
// Throws std::runtime_error naming the line on anything it cannot read.
std::vector<u32> r3k_asm(const std::string &source, u32 base, std::map<std::string, u32> *symbols = nullptr);

}  // namespace zt
