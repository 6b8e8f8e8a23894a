// The field state's copies through the save record and the pre-battle
// copy, a loaded save taken as outside input, and the refusals of the map
// change, the event timer and the item-box facing test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "common/engine/task.h"
#include "game1/field/field_frame.h"
#include "game1/field/game_state.h"
#include "game1/field/map.h"
#include "game1/field/screen_mask.h"
#include "game1/field/vibration.h"
#include "game1/flow/game_loop.h"
#include "game1/flow/game_main.h"
#include "game1/world/battle_data.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/console/test_switches.h"
#include "support/capture.h"

namespace {

// A NaN compares unequal to everything, itself included, so the cases that use it check the value
// that replaces it or game_saved_pos_valid, not the NaN.
constexpr f32 NaN = std::numeric_limits<f32>::quiet_NaN();

// The game state is global, so each test starts from a zeroed loop state on map 7 with a task list
// of its own. TearDown covers only the loop state, the save record and the inventory blocks; a
// test that changes PadData or the frame wait has to put them back itself.
class FieldState : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&GameLoopState, 0, sizeof GameLoopState);
    GameLoopState.mapNo = 7;
    zglTaskInitial(task_block, 8, nullptr);
    // The list is set up before the loop state points at it, since code such as game_task_add
    // reaches tasks through this pointer.
    GameLoopState.taskList = task_block;
  }
  void TearDown() override {
    // This also drops the taskList pointer, which would otherwise outlast task_block, a member of
    // the test object.
    memset(&GameLoopState, 0, sizeof GameLoopState);
    memset(&SaveData, 0, sizeof SaveData);
    memset(itmBox, 0, sizeof itmBox);
    memset(evtBox, 0, sizeof evtBox);
    memset(moneyBox, 0, sizeof moneyBox);
    memset(orgData, 0, sizeof orgData);
  }
  sTaskList *tasks() { return (sTaskList *)task_block; }
  // Raw storage for the list header followed by its tasks, aligned because it is used through a
  // cast. The 8 here and the 8 given to zglTaskInitial have to change together.
  alignas(16) u8 task_block[sizeof(sTaskList) + 8 * sizeof(sTask)];
};

// A field state of known values: scene, elevators, the player's place,
// the return point, a member block, inventory and money.
void fill_field() {
  sGameLoopState &g = GameLoopState;
  // Bit 28 is the event bit and 0x3E8 the scene below it, a value that a load gives back
  // unchanged. Higher bits would be dropped, as the first case of bad_saves shows.
  g.sceneId = 0x100003E8;
  // Multiples of 1.5 are exact in f32, so they can be compared with EXPECT_EQ after the round
  // trip. Slot 4 holds 6.0, which a bad-save case relies on.
  for (int i = 0; i < 8; ++i) g.elevatorHeight[i] = 1.5f * (f32)i;
  const f32 pos[4] = {3.0f, -2.0f, 41.5f, 1.0f}, rot[4] = {0.0f, 1.25f, 0.0f, 0.0f};
  memcpy(g.savedPos, pos, sizeof pos);
  memcpy(g.savedRot, rot, sizeof rot);
  g.returnScene = 0x1000;
  g.returnPos[0] = 9.0f;
  g.returnPos[2] = -9.0f;
  orgData[2].id = 3;
  itmBox[5] = 12;
  evtBox[1] = 1;
  moneyBox[0] = 123456;
}

// Plain equality on floats is right here: the values are exactly representable and are expected
// back as stored.
void expect_field_filled() {
  const sGameLoopState &g = GameLoopState;
  EXPECT_EQ(g.sceneId, 0x100003E8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.elevatorHeight[i], 1.5f * (f32)i) << i;
  EXPECT_EQ(g.savedPos[0], 3.0f);
  EXPECT_EQ(g.savedPos[2], 41.5f);
  EXPECT_EQ(g.savedRot[1], 1.25f);
  EXPECT_EQ(g.returnScene, 0x1000);
  EXPECT_EQ(g.returnPos[2], -9.0f);
  EXPECT_EQ(orgData[2].id, 3);
  EXPECT_EQ(itmBox[5], 12);
  EXPECT_EQ(evtBox[1], 1);
  EXPECT_EQ(moneyBox[0], 123456u);
}

// Wipes what fill_field set but leaves SaveData alone, so values found after GamePopSaveDataUser
// can only come from the record. Clearing field by field keeps mapNo and the task list, which a
// memset of the whole loop state would lose.
void clear_field() {
  sGameLoopState &g = GameLoopState;
  g.sceneId = 0;
  memset(g.elevatorHeight, 0, sizeof g.elevatorHeight);
  memset(g.savedPos, 0, sizeof g.savedPos);
  memset(g.savedRot, 0, sizeof g.savedRot);
  g.returnScene = 0;
  memset(g.returnPos, 0, sizeof g.returnPos);
  memset(orgData, 0, sizeof orgData);
  memset(itmBox, 0, sizeof itmBox);
  memset(evtBox, 0, sizeof evtBox);
  memset(moneyBox, 0, sizeof moneyBox);
}

TEST_F(FieldState, TheSaveRecordKeepsSceneElevatorsPlacePartyAndInventory) {
  fill_field();
  GamePushSaveDataUser();
  EXPECT_EQ(SaveData.sceneId, 0x100003E8u);
  EXPECT_EQ(SaveData.playerPos[2], 41.5f);
  // Without this clear the final check would pass on the values fill_field left behind, even if
  // the load did nothing.
  clear_field();
  SaveData.soundOutput = 1;
  GamePopSaveDataUser();
  expect_field_filled();
  // The loaded place (3, -2, 41.5) is finite and within bounds, the counterpart of the two refused
  // positions in bad_saves.
  EXPECT_TRUE(game_saved_pos_valid());
}

TEST_F(FieldState, ThePreBattleCopyGivesBackPartyInventoryAndMoney) {
  fill_field();
  pcBattlePartySave();
  // The live blocks are changed after the copy was taken. Money becomes 1 rather than 0, so a
  // restore that added instead of overwriting would show as 123457.
  orgData[2].id = 0;
  itmBox[5] = 0;
  moneyBox[0] = 1;
  pcBattlePartyRestore();
  EXPECT_EQ(orgData[2].id, 3);
  EXPECT_EQ(itmBox[5], 12);
  EXPECT_EQ(moneyBox[0], 123456u);
  // The copy holds the save record's blocks from its byte 80 on.
  EXPECT_EQ(memcmp(pcBattleSave + offsetof(sSaveData, itmBox) - GAME_BATTLE_SAVE_FROM, itmBox, sizeof itmBox), 0);
}

// A save is outside input: what the field would take from it is checked.
struct BadSave {
  // Printed through SCOPED_TRACE, so a failure inside a shared lambda names its case.
  const char *what;
  // Runs on the record after the push and before the pop. Both members are plain function
  // pointers, so their lambdas cannot capture and work only on the argument or on globals.
  void (*spoil)(sSaveData &);
  void (*check)();
};

// Bad values are replaced or reported one by one; the load itself is not refused. 0xE00003E8 has
// bits 29 to 31 set and loads as 0x3E8, while 0xF00003E8 also has bit 28 and loads as 0x100003E8.
// The position 3.0e9 is finite, so a test for NaN alone would let it through.
const BadSave bad_saves[] = {
    {"scene bits past the event bit",
     [](sSaveData &d) { d.sceneId = 0xE00003E8u; },
     [] { EXPECT_EQ((u32)GameLoopState.sceneId, 0x000003E8u); }},
    {"the event bit is kept",
     [](sSaveData &d) { d.sceneId = 0xF00003E8u; },
     [] { EXPECT_EQ((u32)GameLoopState.sceneId, 0x100003E8u); }},
    {"a position that is not a number",
     [](sSaveData &d) { d.playerPos[1] = NaN; },
     [] { EXPECT_FALSE(game_saved_pos_valid()); }},
    {"a position far off the map",
     [](sSaveData &d) { d.playerPos[0] = 3.0e9f; },
     [] { EXPECT_FALSE(game_saved_pos_valid()); }},
    {"a rotation that is not a number",
     [](sSaveData &d) { d.playerRot[1] = NaN; },
     [] { EXPECT_EQ(GameLoopState.savedRot[1], 0.0f); }},
    {"an elevator height that is not a number",
     [](sSaveData &d) { d.elevatorHeight[3] = -NaN; },
     [] {
       // Slot 3 was filled with 4.5 and comes back as 0.0, while its neighbour keeps 1.5 * 4 =
       // 6.0: only the bad entry is replaced.
       EXPECT_EQ(GameLoopState.elevatorHeight[3], 0.0f);
       EXPECT_EQ(GameLoopState.elevatorHeight[4], 6.0f) << "the others as saved";
     }},
    {"a vibration setting past 1",
     [](sSaveData &d) { d.vibrationOff = 7; },
     [] {
       // The one saved setting goes to both pads, and 7 arrives as 1.
       EXPECT_EQ(PadData[0].vibration_off, 1);
       EXPECT_EQ(PadData[1].vibration_off, 1);
     }},
};

TEST_F(FieldState, ALoadedSaveIsCheckedBeforeTheFieldTakesIt) {
  for (const BadSave &b : bad_saves) {
    SCOPED_TRACE(b.what);
    // Each round fills and pushes again, so the damage of the previous case is overwritten before
    // the next one is applied.
    fill_field();
    GamePushSaveDataUser();
    // The record is spoiled after the push, which would write over it, and before the pop, which
    // reads it.
    b.spoil(SaveData);
    clear_field();
    GamePopSaveDataUser();
    b.check();
  }
  // The last case leaves both settings at 1 and TearDown does not touch PadData, so they would
  // carry over into later tests.
  PadData[0].vibration_off = PadData[1].vibration_off = 0;
}

// A refusal shows in mapNo, which has to stay at the 7 set by SetUp, and in the null result of
// MapChangeResource.
TEST_F(FieldState, AMapChangeOutsideTheMapsOrSlotsIsRefused) {
  MapChange2(-1);
  EXPECT_EQ(GameLoopState.mapNo, 7);
  MapChange2(1822);
  EXPECT_EQ(GameLoopState.mapNo, 7);
  EXPECT_EQ(MapChangeResource(-1, 0), nullptr);
  EXPECT_EQ(MapChangeResource(128, 0), nullptr);
  EXPECT_EQ(GameLoopState.mapNo, 7);
}

TEST_F(FieldState, TheEventTimerKeepsItsOwnCopyOfTheName) {
  // Eight bytes longer than the timer's own copy, so the test can build a name that is one
  // character too long and still terminate it.
  char name[MAP_TIMER_NAME_BYTES + 8];
  strcpy(name, "Timer_open");
  sTask *t = setEventTimerTaskEntry(name, 40);
  ASSERT_NE(t, nullptr);
  // "Timer_open" takes 11 bytes with its terminator, so 12 bytes of 'x' wipe all of it. A timer
  // that had kept the pointer would no longer find the name.
  memset(name, 'x', 12);  // the script heap reuses the string
  const sEventTimerWork *w = (const sEventTimerWork *)t->work;
  EXPECT_STREQ(w->name, "Timer_open");
  EXPECT_EQ(w->frames, 40);
  EXPECT_EQ(w->head.context, &GameLoopState);

  // MAP_TIMER_NAME_BYTES letters and a terminator need one byte more than the copy has. Such a
  // name is refused with a null task, not cut short.
  memset(name, 'a', MAP_TIMER_NAME_BYTES);
  name[MAP_TIMER_NAME_BYTES] = '\0';
  EXPECT_EQ(setEventTimerTaskEntry(name, 40), nullptr) << "a name longer than the copy";
  // One letter fewer, and the terminator takes the last byte of the copy. The first timer is still
  // listed, but the list has room for 8 tasks.
  name[MAP_TIMER_NAME_BYTES - 1] = '\0';
  EXPECT_NE(setEventTimerTaskEntry(name, 40), nullptr) << "the longest name that fits";
  EXPECT_EQ(setEventTimerTaskEntry(nullptr, 40), nullptr);
}

TEST_F(FieldState, AnItemBoxWithoutACollisionMatrixHasNoFront) {
  sActor a{};
  // The actor stands at z -3, clear of a box that reaches from -1 to 1.
  a.position = {0.0f, 0.0f, -3.0f, 1.0f};
  sMapUnit u{};
  u.position = {0.0f, 0.0f, 0.0f, 1.0f};
  u.half_size = {1.0f, 1.0f, 1.0f, 0.0f};
  // The zeroed unit has a null collision pointer; the call answers 0 instead of reading a matrix
  // through it.
  EXPECT_EQ(checkItemBoxDir(&a, &u), 0);
  ZglMatrix m{};
  // An identity matrix leaves the box unrotated, so its sides face along the world axes.
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  u.collision = &m;
  const s32 one_side = checkItemBoxDir(&a, &u);
  a.position.z = 3.0f;
  // Only the difference between the sides is tested; which number stands for which side is left
  // open.
  EXPECT_NE(checkItemBoxDir(&a, &u), one_side) << "the two sides of the box differ";
}

// The loop's pass with a pad of these held and newly pressed buttons.
void pad(u16 held, u16 pressed) {
  // Only pad 0 is set, and the buttons stay until the next call. PadData outlives the test, so the
  // tests end with pad(0, 0).
  PadData[0].word1.held = held;
  PadData[0].word1.pressed = pressed;
}

constexpr u16 RESET = ZGL_PAD_SELECT | ZGL_PAD_L1 | ZGL_PAD_R1 | ZGL_PAD_START;

TEST_F(FieldState, TheResetCombinationLeavesFromThePauseTheFieldAnEventAndTheTool) {
  for (u16 mode : {GAME_MODE_PAUSE, GAME_MODE_FIELD, GAME_MODE_EVENT, GAME_MODE_TOOL}) {
    SCOPED_TRACE(mode);
    GameLoopState.mode = mode;
    GameLoopState.pausedMode = GAME_MODE_FIELD;
    // Assigning the flags also clears the QUIT bit left by the previous round, so each mode has to
    // set it anew.
    GameLoopState.flags = GAME_FLAG_DRAW;
    GameLoopState.inputLock = 0;
    GameLoopState.sceneId = pcAutosaveEvent;  // no autosave on the way
    pcAutosaveWait = -1;
    // All four buttons are held, but only START is new in this frame.
    pad(RESET, ZGL_PAD_START);
    // The result 1 comes together with GAME_FLAG_QUIT; the passes in the tests below that go on
    // return 0.
    EXPECT_EQ(game_pass(), 1);
    EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_QUIT);
  }
  pad(0, 0);
}

// These are globals because the callbacks that fill them are lambdas without captures. The test
// resets both before its pass.
int frame_ends = 0;
std::vector<s32> hook_steps;

TEST_F(FieldState, StartInThePauseResumesAndAFrameWithoutDrawRunsItsHooksAndYield) {
  GameLoopState.mode = GAME_MODE_PAUSE;
  GameLoopState.pausedMode = GAME_MODE_EVENT;
  GameLoopState.flags = GAME_FLAG_PAUSED;  // DRAW clear
  // Any value but 0 would do: it makes the clearing on resume visible.
  GameLoopState.pauseWork[0] = 5;
  // An open lock lets START through on this pass; resuming sets it to 16.
  GameLoopState.inputLock = 0;
  GameLoopState.frameHook = [](s32 step) { hook_steps.push_back(step); };
  frame_ends = 0;
  hook_steps.clear();
  game_frame_wait_for_tests([] { ++frame_ends; });
  pad(ZGL_PAD_START, ZGL_PAD_START);
  EXPECT_EQ(game_pass(), 0);
  // The replaced wait is global too, so it is taken out as soon as the pass is over.
  game_frame_wait_for_tests(nullptr);
  pad(0, 0);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_EVENT) << "back to the mode before the pause";
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_PAUSED);
  EXPECT_EQ(GameLoopState.pauseWork[0], 0);
  EXPECT_EQ(GameLoopState.inputLock, 16) << "START is locked for 16 frames again";
  EXPECT_EQ(frame_ends, 1);
  // With DRAW clear the hook still gets steps 2 to 5, in order and once each, and the frame still
  // ends exactly once.
  EXPECT_EQ(hook_steps, (std::vector<s32>{2, 3, 4, 5}));
}

TEST_F(FieldState, TheDebugMenuRequestOpensModeEightAndSelectGoesBack) {
  // The start mode moves on to the field within this pass. The request made during it is dropped,
  // not kept for the field: the flag is back at 0 and no menu opens.
  GameLoopState.mode = GAME_MODE_START;
  GameLoopState.flags = 0;
  GameLoopState.inputLock = 0;
  pc_debug_menu_request = 1;
  game_frame_wait_for_tests([] {});
  pad(0, 0);
  EXPECT_EQ(game_pass(), 0);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_FIELD) << "not taken outside the field";
  EXPECT_EQ(pc_debug_menu_request, 0);
  GameLoopState.mode = GAME_MODE_EVENT;
  pc_debug_menu_request = 1;
  EXPECT_EQ(game_pass(), 0);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_DEBUG_MENU);
  // The interrupted mode is kept in pausedMode, the field the pause uses as well, and SELECT takes
  // it back from there.
  EXPECT_EQ(GameLoopState.pausedMode, GAME_MODE_EVENT);
  pad(ZGL_PAD_SELECT, ZGL_PAD_SELECT);
  EXPECT_EQ(game_pass(), 0);
  pad(0, 0);
  game_frame_wait_for_tests(nullptr);
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_EVENT) << "SELECT restores the saved mode";
}

TEST_F(FieldState, AMapResetClearsItsBitsOnTwoFieldFrames) {
  GameLoopState.mode = GAME_MODE_FIELD;
  // MapDraw has to do its flag work even with no map resource loaded.
  GameLoopState.mapResource = nullptr;
  GameLoopState.flags = GAME_FLAG_MAP_RESET | GAME_FLAG_DRAW;
  MapDraw();
  // GAME_FLAG_MAP_RESET is a mask of more than one bit. The first field frame leaves only
  // GAME_FLAG_MAP_RESET_2 and the second clears that, so code testing the mask sees the reset for
  // two frames.
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, GAME_FLAG_MAP_RESET_2);
  MapDraw();
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, 0u);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_DRAW);

  GameLoopState.flags = GAME_FLAG_MAP_RESET;
  GameLoopState.mode = GAME_MODE_EVENT;
  MapDraw();
  EXPECT_EQ(GameLoopState.flags, GAME_FLAG_MAP_RESET) << "only field frames count";
}

TEST_F(FieldState, NoCrossFadeWhileTheMapChangeWaitRuns) {
  // sRender is not reset by the fixture, so the hook is compared with what it held before, not
  // with null.
  ZglRenderCallback before = sRender.callback[MAP_CHANGE_RENDER_HOOK];
  GameLoopState.mapChangeWait = 2;
  EXPECT_EQ(MapChangeFadeSet(), 0);
  EXPECT_EQ(sRender.callback[MAP_CHANGE_RENDER_HOOK], before);
}

// A loader waits while a talk runs and starts the frame after it ends;
// with the field's loader switch off it goes at once.
TEST_F(FieldState, ALoaderWaitsOnTheTalkFlag) {
  GameLoopState.mapNo = 7;  // a map without a name: its script step only says so
  GameLoopState.flags = GAME_FLAG_LOADER_TASKS | GAME_FLAG_TALK_FLAG;
  sTask *t = game_task_add(loader);
  ASSERT_NE(t, nullptr);
  sMapTaskWork *w = (sMapTaskWork *)t->work;
  // The task reads its arguments when it runs, so they can be filled in after game_task_add and
  // before the first zglTaskExecute.
  w->arg[0] = MAP_LOAD_SCRIPT;
  w->arg[1] = 7;
  // The capture starts before the runs because the loader's message is the only sign that its
  // script step was reached.
  zt::StderrCapture err;
  for (int f = 0; f < 3; ++f) zglTaskExecute(tasks());
  EXPECT_EQ(tasks()->first, t) << "kept while the talk runs";
  EXPECT_EQ(w->head.state & 1, 0);
  GameLoopState.flags &= ~GAME_FLAG_TALK_FLAG;
  zglTaskExecute(tasks());
  // The run that first sees the talk flag clear does the work and removes the task as well.
  EXPECT_EQ(tasks()->first, nullptr);
  EXPECT_NE(err.take().find("map: map 7 has no name: no map script"), std::string::npos);

  // This assignment sets the talk flag and drops GAME_FLAG_LOADER_TASKS, so the talk alone does
  // not hold a loader back.
  GameLoopState.flags = GAME_FLAG_TALK_FLAG;
  ASSERT_NE(game_task_add(loader), nullptr);
  zglTaskExecute(tasks());
  EXPECT_EQ(tasks()->first, nullptr) << "no loader tasks in this mode";
}

TEST_F(FieldState, VibrationBuzzesForItsFramesAndTheRumbleFadesToItsEnd) {
  Vibration_Set_Weak(2);
  // The strong motor gives 200, 160, 120 and 80, 40 less each frame for 4 frames, and then 0.
  Vibration_Set_Strong(200, 40, 4);
  std::vector<int> weak, strong;
  for (int f = 0; f < 6; ++f) {
    // Cleared before the engine runs, so each recorded value is this frame's output and not a
    // leftover.
    PadData[0].vibration[0] = PadData[0].vibration[1] = 0;  // the pad layer clears them each frame
    VibrationEngine();
    weak.push_back(PadData[0].vibration[0]);
    strong.push_back(PadData[0].vibration[1]);
  }
  EXPECT_EQ(weak, (std::vector<int>{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(strong, (std::vector<int>{200, 160, 120, 80, 0, 0}));
  // One of the 50 frames is used up before the stop. The stop has to end the rest as well as clear
  // the output, or the next VibrationEngine call would buzz again.
  Vibration_Set_Weak(50);
  VibrationEngine();
  Vibration_Stop();
  EXPECT_EQ(PadData[0].vibration[0], 0);
  EXPECT_EQ(PadData[0].vibration[1], 0);
  VibrationEngine();
  EXPECT_EQ(PadData[0].vibration[0], 0) << "stopped for good";
}

// Frames the task list runs before it holds no task of `fn`.
int frames_until_gone(sTaskList *list, zglTaskFunc fn, int most = 100) {
  // The list is searched before each run, so a task that is not there gives 0. There is no search
  // after the last run, so the largest count returned is most - 1, 99 by default.
  for (int f = 0; f < most; ++f) {
    bool found = false;
    // The walk over the list is finished before zglTaskExecute, which may unlink tasks.
    for (const sTask *t = list->first; t; t = t->next) found |= t->function == fn;
    if (!found) return f;
    zglTaskExecute(list);
  }
  // A task that stays gives -1, which cannot be mistaken for a number of frames.
  return -1;
}

TEST_F(FieldState, AScreenMaskRunsOneStepMoreThanItsFrames) {
  for (s32 frames : {0, 1, 30}) {
    SCOPED_TRACE(frames);
    ASSERT_NE(FX_ScreenMask(0, 0x7F000000, frames, 0), nullptr);
    // Lengths 0, 1 and 30 give 2, 3 and 32 runs, counting the run in which the task leaves the
    // list. Even a mask of 0 frames is not gone at once.
    EXPECT_EQ(frames_until_gone(tasks(), screenMask), frames + 2);
  }
}

TEST_F(FieldState, AFadeCallStartsItsScreenMaskAfterItsDelay) {
  const s32 args[4] = {0x7F102030, 0, 1, 0};
  // The first 3 is the delay in frames and the last 3 the number of argument words passed on.
  FX_call(3, 0, args, 3);
  EXPECT_EQ(frames_until_gone(tasks(), fxAdapter), 4) << "three frames of delay, the fourth adds the mask";
  // The adapter has left the list by now, so the mask it added is the first task.
  const sTask *mask = tasks()->first;
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->function, screenMask);
  const sScreenMaskWork *w = (const sScreenMaskWork *)mask->work;
  EXPECT_EQ((u32)w->arg[0], 0x7F102030u);
  EXPECT_EQ(w->arg[2], 1);
  EXPECT_EQ(w->arg[3], 0) << "a word past the count is 0";
  EXPECT_EQ(frames_until_gone(tasks(), screenMask), 2);
}

}  // namespace
