// The battle scene with counting doubles for the rest of the program: the
// step chain over spawn rows, the soft reset, the mod options' extra steps,
// the start bonus, the load thread, a script that does not link, and waits
// that give up.
#include "game2/battle/scene.h"
#include "game2/menu/zmod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/light.h"
#include "game2/engine/studio.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/menu/save_data.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/battle_natives.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// The script lies 0x2000 bytes below its library. SetUp puts both addresses into gameWork, and the
// link double checks that the sizes handed over follow from them: 0x2000 for the script, 0x10000
// for the library.
constexpr u32 SCRIPT_AT = 0x01200000, LIBRARY_AT = SCRIPT_AT + 0x2000;
// Bits of the pad's pressed and buttons words. The buttons held for the soft reset are looked up
// in another word, buttonsA.
constexpr u16 START = 0x0800, CIRCLE = 0x20;

// A unit made by a double: its battle record.
struct FakeUnit {
  // Raw bytes, read and written with memcpy at the ENTRY_ offsets. A FakeUnit pointer is passed
  // off as a BattleUnit pointer, and the entryOf double turns it back into this record.
  u8 entry[ENTRY_BYTES];
};

// What the doubles saw in one run. SetUp replaces the whole struct, so a new counter needs no
// reset line of its own.
struct Counts {
  std::vector<s32> party, enemies;  // keys made
  std::vector<std::pair<s32, s32>> threads;  // think, event of each made enemy
  // released counts the calls that free the battle script's threads, actorsReleased those that
  // free the actors. A battle played to its end makes the second call more than once.
  int sleeps = 0, scripts = 0, link = 0, start = 0, natives = 0, released = 0, actorsReleased = 0;
  int threadsCreated = 0, seUploads = 0, voiceUploads = 0, turns = 0, fades = 0, arenaClosed = 0;
  int hudParty = 0, hudBattle = 0, boostOff = 0;
  // The running total of script runs at each sleep, not the runs of that frame. Neighbours must be
  // subtracted: totals 1, 3, 5 mean two steps in each of frames 2 and 3.
  std::vector<s32> scriptsPerFrame;
  std::vector<u16> pressedSeen;  // port 0's pressed word at each script run
  std::vector<u32> effects;       // effect keys started
  std::vector<s32> stock, levels, current;
  std::vector<BattleDataSlot *> voiceOwners;
};
// Global because the doubles are lambdas stored as plain function pointers, which cannot capture
// anything. The knobs below are global for the same reason.
Counts n;

// Knobs of one run.
u8 g_party_ids[3];
// One row more than the five enemies a battle spawns, so a test can fill the sixth and see that it
// is left alone.
BattleSpawnRow g_enemy_rows[6];
// Makes pendingReads answer 1. The step chain then stays in its first load wait until a reset or
// the wait's own bound, which holds the scene still for tests that count steps.
bool g_loads_busy;
int g_reset_at_sleep;      // the soft reset is pressed when this many frames have slept, 0 never
int g_press_at_sleep = -1;  // circle newly pressed after this many sleeps
bool g_hold_circle;
// The turn double reports the battle won on this call: with 3, two calls answer 0 and the third
// answers 1.
int g_turns_to_end = 1;
s32 g_link_result = 1;
FakeUnit g_units[8];
int g_units_made;
s32 g_last_thread = -1;
// Only the addresses matter: each byte stands for one data slot, and the doubles compare or record
// the pointers without reading through them.
u8 g_slots[8];
std::vector<BattleDataSlot *> g_uploaded;
BattleDataSlot *g_nested_request;  // asked again from inside the load thread
// -2 differs from the 0 and 1 that a load request answers in these tests, so a nested request that
// did not happen cannot pass for a refused one.
s32 g_nested_result = -2;

// Takes the next of the eight records and enters it in the first free place of its side's table,
// as the spawn code expects of a create call. With the records used up it answers null. With no
// free place the unit is still returned, but no table or count knows it.
BattleUnit *make_unit(s32 key, bool party) {
  if (g_units_made >= 8) return nullptr;
  FakeUnit *u = &g_units[g_units_made++];
  memset(u, 0, sizeof *u);
  // The record's key is two bytes wide, so the value is cut to 16 bits before the copy.
  const u16 k = (u16)key;
  memcpy(u->entry + ENTRY_UNIT_KEY, &k, 2);
  memset(u->entry + ENTRY_THINK_THREAD, 0xEE, 8);  // what the spawn must overwrite
  BattleUnit **side;
  const s32 places = unitTblGet(party ? 0 : 1, &side);
  for (s32 i = 0; i < places; ++i)
    if (!side[i]) {
      side[i] = (BattleUnit *)u;
      // The conditional picks the counter itself, not a copy of it, so the increment lands in
      // unitPlNum or unitEnNum.
      ++(party ? unitPlNum : unitEnNum);
      break;
    }
  return (BattleUnit *)u;
}

// Starts from the program's own table and replaces entries one by one. What is not replaced here,
// such as pointsMul, viewReset and cameraView, still runs the real code.
BattleSceneCalls doubles() {
  BattleSceneCalls c = battle_scene_real_calls();
  c.runScripts = [] {
    ++n.scripts;
    // Port 0's word is noted at the moment scripts run, so a test can tell a frame's own step from
    // the extra steps that follow it.
    n.pressedSeen.push_back(PadData[0].pressed);
    return (s32)0;
  };
  // The entries in a chain share one function type, so a single empty lambda can be assigned
  // through all of them.
  c.windAdvance = c.actorsDoit = c.actorsDisp = c.effects = c.textUpdate = c.messagesTimed = c.messagesClose = [] {};
  c.snapshotCheck = c.clearSkipOn = c.clearSkipOff = c.overlayMode = c.effectScreenOff = c.effectScreenOn = [] {};
  // Stands for the end of a frame. It first notes the totals of the frame just done, then sets up
  // the pad for the next one, so a press at sleep 2 is seen by the steps of frame 3.
  c.sleep = [] {
    ++n.sleeps;
    n.scriptsPerFrame.push_back(n.scripts);
    // A press lasts one frame. Without this the steps of later frames would take it as new again.
    PadData[0].pressed = 0;
    PadData[0].buttons = g_hold_circle ? CIRCLE : 0;
    if (n.sleeps == g_press_at_sleep) PadData[0].pressed = PadData[0].buttons = CIRCLE;
    if (n.sleeps == g_reset_at_sleep) {
      // This comes after the circle press and replaces its pressed word, so when both knobs name
      // the same sleep the reset wins.
      PadData[0].pressed = START;
      PadData[0].buttonsA = 0x010F;
    }
  };
  c.registerNatives = [] { ++n.natives; };
  // These checks run on each link, also in the tests that expect the link to be refused. Cases
  // with bad addresses stay clear of them because the scene turns those down before it calls the
  // linker.
  c.link = [](SbImage *image, u32 size, SbLibrary *library, u32 library_size) {
    ++n.link;
    EXPECT_EQ((uintptr_t)image, SCRIPT_AT);
    EXPECT_EQ(size, LIBRARY_AT - SCRIPT_AT) << "the script runs up to its library";
    EXPECT_EQ((uintptr_t)library, LIBRARY_AT);
    EXPECT_EQ(library_size, SCRIPT_AT + 0x12000 - LIBRARY_AT);
    return g_link_result;
  };
  c.start = [](SbImage *) {
    ++n.start;
    return (s32)1;
  };
  c.releaseThreads = [](const SbImage *) {
    ++n.released;
    return (s32)0;
  };
  c.actorsReleaseAll = [] { ++n.actorsReleased; };
  c.pendingReads = [] { return (s32)(g_loads_busy ? 1 : 0); };
  c.effectLoads = [] { return (s32)0; };
  c.battleFilesLoad = [] {};
  c.streamOpen = [](s32, s32) -> const MonsMapFiles * { return nullptr; };
  // Keys with the same remainder by 8 share a slot: 16 and 40 both give slot 0, 20 gives slot 4.
  c.unitFilesLoad = [](s32 key) { return (BattleDataSlot *)&g_slots[key % 8]; };
  // Answers from g_uploaded, which the upload double does not fill. A bank therefore counts as
  // already up only when a test has pushed its slot there.
  c.voiceUploaded = [](BattleDataSlot *s) {
    for (BattleDataSlot *u : g_uploaded)
      if (u == s) return (s32)1;
    return (s32)0;
  };
  c.seUpload = [] { ++n.seUploads; };
  // Runs on the load thread, so a request made from here arrives while that thread is still at
  // work.
  c.voiceUpload = [](BattleDataSlot *s) {
    ++n.voiceUploads;
    n.voiceOwners.push_back(s);
    if (g_nested_request) g_nested_result = ov01LoadRequest(g_nested_request);
  };
  // Checks the parameters and then makes a real kernel thread. The upload doubles thus run on a
  // thread of their own, and the id is kept so that a test can see its slot used again.
  c.createThread = [](ThreadParam *p) {
    ++n.threadsCreated;
    EXPECT_EQ(p->initPriority, 8);
    EXPECT_EQ(p->stack, (void *)loadThreadStack);
    EXPECT_EQ(p->stackSize, 4096);
    return g_last_thread = CreateThread(p);
  };
  c.partyIds = [] { return (const u8 *)g_party_ids; };
  c.enemyRows = [] { return (const BattleSpawnRow *)g_enemy_rows; };
  // Places 0 to 9 exist; a row that asks for place 50 must be skipped.
  c.positionCount = [] { return (s32)10; };
  c.partyCreate = [](s32 key) {
    n.party.push_back(key);
    return make_unit(key, true);
  };
  c.enemyCreate = [](s32 key) {
    n.enemies.push_back(key);
    return make_unit(key, false);
  };
  c.entryOf = [](BattleUnit *u) { return ((FakeUnit *)u)->entry; };
  c.hudParty = [] { ++n.hudParty; };
  // Called once the enemies stand in their places, 3 to 7 of unitTbl, after the three of the
  // party. It copies out what the spawn wrote to the records, since the battle's end may empty the
  // table before a test can look.
  c.hudBattle = [] {
    ++n.hudBattle;
    // The threads the spawns left in the records.
    for (s32 i = 3; i < 8; ++i)
      if (unitTbl[i]) {
        s32 think, event;
        memcpy(&think, ((FakeUnit *)unitTbl[i])->entry + ENTRY_THINK_THREAD, 4);
        memcpy(&event, ((FakeUnit *)unitTbl[i])->entry + ENTRY_EVENT_THREAD, 4);
        n.threads.emplace_back(think, event);
      }
  };
  c.hudBefore = [] {};
  c.hudBoostOff = [] { ++n.boostOff; };
  // The result code has to be set before 1 is answered, because the scene reports it when it ends.
  c.turnStep = [] {
    ++n.turns;
    if (n.turns < g_turns_to_end) return (s32)0;
    tgtSelectState.resultCode = BATTLE_WON;
    return (s32)1;
  };
  c.victoryDone = [] { return (s32)1; };
  c.fadeOutStart = [](s32, s32) { ++n.fades; };
  c.fadeDone = [] { return (s32)1; };
  c.startEffect = [](const u8 *request) {
    u32 key;
    // The effect's key is taken from byte 28 of the request. memcpy is used since the byte pointer
    // promises no alignment for a u32.
    memcpy(&key, request + 28, 4);
    n.effects.push_back(key);
  };
  c.addStock = [](s32 k) { n.stock.push_back(k); };
  c.addLevels = [](BattleUnit *, s32 k) { n.levels.push_back(k); };
  c.addCurrent = [](BattleUnit *, s32 k) { n.current.push_back(k); };
  c.arenaClose = [] { ++n.arenaClosed; };
  c.effectsReset = c.effectsShutdown = [] {};
  return c;
}
// The scene is given this table's address, so it must outlive the battle. It also lets a test swap
// an entry after SetUp and have the scene use the new one.
BattleSceneCalls g_calls;

struct Scene : testing::Test {
  // Tests that loop over cases call TearDown and SetUp themselves between cases, so both have to
  // work when run several times in one test. A knob set before SetUp is lost.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    pc_kernel_init();
    ZorvActorPoolInitDefault();
    n = Counts{};
    memset(g_party_ids, 0, sizeof g_party_ids);
    memset(g_enemy_rows, 0, sizeof g_enemy_rows);
    g_loads_busy = false;
    g_reset_at_sleep = 0;
    g_press_at_sleep = -1;
    g_hold_circle = false;
    g_turns_to_end = 1;
    g_link_result = 1;
    g_units_made = 0;
    g_uploaded.clear();
    g_nested_request = nullptr;
    g_nested_result = -2;
    memset(&PadData[0], 0, sizeof PadData[0]);
    memset(&gameWork, 0, sizeof gameWork);
    // The mod options are read from bytes of this head, from offset 24 on. Zeroes leave battle
    // speed, fast-forward and the cheats off.
    memset(SaveData.head, 0, sizeof SaveData.head);
    gameWork.mapDataBuffer = SCRIPT_AT;
    gameWork.scriptImage = LIBRARY_AT;
    battle_scene_reset_for_tests();
    g_calls = doubles();
    battle_scene_calls_for_tests(&g_calls);
  }
  void TearDown() override {
    battle_scene_calls_for_tests(nullptr);
    ov01ResetAll();
    // A test that stops before ov01SceneEnd would leave the draw pass installed for the next one.
    sRender.renderHooks[8] = nullptr;
    zorv_actor_reset_for_tests();
    pc_kernel_init();
  }
  // A whole battle as the field loop runs it; what it said.
  std::string battle() {
    // Capture starts before the scene is entered, or the "scene entered" line would be missed.
    zt::StderrCapture err;
    ov01SceneEnter();
    EXPECT_NE(sRender.renderHooks[8], nullptr) << "the draw pass is installed";
    ov01SceneLoop();
    ov01SceneEnd();
    EXPECT_EQ(sRender.renderHooks[8], nullptr);
    return err.take();
  }
  // Row i gets place i, facing 90 + i, think thread 100 + i and event thread 200 + i. The rows
  // after the given keys keep the zeroes of SetUp, and a zero key ends the list.
  void rows(std::initializer_list<s32> keys) {
    s32 i = 0;
    for (s32 k : keys) g_enemy_rows[i++] = {k, i, 90 + i, 100 + i, 200 + i};
  }
};

// Follows one battle from entry to end with the default knobs: everything loads at once, the
// script links, and the first turn wins.
TEST_F(Scene, APartyOfTwoIsSpawnedAndTheChainReachesTheEnemies) {
  const u8 ids[3] = {3, 0, 5};
  memcpy(g_party_ids, ids, 3);
  rows({20});
  const std::string said = battle();
  EXPECT_EQ(n.party, (std::vector<s32>{3, 5})) << "the empty row leaves its place empty";
  EXPECT_EQ(unitNumGet(0), 2);
  EXPECT_EQ(n.hudParty, 1);
  EXPECT_EQ(n.enemies, (std::vector<s32>{20}));
  EXPECT_EQ(n.natives, 1);
  EXPECT_EQ(n.link, 1);
  EXPECT_EQ(n.start, 1);
  EXPECT_EQ(n.turns, 1);
  EXPECT_EQ(n.fades, 1);
  EXPECT_EQ(ov01SceneIsDone(), 1);
  // The sound-effect bank and three voice banks, each on its own thread.
  EXPECT_EQ(n.seUploads, 1);
  EXPECT_EQ(n.voiceUploads, 3);
  // One thread for the sound effects and one for the voices of each of the three units, 3, 5 and
  // 20.
  EXPECT_EQ(n.threadsCreated, 4);
  EXPECT_EQ(ov01LoadIsDone(), 1);
  EXPECT_GE(n.actorsReleased, 2) << "released at the fade's end and again at the end";
  EXPECT_EQ(n.arenaClosed, 1);
  const size_t entered = said.find("battle: scene entered"), ended = said.find("battle: scene ended, code 1");
  EXPECT_NE(entered, std::string::npos) << said;
  EXPECT_NE(ended, std::string::npos) << said;
  EXPECT_LT(entered, ended);
  // With the mod options off a frame runs one step, so steps and sleeps can be compared directly.
  EXPECT_EQ(ov01SceneFrameCount(), n.sleeps) << "every step but the last is counted";
}

// Checks how the row list ends and which rows are passed over. A bad key costs its own row alone;
// an empty later row costs everything after it.
TEST_F(Scene, EnemyRowsSpawnUpToFiveAndEndAtALaterEmptyRow) {
  struct Case {
    std::vector<s32> keys;
    std::vector<s32> made;
    bool complaint;
  };
  const Case cases[] = {
      {{16, 17, 18, 19, 20, 21}, {16, 17, 18, 19, 20}, false},  // a sixth row is never read
      {{30, 31, 0, 32, 33}, {30, 31}, false},                   // a later 0 ends the list
      {{40, 0x10000, 41}, {40, 41}, true},                       // a bad key is skipped
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " rows from " << c.keys[0]);
    // Each case needs a fresh scene, fresh counters and all eight fake records.
    TearDown();
    SetUp();
    memset(g_enemy_rows, 0, sizeof g_enemy_rows);
    // The thread ids follow the row number, so row 0 must leave 100 and 200 in its enemy's record.
    for (size_t i = 0; i < c.keys.size(); ++i) g_enemy_rows[i] = {c.keys[i], (s32)i, 90, 100 + (s32)i, 200 + (s32)i};
    const std::string said = battle();
    EXPECT_EQ(n.enemies, c.made);
    EXPECT_EQ(n.hudBattle, 1);
    // Only the case with key 0x10000 complains. That key does not fit the record's 16 bits: cut to
    // them it would read 0, the mark of an empty row.
    EXPECT_EQ(said.find("is not valid: skipped") != std::string::npos, c.complaint) << said;
    // The enemies' records hold their rows' script threads.
    ASSERT_EQ(n.threads.size(), c.made.size());
    EXPECT_EQ(n.threads[0], (std::pair<s32, s32>{100, 200}));
    // The party ids are all zero here, so the voice banks loaded are the enemies' alone.
    EXPECT_EQ(n.voiceUploads, (int)c.made.size());
  }
}

TEST_F(Scene, PartyRowsGetNoScriptThreadsAndBadRowsAreSkipped) {
  const u8 ids[3] = {2, 99, 4};  // 99 is no party key
  memcpy(g_party_ids, ids, 3);
  // Entering fills the party table from the ids, and the loop spawns from it. The change to row 2
  // has to come between the two calls.
  ov01SceneEnter();
  ov01PartyListGet()[2].position = 50;  // a native moved it off the position table
  zt::StderrCapture err;
  ov01SceneLoop();
  const std::string said = err.take();
  ov01SceneEnd();
  EXPECT_EQ(n.party, (std::vector<s32>{2}));
  EXPECT_NE(said.find("party row 1 (key 99"), std::string::npos) << said;
  EXPECT_NE(said.find("party row 2 (key 4, position 50"), std::string::npos) << said;
  s32 think;
  memcpy(&think, g_units[0].entry + ENTRY_THINK_THREAD, 4);
  // make_unit filled this field with 0xEE bytes, so a 0 shows that the spawn wrote it and did not
  // merely skip it.
  EXPECT_EQ(think, 0);
  EXPECT_EQ(ov01PartyTable[0].facing, 180) << "the rows start at their places";
  EXPECT_EQ(ov01PartyTable[1].position, 1);
}

// The press set up by the third sleep is found before a fourth step runs, hence three sleeps and
// three script runs. The chain did not finish, so the scene is not done and nothing is released
// until ov01SceneEnd.
TEST_F(Scene, ASoftResetDuringTheLoadsReturnsAtOnceWithBit28AndTheEndStillReleases) {
  g_loads_busy = true;  // the chain waits in its first load step
  g_reset_at_sleep = 3;
  ov01SceneEnter();
  ov01SceneLoop();
  EXPECT_EQ(n.sleeps, 3);
  EXPECT_EQ(n.scripts, 3) << "no step after the press";
  EXPECT_TRUE(gameWork.flags & GAME_FLAG_TO_TITLE);
  EXPECT_EQ(ov01SceneIsDone(), 0);
  EXPECT_EQ(n.actorsReleased, 0);
  ov01SceneEnd();
  // Once, not twice as after a full battle: the release at the fade's end was not reached.
  EXPECT_EQ(n.actorsReleased, 1);
  EXPECT_EQ(n.released, 1) << "the battle script's threads";
  EXPECT_EQ(ov01CallbackSlotTable[0].head.flags, 0u) << "the chain is gone";
  EXPECT_EQ(n.turns, 0);
}

TEST_F(Scene, TheSoftResetNeedsStartNewlyPressedWithAllFiveHeld) {
  const struct {
    // 0x010F has five bits set. 0x010E and 0x0107 each lack one of them, and the fourth case holds
    // all five without a new START. Further buttons in either word do no harm, as the last case
    // shows.
    u16 pressed, heldA;
    s32 reset;
  } cases[] = {{START, 0x010F, 1}, {START, 0x010E, 0}, {START, 0x0107, 0}, {0, 0x010F, 0}, {START | 0x20, 0xFFFF, 1}};
  for (const auto &c : cases) {
    PadData[0].pressed = c.pressed;
    PadData[0].buttonsA = c.heldA;
    EXPECT_EQ(ov01SoftResetPressed(), c.reset) << std::hex << c.pressed << " " << c.heldA;
  }
}

// Counts the steps of each frame through the totals the sleep double stores. The chain is held in
// its load wait, so only the mod options change the number.
TEST_F(Scene, ExtraStepsRunBetweenHiddenEdgesAsTheModOptionsAsk) {
  struct Case {
    const char *name;
    u8 speed, fastForward;
    bool executing, hold;
    int pressAt;
    std::vector<int> perFrame;  // steps in frames 2-15
  };
  // One step is the frame's own. Battle speed adds one, giving 2; fast-forward adds three, giving
  // 4.
  const std::vector<int> one(14, 1), two(14, 2), four(14, 4);
  // Frames 2-15; circle is pressed in frame 3: it and the 11 after it take 3 extra steps.
  std::vector<int> pressed = {1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1};
  // The two options do not add up: a fast-forwarded frame stays at 4 with battle speed on, and
  // only the frames at 1 become 2.
  std::vector<int> pressed_speed = pressed;
  for (int &v : pressed_speed) v = v == 1 ? 2 : v;
  const Case cases[] = {
      {"off", 0, 0, true, true, -1, one},
      {"battle speed", 1, 0, false, false, -1, two},
      {"fast-forward held while executing", 0, 1, true, true, -1, four},
      {"fast-forward held, nothing executing", 1, 1, false, true, -1, two},
      {"a press while executing", 0, 1, true, false, 2, pressed},
      {"a press with battle speed", 1, 1, true, false, 2, pressed_speed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Bytes 4 and 5 of the options hold battle speed and fast-forward. They are written after
    // SetUp, which clears the head.
    SaveData.head[24 + 4] = c.speed;
    SaveData.head[24 + 5] = c.fastForward;
    g_loads_busy = true;  // the chain stays put
    g_hold_circle = c.hold;
    g_press_at_sleep = c.pressAt;
    // Ends the run after 17 frames, enough for frames 2 to 15 to be compared and frame 16 to be
    // checked alone.
    g_reset_at_sleep = 17;
    ov01SceneEnter();
    // The flags are set after the scene is entered. In the second form both bits are on, and
    // choosing keeps fast-forward off although executing is set as well.
    tgtSelectState.phaseFlags = c.executing ? TGT_PHASE_EXECUTING : TGT_PHASE_CHOOSING | TGT_PHASE_EXECUTING;
    // The sleep double sets the buttons for later frames only, so the first frame's must be set by
    // hand.
    PadData[0].buttons = c.hold ? CIRCLE : 0;
    ov01SceneLoop();
    ov01SceneEnd();
    ASSERT_GE(n.scriptsPerFrame.size(), 16u);
    std::vector<int> got;
    // Entry i belongs to frame i + 1. The loop starts at 1 because a difference needs the frame
    // before it.
    for (size_t i = 1; i < 15; ++i) got.push_back(n.scriptsPerFrame[i] - n.scriptsPerFrame[i - 1]);
    EXPECT_EQ(got, c.perFrame);
    // Frame 16: the press's count stays over.
    if (c.pressAt > 0) EXPECT_EQ(n.scriptsPerFrame[15] - n.scriptsPerFrame[14], c.speed ? 2 : 1);
    // An extra step never sees a press; the frame's own step does.
    if (c.pressAt > 0) {
      int seen = 0;
      // The press falls in a frame of four steps and yet is counted once, so the word must be
      // empty during the three extra ones. Otherwise one press could answer several prompts.
      for (u16 p : n.pressedSeen) seen += p == CIRCLE;
      EXPECT_EQ(seen, 1);
    }
    EXPECT_EQ(ov01SceneFrameCount(), n.scripts) << "extra steps count as battle steps";
  }
}

// Bit 0 of the flags gives stock, bit 1 gives levels together with the current value, and 3 gives
// both. Flag 0x20 beside them changes neither the code nor the gifts.
TEST_F(Scene, TheStartBonusAddsStockAndLevelsAndStartsItsEffect) {
  struct Case {
    u32 flags;
    s32 code;
    size_t stock, levels, current;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {2, 2, 0, 1, 1}, {3, 3, 1, 1, 1}, {0x20 | 3, 3, 1, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    n = Counts{};
    // The fake records are handed out afresh for each case, and unitInit empties the places they
    // are entered in.
    g_units_made = 0;
    unitInit();
    BattleUnit *member = make_unit(3, true), *mech = make_unit(12, true);
    const u16 wait = 40;
    memcpy(((FakeUnit *)member)->entry + ENTRY_WAIT, &wait, 2);
    memcpy(((FakeUnit *)mech)->entry + ENTRY_WAIT, &wait, 2);
    cfEventSet(c.flags);
    EXPECT_EQ(battleStartBonusApply(), c.code);
    EXPECT_EQ(n.stock.size(), c.stock);
    EXPECT_EQ(n.levels.size(), c.levels);
    EXPECT_EQ(n.current.size(), c.current);
    // The amounts may differ from call to call, so their range is checked and not one value.
    for (s32 s : n.stock) EXPECT_TRUE(s >= 1 && s <= 3) << s;
    for (s32 l : n.levels) EXPECT_TRUE(l >= 1 && l <= 3) << l;
    for (s32 m : n.current) EXPECT_TRUE(m == 100 || m == 200) << m;
    if (!c.code) {
      EXPECT_TRUE(n.effects.empty());
      continue;
    }
    // The code goes into the low bits of the effect key: code 3 starts 0x154003.
    EXPECT_EQ(n.effects, (std::vector<u32>{0x154000u | (u32)c.code}));
    u16 w;
    memcpy(&w, ((FakeUnit *)mech)->entry + ENTRY_WAIT, 2);
    EXPECT_EQ(w, 0) << "the party acts first";
  }
}

// The results are read straight after each request with no wait between, so the load thread must
// have run to its end by the time the request returns.
TEST_F(Scene, TheLoadThreadSetsDoneOnceAndItsSlotIsReclaimed) {
  BattleDataSlot *slot = (BattleDataSlot *)&g_slots[1];
  EXPECT_EQ(ov01LoadRequest(slot), 1);
  EXPECT_EQ(n.threadsCreated, 1);
  EXPECT_EQ(n.voiceOwners, (std::vector<BattleDataSlot *>{slot}));
  EXPECT_EQ(ov01LoadIsDone(), 1);
  // The thread ended with ExitDeleteThread: its slot goes to the next thread.
  ThreadParam p = {};
  p.entry = [](void *) {};
  p.initPriority = 100;
  // Kept before ov01LoadBlockStart makes another thread and overwrites g_last_thread.
  const s32 loader = g_last_thread;
  ASSERT_GT(loader, 0);
  // This thread is created but not started. Getting the loader's old id back proves that the slot
  // was free.
  EXPECT_EQ(CreateThread(&p), loader);
  ov01LoadBlockStart();
  EXPECT_EQ(n.seUploads, 1);
  EXPECT_EQ(n.threadsCreated, 2);
  // A bank already up needs no thread.
  g_uploaded.push_back(slot);
  EXPECT_EQ(ov01LoadRequest(slot), 1);
  EXPECT_EQ(n.threadsCreated, 2);
  EXPECT_EQ(ov01LoadIsDone(), 1);
}

// The second request comes from inside the first one's upload, the one moment when a load is sure
// to be running. It must answer 0 and leave the owner and the thread count alone.
TEST_F(Scene, ASecondRequestWhileALoadRunsStartsNoThread) {
  BattleDataSlot *a = (BattleDataSlot *)&g_slots[1], *b = (BattleDataSlot *)&g_slots[2];
  g_nested_request = b;
  zt::StderrCapture err;
  EXPECT_EQ(ov01LoadRequest(a), 1);
  const std::string said = err.take();
  EXPECT_EQ(g_nested_result, 0);
  EXPECT_EQ(n.threadsCreated, 1);
  EXPECT_EQ(n.voiceOwners, (std::vector<BattleDataSlot *>{a})) << "the running load keeps its owner";
  EXPECT_EQ(ov01LoadOwner, a);
  EXPECT_EQ(zt::times_said(said, "battle: a load was asked while the load thread still runs"), 1u) << said;
  EXPECT_EQ(ov01LoadIsDone(), 1);
}

// Only the first case gets as far as the linker. In the others the link double would answer 1, so
// the failure must come from the scene's own look at the two addresses.
TEST_F(Scene, AScriptThatDoesNotLinkEndsTheBattleWithCodeFour) {
  struct Case {
    const char *name;
    u32 script, library;
    s32 link;
    int linkCalls;
  };
  const Case cases[] = {
      {"refused by the linker", SCRIPT_AT, LIBRARY_AT, 0, 1},
      {"no script word", 0, LIBRARY_AT, 1, 0},
      {"no library word", SCRIPT_AT, 0, 1, 0},
      {"library before the script", LIBRARY_AT, SCRIPT_AT, 1, 0},
      {"unmapped memory", 0x40000000u, 0x40002000u, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // These replace the good addresses that SetUp has just written.
    gameWork.mapDataBuffer = c.script;
    gameWork.scriptImage = c.library;
    g_link_result = c.link;
    rows({20});
    const std::string said = battle();
    EXPECT_EQ(n.link, c.linkCalls);
    EXPECT_EQ(zt::times_said(said, "battle script did not link"), 1u) << said;
    EXPECT_NE(said.find("battle: scene ended, code 4"), std::string::npos) << said;
    EXPECT_EQ(n.start, 0);
    EXPECT_TRUE(n.enemies.empty());
    EXPECT_EQ(n.turns, 0);
    EXPECT_EQ(battleRetCodeGet(), BATTLE_OTHER);
  }
}

// pendingReads answers 1 for the whole battle, so each wait can end only by its bound. Three waits
// of 1800 steps make at least 5400 steps, and the battle is still won with code 1.
TEST_F(Scene, WaitingStepsGiveUpAfterTheirBoundAndTheBattleGoesOn) {
  g_loads_busy = true;
  rows({20});
  const std::string said = battle();
  // The battle files, the arena and the enemy each waited once.
  EXPECT_EQ(zt::times_said(said, "battle: the battle's loads waited 1800 steps: going on"), 3u) << said;
  EXPECT_EQ(n.enemies, (std::vector<s32>{20}));
  EXPECT_NE(said.find("battle: scene ended, code 1"), std::string::npos);
  EXPECT_GE(ov01SceneFrameCount(), 3 * 1800);
}

TEST_F(Scene, ATimedBattleShowsAndCountsDownItsTimer) {
  // Static, so that the lambda below can use it without a capture; it is emptied first in case the
  // test is repeated.
  static std::vector<std::pair<s32, s32>> shown;
  shown.clear();
  g_calls.showTimer = [](s32 s, s32 f) { shown.emplace_back(s, f); };
  cfEventSet(CF_EVENT_TIMED);
  // The timer splits frames into seconds of 30: 31 shows as 1 second and 1 frame, 30 as 1 and 0,
  // 29 as 0 and 29. It is shown before it is counted down, so three turns end with 28 left.
  gameWork.timeAttackFrames = 31;
  g_turns_to_end = 3;
  rows({20});
  battle();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], (std::pair<s32, s32>{1, 1}));
  EXPECT_EQ(shown[1], (std::pair<s32, s32>{1, 0}));
  EXPECT_EQ(shown[2], (std::pair<s32, s32>{0, 29}));
  EXPECT_EQ(gameWork.timeAttackFrames, 28);
}

// The program's own multiplier is the mod options': Easy four times, Hard once.
TEST(BattleSceneCalls, TheRewardsMultiplierIsTheModOptionsDifficultys) {
  sModOptions *o = zmodOpt();
  // zmodOpt hands out the live options, so the test puts them back when it is done.
  const sModOptions saved = *o;
  for (const auto &c : {std::pair<u8, s32>{1, 4}, {2, 2}, {3, 1}}) {
    o->difficulty = c.first;
    EXPECT_EQ(battle_scene_real_calls().pointsMul(), c.second) << (int)c.first;
  }
  *o = saved;
}

TEST_F(Scene, ModHooksScaleRewardsAndAdjustHits) {
  g_calls.pointsMul = [] { return (s32)3; };
  // With a multiplier of 3 the first gain would be 120000000 and is held at 99999999, the second
  // 150000 and is held at 99999, and the third is simply 300.
  s32 gains[3] = {40000000, 50000, 100};
  zmodRewardsApply(gains);
  EXPECT_EQ(gains[0], 99999999);
  EXPECT_EQ(gains[1], 99999);
  EXPECT_EQ(gains[2], 300);

  unitInit();
  BattleUnit *member = make_unit(2, true), *enemy = make_unit(30, false);
  const s32 hp = 5000;
  // The one-hit cheat raises a party hit to the target's current HP, here 5000, so a hit of 100
  // becomes 5000 while one of 9000 stays.
  memcpy(((FakeUnit *)enemy)->entry + ENTRY_CURRENT_HP, &hp, 4);
  struct Case {
    const char *name;
    u8 difficulty, cheats;
    bool partyAttacks;
    u8 type;
    s32 amount, after;
  };
  const Case cases[] = {
      {"one-hit raises a party hit", 0, 4, true, 1, 100, 5000},
      {"one-hit keeps a bigger hit", 0, 4, true, 1, 9000, 9000},
      {"one-hit is for HP damage only", 0, 4, true, 3, 100, 100},
      {"party HP cheat stops a drain", 0, 1, false, 7, 300, 0},
      {"party EP cheat stops EP damage", 0, 2, false, 3, 300, 0},
      {"party HP cheat leaves EP damage", 3, 1, false, 9, 300, 600},
      {"hard doubles enemy damage", 3, 0, false, 1, 60000, 99999},
      {"hard leaves a heal", 3, 0, false, 2, 300, 300},
      {"normal leaves enemy damage", 0, 0, false, 1, 300, 300},
  };
  for (const Case &c : cases) {
    SaveData.head[24 + 1] = c.difficulty;
    // The cheats are bits of one byte: 1 guards the party's HP, 2 its EP, and 4 is the one-hit
    // cheat.
    SaveData.head[24 + 7] = c.cheats;
    BattleHit hit = {};
    hit.target = c.partyAttacks ? enemy : member;
    hit.type = c.type;
    hit.amount = c.amount;
    // The attacker is taken from the other side than the target. The hit is changed in place: on
    // hard 60000 doubles to 120000 and is held at 99999.
    zmodHitAdjust(c.partyAttacks ? member : enemy, &hit);
    EXPECT_EQ(hit.amount, c.after) << c.name;
  }
  BattleHit none = {};
  none.amount = 7;
  zmodHitAdjust(enemy, &none);
  EXPECT_EQ(none.amount, 7) << "no target: nothing happens";
  EXPECT_EQ(isParty(member), 1);
  EXPECT_EQ(isParty(enemy), 0);
  EXPECT_EQ(isParty(nullptr), 0);
}

TEST_F(Scene, SelectPLTakesTheGivenMemberOrALiveOne) {
  unitInit();
  BattleUnit *member = make_unit(4, true), *mech = make_unit(12, true), *other = make_unit(6, true);
  EXPECT_EQ(selectPL(member), member);
  // The choice between the two members may vary, so it is asked 20 times to give a wrong pick the
  // chance to show.
  for (int i = 0; i < 20; ++i) {
    BattleUnit *u = selectPL(mech);  // a mech is never the speaker
    EXPECT_TRUE(u == member || u == other);
  }
  // Only the third unit made, which is other, counts as fit. The record array gives its address,
  // since the lambda cannot capture the local pointer.
  g_calls.battleReady = [](BattleUnit *u) { return (s32)(u == (BattleUnit *)&g_units[2]); };
  EXPECT_EQ(selectPL(member), other) << "the given one is not fit to fight";
  g_calls.liveParty = [] { return (s32)0; };
  EXPECT_EQ(selectPL(nullptr), nullptr);
}

TEST_F(Scene, EncounterAccessorsReadTheProgressRecord) {
  cfEventSet(0x221);
  EXPECT_EQ(gameWork.battleFlags, 0x221u);
  EXPECT_EQ(cfEventGet(), 0x221u);
  cfMonsSetNoSet(77);
  EXPECT_EQ(gameWork.monsterSet, 77);
  EXPECT_EQ(cfMonsSetNoGet(), 77);
  EXPECT_EQ((uintptr_t)ov01ScriptKeyGet(), SCRIPT_AT);
  EXPECT_EQ((uintptr_t)ov01ScriptImageGet(), LIBRARY_AT);
  gameWork.scriptImage = 0;
  // The script word is still set here; a missing library word alone is enough to make the answer
  // null.
  EXPECT_EQ(ov01ScriptKeyGet(), nullptr);
  gattaiCodeSet(0x16005);
  // While this flag field is 0 the code stored by gattaiCodeSet is answered. With 3 in it the
  // answer becomes 0x16003, whatever was stored.
  zglFlagsSet(494, 8, 0);
  EXPECT_EQ(gattaiCodeGet(), 0x16005);
  zglFlagsSet(494, 8, 3);
  EXPECT_EQ(gattaiCodeGet(), 0x16003) << "the game flag field wins";
  zglFlagsSet(494, 8, 0);
  EXPECT_EQ(pauseProc(), 0);
}

TEST_F(Scene, TheStudioSetUpPutsEachStudiosMainCameraOnTheSecondPad) {
  studioSceneFlagSet();
  for (sStudio &studio : asStudioSource)
    for (sCamera &c : studio.camera) c.padPort = 7, c.travelMode = 0, c.active = 0;
  ov01StudioCameraSetup();
  for (s32 i = 0; i < STUDIO_COUNT; ++i)
    for (s32 c = 0; c < STUDIO_CAMERAS; ++c) {
      const sCamera &cam = asStudioSource[i].camera[c];
      EXPECT_EQ(cam.padPort, c ? 0 : 1) << "studio " << i << ", camera " << c;
      EXPECT_EQ(cam.travelMode, 2) << "studio " << i << ", camera " << c;
    }
  for (const sStudio &studio : asStudioSource) EXPECT_EQ(studio.camera[0].active, 1);
  EXPECT_EQ(studioSceneFlag, 0);
}

TEST_F(Scene, TheOverlaysFirstInitEmptiesTheItemBox) {
  // Something must be in the box first, or finding it empty afterwards would prove nothing.
  ASSERT_EQ(dataBoxIncCategory2(5), 1);
  ASSERT_EQ(dataBoxIncCategory4(255), 1);
  {
    zt::StderrCapture quiet;
    ov01InitAll();
  }
  EXPECT_EQ(dataBoxChkCategory2(5), 0);
  EXPECT_EQ(dataBoxChkCategory4(255), 0);
}

// Each battle step, the extra ones too, puts the battle camera on the
// studio camera after the tables' update (which runs the scene's steps)
// and before the actors move: what they draw is seen from this step's view.
TEST_F(Scene, EveryBattleStepPlacesTheCameraAfterTheUpdateAndBeforeTheActors) {
  static std::string trace;
  trace.clear();
  g_calls.runScripts = [] {
    trace += 's';
    return (s32)0;
  };
  g_calls.registerNatives = [] { trace += 'u'; };
  g_calls.cameraView = [] { trace += 'c'; };
  g_calls.windAdvance = [] { trace += 'w'; };
  g_calls.actorsDoit = [] { trace += 'a'; };
  g_calls.sleep = [] {
    trace += '|';
    // This replaces the counting sleep of doubles, so the soft reset has to be pressed here;
    // g_reset_at_sleep has no effect in this test.
    if (++n.sleeps == 3) PadData[0].pressed = START, PadData[0].buttonsA = 0x010F;
  };
  SaveData.head[24 + 4] = 1;  // battle speed: one extra step a frame
  g_loads_busy = true;        // the chain stays at its first wait
  battle();
  // One frame reads "scwa" twice, its own step and the extra one. The u stands in the first step
  // alone, after the scripts and before the camera, which shows where the tables' update runs.
  EXPECT_EQ(trace, "sucwascwa|scwascwa|scwascwa|") << "s scripts, u the scene's first step, c camera, w wind, a actors";
}

// The battle effects are reset as the scene starts, before the view, and
// shut down as it is released, after the actors and before the party's
// snapshot; the end's second release shuts them down again.
TEST_F(Scene, TheBattleEffectsAreResetAtTheStartAndShutDownAtTheRelease) {
  static std::string trace;
  trace.clear();
  g_calls.effectsReset = [] { trace += 'R'; };
  g_calls.effectsShutdown = [] { trace += 'K'; };
  g_calls.viewReset = [] { trace += 'v'; };
  g_calls.actorsReleaseAll = [] { trace += 'a'; };
  g_calls.partySnapshot = [] { trace += 'p'; };
  // Only a mark: the pad is left alone, so the battle runs on to its normal end.
  g_calls.sleep = [] { trace += '|'; };
  ov01SceneEnter();
  EXPECT_EQ(trace, "Rv") << "R reset, v view";
  ov01SceneLoop();
  ov01SceneEnd();
  const size_t first_frame = trace.find('|');
  ASSERT_NE(first_frame, std::string::npos) << trace;
  // The loop must not reset the effects or the view a second time before its first sleep.
  EXPECT_EQ(trace.substr(0, first_frame), "Rv");
  const std::string rest = trace.substr(first_frame);
  EXPECT_EQ(rest.find('R'), std::string::npos) << trace;
  // K shutdown, a actors, p the party's snapshot.
  size_t shutdowns = 0;
  for (size_t at = rest.find('K'); at != std::string::npos; at = rest.find('K', at + 1)) {
    ++shutdowns;
    // Looking one character back is always possible, because rest begins with the first frame's
    // mark and no K can be at 0.
    EXPECT_EQ(rest.substr(at - 1, 3), "aKp") << trace;
  }
  EXPECT_EQ(shutdowns, 2u) << "at the fade's end and at the scene's end: " << trace;
}

// The scene starts from the game camera's first state and the script's
// lights as the default set; the view the battle script's camera natives
// leave in the camera block is the studio camera's after the next step.
TEST_F(Scene, TheSceneResetsTheViewAndItsStepsMoveTheStudioCameraToTheScriptsView) {
  g_calls.viewReset = battle_scene_real_calls().viewReset;
  g_calls.cameraView = battle_scene_real_calls().cameraView;
  ASSERT_NE(g_calls.viewReset, nullptr);
  ASSERT_NE(g_calls.cameraView, nullptr);
  zglStudioInit();
  // Values the reset must overwrite; the cleared light block below serves the same end.
  cameraBlock().flags = 0xFFFF;
  cameraBlock().live.camera[0] = 77.0f;
  sLightSet *lights = lightBlockGet();
  memset(lights, 0, sizeof *lights);
  sLightSet want;
  zglLightSetDefault(&want);
  g_loads_busy = true;
  g_reset_at_sleep = 2;
  ov01SceneEnter();
  EXPECT_EQ(cameraBlock().flags, CAMERA_FLAG_RESTART);
  EXPECT_EQ(cameraBlock().live.camera[0], 0.0f);
  EXPECT_EQ(memcmp(lights, &want, sizeof want), 0) << "the default light set";
  // What "SetCamPos" and "SetRefPos" of the battle script leave.
  CameraSetup &live = cameraBlock().live;
  // Written after the scene is entered, whose reset would wipe them, and before the loop, whose
  // steps carry them to the studio camera.
  live.camera[0] = 2.0f, live.camera[1] = 5.0f, live.camera[2] = 14.0f;
  live.reference[0] = 0.0f, live.reference[1] = 1.0f, live.reference[2] = -1.0f;
  live.anchor = -1;
  sCamera *studio = zglStudioGetCamera2(0);
  ASSERT_NE(studio, nullptr);
  // Entering resets the camera block but does not place the studio camera at the script's view;
  // the first step of the loop does that.
  EXPECT_EQ(studio->shootPlace.x, 1000.0f) << "the reset's far eye until a step runs";
  ov01SceneLoop();
  ov01SceneEnd();
  EXPECT_EQ(studio->shootPlace.x, 2.0f);
  EXPECT_EQ(studio->shootPlace.y, 5.0f);
  EXPECT_EQ(studio->shootPlace.z, 14.0f);
  EXPECT_EQ(studio->chaseRefPos.y, 1.0f);
  EXPECT_EQ(studio->chaseRefPos.z, -1.0f);
}

}  // namespace
