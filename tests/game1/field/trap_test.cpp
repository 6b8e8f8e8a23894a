// Traps: a shot charged trap hurts the enemies around it for its linger
// frames, a smashed one goes on its fifth frame, a crate releases what it
// hides, the effectless trap just disappears.
#include "game1/field/trap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/field/enepc.h"
#include "game1/field/map.h"
#include "game1/field/uwamono.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// Places traps by hand, steps them with MAP_updateUnit and reads back their flags and state and
// the enemies' hit marks. The first update sets a trap up; after that a test writes uwa.signal, 1
// for a shot and 2 for a smash, and the next update acts on it. Units, actors and printflg are
// globals shared by the tests, so SetUp and TearDown both clear them.
class Traps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    memset(unitSequence, 0, sizeof unitSequence);
    for (sActor &a : actor) a.flags = 0;
    printflg = 0;
  }
  void TearDown() override {
    MAP_initUnit();
    for (sActor &a : actor) a.flags = 0;
    printflg = 0;
  }
  sMapUnit *trap(s32 id, s16 kind = -1) {
    sMapUnit *u = Unit_CreateUwamono(-1, id);
    EXPECT_NE(u, nullptr);
    // Type and kind must be in place before the first MAP_updateUnit, since that update sets the
    // unit up.
    u->uwa.type = UWA_TRAP;
    u->uwa.kind = kind;
    return u;
  }
  void enemy(int i, f32 x, u32 more = 0) {
    // Assigning the flags instead of or-ing them wipes the last frame's hit mark, so a hit seen
    // after the next update is a new one.
    actor[i].flags = ENE_F_ACTIVE | more;
    actor[i].position = {x, 0, 0, 1};
  }
};

TEST_F(Traps, AShotElectricTrapHurtsEnemiesInRangeForItsLingerFrames) {
  sMapUnit *t = trap(0x7001);
  t->uwa.linger = 60;
  MAP_updateUnit();
  EXPECT_TRUE(t->flags & UNIT_F_TRAP_ELECTRIC);
  EXPECT_FLOAT_EQ(t->half_size.x, 0.25f);
  EXPECT_EQ(t->uwa.effect, 730);
  EXPECT_EQ(t->uwa.shape, UWA_SHAPE_BOX);
  EXPECT_EQ(t->uwa.aimable, 1);
  t->uwa.signal = 1;
  MAP_updateUnit();
  EXPECT_EQ(t->state, 3);
  EXPECT_TRUE(t->flags & UNIT_F_GONE);
  int hurt_frames = 0, freed_on = 0;
  for (int f = 1; f <= 70 && !freed_on; f++) {
    // An enemy walks into range each frame, and one stands too far.
    enemy(1, 2.9f);
    // The range ends between 2.9 and 3.1. The hidden enemy at 1.0 is well inside it, so only its
    // flag spares it.
    enemy(2, 3.1f);
    enemy(3, 1.0f, ACT_F_HIDDEN);
    MAP_updateUnit();
    if (actor[1].flags & ENE_F_HIT) {
      hurt_frames++;
      EXPECT_TRUE(actor[1].flags & ENE_F_HIT_ELECTRIC);
    }
    EXPECT_FALSE(actor[2].flags & ENE_F_HIT) << f;
    EXPECT_FALSE(actor[3].flags & ENE_F_HIT) << f;
    if (t->id == -1) freed_on = f;
  }
  // A linger of 60 gives 59 updates that hurt, and the unit is freed on the 61st update after the
  // one that took the shot.
  EXPECT_EQ(hurt_frames, 59);
  EXPECT_EQ(freed_on, 61);
}

TEST_F(Traps, EachChargeMarksItsEnemies) {
  struct Case {
    s32 id;
    u32 actor_flag;
  };
  const Case cases[] = {{0x7001, ENE_F_HIT_ELECTRIC}, {0x7002, ENE_F_HIT_EXPLOSION}, {0x7003, ENE_F_HIT_SEAL},
                        {0x7004, 0}};
  for (const Case &c : cases) {
    MAP_initUnit();
    sMapUnit *t = trap(c.id);
    t->uwa.linger = 10;
    MAP_updateUnit();
    t->uwa.signal = 1;
    MAP_updateUnit();
    enemy(4, 1.0f);
    MAP_updateUnit();
    // The whole flag word is compared, so a mark belonging to another charge fails too; 0x7004
    // leaves just the plain hit.
    EXPECT_EQ(actor[4].flags, ENE_F_ACTIVE | ENE_F_HIT | c.actor_flag) << std::hex << c.id;
    // The source is the trap's x of 0, not the enemy's own 1.0.
    EXPECT_FLOAT_EQ(enepc[4].damage_source.x, 0.0f);
  }
}

TEST_F(Traps, ASmashedTrapGoesOnItsFifthFrameAndHurtsNoOne) {
  sMapUnit *t = trap(0x7002);
  t->uwa.linger = 60;
  MAP_updateUnit();
  t->uwa.signal = 2;
  MAP_updateUnit();
  EXPECT_EQ(t->state, 1);
  int freed_on = 0;
  for (int f = 1; f <= 10 && !freed_on; f++) {
    enemy(1, 0.5f);
    MAP_updateUnit();
    EXPECT_FALSE(actor[1].flags & ENE_F_HIT);
    if (t->id == -1) freed_on = f;
  }
  // The linger of 60 plays no part here: a smashed trap is gone after five updates, where a shot
  // one took 61.
  EXPECT_EQ(freed_on, 5);
}

TEST_F(Traps, AHarmlessCrateReleasesItsSymbol) {
  for (u8 signal : {1, 2}) {
    MAP_initUnit();
    sMapUnit *crate = trap(0x7100);
    sMapUnit *symbol = Unit_CreateUwamono(-1, 0x7009);
    symbol->uwa.type = UWA_ITEM_SYMBOL;
    symbol->uwa.kind = 5;
    // The link is the symbol's slot number. It has to be set before the first update, which puts
    // the linked unit into hiding.
    crate->uwa.link_unit = (s8)symbol->index;
    crate->uwa.linger = 30;
    crate->position = {4, 0, 1, 1};
    MAP_updateUnit();
    EXPECT_TRUE(crate->flags & UNIT_F_HARMLESS);
    EXPECT_EQ(crate->uwa.effect, 601);
    EXPECT_FLOAT_EQ(crate->half_size.y, 1.0f);
    EXPECT_EQ(symbol->update, MAP_updateUnitHide);
    crate->uwa.signal = signal;
    // The enemy stands 1.0 from the crate at x 4, z 1, a distance at which a charged trap hurts.
    enemy(1, 4.0f);
    MAP_updateUnit();
    MAP_updateUnit();
    EXPECT_FALSE(actor[1].flags & ENE_F_HIT) << "harmless";
    EXPECT_NE(symbol->update, MAP_updateUnitHide) << (int)signal;
    EXPECT_FALSE(symbol->flags & UNIT_F_HIDDEN);
    EXPECT_FLOAT_EQ(symbol->position.x, 4.0f);
  }
}

TEST_F(Traps, TheEffectlessTrapLeavesWithoutATrace) {
  sMapUnit *t = trap(0x7012);
  t->uwa.callback_arg = 3;
  MAP_updateUnit();
  EXPECT_EQ(t->uwa.shape, UWA_SHAPE_NONE);
  EXPECT_EQ(t->uwa.aimable, 0);
  EXPECT_TRUE(t->flags & UNIT_F_HIDDEN);
  t->uwa.signal = 1;
  zt::StderrCapture err;
  MAP_updateUnit();
  EXPECT_EQ(t->id, -1);
  EXPECT_EQ(err.take().find("broken"), std::string::npos);
}

TEST_F(Traps, AnExplicitSizeAndMarginsReplaceTheRow) {
  sMapUnit *t = trap(0x7003);
  t->uwa.size[0] = 2.0f;
  t->uwa.size[1] = 1.5f;
  t->uwa.size[2] = 1.0f;
  t->uwa.margin[0] = 0.2f;
  t->uwa.margin[1] = 0.1f;
  printflg = 1;
  zt::StdoutCapture out;
  MAP_updateUnit();
  fflush(stdout);
  EXPECT_NE(out.take().find("SetTrapSize\n"), std::string::npos);
  // Width and depth are halved after the margin is added, (2.0 + 0.2) / 2 = 1.1, while the height
  // is taken whole, 1.5 + 0.1 = 1.6.
  EXPECT_FLOAT_EQ(t->half_size.x, 1.1f);
  EXPECT_FLOAT_EQ(t->half_size.y, 1.6f);
  EXPECT_FLOAT_EQ(t->half_size.z, 0.5f);
}

}  // namespace
