// The per-part VU1 uploads: the texture list and its one-entry cache, the
// bone matrices and the bone cache, part state and render flags, and the
// drawing of a part's own VU1 data, with bad part data skipped.
#include "game2/render/pxy_part.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/render/pxy_model.h"
#include "support/capture.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"

namespace {

using namespace zt;

// Fixed places in the rig's memory, so an expected REF address is simply one of these plus an
// offset from the layout. They lie 4 MiB and 1 MiB apart, which bounds how large a placed model or
// first texture block may be.
constexpr u32 MODEL_AT = 0x01000000;
constexpr u32 TEXTURE_AT = 0x01400000;
constexpr u32 SECOND_TEXTURE_AT = 0x01500000;

// One record serves all the tests. Its fields last until the next place_model, which clears it.
alignas(16) PxyDrawRecord record;

// Copies the built model into place, then clears the record and binds it. Placing another model
// overwrites the first at the same address, and record fields set earlier are lost, so tests set
// theirs afterwards.
PxyModel *place_model(const PxyModelDesc &d, PxyLayout *l = nullptr) {
  const std::string b = pxy_model(d, l);
  std::memcpy(bytes_at(MODEL_AT), b.data(), b.size());
  auto *m = (PxyModel *)bytes_at(MODEL_AT);
  record = PxyDrawRecord{};
  EXPECT_TRUE(pxy_record_bind_model(&record, m));
  return m;
}

// The layout, when asked for, gives the offsets of the images within the block, which the tests
// add to the address to find each transfer's source.
TxyBlock *place_texture(const TxyDesc &d, u32 at = TEXTURE_AT, TxyLayout *l = nullptr) {
  const std::string b = txy_block(d, l);
  std::memcpy(bytes_at(at), b.data(), b.size());
  return (TxyBlock *)bytes_at(at);
}

class PxyPartTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    // A kick entry is 0 when no mode is resident, so the tests start with mode 0 as if its program
    // had been loaded.
    zglPacketMode = 0;
  }
  // The upload functions take no record or part as arguments: they work on the cells set here, so
  // this has to come before them.
  void at_part(s32 i, u32 marker = 0) { pxy_cells_set(&record, &record.pxyParts[i], marker); }
};

// The image transfers of the events: {BITBLTBUF, TRXREG, data address, quadwords}.
struct Transfer {
  u64 bitbltbuf, trxreg;
  u32 addr, qwc;
};
// (A transfer's count takes in the REFs up to the next one: read it only
// where another transfer follows.)
std::vector<Transfer> transfers() {
  ZglPacket *p = zglPacketGetCurrent();
  // The packet is closed before it is parsed, so the tests call this after their last upload.
  sceVif1PkTerminate(&p->pk);
  std::vector<Transfer> out;
  for (const ImageUpload &u : vif_image_uploads(p->pk.start, p->pk.pos))
    out.push_back({u.bitbltbuf, u.trxreg, u.addr, u.qwc});
  return out;
}

// The cache remembers just the last block and channel. Part 1 finds part 0's list there, part 2
// replaces it, and going back to part 0 must send that list again. The same channel of another
// block is a miss as well, which makes four lists.
TEST_F(PxyPartTest, ATextureListGoesOnceABlockAndChannel) {
  PxyModelDesc d;
  d.layers = 2;
  d.parts = {PxyPartDesc{}, PxyPartDesc{}, PxyPartDesc{}};
  d.parts[2].layer = 1;
  place_model(d);
  TxyDesc td;
  td.channels = {{TxyImageDesc{0, 8, 8, {}}, TxyImageDesc{4, 16, 8, {}}}, {TxyImageDesc{2, 8, 8, {}}}};
  TxyLayout tl;
  TxyBlock *t = place_texture(td, TEXTURE_AT, &tl);
  TxyBlock *t2 = place_texture(td, SECOND_TEXTURE_AT);
  record.pxyTxyBlock = t;
  record.pxyFogColor = {200.9f, 16.0f, 1.5f, 0};
  const s32 order[] = {0, 1, 2, 0};  // parts: channel 0, 0, 1, 0
  for (s32 i : order) {
    at_part(i);
    nmlPacketAddTexture();
  }
  record.pxyTxyBlock = t2;  // the same channel of another block
  nmlPacketAddTexture();
  EXPECT_EQ(pxySubmitCount, 4) << "part 1 shares part 0's list";
  const auto ev = pxy_rig_events();
  const auto x = transfers();
  // In the order sent: two images for channel 0, one for channel 1, two for channel 0 again, and
  // two from the second block.
  ASSERT_EQ(x.size(), 2u + 1 + 2 + 2);
  // Last record first; the destination is the texture area plus the record's blocks.
  const u32 base = 0x1A0 * 32;
  EXPECT_EQ(x[0].bitbltbuf, zgs::bitbltbuf(0, 0, 0, base + 4, 8, zgs::PSMCT32));
  EXPECT_EQ(x[0].trxreg, zgs::trxreg(16, 8));
  EXPECT_EQ(x[0].addr, TEXTURE_AT + tl.images[1]);
  // 16 by 8 pixels of 32 bits are 512 bytes, or 32 quadwords, and one more goes ahead of them.
  EXPECT_EQ(x[0].qwc, 1u + 16 * 8 / 4);
  EXPECT_EQ(x[1].addr, TEXTURE_AT + tl.images[0]);
  EXPECT_EQ(x[2].addr, TEXTURE_AT + tl.images[2]);
  EXPECT_EQ(x[2].bitbltbuf >> 32 & 0x3FFF, base + 2);
  EXPECT_EQ(x[6].addr, SECOND_TEXTURE_AT + tl.images[0]);
  // Each transfer waits for VU1 and the GIF first.
  size_t flushes = 0;
  for (const VifEvent &e : ev) flushes += e.kind == VifEvent::CODE && e.code == PXY_VIF_FLUSH;
  EXPECT_GE(flushes, x.size());
  // FOGCOL from the fog colour's truncated floats, then TEXFLUSH: narrow.
  const auto queues = pxy_rig_queues(ev);
  ASSERT_EQ(queues.size(), 4u);
  // The components are truncated and not rounded, so 200.9 becomes 200 and 1.5 becomes 1, packed
  // from the low byte up.
  EXPECT_EQ(queues[0].writes, (std::vector<std::pair<u32, u64>>{{0x3D, 200u | 16u << 8 | 1u << 16}, {0x3F, 0}}));
  EXPECT_EQ(queues[0].code & 0x3FF, PXY_VU1_NARROW_QUEUE);
  EXPECT_EQ(pxyTextureTableCache, t2);
  EXPECT_EQ(pxyTextureChannelCache, 0);
}

// The block has one channel, so 1 is the first index past its end. The valid call at the close
// shows that the block itself can be sent, and its single transfer is the only one in the whole
// packet.
TEST_F(PxyPartTest, AChannelPastTheBlocksCountTransfersNothing) {
  TxyBlock *t = place_texture(TxyDesc{});
  const u32 *mark = pxy_rig_mark();
  nmlPacketTextureTrans(t, 1, 0);
  nmlPacketTextureTrans(t, -1, 0);
  nmlPacketTextureTrans(nullptr, 0, 0);
  for (const VifEvent &e : pxy_rig_events_since(mark)) EXPECT_NE(e.kind, VifEvent::REF);
  nmlPacketTextureTrans(t, 0, 0);
  EXPECT_EQ(transfers().size(), 1u);
}

// A bone takes four quadwords, so 64 of them are 256. They go as 252 and 4, which splits between
// bones 62 and 63 and never inside a matrix.
TEST_F(PxyPartTest, SixtyFourBonesGoInTwoUnpacksOnceARecord) {
  PxyModelDesc d;
  d.joints = 64;
  for (int i = 0; i < 64; ++i) {
    PxyMatrix m = pxy_identity();
    m[12] = f32(i);
    d.default_joint_matrices.push_back(m);
  }
  place_model(d);
  at_part(0);
  pxyUploadBoneMatrices();
  pxyUploadBoneMatrices();
  const auto ev = pxy_rig_events();
  const auto a = pxy_rig_uploads(ev, PXY_VU1_BONES), b = pxy_rig_uploads(ev, PXY_VU1_BONES + 252);
  ASSERT_EQ(a.size(), 1u) << "the bone cache holds the second";
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0]->qwc, 252u);
  EXPECT_EQ(b[0]->qwc, 4u);
  EXPECT_EQ(pxy_rig_f(b[0]->data[12]), 63.0f) << "the last bone's translation";
  EXPECT_EQ(pxyBoneCachePacket, &record);
  // The cache goes by the record, so new matrices in the same record would not be noticed.
  // Clearing it is what makes the next call send them.
  nmlPacketClrMatrixCache();
  pxyUploadBoneMatrices();
  EXPECT_EQ(pxy_rig_uploads(pxy_rig_events(), PXY_VU1_BONES).size(), 2u);
}

// Past 64 joints the bones no longer fit together, so a part sends just the matrices its node
// lists, packed from slot 0. The list counts from one: 65, 3 and 1 pick joints 64, 2 and 0.
TEST_F(PxyPartTest, OverSixtyFourBonesEachPartSendsItsPalette) {
  PxyModelDesc d;
  d.joints = 65;
  for (int i = 0; i < 65; ++i) {
    PxyMatrix m = pxy_identity();
    m[13] = f32(i);
    d.default_joint_matrices.push_back(m);
  }
  d.nodes = {PxyNodeDesc{"root", 0, {65, 3, 1}}};
  place_model(d);
  at_part(0);
  pxyUploadBoneMatrices();
  pxyUploadBoneMatrices();
  const auto ev = pxy_rig_events();
  const u32 want_y[3] = {64, 2, 0};
  for (u32 k = 0; k < 3; ++k) {
    const auto ups = pxy_rig_uploads(ev, PXY_VU1_BONES + 4 * k);
    ASSERT_EQ(ups.size(), 2u) << "sent for every part, slot " << k;
    EXPECT_EQ(ups[0]->qwc, 4u);
    EXPECT_EQ(pxy_rig_f(ups[0]->data[13]), f32(want_y[k]));
  }
  EXPECT_TRUE(pxy_rig_uploads(ev, PXY_VU1_BONES + 12).empty());
  // The area now holds one part's palette and not the record's whole set, so the cache must stay
  // empty or the next part would draw with the wrong bones.
  EXPECT_EQ(pxyBoneCachePacket, nullptr);
}

TEST_F(PxyPartTest, NoJointsOrNoMatricesSendNoBones) {
  place_model(PxyModelDesc{});
  at_part(0);
  pxyUploadBoneMatrices();
  EXPECT_EQ(pxyBoneCachePacket, nullptr);
  PxyModelDesc d;
  d.joints = 2;
  place_model(d);
  // Cleared after place_model, because binding the model sets up the record again.
  record.pxyJointMatrices = nullptr;
  at_part(0);
  pxyUploadBoneMatrices();
  EXPECT_TRUE(pxy_rig_uploads(pxy_rig_events(), PXY_VU1_BONES).empty());
  EXPECT_EQ(pxyBoneCachePacket, &record) << "the cache is set all the same";
}

TEST_F(PxyPartTest, PartStateFromTheSelectorAndStyle) {
  struct Case {
    s8 selector;
    s32 style;
    f32 refl;
    f32 x;
    s32 y, want_style;
  } cases[] = {
      {5, 3, 1.0f, 1.0f, 0, 3},   {-1, 3, 1.0f, -1.0f, -1, 3}, {1, 2, 1.0f, -1.0f, 1, 2},
      {2, 2, 1.0f, 1.0f, 2, 2},   {3, 0, 1.0f, 1.0f, 3, 0},    {0, 0, 0.0f, -1.0f, 0, 1},
  };
  PxyModelDesc d;
  d.parts = {PxyPartDesc{}};
  for (const Case &c : cases) {
    // The selector is part of the model's data, so each case builds and binds a new model.
    d.parts[0].shading = c.selector;
    place_model(d);
    record.pxyReflTransparency = c.refl;
    pxyPartStyle = c.style;
    at_part(0, 1);
    // The rig isn't reset between cases, so only events after this mark belong to the current one.
    const u32 *mark = pxy_rig_mark();
    pxyUploadPartState();
    const auto ev = pxy_rig_events_since(mark);
    EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_PART_STATE),
              (std::vector<u32>{pc_f32_bits(c.x), u32(c.y), pc_f32_bits(4.0f), u32(c.want_style)}))
        << "selector " << int(c.selector);
    EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_PART_MARKER), (std::vector<u32>{1, 0, 0, 0}));
  }
  pxyPartStyle = 6;
  const u32 *mark = pxy_rig_mark();
  // The marker was left at 1 by the last case, so the zeros expected below show that the default
  // state ignores it, while the style is still passed on.
  pxyUploadPartStateDefault();
  const auto ev = pxy_rig_events_since(mark);
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_PART_STATE), (std::vector<u32>{pc_f32_bits(-1.0f), 0, pc_f32_bits(4.0f), 6}));
  EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_PART_MARKER), (std::vector<u32>{0, 0, 0, 0}));
}

// Mode flag 8 forces alpha to 1, but the shadow rule replaces that with 1 - 0.25 * 0.5 = 0.875.
// The clip angle sets 0x200 only together with the stencil, whereas the last case gets that bit
// without it.
TEST_F(PxyPartTest, RenderFlagsAndTheirAlphaRules) {
  struct Case {
    const char *what;
    u32 modeFlags, status;
    s32 pass;
    u32 bits;
    f32 alpha;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0.5f},
      {"mode 8: alpha 1", 8, 0, 0, 0x4, 1.0f},
      {"8 and 0x1000000: the shadow rule wins", 8 | 0x1000000, 0, 0, 0x4, 1.0f - 0.25f * 0.5f},
      {"mode 4 in pass 1", 4, 0, 1, 0x8 | 0x10, 0.5f},
      {"fog, human, stencil alpha", 0, PXY_STATUS_FOG | PXY_STATUS_HUMAN | PXY_STATUS_STENCIL_ALPHA, 0,
       0x2 | 0x40 | 0x80, 0.5f},
      {"clip with angle needs the stencil", 0, PXY_STATUS_CLIP_ANGLE, 0, 0, 0.5f},
      {"clip with angle and stencil", 0, PXY_STATUS_CLIP_ANGLE | PXY_STATUS_STENCIL, 0, 0x200, 0.5f},
      {"clip pair, circle map, masked", 0, PXY_STATUS_CLIP_PAIR | PXY_STATUS_TEX_MAP_CIRCLE | PXY_STATUS_CLIP_MASKED,
       0, 0x200 | 0x400 | 0x1000, 0.5f},
  };
  place_model(PxyModelDesc{});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    record.nmlRenderStatus = c.status;
    record.pxyCircleShadowScale = 0.5f;
    record.pxyShadowAlpha = 0.25f;
    record.pxyReflTransparency = 1.0f;
    record.pxyColorLimitR = 2040;
    record.pxyFadeAlpha = 0.75f;
    pxyCurrentDrawPass = c.pass;
    at_part(0);
    const u32 *mark = pxy_rig_mark();
    pxyUploadRenderFlags(c.modeFlags);
    const auto ev = pxy_rig_events_since(mark);
    const auto row = pxy_rig_row(ev, PXY_VU1_RENDER_FLAGS);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], c.bits);
    EXPECT_EQ(row[1], 2040u);
    // Fog halves the colour scale from 0.5 to 0.25 here and leaves the alpha in the fourth word as
    // it was.
    EXPECT_FLOAT_EQ(pxy_rig_f(row[2]), (c.status & PXY_STATUS_FOG) ? 0.25f : 0.5f) << "fog scales the colour";
    EXPECT_FLOAT_EQ(pxy_rig_f(row[3]), c.alpha);
    EXPECT_EQ(pxy_rig_row(ev, PXY_VU1_FADE),
              (std::vector<u32>{pc_f32_bits(0.75f), pc_f32_bits(0.75f), pc_f32_bits(0.75f), 0}));
  }
}

TEST_F(PxyPartTest, APartIsDrawnFromItsOwnDataAtThePartDrawEntry) {
  PxyLayout l;
  PxyModelDesc d;
  d.parts = {PxyPartDesc{}, PxyPartDesc{}};
  place_model(d, &l);
  // Mode 1 has its part draw entry at 1679 and mode 0 at 1850, so the start address shows that the
  // resident mode was used. Drawing part 1 likewise shows that its own geometry row was read and
  // not the first.
  zglPacketMode = 1;
  at_part(1);
  pxyDrawPartData();
  const auto ev = pxy_rig_events();
  EXPECT_EQ(pxy_rig_mscals(ev), std::vector<u32>{0x3478 / 8});
  bool found = false;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::REF) {
      EXPECT_EQ(e.addr, MODEL_AT + l.geometry[1]);
      EXPECT_EQ(e.qwc, record.pxyHeaderTable3C[1].qwc);
      found = true;
    }
  // The loop above passes when there are no REFs at all, so the test also needs to have seen one.
  EXPECT_TRUE(found);
  u32 last = 0;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::CODE && e.code) last = e.code;
  EXPECT_EQ(last, PXY_VIF_FLUSH) << "waits for the program";
}

TEST_F(PxyPartTest, PartsWithDataOutsideTheModelAreSkippedWithOneLine) {
  PxyModelDesc d;
  d.parts = {PxyPartDesc{}, PxyPartDesc{}};
  PxyModel *m = place_model(d);
  StderrCapture cap;
  struct Case {
    const char *what;
    // The cases can be plain function pointers because the lambdas capture nothing: record has
    // namespace scope.
    void (*poke)(PxyModel *);
  } cases[] = {
      {"data offset past the span", [](PxyModel *mm) { record.pxyHeaderTable3C[0].offset = mm->span + 16; }},
      {"data running past the span", [](PxyModel *mm) { record.pxyHeaderTable3C[0].qwc = mm->span / 16; }},
      {"an unaligned offset", [](PxyModel *) { record.pxyHeaderTable3C[0].offset += 4; }},
      {"a directory row it lacks", [](PxyModel *mm) { record.pxyParts[0].geometry = s16(mm->span / 32); }},
  };
  const PxyGeometry keep = record.pxyHeaderTable3C[0];
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.poke(m);
    at_part(0);
    const u32 *mark = pxy_rig_mark();
    pxyDrawPartData();
    EXPECT_TRUE(pxy_rig_events_since(mark).empty());
    // Each case is undone before the next, so every skip has a single cause and the model is whole
    // again for the checks after the loop.
    record.pxyHeaderTable3C[0] = keep;
    record.pxyParts[0].geometry = 0;
  }
  // A record pointing at a part of no model of its own.
  alignas(16) static PxyPart stray;
  pxy_cells_set(&record, &stray, 0);
  pxyDrawPartData();
  const std::string err = cap.take();
  EXPECT_NE(err.find("\"model\""), std::string::npos) << err;
  // Five draws were skipped by now, four cases and the stray part, but the line is printed once
  // for the model.
  EXPECT_EQ(times_said(err, "its parts like it are skipped"), 1u) << "once a model";
  at_part(1);
  const u32 *mark = pxy_rig_mark();
  pxyDrawPartData();
  EXPECT_FALSE(pxy_rig_events_since(mark).empty()) << "the sound part is drawn";
}

}  // namespace
