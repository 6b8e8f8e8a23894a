// Map units as the script machine makes them: free records, creation with
// the script defaults, the picture screen's hook, calls by group and the
// x-z distance.
#include "game1/field/map_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/capture.h"

namespace {

// Slot numbers in the order visit() met them; a unit's distance from the start of MapUnit is its
// slot, so tests can compare order as well as membership. SetUp empties the list between tests.
std::vector<int> visited;
void visit(sMapUnit *u) { visited.push_back((int)(u - MapUnit)); }

class MapUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    MAP_initUnit();
    // The sequences are a second table under the same slot numbers. Zeroing puts every slot in
    // group 0, which is why the group test picks other numbers.
    memset(unitSequence, 0, sizeof unitSequence);
    visited.clear();
  }
  void TearDown() override { MAP_initUnit(); }
};

TEST_F(MapUnits, InitFreesEveryRecordWithItsDefaults) {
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
    // This word holds a float's bits, so it is turned back before comparing.
    EXPECT_EQ(pc_bits_f32(u.mapping[1]), 0.5f);
  }
}

TEST_F(MapUnits, CreationTakesTheFirstFreeRecordOrNone) {
  MapUnit[0].id = 3;
  // Slot 1 has flags but still id -1: the id alone decides whether a record is free, so -1 skips
  // slot 0 and lands here.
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
  EXPECT_EQ(MAP_createUnit(64, 1), nullptr);
  EXPECT_EQ(MAP_createUnit(-2, 1), nullptr);
  // With no id of -1 left, the search for a free record has to come back empty.
  for (sMapUnit &m : MapUnit) m.id = 1;
  EXPECT_EQ(MAP_createUnit(-1, 1), nullptr);
  EXPECT_EQ(MAP_createUnitPeer(-1, 1), nullptr);
}

TEST_F(MapUnits, APeerUnitHasTheScriptDefaultsAndAFreshSequence) {
  // Leftovers in both tables under slot 2, so the checks below show that creation resets the
  // sequence along with the unit.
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
  // Set out of order on purpose. The units themselves are still free (id -1), yet they are
  // visited: membership comes from unitSequence alone.
  for (int i : {40, 3, 17}) unitSequence[i].group = 2;
  unitSequence[5].group = 3;
  MAP_callUnitGroup(2, visit);
  EXPECT_EQ(visited, (std::vector<int>{3, 17, 40}));
  visited.clear();
  MAP_callUnitGroup(2, nullptr);
  MAP_callUnitGroup(9, visit);
  EXPECT_TRUE(visited.empty());
}

TEST_F(MapUnits, StandInsSayOnceThatTheyRan) {
  zt::StderrCapture err;
  gefElevatorTask(&MapUnit[0]);
  gefElevatorTask(&MapUnit[0]);
  SEQ_rotateUnit(&MapUnit[0]);
  const std::string log = err.take();
  const std::string line = "[pc stub] map: gefElevatorTask";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  // Searching from one past the first hit keeps that line from matching itself; the second call
  // must have added none.
  EXPECT_EQ(log.find(line, at + 1), std::string::npos);
  EXPECT_NE(log.find("[pc stub] map: SEQ_rotateUnit"), std::string::npos);
}

}  // namespace
