// The field object records: the defaults of a reset, what a reset that
// keeps persistent characters spares, release with children, child, AI slot
// and reach markers, the creation defaults from kinds and from the map's
// resource rows, bounded reads of corrupt tables, lookups, entry points.
#include "game2/field/uwamono.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "common/field/geometry.h"
#include "game2/field/game_work.h"
#include "game2/field/rg_heap.h"
#include "game2/field/uwamono_action.h"
#include "game2/motion/zorv_actor.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/spline_file.h"
#include "support/uwamono_tables.h"

namespace {

// Console address that receives the map's object table. It can be written once SetUp has mapped
// the console windows.
constexpr u32 TABLE_AT = 0x01A00000;
// Entries of the fixture map's table.
enum : s32 { DOOR, CRATE, CRATE_SH, CRATE2, CRATE2_SH, CK_BOX, RK_BOX, LAMP };

// Base of the tests here. Each one starts from reset heap, model, actor and record pools, with the
// fixture map's object table copied into console memory and its resource rows registered. The
// tests then make records by hand and call the record functions on them directly.
struct Records : testing::Test {
  // Held as a member because use_rows registers a raw pointer into these bytes, so they have to
  // outlive the test body.
  std::string rows = zt::map_object_rows(zt::fixture_map_object_rows());
  void SetUp() override {
    // Comes first, and is fatal on failure, because the memcpy to TABLE_AT below writes through
    // the console windows.
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    const std::string table = zt::map_object_table(zt::fixture_map_object_entries());
    memcpy(zt::bytes_at(TABLE_AT), table.data(), table.size());
    mapObjectTable = (PxyModel *)zt::bytes_at(TABLE_AT);
    use_rows(rows);
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    // A test may register a spline held in a local string, so the pointer is dropped before the
    // next test can read it.
    geom_set_spline_file(nullptr, 0);
  }
  // Registers the address and size of the string without copying it. The caller keeps the string
  // alive and calls this again after changing it, since an assignment may move the buffer.
  static void use_rows(const std::string &bytes) {
    mapObjectResources[MAP_OBJECT_RESOURCE_TABLE] = (void *)bytes.data();
    mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] = (u32)bytes.size();
  }
  // A record as the creating natives leave it before its defaults.
  static s32 make(u8 state, s32 source, s32 kind = -1, ZglVector at = {0, 0, 0, 1}, ZglVector turn = {0, 0, 0, 1}) {
    // The check is not fatal, because gtest's fatal ones need a void function. The early return
    // therefore keeps a failed take from indexing the array with -1.
    const s32 i = uwamono_take_record();
    EXPECT_GE(i, 0);
    if (i < 0) return i;
    UwamonoRecord &r = uwamonoRecords[i];
    // Gives every record a key of its own: record 0 gets 100, record 255 gets 355.
    r.key = (s16)(100 + i);
    r.state = state;
    r.source = source;
    r.kind = kind;
    r.position = at;
    r.rotation = turn;
    return i;
  }
  // A map object of an entry, placed and turned as its entry is.
  static s32 make_entry(s32 entry) {
    // The pose is read back from the map table, so whether two parts stand together or apart is
    // decided by the fixture entries and not by numbers repeated in a test.
    ZglVector at, turn;
    uwamonoObjectEntryPositionGet(&at, entry);
    uwamonoObjectEntryAnglesGet(&turn, entry);
    return make(UWAMONO_MAP_OBJECT, entry, -1, at, turn);
  }
  // Makes a record that owns an actor and, unless its state is the one without AI, an AI slot
  // pointing back at the record's index. Every such record shares the source 0x10000.
  static s32 make_character(u8 state) {
    const s32 i = make(state, 0x10000);
    uwamonoRecords[i].actor = ZorvActorAlloc();
    if (state != UWAMONO_PERSISTENT_NO_AI) uwamonoRecords[i].aiState = uwamono_take_state(i);
    return i;
  }
  // Asks the actor itself and not its record, so a test can save the pointer, let a reset or
  // release clear the record, and still tell whether the actor went back to its pool.
  static bool live(const ZorvActor *a) { return a && (a->stateBits & ZORV_ACTOR_IN_USE); }
};

TEST_F(Records, AFullResetGivesEveryRecordAndSlotItsDefaults) {
  // The fill makes any field the reset forgets stand out, since 0x5A bytes match none of the
  // defaults below. It also leaves garbage in the actor and slot pointers, so a reset that keeps
  // nothing must not follow them.
  memset((void *)uwamonoRecords, 0x5A, sizeof uwamonoRecords);
  memset((void *)uwamonoStates, 0x5A, sizeof uwamonoStates);
  for (UwamonoPoint &p : uwamonoPoints) p.life = 7;
  enepcLookAtReachTable[9] = 3.0f;
  enepcParamSets = this;
  const std::string spline = zt::spline_file();
  mapObjectResources[MAP_OBJECT_RESOURCE_SPLINE] = (void *)spline.data();
  mapObjectResourceBytes[MAP_OBJECT_RESOURCE_SPLINE] = (u32)spline.size();
  uwamonoResetRecords(-1, 0);
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    SCOPED_TRACE(i);
    const UwamonoRecord &r = uwamonoRecords[i];
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.flags, 0x0Au);
    EXPECT_EQ(r.cellMask, 255u);
    EXPECT_EQ(r.sizeClass, 1.0f);
    EXPECT_EQ(r.rotateTurn, 5);
    EXPECT_EQ(r.aiMode, 4);
    EXPECT_EQ(r.kind, -1);
    EXPECT_EQ(r.parent, -1);
    EXPECT_EQ(r.moveFrame, -1);
    EXPECT_EQ(r.lightDirFrame[2], -1);
    EXPECT_EQ(r.lightColour2Frame, -1);
    EXPECT_EQ(r.transition.word, -1);
    EXPECT_EQ(r.lightArea, -1);
    EXPECT_EQ(r.child, -1);
    EXPECT_EQ(r.eventIndex, -1);
    EXPECT_EQ(r.elevatorLink.elevator, -1);
    EXPECT_EQ(r.elevatorLink.value, 0);
    EXPECT_EQ(r.scale.y, 1.0f);
    EXPECT_EQ(r.position.w, 1.0f);
    EXPECT_EQ(r.collisionSize.x, 0.0f);
    EXPECT_EQ(r.collisionSize.w, 1.0f);
    EXPECT_EQ(r.actor, nullptr);
    EXPECT_EQ(r.aiState, nullptr);
    EXPECT_EQ(r.effect, nullptr);
    EXPECT_EQ(r.matrixSource, nullptr);
    // k / 4 is the row and k % 4 the column, so k % 5 == 0 picks 0, 5, 10 and 15, the diagonal of
    // an identity matrix.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(r.matrix.m[k / 4][k % 4], k % 5 == 0 ? 1.0f : 0.0f);
  }
  for (s32 s = 0; s < UWAMONO_STATES; ++s) {
    EXPECT_EQ(uwamonoStates[s].recordIndex, -1);
    EXPECT_EQ(uwamonoStates[s].slot, s);
  }
  for (const UwamonoPoint &p : uwamonoPoints) EXPECT_EQ(p.life, -1);
  EXPECT_EQ(enepcLookAtReachTable[9], 0.0f);
  EXPECT_EQ(enepcParamSets, nullptr);
  // Compares addresses: the spline is used where the resource lies and is not copied, so the
  // resource must outlive its use.
  EXPECT_EQ((const void *)DataSpline, (const void *)spline.data()) << "the spline from the fourth resource";
  mapObjectResources[MAP_OBJECT_RESOURCE_SPLINE] = nullptr;
  // Runs with the resource gone and with keeping switched on, so the old pointer has to be
  // replaced by null in that mode too.
  uwamonoResetRecords(7, 1);
  EXPECT_EQ(DataSpline, nullptr) << "taken again on every reset";
}

TEST_F(Records, KeepingPersistentCharactersSparesThemTheirActorsAndSlots) {
  // The order matters. The character that is reset takes its AI slot between those of p4 and q4,
  // so freeing it leaves a hole, and q4 behind the hole must still keep its slot.
  const s32 p4 = make_character(UWAMONO_PERSISTENT), p5 = make_character(UWAMONO_PERSISTENT_NO_AI);
  const s32 c1 = make_character(UWAMONO_CHARACTER), q4 = make_character(UWAMONO_PERSISTENT);
  // Saved before the reset, because a record that is reset loses its pointers and could no longer
  // show what became of its actor or slot.
  ZorvActor *kept[] = {uwamonoRecords[p4].actor, uwamonoRecords[p5].actor, uwamonoRecords[q4].actor};
  ZorvActor *gone = uwamonoRecords[c1].actor;
  EnepcRecord *slots[] = {uwamonoRecords[p4].aiState, uwamonoRecords[q4].aiState};
  EnepcRecord *freed = uwamonoRecords[c1].aiState;
  ASSERT_TRUE(slots[0] && slots[1] && freed);
  uwamonoResetRecords(-1, 1);
  EXPECT_EQ(uwamonoRecords[p4].state, UWAMONO_PERSISTENT);
  EXPECT_EQ(uwamonoRecords[p5].state, UWAMONO_PERSISTENT_NO_AI);
  EXPECT_EQ(uwamonoRecords[q4].state, UWAMONO_PERSISTENT);
  for (ZorvActor *a : kept) EXPECT_TRUE(live(a));
  EXPECT_EQ(uwamonoRecords[p4].actor, kept[0]);
  EXPECT_EQ(uwamonoRecords[p4].aiState, slots[0]);
  EXPECT_EQ(slots[0]->recordIndex, p4);
  EXPECT_EQ(slots[1]->recordIndex, q4) << "every persistent character keeps its slot, not only the last";
  EXPECT_EQ(uwamonoRecords[c1].state, 0);
  EXPECT_EQ(uwamonoRecords[c1].actor, nullptr);
  EXPECT_FALSE(live(gone)) << "the reset released the actor of a record it reset";
  EXPECT_EQ(freed->recordIndex, -1);

  // Without keeping: every record goes, the actors are the pool's to free.
  uwamonoResetRecords(-1, 0);
  // The two modes differ in what they free: AI slots go back either way, while actors are released
  // one by one only when persistent characters are kept. Here p4's record is empty but its actor
  // is still marked in use.
  EXPECT_EQ(uwamonoRecords[p4].state, 0);
  EXPECT_TRUE(live(kept[0])) << "left to the pool's own reinitialisation";
  EXPECT_EQ(slots[0]->recordIndex, -1);
}

TEST_F(Records, ReleaseTakesChildrenChildSlotsAndWhatTheyHide) {
  // The tree uses both kinds of link. The kid and grandkid name their parent, so release has to
  // find them from below, two levels deep, while top names the holder through its child field and
  // the holder has no parent set.
  const s32 top = make(UWAMONO_MAP_OBJECT, 3, -1);
  const s32 kid = make_character(UWAMONO_CHARACTER);
  const s32 grandkid = make(UWAMONO_MAP_PART, 40);
  const s32 holder = make(UWAMONO_EFFECT, 0x1234);
  const s32 other = make_character(UWAMONO_CHARACTER);
  uwamonoRecords[kid].parent = (s16)top;
  uwamonoRecords[grandkid].parent = (s16)kid;
  uwamonoRecords[top].child = holder;
  // Serves as a non-null address; its value means nothing.
  int fake_effect;
  uwamonoRecords[holder].effect = &fake_effect;
  ZorvActor *kidActor = uwamonoRecords[kid].actor;
  EnepcRecord *kidSlot = uwamonoRecords[kid].aiState;
  zt::StdoutCapture out;
  uwamonoReleaseRecord(top);
  EXPECT_EQ(out.take().find("ASSERTION"), std::string::npos) << "no actor is released twice";
  for (s32 i : {top, kid, grandkid, holder}) {
    EXPECT_EQ(uwamonoRecords[i].state, 0) << i;
    EXPECT_EQ(uwamonoRecords[i].parent, -1) << i;
  }
  EXPECT_EQ(uwamonoRecords[holder].effect, nullptr);
  EXPECT_FALSE(live(kidActor));
  EXPECT_EQ(kidSlot->recordIndex, -1) << "the AI slot is free again";
  EXPECT_EQ(uwamonoStateCountLeading(), 0);
  // A source is split into a mask word and a bit: 3 is word 0, bit 3, and 40 is word 1, bit 8, as
  // 40 = 32 + 8. Map objects and map parts go to different masks.
  EXPECT_EQ(mapSecondHideMask[0], 1u << 3) << "the map object's entry is hidden";
  EXPECT_EQ(mapMainHideMask[1], 1u << 8) << "the map part's bit 40";
  EXPECT_EQ(uwamonoRecords[other].state, UWAMONO_CHARACTER) << "an unrelated record stays";
  EXPECT_TRUE(live(uwamonoRecords[other].actor));

  // Sources past the masks and loops of parents end without harm.
  const s32 far = make(UWAMONO_MAP_PART, 300), a = make(UWAMONO_LOCATOR, 0), b = make(UWAMONO_LOCATOR, 0);
  uwamonoRecords[a].parent = (s16)b;
  uwamonoRecords[b].parent = (s16)a;
  // Far outside the 256 records, so the child link has to be range-checked before it is followed.
  uwamonoRecords[b].child = 999;
  uwamonoReleaseRecord(far);
  uwamonoReleaseRecord(a);
  EXPECT_EQ(uwamonoRecords[a].state, 0);
  EXPECT_EQ(uwamonoRecords[b].state, 0);
  // Bit 8 of word 1 is left from the grandkid above. All other words staying 0 shows that source
  // 300 was dropped and not wrapped onto another part.
  for (s32 w = 0; w < UWAMONO_HIDE_WORDS; ++w) EXPECT_EQ(mapMainHideMask[w], w == 1 ? 1u << 8 : 0u) << w;
  // The nearest indices on either side of the valid range 0 to 255; both calls must do nothing.
  uwamonoReleaseRecord(-1);
  uwamonoReleaseRecord(256);
  EXPECT_EQ(uwamonoRecords[other].state, UWAMONO_CHARACTER);
}

TEST_F(Records, ReleasingTheSelectedRecordClearsEveryReachMarker) {
  gameWork.reachDistance.current = 2.0f;
  gameWork.reachHeight.current = 1.0f;
  // The current character stands at the origin. The objects at 1 and 1.5 units lie inside the
  // reach of 2, and the bystander, about 12.7 units away, lies outside it.
  uwamonoCurrentIndex = make(UWAMONO_CHARACTER, 0x10000);
  // Two addresses for each of the three marked records, all different, so a marker that ends up in
  // the wrong record or field is noticed.
  int m[6];
  const s32 near = make(UWAMONO_MAP_OBJECT, -1, 7, {1, 0, 0, 1});
  const s32 inReach = make(UWAMONO_MAP_OBJECT, -1, 7, {0, 0, 1.5f, 1});
  const s32 keeper = make(UWAMONO_PERSISTENT, 0x10000);
  auto mark = [&](s32 i, u8 state, int k) {
    uwamonoRecords[i].reachState = state;
    uwamonoRecords[i].markerEffect1 = &m[k];
    uwamonoRecords[i].markerEffect2 = &m[k + 1];
  };
  mark(near, 1, 0);
  mark(inReach, 2, 2);
  mark(keeper, 2, 4);
  const s32 bystander = make(UWAMONO_MAP_OBJECT, -1, 8, {9, 0, 9, 1});
  uwamonoReleaseRecord(bystander);
  EXPECT_EQ(uwamonoRecords[inReach].reachState, 2) << "not the selected record: markers stay";
  EXPECT_EQ(uwamonoRecords[inReach].markerEffect1, &m[2]);

  // near is the closer of the two objects in reach. Releasing it clears the markers of inReach as
  // well, although that record itself stays.
  uwamonoReleaseRecord(near);
  EXPECT_EQ(uwamonoRecords[inReach].reachState, 0);
  EXPECT_EQ(uwamonoRecords[inReach].markerEffect1, nullptr);
  EXPECT_EQ(uwamonoRecords[inReach].markerEffect2, nullptr);
  EXPECT_EQ(uwamonoRecords[keeper].reachState, 2) << "state-4 records keep theirs";
  EXPECT_EQ(uwamonoRecords[keeper].markerEffect1, &m[4]);
}

TEST_F(Records, CreationDefaults) {
  struct Case {
    const char *what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a door takes the first row, not the one of its name",
       [] {
         const s32 d = make_entry(DOOR);
         // Starts from the flags a reset leaves, so the missing UWAMONO_FALLS below is checked
         // against a known start.
         uwamonoRecords[d].flags = UWAMONO_FLAGS_AFTER_RESET;
         ASSERT_EQ(uwamonoInitRecord(d), 1);
         const UwamonoRecord &r = uwamonoRecords[d];
         // The collision size holds half the width: 0.75 for a door 1.5 wide. That width sits
         // right on the value the break sound is chosen by, so the case pins which side the limit
         // belongs to.
         EXPECT_EQ(r.collisionSize.x, 0.75f);
         EXPECT_EQ(r.collisionSize.y, 2.0f);
         EXPECT_EQ(r.collisionSize.z, 0.5f);
         EXPECT_EQ(r.collisionSize.w, 1.0f);
         EXPECT_EQ(r.breakSound, 0x3000000) << "a width of exactly 1.5";
         EXPECT_EQ(r.collisionShape, 1);
         EXPECT_EQ(r.flags & UWAMONO_FALLS, 0u);
         EXPECT_EQ(r.doorFrames, 30);
         EXPECT_EQ(r.actionSize, 0);
         EXPECT_EQ(r.breakEffect, 0);
         EXPECT_EQ(r.doorReach, 1.0f);
       }},
      {"a map object takes its row",
       [] {
         const s32 c = make_entry(CRATE);
         // With the flags emptied first, the 0x60008 expected below is entirely what the defaults
         // set.
         uwamonoRecords[c].flags = 0;
         ASSERT_EQ(uwamonoInitRecord(c), 1);
         const UwamonoRecord &r = uwamonoRecords[c];
         EXPECT_EQ(r.collisionSize.x, 0.5f);
         EXPECT_EQ(r.collisionSize.y, 1.2f);
         EXPECT_EQ(r.collisionSize.z, 0.4f);
         EXPECT_EQ(r.actionSize, 2);
         EXPECT_EQ(r.collisionShape, 1);
         // Base and number do not overlap: 907 is 0x38B, which makes 0x100C838B. Free-standing
         // kind 11 in the next test has the same base with 8.
         EXPECT_EQ(r.breakEffect, 0x100C8000 | 907);
         EXPECT_EQ(r.breakSound, 0x2000000 + 12);
         EXPECT_EQ(r.flags, 0x60008u);
       }},
      {"a second part where its main part stands follows it rigidly",
       [] {
         // The main part's record must exist before the second part is initialised, since the
         // parent is looked up among the records in use. It does not need to be initialised
         // itself.
         const s32 c = make_entry(CRATE), sh = make_entry(CRATE_SH);
         ASSERT_EQ(uwamonoInitRecord(sh), 1);
         const UwamonoRecord &r = uwamonoRecords[sh];
         EXPECT_EQ(r.parent, c);
         EXPECT_EQ(r.followMode, 1);
         EXPECT_EQ(r.flags & UWAMONO_FALLS, UWAMONO_FALLS);
         EXPECT_EQ(r.collisionSize.x, 0.0f);
         EXPECT_EQ(r.collisionSize.w, 1.0f);
         EXPECT_EQ(r.breakSound, 0);
         EXPECT_EQ(r.breakEffect, 0);
       }},
      {"a second part apart from its turned main part keeps its own tweens",
       [] {
         const s32 c = make_entry(CRATE2), sh = make_entry(CRATE2_SH);
         ASSERT_EQ(uwamonoInitRecord(sh), 1);
         const UwamonoRecord &r = uwamonoRecords[sh];
         EXPECT_EQ(r.parent, c);
         EXPECT_EQ(r.followMode, 2);
         // The parts stand 1 apart on the first axis but share the same turn, so the position
         // offset is set and the rotation offset stays 0.
         EXPECT_FLOAT_EQ(r.parentOffset[0], 1.0f);
         EXPECT_FLOAT_EQ(r.parentRotationOffset[1], 0.0f);
       }},
      {"a second part without its main part gets no parent",
       [] {
         // Works as intended only if no crate is left from the cases above, which is why the loop
         // below runs SetUp before each case.
         const s32 sh = make_entry(CRATE_SH);
         ASSERT_EQ(uwamonoInitRecord(sh), 1);
         EXPECT_EQ(uwamonoRecords[sh].parent, -1);
       }},
      {"ck is for the human-sized player, rk for the robot",
       [] {
         const s32 ck = make_entry(CK_BOX), rk = make_entry(RK_BOX);
         // The two records start from opposite sides: ck has the flag set and must lose it, while
         // rk starts without it and must gain it.
         uwamonoRecords[ck].flags = UWAMONO_ROBOT_SIZED;
         uwamonoInitRecord(ck);
         uwamonoInitRecord(rk);
         EXPECT_EQ(uwamonoRecords[ck].flags & UWAMONO_ROBOT_SIZED, 0u);
         EXPECT_EQ(uwamonoRecords[rk].flags & UWAMONO_ROBOT_SIZED, UWAMONO_ROBOT_SIZED);
         EXPECT_EQ(uwamonoRecords[rk].collisionShape, 2);
       }},
      {"no row, or an entry the table lacks: 0 and the record as made",
       [] {
         // Entry 99 lies past the table and -7 before it. A source of -1 would not do here,
         // because that marks a free-standing object, which takes its defaults from its kind.
         const s32 lamp = make_entry(LAMP), none = make(UWAMONO_MAP_OBJECT, 99), neg = make(UWAMONO_MAP_OBJECT, -7);
         // Values no row supplies, so an early write before the lookup fails would show.
         uwamonoRecords[lamp].collisionSize = {9, 9, 9, 9};
         EXPECT_EQ(uwamonoInitRecord(lamp), 0);
         EXPECT_EQ(uwamonoRecords[lamp].collisionSize.x, 9.0f);
         EXPECT_EQ(uwamonoInitRecord(none), 0);
         EXPECT_EQ(uwamonoInitRecord(neg), 0);
         EXPECT_EQ(uwamonoInitRecord(-1), 0);
         EXPECT_EQ(uwamonoInitRecord(256), 0);
         mapObjectTable = nullptr;
         EXPECT_EQ(uwamonoInitRecord(make(UWAMONO_MAP_OBJECT, CRATE)), 0) << "no map table";
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from empty pools and restores the table pointer a case may have cleared. A
    // fatal check inside a case leaves only its lambda, so the later cases still run.
    SetUp();
    c.run();
  }
}

// A source of -1 makes the defaults come from the record's kind and not from the map's rows. These
// calls return 1 even for kinds outside the range, such as 250 and -3.
TEST_F(Records, FreeStandingKindsTakeTheirRow) {
  struct Case {
    s32 kind;
    ZglVector size;
    s32 action;
    u8 shape;
    s32 effect, sound;
    u32 flags;
    u8 pairMode;  // 7: left as it was
  };
  // Kinds 2 and 3 repeat 0 and 1 with bit 20 added to the flags: 0x6000A becomes 0x16000A. Kind
  // 250 gets the same values as 12, and the negative kind gets zeros.
  static const Case cases[] = {
      {0, {0, 0, 0, 1}, 0, 0, 0x10000035, 0x200000B, 0x6000A, 7},
      {1, {0, 0, 0, 1}, 0, 0, 0x10000035, 0x200000A, 0x6000A, 7},
      {2, {0, 0, 0, 1}, 0, 0, 0x10000035, 0x200000B, 0x16000A, 7},
      {3, {0, 0, 0, 1}, 0, 0, 0x10000035, 0x200000A, 0x16000A, 7},
      {4, {0.35f, 0.55f, 0.225f, 1}, 2, 1, 0, 0, 0x0A, 4},
      {5, {1.75f, 2.5f, 1.6f, 1}, 2, 1, 0, 0, 0x0A, 4},
      {6, {0.35f, 0.55f, 0.225f, 1}, 2, 1, 0, 0, 0x0A, 4},
      {8, {0, 0, 0, 1}, 0, 0, 0, 0, 0x0A, 7},
      {11, {0.5f, 1.0f, 0.5f, 1}, 1, 1, 0x100C8008, 0, 0x6000A, 7},
      {12, {0.25f, 0.5f, 0.25f, 1}, 2, 0, 0, 0, 0x0A, 7},
      {250, {0.25f, 0.5f, 0.25f, 1}, 2, 0, 0, 0, 0x0A, 7},
      {-3, {0, 0, 0, 1}, 0, 0, 0, 0, 0x0A, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    const s32 i = make(UWAMONO_MAP_OBJECT, -1, c.kind);
    UwamonoRecord &r = uwamonoRecords[i];
    // Sevens go in first, so an expected 0 proves that the field was written and not that it
    // happened to be empty.
    r.collisionSize = {7, 7, 7, 7};
    r.breakEffect = r.breakSound = r.actionSize = 7;
    r.pairMode = 7;
    ASSERT_EQ(uwamonoInitRecord(i), 1);
    EXPECT_EQ(r.collisionSize.x, c.size.x);
    EXPECT_EQ(r.collisionSize.y, c.size.y);
    EXPECT_EQ(r.collisionSize.z, c.size.z);
    EXPECT_EQ(r.collisionSize.w, 1.0f);
    EXPECT_EQ(r.actionSize, c.action);
    EXPECT_EQ(r.collisionShape, c.shape);
    EXPECT_EQ(r.breakEffect, c.effect);
    EXPECT_EQ(r.breakSound, c.sound);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.pairMode, c.pairMode);
    // Frees the record for the next case. Flags such as 0x60000 must not carry over, as every
    // expected value is built on the 0x0A of a fresh record.
    uwamonoReleaseRecord(i);
  }
}

TEST_F(Records, CorruptResourceTablesAreReadWithinTheirBytes) {
  // Exactly as long as its rows: no end row, nothing read past them.
  const std::string open = zt::map_object_rows({{"crate", 2, 1, 0, 1, 1, 1, 0}, {"kowa"}}, false);
  // A std::string keeps a terminator after its contents, which could hide a read one byte too far.
  // An array of exactly the table's size lets a memory checker catch it.
  std::unique_ptr<char[]> exact(new char[open.size()]);
  memcpy(exact.get(), open.data(), open.size());
  mapObjectResources[MAP_OBJECT_RESOURCE_TABLE] = exact.get();
  mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] = (u32)open.size();
  // No row matches the lamp, so the search runs through the whole table and has to stop at the
  // byte count, there being no end row.
  EXPECT_EQ(uwamonoInitRecord(make_entry(LAMP)), 0);
  EXPECT_EQ(uwamonoInitRecord(make_entry(CRATE)), 1);
  // One byte less cuts the last row short, and the crate's row before it must still be found. The
  // 47 bytes further down do not cover even that first row.
  mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] = (u32)open.size() - 1;
  EXPECT_EQ(uwamonoInitRecord(make_entry(CRATE)), 1) << "the first row lies whole in the file";
  mapObjectResourceBytes[MAP_OBJECT_RESOURCE_TABLE] = 47;
  EXPECT_EQ(uwamonoInitRecord(make_entry(CRATE)), 0) << "not even one whole row";

  // Rows past the 512th are never reached.
  std::vector<zt::MapObjectRowDesc> many(600, zt::MapObjectRowDesc{"zz"});
  // Index 511 is the 512th row, the last one the search may read; index 512 below is the first one
  // out of bounds.
  many[511] = {"lamp", 1, 2, 3, 1, 1, 1, 4};
  std::string table = zt::map_object_rows(many, false);
  use_rows(table);
  EXPECT_EQ(uwamonoInitRecord(make_entry(LAMP)), 1) << "the 512th row";
  many[511] = {"zz"};
  many[512] = {"lamp"};
  table = zt::map_object_rows(many, false);
  // Registered again because assigning to the string may have moved its bytes.
  use_rows(table);
  EXPECT_EQ(uwamonoInitRecord(make_entry(LAMP)), 0) << "the 513th row";

  // A name of 12 characters without NUL matches by its 12.
  table = zt::map_object_rows({{"crate0001_sh", 1, 1, 0, 4, 4, 4, 0}, {"crate"}});
  use_rows(table);
  const s32 sh = make_entry(CRATE_SH);
  ASSERT_EQ(uwamonoInitRecord(sh), 1);
  EXPECT_EQ(uwamonoRecords[sh].collisionSize.x, 0.0f) << "still a second part";
  mapObjectResources[MAP_OBJECT_RESOURCE_TABLE] = nullptr;
  EXPECT_EQ(uwamonoInitRecord(make_entry(CRATE)), 0) << "no resource table";
}

TEST_F(Records, LookupsOnAnEmptyAndAFullTable) {
  EXPECT_EQ(uwamonoFindIndexByKey(100), -1);
  EXPECT_EQ(uwamonoFindIndexByShortKey(0), -1) << "free records have no key";
  // Arguments are state and source. A miss here is 256, the record count, while the two key
  // lookups report a miss as -1, so callers cannot test both the same way.
  EXPECT_EQ(uwamonoFindRecord(2, 5), 256);
  EXPECT_EQ(uwamonoCountLeadingInUse(), 0);
  EXPECT_EQ(uwamonoStateCountLeading(), 0);
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    ASSERT_EQ(make(UWAMONO_MAP_OBJECT, i), i);
    // These keys are negative once stored as s16 but are looked up as positive numbers. Record 77
    // has 0x80E7, stored as -32537, and must still be found by 0x80E7. The step of 3 leaves gaps
    // such as 0x8001 for the misses.
    uwamonoRecords[i].key = (s16)(0x8000 + 3 * i);
  }
  EXPECT_EQ(uwamonoCountLeadingInUse(), 256);
  EXPECT_EQ(uwamonoFindIndexByKey(0x8000 + 3 * 77), 77);
  EXPECT_EQ(uwamonoFindIndexByShortKey(0x7FFF0000 | (0x8000 + 3 * 255)), 255) << "the low 16 bits";
  EXPECT_EQ(uwamonoFindIndexByKey(0x8001), -1);
  EXPECT_EQ(uwamonoFindRecord(2, 200), 200);
  EXPECT_EQ(uwamonoFindRecord(1, 200), 256);
  zt::StderrCapture log;
  EXPECT_EQ(uwamono_take_record(), -1) << "a 257th creation";
  // Also checks the order: with nothing freed in between, slots are handed out from index 0
  // upwards.
  for (s32 s = 0; s < UWAMONO_STATES; ++s) ASSERT_EQ(uwamono_take_state(s), &uwamonoStates[s]);
  EXPECT_EQ(uwamono_take_state(40), nullptr) << "a 33rd slot";
  const std::string said = log.take();
  EXPECT_EQ(zt::times_said(said, "field object records are in use: the object is not made"), 1u) << said;
  EXPECT_EQ(zt::times_said(said, "AI slots are in use: record 40 gets none"), 1u) << said;
  // The count stops at the first free slot. With slot 5 freed it reports 5, although 31 slots are
  // still in use, so it is not a total. The record count behaves the same way when record 9 is
  // emptied.
  uwamonoStates[5].recordIndex = -1;
  EXPECT_EQ(uwamonoStateCountLeading(), 5);
  uwamonoRecords[9].state = 0;
  EXPECT_EQ(uwamonoCountLeadingInUse(), 9);
  // Record 9 still holds the key 0x8000 + 27, but its state is 0, and lookups skip free records.
  EXPECT_EQ(uwamonoFindIndexByKey(0x8000 + 27), -1);
}

TEST_F(Records, EntryPointsAndEntryPoses) {
  ZglVector out = {5, 5, 5, 5};
  EXPECT_EQ(uwamonoFindEntry(7), -1);
  // A scene without entry points gives -1, while a key that is merely absent gives 0 further down.
  // That 0 is also the angle of the entry with key 4, so the result alone does not tell whether a
  // key was found.
  EXPECT_EQ(uwamonoGetEntryPose(7, &out), -1.0f) << "a scene without entry points";
  // Each entry is a position, an angle and a key. The angle counts 4096 to a full turn, so 1024
  // gives a quarter turn, pi / 2.
  const UwamonoEntry entries[] = {{1, 2, 3, 0, 4}, {-1, 0.5f, 8, 1024, 7}, {0, 0, 0, -2048, 9}};
  const u16 count = 2;
  uwamonoEntries = entries;
  uwamonoEntryCountPtr = &count;
  EXPECT_EQ(uwamonoFindEntry(7), 1);
  EXPECT_EQ(uwamonoFindEntry(9), -1) << "past the count";
  EXPECT_FLOAT_EQ(uwamonoGetEntryPose(0x10007, &out), 3.14159265f / 2) << "the low 16 bits";
  EXPECT_EQ(out.x, -1.0f);
  EXPECT_EQ(out.y, 0.5f);
  EXPECT_EQ(out.z, 8.0f);
  EXPECT_EQ(out.w, 1.0f);
  out = {5, 5, 5, 5};
  EXPECT_EQ(uwamonoGetEntryPose(3, &out), 0.0f) << "a key no entry has";
  EXPECT_EQ(out.x, 5.0f) << "nothing written";
  // Key 4 exists and has angle 0; a null output pointer is allowed and just skips the position.
  EXPECT_EQ(uwamonoGetEntryPose(4, nullptr), 0.0f);
}

TEST_F(Records, EntryPositionsAndAngles) {
  ZglVector p, a;
  uwamonoObjectEntryPositionGet(&p, CRATE2);
  uwamonoObjectEntryAnglesGet(&a, CRATE2);
  EXPECT_EQ(p.x, -3.0f);
  EXPECT_EQ(p.z, 1.0f);
  EXPECT_EQ(p.w, 1.0f);
  EXPECT_NEAR(a.y, 0.5f, 1e-6);
  EXPECT_NEAR(a.x, 0.0f, 1e-6);
  EXPECT_NEAR(a.z, 0.0f, 1e-6);
  // An index the table lacks still writes its output: the origin with w of 1, so nothing stale is
  // left in p.
  uwamonoObjectEntryPositionGet(&p, 50);
  EXPECT_EQ(p.x, 0.0f) << "an entry the table lacks";
  EXPECT_EQ(p.w, 1.0f);

  const f32 s = std::sin(0.3f), c = std::cos(0.3f);
  struct Case {
    const char *what;
    ZglMatrix m;
    f32 x, y, z;
  };
  // The last two cases have more than one answer. The upside-down matrix is also a half turn about
  // x and y together, but a roll of +pi is expected. Looking straight up, yaw and roll turn about
  // the same axis, and both must come out as 0.
  const Case cases[] = {
      {"pitched", {{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}}, 0.3f, 0, 0},
      {"rolled", {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 0, 0, 0.3f},
      {"upside down", {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 0, 0, 3.14159265f},
      {"looking straight up", {{{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}}, 1.5707963f, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    uwamono_matrix_angles(&k.m, &a);
    EXPECT_NEAR(a.x, k.x, 1e-5);
    EXPECT_NEAR(a.y, k.y, 1e-5);
    EXPECT_NEAR(a.z, k.z, 1e-5);
    EXPECT_EQ(a.w, 1.0f);
  }
}

TEST_F(Records, RowAndEventFlagsClearApart) {
  // Everything is set first, so each clear is checked both for what it empties and for what it
  // must leave alone: the event flags survive the row clear.
  memset(gameWork.rowFlags, 1, sizeof gameWork.rowFlags);
  memset(gameWork.rowFlags2, 1, sizeof gameWork.rowFlags2);
  memset(gameWork.eventFlags, 1, sizeof gameWork.eventFlags);
  gameRowFlagsClear();
  // The or of four flags is 0 only if all four are 0, which covers both ends of both row arrays in
  // one check.
  EXPECT_EQ(gameWork.rowFlags[0] | gameWork.rowFlags[511] | gameWork.rowFlags2[0] | gameWork.rowFlags2[511], 0);
  EXPECT_EQ(gameWork.eventFlags[0], 1);
  EXPECT_EQ(gameWork.eventFlags[511], 1);
  gameEventFlagsClear();
  EXPECT_EQ(gameWork.eventFlags[0] | gameWork.eventFlags[511], 0);
}

TEST_F(Records, ActorsOfAFreedResourceLoseTheirModelData) {
  const s32 a = make_character(UWAMONO_CHARACTER), b = make_character(UWAMONO_PERSISTENT);
  // Shares the upper half 0x1 with the other record's 0x10000, so a match on part of the number
  // would wrongly strip this actor too.
  uwamonoRecords[b].source = 0x10007;
  int model, texture;
  for (s32 i : {a, b}) {
    uwamonoRecords[i].actor->model = (PxyModel *)&model;
    uwamonoRecords[i].actor->texture = &texture;
    uwamonoRecords[i].actor->pointData = &texture;
  }
  // The number is compared with the record's source, not with its key field, which make set to 100
  // plus the index.
  uwamonoActorsResetByKey(0x10000);
  EXPECT_EQ(uwamonoRecords[a].actor->model, nullptr);
  EXPECT_EQ(uwamonoRecords[a].actor->texture, nullptr);
  EXPECT_EQ(uwamonoRecords[a].actor->hierarchy, nullptr);
  EXPECT_EQ(uwamonoRecords[a].actor->pointData, nullptr);
  EXPECT_EQ(uwamonoRecords[b].actor->model, (PxyModel *)&model) << "another resource's actor keeps its model";
  // The actor loses its model data but stays in use and stays with its record.
  EXPECT_TRUE(live(uwamonoRecords[a].actor));
}

}  // namespace
