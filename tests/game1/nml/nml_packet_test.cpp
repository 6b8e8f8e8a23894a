// The renderer's frame-packet helpers and GS register list: the words they
// append, and through DMA and VIF1 what lands in VU1 memory.
#include "game1/nml/nml_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "game1/engine/render.h"
#include "game1/nml/nml_internal.h"
#include "platform/device/dma.h"
#include "platform/device/vif1.h"
#include "platform/device/vu1_mem.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace {

typedef std::vector<u32> Words;

// CNT and REF are DMA tag ids in the first word's top bits, with the quadword count in the low 16.
// The other constants are VIF1 codes, whose command is in the top byte.
constexpr u32 CNT = 0x10000000, REF = 0x30000000;
constexpr u32 STCYCL_1_1 = 0x01000101, FLUSH = 0x11000000, MSCNT = 0x17000000, MSCAL = 0x14000000;
constexpr u32 DATA_AT = 0x00500000;

ZglPacket *packet() { return zglPacketGetCurrent(); }

// Takes a snapshot of the words from the packet's start to its write position. The attribute
// copies at the far end are not part of it, and an open CNT tag has its final count only after
// sceVif1PkTerminate.
Words chain() {
  const ZglPacket *p = packet();
  return Words(p->pk.start, p->pk.pos);
}

// The words a list of pairs uploads: the GIF tag, then {value, register}.
Words list_words(const std::vector<std::pair<u32, u64>> &pairs) {
  // The low 15 bits are NLOOP and 0x8000 is EOP. The second word sets NREG to 1 and the third
  // selects A+D, so each following quadword is one register write.
  Words w = {(u32)pairs.size() | 0x8000u, 0x10000000u, 0xEu, 0};
  for (auto [reg, v] : pairs) w.insert(w.end(), {(u32)v, (u32)(v >> 32), reg, 0});
  return w;
}

Words cat(Words a, const Words &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class NmlPacket : public testing::Test {
 protected:
  // These two values reappear in the pair table: fpsm as the 2 << 24 of the FRAME values, z_page
  // as the 5 in the ZBUF ones.
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    sRender.fpsm = 2;
    sRender.z_page = 5;
  }
};

TEST_F(NmlPacket, AttributeCopiesGrowDownFromThePacketEnd) {
  ZglPacket *p = packet();
  const u32 end = (u32)(uintptr_t)p->end;
  const u8 bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  u8 *a = (u8 *)nmlPacketSetAttributeData(bytes, 20);
  EXPECT_EQ((u32)(uintptr_t)a, end - 32) << "rounded up to quadwords";
  EXPECT_EQ(memcmp(a, bytes, 20), 0);
  ZglMatrix m[3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 16; ++k) m[i].m[k / 4][k % 4] = (f32)(16 * i + k);
  ZglMatrix *b = (ZglMatrix *)nmlPacketSetAttributeData64N(m, 3);
  // The 64N form counts matrices: 3 * 64 = 192 bytes below the previous copy.
  EXPECT_EQ((u32)(uintptr_t)b, end - 32 - 192);
  EXPECT_EQ(memcmp(b, m, sizeof m), 0);
  ZglMatrix *c = (ZglMatrix *)nmlPacketSetAttributeData64(&m[2]);
  EXPECT_EQ((u32)(uintptr_t)c, end - 32 - 256);
  // Element 15 of matrix 2 is 16 * 2 + 15 = 47, so the single copy took the last matrix.
  EXPECT_EQ(c->m[3][3], 47.0f);
  u8 *d = (u8 *)nmlPacketSetAttributeData16N(bytes, 1);
  EXPECT_EQ((u32)(uintptr_t)d, end - 32 - 256 - 16);
  u8 *e = (u8 *)nmlPacketSetAttributeAlloc16N(2);
  EXPECT_EQ((u32)(uintptr_t)e, end - 32 - 256 - 16 - 32);
  EXPECT_EQ(p->attr, (u32 *)e);
  EXPECT_EQ(nmlPacketSetAttributeAlloc16N(-1), nullptr);
  EXPECT_EQ(nmlPacketSetCurrent(), p);
  EXPECT_EQ(p->pk.pos, p->pk.start) << "the chain untouched";

  // A copy that would meet the chain is refused, and said.
  zt::StderrCapture cap;
  // 0x20000 quadwords are 2 MiB, more than is left between the chain and the attribute data.
  EXPECT_EQ(nmlPacketSetAttributeAlloc16N(0x20000), nullptr);
  EXPECT_NE(cap.take().find("frame packet A full"), std::string::npos);
  EXPECT_EQ(p->attr, (u32 *)e) << "nothing taken";
}

TEST_F(NmlPacket, DirectDataAppendsARefUnlessThePacketIsFull) {
  const u32 *data = zt::words_at(DATA_AT);
  EXPECT_EQ(nmlPacketDirectData(data, 3), 0);
  EXPECT_EQ(chain(), (Words{REF | 3, DATA_AT, 0, 0}));
  EXPECT_EQ(nmlPacketDirectData(data, 0), 0);
  EXPECT_EQ(chain().size(), 4u);

  // Full once attribute and chain bytes reach 2 MiB - 64 KiB.
  ZglPacket *p = packet();
  // Moves the attribute pointer so that it accounts for the limit less 48 bytes. With the 16-byte
  // ref already in the chain the total is 32 short; the next ref makes it 16 short and the one
  // after reaches it.
  p->attr = (u32 *)((u8 *)p->end - (0x1F0000 - 16 - 32));
  EXPECT_EQ(nmlPacketDirectData(data, 1), 0) << "16 bytes below the limit";
  EXPECT_FALSE(nml_packet_full(p));
  // A result of 1 does not tell whether the ref was written: here it was, in the call below it was
  // not. The chain size is therefore taken between the two.
  EXPECT_EQ(nmlPacketDirectData(data, 1), 1) << "at 2 MiB - 64 KiB: full after writing";
  EXPECT_TRUE(nml_packet_full(p));
  const size_t n = chain().size();
  EXPECT_EQ(nmlPacketDirectData(data, 1), 1) << "full before writing";
  EXPECT_EQ(chain().size(), n) << "nothing appended";
}

TEST_F(NmlPacket, LongBlocksGoInRefsOf0xFFFFQuadwords) {
  EXPECT_EQ(nmlPacketDirectData(zt::words_at(DATA_AT), 0x10001), 0);
  // A DMA tag's count has 16 bits, so 0x10001 splits into 0xFFFF and 2. The second ref starts
  // 0xFFFF * 16 = 0xFFFF0 bytes further on.
  EXPECT_EQ(chain(), (Words{REF | 0xFFFF, DATA_AT, 0, 0, REF | 2, DATA_AT + 0xFFFF0, 0, 0}));
}

// One appender, the register it writes and the value.
struct Pair {
  const char *what;
  std::function<void()> add;
  u32 reg;
  u64 value;
};

// 16.9 must come out as 16: the components are truncated, not rounded. The fourth one does not
// show in the register value.
const ZglVector fog_colour = {16.9f, 32.0f, 255.0f, 1.0f};
const u64 entry64 = 0x0123456789ABCDEFull;

// The ZBUF argument lands in bit 32. nmlPacketAddGsFBA reduces any non-zero argument to 1 (5 gives
// 1), while nmlPacketAddGsFba passes its value through (3 stays 3). packet_gs_entry32 takes the
// high half before the low one.
const Pair pairs[] = {
    {"FRAME_1", [] { nmlPacketAddGsFrame(224, 0xFF000000u); }, 0x4C, 224 | 8u << 16 | 2u << 24 | 0xFF000000ull << 32},
    {"FRAME_2", [] { nmlPacketAddGsFrame1(112, 0); }, 0x4D, 112 | 8u << 16 | 2u << 24},
    {"ZBUF_1", [] { nmlPacketAddGsZbuf(1); }, 0x4E, 5 | 1u << 24 | 1ull << 32},
    {"ZBUF_2", [] { nmlPacketAddGsZbuf1(0); }, 0x4F, 5 | 1u << 24},
    {"TEST_1", [] { nmlPacketAddGsPixeltest(0x5000B); }, 0x47, 0x5000B},
    {"TEST_2", [] { nmlPacketAddGsPixeltest1(0x50000); }, 0x48, 0x50000},
    {"ALPHA_1", [] { nmlPacketAddGsAlpha(0x8000000068ull); }, 0x42, 0x8000000068ull},
    {"ALPHA_2", [] { nmlPacketAddGsAlpha1(0x44); }, 0x43, 0x44},
    {"SCISSOR_1", [] { nmlPacketAddGsScissor(0x01BF000001FF0000ull); }, 0x40, 0x01BF000001FF0000ull},
    {"SCISSOR_2", [] { nmlPacketAddGsScissor1(7); }, 0x41, 7},
    {"FBA_1 on", [] { nmlPacketAddGsFBA(5); }, 0x4A, 1},
    {"FBA_2 off", [] { nmlPacketAddGsFBA1(0); }, 0x4B, 0},
    {"FBA_1 value", [] { nmlPacketAddGsFba(3); }, 0x4A, 3},
    {"CLAMP_1", [] { nmlPacketAddGsClamp(0x123); }, 0x08, 0x123},
    {"TEXFLUSH", [] { nmlPacketAddGsTexture(); }, 0x3F, 0},
    {"FOGCOL", [] { nmlPacketAddGsFogCol(&fog_colour); }, 0x3D, 16 | 32u << 8 | 255u << 16},
    {"PABE", [] { nmlPacketAddGsPAbe(1); }, 0x49, 1},
    {"PRMODECONT", [] { nmlPacketAddGsPrmodecont(1); }, 0x1A, 1},
    {"any register, 32-bit halves", [] { packet_gs_entry32(0x14, 0xAABBCCDD, 0x60); }, 0x14, 0xAABBCCDD00000060ull},
    {"any register, 64-bit", [] { packet_gs_entry64(0x06, &entry64); }, 0x06, entry64},
};

TEST_F(NmlPacket, EachAppenderWritesOnePair) {
  for (const Pair &c : pairs) {
    nmlPacketGsInit();
    c.add();
    // Asserted rather than expected, so that a missing pair ends the test before a stale entry is
    // compared. Pairs start at index 1, not 0.
    ASSERT_EQ(g_nGsEntry, 1) << c.what;
    EXPECT_EQ(g_aGsTag[1].lo, c.value) << c.what;
    EXPECT_EQ(g_aGsTag[1].hi, (u64)c.reg) << c.what;
  }
  LexPart part{};
  nmlPacketGsInit();
  nmlPacketAddGsPrmode(&part);
  // Bit 0 of the flags is the only change between the two calls, and it adds 0x10 to the PRMODE
  // value. The list is not reset in between, so the second pair sits at index 2.
  part.material_flags = 0x1;
  nmlPacketAddGsPrmode(&part);
  EXPECT_EQ(g_aGsTag[1].lo, 0x48u) << "untextured";
  EXPECT_EQ(g_aGsTag[2].lo, 0x58u) << "textured";
  EXPECT_EQ(g_aGsTag[2].hi, 0x1Bu);
}

TEST_F(NmlPacket, AThreePairListLandsAtVu1981WithNloop3) {
  nmlPacketGsInit();
  nmlPacketAddGsPixeltest(0x50000);
  nmlPacketAddGsAlpha(0x44);
  nmlPacketAddGsTexture();
  nml::s_nProgType = 2;
  nmlPacketAddGsFlush();
  EXPECT_EQ(g_nGsEntry, 0);
  // The CNT covers five quadwords: the GIF tag, three pairs, and one holding MSCAL, MSCNT, FLUSH
  // and a NOP as padding. STCYCL and UNPACK ride in the tag's own upper half. 0x6C0403D5 unpacks 4
  // quadwords to address 0x3D5, which is 981.
  const Words want =
      cat(cat(Words{CNT | 5, 0, STCYCL_1_1, 0x6C0403D5}, list_words({{0x47, 0x50000}, {0x42, 0x44}, {0x3F, 0}})),
          Words{MSCAL | 0, MSCNT, FLUSH, 0});
  ZglPacket *p = packet();
  sceVif1PkTerminate(&p->pk);
  EXPECT_EQ(chain(), want);

  // Through the DMA chain walk and VIF1, with a program that only ends.
  zt::vu1_fresh();
  vif1_reset();
  // MSCAL 0 starts whatever is at address 0, so a program that ends at once is put there. It
  // leaves data memory alone, and after the clear below only the unpack can have filled it.
  const std::vector<vu1_insn> code = zt::vu1_asm("nop [e] | nop\nnop | nop\n");
  zt::vu1_upload(code.data(), 0, (u32)code.size());
  memset(vu1_mem, 0, sizeof vu1_mem);
  // The end tag stops the chain walk; it has to be in place before the DMA starts.
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  dma_walk_chain_for_tests(1, (u32)(uintptr_t)p->pk.start, 1);
  const Words list = list_words({{0x47, 0x50000}, {0x42, 0x44}, {0x3F, 0}});
  for (u32 q = 0; q < 4; ++q)
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(vu1_mem[981 + q].w[k], list[4 * q + k]) << q << "." << k;
  EXPECT_EQ(vu1_mem[981].w[0] & 0x7FFF, 3u) << "NLOOP 3";
  EXPECT_EQ(vu1_mem[985].w[0], 0u) << "nothing past the list";
  EXPECT_EQ(vu1_mem[980].w[0], 0u);
}

TEST_F(NmlPacket, NoProgramResidentNoMscalAndAnEmptyListAppendsNothing) {
  nmlPacketGsInit();
  nmlPacketAddGsFlush();
  nmlPacketAddGsFlushWide();
  EXPECT_TRUE(chain().empty());
  // With -1 the flush leaves out MSCAL, and the expected words below go straight from the list to
  // MSCNT.
  EXPECT_EQ(nml::s_nProgType, -1) << "before the first flush";
  nmlPacketAddGsZbuf(0);
  nmlPacketAddGsFlush();
  sceVif1PkTerminate(&packet()->pk);
  EXPECT_EQ(chain(), cat(cat(Words{CNT | 3, 0, STCYCL_1_1, 0x6C0203D5}, list_words({{0x4E, 5 | 1u << 24}})),
                         Words{MSCNT, FLUSH, 0, 0}));
}

TEST_F(NmlPacket, WideFlushAndListsTooLongFor981) {
  nmlPacketGsInit();
  std::vector<std::pair<u32, u64>> sent;
  // 43 pairs and the GIF tag make 44 quadwords, and 981 + 44 = 1025 passes the 1024 that VU1 data
  // memory holds.
  for (u32 i = 0; i < 43; ++i) {
    nmlPacketAddGsPixeltest(i);
    sent.push_back({0x47, i});
  }
  nml::s_nProgType = 7;
  nmlPacketAddGsFlush();
  sceVif1PkTerminate(&packet()->pk);
  // 44 quadwords from 981 would run past the end of VU1 memory: wide at 732.
  const Words want =
      cat(cat(Words{CNT | 45, 0, FLUSH, STCYCL_1_1, 0x6C2C02DC}, list_words(sent)), Words{MSCAL | 5, MSCNT, FLUSH});
  EXPECT_EQ(chain(), want);
  EXPECT_EQ(g_nGsEntry, 0);

  // Starts a fresh chain, so that word 3 below is the UNPACK of the second list and not of the
  // first.
  zglPacketInit();
  nmlPacketGsInit();
  for (u32 i = 0; i < 42; ++i) nmlPacketAddGsPixeltest(i);
  nmlPacketAddGsFlush();
  // 0x2B is 43 quadwords, filling 981 to 1023 exactly.
  EXPECT_EQ(chain()[3], 0x6C2B03D5u) << "42 pairs still fit at 981";
}

TEST_F(NmlPacket, An81stPairIsDroppedAndToldOnce) {
  nmlPacketGsInit();
  for (u32 i = 0; i < 80; ++i) nmlPacketAddGsAlpha(i);
  zt::StderrCapture cap;
  nmlPacketAddGsAlpha(80);
  nmlPacketAddGsTexture();
  // Both extra writes are dropped but only the first is reported, hence register 0x42 and no line
  // for the TEXFLUSH.
  EXPECT_EQ(cap.take(), "[pc] nml: GS register list full (80 pairs): the write of register 0x42 is dropped\n");
  EXPECT_EQ(g_nGsEntry, 80);
  EXPECT_EQ(g_aGsTag[80].lo, 79u);
  nmlPacketAddGsFlushWide();
  EXPECT_EQ(g_nGsEntry, 0);
}

TEST_F(NmlPacket, WaitMicrocodeIsAFlush) {
  nmlPacketAddWaitMicrocode();
  sceVif1PkTerminate(&packet()->pk);
  // The count is 0 because FLUSH and its padding fit in the upper half of the tag.
  EXPECT_EQ(chain(), (Words{CNT, 0, FLUSH, 0}));
}

}  // namespace
