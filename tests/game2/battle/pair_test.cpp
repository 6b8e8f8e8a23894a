// Pair scenes (user, partner and target alone on the stage, everything put
// back exactly), the transformation (the acting unit replaced and re-created
// on its slot with its facing) and the part actors' controls.
#include "game2/battle/pair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle_turn_rig.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/load.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"

namespace {

constexpr s32 PAIR = 3, TECHNIQUE = 5;
constexpr f32 PI = 3.14159265358979f;

// Cases overwrite one pair link and one technique in the shared tables. Both records are copied in
// SetUp and written back in TearDown, so changes don't reach other cases.
struct Pair : zt::BattleTurnRig {
  PairLinkRecord keptLink{};
  TecRecord keptTec{};

  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    cmdSystemInit();
    actStockInit();
    // Cases read the event queue from its first entry, so it has to be empty at the start.
    eventQueueClear(1);
    keptLink = *pairLinkGet(PAIR);
    keptTec = *tecRecordGet(TECHNIQUE);
  }
  void TearDown() override {
    *link() = keptLink;
    *tec() = keptTec;
    zt::BattleTurnRig::TearDown();
  }
  // The tables are handed out as const. This and tec() drop the const so that a case can write its
  // own values, which is sound only together with the copies kept above.
  static PairLinkRecord *link() { return const_cast<PairLinkRecord *>(pairLinkGet(PAIR)); }
  static TecRecord *tec() { return const_cast<TecRecord *>(tecRecordGet(TECHNIQUE)); }

  // No unit, actor or entry left from an earlier case.
  static void fresh_units() {
    // A unit points to its actor and its entry, so units, actors and entries are emptied together;
    // clearing one kind alone would leave pointers to things that are gone.
    ov01ResetAll();
    zorv_actor_reset_for_tests();
    ZorvActorPoolInitDefault();
    unitInit();
    battleEntryPoolsClear();
  }
  // Faded in, as a unit standing in the fight is.
  static BattleUnit *standing(BattleUnit *u) {
    // A null unit is passed through, so the caller's ASSERT_TRUE reports the failed creation.
    if (u && u->actor) {
      u->actor->drawFlags &= ~(ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA);
      u->actor->alpha = 1.0f;
    }
    return u;
  }
  // Sets the unit's motion and then publishes it, because the actor has its own copy of the
  // position and expect_same checks both.
  static void place(BattleUnit *u, f32 x, f32 z, f32 heading) {
    u->motion.pos[0] = x, u->motion.pos[1] = 0.25f, u->motion.pos[2] = z, u->motion.pos[3] = 1.0f;
    u->motion.heading = heading;
    objPosePublish(u);
  }
  // Hidden means bound and not drawn, both at once; shown() asks for neither. A unit with only one
  // of the two is in neither state, so a half-done change fails both checks.
  static bool hidden(const BattleUnit *u) {
    return (u->flags & UNIT_BOUND) && (u->actor->drawFlags & ZORV_DRAW_HIDDEN);
  }
  static bool shown(const BattleUnit *u) {
    return !(u->flags & UNIT_BOUND) && !(u->actor->drawFlags & ZORV_DRAW_HIDDEN);
  }
  // Both calls of a two-step event.
  static void run_twice(s32 (*handler)(BattleEvent *), BattleEvent *e, const char *what) {
    eventStepStarted = 0;
    EXPECT_EQ(handler(e), 0) << what << ": the first call waits";
    EXPECT_EQ(eventStepStarted, 1) << what;
    EXPECT_EQ(handler(e), 1) << what << ": the second call finishes";
    eventStepStarted = 0;
  }
};

struct Placed {
  f32 pos[4];
  f32 heading;
};
Placed placed(const BattleUnit *u) {
  Placed p;
  memcpy(p.pos, u->motion.pos, sizeof p.pos);
  p.heading = u->motion.heading;
  return p;
}
// Compares the bytes, not the values within a tolerance: a position that was recomputed and not
// put back could differ in its last bits and would fail here.
void expect_same(const Placed &a, const BattleUnit *u, const char *what) {
  EXPECT_EQ(memcmp(a.pos, u->motion.pos, sizeof a.pos), 0) << what << ": position";
  EXPECT_EQ(memcmp(a.pos, u->actor->position, sizeof a.pos), 0) << what << ": the actor's position";
  EXPECT_EQ(memcmp(&a.heading, &u->motion.heading, sizeof a.heading), 0) << what << ": heading";
}

TEST_F(Pair, APairSceneStandsItsThreeOnTheStageHidesTheRestAndPutsEveryoneBackExactly) {
  struct Case {
    const char *what;
    s32 targetKey;
    bool allTargets;
    f32 targetZ;  // on the stage
  };
  // An enemy's distance is its defence radius in hundredths: 150 puts it at z -1.5. The target of
  // key 140 has the same radius set, but its fixed z wins. In the last case the z isn't looked at,
  // as the target isn't moved.
  const Case cases[] = {
      {"an enemy target stands at minus its defence radius", ENEMY, false, -1.5f},
      {"key 140 stands at z -10", PAIR_TARGET_KEY_NEAR, false, PAIR_TARGET_NEAR_Z},
      {"an all-target technique leaves its target off the stage", ENEMY, true, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_units();
    // The fifth unit is left out of standing(), since it plays an enemy that has already faded
    // out.
    BattleUnit *user = standing(party(1)), *partner = standing(party(2)), *by = standing(party(3)),
               *target = standing(enemy(c.targetKey)), *fallen = enemy(ENEMY + 1);
    ASSERT_TRUE(user && partner && by && target && fallen);
    // The link names the keys of both members and the price: two action levels from each, so the 5
    // set below becomes 3.
    link()->firstKey = 1, link()->secondKey = 2, link()->actionLevel = 2;
    tec()->targetFlags = c.allTargets ? 0x08 : 0;
    target->entry->record.defenceRadius = 150;
    user->cmdTarget = target;
    user->entry->actionLevel = partner->entry->actionLevel = 5;
    // Each unit gets its own place and heading, so that putting two of them back in each other's
    // place would show.
    place(user, -3.0f, -1.5f, 0.5f);
    place(partner, -3.0f, 1.5f, 0.75f);
    place(by, -3.25f, 0.1f, 1.0f);
    place(target, 3.0f, -1.25f, 4.5f);
    place(fallen, 3.0f, 1.25f, 4.0f);
    // A fallen enemy faded out before the scene stays out afterwards.
    fallen->actor->drawFlags |= ZORV_DRAW_ALPHA;
    // Hidden for a reason of its own, not through the scene. The end of the scene must not bring
    // it back along with the others.
    fallen->actor->alpha = 0.0f;
    // In the order user, partner, target, outsider; the indexes used below depend on it.
    const Placed was[] = {placed(user), placed(partner), placed(target), placed(by)};

    BattleEvent e = {EVENT_PAIR_BEGIN, {event_word_of(user), TECHNIQUE, PAIR, event_word_of(partner)}};
    zt::StderrCapture quiet;
    eventStepStarted = 0;
    // The scene begins in two calls. The first hides everyone and takes the action levels, and
    // returns 0 to be called again; the second places the three on the stage.
    ASSERT_EQ(eventPairBegin(&e), 0);
    for (BattleUnit *u : {user, partner, by, target, fallen}) EXPECT_TRUE(hidden(u)) << "everyone leaves the arena";
    EXPECT_EQ(user->entry->actionLevel, 3);
    EXPECT_EQ(partner->entry->actionLevel, 3);
    ASSERT_EQ(eventPairBegin(&e), 1);

    // Both members stand on the same spot, turned by half a circle to face down the negative z
    // axis, where the target stands with heading 0.
    for (BattleUnit *u : {user, partner}) {
      EXPECT_TRUE(shown(u));
      EXPECT_EQ(u->motion.pos[0], 0.0f);
      EXPECT_EQ(u->motion.pos[2], 0.0f);
      EXPECT_EQ(u->actor->position[2], 0.0f);
      EXPECT_FLOAT_EQ(u->motion.heading, PI);
    }
    EXPECT_TRUE(hidden(by)) << "a unit outside the pair stays hidden";
    EXPECT_TRUE(hidden(fallen));
    if (c.allTargets) {
      EXPECT_TRUE(hidden(target));
      // The target isn't merely hidden: its position hasn't been touched at all.
      expect_same(was[2], target, "an all-target technique's target");
    } else {
      EXPECT_TRUE(shown(target));
      EXPECT_EQ(target->motion.pos[0], 0.0f);
      EXPECT_FLOAT_EQ(target->motion.pos[2], c.targetZ);
      EXPECT_FLOAT_EQ(target->actor->position[2], c.targetZ);
      EXPECT_EQ(target->motion.heading, 0.0f);
    }

    // The end takes the same words as the beginning, so the event is reused with its kind changed.
    // It is a two-step event too, hence the step flag goes back to 0.
    e.kind = EVENT_PAIR_END;
    eventStepStarted = 0;
    ASSERT_EQ(eventPairEnd(&e), 0);
    // The first call of the end hides the stage and the second restores the places, so nobody is
    // seen jumping back.
    for (BattleUnit *u : {user, partner, target}) EXPECT_TRUE(hidden(u)) << "the flash hides the stage";
    ASSERT_EQ(eventPairEnd(&e), 1);
    expect_same(was[0], user, "the user");
    expect_same(was[1], partner, "the partner");
    expect_same(was[2], target, "the target");
    expect_same(was[3], by, "the unit outside");
    for (BattleUnit *u : {user, partner, by, target}) EXPECT_TRUE(shown(u)) << "back in the arena";
    EXPECT_TRUE(fallen->actor->drawFlags & ZORV_DRAW_HIDDEN) << "the faded-out unit stays out";
    eventStepStarted = 0;
  }
}

TEST_F(Pair, APairTechniqueIsQueuedForBothMembersBetweenItsSceneEvents) {
  BattleUnit *user = party(1), *partner = party(2), *target = enemy();
  ASSERT_TRUE(user && partner && target);
  link()->firstKey = 1, link()->secondKey = 2;
  user->cmdTechnique = TECHNIQUE;
  user->cmdTarget = target;
  const BattleCommand c = {CMD_TYPE_TECHNIQUE, 0, TECHNIQUE, target, PAIR, 0};
  zt::StderrCapture quiet;
  // Queues the whole scene and returns 1. Nothing has run yet; the case only reads what stands in
  // the queue.
  ASSERT_EQ(cmdPairRun(user, &c, tecRecordGet(TECHNIQUE)), 1);
  // The indexes start at -1 for "not found". A missing begin fails the first check below, and a
  // missing run or end then fails the order checks.
  s32 begin = -1, end = -1, run = -1, userCmd = 0, partnerCmd = 0, partnerEnd = 0;
  for (s32 i = 0; i < eventQueueCount; ++i) {
    const BattleEvent &e = eventQueueTable[i];
    if (e.kind == EVENT_PAIR_BEGIN) {
      begin = i;
      // event_unit counts an event's words from 1 while the word array counts from 0, so the
      // partner in word[3] is asked for as 4.
      EXPECT_EQ(event_unit(&e, 1), user);
      EXPECT_EQ(e.word[1], TECHNIQUE);
      EXPECT_EQ(e.word[2], PAIR);
      EXPECT_EQ(event_unit(&e, 4), partner);
    }
    if (e.kind == EVENT_PAIR_END) end = i;
    if (e.kind == EVENT_ATTACK_RUN) run = i;
    if (e.kind == EVENT_UNIT_COMMAND) {
      ObjCmd cmd;
      // A unit command carries the unit in word[0] and the object command from word[1] on. Copying
      // it out avoids reading the words through another type.
      memcpy(&cmd, &e.word[1], sizeof cmd);
      BattleUnit *u = event_unit(&e, 1);
      if (u == user && cmd.code == CMD_TYPE_TECHNIQUE) ++userCmd;
      if (u == partner && cmd.code == CMD_TYPE_TECHNIQUE) ++partnerCmd;
      // The partner doesn't own the turn, so its command needs an unbind of its own to release it.
      if (u == partner && cmd.code == UNIT_CMD_UNBIND) ++partnerEnd;
    }
  }
  EXPECT_GE(begin, 0);
  EXPECT_GT(run, begin);
  EXPECT_GT(end, run);
  EXPECT_EQ(userCmd, 1);
  EXPECT_EQ(partnerCmd, 1);
  EXPECT_EQ(partnerEnd, 1);

  // Without its partner in the fight nothing is queued.
  eventQueueClear(1);
  // A member who is out of the fight stops the technique before the first event: half a scene in
  // the queue would hide everyone with nobody to perform.
  partner->flags |= UNIT_OUT;
  EXPECT_EQ(cmdPairRun(user, &c, tecRecordGet(TECHNIQUE)), 0);
  EXPECT_EQ(eventQueueCount, 0);
}

TEST_F(Pair, TransformationTechniquesNameTheirTransformedKeys) {
  // Three techniques in a row have keys, 725 to 727 giving 141 to 143. The neighbours on both
  // sides and 0 give 0, which means no transformation.
  const s32 cases[][2] = {{724, 0}, {725, 141}, {726, 142}, {727, 143}, {728, 0}, {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(actionTransformSlotGet(c[0]), c[1]) << c[0];
}

// Party unit 1 on position slot `slot` facing `heading`, and an enemy;
// both standing in the arena.
struct Transform : Pair {
  // Slot positions are in hundredths: slot 2 with -420 and 60 comes out as x -4.2 and z 0.6.
  static constexpr EffectPos kSlots[] = {{-300, 0, -150, 0}, {-300, 0, 150, 0}, {-420, 0, 60, 0}, {0, 0, 0, -1}};
  BattleUnit *u = nullptr, *other = nullptr;
  // A failed ASSERT leaves this function but not the case that called it, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE. The heading is set after the slot has been taken, so that it is the
  // one in force.
  void stand(s32 slot, f32 heading) {
    effectPosTableSet(kSlots);
    u = standing(party(1)), other = standing(enemy());
    ASSERT_TRUE(u && other);
    unitLoadSnapshot(u, slot);
    u->motion.heading = heading;
    objPosePublish(u);
  }
  // The table pointer is taken back before the units are torn down, so no later case finds this
  // fixture's slots.
  void TearDown() override {
    effectPosTableSet(nullptr);
    Pair::TearDown();
  }
};

TEST_F(Transform, TheReCreatedUnitStandsOnItsSlotWithItsEarlierFacing) {
  ASSERT_NO_FATAL_FAILURE(stand(2, 1.25f));
  zt::StderrCapture quiet;
  ASSERT_EQ(unitTransformBegin(u, 726), 1);
  // The call returns success and not the unit; the transformed unit is found here. `u` has been
  // replaced and must not be used from now on.
  BattleUnit *t = ov01LastUnit;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->entry, nullptr);
  EXPECT_EQ(t->entry->key, 142);
  EXPECT_GE(unitNoGet(t), 0);
  EXPECT_EQ(t->motion.pos[0], 0.0f);
  EXPECT_EQ(t->motion.pos[2], 0.0f);
  EXPECT_FLOAT_EQ(t->motion.heading, PI);
  // The slot number travels with the new entry. It is what lets the unit find its way back after
  // standing at the stage's centre.
  EXPECT_EQ(t->entry->positionSlot, 2);
  // The key to go back to, that of the unit before it was transformed; 0 means that nobody is
  // transformed.
  EXPECT_EQ(tgtSelectState.transformKey, 1);
  EXPECT_TRUE(hidden(other)) << "the others leave the arena";
  // The transformed unit walks off before it is replaced.
  place(t, 1.0f, 0.5f, 0.3f);

  BattleUnit *r = unitRecreate(t);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->entry, nullptr);
  EXPECT_EQ(r->entry->key, 1);
  EXPECT_EQ(ov01LastUnit, r);
  EXPECT_FLOAT_EQ(r->motion.pos[0], -4.2f);
  EXPECT_FLOAT_EQ(r->motion.pos[2], 0.6f);
  EXPECT_EQ(r->entry->positionSlot, 2);
  // No tolerance here: the heading must be the stored number itself, not 0.3 from the walk or a
  // value worked out from the slot.
  EXPECT_EQ(r->motion.heading, 1.25f) << "exactly its facing before";
  // Looks through the party's side for the old key, as a re-creation that left the transformed
  // unit in its place would put the same fighter there twice. Places may be empty, so each is
  // checked before use.
  BattleUnit **party_side = nullptr;
  const s32 n = unitTblGet(0, &party_side);
  s32 transformed = 0;
  for (s32 i = 0; i < n; ++i)
    if (party_side[i] && party_side[i]->entry && party_side[i]->entry->key == 142) ++transformed;
  EXPECT_EQ(transformed, 0) << "the transformed unit is gone";

  // Ends the action for the others: the remembered key is cleared and they are shown and unbound
  // again.
  battleUnitsReset();
  EXPECT_EQ(tgtSelectState.transformKey, 0);
  EXPECT_TRUE(shown(other));
  EXPECT_FALSE(r->flags & UNIT_BOUND);
}

TEST_F(Transform, ATransformedKeyWithoutDataEndsTheActionWithTheUnitBack) {
  ASSERT_NO_FATAL_FAILURE(stand(1, 2.5f));
  zt::StderrCapture said;
  ASSERT_EQ(unitTransformBegin(u, 725), 1);
  // Taking the slot away right after the start gives the step the same state as a load that
  // failed.
  dataSlotRelease(141);  // its files could not be had
  ASSERT_EQ(dataSlotFind(141), nullptr);
  const BattleCalc calc = {ov01LastUnit, CALC_KIND_ACTION, 725, 0};
  BattleEvent action = {EVENT_ATTACK_ACTION, {}};
  // The event carries the calculation in its words, so the step can change it for whoever handles
  // the event next.
  memcpy(action.word, &calc, sizeof calc);
  attackStep = 0;
  EXPECT_EQ(unitTransformStep(&action, 0), 1) << "the first step after the loads ends it";
  EXPECT_NE(said.take().find("has no data slot"), std::string::npos);
  // Read back from the event, because the step re-created the unit and the user in `calc` is the
  // old one. The event must name the new unit, or what follows would act on one that is gone.
  BattleCalc after;
  memcpy(&after, action.word, sizeof after);
  // Checked before anything is read through the pointer: a number of 0 or more means that the unit
  // is in the table.
  ASSERT_GE(unitNoGet(after.user), 0);
  EXPECT_EQ(after.user->entry->key, 1);
  EXPECT_EQ(after.user->entry->positionSlot, 1);
  EXPECT_EQ(after.user->motion.heading, 2.5f);
  EXPECT_TRUE(shown(other)) << "the arena comes back";
  EXPECT_EQ(tgtSelectState.transformKey, 0);
}

TEST_F(Transform, TheTransformedUnitTakesTheActionsMotion) {
  ASSERT_NO_FATAL_FAILURE(stand(0, 0.5f));
  // Static, because the actor keeps this address in its animation table after the step.
  static u8 motion[16];
  DataEntryBlock block{};
  block.motion[0].address = motion;
  ov01ModelEntry = &block;
  zt::StderrCapture quiet;
  ASSERT_EQ(unitTransformBegin(u, 727), 1);
  BattleUnit *t = ov01LastUnit;
  ASSERT_TRUE(t && t->actor);
  ASSERT_NE(dataSlotFind(143), nullptr);
  const BattleCalc calc = {t, CALC_KIND_ACTION, 727, 0};
  BattleEvent action = {EVENT_ATTACK_ACTION, {}};
  memcpy(action.word, &calc, sizeof calc);
  attackStep = 0;
  // The step returns 0 while it waits for the files, so it is repeated until it moves on to step
  // 1. The limit of 100 turns a load that doesn't finish into a failed check, not an endless loop.
  for (s32 n = 0; attackStep == 0 && n < 100; ++n) ASSERT_EQ(unitTransformStep(&action, 0), 0);
  EXPECT_EQ(attackStep, 1);
  EXPECT_EQ(t->actor->animTables[1], motion);
  // The block is a local variable, so the global pointer to it must be cleared before the case
  // ends.
  ov01ModelEntry = nullptr;
}

TEST_F(Pair, PartControlsShowAndHideThePartActorAndDoNothingOnAnEmptyPlace) {
  BattleUnit *u = party(1);
  ASSERT_TRUE(u);
  // Uses the unit's own part actor if it has one and makes one otherwise, so the case doesn't
  // depend on the unit's data.
  ZorvActor *p = u->part[0] ? u->part[0] : ZorvActorAlloc();
  ASSERT_NE(p, nullptr);
  u->part[0] = p;
  u->part[1] = nullptr;
  struct Case {
    const char *what;
    void (*control)(BattleUnit *, s32);
    bool hiddenAfter;
    f32 alphaAfter;
  };
  // The hidden flag isn't reset between rows, so their order counts: resume must clear what pause
  // has set. The third control takes the part out by alpha alone, and its flag stays clear.
  const Case cases[] = {
      {"pause", unitSlotPause, true, 0.0f},
      {"resume", unitSlotResume, false, 1.0f},
      {"hide the part, show the arm", unitSlotHideShowPart, false, 0.0f},
      {"show the part, hide the arm", unitSlotShowHidePart, false, 1.0f},
  };
  for (const Case &c : cases) {
    // Halfway between the two possible results, so both 0 and 1 show that the control really did
    // something.
    p->alpha = 0.5f;
    c.control(u, 0);
    EXPECT_EQ((p->drawFlags & ZORV_DRAW_HIDDEN) != 0, c.hiddenAfter) << c.what;
    EXPECT_EQ(p->alpha, c.alphaAfter) << c.what;
    // An empty place, a place number past the parts and a null unit must all be ignored.
    c.control(u, 1);  // empty
    c.control(u, 5);  // not a place
    c.control(nullptr, 0);
  }
}

// The attack of a pair technique: an action for each member (the user's
// the run's first), one effect with two owners, the pair's first member
// first, and each hit applied once.
TEST_F(Pair, APairAttackActsForBothMembersWithOneEffectOwnedByThePairsFirstMember) {
  // Runs the same attack with the pair's members swapped. The order of the actions follows the
  // user, but the order of the effect's owners follows the link.
  const struct {
    const char *what;
    bool userFirst;
  } cases[] = {{"the user is the pair's first member", true}, {"the partner is", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The second round needs new units, since the first one's attack has changed their state.
    fresh_units();
    cmdSystemInit();
    BattleUnit *user = standing(party(1)), *partner = standing(party(2)), *target = standing(enemy());
    ASSERT_TRUE(user && partner && target);
    for (BattleUnit *u : {user, partner})
      for (s32 i = 0; i < 2; ++i)
        if (!u->part[i]) u->part[i] = ZorvActorAlloc();
    ASSERT_TRUE(user->part[1] && partner->part[1]);
    link()->firstKey = c.userFirst ? 1 : 2, link()->secondKey = c.userFirst ? 2 : 1;
    // Category 1 makes it a pair technique, and the clear target flags keep it to a single target.
    tec()->category = 1, tec()->effectType = 1, tec()->targetFlags = 0;
    user->cmdTechnique = TECHNIQUE;
    user->cmdTarget = target;
    const BattleCommand command = {CMD_TYPE_TECHNIQUE, 0, TECHNIQUE, target, PAIR, 0};
    zt::StderrCapture said;
    cmdAttackQueueAndSpend(user, &command, tecRecordGet(TECHNIQUE));
    std::vector<BattleUnit *> acting;
    const BattleEvent *run = nullptr;
    for (s32 i = 0; i < eventQueueCount; ++i) {
      const BattleEvent &e = eventQueueTable[i];
      if (e.kind == EVENT_ATTACK_ACTION) {
        BattleCalc calc;
        memcpy(&calc, e.word, sizeof calc);
        EXPECT_EQ(calc.technique, TECHNIQUE);
        EXPECT_EQ(calc.source, PAIR);
        acting.push_back(calc.user);
      }
      if (e.kind == EVENT_ATTACK_RUN) run = &e;
    }
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->word[0], 2) << "two actions";
    EXPECT_EQ(run->word[1], 1) << "one hit";
    // Going up the queue the partner's action comes first and the user's stands directly before
    // the run.
    const std::vector<BattleUnit *> order = {partner, user};
    EXPECT_EQ(acting, order) << "the user's action nearest the run";

    // Emptied so that the fields checked below can only come from this run.
    memset(&sefRequestBuffer, 0, sizeof sefRequestBuffer);
    ASSERT_EQ(eventQueueRun(), 0) << "the effects start";
    BattleUnit *first = c.userFirst ? user : partner, *second = c.userFirst ? partner : user;
    const EffectRequest &r = sefRequestBuffer;
    // The key has 50 above the low 12 bits and the technique's variant in them: with variant 3 it
    // would be 50 * 4096 + 3 = 204803.
    EXPECT_EQ(r.key, 50 << 12 | (tec()->variant & 0xFFF)) << "one pair effect";
    EXPECT_EQ(r.firstActor, first->actor);
    EXPECT_EQ(r.secondActor, second->actor);
    // For a pair effect these fields carry the part actors whatever they are called: the first
    // member's two in model and vector, the second's in callback and word6. word6 is an integer,
    // so the pointer is compared in its 32-bit form.
    EXPECT_EQ(r.model, first->part[0]);
    EXPECT_EQ(r.vector, first->part[1]);
    EXPECT_EQ(r.callback, second->part[0]);
    EXPECT_EQ(r.word6, (s32)(uintptr_t)second->part[1]);
    EXPECT_EQ(r.attachment, target->actor);
    s32 steps = 0;
    // Runs the queue until it reports its end, at most ten steps, so that an event which doesn't
    // finish fails the check below.
    while (!eventQueueRun() && ++steps < 10) {
    }
    ASSERT_LT(steps, 10);
    const std::string text = said.take();
    // Two actions share one hit. If each member applied it, the line would appear twice and the
    // target would lose its points twice.
    EXPECT_EQ(zt::occurrences(text, " hits unit " + std::to_string(unitNoGet(target)) + " for "), 1u) << text;
    EXPECT_EQ(text.find("(repeated"), std::string::npos) << text;
  }
}

// The action's motion (animation slot 1) goes to the user from place 0
// and, for a pair, to the partner from place 1; no action model, nothing.
TEST_F(Pair, TheActionsMotionGoesToTheUserAndAPairsSecondOneToThePartner) {
  BattleUnit *user = party(1), *partner = party(2);
  ASSERT_TRUE(user && partner && user->actor && partner->actor);
  link()->firstKey = 1, link()->secondKey = 2;
  static u8 motion0[16], motion1[16];
  DataEntryBlock block{};
  block.motion[0].address = motion0;
  block.motion[1].address = motion1;
  const struct {
    const char *what;
    u8 category;
    bool model;
    const void *userGets, *partnerGets;
  } cases[] = {
      {"a pair technique", 1, true, motion0, motion1},
      {"a plain technique", 0, true, motion0, nullptr},
      {"no action model", 1, false, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The actors keep their tables from row to row, so both are emptied; otherwise a motion from
    // the row before could pass for this one's.
    user->actor->animTables[1] = partner->actor->animTables[1] = nullptr;
    tec()->category = c.category;
    ov01ModelEntry = c.model ? &block : nullptr;
    BattleEvent e = {EVENT_ATTACH_REQUEST, {event_word_of(user), TECHNIQUE, PAIR, 0}};
    // Returns 1 in every row: an action without a model is done at once and must not hold up the
    // queue.
    EXPECT_EQ(unitAttachRequest(&e), 1);
    EXPECT_EQ(user->actor->animTables[1], c.userGets);
    EXPECT_EQ(partner->actor->animTables[1], c.partnerGets);
  }
  // The loads say whether the action has a model: a technique without an
  // action motion has none.
  zt::StderrCapture quiet;
  BattleEvent load = {EVENT_RESOURCES_LOAD, {event_word_of(user), TECHNIQUE, PAIR, 0}};
  for (const s16 motion : {(s16)0, (s16)7}) {
    tec()->motion = motion;
    // Pointed at the block before each load, so that the null expected for motion 0 has to be
    // written by the load and isn't just left over.
    ov01ModelEntry = &block;
    EXPECT_EQ(actionResourcesLoad(&load), 1);
    EXPECT_EQ(ov01ModelEntry, motion ? dataEntryBlockGet() : nullptr) << motion;
  }
  ov01ModelEntry = nullptr;
}

// The scene flags an effect sets on its user's entry drive the part
// actors, the enemies' showing and the selector; no entry, no change.
TEST_F(Pair, TheEffectsSceneFlagsDriveTheUsersPartsAndTheEnemies) {
  BattleUnit *u = standing(party(1)), *foe = standing(enemy());
  ASSERT_TRUE(u && foe);
  for (s32 i = 0; i < 2; ++i)
    if (!u->part[i]) u->part[i] = ZorvActorAlloc();
  ASSERT_TRUE(u->part[0] && u->part[1]);
  // What can be seen of a part after the flags are applied, plus whether a task is running that
  // will fade it.
  struct Look {
    bool hidden, translucent;
    f32 alpha;
    bool fadeTask;
  };
  // Flags, alpha and task of the four direct outcomes. In `kept` the alpha is the 0.5 each row
  // starts with, meaning untouched.
  const Look kept = {false, false, 0.5f, false}, paused = {true, false, 0.0f, false},
             resumed = {false, false, 1.0f, false}, armShown = {false, true, 0.0f, false};
  // 0x4000 turns a pause or resume into a fade. The part then stays drawn at 0.5 and gets a task,
  // because the task has only been started and hasn't run yet; a fade in also sets the alpha flag.
  const struct Case {
    const char *what;
    u32 flags;
    bool entry;
    Look part0, part1;
    bool foeBound;
  } cases[] = {
      {"no flags", 0, true, kept, kept, false},
      {"no entry", 0x100 | 0x400, false, kept, kept, false},
      {"pause part 0", 0x100, true, paused, kept, false},
      {"resume part 0", 0x200, true, resumed, kept, false},
      {"pause part 1", 0x400, true, kept, paused, false},
      {"resume part 1", 0x800, true, kept, resumed, false},
      {"part 0 out, the arm shown", 0x10, true, armShown, kept, false},
      {"part 1 out, the arm shown", 0x40, true, kept, armShown, false},
      {"part 0 in, the arm hidden", 0x20, true, resumed, kept, false},
      {"part 1 in, the arm hidden", 0x80, true, kept, resumed, false},
      {"fade part 0 out", 0x100 | 0x4000, true, {false, false, 0.5f, true}, kept, false},
      {"fade part 1 in", 0x800 | 0x4000, true, kept, {false, true, 0.5f, true}, false},
      {"bind every enemy", 0x10000000, true, kept, kept, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fade task left from an earlier row would otherwise count as one that this row started.
    ov01TaskClearAll();
    unitUnbind(foe);
    for (ZorvActor *p : {u->part[0], u->part[1]}) {
      p->drawFlags &= ~(ZORV_DRAW_HIDDEN | ZORV_DRAW_ALPHA);
      p->alpha = 0.5f;
    }
    // Empties the entry table, so the flags of the row before are gone and the row without an
    // entry really has none.
    sefRebuildEntryTable();
    if (c.entry) sefRegisterEntry(u->actor, SEF_ENTRY_ACTOR);
    // Called in every row: with no entry for the actor there is nowhere to keep the flags, and the
    // scene must stay as it is.
    sefOrEntryFlags(u->actor, c.flags);
    const BattleCalc calc = {u, CALC_KIND_ACTION, TECHNIQUE, 0};
    scenarioMtd(&calc);
    for (s32 place = 0; place < 2; ++place) {
      const ZorvActor *p = u->part[place];
      const Look &want = place == 0 ? c.part0 : c.part1;
      EXPECT_EQ((p->drawFlags & ZORV_DRAW_HIDDEN) != 0, want.hidden) << "part " << place;
      EXPECT_EQ((p->drawFlags & ZORV_DRAW_ALPHA) != 0, want.translucent) << "part " << place;
      EXPECT_EQ(p->alpha, want.alpha) << "part " << place;
      bool fading = false;
      // A task belongs to a part if its first work value is that actor. The used flag is checked
      // too, because a free slot can still hold an old pointer.
      for (const Ov01Task &t : ov01TaskTable) fading = fading || ((t.head.flags & OV01_SLOT_USED) && t.work[0].p == p);
      EXPECT_EQ(fading, want.fadeTask) << "part " << place;
    }
    EXPECT_EQ((foe->flags & UNIT_BOUND) != 0, c.foeBound);
  }
  // The last row leaves the enemy bound and an entry with flags; both are cleared here.
  unitUnbind(foe);
  sefRebuildEntryTable();
}

}  // namespace
