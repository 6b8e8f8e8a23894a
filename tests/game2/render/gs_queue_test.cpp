// The second game's immediate GS drawing: the primitive queue in the
// scratchpad (begins, entries, geometry, flushes and the cut at 900
// entries), the register makers and utilities, the frame operations through
// the direct queue and the font stream's scissor callbacks.
#include "game2/render/gs_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/font.h"
#include "game2/engine/font_internal.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_direct.h"
#include "platform/console/vif1_packet.h"
#include "support/live_gs.h"
#include "support/pxy_rig.h"
#include "support/vif_chain.h"

namespace {

using namespace zt;

using Writes = std::vector<std::pair<u32, u64>>;

// The A+D writes of PACKED A+D GIF packets sent directly, with each tag's
// NLOOP.
struct AdPackets {
  std::vector<u32> nloops;
  Writes writes;
};
AdPackets ad_packets(const std::vector<u32> &w) {
  AdPackets out;
  size_t i = 0;
  while (i + 4 <= w.size()) {
    const u64 lo = w[i] | (u64)w[i + 1] << 32, hi = w[i + 2] | (u64)w[i + 3] << 32;
    i += 4;
    EXPECT_EQ(hi, 0xEu) << "not an A+D tag";
    EXPECT_EQ((lo >> 60) & 15, 1u);
    EXPECT_EQ((lo >> 15) & 1, 1u) << "EOP";
    const u32 nloop = lo & 0x7FFF;
    out.nloops.push_back(nloop);
    for (u32 l = 0; l < nloop && i + 4 <= w.size(); ++l, i += 4)
      out.writes.push_back({w[i + 2], w[i] | (u64)w[i + 1] << 32});
  }
  return out;
}

class GsQueue : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    gsQueueCount = 0;
    gsQueueBeginHandler = nullptr;
    gsQueueSetAlphaFlags(0, 0);
  }
};

u64 xyzf_of(const ZglVector &v) {
  return u64(u32((v.x + 1792) * 16)) | u64(u32((v.y + 1824) * 16)) << 16 | u64(u32(v.z)) << 32;
}

// The queue's entries after its tag, as {register, value}.
Writes queued() {
  Writes out;
  for (u32 i = 1; i < gsQueueCount && i < GS_QUEUE_CAPACITY; ++i)
    out.push_back({(u32)gsQueueBase[i].hi & 0xFF, gsQueueBase[i].lo});
  return out;
}

// What the current packet carries in DIRECT or DIRECTHL transfers from `from` on.
AdPackets sent_since(const u32 *from) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return ad_packets(vif_chain_direct(from, p->pk.pos));
}

GsDrawContext context(s32 textured, s32 blend = 0, u32 color = 0x80402010, s32 frame = 0, s32 texture = 2) {
  return GsDrawContext{0, frame, texture, color, 0, 0, textured, blend};
}

constexpr u32 FRAME_BASE = 0x70, FLIP_BASE = 0x8C, TEXTURE_BASE = 0x1A0;

void bases() {
  sRender.sRenderDisplayBase = 0x46;
  sRender.sRenderFlipBase = FLIP_BASE;
  sRender.sRenderFrameBase = FRAME_BASE;
  sRender.sRenderTextureBase = TEXTURE_BASE;
}

u64 tex0(u32 base, u32 tcc, u32 cbp = 0) { return zgs::tex0(base * 32, 8, zgs::PSMCT32, 9, 9, tcc, 0, cbp, 0, 0); }

TEST_F(GsQueue, FrameAlphaAndTextureValuesByChoiceAndType) {
  bases();
  const struct {
    s32 choice;
    u64 frame, tex0_tcc1, tex0_tcc0;
  } buffers[] = {
      {0, 0x46 | 0x80000, tex0(0x46, 1, TEXTURE_BASE * 32), tex0(0x46, 0, TEXTURE_BASE * 32)},
      {1, FLIP_BASE | 0x80000, tex0(FLIP_BASE, 1), tex0(FLIP_BASE, 0)},
      {2, FRAME_BASE | 0x80000, tex0(FRAME_BASE, 1), tex0(FRAME_BASE, 0)},
      {3, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const auto &b : buffers) {
    SCOPED_TRACE(b.choice);
    EXPECT_EQ(gsMakeFrame(b.choice), b.frame);
    EXPECT_EQ(gsMakeTex0(b.choice, 1), b.tex0_tcc1);
    EXPECT_EQ(gsMakeTex0(b.choice, 0), b.tex0_tcc0);
  }
  const std::pair<s32, u64> blends[] = {{1, 0x48}, {2, 0x42}, {3, 0x84}, {0, 0x44}, {-2, 0x44}, {4, 0x44}};
  for (const auto &[type, value] : blends) EXPECT_EQ(gsMakeAlpha(type), value) << type;
  // The queue's own TEX0 takes TCC from the alpha test flag.
  gsQueueSetAlphaFlags(0, 1);
  EXPECT_EQ(gsQueueTex0Value(2), tex0(FRAME_BASE, 1));
  gsQueueSetAlphaFlags(0, 0);
  EXPECT_EQ(gsQueueTex0Value(2), tex0(FRAME_BASE, 0));
}

TEST_F(GsQueue, EachBeginWritesItsRegisterListInOrder) {
  bases();
  constexpr u32 COLOR = 0x80402010, HALF = 0x80201008;
  const u64 TEX = tex0(FRAME_BASE, 1), FRAME = 0x46 | 0x80000;
  const struct {
    const char *what;
    GsQueueBeginHandler begin;
    s32 textured, expand, test;
    Writes want;
  } cases[] = {
      {"points", gsQueueBeginPoints, 0, 0, 0,
       {{zgs::FRAME_1, FRAME}, {zgs::TEST_1, 0x71000}, {zgs::PRIM, 0x148}, {zgs::ALPHA_1, 0x48}, {zgs::RGBAQ, COLOR}}},
      {"textured points", gsQueueBeginPoints, 1, 1, 1,
       {{zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x71000},
        {zgs::TEX0_1, TEX},
        {zgs::TEX1_1, 0x61},
        {zgs::PRIM, 0x158},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, HALF}}},
      {"strip", gsQueueBeginTriStrip, 0, 1, 0,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x70000},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, COLOR},
        {zgs::PRIM, 0x14C},
        {zgs::TEXFLUSH, 0}}},
      {"textured strip, alpha expanded and tested", gsQueueBeginTriStrip, 1, 1, 1,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x7000D},
        {zgs::TEXA, 0x8000},
        {zgs::TEX0_1, TEX},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, HALF},
        {zgs::PRIM, 0x15C},
        {zgs::TEXFLUSH, 0}}},
      {"textured fan", gsQueueBeginTriFan, 1, 0, 0,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x70000},
        {zgs::TEXA, 0},
        {zgs::TEX0_1, tex0(FRAME_BASE, 0)},
        {zgs::PRIM, 0x15D},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, HALF}}},
      {"fan", gsQueueBeginTriFan, 0, 0, 1,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x7000D},
        {zgs::PRIM, 0x14D},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, COLOR}}},
      {"lines", gsQueueBeginLines, 0, 0, 0,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x70000},
        {zgs::PRIM, 0x149},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, COLOR}}},
      {"textured sprites", gsQueueBeginSprites, 1, 1, 0,
       {{zgs::TEXFLUSH, 0},
        {zgs::FRAME_1, FRAME},
        {zgs::TEST_1, 0x70000},
        {zgs::TEXA, 0x8000},
        {zgs::TEX0_1, tex0(FRAME_BASE, 0)},
        {zgs::PRIM, 0x15E},
        {zgs::ALPHA_1, 0x48},
        {zgs::RGBAQ, HALF}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    gsQueueSetAlphaFlags(c.expand, c.test);
    const GsDrawContext ctx = context(c.textured, 1, COLOR, 0, 2);
    c.begin(&ctx);
    EXPECT_EQ(queued(), c.want);
    EXPECT_EQ(gsQueueBeginHandler, c.begin);
    EXPECT_EQ(gsQueueTextured, c.textured);
    // The tag: EOP, one A+D register, NLOOP left for the flush.
    EXPECT_EQ(gsQueueBase[0].lo, gif_tag_lo(0, true, GIF_FLG_PACKED, 1));
    EXPECT_EQ(gsQueueBase[0].hi, (u64)GIF_REG_AD);
  }
}

TEST_F(GsQueue, SingleEntries) {
  bases();
  const GsDrawContext ctx = context(0);
  const struct {
    const char *what;
    void (*add)();
    Writes want;
  } cases[] = {
      {"rgbaq halved: 128 is full brightness for textures", [] { gsQueueAddRgbaq(0x80FF8040, 1); },
       {{zgs::RGBAQ, 0x807F4020}}},
      {"rgbaq as it is", [] { gsQueueAddRgbaq(0x80FF8041, 0); }, {{zgs::RGBAQ, 0x80FF8041}}},
      {"blend and colour", [] { gsQueueSetBlendColor(2, 0xFF0000FE, 1); },
       {{zgs::ALPHA_1, 0x42}, {zgs::RGBAQ, 0xFF00007F}}},
      {"vertical clamp", [] { gsQueueSetClamp(99, 1, 0x3F); }, {{zgs::CLAMP_1, 0x1C0F | u64(0x3C0) << 24}}},
      {"horizontal clamp", [] { gsQueueSetClamp(0, 0, 0x3F); }, {{zgs::CLAMP_1, 0x20000000Full | u64(0x3C0) << 4}}},
      {"a negative mask is sign-extended", [] { gsQueueSetClamp(0, 1, -1); },
       {{zgs::CLAMP_1, 0x1C0F | 0xFFFFFFFFFFFFFC00ull << 24}}},
      {"nearest", [] { gsQueueSetTexFilter(0); }, {{zgs::TEX1_1, 1}}},
      {"bilinear", [] { gsQueueSetTexFilter(1); }, {{zgs::TEX1_1, 0x61}}},
      {"strip prim", [] { gsQueueAddPrimTriStrip(1); }, {{zgs::PRIM, 0x15C}}},
      {"untextured strip prim", [] { gsQueueAddPrimTriStrip(0); }, {{zgs::PRIM, 0x14C}}},
      {"frame", [] { gsQueueSetFrame(1); }, {{zgs::FRAME_1, FLIP_BASE | 0x80000}}},
      {"texture", [] { gsQueueSetTex0(1); }, {{zgs::TEX0_1, tex0(FLIP_BASE, 0)}}},
      {"texture flush", [] { gsQueueFlushTexture(); }, {{zgs::TEXFLUSH, 0}}},
      {"test, no alpha test", [] { gsQueueSetTest(); }, {{zgs::TEST_1, 0x70000}}},
      {"texa, not expanded", [] { gsQueueSetTexA(); }, {{zgs::TEXA, 0}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    gsQueueSetAlphaFlags(0, 0);
    gsQueueBeginPoints(&ctx);
    const u32 before = gsQueueCount;
    c.add();
    Writes got = queued();
    got.erase(got.begin(), got.begin() + (before - 1));
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(GsQueue, VerticesAndPrimitivesInGsUnits) {
  const ZglVector p[4] = {{10.5f, 20.25f, 100.7f, 0}, {0, 0, 16777215.0f, 0}, {-3.0f, 1.0f, -5.0f, 0},
                          {511.0f, 447.0f, 4294967296.0f * 2, 0}};
  const GsTexCoord t[4] = {{3.3f, 4.9f}, {0, 0}, {511.0f, 447.0f}, {1.0f, 2.0f}};
  const u64 xyz[4] = {28840 | u64(29508) << 16 | u64(100) << 32, 28672 | u64(29184) << 16 | u64(0xFFFFFF) << 32,
                      28624 | u64(29200) << 16, 36848 | u64(36336) << 16 | u64(0xFFFFFFFF) << 32};
  const u64 uv[4] = {52 | u64(78) << 16, 0, 8176 | u64(7152) << 16, 16 | u64(32) << 16};
  constexpr u32 F2 = GS_REG_XYZF2, F3 = GS_REG_XYZF3, UV = zgs::UV;
  const GsDrawContext plain = context(0), tex = context(1, 0, 0x80804020);
  const struct {
    const char *what;
    const GsDrawContext *ctx;
    std::function<void()> add;
    Writes want;
  } cases[] = {
      {"vertex", &plain, [&] { gsQueueAddVertex(nullptr, &p[0]); }, {{F3, xyz[0]}}},
      {"kick vertex", &plain, [&] { gsQueueAddKickVertex(nullptr, &p[1], &plain); }, {{F2, xyz[1]}}},
      {"textured vertex", &tex, [&] { gsQueueAddTexturedVertex(nullptr, &p[0], &t[0]); }, {{UV, uv[0]}, {F3, xyz[0]}}},
      {"textured vertex of an untextured context: no UV", &plain,
       [&] { gsQueueAddTexturedVertex(nullptr, &p[2], &t[0]); }, {{F3, xyz[2]}}},
      {"textured kick vertex", &tex, [&] { gsQueueAddTexturedKickVertex(nullptr, &p[3], &t[2], &tex); },
       {{UV, uv[2]}, {F2, xyz[3]}}},
      {"triangle", &tex, [&] { gsQueueAddTriangle(nullptr, p, t, &tex); },
       {{UV, uv[0]}, {F3, xyz[0]}, {UV, uv[1]}, {F3, xyz[1]}, {UV, uv[2]}, {F2, xyz[2]}}},
      {"quad: a two-triangle strip", &tex, [&] { gsQueueAddTexturedQuad(nullptr, p, t, &tex); },
       {{UV, uv[0]}, {F3, xyz[0]}, {UV, uv[1]}, {F3, xyz[1]}, {UV, uv[2]}, {F2, xyz[2]}, {UV, uv[3]}, {F2, xyz[3]}}},
      {"colour of a textured context, halved", &tex, [&] { gsQueueAddColor(nullptr, 0x80FF8040, &tex); },
       {{zgs::RGBAQ, 0x807F4020}}},
      {"colour of an untextured context", &plain, [&] { gsQueueAddColor(nullptr, 0x80FF8040, &plain); },
       {{zgs::RGBAQ, 0x80FF8040}}},
      {"the context's colour", &tex, [&] { gsQueueAddContextColor(nullptr, &tex); }, {{zgs::RGBAQ, 0x80402010}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    gsQueueBeginTriStrip(c.ctx);
    const u32 before = gsQueueCount;
    c.add();
    Writes got = queued();
    got.erase(got.begin(), got.begin() + (before - 1));
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(GsQueue, AFlushSendsTheQueueAsOneDirectTransferAndKeepsIt) {
  bases();
  const GsDrawContext ctx = context(0);
  gsQueueBeginSprites(&ctx);
  const ZglVector a{0, 0, 1, 0}, b{16, 16, 1, 0};
  gsQueueAddVertex(nullptr, &a);
  gsQueueAddKickVertex(nullptr, &b, &ctx);
  const Writes want = queued();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = pxy_rig_mark();
  gsQueueFlush(p);
  const u32 *second = pxy_rig_mark();
  gsQueueFlush(p);  // the same queue again: the same packet, not a longer tag
  const AdPackets sent = sent_since(from);
  EXPECT_EQ(sent.nloops, (std::vector<u32>{(u32)want.size(), (u32)want.size()}));
  Writes twice = want;
  twice.insert(twice.end(), want.begin(), want.end());
  EXPECT_EQ(sent.writes, twice);
  EXPECT_EQ(queued(), want) << "the queue is kept";
  // A CNT tag and a DIRECTHL code before the data.
  const std::vector<VifEvent> ev = vif_chain_events(second, p->pk.pos);
  ASSERT_FALSE(ev.empty());
  bool directhl = false;
  for (const VifEvent &e : ev) directhl |= e.kind == VifEvent::CODE && (e.code >> 24) == 0x51 && (e.code & 0xFFFF) == want.size() + 1;
  EXPECT_TRUE(directhl);
}

TEST_F(GsQueue, TheAddThatPasses900EntriesFlushesAndBeginsAgain) {
  bases();
  const GsDrawContext ctx = context(0);
  gsQueueBeginTriFan(&ctx);
  const Writes begin = queued();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = pxy_rig_mark();
  const ZglVector v{5, 6, 7, 0};
  for (u32 i = 0; i < 2000 && gsQueueCount < 900; ++i) gsQueueAddKickVertex(p, &v, &ctx);
  EXPECT_EQ(gsQueueCount, 900u) << "900 entries with the tag do not flush";
  EXPECT_TRUE(sent_since(from).writes.empty());
  const u32 *mark = pxy_rig_mark();
  gsQueueAddKickVertex(p, &v, &ctx);
  const AdPackets sent = sent_since(mark);
  EXPECT_EQ(sent.nloops, std::vector<u32>{900});
  ASSERT_EQ(sent.writes.size(), 900u);
  EXPECT_EQ(Writes(sent.writes.begin(), sent.writes.begin() + begin.size()), begin);
  EXPECT_EQ(sent.writes.back(), (std::pair<u32, u64>{GS_REG_XYZF2, xyzf_of(v)}));
  EXPECT_EQ(queued(), begin) << "begun again with the same list";
  EXPECT_EQ(gsQueueBeginHandler, gsQueueBeginTriFan);
}

TEST_F(GsQueue, ALongRunOfNonFlushingAddsStaysInTheScratchpadAndLosesNothing) {
  bases();
  const GsDrawContext ctx = context(1);
  gsQueueBeginTriStrip(&ctx);
  const Writes begin = queued();
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = pxy_rig_mark();
  const GsTexCoord t{1, 1};
  constexpr u32 N = 3000;
  u32 most = 0;
  for (u32 i = 0; i < N; ++i) {
    const ZglVector v{f32(i % 512), 0, 1, 0};
    gsQueueAddTexturedVertex(p, &v, &t);
    most = gsQueueCount > most ? gsQueueCount : most;
  }
  EXPECT_LE(most, GS_QUEUE_CAPACITY);
  gsQueueFlush(p);
  const AdPackets sent = sent_since(from);
  ASSERT_GE(sent.nloops.size(), 3u);
  u32 vertices = 0;
  size_t at = 0;
  for (u32 n : sent.nloops) {
    EXPECT_LE(n, GS_QUEUE_CAPACITY - 1);
    // Every cut begins with the whole register list again.
    EXPECT_EQ(Writes(sent.writes.begin() + at, sent.writes.begin() + at + begin.size()), begin);
    for (size_t i = at; i < at + n; ++i) vertices += sent.writes[i].first == GS_REG_XYZF3;
    at += n;
  }
  EXPECT_EQ(vertices, N);
}

TEST_F(GsQueue, EntriesWithoutRoomOrABegunQueueAreDropped) {
  bases();
  const GsDrawContext ctx = context(0);
  const ZglVector v{1, 2, 3, 0};
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *from = pxy_rig_mark();
  // No begin yet: nothing is staged or sent.
  gsQueueAddKickVertex(p, &v, &ctx);
  gsQueueSetFrame(0);
  EXPECT_EQ(gsQueueCount, 0u);
  gsQueueFlush(p);
  EXPECT_TRUE(sent_since(from).writes.empty());
  // A full scratchpad takes no setter: they have no packet to flush into.
  gsQueueBeginLines(&ctx);
  for (u32 i = 0; i < 2 * GS_QUEUE_CAPACITY && gsQueueCount < GS_QUEUE_CAPACITY; ++i) gsQueueAddVertex(p, &v);
  EXPECT_TRUE(sent_since(from).writes.empty()) << "filled to the last quadword without a flush";
  const u128 last = gsQueueBase[GS_QUEUE_CAPACITY - 1];
  gsQueueSetFrame(1);
  gsQueueAddRgbaq(0x80808080, 0);
  EXPECT_EQ(gsQueueCount, GS_QUEUE_CAPACITY);
  EXPECT_EQ(std::memcmp(&gsQueueBase[GS_QUEUE_CAPACITY - 1], &last, 16), 0);
  // The next vertex sends the full queue and begins again.
  gsQueueAddVertex(p, &v);
  const AdPackets sent = sent_since(from);
  EXPECT_EQ(sent.nloops, std::vector<u32>{GS_QUEUE_CAPACITY - 1});
  EXPECT_EQ(gsQueueBeginHandler, gsQueueBeginLines);
}

TEST_F(GsQueue, HalfScreenDiamonds) {
  const ZglVector untouched{-1, -2, -3, -4};
  const struct {
    s32 half;
    std::vector<std::pair<f32, f32>> xy;
  } cases[] = {
      {0, {{0, 224}, {128, 0}, {128, 448}, {256, 224}}},
      {1, {{384, 0}, {512, 224}, {256, 224}, {384, 448}}},
      {2, {}},
      {-1, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.half);
    ZglVector out[4] = {untouched, untouched, untouched, untouched};
    gsQuadHalfScreenFill(c.half, out);
    for (u32 i = 0; i < 4; ++i) {
      if (c.xy.empty()) {
        EXPECT_EQ(std::memcmp(&out[i], &untouched, sizeof untouched), 0) << i;
        continue;
      }
      EXPECT_EQ(out[i].x, c.xy[i].first) << i;
      EXPECT_EQ(out[i].y, c.xy[i].second) << i;
      EXPECT_EQ(out[i].z, 16777215.0f) << i;
      EXPECT_EQ(out[i].w, -4.0f) << "w is left";
    }
  }
}

TEST_F(GsQueue, DegreesWrapOneStep) {
  const std::pair<f32, f32> cases[] = {{725, 365}, {361, 1}, {360, 360}, {0, 0}, {-10, 350}, {-400, -40}, {90.5f, 90.5f}};
  for (const auto &[in, out] : cases) EXPECT_EQ(zglWrapDegrees(in), out) << in;
}

TEST_F(GsQueue, ColourLerpByByteAtItsPosition) {
  const struct {
    u64 a, b;
    f32 t;
    u32 want;
  } cases[] = {
      {0x00000000, 0xFFFFFFFF, 0.5f, 0x7F7F7F7F},
      {0x80402010, 0x80402010, 0.3f, 0x80402010},
      {0xFF000010, 0x000000F0, 0.5f, 0x7F000080},  // the top byte lerps unsigned
      {0x11223344, 0x55667788, 0.0f, 0x11223344},
      {0x11223344, 0x55667788, 1.0f, 0x55667788},
      {0xDEADBEEF00000000ull | 0x10, 0xFFFFFFFF00000000ull | 0x30, 0.5f, 0x20},  // high halves ignored
      {0x000000FF, 0x00000000, 0.25f, 0x000000BF},  // 191.25 truncated
  };
  for (const auto &c : cases) EXPECT_EQ(zglColorLerp(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b;
}

TEST_F(GsQueue, VectorNormalInPlaceKeepsW) {
  ZglVector v{3, 0, 4, 9};
  zglVectorNormalInPlace(&v);
  EXPECT_NEAR(v.x, 0.6f, 1e-6f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, 0.8f, 1e-6f);
  EXPECT_EQ(v.w, 9.0f);
  ZglVector zero{0, 0, 0, 1};
  zglVectorNormalInPlace(&zero);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
}

// --- the frame operations ---

// The register lists the direct queue sent since the mark.
std::vector<Writes> lists_since(const u32 *mark) {
  std::vector<Writes> out;
  for (const PxyQueue &q : pxy_rig_queues(pxy_rig_events_since(mark))) out.push_back(q.writes);
  return out;
}

const u64 FULL = zgs::rgbaq(0x80808080u, 1.0f);

Writes screen_sprite(s32 a, u32 fix) {
  return {{zgs::TEST_1, 0x30000},
          {zgs::TEX0_1, tex0(FRAME_BASE, 1)},
          {zgs::CLAMP_1, 5},
          {zgs::TEX1_1, 0x60},
          {zgs::ALPHA_1, 0x68 | u64(fix) << 32},
          {zgs::RGBAQ, FULL},
          {zgs::PRIM, 0x156},
          {zgs::UV, 16 | 16 << 16},
          {zgs::XYZ2, u32(28688 - a) | u64(u32(29200 - a)) << 16},
          {zgs::UV, 511 * 16 | 447 * 16 << 16},
          {zgs::XYZ2, u32(36848 + a) | u64(u32(36336 + a)) << 16}};
}

TEST_F(GsQueue, ScreenFadeZoomsAndFadesTheFrameBase) {
  bases();
  const struct {
    s32 s, a;
    u32 fix;
  } cases[] = {{0, 0, 128}, {128, 546, 0}, {200, 546, 0}, {-128, -482, 0}, {-300, -482, 0}, {64, 264, 32}, {-64, -249, 32}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.s);
    const u32 *mark = pxy_rig_mark();
    grDrawScreenFade(c.s);
    EXPECT_EQ(lists_since(mark), std::vector<Writes>{screen_sprite(c.a, c.fix)});
  }
}

TEST_F(GsQueue, ScissorOfTheFrameOperations) {
  const struct {
    s32 x0, y0, x1, y1;
    u32 ax, bx, ay, by;
  } cases[] = {
      {600, 500, -5, -7, 0, 511, 0, 447},
      {10, 20, 30, 40, 10, 30, 20, 40},
      {30, 40, 10, 20, 10, 30, 20, 40},
      {600, 0, 700, 10, 600, 511, 0, 10},             // wholly right: empty
      {-50, 0, -10, 10, 1, 0, 0, 10},                 // wholly left: empty, not 0-2038
      {4106, 0, 4200, 10, 1, 0, 0, 10},               // far right stays empty, not 10-511
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << "," << c.x1 << "," << c.y1);
    const u32 *mark = pxy_rig_mark();
    grSetScissor(c.x0, c.y0, c.x1, c.y1);
    const std::vector<Writes> got = lists_since(mark);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 1u);
    EXPECT_EQ(got[0][0].first, (u32)zgs::SCISSOR_1);
    const u64 v = got[0][0].second;
    const u32 ax = v & 0x7FF, bx = (v >> 16) & 0x7FF, ay = (v >> 32) & 0x7FF, by = (v >> 48) & 0x7FF;
    if (c.ax > c.bx)
      EXPECT_GT(ax, bx) << "an empty range";
    else
      EXPECT_EQ((std::vector<u32>{ax, bx}), (std::vector<u32>{c.ax, c.bx}));
    EXPECT_EQ((std::vector<u32>{ay, by}), (std::vector<u32>{c.ay, c.by}));
  }
  const u32 *mark = pxy_rig_mark();
  grResetScissor();
  EXPECT_EQ(lists_since(mark), (std::vector<Writes>{{{zgs::SCISSOR_1, 0x01BF000001FF0000ull}}}));
}

TEST_F(GsQueue, FrameRegisterCopyAndDarkening) {
  bases();
  sRender.sRenderPsm = 2;
  sRender.cameraScreenWidth = 640;
  const u64 render_frame = 0x46 | u64(10) << 16 | u64(2) << 24;
  const Writes frame_base{{zgs::FRAME_1, FRAME_BASE | 0x80000}};
  const struct {
    const char *what;
    void (*op)();
    std::vector<Writes> want;
  } cases[] = {
      {"frame base", [] { grSetFrameBase(); }, {frame_base}},
      {"render frame", [] { grSetRenderFrame(); }, {{{zgs::FRAME_1, render_frame}}}},
      {"copy", [] { grCopyFrame(0x46, FRAME_BASE); },
       {{{zgs::BITBLTBUF, zgs::bitbltbuf(FRAME_BASE * 32, 8, 2, 0x46 * 32, 8, 2)},
         {zgs::TRXPOS, 0},
         {zgs::TRXREG, 512 | u64(448) << 32},
         {zgs::TRXDIR, 2},
         {zgs::TEXFLUSH, 0}}}},
      {"darkening",
       [] { grFillFrame(); },
       {frame_base,
        {{zgs::TEST_1, 0x30000},
         {zgs::ALPHA_1, 0x62 | u64(17) << 32},
         {zgs::RGBAQ, FULL},
         {zgs::PRIM, 0x46},
         {zgs::XYZ2, 0x72007000},
         {zgs::XYZ2, 0x8E009000},
         {zgs::TEXFLUSH, 0}},
        {{zgs::FRAME_1, render_frame}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 *mark = pxy_rig_mark();
    c.op();
    EXPECT_EQ(lists_since(mark), c.want);
  }
}

TEST_F(GsQueue, ResetRenderStateLaysOutTheVuStateAndClearsTheFrameBaseWhole) {
  // What the two steps send on their own, from the same fresh state.
  pxy_rig_reset();
  bases();
  zglPacketInitVuState();
  nmlPacketAddScreenClear(FRAME_BASE, 15);
  const std::vector<VifEvent> want = pxy_rig_events();
  const std::vector<PxyQueue> want_queues = pxy_rig_queues(want);
  pxy_rig_reset();
  bases();
  grResetRenderState();
  const std::vector<VifEvent> got = pxy_rig_events();
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].code, want[i].code) << i;
    EXPECT_EQ(got[i].data, want[i].data) << i;
  }
  const std::vector<PxyQueue> queues = pxy_rig_queues(got);
  ASSERT_EQ(queues.size(), want_queues.size());
  for (size_t i = 0; i < queues.size(); ++i) EXPECT_EQ(queues[i].writes, want_queues[i].writes) << i;
  // The clear's frame is the frame base, every channel written.
  bool framed = false;
  for (const PxyQueue &q : queues)
    for (const auto &w : q.writes) framed |= w.first == zgs::FRAME_1 && (w.second & 0x1FF) == FRAME_BASE;
  const std::vector<const VifEvent *> ups = pxy_rig_uploads(got, PXY_VU1_BONES);
  for (const VifEvent *u : ups)
    for (const auto &w : vif_gs_list(*u)) framed |= w.first == zgs::FRAME_1 && (w.second & 0x1FF) == FRAME_BASE;
  EXPECT_TRUE(framed);
}

// --- drawn by the frame step through DMA, VIF1 and the software GS ---

class GsQueueLive : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    live_gs_start();
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zglRenderInit();
    zglRenderVSyncInterval = 1;
    gsQueueCount = 0;
    gsQueueSetAlphaFlags(0, 0);
  }
  void TearDown() override { sRender.renderHooks[5] = nullptr; }
  // One frame step with `hook` drawing among the frame hooks.
  static void step_with(ZglRenderHook hook) {
    sRender.renderHooks[5] = hook;
    zglRenderMove();
    sceGsSyncPath(0, 0);
    sRender.renderHooks[5] = nullptr;
  }
  // The RGB pixels of a 512 x 448 buffer.
  static std::vector<u32> picture(u32 page) {
    const std::vector<u8> rgb = live_gs_read_rgb(page * 32u, 512 / 64, 512, 448, 0, 0);
    std::vector<u32> pic(512 * 448);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | rgb[3 * i + 2] << 16;
    return pic;
  }
  static u32 at(const std::vector<u32> &pic, s32 x, s32 y) { return pic[(size_t)y * 512 + (size_t)x]; }
};

u32 live_page;  // the display base the hook drew into

// Two untextured sprites of the queue, the second in the colour added
// after a vertex pair.
void queue_sprites(ZglPacket *p) {
  static const GsDrawContext ctx{0, 0, 0, 0x800000E0, 0, 0, 0, 0};  // red, normal blend
  live_page = sRender.sRenderDisplayBase;
  gsQueueBeginSprites(&ctx);
  const ZglVector a{100, 100, 100, 0}, b{164, 132, 100, 0}, c{200, 300, 100, 0}, d{232, 340, 100, 0};
  gsQueueAddVertex(p, &a);
  gsQueueAddKickVertex(p, &b, &ctx);
  gsQueueAddColor(p, 0x8000C000, &ctx);  // green
  gsQueueAddVertex(p, &c);
  gsQueueAddKickVertex(p, &d, &ctx);
  gsQueueFlush(p);
}

TEST_F(GsQueueLive, QueuedSpritesCoverTheirRectanglesInTheirColours) {
  step_with(queue_sprites);
  const std::vector<u32> drawn = picture(live_page);
  const u32 around = at(drawn, 0, 0);
  const struct {
    s32 x0, y0, x1, y1;
    u32 colour;
  } boxes[] = {{100, 100, 164, 132, 0x0000E0}, {200, 300, 232, 340, 0x00C000}};
  for (const auto &b : boxes) {
    u32 bad = 0;
    for (s32 y = b.y0; y < b.y1; ++y)
      for (s32 x = b.x0; x < b.x1; ++x) bad += at(drawn, x, y) != b.colour;
    EXPECT_EQ(bad, 0u) << std::hex << b.colour;
    // The row and column past each edge keep what was there.
    for (s32 x = b.x0 - 1; x <= b.x1; ++x) {
      EXPECT_EQ(at(drawn, x, b.y0 - 1), around) << x;
      EXPECT_EQ(at(drawn, x, b.y1), around) << x;
    }
    for (s32 y = b.y0; y < b.y1; ++y) {
      EXPECT_EQ(at(drawn, b.x0 - 1, y), around) << y;
      EXPECT_EQ(at(drawn, b.x1, y), around) << y;
    }
  }
  EXPECT_NE(around, 0x0000E0u);
}

void fill_frame_base(ZglPacket *) { grFillFrame(); }

TEST_F(GsQueueLive, DarkeningLowersEveryChannelOfTheFrameBaseBy17) {
  const u32 page = sRender.sRenderFrameBase;
  live_gs_fill(page, 512, 448, 0x805A3010);
  step_with(fill_frame_base);
  // R 0x10 stops at 0.
  EXPECT_EQ(live_gs_only_colour(page, 512, 448), 0x491F00u);
}

void screen_fade_0(ZglPacket *) {
  live_page = sRender.sRenderDisplayBase;
  grSetRenderFrame();
  grDrawScreenFade(0);
}

TEST_F(GsQueueLive, AFadeOfStrengthZeroAddsTheFrameBaseOneToOne) {
  // A frame base of one colour with a marked texel, over the cleared frame.
  const u32 base = 0x00081020, mark = 0x00400000;
  zglRenderClearColor(0x80102030);
  live_gs_fill(sRender.sRenderFrameBase, 512, 448, base);
  std::vector<u8> dot;
  for (int i = 0; i < 8 * 2; ++i) dot.insert(dot.end(), {0x00, 0x00, 0x40});
  live_gs_upload_rgb(sRender.sRenderFrameBase * 32u, 8, dot, 8, 2, 300, 200);
  step_with(screen_fade_0);
  const std::vector<u32> pic = picture(live_page);
  const u32 clear = 0x102030;
  EXPECT_EQ(at(pic, 0, 0), clear) << "outside the sprite";
  EXPECT_EQ(at(pic, 10, 10), clear + base);
  EXPECT_EQ(at(pic, 510, 446), clear + base);
  // Bilinear sampling at the pixel's corner: a pixel mixes the texels up
  // and left of it, so the marked block (300-307, 200-201) shows whole one
  // pixel down and right, and in parts along its edges.
  auto mix = [&](u32 marked_quarters) {
    u32 v = 0;
    for (u32 sh = 0; sh < 24; sh += 8)
      v |= (((base >> sh & 0xFF) * (4 - marked_quarters) + (mark >> sh & 0xFF) * marked_quarters) / 4) << sh;
    return clear + v;
  };
  const struct {
    s32 x, y;
    u32 quarters;
  } texels[] = {{301, 201, 4}, {307, 201, 4}, {304, 200, 2}, {304, 202, 2}, {300, 201, 2}, {308, 201, 2},
                {300, 200, 1}, {308, 200, 1}, {300, 202, 1}, {308, 202, 1}, {299, 201, 0}, {309, 201, 0},
                {304, 199, 0}, {304, 203, 0}};
  for (const auto &t : texels) EXPECT_EQ(at(pic, t.x, t.y), mix(t.quarters)) << t.x << "," << t.y;
}

// --- the font stream's scissor callbacks ---

// What one callback sends through a font drawing state on the current packet.
template <class Call>
AdPackets font_callback(Call call) {
  ZglPacket *p = zglPacketGetCurrent();
  FontDrawState s{};
  s.packet = p;
  u32 *const from = p->pk.pos;
  call(&s);
  zgl_font2_direct_close(&s);
  sceVif1PkEnd(&p->pk, 0);
  return ad_packets(vif_chain_direct(from, p->pk.pos));
}

u64 scissor_of(s32 x0, s32 y0, s32 x1, s32 y1) {
  GsScissorRect r{x0, y0, x1, y1};
  const AdPackets a = font_callback([&](FontDrawState *s) { ScissorSet(s, (u32)(uintptr_t)&r); });
  EXPECT_EQ(a.nloops, std::vector<u32>{1});
  EXPECT_EQ(a.writes.size(), 1u);
  if (a.writes.size() != 1) return ~0ull;
  EXPECT_EQ(a.writes[0].first, (u32)zgs::SCISSOR_1);
  return a.writes[0].second;
}

TEST_F(GsQueue, ScissorSetClampsTheRectangleToTheFrame) {
  struct Case {
    const char *what;
    s16 w, h;
    GsScissorRect r;
    u32 x0, x1, y0, y1;
  } cases[] = {
      {"inside", 512, 448, {10, 20, 100, 200}, 10, 99, 20, 199},
      {"past every edge", 512, 448, {-5, -7, 600, 500}, 0, 511, 0, 447},
      {"far edges before the near ones: empty", 512, 448, {100, 200, 10, 20}, 100, 99, 200, 199},
      {"wholly left of the frame: empty, not the whole width", 512, 448, {-50, 10, -10, 100}, 1, 0, 10, 99},
      {"wholly above the frame", 512, 448, {0, -30, 40, 0}, 0, 39, 1, 0},
      {"wholly right of the frame", 512, 448, {600, 0, 700, 10}, 512, 511, 0, 9},
      {"the frame's own size", 320, 224, {0, 0, 512, 448}, 0, 319, 0, 223},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxy_rig_reset());
    sRender.cameraScreenWidth = c.w;
    sRender.cameraScreenHeight = c.h;
    EXPECT_EQ(scissor_of(c.r.x0, c.r.y0, c.r.x1, c.r.y1), zgs::scissor(c.x0, c.x1, c.y0, c.y1));
  }
}

TEST_F(GsQueue, ScissorResetCoversTheWholeFrame) {
  for (const auto &[w, h] : {std::pair<s16, s16>{512, 448}, {640, 480}}) {
    ASSERT_TRUE(pxy_rig_reset());
    sRender.cameraScreenWidth = w;
    sRender.cameraScreenHeight = h;
    const AdPackets a = font_callback([](FontDrawState *s) { ScissorReset(s, 0); });
    EXPECT_EQ(a.nloops, std::vector<u32>{1});
    EXPECT_EQ(a.writes, (Writes{{zgs::SCISSOR_1, zgs::scissor(0, u32(w - 1), 0, u32(h - 1))}}));
  }
}

TEST_F(GsQueue, ScissorCallbacksThroughTheFontStreamReachTheFlush) {
  // Queued as the text layer does: set, text, reset; the flush runs them.
  static GsScissorRect clip{32, 40, 96, 80};
  zgl_font_reset_for_tests();
  zglFontPrintExtFunc(0x0F000100, ScissorSet, (u32)(uintptr_t)&clip);
  zglFontPrintExtFunc(0x0F000100, ScissorReset, 0);
  ZglPacket *p = zglPacketGetCurrent();
  u32 *const from = p->pk.pos;
  zglFontFlush();
  sceVif1PkEnd(&p->pk, 0);
  std::vector<u64> scissors;
  const std::vector<u32> w = vif_chain_direct(from, p->pk.pos);
  for (size_t i = 0; i + 4 <= w.size(); i += 4)
    if (w[i + 2] == zgs::SCISSOR_1) scissors.push_back(w[i] | (u64)w[i + 1] << 32);
  ASSERT_GE(scissors.size(), 2u);
  EXPECT_EQ(scissors[scissors.size() - 2], zgs::scissor(32, 95, 40, 79));
  EXPECT_EQ(scissors.back(), zgs::scissor(0, 511, 0, 447));
}

TEST_F(GsQueue, ScissorSetWithoutARectangleOrPacketSendsNothing) {
  EXPECT_TRUE(font_callback([](FontDrawState *s) { ScissorSet(s, 0); }).writes.empty());
  ScissorSet(nullptr, 0);
  FontDrawState s{};
  GsScissorRect r{0, 0, 10, 10};
  ScissorSet(&s, (u32)(uintptr_t)&r);  // no packet: dropped
  ScissorReset(&s, 0);
}

}  // namespace
