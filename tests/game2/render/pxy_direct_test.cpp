// The direct queue's DIRECT exits and the frame operations built on the
// queue: what each sends to the GS, read back from the frame packet.
#include "game2/render/pxy_direct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/screen/gs_env.h"
#include "support/pxy_rig.h"

namespace {

using namespace zt;

// Both add a vertex with X, Y, Z and fog, but a write to XYZF3 does not start drawing. The circle
// test below reads a culled corner from that difference.
constexpr u32 XYZF2 = 0x04, XYZF3 = 0x0C;
// A frame base as FRAME takes it. TEX0 counts in units 32 times finer, so the same buffer reads
// there as 0x46 * 32 = 0x8C0.
constexpr u32 BASE = 0x46;

u32 hi(u64 v) { return u32(v >> 32); }
u32 lo(u64 v) { return u32(v); }
// X and Y are 12.4 fixed point, so expected values are pixels times 16: pixel 2048 is 32768.
u32 x16(u64 xyz) { return u32(xyz & 0xFFFF); }
u32 y16(u64 xyz) { return u32(xyz >> 16 & 0xFFFF); }

// Keeps the order and the repeats, so comparing with a list also checks that a register is set
// before the sprite and put back after it.
std::vector<u32> regs(const PxyQueue &q) {
  std::vector<u32> out;
  for (const auto &w : q.writes) out.push_back(w.first);
  return out;
}

// The value of the n-th write of a register in a queue (n from 0).
u64 value(const PxyQueue &q, u32 reg, u32 n = 0) {
  // The && lets n count down on matching registers alone, so n = 1 takes the second write of reg
  // wherever it stands in the queue.
  for (const auto &w : q.writes)
    if (w.first == reg && n-- == 0) return w.second;
  // A missing write fails the test here without stopping it; the 0 returned below cannot make a
  // comparison with 0 pass unnoticed.
  ADD_FAILURE() << "no write " << n << " of register " << reg;
  return 0;
}

class PxyDirect : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a rig that was
    // not set up.
    ASSERT_TRUE(pxy_rig_reset());
    pxy_deferred_clear();
    // The work frame's base, which CopiesSwapDepthAndWorkFrame expects again as 0x8C * 32.
    sRender.sRenderFrameBase = 0x8C;
  }
  std::vector<PxyQueue> queues() { return pxy_rig_queues(pxy_rig_events()); }
};

// The flags are bits: 1 opens alpha, 2 opens colour, 4 makes the colour black and 8 opens depth.
// Bit 1 also zeroes the alpha of the clear colour, so 0x40302010 becomes 0x00302010. A set bit in
// FBMSK protects that frame bit: flag 1 alone leaves the top byte open, giving 0x00FFFFFF.
TEST_F(PxyDirect, TheScreenClearMasksAndColoursByItsFlags) {
  ClearEnv.rgbaq = zgl_gs_packed_rgba(0x40302010);
  struct Case {
    u32 flags;
    u32 fbmsk;
    bool depth;
    u32 colour;
  } cases[] = {
      {0, 0xFFFFFFFF, false, 0x40302010},          // neither colour nor alpha written
      {8, 0xFFFFFFFF, true, 0x40302010},           // only the depth, to Z 1
      {3, 0x00000000, false, 0x00302010},          // colour and alpha, alpha 0
      {4, 0xFFFFFFFF, false, 0x00000000},          // black
      {1, 0x00FFFFFF, false, 0x00302010},          // alpha only
      {2 | 8, 0xFF000000, true, 0x40302010},       // colour and depth
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    // Without a reset for each case the queues of earlier cases could still be in the packet, and
    // the count of one below would not hold.
    ASSERT_TRUE(pxy_rig_reset());
    nmlPacketAddScreenClear(BASE, c.flags);
    const auto q = queues();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].code >> 24, 0x6Cu) << "through the wide kick";
    // The two XYZF2 writes are the sprite's opposite corners. FRAME comes a second time because
    // the first one carries the mask, which must not stay on for later drawing.
    EXPECT_EQ(regs(q[0]), (std::vector<u32>{zgs::FBA_1, zgs::ZBUF_1, zgs::TEST_1, zgs::FRAME_1, zgs::RGBAQ,
                                            zgs::PRIM, XYZF2, XYZF2, zgs::FRAME_1}));
    EXPECT_EQ(hi(value(q[0], zgs::FRAME_1)), c.fbmsk);
    EXPECT_EQ(lo(value(q[0], zgs::FRAME_1)), BASE | 8u << 16);
    EXPECT_EQ(value(q[0], zgs::FRAME_1, 1), u64(BASE | 8u << 16)) << "the mask back to 0";
    // The upper word of ZBUF holds the depth mask, so 1 means that depth is kept and 0 that it is
    // written.
    EXPECT_EQ(hi(value(q[0], zgs::ZBUF_1)), c.depth ? 0u : 1u);
    EXPECT_EQ(lo(value(q[0], zgs::RGBAQ)), c.colour);
    const u64 a = value(q[0], XYZF2), b = value(q[0], XYZF2, 1);
    // The left edge is 512 pixels left of the centre 2048: 1536 * 16 = 24576. The bottom edge
    // checked next is 2496 * 16 = 39936.
    EXPECT_EQ(x16(a), (2048u - 512) * 16);
    EXPECT_EQ(y16(b), (2048u + 448) * 16);
    EXPECT_EQ(hi(a), 1u) << "Z 1";
  }
}

TEST_F(PxyDirect, TheEntryBlockSkipsItsFirstRowAndAnEmptyBlockSendsNothing) {
  const u128 block[3] = {zgs::ad(zgs::TEST_1, 7), zgs::ad(zgs::ALPHA_1, 0x44), zgs::ad(zgs::FBA_1, 1)};
  // The count includes the skipped row, so a block of one row has nothing left to send.
  zglDirectQueueAppendFlushWide(block, 1);
  EXPECT_TRUE(queues().empty());
  zglDirectQueueAppendFlushWide(block, 3);
  const auto q = queues();
  ASSERT_EQ(q.size(), 1u);
  // The TEST_1 value 7 of row 0 must not appear here, though the count passed was 3.
  EXPECT_EQ(q[0].writes, (std::vector<std::pair<u32, u64>>{{zgs::ALPHA_1, 0x44}, {zgs::FBA_1, 1}}));
}

// The cases fit v = level * 128 / 4080 while both shadow factors are 1: level 2040 gives 64 and
// 4080 gives 128. Mode 4 puts v into the three colour bytes with alpha 0x80. Modes 1 and 5 keep
// grey 0x80 and let alpha fall as v rises, 128 at v 0 and 0 at v 128.
TEST_F(PxyDirect, TheShadowTintFollowsModeAndLevel) {
  alignas(16) static PxyDrawRecord r;
  struct Case {
    const char *what;
    s32 mode;
    s32 level;
    u32 colour;
  } cases[] = {
      {"mode 4, v 0: grey 0 with alpha 0x80", 4, 0, 0x80000000},
      {"mode 4, v 64", 4, 2040, 0x80404040},
      {"mode 1, v 128: tint alpha 0", 1, 4080, 0x00808080},
      {"mode 5, v 0: alpha 128", 5, 0, 0x80808080},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    // The record is static, so it is cleared for each case; otherwise fields left by the previous
    // case would carry over.
    r = PxyDrawRecord{};
    r.pxyShadowMode = c.mode;
    r.pxyShadowAlpha = r.pxyCircleShadowScale = 1.0f;
    r.pxyColorLimitR = 99;
    r.pxyColorLimitB = c.level;
    zglStudioSelectedIndex = 2;
    pxySoftenShadow(BASE, &r);
    const auto q = queues();
    // One shadow makes five queues in a fixed order: the tinted draw, three blur rounds and the
    // border. The indices below rely on it.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].writes.size(), 11u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(q[i].writes.size(), 12u) << "blur round " << i;
    EXPECT_EQ(q[4].writes.size(), 9u);
    EXPECT_EQ(lo(value(q[0], zgs::RGBAQ)), c.colour);
    EXPECT_EQ(value(q[0], zgs::TEX0_1), u64(BASE * 32 | 0x64020000) | u64(0x20000006) << 32);
    // The border closes on its first point.
    EXPECT_EQ(value(q[4], XYZF2, 0), value(q[4], XYZF2, 4));
    EXPECT_EQ(lo(value(q[4], zgs::RGBAQ)), 0x80000000u);
  }
}

// A camera whose clip x is world x + k z + base: the corners' x from
// (-s, -s), (s, -s), (-s, s), (s, s) with s = 0.5.
void corner_camera(f32 k, f32 base) {
  sCamera &cam = pxy_rig_camera();
  std::memset(&cam.clipMatrix, 0, sizeof cam.clipMatrix);
  cam.clipMatrix.m[0][0] = 1;
  cam.clipMatrix.m[2][0] = k;
  cam.clipMatrix.m[1][1] = 1;
  cam.clipMatrix.m[3][0] = base;
  // W is 1 at each corner, so a corner passes while its clip x lies within -1 to 1, and x alone
  // decides.
  cam.clipMatrix.m[3][3] = 1;
}

// The quad is a strip of two triangles, corners 0 1 2 and 1 2 3, and a triangle with a failed
// corner is not drawn. Corners 1 and 2 belong to both, so losing either draws nothing. With k 1
// and base -0.5 the clip x values are -1.5, -0.5, -0.5 and 0.5: corner 0 fails and corner 3 still
// draws. With k 1 and base 0 they are -1, 0, 0 and 1, so the limits themselves pass.
TEST_F(PxyDirect, AFailedCircleCornerSilencesTheTrianglesAfterIt) {
  alignas(16) static PxyModel model;
  alignas(16) static PxyDrawRecord r;
  struct Case {
    const char *what;
    f32 k, base;
    u32 want[4];
  } cases[] = {
      {"none fails", 1, 0, {XYZF2, XYZF2, XYZF2, XYZF2}},
      {"the first fails: corner 3 still draws 1, 2, 3", 1, -0.5f, {XYZF3, XYZF3, XYZF3, XYZF2}},
      {"the second fails: nothing", -1, 0.5f, {XYZF2, XYZF3, XYZF3, XYZF3}},
      {"the third fails: nothing", -1, -0.5f, {XYZF2, XYZF2, XYZF3, XYZF3}},
      {"the last fails: the first triangle", 1, 0.5f, {XYZF2, XYZF2, XYZF2, XYZF3}},
  };
  // size = 2 x 0.35 x ... : box 10/7 wide each way gives s = 0.5.
  model = PxyModel{};
  model.boxMin[0] = model.boxMin[2] = 0;
  model.boxMax[0] = model.boxMax[2] = 1.0f / 1.4f;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    corner_camera(c.k, c.base);
    r = PxyDrawRecord{};
    r.pxyCurrentHeader = &model;
    EXPECT_EQ(nmlPacketMakeCircleTexture(&r), 1);
    const auto q = queues();
    ASSERT_EQ(q.size(), 1u);
    // The twentieth quadword is the GIF tag in front of the 19 writes.
    EXPECT_EQ(q[0].code, PXY_VIF_DIRECT + 20) << "19 writes sent as DIRECT";
    ASSERT_EQ(q[0].writes.size(), 19u);
    // Seven setup writes come first, then three for each corner, the last being the vertex: corner
    // 2 has its vertex at index 15.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[0].writes[7 + 3 * i + 2].first, c.want[i]) << "corner " << i;
    EXPECT_EQ(q[0].writes[6], (std::pair<u32, u64>{zgs::PRIM, 0x5C}));
    const u32 tbp = 0x1A0 * 32;
    // The palette lies 128 blocks after the image, the same place where nmlPacketSendCircleTexture
    // loads it. The two must change together.
    EXPECT_EQ(value(q[0], zgs::TEX0_1), u64(tbp | 0x99304000) | u64((tbp + 128) << 5 | 0x20000005) << 32);
  }
  zglStudioSelectedCamera = nullptr;
  const u32 *mark = pxy_rig_mark();
  // The record still has its model from the last case, so the missing camera is what makes the
  // call return 0 and write nothing.
  EXPECT_EQ(nmlPacketMakeCircleTexture(&r), 0) << "no camera";
  EXPECT_TRUE(pxy_rig_events_since(mark).empty());
}

TEST_F(PxyDirect, TheCircleQuadsCornersLieAroundTheModelOnItsPlane) {
  alignas(16) static PxyModel model;
  alignas(16) static PxyDrawRecord r;
  model = PxyModel{};
  model.boxMin[0] = model.boxMin[2] = -1;
  model.boxMax[0] = model.boxMax[2] = 1;  // size 4: corners 1.4 out
  r = PxyDrawRecord{};
  r.pxyCurrentHeader = &model;
  r.pxyModelPosition = {10, 0, 20, 1};
  r.pxyShadowPlaneHeight = 3;
  // Clip space is the world scaled down 100 times, w 1: q is 1.
  sCamera &cam = pxy_rig_camera();
  std::memset(&cam.clipMatrix, 0, sizeof cam.clipMatrix);
  for (int i = 0; i < 3; ++i) cam.clipMatrix.m[i][i] = 0.01f;
  cam.clipMatrix.m[3][3] = 1;
  cam.viewportScale = {100, 100, 1000, 1};
  cam.viewportOffset = {2048, 2048, 0, 0};
  nmlPacketMakeCircleTexture(&r);
  const auto q = queues();
  ASSERT_EQ(q.size(), 1u);
  // The offset is 0.35 times the size 4, or 1.4, around the model's x 10 and z 20.
  const f32 xs[4] = {8.6f, 11.4f, 8.6f, 11.4f}, zs[4] = {18.6f, 18.6f, 21.4f, 21.4f};
  for (int i = 0; i < 4; ++i) {
    const u64 v = q[0].writes[7 + 3 * i + 2].second;
    EXPECT_NEAR(f32(x16(v)) / 16, 2048 + xs[i], 0.1) << i;
    // The height comes from the shadow plane, 3, and not from the model's y, 0. The extra 0.005
    // lifts the quad just above the plane.
    EXPECT_NEAR(f32(y16(v)) / 16, 2048 + 3.005f, 0.1) << i;
    // The top byte of the upper word is fog, so it is masked off. Corner 0 has z 18.6, which the
    // matrix and viewport turn into 186 and the factor 1.01 into 187.86.
    EXPECT_NEAR(f32(hi(v) & 0xFFFFFF), zs[i] * 10 * 1.01f, 1.5) << "Z x 1.01, corner " << i;
    const u64 st = q[0].writes[7 + 3 * i + 1].second;
    EXPECT_EQ(pxy_rig_f(lo(st)), i & 1 ? 1.0f : 0.0f);
    EXPECT_EQ(pxy_rig_f(hi(st)), i & 2 ? 1.0f : 0.0f);
  }
}

TEST_F(PxyDirect, AQueuePastThePacketRoomStopsAtTheBufferEnd) {
  ZglPacket *p = zglPacketGetCurrent();
  u8 *const end = p->bufferStart + p->bufferSize;
  // The pattern is copied just past the packet buffer, so those 256 bytes must be writable memory
  // in the rig. Neighbouring bytes differ, which makes a stray row show up in the comparison.
  u8 guard[256];
  for (u32 i = 0; i < sizeof guard; ++i) guard[i] = u8(0xA5 ^ i);
  std::memcpy(end, guard, sizeof guard);
  // Leaves the reserve and one more quadword, enough for nmlPacketGsInit to open a queue but far
  // less than 3000 rows.
  p->attrCursor = end - PXY_HEAP_RESERVE - 16;
  ASSERT_NE(nmlPacketGsInit(), 0u);
  const u32 before = pxy_packet_skips();
  const u128 row = zgs::ad(zgs::TEST_1, 0x30000);
  for (u32 i = 0; i < 3000; ++i) zglDirectQueuePushCopy(&row);
  const u32 rows = (PXY_HEAP_RESERVE + 16) / 16;
  EXPECT_EQ(zglDirectQueueSubmitRef(), rows * 16) << "sent as far as it is";
  EXPECT_EQ(std::memcmp(end, guard, sizeof guard), 0) << "nothing past the buffer's end";
  // Two of the rows are the queue's header, so rows - 2 pushes fit. With room for 10 rows, 8 would
  // go in and 2992 would be counted as skips.
  EXPECT_EQ(pxy_packet_skips(), before + 3000 - (rows - 2)) << "every refused row counted";
  const auto ev = pxy_rig_events();
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().kind, VifEvent::REF);
  EXPECT_EQ(ev.back().addr + ev.back().qwc * 16, (u32)(uintptr_t)end);
}

TEST_F(PxyDirect, AnEmptyDirectQueueIsStillSent) {
  nmlPacketGsInit();
  // 32 bytes are the two header rows: the one ending in the VIF code, then the GIF tag. DIRECT
  // counts what follows its own row, hence 1 below.
  EXPECT_EQ(zglDirectQueueSubmitRef(), 32u);
  const auto q = queues();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].code, PXY_VIF_DIRECT + 1);
  EXPECT_EQ(q[0].nloop, 0u);
  EXPECT_TRUE(q[0].writes.empty());
}

TEST_F(PxyDirect, TheReferenceOffsetGoesWithOneExitOnly) {
  nmlPacketGsInit();
  packet_gs_entry64(zgs::FBA_1, 1);
  zglDirectQueueSetRefOffset(0x12345678);
  const u32 *mark = pxy_rig_mark();
  zglDirectQueueSubmitRef();
  EXPECT_EQ(zglDirectQueueRefOffset, 0u);
  nmlPacketGsInit();
  zglDirectQueueSubmitRef();
  size_t refs = 0;
  for (const VifEvent &e : pxy_rig_events_since(mark)) refs += e.kind == VifEvent::REF;
  ASSERT_EQ(refs, 2u);
  // The REF's upper words: code 0 then the offset.
  const u32 *tag = mark;
  EXPECT_EQ(tag[2], 0u);
  EXPECT_EQ(tag[3], 0x12345678u);
  EXPECT_EQ(tag[4 + 3], 0u) << "cleared by the exit";
}

TEST_F(PxyDirect, ADeferredQueueGoesToTheDirectSendListWithItsKeyOdd) {
  nmlPacketGsInit();
  // Taken before the defer, which closes the queue. The list entry must point at these same rows,
  // not at a copy.
  const u128 *queue = zglDirectQueueBuffer;
  packet_gs_entry64(zgs::ALPHA_1, 0x44);
  zglDirectQueueSetRefOffset(9);
  u8 *const cursor = zglPacketGetCurrent()->attrCursor;
  EXPECT_EQ(zglDirectQueueDefer(3, 4), 48u);
  ASSERT_EQ(pxy_deferred_count(), 1u);
  const PxyDeferredQueue &d = *pxy_deferred(0);
  // The key 4 passed in is stored with its lowest bit set, as 5.
  EXPECT_EQ(d.code, 5u);
  EXPECT_EQ(d.data, queue);
  EXPECT_EQ(d.quadwords, 3u);
  EXPECT_EQ(d.order, 3);
  EXPECT_EQ(d.refOffset, 9u);
  // The entry refers to the rows in place. If the cursor stayed where it was, the next heap
  // allocation would overwrite them before they are sent.
  EXPECT_EQ(zglPacketGetCurrent()->attrCursor, cursor + 48) << "the rows kept in the heap";
  const u32 *row = (const u32 *)queue;
  EXPECT_EQ(row[3], PXY_VIF_DIRECT + 2);
  // The low 15 bits count the writes, here 1, and 0x8000 is the end-of-packet bit.
  EXPECT_EQ(row[4], 0x8001u);
  EXPECT_EQ(zglDirectQueueCount, 0u);
  EXPECT_EQ(zglDirectQueueRefOffset, 0u);
  EXPECT_TRUE(queues().empty()) << "nothing in the frame packet";
}

// Each inner list is one queue in sending order. The operations on the narrow exit split their
// writes into queues of at most four, while those on the wide exit send one longer queue.
TEST_F(PxyDirect, FrameAlphaOperationsWriteTheirListsThroughTheirExits) {
  struct Case {
    const char *what;
    std::function<void()> run;
    std::vector<std::vector<u32>> lists;
    bool wide;
  } cases[] = {
      {"clear the alpha MSB", [] { pxyClearFrameAlphaMsb(0x11, BASE); },
       {{zgs::FBA_1, zgs::ZBUF_1, zgs::FRAME_1, zgs::TEST_1}, {zgs::RGBAQ, zgs::PRIM, XYZF2, XYZF2},
        {zgs::FRAME_1, zgs::TEST_1}},
       false},
      {"fill alpha 0x80", [] { pxyFillFrameAlpha80(0x11, BASE); },
       {{zgs::ZBUF_1, zgs::FRAME_1, zgs::TEST_1, zgs::RGBAQ, zgs::PRIM, XYZF2, XYZF2, zgs::FRAME_1, zgs::TEST_1}},
       true},
      {"the MSB strip", [] { pxyFillFrameAlphaMsbStrip(); },
       {{zgs::FBA_1, zgs::TEST_1, zgs::RGBAQ, zgs::PRIM, XYZF2, XYZF2, zgs::FBA_1}},
       true},
      {"modulate by alpha", [] { pxyModulateFrameByAlpha(); },
       {{zgs::ALPHA_1, zgs::ZBUF_1, zgs::TEST_1, zgs::RGBAQ, zgs::PRIM, XYZF2, XYZF2, zgs::TEST_1}},
       true},
      {"clear depth by alpha", [] { pxyClearDepthByFrameAlpha(0x11, BASE); },
       {{zgs::ZBUF_1, zgs::FRAME_1, zgs::TEST_1, zgs::RGBAQ}, {zgs::PRIM, XYZF2, XYZF2}, {zgs::FRAME_1, zgs::TEST_1}},
       false},
      {"depth to the work frame", [] { zglCopyZBufferToRenderFrame(); },
       {{zgs::BITBLTBUF, zgs::TRXPOS, zgs::TRXREG, zgs::TRXDIR}},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    c.run();
    const auto q = queues();
    ASSERT_EQ(q.size(), c.lists.size());
    for (size_t i = 0; i < q.size(); ++i) {
      EXPECT_EQ(regs(q[i]), c.lists[i]) << "queue " << i;
      // The low half of the VIF code holds the VU1 address the queue is unpacked to, which tells
      // the two exits apart.
      EXPECT_EQ(q[i].code & 0xFFFF, c.wide ? PXY_VU1_BONES : PXY_VU1_NARROW_QUEUE) << "queue " << i;
    }
  }
}

TEST_F(PxyDirect, FrameAlphaValuesAndTheStripsCorners) {
  pxyFillFrameAlpha80(0x11, BASE);
  pxyFillFrameAlphaMsbStrip();
  pxyClearDepthByFrameAlpha(0x22, BASE);
  const auto q = queues();
  // One queue each from the fill and the strip, then three from the depth clear, at indices 2 to
  // 4.
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(hi(value(q[0], zgs::FRAME_1)), 0x00FFFFFFu) << "only alpha written";
  EXPECT_EQ(lo(value(q[0], zgs::RGBAQ)), 0x80000000u);
  // The first argument is the frame mask put back at the end, 0x11 here and 0x22 for the depth
  // clear below.
  EXPECT_EQ(hi(value(q[0], zgs::FRAME_1, 1)), 0x11u);
  EXPECT_EQ(value(q[0], zgs::TEST_1, 1), 0x50000u);
  // The strip: the top 255 lines, alpha MSB through FBA.
  EXPECT_EQ(value(q[1], zgs::FBA_1), 1u);
  // The strip begins at 2048 - 224 = 1824 and ends at 2079, which makes the 255 lines.
  EXPECT_EQ(y16(value(q[1], XYZF2, 1)), (2303u - 224) * 16);
  EXPECT_EQ(x16(value(q[1], XYZF2, 1)), (2048u + 256) * 16);
  EXPECT_EQ(value(q[1], zgs::FBA_1, 1), 0u);
  EXPECT_EQ(value(q[2], zgs::TEST_1), 0x3C000u);
  EXPECT_EQ(hi(value(q[2], zgs::ZBUF_1)), 0u) << "depth written";
  EXPECT_EQ(hi(value(q[4], zgs::FRAME_1)), 0x22u);
}

TEST_F(PxyDirect, CopiesSwapDepthAndWorkFrame) {
  zglCopyZBufferToRenderFrame();
  zglCopyRenderFrameToZBuffer();
  const auto q = queues();
  ASSERT_EQ(q.size(), 2u);
  const u64 z = 0x118 * 32 | 0x31080000, f = 0x8C * 32 | 0x31080000;
  // BITBLTBUF has the source in its lower word and the destination in its upper word, so the copy
  // back is the same pair with the words exchanged.
  EXPECT_EQ(value(q[0], zgs::BITBLTBUF), z | f << 32);
  EXPECT_EQ(value(q[1], zgs::BITBLTBUF), f | z << 32);
  EXPECT_EQ(value(q[0], zgs::TRXREG), 512u | u64(448) << 32);
  EXPECT_EQ(value(q[0], zgs::TRXDIR), 2u);
}

TEST_F(PxyDirect, TheCircleTextureAndItsPaletteGoToTheTextureBase) {
  alignas(16) static u128 image[PXY_CIRCLE_IMAGE_QWC], clut[PXY_CIRCLE_CLUT_QWC];
  // Each row gets its own value, so a palette copied short or out of order fails the memcmp below.
  for (u32 i = 0; i < PXY_CIRCLE_CLUT_QWC; ++i) clut[i] = u128{i, ~u64(i)};
  nmlPacketSendCircleTexture(image, clut);
  ZglPacket *p = zglPacketGetCurrent();
  const auto ev = pxy_rig_events();
  ASSERT_GE(ev.size(), 3u);
  // VIF waits for VU1 before the GS is written.
  bool flush = false;
  for (const VifEvent &e : ev) {
    // Stopping at the first REF makes a flush that comes after the image data not count.
    if (e.kind == VifEvent::REF) break;
    flush |= e.kind == VifEvent::CODE && e.code == PXY_VIF_FLUSH;
  }
  EXPECT_TRUE(flush);
  std::vector<const VifEvent *> refs;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::REF) refs.push_back(&e);
  ASSERT_EQ(refs.size(), 2u);
  // The image is sent from the caller's memory, so it has to stay unchanged until the transfer is
  // done. The palette is copied and can be reused after the call.
  EXPECT_EQ(refs[0]->addr, (u32)(uintptr_t)image);
  EXPECT_EQ(refs[0]->qwc, 258u);
  EXPECT_EQ(refs[1]->qwc, 66u);
  EXPECT_TRUE(pxy_rig_in_heap(*refs[1])) << "a copy in the packet heap";
  EXPECT_EQ(std::memcmp(words_at(refs[1]->addr), clut, sizeof clut), 0);
  // The two load headers: A+D with EOP, then the transfer registers.
  const std::vector<u32> d = vif_chain_direct(p->pk.start, p->pk.pos);
  // Two headers of five quadwords, four words each: a tag and four register rows. Header k
  // therefore starts at word 20 * k.
  ASSERT_EQ(d.size(), 2u * 5 * 4);
  for (int k = 0; k < 2; ++k) {
    const u32 *h = d.data() + 20 * k;
    EXPECT_EQ(h[0] & 0x7FFF, 4u);
    EXPECT_TRUE(h[0] & 0x8000) << "EOP";
    const u64 bitblt = u64(h[5]) << 32 | h[4];
    const u32 tbp = 0x1A0 * 32 + (k ? 128 : 0);
    EXPECT_EQ(u32(bitblt >> 32) & 0x3FFF, tbp);
    EXPECT_EQ(u32(bitblt >> 48) & 0x3F, 1u) << "DBW 1";
    EXPECT_EQ(u32(bitblt >> 56) & 0x3F, k ? 0u : 0x13u);
    // Word 12 begins the third register row, TRXREG, whose low word is the transfer width.
    EXPECT_EQ(h[12], k ? 16u : 64u) << "width";
  }
}

TEST_F(PxyDirect, TexturedRectanglesStartAtTheTopLeft) {
  const PxyRect src = {10.7f, 20.2f, 300.9f, 200.5f}, dst = {50, 60, 256, 224};
  pxyDrawTextureRect(0x80, &src, BASE, &dst);
  pxyDrawTextureFullscreen(0x90, BASE);
  const auto q = queues();
  ASSERT_EQ(q.size(), 2u);
  for (const auto &one : q) {
    EXPECT_EQ(one.writes.size(), 13u);
    EXPECT_EQ(one.code >> 24, 0x50u) << "DIRECT";
  }
  // The source's start is rounded up and its end down: 10.7 and 20.2 become 11 and 21, 300.9 and
  // 200.5 become 300 and 200. Sampling thus stays inside the rectangle asked for.
  EXPECT_EQ(value(q[0], zgs::UV), zgs::uv(11 * 16, 21 * 16));
  EXPECT_EQ(value(q[0], zgs::UV, 1), zgs::uv(300 * 16, 200 * 16));
  // The destination's x of 50 has no effect on the left edge; its 256 and 224 serve as width and
  // height from the top left corner.
  EXPECT_EQ(x16(value(q[0], XYZF2)), (2048u - 256) * 16);
  EXPECT_EQ(x16(value(q[0], XYZF2, 1)), (2048u - 256 + 256) * 16);
  EXPECT_EQ(y16(value(q[0], XYZF2, 1)), (2048u - 224 + 224) * 16);
  EXPECT_EQ(lo(value(q[0], zgs::TEX0_1)), 0x80u * 32 | 0x64020000);
  EXPECT_EQ(value(q[1], 0x43), 0x68u | u64(0x80) << 32);
  EXPECT_EQ(value(q[1], zgs::PRIM), 0x156u);
  EXPECT_EQ(value(q[1], zgs::UV, 1), zgs::uv(512 * 16, 448 * 16));
}

TEST_F(PxyDirect, StatisticsAreShareOfTheChainAreaAndOfTheHeap) {
  ZglPacket *p = zglPacketGetCurrent();
  pxySubmitCount = 7;
  EXPECT_EQ(pxyGetSubmitCount(), 7);
  pxyResetSubmitCount();
  EXPECT_EQ(pxyGetSubmitCount(), 0);
  // The buffer has two areas: the chain from bufferStart to attrStart and the heap from there to
  // the end. Each percentage is a share of its own area, not of the whole buffer.
  const f32 area = f32(p->attrStart - p->bufferStart);
  const f32 queued = zglPacketQueuedPercent();
  EXPECT_NEAR(queued, f32(sceVif1PkSize(&p->pk) * 16) / area * 100, 1e-4);
  for (int i = 0; i < 100; ++i) zglPacketAddRef(p->bufferStart, 1);
  EXPECT_GT(zglPacketQueuedPercent(), queued);
  EXPECT_NEAR(zglPacketQueuedPercent(), f32(sceVif1PkSize(&p->pk) * 16) / area * 100, 1e-4);
  const f32 heap = f32(p->bufferStart + p->bufferSize - p->attrStart);
  // A quarter of the heap is marked as used by moving the cursor. The conversion to whole bytes
  // loses less than one byte, which the tolerance covers.
  p->attrCursor = p->attrStart + u32(heap / 4);
  EXPECT_NEAR(zglPacketBufferUsedPercent(), 25.0f, 0.01);
}

}  // namespace
