// The draw system over the engine's studio cameras: layouts, views, the
// request queue and the fade.
#include "game1/robot/rg_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_light.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"

namespace {

std::vector<std::pair<int, int>> g_drawn;  // (object tag, studio id)
// The object pointer is read when the draw job runs, not when the request is made, so a tag must
// outlive the job. The global studio appears in the log with id -1.
void draw_tag(void *o, RgDrawStudio *s) { g_drawn.push_back({*(int *)o, s->m_nID}); }
int g_sleeps;
// Stands in for the real sleep, so a fade runs without waiting and its frames can be counted.
void count_sleep() { ++g_sleeps; }

class RgDrawTest : public testing::Test {
 protected:
  // The camera table is saved before the rig changes it. The heap is set up before the singleton
  // ids are cleared, so that singletons made by a test come from this fresh area.
  void SetUp() override {
    memcpy(saved_, asStudioSource, sizeof saved_);
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    InitRgHeap(InstanceOfRgHeap(), area_, sizeof area_);
    RgSingletonIDClear();
    g_drawn.clear();
    g_sleeps = 0;
    zrg_sleep_set_for_tests(count_sleep);
  }
  // Disposing the singletons must return all their memory: an entry left on the heap's allocation
  // list is a leak and fails the test.
  void TearDown() override {
    zrg_sleep_set_for_tests(nullptr);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
    memcpy(asStudioSource, saved_, sizeof saved_);  // the cameras as the tests before left them
  }
  alignas(16) static inline sStudio saved_[STUDIO_COUNT];
  // Switches both cameras off first, so a case with fewer cameras does not inherit one from the
  // case before. The active ones stand at z = 20.
  static void cameras(int n) {
    for (int s = 0; s < 2; ++s) asStudioSource[s].camera[0].active = 0;
    for (int s = 0; s < n; ++s) zt::nml_rig_camera(s, {0, 0, 20, 1});
  }
  alignas(16) static inline u8 area_[0x8000];
};

TEST_F(RgDrawTest, RequestsOneTable) {
  // Draw ids 0 and 1 name a screen studio, -1 the global studio and -2 each screen studio there
  // is.
  struct Req {
    int priority, draw_id;
  };
  static const struct Case {
    const char *name;
    int cameras;
    bool split;
    std::vector<Req> reqs;
    std::vector<std::pair<int, int>> drawn;
  } cases[] = {
      {"every screen in the full screen: once", 1, false, {{0, -2}}, {{0, 0}}},
      {"every screen when split: left then right", 2, true, {{0, -2}}, {{0, 0}, {0, 1}}},
      {"the global studio with a screen studio", 1, false, {{2, -1}}, {{0, -1}}},
      {"no engine camera: no studio, no global drawing", 0, false, {{2, -1}, {0, 0}, {0, -2}}, {}},
      {"studio 1 missing in the full screen", 1, false, {{0, 1}, {1, 0}}, {{1, 0}}},
      {"by priority, then in queue order", 2, true,
       {{6, 0}, {0, 1}, {3, -1}, {0, 0}, {5, 9}},
       {{1, 1}, {3, 0}, {2, -1}, {0, 0}}},
  };
  // Each tag equals its place in the queue, so the expected pairs tell which request was drawn and
  // in which studio.
  int tags[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The draw system looks at the cameras when it is made, so the old one is disposed and the
    // cameras are set before the next instance is asked for.
    RgSingletonDispose();
    cameras(c.cameras);
    RgDraw *d = InstanceOfRgDraw();
    ASSERT_NE(d, nullptr);
    if (c.split) RgDrawCreateDrawStudioDouble(d);
    g_drawn.clear();
    for (size_t i = 0; i < c.reqs.size(); ++i) RgDrawReq(d, &tags[i], draw_tag, nullptr, c.reqs[i].priority, c.reqs[i].draw_id);
    RgDrawJob(d);
    EXPECT_EQ(g_drawn, c.drawn);
    // The queue is emptied even where requests were dropped for want of a studio.
    EXPECT_EQ(d->m_uReqNum, 0u);
  }
  // This comes from the last case, where tag 4 asks for studio 9. It is reported and skipped while
  // the other four are drawn by priority: tags 1 and 3 at 0, tag 2 at 3, tag 0 at 6.
  EXPECT_STREQ(rg_report_last(), "unknown draw id 9");
}

TEST_F(RgDrawTest, The129thRequestIsRefusedAndTheRestDrawnByPriority) {
  cameras(1);
  RgDraw *d = InstanceOfRgDraw();
  static int tags[REQ_CAPA + 1];
  // The loop runs once more than the queue can hold. Priorities go round from 6 to 0: tag 0 gets
  // 128 % 7 = 2, tag 1 gets 1, tag 2 gets 0 and tag 3 gets 6.
  for (u32 i = 0; i <= REQ_CAPA; ++i) {
    tags[i] = (int)i;
    RgDrawReq(d, &tags[i], draw_tag, nullptr, (int)(REQ_CAPA - i) % 7, 0);
  }
  EXPECT_STREQ(rg_report_last(), "pDraw->m_uReqNum < REQ_CAPA");
  RgDrawJob(d);
  ASSERT_EQ(g_drawn.size(), (size_t)REQ_CAPA);
  // Starting at -1 lets the first tag pass the strict comparison whatever it is.
  int last_priority = 0, last_tag = -1;
  for (const auto &[tag, studio] : g_drawn) {
    const int pri = (int)(REQ_CAPA - tag) % 7;
    ASSERT_GE(pri, last_priority);
    // Within one priority the tags must rise, so the sorting has to keep the order of the
    // requests. The refused tag has priority 0 and would have been among the early ones.
    if (pri == last_priority) {
      EXPECT_GT(tag, last_tag);
    }
    last_priority = pri, last_tag = tag;
    EXPECT_LT(tag, (int)REQ_CAPA) << "the refused one is not drawn";
  }
}

int g_shown;
void show(RgDispModel *) { ++g_shown; }

TEST_F(RgDrawTest, AHiddenDisplayModelIsNotDisplayed) {
  RgDispModel m;
  InitRgDispModel(&m);
  m.m_pDisplay = show;
  g_shown = 0;
  RgDispModelDisplay(&m);
  // Hiding suppresses the callback and resetting the mode brings it back, so three display calls
  // give a count of two.
  RgDispModelSetMode(&m, RG_DISP_MODE_HIDE);
  RgDispModelDisplay(&m);
  EXPECT_EQ(g_shown, 1);
  RgDispModelResetMode(&m, RG_DISP_MODE_HIDE);
  RgDispModelDisplay(&m);
  EXPECT_EQ(g_shown, 2);
  EXPECT_FLOAT_EQ(RgDispModelGetTransparent(nullptr), 0.0f);
}

TEST_F(RgDrawTest, LayoutsSetTheEngineCamerasAndSubWindows) {
  cameras(2);
  RgDraw *d = InstanceOfRgDraw();
  sCamera *c0 = zglStudioSelectGetActiveCamera(0), *c1 = zglStudioSelectGetActiveCamera(1);
  ASSERT_TRUE(c0 && c1);
  // One bit for each studio: 1 is the full screen alone and 3 is both halves.
  EXPECT_EQ(d->m_uStudioMask, 1u);
  EXPECT_EQ(RgDrawGetStudio(d, 1), nullptr);
  // The engine keeps a window inside the 512 x 448 screen's last pixel.
  EXPECT_EQ((std::vector<f32>(c0->window, c0->window + 4)), (std::vector<f32>{0, 0, 511, 447}));
  EXPECT_EQ((std::vector<s32>(g_aSubWindow, g_aSubWindow + 4)), (std::vector<s32>{2, 0, 0, 0}));
  RgDrawCreateDrawStudioDouble(d);
  EXPECT_EQ(d->m_uStudioMask, 3u);
  EXPECT_EQ((std::vector<f32>(c0->window, c0->window + 4)), (std::vector<f32>{0, 0, 256, 447}));
  EXPECT_EQ((std::vector<f32>(c1->window, c1->window + 4)), (std::vector<f32>{256, 0, 511, 447}));
  EXPECT_EQ((std::vector<s32>(g_aSubWindow, g_aSubWindow + 4)), (std::vector<s32>{2, 2, 0, 0}));
  s32 rect[4];
  RgDrawViewGetScreenRect(RgDrawStudioGetView(RgDrawGetStudio(d, 1)), rect);
  // The view's rectangle ends at 512 and 448, one past the last pixel, unlike the camera's window,
  // which stops at 511 and 447.
  EXPECT_EQ((std::vector<s32>(rect, rect + 4)), (std::vector<s32>{256, 0, 512, 448}));
  RgDrawView *v1 = RgDrawStudioGetView(RgDrawGetStudio(d, 1));
  EXPECT_EQ(v1->m_anCode[0], 7);
  EXPECT_EQ(v1->m_anCode[1], 8);
  // The view holds the same matrix bytes as the camera that draws its half.
  EXPECT_EQ(memcmp(&v1->m_mView, &c1->world_to_clip, sizeof v1->m_mView), 0);
  // An id out of range gives null and a report, and so does asking the global studio for a view,
  // since it has none.
  EXPECT_EQ(RgDrawGetStudio(d, 2), nullptr);
  EXPECT_STREQ(rg_report_last(), "unknown studio id 2");
  EXPECT_EQ(RgDrawStudioGetView(&d->m_inGlobal), nullptr);
  EXPECT_STREQ(rg_report_last(), "pStudio->m_pView != NIL");
  // Going back to the full screen removes studio 1, so a pointer to it or its view must not be
  // kept across a layout change.
  RgDrawCreateDrawStudioFullScreen(d);
  EXPECT_EQ(RgDrawGetStudio(d, 1), nullptr);
  EXPECT_EQ(RgDrawGetStudio(d, 0)->m_pView->m_anRect[2], 512);
}

TEST_F(RgDrawTest, ViewsWriteTheirCameraAndSeeWhatIsInFront) {
  cameras(1);
  RgDraw *d = InstanceOfRgDraw();
  RgDrawView *v = RgDrawStudioGetView(RgDrawGetStudio(d, 0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_anCode[0], 5);
  sCamera *cam = zglStudioSelectGetActiveCamera(0);
  RgDrawViewInit(v);
  EXPECT_EQ(cam->mode, 4);
  // This is 40 degrees in radians.
  EXPECT_FLOAT_EQ(cam->fov, 0.6981317f);
  const ZrgVector eye = {0, 0, 20, 1};
  RgDrawViewSetPosition(v, &eye);
  RgDrawViewSetRotateX(v, 0.0f);
  RgDrawViewSetRotateY(v, 0.0f);
  RgDrawViewSetRotateZ(v, 0.0f);
  EXPECT_FLOAT_EQ(cam->position.z, 20.0f);
  // The setters write the camera's fields, and this call brings its matrices up to date before the
  // points are tested. The same is needed after the turn below.
  zglCameraMove(cam);
  // From the eye at z = 20 looking towards the origin, the first point is 20 ahead and the second
  // 20 behind. The third is 200 to the side at a depth of 20, far outside the field of view.
  const ZrgVector front = {0, 0, 0, 1}, behind = {0, 0, 40, 1}, aside = {200, 0, 0, 1};
  EXPECT_EQ(RgDrawViewIsPointInView(v, &front, 0.0f), 1);
  EXPECT_EQ(RgDrawViewIsPointInView(v, &behind, 0.0f), 0);
  EXPECT_EQ(RgDrawViewIsPointInView(v, &aside, 0.0f), 0);
  EXPECT_EQ(RgDrawViewIsPointInView(v, &front, 1e6f), 0) << "a margin past every plane";
  RgDrawViewSetRotateY(v, 3.14159265f);  // turned round: the origin is behind
  zglCameraMove(cam);
  EXPECT_EQ(RgDrawViewIsPointInView(v, &front, 0.0f), 0);
}

TEST_F(RgDrawTest, FogLightAndTheFade) {
  cameras(1);
  RgDraw *d = InstanceOfRgDraw();
  f32 fog[7];
  RgDrawGetGlobalFog(d, fog);
  EXPECT_EQ((std::vector<f32>(fog, fog + 7)), (std::vector<f32>{50, 250, 0, 1, 0, 0, 0}));
  const f32 mine[7] = {10, 90, 0.5f, 1, 0.25f, 0.5f, 0.75f};
  RgDrawSetGlobalFog(d, mine);
  // Fog set on the draw system is seen through the studio's own fog pointer.
  EXPECT_EQ(RgDrawGetStudio(d, 0)->m_pFog[6], 0.75f);
  EXPECT_EQ(RgSingletonIDGet(RG_SID_GLOBAL_LIGHT), nullptr);
  RgDrawJob(d);
  EXPECT_NE(RgSingletonIDGet(RG_SID_GLOBAL_LIGHT), nullptr) << "made by the first drawn frame";
  EXPECT_FLOAT_EQ(asStudioSource[0].light.ambient.x, 1.0f);

  int tag = 3;
  RgDrawReq(d, &tag, draw_tag, nullptr, 0, 0);
  RgDrawFadeIn(d);
  // The single request is drawn on each of the three frames, so the queue is kept during the fade
  // and not emptied after the first pass.
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_EQ(d->m_bActive, 0);
  EXPECT_EQ(g_drawn.size(), 3u) << "a draw pass each frame";
  g_drawn.clear();
  RgDrawJob(d);
  EXPECT_TRUE(g_drawn.empty()) << "drawing stopped";
  RgDrawFadeIn(d);
  EXPECT_EQ(g_sleeps, 3) << "nothing once inactive";
}

}  // namespace
