// The debug marks: the turning marker model and where the homing editor
// puts its marks; the pillar that draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/devtools/pause_pages.h"
#include "game1/engine/pad.h"
#include "game1/field/enepc.h"
#include "game1/field/game_loop.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

using namespace nml;

constexpr f32 PI = 3.14159265358979f;

class DebugMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ASSERT_TRUE(zt::nml_rig_reset());
    for (int w = 0; w < 4; ++w) zt::nml_rig_camera(w, {0, 0, 20, 1});
    ar::reset();
    Times = 0;
  }
  void TearDown() override {
    AdrsEnemyExclamation = AdrsEnemyQuestion = AdrsEnemySphere = AdrsEnemySquare = nullptr;
    DebugActor = -1;
    SelNum = -1;
    Times = 0;
    GameLoopState.player = nullptr;
    memset(&PadData[0].word1, 0, sizeof PadData[0].word1);
    ar::leave();
  }
  static const NmlLayout *layout(int i) { return i < s_nModel ? s_apModelLayout[i] : nullptr; }
};

TEST_F(DebugMarks, TheMarkStandsOneAboveThePointAndTurnsOnceIn64Frames) {
  LexModel *m = ar::model("mark");
  struct Case {
    s16 times;
    f32 angle;
  } cases[] = {{0, 0.0f}, {16, PI / 2}, {32, PI}, {48, 3 * PI / 2}};
  for (const Case &c : cases) {
    ASSERT_TRUE(zt::nml_rig_reset());
    zt::nml_rig_camera(0, {0, 0, 20, 1});
    Times = c.times;
    Debug_Mark(1.5f, -2.0f, 3.0f, m);
    ASSERT_EQ(s_nModel, 1) << "frame " << c.times;
    const NmlLayout *l = layout(0);
    EXPECT_EQ(l->model, m);
    EXPECT_FLOAT_EQ(l->place.m[3][0], 1.5f);
    EXPECT_FLOAT_EQ(l->place.m[3][1], -1.0f) << "raised by one";
    EXPECT_FLOAT_EQ(l->place.m[3][2], 3.0f);
    EXPECT_NEAR(l->place.m[0][0], cosf(c.angle), 1e-5) << "frame " << c.times;
    EXPECT_NEAR(fabsf(l->place.m[0][2]), fabsf(sinf(c.angle)), 1e-5) << "frame " << c.times;
    EXPECT_FLOAT_EQ(l->place.m[1][1], 1.0f) << "about y only";
  }
}

TEST_F(DebugMarks, NoModelDrawsNothingAndThePillarOnlySetsW) {
  Debug_Mark(0, 0, 0, nullptr);
  EXPECT_EQ(s_nModel, 0);
  ZglVector p = {1, 2, 3, 7};
  DispPillar(&p, 2.5f, 0x80FFFFFF);
  EXPECT_EQ(s_nModel, 0) << "the pillar draws nothing";
  EXPECT_FLOAT_EQ(p.w, 1.0f);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 3.0f);
  DispPillar(nullptr, 1, 0);
}

TEST_F(DebugMarks, TheHomingEditorMarksEachPointByItsRoleAndRunsAlongTheLinks) {
  ACT_init();
  for (sEnepc &e : enepc) e = sEnepc{};
  sActor *pl = ACT_create(0, 1);
  ASSERT_NE(pl, nullptr);
  GameLoopState.player = pl;
  sActor *a = ACT_createEnemy(2, 0x4001);
  ASSERT_NE(a, nullptr);
  Homing_Add(2, 0, 0, 0, -1);
  Homing_Add(2, 4, 0, 0, 0);
  Homing_Add(2, 4, 0, 4, 1);
  Refresh_Homing(a);
  LexModel *bang = ar::model("bang", 1, ar::MODEL_AT);
  LexModel *what = ar::model("what", 1, ar::MODEL_AT + 0x4000);
  LexModel *ring = ar::model("ring", 1, ar::MODEL_AT + 0x8000);
  LexModel *box = ar::model("box", 1, ar::MODEL_AT + 0xC000);
  AdrsEnemyExclamation = bang;
  AdrsEnemyQuestion = what;
  AdrsEnemySphere = ring;
  AdrsEnemySquare = box;
  DebugActor = 2;
  SelNum = 1;
  pl->position = {4, 0, 3.5f, 1};  // nearest to point 2
  Times = 16;
  Disp_Homing();
  ASSERT_EQ(s_nModel, 5) << "three points and two links";
  EXPECT_EQ(layout(0)->model, box) << "point 0 has no parent";
  EXPECT_EQ(layout(1)->model, bang) << "point 1 is selected";
  EXPECT_EQ(layout(2)->model, what) << "point 2 is the candidate";
  // A quarter of the way from the higher point to the lower one.
  EXPECT_EQ(layout(3)->model, ring);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][1], 1.0f);
  EXPECT_FLOAT_EQ(layout(3)->place.m[3][2], 0.0f);
  EXPECT_EQ(layout(4)->model, ring);
  EXPECT_FLOAT_EQ(layout(4)->place.m[3][0], 4.0f);
  EXPECT_FLOAT_EQ(layout(4)->place.m[3][2], 3.0f);
  EXPECT_EQ(Times, 17);
  ACT_init();
}

}  // namespace
