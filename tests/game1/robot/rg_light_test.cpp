// The global light's defaults and copy.
#include "game1/robot/rg_light.h"

#include <gtest/gtest.h>

#include "tests/game1/robot/robot_rig.h"

namespace {

using RgLightTest = robot_rig::RobotHeaps;

TEST_F(RgLightTest, DefaultsCopyAndTheSingleton) {
  RgLight *g = InstanceOfGlobalLight();
  ASSERT_NE(g, nullptr);
  // Asking again must hand back the same object, because the copy checks below read the shared
  // light through g.
  EXPECT_EQ(InstanceOfGlobalLight(), g);
  EXPECT_FLOAT_EQ(g->m_vAmbient.z, 0.11f);
  EXPECT_FLOAT_EQ(g->m_avDir[0].x, -0.5f);
  EXPECT_FLOAT_EQ(g->m_avDir[1].y, -1.0f);
  EXPECT_FLOAT_EQ(g->m_avColor[0].x, 0.7f);
  EXPECT_FLOAT_EQ(g->m_avColor[1].z, 0.2f);
  EXPECT_FLOAT_EQ(g->m_avColor[2].w, 0.0f);
  RgLight stage;
  // The local light is initialised before single fields are set, so the values written next are
  // not overwritten.
  InitRgLight(&stage);
  stage.m_vAmbient.x = 0.5f;
  stage.m_avDir[2] = {0, 0, 1, 1};
  stage.m_avColor[2] = {0.1f, 0.2f, 0.3f, 1};
  RgLightCopy(g, &stage);
  EXPECT_FLOAT_EQ(g->m_vAmbient.x, 0.5f);
  EXPECT_FLOAT_EQ(g->m_avDir[2].z, 1.0f);
  EXPECT_FLOAT_EQ(g->m_avColor[2].y, 0.2f);
  // A null source is reported by the text of its failed condition and nothing is copied, so
  // ambient x keeps the 0.5 of the copy before.
  RgLightCopy(g, nullptr);
  EXPECT_STREQ(rg_report_last(), "pSrc != NIL");
  EXPECT_FLOAT_EQ(g->m_vAmbient.x, 0.5f) << "refused";
}

}  // namespace
