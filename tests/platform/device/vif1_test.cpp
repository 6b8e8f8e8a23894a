/*
 * Feeds command streams to VIF1 through vif1_transfer and checks what lands in its registers, in
 * VU1's data and code memory and at the GIF. Unpacking is covered three ways: a table with
 * worked-out results, the simple cases again through the masked path, and random settings against
 * a slow, plain version of the rules. The device state is global and outlives a test, so a test
 * resets VIF1 before it sends anything. Many streams end in a MARK command, which is decoded as
 * one only if the command before it took exactly its own data words.
 */
#include "platform/device/vif1.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "platform/device/vu1.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gif.h"
#include "support/capture.h"

namespace {

// VIF1's registers, which the checks read and the set-ups write.
vif1_state &vif = vif1_state_for_tests();

constexpr u32 E = 0xEEEEEEEEu;  // untouched memory
using Q = std::array<u32, 4>;

// The fields are not masked: a num above 255 would spill into the command byte, so callers cut it
// to 8 bits and pass 0 for 256.
u32 code(u32 cmd, u32 num, u32 imm) { return cmd << 24 | num << 16 | imm; }
// The low command bits are vl, then vn, then the mask flag. V3-16 is vn 2 and vl 1, so its low
// bits are 1001.
u32 unpack_code(u32 vn, u32 vl, bool m, u32 num, u32 imm) {
  return code(VIF_CMD_UNPACK | (m ? 0x10 : 0) | vn << 2 | vl, num, imm);
}

// One call stands for one DMA element; tests that cut a stream use several.
void send(std::vector<u32> w) { vif1_transfer(w.data(), (u32)w.size()); }

void fill_data_mem(u32 v) {
  for (auto &q : vu1_mem) q.w[0] = q.w[1] = q.w[2] = q.w[3] = v;
}

// Wraps the address like the unpacker does, so the case at 1022 can list its four quadwords in a
// row: 1022, 1023, 0 and 1.
Q mem_at(u32 qw) {
  const vu1_qword &q = vu1_mem[qw % VU1_MEM_QWORDS];
  return {q.w[0], q.w[1], q.w[2], q.w[3]};
}

// The defaults describe the simplest unpack: S-32, one vector, CL = WL = 1, no mask, mode 0. ROW
// and COL hold eight different values, so a wrong component or a wrong cycle shows. A case names
// just the fields it changes, in the order they are declared here, as designated initialisers
// require.
struct UnpackCase {
  const char *name;
  u32 vn = 0, vl = 0;
  bool m = false;
  u32 imm = 0;  // address, bit 14 unsigned, bit 15 add TOPS
  u32 num = 1;
  u32 cl = 1, wl = 1, mode = 0, mask = 0, tops = 0;
  Q row = {0x100, 0x101, 0x102, 0x103};
  Q col = {0x200, 0x201, 0x202, 0x203};
  std::vector<u32> data;
  // Where the comparison starts, which need not be where the write starts. The TOPS case writes at
  // 100 + 5 = 105 but compares from 100, to show that the five quadwords before it stay untouched.
  u32 first = 0;
  std::vector<Q> q;  // quadwords from `first` on
  // Compared in modes 1 and 2 only. Difference mode leaves its running sum in ROW, while offset
  // mode must leave ROW as it was set.
  Q row_after = {0x100, 0x101, 0x102, 0x103};
};

constexpr u32 USN = 1u << 14, ADD_TOPS = 1u << 15;
constexpr Q ROWQ = {0x100, 0x101, 0x102, 0x103};

// A mask has one byte for a write cycle and two bits for a component, x lowest. In 0x1BE4, cycle 0
// reads E4 = 11 10 01 00: x is data, y is ROW, z is COL and w is left alone, which gives {1,
// 0x101, 0x200, E}. Cycle 1 reads 1B, the same codes in reverse. Skipping with CL 4 and WL 2
// writes two quadwords and then moves on by four from the cycle's start, so address 10 leads to
// 10, 11, 14 and 15.
const UnpackCase unpack_cases[] = {
    {.name = "S-32", .num = 2, .data = {0x11111111, 0x80000002},
     .q = {{0x11111111, 0x11111111, 0x11111111, 0x11111111}, {0x80000002, 0x80000002, 0x80000002, 0x80000002}}},
    {.name = "S-16 signed", .vl = 1, .num = 2, .data = {0x7FFF8001},
     .q = {{0xFFFF8001, 0xFFFF8001, 0xFFFF8001, 0xFFFF8001}, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}}},
    {.name = "S-16 unsigned", .vl = 1, .imm = USN, .num = 2, .data = {0x7FFF8001},
     .q = {{0x8001, 0x8001, 0x8001, 0x8001}, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}}},
    {.name = "S-8 signed", .vl = 2, .num = 4, .data = {0x7F80FF01},
     .q = {{1, 1, 1, 1}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
           {0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80}, {0x7F, 0x7F, 0x7F, 0x7F}}},
    {.name = "S-8 unsigned", .vl = 2, .imm = USN, .num = 4, .data = {0x7F80FF01},
     .q = {{1, 1, 1, 1}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80, 0x80}, {0x7F, 0x7F, 0x7F, 0x7F}}},
    {.name = "V2-32", .vn = 1, .num = 2, .data = {1, 2, 3, 4}, .q = {{1, 2, 1, 2}, {3, 4, 3, 4}}},
    {.name = "V2-16 signed", .vn = 1, .vl = 1, .data = {0x8000FFFE},
     .q = {{0xFFFFFFFE, 0xFFFF8000, 0xFFFFFFFE, 0xFFFF8000}}},
    {.name = "V2-16 unsigned", .vn = 1, .vl = 1, .imm = USN, .data = {0x8000FFFE},
     .q = {{0xFFFE, 0x8000, 0xFFFE, 0x8000}}},
    {.name = "V2-8 signed", .vn = 1, .vl = 2, .num = 2, .data = {0x04830281},
     .q = {{0xFFFFFF81, 2, 0xFFFFFF81, 2}, {0xFFFFFF83, 4, 0xFFFFFF83, 4}}},
    {.name = "V2-8 unsigned", .vn = 1, .vl = 2, .imm = USN, .num = 2, .data = {0x04830281},
     .q = {{0x81, 2, 0x81, 2}, {0x83, 4, 0x83, 4}}},
    {.name = "V3-32 leaves w", .vn = 2, .num = 2, .data = {1, 2, 3, 4, 5, 6}, .q = {{1, 2, 3, E}, {4, 5, 6, E}}},
    {.name = "V3-16 signed", .vn = 2, .vl = 1, .num = 2, .data = {0xFFFF0001, 0x00048000, 0x00067FFF},
     .q = {{1, 0xFFFFFFFF, 0xFFFF8000, E}, {4, 0x7FFF, 6, E}}},
    {.name = "V3-16 unsigned", .vn = 2, .vl = 1, .imm = USN, .num = 2, .data = {0xFFFF0001, 0x00048000, 0x00067FFF},
     .q = {{1, 0xFFFF, 0x8000, E}, {4, 0x7FFF, 6, E}}},
    {.name = "V3-8 signed", .vn = 2, .vl = 2, .num = 2, .data = {0x8403FE01, 0x00000605},
     .q = {{1, 0xFFFFFFFE, 3, E}, {0xFFFFFF84, 5, 6, E}}},
    {.name = "V3-8 unsigned", .vn = 2, .vl = 2, .imm = USN, .num = 2, .data = {0x8403FE01, 0x00000605},
     .q = {{1, 0xFE, 3, E}, {0x84, 5, 6, E}}},
    {.name = "V4-32", .vn = 3, .data = {1, 2, 3, 4}, .q = {{1, 2, 3, 4}}},
    {.name = "V4-16 signed", .vn = 3, .vl = 1, .data = {0x80000001, 0x7FFFFFFF},
     .q = {{1, 0xFFFF8000, 0xFFFFFFFF, 0x7FFF}}},
    {.name = "V4-16 unsigned", .vn = 3, .vl = 1, .imm = USN, .data = {0x80000001, 0x7FFFFFFF},
     .q = {{1, 0x8000, 0xFFFF, 0x7FFF}}},
    {.name = "V4-8 signed", .vn = 3, .vl = 2, .data = {0x7F80FF01}, .q = {{1, 0xFFFFFFFF, 0xFFFFFF80, 0x7F}}},
    {.name = "V4-8 unsigned", .vn = 3, .vl = 2, .imm = USN, .data = {0x7F80FF01}, .q = {{1, 0xFF, 0x80, 0x7F}}},
    {.name = "V4-5", .vn = 3, .vl = 3, .num = 2, .data = {0x2C41801F}, .q = {{0xF8, 0, 0, 0x80}, {8, 0x10, 0x58, 0}}},
    {.name = "V4-5 ignores the unsigned flag", .vn = 3, .vl = 3, .imm = USN, .num = 2, .data = {0x2C41801F},
     .q = {{0xF8, 0, 0, 0x80}, {8, 0x10, 0x58, 0}}},
    // Masks: code 0 data, 1 ROW, 2 COL of the write cycle, 3 unchanged.
    {.name = "V4-32 mask codes in write cycles 0 and 1", .vn = 3, .m = true, .num = 2, .cl = 4, .wl = 4,
     .mask = 0x00001BE4, .data = {1, 2, 3, 4, 5, 6, 7, 8}, .q = {{1, 0x101, 0x200, E}, {E, 0x201, 0x102, 8}}},
    {.name = "V3-32 masked code 0 writes w 0", .vn = 2, .m = true, .data = {1, 2, 3}, .q = {{1, 2, 3, 0}}},
    {.name = "V3-32 masked, offset mode adds ROW to w", .vn = 2, .m = true, .mode = 1, .row = {10, 20, 30, 40},
     .data = {1, 2, 3}, .q = {{11, 22, 33, 40}}, .row_after = {10, 20, 30, 40}},
    {.name = "V4-32 offset mode", .vn = 3, .mode = 1, .row = {10, 20, 30, 40}, .data = {1, 2, 3, 4},
     .q = {{11, 22, 33, 44}}, .row_after = {10, 20, 30, 40}},
    {.name = "V4-32 difference mode keeps the sum in ROW", .vn = 3, .num = 2, .mode = 2, .row = {0, 0, 0, 0},
     .data = {1, 2, 3, 4, 1, 2, 3, 4}, .q = {{1, 2, 3, 4}, {2, 4, 6, 8}}, .row_after = {2, 4, 6, 8}},
    {.name = "S-16 masked unsigned with offset", .vl = 1, .m = true, .imm = USN, .mode = 1, .mask = 0x90,
     .data = {0x0000FFFF}, .q = {{0x100FF, 0x10100, 0x102, 0x200}}},
    {.name = "address plus TOPS", .vn = 3, .imm = ADD_TOPS | 5, .tops = 100, .data = {1, 2, 3, 4}, .first = 100,
     .q = {{E, E, E, E}, {E, E, E, E}, {E, E, E, E}, {E, E, E, E}, {E, E, E, E}, {1, 2, 3, 4}}},
    {.name = "filling CL 2 WL 4: ROW in the gaps", .num = 8, .cl = 2, .wl = 4, .data = {1, 2, 3, 4},
     .q = {{1, 1, 1, 1}, {2, 2, 2, 2}, ROWQ, ROWQ, {3, 3, 3, 3}, {4, 4, 4, 4}, ROWQ, ROWQ}},
    {.name = "filling masked: COL of the cycle in the gaps", .vn = 3, .m = true, .num = 2, .cl = 1, .wl = 2,
     .mask = 0xAA00, .data = {1, 2, 3, 4}, .q = {{1, 2, 3, 4}, {0x201, 0x201, 0x201, 0x201}}},
    {.name = "skipping CL 4 WL 2 at 10", .vn = 3, .imm = 10, .num = 4, .cl = 4, .wl = 2,
     .data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, .first = 10,
     .q = {{1, 2, 3, 4}, {5, 6, 7, 8}, {E, E, E, E}, {E, E, E, E}, {9, 10, 11, 12}, {13, 14, 15, 16}}},
    {.name = "wraps at the end of data memory", .vn = 3, .imm = 1022, .num = 4,
     .data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, .first = 1022,
     .q = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}},
};

// Sets the registers with real commands, again for each case, because difference mode changes ROW.
// BASE has to come before OFFSET: OFFSET copies BASE into TOPS and selects the first buffer, so
// TOPS ends up as c.tops.
void setup_vif(const UnpackCase &c) {
  vif1_reset();
  fill_data_mem(E);
  send({code(VIF_CMD_STCYCL, 0, c.cl | c.wl << 8), code(VIF_CMD_STMOD, 0, c.mode), code(VIF_CMD_STMASK, 0, 0), c.mask,
        code(VIF_CMD_STROW, 0, 0), c.row[0], c.row[1], c.row[2], c.row[3], code(VIF_CMD_STCOL, 0, 0), c.col[0], c.col[1],
        c.col[2], c.col[3], code(VIF_CMD_BASE, 0, c.tops), code(VIF_CMD_OFFSET, 0, 0)});
}

// Runs one case; `masked_zero` re-runs an unmasked case with the mask bit and
// an all-data mask (the general path), where V3 writes w = 0.
void run_unpack_case(const UnpackCase &c, bool masked_zero) {
  setup_vif(c);
  std::vector<u32> w = {unpack_code(c.vn, c.vl, c.m || masked_zero, c.num & 0xFF, c.imm)};
  w.insert(w.end(), c.data.begin(), c.data.end());
  w.push_back(code(VIF_CMD_MARK, 0, 0x1234));  // lands as a command only if the data size was right
  send(w);
  EXPECT_EQ(vif.MARK, 0x1234u) << c.name;
  // No data words are still owed, so the command has finished and is not waiting for more.
  EXPECT_EQ(vif.need, 0u) << c.name;
  for (size_t i = 0; i < c.q.size(); ++i) {
    Q want = c.q[i];
    if (masked_zero && c.vn == 2 && c.vl != 3) want[3] = 0;
    EXPECT_EQ(mem_at(c.first + (u32)i), want) << c.name << (masked_zero ? " (masked)" : "") << ", quadword " << i;
  }
  // The quadword behind the written range is untouched.
  EXPECT_EQ(mem_at(c.first + (u32)c.q.size()), (Q{E, E, E, E})) << c.name;
  if (c.mode == 2 || c.mode == 1) {
    EXPECT_EQ((Q{vif.ROW[0], vif.ROW[1], vif.ROW[2], vif.ROW[3]}), c.row_after) << c.name;
  }
}

TEST(Vif1Unpack, EveryFormatLandsExactly) {
  for (const auto &c : unpack_cases) run_unpack_case(c, false);
}

TEST(Vif1Unpack, GeneralPathMatchesDirectStores) {
  for (const auto &c : unpack_cases) {
    // Picks the cases in which the mask bit can change nothing but V3's w: no ROW arithmetic, no
    // filling and not V4-5. Their mask is 0, so each component reads as data. CL and WL can be
    // compared directly because no case here uses 0 for 256.
    const bool fast = !c.m && c.mode == 0 && c.cl >= c.wl && !(c.vn == 3 && c.vl == 3);
    if (fast) run_unpack_case(c, true);
  }
}

// The UNPACK rules written out one vector and one component at a time, with
// no fast path: random settings through the decoder must land the same.
struct PlainUnpack {
  u32 mem[VU1_MEM_QWORDS][4];
  u32 row[4], col[4];

  // Copies with memcpy because packed 8-bit and 16-bit vectors need not start on a word boundary.
  // Signed fields widen through s8 or s16, so 0x8001 becomes 0xFFFF8001. For 32-bit fields usn has
  // no effect.
  static u32 read(const u8 *p, u32 bytes, bool usn) {
    if (bytes == 4) {
      u32 v;
      memcpy(&v, p, 4);
      return v;
    }
    if (bytes == 2) {
      u16 v;
      memcpy(&v, p, 2);
      return usn ? v : (u32)(s32)(s16)v;
    }
    return usn ? *p : (u32)(s32)(s8)*p;
  }

  // Makes NUM writes, changing mem and row in place, so both end up as the expected state. src
  // moves on only when a vector is really read, and w is the place of the current write within its
  // cycle.
  void run(u32 code, const u32 *data, u32 cl_set, u32 wl_set, u32 mode, u32 mask, u32 tops) {
    const u32 cmd = (code >> 24) & 0x7F, vl = cmd & 3, vn = (cmd >> 2) & 3, m = (cmd >> 4) & 1;
    const u32 imm = code & 0xFFFF;
    const u32 a = (imm & 0x3FF) + ((imm >> 15) & 1 ? tops : 0);
    const bool usn = (imm >> 14) & 1, v45 = vn == 3 && vl == 3;
    // The zeros must become 256 before cl and wl are compared: CL 0 with WL 4 is 256 against 4 and
    // therefore not filling.
    const u32 cl = cl_set ? cl_set : 256, wl = wl_set ? wl_set : 256;
    const u32 num = ((code >> 16) & 0xFF) ? ((code >> 16) & 0xFF) : 256;
    const u8 *src = (const u8 *)data;
    u32 w = 0;
    for (u32 j = 0; j < num; ++j) {
      // Filling writes to consecutive addresses. Otherwise each cycle of wl writes starts cl
      // further on: a = 10, cl = 4, wl = 2 and j = 2 give 10 + 4 * 1 + 0 = 14.
      const u32 q = (cl < wl ? a + j : a + cl * (j / wl) + (j % wl)) % VU1_MEM_QWORDS;
      // When filling, the first cl writes of a cycle use up source data. The gaps after them leave
      // src where it is.
      const bool has = cl >= wl || w < cl;
      u32 t[4] = {0, 0, 0, 0};
      if (has) {
        u32 e[4] = {0, 0, 0, 0};
        if (v45) {
          // Five-bit colours move to the top of a byte and the last bit becomes 0x80 or 0, so
          // 0x801F gives {0xF8, 0, 0, 0x80}. It is read as unsigned whatever the flag says.
          const u32 v = read(src, 2, true);
          src += 2;
          e[0] = (v & 0x1F) << 3;
          e[1] = ((v >> 5) & 0x1F) << 3;
          e[2] = ((v >> 10) & 0x1F) << 3;
          e[3] = (v >> 15) << 7;
        } else {
          for (u32 c = 0; c <= vn; ++c, src += 4 >> vl) e[c] = read(src, 4 >> vl, usn);
        }
        // Which source component goes to x, y, z and w. A single value goes to all four and a pair
        // repeats. The 4 marks the w that V3 does not have; it counts as 0.
        static const u32 pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 4}, {0, 1, 2, 3}};
        for (u32 c = 0; c < 4; ++c) t[c] = pick[v45 ? 3 : vn][c] == 4 ? 0 : e[pick[v45 ? 3 : vn][c]];
      }
      // The mask has four bytes and COL four values, so the fourth write of a cycle and those
      // after it share the last ones.
      const u32 cyc = w < 3 ? w : 3;
      for (u32 c = 0; c < 4; ++c) {
        u32 value = t[c];
        if (mode == 1 || mode == 2) value += row[c];
        // Without the mask bit the code follows from the format: a gap takes ROW, V3's w stays as
        // it is and the rest is data. The gap is tested first, so a V3 gap writes ROW to w as
        // well.
        u32 k = m ? (mask >> (8 * cyc + 2 * c)) & 3 : (!has ? 1 : (vn == 2 && !v45 && c == 3) ? 3 : 0);
        if (k == 0) {
          mem[q][c] = value;
          // Only components written as data add to ROW, and the next vector already sees the sum:
          // from ROW 0, two vectors with x = 1 write 1 and then 2.
          if (mode == 2) row[c] = value;
        } else if (k == 1) {
          mem[q][c] = row[c];
        } else if (k == 2) {
          mem[q][c] = col[cyc];
        }
      }
      if (++w == wl) w = 0;
    }
  }
};

TEST(Vif1Unpack, RandomSettingsMatchThePlainRules) {
  // The fixed seed makes repeated runs draw the same settings, so a failure can be run again.
  std::mt19937 rng(20261216);
  // Static keeps the 16 KB memory image off the stack. Each round overwrites all of it.
  static PlainUnpack want;
  for (int it = 0; it < 2000; ++it) {
    // vl 3 is drawn only with vn 3, which is V4-5; the other formats use 0 to 2.
    const u32 vn = rng() % 4, vl = vn == 3 ? rng() % 4 : rng() % 3, m = rng() % 2;
    const u32 cl = rng() % 8 == 0 ? 0 : rng() % 6, wl = rng() % 8 == 0 ? 0 : rng() % 6;
    const u32 num = rng() % 10 == 0 ? 0 : rng() % 20;
    const u32 imm = (rng() % 1024) | (rng() % 2 ? 1u << 14 : 0) | (rng() % 2 ? 1u << 15 : 0);
    const u32 mode = rng() % 4, mask = rng(), tops = rng() % 1024;
    const u32 c = unpack_code(vn, vl, m, num, imm);
    // Both memories start from the same random contents, so the comparison also covers components
    // that must not be written.
    for (auto &q : want.mem)
      for (u32 &x : q) x = rng();
    for (u32 k = 0; k < 4; ++k) {
      want.row[k] = rng();
      want.col[k] = rng();
    }
    vif1_reset();
    // CL and WL have to be in the registers before vif_data_words is called: it is given only the
    // code word, and filling needs fewer data words for the same NUM.
    vif.CL = cl;
    vif.WL = wl;
    vif.MODE = mode;
    vif.MASK = mask;
    vif.TOPS = tops;
    memcpy(vif.ROW, want.row, 16);
    memcpy(vif.COL, want.col, 16);
    memcpy(vu1_mem, want.mem, sizeof want.mem);
    bool big;
    std::vector<u32> w = {c};
    for (u32 k = vif_data_words(c, &big); k > 0; --k) w.push_back(rng());
    w.push_back(code(VIF_CMD_MARK, 0, 0x77));
    send(w);
    want.run(c, w.data() + 1, cl, wl, mode, mask, tops);
    SCOPED_TRACE(testing::Message() << std::hex << "code " << c << " cl " << cl << " wl " << wl << " mode " << mode);
    // Checked before the memory, because after a wrong data size the leftover words would have run
    // as commands and the comparison would say little about unpacking.
    ASSERT_EQ(vif.MARK, 0x77u) << "data size";
    ASSERT_EQ(memcmp(vu1_mem, want.mem, sizeof want.mem), 0);
    ASSERT_EQ(memcmp(vif.ROW, want.row, 16), 0);
  }
}

TEST(Vif1Unpack, NumZeroMeans256Vectors) {
  UnpackCase c{};
  c.name = "S-32 NUM 0";
  setup_vif(c);
  std::vector<u32> w = {unpack_code(0, 0, false, 0, 0)};
  // An S-32 vector is one word, so 256 words are needed; the last one, 1255, lands in quadword
  // 255.
  for (u32 i = 0; i < 256; ++i) w.push_back(1000 + i);
  w.push_back(code(VIF_CMD_MARK, 0, 0x55));
  send(w);
  EXPECT_EQ(vif.MARK, 0x55u);
  EXPECT_EQ(mem_at(0), (Q{1000, 1000, 1000, 1000}));
  EXPECT_EQ(mem_at(255), (Q{1255, 1255, 1255, 1255}));
  EXPECT_EQ(mem_at(256), (Q{E, E, E, E}));
}

// Two V4-32 vectors need eight words. After three and after seven words nothing is stored, not
// even the first vector, which is complete by then. The eighth word lets the whole unpack run.
TEST(Vif1Unpack, DataCutByDmaElementsRunsOnTheLastWord) {
  UnpackCase c{};
  c.name = "split";
  setup_vif(c);
  send({unpack_code(3, 0, false, 2, 0), 1, 2, 3});
  EXPECT_EQ(mem_at(0), (Q{E, E, E, E}));
  send({4, 5, 6, 7});
  EXPECT_EQ(mem_at(0), (Q{E, E, E, E}));
  EXPECT_EQ(vif.have, 7u);
  send({8, code(VIF_CMD_MARK, 0, 9)});
  EXPECT_EQ(mem_at(0), (Q{1, 2, 3, 4}));
  EXPECT_EQ(mem_at(1), (Q{5, 6, 7, 8}));
  EXPECT_EQ(vif.MARK, 9u);
  // One word per element.
  fill_data_mem(E);
  // One V3-16 vector is six bytes, rounded up to two words; the upper half of the second word is
  // padding.
  const u32 words[] = {unpack_code(2, 1, false, 1, 7), 0x00020001, 0x00000003};
  for (u32 w : words) vif1_transfer(&w, 1);
  EXPECT_EQ(mem_at(7), (Q{1, 2, 3, E}));
}

TEST(Vif1Commands, RegisterSettingsAndHistory) {
  vif1_reset();
  const u32 before = vif_hist_n;
  // Values wider than their register are cut: STMOD 6 leaves 2, BASE 0x7FF leaves 0x3FF and OFFSET
  // 0x4FF leaves 0xFF. In the STCYCL value 0x0304 the low byte is CL.
  send({code(VIF_CMD_STCYCL, 0, 0x0304), code(VIF_CMD_STMOD, 0, 6), code(VIF_CMD_BASE, 0, 0x7FF), code(VIF_CMD_OFFSET, 0, 0x4FF),
        code(VIF_CMD_ITOP, 0, 0x1401), code(VIF_CMD_MARK, 0, 0xBEEF), code(VIF_CMD_STROW, 0, 0), 5, 6, 7, 8,
        code(VIF_CMD_FLUSHE, 0, 0), code(VIF_CMD_FLUSH, 0, 0), code(VIF_CMD_FLUSHA, 0, 0), code(VIF_CMD_MSKPATH3, 0, 0),
        0x80000000u | code(VIF_CMD_NOP, 0, 0)});
  EXPECT_EQ(vif.CL, 4u);
  EXPECT_EQ(vif.WL, 3u);
  EXPECT_EQ(vif.MODE, 2u);
  EXPECT_EQ(vif.BASE, 0x3FFu);
  EXPECT_EQ(vif.OFST, 0xFFu);
  EXPECT_EQ(vif.TOPS, 0x3FFu);
  EXPECT_EQ(vif.DBF, 0u);
  EXPECT_EQ(vif.ITOP, 0x001u);
  EXPECT_EQ(vif.MARK, 0xBEEFu);
  EXPECT_EQ(vif.ROW[3], 8u);
  // One entry for each of the twelve commands; the four data words of STROW add none.
  ASSERT_EQ(vif_hist_n - before, 12u);
  // The history is a ring: the counter runs on and only the index is reduced. STROW was the
  // seventh command, hence before + 6. Its entry also shows CL and TOPS as they stood then.
  const vif_hist_entry &row = vif_hist[(before + 6) % VIF_HIST];
  EXPECT_EQ(row.code, code(VIF_CMD_STROW, 0, 0));
  EXPECT_EQ(row.data0, 5u);
  EXPECT_EQ(row.data1, 6u);
  EXPECT_EQ(row.cl, 4u);
  EXPECT_EQ(row.tops, 0x3FFu);
  const vif_hist_entry &mark = vif_hist[(before + 5) % VIF_HIST];
  // A command without data records zero and a null pointer, not the word of the command that
  // follows it.
  EXPECT_EQ(mark.data0, 0u);
  EXPECT_EQ(mark.data, nullptr);
  EXPECT_EQ(vif1_reset(), 1);
  EXPECT_EQ(vif.CL, 1u);
  EXPECT_EQ(vif.MARK, 0u);
}

// NUM and IMM of an impossible command must not be read as a data size: the MARK right behind
// code(0x16, 3, 3) still runs. The skipped command does get a history entry, the last but one.
TEST(Vif1Commands, ImpossibleCommandIsSkippedAndTheStreamGoesOn) {
  vif1_reset();
  zt::StderrCapture cap;
  send({code(0x12, 0, 0), code(VIF_CMD_MARK, 0, 0x4321), code(0x16, 3, 3), code(VIF_CMD_MARK, 0, 0x4322)});
  cap.take();
  EXPECT_EQ(vif.MARK, 0x4322u);
  EXPECT_EQ(vif_hist[(vif_hist_n - 2) % VIF_HIST].code, code(0x16, 3, 3));
}

// Upper NOP with the E bit and a lower NOP, then a plain NOP pair: a run that
// starts at an even address stops within two instructions.
void upload_stop_program(u32 at, u32 pairs) {
  // NUM counts instructions of two words each, so a pair adds 2 to it and four words to the data,
  // the lower word before the upper.
  std::vector<u32> w = {code(VIF_CMD_MPG, 2 * pairs, at)};
  for (u32 i = 0; i < pairs; ++i) {
    w.insert(w.end(), {0x8000033Cu, 0x400002FFu, 0x8000033Cu, 0x000002FFu});
  }
  send(w);
}

// 1800 + 256 runs past the 2,048 instructions of code memory: entries 0 to 247 fill 1800 to 2047,
// and 248 to 255 wrap round to 0 to 7. The decode bytes start as 1 and are cleared just for the
// replaced instructions, so 1799 and 8 keep theirs.
TEST(Vif1Mpg, Num0Uploads256AndWrapsAndClearsDecodeBytes) {
  vif1_reset();
  memset(vu1_code, 0, sizeof vu1_code);
  memset(vu1_decoded_for_tests(), 1, VU1_CODE_INSNS);
  std::vector<u32> w = {code(VIF_CMD_MPG, 0, 1800)};
  for (u32 i = 0; i < 256; ++i) w.insert(w.end(), {0x1000 + i, 0x2000 + i});
  // Cut over two DMA elements: the collected path.
  vif1_transfer(w.data(), 300);
  EXPECT_EQ(vu1_code[1800].lower, 0u);
  vif1_transfer(w.data() + 300, (u32)w.size() - 300);
  EXPECT_EQ(vu1_code[1800].lower, 0x1000u);
  EXPECT_EQ(vu1_code[2047].upper, 0x2000u + 247);
  EXPECT_EQ(vu1_code[0].lower, 0x1000u + 248);
  EXPECT_EQ(vu1_code[7].upper, 0x2000u + 255);
  EXPECT_EQ(vu1_code[8].lower, 0u);
  EXPECT_EQ(vu1_decoded_for_tests()[1799], 1);
  EXPECT_EQ(vu1_decoded_for_tests()[1800], 0);
  EXPECT_EQ(vu1_decoded_for_tests()[2047], 0);
  EXPECT_EQ(vu1_decoded_for_tests()[7], 0);
  EXPECT_EQ(vu1_decoded_for_tests()[8], 1);
}

TEST(Vif1Mpg, FlagReadingInstructionsSetUsesMac) {
  vif1_reset();
  memset(vu1_code, 0, sizeof vu1_code);
  send({code(VIF_CMD_MPG, 1, 100), 0x16u << 25, 0});  // FSAND
  EXPECT_EQ(vu1_uses_mac_for_tests(), 1u);
  // Replaces the instruction at the same address. With bit 31 of the upper word set, the lower
  // word is a float constant and no instruction, so it must not count as reading flags, and the
  // result falls back to 0.
  send({code(VIF_CMD_MPG, 1, 100), 0x16u << 25, 1u << 31});  // same bits as an immediate float
  EXPECT_EQ(vu1_uses_mac_for_tests(), 0u);
}

// TOPS starts at BASE, 0x10. A start hands it to the program as TOP and then switches TOPS to the
// other buffer, 0x10 + 0x20 = 0x30, and back at the next one. MSCAL, MSCALF and MSCNT all do so.
TEST(Vif1Start, DoubleBufferingAndContinueAddress) {
  vif1_reset();
  upload_stop_program(0, 8);
  send({code(VIF_CMD_BASE, 0, 0x10), code(VIF_CMD_OFFSET, 0, 0x20), code(VIF_CMD_ITOP, 0, 0x33)});
  static const u32 seen[] = {0x10, 0x30, 0x10, 0x30};
  static const u32 cmds[] = {VIF_CMD_MSCAL, VIF_CMD_MSCALF, VIF_CMD_MSCAL, VIF_CMD_MSCNT};
  for (int i = 0; i < 4; ++i) {
    // Saved before the send, because the run puts its own end address there.
    const u32 prev_cont = vif.cont_addr;
    send({code(cmds[i], 0, 4)});
    EXPECT_EQ(vu1_top, seen[i]) << i;
    EXPECT_EQ(vu1_itop, 0x33u);
    EXPECT_EQ(vif.cont_addr, (vu1_final_pc() + 1) % VU1_CODE_INSNS) << i;
    // Every even pair has the E bit: a run stops on the pair after its start.
    if (cmds[i] == VIF_CMD_MSCNT) {
      // The MSCAL before it started at 4 and stopped at 5, so MSCNT goes on at 6, whatever its IMM
      // field says.
      EXPECT_EQ(prev_cont, 6u);
      EXPECT_EQ(vu1_final_pc(), prev_cont + 1);
    } else {
      EXPECT_EQ(vu1_final_pc(), 5u);
    }
  }
}

TEST(Vif1Commands, TimeGoesToTheCommandsCategory) {
  vif1_reset();
  upload_stop_program(0, 2);
  std::vector<u32> unpack = {unpack_code(3, 0, false, 0, 0)};
  unpack.resize(1 + 1024, 7);
  std::vector<u32> direct = {code(VIF_CMD_DIRECT, 0, 256)};
  direct.resize(1 + 1024, 0);
  // Loads at 1024, clear of the stop program at 0 that the MSCAL case still has to run. NUM 0
  // means 256 instructions, hence 512 data words.
  std::vector<u32> mpg = {code(VIF_CMD_MPG, 0, 1024)};
  mpg.resize(1 + 512, 0);
  struct Case {
    const char *name;
    std::vector<u32> words;
    int category;
  };
  const Case cases[] = {
      {"UNPACK", unpack, VIFCAT_UNPACK},
      {"DIRECT", direct, VIFCAT_DIRECT},
      {"MPG", mpg, VIFCAT_MPG},
      {"MSCAL with its VU1 run", {code(VIF_CMD_MSCAL, 0, 0)}, VIFCAT_OTHER},
  };
  for (const Case &c : cases) {
    u64 before[4];
    memcpy(before, pc_tsc_vifcat, sizeof before);
    send(c.words);
    // The other categories must stand still, so time charged to two of them would fail here.
    for (int k = 0; k < 4; ++k) {
      if (k == c.category)
        EXPECT_GT(pc_tsc_vifcat[k], before[k]) << c.name;
      else
        EXPECT_EQ(pc_tsc_vifcat[k], before[k]) << c.name << " counted in category " << k;
    }
  }
}

struct TapRecord {
  int path;
  std::vector<u32> words;
};
std::vector<TapRecord> tapped;
// n counts quadwords, hence 4 * n words. They are copied so that they can be compared after the
// transfer.
void tap(int path, const void *data, u32 n) {
  const u32 *w = (const u32 *)data;
  tapped.push_back({path, std::vector<u32>(w, w + 4 * n)});
}

TEST(Vif1Direct, DirectAndDirectHlReachTheGsAsPath2) {
  vif1_reset();
  gif_set_tap(tap);
  tapped.clear();
  // DIRECTHL gets only two of its four words here, so one block has been passed on so far; the
  // next transfer completes the second.
  send({code(VIF_CMD_DIRECT, 0, 2), 1, 2, 3, 4, 5, 6, 7, 8, code(VIF_CMD_DIRECTHL, 0, 1), 9, 10});
  ASSERT_EQ(tapped.size(), 1u);
  send({11, 12});
  gif_set_tap(nullptr);
  ASSERT_EQ(tapped.size(), 2u);
  EXPECT_EQ(tapped[0].path, 2);
  EXPECT_EQ(tapped[0].words, (std::vector<u32>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(tapped[1].path, 2);
  EXPECT_EQ(tapped[1].words, (std::vector<u32>{9, 10, 11, 12}));
}

TEST(Vif1Direct, ImmZeroMeans65536Quadwords) {
  vif1_reset();
  // Starts as true, so the check below proves that the call sets it.
  bool big = true;
  EXPECT_EQ(vif_data_words(code(VIF_CMD_DIRECT, 0, 0), &big), 0x40000u);
  EXPECT_FALSE(big);
  EXPECT_EQ(vif_data_words(code(VIF_CMD_MPG, 0, 0), &big), 512u);
  EXPECT_EQ(vif_data_words(code(VIF_CMD_STMASK, 0, 0), &big), 1u);
  // Data sizes in bytes are rounded up to whole words: 3 * 2 = 6 bytes take two words.
  EXPECT_EQ(vif_data_words(unpack_code(3, 3, false, 3, 0), &big), 2u);  // V4-5: 16 bits each
  EXPECT_EQ(vif_data_words(unpack_code(2, 1, false, 3, 0), &big), 5u);  // V3-16: 18 bytes
}

}  // namespace
