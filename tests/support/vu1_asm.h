// A small VU1 assembler so microprograms in tests read as code.
//
// One instruction pair a line: "upper | lower", either side "nop", the lower
// side optional. "name:" before a pair labels it; ";" starts a comment;
// "[e]" anywhere on a line sets the E bit; "loi 1.5" as the lower side sets
// the I bit with that float. Dest suffixes as in ".xyz" (default xyzw).
//
//   loop: mulax.xyzw acc, vf1, vf6x  | lqi.xyzw vf6, (vi1++)
//         maddw.xyzw vf7, vf4, vf6w  | div q, vf0w, vf7w
//         nop                        | ibne vi3, vi0, loop
//
// Upper: add sub madd msub mul max mini with x/y/z/w/q/i suffixes, their
// ACC forms (adda, maddax, mulaq, ...), itof0/4/12/15, ftoi0/4/12/15, abs,
// clipw, opmula, opmsub. Lower: lq sq lqi sqi lqd sqd ilw isw ilwr iswr
// iaddiu isubiu iaddi iadd isub iand ior fceq fcset fcand fcor fcget fseq
// fsset fsand fsor fmeq fmand fmor b bal jr jalr ibeq ibne ibltz ibgtz iblez
// ibgez move mr32 mfir mtir div sqrt rsqrt waitq rnext rget rinit rxor mfp
// xtop xitop xgkick esadd ersadd eleng erleng eatanxy eatanxz esum esqrt
// ersqrt ercpr esin eatan eexp waitp.
#pragma once
#include <string>
#include <vector>

#include "platform/device/vu1_mem.h"

namespace zt {

// Throws std::runtime_error naming the line on anything it cannot read.
std::vector<vu1_insn> vu1_asm(const std::string &source);

}  // namespace zt
