// Toolkit natives from compiled scripts: peers per class with their threads,
// the NPC rule, degrees into radians, the Light object, the stage record,
// stand-in creators, peer groups, resources by name and the peer checks.
#include "game1/script/natives/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/field/enepc.h"
#include "game1/field/uwamono.h"
#include "game1/script/natives/scene.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

class Toolkit : public ::testing::Test {
 protected:
  // ACT_init runs before and after each test because the actor table is global and some tests
  // write ids into it by hand.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    notes.clear();
    jvm_native_override_for_tests("Java_PeerScript_note__I", note);
  }
  void TearDown() override { ACT_init(); }
  // The script leaves its newest peer in a static field, as a 32-bit address; 0 means that no peer
  // was made. A pointer taken from an earlier call is not updated by a later run.
  u32 peer() { return (u32)rig.static_int("PeerScript", "peer"); }
  ScriptThread *last_thread() { return jthreadCurrent; }
  // The argument list is padded to four words, and floats must be passed as their bits. The method
  // has done its work when JNI_callMethod returns, so tests check the results without stepping any
  // threads. A missing method fails inside this helper only, and the calling test goes on.
  void run_with_args(const char *name, const char *descriptor, std::vector<u32> args) {
    ScriptMethod *m = rig.method("PeerScript", name, descriptor);
    ASSERT_NE(m, nullptr) << name;
    ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 16, 512);
    args.resize(4);
    JNI_callMethod(t, m, args.data(), nullptr);
  }
  zt::ScriptRig rig;
};

TEST_F(Toolkit, ACharacterPeerIsAnActorWithAChrThreadAndALight) {
  run_with_args("chr", "(IF)V", {0, pc_f32_bits(90.0f)});
  EXPECT_EQ(notes, (std::vector<s32>{1, 1}));
  sActor *a = (sActor *)(uintptr_t)peer();
  // The address must lie within the actor table before anything is read through it.
  ASSERT_GE(a, &actor[0]);
  ASSERT_LT(a, &actor[ACT_COUNT]);
  EXPECT_EQ(a->id, 0x1005);
  EXPECT_EQ(a->position.x, 1.0f);
  EXPECT_EQ(a->position.z, 3.0f);
  EXPECT_EQ(a->rotation[0], 0.0f);
  // The script gives 90 degrees and the actor holds radians: 90 / 180 * pi = 1.5707964, on the
  // second axis only.
  EXPECT_EQ(a->rotation[1], 1.5707964f);
  EXPECT_EQ(a->rotation[2], 0.0f);
  EXPECT_EQ(a->update, ACT_updateSequence) << "algorithm 0: a scripted character";
  // An actor's thread is found through its script object, not through the actor's own address.
  ScriptThread *t = JTHREAD_get((void *)(uintptr_t)a->script_object);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, JTHREAD_ALG_CHR);
  EXPECT_EQ(t->frame_capacity, 4);
  EXPECT_EQ(t->stack_capacity, 48);
  EXPECT_EQ(t->step, JTHREAD_defaultChr);
  // The way back: from the script object, the peer check must arrive at the same record.
  EXPECT_EQ(xtk_peer_actor((void *)(uintptr_t)a->script_object), a);
}

TEST_F(Toolkit, AnyBehaviourBitsMakeAnNpcThatKeepsItsCreationPosition) {
  // The first argument carries the behaviour bits. With 0 the actor gets the sequence update; here
  // one set bit is enough to give it the NPC update instead.
  run_with_args("chr", "(IF)V", {0x200, 0});
  sActor *a = (sActor *)(uintptr_t)peer();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->update, ACT_updateNPC);
  // The home position is in a separate table that is indexed by the actor's slot.
  const f32 *home = actSequence[a->slot].home;
  EXPECT_EQ(home[0], 1.0f);
  EXPECT_EQ(home[1], 2.0f);
  EXPECT_EQ(home[2], 3.0f);
}

TEST_F(Toolkit, AnEnemyPeerIsAnEnemyInTheFirstFreeOfTheSixteenEnemySlots) {
  actor[0].id = 7;  // taken
  rig.run("PeerScript", "enepc");
  sActor *a = (sActor *)(uintptr_t)peer();
  ASSERT_EQ(a, &actor[1]);
  EXPECT_EQ(a->id, 0x4001);
  EXPECT_EQ(a->update, ACT_updateEnemy);
  EXPECT_EQ(enepc[1].flags & 1, 1) << "an enemy kind";
  // Only the slots that have an enemy record are filled, and the actors beyond them stay free. A
  // search over the whole actor table would still find one, so the 0 below shows that the search
  // stops at ENEPC_COUNT.
  for (int i = 0; i < ENEPC_COUNT; ++i) actor[i].id = 7;
  rig.run("PeerScript", "enepc");
  EXPECT_EQ(peer(), 0u) << "slots 16 and on have no enemy records";
}

TEST_F(Toolkit, AStagePeerIsTheStageRecordWithAStageThread) {
  rig.run("PeerScript", "stage");
  EXPECT_EQ(notes, std::vector<s32>{1});
  // The peer is one fixed global record, not a slot from a table. Its thread is looked up by the
  // address of that record, whereas actors and units use their script object.
  EXPECT_EQ(peer(), (u32)(uintptr_t)&defaultStage);
  EXPECT_EQ(defaultStage.id, 0x2345) << "a 16-bit id";
  ScriptThread *t = JTHREAD_get(&defaultStage);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, JTHREAD_ALG_STAGE);
  EXPECT_EQ(t->frame_capacity, 8);
  EXPECT_EQ(t->stack_capacity, 48);
  EXPECT_EQ(xtk_peer_stage(defaultStage.stage), &defaultStage);
}

TEST_F(Toolkit, AnUwamonoPeerIsAMapObjectThatSetsItselfUpOnItsFirstFrame) {
  MAP_initUnit();
  rig.run("PeerScript", "uwamono");
  sMapUnit *u = (sMapUnit *)(uintptr_t)peer();
  ASSERT_EQ(u, &MapUnit[0]);
  EXPECT_EQ(u->flags, 0x10004u) << "a map object, hidden until set up";
  // No frame has run yet, so the update is still the set-up function and kind and aimable still
  // hold -1.
  EXPECT_EQ(u->update, InitUwamono);
  EXPECT_EQ(u->uwa.kind, -1);
  EXPECT_EQ(u->uwa.aimable, -1);
  EXPECT_NE(u->script_object, nullptr);
  // The peer field held a valid unit from the run before, so reading 0 proves that the failed
  // creation stored its result.
  rig.run("PeerScript", "other");
  EXPECT_EQ(peer(), 0u) << "an object of no peer class";
  MAP_initUnit();
}

TEST_F(Toolkit, AResourceGoesIntoTheUnitsNumberedSlot) {
  MAP_initUnit();
  zt::StderrCapture err;
  rig.run("PeerScript", "unitSlots");
  sMapUnit *u = (sMapUnit *)(uintptr_t)peer();
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->model, nullptr);
  // The script gives the same resource to both slots, so equal pointers show that each number
  // reached its own field. The refused slot 3 must not spill into the textures, which stay null.
  EXPECT_EQ((void *)u->model, u->motion_pack) << "slot 0 the model, slot 2 the motion pack";
  EXPECT_EQ(u->textures, nullptr);
  EXPECT_NE(err.take().find("unit resource slot 3 is outside 0-2"), std::string::npos);
  MAP_initUnit();
}

TEST_F(Toolkit, AUnitPeerIsAFreeUnitWithAUnitThreadAndThePeerGroup) {
  MAP_initUnit();
  // A unit counts as free while its id is 0, so any other value makes the search pass on to unit
  // 1.
  MapUnit[0].id = 0x55;  // taken
  // The group has to be set before the script runs, because the unit's sequence record takes it
  // over at creation.
  XTK_peerGroup[1] = 6;
  rig.run("PeerScript", "unit");
  sMapUnit *u = (sMapUnit *)(uintptr_t)peer();
  ASSERT_EQ(u, &MapUnit[1]);
  EXPECT_EQ(u->index, 1);
  EXPECT_EQ(u->id, 0);
  // 511 has the lowest nine bits set.
  EXPECT_EQ(u->anim.curve_mask, 511);
  const sUnitSequence &r = unitSequence[1];
  EXPECT_EQ(r.group, 6);
  EXPECT_EQ(r.axis[0], 1.0f);
  EXPECT_EQ(r.axis[3], 1.0f);
  EXPECT_EQ(r.pivot.w, 1.0f);
  ScriptThread *t = JTHREAD_get(u->script_object);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, JTHREAD_ALG_UNIT);
  EXPECT_EQ(t->step, JTHREAD_defaultUnit);
  EXPECT_EQ(xtk_peer_unit(u->script_object), u);
  // A full table gives no peer.
  for (sMapUnit &m : MapUnit) m.id = 1;
  rig.run("PeerScript", "unit");
  EXPECT_EQ(peer(), 0u);
  MAP_initUnit();
  // The group table is global and MAP_initUnit is not relied on to clear it, so the entry is put
  // back by hand.
  XTK_peerGroup[1] = 0;
}

// The group index wraps round instead of being refused: 5, for example, would land on entry 1.
TEST_F(Toolkit, PeerGroupsAreTakenModuloFour) {
  rig.run("PeerScript", "groups");
  EXPECT_EQ(XTK_peerGroup[1], 0x2345);
  EXPECT_EQ(XTK_peerGroup[0], 0);
}

// The peer word lies in the script object, where scripts can write to it, so the lookups have to
// check it against the real records on every use.
TEST_F(Toolkit, APeerFieldThatScriptsOverwroteIsNoPeer) {
  run_with_args("chr", "(IF)V", {0, 0});
  sActor *a = (sActor *)(uintptr_t)peer();
  ASSERT_NE(a, nullptr);
  void *object = (void *)(uintptr_t)a->script_object;
  ScriptField *f = lookupClassField(rig.load("zorv/Chr"), loadConstString2("peer", -1), 0);
  ASSERT_NE(f, nullptr);
  u32 *word = (u32 *)((u8 *)object + f->value);
  *word += 4;  // inside the table, not a record
  // Being inside the table is not enough: the address must be the exact start of a record, and
  // four bytes further on is none.
  EXPECT_EQ(xtk_peer_actor(object), nullptr);
  *word = 0x00100000;
  EXPECT_EQ(xtk_peer_actor(object), nullptr);
  EXPECT_EQ(xtk_peer_unit(object), nullptr) << "a Chr is no unit";
  EXPECT_EQ(xtk_peer_stage(object), nullptr);
}

// The matrix copies z into w, so the division is by depth. The point (2, 4, 2) has w = 2, which
// gives x = 2 / 2 * 10 + 100 = 110 and y = 4 / 2 * 20 + 200 = 240. The point (1, 1, 4) has w = 4,
// which gives x = 102.5 and y = 205.
TEST_F(Toolkit, TransformVectorProjectsWithTheCameraWork) {
  XtkTransformWork w{};
  ZglMatrix identity{};
  for (int i = 0; i < 4; i++) identity.m[i][i] = 1.0f;
  w.world_to_clip = identity;
  w.world_to_clip.m[3][3] = 0.0f;
  w.world_to_clip.m[2][3] = 1.0f;  // w = z
  w.scale = {10, 20, 1, 1};
  w.offset = {100, 200, 0, 0};
  w.object = &identity;
  const ZglVector in[2] = {{2, 4, 2, 1}, {1, 1, 4, 1}};
  ZglVector out[2];
  transformVector(out, in, 2, &w);
  EXPECT_FLOAT_EQ(out[0].x, 110.0f);
  EXPECT_FLOAT_EQ(out[0].y, 240.0f);
  EXPECT_FLOAT_EQ(out[0].z, 1.0f);
  EXPECT_FLOAT_EQ(out[0].w, 1.0f);
  EXPECT_FLOAT_EQ(out[1].x, 102.5f);
  // The second variant projects x and y in the same way but does not divide z, so the depth 4
  // comes through where the first would give 1.
  transformVector2(out, in, 2, &w);
  EXPECT_FLOAT_EQ(out[1].y, 205.0f);
  EXPECT_FLOAT_EQ(out[1].z, 4.0f) << "z as the matrix left it";
}

}  // namespace
