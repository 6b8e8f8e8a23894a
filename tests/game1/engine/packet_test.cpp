// Frame packets, GIF primitives and DMA kicks, compared word for word with
// packets written out by hand. No device thread runs here: started
// channels stay started until a test clears them.
#include "game1/engine/packet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/engine/dma.h"
#include "game1/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

typedef std::vector<u32> Words;

constexpr u32 CNT = 0x10000000, REF = 0x30000000, END = 0x70000000;
constexpr u32 FLUSH = 0x11000000, DIRECT = 0x50000000, DIRECTHL = 0x51000000;

Words words(u32 addr, size_t n) {
  const u32 *p = zt::words_at(addr);
  return Words(p, p + n);
}

// The chain of a packet from its start up to its write position.
Words chain_of(const ZglPacket *p) { return words((u32)(uintptr_t)p->pk.start, p->pk.pos - p->pk.start); }

class Packets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    sRender.tex_page = 448;
  }
};

TEST_F(Packets, MoveAlternatesAThenBThenA) {
  ZglPacket *a = &asPacketSource[0], *b = &asPacketSource[1];
  EXPECT_EQ(zglPacketGetCurrent(), a);
  EXPECT_EQ(pSendPacket, nullptr);
  EXPECT_EQ((u32)(uintptr_t)a->pk.start, 0xC00000u);
  EXPECT_EQ((u32)(uintptr_t)a->end, 0xE00000u);
  EXPECT_EQ((u32)(uintptr_t)b->pk.start, 0xE00000u);
  EXPECT_EQ((u32)(uintptr_t)b->attr, 0x1000000u);

  ASSERT_NE(zgl_packet_attr_alloc(a, 100), nullptr);
  EXPECT_EQ((u32)(uintptr_t)a->attr, 0xE00000u - 112) << "16-byte blocks, growing down";
  const ZglPacket *want_send[] = {a, b, a};
  const ZglPacket *want_current[] = {b, a, b};
  for (int i = 0; i < 3; ++i) {
    zglPacketMove();
    EXPECT_EQ(pSendPacket, want_send[i]) << i;
    EXPECT_EQ(zglPacketGetCurrent(), want_current[i]) << i;
    EXPECT_EQ(pSendPacket->attr, pSendPacket->end) << i;
    EXPECT_EQ(zglPacketGetCurrent()->pk.pos, zglPacketGetCurrent()->pk.start) << i;
    EXPECT_EQ(chain_of(pSendPacket), (Words{END, 0, 0, 0})) << i;
  }
}

TEST_F(Packets, SendStartsChannelOneOnThePacketEndedLast) {
  zglPacketSend();
  EXPECT_EQ(*zt::words_at(0x10009000), 0u) << "nothing ended yet: nothing sent";
  zglPacketMove();
  zglPacketSend();
  EXPECT_EQ(words(0x10009000, 13), (Words{0x145, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC00000}));
}

TEST_F(Packets, KicksPassScratchpadAddressesWithBit31AndTheirOffset) {
  u32 *stat = zt::words_at(0x1000E010);
  *stat = 0x7;
  EXPECT_EQ(zglDmaDirectNormal(2, (void *)0x70000120, 3), (sDmaChannel *)0x1000A000);
  EXPECT_EQ(words(0x1000A000, 9), (Words{0x141, 0, 0, 0, 0x80000120, 0, 0, 0, 3}));
  EXPECT_EQ(*stat, 0x3u) << "the channel's finished bit is cleared";
  zglDmaDirectSrcChain(0, (void *)0x70003FF0);
  EXPECT_EQ(words(0x10008000, 13), (Words{0x145, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80003FF0}));
  zglDmaDirectSrcChain(1, (void *)0x00345670);
  EXPECT_EQ(*zt::words_at(0x10009030), 0x345670u) << "main memory as it is";
  EXPECT_EQ(zglDmaDirectNormal(3, (void *)0x300000, 1), nullptr);
}

TEST_F(Packets, AKickOnABusyChannelWaitsThenDropsAndLogs) {
  zgl_dma_wait_for_tests(50);
  zglDmaDirectNormal(2, (void *)0x300000, 4);
  zt::StderrCapture cap;
  EXPECT_EQ(zglDmaDirectNormal(2, (void *)0x310000, 9), nullptr);
  EXPECT_EQ(cap.take(),
            "[pc] zgl: DMA channel 2 still busy after 50 ms: transfer of 9 quadwords at 0x00310000 dropped\n");
  EXPECT_EQ(*zt::words_at(0x1000A010), 0x300000u) << "the running transfer is left alone";
}

// The DMA controller is a host thread that can lag a frame behind: the packet
// sent last is rebuilt only once channel 1 has finished reading it.
TEST_F(Packets, TheSwitchWaitsForThePacketSentLastToLeaveChannelOne) {
  zglPacketMove();  // A ends and is sent; B is current
  zglPacketSend();
  u32 *chcr1 = zt::words_at(0x10009000);
  ASSERT_NE(*chcr1 & 0x100u, 0u);
  std::atomic<bool> done{false};
  std::thread dmac([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    __atomic_fetch_and(chcr1, ~0x100u, __ATOMIC_RELEASE);
  });
  zglPacketMove();  // B ends; A becomes current again
  EXPECT_TRUE(done) << "A was rebuilt while channel 1 was still reading it";
  dmac.join();
  EXPECT_EQ(zglPacketGetCurrent(), &asPacketSource[0]);
}

TEST_F(Packets, AChannelThatNeverEndsDelaysTheSwitchOnlySoLong) {
  zgl_dma_wait_for_tests(30);
  zglPacketMove();
  zglPacketSend();
  zt::StderrCapture cap;
  zglPacketMove();
  EXPECT_EQ(cap.take(), "[pc] zgl: frame packet A is still being sent: it is rebuilt all the same\n");
  EXPECT_EQ(zglPacketGetCurrent(), &asPacketSource[0]);
}

TEST_F(Packets, ChainBufferCallsWriteTagsAndKick) {
  sDmaBuffer b;
  u32 *mem = zt::words_at(0x300000);
  const u32 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  zglDmaBufferReset(&b, mem);
  zglDmaBufferCnt(&b, data, 2);
  zglDmaBufferRef(&b, (void *)0x20345670, 7);
  zglDmaBufferCall(&b, (void *)0x310000);
  zglDmaBufferRequest(&b, 1);
  EXPECT_EQ(words(0x300000, 24), (Words{CNT | 2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, REF | 7, 0x00345670, 0, 0,
                                         0x50000000, 0x310000, 0, 0, END, 0, 0, 0}));
  EXPECT_EQ(b.pos, mem) << "rewound";
  EXPECT_EQ(*zt::words_at(0x10009030), 0x300000u);
  EXPECT_EQ(*zt::words_at(0x10009000), 0x145u);
}

TEST_F(Packets, RingCallsSetTheGifDrainAndStartScratchpadCopies) {
  zglDmaMFIFOSetup((void *)0x400000, 0x1000, 2);
  EXPECT_EQ(*zt::words_at(0x1000E000) & 0xC, 0xCu);
  EXPECT_EQ(*zt::words_at(0x1000E050), 0x400000u);
  EXPECT_EQ(*zt::words_at(0x1000E040), 0xFF0u);
  EXPECT_EQ(*zt::words_at(0x1000A000), 0x145u);
  EXPECT_EQ(*zt::words_at(0x1000A030), 0x400000u);
  EXPECT_EQ(zglDmaMFIFOKick((void *)0x70000100, 4), 0x1000);
  EXPECT_EQ(words(0x1000D000, 9), (Words{0x100, 0, 0, 0, 0x400000, 0, 0, 0, 4}));
  EXPECT_EQ(*zt::words_at(0x1000D080), 0x100u);
  zgl_dma_wait_for_tests(20);
  zt::StderrCapture cap;
  zglDmaMFIFOKick((void *)0x70000200, 4);
  EXPECT_NE(cap.take().find("DMA channel 8 still busy"), std::string::npos);
  *zt::words_at(0x1000D000) = 0;
  zglDmaMFIFOLeave();
  EXPECT_EQ(*zt::words_at(0x1000A000) & 0x100, 0u) << "drain stopped";
  EXPECT_EQ(*zt::words_at(0x1000E000) & 0xC, 0u) << "ring mode off";
}

// Four vertices and colours for the primitive calls.
const s32 vertices[4][4] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 0x1000090, 5}, {100, 110, 120, 0}};
const u8 colours[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
const u8 vindex8[3] = {2, 0, 3}, cindex8[3] = {1, 3, 2};
const u16 vindex16[3] = {3, 1, 0}, cindex16[3] = {0, 2, 1};

Words colour_words(int c) { return {colours[c][0], colours[c][1], colours[c][2], colours[c][3]}; }
Words vertex_words(int v, s32 ox = 0, s32 oy = 0, s32 oz = 0, u32 zmask = 0xFFFFFFFF) {
  return {(u32)(vertices[v][0] + ox), (u32)(vertices[v][1] + oy), (u32)(vertices[v][2] + oz) & zmask,
          (u32)vertices[v][3]};
}
void append(Words &w, const Words &more) { w.insert(w.end(), more.begin(), more.end()); }

TEST_F(Packets, GouraudStripsInTheThreeIndexModes) {
  struct Case {
    u8 flags;
    int v[3], c[3];
    s32 ox, oy, oz;
  };
  static const Case cases[] = {
      {ZGL_PRIM_SEQUENTIAL, {0, 1, 2}, {0, 1, 2}, 0, 0, 0},
      {ZGL_PRIM_INDEX8, {2, 0, 3}, {1, 3, 2}, 0, 0, 0},
      {ZGL_PRIM_INDEX16 | ZGL_PRIM_OFFSET, {3, 1, 0}, {0, 2, 1}, 100, -200, 3},
  };
  for (const Case &c : cases) {
    zglPacketInit();
    alignas(16) u128 out[16];
    sPrimDesc d{};
    d.out = out;
    d.flags = c.flags;
    d.prim = 0x08;  // ABE
    d.ox = c.ox;
    d.oy = c.oy;
    d.oz = c.oz;
    d.of = 1000;  // only with the offset flag
    d.vertices = vertices;
    d.colours = colours;
    bool idx16 = (c.flags & 0xF) == ZGL_PRIM_INDEX16;
    d.vindex = idx16 ? (const void *)vindex16 : vindex8;
    d.cindex = idx16 ? (const void *)cindex16 : cindex8;
    zglPrimAddGouraudStripN(&d, 3);
    zglPacketMove();
    // CNT with FLUSH and DIRECTHL 7, the GIF tag (NLOOP 3, EOP, PRE, PRIM
    // 0x0C ^ 0x40, NREG 2, RGBAQ XYZ2), three vertices, then the END.
    Words want = {CNT | 7, 0, FLUSH, DIRECTHL | 7, 0x8003, 0x20264000, 0x51, 0};
    for (int i = 0; i < 3; ++i) {
      append(want, colour_words(c.c[i]));
      Words v = vertex_words(c.v[i], c.ox, c.oy, c.oz);
      if (c.flags & ZGL_PRIM_OFFSET) v[3] += 1000;
      append(want, v);
    }
    append(want, {END, 0, 0, 0});
    EXPECT_EQ(chain_of(pSendPacket), want) << (int)c.flags;
  }
}

// Before the render thread's first frame there is no packet: a strip adds
// nothing and nothing is written.
TEST_F(Packets, StripsBeforeTheFirstFramePacketAddNothing) {
  ZglPacket *const current = pCurrentPacket;
  pCurrentPacket = nullptr;
  alignas(16) u128 out[8] = {};
  sPrimDesc d{};
  d.out = out;
  d.flags = ZGL_PRIM_SEQUENTIAL;
  d.vertices = vertices;
  d.colours = colours;
  zglPrimAddGouraudStripN(&d, 3);
  zglPrimAddLineStripN(&d, 3);
  pCurrentPacket = current;
  for (const u128 &q : out) EXPECT_EQ(q.lo | q.hi, 0u);
}

TEST_F(Packets, LineStripsAndPrefixBlocks) {
  alignas(16) u128 out[8];
  alignas(16) const u32 prefix[8] = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11};
  sPrimDesc d{};
  d.out = out;
  d.flags = ZGL_PRIM_INDEX8 | ZGL_PRIM_OFFSET | ZGL_PRIM_PREFIX;
  d.prim = 0x08;
  d.prefix = (const u128 *)prefix;
  d.prefix_qwc = 2;
  d.ox = 1;
  d.oy = 2;
  d.oz = 0x00FFFFFF;
  d.vertices = vertices;
  d.colours = colours;
  d.vindex = vindex8;
  zglPrimAddLineStripN(&d, 3);
  zglPacketMove();
  Words want = {CNT | 2, 0, FLUSH, DIRECTHL | 2, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11,
                // a tag with the first colour, a tag of three XYZ2 with z kept to 24 bits
                CNT | 6, 0, FLUSH, DIRECTHL | 6, 0x1, 0x10214000, 0x1, 0};
  append(want, colour_words(0));
  append(want, {0x8003, 0x10000000, 0x5, 0});
  for (int v : {2, 0, 3}) append(want, vertex_words(v, 1, 2, 0x00FFFFFF, 0xFFFFFF));
  append(want, {END, 0, 0, 0});
  EXPECT_EQ(chain_of(pSendPacket), want);

  zglPacketInit();
  zglPrimAddGifTag(&d, 1);
  EXPECT_EQ(chain_of(zglPacketGetCurrent()), (Words{CNT, 0, FLUSH, DIRECTHL | 1, 0xA, 0xB, 0xC, 0xD}));
}

TEST_F(Packets, DirectDataInsideAnOpenDirectBlockAddsNoTags) {
  Vif1Pk *pk = &zglPacketGetCurrent()->pk;
  alignas(16) const u32 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenDirectCode(pk, 0);
  zglPrimAddGifTagDirect(nullptr, data, 1);
  zglPrimAddGifTagDirect(zglPacketGetCurrent(), data + 4, 1);
  sceVif1PkCloseDirectCode(pk);
  zglPacketMove();
  EXPECT_EQ(chain_of(pSendPacket), (Words{CNT | 2, 0, 0, DIRECT | 2, 1, 2, 3, 4, 5, 6, 7, 8, END, 0, 0, 0}));
}

TEST_F(Packets, RoomForDirectDataIsGivenAndTakenBack) {
  ZglPacket *p = zglPacketGetCurrent();
  // Without an open block a new one is opened; keeping nothing takes it out.
  ZglDirectRoom r = zgl_packet_direct_room(p, 4);
  ASSERT_NE(r.at, nullptr);
  EXPECT_TRUE(r.opened);
  zgl_packet_direct_keep(p, r, 0);
  EXPECT_EQ(p->pk.pos, p->pk.start);
  EXPECT_FALSE(zgl_packet_direct_is_open(p));
  // Kept: the block is closed with its count.
  r = zgl_packet_direct_room(p, 4);
  memcpy(r.at, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
  zgl_packet_direct_keep(p, r, 2);
  EXPECT_FALSE(zgl_packet_direct_is_open(p));
  Words w = chain_of(p);
  ASSERT_EQ(w.size(), 12u);
  EXPECT_EQ(w[3], DIRECTHL | 2);
  // Inside an open block: no codes, the block stays open.
  ASSERT_TRUE(zgl_packet_direct_open(p));
  const u32 *before = p->pk.pos;
  r = zgl_packet_direct_room(p, 1);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ((const u32 *)r.at, before);
  zgl_packet_direct_keep(p, r, 1);
  EXPECT_EQ(p->pk.pos, before + 4);
  EXPECT_TRUE(zgl_packet_direct_is_open(p));
  // No room: none given, nothing told.
  zt::StderrCapture cap;
  r = zgl_packet_direct_room(p, 0x20000);
  EXPECT_EQ(r.at, nullptr);
  EXPECT_EQ(cap.take(), "");
}

TEST_F(Packets, AnOpenDirectBlockThatWouldPassItsCountIsClosedFirst) {
  ZglPacket *p = zglPacketGetCurrent();
  ASSERT_TRUE(zgl_packet_direct_open(p));
  const u32 *first_code = p->pk.vif_code;
  // Fill it to 16 short of the count's bound.
  p->pk.pos += 4 * (0xFFFF - 16);
  ZglDirectRoom r = zgl_packet_direct_room(p, 16);
  EXPECT_FALSE(r.opened) << "16 more still fit";
  zgl_packet_direct_keep(p, r, 0);
  r = zgl_packet_direct_room(p, 17);
  ASSERT_NE(r.at, nullptr);
  EXPECT_TRUE(r.opened) << "17 would not: a new block";
  EXPECT_EQ(*first_code, DIRECTHL | (0xFFFF - 16)) << "the old one closed with its count";
  zgl_packet_direct_keep(p, r, 17);
  // The same for data added in one call.
  ASSERT_TRUE(zgl_packet_direct_open(p));
  const u32 *second_code = p->pk.vif_code;
  p->pk.pos += 4 * (0xFFFF - 1);
  alignas(16) const u32 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  zglPrimAddGifTagDirect(p, data, 2);
  EXPECT_EQ(*second_code, DIRECTHL | (0xFFFF - 1));
  EXPECT_EQ(memcmp(p->pk.pos - 8, data, 32), 0);
}

TEST_F(Packets, TextureUploadsWithBothWidthRules) {
  u32 *blk = zt::words_at(0x300000);
  memset(blk, 0, 0x400);
  blk[2] = 4;  // entries
  blk[3] = 0x40;
  const u32 entries[4][5] = {
      {100, 50, 0x1000, 10, 0x100},           // width 100: buffer width (100 + 63) / 64 = 2
      {4u << 16 | 256, 256, 0, 20, 0x200},    // buffer width 4 given in the high half
      {64, 64, 0, 0, 0x300},                  // no image quadwords: skipped
      {64, 64, 0, 4, 0x308},                  // image packet not on a quadword: skipped
  };
  memcpy(blk + 0x40 / 4, entries, sizeof entries);
  zt::StderrCapture cap;
  zglPacketTextureTrans(blk);
  std::string err = cap.take();
  EXPECT_NE(err.find("entry 2 (64 x 64, 0 quadwords at +0x300) is out of range: skipped"), std::string::npos) << err;
  EXPECT_NE(err.find("entry 3 (64 x 64, 4 quadwords at +0x308) is out of range: skipped"), std::string::npos) << err;
  zglPacketMove();
  // Per entry: CNT with FLUSH and DIRECT 5, the upload set-up, a REF to the image.
  const Words want = {
      CNT | 5, 0, FLUSH, DIRECT | 5,
      0x8004, 0x10000000, 0xE, 0,
      0, 14400 | 2u << 16, 0x50, 0,
      0, 0, 0x51, 0,
      100, 50, 0x52, 0,
      0, 0, 0x53, 0,
      REF | 10, 0x300100, 0, 0,
      CNT | 5, 0, FLUSH, DIRECT | 5,
      0x8004, 0x10000000, 0xE, 0,
      0, 14336 | 4u << 16, 0x50, 0,
      0, 0, 0x51, 0,
      256, 256, 0x52, 0,
      0, 0, 0x53, 0,
      REF | 20, 0x300200, 0, 0,
      END, 0, 0, 0,
  };
  EXPECT_EQ(chain_of(pSendPacket), want);  // Sent again, as a model's texture is every frame: not said again.
  zt::StderrCapture again;
  zglPacketTextureTrans(blk);
  EXPECT_EQ(again.take().find("is out of range"), std::string::npos);
  zglPacketMove();
}

TEST_F(Packets, TextureBlocksOutsideMemoryUploadNothing) {
  u32 *blk = zt::words_at(0x1FFFFF0);
  blk[2] = 0x10000000;  // entries whose table would run past the end of memory
  blk[3] = 0;
  zt::StderrCapture cap;
  zglPacketTextureTrans(blk);
  zglPacketTextureTrans((void *)0x80000);
  std::string err = cap.take();
  EXPECT_NE(err.find("lies outside main memory: nothing uploaded"), std::string::npos) << err;
  EXPECT_NE(err.find("texture block at 0x00080000 is outside main memory"), std::string::npos) << err;
  EXPECT_EQ(zglPacketGetCurrent()->pk.pos, zglPacketGetCurrent()->pk.start);
}

// Follows a frame packet's tags from its start; the number of tags up to
// the END, or -1 when the chain leaves the buffer first.
int walk(const ZglPacket *p) {
  u32 t = (u32)(uintptr_t)p->pk.start;
  const u32 end = (u32)(uintptr_t)p->end;
  for (int n = 1; t + 16 <= end; ++n) {
    const u32 w0 = *zt::words_at(t);
    const u32 id = (w0 >> 28) & 7, qwc = w0 & 0xFFFF;
    if (id == 7) return n;
    if (id == 1)
      t += 16 * (qwc + 1);
    else if (id == 3)
      t += 16;
    else
      return -1;
  }
  return -1;
}

TEST_F(Packets, AnOverfullFrameDropsWhatDoesNotFitAndStaysAValidChain) {
  ZglPacket *p = zglPacketGetCurrent();
  alignas(16) static u8 big[0x10000 * 16];
  memset(big, 0x77, sizeof big);
  ASSERT_NE(zgl_packet_attr_alloc(p, 0x40000), nullptr);
  zt::StderrCapture cap;
  int added = 0;
  for (int i = 0; i < 40; ++i) {
    u32 *before = p->pk.pos;
    zglPrimAddGifTagDirect(p, big, 0x8000);
    added += p->pk.pos != before;
  }
  // Full now: smaller pieces, attribute blocks and uploads are refused too.
  u32 *full_at = p->pk.pos;
  zglPrimAddGifTagDirect(p, big, 0x7000);
  EXPECT_EQ(zgl_packet_attr_alloc(p, 0x40000), nullptr);
  EXPECT_EQ(p->pk.pos, full_at);
  std::string err = cap.take();
  EXPECT_EQ(added, (0x200000 - 0x40000) / (0x8000 * 16 + 16)) << "as many as fit";
  const std::string line = "[pc] zgl: frame packet A full (";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << "logged once a frame:\n" << err;
  EXPECT_LE((u32)(uintptr_t)p->pk.pos + ZGL_PACKET_END_ROOM, (u32)(uintptr_t)p->attr);
  zglPacketMove();
  EXPECT_EQ(walk(pSendPacket), added + 1);
  // The next frame in this buffer logs again.
  zglPacketMove();
  zt::StderrCapture again;
  for (int i = 0; i < 20; ++i) zglPrimAddGifTagDirect(nullptr, big, 0x8000);
  EXPECT_NE(again.take().find(line), std::string::npos);
}

TEST_F(Packets, AChainWrittenPastTheEndIsSentEmpty) {
  ZglPacket *p = zglPacketGetCurrent();
  p->pk.pos = p->end - 2;  // a writer that did not check
  zt::StderrCapture cap;
  zglPacketMove();
  EXPECT_EQ(cap.take(), "[pc] zgl: frame packet A ran past its end: the frame is dropped\n");
  EXPECT_EQ(chain_of(pSendPacket), (Words{END, 0, 0, 0}));
}

}  // namespace
