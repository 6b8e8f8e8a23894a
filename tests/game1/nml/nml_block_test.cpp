// The packet builder's per-block calls: which program and entry a block
// starts, what lands in VU1 data memory (walked through DMA, VIF1 and the
// VU1 interpreter on the test microprograms), what the caches hold back,
// and the limits that keep outside data inside the packet and VU1 memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_microcode.h"
#include "game1/nml/nml_packet.h"
#include "game1/world/game_loop_state.h"
#include "platform/device/vu1_mem.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"
#include "support/vif_chain.h"

namespace {

using namespace nml;
using Words = std::vector<u32>;

// Fixed addresses below 4 GiB, because DMA tags hold 32-bit addresses. The models are 0x40000
// apart, so the first has 256 KiB before the second begins.
constexpr u32 MODEL_AT = 0x00400000;
constexpr u32 MODEL2_AT = 0x00440000;
constexpr u32 ZTX_AT = 0x00480000;
constexpr u32 REF = 0x30000000;
constexpr u32 MSCAL = 0x14000000;
constexpr u32 FLUSH = 0x11000000;
// Filler for VU1 memory: a word that still reads MARK after a run was not written by the chain.
constexpr u32 MARK = 0xCDCDCDCDu;

u32 bits(f32 f) { return pc_f32_bits(f); }
// Keeps the low 32 bits of the pointer, so it gives the full address just for data placed below 4
// GiB.
u32 addr(const void *p) { return (u32)(uintptr_t)p; }

// The chain so far, its open tag closed (later writes open a new one).
Words chain() {
  // Tests compare the sizes of successive chain() calls, which relies on closing an already closed
  // tag adding no words. The result is a copy, so it survives zglPacketInit().
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return Words(p->pk.start, p->pk.pos);
}

std::vector<zt::VifEvent> view(const Words &w) { return zt::vif_chain_events(w.data(), w.data() + w.size()); }
// REF tags as pairs of address and quadword count, in chain order; data placed inline does not
// appear.
std::vector<std::pair<u32, u32>> refs(const Words &w) {
  std::vector<std::pair<u32, u32>> out;
  for (const zt::VifEvent &e : view(w))
    if (e.kind == zt::VifEvent::REF) out.push_back({e.addr, e.qwc});
  return out;
}
// The top byte 0x14 is MSCAL and the low half is its start address, counted in 8-byte
// instructions, so byte address 0x1418 shows as 0x283.
std::vector<u32> mscals(const Words &w) {
  std::vector<u32> out;
  for (const zt::VifEvent &e : view(w))
    if (e.kind == zt::VifEvent::CODE && (e.code >> 24) == 0x14) out.push_back(e.code & 0xFFFF);
  return out;
}

f32 fq(u32 a, int k) { return pc_bits_f32(vu1_mem[a].w[k]); }

// Row-vector matrices in double: p maps to p x M.
struct M4 {
  double m[4][4];
};
// Double precision keeps the rounding of the expected values far below the tolerance used on the
// f32 results.
M4 m4(const ZglMatrix &z) {
  M4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = z.m[i][j];
  return r;
}
M4 mul(const M4 &a, const M4 &b) {  // a acts first
  M4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
// Gauss-Jordan elimination: the row steps that turn a into the unit matrix turn r, which starts as
// unit, into the inverse. The matrix must be invertible, since a column with no non-zero pivot
// would divide by zero.
M4 inverse(M4 a) {
  M4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  for (int c = 0; c < 4; ++c) {
    // Taking the largest remaining entry of the column as pivot avoids dividing by a zero or tiny
    // diagonal value.
    int p = c;
    for (int i = c + 1; i < 4; ++i)
      if (std::fabs(a.m[i][c]) > std::fabs(a.m[p][c])) p = i;
    std::swap(a.m[c], a.m[p]);
    std::swap(r.m[c], r.m[p]);
    // d and, below, f are copied out first because the loops overwrite the elements they come
    // from.
    const double d = a.m[c][c];
    for (int j = 0; j < 4; ++j) {
      a.m[c][j] /= d;
      r.m[c][j] /= d;
    }
    for (int i = 0; i < 4; ++i) {
      if (i == c) continue;
      const double f = a.m[i][c];
      for (int j = 0; j < 4; ++j) {
        a.m[i][j] -= f * a.m[c][j];
        r.m[i][j] -= f * r.m[c][j];
      }
    }
  }
  return r;
}
// Treats p as having w = 1, so row 3, the translation, is added whole.
void point(const M4 &m, const double p[3], double out[4]) {
  for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
}

// The tolerance grows with the value: wanting 99 at 1e-4 allows 0.01, wanting 0 allows 0.0001. A
// tol of 0 demands an exact match.
void expect_near_qw(u32 a, const double want[4], const char *what, double tol = 1e-4) {
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(fq(a, k), want[k], tol * (1.0 + std::fabs(want[k]))) << what << " at VU1 " << a << "." << k;
}
void expect_qw(u32 a, const u32 want[4], const char *what) {
  for (int k = 0; k < 4; ++k) EXPECT_EQ(vu1_mem[a].w[k], want[k]) << what << " at VU1 " << a << "." << k;
}

// For row vectors: the x axis maps to (cos a, 0, -sin a), and the translation is in row 3.
ZglMatrix rot_y(f32 a, f32 tx, f32 ty, f32 tz) {
  ZglMatrix m{};
  m.m[0][0] = std::cos(a);
  m.m[0][2] = -std::sin(a);
  m.m[1][1] = 1;
  m.m[2][0] = std::sin(a);
  m.m[2][2] = std::cos(a);
  m.m[3][0] = tx;
  m.m[3][1] = ty;
  m.m[3][2] = tz;
  m.m[3][3] = 1;
  return m;
}

class NmlBlock : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_vu1_fill();
    zt::nml_rig_fresh_vu1();
    cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  }
  // Runs after a failed test body too, so a kick tap does not carry over to the next test.
  void TearDown() override { zt::nml_rig_tap_kicks(nullptr); }
  // A model of one part on node 2 (of 2), entered as is.
  LexModel *enter(const zt::LexModelDesc &d, u32 at = MODEL_AT) {
    // Entering files the model's parts, so block() and copy() are read after it. The test of one
    // block's constants sets place, lights and fog beforehand.
    const zt::LexLayout l = zt::write_lex(at, d);
    nmlModelEntry((LexModel *)(uintptr_t)l.model);
    return (LexModel *)(uintptr_t)l.model;
  }
  // The chain so far walked, then a fresh packet; VU1 keeps its state.
  void run() {
    zt::nml_rig_run_packet();
    zglPacketInit();
  }
  NmlLayout *copy(s32 model = 0) { return s_apModelLayout[model]; }
  // Filed parts start at index 1: with one part filed, s_nBlocks is expected to be 2.
  const LexPart *block(s32 i) { return s_apBlock[i]; }
  sCamera *cam = nullptr;
};

zt::LexModelDesc one_part(u32 material_flags = 0, u32 part_flags = 0) {
  zt::LexModelDesc d = zt::rigid_model(1);
  d.nodes = 2;
  d.parts[0].id = 1;
  d.parts[0].flags = part_flags;
  d.parts[0].material_flags = material_flags;
  // Two nodes need four matrices, 2 * (nodes + joints) with no joints. Matrix 1 is the one that
  // differs from unit, and the tests read it back as matrix_block[1].
  d.matrices.resize(4);
  for (auto &m : d.matrices) zglMatrixUnit(&m);
  d.matrices[1] = rot_y(0.5f, 1, 2, 3);
  return d;
}

TEST_F(NmlBlock, TheFlushStartSendsProgram2ByReferenceAndItArrivesInCodeMemory) {
  // The call takes the sine of the current angle and then adds 0.01, hence sin(0.25) beside 0.26.
  s_inReflRotY = 0.25f;
  nmlPacketAddTransMicrocodeInit();
  const Words w = chain();
  ASSERT_GE(w.size(), 4u);
  EXPECT_EQ(w[0], REF | PacketSizeNewVu1MicroCode[0]) << "one REF of the packet's own size";
  EXPECT_EQ(w[1], addr(PacketDataNewVu1MicroCode)) << "read where the program image holds it";
  EXPECT_GT(addr(PacketDataNewVu1MicroCode), 0x08000000u) << "outside the console windows";
  EXPECT_EQ(s_nProgType, 2);
  EXPECT_FLOAT_EQ(s_inReflRotX, std::sin(0.25f));
  EXPECT_FLOAT_EQ(s_inReflRotY, 0.26f);
  // Clearing first means the rotation rows checked below cannot be left over from earlier.
  memset(vu1_mem, 0, sizeof vu1_mem);
  run();
  // Every stub of program 2 and the draw routine are in code memory as the packet holds them.
  const u32 *pk = PacketDataNewVu1MicroCode;
  // Walks the packet in 32-bit words. An MPG code has 0x4A on top, the instruction count in bits
  // 16-23 and the load address in its low 11 bits. Two words per instruction follow, so a group of
  // n takes 2 + 2n words.
  for (u32 at = 0; at < PacketSizeNewVu1MicroCode[0] * 4;) {
    const u32 code = pk[at + 1];
    if ((code >> 24) != 0x4A) break;
    const u32 n = (code >> 16) & 0xFF, dest = code & 0x7FF;
    for (u32 i = 0; i < n; ++i) {
      EXPECT_EQ(vu1_code[dest + i].lower, pk[at + 2 + 2 * i]) << dest + i;
      EXPECT_EQ(vu1_code[dest + i].upper, pk[at + 3 + 2 * i]) << dest + i;
    }
    at += 2 + 2 * n;
  }
  EXPECT_NE(vu1_code[0x1418 / 8].lower, 0u) << "the stub of Normal[2]";
  const u32 unit[3][4] = {{bits(1), 0, 0, 0}, {0, bits(1), 0, 0}, {0, 0, bits(1), 0}};
  for (int r = 0; r < 3; ++r) expect_qw(NML_VU1_REFL_ROT + r, unit[r], "unit reflection rotation");
  EXPECT_EQ(vu1_mem[NML_VU1_REFL_ROT + 3].w[0], 0u) << "three rows";

  // Paused: the angle stays.
  GameLoopState.flags = 1;
  nmlPacketAddTransMicrocodeInit();
  EXPECT_FLOAT_EQ(s_inReflRotY, 0.26f);
  // Paused, the sine is still recomputed from the unchanged angle: it moves from sin(0.25) to
  // sin(0.26).
  EXPECT_FLOAT_EQ(s_inReflRotX, std::sin(0.26f));
}

TEST_F(NmlBlock, TheProgramIsChosenFirstMatchWinsAndSentOnlyOnAChange) {
  struct Case {
    const char *what;
    u32 layout_flags, part_flags, material_flags;
    s32 program;
  };
  static const Case cases[] = {
      {"rigid", 0, 0, 0, 2},
      {"skinned", 0, LEX_PART_SKINNED, 0, 1},
      {"texture-map pass beats projection and point lights", NML_F_TEXMAP_PASS | NML_F_PROJECTION | NML_F_POINT_LIGHT,
       0, 0, 6},
      {"projection beats the drop pass", NML_F_PROJECTION | NML_F_DROP_PASS, 0, 0, 3},
      {"drop pass beats point lights", NML_F_DROP_PASS | NML_F_GLOBAL_POINT, 0, 0, 7},
      {"point lights, skinned", NML_F_POINT_LIGHT, LEX_PART_SKINNED, 0, 4},
      {"point lights, rigid", NML_F_GLOBAL_POINT, 0, 0, 5},
      {"point lights, map part", NML_F_POINT_LIGHT, 0, LEX_MAT_MAP, 2},
      {"point lights, map part that keeps them", NML_F_POINT_LIGHT, 0, LEX_MAT_MAP | LEX_MAT_POINT_LIGHT, 5},
  };
  const u32 *packets[8] = {nullptr,
                           PacketDataNewVu1EnvMicroCode,
                           PacketDataNewVu1MicroCode,
                           PacketDataNewVu1ProMicroCode,
                           PacketDataNewVu1AddEnvMicroCode,
                           PacketDataNewVu1AddMicroCode,
                           PacketDataNewVu1TexEnvMicroCode,
                           PacketDataNewVu1DropMicroCode};
  for (const Case &c : cases) {
    zglPacketInit();
    // No program counts as resident at -1, so each case must upload even if it picks the program
    // of the case before.
    s_nProgType = -1;
    NmlLayout l{};
    l.flags = c.layout_flags;
    LexPart p{};
    p.flags = c.part_flags;
    p.material_flags = c.material_flags;
    nmlPacketAddTransMicrocode(&p, &l);
    EXPECT_EQ(s_nProgType, c.program) << c.what;
    const auto r = refs(chain());
    ASSERT_FALSE(r.empty()) << c.what;
    // Just the first REF is compared, because programs 3 and 5 are followed by the normal table.
    EXPECT_EQ(r[0].first, addr(packets[c.program])) << c.what;
    const size_t n = chain().size();
    nmlPacketAddTransMicrocode(&p, &l);
    EXPECT_EQ(chain().size(), n) << c.what << ": resident, nothing sent";
  }
  // A first block on program 2 after the flush start: no second upload.
  zglPacketInit();
  // The flush start leaves program 2 resident, and a plain rigid part wants program 2, so the
  // single REF is the flush start's own.
  nmlPacketAddTransMicrocodeInit();
  NmlLayout l{};
  LexPart p{};
  nmlPacketAddTransMicrocode(&p, &l);
  EXPECT_EQ(refs(chain()).size(), 1u);
}

TEST_F(NmlBlock, Programs3And5BringTheNormalTableTo848) {
  const ZglVector *n = nml_normal_table();
  EXPECT_EQ(n[0].y, -1.0f);
  EXPECT_EQ(n[NML_NORMALS - 1].y, 1.0f);
  EXPECT_FLOAT_EQ(n[1].z, 0.5f) << "ring y = -0.866 starts at +z";
  // Ring radius 0.5 in 16 steps of 22.5 degrees: 0.5 * sin 22.5 = 0.191 and 0.5 * cos 22.5 =
  // 0.462.
  EXPECT_FLOAT_EQ(n[2].x, 0.191f);
  EXPECT_FLOAT_EQ(n[2].z, 0.462f);
  EXPECT_FLOAT_EQ(n[3].x, 0.354f);
  // Index 1 skips the pole, 16 * 3 skips three rings, and 4 steps of 22.5 degrees make 90.
  EXPECT_FLOAT_EQ(n[1 + 16 * 3 + 4].x, 1.0f) << "the equator turned 90 degrees";
  EXPECT_FLOAT_EQ(n[1 + 16 * 3 + 4].z, 0.0f);
  for (u32 i = 0; i < NML_NORMALS; ++i) EXPECT_EQ(n[i].w, 1.0f);

  NmlLayout l{};
  l.flags = NML_F_POINT_LIGHT;
  LexPart p{};
  // Program 2 goes first so that moving to 5 is a change and brings its upload and table.
  nmlPacketAddTransMicrocodeInit();
  nmlPacketAddTransMicrocode(&p, &l);
  ASSERT_EQ(s_nProgType, 5);
  memset(vu1_mem, 0, sizeof vu1_mem);
  run();
  for (u32 i = 0; i < NML_NORMALS; ++i) {
    const double want[4] = {n[i].x, n[i].y, n[i].z, 1.0};
    expect_near_qw(NML_VU1_NORMALS + i, want, "normal", 0);
  }
  EXPECT_EQ(vu1_mem[NML_VU1_NORMALS + NML_NORMALS].w[3], 0u);

  // Program 2 again, then 1: no table.
  l.flags = 0;
  nmlPacketAddTransMicrocode(&p, &l);
  p.flags = LEX_PART_SKINNED;
  nmlPacketAddTransMicrocode(&p, &l);
  // The size counts 32-bit words; a REF takes one quadword of four words, so two program changes
  // come to 8.
  EXPECT_EQ(chain().size(), 8u) << "two REFs, no upload";
}

// The entry each (part, material, render level, face part) starts under
// each program, and the stub at that address says so through VU1 999.
TEST_F(NmlBlock, EntryAddressesPerProgramAndTheStubThatRuns) {
  struct Case {
    s32 program;
    u32 part_flags, material_flags, render_level;
    const char *name;  // "eye" / "lenz" parts of a face model
    u32 address;       // row 3 (normal pass)
  };
  // With the face flag, part names matter: "eye" keeps the reflection entry 0x1F60 at a level that
  // drops "body" to 0x1418, and "lenz" keeps 0x1B08 where "body" falls to 0x16F8.
  static const Case cases[] = {
      {2, 0, 0, 0, "body", 0x1418},
      {2, 0, LEX_MAT_MAP, 0, "body", 0xBD8},
      {2, LEX_PART_SHAPE, LEX_MAT_MAP, 0, "body", 0xDE0},
      {2, 0, LEX_MAT_REFLECTION, 0, "body", 0x1F60},
      {2, 0, LEX_MAT_REFLECTION, NML_RL_NO_REFLECTION, "body", 0x1418},
      {2, 0, LEX_MAT_REFLECTION, NML_RL_NO_REFLECTION, "eye", 0x1F60},
      {2, 0, LEX_MAT_SPECULAR, 0, "body", 0x1B08},
      {2, 0, LEX_MAT_SPECULAR | LEX_MAT_SPECULAR_B, 0, "body", 0x16F8},
      {2, 0, LEX_MAT_SPECULAR, NML_RL_SPECULAR_A, "body", 0x16F8},
      {2, 0, LEX_MAT_SPECULAR, NML_RL_SPECULAR_A, "lenz", 0x1B08},
      {2, 0, LEX_MAT_SPECULAR, NML_RL_SPECULAR_OFF, "body", 0x1418},
      {1, LEX_PART_SKINNED, 0, 0, "body", 0x5B0},
      {1, LEX_PART_SKINNED | LEX_PART_SKIN_A, LEX_MAT_SPECULAR, 0, "body", 0x1EC0},
      {1, LEX_PART_SKINNED | LEX_PART_SKIN_B, LEX_MAT_REFLECTION, 0, "body", 0x3510},
      {1, LEX_PART_SKINNED, LEX_MAT_SPECULAR | LEX_MAT_SPECULAR_B, 0, "body", 0x8E0},
      {4, LEX_PART_SKINNED | LEX_PART_SKIN_A, LEX_MAT_SPECULAR, NML_RL_SPECULAR_A, "body", 0x1C70},
      {5, 0, 0, 0, "body", 0x1170},
      {5, 0, LEX_MAT_MAP, 0, "body", 0xCA0},
      {5, 0, LEX_MAT_REFLECTION, 0, "body", 0x1AE0},
      {5, 0, LEX_MAT_SPECULAR, 0, "body", 0x1718},
      {5, 0, LEX_MAT_SPECULAR | LEX_MAT_SPECULAR_B, 0, "body", 0x13B8},
      {5, 0, LEX_MAT_SPECULAR, NML_RL_SPECULAR_A, "body", 0x13B8},
      {5, 0, LEX_MAT_SPECULAR, NML_RL_SPECULAR_OFF, "body", 0x1170},
      {3, 0, 0, 0, "body", 0x1838},
      {3, LEX_PART_SKINNED | LEX_PART_SKIN_B, 0, 0, "body", 0xE78},
      {3, 0, LEX_MAT_MAP, 0, "body", 0x11E8},
      {6, 0, 0, 0, "body", 0xD68},
      {6, LEX_PART_SKINNED | LEX_PART_SKIN_A, 0, 0, "body", 0x8B0},
      {7, 0, LEX_MAT_MAP, 0, "body", 0},
      {7, LEX_PART_SKINNED, 0, 0, "body", 0x6F0},
  };
  for (const Case &c : cases) {
    NmlLayout l{};
    l.flags = NML_F_FACE;
    l.render_level = c.render_level;
    LexPart p{};
    strcpy(p.name, c.name);
    p.flags = c.part_flags;
    p.material_flags = c.material_flags;
    s_nProgType = c.program;
    EXPECT_EQ(nml_entry_address(3, &p, &l), c.address)
        << "program " << c.program << " part " << std::hex << c.part_flags << " material " << c.material_flags
        << " level " << c.render_level << " " << c.name;
    // Through VU1: the stub of that address names itself.
    zglPacketInit();
    // The -1 forces an upload, so the stubs of this case's program are in code memory when the
    // entry is started.
    s_nProgType = -1;
    nml_program_resident(c.program);
    nmlPacketAddExecProg(&p, &l, 0, 0);
    // Cleared so that a hit left by the case before cannot pass for this one; the case with
    // address 0 relies on it.
    vu1_mem[zt::NML_VU1_STUB_OUT] = {};
    run();
    const zt::NmlStubHit hit = zt::nml_vu1_stub_hit();
    if (c.address) {
      EXPECT_EQ(hit.program, (u32)c.program) << c.name;
      EXPECT_EQ(hit.mscal, c.address / 8) << c.name;
    } else {
      EXPECT_EQ(hit.program, 0u) << "no entry, nothing started";
    }
  }
}

TEST_F(NmlBlock, RowsOfThePassesAndAZeroEntrySendsNothing) {
  LexPart &p = *(LexPart *)(uintptr_t)MODEL_AT;  // where DMA reads
  p = LexPart{};
  NmlLayout l{};
  struct Case {
    const char *what;
    u32 part_flags, layout_flags, render_level;
    s32 alpha, prepass;
    std::vector<u32> want;  // MSCAL addresses in order
  };
  // A blended part starts twice, back faces before front faces, so that the near side blends over
  // the far side. A one-pass part, depth writing or the one-pass level brings it back to the
  // single start at 0x1418.
  const std::vector<Case> cases = {
      {"normal", 0, 0, 0, 0, 0, {0x1418 / 8}},
      {"depth pre-pass", 0, 0, 0, 1, 1, {0x1418 / 8}},
      {"front faces", LEX_PART_FRONT, 0, 0, 0, 0, {0x1648 / 8}},
      {"render status 256", 0, NML_F_STATUS_256, 0, 1, 0, {0x1648 / 8}},
      {"back faces", LEX_PART_BACK, 0, 0, 0, 0, {0x16A0 / 8}},
      {"double-sided: back, then front", LEX_PART_DOUBLE, 0, 0, 0, 0, {0x16A0 / 8, 0x1648 / 8}},
      {"alpha: back half, then front half", 0, 0, 0, 1, 0, {0x16A0 / 8, 0x1648 / 8}},
      {"alpha, one-pass part", LEX_PART_ONE_PASS, 0, 0, 1, 0, {0x1418 / 8}},
      {"alpha with depth write", 0, NML_F_ZWRITE, 0, 1, 0, {0x1418 / 8}},
      {"alpha, one-pass level", 0, 0, NML_RL_ONE_PASS, 1, 0, {0x1418 / 8}},
  };
  // Set by hand with no upload, which is enough because this test reads the chain and does not run
  // it.
  s_nProgType = 2;
  for (const Case &c : cases) {
    zglPacketInit();
    p.flags = c.part_flags;
    l.flags = c.layout_flags;
    l.render_level = c.render_level;
    nmlPacketAddExecProg(&p, &l, c.alpha, c.prepass);
    EXPECT_EQ(mscals(chain()), c.want) << c.what;
  }
  // Program 3 has no depth pre-pass: no MSCAL, no vertex data.
  zglPacketInit();
  s_nProgType = 3;
  p.flags = 0;
  l.flags = NML_F_PROJECTION;
  // 64 bytes are 4 quadwords, so the REF expected further down is the part's address + 400 with a
  // count of 4.
  p.vertex_offset = 400;
  p.vertex_bytes = 64;
  nmlPacketAddExecProg(&p, &l, 1, 1);
  EXPECT_TRUE(mscals(chain()).empty());
  EXPECT_TRUE(refs(chain()).empty()) << "no vertex data";
  // With an entry: MSCAL, the REF of the part's data, FLUSH.
  nmlPacketAddExecProg(&p, &l, 0, 0);
  const Words w = chain();
  ASSERT_EQ(refs(w).size(), 1u);
  EXPECT_EQ(refs(w)[0], (std::pair<u32, u32>{addr(&p) + 400, 4}));
  Words codes;
  for (const zt::VifEvent &e : view(w))
    if (e.kind == zt::VifEvent::CODE && e.code) codes.push_back(e.code);  // not the padding NOPs
  EXPECT_EQ(codes.back(), FLUSH) << "after the part's data";
}

// One block's constants, computed here from the layout copy, against what
// the chain leaves in VU1 962-1023.
TEST_F(NmlBlock, OneBlocksConstantsLandInVu1AsComputed) {
  // A non-zero page makes the added base visible. TEX0 counts 32 units to a page, and its palette
  // base starts at bit 37, so the 448 * 1024 added at bit 32 below is the same 448 * 32 in that
  // field.
  sRender.tex_page = 448;
  zt::LexModelDesc d = one_part(LEX_MAT_TEXTURED);
  zt::LexPartDesc &pd = d.parts[0];
  // Each element gets its own value, so a swapped row or column shows: row 3, column 2 holds 33.
  for (int q = 0; q < 5; ++q)
    for (int k = 0; k < 4; ++k) pd.material[q][k] = (f32)(10 * q + k + 1);
  pd.base_alpha = 0.5f;
  pd.material_word = 0xA5A5;
  pd.kind = 1;
  pd.tex[0] = 0x0000000200000010ull;
  pd.tex[1] = 0x60;
  pd.tex[2] = 0x5;
  zt::nml_vu1_part_tag(pd.gif_tag, 0x4 | 0x8);
  ZglMatrix place = rot_y(-0.25f, 5, 0, -2);
  nmlModelSetPlace(&place);
  ZglMatrix colour{}, direction{};
  // Neither matrix is symmetric, so a transposed copy would fail: direction[1][0] is 0.25 and
  // direction[0][1] is -0.25.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      colour.m[i][j] = 0.1f * (i + 1) + 0.01f * j;
      direction.m[i][j] = (i == j) ? 1.0f : 0.25f * (i - j);
    }
  nmlModelSetLight(&colour, &direction);
  const ZglVector lp[3] = {{1, 2, 3, 1}, {-4, 0, 2, 1}, {0, 5, -1, 1}};
  const ZglVector lc[3] = {{1, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.25f, 1}};
  for (int i = 0; i < 3; ++i) nmlModelSetPointLight(i, &lp[i], &lc[i]);
  const ZglVector fog = {10, 20, 30, 0};
  nmlModelSetFogCol(&fog);
  nmlModelSetFogDist(1, 100, 0, 1);
  nmlModelSetTransparency(0.75f);
  enter(d);
  ASSERT_EQ(s_nNonAlphaGroup, 1);
  NmlLayout *l = copy();
  const LexPart *p = block(1);

  nmlPacketAddTransMicrocodeInit();
  nmlPacketAddScreen(cam);
  nmlPacketAddGifTag(p, l, 0);
  nmlPacketAddTransMicrocode(p, l);
  ASSERT_EQ(s_nProgType, 5) << "point lights on a rigid part";
  nmlPacketAddTextureParam(p, l);
  nmlPacketAddPixelControl(p, l, 0);
  // The texture and pixel-control calls gather GS pairs, and this sends them as one list, so it
  // has to follow both. The six pairs checked at 981 come from the two together.
  nmlPacketAddGsFlush();
  nmlPacketAddFog(l, 0);
  nmlPacketAddBlockMaterial(p, l, 0, 0);
  ASSERT_EQ(nmlPacketAddParts(p, l, cam), 0);
  // Nothing reaches VU1 until run() walks the chain, so memory can be cleared after building. What
  // is non-zero afterwards came from this chain.
  memset(vu1_mem, 0, sizeof vu1_mem);
  run();

  const M4 F = m4(l->matrix_block[1]), P = m4(l->place), W2C = m4(cam->world_to_clip);
  // 962-965: the screen transform, F, then the place, then the camera.
  const M4 S = mul(mul(F, P), W2C);
  for (int r = 0; r < 4; ++r) {
    const double row[4] = {S.m[r][0], S.m[r][1], S.m[r][2], S.m[r][3]};
    expect_near_qw(NML_VU1_SCREEN + r, row, "screen transform");
  }
  // 966-967: the camera's scale row, its offset row with w 0 (texture base 448).
  const double scale[4] = {cam->screen_scale.x, cam->screen_scale.y, cam->screen_scale.z, cam->screen_scale.w};
  const double offset[4] = {cam->screen_offset.x, cam->screen_offset.y, cam->screen_offset.z, 0};
  expect_near_qw(NML_VU1_CAMERA, scale, "screen scale", 0);
  expect_near_qw(NML_VU1_CAMERA + 1, offset, "screen offset", 0);
  // 968-972: the material block, its alpha times the transparency.
  for (int q = 0; q < 5; ++q) {
    double want[4];
    for (int k = 0; k < 4; ++k) want[k] = p->material[q][k];
    // 0.5 is the base alpha and 0.75 the transparency set above: 0.375, exact in binary, so a
    // tolerance of 0 works.
    if (q == 0) want[3] = 0.5 * 0.75;
    expect_near_qw(NML_VU1_MATERIAL + q, want, "material", 0);
  }
  // The model was described with 31 here, so 1.0 shows that the value has been replaced before
  // sending.
  EXPECT_EQ(fq(NML_VU1_MATERIAL + 3, 0), 1.0f) << "the part's colour: the multiply colour";
  // 973-976: lights in part space as columns, the eye's coordinates in w.
  const M4 toPart = mul(inverse(P), inverse(F));
  double eye[4];
  const double campos[3] = {cam->position.x, cam->position.y, cam->position.z};
  // Part points reach the world through F and then P, so toPart undoes P first and F second.
  point(toPart, campos, eye);
  const M4 LD = m4(l->light_direction);
  double v[3][3];
  // A light direction is a row of the light matrix, turned into part space without translation and
  // scaled to length 1.
  for (int i = 0; i < 3; ++i) {
    double len = 0;
    for (int j = 0; j < 3; ++j) {
      v[i][j] = 0;
      for (int k = 0; k < 3; ++k) v[i][j] += LD.m[i][k] * toPart.m[k][j];
      len += v[i][j] * v[i][j];
    }
    for (int j = 0; j < 3; ++j) v[i][j] /= std::sqrt(len);
  }
  // The three lights are stored as columns, so row j holds coordinate j of each light, with the
  // eye's coordinate j in w.
  for (int j = 0; j < 3; ++j) {
    const double row[4] = {v[0][j], v[1][j], v[2][j], eye[j]};
    expect_near_qw(NML_VU1_LIGHTS + j, row, "lighting frame");
  }
  const double eye_row[4] = {eye[0], eye[1], eye[2], 0};
  expect_near_qw(NML_VU1_LIGHTS + 3, eye_row, "eye in part space");
  // 977-980: the light colour matrix.
  for (int r = 0; r < 4; ++r) {
    const double row[4] = {colour.m[r][0], colour.m[r][1], colour.m[r][2], colour.m[r][3]};
    expect_near_qw(NML_VU1_COLOURS + r, row, "light colours", 0);
  }
  // 981: the GS list: texture registers (base added), then the opaque pass's state 7.
  const u64 tex0 = 0x0000000200000010ull + 448 * 32 + ((u64)448 * 1024 << 32);
  const u64 alpha2 = 0x68 | (u64)(u32)(128.0f * l->window_specular[0]) << 32;
  const u64 pairs[6][2] = {{0, 0x3F}, {tex0, 0x06}, {0x60, 0x14}, {0x5, 0x08}, {0x50000, 0x47}, {alpha2, 0x43}};
  EXPECT_EQ(vu1_mem[981].w[0], 0x8006u) << "NLOOP 6, EOP";
  for (int i = 0; i < 6; ++i) {
    const u32 want[4] = {(u32)pairs[i][0], (u32)(pairs[i][0] >> 32), (u32)pairs[i][1], 0};
    expect_qw(982 + i, want, "GS list");
  }
  for (u32 a = 988; a < 998; ++a) EXPECT_EQ(vu1_mem[a].w[0], 0u) << "reflection packets not sent, " << a;
  // 998 and 1007: fog colour with the fog value, fog parameters.
  const u32 fog_value = (u32)(s32)(255.0f * l->window_fog[0]) * 16;
  // fog_value carries a factor of 16 because the fog field of a packed vertex has four bits below
  // it.
  const u32 fog_row[4] = {bits(10), bits(20), bits(30), fog_value};
  expect_qw(NML_VU1_FOG_COLOUR, fog_row, "fog colour");
  const u32 fog_para[4] = {bits(l->fog.x), bits(l->fog.y), bits(l->fog.z), bits(l->fog.w)};
  expect_qw(NML_VU1_FOG, fog_para, "fog parameters");
  // 1001-1003 colours times 128; 1013-1016 positions in part space, as columns.
  for (int i = 0; i < 3; ++i) {
    const double c[4] = {lc[i].x * 128, lc[i].y * 128, lc[i].z * 128, 1};
    expect_near_qw(NML_VU1_POINT_COLOURS + i, c, "point-light colour", 0);
  }
  double pl[3][4];
  for (int i = 0; i < 3; ++i) {
    const double pw[3] = {lp[i].x, lp[i].y, lp[i].z};
    point(toPart, pw, pl[i]);
  }
  for (int r = 0; r < 3; ++r) {
    const double row[4] = {pl[0][r], pl[1][r], pl[2][r], 0};
    expect_near_qw(NML_VU1_POINT_POSITIONS + r, row, "point-light positions");
  }
  const u32 zero[4] = {0, 0, 0, 0};
  expect_qw(NML_VU1_POINT_POSITIONS + 3, zero, "fourth row not used");
  // 1004-1006 the flush start's unit rotation.
  const u32 unit0[4] = {bits(1), 0, 0, 0};
  expect_qw(NML_VU1_REFL_ROT, unit0, "reflection rotation");
  // 1008: material word, specular strength, non-unit scale, kind.
  const u32 word[4] = {0xA5A5, bits(l->specular), 0, 1};
  expect_qw(NML_VU1_MATERIAL_WORD, word, "material word");
  expect_qw(NML_VU1_REFL_LEVEL, zero, "no reflection level");
  // 1010-1012: the part's tag, PRIM edited: textured, fog on.
  const u32 prim = 0x4 | 0x8 | 0x10 | 0x20;
  auto tag_with = [&](u32 pr) {
    // PRIM is the 11-bit field at bit 47 of the tag's low half; the mask clears it before the new
    // value goes in.
    const u64 lo = (p->gif_tag[0] & ~(0x7FFull << 47)) | (u64)pr << 47;
    return std::vector<u32>{(u32)lo, (u32)(lo >> 32), (u32)p->gif_tag[1], (u32)(p->gif_tag[1] >> 32)};
  };
  // In PRIM, 0x10 is texture, 0x40 blending and 0x200 context 2. The three tags are textured with
  // blending, the plain pass, and untextured blending on context 2.
  const std::vector<u32> tags[3] = {tag_with((prim | 0x10 | 0x40) & ~0x200u), tag_with(prim),
                                    tag_with((prim & ~0x10u) | 0x40 | 0x200)};
  for (int i = 0; i < 3; ++i) expect_qw(NML_VU1_GIF_TAGS + i, tags[i].data(), "GIF tags");
  expect_qw(NML_VU1_SYMMETRY, zero, "no mirroring");
  // 1018-1023: the kick packets of state 7.
  const u64 zb = (u64)(sRender.z_page | 1u << 24);
  // Two packets of a tag and two registers. They differ in bit 32 of ZBUF, the write mask: the
  // first holds depth writes back and the second allows them.
  const u64 kicks[6][2] = {{0x8002, 0xE}, {0x50000, 0x47}, {zb | 1ull << 32, 0x4E},
                           {0x8002, 0xE}, {0x50000, 0x47}, {zb, 0x4E}};
  for (int i = 0; i < 6; ++i) {
    // Rows 0 and 3 are the tags, where the second word has NREG = 1 in its top four bits.
    const u32 want[4] = {(u32)kicks[i][0], i % 3 ? (u32)(kicks[i][0] >> 32) : 0x10000000u, (u32)kicks[i][1], 0};
    expect_qw(NML_VU1_KICK_A + i, want, "pixel-test packets");
  }
  // The normal table for program 5.
  EXPECT_EQ(fq(NML_VU1_NORMALS, 1), -1.0f);
}

TEST_F(NmlBlock, TheSamePartAgainResendsItsMatricesOnly) {
  zt::LexModelDesc d = one_part();
  enter(d);
  NmlLayout *l = copy();
  const LexPart *p = block(1);
  nmlPacketAddTransMicrocodeInit();
  ASSERT_EQ(nmlPacketAddParts(p, l, cam), 0);
  run();
  // Marked after the first run, so a word that is not MARK was written by the second call.
  for (u32 a = 0; a < VU1_MEM_QWORDS; ++a) vu1_mem[a] = {{MARK, MARK, MARK, MARK}};
  l->matrix_block[1].m[3][0] = 9.0f;  // the block changed since
  ASSERT_EQ(nmlPacketAddParts(p, l, cam), 0);
  run();
  // Quadword 3 of the matrix is its translation row, where 9 was just written.
  EXPECT_EQ(fq(NML_VU1_MATRICES + 3, 0), 9.0f) << "the matrix sent again";
  EXPECT_EQ(vu1_mem[NML_VU1_MATRICES + 4].w[0], MARK) << "one matrix in the list";
  for (u32 a = NML_VU1_SCREEN; a < 1024; ++a) EXPECT_EQ(vu1_mem[a].w[0], MARK) << "constants held, " << a;

  // Another layout, another part id or another list: sent again.
  nmlPacketClrModelCache();
  ASSERT_EQ(nmlPacketAddParts(p, l, cam), 0);
  run();
  EXPECT_NE(vu1_mem[NML_VU1_SCREEN].w[0], MARK);
}

TEST_F(NmlBlock, MatrixListsAreReadTo48AndKeptInsideTheBlock) {
  // 48 entries and no 0: the last ends at VU1 923.
  zt::LexModelDesc d = one_part();
  // 60 nodes give 2 * 60 = 120 matrices, enough for the highest list entry, 49.
  d.nodes = 60;
  d.matrices.assign(120, ZglMatrix{});
  for (int k = 0; k < 120; ++k) {
    zglMatrixUnit(&d.matrices[k]);
    d.matrices[k].m[3][0] = (f32)k;
  }
  d.parts[0].matrix_list.clear();
  // List entries count from 1, as 0 ends a list: entry k + 2 names matrix k + 1, whose x offset is
  // k + 1. The last of the 48 ends at 732 + 48 * 4 - 1 = 923.
  for (int k = 0; k < 48; ++k) d.parts[0].matrix_list.push_back((u16)(k + 2));
  enter(d);
  ASSERT_EQ(s_nNonAlphaGroup, 1);
  nmlPacketAddTransMicrocodeInit();
  for (u32 a = 0; a < VU1_MEM_QWORDS; ++a) vu1_mem[a] = {{MARK, MARK, MARK, MARK}};
  ASSERT_EQ(nmlPacketAddParts(block(1), copy(), cam), 0);
  run();
  for (int k = 0; k < 48; ++k) EXPECT_EQ(fq(NML_VU1_MATRICES + 4 * k + 3, 0), (f32)(k + 1)) << k;
  EXPECT_EQ(vu1_mem[924].w[0], MARK) << "nothing past 923";

  // An index past 2 (N + J) matrices: the part is not filed, and said once.
  ASSERT_TRUE(zt::nml_rig_reset());
  // The second half needs the state a new test would have, so the reset, fill and camera of SetUp
  // are repeated.
  zt::nml_vu1_fill();
  cam = zt::nml_rig_camera(0, {0, 0, 20, 1});
  zt::LexModelDesc bad = one_part();
  bad.parts.push_back(bad.parts[0]);
  bad.parts[1].name = "wild";
  // Entry 5 names matrix 4, one past the last of the four, 0 to 3.
  bad.parts[1].matrix_list = {2, 5};
  zt::StderrCapture cap;
  enter(bad);
  const std::string log = cap.take();
  EXPECT_NE(log.find("part \"wild\": its matrix list leaves the model's 4 matrices"), std::string::npos) << log;
  EXPECT_EQ(s_nBlocks, 2) << "only the good part filed";
  // And the builder sends no matrices for it.
  nmlPacketAddTransMicrocodeInit();
  // Taken straight from the model, since the part was not filed and block() does not offer it.
  const LexPart *wild = lex_part((LexModel *)(uintptr_t)MODEL_AT, 1);
  const size_t n = chain().size();
  // Returning 0 means the packet is not full; the unchanged size shows the part was skipped.
  EXPECT_EQ(nmlPacketAddParts(wild, copy(), cam), 0);
  EXPECT_EQ(chain().size(), n);
}

TEST_F(NmlBlock, ShapeUploadsStayInsideVu1Memory) {
  zt::LexModelDesc d = one_part();
  d.parts[0].flags = LEX_PART_SHAPE;
  d.parts[0].shape_index = 0;
  // A vertex takes two quadwords and memory ends at 1024, so (1024 - 1016) / 2 = 4 fit.
  d.parts[0].shape_base = 1016;
  d.parts[0].shape_list = {2, 0, 1, 2, 1};  // five vertices: four fit
  std::vector<u8> records(3 * 32);
  // Bytes run from 1 to 96 with no repeats, so a record in the wrong order cannot match.
  for (size_t i = 0; i < records.size(); ++i) records[i] = (u8)(i + 1);
  d.shapes = {records};
  enter(d);
  nmlPacketAddTransMicrocodeInit();
  for (u32 a = 0; a < VU1_MEM_QWORDS; ++a) vu1_mem[a] = {{MARK, MARK, MARK, MARK}};
  zt::StderrCapture cap;
  ASSERT_EQ(nmlPacketAddParts(block(1), copy(), cam), 0);
  EXPECT_NE(cap.take().find("5 shape vertices at VU1 1016: 4 fit"), std::string::npos);
  run();
  const u16 order[4] = {2, 0, 1, 2};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(memcmp(&vu1_mem[1016 + 2 * i], &records[32 * order[i]], 32), 0) << "vertex " << i;
  // Address 1024, where the fifth vertex would go, comes round to 0 in a 1024-quadword memory.
  EXPECT_EQ(vu1_mem[0].w[0], MARK) << "nothing wrapped round";
}

TEST_F(NmlBlock, AFullPacketIsReportedBeforeAnythingIsWritten) {
  enter(one_part());
  ZglPacket *p = zglPacketGetCurrent();
  // The packet fills from both ends: chain words up from start, attribute data down from end.
  // Usage is the sum of the two.
  const u32 used = (u32)((u8 *)p->pk.pos - (u8 *)p->pk.start) + (u32)((u8 *)p->end - (u8 *)p->attr);
  // Attribute data up to 2 MiB - 64 KiB in all.
  p->attr = (u32 *)((u8 *)p->attr - (0x1F0000 - used));
  const size_t n = chain().size();
  EXPECT_EQ(nmlPacketAddParts(block(1), copy(), cam), 1);
  EXPECT_EQ(chain().size(), n) << "nothing written";
  EXPECT_EQ(nmlPacketAddTexture(copy()), 1);
}

TEST_F(NmlBlock, PixelTestStatesAndTheirResend) {
  struct Case {
    const char *what;
    s32 pass;
    u32 material, layout_flags;
    u64 list[2][2];  // {value, register}; register 0: none
    u64 kick_a[2], kick_b[2];
  };
  // g is 128 * 0.5 * 0.25 = 16, the fixed blend factor in the upper word of fixg.
  const u64 zb = (u64)(sRender.z_page | 1u << 24), g = 128 * 0.5 * 0.25;  // B 0.5, S 0.25
  const u64 fixg = 0x68 | (u64)g << 32;
  const u64 lalpha = 0x44;
  // The TEST reference value starts at bit 4, hence 100 << 4. A kick_a of 0 means that no kick
  // packets are expected.
  const Case cases[] = {
      {"1: pre-pass, both passes", NML_PASS_PREPASS, LEX_MAT_BOTH_PASSES, 0,
       {{0x5000B + (100 << 4), 0x47}, {0x68, 0x42}}, {0, 0}, {0, 0}},
      {"1: pre-pass without the alpha test", NML_PASS_PREPASS, LEX_MAT_BOTH_PASSES | LEX_MAT_PREPASS, 0,
       {{0x50000, 0x47}, {0x68, 0x42}}, {0, 0}, {0, 0}},
      {"4: pre-pass", NML_PASS_PREPASS, 0, 0, {{0x50000, 0x47}, {0x68, 0x42}}, {0x50000, 0x68}, {0x50000, lalpha}},
      {"3: main alpha, both passes", NML_PASS_ALPHA, LEX_MAT_BOTH_PASSES, 0,
       {{0x50007 + (100 << 4), 0x47}, {fixg, 0x43}}, {0x50000, fixg}, {0x50007 + (100 << 4), lalpha}},
      {"3: a map part tests 127", NML_PASS_ALPHA, LEX_MAT_BOTH_PASSES | LEX_MAT_MAP, 0,
       {{0x50007 + (127 << 4), 0x47}, {fixg, 0x43}}, {0x50000, fixg}, {0x50007 + (127 << 4), lalpha}},
      {"2: main alpha, whole model transparent", NML_PASS_ALPHA, LEX_MAT_BOTH_PASSES, NML_F_TOUMEI,
       {{0x50000, 0x47}, {fixg, 0x43}}, {0x50000, fixg}, {0x50000, lalpha}},
      {"5: main alpha", NML_PASS_ALPHA, 0, 0, {{0x50000, 0x47}, {fixg, 0x43}}, {0x50000, fixg}, {0x50000, lalpha}},
      {"6: opaque, both passes", 0, LEX_MAT_BOTH_PASSES, 0, {{0x5000B + (50 << 4), 0x47}, {0, 0}},
       {0x50001, zb | 1ull << 32}, {0x5000B + (50 << 4), zb}},
      {"7: opaque", 0, 0, 0, {{0x50000, 0x47}, {0x68 | 32ull << 32, 0x43}}, {0x50000, zb | 1ull << 32},
       {0x50000, zb}},
  };
  // The window changes with each case, and the specular strength is set for that window alone, so
  // reading another window's would give 0 in place of 0.25.
  s32 window = 1;
  for (const Case &c : cases) {
    NmlLayout l{};
    l.pixel_alpha = 100;
    l.refl_transparency = 0.5f;
    l.transparency = 0.5f;
    l.window_specular[window] = 0.25f;
    l.alpha = lalpha;
    l.flags = c.layout_flags;
    l.model = (const LexModel *)(uintptr_t)(MODEL_AT + 16 * window);  // another model each time: resent
    LexPart p{};
    p.material_flags = c.material;
    // Restarts the pair count, so the case's pairs sit from g_aGsTag[1].
    nmlPacketGsInit();
    zglPacketInit();
    for (u32 a = 1018; a < 1024; ++a) vu1_mem[a] = {};
    // Window number and pass flag share one argument, combined by OR.
    nmlPacketAddPixelControl(&p, &l, window | c.pass);
    const s32 pairs = c.list[1][1] ? 2 : 1;
    ASSERT_EQ(g_nGsEntry, pairs) << c.what;
    for (s32 i = 0; i < pairs; ++i) {
      EXPECT_EQ(g_aGsTag[1 + i].lo, c.list[i][0]) << c.what << " pair " << i;
      EXPECT_EQ(g_aGsTag[1 + i].hi, c.list[i][1]) << c.what << " pair " << i;
    }
    run();
    if (c.kick_a[0]) {
      EXPECT_EQ(vu1_mem[1019].w[0] | (u64)vu1_mem[1019].w[1] << 32, c.kick_a[0]) << c.what;
      EXPECT_EQ(vu1_mem[1020].w[0] | (u64)vu1_mem[1020].w[1] << 32, c.kick_a[1]) << c.what;
      EXPECT_EQ(vu1_mem[1022].w[0] | (u64)vu1_mem[1022].w[1] << 32, c.kick_b[0]) << c.what;
      EXPECT_EQ(vu1_mem[1023].w[0] | (u64)vu1_mem[1023].w[1] << 32, c.kick_b[1]) << c.what;
    } else {
      EXPECT_EQ(vu1_mem[1018].w[0], 0u) << c.what << ": no kick packets";
    }
    window = (window + 1) % 4;
  }

  // The same state for the same model is not sent again; a listed part, an
  // eye or another model forces it.
  NmlLayout l{};
  l.pixel_alpha = 100;
  l.model = (const LexModel *)(uintptr_t)MODEL_AT;
  LexPart p{};
  nmlPacketGsInit();
  nmlPacketAddPixelControl(&p, &l, 0);
  const s32 n = g_nGsEntry;
  nmlPacketAddPixelControl(&p, &l, 0);
  EXPECT_EQ(g_nGsEntry, n) << "state 7 again: nothing";
  l.parts_alpha_count = 1;
  l.parts_alpha[0] = {30, 0};
  nmlPacketAddPixelControl(&p, &l, 0);
  // n pairs from the first call, none from the second and n again from the third.
  EXPECT_EQ(g_nGsEntry, 2 * n) << "a parts-pixel-alpha list forces it";
}

TEST_F(NmlBlock, GifTagsEditThePrimPerPass) {
  struct Case {
    const char *what;
    u32 material, layout_flags;
    s32 pass;
    u32 main;  // PRIM of the tag at 1011
  };
  const u32 base = 0x3 | 0x8;  // triangles, Gouraud
  const Case cases[] = {
      {"opaque", 0, 0, 0, base},
      {"textured", LEX_MAT_TEXTURED, 0, 0, base | 0x10},
      {"alpha pass", 0, 0, 1, base | 0x40},
      {"local fog", 0, NML_F_LOCAL_FOG, 0, base | 0x20},
      {"global fog, cancelled", 0, NML_F_GLOBAL_FOG | NML_F_FOG_CANCEL, 0, base},
      {"texture-map pass", LEX_MAT_TEXTURED, NML_F_TEXMAP_PASS, 1, base},
      {"projection", 0, NML_F_PROJECTION, 0, base | 0x10},
  };
  for (const Case &c : cases) {
    LexPart p{};
    p.material_flags = c.material;
    zt::nml_vu1_part_tag(p.gif_tag, base);
    NmlLayout l{};
    l.flags = c.layout_flags;
    zglPacketInit();
    nmlPacketAddGifTag(&p, &l, c.pass);
    run();
    // PRIM begins at bit 47 of the tag, which is bit 15 of its second word.
    EXPECT_EQ((vu1_mem[1011].w[1] >> 15) & 0x7FF, c.main) << c.what;
    EXPECT_EQ((vu1_mem[1010].w[1] >> 15) & 0x7FF, (c.main | 0x50) & ~0x200u) << c.what << ": textured alpha";
    EXPECT_EQ((vu1_mem[1012].w[1] >> 15) & 0x7FF, (c.main & ~0x10u) | 0x240) << c.what << ": context 2";
    EXPECT_EQ(vu1_mem[1011].w[2], (u32)p.gif_tag[1]) << "registers kept";
  }
  zglPacketInit();
  nmlPacketAddGifTagStandard(1, 0);
  run();
  EXPECT_EQ(vu1_mem[1011].w[0], 0x8000u) << "NLOOP 0, EOP";
  EXPECT_EQ(vu1_mem[1011].w[1], 0x30000000u | 1u << 14 | (0x4u | 0x8 | 0x10) << 15) << "PRE, strip, Gouraud, TME";
  // Read from the low digit: 2 is ST, 1 RGBAQ, 4 XYZF2.
  EXPECT_EQ(vu1_mem[1011].w[2], 0x412u) << "ST, RGBAQ, XYZF2";
}

TEST_F(NmlBlock, TexturesAreSentOnceAndEmbeddedBlocksKeyedByAddress) {
  const u32 end = zt::write_ztx(ZTX_AT, {{16, 16, 0, std::vector<u32>(64, 7)}});
  (void)end;
  NmlLayout l{};
  l.texture = (const ZtxTexture *)(uintptr_t)ZTX_AT;
  // Starting from a cleared cache, the first call has to send and the second must not.
  nmlPacketClrTextureCache();
  EXPECT_EQ(nmlPacketAddTexture(&l), 0);
  const size_t n = chain().size();
  EXPECT_GT(n, 0u);
  EXPECT_EQ(nmlPacketAddTexture(&l), 0);
  EXPECT_EQ(chain().size(), n) << "the same texture is not sent again";

  // Two models laid out alike: both embedded textures go.
  zt::LexModelDesc d = one_part();
  zt::LexImageDesc img;
  img.pixels.assign(64, 1);
  d.texture = {img};
  const zt::LexLayout a = zt::write_lex(MODEL_AT, d);
  d.texture[0].pixels.assign(64, 2);
  const zt::LexLayout b = zt::write_lex(MODEL2_AT, d);
  // The textures sit at the same offset in both models, so a cache keyed by offset would take the
  // second for the first and drop it.
  ASSERT_EQ(a.texture - a.model, b.texture - b.model);
  NmlLayout la{}, lb{};
  la.model = (const LexModel *)(uintptr_t)a.model;
  lb.model = (const LexModel *)(uintptr_t)b.model;
  zglPacketInit();
  nmlPacketAddTexture(&la);
  nmlPacketAddTexture(&lb);
  nmlPacketAddTexture(&lb);
  const auto r = refs(chain());
  ASSERT_EQ(r.size(), 2u) << "one image each";
  EXPECT_EQ(r[0].first, a.texture + 48 + 16 + 64);
  EXPECT_EQ(r[1].first, b.texture + 48 + 16 + 64);
}

}  // namespace
