// Light, Layout and Input natives: the studio's set for a null peer, light
// ids, peers that are no light set, the one Layout object and its look-up,
// and the pad words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/effect/scheduler.h"
#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/stage/undu.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr auto f = zt::float_word;
constexpr auto w = zt::address_word;

// The fourth value is a heading in radians. A quarter turn shows the unit: actors and schedulers
// must get it unchanged, while a script object's ry must read 90 degrees.
f32 layout_point[4] = {1.0f, 2.0f, 3.0f, 3.1415927f / 2};
// Layout points of manager 3: point group 3, entry 5 the test's point.
zt::CollisionData layout_block() {
  zt::CollisionData d;
  d.ground = {ur::flat(-2, -2, 1, 4, 4, 0.0f)};
  d.groups.resize(4);
  // Five filler points, x running from 9 to 13 and y at 8, push the test's point to entry 5. A
  // look-up one entry too low would give y 8 instead of 2, and entry 6 does not exist.
  for (int i = 0; i < 5; ++i) d.groups[3].points.push_back({{9.0f + (float)i, 8.0f, 7.0f, 0.5f}});
  d.groups[3].points.push_back({{layout_point[0], layout_point[1], layout_point[2], layout_point[3]}});
  return d;
}

// The script classes are loaded before a test body makes objects of them, and the actor table is
// initialised on both sides of each test because some tests write straight into actor[].
class SmallNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    rig.load("zorv/Light");
    rig.load("zorv/Chr");
    rig.load("zorv/util/Input");
    rig.load("zorv/util/Layout");
    rig.load("zorv/Effect");
  }
  void TearDown() override {
    UnduInit(nullptr);
    ACT_init();
  }
  // A null peer selects the studio's set; otherwise the peer is the address of a light set, kept
  // as a 32-bit word. The object's own address later goes to the natives as args[0].
  void *light(s32 id, const void *peer) {
    void *o = newObject(classJava_zorv_Light);
    xtk_set_field_word(o, "id", (u32)id);
    xtk_set_field_word(o, "peer", w(peer));
    return o;
  }
  zt::ScriptRig rig;
};

TEST_F(SmallNatives, LightColoursAndDirections) {
  sLightSet *studio = zglStudioGetLight2();
  ASSERT_NE(studio, nullptr);
  // Natives read their arguments as raw words: the object first, then each float as its bit
  // pattern. The setters are called here with a null thread and a null result.
  u32 colour[4] = {w(light(0, nullptr)), f(0.25f), f(0.5f), f(0.75f)};
  Java_zorv_Light_setColor__FFF(nullptr, colour, nullptr);
  EXPECT_EQ(studio->ambient.x, 0.25f);
  EXPECT_EQ(studio->ambient.z, 0.75f);
  // The script passes three components, so the fourth must be filled in by the native.
  EXPECT_EQ(studio->ambient.w, 1.0f);

  sLightSet *own = &actor[3].lights;
  const sLightSet before = *own;
  // (3, 0, 4) has length 5, so the stored direction must be normalised to (0.6, 0, 0.8). Id 0
  // means the ambient light, which leaves nothing to aim.
  u32 dir0[4] = {w(light(0, own)), f(3), f(0), f(4)};
  Java_zorv_Light_setDirection2__FFF(nullptr, dir0, nullptr);
  EXPECT_EQ(memcmp(own, &before, sizeof before), 0) << "id 0 has no direction";
  // Ids 1 to 3 name parallel lights 0 to 2, so id 2 must land in parallel[1].
  u32 dir2[4] = {w(light(2, own)), f(3), f(0), f(4)};
  Java_zorv_Light_setDirection2__FFF(nullptr, dir2, nullptr);
  EXPECT_FLOAT_EQ(own->parallel[1].direction.x, 0.6f);
  EXPECT_FLOAT_EQ(own->parallel[1].direction.z, 0.8f);
}

TEST_F(SmallNatives, ALightPeerThatIsNoLightSetOrAnIdPastThreeDoesNothing) {
  // The whole actor table is kept as bytes, so a stray write anywhere in it shows, not just one in
  // actor 3's lights.
  const std::vector<u8> before((const u8 *)actor, (const u8 *)(actor + ACT_COUNT));
  const sLightSet studio = *zglStudioGetLight2();
  zt::StderrCapture err;
  // This address lies inside a real light set but 4 bytes past its start, so a mere check that it
  // falls within the actor table would let it through.
  u32 forged[4] = {w(light(1, (const u8 *)&actor[3].lights + 4)), f(1), f(1), f(1)};
  Java_zorv_Light_setColor__FFF(nullptr, forged, nullptr);
  // The null peer is valid here, which leaves the id as the one reason for the call to do nothing.
  u32 past[4] = {w(light(4, nullptr)), f(1), f(1), f(1)};
  Java_zorv_Light_setColor__FFF(nullptr, past, nullptr);
  EXPECT_EQ(std::vector<u8>((const u8 *)actor, (const u8 *)(actor + ACT_COUNT)), before);
  EXPECT_EQ(memcmp(zglStudioGetLight2(), &studio, sizeof studio), 0);
  const std::string log = err.take();
  const size_t at = log.find("Java_zorv_Light_setColor__FFF");
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("Java_zorv_Light_setColor__FFF", at + 1), std::string::npos) << "once";
}

TEST_F(SmallNatives, OneLayoutObjectAndItsPointLookUp) {
  ur::Current map(layout_block());
  ASSERT_TRUE(map.ok);
  u32 r1 = 0, r2 = 0;
  u32 a1[1] = {7}, a2[1] = {3};
  Java_zorv_util_Layout_getManager__I(nullptr, a1, &r1);
  // Manager 3 is asked for last. Both calls return the same object, and the placement below needs
  // group 3, the one group that has points.
  Java_zorv_util_Layout_getManager__I(nullptr, a2, &r2);
  ASSERT_NE(r1, 0u);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(JNI_isInstanceOf((void *)(uintptr_t)r1, classJava_zorv_util_Layout), 1);

  void *chr = newObject(classJava_zorv_Chr);
  actor[2].slot = 2;
  actor[2].id = 0x1002;
  xtk_set_field_word(chr, "peer", w(&actor[2]));
  u32 set[3] = {r2, w(chr), 5};
  Java_zorv_util_Layout_set__Ljava_lang_Object_I(nullptr, set, nullptr);
  EXPECT_EQ(actor[2].position.y, 2.0f);
  EXPECT_EQ(actor[2].rotation[1], layout_point[3]);
  EXPECT_NE(actor[2].ground.flags & UNDU_SCAN_ONCE, 0);
  EXPECT_FLOAT_EQ(pc_bits_f32(xtk_field_word(chr, "ry")), 90.0f);

  // Entries run from 0 to 5, so 6 is one past the last. The height is first moved to 9, which
  // matches neither the test's point (2) nor a filler (8), so any placement would show.
  u32 missing[3] = {r2, w(chr), 6};
  actor[2].position.y = 9.0f;
  Java_zorv_util_Layout_set__Ljava_lang_Object_I(nullptr, missing, nullptr);
  EXPECT_EQ(actor[2].position.y, 9.0f) << "no entry: left where it is";
}

TEST_F(SmallNatives, LightIdsAsATable) {
  // What a native with a light id changes in a set: the ambient colour
  // (part -1), parallel light part 0-2's colour or direction, or nothing.
  enum What { kNothing, kColour, kDirection };
  struct Case {
    const char *what;
    ScriptNative fn;
    s32 id;
    What changes;
    int part;
  };
  static const Case cases[] = {
      {"setColor id 0: the ambient", Java_zorv_Light_setColor__FFF, 0, kColour, -1},
      {"setColor id 1", Java_zorv_Light_setColor__FFF, 1, kColour, 0},
      {"setColor id 3", Java_zorv_Light_setColor__FFF, 3, kColour, 2},
      {"setColor id 4", Java_zorv_Light_setColor__FFF, 4, kNothing, 0},
      {"setColor id -1", Java_zorv_Light_setColor__FFF, -1, kNothing, 0},
      {"setDirection id 0", Java_zorv_Light_setDirection__FFF, 0, kNothing, 0},
      {"setDirection id 2", Java_zorv_Light_setDirection__FFF, 2, kDirection, 1},
      {"setDirection id 4", Java_zorv_Light_setDirection__FFF, 4, kNothing, 0},
      {"setDirection2 id 0", Java_zorv_Light_setDirection2__FFF, 0, kNothing, 0},
      {"setDirection2 id 3", Java_zorv_Light_setDirection2__FFF, 3, kDirection, 2},
      {"setDirection2 id 7", Java_zorv_Light_setDirection2__FFF, 7, kNothing, 0},
  };
  // Each row runs twice, once through a null peer and once through the address of actor 6's set,
  // since the id rules must hold for both.
  for (const bool studio : {true, false}) {
    sLightSet *set = studio ? zglStudioGetLight2() : &actor[6].lights;
    ASSERT_NE(set, nullptr);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (studio ? ", the studio's set" : ", an actor's set"));
      // Without a fresh set, a row could pass on the values an earlier row had left behind.
      zglLightInit(set);
      const sLightSet before = *set;
      // These defaults serve setDirection; the other two natives replace them below. The colour
      // values are exact in binary, so the byte comparison at the end needs no tolerance.
      u32 args[4] = {w(light(c.id, studio ? nullptr : set)), f(30.0f), f(60.0f), f(10.0f)};
      if (c.fn == Java_zorv_Light_setDirection2__FFF) args[1] = f(3.0f), args[2] = f(0.0f), args[3] = f(4.0f);
      if (c.fn == Java_zorv_Light_setColor__FFF) args[1] = f(0.25f), args[2] = f(0.5f), args[3] = f(0.75f);
      c.fn(nullptr, args, nullptr);
      // The expected set is the old one with a single member changed, so a write to a neighbouring
      // light or component fails the comparison.
      sLightSet expect = before;
      if (c.changes == kColour && c.part < 0) expect.ambient = {0.25f, 0.5f, 0.75f, 1.0f};
      if (c.changes == kColour && c.part >= 0) expect.parallel[c.part].colour = {0.25f, 0.5f, 0.75f, 1.0f};
      if (c.changes == kDirection) {
        // The new direction is taken from the result to keep the byte comparison free of rounding.
        // That alone would accept a native that did nothing, hence the check that the bytes did
        // change.
        expect.parallel[c.part].direction = set->parallel[c.part].direction;
        EXPECT_NE(memcmp(&set->parallel[c.part].direction, &before.parallel[c.part].direction, sizeof(ZglVector)), 0);
      }
      if (c.fn == Java_zorv_Light_setDirection2__FFF && c.changes == kDirection) {
        EXPECT_FLOAT_EQ(set->parallel[c.part].direction.x, 0.6f);
        EXPECT_FLOAT_EQ(set->parallel[c.part].direction.z, 0.8f);
      }
      EXPECT_EQ(memcmp(set, &expect, sizeof expect), 0);
    }
  }
}

TEST_F(SmallNatives, LayoutPlacesAnEffectAndItsScheduler) {
  ur::Current map(layout_block());
  ASSERT_TRUE(map.ok);
  u32 layout = 0, manager[1] = {3};
  Java_zorv_util_Layout_getManager__I(nullptr, manager, &layout);
  memset(&_scheduler[11], 0, sizeof _scheduler[11]);
  void *with = newObject(classJava_zorv_Effect), *without = newObject(classJava_zorv_Effect);
  xtk_set_field_word(with, "peer", w(&_scheduler[11]));
  // This peer points 16 bytes into the scheduler entry and so is no entry's start. The object's
  // own fields must still be placed.
  xtk_set_field_word(without, "peer", w(&_scheduler[11]) + 16);
  for (void *o : {with, without}) {
    u32 set[3] = {layout, w(o), 5};
    Java_zorv_util_Layout_set__Ljava_lang_Object_I(nullptr, set, nullptr);
    EXPECT_EQ(pc_bits_f32(xtk_field_word(o, "pz")), 3.0f);
    EXPECT_FLOAT_EQ(pc_bits_f32(xtk_field_word(o, "ry")), 90.0f);
  }
  EXPECT_EQ(_scheduler[11].position.x, 1.0f);
  EXPECT_EQ(_scheduler[11].position.z, 3.0f);
  EXPECT_EQ(_scheduler[11].rotation.y, layout_point[3]);
  EXPECT_EQ(_scheduler[11].rotation.x, 0.0f);
}

TEST_F(SmallNatives, InputWordsOfPadsZeroAndOne) {
  // Three different values tell the words apart: button reads the first, edge the second and
  // repeat the third.
  PadData[1].word1 = {0x10, 0x20, 0x30, 0};
  u32 create[1] = {1}, made = 0;
  Java_zorv_util_Input_create__I(nullptr, create, &made);
  ASSERT_NE(made, 0u);
  u32 args[1] = {made}, r = 0;
  Java_zorv_util_Input_getButton__(nullptr, args, &r);
  EXPECT_EQ(r, 0x10u);
  Java_zorv_util_Input_getEdge__(nullptr, args, &r);
  EXPECT_EQ(r, 0x20u);
  Java_zorv_util_Input_getRepeat__(nullptr, args, &r);
  EXPECT_EQ(r, 0x30u);
  // The pad number is read from the object at each call, so changing its id redirects it. r still
  // holds 0x30 here, which means the 0 has to be written by the call.
  xtk_set_field_word((void *)(uintptr_t)made, "id", 2);
  Java_zorv_util_Input_getButton__(nullptr, args, &r);
  EXPECT_EQ(r, 0u) << "a pad past 1";
  // PadData is global and TearDown leaves it alone, so the test clears what it set.
  PadData[1].word1 = {};
}

}  // namespace
