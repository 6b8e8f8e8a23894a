// The particle driver: its integration rates, the queue limits, and which
// particles it draws and how it packs them, read from its direct sends
// through a view of known scale (clip space x in -1..1 is primitive x
// 0..65536 in 1/16 pixel).
#include "game1/robot/zrg_particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "support/robot_files.h"
#include "support/ztx.h"
#include "tests/game1/robot/robot_gs_events.h"

namespace {

using namespace robot_gs;

// Each test gets its own driver state, view and empty heaps. A test has to dispose what it
// creates, because TearDown counts a block left on either heap as a failure.
class ZrgParticleTest : public testing::Test {
 protected:
  // The heaps and the singleton table are reset before the driver is fetched, so nothing
  // registered by an earlier test is picked up. The console memory windows come first, since the
  // later steps and the texture test use console addresses.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    zrg_filesys_reset();
    RgSingletonIDClear();
    drv = (ZrgParticleDriver *)InstanceOfZrgParticleDriver();
    ZrgUnitMatrix(&view.m_mView);
    // x and y map -1..1 to 0..4096 pixels, which is 0..65536 in sixteenths. Depth is z * 10000 +
    // 20000, so z = 0.8 lands exactly on 28000, the limit that the cull table probes.
    view.m_vScale = {2048, 2048, 10000, 0};
    view.m_vOffset = {2048, 2048, 20000, 0};
    view.m_anCode[0] = 5;
    studio = {-1, nullptr, &view};
  }
  // The singletons go first, since what they still hold on the heaps would otherwise show up in
  // the two list checks.
  void TearDown() override {
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr);
  }
  // Renders the queued displays; the primitives of each packet sent.
  std::vector<size_t> render() {
    // Direct sends pile up over a whole test, so the count from before the draw marks where this
    // render's sends begin.
    const s32 from = nml::s_nDirect;
    ZrgParticleDriverDisp(drv);
    RgDraw *d = InstanceOfRgDraw();
    // ZrgParticleDriverDisp sends nothing itself: it enters a draw request, taken here as the
    // newest one. The helper then plays the part of the draw loop by calling the handler, then the
    // job, and finally emptying the request list for the next render.
    const RgDrawReqEntry &e = d->m_aReq[d->m_uReqNum - 1];
    EXPECT_EQ(e.m_nPriority, 2);
    EXPECT_EQ(e.m_nDrawID, -2);
    e.m_pHandler(e.m_pObject, &studio);
    std::vector<size_t> per;
    last.clear();
    for (s32 i = from; i < nml::s_nDirect; ++i) {
      std::vector<GsEvent> ev;
      parse_block((const u32 *)nml::s_aDirect[i].data, nml::s_aDirect[i].qwc, ev);
      const size_t n = prims_of(ev).size();
      // Sends without primitives, such as texture uploads, are left out of the counts, though
      // their events still go into last. A draw in which every particle is culled therefore
      // returns an empty vector.
      if (n) per.push_back(n);
      last.insert(last.end(), ev.begin(), ev.end());
    }
    e.m_pJob(e.m_pObject);
    d->m_uReqNum = 0;
    return per;
  }
  ZrgParticleDriver *drv = nullptr;
  RgDrawView view{};
  RgDrawStudio studio{};
  RgBxxPic pic{};
  // Pointers that prims_of takes from this list hold only until the next render() clears it.
  std::vector<GsEvent> last;
  // Static storage, shared by the tests of this fixture; SetUp lays a fresh heap over it each
  // time.
  alignas(16) static inline u8 normal_[64 * 1024];
  alignas(16) static inline u8 data_[64 * 1024];
};

// The order of the steps decides the numbers. Acceleration 4 over 0.5 s first makes the velocity
// 2, which then moves the particle by 2 * 0.5 = 1. Drag comes last: velocity 2 still moves it by
// 1, then drops by the share 0.5 * 0.5 to 1.5. A turn of 3 + 1 = 4 has passed pi and wraps to
// about -2.28.
TEST_F(ZrgParticleTest, IntegrationOneTable) {
  struct Case {
    const char *what;
    f32 vel, acc, drag, dt;
    f32 size, size_rate, intensity, intensity_rate, turn, turn_rate;
    f32 want_pos, want_vel, want_size, want_intensity, want_turn;
  } cases[] = {
      {"drag 0 keeps velocity", 2, 0, 0, 0.5f, 1, 0, 0.5f, 0, 0, 0, 1, 2, 1, 0.5f, 0},
      {"drag k loses k dt after moving", 2, 0, 0.5f, 0.5f, 1, 0, 0.5f, 0, 0, 0, 1, 1.5f, 1, 0.5f, 0},
      {"acceleration first", 0, 4, 0, 0.5f, 1, 0, 0.5f, 0, 0, 0, 1, 2, 1, 0.5f, 0},
      {"size clamped at 100", 0, 0, 0, 1, 90, 20, 0.5f, 0, 0, 0, 0, 0, 100, 0.5f, 0},
      {"size clamped at 0", 0, 0, 0, 1, 5, -20, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0},
      {"intensity clamped at 1", 0, 0, 0, 1, 1, 0, 0.5f, 2, 0, 0, 0, 0, 1, 1, 0},
      {"intensity clamped at 0", 0, 0, 0, 1, 1, 0, 0.5f, -2, 0, 0, 0, 0, 1, 0, 0},
      {"turn wrapped", 0, 0, 0, 1, 1, 0, 0.5f, 0, 3.0f, 1.0f, 0, 0, 1, 0.5f, 4.0f - 2 * 3.14159265f},
  };
  ZrgParticle *a = CreateArrayOfZrgParticle(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_afPos[3], 1.0f);
  for (const Case &c : cases) {
    *a = {};
    a->m_afVel[0] = c.vel, a->m_afAcc[0] = c.acc;
    a->m_fSize = c.size, a->m_fSizeRate = c.size_rate;
    a->m_fIntensity = c.intensity, a->m_fIntensityRate = c.intensity_rate;
    a->m_fTurnA = c.turn, a->m_fTurnARate = c.turn_rate;
    // The request carries the drag, while the time step comes with ZrgParticleDriverPassTime. That
    // call also empties the queue, so every case has to queue the particle again.
    ZrgParticleDriverPassTimeReq(drv, a, 1, c.drag);
    ZrgParticleDriverPassTime(drv, c.dt);
    EXPECT_FLOAT_EQ(a->m_afPos[0], c.want_pos) << c.what;
    EXPECT_FLOAT_EQ(a->m_afVel[0], c.want_vel) << c.what;
    EXPECT_FLOAT_EQ(a->m_fSize, c.want_size) << c.what;
    EXPECT_FLOAT_EQ(a->m_fIntensity, c.want_intensity) << c.what;
    EXPECT_NEAR(a->m_fTurnA, c.want_turn, 1e-5f) << c.what;
    EXPECT_EQ(drv->m_uReqCalcNum, 0u) << "emptied";
  }
  DisposeArrayOfZrgParticle(a);
}

// The same particle may be queued any number of times; only the number of requests is limited. The
// request past the limit is reported and dropped, with the count left at its maximum.
TEST_F(ZrgParticleTest, QueueLimitsRefuseWithoutOverrun) {
  ZrgParticle *a = CreateArrayOfZrgParticle(1);
  for (u32 i = 0; i < REQ_CALC_MAX; ++i) ZrgParticleDriverPassTimeReq(drv, a, 1, 0);
  EXPECT_EQ(rg_report_count(), 0);
  ZrgParticleDriverPassTimeReq(drv, a, 1, 0);
  EXPECT_EQ(drv->m_uReqCalcNum, REQ_CALC_MAX);
  EXPECT_STREQ(rg_report_last(), "pDrv->m_uReqCalcNum < REQ_CALC_MAX");
  for (u32 i = 0; i < REQ_DISP_MAX; ++i) ZrgParticleDriverDispReq(drv, a, 1, &pic);
  EXPECT_EQ(rg_report_count(), 1);
  ZrgParticleDriverDispReq(drv, a, 1, &pic);
  EXPECT_EQ(drv->m_uReqDispNum, REQ_DISP_MAX);
  EXPECT_STREQ(rg_report_last(), "pDrv->m_uReqDispNum < REQ_DISP_MAX");
  EXPECT_EQ(drv->m_uReqCalcNum, REQ_CALC_MAX) << "the next field untouched";
  // The display queue is still full here, yet the last report is about the missing picture.
  ZrgParticleDriverDispReq(drv, a, 1, nullptr);
  EXPECT_STREQ(rg_report_last(), "pPic != NIL");
  // A step of 0 empties the calculation queue without moving anything. The display queue is
  // cleared by hand, since nothing renders it here and its requests refer to the array about to be
  // disposed.
  ZrgParticleDriverPassTime(drv, 0.0f);
  drv->m_uReqDispNum = 0;
  DisposeArrayOfZrgParticle(a);
}

// Half widths follow size * 6144 cut to an integer: 0.0001 gives 0, 0.33 gives 2027 and 0.34 gives
// 2088. For the left edge, x = -0.99 puts the centre at 327, and 327 - 122 stays above 0; x =
// -0.998 puts it at 65, and 65 - 122 falls below. On the right, 65208 + 122 fits under 65535 while
// 65470 + 122 does not.
TEST_F(ZrgParticleTest, CullsOneTable) {
  // Size 0.02 is a half width of 122 (1/16 pixel) at w = 1.
  struct Case {
    const char *what;
    f32 x, z, size;
    bool drawn;
  } cases[] = {
      {"plain", 0, 0, 0.02f, true},
      {"depth below 28000", 0, 0.79f, 0.02f, true},
      {"depth 28000", 0, 0.8f, 0.02f, false},
      {"outside the view", 0, 1.5f, 0.02f, false},
      {"half width 0", 0, 0, 0.0001f, false},
      {"half width 2027", 0, 0, 0.33f, true},
      {"half width 2088", 0, 0, 0.34f, false},
      {"left edge inside", -0.99f, 0, 0.02f, true},
      {"left edge past 0", -0.998f, 0, 0.02f, false},
      {"right edge inside", 0.99f, 0, 0.02f, true},
      {"right edge past 65535", 0.998f, 0, 0.02f, false},
  };
  ZrgParticle *a = CreateArrayOfZrgParticle(1);
  for (const Case &c : cases) {
    a->m_afPos[0] = c.x, a->m_afPos[2] = c.z;
    a->m_fSize = c.size;
    a->m_fIntensity = 0.5f;
    ZrgParticleDriverDispReq(drv, a, 1, &pic);
    const std::vector<size_t> per = render();
    EXPECT_EQ(per.size(), c.drawn ? 1u : 0u) << c.what;
    // A culled particle has no primitive to look at, and the size check keeps the index 0 below in
    // range.
    if (c.drawn && per.size() == 1) {
      const GsEvent *p = prims_of(last)[0];
      EXPECT_EQ(p->reg, 0x154u);
      ASSERT_EQ(p->data.size(), 9u);
      EXPECT_EQ(p->data[0][0], 64u) << "intensity x 128";
      // Entries 2 and 4 carry the x of the billboard's two sides, so their midpoint must be the
      // projected centre. The tolerance of 1 allows for cutting to whole sixteenths.
      const s32 cx = (s32)p->data[2][0] + ((s32)p->data[4][0] - (s32)p->data[2][0]) / 2;
      EXPECT_NEAR(cx, (c.x * 2048 + 2048) * 16, 1.0) << c.what;
    }
    EXPECT_EQ(drv->m_uReqDispNum, 0u) << "the display queue is emptied after drawing";
  }
  // The state registers before the billboards.
  a->m_afPos[0] = a->m_afPos[2] = 0;
  a->m_fSize = 0.02f;
  ZrgParticleDriverDispReq(drv, a, 1, &pic);
  render();
  // Comparing with a list of one value also proves that the register is written once in the whole
  // draw.
  EXPECT_EQ(writes_of(last, GS_REG_TEST_1), std::vector<u64>{0x73001});
  EXPECT_EQ(writes_of(last, GS_REG_ALPHA_1), std::vector<u64>{0x8000000068ull});
  DisposeArrayOfZrgParticle(a);
}

// One request may be larger than a packet: its 33 particles are split into 32 and 1. Their x runs
// from -0.5 to 0.3, well inside the view, so no cull disturbs the counts.
TEST_F(ZrgParticleTest, GroupsOf32APacket) {
  ZrgParticle *a = CreateArrayOfZrgParticle(33);
  for (u32 i = 0; i < 33; ++i) {
    a[i].m_afPos[0] = -0.5f + (f32)i / 40;
    a[i].m_fSize = 0.02f;
    a[i].m_fIntensity = 1.0f;
  }
  ZrgParticleDriverDispReq(drv, a, 33, &pic);
  EXPECT_EQ(render(), (std::vector<size_t>{32, 1}));
  DisposeArrayOfZrgParticle(a);
}

TEST_F(ZrgParticleTest, TextureUploadedOnlyAtAnArchiveChange) {
  // Two packs in console memory, each with a one-image texture; an upload
  // is a direct send of that image's pixels from inside its pack.
  constexpr u32 kAt[2] = {0x01000000u, 0x01010000u};
  const std::string ztx = zt::ztx_file({zt::ZtxImageDesc{16, 16, 0, zt::ztx_image_packet(std::vector<u32>(256))}});
  RgBxx *packs[2];
  RgBxxPic *pics[2];
  u32 size = 0;
  for (int k = 0; k < 2; ++k) {
    const std::string b = zt::bxx_pack({{k ? "q" : "p"}}, ztx);
    // One length serves both range checks below, as the packs differ only in a one-letter name.
    size = (u32)b.size();
    memcpy(zt::bytes_at(kAt[k]), b.data(), b.size());
    packs[k] = CreateRgBxx_sub("t", k);
    ASSERT_TRUE(RgBxxSetData(packs[k], zt::bytes_at(kAt[k]), size));
    pics[k] = RgBxxGetPicID(packs[k], 0);
  }
  ZrgParticle *a = CreateArrayOfZrgParticle(1);
  a->m_fSize = 0.02f;
  // The rows show that just the previous request's archive is remembered: 0, 1, 0 sends pack 0
  // twice. The memory ends with the draw too, since the second row begins with pack 0, the last
  // one used by the first row, and still uploads it.
  struct Case {
    std::vector<int> pics;
    std::vector<int> uploads;  // which pack each upload came from
  } cases[] = {{{0, 0}, {0}}, {{0, 1, 0}, {0, 1, 0}}, {{1, 1, 1}, {1}}};
  for (const Case &c : cases) {
    for (int k : c.pics) ZrgParticleDriverDispReq(drv, a, 1, pics[k]);
    const s32 from = nml::s_nDirect;
    // Requests are not merged, even with the same picture: two requests for pack 0 make two
    // packets.
    EXPECT_EQ(render().size(), c.pics.size());
    std::vector<int> uploads;
    for (s32 i = from; i < nml::s_nDirect; ++i) {
      // Sends whose data lies outside both packs, such as the primitives, match neither range and
      // are passed over.
      const u32 at = (u32)(uintptr_t)nml::s_aDirect[i].data;
      for (int k = 0; k < 2; ++k)
        if (at >= kAt[k] && at < kAt[k] + size) uploads.push_back(k);
    }
    EXPECT_EQ(uploads, c.uploads);
  }
  DisposeArrayOfZrgParticle(a);
  for (RgBxx *b : packs) DisposeRgBxx_sub(b, "t", 0);
}

}  // namespace
