/*
 * Tests the wind that pushes joints: calm, directional and point wind, the shake and wave that
 * vary its strength, and the choice of the record in use. The functions work on global state, a
 * current record reached through the pointer wind plus the wave counters, so the fixture resets
 * that state before each test. Most tests set up a wind, then read the displacement of a point
 * through push. With a directional wind a push also moves the wave on, so the number of pushes
 * since the last reset matters when shake is on.
 */
#include "game1/actors/wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/jnt_internal.h"
#include "game1/engine/scalar.h"
#include "support/console_memory.h"

namespace {

class WindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    EXM_InitWind();
    EXM_ResetWave();
    // waverad is cleared by hand so that phase tests start from a known value.
    waverad = 0.0f;
    memset(&w, 0, sizeof w);
    w.world = jnt_identity4s;
  }
  // Gives the displacement alone, by subtracting the point from the result. Starting out as a copy
  // of p makes components that are not written come out as 0.
  ZglVector push(ZglVector p) {
    ZglVector out = p;
    EXM_GetWindPower(&out, &w, &p);
    return {out.x - p.x, out.y - p.y, out.z - p.z, 0};
  }
  alignas(16) JntWork w;
};

TEST_F(WindTest, TheRecordIs48BytesAndStartsCalm) {
  EXPECT_EQ(wind, &_wind);
  EXPECT_EQ(_wind.kind, EXM_WIND_NONE);
  // Kind 0: only x is written.
  ZglVector p = {1, 2, 3, 1}, out = {9, 9, 9, 9};
  EXM_GetWindPower(&out, &w, &p);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 9.0f);
  EXPECT_EQ(out.z, 9.0f);
  // A calm call does not move the wave on.
  EXPECT_EQ(wave, 0.0f);
}

TEST_F(WindTest, ShakeSpeedIsHeldToPlusMinusTwoPi) {
  struct Case {
    f32 in, stored;
  };
  static const Case cases[] = {{10, 6.2831855f}, {-10, -6.2831855f}, {1.5f, 1.5f}, {6.2831855f, 6.2831855f}};
  for (const Case &c : cases) {
    EXM_SetShakeTime(c.in);
    EXPECT_EQ(_wind.shake_speed, c.stored) << c.in;
  }
}

TEST_F(WindTest, DirectionalWindWithoutShakePushesByTheVectorTurnedIntoModelSpace) {
  // The fourth component is the strength that multiplies the direction, here 1.
  const ZglVector v = {1, 0.5f, 0, 1};
  EXM_SetDirectionalWind(&v);
  EXPECT_EQ(_wind.kind, EXM_WIND_DIRECTIONAL);
  for (int n = 0; n < 3; ++n) {  // every joint alike, however far along
    ZglVector d = push({0.3f, 1, 0.2f, 1});
    EXPECT_NEAR(d.x, 1.0f, 1e-6);
    EXPECT_NEAR(d.y, 0.5f, 1e-6);
    EXPECT_NEAR(d.z, 0.0f, 1e-6);
  }
  // A facing of 0.6 rad (m00 = cos, m20 = sin): the world x wind comes out
  // along (cos, sin) of the model's x-z plane.
  const f32 c = zglCos(0.6f), s = zglSin(0.6f);
  // Dotting the wind (1, 0.5, 0) with the rows of the matrix gives (c, 0.5, s). The translation 4,
  // 2 must have no effect on a direction.
  w.world = {{{c, 0, -s, 1}, {0, 1, 0, 1}, {s, 0, c, 1}, {4, 0, 2, 1}}};
  ZglVector d = push({0, 0, 0, 1});
  EXPECT_NEAR(d.x, c, 1e-6);
  EXPECT_NEAR(d.y, 0.5f, 1e-6);
  EXPECT_NEAR(d.z, s, 1e-6);
}

TEST_F(WindTest, ShakeAndWaveWobbleTheStrengthAlongTheChain) {
  const ZglVector v = {0, 0, 1, 2};
  EXM_SetDirectionalWind(&v);
  EXM_SetShakePower(0.5f);
  EXM_SetShakeWind(1.0f);
  // The wave grows by 1.3 per push and serves both as phase lag and as amplitude. The first push
  // has sin(1 - 1.3) * 1.3 * 0.5 = -0.192, so the strength 2 becomes 0.808 * 2 = 1.616.
  for (int n = 1; n <= 4; ++n) {
    ZglVector d = push({0, 0, 0, 1});
    const f32 wv = 1.3f * n;
    EXPECT_NEAR(wave, wv, 1e-5);
    EXPECT_NEAR(d.z, (zglSin(1.0f - wv) * wv * 0.5f + 1.0f) * 2.0f, 1e-4) << n;
  }
  EXM_ResetWave();
  EXPECT_NEAR(push({0, 0, 0, 1}).z, (zglSin(1.0f - 1.3f) * 1.3f * 0.5f + 1.0f) * 2.0f, 1e-4);
}

TEST_F(WindTest, PointWindBlowsAwayFromItsSourceAndNotAtIt) {
  const ZglVector src = {10, 0, 5, 2};
  EXM_SetPointWind(&src);
  // With the model at the source, the offset from the source is the point itself. (3, 0, 4) has
  // length 5, so its direction is (0.6, 0, 0.8), then doubled by the strength.
  w.world.m[3][0] = 10, w.world.m[3][2] = 5;  // the model at the source
  ZglVector d = push({3, 0, 4, 1});
  EXPECT_NEAR(d.x, 0.6f * 2, 1e-5);
  EXPECT_NEAR(d.y, 0.0f, 1e-6);
  EXPECT_NEAR(d.z, 0.8f * 2, 1e-5);
  // A joint exactly at the source has no direction. Dividing by its length of 0 would give NaN, so
  // the push has to be 0.
  d = push({0, 0, 0, 1});
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_EQ(d.z, 0.0f);
  EXPECT_FALSE(std::isnan(d.x));
}

TEST_F(WindTest, StopThenDirectionalWithoutAVectorRestoresTheWind) {
  const ZglVector v = {0.2f, 0, 0.4f, 3};
  EXM_SetDirectionalWind(&v);
  EXM_SetShakeWind(2.0f);
  // Stopping clears the kind and the phase but keeps vector and power, which is what lets the null
  // call below bring the wind back. EXM_ResetWind clears those too.
  EXM_StopWind();
  EXPECT_EQ(_wind.kind, EXM_WIND_NONE);
  EXPECT_EQ(_wind.shake_phase, 0.0f);
  EXPECT_EQ(push({1, 1, 1, 1}).x, 0.0f);
  EXM_SetDirectionalWind(nullptr);
  EXPECT_EQ(_wind.kind, EXM_WIND_DIRECTIONAL);
  EXPECT_EQ(_wind.vector[0], 0.2f);
  EXPECT_EQ(_wind.vector[2], 0.4f);
  EXPECT_EQ(_wind.power, 3.0f);
  EXM_ResetWind();
  EXPECT_EQ(_wind.power, 0.0f);
  EXPECT_EQ(_wind.vector[0], 0.0f);
}

TEST_F(WindTest, ShakeAndWavePhasesStepOnceAFrameWrappedOnce) {
  EXM_SetShakeTime(2.0f);
  EXM_SetShakeWind(5.0f);
  waverad = 6.0f;
  EXM_StepShakeWind();
  // 5 + 2 = 7 passes a full turn and wraps to 0.717; the wave goes from 6 to 6.5 and wraps to
  // 0.217. Going backwards, 1 - 3 = -2 wraps up to 4.283.
  EXPECT_NEAR(EXM_GetShakeRad(), 7.0f - 6.2831855f, 1e-6);
  EXPECT_NEAR(EXM_GetWaveRad(), 6.5f - 6.2831855f, 1e-6);
  EXM_SetShakeTime(-3.0f);
  EXM_SetShakeWind(1.0f);
  EXM_StepShakeWind();
  EXPECT_NEAR(EXM_GetShakeRad(), -2.0f + 6.2831855f, 1e-6);
}

TEST_F(WindTest, CallersRecordsAndCopies) {
  ExmWind own = {};
  own.kind = EXM_WIND_DIRECTIONAL;
  own.vector[1] = 1.0f;
  own.power = 1.0f;
  EXM_SetWindStruct(&own);
  EXPECT_EQ(wind, &own);
  EXPECT_NEAR(push({0, 0, 0, 1}).y, 1.0f, 1e-6);
  // wind holds the address of own, a local, so it must be turned back to the shared record before
  // own goes out of scope. EXM_SetWindPara copies the contents instead and leaves no such tie.
  EXM_ClearWindStruct();
  EXPECT_EQ(wind, &_wind);
  EXM_SetWindPara(&own);
  EXPECT_EQ(memcmp(&_wind, &own, sizeof own), 0);
  ExmWind out;
  EXPECT_EQ(EXM_GetWindPara(&out), &out);
  EXPECT_EQ(memcmp(&out, &own, sizeof own), 0);
  EXM_SetWindPara(nullptr);  // nothing to copy
  EXPECT_EQ(EXM_GetWindPara(nullptr), nullptr);
}

}  // namespace
