// Decoder and emulator for the SSE instructions that trap on the game thread.
#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "platform/core/fpu_internal.h"

namespace pc_fpu {

namespace {

// General registers in x86 encoding order.
const int kGreg[8] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_ESP, REG_EBP, REG_ESI, REG_EDI};

constexpr int kMaxInsnLen = 15;

u32 load_u32(const u8 *p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}

double f64_from(u64 b) {
  double d;
  memcpy(&d, &b, 8);
  return d;
}

// MXCSR of the handler while it computes: the interrupted rounding and
// flush-to-zero/denormals-are-zero controls, every exception masked.
class ComputeCsr {
 public:
  // Rounding must match the interrupted code, yet a trap raised while SIGFPE is blocked would end
  // the process, so all six masks are set. An interrupted 0x9944 gives 0x8040 | 0x1F80 = 0x9FC0.
  explicit ComputeCsr(u32 interrupted) {
    u32 v = (interrupted & (MXCSR_RC | MXCSR_FTZ | MXCSR_DAZ)) | MXCSR_DEFAULT;
    asm volatile("stmxcsr %0" : "=m"(saved_));
    asm volatile("ldmxcsr %0" : : "m"(v) : "memory");
  }
  ~ComputeCsr() { asm volatile("ldmxcsr %0" : : "m"(saved_) : "memory"); }

 private:
  u32 saved_;
};

// NaN or out of range saturates; otherwise truncation, or rounding by the
// current mode for the rounding forms.
u32 to_int32(double v, bool round) {
  // The limits are tested first because the conversion instruction returns 0x80000000 for NaN and
  // for values too large. So 3e9 becomes 0x7FFFFFFF, while 2.7 becomes 2 by truncation or 3 by
  // rounding to nearest.
  if (std::isnan(v) || v >= 2147483647.0) return 0x7FFFFFFFu;
  if (v <= -2147483648.0) return 0x80000000u;
  __m128d x = _mm_set_sd(v);
  return (u32)(round ? _mm_cvtsd_si32(x) : _mm_cvttsd_si32(x));
}

// The source operand: `n` bytes of memory at the effective address, or the
// XMM register named by r/m.
void read_src(const Decoded &d, const pc_fpstate32 *fp, void *out, size_t n) {
  // Only n bytes are read, since memory past a scalar operand may not be mapped. Working on a copy
  // also lets source and destination be the same register.
  if (d.mem)
    memcpy(out, (const void *)(uintptr_t)d.ea, n);
  else
    memcpy(out, fp->xmm[d.rm], n);
}

double lane_d(const u32 *lanes, int i) {
  u64 b = (u64)lanes[2 * i] | ((u64)lanes[2 * i + 1] << 32);
  return f64_from(b);
}

// The low word goes first: 1.0 is stored as 0, then 0x3FF00000. The other lane is untouched.
void set_lane_d(u32 *lanes, int i, double v) {
  u64 b = pc_f64_bits(v);
  lanes[2 * i] = (u32)b;
  lanes[2 * i + 1] = (u32)(b >> 32);
}

u32 compare_flags(double a, double b) {
  // Unordered sets all three flags, as UCOMISS does. Operands from ps2_in are never NaN, so only
  // the double forms get here.
  if (std::isnan(a) || std::isnan(b)) return EFLAGS_ZF | EFLAGS_PF | EFLAGS_CF;
  if (a == b) return EFLAGS_ZF;
  if (a < b) return EFLAGS_CF;
  return 0;
}

bool is_arith(u8 op) {
  switch (op) {
    // Listed one by one because 0x5A and 0x5B, in the middle of this range, are conversions.
    case OP_SQRT: case OP_ADD: case OP_MUL: case OP_SUB: case OP_MIN: case OP_DIV: case OP_MAX:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Accepts two-byte opcodes by their shape, without checking that they are SSE instructions; the
// callers choose the ones they act on. Other prefixes, such as a segment override, fail at the
// 0x0F test.
bool decode(const u8 *ip, const greg_t *gregs, Decoded *d) {
  const u8 *p = ip;
  bool opsize = false;
  u8 rep = 0;
  for (;; ++p) {
    // Twelve prefix bytes are already too many: with 0x0F, the opcode and ModRM they would fill
    // the 15 bytes an x86 instruction may have.
    if (p - ip >= kMaxInsnLen - 3) return false;
    if (*p == 0x66)
      opsize = true;
    else if (*p == 0xF2 || *p == 0xF3)
      rep = *p;
    else
      break;
  }
  if (*p++ != 0x0F) return false;
  d->op = *p++;
  if (d->op == 0x38 || d->op == 0x3A || d->op == 0x0F) return false;  // three-byte escapes
  d->prefix = rep ? rep : (opsize ? 0x66 : 0);
  u8 modrm = *p++;
  u8 mod = modrm >> 6;
  d->reg = (modrm >> 3) & 7;
  d->rm = modrm & 7;
  d->mem = mod != 3;
  d->ea = 0;
  if (d->mem) {
    u32 ea;
    if (d->rm == 4) {
      u8 sib = *p++;
      u8 scale = sib >> 6, index = (sib >> 3) & 7, base = sib & 7;
      // Index 4 means no index register. For [eax+ecx*4-16] with eax 0x2000 and ecx 3, this gives
      // 12, the base makes it 0x200C, and the displacement below makes it 0x1FFC.
      ea = index == 4 ? 0 : (u32)gregs[kGreg[index]] << scale;
      if (base == 5 && mod == 0) {
        ea += load_u32(p);
        p += 4;
      } else {
        ea += (u32)gregs[kGreg[base]];
      }
    } else if (d->rm == 5 && mod == 0) {
      ea = load_u32(p);
      p += 4;
    } else {
      ea = (u32)gregs[kGreg[d->rm]];
    }
    if (mod == 1) {
      // The byte is sign-extended before the addition, which wraps at 32 bits: 0xF0 adds
      // 0xFFFFFFF0, that is -16.
      ea += (u32)(s32)(s8)*p++;
    } else if (mod == 2) {
      ea += load_u32(p);
      p += 4;
    }
    d->ea = ea;
  }
  d->imm = 0;
  // No other opcode has its immediate counted. One that carries an immediate must be added here
  // before it is emulated, or the new EIP would land inside the instruction.
  if (d->op == 0xC2) d->imm = *p++;
  d->len = (u32)(p - ip);
  return true;
}

double ps2_in(u32 bits) {
  u64 sign = (u64)(bits >> 31) << 63;
  u32 exp = (bits >> 23) & 0xFF;
  // Denormals also become zero here, with their sign kept.
  if (exp == 0) return f64_from(sign);
  // Exponent 255 is just the largest binade: rebias without special cases.
  u64 b = sign | ((u64)(exp - 127 + 1023) << 52) | ((u64)(bits & 0x7FFFFF) << 29);
  // Infinity and NaN patterns turn into finite numbers: 0x7F800000 gets exponent 255 - 127 + 1023
  // = 1151, which is 2^128, and 0x7FC00000 is 1.5 times that.
  return f64_from(b);
}

u32 ps2_out(double v) {
  u32 sign = (u32)(pc_f64_bits(v) >> 63) << 31;
  // The limit is the largest finite single, so 2^128 is stored as 0x7F7FFFFF and never as
  // infinity.
  if (std::isnan(v) || std::fabs(v) > 3.4028234663852886e38) return sign | F32_MAX_BITS;
  volatile float f = (float)v;  // rounds by the current mode
  u32 b = pc_f32_bits(f);
  u32 exp = (b >> 23) & 0xFF;
  if (exp == 255) return sign | F32_MAX_BITS;
  // A result below the normal range, such as 2^-130, keeps only its sign.
  if (exp == 0) return sign;
  return b;
}

// Inputs stay below 2^129, so no product or sum can overflow a double; range limits apply only
// when ps2_out narrows the result.
u32 ps2_arith(u8 op, u32 a, u32 b) {
  double x = ps2_in(a), y = ps2_in(b);
  double r;
  switch (op) {
    case OP_ADD: r = x + y; break;
    case OP_SUB: r = x - y; break;
    case OP_MUL: r = x * y; break;
    case OP_MIN: r = x < y ? x : y; break;
    case OP_MAX: r = x > y ? x : y; break;
    case OP_DIV:
      // Tested on the converted value, so a denormal divisor counts as zero. The sign is that of
      // the quotient: 1.0 / -0 gives 0xFF7FFFFF, and 0 / 0 saturates too.
      if (y == 0) return ((a ^ b) & 0x80000000u) | F32_MAX_BITS;
      r = x / y;
      break;
    // The root is taken of the magnitude, so -4 gives 2. Only the source operand counts; x is
    // unused.
    case OP_SQRT: r = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(std::fabs(y)))); break;
    default: return a;
  }
  return ps2_out(r);
}

// Doubles keep IEEE results, unlike singles: 1 / 0 is infinity and the root of -1 is NaN. MIN and
// MAX return b when the operands are equal or unordered, as the instructions do.
double d_arith(u8 op, double a, double b) {
  switch (op) {
    case OP_ADD: return a + b;
    case OP_SUB: return a - b;
    case OP_MUL: return a * b;
    case OP_MIN: return a < b ? a : b;
    case OP_MAX: return a > b ? a : b;
    case OP_DIV: return a / b;
    case OP_SQRT: return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(b)));
    default: return a;
  }
}

bool cmp_pred(int pred, double a, double b) {
  bool unord = std::isnan(a) || std::isnan(b);
  switch (pred & 7) {
    case 0: return !unord && a == b;  // EQ
    case 1: return !unord && a < b;   // LT
    case 2: return !unord && a <= b;  // LE
    case 3: return unord;             // UNORD
    case 4: return unord || a != b;   // NEQ
    case 5: return unord || !(a < b);   // NLT
    case 6: return unord || !(a <= b);  // NLE
    default: return !unord;           // ORD
  }
}

// Results go into the saved registers and take effect when the signal returns. EIP and the
// exception flags are left to the caller.
bool emulate(const Decoded &d, greg_t *gregs, pc_fpstate32 *fp) {
  ComputeCsr csr(fp->mxcsr);
  u32 *dst = fp->xmm[d.reg];
  u32 src[4];

  if (is_arith(d.op)) {
    switch (d.prefix) {
      case 0xF3:
        read_src(d, fp, src, 4);
        // Scalar forms write only their own lane; the rest of the register must survive.
        dst[0] = ps2_arith(d.op, dst[0], src[0]);
        return true;
      case 0:
        read_src(d, fp, src, 16);
        for (int i = 0; i < 4; ++i) dst[i] = ps2_arith(d.op, dst[i], src[i]);
        return true;
      case 0xF2:
        read_src(d, fp, src, 8);
        set_lane_d(dst, 0, d_arith(d.op, lane_d(dst, 0), lane_d(src, 0)));
        return true;
      default:  // 0x66
        read_src(d, fp, src, 16);
        for (int i = 0; i < 2; ++i) set_lane_d(dst, i, d_arith(d.op, lane_d(dst, i), lane_d(src, i)));
        return true;
    }
  }

  switch (d.op) {
    case 0x2C:  // CVTT*2SI
    case 0x2D: {  // CVT*2SI
      bool round = d.op == 0x2D;
      double v;
      if (d.prefix == 0xF3) {
        read_src(d, fp, src, 4);
        v = ps2_in(src[0]);
      } else if (d.prefix == 0xF2) {
        read_src(d, fp, src, 8);
        v = lane_d(src, 0);
      } else {
        return false;
      }
      // Here ModRM reg names a general register, not an XMM one.
      gregs[kGreg[d.reg]] = (greg_t)to_int32(v, round);
      return true;
    }
    case 0x2E:  // UCOMIS*
    case 0x2F: {  // COMIS*
      double a, b;
      if (d.prefix == 0) {
        read_src(d, fp, src, 4);
        a = ps2_in(dst[0]);
        b = ps2_in(src[0]);
      } else if (d.prefix == 0x66) {
        read_src(d, fp, src, 8);
        a = lane_d(dst, 0);
        b = lane_d(src, 0);
      } else {
        return false;
      }
      u32 fl = (u32)gregs[REG_EFL] & ~EFLAGS_COMPARE;
      gregs[REG_EFL] = (greg_t)(fl | compare_flags(a, b));
      return true;
    }
    case 0x5A:
      switch (d.prefix) {
        case 0xF3:  // CVTSS2SD
          read_src(d, fp, src, 4);
          set_lane_d(dst, 0, ps2_in(src[0]));
          return true;
        case 0xF2:  // CVTSD2SS
          read_src(d, fp, src, 8);
          dst[0] = ps2_out(lane_d(src, 0));
          return true;
        case 0x66:  // CVTPD2PS
          read_src(d, fp, src, 16);
          dst[0] = ps2_out(lane_d(src, 0));
          dst[1] = ps2_out(lane_d(src, 1));
          dst[2] = dst[3] = 0;
          return true;
        default: {  // CVTPS2PD
          read_src(d, fp, src, 8);
          // Both inputs are taken from the copy before any write, because storing lane 0
          // overwrites word 1, the second input when both operands are one register.
          double lo = ps2_in(src[0]), hi = ps2_in(src[1]);
          set_lane_d(dst, 0, lo);
          set_lane_d(dst, 1, hi);
          return true;
        }
      }
    case 0x5B:  // CVTTPS2DQ (F3), CVTPS2DQ (66)
      // Without a prefix this opcode converts integers to singles, which can raise none of the
      // three unmasked traps.
      if (d.prefix != 0xF3 && d.prefix != 0x66) return false;
      read_src(d, fp, src, 16);
      for (int i = 0; i < 4; ++i) dst[i] = to_int32(ps2_in(src[i]), d.prefix == 0x66);
      return true;
    case 0xC2:  // CMPSS, CMPPS, CMPSD, CMPPD
      switch (d.prefix) {
        case 0xF3:
          read_src(d, fp, src, 4);
          dst[0] = cmp_pred(d.imm, ps2_in(dst[0]), ps2_in(src[0])) ? 0xFFFFFFFFu : 0;
          return true;
        case 0:
          read_src(d, fp, src, 16);
          for (int i = 0; i < 4; ++i) dst[i] = cmp_pred(d.imm, ps2_in(dst[i]), ps2_in(src[i])) ? 0xFFFFFFFFu : 0;
          return true;
        default: {
          int lanes = d.prefix == 0xF2 ? 1 : 2;
          read_src(d, fp, src, 8 * lanes);
          for (int i = 0; i < lanes; ++i) {
            u32 m = cmp_pred(d.imm, lane_d(dst, i), lane_d(src, i)) ? 0xFFFFFFFFu : 0;
            // A double's mask fills both of its words, as later bitwise selects expect.
            dst[2 * i] = dst[2 * i + 1] = m;
          }
          return true;
        }
      }
    default:
      return false;
  }
}

}  // namespace pc_fpu
