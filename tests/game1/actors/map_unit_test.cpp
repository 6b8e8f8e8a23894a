// Map units: free records, creation with the script defaults, the picture
// screen's hook, calls by group, the frame's update and draw, the sequence
// steps, ground heights and the map-part variants.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/field/elevator.h"
#include "game1/field/map.h"
#include "game1/nml/lex.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

// Slots are worked out from the record's address, since the group test never creates its units and
// so cannot count on their index fields.
std::vector<int> visited;
void visit(sMapUnit *u) { visited.push_back((int)(u - MapUnit)); }

class MapUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    MAP_initUnit();
    // Zeroed records belong to group 0, not to -1 as after MAP_createUnitPeer, so the group test
    // uses other numbers.
    memset(unitSequence, 0, sizeof unitSequence);
    visited.clear();
  }
  // Tests leave units pointing at actors and models on their own stack. Freeing the records here
  // drops those pointers before the next test.
  void TearDown() override { MAP_initUnit(); }
};

TEST_F(MapUnits, InitFreesEveryRecordWithItsDefaults) {
  // Dirties one record first, so the loop shows that the defaults are written and not merely still
  // there.
  MapUnit[7].flags = 0x12;
  MapUnit[7].id = 9;
  MAP_initUnit();
  for (const sMapUnit &u : MapUnit) {
    EXPECT_EQ(u.id, -1);
    EXPECT_EQ(u.flags, 0u);
    EXPECT_EQ(u.scale.y, 1.0f);
    EXPECT_EQ(u.position.w, 1.0f);
    EXPECT_EQ(u.velocity.w, 1.0f);
    EXPECT_EQ(u.mapping[0], 16u);
    // The mapping words are of mixed type: word 0 is an integer, word 1 the bits of a float.
    EXPECT_EQ(pc_bits_f32(u.mapping[1]), 0.5f);
  }
}

TEST_F(MapUnits, CreationTakesTheFirstFreeRecordOrNone) {
  // Slot 0 is taken because its id is not -1. Slot 1 has flags, a place and a callback but still
  // counts as free: the id alone decides.
  MapUnit[0].id = 3;
  MapUnit[1].flags = 0x100;
  MapUnit[1].position = {4, 5, 6, 1};
  MapUnit[1].update = MAP_updateUnitDefault;
  sMapUnit *u = MAP_createUnit(-1, 0x1234);
  ASSERT_EQ(u, &MapUnit[1]);
  EXPECT_EQ(u->index, 1);
  EXPECT_EQ(u->id, 0x1234);
  EXPECT_EQ(u->update, nullptr);
  EXPECT_EQ(u->think, nullptr);
  EXPECT_EQ(u->flags, 0x100u) << "flags and place stay for the creator";
  EXPECT_EQ(u->position.y, 5.0f);
  EXPECT_EQ(MAP_createUnit(5, 0x6025)->think, unit6003_update) << "the picture screen";
  // Valid slots are 0 to 63, and of the negative numbers only -1 asks for a search. Others give
  // null, as does a search with every record taken.
  EXPECT_EQ(MAP_createUnit(64, 1), nullptr);
  EXPECT_EQ(MAP_createUnit(-2, 1), nullptr);
  for (sMapUnit &m : MapUnit) m.id = 1;
  EXPECT_EQ(MAP_createUnit(-1, 1), nullptr);
  EXPECT_EQ(MAP_createUnitPeer(-1, 1), nullptr);
}

TEST_F(MapUnits, APeerUnitHasTheScriptDefaultsAndAFreshSequence) {
  // Leftovers of an earlier user of the slot; creation has to wipe them from both the unit and its
  // sequence record.
  unitSequence[2].request = 0x11;
  unitSequence[2].group = 4;
  unitSequence[2].handlers[0] = SEQ_moveUnitXZ;
  MapUnit[2].signal = 9;
  sMapUnit *u = MAP_createUnitPeer(2, 0x2000);
  ASSERT_EQ(u, &MapUnit[2]);
  EXPECT_EQ(u->signal, 0);
  EXPECT_EQ(u->anim.curve_mask, 511);
  EXPECT_FLOAT_EQ(u->anim.step, 1.0f / 30);
  const sUnitSequence &r = unitSequence[2];
  EXPECT_EQ(r.group, -1);
  EXPECT_EQ(r.request, 0u);
  EXPECT_EQ(r.handlers[0], nullptr);
  EXPECT_EQ(r.pivot.w, 1.0f);
  EXPECT_EQ(r.axis[0], 1.0f);
  EXPECT_EQ(r.axis[1], 0.0f);
  EXPECT_EQ(r.axis[3], 1.0f) << "axis mode: along X";
}

TEST_F(MapUnits, GroupCallsVisitTheGroupInSlotOrder) {
  // Filled out of order, so the ascending result can only come from walking the slots.
  for (int i : {40, 3, 17}) unitSequence[i].group = 2;
  unitSequence[5].group = 3;
  MAP_callUnitGroup(2, visit);
  EXPECT_EQ(visited, (std::vector<int>{3, 17, 40}));
  visited.clear();
  // A null callback and a group without members both have to pass without a call.
  MAP_callUnitGroup(2, nullptr);
  MAP_callUnitGroup(9, visit);
  EXPECT_TRUE(visited.empty());
}

// ---- the frame's update and draw

std::vector<int> updated, drawn;
void count_update(sMapUnit *u) { updated.push_back(u->index); }
void count_draw(sMapUnit *u) { drawn.push_back(u->index); }

TEST_F(MapUnits, OnlyLiveUnitsAreUpdatedAndDrawnAndSuspendedOnesOnlyDrawn) {
  // SetUp empties only visited, so these two lists are cleared here.
  updated.clear();
  drawn.clear();
  LexModel fake{};  // never entered: every unit here is hidden
  struct Case {
    s16 id;
    u32 flags;
    bool model;
    bool updates, draws;
  };
  const Case cases[] = {
      {-1, UNIT_F_HIDDEN, true, false, false},             // free
      {0x2000, UNIT_F_HIDDEN, true, true, true},           // hidden: the callback still runs
      {0x2000, UNIT_F_HIDDEN | UNIT_F_SUSPENDED, true, false, true},  // suspended: drawn only
      {0x2000, UNIT_F_HIDDEN, false, true, false},         // no model: no callback
  };
  for (int i = 0; i < 4; i++) {
    sMapUnit &u = MapUnit[i];
    // These units are filled in by hand instead of through MAP_createUnit, and the counting
    // callbacks report this field.
    u.index = (u8)i;
    u.id = cases[i].id;
    u.flags = cases[i].flags;
    u.model = cases[i].model ? &fake : nullptr;
    u.update = count_update;
    u.draw = count_draw;
  }
  MAP_updateUnit();
  MAP_drawUnit();
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(std::count(updated.begin(), updated.end(), i), cases[i].updates ? 1 : 0) << i;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), i), cases[i].draws ? 1 : 0) << i;
  }
}

// Makes a unit that is driven by its sequence record and marked busy, as for a waiting script.
// Call it before filling unitSequence[index], because creation resets that record.
sMapUnit *sequenced(int index) {
  sMapUnit *u = MAP_createUnitPeer(index, 0x2000);
  u->update = MAP_updateUnitSequence;
  u->flags |= UNIT_F_BUSY;
  return u;
}

TEST_F(MapUnits, AMoveOfTenByThreeEndsTwoPastItsTargetAndEndsTheSequence) {
  sMapUnit *u = sequenced(0);
  sUnitSequence &r = unitSequence[0];
  r.handlers[0] = SEQ_moveUnitXZ;
  r.request = SEQ_MOVE;
  // With -1 frames the step is taken as given instead of being worked out from the distance.
  r.move_frames = -1;
  r.move_step = 3.0f;
  r.move_goal[0] = 0;
  r.move_goal[2] = 10;
  // At 9 only 1 is left, but the move still takes a whole step of 3 and is not pulled back to 10.
  // The same update that reaches 12 ends the request.
  const f32 z[4] = {3, 6, 9, 12};
  for (f32 want : z) {
    MAP_updateUnit();
    EXPECT_NEAR(u->position.z, want, 1e-5f);
  }
  EXPECT_EQ(r.request, 0u);
  EXPECT_EQ(u->flags & UNIT_F_BUSY, 0u) << "the script waiting on it learns it ended";
  EXPECT_EQ(r.handlers[0], nullptr);
  EXPECT_NEAR(u->world.m[3][2], 12.0f, 1e-5f) << "the world matrix follows";
  EXPECT_NEAR(u->rotation[1], 0.0f, 1e-6f) << "it faced its way";
}

TEST_F(MapUnits, ARotationFromThreeToMinusThreeTurnsTheShortWayAndEndsExactly) {
  sMapUnit *u = sequenced(1);
  u->rotation[1] = 3.0f;
  sUnitSequence &r = unitSequence[1];
  r.handlers[1] = SEQ_rotateUnit;
  r.request = 0x4;
  // From 3 up through pi to -3 is 2 pi - 6 = 0.283 radians, so ten frames give steps of about
  // 0.028.
  r.rotate_frames[1] = 10;
  r.rotate_goal[1] = -3.0f;
  int frames = 0;
  while (r.request && frames < 40) {
    MAP_updateUnit();
    frames++;
    // On the last update the angle jumps from about 3.28 to the equal direction -3, so the rising
    // check holds only while the request stands.
    if (r.request) {
      EXPECT_GT(u->rotation[1], 3.0f) << "never back through 6 radians";
    }
  }
  EXPECT_NEAR(r.rotate_step[1], (6.2831853f - 6.0f) / 10, 1e-4f);
  EXPECT_GE(frames, 10);
  // Rounding may leave the tenth step a hair short of the goal, which costs one more update.
  EXPECT_LE(frames, 11);
  EXPECT_EQ(u->rotation[1], -3.0f);
}

TEST_F(MapUnits, AScaleStepOfTheWrongSignNeverReachesItsTarget) {
  sMapUnit *u = sequenced(2);
  sUnitSequence &r = unitSequence[2];
  r.handlers[3] = SEQ_scaleUnit;
  r.request = 0x20;
  r.scale_frames[0] = -1;
  r.scale_step[0] = -0.1f;
  r.scale_goal[0] = 2.0f;
  // Fifty steps of -0.1 take the scale from 1 to -4, away from the goal of 2, so the request stays
  // set.
  for (int i = 0; i < 50; i++) MAP_updateUnit();
  EXPECT_EQ(r.request, 0x20u);
  EXPECT_NEAR(u->scale.x, 1.0f - 5.0f, 1e-3f);
  EXPECT_EQ(r.scale_step[0], -0.1f) << "the step keeps the script's sign";
}

TEST_F(MapUnits, AMoveTowardACharacterStopsShortOfItNeverPast) {
  sActor chr{};
  chr.position = {0, 0, 10, 1};
  sMapUnit *u = sequenced(3);
  sUnitSequence &r = unitSequence[3];
  r.handlers[0] = SEQ_moveUnitChr;
  r.request = SEQ_MOVE;
  // The sequence holds a pointer to the character, so chr must live as long as the updates run.
  r.move_target = &chr;
  r.move_frames = -1;
  r.move_step = 1.0f;
  for (int i = 0; i < 40 && r.request; i++) MAP_updateUnit();
  EXPECT_EQ(r.request, 0u);
  const f32 left = chr.position.z - u->position.z;
  // The move keeps half a unit clear of the character and can stop up to one step of 1 before
  // that.
  EXPECT_GE(left, 0.5f);
  EXPECT_LE(left, 1.5f);
}

TEST_F(MapUnits, TheHeightOverAHoleStaysAsItWas) {
  // The sheet covers 4 by 4 units from the origin at height 2, so (1.5, 1.5) lies over it and (-5,
  // -5) does not.
  ur::Current ground(ur::one_mesh(ur::flat(0, 0, 1, 4, 4, 2.0f)));
  ASSERT_TRUE(ground.ok);
  ZglVector on = {1.5f, 9, 1.5f, 1}, hole = {-5, 9, -5, 1};
  MAP_getHeight(&on);
  MAP_getHeight(&hole);
  EXPECT_FLOAT_EQ(on.y, 2.0f);
  EXPECT_FLOAT_EQ(hole.y, 9.0f);
}

TEST_F(MapUnits, ScriptedUseEmptiesTheSequencesAndKeepsTheirTargets) {
  unitSequence[4].request = 0x3;
  unitSequence[4].handlers[2] = SEQ_motionUnit;
  unitSequence[4].group = 7;
  unitSequence[4].move_goal[0] = 5;
  MapUnit[4].flags = 0x12;
  MapUnit[4].signal = 3;
  // Unlike MAP_createUnitPeer, this leaves group and goals alone; it drops only what is running
  // and puts the default update back.
  MAP_initUnitSequance();
  EXPECT_EQ(unitSequence[4].request, 0u);
  EXPECT_EQ(unitSequence[4].handlers[2], nullptr);
  EXPECT_EQ(unitSequence[4].group, 7);
  EXPECT_EQ(unitSequence[4].move_goal[0], 5.0f);
  EXPECT_EQ(MapUnit[4].flags, 0u);
  EXPECT_EQ(MapUnit[4].signal, 0);
  EXPECT_EQ(MapUnit[4].update, MAP_updateUnitDefault);
}

// A map model of four parts in console memory, current for one test.
struct MapModel {
  static constexpr u32 AT = 0x00400000;
  MapModel() {
    zt::LexModelDesc d = zt::rigid_model(4);
    d.parts[0].material_flags = LEX_MAT_MAP;
    model = (LexModel *)(uintptr_t)zt::write_lex(AT, d).model;
    res.model = model;
    // Part units find their model through this global, so it has to be set before any of their
    // updates run.
    GameLoopState.mapResource = &res;
  }
  // res goes away with this object, so the global must stop pointing at it.
  ~MapModel() { GameLoopState.mapResource = nullptr; }
  LexModel *model;
  sMapResource res{};
};

TEST_F(MapUnits, APartTurnedAboutItsPivotKeepsThePivotInPlace) {
  MapModel map;
  // The id, not the slot, picks the part: unit 5 with id 2 writes matrix 2.
  sMapUnit *u = MAP_createUnitPeer(5, 2);
  zglMatrixUnit(&u->world);
  u->rotation[1] = 1.5707964f;
  unitSequence[5].pivot = {1, 0, 0, 1};
  MAP_updateUnitPartsSequence2(u);
  const ZglMatrix &part = lex_matrices(map.model)[2];
  // By hand: p -> R(p - pivot) + pivot.
  ZglMatrix rot;
  zglMatrixUnit(&rot);
  zglMatrixRotY(&rot, &rot, 1.5707964f);
  // The pivot itself, which must not move, a point one unit from it, and one off it in the other
  // two axes.
  for (const ZglVector &p : {ZglVector{1, 0, 0, 1}, ZglVector{2, 0, 0, 1}, ZglVector{1, 3, -2, 1}}) {
    const ZglVector d = {p.x - 1, p.y, p.z, 1};
    ZglVector want, got;
    zglVectorMulMat(&want, &rot, &d);
    // Only x is added back, since the pivot lies on the x axis.
    want.x += 1;
    zglVectorMulMat(&got, &part, &p);
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
  }
  // The model has four parts, so id 9 names none. There is no matrix to compare; the calls have to
  // return without writing past the last one.
  MAP_createUnitPeer(6, 9);  // past the model's parts
  MAP_updateUnitPartsSequence2(&MapUnit[6]);
  MAP_updateUnitPartsSequence(&MapUnit[6]);
}

TEST_F(MapUnits, APartUnitWritesItsPartMatrixUnlessItHasAnOwner) {
  MapModel map;
  sMapUnit *u = MAP_createUnitPeer(7, 1);
  u->position = {4, 5, 6, 1};
  MAP_updateUnitPartsSequence(u);
  EXPECT_FLOAT_EQ(lex_matrices(map.model)[1].m[3][0], 4.0f);
  sActor owner{};
  u->owner = &owner;
  // Moved so that a write would show: the matrix must keep the 4 from before the owner was set.
  u->position.x = 9;
  MAP_updateUnitPartsSequence(u);
  EXPECT_FLOAT_EQ(lex_matrices(map.model)[1].m[3][0], 4.0f);
}

TEST_F(MapUnits, AJointBeyondTheParentsSkeletonIsNotFollowed) {
  sActor parent{};
  ZglMatrix m[2];
  zglMatrixUnit(&m[0]);
  zglMatrixUnit(&m[1]);
  parent.matrices = m;  // no joint data: the root alone
  sMapUnit *u = MAP_createUnitPeer(8, 0x2000);
  u->parent = &parent;
  // Only two matrices stand behind the parent, so following joint 5 would read past them. Without
  // joint data the actor counts as having one joint, and the draw reports that.
  u->parent_joint = 5;
  zt::StderrCapture err;
  MAP_drawUnitAt(u);
  EXPECT_NE(err.take().find("follows joint 5 of an actor of 1"), std::string::npos);
}

}  // namespace
