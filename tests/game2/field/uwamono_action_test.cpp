// What field objects do: a pickup's flight, count and release, its text's
// two digits; a breakable's trigger point alerting a character for 301
// frames; doors in pairs by signal 2; the tweens' starts; a character's
// walk to its parent.
#include "game2/field/uwamono_action.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game2/battle/batdat.h"
#include "game2/field/enemy.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr s32 kPicked = 7;

class Actions : public testing::Test {
 protected:
  s16 events[4 * 4] = {};  // four rows of the field event table

  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    memset(&gameWork, 0, sizeof gameWork);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    uwamonoResetPoints();
    dataBoxClearAll();
    uwamonoCurrentIndex = uwamono_take_record();
    UwamonoRecord &p = uwamonoRecords[uwamonoCurrentIndex];
    p.state = UWAMONO_CHARACTER;
    p.position = {0, 0, 0, 1};
    p.collisionSize = {0.5f, 1.8f, 0.5f, 1};
    p.sizeClass = 1.0f;
    mapObjectResources[MAP_OBJECT_RESOURCE_EVENTS] = events;
    mapObjectResourceBytes[MAP_OBJECT_RESOURCE_EVENTS] = sizeof events;
  }
  void TearDown() override {
    mapObjectResources[MAP_OBJECT_RESOURCE_EVENTS] = nullptr;
    mapObjectResourceBytes[MAP_OBJECT_RESOURCE_EVENTS] = 0;
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  static UwamonoRecord &object(s32 kind, f32 x) {
    const s32 i = uwamono_take_record();
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_MAP_OBJECT;
    r.kind = kind;
    r.key = (s16)(50 + i);
    r.position = {x, 0, 0, 1};
    r.scale = {1, 1, 1, 1};
    r.specialFrame = -1;
    r.pair = -1;
    return r;
  }
  // One frame of the object update for `r`: its tweens and own counter as
  // the object pass advances them, then the pickups.
  static void frame(UwamonoRecord &r) {
    if (r.scaleFrame >= 0) {
      const f32 t = (f32)r.scaleFrame / r.scaleFrames;
      r.scale.x = r.scaleFrom.x + (r.scaleTo.x - r.scaleFrom.x) * t;
      if (++r.scaleFrame > r.scaleFrames) r.scaleFrame = -1;
    }
    if (r.specialFrame >= 0) r.specialFrame = r.specialFrame < r.specialFrames ? r.specialFrame + 1 : -1;
    uwamonoUpdateItemPickups();
  }
};

TEST_F(Actions, APickupFliesIsCountedOnItsSecondFrameShrinksFromThirtyAndGoesAtSixty) {
  events[1 * 4 + 1] = 2, events[1 * 4 + 2] = kPicked, events[1 * 4 + 3] = 3;  // row 1: three of item 7
  UwamonoRecord &item = object(UWAMONO_PICKUP_KIND, 2.0f);
  item.eventIndex = 1;
  const s32 index = (s32)(&item - uwamonoRecords);
  uwamonoUpdateItemPickups();
  EXPECT_EQ(item.specialFrame, -1) << "beyond the player's half width";
  item.position.x = 0.4f;
  zt::StderrCapture err;
  uwamonoUpdateItemPickups();
  ASSERT_EQ(item.specialFrame, 0) << "within it: the flight starts";
  EXPECT_EQ(item.specialFrames, 60);
  EXPECT_EQ(dataBoxChk(2, kPicked), 0);
  frame(item);  // frame 1: given
  EXPECT_EQ(dataBoxChk(2, kPicked), 3);
  EXPECT_EQ(gameWork.eventFlags[1], 1) << "the row's item-taken flag";
  EXPECT_STREQ(itemPickupMessageBuffer, "\xA4\xF2" "03" "\xB8\xC4");
  EXPECT_NE(err.take().find("field: item " + std::to_string(item.key) + " taken: type 2, id 7, count 3"),
            std::string::npos);
  for (s32 f = 2; f < 30; ++f) frame(item);
  EXPECT_EQ(item.scaleFrame, -1) << "no shrink before frame 30";
  frame(item);  // 30
  EXPECT_EQ(item.scaleFrame, 0);
  EXPECT_EQ(item.scaleFrames, 30);
  for (s32 f = 31; f < 60; ++f) frame(item);
  EXPECT_EQ(item.state, UWAMONO_MAP_OBJECT) << "still there at 59";
  EXPECT_LT(item.scale.x, 0.1f);
  frame(item);  // 60
  EXPECT_EQ(uwamonoRecords[index].state, UWAMONO_FREE) << "released";
  EXPECT_EQ(dataBoxChk(2, kPicked), 3) << "counted once";
}

// The text shows two digits whatever the row's count; a row the table has
// not gives an empty name and no count.
TEST_F(Actions, ThePickupTextKeepsToTwoDigits) {
  const struct {
    s16 count;
    s32 row;
    const char *text;
  } cases[] = {
      {7, 2, "\xA4\xF2" "07" "\xB8\xC4"},
      {100, 2, "\xA4\xF2" "99" "\xB8\xC4"},
      {5, 9, "\xA4\xF2" "00" "\xB8\xC4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count);
    events[2 * 4 + 1] = 2, events[2 * 4 + 2] = kPicked, events[2 * 4 + 3] = c.count;
    UwamonoRecord &item = object(UWAMONO_PICKUP_KIND, 0.1f);
    item.eventIndex = (s16)c.row;
    uwamonoUpdateItemPickups();
    frame(item);
    EXPECT_STREQ(itemPickupMessageBuffer, c.text);
    uwamonoReleaseRecord((s32)(&item - uwamonoRecords));
  }
}

// A kind-2 breakable leaves a point of radius 15 that alerts a character
// standing 10 away on each of 301 frames, then none.
TEST_F(Actions, ABreakablesPointAlertsACharacterFor301Frames) {
  UwamonoRecord &crate = object(2, 0);
  crate.breakSound = -1;
  crate.popRecord = crate.revealRecord = -1;
  const s32 crateIndex = (s32)(&crate - uwamonoRecords);
  const s32 e = uwamono_take_record();
  UwamonoRecord &guard = uwamonoRecords[e];
  guard.state = UWAMONO_CHARACTER;
  guard.position = {10, 0, 0, 1};
  guard.aiState = uwamono_take_state(e);
  ASSERT_NE(guard.aiState, nullptr);
  uwamonoTriggerRecord(crateIndex);
  EXPECT_EQ(uwamonoRecords[crateIndex].state, UWAMONO_FREE) << "the breakable is released";
  EXPECT_FLOAT_EQ(uwamonoPoints[0].radius, 15.0f);
  s32 alerted = 0;
  for (s32 f = 0; f < 400; ++f) {
    guard.aiState->state = 0;
    uwamonoUpdatePoints();
    alerted += guard.aiState->state == 9;
  }
  EXPECT_EQ(alerted, 301);
  EXPECT_EQ(uwamonoPoints[0].life, -1) << "free again";
  // A kind-0 breakable's point reaches 3 only.
  UwamonoRecord &pot = object(0, 0);
  pot.breakSound = -1;
  pot.popRecord = pot.revealRecord = -1;
  uwamonoTriggerRecord((s32)(&pot - uwamonoRecords));
  guard.aiState->state = 0;
  uwamonoUpdatePoints();
  EXPECT_EQ(guard.aiState->state, 0) << "10 away is beyond 3";
}

TEST_F(Actions, SignalTwoOpensAClosedDoorClosesAnOpenOneAndAMovingDoorIgnoresIt) {
  UwamonoRecord &left = object(1, 0), &right = object(1, 2);
  const s32 l = (s32)(&left - uwamonoRecords), r = (s32)(&right - uwamonoRecords);
  for (UwamonoRecord *d : {&left, &right}) {
    d->doorType = 1;
    d->doorFrames = 10;
    d->pairMode = 1;
    d->doorClosedPosition = d->position;
    d->doorOpenPosition = {d->position.x + (d == &left ? -1.0f : 1.0f), 0, 0, 1};
  }
  left.pair = r, right.pair = l;
  uwamonoSetPairMode(l, 2);
  EXPECT_EQ(left.pairMode, 0);
  EXPECT_EQ(right.pairMode, 0) << "both leaves";
  EXPECT_FLOAT_EQ(left.moveTo.x, -1.0f);
  EXPECT_FLOAT_EQ(right.moveTo.x, 3.0f);
  EXPECT_EQ(left.specialFrame, 0);
  EXPECT_EQ(left.specialFrames, 10);
  // Moving: ignored.
  uwamonoSetPairMode(r, 2);
  EXPECT_EQ(left.pairMode, 0);
  EXPECT_FLOAT_EQ(right.moveTo.x, 3.0f);
  // Done moving: the next signal closes both.
  left.specialFrame = right.specialFrame = -1;
  uwamonoSetPairMode(r, 2);
  EXPECT_EQ(left.pairMode, 1);
  EXPECT_EQ(right.pairMode, 1);
  EXPECT_FLOAT_EQ(right.moveTo.x, 2.0f);
  // Asking for the pose it has changes nothing; a record that is no door neither.
  left.specialFrame = right.specialFrame = -1;
  uwamonoSetPairMode(l, 1);
  EXPECT_EQ(left.specialFrame, -1);
  UwamonoRecord &box = object(1, 5);
  uwamonoSetPairMode((s32)(&box - uwamonoRecords), 2);
  EXPECT_EQ(box.specialFrame, -1);
}

TEST_F(Actions, TweensStartOrSetAtOnce) {
  UwamonoRecord &r = object(1, 0);
  const s32 i = (s32)(&r - uwamonoRecords);
  const ZglVector to = {3, 1, 2, 1};
  uwamonoStartMove(i, &to, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(r.position.x, 3.0f) << "0 frames: at once";
  EXPECT_EQ(r.moveFrame, -1);
  const ZglVector back = {0, 0, 0, 1};
  uwamonoStartMove(i, &back, 20, 1, -1, 0);
  EXPECT_EQ(r.moveFrame, 0);
  EXPECT_EQ(r.moveFrames, 20);
  EXPECT_FLOAT_EQ(r.moveFrom.x, 3.0f);
  EXPECT_TRUE(r.flags & UWAMONO_MOVE_ON_GROUND);
  const ZglVector half = {0.5f, 0.5f, 0.5f, 7};
  uwamonoStartScale(i, &half, 0);
  EXPECT_FLOAT_EQ(r.scale.y, 0.5f);
  EXPECT_FLOAT_EQ(r.scale.w, 1.0f);
  uwamonoStartTransparency(i, 12, 80);
  EXPECT_EQ(r.fadeFrames, 12);
  EXPECT_FLOAT_EQ(r.fadeTo, 80.0f);
  uwamonoStartTransparency(i, 0, 40);
  EXPECT_FLOAT_EQ(r.transparency, 40.0f);
  EXPECT_EQ(r.fadeFrame, -1);
  // A state the tweens leave alone: a locator takes a move, no scale.
  UwamonoRecord &loc = object(0, 0);
  loc.state = UWAMONO_LOCATOR;
  uwamonoStartScale((s32)(&loc - uwamonoRecords), &half, 0);
  EXPECT_FLOAT_EQ(loc.scale.x, 1.0f);
  uwamonoStartMove((s32)(&loc - uwamonoRecords), &to, 0, 0, -1, 0);
  EXPECT_FLOAT_EQ(loc.position.x, 3.0f);
}

// A character given a parent walks to it: its trail is filled evenly from
// where it stands towards the parent, read from the start and full, and its
// chase starts; without a parent nothing changes; an object following a
// character only takes the parent (no offsets).
TEST_F(Actions, ACharacterGivenAParentChasesAlongATrailTowardsIt) {
  UwamonoRecord &post = object(1, 6.4f);
  post.position.z = -3.2f;
  const s32 postIndex = (s32)(&post - uwamonoRecords);
  const s32 g = uwamono_take_record();
  UwamonoRecord &guard = uwamonoRecords[g];
  guard.state = UWAMONO_CHARACTER;
  guard.position = {0, 0, 0, 1};
  guard.parent = -1;
  guard.aiState = uwamono_take_state(g);
  ASSERT_NE(guard.aiState, nullptr);
  EnepcRecord &e = *guard.aiState;
  e.state = ENEPC_ROUTE;
  e.trailRead = e.trailWrite = 9;

  uwamonoSetTarget(g, -1, 1);
  EXPECT_EQ(guard.parent, -1);
  EXPECT_EQ(e.state, ENEPC_ROUTE) << "no parent: no chase";
  EXPECT_EQ(e.trailRead, 9);
  EXPECT_EQ(e.trailWrite, 9);

  uwamonoSetTarget(g, postIndex, 1);
  EXPECT_EQ(guard.parent, postIndex);
  EXPECT_EQ(e.state, ENEPC_CHASE);
  EXPECT_EQ(e.trailRead, 0);
  EXPECT_EQ((e.trailWrite + 1) % ENEPC_TRAIL, e.trailRead) << "full: the chase records no more";
  const struct {
    s32 point;
    f32 x, z;
  } along[] = {{0, 0, 0}, {32, 1.6f, -0.8f}, {64, 3.2f, -1.6f}, {127, 6.35f, -3.175f}};
  for (const auto &c : along) {
    EXPECT_NEAR(e.trail[c.point].x, c.x, 1e-4f) << c.point;
    EXPECT_NEAR(e.trail[c.point].y, 0.0f, 1e-4f) << c.point;
    EXPECT_NEAR(e.trail[c.point].z, c.z, 1e-4f) << c.point;
    EXPECT_FLOAT_EQ(e.trail[c.point].w, 1.0f) << c.point;
  }
  EXPECT_FLOAT_EQ(guard.position.x, 0.0f) << "it walks; it is not moved";

  // An object following the character takes it as its parent alone.
  UwamonoRecord &lamp = object(1, 2);
  lamp.followMode = 0;
  lamp.parentOffset[0] = 0.0f;
  uwamonoSetTarget((s32)(&lamp - uwamonoRecords), g, 1);
  EXPECT_EQ(lamp.parent, g);
  EXPECT_EQ(lamp.followMode, 0);
  EXPECT_FLOAT_EQ(lamp.parentOffset[0], 0.0f);
}

}  // namespace
