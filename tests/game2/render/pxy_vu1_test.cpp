// The packet builder's output run through the VU1 interpreter with the test
// microprograms: the fixed state, a model's uploads and its parts land in
// VU1 data memory where the uploads decoded from the chain say, the stubs
// report the entries called and the draw routine kicks each part.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "game2/render/pxy_model.h"
#include "game2/render/pxy_upload.h"
#include "platform/console/gif_tag.h"
#include "platform/console/vu1.h"
#include "platform/device/vu1_mem.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"
#include "support/pxy_vu1.h"
#include "support/vu1_rig.h"

namespace {

using namespace zt;

constexpr u32 MODEL_AT = 0x01000000;

alignas(16) PxyDrawRecord record;
alignas(16) sLightSet light;

std::vector<PxyVertex> quad(f32 x0, f32 y0, f32 x1, f32 y1, f32 red) {
  std::vector<PxyVertex> v;
  const f32 corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (const auto &c : corners)
    v.push_back({{c[0], c[1], 0.5f, 1}, {red, 32, 64, 128}, {0, 0, 1, 0}});
  return v;
}

class PxyVu1Run : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pxy_rig_reset());
    pxy_model_reset_for_tests();
    vu1_rig_fresh();
    pxy_rig_vu1_fill();
  }
  void TearDown() override {
    pxy_rig_vu1_clear();
    vu1_rig_tap_kicks(nullptr);
  }
};

TEST_F(PxyVu1Run, TheEntriesOfTheImagesAreTheRenderersOwn) {
  for (u32 m = 0; m < PXY_VU1_MODES; ++m) {
    EXPECT_EQ(PXY_VU1_ENTRIES[m].partDraw, pxyProgramModes[m].partDraw) << m;
    EXPECT_EQ(PXY_VU1_ENTRIES[m].narrowKick, pxyProgramModes[m].narrowKick) << m;
    EXPECT_EQ(PXY_VU1_ENTRIES[m].wideKick, pxyProgramModes[m].wideKick) << m;
  }
}

TEST_F(PxyVu1Run, AModelsPartsReachVu1AndAreDrawn) {
  PxyModelDesc d;
  d.parts = {PxyPartDesc{}, PxyPartDesc{}};
  d.geometry = {pxy_vu1_part_stream(quad(-1, -1, 0, 0, 200)), pxy_vu1_part_stream(quad(0, 0, 1, 1, 100))};
  d.joints = 2;
  for (int i = 0; i < 2; ++i) {
    PxyMatrix m = pxy_identity();
    m[12] = f32(10 + i);
    d.default_joint_matrices.push_back(m);
  }
  const std::string bytes = pxy_model(d);
  std::memcpy(bytes_at(MODEL_AT), bytes.data(), bytes.size());
  record = PxyDrawRecord{};
  ASSERT_TRUE(pxy_record_bind_model(&record, (PxyModel *)bytes_at(MODEL_AT)));
  for (int i = 0; i < 4; ++i) record.nmlModelDrawMatrix.m[i][i] = record.nmlModelDrawInverseMatrix.m[i][i] = 1;
  record.nmlModelDrawMatrix.m[3][0] = 0.5f;  // moved right a half
  record.pxyCurrentLight = &light;
  record.pxyReflTransparency = record.pxyCircleShadowScale = 1.0f;
  sCamera &cam = pxy_rig_camera();
  for (int i = 0; i < 4; ++i) cam.clipMatrix.m[i][i] = 1;

  zglPacketInitVuState();
  nmlPacketAddTransMicrocode(&record);
  pxyUploadPacketState(0, &record);
  for (s32 i = 0; i < 2; ++i) {
    pxy_cells_set(&record, &record.pxyParts[i], 0);
    pxyUploadBoneMatrices();
    pxyUploadRenderFlags(0);
    pxyUploadPartState();
    pxyDrawPartData();
  }
  const std::vector<VifEvent> ev = pxy_rig_events();
  std::vector<std::vector<u32>> kicks;
  vu1_rig_tap_kicks(&kicks);
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  vu1_rig_run_chain(p->pk.start);

  // Every row the chain uploads into the renderer's area is in VU1 memory.
  std::map<u32, std::vector<u32>> last;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::UPLOAD && e.addr >= PXY_VU1_BONES)
      for (u32 r = 0; r < e.qwc; ++r) last[e.addr + r] = {e.data.begin() + 4 * r, e.data.begin() + 4 * r + 4};
  EXPECT_GT(last.size(), 80u);
  for (const auto &[addr, row] : last)
    EXPECT_EQ(std::vector<u32>(vu1_mem[addr].w, vu1_mem[addr].w + 4), row) << "VU1 " << addr;
  // The bones of the model and its model-to-screen translation.
  EXPECT_EQ(pxy_rig_f(vu1_mem[PXY_VU1_BONES + 4 + 3].w[0]), 11.0f);
  EXPECT_EQ(pxy_rig_f(vu1_mem[PXY_VU1_MODEL_SCREEN + 3].w[0]), 0.5f);
  // The last part-draw stub: Plain's entry.
  EXPECT_EQ(pxy_vu1_stub_hit().program, 1u);
  EXPECT_EQ(pxy_vu1_stub_hit().mscal, 1850u);

  // The ZBUF_2 queue, then each part's strip.
  ASSERT_EQ(kicks.size(), 3u);
  EXPECT_EQ(kicks[0][0] & 0x7FFF, 1u);
  EXPECT_EQ(kicks[0][6], u32(zgs::ZBUF_2));
  for (int i = 0; i < 2; ++i) {
    const std::vector<u32> &all = kicks[1 + i];
    ASSERT_EQ(all.size(), 4u * (3 + 1 + 3 * 4)) << "the record's GS rows, the tag and four vertices";
    // The rows as the record's state uploaded them: TEST_1, then ZBUF_1.
    EXPECT_EQ(all[0] & 0x7FFF, 2u);
    EXPECT_EQ(all[2], u32(GIF_REG_AD));
    EXPECT_EQ(std::vector<u32>(all.begin() + 4, all.begin() + 8), last[PXY_VU1_GS_ROWS]);
    EXPECT_EQ(std::vector<u32>(all.begin() + 8, all.begin() + 12), last[PXY_VU1_GS_ROWS + 4]);
    EXPECT_EQ(all[6], u32(zgs::TEST_1));
    EXPECT_EQ(all[10], u32(zgs::ZBUF_1));
    const std::vector<u32> k(all.begin() + 12, all.end());
    EXPECT_EQ(k[0] & 0x7FFF, 4u);
    EXPECT_EQ(k[1] >> 15 & 7, zgs::PRIM_TRISTRIP);
    EXPECT_EQ(k[4 + 4], i == 0 ? 200u : 100u) << "the vertex colour";
    // Vertex 0 through model (x + 0.5) and view: 2048 + 256 x.
    const f32 x0 = i == 0 ? -1.0f : 0.0f;
    EXPECT_EQ(k[4 + 8], u32((2048 + 256 * (x0 + 0.5f)) * 16)) << "part " << i;
  }
}

}  // namespace
