// The HUD tests of command input: a character (key 1) and a mech (key 12)
// of the party and one enemy (key 20, place 3) over the fixture data file,
// the object tables fresh, the 2D packets gathered; and the sprites those
// packets draw.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "common/battle/gr.h"
#include "game2/battle/batdat_fixture.h"
#include "game2/battle/entry.h"
#include "game2/battle/tables.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "hud_capture.h"
#include "support/console_memory.h"
#include "support/game2_battle.h"
#include "support/gif_told.h"

namespace zt {

// A sprite of the 2D packets: screen corner, size, texel corner and the
// red of its colour.
struct HudSprite {
  s32 x, y, w, h, u, v;
  u32 r;
};
inline std::vector<HudSprite> hud_sprites(const std::vector<u32> &words) {
  std::vector<HudSprite> out;
  for (const GifPrim &p : gif_told(words).prims)
    for (size_t i = 0; i + 1 < p.v.size(); i += 2)
      out.push_back({(s32)p.v[i].x / 16 - 1792, (s32)p.v[i].y / 16 - 1824, (s32)(p.v[i + 1].x - p.v[i].x) / 16,
                     (s32)(p.v[i + 1].y - p.v[i].y) / 16, (s32)p.v[i].u / 16, (s32)p.v[i].v / 16, p.v[i].rgba[0]});
  return out;
}

struct HudParty : testing::Test {
  static constexpr s32 CHARACTER = 0, MECH = 1, ENEMY = 3;
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  void SetUp() override {
    ASSERT_TRUE(console_windows());
    ASSERT_TRUE(batdat_take(batdat_us()));
    ov01ResetAll();
    unitInit();
    tgtSelectInit();
    const s16 keys[UNIT_PLACES] = {1, 12, 0, 20, 0, 0, 0, 0};
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      if (!keys[i]) continue;
      e[i].key = keys[i];
      e[i].hp = 100;
      e[i].record.maxHp = 100;
      u[i].entry = &e[i];
      u[i].head.flags = OV01_SLOT_USED;
      unitTbl[i] = &u[i];
    }
    unitPlNum = 2;
    unitEnNum = 1;
    tgtUnitSet(&u[ENEMY]);
    hud_capture_bind();
  }
  void TearDown() override {
    grPacketBind({});
    for (BattleUnit *&p : unitTbl) p = nullptr;
    tgtUnitSet(nullptr);
    tgtSelectState = TgtSelectState{};
    ov01ResetAll();
    batdat_take("");
  }
};

}  // namespace zt
