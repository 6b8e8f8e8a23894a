// Display models out of a link pack, queued to the draw system and drawn by
// its job into the model renderer's draw list.
#include "game1/robot/zrg_dispmodel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_linkdata.h"
#include "game1/robot/rg_singleton_id.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"

namespace {

using namespace nml;

// Each test writes its pack at this one address, so a new pack overwrites the one before and
// pointers into the old pack then see the new bytes.
constexpr u32 kPackAt = 0x01180000;

// The heap is laid out afresh over area_ and the singleton ids are cleared before each test, so a
// draw system or model left from one test is not found by the next.
class ZrgDispModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    InitRgHeap(InstanceOfRgHeap(), area_, sizeof area_);
    RgSingletonIDClear();
  }
  void TearDown() override { RgSingletonIDClear(); }
  // A pack in console memory holding the given entries; its size.
  u32 pack(const std::vector<std::pair<std::string, std::string>> &entries) {
    const std::string p = zt::nlnk_pack(entries, 2, 0, 16);
    memcpy(zt::bytes_at(kPackAt), p.data(), p.size());
    return (u32)p.size();
  }
  // Gives null past the number of models drawn, so a test has to check s_nModel before it reads
  // through the result.
  static const NmlLayout *layout(int i) { return i < s_nModel ? s_apModelLayout[i] : nullptr; }
  alignas(16) static inline u8 area_[0x4000];
};

TEST_F(ZrgDispModelTest, FindsItsModelAndTextureByName) {
  const std::string lex = zt::lex_file(zt::rigid_model(1)), ztx = zt::ztx_file(zt::menu_fixture_pack());
  const u32 size = pack({{"other.ztx", ztx}, {"robo.lex", lex}, {"robo.ztx", ztx}});
  // This second reader of the same pack supplies the expected addresses: the model has to point
  // into the pack itself, not at a copy of the entries.
  RgLinkData link;
  ASSERT_EQ(InitRgLinkData(&link, zt::bytes_at(kPackAt), size), 1);
  auto *m = (ZrgDispModelImpl *)CreateZrgDispModelImpl(zt::bytes_at(kPackAt), size, "robo");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((void *)m->m_pModel, RgLinkDataGet(&link, "robo.lex"));
  EXPECT_EQ((const void *)m->m_pTex, RgLinkDataGet(&link, "robo.ztx"));
  EXPECT_EQ(memcmp(m->m_pModel, lex.data(), lex.size()), 0);
  // From here m's pointers refer to overwritten bytes, so m is only disposed of and no longer
  // read.
  const u32 size2 = pack({{"first.ztx", ztx}, {"robo.lex", lex}});
  auto *m2 = (ZrgDispModelImpl *)CreateZrgDispModelImpl(zt::bytes_at(kPackAt), size2, "robo");
  ASSERT_NE(m2, nullptr);
  // The link table described the first pack and has to be built again before it can give addresses
  // in the second.
  ASSERT_EQ(InitRgLinkData(&link, zt::bytes_at(kPackAt), size2), 1);
  EXPECT_EQ((const void *)m2->m_pTex, RgLinkDataGet(&link, "first.ztx")) << "the first texture of the pack";
  // The pack has a texture to fall back on but no other.lex, and a missing model has no fallback.
  EXPECT_EQ(CreateZrgDispModelImpl(zt::bytes_at(kPackAt), size2, "other"), nullptr);
  const u32 size3 = pack({{"robo.lex", lex}});
  EXPECT_EQ(CreateZrgDispModelImpl(zt::bytes_at(kPackAt), size3, "robo"), nullptr) << "no texture";
  DisposeRgDispModel(&m->common);
  DisposeRgDispModel(&m2->common);
  // An empty list after two disposals also shows that the two failed creations left nothing
  // allocated.
  EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
}

TEST_F(ZrgDispModelTest, TransparencyDecidesHowItIsDrawn) {
  const std::string lex = zt::lex_file(zt::rigid_model(1)), ztx = zt::ztx_file(zt::menu_fixture_pack());
  const u32 size = pack({{"robo.lex", lex}, {"robo.ztx", ztx}});
  // A transparency of 0.95 still counts as opaque, so the layout is expected to carry 1.0 and
  // neither flag. At 0.5 the model is see-through and keeps its value, while 0 and below draw
  // nothing at all.
  static const struct {
    f32 transparency;
    u32 mode;
    int drawn;
    bool see_through;
    u64 alpha;  // 0: not set
  } cases[] = {
      {1.0f, 0, 1, false, 0},
      {0.95f, RG_DISP_MODE_ADD, 1, false, 0},
      {0.5f, 0, 1, true, 0},
      {0.5f, RG_DISP_MODE_ADD, 1, true, 72},
      {0.0f, 0, 0, false, 0},
      {-1.0f, 0, 0, false, 0},
      {1.0f, RG_DISP_MODE_HIDE, 0, false, 0},
  };
  for (const auto &c : cases) {
    // Resetting the rig for every case takes s_nModel back to 0, so the count after the job is
    // this case's alone and its model is layout 0.
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    RgDispModel *m = CreateZrgDispModelImpl(zt::bytes_at(kPackAt), size, "robo");
    ASSERT_NE(m, nullptr);
    ZrgMatrix local;
    ZrgUnitMatrix(&local);
    local.m[3][0] = 2.5f;
    RgDispModelSetLocal(m, &local);
    RgDispModelSetTransparent(m, c.transparency);
    RgDispModelSetMode(m, c.mode);
    // Display only queues the model; the layout appears when the draw job runs on the next line.
    RgDispModelDisplay(m);
    RgDrawJob(InstanceOfRgDraw());
    // This must stop the test on failure, since layout(0) is null when nothing was drawn.
    ASSERT_EQ(s_nModel, c.drawn) << c.transparency << " mode " << c.mode;
    if (c.drawn) {
      const NmlLayout *l = layout(0);
      EXPECT_EQ(l->model, ((ZrgDispModelImpl *)m)->m_pModel);
      EXPECT_EQ((const void *)l->texture, (const void *)((ZrgDispModelImpl *)m)->m_pTex);
      EXPECT_FLOAT_EQ(l->place.m[3][0], 2.5f);
      EXPECT_EQ((l->flags & NML_F_TOUMEI) != 0, c.see_through) << c.transparency;
      EXPECT_EQ((l->flags & NML_F_ZWRITE) != 0, c.see_through) << c.transparency;
      EXPECT_FLOAT_EQ(l->transparency, c.see_through ? c.transparency : 1.0f);
      if (c.alpha) {
        EXPECT_EQ(l->alpha, c.alpha);
      }
      EXPECT_NE(l->render_level & 2, 0u);
    }
    DisposeRgDispModel(m);
  }
}

std::vector<std::pair<int, int>> g_drawn;  // (object tag, studio id)
std::vector<int> g_jobs;
// Notes the studio beside the tag because the same handler is called for any draw id; the last
// request shows up with studio id -1.
void draw_tag(void *o, RgDrawStudio *s) { g_drawn.push_back({*(int *)o, s->m_nID}); }
void job_tag(void *o) { g_jobs.push_back(*(int *)o); }

// Drawing follows ascending priority: tag 1 at 0, tag 0 at 3, tag 2 at 6. The job handlers come
// out in request order instead, and they include tag 4, whose draw id is unknown, and tag 5, whose
// missing draw handler is reported.
TEST_F(ZrgDispModelTest, TheDrawJobGoesByPriorityAndDrawID) {
  RgDraw *d = InstanceOfRgDraw();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(InstanceOfRgDraw(), d);
  g_drawn.clear();
  g_jobs.clear();
  int tags[6] = {0, 1, 2, 3, 4, 5};
  RgDrawReq(d, &tags[0], draw_tag, job_tag, 3, 0);
  RgDrawReq(d, &tags[1], draw_tag, nullptr, 0, -2);  // full screen: studio 0 only
  RgDrawReq(d, &tags[2], draw_tag, job_tag, 6, -1);
  RgDrawReq(d, &tags[3], draw_tag, nullptr, 0, 1);   // no studio 1
  RgDrawReq(d, &tags[4], draw_tag, job_tag, 1, 9);
  RgDrawReq(d, &tags[5], nullptr, job_tag, 0, 0);
  EXPECT_STREQ(rg_report_last(), "pObject != NIL && pHandler != NIL");
  RgDrawJob(d);
  EXPECT_EQ(g_drawn, (std::vector<std::pair<int, int>>{{1, 0}, {0, 0}, {2, -1}}));
  EXPECT_EQ(g_jobs, (std::vector<int>{0, 2, 4, 5}));
  EXPECT_STREQ(rg_report_last(), "unknown draw id 9");
  g_drawn.clear();
  RgDrawJob(d);
  EXPECT_TRUE(g_drawn.empty()) << "the queue was emptied";
  // One request more than the queue holds: the last is reported and dropped, and the job then
  // draws exactly REQ_CAPA.
  for (u32 i = 0; i < REQ_CAPA + 1; ++i) RgDrawReq(d, &tags[0], draw_tag, nullptr, 0, 0);
  EXPECT_STREQ(rg_report_last(), "pDraw->m_uReqNum < REQ_CAPA");
  RgDrawJob(d);
  EXPECT_EQ(g_drawn.size(), (size_t)REQ_CAPA);
}

}  // namespace
