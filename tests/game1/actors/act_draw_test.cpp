// Actor model drawing: the draw state each actor's entry is made with, its
// children's, and a posed actor's whole road through the model renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/render.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/nml_pixels.h"
#include "support/nml_rig.h"
#include "support/nml_vu1.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

using namespace nml;

class ActDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    // The four windows all get the same camera, so a test may put an actor in any of them.
    for (int w = 0; w < 4; ++w) zt::nml_rig_camera(w, {0, 0, 20, 1});
    ar::reset();
  }
  void TearDown() override { ar::leave(); }
  // Gives null past the entries made so far. The tests check s_nModel with ASSERT_EQ before they
  // read through the pointer.
  static const NmlLayout *layout(int i) { return i < s_nModel ? s_apModelLayout[i] : nullptr; }
};

TEST_F(ActDraw, AnUpdatedActorEntersItsPlaceScaleAndWindow) {
  sActor *a = ar::character();
  a->position = {1.5f, -0.5f, 2, 1};
  a->rotation[1] = 0.6f;
  a->scale = {1.5f, 2.0f, 1.0f, 1};
  a->window = 2;
  a->render_level = 0x4;
  for (int k = 0; k < 4; ++k) ACT_updateMotion(a);
  const jt::Mat root = ar::root_of(*a);
  ACT_draw();
  ASSERT_EQ(s_nModel, 1);
  const NmlLayout *l = layout(0);
  EXPECT_LT(jt::max_diff(zt::dmat(l->place), root), 2e-6) << "the root matrix as a plain matrix";
  // The entry carries one scale for the three axes. Out of 1.5, 2 and 1 it is 2, the largest.
  EXPECT_FLOAT_EQ(l->scale, 2.0f);
  EXPECT_EQ(l->window, 2);
  EXPECT_TRUE(l->render_level & 0x4);
  EXPECT_EQ(l->model, a->model);
  // The world position read back after the entry.
  EXPECT_NEAR(a->world_position.x, root[3][0], 1e-5);
  EXPECT_NEAR(a->world_position.z, root[3][2], 1e-5);
  EXPECT_FALSE(a->flags & ACT_F_SHAPES) << "the model matrices were sent";
}

TEST_F(ActDraw, ChildrenFollowTheirParentsScaleWindowAndLevel) {
  sActor *p = ar::character(0);
  sActor *c = ar::character(1);
  // The child's model lies 0x8000 past the character's, so both exist at once and the entries can
  // be told apart by their model pointer.
  c->model = ar::model("chr_weapon", 1, ar::MODEL_AT + 0x8000);
  ACT_setModelWrapper(c);
  ACT_setParent(c, 0, p, 1, 0);
  // The child's entry gets the product of both scales: 0.5 * 2 = 1.
  p->scale = {0.5f, 0.5f, 0.5f, 1};
  c->scale = {2, 2, 2, 1};
  p->window = 3;
  c->window = 1;
  p->render_level = 0x10;
  // Both actors have shadow type 7, so the child's texture map mode of 0 comes from its being a
  // child and not from its type.
  p->shadow_type = c->shadow_type = 7;
  p->shadow_size = 12;
  // The child isn't updated here by name; updating the parent brings it along.
  ACT_updateMotion(p);
  ACT_draw();
  ASSERT_EQ(s_nModel, 2);
  const NmlLayout *lp = layout(0), *lc = layout(1);
  EXPECT_EQ(lp->model, p->model);
  EXPECT_EQ(lc->model, c->model) << "the child right after its parent";
  EXPECT_FLOAT_EQ(lc->scale, 1.0f);
  EXPECT_EQ(lc->window, 3);
  EXPECT_TRUE(lc->render_level & 0x10);
  EXPECT_EQ(lp->texmap_mode, 0x10001) << "shadow type 7";
  EXPECT_EQ(lc->texmap_mode, 0) << "a child gets no texture map";
  // A hidden parent hides its child too; a child is never drawn on its own.
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::nml_rig_camera(0, {0, 0, 20, 1});
  // The child's own flags are untouched. It drops out because it is reached through its parent.
  p->flags |= ACT_F_HIDDEN;
  ACT_draw();
  EXPECT_EQ(s_nModel, 0);
}

TEST_F(ActDraw, ShadowTypesFiveToTenPickTheirTextureMapModes) {
  // Types 4 and 11 bracket the range and must give mode 0, which would catch a table lookup that
  // runs one too far at either end.
  static const struct {
    u8 type;
    s32 mode;
  } cases[] = {{4, 0}, {5, 0x1}, {6, 0x3}, {7, 0x10001}, {8, 0x20001}, {9, 0x30000}, {10, 0x40001}, {11, 0}};
  sActor *a = ar::character();
  ACT_updateMotion(a);
  for (const auto &c : cases) {
    // The renderer is reset for each case so that layout(0) is that case's entry and the count is
    // 1 again.
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    a->shadow_type = c.type;
    a->shadow_size = 20;
    a->shadow_map_level = 0.75f;
    ACT_modelDraw(a);
    ASSERT_EQ(s_nModel, 1) << (int)c.type;
    EXPECT_EQ(layout(0)->texmap_mode, c.mode) << (int)c.type;
    if (c.mode) {
      EXPECT_FLOAT_EQ(layout(0)->texmap_value, 0.75f);
    }
  }
}

TEST_F(ActDraw, AFaceUnderABodyThatHidesFacesLeavesNoState) {
  sActor *body = ar::character(0);
  sActor *face = ar::character(1, 0x0100);
  // Two things together drop the face: its kind of 1 and ACT_D_NO_FACE on the body it hangs from.
  face->kind = 1;
  ACT_setParent(face, 0, body, 1, 0);
  body->draw_flags |= ACT_D_NO_FACE;
  ACT_updateMotion(body);
  face->sort_offset = 3.0f;
  ACT_draw();
  EXPECT_EQ(s_nModel, 1) << "the body only";
  // The next entry starts from a clean state: not the face's.
  sActor *other = ar::character(2);
  ACT_updateMotion(other);
  // No reset since the body was drawn, so this actor becomes the second entry. A window other than
  // 0 would mean something was carried over from an earlier draw.
  ACT_modelDraw(other);
  ASSERT_EQ(s_nModel, 2);
  EXPECT_EQ(layout(1)->window, 0);
}

TEST_F(ActDraw, OwnEnvironmentBeatsTheFilterAndFiltersSetTheirKind) {
  sActor *a = ar::character();
  ACT_updateMotion(a);
  a->filter[0] = 0.5f;
  a->filter[1] = 0.8f;
  a->filter[2] = 0.25f;
  a->filter[3] = 64.0f;
  // The filter runs as the actor's pre_draw hook and fills the state from filter[]: word 1 becomes
  // the reflection transparency, word 2 the parameter and word 3 the strength. The kind 2 comes
  // from the hook itself.
  a->pre_draw = ACT_filterStealth;
  ACT_modelDraw(a);
  ASSERT_EQ(s_nModel, 1);
  EXPECT_EQ(layout(0)->filter_kind, 2);
  EXPECT_FLOAT_EQ(layout(0)->filter_strength, 64.0f);
  EXPECT_FLOAT_EQ(layout(0)->filter_param, 0.25f);
  EXPECT_FLOAT_EQ(layout(0)->refl_transparency, 0.8f);
  // pre_draw stays set, so the filter kind of 0 in the second entry shows that ACT_F_OWN_ENV takes
  // precedence over the hook.
  a->flags |= ACT_F_OWN_ENV;
  a->draw_flags = ACT_D_ZWRITE;
  ACT_modelDraw(a);
  ASSERT_EQ(s_nModel, 2);
  EXPECT_EQ(layout(1)->filter_kind, 0) << "only the actor's own draw flags";
  EXPECT_TRUE(layout(1)->flags & NML_F_ZWRITE);
}

TEST_F(ActDraw, TheDistanceTestRunsOnlyWhileTheCameraIsWarped) {
  sActor *a = ar::character();
  ACT_updateMotion(a);
  a->render_level = ACT_R_DISTANCE;
  a->far_distance = 1.0f;
  // Written after the update so that it isn't the actor's real place. From the camera at (0, 0,
  // 20) it is about 58 units away, far past far_distance.
  a->world_position = {50, 0, 50, 1};
  ACT_modelDraw(a);
  // The expectation follows the renderer's answer instead of assuming a camera mode, so the test
  // holds whether or not the camera is warped.
  const bool warped = nmlModelAskNonLinearCamera() != 0;
  EXPECT_EQ((a->render_level & ACT_R_FAR) != 0, warped);
  a->render_level = ACT_R_FAR;  // without bit 0x80 the bit is left alone
  ACT_modelDraw(a);
  EXPECT_TRUE(a->render_level & ACT_R_FAR);
}

// The whole road: update, entry, flush, VU1 test programs, GS pixels.

class ActDrawPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_pixels_start());
    ASSERT_NE(cam = zt::nml_pixels_reset(), nullptr);
    ar::reset();
  }
  void TearDown() override { ar::leave(); }
  u32 pixel_at(u32 page, f32 x, f32 y, f32 z) { return zt::nml_pixel_at(cam, page, x, y, z); }
  sCamera *cam = nullptr;
};

TEST_F(ActDrawPixels, ThePosedModelIsDrawnWhereItsJointPutsIt) {
  // A red quad 1 unit wide on a rigid joint that moves 3 units in x over 1 s.
  zt::LexModelDesc d = zt::rigid_model(1);
  d.name = "chr_quad";
  std::vector<zt::NmlVertex> v;
  // Corners in strip order, left and right alternating from bottom to top. The quad is 1 wide and
  // 2 high about the origin.
  const f32 corners[4][2] = {{-0.5f, -1}, {0.5f, -1}, {-0.5f, 1}, {0.5f, 1}};
  for (const auto &c : corners) v.push_back({{c[0], c[1], 0, 1}, {255, 0, 0, 128}, {0, 0, 1, 0}});
  zt::nml_vu1_drawn_part(d.parts[0], v, 4);
  zt::Skeleton s;
  s.group_a = 3;
  s.elements = {{JNT_PLAIN, 0}, {JNT_PLAIN, 0}, {JNT_RIGID, 1}};
  zt::CurveStream c;
  // The stream has one joint record per skeleton element. Joint 1 moves in x, and the rigid joint
  // 2 that carries the quad has no curve of its own but inherits the move from its parent.
  c.joint(0, 0).joint(JNT_ATTR_MOVE, 0x1).keyed(jt::ramp(0.0f, 3.0f)).joint(0, 0).end_joints();
  zt::CurveSet set;
  set.duration = set.end = 30;
  set.attrs = {zt::attr_name("SKELETON")};
  set.stream = c.data();
  zt::AnimPack p;
  p.entries = {zt::curve_set(set)};
  p.attrs = {0};
  // Id 0x1000 is its kind's dummy, without a texture; motion file 0x42's
  // row names the pack.
  static const ResMotionRow rows[] = {{"quad_move", {0x42}}, {nullptr, {0}}};
  res_set_motion_rows_for_tests(rows);
  std::vector<zt::ArcFile> files = zt::model_files("char/dummy", d, ar::text_of(zt::joint_data(s)), false);
  files.push_back({"motion/quad_move.fpk", ar::text_of(zt::anim_pack(p))});
  // The disc must hold the model and the motion pack before ACT_loadResource and ACT_loadMotion
  // ask for them.
  zt_cd::disc(files);

  sActor *a = ACT_create(-1, 0x1000);
  ACT_loadResource(a, 0x1000);
  ACT_initMotion(a);
  ACT_loadMotion(a, 0x42, 1);
  a->update = ACT_updateMotion;
  a->position = {-4, 0, 0, 1};
  for (int k = 0; k < 16; ++k) ACT_update();  // the last evaluates at 0.5 s: the joint at x 1.5
  EXPECT_NEAR(a->matrices[2].m[3][0], 1.5f, 1e-5);
  ACT_draw();
  zt::nml_pixels_step();
  const u32 page = sRender.draw_page;
  // Root -4 plus joint 1.5 puts the centre at -2.5, with the quad covering -3 to -2. The other two
  // probes lie outside: -4 is the root without the joint, and -1 is where the end of the ramp
  // would put the quad.
  EXPECT_EQ(pixel_at(page, -2.5f, 0, 0), 0xFFu) << "the quad at the root plus the joint";
  EXPECT_EQ(pixel_at(page, -4.0f, 0, 0), 0u) << "not at the root alone";
  EXPECT_EQ(pixel_at(page, -1.0f, 0, 0), 0u);
}

}  // namespace
