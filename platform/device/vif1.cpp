/*
 * Turns a stream of words, fed in pieces of whatever length, into VIF commands and runs each once
 * its data is complete. vif1_transfer reads a code word, asks vif_data_words how much follows and
 * passes both to exec, which notes the command in a ring and then sets registers, stores vectors,
 * loads VU1 code, starts VU1 or hands data to the GIF. The registers persist in vif between calls,
 * and the length of an UNPACK depends on them, so commands must run strictly in stream order.
 * vif1_reset restores the registers and installs the GIF fault hook.
 */
#include "platform/device/vif1.h"

#include <x86intrin.h>

#include <cstring>

#include "platform/core/core.h"
#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/stats.h"
#include "platform/device/dma.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gif.h"

vif1_state pc_vif1::vif;
using pc_vif1::vif;

vif1_state &vif1_state_for_tests(void) { return vif; }

extern "C" {
vif_hist_entry vif_hist[VIF_HIST];
u32 vif_hist_n;
}

namespace {

// Collects the data of the one command split between vif1_transfer calls; a command that arrives
// whole runs from the caller's memory. The next split command overwrites it, so a pointer into it
// must not be kept.
alignas(16) u32 buffer[VIF_BUFFER_WORDS];
int dumps_printed;

// UNPACK fields of a whole code word.
inline u32 up_vl(u32 code) { return vif_unpack_vl(vif_code_cmd(code)); }
inline u32 up_vn(u32 code) { return vif_unpack_vn(vif_code_cmd(code)); }
inline bool up_masked(u32 code) { return vif_unpack_masked(vif_code_cmd(code)); }
inline bool up_unsigned(u32 code) { return (code & VIF_UNPACK_UNSIGNED) != 0; }
inline bool up_add_tops(u32 code) { return (code & VIF_UNPACK_TOPS) != 0; }
inline bool up_v45(u32 code) { return up_vn(code) == 3 && up_vl(code) == 3; }
inline u32 up_elem_bits(u32 code) { return vif_unpack_bits(vif_code_cmd(code)); }
// The 8-bit counts NUM, CL and WL encode 256 as 0. A raw 0 for WL would also divide by zero in the
// cycle arithmetic.
inline u32 or256(u32 v) { return v ? v : 256; }

// Which CMD values exist (everything else is reported as impossible).
struct known_table {
  bool ok[128];
  constexpr known_table() : ok() {
    const u32 cmds[] = {VIF_CMD_NOP,   VIF_CMD_STCYCL, VIF_CMD_OFFSET, VIF_CMD_BASE,  VIF_CMD_ITOP,  VIF_CMD_STMOD,  VIF_CMD_MSKPATH3,
                        VIF_CMD_MARK,  VIF_CMD_FLUSHE, VIF_CMD_FLUSH,  VIF_CMD_FLUSHA, VIF_CMD_MSCAL, VIF_CMD_MSCALF, VIF_CMD_MSCNT,
                        VIF_CMD_STMASK, VIF_CMD_STROW, VIF_CMD_STCOL,  VIF_CMD_MPG,   VIF_CMD_DIRECT, VIF_CMD_DIRECTHL};
    for (u32 c : cmds) ok[c] = true;
    for (u32 c = 0x60; c < 0x80; ++c) ok[c] = true;
  }
};
constexpr known_table known;

// Counts the elements present in the stream. When filling (CL < WL), just the first CL writes of a
// cycle take data: CL 1, WL 4 and NUM 10 make two full cycles with 2 writes over, so 1 * 2 + 1 = 3
// elements.
u32 unpack_elements(u32 code) {
  u32 cl = or256(vif.CL), wl = or256(vif.WL), num = or256(vif_code_num(code));
  if (cl >= wl) return num;
  u32 rest = num % wl;
  return cl * (num / wl) + (rest < cl ? rest : cl);
}

// Rounds up because the next command starts on a word boundary: three V3-8 elements are 72 bits
// and occupy 3 words.
u64 unpack_words(u32 code) { return ((u64)unpack_elements(code) * up_elem_bits(code) + 31) / 32; }

// Reads one 16- or 8-bit component.
inline u32 ext16(const u8 *p, bool usn) {
  u16 v;
  memcpy(&v, p, 2);
  // Sign extension turns 0xFFFF into 0xFFFFFFFF; an unsigned UNPACK keeps it as 0x0000FFFF.
  return usn ? (u32)v : (u32)(s32)(s16)v;
}
inline u32 ext8(const u8 *p, bool usn) { return usn ? (u32)*p : (u32)(s32)(s8)*p; }

// Direct stores: no mask, no addition mode, no filling, not V4-5.
void unpack_fast(u32 code, const u32 *data, u32 addr, u32 num, u32 cl, u32 wl) {
  const u32 vn = up_vn(code), vl = up_vl(code);
  const bool usn = up_unsigned(code);
  const u32 ncomp = vn + 1;
  // Quadwords passed over after every WL writes. This needs cl >= wl, or the subtraction would
  // wrap. With CL 4 and WL 1 the writes land at addr, addr + 4, addr + 8.
  const u32 skip = cl - wl;
  const u8 *src = (const u8 *)data;
  u32 cyc = 0;
  for (u32 j = 0; j < num; ++j) {
    // The mask wraps the address at the end of VU1 data memory, so a long UNPACK continues at
    // quadword 0.
    u32 *q = vu1_mem[addr & (VU1_MEM_QWORDS - 1)].w;
    if (vl == 0) {
      u32 t[4];
      memcpy(t, src, 4 * ncomp);
      src += 4 * ncomp;
      switch (vn) {
        case 0: q[0] = q[1] = q[2] = q[3] = t[0]; break;
        case 1: q[0] = q[2] = t[0]; q[1] = q[3] = t[1]; break;
        // V3 data leaves w as it was; unpack_general does the same through its selector 3.
        case 2: q[0] = t[0]; q[1] = t[1]; q[2] = t[2]; break;
        default: memcpy(q, t, 16); break;
      }
    } else {
      u32 t[4];
      if (vl == 1) {
        for (u32 c = 0; c < ncomp; ++c) t[c] = ext16(src + 2 * c, usn);
        src += 2 * ncomp;
      } else {
        for (u32 c = 0; c < ncomp; ++c) t[c] = ext8(src + c, usn);
        src += ncomp;
      }
      switch (vn) {
        case 0: q[0] = q[1] = q[2] = q[3] = t[0]; break;
        case 1: q[0] = q[2] = t[0]; q[1] = q[3] = t[1]; break;
        case 2: q[0] = t[0]; q[1] = t[1]; q[2] = t[2]; break;
        default: q[0] = t[0]; q[1] = t[1]; q[2] = t[2]; q[3] = t[3]; break;
      }
    }
    ++addr;
    if (++cyc == wl) {
      cyc = 0;
      addr += skip;
    }
  }
}

// Every mode: masks, addition modes, filling writes, V4-5.
void unpack_general(u32 code, const u32 *data, u32 base, u32 num, u32 cl, u32 wl) {
  const u32 vn = up_vn(code), vl = up_vl(code);
  const bool usn = up_unsigned(code), masked = up_masked(code), v45 = up_v45(code);
  const bool filling = cl < wl;
  const u32 ncomp = vn + 1;
  const u32 mode = vif.MODE;
  const u8 *src = (const u8 *)data;
  // Position within the write cycle. It picks the mask row and the COL entry and, when filling,
  // decides whether this write takes data from the stream.
  u32 w = 0;
  for (u32 j = 0; j < num; ++j) {
    // Filling writes go to consecutive quadwords. Otherwise each cycle starts CL further on: with
    // CL 4 and WL 2, the first four writes go to base, base + 1, base + 4 and base + 5.
    u32 addr = filling ? base + j : base + cl * (j / wl) + (j % wl);
    u32 *q = vu1_mem[addr & (VU1_MEM_QWORDS - 1)].w;
    const bool has = !filling || w < cl;
    u32 t[4] = {0, 0, 0, 0};
    if (has) {
      u32 e[4] = {0, 0, 0, 0};
      if (v45) {
        // Read as unsigned so that bit 15 shifts down to 0 or 1; sign extension would drag ones
        // into e[3]. 0x8001 gives 8, 0, 0 and 128.
        u32 v = ext16(src, true);
        src += 2;
        e[0] = (v & 0x1F) << 3;
        e[1] = ((v >> 5) & 0x1F) << 3;
        e[2] = ((v >> 10) & 0x1F) << 3;
        e[3] = (v >> 15) << 7;
      } else {
        for (u32 c = 0; c < ncomp; ++c) {
          if (vl == 0) {
            memcpy(&e[c], src, 4);
            src += 4;
          } else if (vl == 1) {
            e[c] = ext16(src, usn);
            src += 2;
          } else {
            e[c] = ext8(src, usn);
            src += 1;
          }
        }
      }
      switch (v45 ? 3 : vn) {
        case 0: t[0] = t[1] = t[2] = t[3] = e[0]; break;
        case 1: t[0] = t[2] = e[0]; t[1] = t[3] = e[1]; break;
        case 2: t[0] = e[0]; t[1] = e[1]; t[2] = e[2]; break;
        default: memcpy(t, e, 16); break;
      }
    }
    // From the fourth write of a cycle on, the last mask row and COL[3] are reused.
    const u32 row = w < 3 ? w : 3;
    for (u32 c = 0; c < 4; ++c) {
      u32 k;
      if (masked) {
        // Each row has 8 mask bits, two per component: row 1, component 2 is bits 12 and 13. The
        // value selects data (0), ROW (1), COL (2) or no write (3).
        k = (vif.MASK >> (8 * row + 2 * c)) & 3;
      } else if (!has) {
        // Without a mask, a write that has no stream data takes all four components from ROW.
        k = 1;
      } else {
        k = (vn == 2 && !v45 && c == 3) ? 3 : 0;
      }
      switch (k) {
        case 0: {
          u32 v = t[c];
          // Mode 1 adds a constant ROW, while mode 2 stores the sum back so that ROW accumulates.
          // With ROW 10 and data 3 then 4, mode 1 writes 13 and 14, mode 2 writes 13 and 17.
          if (mode == 1) {
            v += vif.ROW[c];
          } else if (mode == 2) {
            v += vif.ROW[c];
            vif.ROW[c] = v;
          }
          q[c] = v;
          break;
        }
        case 1: q[c] = vif.ROW[c]; break;
        case 2: q[c] = vif.COL[row]; break;
        default: break;
      }
    }
    if (++w == wl) w = 0;
  }
}

void unpack(u32 code, const u32 *data) {
  const u32 vl = up_vl(code), vn = up_vn(code);
  const u32 cl = or256(vif.CL), wl = or256(vif.WL), num = or256(vif_code_num(code));
  u32 addr = code & 0x3FF;
  // TOPS is the address the next VU1 start receives as vu1_top, so this places the data in the
  // buffer that program will read.
  if (up_add_tops(code)) addr += vif.TOPS;
  if (vl == 3 && vn != 3) {
    static int reported;
    if (!reported++) pc_log("VIF1: UNPACK 0x%08x has no valid format (vn %u, vl 3), skipped", code, vn);
    return;
  }
  // unpack_fast never looks at MASK, ROW or COL, so each condition here is needed. MODE 3 also
  // takes the general route, where it adds nothing.
  if (!up_masked(code) && vif.MODE == 0 && cl >= wl && !up_v45(code))
    unpack_fast(code, data, addr, num, cl, wl);
  else
    unpack_general(code, data, addr, num, cl, wl);
}

// 32-bit FNV-1a, which lets the trace line tell one uploaded program from another.
u32 fnv1a(const void *p, u32 n) {
  const u8 *b = (const u8 *)p;
  u32 h = 2166136261u;
  for (u32 i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
  return h;
}

void mpg(u32 code, const u32 *data) {
  const u32 n = or256(vif_code_num(code));
  const u32 d = vif_code_imm(code) & (VU1_CODE_INSNS - 1);
  // An upload that runs past the end of code memory continues at instruction 0. With d two short
  // of the end and n = 5, 2 instructions go to the end and 3 to the start.
  const u32 first = n < VU1_CODE_INSNS - d ? n : VU1_CODE_INSNS - d;
  memcpy(&vu1_code[d], data, 8 * first);
  if (first < n) memcpy(&vu1_code[0], data + 2 * first, 8 * (n - first));
  vu1_code_changed(d, n);
  // The collecting buffer is reused by later commands, so its address does not identify a program;
  // null is passed in its place.
  const void *src = data == buffer ? nullptr : data;
  vu1_note_upload(src, d, n);
  static int trace = -1;
  if (trace < 0) trace = pc_env_flag("ZORV_PC_TRACE_MPG");
  if (trace) pc_log("MPG at %u, %u instrs, src %p, fnv %08x", d, n, (const void *)data, fnv1a(data, 8 * n));
}

// VU1 starts fall under VIFCAT_OTHER, so that total includes the time spent in vu1_exec.
int category(u32 cmd) {
  if (cmd >= VIF_CMD_UNPACK) return VIFCAT_UNPACK;
  if (cmd == VIF_CMD_DIRECT || cmd == VIF_CMD_DIRECTHL) return VIFCAT_DIRECT;
  if (cmd == VIF_CMD_MPG) return VIFCAT_MPG;
  return VIFCAT_OTHER;
}

void exec(u32 code, const u32 *data, u32 n) {
  // Recorded before the command runs, so a dump raised from inside it lists that command with the
  // registers it started from. The first two data words are copied, and the dump prints the
  // pointer without reading through it.
  vif_hist_entry &h = vif_hist[vif_hist_n++ % VIF_HIST];
  h.code = code;
  h.cl = vif.CL;
  h.wl = vif.WL;
  h.tops = vif.TOPS;
  h.data0 = n > 0 ? data[0] : 0;
  h.data1 = n > 1 ? data[1] : 0;
  h.data = data;

  const u32 cmd = vif_code_cmd(code), imm = vif_code_imm(code);
  const u64 t0 = __rdtsc();
  switch (cmd) {
    case VIF_CMD_NOP: case VIF_CMD_MSKPATH3: case VIF_CMD_FLUSHE: case VIF_CMD_FLUSH: case VIF_CMD_FLUSHA:
      break;  // VU1 and the GS transfer finish inside the call that starts them
    case VIF_CMD_STCYCL:
      vif.CL = imm & 0xFF;
      vif.WL = (imm >> 8) & 0xFF;
      break;
    case VIF_CMD_OFFSET:
      // Restarts double buffering on the BASE side; the next VU1 start then flips to BASE + OFST.
      vif.DBF = 0;
      vif.OFST = imm & 0x3FF;
      vif.TOPS = vif.BASE;
      break;
    case VIF_CMD_BASE: vif.BASE = imm & 0x3FF; break;
    case VIF_CMD_ITOP: vif.ITOP = imm & 0x3FF; break;
    case VIF_CMD_STMOD: vif.MODE = imm & 3; break;
    case VIF_CMD_MARK: vif.MARK = imm; break;
    case VIF_CMD_MSCAL: case VIF_CMD_MSCALF: vif_start_vu(imm, 0); break;
    case VIF_CMD_MSCNT: vif_start_vu(0, 1); break;
    case VIF_CMD_STMASK: vif.MASK = data[0]; break;
    case VIF_CMD_STROW: memcpy(vif.ROW, data, 16); break;
    case VIF_CMD_STCOL: memcpy(vif.COL, data, 16); break;
    case VIF_CMD_MPG: mpg(code, data); break;
    case VIF_CMD_DIRECT: case VIF_CMD_DIRECTHL: gif_transfer(2, data, imm ? imm : 0x10000); break;
    default:
      if (cmd >= VIF_CMD_UNPACK) {
        unpack(code, data);
        break;
      }
      pc_dma_bad_vif(code);
      pc_vif_dump("impossible VIF command");
      if (pc_trace) pc_log("VIF1: unknown command 0x%08x", code);
      break;
  }
  pc_tsc_vifcat[category(cmd)] += __rdtsc() - t0;
}

}  // namespace

u32 vif_data_words(u32 code, bool *too_big) {
  *too_big = false;
  const u32 cmd = vif_code_cmd(code);
  if (cmd >= VIF_CMD_UNPACK) {
    u64 words = unpack_words(code);
    if (words > VIF_BUFFER_WORDS) {
      *too_big = true;
      return 0;
    }
    return (u32)words;
  }
  switch (cmd) {
    case VIF_CMD_MPG: return 2 * or256(vif_code_num(code));
    case VIF_CMD_STMASK: return 1;
    case VIF_CMD_STROW: case VIF_CMD_STCOL: return 4;
    case VIF_CMD_DIRECT: case VIF_CMD_DIRECTHL: {
      u32 imm = vif_code_imm(code);
      // The immediate counts quadwords, and 0 stands for 65,536 of them: 0x40000 words, exactly
      // what the buffer holds.
      return 4 * (imm ? imm : 0x10000);
    }
    default: return 0;
  }
}

extern "C" void vif1_transfer(const u32 *words, u32 count) {
  u32 i = 0;
  while (i < count) {
    if (vif.need) {
      u32 take = count - i;
      if (take > vif.need - vif.have) take = vif.need - vif.have;
      memcpy(buffer + vif.have, words + i, 4 * take);
      vif.have += take;
      i += take;
      if (vif.have == vif.need) {
        const u32 code = vif.pending, n = vif.need;
        // Cleared before exec, so that no command counts as pending while this one runs.
        vif.need = vif.have = vif.pending = 0;
        exec(code, buffer, n);
      }
      continue;
    }
    const u32 code = words[i++];
    bool too_big;
    const u32 n = vif_data_words(code, &too_big);
    if (too_big) {
      pc_log("VIF1: command 0x%08x wants %u words, dropped", code, (u32)unpack_words(code));
      continue;
    }
    if (n == 0) {
      exec(code, nullptr, 0);
    } else if (count - i >= n) {
      exec(code, words + i, n);  // whole in this element: no copy
      i += n;
    } else {
      // The next pass moves the words that are left into the buffer, and later calls bring the
      // rest. A DIRECT of 2 quadwords with 3 words left takes those now and 5 from the next call.
      vif.pending = code;
      vif.need = n;
      vif.have = 0;
    }
  }
}

extern "C" void vif_exec(u32 code, const u32 *data) {
  bool too_big;
  exec(code, data, data ? vif_data_words(code, &too_big) : 0);
}

extern "C" void vif_start_vu(u32 addr, int cont) {
  // VU1 gets the current TOPS before it flips, and DBF is tested before it toggles. With BASE 100
  // and OFST 50, starts after an OFFSET command see 100, 150, 100 and so on, while UNPACK fills
  // the other buffer.
  vu1_top = vif.TOPS;
  vu1_itop = vif.ITOP;
  vif.TOPS = vif.DBF ? vif.BASE : vif.BASE + vif.OFST;
  vif.DBF ^= 1;
  vu1_exec(cont ? vif.cont_addr : addr % VU1_CODE_INSNS);
  // vu1_final_pc is read after the run has ended; MSCNT resumes at the instruction after it,
  // wrapping at the end of code memory.
  vif.cont_addr = (vu1_final_pc() + 1) % VU1_CODE_INSNS;
}

// A half-collected command is discarded, but the history and the count of printed dumps carry on.
extern "C" int vif1_reset(void) {
  vif = vif1_state{};  // all zero but CL = WL = 1
  gif_set_fault_hook(pc_vif_dump);  // a kicked packet the GIF cannot take shows the commands before it
  return 1;
}

extern "C" void pc_vif_dump(const char *reason) {
  if (dumps_printed >= 2) return;
  ++dumps_printed;
  pc_log("VIF1 history (%s), oldest first:", reason);
  const u32 n = vif_hist_n;
  // At most the last 64 commands are still in the ring. With n = 100 the loop prints 36 to 99,
  // reading slots 36 to 63 and then 0 to 35.
  for (u32 i = n > VIF_HIST ? n - VIF_HIST : 0; i < n; ++i) {
    const vif_hist_entry &h = vif_hist[i % VIF_HIST];
    pc_log("  #%u %08x cmd %02x num %u imm %u | cl %u wl %u tops %u | data %08x %08x @%p", i, h.code,
           vif_code_cmd(h.code), vif_code_num(h.code), vif_code_imm(h.code), h.cl, h.wl, h.tops, h.data0,
           h.data1, h.data);
  }
}
