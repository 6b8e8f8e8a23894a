// The "runtime" natives called from scripts: scene transitions, items, the
// time attack, field objects made, flags, fog and lights, stream names,
// keys that name no object and the field set's names.
#include "game2/script/runtime_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/engine/services.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/fade.h"
#include "game2/script/pending_owners.h"
#include "game2/script/sb_fixture.h"
#include "game2/ui/text_box.h"
#include "support/capture.h"

namespace {

// The converting constructors let a test write numbers, strings and absent arguments side by side
// in one braced list.
struct Arg {
  enum Kind { VALUE, TEXT, ABSENT } kind = VALUE;
  s32 v = 0;
  const char *text = nullptr;
  Arg(s32 value) : v(value) {}
  Arg(const char *t) : kind(TEXT), text(t) {}
  static Arg none() {
    Arg a(0);
    a.kind = ABSENT;
    return a;
  }
};
// Stands in a list for an argument left out, so that the later ones keep their positions.
const Arg _ = Arg::none();

constexpr s32 PLAYER = 0, PLAYER_KEY = 100;

// Each call builds a new script and restarts the machine, but gameWork and the object records
// carry over, so a test can make one call and check its effect on the next.
class RuntimeNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    memset(&gameWork, 0, sizeof gameWork);
    // The memset leaves scene 0 here, which would read as a requested scene; -1 means none is
    // asked for.
    gameWork.nextSceneId = -1;
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
    dataBoxClearAll();
    fadeClear();
    // A player record, with no actor.
    uwamonoRecords[PLAYER].state = UWAMONO_CHARACTER;
    uwamonoRecords[PLAYER].key = PLAYER_KEY;
    uwamonoCurrentIndex = PLAYER;
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }

  // The native called from a script; its answer. `turns` more turns run
  // while the native blocks.
  s32 call(const char *name, const std::vector<Arg> &args, int turns = 0) {
    // Clears the threads of an earlier call, including one still blocked in its native, before the
    // new script starts.
    sbInit();
    runtimeRegisterNatives();
    std::vector<std::string> texts;
    std::string src = std::string(".import f runtime ") + name + "\n.globals 2\n";
    for (const Arg &a : args) {
      if (a.kind == Arg::TEXT) {
        // A text goes in as a key with tag 3. The key comes from the text's position in texts, and
        // the library below is built from the same list, so the two must stay in step.
        src += " push " + std::to_string(zt::sb_text_key((int)texts.size())) + "\n push 3\n";
        texts.push_back(a.text);
      } else {
        src += " push " + std::to_string(a.v) + "\n push " + (a.kind == Arg::ABSENT ? "0" : "1") + "\n";
      }
    }
    // After the answer is stored in global 0 the script writes 1 to global 1. That write is
    // reached only once the native has returned, so it tells a finished call from a blocked one
    // whose answer is still unset.
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n push 1\n push 1\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    // A library is linked even when no argument is a text; it then holds a single placeholder.
    libs_.push_back(zt::sb_library(texts.empty() ? std::vector<std::string>{"-"} : texts));
    std::vector<uint8_t> &lib = libs_.back();
    EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size()), 1);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    SbThread *t = &sbThreadTableGet()[0];
    sbRun(t);
    // Goes on only while the native blocks, so a call that finishes early does not use up the
    // remaining turns.
    for (int i = 0; i < turns && *l.global(1) == 0; ++i) sbRun(t);
    last_done_ = *l.global(1) == 1;
    return *l.global(0);
  }
  bool done() const { return last_done_; }
  // Keeps every linked library alive until the fixture ends. A deque does not move its elements
  // when one is added at the back, so references to earlier ones stay valid.
  std::deque<std::vector<uint8_t>> libs_;
  bool last_done_ = false;
};

TEST_F(RuntimeNatives, JumpWithoutFramesSetsTheNextSceneAtOnceWithFramesOnlyTheTransition) {
  // The arguments are scene, entry point, mode and frames. With 0 frames the scene is set within
  // the call itself, and mode 1 also sets the replay flag.
  EXPECT_EQ(call("jumpCF", {7002, 3, 1, 0}), 1);
  EXPECT_EQ(gameWork.nextSceneId, 7002);
  EXPECT_EQ(gameWork.entryPoint, 3);
  EXPECT_EQ(uwamonoRecords[PLAYER].transition.values[0], -1) << "done at once";
  EXPECT_EQ(gameWork.flags & (GAME_FLAG_MESSAGE | GAME_FLAG_REPLAY_INPUT | GAME_FLAG_NO_MENUS),
            GAME_FLAG_MESSAGE | GAME_FLAG_REPLAY_INPUT | GAME_FLAG_NO_MENUS);

  // 30 frames (the default): only the player's transition block, and a fade.
  gameWork.nextSceneId = -1;
  gameWork.flags = 0;
  // The word is the countdown and -1 is its idle value; a jump is taken only when no countdown is
  // running.
  uwamonoRecords[PLAYER].transition.word = -1;
  EXPECT_EQ(call("jumpCF", {7003, 4, 2}), 1);
  EXPECT_EQ(gameWork.nextSceneId, -1);
  // A reference to the live record, so the check at the end sees whether the second jump overwrote
  // the target.
  const UwamonoTransition &tr = uwamonoRecords[PLAYER].transition;
  EXPECT_EQ(tr.word, 30);
  EXPECT_EQ(tr.values[0], 0);
  EXPECT_EQ(tr.values[1], 7003);
  EXPECT_EQ(tr.values[2], 4);
  EXPECT_EQ(gameWork.flags & GAME_FLAG_REPLAY_INPUT, 0u) << "mode 2 replays nothing";
  EXPECT_EQ(fadeState.frames, 30) << "the fade-out over the transition";
  // While it counts down another jump is ignored, even one at once.
  EXPECT_EQ(call("jumpCF", {7009, 1, 1, 0}), 1);
  EXPECT_EQ(gameWork.nextSceneId, -1);
  EXPECT_EQ(tr.values[1], 7003);
}

// A timed jump leaves on the frame its count runs out, not before; the step
// is the field frame's own, so nothing else (a player update, a cut-scene's
// frames) has to run for it.
TEST_F(RuntimeNatives, ATimedJumpSetsTheNextSceneWhenItsFramesHaveRun) {
  struct Case {
    s32 frames;
    s32 scene, entry;
  };
  // The one-frame case is the boundary: the loop below does not run at all and the single step
  // after it must set the scene. Its entry point of -1 has to come through unchanged.
  for (const Case c : {Case{30, 7003, 4}, Case{1, 7002, -1}, Case{3, 7001, 2}}) {
    SCOPED_TRACE(c.frames);
    gameWork.nextSceneId = gameWork.entryPoint = -1;
    gameWork.flags = 0;
    uwamonoRecords[PLAYER].transition.word = -1;
    ASSERT_EQ(call("jumpCF", {c.scene, c.entry, 2, c.frames}), 1);
    // Runs one step fewer than the count, so with 30 frames steps 1 to 29 must leave the scene
    // alone and the 30th sets it.
    for (s32 f = 1; f < c.frames; ++f) {
      uwamonoTransitionStep();
      ASSERT_EQ(gameWork.nextSceneId, -1) << "frame " << f;
    }
    uwamonoTransitionStep();
    EXPECT_EQ(gameWork.nextSceneId, c.scene);
    EXPECT_EQ(gameWork.entryPoint, c.entry);
    const UwamonoTransition &tr = uwamonoRecords[PLAYER].transition;
    EXPECT_EQ(tr.word, -1) << "idle again";
    EXPECT_EQ(tr.values[0], -1) << "done";
    // Done, it steps no more and a new jump is taken.
    gameWork.nextSceneId = -1;
    uwamonoTransitionStep();
    EXPECT_EQ(gameWork.nextSceneId, -1);
    EXPECT_EQ(call("jumpCF", {7009, 1, 1, 0}), 1);
    EXPECT_EQ(gameWork.nextSceneId, 7009);
  }
  // A size change pending (state 1) is not a scene change.
  gameWork.nextSceneId = -1;
  UwamonoTransition &tr = uwamonoRecords[PLAYER].transition;
  // The word is 1, so a step that counted this block down would finish it at once; the check that
  // it is still 1 shows the step passes over it.
  tr = UwamonoTransition{1, {1, -1, -1}};
  uwamonoTransitionStep();
  EXPECT_EQ(gameWork.nextSceneId, -1);
  EXPECT_EQ(tr.word, 1);
}

TEST_F(RuntimeNatives, ItemRemovesThreeAndTellsTheCountInTwoDigits) {
  constexpr s32 ID = 7;
  // Item numbers start at 1 and the tables at 0, so item 7 is kept at index 6.
  dataBoxQuantityTable2[ID - 1] = 5;
  textSystemInit();
  // The answer is the quantity left, 5 - 3 = 2, not the amount removed.
  EXPECT_EQ(call("Item", {2, ID, -3, 1}), 2);
  EXPECT_EQ(dataBoxQuantityTable2[ID - 1], 2);
  // The name is the item's text (none without the battle data), then the count.
  const CursorBufferEntry *notice = cursorBufferGetCurrent();
  ASSERT_NE(notice, nullptr);
  // The notice gives the amount as a positive number padded to two digits. The literal is split
  // around 03 because a hex escape takes in every hex digit that follows it.
  EXPECT_STREQ(notice->layout.text, "\xA4\xF2" "03" "\xB8\xC4\xBC\xEA\xA4\xCB\xC6\xFE\xA4\xEC\xA4\xBF\xA1\xAA");
  EXPECT_EQ(cursorBufferCount, 1);
  // Adding goes to the category's own box; no notice without notify 1.
  EXPECT_EQ(call("Item", {1, ID, 12}), 12);
  EXPECT_EQ(dataBoxQuantityTable1[ID - 1], 12);
  EXPECT_EQ(dataBoxQuantityTable2[ID - 1], 2);
  EXPECT_EQ(cursorBufferCount, 1);
  textSystemInit();
}

TEST_F(RuntimeNatives, TimeAttackOperations) {
  // State 0 runs, 1 is off and 2 is held. Operation 0 starts with the given frames, 1 stops and
  // zeroes them, 2 holds, 3 resumes and 4 only asks. Stopping, asking while off and an unknown
  // operation all answer -1, the last without changing anything.
  struct Case {
    u8 state;
    s32 frames;
    std::vector<Arg> args;
    s32 result;
    u8 state_after;
    s32 frames_after;
  } cases[] = {
      {1, 0, {4}, -1, 1, 0},           // off
      {0, 77, {4}, 77, 0, 77},         // running
      {0, 77, {2}, 77, 2, 77},         // held
      {2, 77, {3}, 77, 0, 77},         // running again
      {1, 0, {0, 900}, 900, 0, 900},   // started
      {0, 50, {1}, -1, 1, 0},          // stopped
      {0, 50, {9}, -1, 0, 50},         // unknown
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args[0].v);
    gameWork.timeAttackState = c.state;
    gameWork.timeAttackFrames = c.frames;
    EXPECT_EQ(call("TimeAttack", c.args), c.result);
    EXPECT_EQ(gameWork.timeAttackState, c.state_after);
    EXPECT_EQ(gameWork.timeAttackFrames, c.frames_after);
  }
}

TEST_F(RuntimeNatives, AnItemPickupWhoseEventRowIsTakenIsFreeAgainAtOnce) {
  gameWork.eventFlags[5] = 1;
  const s32 i = call("setNumber", {40, 8, 12, 5});
  // The answer is still a valid record index although that record has already been freed, so the
  // index alone does not show that an object exists.
  ASSERT_GE(i, 0);
  ASSERT_LT(i, UWAMONO_RECORDS);
  EXPECT_EQ(uwamonoRecords[i].state, UWAMONO_FREE);
  EXPECT_EQ(uwamonoRecords[i].kind, -1);
  EXPECT_EQ(uwamonoFindIndexByShortKey(40), -1);
  // Not taken: a map object of the item kind with the given variant.
  const s32 j = call("setNumber", {41, 8, 12, 6, 2});
  ASSERT_GE(j, 0);
  EXPECT_EQ(uwamonoRecords[j].state, UWAMONO_MAP_OBJECT);
  EXPECT_EQ(uwamonoRecords[j].kind, 14);
  EXPECT_EQ(uwamonoRecords[j].eventIndex, 6);
  EXPECT_EQ(uwamonoRecords[j].source, -1);
  EXPECT_EQ(uwamonoRecords[j].matrixSource, &uwamonoRecords[j].matrix);
  EXPECT_EQ(uwamonoFindIndexByShortKey(41), j);
  // The key alone releases it.
  EXPECT_EQ(call("setNumber", {41, _, _}), 1);
  EXPECT_EQ(uwamonoFindIndexByShortKey(41), -1);
}

// Without a disc the shared motion never loads: the native waits a frame a
// try, then makes the character without it and says so.
TEST_F(RuntimeNatives, ACharacterWaitsBoundedForTheSharedMotionThenIsMadeWithoutIt) {
  zt::StderrCapture cap;
  // With no extra turns the thread runs once and stays blocked, so its answer means nothing and no
  // record may exist yet.
  const s32 i = call("setNumber", {50, UWAMONO_PERSISTENT, 0x10002}, 0);
  EXPECT_FALSE(done()) << "blocked on the first try";
  EXPECT_EQ(uwamonoFindIndexByShortKey(50), -1);
  // Starts over with a new script and allows as many further turns as there are tries, enough for
  // the native to give up and finish.
  const s32 k = call("setNumber", {50, UWAMONO_PERSISTENT, 0x10002}, RUNTIME_MOTION_TRIES);
  (void)i;
  ASSERT_TRUE(done());
  ASSERT_GE(k, 0);
  const UwamonoRecord &r = uwamonoRecords[k];
  EXPECT_EQ(r.state, UWAMONO_PERSISTENT);
  EXPECT_EQ(r.key, 50);
  EXPECT_NE(r.actor, nullptr);
  EXPECT_NE(r.aiState, nullptr);
  EXPECT_EQ(r.aiMode, 1);
  EXPECT_EQ(r.sizeClass, UWAMONO_HUMAN_SIZE);
  EXPECT_FLOAT_EQ(r.collisionSize.y, 1.8f);
  EXPECT_EQ(r.breakEffect, UWAMONO_BREAK_EFFECT_CHARACTER);
  EXPECT_EQ(r.flags & (UWAMONO_REACHABLE | UWAMONO_REACH_BY_PLAYER), 0u);
  // The capture covers both calls and the message appears once, so the blocked first try reported
  // nothing.
  EXPECT_EQ(zt::times_said(cap.take(), "did not load in 30 frames: key 50 is made without it"), 1u);
  // A robot-sized model, without an AI slot (type 5).
  const s32 m = call("setNumber", {51, UWAMONO_PERSISTENT_NO_AI, 0x70001}, RUNTIME_MOTION_TRIES);
  ASSERT_GE(m, 0);
  EXPECT_EQ(uwamonoRecords[m].aiState, nullptr);
  EXPECT_EQ(uwamonoRecords[m].collisionShape, 2);
  EXPECT_EQ(uwamonoRecords[m].sizeClass, UWAMONO_ROBOT_SIZE);
}

// Every native taking a key does nothing with one that names no object.
TEST_F(RuntimeNatives, KeysNamingNoObjectChangeNoTable) {
  // One object with another key is present, so a native that fell back to some existing record
  // would be caught by the comparison.
  uwamonoRecords[3].state = UWAMONO_MAP_OBJECT;
  uwamonoRecords[3].key = 7;
  struct Case {
    const char *name;
    std::vector<Arg> args;
  } cases[] = {
      {"setNumber", {999, _, _}},
      {"setElevator", {999, 2, 3}},
      {"progEffect", {999, 50}},
      {"setKovi", {0, 1, 999, 1, 0, 1, 0, 50, 3}},
      {"setPlayer", {_, _, _, _, _, _, _, _, _, _, _, 999}},
      {"setPlayer", {_, _, _, _, _, _, _, _, _, _, _, -999}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UwamonoRecord> before(uwamonoRecords, uwamonoRecords + UWAMONO_RECORDS);
    zt::StderrCapture quiet;
    // The key is only the last of the twelve arguments to setPlayer, which still answers 1; the
    // other natives answer 0.
    EXPECT_EQ(call(c.name, c.args), c.name == std::string("setPlayer") ? 1 : 0);
    EXPECT_TRUE(done());
    EXPECT_EQ(memcmp(before.data(), uwamonoRecords, sizeof uwamonoRecords), 0);
  }
}

TEST_F(RuntimeNatives, WrongCountsRaiseKeyTwo) {
  // Where a native takes a fixed count, the cases lie on both sides of it: setFlag takes three, so
  // two and four fail, and getFlag takes two, so one and three fail.
  struct Case {
    const char *name;
    std::vector<Arg> args;
  } cases[] = {{"setFlag", {1, 1}}, {"setFlag", {1, 1, 1, 1}}, {"getFlag", {1}}, {"getFlag", {1, 1, 1}}, {"setNumber", {1, 2}}, {"setLocater", {1, 2, 3}},
               {"Fade", {1, 2, 3, 4}}, {"Vibration", {1, 2, 3}}, {"setKovi", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const u32 flags_before = gameWork.flags;
    zt::StderrCapture cap;
    EXPECT_EQ(call(c.name, c.args), 0);
    EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised with no slot"), 1u);
    // The error must come before any effect, so the game's flags stay as they were.
    EXPECT_EQ(gameWork.flags, flags_before);
  }
}

TEST_F(RuntimeNatives, FlagsRoundTripWithTheirWidth) {
  zglFlagsInitial();
  EXPECT_EQ(call("setFlag", {300, 4, 9}), 1);
  EXPECT_EQ(call("getFlag", {300, 4}), 9);
  EXPECT_EQ(call("getFlag", {300, _}), 1) << "width 1 when absent: the low bit";
  EXPECT_EQ(call("setFlag", {301, _, 0}), 1);
  // 9 is 1001 in binary, stored from flag 300 up. Clearing flag 301 with the default width touches
  // only a bit that is already 0, so 9 remains; a width of 4 would have cleared flag 303 too and
  // left 1.
  EXPECT_EQ(call("getFlag", {300, 4}), 9 & ~2);
}

TEST_F(RuntimeNatives, FogOfTheMapAndItsObjectsOtherTargetsChangeNothing) {
  // An object with an actor is needed, since object fog is stored in the actor while the map's fog
  // is kept in gameWork.
  ZorvActor *a = ZorvActorAlloc();
  ASSERT_NE(a, nullptr);
  uwamonoRecords[PLAYER].actor = a;
  const GameWork before = gameWork;
  zt::StderrCapture cap;
  EXPECT_EQ(call("setFog", {5, 100, 200, 300, 400, 10, 20, 30}), 0);
  EXPECT_EQ(memcmp(&before, &gameWork, sizeof gameWork), 0);
  EXPECT_EQ(a->drawFlags & ZORV_DRAW_FOG, 0u);
  EXPECT_EQ(zt::times_said(cap.take(), "runtime: setFog: target 5"), 1u);

  EXPECT_EQ(call("setFog", {-2, 100, 200, 300, 400, 10, 20, 30}), 1);
  EXPECT_EQ(gameWork.fogDistance[0], 0.0f) << "-2: the objects alone";
  EXPECT_FLOAT_EQ(a->fogDist[1], 2.0f);
  EXPECT_NE(a->drawFlags & ZORV_DRAW_FOG, 0u);

  // Target -1 sets the map and its objects together. Distances are hundredths, so 150 becomes 1.5,
  // and colours keep their values in both places.
  EXPECT_EQ(call("setFog", {-1, 150, 250, 350, 450, 40, 50, 60}), 1);
  EXPECT_FLOAT_EQ(gameWork.fogDistance[0], 1.5f);
  EXPECT_FLOAT_EQ(gameWork.fogDistance[3], 4.5f);
  EXPECT_FLOAT_EQ(gameWork.fogColour[2], 60.0f);
  EXPECT_FLOAT_EQ(a->fogDist[0], 1.5f);
  EXPECT_EQ(a->fogColour[1], 50u);
}

TEST_F(RuntimeNatives, LightsOfALightSet) {
  // A directional light: the direction normalised, w 1; r alone is grey.
  EXPECT_EQ(call("setLight", {2, 1, 128, _, _, 0, 300, 400}), 1);
  // The direction 0, 300, 400 has length 500, which gives 0, 0.6 and 0.8. Light 1 is stored at
  // index 0 because number 0 stands for the ambient light.
  EXPECT_FLOAT_EQ(gameWork.lightDirection[2][0][1], 0.6f);
  EXPECT_FLOAT_EQ(gameWork.lightDirection[2][0][2], 0.8f);
  EXPECT_FLOAT_EQ(gameWork.lightDirection[2][0][3], 1.0f);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(gameWork.lightColour[2][0][k], 0.5f) << k;
  // Ambient.
  EXPECT_EQ(call("setLight", {3, 0, 64, 128, 256, _, _, _}), 1);
  // Colours are divided by 256 here, not by 255 as in the battle set's setLight, so 64 gives 0.25
  // and 256 gives exactly 1.
  EXPECT_FLOAT_EQ(gameWork.ambientColour[3][0], 0.25f);
  EXPECT_FLOAT_EQ(gameWork.ambientColour[3][2], 1.0f);
  // The fourth light without direction or colour: off, level 0.2.
  gameWork.extraLight[4][3] = 1.0f;
  EXPECT_EQ(call("setLight", {4, 4, _, _, _, _, _, _}), 1);
  EXPECT_EQ(gameWork.extraLight[4][3], 0.0f);
  EXPECT_FLOAT_EQ(gameWork.extraLightLevel[4], 0.2f);
  // No such set or light: nothing.
  const GameWork before = gameWork;
  zt::StderrCapture quiet;
  // Set 16 and light 5 lie out of range and are refused with 0, and the byte comparison shows that
  // nothing was written.
  EXPECT_EQ(call("setLight", {16, 1, 1, 1, 1, 1, 1, 1}), 0);
  EXPECT_EQ(call("setLight", {1, 5, 1, 1, 1, 1, 1, 1}), 0);
  EXPECT_EQ(memcmp(&before, &gameWork, sizeof gameWork), 0);
}

TEST_F(RuntimeNatives, SystemCodesSetAndClearTheirBits) {
  // Codes 1, 5, 7 and 10 set a bit that 2, 6, 8 and 9 clear again; in the last pair the higher
  // code is the one that sets. Codes 3 and 11 leave the flags alone but still answer 1.
  struct Case {
    s32 code;
    u32 before, after;
  } cases[] = {{0, 0, GAME_FLAG_GAME_OVER},  {1, 0, GAME_FLAG_DROP_TEXTURES}, {2, GAME_FLAG_DROP_TEXTURES, 0},
               {3, 0, 0},                    {4, 0, GAME_FLAG_NO_SHADOW},     {5, 0, GAME_FLAG_NO_MENUS},
               {6, GAME_FLAG_NO_MENUS, 0},   {7, 0, GAME_FLAG_NO_MENUS_2},    {8, GAME_FLAG_NO_MENUS_2, 0},
               {9, GAME_FLAG_NO_FADE_IN, 0}, {10, 0, GAME_FLAG_NO_FADE_IN},   {11, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // Replaces the whole word, so the check below also catches a code that touches any other flag.
    gameWork.flags = c.before;
    EXPECT_EQ(call("System", {c.code}), 1);
    EXPECT_EQ(gameWork.flags, c.after);
  }
}

TEST_F(RuntimeNatives, StreamNamesThatLeaveTheirFolderAreRefused) {
  // A subfolder is allowed. Parent steps, a leading slash or backslash, a drive letter and an
  // empty name are not.
  struct Case {
    const char *name;
    bool ok;
  } cases[] = {{"voice01", true}, {"ev/voice01", true}, {"../save", false}, {"/etc/x", false},
               {"\\x", false},     {"c:x", false},      {"", false}};
  for (const Case &c : cases) EXPECT_EQ(runtime_stream_name_allowed(c.name), c.ok) << c.name;
  zt::StderrCapture cap;
  // A refused name still answers 1, unlike the missing text below, which answers 0.
  EXPECT_EQ(call("adx", {"../../x"}), 1);
  EXPECT_EQ(zt::times_said(cap.take(), "would leave the stream folder: refused"), 1u);
  // A text key the library does not have.
  zt::StderrCapture cap2;
  // The key goes in as a plain number, so no text is collected and the library holds just its
  // placeholder; key 40 therefore finds nothing.
  EXPECT_EQ(call("bgm", {zt::sb_text_key(40)}), 0);
  EXPECT_EQ(zt::times_said(cap2.take(), "runtime: bgm: argument 1 names no text of the library"), 1u);
}

TEST_F(RuntimeNatives, MessageSlotsAndTheAnalogQuery) {
  EXPECT_EQ(call("message", {8, 1234}), 1);
  // Query 4 gives back the id that message stored in slot 8.
  EXPECT_EQ(call("GetAnalogR", {4}), 1234);
  EXPECT_EQ(call("message", {9, 55}), 1);
  // The call for slot 9 still answers 1, so only the untouched slot shows that it was ignored.
  EXPECT_EQ(uwamonoEventIds[9], 0) << "slot 9 is not a kind";
  EXPECT_EQ(call("GetAnalogR", {0}), 0);
  EXPECT_EQ(uwamonoEventIds[8], 0);
  EXPECT_EQ(call("GetAnalogR", {2}), -1);
  // The ids are global and outlast this test, so they are put back to -1, and slot 9 to the 0
  // expected above.
  for (s32 &id : uwamonoEventIds) id = -1;
  uwamonoEventIds[9] = 0;
}

TEST_F(RuntimeNatives, TheFieldSetResolvesEveryRuntimeName) {
  sbInit();
  scriptRegisterModules();
  for (int i = 0; i < RUNTIME_NATIVES; ++i)
    EXPECT_GE(sbFindNative("runtime", runtimeNativeTable[i].name), 0) << runtimeNativeTable[i].name;
  EXPECT_STREQ(runtimeNativeTable[0].name, "setNumber");
  EXPECT_STREQ(runtimeNativeTable[RUNTIME_NATIVES - 1].name, "setMapColor");
  // The table has one more entry than RUNTIME_NATIVES, and its null name marks the end for code
  // that walks the table.
  EXPECT_EQ(runtimeNativeTable[RUNTIME_NATIVES].name, nullptr);
}

}  // namespace
