// Map-unit natives against the unit table: the sequence forms and what they
// store unlike a character's, waits from the unit's own thread and from
// another, the update kinds, joint bindings, groups, the work block, the
// vectors given by scripts, the elevator hook and the peer checks.
#include "game1/script/natives/unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/spline.h"
#include "game1/field/elevator.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

// A reference to the support code's one list, not a list of its own, so entries last across tests
// until SetUp clears them.
std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

// Natives take every argument as a 32-bit word: f gives the bits of a float, not its value
// converted to an integer, and w gives an address.
constexpr auto f = zt::float_word;
constexpr auto w = zt::address_word;
const f32 kPi = 3.1415927f;

// Each test works on the global unit, sequence and actor tables. unitSequence runs parallel to
// MapUnit, so one slot number names both records of a unit.
class UnitNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    MAP_initUnit();
    // The sequence records are cleared separately from the units, since a leftover request or
    // group would change a later test.
    memset(unitSequence, 0, sizeof unitSequence);
    notes.clear();
    // Scripts report progress through note(); the override sends those calls to the list above, so
    // tests can check in which order script lines ran.
    jvm_native_override_for_tests("Java_UnitScript_note__I", note);
    unit_class = rig.load("zorv/Unit");
    chr_class = rig.load("zorv/Chr");
    ASSERT_NE(unit_class, nullptr);
    ASSERT_NE(chr_class, nullptr);
  }
  void TearDown() override {
    ACT_init();
    MAP_initUnit();
    // A test points the player at an actor; the pointer is dropped so that it doesn't carry over
    // into the next test.
    GameLoopState.player = nullptr;
  }
  // A Unit object bound to a fresh unit of the slot.
  void *bound(int slot, s16 group = -1) {
    // Ties the object to its unit through the "peer" word, which natives use to find their record.
    // The group is kept in the sequence record, not in the unit, and has to be set after the unit
    // is created.
    void *o = newObject(unit_class);
    sMapUnit *u = MAP_createUnitPeer(slot, 0x100 + slot);
    EXPECT_EQ(u, &MapUnit[slot]);
    unitSequence[slot].group = group;
    xtk_set_field_word(o, "peer", w(u));
    // The lookup has to accept the peer here, or the tests that follow would pass or fail for the
    // wrong reason.
    EXPECT_EQ(xtk_peer_unit(o), u);
    return o;
  }
  // A Chr object bound to an actor of the slot.
  void *chr(int slot) { return zt::chr_object(chr_class, slot); }
  // Runs a native without a thread, so no wait can suspend anything. Lists are padded with zeros
  // to nine words, and a longer list would be cut.
  static void call(ScriptNative fn, std::vector<u32> args, u32 *result = nullptr) {
    args.resize(9);
    fn(nullptr, args.data(), result);
  }
  // Script float fields are stored as raw words, so the bits are turned back into a float.
  f32 field(const void *o, const char *n) { return pc_bits_f32(xtk_field_word(o, n)); }
  zt::ScriptRig rig;
  ScriptClass *unit_class = nullptr, *chr_class = nullptr;
};

// Runs each native on a cleared sequence record and compares what was stored. Algorithm bit 0
// makes goals relative: with the unit at x = 1, a move by 2 gives goal 3, while the absolute form
// gives 2.
TEST_F(UnitNatives, SequenceFormsStoreTheirTargets) {
  void *o = bound(3), *c = chr(5);
  sMapUnit *u = &MapUnit[3];
  sUnitSequence &r = unitSequence[3];
  // Accessory 2 is looked up at word 8 + 2 of this table and names joint 17. The array is static,
  // so the actor's pointer to it stays good until TearDown resets the actors.
  static s32 accessories[8 + 41];
  accessories[8 + 2] = 17;
  actor[5].producer.accessories = accessories;
  struct Case {
    const char *what;
    ScriptNative fn;
    std::vector<u32> args;  // after the receiver; ~0u marks the Chr argument
    u32 algorithm;
    // The checks are lambdas without captures, since they are kept as plain function pointers;
    // whatever they need comes in as arguments.
    void (*check)(const sUnitSequence &r, const sMapUnit *u, const sActor *chr);
  };
  static const Case cases[] = {
      {"sclZ at speed, absolute", Java_zorv_Unit_sclZ__FFZ, {f(2.0f), f(1.5f), 0}, 0,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         // -1 frames marks a movement by speed. Speeds are given per second and stored per frame
         // at 30 frames a second: 1.5 / 30 = 0.05.
         EXPECT_EQ(r.scale_frames[2], -1);
         EXPECT_EQ(r.scale_goal[2], 2.0f);
         EXPECT_FLOAT_EQ(r.scale_step[2], 0.05f);
         EXPECT_EQ(r.request, 0x80u);
         EXPECT_EQ(r.handlers[3], SEQ_scaleUnit);
       }},
      {"mtn(5) keeps its number and the blend", Java_zorv_Unit_mtn__IIFZ, {5, 0, f(1.0f), 0}, 0,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         EXPECT_EQ(r.motion_id, 5);
         EXPECT_EQ(r.blend_frames, 3) << "as it was";
         EXPECT_EQ(r.motion_start, -1);
         EXPECT_EQ(r.motion_end, -1);
         EXPECT_EQ(r.motion_speed, 1.0f);
         EXPECT_EQ(r.handlers[2], SEQ_motionUnit);
       }},
      {"mtn over a range", Java_zorv_Unit_mtn__IIIIIFZ, {7, 10, 20, 0x104, 2, f(0.5f), 0}, 0,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         // The blend argument 0x104 is stored as 4, its low byte.
         EXPECT_EQ(r.motion_id, 7);
         EXPECT_EQ(r.motion_start, 10);
         EXPECT_EQ(r.motion_end, 20);
         EXPECT_EQ(r.blend_frames, 4);
         EXPECT_EQ(r.motion_flags, 2u);
       }},
      {"rotY relative by speed", Java_zorv_Unit_rotY__FFZ, {f(90.0f), f(180.0f), 0}, 1,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         // The 90 degrees are converted to radians and added to the starting 0.5. 180 degrees a
         // second become pi / 30 a frame.
         EXPECT_FLOAT_EQ(r.rotate_goal[1], 0.5f + kPi / 2);
         EXPECT_FLOAT_EQ(r.rotate_step[1], kPi / 30);
         EXPECT_EQ(r.rotate_frames[1], -1);
         EXPECT_EQ(r.request, 0x4u);
         EXPECT_EQ(r.handlers[1], SEQ_rotateUnit);
       }},
      {"move in frames, relative", Java_zorv_Unit_move__IFFZ, {30, f(2.0f), f(4.0f), 0}, 1,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         EXPECT_EQ(r.move_frames, 30);
         EXPECT_EQ(r.move_goal[0], 3.0f);
         // The second distance goes to z, index 2; a ground move has no argument for the height.
         EXPECT_EQ(r.move_goal[2], 4.0f);
         EXPECT_EQ(r.wait_mask, 0u) << "units write no wait mask";
         EXPECT_EQ(r.handlers[0], SEQ_moveUnitXZ);
       }},
      {"move at speed", Java_zorv_Unit_move__FFFZ, {f(2.0f), f(4.0f), f(3.0f), 0}, 0,
       [](const sUnitSequence &r, const sMapUnit *, const sActor *) {
         EXPECT_EQ(r.move_frames, -1);
         EXPECT_EQ(r.move_goal[0], 2.0f);
         // 3.0 a second is 0.1 a frame.
         EXPECT_FLOAT_EQ(r.move_step, 0.1f);
         EXPECT_EQ(r.wait_mask, 0u);
       }},
      {"rotYCNS binds a joint", Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF, {~0u, 6, f(1), f(2), f(3)}, 0,
       [](const sUnitSequence &r, const sMapUnit *u, const sActor *chr) {
         EXPECT_EQ(r.request, 0x4u);
         EXPECT_EQ(r.handlers[1], SEQ_rotYCNSUnitChr);
         EXPECT_EQ(r.rotate_target, chr);
         // The joint number is stored in the Y frame count here, while transCNS below has
         // constraint_joint for it. A handler must not read this 6 as a duration.
         EXPECT_EQ(r.rotate_frames[1], 6);
         EXPECT_EQ(r.rotate_goal[2], 3.0f);
         EXPECT_EQ(u->update, MAP_updateUnitSequence);
       }},
      {"transCNS binds a joint", Java_zorv_Unit_transCNS__Ljava_lang_Object_IFFF, {~0u, 9, f(1), f(2), f(3)}, 0x300,
       [](const sUnitSequence &r, const sMapUnit *u, const sActor *chr) {
         EXPECT_EQ(r.request, 0x1u);
         EXPECT_EQ(r.handlers[0], SEQ_transCNSUnitChr);
         EXPECT_EQ(r.move_target, chr);
         // The offset goes into move_start, not into move_goal as a plain move's target would.
         EXPECT_EQ(r.move_start[1], 2.0f);
         EXPECT_EQ(r.constraint_joint, 9);
         // The constraint natives choose the update function too: algorithm 0x300 selects the
         // second parts update, where 0 selects the plain sequence.
         EXPECT_EQ(u->update, MAP_updateUnitPartsSequence2);
       }},
      {"setParent with accessory 2", Java_zorv_Unit_setParent__Ljava_lang_Object_I, {~0u, 0x8002}, 0,
       [](const sUnitSequence &, const sMapUnit *u, const sActor *chr) {
         EXPECT_EQ(u->parent, chr);
         // Bit 15 marks an accessory. It is kept, and the index 2 is replaced by the joint 17 from
         // the table; a plain joint such as 12 passes through unchanged.
         EXPECT_EQ(u->parent_joint, 0x8000 | 17);
         EXPECT_EQ(u->update, MAP_updateUnitSequence);
       }},
      {"setParent with a plain joint", Java_zorv_Unit_setParent__Ljava_lang_Object_I, {~0u, 12}, 0,
       [](const sUnitSequence &, const sMapUnit *u, const sActor *) { EXPECT_EQ(u->parent_joint, 12); }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from the same values, so nothing stored by the one before can satisfy a
    // check. The blend count of 3 shows whether a native leaves it alone, and the null update
    // shows whether one was installed.
    memset(&r, 0, sizeof r);
    r.blend_frames = 3;
    u->update = nullptr;
    u->position.x = 1.0f;
    u->rotation[1] = 0.5f;
    u->flags = 0;
    xtk_set_field_word(o, "algorithm", k.algorithm);
    std::vector<u32> args = k.args;
    // The table is static, while the Chr object belongs to this run, so its address is filled in
    // here in place of ~0u.
    for (u32 &a : args)
      if (a == ~0u) a = w(c);
    // An instance native expects its receiver as word 0.
    args.insert(args.begin(), w(o));
    call(k.fn, args);
    k.check(r, u, &actor[5]);
    EXPECT_EQ(u->flags & UNIT_F_BUSY, 0u) << "no wait asked";
  }
}

TEST_F(UnitNatives, SplinePartsStoreTheSplineAndItsLength) {
  void *o = bound(7);
  sUnitSequence &r = unitSequence[7];
  u32 word = 0;
  // create() is static and has no arguments, so it is called with no argument list.
  Java_zorv_util_Spline_create__(nullptr, nullptr, &word);
  SplineRec *sp = (SplineRec *)(uintptr_t)word;
  ASSERT_NE(sp, nullptr);
  // The length is set by hand because the spline holds no points; the natives copy it into the
  // sequence record.
  sp->length = 40;
  call(Java_zorv_Unit_move__Lzorv_util_Spline_IZ, {w(o), word, 0x10, 0});
  EXPECT_EQ(r.handlers[0], SEQ_moveUnitSPL);
  EXPECT_EQ(r.move_target, sp);
  // A move keeps the length shifted up by 16 bits, 40 << 16 = 2621440, while rotate and scale
  // below keep the plain 40.
  EXPECT_EQ(r.move_frames, 40 << 16);
  EXPECT_EQ(r.move_options, 0x10);
  call(Java_zorv_Unit_rotate__Lzorv_util_Spline_IZ, {w(o), word, 9, 0});
  EXPECT_EQ(r.handlers[1], SEQ_rotateUnitSPL);
  EXPECT_EQ(r.rotate_target, sp);
  EXPECT_EQ(r.rotate_last, 40);
  call(Java_zorv_Unit_scale__Lzorv_util_Spline_IZ, {w(o), word, 9, 1});
  EXPECT_EQ(r.handlers[3], SEQ_scaleUnitSPL);
  EXPECT_EQ(r.scale_spline, sp);
  EXPECT_EQ(r.scale_last, 40);
  // The calls add their bits to one request word instead of replacing it, so move, rotation and
  // scale are all pending together.
  EXPECT_EQ(r.request, 0xEFu);
  EXPECT_EQ(r.wait_mask, 0u) << "units write no wait mask";
  // Just the last call passed 1 as its final argument, so the busy bit comes from the scale.
  EXPECT_NE(MapUnit[7].flags & UNIT_F_BUSY, 0u) << "the scale asked to wait";
}

// Bits 8 and up of the algorithm choose the update function, the owner and whether the unit is
// hidden. Kinds 1 and 3 clear the owner, kind 2 sets the player and hides the unit, and kinds 0, 4
// and 15 leave the owner as it was.
TEST_F(UnitNatives, UpdateKindsFromTheAlgorithm) {
  void *o = bound(2);
  sMapUnit *u = &MapUnit[2];
  sActor *player = &actor[0];
  GameLoopState.player = player;
  struct Case {
    u32 algorithm;
    UnitFn update;
    sActor *owner;
    bool hidden;
  };
  const Case cases[] = {
      {0x000, MAP_updateUnitSequence, &actor[9], false},
      {0x101, MAP_updateUnitPartsSequence, nullptr, false},
      {0x200, MAP_updateUnitPartsSequence, player, true},
      {0x300, MAP_updateUnitPartsSequence2, nullptr, false},
      {0x400, MAP_updateUnitDefault, &actor[9], false},
      {0xF00, MAP_updateUnitDefault, &actor[9], false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.algorithm);
    u->update = MAP_updateUnitDefault;
    // Actor 9 serves as a marker: a row that expects it shows that the owner was not touched.
    u->owner = &actor[9];
    u->flags = 0;
    // 0x101 behaves as kind 1, so the relative bit has no say in the choice.
    xtk_set_field_word(o, "algorithm", k.algorithm);
    UNIT_setUpdate(o, u);
    EXPECT_EQ(u->update, k.update);
    EXPECT_EQ(u->owner, k.owner);
    EXPECT_EQ((u->flags & UNIT_F_HIDDEN) != 0, k.hidden);
  }
}

// Modes differ in what they drop: 0 and 3 keep the pending request, 4 clears the request but keeps
// what has started, and 5 clears both.
TEST_F(UnitNatives, StartModes) {
  void *o = bound(4);
  sMapUnit *u = &MapUnit[4];
  sUnitSequence &r = unitSequence[4];
  // Mode 4 takes its update from the algorithm, so 0x100 leads to the parts sequence.
  xtk_set_field_word(o, "algorithm", 0x100);
  struct Case {
    u32 mode;
    UnitFn update;
    u32 request, started;
  };
  const Case cases[] = {
      {0, MAP_updateUnitDefault, 0x11, 0x5},
      {4, MAP_updateUnitPartsSequence, 0, 0x5},
      {5, MAP_updateUnitMPack, 0, 0},
      {3, nullptr, 0x11, 0x5},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.mode);
    // With the update null beforehand, mode 3 is seen to install nothing, though its number is
    // still stored.
    u->update = nullptr;
    r.request = 0x11;
    r.started = 0x5;
    call(Java_zorv_Unit_start__ILjava_lang_Object_, {w(o), k.mode, 0});
    EXPECT_EQ(u->update, k.update);
    EXPECT_EQ(r.request, k.request);
    EXPECT_EQ(r.started, k.started);
    EXPECT_EQ(r.update_mode, k.mode);
  }
}

// Follows one script thread through two waits. Each note marks a script line reached, so the list
// shows exactly when the thread was held and when it went on.
TEST_F(UnitNatives, TheUnitsOwnThreadYieldsUntilItsSequenceEnds) {
  rig.run("UnitScript", "make");
  // The script leaves its new object in a static as a 32-bit reference, which is widened to a
  // pointer.
  void *o = (void *)(uintptr_t)(u32)rig.static_int("UnitScript", "made");
  sMapUnit *u = xtk_peer_unit(o);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->position.x, 1.0f);
  ScriptThread *own = JTHREAD_get(o);
  ASSERT_NE(own, nullptr);
  // The thread's kind makes it the unit's own; the last part of the test shows that another kind
  // isn't held.
  EXPECT_EQ(own->kind, JTHREAD_ALG_UNIT);
  rig.run("UnitScript", "startSlide");
  EXPECT_EQ(u->update, MAP_updateUnitSequence);
  // The thread runs on a scheduler pass, not inside the script call above: it notes 1, asks for
  // the move and stops at the wait.
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  // The slot is the distance from the table's start. The reference stays live, so the checks
  // further down see what later script lines store.
  const sUnitSequence &r = unitSequence[u - MapUnit];
  EXPECT_EQ(r.move_frames, 30);
  EXPECT_EQ(r.move_goal[0], 2.0f);
  EXPECT_EQ(r.move_goal[2], 4.0f);
  // The busy bit alone holds the thread, and the thread is not marked as waiting. Whatever
  // finishes the sequence has to clear this bit, or the script never goes on.
  EXPECT_NE(u->flags & UNIT_F_BUSY, 0u);
  EXPECT_EQ(own->flags & JTHREAD_WAITING, 0u) << "no peer wait without flag 0x40";
  // Three more passes must add no note while the bit is set.
  for (int i = 0; i < 3; i++) JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1}) << "held while busy";
  // The field's sequence update clears the bit when the request word is 0.
  u->flags &= ~UNIT_F_BUSY;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  // Once released, the script notes 2 and starts motion 5, which sets the unit busy again;
  // clearing the bit once more lets it reach note 3.
  EXPECT_EQ(r.motion_id, 5);
  u->flags &= ~UNIT_F_BUSY;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2, 3}));
  // From a thread of another kind the call goes on at once.
  rig.run("UnitScript", "fromStage");
  EXPECT_EQ(notes, (std::vector<s32>{1, 2, 3, 4}));
  // The unit is still marked busy by the stage's call, although that script didn't stop for it.
  EXPECT_NE(u->flags & UNIT_F_BUSY, 0u);
}

// A thread with the peer-wait flag is suspended by the thread system itself: it records the wait
// kind, the unit's address and a resume count.
TEST_F(UnitNatives, AThreadThatWaitsForPeersWaitsWithKindSix) {
  void *o = bound(6);
  ScriptThread t{};
  t.kind = JTHREAD_ALG_STAGE;
  t.flags = JTHREAD_PEER_WAIT;
  t.depth = 2;
  // The same call without a thread comes first, so the native also has to cope with having nothing
  // to suspend.
  call(Java_zorv_Unit_rotX__IFZ, {w(o), 10, f(45.0f), 1});
  // The temporary argument list lives until the end of the full statement, so its pointer is good
  // for the whole call.
  Java_zorv_Unit_rotX__IFZ(&t, std::vector<u32>{w(o), 10, f(45.0f), 1, 0, 0, 0, 0}.data(), nullptr);
  EXPECT_EQ(t.wait_kind, 6);
  EXPECT_EQ(t.wait_target, w(&MapUnit[6]));
  // The count is taken from the thread's depth, 2 here.
  EXPECT_EQ(t.resume_count, 2);
  EXPECT_NE(t.flags & JTHREAD_YIELDED, 0u);
  EXPECT_NE(t.flags & JTHREAD_WAITING, 0u);
  ScriptThread other{};
  other.kind = JTHREAD_ALG_STAGE;
  // The calls above left the unit busy; the bit is cleared so that a call with wait value 2 can be
  // seen not to set it.
  MapUnit[6].flags = 0;
  Java_zorv_Unit_rotX__IFZ(&other, std::vector<u32>{w(o), 10, f(45.0f), 2, 0, 0, 0, 0}.data(), nullptr);
  EXPECT_EQ(MapUnit[6].flags & UNIT_F_BUSY, 0u) << "a wait of 2 is no wait";
  EXPECT_EQ(other.flags, 0u);
}

// Each setter stores its argument in its own way: rounded, limited, shifted by one or cut to the
// field's width.
TEST_F(UnitNatives, DrawingOptionsAndValues) {
  void *o = bound(1);
  sMapUnit *u = &MapUnit[1];
  struct Case {
    const char *what;
    ScriptNative fn;
    std::vector<u32> args;
    void (*check)(const sMapUnit *u);
  };
  // Sort offsets are cut toward zero, so 2.75 gives 2 and -1.5 gives -1, and 1e20 stops at the
  // largest s32. Filters are numbered from 1 by scripts and from 0 in the unit. Masks and signals
  // keep their low bits: 0x12345 becomes 0x2345 and 0x1FF becomes 0xFF.
  static const Case cases[] = {
      {"setSortOffset(2.75)", Java_zorv_Unit_setSortOffset__F, {f(2.75f)},
       [](const sMapUnit *u) { EXPECT_EQ(u->sort_offset, 2); }},
      {"setSortOffset(-1.5)", Java_zorv_Unit_setSortOffset__F, {f(-1.5f)},
       [](const sMapUnit *u) { EXPECT_EQ(u->sort_offset, -1); }},
      {"setSortOffset of a huge value", Java_zorv_Unit_setSortOffset__F, {f(1e20f)},
       [](const sMapUnit *u) { EXPECT_EQ(u->sort_offset, 0x7FFFFFFF); }},
      {"setFilter(2)", Java_zorv_Unit_setFilter__I, {2}, [](const sMapUnit *u) { EXPECT_EQ(u->filter, 1); }},
      {"setFilter(3)", Java_zorv_Unit_setFilter__I, {3}, [](const sMapUnit *u) { EXPECT_EQ(u->filter, 2); }},
      {"setFilter(1)", Java_zorv_Unit_setFilter__I, {1}, [](const sMapUnit *u) { EXPECT_EQ(u->filter, 0); }},
      {"setVisible(false)", Java_zorv_Unit_setVisible__Z, {0},
       [](const sMapUnit *u) { EXPECT_EQ(u->flags, UNIT_F_HIDDEN); }},
      {"setCollision(true)", Java_zorv_Unit_setCollision__Z, {1},
       [](const sMapUnit *u) { EXPECT_EQ(u->flags, UNIT_F_GROUND); }},
      {"map_shadow(1)", Java_zorv_Unit_map_shadow__I, {1},
       [](const sMapUnit *u) { EXPECT_EQ(u->flags, UNIT_F_MAP_SHADOW); }},
      {"setClip(5)", Java_zorv_Unit_setClip__I, {5}, [](const sMapUnit *u) { EXPECT_EQ(u->flags, UNIT_F_CLIP); }},
      {"setMonitorPrio(7)", Java_zorv_Unit_setMonitorPrio__I, {7},
       [](const sMapUnit *u) { EXPECT_EQ(u->monitor_prio, 1); }},
      {"mtnSetMask", Java_zorv_Unit_mtnSetMask__I, {0x12345},
       [](const sMapUnit *u) { EXPECT_EQ((u16)u->anim.curve_mask, 0x2345); }},
      {"setShadow", Java_zorv_Unit_setShadow__II, {3, 4},
       [](const sMapUnit *u) { EXPECT_EQ(u->shadow[0] * 10 + u->shadow[1], 34); }},
      {"renderCommand", Java_zorv_Unit_renderCommand__I, {9},
       [](const sMapUnit *u) { EXPECT_EQ(u->render_level, 9); }},
      {"setVisible of part 3", Java_zorv_Unit_setVisible__IZ, {3, 1},
       [](const sMapUnit *u) { EXPECT_EQ(u->model_record.visible[0], 0x8u); }},
      {"signal", Java_zorv_Unit_signal__I, {0x1FF}, [](const sMapUnit *u) { EXPECT_EQ(u->signal, 0xFF); }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // Several checks compare the whole flag word, so bits set by an earlier case have to go.
    u->flags = 0;
    std::vector<u32> args = k.args;
    args.insert(args.begin(), w(o));
    call(k.fn, args);
    k.check(u);
  }
  // The shadow map list keeps 8 parts.
  for (u32 i = 0; i < 10; i++) call(Java_zorv_Unit_shadow_map_id__I, {w(o), 0x10000 + i});
  // Ten parts are offered and the last two are dropped. Entry 7 holds 7, so of 0x10007 the low
  // half is kept and later parts don't overwrite it.
  EXPECT_EQ(u->shadow_count, 8);
  EXPECT_EQ(u->shadow_parts[7], 7);
  call(Java_zorv_Unit_shadow_map_reset__, {w(o)});
  EXPECT_EQ(u->shadow_count, 0);
  u32 signal = 0, serial = 0;
  // The table's last case left 0xFF in the signal, and the getter returns that value.
  call(Java_zorv_Unit_getSignal__, {w(o)}, &signal);
  call(Java_zorv_Unit_getSerial__, {w(o)}, &serial);
  EXPECT_EQ(signal, 0xFFu);
  EXPECT_EQ(serial, 1u);
}

TEST_F(UnitNatives, FilterParametersTakeAtMostFourValues) {
  void *o = bound(62);
  sMapUnit *u = &MapUnit[62];
  ScriptArray *two = newArray(classFloat, 2), *six = newArray(classFloat, 6);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(six, nullptr);
  for (int i = 0; i < 6; i++) ((f32 *)six->elements)[i] = (f32)(i + 1);
  ((f32 *)two->elements)[0] = 9;
  ((f32 *)two->elements)[1] = 8;
  // -1 marks the entries that a call doesn't write.
  for (f32 &p : u->filter_param) p = -1;
  call(Java_zorv_Unit_setFilterParam__aF, {w(o), w(two)});
  EXPECT_EQ(u->filter_param[0], 9.0f);
  EXPECT_EQ(u->filter_param[1], 8.0f);
  EXPECT_EQ(u->filter_param[2], -1.0f) << "at most the length";
  // The record behind this unit is saved, so a copy running past the four parameters and out of
  // the unit would be noticed.
  const std::vector<u8> next((const u8 *)(u + 1), (const u8 *)(u + 2));
  call(Java_zorv_Unit_setFilterParam__aF, {w(o), w(six)});
  EXPECT_EQ(u->filter_param[0], 1.0f);
  // Of the six values 1 to 6 the first four are stored, and 5 and 6 are dropped.
  EXPECT_EQ(u->filter_param[3], 4.0f);
  EXPECT_EQ(std::vector<u8>((const u8 *)(u + 1), (const u8 *)(u + 2)), next) << "nothing past the record";
}

TEST_F(UnitNatives, WorkBlockRowsAndBytes) {
  void *o = bound(2);
  sMapUnit *u = &MapUnit[2];
  // The arguments are a byte offset, a value and a byte count. The lowest byte goes first, so two
  // bytes of 0xAABBCCDD are DD and then CC, and the byte after them stays 0.
  call(Java_zorv_Unit_setArgs__III, {w(o), 4, 0xAABBCCDDu, 2});
  EXPECT_EQ(u->block[4], 0xDD);
  EXPECT_EQ(u->block[5], 0xCC);
  EXPECT_EQ(u->block[6], 0);
  // The word starts with all bits set, so the check also proves that the bytes not asked for come
  // back as 0.
  u32 got = 0xFFFFFFFF;
  call(Java_zorv_Unit_getArgs__II, {w(o), 4, 2}, &got);
  EXPECT_EQ(got, 0xCCDDu);
  // The first argument is a row of 16 bytes. Row 0 is the same memory as the elevator record:
  // 0x0201 puts 1 in part and 2 in slot, and the following words are its floats. Script rows and
  // elevator fields therefore overwrite each other.
  call(Java_zorv_Unit_setArgs__IIIII, {w(o), 0, 0x0201, f(0.25f), f(1.0f), f(3.0f)});
  EXPECT_EQ(u->elevator.part, 1);
  EXPECT_EQ(u->elevator.slot, 2);
  EXPECT_EQ(u->elevator.speed, 0.25f);
  EXPECT_EQ(u->elevator.target, 3.0f);
  // Row 7 covers bytes 112 to 127 and is the last one, so its fourth word is at 124.
  call(Java_zorv_Unit_setArgs__IIIII, {w(o), 7, 1, 2, 3, 4});
  u32 last = 0;
  memcpy(&last, u->block + 124, 4);
  EXPECT_EQ(last, 4u);

  // The object form copies from the object's word 1, at most the block.
  ScriptArray *big = newArray(classByte, 400);
  memset(big->elements, 0x5A, 400);
  // The bytes between the block's end and the record's end are saved to show that a request for
  // 1000 bytes doesn't run over.
  const std::vector<u8> tail((const u8 *)(u->block + MAP_UNIT_BLOCK_BYTES), (const u8 *)(u + 1));
  zt::StderrCapture err;
  call(Java_zorv_Unit_setArgs__ILjava_lang_Object_I, {w(o), 0, w(big), 1000});
  EXPECT_EQ(std::vector<u8>((const u8 *)(u->block + MAP_UNIT_BLOCK_BYTES), (const u8 *)(u + 1)), tail);
  u32 length = 0;
  memcpy(&length, u->block, 4);
  EXPECT_EQ(length, 400u) << "word 1 of an array is its length";
  EXPECT_EQ(u->block[127], 0x5A);
  EXPECT_NE(err.take().find("the copy is cut"), std::string::npos);

  // Bytes and rows outside the block write nothing.
  const std::vector<u8> before((const u8 *)MapUnit, (const u8 *)(MapUnit + MAP_UNIT_COUNT));
  zt::StderrCapture outside;
  // Bytes 126 to 129 would cross the end at 128. The whole write is refused, so not even the two
  // bytes that fit are changed.
  call(Java_zorv_Unit_setArgs__III, {w(o), 126, 0xFFFFFFFF, 4});
  call(Java_zorv_Unit_setArgs__IIIII, {w(o), 8, 1, 2, 3, 4});
  // A row of all ones is -1 as a signed number and has to be refused like a row that is too large.
  call(Java_zorv_Unit_setArgs__IIIII, {w(o), 0xFFFFFFFF, 1, 2, 3, 4});
  EXPECT_EQ(std::vector<u8>((const u8 *)MapUnit, (const u8 *)(MapUnit + MAP_UNIT_COUNT)), before);
  const std::string log = outside.take();
  EXPECT_NE(log.find("leave the unit's block"), std::string::npos);
  EXPECT_NE(log.find("row 8 is outside"), std::string::npos);
  // A read across the end gives 0, not the one byte that fits; the 7 shows that the result is
  // really written.
  got = 7;
  call(Java_zorv_Unit_getArgs__II, {w(o), 127, 2}, &got);
  EXPECT_EQ(got, 0u);
}

TEST_F(UnitNatives, VectorsPivotAxisAndRoots) {
  void *o = bound(0);
  sMapUnit *u = &MapUnit[0];
  ScriptClass *vc = classJava_zorv_util_Vector4f;
  ASSERT_NE(vc, nullptr);
  void *v = newObject(vc);
  // A w of 7 is planted to tell the two getters apart: getAxis overwrites it, while getPivot below
  // leaves it alone.
  xtk_set_field_word(v, "w", f(7.0f));
  call(Java_zorv_Unit_getAxis__Lzorv_util_Vector4f_, {w(o), w(v)});
  EXPECT_EQ(field(v, "x"), 1.0f);
  EXPECT_EQ(field(v, "y"), 0.0f);
  EXPECT_EQ(field(v, "z"), 0.0f);
  EXPECT_EQ(field(v, "w"), 1.0f);
  call(Java_zorv_Unit_setAxis__FFFF, {w(o), f(0), f(1), f(0), f(2)});
  EXPECT_EQ(unitSequence[0].axis[3], 2.0f);
  xtk_set_field_word(v, "w", f(7.0f));
  call(Java_zorv_Unit_setPivot__FFF, {w(o), f(1), f(2), f(3)});
  call(Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_, {w(o), w(v)});
  EXPECT_EQ(field(v, "x"), 1.0f);
  EXPECT_EQ(field(v, "z"), 3.0f);
  EXPECT_EQ(field(v, "w"), 7.0f) << "w kept";
  // The pivot's own w is set to 1 by the three-argument setter, even though getPivot never hands
  // it out.
  EXPECT_EQ(unitSequence[0].pivot.w, 1.0f);

  u->root[0][0] = 5;
  u->root[1][1] = kPi / 2;
  u->root[2][2] = 6;
  // The first argument picks a root vector. Only kind 1 is an angle, so pi / 2 comes out as 90,
  // while kind 2 is copied as it is.
  call(Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_, {w(o), 1, w(v)});
  EXPECT_FLOAT_EQ(field(v, "y"), 90.0f) << "kind 1 in degrees";
  call(Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_, {w(o), 2, w(v)});
  EXPECT_EQ(field(v, "z"), 6.0f);
  call(Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_, {w(o), 3, w(v)});
  EXPECT_EQ(field(v, "z"), 6.0f) << "another kind writes nothing";
  // Without a vector there is nowhere to write; getting past this call is the check.
  call(Java_zorv_Unit_mtnGetRoot__ILzorv_util_Vector4f_, {w(o), 0, 0});

  // getScale answers one static vector of its own.
  void *p = bound(1);
  u->scale = {1, 2, 3, 1};
  MapUnit[1].scale = {4, 5, 6, 1};
  u32 r1 = 0, r2 = 0;
  call(Java_zorv_Unit_getScale__, {w(o)}, &r1);
  call(Java_zorv_Unit_getScale__, {w(p)}, &r2);
  ASSERT_NE(r1, 0u);
  // Both calls return the same object, so the second overwrites the first: x reads 4, the second
  // unit's scale. A script that needs both has to copy the first before asking again.
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(JNI_isInstanceOf((void *)(uintptr_t)r2, vc), 1);
  EXPECT_EQ(field((void *)(uintptr_t)r2, "x"), 4.0f);

  // stop leaves radians, getRotate degrees; setRotate takes degrees.
  u->rotation[1] = kPi / 2;
  // Both natives write to the same ry field in different units. setRotate expects degrees, so
  // feeding it the fields left by stop would turn the unit far too little.
  call(Java_zorv_Unit_stop__, {w(o)});
  EXPECT_FLOAT_EQ(field(o, "ry"), kPi / 2);
  call(Java_zorv_Unit_getRotate__, {w(o)});
  EXPECT_FLOAT_EQ(field(o, "ry"), 90.0f);
  xtk_set_field_word(o, "rz", f(180.0f));
  xtk_set_field_word(o, "px", f(8.0f));
  call(Java_zorv_Unit_setRotate__, {w(o)});
  call(Java_zorv_Unit_setTranslate__, {w(o)});
  // 180 degrees in rz become pi in the unit.
  EXPECT_FLOAT_EQ(u->rotation[2], kPi);
  EXPECT_EQ(u->position.x, 8.0f);
}

// Suspending works on a whole group: the receiver only has to be a Unit and needn't belong to that
// group. Slot 0 is in group 1 and stays running while slots 5 and 9 stop.
TEST_F(UnitNatives, GroupsSuspendAndResume) {
  void *o = bound(0, 1);
  bound(5, 3);
  bound(9, 3);
  bound(12, 2);
  for (sMapUnit &u : MapUnit) u.flags = 0;
  call(Java_zorv_Unit_suspend__I, {w(o), 3});
  for (int i = 0; i < MAP_UNIT_COUNT; i++)
    EXPECT_EQ((MapUnit[i].flags & UNIT_F_SUSPENDED) != 0, i == 5 || i == 9) << i;
  // Slot 12 belongs to group 2 and is suspended by hand, so resuming group 3 has to leave it
  // suspended.
  MapUnit[12].flags = UNIT_F_SUSPENDED;
  call(Java_zorv_Unit_resume__I, {w(o), 3});
  for (int i = 0; i < MAP_UNIT_COUNT; i++) EXPECT_EQ((MapUnit[i].flags & UNIT_F_SUSPENDED) != 0, i == 12) << i;
  // Not a Unit: nothing.
  call(Java_zorv_Unit_suspend__I, {w(chr(1)), 2});
  EXPECT_EQ(MapUnit[12].flags, UNIT_F_SUSPENDED);
  call(Java_zorv_Unit_resume__I, {w(chr(1)), 2});
  // Group 2 is the group of slot 12, so an accepted resume would have cleared its flag.
  EXPECT_EQ(MapUnit[12].flags, UNIT_F_SUSPENDED);
}

TEST_F(UnitNatives, TheElevatorHookIsInstalledAndRunOnce) {
  void *o = bound(3);
  sMapUnit *u = &MapUnit[3];
  // A state other than 1 is planted, so the value found afterwards has to come from the hook's
  // first step.
  u->elevator.state = 2;
  u->elevator.height = 1.5f;
  call(Java_zorv_Unit_initElevatorFunc__, {w(o)});
  EXPECT_EQ(u->think, gefElevatorTask);
  EXPECT_EQ(u->elevator.state, 1) << "its first step ran once";
  EXPECT_EQ(u->elevator.slot, 0);
  ASSERT_NE(u->elevator.script_height, nullptr);
  EXPECT_EQ(*u->elevator.script_height, 1.5f) << "the height written out to the object's py";
  xtk_set_field_word(o, "py", f(2.5f));
  // script_height points into the object's own field, not at a copy: a script's write to py is
  // seen by the elevator at once. The object must therefore outlive the hook.
  EXPECT_EQ(*u->elevator.script_height, 2.5f) << "the object's py";
}

TEST_F(UnitNatives, ForgedPeersAndForeignArgumentsChangeNothing) {
  void *o = bound(1);
  void *forged = newObject(unit_class);
  // This address lies inside the unit table but not at the start of a record, so a plain range
  // check would let it through.
  xtk_set_field_word(forged, "peer", w(&MapUnit[1]) + 4);
  void *foreign = newObject(unit_class);
  // An actor's address is a real record of the wrong table and has to be refused as well.
  xtk_set_field_word(foreign, "peer", w(&actor[2]));
  void *not_unit = chr(2);
  ScriptObject *text = Const2JavaString(loadConstString("abc", 3));
  // Both tables are saved once the setup is done, because binding the unit writes to them.
  // Afterwards they have to match byte for byte.
  const std::vector<u8> units((const u8 *)MapUnit, (const u8 *)(MapUnit + MAP_UNIT_COUNT));
  const std::vector<u8> seqs((const u8 *)unitSequence, (const u8 *)(unitSequence + MAP_UNIT_COUNT));
  zt::StderrCapture err;
  u32 result = 0x55;
  call(Java_zorv_Unit_signal__I, {w(forged), 9});
  call(Java_zorv_Unit_signal__I, {w(foreign), 9});
  // A refused call still writes its result: the planted 0x55 becomes 0, so a script never reads an
  // old value.
  call(Java_zorv_Unit_signal__I, {w(not_unit), 9}, &result);
  EXPECT_EQ(result, 0u);
  call(Java_zorv_Unit_move__IFFZ, {w(forged), 30, f(1), f(2), 1});
  call(Java_zorv_Unit_setArgs__IIIII, {w(foreign), 0, 1, 2, 3, 4});
  call(Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_, {w(o), w(text)});
  call(Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_, {w(o), w(text)});
  call(Java_zorv_Unit_setParent__Ljava_lang_Object_I, {w(o), w(text), 0x8002});
  // A Unit is a script object of the wrong class here, where a Chr is expected, so checking that
  // the argument is an object isn't enough.
  call(Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF, {w(o), w(o), 1, 0, 0, 0});
  call(Java_zorv_Unit_move__Lzorv_util_Spline_IZ, {w(o), w(text), 0, 1});
  call(Java_zorv_Unit_setFilterParam__aF, {w(o), w(text)});
  // A plain number stands where an object reference belongs; it has to be recognised before
  // anything is read through it.
  call(Java_zorv_Unit_setArgs__ILjava_lang_Object_I, {w(o), 0, 0x00100000, 16});
  EXPECT_EQ(std::vector<u8>((const u8 *)MapUnit, (const u8 *)(MapUnit + MAP_UNIT_COUNT)), units);
  EXPECT_EQ(std::vector<u8>((const u8 *)unitSequence, (const u8 *)(unitSequence + MAP_UNIT_COUNT)), seqs);
  const std::string log = err.take();
  const std::string signal = "Java_zorv_Unit_signal__I: the receiver is no map unit";
  const size_t at = log.find(signal);
  EXPECT_NE(at, std::string::npos) << log;
  // Three signal calls were refused, yet the message may appear once. Searching again one
  // character past the first hit finds a repeat if there is one.
  EXPECT_EQ(log.find(signal, at + 1), std::string::npos) << "once per native";
  const std::string pivot = "Java_zorv_Unit_getPivot__Lzorv_util_Vector4f_: the argument is no Vector4f";
  const size_t vec = log.find(pivot);
  EXPECT_NE(vec, std::string::npos) << log;
  EXPECT_EQ(log.find(pivot, vec + 1), std::string::npos) << "once per native";
  EXPECT_NE(log.find("Java_zorv_Unit_setParent__Ljava_lang_Object_I: the argument is no character"), std::string::npos);
  EXPECT_NE(log.find("Java_zorv_Unit_rotYCNS__Ljava_lang_Object_IFFF: the argument is no character"),
            std::string::npos);
  EXPECT_NE(log.find("the argument is no spline"), std::string::npos);
  EXPECT_NE(log.find("Unit.setFilterParam: not a float array"), std::string::npos);
  EXPECT_NE(log.find("setArgs__ILjava_lang_Object_I: the argument is no script object"), std::string::npos);
}

}  // namespace
