// The battle's shared assets loaded from a disc of the battle packs, over
// heaps large enough for painters; helpers read back what a painter queued.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_bxx.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"
#include "game1/robot/zrg_paint2d.h"
#include "support/robot_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace hud_rig {

// A queued request in the terms the panels draw with.
struct Drawn {
  std::string pic;  // "" flat
  s32 x, y, w, h;
  u32 mode;
  s32 alpha;  // the painter's blend mode, -1 none
  s32 u, v, uw, vh;  // UV window in texels when set, else -1
  s32 colour[4];
  f32 rot, scale;
};

inline s32 blend_of(u64 a) {
  switch (a & 0xFF) {
    case 0x44: return 0;
    case 0x68: return 1;
    case 0x62: return 2;
    case 0x48: return 3;
    case 0x42: return 5;
    default: return -1;
  }
}

inline std::vector<Drawn> queued(const ZrgPaint2D *p) {
  std::vector<Drawn> out;
  for (u32 i = 0; p && i < p->m_uReqNum; ++i) {
    const ZrgPaint2DReq &r = p->m_aReq[i];
    Drawn d{r.m_pPic ? r.m_pPic->m_szName : "",
            r.m_anPos[0], r.m_anPos[1], r.m_anPos[2], r.m_anPos[3], r.m_uShape, blend_of(r.m_uAlpha),
            r.m_uUVFlag & 1 ? r.m_anUVOffset[0] / 16 : -1, r.m_uUVFlag & 1 ? r.m_anUVOffset[1] / 16 : -1,
            r.m_uUVFlag & 2 ? r.m_anUVSize[0] / 16 : -1, r.m_uUVFlag & 2 ? r.m_anUVSize[1] / 16 : -1,
            {r.m_anColor[0], r.m_anColor[1], r.m_anColor[2], r.m_anColor[3]},
            r.m_fRot, r.m_fScale};
    out.push_back(d);
  }
  return out;
}

// The text a font painted: the characters of its glyphs in order, found by
// their UV offsets in the glyph table.
inline std::string text_of(const std::vector<Drawn> &v, const char *sheet, const RgFont *font);

class BattleHud : public testing::Test {
 protected:
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(zt::battle_pack_files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    zrg_filesys_reset();
    RgSingletonIDClear();
    env = InstanceOfRgBattleCommonData();
    ASSERT_NE(env, nullptr);
    RgBattleCommonDataLoad(env);
  }
  void TearDown() override {
    RgDrawJob(InstanceOfRgDraw());  // nothing queued stays behind
    RgBattleCommonDataDispose(env);
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every pack went back";
  }
  RgBattleCommonData *env = nullptr;
  alignas(16) static inline u8 normal_[1024 * 1024];
  alignas(16) static inline u8 data_[256 * 1024];
};

}  // namespace hud_rig

#include "game1/robot/rg_font.h"

inline std::string hud_rig::text_of(const std::vector<Drawn> &v, const char *sheet, const RgFont *font) {
  std::string s;
  for (const Drawn &d : v) {
    if (d.pic != sheet || !font) continue;
    for (s32 i = 0; i < font->m_nNum; ++i) {
      const RgFontGlyph &g = font->m_pTable[i];
      if (g.m_nU == d.u && g.m_nV == d.v && g.m_nW == d.uw && (g.m_nCode & 0xFF) != ' ') {
        s += (char)g.m_nCode;
        break;
      }
    }
  }
  return s;
}
