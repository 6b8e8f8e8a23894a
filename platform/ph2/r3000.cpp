// The R3000 interpreter. Runs on the audio thread for every rendered piece:
// one jump table on the primary opcode, one on SPECIAL's function field,
// IOP memory read and written in place, nothing allocated.
#include "platform/ph2/r3000.h"

#include <cstring>

alignas(64) u8 r3k_ram[R3K_RAM_SIZE];

namespace {

constexpr u32 PHYS_MASK = 0x1FFFFFFF;  // kseg0/kseg1 fold onto the physical space
constexpr u32 RAM_END = 0x1F7FFFFF;    // last address that reaches memory
constexpr u32 RAM_MASK = R3K_RAM_SIZE - 1;

inline bool in_ram(u32 addr) { return (addr & PHYS_MASK) <= RAM_END; }

// In-memory reads and writes; the caller has checked in_ram.
inline u32 word_at(u32 addr) {
  u32 v;
  memcpy(&v, r3k_ram + (addr & RAM_MASK & ~3u), 4);
  return v;
}
inline void put_word(u32 addr, u32 v) { memcpy(r3k_ram + (addr & RAM_MASK & ~3u), &v, 4); }
inline u16 half_at(u32 addr) {
  u16 v;
  memcpy(&v, r3k_ram + (addr & RAM_MASK & ~1u), 2);
  return v;
}
inline void put_half(u32 addr, u16 v) { memcpy(r3k_ram + (addr & RAM_MASK & ~1u), &v, 2); }

inline u32 load_word(u32 addr) { return in_ram(addr) ? word_at(addr) : 0; }

}  // namespace

u32 r3k_lw(u32 addr) { return load_word(addr); }
u32 r3k_lh(u32 addr) { return in_ram(addr) ? half_at(addr) : 0; }
u32 r3k_lb(u32 addr) { return in_ram(addr) ? r3k_ram[addr & RAM_MASK] : 0; }

void r3k_sw(u32 addr, u32 value) {
  if (in_ram(addr)) put_word(addr, value);
}
void r3k_sh(u32 addr, u32 value) {
  if (in_ram(addr)) put_half(addr, (u16)value);
}
void r3k_sb(u32 addr, u32 value) {
  if (in_ram(addr)) r3k_ram[addr & RAM_MASK] = (u8)value;
}

s32 r3k_run(r3k_regs *regs, u32 count, u32 *out) {
  u32 *const r = regs->r;
  u32 pc = regs->pc;
  u32 npc = regs->npc;
  u32 w = 0;
  u32 at = 0;
  s32 result = R3K_DONE;

  for (; count != 0; --count) {
    if (!in_ram(pc)) {
      pc = npc;
      npc += 4;
      continue;
    }
    w = word_at(pc);
    at = pc;
    // From here pc is the delay slot's address and npc the one after it:
    // a branch replaces npc, so the delay slot still runs.
    pc = npc;
    npc += 4;

    const u32 rs = (w >> 21) & 31;
    const u32 rt = (w >> 16) & 31;
    const u32 simm = (u32)(s32)(s16)w;

    switch (w >> 26) {
      case 0: {  // SPECIAL
        const u32 rd = (w >> 11) & 31;
        switch (w & 63) {
          case 0:
            r[rd] = r[rt] << ((w >> 6) & 31);
            break;
          case 2:
            r[rd] = r[rt] >> ((w >> 6) & 31);
            break;
          case 3:
            r[rd] = (u32)((s32)r[rt] >> ((w >> 6) & 31));
            break;
          case 4:
            r[rd] = r[rt] << (r[rs] & 31);
            break;
          case 6:
            r[rd] = r[rt] >> (r[rs] & 31);
            break;
          case 7:
            r[rd] = (u32)((s32)r[rt] >> (r[rs] & 31));
            break;
          case 8:  // JR
            npc = r[rs];
            break;
          case 9: {  // JALR
            const u32 target = r[rs];
            r[rd] = npc;
            npc = target;
            break;
          }
          case 12:  // SYSCALL
            *out = (w >> 6) & 0xFFFFF;
            result = R3K_SYSCALL;
            goto stop;
          case 13:  // BREAK
            *out = at;
            goto fault;
          case 16:
            r[rd] = regs->hi;
            break;
          case 17:
            regs->hi = r[rs];
            break;
          case 18:
            r[rd] = regs->lo;
            break;
          case 19:
            regs->lo = r[rs];
            break;
          case 24: {  // MULT
            const s64 p = (s64)(s32)r[rs] * (s32)r[rt];
            regs->lo = (u32)p;
            regs->hi = (u32)((u64)p >> 32);
            break;
          }
          case 25: {  // MULTU
            const u64 p = (u64)r[rs] * r[rt];
            regs->lo = (u32)p;
            regs->hi = (u32)(p >> 32);
            break;
          }
          case 26: {  // DIV
            const s32 n = (s32)r[rs];
            const s32 d = (s32)r[rt];
            if (d == 0) {
              regs->lo = n < 0 ? 1u : 0xFFFFFFFFu;
              regs->hi = (u32)n;
            } else if (n == INT32_MIN && d == -1) {
              regs->lo = 0x80000000u;
              regs->hi = 0;
            } else {
              regs->lo = (u32)(n / d);
              regs->hi = (u32)(n % d);
            }
            break;
          }
          case 27: {  // DIVU
            const u32 n = r[rs];
            const u32 d = r[rt];
            if (d == 0) {
              regs->lo = 0xFFFFFFFFu;
              regs->hi = n;
            } else {
              regs->lo = n / d;
              regs->hi = n % d;
            }
            break;
          }
          case 32:  // ADD and ADDU: no overflow trap
          case 33:
            r[rd] = r[rs] + r[rt];
            break;
          case 34:
          case 35:
            r[rd] = r[rs] - r[rt];
            break;
          case 36:
            r[rd] = r[rs] & r[rt];
            break;
          case 37:
            r[rd] = r[rs] | r[rt];
            break;
          case 38:
            r[rd] = r[rs] ^ r[rt];
            break;
          case 39:
            r[rd] = ~(r[rs] | r[rt]);
            break;
          case 42:
            r[rd] = (s32)r[rs] < (s32)r[rt];
            break;
          case 43:
            r[rd] = r[rs] < r[rt];
            break;
          default:
            *out = w;
            goto fault;
        }
        break;
      }
      case 1: {  // REGIMM: bit 16 BGEZ/BLTZ, bit 20 link, taken or not
        const bool taken = (w & (1u << 16)) ? (s32)r[rs] >= 0 : (s32)r[rs] < 0;
        if (w & (1u << 20)) r[31] = npc;
        if (taken) npc = pc + (simm << 2);
        break;
      }
      case 2:  // J
        npc = (pc & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2);
        break;
      case 3:  // JAL
        r[31] = npc;
        npc = (pc & 0xF0000000u) | ((w & 0x03FFFFFFu) << 2);
        break;
      case 4:
        if (r[rs] == r[rt]) npc = pc + (simm << 2);
        break;
      case 5:
        if (r[rs] != r[rt]) npc = pc + (simm << 2);
        break;
      case 6:
        if ((s32)r[rs] <= 0) npc = pc + (simm << 2);
        break;
      case 7:
        if ((s32)r[rs] > 0) npc = pc + (simm << 2);
        break;
      case 8:  // ADDI and ADDIU: no overflow trap
      case 9:
        r[rt] = r[rs] + simm;
        break;
      case 10:
        r[rt] = (s32)r[rs] < (s32)simm;
        break;
      case 11:
        r[rt] = r[rs] < simm;
        break;
      case 12:
        r[rt] = r[rs] & (w & 0xFFFF);
        break;
      case 13:
        r[rt] = r[rs] | (w & 0xFFFF);
        break;
      case 14:
        r[rt] = r[rs] ^ (w & 0xFFFF);
        break;
      case 15:
        r[rt] = w << 16;
        break;
      case 16:  // COP0: MFC0 reads 0, the rest does nothing
        if (rs == 0) r[rt] = 0;
        break;
      case 32: {  // LB
        const u32 a = r[rs] + simm;
        r[rt] = in_ram(a) ? (u32)(s32)(s8)r3k_ram[a & RAM_MASK] : 0;
        break;
      }
      case 33: {  // LH
        const u32 a = r[rs] + simm;
        r[rt] = in_ram(a) ? (u32)(s32)(s16)half_at(a) : 0;
        break;
      }
      case 34: {  // LWL: the word's low bytes into the register's high ones
        const u32 a = r[rs] + simm;
        const u32 sh = (a & 3) * 8;
        r[rt] = (r[rt] & (0x00FFFFFFu >> sh)) | (load_word(a) << (24 - sh));
        break;
      }
      case 35:
        r[rt] = load_word(r[rs] + simm);
        break;
      case 36: {  // LBU
        const u32 a = r[rs] + simm;
        r[rt] = in_ram(a) ? r3k_ram[a & RAM_MASK] : 0;
        break;
      }
      case 37: {  // LHU
        const u32 a = r[rs] + simm;
        r[rt] = in_ram(a) ? half_at(a) : 0;
        break;
      }
      case 38: {  // LWR: the word's high bytes into the register's low ones
        const u32 a = r[rs] + simm;
        const u32 sh = (a & 3) * 8;
        r[rt] = (r[rt] & (0xFFFFFF00u << (24 - sh))) | (load_word(a) >> sh);
        break;
      }
      case 40: {  // SB
        const u32 a = r[rs] + simm;
        if (in_ram(a)) r3k_ram[a & RAM_MASK] = (u8)r[rt];
        break;
      }
      case 41: {  // SH
        const u32 a = r[rs] + simm;
        if (in_ram(a)) put_half(a, (u16)r[rt]);
        break;
      }
      case 42: {  // SWL
        const u32 a = r[rs] + simm;
        if (in_ram(a)) {
          const u32 sh = (a & 3) * 8;
          put_word(a, (word_at(a) & (0xFFFFFF00u << sh)) | (r[rt] >> (24 - sh)));
        }
        break;
      }
      case 43: {  // SW
        const u32 a = r[rs] + simm;
        if (in_ram(a)) put_word(a, r[rt]);
        break;
      }
      case 46: {  // SWR
        const u32 a = r[rs] + simm;
        if (in_ram(a)) {
          const u32 sh = (a & 3) * 8;
          put_word(a, (word_at(a) & (0x00FFFFFFu >> (24 - sh))) | (r[rt] << sh));
        }
        break;
      }
      default:  // 17-31, 39, 44, 45, 47-63
        *out = w;
        goto fault;
    }
    r[0] = 0;  // whatever wrote it this step
  }
  goto stop;

fault:
  // Back onto the faulting instruction, as if it had not been fetched.
  npc = pc;
  pc = at;
  result = R3K_FAULT;
stop:
  regs->pc = pc;
  regs->npc = npc;
  return result;
}
