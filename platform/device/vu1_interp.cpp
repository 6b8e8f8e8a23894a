/*
 * Interprets VU1 microcode one instruction pair at a time, starting at vu.pc, either for a whole
 * program or from the point where a native translation stopped. Each pair is decoded once into a
 * table indexed by program counter and executed from there as long as its dec_ok entry stays set.
 * The main loop computes the upper result, runs the lower operation on the registers as they were,
 * then stores the upper result and advances the cycle count. Flags, Q and P are timed against that
 * cycle count, so a reader sees the newest value that has landed. Registers, flag histories and
 * the pending branch live in globals shared with the dispatcher and the translations, so runs
 * cannot overlap.
 */
#include "platform/device/vu1_interp.h"

#include "platform/device/vif1.h"

#include <x86intrin.h>

#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_internal.h"
#include "platform/gs/gif.h"

namespace pc_vu1 {
vu1_state vu;
// Non-zero when the last executed pair took a branch whose delay slot has not run yet. A
// translation that stops there leaves it set, and vu1_interp picks it up together with
// branch_target.
u32 branch_pending;
u32 branch_target;
}  // namespace pc_vu1

using namespace pc_vu1;


// Bit 8 selects x, 4 y, 2 z and 1 w, with x in lane 0. Mask 0xA therefore gives all ones in the x
// and z lanes and zero in y and w.
#define DEST_ROW(d) \
  {{(d & 8) ? ~0u : 0u, (d & 4) ? ~0u : 0u, (d & 2) ? ~0u : 0u, (d & 1) ? ~0u : 0u}}
const vu1_mask pc_vu1::dest_mask[16] = {DEST_ROW(0),  DEST_ROW(1),  DEST_ROW(2),  DEST_ROW(3), DEST_ROW(4),  DEST_ROW(5),
                                DEST_ROW(6),  DEST_ROW(7),  DEST_ROW(8),  DEST_ROW(9), DEST_ROW(10), DEST_ROW(11),
                                DEST_ROW(12), DEST_ROW(13), DEST_ROW(14), DEST_ROW(15)};
#undef DEST_ROW

namespace {

enum UpperOp : u8 { U_NONE, U_ADD, U_SUB, U_MADD, U_MSUB, U_MUL, U_MAX, U_MINI, U_ITOF, U_FTOI, U_ABS, U_CLIP, U_OPMULA, U_OPMSUB };
enum Operand : u8 { B_VEC, B_BC, B_Q, B_I, B_NONE };

// Lower operations, in the order of the instruction table.
enum LowerOp : u8 {
  // L_NONE has to be zero: decode clears an entry with memset and relies on that meaning no lower
  // operation.
  L_NONE,
  L_LQ, L_SQ, L_ILW, L_ISW, L_IADDIU, L_ISUBIU,
  // decode_lower derives L_FSEQ to L_FSOR by adding the opcode offset, so these four must stay
  // adjacent and in this order.
  L_FCEQ, L_FCSET, L_FCAND, L_FCOR, L_FSEQ, L_FSSET, L_FSAND, L_FSOR, L_FMEQ, L_FMAND, L_FMOR, L_FCGET,
  L_B, L_BAL, L_JR, L_JALR, L_IBEQ, L_IBNE, L_IBLTZ, L_IBGTZ, L_IBLEZ, L_IBGEZ,
  L_IADD, L_ISUB, L_IADDI, L_IAND, L_IOR,
  L_MOVE, L_MR32, L_LQI, L_SQI, L_LQD, L_SQD, L_DIV, L_SQRT, L_RSQRT, L_WAITQ, L_MTIR, L_MFIR, L_ILWR, L_ISWR,
  L_RNEXT, L_RGET, L_RINIT, L_RXOR,
  L_MFP, L_XTOP, L_XITOP, L_XGKICK,
  L_ESADD, L_ERSADD, L_ELENG, L_ERLENG, L_EATANXY, L_EATANXZ, L_ESUM, L_ESQRT, L_ERSQRT, L_ERCPR, L_WAITP,
  L_ESIN, L_EATAN, L_EEXP,
};
// Fails the build when an operation is added or removed without this count being looked at again.
static_assert(L_EEXP == 69);

// One decoded pair. imm depends on lop: a signed offset, an unsigned immediate, a flag mask or,
// for relative branches, the absolute target. ival holds the literal and matters only when ibit is
// set. udest and ldest are the separate write masks of the upper and lower halves, and wacc sends
// the upper result to ACC instead of VF[fd].
struct Decoded {
  u8 uop, kind, bc, udest;
  u8 fd, fs, ft, wacc;
  u8 flags, scale, lop, ldest;
  u8 it, is, id, fsf;
  u8 ftf, ibit, ebit, pad;
  s32 imm;
  u32 ival;
  u32 pad2;
};
static_assert(sizeof(Decoded) == 32);

// An entry is meaningful only while dec_ok for the same index is non-zero; the interpreter decodes
// it again otherwise.
alignas(64) Decoded dec[VU1_CODE_INSNS];

// Broadcast groups of the upper opcodes 0x00-0x1B, four opcodes each.
const u8 bc_op[7] = {U_ADD, U_SUB, U_MADD, U_MSUB, U_MAX, U_MINI, U_MUL};

struct UpperForm {
  u8 op, kind;
};
// Upper opcodes 0x1C-0x2F; the extended table repeats them at 0x1C-0x2F
// with ACC as destination, except where marked none.
const UpperForm upper_q_i[20] = {
    {U_MUL, B_Q},  {U_MAX, B_I},  {U_MUL, B_I},  {U_MINI, B_I},  // 0x1C
    {U_ADD, B_Q},  {U_MADD, B_Q}, {U_ADD, B_I},  {U_MADD, B_I},  // 0x20
    {U_SUB, B_Q},  {U_MSUB, B_Q}, {U_SUB, B_I},  {U_MSUB, B_I},  // 0x24
    {U_ADD, B_VEC}, {U_MADD, B_VEC}, {U_MUL, B_VEC}, {U_MAX, B_VEC},   // 0x28
    {U_SUB, B_VEC}, {U_MSUB, B_VEC}, {U_OPMSUB, B_VEC}, {U_MINI, B_VEC},  // 0x2C
};

// Fixed-point conversions with 0, 4, 12 or 15 fraction bits, indexed by Decoded::scale. With scale
// 1 the integer 24 becomes 24 / 16 = 1.5, and ftoi_scale multiplies 1.5 back to 24.
const f32 itof_scale[4] = {1.0f, 1.0f / 16.0f, 1.0f / 4096.0f, 1.0f / 32768.0f};
const f32 ftoi_scale[4] = {1.0f, 16.0f, 4096.0f, 32768.0f};

// MAX, MINI, ABS, CLIP and the conversions are left out, so they do not disturb the MAC history
// that later flag tests read.
inline bool records_flags(u8 op) {
  return op == U_ADD || op == U_SUB || op == U_MADD || op == U_MSUB || op == U_MUL || op == U_OPMULA ||
         op == U_OPMSUB;
}

void decode_upper(Decoded &d, u32 w) {
  const u32 op = w & 0x3F;
  d.fd = (w >> 6) & 31;
  d.fs = (w >> 11) & 31;
  d.ft = (w >> 16) & 31;
  d.udest = (w >> 21) & 15;
  d.ebit = (w >> 30) & 1;
  d.ibit = (w >> 31) & 1;
  d.uop = U_NONE;
  d.kind = B_NONE;
  d.wacc = 0;
  // Four opcodes per operation, the low two bits naming the broadcast component: 0x0D gives
  // bc_op[3], MSUB, with component 1, y.
  if (op < 0x1C) {
    d.uop = bc_op[op >> 2];
    d.kind = B_BC;
    d.bc = op & 3;
  } else if (op < 0x30) {
    d.uop = upper_q_i[op - 0x1C].op;
    d.kind = upper_q_i[op - 0x1C].kind;
  } else if (op >= 0x3C) {
    // The extended opcodes reuse the fd field as opcode bits. With fd = 11 and op = 0x3E the index
    // is 11 * 4 + 2 = 0x2E, OPMULA. ACC is assumed as destination and the exceptions below take
    // that back.
    const u32 idx = d.fd * 4 + (op & 3);
    d.wacc = 1;
    if (idx < 0x10) {
      d.uop = bc_op[idx >> 2];
      d.kind = B_BC;
      d.bc = idx & 3;
    } else if (idx < 0x18) {
      d.uop = idx < 0x14 ? U_ITOF : U_FTOI;
      d.scale = idx & 3;
      d.wacc = 0;
      // The fd field is spent on the opcode here, so the destination register comes from ft; ABS
      // does the same.
      d.fd = d.ft;
    } else if (idx < 0x1C) {
      d.uop = U_MUL;
      d.kind = B_BC;
      d.bc = idx & 3;
    } else if (idx == 0x1D) {
      d.uop = U_ABS;
      d.wacc = 0;
      d.fd = d.ft;
    } else if (idx == 0x1F) {
      d.uop = U_CLIP;
      d.kind = B_VEC;
      d.wacc = 0;
    } else if (idx == 0x2E) {
      d.uop = U_OPMULA;
      d.kind = B_VEC;
    } else if (idx < 0x2E && idx != 0x2B) {
      // The table's MAX and MINI rows have no ACC form: 0x1D and 0x1F were taken above by ABS and
      // CLIP, and 0x2B is excluded by the condition.
      d.uop = upper_q_i[idx - 0x1C].op;
      d.kind = upper_q_i[idx - 0x1C].kind;
    }
  }
  // The outer product defines x, y and z only, so w is masked off whatever the instruction's own
  // mask says.
  if (d.uop == U_OPMULA || d.uop == U_OPMSUB) d.udest = 0xE;
  if (d.uop == U_NONE) d.wacc = 0;
  d.flags = records_flags(d.uop);
}

// Moves the field's top bit into bit 31 and shifts back arithmetically: sext(0x7FF, 11) is -1 and
// sext(0x3FF, 11) is 1023. bits must be 1 to 32.
inline s32 sext(u32 v, int bits) { return (s32)(v << (32 - bits)) >> (32 - bits); }

// idx is built like the extended upper index, from the id field times four plus the low two bits:
// id = 12 with low bits 0 is 0x30, MOVE. Unlisted values decode to no operation.
u8 lower_ext(u32 idx) {
  switch (idx) {
    case 0x30: return L_MOVE;
    case 0x31: return L_MR32;
    case 0x34: return L_LQI;
    case 0x35: return L_SQI;
    case 0x36: return L_LQD;
    case 0x37: return L_SQD;
    case 0x38: return L_DIV;
    case 0x39: return L_SQRT;
    case 0x3A: return L_RSQRT;
    case 0x3B: return L_WAITQ;
    case 0x3C: return L_MTIR;
    case 0x3D: return L_MFIR;
    case 0x3E: return L_ILWR;
    case 0x3F: return L_ISWR;
    case 0x40: return L_RNEXT;
    case 0x41: return L_RGET;
    case 0x42: return L_RINIT;
    case 0x43: return L_RXOR;
    case 0x64: return L_MFP;
    case 0x68: return L_XTOP;
    case 0x69: return L_XITOP;
    case 0x6C: return L_XGKICK;
    case 0x70: return L_ESADD;
    case 0x71: return L_ERSADD;
    case 0x72: return L_ELENG;
    case 0x73: return L_ERLENG;
    case 0x74: return L_EATANXY;
    case 0x75: return L_EATANXZ;
    case 0x76: return L_ESUM;
    case 0x78: return L_ESQRT;
    case 0x79: return L_ERSQRT;
    case 0x7A: return L_ERCPR;
    case 0x7B: return L_WAITP;
    case 0x7C: return L_ESIN;
    case 0x7D: return L_EATAN;
    case 0x7E: return L_EEXP;
    default: return L_NONE;
  }
}

void decode_lower(Decoded &d, u32 w, u32 pc) {
  const u32 op = w >> 25;
  // ldest, fsf and ftf read overlapping bits; which of them means anything depends on the
  // operation, so all are extracted up front.
  d.ldest = (w >> 21) & 15;
  d.fsf = (w >> 21) & 3;
  d.ftf = (w >> 23) & 3;
  d.it = (w >> 16) & 31;
  d.is = (w >> 11) & 31;
  d.id = (w >> 6) & 31;
  const s32 imm11 = sext(w & 0x7FF, 11);
  d.imm = imm11;
  d.lop = L_NONE;
  switch (op) {
    case 0x00: d.lop = L_LQ; break;
    case 0x01: d.lop = L_SQ; break;
    case 0x04: d.lop = L_ILW; break;
    case 0x05: d.lop = L_ISW; break;
    // A 15-bit unsigned immediate whose top four bits sit where the write mask normally is: mask
    // bits 0xF and low bits 0x7FF give 0x7FFF. It must not be sign-extended.
    case 0x08: d.lop = L_IADDIU; d.imm = (s32)((((w >> 21) & 15) << 11) | (w & 0x7FF)); break;
    case 0x09: d.lop = L_ISUBIU; d.imm = (s32)((((w >> 21) & 15) << 11) | (w & 0x7FF)); break;
    case 0x10: d.lop = L_FCEQ; d.imm = (s32)(w & 0xFFFFFF); break;
    case 0x11: d.lop = L_FCSET; d.imm = (s32)(w & 0xFFFFFF); break;
    case 0x12: d.lop = L_FCAND; d.imm = (s32)(w & 0xFFFFFF); break;
    case 0x13: d.lop = L_FCOR; d.imm = (s32)(w & 0xFFFFFF); break;
    case 0x14: case 0x15: case 0x16: case 0x17:
      d.lop = (u8)(L_FSEQ + (op - 0x14));
      // The status mask has 12 bits, the highest of them taken from bit 21 of the word.
      d.imm = (s32)((((w >> 21) & 1) << 11) | (w & 0x7FF));
      break;
    case 0x18: d.lop = L_FMEQ; break;
    case 0x1A: d.lop = L_FMAND; break;
    case 0x1B: d.lop = L_FMOR; break;
    case 0x1C: d.lop = L_FCGET; break;
    case 0x20: case 0x21: case 0x28: case 0x29: case 0x2C: case 0x2D: case 0x2E: case 0x2F: {
      static const u8 br[16] = {L_B, L_BAL, 0, 0, 0, 0, 0, 0, L_IBEQ, L_IBNE, 0, 0, L_IBLTZ, L_IBGTZ, L_IBLEZ, L_IBGEZ};
      d.lop = br[op - 0x20];
      // Relative to the following pair, wrapping at both ends of code memory: at pc 10 an offset
      // of -3 gives 8, and at pc 0 an offset of -2 gives the last instruction.
      d.imm = (s32)((pc + 1 + (u32)imm11) % VU1_CODE_INSNS);  // absolute target
      break;
    }
    case 0x24: d.lop = L_JR; break;
    case 0x25: d.lop = L_JALR; break;
    case 0x40: {
      const u32 fn = w & 0x3F;
      switch (fn) {
        case 0x30: d.lop = L_IADD; break;
        case 0x31: d.lop = L_ISUB; break;
        // The id field holds a signed 5-bit immediate here, -16 to 15, and the result goes to it
        // rather than id.
        case 0x32: d.lop = L_IADDI; d.imm = sext((w >> 6) & 31, 5); break;
        case 0x34: d.lop = L_IAND; break;
        case 0x35: d.lop = L_IOR; break;
        case 0x3C: case 0x3D: case 0x3E: case 0x3F: d.lop = lower_ext(((w >> 6) & 31) * 4 + (w & 3)); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

void decode(u32 pc) {
  Decoded &d = dec[pc];
  memset(&d, 0, sizeof d);
  decode_upper(d, vu1_code[pc].upper);
  if (d.ibit) {
    d.ival = vu1_code[pc].lower;
  } else {
    decode_lower(d, vu1_code[pc].lower, pc);
  }
  dec_ok[pc] = 1;
}

// Largest finite single-precision values of either sign, given as the result where a divisor is
// zero so that no infinity reaches Q or P.
constexpr u32 F_MAX = 0x7F7FFFFF;
constexpr u32 F_NMAX = 0xFF7FFFFF;

// The unsigned conversion makes negative addresses wrap to the end of memory instead of indexing
// before it. Every load and store of the lower operations goes through here.
inline u32 mem_index(s32 a) { return (u32)a % VU1_MEM_QWORDS; }

// Writes to VF0 are dropped to keep it constant. For the others the ready cycle is set so that a
// later vu1_stall on the register accounts for the latency.
inline void vf_write_lower(u32 r, __m128 v, u32 dest) {
  if (r == 0) return;
  vu1_vf_write(r, v, dest);
  vu.vf_ready[r] = vu.cycle + VU1_VF_LATENCY;
}

// Keeps 16 bits of the value. VI0 can be written here; the main loop zeroes it after each pair, so
// the value does not outlive the instruction.
inline void vi_write(u32 r, u32 v) { vu.vi[r & 15] = (u16)v; }
inline s16 vi_s(u32 r) { return (s16)vu.vi[r & 15]; }
inline u16 vi_u(u32 r) { return vu.vi[r & 15]; }

inline __m128 load_mem(u32 a) { return _mm_load_ps((const f32 *)&vu1_mem[a]); }
// Merges under the mask, so unselected components of the quadword keep their old contents. The
// index must already be reduced by mem_index.
inline void store_mem(u32 a, __m128 v, u32 dest) {
  const __m128 m = dest_mask[dest].v;
  f32 *p = (f32 *)&vu1_mem[a];
  _mm_store_ps(p, _mm_or_ps(_mm_and_ps(m, v), _mm_andnot_ps(m, _mm_load_ps(p))));
}

inline f32 vf_comp(u32 r, u32 c) { return vu.vf[r][c]; }
// EFU operands: the library functions would see denormals as they stand.
inline f32 efu_comp(u32 r, u32 c) { return vu1_no_denormal(vu.vf[r][c]); }

f32 sum3_sq(u32 r) {
  const f32 x = efu_comp(r, 0), y = efu_comp(r, 1), z = efu_comp(r, 2);
  return x * x + y * y + z * z;
}

// Executes the lower instruction; returns 1 when it takes a branch.
inline int exec_lower(const Decoded &d, u32 pc, u32 &target) {
  // Conditional branches fill in target even when they are not taken; only the return value tells
  // the caller whether to use it.
  switch (d.lop) {
    case L_NONE:
      return 0;
    case L_LQ:
      vf_write_lower(d.it, load_mem(mem_index(vi_s(d.is) + d.imm)), d.ldest);
      return 0;
    case L_SQ:
      vu1_stall(d.is);
      store_mem(mem_index(vi_s(d.it) + d.imm), vu1_vf(d.is), d.ldest);
      return 0;
    case L_ILW:
    case L_ILWR: {
      const u32 a = d.lop == L_ILW ? mem_index(vi_s(d.is) + d.imm) : mem_index(vi_s(d.is));
      // Only the first selected component, searching from x to w, is loaded; vi_write then keeps
      // its low 16 bits.
      for (u32 c = 0; c < 4; ++c) {
        if (d.ldest & (8 >> c)) {
          vi_write(d.it, vu1_mem[a].w[c]);
          break;
        }
      }
      return 0;
    }
    case L_ISW:
    case L_ISWR: {
      const u32 a = d.lop == L_ISW ? mem_index(vi_s(d.is) + d.imm) : mem_index(vi_s(d.is));
      // Unlike the load, this writes every selected component, each as the 16-bit register
      // zero-extended to 32 bits.
      for (u32 c = 0; c < 4; ++c)
        if (d.ldest & (8 >> c)) vu1_mem[a].w[c] = vi_u(d.it);
      return 0;
    }
    case L_IADDIU:
      vi_write(d.it, vi_u(d.is) + (u32)d.imm);
      return 0;
    case L_ISUBIU:
      vi_write(d.it, vi_u(d.is) - (u32)d.imm);
      return 0;
    case L_FCEQ:
      vu.vi[1] = clip_now() == (u32)d.imm;
      return 0;
    case L_FCSET:
      vu1_clip_record((u32)d.imm);
      return 0;
    case L_FCAND:
      vu.vi[1] = (clip_now() & (u32)d.imm) != 0;
      return 0;
    case L_FCOR:
      // True when the clip flags and the immediate together cover all 24 bits.
      vu.vi[1] = ((clip_now() | (u32)d.imm) & 0xFFFFFF) == 0xFFFFFF;
      return 0;
    case L_FSEQ:
      vi_write(d.it, status_now() == (u32)d.imm);
      return 0;
    case L_FSSET:
      // Replaces the sticky bits 6 to 11 only. The bits gathered in status_seen have to go too, or
      // status_now would turn them straight back into sticky bits.
      vu.status_sticky = (u32)d.imm & 0xFC0;
      vu.status_seen = 0;
      return 0;
    case L_FSAND:
      vi_write(d.it, status_now() & (u32)d.imm);
      return 0;
    case L_FSOR:
      vi_write(d.it, ((status_now() | (u32)d.imm) & 0xFFF) == 0xFFF);
      return 0;
    case L_FMEQ:
      vi_write(d.it, vi_u(d.is) == mac_now());
      return 0;
    case L_FMAND:
      vi_write(d.it, mac_now() & vi_u(d.is));
      return 0;
    case L_FMOR:
      vi_write(d.it, ((mac_now() | vi_u(d.is)) & 0xFFFF) == 0xFFFF);
      return 0;
    case L_FCGET:
      vi_write(d.it, clip_now() & 0xFFF);
      return 0;
    case L_B:
      target = (u32)d.imm;
      return 1;
    case L_BAL:
      target = (u32)d.imm;
      // The link skips the delay slot: a BAL at 100 returns to 102, since 101 runs before the
      // jump.
      vi_write(d.it, pc + 2);
      return 1;
    case L_JR:
      target = vi_u(d.is) & 0x7FF;
      return 1;
    case L_JALR:
      // The target is read before the link is written, so using one register for both still jumps
      // to the old value.
      target = vi_u(d.is) & 0x7FF;
      vi_write(d.it, pc + 2);
      return 1;
    case L_IBEQ:
      target = (u32)d.imm;
      return vi_u(d.it) == vi_u(d.is);
    case L_IBNE:
      target = (u32)d.imm;
      return vi_u(d.it) != vi_u(d.is);
    case L_IBLTZ:
      target = (u32)d.imm;
      return vi_s(d.is) < 0;
    case L_IBGTZ:
      target = (u32)d.imm;
      return vi_s(d.is) > 0;
    case L_IBLEZ:
      target = (u32)d.imm;
      return vi_s(d.is) <= 0;
    case L_IBGEZ:
      target = (u32)d.imm;
      return vi_s(d.is) >= 0;
    case L_IADD:
      vi_write(d.id, vi_u(d.is) + vi_u(d.it));
      return 0;
    case L_ISUB:
      vi_write(d.id, vi_u(d.is) - vi_u(d.it));
      return 0;
    case L_IADDI:
      vi_write(d.it, vi_u(d.is) + (u32)d.imm);
      return 0;
    case L_IAND:
      vi_write(d.id, vi_u(d.is) & vi_u(d.it));
      return 0;
    case L_IOR:
      vi_write(d.id, vi_u(d.is) | vi_u(d.it));
      return 0;
    case L_MOVE:
      vu1_stall(d.is);
      vf_write_lower(d.it, vu1_vf(d.is), d.ldest);
      return 0;
    case L_MR32: {
      vu1_stall(d.is);
      const __m128 s = vu1_vf(d.is);
      // Rotates by one component: (x, y, z, w) becomes (y, z, w, x) before the mask is applied.
      vf_write_lower(d.it, _mm_shuffle_ps(s, s, _MM_SHUFFLE(0, 3, 2, 1)), d.ldest);
      return 0;
    }
    case L_LQI: {
      vf_write_lower(d.it, load_mem(mem_index(vi_s(d.is))), d.ldest);
      // Post-increment: the load above has already used the old address.
      if (d.is & 15) vi_write(d.is, vi_u(d.is) + 1);
      return 0;
    }
    case L_SQI:
      vu1_stall(d.is);
      store_mem(mem_index(vi_s(d.it)), vu1_vf(d.is), d.ldest);
      if (d.it & 15) vi_write(d.it, vi_u(d.it) + 1);
      return 0;
    case L_LQD:
      // Pre-decrement, so the address changes before the load. The test for VI0 matters here:
      // without it the load would use -1 instead of 0.
      if (d.is & 15) vi_write(d.is, vi_u(d.is) - 1);
      vf_write_lower(d.it, load_mem(mem_index(vi_s(d.is))), d.ldest);
      return 0;
    case L_SQD:
      vu1_stall(d.is);
      if (d.it & 15) vi_write(d.it, vi_u(d.it) - 1);
      store_mem(mem_index(vi_s(d.it)), vu1_vf(d.is), d.ldest);
      return 0;
    case L_DIV: {
      vu1_stall(d.is);
      vu1_stall(d.it);
      q_set(VU1_Q_LATENCY, vu1_div(vf_comp(d.is, d.fsf), vf_comp(d.it, d.ftf)));
      return 0;
    }
    case L_SQRT:
      vu1_stall(d.it);
      q_set(VU1_Q_LATENCY, sqrtf(fabsf(vf_comp(d.it, d.ftf))));
      return 0;
    case L_RSQRT: {
      vu1_stall(d.is);
      vu1_stall(d.it);
      const f32 a = vf_comp(d.is, d.fsf);
      const f32 root = sqrtf(fabsf(vf_comp(d.it, d.ftf)));
      f32 q;
      // A zero root gives the largest finite value with the sign of the numerator, instead of an
      // infinity or NaN.
      if (root == 0.0f)
        q = pc_bits_f32(vu1_negative(a) ? F_NMAX : F_MAX);
      else
        q = a / root;
      q_set(VU1_RSQRT_LATENCY, q);
      return 0;
    }
    case L_WAITQ:
      vu1_wait_q();
      return 0;
    case L_MTIR:
      vu1_stall(d.is);
      // Moves raw bits, not a converted number, and vi_write keeps the low 16: 1.0f, 0x3F800000,
      // arrives as 0.
      vi_write(d.it, pc_f32_bits(vf_comp(d.is, d.fsf)));
      return 0;
    case L_MFIR:
      // Sign-extends the register to 32 bits and offers it to all four lanes as an integer
      // pattern: 0xFFFF becomes -1 in each selected component.
      vf_write_lower(d.it, _mm_castsi128_ps(_mm_set1_epi32((s32)vi_s(d.is))), d.ldest);
      return 0;
    case L_RNEXT: {
      const u32 r = vu.r;
      // A 23-bit shift register fed by bit 4 xor bit 22. The fixed exponent keeps R, read as a
      // float, in [1, 2). From 0x3F800010 the shift gives 0x20 and the feedback 1, so R becomes
      // 0x3F800021.
      vu.r = ((r << 1) & 0x7FFFFF) | (((r >> 4) ^ (r >> 22)) & 1) | 0x3F800000;
      vf_write_lower(d.it, _mm_castsi128_ps(_mm_set1_epi32((s32)vu.r)), d.ldest);
      return 0;
    }
    case L_RGET:
      vf_write_lower(d.it, _mm_castsi128_ps(_mm_set1_epi32((s32)vu.r)), d.ldest);
      return 0;
    case L_RINIT:
      vu.r = (pc_f32_bits(vf_comp(d.is, d.fsf)) & 0x7FFFFF) | 0x3F800000;
      return 0;
    case L_RXOR:
      vu.r = ((pc_f32_bits(vf_comp(d.is, d.fsf)) ^ vu.r) & 0x7FFFFF) | 0x3F800000;
      return 0;
    case L_MFP:
      vf_write_lower(d.it, _mm_set1_ps(vu1_p_read()), d.ldest);
      return 0;
    case L_XTOP:
      vi_write(d.it, vu1_top);
      return 0;
    case L_XITOP:
      vi_write(d.it, vu1_itop);
      return 0;
    case L_XGKICK:
      xgkick(vi_u(d.is));
      return 0;
    case L_ESADD:
      vu1_stall(d.is);
      // The first argument of p_set is the latency in cycles before P changes; each of these
      // operations has its own.
      p_set(10, sum3_sq(d.is));
      return 0;
    case L_ERSADD: {
      vu1_stall(d.is);
      const f32 s = sum3_sq(d.is);
      p_set(17, s == 0.0f ? pc_bits_f32(F_MAX) : 1.0f / s);
      return 0;
    }
    case L_ELENG:
      vu1_stall(d.is);
      p_set(17, sqrtf(sum3_sq(d.is)));
      return 0;
    case L_ERLENG: {
      vu1_stall(d.is);
      const f32 s = sum3_sq(d.is);
      p_set(23, s == 0.0f ? pc_bits_f32(F_MAX) : 1.0f / sqrtf(s));
      return 0;
    }
    case L_EATANXY:
      vu1_stall(d.is);
      p_set(53, atan2f(efu_comp(d.is, 1), efu_comp(d.is, 0)));
      return 0;
    case L_EATANXZ:
      vu1_stall(d.is);
      p_set(53, atan2f(efu_comp(d.is, 2), efu_comp(d.is, 0)));
      return 0;
    case L_ESUM:
      vu1_stall(d.is);
      p_set(11, efu_comp(d.is, 0) + efu_comp(d.is, 1) + efu_comp(d.is, 2) + efu_comp(d.is, 3));
      return 0;
    case L_ESQRT:
      vu1_stall(d.is);
      p_set(11, sqrtf(fabsf(efu_comp(d.is, d.fsf))));
      return 0;
    case L_ERSQRT: {
      vu1_stall(d.is);
      const f32 root = sqrtf(fabsf(efu_comp(d.is, d.fsf)));
      p_set(17, root == 0.0f ? pc_bits_f32(F_MAX) : 1.0f / root);
      return 0;
    }
    case L_ERCPR: {
      vu1_stall(d.is);
      const f32 v = efu_comp(d.is, d.fsf);
      p_set(11, v == 0.0f ? pc_bits_f32(F_MAX) : 1.0f / v);
      return 0;
    }
    case L_WAITP:
      vu1_wait_p();
      return 0;
    case L_ESIN:
      vu1_stall(d.is);
      p_set(28, sinf(efu_comp(d.is, d.fsf)));
      return 0;
    case L_EATAN:
      vu1_stall(d.is);
      p_set(53, atanf(efu_comp(d.is, d.fsf)));
      return 0;
    case L_EEXP:
      vu1_stall(d.is);
      // The operand is negated: this yields e to the power of minus x.
      p_set(43, expf(-efu_comp(d.is, d.fsf)));
      return 0;
  }
  return 0;
}

inline __m128 bcast(__m128 v, u32 c) {
  switch (c) {
    case 0: return _mm_shuffle_ps(v, v, 0x00);
    case 1: return _mm_shuffle_ps(v, v, 0x55);
    case 2: return _mm_shuffle_ps(v, v, 0xAA);
    default: return _mm_shuffle_ps(v, v, 0xFF);
  }
}

// (FS.y·FT.z, FS.z·FT.x, FS.x·FT.y)
inline __m128 outer(__m128 a, __m128 b) {
  // The w lane holds a product of the two w components that means nothing; the forced xyz mask
  // keeps it out of ACC, VF and the flags.
  return _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2)));
}

// By magnitude, sign apart: exponent-255 patterns are numbers to the VU.
u32 clip_judgement(__m128 a, __m128 b) {
  // All comparisons are against the w of the second operand. Being strict, they leave a component
  // equal to w in magnitude unflagged.
  const __m128i w = _mm_shuffle_epi32(vu1_magnitude(b), 0xFF);
  const __m128i over = _mm_cmpgt_epi32(vu1_magnitude(a), w);
  const __m128i neg = _mm_srai_epi32(_mm_castps_si128(a), 31);
  const u32 gt = (u32)_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(neg, over))) & 7;
  const u32 lt = (u32)_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(neg, over))) & 7;
  // Component bits c to judgement bits 2c (greater) and 2c + 1 (less).
  static const u8 spread[8] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15};
  // With FS = (2, -3, 5) and w = 1, gt is 5 and spreads to 0x11, lt is 2 and spreads to 0x04,
  // shifted to 0x08; the judgement is 0x19.
  return spread[gt] | (u32)(spread[lt] << 1);
}

}  // namespace

// mac_n counts records and the last eight are kept in a ring. The search goes from newest to
// oldest and takes the first whose ready cycle has come.
u32 pc_vu1::mac_now(void) {
  const u32 n = vu.mac_n;
  const u32 k = n < 8 ? n : 8;
  for (u32 j = 1; j <= k; ++j) {
    const u32 s = (n - j) & 7;
    if (!vu1_later(vu.mac_ready[s], vu.cycle)) return vu.mac_val[s];
  }
  // Eight or more records and none landed: the oldest one held stands in. With n = 10 the ring
  // holds records 2 to 9, and slot 10 & 7 = 2 is the oldest. With fewer, the value committed
  // before them still applies.
  if (n > 7) return vu.mac_val[n & 7];
  return vu.mac_committed;
}

u32 pc_vu1::clip_now(void) {
  const u32 n = vu.clip_n;
  const u32 k = n < 8 ? n : 8;
  for (u32 j = 1; j <= k; ++j) {
    const u32 s = (n - j) & 7;
    if (!vu1_later(vu.clip_ready[s], vu.cycle)) return vu.clip_val[s];
  }
  if (n > 7) return vu.clip_val[n & 7];
  return vu.clip_committed;
}

// Builds the 12-bit status on demand. Bits 0 and 1 come from the current MAC value, while bits 6
// and 7 also gather every record noted in status_seen. With no stored sticky bits, seen = 0x10 and
// MAC = 0x02 give 0x80 | 0x01 = 0x81.
u32 pc_vu1::status_now(void) {
  const u32 seen = vu.status_seen;
  u32 s = vu.status_sticky | ((seen & 0x0F) ? 0x40 : 0) | ((seen & 0xF0) ? 0x80 : 0);
  s &= 0xFC0;
  const u32 mac = mac_now();
  if (mac & 0x0F) s |= 1;
  if (mac & 0xF0) s |= 2;
  return s;
}

// An operation still in flight is waited for first, because only one pending result can be held.
// Until q_ready the old Q remains the visible one.
void pc_vu1::q_set(u32 latency, f32 value) {
  vu1_wait_q();
  vu.q_next = vu1_saturate(value);
  vu.q_ready = vu.cycle + latency;
  vu.q_busy = 1;
}

void pc_vu1::p_set(u32 latency, f32 value) {
  vu1_wait_p();
  vu.p_next = vu1_no_denormal(vu1_saturate(value));
  vu.p_ready = vu.cycle + latency;
  vu.p_busy = 1;
}

void pc_vu1::xgkick(u32 addr) {
  ++pc_stat_xgkick;
  if (vu1_kick_capture) {
    if (vu1_kick_count < VU1_CHECK_KICKS) {
      vu1_kick_copy &k = vu1_kicks[vu1_kick_count];
      // The whole memory is copied because the program may overwrite the packet after the kick,
      // and the check compares and sends it only once the run is over.
      memcpy(k.mem, vu1_mem, sizeof k.mem);
      k.addr = addr & 0xFFFF;
    }
    // Counts on past the capacity, so that the check still notices differing numbers of kicks;
    // readers must cap it before indexing vu1_kicks.
    ++vu1_kick_count;
    return;
  }
  const u64 t0 = __rdtsc();
  static_assert(VU1_MEM_QWORDS == GIF_KICK_QWORDS);
  gif_xgkick(vu1_mem, addr & 0xFFFF);
  pc_tsc_kick += __rdtsc() - t0;
}

// stop is -1 while no E bit has been met, 0 when the next pair is the last, and a positive number
// when that many more pairs precede the last. pairs carries what a translation already ran, so the
// statistics and the runaway limit cover the whole program. Returns the total.
extern "C" u32 vu1_interp(s32 stop, u32 pairs, u32 start) {
  u32 pc = vu.pc % VU1_CODE_INSNS;
  // taken and target always describe the branch of the previous pair, which is what produces the
  // delay slot.
  u32 taken = branch_pending;
  u32 target = branch_target;
  branch_pending = 0;
  for (;;) {
    if (!dec_ok[pc]) decode(pc);
    const Decoded &d = dec[pc];
    vu.pc = pc;

    // Upper operation into a result held aside.
    __m128 res = _mm_setzero_ps();
    u32 clip_j = 0;
    if (d.uop != U_NONE) {
      vu1_stall(d.fs);
      const __m128 a = vu1_vf(d.fs);
      __m128 b;
      switch (d.kind) {
        case B_VEC:
          vu1_stall(d.ft);
          b = vu1_vf(d.ft);
          break;
        case B_BC:
          vu1_stall(d.ft);
          b = bcast(vu1_vf(d.ft), d.bc);
          break;
        case B_Q:
          b = _mm_set1_ps(vu1_q_read());
          break;
        case B_I:
          b = _mm_set1_ps(vu.i);
          break;
        default:
          b = _mm_setzero_ps();
          break;
      }
      const __m128 acc = _mm_load_ps(vu.acc);
      switch (d.uop) {
        case U_ADD: res = vu1_clamp(_mm_add_ps(a, b)); break;
        case U_SUB: res = vu1_clamp(_mm_sub_ps(a, b)); break;
        case U_MADD: res = vu1_clamp(_mm_add_ps(acc, _mm_mul_ps(a, b))); break;
        case U_MSUB: res = vu1_clamp(_mm_sub_ps(acc, _mm_mul_ps(a, b))); break;
        case U_MUL: res = vu1_clamp(_mm_mul_ps(a, b)); break;
        case U_MAX: res = _mm_max_ps(a, b); break;
        case U_MINI: res = _mm_min_ps(a, b); break;
        case U_ITOF: res = _mm_mul_ps(_mm_cvtepi32_ps(_mm_castps_si128(a)), _mm_set1_ps(itof_scale[d.scale])); break;
        case U_FTOI: res = vu1_ftoi(a, ftoi_scale[d.scale]); break;
        case U_ABS: res = _mm_andnot_ps(_mm_set1_ps(-0.0f), a); break;
        case U_CLIP: clip_j = clip_judgement(a, b); break;
        case U_OPMULA: res = vu1_clamp(outer(a, b)); break;
        case U_OPMSUB: res = vu1_clamp(_mm_sub_ps(acc, outer(a, b))); break;
        default: break;
      }
    }

    // Lower operation; it reads registers from before the upper result.
    u32 new_target = 0;
    // Must come before the upper result is stored: a lower operation reading the register the
    // upper half writes has to see the old value. If both write the same register, the upper
    // result lands last.
    const u32 new_taken = d.ibit ? 0 : (u32)exec_lower(d, pc, new_target);

    // Upper result.
    if (d.uop != U_NONE) {
      if (d.uop == U_CLIP) {
        // Six bits per judgement, the newest lowest. The shift starts from the newest record,
        // landed or not, so back-to-back CLIPs do not lose one another.
        vu1_clip_record((vu1_clip_newest() << 6) | clip_j);
      } else if (d.wacc) {
        const __m128 m = dest_mask[d.udest].v;
        _mm_store_ps(vu.acc, _mm_or_ps(_mm_and_ps(m, res), _mm_andnot_ps(m, _mm_load_ps(vu.acc))));
      } else if (d.fd) {
        vu1_vf_write(d.fd, res, d.udest);
        vu.vf_ready[d.fd] = vu.cycle + VU1_VF_LATENCY;
      }
      // Recorded from the result itself, so an operation aimed at VF0 still sets flags although
      // its value is dropped.
      if (d.flags && uses_mac) vu1_mac_record(vu1_mac_of(res, d.udest));
    }
    if (d.ibit) vu.i = pc_bits_f32(d.ival);

    vu.vi[0] = 0;
    vu.cycle += 1;
    pairs += 1;

    // Leaves before pc moves on, so vu.pc remains at the last executed pair. That pair's own
    // branch is kept for the exit below.
    if (stop == 0) {
      taken = new_taken;
      target = new_target;
      break;
    }
    // A branch at 10 to 40 goes to 11 first, as taken was still 0 then; after 11 has run, taken is
    // 1 and pc becomes 40.
    pc = taken ? target : (pc + 1) % VU1_CODE_INSNS;
    // The pair after the one with the E bit still runs: an E bit at 20 sets stop to 0, 21 executes
    // and the loop ends there.
    if (d.ebit)
      stop = 0;
    else if (stop > 0)
      --stop;
    taken = new_taken;
    target = new_target;

    // Ends programs that never reach an E bit, which would otherwise hang the caller. vu.pc is
    // moved to the pair that would have run next.
    if (pairs > VU1_RUNAWAY_PAIRS) {
      vu.pc = pc;
      pc_log("VU1: program at %u ran away (pc %u), stopped", start, pc);
      pc_vif_dump("VU1 program ran away");
      break;
    }
  }
  branch_pending = taken;
  branch_target = target;
  // A translation that hands over does not add its own pairs, so adding the full total here counts
  // them once.
  pc_stat_pairs += pairs;
  pc_prog_pairs[start % VU1_CODE_INSNS] += pairs;
  pc_prog_calls[start % VU1_CODE_INSNS] += 1;
  return pairs;
}

// Gives out the live state, not a copy: changes made through the reference affect the next run.
vu1_state &vu1_state_for_tests(void) { return vu; }
void vu1_set_branch_for_tests(u32 pending, u32 target) {
  branch_pending = pending;
  branch_target = target;
}
u32 vu1_mac_now_for_tests(void) { return mac_now(); }
void vu1_xgkick_for_tests(u32 addr) { xgkick(addr); }
