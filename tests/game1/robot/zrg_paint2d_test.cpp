// The painter's request queue: per-draw settings, persistent offsets, the
// request limit, and the draw system emptying it after a flush.
#include "game1/robot/zrg_paint2d.h"

#include <gtest/gtest.h>

#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

using ZrgPaint2DTest = robot_rig::RobotHeaps;

TEST_F(ZrgPaint2DTest, SettingsLastOneDrawOffsetsPersist) {
  ZrgPaint2D *p = CreateZrgPaint2D_sub("test", __LINE__);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nPrio, 3);
  EXPECT_EQ(p->m_nDrawID, -2);
  RgBxxPic pic{};
  const s32 red[4] = {128, 0, 0, 64};
  ZrgPaint2DOffset2D(p, 160, 320);
  ZrgPaint2DUseTexture(p, &pic);
  ZrgPaint2DColor(p, red);
  ZrgPaint2DAlpha(p, 1);
  ZrgPaint2DSetUVOffset(p, 2, 3);
  ZrgPaint2DDrawXYWH(p, ZRG_PAINT2D_OWN_SIZE, 5, 6, 0, 0);
  ZrgPaint2DDrawXYWH(p, 0, 7, 8, 9, 10);
  ASSERT_EQ(p->m_uReqNum, 2u);
  const ZrgPaint2DReq &a = p->m_aReq[0], &b = p->m_aReq[1];
  EXPECT_EQ(a.m_pPic, &pic);
  EXPECT_EQ(a.m_anColor[3], 64);
  EXPECT_EQ(a.m_uAlpha, 0x68ull | (128ull << 32));
  EXPECT_EQ(a.m_anUVOffset[0], 32);
  EXPECT_EQ(a.m_uUVFlag, 1u);
  EXPECT_EQ(b.m_pPic, nullptr) << "flat and untextured";
  EXPECT_EQ(b.m_anColor[0], 127);
  EXPECT_EQ(b.m_uAlpha, 0u);
  EXPECT_EQ(b.m_uUVFlag, 0u);
  EXPECT_EQ(b.m_uOffsetMode, 1u) << "the offset still applies";
  EXPECT_EQ(b.m_anOffset[1], 320);
  EXPECT_EQ(b.m_anPos[2], 9);

  for (int i = 0; i < 300; ++i) ZrgPaint2DDrawXYWH(p, 0, i, 0, 1, 1);
  EXPECT_EQ(p->m_uReqNum, REQ_MAX - 1);
  EXPECT_STREQ(rg_report_last(), "pPaint->m_uReqNum < REQ_MAX - 1");

  ZrgPaint2DFlush(p);
  EXPECT_EQ(p->m_uReqNum, REQ_MAX - 1) << "kept until the draw job";
  RgDrawJob(InstanceOfRgDraw());
  EXPECT_EQ(p->m_uReqNum, 0u);
  EXPECT_EQ(p->m_aReq[0].m_anColor[0], 127) << "slot 0 reset";
  DisposeZrgPaint2D_sub(p, "test", __LINE__);
}

}  // namespace
