// Shared by the floating-point trap handlers and the SSE decoder/emulator.
#pragma once
#include <signal.h>
#include <ucontext.h>

#include <cstddef>

#include "platform/console/types.h"

// The i386 signal frame's floating-point area: the legacy FSAVE image, then
// (when `magic` is 0) the FXSAVE image with MXCSR and the XMM registers.
struct pc_fpstate32 {
  u32 cw, sw, tag, ipoff, cssel, dataoff, datasel;
  u8 st[8][10];
  u16 status;
  u16 magic;  // 0: the FXSAVE part below is present; 0xFFFF: legacy only
  u32 fxsr_env[6];
  u32 mxcsr;
  u32 reserved;
  u8 fxsr_st[8][16];
  u32 xmm[8][4];
  u32 padding[44];
  u32 sw_reserved[12];
};
static_assert(offsetof(pc_fpstate32, magic) == 110);
static_assert(offsetof(pc_fpstate32, mxcsr) == 136);
static_assert(offsetof(pc_fpstate32, xmm) == 272);
static_assert(sizeof(pc_fpstate32) == 624);

// MXCSR bits.
enum : u32 {
  MXCSR_FLAGS = 0x003F,     // IE DE ZE OE UE PE
  MXCSR_DAZ = 0x0040,
  MXCSR_MASK_SHIFT = 7,     // mask bit = flag bit << 7
  MXCSR_TRAP_MASKS = 0x0680,  // IM ZM OM: the three the game thread unmasks
  MXCSR_RC = 0x6000,
  MXCSR_FTZ = 0x8000,
  MXCSR_GAME = 0x9940,      // FTZ, DAZ; DE UE PE masked; IE ZE OE unmasked
  MXCSR_DEFAULT = 0x1F80,
};
// Clears the six flags and the three trap masks.
constexpr u32 MXCSR_CLEAR_TRAPS = MXCSR_FLAGS | MXCSR_TRAP_MASKS;  // 0x6BF

constexpr u32 EFLAGS_TF = 0x100;
// OF SF ZF AF PF CF, as (U)COMISS writes them.
enum : u32 { EFLAGS_CF = 0x1, EFLAGS_PF = 0x4, EFLAGS_AF = 0x10, EFLAGS_ZF = 0x40, EFLAGS_SF = 0x80, EFLAGS_OF = 0x800 };
constexpr u32 EFLAGS_COMPARE = EFLAGS_OF | EFLAGS_SF | EFLAGS_ZF | EFLAGS_AF | EFLAGS_PF | EFLAGS_CF;  // 0x8D5

// Largest finite single, the console's result for overflow and division by zero.
constexpr u32 F32_MAX_BITS = 0x7F7FFFFF;

// si_code of a general-protection fault.
constexpr int PC_SI_KERNEL = 128;

namespace pc_fpu {

PC_SIGNAL_ENTRY void fpe_handler(int sig, siginfo_t *info, void *context);
PC_SIGNAL_ENTRY void segv_handler(int sig, siginfo_t *info, void *context);
PC_SIGNAL_ENTRY void trap_handler(int sig, siginfo_t *info, void *context);

extern long game_tid;
extern struct sigaction old_segv, old_fpe, old_trap;
// Set while the game thread single-steps an instruction. Only the game
// thread ever steps (other threads mask their traps instead), so this one
// flag is that thread's own. It is not thread_local: under qemu-user a
// signal return in a threaded process reloads %gs with another thread's
// TLS base.
extern volatile bool step_pending;
extern unsigned long fpu_traps, fpu_steps, fpu_unaligned;
extern bool fpu_log;
constexpr int kMaxLogged = 512;
extern u32 logged[kMaxLogged];
extern int nlogged;
// The program's own code: where emulation and the unaligned fix-up apply.
extern const u8 *code_lo;
extern const u8 *code_hi;

// One decoded SSE instruction.
struct Decoded {
  u8 prefix;   // 0, 0x66, 0xF2 or 0xF3 (F2/F3 wins over 0x66)
  u8 op;       // byte after 0x0F
  u8 reg;      // ModRM reg
  u8 rm;       // ModRM r/m
  bool mem;    // r/m names memory at `ea`
  u8 imm;      // opcode 0xC2 only
  u32 len;     // whole instruction, prefixes included
  u32 ea;
};

// Reads the instruction at `ip` with the interrupted general registers
// (indexed by REG_* of the signal context). False when it is not one this
// decoder handles.
bool decode(const u8 *ip, const greg_t *gregs, Decoded *d);

// A single's bit pattern as the console reads it: exponent 0 is ±0, exponent
// 255 an ordinary huge number.
double ps2_in(u32 bits);
// A double narrowed to a single as the console would store it (current
// rounding mode); overflow and NaN saturate, tiny results become ±0.
u32 ps2_out(double v);

enum ArithOp : u8 { OP_SQRT = 0x51, OP_ADD = 0x58, OP_MUL = 0x59, OP_SUB = 0x5C, OP_MIN = 0x5D, OP_DIV = 0x5E, OP_MAX = 0x5F };
u32 ps2_arith(u8 op, u32 a, u32 b);
double d_arith(u8 op, double a, double b);
bool cmp_pred(int pred, double a, double b);

// Carries out a decoded instruction on the interrupted state. False for an
// opcode/prefix pair that is not emulated (nothing has been changed then).
bool emulate(const Decoded &d, greg_t *gregs, pc_fpstate32 *fp);

// The trap log (standard error, only when it is on).
void log_site(u32 addr, const char *what);

}  // namespace pc_fpu
